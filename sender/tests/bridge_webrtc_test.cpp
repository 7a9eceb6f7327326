// The bridge on the real data plane, as the application builds it: a share to the test receiver's
// answerer comes up end to end, and the network rating is fed by the peer connection's own
// statistics rather than by a table. Under Xvfb, without a sound server, with private settings.
#include <gtest/gtest.h>

// The engine's headers before Qt's: Qt's keyword macros break them.
#include "media_sources.h"
#include "peer_test_support.h"
#include "session/session_data_plane_webrtc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <set>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRegularExpression>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "camera_feed_client.h"
#include "fake_video_devices.h"
#include "log_text/log_text.h"
#include "seqpacket_camera_controller.h"
#include "session_test_support.h"
#include "shell/logger.h"
#include "testing/hostile_text.h"
#include "testing/processes.h"
#include "thread_exit_testing.h"

using namespace std::chrono_literals;
using bridgetest::eventually;
using bridgetest::LogCapture;
using Sender::NativeUiManager;

namespace {

void quietPlatformLog(std::string, ...) {}

class Ratings : public sessiontest::CallLog {
public:
    explicit Ratings(NativeUiManager& bridge) {
        auto on = [&](auto signal, auto describe) { QObject::connect(&bridge, signal, &bridge, describe, Qt::DirectConnection); };
        on(&NativeUiManager::connectionAcceptResult, [this](bool r, QString) { record("connectionAcceptResult " + std::to_string(r)); });
        on(&NativeUiManager::startStreamingResult, [this](bool r, bool s) {
            record("startStreamingResult " + std::to_string(r) + " " + std::to_string(s));
        });
        on(&NativeUiManager::startStreamingConnectionFailed, [this] { record("startStreamingConnectionFailed"); });
        on(&NativeUiManager::poorNetwork, [this] { record("poorNetwork"); });
        on(&NativeUiManager::fineNetwork, [this] { record("fineNetwork"); });
    }
};

// The round-trip times the bridge read from the statistics reports, in seconds.
std::vector<double> roundTripTimes() {
    std::vector<double> times;
    const std::string prefix = "currentRoundTripTime=";
    for (const auto& line : LogCapture::lines()) {
        if (line.rfind(prefix, 0) == 0) times.push_back(std::strtod(line.c_str() + prefix.size(), nullptr));
    }
    return times;
}

}  // namespace

// The bridge as the application builds it, logged in to a test receiver started with `options`, on
// the sharing page.
class BridgeOnWebrtc : public testing::Test {
protected:
    BridgeOnWebrtc() { engine.take(bridge); }

    void connected(std::vector<std::string> options = {}) {
        LogCapture::clear();
        const int port = receiver.start(options);
        ASSERT_GT(port, 0);
        seen = std::make_unique<Ratings>(bridge);
        NativeUiManager::Seams seams;
        seams.dataPlane = Sender::webrtcSessionDataPlaneFactory();
        seams.cameraController = cameraController;
        seams.sessionSettingsFolder = QString::fromStdString(dir.path());
        seams.port = port;
        bridge.setSeams(seams);
        ASSERT_TRUE(bridge.open());
        bridge.stateChangeNotify(3);
        bridge.connectByIP("127.0.0.1");
        ASSERT_TRUE(eventually([&] { return seen->count("connectionAcceptResult 1") == 1; }));
        ASSERT_TRUE(eventually([&] { return bridge.sessionController()->sessionId() > 0; }));
        bridge.stateChangeNotify(6);
    }
    void TearDown() override {
        if (HasFailure()) LogCapture::dump();
    }

    // The engine takes the bridge's picture providers as the application's does, and outlives the
    // bridge.
    struct Engine : QQmlEngine {
        void take(NativeUiManager& bridge) {
            addImageProvider("previewImageProvider", bridge.thumbnailProvider());
            addImageProvider("windowImageProvider", bridge.imageProvider());
            addImageProvider("windowIconProvider", bridge.iconProvider());
        }
    };

