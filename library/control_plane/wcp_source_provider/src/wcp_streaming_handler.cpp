/*
 * Translates between the application's streaming calls and the protocol's streaming module, in
 * both directions. Outgoing operations check the session id and map the application's enums to
 * protocol values before calling mModule; most of the receiver's answers come back later as
 * separate up-calls. Those up-calls fetch the application's callback object, turn textual ids into
 * numbers, map the enums back and forward the result. An up-call is dropped when no callback
 * object is set or an id cannot be parsed, while an unknown enum value is forwarded as a neutral
 * one.
 */
#include "wcp_streaming_handler.h"

#include <cassert>

#include "wcp_id_text.h"
#include "wcp_log.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


namespace {

// The receiver's identifiers travel as decimal text. One that is not is dropped with the
// notification or answer that carried it: an application callback with a made-up id would act on
// the wrong session.
bool toIds(const char* operation, const std::string& first, int32_t& firstValue, const std::string* second = nullptr,
           int32_t* secondValue = nullptr) {
    // Both texts are parsed before either output is written, so a failure leaves the caller's
    // variables untouched: with "7" and "x" the result is false and the 7 is not stored.
    std::optional<int32_t> a = idNumber(first);
    // An absent second text counts as a valid 0, which leaves the verdict to the first id alone.
    // That 0 reaches the caller only if a secondValue pointer was passed without a text.
    std::optional<int32_t> b = second != nullptr ? idNumber(*second) : std::optional<int32_t>(0);
    if (!a || !b) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s identifier is not a number, dropped\n",
                                operation);
        return false;
    }
    firstValue = *a;
    if (secondValue != nullptr) *secondValue = *b;
    return true;
}

}  // namespace

