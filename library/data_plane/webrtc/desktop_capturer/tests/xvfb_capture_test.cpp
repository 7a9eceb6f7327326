// The capturer on the screen capturer the data plane makes (ours, on MIT-SHM) and WebRTC's X11 window
// capturer, against a private Xvfb display; and our screen capturer beside WebRTC's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

#include "capture_test_support.h"
#include "desktop_capturer/mac_desktop_capturer.h"
#include "desktop_capturer/x_capture_setup.h"
#include "desktop_capturer/x_shm_screen_capturer.h"
#include "libyuv/convert.h"
#include "modules/desktop_capture/desktop_frame.h"
#include "rtc_base/thread.h"
#include "testing/processes.h"
#include "x_error_dispatch.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

using capturetest::FrameCollector;

using DataPlaneWebrtc::MacDesktopCapturer;
using webrtc::DesktopCapturer;
using webrtc::DesktopFrame;

namespace {

constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x101010};

class XvfbCaptureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sXvfb = new sendertest::XvfbServer;
        ASSERT_TRUE(sXvfb->start(1920, 1080, 24));
        sDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(sDisplay, nullptr);
        // Selecting a window in WebRTC's X11 window capturer reads _ICC_PROFILE through an atom it
        // does not create; on a bare server (no colour management) that read is a BadAtom error,
        // which Xlib's default handler turns into an exit. Desktop sessions define it. (WM_STATE,
        // read on every window capture, the capturer makes itself: this test leaves it out.)
        XInternAtom(sDisplay, "_ICC_PROFILE", False);
        XSync(sDisplay, False);
    }
    static void TearDownTestSuite() {
        if (sDisplay) XCloseDisplay(sDisplay);
        sDisplay = nullptr;
        delete sXvfb;
        sXvfb = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(sDisplay, nullptr);
        mThread = rtc::Thread::Create();
        ASSERT_TRUE(mThread->Start());
        mSink.keepNewest(2);
    }
    void TearDown() override {
        if (mCapturer) {
            source()->RemoveSink(&mSink);
            mThread->BlockingCall([this] { mCapturer = nullptr; });
        }
        mThread->Stop();
    }
    rtc::VideoSourceInterface<webrtc::VideoFrame>* source() { return mCapturer.get(); }

    static void fill(int x, int y, int w, int h, uint32_t rgb) {
        Window root = DefaultRootWindow(sDisplay);
        GC gc = XCreateGC(sDisplay, root, 0, nullptr);
        XSetForeground(sDisplay, gc, rgb);
        XFillRectangle(sDisplay, root, gc, x, y, w, h);
        XFreeGC(sDisplay, gc);
        XSync(sDisplay, False);
    }
    static void drawBars() {
        for (int i = 0; i < 8; ++i) fill(i * 240, 0, 240, 1080, kBars[i]);
    }
    static void warp(int x, int y) {
        XWarpPointer(sDisplay, None, DefaultRootWindow(sDisplay), 0, 0, 0, 0, x, y);
        XSync(sDisplay, False);
    }

    // Capturer made and started on the capture thread, as the media engine's worker would.
    void startCapturer(std::unique_ptr<webrtc::DesktopCapturer> (*make)(const webrtc::DesktopCaptureOptions&),
                       webrtc::DesktopCapturer::SourceId sourceId, int windowId) {
        mThread->BlockingCall([&] {
            webrtc::DesktopCaptureOptions options = webrtc::DesktopCaptureOptions::CreateDefault();
            auto desktop = make(options);
            ASSERT_TRUE(desktop);
            ASSERT_TRUE(desktop->SelectSource(sourceId));
            mCapturer = rtc::make_ref_counted<MacDesktopCapturer>(std::move(desktop), options,
                                                                  [this] { ++mWindowClosedCalls; }, nullptr, windowId);
            source()->AddOrUpdateSink(&mSink, rtc::VideoSinkWants());
            mCapturer->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420));
        });
    }
    // The screen capturer the data plane makes.
    static std::unique_ptr<webrtc::DesktopCapturer> screen(const webrtc::DesktopCaptureOptions& o) {
        return DataPlaneWebrtc::CreateScreenCapturer(o);
    }
    static std::unique_ptr<webrtc::DesktopCapturer> window(const webrtc::DesktopCaptureOptions& o) {
        return webrtc::DesktopCapturer::CreateWindowCapturer(o);
    }
    // The newest frame once a few more have arrived (so that the picture drawn before is in it).
    webrtc::VideoFrame settledFrame() {
        size_t base = mSink.count();
        EXPECT_TRUE(mSink.waitFor(base + 3, 10000));
        return mSink.frames().back();
    }

    // Bars of distinct colours across and a stripe down, so that every region differs from the next.
    static void drawPattern() {
        for (int i = 0; i < 16; ++i) fill(i * 120, 0, 120, 1080, 0x102030u * uint32_t(i + 1) & 0xFFFFFF);
        fill(0, 500, 1920, 40, 0xFF8000);
    }
    static Atom addMonitor(const char* name, int x, int y, int w, int h) {
        XRRMonitorInfo monitor{};
        monitor.name = XInternAtom(sDisplay, name, False);
        monitor.x = x;
        monitor.y = y;
        monitor.width = w;
        monitor.height = h;
        monitor.mwidth = w / 4;
        monitor.mheight = h / 4;
        XRRSetMonitor(sDisplay, DefaultRootWindow(sDisplay), &monitor);
        XSync(sDisplay, False);
        return monitor.name;
    }
    static void removeMonitor(Atom name) {
        XRRDeleteMonitor(sDisplay, DefaultRootWindow(sDisplay), name);
        XSync(sDisplay, False);
    }

    static webrtc::DesktopCaptureOptions captureOptions() { return DataPlaneWebrtc::CreateCaptureOptions(); }

    static sendertest::XvfbServer* sXvfb;
    static Display* sDisplay;
    std::unique_ptr<rtc::Thread> mThread;
    rtc::scoped_refptr<MacDesktopCapturer> mCapturer;
    FrameCollector mSink;
    std::atomic<int> mWindowClosedCalls{0};
};

