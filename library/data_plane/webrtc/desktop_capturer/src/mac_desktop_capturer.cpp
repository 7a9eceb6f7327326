#include "desktop_capturer/mac_desktop_capturer.h"

#include "desktop_capturer/x_capture_setup.h"

#include <cstdlib>

#include "api/units/time_delta.h"
#include "api/video/video_frame.h"
#include "api/video/video_rotation.h"
#include "libyuv/convert.h"
#include "libyuv/scale.h"
#include "rtc_base/checks.h"
#include "rtc_base/logging.h"
#include "rtc_base/time_utils.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

namespace DataPlaneWebrtc {

namespace {

// 32 frames per second: the formats are only the media engine's bookkeeping.
constexpr int64_t kFrameInterval = 31250000;

}  // namespace

MacDesktopCapturer::MacDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> desktopCapturer,
                                       const webrtc::DesktopCaptureOptions& options,
                                       WindowClosedCallback windowClosedCallback, FrameCallback frameCallback,
                                       int windowId)
    : MacDesktopCapturer(std::move(desktopCapturer), webrtc::MouseCursorMonitor::Create(options),
                         std::move(windowClosedCallback), std::move(frameCallback), windowId) {
    RTC_LOG(LS_INFO) << "MacDesktopCapturer" << "++";
    mXDisplay = options.x_display();
    // For options not made by CreateCaptureOptions: a source selected already has met a missing
    // _ICC_PROFILE (and the process-wide handler), but captures still read WM_STATE.
    if (mXDisplay) CreateCaptureAtoms(mXDisplay->display());
    RTC_LOG(LS_INFO) << "MacDesktopCapturer" << "--";
}

MacDesktopCapturer::MacDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> desktopCapturer,
                                       std::unique_ptr<webrtc::MouseCursorMonitor> mouseCursorMonitor,
                                       WindowClosedCallback windowClosedCallback, FrameCallback frameCallback,
                                       int windowId)
    : mDesktopCapturer(std::move(desktopCapturer)),
      mMouseCursorMonitor(std::move(mouseCursorMonitor)),
      mWindowID(windowId) {
    RTC_LOG(LS_INFO) << "MacDesktopCapturer" << "++";
    mCallbacks->windowClosed = std::move(windowClosedCallback);
    mCallbacks->frame = std::move(frameCallback);
    mWindowClosedNotified = false;
    Start(static_cast<webrtc::DesktopCapturer::Callback*>(this));
    // The loop's pacing only lengthens the pause by 1 ms per two-second window; where a capture
    // step is cheap it would deliver far above 30 frames per second for a long while. The engine's
    // adapter holds delivery to the target rate meanwhile (frames over it are dropped, not delayed).
    video_adapter()->OnOutputFormatRequest(absl::nullopt, absl::nullopt, capture::CapturePacer::kTargetFps);
    for (auto [width, height] : {std::pair{1366, 768}, {1920, 1080}, {3840, 2160}, {2880, 1800}}) {
        mSupportedFormats.emplace_back(width, height, kFrameInterval, cricket::FOURCC_I420);
    }
    RTC_LOG(LS_INFO) << "MacDesktopCapturer" << "--";
}

MacDesktopCapturer::~MacDesktopCapturer() {
    {
        // Waits for a step that has begun; none begins after this. The members then go on this
        // thread, whichever it is.
        std::lock_guard<std::recursive_mutex> lock(mLoop->mutex);
        mLoop->alive = false;
    }
    RTC_LOG(LS_INFO) << "~MacDesktopCapturer" << "++";
    RTC_LOG(LS_INFO) << "Stop" << "++";
    mCaptureState.store(CS_STOPPED);
    mCaptureFormat.reset();
    RTC_LOG(LS_INFO) << "Stop" << "--";
    RTC_LOG(LS_INFO) << "~MacDesktopCapturer" << "--";
}

