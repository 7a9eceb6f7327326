// The hub between the UI bridge and the two engines below it: the control plane client, which
// speaks the control protocol to one receiver, and the data plane, which carries the media. The UI
// bridge calls the commands; every result and every event goes back up through one handler.
//
// Threads: the object lives on the session thread (a QThread with an event loop); connect runs
// there, and the control plane client's callbacks arrive there. disconnect comes from a worker
// thread, the other commands from the main thread, the data plane's callbacks from WebRTC threads.
// Sources are made and deleted only on the session thread; the other threads use the current source
// under a shared gate that the deletion takes exclusively.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/counting_condition.h"
#include "platform/input_controller.h"
#include "session/session_data_plane.h"
#include "thumbnail/thumbnail_data.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"
#include "wcpsourceprovider/wcp_types.h"

namespace Sender {

// Where the controller's sources are made (the provider's createSource by default); tests put a
// source that cannot start, or one with shorter keepalive timing, in its place.
class SourceMaker {
public:
    virtual ~SourceMaker() = default;
    virtual wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider,
                                                       std::string address, int32_t port) {
        return provider.createSource(std::move(address), port);
    }
};

class SessionController : public QObject,
                          public wcpsourceprovider::WCPSource::WCPSourceCallbackFunctionHandler,
                          public wcpsourceprovider::WCPSourceProvider::WCPSourceProviderCallbackFunction,
                          public SessionDataPlane::Callback {
    Q_OBJECT
public:
    // The UI bridge's handler. Called on the thread of the event that raised it (session thread,
    // WebRTC threads); the bridge queues what reaches QML.
    class SessionControllerCallbackFunctionHandler {
    public:
        virtual void sessionConnectResult(bool result, bool needAuth, int passwordLength) = 0;
        virtual void sessionDisconnectResult(bool result) = 0;
        // 0 success, 1 wrong code, 2 forbidden.
        virtual void sessionAuthReslt(int32_t result) = 0;
        virtual void sessionConnectionAcceptResult(bool result, std::string receiverName) = 0;
        virtual void sessionConfigSyncResult(std::map<std::string, std::string> config) = 0;
        virtual void sessionConfigUpdate(std::map<std::string, std::string> config) = 0;
        virtual void sessionOpenReslt(bool result) = 0;
        virtual void sessionCloseReslt(bool result) = 0;
        virtual void sessionStartReslt(bool result, bool isShown) = 0;
        virtual void sessionStartLock() = 0;
        virtual void sessionStopReslt(int32_t sessionId, bool result) = 0;
        virtual void sessionServerLockNotify(bool lock) = 0;
        virtual void sessionPausedStateNotify() = 0;
        virtual void sessionPlayingStateNotify() = 0;
        virtual void sessionStopedStateNotify() = 0;
        virtual void sessionAudioStateNotify(bool unmuted) = 0;
        virtual void sessionRequestMute() = 0;
        virtual void sessionRequestUnmute() = 0;
        virtual void sessionFullScreenStateNotify() = 0;
        virtual void sessionSplitScreenStateNotify() = 0;
        virtual void streamingCaptureStopNotify() = 0;
        // Remote view.
        virtual void remoteSessionStartReslt(int32_t id, QString url, bool result) = 0;
        virtual void remoteSessionStopReslt(bool result) = 0;
        virtual void remoteSessionPlayingStateNotify() = 0;
        virtual void remoteSessionStopStateNotify() = 0;
        // Moderation. openSecurity: the receiver asks no moderator password.
        virtual void moderationSettingsNotify(bool openSecurity, int passwordLength) = 0;
        virtual void moderationRequestModeratorResult(bool result) = 0;
        virtual void moderationRequestModeratorOccupied() = 0;
        // The handler owns the buffers of the list (delete[] each data).
        virtual void moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) = 0;
        virtual void sessionOpenActionRequest() = 0;
        virtual void moderationControlStreamingNotify(wcpsourceprovider::ModerationControl control) = 0;
        virtual void moderationLockNotify(bool locked) = 0;
        virtual void moderationLockAudioNotify(bool locked) = 0;
        virtual void moderationLockRemoteViewNotify(bool locked) = 0;
        // The list is valid only during the call.
        virtual void moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) = 0;
        virtual void moderationDisconnectNotify() = 0;
        virtual void moderationEnableNotify(bool enabled) = 0;
        virtual void moderationPasswordChangeNotify(int passwordLength) = 0;
        virtual void moderationModeratorNameNotify(std::string name) = 0;
        // Laser pointer and annotation.
        virtual void laserPointerStartResult(bool result, int color) = 0;
        virtual void laserPointerState(bool state) = 0;
        virtual void remoteAnnotationState(bool state) = 0;
        virtual void remoteAnnotationAvailable(bool available) = 0;
        virtual void remoteAnnotationStart(int penColor) = 0;
        virtual void remoteSLAnnotationStartResult(bool result) = 0;
        virtual void streamingCapturedFrame(void* frame, unsigned long timestamp) = 0;
        virtual void onUpdateReceiveRTCStats(std::string statsJson) = 0;
        virtual void streamingFloatingStateNotifyNotification(bool floating) = 0;
        virtual void onAlreadyShown(bool shown) = 0;
        // The receiver granted remote control, and this desktop takes no injected input: the grant
        // was refused (see setRemoteInputAvailable). On the session thread.
        virtual void remoteControlRefused() {}
        // The receiver at the address presented a certificate other than the one pinned for it in
        // pinFile: the connection was refused, and sessionDisconnectResult(false) follows. On the
        // session thread.
        virtual void sessionReceiverIdentityChanged(std::string address, std::string pinFile) {}

    protected:
        ~SessionControllerCallbackFunctionHandler() = default;
    };

    explicit SessionController(QObject* parent = nullptr);
    ~SessionController() override;

    // Before open: how the data plane is made (without one open fails with -32766), where sources
    // are made (not owned) and the folder of the receivers' certificate pins.
    void setDataPlaneFactory(SessionDataPlaneFactory factory) { mDataPlaneFactory = std::move(factory); }
    void setSourceMaker(SourceMaker* maker) { mSourceMaker = maker ? maker : &mDefaultSourceMaker; }
    void setSettingsFolder(QString folder) { mSettingsFolder = std::move(folder); }
    // How long a connection may stay short of a result the pages act on (the log-in page, the
    // acceptance or a refusal) before it is closed as a failed one: by default the keepalive
    // time-out, so that a receiver that keeps the connection alive and never answers holds the
    // pages no longer than a silent one (whichever of the two ends it first, it ends once).
    void setLogInLimit(std::chrono::milliseconds limit) { mLogInLimit = limit; }
    // Before connect: where the receiver's remote-control input is posted (the platform's XTest
    // controllers in the application). Without them remote-control input is dropped.
    void setInputControllers(std::unique_ptr<SenderPlatform::MouseController> mouse,
                             std::unique_ptr<SenderPlatform::KeyboardController> keyboard);
    // Before connect: asked (on the session thread) when the receiver grants remote control; false
    // where the desktop takes no injected input now (a Wayland desktop whose share has no
    // remote-desktop session: XTest would reach XWayland's clients only). The grant is then
    // refused: no set-up, its remote-control session closed, and remoteControlRefused for the user.
    // Unset: input is taken.
    void setRemoteInputAvailable(std::function<bool()> available) { mRemoteInputAvailable = std::move(available); }

    // Main thread.
    int32_t open();
    // Ends the clean-up and statistics tasks, closes the data plane and the provider. Always 0.
    int32_t close();
    // Null stops every upward call: once it has returned, none is under way on any thread.
    void setCallbackFunctionHandler(SessionControllerCallbackFunctionHandler* handler);
    int32_t setUsername(std::string userName);

    // Connection and log-in.
    int32_t setPassword(std::string code);

    // Streaming (main thread). Without a source each returns -32753 and sends nothing.
    int32_t openSession(int type, int sourceId);
    int32_t startSession();
    int32_t stopSession();
    int32_t closeSession(int32_t sessionId);
    int32_t pauseSession();
    int32_t resumeSession();
    int32_t muteAudio();
    int32_t unmuteAudio();
    int32_t setScreenFull();
    int32_t setScreenSplit();
    int32_t setForceScreenSplit();
    // The current share's (false, false, true and false without one).
    bool getSessionState() const;
    bool getAudioState() const;
    bool isAudioControlEnabled() const;
    bool isFullScreen() const;
    int32_t requestNetworkStats();

    // Remote view (main thread): the result of the protocol call; -32753 without a source.
    // openRemoteView answers -32768 and sends nothing while a view is open or being opened.
    int32_t openRemoteView();
    int32_t startRemoteView();
    int32_t stopRemoteView();
    int32_t closeRemoteView();

    // Moderation (main thread; requestThumbnailModeration also on the session thread). 0 handed to
    // the source; -32768 no source or refused send; -32765 moderation not open; -32767 not the
    // moderator; -32764 a presenter asking for the moderator role.
    int32_t openModeration();
    int32_t closeModeration();
    int32_t startModeration();
    int32_t stopModeration();
    int32_t requestRole(wcpsourceprovider::ModerationRole role, std::string password);
    int32_t releaseModerator();
    int32_t setupModeration(int sessionId, wcpsourceprovider::ModerationSessionType type, std::string sdp, std::string ice);
    int32_t listSyncModeration();
    int32_t controlModeration(int32_t presenterId, int32_t sessionId, wcpsourceprovider::ModerationControl action,
                              wcpsourceprovider::ModerationFocus focus, wcpsourceprovider::ModerationPosition position,
                              int32_t permission);
    int32_t passwordChangeModeration(wcpsourceprovider::ModerationLoginType loginType, std::string newPassword);
    int32_t requestThumbnailModeration();
    bool isModerationOpenMode() const { return mModerationOpenSecurity; }

    // Laser pointer and annotation (main thread; setupSLRemoteAnnotationSource also on the thread of
    // the callback that asks for it). 0; -32768 no source or refused send; -32767 no annotation id.
    // Each opens under the current session id and closes the session it opened under; the
    // receiver's answers act only for the current session's.
    int32_t openLaserPointer();
    int32_t closeLaserPointer();
    int32_t setupLaserPointer();
    int32_t controlLaserPointer(float dx, float dy);
    int32_t pauseResumeLaserPointer(bool paused);
    int32_t hideShowLaserPointer(bool hidden);
    int32_t openRemoteAnnotation();
    int32_t closeRemoteAnnotation();
    int32_t setupRemoteAnnotation(int paintSize, int color);
    int32_t drawRemoteAnnotation(float x, float y, wcpsourceprovider::AnnotationPenEvent action);
    int32_t eraseRemoteAnnotation(float x, float y, wcpsourceprovider::AnnotationPenEvent action);
    int32_t openSLRemoteAnnotation();
    int32_t closeSLRemoteAnnotation();
    // A zero or negative size (the window's bounds unknown) sends nothing: -32768.
    int32_t setupSLRemoteAnnotationSource(int width, int height);
    int32_t setupSLRemoteAnnotationCanvas(int paintSize, int color);
    int32_t drawSLRemoteAnnotation(float x, float y, wcpsourceprovider::AnnotationPenEvent action);
    int32_t eraseSLRemoteAnnotation(float x, float y, wcpsourceprovider::AnnotationPenEvent action);
    int32_t clearSLRemoteAnnotation();

    // For the tests and the bridge's diagnostics.
    int32_t clientId() const { return mClientId; }
    int32_t sessionId() const { return mSessionId; }
    bool hasSource() const { return mSource.load() != nullptr; }
    int32_t destinationScreenWidth() const { return mRemoteControlDestinationScreenWidth; }
    int32_t destinationScreenHeight() const { return mRemoteControlDestinationScreenHight; }
    // Of the last share opened, ended or not (0 before the first).
    int32_t streamingType() const;
    int32_t dataPlaneChannel() const;
    int32_t remoteId() const { return mRemoteId; }
    bool remoteControlOpened() const;
    uint32_t sourceScreenWidth() const { return mSourceScreenWidth; }
    uint32_t sourceScreenHeight() const { return mSourceScreenHight; }
    uint32_t fittedScreenWidth() const { return mRemoteControlSourceScreenWidth; }
    uint32_t fittedScreenHeight() const { return mRemoteControlSourceScreenHight; }
    int32_t role() const { return mRole; }
    bool moderationOpen() const { return mModerationOpen; }
    bool moderatorRequested() const { return mRequestModerator; }
    int32_t moderationPasswordLength() const { return mModerationPasswordLength; }
    bool moderationChannelOpen() const { return mModerationChannelOpen; }
    int32_t laserPointerId() const { return mLaserPointerId; }
    bool laserPointerUsable() const { return mLaserPointerState; }
    int32_t remoteAnnotationId() const { return mRemoteAnnotationId; }
    bool remoteAnnotationUsable() const { return mRemoteAnnotationState; }
    // What openSession measures of the shared screen, for layouts the test X server cannot give
    // (two screens side by side): geometry as Qt gives it and the pixel ratio.
    void setSharedScreen(QRect geometry, double pixelRatio);
    // The split-layout fit of a shared window's size into 1920 x 1080 (even sides).
    static std::pair<int, int> fitSplitLayoutSource(int width, int height);
    // Pen colour index <-> the receiver's colour code.
    static std::string colorCodeFor(int index);
    static int colorIndexFor(const std::string& code);

    // The process-wide session id counter: 1 first.
    static int32_t sessionIdGenerator();

