import QtQuick 2.15

// Stands in for the player item where the real one is not built into the test: the same calls, a
// recorded history, and a grey picture letterboxed as the player would draw a 16:9 stream.
Item {
    id: player
    property var history: []
    property bool openResult: true
    property bool playing: false
    property size streamSize: Qt.size(1920, 1080)

    function open(url) { history.push(["open", url]); playing = openResult; return openResult }
    function close() { history.push(["close"]); playing = false }
    function controlRender(mode) { history.push(["controlRender", mode]) }
    function getLayoutX() { return picture.x }
    function getLayoutY() { return picture.y }

    Rectangle {
        id: picture
        visible: player.playing
        color: "#808080"
        readonly property real aspect: player.streamSize.width / player.streamSize.height
        width: aspect > player.width / player.height ? player.width : Math.floor(player.height * aspect)
        height: aspect > player.width / player.height ? Math.floor(player.width / aspect) : player.height
        x: Math.floor((player.width - width) / 2)
        y: Math.floor((player.height - height) / 2)
    }
}
