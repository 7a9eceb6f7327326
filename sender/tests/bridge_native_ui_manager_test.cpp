// The UI bridge as QML meets it: construction and its settings, the UI state, open and close on a
// machine without NetworkManager (a system bus address where nothing listens), connecting to the test
// receiver run as a process, the network rating and the audio confirmations. Under Xvfb, with private
// settings and runtime folders; the data plane is the session tests' recording stand-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "discovery_test_support.h"
#include "log_text/log_text.h"
#include "session_test_support.h"
#include "testing/hostile_text.h"
#include "testing/https_server.h"
#include "testing/processes.h"
#include "wcpsourceprovider/wcp_source_provider.h"

using namespace std::chrono_literals;
using Sender::NativeUiManager;

namespace {

using bridgetest::eventually;
using bridgetest::settle;

bool logged(const std::string& line) { return bridgetest::LogCapture::logged(line); }
int loggedContaining(const std::string& part) { return bridgetest::LogCapture::containing(part); }

using bridgetest::readSetting;
using bridgetest::writeSetting;

// Records the bridge's signals as text, on whichever thread they are emitted.
class Signals : public sessiontest::CallLog {
public:
    explicit Signals(NativeUiManager& bridge) {
        auto on = [&](auto signal, auto describe) { QObject::connect(&bridge, signal, &bridge, describe, Qt::DirectConnection); };
        on(&NativeUiManager::connectResult, [this](bool r, bool a, int l) {
            record("connectResult " + std::to_string(r) + " " + std::to_string(a) + " " + std::to_string(l));
        });
        on(&NativeUiManager::connectionAcceptResult, [this](bool r, QString name) {
            record("connectionAcceptResult " + std::to_string(r) + " [" + name.toStdString() + "]");
        });
        on(&NativeUiManager::disconnectResult, [this](bool r) { record("disconnectResult " + std::to_string(r)); });
        on(&NativeUiManager::poorNetwork, [this] { record("poorNetwork"); });
        on(&NativeUiManager::fineNetwork, [this] { record("fineNetwork"); });
        on(&NativeUiManager::muteStreamingResult, [this](bool r) { record("muteStreamingResult " + std::to_string(r)); });
        on(&NativeUiManager::unmuteStreamingResult, [this](bool r) { record("unmuteStreamingResult " + std::to_string(r)); });
        on(&NativeUiManager::startStreamingResult, [this](bool r, bool s) {
            record("startStreamingResult " + std::to_string(r) + " " + std::to_string(s));
        });
        on(&NativeUiManager::startStreamingConnectionFailed, [this] { record("startStreamingConnectionFailed"); });
        on(&NativeUiManager::startRemoteStreamingWithUrl, [this](int id, QString url, bool r) {
            record("startRemoteStreamingWithUrl " + std::to_string(id) + " " + url.toStdString() + " " + std::to_string(r));
        });
        on(&NativeUiManager::configUpdated, [this] { record("configUpdated"); });
        on(&NativeUiManager::fullScreenStreamingResult, [this](bool r) { record("fullScreenStreamingResult " + std::to_string(r)); });
        on(&NativeUiManager::splitScreenStreamingResult, [this](bool r) { record("splitScreenStreamingResult " + std::to_string(r)); });
        on(&NativeUiManager::stopStreamingRequest, [this] { record("stopStreamingRequest"); });
        on(&NativeUiManager::queryDeviceListFinish, [this] { record("queryDeviceListFinish"); });
    }
};

// Makes the session tests' recording data plane for the bridge's session controller.
NativeUiManager::Seams recordingSeams(const std::string& folder, sessiontest::RecordingDataPlane** plane,
                                      Sender::SourceMaker* maker = nullptr) {
    NativeUiManager::Seams seams;
    seams.dataPlane = [plane](Sender::LogFunction) {
        auto made = std::make_unique<sessiontest::RecordingDataPlane>();
        *plane = made.get();
        return made;
    };
    seams.sessionSettingsFolder = QString::fromStdString(folder);
    seams.sourceMaker = maker;
    return seams;
}

// Notes the thread each source is made on: the thread connect runs on.
class ThreadNotingMaker : public Sender::SourceMaker {
public:
    wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider, std::string address,
                                               int32_t port) override {
        thread = QThread::currentThread();
        return provider.createSource(std::move(address), port);
    }
    std::atomic<QThread*> thread{nullptr};
};

}  // namespace

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { bridgetest::LogCapture::clear(); }
    void TearDown() override {
        if (HasFailure()) bridgetest::LogCapture::dump();
    }
    sendertest::TempDir dir{"bridge-test"};
    sessiontest::RecordingDataPlane* plane = nullptr;
};

// ---- Construction ----

TEST_F(Bridge, FirstStartNamesTheUserAndTheDeviceIdStays) {
    struct Case {
        const char* user;
        const char* username;
        const char* expected;
    };
    for (Case c : {Case{"alice", "bob", "alice"}, Case{"", "bob", "bob"}, Case{nullptr, nullptr, "sender"}}) {
        SCOPED_TRACE(c.expected);
        writeSetting("user_name", "");
        c.user ? setenv("USER", c.user, 1) : unsetenv("USER");
        c.username ? setenv("USERNAME", c.username, 1) : unsetenv("USERNAME");
        NativeUiManager bridge;
        EXPECT_EQ(bridge.getUserName().toStdString(), c.expected);
        EXPECT_TRUE(logged("Can't find the user name from app config, set default user name."));
    }
    std::string id = readSetting("device_id");
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Later starts read both unchanged.
    setenv("USER", "carol", 1);
    NativeUiManager again;
    EXPECT_EQ(again.getUserName().toStdString(), "sender");
    EXPECT_EQ(readSetting("device_id"), id);
    EXPECT_EQ(again.getVersion().toStdString(), "1.2.7");
}

