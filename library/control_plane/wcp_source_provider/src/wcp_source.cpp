#include "wcpsourceprovider/wcp_source.h"

#include <QMetaObject>
#include <QThread>
#include <new>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/json_access.h"
#include "wcpsourceprovider/wcp_handlers.h"
#include "wcpsourceprovider/wcp_log.h"
#include "wcpsourceprovider/wcp_message_channel.h"
#include "wcpsourceprovider/wcp_moderation_handler.h"
#include "wcpsourceprovider/wcp_remote_streaming_handler.h"
#include "wcpsourceprovider/wcp_platform.h"
#include "wcpsourceprovider/wcp_laser_pointer_handler.h"
#include "wcpsourceprovider/wcp_streaming_handler.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {

#define SOURCE_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s++\n", name)
#define SOURCE_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s--\n", name)

WCPSource::WCPSource(WCPPlatform* platform, std::string ipAddress, int port)
    : mPlatform(platform), mIPAddress(std::move(ipAddress)), mPort(port), mCheckConnectSocket(std::make_unique<QTcpSocket>()) {}

WCPSource::~WCPSource() {
    SOURCE_ENTER("~WCPSource");
    runOnSessionThread([this] {
        teardown(true);
        mCheckConnectSocket.reset();
    });
    SOURCE_EXIT("~WCPSource");
}

template <typename Work>
void WCPSource::runOnSessionThread(Work work) {
    QObject* anchor = mCheckConnectSocket.get();
    QThread* session = anchor != nullptr ? anchor->thread() : nullptr;
    // Directly when already there, and when the session thread has ended: then nothing else runs
    // on these objects any more.
    if (session == nullptr || session == QThread::currentThread() || !session->isRunning()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(anchor, work, Qt::BlockingQueuedConnection);
}

int32_t WCPSource::start() {
    SOURCE_ENTER("start");
    int32_t result = WCP_OK;
    if (mMessageChannel == nullptr) {
        result = WCP_ERROR_NOT_READY;
    } else {
        mProtocol = new (std::nothrow) wcp::Protocol(mPlatform, wcp::CLIENT);
        if (mProtocol == nullptr) {
            result = WCP_ERROR_CREATE_FAILED;
        } else {
            wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s WCP Version : %s\n", "start",
                                    wcp::Protocol::getProtocolVersion().c_str());
            mProtocol->setCallbackFunctionHandler(this);
            if (mProtocol->start(mMessageChannel, mKeepAliveInterval, mKeepAliveTimeout, false) == 0) {
                result = WCP_ERROR_CREATE_FAILED;
            } else {
                result = mMessageChannel->start(mIPAddress, mPort);
                if (result == WCP_OK) mSourceActive = true;
            }
        }
        if (result != WCP_OK) {
            if (mMessageChannel != nullptr) {
                mMessageChannel->stop();
                mMessageChannel->close();
                delete mMessageChannel;
                mMessageChannel = nullptr;
            }
            if (mProtocol != nullptr) {
                mProtocol->stop();
                delete mProtocol;
                mProtocol = nullptr;
            }
        }
    }
    mStartFinished = true;
    mStartCondition.signalAll();
    SOURCE_EXIT("start");
    return result;
}

int32_t WCPSource::stop() {
    SOURCE_ENTER("stop");
    if (!mStartFinished.load()) {
        // A start still running on the session thread gets up to a second; the flag is tested under
        // the condition's lock, so a start that ends just now is not missed.
        mStartCondition.wait_for(1000, [this] { return mStartFinished.load(); });
    }
    runOnSessionThread([this] { teardown(false); });
    SOURCE_EXIT("stop");
    return WCP_OK;
}

