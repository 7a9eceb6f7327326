import QtQuick 2.13
import QtTest 1.13
import SenderPageTest 1.0
import "qrc:/"

// The moderator-password panel's error line in every catalogue and at every ratio of the size
// table: whole, inside the panel and above the separator, with the panel still inside the sharing
// page (805 units high). A shot of each language at 1.1 goes to screenshots/.
Item {
    id: top
    width: 480
    height: 780

    ModeratorPasswordPage2 {
        id: panel
        userName: "Conference room on the third floor, east wing, next to the lifts"
    }

    TestCase {
        name: "ModeratorPasswordLayout"
        when: windowShown

        readonly property var catalogues: ["cz", "de", "dk", "en", "es", "fi", "fr", "gr", "hu", "id", "ir", "it",
            "jp", "kr", "nl", "no", "pl", "pt", "ro", "ru", "sa", "se", "th", "tr", "vn", "zh_CN", "zh_TW"]
        readonly property var ratios: [1.0, 1.1, 1.32, 1.6, 1.7, 1.8, 2]

        function cleanup() {
            PageTestSupport.useCatalogue("")
            panel.moderatorPasswordError(true)
        }

        function bottomOf(item) { return item.mapToItem(panel, 0, item.height).y }

        function test_error_line_visible_data() {
            var rows = []
            for (var c = 0; c < catalogues.length; ++c)
                rows.push({ tag: catalogues[c], lang: catalogues[c] })
            return rows
        }
        function test_error_line_visible(data) {
            verify(PageTestSupport.useCatalogue(data.lang), data.lang + ".qm")
            var error = findChild(panel, "passwordError")
            var separator = findChild(panel, "moderatorSeparator")
            var start = findChild(panel, "startButton")
            for (var r = 0; r < ratios.length; ++r) {
                var ratio = ratios[r]
                var at = data.lang + " at " + ratio + ": "
                panel.h_ratio = ratio; panel.v_ratio = ratio; panel.font_ratio = ratio
                // The column places its items when the scene is next polished: now, for the checks.
                findChild(panel, "moderatorContent").forceLayout()
                var startBefore = start.y
                panel.moderatorPasswordError(false)
                verify(error.visible, at + "error line shown")
                verify(error.text.length > 0, at + "error text")
                // Showing the line moves nothing below it.
                compare(start.y, startBefore, at + "start button kept its place")
                var corner = error.mapToItem(panel, 0, 0)
                verify(corner.x >= 0 && corner.x + error.contentWidth <= panel.width,
                       at + "error line inside the panel: " + corner.x + " + " + error.contentWidth + " > " + panel.width)
                verify(bottomOf(error) <= separator.y,
                       at + "error line ends at " + bottomOf(error) + ", the separator starts at " + separator.y)
                verify(panel.y + panel.height <= 805 / ratio,
                       at + "panel bottom " + (panel.y + panel.height) + " past the page")
                if (ratio === 1.1) {
                    verify(rendering.waitForFrame(panel), at + "the panel drawn with the error line")
                    var image = grabImage(top)
                    image.save(PageTestSupport.screenshotDir() + "/moderator_password_error_" + data.lang + ".png")
                }
                panel.moderatorPasswordError(true)
            }
        }
    }
}