// The name the login gives the user at the first start is escaped in the line that tells it: a line
// break in it cannot start a line of its own, nor its escape sequence reach the terminal.
TEST_F(Bridge, TheLoginsNameIsEscapedInItsLine) {
    const char* user = std::getenv("USER");
    const std::string userBefore = user ? user : "";
    writeSetting("user_name", "");
    setenv("USER", sendertest::hostileText("ann").c_str(), 1);
    {
        NativeUiManager bridge;
        EXPECT_EQ(bridge.getUserName().toStdString(), sendertest::hostileText("ann"));
    }
    EXPECT_TRUE(logged("The default user name will set to " + sendertest::hostileTextShown("ann")));
    for (const std::string& line : sendertest::linesWithControls(bridgetest::LogCapture::lines()))
        ADD_FAILURE() << "a control character in: " << logtext::printable(line);
    writeSetting("user_name", "");
    user ? setenv("USER", userBefore.c_str(), 1) : unsetenv("USER");
}

TEST_F(Bridge, AQualityAssuranceNamePostsNothingAndAnotherNameStartsSending) {
    sendertest::HttpsTestServer server;
    ASSERT_TRUE(server.start());
    writeSetting("analytics_host", server.hostAndPort());
    writeSetting("analytics_measurement_id", "G-TEST4ANALY");
    writeSetting("analytics_api_secret", "Secret_for_the_tests_0");
    writeSetting("analytics_ca_file", server.caFile());
    writeSetting("user_name", "druxtester");
    {
        NativeUiManager bridge;
        ASSERT_TRUE(bridge.analyticsSender()->configured());
        EXPECT_FALSE(bridge.analyticsSender()->isRunning());
        // Analytics invokables still queue while sending is off.
        bridge.sessionPausedStateNotify();
        EXPECT_EQ(bridge.analyticsSender()->queuedEvents().size(), 1u);
        // "Drux" is not the prefix: sending starts, and the name change is queued after the switch.
        bridge.setUserName("Druxus");
        ASSERT_TRUE(server.waitForRequests(2));
        auto requests = server.requests();
        EXPECT_NE(requests[0].body.find("\"MIRROR_CONTROL_PAUSE\""), std::string::npos);
        EXPECT_NE(requests[1].body.find("\"SETTINGS_CHANGE_USERSNAME\""), std::string::npos);
        // Back to the prefix: stopped, nothing more posted.
        bridge.setUserName("drux");
        EXPECT_TRUE(eventually([&] { return !bridge.analyticsSender()->isRunning(); }, 5s));
        bridge.sessionPlayingStateNotify();
        settle();
        EXPECT_EQ(server.requests().size(), 2u);
    }
    for (const char* key : {"analytics_host", "analytics_measurement_id", "analytics_api_secret", "analytics_ca_file"}) writeSetting(key, "");
}

TEST_F(Bridge, ClogPiecesMakeOneLineAndReceiverTextIsLoggedAsItIs) {
    NativeUiManager bridge;
    std::clog << "abc" << std::endl;
    std::clog << "in " << "three" << " pieces\n";
    std::clog << "100% %s %n" << '\n';
    EXPECT_TRUE(logged("abc"));
    EXPECT_TRUE(logged("in three pieces"));
    EXPECT_TRUE(logged("100% %s %n"));
    Signals seen(bridge);
    bridge.sessionConnectionAcceptResult(true, "%n%s");
    EXPECT_TRUE(logged(" receiverName = %n%s"));
    bridge.sessionConnectionAcceptResult(true, "Vudir Evorevid");
    bridge.sessionConnectionAcceptResult(false, "Room 4");
    EXPECT_EQ(seen.calls(), (std::vector<std::string>{"connectionAcceptResult 1 [%n%s]", "connectionAcceptResult 1 []",
                                                       "connectionAcceptResult 0 [Room 4]"}));
}

