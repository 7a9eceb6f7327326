// The Wi-Fi state machine: its action table row by row on a machine whose thread does not run (the
// test hands it each event), then its event thread. The actions reach a scripted controller through
// a manager that is not opened, so nothing but the action under test posts or runs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "wifi/wifi_manager.h"
#include "wifi/wifi_manager_state_machine.h"
#include "wifi_test_support.h"

namespace {

using namespace Sender;
using namespace SenderPlatform;
using wifitest::FakeWifiController;
using wifitest::RecordedLog;
using wifitest::RecordingCallback;

// Feeds single events to a machine of its own, built beside the manager, and records what each
// action does in three places: the calls on the fake controller, the callbacks, and the log, from
// which the posted events are read. A test first gives the manager its target SSID or sets the
// controller's system state, then calls run, then compares the recordings.
class MachineTable : public testing::Test {
protected:
    void SetUp() override {
        auto controller = std::make_unique<FakeWifiController>();
        // The manager takes ownership of the controller below, so this plain pointer is fetched
        // before the move and is valid only until the manager is reset.
        mController = controller.get();
        mController->holdJoins(true);  // a join's result would post; the rows are seen alone
        // This is why the EV_CHECK rows of ST_INIT and ST_CHECK_WIFI_STATE expect EV_CONNECTED to
        // be posted.
        mController->mSystemState = WIFI_STATE_CONNECTED;
        mManager = std::make_unique<WifiManager>(std::move(controller));
        mManager->setControlCallback(&mCallback);
        mMachine = std::make_unique<WifiManagerStateMachine>(mManager.get());
    }
    void TearDown() override {
        // The machine was given a plain pointer to the manager, so it goes first.
        mMachine.reset();
        mManager.reset();
    }
    // Puts the machine in `state` and hands it `event`; what follows is only that row's doing.
    void run(WIFI_MANAGER_SM_STATE state, WIFI_MANAGER_SM_EVENT event) {
        // The state is set before the recordings are cleared, so nothing that setState or the
        // test's preparation left behind counts as the row's doing.
        mMachine->setState(state);
        mController->clearCalls();
        mCallback.clear();
        mLog.clear();
        mMachine->handleEvent(event);
    }

