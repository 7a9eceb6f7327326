import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import SenderPageTest 1.0
import "../pages"

// Names that come from the network (receivers, presenters, other programs' window titles, the update
// server's notes) are shown as the characters they are: markup in them is neither drawn nor followed,
// so a name holding a picture of a remote address makes no request. An HTTP server on loopback notes
// every request; each name points a picture at it.
Item {
    id: root
    width: 560
    height: 900

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: robotoMedium; property string name: "Roboto" }
    QtObject { id: robotoBold; property string name: "Roboto" }
    QtObject { id: avenirNextBold; property string name: "Avenir Next" }
    QtObject { id: arialRegular; property string name: "Arial" }
    QtObject { id: sfproMedium; property string name: "SF Pro Text" }
    QtObject { id: sfproRegular; property string name: "SF Pro Text" }
    RecordingMachine { id: smManager }

    PagesFixture { id: fixture }

    TextMetrics { id: metrics }
    Image { id: control; cache: false }

    TestCase {
        name: "NamesFromOutside"
        when: windowShown
        property int port: 0
        property var window: null

        function initTestCase() {
            port = PageTestSupport.startHttpCounter()
            verify(port > 0, "the counting server listens")
        }
        function init() {
            smManager.reset()
            smManager.answers = { getStreamingAudioState: 0, getDockHOffset: 0, getDockVOffset: 0,
                                  isStreamingPlaying: true, isStreamingScreenFull: false,
                                  getModerationAudioState: 0, isModerationScreenFull: false }
            fakeBridge.reset()
            PageTestSupport.startHttpCounter()
        }
        function cleanup() {
            if (window)
                window.destroy()
            window = null
        }

        // A name whose markup would draw a large picture fetched from the counting server.
        function markup(tag) {
            return '<img src="http://127.0.0.1:' + port + '/' + tag + '.png" width=300 height=300><b>' + tag + '</b> & co'
        }
        function texts(item, name, found) {
            found = found || []
            if (item.hasOwnProperty("textFormat") && item.hasOwnProperty("text") && String(item.text).indexOf(name) >= 0)
                found.push(item)
            var kids = item.children || []
            for (var i = 0; i < kids.length; ++i)
                texts(kids[i], name, found)
            return found
        }
        function make(file, properties) {
            var component = Qt.createComponent("qrc:///" + file)
            if (component.status !== Component.Ready)
                console.log(component.errorString())
            window = component.createObject(null, properties || {})
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the window's first frame")
            return window
        }

        // Where each name is shown: the place puts it up and gives the item to look in.
        function test_names_show_their_characters_data() {
            return [
                { tag: "room list", place: function(name) {
                    var form = fixture.pageWork.formConnection
                    fixture.show(fixture.pageWork)
                    form.clearDeviceListModel()
                    form.updateDeviceListModel([0, "10.0.0.1", "10.1.0.1", name, "", "#ff0000", "#00ff00", "0"])
                    form.controlSwitchToListMode()
                    var list = findChild(form, "deviceList")
                    list.forceLayout()
                    return form } },
                { tag: "login page", place: function(name) {
                    fixture.pageLoginCode.login_name = name
                    fixture.show(fixture.pageLoginCode)
                    return fixture.pageLoginCode } },
                { tag: "sharing page", place: function(name) {
                    fixture.pageWaitStartStreaming.login_name = name
                    fixture.show(fixture.pageWaitStartStreaming)
                    return fixture.pageWaitStartStreaming } },
                { tag: "main title bar", place: function(name) {
                    fixture.titleBar.title_name = name
                    return fixture.titleBar } },
                { tag: "update notes", place: function(name) {
                    fixture.show(fixture.pageWork)
                    fixture.pageWork.announcements = name
                    return fixture.pageWork } },
                { tag: "control bar title", place: function(name) {
                    return make("ControlBarWindow2.qml", { title: name }).contentItem } },
                { tag: "moderation window", min: 4, place: function(name) {
                    var w = make("ModerationWindow.qml", { title: "Lumenweave", ssid: name, moderatorID: 7 })
                    w.doUnLock()
                    w.cleanModerationListModel()
                    w.updateModerationListModel(["2", name, "0", "2", "false", "5", "false"])
                    w.cleanPlayingListModel()
                    w.updatePlayingListModel(["1", name, "1", "0", "false", "4"])
                    w.updateIconState()
                    w.updatePlayingListMenu()
                    w.updatePreview()
                    return w.contentItem } },
                { tag: "window picker", place: function(name) {
                    var w = make("WindowProjection.qml", { title: "Lumenweave" })
                    w.cleanWindowListModel()
                    w.updateWindowListModel(["0", "4711", name])
                    var grid = findChild(w.contentItem, "windowGrid")
                    grid.forceLayout()
                    return w.contentItem } }
            ]
        }
        function test_names_show_their_characters(data) {
            var name = markup(data.tag.replace(/ /g, "-"))
            var where = data.place(name)
            // A list view makes its rows when it next lays itself out, which one turn of the event
            // loop does not always bring about on a busy machine.
            var least = data.min || 1
            tryVerify(function() { return texts(where, name).length >= least }, 20000,
                      "the name is shown in " + least + " texts at least")
            var shown = texts(where, name)
            for (var i = 0; i < shown.length; ++i) {
                // Drawn as plain characters, the text is as wide as those characters in its font.
                metrics.font = shown[i].font
                metrics.text = shown[i].text
                fuzzyCompare(shown[i].implicitWidth, metrics.advanceWidth, 2, "text " + i + " shows its characters")
            }
            // Two pictures asked for one after the other: whatever the pages asked for before them has
            // reached the server by the time the second one is in.
            for (var c = 1; c <= 2; ++c) {
                control.source = "http://127.0.0.1:" + port + "/control" + c + ".png"
                tryCompare(control, "status", Image.Ready, 20000)
            }
            compare(PageTestSupport.httpRequests(), ["/control1.png", "/control2.png"])
            control.source = ""
        }
    }
}