void WCPSource::teardown(bool final) {
    if (mCheckConnectSocket && mCheckConnectSocket->state() != QAbstractSocket::UnconnectedState) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s mCheckConnectSocket state = %d\n", "stop",
                                static_cast<int>(mCheckConnectSocket->state()));
        mCheckConnectSocket->abort();
        mCheckConnectSocket->close();
    }
    // Before any start nothing of the connection exists yet; the destructor frees the channel.
    if (!mStartFinished.load() && !final) return;
    // From here on no frame reaches the engine and no socket slot of the channel runs.
    if (mMessageChannel != nullptr) mMessageChannel->stop();
    // Handlers go before the protocol: they uninstall themselves from modules the protocol deletes.
    delete mAuthenticationHandler;
    mAuthenticationHandler = nullptr;
    delete mBasicHandler;
    mBasicHandler = nullptr;
    if (mProtocol != nullptr) {
        // Only a disconnect still waiting for its end has a use for the success event; in the
        // version check it would start a login over a channel that is going away.
        if (mProtocol->getCurrentState() == wcp::StateMachine::STATE_DISCONNECT) {
            mProtocol->setEventToStateMachine(wcp::StateMachine::EVENT_SUCCESS, nullptr);
        }
        mProtocol->stop();  // waits for a timer callback that is still running
        delete mProtocol;
        mProtocol = nullptr;
    }
    if (mMessageChannel != nullptr) {
        mMessageChannel->close();
        delete mMessageChannel;
        mMessageChannel = nullptr;
    }
}

int32_t WCPSource::setMessageChannel(WCPMessageChannel* channel) {
    SOURCE_ENTER("setMessageChannel");
    if (channel == nullptr) return WCP_ERROR_INVALID_ARGUMENT;
    mMessageChannel = channel;
    channel->setSource(this);
    SOURCE_EXIT("setMessageChannel");
    return WCP_OK;
}

int32_t WCPSource::setSourceCallbackFunctionHandler(WCPSourceCallbackFunctionHandler* handler) {
    SOURCE_ENTER("setSourceCallbackFunctionHandler");
    mSourceCallbackFunctionHandler = handler;
    SOURCE_EXIT("setSourceCallbackFunctionHandler");
    return WCP_OK;
}

void WCPSource::setKeepAliveTiming(uint64_t intervalMs, uint64_t timeoutMs) {
    mKeepAliveInterval = intervalMs;
    mKeepAliveTimeout = timeoutMs;
}

int32_t WCPSource::checkIPAddress(std::string address, unsigned short timeoutMs) {
    SOURCE_ENTER("checkIPAddress");
    int32_t result = WCP_OK;
    runOnSessionThread([&] {
        if (!mCheckConnectSocket) {
            result = WCP_ERROR_PROBE_TIMEOUT;
            return;
        }
        mCheckConnectSocket->abort();
        mCheckConnectSocket->connectToHost(QString::fromUtf8(address.c_str()), 3140, QIODevice::ReadWrite,
                                           QAbstractSocket::AnyIPProtocol);
        if (!mCheckConnectSocket->waitForConnected(timeoutMs)) result = WCP_ERROR_PROBE_TIMEOUT;
        mCheckConnectSocket->close();
    });
    SOURCE_EXIT("checkIPAddress");
    return result;
}

wcp::StateMachine::State WCPSource::getConnectionState() const {
    return mProtocol != nullptr ? mProtocol->getCurrentState() : wcp::StateMachine::STATE_START;
}

// ---- connection and log-in

int32_t WCPSource::setUsername(std::string name) {
    SOURCE_ENTER("setUsername");
    if (mPlatform == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s mPlatform is null\n", "setUsername");
        return WCP_ERROR_GENERAL;
    }
    mPlatform->setUserName(std::move(name));
    SOURCE_EXIT("setUsername");
    return WCP_OK;
}

int32_t WCPSource::checkversion(std::string& senderType) {
    SOURCE_ENTER("checkversion");
    if (mProtocol != nullptr && mProtocol->getBasicModule() != nullptr) mProtocol->getBasicModule()->checkversion(senderType);
    SOURCE_EXIT("checkversion");
    return WCP_OK;
}

int32_t WCPSource::startAuth() {
    SOURCE_ENTER("startAuth");
    if (mProtocol != nullptr && mProtocol->getAuthenticationModule() != nullptr) {
        mProtocol->getAuthenticationModule()->open(wcp::AUTHENTICATION_TYPE_NONE);
    }
    SOURCE_EXIT("startAuth");
    return WCP_OK;
}

int32_t WCPSource::connectToSink() {
    SOURCE_ENTER("connectToSink");
    if (mProtocol != nullptr) mProtocol->connect();
    SOURCE_EXIT("connectToSink");
    return WCP_OK;
}