// Registers this object with the module, so up-calls can arrive from then on. The module must not
// be null: the assert checks this in debug builds only, and the next statement dereferences the
// pointer.
WCPStreamingHandler::WCPStreamingHandler(WCPSource* source, wcp::StreamingModule* module)
    : WCPFeatureHandler(source, module, "Streaming", "WCPStreamingHandler") {
    enter("WCPStreamingHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    leave("WCPStreamingHandler");
}

// Unregisters first, so the module no longer holds a pointer to an object that is being destroyed.
// This dereferences the module, which therefore has to outlive the handler.
WCPStreamingHandler::~WCPStreamingHandler() {
    enter("~WCPStreamingHandler");
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPStreamingHandler");
}

// ---- value tables

std::optional<wcp::StreamingType> WCPStreamingHandler::toProtocolType(StreamingType type) {
    // Unlike the other outgoing tables, this one has no neutral fallback. An empty result tells
    // setupStreaming and startStreaming to refuse the call, and STREAMING_TYPE_NONE ends up there
    // too.
    switch (type) {
        case STREAMING_TYPE_SCREEN: return wcp::STREAMING_TYPE_SCREEN;
        case STREAMING_TYPE_WINDOW: return wcp::STREAMING_TYPE_WINDOW;
        case STREAMING_TYPE_MEDIA: return wcp::STREAMING_TYPE_MEDIA;
        case STREAMING_TYPE_FILE: return wcp::STREAMING_TYPE_FILE;
        case STREAMING_TYPE_TEXT: return wcp::STREAMING_TYPE_TEXT;
        case STREAMING_TYPE_MEETING: return wcp::STREAMING_TYPE_MEETING;
        default: return std::nullopt;
    }
}

// An unlisted value becomes NONE and does not stop the call, so controlStreaming still sends the
// focus and position that came with it.
wcp::StreamingControl WCPStreamingHandler::toProtocolControl(StreamingControl control) {
    switch (control) {
        case STREAMING_CONTROL_PAUSE: return wcp::STREAMING_CONTROL_PAUSE;
        case STREAMING_CONTROL_RESUME: return wcp::STREAMING_CONTROL_RESUME;
        case STREAMING_CONTROL_MUTE: return wcp::STREAMING_CONTROL_MUTE;
        case STREAMING_CONTROL_UNMUTE: return wcp::STREAMING_CONTROL_UNMUTE;
        default: return wcp::STREAMING_CONTROL_NONE;
    }
}

// Focus has three states here: NONE stays distinct from FALSE, so a control call can carry no
// focus value without asking for focus to be removed.
wcp::StreamingFocus WCPStreamingHandler::toProtocolFocus(StreamingFocus focus) {
    switch (focus) {
        case STREAMING_FOCUS_FALSE: return wcp::STREAMING_FOCUS_FALSE;
        case STREAMING_FOCUS_TRUE: return wcp::STREAMING_FOCUS_TRUE;
        default: return wcp::STREAMING_FOCUS_NONE;
    }
}

// AUTO and NONE are separate results. Only a value missing from this list falls back to NONE; a
// request for automatic placement is passed on as such.
wcp::StreamingPosition WCPStreamingHandler::toProtocolPosition(StreamingPosition position) {
    switch (position) {
        case STREAMING_POSITION_0: return wcp::STREAMING_POSITION_0;
        case STREAMING_POSITION_1: return wcp::STREAMING_POSITION_1;
        case STREAMING_POSITION_2: return wcp::STREAMING_POSITION_2;
        case STREAMING_POSITION_3: return wcp::STREAMING_POSITION_3;
        case STREAMING_POSITION_AUTO: return wcp::STREAMING_POSITION_AUTO;
        default: return wcp::STREAMING_POSITION_NONE;
    }
}

// Incoming types cannot be refused, so an unknown one reaches the application as
// STREAMING_TYPE_NONE. Passing that value back to setupStreaming fails, because toProtocolType
// does not accept it. A new type has to be added to both tables.
StreamingType WCPStreamingHandler::fromProtocolType(wcp::StreamingType type) {
    switch (type) {
        case wcp::STREAMING_TYPE_SCREEN: return STREAMING_TYPE_SCREEN;
        case wcp::STREAMING_TYPE_WINDOW: return STREAMING_TYPE_WINDOW;
        case wcp::STREAMING_TYPE_MEDIA: return STREAMING_TYPE_MEDIA;
        case wcp::STREAMING_TYPE_FILE: return STREAMING_TYPE_FILE;
        case wcp::STREAMING_TYPE_TEXT: return STREAMING_TYPE_TEXT;
        case wcp::STREAMING_TYPE_MEETING: return STREAMING_TYPE_MEETING;
        default: return STREAMING_TYPE_NONE;
    }
}

// Mirror of toProtocolControl; a value added to one table needs its counterpart in the other, or
// it turns into NONE on the way through.
StreamingControl WCPStreamingHandler::fromProtocolControl(wcp::StreamingControl control) {
    switch (control) {
        case wcp::STREAMING_CONTROL_PAUSE: return STREAMING_CONTROL_PAUSE;
        case wcp::STREAMING_CONTROL_RESUME: return STREAMING_CONTROL_RESUME;
        case wcp::STREAMING_CONTROL_MUTE: return STREAMING_CONTROL_MUTE;
        case wcp::STREAMING_CONTROL_UNMUTE: return STREAMING_CONTROL_UNMUTE;
        default: return STREAMING_CONTROL_NONE;
    }
}

StreamingFocus WCPStreamingHandler::fromProtocolFocus(wcp::StreamingFocus focus) {
    switch (focus) {
        case wcp::STREAMING_FOCUS_FALSE: return STREAMING_FOCUS_FALSE;
        case wcp::STREAMING_FOCUS_TRUE: return STREAMING_FOCUS_TRUE;
        default: return STREAMING_FOCUS_NONE;
    }
}

StreamingPosition WCPStreamingHandler::fromProtocolPosition(wcp::StreamingPosition position) {
    switch (position) {
        case wcp::STREAMING_POSITION_0: return STREAMING_POSITION_0;
        case wcp::STREAMING_POSITION_1: return STREAMING_POSITION_1;
        case wcp::STREAMING_POSITION_2: return STREAMING_POSITION_2;
        case wcp::STREAMING_POSITION_3: return STREAMING_POSITION_3;
        case wcp::STREAMING_POSITION_AUTO: return STREAMING_POSITION_AUTO;
        default: return STREAMING_POSITION_NONE;
    }
}

// States only travel from the receiver to the application, so there is no reverse table. An
// unlisted state becomes OTHER, which keeps it apart from STOPPED and the other real states.
StreamingState WCPStreamingHandler::fromProtocolState(wcp::StreamingState state) {
    switch (state) {
        case wcp::STREAMING_STATE_PLAYING: return STREAMING_STATE_PLAYING;
        case wcp::STREAMING_STATE_PAUSED: return STREAMING_STATE_PAUSED;
        case wcp::STREAMING_STATE_STOPPED: return STREAMING_STATE_STOPPED;
        case wcp::STREAMING_STATE_MUTE: return STREAMING_STATE_MUTE;
        case wcp::STREAMING_STATE_UNMUTE: return STREAMING_STATE_UNMUTE;
        default: return STREAMING_STATE_OTHER;
    }
}

// Only two reasons are told apart; everything else arrives as OTHER, so the application has to
// rely on the state next to it.
StreamingStateChangeReason WCPStreamingHandler::fromProtocolReason(wcp::StreamingStateChangeReason reason) {
    switch (reason) {
        case wcp::STREAMING_STATE_CHANGE_REASON_REQUEST_FAIL: return STREAMING_REASON_REQUEST_FAIL;
        case wcp::STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON: return STREAMING_REASON_MUTE_IS_ON;
        default: return STREAMING_REASON_OTHER;
    }
}

// ---- operations of the source

int32_t WCPStreamingHandler::sentNothing(const char* operation) {
    // Shared failure exit for setupStreaming and startStreaming, whose module calls return 0 when
    // nothing went out. The other operations do not look at a return value.
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s the module sent nothing\n", operation);
    return WCP_ERROR_SEND_FAILED;
}

// Shared refusal for negative ids. Callers test sessionId < 0, so 0 is a valid session and -1 is
// the first value rejected.
int32_t WCPStreamingHandler::invalidSession(const char* operation, int sessionId) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s Invalid session ID = %d\n", operation,
                            sessionId);
    return WCP_ERROR_INVALID_ARGUMENT;
}

