/*
 * Records what the Wi-Fi manager logs, asks of its controller and reports to its user, and plays
 * the controller by script. Qt messages from all threads go through one handler into the current
 * RecordedLog, where tests wait for lines, posted events and machine states. FakeWifiController
 * notes each call and answers through the registered callbacks: scans and disconnects inside the
 * call, joins from worker threads that take queued result codes and can be held. Callbacks into
 * the manager run with the controller's mutex free, because the manager may call the controller
 * again from there.
 */
#include "wifi_test_support.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace wifitest {

using namespace SenderPlatform;

namespace {

// Guards gLog and is held during add as well, so a log cannot be destroyed while a message is
// being written to it.
std::mutex gLogMutex;
RecordedLog* gLog = nullptr;

// Takes gLogMutex and then the log's own mutex. Code that holds the log's mutex must therefore not
// write a Qt message, or it would block itself.
void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gLog != nullptr) gLog->add(message.toStdString());
}

}  // namespace

// QCoreApplication keeps references to argc and argv, so these are static. The object is created
// on the first call and deliberately never deleted.
void ensureCoreApplication() {
    static int argc = 1;
    static char name[] = "wifi_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Only one log receives messages at a time; a second one would take over from the first.
RecordedLog::RecordedLog() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog = this;
    qInstallMessageHandler(handler);
}

// Taking the mutex waits for a message in progress. A handler call that comes later finds nullptr
// and drops its message.
RecordedLog::~RecordedLog() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    qInstallMessageHandler(nullptr);
    gLog = nullptr;
}

void RecordedLog::add(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    mChanged.notify_all();
}

std::vector<std::string> RecordedLog::lines() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

size_t RecordedLog::count(const std::string& line) {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count(mLines.begin(), mLines.end(), line));
}

size_t RecordedLog::containing(const std::string& text) {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(
        std::count_if(mLines.begin(), mLines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void RecordedLog::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}

// Checks the condition at least once, then again after each new line or after 50 ms, until the
// deadline.
bool RecordedLog::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mMutex);
    while (true) {
        // Conditions call count() or lines(), which lock this same mutex, so it has to be free
        // while they run. A line that arrives before the wait begins is picked up by the next
        // check.
        lock.unlock();
        const bool holds = condition();
        lock.lock();
        if (holds) return true;
        // The bounded wait covers a change that no log line announces.
        if (mChanged.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + 50ms)) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline) {
            // One last check, for a change that came during the final wait.
            lock.unlock();
            return condition();
        }
    }
}

// Counts from the last clear(), so a line already there satisfies it at once.
bool RecordedLog::waitForLine(const std::string& line, size_t n, std::chrono::milliseconds timeout) {
    return waitFor([&] { return count(line) >= n; }, timeout);
}

// Reads only lines that begin with the prefix, which is 8 characters long: "event = 5" gives 5. A
// line with "EVENT = 5" further along is not a posted event.
std::vector<int> RecordedLog::postedEvents() {
    std::vector<int> events;
    for (const auto& line : lines()) {
        if (line.rfind("event = ", 0) == 0) events.push_back(std::stoi(line.substr(8)));
    }
    return events;
}

// The prefix has 16 characters, and the last such line wins. Without one, as after clear(), the
// result is -1.
int RecordedLog::lastState() {
    int state = -1;
    for (const auto& line : lines()) {
        if (line.rfind("Current state = ", 0) == 0) state = std::stoi(line.substr(16));
    }
    return state;
}

// Looks at the latest state only, so a state the machine passes through quickly can be missed;
// waitForLine finds those.
bool RecordedLog::awaitState(int state, std::chrono::milliseconds timeout) {
    return waitFor([&] { return lastState() == state; }, timeout);
}

// Held workers must be let go and joined before the members they use disappear, and a thread that
// is still joinable would end the program.
FakeWifiController::~FakeWifiController() {
    releaseJoin();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHold = false;
    }
    mChanged.notify_all();
    waitForJoinsToEnd();
}

void FakeWifiController::record(const std::string& call) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(call);
    }
    mChanged.notify_all();
}

void FakeWifiController::scan(int aInterfaceId) {
    record("scan " + std::to_string(aInterfaceId));
    // A scan asked for while one runs, for instance from a callback below, is recorded and
    // otherwise ignored.
    if (mScanning.exchange(true)) return;
    auto* system = mSystem.load();
    if (system) system->updateSystemWifiState(WIFI_STATE_SCANNING);
    if (system) system->updateSystemWifiState(mSystemState);
    std::optional<std::vector<Network>> networks;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Copied under the lock, so that the callbacks can run without it.
        networks = mNetworks;
    }
    auto* control = mControl.load();
    auto* beacon = mBeacon.load();
    if (networks) {
        if (control) control->scancomplete(aInterfaceId);
        // One beacon request gets one delivery; an ordinary scan passes no beacon data on. A
        // failed scan reports null either way.
        if (beacon && mBeaconWanted.exchange(false)) beacon->wifiBeaconData(&*networks);
    } else {
        if (control) control->scanfailed(aInterfaceId, WDC_SCAN_FAILED);
        if (beacon) beacon->wifiBeaconData(nullptr);
    }
    mScanning = false;
}

