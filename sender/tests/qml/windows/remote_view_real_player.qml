import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15

// The remote-view window with the application's player against the test receiver's RTSP source
// (colour bars, 16:9) on loopback: the picture letterboxed inside a taller window, and sources that
// cannot be opened leaving the window black.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
    QtObject { id: arialRegular; property string name: "Arial" }
    RecordingMachine { id: smManager }

    TestCase {
        name: "RemoteViewRealPlayer"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            verify(rtspSourceUrl !== "", "the RTSP source did not start")
            var component = Qt.createComponent("qrc:///RemoteViewWindow.qml")
            verify(component.status === Component.Ready, component.errorString())
            // Taller than the stream's 16:9.
            window = component.createObject(null, { width: 1600, height: 1000 })
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the remote view's first frame")
        }
        function cleanup() {
            if (window) {
                window.rtspVideo.close()
                window.destroy()
            }
            window = null
        }

        // Within 40 of each channel of [red, green, blue].
        function near(colour, want) {
            return Math.abs(colour.r * 255 - want[0]) <= 40 && Math.abs(colour.g * 255 - want[1]) <= 40
                && Math.abs(colour.b * 255 - want[2]) <= 40
        }

        function test_bars_are_letterboxed() {
            var video = window.rtspVideo
            var finished = createTemporaryQmlObject("import QtTest 1.15; SignalSpy { signalName: \"openFinished\" }",
                                                    root)
            finished.target = video
            // The test source builds its pipeline for each client, which on a busy machine can take
            // longer than the player waits for an answer: a failed open is tried again, a few times.
            for (var attempt = 0; attempt < 4; ++attempt) {
                finished.clear()
                verify(video.open(rtspSourceUrl))
                finished.wait(60000)
                if (finished.signalArguments[0][0])
                    break
            }
            compare(finished.signalArguments[0][0], true, "the source plays")
            // The top two thirds of the bars: white on the left, blue on the right.
            var picture = null
            tryVerify(function() {
                var image = grabImage(video)
                var top = video.getLayoutY(), left = video.getLayoutX()
                var height = video.height - 2 * top, width = video.width - 2 * left
                picture = { image: image, top: top, left: left, width: width, height: height }
                return top > 0 && near(image.pixel(left + width / 14, top + height / 3), [255, 255, 255])
                    && near(image.pixel(left + 13 * width / 14, top + height / 3), [0, 0, 255])
            }, 60000, "the bars never showed")
            // A 16:9 picture across the whole width, the bars above and below it black.
            compare(picture.left, 0)
            fuzzyCompare(picture.width / picture.height, 16 / 9, 0.02)
            compare(String(picture.image.pixel(video.width / 2, picture.top / 2)), "#000000")
            compare(String(picture.image.pixel(video.width / 2, video.height - picture.top / 2)), "#000000")
            grabImage(window.contentItem).save("remote_view_real_player.png")
        }

        function test_a_source_that_cannot_open_leaves_the_window_black_data() {
            var port = rtspSourceUrl.split(":")[2].split("/")[0]
            return [{ tag: "refused", url: "rtsp://127.0.0.1:1/screen", address: true },
                    { tag: "unknown path", url: "rtsp://127.0.0.1:" + port + "/nothing", address: true },
                    { tag: "not an address", url: "rtsp://", address: false }]
        }
        // The opening runs on the player's thread: an address is taken at once and its failure comes
        // as openFinished(false); what is no address is refused on the spot.
        function test_a_source_that_cannot_open_leaves_the_window_black(data) {
            var video = window.rtspVideo
            var finished = createTemporaryQmlObject("import QtTest 1.15; SignalSpy { signalName: \"openFinished\" }",
                                                    root)
            finished.target = video
            compare(video.open(data.url), data.address)
            if (data.address) {
                finished.wait(30000)
                compare(finished.signalArguments[0][0], false)
            }
            verify(window.visible)
            // The grab draws the scene as it is; a source that never opened changes nothing on it, so
            // no new frame comes to wait for.
            var image = grabImage(video)
            compare(String(image.pixel(video.width / 2, video.height / 2)), "#000000")
            compare(String(image.pixel(100, 100)), "#000000")
            // The window is still usable: the real source opens afterwards.
            verify(video.open(rtspSourceUrl))
        }
    }
}
