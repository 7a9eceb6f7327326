// The receiver halves of the optional modules: each answers the sender's requests by the receiver's
// policy. The media of a streaming session runs in a MediaAnswerer of its own.
#include "module_servers.h"

#include <QFile>
#include <QHostAddress>
#include <QObject>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "protocol/json_access.h"
#include "protocol/laser_pointer_module.h"
#include "protocol/moderation_module.h"
#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "media_answerer.h"
#include "moderation_preview.h"
#include "protocol/streaming_module.h"
#include "queued_call.h"
#include "receiver_session.h"
#include "stdin_commands.h"

namespace testreceiver {

namespace {

// The fallback is what an id without a decimal value counts as. It is 0 unless the caller chooses
// otherwise; the moderation control request passes -1, because there a presenter of 0 can mean
// every other sender.
int number(const std::string& text, int fallback = 0) {
    auto value = wcp::json::parseDecimal(text);
    return value ? *value : fallback;
}

// The screen size reported by the remote control and annotation setups, and the area that scripted
// input events are placed on. The laser pointer does not use it: its size comes from the options.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Plays the receiver in a streaming session. Open, start, stop and close requests are answered by
// the refuse options, while the media itself begins only when the sender's offer arrives in
// setupNotification. Each offer makes a MediaAnswerer kept under its session id, and stop or close
// erases it. What an answerer produces on engine threads is queued to mContext, so mModule is used
// from the protocol's thread alone.
class StreamingServer : public ModuleServer, public wcp::StreamingModule::StreamingModuleCallbackFunctionHandler {
public:
    // The handler is registered in the body, when every member is built, so the module cannot call
    // into a half-made server. The servers below do the same.
    StreamingServer(wcp::StreamingModule* module, wcp::Protocol* protocol, const ReceiverOptions& options, int clientId)
        : mModule(module), mOptions(options), mClientId(clientId),
          mLoopback(QHostAddress(options.address).isLoopback()), mCommands(protocol, module, clientId) {
        mModule->setModuleFunctionHandler(this);
    }
    // The module is told to forget this handler before anything is torn down. That call goes
    // through mModule, so the module has to outlive its server.
    ~StreamingServer() override {
        mModule->setModuleFunctionHandler(nullptr);
        // The connections first: once their threads are joined nothing more is queued to mContext.
        mAnswerers.clear();
    }

    void openRequest(wcp::StreamingOpenRequestParm& parm) override {
        int session = number(parm.sessionId);
        // The command target gets the id of the session asked for last, whether that session is
        // then accepted or refused.
        mCommands.setSessionId(session);
        if (mOptions.refuseStreaming) mModule->rejectOpen(mClientId, session, mOptions.streamingRejectCode.toStdString());
        else mModule->acceptOpen(mClientId, session, false, {});
    }
    // Erasing the entry destroys the session's connection before the reply goes out. A session
    // that never had media has no entry, so the erase does nothing and the reply is sent all the
    // same.
    void closeRequest(wcp::StreamingCloseRequestParm& parm) override {
        // One that refuses starts goes on decoding whatever still comes, closed or not.
        if (!mOptions.refuseStart) mAnswerers.erase(number(parm.sessionId));
        mModule->reportClose(mClientId, number(parm.sessionId));
    }
    // Only the answer is given here. No connection is made or dropped, so a refused start leaves a
    // running one running, and an accepted one still needs an offer to show anything.
    void startRequest(wcp::StreamingStartRequestParm& parm) override {
        // Refused, its media left as it is.
        mModule->reportStart(mClientId, number(parm.sessionId), !mOptions.refuseStart, mClientId);
    }
    void stopRequest(wcp::StreamingStopRequestParm& parm) override {
        // Refused: the session goes on as if nothing was asked.
        if (mOptions.refuseStop) {
            mModule->reportStop(mClientId, number(parm.sessionId), false);
            return;
        }
        // The connection is gone before success is reported, so no frame of this session is
        // recorded after the sender reads the reply.
        mAnswerers.erase(number(parm.sessionId));
        mModule->reportStop(mClientId, number(parm.sessionId), true);
    }
    void controlRequest(wcp::StreamingControlRequestParm& parm) override {
        int session = number(parm.sessionId);
        // The reply to the request goes first and the state notification second, so the sender has
        // its answer before it hears of the resulting state.
        mModule->reportControl(mClientId, session, true);
        confirmControl(session, parm);
    }
    void splitRequest(wcp::StreamingSplitRequestParm&) override { mModule->reportSplit(mClientId, true); }
    // The sender's offer makes a new connection for its session (one still there is dropped);
    // its candidates go to the connection of their session.
    void setupNotification(wcp::StreamingSetupNotificationParm& parm) override {
        // An id that cannot be read is filed under -1, apart from a session numbered 0.
        const int session = number(parm.sessionId, -1);
        if (!parm.sdp.empty()) {
            // The old connection is destroyed before the new one is built, so two never run for
            // one session at the same time.
            mAnswerers.erase(session);
            const wcp::StreamingType type = parm.type;
            // The callback runs later and on another thread, when parm may no longer exist, so
            // session and type are captured as copies. The context is captured by address and must
            // outlive the answerer.
            auto answerer = std::make_unique<MediaAnswerer>(
                mOptions.media, mClientId, session, mLoopback,
                [this, context = &mContext, session, type](const std::string& sdp, const std::string& ice) {
                    // From the engine's signalling thread to the protocol's (this one).
                    queueCall(context, [this, session, type, sdp, ice] { mModule->setupNotify(mClientId, session, type, sdp, ice); });
                });
            answerer->answerOffer(parm.sdp);
            mAnswerers[session] = std::move(answerer);
        }
        // This comes after the offer, so a notification that carries both finds the connection
        // made just above. The map is searched rather than indexed, since indexing would leave an
        // empty entry for an unknown session.
        if (!parm.ice.empty()) {
            auto found = mAnswerers.find(session);
            if (found != mAnswerers.end()) {
                found->second->addCandidate(parm.ice);
            } else {
                std::printf("media client=%d session=%d: a candidate without an offer is dropped\n", mClientId, session);
                std::fflush(stdout);
            }
        }
    }

