import QtQuick 2.13
import QtTest 1.13

Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

    TestCase {
        name: "WaitStartStramingPage"
        when: windowShown

        readonly property var page: fixture.pageWaitStartStreaming
        readonly property var manager: fixture.smManager

        function init() {
            fixture.show(page)
            page.receiverLocked = false
            page.moderationMode = false
            page.moderationEnabled = false
            page.remoteViewEnabled = true
            page.screenRecordingPermitted = true
            page.resetButtons()
            page.resetModeration()
            page.hidePermission()
            manager.clear()
        }

        function card(name) { return findChild(page, name) }

        function test_cards_and_buttons_from_flags_data() {
            return [
                { tag: "plain", moderation: false, remoteView: true, mod: false, rv: true },
                { tag: "moderation offered", moderation: true, remoteView: true, mod: true, rv: true },
                { tag: "no remote view", moderation: false, remoteView: false, mod: false, rv: false },
            ]
        }
        function test_cards_and_buttons_from_flags(data) {
            page.moderationEnabled = data.moderation
            page.remoteViewEnabled = data.remoteView
            verify(rendering.waitForFrame(page), data.tag + ": the page drawn with its flags")
            compare(findChild(page, "moderationButton").visible, data.mod)
            compare(card("remoteViewCard").visible, data.rv)
            verify(card("mirrorCard").visible)
            verify(!card("conferenceCard").visible)
            // The Mirroring card keeps its place whether Remote View is there or not.
            var area = findChild(page, "cardArea")
            compare(card("mirrorCard").mapToItem(area, 0, 0).y, 31 / fixture.v_ratio)
        }

        function test_card_clicks_data() {
            return [
                { tag: "mirroring", card: "mirrorCard", permitted: true, calls: ["triggerMirroring"], permission: false },
                { tag: "mirroring without permission", card: "mirrorCard", permitted: false, calls: [], permission: true },
                { tag: "remote view", card: "remoteViewCard", permitted: true, calls: ["triggerRemoteView"], permission: false },
            ]
        }
        function test_card_clicks(data) {
            page.screenRecordingPermitted = data.permitted
            verify(rendering.waitForFrame(page), data.tag + ": the page drawn")
            mouseClick(card(data.card))
            compare(manager.names(), data.calls)
            compare(findChild(page, "permissionOverlay").visible, data.permission)
        }

        function test_permission_overlay_buttons() {
            page.screenRecordingPermitted = false
            mouseClick(card("mirrorCard"))
            var overlay = findChild(page, "permissionOverlay")
            mouseClick(findChild(page, "permissionCancel"))
            verify(!overlay.visible)
            compare(manager.names(), [])
            mouseClick(card("mirrorCard"))
            mouseClick(findChild(page, "permissionOpen"))
            verify(!overlay.visible)
            compare(manager.names(), ["askScreenRecordingPermission"])
        }

        function test_disabled_card_takes_no_click() {
            page.enableRemoteViewBtnClick(false)
            verify(findChild(card("remoteViewCard"), "cardVeil").visible)
            mouseClick(card("remoteViewCard"))
            compare(manager.names(), [])
        }

        // Lock, then enableMirrorBtnClick, then unlock: what was set during the lock shows after it.
        function test_lock_sequences_data() {
            return [
                { tag: "enabled during the lock", before: true, during: [true], after: true },
                { tag: "disabled during the lock", before: true, during: [false], after: false },
                { tag: "disabled before, nothing during", before: false, during: [], after: false },
                { tag: "disabled before, enabled during", before: false, during: [true], after: true },
                { tag: "locked twice", before: true, during: ["lock"], after: true },
            ]
        }
        function test_lock_sequences(data) {
            page.enableMirrorBtnClick(data.before)
            compare(page.mirrorCardEnabled, data.before)
            page.doLock()
            verify(!page.mirrorCardEnabled)
            verify(findChild(page, "noteBar").visible)
            for (var i = 0; i < data.during.length; ++i) {
                if (data.during[i] === "lock")
                    page.doLock()
                else
                    page.enableMirrorBtnClick(data.during[i])
                verify(!page.mirrorCardEnabled)
            }
            page.doUnLock()
            compare(page.mirrorCardEnabled, data.after)
            verify(!findChild(page, "noteBar").visible)
        }

        function test_exit_blocked_by_moderation_cover() {
            page.showModeration()
            verify(findChild(page, "moderationCover").visible)
            verify(!findChild(page, "exitButton").enabled)
            page.resetModeration()
            mouseClick(findChild(page, "exitButton"))
            compare(manager.names().filter(function(n) { return n === "eventDisconnect" }), ["eventDisconnect"])
        }

        function test_moderator_panel_wiring() {
            page.minPasswordLength = 4
            page.maxPasswordLength = 6
            page.updateModeratorPasswordLength()
            page.showModeration()
            var panel = findChild(page, "moderatorPasswordPanel")
            verify(panel.visible)
            compare(panel.userName, "Presenter")
            compare([panel.minPasswordLength, panel.maxPasswordLength], [4, 6])
            verify(findChild(panel, "passwordField").activeFocus)
            keyClick("a"); keyClick("b"); keyClick("c"); keyClick("d")
            keyClick(Qt.Key_Return)
            compare(manager.argsOf("requestoderatorRoleModeration"), ["abcd"])
            page.moderatorPasswordError()
            verify(findChild(panel, "passwordError").visible)
            mouseClick(findChild(panel, "moderatorClose"))
            verify(!panel.visible)
            verify(!findChild(page, "moderationCover").visible)
            page.showModeration()
            verify(!findChild(panel, "passwordError").visible)
            compare(findChild(panel, "passwordField").text, "")
        }

        function test_failure_overlays_data() {
            return [
                { tag: "limit", call: "streamingFailed", overlay: "streamingFailedOverlay", text: "Maximum connection limit reached" },
                { tag: "download", call: "upgradeResultDownloadFail", overlay: "updateFailedOverlay", text: "Download fail." },
            ]
        }
        function test_failure_overlays(data) {
            page[data.call]()
            var overlay = findChild(page, data.overlay)
            verify(overlay.visible)
            compare(overlay.message, data.text)
            mouseClick(findChild(page, data.overlay + "Ok"))
            verify(!overlay.visible)
            compare(manager.names().indexOf("eventCheck"), -1)
        }

        function test_upgrade_progress() {
            page.startUpgrade(false)
            compare(manager.argsOf("startUpgradeSW"), [false])
            verify(findChild(page, "progressOverlay").visible)
            page.setDownloadPercentage(42)
            compare(page.downloadPercentage, 42)
            page.upgradeResultDownloadFail()
            verify(!findChild(page, "progressOverlay").visible)
        }
    }
}
