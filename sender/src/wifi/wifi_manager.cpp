/*
 * Turns join, disconnect and scan requests, and the device controller's callbacks, into events for
 * a state machine and reports to one callback object. A join stores its target SSID and posts an
 * event; joinStarting queues each join begun, and connectResult matches a result to that queue,
 * then reports, drops or retries it. Three mutexes guard the machine pointer, the join bookkeeping
 * and the beacon data; the machine and target locks are never held together here, and callbacks
 * run with none of them held. open comes before start, and stop or close is called with no lock
 * held because both wait for the machine.
 */
#include "wifi/wifi_manager.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cassert>
#include <new>

#include "log_text/log_text.h"

namespace Sender {

// Each use makes its own temporary stream, so one statement gives one log line. Values follow each
// other without added spaces or quotes.
#define WM_LOG qDebug().noquote().nospace()
#define WM_ENTRY(name) WM_LOG << "WifiManager::" << name << "++"
#define WM_EXIT(name) WM_LOG << "WifiManager::" << name << "--"

namespace {

constexpr int kInterface = 0;
// Failures that earn another try, counted before the increment: starting from 0, the first three
// failures raise the count to 1, 2 and 3 and retry, and the fourth finds 3 and gives up.
constexpr int32_t kMaxRetries = 3;

// SSIDs come from receivers' records and from the air: a log line shows them escaped.
QString text(const std::string& value) {
    return QString::fromStdString(logtext::printable(value));
}

}  // namespace

// Takes ownership of the controller and registers itself for all three kinds of callback. No state
// machine exists yet, so events arriving before open() are logged and dropped by post().
WifiManager::WifiManager(std::unique_ptr<SenderPlatform::WifiDeviceController> wifi_controller)
    : mController(std::move(wifi_controller)) {
    WM_ENTRY("WifiManager");
    assert(mController != nullptr && "wifi_controller != nullptr");
    mController->setcontrolcallback(this);
    mController->setwifibeaconcallback(this);
    mController->setsystemcallback(this);
    WM_EXIT("WifiManager");
}

WifiManager::~WifiManager() {
    WM_ENTRY("~WifiManager");
    // A machine still running would call into the controller while it is destroyed.
    close();
    // Unregistered before the reset, so the controller holds no pointer to this object while it is
    // being destroyed.
    mController->setcontrolcallback(nullptr);
    mController->setwifibeaconcallback(nullptr);
    mController->setsystemcallback(nullptr);
    mController.reset();
    WM_EXIT("~WifiManager");
}

// Creates the machine without starting it; start() does that. A second open() fails and leaves the
// existing machine as it was, and a failed allocation leaves none, so open() can be tried again.
bool WifiManager::open() {
    WM_ENTRY("open");
    std::lock_guard<std::mutex> lock(mMachineMutex);
    if (mStateMachine) {
        WM_LOG << "ERROR !!! " << "Wifi Manager is open already !";
        return false;
    }
    try {
        mStateMachine = std::make_unique<WifiManagerStateMachine>(this);
    } catch (const std::bad_alloc&) {
        WM_LOG << "Create WifiManagerStateMachine fail!";
        return false;
    }
    WM_EXIT("open");
    return true;
}

bool WifiManager::close() {
    WM_ENTRY("close");
    std::unique_ptr<WifiManagerStateMachine> machine;
    {
        // Moving the machine out under the lock makes the manager count as closed at once: from
        // here post() drops events and machineState() gives ST_NONE, while the old machine is
        // still being stopped. With no machine, close() does nothing and still returns true.
        std::lock_guard<std::mutex> lock(mMachineMutex);
        machine = std::move(mStateMachine);
    }
    // Outside the lock: the event thread's last action may still post.
    if (machine) machine->stop();
    machine.reset();
    WM_EXIT("close");
    return true;
}

bool WifiManager::start() {
    WM_ENTRY("start");
    {
        std::lock_guard<std::mutex> lock(mMachineMutex);
        if (!mStateMachine) {
            WM_LOG << "ERROR !!! " << "Wifi Manager didn't to open !";
            return false;
        }
        mController->setScansHalted(false);
        mStateMachine->start();
        // Posted on the machine directly, since post() would lock mMachineMutex a second time and
        // std::mutex is not recursive.
        mStateMachine->setEvent(EV_CHECK);
    }
    WM_EXIT("start");
    return true;
}

// Stops the machine but keeps the object, which close() destroys. Without a machine it only halts
// the scans.
bool WifiManager::stop() {
    WM_ENTRY("stop");
    mController->setScansHalted(true);
    WifiManagerStateMachine* machine = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMachineMutex);
        machine = mStateMachine.get();
    }
    // Not under the lock: the running action may post while the thread is being joined. Only the
    // thread that calls open and close calls stop, so the machine outlives the call.
    if (machine) machine->stop();
    WM_EXIT("stop");
    return true;
}

