import QtQuick 2.13
import QtTest 1.13

// The harness itself: the fake records calls, answers as told and emits any bridge signal.
TestCase {
    name: "FakeBridge"

    property var received: []

    Connections {
        target: nativeUiManager
        function onConnectResult(result, need_auth, password_length) {
            received.push(["connectResult", result, need_auth, password_length])
        }
        function onAuthResult(result) { received.push(["authResult", result]) }
        function onWindowBoundUpdate(rec) { received.push(["windowBoundUpdate", rec.width, rec.height]) }
    }

    function init() {
        fakeBridge.reset()
        received = []
    }

    function test_calls_are_recorded_in_order() {
        nativeUiManager.connectByIP("192.0.2.7")
        nativeUiManager.ui_STATE_END()
        nativeUiManager.startStreaming(2, 77)
        compare(fakeBridge.callNames(), ["connectByIP", "startStreaming"])
        compare(fakeBridge.calls()[1].args, [2, 77])
        compare(fakeBridge.allCalls().length, 3)
        compare(fakeBridge.callCount("ui_STATE_END"), 1)
        compare(fakeBridge.lastArgs("connectByIP"), ["192.0.2.7"])
    }

    function test_answers() {
        compare(nativeUiManager.getVersion(), "1.2.7")
        compare(nativeUiManager.ui_STATE_MODERATION_STREAMING_PAUSED(), 14)
        compare(nativeUiManager.ui_MODERATION_CONTROL_NONE(), 11)
        verify(fakeBridge.setAnswer("countDeviceList", 2))
        verify(fakeBridge.setAnswer("getDevice", function(i) { return ["" + i, "ip" + i] }))
        compare(nativeUiManager.countDeviceList(), 2)
        compare(nativeUiManager.getDevice(1), ["1", "ip1"])
        ignoreWarning(/no method countDevices to answer for/)
        verify(!fakeBridge.setAnswer("countDevices", 1))
    }

    function test_signals() {
        verify(fakeBridge.emitSignal("connectResult", [true, false, 4]))
        verify(fakeBridge.emitSignal("authResult", [2]))
        verify(fakeBridge.emitSignal("windowBoundUpdate", [Qt.rect(1, 2, 30, 40)]))
        compare(received, [["connectResult", true, false, 4], ["authResult", 2], ["windowBoundUpdate", 30, 40]])
        ignoreWarning(/no signal connectResults/)
        verify(!fakeBridge.emitSignal("connectResults", []))
        ignoreWarning(/takes 3 arguments, 1 given/)
        verify(!fakeBridge.emitSignal("connectResult", [true]))
        verify(fakeBridge.signalNames().indexOf("allDriverInstalled") >= 0)
    }

    function test_log_capture() {
        console.log("a line for the capture")
        verify(fakeBridge.logLines().some(function(l) { return l.indexOf("a line for the capture") >= 0 }))
    }
}
