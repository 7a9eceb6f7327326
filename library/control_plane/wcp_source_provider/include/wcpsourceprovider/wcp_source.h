// One control connection to one receiver: the protocol object in the client role, its WebSocket
// channel, and one handler per protocol module, which turn the modules' up-calls into calls of the
// application's callback interface.
//
// Threads: the source, its channel and socket belong to the session thread (the thread that made
// them, which must run a Qt event loop). Engine callbacks, the channel's slots, every application
// callback and every teardown run there. Module operations may be called from any thread and never
// wait for the session thread: they run on the caller's thread, and the frames they send are
// queued to the socket's thread. stop() and the destructor may be called from any thread; from
// another thread they hand their work to the session thread and wait for it. From inside one of
// the source's own callbacks (the session thread) both return at once: the teardown is deferred
// until the callback has returned, and nothing on its stack is deleted under it.
#pragma once

#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "common/condition.h"
#include "protocol/protocol.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPPlatform;
class WCPMessageChannel;
class WCPSourceProvider;
class WCPAuthenticationHandler;
class WCPBasicHandler;
class WCPOptionalModuleHandler;
class WCPSessionRelay;

class WCPSource : public wirelesscollaborationprotocol::Protocol::ProtocolCallbackFunctionHandler {
public:
    // Implemented by the application. Called on the session thread; a callback that blocks holds up
    // the connection's message dispatch. Every slot has an empty default so an application
    // implements only what it uses.
    class WCPSourceCallbackFunctionHandler {
    public:
        virtual ~WCPSourceCallbackFunctionHandler() = default;
        virtual void updateBasicOpenInfo(int version, std::string& receiverType) {}
        // The receiver's first keepalive arrived: fill the sender type and call checkversion.
        virtual void createBasicOpenInfo(int version, std::string& senderType) {}
        // The version check is done: call startAuth.
        virtual void channelEstablished() {}
        // The channel is closed and every module handler deleted.
        virtual void channelDisestablished() {}
        virtual void connectResult(bool accepted, int32_t clientId, std::string receiverName) {}
        // The disconnect answer (its flag), a socket loss (true) or a keepalive time-out (false);
        // also false for a connection that failed or was ended by the engine before it was open
        // or logged in. Once per connection.
        virtual void disconnectResult(bool result) {}
        // The receiver at this address presented a certificate other than the one pinned for the
        // address (pinFile), so the connection was refused; disconnectResult(false) follows.
        virtual void receiverIdentityChanged(std::string address, std::string pinFile) {}
        virtual void configSyncResult(std::map<std::string, std::string> config) {}
        virtual void requestModuleAction(int32_t clientId, std::string modelName, ModuleAction action) {}
        virtual void serverStateNotification(std::string state) {}
        virtual void configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) {}
        // The receiver wants a login code of this length: call setPassword with it.
        virtual void passwordRequire(int32_t passwordLength) {}
        // 0 accepted, 1 wrong code (another may be sent), 2 refused.
        virtual void authResult(int result) {}
        virtual void streamingModuleSetupOk() {}
        // The answers to Streaming.Open and Streaming.Close: sessionId is the session of the request
        // they answer (the receiver's answer itself names none).
        virtual void streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool fileSharing,
                                          std::vector<std::string> fileTypes) {}
        virtual void streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {}
        virtual void streamingClosed(int32_t clientId, int32_t sessionId) {}
        virtual void streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) {}
        virtual void streamingStopResult(int32_t sessionId, bool result) {}
        virtual void streamingControlResult(int32_t sessionId, bool result) {}
        virtual void streamingSplitResult(int32_t sessionId, bool result) {}
        virtual void streamingSetupNotification(int32_t clientId, int32_t sessionId, StreamingType type, std::string sdp,
                                                std::string ice) {}
        virtual void streamingRequestControlNotification(int32_t clientId, int32_t sessionId, StreamingControl control) {}
        virtual void streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, StreamingState state,
                                                      StreamingFocus focus, StreamingPosition position,
                                                      StreamingStateChangeReason reason) {}
        virtual void streamingFloatingStateNotifyNotification(int32_t clientId, bool floating) {}
        virtual void streamingFullscreenClientIDNotifyNotification(int32_t clientId, int32_t fullscreenClientId) {}
        virtual void remoteStreamingModuleSetupOk() {}
        virtual void remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) {}
        virtual void remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) {}
        virtual void remoteStreamingClosed(int32_t clientId, int32_t remoteId) {}
        virtual void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) {}
        virtual void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) {}
        virtual void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) {}
        virtual void remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId,
                                                               RemoteStreamingControl control) {}
        virtual void remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId, RemoteStreamingState state) {}
        virtual void remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool accepted) {}
        virtual void remoteControlClosed(int32_t clientId, int32_t sessionId) {}
        // A setup refused or left unanswered grants nothing: all false, screen 0 x 0.
        virtual void remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                              uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) {}
        virtual void remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, MouseActionType action,
                                                         MouseKeyType key, int32_t x, int32_t y) {}
        virtual void remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId, KeyboardActionType action,
                                                            int32_t keyCode) {}
        virtual void remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, TouchActionType action,
                                                         int32_t points, int32_t x, int32_t y) {}
        virtual void remoteControlAreaNotification(int32_t clientId, uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) {}
        virtual void moderationModuleSetupOk() {}
        virtual void moderationOpenSuccess(int32_t clientId) {}
        virtual void moderationOpenFailure(int32_t clientId) {}
        virtual void moderationClosed(int32_t clientId) {}
        // A start refused or left unanswered: false, password length -1.
        virtual void moderationStartResult(bool withoutPassword, int32_t passwordLength) {}
        virtual void moderationStopResult(bool result) {}
        // A list sync refused or left unanswered: an empty list.
        virtual void moderationListSyncResult(std::vector<ModerationClientInfo> clients) {}
        virtual void moderationRoleChangeResult(ModerationRole role, int32_t status) {}
        virtual void moderationControlResult(int32_t status) {}
        virtual void moderationPasswordChangeResult(int32_t status) {}
        virtual void moderationSetupNotification(int32_t clientId, int32_t sessionId, ModerationSessionType type,
                                                 std::string sdp, std::string ice) {}
        virtual void moderationListNotifyNotification(std::vector<ModerationClientInfo> clients) {}
        virtual void moderationRoleNotifyNotification(ModerationRole role, std::string moderatorName) {}
        virtual void moderationRequestControlNotification(ModerationControl action, int32_t permission) {}
        virtual void moderationPasswordChangeNotification(int32_t passwordLength) {}
        virtual void laserPointerModuleSetupOk() {}
        virtual void laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) {}
        virtual void laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {}
        virtual void laserPointerClosed(int32_t clientId, int32_t sessionId) {}
        // A setup refused or left unanswered: pointer id -1 (colour red).
        virtual void laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId, PointerColorType color) {}
        // Also false when the receiver refused or never answered the state request.
        virtual void laserPointerStateUpdate(int32_t clientId, bool state) {}
        virtual void laserPointerScreenInfo(int32_t clientId, int32_t screenWidth, int32_t screenHeight) {}
        virtual void remoteAnnotationModuleSetupOk() {}
        virtual void remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) {}
        virtual void remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {}
        virtual void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) {}
        // A setup refused or left unanswered: annotation id -1, canvas 0 x 0, no colour.
        virtual void remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId,
                                                 int32_t screenWidth, int32_t screenHeight, std::string colorCode) {}
        virtual void remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) {}
        virtual void remoteAnnotationStateUpdate(int32_t clientId, bool state) {}
        virtual void remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) {}
        virtual void remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {}
        virtual void remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) {}
        // A setup refused or left unanswered: split-layout annotation id -1.
        virtual void remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                                   int32_t largestUndo) {}
        // The orientation text of an accepted connect answer, right after connectResult.
        virtual void connectResultInfo(std::string orientation) {}
    };

    WCPSource(WCPPlatform* platform, std::string ipAddress, int port);
    // Stops what stop() has not (on the session thread) and frees the channel and the handlers.
    virtual ~WCPSource();
    WCPSource(const WCPSource&) = delete;
    WCPSource& operator=(const WCPSource&) = delete;

    // Session thread. 0; -32765 without a channel; -32766 when the protocol cannot start.
    int32_t start();
    // Any thread; always 0. Waits at most 1000 ms for a start that has not finished.
    int32_t stop();
    int32_t setMessageChannel(WCPMessageChannel* channel);
    void setSourceProvider(WCPSourceProvider* provider) { mSourceProvider = provider; }
    WCPSourceProvider* getSourceProvider() const { return mSourceProvider; }
    // Stored as given; null clears it.
    int32_t setSourceCallbackFunctionHandler(WCPSourceCallbackFunctionHandler* handler);
    WCPSourceCallbackFunctionHandler* getSourceCallbackFunctionHandler() const { return mSourceCallbackFunctionHandler.load(); }
    bool isSourceActive() const { return mSourceActive.load(); }
    // Basic.Disconnect went out on this connection (the source is no longer active): its loss is
    // still the connection's end, which the application hears of.
    bool isDisconnectRequested() const { return mDisconnectRequested.load(); }
    int32_t getClientId() const { return mClientId.load(); }
    bool isChannelClosed() const { return mChannelClosed.load(); }
    // The end of the connection is told to the application once, by whoever claims it first: the
    // disconnect answer, a refused connect or log-in (their own results), a loss of the channel,
    // or the engine's close of a connection that failed. True for the first caller.
    bool claimEndReport() { return !mEndReported.exchange(true); }
    // Tells the application that the connection ended (disconnectResult), after the refused
    // identity when that is why it ended. For the caller that claimed the report.
    void reportEnd(bool result);
    void setAuthenticationTypeNoneSupport(bool allowed) { mSupportAuthTypeNone = allowed; }
    void setAuthenticationTypePasswordSupport(bool allowed) { mSupportAuthTypePassword = allowed; }
    void setAuthenticationTypeTokenSupport(bool allowed) { mSupportAuthTypeToken = allowed; }
    // Keepalive sent every intervalMs; the connection is lost after timeoutMs without a message.
    // Takes effect at the next start (the defaults are 3000 and 30000).
    void setKeepAliveTiming(uint64_t intervalMs, uint64_t timeoutMs);
    // 0 when a TCP connection to the address on port 3140 is made within timeoutMs, else -32763.
    int32_t checkIPAddress(std::string address, unsigned short timeoutMs);

    // Connection and log-in.
    int32_t setUsername(std::string name);
    int32_t checkversion(std::string& senderType);
    int32_t startAuth();
    int32_t connectToSink();
    int32_t disconnectSource();
    // -32765 when the login exchange is not open.
    int32_t setPassword(std::string code);
    int32_t rejectAuth();
    int32_t configSync(ConfigType type);
    int32_t updateInfo(InfoType type, std::string text);

    // Streaming.
    int32_t openStreaming(int sessionId);
    int32_t closeStreaming(int sessionId);
    int32_t setupStreaming(int sessionId, StreamingType type, std::string sdp, std::string ice);
    int32_t controlStreaming(int sessionId, StreamingControl control, StreamingFocus focus, StreamingPosition position,
                             int fileIndex);
    int32_t startStreaming(int sessionId, bool focus, StreamingPosition position, StreamingType type);
    int32_t stopStreaming(int sessionId);
    int32_t splitStreaming(int sessionId);

    // Laser pointer.
    int32_t openLaserPointer(int sessionId);
    int32_t closeLaserPointer(int sessionId);
    int32_t setupLaserPointer(int sessionId);
    int32_t controlLaserPointer(int sessionId, int pointerId, int x, int y);
    int32_t pauseResumeLaserPointer(int sessionId, int pointerId, bool paused);
    int32_t hideShowLaserPointer(int sessionId, int pointerId, bool hidden);
    int32_t requestStateLaserPointer(int clientId);

    // Moderation, with the source's own client id. -32765 until the moderation module is set up.
    int32_t openModeration();
    int32_t closeModeration();
    int32_t startModeration();
    int32_t stopModeration();
    int32_t setupModeration(int sessionId, ModerationSessionType type, std::string sdp, std::string ice);
    int32_t roleChangeModeration(ModerationLoginType loginType, std::string first, std::string second, ModerationRole role);
    int32_t listSyncModeration();
    int32_t controlModeration(int presenterId, int sessionId, ModerationControl action, ModerationFocus focus,
                              ModerationPosition position, int permission);
    int32_t passwordChangeModeration(ModerationLoginType loginType, std::string password, std::string newPassword);

    // Remote view. -32757 for an id below 1; -32765 until the remote streaming module is set up.
    int32_t openRemoteStreaming(int clientId);
    int32_t closeRemoteStreaming(int clientId, int remoteId);
    int32_t startRemoteStreaming(int clientId, int remoteId);
    int32_t stopRemoteStreaming(int clientId, int remoteId);
    int32_t controlRemoteStreaming(int clientId, int remoteId, RemoteStreamingControl control);

    // Remote control, with the source's own client id. -32757 for a session id below 1; -32765
    // until the remote control module is set up.
    int32_t openRemoteControl(int sessionId);
    int32_t closeRemoteControl(int sessionId);
    int32_t setupRemoteControl(int sessionId, std::vector<RemoteControlModuleName> modules);

    // Annotation, with the source's own client id; the "SL" operations are the split layout.
    // -32757 for a session id below 1 or an unknown pen event; -32765 until the module is set up.
    int32_t openRemoteAnnotation(int sessionId);
    int32_t closeRemoteAnnotation(int sessionId);
    int32_t setupRemoteAnnotation(int sessionId);
    int32_t setupRemoteAnnotationCanvas(int sessionId, int annotationId, int paintSize, std::string colorCode);
    int32_t drawRemoteAnnotationCanvas(int sessionId, int annotationId, int x, int y, AnnotationPenEvent event);
    int32_t eraseRemoteAnnotationCanvas(int sessionId, int annotationId, int x, int y, AnnotationPenEvent event);
    int32_t requestStateRemoteAnnotation(int clientId);
    int32_t checkVacancyRemoteAnnotation(int clientId);
    int32_t openSLRemoteAnnotation(int sessionId);
    int32_t closeSLRemoteAnnotation(int sessionId);
    int32_t setupSLRemoteAnnotation(int sessionId);
    int32_t setupSLRemoteAnnotationSource(int sessionId, int slAnnotationId, int imageWidth, int imageHeight);
    int32_t setupSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, int paintSize, std::string colorCode);
    int32_t drawSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event);
    int32_t eraseSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event);
    int32_t clearSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId);
    int32_t undoSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId);
    int32_t redoSLRemoteAnnotationCanvas(int sessionId, int slAnnotationId);

    // Optional-module handlers, made from the receiver's module-setup answer. 0, or -32766 when the
    // protocol has no such module.
    int32_t addOptionalModuleStreamingModuleHandler();
    int32_t addOptionalModuleRemoteStreamingModuleHandler();
    int32_t addOptionalModuleRemoteControlModuleHandler();
    int32_t addOptionalModuleModerationModuleHandler();
    int32_t addOptionalModuleLaserPointerModuleHandler();
    int32_t addOptionalModuleRemoteAnnotationModuleHandler();
    int32_t removeOptionalModuleStreamingModuleHandler();
    int32_t removeOptionalModuleRemoteStreamingModuleHandler();
    int32_t removeOptionalModuleRemoteControlModuleHandler();
    int32_t removeOptionalModuleModerationModuleHandler();
    int32_t removeOptionalModuleLaserPointerModuleHandler();
    int32_t removeOptionalModuleRemoteAnnotationModuleHandler();
    // Which optional modules have a handler now, by module name (diagnostics and tests).
    std::vector<std::string> boundOptionalModules() const;

    // The protocol's callback interface (session thread).
    void updateBasicOpenInfo(int version, std::string& receiverType) override;
    void createBasicOpenInfo(int version, std::string& senderType) override;
    void createChannel() override;
    void closeChannel() override;
    void connectRequest(wirelesscollaborationprotocol::BasicConnectRequestParm& parm) override;
    void disconnectRequest(wirelesscollaborationprotocol::BasicDisconnectRequestParm& parm) override;
    void verifyResult(bool result) override;
    bool isBlockedSender() override;
    void createChannelReply() override;
    void closeChannelReply() override;
    void connectReply(wirelesscollaborationprotocol::BasicConnectResponseParm& parm) override;
    void disconnectReply(wirelesscollaborationprotocol::BasicDisconnectResponseParm& parm) override;
    void creatBasicModule() override;
    void destroyBasicModule() override;

    // The protocol's current connection state (STATE_START when there is no protocol).
    wirelesscollaborationprotocol::StateMachine::State getConnectionState() const;

    // The handlers' and the channel's view of the source: null once the source is destroyed.
    std::shared_ptr<const std::atomic<WCPSource*>> sourceLink() const { return mSelf; }
    // The application's callback interface while the source is not stopping; null after stop().
    // Off the session thread, a stand-in that raises each callback on the session thread.
    WCPSourceCallbackFunctionHandler* activeCallbacks() const;
    QThread* sessionThread() const { return mSessionThread; }

