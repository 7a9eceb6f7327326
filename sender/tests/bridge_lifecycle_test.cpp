// The UI bridge's life and its Wi-Fi side: the Wi-Fi manager's seven reports (driven through the
// real manager by a scripted Wi-Fi controller) with the device and presenter lists they clear, the
// receiver's lock and configuration notices (the test receiver as a process), worker threads reaped
// as they end, a Wi-Fi join that ends while close runs, an open after a close, the end of the
// application (shutDown) and a close while the sound server keeps a set-up waiting. Under Xvfb in a
// private network namespace (discovery binds the mDNS port), with private settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "discovery/device_discovery.h"
#include "session_test_support.h"
#include "testing/processes.h"
#include "wifi_test_support.h"

using namespace std::chrono_literals;
using Sender::NativeUiManager;
using bridgetest::eventually;
using bridgetest::settle;

namespace {

int loggedContaining(const std::string& part) { return bridgetest::LogCapture::containing(part); }

// The signals the Wi-Fi side gives, as text, on whichever thread they are emitted.
class Signals : public sessiontest::CallLog {
public:
    explicit Signals(NativeUiManager& bridge) {
        auto on = [&](auto signal, auto describe) { QObject::connect(&bridge, signal, &bridge, describe, Qt::DirectConnection); };
        on(&NativeUiManager::connectResult, [this](bool r, bool a, int l) {
            record("connectResult " + std::to_string(r) + " " + std::to_string(a) + " " + std::to_string(l));
        });
        on(&NativeUiManager::wifiDisconnect, [this] { record("wifiDisconnect"); });
        on(&NativeUiManager::wifiConnectChange, [this] { record("wifiConnectChange"); });
        on(&NativeUiManager::queryDeviceListFinish, [this] { record("queryDeviceListFinish"); });
        on(&NativeUiManager::serverLock, [this](bool lock) { record("serverLock " + std::to_string(lock)); });
        on(&NativeUiManager::configUpdated, [this] { record("configUpdated"); });
        on(&NativeUiManager::disconnectResult, [this](bool r) { record("disconnectResult " + std::to_string(r)); });
        on(&NativeUiManager::connectionAcceptResult, [this](bool r, QString) { record("connectionAcceptResult " + std::to_string(r)); });
    }
};

// The session tests' recording data plane; its deinit (the last thing the session controller's
// close does with it) runs the test's hook first.
class HookedDataPlane : public sessiontest::RecordingDataPlane {
public:
    void deinit() override {
        if (onDeinit) onDeinit();
        RecordingDataPlane::deinit();
    }
    std::function<void()> onDeinit;
};

// The bridge's seams: the hooked data plane and, unless told otherwise, the scripted Wi-Fi
// controller (kept by the bridge's Wi-Fi manager; the pointer stays for the test).
struct Rig {
    HookedDataPlane* plane = nullptr;
    wifitest::FakeWifiController* wifi = nullptr;
    NativeUiManager::Seams seams(const std::string& folder, bool scriptedWifi = true, int port = 3140) {
        NativeUiManager::Seams seams;
        seams.dataPlane = [this](Sender::LogFunction) {
            auto made = std::make_unique<HookedDataPlane>();
            plane = made.get();
            return made;
        };
        seams.sessionSettingsFolder = QString::fromStdString(folder);
        if (scriptedWifi) {
            seams.wifiController = [this] {
                auto made = std::make_unique<wifitest::FakeWifiController>();
                wifi = made.get();
                return std::unique_ptr<SenderPlatform::WifiDeviceController>(std::move(made));
            };
        }
        seams.port = port;
        return seams;
    }
};

std::unique_ptr<DeviceInfo> device(const char* name) {
    auto info = std::make_unique<DeviceInfo>();
    info->idx = 1;
    info->wifiIp = "192.0.2.8";
    info->mdnsIp = "127.0.0.2";
    info->hostName = name;
    return info;
}

// One presenter waiting and one playing: an entry in each of the two lists.
std::vector<wcpsourceprovider::ModerationClientInfo> twoPresenters() {
    wcpsourceprovider::ModerationClientInfo waiting;
    waiting.clientId = "4";
    waiting.clientName = "Ann";
    wcpsourceprovider::ModerationClientInfo playing;
    playing.clientId = "5";
    playing.clientName = "Bo";
    wcpsourceprovider::ModerationSessionInfo session;
    session.sessionId = "9";
    session.state = 1;
    playing.sessions.push_back(session);
    return {waiting, playing};
}

// A beacon whose vendor element carries a receiver's pairing record.
SenderPlatform::Network receiverBeacon() {
    const std::string record = std::string(R"({"hostname":"Room 7","id":"r7","ipaddr":"10.20.30.40",)") +
                               R"("solution":")" + Sender::kOwnSolution + R"(","ssid":"ReceiverNet"})";
    SenderPlatform::Network network;
    network.bssid = "A1B2C3D4E5F6";
    network.rssi = -47;
    network.informationElements = {0, 11, 'R', 'e', 'c', 'e', 'i', 'v', 'e', 'r', 'N', 'e', 't', 221,
                                   static_cast<uint8_t>(3 + record.size())};
    network.informationElements.insert(network.informationElements.end(), Sender::kBeaconVendorIdentifier.begin(),
                                       Sender::kBeaconVendorIdentifier.end());
    network.informationElements.insert(network.informationElements.end(), record.begin(), record.end());
    return network;
}

// A sound server that takes the connection and never says a word.
class SilentSoundServer {
public:
    explicit SilentSoundServer(const std::string& path) : mPath(path) {
        mFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mFd, 8);
    }
    ~SilentSoundServer() {
        ::close(mFd);
        ::unlink(mPath.c_str());
    }

private:
    std::string mPath;
    int mFd = -1;
};

}  // namespace

