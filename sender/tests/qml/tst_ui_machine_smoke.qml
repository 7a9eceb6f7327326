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
}
