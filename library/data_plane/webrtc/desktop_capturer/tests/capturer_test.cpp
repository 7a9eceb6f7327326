// The capturer with a scripted desktop capturer and cursor monitor, on a capture thread of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "capture_test_support.h"
#include "desktop_capturer/mac_desktop_capturer.h"
#include "modules/desktop_capture/shared_desktop_frame.h"
#include "rtc_base/thread.h"

using capturetest::FrameCollector;
using capturetest::LogCollector;
using Result = webrtc::DesktopCapturer::Result;

using DataPlaneWebrtc::MacDesktopCapturer;

namespace {

// Counts its steps and delivers nothing by itself: the tests hand results to the capturer directly,
// on the capture thread, so the loop's own steps never interfere.
class FakeDesktopCapturer : public webrtc::DesktopCapturer {
public:
    // The count is atomic because the capture thread raises it while the test thread reads it.
    explicit FakeDesktopCapturer(std::atomic<int>* steps) : mSteps(steps) {}
    void Start(Callback* callback) override { mCallback = callback; }
    void CaptureFrame() override { ++*mSteps; }

private:
    std::atomic<int>* mSteps;
    Callback* mCallback = nullptr;
};

// Reports a 4x4 opaque white cursor (hotspot 1,1) and a position the test sets.
class FakeCursorMonitor : public webrtc::MouseCursorMonitor {
public:
    explicit FakeCursorMonitor(webrtc::DesktopVector* position) : mPosition(position) {}
    void Init(Callback* callback, Mode) override { mCallback = callback; }
    void Capture() override {
        // The shape goes out once, on the first call, and later calls report only the position.
        // The callback must therefore keep the shape it was given.
        if (!mSentShape) {
            auto image = std::make_unique<webrtc::BasicDesktopFrame>(webrtc::DesktopSize(4, 4));
            // Four rows of 255 in every byte set colour and alpha alike, which makes the image
            // white and fully opaque.
            std::memset(image->data(), 255, image->stride() * 4);
            mCallback->OnMouseCursor(new webrtc::MouseCursor(image.release(), webrtc::DesktopVector(1, 1)));
            mSentShape = true;
        }
        mCallback->OnMouseCursorPosition(*mPosition);
    }

private:
    webrtc::DesktopVector* mPosition;
    Callback* mCallback = nullptr;
    bool mSentShape = false;
};

// A BGRA frame of one grey level; stride may be wider than the row.
std::unique_ptr<webrtc::DesktopFrame> greyFrame(int w, int h, uint8_t grey, int stride = 0) {
    // Stride 0 asks for a plain frame that owns its pixels. Any other value must be at least w * 4
    // bytes, because the padded branch writes that much into each row.
    if (stride == 0) return [&] {
            auto f = std::make_unique<webrtc::BasicDesktopFrame>(webrtc::DesktopSize(w, h));
            std::memset(f->data(), grey, size_t(f->stride()) * h);
            return std::unique_ptr<webrtc::DesktopFrame>(std::move(f));
        }();
    // A padded frame: the padding is a different colour, so a conversion that ignores the stride shows it.
    struct Padded : webrtc::DesktopFrame {
        // The base class is only given a pointer to the pixels and does not free them, so the
        // bytes must outlive the frame.
        Padded(int w, int h, int stride, std::vector<uint8_t>* bytes)
            : webrtc::DesktopFrame(webrtc::DesktopSize(w, h), stride, bytes->data(), nullptr) {}
    };
    // The buffer starts as zeros and only the first w * 4 bytes of a row turn grey. With a width
    // of 1920 and a stride of 7936, that is 7680 grey bytes followed by 256 black ones.
    auto* bytes = new std::vector<uint8_t>(size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y) std::memset(bytes->data() + y * stride, grey, size_t(w) * 4);
    static std::vector<std::unique_ptr<std::vector<uint8_t>>> keep;  // lives for the test binary
    keep.emplace_back(bytes);
    return std::make_unique<Padded>(w, h, stride, bytes);
}

// Runs one capturer on a real capture thread but under a clock the tests move by hand. A test
// calls make(), then start(), then feeds captures through result(), which returns only after the
// capture thread has handled them, so the sink can be read straight away. Calls the capturer posts
// for later need flush() first.
class CapturerTest : public testing::Test {
protected:
    void SetUp() override {
        mThread = rtc::Thread::Create();
        mThread->SetName("capture", nullptr);
        ASSERT_TRUE(mThread->Start());
    }
    void TearDown() override {
        if (mCapturer) {
            // The sink is detached before the capturer is released, so no frame can reach it
            // during teardown.
            static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(mCapturer.get())->RemoveSink(&mSink);
            // The fixture's reference is dropped on the capture thread, which must still be
            // running to serve the blocking call. That is why the thread is stopped last.
            mThread->BlockingCall([this] { mCapturer = nullptr; });
        }
        mThread->Stop();
    }

