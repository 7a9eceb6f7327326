// The application's callback interface as seen from threads other than the session thread (the
// timer thread that gives up unanswered requests, the engine's event worker, an application
// thread whose operation is answered at once): each callback is copied and raised on the session
// thread, in the order raised, where the application sees every other one. A callback queued for a
// source that has since been stopped or destroyed is dropped.
#pragma once

#include <atomic>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "wcp_task_queue.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcpsourceprovider {

// Made on the session thread (its queue runs there) and deleted there. The source hands its other
// work to the session thread through the same queue.
class WCPSessionRelay : public WCPTaskQueue, public WCPSource::WCPSourceCallbackFunctionHandler {
public:
    using Callbacks = WCPSource::WCPSourceCallbackFunctionHandler;

    // The atomic is shared, not the source: relay and queued tasks keep the atomic alive, while
    // the pointer inside it can become null when the source goes away. The relay sees it as const
    // and so cannot change it.
    explicit WCPSessionRelay(std::shared_ptr<const std::atomic<WCPSource*>> source) : mSource(std::move(source)) {}

    // receiverType is a non-const reference, but forward copies it into the task. The application
    // edits that copy after this method has returned, so the caller's string stays as it was.
    void updateBasicOpenInfo(int version, std::string& receiverType) override {
        forward(&Callbacks::updateBasicOpenInfo, version, receiverType);
    }
    // As with updateBasicOpenInfo, whatever the application writes to senderType ends with the
    // queued task and does not reach the caller.
    void createBasicOpenInfo(int version, std::string& senderType) override {
        forward(&Callbacks::createBasicOpenInfo, version, senderType);
    }
    // Without arguments the task holds an empty tuple, and the slot is called on the callbacks
    // object alone.
    void channelEstablished() override { forward(&Callbacks::channelEstablished); }
    void channelDisestablished() override { forward(&Callbacks::channelDisestablished); }
    // receiverName is already this method's own copy, so moving it into the task saves a second
    // one. The other by-value strings and containers in this class are treated the same way.
    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override {
        forward(&Callbacks::connectResult, accepted, clientId, std::move(receiverName));
    }
    void disconnectResult(bool result) override { forward(&Callbacks::disconnectResult, result); }
    // Address and pin file travel in one task, so the application cannot see a new address paired
    // with an old file.
    void receiverIdentityChanged(std::string address, std::string pinFile) override {
        forward(&Callbacks::receiverIdentityChanged, std::move(address), std::move(pinFile));
    }
    // This map is keyed by text, while configSyncNotification's is keyed by number; the slot
    // pointer ties each method to its own type.
    void configSyncResult(std::map<std::string, std::string> config) override {
        forward(&Callbacks::configSyncResult, std::move(config));
    }
    void requestModuleAction(int32_t clientId, std::string modelName, ModuleAction action) override {
        forward(&Callbacks::requestModuleAction, clientId, std::move(modelName), action);
    }
    void serverStateNotification(std::string state) override {
        forward(&Callbacks::serverStateNotification, std::move(state));
    }
    // The map is moved in whole, so the application gets the settings as they were when the
    // notification was raised.
    void configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) override {
        forward(&Callbacks::configSyncNotification, clientId, std::move(config));
    }
    void passwordRequire(int32_t passwordLength) override { forward(&Callbacks::passwordRequire, passwordLength); }
    void authResult(int result) override { forward(&Callbacks::authResult, result); }
    void streamingModuleSetupOk() override { forward(&Callbacks::streamingModuleSetupOk); }
    // The file types are moved into the task with the sharing flag, so the list stays valid
    // however late the application is called.
    void streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool fileSharing,
                              std::vector<std::string> fileTypes) override {
        forward(&Callbacks::streamingOpenSuccess, clientId, sessionId, fileSharing, std::move(fileTypes));
    }
    void streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        forward(&Callbacks::streamingOpenFailure, clientId, sessionId, std::move(rejectCode));
    }
    void streamingClosed(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::streamingClosed, clientId, sessionId);
    }
    // The session id comes first here and the full-screen client id last, unlike the open and
    // close callbacks. Both are int32_t, so swapping them would still compile.
    void streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) override {
        forward(&Callbacks::streamingStartResult, sessionId, result, fullscreenClientId);
    }
    // The stop, control and split results share one signature, so a wrong slot name in any of them
    // would compile and report the wrong operation.
    void streamingStopResult(int32_t sessionId, bool result) override {
        forward(&Callbacks::streamingStopResult, sessionId, result);
    }
    void streamingControlResult(int32_t sessionId, bool result) override {
        forward(&Callbacks::streamingControlResult, sessionId, result);
    }
    void streamingSplitResult(int32_t sessionId, bool result) override {
        forward(&Callbacks::streamingSplitResult, sessionId, result);
    }
    // Both texts move into one task with their ids, so the application receives a setup complete
    // or not at all.
    void streamingSetupNotification(int32_t clientId, int32_t sessionId, StreamingType type, std::string sdp,
                                    std::string ice) override {
        forward(&Callbacks::streamingSetupNotification, clientId, sessionId, type, std::move(sdp), std::move(ice));
    }
    void streamingRequestControlNotification(int32_t clientId, int32_t sessionId, StreamingControl control) override {
        forward(&Callbacks::streamingRequestControlNotification, clientId, sessionId, control);
    }
    // State, focus, position and reason are captured together, so the application sees one
    // consistent change even if another is raised before this task runs.
    void streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, StreamingState state,
                                          StreamingFocus focus, StreamingPosition position,
                                          StreamingStateChangeReason reason) override {
        forward(&Callbacks::streamingStateNotifyNotification, clientId, sessionId, state, focus, position, reason);
    }
    void streamingFloatingStateNotifyNotification(int32_t clientId, bool floating) override {
        forward(&Callbacks::streamingFloatingStateNotifyNotification, clientId, floating);
    }
    // Two client ids of the same type: the first is the one the notification is addressed with,
    // the second the full-screen one, so their order has to be kept.
    void streamingFullscreenClientIDNotifyNotification(int32_t clientId, int32_t fullscreenClientId) override {
        forward(&Callbacks::streamingFullscreenClientIDNotifyNotification, clientId, fullscreenClientId);
    }
    void remoteStreamingModuleSetupOk() override { forward(&Callbacks::remoteStreamingModuleSetupOk); }
    void remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) override {
        forward(&Callbacks::remoteStreamingOpenSuccess, clientId, remoteId);
    }
    // Carries no remote id, because WCPRemoteStreamingHandler reports a refused open without one.
    void remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) override {
        forward(&Callbacks::remoteStreamingOpenFailure, clientId, std::move(rejectCode));
    }
    void remoteStreamingClosed(int32_t clientId, int32_t remoteId) override {
        forward(&Callbacks::remoteStreamingClosed, clientId, remoteId);
    }
    // The address is passed on unexamined; WCPRemoteStreamingHandler::startResponse makes the
    // check against the receiver. Address and flag stay together, so an empty text with hasUrl
    // false arrives as that pair.
    void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) override {
        forward(&Callbacks::remoteStreamingStartResult, clientId, remoteId, std::move(url), hasUrl);
    }
    void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) override {
        forward(&Callbacks::remoteStreamingStopResult, clientId, remoteId, result);
    }
    void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) override {
        forward(&Callbacks::remoteStreamingControlResult, clientId, remoteId, result);
    }
    void remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId,
                                                   RemoteStreamingControl control) override {
        forward(&Callbacks::remoteStreamingRequestControlNotification, clientId, remoteId, control);
    }
    void remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId,
                                                RemoteStreamingState state) override {
        forward(&Callbacks::remoteStreamingStateNotifyNotification, clientId, remoteId, state);
    }
    void remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool accepted) override {
        forward(&Callbacks::remoteControlOpenResult, clientId, sessionId, accepted);
    }
    void remoteControlClosed(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::remoteControlClosed, clientId, sessionId);
    }
    // Height comes before width, the reverse of laserPointerScreenInfo: a 1920 by 1080 screen is
    // passed as 1080, 1920. Both are uint32_t, so the compiler would not notice a swap.
    void remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                  uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) override {
        forward(&Callbacks::remoteControlSetupResult, clientId, sessionId, mouse, keyboard, touch, sourceScreenHeight,
             sourceScreenWidth);
    }
    // One task is queued per event and nothing is merged, so the application sees a press, the
    // moves after it and the release as separate calls in that order.
    void remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, MouseActionType action,
                                             MouseKeyType key, int32_t x, int32_t y) override {
        forward(&Callbacks::remoteControlMouseEventNotification, clientId, sessionId, action, key, x, y);
    }
    // Press and release depend on queue order too: a release overtaking its press would leave the
    // key held down.
    void remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId, KeyboardActionType action,
                                                int32_t keyCode) override {
        forward(&Callbacks::remoteControlKeyboardEventNotification, clientId, sessionId, action, keyCode);
    }
    // points, x and y are all int32_t and follow the action in that order; a mix-up would compile
    // and move the touch elsewhere.
    void remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, TouchActionType action,
                                             int32_t points, int32_t x, int32_t y) override {
        forward(&Callbacks::remoteControlTouchEventNotification, clientId, sessionId, action, points, x, y);
    }
    // Has no session id, and again takes height before width.
    void remoteControlAreaNotification(int32_t clientId, uint32_t sourceScreenHeight,
                                       uint32_t sourceScreenWidth) override {
        forward(&Callbacks::remoteControlAreaNotification, clientId, sourceScreenHeight, sourceScreenWidth);
    }
    void moderationModuleSetupOk() override { forward(&Callbacks::moderationModuleSetupOk); }
    void moderationOpenSuccess(int32_t clientId) override { forward(&Callbacks::moderationOpenSuccess, clientId); }
    void moderationOpenFailure(int32_t clientId) override { forward(&Callbacks::moderationOpenFailure, clientId); }
    void moderationClosed(int32_t clientId) override { forward(&Callbacks::moderationClosed, clientId); }
    // The tuple keeps the bool and the int32_t as separate types. Swapped arguments would still
    // convert silently when the slot is called, so the order matters.
    void moderationStartResult(bool withoutPassword, int32_t passwordLength) override {
        forward(&Callbacks::moderationStartResult, withoutPassword, passwordLength);
    }
    void moderationStopResult(bool result) override { forward(&Callbacks::moderationStopResult, result); }
    // The list is a snapshot from the moment it was raised. A later list is a task of its own and
    // does not alter one still waiting.
    void moderationListSyncResult(std::vector<ModerationClientInfo> clients) override {
        forward(&Callbacks::moderationListSyncResult, std::move(clients));
    }
    void moderationRoleChangeResult(ModerationRole role, int32_t status) override {
        forward(&Callbacks::moderationRoleChangeResult, role, status);
    }
    void moderationControlResult(int32_t status) override { forward(&Callbacks::moderationControlResult, status); }
    void moderationPasswordChangeResult(int32_t status) override {
        forward(&Callbacks::moderationPasswordChangeResult, status);
    }
    // Takes the same shape as streamingSetupNotification but with ModerationSessionType, so the
    // compiler rejects the streaming slot here.
    void moderationSetupNotification(int32_t clientId, int32_t sessionId, ModerationSessionType type, std::string sdp,
                                     std::string ice) override {
        forward(&Callbacks::moderationSetupNotification, clientId, sessionId, type, std::move(sdp), std::move(ice));
    }
    // Same parameter as moderationListSyncResult. Only the slot name separates an answer from an
    // unasked notification, and a wrong one would compile.
    void moderationListNotifyNotification(std::vector<ModerationClientInfo> clients) override {
        forward(&Callbacks::moderationListNotifyNotification, std::move(clients));
    }
    void moderationRoleNotifyNotification(ModerationRole role, std::string moderatorName) override {
        forward(&Callbacks::moderationRoleNotifyNotification, role, std::move(moderatorName));
    }
    void moderationRequestControlNotification(ModerationControl action, int32_t permission) override {
        forward(&Callbacks::moderationRequestControlNotification, action, permission);
    }
    void moderationPasswordChangeNotification(int32_t passwordLength) override {
        forward(&Callbacks::moderationPasswordChangeNotification, passwordLength);
    }
    void laserPointerModuleSetupOk() override { forward(&Callbacks::laserPointerModuleSetupOk); }
    void laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::laserPointerOpenSuccess, clientId, sessionId);
    }
    // The reject code is moved into the task as text, so it does not depend on the record it was
    // read from.
    void laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        forward(&Callbacks::laserPointerOpenFailure, clientId, sessionId, std::move(rejectCode));
    }
    void laserPointerClosed(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::laserPointerClosed, clientId, sessionId);
    }
    void laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId,
                                 PointerColorType color) override {
        forward(&Callbacks::laserPointerSetupResult, clientId, sessionId, pointerId, color);
    }
    void laserPointerStateUpdate(int32_t clientId, bool state) override {
        forward(&Callbacks::laserPointerStateUpdate, clientId, state);
    }
    // Width comes first here, so a 1920 by 1080 screen is passed as 1920, 1080.
    void laserPointerScreenInfo(int32_t clientId, int32_t screenWidth, int32_t screenHeight) override {
        forward(&Callbacks::laserPointerScreenInfo, clientId, screenWidth, screenHeight);
    }
    void remoteAnnotationModuleSetupOk() override { forward(&Callbacks::remoteAnnotationModuleSetupOk); }
    void remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::remoteAnnotationOpenSuccess, clientId, sessionId);
    }
    void remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        forward(&Callbacks::remoteAnnotationOpenFailure, clientId, sessionId, std::move(rejectCode));
    }
    void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::remoteAnnotationClosed, clientId, sessionId);
    }
    // Three neighbouring int32_t values: annotation id, then width, then height. This is the laser
    // pointer's order, not that of the remote control callbacks.
    void remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId, int32_t screenWidth,
                                     int32_t screenHeight, std::string colorCode) override {
        forward(&Callbacks::remoteAnnotationSetupResult, clientId, sessionId, annotationId, screenWidth, screenHeight,
             std::move(colorCode));
    }
    // Shares its signature with remoteAnnotationStateUpdate, so only the slot name keeps vacancy
    // and state apart.
    void remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) override {
        forward(&Callbacks::remoteAnnotationVacancyUpdate, clientId, vacancy);
    }
    void remoteAnnotationStateUpdate(int32_t clientId, bool state) override {
        forward(&Callbacks::remoteAnnotationStateUpdate, clientId, state);
    }
    // The SL callbacks repeat the parameter types of the plain ones, so a slot without the SL
    // suffix would compile here and report to the wrong callback.
    void remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::remoteAnnotationOpenSLSuccess, clientId, sessionId);
    }
    void remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        forward(&Callbacks::remoteAnnotationOpenSLFailure, clientId, sessionId, std::move(rejectCode));
    }
    void remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) override {
        forward(&Callbacks::remoteAnnotationClosedSL, clientId, sessionId);
    }
    // slAnnotationId and largestUndo are both int32_t, so their order is the only thing that tells
    // them apart.
    void remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                       int32_t largestUndo) override {
        forward(&Callbacks::remoteAnnotationSetupSLResult, clientId, sessionId, slAnnotationId, largestUndo);
    }
    void connectResultInfo(std::string orientation) override {
        forward(&Callbacks::connectResultInfo, std::move(orientation));
    }

