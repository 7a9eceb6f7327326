import QtQuick 2.12
import QtQuick.Window 2.12
import NativeRtspVideo 1.0

// A main window of the start-up tests: says its catalogue's text and the bridge it was given, and
// when its first frame is on screen; with --quit-when-shown it then quits.
Window {
    id: window
    property bool shown: false
    visible: true
    width: 320
    height: 200
    title: "shell test window"
    color: "steelblue"

    NativeRtspVideo {
        anchors.fill: parent
    }
    Component.onCompleted: console.log("catalogue says: " + qsTr("hello") + "; bridge: " + nativeUiManager.objectName
                                       + "; made while the event loop ran: " + nativeUiManager.eventLoopRan
                                       + "; bridge made in the event loop: " + nativeUiManager.madeInEventLoop)
    onFrameSwapped: {
        if (shown)
            return
        shown = true
        console.log("window shown; OpenGL drivers mapped: " + nativeUiManager.mappedOpenGLDrivers())
        if (Qt.application.arguments.indexOf("--quit-when-shown") >= 0)
            Qt.quit()
    }
}
