// The receiver half of the moderation module: the sender's requests, their answers and the
// receiver's notifications.
#include "protocol/moderation_module.h"

#include <utility>

#include "moderation_words.h"
#include "protocol/error_exceptions.h"
#include "protocol/method_table.h"

namespace wirelesscollaborationprotocol {

using namespace moderation;

// ---- Receiver side: requests ----

int ModerationModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    // The lambda relies on runHandler to skip it when the null test passed beside it is false,
    // because it dereferences the request at once. It returns 1 whatever handleRequest returned,
    // so a dropped, refused or unknown request is not told apart from an accepted one at this
    // point.
    return runHandler(Inbound::Request, request != nullptr, [&] {
        handleRequest(*request);
        return 1;
    });
}

// Looks the method name up in a table and calls the member function stored beside it. A handler
// returns 1 when the request was held for an answer and 0 when it was dropped or refused. The
// answer is sent later, when the application calls the matching accept, reject or report method.
int ModerationModule::handleRequest(const jsonrpcpp::Request& request) {
    using Handler = int (ModerationModule::*)(const jsonrpcpp::Request&);
    using H = ModerationModuleCallbackFunctionHandler;
    using Self = ModerationModule;
    // The table is static, so it is built once, on the first request. Five rows share the body of
    // handleClientIdRequest and differ in the parameter type, the slot and the callback given as
    // template arguments. The other three requests carry more members and have handlers of their
    // own. A new request method needs a row here, or it is answered as not found.
    static const MethodEntry<Handler> kRequests[] = {
        {&METHOD_MODERATION_OPEN,
         &Self::handleClientIdRequest<ModerationOpenRequestParm, &Self::mOpenRequest, &H::openRequest>},
        {&METHOD_MODERATION_CLOSE,
         &Self::handleClientIdRequest<ModerationCloseRequestParm, &Self::mCloseRequest, &H::closeRequest>},
        {&METHOD_MODERATION_START,
         &Self::handleClientIdRequest<ModerationStartRequestParm, &Self::mStartRequest, &H::startRequest>},
        {&METHOD_MODERATION_STOP,
         &Self::handleClientIdRequest<ModerationStopRequestParm, &Self::mStopRequest, &H::stopRequest>},
        {&METHOD_MODERATION_ROLECHANGE, &Self::handleRoleChangeRequest},
        {&METHOD_MODERATION_LISTSYNC,
         &Self::handleClientIdRequest<ModerationListSyncRequestParm, &Self::mListSyncRequest, &H::listSyncRequest>},
        {&METHOD_MODERATION_CONTROL, &Self::handleControlRequest},
        {&METHOD_MODERATION_PASSWORDCHANGE, &Self::handlePasswordChangeRequest},
    };
    const std::string& method = request.method();
    const Handler* handler = handlerOf(kRequests, method);
    // An unknown method gets an error reply, unlike a known one with bad members, which
    // dropRequest ends with a log line and no reply.
    if (handler == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Request method not find : %s", method.c_str());
        sendErrorReply(jsonrpcpp::MethodNotFoundException(request));
        return 0;
    }
    logLine(Platform::WCP_LOG_VERBOSE, kRequestHandler, "%s", method.c_str());
    // The handler is a pointer to the table's member function pointer, so it is dereferenced
    // twice: once to reach the table entry and once to call it on this object.
    return (this->**handler)(request);
}

// A request without its required members is dropped; the log says which.
int ModerationModule::dropRequest(const jsonrpcpp::Request& request, const char* what) {
    // Returns 0 so that a handler can log and leave in one statement.
    logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Invalid request: %s (%s)", what, request.method().c_str());
    return 0;
}

// Reads the client id that a handler cannot do without. When it is missing or not a string the
// request is already logged as dropped here, so a caller just returns 0 on an empty result and
// must not log again.
std::optional<std::string> ModerationModule::requestClientId(const jsonrpcpp::Request& request) {
    auto clientId = json::getString(request.params(), PARAM_CLIENT_ID);
    if (!clientId) dropRequest(request, "\"ClientID\" missing or not a string.");
    return clientId;
}

