import QtQuick 2.13
import QtTest 1.13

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
