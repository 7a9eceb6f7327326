// The Wi-Fi manager on the scripted controller, its state machine running: joins with their
// retries, system state reports, leaving, beacon data, and the life of the machine's thread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wifi/wifi_manager.h"
#include "wifi_test_support.h"

namespace {

using namespace Sender;
using namespace SenderPlatform;
using wifitest::FakeWifiController;
using wifitest::RecordedLog;
using wifitest::RecordingCallback;

const WDC_RET_CODE kFail = WDC_CONNECT_FAILED;

// Each test gets a manager that is built but not opened, on a controller whose system state is
// Disconnected. A test that needs another start calls make() again. TearDown drops the manager
// while the callback and the log still exist.
class Manager : public testing::Test {
protected:
    void SetUp() override { make(WIFI_STATE_DISCONNECTED); }
    void TearDown() override { mManager.reset(); }
    // The old manager goes first, so that two never write to the one log and callback. The
    // controller moves into the new manager, and mController is only a borrowed pointer that
    // dangles once that manager is gone. The system state is set before the manager can ask for
    // it.
    void make(SystemWifiStateType system, bool withCallback = true) {
        mManager.reset();
        auto controller = std::make_unique<FakeWifiController>();
        mController = controller.get();
        mController->mSystemState = system;
        mManager = std::make_unique<WifiManager>(std::move(controller));
        if (withCallback) mManager->setControlCallback(&mCallback);
    }
    // An ASSERT in here ends only this helper, not the calling test, which then goes on with a
    // recorded failure. The log is not cleared here, so a state line left by an earlier manager
    // can satisfy awaitState early; tests that build several managers with the same state clear it
    // first.
    void openAndStart(WIFI_MANAGER_SM_STATE expected) {
        ASSERT_TRUE(mManager->open());
        ASSERT_TRUE(mManager->start());
        ASSERT_TRUE(mLog.awaitState(expected));
        // For ST_CHECK_WIFI_STATE the closing line of the Init action is awaited too, since the
        // state line alone does not show that the action has ended. For other states the line
        // awaited here is the one awaitState has just found.
        ASSERT_TRUE(mLog.waitForLine(expected == ST_CHECK_WIFI_STATE ? "action_Init_Check--" : "Current state = " +
                                     std::to_string(expected)));
    }
    size_t count(const std::vector<int>& events, int event) {
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }

    // Members are destroyed in reverse order, so the log and the callback outlive the manager that
    // writes to them from its threads.
    RecordedLog mLog;
    RecordingCallback mCallback;
    FakeWifiController* mController = nullptr;
    std::unique_ptr<WifiManager> mManager;
};

TEST_F(Manager, RegistersItselfWithTheControllerAndLeavesInTheSameOrder) {
    // The whole list is compared, so an additional controller call during construction fails the
    // test as well as a changed order.
    EXPECT_EQ(mController->calls(), (std::vector<std::string>{"setcontrolcallback set", "setwifibeaconcallback set",
                                                              "setsystemcallback set"}));
    // The controller goes with the manager; its log of calls is read from the manager's lines.
    mManager.reset();
    EXPECT_EQ(mLog.count("WifiManager::~WifiManager--"), 1u);
}

// The limit is three retries per request, which makes four joins at most. The first half succeeds
// on the fourth join, the second half fails on it.
TEST_F(Manager, ThreeFailedJoinsThenASuccessAndThenFourFailures) {
    openAndStart(ST_DISCONNECT);
    // Each join takes one code from the front: the request and the first two retries fail, and the
    // third retry succeeds.
    mController->queueJoinResults({kFail, kFail, kFail, WDC_SUCCESS});
    mLog.clear();
    ASSERT_TRUE(mManager->connectToTarget("ReceiverNet"));
    ASSERT_TRUE(mCallback.waitFor("connectSuccess"));
    // The four bars separate the password and the three reserved strings, all empty here. Four
    // calls are one request plus three retries.
    EXPECT_EQ(mController->count("connect 0 ReceiverNet||||"), 4u);
    const auto events = mLog.postedEvents();
    EXPECT_EQ(count(events, EV_CONNECT_FAIL), 3u);
    EXPECT_EQ(count(events, EV_RETRY), 3u);
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectSuccess"}));
    // An answered request leaves no target SSID behind, whether it succeeded or, as below, failed.
    EXPECT_EQ(mManager->getTargetWifiSSID(), "");

    // The count was reset: four more failures take all three retries again.
    mController->waitForJoinsToEnd();
    // The fourth failure finds no retry left and becomes the single connectFail. Had the first
    // request's three retries still counted, connectFail would come after the first of these
    // codes.
    mController->queueJoinResults({kFail, kFail, kFail, kFail});
    mController->clearCalls();
    mCallback.clear();
    mLog.clear();
    ASSERT_TRUE(mManager->connectToTarget("ReceiverNet"));
    ASSERT_TRUE(mCallback.waitFor("connectFail"));
    EXPECT_EQ(mController->count("connect 0 ReceiverNet||||"), 4u);
    EXPECT_EQ(mLog.containing("interface_id = 0"), 4u);
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectFail"}));
    EXPECT_EQ(mManager->getTargetWifiSSID(), "");
    // connectFail arrives before the machine has settled, so the posted events are read only after
    // this line. Otherwise the second Check could still be on its way.
    ASSERT_TRUE(mLog.waitForLine("action_CheckWifiState_Disconnected--"));
    const auto after = mLog.postedEvents();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(count(after, EV_RETRY), 3u);
    // Given up, the manager posts Check; Connecting answers it with the Check that reads the system.
    EXPECT_EQ(count(after, EV_CHECK), 2u);
    EXPECT_EQ(mLog.count("action_Connecting_Check++"), 1u);
    // Nothing joins any more.
    mController->waitForJoinsToEnd();
    // The queue is empty by now, so a further join would succeed in the fake. The unchanged number
    // of calls shows that none was started.
    EXPECT_EQ(mController->count("connect"), 4u);
}

// Held joins let the test place its second request exactly while the first retry is running.
TEST_F(Manager, AConnectToTargetDuringTheRetriesKeepsTheCount) {
    openAndStart(ST_DISCONNECT);
    mController->holdJoins(true);
    // Four codes and four releases fit one request with three retries. If the second request
    // restarted the count, a further join would wait for a release that never comes, and
    // connectFail would not arrive.
    mController->queueJoinResults({kFail, kFail, kFail, kFail});
    mManager->connectToTarget("ReceiverNet");
    mController->releaseJoin();
    ASSERT_TRUE(mLog.waitForLine("action_Disconnect_Retry++"));
    // The call count belongs to the controller, so no particular log line marks it; waitFor checks
    // it again at short intervals.
    ASSERT_TRUE(mLog.waitFor([&] { return mController->count("connect") == 2; }));
    mManager->connectToTarget("ReceiverNet");  // refused by the controller: that join runs already
    ASSERT_TRUE(mLog.waitForLine("ERROR !!! connect fail ! SSID = ReceiverNet"));
    // The refused request gets no answer of its own, because the running join will still answer
    // for the same network.
    EXPECT_TRUE(mCallback.calls().empty());
    // Releases are counted, so all three can be given at once although the later joins have not
    // started yet.
    for (int i = 0; i < 3; ++i) mController->releaseJoin();
    ASSERT_TRUE(mCallback.waitFor("connectFail"));
    EXPECT_EQ(mLog.containing("interface_id = 0"), 4u) << "the second request restarted the count";
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectFail"}));
}

// A result that arrives while no callback is set posts no event, keeps the target SSID and uses up
// no retry.
TEST_F(Manager, WithoutAControlCallbackAJoinResultChangesNothingNotEvenTheCount) {
    make(WIFI_STATE_DISCONNECTED, false);
    openAndStart(ST_DISCONNECT);
    mController->queueJoinResults({kFail});
    mLog.clear();
    mManager->connectToTarget("ReceiverNet");
    ASSERT_TRUE(mLog.waitForLine("WifiManager::connectResult--"));
    // The join request is the only event: neither EV_CONNECT_FAIL nor EV_RETRY follows the failed
    // result.
    EXPECT_EQ(mLog.postedEvents(), (std::vector<int>{EV_CONNECT_BY_MANAGER}));
    EXPECT_EQ(mManager->getTargetWifiSSID(), "ReceiverNet");

    mManager->setControlCallback(&mCallback);
    mController->waitForJoinsToEnd();
    mController->queueJoinResults({kFail, kFail, kFail, kFail});
    mLog.clear();
    mManager->connectToTarget("ReceiverNet");
    ASSERT_TRUE(mCallback.waitFor("connectFail"));
    // Four results mean that all three retries were left. Had the earlier failure counted, only
    // three joins would have run before connectFail.
    EXPECT_EQ(mLog.containing("interface_id = 0"), 4u);
}

// A join asked for where the machine cannot join yet (Init, CheckWifiState) waits until the state is
// known and then goes on; where it cannot join at all (Wi-Fi off) it is refused at once. Either way
// the user interface hears back.
TEST_F(Manager, EveryJoinRequestIsAnswered) {
    struct Case {
        const char* what;
        SystemWifiStateType system;
        WIFI_MANAGER_SM_STATE machine;  // ST_INIT: opened, not started
        // When set, this is reported after the request has been held; nullopt means that nothing
        // further is reported.
        std::optional<SystemWifiStateType> thenReported;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"Wi-Fi off", WIFI_STATE_POWER_OFF, ST_POWER_OFF, std::nullopt, "connectFail"},
        {"before the machine started", WIFI_STATE_DISCONNECTED, ST_INIT, std::nullopt, "connectSuccess"},
        {"while a scan runs, which then ends", WIFI_STATE_SCANNING, ST_CHECK_WIFI_STATE, WIFI_STATE_DISCONNECTED,
         "connectSuccess"},
        {"while a scan runs, then Wi-Fi is switched off", WIFI_STATE_SCANNING, ST_CHECK_WIFI_STATE,
         WIFI_STATE_POWER_OFF, "connectFail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.system);
        // Cleared after make(), when the previous manager is gone and can no longer add a call to
        // this case.
        mCallback.clear();
        mLog.clear();
        if (c.machine == ST_INIT) {
            ASSERT_TRUE(mManager->open());
        } else {
            openAndStart(c.machine);
        }
        mManager->connectToTarget("ReceiverNet");
        // Here the request comes between open and start, so it has to wait in the machine until
        // the thread runs.
        if (c.machine == ST_INIT) ASSERT_TRUE(mManager->start());
        if (c.thenReported) {
            // The report must come after the request is held, or the case would test a join asked
            // for in an already known state.
            ASSERT_TRUE(mLog.waitForLine("WifiManager::joinHeld--"));
            // Set before the report, because the fake's scan reports mSystemState: a scan that
            // follows then agrees with the report instead of undoing it.
            mController->mSystemState = *c.thenReported;
            mController->reportState(*c.thenReported);
        }
        ASSERT_TRUE(mCallback.waitFor(c.answer)) << testing::PrintToString(mCallback.calls());
        EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{c.answer}));
        // A request that ends in connectFail here never reaches the controller; the others reach
        // it exactly once.
        EXPECT_EQ(mController->count("connect"), std::string(c.answer) == "connectSuccess" ? 1u : 0u);
        EXPECT_EQ(mManager->getTargetWifiSSID(), "");
        // The worker that gave the answer may still be inside connectResult, so it is joined
        // before the next make() destroys the manager.
        mController->waitForJoinsToEnd();
    }
}

