// The video source of the screen-sharing stream: wraps WebRTC's desktop capturer (the whole screen
// or one window) and feeds the media engine as a video track source. While started it runs its own
// capture loop on the thread that started it: sample the cursor, capture, draw the cursor, convert to
// I420, fit into 1920x1080, deliver, and pace itself at about 30 frames per second.
//
// Make it with rtc::make_ref_counted; the video track that holds it keeps it alive.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "api/video/i420_buffer.h"
#include "api/units/time_delta.h"
#include "common_video/include/video_frame_buffer_pool.h"
#include "desktop_capturer/frame_processing.h"
#include "media/base/adapted_video_track_source.h"
#include "media/base/video_common.h"
#include "modules/desktop_capture/desktop_capture_options.h"
#include "modules/desktop_capture/desktop_capturer.h"
#include "modules/desktop_capture/mouse_cursor_monitor.h"
#include "rtc_base/thread.h"

namespace DataPlaneWebrtc {

class MacDesktopCapturer : public rtc::AdaptedVideoTrackSource,
                           public webrtc::DesktopCapturer,
                           public webrtc::DesktopCapturer::Callback,
                           public webrtc::MouseCursorMonitor::Callback {
public:
    // Called once, on the capture thread (in a task of its own, never inside a capture step), when
    // capture fails for good: for a shared window, the window is gone.
    using WindowClosedCallback = std::function<void()>;
    // Kept and emptied with the other callback; the capturer never calls it.
    using FrameCallback = std::function<void(void*, unsigned long)>;
    using Clock = std::chrono::steady_clock;

    enum CaptureState { CS_STOPPED, CS_STARTING, CS_RUNNING, CS_FAILED };

    // The cursor monitor is made from the options (whole desktop). desktopCapturer may be null (a
    // stream without video): the capturer then starts and stops but never captures.
    MacDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> desktopCapturer,
                       const webrtc::DesktopCaptureOptions& options, WindowClosedCallback windowClosedCallback,
                       FrameCallback frameCallback, int windowId);
    // mouseCursorMonitor may be null: no cursor is drawn then.
    MacDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> desktopCapturer,
                       std::unique_ptr<webrtc::MouseCursorMonitor> mouseCursorMonitor,
                       WindowClosedCallback windowClosedCallback, FrameCallback frameCallback, int windowId);
    ~MacDesktopCapturer() override;

    // Starts the capture loop on the calling thread, which must be an rtc::Thread (the media engine's
    // worker thread in the product). Runs the first step before it returns. Always CS_RUNNING.
    CaptureState Start(const cricket::VideoFormat& format);
    // Ends the loop and drops the cursor monitor. On the capture thread, or from any other thread:
    // that call does not wait for the capture thread (which may itself be waiting for the caller);
    // the loop ends at its next step and the monitor is dropped there.
    void Stop();
    bool IsRunning() const { return mCaptureState.load() == CS_RUNNING; }
    bool IsScreencast() const { return true; }
    bool GetPreferredFourccs(std::vector<uint32_t>* fourccs) const;
    const std::vector<cricket::VideoFormat>& GetSupportedFormats() const { return mSupportedFormats; }
    const cricket::VideoFormat* GetCaptureFormat() const { return mCaptureFormat.get(); }

    // webrtc::DesktopCapturer face, as the wrapped capturer's stand-in.
    void Start(webrtc::DesktopCapturer::Callback* callback) override;
    void SetSharedMemoryFactory(std::unique_ptr<webrtc::SharedMemoryFactory> factory) override;
    // One step of the loop; the next one is posted for the next frame interval, at least mPostDelay
    // ms after this one ends.
    void CaptureFrame() override;
    void SetExcludedWindow(webrtc::WindowId window) override;

    // From the wrapped desktop capturer and the cursor monitor, on the capture thread, inside a step.
    void OnCaptureResult(webrtc::DesktopCapturer::Result result,
                         std::unique_ptr<webrtc::DesktopFrame> frame) override;
    void OnMouseCursor(webrtc::MouseCursor* cursor) override;
    void OnMouseCursorPosition(const webrtc::DesktopVector& position) override;
    void OnMouseCursorPosition(webrtc::MouseCursorMonitor::CursorState state,
                               const webrtc::DesktopVector& position) override;

    // Any thread. Suspended: frames are captured and paced but not delivered.
    void Suspend() { mSuspended.store(true); }
    void Continue() { mSuspended.store(false); }
    // Any thread. After it returns neither callback is called again.
    void UnRegisterDataCapturerCallback();
    int GetWindowId() const { return mWindowID; }

    // webrtc::VideoTrackSourceInterface
    bool is_screencast() const override { return true; }
    absl::optional<bool> needs_denoising() const override { return false; }
    SourceState state() const override { return kLive; }
    bool remote() const override { return false; }

    // Tests drive pacing with their own clock. Set before Start.
    void SetClockForTesting(std::function<Clock::time_point()> clock) { mClock = std::move(clock); }
    int PostDelay() const { return mPostDelay; }

    static constexpr int kPermanentFailureDelayMs = 500;

