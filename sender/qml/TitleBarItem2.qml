import QtQuick 2.13
import QtQuick.Window 2.13

// The control bar's taller title bar: centred title, a minimise circle and two text-glyph buttons.
Rectangle {
    id: root
    property var window_id
    property bool icon_enabled: true
    property bool title_enabled: true
    property bool minimumButton_enabled: true
    property bool maximumButton_enabled: true
    property bool quitButton_enabled: true
    property bool quitButton_lock_enabled: false
    property bool strict_horizen: false
    property bool strict_verticle: false
    property real radius_value: 0
    property real titleBar_width: parent ? parent.width : 0
    property real titleBar_height: 44
    property string icon_name
    property string title_name
    property color title_color: "white"
    property color background_color: "#415284"
    property bool maximised: false
    signal buttonCloseClicked()

    width: titleBar_width
    height: titleBar_height
    radius: radius_value
    color: "#415284"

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
        anchors.fill: parent
        property point pressPoint
        onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
        onPositionChanged: {
            var w = root.window_id
            if (!w)
                return
            if (!root.strict_verticle)
                w.x += mouse.x - pressPoint.x
            if (!root.strict_horizen) {
                var ny = w.y + mouse.y - pressPoint.y
                var s = w.screen
                var bottom = s ? s.virtualY + s.desktopAvailableHeight - w.height : ny
                w.y = Math.max(s ? s.virtualY : 0, Math.min(ny, bottom))
            }
        }
    }

    Text {
        visible: root.title_enabled
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 4 * 15)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title_name
        textFormat: Text.PlainText
        color: "white"
        font.family: "Roboto"
        font.pixelSize: 18
        font.letterSpacing: 0.6
    }

    Rectangle {
        visible: root.minimumButton_enabled
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 15
        height: 15
        radius: 7.5
        color: "#F5BF4F"
        Image {
            anchors.fill: parent
            visible: minArea.containsMouse
            source: "qrc:///icon_titlebar_min.svg"
        }
        MouseArea {
            id: minArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (root.window_id) root.window_id.showMinimized()
        }
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [{ "kind": "max" }, { "kind": "close" }]
            delegate: Rectangle {
                readonly property bool isClose: modelData.kind === "close"
                visible: isClose ? root.quitButton_enabled : root.maximumButton_enabled
                width: root.height
                height: root.height
                color: glyphArea.containsMouse ? "#9d9d9d" : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: isClose ? "✕" : "口"
                    font.pixelSize: 14
                    color: isClose && root.quitButton_lock_enabled ? "#646464"
                         : glyphArea.containsMouse ? "#415284" : "white"
                }
                MouseArea {
                    id: glyphArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        if (isClose) {
                            if (!root.quitButton_lock_enabled)
                                root.buttonCloseClicked()
                        } else if (root.window_id) {
                            if (root.maximised)
                                root.window_id.showNormal()
                            else
                                root.window_id.showMaximized()
                            root.maximised = !root.maximised
                        }
                    }
                }
            }
        }
    }
}
