/*
 * Runs the sending side of one connection. It owns the protocol engine, the message channel and
 * the module handlers, passes application calls down to them and carries engine callbacks up to
 * the application. setMessageChannel has to come before start; version check, log-in and connect
 * follow, and handlers are made as the engine reports its modules. Operations use handlers and the
 * protocol under the shared side of mHandlerGate, while swapping one takes the exclusive side.
 * Deletion is steered to the session thread, and code that goes on after a callback that may
 * destroy the source checks mSelf first.
 */
#include "wcpsourceprovider/wcp_source.h"

#include <QMetaObject>
#include <QThread>
#include <future>
#include <new>
#include <utility>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/json_access.h"
#include "wcp_handlers.h"
#include "wcp_log.h"
#include "wcp_message_channel.h"
#include "wcp_moderation_handler.h"
#include "wcp_remote_annotation_handler.h"
#include "wcp_remote_control_handler.h"
#include "wcp_remote_streaming_handler.h"
#include "wcp_session_relay.h"
#include "wcpsourceprovider/wcp_platform.h"
#include "wcp_laser_pointer_handler.h"
#include "wcp_streaming_handler.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {

// The two macros write a "++" line on entry and a "--" line on the way out. Early returns skip the
// second one, so an entry without its exit in the log means that the call was refused, handed on
// or cut short. They touch no member and can therefore still run after a callback has destroyed
// the source.
#define SOURCE_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s++\n", name)
#define SOURCE_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s--\n", name)

namespace {

// The engine's host once the source is gone while one of its callbacks was still on the stack:
// what the engine raises on the rest of that dispatch goes nowhere.
class DetachedHost : public wcp::Protocol::ProtocolCallbackFunctionHandler {
public:
    void updateBasicOpenInfo(int, std::string&) override {}
    void createBasicOpenInfo(int, std::string&) override {}
    void createChannel() override {}
    void closeChannel() override {}
    void connectRequest(wcp::BasicConnectRequestParm&) override {}
    void disconnectRequest(wcp::BasicDisconnectRequestParm&) override {}
    void verifyResult(bool) override {}
    // The one callback here that has to give an answer. False is also what the source's own
    // isBlockedSender returns, so the engine gets the same answer after the change of host.
    bool isBlockedSender() override { return false; }
    void createChannelReply() override {}
    void closeChannelReply() override {}
    void connectReply(wcp::BasicConnectResponseParm&) override {}
    void disconnectReply(wcp::BasicDisconnectResponseParm&) override {}
    void creatBasicModule() override {}
    void destroyBasicModule() override {}
};

}  // namespace

// What one connection is made of, taken out of the source to be deleted as a whole: the handlers
// first (they uninstall themselves from modules the protocol deletes; the feature handlers in the
// order the basic handler removes them), then the protocol, then the channel. A QObject so that it
// can be deleted on the session thread once a dispatch has returned.
struct WCPSource::Connection : public QObject {
    // Filled by takeConnection, which leaves out fields that are null, so the vector holds no
    // empty entries.
    std::vector<std::unique_ptr<WCPOptionalModuleHandler>> features;
    std::unique_ptr<WCPAuthenticationHandler> authentication;
    std::unique_ptr<WCPBasicHandler> basic;
    // Null, like the channel, when takeConnection(false) built the object. Then just the handlers
    // are deleted, and the engine and the channel stay with the source.
    std::unique_ptr<wcp::Protocol> protocol;
    std::unique_ptr<WCPMessageChannel> channel;
    // Held by value so that it lives at least as long as the engine that points to it: the
    // destructor body deletes the protocol before any member is destroyed.
    DetachedHost detachedHost;
    // Handlers of an earlier close still waiting to be deleted: they go before the modules they use.
    std::unique_ptr<Connection> earlier;

    // The resets are spelled out because implicit destruction runs against the order of
    // declaration and would delete the channel before the protocol and the protocol before the
    // handlers. With protocol and channel null only the handler steps have an effect, which lets
    // closeChannel use the same type as the teardown.
    ~Connection() override {
        // The check timer gives up unanswered requests through the handlers on the timer thread:
        // it is stopped (waiting for a callback under way) before any handler goes.
        if (protocol) protocol->stopWatchDog();
        // This can be a chain: each takeConnection hangs the handlers deferred so far under the
        // new object. The same destructor then runs one level down, where there is no protocol and
        // no channel to stop.
        earlier.reset();
        features.clear();
        authentication.reset();
        basic.reset();
        if (protocol) {
            // Only a disconnect still waiting for its end has a use for the success event; in the
            // version check it would start a login over a channel that is going away.
            if (protocol->getCurrentState() == wcp::StateMachine::STATE_DISCONNECT) {
                protocol->setEventToStateMachine(wcp::StateMachine::EVENT_SUCCESS, nullptr);
            }
            protocol->stop();  // waits for a timer callback that is still running
            protocol.reset();
        }
        // The channel goes last because start gave the protocol a raw pointer to it, and the
        // protocol has been deleted by now.
        if (channel) {
            channel->close();
            channel.reset();
        }
    }
};

// Has to be constructed on the thread that will run the session: that thread is kept as
// mSessionThread, and the probe socket, being a QObject, belongs to it. mSelf is a shared cell
// with the source's address. Whoever holds a copy can still ask whether the source exists after it
// has gone, because the destructor stores null there.
WCPSource::WCPSource(WCPPlatform* platform, std::string ipAddress, int port)
    : mPlatform(platform), mSessionThread(QThread::currentThread()), mSelf(std::make_shared<std::atomic<WCPSource*>>(this)),
      mRelay(std::make_unique<WCPSessionRelay>(mSelf)), mIPAddress(std::move(ipAddress)), mPort(port),
      mCheckConnectSocket(std::make_unique<QTcpSocket>()) {}

// There are two ways out. Inside a dispatch nothing that is on the stack may be deleted yet, so
// the parts are moved to a Connection that is deleted later. Otherwise the teardown goes through
// runOnSessionThread. An earlier stop does no harm, since the second teardown finds the fields
// empty.
WCPSource::~WCPSource() {
    SOURCE_ENTER("~WCPSource");
    // Makes activeCallbacks return null, so no new callback is sent to the application while the
    // source is taken apart.
    mStopping = true;
    // From here on the handlers and the channel see no source.
    mSelf->store(nullptr);
    if (insideDispatch()) {
        // Destroyed from inside one of its callbacks: the channel's slot, the engine's dispatch and
        // a handler are on the stack. They get the connection's objects to finish on, with nothing
        // behind them, and the objects are deleted once the slot has returned.
        if (mCheckConnectSocket && mCheckConnectSocket->state() != QAbstractSocket::UnconnectedState) mCheckConnectSocket->abort();
        // Both calls need mMessageChannel, so they stand before takeConnection moves it away.
        // Stopping comes first, then the channel loses its pointer to the source that is about to
        // vanish.
        mMessageChannel->stop();
        mMessageChannel->detachSource();
        // With the parts moved out, the source's own fields are null, and the destruction of its
        // members deletes nothing that a caller further up the stack still uses.
        std::unique_ptr<Connection> connection = takeConnection(true);
        // start made this source the engine's callback handler. The engine may raise more
        // callbacks before the dispatch returns, so it needs a host that outlives the source.
        if (connection->protocol) connection->protocol->setCallbackFunctionHandler(&connection->detachedHost);
        // Ownership passes to Qt. insideDispatch was true, so this is the session thread and the
        // Connection was created on it; that thread's event loop deletes the object once control
        // is back in the loop.
        connection.release()->deleteLater();
        // Also drops a teardown that a stop from a callback has posted, and callbacks still queued.
        mCheckConnectSocket.reset();
        mRelay.reset();
        SOURCE_EXIT("~WCPSource");
        return;
    }
    // Passing true makes the teardown free a channel that was set but never started. The probe
    // socket and the relay are dropped in the same piece of work, so that they go on the session
    // thread as long as it runs.
    runOnSessionThread([this] {
        teardown(true);
        mCheckConnectSocket.reset();
        mRelay.reset();
    });
    SOURCE_EXIT("~WCPSource");
}

