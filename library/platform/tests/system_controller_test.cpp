// The system controller and the platform log function, against what they stand on: QSettings files in
// a temporary HOME, an Xvfb display, a private PulseAudio daemon, and a private D-Bus with mocks of
// logind and the screen saver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "../linux/linux_system_controller.h"
#include "platform/factories.h"
#include "fake_video_devices.h"
#include "recorded_log.h"
#include "x_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace SenderSystem;
using SenderPlatform::platformLog;
namespace fs = std::filesystem;

namespace {

// Stores what a log handler was given, both as the raw format and as the finished text, so that a
// test can check how a line was passed as well as what it says. The mutex is there because lines
// may arrive from a thread other than the test's.
struct LogSink {
    std::mutex mutex;
    std::vector<std::string> formats;
    std::vector<std::string> lines;
    void add(const std::string& format, va_list args) {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
        std::lock_guard<std::mutex> lock(mutex);
        // Both lists grow under the same lock, so formats[i] belongs to lines[i].
        formats.push_back(format);
        lines.push_back(buffer);
    }
    // Compares whole lines, so the expected text has to include the line feed.
    size_t count(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        formats.clear();
        lines.clear();
    }
};
// The handlers below are plain functions with no place for a context, so their sinks are globals.
// Two of them let a test tell which handler got a line. They outlive each test: Isolated clears
// them in SetUp, a plain TEST has to do so itself.
LogSink gFirst;
LogSink gSecond;

void logToFirst(std::string format, ...) {
    va_list args;
    va_start(args, format);
    gFirst.add(format, args);
    va_end(args);
}

void logToSecond(std::string format, ...) {
    va_list args;
    va_start(args, format);
    gSecond.add(format, args);
    va_end(args);
}

// Keeps the probes of one test away from the user's own sound server and buses.
class Isolated : public testing::Test {
protected:
    // HOME moves to the temporary folder, and XDG_CONFIG_HOME is removed because it would take
    // precedence over HOME/.config. The sound server and both buses get socket paths where nothing
    // listens, so a connection fails instead of falling back to the machine's own. A test that
    // needs one of them sets the variable again after this has run.
    void SetUp() override {
        gFirst.clear();
        gSecond.clear();
        setenv("HOME", mHome.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        std::string nowhere = "unix:path=" + mHome.path() + "/no-bus";
        setenv("PULSE_SERVER", ("unix:" + mHome.path() + "/no-pulse").c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", nowhere.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
    }
    // As a member of the base class it is destroyed after the members of derived fixtures, whose
    // processes use files in this folder.
    sendertest::TempDir mHome{"platform-home"};
};

// The handler has to receive "%s" and the finished line as its argument. If the line itself were
// the format, the conversions in the second case would be interpreted once more and read arguments
// that do not exist. The line feed is added on the way, so an empty value arrives as "\n".
TEST(PlatformLog, PassesEachLineAsTheOneArgumentOfAFixedFormat) {
    SenderPlatform::setPlatformLogHandler(logToFirst);
    gFirst.clear();
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"getWifiBeacon", "getWifiBeacon\n"},
        {"Guest%s%n%d 100%", "Guest%s%n%d 100%\n"},  // an SSID with conversions in it
        {"", "\n"},
    };
    for (const auto& c : cases) platformLog("%s", c.value.c_str());
    ASSERT_EQ(gFirst.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gFirst.formats[i], "%s");
        EXPECT_EQ(gFirst.lines[i], cases[i].expected);
    }
    platformLog("count = %d, name = '%s'", 7, "x");
    EXPECT_EQ(gFirst.lines.back(), "count = 7, name = 'x'\n");

    // Without a handler a line is dropped: the three cases and the count line make four, and it
    // stays at four.
    SenderPlatform::setPlatformLogHandler(nullptr);
    platformLog("%s", "dropped");
    EXPECT_EQ(gFirst.lines.size(), 4u);
}

// The handler belongs to the process and not to a controller, so making a second controller
// redirects the first one's lines as well.
TEST_F(Isolated, TheLastControllerMadeReceivesTheLines) {
    SystemControllerFactory first(logToFirst);
    auto a = first.CreateSystemController();
    a->checkForDebugMode();
    a->askMicrophonePermission();
    EXPECT_EQ(gFirst.count("askMicrophonePermission microphone = '0'\n"), 1u);
    LinuxSystemController b(logToSecond);
    // The same call on the older controller now lands in gSecond, while the count in gFirst stays
    // at the one from before.
    a->askMicrophonePermission();
    EXPECT_EQ(gFirst.count("askMicrophonePermission microphone = '0'\n"), 1u);
    EXPECT_EQ(gSecond.count("askMicrophonePermission microphone = '0'\n"), 1u);
}