// A join whose failure comes once the machine has left Connecting: switched off meanwhile, or back
// on the machine's own network. No retry can run from there; the user hears the failure at once.
TEST_F(Manager, AJoinFailingAfterTheMachineMovedOnIsAnswered) {
    // The join is held while the state is reported and released only when the machine has reached
    // the expected state, so the failure surely arrives too late for Connecting.
    struct Case {
        const char* what;
        SystemWifiStateType during;  // reported while the join runs
        WIFI_MANAGER_SM_STATE machine;
    };
    for (const Case& c : {Case{"Wi-Fi switched off", WIFI_STATE_POWER_OFF, ST_POWER_OFF},
                          Case{"back on its own network", WIFI_STATE_CONNECTED, ST_CONNECTED}}) {
        SCOPED_TRACE(c.what);
        make(WIFI_STATE_DISCONNECTED);
        mCallback.clear();
        mLog.clear();
        openAndStart(ST_DISCONNECT);
        mController->holdJoins(true);
        mController->queueJoinResults({kFail});
        mManager->connectToTarget("ReceiverNet");
        ASSERT_TRUE(mLog.waitForLine("Current state = " + std::to_string(ST_CONNECTING)));
        mController->mSystemState = c.during;
        mController->reportState(c.during);
        ASSERT_TRUE(mLog.awaitState(c.machine));
        mController->releaseJoin();
        ASSERT_TRUE(mCallback.waitFor("connectFail")) << testing::PrintToString(mCallback.calls());
        // One failed join gives one connectFail here, without the three retries that a failure in
        // Connecting would have.
        EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectFail"}));
        EXPECT_EQ(mManager->getTargetWifiSSID(), "");
        mController->waitForJoinsToEnd();
    }
}