class BridgeLifecycle : public ::testing::Test {
protected:
    void SetUp() override { bridgetest::LogCapture::clear(); }
    void TearDown() override {
        if (HasFailure()) bridgetest::LogCapture::dump();
    }
    // Opens the bridge with the scripted Wi-Fi controller and the test receiver, in the connecting
    // state; false when the receiver did not come up or the bridge did not open.
    bool openOnReceiver(NativeUiManager& bridge) {
        const int port = receiver.start({});
        if (port <= 0) return false;
        bridge.setSeams(rig.seams(dir.path(), true, port));
        if (!bridge.open() || !wifiManagerReady()) return false;
        bridge.stateChangeNotify(3);
        return true;
    }
    // The Wi-Fi manager has looked at the machine's Wi-Fi state once open started it: a join asked
    // for before would find no machine to run in.
    static bool wifiManagerReady() {
        return eventually([] { return loggedContaining("action_CheckWifiState_Disconnected--") > 0; });
    }
    sendertest::TempDir dir{"bridge-lifecycle"};
    Rig rig;
    sessiontest::ReceiverProcess receiver;
};

// ---- The Wi-Fi manager's reports ----

// Leaving the network, or moving to another, takes the receivers and the presenters with it; a
// failed leave or move keeps both lists.
TEST_F(BridgeLifecycle, LeavingOrChangingTheNetworkEmptiesTheDeviceAndPresenterLists) {
    struct Case {
        const char* name;
        bool change;
        SenderPlatform::WDC_RET_CODE code;
        const char* signal;
        bool cleared;
    };
    const Case cases[] = {
        {"left", false, SenderPlatform::WDC_SUCCESS, "wifiDisconnect", true},
        {"leave failed", false, SenderPlatform::WDC_CONNECT_FAILED, "wifiDisconnect", false},
        {"changed", true, SenderPlatform::WDC_SUCCESS, "wifiConnectChange", true},
        {"change failed", true, SenderPlatform::WDC_CONNECT_FAILED, "wifiDisconnect", false},
    };
    NativeUiManager bridge;
    bridge.setSeams(rig.seams(dir.path()));
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    bridge.stateChangeNotify(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<std::unique_ptr<DeviceInfo>> devices;
        devices.push_back(device("Room 1"));
        bridge.searchDeviceResult(&devices);
        auto presenters = twoPresenters();
        bridge.moderationListNotify(&presenters);
        ASSERT_EQ(bridge.countDeviceList(), 1);
        ASSERT_EQ(bridge.countModerationList(), 1);
        ASSERT_EQ(bridge.countModerationPlayingList(), 1);
        seen.clear();
        // As the Wi-Fi controller reports it, on a thread of its own.
        std::thread report([&] {
            if (c.change) {
                bridge.wifiManager()->connectChangeResult(c.code);
            } else {
                bridge.wifiManager()->disconnectResult(c.code);
            }
        });
        report.join();
        EXPECT_EQ(seen.calls(), std::vector<std::string>{c.signal});
        EXPECT_EQ(bridge.countDeviceList(), c.cleared ? 0 : 1);
        EXPECT_EQ(bridge.countModerationList(), c.cleared ? 0 : 1);
        EXPECT_EQ(bridge.countModerationPlayingList(), c.cleared ? 0 : 1);
    }
    EXPECT_TRUE(bridge.close());
}