    RecordedLog mLog;
    FakeWifiController* mController = nullptr;
    RecordingCallback mCallback;
    std::unique_ptr<WifiManager> mManager;
    std::unique_ptr<WifiManagerStateMachine> mMachine;
};

// Goes through the table twice: first the pairs that have an action, each with its full effect,
// then the remaining pairs of state and event, which must change nothing and log one error.
TEST_F(MachineTable, EveryRowAndEveryPairWithoutOne) {
    // The record that a started join leaves in the fake controller, compared as a whole string.
    const std::string join = "connect 0 ReceiverNet||||";
    // The three lists are exact and ordered: an empty one demands that nothing of that kind
    // happened. The action is the name its log lines carry, spelled as the code logs it.
    struct Row {
        WIFI_MANAGER_SM_STATE state;
        WIFI_MANAGER_SM_EVENT event;
        const char* action;
        WIFI_MANAGER_SM_STATE next;
        std::vector<std::string> controllerCalls;
        std::vector<int> posted;
        std::vector<std::string> callbacks;
    };
    // A check takes two steps from the four later states: ST_POWER_OFF with EV_CHECK moves to
    // ST_CHECK_WIFI_STATE and posts EV_CHECK again, and that state's own EV_CHECK row then posts
    // EV_CONNECTED for the system state set in SetUp. The test reads posted events from the log
    // and does not hand them on, so each row shows one step.
    const std::vector<Row> rows = {
        {ST_INIT, EV_CHECK, "action_Init_Check", ST_CHECK_WIFI_STATE, {}, {EV_CONNECTED}, {}},
        // A join asked for before the state is known waits for it (held: nothing yet); with Wi-Fi
        // off it is answered at once.
        {ST_INIT, EV_CONNECT_BY_MANAGER, "action_Init_ConnectByManager", ST_INIT, {}, {}, {}},
        {ST_CHECK_WIFI_STATE, EV_CHECK, "action_CheckWifiState_Check", ST_CHECK_WIFI_STATE, {}, {EV_CONNECTED}, {}},
        {ST_CHECK_WIFI_STATE, EV_POWER_OFF, "action_CheckWifiState_PowerOff", ST_POWER_OFF, {}, {}, {}},
        {ST_CHECK_WIFI_STATE, EV_DISCONNECTED, "action_CheckWifiState_Disconnected", ST_DISCONNECT, {}, {}, {}},
        {ST_CHECK_WIFI_STATE, EV_CONNECTING, "action_CheckWifiState_Connecting", ST_CONNECTING, {}, {}, {}},
        {ST_CHECK_WIFI_STATE, EV_CONNECTED, "action_CheckWifiState_Connected", ST_CONNECTED, {}, {}, {}},
        {ST_CHECK_WIFI_STATE, EV_CONNECT_BY_MANAGER, "action_CheckWifiState_ConnectByManager", ST_CHECK_WIFI_STATE,
         {}, {}, {}},
        {ST_POWER_OFF, EV_CHECK, "action_PowerOff_Check", ST_CHECK_WIFI_STATE, {}, {EV_CHECK}, {}},
        {ST_POWER_OFF, EV_POWER_ON, "action_PowerOff_PowerOn", ST_DISCONNECT, {}, {}, {}},
        {ST_POWER_OFF, EV_CONNECT_BY_MANAGER, "action_PowerOff_ConnectByManager", ST_POWER_OFF, {}, {}, {"connectFail"}},
        {ST_DISCONNECT, EV_CHECK, "action_Disconnect_Check", ST_CHECK_WIFI_STATE, {}, {EV_CHECK}, {}},
        {ST_DISCONNECT, EV_POWER_OFF, "action_Disconnect_PowerOff", ST_POWER_OFF, {}, {}, {}},
        {ST_DISCONNECT, EV_CONNECTING, "action_Disconnect_Connecting", ST_CONNECTING, {}, {}, {}},
        {ST_DISCONNECT, EV_CONNECTED, "action_Disconnect_Connected", ST_CONNECTED, {}, {}, {}},
        {ST_DISCONNECT, EV_CONNECT_BY_MANAGER, "action_Disconnect_ConnectByManager", ST_CONNECTING, {join}, {}, {}},
        {ST_DISCONNECT, EV_DISCONNECT_BY_MANAGER, "action_Disconnect_DisconnectByManager", ST_DISCONNECT,
         {"disconnect 0"}, {}, {"disconnectSuccess"}},
        {ST_DISCONNECT, EV_RETRY, "action_Disconnect_Retry", ST_CONNECTING, {join}, {}, {}},
        {ST_CONNECTING, EV_CHECK, "action_Connecting_Check", ST_CHECK_WIFI_STATE, {}, {EV_CHECK}, {}},
        {ST_CONNECTING, EV_POWER_OFF, "action_Connecting_PowerOff", ST_POWER_OFF, {}, {}, {}},
        {ST_CONNECTING, EV_CONNECTED, "action_Connecting_Connected", ST_CONNECTED, {}, {}, {}},
        {ST_CONNECTING, EV_DISCONNECTED, "action_Connecting_Disconnected", ST_DISCONNECT, {}, {}, {}},
        {ST_CONNECTING, EV_CONNECT_BY_MANAGER, "action_Connecting_ConnectByManager", ST_CONNECTING, {join}, {}, {}},
        {ST_CONNECTING, EV_CONNECT_FAIL, "action_Connecting_ConnectFail", ST_DISCONNECT, {}, {}, {}},
        {ST_CONNECTING, EV_DISCONNECT_BY_MANAGER, "action_Connecting_DisconnectByManager", ST_CONNECTING,
         {"disconnect 0"}, {}, {"disconnectSuccess"}},
        {ST_CONNECTED, EV_CHECK, "action_Connected_Check", ST_CHECK_WIFI_STATE, {}, {EV_CHECK}, {}},
        {ST_CONNECTED, EV_POWER_OFF, "action_Connected_PowerOff", ST_POWER_OFF, {}, {}, {}},
        {ST_CONNECTED, EV_DISCONNECTED, "action_Connected_Disconnectd", ST_DISCONNECT, {}, {}, {}},
        {ST_CONNECTED, EV_CONNECTING, "action_Connected_Connecting", ST_CONNECTING, {}, {}, {}},
        {ST_CONNECTED, EV_CONNECTED, "action_Connected_Connected", ST_CONNECTED, {}, {}, {}},
        {ST_CONNECTED, EV_CONNECT_BY_MANAGER, "action_Connected_ConnectByManager", ST_CONNECTING, {join}, {}, {}},
        {ST_CONNECTED, EV_DISCONNECT_BY_MANAGER, "action_Connected_DisconnectByManager", ST_CONNECTED,
         {"disconnect 0"}, {}, {"disconnectSuccess"}},
    };
    // Serves twice: its size reveals a pair listed twice, which the set would merge, and the
    // second pass skips the pairs it holds.
    std::set<std::pair<int, int>> withRow;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        withRow.insert({row.state, row.event});
        // The order matters: the target is set after the old join is dropped, so the join rows
        // find an SSID to use. Whatever these two calls record is cleared inside run.
        mManager->disconnect();  // no join held over from the row before
        mManager->connectToTarget("ReceiverNet");
        run(row.state, row.event);
        EXPECT_EQ(mMachine->getState(), row.next);
        EXPECT_EQ(mController->calls(), row.controllerCalls);
        EXPECT_EQ(mLog.postedEvents(), row.posted);
        EXPECT_EQ(mCallback.calls(), row.callbacks);
        // One line ending in ++ and one in -- show that the named action was entered and left
        // exactly once, so a row wired to another action with the same effects would still be
        // caught.
        EXPECT_EQ(mLog.count(std::string(row.action) + "++"), 1u);
        EXPECT_EQ(mLog.count(std::string(row.action) + "--"), 1u);
        EXPECT_EQ(mLog.containing("action fail"), 0u);
        // A join left running would refuse the next row's join; a release kept for no join would
        // end a later one early.
        if (row.controllerCalls == std::vector<std::string>{join}) mController->releaseJoin();
        // Waiting comes after the row's expectations, so a released join's result cannot mix with
        // what they compare.
        mController->waitForJoinsToEnd();
    }
    EXPECT_EQ(withRow.size(), 32u) << "a pair is listed twice";