    // The server takes no action on the messages from here to the end of the public part: nothing
    // is answered, logged or kept.
    void openResponse(wcp::StreamingOpenResponseParm&) override {}
    void closeResponse(wcp::StreamingCloseResponseParm&) override {}
    void startResponse(wcp::StreamingStartResponseParm&) override {}
    void stopResponse(wcp::StreamingStopResponseParm&) override {}
    void controlResponse(wcp::StreamingControlResponseParm&) override {}
    void splitResponse(wcp::StreamingSplitResponseParm&) override {}
    void requestSetupNotification() override {}
    void requestControlNotification(wcp::StreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::StreamingStateNotifyNotificationParm&) override {}
    void floatingStateNotifyNotification(int, bool) override {}
    void fullscreenClientIDNotifyNotification(int, int) override {}

private:
    // As a receiver does: what it carried out comes back as a state notification.
    void confirmControl(int session, const wcp::StreamingControlRequestParm& parm) {
        // Both start as none, and an action the switch does not know leaves them so. That lets the
        // check after the switch tell whether there is a new state to report.
        wcp::StreamingState state = wcp::STREAMING_STATE_NONE;
        wcp::StreamingStateChangeReason reason = wcp::STREAMING_STATE_CHANGE_REASON_NONE;
        switch (parm.action) {
            case wcp::STREAMING_CONTROL_PAUSE: state = wcp::STREAMING_STATE_PAUSED; break;
            case wcp::STREAMING_CONTROL_RESUME: state = wcp::STREAMING_STATE_PLAYING; break;
            case wcp::STREAMING_CONTROL_MUTE: state = wcp::STREAMING_STATE_MUTE; break;
            // An unmute is not carried out while the receiver holds its own mute. The state sent
            // back is then still mute, with the reason that mute is on, so the sender learns why
            // the sound did not return.
            case wcp::STREAMING_CONTROL_UNMUTE:
                state = mCommands.muteHeld() ? wcp::STREAMING_STATE_MUTE : wcp::STREAMING_STATE_UNMUTE;
                if (mCommands.muteHeld()) reason = wcp::STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON;
                break;
            default: break;
        }
        // A request that changes only the focus is still confirmed, with the state left at none.
        // Nothing is sent when there is neither a state nor a focus to report.
        if (state == wcp::STREAMING_STATE_NONE && parm.focus == wcp::STREAMING_FOCUS_NONE) return;
        mModule->stateNotify(mClientId, session, state, parm.focus, wcp::STREAMING_POSITION_NONE, reason, "");
    }

    wcp::StreamingModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
    bool mLoopback;
    QObject mContext;  // the target of what the engine threads queue for this thread
    // Declared after mContext and so destroyed before it, which the callbacks need because they
    // hold its address.
    std::map<int, std::unique_ptr<MediaAnswerer>> mAnswerers;  // by session
    CommandTarget mCommands;
};

// Grants every laser pointer session and answers its requests at once. The pointer is not drawn:
// control notifications are only counted. With a screen width in the options, a setup is followed
// by that screen's size, so that a test can see how the sender scales to it.
class LaserPointerServer : public ModuleServer,
                           public wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
public:
    LaserPointerServer(wcp::LaserPointerModule* module, const ReceiverOptions& options, int clientId)
        : mModule(module), mOptions(options), mClientId(clientId) {
        mModule->setModuleFunctionHandler(this);
    }
    ~LaserPointerServer() override { mModule->setModuleFunctionHandler(nullptr); }

    void openRequest(wcp::LaserPointerOpenRequestParm& parm) override { mModule->acceptOpen(mClientId, number(parm.sessionId)); }
    void closeRequest(wcp::LaserPointerCloseRequestParm& parm) override { mModule->reportClose(mClientId, number(parm.sessionId)); }
    void setupRequest(wcp::LaserPointerSetupRequestParm& parm) override {
        // The screen size goes out after the setup reply, and only if reportSetup returned 1. On
        // another result the sender has no setup for the size to belong to.
        if (mModule->reportSetup(mClientId, number(parm.sessionId), 1, wcp::POINTER_COLOR_RED) != 1) return;
        // The pointer is scaled to this screen from now on.
        if (mOptions.laserScreenWidth > 0) {
            // Reached only with a width above zero; otherwise the sender hears nothing of a screen
            // size. The height is taken from its own option.
            wcp::LaserPointerScreenInfoNotificationParm info;
            info.clientId = std::to_string(mClientId);
            info.sourceScreenWidth = mOptions.laserScreenWidth;
            info.sourceScreenHight = mOptions.laserScreenHeight;
            mModule->screenInfoNotification(info);
        }
    }
    void stateSyncRequest(wcp::LaserPointerStateSyncRequestParm&) override { mModule->reportState(mClientId, true); }
    void controlNotification(wcp::LaserPointerControlNotificationParm&) override { ++pointerMoves; }
    void pauseResumeNotification(wcp::LaserPointerPauseResumeNotificationParm&) override {}
    void hideShowNotification(wcp::LaserPointerHideShowNotificationParm&) override {}

    void openResponse(wcp::LaserPointerOpenResponseParm&) override {}
    void closeResponse(wcp::LaserPointerCloseResponseParm&) override {}
    void setupResponse(wcp::LaserPointerSetupResponseParm&) override {}
    void stateSyncResponse(wcp::LaserPointerStateSyncResponeParm&) override {}
    void stateNotification(wcp::LaserPointerStateNotificationParm&) override {}
    void screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm&) override {}

