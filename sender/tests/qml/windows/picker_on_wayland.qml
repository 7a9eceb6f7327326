import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15

// The window picker on a Wayland desktop of its own (sway, whose XWayland draws no picture of the
// screen: a grab of it is black), with the screen provider as the application makes it there. The
// Desktop tile may show no black picture: it shows its own artwork and what the desktop's dialog
// will ask for. A picture of the picker is left in picker_on_wayland.png.
Item {
    id: root

    QtObject { id: mainWindow; property real h_ratio: 1; property real v_ratio: 1; property real font_ratio: 1 }
    QtObject { id: robotoRegular; property string name: "Roboto" }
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
        name: "PickerOnWayland"
        when: windowShown
        property var window: null

        function init() {
            smManager.reset()
            fakeBridge.reset()
            // What the bridge answers on this desktop.
            fakeBridge.setAnswer("screenChosenOnTheDesktop", waylandDesktop)
            var component = Qt.createComponent("qrc:///WindowProjection.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { title: "Lumenweave" })
            window.show()
            verify(rendering.waitForFrame(window.contentItem), "the picker's first frame")
        }
        function cleanup() { if (window) window.destroy(); window = null }

        function test_the_desktop_tile_shows_what_the_desktop_will_ask_for() {
            verify(waylandDesktop, "the test desktop is taken for a Wayland desktop")
            var tile = child(window.contentItem, "screenTile1")
            // The provider answers at once (a picture or none); the second tile stays hidden.
            verify(!child(window.contentItem, "screenTile2").visible)
            // The grabs below draw the scene as it is: nothing has changed since its first frame.
            grabImage(window.contentItem).save("picker_on_wayland.png")

            // The tile's picture area: mostly not black, and the artwork's blue in it.
            var image = grabImage(tile)
            var black = 0, blue = 0, samples = 0
            for (var y = 6; y < 206; y += 4) {
                for (var x = 6; x < tile.width - 6; x += 4) {
                    var pixel = image.pixel(x, y)
                    ++samples
                    if (pixel.r < 0.05 && pixel.g < 0.05 && pixel.b < 0.05)
                        ++black
                    if (Math.abs(pixel.r * 255 - 0x41) < 24 && Math.abs(pixel.g * 255 - 0x52) < 24
                            && Math.abs(pixel.b * 255 - 0x84) < 24)
                        ++blue
                }
            }
            verify(black < samples / 10, "black samples: " + black + " of " + samples)
            verify(blue > 20, "the artwork's blue in " + blue + " samples")
            var note = child(tile, "screenTileNote")
            verify(note !== null && note.visible, "the tile says what the desktop will ask for")
            compare(note.text, "A screen chosen on the desktop")
            compare(child(tile, "screenTileCaption").text, "Desktop")

            // It is still the tile that shares the screen.
            mouseDoubleClickSequence(tile)
            compare(smManager.callsOf("eventStart")[0], [1, 0])
        }
    }
}