    sendertest::TempDir dir{"bridge-webrtc"};
    sessiontest::ReceiverProcess receiver;
    Engine engine;
    NativeUiManager bridge;
    std::unique_ptr<Ratings> seen;
    // The camera feed connected() gives the bridge; empty for the platform factory's.
    std::function<std::unique_ptr<SenderSystem::CameraController>()> cameraController;
};

TEST_F(BridgeOnWebrtc, AShareIsRatedFromThePeerConnectionsOwnRoundTripTimes) {
    connected();
    Ratings& seen = *this->seen;

    // The peer connection comes up through the receiver; nothing stands in for the engine.
    bridge.startStreaming(1, 0);
    ASSERT_TRUE(eventually([&] { return seen.count("startStreamingResult 1 1") == 1; }, 60s)) << receiver.log();
    bridge.stateChangeNotify(8);

    // A report every few seconds: the first four fill the window, the fifth is rated on the mean.
    ASSERT_TRUE(eventually([&] { return seen.count("poorNetwork") + seen.count("fineNetwork") >= 1 &&
                                        LogCapture::containing("mNetworkRTT avg=") >= 1; },
                           90s))
        << "reports: " << LogCapture::containing("RTC Stats = ");
    const std::vector<double> times = roundTripTimes();
    ASSERT_GE(times.size(), 5u);
    for (double rtt : times) {
        EXPECT_GE(rtt, 0.0);
        // Seconds of a loopback round trip: well under a second even on a busy machine (0.41 seen
        // at a load of 26); a field read wrongly (a time stamp, a byte count) is far beyond.
        EXPECT_LT(rtt, 10.0) << "a loopback round trip";
    }
    // Loopback is a fine network: read in seconds, its round trips stay below every threshold (read
    // as milliseconds every one would be poor). A loaded machine can hold the engine's network thread
    // long enough to lift a loopback round trip to the mean's 60 ms; then only the rating is asked.
    if (std::all_of(times.begin(), times.end(), [](double rtt) { return rtt < 0.06; })) {
        EXPECT_GE(seen.count("fineNetwork"), 1);
        EXPECT_EQ(seen.count("poorNetwork"), 0);
    } else {
        std::printf("loopback round trips reached 60 ms (a loaded machine): only the rating is checked\n");
    }

    bridge.stateChangeNotify(6);
    bridge.stopStreaming();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\""));
    EXPECT_TRUE(bridge.close());
    EXPECT_EQ(LogCapture::containing("Timers cannot be started from another thread"), 0);
    EXPECT_EQ(LogCapture::containing("Timers cannot be stopped from another thread"), 0);
}

