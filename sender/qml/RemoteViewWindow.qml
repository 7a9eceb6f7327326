import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// Plays the receiver's screen and lets the presenter save it, annotate it and point at it.
ApplicationWindow {
    id: remoteView
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    enum ControlType { Shift, Pen, Markerpen, Eraser, Clean, Undo, Redo, Save, ZoomIn, ZoomOut, Resize, Laser, None }
    enum PointerColorType { POINTER_COLOR_RED, POINTER_COLOR_GREEN, POINTER_COLOR_BLUE, POINTER_COLOR_YELLOW }

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property bool advRemoteViewEnabled: false
    property bool smartLaserPointerEnabled: false
    property bool remoteAnnotationEnabled: false
    property bool remoteAnnotationState: false
    property bool smartLaserPointerState: false
    property bool laserPointerOn: false
    property int controlType: RemoteViewWindow.ControlType.Shift
    property int lastControlType: RemoteViewWindow.ControlType.Shift
    property color pen_color: "#ff0000"
    property real pen_colorCode: 0
    property real pen_size: 3
    property real eraser_size: 40
    property bool play_working: true
    property string imagePath: ""
    property string savedFolder: ""
    // The tool bar is open (annotation or laser in use).
    property bool annotating: false
    // A drag on the surface is under way: the tools step aside.
    property bool drawing: false
    property alias rtspVideo: video
    property alias rtspCanvas: surface

    readonly property var penColours: ["#ff0000", "#00ff00", "#0000ff", "#7f7f7f"]

    width: 1600
    height: 900
    minimumWidth: 1000
    minimumHeight: 562
    color: "black"
    // The style's background picture would hide the window colour.
    background: null

    function enableAdvRemoteViewBtn(enabled) { advRemoteViewEnabled = enabled }
    function onRemoteAnnotationCountEnable() { annotationButton.enabled = true; markTool(RemoteViewWindow.ControlType.Pen) }
    function onRemoteAnnotationCountDisable() { annotationButton.enabled = false }
    function onRemoteAnnotationEnabled() { remoteAnnotationState = true; markTool(RemoteViewWindow.ControlType.Pen) }
    function onRemoteAnnotationDisabled() {
        remoteAnnotationState = false
        smManager.exitRemoteAnnotation()
        selectTool(RemoteViewWindow.ControlType.None)
        leaveAnnotation()
    }
    function onLaserPointerEnabled() {
        smartLaserPointerState = true
        if (!remoteAnnotationState)
            markTool(RemoteViewWindow.ControlType.Laser)
    }
    function onLaserPointerDisabled() { smartLaserPointerState = false }
    function onRemoteAnnotationStarted(colour) {
        if (colour >= 0 && colour < penColours.length) {
            pen_colorCode = colour
            pen_color = penColours[colour]
        }
        smManager.setupRemoteAnnotation(pen_size, pen_colorCode)
    }
    function enableLaserPointer(colour) {
        laserPointerOn = true
        surface.lastX = surface.width / 2
        surface.lastY = surface.height / 2
    }

    // Shows a tool as chosen without telling the receiver.
    function markTool(t) { controlType = t; lastControlType = t }

    function selectTool(t) {
        if (t !== RemoteViewWindow.ControlType.Laser && laserPointerOn) {
            smManager.exitLaserPointer()
            laserPointerOn = false
        }
        controlType = t
        if (t === RemoteViewWindow.ControlType.Save || t === RemoteViewWindow.ControlType.Resize)
            return
        lastControlType = t
        if (t === RemoteViewWindow.ControlType.Pen)
            smManager.setupRemoteAnnotation(3, pen_colorCode)
        else if (t === RemoteViewWindow.ControlType.Eraser)
            smManager.setupRemoteAnnotation(eraser_size * 2, 0)
    }

    function startLaser() {
        smManager.triggerLaserPointer()
        selectTool(RemoteViewWindow.ControlType.Laser)
    }

    function enterAnnotation() {
        smManager.triggerRemoteAnnotation()
        controlType = RemoteViewWindow.ControlType.Shift
        annotating = true
        if (remoteAnnotationState)
            selectTool(RemoteViewWindow.ControlType.Pen)
        else
            startLaser()
    }

    function leaveAnnotation() {
        video.scale = 1
        video.x = 0
        video.y = 0
        annotating = false
        palette.visible = false
    }

    function exitTool() {
        smManager.exitRemoteAnnotation()
        selectTool(RemoteViewWindow.ControlType.None)
        leaveAnnotation()
    }

    function pictureName(now) { return Qt.formatDateTime(now, "yyyyMMdd_hhmm_ss") + ".png" }

    function savePicture(fromToolBar) {
        selectTool(RemoteViewWindow.ControlType.Save)
        play_working = false
        smManager.controlRender(false)
        var folder = smManager.getPicturesDirectory()
        var path = folder + pictureName(new Date())
        pictureArea.grabToImage(function(result) {
            if (result.saveToFile(path)) {
                remoteView.imagePath = path
                remoteView.savedFolder = folder
                saveNotice.visible = true
                noticeTimer.restart()
            } else {
                console.log("RemoteViewWindow: could not write", path)
            }
            remoteView.play_working = true
            smManager.controlRender(true)
            if (fromToolBar)
                nativeUiManager.REMOTE_VIEW_SAVE_event()
            else
                nativeUiManager.REMOTE_VIEW_SCREENSHOT_event()
        })
    }

    onWidthChanged: selectTool(RemoteViewWindow.ControlType.Resize)
    onHeightChanged: selectTool(RemoteViewWindow.ControlType.Resize)

    // The window system's close becomes the state machine's stop of the remote view.
    onClosing: {
        close.accepted = false
        exitTool()
        smManager.stopRemoteView()
    }

    Item {
        id: pictureArea
        anchors.fill: parent

        RtspVideo {
            id: video
            objectName: "rtspVideo"
            width: pictureArea.width
            height: pictureArea.height
        }

        Canvas {
            id: surface
            objectName: "rtspCanvas"
            anchors.fill: parent
            property bool pressed: false
            property real lastX: width / 2
            property real lastY: height / 2
            function relX(mx) { return Math.max(0, Math.min(width, mx)) / width }
            function relY(my) { return Math.max(0, Math.min(height, my)) / height }

            MouseArea {
                id: surfaceArea
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.ArrowCursor
                onPressed: {
                    surface.pressed = true
                    var t = remoteView.lastControlType
                    if (t === RemoteViewWindow.ControlType.Pen) {
                        smManager.drawRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 1)
                    } else if (t === RemoteViewWindow.ControlType.Eraser) {
                        smManager.eraseRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 1)
                    } else if (t === RemoteViewWindow.ControlType.Laser) {
                        smManager.resumeLaserPointer()
                        smManager.showLaserPointer()
                    }
                }
                onPositionChanged: {
                    if (!surface.pressed)
                        return
                    remoteView.drawing = true
                    palette.visible = false
                    var t = remoteView.lastControlType
                    if (t === RemoteViewWindow.ControlType.Pen) {
                        smManager.drawRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 2)
                    } else if (t === RemoteViewWindow.ControlType.Eraser) {
                        cursorShape = Qt.BlankCursor
                        eraserSquare.visible = true
                        eraserSquare.x = mouse.x - eraserSquare.width / 2
                        eraserSquare.y = mouse.y - eraserSquare.height / 2
                        smManager.eraseRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 2)
                    } else if (t === RemoteViewWindow.ControlType.Laser) {
                        smManager.controlLaserPointer((mouse.x - surface.lastX) / surface.width,
                                                      (mouse.y - surface.lastY) / surface.height)
                        surface.lastX = mouse.x
                        surface.lastY = mouse.y
                    }
                }
                onReleased: {
                    if (!surface.pressed)
                        return
                    surface.pressed = false
                    remoteView.drawing = false
                    palette.visible = false
                    cursorShape = Qt.ArrowCursor
                    eraserSquare.visible = false
                    var t = remoteView.lastControlType
                    if (t === RemoteViewWindow.ControlType.Laser) {
                        smManager.pauseLaserPointer()
                        smManager.hideLaserPointer()
                    } else if (t === RemoteViewWindow.ControlType.Pen) {
                        smManager.drawRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 0)
                    } else if (t === RemoteViewWindow.ControlType.Eraser) {
                        smManager.eraseRemoteAnnotation(surface.relX(mouse.x), surface.relY(mouse.y), 0)
                    }
                }
            }
        }

        Rectangle {
            id: eraserSquare
            objectName: "eraserSquare"
            visible: false
            width: 40
            height: 40
            radius: 14
            color: "white"
            border.color: "#dddddd"
        }
    }

    component ToolRoundButton: Rectangle {
        id: round
        property url icon
        property url selectedIcon
        property bool selected: false
        property color idleColour: "#415284"
        signal clicked()
        radius: width / 2
        color: area.containsMouse && enabled ? "#01256B" : idleColour
        Image {
            anchors.centerIn: parent
            width: parent.width * 0.6
            height: parent.height * 0.6
            source: round.selected && round.selectedIcon != "" ? round.selectedIcon : round.icon
            sourceSize: Qt.size(width, height)
        }
        MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: round.clicked() }
    }

    Item {
        id: toolArea
        objectName: "toolArea"
        visible: remoteView.advRemoteViewEnabled
        anchors.left: parent.left
        anchors.leftMargin: 28 / remoteView.h_ratio
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 / remoteView.v_ratio
        anchors.right: parent.right
        height: 84 / remoteView.v_ratio

        Row {
            anchors.left: parent.left
            visible: !remoteView.annotating && !remoteView.drawing
            spacing: 13 / remoteView.h_ratio
            ToolRoundButton {
                objectName: "screenshotButton"
                width: 84 / remoteView.h_ratio
                height: width
                icon: "qrc:///icon_rv_annotation_save.svg"
                onClicked: remoteView.savePicture(false)
            }
            ToolRoundButton {
                id: annotationButton
                objectName: "annotationButton"
                width: 84 / remoteView.h_ratio
                height: width
                visible: remoteView.remoteAnnotationState
                icon: enabled ? "qrc:///icon_rv_annotation.svg" : "qrc:///icon_rv_annotation_diabled.svg"
                onClicked: remoteView.enterAnnotation()
            }
        }

        Rectangle {
            id: toolBar
            objectName: "toolBar"
            // Starts at the layout's start; dragged from there.
            x: remoteView.LayoutMirroring.enabled ? parent.width - width : 0
            visible: remoteView.annotating && !remoteView.drawing
            readonly property bool withLaser: remoteView.smartLaserPointerEnabled
            readonly property bool withAnnotation: remoteView.remoteAnnotationState
            width: (withAnnotation && withLaser ? 448 : (withAnnotation ? 448 - 72 - 11 : 448 - 3 * 72 - 3 * 11)) / remoteView.h_ratio
            height: 84 / remoteView.v_ratio
            radius: 42
            color: "#415284"
            MouseArea {
                anchors.fill: parent
                drag.target: toolBar
                onClicked: {
                    if (remoteView.remoteAnnotationState)
                        remoteView.selectTool(RemoteViewWindow.ControlType.Pen)
                    else
                        remoteView.startLaser()
                }
            }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 22 / remoteView.h_ratio
                y: 6 / remoteView.v_ratio
                spacing: 11 / remoteView.h_ratio
                ToolRoundButton {
                    objectName: "laserButton"
                    width: 72 / remoteView.h_ratio; height: width
                    visible: remoteView.smartLaserPointerEnabled
                    enabled: remoteView.smartLaserPointerState
                    icon: "qrc:///icon_annotation_laser.svg"
                    selectedIcon: "qrc:///icon_annotation_laser_select.svg"
                    selected: remoteView.controlType === RemoteViewWindow.ControlType.Laser
                    onClicked: remoteView.startLaser()
                }
                ToolRoundButton {
                    objectName: "penButton"
                    width: 72 / remoteView.h_ratio; height: width
                    visible: remoteView.remoteAnnotationState
                    icon: "qrc:///icon_annotation_pen.svg"
                    selectedIcon: "qrc:///icon_annotation_pen_select.svg"
                    selected: remoteView.controlType === RemoteViewWindow.ControlType.Pen
                    onClicked: {
                        palette.visible = !palette.visible
                        remoteView.selectTool(RemoteViewWindow.ControlType.Pen)
                    }
                }
                ToolRoundButton {
                    objectName: "eraserButton"
                    width: 72 / remoteView.h_ratio; height: width
                    visible: remoteView.remoteAnnotationState
                    icon: "qrc:///icon_annotation_eraser.svg"
                    selectedIcon: "qrc:///icon_annotation_eraser_select.svg"
                    selected: remoteView.controlType === RemoteViewWindow.ControlType.Eraser
                    onClicked: remoteView.selectTool(RemoteViewWindow.ControlType.Eraser)
                }
                ToolRoundButton {
                    objectName: "saveButton"
                    width: 72 / remoteView.h_ratio; height: width
                    visible: remoteView.remoteAnnotationState
                    icon: "qrc:///icon_annotation_save.svg"
                    onClicked: remoteView.savePicture(true)
                }
                ToolRoundButton {
                    objectName: "exitButton"
                    width: 72 / remoteView.h_ratio; height: width
                    icon: "qrc:///icon_annotation_exit.svg"
                    onClicked: remoteView.exitTool()
                }
            }
        }

        Rectangle {
            id: palette
            objectName: "palette"
            visible: false
            x: remoteView.LayoutMirroring.enabled ? toolBar.x + toolBar.width - width - 28 / remoteView.h_ratio
                                                 : toolBar.x + 28 / remoteView.h_ratio
            y: toolBar.y - height - 4 / remoteView.v_ratio
            width: 240 / remoteView.h_ratio
            height: 80 / remoteView.v_ratio
            radius: 32
            color: "#425064"
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14 / remoteView.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6 / remoteView.h_ratio
                Repeater {
                    model: remoteView.penColours
                    Item {
                        objectName: "swatch" + index
                        width: 48 / remoteView.h_ratio
                        height: 48 / remoteView.v_ratio
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: remoteView.pen_colorCode === index ? 2 : 0
                            border.color: "#71c5e8"
                        }
                        Rectangle { anchors.centerIn: parent; width: 32; height: 32; radius: 16; color: modelData }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                palette.visible = false
                                remoteView.pen_colorCode = index
                                remoteView.pen_color = modelData
                                remoteView.selectTool(RemoteViewWindow.ControlType.Pen)
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: saveNotice
        objectName: "saveNotice"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24 / remoteView.v_ratio
        width: 590
        height: 110
        radius: 10
        color: "white"
        border.color: "#dddddd"
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            width: 307
            wrapMode: Text.Wrap
            text: qsTr("Already saved at ") + remoteView.savedFolder
            color: "#666666"
            font.family: robotoRegular.name
            font.pixelSize: 25.6 / remoteView.font_ratio
            font.letterSpacing: 0.6
        }
        Rectangle {
            objectName: "openButton"
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            width: 128 / remoteView.h_ratio
            height: 50 / remoteView.v_ratio
            radius: 30
            color: "#415284"
            Text { anchors.centerIn: parent; text: qsTr("Open"); color: "white"; font.family: arialRegular.name; font.pixelSize: 20 / remoteView.font_ratio }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    noticeTimer.stop()
                    smManager.openFilePath(remoteView.imagePath)
                    remoteView.imagePath = ""
                    saveNotice.visible = false
                }
            }
        }
    }
    Timer { id: noticeTimer; interval: 3000; onTriggered: saveNotice.visible = false }
}
