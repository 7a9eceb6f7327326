import QtQuick 2.13
import QtTest 1.13
import SenderPageTest 1.0
import "outline.js" as Outline

Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

    TestCase {
        name: "LoginCodePage"
        when: windowShown

        readonly property var page: fixture.pageLoginCode
        readonly property var manager: fixture.smManager

        function init() {
            fixture.show(page)
            page.clearAllTextField()
            page.login_code = ""
            page.hideIncorrect()
            page.resetTextFieldFocus()
            manager.clear()
        }

        // The ratios of the size table, and every catalogue: the prompt's height, which places the
        // button and the error line, differs by language.
        readonly property var ratios: [1.0, 1.1, 1.32, 1.6, 1.7, 1.8, 2]
        function catalogueRows() {
            var names = PageTestSupport.catalogueNames()
            compare(names.length, 27, "catalogues in the resources: " + names)
            return names.map(function(name) { return { tag: name } })
        }
        function setRatio(ratio) {
            page.h_ratio = ratio
            page.v_ratio = ratio
            page.font_ratio = ratio
        }

        function cleanup() {
            setRatio(fixture.h_ratio)
            PageTestSupport.useCatalogue("")
        }

        function fieldOf(n) { return findChild(page, "codeField" + n) }
        function join() { return findChild(page, "joinButton") }
        function typeDigits(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_first_field_has_focus() {
            verify(fieldOf(1).activeFocus)
        }

        function test_join_only_at_four_digits() {
            typeDigits("123")
            compare(page.login_code, "123")
            verify(fieldOf(4).activeFocus)
            verify(!join().enabled)
            verify(!fieldOf(1).enabled && !fieldOf(2).enabled && !fieldOf(3).enabled)
            typeDigits("4")
            compare(page.login_code, "1234")
            verify(join().enabled)
            verify(join().activeFocus)
            keyClick(Qt.Key_Return)
            compare(manager.names(), ["setLoginCode"])
            compare(manager.argsOf("setLoginCode"), ["1234"])
            compare(page.login_code, "")
        }

        function test_non_digits_are_refused() {
            typeDigits("a-")
            compare(page.login_code, "")
            compare(fieldOf(1).text, "")
            verify(fieldOf(1).activeFocus)
        }

        // Backspace on Join (after the fourth digit) takes exactly one digit back into field 4.
        function test_backspace_after_fourth_digit() {
            typeDigits("5678")
            verify(join().activeFocus)
            keyClick(Qt.Key_Backspace)
            compare(page.login_code, "567")
            compare(fieldOf(4).text, "")
            verify(fieldOf(4).activeFocus)
            verify(fieldOf(4).enabled)
            verify(!join().enabled)
            compare(fieldOf(3).text, "7")
            typeDigits("9")
            compare(page.login_code, "5679")
            verify(join().enabled)
        }

        function test_erase_keys_in_middle_fields_data() {
            return [
                { tag: "backspace", key: Qt.Key_Backspace },
                { tag: "delete", key: Qt.Key_Delete },
                { tag: "escape", key: Qt.Key_Escape },
            ]
        }
        function test_erase_keys_in_middle_fields(data) {
            typeDigits("12")
            verify(fieldOf(3).activeFocus)
            keyClick(data.key)
            compare(page.login_code, "1")
            compare(fieldOf(2).text, "")
            verify(fieldOf(2).activeFocus && fieldOf(2).enabled)
            keyClick(data.key)
            compare(page.login_code, "")
            verify(fieldOf(1).activeFocus)
            // Field 1 has no erase handling: nothing below an empty code.
            keyClick(data.key)
            compare(page.login_code, "")
        }

        function test_incorrect_clears_and_typing_hides_the_line() {
            var line = findChild(page, "errorLine")
            typeDigits("1111")
            keyClick(Qt.Key_Enter)
            page.showIncorrect()
            verify(line.visible)
            for (var i = 1; i <= 4; ++i) {
                compare(fieldOf(i).text, "")
                verify(fieldOf(i).enabled)
            }
            verify(fieldOf(1).activeFocus)
            typeDigits("2")
            verify(!line.visible)
        }

        function test_exit_disconnects_and_hides_the_line() {
            page.showIncorrect()
            mouseClick(findChild(page, "exitButton"))
            compare(manager.names(), ["eventDisconnect"])
            verify(!findChild(page, "errorLine").visible)
        }

        // The disabled Join button's outline has its top and bottom lines between the rounded ends,
        // wherever a ratio and a catalogue place it.
        function test_join_outline_whole_data() { return catalogueRows() }
        function test_join_outline_whole(data) {
            verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
            var button = join()
            verify(!button.enabled)
            for (var r = 0; r < ratios.length; ++r) {
                setRatio(ratios[r])
                verify(rendering.waitForFrame(fixture), data.tag + ": the page drawn at the ratio " + ratios[r])
                var image = grabImage(fixture)
                var corner = button.mapToItem(fixture, 0, 0)
                var top = corner.y, bottom = corner.y + button.height
                var round = Math.min(button.radius, button.height / 2)
                var colour = [0x41, 0x52, 0x84]
                var missing = []
                for (var x = Math.ceil(corner.x + round) + 2; x < corner.x + button.width - round - 2; x += 3) {
                    var upper = Outline.inColumn(image, x, Math.floor(top) - 1, Math.ceil(top) + 1, colour)
                    var lower = Outline.inColumn(image, x, Math.floor(bottom) - 2, Math.ceil(bottom), colour)
                    if (upper < 0.5 || lower < 0.5)
                        missing.push("x " + x + ": top " + upper.toFixed(2) + ", bottom " + lower.toFixed(2))
                }
                if (missing.length > 0)
                    image.save(PageTestSupport.screenshotDir() + "/join_outline_" + data.tag + "_" + ratios[r] + ".png")
                compare(missing.length, 0, data.tag + " at " + ratios[r] + ", the button from y " + top.toFixed(2)
                        + " to " + bottom.toFixed(2) + ": outline missing at " + missing.slice(0, 3).join("; "))
            }
        }

        // The wrong-code message shows whole in every catalogue at every ratio: inside the page
        // (wrapped where it is wider) and above Join; the page's other texts fit as well.
        function test_error_line_whole_data() { return catalogueRows() }
        function test_error_line_whole(data) {
            verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
            page.showIncorrect()
            var line = findChild(page, "errorLine")
            var notice = findChild(page, "notice")
            var button = join()
            var label = button.children[0]
            for (var r = 0; r < ratios.length; ++r) {
                setRatio(ratios[r])
                var at = data.tag + " at " + ratios[r] + ": "
                verify(line.visible && line.text.length > 0, at + "error line shown")
                verify(!line.truncated, at + "error line truncated")
                var corner = line.mapToItem(page, 0, 0)
                verify(corner.x >= 0 && corner.x + line.contentWidth <= page.width,
                       at + "error line from " + corner.x.toFixed(1) + " to " + (corner.x + line.contentWidth).toFixed(1)
                       + ", the page ends at " + page.width.toFixed(1) + ": " + line.text)
                verify(corner.y + line.contentHeight <= button.y,
                       at + "error line ends at " + (corner.y + line.contentHeight).toFixed(1) + ", Join starts at " + button.y.toFixed(1))
                var prompt = notice.mapToItem(page, 0, 0)
                verify(prompt.x >= 0 && prompt.x + notice.contentWidth <= page.width, at + "prompt past the page: " + notice.text)
                verify(label.contentWidth <= button.width, at + "Join's text past the button: " + label.text)
            }
        }

        function test_overlays_return_to_discovery_data() {
            return [
                { tag: "forbidden", show: "showForbidden", overlay: "forbiddenOverlay" },
                { tag: "unsupported", show: "showUnsupport", overlay: "unsupportedOverlay" },
            ]
        }
        function test_overlays_return_to_discovery(data) {
            page[data.show]()
            var overlay = findChild(page, data.overlay)
            verify(overlay.visible)
            // The cover takes the click meant for the page below.
            mouseClick(page, 40, 40)
            compare(manager.names(), [])
            mouseClick(findChild(page, data.overlay + "Ok"))
            verify(!overlay.visible)
            compare(manager.names(), ["eventCheck"])
        }
    }
}
