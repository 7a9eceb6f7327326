/*
 * Keeps one remote control session for the sender: asks the receiver to open, set up and close it,
 * and passes the receiver's mouse, keyboard and touch input on to the application. An open records
 * the session and client ids, its acceptance marks the session open, and a setup answer records
 * which input kinds are granted. An input event reaches the application only when all three agree
 * with it. Calls and answers share this state under one guard, and a close or a refused open
 * resets it.
 */
#include "wcp_remote_control_handler.h"

#include <cassert>

#include "wcp_id_text.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


namespace {

constexpr const char* kHandler = "WCPRemoteControlHandler";

// Both ids arrive as text and are needed as numbers. On false the ids must not be used: most
// callers drop the message, while closeResponse still goes on to end the held session.
bool bothIds(const std::string& clientText, const std::string& otherText, const char* operation, int32_t& clientId,
             int32_t& otherId) {
    return idPairOrDrop(kHandler, operation, clientText, clientId, otherText, "SessionID", otherId);
}

}  // namespace

// Installing the handler comes last, once the base class holds the module, because answers and
// events can come in from then on.
WCPRemoteControlHandler::WCPRemoteControlHandler(WCPSource* source, wcp::RemoteControlModule* module)
    : WCPFeatureHandler(source, module, "RemoteControl", "WCPRemoteControlHandler") {
    enter("WCPRemoteControlHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    leave("WCPRemoteControlHandler");
}

// The module holds a plain pointer to this object, so it is cleared here before the object goes
// away.
WCPRemoteControlHandler::~WCPRemoteControlHandler() {
    enter("~WCPRemoteControlHandler");
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPRemoteControlHandler");
}

// ---- value tables

std::optional<wcp::RemoteControlModuleName> WCPRemoteControlHandler::toModuleSubModule(RemoteControlModuleName name) {
    // There is no default case, so a number cast to the enum that matches no name falls out of the
    // switch and gives an empty result, which setupRemoteControl turns into an error.
    switch (name) {
        case REMOTE_CONTROL_MOUSE: return wcp::REMOTE_CONTROL_MODULE_MOUSE;
        case REMOTE_CONTROL_KEYBOARD: return wcp::REMOTE_CONTROL_MODULE_KEYBOARD;
        case REMOTE_CONTROL_TOUCH: return wcp::REMOTE_CONTROL_MODULE_TOUCH;
    }
    return std::nullopt;
}

// Maps the action number of a received event. An empty result makes controlEventFromNotification
// drop the whole event rather than guess an action.
std::optional<MouseActionType> WCPRemoteControlHandler::fromModuleMouseAction(int32_t action) {
    switch (action) {
        case 0: return MOUSE_ACTION_UP;
        case 1: return MOUSE_ACTION_DOWN;
        case 2: return MOUSE_ACTION_MOVE;
        default: return std::nullopt;  // 3 is a scroll, which this side does not inject
    }
}

// The numbering runs from right to left: 0 is the right key and 2 the left, so a received key of 2
// becomes MOUSE_KEY_LEFT.
std::optional<MouseKeyType> WCPRemoteControlHandler::fromModuleMouseKey(int32_t key) {
    switch (key) {
        case 0: return MOUSE_KEY_RIGHT;
        case 1: return MOUSE_KEY_MIDDLE;
        case 2: return MOUSE_KEY_LEFT;
        default: return std::nullopt;
    }
}

std::optional<KeyboardActionType> WCPRemoteControlHandler::fromModuleKeyboardAction(int32_t action) {
    switch (action) {
        case 0: return KEYBOARD_ACTION_UP;
        case 1: return KEYBOARD_ACTION_DOWN;
        default: return std::nullopt;
    }
}

std::optional<TouchActionType> WCPRemoteControlHandler::fromModuleTouchAction(int32_t action) {
    switch (action) {
        case 0: return TOUCH_ACTION_UP;
        case 1: return TOUCH_ACTION_DOWN;
        case 2: return TOUCH_ACTION_MOVE;
        default: return std::nullopt;
    }
}

// ---- operations

void WCPRemoteControlHandler::forgetSession() {
    // Takes the guard itself, so a caller must have released it first. The client id may stay as
    // it is: -1 as session id already means that none is held, and the next open overwrites both.
    std::lock_guard<std::mutex> lock(guard());
    mSessionId = -1;
    mOpen = false;
    mMouseGranted = mKeyboardGranted = mTouchGranted = false;
}

int32_t WCPRemoteControlHandler::openRemoteControl(int clientId, int sessionId) {
    enter("openRemoteControl");
    // One session at a time: a new open only after the last was closed.
    bool first;
    {
        std::lock_guard<std::mutex> lock(guard());
        // The test and the claim happen under one lock, so of two threads opening at once only one
        // finds -1 and sends. With session 5 held, an open for 6 changes nothing and sends
        // nothing, yet still returns WCP_OK.
        first = mSessionId == -1;
        if (first) {
            mSessionId = sessionId;
            mClientId = clientId;
        }
    }
    // Sent after the ids are stored, so that even a quick answer finds them in openResponse, and
    // outside the lock, so that the guard is not held during the module call.
    if (first) mModule->open(clientId, sessionId);
    leave("openRemoteControl");
    return WCP_OK;
}

int32_t WCPRemoteControlHandler::closeRemoteControl(int clientId, int sessionId) {
    enter("closeRemoteControl");
    // A negative id names no session: nothing is sent, the held state stays, and the result is
    // still WCP_OK.
    if (sessionId >= 0) {
        mModule->close(clientId, sessionId);
        // From the close on, the receiver's input no longer drives this machine, answer or not.
        forgetSession();
    }
    leave("closeRemoteControl");
    return WCP_OK;
}

int32_t WCPRemoteControlHandler::setupRemoteControl(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules) {
    enter("setupRemoteControl");
    // Checked before anything is mapped or sent, so a refused call has no effect on the receiver
    // or on the grants.
    if (sessionId < 0) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteControlHandler::%s Invalid session ID = %d\n",
                                "setupRemoteControl", sessionId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    std::vector<wcp::RemoteControlModuleName> wanted;
    wanted.reserve(modules.size());
    for (RemoteControlModuleName name : modules) {
        // One unknown name refuses the whole request. The list is built in full before the send,
        // so the receiver never gets part of it.
        auto mapped = toModuleSubModule(name);
        if (!mapped) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                    "WCPRemoteControlHandler::%s not support this remote control sub module %d\n",
                                    "setupRemoteControl", static_cast<int>(name));
            return WCP_ERROR_INVALID_ARGUMENT;
        }
        wanted.push_back(*mapped);
    }
    // Asking grants nothing yet: the grant flags change only when setupResponse handles the
    // answer.
    mModule->setup(clientId, sessionId, std::move(wanted));
    leave("setupRemoteControl");
    return WCP_OK;
}

