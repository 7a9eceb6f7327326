// Sharing from a Wayland desktop, on a real one started by the test: a headless sway whose output is
// painted a known colour, its XWayland, PipeWire and xdg-desktop-portal with the wlroots back end.
// The desktop is told from an X11 one by its X display; the portal hands out the output's stream,
// which the capturer reads at the output's size; a restore token spares the second share the
// dialog; a share the desktop ends fails for good; a cancelled dialog and a missing portal end
// without a stream, and without one the data plane shares nothing rather than XWayland's black.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop_capturer/portal_capture.h"
#include "desktop_portal/screen_cast_portal.h"
#include "modules/desktop_capture/desktop_frame.h"
#include "platform/desktop_session.h"
#include "testing/processes.h"
#include "testing/wayland_session.h"

// Xlib last: its macros (None, Status, Bool) break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using SenderPlatform::PortalScreenCast;

struct FrameCatcher : webrtc::DesktopCapturer::Callback {
    webrtc::DesktopCapturer::Result result = webrtc::DesktopCapturer::Result::ERROR_TEMPORARY;
    std::unique_ptr<webrtc::DesktopFrame> frame;
    void OnCaptureResult(webrtc::DesktopCapturer::Result r, std::unique_ptr<webrtc::DesktopFrame> f) override {
        result = r;
        frame = std::move(f);
    }
};

// Captures until a whole picture arrives (the stream's first buffers take a moment), for up to a
// minute on a crowded machine.
std::unique_ptr<webrtc::DesktopFrame> firstPicture(webrtc::DesktopCapturer& capturer, FrameCatcher& catcher) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        capturer.CaptureFrame();
        if (catcher.result == webrtc::DesktopCapturer::Result::ERROR_PERMANENT) return nullptr;
        if (catcher.result == webrtc::DesktopCapturer::Result::SUCCESS && catcher.frame) return std::move(catcher.frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return nullptr;
}

// Captures until the capturer fails for good; false when it still has not after a minute.
bool failsForGood(webrtc::DesktopCapturer& capturer, FrameCatcher& catcher) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        capturer.CaptureFrame();
        if (catcher.result == webrtc::DesktopCapturer::Result::ERROR_PERMANENT) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
}

// Blue, green, red as a DesktopFrame holds them.
struct Bgr {
    int b, g, r;
};
Bgr pixel(const webrtc::DesktopFrame& frame, int x, int y) {
    const uint8_t* p = frame.GetFrameDataAtPos(webrtc::DesktopVector(x, y));
    return {p[0], p[1], p[2]};
}

// A client window of XWayland's, of a known colour, repainted ten times a second: the compositor
// copies a picture for the portal only when its output has changed (wlroots' copy with damage),
// so a desktop that never changes sends no picture after the first share's first.
class PaintedWindow {
public:
    static constexpr unsigned long kColour = 0xe0a020;  // orange, RRGGBB
    PaintedWindow() {
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay) return;
        const int screen = DefaultScreen(mDisplay);
        mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, kWidth, kHeight, 0, 0, kColour);
        XClassHint hint{const_cast<char*>("wayland-capture-test"), const_cast<char*>("wayland-capture-test")};
        XSetClassHint(mDisplay, mWindow, &hint);
        XMapWindow(mDisplay, mWindow);
        XFlush(mDisplay);
        mPainter = std::thread([this] {
            GC gc = XCreateGC(mDisplay, mWindow, 0, nullptr);
            for (int step = 0; !mStop; ++step) {
                XSetForeground(mDisplay, gc, kColour);
                XFillRectangle(mDisplay, mWindow, gc, 0, 0, kWidth, kHeight);
                // A thin dark line that walks down the window: every repaint changes the picture.
                XSetForeground(mDisplay, gc, 0x202020);
                XFillRectangle(mDisplay, mWindow, gc, 0, (step * 7) % kHeight, kWidth, 2);
                XFlush(mDisplay);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            XFreeGC(mDisplay, gc);
        });
    }
    ~PaintedWindow() {
        mStop = true;
        if (mPainter.joinable()) mPainter.join();
        if (mDisplay) XCloseDisplay(mDisplay);
    }
    bool ok() const { return mDisplay != nullptr; }
    static constexpr int kWidth = 400, kHeight = 300;