// Runs the settings probe in a process of its own and returns what it printed; its exit code goes
// to rc if given. The arguments are pasted into a shell command, so a value with spaces needs its
// own quotes, as 'Zoë 100%s' has below.
std::string probe(const std::string& home, const std::string& arguments, int* rc = nullptr) {
    return sendertest::runCommand("env -u XDG_CONFIG_HOME HOME='" + home + "' '" PLATFORM_SETTINGS_PROBE "' " +
                                  arguments, rc);
}

TEST_F(Isolated, SettingsSurviveIntoAnotherProcess) {
    // Starts at a value the probe does not return, so a zero below really comes from the finished
    // process.
    int rc = -1;
    // Reading a key that was not stored yet is no error: it prints nothing and exits with 0.
    EXPECT_EQ(probe(mHome.path(), "read device_id", &rc), "");
    EXPECT_EQ(rc, 0);
    probe(mHome.path(), "write device_id 0123456789abcdef0123456789abcdef", &rc);
    EXPECT_EQ(rc, 0);
    probe(mHome.path(), "write user_name 'Zoë 100%s'", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(probe(mHome.path(), "read device_id"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(probe(mHome.path(), "read user_name"), "Zoë 100%s");
    EXPECT_EQ(probe(mHome.path(), "read release_notes"), "");
    EXPECT_TRUE(fs::exists(mHome.path() + "/.config/vorune/sender.conf"));

    // The same store seen from this process.
    LinuxSystemController controller(nullptr);
    EXPECT_EQ(controller.readConfig("user_name"), "Zoë 100%s");
}

TEST_F(Isolated, ASettingThatCannotBeStoredIsReportedAsFailed) {
    // A plain file in this place keeps the settings folder from being created even for root, whom
    // missing write permission would not stop. The probe turns the failed write into exit code 3.
    std::ofstream(mHome.path() + "/.config") << "a file where the settings folder should be";
    int rc = -1;
    probe(mHome.path(), "write origin_version 1.2.3", &rc);
    EXPECT_EQ(rc, 3);
}

TEST_F(Isolated, HomeFolderAndDebugMarker) {
    LinuxSystemController controller(nullptr);
    EXPECT_EQ(controller.getHomeDirectory(), mHome.path() + "/");
    const std::string folder = mHome.path() + "/.lumenweave";
    const std::string marker = folder + "/vorune-debug.txt";
    // One step of a sequence: arrange changes the folder as the previous case left it, and debug
    // is the answer expected afterwards.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool debug;
    };
    // The order matters, as the cases build on each other: the marker needs the folder from the
    // second case, and the last case first removes the link made before it. The dangling link
    // shows that the target has to exist, not just the name; an empty marker shows that the
    // content does not count.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"only the folder", [&] { fs::create_directories(folder); }, false},
        {"an empty marker", [&] { std::ofstream{marker}; }, true},
        {"a marker with text", [&] { std::ofstream{marker} << "on"; }, true},
        {"marker removed again", [&] { fs::remove(marker); }, false},
        {"a dangling link", [&] { fs::create_symlink(folder + "/missing", marker); }, false},
        {"another name", [&] { fs::remove(marker); std::ofstream{folder + "/vorune-debug.txt.bak"}; }, false},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(controller.checkForDebugMode(), c.debug) << c.what;
    }
}

// Each identifier is 32 lowercase hex digits. The set drops duplicates, so a size of 1000 means
// that all 1000 were different.
TEST(DeviceId, IsRandomHexEvenAcrossFreshProcesses) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        std::string id = generateDeviceId();
        ASSERT_EQ(id.size(), 32u);
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
    // Two fresh processes: an unseeded generator would give both the same identifier.
    std::string fromChildren[2];
    for (auto& result : fromChildren) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The parent makes no identifier between the two forks, so both children start from the
        // same copied generator state.
        pid_t pid = fork();
        if (pid == 0) {
            std::string id = generateDeviceId();
            ssize_t ignored = write(pipeFds[1], id.data(), id.size());
            (void)ignored;
            // Leaves without running the exit handlers or flushing the output buffers copied from
            // the test process, which would otherwise run or print twice.
            _exit(0);
        }
        // With the parent's write end closed, the read below ends with 0 if the child dies without
        // writing; left open, it would block for good.
        close(pipeFds[1]);
        char buffer[64] = {};
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        close(pipeFds[0]);
        waitpid(pid, nullptr, 0);
        // A failed or empty read becomes an empty string, which the size check below reports for
        // the first child.
        result.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
    EXPECT_EQ(fromChildren[0].size(), 32u);
    EXPECT_NE(fromChildren[0], fromChildren[1]);
}