    // Creates the capturer and attaches the sink without starting it, so a test can look at the
    // state before Start or change it.
    void make(int windowId, bool withCursor = false) {
        std::unique_ptr<webrtc::MouseCursorMonitor> monitor;
        if (withCursor) monitor = std::make_unique<FakeCursorMonitor>(&mCursorPosition);
        mCapturer = rtc::make_ref_counted<MacDesktopCapturer>(
            std::make_unique<FakeDesktopCapturer>(&mSteps), std::move(monitor), [this] { ++mWindowClosedCalls; },
            [this](void*, unsigned long) { ++mFrameCallbackCalls; }, windowId);
        // Pacing of delivery follows mNow and moves only with advance(). The capture loop itself
        // still runs in real time, which is why some tests sleep.
        mCapturer->SetClockForTesting([this] { return mNow.load(); });
        static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(mCapturer.get())
            ->AddOrUpdateSink(&mSink, rtc::VideoSinkWants());
    }
    void start() {
        // The interval is in nanoseconds: 33333333 is one frame at 30 per second.
        mThread->BlockingCall([this] { mCapturer->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420)); });
    }
    // Each result comes a frame interval after the previous one unless a test paces time itself:
    // the capturer holds delivery to 30 frames per second.
    void result(Result r, std::unique_ptr<webrtc::DesktopFrame> frame) {
        // Time moves before the result is handed over. The default 40 ms is longer than the 33.3
        // ms between frames at 30 per second, so the cap holds back none of these results.
        advance(mAutoStepMs);
        mThread->BlockingCall([&] { mCapturer->OnCaptureResult(r, std::move(frame)); });
    }
    // The load and the store are two separate steps, which is enough because only the test thread
    // moves the clock. The capture thread just reads it.
    void advance(int ms) { mNow.store(mNow.load() + std::chrono::milliseconds(ms)); }
    // Lets queued tasks (the window-closed call) run.
    void flush() { mThread->BlockingCall([] {}); }

    std::unique_ptr<rtc::Thread> mThread;
    rtc::scoped_refptr<MacDesktopCapturer> mCapturer;
    FrameCollector mSink;
    // Tests that pace time themselves set this to 0 and call advance() on their own.
    int mAutoStepMs = 40;
    std::atomic<int> mSteps{0};
    std::atomic<int> mWindowClosedCalls{0};
    std::atomic<int> mFrameCallbackCalls{0};
    webrtc::DesktopVector mCursorPosition{0, 0};
    std::atomic<MacDesktopCapturer::Clock::time_point> mNow{MacDesktopCapturer::Clock::time_point() + std::chrono::hours(5)};
};

}  // namespace