// ---- up-calls

#define CONTROL_SERVER_ONLY(Name, Parm)               \
    void WCPRemoteControlHandler::Name(wcp::Parm&) {  \
        enter(#Name);                         \
        leave(#Name);                          \
    }

// The sender never runs the module as server.
CONTROL_SERVER_ONLY(openRequest, RemoteControlOpenRequestParm)
CONTROL_SERVER_ONLY(closeRequest, RemoteControlCloseRequestParm)
CONTROL_SERVER_ONLY(setupRequest, RemoteControlSetupRequestParm)
CONTROL_SERVER_ONLY(stateSyncRequest, RemoteControlStateSyncRequestParm)

void WCPRemoteControlHandler::openResponse(wcp::RemoteControlOpenResponseParm& parm) {
    enter("openResponse");
    int32_t clientId = 0, sessionId = 0;
    if (!bothIds(parm.clientId, parm.sessionId, "openResponse", clientId, sessionId)) return;
    {
        std::unique_lock<std::mutex> lock(guard());
        // Both ids must match, since the answer may belong to an open other than the one held.
        bool ours = sessionId == mSessionId && clientId == mClientId;
        if (parm.isAccept && ours) {
            // Only this lets input through; until then eventAllowed refuses each event, even if a
            // grant has already been recorded.
            mOpen = true;
        } else if (parm.isAccept) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                    "WCPRemoteControlHandler::%s accepted session %d of client %d is not the one opened (%d)\n",
                                    "openResponse", sessionId, clientId, mSessionId);
        } else if (ours) {
            // A refused open holds no session: the next open goes out.
            lock.unlock();
            // The lock had to be released before this call, because forgetSession locks the same
            // mutex and would otherwise wait for itself.
            forgetSession();
        }
    }
    // The application hears the answer even when its ids are not those held; only the state of
    // this handler depends on the match.
    if (auto* app = sourceCallbacks()) app->remoteControlOpenResult(clientId, sessionId, parm.isAccept);
    leave("openResponse");
}