// A controller that answers a join from inside connect and then returns false (no Wi-Fi service)
// has answered that join: the retries run on its answers, and the user hears one failure.
TEST_F(Manager, AJoinRefusedFromInsideConnectIsReportedOnce) {
    openAndStart(ST_DISCONNECT);
    // Each connect now calls connectResult with a failure before it returns false, so the manager
    // hears of the same refusal twice.
    mController->mRefuseInline = true;
    mLog.clear();
    mManager->connectToTarget("ReceiverNet");
    ASSERT_TRUE(mCallback.waitFor("connectFail"));
    // Given up, the machine reads the system state and settles where it is.
    ASSERT_TRUE(mLog.waitForLine("action_CheckWifiState_Disconnected--"));
    // One request and three retries, as with failures that arrive from another thread: the false
    // return values add no attempt and use none up.
    EXPECT_EQ(mController->count("connect"), 4u);
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"connectFail"}));
    EXPECT_EQ(mLog.containing("target Wifi SSID is invalid"), 0u);
}

// SSIDs come from receivers' records: one holding a line break stays on one log line.
TEST_F(Manager, AnSsidIsLoggedOnOneLine) {
    openAndStart(ST_DISCONNECT);
    // The part after the break is itself a line that the manager logs. Written unescaped, it would
    // look like a real result to anyone reading the log.
    const std::string ssid = "Net\nWifiManager::connectResult--";
    mManager->connectToTarget(ssid);
    ASSERT_TRUE(mCallback.waitFor("connectSuccess"));
    EXPECT_EQ(mController->count("connect 0 " + ssid), 1u) << "the SSID itself is passed on unchanged";
    for (const std::string& line : mLog.lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The log shows a backslash and the letter n in place of the break, which is why the backslash
    // is doubled here.
    EXPECT_GE(mLog.containing("ssid = Net\\nWifiManager::connectResult--"), 1u);
}

// Runs each of the five reports against each of six machine states and compares the events posted.
// A report can mean different events: report 2 posts EV_POWER_ON in ST_POWER_OFF, nothing in
// ST_DISCONNECT and EV_DISCONNECTED in the other four.
TEST_F(Manager, SystemStateReportsPerMachineState) {
    struct Case {
        SystemWifiStateType atStart;  // what the machine finds; nullopt-like 0: not started (Init)
        WIFI_MANAGER_SM_STATE machine;
        std::vector<std::vector<int>> postedFor;  // for reports 1, 2, 3, 4, 5
    };
    const std::vector<int> none;
    const std::vector<Case> cases = {
        {static_cast<SystemWifiStateType>(0), ST_INIT, {{EV_POWER_OFF}, {EV_DISCONNECTED}, none, {EV_CONNECTED}, none}},
        {WIFI_STATE_SCANNING, ST_CHECK_WIFI_STATE,
         {{EV_POWER_OFF}, {EV_DISCONNECTED}, none, {EV_CONNECTED}, none}},
        {WIFI_STATE_POWER_OFF, ST_POWER_OFF, {{EV_POWER_OFF}, {EV_POWER_ON}, none, {EV_CONNECTED}, none}},
        {WIFI_STATE_DISCONNECTED, ST_DISCONNECT, {{EV_POWER_OFF}, none, none, {EV_CONNECTED}, none}},
        {WIFI_STATE_CONNECTING, ST_CONNECTING, {{EV_POWER_OFF}, {EV_DISCONNECTED}, none, {EV_CONNECTED}, none}},
        {WIFI_STATE_CONNECTED, ST_CONNECTED, {{EV_POWER_OFF}, {EV_DISCONNECTED}, none, {EV_CONNECTED}, none}},
    };
    for (const Case& c : cases) {
        for (int report = 1; report <= 5; ++report) {
            SCOPED_TRACE("machine " + std::to_string(c.machine) + ", report " + std::to_string(report));
            // A report can move the machine to another state, so each of the 30 combinations
            // starts with a new manager.
            make(c.atStart);
            // The previous round usually ended with the same state line, which would let
            // openAndStart go on before the new machine gets there.
            mLog.clear();
            if (c.machine == ST_INIT) {
                ASSERT_TRUE(mManager->open());
            } else {
                openAndStart(c.machine);
            }
            // Drops the events that starting the machine posted, so that only those caused by the
            // report are compared.
            mLog.clear();
            mController->reportState(static_cast<SystemWifiStateType>(report));
            // reportState returns only after the manager has handled the call, so no wait is
            // needed. Report n is at index n - 1: report 4 reads postedFor[3].
            EXPECT_EQ(mLog.postedEvents(), c.postedFor[report - 1]);
        }
    }
}

TEST_F(Manager, DisconnectDependsOnTheState) {
    make(WIFI_STATE_POWER_OFF);
    openAndStart(ST_POWER_OFF);
    // Refused because Wi-Fi is off; the SSID must not remain as a target, which is checked below.
    mManager->connectToTarget("ReceiverNet");
    EXPECT_FALSE(mManager->disconnect());
    EXPECT_EQ(mLog.count("WARNING!!! The wifi device not ready, or not init."), 1u);
    EXPECT_EQ(mManager->getTargetWifiSSID(), "");

    make(WIFI_STATE_CONNECTED);
    openAndStart(ST_CONNECTED);
    EXPECT_TRUE(mManager->disconnect());
    // Waits for this one call among others: the callback also holds the connectFail of the refused
    // join above.
    ASSERT_TRUE(mCallback.waitFor("disconnectSuccess"));
    EXPECT_EQ(mController->count("disconnect 0"), 1u);
    // The successful disconnect result alone does not move the machine; only the system's report
    // below does.
    EXPECT_EQ(mLog.lastState(), ST_CONNECTED) << "until the system reports the network gone";
    mController->reportState(WIFI_STATE_DISCONNECTED);
    EXPECT_TRUE(mLog.awaitState(ST_DISCONNECT));

    mController->mDisconnectCode = WDC_NO_IMPLEMENTATION;
    mCallback.clear();
    // True says that the request was passed on, not that it worked: the same call leads to
    // disconnectFail. The fake answers inside disconnect, so the result is there without waiting.
    EXPECT_TRUE(mManager->forceDisconnect());
    EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{"disconnectFail"}));
}

