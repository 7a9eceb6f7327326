#include "session/session_controller.h"

#include "session/session_controller_internal.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThread>

#include <cassert>
#include <chrono>
#include <future>

#include "wcpsourceprovider/wcp_platform.h"

namespace Sender {

using namespace wcpsourceprovider;

using namespace detail;

namespace {

constexpr int kConnectAttempts = 4;
constexpr uint32_t kAttemptPauseMs = 3000;
// The receiver's id of the conference session.
constexpr int32_t kMeetingSessionId = 2048;
// How long the clean-up waits for the channel of the source it saw to close.
constexpr auto kChannelCloseLimit = std::chrono::seconds(5);
// How long a disconnect waits for the receiver's answer to the share's stop before it sends
// Basic.Disconnect, and then for the answer to that before it closes the connection itself.
constexpr auto kStopAnswerLimit = std::chrono::milliseconds(2000);
constexpr auto kDisconnectAnswerLimit = std::chrono::milliseconds(3000);

}  // namespace

SessionController::SessionController(QObject* parent) : QObject(parent) {
    Trace trace("SessionController");
    // The shared screen's size until a screen is chosen; a GUI application with a screen is a
    // precondition of the controller.
    QScreen* screen = QGuiApplication::primaryScreen();
    assert(screen != nullptr);
    mRemoteControlDestinationScreenWidth = screen->geometry().width();
    mRemoteControlDestinationScreenHight = screen->geometry().height();
    mDestinationGeometry = screen->geometry();
    assert(mRemoteControlDestinationScreenWidth != 0 && "mRemoteControlDestinationScreenWidth != 0");
    assert(mRemoteControlDestinationScreenHight != 0 && "mRemoteControlDestinationScreenHight != 0");
    qDebug("SessionController::SessionController destination screen width is %d", mRemoteControlDestinationScreenWidth.load());
    qDebug("SessionController::SessionController destination screen height is %d", mRemoteControlDestinationScreenHight.load());
}

SessionController::~SessionController() {
    Trace trace("~SessionController");
    // A task left running would use the members being destroyed.
    joinTasks();
}

void SessionController::joinTasks() {
    std::list<Task> tasks;
    {
        std::lock_guard lock(mTaskMutex);
        mClosing = true;
        tasks.swap(mTasks);
    }
    mTaskWake.notify_all();
    for (auto& task : tasks) task.thread.join();
}

int32_t SessionController::sessionIdGenerator() {
    static std::atomic<int32_t> counter{0};
    return ++counter;
}


void SessionController::setCallbackFunctionHandler(SessionControllerCallbackFunctionHandler* handler) {
    if (tUpwardDepth > 0) {
        mCallBackFunctionHandler = handler;
        return;
    }
    // Waits for the upward calls under way: none starts or runs once this has returned.
    std::unique_lock lock(mHandlerGate);
    mCallBackFunctionHandler = handler;
}

bool SessionController::onSessionThread(const std::function<void()>& work) {
    QThread* session = thread();
    if (QThread::currentThread() == session || !session->isRunning()) {
        work();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([work, done] {
        work();
        done->set_value();
    });
    // The session thread may leave its event loop before it gets to the work (or just after it).
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (!session->isRunning()) return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    return true;
}

void SessionController::post(std::function<void()> work) {
    {
        std::lock_guard lock(mPostedMutex);
        mPosted.push_back(std::move(work));
    }
    // The work goes over under the lock above, which ThreadSanitizer sees (Qt's event queue lock
    // it does not); the queued call carries nothing of ours. Dropped with the controller.
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void SessionController::runPosted() {
    std::function<void()> work;
    {
        std::lock_guard lock(mPostedMutex);
        if (mPosted.empty()) return;
        work = std::move(mPosted.front());
        mPosted.pop_front();
    }
    work();
}

void SessionController::deleteSource(uint64_t generation) {
    WCPSource* source = nullptr;
    {
        std::unique_lock lock(mSourceMutex);
        source = mSource.load();
        if (source == nullptr || (generation != 0 && mSourceGeneration != generation)) return;
        mSource = nullptr;
    }
    // No other thread holds the source now, and none can reach it any more.
    source->setSourceCallbackFunctionHandler(nullptr);
    source->stop();
    delete source;
}

int32_t SessionController::withSource(const std::function<int32_t(WCPSource&)>& use) {
    std::shared_lock lock(mSourceMutex);
    WCPSource* source = mSource.load();
    if (source == nullptr) return kNoSource;
    return use(*source);
}

void SessionController::startTask(std::function<void()> work) {
    std::list<Task> finished;
    std::lock_guard lock(mTaskMutex);
    if (mClosing) return;
    // Finished clean-ups and statistics queries are joined here, so their threads do not pile up
    // over a long session.
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        auto next = std::next(it);
        if (it->done->load()) finished.splice(finished.end(), mTasks, it);
        it = next;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    mTasks.push_back(Task{std::thread([work = std::move(work), done] {
                              work();
                              *done = true;
                          }),
                          done});
    for (auto& task : finished) task.thread.join();
}

bool SessionController::idle(std::chrono::milliseconds ms) {
    std::unique_lock lock(mTaskMutex);
    mTaskWake.wait_for(lock, ms, [this] { return mClosing.load(); });
    return !mClosing;
}

int32_t SessionController::open() {
    Trace trace("open");
    mClosing = false;
    mSourceProvider = std::make_unique<WCPSourceProvider>();
    if (!mSettingsFolder.isEmpty()) mSourceProvider->setSettingsFolder(mSettingsFolder);
    mSourceProvider->setSourceProviderCallbackFunctionHandler(this);
    int32_t result = mSourceProvider->open();
    if (result != 0) {
        qDebug("SessionController::open wcp source provider open fail");
        return result;
    }
    if (mDataPlaneFactory) mDataSourceProvider = mDataPlaneFactory(&gMessageHandler);
    if (mDataSourceProvider == nullptr) {
        qDebug("SessionController::open data source provider init fail\n");
        return kCreateFailed;
    }
    mDataSourceProvider->registercallback(this);
    mDataSourceProvider->init();
    return 0;
}

int32_t SessionController::close() {
    Trace trace("close");
    joinTasks();

    // The source goes first, on its own thread: the receiver's callbacks run there and use the
    // data plane, so only once it is gone may the data plane go. The peer connections the
    // connection opened are closed with it, before the data plane's deinit.
    auto endOnSessionThread = [this] {
        deleteSource();
        endConnection();
    };
    if (!onSessionThread(endOnSessionThread)) endOnSessionThread();
    {
        // A share's teardown queued on the session thread (behind what its ending told the
        // receiver) runs here if it has not yet, and one running there is waited for: none reaches
        // for the data plane once it is gone.
        std::lock_guard lock(mTeardownMutex);
        runTeardownsLocked();
        if (mDataSourceProvider != nullptr) {
            mDataSourceProvider->registercallback(nullptr);
            mDataSourceProvider->deinit();
            mDataSourceProvider.reset();
        }
    }
    if (mSourceProvider != nullptr) {
        // After the source: the provider's timer thread served it.
        mSourceProvider->close();
        mSourceProvider.reset();
    }
    return 0;
}

int32_t SessionController::setUsername(std::string userName) {
    mUserName = userName;
    if (mSourceProvider != nullptr) {
        if (WCPPlatform* platform = mSourceProvider->getPlatform()) platform->setUserName(userName);
        // Refused (-32757) until the receiver has accepted the connection.
        withSource([&](WCPSource& source) { return source.updateInfo(INFO_TYPE_USER_NAME, userName); });
    }
    qDebug("SessionController::setUsername update Username: %s", logtext::printable(userName).c_str());
    return 0;
}

// ---- Connection and log-in ----

int32_t SessionController::connect(std::string address, int32_t port) {
    Trace trace("connect");
    if (mSourceProvider == nullptr) {
        qDebug("SessionController::connect source provider didn't init");
        return kNotReady;
    }
    {
        std::lock_guard lock(mTargetIpMutex);
        mTargetIp = address;
    }
    mConnectCancelled = false;
    // A source of an earlier attempt or connection that was never disconnected (a refused connect,
    // a wrong or refused code, a connection still up) would be orphaned by the new one: that
    // connection ends here as a disconnect would end it.
    if (mSource.load() != nullptr) {
        deleteSource();
        endConnection();
    }
    int attempts = 0;
    while (true) {
        mPasswordRequired = false;
        WCPSource* source = mSourceMaker->createSource(*mSourceProvider, address, port);
        if (source == nullptr) {
            qDebug("SessionController::connect source provider create source fail");
            return kGeneralFailure;
        }
        source->setSourceCallbackFunctionHandler(this);
        source->setAuthenticationTypeNoneSupport(true);
        source->setAuthenticationTypePasswordSupport(true);
        source->setAuthenticationTypeTokenSupport(false);
        uint64_t generation;
        {
            std::unique_lock lock(mSourceMutex);
            mSource = source;
            generation = ++mSourceGeneration;
            mDisconnectStage = kNotDisconnecting;
        }
        if (source->start() == 0) {
            // The socket opens and the log-in runs from here through events; whatever the receiver
            // does or leaves undone, the pages hear of a result within the limit.
            const uint64_t stamp = ++mLogInWait;
            startTask([this, generation, stamp] { awaitLogIn(generation, stamp); });
            break;
        }
        deleteSource(generation);
        if (mConnectCancelled) break;
        ++attempts;
        // One bounded wait: a disconnect that comes between the test above and this wait is
        // seen after it.
        mConnectCondition.wait_for(kAttemptPauseMs);
        if (mConnectCancelled) break;
        if (attempts >= kConnectAttempts) {
            qDebug("SessionController::connect source start fail");
            return kGeneralFailure;
        }
    }
    return 0;
}

int32_t SessionController::disconnect() {
    Trace trace("disconnect");
    endLogInWait();
    mConnectCancelled = true;
    mConnectCondition.signalAll();
    if (mSource.load() == nullptr) return kNoSource;
    // A disconnect under way ends by itself (the bridge's second disconnect after the share's stop
    // result comes here): nothing goes out twice.
    const int stage = mDisconnectStage.load();
    if (stage == kAwaitingStop || stage == kAwaitingDisconnect) return disconnected();
    if (mClientId < 1) {
        auto end = [this] {
            deleteSource();
            endConnection();
        };
        if (!onSessionThread(end)) end();
        up([](auto& handler) { handler.sessionDisconnectResult(true); });
        return disconnected();
    }
    // The remote view goes first; one that cannot be closed keeps the connection as it is.
    const int32_t remote = mRemoteId;
    if (remote >= 1 && closeRemoteView() != 0) {
        qDebug("SessionController::disconnect Error! close remoteview stream fail clientId = %d remoteId = %d",
               mClientId.load(), remote);
        return kGeneralFailure;
    }
    uint64_t generation;
    {
        std::shared_lock lock(mSourceMutex);
        generation = mSourceGeneration;
    }
    // The user ended the connection: the screen and the sound stop here, and the receiver's input
    // is not posted, whatever the receiver answers to the stop (or whether it answers at all).
    std::shared_ptr<Share> share = liveShare();
    const bool mediaUp = share != nullptr && share->mSessionState;
    bool stopFirst = false;
    int32_t result = 0;
    auto tell = [&] {
        if (stopFirst) {
            // The stop first; Basic.Disconnect follows on its result, or without one after a bound.
            mDisconnectStage = kAwaitingStop;
            const int32_t session = share->mSessionId;
            if (withSource([&](WCPSource& source) { return source.stopStreaming(session); }) != 0) {
                qDebug("SessionController::disconnect Error! stop source fail, session id = %d", session);
                if (sendDisconnect() != 0) qDebug("SessionController::disconnect source disconnect fail");
            }
        } else if (sendDisconnect() != 0) {
            mDisconnectStage = kNotDisconnecting;
            qDebug("SessionController::disconnect source disconnect fail");
            result = kGeneralFailure;
            return;
        }
        // The bounds count from the request, not from the end of the teardown.
        startTask([this, generation] { finishDisconnect(generation); });
    };
    if (share != nullptr) share->mStoppedByUser = true;
    const bool ended = share != nullptr && endShare(share, [&] {
        stopFirst = mediaUp;
        tell();
    });
    if (!ended) tell();
    return result != 0 ? result : disconnected();
}

int32_t SessionController::sendDisconnect() {
    mDisconnectStage = kAwaitingDisconnect;
    return withSource([](WCPSource& source) { return source.disconnectSource(); });
}

std::shared_ptr<SessionController::Share> SessionController::latestShare() const {
    std::lock_guard lock(mShareMutex);
    return mShare;
}

std::shared_ptr<SessionController::Share> SessionController::liveShare() const {
    std::lock_guard lock(mShareMutex);
    return mShare != nullptr && mShare->mSharing ? mShare : nullptr;
}

std::shared_ptr<SessionController::Share> SessionController::shareFor(int32_t sessionId) const {
    std::lock_guard lock(mShareMutex);
    if (mShare == nullptr) return nullptr;
    if (sessionId == mShare->mSessionId) return mShare;
    if (sessionId == kMeetingSessionId && mShare->mStreamingType == STREAMING_TYPE_MEETING) return mShare;
    return nullptr;
}

bool SessionController::endShare(const std::shared_ptr<Share>& share, const std::function<void()>& tell,
                                 bool connectionGone) {
    if (!share->mSharing.exchange(false)) return false;
    bool opened;
    {
        std::lock_guard lock(share->mPeerConnectionMutex);
        opened = std::exchange(share->mDataPlaneOpened, false);
    }
    share->mSessionState = false;
    share->mStreamingPaused = false;
    share->mStreamingAudioState = false;
    share->mStreamingAudioControlEnabled = true;
    share->mFullScreen = false;
    // The next share opens under an id of its own.
    int32_t id = share->mSessionId;
    mSessionId.compare_exchange_strong(id, -1);
    endRemoteControl(share, !connectionGone);
    if (tell) tell();
    if (opened) {
        {
            std::lock_guard lock(mTeardownMutex);
            mTeardowns.push_back(share->mDataPlaneChannel);
        }
        // On the session thread what was told is only queued: the socket's write is a task there,
        // and the write puts the bytes out from a further task of its own, which it queues when it
        // runs. The teardown waits behind both, or it would hold the request back for its second
        // or two.
        if (tell && QThread::currentThread() == thread()) {
            post([this] { post([this] { runTeardowns(); }); });
        } else {
            runTeardowns();
        }
    }
    releaseHeldInputSoon();
    return true;
}

void SessionController::runTeardowns() {
    std::lock_guard lock(mTeardownMutex);
    runTeardownsLocked();
}

void SessionController::runTeardownsLocked() {
    while (!mTeardowns.empty()) {
        const int32_t channel = mTeardowns.front();
        mTeardowns.pop_front();
        if (mDataSourceProvider == nullptr) continue;
        mDataSourceProvider->stop(channel);
        mDataSourceProvider->close(channel);
    }
}

void SessionController::onChannel(const std::shared_ptr<Share>& share,
                                  const std::function<void(SessionDataPlane&, int)>& use) {
    if (share == nullptr || mDataSourceProvider == nullptr) return;
    std::lock_guard lock(share->mPeerConnectionMutex);
    if (share->mDataPlaneOpened) use(*mDataSourceProvider, share->mDataPlaneChannel);
}

bool SessionController::waitForStage(uint64_t generation, int stage, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        {
            std::shared_lock lock(mSourceMutex);
            if (mSourceGeneration != generation || mSource.load() == nullptr) return true;
        }
        if (mDisconnectStage.load() >= stage) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        if (!idle(std::chrono::milliseconds(10))) return true;
    }
}

void SessionController::finishDisconnect(uint64_t generation) {
    // A receiver that leaves the stop unanswered still gets Basic.Disconnect, a few seconds on.
    if (!waitForStage(generation, kAwaitingDisconnect, kStopAnswerLimit)) {
        onSessionThread([this, generation] {
            if (mClosing || mSourceGeneration != generation || mDisconnectStage != kAwaitingStop) return;
            qDebug("SessionController::disconnect the stop was not answered in time: disconnecting");
            if (sendDisconnect() != 0) qDebug("SessionController::disconnect source disconnect fail");
        });
    }
    // One that leaves Basic.Disconnect unanswered (or never closes its side) is left: the socket
    // closes here and the pages hear of the end as of an answered disconnect.
    if (waitForStage(generation, kDisconnected, kDisconnectAnswerLimit)) return;
    onSessionThread([this, generation] {
        if (mClosing || mSourceGeneration != generation || mSource.load() == nullptr) return;
        if (mDisconnectStage.exchange(kDisconnected) == kDisconnected) return;
        qDebug("SessionController::disconnect Basic.Disconnect was not answered in time: the connection is closed");
        deleteSource(generation);
        endConnection();
        up([](auto& handler) { handler.sessionDisconnectResult(true); });
    });
}

int32_t SessionController::disconnected() {
    {
        std::lock_guard lock(mTargetIpMutex);
        mTargetIp.clear();
    }
    mPasswordRequired = false;
    return 0;
}

int32_t SessionController::setPassword(std::string code) {
    // The code never reaches a log line.
    int32_t result = withSource([&](WCPSource& source) {
        source.setPassword(code);
        return 0;
    });
    return result;
}

void SessionController::updateBasicOpenInfo(int, std::string&) {}

void SessionController::createBasicOpenInfo(int type, std::string& info) {
    Trace trace("createBasicOpenInfo");
    info = "Lumenweave";
    withSource([&](WCPSource& source) { return source.checkversion(info); });
}

void SessionController::channelEstablished() {
    Trace trace("channelEstablished");
    withSource([](WCPSource& source) { return source.startAuth(); });
}

void SessionController::channelDisestablished() {
    Trace trace("channelDisestablished");
    // Nothing more of the share can reach the receiver, nor can input come to release what its
    // user held: the share ends here, whole.
    if (auto share = latestShare()) endShare(share, nullptr, true);
    forgetReceiverIds();
}

void SessionController::forgetReceiverIds() {
    mSessionId = -1;
    mClientId = -1;
    mRemoteId = -1;
    mRemoteViewOpening = false;
    mLaserPointerId = -1;
    mRemoteAnnotationId = -1;
    // What was open at that receiver went with its connection: nothing is closed for it at the next.
    for (auto& opened : mFeatureSessionIds) opened = -1;
    mModerationPasswordLength = -1;
}

void SessionController::connectResult(bool accepted, int32_t clientId, std::string receiverName) {
    Trace trace("connectResult");
    mClientId = clientId;
    if (accepted) {
        withSource([](WCPSource& source) { return source.configSync(CONFIG_TYPE_FEATURE); });
        mReceiverName = receiverName;
    } else {
        endLogInWait();
        up([&](auto& handler) { handler.sessionConnectionAcceptResult(false, receiverName); });
    }
}

void SessionController::disconnectResult(bool result) {
    Trace trace("disconnectResult");
    qDebug("SessionController::disconnectResult result = %d", result);
    // The end of a disconnect that was given up on (or that the loss after its answer repeats) is
    // reported once.
    if (mDisconnectStage.exchange(kDisconnected) == kDisconnected) return;
    endLogInWait();
    if (mSourceProvider != nullptr) mSourceProvider->destroySource();
    mClientId = -1;
    up([&](auto& handler) { handler.sessionDisconnectResult(result); });
}

void SessionController::receiverIdentityChanged(std::string address, std::string pinFile) {
    Trace trace("receiverIdentityChanged");
    qDebug("SessionController::receiverIdentityChanged the receiver at %s is not the one pinned in %s",
           logtext::printable(address).c_str(), logtext::printable(pinFile).c_str());
    up([&](auto& handler) { handler.sessionReceiverIdentityChanged(address, pinFile); });
}

void SessionController::awaitLogIn(uint64_t generation, uint64_t stamp) {
    const auto end = std::chrono::steady_clock::now() + mLogInLimit;
    while (mLogInWait == stamp) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (!idle(std::min(left, std::chrono::milliseconds(50)))) return;
    }
    if (mLogInWait != stamp) return;
    onSessionThread([this, generation, stamp] {
        // Connections are made on this thread: what is seen here stays so until the work returns.
        if (mClosing || mSourceGeneration != generation || mLogInWait != stamp || mSource.load() == nullptr) return;
        if (mDisconnectStage.exchange(kDisconnected) == kDisconnected) return;
        endLogInWait();
        qDebug("SessionController::connect no log-in result from the receiver within %lld ms: the connection is closed",
               static_cast<long long>(mLogInLimit.count()));
        deleteSource(generation);
        endConnection();
        up([](auto& handler) { handler.sessionDisconnectResult(false); });
    });
}

void SessionController::configSyncResult(std::map<std::string, std::string> config) {
    Trace trace("configSyncResult");
    for (const auto& [name, value] : config) {
        qDebug("SessionController::configSyncResult config name = %s value = %s", logtext::printable(name).c_str(),
               logtext::printable(value).c_str());
    }
    endLogInWait();
    up([&](auto& handler) { handler.sessionConfigSyncResult(config); });
    up([&](auto& handler) { handler.sessionConnectionAcceptResult(true, mReceiverName); });
}

void SessionController::requestModuleAction(int32_t clientId, std::string moduleName, ModuleAction action) {
    Trace trace("requestModuleAction");
    qDebug("SessionController::requestModuleAction client id = %d moduleName = %s action = %d", clientId,
           logtext::printable(moduleName).c_str(), static_cast<int>(action));
    if (moduleName == "Streaming" && action == MODULE_ACTION_OPEN) {
        up([](auto& handler) { handler.sessionOpenActionRequest(); });
    }
}

void SessionController::serverStateNotification(std::string state) {
    Trace trace("serverStateNotification");
    bool locked = state == "Lock";
    up([&](auto& handler) { handler.sessionServerLockNotify(locked); });
}

void SessionController::configSyncNotification(int, std::map<std::int32_t, std::string> config) {
    Trace trace("configSyncNotification");
    std::map<std::string, std::string> update;
    for (const auto& [id, value] : config) {
        qDebug("SessionController::configSyncNotification updated_config name = %d updated_config value = %s", id,
               logtext::printable(value).c_str());
        update.emplace(std::to_string(id), value);
    }
    up([&](auto& handler) { handler.sessionConfigUpdate(update); });
}

void SessionController::passwordRequire(int32_t passwordLength) {
    Trace trace("passwordRequire");
    mPasswordRequired = true;
    // The log-in page is the pages' answer: the user takes the time to type the code (or leaves).
    endLogInWait();
    up([&](auto& handler) { handler.sessionConnectResult(true, true, passwordLength); });
}

void SessionController::authResult(int result) {
    Trace trace("authResult");
    if (result == 0) {
        if (mPasswordRequired) up([](auto& handler) { handler.sessionAuthReslt(0); });
        else up([](auto& handler) { handler.sessionConnectResult(true, false, 0); });
        if (withSource([](WCPSource& source) { return source.connectToSink(); }) != 0) {
            qDebug("SessionController::authResult connect to server fail");
        }
    } else if (result == 1 || result == 2) {
        endLogInWait();
        up([&](auto& handler) { handler.sessionAuthReslt(result); });
    }
}

void SessionController::connectResultInfo(std::string) {}

void SessionController::providerAddSource() { Trace trace("providerAddSource"); }

void SessionController::providerRemoveSource() {
    Trace trace("providerRemoveSource");
    uint64_t generation;
    {
        std::shared_lock lock(mSourceMutex);
        if (mSource.load() == nullptr) return;
        generation = mSourceGeneration;
    }
    startTask([this, generation] { cleanUp(generation); });
}

void SessionController::cleanUp(uint64_t generation) {
    Trace trace("providerRemoveSource thread");
    auto limit = std::chrono::steady_clock::now() + kChannelCloseLimit;
    while (true) {
        {
            std::shared_lock lock(mSourceMutex);
            // A newer connection owns the source and the data plane now.
            if (mSourceGeneration != generation) return;
            WCPSource* current = mSource.load();
            if (current == nullptr || current->isChannelClosed()) break;
        }
        if (std::chrono::steady_clock::now() >= limit) {
            qDebug("SessionController::providerRemoveSource the channel did not close in time");
            break;
        }
        if (!idle(std::chrono::milliseconds(1))) return;
    }
    onSessionThread([this, generation] {
        // Connections are made on this thread: what is seen here stays so until the work returns.
        if (mClosing || mSourceGeneration != generation) return;
        deleteSource(generation);
        endConnection();
    });
}

void SessionController::endRemoteControl(const std::shared_ptr<Share>& share, bool onWire) {
    std::lock_guard lock(share->mRemoteControlMutex);
    share->mRemoteControlOpened = false;
    if (!share->mRemoteControlAsked.exchange(false) || !onWire) return;
    const int32_t session = share->mSessionId;
    const int32_t result = withSource([&](WCPSource& source) { return source.closeRemoteControl(session); });
    if (result != 0 && result != kNoSource) qDebug("SessionController::endRemoteControl closeRemoteControl fail");
}

void SessionController::endConnection() {
    Trace trace("endConnection");
    std::shared_ptr<Share> share;
    {
        std::lock_guard lock(mShareMutex);
        share.swap(mShare);
    }
    // Nothing goes to the receiver any more (its source is gone).
    if (share != nullptr) endShare(share, nullptr, true);
    forgetReceiverIds();
    closeModerationChannel();
    // The receiver's moderation is that connection's: the next one opens its own. Its passwords
    // are not carried to whichever receiver comes next.
    mRole = MODERATION_ROLE_NONE;
    mModerationOpen = false;
    mRequestModerator = false;
    {
        std::lock_guard lock(mModerationMutex);
        mModeratorPassword.clear();
        mNewModeratorPassword.clear();
        mNewModerationLoginType = MODERATION_LOGIN_NONE;
    }
}

// ---- Streaming ----

int32_t SessionController::openSession(int type, int sourceId) {
    Trace trace("openSession");
    if (mSource.load() == nullptr) return kNoSource;
    std::shared_ptr<Share> previous = latestShare();
    int32_t streamingType = previous != nullptr ? previous->mStreamingType : STREAMING_TYPE_NONE;
    int32_t channel = previous != nullptr ? previous->mDataPlaneChannel : SessionDataPlane::kStreaming;
    if (mDataSourceProvider != nullptr) {
        qDebug("SessionController::openSession mDataSourceProvider!= nullptr");
        switch (type) {
            case 0: streamingType = STREAMING_TYPE_NONE; channel = SessionDataPlane::kStreaming; break;
            case 2: streamingType = STREAMING_TYPE_WINDOW; channel = SessionDataPlane::kStreaming; break;
            case 10: streamingType = STREAMING_TYPE_MEETING; channel = SessionDataPlane::kMeeting; break;
            default: streamingType = STREAMING_TYPE_SCREEN; channel = SessionDataPlane::kStreaming; break;
        }
    }
    if (streamingType == STREAMING_TYPE_SCREEN) {
        QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* screen = sourceId >= 0 && sourceId < screens.size() ? screens.at(sourceId) : QGuiApplication::primaryScreen();
        assert(screen != nullptr);
        QRect geometry = screen->geometry();
        double ratio = screen->devicePixelRatio();
        {
            // The remote-control mapping reads the screen here, not from the session thread.
            std::lock_guard lock(mScreenMutex);
            mDestinationGeometry = geometry;
        }
        mRemoteControlDestinationScreenWidth = static_cast<int32_t>(geometry.width() * ratio);
        mRemoteControlDestinationScreenHight = static_cast<int32_t>(geometry.height() * ratio);
        assert(mRemoteControlDestinationScreenWidth != 0 && mRemoteControlDestinationScreenHight != 0);
        qDebug("SessionController::openSession destination screen width is %d", mRemoteControlDestinationScreenWidth.load());
        qDebug("SessionController::openSession destination screen height is %d", mRemoteControlDestinationScreenHight.load());
    }
    // A share opened again without a stop keeps its session; its peer connection makes room for
    // the new one's.
    int32_t session = mSessionId;
    if (session == -1) session = sessionIdGenerator();
    if (previous != nullptr) endShare(previous, nullptr);
    auto share = std::make_shared<Share>(session, streamingType, channel, sourceId);
    {
        // Before the request: its answer may come back on the session thread before the call returns.
        std::lock_guard lock(mShareMutex);
        mShare = share;
    }
    mSessionId = session;
    int32_t result = withSource([&](WCPSource& source) { return source.openStreaming(session); });
    if (result != 0) {
        // The open did not go out: nothing of the share exists to be ended (no peer connection,
        // remote control or input, nothing owed to the receiver); it is only no longer live. Its
        // session id stays the current one, as a failed open leaves it.
        share->mSharing = false;
        qDebug("SessionController::openSession Error! open streaming fail!");
    }
    return result;
}

int32_t SessionController::startSession() {
    Trace trace("startSession");
    if (mSource.load() == nullptr) return kNoSource;
    std::shared_ptr<Share> share = liveShare();
    if (share == nullptr) return kNoSession;
    const int32_t session = share->mSessionId;
    const auto streamingType = static_cast<StreamingType>(share->mStreamingType);
    int32_t result = withSource([&](WCPSource& source) {
        return source.startStreaming(session, false, STREAMING_POSITION_AUTO, streamingType);
    });
    // A start that cannot be sent is that share's failure: nobody answers it.
    if (result != 0 && result != kNoSource) {
        qDebug("SessionController::startSession Error! start source fail, session id = %d", session);
    }
    return result;
}

int32_t SessionController::stopSession() {
    Trace trace("stopSession");
    if (mSource.load() == nullptr) return kNoSource;
    // From the user's stop on no input of the receiver's is posted, whatever it answers to the stop;
    // its remote-control session is closed before the stream.
    std::shared_ptr<Share> share = liveShare();
    if (share == nullptr) return 0;
    const int32_t session = share->mSessionId;
    share->mStoppedByUser = true;
    endShare(share, [&] {
        if (withSource([&](WCPSource& source) { return source.stopStreaming(session); }) != 0) {
            qDebug("SessionController::stopSession Error! stop source fail, session id = %d", session);
        }
    });
    return 0;
}

int32_t SessionController::closeSession(int32_t sessionId) {
    Trace trace("closeSession");
    auto close = [&] {
        return withSource([&](WCPSource& source) {
            int32_t result = source.closeStreaming(sessionId);
            if (result != 0) qDebug("SessionController::closeSession Error! close streaming fail!");
            return result;
        });
    };
    // The close of the share the user has now ends it, whole (its remote control first). A share
    // that has ended took its remote control and what its input held with it; an older share's
    // close leaves the share the user has now as it is.
    std::shared_ptr<Share> share = shareFor(sessionId);
    int32_t result = kNoSource;
    if (share != nullptr && endShare(share, [&] { result = close(); })) return result;
    return close();
}

namespace {

struct ControlCommand {
    const char* name;
    StreamingControl control;
    StreamingFocus focus;
    const char* failure;
};

}  // namespace

static int32_t sendControl(const std::function<int32_t(const std::function<int32_t(WCPSource&)>&)>& withSource,
                           int32_t session, const ControlCommand& command) {
    if (session < 0) return kNoSession;
    int32_t result = withSource([&](WCPSource& source) {
        return source.controlStreaming(session, command.control, command.focus, STREAMING_POSITION_NONE, -1);
    });
    if (result != 0 && result != kNoSource && command.failure != nullptr) {
        qDebug("SessionController::%s %s", command.name, command.failure);
    }
    return result;
}

#define SESSION_CONTROL(method, control, focus, failure)                                                   \
    int32_t SessionController::method() {                                                                  \
        Trace trace(#method);                                                                              \
        if (mSource.load() == nullptr) return kNoSource;                                                   \
        std::shared_ptr<Share> share = liveShare();                                                        \
        return sendControl([this](const auto& use) { return withSource(use); },                            \
                           share != nullptr ? share->mSessionId : -1,                                      \
                           ControlCommand{#method, control, focus, failure});                              \
    }

SESSION_CONTROL(pauseSession, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, "Error! streaming pause fail!")
SESSION_CONTROL(resumeSession, STREAMING_CONTROL_RESUME, STREAMING_FOCUS_NONE, "Error! streaming resume fail!")
SESSION_CONTROL(muteAudio, STREAMING_CONTROL_MUTE, STREAMING_FOCUS_NONE, nullptr)
SESSION_CONTROL(unmuteAudio, STREAMING_CONTROL_UNMUTE, STREAMING_FOCUS_NONE, "Error! streaming unmute audio fail!")
SESSION_CONTROL(setScreenFull, STREAMING_CONTROL_NONE, STREAMING_FOCUS_TRUE, "Error! streaming full screen fail!")
SESSION_CONTROL(setScreenSplit, STREAMING_CONTROL_NONE, STREAMING_FOCUS_FALSE, "Error! streaming split screen fail!")

#undef SESSION_CONTROL

int32_t SessionController::setForceScreenSplit() {
    Trace trace("setForceScreenSplit");
    if (mSource.load() == nullptr) return kNoSource;
    std::shared_ptr<Share> share = liveShare();
    if (share == nullptr) return kNoSession;
    const int32_t session = share->mSessionId;
    int32_t result = withSource([&](WCPSource& source) { return source.splitStreaming(session); });
    if (result != 0) qDebug("SessionController::setForceScreenSplit Error! streaming split screen fail!");
    return result;
}

bool SessionController::getSessionState() const {
    std::shared_ptr<Share> share = liveShare();
    return share != nullptr && share->mSessionState;
}

bool SessionController::getAudioState() const {
    std::shared_ptr<Share> share = liveShare();
    const bool state = share != nullptr && share->mStreamingAudioState;
    qDebug("SessionController::getAudioState mStreamingAudioState = %d", state);
    return state;
}

bool SessionController::isAudioControlEnabled() const {
    std::shared_ptr<Share> share = liveShare();
    const bool enabled = share == nullptr || share->mStreamingAudioControlEnabled;
    qDebug("SessionController::isAudioControlEnabled mStreamingAudioControlEnabled = %d", enabled);
    return enabled;
}

bool SessionController::isFullScreen() const {
    std::shared_ptr<Share> share = liveShare();
    return share != nullptr && share->mFullScreen;
}

int32_t SessionController::streamingType() const {
    std::shared_ptr<Share> share = latestShare();
    return share != nullptr ? share->mStreamingType : STREAMING_TYPE_NONE;
}

int32_t SessionController::dataPlaneChannel() const {
    std::shared_ptr<Share> share = latestShare();
    return share != nullptr ? share->mDataPlaneChannel : SessionDataPlane::kStreaming;
}

bool SessionController::remoteControlOpened() const {
    std::shared_ptr<Share> share = latestShare();
    return share != nullptr && share->mRemoteControlOpened;
}

int32_t SessionController::requestNetworkStats() {
    startTask([this] {
        if (mClosing) return;
        // The current share's peer connection, the conference's included.
        std::shared_ptr<Share> share = latestShare();
        const int channel = share != nullptr ? share->mDataPlaneChannel : SessionDataPlane::kStreaming;
        if (mDataSourceProvider != nullptr) mDataSourceProvider->getStats(channel);
    });
    return 0;
}

void SessionController::streamingModuleSetupOk() {
    Trace trace("streamingModuleSetupOk");
    mSessionId = sessionIdGenerator();
}

void SessionController::streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool, std::vector<std::string>) {
    Trace trace("streamingOpenSuccess");
    qDebug("SessionController::streamingOpenSuccess clientId = %d sessionId = %d", clientId, sessionId);
    // An ended share's teardown still queued is done first: it must not close the peer connection
    // this one opens on the same channel.
    runTeardowns();
    if (mDataSourceProvider == nullptr) return;
    std::shared_ptr<Share> share = shareFor(sessionId);
    // Stopped before the receiver accepted (or an older share's accept): no peer connection for it
    // (a receiver that leaves the stop unanswered would get the screen otherwise).
    if (share == nullptr || !share->mSharing) {
        qDebug("SessionController::streamingOpenSuccess the share was stopped: no peer connection");
        return;
    }
    std::string target;
    {
        std::lock_guard lock(mTargetIpMutex);
        target = mTargetIp;
    }
    // Marked open before it is built, under the share's lock: a stop meanwhile waits for the build
    // and then takes it down.
    std::lock_guard lock(share->mPeerConnectionMutex);
    if (!share->mSharing || share->mDataPlaneOpened) return;
    share->mDataPlaneOpened = true;
    const int channel = share->mDataPlaneChannel;
    mDataSourceProvider->setupTargetIp(channel, target);
    mDataSourceProvider->open(channel);
    mDataSourceProvider->setupStreaming(share->mStreamingType, share->mStreamingSourceId, false);
    mDataSourceProvider->start(channel);
}

void SessionController::streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    Trace trace("streamingOpenFailure");
    qDebug("SessionController::streamingOpenFailure clientId = %d reason = %s", clientId,
           logtext::printable(rejectCode).c_str());
    std::shared_ptr<Share> share = shareFor(sessionId);
    // An older share's refusal: that share has ended, and the pages show the current one. So have
    // they for one the user has stopped meanwhile: they heard of its stop.
    if (share == nullptr) return;
    if (!endShare(share, nullptr) && share->mStoppedByUser) {
        qDebug("SessionController::streamingOpenFailure the share was stopped: its refusal is not reported");
        return;
    }
    if (rejectCode.empty() || rejectCode == "RejectMaxDevicesReached") {
        up([](auto& handler) { handler.sessionStartReslt(false, false); });
    } else if (rejectCode == "RejectMethodInLockMode") {
        up([](auto& handler) { handler.sessionStartLock(); });
    }
}

void SessionController::streamingClosed(int32_t clientId, int32_t sessionId) {
    qDebug("SessionController::streamingClosed clientId = %d sessionId = %d", clientId, sessionId);
}

void SessionController::applyShown(const std::shared_ptr<Share>& share, bool isShown) {
    // Another sender shown full screen: the capturer drops its frames meanwhile.
    onChannel(share, [isShown](SessionDataPlane& plane, int channel) {
        if (isShown) plane.continueStreaming(channel);
        else plane.suspend(channel);
    });
}

void SessionController::streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) {
    Trace trace("streamingStartResult");
    bool isShown = fullscreenClientId == -1 || fullscreenClientId == mClientId;
    qDebug("SessionController::streamingStartResult sessionId = %d result = %d fullscreen_clientid = %d isShown = %d",
           sessionId, result, fullscreenClientId, isShown);
    std::shared_ptr<Share> share = shareFor(sessionId);
    // An older share's start, accepted or not: that share's stop has ended it and closes its
    // session; nothing of the answer concerns the share the user has now.
    if (share == nullptr) {
        qDebug("SessionController::streamingStartResult not the current share's: nothing to do");
        return;
    }
    if (!result) {
        // The receiver said no (or nothing): what the pages then show as a refusal is one. Nothing
        // of the screen or the sound goes on to it, whether or not it keeps its side of the media
        // open. Nothing was started, so no stop is owed: the session the receiver opened is
        // closed. A refusal of a share the user has stopped meanwhile ends nothing more (its stop
        // result closes its session) and is not told: the pages heard of the stop, and may be
        // starting the next share.
        if (endShare(share, [&] { closeSession(sessionId); })) {
            qDebug("SessionController::streamingStartResult the start was refused: the share ends");
        } else if (share->mStoppedByUser) {
            qDebug("SessionController::streamingStartResult the share was stopped: its refusal is not reported");
            return;
        }
        up([&](auto& handler) { handler.sessionStartReslt(false, isShown); });
        return;
    }
    // Accepted after the user's stop: the share is gone, and nothing of it goes on. The pages have
    // left the starting page with the stop; hearing of a start they would take it for a share
    // (from the sharing page on to the moderator's window) while nothing is shared.
    if (!share->mSharing) {
        qDebug("SessionController::streamingStartResult the share was stopped: its start is not reported");
        return;
    }
    up([&](auto& handler) { handler.sessionStartReslt(result, isShown); });
    applyShown(share, isShown);
    // The pages may stop the share as soon as they hear of it: a stopped share asks for nothing.
    std::lock_guard lock(share->mRemoteControlMutex);
    if (!share->mSharing) return;
    share->mRemoteControlAsked = true;
    if (withSource([&](WCPSource& source) { return source.openRemoteControl(sessionId); }) != 0) {
        share->mRemoteControlAsked = false;
        qDebug("SessionController::streamingStartResult openRemoteControl fail");
    }
}

void SessionController::streamingStopResult(int32_t sessionId, bool result) {
    Trace trace("streamingStopResult");
    qDebug("SessionController::streamingStopResult mSessionId = %d sessionId = %d result = %d", mSessionId.load(),
           sessionId, result);
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr) {
        // An older share's stop, answered or given up: its media ended with the stop; what the
        // receiver is still owed of it is the close. The pages, and the share the user has now,
        // hear nothing of it.
        qDebug("SessionController::streamingStopResult not the current share's: its session is closed");
        closeSession(sessionId);
        return;
    }
    endShare(share, nullptr);
    up([&](auto& handler) { handler.sessionStopReslt(sessionId, result); });
    // The share's stop of a disconnect: refused or not, the connection ends now.
    if (mDisconnectStage == kAwaitingStop && sessionId != kMeetingSessionId) {
        if (sendDisconnect() != 0) qDebug("SessionController::streamingStopResult source disconnect fail");
    }
}