void WCPRemoteControlHandler::closeResponse(wcp::RemoteControlCloseResponseParm& parm) {
    enter("closeResponse");
    int32_t clientId = 0, sessionId = 0;
    const bool named = bothIds(parm.clientId, parm.sessionId, "closeResponse", clientId, sessionId);
    {
        // The close of an earlier session (its ids are those of the request it answers) leaves the
        // session opened since alone; the held session's is over whether or not anybody listens.
        std::unique_lock<std::mutex> lock(guard());
        // With session 8 opened after 7 was closed, a late answer for 7 counts as earlier and 8
        // stays. An answer whose ids cannot be read is not taken as earlier, so it ends the held
        // session.
        const bool earlier = named && mSessionId >= 0 && (sessionId != mSessionId || clientId != mClientId);
        lock.unlock();
        if (!earlier) forgetSession();
    }
    if (auto* app = sourceCallbacks()) {
        // Without readable ids there is nothing to tell the application, though the session has
        // been forgotten above.
        if (named) app->remoteControlClosed(clientId, sessionId);
    }
    leave("closeResponse");
}

void WCPRemoteControlHandler::requestFailed(wcp::RequestFailedParm& parm) {
    enter("requestFailed");
    // A failed setup goes through setupResponse as an answer that lists no modules. For the held
    // session this clears all three grants, and the application gets a result instead of waiting.
    // Other failed methods are not acted on here.
    if (parm.method == wcp::RemoteControlModule::METHOD_REMOTE_CONTROL_SETUP) {
        wcp::RemoteControlSetupResponseParm nothing;
        nothing.id = parm.id;
        nothing.clientId = parm.clientId;
        nothing.sessionId = parm.sessionId;
        setupResponse(nothing);
    }
    leave("requestFailed");
}

void WCPRemoteControlHandler::setupResponse(wcp::RemoteControlSetupResponseParm& parm) {
    // Collected in locals first and stored together later under the guard. A kind listed twice has
    // no further effect, and an unknown one is logged and skipped while the rest still count.
    bool mouse = false, keyboard = false, touch = false;
    for (wcp::RemoteControlModuleName granted : parm.modules) {
        switch (granted) {
            case wcp::REMOTE_CONTROL_MODULE_MOUSE: mouse = true; break;
            case wcp::REMOTE_CONTROL_MODULE_KEYBOARD: keyboard = true; break;
            case wcp::REMOTE_CONTROL_MODULE_TOUCH: touch = true; break;
            default:
                wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                        "WCPRemoteControlHandler::%s not parser this remote control sub module %d\n",
                                        "setupResponse", static_cast<int>(granted));
                break;
        }
    }
    enter("setupResponse");
    int32_t clientId = 0, sessionId = 0;
    if (!bothIds(parm.clientId, parm.sessionId, "setupResponse", clientId, sessionId)) return;
    // The grant replaces any earlier one, and counts only for the session this side opened.
    {
        std::lock_guard<std::mutex> lock(guard());
        // The test for a held session comes first because the client id outlives its session.
        // Flags are overwritten, not added: if mouse was granted and a new answer lists only
        // keyboard, mouse input is refused from then on.
        if (mSessionId >= 0 && sessionId == mSessionId && clientId == mClientId) {
            mMouseGranted = mouse;
            mKeyboardGranted = keyboard;
            mTouchGranted = touch;
        } else {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                    "WCPRemoteControlHandler::%s grant for session %d of client %d is not for the one opened (%d)\n",
                                    "setupResponse", sessionId, clientId, mSessionId);
        }
    }
    if (auto* app = sourceCallbacks()) {
        // Height goes before width in this call, and likewise in controlAreaNotification; swapping
        // them would compile unnoticed.
        app->remoteControlSetupResult(clientId, sessionId, mouse, keyboard, touch, parm.sourceScreenHeight,
                                      parm.sourceScreenWidth);
    }
    leave("setupResponse");
}

// Received state is neither stored nor passed on; open state and grants come only from the answers
// to open and setup.
void WCPRemoteControlHandler::stateSyncResponse(wcp::RemoteControlStateSyncResponeParm&) {
    enter("stateSyncResponse", WCP_PROVIDER_LOG_VERBOSE);
    leave("stateSyncResponse", WCP_PROVIDER_LOG_VERBOSE);
}

void WCPRemoteControlHandler::stateNotification(wcp::RemoteControlStateNotificationParm&) {
    enter("stateNotification", WCP_PROVIDER_LOG_VERBOSE);
    leave("stateNotification", WCP_PROVIDER_LOG_VERBOSE);
}