// What the receiver sends (its name, its presenters' ids and names, a remote view's address) is
// escaped in log lines: a line break in it cannot start a line of its own that looks like ours.
TEST_F(Bridge, ReceiverTextIsEscapedInLogLines) {
    NativeUiManager bridge;
    bridge.sessionConnectionAcceptResult(true, "Room\nreceiverName = forged");
    EXPECT_TRUE(logged(" receiverName = Room\\nreceiverName = forged"));
    std::vector<wcpsourceprovider::ModerationClientInfo> clients(1);
    clients[0].clientId = "id\r\nclient id = forged";
    clients[0].clientName = "Ann\nclient name = forged";
    bridge.moderationListNotify(&clients);
    EXPECT_TRUE(logged("client id = id\\r\\nclient id = forged"));
    EXPECT_TRUE(logged("client name = Ann\\nclient name = forged"));
    bridge.remoteSessionStartReslt(1, "rtsp://127.0.0.1/x\nurl = forged", false);
    EXPECT_EQ(bridgetest::LogCapture::containing("url = rtsp://127.0.0.1/x\\nurl = forged"), 1);
    for (const std::string& line : bridgetest::LogCapture::lines())
        if (line.find("forged") != std::string::npos) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST_F(Bridge, StateTable) {
    NativeUiManager bridge;
    struct Case {
        int state;
        std::string line;
    };
    for (Case c : std::vector<Case>{{0, "stateChangeNotify state : STATE_INIT(0)"},
                                    {1, "stateChangeNotify state : STATE_START_DEVICE_DISCOVERY(1)"},
                                    {2, "stateChangeNotify state : STATE_WAIT_CONNECT(2)"},
                                    {3, "stateChangeNotify state : STATE_CONNECTING(3)"},
                                    {11, "stateChangeNotify state : STATE_MODERATION(11)"},
                                    {12, "WARNING!!! unknown state = 12"},
                                    {14, "WARNING!!! unknown state = 14"},
                                    {15, "stateChangeNotify state : STATE_END(15)"},
                                    {16, "WARNING!!! unknown state = 16"},
                                    {-1, "WARNING!!! unknown state = -1"}}) {
        bridge.stateChangeNotify(c.state);
        EXPECT_EQ(bridge.uiState(), c.state);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
    const std::vector<int> constants = {bridge.ui_STATE_INIT(), bridge.ui_STATE_START_DEVICE_DISCOVERY(),
                                        bridge.ui_STATE_WAIT_CONNECT(), bridge.ui_STATE_CONNECTING(),
                                        bridge.ui_STATE_CONNECT_FAIL(), bridge.ui_STATE_WAIT_INPUT_LOGIN_CODE(),
                                        bridge.ui_STATE_WAIT_START_STREAMING(), bridge.ui_STATE_STREAMING_STARTING(),
                                        bridge.ui_STATE_STREAMING_STARTED(), bridge.ui_STATE_STREAMING_PAUSED(),
                                        bridge.ui_STATE_WAIT_MODERATOR_PASSWORD(), bridge.ui_STATE_MODERATION(),
                                        bridge.ui_STATE_MODERATION_STREAMING_STARTING(),
                                        bridge.ui_STATE_MODERATION_STREAMING_STARTED(),
                                        bridge.ui_STATE_MODERATION_STREAMING_PAUSED(), bridge.ui_STATE_END()};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(constants[i], i);
}

// ---- Open and close ----

TEST_F(Bridge, OpenAndCloseWithoutNetworkManager) {
    {
        NativeUiManager bridge;
        // Close without open: nothing to delete, still true.
        EXPECT_TRUE(bridge.close());
    }
    NativeUiManager bridge;
    bridge.setSeams(recordingSeams(dir.path(), &plane));
    ASSERT_TRUE(bridge.open());
    Sender::SessionController* controller = bridge.sessionController();
    QThread* sessionThread = bridge.sessionThread();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(sessionThread->isRunning());
    // A second open makes nothing again.
    EXPECT_TRUE(bridge.open());
    EXPECT_EQ(bridge.sessionController(), controller);
    EXPECT_EQ(bridge.sessionThread(), sessionThread);
    EXPECT_EQ(bridge.getWiFiSSID(), QString());
    EXPECT_EQ(bridge.getDevice(0), QStringList());
    EXPECT_EQ(bridge.getDevice(-1), QStringList());
    EXPECT_TRUE(bridge.close());
    EXPECT_EQ(bridge.sessionController(), nullptr);
    // Opened again after a close: a new session controller, discovery open again.
    EXPECT_TRUE(bridge.open());
    EXPECT_NE(bridge.sessionController(), nullptr);
    EXPECT_TRUE(bridge.close());
}

TEST_F(Bridge, OpenFailures) {
    {
        // Without a data plane the session controller cannot open.
        NativeUiManager bridge;
        EXPECT_FALSE(bridge.open());
        EXPECT_TRUE(logged("Open SessionController fail!"));
        EXPECT_EQ(bridge.sessionController(), nullptr);
        // Once the cause is gone, open succeeds.
        bridge.setSeams(recordingSeams(dir.path(), &plane));
        EXPECT_TRUE(bridge.open());
    }
    {
        NativeUiManager bridge;
        NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane);
        seams.wifiController = [] { return std::unique_ptr<SenderPlatform::WifiDeviceController>(); };
        bridge.setSeams(seams);
        EXPECT_FALSE(bridge.open());
        EXPECT_TRUE(logged("Create Wifi Device Controller fail!"));
        EXPECT_EQ(bridge.sessionController(), nullptr);
    }
    EXPECT_TRUE(logged("resetPermission: nothing to reset on this desktop (screen capture needs access to the display)") ||
                loggedContaining("canRecordScreen:1") > 0);
    // A Wi-Fi manager that refuses to open (it is open already) or to start (it was closed in
    // between): open fails with its line, makes neither discovery nor a session controller, keeps
    // no manager, and a later open starts cleanly.
    struct WifiCase {
        bool refuseAtStart;
        const char* line;
    };
    for (WifiCase c : {WifiCase{false, "Open Wifi Manager fail!"}, WifiCase{true, "Start Wifi Manager fail!"}}) {
        SCOPED_TRACE(c.line);
        bridgetest::LogCapture::clear();
        NativeUiManager bridge;
        NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane);
        int steps = 0;
        seams.wifiManagerStep = [&](Sender::WifiManager& manager, bool beforeStart) {
            ++steps;
            if (beforeStart != c.refuseAtStart) return;
            if (beforeStart) {
                manager.close();
            } else {
                manager.open();
            }
        };
        bridge.setSeams(seams);
        EXPECT_FALSE(bridge.open());
        EXPECT_EQ(loggedContaining(c.line), 1);
        EXPECT_EQ(steps, c.refuseAtStart ? 2 : 1);
        EXPECT_EQ(bridge.wifiManager(), nullptr);
        EXPECT_EQ(bridge.sessionController(), nullptr);
        EXPECT_EQ(bridge.sessionThread(), nullptr);
        EXPECT_EQ(loggedContaining("DeviceDiscovery::"), 0);
        EXPECT_EQ(loggedContaining("SessionController::open"), 0);
        seams.wifiManagerStep = nullptr;
        bridge.setSeams(seams);
        EXPECT_TRUE(bridge.open());
        EXPECT_NE(bridge.wifiManager(), nullptr);
        EXPECT_NE(bridge.sessionController(), nullptr);
        EXPECT_TRUE(bridge.close());
    }
}

// ---- Connecting ----

TEST_F(Bridge, ConnectRunsOnTheSessionThreadAndAnAddressWithNothingListeningEndsTheConnection) {
    sessiontest::ReceiverProcess receiver;
    int port = receiver.start({});
    ASSERT_GT(port, 0);
    ThreadNotingMaker maker;
    NativeUiManager bridge;
    NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane, &maker);
    seams.port = port;
    bridge.setSeams(seams);
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(3);
    bridge.connectByIP("127.0.0.1");
    ASSERT_TRUE(eventually([&] { return seen.count("connectResult 1 0 0") == 1; }));
    EXPECT_EQ(maker.thread.load(), bridge.sessionThread());
    ASSERT_TRUE(eventually([&] { return seen.count("connectionAcceptResult 1") == 1; }));
    // The configuration sync queued the connection's event.
    auto queued = bridge.analyticsSender()->queuedEvents();
    EXPECT_NE(std::find(queued.begin(), queued.end(), "\"events\":[{\"name\":\"CONNECTING_IP\"}]}"), queued.end());
    bridge.disconnect();
    EXPECT_TRUE(eventually([&] { return seen.count("disconnectResult 1") == 1; }));
    receiver.stop();

    // Nothing listens now: the session controller's connect call succeeds (the socket connects in
    // the background) and the failure arrives as the end of a connection that failed, which the
    // pages show as a connection error. Nothing hangs.
    seen.clear();
    bridge.connectByIP("127.0.0.1");
    EXPECT_TRUE(eventually([&] { return seen.count("disconnectResult 0") == 1; }));
    settle();
    EXPECT_EQ(seen.count("disconnectResult"), 1);
    EXPECT_EQ(seen.count("connectResult"), 0);
    EXPECT_TRUE(bridge.close());
}

