import QtQuick 2.13
import QtQuick.Window 2.13

// The frameless windows' own title bar: three round buttons at the left, an optional icon and title,
// and dragging moves the window.
Rectangle {
    id: root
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
    property bool maximised: false
    signal buttonCloseClicked()

    width: titleBar_width
    height: titleBar_height
    color: background_color

    readonly property real buttonSize: titleBar_height / 2
    readonly property int framelessFlags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint

    // The frameless look comes back after a restore, with the hints the window was made with (no
    // shadow, stay on top) kept: the flags are read once, when the bar gets its window.
    property int windowOwnFlags: 0
    onWindow_idChanged: windowOwnFlags = window_id ? window_id.flags : 0
    Component.onCompleted: windowOwnFlags = window_id ? window_id.flags : 0
    Connections {
        target: root.window_id !== undefined ? root.window_id : null
        ignoreUnknownSignals: true
        function onVisibilityChanged(visibility) {
            var restored = root.windowOwnFlags | root.framelessFlags
            if (visibility !== Window.Minimized && root.window_id.flags !== restored)
                root.window_id.flags = restored
        }
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        property point pressPoint
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            if (!root.window_id)
                return
            root.window_id.x += mouse.x - pressPoint.x
            root.window_id.y += mouse.y - pressPoint.y
        }
    }

    Row {
        id: buttons
        // Anchored rather than placed, so a mirrored layout takes the buttons to the other side.
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Repeater {
            model: [
                { "kind": "close", "fill": "#EC6A5E", "shown": root.quitButton_enabled },
                { "kind": "min", "fill": "#F5BF4F", "shown": root.minimumButton_enabled },
                { "kind": "max", "fill": "#6ACE5A", "shown": root.maximumButton_enabled }
            ]
            delegate: Rectangle {
                objectName: "titleButton_" + modelData.kind
                visible: modelData.shown
                width: root.buttonSize
                height: root.buttonSize
                radius: width / 2
                color: modelData.fill
                Image {
                    anchors.fill: parent
                    visible: hoverArea.containsMouse
                    sourceSize.width: width * 2
                    sourceSize.height: height * 2
                    source: modelData.kind === "close" ? "qrc:///icon_titlebar_close.svg"
                          : modelData.kind === "min" ? "qrc:///icon_titlebar_min.svg"
                          : root.maximised ? "qrc:///icon_titlebar_zoomout.svg" : "qrc:///icon_titlebar_zoomin.svg"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (modelData.kind === "close")
                            root.closeClicked()
                        else if (modelData.kind === "min")
                            root.minimiseClicked()
                        else
                            root.maximiseClicked()
                    }
                }
            }
        }
    }
    // The glyphs show while the mouse is anywhere over the button group.
    MouseArea {
        id: hoverArea
        anchors.fill: buttons
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Image {
        id: icon
        visible: root.icon_enabled && root.icon_name !== ""
        anchors.left: buttons.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        source: root.icon_name
    }
    Text {
        visible: root.title_enabled
        anchors.left: icon.visible ? icon.right : buttons.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.title_name
        textFormat: Text.PlainText
        color: root.title_color
        font.family: "Avenir Next"
        font.weight: Font.Medium
        font.pixelSize: 14
        font.letterSpacing: 0.3
    }

    function closeClicked() {
        if (!quitButton_lock_enabled)
            buttonCloseClicked()
    }
    // The macOS-only flag changes before minimising or maximising have no use on this platform.
    function minimiseClicked() {
        if (window_id)
            window_id.showMinimized()
    }
    function maximiseClicked() {
        if (!window_id)
            return
        if (maximised)
            window_id.showNormal()
        else
            window_id.showMaximized()
        maximised = !maximised
    }
}