// Checks in a fixed order: required members, types of the optional members, the permission number,
// the moderator right, and last the pending slot. Malformed requests end without a reply, while a
// well formed one from a sender without the right is answered with an error. Nothing is held until
// all these checks have passed, so a bad request cannot occupy the slot.
int ModerationModule::handleControlRequest(const jsonrpcpp::Request& request) {
    const jsonrpcpp::Parameter& params = request.params();
    auto presenterId = json::getString(params, PARAM_PRESENTER_ID);
    auto sessionId = json::getString(params, PARAM_SESSION_ID);
    if (!presenterId || !sessionId) {
        return dropRequest(request, "\"PresenterID\" or \"SessionID\" missing or not a string.");
    }
    // These stay empty when the member is absent, which keeps an absent member apart from one that
    // is present with the wrong type; the latter drops the whole request.
    std::optional<std::string> clientId, action, focus, position, permission;
    if (!optionalText(params, PARAM_CLIENT_ID, clientId) || !optionalText(params, PARAM_ACTION, action) ||
        !optionalText(params, PARAM_FOCUS, focus) || !optionalText(params, PARAM_POSITION, position) ||
        !optionalText(params, PARAM_PERMISSION, permission)) {
        return dropRequest(request, "a member is not a string.");
    }
    ModerationControlRequestParm parm;
    parm.messageId = request.id().int_id();
    parm.clientId = clientId.value_or("");
    parm.presenterId = *presenterId;
    parm.sessionId = *sessionId;
    // The permission travels as decimal text, as requestControl also writes it. When it is absent,
    // parm.permission keeps the value it was constructed with.
    if (permission) {
        auto value = json::parseDecimal(*permission);
        if (!value) return dropRequest(request, "\"Permission\" is not a decimal number.");
        parm.permission = *value;
    }
    // Only the sender that was made moderator on this connection may order presenters about.
    if (!mModeratorGranted || (clientId && *clientId != mModeratorClientId)) {
        logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "The sender does not hold the moderator role. (%s)",
                request.method().c_str());
        sendErrorReply(InvalidModuleRequestException(request));
        return 0;
    }
    // Absent and unknown words both become the NONE value and the request still goes up, so the
    // callback has to expect NONE for action, focus and position.
    parm.action = action ? valueOf(kControls, *action).value_or(MODERATION_CONTROL_NONE) : MODERATION_CONTROL_NONE;
    parm.focus = focus ? valueOf(kFocus, *focus).value_or(MODERATION_FOCUS_NONE) : MODERATION_FOCUS_NONE;
    parm.position =
        position ? valueOf(kPositions, *position).value_or(MODERATION_POSITION_NONE) : MODERATION_POSITION_NONE;
    // The request is held before the callback runs, so that an answer given from inside the
    // callback already finds it in the slot. While an earlier control request still waits for its
    // answer, the new one is refused and the callback is not called.
    if (!holdOrRefuse(mPending, mControlRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->controlRequest(parm);
    return 1;
}

// Holds a request for another role until reportRoleChange answers it. Asking changes nothing yet:
// the moderator right is set only once the application reports success. The client id and the role
// are required, the two verification members are optional.
int ModerationModule::handleRoleChangeRequest(const jsonrpcpp::Request& request) {
    const jsonrpcpp::Parameter& params = request.params();
    auto clientId = requestClientId(request);
    if (!clientId) return 0;
    auto role = json::getString(params, PARAM_ROLE);
    if (!role) return dropRequest(request, "\"Role\" missing or not a string.");
    std::optional<std::string> none, pinHash;
    if (!optionalText(params, PARAM_VERIFICATION_OF_NONE, none) ||
        !optionalText(params, PARAM_VERIFICATION_OF_PIN_HASH, pinHash)) {
        return dropRequest(request, "a verification member is not a string.");
    }
    ModerationRoleChangeRequestParm parm;
    parm.messageId = request.id().int_id();
    parm.clientId = *clientId;
    // An unknown role word asks for the role that grants nothing.
    parm.role = valueOf(kRoles, *role).value_or(MODERATION_ROLE_ATTENDEE);
    // At most one verification reaches the callback. If both members are present, the one for
    // "none" wins and the PIN hash is ignored; if neither is present, both fields keep their
    // initial values.
    if (none) {
        parm.verificationOfNone = *none;
    } else if (pinHash) {
        parm.verificationOfPinHash = *pinHash;
    }
    if (!holdOrRefuse(mPending, mRoleChangeRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->roleChangeRequest(parm);
    return 1;
}

// Holds a password change until reportPasswordChange answers it. The client id, the current
// password and the login type are required, the new password is not.
int ModerationModule::handlePasswordChangeRequest(const jsonrpcpp::Request& request) {
    const jsonrpcpp::Parameter& params = request.params();
    auto clientId = requestClientId(request);
    if (!clientId) return 0;
    auto password = json::getString(params, PARAM_PASSWORD);
    auto loginType = json::getString(params, PARAM_LOGIN_TYPE);
    if (!password || !loginType) return dropRequest(request, "\"Password\" or \"LoginType\" missing or not a string.");
    std::optional<std::string> newPassword;
    if (!optionalText(params, PARAM_NEW_PASSWORD, newPassword)) {
        return dropRequest(request, "\"NewPassword\" is not a string.");
    }
    ModerationPasswordChangeRequestParm parm;
    parm.messageId = request.id().int_id();
    parm.clientId = *clientId;
    parm.password = *password;
    // An absent new password and an empty one look the same to the callback: both arrive as an
    // empty string.
    parm.newPassword = newPassword.value_or("");
    // Just the word for "none" selects the type without a password. Every other text, known or
    // not, counts as a password login, so an unknown login type does not drop the request.
    parm.loginType = *loginType == VALUE_NONE ? MODERATION_LOGIN_TYPE_NONE : MODERATION_LOGIN_TYPE_PASSWORD;
    if (!holdOrRefuse(mPending, mPasswordChangeRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->passwordChangeRequest(parm);
    return 1;
}

// The five requests that carry only the client id.
template <typename Parm, PendingSlot<Parm> ModerationModule::*Slot,
          void (ModerationModule::ModerationModuleCallbackFunctionHandler::*Up)(Parm&)>
int ModerationModule::handleClientIdRequest(const jsonrpcpp::Request& request) {
    // Slot and Up are fixed at compile time by the row in kRequests, so the slot that holds the
    // request and the callback that announces it have to be paired correctly there. The compiler
    // checks that both fit Parm, but not that they belong to the row's method name.
    auto clientId = requestClientId(request);
    if (!clientId) return 0;
    Parm parm;
    parm.messageId = request.id().int_id();
    parm.clientId = *clientId;
    // Holding comes before the callback for the same reason as in handleControlRequest: the
    // callback may answer at once, and the answer is looked up in this slot.
    if (!holdOrRefuse(mPending, this->*Slot, parm, request)) return 0;
    if (mModuleFunctionHandler) {
        (mModuleFunctionHandler->*Up)(parm);
    } else if (request.method() == METHOD_MODERATION_OPEN) {
        logLine(Platform::WCP_LOG_VERBOSE, kRequestHandler, "mModuleFunctionHandler null");
    }
    return 1;
}

// ---- Receiver side: replies ----

namespace {
constexpr const char* kRoleNotServer = "role not server";
}

// Answers the held open request with success or "limit reached"; refusing the module altogether
// goes through rejectOpen. Returns 1 when a response was sent. It returns 0 on the wrong side of
// the connection, when no open request is pending for this client, or for an error value that has
// no word here.
int ModerationModule::acceptOpen(int clientId, ModerationError error) {
    logEnter("acceptOpen");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "acceptOpen", "%s", kRoleNotServer);
        return 0;
    }
    // Taking the request empties the slot, which lets the sender's next open request in and keeps
    // a second answer from going out for the same one.
    auto pending = takeOrRefuse(mPending, mOpenRequest, "acceptOpen", "mOpenRequest", {clientId});
    if (!pending) return 0;
    // Stays null for an error value this reply cannot express, which is how the invalid case is
    // recognised below. The words accepted here have to match those the sender side knows in
    // kOpenStatus.
    const std::string* status = nullptr;
    if (error == MODERATION_ERROR_SUCCESS) status = &VALUE_STATUS_SUCCESS;
    if (error == MODERATION_ERROR_REACH_LIMIT) status = &VALUE_STATUS_REACH_LIMIT;
    if (status == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "acceptOpen", "invalid status (%d)", static_cast<int>(error));
        mPending.putBack(mOpenRequest, pending);  // kept for a valid answer
        return 0;
    }
    Json result;
    // Client ids are integers in this interface but decimal text in the message: 7 is written as
    // "7".
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_STATUS] = *status;
    // The reply id was kept with the held request, so the response carries the id of the request
    // it answers, however much later it is sent.
    sendResponse(pending->replyId, result);
    logExit("acceptOpen");
    return 1;
}

// The negative counterpart of acceptOpen. Both take from mOpenRequest, so whichever is called
// first answers the request and the other then finds nothing pending. The status is fixed to the
// unsupported module word. The role tested here is the module's own mRole, not that of the
// connection.
int ModerationModule::rejectOpen(int clientId) {
    logEnter("rejectOpen");
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "rejectOpen", "The module role was initialized to the client.");
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mOpenRequest, "rejectOpen", "mOpenRequest", {clientId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_STATUS] = VALUE_STATUS_UNSUPPORTED_MODULE;
    sendResponse(pending->replyId, result);
    logExit("rejectOpen");
    return 1;
}