TEST_F(CapturerTest, ConstructionStartAndStop) {
    LogCollector log;
    make(7);
    // The Start pair is expected from construction alone: start() has not been called yet, and the
    // capturer must still report that it is not running.
    EXPECT_EQ(log.markers(), (std::vector<std::string>{"MacDesktopCapturer++", "Start++", "Start--",
                                                       "MacDesktopCapturer--"}));
    EXPECT_FALSE(mCapturer->IsRunning());
    EXPECT_TRUE(mCapturer->IsScreencast());
    EXPECT_TRUE(mCapturer->is_screencast());
    EXPECT_EQ(mCapturer->GetWindowId(), 7);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& f : mCapturer->GetSupportedFormats()) {
        sizes.emplace_back(f.width, f.height);
        // 31250000 ns is 32 frames per second, slightly above the 30 that delivery is held to.
        EXPECT_EQ(f.interval, 31250000);
        EXPECT_EQ(f.fourcc, uint32_t(cricket::FOURCC_I420));
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1366, 768}, {1920, 1080}, {3840, 2160}, {2880, 1800}}));
    std::vector<uint32_t> fourccs;
    EXPECT_TRUE(mCapturer->GetPreferredFourccs(&fourccs));
    EXPECT_EQ(fourccs, (std::vector<uint32_t>{cricket::FOURCC_I420, cricket::FOURCC_ARGB, cricket::FOURCC_RGBA}));

    start();
    EXPECT_TRUE(mCapturer->IsRunning());
    EXPECT_GE(mSteps.load(), 1);  // the first step ran inside Start
    ASSERT_NE(mCapturer->GetCaptureFormat(), nullptr);
    EXPECT_EQ(mCapturer->GetCaptureFormat()->width, 1920);
    // The loop goes on by itself, about every 10 ms.
    for (int i = 0; i < 200 && mSteps.load() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above gives up after 200 sleeps of 10 ms, about 2 s, so a stalled loop fails here
    // instead of hanging the test.
    EXPECT_GE(mSteps.load(), 5);

    mCapturer->Stop();  // from another thread than the capture thread
    EXPECT_FALSE(mCapturer->IsRunning());
    EXPECT_EQ(mCapturer->GetCaptureFormat(), nullptr);
    // Stop was called from the test thread, so a step may still be under way or queued. It has to
    // finish before the count is read, or the comparison below could see it as a new one.
    flush();
    int after = mSteps.load();
    // At a step about every 10 ms, a loop still alive would add around ten in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(mSteps.load(), after);  // the posted step ran nothing
    EXPECT_EQ(mFrameCallbackCalls.load(), 0);
}

TEST_F(CapturerTest, DeliversFittedI420Frames) {
    struct Case {
        // The captured size, then the size expected at the sink. With id 0, 2880x1800 shrinks by
        // 0.6 to 1728x1080, and 800x600 grows to 1439 wide, one less than the exact 1440. With id
        // 20 the same 800x600 gives 1472x1088, both multiples of 16, while 1920x1080 passes
        // unchanged.
        int windowId, w, h, nw, nh;
    } cases[] = {
        {0, 1920, 1080, 1920, 1080}, {20, 1920, 1080, 1920, 1080}, {0, 1280, 720, 1920, 1080},
        {0, 2880, 1800, 1728, 1080}, {0, 800, 600, 1439, 1080},    {20, 800, 600, 1472, 1088},
        {20, 1919, 1080, 1920, 1088},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " id " << c.windowId);
        // The window id is fixed at construction, so each further case needs a new capturer.
        // Running the fixture's own teardown and setup also replaces the capture thread; the clock
        // is not reset and simply runs on.
        if (mCapturer) TearDown(), SetUp();
        mSink.clear();
        make(c.windowId);
        start();
        result(Result::SUCCESS, greyFrame(c.w, c.h, 128));
        auto frames = mSink.frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].width(), c.nw);
        EXPECT_EQ(frames[0].height(), c.nh);
        EXPECT_EQ(frames[0].video_frame_buffer()->type(), webrtc::VideoFrameBuffer::Type::kI420);
        EXPECT_EQ(frames[0].rotation(), webrtc::kVideoRotation_0);
        auto i420 = frames[0].video_frame_buffer()->GetI420();
        // Limited-range luma runs from 16 to 235, so grey 128 becomes 16 + 219 * 128 / 255, about
        // 126. The sample is taken at the centre of the picture.
        EXPECT_NEAR(i420->DataY()[i420->StrideY() * (c.nh / 2) + c.nw / 2], 126, 3);  // BT.601 grey 128
        EXPECT_NEAR(i420->DataU()[0], 128, 2);
    }
}

TEST_F(CapturerTest, ConversionHonoursTheStride) {
    make(0);
    start();
    // Rows padded with black: reading with the row width would pull black into the picture.
    result(Result::SUCCESS, greyFrame(1920, 1080, 200, 1920 * 4 + 256));
    auto frames = mSink.frames();
    ASSERT_EQ(frames.size(), 1u);
    auto i420 = frames[0].video_frame_buffer()->GetI420();
    int minY = 255, maxY = 0;
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 1920; x += 5) {
            minY = std::min<int>(minY, i420->DataY()[y * i420->StrideY() + x]);
            maxY = std::max<int>(maxY, i420->DataY()[y * i420->StrideY() + x]);
        }
    // Grey 200 gives a luma near 188 and the black padding 16. One padding pixel among the samples
    // would widen the spread to about 170, far over the rounding allowed here.
    EXPECT_LE(maxY - minY, 1);
}