public slots:
    // Session thread. 0 connected or cancelled; -32765 not opened; -32768 no source or every
    // attempt failed.
    int32_t connect(std::string address, int32_t port);
    // Worker thread. 0; -32753 no source; -32768 Basic.Disconnect not sent.
    int32_t disconnect();

public:
    // The control plane client's callbacks (session thread).
    void updateBasicOpenInfo(int type, std::string& info) override;
    void createBasicOpenInfo(int type, std::string& info) override;
    void channelEstablished() override;
    void channelDisestablished() override;
    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override;
    void disconnectResult(bool result) override;
    void receiverIdentityChanged(std::string address, std::string pinFile) override;
    void configSyncResult(std::map<std::string, std::string> config) override;
    void requestModuleAction(int32_t clientId, std::string moduleName, wcpsourceprovider::ModuleAction action) override;
    void serverStateNotification(std::string state) override;
    void configSyncNotification(int type, std::map<std::int32_t, std::string> config) override;
    void passwordRequire(int32_t passwordLength) override;
    void authResult(int result) override;
    void connectResultInfo(std::string orientation) override;
    void streamingModuleSetupOk() override;
    void streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool fileSharing,
                              std::vector<std::string> fileTypes) override;
    void streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void streamingClosed(int32_t clientId, int32_t sessionId) override;
    void streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) override;
    void streamingStopResult(int32_t sessionId, bool result) override;
    void streamingControlResult(int32_t sessionId, bool result) override;
    void streamingSplitResult(int32_t sessionId, bool result) override;
    void streamingSetupNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::StreamingType type,
                                    std::string sdp, std::string ice) override;
    void streamingRequestControlNotification(int32_t clientId, int32_t sessionId,
                                             wcpsourceprovider::StreamingControl control) override;
    void streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::StreamingState state,
                                          wcpsourceprovider::StreamingFocus focus,
                                          wcpsourceprovider::StreamingPosition position,
                                          wcpsourceprovider::StreamingStateChangeReason reason) override;
    void streamingFloatingStateNotifyNotification(int32_t clientId, bool floating) override;
    void streamingFullscreenClientIDNotifyNotification(int32_t clientId, int32_t fullscreenClientId) override;
    void remoteStreamingModuleSetupOk() override;
    void remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) override;
    void remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) override;
    void remoteStreamingClosed(int32_t clientId, int32_t remoteId) override;
    void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool result) override;
    void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) override;
    void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) override;
    void remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId,
                                                   wcpsourceprovider::RemoteStreamingControl control) override;
    void remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId,
                                                wcpsourceprovider::RemoteStreamingState state) override;
    void remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool result) override;
    void remoteControlClosed(int32_t clientId, int32_t sessionId) override;
    void remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                  uint32_t sourceScreenHight, uint32_t sourceScreenWidth) override;
    void remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::MouseActionType action,
                                             wcpsourceprovider::MouseKeyType key, int32_t x, int32_t y) override;
    void remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId,
                                                wcpsourceprovider::KeyboardActionType action, int32_t keyCode) override;
    void remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::TouchActionType action,
                                             int32_t pointNumber, int32_t x, int32_t y) override;
    void remoteControlAreaNotification(int32_t clientId, uint32_t hight, uint32_t width) override;
    void moderationModuleSetupOk() override;
    void moderationOpenSuccess(int32_t clientId) override;
    void moderationOpenFailure(int32_t clientId) override;
    void moderationClosed(int32_t clientId) override;
    void moderationStartResult(bool openSecurity, int32_t passwordLength) override;
    void moderationStopResult(bool result) override;
    void moderationListSyncResult(std::vector<wcpsourceprovider::ModerationClientInfo> clients) override;
    void moderationRoleChangeResult(wcpsourceprovider::ModerationRole role, int32_t status) override;
    void moderationControlResult(int32_t status) override;
    void moderationPasswordChangeResult(int32_t status) override;
    void moderationSetupNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::ModerationSessionType type,
                                     std::string sdp, std::string ice) override;
    void moderationListNotifyNotification(std::vector<wcpsourceprovider::ModerationClientInfo> clients) override;
    void moderationRoleNotifyNotification(wcpsourceprovider::ModerationRole role, std::string moderatorName) override;
    void moderationRequestControlNotification(wcpsourceprovider::ModerationControl action, int32_t permission) override;
    void moderationPasswordChangeNotification(int32_t passwordLength) override;
    void laserPointerModuleSetupOk() override;
    void laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) override;
    void laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void laserPointerClosed(int32_t clientId, int32_t sessionId) override;
    void laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId,
                                 wcpsourceprovider::PointerColorType color) override;
    void laserPointerStateUpdate(int32_t clientId, bool state) override;
    void laserPointerScreenInfo(int32_t clientId, int32_t width, int32_t height) override;
    void remoteAnnotationModuleSetupOk() override;
    void remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId, int32_t screenWidth,
                                     int32_t screenHeight, std::string defaultColorCode) override;
    void remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) override;
    void remoteAnnotationStateUpdate(int32_t clientId, bool state) override;
    void remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                       int32_t maxUndoCount) override;

    // The provider's callbacks.
    void providerAddSource() override;
    void providerRemoveSource() override;

    // The data plane's callbacks (WebRTC threads).
    void onDataPlaneIceCandidateUpdate(int channel, std::string candidateJson) override;
    void onDataPlaneSdpOfferReady(int channel, std::string sdp) override;
    void onDataPlaneConnectionStateChange(int channel, int iceState) override;
    void onDataPlaneDataChannelStateChange(int channel, int state) override;
    void onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void onDataPlaneWindowsClosed() override;
    void onDataFrame(void* pixelBuffer, unsigned long timestamp) override;
    void onReceiveRTCStats(std::string statsJson) override;

