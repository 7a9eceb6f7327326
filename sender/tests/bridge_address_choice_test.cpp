// Which address the bridge connects to for a receiver from the list, against python-dbusmock's
// NetworkManager on a private bus: the receiver's network name against the machine's, its two
// addresses, and the join of its network when they are the same. Nothing listens at the addresses
// (loopback ones): only the address each connect call was given is looked at. Each case needs a
// process of its own (Qt keeps the first system bus it met), as ctest runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusVariant>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "bridge_test_support.h"
#include "discovery_test_support.h"
#include "network_manager_mock.h"
#include "session_test_support.h"
#include "silent_services.h"

using namespace std::chrono_literals;
using Sender::NativeUiManager;

namespace {

using bridgetest::eventually;

// Notes the address of every source, then makes it as the provider does.
class AddressNotingMaker : public Sender::SourceMaker {
public:
    wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider, std::string address,
                                               int32_t port) override {
        std::lock_guard<std::mutex> lock(mutex);
        addresses.push_back(address);
        return provider.createSource(std::move(address), port);
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return addresses;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        addresses.clear();
    }
    std::mutex mutex;
    std::vector<std::string> addresses;
};

}  // namespace

class AddressChoice : public platformtest::NetworkManagerTest {
protected:
    void SetUp() override {
        NetworkManagerTest::SetUp();
        startNetworkManager();
    }
    void TearDown() override {
        if (bridge) bridge->close();
        bridge.reset();
        NetworkManagerTest::TearDown();
    }
    // `scanWait`: how long the controller waits for NetworkManager to finish a scan; `beacons`: what
    // the scans find (none: the receiver network's default).
    void openBridge(std::chrono::milliseconds scanWait = 5s, std::map<std::string, SenderPlatform::BeaconInfo> beacons = {}) {
        bridge = std::make_unique<NativeUiManager>();
        NativeUiManager::Seams seams;
        seams.dataPlane = [](Sender::LogFunction) { return std::make_unique<sessiontest::RecordingDataPlane>(); };
        seams.sessionSettingsFolder = QString::fromStdString(mDir.path() + "/pins");
        seams.sourceMaker = &maker;
        seams.wifiController = [scanWait, beacons] {
            return platformtest::makeNetworkManagerController(
                beacons.empty() ? std::make_unique<platformtest::FixedBeacons>()
                                : std::make_unique<platformtest::FixedBeacons>(beacons),
                50ms, scanWait);
        };
        // A port where nothing listens on any loopback address.
        seams.port = 9;
        bridge->setSeams(seams);
        ASSERT_TRUE(bridge->open());
        QObject::connect(bridge.get(), &NativeUiManager::connectResult, bridge.get(),
                         [this](bool r, bool a, int l) {
                             results.record("connectResult " + std::to_string(r) + " " + std::to_string(a) + " " +
                                            std::to_string(l));
                         }, Qt::DirectConnection);
    }
    void joinHomeNet() {
        QString profile = addProfile("home", "HomeNet");
        QDBusMessage active = mock("AddActiveConnection", {QStringList{mDevice}, profile,
                                                           QString("/org/freedesktop/NetworkManager/AccessPoint/ap2"),
                                                           QString("homeactive"), 2u});
        ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage) << active.errorMessage().toStdString();
    }

    AddressNotingMaker maker;
    std::unique_ptr<NativeUiManager> bridge;
    sessiontest::CallLog results;
};

TEST_F(AddressChoice, TheReceiversNetworkAgainstTheMachines) {
    joinHomeNet();
    openBridge();
    ASSERT_TRUE(eventually([&] { return bridge->getWiFiSSID() == "HomeNet"; }));
    struct Case {
        const char* what;
        const char* wifiIp;
        const char* mdnsIp;
        const char* ssid;
        const char* expected;
    };
    for (Case c : {Case{"no network name: the mDNS address", "127.0.0.2", "127.0.0.3", "", "127.0.0.3"},
                   // A beacon's address is only what the beacon says; the room answered at its
                   // mDNS address on this very network.
                   Case{"the machine's own network: still the mDNS address", "127.0.0.2", "127.0.0.3", "HomeNet",
                        "127.0.0.3"},
                   Case{"another network, two addresses: mDNS", "127.0.0.2", "127.0.0.3", "ReceiverNet", "127.0.0.3"},
                   Case{"names differ in case: another network", "127.0.0.2", "127.0.0.3", "homenet", "127.0.0.3"}}) {
        SCOPED_TRACE(c.what);
        maker.clear();
        bridge->connectByDeviceDiscovery(c.wifiIp, c.mdnsIp, "Room", c.ssid);
        ASSERT_TRUE(eventually([&] { return !maker.seen().empty(); }, 60s));
        EXPECT_EQ(maker.seen().front(), c.expected);
        // Connecting never touched the machine's own network.
        EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 0u);
    }
}