TEST_F(Manager, BeaconScansNeedAnOpenedAndReadyManager) {
    // The manager from SetUp was never opened, and both calls are refused with the same line. The
    // log is not cleared between them, so its count goes from 1 to 2.
    EXPECT_FALSE(mManager->startWifiBeaconScanner());
    EXPECT_EQ(mLog.count("ERROR !!! Wifi Manager didn't to open !"), 1u);
    EXPECT_FALSE(mManager->start());
    EXPECT_EQ(mLog.count("ERROR !!! Wifi Manager didn't to open !"), 2u);

    make(WIFI_STATE_POWER_OFF);
    openAndStart(ST_POWER_OFF);
    mController->clearCalls();
    EXPECT_FALSE(mManager->startWifiBeaconScanner());
    EXPECT_EQ(mLog.count("WARNING !!! Wifi device not ready !"), 1u);
    // The manager refuses by itself while Wi-Fi is off, before the controller is asked.
    EXPECT_EQ(mController->count("getWifiBeacon"), 0u);

    make(WIFI_STATE_DISCONNECTED);
    openAndStart(ST_DISCONNECT);
    Network network;
    network.rssi = -42;
    network.informationElements = {0xdd, 0x04, 0x00, 0x11, 0x22, 0x33};
    mController->setNetworks(std::vector<Network>{network});
    std::unique_ptr<std::vector<WifiBeaconRaw>> fetched;
    // Fetches from inside the callback, as a user would: the data must be stored before it is
    // announced, and the fetch must not block there.
    mCallback.mOnBeaconData = [&] { fetched = mManager->getLastWifiBeaconData(); };
    EXPECT_TRUE(mManager->startWifiBeaconScanner());
    // The fake runs the whole scan inside getWifiBeacon, so the announcement has been made when
    // the scanner call returns.
    ASSERT_EQ(mCallback.calls(), (std::vector<std::string>{"getWifiBeaconDataSuccess"}));
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(*fetched, (std::vector<WifiBeaconRaw>{{network.informationElements, -42}}));
}

