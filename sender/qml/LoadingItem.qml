import QtQuick 2.13

// A turning ring: the busy indicator of the pages. The ring, its border a sixth of its width, is
// painted once through a conical gradient into a picture of its own, and the picture turns. (Drawn
// by an effect instead, it cost three shader programs and two off-screen passes on the first frame
// that shows it, a tenth of a second where OpenGL is drawn in software.)
Item {
    id: root
    width: 50
    height: 50

    Canvas {
        id: ring
        anchors.fill: parent
        // The gradient runs clockwise from 12 o'clock, as the stops below were written for; a conical
        // gradient here runs the other way, so each stop sits at one less its position.
        readonly property var stops: [[0.00, "#ffffffff"], [0.25, "#C08e9296"], [0.50, "#80686f77"],
                                      [0.76, "#40424d58"], [0.88, "#00000000"]]
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var border = width / 6
            var gradient = ctx.createConicalGradient(width / 2, height / 2, Math.PI / 2)
            for (var i = 0; i < stops.length; ++i)
                gradient.addColorStop(1 - stops[i][0], stops[i][1])
            ctx.strokeStyle = gradient
            ctx.lineWidth = border
            ctx.beginPath()
            ctx.ellipse(border / 2, border / 2, width - border, height - border)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        RotationAnimation on rotation {
            from: 360
            to: 0
            duration: 800
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