// A meeting: the receiver's picture comes back on the meeting connection and, through the bridge,
// reaches the virtual camera: a client of the camera service and the loopback camera's writer both
// get it, with the receiver's frame counter in it.
TEST_F(BridgeOnWebrtc, AMeetingsPictureReachesTheVirtualCamera) {
    sendertest::TempDir runtime("bridge-webrtc-runtime");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    auto devices = std::make_shared<platformtest::FakeVideoDevices>();
    platformtest::FakeVideoDevices::Device camera;
    camera.card = SenderSystem::kCameraCardName;
    devices->add("/dev/video7", camera);
    // The service drops a client that takes no frame for its budget: this test's reader, which reads
    // each picture's counter, is given far more than the application's second, as a crowded machine
    // can leave it that long without a turn.
    cameraController = [devices] {
        return std::make_unique<SenderSystem::SeqPacketCameraController>(&quietPlatformLog, std::chrono::milliseconds(5000), devices);
    };
    connected();
    SenderSystem::CameraFeedClient reader;
    ASSERT_TRUE(reader.connectTo(runtime.path() + "/" + SenderSystem::kCameraServiceName));
    ASSERT_TRUE(reader.send(SenderSystem::CAMERA_MSG_CONNECT));

    bridge.startStreaming(10, 0);
    ASSERT_TRUE(eventually([&] { return seen->count("startStreamingResult 1 1") == 1; }, 60s)) << receiver.log();
    // The counter drawn along the top of the receiver's picture, in the sink's full range.
    std::vector<int> counters;
    for (int i = 0; i < 10; ++i) {
        SenderSystem::CameraFeedClient::Message message;
        ASSERT_TRUE(reader.receive(&message, 20s)) << "frame " << i;
        ASSERT_EQ(message.msgid, uint32_t(SenderSystem::CAMERA_MSG_FRAME));
        ASSERT_EQ(message.frame.format, SenderSystem::kCameraFormatI420);
        ASSERT_EQ(message.frame.width, 1920u);
        ASSERT_EQ(message.frame.height, 1080u);
        counters.push_back(testreceiver::readCounter(message.pixels.data() + message.frame.offsets[0],
                                                     int(message.frame.strides[0]), 1920, 1080));
    }
    EXPECT_GT(counters.back(), counters.front()) << "the receiver's counter advances";
    EXPECT_GE(std::set<int>(counters.begin(), counters.end()).size(), 5u);

    ASSERT_TRUE(devices->waitForFrames("/dev/video7", 10, std::chrono::seconds(20)));
    const auto written = devices->device("/dev/video7");
    ASSERT_FALSE(written.formatsSet.empty());
    const v4l2_pix_format format = written.formatsSet.back();
    EXPECT_EQ(format.pixelformat, uint32_t(V4L2_PIX_FMT_YUV420));
    std::vector<int> fed;
    for (const auto& picture : written.frames)
        if (picture.size() >= size_t(format.bytesperline) * format.height)
            fed.push_back(testreceiver::readCounter(picture.data(), int(format.bytesperline), int(format.width), int(format.height)));
    ASSERT_GE(fed.size(), 10u);
    EXPECT_GT(fed.back(), fed.front()) << "the device gets the receiver's counter too";
    EXPECT_EQ(LogCapture::containing("camera frame without usable pixels dropped"), 0);

    bridge.stateChangeNotify(6);
    bridge.stopStreaming();
    EXPECT_TRUE(bridge.close());
}

// The bridge's session thread, where the control plane client's secure WebSocket runs, holds
// OpenSSL state after a log-in (its error queue, its random generators). Its exit goes on past
// OpenSSL's clean-up at the process's exit (the order a loaded machine gives now and then, where the
// bridge's close has returned from its wait for that thread): nothing of OpenSSL's is lost. Run in
// a process of its own, so that its leak report is read here.
class BridgeSessionThreadExit : public BridgeOnWebrtc {
protected:
    static constexpr const char* kHeldExitRun = "BRIDGE_HELD_EXIT_RUN";
    // Before OpenSSL's first use in the process, so that the release runs after its clean-up.
    static void SetUpTestSuite() {
        if (std::getenv(kHeldExitRun) != nullptr) threadexittest::ExitHold::releaseAtExit();
    }
};

TEST_F(BridgeSessionThreadExit, EndingAfterTheProcessLeavesNothingOfOpenSslBehind) {
    if (std::getenv(kHeldExitRun) != nullptr) {
        connected();
        QThread* session = bridge.sessionThread();
        ASSERT_NE(session, nullptr);
        // finished() is emitted on the finishing thread itself, at the end of its run.
        QObject::connect(
            session, &QThread::finished, session, [] { threadexittest::ExitHold::holdThisThread(); },
            Qt::DirectConnection);
        EXPECT_TRUE(bridge.close());
        return;
    }
    if (!threadexittest::leaksChecked()) GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
    threadexittest::expectHeldExitsLoseNothing(kHeldExitRun, "BridgeSessionThreadExit.EndingAfterTheProcessLeavesNothingOfOpenSslBehind", 1);
}

