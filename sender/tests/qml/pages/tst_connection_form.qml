import QtQuick 2.13
import QtTest 1.13

// The pages need a visible parent, which a TestCase is not.
Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

TestCase {
    id: test
    name: "ConnectionForm"
    when: windowShown

    readonly property var form: fixture.pageWork.formConnection
    readonly property var manager: fixture.smManager

    function init() {
        form.clearDeviceListModel()
        form.clearIPInput()
        form.controlSwitchToSearchMode()
        form.current_ssid = ""
        manager.wifiSsid = ""
        manager.clear()
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function ipInput() { return findChild(form, "ipInput") }

    function test_address_validator_data() {
        return [
            { tag: "part above 255", text: "192.168.43.256", submitted: false },
            { tag: "three parts", text: "192.168.43", submitted: false },
            { tag: "empty", text: "", submitted: false },
            { tag: "five parts", text: "1.2.3.4.5", submitted: false },
            { tag: "letters", text: "192.168.a.1", submitted: false },
            { tag: "typical", text: "192.168.43.1", submitted: true },
            { tag: "edges", text: "0.0.255.255", submitted: true },
        ]
    }
    // Return on the field: only a whole dotted address goes to the state machine.
    function test_address_validator(data) {
        var field = ipInput()
        field.forceActiveFocus()
        field.text = data.text
        keyClick(Qt.Key_Return)
        if (data.submitted) {
            compare(manager.names(), ["eventConnectByIp"])
            compare(manager.argsOf("eventConnectByIp"), [data.text])
            compare(form.login_ip, data.text)
        } else {
            compare(manager.names(), [])
        }
    }

    function test_typed_address_is_submitted() {
        var field = ipInput()
        mouseClick(field)
        verify(field.activeFocus)
        typeText("192.168.43.1")
        compare(field.text, "192.168.43.1")
        keyClick(Qt.Key_Enter)
        compare(manager.argsOf("eventConnectByIp"), ["192.168.43.1"])
    }

    // A digit that would make a part above 255 is refused as it is typed.
    function test_typing_cannot_exceed_255() {
        var field = ipInput()
        mouseClick(field)
        typeText("256")
        compare(field.text, "25")
    }

    function addRow(idx, name, ssid, c1, c2, pwd) {
        form.updateDeviceListModel([idx, "10.0.0." + idx, "10.1.0." + idx, name, ssid, c1, c2, pwd])
    }

    function row(i) {
        var list = findChild(form, "deviceList")
        list.forceLayout()
        var item = list.itemAtIndex(i)
        verify(item, "row " + i)
        return item
    }
    function clickRow(i) { mouseClick(row(i)) }

    function test_row_click_cases_data() {
        return [
            { tag: "open network", pwd: "0", ssid: "Room", current: "Elsewhere", hint: false },
            { tag: "protected, same network", pwd: "1", ssid: "Room", current: "Room", hint: false },
            { tag: "protected, other network", pwd: "1", ssid: "Room", current: "Elsewhere", hint: true },
        ]
    }
    // A protected receiver on another network asks to join it first and connects nothing.
    function test_row_click_cases(data) {
        addRow(0, "Board room", data.ssid, "#ff0000", "#00ff00", data.pwd)
        form.controlSwitchToListMode()
        manager.wifiSsid = data.current
        verify(rendering.waitForFrame(form), "the list of one room drawn")
        clickRow(0)
        compare(form.login_ip, "10.0.0.0")
        compare(manager.names()[0], "updateCurrentSSID")
        var hint = findChild(form, "joinHint")
        compare(hint.visible, data.hint)
        if (data.hint) {
            compare(manager.names(), ["updateCurrentSSID"])
            compare(form.ssid_name, "Room")
            var box = findChild(hint, "joinHintBox")
            compare(box.contentMessage, "Please connect Wifi network \"Room\" with the display.")
            mouseClick(findChild(hint, "failureOk"))
            verify(!hint.visible)
            compare(form.ssid_name, "")
            compare(manager.names(), ["updateCurrentSSID"])
        } else {
            compare(manager.names(), ["updateCurrentSSID", "eventConnectByDeviceDiscovery"])
            compare(manager.argsOf("eventConnectByDeviceDiscovery"),
                    ["10.0.0.0", "10.1.0.0", "Board room", data.ssid, "#ff0000", "#00ff00"])
        }
    }

    // A refresh under the pointer keeps the row whose record did not change, so a press before it
    // and the release after it make one click; a changed record is rewritten in place, a gone one removed.
    function test_refresh_keeps_unchanged_rows() {
        addRow(0, "Board room", "", "#ff0000", "#00ff00", "0")
        addRow(1, "Lab", "", "#123456", "#123456", "0")
        addRow(2, "Hall", "", "#123456", "#123456", "0")
        form.controlSwitchToListMode()
        verify(rendering.waitForFrame(form), "the list of three rooms drawn")
        var first = row(0)
        mousePress(first)
        form.clearDeviceListModel()
        addRow(0, "Board room", "", "#ff0000", "#00ff00", "0")
        addRow(1, "Lab 2", "", "#123456", "#123456", "0")
        wait(0)
        compare(form.deviceModel.count, 2)
        verify(row(0) === first, "the unchanged row kept")
        compare(findChild(row(1), "rowName").text, "Lab 2")
        mouseRelease(first)
        compare(manager.names(), ["updateCurrentSSID", "eventConnectByDeviceDiscovery"])
        compare(manager.argsOf("eventConnectByDeviceDiscovery")[2], "Board room")
    }

    // One search pass as the state machine hands it over: the model "cleared", every room appended
    // (the room `recoloured` with a record of its own).
    function pass(rooms, recoloured) {
        form.clearDeviceListModel()
        for (var i = 0; i < rooms.length; ++i)
            addRow(0, rooms[i], "", "#123456", rooms[i] === recoloured ? "#abcdef" : "#654321", "0")
        wait(0)
    }
    function roomNames(from, to) {
        var names = []
        for (var i = from; i <= to; ++i)
            names.push("Room " + i)
        return names
    }
    // What the user sees at a point of the form: the row there, its room and where it stands.
    function under(point) {
        var list = findChild(form, "deviceList")
        list.forceLayout()
        var at = form.mapToItem(list.contentItem, point.x, point.y)
        var item = list.itemAt(at.x, at.y)
        verify(item, "a row at " + point.x + "," + point.y)
        return { item: item, name: findChild(item, "rowName").text, top: item.mapToItem(form, 0, 0).y }
    }

    function test_pass_keeps_the_place_data() {
        return [
            { tag: "the same list", rooms: roomNames(1, 30), changes: 0 },
            // Room 3 is above the view; Room 31 is heard last, so it comes last.
            { tag: "a room gone above the view and a new one", rooms: roomNames(1, 2).concat(roomNames(4, 31)),
              changes: 2 },
            // A room of a higher rank (a stronger beacon) comes before those heard over mDNS.
            { tag: "a new room above the view", rooms: ["Room 1", "Room 0"].concat(roomNames(2, 30)), changes: 1 },
        ]
    }
    // A list of 30 rooms scrolled to its end, the pointer on a row: a search pass leaves the view
    // where it was and the same room under the pointer, so a click aimed at a room reaches that room.
    function test_pass_keeps_the_place(data) {
        pass(roomNames(1, 30))
        form.controlSwitchToListMode()
        verify(rendering.waitForFrame(form), "the list of 30 rooms drawn")
        var list = findChild(form, "deviceList")
        list.positionViewAtEnd()
        verify(rendering.waitForFrame(form), "the list drawn scrolled to its end")
        verify(list.contentHeight > 2 * list.height, "more rooms than fit")
        var point = Qt.point(form.width / 2, list.y + list.height - 100)
        var before = under(point)
        verify(before.name !== "Room 30", "the point is not on the last row")
        var changes = 0
        var count = function() { ++changes }
        var model = form.deviceModel
        model.rowsInserted.connect(count)
        model.rowsRemoved.connect(count)
        model.rowsMoved.connect(count)
        model.dataChanged.connect(count)
        mouseMove(list, point.x, point.y - list.y)
        pass(data.rooms)
        model.rowsInserted.disconnect(count)
        model.rowsRemoved.disconnect(count)
        model.rowsMoved.disconnect(count)
        model.dataChanged.disconnect(count)
        verify(rendering.waitForFrame(form), "the list drawn after the pass")
        var names = []
        for (var i = 0; i < model.count; ++i)
            names.push(model.get(i).name)
        compare(names, data.rooms, "the rooms of the pass, in its order")
        var after = under(point)
        compare(after.name, before.name, "the room under the pointer")
        verify(after.item === before.item, "the same row under the pointer")
        // The view may settle on a whole pixel of its own.
        fuzzyCompare(after.top, before.top, 1, "where that row stands")
        compare(changes, data.changes, "changes to the list's rows")
        mouseClick(list, point.x, point.y - list.y)
        compare(manager.argsOf("eventConnectByDeviceDiscovery")[2], before.name)
    }

    // The rooms of a pass: `rooms` with `room` taken out and put at `to` (no `to`: left out).
    function moved(rooms, room, to) {
        var list = rooms.slice()
        list.splice(list.indexOf(room), 1)
        if (to !== undefined)
            list.splice(to, 0, room)
        return list
    }
    function test_moves_keep_the_room_under_the_point_data() {
        var all = roomNames(1, 30)
        // Scrolled to Room 11 at the top of the view, Rooms 11 to 18 shown; the pointer on Room 15.
        var middle = { top: 10, pointer: "Room 15" }
        var cases = [
            { tag: "from below the view to above it", at: middle, passes: [moved(all, "Room 25", 3)], changes: 1 },
            { tag: "from below the view to the top", at: middle, passes: [moved(all, "Room 25", 0)], changes: 1 },
            { tag: "from below the view to its first row", at: middle, passes: [moved(all, "Room 25", 10)],
              changes: 1 },
            { tag: "within the view, across the pointer", at: middle, passes: [moved(all, "Room 17", 11)], changes: 1 },
            // The room the user aims at is followed.
            { tag: "the pointer's own room, within the view", at: middle, passes: [moved(all, "Room 15", 11)],
              changes: 1 },
            // Followed to the top of the list, with room above it until the pointer leaves.
            { tag: "the pointer's own room to the top", at: middle, passes: [moved(all, "Room 15", 0)], changes: 1 },
            { tag: "from above the view to below it", at: middle, passes: [moved(all, "Room 3", 25)], changes: 1 },
            // Ordered by signal strength: two from below to the top, one from above to the end, two
            // in the view trading places across the pointer.
            { tag: "several at once", at: middle,
              passes: [["Room 27", "Room 22", "Room 1"].concat(roomNames(3, 12), ["Room 17", "Room 14", "Room 15",
                       "Room 16", "Room 13"], roomNames(18, 21), roomNames(23, 26), roomNames(28, 30), ["Room 2"])],
              changes: 5 },
            { tag: "one above the view leaving and coming back", at: middle,
              passes: [moved(all, "Room 5"), all], changes: 2 },
            { tag: "one below the view leaving and coming back", at: middle,
              passes: [moved(all, "Room 25"), all], changes: 2 },
            // The pointer's room gone, the rest of the view stays: the room after it comes under it.
            { tag: "the pointer's own room leaving and coming back", at: middle,
              passes: [moved(all, "Room 15"), all], under: "Room 16", changes: 2 },
            { tag: "no pointer: from below the view to the top", at: { top: 10 }, passes: [moved(all, "Room 25", 0)],
              changes: 1 },
            { tag: "no pointer: several at once", at: { top: 10 },
              passes: [moved(moved(moved(all, "Room 30", 0), "Room 20", 1), "Room 2", 29)], changes: 3 },
            // A view at its beginning shows what comes first.
            { tag: "no pointer, at the beginning: from below the view to the top", at: { top: 0 },
              passes: [moved(all, "Room 25", 0)], under: "Room 25", changes: 1 },
            { tag: "at the end: from above the view to the end", at: { top: -1, pointer: "Room 29" },
              passes: [moved(all, "Room 3", 29)], changes: 1 },
        ]
        // Scrolled to the end, the pointer on Room 29: the last room heard stronger and stronger.
        var places = [20, 16, 10, 0]
        for (var i = 0; i < places.length; ++i)
            cases.push({ tag: "at the end: Room 30 to " + places[i], at: { top: -1, pointer: "Room 29" },
                         passes: [moved(all, "Room 30", places[i])], changes: 1 })
        return cases
    }
    // 30 rooms, the view scrolled (`at.top`: the row at its top, -1 its end) and the pointer on a
    // room (or away from the list, the point then at the view's top); search passes reorder the
    // rooms. The room under the point stays what it was, where it was, and each moved room is one
    // change to the rows (not a removal and re-insertion of the rows it passes).
    function test_moves_keep_the_room_under_the_point(data) {
        pass(roomNames(1, 30))
        form.controlSwitchToListMode()
        verify(rendering.waitForFrame(form), "the list of 30 rooms drawn")
        var list = findChild(form, "deviceList")
        if (data.at.top < 0)
            list.positionViewAtEnd()
        else
            list.positionViewAtIndex(data.at.top, ListView.Beginning)
        verify(rendering.waitForFrame(form), "the list drawn scrolled")
        var point
        if (data.at.pointer) {
            var aimed = null
            for (var r = 0; r < form.deviceModel.count && !aimed; ++r)
                if (form.deviceModel.get(r).name === data.at.pointer)
                    aimed = row(r)
            point = aimed.mapToItem(form, aimed.width / 2, aimed.height / 2)
            mouseMove(form, point.x, point.y)
        } else {
            point = Qt.point(form.width / 2, list.y + 5)
            mouseMove(form, point.x, 5)
        }
        var before = under(point)
        if (data.at.pointer)
            compare(before.name, data.at.pointer)
        var changes = 0
        var count = function() { ++changes }
        var model = form.deviceModel
        var signals = [model.rowsInserted, model.rowsRemoved, model.rowsMoved, model.dataChanged]
        signals.forEach(function(s) { s.connect(count) })
        // A pass every few seconds: the view is drawn (and the pointer's room known) between them.
        for (var p = 0; p < data.passes.length; ++p) {
            pass(data.passes[p])
            verify(rendering.waitForFrame(form), "the list drawn after pass " + (p + 1))
        }
        signals.forEach(function(s) { s.disconnect(count) })
        verify(rendering.waitForFrame(form), "the list drawn after the last pass")
        var names = []
        for (var i = 0; i < model.count; ++i)
            names.push(model.get(i).name)
        compare(names, data.passes[data.passes.length - 1], "the rooms of the last pass, in its order")
        var after = under(point)
        var expected = data.under || before.name
        compare(after.name, expected, "the room under the point")
        if (expected === before.name)
            fuzzyCompare(after.top, before.top, 1, "where that room stands")
        compare(changes, data.changes, "changes to the list's rows")
        if (data.at.pointer) {
            mouseClick(form, point.x, point.y)
            compare(manager.argsOf("eventConnectByDeviceDiscovery")[2], expected)
        }
        // Room kept beyond the list's ends for the pointer's room goes with the pointer.
        mouseMove(form, point.x, 5)
        wait(0)
        verify(list.contentY >= list.originY - 0.5 && list.contentY + list.height <= list.originY + list.contentHeight + 0.5,
               "the view within the list (" + list.contentY + " to " + (list.contentY + list.height) + " of " +
               list.originY + " to " + (list.originY + list.contentHeight) + ")")
    }

    // 30 rooms, the view scrolled (`top`: the row at its top, -1 its end).
    function scrolledList(top) {
        pass(roomNames(1, 30))
        form.controlSwitchToListMode()
        verify(rendering.waitForFrame(form), "the list of 30 rooms drawn")
        var list = findChild(form, "deviceList")
        if (top < 0)
            list.positionViewAtEnd()
        else
            list.positionViewAtIndex(top, ListView.Beginning)
        verify(rendering.waitForFrame(form), "the list drawn scrolled")
        return list
    }
    // The middle of the row that shows `name`, in the form.
    function middleOf(name) {
        for (var r = 0; r < form.deviceModel.count; ++r) {
            if (form.deviceModel.get(r).name === name) {
                var item = row(r)
                return item.mapToItem(form, item.width / 2, item.height / 2)
            }
        }
        fail("no row shows " + name)
    }
    function modelNames() {
        var names = []
        for (var i = 0; i < form.deviceModel.count; ++i)
            names.push(form.deviceModel.get(i).name)
        return names
    }

    // Whether the list shows the rooms of pass(rooms, recoloured), each with its record.
    function showsPass(rooms, recoloured) {
        var model = form.deviceModel
        if (model.count !== rooms.length)
            return false
        for (var i = 0; i < rooms.length; ++i)
            if (model.get(i).name !== rooms[i] || (model.get(i).color_2 === "#abcdef") !== (rooms[i] === recoloured))
                return false
        return true
    }

    function test_press_held_through_a_pass_data() {
        var all = roomNames(1, 30)
        return [
            { tag: "the pressed room's record changes", top: 10, pressed: "Room 15", rooms: all,
              recoloured: "Room 15" },
            { tag: "a heavy re-sort", top: 10, pressed: "Room 15", rooms: all.slice().reverse() },
            { tag: "the pressed room from the end to the top", top: -1, pressed: "Room 30",
              rooms: moved(all, "Room 30", 0) },
            { tag: "the pressed room not heard", top: 10, pressed: "Room 15", rooms: moved(all, "Room 15") },
            // A pass that leaves the rows up to the pressed one as they are lands at once.
            { tag: "a room below the pressed one gone", top: 10, pressed: "Room 15", rooms: moved(all, "Room 17"),
              atOnce: true },
        ]
    }
    // The button held on a room while a search pass replaces, re-sorts or moves rows: the release
    // clicks the room that was pressed, and the pass is in the list once the button is up.
    function test_press_held_through_a_pass(data) {
        scrolledList(data.top)
        var point = middleOf(data.pressed)
        mouseMove(form, point.x, point.y)
        mousePress(form, point.x, point.y)
        pass(data.rooms, data.recoloured)
        verify(rendering.waitForFrame(form), "the list drawn after the pass, the button down")
        if (data.atOnce)
            verify(showsPass(data.rooms, data.recoloured), "the pass shown with the button down")
        mouseRelease(form, point.x, point.y)
        compare(manager.names(), ["updateCurrentSSID", "eventConnectByDeviceDiscovery"], "one click")
        compare(manager.argsOf("eventConnectByDeviceDiscovery")[2], data.pressed, "the room clicked")
        tryVerify(function() { return showsPass(data.rooms, data.recoloured) }, 20000,
                  "the pass shown once the button is up")
    }

    function test_place_kept_after_a_wheel_notch_data() {
        return [
            // The pass replaced the pressed row (the view then never saw the button go up).
            { tag: "after a press held through a pass", heldThrough: true },
            { tag: "while the notch scrolls the view", heldThrough: false },
        ]
    }
    // A press and its click, then one wheel notch on the list: a later pass that moves a room from
    // above the pointer to the list's end still leaves the room under the pointer where it was, and
    // a click there reaches that room.
    function test_place_kept_after_a_wheel_notch(data) {
        var list = scrolledList(10)
        var all = roomNames(1, 30)
        var point = middleOf("Room 15")
        mouseMove(form, point.x, point.y)
        mousePress(form, point.x, point.y)
        if (data.heldThrough)
            pass(all, "Room 15")
        mouseRelease(form, point.x, point.y)
        manager.clear()
        if (data.heldThrough) {
            pass(all)
            verify(rendering.waitForFrame(form), "the list drawn after the pass")
        }
        mouseWheel(form, point.x, point.y, 0, -120)
        var before = null
        var third = ""
        if (data.heldThrough) {
            tryCompare(list, "flicking", false, 20000)
            mouseMove(form, point.x, point.y)
            before = under(point)
            // Two rows above the pointer, in the view.
            third = all[all.indexOf(before.name) - 2]
        } else {
            // The room under the pointer as the pass lands, wherever the scroll has got to by then.
            third = "Room 13"
            var note = function() { if (!before) before = under(point) }
            form.deviceModel.rowsAboutToBeMoved.connect(note)
        }
        pass(moved(all, third, 29))
        if (!data.heldThrough)
            form.deviceModel.rowsAboutToBeMoved.disconnect(note)
        compare(modelNames(), moved(all, third, 29))
        verify(before, "the pass moved a row")
        compare(under(point).name, before.name, "the room under the pointer")
        verify(rendering.waitForFrame(form), "the list drawn after the pass that moved " + third)
        compare(under(point).name, before.name, "the room under the pointer, drawn")
        mouseClick(form, point.x, point.y)
        compare(manager.argsOf("eventConnectByDeviceDiscovery")[2], before.name)
    }

    function test_equal_colours_show_one_disc() {
        addRow(0, "Two", "s", "#ff0000", "#00ff00", "0")
        addRow(1, "One", "s", "#123456", "#123456", "0")
        form.controlSwitchToListMode()
        verify(rendering.waitForFrame(form), "the list of two rooms drawn")
        verify(findChild(row(0), "disc2").visible)
        verify(!findChild(row(1), "disc2").visible)
    }

    function test_short_entry_is_left_out() {
        ignoreWarning(/a receiver entry of 3 fields, not 8, was left out/)
        form.updateDeviceListModel(["0", "1.2.3.4", "x"])
        compare(form.deviceModel.count, 0)
    }

    // Search mode shows the spinner for 5 s, then the refresh button, which starts over.
    function test_spinner_then_refresh() {
        var spinner = findChild(form, "searchSpinner")
        var refresh = findChild(form, "refreshButton")
        var timer = findChild(form, "searchTimer")
        compare(timer.interval, 5000)
        verify(spinner.visible && !refresh.visible)
        timer.triggered()
        verify(!spinner.visible && refresh.visible)
        mouseClick(refresh)
        verify(spinner.visible && !refresh.visible)
        verify(timer.running)
        compare(manager.names(), ["eventForceRefresh"])
    }

    function test_modes() {
        var list = findChild(form, "deviceList")
        var warning = findChild(form, "emptyWarning")
        form.controlSwitchToEmptyWarning()
        verify(warning.visible && !list.visible)
        form.controlSwitchToListMode()
        verify(!warning.visible && list.visible)
        form.controlSwitchToSearchMode()
        verify(!warning.visible && !list.visible)
    }
}
}
