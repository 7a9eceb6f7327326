import QtQuick 2.13

Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    width: 500 / h_ratio
    height: 805 / v_ratio
    color: "white"

    LoadingItem {
        id: spinner
        x: 226 / h_ratio
        y: 357 / v_ratio
        width: 50 / h_ratio
        height: 50 / v_ratio
    }
    Text {
        anchors.top: spinner.bottom
        anchors.topMargin: 24 / v_ratio
        anchors.horizontalCenter: spinner.horizontalCenter
        text: qsTr("Connecting...")
        color: "#415284"
        font.family: "Arial"
        font.pixelSize: 16 / font_ratio
        font.letterSpacing: 1.02
    }
}
