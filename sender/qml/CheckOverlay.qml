import QtQuick 2.13

// The refusals that send the machine back to discovery when acknowledged: a forbidden login, or a
// receiver of another version.
MessageOverlay {
    id: root
    property bool unsupported: false

    boxWidth: unsupported ? 360 : 320
    boxHeight: unsupported ? 167 : 140
    boxLeft: unsupported ? 70 : -1
    family: unsupported ? "SF Pro Text" : "Roboto"
    bold: unsupported
    okRadius: unsupported ? 30 : 10
    message: unsupported ? qsTr("Different versions are not supported.") : qsTr("Forbidden Connection.")
    secondLine: unsupported ? qsTr("Please check the display version.") : ""
    onOkClicked: {
        visible = false
        mainWindow.smManager.eventCheck("")
    }
}