bool FakeWifiController::connect(int aInterfaceId, const std::string& ssid, const std::string& password,
                                 const std::string& reserved1, const std::string& reserved2,
                                 const std::string& reserved3) {
    // Recorded before any refusal, so refused joins appear in the counts too.
    record("connect " + std::to_string(aInterfaceId) + " " + ssid + "|" + password + "|" + reserved1 + "|" +
           reserved2 + "|" + reserved3);
    if (mRefuseInline) {
        if (auto* control = mControl.load()) control->connectResult(aInterfaceId, WDC_NO_IMPLEMENTATION);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A second join is refused without a callback; the running one still gives its own result.
        if (mJoining) return false;  // a join runs
        mJoining = true;
    }
    if (auto* system = mSystem.load()) system->updateSystemWifiState(WIFI_STATE_CONNECTING);
    std::lock_guard<std::mutex> lock(mMutex);
    mWorkers.emplace_back([this, aInterfaceId] {
        WDC_RET_CODE code = WDC_SUCCESS;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // With joins held, each worker uses up one release. Releases given earlier are still
            // counted, so none is lost.
            mChanged.wait(lock, [&] { return !mHold || mReleases > 0; });
            if (mHold) --mReleases;
            // With no code queued the join succeeds.
            if (!mJoinResults.empty()) {
                code = mJoinResults.front();
                mJoinResults.pop_front();
            }
            // Cleared before the result is reported, because the manager may answer a failure with
            // a retry at once, which would otherwise be refused.
            mJoining = false;
        }
        if (auto* control = mControl.load()) control->connectResult(aInterfaceId, code);
    });
    return true;
}

void FakeWifiController::disconnect(int aInterfaceId) {
    record("disconnect " + std::to_string(aInterfaceId));
    if (auto* control = mControl.load()) control->disconnectResult(mDisconnectCode);
}

WDC_RET_CODE FakeWifiController::getWifiBeacon(int aInterfaceId) {
    record("getWifiBeacon " + std::to_string(aInterfaceId));
    if (aInterfaceId != 0) return WDC_BAD_INTERFACE_INDEX;
    if (mSystemState == WIFI_STATE_POWER_OFF) return WDC_POWERED_OFF;
    // Set before the scan, which reads it before getWifiBeacon returns. Success here means only
    // that the scan was asked for; its outcome comes through the callback.
    mBeaconWanted = true;
    scan(aInterfaceId);
    return WDC_SUCCESS;
}

void FakeWifiController::setcontrolcallback(WifiDeviceControllerControlCallback* callback) {
    record(callback ? "setcontrolcallback set" : "setcontrolcallback null");
    mControl = callback;
}

void FakeWifiController::setwifibeaconcallback(WifiDeviceControllerWifiBeaconDataCallback* callback) {
    record(callback ? "setwifibeaconcallback set" : "setwifibeaconcallback null");
    mBeacon = callback;
}

void FakeWifiController::setsystemcallback(WifiDeviceControllerSystemWifiStateNotifyCallback* callback) {
    record(callback ? "setsystemcallback set" : "setsystemcallback null");
    mSystem = callback;
}

// Adds behind codes that are still waiting, so leftovers from an earlier join are used first.
void FakeWifiController::queueJoinResults(std::vector<WDC_RET_CODE> codes) {
    std::lock_guard<std::mutex> lock(mMutex);
    mJoinResults.insert(mJoinResults.end(), codes.begin(), codes.end());
}

void FakeWifiController::holdJoins(bool hold) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHold = hold;
    }
    mChanged.notify_all();
}

void FakeWifiController::releaseJoin() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mReleases;
    }
    mChanged.notify_all();
}

// nullopt makes scans fail, while an empty list is a successful scan that found nothing.
void FakeWifiController::setNetworks(std::optional<std::vector<Network>> networks) {
    std::lock_guard<std::mutex> lock(mMutex);
    mNetworks = std::move(networks);
}

// The report comes from a thread of its own, as from the system, but it has been delivered when
// this returns.
void FakeWifiController::reportState(SystemWifiStateType state) {
    std::thread([this, state] {
        if (auto* system = mSystem.load()) system->updateSystemWifiState(state);
    }).join();
}

void FakeWifiController::waitForJoinsToEnd() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Workers lock this mutex themselves, so joining them while holding it would never end.
        // Joins started after the swap are left for the next call.
        workers.swap(mWorkers);
    }
    for (auto& worker : workers) worker.join();
}

std::vector<std::string> FakeWifiController::calls() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

// Matches the beginning of a call, so "connect" does not count "disconnect 0".
size_t FakeWifiController::count(const std::string& prefix) {
    size_t n = 0;
    for (const auto& call : calls()) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void FakeWifiController::clearCalls() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

void RecordingCallback::getWifiBeaconDataSuccess() {
    // Runs before the call is recorded, so a test that sees the call can already use what the hook
    // fetched.
    if (mOnBeaconData) mOnBeaconData();
    add("getWifiBeaconDataSuccess");
}

void RecordingCallback::add(const std::string& call) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(call);
    }
    mChanged.notify_all();
}

std::vector<std::string> RecordingCallback::calls() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

size_t RecordingCallback::count(const std::string& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count(mCalls.begin(), mCalls.end(), call));
}

bool RecordingCallback::waitFor(const std::string& call, size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The condition counts mCalls directly, because count() would lock the mutex already held
    // here.
    return mChanged.wait_for(lock, timeout,
                             [&] { return static_cast<size_t>(std::count(mCalls.begin(), mCalls.end(), call)) >= n; });
}

void RecordingCallback::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

}  // namespace wifitest