// A room answers over mDNS on the machine's network; a beacon in range gives its "id", its network
// ("ReceiverNet", in range) and the room's own mDNS address. A click on the room connects where
// mDNS hears it and joins no network.
TEST_F(AddressChoice, ARoomHeardOverMdnsIsReachedWhereItIsHeardWhateverABeaconSays) {
    sessiontest::ReceiverProcess receiver;
    ASSERT_GT(receiver.start({"--address", "127.0.0.2", "--mdns", "--mdns-id", "room-1", "--mdns-hostname", "Room 1",
                              "--mdns-age", "7"}),
              0);
    const std::string record = R"({"age":100000,"hostname":"Room 1","id":"room-1","ipaddr":"127.0.0.2","pwd":"0",)"
                               R"("solution":")" + std::string(Sender::kOwnSolution) + R"(","ssid":"ReceiverNet"})";
    SenderPlatform::BeaconInfo beacon;
    beacon.bssid = "A1B2C3D4E5F6";
    beacon.rssi = -30;
    beacon.informationElements = {0, 11, 'R', 'e', 'c', 'e', 'i', 'v', 'e', 'r', 'N', 'e', 't'};
    const discoverytest::Bytes vendor = discoverytest::vendorElement(record);
    beacon.informationElements.insert(beacon.informationElements.end(), vendor.begin(), vendor.end());
    openBridge(5s, {{beacon.bssid, beacon}});
    std::atomic<int> lists{0};
    QObject::connect(bridge.get(), &NativeUiManager::queryDeviceListFinish, bridge.get(), [&] { ++lists; },
                     Qt::DirectConnection);
    bridge->stateChangeNotify(1);
    bridge->queryDeviceList();
    bridge->enableDeviceDiscoveryQuickReportModeOnce();
    bridge->startDeviceDiscovery();
    ASSERT_TRUE(eventually([&] { return !bridge->wifiManager()->getLastWifiBeaconData()->empty(); }, 60s))
        << "no scan found the beacon";
    // Two passes (each reports twice) with the beacon's record in discovery's store.
    const int from = lists;
    ASSERT_TRUE(eventually([&] { return lists >= from + 4; }, 60s));
    ASSERT_EQ(bridge->countDeviceList(), 1);
    const QStringList row = bridge->getDevice(0);
    EXPECT_EQ(row[3].toStdString(), "Room 1");
    EXPECT_EQ(row[2].toStdString(), "127.0.0.2");
    EXPECT_EQ(row[4].toStdString(), "") << "the room is listed with the beacon's network";
    bridge->connectByDeviceDiscovery(row[1], row[2], row[3], row[4]);
    ASSERT_TRUE(eventually([&] { return !maker.seen().empty(); }, 60s));
    EXPECT_EQ(maker.seen().front(), "127.0.0.2");
    EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 0u) << "the click joined a network";
}

TEST_F(AddressChoice, EqualAddressesOnAnotherNetworkJoinItFirst) {
    openBridge();
    // The join starts once the Wi-Fi manager has read the interface's state (its first check can
    // take a while on a loaded machine); waiting for that keeps this case about the address.
    ASSERT_TRUE(eventually([&] {
        const Sender::WIFI_MANAGER_SM_STATE state = bridge->wifiManager()->machineState();
        return state != Sender::ST_INIT && state != Sender::ST_CHECK_WIFI_STATE;
    }, 60s));
    bridge->connectByDeviceDiscovery("127.0.0.4", "127.0.0.4", "Room", "ReceiverNet");
    // The connect call follows the join, at the Wi-Fi address.
    ASSERT_TRUE(eventually([&] { return !maker.seen().empty(); }, 60s));
    EXPECT_EQ(maker.seen().front(), "127.0.0.4");
    // The machine's network as NetworkManager says it next (asked off the GUI thread).
    EXPECT_TRUE(eventually([&] { return bridge->getWiFiSSID() == "ReceiverNet"; }, 60s));
    EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 1u);
}

