// The window list on a Wayland desktop comes from what its screen-cast portal offers: one entry that
// stands for "the window the desktop asks for" where the portal shares windows (GNOME's, KDE's),
// none where it shares monitors only (the wlroots portal). The portal is a small stand-in on a
// private bus (portal_stand_in.py) that publishes the interfaces' properties as the real one does.
// The receiver's input on such a desktop goes through the share's remote-desktop session.
#include <gtest/gtest.h>

#include <QPixmap>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "../linux/portal_input_controller.h"
#include "../linux/portal_window_controller.h"
#include "desktop_portal/screen_cast_portal.h"
#include "testing/processes.h"

namespace {

// A session bus of the test's own that starts nothing on demand (no portal of the machine's).
bool startBus(sendertest::ChildProcess& bus, const std::string& folder) {
    const std::string config = folder + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << folder << "/bus</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 1);
    return bus.start({"dbus-daemon", "--nofork", "--config-file=" + config});
}

struct Recorder : SenderPlatform::WindowControlCallback {
    std::vector<SenderPlatform::windowList> windows;
    size_t icons = 0, pictures = 0;
    bool listed = false;
    void windowListData(void* data) override {
        windows = *static_cast<std::vector<SenderPlatform::windowList>*>(data);
        listed = true;
    }
    void windowIconData(void* data) override { icons = static_cast<std::vector<QPixmap>*>(data)->size(); }
    void windowImageData(void* data) override { pictures = static_cast<std::vector<QPixmap>*>(data)->size(); }
    void windowBoundData(int, int, int, int, int) override {}
};

// A private bus with the stand-in portal (portal_stand_in.py) on it, and the stand-in's log.
class StandInPortal {
public:
    bool start(const std::vector<std::string>& options) {
        if (!startBus(mBus, mDir.path())) return false;
        std::vector<std::string> argv = {"/usr/bin/python3", PORTAL_STAND_IN, log()};
        argv.insert(argv.end(), options.begin(), options.end());
        if (!mPortal.start(argv, {}, mDir.path() + "/stand-in.out")) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sendertest::runCommand("cat " + mDir.path() + "/stand-in.out 2>/dev/null").find("ready") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !mPortal.running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    ~StandInPortal() {
        mPortal.stop();
        mBus.stop();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // Closes every session as the desktop's own stop control does.
    void closeSessions() { kill(mPortal.pid(), SIGUSR1); }
    std::string log() const { return mDir.path() + "/calls.log"; }
    std::string calls() const { return sendertest::runCommand("cat " + log() + " 2>/dev/null"); }

private:
    sendertest::TempDir mDir{"portal-stand-in"};
    sendertest::ChildProcess mBus, mPortal;
};

class PortalWindowList : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { ASSERT_TRUE(mPortal.start({"--source-types", std::to_string(GetParam())})); }
    StandInPortal mPortal;
};

TEST_P(PortalWindowList, OneEntryForTheDesktopsChoiceWhereThePortalSharesWindows) {
    const SenderPlatform::PortalAvailability portal = SenderPlatform::probeScreenCastPortal();
    ASSERT_TRUE(portal.screenCast) << portal.error;
    EXPECT_EQ(portal.sourceTypes, GetParam());
    EXPECT_EQ(portal.version, 4u);
    const bool windows = portal.sourceTypes & SenderPlatform::PORTAL_SOURCE_WINDOW;

    SenderPlatform::PortalWindowController controller(windows);
    Recorder recorder;
    controller.setwindowcallback(&recorder);
    controller.getWindowListInfo();
    ASSERT_TRUE(recorder.listed);
    if (windows) {
        ASSERT_EQ(recorder.windows.size(), 1u);
        EXPECT_EQ(recorder.windows[0].index, 0);
        EXPECT_EQ(recorder.windows[0].windowID, uint64_t(SenderPlatform::kPortalWindowId));
        // Its icon and picture are empty places, so the list's indexes and the pictures' agree.
        EXPECT_EQ(recorder.icons, 1u);
        EXPECT_EQ(recorder.pictures, 1u);
    } else {
        EXPECT_TRUE(recorder.windows.empty());
    }
    EXPECT_EQ(controller.IsWindow(SenderPlatform::kPortalWindowId), windows);
    EXPECT_FALSE(controller.IsWindow(4711)) << "no X window is shared through the portal's entry";
}

// Monitors only (the wlroots portal), windows only, both (GNOME's and KDE's).
INSTANTIATE_TEST_SUITE_P(SourceTypes, PortalWindowList, testing::Values(1u, 2u, 3u));

TEST(PortalProbe, ABusWithoutThePortalSaysSo) {
    sendertest::TempDir dir("portal-probe");
    sendertest::ChildProcess bus;
    ASSERT_TRUE(startBus(bus, dir.path()));
    SenderPlatform::PortalAvailability portal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {  // until the bus itself answers
        portal = SenderPlatform::probeScreenCastPortal();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (portal.error.find("ServiceUnknown") == std::string::npos && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(portal.screenCast);
    EXPECT_NE(portal.error.find("ServiceUnknown"), std::string::npos) << portal.error;
    bus.stop();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A screen share that asks for remote input gets a remote-desktop session (one dialog for the
// picture and the devices); the receiver's pointer and keys then reach it in the stream's
// coordinates, and nothing once the share is over.
TEST(PortalRemoteInput, TheSharesRemoteDesktopSessionTakesTheReceiversInput) {
    StandInPortal portal;
    ASSERT_TRUE(portal.start({"--remote"}));
    const SenderPlatform::PortalAvailability available = SenderPlatform::probeScreenCastPortal();
    EXPECT_EQ(available.remoteDeviceTypes, SenderPlatform::PORTAL_DEVICE_KEYBOARD | SenderPlatform::PORTAL_DEVICE_POINTER);

    SenderPlatform::PortalScreenCast::Request request;
    request.remoteInput = true;
    auto started = SenderPlatform::PortalScreenCast::start(request, 60);
    ASSERT_EQ(started.outcome, SenderPlatform::PortalScreenCast::Outcome::Started) << started.detail;
    EXPECT_EQ(started.cast->remoteDevices(), 3u);
    EXPECT_EQ(started.cast->nodeId(), 77u);
    const std::string asked = portal.calls();
    EXPECT_NE(asked.find("RemoteDesktop.CreateSession\nRemoteDesktop.SelectDevices\nScreenCast.SelectSources\n"
                         "RemoteDesktop.Start\nScreenCast.OpenPipeWireRemote\n"),
              std::string::npos)
        << asked;

    SenderPlatform::setRemoteInputCast(started.cast);
    SenderPlatform::PortalMouseController mouse;
    SenderPlatform::PortalKeyboardController keyboard;
    mouse.MouseDown(SenderPlatform::MOUSE_KEY_LEFT, 720, 450);
    mouse.MouseMove(SenderPlatform::MOUSE_KEY_LEFT, 730, 460);
    mouse.MouseUp(SenderPlatform::MOUSE_KEY_LEFT, 0, 0);
    mouse.MouseDown(SenderPlatform::MOUSE_KEY_RIGHT, 10, 20);
    mouse.releaseHeldButtons();
    keyboard.KeyDown(29);  // the receiver's "A"
    keyboard.KeyUp(29);
    keyboard.KeyDown(59);  // left shift, held
    keyboard.releaseHeldKeys();
    keyboard.KeyDown(117);  // no row: nothing
    const std::string events = portal.calls().substr(asked.size());
    EXPECT_EQ(events,
              "NotifyPointerMotionAbsolute 77 720.0 450.0\n"
              "NotifyPointerButton 272 1\n"
              "NotifyPointerMotionAbsolute 77 730.0 460.0\n"
              "NotifyPointerButton 272 0\n"
              "NotifyPointerMotionAbsolute 77 10.0 20.0\n"
              "NotifyPointerButton 273 1\n"
              "NotifyPointerButton 273 0\n"
              "NotifyKeyboardKeysym 97 1\n"
              "NotifyKeyboardKeysym 97 0\n"
              "NotifyKeyboardKeysym 65505 1\n"
              "NotifyKeyboardKeysym 65505 0\n");

    // The share is over: its session is gone, and so is the road for input.
    started.cast.reset();
    EXPECT_FALSE(SenderPlatform::remoteInputCast());
    const size_t before = portal.calls().size();
    mouse.MouseDown(SenderPlatform::MOUSE_KEY_LEFT, 1, 1);
    keyboard.KeyDown(29);
    EXPECT_EQ(portal.calls().size(), before);
}

// The desktop ends the share itself (its stop control closes the session): the cast says so once
// asked, and the receiver's input goes nowhere from then on, before the share's own end.
TEST(PortalRemoteInput, TheDesktopsCloseOfTheSessionEndsTheShareAndItsInput) {
    StandInPortal portal;
    ASSERT_TRUE(portal.start({"--remote"}));
    SenderPlatform::PortalScreenCast::Request request;
    request.remoteInput = true;
    auto started = SenderPlatform::PortalScreenCast::start(request, 60);
    ASSERT_EQ(started.outcome, SenderPlatform::PortalScreenCast::Outcome::Started) << started.detail;
    EXPECT_FALSE(started.cast->endedByDesktop());
    SenderPlatform::setRemoteInputCast(started.cast);
    SenderPlatform::PortalMouseController mouse;
    mouse.MouseMove(SenderPlatform::MOUSE_KEY_LEFT, 5, 6);
    ASSERT_NE(portal.calls().find("NotifyPointerMotionAbsolute 77 5.0 6.0\n"), std::string::npos) << portal.calls();

    portal.closeSessions();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!started.cast->endedByDesktop() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(started.cast->endedByDesktop()) << portal.calls();
    EXPECT_NE(portal.calls().find("closed by the desktop"), std::string::npos);
    const size_t before = portal.calls().size();
    mouse.MouseMove(SenderPlatform::MOUSE_KEY_LEFT, 7, 8);
    EXPECT_FALSE(started.cast->pressKeysym(97, true));
    EXPECT_EQ(portal.calls().substr(before), "");
    SenderPlatform::setRemoteInputCast(nullptr);
}

TEST(PortalRemoteInput, WithoutTheRemoteDesktopPortalAShareHasNoInput) {
    StandInPortal portal;
    ASSERT_TRUE(portal.start({}));
    SenderPlatform::PortalScreenCast::Request request;
    request.remoteInput = true;
    auto started = SenderPlatform::PortalScreenCast::start(request, 60);
    ASSERT_EQ(started.outcome, SenderPlatform::PortalScreenCast::Outcome::Started) << started.detail;
    EXPECT_EQ(started.cast->remoteDevices(), 0u);
    EXPECT_EQ(portal.calls().find("RemoteDesktop"), std::string::npos) << portal.calls();
    EXPECT_FALSE(started.cast->movePointer(1, 1));
}

}  // namespace