void WifiManager::setControlCallback(WifiManagerCallback* callback) {
    WM_ENTRY("setControlCallback");
    mCallback = callback;
    WM_EXIT("setControlCallback");
}

bool WifiManager::connectToTarget(std::string ssid) {
    WM_ENTRY("connectToTarget");
    {
        // The target is stored before the event is posted, so the action that handles the event
        // finds it. A newer call overwrites an older target, and the older join's result is then
        // dropped in connectResult.
        std::lock_guard<std::mutex> lock(mTargetMutex);
        mTarget = ssid;
    }
    WM_LOG << "ssid = " << text(ssid);
    post(EV_CONNECT_BY_MANAGER);
    WM_EXIT("connectToTarget");
    return true;
}

bool WifiManager::disconnect() {
    WM_ENTRY("disconnect");
    {
        // Cleared before the state is checked, so the wish to join is withdrawn even when this
        // returns false. If a join for "A" is in flight, its later result no longer equals the
        // empty target and is dropped; a held join is not posted again by joinSettled.
        std::lock_guard<std::mutex> lock(mTargetMutex);
        mTarget.clear();
        mRetryCount = 0;
        mJoinHeld = false;
    }
    const WIFI_MANAGER_SM_STATE state = machineState();
    if (state != ST_CONNECTING && state != ST_CONNECTED && state != ST_DISCONNECT) {
        WM_LOG << "WARNING!!! The wifi device not ready, or not init.";
        return false;
    }
    post(EV_DISCONNECT_BY_MANAGER);
    WM_EXIT("disconnect");
    return true;
}

// Goes straight to the controller, past the state machine: no state is checked, no event is
// posted, and the target and retry count stay as they are.
bool WifiManager::forceDisconnect() {
    WM_ENTRY("forceDisconnect");
    mController->disconnect(kInterface);
    WM_EXIT("forceDisconnect");
    return true;
}

bool WifiManager::startWifiBeaconScanner() {
    WM_ENTRY("startWifiBeaconScanner");
    const WIFI_MANAGER_SM_STATE state = machineState();
    // machineState() gives ST_NONE when there is no machine, which is logged apart from a machine
    // whose state does not allow a scan.
    if (state == ST_NONE) {
        WM_LOG << "ERROR !!! " << "Wifi Manager didn't to open !";
        return false;
    }
    if (state != ST_DISCONNECT && state != ST_CONNECTING && state != ST_CONNECTED) {
        WM_LOG << "WARNING !!! " << "Wifi device not ready !";
        return false;
    }
    mController->getWifiBeacon(kInterface);
    WM_EXIT("startWifiBeaconScanner");
    return true;
}

bool WifiManager::stopWifiBeaconScanner() {
    WM_ENTRY("stopWifiBeaconScanner");
    mController->setScansHalted(true);
    WM_EXIT("stopWifiBeaconScanner");
    return true;
}