void SessionController::streamingControlResult(int32_t sessionId, bool result) {
    qDebug("SessionController::streamingControlResult sessionId = %d result = %d", sessionId, result);
}

void SessionController::streamingSplitResult(int32_t, bool) {}

void SessionController::streamingSetupNotification(int32_t clientId, int32_t sessionId, StreamingType type,
                                                   std::string sdp, std::string ice) {
    Trace trace("streamingSetupNotification");
    qDebug("SessionController::streamingSetupNotification sessionId = %d clientId = %d type = %d", sessionId, clientId,
           static_cast<int>(type));
    std::shared_ptr<Share> share = shareFor(sessionId);
    // Only to the peer connection of the share it names, while that is open, and of its kind (a
    // meeting's to the meeting's).
    if (share == nullptr || !share->mSharing) return;
    if ((type == STREAMING_TYPE_MEETING) != (share->mDataPlaneChannel == SessionDataPlane::kMeeting)) return;
    onChannel(share, [&](SessionDataPlane& plane, int channel) {
        const char* failure = channel == SessionDataPlane::kMeeting ? "Error! meeting data plane setup fail, "
                                                                    : "Error! data plane setup fail, ";
        // The answer always before the candidate. The receiver's texts carry the connection's ICE
        // credentials: their sizes are logged, not the texts.
        if (!sdp.empty() && !plane.setup(channel, SessionDataPlane::kRemoteAnswer, sdp)) {
            qDebug("SessionController::streamingSetupNotification %stype = %d,sdp = (%zu bytes)", failure,
                   static_cast<int>(type), sdp.size());
        }
        if (!ice.empty() && !plane.setup(channel, SessionDataPlane::kRemoteCandidate, ice)) {
            qDebug("SessionController::streamingSetupNotification %stype = %d,ice = (%zu bytes)", failure,
                   static_cast<int>(type), ice.size());
        }
    });
}

