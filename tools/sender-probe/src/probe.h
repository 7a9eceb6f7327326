// The probe's session: drives one source through connect, log-in, the feature scenarios asked for
// and disconnect, printing each operation's result and each callback as one line on standard output.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <optional>
#include <string>

#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

// What the probe does after the log-in, one after the other in this order. Each proceeds from
// the callbacks: the next operation follows the answer to the previous one.
enum class Scenario {
    Streaming,      // open, set up with the SDP, close
    LaserPointer,   // open, set up, move, pause/resume, hide/show, close
    Annotation,     // state, vacancy, whole-screen and split-layout sessions with a stroke each
    RemoteControl,  // a started streaming session, remote control over it, its input events
    RemoteView,     // open, start (the stream address), stop, close
    Moderation,     // open, start, moderator role, presenter list, stop, close
};

struct ProbeOptions {
    std::string address = "127.0.0.1";
    int port = 3140;
    std::string code;  // sent when the receiver asks for one; never printed
    std::string sdp;
    int sessionId = 1;
    QString settingsFolder;  // receiver pins and trusted issuers; empty: the user's settings folder
    int timeoutSeconds = 30;
    std::deque<Scenario> scenarios;
    std::string moderatorPassword;  // never printed
    int remoteControlEvents = 0;    // close remote control after this many input events; 0: after the wait
    int remoteControlWaitMs = 1000;
};

class Probe : public QObject,
              public wcpsourceprovider::WCPSource::WCPSourceCallbackFunctionHandler,
              public wcpsourceprovider::WCPSourceProvider::WCPSourceProviderCallbackFunction {
    Q_OBJECT

public:
    explicit Probe(ProbeOptions options);
    ~Probe() override;
    // Starts the connection; the application's event loop then runs it. False when it cannot start.
    bool start();
    // 0 when the log-in, every scenario and the disconnect succeeded.
    int exitCode() const { return mExitCode; }

    // Every callback of the source, each printed as one line (session thread: the probe's main thread).
    void createBasicOpenInfo(int version, std::string& senderType) override;
    void updateBasicOpenInfo(int version, std::string& receiverType) override;
    void channelEstablished() override;
    void channelDisestablished() override;
    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override;
    void connectResultInfo(std::string orientation) override;
    void disconnectResult(bool result) override;
    void configSyncResult(std::map<std::string, std::string> config) override;
    void requestModuleAction(int32_t clientId, std::string modelName, wcpsourceprovider::ModuleAction action) override;
    void serverStateNotification(std::string state) override;
    void configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) override;
    void passwordRequire(int32_t passwordLength) override;
    void authResult(int result) override;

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
    void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) override;
    void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) override;
    void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) override;
    void remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId,
                                                   wcpsourceprovider::RemoteStreamingControl control) override;
    void remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId,
                                                wcpsourceprovider::RemoteStreamingState state) override;

    void remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool accepted) override;
    void remoteControlClosed(int32_t clientId, int32_t sessionId) override;
    void remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                  uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) override;
    void remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::MouseActionType action,
                                             wcpsourceprovider::MouseKeyType key, int32_t x, int32_t y) override;
    void remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId,
                                                wcpsourceprovider::KeyboardActionType action, int32_t keyCode) override;
    void remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::TouchActionType action,
                                             int32_t points, int32_t x, int32_t y) override;
    void remoteControlAreaNotification(int32_t clientId, uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) override;

    void moderationModuleSetupOk() override;
    void moderationOpenSuccess(int32_t clientId) override;
    void moderationOpenFailure(int32_t clientId) override;
    void moderationClosed(int32_t clientId) override;
    void moderationStartResult(bool withoutPassword, int32_t passwordLength) override;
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
    void laserPointerScreenInfo(int32_t clientId, int32_t screenWidth, int32_t screenHeight) override;

    void remoteAnnotationModuleSetupOk() override;
    void remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId, int32_t screenWidth,
                                     int32_t screenHeight, std::string colorCode) override;
    void remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) override;
    void remoteAnnotationStateUpdate(int32_t clientId, bool state) override;
    void remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override;
    void remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) override;
    void remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                       int32_t largestUndo) override;

    void providerAddSource() override;
    void providerRemoveSource() override;

private:
    // Where the running scenario waits; each callback moves it on only from the step it answers.
    enum class Step {
        None,
        StreamingOpen, StreamingSetup, StreamingStart, StreamingStop, StreamingClose,
        LaserOpen, LaserSetup, LaserClose,
        AnnotationState, AnnotationVacancy, AnnotationOpen, AnnotationSetup, AnnotationClose,
        AnnotationOpenSL, AnnotationSetupSL, AnnotationCloseSL,
        RemoteControlOpen, RemoteControlSetup, RemoteControlEvents, RemoteControlClose,
        RemoteViewOpen, RemoteViewStart, RemoteViewStop, RemoteViewClose,
        ModerationOpen, ModerationStart, ModerationRole, ModerationList, ModerationStop, ModerationClose,
    };

    void finish(int code);
    void disconnectNow();
    // Starts the scenarios once the log-in is through and the modules are set up.
    void maybeBeginScenarios();
    void moduleSetUp();
    void nextScenario();
    // Prints "name = result"; a non-zero result ends the running scenario as failed.
    bool check(const char* name, int32_t result);
    void failScenario(const char* why);
    bool at(Step step) const { return mStep == step; }

    void beginStreaming();
    void beginLaserPointer();
    void beginAnnotation();
    void beginRemoteControl();
    void beginRemoteView();
    void beginModeration();
    void closeRemoteControlNow();
    // A mouse, keyboard or touch event arrived: counted towards --remote-events.
    void inputEvent();

    ProbeOptions mOptions;
    wcpsourceprovider::WCPSourceProvider mProvider;
    wcpsourceprovider::WCPSource* mSource = nullptr;
    bool mConfigured = false;
    bool mModulesSetUp = false;
    bool mScenariosBegun = false;
    bool mDisconnecting = false;
    bool mFailed = false;          // a scenario failed: the exit code is 1
    bool mFailedScenario = false;  // the running one did
    std::optional<Scenario> mScenario;
    Step mStep = Step::None;
    // Facts the following steps need, learnt from earlier answers.
    int32_t mRemoteId = -1;
    std::string mColorCode;
    int mInputEvents = 0;
    int mExitCode = 1;
};
