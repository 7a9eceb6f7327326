#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "desktop_capturer/frame_processing.h"
#include "modules/desktop_capture/shared_desktop_frame.h"

using namespace DataPlaneWebrtc::capture;
using webrtc::DesktopSize;

TEST(FitToDeliverySize, TableOfCaptureSizes) {
    struct Case {
        int w, h, windowId, nw, nh;
    } cases[] = {
        {1280, 720, 0, 1920, 1080},   {2880, 1800, 0, 1728, 1080}, {800, 600, 10, 1439, 1080},
        {1366, 768, 1, 1920, 1079},   {1920, 1200, 0, 1727, 1080}, {3840, 2160, 0, 1920, 1080},
        {1280, 720, 11, 1984, 1088},  {2880, 1800, 99, 1792, 1088}, {800, 600, 11, 1472, 1088},
        {1919, 1080, 11, 1920, 1088}, {1920, 1080, 0, 1920, 1080},  {1, 1, 0, 1080, 1080},
    };
    for (const auto& c : cases) {
        DesktopSize fitted = FitToDeliverySize(c.w, c.h, c.windowId);
        EXPECT_EQ(fitted.width(), c.nw) << c.w << "x" << c.h << " id " << c.windowId;
        EXPECT_EQ(fitted.height(), c.nh) << c.w << "x" << c.h << " id " << c.windowId;
    }
}

TEST(CapturePacer, TableOfWindows) {
    using Clock = CapturePacer::Clock;
    struct Case {
        int frames;
        int elapsedMs;
        int delayBefore;
        bool evaluated;
        int delayAfter;
    } cases[] = {
        {60, 2001, 10, true, 9},   // 29.985 fps
        {50, 2010, 10, true, 8},   {20, 2500, 10, true, 5},  // never below the minimum
        {67, 2001, 10, true, 11},  // 33.48 fps
        {66, 2001, 10, true, 10},  // 32.98 fps
        {66, 2000, 10, false, 10}, // the window is not over yet
        {99, 3000, 10, true, 10},  // exactly 33
        {90, 3000, 10, true, 10},  // exactly 30
        {40, 2500, 5, true, 5},    // already at the minimum
    };
    EXPECT_EQ(CapturePacer::kMaxFps, 33);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames in " << c.elapsedMs << " ms");
        CapturePacer pacer;
        const Clock::time_point start = Clock::time_point() + std::chrono::hours(1);
        pacer.reset(start);
        std::optional<CapturePacer::Evaluation> result;
        for (int i = 1; i <= c.frames; ++i) {
            // All frames but the last early in the window, the last one exactly at its end.
            auto at = start + std::chrono::milliseconds(i < c.frames ? i : c.elapsedMs);
            auto r = pacer.onFrame(at, c.delayBefore);
            if (i < c.frames) {
                ASSERT_FALSE(r.has_value()) << i;
            }
            result = r;
        }
        ASSERT_EQ(result.has_value(), c.evaluated);
        if (result) {
            EXPECT_EQ(result->postDelay, c.delayAfter);
            // The next window starts afresh: one frame right after is not evaluated.
            EXPECT_FALSE(pacer.onFrame(start + std::chrono::milliseconds(c.elapsedMs + 1), 10).has_value());
        }
    }
}

