// The Wi-Fi manager on the NetworkManager controller, against python-dbusmock's NetworkManager on a
// private bus: where the machine starts, joins with their retries, power, beacon scans and leaving,
// with every result travelling the controller's own threads; and the beacon loop through device
// discovery. Device discovery binds the mDNS port, so the cases run in a private network namespace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "discovery/device_discovery.h"
#include "network_manager_mock.h"
#include "wifi/wifi_manager.h"
#include "wifi_test_support.h"

namespace {

using namespace Sender;
using namespace SenderPlatform;
using namespace std::chrono_literals;
using testing::UnorderedElementsAre;
using wifitest::RecordedLog;
using wifitest::RecordingCallback;

class ManagerOnNetworkManager : public platformtest::NetworkManagerTest {
protected:
    void SetUp() override {
        wifitest::ensureCoreApplication();
        NetworkManagerTest::SetUp();
    }
    void TearDown() override {
        mManager.reset();
        NetworkManagerTest::TearDown();
    }
    // A manager on a controller of the running mock, opened and started; the machine settles in `expected`.
    void startManager(WIFI_MANAGER_SM_STATE expected,
                      std::unique_ptr<BeaconSource> beacons = std::make_unique<platformtest::FixedBeacons>()) {
        mManager = std::make_unique<WifiManager>(platformtest::makeNetworkManagerController(std::move(beacons), 50ms));
        mManager->setControlCallback(&mCallback);
        ASSERT_TRUE(mManager->open());
        ASSERT_TRUE(mManager->start());
        ASSERT_TRUE(mLog.awaitState(expected)) << "the machine is in " << mLog.lastState();
    }
    // The machine joined the user's own "HomeNet" before the manager came.
    void joinHomeNet() {
        QString profile = addProfile("home", "HomeNet");
        QDBusMessage active = mock("AddActiveConnection", {QStringList{mDevice}, profile,
                                                           QString("/org/freedesktop/NetworkManager/AccessPoint/ap2"),
                                                           QString("homeactive"), 2u});
        ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage) << active.errorMessage().toStdString();
    }
    std::string currentSsid() { return mManager->getWifiDeviceController()->getCurrentSSID(0); }

    RecordedLog mLog;
    RecordingCallback mCallback;
    std::unique_ptr<WifiManager> mManager;
};

TEST_F(ManagerOnNetworkManager, TheMachineStartsWhereTheSystemIs) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        WIFI_MANAGER_SM_STATE state;
    };
    const std::vector<Case> cases = {
        {"joined", [&] { joinHomeNet(); }, ST_CONNECTED},
        {"on, not joined", [] {}, ST_DISCONNECT},
        {"off", [&] { setWireless(false); }, ST_POWER_OFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startNetworkManager();
        c.arrange();
        mLog.clear();
        startManager(c.state);
        EXPECT_EQ(mLog.containing("Un-handle wifi system state"), 0u);
        mManager.reset();
        mNetworkManager.stop();
    }
}

TEST_F(ManagerOnNetworkManager, AJoinOfAnOfferedNetworkSucceeds) {
    startNetworkManager();
    startManager(ST_DISCONNECT);
    ASSERT_TRUE(mManager->connectToTarget("ReceiverNet"));
    ASSERT_TRUE(mCallback.waitFor("connectSuccess"));
    EXPECT_EQ(mManager->getTargetWifiSSID(), "");
    EXPECT_EQ(currentSsid(), "ReceiverNet");
    // NetworkManager's report of the device's new network moves the machine on.
    EXPECT_TRUE(mLog.awaitState(ST_CONNECTED)) << "the machine is in " << mLog.lastState();
    EXPECT_EQ(mCallback.count("connectSuccess"), 1u);
    EXPECT_EQ(mCallback.count("connectFail"), 0u);
    EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 1u);
}

TEST_F(ManagerOnNetworkManager, AJoinRefusedEveryTimeIsRetriedThenReportedOnce) {
    startNetworkManager();
    replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo",
                  "raise dbus.exceptions.DBusException('no association', name='org.freedesktop.NetworkManager.Failed')");
    startManager(ST_DISCONNECT);
    mLog.clear();
    ASSERT_TRUE(mManager->connectToTarget("ReceiverNet"));
    ASSERT_TRUE(mCallback.waitFor("connectFail", 1, 60s));
    // Given up, the machine reads the system afresh and is back where it began (the last join had
    // left it in Connecting).
    EXPECT_TRUE(mLog.awaitState(ST_DISCONNECT)) << "the machine is in " << mLog.lastState();
    EXPECT_EQ(mLog.containing("interface_id = 0"), 4u) << "the first join and three retries";
    const auto events = mLog.postedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), EV_RETRY), 3);
    // Each join tries the association a second time after a fresh scan.
    EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 8u);
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectFail"}));
    EXPECT_EQ(mManager->getTargetWifiSSID(), "");
    EXPECT_EQ(currentSsid(), "");
}

TEST_F(ManagerOnNetworkManager, WifiSwitchedOffAndOnAgain) {
    startNetworkManager();
    startManager(ST_DISCONNECT);
    setWireless(false);
    ASSERT_TRUE(mLog.awaitState(ST_POWER_OFF)) << "the machine is in " << mLog.lastState();
    EXPECT_FALSE(mManager->startWifiBeaconScanner());
    setWireless(true);
    EXPECT_TRUE(mLog.awaitState(ST_DISCONNECT)) << "the machine is in " << mLog.lastState();
}