    int pointerMoves = 0;

private:
    wcp::LaserPointerModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
};

// Lets a sender view the receiver's screen. It serves no video itself: an accepted start hands out
// an RTSP address, and the playing and stopped states are sent as if a player had followed. No
// state is kept between requests, since each one names the remote id it is about.
class RemoteStreamingServer : public ModuleServer,
                              public wcp::RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
public:
    RemoteStreamingServer(wcp::RemoteStreamingModule* module, const ReceiverOptions& options, int clientId)
        : mModule(module), mOptions(options), mClientId(clientId) {
        mModule->setModuleFunctionHandler(this);
    }
    ~RemoteStreamingServer() override { mModule->setModuleFunctionHandler(nullptr); }

    void openRequest(wcp::RemoteStreamingOpenRequestParm&) override {
        if (mOptions.refuseRemoteView) mModule->rejectOpen(mClientId, "RejectNone");
        else mModule->acceptOpen(mClientId, kRemoteId);
    }
    void closeRequest(wcp::RemoteStreamingCloseRequestParm& parm) override { mModule->reportClose(mClientId, number(parm.remoteId)); }
    void startRequest(wcp::RemoteStreamingStartRequestParm& parm) override {
        // Without --rtsp-port nothing serves: the address names RTSP's usual port all the same.
        const int port = mOptions.rtsp.port > 0 ? mOptions.rtsp.port : 8554;
        // With a port of 9000 in the options the address ends in ":9000/screen"; with none it ends
        // in ":8554/screen".
        std::string url = "rtsp://" + mOptions.address.toStdString() + ":" + std::to_string(port) + "/screen";
        // A URL given for hostile tests replaces the whole address, host and port included, and is
        // sent just as it was written.
        if (!mOptions.hostile.remoteViewUrl.isEmpty()) url = mOptions.hostile.remoteViewUrl.toStdString();
        // As a receiver's player does: the state follows each start and stop.
        if (mModule->reportStart(mClientId, number(parm.remoteId), url, true) == 1) {
            mModule->stateNotify(mClientId, number(parm.remoteId), wcp::REMOTE_STREAMING_STATE_PLAYING);
        }
    }
    void stopRequest(wcp::RemoteStreamingStopRequestParm& parm) override {
        // The stopped state follows only a stop that was reported with a result of 1, in the same
        // way as the playing state after a start.
        if (mModule->reportStop(mClientId, number(parm.remoteId), true) == 1) {
            mModule->stateNotify(mClientId, number(parm.remoteId), wcp::REMOTE_STREAMING_STATE_STOPPED);
        }
    }
    void controlRequest(wcp::RemoteStreamingControlRequestParm& parm) override {
        mModule->reportControl(mClientId, number(parm.remoteId), true);
    }
    void openResponse(wcp::RemoteStreamingOpenResponseParm&) override {}
    void closeResponse(wcp::RemoteStreamingCloseResponseParm&) override {}
    void startResponse(wcp::RemoteStreamingStartResponseParm&) override {}
    void stopResponse(wcp::RemoteStreamingStopResponseParm&) override {}
    void controlResponse(wcp::RemoteStreamingControlResponseParm&) override {}
    void requestControlNotification(wcp::RemoteStreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::RemoteStreamingStateNotifyNotificationParm&) override {}

private:
    // Every accepted open gets this same id. Later replies do not use the constant but repeat the
    // id that the sender put in its request.
    static constexpr int kRemoteId = 1;
    wcp::RemoteStreamingModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
};

