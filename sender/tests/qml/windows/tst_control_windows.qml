import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0

// The control bar, the standby reminder and the network note against a recording state machine.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: sfproMedium; property string name: "SF Pro Text" }
    QtObject { id: sfproRegular; property string name: "SF Pro Text" }
    RecordingMachine { id: smManager }

    function make(file, properties) {
        var component = Qt.createComponent("qrc:///" + file)
        if (component.status !== Component.Ready)
            console.log(component.errorString())
        var window = component.createObject(null, properties || {})
        return window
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

    TestCase {
        id: bar
        name: "ControlBar"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            fakeBridge.reset()
            smManager.answers = { getStreamingAudioState: 0, getDockHOffset: 0, getDockVOffset: 0,
                                  isStreamingPlaying: true, isStreamingScreenFull: false }
        }
        function cleanup() {
            if (window)
                window.destroy()
            window = null
        }
        function open(properties) {
            window = make("ControlBarWindow2.qml", properties)
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the control bar's first frame")
            return window
        }
        function icon(button) { return String(child(child(window.contentItem, button), "icon").source) }

        function test_width_and_buttons_data() {
            return [{ tag: "with annotation", annotation: true, width: 398, buttons: 5 },
                    { tag: "without annotation", annotation: false, width: 320, buttons: 4 }]
        }
        function test_width_and_buttons(data) {
            open({ annotationEnabled: data.annotation, microphonePermitted: true, audioDriverInstalled: true })
            compare(window.width, data.width)
            compare(window.height, 150)
            compare(window.minimumWidth, data.width)
            compare(window.maximumWidth, data.width)
            var names = ["pauseButton", "fullSplitButton", "soundButton", "annotationButton", "stopButton"]
            var shown = names.map(function(n) { return child(window.contentItem, n) }).filter(function(b) { return b.visible })
            compare(shown.length, data.buttons)
            var stop = shown[shown.length - 1], before = shown[shown.length - 2]
            compare(stop.x - (before.x + before.width), 22)
            compare(shown[0].mapToItem(window.contentItem, 0, 0).x, 15)
        }

        // Hidden and shown again (the state machine does so around moderation locks), the bar stays
        // frameless and without shadow: its title bar restores the look but keeps the window's hints.
        function test_hints_survive_hide_and_show() {
            open({ annotationEnabled: true })
            window.hide()
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the control bar shown again")
            verify(window.flags & Qt.FramelessWindowHint)
            verify(window.flags & Qt.NoDropShadowWindowHint)
        }

        function test_position_from_screen_and_panel_offsets() {
            smManager.answers.getDockHOffset = 12
            smManager.answers.getDockVOffset = 48
            open({ annotationEnabled: true })
            window.setPosition()
            compare(window.x, window.screen.width - 43 - 398 - 12)
            compare(window.y, window.screen.height - 32 - 150 - 48)
        }

        function test_pause_and_resume() {
            open({ annotationEnabled: true, microphonePermitted: true, audioDriverInstalled: true })
            var pause = child(window.contentItem, "pauseButton")
            var sound = child(window.contentItem, "soundButton")
            var annotation = child(window.contentItem, "annotationButton")
            compare(icon("pauseButton"), "qrc:///icon_pause.svg")
            mouseClick(pause)
            compare(smManager.names(), ["getStreamingAudioState", "isStreamingPlaying", "streamingPauseControl"])
            verify(!sound.enabled)
            verify(!annotation.enabled)
            // The icon follows the machine's transition, which still reports the state being left.
            compare(icon("pauseButton"), "qrc:///icon_pause.svg")
            window.updatePauseResumeIcon()
            compare(icon("pauseButton"), "qrc:///icon_play.svg")
            compare(icon("soundButton"), "qrc:///icon_unmute_disabled.svg")

            smManager.answers.isStreamingPlaying = false
            mouseClick(pause)
            compare(smManager.count("streamingResumeControl"), 1)
            verify(sound.enabled)
            verify(annotation.enabled)
            window.updatePauseResumeIcon()
            compare(icon("pauseButton"), "qrc:///icon_pause.svg")
        }

        function test_full_split_icon_only_on_the_result() {
            open({})
            var button = child(window.contentItem, "fullSplitButton")
            smManager.answers.isStreamingScreenFull = true
            mouseClick(button)
            compare(smManager.count("streamingSplitScreenControl"), 1)
            compare(icon("fullSplitButton"), "qrc:///icon_screen_full.svg")
            window.updateFullSplitIcon()
            compare(icon("fullSplitButton"), "qrc:///icon_screen_split.svg")
            smManager.answers.isStreamingScreenFull = false
            mouseClick(button)
            compare(smManager.count("streamingFullScreenControl"), 1)
            window.updateFullSplitIcon()
            compare(icon("fullSplitButton"), "qrc:///icon_screen_full.svg")
            window.updatefloatingmode(true)
            verify(!button.enabled)
            mouseClick(button)
            compare(smManager.count("streamingFullScreenControl"), 1)
            window.updatefloatingmode(false)
            verify(button.enabled)
        }

        function test_sound_icon_data() {
            var rows = [
                [true, true, 0, true, "icon_unmute.svg"], [true, true, 1, true, "icon_mute.svg"],
                [true, true, 2, true, "icon_mute_disabled.svg"], [true, true, 3, true, "icon_mute_disabled.svg"],
                [true, true, 0, false, "icon_unmute_disabled.svg"], [true, true, 1, false, "icon_mute_disabled.svg"],
                [false, true, 0, true, "icon_mic_not_permitted.svg"], [true, false, 1, true, "icon_mic_not_permitted.svg"],
                [false, false, 0, false, "icon_mic_not_permitted.svg"]]
            return rows.map(function(r) {
                return { tag: "mic " + r[0] + " driver " + r[1] + " state " + r[2] + " enabled " + r[3],
                         mic: r[0], driver: r[1], state: r[2], enabled: r[3], icon: "qrc:///" + r[4] }
            })
        }
        function test_sound_icon(data) {
            smManager.answers.getStreamingAudioState = data.state
            open({ microphonePermitted: data.mic, audioDriverInstalled: data.driver, moderationAudio: data.enabled })
            compare(icon("soundButton"), data.icon)
        }

        function test_sound_click_data() {
            return [{ tag: "unmuted mutes", state: 0, call: "streamingAudioControl", args: [false] },
                    { tag: "muted unmutes", state: 1, call: "streamingAudioControl", args: [true] },
                    { tag: "no sound control sends nothing", state: 2, call: "", args: [] }]
        }
        function test_sound_click(data) {
            smManager.answers.getStreamingAudioState = data.state
            open({ microphonePermitted: true, audioDriverInstalled: true })
            smManager.calls = []
            mouseClick(child(window.contentItem, "soundButton"))
            var expected = ["getStreamingAudioState"]
            if (data.call !== "")
                expected.push(data.call)
            compare(smManager.names(), expected)
            if (data.call !== "")
                compare(smManager.callsOf(data.call)[0], data.args)
            // The icon waits for the result.
            smManager.answers.getStreamingAudioState = 1 - Math.min(data.state, 1)
            window.updateAudioIcon()
            compare(icon("soundButton"), data.state === 0 ? "qrc:///icon_mute.svg" : "qrc:///icon_unmute.svg")
        }

        function test_sound_without_driver_ends_the_share() {
            open({ microphonePermitted: true, audioDriverInstalled: false })
            var spy = Qt.createQmlObject('import QtTest 1.15; SignalSpy { signalName: "visibleChanged" }', root)
            spy.target = window
            smManager.calls = []
            mouseClick(child(window.contentItem, "soundButton"))
            compare(smManager.names(), ["eventStop", "installAudioDriver"])
            compare(smManager.callsOf("eventStop")[0], [""])
            verify(!window.visible)
            window = null
            // The bar destroyed itself.
            wait(0)
            spy.destroy()
        }

        function test_sound_without_microphone_asks_permission() {
            open({ microphonePermitted: false, audioDriverInstalled: true })
            smManager.calls = []
            mouseClick(child(window.contentItem, "soundButton"))
            compare(smManager.names(), ["showPermissionWindow"])
            compare(smManager.callsOf("showPermissionWindow")[0], [1])
            verify(window.visible)
        }

        function test_annotation_button() {
            open({ annotationEnabled: true })
            window.x = 300
            window.y = 200
            smManager.calls = []
            mouseClick(child(window.contentItem, "annotationButton"))
            compare(smManager.names(), ["isAnnotationWindowOpen", "triggerRemoteAnnotation", "showAnnotationWindow"])
            compare(smManager.callsOf("showAnnotationWindow")[0], [window.x, window.y])
            compare(fakeBridge.callNames(), ["triggerAnnotation", "MIRROR_ANNOTATION_event"])
            compare(icon("annotationButton"), "qrc:///icon_annotation_selected.svg")
            window.closeAnnotationWindow()
            compare(icon("annotationButton"), "qrc:///icon_annotation.svg")
            window.updateAnnotation(true)
            verify(!child(window.contentItem, "annotationButton").enabled)
            window.updateAnnotation(false)
            verify(child(window.contentItem, "annotationButton").enabled)
        }

        // One overlay: a click while one is open starts nothing; an overlay the machine could not make
        // (the shared screen gone) ends the annotation it started and leaves the button as it was.
        function test_annotation_button_opens_one_overlay_data() {
            return [{ tag: "overlay open", open: true, made: undefined,
                      calls: ["isAnnotationWindowOpen"], bridge: [], icon: "icon_annotation_selected.svg" },
                    { tag: "overlay not made", open: false, made: false,
                      calls: ["isAnnotationWindowOpen", "triggerRemoteAnnotation", "showAnnotationWindow",
                              "exitRemoteAnnotation"], bridge: [], icon: "icon_annotation.svg" }]
        }
        function test_annotation_button_opens_one_overlay(data) {
            smManager.answers.isAnnotationWindowOpen = data.open
            smManager.answers.showAnnotationWindow = data.made
            open({ annotationEnabled: true })
            smManager.calls = []
            mouseClick(child(window.contentItem, "annotationButton"))
            compare(smManager.names(), data.calls)
            compare(fakeBridge.callNames(), data.bridge)
            compare(icon("annotationButton"), "qrc:///" + data.icon)
        }

        // A pause or resume the receiver asks for reaches the bar only through the machine's transition
        // (updatePauseResumeIcon): sound and annotation follow it as they follow the bar's own click.
        function test_pause_state_follows_the_receiver() {
            open({ annotationEnabled: true, microphonePermitted: true, audioDriverInstalled: true })
            var sound = child(window.contentItem, "soundButton")
            var annotation = child(window.contentItem, "annotationButton")
            window.updatePauseResumeIcon()
            compare(icon("pauseButton"), "qrc:///icon_play.svg")
            verify(!sound.enabled)
            verify(!annotation.enabled)
            smManager.answers.isStreamingPlaying = false
            window.updatePauseResumeIcon()
            compare(icon("pauseButton"), "qrc:///icon_pause.svg")
            verify(sound.enabled)
            verify(annotation.enabled)
            // A lock from the machine holds across a resume.
            window.updateAnnotation(true)
            window.updatePauseResumeIcon()
            verify(!annotation.enabled)
        }

        // Every button's picture stands out on the bar's white panel.
        function test_icons_show_on_the_panel_data() {
            return [{ tag: "pause", button: "pauseButton", state: 0 }, { tag: "full/split", button: "fullSplitButton", state: 0 },
                    { tag: "sound on", button: "soundButton", state: 0 }, { tag: "muted", button: "soundButton", state: 1 },
                    { tag: "annotation", button: "annotationButton", state: 0 }, { tag: "stop", button: "stopButton", state: 0 }]
        }
        function test_icons_show_on_the_panel(data) {
            smManager.answers.getStreamingAudioState = data.state
            open({ annotationEnabled: true, microphonePermitted: true, audioDriverInstalled: true })
            mouseMove(window.contentItem, 1, 1)
            var done = false
            var path = "bar_" + data.button + "_" + data.state + ".png"
            var panel = child(window.contentItem, "panel")
            var button = child(window.contentItem, data.button)
            var at = button.mapToItem(panel, 0, 0)
            panel.grabToImage(function(r) { r.saveToFile(path); done = true })
            tryVerify(function() { return done }, 5000, "the picture of the panel saved")
            var colours = PageTestSupport.imageColours(path, Qt.rect(at.x, at.y, button.width, button.height))
            // A colour well away from white: the channels' sum below 80 % of white's.
            function dark(c) { return parseInt(c.substr(1, 2), 16) + parseInt(c.substr(3, 2), 16) + parseInt(c.substr(5, 2), 16) < 612 }
            verify(colours.some(dark), data.tag + ": only " + colours.join(" "))
        }

        function test_moderation_locks() {
            open({ moderationMode: true, microphonePermitted: true, audioDriverInstalled: true })
            verify(child(window.contentItem, "moderationBand").visible)
            var sound = child(window.contentItem, "soundButton")
            window.moderationAudioLock()
            verify(!sound.enabled)
            window.hide()
            window.moderationAudioUnlock()
            verify(sound.enabled)
            verify(window.visible)
            window.moderationLock()
            verify(!window.moderationProjection)
            window.hide()
            window.moderationUnlock()
            verify(window.moderationProjection && window.visible)
        }

        function test_stop_and_closes() {
            open({})
            // The stop leaves no bar on screen: the machine's stop road does not close it.
            mouseClick(child(window.contentItem, "stopButton"))
            compare(smManager.callsOf("eventStop"), [[""]])
            verify(!window.visible)
            window = null
            open({})
            window.closeControlBarWindow()
            compare(smManager.callsOf("eventDisconnect"), [[""]])
            verify(!window.visible)
            window = null
        }
    }

    TestCase {
        name: "StandbyReminder"
        when: windowShown
        property var window: null
        function init() { smManager.reset() }
        function cleanup() { if (window) window.destroy(); window = null }

        function test_split_and_close() {
            window = make("StandbyReminder.qml")
            verify(!window.visible)
            window.showStandbyReminderWindow()
            window.setPosition()
            verify(rendering.waitForFrame(window.contentItem), "the standby reminder drawn")
            compare(window.y, 60)
            verify(window.width >= 344)
            mouseClick(child(window.contentItem, "splitButton"))
            compare(smManager.names(), ["streamingForceSplitScreen", "eventSkip"])
            smManager.calls = []
            mouseClick(child(window.contentItem, "closeButton"))
            compare(smManager.names(), ["eventSkip"])
            window.closeStandbyReminderWindow()
            verify(!window.visible)
            window = null
        }
    }

    TestCase {
        name: "NetworkStatus"
        when: windowShown
        function test_created_hidden_and_placed() {
            var window = make("NetworkStatus.qml")
            window.setPosition()
            verify(!window.visible)
            compare(window.width, 340)
            compare(window.height, 95)
            compare(window.x, window.screen.width - 30 - 340)
            compare(window.y, window.screen.height - 80 - 95)
            // Nothing in the note itself shows it: only an explicit show would.
            wait(50)
            verify(!window.visible)
            window.closeNetworkWindow()
        }
    }
}
