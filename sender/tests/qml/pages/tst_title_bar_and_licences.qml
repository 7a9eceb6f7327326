import QtQuick 2.13
import QtQuick.Window 2.13
import QtTest 1.13
import "qrc:/"

Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

    Window {
        id: framed
        width: 300
        height: 200
        x: 100
        y: 100
        flags: Qt.Window | Qt.FramelessWindowHint
        TitleBarItem {
            id: bar
            window_id: framed
            property int closes: 0
            onButtonCloseClicked: closes += 1
        }
    }

    TestCase {
        name: "TitleBarAndLicences"
        when: windowShown

        function init() {
            // A window already on the screen draws no new frame for being shown again.
            if (!framed.visible) {
                framed.show()
                verify(rendering.waitForFrame(bar), "the framed window's first frame")
            }
            bar.closes = 0
            bar.quitButton_lock_enabled = false
        }

        function test_close_unless_locked_data() {
            return [{ tag: "unlocked", locked: false, closes: 1 }, { tag: "locked", locked: true, closes: 0 }]
        }
        function test_close_unless_locked(data) {
            bar.quitButton_lock_enabled = data.locked
            mouseClick(findChild(bar, "titleButton_close"))
            compare(bar.closes, data.closes)
        }

        function test_drag_moves_the_window() {
            var start = Qt.point(framed.x, framed.y)
            // One move: a synthetic pointer does not follow the window as a real one does.
            mousePress(bar, 150, 10)
            mouseMove(bar, 190, 35)
            mouseRelease(bar, 190, 35)
            tryVerify(function() { return framed.x !== start.x && framed.y !== start.y }, 5000, "the window moved by the drag")
            fuzzyCompare(framed.x - start.x, 40, 2)
            fuzzyCompare(framed.y - start.y, 25, 2)
        }

        // Back from anything but minimised, the bar puts the frameless flags back.
        function test_flags_come_back_after_a_restore() {
            framed.flags = Qt.Window
            framed.showNormal()
            framed.visibility = Window.Windowed
            framed.hide()
            framed.show()
            verify(framed.flags & Qt.FramelessWindowHint)
            verify(framed.flags & Qt.WindowMinimizeButtonHint)
        }

        function test_licence_entries() {
            var page = fixture.openSourceLicensePage
            var names = []
            for (var i = 0; i < page.entries.count; ++i) {
                names.push(page.entries.get(i).name)
                verify(page.entries.get(i).detail.length > 500, page.entries.get(i).name + " has its licence text")
            }
            compare(names, ["json for modern c++", "Libx264+", "libyuv", "openSSL", "WebRTC", "Qt", "FFmpeg",
                            "Inter", "Liberation Fonts", "Roboto"])
            verify(page.entries.get(1).detail.indexOf("GNU GENERAL PUBLIC LICENSE") >= 0)
            verify(page.entries.get(3).detail.indexOf("OpenSSL 3.0 and later") === 0)
            verify(page.entries.get(3).detail.indexOf("Apache License") >= 0)
            // The fonts the pages' resources carry, each with its licence.
            for (var f = 7; f <= 8; ++f) {
                compare(page.entries.get(f).license, "SIL Open Font License, Version 1.1")
                verify(page.entries.get(f).detail.indexOf("SIL OPEN FONT LICENSE Version 1.1") === 0)
            }
            compare(page.entries.get(9).license, "Apache License, Version 2.0")
            verify(page.entries.get(9).detail.indexOf("Apache License") >= 0)
            verify(page.entries.get(9).detail.indexOf("OpenSSL") < 0)
        }

        function test_fold_and_back() {
            var page = fixture.openSourceLicensePage
            fixture.show(fixture.pageWork)
            page.visible = true
            verify(rendering.waitForFrame(page), "the licence page drawn")
            var list = findChild(page, "licenceList")
            list.forceLayout()
            var entry = list.itemAtIndex(0)
            var folded = entry.height
            mouseClick(findChild(entry, "foldButton_0"))
            verify(!page.entries.get(0).fold)
            tryVerify(function() { return entry.height > folded + 100 }, 5000, "the first entry unfolded")
            mouseClick(findChild(entry, "foldButton_0"))
            tryCompare(entry, "height", folded)
            fixture.smManager.clear()
            mouseClick(findChild(page, "ossBack"))
            compare(fixture.smManager.names(), ["hideOSS"])
        }
    }
}