// A receiver in a beacon reaches the room list: discovery asks for a scan, the Wi-Fi manager hands
// the bridge its data, the bridge hands it to discovery.
TEST_F(BridgeLifecycle, BeaconDataGoesFromTheWifiManagerToDiscovery) {
    NativeUiManager bridge;
    bridge.setSeams(rig.seams(dir.path()));
    ASSERT_TRUE(bridge.open());
    rig.wifi->setNetworks(std::vector<SenderPlatform::Network>{receiverBeacon()});
    Signals seen(bridge);
    bridge.stateChangeNotify(1);
    bridge.queryDeviceList();
    bridge.enableDeviceDiscoveryQuickReportModeOnce();
    bridge.startDeviceDiscovery();
    ASSERT_TRUE(eventually([&] { return bridge.countDeviceList() == 1; }, 30s));
    EXPECT_GE(rig.wifi->count("getWifiBeacon"), 1u);
    const QStringList entry = bridge.getDevice(0);
    ASSERT_EQ(entry.size(), 8);
    EXPECT_EQ(entry[1], "10.20.30.40");
    EXPECT_EQ(entry[3], "Room 7");
    EXPECT_EQ(entry[4], "ReceiverNet");
    // The list is stored before the signal goes out, on discovery's thread.
    EXPECT_TRUE(eventually([&] { return seen.count("queryDeviceListFinish") >= 1; }));
    EXPECT_TRUE(bridge.close());
}

// Joining the receiver's network: a join that succeeds connects at the receiver's Wi-Fi address; one
// that fails (after the manager's retries) is a failed connection in any UI state.
TEST_F(BridgeLifecycle, AJoinThatSucceedsConnectsAndOneThatFailsSaysSo) {
    NativeUiManager bridge;
    Signals seen(bridge);
    ASSERT_TRUE(openOnReceiver(bridge));
    // Another network than the machine's (none), the same address twice: the network is joined first.
    bridge.connectByDeviceDiscovery("127.0.0.1", "127.0.0.1", "Room", "ReceiverNet");
    ASSERT_TRUE(eventually([&] { return seen.count("connectResult 1 0 0") == 1; }, 30s));
    EXPECT_EQ(rig.wifi->count("connect 0 ReceiverNet"), 1u);
    bridge.disconnect();
    ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult 1") == 1; }));
    // The manager left the network it joined.
    EXPECT_TRUE(eventually([&] { return rig.wifi->count("disconnect") >= 1; }));

    seen.clear();
    bridge.stateChangeNotify(6);
    rig.wifi->queueJoinResults({SenderPlatform::WDC_CONNECT_FAILED, SenderPlatform::WDC_CONNECT_FAILED, SenderPlatform::WDC_CONNECT_FAILED,
                                SenderPlatform::WDC_CONNECT_FAILED});
    bridge.connectByDeviceDiscovery("127.0.0.1", "127.0.0.1", "Room", "ReceiverNet");
    ASSERT_TRUE(eventually([&] { return seen.count("connectResult 0 0 0") == 1; }, 60s));
    settle();
    EXPECT_EQ(seen.calls(), std::vector<std::string>{"connectResult 0 0 0"});
    EXPECT_TRUE(bridge.close());
}