MacDesktopCapturer::CaptureState MacDesktopCapturer::Start(const cricket::VideoFormat& format) {
    RTC_LOG(LS_INFO) << "Start" << "++";
    rtc::Thread* thread = rtc::Thread::Current();
    RTC_CHECK(thread) << "the capture loop needs an rtc::Thread to run on";
    if (IsRunning()) {
        RTC_LOG(LS_WARNING) << "Start: already running";
        RTC_LOG(LS_INFO) << "Start" << "--";
        return CS_RUNNING;
    }

    // The supported format nearest in size to the one asked for.
    const cricket::VideoFormat* best = nullptr;
    int64_t bestDistance = 0;
    for (const auto& supported : mSupportedFormats) {
        int64_t distance = std::llabs(int64_t(supported.width) * supported.height - int64_t(format.width) * format.height);
        if (!best || distance < bestDistance) {
            best = &supported;
            bestDistance = distance;
        }
    }
    if (best) mCaptureFormat = std::make_unique<cricket::VideoFormat>(*best);

    mCaptureThread = thread;
    {
        std::lock_guard<std::recursive_mutex> lock(mLoop->mutex);
        ++mLoop->generation;
    }
    mCaptureState.store(CS_RUNNING);
    mPacer.reset(mClock());
    mSchedule.reset();
    mPermanentFailures = 0;
    if (!mDesktopCapturer) {
        // A stream without video: running, but there is nothing to capture.
        RTC_LOG(LS_INFO) << "Start" << "--";
        return CS_RUNNING;
    }
    if (!mDesktopCapturerStarted) {
        mDesktopCapturer->Start(this);
        mDesktopCapturerStarted = true;
    }
    CaptureFrame();
    RTC_LOG(LS_INFO) << "Start" << "--";
    return CS_RUNNING;
}

void MacDesktopCapturer::Stop() {
    if (!mCaptureThread || mCaptureThread->IsCurrent()) {
        stopOnCaptureThread();
        return;
    }
    // The cursor monitor belongs to the capture thread. Waiting for that thread here could wait
    // forever: it may be waiting for this one (a callback into the data plane, which calls Stop
    // holding its own lock). The loop sees the state at its next step; the monitor goes there.
    RTC_LOG(LS_INFO) << "Stop" << "++";
    mCaptureState.store(CS_STOPPED);
    mCaptureFormat.reset();
    mCaptureThread->PostTask([this, loop = mLoop] {
        std::lock_guard<std::recursive_mutex> lock(loop->mutex);
        if (loop->alive && !IsRunning()) mMouseCursorMonitor.reset();
    });
    RTC_LOG(LS_INFO) << "Stop" << "--";
}

void MacDesktopCapturer::stopOnCaptureThread() {
    RTC_LOG(LS_INFO) << "Stop" << "++";
    mMouseCursorMonitor.reset();
    mCaptureState.store(CS_STOPPED);
    mCaptureFormat.reset();
    RTC_LOG(LS_INFO) << "Stop" << "--";
}

bool MacDesktopCapturer::GetPreferredFourccs(std::vector<uint32_t>* fourccs) const {
    if (!fourccs) return false;
    fourccs->push_back(cricket::FOURCC_I420);
    fourccs->push_back(cricket::FOURCC_ARGB);
    fourccs->push_back(cricket::FOURCC_RGBA);
    return true;
}

void MacDesktopCapturer::Start(webrtc::DesktopCapturer::Callback* callback) {
    RTC_LOG(LS_INFO) << "Start" << "++";
    if (mMouseCursorMonitor) {
        mMouseCursorMonitor->Init(this, webrtc::MouseCursorMonitor::SHAPE_AND_POSITION);
    }
    RTC_LOG(LS_INFO) << "Start" << "--";
}

void MacDesktopCapturer::SetSharedMemoryFactory(std::unique_ptr<webrtc::SharedMemoryFactory> factory) {
    RTC_LOG(LS_INFO) << "SetSharedMemoryFactory" << "++";
    if (mDesktopCapturer) mDesktopCapturer->SetSharedMemoryFactory(std::move(factory));
    RTC_LOG(LS_INFO) << "SetSharedMemoryFactory" << "--";
}

void MacDesktopCapturer::SetExcludedWindow(webrtc::WindowId window) {
    RTC_LOG(LS_INFO) << "SetExcludedWindow" << "++";
    if (mDesktopCapturer) mDesktopCapturer->SetExcludedWindow(window);
    RTC_LOG(LS_INFO) << "SetExcludedWindow" << "--";
}

void MacDesktopCapturer::CaptureFrame() {
    if (!mDesktopCapturer) return;
    // X events (window configuration, cursor changes, damage) queue up on the shared display
    // connection: serve them without waiting before each capture.
    if (mXDisplay) mXDisplay->ProcessPendingXEvents();
    if (mMouseCursorMonitor) mMouseCursorMonitor->Capture();
    mDesktopCapturer->CaptureFrame();
    scheduleNextStep();
}

