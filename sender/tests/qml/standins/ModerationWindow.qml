import QtQuick 2.13

// Stand-in for the on-demand window ModerationWindow: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "moderation.<name>".
QtObject {
    id: window
    property string who: "moderation"

    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property var password
    onPasswordChanged: fakeBridge.note(who + ".password=", [password])
    property var moderatorID
    onModeratorIDChanged: fakeBridge.note(who + ".moderatorID=", [moderatorID])
    property var minPasswordLength
    onMinPasswordLengthChanged: fakeBridge.note(who + ".minPasswordLength=", [minPasswordLength])
    property var maxPasswordLength
    onMaxPasswordLengthChanged: fakeBridge.note(who + ".maxPasswordLength=", [maxPasswordLength])
    property var ssid
    onSsidChanged: fakeBridge.note(who + ".ssid=", [ssid])

    function show() { fakeBridge.note(who + ".show", []) }
    function doLock() { fakeBridge.note(who + ".doLock", []) }
    function doUnLock() { fakeBridge.note(who + ".doUnLock", []) }
    function cleanModerationListModel() { fakeBridge.note(who + ".cleanModerationListModel", []) }
    function updateModerationListModel(list) { fakeBridge.note(who + ".updateModerationListModel", [list]) }
    function cleanPlayingListModel() { fakeBridge.note(who + ".cleanPlayingListModel", []) }
    function updatePlayingListModel(list) { fakeBridge.note(who + ".updatePlayingListModel", [list]) }
    function updateIconState() { fakeBridge.note(who + ".updateIconState", []) }
    function updatePlayingListMenu() { fakeBridge.note(who + ".updatePlayingListMenu", []) }
    function updatePreview() { fakeBridge.note(who + ".updatePreview", []) }
    function isPlaying(index) { fakeBridge.note(who + ".isPlaying", [index]); return true }
    function getAudioState(index) { fakeBridge.note(who + ".getAudioState", [index]); return 1 }
    function isScreenFull(index) { fakeBridge.note(who + ".isScreenFull", [index]); return true }
}