// The controller shares the fake device list with the test, so a device added or removed here is
// what the next call finds. The steps go from no device, through a wrong name, a wrong capability
// and a device that does not answer, to one that matches.
TEST_F(Isolated, CameraIsTheVideoDeviceNamedAfterTheCameraPlugIn) {
    auto devices = std::make_shared<platformtest::FakeVideoDevices>();
    LinuxSystemController controller(nullptr, {devices});
    EXPECT_FALSE(controller.getCameraDevice()) << "no devices";
    devices->add("/dev/video0", {.card = "Integrated Webcam", .caps = V4L2_CAP_VIDEO_CAPTURE});
    EXPECT_FALSE(controller.getCameraDevice());
    // Named right, but not a video device (a metadata node), or not answering the question at all.
    devices->add("/dev/video1", {.card = "Pindrel", .caps = V4L2_CAP_META_CAPTURE});
    devices->add("/dev/video2", {.card = "Pindrel", .answers = false});
    EXPECT_FALSE(controller.getCameraDevice());
    // The name need not be equal to the shorter one used above: a longer one that starts with it
    // is accepted too.
    devices->add("/dev/video4", {.card = "Pindrel Virtual Camera"});
    EXPECT_TRUE(controller.getCameraDevice());
    // While fed, a loopback device with exclusive caps shows itself as a capture device.
    devices->add("/dev/video4", {.card = "Pindrel Virtual Camera", .caps = V4L2_CAP_VIDEO_CAPTURE});
    EXPECT_TRUE(controller.getCameraDevice());
    devices->remove("/dev/video4");
    EXPECT_FALSE(controller.getCameraDevice()) << "looked up again on every call";
    // Looking through the devices opens them, so this covers the rejected ones as well as the
    // match.
    EXPECT_EQ(devices->openDescriptors(), 0u) << "a device was left open";
}

