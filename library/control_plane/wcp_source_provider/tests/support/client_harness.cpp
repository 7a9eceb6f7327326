/*
 * Captures the process's Qt messages, runs work on a thread with an event loop, and records the
 * callbacks a client raises. Messages pass through one handler into a list under a single mutex;
 * waiters sleep on its condition variable, and the same pair parks a logging thread when a test
 * asks for a hold. Callbacks go into a second list with its own mutex, and some then call back
 * into the source to move the log-in on: version check, authentication, connection, configuration.
 * LogCapture::install() must run before a line can be captured.
 */
#include "client_harness.h"

#include <cctype>
#include <condition_variable>
#include <future>
#include <memory>

#include <QMessageLogContext>
#include <QMetaObject>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace clienttest {

namespace {
// Guards the lines and the hold variables below. gLogChanged is signalled for a new line, a thread
// being held and a release alike, so each wait on it checks its own condition again.
std::mutex gLogMutex;
std::condition_variable gLogChanged;
std::vector<std::string> gLogLines;
// The hold: the fragment to stop at, whether a thread is held there, and which.
std::string gHoldAt;
bool gHeld = false;
std::thread::id gHeldThread;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::string line = message.toStdString();
    std::unique_lock<std::mutex> lock(gLogMutex);
    gLogLines.push_back(line);
    gLogChanged.notify_all();
    if (std::getenv("CLIENT_TEST_LOG") != nullptr) std::fprintf(stderr, "%s", line.c_str());
    // gHeld lets one thread in at a time: while it is held, others that log the same fragment pass
    // straight through.
    if (!gHoldAt.empty() && !gHeld && line.find(gHoldAt) != std::string::npos) {
        gHeld = true;
        gHeldThread = std::this_thread::get_id();
        gLogChanged.notify_all();
        // The wait gives up the mutex, so other threads can go on logging and reading lines. Only
        // an emptied fragment ends it, which is what release() brings about.
        gLogChanged.wait(lock, [] { return gHoldAt.empty(); });
    }
}
}  // namespace

// Looks only at lines logged from now on. Resetting gHeld keeps waitHeld() from reporting an
// earlier hold.
void LogCapture::holdAt(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gHoldAt = fragment;
    gHeld = false;
}

bool LogCapture::waitHeld(std::chrono::milliseconds limit, std::thread::id* who) {
    std::unique_lock<std::mutex> lock(gLogMutex);
    if (!gLogChanged.wait_for(lock, limit, [] { return gHeld; })) return false;
    if (who != nullptr) *who = gHeldThread;
    return true;
}

void LogCapture::release() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gHoldAt.clear();
    gHeld = false;
    gLogChanged.notify_all();
}

// Lines kept from before the call count too, so a test that wants a fresh one calls clear() first.
bool LogCapture::waitFor(const std::string& fragment, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(gLogMutex);
    return gLogChanged.wait_for(lock, limit, [&] {
        for (const auto& line : gLogLines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    });
}

void LogCapture::install() { qInstallMessageHandler(captureMessage); }

std::vector<std::string> LogCapture::lines() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLogLines;
}

bool LogCapture::contains(const std::string& fragment) { return all().find(fragment) != std::string::npos; }

bool LogCapture::containsAsWord(const std::string& fragment) {
    const std::string text = all();
    // The cast is needed because isalnum() is undefined for a negative char, which a byte of UTF-8
    // text can be.
    const auto wordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The search goes on one character after the last hit, so overlapping hits are tried as well.
    // For "11" in "111 11", the hits at 0 and 1 touch another digit and fail, and the one at 4
    // stands alone.
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        const size_t end = at + fragment.size();
        if ((at == 0 || !wordCharacter(text[at - 1])) && (end >= text.size() || !wordCharacter(text[end]))) return true;
    }
    return false;
}

// Takes the mutex itself, so a caller must not hold it: it is not recursive.
std::string LogCapture::all() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::string text;
    for (const auto& line : gLogLines) text += line + "\n";
    return text;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogLines.clear();
}

SessionThread::SessionThread() {
    // Made and handed over before the thread starts, so its start orders them before the thread's use.
    mContext = new wcpsourceprovider::WCPTaskQueue();
    mContext->moveToThread(&mThread);
    mThread.start();
}

SessionThread::~SessionThread() {
    // The queue is deleted on the thread it lives in, while the event loop still runs to carry the
    // task out; after quit() nothing would run it. The wait() that follows is needed because a
    // QThread must not be destroyed while running.
    run([this] { delete mContext; });
    mThread.quit();
    mThread.wait();
}

void runAndWait(wcpsourceprovider::WCPTaskQueue* context, const std::function<void()>& work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The promise is shared because it cannot itself be copied along with the lambda. Taking work
    // by reference holds, as this call does not return before the task has run or been dropped.
    context->post([done, &work] {
        work();
        done->set_value();
    });
    // A task dropped unrun (its queue gone) breaks the promise, which ends the wait too.
    finished.wait();
}