template <typename Work>
void WCPSource::runOnSessionThread(Work work) {
    // The work runs inline or is posted to the relay while the caller blocks, which is why
    // checkIPAddress can capture its locals by reference. The caller must not hold mHandlerGate: a
    // teardown on the session thread takes the exclusive side and would wait for a thread that is
    // itself waiting for the teardown.
    WCPSessionRelay* queue = mRelay.get();
    // Directly when already there, and when the session thread has ended: then nothing else runs
    // on these objects any more.
    if (queue == nullptr || onSessionThread() || !mSessionThread->isRunning()) {
        work();
        return;
    }
    // Waited for on a promise (not a blocking queued call) so that the hand-over is an ordinary
    // synchronisation of the standard library; a task dropped unrun breaks the promise and ends the
    // wait as well.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The promise is shared so that set_value still works on a live object when the waiting caller
    // has already woken up and left this function.
    queue->post([done, work]() mutable {
        work();
        done->set_value();
    });
    finished.wait();
}

// The thread test comes first. On another thread the answer is false even while a dispatch is
// under way, and mMessageChannel, which the session thread changes, is not read there.
bool WCPSource::insideDispatch() const { return onSessionThread() && mMessageChannel && mMessageChannel->insideDispatch(); }

// Decides where a callback goes. Null means that it is dropped, either because stop or the
// destructor has begun or because no handler is set, so callers have to test the result. On the
// session thread the application's handler is returned directly; on another thread the relay
// stands in for it.
WCPSource::WCPSourceCallbackFunctionHandler* WCPSource::activeCallbacks() const {
    WCPSourceCallbackFunctionHandler* application = mStopping.load() ? nullptr : mSourceCallbackFunctionHandler.load();
    if (application == nullptr || onSessionThread()) return application;
    // Raised on another thread: the application still hears of it on the session thread.
    return mRelay.get();
}

// Creates the engine, starts it on the channel and then starts the channel; WCP_OK needs all three
// to succeed. Without a channel it returns WCP_ERROR_NOT_READY at once. A failure after that point
// drops the channel as well, so another attempt needs a new setMessageChannel first.
int32_t WCPSource::start() {
    SOURCE_ENTER("start");
    int32_t result = WCP_OK;
    if (mMessageChannel == nullptr) {
        result = WCP_ERROR_NOT_READY;
    } else {
        {
            // Other threads may be reading mProtocol through getConnectionState or withProtocol,
            // so the pointer changes under the exclusive side. The block ends before the engine is
            // started: callbacks such as creatBasicModule take the gate themselves, and
            // std::shared_mutex cannot be locked twice by one thread.
            std::unique_lock<std::shared_mutex> gate(mHandlerGate);
            // With nothrow, a failed allocation of the object gives a null pointer, which the next
            // test turns into WCP_ERROR_CREATE_FAILED.
            mProtocol.reset(new (std::nothrow) wcp::Protocol(mPlatform, wcp::CLIENT));
        }
        if (mProtocol == nullptr) {
            result = WCP_ERROR_CREATE_FAILED;
        } else {
            wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s WCP Version : %s\n", "start",
                                    wcp::Protocol::getProtocolVersion().c_str());
            // Set before the engine starts, so that a callback raised during its start already
            // finds this source.
            mProtocol->setCallbackFunctionHandler(this);
            // Zero is the failure value here, the opposite of WCP_OK in the calls around it. The
            // keep-alive values are read at this point and not again in a running connection.
            if (mProtocol->start(mMessageChannel.get(), mKeepAliveInterval, mKeepAliveTimeout, false) == 0) {
                result = WCP_ERROR_CREATE_FAILED;
            } else {
                result = mMessageChannel->start(mIPAddress, mPort);
                // Set once the channel has started. From then on controlStreaming is allowed,
                // disconnectSource has something to end, and closeChannel knows that there is a
                // connection whose end may have to be reported.
                if (result == WCP_OK) mSourceActive = true;
            }
        }
        if (result != WCP_OK) {
            if (mMessageChannel != nullptr) {
                mMessageChannel->stop();
                mMessageChannel->close();
                mMessageChannel.reset();
            }
            if (mProtocol != nullptr) {
                mProtocol->stop();
                // The engine is stopped before the gate is taken; the lock covers just the removal
                // of the pointer that other threads read.
                std::unique_lock<std::shared_mutex> gate(mHandlerGate);
                mProtocol.reset();
            }
        }
    }
    // Set on every outcome, failures included. stop waits for this flag, and a teardown that is
    // not the final one leaves the connection alone while it is false.
    mStartFinished = true;
    mStartCondition.signalAll();
    SOURCE_EXIT("start");
    return result;
}

// Returns WCP_OK in every case. Called from inside a callback it returns before the teardown has
// run, so the engine and the handlers still exist at that moment; called from elsewhere it waits
// for the teardown.
int32_t WCPSource::stop() {
    SOURCE_ENTER("stop");
    // Set before anything else, so that activeCallbacks already returns null while this call is
    // still waiting for a start or for the session thread.
    mStopping = true;
    if (insideDispatch()) {
        // From inside a callback: the teardown runs on the session thread once the callback and
        // the dispatch under it have returned. No callback reaches the application meanwhile.
        mRelay->post([this] { teardown(false); });
        SOURCE_EXIT("stop");
        return WCP_OK;
    }
    if (!mStartFinished.load()) {
        // A start still running on the session thread gets up to a second; the flag is tested under
        // the condition's lock, so a start that ends just now is not missed.
        mStartCondition.wait_for(1000, [this] { return mStartFinished.load(); });
    }
    // If the second ran out, the teardown is still posted to the thread on which start is running
    // and takes its turn after it. If there never was a start, the teardown ends the probe socket
    // and returns.
    runOnSessionThread([this] { teardown(false); });
    SOURCE_EXIT("stop");
    return WCP_OK;
}

// Moves the connection's parts out of the source and deletes none of them. Taking the exclusive
// side waits for operations that are using a handler; later ones find null and return
// WCP_ERROR_NOT_READY. The caller lets the result go after the gate is free, because the basic
// handler's destructor removes feature handlers and each removal takes the gate again.
std::unique_ptr<WCPSource::Connection> WCPSource::takeConnection(bool protocolAndChannel) {
    auto connection = std::make_unique<Connection>();
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        // The list holds pointers to the fields, so that moving from each one leaves the source's
        // own member null.
        for (auto* field : {&mRemoteControlHandler, &mRemoteStreamingHandler, &mStreamingHandler, &mModerationHandler,
                            &mLaserPointerHandler, &mRemoteAnnotationHandler}) {
            if (*field) connection->features.push_back(std::move(*field));
        }
        connection->authentication = std::move(mAuthenticationHandler);
        connection->basic = std::move(mBasicHandler);
    }
    // Handlers parked by closeChannel come along. The task posted there then finds
    // mDeferredHandlers null and returns without touching anything.
    connection->earlier = std::move(mDeferredHandlers);
    // False leaves the engine and the channel with the source. closeChannel needs that, since it
    // is called from the engine and may have the engine's dispatch below it on the stack.
    if (protocolAndChannel) {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        connection->protocol = std::move(mProtocol);
        connection->channel = std::move(mMessageChannel);
    }
    return connection;
}