// Confirms a held close request. The response has just the client id and no status, so there is no
// way to report a failed close through it.
int ModerationModule::reportClose(int clientId) {
    logEnter("reportClose");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportClose", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mCloseRequest, "reportClose", "mCloseRequest", {clientId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendResponse(pending->replyId, result);
    // Clearing the flag is enough to end the moderator right, since handleControlRequest looks at
    // it before the stored client id. A later open has to be followed by a new role change to get
    // the right back.
    mModeratorGranted = false;  // the module is closed for this sender
    logExit("reportClose");
    return 1;
}

// Answers a held start request and tells the sender whether a password is needed. With a login
// type, length 4 gives the password type and a length of 4, while length 0 gives the "none" type
// and no length member. Without a login type the length is ignored.
int ModerationModule::reportStart(int clientId, int passwordLength, bool withLoginType) {
    logEnter("reportStart");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportStart", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mStartRequest, "reportStart", "mStartRequest", {clientId});
    if (!pending) return 0;
    // A default constructed Json is null and turns into an object at the first member assignment,
    // so the result remains null unless a branch below writes to it.
    Json result;  // null without a login type
    if (withLoginType) {
        if (passwordLength != 0) {
            result[PARAM_LOGIN_TYPE] = VALUE_PASSWORD;
            result[PARAM_PASSWORD_LENGTH] = passwordLength;
        } else {
            result[PARAM_LOGIN_TYPE] = VALUE_NONE;
        }
    }
    sendResponse(pending->replyId, result);
    logExit("reportStart");
    return 1;
}

