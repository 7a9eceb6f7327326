import QtQuick 2.13
import QtTest 1.13
import SenderPageTest 1.0

// Every page and overlay drawn at the 1920x1080 ratio, saved as PNG under screenshots/, with a few
// pixels checked so a blank or broken page fails.
Item {
    width: 480
    height: 780

    PagesFixture { id: fixture }

    TestCase {
        id: test
        name: "Screenshots"
        when: windowShown

        readonly property string longName: "Conference room on the third floor, east wing, next to the lifts"
        readonly property var manager: fixture.smManager

        function initTestCase() {
            compare(fixture.h_ratio, 1.1)
            var form = fixture.pageWork.formConnection
            form.updateDeviceListModel(["0", "192.0.2.10", "192.0.2.10", "Board room", "Office", "#e4002b", "#009CDE", "0"])
            form.updateDeviceListModel(["1", "192.0.2.11", "192.0.2.11", longName, "Office", "#6ACE5A", "#6ACE5A", "1"])
            fixture.pageLoginCode.login_name = "Board room"
            fixture.pageWaitStartStreaming.login_name = longName
            fixture.pageWaitStartStreaming.screenRecordingPermitted = true
        }

        function cleanup() {
            PageTestSupport.useCatalogue("")
        }

        function rgb(image, x, y) {
            return [image.red(x, y), image.green(x, y), image.blue(x, y)]
        }
        function near(actual, expected, what) {
            for (var i = 0; i < 3; ++i)
                verify(Math.abs(actual[i] - expected[i]) <= 3, shotName + ": " + what + ": " + actual + " is not " + expected)
        }
        readonly property var barColour: [0x41, 0x52, 0x84]
        // Black at 0.75 over a colour.
        function covered(c) { return c.map(function(v) { return Math.round(v * 0.25) }) }

        // Shows one state, saves the picture and returns it.
        property string shotName
        function shoot(name, lang) {
            shotName = name + "_" + lang
            verify(rendering.waitForFrame(fixture), shotName + " drawn")
            var image = grabImage(fixture)
            var path = PageTestSupport.screenshotDir() + "/" + name + "_" + lang + ".png"
            image.save(path)
            return image
        }

        function reset() {
            var work = fixture.pageWork
            work.hideConnecting(); work.hideFailed(); work.hideForbidden(); work.hideUnsupport(); work.hideSettings()
            var names = ["softwareUpdateOverlay", "installedOverlay", "progressOverlay"]
            for (var i = 0; i < names.length; ++i)
                findChild(work, names[i]).visible = false
            findChild(work.formConnection, "joinHint").visible = false
            var login = fixture.pageLoginCode
            login.hideForbidden(); login.hideUnsupport(); login.hideIncorrect()
            var sharing = fixture.pageWaitStartStreaming
            sharing.resetModeration(); sharing.hideSettings(); sharing.hideStreamingFailed(); sharing.hideFailed()
            sharing.hidePermission(); findChild(sharing, "lockedOverlay").visible = false
            findChild(sharing, "progressOverlay").visible = false
            sharing.doUnLock()
            fixture.openSourceLicensePage.visible = false
        }

        // [name, set-up, check]; the check gets the picture. Points are in window pixels.
        function states() {
            var work = fixture.pageWork
            var form = work.formConnection
            var login = fixture.pageLoginCode
            var sharing = fixture.pageWaitStartStreaming
            var y0 = fixture.titleBar.height
            var topBar = function(image) {
                near(rgb(image, 5, 5), barColour, "title bar")
                near(rgb(image, 5, y0 + 10), barColour, "top bar")
            }
            var coverAt = function(x, y, under) {
                return function(image) { near(rgb(image, x, y), covered(under), "cover") }
            }
            var row = function(image) {
                topBar(image)
                var list = findChild(form, "deviceList")
                list.forceLayout()
                var name = findChild(list.itemAtIndex(1), "rowName")
                verify(name.truncated, "the long name is elided")
                verify(name.x + name.width <= list.width)
                // The first disc's outer edge, which the second one overlaps from the inner side.
                var first = findChild(list.itemAtIndex(0), "disc1")
                var edge = Qt.application.layoutDirection === Qt.RightToLeft ? first.width - 5 / fixture.h_ratio : 5 / fixture.h_ratio
                var disc = first.mapToItem(fixture, edge, 13 / fixture.v_ratio)
                near(rgb(image, Math.round(disc.x), Math.round(disc.y)), [0xe4, 0x00, 0x2b], "colour disc")
            }
            // A disabled card carries a white veil at 0.4.
            var cards = function(image, veiled) {
                topBar(image)
                var band = findChild(findChild(sharing, "mirrorCard"), "cardBand").mapToItem(fixture, 10, 10)
                var expected = veiled ? barColour.map(function(v) { return Math.round(v * 0.6 + 255 * 0.4) }) : barColour
                near(rgb(image, Math.round(band.x), Math.round(band.y)), expected, "card band")
                var title = findChild(sharing, "receiverName")
                verify(title.truncated && title.width < sharing.width, "the long receiver name is elided")
            }
            var box = function(overlay, page, under) {
                return function(image) {
                    var o = findChild(page, overlay)
                    var b = findChild(o, "failureBox") || findChild(o, overlay + "Box")
                    var p = b.mapToItem(fixture, b.width / 2, 8)
                    near(rgb(image, Math.round(p.x), Math.round(p.y)), [255, 255, 255], "white box")
                    near(rgb(image, 3, y0 + 100), covered(under), "cover")
                }
            }
            var white = [255, 255, 255]
            var grey = [0xF2, 0xF2, 0xF2]
            return [
                ["work_search", function() { fixture.show(work); form.controlSwitchToSearchMode() }, topBar],
                ["work_empty", function() { fixture.show(work); form.controlSwitchToEmptyWarning() }, topBar],
                ["work_list", function() { fixture.show(work); form.controlSwitchToListMode() }, row],
                ["work_join_hint", function() { fixture.show(work); form.controlSwitchToListMode(); form.ssid_name = "Office"; findChild(form, "joinHint").visible = true },
                 box("joinHint", form, white)],
                ["work_connecting", function() { fixture.show(work); work.showConnecting() }, coverAt(3, y0 + 300, white)],
                ["work_connection_error", function() { fixture.show(work); work.showConnectingFailed() }, box("connectionErrorOverlay", work, white)],
                ["work_update", function() { fixture.show(work); work.showOptional = true; findChild(work, "softwareUpdateOverlay").visible = true },
                 box("softwareUpdateOverlay", work, white)],
                ["work_installed", function() { fixture.show(work); work.updatedVersion = "1.2.8"; work.announcements = "Faster start."; work.showInstalledInfo() },
                 box("installedOverlay", work, white)],
                ["work_download", function() { fixture.show(work); findChild(work, "progressOverlay").visible = true; work.setDownloadPercentage(64) },
                 box("progressOverlay", work, white)],
                ["work_forbidden", function() { fixture.show(work); work.showForbidden() }, box("forbiddenOverlay", work, white)],
                ["work_identity_changed", function() { fixture.show(work); work.showIdentityChanged("192.168.20.31", "~/.config/lumenweave/receiver-pins") },
                 box("identityChangedOverlay", work, white)],
                ["work_unsupported", function() { fixture.show(work); work.showUnsupport() }, box("unsupportedOverlay", work, white)],
                ["work_update_failed", function() { fixture.show(work); work.upgradeResultDownloadFail() }, box("updateFailedOverlay", work, white)],
                ["settings", function() { fixture.show(work); work.showSettings() }, function(image) {
                    // Above the heading, clear of the close button on either side.
                    var settingsBox = findChild(work, "settingsBox")
                    var b = settingsBox.mapToItem(fixture, settingsBox.width / 2, 12)
                    near(rgb(image, Math.round(b.x), Math.round(b.y)), white, "settings box")
                    near(rgb(image, 5, y0 + 10), covered(barColour), "cover over the top bar")
                }],
                ["login_code", function() { fixture.show(login); login.resetTextFieldFocus() }, topBar],
                ["login_incorrect", function() { fixture.show(login); login.showIncorrect() }, function(image) {
                    topBar(image)
                    verify(findChild(login, "errorLine").visible)
                }],
                ["login_forbidden", function() { fixture.show(login); login.showForbidden() }, box("forbiddenOverlay", login, white)],
                ["connecting", function() { fixture.show(fixture.pageConnecting) }, function(image) {
                    near(rgb(image, 5, 5), barColour, "title bar")
                    near(rgb(image, 5, y0 + 10), white, "page")
                }],
                ["sharing", function() { fixture.show(sharing); sharing.moderationEnabled = true }, function(image) { cards(image, false) }],
                ["sharing_locked", function() { fixture.show(sharing); sharing.doLock() }, function(image) {
                    cards(image, true)
                    verify(findChild(sharing, "noteBar").visible)
                }],
                ["sharing_moderator_password", function() { fixture.show(sharing); sharing.showModeration() }, function(image) {
                    var b = findChild(sharing, "moderatorPasswordPanel").mapToItem(fixture, 20, 20)
                    near(rgb(image, Math.round(b.x), Math.round(b.y)), white, "panel")
                }],
                ["sharing_streaming_failed", function() { fixture.show(sharing); sharing.streamingFailed() }, box("streamingFailedOverlay", sharing, grey)],
                ["sharing_display_locked", function() { fixture.show(sharing); sharing.streamingLocked() }, box("lockedOverlay", sharing, grey)],
                ["sharing_permission", function() { fixture.show(sharing); findChild(sharing, "permissionOverlay").visible = true }, box("permissionOverlay", sharing, grey)],
                ["sharing_download", function() { fixture.show(sharing); sharing.startUpgrade(false); sharing.setDownloadPercentage(30) }, box("progressOverlay", sharing, grey)],
                ["licences", function() { fixture.show(work); fixture.openSourceLicensePage.visible = true
                                          fixture.openSourceLicensePage.entries.setProperty(0, "fold", false) }, function(image) {
                    near(rgb(image, 5, 5), barColour, "title bar")
                    near(rgb(image, 100, y0 + 10), white, "licence page")
                }],
            ]
        }

        function test_english() {
            var list = states()
            for (var i = 0; i < list.length; ++i) {
                reset()
                list[i][1]()
                list[i][2](shoot(list[i][0], "en"))
            }
        }

        // The main pages in four languages; their texts must draw without missing-glyph boxes.
        function test_languages_data() {
            return [{ tag: "de" }, { tag: "sa" }, { tag: "th" }, { tag: "jp" }]
        }
        function test_languages(data) {
            verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
            var samples = [["ConnectionForm", "Room list"], ["ConnectionForm", "Can’t Find Any Room"],
                           ["LoginCodePage", "Please enter the Login Code"], ["WaitStartStramingPage", "Mirroring"],
                           ["SettingsForm2", "Settings"]]
            for (var s = 0; s < samples.length; ++s) {
                var text = PageTestSupport.translate(samples[s][0], samples[s][1])
                verify(text !== samples[s][1], data.tag + " translates " + samples[s][1])
                compare(PageTestSupport.missingGlyphs(text, "SF Pro Text"), 0, text)
            }
            var main = ["work_empty", "work_list", "settings", "login_code", "sharing"]
            var list = states()
            for (var i = 0; i < list.length; ++i) {
                if (main.indexOf(list[i][0]) < 0)
                    continue
                reset()
                list[i][1]()
                list[i][2](shoot(list[i][0], data.tag))
            }
        }

        // Arabic and Persian mirror the login-code page and the settings: what sits on the left in
        // English sits on the right, the code's fields keep their order, labels align to the far side.
        function test_mirrored_pages_data() {
            return [{ tag: "en", mirrored: false }, { tag: "sa", mirrored: true }, { tag: "ir", mirrored: true }]
        }
        function test_mirrored_pages(data) {
            verify(PageTestSupport.useCatalogue(data.tag), data.tag + ".qm")
            tryCompare(Qt.application, "layoutDirection", data.mirrored ? Qt.RightToLeft : Qt.LeftToRight)
            var page = fixture.width
            // True when the item's middle lies on the side the layout starts from.
            var onStartSide = function(item) {
                var middle = item.mapToItem(fixture, item.width / 2, 0).x
                return data.mirrored ? middle > page / 2 : middle < page / 2
            }
            var startAlignment = data.mirrored ? Text.AlignRight : Text.AlignLeft
            var login = fixture.pageLoginCode
            reset()
            fixture.show(login)
            login.resetTextFieldFocus()
            var loginShot = shoot("login_code_layout", data.tag)
            var exit = findChild(login, "exitButton")
            verify(onStartSide(exit), "exit button")
            // The back arrow's tip, the only part of it on the button's middle row, lies on the
            // side the layout starts from: left in English, right when mirrored.
            var corner = exit.mapToItem(fixture, 0, 0)
            var row = Math.round(corner.y + exit.height / 2)
            var sum = 0, count = 0
            for (var x = Math.ceil(corner.x); x < corner.x + exit.width; ++x) {
                var c = rgb(loginShot, x, row)
                if (c[0] > 200 && c[1] > 200 && c[2] > 200) { sum += x; ++count }
            }
            verify(count > 0, "the arrow drawn on the button's middle row")
            compare(sum / count > corner.x + exit.width / 2, data.mirrored, "the back arrow points right")
            verify(onStartSide(findChild(login, "notice")), "login code prompt")
            var first = findChild(login, "codeField1").mapToItem(fixture, 0, 0).x
            var last = findChild(login, "codeField4").mapToItem(fixture, 0, 0).x
            verify(first < last, "the code's fields left to right")
            var digits = findChild(login, "digits")
            fuzzyCompare(digits.mapToItem(fixture, digits.width / 2, 0).x, page / 2, 1)
            login.showIncorrect()
            verify(onStartSide(findChild(login, "errorLine")), "error line")

            var work = fixture.pageWork
            reset()
            fixture.show(work)
            work.showSettings()
            shoot("settings_layout", data.tag)
            verify(onStartSide(findChild(work, "settingsHeading")), "settings heading")
            verify(!onStartSide(findChild(work, "settingsClose")), "close button on the far side")
            verify(!onStartSide(findChild(work, "editSaveButton")), "edit button on the far side")
            compare(findChild(work, "userNameLabel").effectiveHorizontalAlignment, startAlignment)
            compare(findChild(work, "label_oss").effectiveHorizontalAlignment, startAlignment)
            verify(onStartSide(findChild(work, "label_oss")), "licence label")
            verify(!onStartSide(findChild(work, "more_oss")), "licence button on the far side")
            // A room's Latin name starts beside its discs.
            var row = findChild(work.formConnection, "deviceList").itemAtIndex(0)
            compare(findChild(row, "rowName").effectiveHorizontalAlignment, startAlignment)
            verify(onStartSide(findChild(row, "disc1")), "colour discs")
        }

        function test_substitute_families_data() {
            return [
                { tag: "Avenir Next", family: "Avenir Next", drawn: "Inter" },
                { tag: "SF Pro Text", family: "SF Pro Text", drawn: "Inter" },
                { tag: "Arial", family: "Arial", drawn: "Liberation Sans" },
                { tag: "Helvetica", family: "Helvetica", drawn: "Liberation Sans" },
                { tag: "Roboto", family: "Roboto", drawn: "Roboto" },
            ]
        }
        function test_substitute_families(data) {
            compare(PageTestSupport.resolvedFamily(data.family), data.drawn)
        }
    }
}