void SessionController::streamingRequestControlNotification(int32_t, int32_t sessionId, StreamingControl control) {
    Trace trace("streamingRequestControlNotification");
    // The receiver asks it of the share it names: of an older one nothing is asked of the user.
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr || !share->mSharing) {
        qDebug("SessionController::streamingRequestControlNotification sessionId = %d is not the current share's: dropped",
               sessionId);
        return;
    }
    switch (control) {
        case STREAMING_CONTROL_PAUSE:
            up([](auto& handler) { handler.moderationControlStreamingNotify(MODERATION_CONTROL_PAUSE); });
            break;
        case STREAMING_CONTROL_RESUME:
            up([](auto& handler) { handler.moderationControlStreamingNotify(MODERATION_CONTROL_RESUME); });
            break;
        case STREAMING_CONTROL_MUTE: up([](auto& handler) { handler.sessionRequestMute(); }); break;
        case STREAMING_CONTROL_UNMUTE: up([](auto& handler) { handler.sessionRequestUnmute(); }); break;
        default: break;
    }
}

void SessionController::streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, StreamingState state,
                                                         StreamingFocus focus, StreamingPosition position,
                                                         StreamingStateChangeReason reason) {
    Trace trace("streamingStateNotifyNotification");
    qDebug("SessionController::streamingStateNotifyNotification sessionId = %d clientId = %d state = %d focus = %d "
           "position = %d reason = %d",
           sessionId, clientId, static_cast<int>(state), static_cast<int>(focus), static_cast<int>(position),
           static_cast<int>(reason));
    // What the receiver tells of an older share (or of one the user has stopped) changes nothing
    // here and reaches no page.
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr || !share->mSharing) {
        qDebug("SessionController::streamingStateNotifyNotification not the current share's: dropped");
        return;
    }
    auto audioControlRule = [&] {
        if (reason == STREAMING_REASON_REQUEST_FAIL || reason == STREAMING_REASON_OTHER) {
            share->mStreamingAudioControlEnabled = true;
        } else if (reason == STREAMING_REASON_MUTE_IS_ON) {
            share->mStreamingAudioControlEnabled = false;
        }
    };
    // On the share's own peer connection: the screen's, or the conference's.
    switch (state) {
        case STREAMING_STATE_PLAYING:
            share->mStreamingPaused = false;
            onChannel(share, [](SessionDataPlane& plane, int channel) { plane.resume(channel); });
            up([](auto& handler) { handler.sessionPlayingStateNotify(); });
            break;
        case STREAMING_STATE_PAUSED:
            share->mStreamingPaused = true;
            releaseHeldInput();
            up([](auto& handler) { handler.sessionPausedStateNotify(); });
            onChannel(share, [](SessionDataPlane& plane, int channel) { plane.pause(channel); });
            break;
        case STREAMING_STATE_STOPPED: up([](auto& handler) { handler.sessionStopedStateNotify(); }); break;
        case STREAMING_STATE_MUTE:
            audioControlRule();
            up([](auto& handler) { handler.sessionAudioStateNotify(false); });
            share->mStreamingAudioState = false;
            break;
        case STREAMING_STATE_UNMUTE:
            audioControlRule();
            up([](auto& handler) { handler.sessionAudioStateNotify(true); });
            share->mStreamingAudioState = true;
            break;
        default: break;
    }
    if (focus == STREAMING_FOCUS_FALSE) {
        up([](auto& handler) { handler.sessionSplitScreenStateNotify(); });
        share->mFullScreen = false;
    } else if (focus == STREAMING_FOCUS_TRUE) {
        up([](auto& handler) { handler.sessionFullScreenStateNotify(); });
        share->mFullScreen = true;
    }
}