// Answers a held stop request with a bare string instead of an object. The slot is emptied for
// both outcomes, so after a failure the sender has to send a new stop request to try again.
int ModerationModule::reportStop(int clientId, bool success) {
    logEnter("reportStop");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportStop", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mStopRequest, "reportStop", "mStopRequest", {clientId});
    if (!pending) return 0;
    // A failed stop is answered too: the sender reads anything but "OK" as failure.
    sendResponse(pending->replyId, Json(success ? "OK" : "FAIL"));
    // After a failed stop the session goes on, so the sender keeps its moderator right.
    if (success) mModeratorGranted = false;
    logExit("reportStop");
    return 1;
}

// Answers a held role change and, on success, updates the moderator right that
// handleControlRequest checks. The role is taken from the held request and not passed in, so the
// application confirms exactly what the sender asked for.
int ModerationModule::reportRoleChange(int clientId, ModerationError error) {
    logEnter("reportRoleChange");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportRoleChange", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mRoleChangeRequest, "reportRoleChange", "mRoleChangeRequest", {clientId});
    if (!pending) return 0;
    // Success, a wrong password and an already started session are the outcomes this reply can
    // carry, the same three that kRoleChangeStatus lists for reading it.
    const std::string* status = nullptr;
    if (error == MODERATION_ERROR_SUCCESS) status = &VALUE_STATUS_SUCCESS;
    if (error == MODERATION_ERROR_INVALID_PASSWORD) status = &VALUE_STATUS_INVALID_PASSWORD;
    if (error == MODERATION_ERROR_SESSION_STARTED) status = &VALUE_STATUS_SESSION_STARTED;
    if (status == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "reportRoleChange", "invalid status (%d)", static_cast<int>(error));
        mPending.putBack(mRoleChangeRequest, pending);  // kept for a valid answer
        return 0;
    }
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_STATUS] = *status;
    sendResponse(pending->replyId, result);
    // A refused change leaves an earlier grant untouched. A successful one replaces it: if "7"
    // asked for moderator, the flag becomes true and the id "7"; if it then changes to presenter,
    // the flag becomes false and the id is emptied.
    if (error == MODERATION_ERROR_SUCCESS) {
        mModeratorGranted = pending->parm.role == MODERATION_ROLE_MODERATOR;
        mModeratorClientId = mModeratorGranted ? pending->parm.clientId : std::string();
    }
    logExit("reportRoleChange");
    return 1;
}

