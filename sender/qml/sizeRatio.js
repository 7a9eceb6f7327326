// The size ratio of the interface, chosen once from the first screen: larger ratio, smaller pages.
.pragma library

// Minimum width, minimum height, ratio; the first row the screen reaches wins.
var table = [
    [3840, 2160, 1.0],
    [2880, 1800, 1.1],
    [2560, 1600, 1.1],
    [2560, 1440, 1.1],
    [2048, 1280, 1.1],
    [1920, 1080, 1.1],
    [1600, 900, 1.32],
    [1280, 1024, 1.7],
    [1366, 768, 1.6],
    [1440, 900, 1.6],
    [1280, 720, 1.7],
    [1024, 768, 1.8],
    [960, 540, 2]
]
var smallest = 1.6

// width and height in logical units; platform the Qt platform name, dpr the device pixel ratio.
function ratioFor(width, height, platform, dpr) {
    var windows = platform === "windows"
    if (windows) {
        width *= dpr
        height *= dpr
    }
    var ratio = smallest
    for (var i = 0; i < table.length; ++i) {
        if (width >= table[i][0] && height >= table[i][1]) {
            ratio = table[i][2]
            break
        }
    }
    if (windows && dpr > 1)
        ratio = ratio * dpr * 1.05
    return ratio
}

var cached = null

// The pair for the screen; only the first call looks at it, later calls return the stored pair.
function ratioOnce(screen, platform) {
    if (cached === null) {
        var r = ratioFor(screen.width, screen.height, platform, screen.devicePixelRatio)
        cached = [r, r]
        console.log("size ratio", cached[0], cached[1])
    }
    return cached
}