// Lets the sender be controlled from the receiver's side, by a script instead of a person. After a
// successful setup it sends the scripted input events. It holds the protocol as well as the
// module, because the events are sent as ready-made messages that the module does not check.
class RemoteControlServer : public ModuleServer,
                            public wcp::RemoteControlModule::RemoteControlModuleCallbackFunctionHandler {
public:
    RemoteControlServer(wcp::RemoteControlModule* module, wcp::Protocol* protocol, const ReceiverOptions& options,
                        int clientId)
        : mModule(module), mProtocol(protocol), mOptions(options), mClientId(clientId) {
        mModule->setModuleFunctionHandler(this);
    }
    ~RemoteControlServer() override { mModule->setModuleFunctionHandler(nullptr); }

    void openRequest(wcp::RemoteControlOpenRequestParm& parm) override {
        if (mOptions.refuseRemoteControl) mModule->reportOpenFailure(mClientId, number(parm.sessionId), "RejectNone");
        else mModule->reportOpenSuccess(mClientId, number(parm.sessionId));
    }
    void closeRequest(wcp::RemoteControlCloseRequestParm& parm) override { mModule->reportClose(mClientId, number(parm.sessionId)); }
    void setupRequest(wcp::RemoteControlSetupRequestParm& parm) override {
        // The modules asked for are granted unchanged. This call takes the height before the
        // width, the other way round from the annotation setup. The scripted input starts only
        // when the result is 1, so no event goes out ahead of the setup reply.
        if (mModule->reportSetup(mClientId, number(parm.sessionId), parm.modules, kScreenHeight, kScreenWidth) == 1) {
            sendRemoteInput(parm.sessionId);
        }
    }
    void stateSyncRequest(wcp::RemoteControlStateSyncRequestParm&) override { mModule->reportState(mClientId, true); }
    void openResponse(wcp::RemoteControlOpenResponseParm&) override {}
    void closeResponse(wcp::RemoteControlCloseResponseParm&) override {}
    void setupResponse(wcp::RemoteControlSetupResponseParm&) override {}
    void stateSyncResponse(wcp::RemoteControlStateSyncResponeParm&) override {}
    void controlEventFromNotification(wcp::RemoteControlEventNotificationParm&) override {}
    void stateNotification(wcp::RemoteControlStateNotificationParm&) override {}
    void controlAreaNotification(wcp::RemoteControlControlAreaNotificationParm&) override {}

private:
    // The screen the events are placed on, then the scripted events. They go out as raw
    // notifications, past the module's own gates, so a script may also hold kinds that were not
    // granted or ids of another session: what a sender must drop.
    void sendRemoteInput(const std::string& sessionId) {
        // Without a script the screen area is not announced either, and the setup reply is all the
        // sender gets.
        if (mOptions.remoteInput.empty()) return;
        const std::string clientId = std::to_string(mClientId);
        wcp::RemoteControlControlAreaNotificationParm area;
        area.clientId = clientId;
        area.sourceScreenHeight = kScreenHeight;
        area.sourceScreenWidth = kScreenWidth;
        mModule->controlAreaNotify(area);
        for (const nlohmann::json& event : mOptions.remoteInput) {
            // Each event is copied before its ids are filled in, so the script in the options
            // stays as it was loaded. A second setup therefore sends the same events again, with
            // the ids of its own session.
            nlohmann::json params = event;
            // An id is added only where the script has none. For a setup of session 7, an event
            // without a session id gets "7", while one that names session 9 keeps 9 and so tests
            // what the sender does with a foreign session.
            if (!params.contains(wcp::RemoteControlModule::PARAM_CLIENT_ID)) {
                params[wcp::RemoteControlModule::PARAM_CLIENT_ID] = clientId;
            }
            if (!params.contains(wcp::RemoteControlModule::PARAM_SESSION_ID)) {
                params[wcp::RemoteControlModule::PARAM_SESSION_ID] = sessionId;
            }
            nlohmann::json notification = {{"jsonrpc", "2.0"},
                                           {"method", wcp::RemoteControlModule::METHOD_REMOTE_CONTROL_EVENT},
                                           {"params", params}};
            std::string text = notification.dump();
            // The message is built from a pointer into text and a length, so text has to stay
            // alive and unchanged until the send has returned.
            wcp::Message message(wcp::MESSAGE_TYPE_NOTIFICATION, text.data(), text.size());
            mProtocol->onMessageSend(&message);
        }
    }

    wcp::RemoteControlModule* mModule;
    wcp::Protocol* mProtocol;
    const ReceiverOptions& mOptions;
    int mClientId;
};

// Answers annotation requests in two parallel sets, one plain and one for the split layout, marked
// SL. Both follow the same refuse option, so a test cannot refuse one and grant the other. Canvas
// drawings that arrive are ignored; only the requests and the request for a state get an answer.
class RemoteAnnotationServer : public ModuleServer,
                               public wcp::RemoteAnnotationModule::RemoteAnnotationModuleCallbackFunctionHandler {
public:
    RemoteAnnotationServer(wcp::RemoteAnnotationModule* module, const ReceiverOptions& options, int clientId)
        : mModule(module), mOptions(options), mClientId(clientId) {
        mModule->setModuleFunctionHandler(this);
    }
    ~RemoteAnnotationServer() override { mModule->setModuleFunctionHandler(nullptr); }

    void openRequest(wcp::RemoteAnnotationOpenRequestParm& parm) override {
        if (mOptions.refuseAnnotation) mModule->rejectOpen(mClientId, number(parm.sessionId), "RejectNone");
        else mModule->acceptOpen(mClientId, number(parm.sessionId));
    }
    void closeRequest(wcp::RemoteAnnotationCloseRequestParm& parm) override { mModule->reportClose(mClientId, number(parm.sessionId)); }
    void setupRequest(wcp::RemoteAnnotationSetupRequestParm& parm) override {
        // The width comes before the height here, unlike in the remote control setup. The color is
        // passed on as the option's text.
        mModule->reportSetup(mClientId, number(parm.sessionId), 1, kScreenWidth, kScreenHeight,
                             mOptions.annotationColor.toStdString());
    }
    // Vacancy is reported as free even when opens are refused, so a sender can be led to ask and
    // then be turned down.
    void vacancyCheckRequest(wcp::RemoteAnnotationVacancyCheckRequestParm&) override { mModule->reportVacancy(mClientId, true); }
    void openSLRequest(wcp::RemoteAnnotationSplitLayoutOpenRequestParm& parm) override {
        if (mOptions.refuseAnnotation) mModule->rejectSLOpen(mClientId, number(parm.sessionId), "RejectNone");
        else mModule->acceptSLOpen(mClientId, number(parm.sessionId));
    }
    void closeSLRequest(wcp::RemoteAnnotationSplitLayoutCloseRequestParm& parm) override {
        mModule->reportSLClose(mClientId, number(parm.sessionId));
    }
    void setupSLRequest(wcp::RemoteAnnotationSplitLayoutSetupRequestParm& parm) override {
        mModule->reportSLSetup(mClientId, number(parm.sessionId), 1, 10);
    }
    void openResponse(wcp::RemoteAnnotationOpenResponseParm&) override {}
    void closeResponse(wcp::RemoteAnnotationCloseResponseParm&) override {}
    void setupResponse(wcp::RemoteAnnotationSetupResponseParm&) override {}
    void vacancyCheckResponse(wcp::RemoteAnnotationVacancyCheckResponseParm&) override {}
    void updateStateNotification(wcp::RemoteAnnotationStateNotificationParm&) override {}
    void updateVacancyNotification(wcp::RemoteAnnotationVacancyNotificationParm&) override {}
    // The only notification in this class that draws a reply: it asks for the state, and the state
    // is reported at once.
    void requestStateNotification(wcp::RemoteAnnotationRequestStateNotificationParm&) override { mModule->reportState(mClientId, true); }
    void setupCanvasNotification(wcp::RemoteAnnotationSetupCanvasNotificationParm&) override {}
    void drawCanvasNotification(wcp::RemoteAnnotationDrawCanvasNotificationParm&) override {}
    void eraseCanvasNotification(wcp::RemoteAnnotationEraseCanvasNotificationParm&) override {}
    void openSLResponse(wcp::RemoteAnnotationSplitLayoutOpenResponseParm&) override {}
    void closeSLResponse(wcp::RemoteAnnotationSplitLayoutCloseResponseParm&) override {}
    void setupSLResponse(wcp::RemoteAnnotationSplitLayoutSetupResponseParm&) override {}
    void setupSLSourceNotification(wcp::RemoteAnnotationSplitLayoutSetupSourceNotificationParm&) override {}
    void setupSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutSetupCanvasNotificationParm&) override {}
    void drawSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutDrawCanvasNotificationParm&) override {}
    void eraseSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutEraseCanvasNotificationParm&) override {}
    void clearSLCanvasNotification(std::string, std::string, unsigned int) override {}
    void undoSLCanvasNotification(std::string, std::string, unsigned int) override {}
    void redoSLCanvasNotification(std::string, std::string, unsigned int) override {}

