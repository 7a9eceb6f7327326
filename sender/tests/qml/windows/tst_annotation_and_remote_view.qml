import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// The annotation overlay and the remote-view window: strokes, tools, laser pointer, saving, closing.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: arialRegular; property string name: "Arial" }
    RecordingMachine { id: smManager }

    function child(item, name) {
        if (item.objectName === name)
            return item
        var kids = item.children || []
        for (var i = 0; i < kids.length; ++i) {
            var found = child(kids[i], name)
            if (found)
                return found
        }
        return null
    }
    function make(file, properties) {
        var component = Qt.createComponent("qrc:///" + file)
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        return component.createObject(null, properties || {})
    }
    // The recorded calls of `name` with only the action numbers kept.
    function actions(name) { return smManager.callsOf(name).map(function(a) { return a[2] }) }

    Image { id: probe; cache: false }
    // What is shared under the overlay: a window of one colour (the shared window, or a window on the
    // shared screen).
    Window {
        id: sharedWindow
        x: 200; y: 150; width: 600; height: 400
        flags: Qt.Window | Qt.FramelessWindowHint
        color: "#2080c0"
    }

    TestCase {
        name: "Annotation"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            fakeBridge.reset()
            smManager.answers = { getDockVOffset: 0, getPicturesDirectory: "./" }
        }
        function cleanup() {
            if (window) window.destroy()
            window = null
            sharedWindow.color = "#2080c0"
            sharedWindow.hide()
        }
        function open(properties) {
            window = make("Annotation.qml", properties)
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the overlay's first frame")
            smManager.calls = []
            return window
        }
        function item(name) { return child(window.contentItem, name) }

        function test_undeclared_properties_are_declared() {
            // What the state machine sets on the overlay when it makes it.
            open({ smartLaserPointerEnabled: true, microphonePermitted: true, audioDriverInstalled: true,
                   moderationMode: true, moderationProjection: false, moderationAudio: false,
                   title: "Room", titleBarHeight: 64, splitscreen: true,
                   canvas_x: 10, canvas_y: 20, canvas_width: 300, canvas_height: 200 })
            compare(window.titleBarHeight, 64)
            verify(window.splitscreen)
            compare(item("surface").width, 300)
        }

        function test_pen_stroke_data() {
            return [{ tag: "whole screen", x: 0, y: 0, w: 0, h: 0 },
                    { tag: "shared window", x: 100, y: 50, w: 400, h: 300 }]
        }
        function test_pen_stroke(data) {
            var p = { smartLaserPointerEnabled: false }
            if (data.w > 0) {
                p.canvas_x = data.x; p.canvas_y = data.y; p.canvas_width = data.w; p.canvas_height = data.h
                p.splitscreen = true
            }
            open(p)
            var surface = item("surface")
            mousePress(surface, 0, 0)
            mouseMove(surface, surface.width / 2, surface.height / 4)
            mouseMove(surface, surface.width + 40, surface.height / 2)
            mouseMove(surface, surface.width + 80, surface.height / 2)
            mouseRelease(surface, surface.width + 80, surface.height / 2)
            var strokes = smManager.callsOf("drawRemoteAnnotation")
            compare(strokes[0], [0, 0, 1])
            compare(strokes.slice(1).map(function(s) { return s[2] }), [2, 2, 2])
            compare(strokes[1][0], 0.5)
            compare(strokes[1][1], 0.25)
            // Beyond the right edge the stroke sticks to it; the overlay sends no release.
            compare(strokes[2][0], 1)
            compare(strokes[3][0], 1)
            compare(strokes.length, 4)
            compare(smManager.count("unhideCursor"), 1)
            verify(item("toolbar").visible)
        }

        function test_only_the_left_button_draws() {
            open({})
            mouseClick(item("surface"), 20, 20, Qt.RightButton)
            compare(smManager.count("drawRemoteAnnotation"), 0)
        }

        function test_eraser_and_colours() {
            open({})
            mouseClick(item("eraserButton"))
            compare(smManager.callsOf("setupRemoteAnnotation"), [[40, 0]])
            compare(fakeBridge.callNames(), ["MIRROR_ANNOTATION_ERASER_event"])
            var surface = item("surface")
            mousePress(surface, 10, 10)
            mouseMove(surface, 30, 30)
            verify(item("eraserSquare").visible)
            compare(item("eraserSquare").width, 40)
            mouseRelease(surface, 30, 30)
            verify(!item("eraserSquare").visible)
            compare(actions("eraseRemoteAnnotation"), [1, 2])
            compare(smManager.count("hideCursor"), 1)
            compare(smManager.count("unhideCursor"), 1)
            // The pen opens the palette; a swatch sets the colour code with the pen size.
            mouseClick(item("penButton"))
            verify(item("palette").visible)
            mouseClick(item("swatch2"))
            verify(!item("palette").visible)
            var setups = smManager.callsOf("setupRemoteAnnotation")
            compare(setups.slice(1), [[3, 0], [3, 2]])
            compare(String(window.pen_color), "#0000ff")
        }

        function test_laser_pointer() {
            open({ smartLaserPointerEnabled: true })
            compare(item("toolbar").width, Math.round(0.231 * window.width * 1000) / 1000 === 0 ? 0 : item("toolbar").width)
            mouseClick(item("laserButton"))
            compare(fakeBridge.callNames(), ["MIRROR_LASER_POINTER_event"])
            var surface = item("surface")
            mousePress(surface, 200, 200)
            compare(smManager.names(), ["triggerLaserPointer"])
            mouseMove(surface, 260, 230)
            var cursor = item("laserCursor")
            verify(cursor.visible)
            compare(cursor.x + cursor.width / 2, 260)
            compare(smManager.count("hideCursor"), 1)
            verify(!item("toolbar").visible)
            mouseRelease(surface, 260, 230)
            verify(!cursor.visible)
            verify(item("toolbar").visible)
            compare(smManager.count("exitLaserPointer"), 1)
            compare(smManager.count("drawRemoteAnnotation"), 0)
            // Leaving the laser for another tool stops it once more, and only once.
            mouseClick(item("penButton"))
            compare(smManager.count("exitLaserPointer"), 2)
            mouseClick(item("eraserButton"))
            compare(smManager.count("exitLaserPointer"), 2)
        }

        function test_toolbar_width_data() {
            return [{ tag: "with laser", laser: true, factor: 0.231 }, { tag: "without", laser: false, factor: 0.195 }]
        }
        function test_toolbar_width(data) {
            open({ smartLaserPointerEnabled: data.laser })
            fuzzyCompare(item("toolbar").width, data.factor * window.width, 0.01)
            compare(item("laserButton").visible, data.laser)
        }

        function test_delete_and_exit() {
            open({ smartLaserPointerEnabled: true })
            mouseClick(item("deleteButton"))
            compare(smManager.names(), ["clearRemoteAnnotation"])
            mouseClick(item("laserButton"))
            smManager.calls = []
            fakeBridge.clearCalls()
            mouseClick(item("exitButton"))
            compare(smManager.names(), ["exitRemoteAnnotation", "closeAnnotationWindow", "exitLaserPointer"])
            compare(fakeBridge.callNames(), ["exitAnnotation"])
            verify(!window.visible)
            window = null
        }

        function test_saved_file_name_and_notice() {
            open({})
            var before = new Date()
            mouseClick(item("saveButton"))
            tryVerify(function() { return window.imagePath !== "" }, 5000, "the picture saved")
            var name = window.imagePath.substring(2)
            verify(/^\d{8}_\d{4}_\d{2}\.png$/.test(name), name)
            compare(name.substring(0, 8), Qt.formatDate(before, "yyyyMMdd"))
            // The overlay takes the picture itself: the bridge's capture would take the overlay with it.
            compare(smManager.count("captureAndSave"), 0)
            compare(fakeBridge.callNames(), ["MIRROR_ANNOTATION_SAVE_event"])
            probe.source = "file:" + window.imagePath
            tryCompare(probe, "status", Image.Ready)
            verify(item("saveNotice").visible)
            verify(item("toolbar").visible)
            compare(item("saveNoticeText").text, "Already saved at ./")
            var path = window.imagePath
            mouseClick(item("openButton"))
            compare(smManager.callsOf("openFilePath"), [[path]])
            compare(window.imagePath, "")
            verify(!item("saveNotice").visible)
        }

        function test_save_while_a_window_is_shared_leaves_the_primary_screen_alone() {
            open({ splitscreen: true, canvas_x: 100, canvas_y: 50, canvas_width: 320, canvas_height: 240 })
            mouseClick(item("saveButton"))
            tryVerify(function() { return window.imagePath !== "" }, 5000, "the picture saved")
            tryVerify(function() { return item("saveNotice").visible }, 3000, "the save notice shown")
            compare(smManager.count("captureAndSave"), 0)
            probe.source = "file:" + window.imagePath
            tryCompare(probe, "status", Image.Ready)
            compare(probe.implicitWidth, 320)
            compare(probe.implicitHeight, 240)
        }

        // The file holds what is shared with the strokes over it, whether a screen or a window is shared:
        // the shared window's colour beside the stroke, the pen's red on it, no toolbar or notice.
        function test_saved_picture_holds_the_shared_pixels_under_the_strokes_data() {
            return [{ tag: "screen shared", canvas: null, left: 200, top: 150 },
                    { tag: "window shared", canvas: { x: 200, y: 150, w: 600, h: 400 }, left: 0, top: 0 }]
        }
        function test_saved_picture_holds_the_shared_pixels_under_the_strokes(data) {
            sharedWindow.show()
            verify(rendering.waitForFrame(sharedWindow.contentItem), "the shared window's first frame")
            var p = { x: 0, y: 0 }
            if (data.canvas) {
                p.splitscreen = true
                p.canvas_x = data.canvas.x; p.canvas_y = data.canvas.y
                p.canvas_width = data.canvas.w; p.canvas_height = data.canvas.h
            }
            open(p)
            // A stroke across the shared window, 50 below its top edge.
            var surface = item("surface")
            mousePress(surface, data.left + 50, data.top + 50)
            for (var x = 60; x <= 150; x += 10)
                mouseMove(surface, data.left + x, data.top + 50)
            mouseRelease(surface, data.left + 150, data.top + 50)
            verify(rendering.waitForFrame(window.contentItem), "the overlay drawn with the stroke")
            mouseClick(item("saveButton"))
            tryVerify(function() { return item("saveNotice").visible }, 10000, "the save notice shown")
            verify(!item("saveNotice").failed)
            verify(window.visible)
            compare(smManager.count("raiseControlBar"), 1)
            var path = window.imagePath
            compare(PageTestSupport.imageSize(path), Qt.size(surface.width, surface.height))
            compare(PageTestSupport.imagePixel(path, data.left + 100, data.top + 50), "#ffff0000")
            compare(PageTestSupport.imagePixel(path, data.left + 100, data.top + 200), "#ff2080c0")
            compare(PageTestSupport.imagePixel(path, data.left + 500, data.top + 350), "#ff2080c0")
            if (!data.canvas) {
                // Where the toolbar sat on the screen, the picture shows what was under it.
                var bar = item("toolbar")
                verify(PageTestSupport.imagePixel(path, bar.x + bar.width / 2, bar.y + 2) !== "#ff415284")
            }
            sharedWindow.hide()
        }

        // Where the desktop draws a transparent window's clear pixels black (X11 without a compositing
        // manager, as this desk is), the overlay lays the screen as it was when it opened under the
        // strokes, whether a screen or a window is shared: the shared window's colour then, not the one
        // it has since. Elsewhere it holds no picture and stays clear (black on this desk).
        function test_picture_under_the_overlay_data() {
            return [{ tag: "screen shared", black: true, canvas: null, under: "#2080c0" },
                    { tag: "window shared", black: true, canvas: { x: 200, y: 150, w: 600, h: 400 }, under: "#2080c0" },
                    { tag: "clear pixels shown through", black: false, canvas: null, under: "#000000" }]
        }
        function test_picture_under_the_overlay(data) {
            sharedWindow.show()
            verify(rendering.waitForFrame(sharedWindow.contentItem), "the shared window's first frame")
            fakeBridge.setAnswer("transparentWindowsShowBlack", data.black)
            var p = { x: 0, y: 0 }
            if (data.canvas) {
                p.splitscreen = true
                p.canvas_x = data.canvas.x; p.canvas_y = data.canvas.y
                p.canvas_width = data.canvas.w; p.canvas_height = data.canvas.h
            }
            window = make("Annotation.qml", p)
            window.holdScreenPicture()
            compare(fakeBridge.callNames(), ["transparentWindowsShowBlack"])
            sharedWindow.color = "#c08020"
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the overlay's first frame")
            // A stroke across the shared window, 50 below its top edge (surface coordinates).
            var surface = item("surface")
            var left = 200 - surface.x, top = 150 - surface.y
            mousePress(surface, left + 50, top + 50)
            for (var x = 60; x <= 150; x += 10)
                mouseMove(surface, left + x, top + 50)
            mouseRelease(surface, left + 150, top + 50)
            tryVerify(function() { return PageTestSupport.grabScreen("annotation-picture.png")
                                          && PageTestSupport.screenPixel(300, 200) === "#ff0000" },
                      5000, "the stroke drawn on the screen")
            compare(PageTestSupport.screenPixel(400, 350), data.under)
            compare(PageTestSupport.screenPixel(700, 250), data.under)
        }

        // A picture that cannot be made or written is reported as such: no path, nothing to open.
        function test_failed_save_is_shown_as_an_error_data() {
            return [{ tag: "unwritable folder", folder: "/nonexistent-folder/", canvas_x: 100 },
                    { tag: "shared area on no screen", folder: "./", canvas_x: 5000 }]
        }
        function test_failed_save_is_shown_as_an_error(data) {
            smManager.answers.getPicturesDirectory = data.folder
            open({ x: 0, y: 0, splitscreen: true, canvas_x: data.canvas_x, canvas_y: 50, canvas_width: 320,
                   canvas_height: 240 })
            mouseClick(item("saveButton"))
            tryVerify(function() { return item("saveNotice").visible }, 10000, "the save notice shown")
            verify(item("saveNotice").failed)
            compare(item("saveNoticeText").text, "The picture could not be saved.")
            verify(!item("openButton").visible)
            compare(window.imagePath, "")
            verify(item("toolbar").visible)
            verify(window.visible)
            compare(smManager.count("captureAndSave"), 0)
        }

        function test_remote_annotation_started_sends_the_pen() {
            open({})
            window.pen_colorCode = 3
            window.onRemoteAnnotationStarted()
            compare(smManager.callsOf("setupRemoteAnnotation"), [[3, 3]])
        }
    }

    TestCase {
        name: "RemoteViewWindow"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            fakeBridge.reset()
            smManager.answers = { getPicturesDirectory: "./" }
            window = make("RemoteViewWindow.qml", { smartLaserPointerEnabled: true })
            window.enableAdvRemoteViewBtn(true)
            window.onRemoteAnnotationCountEnable()
            window.onRemoteAnnotationEnabled()
            window.onLaserPointerEnabled()
            window.width = 1000
            window.height = 600
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the remote view's first frame")
            smManager.calls = []
        }
        function cleanup() { if (window) window.destroy(); window = null }
        function item(name) { return child(window.contentItem, name) }

        function test_pen_stroke_relative_to_the_window() {
            mouseClick(item("annotationButton"))
            verify(rendering.waitForFrame(window.contentItem), "the remote view drawn with its tool bar")
            compare(smManager.names(), ["triggerRemoteAnnotation", "setupRemoteAnnotation"])
            compare(smManager.callsOf("setupRemoteAnnotation")[0], [3, 0])
            verify(item("toolBar").visible)
            var surface = item("rtspCanvas")
            mousePress(surface, 0, 0)
            mouseMove(surface, 250, 150)
            verify(!item("toolBar").visible)
            mouseMove(surface, 1200, 300)
            mouseRelease(surface, 1200, 300)
            var strokes = smManager.callsOf("drawRemoteAnnotation")
            compare(strokes, [[0, 0, 1], [0.25, 0.25, 2], [1, 0.5, 2], [1, 0.5, 0]])
            verify(item("toolBar").visible)
            verify(!item("palette").visible)
        }

        function test_eraser_setup_and_stroke() {
            mouseClick(item("annotationButton"))
            verify(rendering.waitForFrame(window.contentItem), "the remote view drawn with its tool bar")
            mouseClick(item("eraserButton"))
            compare(smManager.callsOf("setupRemoteAnnotation")[1], [80, 0])
            var surface = item("rtspCanvas")
            mousePress(surface, 100, 100)
            mouseMove(surface, 120, 100)
            verify(item("eraserSquare").visible)
            mouseRelease(surface, 120, 100)
            compare(actions("eraseRemoteAnnotation"), [1, 2, 0])
            verify(!item("eraserSquare").visible)
        }

        function test_receiver_colour() {
            window.onRemoteAnnotationStarted(2)
            compare(smManager.callsOf("setupRemoteAnnotation"), [[3, 2]])
            compare(window.pen_colorCode, 2)
        }

        function test_laser_deltas_add_up() {
            mouseClick(item("annotationButton"))
            verify(rendering.waitForFrame(window.contentItem), "the remote view drawn with its tool bar")
            mouseClick(item("laserButton"))
            window.enableLaserPointer(0)
            verify(window.laserPointerOn)
            smManager.calls = []
            var surface = item("rtspCanvas")
            compare(surface.width, 1000)
            var cx = surface.width / 2, cy = surface.height / 2
            mousePress(surface, cx, cy)
            compare(smManager.names(), ["resumeLaserPointer", "showLaserPointer"])
            for (var i = 1; i <= 4; ++i)
                mouseMove(surface, cx + 25 * i, cy)
            mouseRelease(surface, cx + 100, cy)
            var moves = smManager.callsOf("controlLaserPointer")
            var dx = 0, dy = 0
            moves.forEach(function(m) { dx += m[0]; dy += m[1] })
            fuzzyCompare(dx, 0.1, 1e-9)
            fuzzyCompare(dy, 0, 1e-9)
            compare(smManager.names().slice(-2), ["pauseLaserPointer", "hideLaserPointer"])
            // The origin carries over to the next drag.
            smManager.calls = []
            mousePress(surface, cx + 100, cy)
            mouseMove(surface, cx, cy)
            mouseRelease(surface, cx, cy)
            compare(smManager.callsOf("controlLaserPointer"), [[-0.1, 0]])
        }

        function test_resizing_stops_the_laser() {
            window.enableLaserPointer(0)
            verify(window.laserPointerOn)
            window.width = 1100
            // The new size arrives from the X server.
            tryVerify(function() { return smManager.count("exitLaserPointer") === 1 }, 5000, "the laser pointer ended by the new size")
            compare(smManager.names(), ["exitLaserPointer"])
            verify(!window.laserPointerOn)
            window.height = 700
            tryCompare(window.contentItem, "height", 700)
            wait(50)
            compare(smManager.count("exitLaserPointer"), 1)
        }

        function test_tool_bar_widths_data() {
            return [{ tag: "annotation and laser", annotation: true, laser: true, width: 448 },
                    { tag: "annotation only", annotation: true, laser: false, width: 365 },
                    { tag: "laser only", annotation: false, laser: true, width: 199 }]
        }
        function test_tool_bar_widths(data) {
            window.smartLaserPointerEnabled = data.laser
            if (!data.annotation)
                window.remoteAnnotationState = false
            compare(item("toolBar").width, data.width)
        }

        function test_close_request_stops_the_remote_view() {
            mouseClick(item("annotationButton"))
            verify(rendering.waitForFrame(window.contentItem), "the remote view drawn with its tool bar")
            smManager.calls = []
            window.close()
            verify(window.visible)
            compare(smManager.names(), ["exitRemoteAnnotation", "stopRemoteView"])
            verify(!item("toolBar").visible)
            compare(window.lastControlType, 12)
            // After the exit the surface ignores presses.
            mousePress(item("rtspCanvas"), 10, 10)
            mouseRelease(item("rtspCanvas"), 10, 10)
            compare(smManager.count("drawRemoteAnnotation"), 0)
        }

        function test_screenshot_button() {
            mouseClick(item("screenshotButton"))
            tryVerify(function() { return window.imagePath !== "" }, 5000, "the screenshot saved")
            compare(smManager.callsOf("controlRender"), [[false], [true]])
            compare(fakeBridge.callNames(), ["REMOTE_VIEW_SCREENSHOT_event"])
            verify(/^\.\/\d{8}_\d{4}_\d{2}\.png$/.test(window.imagePath))
            verify(item("saveNotice").visible)
        }

        function test_a_player_that_cannot_open_leaves_the_window_black() {
            var video = window.rtspVideo
            video.openResult = false
            verify(!video.open("rtsp://127.0.0.1:1/none"))
            verify(window.visible)
            var grabbed = grabImage(window.contentItem)
            compare(String(grabbed.pixel(500, 200)), "#000000")
            compare(String(grabbed.pixel(900, 100)), "#000000")
            video.close()
        }
    }
}