sendertest::XvfbServer* XvfbCaptureTest::sXvfb = nullptr;
Display* XvfbCaptureTest::sDisplay = nullptr;

struct LastResult : DesktopCapturer::Callback {
    void OnCaptureResult(DesktopCapturer::Result r, std::unique_ptr<DesktopFrame> f) override {
        result = r;
        frame = std::move(f);
    }
    DesktopCapturer::Result result = DesktopCapturer::Result::ERROR_PERMANENT;
    std::unique_ptr<DesktopFrame> frame;
};

// A capturer with its callback, started once (the engine's capturer may be started only once).
struct Capturer {
    explicit Capturer(std::unique_ptr<DesktopCapturer> made) : capturer(std::move(made)) {
        if (capturer) capturer->Start(&last);
    }
    std::unique_ptr<DesktopFrame> capture() {
        last.frame.reset();
        capturer->CaptureFrame();
        return last.result == DesktopCapturer::Result::SUCCESS ? std::move(last.frame) : nullptr;
    }
    DesktopCapturer::SourceList sources() {
        DesktopCapturer::SourceList list;
        EXPECT_TRUE(capturer->GetSourceList(&list));
        return list;
    }
    std::unique_ptr<DesktopCapturer> capturer;
    LastResult last;
};

// The xrandr command on the test's display (its connection keeps what it sets: the server does not
// reset while the test holds one open).
bool xrandr(const std::string& arguments) { return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

// A monitor name of this process's own.
std::string goneMonitor() { return "HARNESS-GONE-" + std::to_string(::getpid()); }

// Captures until the result is no longer a picture of the given size (the server's change reaches
// the capturer as an event, read at its next step); the first other result (SUCCESS for a picture of
// another size), and every size seen.
DesktopCapturer::Result captureUntilChanged(Capturer& capturer, webrtc::DesktopSize size, std::set<std::pair<int, int>>* sizes) {
    for (int i = 0; i < 400; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(25))) {
        auto frame = capturer.capture();
        // A step that read across the change is tried again, as the capture loop does.
        if (!frame && capturer.last.result == DesktopCapturer::Result::ERROR_TEMPORARY) continue;
        if (!frame) return capturer.last.result;
        sizes->insert({frame->size().width(), frame->size().height()});
        if (!frame->size().equals(size)) return DesktopCapturer::Result::SUCCESS;
    }
    return DesktopCapturer::Result::SUCCESS;
}

