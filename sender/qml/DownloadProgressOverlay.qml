import QtQuick 2.13

OverlayBox {
    id: root
    property real font_ratio: 1
    property real percentage: 0
    property color accent: "#415284"
    property string family: "Arial"
    boxWidth: 320
    boxHeight: 336
    boxTop: 202
    boxLeft: 90

    function updateProgress(value) { circle.updateProgress(value) }

    CircleProgressBar {
        id: circle
        anchors.horizontalCenter: parent.horizontalCenter
        y: 76 / root.v_ratio
        width: 120 / root.h_ratio
        height: 120 / root.v_ratio
        linewidth: 8 / root.h_ratio
        primaryColor: Qt.rgba(0, 0, 0, 0.05)
        secondaryColor: root.accent
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 120 / root.v_ratio
        text: Math.round(root.percentage) + "%"
        color: root.accent
        font.family: root.family
        font.bold: true
        font.pixelSize: 24 / root.font_ratio
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 239 / root.v_ratio
        text: qsTr("Downloading...")
        color: "black"
        font.family: root.family
        font.pixelSize: 16 / root.font_ratio
    }
}
