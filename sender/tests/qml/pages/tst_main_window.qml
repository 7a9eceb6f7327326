import QtQuick 2.13
import QtQuick.Window 2.13
import QtTest 1.13
import SenderPageTest 1.0

// The shipped main window with the real state machine on the fake bridge.
TestCase {
    name: "SenderUiMainWindow"
    when: windowShown

    property var window: null
    // What start-up deferred to after the window's first frame, as seen before that frame.
    property int framesAtMachineStart: -1
    property bool runningBeforeFirstFrame: true
    property var parentsBeforeFirstFrame: []
    property var parentShownEarly: null
    property var parentHiddenAgain: undefined

    function initTestCase() {
        var component = Qt.createComponent("qrc:/SenderUiMainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        // No frame can come before this function returns to the event loop.
        runningBeforeFirstFrame = window.smManager.running
        window.smManager.runningChanged.connect(function() {
            if (window.smManager.running && framesAtMachineStart < 0)
                framesAtMachineStart = window.framesShown
        })
        parentsBeforeFirstFrame = [window.pageWork.laterPartsInScene, window.pageLoginCode.parent,
                                   window.pageConnecting.parent, window.pageWaitStartStreaming.parent,
                                   window.openSourceLicensePage.parent]
        // A page the machine shows before its turn joins the scene at once, and leaves it when hidden
        // again before its turn.
        window.pageConnecting.visible = true
        parentShownEarly = window.pageConnecting.parent
        window.pageConnecting.visible = false
        parentHiddenAgain = window.pageConnecting.parent
        tryCompare(window, "visible", true)
        verify(rendering.waitForFrame(window.contentItem), "the main window drawn")
    }

    function test_fixed_frameless_size() {
        fuzzyCompare(window.width, 500 / 1.1, 1)
        fuzzyCompare(window.height, 835 / 1.1, 1)
        compare([window.minimumWidth, window.minimumHeight], [window.maximumWidth, window.maximumHeight])
        verify(window.flags & Qt.FramelessWindowHint)
        tryVerify(function() { return window.smManager.running }, 5000, "the machine running")
        compare(window.header.titleBar_height, 30 / 1.1)
    }

    // The machine starts (opening the bridge) only once the window's first frame is on the screen.
    function test_machine_starts_after_the_first_frame() {
        verify(!runningBeforeFirstFrame, "the machine ran before the window's first frame")
        tryVerify(function() { return window.smManager.running }, 5000, "the machine running")
        verify(framesAtMachineStart >= 1, "frames shown when the machine started: " + framesAtMachineStart)
        verify(window.pageWork.visible)
    }

    // The work page's hidden parts and the pages after it join the scene after the first frame, hidden
    // as before; one shown before its turn joins at once.
    function test_later_pages_join_the_scene_after_the_first_frame() {
        var pages = window.pageWork.parent
        verify(pages)
        compare(parentsBeforeFirstFrame, [false, null, null, null, null])
        compare(parentShownEarly, pages)
        compare(parentHiddenAgain, null)
        tryCompare(window, "pagesInScene", window.laterPages, 5000)
        var later = [window.pageLoginCode, window.pageConnecting, window.pageWaitStartStreaming,
                     window.openSourceLicensePage]
        for (var i = 0; i < later.length; ++i) {
            compare(later[i].parent, pages, "page " + i)
            verify(!later[i].visible, "page " + i + " stays hidden")
        }
        verify(window.pageWork.laterPartsInScene)
        var parts = ["settingsForm", "connectingOverlay", "connectionErrorOverlay", "softwareUpdateOverlay",
                     "installedOverlay", "progressOverlay", "forbiddenOverlay", "unsupportedOverlay",
                     "updateFailedOverlay"]
        for (var j = 0; j < parts.length; ++j) {
            var part = findChild(window.pageWork, parts[j])
            verify(part, parts[j])
            compare(part.parent, window.pageWork, parts[j])
            verify(!part.visible, parts[j] + " stays hidden")
        }
        var form = window.pageWork.formConnection
        verify(form.laterPartsInScene)
        compare(findChild(form, "joinHint").parent, form)
        verify(!findChild(form, "joinHint").visible)
    }

    // "Room list" and the spinner at start; with nothing found the empty warning within the
    // machine's 5 s discovery time. (A busy machine may take those 5 s to show the window: the
    // spinner is asked for while the search time runs.)
    function test_room_list_then_empty_warning() {
        var form = window.pageWork.formConnection
        verify(window.pageWork.visible)
        var spinner = findChild(form, "searchSpinner")
        if (findChild(form, "searchTimer").running)
            verify(spinner.visible, "the spinner while searching")
        tryVerify(function() { return findChild(form, "emptyWarning").visible }, 8000, "the empty-list warning shown")
        // Below the address entry, where it was laid out while out of the scene.
        var warning = findChild(form, "emptyWarning")
        var entry = findChild(form, "ipInput").parent
        compare(warning.parent, form)
        compare(warning.y, entry.y + entry.height)
        var image = grabImage(window.contentItem.parent)
        image.save(PageTestSupport.screenshotDir() + "/main_window_empty_en.png")
        compare([image.red(5, 5), image.green(5, 5), image.blue(5, 5)], [0x41, 0x52, 0x84])
        compare([image.red(5, 50), image.green(5, 50), image.blue(5, 50)], [0x41, 0x52, 0x84])
    }

    // Arabic and Persian mirror the window (title bar buttons, the settings button, the spinner go to
    // the other side); a left-to-right catalogue and none leave it as it is.
    function test_layout_direction_data() {
        return [{ tag: "sa", mirrored: true }, { tag: "ir", mirrored: true }, { tag: "de", mirrored: false },
                { tag: "en", mirrored: false }]
    }
    function test_layout_direction(data) {
        var root = window.contentItem.parent
        var items = [findChild(window.pageWork, "settingsButton"), findChild(window.pageWork, "searchSpinner"),
                     findChild(window.header, "titleButton_close")]
        var before = []
        for (var i = 0; i < items.length; ++i) {
            verify(items[i], "item " + i)
            before.push(items[i].mapToItem(root, 0, 0).x)
        }
        verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
        tryCompare(Qt.application, "layoutDirection", data.mirrored ? Qt.RightToLeft : Qt.LeftToRight)
        verify(rendering.waitForFrame(window.contentItem), data.tag + ": the window drawn in its direction")
        for (var j = 0; j < items.length; ++j) {
            var x = items[j].mapToItem(root, 0, 0).x
            var expected = data.mirrored ? root.width - before[j] - items[j].width : before[j]
            fuzzyCompare(x, expected, 1, items[j].objectName)
        }
        var image = grabImage(root)
        image.save(PageTestSupport.screenshotDir() + "/main_window_direction_" + data.tag + ".png")
        // The top bar keeps its colour on both sides of the centre.
        var barY = window.header.height + 5
        var sides = [8, root.width - 8]
        for (var k = 0; k < sides.length; ++k)
            compare([image.red(sides[k], barY), image.green(sides[k], barY), image.blue(sides[k], barY)],
                    [0x41, 0x52, 0x84])
        PageTestSupport.useCatalogue("")
        tryCompare(Qt.application, "layoutDirection", Qt.LeftToRight)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }
}