private:
    // One share, from the user's openSession to its ending: the session it opened under, the peer
    // connection it runs on, and what the receiver has told of it. Every answer and notification
    // that names a session finds its share through shareFor; one for an older share acts on that
    // share alone, never on the one the user has now.
    struct Share {
        Share(int32_t sessionId, int32_t streamingType, int32_t channel, int32_t sourceId)
            : mSessionId(sessionId), mStreamingType(streamingType), mDataPlaneChannel(channel),
              mStreamingSourceId(sourceId) {}
        const int32_t mSessionId;
        const int32_t mStreamingType;
        const int32_t mDataPlaneChannel;
        const int32_t mStreamingSourceId;
        // From the open request to the share's ending (endShare, once): only meanwhile is the
        // receiver's input posted and are its answers for this share acted on.
        std::atomic<bool> mSharing{true};
        // Set before the user's stop or disconnect ends it: the pages have left the share and
        // hear nothing more of it, a refusal included.
        std::atomic<bool> mStoppedByUser{false};
        // Held while the accepted open builds the peer connection and while a notification uses
        // it; the ending takes mDataPlaneOpened under it, so it waits for a build under way.
        std::mutex mPeerConnectionMutex;
        // The peer connection was opened for this share and the ending has not taken it yet.
        bool mDataPlaneOpened = false;
        std::atomic<bool> mSessionState{false};
        std::atomic<bool> mStreamingPaused{false};
        std::atomic<bool> mStreamingAudioState{false};
        std::atomic<bool> mStreamingAudioControlEnabled{true};
        std::atomic<bool> mFullScreen{false};
        // Remote control was asked of the receiver for this share (and not closed since), and
        // granted.
        std::atomic<bool> mRemoteControlAsked{false};
        // Held from the look at mSharing to the request that asks for remote control, and by the
        // ending from its look at mRemoteControlAsked to the close: a stop that comes meanwhile
        // either finds the request sent and closes it, or keeps it from going out.
        std::mutex mRemoteControlMutex;
        std::atomic<bool> mRemoteControlOpened{false};
    };

    // The last share opened, ended or not; null before the first and after the connection's end.
    std::shared_ptr<Share> latestShare() const;
    // The last share while it is live: the one the user has now.
    std::shared_ptr<Share> liveShare() const;
    // The share an answer or notification of the receiver names: the last share when the id is its
    // own (the receiver names a conference share by its id of the conference session too); null
    // for an older share's id. The one place where a session id in a result is checked.
    std::shared_ptr<Share> shareFor(int32_t sessionId) const;
    // The one ending of a share, whichever it is: the user's stop, a disconnect, a refused or
    // unanswered start or open, the receiver's stop result, the close of its session, a new open
    // over a live share, the loss of the channel, the end of the connection. Each touches that
    // share alone. In this order:
    //  1. the share is no longer live (a second ending finds it so, does nothing and returns false);
    //  2. its peer connection is taken (an accepted open still building it is waited for), and its
    //     state goes back to its start; its session id, while still the current one, to none;
    //  3. its remote control is closed at the receiver (with `connectionGone`, here only: nothing
    //     reaches the receiver any more), and `tell` sends what the receiver is owed (the stop,
    //     the close, Basic.Disconnect, or nothing): at once, not after the teardown, which takes
    //     a second or two;
    //  4. its peer connection is stopped and closed, the capture and the sound with it (see
    //     runTeardowns): at once, or on the session thread, when something was told, behind the
    //     socket's write of it;
    //  5. what the receiver's user held down is let go (input is posted for the live share only).
    bool endShare(const std::shared_ptr<Share>& share, const std::function<void()>& tell, bool connectionGone = false);
    // Stops and closes the peer connections ended shares left, in the order they ended; close runs
    // what is still queued before the data plane goes, and waits for a teardown under way.
    void runTeardowns();
    void runTeardownsLocked();
    // Calls the data plane on the share's peer connection while it is open (skipped otherwise).
    void onChannel(const std::shared_ptr<Share>& share, const std::function<void(SessionDataPlane&, int)>& use);
    // Calls the handler under the handler gate (skipped while there is none).
    template <typename Call>
    void up(Call call);
    // Runs work on the session thread and waits for it; at once when already there or when the
    // session thread no longer runs. False when the controller closed before the work could run.
    bool onSessionThread(const std::function<void()>& work);
    // Queues work for the session thread, in order; runPosted runs the oldest there.
    void post(std::function<void()> work);
    Q_INVOKABLE void runPosted();
    // Session thread: stops and deletes the current source when it is the one of that generation
    // (any when 0).
    void deleteSource(uint64_t generation = 0);
    // Session thread: what a connection left behind goes with it (the source already gone or going):
    // the receiver's input stops and what it held is released, every id goes back to none, every
    // peer connection the connection opened is closed and its moderation state is dropped.
    void endConnection();
    // Closes the gate for the share's remote control at once; with onWire its remote-control
    // session, when one was asked for, is also closed at the receiver.
    void endRemoteControl(const std::shared_ptr<Share>& share, bool onWire);
    // Every id the receiver gave goes back to none (-1).
    void forgetReceiverIds();
    // Uses the current source on the calling thread; -32753 without one.
    int32_t withSource(const std::function<int32_t(wcpsourceprovider::WCPSource&)>& use);
    void applyShown(const std::shared_ptr<Share>& share, bool isShown);
    void cleanUp(uint64_t generation);
    // A task: closes the connection of the generation as a failed one when the log-in wait of that
    // stamp is still open at the log-in limit.
    void awaitLogIn(uint64_t generation, uint64_t stamp);
    // The pages have their answer (or the connection ended): the log-in wait is over.
    void endLogInWait() { ++mLogInWait; }
    // disconnect's common end: the receiver address forgotten. 0.
    int32_t disconnected();
    // Sends Basic.Disconnect on the current source (the stage moves on to awaiting its answer).
    int32_t sendDisconnect();
    // A task: Basic.Disconnect once the stop is answered or left unanswered too long, and the
    // connection's end once that is answered or left unanswered too long.
    void finishDisconnect(uint64_t generation);
    // Waits until the disconnect reached the stage, the connection of the generation went, close
    // began (true) or the limit passed (false).
    bool waitForStage(uint64_t generation, int stage, std::chrono::milliseconds limit);
    void startTask(std::function<void()> task);
    // Sleeps up to ms; false once close has begun.
    bool idle(std::chrono::milliseconds ms);
    void joinTasks();
    // Remote control: the fit of the chosen screen into the receiver's control area.
    void fitControlArea(uint32_t areaWidth, uint32_t areaHight);
    // Whether input of that session may be posted now (logs the refusal); the mapped point in X
    // pixels, clamped to the shared screen.
    bool inputGateOpen(int32_t sessionId);
    bool mapPoint(int32_t x, int32_t y, int* outX, int* outY);
    // Releases what the input controllers hold down; session thread, or queued to it (at once
    // when it no longer runs).
    void releaseHeldInput();
    void releaseHeldInputSoon();
    // Whether an answer or notice naming that remote view may act on the view: only while it is
    // the one open, not while another is or none is (logs the refusal). Session thread.
    bool remoteViewNamed(const char* name, int32_t remoteId) const;
    // Moderation: the presenter list for the handler; the preview channel opened and closed.
    void presenterList(std::vector<wcpsourceprovider::ModerationClientInfo> clients);
    void openModerationChannel();
    void closeModerationChannel();
    // The moderation commands' checks and send: -32768, -32765, -32767 or the send's outcome.
    int32_t moderationCommand(const char* name, bool needsOpen, bool needsModerator,
                              const std::function<int32_t(wcpsourceprovider::WCPSource&)>& send);
    // The laser and annotation commands' send: 0, or -32768 with the failure line.
    int32_t featureCommand(const char* name, const char* failure, const std::function<int32_t(wcpsourceprovider::WCPSource&)>& send);
    // What the user opens on the receiver under the session id of the moment (the share's, or the
    // remote view's): each lives there under the id it opened with.
    enum Feature { kLaserPointerFeature, kAnnotationFeature, kSplitLayoutAnnotationFeature, kFeatureCount };
    // Before an open under `session`: one of that kind the user left open under another session
    // (its share or view ended meanwhile) is closed at the receiver.
    void endFeatureLeftOpen(Feature feature, int32_t session);
    // For a close: the session the user opened the feature under, else the current one.
    int32_t takeFeatureSession(Feature feature);
    // Whether an answer for a feature's session is the current session's. One for another session
    // acts on that session alone: an open it accepts that the user has not closed is closed there.
    bool featureAnswerIsCurrent(Feature feature, const char* name, int32_t sessionId, bool accepted);
    void closeFeatureAt(Feature feature, int32_t session);

    std::atomic<SessionControllerCallbackFunctionHandler*> mCallBackFunctionHandler{nullptr};
    std::shared_mutex mHandlerGate;
    std::unique_ptr<wcpsourceprovider::WCPSourceProvider> mSourceProvider;
    std::atomic<wcpsourceprovider::WCPSource*> mSource{nullptr};
    // Counts the sources connect has made: a clean-up knows its connection by this, not by an
    // address a newer source may have been given again. Written under mSourceMutex.
    std::atomic<uint64_t> mSourceGeneration{0};
    // Shared by every use of mSource off the session thread, exclusive for its deletion.
    std::shared_mutex mSourceMutex;
    std::string mReceiverName;
    std::mutex mTargetIpMutex;
    std::string mTargetIp;
    std::atomic<int32_t> mClientId{-1};
    std::atomic<int32_t> mSessionId{-1};
    std::atomic<int32_t> mRemoteId{-1};
    std::string mUserName;
    std::atomic<bool> mPasswordRequired{false};
    std::atomic<bool> mDataChannelState{false};
    std::atomic<bool> mConnectCancelled{false};
    CountingCondition mConnectCondition;
    // Replaced by close under mTeardownMutex.
    std::unique_ptr<SessionDataPlane> mDataSourceProvider;
    std::function<bool()> mRemoteInputAvailable;
    mutable std::mutex mShareMutex;
    std::shared_ptr<Share> mShare;  // under mShareMutex
    // The channels whose peer connections ended shares left to stop and close; held while they are.
    std::mutex mTeardownMutex;
    std::deque<int32_t> mTeardowns;
    // How far the user's disconnect of the current connection has come.
    enum DisconnectStage { kNotDisconnecting, kAwaitingStop, kAwaitingDisconnect, kDisconnected };
    std::atomic<int> mDisconnectStage{kNotDisconnecting};
    // The log-in wait of the current connection is open while this holds the stamp its task took.
    std::atomic<uint64_t> mLogInWait{0};
    std::chrono::milliseconds mLogInLimit{30000};
    // A remote-view open has gone out and is not answered yet.
    std::atomic<bool> mRemoteViewOpening{false};
    std::atomic<int32_t> mRemoteControlDestinationScreenWidth{0};
    std::atomic<int32_t> mRemoteControlDestinationScreenHight{0};
    std::atomic<bool> mModerationChannelOpen{false};
    std::atomic<bool> mModerationChannelReady{false};
    std::atomic<int32_t> mModerationPasswordLength{-1};
    std::atomic<int32_t> mLaserPointerId{-1};
    std::atomic<int32_t> mRemoteAnnotationId{-1};
    // By Feature: the session each was opened under and the user has not closed since; -1 none.
    std::atomic<int32_t> mFeatureSessionIds[kFeatureCount] = {-1, -1, -1};

    // Remote control. The shared screen's geometry as openSession chose it, as Qt gives it (its size
    // in device-independent pixels, its top-left native); its size in X pixels is the destination's.
    std::mutex mScreenMutex;
    QRect mDestinationGeometry;
    std::atomic<uint32_t> mSourceScreenWidth{0};
    std::atomic<uint32_t> mSourceScreenHight{0};
    std::atomic<uint32_t> mRemoteControlSourceScreenWidth{0};
    std::atomic<uint32_t> mRemoteControlSourceScreenHight{0};
    // Used on the session thread only.
    std::unique_ptr<SenderPlatform::MouseController> mMouseController;
    std::unique_ptr<SenderPlatform::KeyboardController> mKeyboardController;

    // Moderation.
    std::atomic<int32_t> mRole{wcpsourceprovider::MODERATION_ROLE_NONE};
    std::atomic<bool> mModerationOpen{false};
    std::atomic<bool> mModerationOpenSecurity{false};
    std::atomic<bool> mRequestModerator{false};
    // Kept in memory for the role and password changes that carry it; never logged.
    std::mutex mModerationMutex;
    std::string mModeratorPassword;
    std::string mNewModeratorPassword;
    int32_t mNewModerationLoginType = wcpsourceprovider::MODERATION_LOGIN_NONE;

    // Laser pointer and annotation.
    std::atomic<bool> mLaserPointerState{false};
    std::atomic<bool> mRemoteAnnotationState{false};
    std::atomic<int32_t> mRemoteAnnotationScreenWidth{0};
    std::atomic<int32_t> mRemoteAnnotationScreenHeight{0};

    SessionDataPlaneFactory mDataPlaneFactory;
    SourceMaker mDefaultSourceMaker;
    SourceMaker* mSourceMaker = &mDefaultSourceMaker;
    QString mSettingsFolder;

    // The clean-up and statistics tasks; close wakes and joins them.
    std::mutex mTaskMutex;
    std::condition_variable mTaskWake;
    struct Task {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Task> mTasks;
    std::atomic<bool> mClosing{false};

    // Work posted to the session thread (post).
    std::mutex mPostedMutex;
    std::deque<std::function<void()>> mPosted;
};

}  // namespace Sender