// Builds the client array used by both the list reply and the list notification, so the two have
// the same form. It starts as an explicit array, so no clients give an empty list and not null;
// the sessions of each client are treated likewise.
ModerationModule::Json ModerationModule::writeClients(const std::vector<ModerationClientInfo>& clients) {
    Json list = Json::array();
    for (const auto& client : clients) {
        Json entry;
        entry[PARAM_CLIENT_NAME] = client.clientName;
        entry[PARAM_CLIENT_ID] = client.clientId;
        entry[PARAM_CLIENT_STREAMING] = client.clientStreaming;
        Json sessions = Json::array();
        for (const auto& session : client.sessions) {
            Json item;
            item[PARAM_SESSION_ID] = session.sessionId;
            // A type or state without a word is left out of the entry. State 2 is written as
            // paused, for example, while state 3 produces no member at all.
            if (const std::string* type = wordOf(kSessionTypes, session.sessionType)) item[PARAM_SESSION_TYPE] = *type;
            if (const std::string* state = wordOf(kStates, session.state)) item[PARAM_STATE] = *state;
            // Audio, focus and position are always written, with the "none" word standing for a
            // value that has no row in its table. Audio 1 gives the mute word, audio 2 gives
            // "none".
            const std::string* audio = wordOf(kAudio, session.audio);
            item[PARAM_AUDIO] = audio != nullptr ? *audio : VALUE_NONE;
            const std::string* focus = wordOf(kFocus, session.focus);
            item[PARAM_FOCUS] = focus != nullptr ? *focus : VALUE_NONE;
            const std::string* position = wordOf(kPositions, session.position);
            item[PARAM_POSITION] = position != nullptr ? *position : VALUE_NONE;
            sessions.push_back(std::move(item));
        }
        entry[PARAM_SESSIONS] = std::move(sessions);
        list.push_back(std::move(entry));
    }
    return list;
}

// Answers the held list request. No client id is passed in, so whichever list request is pending
// gets the answer. The wrong side and an empty slot both return 0 without an error line.
int ModerationModule::reportListSync(ModerationListSyncResponseParm& parm) {
    logEnter("reportListSync");
    if (connectionRole() != SERVER) return 0;
    // Emptied like the other slots, so that the next list request is taken (a pending one refuses it).
    auto pending = mPending.take(mListSyncRequest);
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENTS] = writeClients(parm.clients);
    sendResponse(pending->replyId, result);
    logExit("reportListSync");
    return 1;
}

// Answers a held control request with its outcome. The session id is written as the caller gives
// it and plays no part in finding the request.
int ModerationModule::reportControl(int clientId, int presenterId, int sessionId, ModerationError error) {
    logEnter("reportControl");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportControl", "This control api only for server side.");
        return 0;
    }
    // The answer is matched on the presenter as well as the client. The text "presenter ID" is the
    // label for the second number in the log line when nothing fits.
    auto pending = takeOrRefuse(mPending, mControlRequest, "reportControl", "mControlRequest",
                                {clientId, "presenter ID", presenterId});
    if (!pending) return 0;
    // Has to stay in step with kControlStatus, which holds the three words the sender side can
    // read from this reply.
    const std::string* status = nullptr;
    if (error == MODERATION_ERROR_SUCCESS) status = &VALUE_STATUS_SUCCESS;
    if (error == MODERATION_ERROR_CLIENT_DISCONNECTED) status = &VALUE_STATUS_CLIENT_DISCONNECTED;
    if (error == MODERATION_ERROR_UNSUPPORTED_MODULE) status = &VALUE_STATUS_UNSUPPORTED_MODULE;
    if (status == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "reportControl", "invalid status (%d)", static_cast<int>(error));
        mPending.putBack(mControlRequest, pending);  // kept for a valid answer
        return 0;
    }
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_PRESENTER_ID] = toDecimal(presenterId);
    result[PARAM_SESSION_ID] = toDecimal(sessionId);
    result[PARAM_STATUS] = *status;
    sendResponse(pending->replyId, result);
    logExit("reportControl");
    return 1;
}

