// What the client's tests share: the log capture, a session thread with an event loop, and an
// application callback handler that records every callback and drives the log-in the way the
// session controller does.
#pragma once

#include <chrono>
#include <thread>

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread_exit.h"
#include "wcp_task_queue.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

namespace clienttest {

// Every Qt message of the process (the client's and the engine's log lines), installed by main().
class LogCapture {
public:
    static void install();
    static std::vector<std::string> lines();
    static bool contains(const std::string& fragment);
    // The same for a secret such as a short numeric code: only where it stands on its own (not as
    // a piece of a longer number or word, such as a port or an address that happens to hold it).
    static bool containsAsWord(const std::string& fragment);
    static std::string all();
    static void clear();
    // The first thread that logs a line holding `fragment` from now on waits inside that log call
    // until release(): a test holds a thread at a known point of an operation.
    static void holdAt(const std::string& fragment);
    // Waits until a thread is held (false after `limit`); which thread it is.
    static bool waitHeld(std::chrono::milliseconds limit, std::thread::id* who = nullptr);
    static void release();
    // Waits until a line holding `fragment` has been logged (false after `limit`).
    static bool waitFor(const std::string& fragment, std::chrono::milliseconds limit);
};

// Runs work on the queue's thread and waits for it. The wait is a std::promise rather than a
// blocking queued call, and the work goes through the queue's own lock: ThreadSanitizer sees
// neither of Qt's locks, and the hand-over stays visible.
void runAndWait(wcpsourceprovider::WCPTaskQueue* context, const std::function<void()>& work);

// The tests' threads that talk TLS free their OpenSSL state before they report finished, as the
// application's do.
using SenderPlatform::TlsThread;

// A QThread running its event loop; run() executes work there and waits for it.
class SessionThread {
public:
    SessionThread();
    ~SessionThread();
    void run(const std::function<void()>& work);
    QThread* thread() { return &mThread; }

private:
    TlsThread mThread;
    wcpsourceprovider::WCPTaskQueue* mContext;
};

struct Event {
    std::string name;
    std::string detail;
    bool onSessionThread = false;
};

class RecordingApplication : public wcpsourceprovider::WCPSource::WCPSourceCallbackFunctionHandler,
                             public wcpsourceprovider::WCPSourceProvider::WCPSourceProviderCallbackFunction {
public:
    explicit RecordingApplication(QThread* sessionThread = nullptr) : mSessionThread(sessionThread) {}

    wcpsourceprovider::WCPSource* source = nullptr;
    // Reactions of a session controller: version check, log-in, connect, configuration.
    bool drive = true;
    // The code sent from the callback when the receiver asks for one; empty: the test sends it.
    std::string autoCode;

    std::vector<Event> events();
    std::vector<std::string> names();
    int count(const std::string& name);
    // Waits until the named callback has been raised count times.
    bool waitFor(const std::string& name, int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::string lastDetail(const std::string& name);

    void updateBasicOpenInfo(int version, std::string& receiverType) override;
    void createBasicOpenInfo(int version, std::string& senderType) override;
    void channelEstablished() override;
    void channelDisestablished() override;
    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override;
    void disconnectResult(bool result) override;
    void receiverIdentityChanged(std::string address, std::string pinFile) override;
    void configSyncResult(std::map<std::string, std::string> config) override;
    void requestModuleAction(int32_t clientId, std::string modelName, wcpsourceprovider::ModuleAction action) override;
    void serverStateNotification(std::string state) override;
    void configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) override;
    void passwordRequire(int32_t passwordLength) override;
    void authResult(int result) override;
    void streamingModuleSetupOk() override;
    void remoteStreamingModuleSetupOk() override;
    void moderationModuleSetupOk() override;
    void laserPointerModuleSetupOk() override;
    void remoteAnnotationModuleSetupOk() override;
    void connectResultInfo(std::string orientation) override;
    void providerAddSource() override;
    void providerRemoveSource() override;

protected:
    void record(const std::string& name, const std::string& detail = "");
    bool onSessionThread() const { return mSessionThread != nullptr && QThread::currentThread() == mSessionThread; }

private:

    QThread* mSessionThread;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Event> mEvents;
};

}  // namespace clienttest