void SessionController::streamingFloatingStateNotifyNotification(int32_t, bool floating) {
    up([&](auto& handler) { handler.streamingFloatingStateNotifyNotification(floating); });
}

void SessionController::streamingFullscreenClientIDNotifyNotification(int32_t, int32_t fullscreenClientId) {
    Trace trace("streamingFullscreenClientIDNotifyNotification");
    bool isShown = fullscreenClientId == -1 || fullscreenClientId == mClientId;
    qDebug("SessionController::streamingFullscreenClientIDNotifyNotification fullscreen_clientid = %d isShown = %d",
           fullscreenClientId, isShown);
    up([&](auto& handler) { handler.onAlreadyShown(isShown); });
    applyShown(liveShare(), isShown);
}

// ---- Data plane callbacks (WebRTC threads) ----

void SessionController::onDataPlaneIceCandidateUpdate(int channel, std::string candidate) {
    Trace trace("onDataPlaneIceCandidateUpdate");
    // Under the id of the share whose peer connection found it (none once that share has ended).
    std::shared_ptr<Share> share = liveShare();
    const int32_t session = share != nullptr && share->mDataPlaneChannel == channel ? share->mSessionId : -1;
    if (channel != SessionDataPlane::kModeration && session == -1) return;
    int32_t result;
    const char* failure;
    if (channel == SessionDataPlane::kModeration) {
        result = withSource([&](WCPSource& source) {
            return source.setupModeration(0, MODERATION_SESSION_FILE, "", candidate);
        });
        failure = "Error! moderation setup source fail!";
    } else if (channel == SessionDataPlane::kMeeting) {
        result = withSource([&](WCPSource& source) { return source.setupStreaming(session, STREAMING_TYPE_MEETING, "", candidate); });
        failure = "Error! meeting setup source fail!";
    } else {
        result = withSource([&](WCPSource& source) { return source.setupStreaming(session, STREAMING_TYPE_SCREEN, "", candidate); });
        failure = "Error! setup source fail!";
    }
    if (result != 0) qDebug("SessionController::onDataPlaneIceCandidateUpdate %s", failure);
}