int32_t WCPSource::disconnectSource() {
    SOURCE_ENTER("disconnectSource");
    if (mProtocol != nullptr && mSourceActive.load()) {
        mProtocol->disconnect(mClientId.load());
        mSourceActive = false;
    }
    SOURCE_EXIT("disconnectSource");
    return WCP_OK;
}

// The handlers change on the session thread; operations that use one run there, so a handler is
// never used while the connection's end deletes it. -32765 when the handler does not exist.
template <typename Handler, typename Use>
int32_t WCPSource::withHandler(const char* operation, Handler* const& handler, const char* missing, Use use) {
    int32_t result = WCP_OK;
    runOnSessionThread([&] {
        if (handler == nullptr) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s\n", operation, missing);
            result = WCP_ERROR_NOT_READY;
            return;
        }
        use(*handler);
    });
    if (result == WCP_OK) SOURCE_EXIT(operation);
    return result;
}

int32_t WCPSource::setPassword(std::string code) {
    SOURCE_ENTER("setPassword");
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
    return withHandler("configSync", mBasicHandler, "basic module not init",
                       [&](WCPBasicHandler& handler) { handler.configSyncToServer(type); });
}

int32_t WCPSource::updateInfo(InfoType type, std::string text) {
    SOURCE_ENTER("updateInfo");
    if (mClientId.load() < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withHandler("updateInfo", mBasicHandler, "basic module not init",
                       [&](WCPBasicHandler& handler) { handler.updateInfoToServer(mClientId.load(), type, text); });
}

// ---- streaming

template <typename Handler, typename Use>
int32_t WCPSource::withFeatureHandler(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                                      const char* missing, Use use) {
    int32_t result = WCP_OK;
    runOnSessionThread([&] {
        if (!field) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s\n", operation, missing);
            result = WCP_ERROR_NOT_READY;
            return;
        }
        result = use(static_cast<Handler&>(*field));
    });
    return result;
}