// Answers a held password change with success or a wrong password. Another error value sends
// nothing and leaves the request pending, so the application can call again with one of these two.
int ModerationModule::reportPasswordChange(int clientId, ModerationError error) {
    logEnter("reportPasswordChange");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportPasswordChange", "This control api only for server side.");
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mPasswordChangeRequest, "reportPasswordChange", "mPasswordChangeRequest",
                                {clientId});
    if (!pending) return 0;
    const std::string* status = nullptr;
    if (error == MODERATION_ERROR_SUCCESS) status = &VALUE_STATUS_SUCCESS;
    if (error == MODERATION_ERROR_INVALID_PASSWORD) status = &VALUE_STATUS_INVALID_PASSWORD;
    if (status == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "reportPasswordChange", "invalid status (%d)", static_cast<int>(error));
        mPending.putBack(mPasswordChangeRequest, pending);  // kept for a valid answer
        return 0;
    }
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_STATUS] = *status;
    sendResponse(pending->replyId, result);
    logExit("reportPasswordChange");
    return 1;
}

// ---- Receiver side: notifications ----

int ModerationModule::listNotify(ModerationListNotifyNotificationParm& parm) {
    logEnter("listNotify");
    if (connectionRole() != SERVER) return 0;
    Json params;
    // Uses the same writer as reportListSync, but needs no pending request: the list goes out
    // whenever the application calls this.
    params[PARAM_CLIENTS] = writeClients(parm.clients);
    sendNotification(METHOD_MODERATION_LISTNOTIFY, std::move(params));
    logExit("listNotify");
    return 1;
}

// Tells the sender about a role the receiver has set on its own, without a pending request. It can
// take the moderator right away but never grants it; granting needs a role change request answered
// by reportRoleChange.
int ModerationModule::roleNotify(int clientId, ModerationRole role, std::string moderatorName) {
    logEnter("roleNotify");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "roleNotify", "%s", kRoleNotServer);
        return 0;
    }
    // A role without a word is not refused here: the notification goes out with an empty role
    // text.
    const std::string* word = wordOf(kRoles, role);
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_ROLE] = word != nullptr ? *word : std::string();
    params[PARAM_MODERATORNAME] = std::move(moderatorName);
    sendNotification(METHOD_MODERATION_ROLENOTIFY, std::move(params));
    // The receiver took the role away from the sender of this connection.
    if (mModeratorGranted && toDecimal(clientId) == mModeratorClientId && role != MODERATION_ROLE_MODERATOR) {
        // The stored client id may stay, because it counts for nothing while the flag is false.
        mModeratorGranted = false;
    }
    logExit("roleNotify");
    return 1;
}

// Orders a presenter to do something. It is sent as a notification, so no reply comes back and no
// slot is used; the return value 1 means sent, not obeyed.
int ModerationModule::requestControl(int clientId, ModerationControl action, int permission) {
    logEnter("requestControl");
    logLine(Platform::WCP_LOG_VERBOSE, "requestControl", "action=%d", static_cast<int>(action));
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "requestControl", "The module role was initialized to the client.");
        return 0;
    }
    // The short table is used on purpose instead of kControls. Pause, for example, is a valid
    // control word from a moderator, but here it has no row, so it is logged and nothing is sent.
    const std::string* word = wordOf(kRequestControls, action);
    if (word == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "requestControl", "not handle this action %d", static_cast<int>(action));
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_ACTION] = *word;
    params[PARAM_PERMISSION] = toDecimal(permission);
    sendNotification(METHOD_MODERATION_REQUEST_CONTROL, std::move(params));
    logExit("requestControl");
    return 1;
}

// Announces that the password changed by giving its new length, not the password. The length is
// written as a JSON number, unlike the client id, which is text.
int ModerationModule::passwordchangeNotify(int clientId, int passwordLength) {
    logEnter("passwordchangeNotify");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "passwordchangeNotify", "%s", kRoleNotServer);
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PASSWORD_LENGTH] = passwordLength;
    sendNotification(METHOD_MODERATION_PASSWORD_CHANGE, std::move(params));
    logExit("passwordchangeNotify");
    return 1;
}

}  // namespace wirelesscollaborationprotocol