TEST_F(CapturerTest, HeldFrameIsNeverOverwritten) {
    make(0);
    start();
    for (int fit : {0, 1}) {
        SCOPED_TRACE(fit ? "scaled" : "unscaled");
        mSink.clear();
        // 1920x1080 needs no scaling and 1280x720 does, so both ways of producing a frame are
        // covered.
        int w = fit ? 1280 : 1920, h = fit ? 720 : 1080;
        result(Result::SUCCESS, greyFrame(w, h, 30));
        // Copying the video frame shares its buffer instead of duplicating the pixels. Once the
        // sink is cleared, this copy is the test's only hold on that buffer.
        auto held = mSink.frames().at(0);  // the encoder still holds this one
        mSink.clear();
        result(Result::SUCCESS, greyFrame(w, h, 220));
        // The black frame sent on a failure must not reuse the held buffer either.
        result(Result::ERROR_TEMPORARY, nullptr);
        auto i420 = held.video_frame_buffer()->GetI420();
        // Grey 30 converts to about 41. Overwritten by the second frame it would read about 205,
        // and by the black one 0.
        EXPECT_NEAR(i420->DataY()[0], 41, 3) << "the held frame was rewritten";
        EXPECT_NE(mSink.frames().at(0).video_frame_buffer().get(), held.video_frame_buffer().get());
    }
}

TEST_F(CapturerTest, TemporaryFailureGivesABlackFrameOfTheLastSize) {
    make(0);
    start();
    // No picture has arrived yet, so there is no last size to repeat, and 1920x1080 is expected.
    result(Result::ERROR_TEMPORARY, nullptr);
    result(Result::SUCCESS, greyFrame(2880, 1800, 128));
    result(Result::ERROR_TEMPORARY, nullptr);
    result(Result::SUCCESS, greyFrame(0, 0, 0));  // no pixels: treated like a temporary failure
    auto frames = mSink.frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].width(), 1920);
    EXPECT_EQ(frames[0].height(), 1080);
    // Index 1 is the real picture, fitted from 2880x1800 to 1728x1080. The two failures after it
    // must repeat the fitted size, not the captured one.
    for (int i : {2, 3}) {
        EXPECT_EQ(frames[i].width(), 1728) << i;
        EXPECT_EQ(frames[i].height(), 1080) << i;
        auto b = frames[i].video_frame_buffer()->GetI420();
        EXPECT_EQ(b->DataY()[500], 0);
        EXPECT_EQ(b->DataU()[100], 128);
        EXPECT_EQ(b->DataV()[100], 128);
    }
}

TEST_F(CapturerTest, PermanentFailureNotifiesOnceLogsOnceAndBacksOff) {
    LogCollector log;
    make(0);
    start();
    // The report and the check share one task on the capture thread, so a callback that was posted
    // cannot run between them.
    mThread->BlockingCall([this] {
        mCapturer->OnCaptureResult(Result::ERROR_PERMANENT, nullptr);
        EXPECT_EQ(mWindowClosedCalls.load(), 0) << "the callback must not run inside the capture step";
    });
    flush();
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    result(Result::ERROR_PERMANENT, nullptr);
    flush();
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    EXPECT_EQ(log.count("capture failed", rtc::LS_ERROR), 1);
    // With no severity given, lines of any level count. Both failures are logged, but only one of
    // them as an error.
    EXPECT_EQ(log.count("capture failed"), 2);
    // Unlike a temporary failure, a permanent one delivers no black frame.
    EXPECT_TRUE(mSink.frames().empty());
    // The loop goes on, but slowly: a few steps a second, not a hundred.
    int before = mSteps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // At the usual pace of about 10 ms, some 110 steps would fit into this wait.
    EXPECT_LE(mSteps.load() - before, 4);
    EXPECT_TRUE(mCapturer->IsRunning());
}

TEST_F(CapturerTest, NoCallbackAfterUnregister) {
    LogCollector log;
    make(0);
    mCapturer->UnRegisterDataCapturerCallback();
    EXPECT_EQ(log.markers(), (std::vector<std::string>{"MacDesktopCapturer++", "Start++", "Start--",
                                                       "MacDesktopCapturer--", "UnRegisterDataCapturerCallback++",
                                                       "UnRegisterDataCapturerCallback--"}));
    start();
    result(Result::ERROR_PERMANENT, nullptr);
    flush();
    // Unregistering silences only the callback; the failure itself is still logged.
    EXPECT_EQ(log.count("capture failed"), 1);
    EXPECT_EQ(mWindowClosedCalls.load(), 0);
}

