import QtQuick 2.13

// Stand-in for the main window as the state machine sees it: its show and hide, its smManager and the
// pages behind its aliases, with the functions and properties the machine uses. Every call and
// every property the machine sets is noted in the fake bridge's timeline as "<page>.<name>".
// A test gives it the id mainWindow, as the real main window has, so the machine finds it.
QtObject {
    property string who: "mainWindow"
    property var visible
    onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
    function show() { fakeBridge.note(who + ".show", []) }
    function hide() { fakeBridge.note(who + ".hide", []) }
    property QtObject smManager: null
    property QtObject pageWork: QtObject {
        property string who: "pageWork"
        property var visible
        onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
        property var updatedVersion
        onUpdatedVersionChanged: fakeBridge.note(who + ".updatedVersion=", [updatedVersion])
        property var announcements
        onAnnouncementsChanged: fakeBridge.note(who + ".announcements=", [announcements])
        function hideConnecting() { fakeBridge.note(who + ".hideConnecting", []) }
        function showConnecting() { fakeBridge.note(who + ".showConnecting", []) }
        function showConnectingFailed() { fakeBridge.note(who + ".showConnectingFailed", []) }
        function showIdentityChanged(address, pinFile) { fakeBridge.note(who + ".showIdentityChanged", [address, pinFile]) }
        function showForbidden() { fakeBridge.note(who + ".showForbidden", []) }
        function showUnsupport() { fakeBridge.note(who + ".showUnsupport", []) }
        function newVersionAvailable(optional) { fakeBridge.note(who + ".newVersionAvailable", [optional]) }
        function setDownloadPercentage(value) { fakeBridge.note(who + ".setDownloadPercentage", [value]) }
        function upgradeResultDownloadFail() { fakeBridge.note(who + ".upgradeResultDownloadFail", []) }
        function showInstalledInfo() { fakeBridge.note(who + ".showInstalledInfo", []) }
        property QtObject formConnection: QtObject {
            property string who: "formConnection"
            function clearDeviceListModel() { fakeBridge.note(who + ".clearDeviceListModel", []) }
            function updateDeviceListModel(device) { fakeBridge.note(who + ".updateDeviceListModel", [device]) }
            function controlSwitchToEmptyWarning() { fakeBridge.note(who + ".controlSwitchToEmptyWarning", []) }
            function controlSwitchToListMode() { fakeBridge.note(who + ".controlSwitchToListMode", []) }
            function controlSwitchToSearchMode() { fakeBridge.note(who + ".controlSwitchToSearchMode", []) }
            function clearIPInput() { fakeBridge.note(who + ".clearIPInput", []) }
            function updateCurrentSSID(ssid) { fakeBridge.note(who + ".updateCurrentSSID", [ssid]) }
        }
    }
    property QtObject pageLoginCode: QtObject {
        property string who: "pageLoginCode"
        property var visible
        onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
        property var login_name
        onLogin_nameChanged: fakeBridge.note(who + ".login_name=", [login_name])
        function resetTextFieldFocus() { fakeBridge.note(who + ".resetTextFieldFocus", []) }
        function clearAllTextField() { fakeBridge.note(who + ".clearAllTextField", []) }
        function showForbidden() { fakeBridge.note(who + ".showForbidden", []) }
        function showIncorrect() { fakeBridge.note(who + ".showIncorrect", []) }
        function hideIncorrect() { fakeBridge.note(who + ".hideIncorrect", []) }
        function showUnsupport() { fakeBridge.note(who + ".showUnsupport", []) }
    }
    property QtObject pageConnecting: QtObject {
        property string who: "pageConnecting"
        property var visible
        onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
    }
    property QtObject pageWaitStartStreaming: QtObject {
        property string who: "pageWaitStartStreaming"
        property var visible
        onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
        property var login_name
        onLogin_nameChanged: fakeBridge.note(who + ".login_name=", [login_name])
        property var remoteViewEnabled
        onRemoteViewEnabledChanged: fakeBridge.note(who + ".remoteViewEnabled=", [remoteViewEnabled])
        property var moderationEnabled
        onModerationEnabledChanged: fakeBridge.note(who + ".moderationEnabled=", [moderationEnabled])
        property var minPasswordLength
        onMinPasswordLengthChanged: fakeBridge.note(who + ".minPasswordLength=", [minPasswordLength])
        property var maxPasswordLength
        onMaxPasswordLengthChanged: fakeBridge.note(who + ".maxPasswordLength=", [maxPasswordLength])
        property var screenRecordingPermitted
        onScreenRecordingPermittedChanged: fakeBridge.note(who + ".screenRecordingPermitted=", [screenRecordingPermitted])
        property var microphonePermitted
        onMicrophonePermittedChanged: fakeBridge.note(who + ".microphonePermitted=", [microphonePermitted])
        property var audioDriverInstalled
        onAudioDriverInstalledChanged: fakeBridge.note(who + ".audioDriverInstalled=", [audioDriverInstalled])
        property var cameraDriverInstalled
        onCameraDriverInstalledChanged: fakeBridge.note(who + ".cameraDriverInstalled=", [cameraDriverInstalled])
        property var moderationMode
        onModerationModeChanged: fakeBridge.note(who + ".moderationMode=", [moderationMode])
        property var receiverLocked
        onReceiverLockedChanged: fakeBridge.note(who + ".receiverLocked=", [receiverLocked])
        function resetButtons() { fakeBridge.note(who + ".resetButtons", []) }
        function resetModeration() { fakeBridge.note(who + ".resetModeration", []) }
        function enableMirrorBtnClick(enabled) { fakeBridge.note(who + ".enableMirrorBtnClick", [enabled]) }
        function enableRemoteViewBtnClick(enabled) { fakeBridge.note(who + ".enableRemoteViewBtnClick", [enabled]) }
        function leaveToModerator() { fakeBridge.note(who + ".leaveToModerator", []) }
        function showModerationOccupied() { fakeBridge.note(who + ".showModerationOccupied", []) }
        function moderatorPasswordError() { fakeBridge.note(who + ".moderatorPasswordError", []) }
        function streamingFailed(text) { fakeBridge.note(who + ".streamingFailed", [text]) }
        function streamingLocked() { fakeBridge.note(who + ".streamingLocked", []) }
        function newVersionAvailable(optional) { fakeBridge.note(who + ".newVersionAvailable", [optional]) }
        function setDownloadPercentage(value) { fakeBridge.note(who + ".setDownloadPercentage", [value]) }
        function upgradeResultDownloadFail() { fakeBridge.note(who + ".upgradeResultDownloadFail", []) }
        function updateModeratorPasswordLength() { fakeBridge.note(who + ".updateModeratorPasswordLength", []) }
        function doLock() { fakeBridge.note(who + ".doLock", []) }
        function doUnLock() { fakeBridge.note(who + ".doUnLock", []) }
    }
    property QtObject openSourceLicensePage: QtObject {
        property string who: "openSourceLicensePage"
        property var visible
        onVisibleChanged: fakeBridge.note(who + ".visible=", [visible])
    }
}