// Ends the probe and the connection; reached from stop directly, from the task that stop posts, or
// from the destructor with final set. A second run does no harm: the fields are null by then, and
// an empty Connection has nothing to delete.
void WCPSource::teardown(bool final) {
    if (mCheckConnectSocket && mCheckConnectSocket->state() != QAbstractSocket::UnconnectedState) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s mCheckConnectSocket state = %d\n", "stop",
                                static_cast<int>(mCheckConnectSocket->state()));
        // abort drops the socket at once and discards unsent data, where a plain disconnect would
        // first try to send it.
        mCheckConnectSocket->abort();
        mCheckConnectSocket->close();
    }
    // Before any start nothing of the connection exists yet; the destructor frees the channel.
    if (!mStartFinished.load() && !final) return;
    // From here on no frame reaches the engine and no socket slot of the channel runs.
    if (mMessageChannel != nullptr) mMessageChannel->stop();
    // The temporary is deleted in this statement, after takeConnection has released the gate. The
    // order of deletion is the one written in Connection's destructor.
    takeConnection(true).reset();
}

// Takes ownership of the channel and deletes the one held before; null is refused and leaves the
// present channel in place. It belongs before start, because start hands the raw pointer to the
// engine, and replacing the channel afterwards would leave the engine pointing at a deleted
// object.
int32_t WCPSource::setMessageChannel(WCPMessageChannel* channel) {
    SOURCE_ENTER("setMessageChannel");
    if (channel == nullptr) return WCP_ERROR_INVALID_ARGUMENT;
    mMessageChannel.reset(channel);
    channel->setSource(this);
    SOURCE_EXIT("setMessageChannel");
    return WCP_OK;
}

// Only the pointer is stored, so the handler has to stay alive as long as callbacks can reach it.
// Null is accepted: activeCallbacks then returns null and the callbacks are dropped.
int32_t WCPSource::setSourceCallbackFunctionHandler(WCPSourceCallbackFunctionHandler* handler) {
    SOURCE_ENTER("setSourceCallbackFunctionHandler");
    mSourceCallbackFunctionHandler = handler;
    SOURCE_EXIT("setSourceCallbackFunctionHandler");
    return WCP_OK;
}

// start passes both values to the engine, so a change counts from the next start and not for a
// connection that is already running.
void WCPSource::setKeepAliveTiming(uint64_t intervalMs, uint64_t timeoutMs) {
    mKeepAliveInterval = intervalMs;
    mKeepAliveTimeout = timeoutMs;
}

// Tests whether a TCP connection to the address can be opened and closes it again. The wait blocks
// the calling thread and, while the session thread runs, that one too, for up to timeoutMs. No
// frame is handled meanwhile, so the timeout should be kept short.
int32_t WCPSource::checkIPAddress(std::string address, unsigned short timeoutMs) {
    SOURCE_ENTER("checkIPAddress");
    int32_t result = WCP_OK;
    runOnSessionThread([&] {
        // The probe socket lives from the constructor to the destructor. Without it the answer is
        // the same as for an address that does not respond.
        if (!mCheckConnectSocket) {
            result = WCP_ERROR_PROBE_TIMEOUT;
            return;
        }
        // Clears whatever state the socket still has, because connectToHost needs an unconnected
        // socket.
        mCheckConnectSocket->abort();
        mCheckConnectSocket->connectToHost(QString::fromUtf8(address.c_str()), 3140, QIODevice::ReadWrite,
                                           QAbstractSocket::AnyIPProtocol);
        // False stands for every kind of failure. A refused connection or an unknown host
        // therefore also returns WCP_ERROR_PROBE_TIMEOUT, possibly long before the time is up.
        if (!mCheckConnectSocket->waitForConnected(timeoutMs)) result = WCP_ERROR_PROBE_TIMEOUT;
        mCheckConnectSocket->close();
    });
    SOURCE_EXIT("checkIPAddress");
    return result;
}

// Callable from any thread. STATE_START is also the answer when there is no protocol, so a caller
// cannot tell an engine in that state from a source that was never started or has been torn down.
wcp::StateMachine::State WCPSource::getConnectionState() const {
    std::shared_lock<std::shared_mutex> gate(mHandlerGate);
    return mProtocol != nullptr ? mProtocol->getCurrentState() : wcp::StateMachine::STATE_START;
}

// ---- connection and log-in

int32_t WCPSource::setUsername(std::string name) {
    SOURCE_ENTER("setUsername");
    if (mPlatform == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s mPlatform is null\n", "setUsername");
        return WCP_ERROR_GENERAL;
    }
    // The name goes to the platform object and not to the engine, so neither the gate nor a
    // running connection is needed.
    mPlatform->setUserName(std::move(name));
    SOURCE_EXIT("setUsername");
    return WCP_OK;
}

// The protocol object changes on the session thread under the exclusive side of the handler gate
// (made by start, taken away by the teardown); the connection operations, which any thread may
// call, use it under the shared side.
template <typename Use>
void WCPSource::withProtocol(Use use) {
    // The shared side stays locked while the functor runs, which keeps a teardown from deleting
    // the engine under it. Without a protocol the functor is skipped and the caller is not told,
    // so the operations built on this return WCP_OK either way.
    std::shared_lock<std::shared_mutex> gate(mHandlerGate);
    if (mProtocol != nullptr) use(*mProtocol);
}

// WCP_OK says only that the call was made. If the engine or its basic module does not exist,
// nothing happens and the result is the same.
int32_t WCPSource::checkversion(std::string& senderType) {
    SOURCE_ENTER("checkversion");
    withProtocol([&](wcp::Protocol& protocol) {
        if (protocol.getBasicModule() != nullptr) protocol.getBasicModule()->checkversion(senderType);
    });
    SOURCE_EXIT("checkversion");
    return WCP_OK;
}

// Opens the log-in with the type for no authentication, whatever types the mSupportAuthType fields
// allow; those fields are applied to the handler in createChannel. Without an authentication
// module the call does nothing.
int32_t WCPSource::startAuth() {
    SOURCE_ENTER("startAuth");
    withProtocol([](wcp::Protocol& protocol) {
        if (protocol.getAuthenticationModule() != nullptr) protocol.getAuthenticationModule()->open(wcp::AUTHENTICATION_TYPE_NONE);
    });
    SOURCE_EXIT("startAuth");
    return WCP_OK;
}

// Just starts the connect. Whether the receiver accepts is known later, when connectReply passes
// the answer to the application.
int32_t WCPSource::connectToSink() {
    SOURCE_ENTER("connectToSink");
    withProtocol([](wcp::Protocol& protocol) { protocol.connect(); });
    SOURCE_EXIT("connectToSink");
    return WCP_OK;
}

int32_t WCPSource::disconnectSource() {
    SOURCE_ENTER("disconnectSource");
    withProtocol([this](wcp::Protocol& protocol) {
        // The exchange reads and clears the flag in one step, so of two threads calling at once
        // one sends the disconnect and the other leaves. The flag is untouched when there is no
        // protocol, because this code does not run then.
        if (!mSourceActive.exchange(false)) return;
        // mSourceActive has just become false, and closeChannel would take that as nothing to
        // report. This second flag tells it that the application is still waiting for the end of
        // the connection.
        mDisconnectRequested = true;
        protocol.disconnect(mClientId.load());
    });
    SOURCE_EXIT("disconnectSource");
    return WCP_OK;
}