TEST_F(CapturerTest, CallbackMayReleaseTheCapturer) {
    // The data plane may drop its last reference from inside the window-closed call.
    rtc::scoped_refptr<MacDesktopCapturer> capturer = rtc::make_ref_counted<MacDesktopCapturer>(
        std::make_unique<FakeDesktopCapturer>(&mSteps), nullptr, [&] { capturer = nullptr; }, nullptr, 0);
    mThread->BlockingCall([&] {
        capturer->Start(cricket::VideoFormat());
        capturer->OnCaptureResult(Result::ERROR_PERMANENT, nullptr);
    });
    flush();
    // The callback ran during the flush and dropped the reference while the capturer's own call
    // was in progress.
    EXPECT_EQ(capturer, nullptr);
}

TEST_F(CapturerTest, SuspendDropsDeliveryButKeepsPacing) {
    make(0);
    start();
    mAutoStepMs = 0;
    mCapturer->Suspend();
    for (int i = 0; i < 60; ++i) {
        // 59 steps of 33 ms make 1947 ms and the last adds 54, for 2001 ms in total. That is 29.99
        // frames per second, and the expected delay falls from 10 to 9 ms although nothing was
        // delivered.
        advance(i == 59 ? 2001 - 59 * 33 : 33);
        result(Result::SUCCESS, greyFrame(1920, 1080, 10));
    }
    result(Result::ERROR_TEMPORARY, nullptr);
    EXPECT_TRUE(mSink.frames().empty());
    EXPECT_EQ(mCapturer->PostDelay(), 9);  // 60 frames in 2001 ms
    mCapturer->Continue();
    // More than a frame interval passes, so the 30 per second cap cannot be what holds back the
    // next frame.
    advance(40);
    result(Result::SUCCESS, greyFrame(1920, 1080, 10));
    EXPECT_EQ(mSink.count(), 1u);
}

TEST_F(CapturerTest, PacingIsPerCapturerAndResetOnStart) {
    make(0);
    start();
    mAutoStepMs = 0;
    for (int i = 0; i < 40; ++i) result(Result::SUCCESS, greyFrame(64, 64, 10));  // counted, then forgotten
    mThread->BlockingCall([this] { mCapturer->Stop(); });
    advance(5000);
    start();
    // Without the reset, the 40 frames of the first run would count in this window.
    for (int i = 0; i < 66; ++i) {
        // 65 steps of 30 ms make 1950 ms and the last adds 51, so the 66 frames span 2001 ms.
        advance(i == 65 ? 2001 - 65 * 30 : 30);
        result(Result::SUCCESS, greyFrame(64, 64, 10));
    }
    EXPECT_EQ(mCapturer->PostDelay(), 10);  // 32.98 fps: inside the band
}

TEST_F(CapturerTest, CursorIsDrawnWhereItIs) {
    make(0, true);
    mCursorPosition = webrtc::DesktopVector(100, 50);
    start();  // the step samples the cursor
    // Wrapping the frame lets the test keep a view of the same pixels after handing a share to the
    // capturer, to check afterwards that the drawn cursor was taken out again.
    auto captured = webrtc::SharedDesktopFrame::Wrap(greyFrame(1920, 1080, 0));
    result(Result::SUCCESS, captured->Share());
    auto frames = mSink.frames();
    ASSERT_EQ(frames.size(), 1u);
    auto y = frames[0].video_frame_buffer()->GetI420();
    auto at = [&](int px, int py) { return int(y->DataY()[py * y->StrideY() + px]); };
    // White converts to a luma of 235 and black to 16, so the limits of 200 and 40 tell them apart
    // with room to spare.
    EXPECT_GT(at(100, 50), 200);  // hotspot (1,1): the image covers 99..102 x 49..52
    EXPECT_GT(at(102, 52), 200);
    EXPECT_LT(at(104, 50), 40);
    EXPECT_LT(at(97, 50), 40);
    // The desktop capturer's own frame is back to black.
    EXPECT_EQ(captured->GetFrameDataAtPos({100, 50})[0], 0);

    // A cursor outside the frame's rectangle leaves the picture alone.
    mCursorPosition = webrtc::DesktopVector(5000, 50);
    // The capturer samples the cursor in its capture step, not when a result arrives, so a step is
    // run by hand to pick up the new position.
    mThread->BlockingCall([this] { mCapturer->CaptureFrame(); });
    mSink.clear();
    result(Result::SUCCESS, greyFrame(1920, 1080, 0));
    auto plain = mSink.frames().at(0).video_frame_buffer()->GetI420();
    int maxY = 0;
    // With a stride equal to the width this covers the top 100 rows, including row 50, where the
    // cursor would have been drawn.
    for (int i = 0; i < 1920 * 100; ++i) maxY = std::max<int>(maxY, plain->DataY()[i]);
    EXPECT_LT(maxY, 40);
}

