// The bridge's desktop services on a real desktop: screen pictures under Xvfb (one screen, and two
// in a second run of this binary), files named by the user and links planted under those names,
// opening a file through the desktop's URL handlers, the virtual audio device set up in a private
// PulseAudio daemon (and whether the share's capture records where the pages are told it does), and
// the home and Pictures folders. Private HOME, settings and runtime folders.

// WebRTC's headers first: Qt's "emit" keyword would rewrite their signal classes.
#include "api/make_ref_counted.h"
#include "audio_device/wps_audio_device_module_factory.h"
#include "audio_device_testing/audio_test_support.h"
#include "rtc_base/thread.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "testing/processes.h"

// Last: Xlib's macros clash with Qt's headers.
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using bridgetest::eventually;
using bridgetest::LogCapture;
using Sender::NativeUiManager;

namespace {

// Qt binds to one X server per process: the two-screen cases run this binary again on a server of
// its own with two X screens.
const char* const kTwoScreens = "BRIDGE_DESKTOP_TWO_SCREENS";
const unsigned long kRootColours[] = {0x203040, 0xc08010};

// Paints each X screen's root window in a colour of its own, so a picture tells its screen.
void paintRoots() {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (int screen = 0; screen < ScreenCount(display) && screen < 2; ++screen) {
        XSetWindowBackground(display, RootWindow(display, screen), kRootColours[screen]);
        XClearWindow(display, RootWindow(display, screen));
    }
    XSync(display, False);
    XCloseDisplay(display);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool isLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Asks for a picture and waits for the outcome's log line, the event loop running meanwhile.
void captureAndWait(NativeUiManager& bridge, int windowid, const std::string& path, const std::string& outcome) {
    const int before = LogCapture::containing(outcome);
    bridge.captureAndSave(windowid, QString::fromStdString(path));
    ASSERT_TRUE(eventually([&] { return LogCapture::containing(outcome) > before; }, 20s)) << outcome;
}

class Desktop : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path() + "/" + name; }
    sendertest::TempDir dir{"bridge-desktop"};
};

TEST_F(Desktop, APictureOfThePrimaryScreenForAnyIndexButItsOwn) {
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    paintRoots();
    NativeUiManager bridge;
    struct Case {
        int windowid;
        const char* name;
    };
    for (const Case& c : {Case{1, "shot one.png"}, Case{12345, "window 12345.png"}, Case{-1, "minus.png"},
                          Case{0, "first.jpg"}}) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        // The call returns at once and the event loop goes on before the picture is taken.
        bool ranMeanwhile = false, existedMeanwhile = true;
        bridge.captureAndSave(c.windowid, QString::fromStdString(file));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
        QTimer::singleShot(0, [&] {
            ranMeanwhile = true;
            existedMeanwhile = QFileInfo::exists(QString::fromStdString(file));
        });
        ASSERT_TRUE(eventually([&] { return LogCapture::containing("saved to " + file) == 1; }));
        EXPECT_TRUE(ranMeanwhile);
        EXPECT_FALSE(existedMeanwhile);
        const QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(800, 600));
        // JPEG is lossy: near enough is the colour.
        const QColor seen(picture.pixel(400, 300));
        const QColor painted(static_cast<QRgb>(kRootColours[0]));
        EXPECT_LE(std::abs(seen.red() - painted.red()) + std::abs(seen.green() - painted.green()) +
                      std::abs(seen.blue() - painted.blue()), 12);
    }
    // A file of that name is replaced by the picture.
    const std::string old = path("old.png");
    writeFile(old, "not a picture");
    captureAndWait(bridge, 0, old, "saved to " + old);
    EXPECT_EQ(QImage(QString::fromStdString(old)).size(), QSize(800, 600));
}

