import QtQuick 2.13
import QtTest 1.13
import "../../../qml"

// A test case around one UiManager on the stand-in main window and the fake bridge. createMachine()
// makes a fresh machine (short timers unless asked otherwise) and starts it; driveTo() takes it along
// the plain road to any state.
TestCase {
    id: testCase
    when: windowShown

    property var machine: null
    readonly property string standinRoot: Qt.resolvedUrl(".")

    MainWindowStandin { id: mainWindow }
    // The ids of this file do not reach the test files built on it.
    property alias pages: mainWindow

    Component {
        id: machineComponent
        UiManager { }
    }

    SignalSpy { id: finishedSpy; signalName: "finished" }

    function createMachine(properties) {
        destroyMachine()
        fakeBridge.reset()
        var settings = { windowComponentRoot: standinRoot }
        for (var key in properties)
            settings[key] = properties[key]
        machine = machineComponent.createObject(testCase, settings)
        mainWindow.smManager = machine
        machine.running = true
        tryCompare(machine, "current_state", 1)
        return machine
    }
    function destroyMachine() {
        if (machine) {
            var old = machine
            machine = null
            mainWindow.smManager = null
            closeWindows(old)
            old.running = false
            old.destroy()
        }
    }
    function closeWindows(m) {
        var names = ["controlBar", "standbyreminder", "userMessageDialog", "remoteView", "windowProjection",
                     "moderation", "permissionDialog", "annotation", "permissionDialog2", "networkWindow",
                     "failMessageWindow"]
        for (var i = 0; i < names.length; ++i) {
            if (m[names[i]]) {
                m[names[i]].destroy()
                m[names[i]] = null
            }
        }
    }

    // The plain road from discovery to each state: [event, arguments] steps.
    readonly property var roads: ({
        "START_DEVICE_DISCOVERY": [],
        "WAIT_CONNECT": [["eventFinish", [""]]],
        "CONNECTING": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]]],
        "CONNECT_FAIL": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventReject", [""]]],
        "WAIT_INPUT_LOGIN_CODE": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventNeedAuth", [""]]],
        "WAIT_START_STREAMING": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]],
                                 ["eventNotNeedAuth", [""]]],
        "STREAMING_STARTING": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventNotNeedAuth", [""]],
                               ["eventStart", [1, 0]]],
        "STREAMING_STARTED": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventNotNeedAuth", [""]],
                              ["eventStart", [1, 0]], ["eventSuccess", [""]]],
        "STREAMING_PAUSED": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventNotNeedAuth", [""]],
                             ["eventStart", [1, 0]], ["eventSuccess", [""]], ["eventPause", [""]]],
        "MODERATION": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]], ["eventNotNeedAuth", [""]],
                       ["eventSuccess", [""]]],
        "MODERATION_STREAMING_STARTING": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]],
                                          ["eventNotNeedAuth", [""]], ["eventSuccess", [""]], ["eventStart", [1, 0]]],
        "MODERATION_STREAMING_STARTED": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]],
                                         ["eventNotNeedAuth", [""]], ["eventSuccess", [""]], ["eventStart", [1, 0]],
                                         ["eventSuccess", [""]]],
        "MODERATION_STREAMING_PAUSED": [["eventFinish", [""]], ["eventConnectByIp", ["192.0.2.10"]],
                                        ["eventNotNeedAuth", [""]], ["eventSuccess", [""]], ["eventStart", [1, 0]],
                                        ["eventSuccess", [""]], ["eventPause", [""]]],
        "END": [["eventClose", [""]]]
    })
    readonly property var stateNames: ["START_DEVICE_DISCOVERY", "WAIT_CONNECT", "CONNECTING", "CONNECT_FAIL",
        "WAIT_INPUT_LOGIN_CODE", "WAIT_START_STREAMING", "STREAMING_STARTING", "STREAMING_STARTED",
        "STREAMING_PAUSED", "MODERATION", "MODERATION_STREAMING_STARTING", "MODERATION_STREAMING_STARTED",
        "MODERATION_STREAMING_PAUSED", "END"]

    function stateValue(name) { return nativeUiManager["ui_STATE_" + name]() }

    function raise(event, args) { machine[event].apply(machine, args) }

    function driveTo(name) {
        var road = roads[name]
        for (var i = 0; i < road.length; ++i)
            raise(road[i][0], road[i][1])
        compare(machine.current_state, stateValue(name), "on the road to " + name)
    }

    // Sets every property the machine writes on the stand-in pages back to undefined, so that each
    // write afterwards is noted.
    function resetPages() {
        var pages = [mainWindow, mainWindow.pageWork, mainWindow.pageLoginCode, mainWindow.pageConnecting,
                     mainWindow.pageWaitStartStreaming, mainWindow.openSourceLicensePage]
        var skip = { "who": true, "objectName": true, "smManager": true, "formConnection": true }
        for (var i = 0; i < pages.length; ++i) {
            for (var key in pages[i]) {
                if (skip[key] || typeof pages[i][key] === "function" || key.indexOf("pageWork") === 0)
                    continue
                if (key.indexOf("page") === 0 || key === "openSourceLicensePage")
                    continue
                pages[i][key] = undefined
            }
        }
    }

    function cleanup() { destroyMachine() }
}