// Decides under the guard whether an event may reach the application, and logs the reason when it
// may not. The kind must match its own flag: with only keyboard granted, a touch event for the
// right session is still refused.
bool WCPRemoteControlHandler::eventAllowed(const wcp::RemoteControlEventNotificationParm& parm, int32_t clientId,
                                           int32_t sessionId) const {
    std::lock_guard<std::mutex> lock(guard());
    const char* refusal = nullptr;
    bool granted = (parm.eventType == wcp::REMOTE_CONTROL_MODULE_MOUSE && mMouseGranted) ||
                   (parm.eventType == wcp::REMOTE_CONTROL_MODULE_KEYBOARD && mKeyboardGranted) ||
                   (parm.eventType == wcp::REMOTE_CONTROL_MODULE_TOUCH && mTouchGranted);
    // The first failing test gives the logged reason, so an event arriving after a close is
    // reported as not open, not as a wrong session.
    if (!mOpen) refusal = "remote control is not open";
    else if (sessionId != mSessionId || clientId != mClientId) refusal = "not for the open session";
    else if (!granted) refusal = "input kind not granted";
    if (refusal == nullptr) return true;
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                            "WCPRemoteControlHandler::%s event %d of client %d session %d dropped: %s\n",
                            "controlEventFromNotification", static_cast<int>(parm.eventType), clientId, sessionId, refusal);
    return false;
}

void WCPRemoteControlHandler::controlEventFromNotification(wcp::RemoteControlEventNotificationParm& parm) {
    static const char* const kOperation = "controlEventFromNotification";
    enter(kOperation);
    // Unknown kinds are turned away first, which is why the last branch below can take whatever is
    // neither mouse nor keyboard as touch.
    switch (parm.eventType) {
        case wcp::REMOTE_CONTROL_MODULE_MOUSE:
        case wcp::REMOTE_CONTROL_MODULE_KEYBOARD:
        case wcp::REMOTE_CONTROL_MODULE_TOUCH: break;
        default:
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteControlHandler::%s unexpected remote control event = %d\n",
                                    kOperation, static_cast<int>(parm.eventType));
            return;
    }
    int32_t clientId = 0, sessionId = 0;
    if (!bothIds(parm.clientId, parm.sessionId, kOperation, clientId, sessionId)) return;
    // Must stay ahead of the dispatch: it is the only check of session and grant between a
    // received event and the application.
    if (!eventAllowed(parm, clientId, sessionId)) return;
    auto* app = sourceCallbacks();
    if (app == nullptr) {
        leave(kOperation);
        return;
    }
    auto rejected = [&](const char* what, int32_t value) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPRemoteControlHandler::%s unexpected %s = %d\n", kOperation, what,
                                value);
    };
    if (parm.eventType == wcp::REMOTE_CONTROL_MODULE_MOUSE) {
        const auto& event = parm.mouseEvent;
        auto action = fromModuleMouseAction(event.action);
        if (!action) return rejected("mouse action", event.action);
        auto key = fromModuleMouseKey(event.key);
        // The key is required for moves as well: action 2 with key 2 is passed on as a move with
        // the left key, while action 2 with key 5 is dropped.
        if (!key) return rejected("mouse key", event.key);
        app->remoteControlMouseEventNotification(clientId, sessionId, *action, *key, event.x, event.y);
    } else if (parm.eventType == wcp::REMOTE_CONTROL_MODULE_KEYBOARD) {
        const auto& event = parm.keyboardEvent;
        auto action = fromModuleKeyboardAction(event.action);
        if (!action) return rejected("keyboard action", event.action);
        app->remoteControlKeyboardEventNotification(clientId, sessionId, *action, event.keyCode);
    } else {
        const auto& event = parm.touchEvent;
        auto action = fromModuleTouchAction(event.action);
        if (!action) return rejected("touch action", event.action);
        app->remoteControlTouchEventNotification(clientId, sessionId, *action, event.numberOfPoint, event.x, event.y);
    }
    leave(kOperation);
}

void WCPRemoteControlHandler::controlAreaNotification(wcp::RemoteControlControlAreaNotificationParm& parm) {
    enter("controlAreaNotification", WCP_PROVIDER_LOG_VERBOSE);
    // Only a client id is read here, so the area is passed on without comparing it with the held
    // session or its grants.
    auto clientId = idOrDrop(kHandler, parm.clientId, "ClientID", "controlAreaNotification");
    if (!clientId) return;
    wcp_source_provider_log(WCP_PROVIDER_LOG_VERBOSE,
                            "WCPRemoteControlHandler::%s clientId = %d, sourceWidth = %d, sourceHeight =%d\n",
                            "controlAreaNotification", *clientId, static_cast<int>(parm.sourceScreenWidth),
                            static_cast<int>(parm.sourceScreenHeight));
    if (auto* app = sourceCallbacks()) {
        app->remoteControlAreaNotification(*clientId, parm.sourceScreenHeight, parm.sourceScreenWidth);
    }
    leave("controlAreaNotification", WCP_PROVIDER_LOG_VERBOSE);
}

}  // namespace wcpsourceprovider
