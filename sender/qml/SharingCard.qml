import QtQuick 2.13

// One sharing choice on the sharing page: picture, label band, hover border, veil while disabled.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property alias picture: image.source
    property alias label: caption.text
    property real labelOpacity: 1
    property color veilColor: Qt.rgba(1, 1, 1, 0.4)
    property real veilOpacity: 1
    signal clicked()

    width: 415 / h_ratio
    height: 205 / v_ratio
    radius: 10.4 / h_ratio
    color: "white"
    clip: true

    Image {
        id: image
        x: 135.21 / h_ratio
        y: 9.24 / v_ratio
        width: 132.39 / h_ratio
        height: 126.76 / v_ratio
        sourceSize.width: width * 2
        sourceSize.height: height * 2
    }
    Rectangle {
        id: band
        objectName: "cardBand"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 55 / v_ratio
        color: area.containsMouse && root.enabled ? "#01256B" : "#415284"
        Text {
            id: caption
            anchors.centerIn: parent
            opacity: root.labelOpacity
            color: "white"
            font.family: "SF Pro Text"
            font.pixelSize: 20 / font_ratio
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 3 / h_ratio
        border.color: "#009CDE"
        visible: area.containsMouse && root.enabled
    }
    Rectangle {
        objectName: "cardVeil"
        anchors.fill: parent
        radius: parent.radius
        color: root.veilColor
        opacity: root.veilOpacity
        visible: !root.enabled
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enabled) root.clicked()
    }
}