std::unique_ptr<std::vector<std::tuple<std::vector<std::uint8_t>, std::int32_t>>> WifiManager::getLastWifiBeaconData() {
    WM_ENTRY("getLastWifiBeaconData");
    // The caller owns this copy, so a scan that finishes later cannot change it while it is being
    // read.
    auto copy = std::make_unique<std::vector<WifiBeaconRaw>>();
    {
        std::lock_guard<std::mutex> lock(mBeaconMutex);
        *copy = mWifiBeaconRawData;
    }
    WM_EXIT("getLastWifiBeaconData");
    return copy;
}

std::string WifiManager::getTargetWifiSSID() {
    std::lock_guard<std::mutex> lock(mTargetMutex);
    return mTarget;
}

// Borrowed: the manager keeps ownership, and the pointer is valid only until the manager is
// destroyed.
SenderPlatform::WifiDeviceController* WifiManager::getWifiDeviceController() {
    return mController.get();
}

namespace {

bool retriesFrom(WIFI_MANAGER_SM_STATE state) { return state == ST_CONNECTING || state == ST_DISCONNECT; }

}  // namespace

void WifiManager::connectResult(int aInterfaceId, SenderPlatform::WDC_RET_CODE ret) {
    WM_ENTRY("connectResult");
    std::string joined;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        WM_LOG << "interface_id = " << aInterfaceId;
        WM_LOG << "target SSID = " << text(mTarget);
        WM_LOG << "ret = " << static_cast<int32_t>(ret);
        // A result carries no SSID, so it is taken as the answer to the oldest join still queued.
        // The entry goes whatever the outcome, or every later result would be matched to the wrong
        // join. With an empty queue the result stays unknown and is dropped below.
        if (!mJoinsInFlight.empty()) {
            joined = mJoinsInFlight.front().second;
            mJoinsInFlight.pop_front();
            known = true;
        }
    }
    WifiManagerCallback* callback = mCallback;
    // Without a callback the join has left the queue, but the target and retry count stay and no
    // retry is posted.
    if (callback == nullptr) {
        WM_EXIT("connectResult");
        return;
    }
    // Decided under the target lock, carried out after it is released: a callback that calls
    // connectToTarget() or disconnect() from inside connectSuccess or connectFail would otherwise
    // deadlock on mTargetMutex.
    enum { Success, GiveUp, Retry } outcome;
    const WIFI_MANAGER_SM_STATE state = machineState();  // read before the target lock is taken
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        // A join started for another SSID (or one the user has since left) says nothing about
        // the current target.
        if (!known || joined != mTarget) {
            WM_LOG << "join result for another SSID, dropped: " << text(joined);
            WM_EXIT("connectResult");
            return;
        }
        if (ret == SenderPlatform::WDC_SUCCESS) {
            mTarget.clear();
            mRetryCount = 0;
            outcome = Success;
        } else if (mRetryCount >= kMaxRetries || !retriesFrom(state)) {
            // A retry runs only from Connecting (which the failure takes to Disconnect) or from
            // Disconnect. Switched off meanwhile, or back on a network of its own, the machine has
            // no row for it: the join has failed, and the user hears so now.
            mTarget.clear();
            mRetryCount = 0;
            outcome = GiveUp;
        } else {
            // The target is kept, since the retry joins the same SSID.
            ++mRetryCount;
            outcome = Retry;
        }
    }
    switch (outcome) {
    case Success: callback->connectSuccess(); break;
    case GiveUp:
        post(EV_CHECK);
        callback->connectFail();
        break;
    case Retry:
        // The order matters: the failure first takes a connecting machine to Disconnect, and the
        // retry is then handled from there.
        post(EV_CONNECT_FAIL);
        post(EV_RETRY);
        break;
    }
    WM_EXIT("connectResult");
}