TEST_F(AddressChoice, AFailedJoinReportsAFailedConnectionInAnyState) {
    replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo",
                  "raise dbus.exceptions.DBusException('no association', name='org.freedesktop.NetworkManager.Failed')");
    openBridge();
    bridge->stateChangeNotify(2);
    bridge->connectByDeviceDiscovery("127.0.0.4", "127.0.0.4", "Room", "ReceiverNet");
    ASSERT_TRUE(eventually([&] { return results.count("connectResult 0 0 0") == 1; }, 90s));
    EXPECT_TRUE(maker.seen().empty());
}

// NetworkManager stops answering (its stand-in held stopped) and the sound server takes
// connections and says nothing: the window's event loop keeps turning while the pages ask for the
// machine's network, pick a room, read the sound device at an accepted connection and check for an
// update. Each of these asked its service on the GUI thread, for up to ten seconds a call.
TEST_F(AddressChoice, LocalServicesThatDoNotAnswerDoNotHoldTheWindow) {
    joinHomeNet();
    openBridge();
    ASSERT_TRUE(eventually([&] { return bridge->getWiFiSSID() == "HomeNet"; }));
    silenttest::SilentSoundServer sound(mDir.path() + "/silent-pulse");
    ASSERT_TRUE(sound.listening());
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string saved = previous ? previous : "";
    setenv("PULSE_SERVER", sound.address().c_str(), 1);
    std::chrono::milliseconds stall{0};
    {
        silenttest::Stopped networkManager(mNetworkManager.pid());
        stall = silenttest::longestStall([&] { silenttest::askLocalServices(*bridge); }, 3s);
        // What the pages read meanwhile is the last answer.
        EXPECT_EQ(bridge->getWiFiSSID(), "HomeNet");
    }
    previous ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    // A call that waited for a service would show as a stall of seconds; a loaded machine's turn
    // is far below that.
    EXPECT_LT(stall, 1500ms) << "the window stood still for " << stall.count() << " ms";
}

// The bridge is made and opened on the window's thread as the application starts: a sound server
// that takes the connection and never answers holds neither (the sound device is asked off it).
TEST_F(AddressChoice, ASilentSoundServerHoldsNeitherTheBridgesMakingNorItsOpen) {
    silenttest::SilentSoundServer sound(mDir.path() + "/silent-pulse");
    ASSERT_TRUE(sound.listening());
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string saved = previous ? previous : "";
    setenv("PULSE_SERVER", sound.address().c_str(), 1);
    const std::chrono::milliseconds stall = silenttest::longestStall([&] { openBridge(); }, 1s);
    previous ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    // A probe that waited for the sound server would show as a stall of seconds.
    EXPECT_LT(stall, 1500ms) << "the window stood still for " << stall.count() << " ms";
}

// Discovery's beacon thread runs the scans, and closing discovery waits for that thread: quitting
// while a scan waits for NetworkManager must not wait as long as the scan would.
TEST_F(AddressChoice, QuittingDuringABeaconScanDoesNotWaitForTheScan) {
    // NetworkManager never stamps this scan as done: it would wait its whole time.
    QDBusMessage added = mock("AddProperty", {QString("org.freedesktop.NetworkManager.Device.Wireless"),
                                              QString("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(1)))},
                              mDevice);
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    openBridge(150s);
    ASSERT_TRUE(eventually([&] { return bridge->wifiManager()->machineState() == Sender::ST_DISCONNECT; }, 60s));
    bridge->startDeviceDiscovery();  // queries and beacon scans
    ASSERT_TRUE(eventually([&] { return callsOf(mDevice, "RequestScan") >= 1; }, 60s));
    const auto begin = std::chrono::steady_clock::now();
    bridge->close();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 60s) << "closing waited for the scan";
}

int main(int argc, char** argv) {
    // The system bus is dbusmock's, set up by each test.
    return bridgetest::runUnderXvfb(argc, argv, {.home = "bridge-nm-home", .noSystemBus = false, .captureLog = false});
}
