// The Wi-Fi controller against python-dbusmock's NetworkManager on a private bus, and the pure
// record conversions on fixtures.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <signal.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "network_manager_mock.h"
#include "platform/factories.h"
#include "recorded_log.h"

using namespace SenderPlatform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Records every callback with the thread it came on.
class Calls : public WifiDeviceControllerControlCallback,
              public WifiDeviceControllerWifiBeaconDataCallback,
              public WifiDeviceControllerSystemWifiStateNotifyCallback {
public:
    // Codes go into the text as their numeric enum values, so a test expects strings such as
    // "connectResult 0 -32767": the interface index first, then the code.
    void connectResult(int index, WDC_RET_CODE code) override { add("connectResult " + std::to_string(index) + " " + std::to_string(code)); }
    void disconnectResult(WDC_RET_CODE code) override { add("disconnectResult " + std::to_string(code)); }
    void connectChangeResult(WDC_RET_CODE code) override { add("connectChangeResult " + std::to_string(code)); }
    void scancomplete(int index) override { add("scancomplete " + std::to_string(index)); }
    void scanfailed(int index, WDC_RET_CODE code) override { add("scanfailed " + std::to_string(index) + " " + std::to_string(code)); }
    // A null pointer is recorded as "beacon null", which is how a failed scan answers a beacon
    // request. Anything else is taken to be a vector of Network and copied, so the tests can look
    // at it after the callback has returned.
    void wifiBeaconData(void* data) override {
        if (data == nullptr) {
            add("beacon null");
            return;
        }
        // The two lists are filled here directly rather than through add(), because add() takes
        // the same non-recursive mutex and would deadlock. One lock also keeps mNetworks in step
        // with the recorded "beacon N".
        std::lock_guard<std::mutex> lock(mMutex);
        mNetworks = *static_cast<std::vector<Network>*>(data);
        mCalls.push_back("beacon " + std::to_string(mNetworks.size()));
        mThreads.push_back(std::this_thread::get_id());
    }
    // With mAskDuring set, the controller is asked for its state from inside its own callback, and
    // the answer joins the text: state 5 delivered while the getter returns 1 gives "state 5 sees
    // 1". The question is asked before add() takes the mutex, so the recorder's lock is not held
    // during the call into the controller.
    void updateSystemWifiState(SystemWifiStateType state) override {
        std::string during;
        if (mController != nullptr && mAskDuring) during = " sees " + std::to_string(mController->getSystemWifiState());
        add("state " + std::to_string(state) + during);
    }

    // Hands out a copy taken under the lock, so callers can search or print it while callbacks
    // keep arriving on other threads.
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    // Matches the whole text: has("state 5") does not find "state 5 sees 5".
    bool has(const std::string& call) {
        auto all = calls();
        return std::find(all.begin(), all.end(), call) != all.end();
    }
    // Counts the calls that start with the prefix; rfind from position 0 can match only there. So
    // count("connectResult") takes in every index and code but not "disconnectResult 0" or
    // "connectChangeResult 0".
    size_t count(const std::string& prefix) {
        size_t n = 0;
        for (const auto& c : calls()) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Succeeds at once if the call is already recorded, however long ago. A test waiting for a
    // repeat of the same text has to clear() first, or an old entry satisfies the wait.
    bool waitFor(const std::string& call, std::chrono::milliseconds timeout = 20s) {
        return platformtest::waitFor([&] { return has(call); }, timeout);
    }
    // Empties both lists together so they stay parallel; mNetworks keeps the last delivery.
    void clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
        mThreads.clear();
    }
    // Gives a default-constructed id, which stands for no thread, when nothing has been recorded.
    std::thread::id lastThread() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mThreads.empty() ? std::thread::id() : mThreads.back();
    }

    // Not owned. It is set by makeController() and not reset when the controller goes, so
    // mAskDuring may be on only while that controller lives.
    WifiDeviceController* mController = nullptr;
    bool mAskDuring = false;
    // Written under the mutex but read by tests without it, so read it only when no further beacon
    // delivery can be under way.
    std::vector<Network> mNetworks;

private:
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(call);
        mThreads.push_back(std::this_thread::get_id());
    }
    std::mutex mMutex;
    std::vector<std::string> mCalls;
    // Entry i is the thread on which mCalls[i] arrived; both lists grow and are cleared under the
    // same lock.
    std::vector<std::thread::id> mThreads;
};

using platformtest::recordLine;

// Finds lines only if the test has installed recordLine with setPlatformLogHandler() before the
// code that logs them runs.
bool logged(const std::string& line) { return platformtest::recordedCount(line) > 0; }