// The handlers change on the session thread under the exclusive side of the gate; operations use
// one on their own thread under the shared side, so a handler is never used while the connection's
// end deletes it, and no operation waits for the session thread. -32765 when the handler does not
// exist.
template <typename Handler, typename Use>
int32_t WCPSource::withHandler(const char* operation, const std::unique_ptr<Handler>& handler, const char* missing, Use use) {
    {
        // The field comes in as a reference to the unique_ptr and is read after locking. A raw
        // pointer fetched by the caller beforehand could already belong to a deleted handler.
        std::shared_lock<std::shared_mutex> gate(mHandlerGate);
        if (handler == nullptr) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s\n", operation, missing);
            return WCP_ERROR_NOT_READY;
        }
        // The functor must not lead to adding or removing a handler on this thread: that takes the
        // exclusive side, which cannot be had while the shared side is held here. Whatever the
        // functor's call returns is not passed on, unlike in withFeatureHandler.
        use(*handler);
    }
    SOURCE_EXIT(operation);
    return WCP_OK;
}

int32_t WCPSource::setPassword(std::string code) {
    SOURCE_ENTER("setPassword");
    // Possible from the moment createChannel has installed the authentication handler until a
    // close takes it away; outside that time the result is WCP_ERROR_NOT_READY. WCP_OK means that
    // the code reached the handler, not that the receiver accepted it.
    return withHandler("setPassword", mAuthenticationHandler, "authentication not open",
                       [&](WCPAuthenticationHandler& handler) { handler.setPasswordToServer(code); });
}

int32_t WCPSource::rejectAuth() {
    SOURCE_ENTER("rejectAuth");
    return withHandler("rejectAuth", mAuthenticationHandler, "authentication not open",
                       [](WCPAuthenticationHandler& handler) { handler.rejectAuthToServer(); });
}

int32_t WCPSource::configSync(ConfigType type) {
    SOURCE_ENTER("configSync");
    // The basic handler exists from creatBasicModule until destroyBasicModule or a close, so a
    // call outside that span logs the missing module and returns WCP_ERROR_NOT_READY.
    return withHandler("configSync", mBasicHandler, "basic module not init",
                       [&](WCPBasicHandler& handler) { handler.configSyncToServer(type); });
}

int32_t WCPSource::updateInfo(InfoType type, std::string text) {
    SOURCE_ENTER("updateInfo");
    // connectReply stores the client id when the receiver accepts. An id below 1 is refused before
    // the gate is taken or a handler is looked up.
    if (mClientId.load() < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withHandler("updateInfo", mBasicHandler, "basic module not init",
                       [&](WCPBasicHandler& handler) { handler.updateInfoToServer(mClientId.load(), type, text); });
}

// ---- feature modules
//
// Every feature operation: the entry line, the id checks of the operation, then on the session
// thread the handler of its module (or the missing-handler line and -32765), the handler's result,
// and the exit line when that is 0.

template <typename Handler, typename Use>
int32_t WCPSource::withFeatureHandler(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                                      const char* missing, Use use) {
    int32_t result;
    {
        // Taken on the calling thread and held until the handler has returned, so a slow handler
        // call delays anyone who wants to swap a handler, including the teardown.
        std::shared_lock<std::shared_mutex> gate(mHandlerGate);
        // The fields have the common base type, so the cast finds the concrete handler. A null
        // field and a handler of another type both give null and are treated as missing.
        auto* handler = dynamic_cast<Handler*>(field.get());
        if (handler == nullptr) {
            // The text in missing is itself the format string. It has to contain exactly one %s,
            // which the operation's name fills.
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, missing, operation);
            return WCP_ERROR_NOT_READY;
        }
        result = use(*handler);
    }
    // A result other than WCP_OK goes back unchanged and leaves the entry line in the log without
    // its partner.
    if (result == WCP_OK) SOURCE_EXIT(operation);
    return result;
}

// The missing-handler lines, by module and by how far the module got.
constexpr const char* kStreamingNotInit = "WCPSource::%s streaming module not init\n";
// The "not init" and "not setup" texts differ in wording alone. Each is logged under the same
// condition, that the field holds no matching handler; how far a session has been set up is not
// examined here.
constexpr const char* kStreamingNotSetUp = "WCPSource::%s streaming module not setup\n";
constexpr const char* kRemoteViewNotInit = "WCPSource::%s remote streaming module not init\n";
constexpr const char* kRemoteViewNotSetUp = "WCPSource::%s remote streaming module not setup\n";
constexpr const char* kRemoteControlNotInit = "WCPSource::%s remote control module not init\n";
constexpr const char* kModerationNotInit = "WCPSource::%s moderation module not init\n";
constexpr const char* kModerationNotSetUp = "WCPSource::%s moderation module not setup\n";
constexpr const char* kModerationSessionNotSetUp = "WCPSource::%s Moderation module not setup\n";
constexpr const char* kModerationNotStarted = "WCPSource::%s moderation module start\n";
constexpr const char* kLaserNotInit = "WCPSource::%s laser pointer module not init\n";
constexpr const char* kAnnotationNotInit = "WCPSource::%s remote annotation module not init\n";

// The entry line, -32757 when the operation's ids are refused, then the handler of its feature.
template <typename Handler, typename Use>
int32_t WCPSource::featureOperation(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                                    const char* missing, Use use, bool idsValid) {
    // The caller works out idsValid before the call, so a refused id takes no lock and leaves just
    // the entry line in the log. The id check also comes before the look for the handler: with a
    // bad id and no handler the result is WCP_ERROR_INVALID_ARGUMENT.
    SOURCE_ENTER(operation);
    if (!idsValid) return WCP_ERROR_INVALID_ARGUMENT;
    return withFeatureHandler<Handler>(operation, field, missing, use);
}

// ---- streaming