bool samePixels(const DesktopFrame& a, const DesktopFrame& b) {
    if (!a.size().equals(b.size())) return false;
    for (int y = 0; y < a.size().height(); ++y) {
        if (std::memcmp(a.GetFrameDataAtPos({0, y}), b.GetFrameDataAtPos({0, y}), size_t(a.size().width()) * 4) != 0)
            return false;
    }
    return true;
}

uint32_t pixel(const DesktopFrame& frame, int x, int y) {
    uint32_t value;
    std::memcpy(&value, frame.GetFrameDataAtPos({x, y}), 4);
    return value & 0xFFFFFF;
}

int lumaAt(const webrtc::VideoFrame& frame, int x, int y) {
    auto b = frame.video_frame_buffer()->GetI420();
    return b->DataY()[y * b->StrideY() + x];
}

}  // namespace

TEST_F(XvfbCaptureTest, ColourBarsArriveAsI420) {
    drawBars();
    warp(1900, 1060);  // the cursor sits in a corner we leave out of the comparison
    startCapturer(screen, webrtc::kFullDesktopScreenId, 0);
    webrtc::VideoFrame frame = settledFrame();
    ASSERT_EQ(frame.width(), 1920);
    ASSERT_EQ(frame.height(), 1080);
    auto got = frame.video_frame_buffer()->GetI420();

    std::vector<uint8_t> argb(1920 * 1080 * 4);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            uint32_t c = kBars[x / 240];
            uint8_t* p = &argb[(y * 1920 + x) * 4];
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = 0xFF;
        }
    auto reference = webrtc::I420Buffer::Create(1920, 1080);
    libyuv::ARGBToI420(argb.data(), 1920 * 4, reference->MutableDataY(), reference->StrideY(),
                       reference->MutableDataU(), reference->StrideU(), reference->MutableDataV(),
                       reference->StrideV(), 1920, 1080);
    double sum = 0;
    int worst = 0, n = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1920; ++x) {
            int d = std::abs(int(got->DataY()[y * got->StrideY() + x]) - reference->DataY()[y * reference->StrideY() + x]);
            sum += d, ++n, worst = std::max(worst, d);
        }
    EXPECT_LT(sum / n, 1.0);
    EXPECT_LE(worst, 2);
    for (int i = 0; i < 8; ++i) {
        int cx = (i * 240 + 120) / 2, cy = 250;
        EXPECT_NEAR(got->DataU()[cy * got->StrideU() + cx], reference->DataU()[cy * reference->StrideU() + cx], 2) << i;
        EXPECT_NEAR(got->DataV()[cy * got->StrideV() + cx], reference->DataV()[cy * reference->StrideV() + cx], 2) << i;
    }
}

TEST_F(XvfbCaptureTest, CursorAppearsWhereItWasWarped) {
    fill(0, 0, 1920, 1080, 0x808080);
    warp(400, 300);
    startCapturer(screen, webrtc::kFullDesktopScreenId, 0);
    auto differs = [](const webrtc::VideoFrame& f, int cx, int cy) {
        int count = 0;
        for (int y = cy - 12; y <= cy + 12; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x) count += std::abs(lumaAt(f, x, y) - lumaAt(f, 5, 5)) > 20;
        return count;
    };
    webrtc::VideoFrame first = settledFrame();
    EXPECT_GT(differs(first, 400, 300), 5);
    EXPECT_EQ(differs(first, 1500, 900), 0);
    warp(1500, 900);
    webrtc::VideoFrame second = settledFrame();
    EXPECT_EQ(differs(second, 400, 300), 0);
    EXPECT_GT(differs(second, 1500, 900), 5);
}

