import QtQuick 2.13

Canvas {
    id: canvas
    width: 60
    height: 60
    property color primaryColor: "transparent"
    property color secondaryColor: "#415284"
    property real linewidth: 10
    property real minimumValue: 0
    property real maximumValue: 100
    property real currentValue: 0

    readonly property real angle: (currentValue - minimumValue) / (maximumValue - minimumValue) * 2 * Math.PI

    onPrimaryColorChanged: requestPaint()
    onSecondaryColorChanged: requestPaint()
    onCurrentValueChanged: requestPaint()

    function updateProgress(value) {
        currentValue = value
        requestPaint()
    }

    onPaint: {
        var ctx = getContext("2d")
        var r = Math.min(width - 10, height - 10) / 2
        var top = -Math.PI / 2
        ctx.clearRect(0, 0, width, height)
        ctx.lineWidth = linewidth
        ctx.beginPath()
        ctx.strokeStyle = primaryColor
        ctx.arc(width / 2, height / 2, r, top + angle, top + 2 * Math.PI, false)
        ctx.stroke()
        ctx.beginPath()
        ctx.strokeStyle = secondaryColor
        ctx.arc(width / 2, height / 2, r, top, top + angle, false)
        ctx.stroke()
    }
}