    // Relies on ST_NONE and EV_NONE standing after the real values in their enumerations: a value
    // placed behind them would not be visited.
    for (int state = ST_INIT; state < ST_NONE; ++state) {
        for (int event = EV_CHECK; event < EV_NONE; ++event) {
            if (withRow.count({state, event})) continue;
            SCOPED_TRACE("state " + std::to_string(state) + ", event " + std::to_string(event));
            // With a valid target in place, a join started by mistake would reach the controller
            // and show up in its calls.
            mManager->connectToTarget("ReceiverNet");
            run(static_cast<WIFI_MANAGER_SM_STATE>(state), static_cast<WIFI_MANAGER_SM_EVENT>(event));
            EXPECT_EQ(mMachine->getState(), state);
            // Compares the whole log, not a count, so the error must be the only line.
            EXPECT_EQ(mLog.lines(), (std::vector<std::string>{"ERROR!!! Can't find the action function !!! STATE = " +
                                                              std::to_string(state) + ", EVENT = " +
                                                              std::to_string(event)}));
            EXPECT_TRUE(mController->calls().empty());
            EXPECT_TRUE(mCallback.calls().empty());
        }
    }
}

// The rows take indexes 0 to 31 and the terminator index 32. A new row moves the terminator, so
// this number, the loop below, the list in the row test and its expected size change together.
TEST_F(MachineTable, TheTableEndsWithItsTerminatorAfterThirtyTwoRows) {
    EXPECT_EQ(kWifiManagerActionTable[32].state, ST_NONE);
    for (int i = 0; i < 32; ++i) EXPECT_NE(kWifiManagerActionTable[i].state, ST_NONE) << "row " << i;
}

