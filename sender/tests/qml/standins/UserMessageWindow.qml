import QtQuick 2.13

// Stand-in for the on-demand window UserMessageWindow: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "userMessageDialog.<name>".
QtObject {
    id: window
    property string who: "userMessageDialog"

    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property var text
    onTextChanged: fakeBridge.note(who + ".text=", [text])
    property var timeout_enabled
    onTimeout_enabledChanged: fakeBridge.note(who + ".timeout_enabled=", [timeout_enabled])

    function show() { fakeBridge.note(who + ".show", []) }
    signal buttonOKClicked()
    signal buttonCancelClicked()
}