// The audio device is "there" where the share's sound can be recorded, as the audio device records
// it: from the virtual device (by any of the names the audio device knows it by), or without one
// from the server's default source (an ordinary sink's monitor here). Only a server with nothing to
// record from, or none at all, has no audio device.
TEST_F(Isolated, AudioDeviceAndMicrophoneFollowWhatCanBeRecorded) {
    // Describes a sound server and what should be found on it: sinks are created by name, config
    // holds further server commands, and server false means that none is started.
    struct Case {
        const char* what;
        bool server;
        std::vector<std::string> sinks;
        std::vector<std::string> config;
        bool audioDevice;
        const char* recordedFrom;  // in the log line; "" when nothing is
    };
    // The second case gives the virtual device an unrelated sink name, so it can be recognised by
    // its description alone. In the third there is no virtual device, and the monitor of the
    // ordinary sink is used as the default source. The last two have nothing to record from, so no
    // log line is expected.
    const Case cases[] = {
        {"virtual sink present", true, {"speakers", "Brisquel_Audio"}, {}, true, "Monitor of Brisquel_Audio' (the virtual device)"},
        {"the virtual device by its description", true, {"speakers"},
         {"load-module module-null-sink sink_name=virtual_out sink_properties='device.description=\"Hollisade Audio\"'"},
         true, "Monitor of Hollisade Audio' (the virtual device)"},
        {"an ordinary sink only", true, {"speakers"}, {}, true, "Monitor of speakers' (the default source; no virtual device)"},
        {"nothing to record from", true, {}, {}, false, ""},
        {"no server", false, {}, {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so no sink of one case is left for the next.
        sendertest::PulseAudioServer pulse;
        if (c.server) {
            ASSERT_TRUE(pulse.start(c.sinks, c.config));
        } else {
            // Set again here so that an address left from an earlier case is not used.
            setenv("PULSE_SERVER", ("unix:" + mHome.path() + "/no-pulse").c_str(), 1);
        }
        platformtest::clearRecordedLines();
        LinuxSystemController controller(platformtest::recordLine);
        // The permission reflects the last lookup and does not start one, so it is false until
        // getAudioDevice has run and equals its result afterwards.
        EXPECT_FALSE(controller.getMicrophonePermission()) << "before the device was looked up";
        EXPECT_EQ(controller.getAudioDevice(), c.audioDevice);
        EXPECT_EQ(controller.getMicrophonePermission(), c.audioDevice);
        if (*c.recordedFrom != '\0') {
            // The searched text ends in an opening quote and recordedFrom brings the closing one,
            // so the source's name has to match in full.
            EXPECT_EQ(platformtest::recordedContaining(std::string("checkAudioDevice the share's sound is recorded from '") +
                                                       c.recordedFrom),
                      1u);
        }
    }
}

TEST_F(Isolated, ScreenCaptureNeedsTheDisplay) {
    // Without DISPLAY there is no X server to capture from, so both answers have to be no. The
    // controller for the second half is made only after the server is up.
    unsetenv("DISPLAY");
    {
        LinuxSystemController controller(nullptr);
        EXPECT_FALSE(controller.checkPermission());
        EXPECT_FALSE(controller.getScreenRecordingPermission());
    }
    sendertest::XvfbServer x;
    ASSERT_TRUE(x.start(640, 480));
    LinuxSystemController controller(nullptr);
    EXPECT_TRUE(controller.checkPermission());
    EXPECT_TRUE(controller.getScreenRecordingPermission());
}

// Plays the window manager's part on a 1000 by 800 screen: it publishes the work area on the root
// window, from where the controller reads it.
class WorkArea : public Isolated {
protected:
    void SetUp() override {
        Isolated::SetUp();
        ASSERT_TRUE(mX.start(1000, 800));
        // A null name makes Xlib use DISPLAY, so the server has to be started first.
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the display may not have been
        // opened.
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    // Publishes the values on the root window, or deletes the property if there are none, which is
    // how the cases express "not published".
    void setCardinals(const char* name, const std::vector<long>& values) {
        Atom atom = XInternAtom(mDisplay, name, False);
        if (values.empty()) {
            XDeleteProperty(mDisplay, DefaultRootWindow(mDisplay), atom);
        } else {
            // For format 32 Xlib expects an array of long, even where a long has 64 bits; an array
            // of 32-bit integers would be read wrongly there.
            XChangeProperty(mDisplay, DefaultRootWindow(mDisplay), atom, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
        }
        // Waits until the server has handled the change. Without it, the controller could ask
        // first over its own connection and get the old value.
        XSync(mDisplay, False);
    }
    sendertest::XvfbServer mX;
    Display* mDisplay = nullptr;
};

TEST_F(WorkArea, PanelOffsetsFromTheWorkArea) {
    // The work area is x, y, width and height for each desktop in turn. A null line means that the
    // log is not checked.
    struct Case {
        const char* what;
        std::vector<long> workArea;
        std::vector<long> currentDesktop;
        int horizontal;
        int vertical;
        const char* line;
    };
    // An offset is the screen's size minus the far edge of the work area: 1000 - 920 = 80 on the
    // right, 800 - 730 = 70 at the bottom. With two desktops, index 1 selects the second group of
    // four, so 1000 - 950 = 50. Index 5 has no group and the first is used: 1000 - 940 = 60. A top
    // bar leaves the far edge at 30 + 770 = 800, so it gives no offset.
    const Case cases[] = {
        {"panel on the right, 80 wide", {0, 0, 920, 800}, {}, 80, 0, "Dock is positioned on the RIGHT\n"},
        {"panel at the bottom, 70 high", {0, 0, 1000, 730}, {}, 0, 70, "Dock is positioned on the BOTTOM, offset =70\n"},
        {"panel on the left", {64, 0, 936, 800}, {}, 0, 0, "Dock is positioned on the LEFT\n"},
        {"bottom is tested before right", {0, 0, 920, 730}, {}, 0, 70, nullptr},
        {"left is tested before bottom", {64, 0, 936, 730}, {}, 0, 0, nullptr},
        {"a top bar only", {0, 30, 1000, 770}, {}, 0, 0, "Dock is HIDDEN\n"},
        {"no panel", {0, 0, 1000, 800}, {}, 0, 0, "Dock is HIDDEN\n"},
        {"no work area published", {}, {}, 0, 0, "Dock is HIDDEN\n"},
        {"second desktop's area", {0, 0, 1000, 800, 0, 0, 950, 800}, {1}, 50, 0, nullptr},
        {"current desktop out of range", {0, 0, 940, 800}, {5}, 60, 0, nullptr},
    };
    LinuxSystemController controller(logToFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setCardinals("_NET_WORKAREA", c.workArea);
        setCardinals("_NET_CURRENT_DESKTOP", c.currentDesktop);
        EXPECT_EQ(controller.getDockHPosition(), c.horizontal);
        // Drops what the horizontal query logged, so the count covers the vertical one alone.
        gFirst.clear();
        EXPECT_EQ(controller.getDockVPosition(), c.vertical);
        if (c.line != nullptr) {
            EXPECT_EQ(gFirst.count(c.line), 1u);
        }
    }
}

// Hiding twice counts once, and unhiding without a hide does nothing, not even log. One unhide
// that took effect here and three in the loop give the four lines at the end.
TEST_F(WorkArea, HideAndUnhideStayBalanced) {
    LinuxSystemController controller(logToFirst);
    const std::string unhideLine = "MouseUnhide cursor status = '0'\n";
    controller.MouseUnhide();
    EXPECT_EQ(gFirst.count(unhideLine), 0u) << "nothing hidden, nothing to undo";
    controller.MouseHide();
    controller.MouseHide();  // already hidden: no second hide
    EXPECT_EQ(controller.hiddenCount(), 1);
    controller.MouseUnhide();
    EXPECT_EQ(controller.hiddenCount(), 0);
    EXPECT_EQ(gFirst.count(unhideLine), 1u);
    controller.MouseUnhide();
    EXPECT_EQ(gFirst.count(unhideLine), 1u);
    for (int i = 0; i < 3; ++i) {
        controller.MouseHide();
        controller.MouseUnhide();
    }
    EXPECT_EQ(controller.hiddenCount(), 0);
    EXPECT_EQ(gFirst.count(unhideLine), 4u);
}

// A private bus that stands for both the system and the session bus, with mocks of logind and of the
// desktop's screen saver on it.
class KeepAwake : public Isolated {
protected:
    // The order matters: the bus has to run before the mocks can join it, and the variables have
    // to be set before a test makes its controller. A started process is not yet a service on the
    // bus, so calls are repeated until each mock answers.
    void SetUp() override {
        Isolated::SetUp();
        mAddress = mBus.start(mHome.path());
        ASSERT_FALSE(mAddress.empty());
        setenv("DBUS_SYSTEM_BUS_ADDRESS", mAddress.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", mAddress.c_str(), 1);
        const std::vector<std::string> env = {"DBUS_SYSTEM_BUS_ADDRESS=" + mAddress,
                                              "DBUS_SESSION_BUS_ADDRESS=" + mAddress};
        ASSERT_TRUE(mLogind.start({"/usr/bin/python3", "-m", "dbusmock", "--template", "logind"}, env));
        mScreenSaverLog = mHome.path() + "/screensaver.log";
        ASSERT_TRUE(mScreenSaver.start({"/usr/bin/python3", "-m", "dbusmock", "-l", mScreenSaverLog,
                                        "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                        "org.freedesktop.ScreenSaver"},
                                       env));
        ASSERT_TRUE(platformtest::waitFor([&] { return call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                            "org.freedesktop.login1.Manager.ListInhibitors", "", nullptr); },
                                          std::chrono::seconds(20)));
        // Teaches the mock an Inhibit that takes two strings and returns 42. That number is the
        // cookie the tests later expect in "UnInhibit 42".
        ASSERT_TRUE(platformtest::waitFor([&] {
            return call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                        "org.freedesktop.DBus.Mock.AddMethod",
                        "string:org.freedesktop.ScreenSaver string:Inhibit string:ss string:u 'string:ret = 42'", nullptr);
        }, std::chrono::seconds(20)));
        // Needs no retry, since the mock has just answered the call before.
        ASSERT_TRUE(call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.DBus.Mock.AddMethod",
                         "string:org.freedesktop.ScreenSaver string:UnInhibit string:u string: string:", nullptr));
    }
    // Sends one method call with dbus-send and waits for the reply, so false covers an absent
    // service as well as an error reply. The arguments pass through a shell, and those with spaces
    // have to be quoted by the caller.
    bool call(const std::string& dest, const std::string& path, const std::string& method,
              const std::string& arguments, std::string* output) {
        int rc = -1;
        std::string out = sendertest::runCommand("dbus-send --bus=" + mAddress + " --print-reply --dest=" + dest + " " +
                                                 path + " " + method + " " + arguments + " 2>/dev/null", &rc);
        if (output != nullptr) *output = out;
        return rc == 0;
    }
    std::string inhibitors() {
        std::string out;
        call("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager.ListInhibitors", "",
             &out);
        return out;
    }
    // Reads the mock's whole log anew on each call; the result is empty as long as the file does
    // not exist.
    std::string screenSaverCalls() {
        std::ifstream in(mScreenSaverLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string mAddress;
    std::string mScreenSaverLog;
    // Declared before the two mocks, so they are destroyed first and the bus after them.
    platformtest::PrivateBus mBus;
    sendertest::ChildProcess mLogind;
    sendertest::ChildProcess mScreenSaver;
};

TEST_F(KeepAwake, InitHoldsOffSleepAndDeinitLetsGo) {
    LinuxSystemController controller(logToFirst);
    controller.init();
    // The buses answer after init has returned.
    EXPECT_TRUE(platformtest::waitFor([&] { return controller.keepingAwake(); }));
    EXPECT_TRUE(platformtest::waitFor([&] { return inhibitors().find("sleep:idle") != std::string::npos; }));
    std::string held = inhibitors();
    EXPECT_NE(held.find("\"sleep:idle\""), std::string::npos) << held;
    EXPECT_NE(held.find("\"No napping and system sleep for Sender\""), std::string::npos) << held;
    EXPECT_NE(held.find("\"block\""), std::string::npos) << held;
    EXPECT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("Inhibit \"Sender\"") != std::string::npos; }))
        << screenSaverCalls();

    controller.deinit();
    EXPECT_FALSE(controller.keepingAwake());
    // A logind lock is a file descriptor and is released by closing it, with no call to look for,
    // so the test watches the list of inhibitors instead.
    EXPECT_TRUE(platformtest::waitFor([&] { return inhibitors().find("sleep:idle") == std::string::npos; }))
        << inhibitors();
    // Shows that the cookie from Inhibit was kept and handed back, not just that some release was
    // sent.
    EXPECT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("UnInhibit 42") != std::string::npos; }))
        << screenSaverCalls();
    EXPECT_EQ(gFirst.count("end activity\n"), 1u);
}