int32_t WCPSource::openStreaming(int sessionId) {
    // Session ids start at 1: openStreaming(0) returns WCP_ERROR_INVALID_ARGUMENT, while
    // openStreaming(1) reaches the handler, or gives WCP_ERROR_NOT_READY if there is none. The
    // functor may capture by reference because it is called before this statement ends.
    return featureOperation<WCPStreamingHandler>(
        "openStreaming", mStreamingHandler, kStreamingNotInit,
        [&](WCPStreamingHandler& handler) { return handler.openStreaming(sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::closeStreaming(int sessionId) {
    return featureOperation<WCPStreamingHandler>(
        "closeStreaming", mStreamingHandler, kStreamingNotInit,
        [&](WCPStreamingHandler& handler) { return handler.closeStreaming(sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupStreaming(int sessionId, StreamingType type, std::string sdp, std::string ice) {
    // Both strings are handed to the handler as they are, empty ones included; the session id is
    // the one argument checked at this level.
    return featureOperation<WCPStreamingHandler>(
        "setupStreaming", mStreamingHandler, kStreamingNotSetUp,
        [&](WCPStreamingHandler& handler) { return handler.setupStreaming(sessionId, type, sdp, ice); },
        sessionId >= 1);
}

int32_t WCPSource::startStreaming(int sessionId, bool focus, StreamingPosition position, StreamingType type) {
    return featureOperation<WCPStreamingHandler>(
        "startStreaming", mStreamingHandler, kStreamingNotSetUp,
        [&](WCPStreamingHandler& handler) { return handler.startStreaming(sessionId, focus, position, type); },
        sessionId >= 1);
}

int32_t WCPSource::stopStreaming(int sessionId) {
    return featureOperation<WCPStreamingHandler>(
        "stopStreaming", mStreamingHandler, kStreamingNotSetUp,
        [&](WCPStreamingHandler& handler) { return handler.stopStreaming(sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::splitStreaming(int sessionId) {
    return featureOperation<WCPStreamingHandler>(
        "splitStreaming", mStreamingHandler, kStreamingNotSetUp,
        [&](WCPStreamingHandler& handler) { return handler.splitStreaming(sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::controlStreaming(int sessionId, StreamingControl control, StreamingFocus focus, StreamingPosition position,
                                    int fileIndex) {
    SOURCE_ENTER("controlStreaming");
    // Written out instead of going through featureOperation because one more condition is tested
    // inside the functor; the id check and its result are the same.
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withFeatureHandler<WCPStreamingHandler>("controlStreaming", mStreamingHandler, kStreamingNotSetUp,
                                                   [&](WCPStreamingHandler& handler) -> int32_t {
                                                       // Tested once the handler is known to exist, so a
                                                       // missing module is reported first. After
                                                       // disconnectSource has cleared the flag, control
                                                       // requests end here with WCP_ERROR_NOT_READY even
                                                       // though the handler may still be in place.
                                                       if (!mSourceActive.load()) {
                                                           wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                                                                   "WCPSource::%s streaming not start\n",
                                                                                   "controlStreaming");
                                                           return WCP_ERROR_NOT_READY;
                                                       }
                                                       return handler.controlStreaming(sessionId, control, focus, position,
                                                                                       fileIndex);
                                                   });
}

// ---- laser pointer, with the source's own client id

int32_t WCPSource::openLaserPointer(int sessionId) {
    // The client id is read when the functor runs, so the call carries the id that connectReply
    // stored last. The application supplies the session id and no client id.
    return featureOperation<WCPLaserPointerHandler>(
        "openLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.openLaserPointer(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::closeLaserPointer(int sessionId) {
    return featureOperation<WCPLaserPointerHandler>(
        "closeLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.closeLaserPointer(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupLaserPointer(int sessionId) {
    return featureOperation<WCPLaserPointerHandler>(
        "setupLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.setupLaserPointer(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::controlLaserPointer(int sessionId, int pointerId, int x, int y) {
    // Pointer id and coordinates go through unchecked; only the session id can cause a refusal
    // here.
    return featureOperation<WCPLaserPointerHandler>(
        "controlLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.controlLaserPointer(mClientId.load(), sessionId, pointerId, x, y); },
        sessionId >= 1);
}

int32_t WCPSource::pauseResumeLaserPointer(int sessionId, int pointerId, bool paused) {
    return featureOperation<WCPLaserPointerHandler>(
        "pauseResumeLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.pauseResumeLaserPointer(mClientId.load(), sessionId, pointerId, paused); },
        sessionId >= 1);
}

int32_t WCPSource::hideShowLaserPointer(int sessionId, int pointerId, bool hidden) {
    return featureOperation<WCPLaserPointerHandler>(
        "hideShowLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) { return handler.hideShowLaserPointer(mClientId.load(), sessionId, pointerId, hidden); },
        sessionId >= 1);
}

int32_t WCPSource::requestStateLaserPointer(int clientId) {
    SOURCE_ENTER("requestStateLaserPointer");
    // Unlike the laser pointer calls above, this one passes on the caller's client id instead of
    // the source's own, and does not check its range.
    return withFeatureHandler<WCPLaserPointerHandler>(
        "requestStateLaserPointer", mLaserPointerHandler, kLaserNotInit,
        [&](WCPLaserPointerHandler& handler) -> int32_t { return handler.requestStateLaserPointer(clientId); });
}

// ---- moderation: no id checks, the receiver knows this sender by its client id.

int32_t WCPSource::openModeration() {
    // idsValid is left out in this group, so the missing handler is the only refusal made at this
    // level; everything else is the handler's decision.
    return featureOperation<WCPModerationHandler>(
        "openModeration", mModerationHandler, kModerationNotInit,
        [&](WCPModerationHandler& handler) { return handler.openModeration(mClientId.load()); });
}

int32_t WCPSource::closeModeration() {
    return featureOperation<WCPModerationHandler>(
        "closeModeration", mModerationHandler, kModerationNotInit,
        [&](WCPModerationHandler& handler) { return handler.closeModeration(mClientId.load()); });
}

int32_t WCPSource::startModeration() {
    return featureOperation<WCPModerationHandler>(
        "startModeration", mModerationHandler, kModerationNotSetUp,
        [&](WCPModerationHandler& handler) { return handler.startModeration(mClientId.load()); });
}

int32_t WCPSource::stopModeration() {
    return featureOperation<WCPModerationHandler>(
        "stopModeration", mModerationHandler, kModerationNotSetUp,
        [&](WCPModerationHandler& handler) { return handler.stopModeration(mClientId.load()); });
}

int32_t WCPSource::setupModeration(int sessionId, ModerationSessionType type, std::string sdp, std::string ice) {
    // The one moderation call that does not send the source's client id; the session id alone says
    // what is being set up.
    return featureOperation<WCPModerationHandler>(
        "setupModeration", mModerationHandler, kModerationSessionNotSetUp,
        [&](WCPModerationHandler& handler) { return handler.setupModeration(sessionId, type, sdp, ice); });
}

int32_t WCPSource::roleChangeModeration(ModerationLoginType loginType, std::string first, std::string second, ModerationRole role) {
    return featureOperation<WCPModerationHandler>(
        "roleChangeModeration", mModerationHandler, kModerationNotStarted,
        [&](WCPModerationHandler& handler) { return handler.roleChangeModeration(mClientId.load(), loginType, first, second, role); });
}

int32_t WCPSource::listSyncModeration() {
    return featureOperation<WCPModerationHandler>(
        "listSyncModeration", mModerationHandler, kModerationNotStarted,
        [&](WCPModerationHandler& handler) { return handler.listSyncModeration(mClientId.load()); });
}

int32_t WCPSource::controlModeration(int presenterId, int sessionId, ModerationControl action, ModerationFocus focus, ModerationPosition position, int permission) {
    // Two different ids are in play: the source's own client id as the sender, and presenterId for
    // the participant the request is about. Neither is range-checked.
    return featureOperation<WCPModerationHandler>(
        "controlModeration", mModerationHandler, kModerationNotStarted,
        [&](WCPModerationHandler& handler) { return handler.controlModeration(mClientId.load(), presenterId, sessionId, action, focus, position, permission); });
}

int32_t WCPSource::passwordChangeModeration(ModerationLoginType loginType, std::string password, std::string newPassword) {
    return featureOperation<WCPModerationHandler>(
        "passwordChangeModeration", mModerationHandler, kModerationNotStarted,
        [&](WCPModerationHandler& handler) { return handler.passwordChange(mClientId.load(), loginType, password, newPassword); });
}

// ---- remote view: the handler is asked with the source's own client id.

int32_t WCPSource::openRemoteStreaming(int clientId) {
    // clientId is checked but not used: the handler gets the id stored by connectReply. With a
    // stored id of 3, openRemoteStreaming(7) asks with 3, while openRemoteStreaming(0) is refused.
    return featureOperation<WCPRemoteStreamingHandler>(
        "openRemoteStreaming", mRemoteStreamingHandler, kRemoteViewNotInit,
        [&](WCPRemoteStreamingHandler& handler) { return handler.openStreaming(mClientId.load()); },
        clientId >= 1);
}

int32_t WCPSource::closeRemoteStreaming(int clientId, int remoteId) {
    // Both ids have to be at least 1, although of the two just remoteId is passed on to the
    // handler.
    return featureOperation<WCPRemoteStreamingHandler>(
        "closeRemoteStreaming", mRemoteStreamingHandler, kRemoteViewNotInit,
        [&](WCPRemoteStreamingHandler& handler) { return handler.closeStreaming(mClientId.load(), remoteId); },
        clientId >= 1 && remoteId >= 1);
}

int32_t WCPSource::startRemoteStreaming(int clientId, int remoteId) {
    return featureOperation<WCPRemoteStreamingHandler>(
        "startRemoteStreaming", mRemoteStreamingHandler, kRemoteViewNotSetUp,
        [&](WCPRemoteStreamingHandler& handler) { return handler.startStreaming(mClientId.load(), remoteId); },
        clientId >= 1 && remoteId >= 1);
}

int32_t WCPSource::stopRemoteStreaming(int clientId, int remoteId) {
    return featureOperation<WCPRemoteStreamingHandler>(
        "stopRemoteStreaming", mRemoteStreamingHandler, kRemoteViewNotSetUp,
        [&](WCPRemoteStreamingHandler& handler) { return handler.stopStreaming(mClientId.load(), remoteId); },
        clientId >= 1 && remoteId >= 1);
}

int32_t WCPSource::controlRemoteStreaming(int clientId, int remoteId, RemoteStreamingControl control) {
    SOURCE_ENTER("controlRemoteStreaming");
    // Written out instead of using featureOperation so that refused ids are logged with their
    // values; the result is the same WCP_ERROR_INVALID_ARGUMENT.
    if (clientId < 1 || remoteId < 1) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s invalid client ID (%d) or remote ID (%d)\n",
                                "controlRemoteStreaming", clientId, remoteId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    return withFeatureHandler<WCPRemoteStreamingHandler>(
        "controlRemoteStreaming", mRemoteStreamingHandler, kRemoteViewNotSetUp,
        [&](WCPRemoteStreamingHandler& h) -> int32_t { return h.controlStreaming(mClientId.load(), remoteId, control); });
}

// ---- remote control, with the source's own client id

int32_t WCPSource::openRemoteControl(int sessionId) {
    return featureOperation<WCPRemoteControlHandler>(
        "openRemoteControl", mRemoteControlHandler, kRemoteControlNotInit,
        [&](WCPRemoteControlHandler& handler) { return handler.openRemoteControl(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::closeRemoteControl(int sessionId) {
    return featureOperation<WCPRemoteControlHandler>(
        "closeRemoteControl", mRemoteControlHandler, kRemoteControlNotInit,
        [&](WCPRemoteControlHandler& handler) { return handler.closeRemoteControl(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupRemoteControl(int sessionId, std::vector<RemoteControlModuleName> modules) {
    // The module list goes to the handler whole; an empty list is not refused at this level.
    return featureOperation<WCPRemoteControlHandler>(
        "setupRemoteControl", mRemoteControlHandler, kRemoteControlNotInit,
        [&](WCPRemoteControlHandler& handler) { return handler.setupRemoteControl(mClientId.load(), sessionId, modules); },
        sessionId >= 1);
}

// ---- annotation, with the source's own client id

int32_t WCPSource::openRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "openRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.openRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::closeRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "closeRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.closeRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "setupRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.setupRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupRemoteAnnotationCanvas(int sessionId, int annotationId, int paintSize, std::string colorCode) {
    // Brush size and colour text are passed on unchecked, so a wrong value is for the handler to
    // deal with.
    return featureOperation<WCPRemoteAnnotationHandler>(
        "setupRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.setupCanvas(mClientId.load(), sessionId, annotationId, paintSize, colorCode); },
        sessionId >= 1);
}

int32_t WCPSource::drawRemoteAnnotationCanvas(int sessionId, int annotationId, int x, int y, AnnotationPenEvent event) {
    // The coordinates are whole numbers here, while drawSLRemoteAnnotationCanvas takes them as
    // float. Neither call checks their range or converts them.
    return featureOperation<WCPRemoteAnnotationHandler>(
        "drawRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.drawCanvas(mClientId.load(), sessionId, annotationId, x, y, event); },
        sessionId >= 1);
}

int32_t WCPSource::eraseRemoteAnnotationCanvas(int sessionId, int annotationId, int x, int y, AnnotationPenEvent event) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "eraseRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.eraseCanvas(mClientId.load(), sessionId, annotationId, x, y, event); },
        sessionId >= 1);
}

int32_t WCPSource::openSLRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "openSLRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.openSLRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::closeSLRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "closeSLRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.closeSLRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupSLRemoteAnnotation(int sessionId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "setupSLRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.setupSLRemoteAnnotation(mClientId.load(), sessionId); },
        sessionId >= 1);
}

int32_t WCPSource::setupSLRemoteAnnotationSource(int sessionId, int slAnnotationId, int imageWidth, int imageHeight) {
    // The image size goes through as given, zero or negative included; the session id is the one
    // value tested.
    return featureOperation<WCPRemoteAnnotationHandler>(
        "setupSLRemoteAnnotationSource", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.setupSLSource(mClientId.load(), sessionId, slAnnotationId, imageWidth, imageHeight); },
        sessionId >= 1);
}

int32_t WCPSource::setupSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, int paintSize, std::string colorCode) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "setupSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.setupSLCanvas(mClientId.load(), sessionId, slAnnotationId, paintSize, colorCode); },
        sessionId >= 1);
}

int32_t WCPSource::drawSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "drawSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.drawSLCanvas(mClientId.load(), sessionId, slAnnotationId, x, y, event); },
        sessionId >= 1);
}

int32_t WCPSource::eraseSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "eraseSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.eraseSLCanvas(mClientId.load(), sessionId, slAnnotationId, x, y, event); },
        sessionId >= 1);
}

int32_t WCPSource::clearSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "clearSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.clearSLCanvas(mClientId.load(), sessionId, slAnnotationId); },
        sessionId >= 1);
}

int32_t WCPSource::undoSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "undoSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.undoSLCanvas(mClientId.load(), sessionId, slAnnotationId); },
        sessionId >= 1);
}

int32_t WCPSource::redoSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "redoSLRemoteAnnotationCanvas", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.redoSLCanvas(mClientId.load(), sessionId, slAnnotationId); },
        sessionId >= 1);
}

int32_t WCPSource::requestStateRemoteAnnotation(int clientId) {
    // Passes on the caller's client id, not the source's own, and without a range check, as
    // checkVacancyRemoteAnnotation also does.
    return featureOperation<WCPRemoteAnnotationHandler>(
        "requestStateRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.requestStateRemoteAnnotation(clientId); });
}

int32_t WCPSource::checkVacancyRemoteAnnotation(int clientId) {
    return featureOperation<WCPRemoteAnnotationHandler>(
        "checkVacancyRemoteAnnotation", mRemoteAnnotationHandler, kAnnotationNotInit,
        [&](WCPRemoteAnnotationHandler& handler) { return handler.checkVacancyRemoteAnnotation(clientId); });
}

// ---- optional-module handlers

template <typename Handler, typename ModuleType, typename... Extra>
int32_t WCPSource::addFeatureHandler(const char* operation, const char* moduleName, const char* handlerName,
                                     std::unique_ptr<WCPOptionalModuleHandler>& field, Extra&&... extra) {
    // Shared by the add functions below. It looks up the engine's module by name, removes the
    // handler already in the field and installs a new one bound to that module. The handler keeps
    // a pointer to a module that the engine owns, which is why handlers have to be deleted before
    // the protocol.
    SOURCE_ENTER(operation);
    // Null comes out of this line in three cases: no protocol, no module of that name, or a module
    // of another type. The function then returns before touching the field, so a handler already
    // installed stays in use.
    auto* module = dynamic_cast<ModuleType*>(mProtocol != nullptr ? mProtocol->getOptionModule(moduleName, wcp::CLIENT) : nullptr);
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule", handlerName);
        return WCP_ERROR_CREATE_FAILED;
    }
    // A setup answer that names the module twice replaces the earlier handler; the old one must
    // uninstall itself before the new one installs. Both are deleted and made outside the gate.
    std::unique_ptr<WCPOptionalModuleHandler> earlier;
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        earlier = std::move(field);
    }
    // Between this line and the installation of the new handler the field is null, and an
    // operation on another thread gets WCP_ERROR_NOT_READY.
    earlier.reset();
    // Built outside the gate, so that operations on the other modules are not held up and a
    // constructor that needs the gate does not block on itself.
    std::unique_ptr<WCPOptionalModuleHandler> made = std::make_unique<Handler>(this, module, std::forward<Extra>(extra)...);
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        field = std::move(made);
    }
    SOURCE_EXIT(operation);
    return WCP_OK;
}

// The handler is moved out under the gate and deleted after it, so its destructor never runs with
// the lock held. A field that is already null passes through without effect, which makes repeated
// removal harmless.
int32_t WCPSource::removeFeatureHandler(const char* operation, std::unique_ptr<WCPOptionalModuleHandler>& field) {
    SOURCE_ENTER(operation);
    std::unique_ptr<WCPOptionalModuleHandler> removed;
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        removed = std::move(field);
    }
    removed.reset();
    SOURCE_EXIT(operation);
    return WCP_OK;
}

int32_t WCPSource::addOptionalModuleStreamingModuleHandler() {
    // "Streaming" is the key under which the engine is asked for the module; the handler's name is
    // used for the failure line in the log.
    return addFeatureHandler<WCPStreamingHandler, wcp::StreamingModule>(
        "addOptionalModuleStreamingModuleHandler", "Streaming", "WCPStreamingHandler", mStreamingHandler);
}

int32_t WCPSource::addOptionalModuleRemoteStreamingModuleHandler() {
    // The remote streaming handler takes one more constructor argument than the others, the
    // receiver's address, which travels through the Extra parameters.
    return addFeatureHandler<WCPRemoteStreamingHandler, wcp::RemoteStreamingModule>(
        "addOptionalModuleRemoteStreamingModuleHandler", "RemoteStreaming", "WCPRemoteStreamingHandler",
        mRemoteStreamingHandler, mIPAddress);
}

int32_t WCPSource::addOptionalModuleRemoteControlModuleHandler() {
    return addFeatureHandler<WCPRemoteControlHandler, wcp::RemoteControlModule>(
        "addOptionalModuleRemoteControlModuleHandler", "RemoteControl", "WCPRemoteControlHandler", mRemoteControlHandler);
}

int32_t WCPSource::addOptionalModuleModerationModuleHandler() {
    return addFeatureHandler<WCPModerationHandler, wcp::ModerationModule>(
        "addOptionalModuleModerationModuleHandler", "Moderation", "WCPModerationHandler", mModerationHandler);
}

int32_t WCPSource::addOptionalModuleLaserPointerModuleHandler() {
    return addFeatureHandler<WCPLaserPointerHandler, wcp::LaserPointerModule>(
        "addOptionalModuleLaserPointerModuleHandler", "LaserPointer", "WCPLaserPointerHandler", mLaserPointerHandler);
}

int32_t WCPSource::addOptionalModuleRemoteAnnotationModuleHandler() {
    return addFeatureHandler<WCPRemoteAnnotationHandler, wcp::RemoteAnnotationModule>(
        "addOptionalModuleRemoteAnnotationModuleHandler", "RemoteAnnotation", "WCPRemoteAnnotationHandler",
        mRemoteAnnotationHandler);
}

int32_t WCPSource::removeOptionalModuleStreamingModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleStreamingModuleHandler", mStreamingHandler);
}

int32_t WCPSource::removeOptionalModuleRemoteStreamingModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleRemoteStreamingModuleHandler", mRemoteStreamingHandler);
}

int32_t WCPSource::removeOptionalModuleRemoteControlModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleRemoteControlModuleHandler", mRemoteControlHandler);
}

int32_t WCPSource::removeOptionalModuleModerationModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleModerationModuleHandler", mModerationHandler);
}