TEST_F(XvfbCaptureTest, WindowCaptureAndItsEnd) {
    fill(0, 0, 1920, 1080, 0x000000);
    Window w = XCreateSimpleWindow(sDisplay, DefaultRootWindow(sDisplay), 100, 100, 640, 480, 0, 0, 0xFF0000);
    XMapWindow(sDisplay, w);
    XSync(sDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    warp(1800, 1000);
    startCapturer(window, static_cast<webrtc::DesktopCapturer::SourceId>(w), static_cast<int>(w));
    webrtc::VideoFrame frame = settledFrame();
    // 640x480 fits as 1439x1080, and a window id above 10 grows both sides to multiples of 64.
    EXPECT_EQ(frame.width(), 1472);
    EXPECT_EQ(frame.height(), 1088);
    auto b = frame.video_frame_buffer()->GetI420();
    EXPECT_NEAR(lumaAt(frame, 700, 500), 81, 4);  // BT.601 red
    EXPECT_GT(b->DataV()[250 * b->StrideV() + 350], 200);

    XDestroyWindow(sDisplay, w);
    XSync(sDisplay, False);
    for (int i = 0; i < 100 && mWindowClosedCalls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    EXPECT_TRUE(mCapturer->IsRunning());
}

// Every step of the loop waits the pause the pacer set before it, under any load: between two
// frames the capture thread is off the processor for at least that pause, so the loop never
// captures back to back, never runs two chains of steps at once, and keeps delivering. (The rate
// itself, about 30 a second, needs a core to spare: capture_benchmark measures it.)
TEST_F(XvfbCaptureTest, EveryStepWaitsThePacersPauseAndTheFramesKeepComing) {
    // On the capture thread, as each frame arrives: the time, the thread's processor time, and the
    // pause in force since the step before (the pacer sets it after delivering, before posting the
    // next step).
    class GapSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
    public:
        explicit GapSink(const MacDesktopCapturer& capturer) : mCapturer(capturer) {}
        void OnFrame(const webrtc::VideoFrame&) override {
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            const int64_t wallUs =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
            std::lock_guard<std::mutex> lock(mutex);
            steps.push_back({wallUs, int64_t(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000, mCapturer.PostDelay()});
        }
        struct Step {
            int64_t wallUs, cpuUs;
            int pauseMs;
        };
        std::mutex mutex;
        std::vector<Step> steps;

    private:
        const MacDesktopCapturer& mCapturer;
    };
    drawBars();
    startCapturer(screen, webrtc::kFullDesktopScreenId, 0);
    GapSink gaps(*mCapturer);
    source()->AddOrUpdateSink(&gaps, rtc::VideoSinkWants());
    // Long enough for the pacer to have judged and changed its pause a few times.
    ASSERT_TRUE(mSink.waitFor(150, 60000));
    source()->RemoveSink(&gaps);

    std::lock_guard<std::mutex> lock(gaps.mutex);
    ASSERT_GE(gaps.steps.size(), 100u);
    int shortGaps = 0;
    for (size_t i = 1; i < gaps.steps.size(); ++i) {
        const auto& before = gaps.steps[i - 1];
        const auto& step = gaps.steps[i];
        EXPECT_GE(step.pauseMs, DataPlaneWebrtc::capture::CapturePacer::kMinPostDelay);
        // Waiting for a processor or for the X server only lengthens the time off it. The thread's
        // delayed tasks count whole milliseconds: a pause may end up to 1 ms early.
        const int64_t offProcessorUs = (step.wallUs - before.wallUs) - (step.cpuUs - before.cpuUs);
        if (offProcessorUs < (step.pauseMs - 1) * 1000 && ++shortGaps <= 5)
            ADD_FAILURE() << "step " << i << " was off the processor " << offProcessorUs << " us, the pause was "
                          << step.pauseMs << " ms";
    }
    EXPECT_EQ(shortGaps, 0);
}

// A process without Qt or a desktop on a server nobody has used: the atoms WebRTC's window
// capturer reads do not exist until the capture options make them.
TEST(BareServerCapture, WindowSelectedAndCapturedAndStrayErrorsSurvived) {
    sendertest::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(1280, 720, 24));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(XInternAtom(display, "_ICC_PROFILE", True), None) << "the server is not bare";
    ASSERT_EQ(XInternAtom(display, "WM_STATE", True), None) << "the server is not bare";
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 320, 240, 0, 0, 0x00FF00);
    XMapWindow(display, window);
    XSync(display, False);

    auto thread = rtc::Thread::Create();
    ASSERT_TRUE(thread->Start());
    FrameCollector sink;
    sink.keepNewest(2);
    rtc::scoped_refptr<MacDesktopCapturer> capturer = thread->BlockingCall([&] {
        webrtc::DesktopCaptureOptions options = DataPlaneWebrtc::CreateCaptureOptions();
        auto desktop = webrtc::DesktopCapturer::CreateWindowCapturer(options);
        rtc::scoped_refptr<MacDesktopCapturer> made;
        if (!desktop || !desktop->SelectSource(static_cast<webrtc::DesktopCapturer::SourceId>(window))) return made;
        made = rtc::make_ref_counted<MacDesktopCapturer>(std::move(desktop), options, nullptr, nullptr, 0);
        static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(made.get())->AddOrUpdateSink(&sink, rtc::VideoSinkWants());
        made->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420));
        return made;
    });
    ASSERT_NE(capturer, nullptr) << "the window could not be selected";
    ASSERT_TRUE(sink.waitFor(3, 10000));
    const webrtc::VideoFrame frame = sink.frames().back();
    EXPECT_NEAR(lumaAt(frame, frame.width() / 2, frame.height() / 2), 145, 4);  // BT.601 green
    EXPECT_EQ(SenderX11::untrappedErrorCount(), 0u) << "the capture met a missing atom";

    // While the window capturer's own traps come and go on its thread, errors that this thread's
    // requests raise and nobody traps are ignored (and counted), never handed to one of those
    // traps (whose handler ends the process on an error of another display) and never the end of
    // the process; the capture goes on.
    const size_t framesBefore = sink.count();
    for (int i = 0; i < 200; ++i) {
        XMapWindow(display, window + 1000);
        XSync(display, False);
    }
    EXPECT_EQ(SenderX11::untrappedErrorCount(), 200u);
    EXPECT_TRUE(sink.waitFor(framesBefore + 3, 10000)) << "the capture stopped";

    static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(capturer.get())->RemoveSink(&sink);
    thread->BlockingCall([&] { capturer = nullptr; });
    thread->Stop();
    XCloseDisplay(display);
}

