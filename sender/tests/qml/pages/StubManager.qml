import QtQuick 2.13

// Stands in for the state machine under the pages: records every event and service call.
QtObject {
    id: stub
    property var calls: []
    property string userName: "Presenter"
    property string wifiSsid: ""
    property string version_string: "1.2.7"
    property var form: null

    function record(name, args) {
        var list = calls.slice()
        list.push({ "name": name, "args": Array.prototype.slice.call(args) })
        calls = list
    }
    function names() { return calls.map(function(c) { return c.name }) }
    function argsOf(name) {
        for (var i = calls.length - 1; i >= 0; --i)
            if (calls[i].name === name)
                return calls[i].args
        return undefined
    }
    function clear() { calls = [] }

    function eventForceRefresh(m) { record("eventForceRefresh", arguments) }
    function eventConnectByIp(ip) { record("eventConnectByIp", arguments) }
    function eventConnectByDeviceDiscovery(a, b, c, d, e, f) { record("eventConnectByDeviceDiscovery", arguments) }
    function eventCheck(m) { record("eventCheck", arguments) }
    function eventDisconnect(m) { record("eventDisconnect", arguments) }
    function eventClose(m) { record("eventClose", arguments) }
    function updateCurrentSSID() {
        record("updateCurrentSSID", arguments)
        if (form)
            form.updateCurrentSSID(wifiSsid)
    }
    function setLoginCode(code) { record("setLoginCode", arguments) }
    function getUserName() { record("getUserName", arguments); return userName }
    function setUserName(name) { record("setUserName", arguments) }
    function startCheckNewSWVersion() { record("startCheckNewSWVersion", arguments) }
    function startUpgradeSW(launching) { record("startUpgradeSW", arguments) }
    function overwriteAndRelaunch() { record("overwriteAndRelaunch", arguments) }
    function triggerOSS() { record("triggerOSS", arguments) }
    function hideOSS() { record("hideOSS", arguments) }
    function triggerMirroring() { record("triggerMirroring", arguments) }
    function triggerRemoteView() { record("triggerRemoteView", arguments) }
    function triggerMeeting() { record("triggerMeeting", arguments) }
    function showDriverWindow(type) { record("showDriverWindow", arguments) }
    function askScreenRecordingPermission() { record("askScreenRecordingPermission", arguments) }
    function requestoderatorRoleModeration(password) { record("requestoderatorRoleModeration", arguments) }
}
