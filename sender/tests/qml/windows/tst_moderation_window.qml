import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// The moderation window filled as the state machine fills it, driven by mouse and keys.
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

    TestCase {
        name: "ModerationWindow"
        when: windowShown
        property var window: null
        property var standby: []

        // Entries as the bridge gives them: id, name, state, audio, screen, position[, streaming].
        function presenter(id, name, audio, position) { return ["" + id, name, "1", audio || "0", "false", position || "4"] }
        function waiting(id, name) { return ["" + id, name, "0", "2", "false", "5", "false"] }

        // What the state machine does on the bridge's list result.
        function refill(playing, waitingList) {
            standby = waitingList
            smManager.answers.getModerationList = function(i) { return standby[i] }
            window.cleanModerationListModel()
            for (var i = 0; i < waitingList.length; ++i)
                window.updateModerationListModel(waitingList[i])
            window.cleanPlayingListModel()
            for (i = 0; i < playing.length; ++i)
                window.updatePlayingListModel(playing[i])
            window.updateIconState()
            window.updatePlayingListMenu()
            window.updatePreview()
        }
        function fill(playing, waitingList) {
            refill(playing, waitingList)
            item("standbyList").forceLayout()
            smManager.calls = []
        }

        function init() {
            smManager.reset()
            fakeBridge.reset()
            smManager.answers.getModerationAudioState = function(k) { return window.getAudioState(k) }
            smManager.answers.isModerationScreenFull = function(k) { return window.isScreenFull(k) }
            var component = Qt.createComponent("qrc:///ModerationWindow.qml")
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            window = component.createObject(null, { title: "Lumenweave", ssid: "Room 1", moderatorID: 7 })
            window.doUnLock()
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the moderation window's first frame")
            window.requestActivate()
            tryVerify(function() { return window.active }, 3000, "the moderation window became the active window")
        }
        function cleanup() { if (window) window.destroy(); window = null }
        function item(name) { return child(window.contentItem, name) }
        function row(index) { return item("standbyRow" + index) }

        function test_header_buttons_have_their_pictures() {
            ["closeButton", "minimiseButton", "maximiseButton"].forEach(function(name) {
                var button = child(window.header, name)
                verify(button, name)
                tryCompare(button, "status", Image.Ready)
            })
        }

        function test_start_place_from_positions_data() {
            return [{ tag: "nobody playing", positions: [], place: 0 },
                    { tag: "4", positions: ["4"], place: 1 },
                    { tag: "44", positions: ["4", "4"], place: 2 },
                    { tag: "444", positions: ["4", "4", "4"], place: 3 },
                    { tag: "a fixed place", positions: ["0"], place: -1 },
                    { tag: "mixed", positions: ["4", "1"], place: -1 }]
        }
        function test_start_place_from_positions(data) {
            var playing = data.positions.map(function(p, i) { return presenter(20 + i, "P" + i, "0", p) })
            fill(playing, [waiting(101, "Alice")])
            mouseClick(child(row(1), "shareButton"))
            var starts = smManager.callsOf("moderationStartControl")
            compare(starts, data.place < 0 ? [] : [["101", data.place]])
            compare(fakeBridge.callNames(), ["MODERATOR_MIRROR_event"])
            // A pending start shows the busy indicator in place of the buttons.
            verify(child(row(1), "busyIndicator").visible)
            mouseClick(child(row(1), "busyIndicator"))
            compare(smManager.count("moderationStartControl"), starts.length)
        }

        function test_four_playing_disables_share_and_refuses_a_drop() {
            fill([presenter(1, "A"), presenter(2, "B"), presenter(3, "C"), presenter(4, "D")], [waiting(101, "Alice")])
            var share = child(row(1), "shareButton")
            verify(!share.enabled)
            mouseClick(share)
            dragRow(1, -600, -50)
            compare(smManager.count("moderationStartControl"), 0)
            compare(fakeBridge.callCount("MODERATOR_DRAG_AND_DROP_event"), 0)
        }

        function dragRow(index, dx, dy) {
            var r = row(index)
            mousePress(r, 30, 30)
            wait(60)
            var steps = 6
            for (var i = 1; i <= steps; ++i)
                mouseMove(r, 30 + dx * i / steps, 30 + dy * i / steps, 5)
            mouseRelease(r, 30 + dx, 30 + dy)
        }

        function test_drop_zone_data() {
            return [{ tag: "left of the list", dx: -600, dy: 0, place: 2 },
                    { tag: "above the standby header", dx: -20, dy: -300, place: 2 },
                    { tag: "inside the list", dx: -20, dy: 0, place: -1 }]
        }
        function test_drop_zone(data) {
            fill([presenter(1, "A"), presenter(2, "B")], [waiting(101, "Alice"), waiting(102, "Bob")])
            dragRow(1, data.dx, data.dy)
            compare(smManager.callsOf("moderationStartControl"), data.place < 0 ? [] : [["101", data.place]])
            compare(fakeBridge.callCount("MODERATOR_DRAG_AND_DROP_event"), data.place < 0 ? 0 : 1)
            compare(window.dropTarget, -1)
        }

        function test_drop_target_highlight_while_dragging() {
            fill([presenter(1, "A")], [waiting(101, "Alice")])
            var r = row(1)
            mousePress(r, 30, 30)
            wait(60)
            mouseMove(r, -200, 30, 5)
            mouseMove(r, -400, 30, 5)
            compare(window.dropTarget, 1)
            compare(String(item("place1").border.color), "#71c5e8")
            mouseMove(r, 60, 30, 5)
            mouseMove(r, 80, 30, 5)
            compare(window.dropTarget, -1)
            mouseRelease(r, 80, 30)
            compare(smManager.count("moderationStartControl"), 0)
        }

        // Three presenters on screen and four waiting, and refills of them with the first row each
        // refill changes in each list.
        function presenters() {
            return { playing: [presenter(11, "Ann", "0"), presenter(12, "Ben", "1"), presenter(13, "Cal", "0")],
                     waiting: [waiting(101, "Alice"), waiting(102, "Bob"), waiting(103, "Carol"), waiting(104, "Dave")] }
        }
        function refills() {
            var l = presenters()
            return [
                { tag: "the same lists again", playing: l.playing, waiting: l.waiting, changesFrom: Infinity },
                { tag: "a presenter above gone", playing: l.playing.slice(1), waiting: l.waiting.slice(1), changesFrom: 0 },
                { tag: "the pressed presenter changed", changesFrom: 1,
                  playing: [l.playing[0], presenter(12, "Ben", "0"), l.playing[2]],
                  waiting: [l.waiting[0], waiting(102, "Bob B"), l.waiting[2], l.waiting[3]] },
                { tag: "only presenters below changed", changesFrom: 2,
                  playing: [l.playing[0], l.playing[1], presenter(13, "Cal", "1")],
                  waiting: [l.waiting[0], l.waiting[1], l.waiting[3]] }
            ]
        }
        // Whether the window shows the lists: the rows of both (the standby rows made, as the next
        // frame would) and the names and sound on the bars.
        function shows(playing, waitingList) {
            item("standbyList").forceLayout()
            var standbyModel = findChild(window, "moderationListModel")
            var playingModel = findChild(window, "playingListModel")
            if (standbyModel.count !== waitingList.length + 1 || playingModel.count !== playing.length)
                return false
            for (var i = 0; i < waitingList.length; ++i)
                if (standbyModel.get(i + 1).clientID !== waitingList[i][0] || standbyModel.get(i + 1).name !== waitingList[i][1])
                    return false
            for (i = 0; i < playing.length; ++i) {
                var bar = item("control" + i)
                if (playingModel.get(i).clientID !== playing[i][0] || !bar.visible || bar.name !== playing[i][1]
                        || bar.audioState !== Number(playing[i][3]))
                    return false
            }
            return true
        }
        function moderationCalls() {
            return smManager.calls.filter(function(c) { return /^moderation.*Control$/.test(c[0]) })
        }
        function centreOf(target) { return target.mapToItem(window.contentItem, target.width / 2, target.height / 2) }

        // What is pressed, on Bob (standby) or Ben (on screen, place 1), with the calls its click makes;
        // `row`: the pressed presenter's place in its list, -1 where the click acts on the whole list
        // or an open menu (which a refill closes).
        function pressTargets() {
            return [
                { tag: "a standby row's share button", row: 1,
                  target: function() { return child(row(2), "shareButton") },
                  calls: [["moderationStartControl", ["102", 3]]], events: ["MODERATOR_MIRROR_event"] },
                { tag: "a playing row's stop button", row: 1,
                  target: function() { return child(item("playingRow1"), "stopButton") },
                  calls: [["moderationStopControl", ["12", 1]]], events: [] },
                { tag: "a picture's stop button", row: 1,
                  target: function() { return child(item("control1"), "stopButton") },
                  calls: [["moderationStopControl", ["12", 1]]], events: ["MODERATOR_STOP_event"] },
                { tag: "a picture's sound button", row: 1,
                  target: function() { return child(item("control1"), "audioButton") },
                  calls: [["moderationAudioControl", ["12", false, 2, 1]]], events: [] },
                { tag: "Stop All", row: -1,
                  target: function() { return item("stopAllButton") },
                  calls: [["moderationStopControl", ["11", 0]], ["moderationStopControl", ["12", 1]],
                          ["moderationStopControl", ["13", 2]]], events: ["MODERATOR_STOP_All_event"] },
                { tag: "the playing menu's Remove", row: -1,
                  open: function() { return child(item("playingRow1"), "menuButton") },
                  target: function() { return child(item("playingMenu"), "removeEntry") },
                  calls: [["moderationDisconnectIdControl", ["12"]]], events: [] },
                { tag: "the standby menu's Remove", row: -1,
                  open: function() { return child(row(2), "menuButton") },
                  target: function() { return child(item("standbyMenu"), "removeEntry") },
                  calls: [["moderationDisconnectIdControl", ["102"]]], events: [] }
            ]
        }
        function test_press_held_through_a_refill_data() {
            var cases = []
            pressTargets().forEach(function(press) {
                refills().forEach(function(refill) {
                    cases.push({ tag: press.tag + ", " + refill.tag, press: press, refill: refill,
                                 atOnce: press.row >= 0 && refill.changesFrom > press.row })
                })
            })
            return cases
        }
        // The button held on a presenter's row, button or menu entry while the receiver's list
        // comes again: the release clicks what was pressed, and the lists show the refill once the
        // button is up (at once when it leaves the rows up to the pressed one as they are).
        function test_press_held_through_a_refill(data) {
            var l = presenters()
            fill(l.playing, l.waiting)
            if (data.press.open) {
                mouseClick(data.press.open())
                // The menu's entries are placed as it is drawn.
                verify(rendering.waitForFrame(window.contentItem, 20000), "the menu drawn")
            }
            var point = centreOf(data.press.target())
            mouseMove(window.contentItem, point.x, point.y)
            mousePress(window.contentItem, point.x, point.y)
            refill(data.refill.playing, data.refill.waiting)
            item("standbyList").forceLayout()
            wait(0)
            if (data.atOnce)
                tryVerify(function() { return shows(data.refill.playing, data.refill.waiting) }, 20000,
                          "the refill shown with the button down")
            mouseRelease(window.contentItem, point.x, point.y)
            compare(moderationCalls(), data.press.calls, "the click")
            compare(fakeBridge.callNames(), data.press.events)
            // A refill held back for the button lands once the release has been handled.
            wait(0)
            tryVerify(function() { return shows(data.refill.playing, data.refill.waiting) }, 20000,
                      "the refill shown once the button is up")
        }

        function test_drag_held_through_a_refill_data() {
            return refills().map(function(refill) { return { tag: refill.tag, refill: refill, atOnce: refill.changesFrom > 1 } })
        }
        // Bob dragged onto the pictures while the receiver's list comes again: the drop starts him on
        // the next place, and the lists show the refill once the button is up.
        function test_drag_held_through_a_refill(data) {
            var l = presenters()
            fill(l.playing, l.waiting)
            var start = row(2).mapToItem(window.contentItem, 30, 30)
            mousePress(window.contentItem, start.x, start.y)
            tryCompare(window, "dragIndex", 2, 20000)
            for (var i = 1; i <= 3; ++i)
                mouseMove(window.contentItem, start.x - 200 * i, start.y, 5)
            verify(window.overDropZone, "over the drop zone")
            refill(data.refill.playing, data.refill.waiting)
            item("standbyList").forceLayout()
            wait(0)
            if (data.atOnce)
                tryVerify(function() { return shows(data.refill.playing, data.refill.waiting) }, 20000,
                          "the refill shown while dragging")
            mouseMove(window.contentItem, start.x - 650, start.y - 20, 5)
            mouseRelease(window.contentItem, start.x - 650, start.y - 20)
            compare(moderationCalls(), [["moderationStartControl", ["102", 3]]], "the drop")
            compare(fakeBridge.callNames(), ["MODERATOR_DRAG_AND_DROP_event"])
            compare(window.dragIndex, -1)
            // A refill held back for the button lands once the release has been handled.
            wait(0)
            tryVerify(function() { return shows(data.refill.playing, data.refill.waiting) }, 20000,
                      "the refill shown once the button is up")
        }

        function test_permission_masks() {
            fill([], [])
            mouseClick(item("permissionButton"))
            verify(item("permissionMenu").visible)
            function box(i) { return child(item("permissionRow" + i), "checkBox") }
            mouseClick(box(1))
            compare(smManager.callsOf("moderationPermissionControl"), [[25]])
            compare(fakeBridge.callNames(), ["MODERATOR_PERMISSION_AUDIO_ENABLE_event"])
            // Uncheck everything: the mask holds all five features.
            mouseClick(box(1))
            mouseClick(box(2))
            compare(smManager.callsOf("moderationPermissionControl")[2], [31])
            compare(fakeBridge.callNames()[2], "MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event")
            for (var i = 0; i < 5; ++i)
                mouseClick(box(i))
            var masks = smManager.callsOf("moderationPermissionControl")
            compare(masks[masks.length - 1], [0])
            compare(fakeBridge.callNames().slice(3), ["MODERATOR_PERMISSION_PROJECTION_ENABLE_event",
                "MODERATOR_PERMISSION_AUDIO_ENABLE_event", "MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event",
                "MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event", "MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event"])
        }

        function test_search_and_no_result() {
            fill([], [waiting(101, "Alice"), waiting(102, "Bob"), waiting(103, "alina")])
            compare(item("standbyTitle").text, "Standby (3)")
            var field = item("searchField")
            mouseClick(field)
            field.forceActiveFocus()
            keyClick("A")
            keyClick("l")
            verify(window.searchState)
            // Case-sensitive: "Al" finds Alice only, read again from the bridge's list.
            compare(item("standbyList").count, 2)
            compare(item("standbyList").model.get(1).clientID, "101")
            keyClick("x")
            compare(item("standbyList").count, 1)
            verify(item("noResultText").visible)
            mouseClick(item("clearSearchButton"))
            verify(!window.searchState)
            verify(!item("noResultText").visible)
            compare(item("standbyList").count, 4)
        }

        function test_empty_standby_list() {
            fill([], [])
            compare(item("standbyTitle").text, "Standby (0)")
            compare(item("standbyList").count, 1)
            compare(row(0).height, 1)
            compare(item("playingTitle").text, "Playing (0)")
            verify(!item("stopAllButton").visible)
        }

        function test_own_rows() {
            fill([presenter(7, "Me", "0"), presenter(8, "Other", "2")], [waiting(7, "Me"), waiting(9, "Zed")])
            compare(child(item("playingRow0"), "nameText").text, "Me (You)")
            compare(child(item("playingRow1"), "nameText").text, "Other")
            compare(child(row(1), "nameText").text, "Me (You)")
            verify(!child(row(1), "menuButton").visible)
            verify(child(row(2), "menuButton").visible)
            // The own playing row's menu has no "Remove"; a row without sound control has no sound entry.
            mouseClick(child(item("playingRow0"), "menuButton"))
            var menu = item("playingMenu")
            verify(menu.visible)
            verify(!child(menu, "removeEntry").visible)
            compare(child(menu, "soundEntry").label, "Mute")
            // A second click on the same button closes the menu.
            mouseClick(child(item("playingRow0"), "menuButton"))
            verify(!menu.visible)
            mouseClick(child(item("playingRow1"), "menuButton"))
            verify(child(menu, "removeEntry").visible)
            verify(!child(menu, "soundEntry").visible)
            compare(child(menu, "screenEntry").label, "Full Screen")
            mouseClick(child(menu, "screenEntry"))
            compare(smManager.callsOf("moderationScreenControl"), [["8", 1, 1]])
            verify(!menu.visible)
        }

        function test_place_controls() {
            fill([presenter(11, "A", "0"), presenter(12, "B", "1"), presenter(13, "C", "2")], [])
            var c0 = item("control0"), c1 = item("control1"), c2 = item("control2")
            verify(c0.visible && c1.visible && c2.visible)
            verify(!item("control3").visible)
            verify(child(item("place2"), "standbyCover").visible)
            verify(!child(item("place1"), "standbyCover").visible)
            mouseClick(child(c0, "audioButton"))
            mouseClick(child(c1, "audioButton"))
            mouseClick(child(c2, "audioButton"))
            compare(smManager.callsOf("moderationAudioControl"), [["11", true, 2, 0], ["12", false, 2, 1]])
            mouseClick(child(c1, "stopButton"))
            compare(fakeBridge.callNames(), ["MODERATOR_STOP_event"])
            compare(smManager.callsOf("moderationStopControl"), [["12", 1]])
            mouseClick(item("stopAllButton"))
            compare(smManager.callsOf("moderationStopControl").slice(1), [["11", 0], ["12", 1], ["13", 2]])
            compare(window.isPlaying(0), true)
            compare(window.isPlaying(3), false)
        }

        // The sound pictures are drawn white on the place's blue bar, grey while there is no sound control.
        function test_place_sound_icons_are_white_or_grey() {
            fill([presenter(11, "A", "0"), presenter(12, "B", "1"), presenter(13, "C", "2")], [])
            mouseMove(item("standbyList"), 1, 1)
            var expected = [["#ffffff", true], ["#ffffff", true], ["#646464", false]]
            for (var k = 0; k < 3; ++k) {
                var done = false
                var path = "place_sound_" + k + ".png"
                child(item("control" + k), "audioButton").grabToImage(function(r) { r.saveToFile(path); done = true })
                tryVerify(function() { return done }, 5000, "the picture of place " + k + " saved")
                var colours = PageTestSupport.imageColours(path, Qt.rect(0, 0, 0, 0), 32)
                verify(colours.indexOf(expected[k][0]) >= 0, "place " + k + ": " + colours.slice(0, 12).join(" "))
                compare(colours.indexOf("#ffffff") >= 0, expected[k][1], "place " + k + " white")
            }
        }

        function test_one_menu_at_a_time() {
            fill([presenter(11, "A")], [waiting(101, "Alice")])
            mouseClick(child(item("playingRow0"), "menuButton"))
            verify(item("playingMenu").visible)
            mouseClick(child(row(1), "menuButton"))
            verify(item("standbyMenu").visible)
            verify(!item("playingMenu").visible)
            mouseClick(item("leaveButton"))
            verify(item("leaveMenu").visible)
            verify(!item("standbyMenu").visible)
            mouseClick(item("permissionButton"))
            verify(item("permissionMenu").visible)
            verify(!item("leaveMenu").visible)
            mouseClick(child(row(1), "menuButton"))
            verify(!item("permissionMenu").visible)
            mouseClick(child(item("standbyMenu"), "removeEntry"))
            compare(smManager.callsOf("moderationDisconnectIdControl"), [["101"]])
            verify(!item("standbyMenu").visible)
        }

        function test_leave_menu() {
            fill([], [])
            mouseClick(item("leaveButton"))
            mouseClick(item("leaveRoomEntry"))
            compare(smManager.names(), ["moderationExitControl", "eventExit"])
            smManager.calls = []
            mouseClick(item("leaveButton"))
            mouseClick(item("disconnectAllEntry"))
            compare(smManager.names(), ["moderationDisconnectAllControl", "eventDisconnect"])
        }

        function test_lock_cover() {
            fill([presenter(11, "A")], [waiting(101, "Alice")])
            mouseClick(child(row(1), "menuButton"))
            window.doLock()
            verify(!item("standbyMenu").visible)
            verify(item("pictureLockCover").visible)
            verify(item("listLockCover").visible)
            verify(!item("permissionButton").enabled)
            // The covers swallow what lies under them.
            mouseClick(child(row(1), "shareButton"))
            mouseClick(child(item("control0"), "stopButton"))
            compare(smManager.calls.length, 0)
            mouseClick(item("leaveButton"))
            verify(!item("disconnectAllEntry").enabled)
            window.doUnLock()
            verify(!item("pictureLockCover").visible)
        }
    }
}
