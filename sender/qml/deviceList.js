// Rows of the receiver list, from one getDevice(i) list of the bridge.
.pragma library

var roles = ["idx", "wifi_ip", "mdns_ip", "name", "ssid", "color_1", "color_2", "pwd"]

// Null (and nothing to show) for a list too short to fill a row.
function rowOf(item) {
    if (!item || item.length < roles.length)
        return null
    var row = {}
    for (var i = 0; i < roles.length; ++i)
        row[roles[i]] = String(item[i])
    return row
}

// A row stands for one record: the same text in every role is the same room.
function keyOf(row) {
    var values = []
    for (var i = 0; i < roles.length; ++i)
        values.push(row[roles[i]])
    return JSON.stringify(values)
}

// Whether a pass (`rows`) leaves the model's rows up to `last` as they are: applyPass then removes,
// moves or inserts nothing before or at `last`.
function keepsRowsTo(model, rows, last) {
    if (rows.length <= last)
        return false
    for (var i = 0; i <= last; ++i)
        if (keyOf(rows[i]) !== keyOf(model.get(i)))
            return false
    return true
}

// Of `ranks` (distinct numbers), which stand in the longest run that rises from left to right:
// those rows are already in the pass's order and stay where they are.
function risingRun(ranks) {
    var tails = []      // tails[n]: the position ending the best rising run of n + 1 found so far
    var before = []     // before[i]: the position before i in the run ending at i
    for (var i = 0; i < ranks.length; ++i) {
        var low = 0, high = tails.length
        while (low < high) {
            var mid = (low + high) >> 1
            if (ranks[tails[mid]] < ranks[i])
                low = mid + 1
            else
                high = mid
        }
        before[i] = low > 0 ? tails[low - 1] : -1
        tails[low] = i
    }
    var kept = ranks.map(function() { return false })
    for (var at = tails.length ? tails[tails.length - 1] : -1; at >= 0; at = before[at])
        kept[at] = true
    return kept
}

// Brings the model's rows to one search pass's rows (`rows`, in the pass's order) with the changes
// a person would see happen: a room gone loses its row, a room that moved is moved (one move; the
// rows it passes stay where they are), a new room gets a row where the pass puts it. A room still
// where it was is left alone, so the view can keep its place by the rooms it shows.
// Returns, for each row the model had, its index now (-1: gone).
function applyPass(model, rows) {
    var free = new Map()
    for (var k = 0; k < model.count; ++k) {
        var key = keyOf(model.get(k))
        if (!free.has(key))
            free.set(key, [])
        free.get(key).push(k)
    }
    var nowAt = []
    for (k = 0; k < model.count; ++k)
        nowAt.push(-1)
    var fresh = []
    for (var i = 0; i < rows.length; ++i) {
        var same = free.get(keyOf(rows[i]))
        fresh.push(!same || same.length === 0)
        if (!fresh[i])
            nowAt[same.shift()] = i
    }
    // Gone rooms, each run of neighbours in one change, from the end so indexes hold.
    for (k = model.count - 1; k >= 0; --k) {
        if (nowAt[k] >= 0)
            continue
        var first = k
        while (first > 0 && nowAt[first - 1] < 0)
            --first
        model.remove(first, k - first + 1)
        k = first
    }
    // The kept rows in the model's order, by their place in the pass; those outside the longest
    // rising run move, each run of neighbours that stays together in one change, to just after the
    // row the pass puts before them.
    var order = []
    for (k = 0; k < nowAt.length; ++k)
        if (nowAt[k] >= 0)
            order.push(nowAt[k])
    var sorted = order.slice().sort(function(a, b) { return a - b })
    var rank = new Map()
    sorted.forEach(function(place, r) { rank.set(place, r) })
    order = order.map(function(place) { return rank.get(place) })
    var keptByPosition = risingRun(order)
    var kept = []
    for (k = 0; k < order.length; ++k)
        kept[order[k]] = keptByPosition[k]
    for (var r = 0; r < order.length; ++r) {
        if (kept[r])
            continue
        var from = order.indexOf(r)
        var n = 1
        while (r + n < order.length && !kept[r + n] && order[from + n] === r + n)
            ++n
        var to = 0
        if (r > 0) {
            var previous = order.indexOf(r - 1)
            to = previous < from ? previous + 1 : previous - n + 1
        }
        if (to !== from) {
            model.move(from, to, n)
            var block = order.splice(from, n)
            Array.prototype.splice.apply(order, [to, 0].concat(block))
        }
        for (var m = 0; m < n; ++m)
            kept[r + m] = true
        r += n - 1
    }
    // New rooms, each run of neighbours in one change.
    for (i = 0; i < rows.length; ++i) {
        if (!fresh[i])
            continue
        var end = i + 1
        while (end < rows.length && fresh[end])
            ++end
        model.insert(i, rows.slice(i, end))
        i = end - 1
    }
    return nowAt
}