// Joins the mock NetworkManager of the base fixture with a controller and a recorder. A test first
// shapes the mock, then calls makeController(), so that the controller finds the prepared
// profiles, properties and active connections when it starts.
class WifiOnNetworkManager : public platformtest::NetworkManagerTest {
protected:
    // The controller goes before the base fixture's teardown, so its threads and its connection do
    // not outlive what the base set up for them.
    void TearDown() override {
        SenderPlatform::setPlatformLogHandler(nullptr);
        mController.reset();
        NetworkManagerTest::TearDown();
    }

    // The first time is how long a successful join of a new network waits before its profile is
    // taken out of automatic joining and the result is reported; the second is passed on as the
    // limit for the controller's waits. Short values keep the tests quick, while very long ones
    // show that something other than a timeout ended a wait.
    void makeController(std::chrono::milliseconds delay = 300ms, std::chrono::milliseconds waits = 5s) {
        mController = platformtest::makeNetworkManagerController(std::make_unique<platformtest::FixedBeacons>(), delay, waits);
        mController->setcontrolcallback(&mCalls);
        mController->setwifibeaconcallback(&mCalls);
        mController->setsystemcallback(&mCalls);
        mCalls.mController = mController.get();
    }

    // Declared before mController and therefore destroyed after it, so a callback made during the
    // controller's destruction still has a live receiver.
    Calls mCalls;
    std::unique_ptr<NetworkManagerWifiController> mController;
};

// Power-off hides any other state in the getter, while the callbacks still report the steps of a
// scan or a join. Each step is therefore checked through the "sees" suffix, which holds both
// values from the same moment.
TEST_F(WifiOnNetworkManager, StateMappingWherePowerOffBeatsEverything) {
    startNetworkManager();
    makeController();
    ASSERT_TRUE(mController->available());
    ASSERT_EQ(mController->interfaces().size(), 1u);
    EXPECT_EQ(mController->interfaces()[0].name, "wlan0");
    EXPECT_EQ(mController->getSystemWifiState(), WIFI_STATE_DISCONNECTED);

    // What the state reads while our own scan runs, powered and not.
    mCalls.mAskDuring = true;
    // scan() makes its callbacks before it returns, so the next line can check them without
    // waiting.
    mController->scan(0);
    EXPECT_TRUE(mCalls.has("state 5 sees 5"));
    setWireless(false);
    // The change of the wireless switch reaches the controller as an event, some time after
    // setWireless() returns, so the getter is polled.
    ASSERT_TRUE(platformtest::waitFor([&] { return mController->getSystemWifiState() == WIFI_STATE_POWER_OFF; }));
    mCalls.clear();
    mController->scan(0);
    EXPECT_TRUE(mCalls.has("state 5 sees 1")) << testing::PrintToString(mCalls.calls());
    mCalls.clear();
    // The join is accepted and completes with the radio switched off; only the reported state
    // stays at power-off until the switch is turned on again.
    ASSERT_TRUE(mController->connect(0, "HomeNet", "", "", "", ""));
    EXPECT_TRUE(mCalls.has("state 3 sees 1"));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0"));
    mCalls.mAskDuring = false;
    EXPECT_EQ(mController->getSystemWifiState(), WIFI_STATE_POWER_OFF) << "joined, but powered off";
    setWireless(true);
    EXPECT_TRUE(platformtest::waitFor([&] { return mController->getSystemWifiState() == WIFI_STATE_CONNECTED; }));
    EXPECT_EQ(mController->getCurrentSSID(0), "HomeNet");
    // An index without an interface, too high or negative, gives an empty name.
    EXPECT_EQ(mController->getCurrentSSID(1), "");
    EXPECT_EQ(mController->getCurrentSSID(-1), "");
}