TEST_F(Bridge, AFailedConnectCallIsShownOnlyWhileConnecting) {
    // Sources that cannot start: the four attempts run out and the call fails.
    class FailingSourceMaker : public Sender::SourceMaker {
    public:
        wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider, std::string address,
                                                   int32_t port) override {
            return new wcpsourceprovider::WCPSource(provider.getPlatform(), std::move(address), port);
        }
    } maker;
    NativeUiManager bridge;
    bridge.setSeams(recordingSeams(dir.path(), &plane, &maker));
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(3);
    bridge.connectByIP("127.0.0.1");
    EXPECT_TRUE(eventually([&] { return seen.count("connectResult 0 0 0") == 1; }, 40s));
    EXPECT_EQ(loggedContaining("Connect fail"), 1);
    bridge.stateChangeNotify(2);
    bridge.connectByDeviceDiscovery("192.0.2.7", "127.0.0.1", "Room", "");
    EXPECT_TRUE(eventually([&] { return loggedContaining("Connect fail") == 2; }, 40s));
    settle();
    EXPECT_EQ(seen.count("connectResult"), 1);
    EXPECT_TRUE(bridge.close());
}

TEST_F(Bridge, DisconnectDuringConnectEndsItAndCloseJoinsTheWorkers) {
    // Nothing listens: connect is in its attempts when disconnect comes.
    sendertest::HttpsTestServer unused;
    ASSERT_TRUE(unused.start());
    int port = unused.port();
    unused.stop();
    NativeUiManager bridge;
    NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane);
    seams.port = port;
    bridge.setSeams(seams);
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(3);
    bridge.connectByIP("127.0.0.1");
    ASSERT_TRUE(eventually([&] { return loggedContaining("SessionController::connect ++") == 1; }));
    auto before = std::chrono::steady_clock::now();
    bridge.disconnect();
    bridge.connectByIP("127.0.0.1");
    // close waits for both workers and cuts the second connect short; well under four attempts.
    EXPECT_TRUE(bridge.close());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 9s);
}

// ---- Discovery ----

TEST_F(Bridge, ReportsBySnapshotAndUiState) {
    NativeUiManager bridge;
    Signals seen(bridge);
    std::list<std::unique_ptr<DeviceInfo>> one;
    auto device = std::make_unique<DeviceInfo>();
    device->idx = 3;
    device->wifiIp = "192.0.2.8";
    device->mdnsIp = "127.0.0.2";
    device->hostName = "Room %s";
    device->ssid = "RoomNet";
    device->color1 = "2";
    device->color2 = "4";
    device->rssi = -40;
    device->pwd = 1;
    one.push_back(std::move(device));
    std::list<std::unique_ptr<DeviceInfo>> none;

    bridge.stateChangeNotify(2);
    bridge.searchDeviceResult(&one);
    EXPECT_EQ(seen.count("queryDeviceListFinish"), 1);
    ASSERT_EQ(bridge.countDeviceList(), 1);
    EXPECT_EQ(bridge.getDevice(0), (QStringList{"3", "192.0.2.8", "127.0.0.2", "Room %s", "RoomNet", "2", "4", "1"}));
    EXPECT_EQ(bridge.getDevice(1), QStringList());
    // An empty report while the search starts is not a list: nothing changes, nothing is said.
    bridge.stateChangeNotify(1);
    bridge.searchDeviceResult(&none);
    EXPECT_EQ(seen.count("queryDeviceListFinish"), 1);
    EXPECT_EQ(bridge.countDeviceList(), 1);
    // While waiting to connect it empties the list.
    bridge.stateChangeNotify(2);
    bridge.searchDeviceResult(&none);
    EXPECT_EQ(seen.count("queryDeviceListFinish"), 2);
    // The pages read the snapshot of their last count until they count again.
    EXPECT_EQ(bridge.getDevice(0).size(), 8);
    EXPECT_EQ(bridge.countDeviceList(), 0);
    EXPECT_EQ(bridge.getDevice(0), QStringList());
    // While connecting the list is replaced without a word.
    bridge.stateChangeNotify(3);
    bridge.searchDeviceResult(&one);
    EXPECT_EQ(seen.count("queryDeviceListFinish"), 2);
    EXPECT_EQ(bridge.countDeviceList(), 1);
}

TEST_F(Bridge, TheAdvertisingReceiverIsListed) {
    discoverytest::AnsweringProcess receiver;
    ASSERT_TRUE(receiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2", "--mdns-id",
                                "room-1", "--mdns-hostname", "Room 1", "--mdns-ipaddr", "192.0.2.5", "--mdns-age", "7",
                                "--mdns-pwd", "1", "--mdns-colors", "2,4"},
                               "listening on"));
    NativeUiManager bridge;
    bridge.setSeams(recordingSeams(dir.path(), &plane));
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(1);
    bridge.queryDeviceList();
    bridge.enableDeviceDiscoveryQuickReportModeOnce();
    bridge.startDeviceDiscovery();
    ASSERT_TRUE(eventually([&] { return seen.count("queryDeviceListFinish") >= 1 && bridge.countDeviceList() == 1; }, 60s));
    QStringList row = bridge.getDevice(0);
    ASSERT_EQ(row.size(), 8);
    EXPECT_EQ(row[2], "127.0.0.2");
    EXPECT_EQ(row[3], "Room 1");
    EXPECT_EQ(row[7], "1");
    bool number = false;
    row[0].toInt(&number);
    EXPECT_TRUE(number) << row[0].toStdString();
    bridge.stopDeviceDiscovery();
    EXPECT_TRUE(bridge.close());
}

