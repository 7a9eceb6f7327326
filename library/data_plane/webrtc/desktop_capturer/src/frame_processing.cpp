/*
 * Does the arithmetic and pixel work of a capture step. A frame can be wrapped in an overlay that
 * blends the cursor straight into its pixels and undoes that when destroyed; a separate function
 * fits the picture's size for delivery. CapturePacer measures the frame rate and adjusts a pause,
 * which CaptureSchedule takes as the least wait before the next step.
 */
#include "desktop_capturer/frame_processing.h"

#include <algorithm>
#include <cstring>

namespace DataPlaneWebrtc::capture {

const int CapturePacer::kMaxFps = static_cast<int>(CapturePacer::kTargetFps * 1.1);

// The larger ratio sets the scale, so the picture keeps its shape, and a small one is enlarged.
// 3840x2160 has scale 2 and gives 1920x1080; with windowId above 10 that becomes 1984x1088.
webrtc::DesktopSize FitToDeliverySize(int width, int height, int windowId) {
    const float sx = static_cast<float>(width) / 1920.0f;
    const float sy = static_cast<float>(height) / 1080.0f;
    const float scale = sx > sy ? sx : sy;
    int nw = static_cast<int>(static_cast<float>(width) / scale);
    int nh = static_cast<int>(static_cast<float>(height) / scale);
    if (windowId > 10) {
        // A side that already is a multiple of 64 still grows by 64: the receivers expect it.
        nw = nw + 64 - (nw % 64);
        nh = nh + 64 - (nh % 64);
    }
    return webrtc::DesktopSize(nw, nh);
}

void BlendCursor(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride,
                 const webrtc::DesktopSize& size) {
    for (int y = 0; y < size.height(); ++y) {
        uint8_t* d = destination + y * destinationStride;
        const uint8_t* s = source + y * sourceStride;
        for (int x = 0; x < size.width(); ++x, d += 4, s += 4) {
            const int alpha = s[3];
            if (alpha == 0) continue;
            if (alpha == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            // Source colours must be premultiplied by alpha, as they are added unscaled; a colour
            // above alpha could overflow the byte. With alpha 128, 100 over 200 gives 99 + 100 =
            // 199.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] * (255 - alpha) / 255 + s[c]);
        }
    }
}

CursorOverlayFrame::CursorOverlayFrame(std::unique_ptr<webrtc::DesktopFrame> frame,
                                       const webrtc::MouseCursor& cursor, const webrtc::DesktopVector& position)
    : webrtc::DesktopFrame(frame->size(), frame->stride(), frame->data(), frame->shared_memory()),
      mOriginalFrame(std::move(frame)) {
    MoveFrameInfoFrom(mOriginalFrame.get());

    const webrtc::DesktopVector imagePosition = position.subtract(cursor.hotspot());
    webrtc::DesktopRect target =
        webrtc::DesktopRect::MakeSize(cursor.image()->size());
    target.Translate(imagePosition);
    const webrtc::DesktopVector origin = target.top_left();
    target.IntersectWith(webrtc::DesktopRect::MakeSize(size()));
    if (target.is_empty()) return;

    mRestorePosition = target.top_left();
    mRestoreFrame = std::make_unique<webrtc::BasicDesktopFrame>(target.size());
    mRestoreFrame->CopyPixelsFrom(*this, mRestorePosition, webrtc::DesktopRect::MakeSize(target.size()));

    // Skips what the frame's top or left edge cuts off: an origin of (-3, -3) starts the source 3
    // rows down and 3 pixels in.
    const webrtc::DesktopVector shift = target.top_left().subtract(origin);
    uint8_t* destination = data() + target.top() * stride() + target.left() * webrtc::DesktopFrame::kBytesPerPixel;
    const uint8_t* source = cursor.image()->data() + shift.y() * cursor.image()->stride() +
                            shift.x() * webrtc::DesktopFrame::kBytesPerPixel;
    BlendCursor(destination, stride(), source, cursor.image()->stride(), target.size());
}

CursorOverlayFrame::~CursorOverlayFrame() {
    // Null when the cursor lay wholly outside the frame. The original frame outlives this body, so
    // its pixels can still be written.
    if (mRestoreFrame) {
        CopyPixelsFrom(*mRestoreFrame, webrtc::DesktopVector(),
                       webrtc::DesktopRect::MakeXYWH(mRestorePosition.x(), mRestorePosition.y(),
                                                     mRestoreFrame->size().width(), mRestoreFrame->size().height()));
    }
}

void CapturePacer::reset(Clock::time_point now) {
    mFrameCount = 0;
    mWindowStart = now;
}

std::optional<CapturePacer::Evaluation> CapturePacer::onFrame(Clock::time_point now, int postDelay) {
    ++mFrameCount;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - mWindowStart).count();
    if (elapsed <= 2000) return std::nullopt;
    const double fps = static_cast<double>(mFrameCount) / static_cast<double>(elapsed) * 1000.0;
    // From the target up to kMaxFps the pause stays as it is. At half the target, a pause of 20
    // becomes 10 if the minimum allows.
    if (fps < kTargetFps) {
        if (postDelay != kMinPostDelay) {
            // Shorten the pause in one jump, in proportion to the shortfall.
            postDelay = static_cast<int>(fps * postDelay / kTargetFps);
            if (postDelay < kMinPostDelay) postDelay = kMinPostDelay;
        }
    } else if (fps > kMaxFps) {
        postDelay += 1;
    }
    mFrameCount = 0;
    mWindowStart = now;
    return Evaluation{fps, postDelay};
}

CaptureSchedule::Clock::duration CaptureSchedule::waitAfterStep(Clock::time_point now, int postDelayMs) {
    // More than one interval late, the grid restarts from now, so missed slots cause no burst.
    // With a 33 ms interval, a slot at 100 and now at 110, the next is 133 and the wait 23.
    if (mNext == Clock::time_point() || mNext < now - kInterval) mNext = now;
    mNext += kInterval;
    return std::max<Clock::duration>(mNext - now, std::chrono::milliseconds(postDelayMs));
}

}  // namespace DataPlaneWebrtc::capture