// The keep-awake's new connections call logind and the screen saver only once the bus has answered
// them (../linux/bus_connection.h).
TEST_F(KeepAwake, ItsConnectionsCallOnlyOnceTheBusHasAnsweredThem) {
    // Has to listen before the controller exists, or the first calls could be missed.
    platformtest::BusMonitor monitor;
    ASSERT_TRUE(monitor.start(mAddress, mHome.path()));
    LinuxSystemController controller(logToFirst);
    controller.init();
    for (const char* service : {"org.freedesktop.login1", "org.freedesktop.ScreenSaver"}) {
        SCOPED_TRACE(service);
        std::vector<std::string> first;
        // The assignment inside the condition keeps the last answer for the comparison below.
        ASSERT_TRUE(platformtest::waitFor([&] { return !(first = monitor.firstCalls(service)).empty(); },
                                          std::chrono::seconds(20)));
        EXPECT_EQ(first, (std::vector<std::string>{"Inhibit after the bus answered"}));
    }
    EXPECT_TRUE(platformtest::waitFor([&] { return controller.keepingAwake(); }));
    controller.deinit();
}

TEST_F(KeepAwake, DestroyingTheControllerLetsGoToo) {
    {
        LinuxSystemController controller(nullptr);
        controller.init();
        // Without seeing the lock held first, its absence after the block would prove nothing.
        ASSERT_TRUE(platformtest::waitFor([&] { return inhibitors().find("sleep:idle") != std::string::npos; }));
    }
    EXPECT_TRUE(platformtest::waitFor([&] { return inhibitors().find("sleep:idle") == std::string::npos; }));
}

