import QtQuick 2.13
import QtQuick.Window 2.13
import QtTest 1.13
import SenderPageTest 1.0

// The shipped main window with the real state machine on the fake bridge.
TestCase {
    name: "SenderUiMainWindow"
    when: windowShown

    property var window: null

    function initTestCase() {
        var component = Qt.createComponent("qrc:/SenderUiMainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        tryCompare(window, "visible", true)
        waitForRendering(window.contentItem)
    }

    function test_fixed_frameless_size() {
        fuzzyCompare(window.width, 500 / 1.1, 1)
        fuzzyCompare(window.height, 835 / 1.1, 1)
        compare([window.minimumWidth, window.minimumHeight], [window.maximumWidth, window.maximumHeight])
        verify(window.flags & Qt.FramelessWindowHint)
        verify(window.smManager.running)
        compare(window.header.titleBar_height, 30 / 1.1)
    }

    // "Room list" and the spinner at start; with nothing found the empty warning within the
    // machine's 5 s discovery time.
    function test_room_list_then_empty_warning() {
        var form = window.pageWork.formConnection
        verify(window.pageWork.visible)
        verify(findChild(form, "searchSpinner").visible)
        tryVerify(function() { return findChild(form, "emptyWarning").visible }, 8000)
        var image = grabImage(window.contentItem.parent)
        image.save(PageTestSupport.screenshotDir() + "/main_window_empty_en.png")
        compare([image.red(5, 5), image.green(5, 5), image.blue(5, 5)], [0x41, 0x52, 0x84])
        compare([image.red(5, 50), image.green(5, 50), image.blue(5, 50)], [0x41, 0x52, 0x84])
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }
}