TEST_F(CapturerTest, DeliveryIsHeldToThirtyFramesPerSecond) {
    make(0);
    start();
    // Only the stored frames are limited; count() still includes every frame received.
    mSink.keepNewest(1);
    mAutoStepMs = 10;  // captures at 100 frames per second
    for (int i = 0; i < 300; ++i) result(Result::SUCCESS, greyFrame(64, 64, 10));
    // 3 s of captures: about 90 delivered, none lost beyond the cap.
    EXPECT_GE(mSink.count(), 85u);
    EXPECT_LE(mSink.count(), 92u);
}

TEST_F(CapturerTest, WithoutADesktopCapturerItStartsDeliversNothingAndStops) {
    // A stream type without video: the data plane hands over an empty desktop capturer.
    LogCollector log;
    mCapturer = rtc::make_ref_counted<MacDesktopCapturer>(nullptr, nullptr, nullptr, nullptr, 0);
    static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(mCapturer.get())->AddOrUpdateSink(&mSink, rtc::VideoSinkWants());
    start();
    EXPECT_TRUE(mCapturer->IsRunning());
    mThread->BlockingCall([this] {
        mCapturer->CaptureFrame();
        mCapturer->SetExcludedWindow(5);
    });
    flush();
    EXPECT_EQ(mSink.count(), 0u);
    mCapturer->Stop();
    EXPECT_FALSE(mCapturer->IsRunning());
    start();  // and again
    // This time Stop runs on the capture thread itself, whereas the first one came from the test
    // thread.
    mThread->BlockingCall([this] { mCapturer->Stop(); });
    EXPECT_FALSE(mCapturer->IsRunning());
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(log.markers(), (std::vector<std::string>{"MacDesktopCapturer++", "Start++", "Start--",
                                                       "MacDesktopCapturer--", "Start++", "Start--",
                                                       "SetExcludedWindow++", "SetExcludedWindow--", "Stop++",
                                                       "Stop--", "Start++", "Start--", "Stop++", "Stop--"}));
}

TEST_F(CapturerTest, StopFromAnotherThreadDoesNotWaitForABusyCaptureThread) {
    // The data plane calls Stop holding a lock that its window-closed callback, on the capture
    // thread, is waiting for.
    std::mutex dataPlaneLock;
    std::atomic<bool> inCallback{false};
    mCapturer = rtc::make_ref_counted<MacDesktopCapturer>(
        std::make_unique<FakeDesktopCapturer>(&mSteps), nullptr,
        [&] {
            // The flag is raised before the lock is tried, so the test knows that the capture
            // thread is in the callback and about to block.
            inCallback = true;
            std::lock_guard<std::mutex> lock(dataPlaneLock);
        },
        nullptr, 0);
    static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(mCapturer.get())->AddOrUpdateSink(&mSink, rtc::VideoSinkWants());
    start();
    // Taken before the failure is posted, so the callback is certain to find the lock held.
    std::unique_lock<std::mutex> held(dataPlaneLock);
    mThread->PostTask([this] { mCapturer->OnCaptureResult(Result::ERROR_PERMANENT, nullptr); });
    while (!inCallback.load()) std::this_thread::yield();

    // Stop runs on a helper thread with a time limit, so a deadlock shows up as a failed
    // expectation instead of a hung test.
    auto stopped = std::async(std::launch::async, [this] { mCapturer->Stop(); });
    const bool returned = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "Stop waited for the capture thread, which waits for the caller";
    EXPECT_FALSE(mCapturer->IsRunning());
    // The lock must be released before waiting on the helper: a Stop that did wait for the capture
    // thread could not return otherwise.
    held.unlock();
    stopped.wait();
    flush();
    // The flush before this lets the callback and any step already queued finish. The second flush
    // must then add no step.
    const int steps = mSteps.load();
    flush();
    EXPECT_EQ(mSteps.load(), steps);
}
