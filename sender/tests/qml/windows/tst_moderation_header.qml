import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// The playing list's header in every catalogue, at every ratio of the size table and at the
// window's smallest and first sizes: the "Playing (n)" title and the "Stop All" button side by side,
// neither over the other, the button whole and the count shown. A shot of the Arabic header goes to
// screenshots/.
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
    // Every Text under item.
    function texts(item, found) {
        found = found || []
        if (item.contentWidth !== undefined && item.effectiveHorizontalAlignment !== undefined)
            found.push(item)
        var kids = item.children || []
        for (var i = 0; i < kids.length; ++i)
            texts(kids[i], found)
        return found
    }

    TestCase {
        name: "ModerationHeader"
        when: windowShown
        property var window: null

        readonly property var catalogues: ["cz", "de", "dk", "en", "es", "fi", "fr", "gr", "hu", "id", "ir", "it",
            "jp", "kr", "nl", "no", "pl", "pt", "ro", "ru", "sa", "se", "th", "tr", "vn", "zh_CN", "zh_TW"]
        readonly property var ratios: [1.0, 1.1, 1.32, 1.6, 1.7, 1.8, 2]
        // The window's smallest and its first size, in design units.
        readonly property var sizes: [[1225, 802], [1920, 1080]]

        function cleanup() {
            if (window)
                window.destroy()
            window = null
            setRatio(1)
            PageTestSupport.useCatalogue("")
        }
        function setRatio(ratio) {
            mainWindow.h_ratio = ratio
            mainWindow.v_ratio = ratio
            mainWindow.font_ratio = ratio
        }
        function item(name) { return child(window.contentItem, name) }
        // An item's rectangle in the window's content.
        function rectOf(item, x, width) {
            var p = item.mapToItem(window.contentItem, x, 0)
            return { left: p.x, right: p.x + width, top: p.y, bottom: p.y + item.height }
        }
        // What a Text really paints: its content, placed in its box by its alignment.
        function paintedRect(text) {
            var free = text.width - text.contentWidth
            var align = text.effectiveHorizontalAlignment
            var offset = align === Text.AlignRight ? free : (align === Text.AlignHCenter ? free / 2 : 0)
            var r = rectOf(text, offset, text.contentWidth)
            r.top += (text.height - text.contentHeight) / 2
            r.bottom = r.top + text.contentHeight
            return r
        }
        function intersect(a, b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom
        }
        function describe(r) { return "[" + r.left.toFixed(1) + ".." + r.right.toFixed(1) + "]" }

        function test_title_beside_stop_all_data() {
            return catalogues.map(function(tag) { return { tag: tag } })
        }
        function test_title_beside_stop_all(data) {
            verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
            var component = Qt.createComponent("qrc:///ModerationWindow.qml")
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            window = component.createObject(null, { title: "Lumenweave", ssid: "Room 1", moderatorID: 7 })
            verify(window, "moderation window")
            window.doUnLock()
            window.cleanPlayingListModel()
            window.updatePlayingListModel(["11", "Alice", "1", "0", "false", "4"])
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the moderation window's first frame")

            var button = item("stopAllButton")
            var title = item("playingTitle")
            verify(button && button.visible, "Stop All shown")
            var buttonText = texts(button)[0]
            var header = title.parent
            var column = item("listColumn")
            for (var r = 0; r < ratios.length; ++r) {
                setRatio(ratios[r])
                for (var s = 0; s < sizes.length; ++s) {
                    var width = Math.round(sizes[s][0] / ratios[r])
                    var height = Math.round(sizes[s][1] / ratios[r])
                    window.width = width
                    window.height = height
                    tryCompare(window.contentItem, "width", width)
                    var at = data.tag + " at " + ratios[r] + ", " + width + "x" + height + ": "
                    var area = rectOf(column, 0, column.width)
                    var b = rectOf(button, 0, button.width)
                    verify(b.left >= area.left && b.right <= area.right,
                           at + "Stop All " + describe(b) + " inside the list " + describe(area))
                    verify(buttonText.contentWidth <= button.width && !buttonText.truncated,
                           at + "Stop All whole: " + buttonText.contentWidth + " in " + button.width)
                    var shown = texts(header).filter(function(t) { return t !== buttonText && t.visible })
                    verify(shown.length > 0, at + "a title")
                    var counted = false
                    for (var i = 0; i < shown.length; ++i) {
                        var t = paintedRect(shown[i])
                        verify(!intersect(t, b), at + "\"" + shown[i].text + "\" " + describe(t)
                               + " over Stop All " + describe(b))
                        verify(t.left >= area.left && t.right <= area.right,
                               at + "\"" + shown[i].text + "\" " + describe(t) + " inside the list " + describe(area))
                        counted = counted || (/\(1\)$/.test(shown[i].text) && !shown[i].truncated)
                    }
                    verify(counted, at + "the count shown whole")
                }
            }

            if (data.tag === "sa") {
                setRatio(1.1)
                window.width = Math.round(1225 / 1.1)
                window.height = Math.round(802 / 1.1)
                tryCompare(window.contentItem, "width", window.width)
                // The grab draws the scene itself (a size the window already had brings no new frame).
                var image = grabImage(window.contentItem)
                image.save(PageTestSupport.screenshotDir() + "/moderation_header_sa.png")
            }
        }
    }
}
