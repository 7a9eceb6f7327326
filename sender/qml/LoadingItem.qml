import QtQuick 2.13
import QtGraphicalEffects 1.0

// A turning ring: the busy indicator of the pages.
Item {
    id: root
    width: 50
    height: 50

    Rectangle {
        id: ring
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: width / 6
        border.color: "black"
        visible: false
    }
    ConicalGradient {
        id: gradient
        anchors.fill: parent
        source: ring
        gradient: Gradient {
            GradientStop { position: 0.00; color: "#ffffffff" }
            GradientStop { position: 0.25; color: "#C08e9296" }
            GradientStop { position: 0.50; color: "#80686f77" }
            GradientStop { position: 0.76; color: "#40424d58" }
            GradientStop { position: 0.88; color: "#00000000" }
        }
        RotationAnimation on rotation {
            from: 360
            to: 0
            duration: 800
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