private:
    void deliver(const rtc::scoped_refptr<webrtc::I420Buffer>& buffer);
    void stopOnCaptureThread();
    void scheduleNextStep();
    webrtc::TimeDelta waitForNextStep();

    // What the tasks posted to the capture thread hold instead of the capturer itself. Steps run
    // under the lock and only while alive; the destructor ends that under the same lock, so a step
    // is either over or never starts. A step waits for no other thread.
    struct Loop {
        std::recursive_mutex mutex;
        bool alive = true;
        int generation = 0;  // one per Start: steps of an earlier run do nothing
    };
    // The callbacks, shared with the window-closed task so that it needs no reference to the
    // capturer (the callback may drop the last one).
    struct Callbacks {
        std::recursive_mutex mutex;
        WindowClosedCallback windowClosed;
        FrameCallback frame;
    };

    std::shared_ptr<Callbacks> mCallbacks = std::make_shared<Callbacks>();
    std::unique_ptr<webrtc::DesktopCapturer> mDesktopCapturer;
    std::unique_ptr<webrtc::MouseCursorMonitor> mMouseCursorMonitor;
    std::unique_ptr<webrtc::MouseCursor> mMouseCursor;
    webrtc::DesktopVector mMouseCursorPosition;
    // Sizes of the conversion and the scaled buffer last taken (empty: none yet). The buffers
    // themselves live in the pools below; holding them here would keep the pools from reusing them.
    webrtc::DesktopSize mI420Size;
    webrtc::DesktopSize mScaledSize;
    int mWindowID;
    int mPostDelay = 10;
    bool mWindowClosedNotified = false;
    std::atomic<bool> mSuspended{false};

    // The X display the wrapped capturer and cursor monitor read from; its pending events are served
    // at the start of each step (null when the options carry none).
    rtc::scoped_refptr<webrtc::SharedXDisplay> mXDisplay;

    // Buffers go back to these pools once the encoder has let go of the frames that hold them, so a
    // buffer still in use is never overwritten and the steady state allocates nothing.
    webrtc::VideoFrameBufferPool mConversionPool{false, 6};
    webrtc::VideoFrameBufferPool mScaledPool{false, 6};

    // Pacing and the size of the last delivered frame belong to this capturer alone.
    capture::CapturePacer mPacer;
    capture::CaptureSchedule mSchedule;
    int mLastFrameWidth = 1920;
    int mLastFrameHeight = 1080;
    int mPermanentFailures = 0;
    std::function<Clock::time_point()> mClock = [] { return Clock::now(); };

    std::atomic<int> mCaptureState{CS_STOPPED};
    std::vector<cricket::VideoFormat> mSupportedFormats;
    std::unique_ptr<cricket::VideoFormat> mCaptureFormat;
    rtc::Thread* mCaptureThread = nullptr;
    bool mDesktopCapturerStarted = false;
    std::shared_ptr<Loop> mLoop = std::make_shared<Loop>();
};

}  // namespace DataPlaneWebrtc
