import QtQuick 2.15
import QtQuick.Window 2.15

// Asks for screen recording (permission 0) or microphone (1) access. The driver dialog reuses this
// frame with its own texts and action.
Window {
    id: dialog
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property int permission: 0
    property string message: qsTr("Open System Preference to grant access. > Click Quit & Reopen.")
    property string mainButtonText: qsTr("Open System")
    property var mainAction: function() {
        if (permission === 0) {
            smManager.askScreenRecordingPermission()
        } else {
            // The share runs on the microphone it would lose: end it before asking.
            smManager.closeControlBarWindow()
            smManager.eventStop("")
            smManager.askMicrophonePermission()
        }
        smManager.exitPermissionDialog()
    }
    property var cancelAction: function() { smManager.exitPermissionDialog() }

    width: 396 / h_ratio + 6
    height: 220 / v_ratio + 6
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    color: "transparent"

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        color: "white"
        radius: 10
        border.color: "#d8d8d8"
        border.width: 1

        // Dragging anywhere moves the dialog.
        MouseArea {
            anchors.fill: parent
            property point pressPoint
            onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                dialog.x += mouse.x - pressPoint.x
                dialog.y += mouse.y - pressPoint.y
            }
        }

        Text {
            id: titleText
            objectName: "titleText"
            x: 33 / dialog.h_ratio
            y: 28.6 / dialog.v_ratio
            width: 330 / dialog.h_ratio
            wrapMode: Text.Wrap
            text: dialog.title
            textFormat: Text.PlainText
            color: "black"
            font.family: robotoRegular.name
            font.pixelSize: 20 / dialog.font_ratio
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
        Text {
            objectName: "messageText"
            x: titleText.x
            anchors.top: titleText.bottom
            anchors.topMargin: 23.1 / dialog.v_ratio
            width: titleText.width
            wrapMode: Text.Wrap
            text: dialog.message
            textFormat: Text.PlainText
            color: "black"
            font.family: robotoRegular.name
            font.pixelSize: 16 / dialog.font_ratio
            font.weight: Font.Light
            font.letterSpacing: 0.6
        }

        Rectangle {
            id: mainButton
            objectName: "mainButton"
            anchors.right: parent.right
            anchors.rightMargin: 33 / dialog.h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 22 / dialog.v_ratio
            height: 33 / dialog.v_ratio
            width: mainText.implicitWidth + 55 / dialog.h_ratio
            color: "#415284"
            Text {
                id: mainText
                anchors.centerIn: parent
                text: dialog.mainButtonText
                color: "white"
                font.family: arialRegular.name
                font.pixelSize: 16 / dialog.font_ratio
                font.letterSpacing: 0.3
            }
            Rectangle { anchors.fill: parent; color: "black"; opacity: 0.1; visible: mainArea.containsMouse }
            MouseArea {
                id: mainArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.mainAction()
            }
        }
        Rectangle {
            objectName: "cancelButton"
            anchors.right: mainButton.left
            anchors.rightMargin: 11 / dialog.h_ratio
            anchors.bottom: mainButton.bottom
            height: mainButton.height
            width: cancelText.implicitWidth + 28.6 / dialog.h_ratio
            color: "white"
            border.color: "#415284"
            border.width: 1
            Text {
                id: cancelText
                anchors.centerIn: parent
                text: qsTr("Cancel")
                color: "#415284"
                font.family: arialRegular.name
                font.pixelSize: 16 / dialog.font_ratio
                font.letterSpacing: 0.3
            }
            Rectangle { anchors.fill: parent; color: "black"; opacity: 0.05; visible: cancelArea.containsMouse }
            MouseArea {
                id: cancelArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.cancelAction()
            }
        }
    }
}