// Steps that take their time in a loop: when each one ends, and the wait the schedule gives after it.
TEST(CaptureSchedule, StepsKeepToTheFrameIntervalAndWaitAtLeastThePause) {
    using Clock = CaptureSchedule::Clock;
    using std::chrono::microseconds;
    const auto us = [](Clock::duration d) { return std::chrono::duration_cast<microseconds>(d).count(); };
    const int64_t interval = us(CaptureSchedule::kInterval);
    EXPECT_EQ(interval, 33333);
    struct Step {
        int64_t tookUs;  // the step's own time, from the end of the wait before it
        int pauseMs;     // the pacer's pause in force
        int64_t waitUs;  // the wait that follows it
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // Cheap steps: each waits out the rest of its interval, so steps start one interval apart.
        {"cheap steps keep to the grid", {{0, 10, 33333}, {8000, 10, 25333}, {12000, 10, 21333}, {1000, 10, 32333}}},
        // A step longer than the interval less the pause: the pause still follows it, and the
        // grid holds (the next cheap step makes up the lateness).
        {"a long step still gets its pause", {{0, 10, 33333}, {30000, 10, 10000}, {5000, 10, 21666}}},
        // Far behind the grid (a step of two intervals): it starts again from the step.
        {"far behind starts a new grid", {{0, 10, 33333}, {80000, 10, 33333}, {3000, 10, 30333}}},
        // The pause the pacer raises is kept even where the grid would wait less.
        {"the pause is the least", {{0, 5, 33333}, {25000, 12, 12000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureSchedule schedule;
        Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            now += microseconds(c.steps[i].tookUs);
            const int64_t wait = us(schedule.waitAfterStep(now, c.steps[i].pauseMs));
            EXPECT_NEAR(wait, c.steps[i].waitUs, 1) << "step " << i;
            EXPECT_GE(wait, int64_t(c.steps[i].pauseMs) * 1000) << "step " << i;
            now += microseconds(wait);
        }
    }
    // A reset forgets the grid: the first step after it starts a new one.
    CaptureSchedule schedule;
    const Clock::time_point start = Clock::time_point() + std::chrono::hours(2);
    schedule.waitAfterStep(start, 10);
    schedule.reset();
    EXPECT_NEAR(us(schedule.waitAfterStep(start + std::chrono::milliseconds(20), 10)), interval, 1);
}

TEST(BlendCursor, AlphaCases) {
    struct Case {
        uint8_t alpha, source, destination, expected;
    } cases[] = {
        {0, 50, 200, 200},    // transparent: unchanged
        {255, 50, 200, 50},   // opaque: replaced
        {128, 50, 200, 149},  // 200 * 127 / 255 + 50
        {1, 0, 255, 254},
    };
    for (const auto& c : cases) {
        uint8_t destination[4] = {c.destination, c.destination, c.destination, 77};
        uint8_t source[4] = {c.source, c.source, c.source, c.alpha};
        BlendCursor(destination, 4, source, 4, DesktopSize(1, 1));
        EXPECT_EQ(destination[0], c.expected) << int(c.alpha);
        EXPECT_EQ(destination[2], c.expected);
        EXPECT_EQ(destination[3], c.alpha == 255 ? 255 : 77);  // the picture's alpha stays unless replaced
    }
}

namespace {

std::unique_ptr<webrtc::DesktopFrame> solidFrame(int w, int h, uint8_t value) {
    auto frame = std::make_unique<webrtc::BasicDesktopFrame>(DesktopSize(w, h));
    std::memset(frame->data(), value, size_t(frame->stride()) * h);
    return frame;
}

// A 4x4 opaque white cursor with its hotspot at (1, 1).
webrtc::MouseCursor whiteCursor() {
    auto image = solidFrame(4, 4, 255);
    return webrtc::MouseCursor(image.release(), webrtc::DesktopVector(1, 1));
}

int countWhite(const webrtc::DesktopFrame& frame) {
    int count = 0;
    for (int y = 0; y < frame.size().height(); ++y)
        for (int x = 0; x < frame.size().width(); ++x) count += frame.GetFrameDataAtPos({x, y})[0] == 255;
    return count;
}

}  // namespace

TEST(CursorOverlayFrame, DrawsClipsAndRestores) {
    struct Case {
        int x, y;
        int whitePixels;
    } cases[] = {
        {5, 5, 16},   // wholly inside
        {0, 0, 9},    // clipped at the top-left: 3x3 remain
        {9, 9, 4},    // clipped at the bottom-right
        {30, 30, 0},  // wholly outside: unchanged
        {-3, 2, 0},
    };
    const webrtc::MouseCursor cursor = whiteCursor();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto original = solidFrame(10, 10, 20);
        original->set_top_left({100, 200});
        webrtc::DesktopFrame* raw = original.get();
        {
            CursorOverlayFrame overlay(std::move(original), cursor, {c.x, c.y});
            EXPECT_EQ(overlay.data(), raw->data());  // shares the pixels, no copy
            EXPECT_EQ(overlay.top_left().x(), 100);  // frame information carried over
            EXPECT_EQ(countWhite(overlay), c.whitePixels);
            if (c.whitePixels == 16) {
                EXPECT_EQ(overlay.GetFrameDataAtPos({4, 4})[0], 255);  // hotspot offset
                EXPECT_EQ(overlay.GetFrameDataAtPos({8, 8})[0], 20);
            }
        }
    }
    // Restoration: the captured frame is shared with the capturer and must come back unchanged.
    auto shared = webrtc::SharedDesktopFrame::Wrap(solidFrame(10, 10, 20));
    {
        CursorOverlayFrame overlay(shared->Share(), cursor, {2, 2});
        EXPECT_EQ(countWhite(*shared), 16);
    }
    EXPECT_EQ(countWhite(*shared), 0);
}