// The MIT-SHM screen capturer beside the engine's X11 screen capturer: the same pictures and sources,
// a monitor captured alone, a frame kept past the next step that keeps its picture.

TEST_F(XvfbCaptureTest, XShmTheWholeScreenIsTheEnginesPicture) {
    drawPattern();
    Capturer ours(DataPlaneWebrtc::CreateXShmScreenCapturer(captureOptions()));
    Capturer engines(DesktopCapturer::CreateScreenCapturer(captureOptions()));
    ASSERT_TRUE(ours.capturer && engines.capturer);
    ASSERT_TRUE(ours.capturer->SelectSource(webrtc::kFullDesktopScreenId));
    ASSERT_TRUE(engines.capturer->SelectSource(webrtc::kFullDesktopScreenId));

    auto mine = ours.capture();
    auto theirs = engines.capture();
    ASSERT_TRUE(mine && theirs);
    EXPECT_TRUE(mine->size().equals(webrtc::DesktopSize(1920, 1080)));
    EXPECT_TRUE(mine->top_left().equals(theirs->top_left()));
    EXPECT_TRUE(samePixels(*mine, *theirs));
    EXPECT_EQ(pixel(*mine, 10, 520), 0xFF8000u);

    // The next picture shows what was drawn since.
    mine.reset();
    fill(0, 0, 1920, 1080, 0x336699);
    mine = ours.capture();
    ASSERT_TRUE(mine);
    EXPECT_EQ(pixel(*mine, 10, 520), 0x336699u);
}