int32_t WCPSource::removeOptionalModuleLaserPointerModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleLaserPointerModuleHandler", mLaserPointerHandler);
}

int32_t WCPSource::removeOptionalModuleRemoteAnnotationModuleHandler() {
    return removeFeatureHandler("removeOptionalModuleRemoteAnnotationModuleHandler", mRemoteAnnotationHandler);
}

std::vector<std::string> WCPSource::boundOptionalModules() const {
    // The names come in the fixed order of the list below, not in the order of binding. They are
    // collected under the shared side and returned as a copy, which may be out of date as soon as
    // the gate is released.
    std::vector<std::string> names;
    std::shared_lock<std::shared_mutex> gate(mHandlerGate);
    for (const auto* field : {&mStreamingHandler, &mRemoteStreamingHandler, &mRemoteControlHandler, &mModerationHandler,
                              &mLaserPointerHandler, &mRemoteAnnotationHandler}) {
        if (*field) names.push_back((*field)->moduleName());
    }
    return names;
}

// ---- the protocol's callback interface

void WCPSource::updateBasicOpenInfo(int version, std::string& receiverType) {
    SOURCE_ENTER("updateBasicOpenInfo");
    // The callback is looked up anew each time, so a stop that has begun in the meantime
    // suppresses it, and on a thread other than the session thread the relay gets the call.
    if (auto* callback = activeCallbacks()) callback->updateBasicOpenInfo(version, receiverType);
    SOURCE_EXIT("updateBasicOpenInfo");
}

