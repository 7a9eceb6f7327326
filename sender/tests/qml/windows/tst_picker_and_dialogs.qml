import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15

// The window picker and the sharing dialogs against a recording state machine and the fake bridge.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: arialRegular; property string name: "Arial" }
    RecordingMachine { id: smManager }

    function make(file, properties) {
        var component = Qt.createComponent("qrc:///" + file)
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        return component.createObject(null, properties || {})
    }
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
    // A picture on disk, standing in for what the screen provider gives for a second screen.
    Rectangle { id: screenPicture; width: 64; height: 36; color: "#336699" }

    TestCase {
        name: "WindowProjection"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            fakeBridge.reset()
            window = make("WindowProjection.qml", { title: "Lumenweave" })
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the picker's first frame")
            window.requestActivate()
            tryVerify(function() { return window.active }, 3000, "the picker became the active window")
        }
        function cleanup() { if (window) window.destroy(); window = null }
        function fill(count) {
            window.cleanWindowListModel()
            for (var i = 0; i < count; ++i)
                window.updateWindowListModel(["" + i, "" + (4711 + i), "Window " + i])
            wait(0)
        }
        function grid() { return child(window.contentItem, "windowGrid") }
        function cell(i) {
            var g = grid()
            g.positionViewAtIndex(i, 0)
            return g.itemAtIndex(i)
        }

        function test_share_before_any_click_shares_the_first_screen() {
            mouseClick(child(window.contentItem, "shareButton"))
            compare(smManager.names(), ["eventStart", "exitWindowProjection"])
            compare(smManager.callsOf("eventStart")[0], [1, 0])
        }

        function test_keys_move_only_the_highlight() {
            fill(3)
            verify(child(window.contentItem, "separator").visible)
            mouseClick(cell(1))
            compare(window.controlType, 2)
            compare(window.windowID, 4712)
            compare(grid().currentIndex, 1)
            // Back to the first screen tile, then walk the grid with the keys.
            mouseClick(child(window.contentItem, "screenTile1"))
            compare(window.windowID, 0)
            compare(grid().currentIndex, -1)
            keyClick(Qt.Key_Tab)
            compare(grid().currentIndex, 0)
            var steps = [[Qt.Key_Right, 1], [Qt.Key_Down, 2], [Qt.Key_Right, 0], [Qt.Key_Left, 2], [Qt.Key_Up, 1]]
            for (var i = 0; i < steps.length; ++i) {
                keyClick(steps[i][0])
                compare(grid().currentIndex, steps[i][1], "after step " + i)
            }
            keyClick(Qt.Key_Tab)
            compare(grid().currentIndex, -1)
            verify(child(window.contentItem, "shareButton").activeFocus)
            keyClick(Qt.Key_Return)
            compare(smManager.callsOf("eventStart"), [[1, 0]])
            compare(fakeBridge.callCount("isWindow"), 0)
        }

        function test_share_button_keys() {
            fill(2)
            mouseClick(child(window.contentItem, "screenTile1"))
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            var share = child(window.contentItem, "shareButton")
            verify(share.activeFocus)
            keyClick(Qt.Key_Left)
            compare(grid().currentIndex, 0)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Right)
            verify(child(window.contentItem, "screenTile1").activeFocus)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Enter)
            compare(smManager.callsOf("eventStart"), [[1, 0]])
        }

        function test_a_clicked_window_is_checked_before_sharing_data() {
            return [{ tag: "window still there", exists: true, starts: [[2, 4712]] },
                    { tag: "window gone", exists: false, starts: [] }]
        }
        function test_a_clicked_window_is_checked_before_sharing(data) {
            fill(3)
            fakeBridge.setAnswer("isWindow", data.exists)
            mouseClick(cell(1))
            keyClick(Qt.Key_Right)
            mouseClick(child(window.contentItem, "shareButton"))
            compare(fakeBridge.lastArgs("isWindow"), [4712])
            compare(smManager.callsOf("eventStart"), data.starts)
            compare(smManager.count("exitWindowProjection"), 1)
        }

        function test_double_click_on_a_window_shares_it() {
            fill(2)
            fakeBridge.setAnswer("isWindow", true)
            mouseDoubleClickSequence(cell(0))
            compare(smManager.callsOf("eventStart")[0], [2, 4711])
        }

        function test_one_and_two_screens() {
            var tile1 = child(window.contentItem, "screenTile1")
            var tile2 = child(window.contentItem, "screenTile2")
            // Without a picture for the second screen only the first tile shows, at full width.
            tryCompare(tile2, "visible", false)
            compare(tile1.width, 363)
            var done = false
            screenPicture.grabToImage(function(result) { result.saveToFile("second_screen.png"); done = true })
            tryVerify(function() { return done }, 5000, "the second screen's picture saved")
            tile2.source = "file:second_screen.png"
            tryCompare(tile2, "visible", true)
            compare(tile1.width, 353)
            mouseDoubleClickSequence(tile2)
            compare(smManager.callsOf("eventStart")[0], [1, 1])
        }

        // Where the desktop's own dialog picks the screen, a Desktop tile without a picture shows its
        // artwork and what that dialog will ask for; with a picture (an X11 desktop, or an XWayland
        // that has one) it shows the picture alone.
        function test_the_desktop_tile_without_a_picture_data() {
            return [{ tag: "X11 desktop", chosen: false, picture: "", noted: false },
                    { tag: "desktop's dialog, a picture", chosen: true, picture: "", noted: false },
                    { tag: "desktop's dialog, no picture", chosen: true, picture: "file:no_such_picture.png", noted: true },
                    { tag: "X11 desktop, no picture", chosen: false, picture: "file:no_such_picture.png", noted: false }]
        }
        function test_the_desktop_tile_without_a_picture(data) {
            window.destroy()
            fakeBridge.setAnswer("screenChosenOnTheDesktop", data.chosen)
            window = make("WindowProjection.qml", { title: "Lumenweave" })
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the picker's first frame")
            var tile = child(window.contentItem, "screenTile1")
            if (data.picture !== "")
                tile.source = data.picture
            tryVerify(function() { return tile.loaded !== (data.picture !== "") }, 5000,
                      data.picture !== "" ? "the picture refused" : "the picture loaded")
            var note = child(tile, "screenTileNote")
            compare(note.visible, data.noted)
            compare(note.text, data.chosen ? "A screen chosen on the desktop" : "")
            compare(child(tile, "screenTileCaption").text, "Desktop")
        }

        function test_empty_list_shows_no_separator() {
            fill(0)
            verify(!child(window.contentItem, "separator").visible)
            mouseClick(child(window.contentItem, "screenTile1"))
            compare(window.controlType, 1)
        }

        function test_covers_data() {
            return [{ tag: "moderation", lock: false, text: "Moderation mode is enabled, so cannot use now!" },
                    { tag: "locked", lock: true, text: "Display locked" }]
        }
        function test_covers(data) {
            if (data.lock)
                window.doLock()
            else
                window.domoderationMode()
            verify(child(window.contentItem, "bodyCover").visible)
            verify(child(window.contentItem, "bandCover").visible)
            compare(child(window.contentItem, "coverText").text, data.text)
            // The covers swallow clicks on what lies under them.
            mouseClick(child(window.contentItem, "shareButton"))
            mouseClick(child(window.contentItem, "screenTile1"))
            compare(smManager.calls.length, 0)
            mouseClick(child(window.contentItem, "coverOkButton"))
            compare(smManager.names(), ["exitWindowProjection"])
            window.doUnLock()
        }
    }

    TestCase {
        name: "PermissionDialogs"
        when: windowShown
        property var window: null

        function init() { smManager.reset() }
        function cleanup() { if (window) window.destroy(); window = null }
        function open(file, permission) {
            window = make(file, { title: "a title", permission: permission })
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the dialog's first frame")
        }

        function test_main_button_data() {
            return [
                { tag: "screen recording", file: "PermissionDialog.qml", permission: 0,
                  calls: ["askScreenRecordingPermission", "exitPermissionDialog"] },
                { tag: "microphone stops the share first", file: "PermissionDialog.qml", permission: 1,
                  calls: ["closeControlBarWindow", "eventStop", "askMicrophonePermission", "exitPermissionDialog"] },
                { tag: "both drivers", file: "PermissionDialog2.qml", permission: 0,
                  calls: ["exitDriverWindow", "installAllDriver", "updatePermissionAndAudioDriver"] },
                { tag: "audio driver", file: "PermissionDialog2.qml", permission: 1,
                  calls: ["exitDriverWindow", "installAudioDriver", "updatePermissionAndAudioDriver"] },
                { tag: "camera driver", file: "PermissionDialog2.qml", permission: 2,
                  calls: ["exitDriverWindow", "installCameraDriver", "updatePermissionAndAudioDriver"] }]
        }
        function test_main_button(data) {
            open(data.file, data.permission)
            mouseClick(child(window.contentItem, "mainButton"))
            compare(smManager.names(), data.calls)
        }

        function test_cancel_data() {
            return [{ tag: "permission", file: "PermissionDialog.qml", call: "exitPermissionDialog" },
                    { tag: "driver", file: "PermissionDialog2.qml", call: "exitDriverWindow" }]
        }
        function test_cancel(data) {
            open(data.file, 1)
            mouseClick(child(window.contentItem, "cancelButton"))
            compare(smManager.names(), [data.call])
        }

        function test_texts() {
            open("PermissionDialog2.qml", 0)
            compare(child(window.contentItem, "messageText").text, "Install driver")
            compare(child(window.contentItem, "titleText").text, "a title")
            window.destroy()
            open("PermissionDialog.qml", 0)
            compare(child(window.contentItem, "messageText").text, "Open System Preference to grant access. > Click Quit & Reopen.")
        }

        function test_drag_moves_the_dialog() {
            open("PermissionDialog.qml", 0)
            var x0 = window.x, y0 = window.y
            var title = child(window.contentItem, "titleText")
            mouseDrag(title, 5, 5, 40, 25)
            tryVerify(function() { return window.x !== x0 || window.y !== y0 }, 5000, "the dialog moved by the drag")
        }
    }

    TestCase {
        name: "FailMessageWindow"
        when: windowShown
        SignalSpy { id: clickedSpy; signalName: "buttonClicked" }

        function test_button_data() {
            return [{ tag: "back", type: 0, signals: 1, checks: 0 }, { tag: "retry", type: 1, signals: 0, checks: 1 }]
        }
        function test_button(data) {
            smManager.reset()
            var window = make("FailMessageWindow.qml", { title: "Lumenweave", text: "Maximum connection limit reached",
                                                        buttonText: "Back", clickType: data.type })
            clickedSpy.clear()
            clickedSpy.target = window
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the window's first frame")
            mouseClick(child(window.contentItem, "actionButton"))
            compare(clickedSpy.count, data.signals)
            compare(smManager.count("eventCheck"), data.checks)
            verify(!window.visible)
        }
        function test_default_is_retry() {
            var window = make("FailMessageWindow.qml")
            compare(window.clickType, 1)
            window.destroy()
        }
    }

    TestCase {
        name: "UserMessageWindow"
        when: windowShown
        SignalSpy { id: okSpy; signalName: "buttonOKClicked" }
        SignalSpy { id: noSpy; signalName: "buttonCancelClicked" }

        function open(properties) {
            var window = make("UserMessageWindow.qml", properties)
            okSpy.clear(); noSpy.clear()
            okSpy.target = window
            noSpy.target = window
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the dialog's first frame")
            return window
        }

        function timerOf(window) {
            for (var i = 0; i < window.contentData.length; ++i)
                if (window.contentData[i].objectName === "autoCloseTimer")
                    return window.contentData[i]
            return null
        }

        function test_answers_data() {
            return [{ tag: "OK", button: "okButton", ok: 1, no: 0 }, { tag: "NO", button: "noButton", ok: 0, no: 1 }]
        }
        function test_answers(data) {
            // The time-out is long enough that a loaded machine still clicks first (at 300 ms the
            // window was sometimes gone before the click).
            var window = open({ text: "Do you want to switch audio to the other?", timeout_enabled: true, auto_close_timeout: 2000 })
            mouseClick(child(window.contentItem, data.button))
            compare(okSpy.count, data.ok)
            compare(noSpy.count, data.no)
            verify(!window.visible)
            // The time-out adds no second answer.
            wait(2500)
            compare(okSpy.count + noSpy.count, 1)
        }

        function test_no_answer_counts_as_no_once() {
            var window = open({ text: "question", timeout_enabled: true })
            var timer = timerOf(window)
            compare(timer.interval, 10000)
            verify(timer.running)
            timer.interval = 200
            timer.restart()
            tryCompare(noSpy, "count", 1, 2000)
            verify(!window.visible)
            wait(600)
            compare(noSpy.count, 1)
            compare(okSpy.count, 0)
        }

        function test_without_timeout_waits() {
            var window = open({ text: "question" })
            var timer = timerOf(window)
            verify(!timer.running)
            window.no_display = false
            verify(!child(window.contentItem, "noButton").visible)
            window.destroy()
        }
    }
}
