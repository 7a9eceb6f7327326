// The Wi-Fi manager's model of the machine's Wi-Fi: a table-driven state machine with one event
// thread. Events may be posted from any thread; the event thread takes them one at a time, in the
// order they were posted, and runs the action of the first table row that matches the current state
// and the event.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

#include "common/counting_condition.h"

namespace Sender {

class WifiManager;

enum WIFI_MANAGER_SM_STATE : int32_t {
    ST_INIT = 0,
    ST_CHECK_WIFI_STATE = 1,
    ST_POWER_OFF = 2,
    ST_DISCONNECT = 3,
    ST_CONNECTING = 4,
    ST_CONNECTED = 5,
    ST_NONE = 6,  // ends the action table; never a current state
};

enum WIFI_MANAGER_SM_EVENT : int32_t {
    EV_CHECK = 0,
    EV_POWER_OFF = 1,
    EV_POWER_ON = 2,
    EV_DISCONNECTED = 3,
    EV_CONNECTING = 4,
    EV_CONNECTED = 5,
    EV_CONNECT_BY_MANAGER = 6,
    EV_CONNECT_FAIL = 7,
    EV_DISCONNECT_BY_MANAGER = 8,
    EV_RETRY = 9,
    EV_NONE = 10,  // "no event": what an empty list yields
};

class WifiManagerStateMachine;

struct WifiManagerStateMachine_Action {
    int32_t state;
    int32_t event;
    bool (*action)(WifiManagerStateMachine* machine);
};

// The table the machine runs: 32 rows and the ST_NONE row that ends it. Every state answers a join
// request: Init and CheckWifiState hold it until the state is known, PowerOff refuses it.
extern const WifiManagerStateMachine_Action kWifiManagerActionTable[33];

class WifiManagerStateMachine {
public:
    explicit WifiManagerStateMachine(WifiManager* wifi_manager);
    // The event thread must have been stopped; one still running is stopped here rather than left
    // to end the process in std::thread's destructor.
    ~WifiManagerStateMachine();
    WifiManagerStateMachine(const WifiManagerStateMachine&) = delete;
    WifiManagerStateMachine& operator=(const WifiManagerStateMachine&) = delete;

    // False while the event thread runs.
    bool start();
    // Ends the event thread after the action it runs and discards the events still queued.
    bool stop();
    bool setEvent(WIFI_MANAGER_SM_EVENT event);
    void setState(WIFI_MANAGER_SM_STATE state);
    WIFI_MANAGER_SM_STATE getState() const { return mState.load(); }
    void setActionHandlerTable(const WifiManagerStateMachine_Action* table);
    WifiManager* getWifiManager() const { return mWifiManager; }
    // Runs the action of the first row matching the current state and `event`, or logs that there
    // is none. The event thread calls it for each event it takes.
    void handleEvent(WIFI_MANAGER_SM_EVENT event);

private:
    void eventHandleTask();

    std::atomic<WIFI_MANAGER_SM_STATE> mState{ST_INIT};
    std::list<WIFI_MANAGER_SM_EVENT> mEvents;
    const WifiManagerStateMachine_Action* mTable = nullptr;
    WifiManager* mWifiManager;
    std::atomic<bool> mRunning{false};
    std::thread mThread;
    std::mutex mListMutex;
    CountingCondition mEventCounter;
};

bool action_Init_Check(WifiManagerStateMachine* machine);
bool action_Init_ConnectByManager(WifiManagerStateMachine* machine);
bool action_CheckWifiState_ConnectByManager(WifiManagerStateMachine* machine);
bool action_PowerOff_ConnectByManager(WifiManagerStateMachine* machine);
bool action_CheckWifiState_Check(WifiManagerStateMachine* machine);
bool action_CheckWifiState_PowerOff(WifiManagerStateMachine* machine);
bool action_CheckWifiState_Disconnected(WifiManagerStateMachine* machine);
bool action_CheckWifiState_Connecting(WifiManagerStateMachine* machine);
bool action_CheckWifiState_Connected(WifiManagerStateMachine* machine);
bool action_PowerOff_Check(WifiManagerStateMachine* machine);
bool action_PowerOff_PowerOn(WifiManagerStateMachine* machine);
bool action_Disconnect_Check(WifiManagerStateMachine* machine);
bool action_Disconnect_PowerOff(WifiManagerStateMachine* machine);
bool action_Disconnect_Connecting(WifiManagerStateMachine* machine);
bool action_Disconnect_Connected(WifiManagerStateMachine* machine);
bool action_Disconnect_ConnectByManager(WifiManagerStateMachine* machine);
bool action_Disconnect_DisconnectByManager(WifiManagerStateMachine* machine);
bool action_Disconnect_Retry(WifiManagerStateMachine* machine);
bool action_Connecting_Check(WifiManagerStateMachine* machine);
bool action_Connecting_PowerOff(WifiManagerStateMachine* machine);
bool action_Connecting_Connected(WifiManagerStateMachine* machine);
bool action_Connecting_Disconnected(WifiManagerStateMachine* machine);
bool action_Connecting_ConnectByManager(WifiManagerStateMachine* machine);
bool action_Connecting_ConnectFail(WifiManagerStateMachine* machine);
bool action_Connecting_DisconnectByManager(WifiManagerStateMachine* machine);
bool action_Connected_Check(WifiManagerStateMachine* machine);
bool action_Connected_PowerOff(WifiManagerStateMachine* machine);
bool action_Connected_Disconnectd(WifiManagerStateMachine* machine);
bool action_Connected_Connecting(WifiManagerStateMachine* machine);
bool action_Connected_Connected(WifiManagerStateMachine* machine);
bool action_Connected_ConnectByManager(WifiManagerStateMachine* machine);
bool action_Connected_DisconnectByManager(WifiManagerStateMachine* machine);
bool action_None_None(WifiManagerStateMachine* machine);

}  // namespace Sender
