import QtQuick 2.13
import QtTest 1.13
import "../standins"
import "../../../qml"

// The user types an address and presses Enter; whatever is on the other end, the pages leave
// "Connecting..." for a result, and within a bound: at once where the connection fails, by the
// keepalive time-out where the receiver goes silent, by the log-in limit where it keeps the
// connection up and never gets it anywhere. The machine on the real bridge, session controller and
// control plane; what answers on port 3140 of each address is put there by "roads". One ctest
// entry runs one row.
TestCase {
    id: testCase
    name: "ConnectionRoads"
    when: windowShown

    MainWindowStandin { id: mainWindow }
    Component {
        id: machineComponent
        UiManager { }
    }

    property var machine: null
    SignalSpy { id: connectionEnds; target: nativeUiManager; signalName: "disconnectResult" }
    readonly property var results: ["pageWork.showConnectingFailed", "pageWork.showIdentityChanged",
                                    "pageWork.showForbidden", "pageWork.showUnsupport"]

    function init() {
        machine = machineComponent.createObject(testCase, { windowComponentRoot: Qt.resolvedUrl("../standins/") })
        mainWindow.smManager = machine
        machine.running = true
        tryVerify(function() { return machine.current_state === nativeUiManager.ui_STATE_START_DEVICE_DISCOVERY() }, 10000,
                  "the machine opened the bridge")
    }
    function cleanup() {
        machine.eventClose("")
        machine.running = false
        mainWindow.smManager = null
        machine.destroy()
        machine = null
    }

    function resultShown() {
        var notes = fakeBridge.notes().filter(function(n) { return results.indexOf(n.name) >= 0 })
        return notes.length > 0 ? notes[0] : null
    }
    // Enter on the address; the first result the pages show and how long it took.
    function connectTo(address, bound) {
        fakeBridge.clearCalls()
        var begun = Date.now()
        machine.eventConnectByIp(address)
        compare(machine.current_state, nativeUiManager.ui_STATE_CONNECTING())
        tryVerify(function() { return resultShown() !== null || machine.current_state !== nativeUiManager.ui_STATE_CONNECTING() },
                  bound, "the pages are still on \"Connecting...\" after " + bound + " ms")
        return { note: resultShown(), took: Date.now() - begun }
    }

    // The bounds (ms): nothing holds the pages past the silent receiver's 30 s (36 s leaves a busy
    // machine its slack) but the garbage road, which may take the 60 s it always took.
    function test_road_data() {
        return [
            // The connection fails: the pages hear of it at once.
            { tag: "nothing_listens", address: "127.0.0.11", within: [0, 20000] },
            { tag: "accepted_and_closed", address: "127.0.0.12", listener: "close", within: [0, 20000] },
            { tag: "accepted_and_reset", address: "127.0.0.13", listener: "reset", within: [0, 20000] },
            { tag: "upgrade_answered_404", address: "127.0.0.14", listener: "http404", within: [0, 20000] },
            { tag: "version_check_of_other_types", address: "127.0.0.15",
              receiver: ["--answer", "Basic.Open={\"WCPVersion\":\"2\",\"RecieverType\":7}"], within: [0, 20000] },
            { tag: "error_replies", address: "127.0.0.16", receiver: ["--error-replies"], within: [0, 20000],
              shows: "pageWork.showForbidden" },
            // Silent: the keepalive time-out.
            { tag: "no_keepalive", address: "127.0.0.17", receiver: ["--no-keepalive"], within: [25000, 36000] },
            { tag: "garbage_frames", address: "127.0.0.18", receiver: ["--garbage", "--unanswered", "Basic.ConfigSync"],
              within: [25000, 65000] },
            // Up and going nowhere: the log-in limit.
            { tag: "handshake_never_completed", address: "127.0.0.19", receiver: ["--stall-handshake"], within: [25000, 36000] },
            { tag: "configuration_unanswered", address: "127.0.0.21", receiver: ["--unanswered", "Basic.ConfigSync"],
              within: [25000, 36000] },
        ]
    }
    function test_road(row) {
        if (row.listener)
            verify(roads.listener(row.listener, row.address), "the listener on " + row.address)
        else if (row.receiver)
            verify(roads.receiver(row.address, row.receiver), "the receiver on " + row.address)
        var result = connectTo(row.address, row.within[1])
        verify(result.note !== null, "a result shown (the state is " + machine.current_state + ")")
        compare(result.note.name, row.shows || "pageWork.showConnectingFailed")
        verify(result.took >= row.within[0], "shown after " + result.took + " ms, before " + row.within[0])
        compare(machine.current_state, nativeUiManager.ui_STATE_CONNECT_FAIL())
        console.log(row.tag + ": " + result.note.name + " after " + result.took + " ms")
        // Acknowledged, the pages are back at the room list.
        machine.eventCheck("")
        compare(machine.current_state, nativeUiManager.ui_STATE_START_DEVICE_DISCOVERY())
    }

    // A receiver reset or replaced at an address connected to before presents a certificate of its
    // own: the pages name that (the address and the pin file), at once; nothing reaches the new
    // receiver past the handshake and the pin is kept.
    function test_a_receiver_whose_certificate_changed() {
        var address = "127.0.0.20"
        verify(roads.receiver(address, []), "the receiver on " + address)
        fakeBridge.clearCalls()
        machine.eventConnectByIp(address)
        tryVerify(function() { return machine.current_state === nativeUiManager.ui_STATE_WAIT_START_STREAMING() }, 30000,
                  "logged in to the first receiver")
        var pins = roads.pins()
        verify(pins.indexOf(address + " ") === 0, "its certificate pinned: " + pins)
        connectionEnds.clear()
        machine.eventDisconnect("")
        compare(machine.current_state, nativeUiManager.ui_STATE_START_DEVICE_DISCOVERY())
        // The pages have heard the first connection's end before they connect again.
        tryVerify(function() { return connectionEnds.count > 0 }, 20000, "the first connection's end reported")
        roads.stopReceiver()

        verify(roads.receiver(address, []), "the new receiver on " + address)
        var result = connectTo(address, 20000)
        verify(result.note !== null, "a result shown")
        compare(result.note.name, "pageWork.showIdentityChanged")
        compare(result.note.args[0], address)
        var file = result.note.args[1]
        verify(file.length > 0 && roads.pinFile().indexOf(file.replace(/^~/, "")) >= 0,
               "the pin file named: " + file + " for " + roads.pinFile())
        compare(machine.current_state, nativeUiManager.ui_STATE_CONNECT_FAIL())
        console.log("a receiver whose certificate changed: named after " + result.took + " ms")
        // The connection's end that follows changes nothing.
        wait(1500)
        compare(machine.current_state, nativeUiManager.ui_STATE_CONNECT_FAIL())
        compare(fakeBridge.notes().filter(function(n) { return results.indexOf(n.name) >= 0 }).length, 1)
        compare(roads.receivedByLastReceiver(), 0)
        compare(roads.pins(), pins)
    }
}