WifiManager::JoinTicket WifiManager::joinStarting(const std::string& ssid) {
    std::lock_guard<std::mutex> lock(mTargetMutex);
    JoinTicket ticket;
    // Ids tell apart joins with the same SSID: if two for "Cafe" hold tickets 4 and 5, refusing 5
    // removes only that entry.
    ticket.id = ++mLastTicket;
    // Looked up before this join is added, or it would find itself and be true every time.
    ticket.sameRuns = std::any_of(mJoinsInFlight.begin(), mJoinsInFlight.end(),
                                  [&](const auto& join) { return join.second == ssid; });
    mJoinsInFlight.emplace_back(ticket.id, ssid);
    return ticket;
}

// Ends a join that the controller refused to begin. Returns true when the refusal counts as the
// join's failure and connectFail is called if a callback is set, false when another result stands
// for it. A null ticket means nothing was queued, so the queue is left alone.
bool WifiManager::joinNotStarted(const std::string& ssid, const JoinTicket* ticket) {
    WM_ENTRY("joinNotStarted");
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        if (ticket != nullptr) {
            auto ours = std::find_if(mJoinsInFlight.begin(), mJoinsInFlight.end(),
                                     [&](const auto& join) { return join.first == ticket->id; });
            // The entry is missing only because connectResult has already taken it, so reporting
            // again would give one join two answers.
            if (ours == mJoinsInFlight.end()) {
                WM_LOG << "the controller answered the join it refused: that answer stands";
                WM_EXIT("joinNotStarted");
                return false;
            }
            mJoinsInFlight.erase(ours);
            // A join for this very SSID ran when ours was refused: its result is the answer, also
            // when it has come back since.
            if (ticket->sameRuns) {
                WM_EXIT("joinNotStarted");
                return false;
            }
        }
        // A target set for another SSID in the meantime is kept, together with its retry count.
        if (mTarget == ssid) {
            mTarget.clear();
            mRetryCount = 0;
        }
    }
    if (WifiManagerCallback* callback = mCallback) callback->connectFail();
    WM_EXIT("joinNotStarted");
    return true;
}

// Only marks the join as waiting. The target stays stored, so joinSettled can post the same
// request again once the state is known.
void WifiManager::joinHeld() {
    WM_ENTRY("joinHeld");
    std::lock_guard<std::mutex> lock(mTargetMutex);
    mJoinHeld = true;
    WM_LOG << "the join waits until the Wi-Fi state is known";
    WM_EXIT("joinHeld");
}

void WifiManager::joinSettled(WIFI_MANAGER_SM_STATE state) {
    {
        // Tested and cleared under one lock, so a held join is released once however often this is
        // called, and not at all after disconnect() or joinRefused().
        std::lock_guard<std::mutex> lock(mTargetMutex);
        if (!mJoinHeld) return;
        mJoinHeld = false;
    }
    WM_ENTRY("joinSettled");
    if (state == ST_POWER_OFF) {
        joinRefused("Wi-Fi is off");
    } else {
        post(EV_CONNECT_BY_MANAGER);
    }
    WM_EXIT("joinSettled");
}

// Gives up the current target before any join for it is queued: the queue is not touched, and the
// reason goes only to the log.
void WifiManager::joinRefused(const char* why) {
    WM_ENTRY("joinRefused");
    WM_LOG << "no join: " << why;
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        mTarget.clear();
        mRetryCount = 0;
        mJoinHeld = false;
    }
    if (WifiManagerCallback* callback = mCallback) callback->connectFail();
    WM_EXIT("joinRefused");
}

void WifiManager::disconnectResult(SenderPlatform::WDC_RET_CODE ret) {
    WM_ENTRY("disconnectResult");
    WM_LOG << "ret = " << static_cast<int32_t>(ret);
    if (WifiManagerCallback* callback = mCallback) {
        if (ret == SenderPlatform::WDC_SUCCESS) {
            callback->disconnectSuccess();
        } else {
            callback->disconnectFail();
        }
    }
    WM_EXIT("disconnectResult");
}