private:
    wcp::RemoteAnnotationModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
};

// What the senders' moderation servers share: one moderator at a time, one moderator password.
struct ModerationRoom {
    // These pointers are not owned. A server adds itself in its constructor and removes itself in
    // its destructor, so the list holds just the servers that exist.
    std::vector<class ModerationServer*> members;
    int moderator = -1;  // client id, -1 none
    // Being optional, it tells a password not yet set from an empty one, which means that none is
    // needed. It stays in place when all the servers have gone, so a changed password also holds
    // for senders that connect later.
    std::optional<std::string> password;  // the --moderator-password until a change replaces it
    // The simulated presenters on the receiver's screen: presenter id -> place of the split layout.
    std::map<std::string, int> placed;
};

// Places run from 0 to 3, in step with the four positions a moderator can name in a control
// request.
constexpr int kPlaces = 4;

// Made on first use and kept until the program ends, so it outlasts the individual servers.
// Nothing here locks, so all the servers and the operator's commands have to run on one thread.
ModerationRoom& moderationRoom() {
    static ModerationRoom room;
    return room;
}

// Moderation: the moderator password guards the moderator role; the presenter list comes from the
// --presenters file ([{"name": "...", "id": "2", "streaming": true}, ...]) or names this sender only.
// A granted role is told to the sender itself and to the others; a moderator's stop, disconnect, lock
// and unlock go to the presenter it names (a lock or unlock of presenter 0 to every other sender); a
// password change is told to the other senders. The listed presenters that are no sender of this
// receiver are simulated: the moderator's start puts one on a place of the split layout and its stop
// takes it off again (so does the "place" command), each told to every sender in a list notification.
class ModerationServer : public ModuleServer, public wcp::ModerationModule::ModerationModuleCallbackFunctionHandler {
public:
    ModerationServer(wcp::ModerationModule* module, const ReceiverOptions& options, int clientId)
        : mModule(module), mOptions(options), mClientId(clientId) {
        mModule->setModuleFunctionHandler(this);
        loadPresenters();
        ModerationRoom& room = moderationRoom();
        // Only the first server takes the password from the options; later ones leave a changed
        // password alone. This has to be done before password() is first called, since that reads
        // the optional without checking it.
        if (!room.password) room.password = options.moderatorPassword.toStdString();
        // The server joins when its presenter list is loaded, because the others' calls to place
        // ask every member for its list.
        room.members.push_back(this);
    }
    ~ModerationServer() override {
        mModule->setModuleFunctionHandler(nullptr);
        mPreview.reset();  // its connection and threads first
        ModerationRoom& room = moderationRoom();
        // The server leaves the list before the others are told, so the loop below does not send a
        // role to the one being destroyed.
        std::erase(room.members, this);
        // A moderator that goes leaves the others as attendees.
        if (room.moderator == mClientId) {
            room.moderator = -1;
            for (ModerationServer* other : room.members) other->mModule->roleNotify(other->mClientId, wcp::MODERATION_ROLE_ATTENDEE, "");
        }
    }

