import QtQuick 2.13

// The filled, rounded text button of the pages' boxes.
Rectangle {
    id: root
    property string label
    property real fontSize: 16
    property string fontFamily: "SF Pro Text"
    property int fontWeight: Font.Normal
    property color fillColor: "#415284"
    property color hoverColor: "#01256B"
    property color textColor: "white"
    property alias textWidth: caption.implicitWidth
    readonly property bool hovered: area.containsMouse
    signal clicked()

    color: area.containsMouse && enabled ? hoverColor : fillColor
    Text {
        id: caption
        anchors.centerIn: parent
        text: root.label
        color: root.textColor
        font.family: root.fontFamily
        font.weight: root.fontWeight
        font.pixelSize: root.fontSize
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.enabled) root.clicked()
    }
}