// init runs on the application's main thread: a screen saver that answers only later (a session bus
// being started, a service being activated) does not hold it up, and the cookie it then gives is
// still handed back by deinit. Here the screen saver answers only once init has returned.
TEST_F(KeepAwake, InitDoesNotWaitForTheBusesAndALateAnswerIsStillLetGo) {
    const std::string release = mHome.path() + "/answer-now";
    // Replaces the Inhibit from SetUp with one that looks for the file every 20 ms and returns 42
    // only once it exists.
    ASSERT_TRUE(call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.DBus.Mock.AddMethod",
                     "string:org.freedesktop.ScreenSaver string:Inhibit string:ss string:u "
                     "'string:import os, time\nwhile not os.path.exists(\"" + release + "\"): time.sleep(0.02)\nret = 42'",
                     nullptr));
    LinuxSystemController controller(logToFirst);
    controller.init();
    // The file is created only after init has returned, so an init that waited for the answer
    // could not get it.
    std::ofstream(release).put('\n');
    EXPECT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("Inhibit \"Sender\"") != std::string::npos; }))
        << screenSaverCalls();
    // The cookie may still be on its way at this point; it has to be returned all the same.
    controller.deinit();
    EXPECT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("UnInhibit 42") != std::string::npos; }))
        << screenSaverCalls();
    // The handler may still be adding lines from another thread while the list is read.
    std::lock_guard<std::mutex> lock(gFirst.mutex);
    for (const auto& line : gFirst.lines) EXPECT_EQ(line.find("screen saver inhibitor not taken"), std::string::npos) << line;
}

