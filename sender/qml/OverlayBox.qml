import QtQuick 2.13

// An overlay of the pages: the dark cover with one white box on it, centred unless placed.
OverlayCover {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real boxWidth: 320
    property real boxHeight: 140
    property real boxTop: -1
    property real boxLeft: -1
    property real boxRadius: 10
    property real boxDivisor: 1
    default property alias content: box.data
    readonly property alias box: box

    Rectangle {
        id: box
        objectName: root.objectName + "Box"
        width: root.boxWidth / root.boxDivisor / root.h_ratio
        height: root.boxHeight / root.boxDivisor / root.v_ratio
        x: root.boxLeft < 0 ? (root.width - width) / 2 : root.boxLeft / root.h_ratio
        y: root.boxTop < 0 ? (root.height - height) / 2 : root.boxTop / root.v_ratio
        radius: root.boxRadius / root.h_ratio
        color: "white"
    }
}