int32_t WCPStreamingHandler::openStreaming(int sessionId) {
    enter("openStreaming");
    // Each share opens under its own id, also while the receiver has not answered the close of the
    // one before: the id is what ties the receiver's answers and notifications to their share.
    mModule->open(sessionId);
    leave("openStreaming");
    // WCP_OK means the request was handed to the module, not that the receiver accepted it. That
    // verdict arrives in openResponse as streamingOpenSuccess or streamingOpenFailure.
    return WCP_OK;
}

int32_t WCPStreamingHandler::closeStreaming(int sessionId) {
    enter("closeStreaming");
    // A negative id means there is nothing to close and counts as success, where stopStreaming
    // would return WCP_ERROR_INVALID_ARGUMENT. A caller can therefore close without first checking
    // whether it ever had a session.
    if (sessionId >= 0) mModule->close(sessionId);
    leave("closeStreaming");
    return WCP_OK;
}

int32_t WCPStreamingHandler::setupStreaming(int sessionId, StreamingType type, std::string sdp, std::string ice) {
    enter("setupStreaming");
    // The type is checked first, then the session, then the source. With an unknown type and
    // session -1 the log names the type, though both cases return the same error code.
    std::optional<wcp::StreamingType> mapped = toProtocolType(type);
    if (!mapped) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s not handle this type %d\n",
                                "setupStreaming", static_cast<int>(type));
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    if (sessionId < 0) return invalidSession("setupStreaming", sessionId);
    // Read once: the source may be going away on another thread (it waits for this call to end,
    // but no longer answers for itself).
    WCPSource* owner = source();
    if (owner == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s the source is gone\n", "setupStreaming");
        return WCP_ERROR_NOT_READY;
    }
    // sdp and ice are moved into the call and must not be read afterwards. Every refusal above
    // happens before this point, so nothing is sent for a rejected setup.
    if (mModule->setupNotify(owner->getClientId(), sessionId, *mapped, std::move(sdp), std::move(ice)) == 0) {
        return sentNothing("setupStreaming");
    }
    leave("setupStreaming");
    return WCP_OK;
}

int32_t WCPStreamingHandler::startStreaming(int sessionId, bool focus, StreamingPosition position, StreamingType type) {
    enter("startStreaming");
    // An unknown position is tolerated and goes out as NONE, while an unknown type below ends the
    // call.
    wcp::StreamingPosition mappedPosition = toProtocolPosition(position);
    // A start without a type the module can name would send nothing: refused here, as a setup is.
    std::optional<wcp::StreamingType> mappedType = toProtocolType(type);
    if (!mappedType) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPStreamingHandler::%s not handle this type %d\n",
                                "startStreaming", static_cast<int>(type));
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    if (sessionId < 0) return invalidSession("startStreaming", sessionId);
    if (mModule->start(sessionId, focus, mappedPosition, *mappedType) == 0) return sentNothing("startStreaming");
    leave("startStreaming");
    return WCP_OK;
}

int32_t WCPStreamingHandler::controlStreaming(int sessionId, StreamingControl control, StreamingFocus focus,
                                              StreamingPosition position, int fileIndex) {
    enter("controlStreaming");
    // None of these three mappings can fail. An unlisted control with STREAMING_FOCUS_TRUE, for
    // example, is sent as control NONE plus focus TRUE. Only a negative session id stops the call;
    // fileIndex is passed on unchecked.
    wcp::StreamingControl mappedControl = toProtocolControl(control);
    wcp::StreamingFocus mappedFocus = toProtocolFocus(focus);
    wcp::StreamingPosition mappedPosition = toProtocolPosition(position);
    if (sessionId < 0) return invalidSession("controlStreaming", sessionId);
    mModule->control(sessionId, mappedControl, mappedFocus, mappedPosition, fileIndex, "");
    leave("controlStreaming");
    return WCP_OK;
}