void MacDesktopCapturer::scheduleNextStep() {
    if (!IsRunning() || !mCaptureThread) return;
    // While capture keeps failing for good (the window is gone) there is nothing to pace: back off
    // until the data plane stops the capturer.
    const webrtc::TimeDelta wait =
        mPermanentFailures > 0 ? webrtc::TimeDelta::Millis(kPermanentFailureDelayMs) : waitForNextStep();
    mCaptureThread->PostDelayedTask(
        [this, loop = mLoop, generation = mLoop->generation] {
            std::lock_guard<std::recursive_mutex> lock(loop->mutex);
            if (loop->alive && loop->generation == generation && IsRunning()) CaptureFrame();
        },
        wait);
}

// The steps keep to a grid of the target frame interval (capture::CaptureSchedule). Waiting the
// pause after each step instead, the loop ran a little faster than the engine's cap of 30 a second,
// which then left out every few frames: the far end saw 25, 25 and 50 ms between pictures, and a
// picture left out showed its change one interval late.
webrtc::TimeDelta MacDesktopCapturer::waitForNextStep() {
    const auto wait = mSchedule.waitAfterStep(mClock(), mPostDelay);
    return webrtc::TimeDelta::Micros(std::chrono::duration_cast<std::chrono::microseconds>(wait).count());
}

void MacDesktopCapturer::OnMouseCursor(webrtc::MouseCursor* cursor) { mMouseCursor.reset(cursor); }

void MacDesktopCapturer::OnMouseCursorPosition(const webrtc::DesktopVector& position) {
    mMouseCursorPosition = position;
}

void MacDesktopCapturer::OnMouseCursorPosition(webrtc::MouseCursorMonitor::CursorState,
                                               const webrtc::DesktopVector&) {
    RTC_DCHECK_NOTREACHED() << "the cursor monitor reports positions without a state";
}

void MacDesktopCapturer::UnRegisterDataCapturerCallback() {
    RTC_LOG(LS_INFO) << "UnRegisterDataCapturerCallback" << "++";
    {
        std::lock_guard<std::recursive_mutex> lock(mCallbacks->mutex);
        mCallbacks->windowClosed = nullptr;
        mCallbacks->frame = nullptr;
    }
    RTC_LOG(LS_INFO) << "UnRegisterDataCapturerCallback" << "--";
}