// The user connected to "Room 1" at 127.0.0.2 once. The application starts again while 85
// addresses flood the room's "id" under its name, ten times a second each, heard before the room:
// the pin that connection left keeps the room listed where it answers.
TEST_F(Bridge, ARoomConnectedToBeforeStaysWhereItAnswersAgainstAFloodHeardFirst) {
    sessiontest::ReceiverProcess receiver;
    const int port = receiver.start({"--address", "127.0.0.2", "--mdns", "--mdns-id", "room-1", "--mdns-hostname",
                                     "Room 1", "--mdns-age", "7"});
    ASSERT_GT(port, 0);
    NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane);
    seams.port = port;
    {
        NativeUiManager first;
        first.setSeams(seams);
        ASSERT_TRUE(first.open());
        Signals seen(first);
        first.stateChangeNotify(3);
        first.connectByIP("127.0.0.2");
        ASSERT_TRUE(eventually([&] { return seen.count("connectionAcceptResult 1") == 1; }));
        first.disconnect();
        ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult 1") == 1; }));
        EXPECT_TRUE(first.close());
    }
    ASSERT_EQ(wcpsourceprovider::WCPSourceProvider::pinnedAddresses(QString::fromStdString(dir.path())),
              std::set<std::string>{"127.0.0.2"});

    discoverytest::PacedFlood forger(discoverytest::PacedFlood::takeOver("room-1", "Room 1"), 100ms);
    forger.start();
    ASSERT_TRUE(eventually([&] { return forger.periods() >= 3; }, 30s)) << "the flood never got going";
    NativeUiManager bridge;
    bridge.setSeams(seams);
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(1);
    bridge.queryDeviceList();
    bridge.enableDeviceDiscoveryQuickReportModeOnce();
    bridge.startDeviceDiscovery();
    // Each pass reports its list twice. The first pass may come before the room's first answer.
    ASSERT_TRUE(eventually([&] { return seen.count("queryDeviceListFinish") >= 2; }, 60s));
    for (int pass = 2; pass <= 4; ++pass) {
        const int before = seen.count("queryDeviceListFinish");
        ASSERT_TRUE(eventually([&] { return seen.count("queryDeviceListFinish") >= before + 2; }, 30s));
        std::vector<std::string> where;
        for (int i = 0, n = bridge.countDeviceList(); i < n; ++i)
            if (bridge.getDevice(i)[3] == "Room 1") where.push_back(bridge.getDevice(i)[2].toStdString());
        EXPECT_EQ(where, std::vector<std::string>{"127.0.0.2"}) << "pass " << pass;
    }
    bridge.stopDeviceDiscovery();
    EXPECT_TRUE(bridge.close());
    forger.stop();
}

// ---- Streaming ----

TEST_F(Bridge, NetworkRatingTable) {
    NativeUiManager bridge;
    Signals seen(bridge);
    auto report = [&](const std::string& entries) {
        seen.clear();
        bridge.onUpdateReceiveRTCStats("[" + entries + "]");
        settle(50ms);
        return seen.calls();
    };
    auto pair = [](const std::string& rtt) {
        return "{\"type\":\"candidate-pair\",\"currentRoundTripTime\":" + rtt + "}";
    };
    using V = std::vector<std::string>;
    // Filling: only 0.8 and above.
    EXPECT_EQ(report(pair("0.1")), V{});
    EXPECT_EQ(report(pair("0.9")), V{"poorNetwork"});
    EXPECT_EQ(report(pair("0.2")), V{});
    EXPECT_EQ(report(pair("0.8")), V{"poorNetwork"});
    bridge.stopStreaming();
    settle(50ms);
    // A new window: 0.05 x 4 then the mean rule, the instant rule, exactly 0.4.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(report(pair("0.05")), V{});
    EXPECT_EQ(report(pair("0.1")), V{"poorNetwork"});     // 0.05 0.05 0.05 0.1: mean 0.0625
    // One report, several ratings: 0.5 (instant), three means still above 0.06, then all 0.01.
    EXPECT_EQ(report(pair("0.5") + "," + pair("0.01") + "," + pair("0.01") + "," + pair("0.01") + "," + pair("0.01")),
              (V{"poorNetwork", "poorNetwork", "poorNetwork", "poorNetwork", "fineNetwork"}));
    EXPECT_EQ(report(pair("0.01")), V{"fineNetwork"});
    EXPECT_EQ(report(pair("0.45")), V{"poorNetwork"});
    for (int i = 0; i < 4; ++i) report(pair("0.01"));
    EXPECT_EQ(report(pair("0.4")), V{"poorNetwork"});
    for (int i = 0; i < 4; ++i) report(pair("0.01"));
    // Nothing counts but a candidate pair with a round-trip time, in an array.
    EXPECT_EQ(report("{\"type\":\"Candidate-Pair\",\"currentRoundTripTime\":0.9}"), V{});
    EXPECT_EQ(report("{\"type\":\"candidate-pair\"}"), V{});
    EXPECT_EQ(report("{\"type\":\"inbound-rtp\",\"currentRoundTripTime\":0.9}"), V{});
    seen.clear();
    bridge.onUpdateReceiveRTCStats(pair("0.9"));
    bridge.onUpdateReceiveRTCStats("not json");
    settle(50ms);
    EXPECT_EQ(seen.calls(), V{});
    // A NaN reaches no threshold (JSON has no NaN: a text where the number should be).
    EXPECT_EQ(report("{\"type\":\"candidate-pair\",\"currentRoundTripTime\":\"NaN\"}"), V{"fineNetwork"});
    // From a statistics thread, the rating still happens on the main thread.
    seen.clear();
    std::thread statistics([&] { bridge.onUpdateReceiveRTCStats("[" + pair("0.9") + "]"); });
    statistics.join();
    EXPECT_TRUE(eventually([&] { return seen.count("poorNetwork") == 1; }));
}

TEST_F(Bridge, AudioConfirmationsWithoutAPendingRequest) {
    NativeUiManager bridge;
    Signals seen(bridge);
    std::thread session([&] {
        bridge.sessionAudioStateNotify(true);
        bridge.sessionAudioStateNotify(false);
    });
    session.join();
    EXPECT_TRUE(eventually([&] { return seen.calls().size() == 2; }));
    EXPECT_EQ(seen.calls(), (std::vector<std::string>{"unmuteStreamingResult 1", "muteStreamingResult 1"}));
    EXPECT_TRUE(bridge.analyticsSender()->queuedEvents().empty());
    // Not streaming: the request is refused, nothing becomes pending, the time-out reports nothing.
    bridge.muteStreaming();
    bridge.audioTimeoutTask();
    EXPECT_EQ(seen.calls().size(), 2u);
}