// Beacon data comes only on request, and a request is used up by one successful delivery.
// Comparing the whole list of calls also fixes their order: scanning, back to disconnected, scan
// complete, then the data.
TEST_F(WifiOnNetworkManager, BeaconDataFromAScan) {
    startNetworkManager();
    makeController();
    mController->scan(0);  // nobody asked for beacon data
    EXPECT_EQ(mCalls.calls(), (std::vector<std::string>{"state 5", "state 2", "scancomplete 0"}));
    mCalls.clear();
    // The request runs a scan by itself and delivers before it returns, so mNetworks can be read
    // straight afterwards.
    EXPECT_EQ(mController->getWifiBeacon(0), WDC_SUCCESS);
    EXPECT_EQ(mCalls.calls(), (std::vector<std::string>{"state 5", "state 2", "scancomplete 0", "beacon 2"}));
    auto& networks = mCalls.mNetworks;
    ASSERT_EQ(networks.size(), 2u);
    // Networks are looked up by name, so the test does not depend on the order in which they are
    // delivered.
    auto receiver = std::find_if(networks.begin(), networks.end(), [](const Network& n) { return n.ssid == "ReceiverNet"; });
    auto home = std::find_if(networks.begin(), networks.end(), [](const Network& n) { return n.ssid == "HomeNet"; });
    ASSERT_NE(receiver, networks.end());
    ASSERT_NE(home, networks.end());
    EXPECT_EQ(receiver->bssid, "A1B2C3D4E5F6");
    EXPECT_EQ(receiver->rssi, -42) << "the kernel's signal, not NetworkManager's percentage";
    EXPECT_EQ(receiver->quality, 100);
    EXPECT_EQ(receiver->informationElements, (std::vector<uint8_t>{0xdd, 0x04, 0x00, 0x11, 0x22, 0x33}));
    EXPECT_EQ(home->bssid, "001122334455");
    // The pair fits quality / 2 - 100, that is 80 / 2 - 100 = -60. By the same rule even 100 %
    // gives only -50, so the receiver's -42 above cannot have come from a percentage.
    EXPECT_EQ(home->rssi, -60);  // 80 % with no kernel record
    EXPECT_EQ(home->quality, 80);
    EXPECT_TRUE(home->informationElements.empty());
    // Timestamps are milliseconds since the system clock's epoch; the check below accepts those
    // from the last minute.
    uint64_t now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch()).count());
    EXPECT_LE(receiver->timestamp, now);
    EXPECT_GT(receiver->timestamp, now - 60000);
    // Delivered once: the next scan brings no beacon data unless asked again.
    mCalls.clear();
    mController->scan(0);
    EXPECT_EQ(mCalls.count("beacon"), 0u);
}

// A request outlives a failed scan: the caller is told with a null delivery, and the next scan
// that succeeds still brings the data.
TEST_F(WifiOnNetworkManager, AFailedScanKeepsTheBeaconRequestForTheNextOne) {
    startNetworkManager();
    makeController();
    replaceMethod(mDevice, "org.freedesktop.NetworkManager.Device.Wireless", "GetAllAccessPoints", "", "ao",
                  "raise dbus.exceptions.DBusException('radio gone', name='org.freedesktop.NetworkManager.Failed')");
    // Success here means only that the request was accepted. The scan's failure is reported
    // through scanfailed and the null beacon.
    EXPECT_EQ(mController->getWifiBeacon(0), WDC_SUCCESS);
    EXPECT_EQ(mCalls.calls(), (std::vector<std::string>{"state 5", "state 2", "scanfailed 0 -32768", "beacon null"}));
    replaceMethod(mDevice, "org.freedesktop.NetworkManager.Device.Wireless", "GetAllAccessPoints", "", "ao",
                  "ret = self.access_points");
    mCalls.clear();
    // An ordinary scan, without a new request, delivers the two networks because the earlier
    // request is still open.
    mController->scan(0);
    EXPECT_EQ(mCalls.calls(), (std::vector<std::string>{"state 5", "state 2", "scancomplete 0", "beacon 2"}));
}

// A refused request must leave no trace: no scan starts, no callback comes, and no later scan
// delivers data on its behalf.
TEST_F(WifiOnNetworkManager, BeaconRequestsForAWrongIndexOrAPoweredOffRadio) {
    startNetworkManager();
    makeController();
    EXPECT_EQ(mController->getWifiBeacon(1), WDC_BAD_INTERFACE_INDEX);
    EXPECT_EQ(mController->getWifiBeacon(-1), WDC_BAD_INTERFACE_INDEX);
    setWireless(false);
    // Waits for the callback rather than the getter. A "state 1" arriving after the clear() below
    // would make the check for an empty list fail.
    ASSERT_TRUE(platformtest::waitFor([&] { return mCalls.has("state 1"); }));
    mCalls.clear();
    EXPECT_EQ(mController->getWifiBeacon(0), WDC_POWERED_OFF);
    EXPECT_TRUE(mCalls.calls().empty()) << "a scan was started";
    // Nothing was marked as wanted either: a later scan delivers no beacon data.
    setWireless(true);
    ASSERT_TRUE(platformtest::waitFor([&] { return mCalls.has("state 2"); }));
    mCalls.clear();
    mController->scan(0);
    EXPECT_EQ(mCalls.count("beacon"), 0u);
}

// A refused connect only returns false: it announces no second connecting state and brings no
// connectResult of its own.
TEST_F(WifiOnNetworkManager, ASecondConnectWhileJoiningIsRefused) {
    startNetworkManager();
    makeController(50ms);
    // The mock sleeps 1.5 seconds before it joins, which keeps the first join under way while the
    // second connect is made.
    replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo",
                  "import time; time.sleep(1.5); ret = self.add_and_activate_connection(self, args[0], args[1], args[2])");
    // True means that the join was started; its outcome comes later through connectResult.
    ASSERT_TRUE(mController->connect(0, "ReceiverNet", "secret", "", "", ""));
    EXPECT_FALSE(mController->connect(0, "HomeNet", "", "", "", ""));
    EXPECT_EQ(mCalls.count("state 3"), 1u);
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0"));
    // Leaves time for a wrong second result to arrive before the count is checked.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(mCalls.count("connectResult"), 1u);
    EXPECT_EQ(mController->getCurrentSSID(0), "ReceiverNet");
}

