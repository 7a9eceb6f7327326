import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// The moderation, remote-view and annotation windows in English, Arabic and Persian: what starts
// on the left in English starts on the right when mirrored, and a standby row is still dragged
// towards the places. A shot of each goes to screenshots/.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: robotoMedium; property string name: "Roboto" }
    QtObject { id: robotoBold; property string name: "Roboto" }
    QtObject { id: avenirNextBold; property string name: "Avenir Next" }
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

    TestCase {
        name: "MirroredWindows"
        when: windowShown
        property var window: null
        property bool mirrored: false

        function init() {
            smManager.reset()
            fakeBridge.reset()
            smManager.answers = { getPicturesDirectory: "./", getDockVOffset: 0 }
        }
        function cleanup() {
            if (window)
                window.destroy()
            window = null
            PageTestSupport.useCatalogue("")
        }
        function useLanguage(tag) {
            verify(PageTestSupport.useCatalogue(tag), tag + ".qm")
            mirrored = tag === "sa" || tag === "ir"
            tryCompare(Qt.application, "layoutDirection", mirrored ? Qt.RightToLeft : Qt.LeftToRight)
        }
        function open(file, properties) {
            var component = Qt.createComponent("qrc:///" + file)
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            window = component.createObject(null, properties || {})
            verify(window, file)
            return window
        }
        function show(width, height) {
            window.width = width
            window.height = height
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the window's first frame")
        }
        function shoot(name, tag) {
            var image = grabImage(window.contentItem)
            image.save(PageTestSupport.screenshotDir() + "/" + name + "_" + tag + ".png")
        }
        function item(name) { return child(window.contentItem, name) }
        // True when the item's middle lies on the side the layout starts from.
        function onStartSide(item) {
            verify(item, "item")
            var middle = item.mapToItem(window.contentItem, item.width / 2, 0).x
            return mirrored ? middle > window.width / 2 : middle < window.width / 2
        }

        function languages() { return [{ tag: "en" }, { tag: "sa" }, { tag: "ir" }] }

        function test_moderation_data() { return languages() }
        function test_moderation(data) {
            useLanguage(data.tag)
            open("ModerationWindow.qml", { title: "Lumenweave", ssid: "Room 1", moderatorID: 7 })
            window.doUnLock()
            show(1280, 800)
            var alice = ["101", "Alice", "0", "2", "false", "5", "false"]
            smManager.answers.getModerationList = function(i) { return alice }
            smManager.answers.getModerationAudioState = function(k) { return window.getAudioState(k) }
            smManager.answers.isModerationScreenFull = function(k) { return window.isScreenFull(k) }
            window.cleanModerationListModel()
            window.updateModerationListModel(alice)
            window.cleanPlayingListModel()
            window.updatePlayingListModel(["1", "A", "1", "0", "false", "4"])
            window.updateIconState()
            window.updatePlayingListMenu()
            window.updatePreview()
            item("standbyList").forceLayout()
            verify(rendering.waitForFrame(window.contentItem), "the moderation window drawn with its lists")
            shoot("moderation_layout", data.tag)

            verify(onStartSide(child(window.header, "closeButton")), "window buttons")
            verify(onStartSide(child(window.header, "leaveButton")), "leave button")
            verify(onStartSide(item("pictureArea")), "places")
            verify(!onStartSide(item("listColumn")), "the lists on the far side")
            verify(onStartSide(item("playingCollapseButton")) === onStartSide(item("listColumn")), "inside the list")
            var list = item("listColumn").mapToItem(window.contentItem, 0, 0).x
            var collapse = item("playingCollapseButton").mapToItem(window.contentItem, 0, 0).x - list
            verify(mirrored ? collapse > item("listColumn").width / 2 : collapse < item("listColumn").width / 2,
                   "the collapse button at the list's start: " + collapse)
            // The permission menu opens under its button, inside the places' side.
            mouseClick(item("permissionButton"))
            var menu = item("permissionMenu")
            verify(menu && menu.visible, "permission menu")
            var area = item("pictureArea").mapToItem(window.contentItem, 0, 0).x
            var menuX = menu.mapToItem(window.contentItem, 0, 0).x
            verify(menuX >= area && menuX + menu.width <= area + item("pictureArea").width,
                   "the menu inside the places: " + menuX + " in " + area)
            // Its white card lies under its content and over the black place: white all round the
            // content, in the picture on screen.
            verify(rendering.waitForFrame(window.contentItem), "the permission menu drawn")
            shoot("moderation_permission_menu", data.tag)
            var picture = grabImage(window.contentItem)
            var content = item("permissionContent")
            var corner = content.mapToItem(window.contentItem, 0, 0)
            var ring = []
            for (var py = corner.y; py <= corner.y + content.height; py += 20)
                ring.push([corner.x - 10, py], [corner.x + content.width + 10, py])
            for (var px = corner.x; px <= corner.x + content.width; px += 20)
                ring.push([px, corner.y - 10], [px, corner.y + content.height + 10])
            ring.forEach(function(p) {
                var x = Math.round(p[0]), y = Math.round(p[1])
                var rgb = [picture.red(x, y), picture.green(x, y), picture.blue(x, y)]
                verify(rgb[0] > 250 && rgb[1] > 250 && rgb[2] > 250,
                       "white under the permission menu at " + x + "," + y + ": " + rgb)
            })
            mouseClick(item("permissionButton"))

            // The search hint, in whatever font its script falls back to, lies inside the field that
            // clips it.
            var field = item("searchField"), hint = item("searchHint")
            verify(hint.visible, "search hint")
            verify(hint.y >= 0 && hint.y + hint.height <= field.height,
                   "the hint inside its field: " + hint.y + "+" + hint.height + " in " + field.height)

            // A Latin name starts beside its initial.
            var name = child(item("standbyRow1"), "nameText")
            compare(name.effectiveHorizontalAlignment, mirrored ? Text.AlignRight : Text.AlignLeft)

            // Alice, taken by her name at the row's start and dragged out towards the places, starts
            // on the next free one.
            smManager.calls = []
            var r = item("standbyRow1")
            verify(r, "Alice's row")
            var x0 = mirrored ? r.width - 30 : 30
            var dx = mirrored ? 600 : -600
            mousePress(r, x0, 30)
            wait(60)
            for (var i = 1; i <= 6; ++i)
                mouseMove(r, x0 + dx * i / 6, 30, 5)
            mouseRelease(r, x0 + dx, 30)
            compare(smManager.callsOf("moderationStartControl"), [["101", 1]])
        }

        function test_remote_view_data() { return languages() }
        function test_remote_view(data) {
            useLanguage(data.tag)
            open("RemoteViewWindow.qml", { smartLaserPointerEnabled: true })
            window.enableAdvRemoteViewBtn(true)
            window.onRemoteAnnotationCountEnable()
            window.onRemoteAnnotationEnabled()
            window.onLaserPointerEnabled()
            show(1000, 600)
            shoot("remote_view_layout", data.tag)
            verify(onStartSide(item("screenshotButton")), "the tools at the start")
            verify(onStartSide(item("annotationButton")), "annotation button")
            mouseClick(item("annotationButton"))
            verify(item("toolBar").visible, "tool bar")
            verify(rendering.waitForFrame(window.contentItem), "the tool bar drawn")
            verify(onStartSide(item("toolBar")), "tool bar at the start")
            shoot("remote_view_toolbar_layout", data.tag)
        }

        function test_annotation_data() { return languages() }
        function test_annotation(data) {
            useLanguage(data.tag)
            open("Annotation.qml", { smartLaserPointerEnabled: true })
            show(1280, 800)
            var bar = item("toolbar")
            var palette = item("palette")
            palette.visible = true
            verify(rendering.waitForFrame(window.contentItem), "the palette drawn")
            shoot("annotation_layout", data.tag)
            // The colours open above the bar's start.
            var barStart = mirrored ? bar.x + bar.width : bar.x
            var paletteStart = mirrored ? palette.x + palette.width : palette.x
            verify(Math.abs(paletteStart - barStart) < bar.width / 4,
                   "palette starts at " + paletteStart + ", the bar at " + barStart)
            // The bar's tools in reading order: the laser pointer first.
            var laser = item("laserButton").mapToItem(bar, 0, 0).x
            var pen = item("penButton").mapToItem(bar, 0, 0).x
            verify(mirrored ? laser > pen : laser < pen, "laser pointer before the pen: " + laser + ", " + pen)
        }
    }
}
