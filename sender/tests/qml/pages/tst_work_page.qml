import QtQuick 2.13
import QtTest 1.13
import "outline.js" as Outline

Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

    TestCase {
        name: "WorkPage"
        when: windowShown

        readonly property var page: fixture.pageWork
        readonly property var manager: fixture.smManager

        function init() {
            fixture.show(page)
            var overlays = ["connectingOverlay", "connectionErrorOverlay", "softwareUpdateOverlay", "installedOverlay",
                            "progressOverlay", "forbiddenOverlay", "unsupportedOverlay", "updateFailedOverlay"]
            for (var i = 0; i < overlays.length; ++i)
                findChild(page, overlays[i]).visible = false
            page.hideSettings()
            page.launching = true
            fakeBridge.clearLog()
            manager.clear()
        }
        function cleanup() { setRatio(fixture.h_ratio) }
        function setRatio(ratio) {
            page.h_ratio = ratio
            page.v_ratio = ratio
            page.font_ratio = ratio
        }

        function test_update_note_only_while_launching_data() {
            return [
                { tag: "at launch", before: "", shown: true },
                { tag: "after settings", before: "showSettings", shown: false },
                { tag: "after a connection", before: "showConnecting", shown: false },
            ]
        }
        function test_update_note_only_while_launching(data) {
            if (data.before !== "")
                page[data.before]()
            page.hideSettings()
            page.hideConnecting()
            page.newVersionAvailable(true)
            compare(findChild(page, "softwareUpdateOverlay").visible, data.shown)
            verify(!page.launching)
            verify(findChild(page, "settingsForm").updateAvailable)
        }

        function test_later_only_when_optional_data() {
            return [{ tag: "optional", optional: true }, { tag: "required", optional: false }]
        }
        function test_later_only_when_optional(data) {
            page.newVersionAvailable(data.optional)
            compare(findChild(page, "laterButton").visible, data.optional)
        }

        // The web site is a setting, empty by default: while it is, both Update buttons are disabled
        // and look it; with an address they are live.
        function test_update_buttons_follow_the_web_site_setting() {
            page.newVersionAvailable(false)
            page.showSettings()
            var form = findChild(page, "settingsForm")
            form.updateAvailable = true
            var buttons = [findChild(page, "updateNowButton"), findChild(form, "updateButton")]
            for (var i = 0; i < buttons.length; ++i) {
                verify(!buttons[i].enabled)
                verify(buttons[i].opacity < 1)
                mouseClick(buttons[i])
            }
            compare(fakeBridge.logLines().filter(function(l) { return l.indexOf("ProductLinks: opening") >= 0 }).length, 0)
            var settings = [findChild(page, "productLinksSettings"), findChild(form, "productLinksSettings")]
            for (var k = 0; k < settings.length; ++k)
                settings[k].productWebSite = "https://example.invalid/product"
            for (var j = 0; j < buttons.length; ++j) {
                verify(buttons[j].enabled)
                compare(buttons[j].opacity, 1)
            }
            for (var m = 0; m < settings.length; ++m)
                settings[m].productWebSite = ""
            page.hideSettings()
        }

        function test_settings_open_fresh_check() {
            mouseClick(findChild(page, "settingsButton"))
            var form = findChild(page, "settingsForm")
            verify(form.visible)
            compare(manager.names(), ["startCheckNewSWVersion", "getUserName"])
            compare(form.userName, "Presenter")
            compare(form.version, "1.2.7")
            verify(!page.launching)
        }

        function test_settings_edit_and_save() {
            page.showSettings()
            var form = findChild(page, "settingsForm")
            var input = findChild(form, "userNameInput")
            var button = findChild(form, "editSaveButton")
            verify(!input.enabled)
            mouseClick(button)
            verify(input.enabled && input.activeFocus)
            input.selectAll()
            keyClick("Z")
            // Return saves nothing.
            keyClick(Qt.Key_Return)
            compare(manager.names().indexOf("setUserName"), -1)
            mouseClick(button)
            compare(manager.argsOf("setUserName"), ["Z"])
            verify(!input.enabled)
            mouseClick(findChild(form, "settingsClose"))
            verify(!form.visible)
        }

        function test_settings_links() {
            page.showSettings()
            var form = findChild(page, "settingsForm")
            mouseClick(findChild(form, "more_oss"))
            compare(manager.argsOf("triggerOSS"), [])
            mouseClick(findChild(form, "more_manual"))
            compare(fakeBridge.callNames().indexOf("SETTINGS_ONLINE_USER_MANUAL_event") >= 0, true)
            verify(fakeBridge.logLines().some(function(l) { return l.indexOf("onlineUserManual is not set; nothing opened") >= 0 }))
        }

        function test_overlay_ok_buttons_data() {
            return [
                { tag: "connection error", show: "showConnectingFailed", overlay: "connectionErrorOverlay", ok: "failureOk", check: true },
                { tag: "forbidden", show: "showForbidden", overlay: "forbiddenOverlay", ok: "forbiddenOverlayOk", check: true },
                { tag: "unsupported", show: "showUnsupport", overlay: "unsupportedOverlay", ok: "unsupportedOverlayOk", check: true },
                { tag: "identity changed", show: "showIdentityChanged", args: ["192.0.2.7", "~/.config/lumenweave/receiver-pins"],
                  overlay: "identityChangedOverlay", ok: "identityChangedOverlayOk", check: true },
                { tag: "installed", show: "showInstalledInfo", overlay: "installedOverlay", ok: "installedOk", check: false },
                { tag: "download failed", show: "upgradeResultDownloadFail", overlay: "updateFailedOverlay", ok: "updateFailedOverlayOk", check: false },
            ]
        }
        function test_overlay_ok_buttons(data) {
            page[data.show].apply(page, data.args || [])
            var overlay = findChild(page, data.overlay)
            verify(overlay.visible)
            mouseClick(findChild(overlay, data.ok))
            verify(!overlay.visible)
            compare(manager.names().indexOf("eventCheck") >= 0, data.check)
        }

        // The frame round the update's notes shows all four edges at every ratio of the size table.
        function test_announcements_frame_whole() {
            page.updatedVersion = "1.2.8"
            page.announcements = "Faster start."
            page.showInstalledInfo()
            var frame = findChild(page, "announcementsFrame")
            var colour = [0xdd, 0xdd, 0xdd]
            var ratios = [1.0, 1.1, 1.32, 1.6, 1.7, 1.8, 2]
            for (var r = 0; r < ratios.length; ++r) {
                setRatio(ratios[r])
                verify(rendering.waitForFrame(fixture), "the page drawn at the ratio " + ratios[r])
                var image = grabImage(fixture)
                var corner = frame.mapToItem(fixture, 0, 0)
                var left = corner.x, top = corner.y, right = left + frame.width, bottom = top + frame.height
                var missing = []
                for (var x = Math.ceil(left) + 3; x < right - 3; x += 7) {
                    var upper = Outline.inColumn(image, x, Math.floor(top) - 1, Math.ceil(top) + 1, colour)
                    var lower = Outline.inColumn(image, x, Math.floor(bottom) - 2, Math.ceil(bottom), colour)
                    if (upper < 0.5 || lower < 0.5)
                        missing.push("x " + x + ": top " + upper.toFixed(2) + ", bottom " + lower.toFixed(2))
                }
                for (var y = Math.ceil(top) + 3; y < bottom - 3; y += 7) {
                    var before = Outline.inRow(image, y, Math.floor(left) - 1, Math.ceil(left) + 1, colour)
                    var after = Outline.inRow(image, y, Math.floor(right) - 2, Math.ceil(right), colour)
                    if (before < 0.5 || after < 0.5)
                        missing.push("y " + y + ": left " + before.toFixed(2) + ", right " + after.toFixed(2))
                }
                compare(missing.length, 0, "at " + ratios[r] + ", the frame from " + left.toFixed(2) + ", " + top.toFixed(2)
                        + " to " + right.toFixed(2) + ", " + bottom.toFixed(2) + ": edge missing at " + missing.slice(0, 3).join("; "))
            }
        }

        function test_download_progress() {
            page.startUpgrade(true)
            compare(manager.argsOf("startUpgradeSW"), [true])
            verify(findChild(page, "progressOverlay").visible)
            page.setDownloadPercentage(30)
            compare(page.downloadPercentage, 30)
        }
    }
}
