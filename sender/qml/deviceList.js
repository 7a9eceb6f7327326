// Rows of the receiver list, from one getDevice(i) list of the bridge.
.pragma library

var roles = ["idx", "wifi_ip", "mdns_ip", "name", "ssid", "color_1", "color_2", "pwd"]

function rowOf(item) {
    var row = {}
    for (var i = 0; i < roles.length; ++i)
        row[roles[i]] = String(item[i])
    return row
}

function sameRow(a, b) {
    for (var i = 0; i < roles.length; ++i)
        if (a[roles[i]] !== b[roles[i]])
            return false
    return true
}

// Returns false (and appends nothing) for a list too short to fill a row.
function appendDevice(model, item) {
    return placeDevice(model, model.count, item)
}

// Puts entry number `at` of a search pass into the rows. Rows before `at` hold the pass's earlier
// entries; rows from `at` on are the last pass's rows not met again yet. A row holding the same
// record stays where it is (the rows between are rooms the pass no longer has: they go); a record
// the last pass did not have gets a new row. Rows are kept rather than rebuilt or rewritten, so the
// view does not jump and the row under the pointer still shows the room it showed: a click aimed at
// a room reaches that room while the list is refreshed under it.
// Returns false (and changes nothing) for a list too short to fill a row.
function placeDevice(model, at, item) {
    if (!item || item.length < roles.length)
        return false
    var row = rowOf(item)
    for (var k = at; k < model.count; ++k) {
        if (sameRow(model.get(k), row)) {
            if (k > at)
                model.remove(at, k - at)
            return true
        }
    }
    model.insert(at, row)
    return true
}

// Drops the rows from `count` on.
function trimDevices(model, count) {
    if (model.count > count)
        model.remove(count, model.count - count)
}
