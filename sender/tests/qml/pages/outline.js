// How much of a line a picture shows across a few pixels: 1 for a line one pixel wide in the given
// colour ([r, g, b]) on a white ground, shared by the pixels when the line falls between them.
.pragma library

function ink(image, x, y, colour) {
    return ((255 - image.red(x, y)) / (255 - colour[0]) + (255 - image.green(x, y)) / (255 - colour[1])
            + (255 - image.blue(x, y)) / (255 - colour[2])) / 3
}

// Down the column x from the row first to the row last (for a line across it).
function inColumn(image, x, first, last, colour) {
    var sum = 0
    for (var y = first; y <= last; ++y)
        sum += ink(image, x, y, colour)
    return sum
}

// Along the row y from the column first to the column last (for a line down it).
function inRow(image, y, first, last, colour) {
    var sum = 0
    for (var x = first; x <= last; ++x)
        sum += ink(image, x, y, colour)
    return sum
}