TEST_F(XvfbCaptureTest, XShmSourcesAreTheEnginesAndAMonitorIsCapturedAlone) {
    drawPattern();
    const Atom left = addMonitor("HARNESS-LEFT", 0, 0, 1280, 1080);
    const Atom right = addMonitor("HARNESS-RIGHT", 1280, 0, 640, 480);
    {
        Capturer ours(DataPlaneWebrtc::CreateXShmScreenCapturer(captureOptions()));
        Capturer engines(DesktopCapturer::CreateScreenCapturer(captureOptions()));
        ASSERT_TRUE(ours.capturer && engines.capturer);
        const auto mySources = ours.sources();
        const auto theirSources = engines.sources();
        ASSERT_EQ(mySources.size(), theirSources.size());
        for (size_t i = 0; i < mySources.size(); ++i) {
            EXPECT_EQ(mySources[i].id, theirSources[i].id) << i;
            EXPECT_EQ(mySources[i].title, theirSources[i].title) << i;
        }
        bool listed = false;
        for (const auto& source : mySources) listed = listed || source.id == DesktopCapturer::SourceId(right);
        EXPECT_TRUE(listed);

        ASSERT_TRUE(ours.capturer->SelectSource(DesktopCapturer::SourceId(right)));
        ASSERT_TRUE(engines.capturer->SelectSource(DesktopCapturer::SourceId(right)));
        auto mine = ours.capture();
        auto theirs = engines.capture();
        ASSERT_TRUE(mine && theirs);
        EXPECT_TRUE(mine->size().equals(webrtc::DesktopSize(640, 480)));
        EXPECT_TRUE(mine->top_left().equals(webrtc::DesktopVector(1280, 0)));
        EXPECT_TRUE(mine->top_left().equals(theirs->top_left()));
        EXPECT_TRUE(samePixels(*mine, *theirs));

        EXPECT_FALSE(ours.capturer->SelectSource(DesktopCapturer::SourceId(XInternAtom(sDisplay, "NO-SUCH-MONITOR", False))));
    }
    removeMonitor(right);
    removeMonitor(left);
}

// The shared monitor goes away (unplugged, or removed with xrandr): its share fails for good and is
// never replaced by a picture of the whole screen, which holds monitors the user did not choose.
TEST_F(XvfbCaptureTest, XShmAMonitorThatGoesAwayFailsForGoodAndNeverBecomesTheWholeScreen) {
    drawPattern();
    ASSERT_TRUE(xrandr("--setmonitor " + goneMonitor() + " 640/160x480/120+1280+0 none"));
    const Atom gone = XInternAtom(sDisplay, goneMonitor().c_str(), False);
    Capturer ours(DataPlaneWebrtc::CreateXShmScreenCapturer(captureOptions()));
    ASSERT_TRUE(ours.capturer);
    ASSERT_TRUE(ours.capturer->SelectSource(DesktopCapturer::SourceId(gone)));
    auto frame = ours.capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->size().equals(webrtc::DesktopSize(640, 480)));
    frame.reset();

    ASSERT_TRUE(xrandr("--delmonitor " + goneMonitor()));
    std::set<std::pair<int, int>> sizes;
    EXPECT_EQ(captureUntilChanged(ours, webrtc::DesktopSize(640, 480), &sizes), DesktopCapturer::Result::ERROR_PERMANENT);
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{640, 480}}));
    // For good: a monitor of the same name again is a new source for a new share, not this one.
    ASSERT_TRUE(xrandr("--setmonitor " + goneMonitor() + " 640/160x480/120+0+0 none"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ours.capture(), nullptr);
        EXPECT_EQ(ours.last.result, DesktopCapturer::Result::ERROR_PERMANENT);
    }
    ASSERT_TRUE(xrandr("--delmonitor " + goneMonitor()));
}

