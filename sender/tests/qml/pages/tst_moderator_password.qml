import QtQuick 2.13
import QtTest 1.13
import "qrc:/"

Item {
    width: 480
    height: 780

    ModeratorPasswordPage2 {
        id: panel
        property var started: []
        onButtonStartClicked: started = started.concat([password])
    }

    TestCase {
        name: "ModeratorPasswordPage2"
        when: windowShown

        function init() {
            panel.started = []
            panel.clearAllTextField()
            panel.moderatorPasswordError(true)
            panel.resetTextFieldFocus()
        }
        function field() { return findChild(panel, "passwordField") }
        function startButton() { return findChild(panel, "startButton") }
        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_start_enabled_by_length_data() {
            return [
                { tag: "min 0, empty", min: 0, max: 8, text: "", enabled: true },
                { tag: "min 1, empty", min: 1, max: 8, text: "", enabled: false },
                { tag: "below min", min: 4, max: 8, text: "abc", enabled: false },
                { tag: "at min", min: 4, max: 8, text: "abcd", enabled: true },
                { tag: "at max", min: 4, max: 8, text: "abcdefgh", enabled: true },
            ]
        }
        function test_start_enabled_by_length(data) {
            panel.minPasswordLength = data.min
            panel.maxPasswordLength = data.max
            typeText(data.text)
            compare(field().text, data.text)
            compare(startButton().enabled, data.enabled)
            mouseClick(startButton())
            compare(panel.started, data.enabled ? [data.text] : [])
        }

        // An empty password where the minimum is 0 starts with Return too.
        function test_return_with_empty_password() {
            panel.minPasswordLength = 0
            keyClick(Qt.Key_Return)
            compare(panel.started, [""])
        }

        function test_no_typing_past_the_maximum() {
            panel.minPasswordLength = 0
            panel.maxPasswordLength = 4
            typeText("abcdef")
            compare(field().text, "abcd")
        }

        function test_blanks_are_refused() {
            panel.maxPasswordLength = 8
            typeText("a b")
            compare(field().text, "ab")
        }

        function test_error_cleared_by_typing() {
            panel.moderatorPasswordError(false)
            verify(findChild(panel, "passwordError").visible)
            compare(String(findChild(panel, "passwordLine").color), "#e4002b")
            typeText("x")
            verify(!findChild(panel, "passwordError").visible)
        }

        function test_reveal_while_pressed() {
            typeText("abc")
            var reveal = findChild(panel, "revealButton")
            compare(field().echoMode, TextInput.Password)
            mousePress(reveal)
            compare(field().echoMode, TextInput.Normal)
            mouseRelease(reveal)
            compare(field().echoMode, TextInput.Password)
        }
    }
}