void SessionThread::run(const std::function<void()>& work) { runAndWait(mContext, work); }

void RecordingApplication::record(const std::string& name, const std::string& detail) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The thread check is made on the thread that raised the callback, so the event keeps where it
    // came from.
    mEvents.push_back({name, detail, onSessionThread()});
    mChanged.notify_all();
}

std::vector<Event> RecordingApplication::events() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEvents;
}

std::vector<std::string> RecordingApplication::names() {
    std::vector<std::string> names;
    for (const auto& event : events()) names.push_back(event.name);
    return names;
}

int RecordingApplication::count(const std::string& name) {
    int n = 0;
    for (const auto& event : events()) n += event.name == name ? 1 : 0;
    return n;
}

// Gives an empty string both for a callback never raised and for one recorded without detail;
// count() tells them apart.
std::string RecordingApplication::lastDetail(const std::string& name) {
    std::string detail;
    for (const auto& event : events()) {
        if (event.name == name) detail = event.detail;
    }
    return detail;
}

bool RecordingApplication::waitFor(const std::string& name, int wanted, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mMutex);
    // Events from before the call count too. The loop is written out because count() would lock
    // mMutex a second time.
    return mChanged.wait_for(lock, limit, [&] {
        int n = 0;
        for (const auto& event : mEvents) n += event.name == name ? 1 : 0;
        return n >= wanted;
    });
}

void RecordingApplication::updateBasicOpenInfo(int version, std::string& receiverType) {
    record("updateBasicOpenInfo", std::to_string(version) + " " + receiverType);
}

void RecordingApplication::createBasicOpenInfo(int version, std::string& senderType) {
    record("createBasicOpenInfo", std::to_string(version));
    // The event is recorded before any reaction, so callbacks that checkversion() raises in turn
    // come after it in the list.
    if (!drive || source == nullptr) return;
    senderType = "Lumenweave";
    source->checkversion(senderType);
}

void RecordingApplication::channelEstablished() {
    record("channelEstablished");
    if (drive && source != nullptr) source->startAuth();
}

void RecordingApplication::channelDisestablished() { record("channelDisestablished"); }

void RecordingApplication::connectResult(bool accepted, int32_t clientId, std::string receiverName) {
    record("connectResult", std::string(accepted ? "true " : "false ") + std::to_string(clientId) + " " + receiverName);
    if (drive && accepted && source != nullptr) source->configSync(wcpsourceprovider::CONFIG_TYPE_FEATURE);
}

void RecordingApplication::disconnectResult(bool result) { record("disconnectResult", result ? "true" : "false"); }
void RecordingApplication::receiverIdentityChanged(std::string address, std::string pinFile) {
    record("receiverIdentityChanged", address + " " + pinFile);
}

void RecordingApplication::configSyncResult(std::map<std::string, std::string> config) {
    std::string detail;
    // Entries come in key order, each followed by a space: b=2 and a=1 give "a=1 b=2 ".
    for (const auto& [name, value] : config) detail += name + "=" + value + " ";
    record("configSyncResult", detail);
}

void RecordingApplication::requestModuleAction(int32_t clientId, std::string modelName, wcpsourceprovider::ModuleAction action) {
    record("requestModuleAction", std::to_string(clientId) + " " + modelName + " " + std::to_string(action));
}

void RecordingApplication::serverStateNotification(std::string state) { record("serverStateNotification", state); }

void RecordingApplication::configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) {
    record("configSyncNotification", std::to_string(clientId) + " " + std::to_string(config.size()));
}

void RecordingApplication::passwordRequire(int32_t passwordLength) {
    record("passwordRequire", std::to_string(passwordLength));
    if (drive && !autoCode.empty() && source != nullptr) source->setPassword(autoCode);
}

void RecordingApplication::authResult(int result) {
    record("authResult", std::to_string(result));
    // Only result 0 leads on to the connection; another value is recorded and the log-in stops
    // there.
    if (drive && result == 0 && source != nullptr) source->connectToSink();
}

void RecordingApplication::streamingModuleSetupOk() { record("streamingModuleSetupOk"); }
void RecordingApplication::remoteStreamingModuleSetupOk() { record("remoteStreamingModuleSetupOk"); }
void RecordingApplication::moderationModuleSetupOk() { record("moderationModuleSetupOk"); }
void RecordingApplication::laserPointerModuleSetupOk() { record("laserPointerModuleSetupOk"); }
void RecordingApplication::remoteAnnotationModuleSetupOk() { record("remoteAnnotationModuleSetupOk"); }
void RecordingApplication::connectResultInfo(std::string orientation) { record("connectResultInfo", orientation); }
void RecordingApplication::providerAddSource() { record("providerAddSource"); }
void RecordingApplication::providerRemoveSource() { record("providerRemoveSource"); }

}  // namespace clienttest