void SessionController::onDataPlaneSdpOfferReady(int channel, std::string sdp) {
    Trace trace("onDataPlaneSdpOfferReady");
    // The offer carries the connection's ICE credentials: its size is logged, not its text.
    qDebug("SessionController::onDataPlaneSdpOfferReady sdp = (%zu bytes)", sdp.size());
    std::shared_ptr<Share> share = liveShare();
    const int32_t session = share != nullptr && share->mDataPlaneChannel == channel ? share->mSessionId : -1;
    if (channel != SessionDataPlane::kModeration && session == -1) return;
    int32_t result;
    const char* failure;
    if (channel == SessionDataPlane::kModeration) {
        result = withSource([&](WCPSource& source) { return source.setupModeration(0, MODERATION_SESSION_FILE, sdp, ""); });
        failure = "Error! moderation setup source fail!";
    } else if (channel == SessionDataPlane::kMeeting) {
        result = withSource([&](WCPSource& source) { return source.setupStreaming(session, STREAMING_TYPE_MEETING, sdp, ""); });
        failure = "Error! meeting setup source fail!";
    } else {
        result = withSource([&](WCPSource& source) { return source.setupStreaming(session, STREAMING_TYPE_SCREEN, sdp, ""); });
        failure = "Error! setup source fail!";
    }
    if (result != 0) qDebug("SessionController::onDataPlaneSdpOfferReady %s", failure);
}

