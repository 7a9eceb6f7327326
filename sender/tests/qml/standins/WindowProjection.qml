import QtQuick 2.13

// Stand-in for the on-demand window WindowProjection: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "windowProjection.<name>".
QtObject {
    id: window
    property string who: "windowProjection"

    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])

    function show() { fakeBridge.note(who + ".show", []) }
    function cleanWindowListModel() { fakeBridge.note(who + ".cleanWindowListModel", []) }
    function updateWindowListModel(list) { fakeBridge.note(who + ".updateWindowListModel", [list]) }
    function windowListIconImageReload() { fakeBridge.note(who + ".windowListIconImageReload", []) }
    function windowListImageReload() { fakeBridge.note(who + ".windowListImageReload", []) }
    function doLock() { fakeBridge.note(who + ".doLock", []) }
    function doUnLock() { fakeBridge.note(who + ".doUnLock", []) }
    function domoderationMode() { fakeBridge.note(who + ".domoderationMode", []) }
}