// Quitting ends the keep-awake: a session bus that takes calls and never answers (its daemon held
// stopped) does not hold deinit, which asked it for the screen saver's cookie back and waited up to
// five seconds for the answer; the cookie still goes back once the bus answers again.
TEST_F(KeepAwake, DeinitDoesNotWaitForABusThatNeverAnswers) {
    LinuxSystemController controller(logToFirst);
    controller.init();
    ASSERT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("Inhibit \"Sender\"") != std::string::npos; }))
        << screenSaverCalls();
    ASSERT_TRUE(platformtest::waitFor([&] { return controller.keepingAwake(); }));
    // A stopped daemon keeps its sockets open, so calls are accepted by the kernel but get no
    // answer, unlike with a daemon that has ended.
    kill(mBus.pid(), SIGSTOP);
    const auto begin = std::chrono::steady_clock::now();
    controller.deinit();
    const auto took = std::chrono::steady_clock::now() - begin;
    // Resumed before the checks, because the returned cookie can reach the screen saver only
    // through a running bus.
    kill(mBus.pid(), SIGCONT);
    EXPECT_LT(took, std::chrono::seconds(2)) << "deinit waited for the bus";
    EXPECT_FALSE(controller.keepingAwake());
    EXPECT_TRUE(platformtest::waitFor([&] { return screenSaverCalls().find("UnInhibit 42") != std::string::npos; }))
        << screenSaverCalls();
    EXPECT_EQ(gFirst.count("end activity\n"), 1u);
}

// Buses that take connections and never answer (their daemon stopped before the program started)
// when the keep-awake asks them from init: the program still ends at once. A connection that Qt's
// D-Bus opens to such a bus waits for good, and the end of the process waited for it.
TEST_F(KeepAwake, AProgramEndsAtOnceThoughItsBusesNeverAnswer) {
    kill(mBus.pid(), SIGSTOP);
    sendertest::ChildProcess program;
    // The program inherits both bus addresses from this process, so it asks the stopped daemon. It
    // stays awake for 200 ms, which leaves most of the five seconds as margin.
    ASSERT_TRUE(program.start({PLATFORM_SETTINGS_PROBE, "awake"}));
    // Kept in a variable so that the bus is resumed before the result is judged.
    const bool ended = platformtest::waitFor([&] { return !program.running(); }, std::chrono::seconds(5));
    kill(mBus.pid(), SIGCONT);
    EXPECT_TRUE(ended) << "the program was still running 5 s after its start";
}

// Both addresses lead to a socket that does not exist, so nothing is held; deinit still runs
// through and logs its end once.
TEST_F(Isolated, WithoutAnyBusInitStillCompletes) {
    LinuxSystemController controller(logToFirst);
    controller.init();
    EXPECT_FALSE(controller.keepingAwake());
    controller.deinit();
    EXPECT_EQ(gFirst.count("end activity\n"), 1u);
}

}  // namespace