// ---- The receiver's notices ----

TEST_F(BridgeLifecycle, TheReceiversLockAndNewConfigurationReachThePages) {
    NativeUiManager bridge;
    Signals seen(bridge);
    ASSERT_TRUE(openOnReceiver(bridge));
    bridge.connectByIP("127.0.0.1");
    // The receiver's notices follow its acceptance of the connection and the module set-up.
    ASSERT_TRUE(eventually([&] { return seen.count("connectionAcceptResult 1") == 1; }));
    ASSERT_TRUE(eventually([&] { return bridge.sessionController()->sessionId() > 0; }));
    // (The receiver told its state once already, while connecting.)
    seen.clear();
    ASSERT_TRUE(receiver.command("lock"));
    ASSERT_TRUE(eventually([&] { return seen.count("serverLock 1") == 1; }));
    ASSERT_TRUE(receiver.command("unlock"));
    ASSERT_TRUE(eventually([&] { return seen.count("serverLock 0") == 1; }));
    // Window sharing switched on, then off, while connected: the pages hear of each and read the
    // new flag.
    ASSERT_TRUE(receiver.command("config 227=1"));
    ASSERT_TRUE(eventually([&] { return seen.count("configUpdated") == 1; }));
    EXPECT_TRUE(bridge.getWindowProjectionEnabled());
    ASSERT_TRUE(receiver.command("config 227=0"));
    ASSERT_TRUE(eventually([&] { return seen.count("configUpdated") == 2; }));
    EXPECT_FALSE(bridge.getWindowProjectionEnabled());
    EXPECT_TRUE(bridge.close());
}

// ---- Threads and the end ----

// Every disconnect (like every connect and set-up) runs on a worker of its own: those that ended are
// joined when the next one starts, not kept until close.
TEST_F(BridgeLifecycle, WorkersThatEndedAreJoinedWhenTheNextStarts) {
    NativeUiManager bridge;
    bridge.setSeams(rig.seams(dir.path()));
    ASSERT_TRUE(bridge.open());
    Signals seen(bridge);
    for (int i = 0; i < 10; ++i) bridge.disconnect();
    // Not connected: each worker ends with its answer.
    ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult") == 10 && bridge.workerCount() == 0; }));
    bridge.disconnect();
    EXPECT_LE(bridge.workerThreadsKept(), 1u);
    ASSERT_TRUE(eventually([&] { return seen.count("disconnectResult") == 11; }));
    EXPECT_TRUE(bridge.close());
    EXPECT_EQ(bridge.workerThreadsKept(), 0u);
}

// The receiver's network was being joined when the application quit: the join ends while close
// releases the session controller. No connect is started on it.
TEST_F(BridgeLifecycle, AJoinEndingDuringCloseStartsNoConnect) {
    NativeUiManager bridge;
    bridge.setSeams(rig.seams(dir.path()));
    ASSERT_TRUE(bridge.open());
    ASSERT_TRUE(wifiManagerReady());
    rig.wifi->holdJoins(true);
    bridge.stateChangeNotify(3);
    bridge.connectByDeviceDiscovery("127.0.0.1", "127.0.0.1", "Room", "ReceiverNet");
    ASSERT_TRUE(eventually([&] { return rig.wifi->count("connect 0 ReceiverNet") == 1; }));
    bool heard = false;
    rig.plane->onDeinit = [&] {
        // Inside the session controller's close: the join ends now and its report arrives.
        rig.wifi->releaseJoin();
        heard = eventually([] {
            return loggedContaining("Connect fail: the bridge is closing") > 0 ||
                   loggedContaining("SessionController::connect ++") > 0;
        });
    };
    EXPECT_TRUE(bridge.close());
    EXPECT_TRUE(heard);
    EXPECT_EQ(loggedContaining("SessionController::connect ++"), 0);
    EXPECT_EQ(bridge.workerThreadsKept(), 0u);
}