// A receiver whose answer cannot be used (not SDP at all, or SDP the engine must refuse): the share
// ends as a failed media connection, which the pages show, instead of waiting for ever, and the bridge
// itself ends the share the receiver accepted (the user does nothing): Streaming.Stop and Close go
// out and the peer connection is closed, so the next share starts afresh.
class HostileAnswer : public BridgeOnWebrtc, public testing::WithParamInterface<const char*> {};

TEST_P(HostileAnswer, EndsTheShareAndShowsTheFailedMediaConnection) {
    connected({"--hostile-answer", GetParam()});
    bridge.stateChangeNotify(7);
    bridge.startStreaming(1, 0);
    ASSERT_TRUE(eventually([&] { return seen->count("startStreamingConnectionFailed") == 1; }, 60s)) << receiver.log();
    bridge.stateChangeNotify(6);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Setup\""));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\"")) << receiver.log();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\"")) << receiver.log();
    EXPECT_FALSE(bridge.getStreamingState());
    EXPECT_EQ(seen->count("startStreamingResult"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    // The next share starts afresh and ends the same way.
    bridge.stateChangeNotify(7);
    bridge.startStreaming(1, 0);
    ASSERT_TRUE(eventually([&] { return seen->count("startStreamingConnectionFailed") == 2; }, 60s)) << receiver.log();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\"", 2));
    bridge.stateChangeNotify(6);
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileAnswer, testing::Values("bad", "refused"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The application's log as its main makes it: every Qt message also goes to the rotating log, here
// in a folder of the test's own. Counts what it was handed, to hold against the file's lines.
class RotatingLogTee {
public:
    explicit RotatingLogTee(const std::string& folder)
        : mFolder(QString::fromStdString(folder)),
          mLogger(mFolder, Logger::DEFAULT_MIN_KEEP_FILE_TIME_MIN, Logger::DEFAULT_MIN_SINGLE_FILE_SIZE,
                  Logger::DEFAULT_MAX_TOTAL_LOG_FILE_SIZE) {
        opened = mLogger.init();
        sLogger = &mLogger;
        sPrevious = qInstallMessageHandler(&RotatingLogTee::handler);
    }
    ~RotatingLogTee() {
        qInstallMessageHandler(sPrevious);
        sLogger = nullptr;
    }
    // The file's lines (each with the newline that ends it), once all that was handed over is in it.
    std::vector<std::string> lines() {
        mLogger.flush();
        std::vector<std::string> found;
        for (const QString& name : QDir(mFolder).entryList({"*.log"}, QDir::Files, QDir::Name)) {
            QFile file(mFolder + "/" + name);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const std::string text = file.readAll().toStdString();
            for (size_t start = 0, end; start < text.size(); start = end + 1) {
                end = text.find('\n', start);
                if (end == std::string::npos) end = text.size() - 1;
                found.push_back(text.substr(start, end + 1 - start));
            }
        }
        return found;
    }
    static int handed() { return sHanded; }
    bool opened = false;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (sPrevious) sPrevious(type, context, text);
        if (Logger* logger = sLogger) {
            ++sHanded;
            logger->write(type, context, text);
        }
    }
    static inline std::atomic<Logger*> sLogger{nullptr};
    static inline QtMessageHandler sPrevious = nullptr;
    static inline std::atomic<int> sHanded{0};
    QString mFolder;
    Logger mLogger;
};

// An environment variable set for a scope, and put back as it was after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : mName(name) {
        if (const char* before = std::getenv(name)) mBefore = before;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { mBefore ? setenv(mName, mBefore->c_str(), 1) : unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mBefore;
};