TEST_F(Desktop, ANameThatIsALinkOrNoPlainFileIsLeftAlone) {
    NativeUiManager bridge;
    const std::string victim = path("victim.txt");
    writeFile(victim, "keep me");
    ASSERT_EQ(symlink(victim.c_str(), path("link.png").c_str()), 0);
    ASSERT_EQ(symlink(path("planted-target.png").c_str(), path("dangling.png").c_str()), 0);
    ASSERT_EQ(link(victim.c_str(), path("hard.png").c_str()), 0);
    ASSERT_EQ(mkfifo(path("pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder.png").c_str(), 0700), 0);
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : {Case{"link.png", "it is a symbolic link"}, Case{"dangling.png", "it is a symbolic link"},
                          Case{"hard.png", "the file has other names (hard links)"},
                          Case{"pipe.png", "it is not a regular file"}, Case{"folder.png", "it is not a regular file"},
                          Case{"no-such-folder/shot.png", "No such file or directory"}}) {
        SCOPED_TRACE(c.name);
        captureAndWait(bridge, 0, path(c.name), path(c.name) + " not saved: " + c.why);
    }
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_TRUE(isLink(path("link.png")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("planted-target.png"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("no-such-folder"))));
    // A suffix no picture format has: nothing is made at all.
    captureAndWait(bridge, 0, path("shot.xyz"), "no picture format for the suffix of " + path("shot.xyz"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("shot.xyz"))));
    // No name: nothing is scheduled.
    bridge.captureAndSave(0, QString());
    EXPECT_EQ(LogCapture::count("captureAndSave: no file name given; nothing saved"), 1);
}

TEST(TwoScreens, TheIndexPicksTheScreenInTheSystemsOrder) {
    if (std::getenv(kTwoScreens) == nullptr) {
        EXPECT_TRUE(bridgetest::runAgainWith(kTwoScreens, "TwoScreens.*")) << "the two-screen run failed: see its output";
        return;
    }
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    paintRoots();
    sendertest::TempDir dir{"bridge-desktop-two"};
    NativeUiManager bridge;
    const int primary = static_cast<int>(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
    struct Case {
        int windowid;
        int screen;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, primary}, Case{12345, primary}, Case{-1, primary}}) {
        SCOPED_TRACE(c.windowid);
        const std::string file = dir.path() + "/screen " + std::to_string(c.windowid) + ".png";
        captureAndWait(bridge, c.windowid, file, "saved to " + file);
        const QImage picture(QString::fromStdString(file));
        ASSERT_EQ(picture.size(), QSize(640, 480));
        EXPECT_EQ(picture.pixel(320, 240) & 0xffffff, kRootColours[c.screen]);
    }
}

