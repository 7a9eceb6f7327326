import QtQuick 2.13

// Stand-in for the on-demand window FailMessageWindow: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "failMessageWindow.<name>".
QtObject {
    id: window
    property string who: "failMessageWindow"

    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property var text
    onTextChanged: fakeBridge.note(who + ".text=", [text])
    property var buttonText
    onButtonTextChanged: fakeBridge.note(who + ".buttonText=", [buttonText])
    property var mainImage
    onMainImageChanged: fakeBridge.note(who + ".mainImage=", [mainImage])
    property var buttonImage
    onButtonImageChanged: fakeBridge.note(who + ".buttonImage=", [buttonImage])
    property var clickType
    onClickTypeChanged: fakeBridge.note(who + ".clickType=", [clickType])
    enum ClickType { Back = 0, Retry = 1 }

    // The note carries the window for the test.
    function show() { fakeBridge.note(who + ".show", [window]) }
    Component.onDestruction: fakeBridge.note(who + ".destroyed", [])
    signal buttonClicked()
}
