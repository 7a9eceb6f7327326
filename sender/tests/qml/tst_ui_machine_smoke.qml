import QtQuick 2.13
import "standins"

MachineTestCase {
    name: "UiMachineSmoke"

    function test_start_opens_the_bridge() {
        createMachine()
        compare(fakeBridge.timeline(), ["stateChangeNotify", "getVersion", "open", "startDeviceDiscovery",
            "queryDeviceList", "enableDeviceDiscoveryQuickReportModeOnce", "formConnection.controlSwitchToSearchMode",
            "startCheckNewSWVersion", "stateChangeNotify", "formConnection.clearDeviceListModel"])
    }

    // A transition to the same state leaves and enters it again: the bridge hears the state twice.
    function test_same_state_transition_runs_the_entry_again() {
        createMachine()
        driveTo("WAIT_CONNECT")
        fakeBridge.clearCalls()
        machine.eventRefesh("")
        machine.eventRefesh("")
        compare(fakeBridge.calls().filter(function(c) { return c.name === "stateChangeNotify" })
                .map(function(c) { return c.args[0] }), [2, 2])
    }
}