// Stands in for the desktop's opener of file URLs.
class Opener : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(Desktop, AFileIsHandedToTheDesktopAsOneUrl) {
    NativeUiManager bridge;
    Opener opener;
    QDesktopServices::setUrlHandler("file", &opener, "open");
    const std::string blanks = path("a picture with  blanks -and dashes.png");
    writeFile(blanks, "x");
    struct Case {
        std::string path;
        std::vector<std::string> opened;  // what the opener was handed, as local paths
        const char* log;
    };
    const std::vector<Case> cases = {
        {blanks, {blanks}, nullptr},
        {"", {}, "openFilePath: no path given; nothing opened"},
        {path("missing.png"), {}, "does not exist; nothing opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        opener.opened.clear();
        bridge.openFilePath(QString::fromStdString(c.path));
        std::vector<std::string> opened;
        for (const QUrl& url : opener.opened) opened.push_back(url.toLocalFile().toStdString());
        EXPECT_EQ(opened, c.opened);
        if (c.log) {
            EXPECT_EQ(LogCapture::containing(c.log), 1);
        }
    }
    QDesktopServices::unsetUrlHandler("file");
}

// Whether the sink list of the daemon holds the virtual audio device, and how often.
int audioDeviceSinks(const sendertest::PulseAudioServer& pulse) {
    int count = 0;
    const std::string list = pulse.pactl("list short sinks");
    for (size_t at = list.find("\tBrisquel\t"); at != std::string::npos; at = list.find("\tBrisquel\t", at + 1)) ++count;
    return count;
}

TEST_F(Desktop, TheAudioDeviceJoinsTheUsersSoundServerAndTheCameraNeedsTheAdministrator) {
    sendertest::PulseAudioServer pulse;
    // A server with nothing to record from: no audio device until the set-up adds one.
    ASSERT_TRUE(pulse.start({}));
    const QString workingFolder = QDir::currentPath();
    NativeUiManager bridge;
    EXPECT_FALSE(bridge.isAudioDriverInstalled());
    EXPECT_FALSE(bridge.isMicrophonePermitted());
    const bool camera = bridge.isCameraDriverInstalled();

    // The pages read the state again on each signal: by then the attempt is over.
    std::vector<std::string> seen;
    QObject::connect(&bridge, &NativeUiManager::audioDriverInstalled, [&] {
        seen.push_back(std::string("audio ") + (bridge.isAudioDriverInstalled() ? "there" : "missing"));
    });
    QObject::connect(&bridge, &NativeUiManager::allDriverInstalled, [&] {
        seen.push_back(std::string("all ") + (bridge.isAudioDriverInstalled() ? "there" : "missing"));
    });
    QObject::connect(&bridge, &NativeUiManager::cameraDriverInstalled, [&] { seen.push_back("camera"); });

    // Two at once add the device once; the pages hear both.
    bridge.installAudioDriver();
    bridge.installAllDriver();
    ASSERT_TRUE(eventually([&] { return seen.size() == 2; }));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"all there", "audio there"}));
    EXPECT_EQ(audioDeviceSinks(pulse), 1);
    EXPECT_TRUE(bridge.isMicrophonePermitted());
    EXPECT_EQ(LogCapture::containing("installAudioDriver: the virtual audio device Brisquel was added"), 1);
    EXPECT_EQ(LogCapture::containing("installAudioDriver: the virtual audio device Brisquel is there already"), 1);

    // Again: there already.
    bridge.installAudioDriver();
    ASSERT_TRUE(eventually([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.back(), "audio there");
    EXPECT_EQ(audioDeviceSinks(pulse), 1);
    EXPECT_EQ(LogCapture::containing("installAudioDriver: the virtual audio device Brisquel is there already"), 2);

    // The camera: said, not done, and signalled all the same.
    bridge.installCameraDriver();
    EXPECT_EQ(seen.back(), "camera");
    EXPECT_EQ(LogCapture::containing("which only the administrator can set up"), 2);  // with everything, and alone
    EXPECT_EQ(bridge.isCameraDriverInstalled(), camera);
    EXPECT_EQ(QDir::currentPath(), workingFolder);
}

// Whether the share's capture records this server's sound: the audio device module as the media
// engine drives it (on a worker thread), recording while a 440 Hz tone plays into the default sink.
bool captureRecordsTheTone(const std::string& home) {
    auto worker = rtc::Thread::Create();
    if (!worker->Start()) return false;
    rtc::scoped_refptr<webrtc::AudioDeviceModule> module;
    audiotest::TestTransport transport;
    auto call = [&](auto f) { return worker->BlockingCall(f); };
    const bool started = call([&] {
        module = rtc::make_ref_counted<wps_audio_device_module_factory>()->Create();
        return module != nullptr && module->Init() == 0 && module->RegisterAudioCallback(&transport) == 0 &&
               module->SetRecordingDevice(0) == 0 && module->InitRecording() == 0 && module->StartRecording() == 0;
    });
    bool recorded = false;
    if (started) {
        // Into whatever sink is the default now (recording may have made the virtual one so).
        const std::string tone = home + "/tone.raw";
        {
            std::ofstream out(tone, std::ios::binary);
            for (int i = 0; i < 48000 * 20; ++i) {
                const auto v = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 440.0 * i / 48000.0));
                out.write(reinterpret_cast<const char*>(&v), 2);
            }
        }
        sendertest::ChildProcess player;
        player.start({"pacat", "--format=s16le", "--rate=48000", "--channels=1", "--raw", "--latency-msec=20", tone});
        recorded = audiotest::WaitFor(
            [&] {
                const std::vector<int16_t> samples = transport.Recorded();
                if (samples.size() < 48000) return false;
                const std::vector<int16_t> last(samples.end() - 24000, samples.end());
                return std::abs(audiotest::ToneFrequency(last, 48000.0) - 440.0) < 5.0;
            },
            std::chrono::seconds(20));
        player.stop();
    }
    call([&] {
        if (module) {
            module->StopRecording();
            module->Terminate();
        }
        module = nullptr;
        return 0;
    });
    worker->Stop();
    return recorded;
}

