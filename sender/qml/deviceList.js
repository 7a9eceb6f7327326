// Rows of the receiver list, from one getDevice(i) list of the bridge.
.pragma library

var roles = ["idx", "wifi_ip", "mdns_ip", "name", "ssid", "color_1", "color_2", "pwd"]

function rowOf(item) {
    var row = {}
    for (var i = 0; i < roles.length; ++i)
        row[roles[i]] = String(item[i])
    return row
}

// Returns false (and appends nothing) for a list too short to fill a row.
function appendDevice(model, item) {
    return placeDevice(model, model.count, item)
}

// Puts the entry at row `at`: a row that already holds the same record is left alone, another is
// overwritten in place and a missing one appended. Rows are kept rather than rebuilt, so a press and
// its release on a row stay with the same row while the list is refreshed under the pointer.
// Returns false (and changes nothing) for a list too short to fill a row.
function placeDevice(model, at, item) {
    if (!item || item.length < roles.length)
        return false
    var row = rowOf(item)
    if (at >= model.count) {
        model.append(row)
        return true
    }
    var old = model.get(at)
    for (var i = 0; i < roles.length; ++i) {
        if (old[roles[i]] !== row[roles[i]]) {
            model.set(at, row)
            break
        }
    }
    return true
}

// Drops the rows from `count` on.
function trimDevices(model, count) {
    if (model.count > count)
        model.remove(count, model.count - count)
}
