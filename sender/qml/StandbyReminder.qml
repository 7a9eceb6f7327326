import QtQuick 2.15
import QtQuick.Window 2.15

// Shown while the receiver does not yet show this sender: offers the split layout.
Window {
    id: reminder
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    visible: false
    width: Math.max(344 / h_ratio, 20 / h_ratio + splitButton.width + 20 / h_ratio)
    height: 114 / v_ratio
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"

    function setPosition() { y = 60 }
    function showStandbyReminderWindow() { reminder.show() }
    function closeStandbyReminderWindow() { reminder.hide(); reminder.destroy() }

    Rectangle {
        anchors.fill: parent
        color: "white"
        radius: 10
        border.color: "#dddddd"
        border.width: 1

        Text {
            id: joinedText
            x: 20 / reminder.h_ratio
            y: 19.5 / reminder.v_ratio
            text: qsTr("Joined Successfully.")
            color: "#415284"
            font.family: sfproMedium.name
            font.pixelSize: 16 / reminder.font_ratio
            font.letterSpacing: 1
            font.weight: Font.Medium
        }

        Item {
            objectName: "closeButton"
            width: 26 / reminder.h_ratio
            height: 26 / reminder.v_ratio
            anchors.right: parent.right
            anchors.rightMargin: 10 / reminder.h_ratio
            y: 10 / reminder.v_ratio
            Image { anchors.fill: parent; source: "qrc:///icon_login_roomname_close.svg"; sourceSize: Qt.size(width, height) }
            Rectangle { anchors.fill: parent; radius: width / 2; color: "black"; opacity: 0.05; visible: closeArea.containsMouse }
            MouseArea {
                id: closeArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: smManager.eventSkip("")
            }
        }

        Rectangle {
            id: splitButton
            objectName: "splitButton"
            x: 20 / reminder.h_ratio
            anchors.top: joinedText.bottom
            anchors.topMargin: 12 / reminder.v_ratio
            height: 44 / reminder.v_ratio
            width: Math.max(300 / reminder.h_ratio, (4 + 44 + 5 + 4) / reminder.h_ratio + splitText.implicitWidth)
            radius: 10
            color: "white"
            border.color: "#415284"
            border.width: 1
            Image {
                id: splitIcon
                x: 4 / reminder.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 44 / reminder.h_ratio
                height: 44 / reminder.v_ratio
                source: "qrc:///icon_quad_split.svg"
                sourceSize: Qt.size(width, height)
            }
            Text {
                id: splitText
                anchors.left: splitIcon.right
                anchors.leftMargin: 5 / reminder.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Change display layout to split screen")
                color: "#415284"
                font.family: sfproMedium.name
                font.pixelSize: 14 / reminder.font_ratio
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    smManager.streamingForceSplitScreen()
                    smManager.eventSkip("")
                }
            }
        }
    }
}