// A receiver that puts text of its choosing (a line break, then what reads like a line of ours, a
// terminal escape) wherever the data plane takes text from it: its thumbnail channel's messages,
// its answer, its candidates and, through them, the statistics; and the user's own name. Every line
// of the application's log, in the message handler and in the rotating file, stays one line that
// shows that text escaped, and the data plane's lines show no ICE password.
struct HostileRoad {
    std::string name;
    std::string engineLog;             // how much of the engine's log the run asks for
    std::vector<std::string> options;  // the test receiver's
    enum { Moderate, FailedShare, Share, Name } drive;
    // Lines that must be there: a line holding the first text and, after it, the second.
    std::vector<std::pair<std::string, std::string>> shown;
};
void PrintTo(const HostileRoad& road, std::ostream* os) { *os << road.name; }

std::vector<HostileRoad> hostileRoads() {
    using sendertest::hostileTextInJson;
    using sendertest::hostileTextShown;
    const std::string forged = sendertest::kForgedLine;
    const std::string notJson = sendertest::hostileFrames()[2];
    const std::string notJsonShown = R"(\x1b[2J{not JSON\n)" + forged;
    return {
        {"thumbnail_channel", "verbose",
         {"--moderator-password", "4321", "--channel-send", notJson,
          "--channel-send", "{\"messageType\":\n\"" + hostileTextInJson("3") + "\"}",
          "--channel-send",
          "{\"messageType\":3,\"index\":0,\"size\":5,\"extension\":\"" + hostileTextInJson("png") + "\",\"isLast\":false}",
          "--channel-send", "abcde"},
         HostileRoad::Moderate,
         {{"OnMessage data header json parse error exception: ", ",msg:" + notJsonShown},
          {"OnMessage data header unexpected shape: ", R"(,msg:{"messageType":\n")"},
          {"OnMessage extension = ", hostileTextShown("png")}}},
        {"answer", "info", {"--answer-origin", "o=\x1b[2J FORGED"}, HostileRoad::FailedShare,
         {{"Failed to parse: ", R"("o=\x1b[2J FORGED")"},
          {"setupSdp setupSdp sdp = ", R"(v=0\r\no=\x1b[2J FORGED\r\n)"},
          {"setupSdp setupSdp sdp = ", R"(a=ice-pwd:******\r\n)"}}},
        {"candidates_and_statistics", "info",
         {"--candidate-send", notJson,
          "--candidate-send", "{\"candidate\":\n\"" + hostileTextInJson("candidate:1") + "\",\"sdpMid\":\"0\",\"sdpMLineIndex\":0}",
          // Erases the terminal's line and goes back to its start: a line of its own without a line
          // break. (A blank would end the foundation; a line break, the candidate line.)
          "--candidate-foundation", "\x1b[2K\x1b[1GFORGED"},
         HostileRoad::Share,
         {{"setupSdp setupSdp sdp = ", R"(a=ice-pwd:******\r\n)"},
          {"setupIce ice= ", notJsonShown},
          {"invalid ice =  ", notJsonShown},
          {"setupIce ice= ", R"({"candidate":\n"candidate:1\\n)" + forged},
          // The engine writes the statistics as JSON without escaping anything: the remote
          // candidate's foundation comes as the receiver wrote it.
          {"RTC Stats = ", R"(\x1b[2K\x1b[1GFORGED")"}}},
        {"user_name", "warning", {}, HostileRoad::Name,
         {{"SessionController::setUsername update Username: ", hostileTextShown("Ann")}}},
    };
}

class HostileText : public BridgeOnWebrtc, public testing::WithParamInterface<HostileRoad> {
protected:
    static bool loggedWith(const std::string& first, const std::string& then) {
        for (const std::string& line : LogCapture::lines()) {
            const size_t at = line.find(first);
            if (at != std::string::npos && line.find(then, at + first.size()) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_P(HostileText, EveryLineOfTheApplicationsLogStaysOneLine) {
    const HostileRoad& road = GetParam();
    sendertest::TempDir logFolder("bridge-webrtc-log");
    RotatingLogTee log(logFolder.path());
    ASSERT_TRUE(log.opened);
    const int handedBefore = RotatingLogTee::handed();
    ScopedVariable engineLog("LUMENWEAVE_ENGINE_LOG", road.engineLog);

    connected(road.options);
    auto allShown = [&] {
        for (const auto& [first, then] : road.shown)
            if (!loggedWith(first, then)) return false;
        return true;
    };
    switch (road.drive) {
    case HostileRoad::Moderate:
        ASSERT_TRUE(eventually([&] { return bridge.getModuleStateModeration(); }));
        bridge.requestoderatorRoleModeration("4321");
        ASSERT_TRUE(eventually([&] { return bridge.moderationThumbnailTimerActive(); }, 40s)) << receiver.log();
        EXPECT_TRUE(eventually(allShown, 90s));
        bridge.releaseModeratorRoleModeration();
        break;
    case HostileRoad::FailedShare:
        bridge.stateChangeNotify(7);
        bridge.startStreaming(1, 0);
        ASSERT_TRUE(eventually([&] { return seen->count("startStreamingConnectionFailed") == 1; }, 60s)) << receiver.log();
        bridge.stateChangeNotify(6);
        EXPECT_TRUE(eventually(allShown));
        break;
    case HostileRoad::Share:
        bridge.startStreaming(1, 0);
        ASSERT_TRUE(eventually([&] { return seen->count("startStreamingResult 1 1") == 1; }, 60s)) << receiver.log();
        bridge.stateChangeNotify(8);
        // The statistics come every few seconds once the share is up.
        EXPECT_TRUE(eventually(allShown, 90s));
        bridge.stateChangeNotify(6);
        bridge.stopStreaming();
        EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\""));
        break;
    case HostileRoad::Name: {
        const std::string before = bridgetest::readSetting("user_name");
        bridge.setUserName(QString::fromStdString(sendertest::hostileText("Ann")));
        EXPECT_TRUE(eventually(allShown));
        bridgetest::writeSetting("user_name", before);
        break;
    }
    }
    EXPECT_TRUE(bridge.close());
    for (const auto& [first, then] : road.shown) EXPECT_TRUE(loggedWith(first, then)) << first << then;

    const std::vector<std::string> handed = LogCapture::lines();
    for (const std::string& line : sendertest::linesWithControls(handed))
        ADD_FAILURE() << "a control character in: " << logtext::printable(line);
    // The file holds a line for each message, each beginning with its time. (The control plane
    // client's lines end in the newline of their format: an empty line follows each of them.)
    std::vector<std::string> written = log.lines();
    written.erase(std::remove(written.begin(), written.end(), "\n"), written.end());
    EXPECT_EQ(int(written.size()), RotatingLogTee::handed() - handedBefore);
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    for (const std::string& line : written) {
        if (!stamp.match(QString::fromStdString(line)).hasMatch() || line.back() != '\n')
            ADD_FAILURE() << "not a line of its own: " << logtext::printable(line);
    }
    for (const std::string& line : sendertest::linesWithControls(written))
        ADD_FAILURE() << "a control character in the file: " << logtext::printable(line);
    // The data plane's lines (the engine's source and line first) show no ICE password in the SDP
    // form nor in the engine's own.
    const QRegularExpression dataPlaneLine("^\\([\\w.]+:\\d+\\): ");
    const QRegularExpression password("(ice-pwd:|pwd: )[A-Za-z0-9+/]");
    int dataPlaneLines = 0;
    for (const std::string& line : handed) {
        const QString text = QString::fromStdString(line);
        if (!dataPlaneLine.match(text).hasMatch()) continue;
        ++dataPlaneLines;
        EXPECT_FALSE(password.match(text).hasMatch()) << "an ICE password in: " << line;
    }
    EXPECT_GT(dataPlaneLines, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, HostileText, testing::ValuesIn(hostileRoads()),
                         [](const testing::TestParamInfo<HostileRoad>& info) { return info.param.name; });

int main(int argc, char** argv) {
    pctest::noSoundServer();
    return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-webrtc-home"});
}