TEST_F(ManagerOnNetworkManager, ABeaconScanKeepsTheElementsAndSignalOfEveryNetwork) {
    startNetworkManager();
    startManager(ST_DISCONNECT);
    std::unique_ptr<std::vector<WifiBeaconRaw>> fetched;
    std::thread::id announcedOn;
    mCallback.mOnBeaconData = [&] {
        announcedOn = std::this_thread::get_id();
        fetched = mManager->getLastWifiBeaconData();
    };
    EXPECT_TRUE(mManager->startWifiBeaconScanner());
    // The scan runs on the asking thread, and the announcement with it.
    ASSERT_EQ(mCallback.calls(), (std::vector<std::string>{"getWifiBeaconDataSuccess"}));
    EXPECT_EQ(announcedOn, std::this_thread::get_id());
    ASSERT_NE(fetched, nullptr);
    // "ReceiverNet" with the fixture's kernel record; "HomeNet" has none: 80 % taken as -60 dBm.
    const std::vector<uint8_t> fixture = {0xdd, 0x04, 0x00, 0x11, 0x22, 0x33};
    EXPECT_THAT(*fetched, UnorderedElementsAre(WifiBeaconRaw{fixture, -42}, WifiBeaconRaw{std::vector<uint8_t>{}, -60}));
    EXPECT_EQ(*mManager->getLastWifiBeaconData(), *fetched);
}

TEST_F(ManagerOnNetworkManager, AForcedDisconnectLeavesTheNetwork) {
    startNetworkManager();
    joinHomeNet();
    startManager(ST_CONNECTED);
    ASSERT_EQ(currentSsid(), "HomeNet");
    EXPECT_TRUE(mManager->forceDisconnect());
    // The controller leaves on the caller's thread and answers there.
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"disconnectSuccess"}));
    EXPECT_EQ(currentSsid(), "");
}

// What the UI bridge does between the two: a beacon round of discovery asks the manager for a scan,
// and the scan's data goes back to discovery; the lists discovery reports are kept.
class BeaconBridge : public DeviceDiscovery::DeviceDiscoveryCallbackFunctionHandler,
                     public WifiManager::WifiManagerCallback {
public:
    BeaconBridge(DeviceDiscovery& discovery, WifiManager& manager) : mDiscovery(discovery), mManager(manager) {}

    void searchWifiBeaconRequest() override {
        ++mRequests;
        mManager.startWifiBeaconScanner();
    }
    void getWifiBeaconDataSuccess() override { mDiscovery.importWifiBeaconData(mManager.getLastWifiBeaconData()); }
    void searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mLast.clear();
        for (const auto& info : *list) mLast.push_back(*info);
        mChanged.notify_all();
    }
    // The first non-empty list reported.
    std::vector<DeviceInfo> awaitDevices(std::chrono::milliseconds timeout = 20s) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(lock, timeout, [&] { return !mLast.empty(); });
        return mLast;
    }

    void connectSuccess() override {}
    void connectFail() override {}
    void disconnectSuccess() override {}
    void disconnectFail() override {}
    void connectChangeSuccess() override {}
    void connectChangeFail() override {}

    std::atomic<int> mRequests{0};

private:
    DeviceDiscovery& mDiscovery;
    WifiManager& mManager;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<DeviceInfo> mLast;
};

TEST_F(ManagerOnNetworkManager, AReceiverInABeaconIsListedWithItsWifiAddress) {
    // The receiver network's beacon carries the receiver's pairing record in the vendor element.
    const std::string record = std::string(R"({"hostname":"Room 7","id":"r7","ipaddr":"10.20.30.40",)") +
                               R"("solution":")" + Sender::kOwnSolution + R"(","ssid":"ReceiverNet"})";
    BeaconInfo beacon;
    beacon.bssid = "A1B2C3D4E5F6";
    beacon.rssi = -47;
    beacon.informationElements = {0, 11, 'R', 'e', 'c', 'e', 'i', 'v', 'e', 'r', 'N', 'e', 't', 221,
                                  static_cast<uint8_t>(3 + record.size())};
    beacon.informationElements.insert(beacon.informationElements.end(), Sender::kBeaconVendorIdentifier.begin(),
                                      Sender::kBeaconVendorIdentifier.end());
    beacon.informationElements.insert(beacon.informationElements.end(), record.begin(), record.end());
    startNetworkManager();
    startManager(ST_DISCONNECT, std::make_unique<platformtest::FixedBeacons>(
                                    std::map<std::string, BeaconInfo>{{beacon.bssid, beacon}}));

    DeviceDiscovery discovery;
    BeaconBridge bridge(discovery, *mManager);
    mManager->setControlCallback(&bridge);
    discovery.setCallbackFunctionHandler(&bridge);
    discovery.open();
    ASSERT_TRUE(discovery.isActive());
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();
    discovery.setWifiBeaconState(true);  // wakes the beacon round at once
    const std::vector<DeviceInfo> devices = bridge.awaitDevices();
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
    mManager->setControlCallback(nullptr);

    EXPECT_GE(bridge.mRequests.load(), 1);
    ASSERT_EQ(devices.size(), 1u) << "only the receiver network's beacon holds a record";
    EXPECT_EQ(devices[0].hostName, "Room 7");
    EXPECT_EQ(devices[0].wifiIp, "10.20.30.40");
    EXPECT_EQ(devices[0].ssid, "ReceiverNet");
    EXPECT_EQ(devices[0].rssi, -47);
}

}  // namespace
