import QtQuick 2.13

// A round or square image button with a veil or fill on hover.
Rectangle {
    id: root
    property alias source: image.source
    // For arrows and other pictures that point the reading way.
    property alias mirrorImage: image.mirror
    property real imageWidth: width
    property real imageHeight: height
    property color baseColor: "transparent"
    property color hoverColor: Qt.rgba(1, 1, 1, 0.1)
    readonly property bool hovered: area.containsMouse
    signal clicked()
    signal pressed()
    signal released()

    color: area.containsMouse && enabled ? hoverColor : baseColor
    Image {
        id: image
        anchors.centerIn: parent
        width: root.imageWidth
        height: root.imageHeight
        sourceSize.width: width * 2
        sourceSize.height: height * 2
        fillMode: Image.PreserveAspectFit
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enabled) root.clicked()
        onPressed: if (root.enabled) root.pressed()
        onReleased: root.released()
    }
}