// Both states that read the system are tried with each value. A value without an event, such as
// WIFI_STATE_SCANNING, still moves the machine to ST_CHECK_WIFI_STATE but posts nothing and logs
// one line with its number.
TEST_F(MachineTable, CheckPostsTheEventForEachSystemState) {
    struct Case {
        SystemWifiStateType system;
        std::vector<int> posted;
        size_t unhandledLines;
    };
    const std::vector<Case> cases = {
        {WIFI_STATE_POWER_OFF, {EV_POWER_OFF}, 0},
        {WIFI_STATE_DISCONNECTED, {EV_DISCONNECTED}, 0},
        {WIFI_STATE_CONNECTING, {EV_CONNECTING}, 0},
        {WIFI_STATE_CONNECTED, {EV_CONNECTED}, 0},
        {WIFI_STATE_SCANNING, {}, 1},
        {static_cast<SystemWifiStateType>(9), {}, 1},
    };
    for (const Case& c : cases) {
        for (WIFI_MANAGER_SM_STATE from : {ST_INIT, ST_CHECK_WIFI_STATE}) {
            SCOPED_TRACE("system " + std::to_string(c.system) + " from " + std::to_string(from));
            mController->mSystemState = c.system;
            run(from, EV_CHECK);
            EXPECT_EQ(mMachine->getState(), ST_CHECK_WIFI_STATE);
            EXPECT_EQ(mLog.postedEvents(), c.posted);
            EXPECT_EQ(mLog.count("Un-handle wifi system state = " + std::to_string(c.system)), c.unhandledLines);
        }
    }
}

// A join action that cannot start a join reports the failure, unless the join already running is
// for the same SSID: then that join's result is the answer.
TEST_F(MachineTable, AJoinThatDoesNotStartIsReportedUnlessTheSameSsidIsJoining) {
    struct Case {
        const char* name;
        const char* running;  // the SSID of a join already running, or null
        const char* target;
        std::vector<int> posted;
        std::vector<std::string> callbacks;
        const char* errorLine;
    };
    // In the second case HomeNet's join is held when ReceiverNet is asked for: the failure is
    // called back, EV_CHECK is posted and the target is emptied. In the third the same error line
    // is logged, yet nothing is posted or called back, because the held join will answer.
    const std::vector<Case> cases = {
        {"empty target", nullptr, "", {EV_CHECK}, {"connectFail"}, "ERROR !!! target Wifi SSID is invalid !!!"},
        {"another SSID is joining", "HomeNet", "ReceiverNet", {EV_CHECK}, {"connectFail"},
         "ERROR !!! connect fail ! SSID = ReceiverNet"},
        {"the same SSID is joining", "ReceiverNet", "ReceiverNet", {}, {},
         "ERROR !!! connect fail ! SSID = ReceiverNet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running != nullptr) {
            mManager->connectToTarget(c.running);
            run(ST_DISCONNECT, EV_CONNECT_BY_MANAGER);
            // The case means something only if the first join is really under way. The count is 1
            // because run cleared the earlier calls.
            ASSERT_EQ(mController->count("connect"), 1u);
        }
        mManager->connectToTarget(c.target);
        run(ST_CONNECTING, EV_CONNECT_BY_MANAGER);
        // The failing action leaves the state alone; it is the posted EV_CHECK whose row leads on
        // to ST_CHECK_WIFI_STATE.
        EXPECT_EQ(mMachine->getState(), ST_CONNECTING);
        EXPECT_EQ(mLog.count(c.errorLine), 1u);
        // The numbers are ST_CONNECTING and EV_CONNECT_BY_MANAGER as logged, so reordering either
        // enumeration changes this text.
        EXPECT_EQ(mLog.count(" action fail !!! STATE = 4, EVENT = 6"), 1u);
        EXPECT_EQ(mLog.postedEvents(), c.posted);
        EXPECT_EQ(mCallback.calls(), c.callbacks);
        if (!c.callbacks.empty()) {
            EXPECT_EQ(mManager->getTargetWifiSSID(), "") << "the failed target stays";
        }

        // The running join's result belongs to its own SSID only.
        mCallback.clear();
        // Only now may the held join finish. For HomeNet no connectSuccess may follow, as its
        // request was replaced by ReceiverNet's; for the same SSID exactly one must.
        if (c.running != nullptr) mController->releaseJoin();
        mController->waitForJoinsToEnd();
        // The null check comes first, since a std::string cannot be built from a null pointer;
        // building one makes the comparison go by text, not by address.
        const bool sameSsid = c.running != nullptr && std::string(c.running) == c.target;
        EXPECT_EQ(mCallback.count("connectSuccess"), sameSsid ? 1u : 0u);
    }
}

}  // namespace