private:
    Display* mDisplay = nullptr;
    Window mWindow = 0;
    std::atomic<bool> mStop{false};
    std::thread mPainter;
};

// The output's background in its corners, and the painted window (floating, so centred by the
// compositor) in its middle.
void expectThePicture(const webrtc::DesktopFrame& frame) {
    ASSERT_EQ(frame.size().width(), 1920);
    ASSERT_EQ(frame.size().height(), 1080);
    struct Point {
        int x, y;
        unsigned long colour;
    };
    for (const Point& point : {Point{10, 10, 0x3366cc}, Point{1900, 1070, 0x3366cc}, Point{960, 480, PaintedWindow::kColour},
                               Point{1100, 600, PaintedWindow::kColour}}) {
        const Bgr got = pixel(frame, point.x, point.y);
        const int r = (point.colour >> 16) & 0xff, g = (point.colour >> 8) & 0xff, b = point.colour & 0xff;
        EXPECT_TRUE(std::abs(got.r - r) <= 2 && std::abs(got.g - g) <= 2 && std::abs(got.b - b) <= 2)
            << "at " << point.x << "," << point.y << ": " << got.r << "," << got.g << "," << got.b << " for " << r
            << "," << g << "," << b;
    }
}

class WaylandCaptureTest : public ::testing::Test {
protected:
    void startDesktop(const sendertest::WaylandSession::Options& options) {
        ASSERT_TRUE(mDesktop.start(options)) << mDesktop.logs();
    }
    sendertest::WaylandSession mDesktop;
};

TEST_F(WaylandCaptureTest, TheOutputArrivesThroughThePortalAtItsSizeASecondShareIsNotAskedAgainAndTheDesktopEndsIt) {
    sendertest::WaylandSession::Options options;
    options.background = "3366cc";
    startDesktop(options);

    const SenderPlatform::DesktopSession session = SenderPlatform::detectDesktopSession();
    EXPECT_TRUE(session.wayland()) << session.describe();
    EXPECT_TRUE(session.xDisplayIsXWayland) << session.describe();
    PaintedWindow window;
    ASSERT_TRUE(window.ok());

    const SenderPlatform::PortalAvailability portal = SenderPlatform::probeScreenCastPortal();
    ASSERT_TRUE(portal.screenCast) << portal.error << mDesktop.logs();
    EXPECT_TRUE(portal.sourceTypes & SenderPlatform::PORTAL_SOURCE_MONITOR);

    PortalScreenCast::Result first = PortalScreenCast::start({SenderPlatform::PORTAL_SOURCE_MONITOR, ""}, 120);
    ASSERT_EQ(first.outcome, PortalScreenCast::Outcome::Started) << first.detail << mDesktop.logs();
    EXPECT_EQ(mDesktop.chooserAsked(), 1);
    EXPECT_EQ(first.cast->width(), 1920);
    EXPECT_EQ(first.cast->height(), 1080);
    const std::string token = first.cast->restoreToken();
    EXPECT_FALSE(token.empty()) << "the portal gave no restore token: " << first.detail;

    // The data plane takes the offered cast once; its capturer reads the compositor's picture.
    DataPlaneWebrtc::OfferPortalScreenCast(first.cast);
    first.cast.reset();
    bool useX11 = true;
    std::unique_ptr<webrtc::DesktopCapturer> capturer = DataPlaneWebrtc::CreateDesktopSessionCapturer(&useX11);
    ASSERT_TRUE(capturer);
    EXPECT_FALSE(useX11);
    EXPECT_FALSE(DataPlaneWebrtc::TakePortalScreenCast()) << "the cast is handed out once";
    FrameCatcher catcher;
    capturer->Start(&catcher);
    std::unique_ptr<webrtc::DesktopFrame> frame = firstPicture(*capturer, catcher);
    ASSERT_TRUE(frame) << mDesktop.logs();
    EXPECT_EQ(frame->size().width(), 1920);
    EXPECT_EQ(frame->size().height(), 1080);
    expectThePicture(*frame);
    frame.reset();
    capturer.reset();  // ends the portal session

    PortalScreenCast::Result second = PortalScreenCast::start({SenderPlatform::PORTAL_SOURCE_MONITOR, token}, 120);
    ASSERT_EQ(second.outcome, PortalScreenCast::Outcome::Started) << second.detail << mDesktop.logs();
    EXPECT_EQ(mDesktop.chooserAsked(), 1) << "the restore token should have spared the second share the dialog";
    EXPECT_FALSE(second.cast->restoreToken().empty());
    // The second share's stream carries the picture as the first did.
    std::unique_ptr<webrtc::DesktopCapturer> again = DataPlaneWebrtc::CreatePortalCapturer(second.cast);
    second.cast.reset();
    FrameCatcher catcher2;
    again->Start(&catcher2);
    frame = firstPicture(*again, catcher2);
    ASSERT_TRUE(frame) << mDesktop.logs();
    expectThePicture(*frame);

    // The desktop ends the share (its own stop control: the portal's back end closes the session
    // and its stream). The capturer fails for good, as for a shared window that closed, instead of
    // handing out the last picture for ever.
    std::string ended;
    ASSERT_EQ(mDesktop.endCasts(&ended), 1) << ended << mDesktop.logs();
    ASSERT_TRUE(failsForGood(*again, catcher2)) << "the share the desktop ended still captures after a minute"
                                                << mDesktop.logs();
    for (int i = 0; i < 5; ++i) {
        again->CaptureFrame();
        EXPECT_EQ(catcher2.result, webrtc::DesktopCapturer::Result::ERROR_PERMANENT);
        EXPECT_FALSE(catcher2.frame);
    }
}

