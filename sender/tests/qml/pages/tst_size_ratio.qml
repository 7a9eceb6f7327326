import QtQuick 2.13
import QtQuick.Window 2.13
import QtTest 1.13
import "qrc:/sizeRatio.js" as SizeRatio

TestCase {
    name: "SizeRatio"

    function test_ratio_table_data() {
        return [
            { tag: "3840x2160", w: 3840, h: 2160, ratio: 1.0 },
            { tag: "2880x1800", w: 2880, h: 1800, ratio: 1.1 },
            { tag: "1920x1080", w: 1920, h: 1080, ratio: 1.1 },
            { tag: "1600x900", w: 1600, h: 900, ratio: 1.32 },
            { tag: "1280x1024", w: 1280, h: 1024, ratio: 1.7 },
            { tag: "1366x768", w: 1366, h: 768, ratio: 1.6 },
            { tag: "1440x900", w: 1440, h: 900, ratio: 1.6 },
            { tag: "1280x800", w: 1280, h: 800, ratio: 1.7 },
            { tag: "1024x768", w: 1024, h: 768, ratio: 1.8 },
            { tag: "960x540", w: 960, h: 540, ratio: 2 },
            { tag: "800x600", w: 800, h: 600, ratio: 1.6 },
            { tag: "tall narrow 1080x1920", w: 1080, h: 1920, ratio: 1.8 },
        ]
    }
    function test_ratio_table(data) {
        compare(SizeRatio.ratioFor(data.w, data.h, "xcb", 1), data.ratio)
    }

    function test_windows_scales_by_device_pixel_ratio() {
        // 1280x720 logical at 1.5 is 1920x1080 physical: 1.1, then times 1.5 and 1.05.
        fuzzyCompare(SizeRatio.ratioFor(1280, 720, "windows", 1.5), 1.1 * 1.5 * 1.05, 1e-9)
        compare(SizeRatio.ratioFor(1280, 720, "xcb", 1.5), 1.7)
    }

    // Computed once: a later call with another screen returns the first pair.
    function test_computed_once() {
        var first = SizeRatio.ratioOnce({ width: 1280, height: 800, devicePixelRatio: 1 }, "xcb")
        compare(first, [1.7, 1.7])
        var later = SizeRatio.ratioOnce({ width: 3840, height: 2160, devicePixelRatio: 1 }, "xcb")
        compare(later, [1.7, 1.7])
    }
}
