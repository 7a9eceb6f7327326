// The Wi-Fi manager on the NetworkManager controller, against python-dbusmock's NetworkManager on a
// private bus: where the machine starts, joins with their retries, power, beacon scans and leaving,
// with every result travelling the controller's own threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

void ensureApplication() {
    static int argc = 1;
    static char name[] = "wifi_manager_network_manager_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

class ManagerOnNetworkManager : public platformtest::NetworkManagerTest {
protected:
    void SetUp() override {
        ensureApplication();
        NetworkManagerTest::SetUp();
    }
    void TearDown() override {
        mManager.reset();
        NetworkManagerTest::TearDown();
    }
    // A manager on a controller of the running mock, opened and started; the machine settles in `expected`.
    void startManager(WIFI_MANAGER_SM_STATE expected) {
        mManager = std::make_unique<WifiManager>(
            platformtest::makeNetworkManagerController(std::make_unique<platformtest::FixedBeacons>(), 50ms));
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
    // Given up, the machine reads the system afresh and is back where it began.
    ASSERT_TRUE(mLog.waitForLine("action_CheckWifiState_Disconnected--"));
    EXPECT_EQ(mLog.lastState(), ST_DISCONNECT);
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

}  // namespace
