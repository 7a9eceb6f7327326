/*
 * Tracks the machine's Wi-Fi state and asks the controller to join or leave a network, driven by a
 * queue of events. setEvent appends to a list under a mutex and signals; the event thread takes
 * one event per signal and passes it to handleEvent, which finds the action in the table by state
 * and event. The actions are thin wrappers, nearly all over a few helpers that record a state,
 * read the system's state, or call the controller and the WifiManager. A helper that needs a
 * further step posts another event, which waits behind those already queued. Events posted before
 * start stay in the list until the thread runs.
 */
#include "wifi/wifi_manager_state_machine.h"

#include <QDebug>

#include <cassert>
#include <string>

#include "log_text/log_text.h"
#include "wifi/wifi_manager.h"

namespace Sender {

#define SM_LOG qDebug().noquote().nospace()
// "++" marks entry and "--" a normal exit. The early returns in start and join skip the exit line,
// so a "++" without its "--" in the log points to one of those.
#define SM_ENTRY(name) SM_LOG << "WifiManagerStateMachine::" << name << "++"
#define SM_EXIT(name) SM_LOG << "WifiManagerStateMachine::" << name << "--"
#define ACTION_ENTRY(name) SM_LOG << name << "++"
#define ACTION_EXIT(name) SM_LOG << name << "--"

// Each state and event pair occurs once, so the order of the rows matters only for the last one,
// where the search stops. A new row goes above it, and the size 33 has to grow both here and in
// the header's declaration.
const WifiManagerStateMachine_Action kWifiManagerActionTable[33] = {
    {ST_INIT, EV_CHECK, action_Init_Check},
    {ST_INIT, EV_CONNECT_BY_MANAGER, action_Init_ConnectByManager},
    {ST_CHECK_WIFI_STATE, EV_CHECK, action_CheckWifiState_Check},
    {ST_CHECK_WIFI_STATE, EV_POWER_OFF, action_CheckWifiState_PowerOff},
    {ST_CHECK_WIFI_STATE, EV_DISCONNECTED, action_CheckWifiState_Disconnected},
    {ST_CHECK_WIFI_STATE, EV_CONNECTING, action_CheckWifiState_Connecting},
    {ST_CHECK_WIFI_STATE, EV_CONNECTED, action_CheckWifiState_Connected},
    {ST_CHECK_WIFI_STATE, EV_CONNECT_BY_MANAGER, action_CheckWifiState_ConnectByManager},
    {ST_POWER_OFF, EV_CHECK, action_PowerOff_Check},
    {ST_POWER_OFF, EV_POWER_ON, action_PowerOff_PowerOn},
    {ST_POWER_OFF, EV_CONNECT_BY_MANAGER, action_PowerOff_ConnectByManager},
    {ST_DISCONNECT, EV_CHECK, action_Disconnect_Check},
    {ST_DISCONNECT, EV_POWER_OFF, action_Disconnect_PowerOff},
    {ST_DISCONNECT, EV_CONNECTING, action_Disconnect_Connecting},
    {ST_DISCONNECT, EV_CONNECTED, action_Disconnect_Connected},
    {ST_DISCONNECT, EV_CONNECT_BY_MANAGER, action_Disconnect_ConnectByManager},
    {ST_DISCONNECT, EV_DISCONNECT_BY_MANAGER, action_Disconnect_DisconnectByManager},
    {ST_DISCONNECT, EV_RETRY, action_Disconnect_Retry},
    {ST_CONNECTING, EV_CHECK, action_Connecting_Check},
    {ST_CONNECTING, EV_POWER_OFF, action_Connecting_PowerOff},
    {ST_CONNECTING, EV_CONNECTED, action_Connecting_Connected},
    {ST_CONNECTING, EV_DISCONNECTED, action_Connecting_Disconnected},
    {ST_CONNECTING, EV_CONNECT_BY_MANAGER, action_Connecting_ConnectByManager},
    {ST_CONNECTING, EV_CONNECT_FAIL, action_Connecting_ConnectFail},
    {ST_CONNECTING, EV_DISCONNECT_BY_MANAGER, action_Connecting_DisconnectByManager},
    {ST_CONNECTED, EV_CHECK, action_Connected_Check},
    {ST_CONNECTED, EV_POWER_OFF, action_Connected_PowerOff},
    {ST_CONNECTED, EV_DISCONNECTED, action_Connected_Disconnectd},
    {ST_CONNECTED, EV_CONNECTING, action_Connected_Connecting},
    {ST_CONNECTED, EV_CONNECTED, action_Connected_Connected},
    {ST_CONNECTED, EV_CONNECT_BY_MANAGER, action_Connected_ConnectByManager},
    {ST_CONNECTED, EV_DISCONNECT_BY_MANAGER, action_Connected_DisconnectByManager},
    {ST_NONE, EV_CHECK, action_None_None},
};

// Keeps only the pointer, so the manager must outlive the machine. The table is set here, before a
// thread can exist, because handleEvent reads it without a lock or a null check.
WifiManagerStateMachine::WifiManagerStateMachine(WifiManager* wifi_manager) : mWifiManager(wifi_manager) {
    SM_ENTRY("WifiManagerStateMachine");
    assert(wifi_manager != nullptr);
    setActionHandlerTable(kWifiManagerActionTable);
    SM_EXIT("WifiManagerStateMachine");
}

WifiManagerStateMachine::~WifiManagerStateMachine() {
    SM_ENTRY("~WifiManagerStateMachine");
    if (mThread.joinable()) stop();
    SM_EXIT("~WifiManagerStateMachine");
}

bool WifiManagerStateMachine::start() {
    SM_ENTRY("start");
    if (mThread.joinable()) {
        SM_LOG << "WARNING !!! the event thread runs already";
        return false;
    }
    // Set before the thread is created: eventHandleTask tests it first and would return at once if
    // it were still false.
    mRunning = true;
    mThread = std::thread(&WifiManagerStateMachine::eventHandleTask, this);
    SM_EXIT("start");
    return true;
}

// Must not be called from an action: those run on the event thread, which cannot join itself. The
// state is left as it was, so a later start goes on from it rather than from ST_INIT.
bool WifiManagerStateMachine::stop() {
    SM_ENTRY("stop");
    // Cleared before the signal, so that the thread woken by it sees false and leaves instead of
    // waiting again.
    mRunning = false;
    mEventCounter.signalOne();
    if (mThread.joinable()) mThread.join();
    {
        std::lock_guard<std::mutex> lock(mListMutex);
        mEvents.clear();
    }
    SM_EXIT("stop");
    return true;
}

bool WifiManagerStateMachine::setEvent(WIFI_MANAGER_SM_EVENT event) {
    SM_ENTRY("setEvent");
    SM_LOG << "event = " << static_cast<int32_t>(event);
    {
        std::lock_guard<std::mutex> lock(mListMutex);
        mEvents.push_back(event);
    }
    // Signalled after the push. The other way round, the thread could use up the signal on an
    // empty list and leave the event lying there until another signal came.
    mEventCounter.signalOne();
    SM_EXIT("setEvent");
    return true;
}

void WifiManagerStateMachine::setState(WIFI_MANAGER_SM_STATE state) {
    SM_ENTRY("setState");
    // ST_NONE as the current state would match no row, since the search ends at that row. The
    // assert checks this only in builds without NDEBUG.
    assert(ST_NONE > state);
    mState = state;
    SM_LOG << "Current state = " << static_cast<int32_t>(state);
    SM_EXIT("setState");
}

// The table is not copied: it must outlive its use here and end with an ST_NONE row, the only
// thing that stops the search.
void WifiManagerStateMachine::setActionHandlerTable(const WifiManagerStateMachine_Action* table) {
    mTable = table;
}

void WifiManagerStateMachine::handleEvent(WIFI_MANAGER_SM_EVENT event) {
    // A pair without a row, such as EV_RETRY in ST_CONNECTED, runs off to the ST_NONE row; it is
    // logged and dropped, and the state stays.
    for (const WifiManagerStateMachine_Action* row = mTable; row->state != ST_NONE; ++row) {
        if (row->state != getState() || row->event != event) continue;
        if (!row->action(this)) {
            // The state logged is the one the action left behind: a join that fails from
            // ST_DISCONNECT (3) shows ST_CONNECTING (4).
            SM_LOG << " action fail !!!" << " STATE = " << static_cast<int32_t>(getState())
                   << ", EVENT = " << static_cast<int32_t>(event);
        }
        return;
    }
    SM_LOG << "ERROR!!! Can't find the action function !!!" << " STATE = " << static_cast<int32_t>(getState())
           << ", EVENT = " << static_cast<int32_t>(event);
}

void WifiManagerStateMachine::eventHandleTask() {
    SM_LOG << "WifiManagerStateMachine::eventHandleTask entry";
    while (mRunning) {
        mEventCounter.wait();
        // Tested again after the wait, so the signal from stop ends the thread without another
        // event being taken.
        if (!mRunning) break;
        WIFI_MANAGER_SM_EVENT event = EV_NONE;
        {
            std::lock_guard<std::mutex> lock(mListMutex);
            if (!mEvents.empty()) {
                event = mEvents.front();
                mEvents.pop_front();
            }
        }
        // A signal left over from stop, or a wake-up without an event of its own.
        if (event == EV_NONE) continue;
        // Runs with the list mutex released: actions call setEvent, which locks the same
        // non-recursive mutex, and posting threads are not held up by a slow controller call.
        handleEvent(event);
    }
    SM_LOG << "WifiManagerStateMachine::eventHandleTask leave";
}

namespace {

// Only records what the system or controller has reported; the controller is not called.
bool follow(WifiManagerStateMachine* machine, const char* name, WIFI_MANAGER_SM_STATE next) {
    ACTION_ENTRY(name);
    machine->setState(next);
    ACTION_EXIT(name);
    return true;
}

// Leaving CheckWifiState: the state is known now, and a join asked for meanwhile goes on.
bool settle(WifiManagerStateMachine* machine, const char* name, WIFI_MANAGER_SM_STATE next) {
    ACTION_ENTRY(name);
    // Set before the manager is called, so getState already gives the new state while a held join
    // is started or answered.
    machine->setState(next);
    machine->getWifiManager()->joinSettled(next);
    ACTION_EXIT(name);
    return true;
}

// The reading comes back as an event at the end of the queue. With a join request already waiting
// and Wi-Fi off, the request is handled first and held, then EV_POWER_OFF settles the state and
// the held join is answered.
bool check(WifiManagerStateMachine* machine, const char* name) {
    ACTION_ENTRY(name);
    machine->setState(ST_CHECK_WIFI_STATE);
    const SenderPlatform::SystemWifiStateType state =
        machine->getWifiManager()->getWifiDeviceController()->getSystemWifiState();
    switch (state) {
    case SenderPlatform::WIFI_STATE_POWER_OFF: machine->setEvent(EV_POWER_OFF); break;
    case SenderPlatform::WIFI_STATE_DISCONNECTED: machine->setEvent(EV_DISCONNECTED); break;
    case SenderPlatform::WIFI_STATE_CONNECTING: machine->setEvent(EV_CONNECTING); break;
    case SenderPlatform::WIFI_STATE_CONNECTED: machine->setEvent(EV_CONNECTED); break;
    // No event is posted for another value, so the machine stays in ST_CHECK_WIFI_STATE, holding
    // joins, until a later event moves it.
    default: SM_LOG << "Un-handle wifi system state = " << static_cast<int32_t>(state); break;
    }
    ACTION_EXIT(name);
    return true;
}

// Does not read the system itself: the posted EV_CHECK reaches action_CheckWifiState_Check, which
// does. Events queued before it are handled in ST_CHECK_WIFI_STATE first, so a waiting join
// request is held, not started on a state in doubt.
bool recheck(WifiManagerStateMachine* machine, const char* name) {
    ACTION_ENTRY(name);
    machine->setState(ST_CHECK_WIFI_STATE);
    machine->setEvent(EV_CHECK);
    ACTION_EXIT(name);
    return true;
}

bool join(WifiManagerStateMachine* machine, const char* name) {
    ACTION_ENTRY(name);
    machine->setState(ST_CONNECTING);
    WifiManager* manager = machine->getWifiManager();
    // Read when the action runs, not when the request was posted. The local copy keeps the ticket,
    // the connect call and a failure report on the same SSID if the target changes meanwhile.
    const std::string target = manager->getTargetWifiSSID();
    if (target.empty()) {
        SM_LOG << "ERROR !!! target Wifi SSID is invalid !!!";
        if (manager->joinNotStarted(target, nullptr)) machine->setEvent(EV_CHECK);
        return false;
    }
    // Recorded before the call: the join's result may come from the controller's worker before
    // connect has returned, or from inside connect.
    const WifiManager::JoinTicket ticket = manager->joinStarting(target);
    const std::string none;
    if (!manager->getWifiDeviceController()->connect(0, target, none, none, none, none)) {
        SM_LOG << "ERROR !!! connect fail ! SSID = " << QString::fromStdString(logtext::printable(target));
        // On true, EV_CHECK leads out of ST_CONNECTING by way of recheck and check, for example 4,
        // 1, then 3 if the system says disconnected. On false nothing is posted, and the state
        // waits for the result that is still to come or already delivered.
        if (manager->joinNotStarted(target, &ticket)) machine->setEvent(EV_CHECK);
        return false;
    }
    // Reaching this point means only that the join was started; the state stays ST_CONNECTING
    // until an event such as EV_CONNECTED or EV_CONNECT_FAIL arrives.
    ACTION_EXIT(name);
    return true;
}

// Leaves the state alone: it changes when an event such as EV_DISCONNECTED reports that the
// network was left.
bool leave(WifiManagerStateMachine* machine, const char* name) {
    ACTION_ENTRY(name);
    machine->getWifiManager()->getWifiDeviceController()->disconnect(0);
    ACTION_EXIT(name);
    return true;
}

}  // namespace

bool action_CheckWifiState_PowerOff(WifiManagerStateMachine* machine) {
    return settle(machine, "action_CheckWifiState_PowerOff", ST_POWER_OFF);
}

bool action_CheckWifiState_Disconnected(WifiManagerStateMachine* machine) {
    return settle(machine, "action_CheckWifiState_Disconnected", ST_DISCONNECT);
}

bool action_CheckWifiState_Connecting(WifiManagerStateMachine* machine) {
    return settle(machine, "action_CheckWifiState_Connecting", ST_CONNECTING);
}

bool action_CheckWifiState_Connected(WifiManagerStateMachine* machine) {
    return settle(machine, "action_CheckWifiState_Connected", ST_CONNECTED);
}

// Goes to ST_DISCONNECT without asking the system; later events move it on if a network is joined.
bool action_PowerOff_PowerOn(WifiManagerStateMachine* machine) {
    return follow(machine, "action_PowerOff_PowerOn", ST_DISCONNECT);
}

bool action_Disconnect_PowerOff(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Disconnect_PowerOff", ST_POWER_OFF);
}

bool action_Disconnect_Connecting(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Disconnect_Connecting", ST_CONNECTING);
}

bool action_Disconnect_Connected(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Disconnect_Connected", ST_CONNECTED);
}

bool action_Connecting_PowerOff(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connecting_PowerOff", ST_POWER_OFF);
}

bool action_Connecting_Connected(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connecting_Connected", ST_CONNECTED);
}

bool action_Connecting_Disconnected(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connecting_Disconnected", ST_DISCONNECT);
}

// ST_DISCONNECT is the only state with a row for EV_RETRY, so a retry has to be posted after
// EV_CONNECT_FAIL to be carried out.
bool action_Connecting_ConnectFail(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connecting_ConnectFail", ST_DISCONNECT);
}

bool action_Connected_PowerOff(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connected_PowerOff", ST_POWER_OFF);
}

bool action_Connected_Disconnectd(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connected_Disconnectd", ST_DISCONNECT);
}

bool action_Connected_Connecting(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connected_Connecting", ST_CONNECTING);
}

// Keeps the state, but gives a repeated report a row, for instance when a notification and the
// reading made by check both say connected.
bool action_Connected_Connected(WifiManagerStateMachine* machine) {
    return follow(machine, "action_Connected_Connected", ST_CONNECTED);
}

// Reads the system in the same step, unlike the checks from the settled states, which go through
// recheck.
bool action_Init_Check(WifiManagerStateMachine* machine) {
    return check(machine, "action_Init_Check");
}

bool action_CheckWifiState_Check(WifiManagerStateMachine* machine) {
    return check(machine, "action_CheckWifiState_Check");
}

bool action_PowerOff_Check(WifiManagerStateMachine* machine) {
    return recheck(machine, "action_PowerOff_Check");
}

bool action_Disconnect_Check(WifiManagerStateMachine* machine) {
    return recheck(machine, "action_Disconnect_Check");
}

bool action_Connecting_Check(WifiManagerStateMachine* machine) {
    return recheck(machine, "action_Connecting_Check");
}

bool action_Connected_Check(WifiManagerStateMachine* machine) {
    return recheck(machine, "action_Connected_Check");
}

bool action_Disconnect_ConnectByManager(WifiManagerStateMachine* machine) {
    return join(machine, "action_Disconnect_ConnectByManager");
}

bool action_Disconnect_Retry(WifiManagerStateMachine* machine) {
    return join(machine, "action_Disconnect_Retry");
}

// Starts a join while an earlier one may still be in flight, which is why join takes a ticket for
// each.
bool action_Connecting_ConnectByManager(WifiManagerStateMachine* machine) {
    return join(machine, "action_Connecting_ConnectByManager");
}

// Asks for the new network directly, with no disconnect first.
bool action_Connected_ConnectByManager(WifiManagerStateMachine* machine) {
    return join(machine, "action_Connected_ConnectByManager");
}

bool action_Disconnect_DisconnectByManager(WifiManagerStateMachine* machine) {
    return leave(machine, "action_Disconnect_DisconnectByManager");
}

bool action_Connecting_DisconnectByManager(WifiManagerStateMachine* machine) {
    return leave(machine, "action_Connecting_DisconnectByManager");
}

bool action_Connected_DisconnectByManager(WifiManagerStateMachine* machine) {
    return leave(machine, "action_Connected_DisconnectByManager");
}

// The state stays ST_INIT, so the held join moves on only after an EV_CHECK has started the
// reading of the system's state.
bool action_Init_ConnectByManager(WifiManagerStateMachine* machine) {
    ACTION_ENTRY("action_Init_ConnectByManager");
    machine->getWifiManager()->joinHeld();
    ACTION_EXIT("action_Init_ConnectByManager");
    return true;
}

bool action_CheckWifiState_ConnectByManager(WifiManagerStateMachine* machine) {
    ACTION_ENTRY("action_CheckWifiState_ConnectByManager");
    machine->getWifiManager()->joinHeld();
    ACTION_EXIT("action_CheckWifiState_ConnectByManager");
    return true;
}

// The state stays ST_POWER_OFF and the request is not kept: Wi-Fi coming on later does not start
// this join.
bool action_PowerOff_ConnectByManager(WifiManagerStateMachine* machine) {
    ACTION_ENTRY("action_PowerOff_ConnectByManager");
    machine->getWifiManager()->joinRefused("Wi-Fi is off");
    ACTION_EXIT("action_PowerOff_ConnectByManager");
    return true;
}

// Fills the action column of the closing row; handleEvent stops at that row before it compares or
// calls anything.
bool action_None_None(WifiManagerStateMachine*) {
    ACTION_ENTRY("action_None_None");
    ACTION_EXIT("action_None_None");
    return true;
}

}  // namespace Sender
