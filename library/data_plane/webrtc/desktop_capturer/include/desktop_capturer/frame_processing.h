// The pieces of captured-frame processing that do not need the capturer: the fit into 1920x1080,
// the cursor overlay and the frame-rate pacing. The capturer owns one of each stateful piece.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "modules/desktop_capture/desktop_frame.h"
#include "modules/desktop_capture/desktop_geometry.h"
#include "modules/desktop_capture/mouse_cursor.h"

namespace DataPlaneWebrtc::capture {

// The encoder and the receivers work on pictures that fit 1920x1080; window captures (ids above 10)
// are grown to multiples of 64 as well. Computed in single precision on purpose: the sizes that
// receivers were tuned against (800x600 -> 1439x1080) come out of float arithmetic.
webrtc::DesktopSize FitToDeliverySize(int width, int height, int windowId);

// Blends a premultiplied BGRA cursor image over an opaque picture.
void BlendCursor(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
                 const webrtc::DesktopSize& size);

// Takes over a captured frame, draws the cursor into its pixels, and on destruction puts back the
// pixels it covered so that the desktop capturer gets its picture back unchanged.
class CursorOverlayFrame : public webrtc::DesktopFrame {
public:
    // position: where the cursor's hotspot lies, in pixels relative to the frame.
    CursorOverlayFrame(std::unique_ptr<webrtc::DesktopFrame> frame, const webrtc::MouseCursor& cursor,
                       const webrtc::DesktopVector& position);
    ~CursorOverlayFrame() override;

    CursorOverlayFrame(const CursorOverlayFrame&) = delete;
    CursorOverlayFrame& operator=(const CursorOverlayFrame&) = delete;

private:
    std::unique_ptr<webrtc::DesktopFrame> mOriginalFrame;
    webrtc::DesktopVector mRestorePosition;
    std::unique_ptr<webrtc::DesktopFrame> mRestoreFrame;
};

// Aims the capture loop at 30 frames per second: every window of a little over two seconds it
// compares the measured rate with the target and adjusts the pause between capture steps.
class CapturePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kTargetFps = 30;
    static constexpr int kMinPostDelay = 5;
    static const int kMaxFps;  // kTargetFps * 1.1, truncated: 33

    struct Evaluation {
        double fps;
        int postDelay;
    };

    // Opens a new window at now and forgets the frames counted so far.
    void reset(Clock::time_point now);
    // Counts one captured frame. When the window has run more than 2000 ms, returns the measured
    // rate and the new post delay (and opens the next window); otherwise nothing, and postDelay stays.
    std::optional<Evaluation> onFrame(Clock::time_point now, int postDelay);

private:
    int mFrameCount = 0;
    Clock::time_point mWindowStart{};
};

// When the capture loop's next step is due: on a grid of the target frame interval, so that each
// delivered frame follows the one before by one interval, and never sooner than the pacer's pause
// after the step that just ended. A step that ran long is followed after that pause; once the loop
// is more than an interval behind, the grid starts again from the step.
class CaptureSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::nanoseconds(1000000000 / CapturePacer::kTargetFps);

    // Forgets the grid: the next step starts it.
    void reset() { mNext = Clock::time_point(); }
    // The wait after a step that ended at now, with the pacer's pause in force.
    Clock::duration waitAfterStep(Clock::time_point now, int postDelayMs);

private:
    Clock::time_point mNext{};
};

}  // namespace DataPlaneWebrtc::capture