// The data plane's capturer on that monitor: the loss is its permanent failure, reported once as a
// shared window's close is, so the share ends with the notice the pages show.
TEST_F(XvfbCaptureTest, AMonitorThatGoesAwayIsReportedOnceAsTheSharesEnd) {
    drawPattern();
    ASSERT_TRUE(xrandr("--setmonitor " + goneMonitor() + " 640/160x480/120+1280+0 none"));
    const Atom gone = XInternAtom(sDisplay, goneMonitor().c_str(), False);
    startCapturer(screen, DesktopCapturer::SourceId(gone), 0);
    const webrtc::VideoFrame before = settledFrame();
    ASSERT_TRUE(xrandr("--delmonitor " + goneMonitor()));
    for (int i = 0; i < 200 && mWindowClosedCalls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(mWindowClosedCalls.load(), 1);
    // Every picture delivered is the monitor's fit: none of the whole screen.
    for (const webrtc::VideoFrame& frame : mSink.frames()) {
        EXPECT_EQ(frame.width(), before.width());
        EXPECT_EQ(frame.height(), before.height());
    }
}

// The screen's size changes under a share of the whole screen (xrandr picks a smaller mode and back):
// the pictures follow it, and the share goes on.
TEST_F(XvfbCaptureTest, XShmTheWholeScreenFollowsTheScreensSize) {
    drawPattern();
    Capturer ours(DataPlaneWebrtc::CreateXShmScreenCapturer(captureOptions()));
    ASSERT_TRUE(ours.capturer);
    ASSERT_TRUE(ours.capturer->SelectSource(webrtc::kFullDesktopScreenId));
    auto frame = ours.capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->size().equals(webrtc::DesktopSize(1920, 1080)));
    frame.reset();

    ASSERT_TRUE(xrandr("--newmode HARNESS-720 74.48 1280 1336 1472 1664 720 721 724 746 -HSync +Vsync"));
    ASSERT_TRUE(xrandr("--addmode screen HARNESS-720"));
    ASSERT_TRUE(xrandr("--output screen --mode HARNESS-720"));
    std::set<std::pair<int, int>> sizes;
    EXPECT_EQ(captureUntilChanged(ours, webrtc::DesktopSize(1920, 1080), &sizes), DesktopCapturer::Result::SUCCESS);
    // What is drawn on the smaller screen is what the picture shows.
    drawPattern();
    frame = ours.capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->size().equals(webrtc::DesktopSize(1280, 720)));
    EXPECT_EQ(pixel(*frame, 10, 520), 0xFF8000u);
    frame.reset();

    ASSERT_TRUE(xrandr("--output screen --mode 1920x1080"));
    sizes.clear();
    EXPECT_EQ(captureUntilChanged(ours, webrtc::DesktopSize(1280, 720), &sizes), DesktopCapturer::Result::SUCCESS);
    frame = ours.capture();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->size().equals(webrtc::DesktopSize(1920, 1080)));
}

TEST_F(XvfbCaptureTest, XShmAFrameKeptPastTheNextStepKeepsItsPicture) {
    Capturer ours(DataPlaneWebrtc::CreateXShmScreenCapturer(captureOptions()));
    ASSERT_TRUE(ours.capturer);
    fill(0, 0, 1920, 1080, 0xAA0000);
    auto kept = ours.capture();
    ASSERT_TRUE(kept);
    fill(0, 0, 1920, 1080, 0x0000AA);
    auto next = ours.capture();
    ASSERT_TRUE(next);
    EXPECT_EQ(pixel(*kept, 100, 100), 0xAA0000u);
    EXPECT_EQ(pixel(*next, 100, 100), 0x0000AAu);
    EXPECT_NE(kept->data(), next->data());

    // Frames let go before the next step: the steady state reads into one segment.
    kept.reset();
    const uint8_t* memory = next->data();
    next.reset();
    for (int i = 0; i < 3; ++i) {
        auto frame = ours.capture();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->data(), memory);
    }
}

TEST_F(XvfbCaptureTest, XShmTheProductTakesOursWhereTheDisplayServesIt) {
    Capturer product(DataPlaneWebrtc::CreateScreenCapturer(captureOptions()));
    ASSERT_TRUE(product.capturer);
    ASSERT_TRUE(product.capturer->SelectSource(webrtc::kFullDesktopScreenId));
    // Every picture in the same memory (the engine's capturer takes turns between two frames).
    auto first = product.capture();
    ASSERT_TRUE(first);
    const uint8_t* memory = first->data();
    EXPECT_EQ(first->capturer_id(), webrtc::DesktopCapturerId::kX11CapturerLinux);
    first.reset();
    for (int i = 0; i < 2; ++i) {
        auto frame = product.capture();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->data(), memory);
    }
}
