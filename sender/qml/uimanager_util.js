.pragma library

// Plain helpers of the UI state machine, kept apart so that they can be tested on their own.

// The size ratio for a screen of the given logical size: the first row whose minimum the screen
// reaches. Platforms that count physical pixels (windows) scale the size first and the ratio after.
var ratioRows = [
    [3840, 2160, 1.0], [2880, 1800, 1.1], [2560, 1600, 1.1], [2560, 1440, 1.1], [2048, 1280, 1.1],
    [1920, 1080, 1.1], [1600, 900, 1.32], [1280, 1024, 1.7], [1366, 768, 1.6], [1440, 900, 1.6],
    [1280, 720, 1.7], [1024, 768, 1.8], [960, 540, 2]
]
var smallScreenRatio = 1.6

function ratioForScreen(width, height, platform, devicePixelRatio) {
    var scaledByPlatform = platform === "windows"
    if (scaledByPlatform) {
        width = width * devicePixelRatio
        height = height * devicePixelRatio
    }
    var ratio = smallScreenRatio
    for (var i = 0; i < ratioRows.length; ++i) {
        if (width >= ratioRows[i][0] && height >= ratioRows[i][1]) {
            ratio = ratioRows[i][2]
            break
        }
    }
    if (scaledByPlatform && devicePixelRatio > 1)
        ratio = ratio * devicePixelRatio * 1.05
    return ratio
}

// `url` with the query item key=value added: "?" when it has no query yet, "&" after an existing
// one, and in front of a fragment. The value is percent-encoded.
function withQueryItem(url, key, value) {
    var text = String(url)
    var fragment = ""
    var hash = text.indexOf("#")
    if (hash >= 0) {
        fragment = text.substring(hash)
        text = text.substring(0, hash)
    }
    var item = encodeURIComponent(key) + "=" + encodeURIComponent(String(value))
    var separator = "?"
    if (text.indexOf("?") >= 0)
        separator = (text.charAt(text.length - 1) === "?" || text.charAt(text.length - 1) === "&") ? "" : "&"
    return text + separator + item + fragment
}

// A receiver that does not give a password limit reports -1: keep the machine's own default then.
function limitOrDefault(value, fallback) {
    return (typeof value === "number" && value >= 0) ? value : fallback
}

// A text from outside (a receiver's or a presenter's name, an address the receiver sent) as a log
// line shows it, by the rules of the native side's logtext::printable: a line break in it must not
// start a line of its own that looks like ours. Printable characters stay, a backslash is doubled,
// and every control character (and DEL) becomes an escape ("\n", "\t", "\x1b").
function printable(text) {
    return String(text).replace(/[\\\x00-\x1f\x7f]/g, function (c) {
        switch (c) {
        case "\\": return "\\\\"
        case "\n": return "\\n"
        case "\r": return "\\r"
        case "\t": return "\\t"
        default: return "\\x" + ("0" + c.charCodeAt(0).toString(16)).slice(-2)
        }
    })
}

// A text from outside (a presenter's name) made safe inside a text that is read as markup (the
// desktop's notifications): its markup characters are written as entities.
function escapeMarkup(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}