TEST_F(WifiOnNetworkManager, OfConnectsRacingEachOtherExactlyOneStartsAJoin) {
    startNetworkManager();
    makeController(50ms);
    // A slow join, so that every caller races the one join in progress: on a loaded machine a quick
    // join could finish before the last caller runs, and that caller would rightly start another.
    replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo",
                  "import time; time.sleep(1.5); ret = self.add_and_activate_connection(self, args[0], args[1], args[2])");
    // Counts the callers that were told true. The check and the start of a join must be one atomic
    // step in the controller, or two of the eight could both find no join in progress.
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] { started += mController->connect(0, "HomeNet", "", "", "", "") ? 1 : 0; });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(started.load(), 1);
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(mCalls.count("connectResult"), 1u);
}

// A request made while a scan runs returns at once, starts no second scan, and is answered when
// the running scan ends.
TEST_F(WifiOnNetworkManager, ABeaconRequestDuringAScanIsAnsweredByThatScanOnce) {
    startNetworkManager();
    // A NetworkManager that stamps the end of each scan: the scan waits for the stamp to change.
    QDBusMessage added = mock("AddProperty", {QString("org.freedesktop.NetworkManager.Device.Wireless"),
                                              QString("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(1)))},
                              mDevice);
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    makeController();
    // The scan needs a thread of its own because it blocks until LastScan changes, which this test
    // does only further down.
    std::thread scanning([&] { mController->scan(0); });
    ASSERT_TRUE(mCalls.waitFor("state 5"));
    auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(mController->getWifiBeacon(0), WDC_SUCCESS);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s) << "the request waited for the scan";
    EXPECT_EQ(mCalls.count("beacon"), 0u);
    // Moving the stamp from 1 to 2 is what the waiting scan takes as its end.
    QDBusMessage stamped = mock("SetProperty", {mDevice, QString("org.freedesktop.NetworkManager.Device.Wireless"),
                                                QString("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(2)))});
    ASSERT_EQ(stamped.type(), QDBusMessage::ReplyMessage);
    scanning.join();
    ASSERT_TRUE(mCalls.waitFor("beacon 2"));
    std::this_thread::sleep_for(300ms);  // the scan-cache event must not deliver it a second time
    EXPECT_EQ(mCalls.count("beacon"), 1u);
    EXPECT_EQ(mCalls.count("scancomplete"), 1u);
}

// Joining through a stored profile must neither add a profile nor change the "connection" section,
// where a new network's automatic joining is switched off.
TEST_F(WifiOnNetworkManager, AKnownNetworkIsJoinedWithItsProfileUntouched) {
    startNetworkManager();
    QString profile = addProfile("home", "HomeNet");
    NmSettings before = settingsOf(profile);
    QStringList profilesBefore = connections();
    makeController();
    ASSERT_TRUE(mController->connect(0, "HomeNet", "", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0"));
    EXPECT_EQ(connections(), profilesBefore) << "a second profile was made";
    EXPECT_EQ(settingsOf(profile).value("connection"), before.value("connection"));
    EXPECT_EQ(mController->getCurrentSSID(0), "HomeNet");
    EXPECT_EQ(mController->getSystemWifiState(), WIFI_STATE_CONNECTED);
}

// A profile made by the controller stays stored with its key, but with autoconnect off and
// priority -999.
TEST_F(WifiOnNetworkManager, ANewNetworkIsLeftOutOfAutomaticJoiningAfterTheDelay) {
    startNetworkManager();
    makeController(400ms);
    QStringList before = connections();
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(mController->connect(0, "ReceiverNet", "s3cret", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0"));
    // The result is held back until the delay has passed, so the settings can be read as soon as
    // it arrives.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
    QStringList after = connections();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The mock lists a newly added profile last.
    QString made = after.back();
    NmSettings settings = settingsOf(made);
    EXPECT_EQ(settings["802-11-wireless"]["ssid"].toByteArray(), QByteArray("ReceiverNet"));
    EXPECT_EQ(settings["connection"]["autoconnect"].toBool(), false);
    EXPECT_EQ(settings["connection"]["autoconnect-priority"].toInt(), -999);
    // NetworkManager's GetSettings leaves secrets out, so an update built from that reply alone
    // would drop the key.
    EXPECT_EQ(settings["802-11-wireless-security"]["psk"].toString(), "s3cret") << "the password was lost";
    // Leaving touches nothing more, and no other profile.
    mCalls.clear();
    mController->disconnect(0);
    EXPECT_TRUE(mCalls.has("disconnectResult 0"));
    EXPECT_EQ(connections(), after);
}

// A join with a key tries that key: a profile this controller made for an earlier join (with a
// mistyped key, say) takes the new one; a profile of the user's own is left as it is.
TEST_F(WifiOnNetworkManager, TheKeyGivenIsTheKeyTried) {
    startNetworkManager();
    // As NetworkManager does, the new profile keeps the settings it was given; the receiver's network
    // lets in only the key "right".
    const std::string activeState = "objects[active].Set('org.freedesktop.NetworkManager.Connection.Active', "
                                    "'State', dbus.UInt32(2 if ok else 4))";
    // This replacement copies the given settings into the new profile, then sets the active
    // connection's state to 2, activated, if the stored key is "right", and otherwise to 4,
    // deactivated.
    replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo",
                  QString::fromStdString(
                      "ret = self.add_and_activate_connection(self, args[0], args[1], args[2])\n"
                      "c = objects[ret[0]]\n"
                      "for k in args[0]: c.settings.setdefault(k, {}).update(args[0][k])\n"
                      "active = ret[1]\n"
                      "ok = str(c.settings.get('802-11-wireless-security', {}).get('psk', '')) == 'right'\n" +
                      activeState));
    // Activating a stored profile is judged by the key in that profile, and only if its id is
    // "ReceiverNet". The profile "home", added below, therefore activates whatever key the caller
    // passes.
    replaceMethod(kNmPath, kNm, "ActivateConnection", "ooo", "o",
                  QString::fromStdString(
                      "ret = self.activate_connection(self, args[0], args[1], args[2])\n"
                      "s = objects[args[0]].settings\n"
                      "active = ret\n"
                      "ok = str(s['connection']['id']) != 'ReceiverNet' or "
                      "str(s.get('802-11-wireless-security', {}).get('psk', '')) == 'right'\n" +
                      activeState));
    makeController(50ms);
    const QStringList before = connections();
    // The call itself succeeds; the wrong key shows only in the result. The failed join leaves its
    // profile behind with the key "wrong", which is the starting point for the second join.
    ASSERT_TRUE(mController->connect(0, "ReceiverNet", "wrong", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 -32767"));
    ASSERT_EQ(connections().size(), before.size() + 1);
    const QString made = connections().back();
    EXPECT_EQ(settingsOf(made)["802-11-wireless-security"]["psk"].toString(), "wrong");

    mCalls.clear();
    // The mock reads the key from the stored profile, so this join can succeed only if the new key
    // was written there first. The profile count shows that the old profile was updated rather
    // than joined by another.
    ASSERT_TRUE(mController->connect(0, "ReceiverNet", "right", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0")) << testing::PrintToString(mCalls.calls());
    EXPECT_EQ(connections().size(), before.size() + 1) << "a second profile was made";
    EXPECT_EQ(settingsOf(made)["802-11-wireless-security"]["psk"].toString(), "right");
    EXPECT_EQ(settingsOf(made)["connection"]["autoconnect"].toBool(), false);

    const QString home = addProfile("home", "HomeNet");
    const NmSettings homeBefore = settingsOf(home);
    mCalls.clear();
    // The user's profile is joined even though a key was given, and the key is not written into
    // it. The checks below look for any section the controller might have added.
    ASSERT_TRUE(mController->connect(0, "HomeNet", "other", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 0")) << testing::PrintToString(mCalls.calls());
    EXPECT_EQ(settingsOf(home).value("connection"), homeBefore.value("connection"));
    EXPECT_FALSE(settingsOf(home).contains("802-11-wireless-security")) << "the user's own profile got a key";
    EXPECT_FALSE(settingsOf(home).contains("user"));
}

TEST_F(WifiOnNetworkManager, LeavingTheUsersOwnNetworkLeavesItsProfileAlone) {
    startNetworkManager();
    QString profile = addProfile("home", "HomeNet");
    // State 2 makes the machine already joined to HomeNet through the user's profile before the
    // controller exists, so this is a network the controller did not join itself.
    QDBusMessage active = mock("AddActiveConnection", {QStringList{mDevice}, profile,
                                                       QString("/org/freedesktop/NetworkManager/AccessPoint/ap2"),
                                                       QString("homeactive"), 2u});
    ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage) << active.errorMessage().toStdString();
    NmSettings before = settingsOf(profile);
    makeController();
    ASSERT_EQ(mController->getCurrentSSID(0), "HomeNet");
    mController->disconnect(0);
    EXPECT_TRUE(mCalls.has("disconnectResult 0"));
    EXPECT_EQ(settingsOf(profile).value("connection"), before.value("connection"));
    // The key must be absent altogether, not merely true: leaving writes nothing into the profile.
    EXPECT_FALSE(settingsOf(profile).value("connection").contains("autoconnect"));
    EXPECT_EQ(mController->getCurrentSSID(0), "");
}

// Changes made outside the controller are reported on another thread than the caller's, and
// disconnect() ends these reports.
TEST_F(WifiOnNetworkManager, EventsArriveOnTheEventThreadUntilDisconnect) {
    startNetworkManager();
    QString profile = addProfile("home", "HomeNet");
    makeController();
    setWireless(false);
    ASSERT_TRUE(mCalls.waitFor("state 1"));
    EXPECT_NE(mCalls.lastThread(), std::this_thread::get_id());
    setWireless(true);
    ASSERT_TRUE(mCalls.waitFor("state 2"));
    // The machine joins a network on its own: an SSID event.
    QDBusMessage active = mock("AddActiveConnection", {QStringList{mDevice}, profile,
                                                       QString("/org/freedesktop/NetworkManager/AccessPoint/ap2"),
                                                       QString("homeactive"), 2u});
    ASSERT_EQ(active.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(mCalls.waitFor("connectChangeResult 0"));
    EXPECT_TRUE(mCalls.has("state 4"));

    mController->disconnect(0);
    // Cleared only after disconnect() has returned, which drops its own callbacks. What is
    // recorded from here on could come only from the two switches of the radio.
    mCalls.clear();
    setWireless(false);
    setWireless(true);
    // Absence cannot be waited for, so events get half a second to show up.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(mCalls.calls().empty()) << testing::PrintToString(mCalls.calls());
}

// With no NetworkManager on the bus, connect and autoConnect return false and also report -32765
// through the callback, unlike a connect refused because a join is running. The getters answer
// with power-off and an empty name.
TEST_F(WifiOnNetworkManager, WithoutNetworkManagerEveryCallSaysSo) {
    makeController();  // the bus runs, NetworkManager does not
    EXPECT_FALSE(mController->available());
    EXPECT_FALSE(mController->connect(0, "ReceiverNet", "", "", "", ""));
    EXPECT_FALSE(mController->autoConnect(0, "ReceiverNet"));
    mController->disconnect(0);
    mController->scan(0);
    EXPECT_EQ(mCalls.calls(), (std::vector<std::string>{"connectResult 0 -32765", "connectResult 0 -32765",
                                                        "disconnectResult -32765", "scanfailed 0 -32765"}));
    EXPECT_EQ(mController->getWifiBeacon(0), WDC_BAD_INTERFACE_INDEX);
    EXPECT_EQ(mController->getSystemWifiState(), WIFI_STATE_POWER_OFF);
    EXPECT_EQ(mController->getCurrentSSID(0), "");
}

TEST_F(WifiOnNetworkManager, AJoinOfANetworkOutOfRangeFails) {
    startNetworkManager();
    makeController();
    ASSERT_TRUE(mController->connect(0, "Elsewhere", "", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 -32767"));
    // connect does not refuse an unknown index at once as getWifiBeacon does: it returns true, and
    // the failure comes later with the index that was asked for.
    ASSERT_TRUE(mController->connect(2, "HomeNet", "", "", "", ""));
    ASSERT_TRUE(mCalls.waitFor("connectResult 2 -32767"));
}

// A join gets one more attempt, after one scan, when the first fails at the association. Python
// code put into the mock records each attempt and makes the chosen ones fail.
TEST_F(WifiOnNetworkManager, AFailedAssociationWithTheCachedNetworkIsTriedOnceMoreAfterAFreshScan) {
    const std::string refuse = "raise dbus.exceptions.DBusException('no association', name='org.freedesktop.NetworkManager.Failed')";
    const std::string addAndActivate = "ret = self.add_and_activate_connection(self, args[0], args[1], args[2])";
    const std::string activate = "ret = self.activate_connection(self, args[0], args[1], args[2])";
    // Appends to the mock's trail and sets "first" only for the first attempt of the case: after
    // one entry the count is 1, after two it is 2. Both methods share the trail, so an add
    // followed by an activation counts as two attempts.
    const std::string first = std::string("t = ") + kTrail + "\nt.append('associate')\nfirst = t.count('associate') == 1\n";
    struct Case {
        const char* what;
        bool knownProfile;
        std::string addAndActivateCode;
        std::string activateCode;
        const char* result;
        // By how many the stored profiles grow over the whole case, across both attempts.
        int newProfiles;
    };
    const Case cases[] = {
        {"a new network refused once", false, first + "if first: " + refuse + "\n" + addAndActivate, activate,
         "connectResult 0 0", 1},
        {"a new network refused every time", false, first + refuse, activate, "connectResult 0 -32767", 0},
        // The first attempt made a profile: the second one uses it rather than making another.
        {"a new network whose first activation falls through", false,
         first + addAndActivate +
             "\nif first: objects[ret[1]].Set('org.freedesktop.NetworkManager.Connection.Active', 'State', dbus.UInt32(4))",
         first + activate, "connectResult 0 0", 1},
        {"a known network refused once", true, first + addAndActivate, first + "if first: " + refuse + "\n" + activate,
         "connectResult 0 0", 0},
    };
    // Each case has a NetworkManager and a controller of its own, because replaced methods,
    // profiles and the trail would otherwise carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startNetworkManager();
        if (c.knownProfile) addProfile("receiver", "ReceiverNet");
        recordTrail();
        replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo", QString::fromStdString(c.addAndActivateCode));
        replaceMethod(kNmPath, kNm, "ActivateConnection", "ooo", "o", QString::fromStdString(c.activateCode));
        QStringList before = connections();
        makeController(50ms);
        ASSERT_TRUE(mController->connect(0, "ReceiverNet", "pw", "", "", ""));
        // Waits for a result of any kind, so a wrong code is shown by the next check instead of
        // running into the timeout.
        ASSERT_TRUE(platformtest::waitFor([&] { return mCalls.count("connectResult") == 1; }, 20s));
        EXPECT_TRUE(mCalls.has(c.result)) << testing::PrintToString(mCalls.calls());
        // Exactly one scan between two attempts, also when the second fails. In the third case the
        // first attempt is an add that ends in state 4 and the second activates the profile it
        // made, which gives the same trail.
        EXPECT_EQ(trail(), "associate,scan,associate");
        EXPECT_EQ(connections().size(), before.size() + c.newProfiles);
        mController.reset();
        // Without this the next case would start with a count of 1 and take the old result for its
        // own.
        mCalls.clear();
        mNetworkManager.stop();
    }
}

// autoConnect has no key to offer, so without a stored profile it must fail before it asks
// NetworkManager to activate anything.
TEST_F(WifiOnNetworkManager, AutoConnectJoinsOnlyThroughAStoredProfile) {
    SenderPlatform::setPlatformLogHandler(recordLine);
    startNetworkManager();
    addProfile("home", "HomeNet");
    makeController();
    // True again means only that the attempt was started; the missing profile is reported through
    // the callback.
    ASSERT_TRUE(mController->autoConnect(0, "ReceiverNet"));
    ASSERT_TRUE(mCalls.waitFor("connectResult 0 -32767"));
    EXPECT_TRUE(logged("autoConnect: no stored profile for SSID 'ReceiverNet'"));
    EXPECT_EQ(callsOf(kNmPath, "ActivateConnection"), 0u);
    EXPECT_EQ(callsOf(kNmPath, "AddAndActivateConnection"), 0u) << "a profile was made without credentials";

    mCalls.clear();
    ASSERT_TRUE(mController->autoConnect(0, "HomeNet"));
    ASSERT_TRUE(mCalls.waitFor("state 3"));
    EXPECT_EQ(callsOf(kNmPath, "ActivateConnection"), 1u);
    EXPECT_TRUE(platformtest::waitFor([&] { return mController->getCurrentSSID(0) == "HomeNet"; }));
    // A successful autoConnect shows through the state and the current SSID, and brings no
    // connectResult.
    EXPECT_EQ(mCalls.count("connectResult"), 0u);
}

// Destruction must interrupt a join at each of three waits, without a last callback, and still
// finish switching off automatic joining for a profile already made.
TEST_F(WifiOnNetworkManager, DestroyingTheControllerDuringAJoinEndsItsWaitsAtOnce) {
    const std::string activating =
        "ret = self.add_and_activate_connection(self, args[0], args[1], args[2])\n"
        "objects[ret[1]].Set('org.freedesktop.NetworkManager.Connection.Active', 'State', dbus.UInt32(1))";
    struct Case {
        const char* what;
        const char* ssid;
        std::string addAndActivateCode;  // empty: the mock's own
        // Becomes true once the join has reached the step named in the case, so that destruction
        // falls within that wait.
        std::function<bool()> inTheWait;
    };
    const Case cases[] = {
        // Out of range: the join waits for a scan that NetworkManager never stamps as done.
        {"waiting for a scan", "Elsewhere", "", [&] { return callsOf(mDevice, "RequestScan") == 1; }},
        {"waiting for the activation", "ReceiverNet", activating,
         [&] { return callsOf(kNmPath, "AddAndActivateConnection") == 1; }},
        {"waiting to take the new profile out of automatic joining", "ReceiverNet", "",
         [] { return logged("connect succeed: will reorder to last"); }},
    };
    SenderPlatform::setPlatformLogHandler(recordLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startNetworkManager();
        // With this property present a scan waits for the stamp to change, and nothing here
        // changes it.
        QDBusMessage added = mock("AddProperty", {QString("org.freedesktop.NetworkManager.Device.Wireless"),
                                                  QString("LastScan"), QVariant::fromValue(QDBusVariant(qlonglong(1)))},
                                  mDevice);
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage);
        if (!c.addAndActivateCode.empty()) {
            replaceMethod(kNmPath, kNm, "AddAndActivateConnection", "a{sa{sv}}oo", "oo", QString::fromStdString(c.addAndActivateCode));
        }
        QStringList before = connections();
        // Both times are a minute, so an end within one second can come only from the destruction,
        // not from a timeout.
        makeController(60s, 60s);
        ASSERT_TRUE(mController->connect(0, c.ssid, "pw", "", "", ""));
        ASSERT_TRUE(platformtest::waitFor(c.inTheWait, 20s));
        auto begin = std::chrono::steady_clock::now();
        mController.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
        EXPECT_EQ(mCalls.count("connectResult"), 0u) << "a callback into an owner that is destroying the controller";
        // A profile made for the receiver's network is still taken out of automatic joining.
        QStringList after = connections();
        // The case waiting for a scan never gets as far as making a profile, so there is nothing
        // to check for it.
        if (after.size() > before.size()) {
            EXPECT_EQ(settingsOf(after.back())["connection"]["autoconnect"].toBool(), false);
        }
        mCalls.clear();
        mNetworkManager.stop();
    }
}

// NetworkManager held stopped: it takes calls (the bus passes them on) and never answers.
class HeldStopped {
public:
    // SIGSTOP cannot be caught or ignored, and the process keeps its bus connection while stopped,
    // so callers see silence rather than a missing service.
    explicit HeldStopped(pid_t pid) : mPid(pid) { kill(mPid, SIGSTOP); }
    // A stopped process does not act on an ordinary termination signal until it is continued, so
    // it has to run again before the fixture's teardown, which comes after the test body's objects
    // are destroyed.
    ~HeldStopped() { kill(mPid, SIGCONT); }

private:
    pid_t mPid;
};

// The owner halts the controller as it shuts down: a call under way to a NetworkManager that never
// answers (three calls of ten seconds each, for the machine's network) ends soon after the halt, and
// a call made later fails at once, so no thread of the owner is held while it shuts down.
TEST_F(WifiOnNetworkManager, HaltingEndsTheWaitForANetworkManagerThatNeverAnswers) {
    startNetworkManager();
    makeController();
    // The controller must have found NetworkManager before it is stopped; otherwise the call below
    // could return early for lack of an interface.
    ASSERT_TRUE(mController->available());
    HeldStopped networkManager(mNetworkManager.pid());
    // Set just before the call, so the halt is not made before the asking thread has started.
    std::atomic<bool> asking{false};
    std::thread asker([&] {
        asking = true;
        EXPECT_EQ(mController->getCurrentSSID(0), "");
    });
    ASSERT_TRUE(platformtest::waitFor([&] { return asking.load(); }));
    const auto halted = std::chrono::steady_clock::now();
    mController->setScansHalted(true);
    asker.join();
    // Far below the thirty seconds that three unanswered calls would take, yet with room for a
    // busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - halted, 5s) << "the call waited for NetworkManager past the halt";
    const auto later = std::chrono::steady_clock::now();
    // After a halt the getter answers as it does without NetworkManager.
    EXPECT_EQ(mController->getSystemWifiState(), WIFI_STATE_POWER_OFF);
    EXPECT_LT(std::chrono::steady_clock::now() - later, 2s) << "a call after the halt's grace waited";
}

// Qt takes in the name the bus gives a new connection on a thread of its own, unguarded against the
// calls of other threads (../linux/bus_connection.h): a call made at once crashed now and then on a
// busy machine. The controller's connection calls NetworkManager only once the bus has answered it.
TEST_F(WifiOnNetworkManager, ItsConnectionCallsNetworkManagerOnlyOnceTheBusHasAnsweredIt) {
    startNetworkManager();
    // Started before the controller is made, since it has to see the very first call of the new
    // connection.
    platformtest::BusMonitor monitor;
    ASSERT_TRUE(monitor.start(mAddress, mDir.path()));
    makeController();
    ASSERT_TRUE(mController->available());
    std::vector<std::string> first;
    // The predicate keeps what it read in "first", so the comparison below uses the same reading
    // that ended the wait.
    ASSERT_TRUE(platformtest::waitFor([&] { return !(first = monitor.firstCalls(kNm)).empty(); }, 20s));
    EXPECT_EQ(first, (std::vector<std::string>{"GetDevices after the bus answered"}));
}

// Disconnected, rather than power-off, shows that the factory's controller reached the mock:
// without a NetworkManager the state reads as power-off.
TEST_F(WifiOnNetworkManager, FactoryMakesANetworkManagerController) {
    startNetworkManager();
    auto controller = WifiDeviceControllerFactory().CreateWifiDeviceController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getSystemWifiState(), WIFI_STATE_DISCONNECTED);
}

}  // namespace
