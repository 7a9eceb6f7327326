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
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/counting_condition.h"
#include "session/session_data_plane.h"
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
        virtual void sessionOpenActionRequest() = 0;
        virtual void moderationControlStreamingNotify(wcpsourceprovider::ModerationControl control) = 0;
        virtual void streamingCapturedFrame(void* frame, unsigned long timestamp) = 0;
        virtual void onUpdateReceiveRTCStats(std::string statsJson) = 0;
        virtual void streamingFloatingStateNotifyNotification(bool floating) = 0;
        virtual void onAlreadyShown(bool shown) = 0;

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
    bool getSessionState() const { return mSessionState; }
    bool getAudioState() const;
    bool isAudioControlEnabled() const;
    bool isFullScreen() const { return mFullScreen; }
    int32_t requestNetworkStats();

    // For the tests and the bridge's diagnostics.
    int32_t clientId() const { return mClientId; }
    int32_t sessionId() const { return mSessionId; }
    bool hasSource() const { return mSource.load() != nullptr; }
    int32_t destinationScreenWidth() const { return mRemoteControlDestinationScreenWidth; }
    int32_t destinationScreenHeight() const { return mRemoteControlDestinationScreenHight; }
    int32_t streamingType() const { return mStreamingType; }
    int32_t dataPlaneChannel() const { return mDataPlaneChannel; }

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
    void configSyncResult(std::map<std::string, std::string> config) override;
    void requestModuleAction(int32_t clientId, std::string moduleName, wcpsourceprovider::ModuleAction action) override;
    void serverStateNotification(std::string state) override;
    void configSyncNotification(int type, std::map<std::int32_t, std::string> config) override;
    void passwordRequire(int32_t passwordLength) override;
    void authResult(int result) override;
    void connectResultInfo(std::string orientation) override;
    void streamingModuleSetupOk() override;
    void streamingOpenSuccess(int32_t clientId, bool fileSharing, std::vector<std::string> fileTypes) override;
    void streamingOpenFailure(int32_t clientId, std::string rejectCode) override;
    void streamingClosed(int32_t clientId) override;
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

    // The provider's callbacks.
    void providerAddSource() override;
    void providerRemoveSource() override;

    // The data plane's callbacks (WebRTC threads).
    void onDataPlaneIceCandidateUpdate(int channel, std::string candidateJson) override;
    void onDataPlaneSdpOfferReady(int channel, std::string sdp) override;
    void onDataPlaneConnectionStateChange(int channel, int iceState) override;
    void onDataPlaneDataChannelStateChange(int channel, int state) override;
    void onDataPlaneWindowsClosed() override;
    void onDataFrame(void* pixelBuffer, unsigned long timestamp) override;
    void onReceiveRTCStats(std::string statsJson) override;

private:
    // Calls the handler under the handler gate (skipped while there is none).
    template <typename Call>
    void up(Call call);
    // Runs work on the session thread and waits for it; at once when already there or when the
    // session thread no longer runs. False when the controller closed before the work could run.
    bool onSessionThread(const std::function<void()>& work);
    // Session thread: stops and deletes the current source when it is `expected` (any when null).
    void deleteSource(wcpsourceprovider::WCPSource* expected = nullptr);
    // Uses the current source on the calling thread; -32753 without one.
    int32_t withSource(const std::function<int32_t(wcpsourceprovider::WCPSource&)>& use);
    void resetStreamingFlags();
    void applyShown(bool isShown);
    void cleanUp(wcpsourceprovider::WCPSource* seen);
    void startTask(std::function<void()> task);
    // Sleeps up to ms; false once close has begun.
    bool idle(std::chrono::milliseconds ms);
    void joinTasks();

    std::atomic<SessionControllerCallbackFunctionHandler*> mCallBackFunctionHandler{nullptr};
    std::shared_mutex mHandlerGate;
    std::unique_ptr<wcpsourceprovider::WCPSourceProvider> mSourceProvider;
    std::atomic<wcpsourceprovider::WCPSource*> mSource{nullptr};
    // Shared by every use of mSource off the session thread, exclusive for its deletion.
    std::shared_mutex mSourceMutex;
    std::string mReceiverName;
    std::mutex mTargetIpMutex;
    std::string mTargetIp;
    std::atomic<int32_t> mClientId{-1};
    std::atomic<int32_t> mSessionId{-1};
    std::atomic<int32_t> mRemoteId{-1};
    std::string mUserName;
    std::atomic<int32_t> mStreamingSourceId{0};
    std::atomic<int32_t> mStreamingType{0};
    std::atomic<int32_t> mDataPlaneChannel{0};
    std::atomic<bool> mPasswordRequired{false};
    std::atomic<bool> mSessionState{false};
    std::atomic<bool> mStreamingPaused{false};
    std::atomic<bool> mDataPlaneOpened{false};
    // The meeting peer connection (channel 2) was opened and not yet closed.
    std::atomic<bool> mMeetingChannelOpened{false};
    std::atomic<bool> mStreamingAudioState{false};
    std::atomic<bool> mStreamingAudioControlEnabled{true};
    std::atomic<bool> mFullScreen{false};
    std::atomic<bool> mDataChannelState{false};
    std::atomic<bool> mConnectCancelled{false};
    CountingCondition mConnectCondition;
    std::unique_ptr<SessionDataPlane> mDataSourceProvider;
    std::atomic<bool> mRemoteControlOpened{false};
    std::atomic<int32_t> mRemoteControlDestinationScreenWidth{0};
    std::atomic<int32_t> mRemoteControlDestinationScreenHight{0};
    std::atomic<bool> mModerationChannelOpen{false};
    std::atomic<bool> mModerationChannelReady{false};
    std::atomic<int32_t> mModerationPasswordLength{-1};
    std::atomic<int32_t> mLaserPointerId{-1};
    std::atomic<int32_t> mRemoteAnnotationId{-1};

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
};

}  // namespace Sender