// The settings store and the camera go with close; an open after it has them again.
TEST_F(BridgeLifecycle, AnOpenAfterACloseHasTheSettingsAgain) {
    NativeUiManager bridge;
    bridge.setSeams(rig.seams(dir.path()));
    ASSERT_TRUE(bridge.open());
    bridge.setUserName("Ann Example");
    ASSERT_TRUE(bridge.close());
    ASSERT_TRUE(bridge.open());
    EXPECT_EQ(bridge.getUserName(), "Ann Example");
    bridge.setUserName("Bo Example");
    EXPECT_EQ(bridgetest::readSetting("user_name"), "Bo Example");
    EXPECT_FALSE(bridge.getHomeDirectory().isEmpty());
    EXPECT_TRUE(bridge.close());
}

// The names of the process's threads.
std::vector<std::string> threadNames() {
    std::vector<std::string> names;
    QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly)) names.push_back(comm.readAll().trimmed().toStdString());
    }
    return names;
}

int threadsNamed(const std::string& name) {
    const auto names = threadNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// At the end of the application: once shut down, the bridge's own threads are gone (the window
// list's worker and thread write into the image providers, which the QML engine deletes next), and
// what the pages might still call finds nothing to run.
TEST_F(BridgeLifecycle, AfterShutDownNoThreadOfTheBridgeRuns) {
    NativeUiManager bridge;
    // Both name themselves once they run.
    ASSERT_TRUE(eventually([] { return threadsNamed("window list") == 1 && threadsNamed("window") == 1; }));
    ASSERT_NE(bridge.analyticsSender(), nullptr);
    bridge.shutDown();
    // (A thread that was waited for may show in the process's list a moment longer.)
    EXPECT_TRUE(eventually([] { return threadsNamed("window list") == 0 && threadsNamed("window") == 0; }));
    EXPECT_EQ(bridge.analyticsSender(), nullptr);
    int lists = 0;
    QObject::connect(&bridge, &NativeUiManager::windowListUpdate, [&] { ++lists; });
    bridge.startUpdateWindow();
    bridge.getPlatformWindowListInfo();
    EXPECT_FALSE(bridge.isWindow(1));
    settle();
    EXPECT_EQ(lists, 0);
}

// A sound server that never answers holds a set-up of the audio device; close does not wait for
// it (it would wait out the set-up's 30-second limit).
TEST_F(BridgeLifecycle, CloseCutsShortASetUpThatWaitsForTheSoundServer) {
    NativeUiManager bridge;
    SilentSoundServer silent(dir.path() + "/silent-pulse");
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string saved = previous ? previous : "";
    setenv("PULSE_SERVER", ("unix:" + dir.path() + "/silent-pulse").c_str(), 1);
    int signalled = 0;
    QObject::connect(&bridge, &NativeUiManager::audioDriverInstalled, [&] { ++signalled; });
    bridge.installAudioDriver();
    // The set-up is under way and waiting for the server's answer.
    ASSERT_TRUE(eventually([] { return loggedContaining("NativeUiManager::installAudioDriver --") > 0; }));
    settle(300ms);
    EXPECT_TRUE(bridge.close());
    EXPECT_EQ(loggedContaining("did not answer within"), 0);
    ASSERT_TRUE(eventually([&] { return signalled == 1; }));
    EXPECT_EQ(loggedContaining("installAudioDriver: the set-up was cut short (the bridge closed); nothing changed"), 1);
    previous ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
}

int main(int argc, char** argv) { return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-lifecycle-home"}); }
