import QtQuick 2.13
import "standins"

// Both timers once at their full length (the other tests shorten them).
MachineTestCase {
    name: "UiMachineTimersFull"

    function test_discovery_timer_at_full_length() {
        var started = Date.now()
        createMachine({ discoveryInterval: 5000 })
        fakeBridge.clearCalls()
        tryCompare(machine, "current_state", stateValue("WAIT_CONNECT"), 15000)
        // Qt may fire a timer a little early, never much.
        verify(Date.now() - started >= 4750, "the empty warning after about 5 s, not before")
        compare(fakeBridge.noteNames(), ["formConnection.clearDeviceListModel", "formConnection.controlSwitchToEmptyWarning"])
    }

    function test_streaming_status_timer_at_full_length() {
        createMachine({ streamingStatusInterval: 20000 })
        driveTo("STREAMING_STARTING")
        var started = Date.now()
        tryCompare(machine, "current_state", stateValue("CONNECT_FAIL"), 40000)
        verify(Date.now() - started >= 19000, "the failure after about 20 s, not before")
        compare(fakeBridge.callCount("getStreamingState"), 1)
        compare(fakeBridge.callCount("disconnect"), 1)
    }
}
