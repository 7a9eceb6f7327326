// Rows of the receiver list, from one getDevice(i) list of the bridge.
.pragma library

var roles = ["idx", "wifi_ip", "mdns_ip", "name", "ssid", "color_1", "color_2", "pwd"]

// Returns false (and appends nothing) for a list too short to fill a row.
function appendDevice(model, item) {
    if (!item || item.length < roles.length)
        return false
    var row = {}
    for (var i = 0; i < roles.length; ++i)
        row[roles[i]] = String(item[i])
    model.append(row)
    return true
}
