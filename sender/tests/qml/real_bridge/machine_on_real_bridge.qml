import QtQuick 2.13
import QtTest 1.13
import "../standins"
import "../../../qml"

// The machine with the real bridge: it opens the bridge, discovery finds the receiver advertising in
// this network namespace, and the room list gets its row.
TestCase {
    id: testCase
    name: "MachineOnRealBridge"
    when: windowShown

    MainWindowStandin { id: mainWindow }
    Component {
        id: machineComponent
        UiManager { }
    }

    property var machine: null

    function rowsListed() {
        return fakeBridge.notes().filter(function(n) { return n.name === "formConnection.updateDeviceListModel" })
    }

    function test_the_receiver_is_in_the_room_list() {
        machine = machineComponent.createObject(testCase, { windowComponentRoot: Qt.resolvedUrl("../standins/") })
        mainWindow.smManager = machine
        machine.running = true
        tryVerify(function() { return rowsListed().length > 0 }, 60000, "a room listed")
        var row = rowsListed()[0].args[0]
        compare(row.length, 8)
        compare([row[2], row[3], row[7]], ["127.0.0.2", "Room Seven", "0"])
        compare(machine.current_state, nativeUiManager.ui_STATE_WAIT_CONNECT())
        // The list switches to its rows, not to the empty warning.
        var switches = fakeBridge.noteNames().filter(function(n) { return n.indexOf("formConnection.controlSwitchTo") === 0 })
        compare(switches[switches.length - 1], "formConnection.controlSwitchToListMode")

        machine.eventClose("")
        compare(machine.current_state, nativeUiManager.ui_STATE_END())
        machine.running = false
        mainWindow.smManager = null
        machine.destroy()
        machine = null
    }
}