int32_t WCPStreamingHandler::stopStreaming(int sessionId) {
    enter("stopStreaming");
    if (sessionId < 0) return invalidSession("stopStreaming", sessionId);
    // The outcome is reported later through stopResponse, so the return value covers only the id
    // check.
    mModule->stop(sessionId);
    leave("stopStreaming");
    return WCP_OK;
}

int32_t WCPStreamingHandler::splitStreaming(int sessionId) {
    enter("splitStreaming");
    if (sessionId < 0) return invalidSession("splitStreaming", sessionId);
    // As with stop, success or failure of the split itself comes back through splitResponse.
    mModule->split(sessionId);
    leave("splitStreaming");
    return WCP_OK;
}

// ---- up-calls of the module

WCPSource::WCPSourceCallbackFunctionHandler* WCPStreamingHandler::application(const char* operation) {
    // Entry check for the up-calls. It writes the leave trace itself when there is no handler, so
    // callers can return at once and the enter/leave pair stays complete. Callers keep the
    // returned pointer in a local and do not ask again, so one up-call works with one handler
    // throughout.
    WCPSource::WCPSourceCallbackFunctionHandler* handler = sourceCallbacks();
    if (handler == nullptr) leave(operation);
    return handler;
}

// Generates an up-call that is traced and otherwise ignored. Name serves as the method name and,
// through #Name, as the trace text, so the two cannot drift apart. The parameter stays unnamed
// because it is never read.
#define SERVER_ROLE_ONLY(Name, Parm)                         \
    void WCPStreamingHandler::Name(wcp::Parm&) {             \
        enter(#Name);                              \
        leave(#Name);                               \
    }

// The sender is never asked these: they belong to the receiver's side of the module.
SERVER_ROLE_ONLY(openRequest, StreamingOpenRequestParm)
SERVER_ROLE_ONLY(closeRequest, StreamingCloseRequestParm)
SERVER_ROLE_ONLY(startRequest, StreamingStartRequestParm)
SERVER_ROLE_ONLY(stopRequest, StreamingStopRequestParm)
SERVER_ROLE_ONLY(controlRequest, StreamingControlRequestParm)
SERVER_ROLE_ONLY(splitRequest, StreamingSplitRequestParm)

void WCPStreamingHandler::openResponse(wcp::StreamingOpenResponseParm& parm) {
    enter("openResponse");
    auto* app = application("openResponse");
    if (app == nullptr) return;
    // The session is the one of the request this answers.
    int32_t clientId = 0;
    int32_t sessionId = 0;
    // Client and session must both parse. If either does not, the application hears neither
    // success nor failure for this open.
    if (!toIds("openResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
    // Acceptance carries the file sharing abilities, refusal only the reject code; one answer
    // leads to exactly one of the two callbacks.
    if (parm.isAccept) app->streamingOpenSuccess(clientId, sessionId, parm.isSupportFileSharing, parm.supportFileType);
    else app->streamingOpenFailure(clientId, sessionId, parm.rejectCode);
    leave("openResponse");
}

void WCPStreamingHandler::closeResponse(wcp::StreamingCloseResponseParm& parm) {
    enter("closeResponse");
    auto* app = application("closeResponse");
    if (app == nullptr) return;
    int32_t clientId = 0;
    int32_t sessionId = 0;
    // The close answer carries no success flag, so its arrival with two valid ids is itself the
    // report that the session is closed.
    if (toIds("closeResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) app->streamingClosed(clientId, sessionId);
    leave("closeResponse");
}

void WCPStreamingHandler::startResponse(wcp::StreamingStartResponseParm& parm) {
    enter("startResponse");
    auto* app = application("startResponse");
    if (app == nullptr) return;
    int32_t sessionId = 0;
    // Only the session is parsed as text here; fullscreenClientId is forwarded in the form the
    // module delivered it.
    if (!toIds("startResponse", parm.sessionId, sessionId)) return;
    app->streamingStartResult(sessionId, parm.isSuccess, parm.fullscreenClientId);
    leave("startResponse");
}

void WCPStreamingHandler::stopResponse(wcp::StreamingStopResponseParm& parm) {
    enter("stopResponse");
    auto* app = application("stopResponse");
    if (app == nullptr) return;
    int32_t sessionId = 0;
    // The answer names no client, so the application has to match it to its share by session id
    // alone.
    if (!toIds("stopResponse", parm.sessionId, sessionId)) return;
    app->streamingStopResult(sessionId, parm.isSuccess);
    leave("stopResponse");
}

void WCPStreamingHandler::controlResponse(wcp::StreamingControlResponseParm& parm) {
    enter("controlResponse");
    auto* app = application("controlResponse");
    if (app == nullptr) return;
    int32_t sessionId = 0;
    if (!toIds("controlResponse", parm.sessionId, sessionId)) return;
    // isSuccess tells whether the control request worked but not which one it was. With several
    // outstanding for one session, the application has to keep track of them itself.
    app->streamingControlResult(sessionId, parm.isSuccess);
    leave("controlResponse");
}

void WCPStreamingHandler::splitResponse(wcp::StreamingSplitResponseParm& parm) {
    enter("splitResponse");
    auto* app = application("splitResponse");
    if (app == nullptr) return;
    int32_t sessionId = 0;
    if (!toIds("splitResponse", parm.sessionId, sessionId)) return;
    // The session reported is the one carried in the answer, not one remembered from
    // splitStreaming.
    app->streamingSplitResult(sessionId, parm.isSuccess);
    leave("splitResponse");
}

void WCPStreamingHandler::setupNotification(wcp::StreamingSetupNotificationParm& parm) {
    enter("setupNotification");
    auto* app = application("setupNotification");
    if (app == nullptr) return;
    int32_t clientId = 0;
    int32_t sessionId = 0;
    if (!toIds("setupNotification", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
    // Incoming counterpart of setupStreaming: the receiver's sdp and ice go on unchanged and only
    // the type is mapped. An unknown type still delivers both, labelled STREAMING_TYPE_NONE.
    app->streamingSetupNotification(clientId, sessionId, fromProtocolType(parm.type), parm.sdp, parm.ice);
    leave("setupNotification");
}

void WCPStreamingHandler::requestSetupNotification() {
    // Traced only: the call brings no data, and the application is not told about it.
    enter("requestSetupNotification");
    leave("requestSetupNotification");
}

void WCPStreamingHandler::requestControlNotification(wcp::StreamingRequestControlNotificationParm& parm) {
    enter("requestControlNotification");
    auto* app = application("requestControlNotification");
    if (app == nullptr) return;
    int32_t clientId = 0;
    int32_t sessionId = 0;
    if (!toIds("requestControlNotification", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
    // The receiver is asking for an action here, and nothing is carried out on its behalf: the
    // application decides and may answer with controlStreaming. An unlisted action arrives as
    // STREAMING_CONTROL_NONE.
    app->streamingRequestControlNotification(clientId, sessionId, fromProtocolControl(parm.action));
    leave("requestControlNotification");
}

void WCPStreamingHandler::stateNotifyNotification(wcp::StreamingStateNotifyNotificationParm& parm) {
    enter("stateNotifyNotification");
    auto* app = application("stateNotifyNotification");
    if (app == nullptr) return;
    int32_t clientId = 0;
    int32_t sessionId = 0;
    if (!toIds("stateNotifyNotification", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
    // Each value is mapped on its own, so one unknown entry does not cost the rest: an unlisted
    // state with focus TRUE is delivered as OTHER with TRUE. Only an unreadable id drops the whole
    // notification.
    app->streamingStateNotifyNotification(clientId, sessionId, fromProtocolState(parm.state), fromProtocolFocus(parm.focus),
                                          fromProtocolPosition(parm.position), fromProtocolReason(parm.reason));
    leave("stateNotifyNotification");
}

void WCPStreamingHandler::floatingStateNotifyNotification(int clientId, bool floatingState) {
    enter("floatingStateNotifyNotification");
    auto* app = application("floatingStateNotifyNotification");
    if (app == nullptr) return;
    // The client id is already a number here, so toIds is not needed and a missing application
    // handler is the only reason to drop the call.
    app->streamingFloatingStateNotifyNotification(clientId, floatingState);
    leave("floatingStateNotifyNotification");
}

void WCPStreamingHandler::fullscreenClientIDNotifyNotification(int clientId, int fullscreenClientId) {
    enter("fullscreenClientIDNotifyNotification");
    auto* app = application("fullscreenClientIDNotifyNotification");
    if (app == nullptr) return;
    // Both ids are plain integers and the compiler would not notice a swap: the notification's
    // client comes first, the fullscreen client second.
    app->streamingFullscreenClientIDNotifyNotification(clientId, fullscreenClientId);
    leave("fullscreenClientIDNotifyNotification");
}

}  // namespace wcpsourceprovider
