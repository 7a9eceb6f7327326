import QtQuick 2.13
import QtQuick.Window 2.13
import QtTest 1.13

// A user name wider than its field shows from its start: as the settings store gives it back when
// the application starts and as the user saves it, in the settings form of the work page and of the
// sharing page and in the moderator-password panel. The shipped main window with the real state
// machine, on the fake bridge.
TestCase {
    name: "LongUserName"
    when: windowShown

    readonly property string storedName: "Conference room on the third floor, east wing, next to the lifts"
    readonly property string typedName: "Presenter at the back of the hall, by the windows"
    property var window: null

    TextMetrics { id: metrics }

    function initTestCase() {
        // The name read back from the settings store, there before the window is made.
        verify(fakeBridge.setAnswer("getUserName", storedName))
        var component = Qt.createComponent("qrc:/SenderUiMainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        tryCompare(window, "visible", true)
        tryCompare(window, "pagesInScene", window.laterPages, 30000)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    function init() {
        window.pageWork.hideSettings()
        window.pageWaitStartStreaming.hideSettings()
        window.pageWaitStartStreaming.resetModeration()
    }

    // One page shown, as the state machine shows them.
    function showPage(page) {
        var pages = [window.pageWork, window.pageLoginCode, window.pageConnecting, window.pageWaitStartStreaming]
        for (var i = 0; i < pages.length; ++i)
            pages[i].visible = pages[i] === page
    }

    // The field's first character sits at its start edge: the view is not scrolled to the end.
    function verifyInputFromStart(input, name, what) {
        compare(input.text, name, what)
        verify(input.contentWidth > input.width - input.leftPadding - input.rightPadding,
               what + ": the name is wider than the field")
        var first = input.positionToRectangle(0).x
        verify(Math.abs(first - input.leftPadding) < 1,
               what + ": the first character at " + first.toFixed(1) + ", the field's text starts at "
               + input.leftPadding.toFixed(1) + " (cursor at " + input.cursorPosition + " of " + input.length + ")")
    }

    function test_stored_name_from_its_start_data() {
        return [
            { tag: "settings on the work page", page: "pageWork", open: "showSettings", field: "userNameInput" },
            { tag: "settings on the sharing page", page: "pageWaitStartStreaming", open: "showSettings", field: "userNameInput" },
            { tag: "moderator-password panel", page: "pageWaitStartStreaming", open: "showModeration", field: "moderatorUserName" },
        ]
    }
    function test_stored_name_from_its_start(data) {
        var page = window[data.page]
        showPage(page)
        page[data.open]()
        verify(rendering.waitForFrame(window.contentItem), data.tag + " drawn")
        var item = findChild(page, data.field)
        verify(item && item.visible, data.field)
        if (data.field === "userNameInput") {
            verifyInputFromStart(item, storedName, data.tag)
            return
        }
        // The panel's placeholder line: elided, with the name's first characters drawn.
        compare(item.text, storedName)
        verify(item.truncated, "the name is wider than the line")
        metrics.font = item.font
        metrics.text = item.text
        metrics.elide = item.elide
        metrics.elideWidth = item.width
        compare(metrics.elidedText.indexOf(storedName.substring(0, 12)), 0, "drawn: " + metrics.elidedText)
    }

    // Typed, saved, and shown again on the other page: from its start each time it is not being edited.
    function test_typed_name_from_its_start() {
        var work = window.pageWork
        showPage(work)
        work.showSettings()
        var input = findChild(work, "userNameInput")
        var button = findChild(work, "editSaveButton")
        mouseClick(button)
        verify(input.enabled)
        // Typing leaves the cursor at the end, where editing shows it.
        input.text = typedName
        compare(input.cursorPosition, typedName.length)
        mouseClick(button)
        verify(!input.enabled)
        compare(fakeBridge.lastArgs("setUserName"), [typedName])
        verifyInputFromStart(input, typedName, "after saving")
        // Editing again goes on at the name's end.
        mouseClick(button)
        verify(input.enabled)
        compare(input.cursorPosition, typedName.length)
        mouseClick(button)
        work.hideSettings()

        // The store now gives the new name back.
        verify(fakeBridge.setAnswer("getUserName", typedName))
        var sharing = window.pageWaitStartStreaming
        showPage(sharing)
        sharing.showSettings()
        verifyInputFromStart(findChild(sharing, "userNameInput"), typedName, "on the sharing page")
        verify(fakeBridge.setAnswer("getUserName", storedName))
    }
}