void MacDesktopCapturer::OnCaptureResult(webrtc::DesktopCapturer::Result result,
                                         std::unique_ptr<webrtc::DesktopFrame> frame) {
    using Result = webrtc::DesktopCapturer::Result;
    if (result == Result::ERROR_PERMANENT) {
        ++mPermanentFailures;
        if (mPermanentFailures == 1) {
            RTC_LOG(LS_ERROR) << "capture failed";
        } else {
            RTC_LOG(LS_VERBOSE) << "capture failed";
        }
        std::lock_guard<std::recursive_mutex> lock(mCallbacks->mutex);
        if (mCallbacks->windowClosed && !mWindowClosedNotified && mCaptureThread) {
            mWindowClosedNotified = true;
            // The data plane may tear the stream down in this callback: run it in a task of its own,
            // outside the capture step, with nothing of the capturer but the callbacks.
            mCaptureThread->PostTask([callbacks = mCallbacks] {
                std::lock_guard<std::recursive_mutex> lock(callbacks->mutex);
                if (callbacks->windowClosed) callbacks->windowClosed();
            });
        }
        return;
    }

    const bool empty = !frame || frame->size().width() <= 0 || frame->size().height() <= 0;
    if (result == Result::ERROR_TEMPORARY || empty) {
        if (result == Result::SUCCESS) RTC_LOG(LS_WARNING) << "captured frame has no pixels";
        const webrtc::DesktopSize size =
            mScaledSize.is_empty() ? webrtc::DesktopSize(mLastFrameWidth, mLastFrameHeight) : mScaledSize;
        rtc::scoped_refptr<webrtc::I420Buffer> black = mScaledPool.CreateI420Buffer(size.width(), size.height());
        if (!black) return;
        mScaledSize = size;
        webrtc::I420Buffer::SetBlack(black.get());
        if (!mSuspended.load()) deliver(black);
        return;
    }
    mPermanentFailures = 0;

    if (mMouseCursor && frame->rect().Contains(mMouseCursorPosition)) {
        const webrtc::DesktopVector relative = mMouseCursorPosition.subtract(frame->top_left());
        const float scale = frame->scale_factor();
        const int x = static_cast<int>(static_cast<float>(relative.x()) * scale);
        const int y = static_cast<int>(static_cast<float>(relative.y()) * scale);
        frame = std::make_unique<capture::CursorOverlayFrame>(std::move(frame), *mMouseCursor,
                                                              webrtc::DesktopVector(x, y));
    }

    const int w = frame->size().width();
    const int h = frame->size().height();
    if (!mI420Size.equals(frame->size())) {
        RTC_LOG(LS_INFO) << "++++i420 buffer create++++";
        mI420Size = frame->size();
        RTC_LOG(LS_INFO) << "----i420 buffer create----";
    }
    rtc::scoped_refptr<webrtc::I420Buffer> i420 = mConversionPool.CreateI420Buffer(w, h);
    if (i420) {
        libyuv::ARGBToI420(frame->data(), frame->stride(), i420->MutableDataY(), i420->StrideY(),
                           i420->MutableDataU(), i420->StrideU(), i420->MutableDataV(), i420->StrideV(), w, h);
        if (w == 1920 && h == 1080) {
            mLastFrameWidth = 1920;
            mLastFrameHeight = 1080;
            if (!mSuspended.load()) deliver(i420);
        } else {
            const webrtc::DesktopSize fitted = capture::FitToDeliverySize(w, h, GetWindowId());
            RTC_LOG(LS_INFO) << "mWindowID = " << GetWindowId();
            rtc::scoped_refptr<webrtc::I420Buffer> scaled =
                mScaledPool.CreateI420Buffer(fitted.width(), fitted.height());
            if (scaled) {
                mScaledSize = fitted;
                libyuv::I420Scale(i420->DataY(), i420->StrideY(), i420->DataU(), i420->StrideU(), i420->DataV(),
                                  i420->StrideV(), w, h, scaled->MutableDataY(), scaled->StrideY(),
                                  scaled->MutableDataU(), scaled->StrideU(), scaled->MutableDataV(),
                                  scaled->StrideV(), fitted.width(), fitted.height(), libyuv::kFilterBox);
                mLastFrameWidth = fitted.width();
                mLastFrameHeight = fitted.height();
                if (!mSuspended.load()) deliver(scaled);
            }
        }
    } else {
        RTC_LOG(LS_WARNING) << "every conversion buffer is still in use: frame dropped";
    }

    if (auto evaluation = mPacer.onFrame(mClock(), mPostDelay)) {
        mPostDelay = evaluation->postDelay;
        RTC_LOG(LS_ERROR) << "OnCapture: fps = " << evaluation->fps;
        RTC_LOG(LS_ERROR) << "Post delay = " << mPostDelay;
    }
}

void MacDesktopCapturer::deliver(const rtc::scoped_refptr<webrtc::I420Buffer>& buffer) {
    const int64_t timeUs = rtc::TimeMicros();
    const int64_t paceUs =
        std::chrono::duration_cast<std::chrono::microseconds>(mClock().time_since_epoch()).count();
    int adaptedWidth, adaptedHeight, cropWidth, cropHeight, cropX, cropY;
    if (!AdaptFrame(buffer->width(), buffer->height(), paceUs, &adaptedWidth, &adaptedHeight, &cropWidth,
                    &cropHeight, &cropX, &cropY)) {
        return;  // no sink wants it, or the engine's adapter drops it
    }
    rtc::scoped_refptr<webrtc::VideoFrameBuffer> delivered = buffer;
    if (adaptedWidth != buffer->width() || adaptedHeight != buffer->height() || cropX != 0 || cropY != 0) {
        rtc::scoped_refptr<webrtc::I420Buffer> adapted = webrtc::I420Buffer::Create(adaptedWidth, adaptedHeight);
        adapted->CropAndScaleFrom(*buffer, cropX, cropY, cropWidth, cropHeight);
        delivered = adapted;
    }
    OnFrame(webrtc::VideoFrame::Builder()
                .set_video_frame_buffer(delivered)
                .set_timestamp_us(timeUs)
                .set_timestamp_rtp(static_cast<uint32_t>(rtc::TimeMillis() * 90))
                .set_rotation(webrtc::kVideoRotation_0)
                .build());
}

}  // namespace DataPlaneWebrtc