int32_t WCPSource::openStreaming(int sessionId) {
    SOURCE_ENTER("openStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("openStreaming", mStreamingHandler, "streaming module not init", [&](WCPStreamingHandler& handler) {
        handler.openStreaming(sessionId);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("openStreaming");
    return result;
}

int32_t WCPSource::closeStreaming(int sessionId) {
    SOURCE_ENTER("closeStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("closeStreaming", mStreamingHandler, "streaming module not init", [&](WCPStreamingHandler& handler) {
        handler.closeStreaming(sessionId);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("closeStreaming");
    return result;
}

int32_t WCPSource::setupStreaming(int sessionId, StreamingType type, std::string sdp, std::string ice) {
    SOURCE_ENTER("setupStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("setupStreaming", mStreamingHandler, "streaming module not setup", [&](WCPStreamingHandler& handler) {
        handler.setupStreaming(sessionId, type, sdp, ice);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("setupStreaming");
    return result;
}

int32_t WCPSource::controlStreaming(int sessionId, StreamingControl control, StreamingFocus focus, StreamingPosition position,
                                    int fileIndex) {
    SOURCE_ENTER("controlStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("controlStreaming", mStreamingHandler, "streaming module not setup", [&](WCPStreamingHandler& handler) {
        if (!mSourceActive.load()) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s streaming not start\n", "controlStreaming");
            return static_cast<int32_t>(WCP_ERROR_NOT_READY);
        }
        return handler.controlStreaming(sessionId, control, focus, position, fileIndex);
    });
    if (result == WCP_OK) SOURCE_EXIT("controlStreaming");
    return result;
}

int32_t WCPSource::startStreaming(int sessionId, bool focus, StreamingPosition position, StreamingType type) {
    SOURCE_ENTER("startStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("startStreaming", mStreamingHandler, "streaming module not setup", [&](WCPStreamingHandler& handler) {
        handler.startStreaming(sessionId, focus, position, type);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("startStreaming");
    return result;
}

int32_t WCPSource::stopStreaming(int sessionId) {
    SOURCE_ENTER("stopStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("stopStreaming", mStreamingHandler, "streaming module not setup", [&](WCPStreamingHandler& handler) {
        handler.stopStreaming(sessionId);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("stopStreaming");
    return result;
}

int32_t WCPSource::splitStreaming(int sessionId) {
    SOURCE_ENTER("splitStreaming");
    if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    int32_t result = withFeatureHandler<WCPStreamingHandler>("splitStreaming", mStreamingHandler, "streaming module not setup", [&](WCPStreamingHandler& handler) {
        handler.splitStreaming(sessionId);
        return WCP_OK;
    });
    if (result == WCP_OK) SOURCE_EXIT("splitStreaming");
    return result;
}

// ---- laser pointer

#define LASER_OPERATION(Name, Params, Call)                                                                        \
    int32_t WCPSource::Name Params {                                                                               \
        SOURCE_ENTER(#Name);                                                                                       \
        if (sessionId < 1) return WCP_ERROR_INVALID_ARGUMENT;                                                      \
        int32_t result = withFeatureHandler<WCPLaserPointerHandler>(#Name, mLaserPointerHandler,                   \
                                                                    "laser pointer module not init",               \
                                                                    [&](WCPLaserPointerHandler& handler) {         \
                                                                        handler.Call;                              \
                                                                        return static_cast<int32_t>(WCP_OK);       \
                                                                    });                                            \
        if (result == WCP_OK) SOURCE_EXIT(#Name);                                                                  \
        return result;                                                                                             \
    }

LASER_OPERATION(openLaserPointer, (int sessionId), openLaserPointer(mClientId.load(), sessionId))
LASER_OPERATION(closeLaserPointer, (int sessionId), closeLaserPointer(mClientId.load(), sessionId))
LASER_OPERATION(setupLaserPointer, (int sessionId), setupLaserPointer(mClientId.load(), sessionId))
LASER_OPERATION(controlLaserPointer, (int sessionId, int pointerId, int x, int y),
                controlLaserPointer(mClientId.load(), sessionId, pointerId, x, y))
LASER_OPERATION(pauseResumeLaserPointer, (int sessionId, int pointerId, bool paused),
                pauseResumeLaserPointer(mClientId.load(), sessionId, pointerId, paused))
LASER_OPERATION(hideShowLaserPointer, (int sessionId, int pointerId, bool hidden),
                hideShowLaserPointer(mClientId.load(), sessionId, pointerId, hidden))

int32_t WCPSource::requestStateLaserPointer(int clientId) {
    SOURCE_ENTER("requestStateLaserPointer");
    int32_t result = withFeatureHandler<WCPLaserPointerHandler>("requestStateLaserPointer", mLaserPointerHandler,
                                                                "laser pointer module not init",
                                                                [&](WCPLaserPointerHandler& handler) {
                                                                    handler.requestStateLaserPointer(clientId);
                                                                    return static_cast<int32_t>(WCP_OK);
                                                                });
    if (result == WCP_OK) SOURCE_EXIT("requestStateLaserPointer");
    return result;
}

template <typename Handler, typename Use>
int32_t WCPSource::withModuleHandler(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                                      const char* missing, Use use) {
    int32_t result = WCP_OK;
    runOnSessionThread([&] {
        auto* handler = dynamic_cast<Handler*>(field.get());
        if (handler == nullptr) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, missing, operation);
            result = WCP_ERROR_NOT_READY;
            return;
        }
        result = use(*handler);
    });
    if (result == WCP_OK) SOURCE_EXIT(operation);
    return result;
}

// ---- moderation: no id checks, the receiver knows this sender by its client id.

#define MODERATION_M1 "WCPSource::%s moderation module not init\n"
#define MODERATION_M2 "WCPSource::%s moderation module not setup\n"
#define MODERATION_M3 "WCPSource::%s Moderation module not setup\n"
#define MODERATION_M4 "WCPSource::%s moderation module start\n"

int32_t WCPSource::openModeration() {
    SOURCE_ENTER("openModeration");
    return withModuleHandler<WCPModerationHandler>("openModeration", mModerationHandler, MODERATION_M1,
                                                    [&](WCPModerationHandler& h) { return h.openModeration(mClientId.load()); });
}

int32_t WCPSource::closeModeration() {
    SOURCE_ENTER("closeModeration");
    return withModuleHandler<WCPModerationHandler>("closeModeration", mModerationHandler, MODERATION_M1,
                                                    [&](WCPModerationHandler& h) { return h.closeModeration(mClientId.load()); });
}

int32_t WCPSource::startModeration() {
    SOURCE_ENTER("startModeration");
    return withModuleHandler<WCPModerationHandler>("startModeration", mModerationHandler, MODERATION_M2,
                                                    [&](WCPModerationHandler& h) { return h.startModeration(mClientId.load()); });
}

int32_t WCPSource::stopModeration() {
    SOURCE_ENTER("stopModeration");
    return withModuleHandler<WCPModerationHandler>("stopModeration", mModerationHandler, MODERATION_M2,
                                                    [&](WCPModerationHandler& h) { return h.stopModeration(mClientId.load()); });
}

int32_t WCPSource::setupModeration(int sessionId, ModerationSessionType type, std::string sdp, std::string ice) {
    SOURCE_ENTER("setupModeration");
    return withModuleHandler<WCPModerationHandler>("setupModeration", mModerationHandler, MODERATION_M3,
                                                    [&](WCPModerationHandler& h) {
                                                        return h.setupModeration(sessionId, type, sdp, ice);
                                                    });
}

int32_t WCPSource::roleChangeModeration(ModerationLoginType loginType, std::string first, std::string second,
                                        ModerationRole role) {
    SOURCE_ENTER("roleChangeModeration");
    return withModuleHandler<WCPModerationHandler>("roleChangeModeration", mModerationHandler, MODERATION_M4,
                                                    [&](WCPModerationHandler& h) {
                                                        return h.roleChangeModeration(mClientId.load(), loginType, first,
                                                                                      second, role);
                                                    });
}

int32_t WCPSource::listSyncModeration() {
    SOURCE_ENTER("listSyncModeration");
    return withModuleHandler<WCPModerationHandler>("listSyncModeration", mModerationHandler, MODERATION_M4,
                                                    [&](WCPModerationHandler& h) { return h.listSyncModeration(mClientId.load()); });
}

int32_t WCPSource::controlModeration(int presenterId, int sessionId, ModerationControl action, ModerationFocus focus,
                                     ModerationPosition position, int permission) {
    SOURCE_ENTER("controlModeration");
    return withModuleHandler<WCPModerationHandler>("controlModeration", mModerationHandler, MODERATION_M4,
                                                    [&](WCPModerationHandler& h) {
                                                        return h.controlModeration(mClientId.load(), presenterId, sessionId,
                                                                                   action, focus, position, permission);
                                                    });
}

int32_t WCPSource::passwordChangeModeration(ModerationLoginType loginType, std::string password, std::string newPassword) {
    SOURCE_ENTER("passwordChangeModeration");
    return withModuleHandler<WCPModerationHandler>("passwordChangeModeration", mModerationHandler, MODERATION_M4,
                                                    [&](WCPModerationHandler& h) {
                                                        return h.passwordChange(mClientId.load(), loginType, password,
                                                                                newPassword);
                                                    });
}

// ---- remote view: the handler is asked with the source's own client id.

#define REMOTE_VIEW_R1 "WCPSource::%s remote streaming module not init\n"
#define REMOTE_VIEW_R2 "WCPSource::%s remote streaming module not setup\n"

int32_t WCPSource::openRemoteStreaming(int clientId) {
    SOURCE_ENTER("openRemoteStreaming");
    if (clientId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withModuleHandler<WCPRemoteStreamingHandler>(
        "openRemoteStreaming", mRemoteStreamingHandler, REMOTE_VIEW_R1,
        [&](WCPRemoteStreamingHandler& h) { return h.openStreaming(mClientId.load()); });
}

int32_t WCPSource::closeRemoteStreaming(int clientId, int remoteId) {
    SOURCE_ENTER("closeRemoteStreaming");
    if (clientId < 1 || remoteId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withModuleHandler<WCPRemoteStreamingHandler>(
        "closeRemoteStreaming", mRemoteStreamingHandler, REMOTE_VIEW_R1,
        [&](WCPRemoteStreamingHandler& h) { return h.closeStreaming(mClientId.load(), remoteId); });
}

int32_t WCPSource::startRemoteStreaming(int clientId, int remoteId) {
    SOURCE_ENTER("startRemoteStreaming");
    if (clientId < 1 || remoteId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withModuleHandler<WCPRemoteStreamingHandler>(
        "startRemoteStreaming", mRemoteStreamingHandler, REMOTE_VIEW_R2,
        [&](WCPRemoteStreamingHandler& h) { return h.startStreaming(mClientId.load(), remoteId); });
}

int32_t WCPSource::stopRemoteStreaming(int clientId, int remoteId) {
    SOURCE_ENTER("stopRemoteStreaming");
    if (clientId < 1 || remoteId < 1) return WCP_ERROR_INVALID_ARGUMENT;
    return withModuleHandler<WCPRemoteStreamingHandler>(
        "stopRemoteStreaming", mRemoteStreamingHandler, REMOTE_VIEW_R2,
        [&](WCPRemoteStreamingHandler& h) { return h.stopStreaming(mClientId.load(), remoteId); });
}

int32_t WCPSource::controlRemoteStreaming(int clientId, int remoteId, RemoteStreamingControl control) {
    SOURCE_ENTER("controlRemoteStreaming");
    if (clientId < 1 || remoteId < 1) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s invalid client ID (%d) or remote ID (%d)\n",
                                "controlRemoteStreaming", clientId, remoteId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    return withModuleHandler<WCPRemoteStreamingHandler>(
        "controlRemoteStreaming", mRemoteStreamingHandler, REMOTE_VIEW_R2,
        [&](WCPRemoteStreamingHandler& h) { return h.controlStreaming(mClientId.load(), remoteId, control); });
}

// ---- optional-module handlers

int32_t WCPSource::addOptionalModuleHandler(const char* moduleName, const char* handlerName,
                                            std::unique_ptr<WCPOptionalModuleHandler>& field) {
    wcp::Module* module = mProtocol != nullptr ? mProtocol->getOptionModule(moduleName, wcp::CLIENT) : nullptr;
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule", handlerName);
        return WCP_ERROR_CREATE_FAILED;
    }
    // A setup answer that names a module twice replaces the earlier handler.
    field = std::make_unique<WCPOptionalModuleHandler>(this, module, moduleName);
    return WCP_OK;
}

#define OPTIONAL_MODULE_OPERATIONS(Name, ModuleName, HandlerName, Field)                  \
    int32_t WCPSource::addOptionalModule##Name##ModuleHandler() {                         \
        SOURCE_ENTER("addOptionalModule" #Name "ModuleHandler");                          \
        int32_t result = addOptionalModuleHandler(ModuleName, HandlerName, Field);        \
        if (result == WCP_OK) SOURCE_EXIT("addOptionalModule" #Name "ModuleHandler");     \
        return result;                                                                    \
    }                                                                                     \
    int32_t WCPSource::removeOptionalModule##Name##ModuleHandler() {                      \
        SOURCE_ENTER("removeOptionalModule" #Name "ModuleHandler");                       \
        Field.reset();                                                                    \
        SOURCE_EXIT("removeOptionalModule" #Name "ModuleHandler");                        \
        return WCP_OK;                                                                    \
    }

int32_t WCPSource::addOptionalModuleStreamingModuleHandler() {
    SOURCE_ENTER("addOptionalModuleStreamingModuleHandler");
    auto* module = mProtocol != nullptr ? dynamic_cast<wcp::StreamingModule*>(mProtocol->getOptionModule("Streaming", wcp::CLIENT))
                                        : nullptr;
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule",
                                "WCPStreamingHandler");
        return WCP_ERROR_CREATE_FAILED;
    }
    // A setup answer that names the module twice replaces the earlier handler; the old one must
    // uninstall itself before the new one installs.
    mStreamingHandler.reset();
    mStreamingHandler = std::make_unique<WCPStreamingHandler>(this, module);
    SOURCE_EXIT("addOptionalModuleStreamingModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::removeOptionalModuleStreamingModuleHandler() {
    SOURCE_ENTER("removeOptionalModuleStreamingModuleHandler");
    mStreamingHandler.reset();
    SOURCE_EXIT("removeOptionalModuleStreamingModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::addOptionalModuleRemoteStreamingModuleHandler() {
    SOURCE_ENTER("addOptionalModuleRemoteStreamingModuleHandler");
    auto* module = dynamic_cast<wcp::RemoteStreamingModule*>(
        mProtocol != nullptr ? mProtocol->getOptionModule("RemoteStreaming", wcp::CLIENT) : nullptr);
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule",
                                "WCPRemoteStreamingHandler");
        return WCP_ERROR_CREATE_FAILED;
    }
    mRemoteStreamingHandler.reset();
    mRemoteStreamingHandler = std::make_unique<WCPRemoteStreamingHandler>(this, module, mIPAddress);
    SOURCE_EXIT("addOptionalModuleRemoteStreamingModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::removeOptionalModuleRemoteStreamingModuleHandler() {
    SOURCE_ENTER("removeOptionalModuleRemoteStreamingModuleHandler");
    mRemoteStreamingHandler.reset();
    SOURCE_EXIT("removeOptionalModuleRemoteStreamingModuleHandler");
    return WCP_OK;
}

OPTIONAL_MODULE_OPERATIONS(RemoteControl, "RemoteControl", "WCPRemoteControlHandler", mRemoteControlHandler)

int32_t WCPSource::addOptionalModuleModerationModuleHandler() {
    SOURCE_ENTER("addOptionalModuleModerationModuleHandler");
    auto* module = dynamic_cast<wcp::ModerationModule*>(
        mProtocol != nullptr ? mProtocol->getOptionModule("Moderation", wcp::CLIENT) : nullptr);
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule",
                                "WCPModerationHandler");
        return WCP_ERROR_CREATE_FAILED;
    }
    // The earlier handler uninstalls itself before the new one installs.
    mModerationHandler.reset();
    mModerationHandler = std::make_unique<WCPModerationHandler>(this, module);
    SOURCE_EXIT("addOptionalModuleModerationModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::removeOptionalModuleModerationModuleHandler() {
    SOURCE_ENTER("removeOptionalModuleModerationModuleHandler");
    mModerationHandler.reset();
    SOURCE_EXIT("removeOptionalModuleModerationModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::addOptionalModuleLaserPointerModuleHandler() {
    SOURCE_ENTER("addOptionalModuleLaserPointerModuleHandler");
    auto* module = mProtocol != nullptr
                       ? dynamic_cast<wcp::LaserPointerModule*>(mProtocol->getOptionModule("LaserPointer", wcp::CLIENT))
                       : nullptr;
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s %s init fail\n", "addOptionalModule",
                                "WCPLaserPointerHandler");
        return WCP_ERROR_CREATE_FAILED;
    }
    mLaserPointerHandler.reset();
    mLaserPointerHandler = std::make_unique<WCPLaserPointerHandler>(this, module);
    SOURCE_EXIT("addOptionalModuleLaserPointerModuleHandler");
    return WCP_OK;
}

int32_t WCPSource::removeOptionalModuleLaserPointerModuleHandler() {
    SOURCE_ENTER("removeOptionalModuleLaserPointerModuleHandler");
    mLaserPointerHandler.reset();
    SOURCE_EXIT("removeOptionalModuleLaserPointerModuleHandler");
    return WCP_OK;
}

OPTIONAL_MODULE_OPERATIONS(RemoteAnnotation, "RemoteAnnotation", "WCPRemoteAnnotationHandler", mRemoteAnnotationHandler)

std::vector<std::string> WCPSource::boundOptionalModules() const {
    std::vector<std::string> names;
    for (const auto* field : {&mStreamingHandler, &mRemoteStreamingHandler, &mRemoteControlHandler, &mModerationHandler,
                              &mLaserPointerHandler, &mRemoteAnnotationHandler}) {
        if (*field) names.push_back((*field)->moduleName());
    }
    return names;
}

// ---- the protocol's callback interface

void WCPSource::updateBasicOpenInfo(int version, std::string& receiverType) {
    SOURCE_ENTER("updateBasicOpenInfo");
    if (auto* callback = getSourceCallbackFunctionHandler()) callback->updateBasicOpenInfo(version, receiverType);
    SOURCE_EXIT("updateBasicOpenInfo");
}

void WCPSource::createBasicOpenInfo(int version, std::string& senderType) {
    SOURCE_ENTER("createBasicOpenInfo");
    if (auto* callback = getSourceCallbackFunctionHandler()) callback->createBasicOpenInfo(version, senderType);
    SOURCE_EXIT("createBasicOpenInfo");
}

void WCPSource::createChannel() {
    SOURCE_ENTER("createChannel");
    wcp::AuthenticationModule* module = mProtocol != nullptr ? mProtocol->getAuthenticationModule() : nullptr;
    if (module == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s no authentication module\n", "createChannel");
        return;
    }
    delete mAuthenticationHandler;
    mAuthenticationHandler = new WCPAuthenticationHandler(this, module);
    mAuthenticationHandler->setSupportAuthTypeNone(mSupportAuthTypeNone);
    mAuthenticationHandler->setSupportAuthTypePassword(mSupportAuthTypePassword);
    mAuthenticationHandler->setSupportAuthTypeToken(mSupportAuthTypeToken);
    if (auto* callback = getSourceCallbackFunctionHandler()) callback->channelEstablished();
    SOURCE_EXIT("createChannel");
}

void WCPSource::closeChannel() {
    SOURCE_ENTER("closeChannel");
    QObject* anchor = mCheckConnectSocket.get();
    if (anchor != nullptr && anchor->thread() != QThread::currentThread() && anchor->thread()->isRunning()) {
        // Raised off the session thread (a login given up on the engine's own worker): the handlers
        // are deleted on the session thread, between two dispatches. Not waited for: the caller
        // holds the connection's state machine.
        QMetaObject::invokeMethod(anchor, [this] { closeChannel(); }, Qt::QueuedConnection);
        return;
    }
    if (mMessageChannel == nullptr || !mMessageChannel->isChannelEnabled()) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s The channel is not enabled.\n", "closeChannel");
        return;
    }
    mMessageChannel->stop();
    mMessageChannel->close();
    delete mAuthenticationHandler;
    mAuthenticationHandler = nullptr;
    delete mBasicHandler;
    mBasicHandler = nullptr;
    // Set first, so the application sees the channel closed from inside its callback already.
    mChannelClosed = true;
    if (auto* callback = getSourceCallbackFunctionHandler()) callback->channelDisestablished();
    SOURCE_EXIT("closeChannel");
}

void WCPSource::connectRequest(wcp::BasicConnectRequestParm&) {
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

void WCPSource::connectReply(wcp::BasicConnectResponseParm& parm) {
    SOURCE_ENTER("connectReply");
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPSource::%s isAccept = %s\n", "connectReply",
                            parm.isAccept ? "true" : "false");
    auto* callback = getSourceCallbackFunctionHandler();
    if (parm.isAccept) {
        std::optional<int32_t> clientId = wcp::json::parseDecimal(parm.clientId);
        if (!clientId) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPSource::%s ClientID is not a decimal number, dropped\n",
                                    "connectReply");
            return;
        }
        mClientId = *clientId;
        if (callback != nullptr) {
            callback->connectResult(true, *clientId, parm.receiverName);
            callback->connectResultInfo(parm.orientation);
        }
        if (mProtocol != nullptr && mProtocol->getBasicModule() != nullptr) mProtocol->getBasicModule()->sync();
    } else if (callback != nullptr) {
        callback->connectResult(false, -1, parm.receiverName);
    }
    SOURCE_EXIT("connectReply");
}

void WCPSource::disconnectReply(wcp::BasicDisconnectResponseParm& parm) {
    SOURCE_ENTER("disconnectReply");
    if (auto* callback = getSourceCallbackFunctionHandler()) callback->disconnectResult(parm.isSuccess);
    SOURCE_EXIT("disconnectReply");
}

void WCPSource::creatBasicModule() {
    SOURCE_ENTER("creatBasicModule");
    wcp::BasicModule* module = mProtocol != nullptr ? mProtocol->getBasicModule() : nullptr;
    if (module == nullptr) return;
    delete mBasicHandler;
    mBasicHandler = new WCPBasicHandler(this, module);
    SOURCE_EXIT("creatBasicModule");
}

void WCPSource::destroyBasicModule() {
    SOURCE_ENTER("destroyBasicModule");
    delete mBasicHandler;
    mBasicHandler = nullptr;
    SOURCE_EXIT("destroyBasicModule");
}

}  // namespace wcpsourceprovider