// Scan results are handed to the manager directly here, which needs neither open nor a running
// machine.
TEST_F(Manager, BeaconDataIsKeptAcrossEmptyAndFailedScans) {
    auto first = mManager->getLastWifiBeaconData();
    // Before the first scan the result is an empty list, not null.
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->empty());

    std::vector<Network> found(2);
    found[0].rssi = -40;
    found[0].informationElements = {0x00, 0x02, 'A', 'B'};
    found[1].rssi = -70;
    // A network without information elements is kept too, with an empty byte list and its signal
    // strength.
    const std::vector<WifiBeaconRaw> stored = {WifiBeaconRaw{{0x00, 0x02, 'A', 'B'}, -40},
                                               WifiBeaconRaw{std::vector<uint8_t>{}, -70}};
    mManager->wifiBeaconData(&found);
    EXPECT_EQ(mCallback.count("getWifiBeaconDataSuccess"), 1u);

    mManager->wifiBeaconData(nullptr);
    EXPECT_EQ(mCallback.count("getWifiBeaconDataSuccess"), 1u) << "a failed scan announces nothing";
    EXPECT_EQ(*mManager->getLastWifiBeaconData(), stored);

    std::vector<Network> none;
    // An empty scan counts as successful and is announced, which brings the count to 2, yet it
    // does not replace the stored data.
    mManager->wifiBeaconData(&none);
    EXPECT_EQ(mCallback.count("getWifiBeaconDataSuccess"), 2u);
    EXPECT_EQ(*mManager->getLastWifiBeaconData(), stored);
    EXPECT_EQ(*mManager->getLastWifiBeaconData(), stored) << "fetching leaves the data in place";
}