    void openRequest(wcp::ModerationOpenRequestParm&) override {
        // A refusal is also sent through acceptOpen, with an error code that says the limit is
        // reached in place of success.
        mModule->acceptOpen(mClientId, mOptions.refuseModeration ? wcp::MODERATION_ERROR_REACH_LIMIT : wcp::MODERATION_ERROR_SUCCESS);
    }
    void closeRequest(wcp::ModerationCloseRequestParm&) override { mModule->reportClose(mClientId); }
    void startRequest(wcp::ModerationStartRequestParm&) override {
        // Always with a login type: a sender drops a start reply without one.
        mModule->reportStart(mClientId, static_cast<int>(password().size()), true);
    }
    void stopRequest(wcp::ModerationStopRequestParm&) override { mModule->reportStop(mClientId, true); }
    // A request for the moderator role passes three gates: nobody else may hold it, the password
    // must match, and only then is it recorded and announced. Each refusal sends its own error and
    // changes nothing. In every branch the requester's reply goes out before the role
    // notifications to the others.
    void roleChangeRequest(wcp::ModerationRoleChangeRequestParm& parm) override {
        ModerationRoom& room = moderationRoom();
        // Any other role is granted without a password. The other senders hear of it only if this
        // one was the moderator.
        if (parm.role != wcp::MODERATION_ROLE_MODERATOR) {
            mModule->reportRoleChange(mClientId, wcp::MODERATION_ERROR_SUCCESS);
            // The moderator stepping down: moderation ends for everyone.
            if (room.moderator == mClientId) {
                room.moderator = -1;
                for (ModerationServer* other : room.members) {
                    if (other != this) other->mModule->roleNotify(other->mClientId, wcp::MODERATION_ROLE_ATTENDEE, "");
                }
            }
            return;
        }
        // Only another sender's moderation stands in the way. The present moderator may ask again;
        // it still has to pass the password check, and the roles are then announced once more.
        if (room.moderator != -1 && room.moderator != mClientId) {
            mModule->reportRoleChange(mClientId, wcp::MODERATION_ERROR_SESSION_STARTED);
            return;
        }
        // The field is compared with the stored password just as it arrives, with no hashing on
        // this side. An empty password skips the comparison, so anyone may then moderate.
        if (!password().empty() && parm.verificationOfPinHash != password()) {
            mModule->reportRoleChange(mClientId, wcp::MODERATION_ERROR_INVALID_PASSWORD);
            return;
        }
        mModule->reportRoleChange(mClientId, wcp::MODERATION_ERROR_SUCCESS);
        room.moderator = mClientId;
        const std::string name = "Sender " + std::to_string(mClientId);
        mModule->roleNotify(mClientId, wcp::MODERATION_ROLE_MODERATOR, name);
        // The others become presenters and are given the moderator's name. With senders 1, 2 and 3
        // connected and 2 granted the role, 1 and 3 are told that "Sender 2" moderates.
        for (ModerationServer* other : room.members) {
            if (other != this) other->mModule->roleNotify(other->mClientId, wcp::MODERATION_ROLE_PRESENTER, name);
        }
    }
    void listSyncRequest(wcp::ModerationListSyncRequestParm& parm) override {
        wcp::ModerationListSyncResponseParm reply;
        // The request's message id is copied, so the sender can match this reply to what it asked.
        reply.messageId = parm.messageId;
        reply.clients = presentersNow();
        mModule->reportListSync(reply);
    }

    // Ends the moderation from the receiver's side. Unlike a moderator that steps down by itself,
    // the one who held the role is told too, since it did not ask for this. The password and the
    // places of simulated presenters stay as they are.
    static bool drop(std::string* reason) {
        ModerationRoom& room = moderationRoom();
        if (room.moderator == -1) {
            *reason = "nobody moderates";
            return false;
        }
        room.moderator = -1;
        for (ModerationServer* member : room.members) member->mModule->roleNotify(member->mClientId, wcp::MODERATION_ROLE_ATTENDEE, "");
        return true;
    }

    // Puts the simulated presenter on a place (-1: takes it off); false with a reason when it is no
    // simulated presenter or the place is not one of the layout's.
    static bool place(const std::string& presenterId, int where, std::string* reason) {
        ModerationRoom& room = moderationRoom();
        // Both -1 and the places 0 to 3 pass; 4 and -2 do not. The check comes before the room is
        // touched, so a refused call changes nothing.
        if (where < -1 || where >= kPlaces) {
            *reason = "a place is 0 to 3, or off";
            return false;
        }
        bool known = false;
        // One server that counts the presenter as simulated is enough. With no servers the loop
        // leaves it unknown, and the reason below then says that no sender has moderation.
        for (ModerationServer* member : room.members) known = known || member->simulated(presenterId);
        if (!known) {
            *reason = room.members.empty() ? "no sender has moderation" : "no simulated presenter " + presenterId;
            return false;
        }
        // The map is keyed by presenter, so a second call moves a presenter and cannot put it on
        // two places. Two presenters may share a place. Taking off one that has none changes
        // nothing, but the list is still sent.
        if (where < 0) room.placed.erase(presenterId);
        else room.placed[presenterId] = where;
        for (ModerationServer* member : room.members) {
            wcp::ModerationListNotifyNotificationParm notification;
            // The list is built anew for each member, because each server has its own: without a
            // presenters file it holds that sender alone.
            notification.clients = member->presentersNow();
            member->mModule->listNotify(notification);
        }
        return true;
    }
    // Sorts the action first, then checks it, replies, and only then acts. Stop, disconnect, lock
    // and unlock are forwarded to real senders; start and stop of a simulated presenter change its
    // place instead. Both kinds are for the moderator only, and every path sends exactly one
    // control reply to the requester.
    void controlRequest(wcp::ModerationControlRequestParm& parm) override {
        // An unreadable id becomes -1 and not 0, so a garbled lock request cannot turn into one
        // for every other sender.
        const int presenter = number(parm.presenterId, -1);
        ModerationRoom& room = moderationRoom();
        const bool lock = parm.action == wcp::MODERATION_CONTROL_LOCK || parm.action == wcp::MODERATION_CONTROL_UNLOCK;
        bool forward = parm.action == wcp::MODERATION_CONTROL_STOP || parm.action == wcp::MODERATION_CONTROL_DISCONNECT || lock;
        // A stop can count as both forwarded and placed. Being placed wins further down, as a
        // simulated presenter has no sender to forward to.
        const bool toPlace = (parm.action == wcp::MODERATION_CONTROL_START || parm.action == wcp::MODERATION_CONTROL_STOP) &&
                             simulated(parm.presenterId);
        std::vector<ModerationServer*> targets;
        for (ModerationServer* other : room.members) {
            // With senders 1, 2 and 3 and a lock of presenter 0 from sender 1, the targets are 2
            // and 3. A stop of presenter 2 reaches 2 alone, and a stop of presenter 0 has no such
            // wider meaning.
            if (other->mClientId == presenter || (lock && presenter == 0 && other != this)) targets.push_back(other);
        }
        // Actions that are neither forwarded nor placed, such as a thumbnail request, pass here
        // whoever sends them.
        if ((forward || toPlace) && room.moderator != mClientId) {
            mModule->reportControl(mClientId, presenter, number(parm.sessionId), wcp::MODERATION_ERROR_UNKNOWN);
            return;
        }
        // A forwarded action needs somebody to receive it. There are two exceptions: a simulated
        // presenter, which has no connection, and a lock or unlock of everybody, which succeeds
        // even when the moderator is the only sender.
        if (forward && !toPlace && targets.empty() && !(lock && presenter == 0)) {
            mModule->reportControl(mClientId, presenter, number(parm.sessionId), wcp::MODERATION_ERROR_CLIENT_DISCONNECTED);
            return;
        }
        mModule->reportControl(mClientId, presenter, number(parm.sessionId), wcp::MODERATION_ERROR_SUCCESS);
        if (toPlace) {
            std::string unused;
            // The reason can be ignored: the presenter was just found to be simulated, and
            // placeFor gives one of the four places, so place has no ground to refuse.
            place(parm.presenterId, parm.action == wcp::MODERATION_CONTROL_START ? placeFor(parm) : -1, &unused);
            return;
        }
        if (forward) {
            // Each target is asked under its own client id, with the action and permission that
            // the moderator chose.
            for (ModerationServer* target : targets) target->mModule->requestControl(target->mClientId, parm.action, parm.permission);
        }
        // The moderator's preview: one batch of presenter pictures per thumbnail request (of those on
        // the screen while any is).
        if (parm.action == wcp::MODERATION_CONTROL_THUMBNAIL && mPreview) mPreview->sendThumbnails(pictured());
    }
    void passwordChangeRequest(wcp::ModerationPasswordChangeRequestParm& parm) override {
        ModerationRoom& room = moderationRoom();
        // The old password has to be given, unless none was set. The decision is kept in a
        // variable because password() already returns the new text once the change is stored.
        bool allowed = password().empty() || parm.password == password();
        if (allowed) room.password = parm.newPassword;
        mModule->reportPasswordChange(mClientId, allowed ? wcp::MODERATION_ERROR_SUCCESS : wcp::MODERATION_ERROR_INVALID_PASSWORD);
        if (!allowed) return;
        // The others learn only the length of the new password. An empty one is sent as 0, and
        // from then on the moderator role is open to all.
        for (ModerationServer* other : room.members) {
            if (other != this) other->mModule->passwordchangeNotify(other->mClientId, static_cast<int>(password().size()));
        }
    }

