import QtQuick 2.15

// Told to a sender that asks for the moderator role while another sender holds it.
Item {
    id: occupied

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio
    signal buttonOKClicked()

    anchors.fill: parent

    Rectangle {
        x: 67 / occupied.h_ratio
        y: 230 / occupied.v_ratio
        width: 366 / occupied.h_ratio
        height: 252 / occupied.v_ratio
        radius: 7
        color: "white"
        Text {
            id: sorryText
            anchors.left: parent.left
            anchors.leftMargin: 44 / occupied.h_ratio
            y: 32 / occupied.v_ratio
            text: qsTr("Sorry...")
            color: "black"
            font.family: robotoBold.name
            font.weight: Font.Medium
            font.pixelSize: 25 / occupied.font_ratio
            font.letterSpacing: 1
        }
        Text {
            anchors.left: sorryText.left
            anchors.top: sorryText.bottom
            anchors.topMargin: 27 / occupied.v_ratio
            width: 280 / occupied.h_ratio
            height: 67 / occupied.v_ratio
            wrapMode: Text.Wrap
            text: qsTr("Moderation Mode has been started by the moderator. Please wait and try again later.")
            color: "black"
            font.family: robotoRegular.name
            font.weight: Font.Light
            font.pixelSize: 20 / occupied.font_ratio
            font.letterSpacing: 0.3
        }
        Rectangle {
            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 44 / occupied.h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 27 / occupied.v_ratio
            height: 38 / occupied.v_ratio
            width: okText.implicitWidth + 56 / occupied.h_ratio
            radius: 14
            color: "#4996da"
            Text { id: okText; anchors.centerIn: parent; text: qsTr("OK"); color: "white"; font.family: arialRegular.name; font.pixelSize: 20 / occupied.font_ratio }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: occupied.buttonOKClicked() }
        }
    }
}
