import QtQuick 2.13
import "standins"
import "../../qml/uimanager_util.js" as Util

// The machine's service functions for pages and windows: guards, argument mappings, the window factory.
MachineTestCase {
    name: "UiMachineServices"

    function emit(name, args) { verify(fakeBridge.emitSignal(name, args || []), name) }

    // Each guarded function: the states in which it calls the bridge, and the call it makes.
    function test_guards_data() {
        var playing = ["STREAMING_STARTED", "MODERATION_STREAMING_STARTED"]
        var paused = ["STREAMING_PAUSED", "MODERATION_STREAMING_PAUSED"]
        var sharing = playing.concat(paused)
        var specs = [
            { fn: "streamingAudioControl", args: [true], call: "unmuteStreaming", states: playing },
            { fn: "streamingAudioControl", args: [false], call: "muteStreaming", states: playing },
            { fn: "streamingPauseControl", args: [], call: "pauseStreaming", states: playing },
            { fn: "streamingResumeControl", args: [], call: "resumeStreaming", states: paused },
            { fn: "streamingFullScreenControl", args: [], call: "fullScreenStreaming", states: sharing },
            { fn: "streamingSplitScreenControl", args: [], call: "splitScreenStreaming", states: sharing },
            { fn: "streamingForceSplitScreen", args: [], call: "forceSplitScreenStreaming", states: sharing },
            { fn: "isStreamingScreenFull", args: [], call: "isFullScreen", states: ["STREAMING_STARTING"].concat(sharing) }
        ]
        var data = []
        for (var i = 0; i < specs.length; ++i) {
            for (var s = 0; s < stateNames.length - 1; ++s) {
                var state = stateNames[s]
                data.push({ tag: specs[i].fn + "(" + specs[i].args.join(",") + ") in " + state, fn: specs[i].fn,
                            args: specs[i].args, call: specs[i].call, from: state,
                            calls: specs[i].states.indexOf(state) >= 0 })
            }
        }
        return data
    }
    function test_guards(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.clearCalls()
        fakeBridge.clearLog()
        machine[row.fn].apply(machine, row.args)
        compare(fakeBridge.callNames(), row.calls ? [row.call] : [])
        if (!row.calls && row.fn !== "isStreamingScreenFull")
            verify(fakeBridge.logLines().length > 0, "a refused call writes a log line")
    }

    function test_playing_and_audio_state_data() {
        return [
            { tag: "not sharing", from: "WAIT_START_STREAMING", control: true, audio: true, playing: false, code: 3 },
            { tag: "no sound control", from: "STREAMING_STARTED", control: false, audio: true, playing: true, code: 2 },
            { tag: "unmuted", from: "STREAMING_STARTED", control: true, audio: true, playing: true, code: 0 },
            { tag: "muted", from: "STREAMING_PAUSED", control: true, audio: false, playing: false, code: 1 },
            { tag: "moderated unmuted", from: "MODERATION_STREAMING_STARTED", control: true, audio: true, playing: true,
              code: 0 },
            { tag: "moderated paused muted", from: "MODERATION_STREAMING_PAUSED", control: true, audio: false,
              playing: false, code: 1 }
        ]
    }
    function test_playing_and_audio_state(row) {
        createMachine()
        driveTo(row.from)
        fakeBridge.setAnswer("isAudioControlEnabled", row.control)
        fakeBridge.setAnswer("getAudioState", row.audio)
        compare(machine.getStreamingAudioState(), row.code)
        compare(machine.isStreamingPlaying(), row.playing)
    }

    // The moderation commands: (function, arguments) -> controlPresenterModeration arguments.
    function test_moderation_control_table_data() {
        return [
            { tag: "lock", fn: "moderationLockControl", args: [], expect: [0, 0, 9, 0, 0, 0] },
            { tag: "unlock", fn: "moderationUnlockControl", args: [], expect: [0, 0, 10, 0, 0, 0] },
            { tag: "permission 5", fn: "moderationPermissionControl", args: [5], expect: [0, 0, 9, 0, 0, 5] },
            { tag: "permission 1", fn: "moderationPermissionControl", args: [1], expect: [0, 0, 9, 0, 0, 1] },
            { tag: "permission 0", fn: "moderationPermissionControl", args: [0], expect: [0, 0, 10, 0, 0, 0] },
            { tag: "permission -3", fn: "moderationPermissionControl", args: [-3], expect: [0, 0, 10, 0, 0, 0] },
            { tag: "disconnect id", fn: "moderationDisconnectIdControl", args: [17], expect: [17, 0, 6, 0, 0, 0] },
            { tag: "disconnect all", fn: "moderationDisconnectAllControl", args: [], expect: [0, 0, 7, 0, 0, 0] },
            { tag: "start", fn: "moderationStartControl", args: [17, 3], expect: [17, 0, 4, 0, 3, 0] },
            { tag: "stop", fn: "moderationStopControl", args: [17, 2], expect: [17, 0, 5, 0, 2, 0] },
            { tag: "pause", fn: "moderationPauseControl", args: [17, 1, 2], expect: [17, 0, 0, 1, 2, 0] },
            { tag: "resume", fn: "moderationResumeControl", args: [17, 2, 1], expect: [17, 0, 1, 2, 1, 0] },
            { tag: "mute", fn: "moderationAudioControl", args: [17, true, 0, 3], expect: [17, 0, 2, 0, 3, 0] },
            { tag: "unmute", fn: "moderationAudioControl", args: [17, false, 0, 3], expect: [17, 0, 3, 0, 3, 0] },
            { tag: "mute not exactly true", fn: "moderationAudioControl", args: [17, 1, 0, 3], expect: [17, 0, 3, 0, 3, 0] },
            { tag: "screen", fn: "moderationScreenControl", args: [17, 1, 0], expect: [17, 0, 11, 1, 0, 0] }
        ]
    }
    function test_moderation_control_table(row) {
        createMachine()
        fakeBridge.clearCalls()
        machine[row.fn].apply(machine, row.args)
        compare(fakeBridge.callNames(), ["controlPresenterModeration"])
        compare(fakeBridge.lastArgs("controlPresenterModeration"), row.expect)
        verify(fakeBridge.allCalls().some(function(c) { return c.name.indexOf("ui_MODERATION_CONTROL_") === 0 }),
               "the control value is read through the bridge's constant")
    }

    function test_moderator_request_refused_locally_without_a_receiver_password_data() {
        return [{ tag: "no password set, one typed", auth: false, typed: "abc", asks: false },
                { tag: "no password set, none typed", auth: false, typed: "", asks: true },
                { tag: "password set", auth: true, typed: "abc", asks: true }]
    }
    function test_moderator_request_refused_locally_without_a_receiver_password(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.moderationAuth = row.auth
        fakeBridge.clearCalls()
        machine.requestoderatorRoleModeration(row.typed)
        compare(fakeBridge.callCount("requestoderatorRoleModeration"), row.asks ? 1 : 0)
        compare(fakeBridge.noteNames().indexOf("pageWaitStartStreaming.moderatorPasswordError") >= 0, !row.asks)
        compare(machine.moderationPasswd, row.asks ? row.typed : "")
    }

    function test_change_password_sets_the_auth_flag_before_the_answer() {
        createMachine()
        machine.changePasswordModeration("abcd")
        compare(machine.moderationAuth, true)
        machine.changePasswordModeration("")
        compare(machine.moderationAuth, false)
        compare(fakeBridge.calls().filter(function(c) { return c.name === "changePasswordModeration" })
                .map(function(c) { return c.args[0] }), ["abcd", ""])
    }

    function test_laser_and_annotation_routing_data() {
        return [
            { tag: "window sharing", type: 2, remote: false,
              expect: ["startLocalLaserPointer", "stopLocalLaserPointer", "getWindowBound", "startSLRemoteAnnotation",
                       "drawSLRemoteAnnotation", "eraseSLRemoteAnnotation", "setupSLRemoteAnnotationCanvas",
                       "clearSLRemoteAnnotation", "clearSLRemoteAnnotation", "stopSLRemoteAnnotation"] },
            { tag: "remote view", type: 1, remote: true,
              expect: ["startLaserPointer", "stopLaserPointer", "pauseResumeLaserPointer", "hideShowLaserPointer",
                       "startRemoteAnnotation", "drawRemoteAnnotation", "eraseRemoteAnnotation", "setupRemoteAnnotation",
                       "stopRemoteAnnotation"] },
            { tag: "screen sharing", type: 1, remote: false,
              expect: ["startLocalLaserPointer", "stopLocalLaserPointer"] }
        ]
    }
    function test_laser_and_annotation_routing(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        if (row.remote)
            emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
        machine.mirroringType = row.type
        machine.windowID = 99
        fakeBridge.clearCalls()
        machine.triggerLaserPointer()
        machine.exitLaserPointer()
        machine.pauseLaserPointer()
        machine.hideLaserPointer()
        machine.triggerRemoteAnnotation()
        machine.drawRemoteAnnotation(0.25, 0.5, 1)
        machine.eraseRemoteAnnotation(0.5, 0.25, 2)
        machine.setupRemoteAnnotation(5, 3)
        machine.clearRemoteAnnotation()
        machine.exitRemoteAnnotation()
        compare(fakeBridge.callNames(), row.expect)
        if (row.type === 2) {
            compare(fakeBridge.lastArgs("getWindowBound"), [99])
            compare(fakeBridge.lastArgs("drawSLRemoteAnnotation"), [0.25, 0.5, 1])
        } else if (row.remote) {
            compare(fakeBridge.lastArgs("setupRemoteAnnotation"), [5, 3])
        }
    }

    function test_forwarding_functions() {
        createMachine()
        fakeBridge.setAnswer("getPicturesDirectory", "/home/u/Pictures/")
        fakeBridge.setAnswer("getDockHOffset", 12)
        fakeBridge.setAnswer("getDockVOffset", 34)
        fakeBridge.setAnswer("getUserName", "ada")
        fakeBridge.setAnswer("isHaveNewVersion", true)
        fakeBridge.setAnswer("getDownloadPercentage", 0.5)
        fakeBridge.setAnswer("getWiFiSSID", "net")
        fakeBridge.clearCalls()
        machine.windowID = 3
        compare(machine.getPicturesDirectory(), "/home/u/Pictures/")
        compare(machine.getDockHOffset(), 12)
        compare(machine.getDockVOffset(), 34)
        compare(machine.getUserName(), "ada")
        compare(machine.isHaveNewVersion(), true)
        compare(machine.getSWDownloadPercentage(), 0.5)
        machine.captureAndSave("/home/u/Pictures/shot.png")
        compare(fakeBridge.lastArgs("captureAndSave"), [3, "/home/u/Pictures/shot.png"])
        machine.openFilePath("/tmp/x.png")
        machine.hideCursor()
        machine.unhideCursor()
        machine.controlLaserPointer(0.1, -0.2)
        machine.triggerAnnotation()
        machine.exitAnnotation()
        machine.askMicrophonePermission()
        machine.askScreenRecordingPermission()
        machine.installAllDriver()
        machine.installAudioDriver()
        machine.installCameraDriver()
        machine.startCheckNewSWVersion()
        machine.startUpgradeSW(true)
        machine.moderationRefreshControl()
        machine.moderationExitControl()
        machine.setUserName("grace")
        machine.updateCurrentSSID()
        machine.triggerOSS()
        compare(pages.openSourceLicensePage.visible, true)
        machine.hideOSS()
        compare(pages.openSourceLicensePage.visible, false)
        compare(fakeBridge.callNames().slice(6), ["captureAndSave", "openFilePath", "hideCursor", "unhideCursor",
            "controlLaserPointer", "triggerAnnotation", "exitAnnotation", "askMicrophonePermission",
            "askScreenRecordingPermission", "installAllDriver", "installAudioDriver", "installCameraDriver",
            "startCheckNewSWVersion", "startUpgradeSW", "refreshPresenterListModeration",
            "releaseModeratorRoleModeration", "setUserName", "getWiFiSSID"])
        compare(fakeBridge.lastArgs("startUpgradeSW"), [true])
        compare(machine.current_ssid, "net")
        verify(fakeBridge.logLines().some(function(l) { return l.indexOf("tray message: Set user name success.") >= 0 }))
    }

    function test_mirroring_data() {
        return [{ tag: "window sharing allowed", allowed: true, picker: true, starts: false },
                { tag: "window sharing not allowed", allowed: false, picker: false, starts: true }]
    }
    function test_mirroring(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.windowProjectionEnabled = row.allowed
        fakeBridge.setAnswer("countWindowList", 2)
        fakeBridge.setAnswer("getWindowList", function(i) { return ["" + (100 + i), "App " + i, "pid"] })
        fakeBridge.clearCalls()
        machine.triggerMirroring()
        compare(machine.windowProjection !== null, row.picker)
        compare(machine.current_state, stateValue(row.starts ? "STREAMING_STARTING" : "WAIT_START_STREAMING"))
        if (row.starts) {
            compare(fakeBridge.lastArgs("startStreaming"), [1, 0])
            return
        }
        compare(fakeBridge.timeline().filter(function(n) { return n.indexOf("is") !== 0 }),
                ["pageWaitStartStreaming.screenRecordingPermitted=", "pageWaitStartStreaming.microphonePermitted=",
                 "pageWaitStartStreaming.audioDriverInstalled=", "pageWaitStartStreaming.cameraDriverInstalled=",
                 "pageWaitStartStreaming.enableMirrorBtnClick", "windowProjection.title=", "stopUpdateWindow",
                 "getPlatformWindowListInfo", "windowProjection.cleanWindowListModel", "countWindowList",
                 "getWindowList", "windowProjection.updateWindowListModel", "countWindowList", "getWindowList",
                 "windowProjection.updateWindowListModel", "countWindowList", "windowProjection.show"])
        compare(machine.windowProjection.title, "Lumenweave")
        // A second press while the picker is open makes no second one.
        var picker = machine.windowProjection
        fakeBridge.clearCalls()
        machine.triggerMirroring()
        compare(machine.windowProjection, picker)
        compare(fakeBridge.noteNames().indexOf("windowProjection.title="), -1)
        emit("windowListIconUpdate", [0])
        emit("windowListImageUpdate", [0])
        verify(fakeBridge.noteNames().indexOf("windowProjection.windowListIconImageReload") >= 0)
        verify(fakeBridge.noteNames().indexOf("windowProjection.windowListImageReload") >= 0)
        fakeBridge.clearCalls()
        machine.exitWindowProjection()
        compare(machine.windowProjection, null)
        compare(fakeBridge.callNames(), ["startUpdateWindow"])
    }

    function test_meeting_and_driver_dialog_data() {
        return [{ tag: "both drivers", audio: true, camera: true, type: 0, title: "" },
                { tag: "none, type 0", audio: false, camera: false, type: 0,
                  title: "Install Audio & Camera driver to use Conference" },
                { tag: "audio missing, type 1", audio: false, camera: true, type: 1,
                  title: "Install Audio driver to use Conference" },
                { tag: "camera missing, type 2", audio: true, camera: false, type: 2,
                  title: "Install Camera driver to use Conference" }]
    }
    function test_meeting_and_driver_dialog(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        fakeBridge.setAnswer("isAudioDriverInstalled", row.audio)
        fakeBridge.setAnswer("isCameraDriverInstalled", row.camera)
        machine.showDriverWindow(row.type)
        if (row.title === "") {
            compare(machine.permissionDialog2, null)
            compare(fakeBridge.lastArgs("startStreaming"), [10, 0])
            return
        }
        compare(machine.permissionDialog2.title, row.title)
        compare(machine.permissionDialog2.permission, row.type)
        machine.exitDriverWindow()
        compare(machine.permissionDialog2, null)
    }

    function test_permission_dialog_titles_data() {
        return [{ tag: "screen", type: 0, title: "Allow Lumenweave to share your screen" },
                { tag: "microphone", type: 1, title: "Allow Lumenweave to access your microphone" }]
    }
    function test_permission_dialog_titles(row) {
        createMachine()
        machine.showPermissionWindow(row.type)
        compare([machine.permissionDialog.title, machine.permissionDialog.permission], [row.title, row.type])
        machine.exitPermissionDialog()
        compare(machine.permissionDialog, null)
    }

    // --- the window factory ---
    function test_control_bar_properties_in_order_data() {
        return [{ tag: "short name", room: "Room", ip: "192.0.2.10", title: "Room", height: 30 },
                { tag: "no name", room: "", ip: "192.0.2.10", title: "192.0.2.10", height: 30 },
                { tag: "24 characters", room: "abcdefghijklmnopqrstuvwx", ip: "192.0.2.10",
                  title: "abcdefghijklmnopqrstuvwx", height: 50 },
                { tag: "23 characters", room: "abcdefghijklmnopqrstuvw", ip: "192.0.2.10",
                  title: "abcdefghijklmnopqrstuvw", height: 30 }]
    }
    function test_control_bar_properties_in_order(row) {
        createMachine()
        driveTo("STREAMING_STARTING")
        machine.room_name = row.room
        machine.connection_ip = row.ip
        machine.microphonePermitted = true
        machine.streamingAnnotationEnabled = true
        fakeBridge.clearCalls()
        raise("eventSuccess", [""])
        var bar = fakeBridge.notes().filter(function(n) { return n.name.indexOf("controlBar.") === 0 })
        var expected = [["controlBar.microphonePermitted=", [true]], ["controlBar.audioDriverInstalled=", [false]],
                        ["controlBar.moderationMode=", [false]], ["controlBar.moderationProjection=", [true]],
                        ["controlBar.moderationAudio=", [true]], ["controlBar.annotationEnabled=", [true]],
                        ["controlBar.title=", [row.title]]]
        if (row.height !== 30)
            expected.push(["controlBar.titleBarHeight=", [row.height]])
        // The bar was made while the share started: its sound icon is read again once it is sharing.
        expected.push(["controlBar.updateAudioIcon", []], ["controlBar.setPosition", []], ["controlBar.show", []])
        compare(bar.map(function(n) { return [n.name, n.args] }), expected)
    }

    // The bar is made while the receiver answers the start, and that one is shown; a start the
    // receiver refuses keeps it for the next, so one is made at most.
    function test_control_bar_made_while_the_share_starts_data() {
        return [{ tag: "share", state: "STREAMING_STARTING" },
                { tag: "moderated share", state: "MODERATION_STREAMING_STARTING" }]
    }
    function test_control_bar_made_while_the_share_starts(row) {
        createMachine()
        driveTo(row.state)
        var incubator = machine.barIncubator
        verify(incubator !== null)
        tryCompare(incubator, "status", Component.Ready)
        var made = incubator.object
        compare(machine.controlBar, null)
        raise("eventSuccess", [""])
        compare(machine.controlBar, made)
        compare(machine.barIncubator, null)
    }
    function test_control_bar_made_once_across_refused_starts() {
        createMachine()
        driveTo("STREAMING_STARTING")
        var incubator = machine.barIncubator
        tryCompare(incubator, "status", Component.Ready)
        raise("eventReject", [""])
        compare(machine.current_state, stateValue("WAIT_START_STREAMING"))
        raise("eventStart", [1, 0])
        compare(machine.current_state, stateValue("STREAMING_STARTING"))
        compare(machine.barIncubator, incubator)
        raise("eventSuccess", [""])
        compare(machine.controlBar, incubator.object)
    }

    function test_moderation_window_properties() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.moderationPasswd = "pw"
        machine.moderatorID = 8
        machine.minAdminPasswordLength = 4
        machine.maxAdminPasswordLength = 10
        machine.receiverLock = true
        fakeBridge.clearCalls()
        machine.triggerModeration()
        compare(fakeBridge.notes().map(function(n) { return [n.name, n.args] }),
                [["moderation.title=", ["Lumenweave"]], ["moderation.password=", ["pw"]], ["moderation.moderatorID=", [8]],
                 ["moderation.minPasswordLength=", [4]], ["moderation.maxPasswordLength=", [10]],
                 ["moderation.ssid=", ["192.0.2.10"]], ["moderation.doLock", []], ["moderation.show", []],
                 ["mainWindow.hide", []]])
        machine.moderation.isPlaying(0)
        compare([machine.isModerationPlaying(1), machine.getModerationAudioState(1), machine.isModerationScreenFull(1)],
                [true, 1, true])
        machine.closeModeration()
        compare(machine.moderation, null)
        compare([machine.isModerationPlaying(1), machine.getModerationAudioState(1)], [false, 2])
    }

    function test_annotation_window_data() {
        return [{ tag: "window shared", type: 2 }, { tag: "screen shared", type: 1 }]
    }
    function test_annotation_window(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        raise("eventStart", [row.type, 0])
        raise("eventSuccess", [""])
        emit("windowBoundUpdate", [Qt.rect(10, 20, 640, 480)])
        fakeBridge.clearCalls()
        machine.showAnnotationWindow(5, 6)
        var window = machine.annotation
        verify(window !== null)
        var screen = Qt.application.screens[0]
        if (row.type === 2) {
            compare([window.canvas_x, window.canvas_y, window.canvas_width, window.canvas_height, window.splitscreen],
                    [10, 20, 640, 480, true])
        } else {
            compare(window.screen, screen)
            compare([window.x, window.y], [screen.virtualX + (screen.width - 400) / 2,
                                           screen.virtualY + (screen.height - 300) / 2])
            compare([window.canvas_x, window.canvas_y, window.canvas_width, window.canvas_height, window.splitscreen],
                    [0, 0, screen.width, screen.height, false])
        }
        var names = fakeBridge.noteNames()
        compare(names.slice(names.length - 3), ["controlBar.hide", "annotation.show", "controlBar.show"])
        fakeBridge.clearCalls()
        emit("remoteSLAnnotationResult", [false])
        compare(fakeBridge.noteNames(), ["annotation.onRemoteAnnotationStarted"])
        machine.closeAnnotationWindow()
        compare(fakeBridge.noteNames()[1], "controlBar.closeAnnotationWindow")
    }

    // The overlay that holds a picture of its screen takes it once the bridge finds the control bar,
    // hidden first, off the screen; then it shows itself and the bar above it. A bar still on the
    // screen at the bound, or one that goes with the share meanwhile, does not keep the overlay shut.
    // Where no picture is held the overlay and the bar are shown at once.
    function test_annotation_picture_once_the_bar_left_data() {
        return [{ tag: "no picture held", held: false, onScreenFor: 0,
                  order: ["controlBar.hide", "annotation.show", "controlBar.show"] },
                { tag: "bar off at once", held: true, onScreenFor: 0,
                  order: ["controlBar.hide", "windowOnScreen", "annotation.holdScreenPicture", "annotation.show",
                          "controlBar.show"] },
                { tag: "bar off after four asks", held: true, onScreenFor: 4,
                  order: ["controlBar.hide", "windowOnScreen", "windowOnScreen", "windowOnScreen", "windowOnScreen",
                          "windowOnScreen", "annotation.holdScreenPicture", "annotation.show", "controlBar.show"] },
                { tag: "bar never off", held: true, onScreenFor: -1, warned: true,
                  order: ["controlBar.hide", "annotation.holdScreenPicture", "annotation.show", "controlBar.show"] },
                { tag: "bar closed with the share meanwhile", held: true, onScreenFor: -1, stopped: true,
                  order: ["controlBar.hide", "controlBar.closeControlBarWindowOnly", "annotation.holdScreenPicture",
                          "annotation.show"] }]
    }
    function test_annotation_picture_once_the_bar_left(row) {
        createMachine({ annotationBarLeavingBound: 400 })
        driveTo("WAIT_START_STREAMING")
        raise("eventStart", [1, 0])
        raise("eventSuccess", [""])
        var bar = machine.controlBar
        verify(bar !== null)
        fakeBridge.setAnswer("transparentWindowsShowBlack", row.held)
        var asked = []
        fakeBridge.setAnswer("windowOnScreen", function(window) {
            asked.push(window)
            return row.onScreenFor < 0 || asked.length <= row.onScreenFor
        })
        fakeBridge.clearCalls()
        fakeBridge.clearLog()
        verify(machine.showAnnotationWindow(5, 6))
        // Open from the click on: a second click only shows it.
        verify(machine.isAnnotationWindowOpen())
        if (row.stopped)
            emit("stopStreamingRequest", [])
        tryVerify(function() { return fakeBridge.noteNames().indexOf("annotation.show") >= 0 }, 10000,
                  "the overlay shown")
        var steps = ["controlBar.hide", "controlBar.show", "controlBar.closeControlBarWindowOnly", "windowOnScreen",
                     "annotation.holdScreenPicture", "annotation.show"]
        var order = fakeBridge.timeline().filter(function(n) { return steps.indexOf(n) >= 0 })
        // However often the bar was asked about while it stayed.
        if (row.onScreenFor < 0)
            order = order.filter(function(n) { return n !== "windowOnScreen" })
        compare(order, row.order)
        verify(asked.every(function(window) { return window === bar }))
        compare(fakeBridge.logLines().some(function(l) { return l.indexOf("still on the screen") >= 0 }), !!row.warned)
        compare(machine.annotation !== null, true)
    }

    function test_fail_window_back_button_shows_the_sharing_page() {
        createMachine()
        driveTo("MODERATION_STREAMING_STARTING")
        raise("eventReject", [""])
        var shown = fakeBridge.notes().filter(function(n) { return n.name === "failMessageWindow.show" })
        compare(shown.length, 1)
        var window = shown[0].args[0]
        compare([window.title, window.text, window.buttonText, window.mainImage, window.buttonImage, window.clickType],
                ["Lumenweave", "Maximum connection limit reached", "Back", "qrc:///img_login_code_error.svg",
                 "qrc:///icon_back.svg", 0])
        resetPages()
        fakeBridge.clearCalls()
        window.buttonClicked()
        compare(fakeBridge.noteNames(), ["pageWork.visible=", "pageLoginCode.visible=", "pageConnecting.visible=",
                                         "pageWaitStartStreaming.resetModeration", "pageWaitStartStreaming.visible=",
                                         "mainWindow.show"])
        compare(pages.pageWaitStartStreaming.visible, true)
        window.destroy()
    }

    function test_factory_error_opens_nothing_data() {
        return [{ tag: "missing document", root: "file:///nonexistent-sender-qml/" },
                { tag: "broken document", root: Qt.resolvedUrl("standins/broken/") }]
    }
    function test_factory_error_opens_nothing(row) {
        createMachine({ windowComponentRoot: row.root })
        driveTo("STREAMING_STARTING")
        fakeBridge.clearLog()
        fakeBridge.clearCalls()
        raise("eventSuccess", [""])
        compare(machine.controlBar, null)
        compare(machine.current_state, stateValue("STREAMING_STARTED"))
        compare(fakeBridge.noteNames().indexOf("mainWindow.hide"), -1, "the main window stays when no bar opens")
        verify(fakeBridge.logLines().some(function(l) {
            return l.indexOf("cannot load " + row.root + "ControlBarWindow2.qml") >= 0 }), "the error is logged")
    }

    function test_remote_view_window_shown_when_the_stream_starts() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
        verify(machine.remoteView !== null)
        // Shown before the stream is opened into it.
        var names = fakeBridge.noteNames()
        compare(names.slice(names.length - 2), ["remoteView.show", "remoteView.rtspVideo.open"])
        machine.stopRemoteView()
    }

    function test_references_dropped_when_the_machine_destroys_a_window() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
        var remote = machine.remoteView
        machine.stopRemoteView()
        compare(machine.remoteView, null)
        compare(fakeBridge.callCount("stopRemoteStreaming"), 1)
        // Once made, a window the bar closes itself is no longer referenced either.
        raise("eventStart", [1, 0])
        raise("eventSuccess", [""])
        var bar = machine.controlBar
        verify(bar !== null)
        bar.closeControlBarWindowOnly()
        tryCompare(machine, "controlBar", null)
    }

    // One remote view: a second answer, or a second request from a card the moderator's unlock turned
    // back on, opens no second window; the card comes back once the view has closed.
    function test_one_remote_view_window() {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        machine.triggerRemoteView()
        compare(fakeBridge.callCount("startRemoteStreaming"), 1)
        emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
        var first = machine.remoteView
        verify(first !== null)
        emit("startRemoteStreamingWithUrl", [1, "rtsp://192.0.2.10/live", true])
        compare(fakeBridge.noteNames().filter(function(n) { return n === "remoteView.show" }).length, 1)
        verify(machine.remoteView === first)
        fakeBridge.clearCalls()
        emit("moderationLockRemoteViewRequest", [false])
        compare(fakeBridge.notes().filter(function(n) { return n.name === "pageWaitStartStreaming.enableRemoteViewBtnClick" })
                    .map(function(n) { return n.args[0] }), [false])
        machine.triggerRemoteView()
        compare(fakeBridge.callCount("startRemoteStreaming"), 0)
        fakeBridge.clearCalls()
        machine.stopRemoteView()
        compare(fakeBridge.callCount("stopRemoteStreaming"), 1)
        compare(fakeBridge.notes().filter(function(n) { return n.name === "pageWaitStartStreaming.enableRemoteViewBtnClick" })
                    .map(function(n) { return n.args[0] }), [true])
        emit("startRemoteStreamingWithUrl", [2, "rtsp://192.0.2.10/live", true])
        verify(machine.remoteView !== null && machine.remoteView !== first)
        machine.stopRemoteView()
    }

    // One overlay; and a shared screen that has gone since the share started makes none, cleanly.
    function test_one_annotation_overlay_data() {
        return [{ tag: "screen shared", type: 1, id: 0, opens: true },
                { tag: "window shared", type: 2, id: 4711, opens: true },
                { tag: "shared screen gone", type: 1, id: 7, opens: false }]
    }
    function test_one_annotation_overlay(row) {
        createMachine()
        driveTo("WAIT_START_STREAMING")
        raise("eventStart", [row.type, row.id])
        raise("eventSuccess", [""])
        fakeBridge.clearCalls()
        fakeBridge.clearLog()
        compare(machine.showAnnotationWindow(5, 6), row.opens)
        compare(machine.isAnnotationWindowOpen(), row.opens)
        if (!row.opens) {
            compare(machine.annotation, null)
            verify(fakeBridge.logLines().some(function(l) { return l.indexOf("screen 7 is gone") >= 0 }))
        }
        compare(machine.showAnnotationWindow(5, 6), false)
        compare(fakeBridge.noteNames().filter(function(n) { return n === "annotation.show" }).length, row.opens ? 1 : 0)
    }

    // The failure window is held while it is shown: a collection leaves it on screen.
    function test_fail_window_survives_a_collection() {
        createMachine()
        driveTo("MODERATION_STREAMING_STARTING")
        raise("eventReject", [""])
        var shown = fakeBridge.notes().filter(function(n) { return n.name === "failMessageWindow.show" })
        compare(shown.length, 1)
        shown = null
        fakeBridge.clearCalls()
        gc()
        wait(0)
        compare(fakeBridge.noteNames().indexOf("failMessageWindow.destroyed"), -1)
        // A second failure while it is shown brings the same window up again.
        machine.showStreamingFailMessageWindow()
        compare(fakeBridge.noteNames(), ["failMessageWindow.show"])
        machine.failMessageWindow.buttonClicked()
        machine.failMessageWindow.destroy()
        tryCompare(machine, "failMessageWindow", null)
    }

    // --- plain helpers ---
    function test_ratio_table_data() {
        return [{ tag: "3840x2160", w: 3840, h: 2160, r: 1.0 }, { tag: "2880x1800", w: 2880, h: 1800, r: 1.1 },
                { tag: "1920x1080", w: 1920, h: 1080, r: 1.1 }, { tag: "1920x1079", w: 1920, h: 1079, r: 1.32 },
                { tag: "1600x900", w: 1600, h: 900, r: 1.32 }, { tag: "1280x1024", w: 1280, h: 1024, r: 1.7 },
                { tag: "1366x768", w: 1366, h: 768, r: 1.6 }, { tag: "1440x900", w: 1440, h: 900, r: 1.6 },
                { tag: "1280x720", w: 1280, h: 720, r: 1.7 }, { tag: "1024x768", w: 1024, h: 768, r: 1.8 },
                { tag: "960x540", w: 960, h: 540, r: 2 }, { tag: "800x600", w: 800, h: 600, r: 1.6 },
                { tag: "windows 1920x1080 at 2", w: 1920, h: 1080, os: "windows", dpr: 2, r: 1.0 * 2 * 1.05 },
                { tag: "windows 1280x720 at 1", w: 1280, h: 720, os: "windows", dpr: 1, r: 1.7 },
                { tag: "linux 1920x1080 at 2", w: 1920, h: 1080, os: "linux", dpr: 2, r: 1.1 }]
    }
    function test_ratio_table(row) {
        fuzzyCompare(Util.ratioForScreen(row.w, row.h, row.os || "linux", row.dpr || 1), row.r, 1e-9)
    }

    // The escape of text from outside in log lines, by the native side's rules.
    function test_printable_data() {
        return [
            { tag: "plain and UTF-8 text stays", text: "Room 7 · Salle été", shown: "Room 7 · Salle été" },
            { tag: "line breaks and a tab", text: "a\nb\r\nc\td", shown: "a\\nb\\r\\nc\\td" },
            { tag: "other control characters and DEL", text: "\x00\x1b[2K\x7f", shown: "\\x00\\x1b[2K\\x7f" },
            { tag: "a backslash is doubled", text: "a\\nb", shown: "a\\\\nb" },
            { tag: "not a string", text: 42, shown: "42" },
        ]
    }
    function test_printable(row) {
        compare(Util.printable(row.text), row.shown)
    }

    function test_ratio_is_computed_once() {
        createMachine()
        var first = machine.getRatio(0)
        compare(first[0], first[1])
        compare(first[0], 1.1, "Xvfb's 1920x1080 screen")
        machine.scale_ratio = [3, 3]
        compare(machine.getRatio(0), [3, 3])
    }
}