// The sound button tells the truth: what the pages are told about the audio device is what the
// share's capture does with the same sound server. Where the desktop's sound is recorded the bar
// offers sound on and off; only where nothing can be recorded does it offer the set-up.
TEST_F(Desktop, TheAudioDeviceCheckAndTheCaptureAgree) {
    struct Case {
        const char* what;
        std::vector<audiotest::NullSink> sinks;
        bool recorded;
    };
    const Case cases[] = {
        {"an ordinary sink, its monitor the default source", {{"speakers", "Speakers"}}, true},
        {"the virtual device beside it", {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}, true},
        {"nothing to record from", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendertest::PulseAudioServer pulse;
        ASSERT_TRUE(audiotest::StartPulse(pulse, c.sinks));
        bool told = false, permitted = false;
        {
            // The sound server's answer is asked off the GUI thread: the pages read the last one.
            NativeUiManager bridge;
            eventually([&] { return bridge.isAudioDriverInstalled() == c.recorded; });
            told = bridge.isAudioDriverInstalled();
            permitted = bridge.isMicrophonePermitted();
        }
        EXPECT_EQ(captureRecordsTheTone(dir.path()), c.recorded);
        EXPECT_EQ(told, c.recorded);
        EXPECT_EQ(permitted, c.recorded);
    }
}

TEST_F(Desktop, WithoutASoundServerTheSignalStillComesAndNothingIsThere) {
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string saved = previous ? previous : "";
    setenv("PULSE_SERVER", ("unix:" + path("no-sound-server")).c_str(), 1);
    {
        NativeUiManager bridge;
        int signalled = 0;
        QObject::connect(&bridge, &NativeUiManager::audioDriverInstalled, [&] { ++signalled; });
        bridge.installAudioDriver();
        ASSERT_TRUE(eventually([&] { return signalled == 1; }));
        EXPECT_EQ(LogCapture::containing("installAudioDriver: no sound server reachable"), 1);
        EXPECT_FALSE(bridge.isAudioDriverInstalled());
    }
    previous ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
}

TEST_F(Desktop, HomeAndPicturesAreMadeOnceWhenMissing) {
    const std::string savedHome = std::getenv("HOME");
    const std::string home = path("new home");
    setenv("HOME", home.c_str(), 1);
    {
        NativeUiManager bridge;
        EXPECT_EQ(bridge.getPicturesDirectory().toStdString(), home + "/Pictures/");
        EXPECT_TRUE(QFileInfo(QString::fromStdString(home + "/Pictures")).isDir());
        writeFile(home + "/Pictures/kept.png", "kept");
        EXPECT_EQ(bridge.getHomeDirectory().toStdString(), home + "/");
        EXPECT_EQ(bridge.getPicturesDirectory().toStdString(), home + "/Pictures/");
        EXPECT_EQ(readFile(home + "/Pictures/kept.png"), "kept");
        EXPECT_EQ(LogCapture::count("getHomeDirectory: made " + home + "/"), 1);
        EXPECT_EQ(LogCapture::count("getPicturesDirectory: made " + home + "/Pictures/"), 1);
    }
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    sendertest::TempDir home{"bridge-desktop-home"};
    bridgetest::usePrivateHome(home.path());
    // No sound server unless a test starts one.
    setenv("PULSE_SERVER", ("unix:" + home.path() + "/no-sound-server").c_str(), 1);
    sendertest::XvfbServer xvfb;
    const bool twoScreens = std::getenv(kTwoScreens) != nullptr;
    if (!(twoScreens ? xvfb.start(640, 480, 24, 2) : xvfb.start(800, 600))) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(LogCapture::handler);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "bridge_desktop_test.moc"