void WifiManager::connectChangeResult(SenderPlatform::WDC_RET_CODE ret) {
    WM_ENTRY("connectChangeResult");
    WM_LOG << "ret = " << static_cast<int32_t>(ret);
    if (WifiManagerCallback* callback = mCallback) {
        if (ret == SenderPlatform::WDC_SUCCESS) {
            callback->connectChangeSuccess();
        } else {
            callback->connectChangeFail();
        }
    }
    WM_EXIT("connectChangeResult");
}

void WifiManager::scancomplete(int aInterfaceId) {
    WM_ENTRY("scancomplete");
    WM_LOG << "interface ID = " << aInterfaceId;
    WM_EXIT("scancomplete");
}

void WifiManager::scanfailed(int aInterfaceId, SenderPlatform::WDC_RET_CODE ret) {
    WM_ENTRY("scanfailed");
    WM_LOG << "interface ID = " << aInterfaceId;
    WM_LOG << "ret = " << static_cast<int32_t>(ret);
    WM_EXIT("scanfailed");
}

void WifiManager::wifiBeaconData(void* data) {
    WM_ENTRY("wifiBeaconData");
    if (data == nullptr) return;
    // The data must point to a vector of Network, as the cast cannot check it. It is only read
    // here, and what is needed is copied.
    const auto& networks = *static_cast<const std::vector<SenderPlatform::Network>*>(data);
    {
        std::lock_guard<std::mutex> lock(mBeaconMutex);
        // An empty scan keeps the previous one's data.
        if (!networks.empty()) {
            mWifiBeaconRawData.clear();
            for (const auto& network : networks) {
                mWifiBeaconRawData.emplace_back(network.informationElements, network.rssi);
            }
        }
        WM_LOG << "mWifiBeaconRawData size = " << mWifiBeaconRawData.size();
    }
    // Also called after an empty scan; getLastWifiBeaconData() then returns the earlier scan's
    // networks.
    if (WifiManagerCallback* callback = mCallback) callback->getWifiBeaconDataSuccess();
    WM_EXIT("wifiBeaconData");
}

void WifiManager::updateSystemWifiState(SenderPlatform::SystemWifiStateType state) {
    WM_ENTRY("updateSystemWifiState");
    WM_LOG << "state = " << static_cast<int32_t>(state);
    switch (state) {
    case SenderPlatform::WIFI_STATE_POWER_OFF: post(EV_POWER_OFF); break;
    case SenderPlatform::WIFI_STATE_DISCONNECTED: {
        // The system's "disconnected" is read against the machine's state: from ST_POWER_OFF it
        // means that Wi-Fi came on, in ST_DISCONNECT it is no news and posts nothing, and from any
        // other state it is a lost connection.
        const WIFI_MANAGER_SM_STATE current = machineState();
        if (current == ST_POWER_OFF) {
            post(EV_POWER_ON);
        } else if (current != ST_DISCONNECT) {
            post(EV_DISCONNECTED);
        }
        break;
    }
    case SenderPlatform::WIFI_STATE_CONNECTED: post(EV_CONNECTED); break;
    default: break;
    }
    WM_EXIT("updateSystemWifiState");
}

// Must not be called with mMachineMutex held. The lock keeps close() from taking the machine away
// between the check and setEvent.
void WifiManager::post(WIFI_MANAGER_SM_EVENT event) {
    std::lock_guard<std::mutex> lock(mMachineMutex);
    if (mStateMachine) {
        mStateMachine->setEvent(event);
    } else {
        WM_LOG << "WARNING !!! no state machine, event dropped: " << static_cast<int32_t>(event);
    }
}

// A snapshot: the machine may have moved on by the time the caller acts on it.
WIFI_MANAGER_SM_STATE WifiManager::machineState() {
    std::lock_guard<std::mutex> lock(mMachineMutex);
    return mStateMachine ? mStateMachine->getState() : ST_NONE;
}

}  // namespace Sender