TEST_F(WaylandCaptureTest, ACancelledDialogEndsWithoutAStream) {
    sendertest::WaylandSession::Options options;
    options.cancelChooser = true;
    startDesktop(options);
    PortalScreenCast::Result result = PortalScreenCast::start({SenderPlatform::PORTAL_SOURCE_MONITOR, ""}, 120);
    EXPECT_EQ(result.outcome, PortalScreenCast::Outcome::Cancelled) << result.detail << mDesktop.logs();
    EXPECT_FALSE(result.cast);
    EXPECT_EQ(mDesktop.chooserAsked(), 1);
}

TEST_F(WaylandCaptureTest, WithoutThePortalNothingIsSharedRatherThanXWaylandsBlack) {
    sendertest::WaylandSession::Options options;
    options.portal = false;
    startDesktop(options);
    const SenderPlatform::PortalAvailability portal = SenderPlatform::probeScreenCastPortal();
    EXPECT_FALSE(portal.screenCast);
    EXPECT_FALSE(portal.error.empty());
    PortalScreenCast::Result result = PortalScreenCast::start({SenderPlatform::PORTAL_SOURCE_MONITOR, ""}, 30);
    EXPECT_EQ(result.outcome, PortalScreenCast::Outcome::NoPortal) << result.detail;
    EXPECT_FALSE(result.cast);

    // The process-wide answer is the first one: this process's X display is the compositor's.
    ASSERT_TRUE(SenderPlatform::currentDesktopSession().wayland()) << SenderPlatform::currentDesktopSession().describe();
    bool useX11 = true;
    EXPECT_FALSE(DataPlaneWebrtc::CreateDesktopSessionCapturer(&useX11));
    EXPECT_FALSE(useX11) << "X11 capture inside a Wayland desktop would send black";
}

TEST(DesktopSessionTest, AnXvfbDisplayIsAnX11DesktopWhateverTheEnvironmentSays) {
    sendertest::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start());
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    const SenderPlatform::DesktopSession session = SenderPlatform::detectDesktopSession();
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    EXPECT_EQ(session.kind, SenderPlatform::DesktopSession::Kind::X11) << session.describe();
    EXPECT_FALSE(session.xDisplayIsXWayland);
}

}  // namespace