void WCPSource::createBasicOpenInfo(int version, std::string& senderType) {
    SOURCE_ENTER("createBasicOpenInfo");
    if (auto* callback = activeCallbacks()) callback->createBasicOpenInfo(version, senderType);
    SOURCE_EXIT("createBasicOpenInfo");
}

void WCPSource::createChannel() {
    SOURCE_ENTER("createChannel");
    // No field changes until the module is known to exist; without one the previous authentication
    // handler stays and the application is not told of a channel.
    wcp::AuthenticationModule* module = mProtocol != nullptr ? mProtocol->getAuthenticationModule() : nullptr;
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s no authentication module\n", "createChannel");
        return;
    }
    auto made = std::make_unique<WCPAuthenticationHandler>(this, module);
    // The permitted log-in types are set while the handler is still a local object, so no other
    // thread can use it half configured through setPassword or rejectAuth.
    made->setSupportAuthTypeNone(mSupportAuthTypeNone);
    made->setSupportAuthTypePassword(mSupportAuthTypePassword);
    made->setSupportAuthTypeToken(mSupportAuthTypeToken);
    std::unique_ptr<WCPAuthenticationHandler> earlier;
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        earlier = std::exchange(mAuthenticationHandler, std::move(made));
    }
    // The application may destroy the source in here; afterwards only the exit line and local
    // objects remain, and no member is touched.
    if (auto* callback = activeCallbacks()) callback->channelEstablished();
    SOURCE_EXIT("createChannel");
}

