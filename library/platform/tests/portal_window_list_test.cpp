// The window list on a Wayland desktop comes from what its screen-cast portal offers: one entry that
// stands for "the window the desktop asks for" where the portal shares windows (GNOME's, KDE's),
// none where it shares monitors only (the wlroots portal). The portal is a small stand-in on a
// private bus that publishes the ScreenCast interface's properties as the real one does.
#include <gtest/gtest.h>

#include <QPixmap>

#include <chrono>
#include <fstream>
#include <thread>

#include "../linux/portal_window_controller.h"
#include "desktop_portal/screen_cast_portal.h"
#include "testing/processes.h"

namespace {

// Owns org.freedesktop.portal.Desktop and answers Properties.Get for the ScreenCast interface.
constexpr const char* kStandIn = R"PY(
import sys
from gi.repository import Gio, GLib
types = int(sys.argv[1])
xml = """<node><interface name="org.freedesktop.portal.ScreenCast">
<property name="AvailableSourceTypes" type="u" access="read"/>
<property name="AvailableCursorModes" type="u" access="read"/>
<property name="version" type="u" access="read"/></interface></node>"""
values = {"AvailableSourceTypes": types, "AvailableCursorModes": 3, "version": 4}
def get(connection, sender, path, interface, name):
    return GLib.Variant("u", values[name])
def acquired(connection, name):
    print("ready", flush=True)
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/freedesktop/portal/desktop", Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0], None, get, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", 0, acquired, None)
GLib.MainLoop().run()
)PY";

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

class PortalWindowList : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(startBus(mBus, mDir.path()));
        const std::string log = mDir.path() + "/portal.log";
        ASSERT_TRUE(mPortal.start({"/usr/bin/python3", "-c", kStandIn, std::to_string(GetParam())}, {}, log));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sendertest::runCommand("cat " + log).find("ready") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the stand-in portal did not start";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    void TearDown() override {
        mPortal.stop();
        mBus.stop();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    sendertest::TempDir mDir{"portal-window-list"};
    sendertest::ChildProcess mBus, mPortal;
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

}  // namespace