void SessionController::onDataPlaneConnectionStateChange(int channel, int iceState) {
    Trace trace("onDataPlaneConnectionStateChange");
    qDebug("SessionController::onDataPlaneConnectionStateChange connection state = %d", iceState);
    if (iceState == SessionDataPlane::kCompleted) {
        if (channel == SessionDataPlane::kModeration) {
            qDebug("SessionController::onDataPlaneConnectionStateChange moderator peerconnection ready");
            mModerationChannelReady = true;
            return;
        }
    } else if (channel == SessionDataPlane::kModeration) {
        mModerationChannelReady = false;
        return;
    }
    // Of the share the user has now, on its own peer connection; an ended share's is not reported.
    std::shared_ptr<Share> share = liveShare();
    if (share == nullptr || share->mDataPlaneChannel != channel) return;
    if (iceState == SessionDataPlane::kCompleted) {
        // Once per session.
        if (!share->mSessionState.exchange(true)) up([](auto& handler) { handler.sessionOpenReslt(true); });
    } else if (iceState == SessionDataPlane::kFailed && !share->mSessionState.load()) {
        // The share never came up (an answer refused or unreadable, no offer, no connection, ICE
        // given up): the user hears of it instead of waiting for ever. The data plane reports a
        // connection failed once; a share that was up is not reported from here.
        qDebug("SessionController::onDataPlaneConnectionStateChange the peer connection failed before it was up");
        up([](auto& handler) { handler.sessionOpenReslt(false); });
    }
}