// Shuts the channel and takes the handlers away, while the engine and the channel object stay with
// the source. It does its work on the session thread, defers the deletion if a dispatch is below
// it on the stack, and then tells the application, first that the channel is gone and then, if
// nobody has done so yet, that the connection has ended.
void WCPSource::closeChannel() {
    SOURCE_ENTER("closeChannel");
    if (mRelay != nullptr && !onSessionThread() && mSessionThread->isRunning()) {
        // Raised off the session thread (a login given up on the engine's own worker): the handlers
        // are deleted on the session thread, between two dispatches. Not waited for: the caller
        // holds the connection's state machine.
        mRelay->post([this] { closeChannel(); });
        return;
    }
    // A close for a channel that is missing or no longer enabled stops here, so the application
    // does not get channelDisestablished for it.
    if (mMessageChannel == nullptr || !mMessageChannel->isChannelEnabled()) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s The channel is not enabled.\n", "closeChannel");
        return;
    }
    mMessageChannel->stop();
    mMessageChannel->close();
    // This also collects handlers still waiting from an earlier close and hangs them under the new
    // object, so the assignment to mDeferredHandlers further down overwrites nothing.
    std::unique_ptr<Connection> handlers = takeConnection(false);
    if (insideDispatch() && mRelay != nullptr) {
        // The dispatch under this call may be inside one of these handlers. Once it has returned,
        // the timers are stopped (no given-up request is queued for them any more) and only then
        // are the handlers deleted.
        // Kept by the source, not by the task: a teardown before the task runs takes them along and
        // deletes them before the modules they point to.
        mDeferredHandlers = std::move(handlers);
        mRelay->post([this] {
            // Null when a teardown ran first and took the handlers with it.
            if (!mDeferredHandlers) return;
            // The deferred object carries no protocol, so its own destructor cannot stop the check
            // timer; it has to be stopped here, before the handlers go.
            if (mProtocol != nullptr) mProtocol->stopWatchDog();
            mDeferredHandlers.reset();
        });
    }
    // Does nothing when the handlers have been moved to mDeferredHandlers above; otherwise no
    // dispatch needs them and they are deleted at once.
    handlers.reset();
    // Set first, so the application sees the channel closed from inside its callback already.
    mChannelClosed = true;
    // A local copy, because the callback may destroy the source and mSelf with it; the shared cell
    // stays readable through the copy.
    auto self = mSelf;
    if (auto* callback = activeCallbacks()) callback->channelDisestablished();
    // The engine closed a connection that failed (it could not be opened, its version check or
    // log-in went wrong) and nothing has told the application of its end: without this it would
    // wait for a connection that is gone.
    if (self->load() == nullptr) return;
    // Needs a connection that was started or asked to disconnect, and a successful claim. The
    // paths that report an end themselves, such as a refused connect, claim it beforehand, so the
    // application does not hear of the same end twice.
    if ((mSourceActive.load() || mDisconnectRequested.load()) && claimEndReport()) reportEnd(false);
    SOURCE_EXIT("closeChannel");
}

// Tells the application that the connection is over. The caller has to have claimed the report
// already, since no claim is made here.
void WCPSource::reportEnd(bool result) {
    auto self = mSelf;
    auto* callback = activeCallbacks();
    if (callback == nullptr) return;
    // A refused identity is reported before the plain result, together with the address and the
    // path of the pin file, so the application knows the cause by the time disconnectResult
    // arrives.
    if (mMessageChannel != nullptr && mMessageChannel->identityRefused()) {
        callback->receiverIdentityChanged(mIPAddress, mMessageChannel->pinFilePath().toStdString());
        // The application may destroy the source from inside its callback.
        if (self->load() == nullptr) return;
    }
    callback->disconnectResult(result);
}

void WCPSource::connectRequest(wcp::BasicConnectRequestParm&) {
    // Neither logs the content nor answers: this side sends connect requests and does nothing with
    // one that comes in. The other callbacks that hold just the two log lines are the same kind of
    // required but idle override.
    SOURCE_ENTER("connectRequest");
    SOURCE_EXIT("connectRequest");
}

void WCPSource::disconnectRequest(wcp::BasicDisconnectRequestParm&) {
    SOURCE_ENTER("disconnectRequest");
    SOURCE_EXIT("disconnectRequest");
}

void WCPSource::verifyResult(bool) {
    SOURCE_ENTER("verifyResult");
    SOURCE_EXIT("verifyResult");
}

bool WCPSource::isBlockedSender() {
    SOURCE_ENTER("isBlockedSender");
    SOURCE_EXIT("isBlockedSender");
    // No sender is ever blocked by this source.
    return false;
}

void WCPSource::createChannelReply() {
    SOURCE_ENTER("createChannelReply");
    SOURCE_EXIT("createChannelReply");
}

void WCPSource::closeChannelReply() {
    SOURCE_ENTER("closeChannelReply");
    SOURCE_EXIT("closeChannelReply");
}

// Handles the receiver's answer to a connect in three ways: accepted with a usable id, accepted
// with an unusable one, which is treated as a refusal and closes the channel, and refused. In the
// first case the id is stored, the application is told, and the configuration sync starts last.
void WCPSource::connectReply(wcp::BasicConnectResponseParm& parm) {
    SOURCE_ENTER("connectReply");
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s isAccept = %s\n", "connectReply",
                            parm.isAccept ? "true" : "false");
    auto* callback = activeCallbacks();
    if (parm.isAccept) {
        // The id arrives as text. "12" gives 12, while a text such as "abc" gives no value and
        // takes the refusal path below.
        std::optional<int32_t> clientId = wcp::json::parseDecimal(parm.clientId);
        if (!clientId) {
            // Without a usable id no request of this sender can be addressed: a refusal, and the
            // connection ends the way a refused connect does.
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s ClientID is not a decimal number, refused\n",
                                    "connectReply");
            auto self = mSelf;
            // Claimed before closeChannel is called, so that its own end report does not follow
            // the refusal that connectResult is about to deliver.
            claimEndReport();
            if (callback != nullptr) callback->connectResult(false, -1, "");
            if (self->load() != nullptr) closeChannel();
            return;
        }
        // Stored before the application is told, so that operations it starts from inside
        // connectResult already carry the new id.
        mClientId = *clientId;
        if (callback != nullptr) {
            // The application may destroy the source from inside its callback.
            auto self = mSelf;
            callback->connectResult(true, *clientId, parm.receiverName);
            if (self->load() == nullptr) return;
            callback->connectResultInfo(parm.orientation);
            if (self->load() == nullptr) return;
        }
        // Comes after the callbacks and runs even when no callback handler is set. It reads
        // mProtocol again, which is why the source's survival had to be checked just above.
        if (mProtocol != nullptr && mProtocol->getBasicModule() != nullptr) mProtocol->getBasicModule()->sync();
    } else {
        // The refusal is the connection's end as the application hears of it.
        claimEndReport();
        // The client id is -1 as in the other refusal, but here the receiver's name is passed on.
        // The channel is not closed from this branch.
        if (callback != nullptr) callback->connectResult(false, -1, parm.receiverName);
    }
    SOURCE_EXIT("connectReply");
}

void WCPSource::disconnectReply(wcp::BasicDisconnectResponseParm& parm) {
    SOURCE_ENTER("disconnectReply");
    // Claimed first, so that a closeChannel following this reply does not report the end a second
    // time.
    claimEndReport();
    if (auto* callback = activeCallbacks()) callback->disconnectResult(parm.isSuccess);
    SOURCE_EXIT("disconnectReply");
}

void WCPSource::creatBasicModule() {
    SOURCE_ENTER("creatBasicModule");
    wcp::BasicModule* module = mProtocol != nullptr ? mProtocol->getBasicModule() : nullptr;
    // Without a module the existing handler is kept and nothing is replaced.
    if (module == nullptr) return;
    std::unique_ptr<WCPBasicHandler> earlier;
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        earlier = std::move(mBasicHandler);
    }
    // The old handler goes before the new one is made. Its destructor also removes the feature
    // handlers, which would otherwise stay bound while the new basic handler starts. The gate must
    // be free here, because each of those removals locks it.
    earlier.reset();
    auto made = std::make_unique<WCPBasicHandler>(this, module);
    // Locked just for the installation; the handler was built without the gate, so its constructor
    // could not block on it.
    std::unique_lock<std::shared_mutex> gate(mHandlerGate);
    mBasicHandler = std::move(made);
    SOURCE_EXIT("creatBasicModule");
}

void WCPSource::destroyBasicModule() {
    SOURCE_ENTER("destroyBasicModule");
    std::unique_ptr<WCPBasicHandler> removed;
    {
        std::unique_lock<std::shared_mutex> gate(mHandlerGate);
        // Emptying the field first means that configSync and updateInfo already return
        // WCP_ERROR_NOT_READY while the destructor is still at work.
        removed = std::move(mBasicHandler);
    }
    // Its destructor removes the feature handlers, each under the gate of its own.
    removed.reset();
    SOURCE_EXIT("destroyBasicModule");
}

}  // namespace wcpsourceprovider