// ---- Sharing against the test receiver ----

class Sharing : public Bridge {
protected:
    void connected(std::vector<std::string> options = {}, Sender::SourceMaker* maker = nullptr) {
        int port = receiver.start(options);
        ASSERT_GT(port, 0);
        NativeUiManager::Seams seams = recordingSeams(dir.path(), &plane, maker);
        seams.port = port;
        bridge.setSeams(seams);
        ASSERT_TRUE(bridge.open());
        bridge.stateChangeNotify(3);
        bridge.connectByIP("127.0.0.1");
        ASSERT_TRUE(eventually([&] { return seen.count("connectionAcceptResult 1") == 1; }));
        ASSERT_TRUE(eventually([&] { return bridge.sessionController()->sessionId() > 0; }));
        // The module set-up goes on after the streaming module's: moderation, set up after remote
        // view and remote control, is open once their handlers are in place.
        ASSERT_TRUE(eventually([&] { return bridge.sessionController()->moderationOpen(); }));
        bridge.stateChangeNotify(6);
    }

    // startStreaming, the peer connection up (as WebRTC would report it), the receiver's start.
    void sharing() {
        plane->clear();
        seen.clear();
        bridge.startStreaming(1, 0);
        ASSERT_TRUE(eventually([&] { return plane->count("start 0") == 1; }));
        bridge.sessionController()->onDataPlaneConnectionStateChange(0, 3);
        ASSERT_TRUE(eventually([&] { return seen.count("startStreamingResult 1 1") == 1; }));
        bridge.stateChangeNotify(8);
        // The first statistics request goes out at once.
        ASSERT_TRUE(eventually([&] { return plane->count("getStats 0") >= 1; }));
    }

    int queued(const std::string& name) {
        auto events = bridge.analyticsSender()->queuedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), "\"events\":[{\"name\":\"" + name + "\"}]}"));
    }

    void TearDown() override {
        EXPECT_EQ(loggedContaining("Timers cannot be started from another thread"), 0);
        EXPECT_EQ(loggedContaining("Timers cannot be stopped from another thread"), 0);
        Bridge::TearDown();
    }

    sessiontest::ReceiverProcess receiver;
    NativeUiManager bridge;
    Signals seen{bridge};
};

TEST_F(Sharing, StartConfirmationsAndStops) {
    connected();
    sharing();
    EXPECT_EQ(queued("MIRROR"), 1);
    EXPECT_EQ(queued("MIRROR_STANDBY"), 0);

    // The audio table with the receiver's answers.
    seen.clear();
    bridge.muteStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("muteStreamingResult 1") == 1; }));
    bridge.unmuteStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("unmuteStreamingResult 1") == 1; }));
    EXPECT_EQ(queued("MIRROR_CONTROL_MUTE"), 1);
    EXPECT_EQ(queued("MIRROR_CONTROL_UNMUTE"), 1);
    // The receiver mutes on its own (no request: true, no event); then an unmute that it answers
    // with the sound still off fails at once.
    ASSERT_TRUE(receiver.command("hold-mute"));
    ASSERT_TRUE(eventually([&] { return seen.count("muteStreamingResult 1") == 2; }));
    bridge.unmuteStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("unmuteStreamingResult 0") == 1; }));
    EXPECT_EQ(queued("MIRROR_CONTROL_MUTE"), 1);
    EXPECT_EQ(queued("MIRROR_CONTROL_UNMUTE"), 1);
    ASSERT_TRUE(receiver.command("release-mute"));
    ASSERT_TRUE(eventually([&] { return seen.count("unmuteStreamingResult 1") == 2; }));

    // Placement: the event counts only a confirmation this sender asked for.
    bridge.fullScreenStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("fullScreenStreamingResult 1") == 1; }));
    // A second confirmation without a new request (as the session thread would raise it).
    std::thread([&] { bridge.sessionFullScreenStateNotify(); }).join();
    ASSERT_TRUE(eventually([&] { return seen.count("fullScreenStreamingResult 1") == 2; }));
    EXPECT_EQ(queued("MIRROR_CONTROL_FULLSCREEN"), 1);
    // The same for split screen: asked for, it reaches the receiver and its confirmation counts once.
    const int controls = receiver.messages("RECV", "\"Streaming.Control\"");
    bridge.splitScreenStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("splitScreenStreamingResult 1") == 1; }));
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Control\""), controls + 1);
    std::thread([&] { bridge.sessionSplitScreenStateNotify(); }).join();
    ASSERT_TRUE(eventually([&] { return seen.count("splitScreenStreamingResult 1") == 2; }));
    EXPECT_EQ(queued("MIRROR_CONTROL_SPLITSCREEN"), 1);
    EXPECT_EQ(queued("MIRROR_CONTROL_FULLSCREEN"), 1);
    // The standby reminder's split: a split request of its own, and its event within the minute.
    bridge.forceSplitScreenStreaming();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Split\""));
    EXPECT_EQ(queued("MIRROR_STANDBY_SPLIT_IN_ONE_MINUTE") + queued("MIRROR_STANDBY_SPLIT"), 1);

    // A stop while the pages wait to share again keeps the connection.
    bridge.stateChangeNotify(6);
    bridge.stopStreaming();
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\""));
    settle();
    EXPECT_EQ(seen.count("disconnectResult"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_EQ(queued("MIRROR_CONTROL_STOP_SHARING"), 1);
    auto events = bridge.analyticsSender()->queuedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "\"events\":[{\"name\":\"MIRROR_TIME\", \"params\":{\"MIRROR_TIME\":\"0\"}}]}"),
              events.end());

    // Sharing again, stopped while shown: the connection ends too.
    sharing();
    bridge.stopStreaming();
    ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult 1") == 1; }));
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);
    EXPECT_TRUE(bridge.close());
}