    void openResponse(wcp::ModerationOpenResponseParm&) override {}
    void closeResponse(wcp::ModerationCloseResponseParm&) override {}
    void startResponse(wcp::ModerationStartResponseParm&) override {}
    void stopResponse(wcp::ModerationStopResponseParm&) override {}
    void roleChangeResponse(wcp::ModerationRoleChangeResponseParm&) override {}
    void listSyncResponse(wcp::ModerationListSyncResponseParm&) override {}
    void controlResponse(wcp::ModerationControlResponseParm&) override {}
    void passwordChangeResponse(wcp::ModerationPasswordChangeResponseParm&) override {}
    // The moderator's preview connection: answered, with the receiver's "FileSharing" channel.
    void setupNotification(wcp::ModerationSetupNotificationParm& parm) override {
        // Made at the first setup and then kept; a later offer replaces the connection inside it.
        // Until then a thumbnail request gets its success reply and no pictures.
        if (!mPreview) mPreview = std::make_unique<ModerationPreview>(mModule, mOptions, mClientId);
        mPreview->setup(parm);
    }
    void listNotifyNotification(wcp::ModerationListNotifyNotificationParm&) override {}
    void roleNotifyNotification(wcp::ModerationRoleNotifyNotificationParm&) override {}
    void requestControlNotification(wcp::ModerationRequestControlNotificationParm&) override {}
    void passwordChangeNotification(wcp::ModerationPasswordChangeNotificationParm&) override {}

private:
    // Builds the list once, at construction; later changes to the file are not seen. Without a
    // file, or with one that cannot be opened or is not a JSON array, the list falls back to this
    // sender alone.
    void loadPresenters() {
        wcp::ModerationClientInfo self;
        self.clientName = "Sender " + std::to_string(mClientId);
        self.clientId = std::to_string(mClientId);
        if (mOptions.presentersFile.isEmpty()) {
            mPresenters = {self};
            return;
        }
        QFile file(mOptions.presentersFile);
        nlohmann::json list;
        // The last argument turns exceptions off, so broken JSON gives a discarded value instead
        // of a throw. A file that does not open leaves the value null. Neither is an array, so the
        // check below covers both.
        if (file.open(QIODevice::ReadOnly)) list = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!list.is_array()) {
            mPresenters = {self};
            return;
        }
        for (const auto& entry : list) {
            wcp::ModerationClientInfo info;
            auto name = wcp::json::getString(entry, "name");
            auto id = wcp::json::getString(entry, "id");
            // An entry needs both texts. An id written as a number instead of a string does not
            // count, and the entry is skipped while the rest are still read.
            if (!name || !id) continue;
            info.clientName = *name;
            info.clientId = *id;
            info.clientStreaming = wcp::json::getBool(entry, "streaming").value_or(false);
            mPresenters.push_back(info);
        }
    }

    static const std::string& password() { return *moderationRoom().password; }

    // Simulated means listed but not connected. If the file lists 2 and 5 and sender 2 is
    // connected, 5 is simulated and 2 is not. The answer can change whenever a sender comes or
    // goes, so it is worked out on each call.
    bool simulated(const std::string& presenterId) const {
        bool listed = false;
        for (const auto& presenter : mPresenters) listed = listed || presenter.clientId == presenterId;
        for (ModerationServer* member : moderationRoom().members) {
            if (std::to_string(member->mClientId) == presenterId) return false;
        }
        return listed;
    }

    // The place the moderator asked for, or the first free one.
    static int placeFor(const wcp::ModerationControlRequestParm& parm) {
        // A named position is used even if somebody is already on it. Otherwise the lowest free
        // place is taken: with 0 and 1 occupied that is 2.
        if (parm.position >= wcp::MODERATION_POSITION_0 && parm.position <= wcp::MODERATION_POSITION_3) return parm.position;
        const auto& placed = moderationRoom().placed;
        for (int where = 0; where < kPlaces; ++where) {
            bool taken = false;
            for (const auto& [id, at] : placed) taken = taken || at == where;
            if (!taken) return where;
        }
        // With all four places taken the presenter shares place 0, so the caller gets a usable
        // place in every case.
        return 0;
    }

    // The presenter list with a playing session for each simulated presenter on a place.
    std::vector<wcp::ModerationClientInfo> presentersNow() const {
        // Works on a copy, so the streaming flag from the file is untouched in mPresenters. A
        // presenter that is taken off its place shows that original flag again in the next list.
        std::vector<wcp::ModerationClientInfo> clients = mPresenters;
        const auto& placed = moderationRoom().placed;
        for (auto& client : clients) {
            auto at = placed.find(client.clientId);
            if (at == placed.end()) continue;
            wcp::ModerationSessionInfo session;
            session.sessionId = "1";
            session.sessionType = wcp::MODERATION_SESSION_TYPE_SCREEN;
            session.state = 1;
            session.audio = 0;  // sound on: a presenter without sound is shown as on standby
            session.position = static_cast<wcp::ModerationPosition>(at->second);
            client.clientStreaming = true;
            // The placed presenter's session list is replaced, not extended, so it shows just this
            // one session.
            client.sessions = {session};
        }
        return clients;
    }

    // Whose pictures a thumbnail batch carries (by list position): those on a place, in list order,
    // as the moderator's playing list has them; every listed presenter while nobody is on a place.
    std::vector<int> pictured() const {
        // The results are positions in the list, not presenter ids. For a list of 2, 5 and 7 with
        // 7 and 2 on places, they are 0 and 2, in list order whatever order the presenters were
        // placed in.
        std::vector<int> pictures;
        const auto& placed = moderationRoom().placed;
        for (size_t i = 0; i < mPresenters.size(); ++i) {
            if (placed.count(mPresenters[i].clientId) != 0) pictures.push_back(static_cast<int>(i));
        }
        if (!pictures.empty()) return pictures;
        // At least one position is returned, so even an empty presenter list gives a batch with
        // one picture.
        for (size_t i = 0; i < std::max<size_t>(mPresenters.size(), 1); ++i) pictures.push_back(static_cast<int>(i));
        return pictures;
    }

    wcp::ModerationModule* mModule;
    const ReceiverOptions& mOptions;
    int mClientId;
    std::vector<wcp::ModerationClientInfo> mPresenters;
    // Null until the moderator's first setup notification.
    std::unique_ptr<ModerationPreview> mPreview;
};

