import QtQuick 2.15
import QtQuick.Window 2.15

// The note about a poor network; drawn in fixed pixels.
Window {
    id: networkWindow
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real font_ratio: mainWindow.font_ratio

    visible: false
    width: 340
    height: 95
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"

    function setPosition() {
        x = Screen.width - 30 - 340
        y = Screen.height - 80 - 95
    }
    function closeNetworkWindow() { networkWindow.hide(); networkWindow.destroy() }

    Rectangle {
        anchors.fill: parent
        color: "white"
        radius: 10
        border.color: "#dddddd"
        border.width: 1

        Rectangle {
            x: 14; y: 10; width: 32; height: 32
            color: "white"
            Image { anchors.centerIn: parent; width: 18; height: 18; source: "qrc:///icon_network.svg"; sourceSize: Qt.size(18, 18) }
        }
        Item {
            objectName: "closeButton"
            width: 26; height: 26; y: 10
            anchors.right: parent.right
            anchors.rightMargin: 10
            Image { anchors.fill: parent; source: "qrc:///icon_login_roomname_close.svg"; sourceSize: Qt.size(26, 26) }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: networkWindow.visible = false }
        }
        Text {
            id: heading
            x: 50; y: 16
            text: qsTr("Bad network quality")
            color: "#415284"
            font.family: sfproRegular.name
            font.pixelSize: 16
            font.letterSpacing: 1 / networkWindow.font_ratio
        }
        Text {
            x: 20
            anchors.top: heading.bottom
            anchors.topMargin: 10
            width: 300
            wrapMode: Text.Wrap
            text: qsTr("For better casting performance, please switch to a better network.")
            color: "#415284"
            font.family: sfproMedium.name
            font.pixelSize: 14
        }
    }
}
