import QtQuick 2.13

// The dark cover under every overlay box: it takes all mouse input so the page below stays untouched.
Rectangle {
    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.75)
    visible: false
    z: 100
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
}
