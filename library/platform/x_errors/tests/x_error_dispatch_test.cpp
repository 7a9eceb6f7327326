// The process's one X error handler, against a private Xvfb: the platform layer's traps and the
// media engine's own traps on several threads and displays at once, each seeing its own errors.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

#include "modules/desktop_capture/linux/x11/x_error_trap.h"
#include "testing/processes.h"

// Xlib after the engine's headers: its macros break them.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "x_error_dispatch.h"
#include "x_error_trap.h"

extern "C" XErrorHandler __real_XSetErrorHandler(XErrorHandler handler);

namespace {

// A drawable no client made: every request on it fails with BadDrawable.
constexpr Drawable kNoSuchDrawable = 0x3fffff1;

// A request that fails (true) or succeeds (false), answered before it returns.
void request(Display* display, bool fail) {
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    XGetGeometry(display, fail ? kNoSuchDrawable : DefaultRootWindow(display), &root, &x, &y, &width, &height,
                 &border, &depth);
}

int gForeignErrors = 0;
int countForeign(Display*, XErrorEvent*) {
    ++gForeignErrors;
    return 0;
}
int gOtherLibraryErrors = 0;
int otherLibraryHandler(Display*, XErrorEvent*) {
    ++gOtherLibraryErrors;
    return 0;
}

class XErrorDispatch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sXvfb = new sendertest::XvfbServer;
        ASSERT_TRUE(sXvfb->start(640, 480, 24));
    }
    static void TearDownTestSuite() {
        delete sXvfb;
        sXvfb = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(sXvfb, nullptr);
        // The untrapped errors' log lines, hundreds of them, are not this test's output.
        mPreviousHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        for (Display*& display : mDisplays) {
            display = SenderPlatform::openPlatformDisplay();
            ASSERT_NE(display, nullptr);
        }
    }
    void TearDown() override {
        for (Display* display : mDisplays)
            if (display) XCloseDisplay(display);
        qInstallMessageHandler(mPreviousHandler);
    }

    static sendertest::XvfbServer* sXvfb;
    Display* mDisplays[3] = {};
    QtMessageHandler mPreviousHandler = nullptr;
};
sendertest::XvfbServer* XErrorDispatch::sXvfb = nullptr;

// The platform layer's traps on one display and thread, the engine's on another, untrapped errors
// on a third, all at once for a while: each trap sees exactly its own thread's errors and nothing
// ends the process (the engine's handler treats an error of another display as a fatal fault).
TEST_F(XErrorDispatch, TrapsOnSeveralThreadsAndDisplaysEachSeeTheirOwnErrors) {
    constexpr int kRounds = 1500;
    std::atomic<int> platformWrong{0}, engineWrong{0};
    const unsigned long untrappedBefore = SenderX11::untrappedErrorCount();

    std::thread platform([&] {
        for (int i = 0; i < kRounds; ++i) {
            const bool fail = i % 2 == 0;
            SenderPlatform::XErrorTrap trap(mDisplays[0]);
            request(mDisplays[0], fail);
            if (trap.failed() != fail || (fail && trap.lastErrorCode() != BadDrawable)) ++platformWrong;
        }
    });
    std::thread engine([&] {
        for (int i = 0; i < kRounds; ++i) {
            const bool fail = i % 3 != 0;
            webrtc::XErrorTrap trap(mDisplays[1]);
            request(mDisplays[1], fail);
            XSync(mDisplays[1], False);
            if (trap.GetLastErrorAndDisable() != (fail ? BadDrawable : 0)) ++engineWrong;
        }
    });
    std::thread untrapped([&] {
        for (int i = 0; i < kRounds; ++i) {
            request(mDisplays[2], true);
            XSync(mDisplays[2], False);
        }
    });
    platform.join();
    engine.join();
    untrapped.join();

    EXPECT_EQ(platformWrong.load(), 0);
    EXPECT_EQ(engineWrong.load(), 0);
    EXPECT_EQ(SenderX11::untrappedErrorCount() - untrappedBefore, static_cast<unsigned long>(kRounds));
}

// How traps nest on one thread, and a handler set behind the dispatcher's back (a shared library
// outside the redirection): the innermost trap gets the error, and an error no trap waits for is
// ignored, never the end of the process.
TEST_F(XErrorDispatch, TheInnermostTrapOfAThreadGetsItsErrors) {
    Display* display = mDisplays[0];
    const unsigned long untrappedBefore = SenderX11::untrappedErrorCount();
    gForeignErrors = 0;

    {  // a foreign handler inside a trap of ours, then the trap again once it is put back
        SenderPlatform::XErrorTrap outer(display);
        const XErrorHandler original = XSetErrorHandler(countForeign);
        EXPECT_EQ(original, nullptr) << "the thread had no foreign handler";
        request(display, true);
        XSync(display, False);
        EXPECT_EQ(gForeignErrors, 1);
        EXPECT_FALSE(outer.failed());
        EXPECT_EQ(XSetErrorHandler(original), countForeign);
        request(display, true);
        EXPECT_TRUE(outer.failed());
        EXPECT_EQ(gForeignErrors, 1);
    }
    {  // a trap of ours inside a foreign handler
        const XErrorHandler original = XSetErrorHandler(countForeign);
        {
            SenderPlatform::XErrorTrap inner(display);
            request(display, true);
            EXPECT_TRUE(inner.failed());
        }
        EXPECT_EQ(gForeignErrors, 1);
        request(display, true);
        XSync(display, False);
        EXPECT_EQ(gForeignErrors, 2);
        XSetErrorHandler(original);
    }
    {  // Xlib's default asked for (which ends the process on an error): the thread is untrapped
        XSetErrorHandler(nullptr);
        request(display, true);
        XSync(display, False);
        EXPECT_EQ(SenderX11::untrappedErrorCount() - untrappedBefore, 1u);
    }
    {  // another library replaced the process's handler; the next trap puts the dispatcher back
        const XErrorHandler dispatcher = __real_XSetErrorHandler(otherLibraryHandler);
        EXPECT_NE(dispatcher, nullptr);
        gOtherLibraryErrors = 0;
        SenderPlatform::XErrorTrap trap(display);
        request(display, true);
        EXPECT_TRUE(trap.failed());
        EXPECT_EQ(gOtherLibraryErrors, 0);
    }
    EXPECT_EQ(gForeignErrors, 2);
}

}  // namespace