TEST_F(Sharing, AnUnansweredMuteTimesOutOnceAndBlocksTheNextRequestUntilThen) {
    connected({"--unanswered", "Streaming.Control"});
    sharing();
    seen.clear();
    auto before = std::chrono::steady_clock::now();
    bridge.muteStreaming();
    bridge.unmuteStreaming();
    EXPECT_EQ(loggedContaining("unmuteStreaming refused"), 1);
    ASSERT_TRUE(eventually([&] { return seen.count("muteStreamingResult 0") == 1; }, 30s));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 9500ms);
    // Once: the timer stopped with the report.
    settle(1500ms);
    EXPECT_EQ(seen.calls(), std::vector<std::string>{"muteStreamingResult 0"});
    EXPECT_EQ(receiver.messages("RECV", "\"STREAMING_CONTROL_MUTE\"") + receiver.messages("RECV", "Streaming.Control"), 1);
    EXPECT_TRUE(bridge.close());
}

// The receiver accepted the share, but its media connection failed before it was up (WebRTC's
// report), or the start could not be sent (a share of no type): the bridge itself ends the share
// there and here, and the pages hear that the media connection could not be made, not that the
// receiver is full. The session the receiver accepted is closed whatever it answers to the stop,
// and the connection stays.
struct FailedShare {
    const char* name;
    int type;      // the sharing type the pages asked for
    int iceState;  // what the peer connection reports
    std::vector<std::string> receiver;
};

void PrintTo(const FailedShare& c, std::ostream* out) { *out << c.name; }

class AFailedShare : public Sharing, public ::testing::WithParamInterface<FailedShare> {};

TEST_P(AFailedShare, IsEndedOnBothSidesAndShownAsAMediaFailure) {
    const FailedShare& c = GetParam();
    connected(c.receiver);
    plane->clear();
    seen.clear();
    bridge.stateChangeNotify(7);
    bridge.startStreaming(c.type, 0);
    ASSERT_TRUE(eventually([&] { return plane->count("start 0") == 1; }));
    bridge.sessionController()->onDataPlaneConnectionStateChange(0, c.iceState);
    ASSERT_TRUE(seen.waitFor("startStreamingConnectionFailed"));
    EXPECT_EQ(plane->count("stop 0"), 1);
    EXPECT_EQ(plane->count("close 0"), 1);
    // The stop's result may come before the pages have left the starting page: the connection stays.
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\"")) << receiver.log();
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\"")) << receiver.log();
    settle();
    bridge.stateChangeNotify(6);
    EXPECT_FALSE(bridge.getStreamingState());
    EXPECT_EQ(seen.count("startStreamingResult"), 0);
    EXPECT_EQ(seen.count("startStreamingConnectionFailed"), 1);
    EXPECT_EQ(seen.count("disconnectResult"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Start\""), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), 1);
    // The next share starts afresh.
    sharing();
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Roads, AFailedShare,
                         ::testing::Values(FailedShare{"TheNegotiationFailed", 1, 4, {}},
                                           FailedShare{"TheStartCannotBeSent", 0, 3, {}},
                                           FailedShare{"TheNegotiationFailedAndTheStopRefused", 1, 4, {"--refuse", "stop"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receiver refuses the start ("FAIL"), keeping its side of the media: the pages hear the
// refusal they show ("Maximum connection limit reached"), on the sharing page or in the moderator's
// failure window, and the share is over on both sides as they do: the peer connection is stopped
// and closed, the session the receiver opened is closed without a stop, the connection stays. The
// next share goes the whole way again.
class ARefusedStart : public Sharing, public ::testing::WithParamInterface<int> {};

TEST_P(ARefusedStart, EndsTheShareAndIsShownAsTheRefusal) {
    const int startingState = GetParam();
    connected({"--refuse", "start"});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        plane->clear();
        seen.clear();
        bridge.stateChangeNotify(startingState);
        bridge.startStreaming(1, 0);
        ASSERT_TRUE(eventually([&] { return plane->count("start 0") == 1; }));
        bridge.sessionController()->onDataPlaneConnectionStateChange(0, 3);
        ASSERT_TRUE(seen.waitFor("startStreamingResult 0 1")) << receiver.log();
        ASSERT_TRUE(plane->waitFor("close 0")) << receiver.log();
        EXPECT_EQ(plane->count("stop 0"), 1);
        ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\"", attempt)) << receiver.log();
        EXPECT_FALSE(bridge.getStreamingState());
        // As the pages go back: to the sharing page, or to moderation.
        bridge.stateChangeNotify(startingState == 7 ? 6 : 11);
        settle();
        EXPECT_EQ(seen.calls(), std::vector<std::string>{"startStreamingResult 0 1"});
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Start\""), attempt);
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), attempt);
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 0);
        EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
        // No statistics for a share that never started.
        EXPECT_EQ(plane->count("getStats"), 0);
    }
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Pages, ARefusedStart, ::testing::Values(7, 12),
                         [](const auto& info) { return info.param == 7 ? "SharingPage" : "ModeratorsFailureWindow"; });

// The user stops sharing and shares again at once, and the receiver answers the first share's stop
// only once the second is up (or never, and the request is given up): the answer closes the first
// share's session there and ends nothing else. The second share keeps its peer connection, its
// control bar (its state) and the connection.
struct LateStop {
    const char* name;
    bool givenUp;  // else the receiver's "OK" comes late (raised here as it would arrive)
};

void PrintTo(const LateStop& c, std::ostream* out) { *out << c.name; }

class AnOlderSharesStop : public Sharing, public ::testing::WithParamInterface<LateStop> {};

