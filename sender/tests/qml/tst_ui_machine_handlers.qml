import QtQuick 2.13
import "standins"

// The machine's handlers of the bridge's signals, its timers, and the roads that must keep working.
MachineTestCase {
    name: "UiMachineHandlers"

    function emit(name, args) { verify(fakeBridge.emitSignal(name, args || []), name) }
    function trayMessages() {
        return fakeBridge.logLines().filter(function(l) { return l.indexOf("tray message: ") >= 0 })
                                    .map(function(l) { return l.substring(l.indexOf("tray message: ") + 14) })
    }

    // disconnectResult by state and result: the state it leads to ("" = stays where it is) and
    // whether the control bar is closed first.
    function test_disconnect_result_data() {
        var rows = [
            ["START_DEVICE_DISCOVERY", true, ""], ["START_DEVICE_DISCOVERY", false, ""],
            ["WAIT_CONNECT", true, ""], ["WAIT_CONNECT", false, ""],
            ["CONNECTING", true, "START_DEVICE_DISCOVERY"], ["CONNECTING", false, "CONNECT_FAIL"],
            ["CONNECT_FAIL", true, ""], ["CONNECT_FAIL", false, ""],
            ["WAIT_INPUT_LOGIN_CODE", true, "START_DEVICE_DISCOVERY"],
            ["WAIT_INPUT_LOGIN_CODE", false, "START_DEVICE_DISCOVERY"],
            ["WAIT_START_STREAMING", true, "START_DEVICE_DISCOVERY"], ["WAIT_START_STREAMING", false, "CONNECT_FAIL"],
            // STREAMING_STARTING lists no eventDisconnect: a good result leaves it there.
            ["STREAMING_STARTING", true, ""], ["STREAMING_STARTING", false, "CONNECT_FAIL"],
            ["STREAMING_STARTED", true, "START_DEVICE_DISCOVERY", true],
            ["STREAMING_STARTED", false, "CONNECT_FAIL", true],
            ["STREAMING_PAUSED", true, "START_DEVICE_DISCOVERY", true], ["STREAMING_PAUSED", false, "CONNECT_FAIL", true],
            ["MODERATION", true, "START_DEVICE_DISCOVERY"], ["MODERATION", false, "CONNECT_FAIL"],
            ["MODERATION_STREAMING_STARTING", true, ""], ["MODERATION_STREAMING_STARTING", false, ""],
            ["MODERATION_STREAMING_STARTED", true, "START_DEVICE_DISCOVERY", true],
            ["MODERATION_STREAMING_STARTED", false, "CONNECT_FAIL", true],
            ["MODERATION_STREAMING_PAUSED", true, "START_DEVICE_DISCOVERY", true],
            ["MODERATION_STREAMING_PAUSED", false, "CONNECT_FAIL", true],
            ["END", true, ""], ["END", false, ""]
        ]
        return rows.map(function(r) {
            return { tag: r[0] + " " + r[1], from: r[0], result: r[1], to: r[2] === "" ? r[0] : r[2], closesBar: !!r[3] }
        })
    }
    function test_disconnect_result(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.clearCalls()
        emit("disconnectResult", [row.result])
        compare(machine.current_state, stateValue(row.to))
        compare(fakeBridge.noteNames().indexOf("controlBar.closeControlBarWindowOnly") === 0, row.closesBar)
        if (row.to === row.from)
            compare(fakeBridge.timeline(), [])
    }
    function test_disconnect_result_while_waiting_for_the_moderator_password() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.current_state = nativeUiManager.ui_STATE_WAIT_MODERATOR_PASSWORD()
        emit("disconnectResult", [false])
        compare(machine.current_state, stateValue("START_DEVICE_DISCOVERY"))
    }

    function test_connect_result_data() {
        return [{ tag: "refused", args: [false, false, 0], to: "CONNECT_FAIL" },
                { tag: "login code", args: [true, true, 4], to: "WAIT_INPUT_LOGIN_CODE" },
                { tag: "acceptance follows", args: [true, false, 0], to: "CONNECTING" }]
    }
    function test_connect_result(row) {
        createMachine()
        driveTo("CONNECTING")
        emit("connectResult", row.args)
        compare(machine.current_state, stateValue(row.to))
    }

    // A receiver refused for its identity: while connecting, the failure names it (the address and
    // the pin file as the bridge gave them), and the connection's end that follows changes nothing;
    // in any other state the notice is only kept.
    function test_receiver_identity_changed_data() {
        return [{ tag: "connecting", from: "CONNECTING", to: "CONNECT_FAIL", shown: true },
                { tag: "waiting for a choice", from: "WAIT_CONNECT", to: "WAIT_CONNECT", shown: false },
                { tag: "login code", from: "WAIT_INPUT_LOGIN_CODE", to: "WAIT_INPUT_LOGIN_CODE", shown: false },
                { tag: "connected", from: "WAIT_START_STREAMING", to: "WAIT_START_STREAMING", shown: false }]
    }
    function test_receiver_identity_changed(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.clearCalls()
        emit("receiverIdentityChanged", ["192.0.2.7", "~/.config/lumenweave/receiver-pins"])
        compare(machine.current_state, stateValue(row.to))
        var shown = fakeBridge.notes().filter(function(n) { return n.name === "pageWork.showIdentityChanged" })
        compare(shown.length, row.shown ? 1 : 0)
        if (row.shown) {
            compare(shown[0].args, ["192.0.2.7", "~/.config/lumenweave/receiver-pins"])
            compare(fakeBridge.noteNames().indexOf("pageWork.showConnectingFailed"), -1)
            fakeBridge.clearCalls()
            emit("disconnectResult", [false])
            compare(machine.current_state, stateValue("CONNECT_FAIL"))
            compare(fakeBridge.timeline(), [])
            raise("eventCheck", [""])
            compare(machine.current_state, stateValue("START_DEVICE_DISCOVERY"))
        } else {
            compare(fakeBridge.timeline(), [])
        }
    }

    function test_auth_result_data() {
        return [{ tag: "success", result: 0, to: "WAIT_INPUT_LOGIN_CODE", note: "" },
                { tag: "wrong code", result: 1, to: "WAIT_INPUT_LOGIN_CODE", note: "pageLoginCode.showIncorrect" },
                { tag: "forbidden", result: 2, to: "WAIT_INPUT_LOGIN_CODE", note: "pageLoginCode.showForbidden" }]
    }
    function test_auth_result(row) {
        createMachine()
        driveTo("WAIT_INPUT_LOGIN_CODE")
        fakeBridge.clearCalls()
        emit("authResult", [row.result])
        compare(machine.current_state, stateValue(row.to))
        compare(fakeBridge.noteNames().indexOf(row.note) >= 0, row.note !== "")
        compare(fakeBridge.callCount("stateChangeNotify"), row.note === "" ? 0 : 1)
    }

    // A forbidden login code or a refused connect sends no disconnect; the next connection works.
    function test_connection_after_forbidden_code_or_refused_connect_data() {
        return [{ tag: "forbidden code", road: [["eventNeedAuth", [""]]], signal: ["authResult", [2]],
                  back: "eventCheck" },
                { tag: "refused connect", road: [], signal: ["connectResult", [false, false, 0]], back: "eventCheck" }]
    }
    function test_connection_after_forbidden_code_or_refused_connect(row) {
        createMachine()
        driveTo("CONNECTING")
        for (var i = 0; i < row.road.length; ++i)
            raise(row.road[i][0], row.road[i][1])
        emit(row.signal[0], row.signal[1])
        compare(machine.current_state, stateValue(row.tag === "forbidden code" ? "WAIT_INPUT_LOGIN_CODE" : "CONNECT_FAIL"))
        raise(row.back, [""])
        compare(machine.current_state, stateValue("START_DEVICE_DISCOVERY"))
        raise("eventConnectByIp", ["192.0.2.11"])
        emit("connectResult", [true, false, 0])
        emit("connectionAcceptResult", [true, "Room 2"])
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare(fakeBridge.callCount("disconnect"), 0)
        compare(fakeBridge.callCount("connectByIP"), 2)
        compare(pages.pageWaitStartStreaming.login_name, "Room 2")
    }

    function test_query_device_list_finish_in_discovery_refreshes_at_once() {
        createMachine()
        var devices = [["0", "10.0.0.1", "169.254.0.1", "Alpha", "net", "#111", "#222", "0"],
                       ["1", "10.0.0.2", "169.254.0.2", "Beta", "", "#333", "#333", "1"]]
        fakeBridge.setAnswer("countDeviceList", devices.length)
        fakeBridge.setAnswer("getDevice", function(i) { return devices[i] })
        fakeBridge.setAnswer("getWiFiSSID", "net")
        fakeBridge.clearCalls()
        emit("queryDeviceListFinish")
        compare(machine.current_state, stateValue("WAIT_CONNECT"))
        compare(machine.current_ssid, "net")
        var updates = fakeBridge.notes().filter(function(n) { return n.name === "formConnection.updateDeviceListModel" })
        // The finish in discovery fills the list once, the refresh that follows a second time.
        compare(updates.length, 4)
        compare(updates[3].args[0], devices[1])
        compare(fakeBridge.callCount("stateChangeNotify"), 2)
        compare(fakeBridge.noteNames()[0], "formConnection.updateCurrentSSID")
    }

    function test_refresh_rereads_the_count_on_each_pass() {
        createMachine()
        driveTo("WAIT_CONNECT")
        var counts = [2, 2, 1, 1]
        fakeBridge.setAnswer("countDeviceList", function() { return counts.length > 1 ? counts.shift() : counts[0] })
        fakeBridge.setAnswer("getDevice", function(i) { return ["" + i] })
        fakeBridge.clearCalls()
        raise("eventRefesh", [""])
        compare(fakeBridge.notes().filter(function(n) { return n.name === "formConnection.updateDeviceListModel" }).length, 1)
        compare(fakeBridge.noteNames().indexOf("formConnection.controlSwitchToListMode") <
                fakeBridge.noteNames().indexOf("formConnection.updateDeviceListModel"), true)
    }

    function test_wifi_change_restarts_discovery_only_while_waiting_data() {
        var rows = []
        var signals = ["wifiDisconnect", "wifiConnectChange"]
        for (var s = 0; s < signals.length; ++s) {
            rows.push({ tag: signals[s] + " WAIT_CONNECT", signal: signals[s], from: "WAIT_CONNECT",
                        to: "START_DEVICE_DISCOVERY" })
            rows.push({ tag: signals[s] + " START_DEVICE_DISCOVERY", signal: signals[s], from: "START_DEVICE_DISCOVERY",
                        to: "START_DEVICE_DISCOVERY" })
            rows.push({ tag: signals[s] + " WAIT_START_STREAMING", signal: signals[s], from: "WAIT_START_STREAMING",
                        to: "WAIT_START_STREAMING" })
        }
        return rows
    }
    function test_wifi_change_restarts_discovery_only_while_waiting(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.clearCalls()
        emit(row.signal)
        compare(machine.current_state, stateValue(row.to))
        compare(fakeBridge.callCount("stateChangeNotify"), row.from === row.to ? 0 : 1)
    }

    function setFeatures(values) {
        for (var key in values)
            fakeBridge.setAnswer(key, values[key])
    }

    function test_feature_flags_at_acceptance_and_on_config_update() {
        createMachine()
        driveTo("CONNECTING")
        setFeatures({ getWindowProjectionEnabled: false, getRemoteViewEnabled: false, getAdvRemoteViewEnabled: true,
                      getModerationEnabled: true, getMinAdminPasswdLength: 4, getMaxAdminPasswdLength: 12,
                      getRemoteViewAnnotationEnabled: true, getStreamingAnnotationEnabled: true,
                      getSmartLaserPointerEnabled: true, isScreenRecordingPermitted: true,
                      isMicrophonePermitted: true, isAudioDriverInstalled: true, isCameraDriverInstalled: false })
        machine.receiverLock = true
        emit("connectionAcceptResult", [true, "Board room"])
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare([machine.windowProjectionEnabled, machine.remoteViewEnabled, machine.advRemoteViewEnabled,
                 machine.moderationEnabled, machine.minAdminPasswordLength, machine.maxAdminPasswordLength,
                 machine.remoteViewAnnotationEnabled, machine.streamingAnnotationEnabled,
                 machine.smartLaserPointerEnabled], [false, false, true, true, 4, 12, true, true, true])
        var page = pages.pageWaitStartStreaming
        compare([page.remoteViewEnabled, page.moderationEnabled, page.minPasswordLength, page.maxPasswordLength,
                 page.screenRecordingPermitted, page.microphonePermitted, page.audioDriverInstalled,
                 page.cameraDriverInstalled, page.moderationMode, page.receiverLocked],
                [false, true, 4, 12, true, true, true, false, false, true])
        compare(machine.room_name, "Board room")
        compare(page.login_name, "Board room")
        verify(fakeBridge.noteNames().indexOf("pageWaitStartStreaming.updateModeratorPasswordLength") >= 0)

        setFeatures({ getRemoteViewEnabled: true, getModerationEnabled: false, getMinAdminPasswdLength: 6,
                      getMaxAdminPasswdLength: 10 })
        fakeBridge.clearCalls()
        emit("configUpdated")
        compare([page.remoteViewEnabled, page.moderationEnabled, page.minPasswordLength, page.maxPasswordLength],
                [true, false, 6, 10])
        compare(fakeBridge.callCount("getSmartLaserPointerEnabled"), 1)
        compare(fakeBridge.noteNames().indexOf("pageWaitStartStreaming.updateModeratorPasswordLength"), -1)
    }

    // A receiver without password limits (-1 from both getters) keeps the defaults 0 and 8.
    function test_absent_password_limits_keep_the_defaults_data() {
        return [{ tag: "both absent", min: -1, max: -1, expect: [0, 8] },
                { tag: "only max given", min: -1, max: 6, expect: [0, 6] },
                { tag: "only min given", min: 3, max: -1, expect: [3, 8] },
                { tag: "zero is a limit", min: 0, max: 0, expect: [0, 0] }]
    }
    function test_absent_password_limits_keep_the_defaults(row) {
        createMachine()
        driveTo("CONNECTING")
        setFeatures({ getMinAdminPasswdLength: row.min, getMaxAdminPasswdLength: row.max })
        emit("connectionAcceptResult", [true, ""])
        compare([machine.minAdminPasswordLength, machine.maxAdminPasswordLength], row.expect)
        compare([pages.pageWaitStartStreaming.minPasswordLength, pages.pageWaitStartStreaming.maxPasswordLength],
                row.expect)
        emit("configUpdated")
        compare([machine.minAdminPasswordLength, machine.maxAdminPasswordLength], row.expect)
    }

    function test_refused_acceptance_and_name_kept_when_none_reported() {
        createMachine()
        driveTo("CONNECTING")
        emit("connectionAcceptResult", [false, "x"])
        compare(machine.current_state, stateValue("CONNECT_FAIL"))
        raise("eventCheck", [""])
        raise("eventFinish", [""])
        raise("eventConnectByDeviceDiscovery", ["10.0.0.9", "10.0.0.9", "Listed", "", "#1", "#2"])
        raise("eventNeedAuth", [""])
        emit("connectionAcceptResult", [true, ""])
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare(pages.pageWaitStartStreaming.login_name, "Listed")
    }

    function test_start_streaming_result_tray_texts_data() {
        return [
            { tag: "screen", type: 1, moderator: false, name: "", text: "You’re sharing your screen with everyone." },
            { tag: "app", type: 2, moderator: false, name: "", text: "You’re sharing your app with everyone." },
            { tag: "meeting", type: 10, moderator: false, name: "", text: "You’re sharing your app with everyone." },
            { tag: "moderator without name", type: 2, moderator: true, name: "",
              text: "You’re sharing your screen with everyone." },
            { tag: "moderator with name", type: 2, moderator: true, name: "Ada",
              text: "Ada starts moderating. You’re sharing your screen with everyone." },
            // The desktop's notification service reads markup in the text: the name's is escaped.
            { tag: "moderator named with markup", type: 2, moderator: true,
              name: "<img src=\"http://127.0.0.1:9/x.png\">Ada & Bo",
              text: "&lt;img src=&quot;http://127.0.0.1:9/x.png&quot;&gt;Ada &amp; Bo starts moderating. You’re sharing your screen with everyone." }
        ]
    }
    function test_start_streaming_result_tray_texts(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        raise("eventStart", [row.type, 0])
        machine.moderatiorControlStarted = row.moderator
        machine.moderatiorName = row.name
        fakeBridge.clearLog()
        emit("startStreamingResult", [true, true])
        compare(machine.current_state, stateValue("STREAMING_STARTED"))
        compare(trayMessages(), [row.text])
        compare(machine.moderatiorControlStarted, false)
        compare(machine.standbyreminder, null)
    }

    // Names and addresses from the receiver reach the log escaped, the tray's text among them: a line
    // break in one cannot start a line of its own that reads like one of ours.
    readonly property string forgedLine: "2026-01-01 00:00:00.000 NativeUiManager::close ++"
    function test_receiver_text_in_log_lines_data() {
        return [
            { tag: "the moderator's name in the tray's text", sent: "Ada\n" + forgedLine + "\x1b[2K",
              logged: "tray message: Ada\\n" + forgedLine + "\\x1b[2K starts moderating.", send: function(text) {
                driveTo("WAIT_START_STREAMING")
                raise("eventStart", [2, 0])
                machine.moderatiorControlStarted = true
                machine.moderatiorName = text
                emit("startStreamingResult", [true, true])
            } },
            { tag: "a second remote view's address", sent: "rtsp://192.0.2.10/live\r\n" + forgedLine,
              logged: "a remote view is already open; rtsp://192.0.2.10/live\\r\\n" + forgedLine, send: function(text) {
                driveTo("WAIT_START_STREAMING")
                machine.triggerRemoteView()
                emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
                verify(machine.remoteView !== null)
                emit("startRemoteStreamingWithUrl", [1, text, true])
            } },
        ]
    }
    function test_receiver_text_in_log_lines(row) {
        createMachine()
        fakeBridge.clearLog()
        row.send(row.sent)
        var lines = fakeBridge.logLines()
        verify(lines.some(function(l) { return l.indexOf(row.logged) >= 0 }), "logged escaped: " + row.logged)
        lines.forEach(function(l) {
            if (l.indexOf(forgedLine) >= 0)
                verify(!/[\x00-\x1f\x7f]/.test(l), "a control character in the log line " + JSON.stringify(l))
        })
        if (machine.remoteView)
            machine.stopRemoteView()
    }

    function test_start_streaming_result_not_shown_and_refused() {
        createMachine()
        driveTo("STREAMING_STARTING")
        emit("startStreamingResult", [true, false])
        verify(machine.standbyreminder !== null, "the standby reminder opens")
        fakeBridge.clearCalls()
        emit("alreadyShown", [true])
        compare(fakeBridge.noteNames(), ["standbyreminder.closeStandbyReminderWindow"])
        createMachine()
        driveTo("STREAMING_STARTING")
        machine.moderatiorControlStarted = true
        emit("startStreamingResult", [false, false])
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare(machine.moderatiorControlStarted, false)
    }

    // A share the receiver refused and one whose media connection failed end on the same page, each
    // with its own reason; one the desktop declined (its dialog cancelled, no portal) with none of
    // them, the desktop's own notice aside.
    function test_start_streaming_failures_say_why_data() {
        return [
            { tag: "refused", from: "STREAMING_STARTING", to: "WAIT_START_STREAMING", signal: "startStreamingResult",
              args: [false, false], text: "Maximum connection limit reached" },
            { tag: "media", from: "STREAMING_STARTING", to: "WAIT_START_STREAMING",
              signal: "startStreamingConnectionFailed", args: [], text: "The media connection could not be made" },
            { tag: "moderated refused", from: "MODERATION_STREAMING_STARTING", to: "MODERATION",
              signal: "startStreamingResult", args: [false, false], text: "Maximum connection limit reached" },
            { tag: "moderated media", from: "MODERATION_STREAMING_STARTING", to: "MODERATION",
              signal: "startStreamingConnectionFailed", args: [], text: "The media connection could not be made" },
            { tag: "declined", from: "STREAMING_STARTING", to: "WAIT_START_STREAMING",
              signal: "startStreamingDeclined", args: [], text: "" },
            { tag: "moderated declined", from: "MODERATION_STREAMING_STARTING", to: "MODERATION",
              signal: "startStreamingDeclined", args: [], text: "" }
        ]
    }
    function test_start_streaming_failures_say_why(row) {
        createMachine()
        driveTo(row.from)
        machine.moderatiorControlStarted = true
        fakeBridge.clearCalls()
        emit(row.signal, row.args)
        compare(machine.current_state, stateValue(row.to))
        compare(machine.moderatiorControlStarted, false)
        var shown = fakeBridge.notes().filter(function(n) {
            return n.name === "pageWaitStartStreaming.streamingFailed" || n.name === "failMessageWindow.text="
        })
        compare(shown.length, row.text === "" ? 0 : 1)
        if (row.text !== "")
            compare(shown[0].args, [row.text])
    }

    function test_start_streaming_request_closes_picker_and_remote_view() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.windowProjectionEnabled = true
        machine.triggerMirroring()
        emit("startRemoteStreamingWithUrl", [7, "rtsp://192.0.2.10:8554/live", true])
        verify(machine.windowProjection !== null)
        verify(machine.remoteView !== null)
        fakeBridge.clearCalls()
        emit("startStreamingRequest")
        compare(machine.remoteView, null)
        compare(machine.windowProjection, null)
        compare(fakeBridge.lastArgs("startStreaming"), [1, 0])
        compare(machine.current_state, stateValue("STREAMING_STARTING"))
        compare(machine.moderatiorControlStarted, true)
        var names = fakeBridge.timeline()
        verify(names.indexOf("remoteView.rtspVideo.close") < names.indexOf("startStreaming"))
        verify(names.indexOf("stopRemoteStreaming") < names.indexOf("startStreaming"))
        verify(names.indexOf("startUpdateWindow") > names.indexOf("startStreaming"))
    }

    function test_stop_streaming_request() {
        createMachine()
        driveTo("STREAMING_STARTED")
        machine.moderatiorControlStarted = true
        fakeBridge.clearCalls()
        emit("stopStreamingRequest")
        compare(fakeBridge.timeline()[0], "controlBar.closeControlBarWindowOnly")
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare(fakeBridge.callCount("stopStreaming"), 1)
        compare(machine.moderatiorControlStarted, false)
    }

    function test_mute_streaming_request_answers_data() {
        return [{ tag: "OK mutes", answer: "buttonOKClicked", call: "muteStreaming" },
                { tag: "Cancel unmutes", answer: "buttonCancelClicked", call: "unmuteStreaming" }]
    }
    function test_mute_streaming_request_answers(row) {
        createMachine()
        driveTo("STREAMING_STARTED")
        emit("muteStreamingRequest")
        var dialog = machine.userMessageDialog
        verify(dialog !== null)
        compare(dialog.title, "Lumenweave")
        compare(dialog.text, "Do you want to switch audio to the other?")
        compare(dialog.timeout_enabled, true)
        fakeBridge.clearCalls()
        dialog[row.answer]()
        compare(fakeBridge.callNames(), [row.call])
        compare(machine.userMessageDialog, null)
        dialog.destroy()
    }

    function test_remote_view_url_gets_its_id_as_a_query_item_data() {
        return [{ tag: "plain", url: "rtsp://192.0.2.10:8554/live", expect: "rtsp://192.0.2.10:8554/live?remoteid=7" },
                { tag: "with a query", url: "rtsp://192.0.2.10:8554/live?token=ab",
                  expect: "rtsp://192.0.2.10:8554/live?token=ab&remoteid=7" },
                { tag: "with a fragment", url: "rtsp://192.0.2.10/live#x", expect: "rtsp://192.0.2.10/live?remoteid=7#x" }]
    }
    function test_remote_view_url_gets_its_id_as_a_query_item(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        emit("startRemoteStreamingWithUrl", [7, row.url, true])
        compare(fakeBridge.notes().filter(function(n) { return n.name === "remoteView.rtspVideo.open" })[0].args,
                [row.expect])
    }

    function test_remote_view_refused_opens_nothing() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.triggerRemoteView()
        emit("startRemoteStreamingWithUrl", [7, "rtsp://192.0.2.10/live", false])
        compare(machine.remoteView, null)
    }

    // A remote view that cannot be opened, whatever refused it (this sender's one-view guard or the
    // receiver: a failed start; the player: an address it refuses, a stream it cannot play, or one
    // that played and grew past its bound): the Mirroring and Remote View cards come back, the
    // failure is shown, and the next open goes out.
    function test_a_failed_remote_view_gives_the_cards_back_data() {
        return [{ tag: "refused start", answer: [-1, "", false], player: [], stopped: 0 },
                { tag: "address the player refuses", answer: [1, "rtsp://192.0.2.10/refused-by-player", true],
                  player: [], stopped: 1 },
                { tag: "stream the player cannot play", answer: [1, "rtsp://192.0.2.10/live", true],
                  player: [["openFinished", false]], stopped: 1 },
                { tag: "stream that grows past the player's bound", answer: [1, "rtsp://192.0.2.10/live", true],
                  player: [["openFinished", true], ["playbackFailed"]], stopped: 1 }]
    }
    function test_a_failed_remote_view_gives_the_cards_back(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.triggerRemoteView()
        fakeBridge.clearCalls()
        emit("startRemoteStreamingWithUrl", row.answer)
        // What the player says afterwards, in order.
        row.player.forEach(function(event) {
            verify(machine.remoteView !== null, event[0] + ": the view is still open")
            var video = machine.remoteView.rtspVideo
            video[event[0]].apply(video, event.slice(1))
        })
        compare(machine.remoteView, null)
        compare(fakeBridge.callCount("stopRemoteStreaming"), row.stopped)
        var cards = fakeBridge.notes().filter(function(n) {
            return n.name === "pageWaitStartStreaming.enableRemoteViewBtnClick" || n.name === "pageWaitStartStreaming.enableMirrorBtnClick"
        })
        verify(cards.length >= 2)
        cards.slice(-2).forEach(function(n) { compare(n.args, [true]) })
        var shown = fakeBridge.notes().filter(function(n) { return n.name === "pageWaitStartStreaming.streamingFailed" })
        compare(shown.length, 1)
        compare(shown[0].args, ["The remote view could not be opened"])
        fakeBridge.clearCalls()
        machine.triggerRemoteView()
        compare(fakeBridge.callCount("startRemoteStreaming"), 1)
    }

    function test_lock_sets_remote_view_right() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.moderationUnlockRemoteView = false
        fakeBridge.clearCalls()
        emit("startStreamingLock")
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        // As the flow has it: the lock sets the remote-view right to true.
        compare(machine.moderationUnlockRemoteView, true)
        compare(fakeBridge.notes()[0], { name: "pageWaitStartStreaming.enableMirrorBtnClick", args: [false] })
    }

    function test_server_lock_reaches_page_picker_and_moderation() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.triggerWindowProjection()
        fakeBridge.clearCalls()
        emit("serverLock", [true])
        compare(machine.receiverLock, true)
        compare(fakeBridge.noteNames(), ["pageWaitStartStreaming.doLock", "windowProjection.doLock"])
        fakeBridge.clearCalls()
        emit("serverLock", [false])
        compare(fakeBridge.noteNames(), ["pageWaitStartStreaming.doUnLock", "windowProjection.doUnLock"])
    }

    function test_capture_stop_in_sharing_and_elsewhere() {
        createMachine()
        driveTo("STREAMING_STARTED")
        fakeBridge.clearCalls()
        emit("streamingCaptureStop")
        // The bar closes itself and raises eventStop.
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        compare(fakeBridge.noteNames()[0], "controlBar.moderationStop")
        compare(fakeBridge.noteNames()[fakeBridge.noteNames().length - 1], "pageWaitStartStreaming.enableMirrorBtnClick")
        fakeBridge.clearCalls()
        emit("moderationControlStop")
        compare(fakeBridge.timeline(), [])
    }

    function test_moderation_handlers() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        emit("moderationSettingsResult", [true, 4])
        compare(machine.moderationAuth, true)
        emit("moderationModeratorOccupied")
        compare(fakeBridge.noteNames().indexOf("pageWaitStartStreaming.showModerationOccupied") >= 0, true)
        emit("moderationModeratorResult", [false])
        compare(fakeBridge.noteNames().indexOf("pageWaitStartStreaming.moderatorPasswordError") >= 0, true)
        fakeBridge.setAnswer("getModeratorClientID", 42)
        emit("moderationModeratorResult", [true])
        compare(machine.current_state, stateValue("MODERATION"))
        compare(machine.moderatorID, 42)
        var devices = [["1", "a"], ["2", "b"]]
        fakeBridge.setAnswer("countModerationList", 2)
        fakeBridge.setAnswer("getModerationList", function(i) { return devices[i] })
        fakeBridge.setAnswer("countModerationPlayingList", 1)
        fakeBridge.setAnswer("getModerationPlayingList", function(i) { return ["9", "p"] })
        fakeBridge.clearCalls()
        emit("moderationListResult")
        compare(fakeBridge.noteNames(), ["moderation.cleanModerationListModel", "moderation.updateModerationListModel",
            "moderation.updateModerationListModel", "moderation.cleanPlayingListModel",
            "moderation.updatePlayingListModel", "moderation.updateIconState", "moderation.updatePlayingListMenu",
            "moderation.updatePreview"])
        fakeBridge.clearCalls()
        emit("moderationThumbnails")
        compare(fakeBridge.noteNames(), ["moderation.updatePreview"])
    }

    function test_moderation_locks_and_enable() {
        createMachine()
        driveTo("STREAMING_STARTED")
        fakeBridge.setAnswer("getModeratorName", "Ada")
        fakeBridge.clearCalls()
        emit("moderationEnableRequest", [true])
        compare(machine.moderatiorName, "Ada")
        compare(machine.moderationPresenter, true)
        compare(machine.controlBar.moderationMode, true)
        verify(fakeBridge.noteNames().indexOf("controlBar.moderationLock") >= 0)
        emit("moderationLockRequest", [true])
        compare(machine.moderationUnlock, false)
        emit("moderationLockAudioRequest", [true])
        compare(machine.moderationUnlockAudio, false)
        emit("moderationLockRemoteViewRequest", [true])
        compare(machine.moderationUnlockRemoteView, false)
        compare(fakeBridge.notes().filter(function(n) { return n.name === "pageWaitStartStreaming.enableRemoteViewBtnClick" })
                .pop().args, [false])
        fakeBridge.clearCalls()
        emit("moderationEnableRequest", [false])
        compare([machine.moderationPresenter, machine.moderationUnlock, machine.moderationUnlockAudio,
                 machine.moderationUnlockRemoteView], [false, true, true, true])
        verify(fakeBridge.noteNames().indexOf("controlBar.moderationUnlock") >= 0)
    }

    function test_moderation_disconnect_data() {
        return [{ tag: "sharing", from: "MODERATION_STREAMING_STARTED", first: "controlBar.closeControlBarWindow" },
                { tag: "not sharing", from: "MODERATION", first: "" }]
    }
    function test_moderation_disconnect(row) {
        createMachine()
        driveTo(row.from)
        emit("moderationEnableRequest", [true])
        fakeBridge.clearCalls()
        emit("moderationControlDisconnect")
        compare(machine.moderationPresenter, false)
        compare(machine.current_state, stateValue("START_DEVICE_DISCOVERY"))
        if (row.first !== "")
            verify(fakeBridge.noteNames().indexOf(row.first) >= 0)
        compare(fakeBridge.callCount("disconnect"), 1)
    }

    function test_remote_view_signals_reach_the_window_and_are_replayed() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        emit("laserPointerEnable", [true])
        emit("remoteAnnotationEnable", [true])
        emit("remoteAnnotationCountEnable", [false])
        compare([machine.smartLaserPointerState, machine.remoteViewAnnotationState,
                 machine.remoteViewAnnotationCountState], [true, true, false])
        fakeBridge.clearCalls()
        emit("startRemoteStreamingWithUrl", [3, "rtsp://192.0.2.10/live", true])
        compare(fakeBridge.noteNames().filter(function(n) { return n.indexOf("remoteView.on") === 0 }),
                ["remoteView.onRemoteAnnotationCountDisable", "remoteView.onRemoteAnnotationEnabled",
                 "remoteView.onLaserPointerEnabled"])
        fakeBridge.clearCalls()
        emit("laserPointerResult", [true, 2])
        emit("laserPointerResult", [false, -1])
        emit("remoteAnnotationStarted", [1])
        emit("laserPointerEnable", [false])
        compare(fakeBridge.notes().map(function(n) { return [n.name, n.args] }),
                [["remoteView.enableLaserPointer", [2]], ["remoteView.onRemoteAnnotationStarted", [1]],
                 ["remoteView.onLaserPointerDisabled", []]])
    }

    function test_upgrade_signals_go_to_the_page_shown() {
        createMachine()
        fakeBridge.setAnswer("isHaveNewVersion", true)
        emit("upgradeResultFoundNewVersion", [false])
        emit("upgradeResultPercentageChanged", [40])
        driveTo("WAIT_START_STREAMING")
        emit("upgradeResultPercentageChanged", [60])
        emit("upgradeResultDownloadFail")
        compare(fakeBridge.notes().filter(function(n) { return n.name.indexOf("ownload") >= 0 || n.name.indexOf("ersion") >= 0 })
                .map(function(n) { return n.name }),
                ["pageWork.newVersionAvailable", "pageWaitStartStreaming.newVersionAvailable", "pageWork.setDownloadPercentage",
                 "pageWaitStartStreaming.setDownloadPercentage", "pageWaitStartStreaming.upgradeResultDownloadFail"])
        fakeBridge.setAnswer("getDownloadPercentage", 0.99)
        emit("upgradeResultDownloadFinished")
        compare(fakeBridge.callCount("overwriteAndRelaunch"), 0)
        fakeBridge.setAnswer("getDownloadPercentage", 1.0)
        emit("upgradeResultDownloadFinished")
        compare(fakeBridge.callCount("overwriteAndRelaunch"), 1)
        emit("upgradeResultAnnouncements", ["1.2.7", "Notes"])
        compare([pages.pageWork.updatedVersion, pages.pageWork.announcements], ["1.2.7", "Notes"])
    }

    function test_placement_results() {
        createMachine()
        emit("fullScreenStreamingResult", [true])
        compare(machine.isFullScreen, true)
        driveTo("STREAMING_STARTED")
        // The bar was made while isFullScreen was set: it shows the split icon at once.
        verify(fakeBridge.noteNames().indexOf("controlBar.updateFullSplitIcon") >= 0)
        fakeBridge.clearCalls()
        emit("fullScreenStreamingResult", [true])
        emit("splitScreenStreamingResult", [true])
        emit("splitScreenStreamingResult", [false])
        compare(fakeBridge.noteNames(), ["controlBar.updateFullSplitIcon", "controlBar.updateFullSplitIcon"])
        emit("fullScreenStreamingResult", [false])
        compare(machine.isFullScreen, false)
    }

    function test_floating_mode_and_window_bounds() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        raise("eventStart", [2, 5])
        emit("startStreamingResult", [true, true])
        fakeBridge.clearCalls()
        emit("updateFloatingMode", [true])
        compare(fakeBridge.noteNames(), ["controlBar.updatefloatingmode", "controlBar.updateAnnotation"])
        emit("windowBoundUpdate", [Qt.rect(10, 20, 300, 200)])
        compare(machine.windowrect, Qt.rect(10, 20, 300, 200))
    }

    // Signals the machine only logs change nothing else, in any state.
    function test_logged_only_signals_data() {
        var names = ["stopStreamingResult", "upgradeResultServerFail", "upgradeResultNoInternet", "openRemoteControlResult",
                     "closeRemoteControlResult", "setupRemoteControlResult", "unmuteStreamingRequest",
                     "stopRemoteStreamingWithUrl", "playRemoteStreamingResult", "stopRemoteStreamingResult",
                     "moderationControlPause", "moderationControlResume", "poorNetwork", "fineNetwork"]
        return names.map(function(n) { return { tag: n, signal: n } })
    }
    function test_logged_only_signals(row) {
        createMachine()
        driveTo("STREAMING_STARTED")
        fakeBridge.clearCalls()
        fakeBridge.clearLog()
        var meta = { stopStreamingResult: [true], openRemoteControlResult: [true], closeRemoteControlResult: [true],
                     setupRemoteControlResult: [true], stopRemoteStreamingWithUrl: [true] }
        emit(row.signal, meta[row.signal] || [])
        compare(fakeBridge.timeline(), [])
        compare(machine.current_state, stateValue("STREAMING_STARTED"))
        verify(fakeBridge.logLines().some(function(l) { return l.indexOf(row.signal) >= 0 }))
    }

    // --- timers ---
    function test_timer_intervals() {
        createMachine({ discoveryInterval: 5000 })
        compare(machine.discoveryInterval, 5000)
        compare(machine.streamingStatusInterval, 20000)
    }

    function test_discovery_timer_shows_the_empty_warning() {
        createMachine({ discoveryInterval: 150 })
        fakeBridge.clearCalls()
        tryCompare(machine, "current_state", stateValue("WAIT_CONNECT"), 3000)
        compare(fakeBridge.noteNames(), ["formConnection.clearDeviceListModel", "formConnection.controlSwitchToEmptyWarning"])
    }

    function test_discovery_timer_is_stopped_by_an_early_finish() {
        createMachine({ discoveryInterval: 300 })
        emit("queryDeviceListFinish")
        compare(machine.current_state, stateValue("WAIT_CONNECT"))
        fakeBridge.clearCalls()
        wait(600)
        compare(fakeBridge.timeline(), [])
    }

    function test_streaming_status_timer_data() {
        return [{ tag: "no streaming", streaming: false, from: "STREAMING_STARTING", to: "CONNECT_FAIL", disconnects: 1 },
                { tag: "streaming", streaming: true, from: "STREAMING_STARTING", to: "STREAMING_STARTING", disconnects: 0 },
                { tag: "moderation, no streaming", streaming: false, from: "MODERATION_STREAMING_STARTING",
                  to: "MODERATION", disconnects: 0 }]
    }
    function test_streaming_status_timer(row) {
        createMachine({ streamingStatusInterval: 200 })
        fakeBridge.setAnswer("getStreamingState", row.streaming)
        driveTo(row.from)
        fakeBridge.clearLog()
        tryVerify(function() { return fakeBridge.callCount("getStreamingState") === 1 }, 3000, "the streaming state asked for once")
        compare(machine.current_state, stateValue(row.to))
        compare(fakeBridge.callCount("disconnect"), row.disconnects)
        compare(fakeBridge.logLines().some(function(l) {
            return l.indexOf("The streaming state is false, send disconnect event") >= 0 }), !row.streaming)
    }

    function test_streaming_status_timer_stops_when_the_start_succeeds() {
        createMachine({ streamingStatusInterval: 200 })
        driveTo("STREAMING_STARTED")
        wait(400)
        compare(fakeBridge.callCount("getStreamingState"), 0)
        compare(machine.current_state, stateValue("STREAMING_STARTED"))
    }

    // --- quitting ---
    function test_every_state_quits_to_the_end_data() {
        return stateNames.filter(function(s) { return s !== "END" }).map(function(s) { return { tag: s, from: s } })
    }
    function test_every_state_quits_to_the_end(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.clearCalls()
        raise("eventClose", [""])
        compare(machine.current_state, stateValue("END"))
        compare(fakeBridge.callCount("stopDeviceDiscovery"), 1)
        compare(fakeBridge.callCount("close"), 1)
        tryCompare(machine, "running", false)
        raise("eventClose", [""])
        compare(fakeBridge.callCount("close"), 1)
    }

    // --- secrets ---
    function test_login_code_and_moderator_password_never_logged() {
        createMachine()
        driveTo("WAIT_INPUT_LOGIN_CODE")
        var code = "7351"
        var password = "Pa55-secret-word"
        machine.setLoginCode(code)
        compare(fakeBridge.lastArgs("sendLoginCode"), [code])
        emit("authResult", [1])
        machine.setLoginCode(code)
        emit("connectionAcceptResult", [true, ""])
        emit("moderationSettingsResult", [true, password.length])
        machine.requestoderatorRoleModeration(password)
        compare(fakeBridge.lastArgs("requestoderatorRoleModeration"), [password])
        emit("moderationModeratorResult", [true])
        compare(machine.moderation.password, password)
        machine.changePasswordModeration(password + "2")
        var leaks = fakeBridge.logLines().filter(function(l) {
            return l.indexOf(code) >= 0 || l.indexOf(password) >= 0 })
        compare(leaks, [])
    }
}
