import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// A picture of each window as it looks with typical contents, saved into the working folder (run
// under openbox by with_openbox.py), with a few pixels checked against the palette.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: robotoMedium; property string name: "Roboto" }
    QtObject { id: robotoBold; property string name: "Roboto" }
    QtObject { id: avenirNextBold; property string name: "Avenir Next" }
    QtObject { id: arialRegular; property string name: "Arial" }
    QtObject { id: sfproMedium; property string name: "SF Pro Text" }
    QtObject { id: sfproRegular; property string name: "SF Pro Text" }
    RecordingMachine { id: smManager }
    Component { id: panelComponent; Window { flags: Qt.Window | Qt.FramelessWindowHint; color: "#2c3b48" } }

    TestCase {
        name: "WindowShots"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            smManager.answers = { getDockHOffset: 0, getDockVOffset: 0, getStreamingAudioState: 0,
                                  isStreamingPlaying: true, isStreamingScreenFull: false,
                                  getModerationAudioState: function(k) { return window.getAudioState(k) },
                                  isModerationScreenFull: function(k) { return window.isScreenFull(k) } }
        }
        function cleanup() { if (window) window.destroy(); window = null }

        function show(file, properties) {
            var component = Qt.createComponent("qrc:///" + file)
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, properties || {})
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the window's first frame")
            return window
        }
        // The whole window content, header included.
        function shoot(name) {
            var item = window.contentItem.parent && window.contentItem.parent.parent === null ? window.contentItem.parent : window.contentItem
            wait(100)
            var image = grabImage(item)
            image.save(name + ".png")
            return image
        }
        function colour(image, x, y) { return String(image.pixel(x, y)) }
        // The visible items named `name` below `item`, in the order of the tree.
        function findAll(item, name) {
            var found = item.objectName === name && item.visible ? [item] : []
            var kids = item.children || []
            for (var i = 0; i < kids.length; ++i)
                found = found.concat(findAll(kids[i], name))
            return found
        }

        function test_control_bar() {
            show("ControlBarWindow2.qml", { title: "Meeting Room 3", annotationEnabled: true,
                                            microphonePermitted: true, audioDriverInstalled: true })
            window.setPosition()
            var image = shoot("control_bar")
            compare(colour(image, 200, 20), "#415284")
            compare(colour(image, 82, 90), "#ffffff")
        }

        // A panel window reserving an edge through its strut, as a desktop's dock does: openbox shrinks
        // the work area, the offsets follow it, and the bar keeps clear of the panel.
        function test_control_bar_beside_panel_data() {
            return [{ tag: "right", x: 1920 - 80, y: 0, width: 80, height: 1080, struts: [0, 80, 0, 0] },
                    { tag: "bottom", x: 0, y: 1080 - 70, width: 1920, height: 70, struts: [0, 0, 0, 70] }]
        }
        function test_control_bar_beside_panel(data) {
            var panel = panelComponent.createObject(null, { x: data.x, y: data.y, width: data.width, height: data.height })
            try {
                panel.show()
                verify(rendering.waitForFrame(panel.contentItem), "the panel's first frame")
                var s = data.struts
                verify(PageTestSupport.reserveStrut(panel, s[0], s[1], s[2], s[3]))
                tryVerify(function() { var area = PageTestSupport.availableGeometry()
                                       return area.width === 1920 - s[0] - s[1] && area.height === 1080 - s[2] - s[3] }, 20000, "the work area without the panel's struts")
                // What the platform reads from the same work area (its rules are tested with it).
                smManager.answers.getDockHOffset = function() { var a = PageTestSupport.availableGeometry(); return 1920 - a.x - a.width }
                smManager.answers.getDockVOffset = function() { var a = PageTestSupport.availableGeometry(); return 1080 - a.y - a.height }
                show("ControlBarWindow2.qml", { title: "Meeting Room 3", annotationEnabled: true,
                                                microphonePermitted: true, audioDriverInstalled: true })
                window.setPosition()
                tryVerify(function() { return window.x === 1920 - 43 - window.width - s[1] && window.y === 1080 - 32 - window.height - s[3] },
                          5000, "the bar placed beside the panel")
                verify(window.x + window.width <= panel.x || window.y + window.height <= panel.y,
                       "bar " + window.x + "," + window.y + " overlaps the panel")
                var path = "control_bar_beside_" + data.tag + "_panel.png"
                // The bar is drawn from its second frame on (its first goes out empty).
                tryVerify(function() { return PageTestSupport.grabScreen(path)
                                              && PageTestSupport.screenPixel(window.x + 200, window.y + 20) === "#415284" },
                          5000, "the bar drawn on the screen")
                compare(PageTestSupport.screenPixel(window.x + 200, window.y + 20), "#415284")
                compare(PageTestSupport.screenPixel(panel.x + panel.width / 2, panel.y + panel.height / 2), "#2c3b48")
            } finally {
                panel.destroy()
            }
        }

        function test_standby_reminder() {
            show("StandbyReminder.qml")
            window.setPosition()
            var image = shoot("standby_reminder")
            compare(colour(image, 300, 8), "#ffffff")
        }

        function test_network_note() {
            show("NetworkStatus.qml")
            var image = shoot("network_note")
            compare(colour(image, 300, 80), "#ffffff")
        }

        function test_window_picker() {
            show("WindowProjection.qml", { title: "Lumenweave" })
            window.cleanWindowListModel()
            var titles = ["Slides - Quarterly review", "Terminal", "Notes", "Browser"]
            for (var i = 0; i < titles.length; ++i)
                window.updateWindowListModel(["" + i, "" + (5000 + i), titles[i]])
            var image = shoot("window_picker")
            compare(colour(image, 640, 15), "#415284")
            // The share button left of its text.
            compare(colour(image, 1280 - 39 - 100 + 12, 720 - 91 + 24 + 21), "#415284")
            compare(colour(image, 51 + 363 + 27 + 1, 300), "#dddddd")
            window.domoderationMode()
            image = shoot("window_picker_moderation")
            compare(colour(image, 490, 30 + 290), "#ffffff")
        }

        function test_dialogs_data() {
            return [{ tag: "permission", file: "PermissionDialog.qml", title: "Allow Lumenweave to access your microphone", permission: 1 },
                    { tag: "driver", file: "PermissionDialog2.qml", title: "Install Audio driver to use Conference", permission: 1 }]
        }
        function test_dialogs(data) {
            show(data.file, { title: data.title, permission: data.permission })
            var image = shoot(data.tag + "_dialog")
            compare(colour(image, 30, 30), "#ffffff")
            compare(colour(image, window.width - 3 - 33 - 10, window.height - 3 - 22 - 16), "#415284")
        }

        function test_fail_window() {
            show("FailMessageWindow.qml", { title: "Lumenweave", text: "Maximum connection limit reached",
                                           buttonText: "Back", mainImage: "qrc:///img_login_code_error.svg",
                                           buttonImage: "qrc:///icon_back.svg", clickType: 0 })
            var image = shoot("fail_window")
            compare(colour(image, 420, 15), "#404a5b")
            compare(colour(image, 20, 600), "#2c3b48")
        }

        function test_question_window() {
            show("UserMessageWindow.qml", { title: "Lumenweave", text: "Do you want to switch audio to the other?" })
            var image = shoot("question_window")
            compare(colour(image, 330, 15), "#404a5b")
            compare(colour(image, 10, 170), "#2c3b48")
        }

        function test_moderation_window() {
            show("ModerationWindow.qml", { title: "Lumenweave", ssid: "Meeting Room 3", moderatorID: 7 })
            window.cleanModerationListModel()
            var waiting = [["21", "Dana", "0", "2", "false", "5", "false"], ["7", "Me", "0", "2", "false", "5", "false"],
                           ["22", "Eli", "0", "2", "false", "5", "true"]]
            waiting.forEach(function(w) { window.updateModerationListModel(w) })
            window.cleanPlayingListModel()
            var playing = [["11", "Alice", "1", "0", "false", "4"], ["12", "Bob", "1", "1", "false", "4"],
                           ["13", "Carol", "2", "2", "false", "4"]]
            playing.forEach(function(p) { window.updatePlayingListModel(p) })
            window.updateIconState()
            window.updatePreview()
            var image = shoot("moderation_window")
            // Each place shows its presenter's picture as the receiver sent it: the slot's own hue in
            // the band above its first light bar, black around the 16:9 picture; the third presenter
            // has no sound control and is covered.
            var previews = findAll(window.contentItem, "preview")
            compare(previews.length, 3)
            var cover = findAll(window.contentItem, "standbyCover")
            compare(cover.length, 1)
            var coverCentre = cover[0].mapToItem(null, cover[0].width / 2, 10)
            compare(colour(image, coverCentre.x, coverCentre.y), "#93a9c9")
            for (var k = 0; k < 2; ++k) {
                var preview = previews[k]
                var pictureHeight = preview.width * 9 / 16, top = (preview.height - pictureHeight) / 2
                var band = preview.mapToItem(null, preview.width / 2, top + pictureHeight / (2 * (k + 1) + 1) / 2)
                var above = preview.mapToItem(null, preview.width / 2, top / 2)
                var want = Qt.hsva(((k * 137) % 360) / 360, 200 / 255, 160 / 255, 1)
                var got = image.pixel(band.x, band.y)
                verify(Math.abs(got.r - want.r) < 0.05 && Math.abs(got.g - want.g) < 0.05 && Math.abs(got.b - want.b) < 0.05,
                       "place " + k + ": " + got + " is not " + want)
                compare(colour(image, above.x, above.y), "#000000")
            }
            compare(colour(image, 960, 10), "#415284")
            compare(colour(image, window.width - 10, 600), "#f8f8f8")
            compare(colour(image, 20, 100), "#000000")
            window.doLock()
            image = shoot("moderation_window_locked")
            compare(colour(image, window.width - 10, 600), "#7c7c7c")
        }

        function test_annotation_overlay() {
            show("Annotation.qml", { smartLaserPointerEnabled: true })
            var image = shoot("annotation_overlay")
            // The tool bar's left margin, before the first tool's icon.
            var barWidth = 0.231 * window.width
            compare(colour(image, (window.width - barWidth) / 2 + 0.02 * barWidth, window.height / 2), "#415284")
        }

        function test_remote_view() {
            // Taller than the stream's 16:9, so the picture is letterboxed.
            show("RemoteViewWindow.qml", { smartLaserPointerEnabled: true, width: 1600, height: 1000 })
            window.enableAdvRemoteViewBtn(true)
            window.onRemoteAnnotationEnabled()
            window.onRemoteAnnotationCountEnable()
            window.rtspVideo.open("rtsp://127.0.0.1:8554/screen")
            var image = shoot("remote_view")
            // The save button left of its icon.
            compare(colour(image, 28 + 10, window.contentItem.height - 24 - 42), "#415284")
            compare(colour(image, 800, 5), "#000000")
        }
    }
}
