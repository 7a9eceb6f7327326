import QtQuick 2.15
import QtQuick.Window 2.15

// A transparent overlay over the shared screen or window: pen, eraser, local laser pointer, save.
Window {
    id: annotation
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    enum ControlType { Laser, Pen, Eraser, Clean, Save }

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property bool smartLaserPointerEnabled: false
    // Handed over with the rest of the share's state; the overlay itself does not use them.
    property bool microphonePermitted: false
    property bool audioDriverInstalled: false
    property bool moderationMode: false
    property bool moderationProjection: true
    property bool moderationAudio: true
    property real titleBarHeight: 44
    // True while one window is shared: the surface is that window's rectangle.
    property bool splitscreen: false

    property real default_width: screen ? screen.width : Screen.width
    property real default_height: screen ? screen.height : Screen.height
    property real canvas_x: 0
    property real canvas_y: 0
    property real canvas_width: default_width
    property real canvas_height: default_height
    property int controlType: Annotation.ControlType.Pen
    property color pen_color: "#ff0000"
    property real pen_colorCode: 0
    property real pen_size: 3
    property real eraser_size: 40
    property string imagePath: ""
    // Where the save notice says the pictures went.
    property string savedFolder: ""

    readonly property var penColours: ["#ff0000", "#00ff00", "#0000ff", "#7f7f7f"]

    width: default_width
    height: default_height
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    color: "transparent"

    // The keyboard's way out of the overlay ends the annotation session as the exit button does.
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: annotation.exitOverlay()
    }

    function onRemoteAnnotationStarted() {
        smManager.setupRemoteAnnotation(pen_size, pen_colorCode)
    }

    function selectTool(tool) {
        if (controlType === Annotation.ControlType.Laser && tool !== Annotation.ControlType.Laser)
            smManager.exitLaserPointer()
        controlType = tool
        if (tool === Annotation.ControlType.Pen)
            smManager.setupRemoteAnnotation(pen_size, pen_colorCode)
        else if (tool === Annotation.ControlType.Eraser)
            smManager.setupRemoteAnnotation(eraser_size, 0)
    }

    function pickColour(code) {
        palette.visible = false
        pen_colorCode = code
        pen_color = penColours[code]
        smManager.setupRemoteAnnotation(3, code)
    }

    function exitOverlay() {
        var laserWasOn = controlType === Annotation.ControlType.Laser
        smManager.exitRemoteAnnotation()
        nativeUiManager.exitAnnotation()
        annotation.hide()
        annotation.destroy()
        smManager.closeAnnotationWindow()
        if (laserWasOn)
            smManager.exitLaserPointer()
    }

    function pictureName(now) {
        return Qt.formatDateTime(now, "yyyyMMdd_hhmm_ss") + ".png"
    }

    function showSaveNotice(folder) {
        savedFolder = folder
        showNotice(false)
    }

    function showSaveError() { showNotice(true) }

    function showNotice(failed) {
        // Above the panel as it is now.
        saveNotice.anchors.bottomMargin = (50 + smManager.getDockVOffset()) / v_ratio
        saveNotice.failed = failed
        toolbar.visible = true
        saveNotice.visible = true
        noticeTimer.restart()
    }

    // The picture saved is what is shared with the strokes over it: the overlay's own pixels (black
    // where it is clear, on a desktop that does not composite windows) must not be in it, so the
    // overlay leaves the screen while the screen is taken, and the strokes are laid over the picture.
    function save() {
        toolbar.visible = false
        palette.visible = false
        saveNotice.visible = false
        var folder = smManager.getPicturesDirectory()
        shot.start(folder + pictureName(new Date()), folder)
    }

    // Where the desktop draws the overlay's clear pixels black (X11 without a compositing manager),
    // the overlay would black out what is shared, for the user and at the receiver alike: there it
    // shows its screen as it was when annotation opened, under the strokes and the laser pointer.
    // Called before the overlay is shown, so that the picture does not hold it, and once the control
    // bar, which is shown again above the overlay, has left the screen (the state machine waits).
    function holdsScreenPicture() { return nativeUiManager.transparentWindowsShowBlack() }
    function holdScreenPicture() {
        if (!holdsScreenPicture())
            return
        var index = shot.screenIndexOf(Qt.rect(annotation.x, annotation.y, annotation.width, annotation.height))
        // The screen provider serves the first two screens.
        if (index < 0 || index > 1) {
            console.log("Annotation: no picture of screen " + index + " to lay under the strokes")
            return
        }
        var s = Qt.application.screens[index]
        heldPicture.screenArea = Qt.rect(s.virtualX, s.virtualY, s.width, s.height)
        heldPicture.source = "image://screenImageProvider/" + (index === 0 ? "01" : "02") + "#" + new Date().getTime()
    }

    // The shared area (the screen, or the shared window's rectangle) in desktop coordinates.
    function sharedArea() {
        return Qt.rect(annotation.x + annotation.canvas_x, annotation.y + annotation.canvas_y,
                       annotation.canvas_width, annotation.canvas_height)
    }

    Image {
        id: heldPicture
        objectName: "heldPicture"
        // The screen the picture is of, in desktop coordinates.
        property rect screenArea
        x: screenArea.x - annotation.x
        y: screenArea.y - annotation.y
        width: screenArea.width
        height: screenArea.height
        z: -2
        cache: false
    }

    Item {
        id: shot
        objectName: "shot"
        property string path
        property string folder
        // The shared area on the screen that holds it.
        property rect area
        property bool busy: false
        visible: false
        z: -1
        clip: true

        function screenIndexOf(r) {
            var screens = Qt.application.screens
            var cx = r.x + r.width / 2, cy = r.y + r.height / 2
            for (var i = 0; i < screens.length; ++i) {
                var s = screens[i]
                if (cx >= s.virtualX && cx < s.virtualX + s.width && cy >= s.virtualY && cy < s.virtualY + s.height)
                    return i
            }
            return -1
        }

        // The path as a URL, whatever characters its names hold.
        function fileUrl(path) {
            return "file:" + (path.charAt(0) === "/" ? "//" : "") + path.split("/").map(encodeURIComponent).join("/")
        }

        function fail(why) {
            console.log("Annotation: " + shot.path + " not saved: " + why)
            shot.busy = false
            screenPicture.source = ""
            strokesPicture.source = ""
            annotation.imagePath = ""
            if (!annotation.visible) {
                annotation.visible = true
                smManager.raiseControlBar()
            }
            annotation.showSaveError()
        }

        function start(path, folder) {
            if (busy)
                return
            var r = annotation.sharedArea()
            var index = screenIndexOf(r)
            // The screen provider serves the first two screens.
            if (index < 0 || index > 1) {
                shot.path = path
                fail("the shared area is on no screen the picture can be taken of")
                return
            }
            busy = true
            shot.path = path
            shot.folder = folder
            var s = Qt.application.screens[index]
            area = Qt.rect(r.x - s.virtualX, r.y - s.virtualY, r.width, r.height)
            x = annotation.canvas_x
            y = annotation.canvas_y
            width = r.width
            height = r.height
            shotTimer.screenId = index === 0 ? "01" : "02"
            // The strokes go to the file first: the picture is laid under them there.
            surface.grabToImage(function(result) {
                if (!result.saveToFile(shot.path)) {
                    shot.fail("the file could not be written")
                    return
                }
                annotation.visible = false
                // Give the window system time to draw what is under the overlay.
                shotTimer.start()
            })
        }

        function compose() {
            shot.visible = true
            shot.grabToImage(function(result) {
                shot.visible = false
                shot.busy = false
                screenPicture.source = ""
                strokesPicture.source = ""
                if (!result.saveToFile(shot.path)) {
                    shot.fail("the file could not be written")
                    return
                }
                annotation.imagePath = shot.path
                annotation.showSaveNotice(shot.folder)
            })
        }

        Timer {
            id: shotTimer
            property string screenId
            interval: 500
            onTriggered: screenPicture.source = "image://screenImageProvider/" + screenId + "#" + new Date().getTime()
        }
        Image {
            id: screenPicture
            x: -shot.area.x
            y: -shot.area.y
            cache: false
            onStatusChanged: {
                if (source == "")
                    return
                if (status === Image.Ready) {
                    annotation.visible = true
                    smManager.raiseControlBar()
                    strokesPicture.source = shot.fileUrl(shot.path)
                } else if (status === Image.Error) {
                    shot.fail("the screen picture could not be taken")
                }
            }
        }
        Image {
            id: strokesPicture
            width: shot.width
            height: shot.height
            cache: false
            onStatusChanged: {
                if (source == "")
                    return
                if (status === Image.Ready)
                    shot.compose()
                else if (status === Image.Error)
                    shot.fail("the strokes could not be drawn")
            }
        }
    }

    AnnotationCanvas {
        id: surface
        objectName: "surface"
        x: annotation.canvas_x
        y: annotation.canvas_y
        width: annotation.canvas_width
        height: annotation.canvas_height
    }

    component AnnotationCanvas: Canvas {
        id: canvas
        property bool pressed: false
        property point last
        property bool clearRequested: false
        // The stroke numbers are relative to the surface and clamped to its edges.
        function relX(mx) { return Math.max(0, Math.min(width, mx)) / width }
        function relY(my) { return Math.max(0, Math.min(height, my)) / height }
        function clearAll() { clearRequested = true; requestPaint() }

        property var segments: []
        onPaint: {
            var ctx = getContext("2d")
            if (clearRequested) {
                ctx.clearRect(0, 0, width, height)
                clearRequested = false
            }
            for (var i = 0; i < segments.length; ++i) {
                var s = segments[i]
                if (s.erase) {
                    ctx.save()
                    ctx.globalCompositeOperation = "destination-out"
                    ctx.beginPath()
                    ctx.arc(s.x2, s.y2, annotation.eraser_size / 2, 0, 2 * Math.PI)
                    ctx.fill()
                    ctx.restore()
                } else {
                    ctx.strokeStyle = s.colour
                    ctx.lineWidth = annotation.pen_size
                    ctx.lineJoin = "round"
                    ctx.lineCap = "round"
                    ctx.globalCompositeOperation = "source-over"
                    ctx.beginPath()
                    ctx.moveTo(s.x1, s.y1)
                    ctx.lineTo(s.x2, s.y2)
                    ctx.stroke()
                }
            }
            segments = []
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: false
            onPressed: {
                canvas.pressed = true
                canvas.last = Qt.point(mouse.x, mouse.y)
                var t = annotation.controlType
                if (t === Annotation.ControlType.Pen) {
                    smManager.drawRemoteAnnotation(canvas.relX(mouse.x), canvas.relY(mouse.y), 1)
                } else if (t === Annotation.ControlType.Eraser) {
                    smManager.eraseRemoteAnnotation(canvas.relX(mouse.x), canvas.relY(mouse.y), 1)
                } else if (t === Annotation.ControlType.Laser) {
                    smManager.triggerLaserPointer()
                }
            }
            onPositionChanged: {
                if (!canvas.pressed)
                    return
                var t = annotation.controlType
                var p = Qt.point(mouse.x, mouse.y)
                if (t === Annotation.ControlType.Pen) {
                    toolbar.visible = false
                    palette.visible = false
                    smManager.drawRemoteAnnotation(canvas.relX(mouse.x), canvas.relY(mouse.y), 2)
                    canvas.segments.push({ erase: false, colour: String(annotation.pen_color),
                                           x1: canvas.last.x, y1: canvas.last.y, x2: p.x, y2: p.y })
                    canvas.requestPaint()
                } else if (t === Annotation.ControlType.Eraser) {
                    smManager.hideCursor()
                    eraserSquare.visible = true
                    eraserSquare.x = canvas.x + p.x - eraserSquare.width / 2
                    eraserSquare.y = canvas.y + p.y - eraserSquare.height / 2
                    toolbar.visible = false
                    smManager.eraseRemoteAnnotation(canvas.relX(mouse.x), canvas.relY(mouse.y), 2)
                    canvas.segments.push({ erase: true, x2: p.x, y2: p.y })
                    canvas.requestPaint()
                } else if (t === Annotation.ControlType.Laser) {
                    toolbar.visible = false
                    smManager.hideCursor()
                    laserCursor.visible = true
                    laserCursor.x = canvas.x + p.x - laserCursor.width / 2
                    laserCursor.y = canvas.y + p.y - laserCursor.height / 2
                }
                canvas.last = p
            }
            onReleased: {
                if (!canvas.pressed)
                    return
                canvas.pressed = false
                laserCursor.visible = false
                eraserSquare.visible = false
                toolbar.visible = true
                var t = annotation.controlType
                if (t === Annotation.ControlType.Laser)
                    smManager.exitLaserPointer()
                else if (t === Annotation.ControlType.Pen || t === Annotation.ControlType.Eraser)
                    smManager.unhideCursor()
            }
        }
    }

    Image {
        id: laserCursor
        objectName: "laserCursor"
        visible: false
        width: 32
        height: 32
        source: "qrc:///icon_laser_cursor.png"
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
        border.width: 1
    }

    Rectangle {
        id: palette
        objectName: "palette"
        visible: false
        width: 0.104 * annotation.default_width
        height: 0.056 * annotation.default_height
        radius: 0.384 * height
        color: "#415284"
        x: annotation.LayoutMirroring.enabled ? toolbar.x + toolbar.width - width - 0.013 * annotation.default_width
                                              : toolbar.x + 0.013 * annotation.default_width
        y: toolbar.y - height - 2
        Row {
            anchors.centerIn: parent
            spacing: parent.width * 0.04
            Repeater {
                model: annotation.penColours
                Rectangle {
                    objectName: "swatch" + index
                    width: palette.height * 0.6
                    height: width
                    radius: width / 2
                    color: modelData
                    border.width: annotation.pen_colorCode === index ? 1 : 0
                    border.color: "#71c5e8"
                    MouseArea { anchors.fill: parent; onClicked: annotation.pickColour(index) }
                }
            }
        }
    }

    component OverlayToolButton: Rectangle {
        id: tool
        property url icon
        property url selectedIcon
        property bool selected: false
        signal clicked()
        width: 0.133 * toolbar.wideWidth
        height: 0.846 * toolbar.height
        color: "#415284"
        Image {
            anchors.fill: parent
            source: tool.selected && tool.selectedIcon != "" ? tool.selectedIcon : tool.icon
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tool.clicked() }
    }

    Rectangle {
        id: toolbar
        objectName: "toolbar"
        readonly property real wideWidth: 0.231 * annotation.default_width
        width: annotation.smartLaserPointerEnabled ? wideWidth : 0.195 * annotation.default_width
        height: 0.058 * annotation.default_height
        radius: 0.384 * height
        color: "#415284"
        x: (annotation.default_width - width) / 2
        y: (annotation.default_height - height) / 2

        MouseArea {
            anchors.fill: parent
            drag.target: toolbar
            drag.minimumX: 0
            drag.maximumX: annotation.default_width - toolbar.width
            drag.minimumY: palette.visible ? palette.height + 2 : 0
            drag.maximumY: annotation.default_height - toolbar.height
            onClicked: annotation.selectTool(Annotation.ControlType.Pen)
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 0.042 * toolbar.wideWidth
            y: 0.077 * toolbar.height
            spacing: 0.024 * toolbar.wideWidth
            OverlayToolButton {
                objectName: "laserButton"
                visible: annotation.smartLaserPointerEnabled
                icon: "qrc:///icon_annotation_laser.svg"
                selectedIcon: "qrc:///icon_annotation_laser_select.svg"
                selected: annotation.controlType === Annotation.ControlType.Laser
                onClicked: {
                    annotation.selectTool(Annotation.ControlType.Laser)
                    nativeUiManager.MIRROR_LASER_POINTER_event()
                }
            }
            OverlayToolButton {
                objectName: "penButton"
                icon: "qrc:///icon_annotation_pen.svg"
                selectedIcon: "qrc:///icon_annotation_pen_select.svg"
                selected: annotation.controlType === Annotation.ControlType.Pen
                onClicked: {
                    palette.visible = !palette.visible
                    annotation.selectTool(Annotation.ControlType.Pen)
                    nativeUiManager.MIRROR_ANNOTATION_PEN_event()
                }
            }
            OverlayToolButton {
                objectName: "eraserButton"
                icon: "qrc:///icon_annotation_eraser.svg"
                selectedIcon: "qrc:///icon_annotation_eraser_select.svg"
                selected: annotation.controlType === Annotation.ControlType.Eraser
                onClicked: {
                    annotation.selectTool(Annotation.ControlType.Eraser)
                    nativeUiManager.MIRROR_ANNOTATION_ERASER_event()
                }
            }
            OverlayToolButton {
                objectName: "deleteButton"
                icon: "qrc:///icon_annotation_delete.svg"
                onClicked: {
                    smManager.clearRemoteAnnotation()
                    surface.clearAll()
                    nativeUiManager.MIRROR_ANNOTATION_ERASER_event()
                }
            }
            OverlayToolButton {
                objectName: "saveButton"
                icon: "qrc:///icon_annotation_save.svg"
                onClicked: {
                    annotation.save()
                    nativeUiManager.MIRROR_ANNOTATION_SAVE_event()
                }
            }
            OverlayToolButton {
                objectName: "exitButton"
                icon: "qrc:///icon_annotation_exit.svg"
                onClicked: annotation.exitOverlay()
            }
        }
    }

    SaveNotice {
        id: saveNotice
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
    }

    Timer {
        id: noticeTimer
        interval: 3000
        onTriggered: saveNotice.visible = false
    }

    component SaveNotice: Rectangle {
        objectName: "saveNotice"
        // Saving failed: the notice says so and has nothing to open.
        property bool failed: false
        visible: false
        width: 590
        height: 110
        radius: 10
        color: "white"
        border.color: "#dddddd"
        border.width: 1
        Text {
            objectName: "saveNoticeText"
            anchors.left: parent.left
            anchors.leftMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            width: 307
            wrapMode: Text.Wrap
            text: parent.failed ? qsTr("The picture could not be saved.") : qsTr("Already saved at ") + annotation.savedFolder
            textFormat: Text.PlainText
            color: "#666666"
            font.family: robotoRegular.name
            font.pixelSize: 25.6 / annotation.font_ratio
            font.letterSpacing: 0.6
        }
        Rectangle {
            objectName: "openButton"
            visible: !parent.failed
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            width: 128 / annotation.h_ratio
            height: 50 / annotation.v_ratio
            radius: 30
            color: "#415284"
            Text { anchors.centerIn: parent; text: qsTr("Open"); color: "white"; font.family: arialRegular.name; font.pixelSize: 20 / annotation.font_ratio }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    noticeTimer.stop()
                    smManager.openFilePath(annotation.imagePath)
                    annotation.imagePath = ""
                    saveNotice.visible = false
                }
            }
        }
    }
}