private:
    struct Connection;
    bool onSessionThread() const { return QThread::currentThread() == mSessionThread; }
    // Runs work on the session thread and waits for it (directly when already there, or when the
    // session thread has ended).
    template <typename Work>
    void runOnSessionThread(Work work);
    // True on the session thread while one of the channel's slots (and with it an engine dispatch
    // and the application's callbacks) is on the stack.
    bool insideDispatch() const;
    void teardown(bool final);
    // Takes the connection's objects out of the source (under the handler gate) to be deleted.
    std::unique_ptr<Connection> takeConnection(bool protocolAndChannel);
    // Runs use(protocol) under the handler gate when there is a protocol.
    template <typename Use>
    void withProtocol(Use use);
    template <typename Handler, typename Use>
    int32_t withHandler(const char* operation, const std::unique_ptr<Handler>& handler, const char* missing, Use use);
    // Runs use(handler) on the caller's thread under the handler gate: -32765 with the missing line
    // (a printf format taking the operation's name) when the feature has no handler, else use's
    // result; the exit line on 0.
    template <typename Handler, typename Use>
    int32_t withFeatureHandler(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                               const char* missing, Use use);
    template <typename Handler, typename Use>
    int32_t featureOperation(const char* operation, const std::unique_ptr<WCPOptionalModuleHandler>& field,
                             const char* missing, Use use, bool idsValid = true);
    // Makes the feature's handler on its module of this connection, replacing an earlier one.
    template <typename Handler, typename ModuleType, typename... Extra>
    int32_t addFeatureHandler(const char* operation, const char* moduleName, const char* handlerName,
                              std::unique_ptr<WCPOptionalModuleHandler>& field, Extra&&... extra);
    int32_t removeFeatureHandler(const char* operation, std::unique_ptr<WCPOptionalModuleHandler>& field);

    std::atomic<bool> mSourceActive{false};
    std::atomic<bool> mDisconnectRequested{false};
    WCPPlatform* mPlatform;
    // The thread that made the source; checked by every teardown.
    QThread* const mSessionThread;
    std::shared_ptr<std::atomic<WCPSource*>> mSelf;
    // Made and deleted on the session thread.
    std::unique_ptr<WCPSessionRelay> mRelay;
    // The handlers of a channel closed inside a dispatch, deleted once the dispatch has returned.
    std::unique_ptr<Connection> mDeferredHandlers;
    std::unique_ptr<wirelesscollaborationprotocol::Protocol> mProtocol;
    std::unique_ptr<WCPMessageChannel> mMessageChannel;
    WCPSourceProvider* mSourceProvider = nullptr;
    std::atomic<WCPSourceCallbackFunctionHandler*> mSourceCallbackFunctionHandler{nullptr};
    std::string mIPAddress;
    int32_t mPort;
    std::atomic<int32_t> mClientId{-1};
    // Guards the handler fields and mProtocol: operations use a handler (or the protocol) under the
    // shared side on their own thread; the session thread changes the fields under the exclusive
    // side and deletes what it took out only after it has let go.
    mutable std::shared_mutex mHandlerGate;
    std::unique_ptr<WCPAuthenticationHandler> mAuthenticationHandler;
    std::unique_ptr<WCPBasicHandler> mBasicHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mStreamingHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mRemoteStreamingHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mRemoteControlHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mModerationHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mLaserPointerHandler;
    std::unique_ptr<WCPOptionalModuleHandler> mRemoteAnnotationHandler;
    bool mSupportAuthTypeNone = true;
    bool mSupportAuthTypePassword = false;
    bool mSupportAuthTypeToken = false;
    std::atomic<bool> mChannelClosed{false};
    std::atomic<bool> mEndReported{false};
    // Made on the session thread and deleted there; only checkIPAddress uses it.
    std::unique_ptr<QTcpSocket> mCheckConnectSocket;
    std::atomic<bool> mStartFinished{false};
    Common::Condition mStartCondition;
    uint64_t mKeepAliveInterval = 3000;
    uint64_t mKeepAliveTimeout = 30000;
    std::atomic<bool> mStopping{false};
};

}  // namespace wcpsourceprovider
