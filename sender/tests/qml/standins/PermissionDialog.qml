import QtQuick 2.13

// Stand-in for the on-demand window PermissionDialog: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "permissionDialog.<name>".
QtObject {
    id: window
    property string who: "permissionDialog"

    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property var permission
    onPermissionChanged: fakeBridge.note(who + ".permission=", [permission])

    function show() { fakeBridge.note(who + ".show", []) }
}