private:
    // The arguments are copied (an in-out text of the engine's included: the engine reads nothing
    // back from those); the source's callbacks are looked up again when the call runs.
    template <typename... Params, typename... Args>
    void forward(void (Callbacks::*slot)(Params...), Args&&... args) {
        // Copies lvalues and moves rvalues into a tuple, then returns without waiting for the
        // application. For streamingClosed(3, 7) the task holds the slot and the pair 3, 7. It
        // captures the shared atomic and not this, so it does not reach back into the relay. The
        // calling thread is not tested, so a callback raised on the session thread is posted as
        // well. mutable is needed because some slots take a modifiable reference.
        post([source = mSource, slot, values = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)]() mutable {
            // Loaded once, when the task runs, so the null test and the use below concern the same
            // pointer.
            WCPSource* owner = source->load();
            Callbacks* application = owner != nullptr ? owner->activeCallbacks() : nullptr;
            // Covers both a source that is gone and one without active callbacks; the stored
            // arguments are then released with the task.
            if (application == nullptr) return;
            // The values are passed as lvalues because a std::string& parameter cannot bind to a
            // temporary. By-value slots therefore get a copy of the stored value.
            std::apply([&](auto&... value) { (application->*slot)(value...); }, values);
        });
    }

    // Queued tasks hold their own reference to this, so they can still load the pointer after the
    // relay's member is gone.
    std::shared_ptr<const std::atomic<WCPSource*>> mSource;
};

}  // namespace wcpsourceprovider
