/*
 * Translates moderation between the application's types and those of the protocol module, in both
 * directions. An operation checks and converts its arguments and hands them to the module; WCP_OK
 * says only that this was done, and the receiver's answer arrives later in a response slot. The
 * slots turn id texts into numbers, convert values and call the application through the source's
 * callbacks. Between calls the handler keeps the role asked for last and what the receiver last
 * said about its password.
 */
#include "wcp_moderation_handler.h"

#include <cassert>
#include <optional>

#include "wcp_id_text.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {

// The format is pasted between string literals, so it must be a literal itself, with one %d for
// the value. The cast lets enums and ints go through the same variable arguments.
#define MODERATION_REFUSE(format, name, value) \
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPModerationHandler::%s " format "\n", name, static_cast<int>(value))

namespace {

// Adds the class name for the shared helper's log line. The helper is called by its qualified name
// because this overload would hide it from a plain lookup. An empty result makes the slots below
// return without telling the application.
std::optional<int32_t> idOrDrop(const std::string& text, const char* what, const char* operation) {
    return wcpsourceprovider::idOrDrop("WCPModerationHandler", text, what, operation);
}

// Keeps the low 32 bits: 6 stays 6, and 4294967302 (2^32 + 6) becomes 6 as well.
int32_t cutTo32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

WCPModerationHandler::WCPModerationHandler(WCPSource* source, wcp::ModerationModule* module)
    : WCPFeatureHandler(source, module, "Moderation", "WCPModerationHandler") {
    enter("WCPModerationHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    // From here on the module's answers can reach this object, so the registration comes last,
    // after the base has its source and module.
    mModule->setModuleFunctionHandler(this);
    leave("WCPModerationHandler");
}

WCPModerationHandler::~WCPModerationHandler() {
    enter("~WCPModerationHandler");
    // Takes the pointer back before this object is gone. The module is still used here, so it has
    // to outlive the handler.
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPModerationHandler");
}

// ---- value tables

bool WCPModerationHandler::toModuleSessionType(ModerationSessionType type, wcp::ModerationSessionType& out) {
    // Refuses what lies outside the range and then carries the number over unchanged, so both
    // enums must keep the same numbers from screen to any2any. On false, out is not written.
    if (type < MODERATION_SESSION_SCREEN || type > MODERATION_SESSION_ANY2ANY) return false;
    out = static_cast<wcp::ModerationSessionType>(static_cast<int32_t>(type));
    return true;
}

ModerationSessionType WCPModerationHandler::fromModuleSessionType(wcp::ModerationSessionType type) {
    // "video" and anything unknown have no client-layer name.
    if (type < wcp::MODERATION_SESSION_TYPE_SCREEN || type > wcp::MODERATION_SESSION_TYPE_ANY2ANY) return MODERATION_SESSION_NONE;
    // The same number goes back, under the same condition as in toModuleSessionType.
    return static_cast<ModerationSessionType>(static_cast<int32_t>(type));
}

// Maps by name, so the two role enums may be numbered differently. A role added to the client's
// enum is refused until it gets a case here.
bool WCPModerationHandler::toModuleRole(ModerationRole role, wcp::ModerationRole& out) {
    switch (role) {
        case MODERATION_ROLE_ATTENDEE: out = wcp::MODERATION_ROLE_ATTENDEE; return true;
        case MODERATION_ROLE_MODERATOR: out = wcp::MODERATION_ROLE_MODERATOR; return true;
        case MODERATION_ROLE_PRESENTER: out = wcp::MODERATION_ROLE_PRESENTER; return true;
        default: return false;
    }
}

ModerationRole WCPModerationHandler::fromModuleRole(wcp::ModerationRole role) {
    if (role == wcp::MODERATION_ROLE_MODERATOR) return MODERATION_ROLE_MODERATOR;
    if (role == wcp::MODERATION_ROLE_PRESENTER) return MODERATION_ROLE_PRESENTER;
    // Any other value reads as attendee, so an unknown role is not shown to the application as
    // moderator or presenter.
    return MODERATION_ROLE_ATTENDEE;
}

bool WCPModerationHandler::toModuleControl(ModerationControl action, wcp::ModerationControl& out) {
    // A range check and a cast again: the actions from pause to none must have equal numbers on
    // both sides, and a new one has to lie between them to be let through.
    if (action < MODERATION_CONTROL_PAUSE || action > MODERATION_CONTROL_NONE) return false;
    out = static_cast<wcp::ModerationControl>(static_cast<int32_t>(action));
    return true;
}

// Narrower than the way out: a pause can be sent, but of the actions received just these four keep
// their name, and the rest become none.
ModerationControl WCPModerationHandler::fromModuleControl(wcp::ModerationControl action) {
    switch (action) {
        case wcp::MODERATION_CONTROL_STOP: return MODERATION_CONTROL_STOP;
        case wcp::MODERATION_CONTROL_DISCONNECT: return MODERATION_CONTROL_DISCONNECT;
        case wcp::MODERATION_CONTROL_LOCK: return MODERATION_CONTROL_LOCK;
        case wcp::MODERATION_CONTROL_UNLOCK: return MODERATION_CONTROL_UNLOCK;
        default: return MODERATION_CONTROL_NONE;
    }
}

// Has no way to refuse, unlike its neighbours: a value that is neither false nor true is sent as
// none, and controlModeration goes on.
wcp::ModerationFocus WCPModerationHandler::toModuleFocus(ModerationFocus focus) {
    if (focus == MODERATION_FOCUS_FALSE) return wcp::MODERATION_FOCUS_FALSE;
    if (focus == MODERATION_FOCUS_TRUE) return wcp::MODERATION_FOCUS_TRUE;
    return wcp::MODERATION_FOCUS_NONE;
}

bool WCPModerationHandler::toModulePosition(ModerationPosition position, wcp::ModerationPosition& out) {
    // "auto" is not offered to the moderator: 4 is refused rather than sent.
    if ((position >= MODERATION_POSITION_0 && position <= MODERATION_POSITION_3) || position == MODERATION_POSITION_NONE) {
        out = static_cast<wcp::ModerationPosition>(static_cast<int32_t>(position));
        return true;
    }
    return false;
}

// Copies the receiver's list in its order, sessions within clients. Values outside the known
// ranges are replaced one by one, so a strange field does not cost the application the whole
// entry.
std::vector<ModerationClientInfo> WCPModerationHandler::fromModuleClients(const std::vector<wcp::ModerationClientInfo>& clients) {
    std::vector<ModerationClientInfo> result;
    result.reserve(clients.size());
    for (const auto& client : clients) {
        ModerationClientInfo info;
        info.clientName = client.clientName;
        info.clientId = client.clientId;
        info.clientStreaming = client.clientStreaming;
        for (const auto& session : client.sessions) {
            ModerationSessionInfo entry;
            entry.sessionId = session.sessionId;
            entry.type = fromModuleSessionType(session.sessionType);
            // States 1 and 2 pass, anything else becomes 0: a 7 is reported as 0.
            entry.state = (session.state == 1 || session.state == 2) ? session.state : 0;
            // Here the fallback is 2: audio 0 and 1 pass, while -1 or 5 is reported as 2.
            entry.audio = (session.audio == 0 || session.audio == 1) ? session.audio : 2;
            // Only an explicit false clears the flag; a focus of none counts as focused.
            entry.focus = session.focus != wcp::MODERATION_FOCUS_FALSE;
            // Auto is accepted here although toModulePosition refuses to send it: a receiver may
            // report a position that a moderator cannot ask for.
            entry.position = (session.position >= wcp::MODERATION_POSITION_0 && session.position <= wcp::MODERATION_POSITION_AUTO)
                                 ? static_cast<ModerationPosition>(static_cast<int32_t>(session.position))
                                 : MODERATION_POSITION_NONE;
            info.sessions.push_back(std::move(entry));
        }
        result.push_back(std::move(info));
    }
    return result;
}

// ---- operations

int32_t WCPModerationHandler::openModeration(int clientId) {
    // The outcome comes through openResponse, as moderationOpenSuccess or moderationOpenFailure.
    enter("openModeration");
    mModule->open(clientId);
    leave("openModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::closeModeration(int clientId) {
    enter("closeModeration");
    mModule->close(clientId);
    leave("closeModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::startModeration(int clientId) {
    // Answered by startResponse, or by requestFailed when the request itself fails; both end in
    // moderationStartResult.
    enter("startModeration");
    mModule->start(clientId);
    leave("startModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::stopModeration(int clientId) {
    enter("stopModeration");
    mModule->stop(clientId);
    leave("stopModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::listSyncModeration(int clientId) {
    // The list comes through listSyncResponse; a failed request gives an empty one through
    // requestFailed.
    enter("listSyncModeration");
    mModule->listSync(clientId);
    leave("listSyncModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::setupModeration(int sessionId, ModerationSessionType type, std::string sdp, std::string ice) {
    enter("setupModeration");
    // Left unset until toModuleSessionType returns true, so it must not be read on the refusal
    // path.
    wcp::ModerationSessionType moduleType;
    if (!toModuleSessionType(type, moduleType)) {
        MODERATION_REFUSE("not handle this type %d", "setupModeration", type);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    // Zero is a valid session id; only negative ones are refused.
    if (sessionId < 0) {
        MODERATION_REFUSE("Invalid session ID = %d", "setupModeration", sessionId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    // Read once: the source may be going away on another thread (it waits for this call to end,
    // but no longer answers for itself).
    WCPSource* owner = source();
    // This operation takes no client id from its caller and needs the source for it, hence a check
    // that the other operations do without.
    if (owner == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPModerationHandler::%s the source is gone\n", "setupModeration");
        return WCP_ERROR_NOT_READY;
    }
    mModule->setupNotify(owner->getClientId(), sessionId, moduleType, std::move(sdp), std::move(ice));
    leave("setupModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::roleChangeModeration(int clientId, ModerationLoginType loginType, std::string first,
                                                   std::string second, ModerationRole role) {
    enter("roleChangeModeration");
    // Checked before the cast below, which carries the number over: none and password must have
    // equal values in both enums.
    if (loginType != MODERATION_LOGIN_NONE && loginType != MODERATION_LOGIN_PASSWORD) {
        MODERATION_REFUSE("not handle this type %d", "roleChangeModeration", loginType);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    wcp::ModerationRole moduleRole;
    if (!toModuleRole(role, moduleRole)) {
        MODERATION_REFUSE("not handle this role %d", "roleChangeModeration", role);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    // Stored before the request goes out, so that roleChangeResponse finds it, and after the
    // checks, so that a refused call leaves the earlier role in place.
    mRequestRole = role;
    mModule->roleChange(clientId, static_cast<wcp::ModerationLoginType>(static_cast<int32_t>(loginType)), std::move(first),
                        std::move(second), moduleRole);
    leave("roleChangeModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::controlModeration(int clientId, int presenterId, int sessionId, ModerationControl action,
                                                ModerationFocus focus, ModerationPosition position, int permission) {
    enter("controlModeration");
    wcp::ModerationControl moduleAction;
    if (!toModuleControl(action, moduleAction)) {
        MODERATION_REFUSE("not handle this action %d", "controlModeration", action);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    // Cannot fail, so just the action and the position decide whether the call is refused. The ids
    // and the permission are passed on as given.
    wcp::ModerationFocus moduleFocus = toModuleFocus(focus);
    wcp::ModerationPosition modulePosition;
    if (!toModulePosition(position, modulePosition)) {
        MODERATION_REFUSE("not handle this position %d", "controlModeration", position);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    mModule->control(clientId, presenterId, sessionId, moduleAction, moduleFocus, modulePosition, permission);
    leave("controlModeration");
    return WCP_OK;
}

int32_t WCPModerationHandler::passwordChange(int clientId, ModerationLoginType loginType, std::string password,
                                             std::string newPassword) {
    enter("passwordChange");
    if (loginType != MODERATION_LOGIN_NONE && loginType != MODERATION_LOGIN_PASSWORD) {
        // Logs the login type alone; neither password may appear in a log line.
        MODERATION_REFUSE("not handle this login type %d", "passwordChange", loginType);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    mModule->passwordChange(clientId, static_cast<wcp::ModerationLoginType>(static_cast<int32_t>(loginType)),
                            std::move(password), std::move(newPassword));
    leave("passwordChange");
    return WCP_OK;
}

// ---- module up-calls. The sender never runs the module as server: the request slots only trace.

#define TRACE_ONLY(Slot, Parm)                      \
    void WCPModerationHandler::Slot(wcp::Parm&) {   \
        enter(#Slot);                    \
        leave(#Slot);                     \
    }

// Each line defines one override. The parameter has no name and is not read, and no reply is sent
// from these slots.
TRACE_ONLY(openRequest, ModerationOpenRequestParm)
TRACE_ONLY(closeRequest, ModerationCloseRequestParm)
TRACE_ONLY(startRequest, ModerationStartRequestParm)
TRACE_ONLY(stopRequest, ModerationStopRequestParm)
TRACE_ONLY(roleChangeRequest, ModerationRoleChangeRequestParm)
TRACE_ONLY(listSyncRequest, ModerationListSyncRequestParm)
TRACE_ONLY(controlRequest, ModerationControlRequestParm)
TRACE_ONLY(passwordChangeRequest, ModerationPasswordChangeRequestParm)

void WCPModerationHandler::openResponse(wcp::ModerationOpenResponseParm& parm) {
    enter("openResponse");
    auto clientId = idOrDrop(parm.clientId, "ClientID", "openResponse");
    // An id that cannot be read ends the call here: the application then hears neither success nor
    // failure.
    if (!clientId) return;
    // Without callbacks the answer is dropped. The pointer is fetched anew in each slot and not
    // kept.
    if (auto* callback = sourceCallbacks()) {
        if (parm.error == wcp::MODERATION_ERROR_SUCCESS) {
            callback->moderationOpenSuccess(*clientId);
        } else {
            // Every error other than success ends here, and its code is not passed on.
            callback->moderationOpenFailure(*clientId);
        }
    }
    leave("openResponse");
}

void WCPModerationHandler::closeResponse(wcp::ModerationCloseResponseParm& parm) {
    enter("closeResponse");
    auto clientId = idOrDrop(parm.clientId, "ClientID", "closeResponse");
    if (!clientId) return;
    // Reported as closed whatever else the answer holds; only the client id is looked at.
    if (auto* callback = sourceCallbacks()) callback->moderationClosed(*clientId);
    leave("closeResponse");
}

void WCPModerationHandler::startResponse(wcp::ModerationStartResponseParm& parm) {
    enter("startResponse");
    // Both fields are set together and before the callback, which reads them. A password login
    // with length 6 gives (false, 6); any other login type gives (true, 0), even if the answer
    // carries a length.
    if (parm.loginType == wcp::MODERATION_LOGIN_TYPE_PASSWORD) {
        mOpenSecurity = false;
        mPasswordLength = cutTo32(parm.passwordLength);
    } else {
        mOpenSecurity = true;
        mPasswordLength = 0;
    }
    if (auto* callback = sourceCallbacks()) callback->moderationStartResult(mOpenSecurity, mPasswordLength);
    leave("startResponse");
}

void WCPModerationHandler::stopResponse(wcp::ModerationStopResponseParm& parm) {
    enter("stopResponse");
    if (auto* callback = sourceCallbacks()) callback->moderationStopResult(parm.result);
    leave("stopResponse");
}

void WCPModerationHandler::roleChangeResponse(wcp::ModerationRoleChangeResponseParm& parm) {
    enter("roleChangeResponse");
    // The role comes from the request, the error from the answer: after asking for presenter, the
    // application gets presenter together with the error value.
    if (auto* callback = sourceCallbacks()) callback->moderationRoleChangeResult(mRequestRole, parm.error);
    leave("roleChangeResponse");
}

void WCPModerationHandler::listSyncResponse(wcp::ModerationListSyncResponseParm& parm) {
    enter("listSyncResponse");
    if (auto* callback = sourceCallbacks()) callback->moderationListSyncResult(fromModuleClients(parm.clients));
    leave("listSyncResponse");
}

void WCPModerationHandler::requestFailed(wcp::RequestFailedParm& parm) {
    enter("requestFailed");
    if (auto* callback = sourceCallbacks()) {
        // Only start and list sync report a failure to the application here; for other methods the
        // slot ends without a callback.
        if (parm.method == wcp::ModerationModule::METHOD_MODERATION_START) {
            // The length -1 sets a failed start apart from an open receiver, reported as (true,
            // 0). The stored fields keep their earlier values.
            callback->moderationStartResult(false, -1);
        } else if (parm.method == wcp::ModerationModule::METHOD_MODERATION_LISTSYNC) {
            // An answer that lists no clients looks the same to the application.
            callback->moderationListSyncResult({});
        }
    }
    leave("requestFailed");
}

void WCPModerationHandler::controlResponse(wcp::ModerationControlResponseParm& parm) {
    enter("controlResponse");
    if (auto* callback = sourceCallbacks()) callback->moderationControlResult(parm.error);
    leave("controlResponse");
}

void WCPModerationHandler::passwordChangeResponse(wcp::ModerationPasswordChangeResponseParm& parm) {
    enter("passwordChangeResponse");
    if (auto* callback = sourceCallbacks()) callback->moderationPasswordChangeResult(parm.error);
    leave("passwordChangeResponse");
}

void WCPModerationHandler::setupNotification(wcp::ModerationSetupNotificationParm& parm) {
    enter("setupNotification");
    auto clientId = idOrDrop(parm.clientId, "ClientID", "setupNotification");
    if (!clientId) return;
    // Both ids must be readable. The client id is tried first, so when both are bad only that one
    // is looked at.
    auto sessionId = idOrDrop(parm.sessionId, "SessionID", "setupNotification");
    if (!sessionId) return;
    if (auto* callback = sourceCallbacks()) {
        // A session type without a client-layer name still gets through, as none; the application
        // has to expect it.
        callback->moderationSetupNotification(*clientId, *sessionId, fromModuleSessionType(parm.type), parm.sdp, parm.ice);
    }
    leave("setupNotification");
}

void WCPModerationHandler::listNotifyNotification(wcp::ModerationListNotifyNotificationParm& parm) {
    enter("listNotifyNotification");
    if (auto* callback = sourceCallbacks()) {
        // Uses the same conversion as listSyncResponse, so the application sees requested and
        // announced lists in one form.
        callback->moderationListNotifyNotification(fromModuleClients(parm.clients));
    }
    leave("listNotifyNotification");
}

void WCPModerationHandler::roleNotifyNotification(wcp::ModerationRoleNotifyNotificationParm& parm) {
    enter("roleNotifyNotification");
    if (auto* callback = sourceCallbacks()) {
        callback->moderationRoleNotifyNotification(fromModuleRole(parm.role), parm.moderatorName);
    }
    leave("roleNotifyNotification");
}

void WCPModerationHandler::requestControlNotification(wcp::ModerationRequestControlNotificationParm& parm) {
    enter("requestControlNotification");
    if (auto* callback = sourceCallbacks()) {
        // An action outside stop, disconnect, lock and unlock still causes a callback, with none
        // as the action; the permission is passed on unchanged.
        callback->moderationRequestControlNotification(fromModuleControl(parm.action), parm.permission);
    }
    leave("requestControlNotification");
}

void WCPModerationHandler::passwordChangeNotification(wcp::ModerationPasswordChangeNotificationParm& parm) {
    enter("passwordChangeNotification");
    // No login type is looked at here, so the length alone decides: 6 means a password of that
    // length, 0 means that none is needed.
    if (parm.passwordLength != 0) {
        mOpenSecurity = false;
        mPasswordLength = cutTo32(parm.passwordLength);
    } else {
        mOpenSecurity = true;
        mPasswordLength = 0;
    }
    // The callback gets just the length, so 0 is how the application learns that the receiver is
    // now open.
    if (auto* callback = sourceCallbacks()) callback->moderationPasswordChangeNotification(mPasswordLength);
    leave("passwordChangeNotification");
}

}  // namespace wcpsourceprovider
