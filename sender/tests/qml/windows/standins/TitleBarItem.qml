import QtQuick 2.15

// Stands in for the shared title bar until the pages' component is in the tree: its properties and
// its close signal, a plain bar and a close circle.
Rectangle {
    id: bar
    property var window_id
    property bool icon_enabled: true
    property bool title_enabled: true
    property bool minimumButton_enabled: true
    property bool maximumButton_enabled: true
    property bool quitButton_enabled: true
    property bool quitButton_lock_enabled: false
    property real titleBar_width: parent ? parent.width : 0
    property real titleBar_height: 30
    property string icon_name
    property string title_name
    property color title_color: "#415284"
    property color background_color: "#415284"
    signal buttonCloseClicked()

    width: titleBar_width
    height: titleBar_height
    color: background_color

    Rectangle {
        objectName: "closeButton"
        visible: bar.quitButton_enabled
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: bar.titleBar_height / 2
        height: width
        radius: width / 2
        color: "#EC6A5E"
        MouseArea { anchors.fill: parent; onClicked: if (!bar.quitButton_lock_enabled) bar.buttonCloseClicked() }
    }
    Text {
        anchors.centerIn: parent
        visible: bar.title_enabled
        text: bar.title_name
        color: bar.title_color
    }
}