TEST_P(AnOlderSharesStop, EndsNothingOfTheNextShare) {
    const LateStop& c = GetParam();
    // A stop left unanswered is given up after 4 s.
    sessiontest::KeepaliveMaker maker(500, 4000);
    connected({"--unanswered", "Streaming.Stop"}, c.givenUp ? &maker : nullptr);
    sharing();
    const int32_t first = bridge.sessionController()->sessionId();
    bridge.stateChangeNotify(6);
    bridge.stopStreaming();
    sharing();
    const int32_t second = bridge.sessionController()->sessionId();
    ASSERT_NE(second, first);
    plane->clear();
    seen.clear();
    if (c.givenUp) {
        ASSERT_TRUE(eventually([&] {
            return loggedContaining("streamingStopResult mSessionId = " + std::to_string(second) +
                                    " sessionId = " + std::to_string(first)) > 0;
        }, 15s));
    } else {
        QMetaObject::invokeMethod(
            bridge.sessionController(), [&] { bridge.sessionController()->streamingStopResult(first, true); },
            Qt::BlockingQueuedConnection);
    }
    const std::string closeOfFirst = "\"Streaming.Close\",\"params\":{\"SessionID\":\"" + std::to_string(first) + "\"";
    EXPECT_TRUE(receiver.waitForMessage("RECV", closeOfFirst)) << receiver.log();
    settle(1s);
    EXPECT_EQ(seen.count("disconnectResult"), 0);
    EXPECT_EQ(seen.count("stopStreamingResult"), 0);
    EXPECT_EQ(seen.count("startStreamingResult"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\",\"params\":{\"SessionID\":\"" + std::to_string(second) + "\""), 0);
    EXPECT_EQ(plane->count("stop 0") + plane->count("close 0"), 0);
    EXPECT_TRUE(bridge.getStreamingState());
    EXPECT_EQ(bridge.sessionController()->sessionId(), second);
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Answers, AnOlderSharesStop,
                         ::testing::Values(LateStop{"GivenUp", true}, LateStop{"AnsweredLate", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user stops a share before the receiver has answered its start, on the sharing page or in
// moderation. The receiver then accepts that start: the share is gone, and the pages hear nothing
// of it (they would go on from the sharing page to the moderator's window, and tell the user that
// the screen is shared), no statistics run and no remote control is asked for it.
struct StopBeforeTheStart {
    const char* name;
    int startingState;  // the pages' state while the share starts, and the one the Stop leads to
    int stoppedState;
};

void PrintTo(const StopBeforeTheStart& c, std::ostream* out) { *out << c.name; }

class AStopBeforeTheStartsAnswer : public Sharing, public ::testing::WithParamInterface<StopBeforeTheStart> {};

TEST_P(AStopBeforeTheStartsAnswer, LeavesTheAcceptedStartUnheard) {
    const StopBeforeTheStart& c = GetParam();
    // Answered late enough that the stop below comes first also on a busy machine.
    connected({"--late-answer", "Streaming.Start=5000"});
    plane->clear();
    seen.clear();
    bridge.stateChangeNotify(c.startingState);
    bridge.startStreaming(1, 0);
    ASSERT_TRUE(eventually([&] { return plane->count("start 0") == 1; }));
    const int32_t share = bridge.sessionController()->sessionId();
    bridge.sessionController()->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Start\"")) << receiver.log();
    bridge.stateChangeNotify(c.stoppedState);
    bridge.stopStreaming();
    ASSERT_TRUE(eventually([&] {
        return loggedContaining("streamingStartResult sessionId = " + std::to_string(share) + " result = 1") > 0;
    })) << receiver.log();
    settle(1s);
    EXPECT_EQ(seen.count("startStreamingResult"), 0);
    EXPECT_EQ(plane->count("getStats"), 0);
    EXPECT_EQ(queued("MIRROR"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteControl.Open\""), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_FALSE(bridge.getStreamingState());
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Pages, AStopBeforeTheStartsAnswer,
                         ::testing::Values(StopBeforeTheStart{"SharingPage", 7, 6}, StopBeforeTheStart{"Moderation", 12, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leave or "Disconnect All" while sharing, with a receiver that refuses or never answers the stop:
// the pages hear that the connection ended, within a few seconds, and the statistics stop.
class ADisconnectWhileSharing : public Sharing, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ADisconnectWhileSharing, EndsInTheDisconnectResult) {
    connected(GetParam());
    sharing();
    seen.clear();
    bridge.stateChangeNotify(8);
    bridge.disconnect();
    ASSERT_TRUE(seen.waitFor("disconnectResult 1")) << receiver.log();
    // The stop goes out before the share's teardown, so its answer, and the disconnect behind it,
    // can come back while the teardown runs on the disconnect's thread.
    EXPECT_TRUE(plane->waitFor("close 0"));
    EXPECT_EQ(plane->count("stop 0"), 1);
    EXPECT_EQ(plane->count("close 0"), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);
    EXPECT_TRUE(eventually([&] { return receiver.log().find(" disconnected") != std::string::npos; })) << receiver.log();
    const int stats = plane->count("getStats 0");
    const int received = receiver.messages("RECV", "");
    settle(6s);  // past the statistics' interval
    EXPECT_EQ(plane->count("getStats 0"), stats);
    EXPECT_EQ(receiver.messages("RECV", ""), received);
    EXPECT_EQ(seen.count("disconnectResult"), 1);
    EXPECT_TRUE(bridge.close());
}

INSTANTIATE_TEST_SUITE_P(Receivers, ADisconnectWhileSharing,
                         ::testing::Values(std::vector<std::string>{"--refuse", "stop"},
                                           std::vector<std::string>{"--unanswered", "Streaming.Stop"}),
                         [](const auto& info) { return info.index == 0 ? "RefusingTheStop" : "IgnoringTheStop"; });

// A remote view refused by the receiver, or by this sender's one-view guard, is an answer the pages
// hear (a failed start), so that they give the cards back.
TEST_F(Sharing, ARefusedRemoteViewIsReportedFailed) {
    connected({"--refuse", "remote-view"});
    seen.clear();
    bridge.startRemoteStreaming();
    ASSERT_TRUE(seen.waitFor("startRemoteStreamingWithUrl -1  0")) << receiver.log();
    EXPECT_TRUE(bridge.close());
}

TEST_F(Sharing, ASecondRemoteViewRefusedByTheGuardIsReportedFailed) {
    connected();
    seen.clear();
    bridge.startRemoteStreaming();
    ASSERT_TRUE(seen.waitFor("startRemoteStreamingWithUrl 1 rtsp://")) << receiver.log();
    bridge.startRemoteStreaming();
    EXPECT_EQ(seen.count("startRemoteStreamingWithUrl -1  0"), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Open\""), 1);
    EXPECT_TRUE(bridge.close());
}

int main(int argc, char** argv) { return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-home"}); }