// Makes the server for a module whose Server needs no protocol. The module's type is checked at
// run time, and a mismatch gives null instead of a server.
template <typename Module, typename Server, bool WithOptions>
std::unique_ptr<ModuleServer> makeServer(wcp::Module* module, wcp::Protocol*, const ReceiverOptions& options, int clientId) {
    auto* typed = dynamic_cast<Module*>(module);
    if (typed == nullptr) return nullptr;
    // The branch not chosen is dropped at compile time, so a Server needs only the constructor
    // that its flag selects.
    if constexpr (WithOptions) return std::make_unique<Server>(typed, options, clientId);
    else return std::make_unique<Server>(typed, clientId);
}

// Has a function of its own because this server also needs the protocol, which makeServer takes
// but does not pass on.
std::unique_ptr<ModuleServer> makeRemoteControlServer(wcp::Module* module, wcp::Protocol* protocol,
                                                      const ReceiverOptions& options, int clientId) {
    auto* typed = dynamic_cast<wcp::RemoteControlModule*>(module);
    if (typed == nullptr) return nullptr;
    return std::make_unique<RemoteControlServer>(typed, protocol, options, clientId);
}

}  // namespace

// Makes the class's function reachable from other files, as the class itself is local to this one.
// The same goes for dropModerator below.
bool placePresenter(const std::string& presenterId, int where, std::string* reason) {
    return ModerationServer::place(presenterId, where, reason);
}

bool dropModerator(std::string* reason) { return ModerationServer::drop(reason); }

// Ties each module name to a function that builds its server. No server is made here: that happens
// when the function is called with a module, so each client gets a server of its own.
void registerModuleServers() {
    // Written out for the same reason as the remote control one: the streaming server hands the
    // protocol to its command target.
    registerModuleServer("Streaming", [](wcp::Module* module, wcp::Protocol* protocol, const ReceiverOptions& options,
                                         int clientId) -> std::unique_ptr<ModuleServer> {
        auto* typed = dynamic_cast<wcp::StreamingModule*>(module);
        if (typed == nullptr) return nullptr;
        return std::make_unique<StreamingServer>(typed, protocol, options, clientId);
    });
    registerModuleServer("LaserPointer", &makeServer<wcp::LaserPointerModule, LaserPointerServer, true>);
    registerModuleServer("RemoteStreaming", &makeServer<wcp::RemoteStreamingModule, RemoteStreamingServer, true>);
    registerModuleServer("RemoteControl", &makeRemoteControlServer);
    registerModuleServer("RemoteAnnotation", &makeServer<wcp::RemoteAnnotationModule, RemoteAnnotationServer, true>);
    registerModuleServer("Moderation", &makeServer<wcp::ModerationModule, ModerationServer, true>);
}

}  // namespace testreceiver