void SessionController::onDataPlaneDataChannelStateChange(int, int state) {
    mDataChannelState = state == 1;
    qDebug("SessionController::onDataPlaneDataChannelStateChange channel state = %d mDataChannelState = %d", state,
           mDataChannelState.load());
}

void SessionController::onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    qDebug("SessionController::onDataPlaneModerationThumbnail thumbnail size = %zu", thumbnails.size());
    bool delivered = false;
    up([&](auto& handler) {
        handler.moderationThumbnail(thumbnails);
        delivered = true;
    });
    // Nobody took the list: its buffers are still ours.
    if (!delivered) {
        for (auto& thumbnail : thumbnails) delete[] thumbnail.data;
    }
}

void SessionController::onDataPlaneWindowsClosed() {
    Trace trace("onDataPlaneWindowsClosed");
    bool delivered = false;
    up([&](auto& handler) {
        handler.streamingCaptureStopNotify();
        delivered = true;
    });
    if (!delivered) qDebug("SessionController::onDataPlaneWindowsClosed mCallBackFunctionHandler null ");
}

void SessionController::onDataFrame(void* frame, unsigned long timestamp) {
    bool delivered = false;
    up([&](auto& handler) {
        handler.streamingCapturedFrame(frame, timestamp);
        delivered = true;
    });
    if (!delivered) qDebug("SessionController::onDataFrame mCallBackFunctionHandler null ");
}

void SessionController::onReceiveRTCStats(std::string statsJson) {
    up([&](auto& handler) { handler.onUpdateReceiveRTCStats(statsJson); });
}

}  // namespace Sender