// Each result is sent twice, first with the callback set and then without it. The second call must
// add nothing, so the list stays at one entry.
TEST_F(Manager, ResultsAreReportedOnlyWithACallback) {
    struct Case {
        void (WifiManager::*call)(WDC_RET_CODE);
        WDC_RET_CODE code;
        const char* reported;
    };
    const std::vector<Case> cases = {
        {&WifiManager::disconnectResult, WDC_SUCCESS, "disconnectSuccess"},
        {&WifiManager::disconnectResult, WDC_NO_IMPLEMENTATION, "disconnectFail"},
        {&WifiManager::connectChangeResult, WDC_SUCCESS, "connectChangeSuccess"},
        {&WifiManager::connectChangeResult, WDC_CONNECT_FAILED, "connectChangeFail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        mCallback.clear();
        mManager->setControlCallback(&mCallback);
        ((*mManager).*c.call)(c.code);
        EXPECT_EQ(mCallback.calls(), (std::vector<std::string>{c.reported}));
        mManager->setControlCallback(nullptr);
        ((*mManager).*c.call)(c.code);
        EXPECT_EQ(mCallback.calls().size(), 1u);
    }
}

TEST_F(Manager, LifeOfTheMachinesThread) {
    // Events posted before start wait for the thread.
    ASSERT_TRUE(mManager->open());
    EXPECT_FALSE(mManager->open()) << "a second open would drop the running machine";
    // The system itself is still Disconnected. The reported state only queues an event, and the
    // Check that follows start reads the real state.
    mManager->updateSystemWifiState(WIFI_STATE_CONNECTED);
    ASSERT_TRUE(mManager->start());
    ASSERT_TRUE(mLog.waitForLine("action_CheckWifiState_Disconnected--"));
    // The queued event is handled first, in the starting state, which has no action for it. It is
    // logged once and dropped, and the machine goes on to the next event.
    EXPECT_EQ(mLog.count("ERROR!!! Can't find the action function !!! STATE = 0, EVENT = 5"), 1u);

    // A second start is refused by the machine, and a Check is posted all the same.
    mLog.clear();
    EXPECT_TRUE(mManager->start());
    EXPECT_EQ(mLog.count("WARNING !!! the event thread runs already"), 1u);
    ASSERT_TRUE(mLog.waitForLine("action_CheckWifiState_Disconnected--"));
    // Disconnect answers the posted Check with the Check that reads the system.
    EXPECT_EQ(mLog.postedEvents(), (std::vector<int>{EV_CHECK, EV_CHECK, EV_DISCONNECTED}));

    // Stopped, events queue up and are discarded; a new start runs from the state kept.
    EXPECT_TRUE(mManager->stop());
    EXPECT_TRUE(mManager->stop()) << "stop without a running thread";
    // Cleared so that the thread entries of the earlier starts do not count in the check below.
    mLog.clear();
    // Two reports with no thread running to handle them; the stop that follows has to discard
    // both.
    mController->reportState(WIFI_STATE_POWER_OFF);
    mController->reportState(WIFI_STATE_CONNECTED);
    EXPECT_TRUE(mManager->stop());
    EXPECT_EQ(mLog.count("WifiManagerStateMachine::eventHandleTask entry"), 0u);
    mLog.clear();
    ASSERT_TRUE(mManager->start());
    // This is the Check action of the Disconnect state, not of Init, so the machine resumed where
    // it had stopped.
    ASSERT_TRUE(mLog.waitForLine("action_Disconnect_Check--"));
    ASSERT_TRUE(mLog.awaitState(ST_DISCONNECT));
    EXPECT_EQ(mLog.containing("action_Disconnect_PowerOff"), 0u) << "a discarded event ran";
    EXPECT_EQ(mLog.containing("action_Disconnect_Connected"), 0u) << "a discarded event ran";
    EXPECT_TRUE(mManager->stop());
    EXPECT_TRUE(mManager->close());
    // After close the manager refuses a scan, as one that was never opened does.
    EXPECT_FALSE(mManager->startWifiBeaconScanner());
}

TEST_F(Manager, CloseWithoutStopEndsTheThreadFirst) {
    openAndStart(ST_DISCONNECT);
    EXPECT_TRUE(mManager->close());
    // Checked without waiting: the thread must have left by the time close returns, or it would
    // run on in a closed machine.
    EXPECT_EQ(mLog.count("WifiManagerStateMachine::eventHandleTask leave"), 1u);
}

// Events posted from several threads while actions run, some by the actions themselves: every one
// is handled. Run under ThreadSanitizer as well.
TEST_F(Manager, NoEventIsStrandedWhilePostingFromManyThreads) {
    // Reported state and system state are both Connected, so the machine stays in one state and
    // the reports lead to the same action.
    make(WIFI_STATE_CONNECTED);
    openAndStart(ST_CONNECTED);
    constexpr int kThreads = 4;
    constexpr int kReports = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kReports; ++i) mManager->updateSystemWifiState(WIFI_STATE_CONNECTED);
        });
    }
    for (auto& thread : threads) thread.join();
    // 4 threads with 50 reports each must give 200 finished actions. An event left in the queue
    // without a wake-up would keep the number below that until the 30 seconds are over.
    EXPECT_TRUE(mLog.waitForLine("action_Connected_Connected--", kThreads * kReports, std::chrono::seconds(30)));
    EXPECT_EQ(mLog.containing("Can't find the action function"), 0u);
}

}  // namespace
