// The sender half of the moderation module: its requests, and the receiver's replies and
// notifications.
#include "protocol/moderation_module.h"

#include <utility>

#include "moderation_words.h"
#include "protocol/error_exceptions.h"
#include "protocol/method_table.h"

namespace wirelesscollaborationprotocol {

using namespace moderation;

// ---- Sender side: builders ----

int ModerationModule::sendClientIdRequest(const char* operation, const std::string& method, int clientId) {
    logEnter(operation);
    // A return of 0 means nothing was sent. A return of 1 means the request was handed to
    // sendRequest, not that the peer agreed: its answer arrives later through
    // jsonResponseMessageHandler or jsonErrorMessageHandler.
    if (connectionRole() != CLIENT) return 0;
    Json params;
    // The id goes out as text because ownClientId reads this same member back with json::getString
    // once the answer is in.
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendRequest(method, std::move(params));
    logExit(operation);
    return 1;
}

// These five requests carry nothing but the client id, so they differ in the method name alone.
// That name is also what handleResponse later uses to pick the matching reply handler.
int ModerationModule::open(int clientId) { return sendClientIdRequest("open", METHOD_MODERATION_OPEN, clientId); }
int ModerationModule::close(int clientId) { return sendClientIdRequest("close", METHOD_MODERATION_CLOSE, clientId); }
int ModerationModule::start(int clientId) { return sendClientIdRequest("start", METHOD_MODERATION_START, clientId); }
int ModerationModule::stop(int clientId) { return sendClientIdRequest("stop", METHOD_MODERATION_STOP, clientId); }
int ModerationModule::listSync(int clientId) {
    return sendClientIdRequest("listSync", METHOD_MODERATION_LISTSYNC, clientId);
}

// The login type and the verification text count for the moderator role alone; for attendee and
// presenter they are ignored without a message. The member is built completely before anything is
// sent, and each refusal returns 0 ahead of sendRequest, so a half-filled request never leaves.
int ModerationModule::roleChange(int clientId, ModerationLoginType loginType, std::string /*unused*/,
                                 std::string verification, ModerationRole role) {
    logEnter("roleChange");
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "roleChange", "This function only serves for the Client.");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    switch (role) {
        case MODERATION_ROLE_ATTENDEE:
            params[PARAM_ROLE] = VALUE_ROLE_ATTENDEE;
            break;
        case MODERATION_ROLE_PRESENTER:
            params[PARAM_ROLE] = VALUE_ROLE_PRESENTER;
            break;
        case MODERATION_ROLE_MODERATOR:
            params[PARAM_ROLE] = VALUE_ROLE_MODERATOR;
            // Exactly one verification member is sent, and its key tells the peer which kind it
            // is: without a login "VerificationOfNone" holds "none", with a password
            // "VerificationOfPinHash" holds the caller's text.
            if (loginType == MODERATION_LOGIN_TYPE_NONE) {
                params[PARAM_VERIFICATION_OF_NONE] = VALUE_NONE;
            } else if (loginType == MODERATION_LOGIN_TYPE_PASSWORD) {
                // Sent as given: the receiver compares the text it was given itself.
                params[PARAM_VERIFICATION_OF_PIN_HASH] = verification;
            } else {
                logLine(Platform::WCP_LOG_ERROR, "roleChange", "Un-handle this loginType (%d).",
                        static_cast<int>(loginType));
                return 0;
            }
            break;
        // A role value outside the three above has no word to send, so the request is refused here
        // rather than sent without its "Role".
        default:
            logLine(Platform::WCP_LOG_ERROR, "roleChange", "Can not request for role (%d).", static_cast<int>(role));
            return 0;
    }
    sendRequest(METHOD_MODERATION_ROLECHANGE, std::move(params));
    logExit("roleChange");
    return 1;
}

// Asks for an action on one presenter's session. The client, presenter and session ids written
// here are read back from the request by controlAnswerTo, so both its success and its error answer
// can name the same session.
int ModerationModule::control(int clientId, int presenterId, int sessionId, ModerationControl action,
                              ModerationFocus focus, ModerationPosition position, int permission) {
    logEnter("control");
    if (connectionRole() != CLIENT) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PRESENTER_ID] = toDecimal(presenterId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // An action that has no word in kControls is left out of the request, which is still sent.
    // Position below is treated the same way.
    if (const std::string* word = wordOf(kControls, action)) params[PARAM_ACTION] = *word;
    // Focus differs from action and position: the member is always present, and a value without a
    // word in kFocus is sent as "none".
    const std::string* focusWord = wordOf(kFocus, focus);
    params[PARAM_FOCUS] = focusWord != nullptr ? *focusWord : VALUE_NONE;
    if (const std::string* word = wordOf(kPositions, position)) params[PARAM_POSITION] = *word;
    params[PARAM_PERMISSION] = toDecimal(permission);
    sendRequest(METHOD_MODERATION_CONTROL, std::move(params));
    logExit("control");
    return 1;
}

// The current password is sent whatever the login type. For MODERATION_LOGIN_TYPE_NONE the
// newPassword argument is dropped and "LoginType" is "none"; for a login type that is neither of
// the two, both "NewPassword" and "LoginType" stay out of the request.
int ModerationModule::passwordChange(int clientId, ModerationLoginType loginType, std::string password,
                                     std::string newPassword) {
    logEnter("passwordChange");
    if (connectionRole() != CLIENT) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PASSWORD] = std::move(password);
    // The new password and its login type are written together, so "NewPassword" never appears
    // without "LoginType" being "password".
    if (loginType == MODERATION_LOGIN_TYPE_PASSWORD) {
        params[PARAM_NEW_PASSWORD] = std::move(newPassword);
        params[PARAM_LOGIN_TYPE] = VALUE_PASSWORD;
    } else if (loginType == MODERATION_LOGIN_TYPE_NONE) {
        params[PARAM_LOGIN_TYPE] = VALUE_NONE;
    }
    sendRequest(METHOD_MODERATION_PASSWORDCHANGE, std::move(params));
    logExit("passwordChange");
    return 1;
}

// Sends the session description and ICE text as a notification, so no reply follows and 1 says
// only that it was handed on. Unlike the request builders above, it does not look at
// connectionRole().
int ModerationModule::setupNotify(int clientId, int sessionId, ModerationSessionType type, std::string sdp,
                                  std::string ice) {
    logEnter("setupNotify");
    const std::string* word = wordOf(kSessionTypes, type);
    // The type is checked before the parameters are built, since the receiving branch in
    // handleNotification refuses a setup whose type word it does not know.
    if (word == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "setupNotify", "not handle type, type = %d", static_cast<int>(type));
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    params[PARAM_SDP] = std::move(sdp);
    params[PARAM_ICE] = std::move(ice);
    params[PARAM_TYPE] = *word;
    sendNotification(METHOD_MODERATION_SETUP, std::move(params));
    logExit("setupNotify");
    return 1;
}

// ---- Sender side: replies and notifications ----

bool ModerationModule::parseClients(const Json& clients, int32_t audioDefault, std::vector<ModerationClientInfo>& out,
                                    const char* operation) const {
    // Shared by the ListSync reply and the ListNotify notification. A missing or mistyped member
    // refuses the whole list, while an unknown word is tolerated. On false, out may already hold
    // the clients read before the bad one, so a caller has to discard it; both callers drop their
    // parm.
    if (!clients.is_array()) {
        logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: \"Clients\" is not an array.");
        return false;
    }
    for (const Json& element : clients) {
        ModerationClientInfo client;
        auto clientId = json::getString(element, PARAM_CLIENT_ID);
        auto clientName = json::getString(element, PARAM_CLIENT_NAME);
        // The array is required but may be empty: a client with no sessions is valid and is stored
        // with an empty list.
        const Json* sessions = json::getArray(element, PARAM_SESSIONS);
        if (!clientId || !clientName || sessions == nullptr) {
            logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: a client lacks its id, name or sessions.");
            return false;
        }
        client.clientId = *clientId;
        client.clientName = *clientName;
        // An absent "ClientStreaming" leaves the default of ModerationClientInfo in place. A value
        // of another type, such as the text "true", refuses the list.
        if (json::readOptional(element, PARAM_CLIENT_STREAMING, client.clientStreaming) == json::Read::WrongType) {
            logLine(Platform::WCP_LOG_ERROR, operation,
                    "Invalid presenter list: \"ClientStreaming\" is not a boolean.");
            return false;
        }
        for (const Json& entry : *sessions) {
            ModerationSessionInfo session;
            auto sessionId = json::getString(entry, PARAM_SESSION_ID);
            auto sessionType = json::getString(entry, PARAM_SESSION_TYPE);
            auto state = json::getString(entry, PARAM_STATE);
            if (!sessionId || !sessionType || !state) {
                logLine(Platform::WCP_LOG_ERROR, operation,
                        "Invalid presenter list: a session lacks its id, type or state.");
                return false;
            }
            session.sessionId = *sessionId;
            // An unknown type word is logged and the session is kept with its default sessionType,
            // so one new word from the peer does not cost the host the entire list. The word
            // "none" is accepted without a log line.
            if (auto type = valueOf(kSessionTypes, *sessionType)) {
                session.sessionType = *type;
            } else if (*sessionType == VALUE_NONE) {
                session.sessionType = MODERATION_SESSION_TYPE_NONE;
            } else {
                logLine(Platform::WCP_LOG_ERROR, operation, "not support session type");
            }
            // As with the type, an unknown state is logged and the default of
            // ModerationSessionInfo stands.
            if (auto value = valueOf(kStates, *state)) {
                session.state = *value;
            } else {
                logLine(Platform::WCP_LOG_ERROR, operation, "not support session state");
            }
            // The optional words: absent and unknown values have their own meanings.
            bool typesOk = true;
            // A return inside this lambda cannot leave parseClients, so a wrong type is recorded
            // in typesOk and tested once after the three reads. Absent and mistyped both come back
            // as nullopt, which is why that test must come before the values are used.
            auto optionalWord = [&](const std::string& key) -> std::optional<std::string> {
                std::string text;
                const json::Read read = json::readOptional(entry, key, text);
                if (read == json::Read::WrongType) typesOk = false;
                return read == json::Read::Ok ? std::optional<std::string>(std::move(text)) : std::nullopt;
            };
            auto audio = optionalWord(PARAM_AUDIO);
            auto position = optionalWord(PARAM_POSITION);
            auto focus = optionalWord(PARAM_FOCUS);
            if (!typesOk) {
                logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: a session word is not a string.");
                return false;
            }
            // There are three outcomes: a known word gives its value from kAudio, an unknown word
            // gives 2, and an absent member gives audioDefault. The last one depends on the
            // caller: 1 for a ListSync reply, 2 for a ListNotify notification.
            session.audio = audio ? valueOf(kAudio, *audio).value_or(2) : audioDefault;
            // "auto" and any word outside the four places mean "let the receiver place it".
            session.position = position ? valueOf(kPositions, *position).value_or(MODERATION_POSITION_AUTO)
                                        : MODERATION_POSITION_NONE;
            // For focus, an absent member and an unknown word end the same way, unlike position,
            // where absent gives NONE and unknown gives AUTO.
            session.focus = focus ? valueOf(kFocus, *focus).value_or(MODERATION_FOCUS_NONE) : MODERATION_FOCUS_NONE;
            client.sessions.push_back(std::move(session));
        }
        // The client is added after all its sessions have been read, so out never holds a partly
        // read one.
        out.push_back(std::move(client));
    }
    return true;
}

// Takes the peer's answer together with the request it answers. The lambda dereferences both
// pointers, so it may run only if the flag passed before it is true.
int ModerationModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                 std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Reply, response && request, [&] { return handleResponse(*response, *request); });
}

// Picks the handler by the method of our own request, because a JSON-RPC response carries an id
// and a result but no method name.
int ModerationModule::handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    using Reply = int (ModerationModule::*)(const jsonrpcpp::Response&, const jsonrpcpp::Request&);
    // A new request needs an entry here for its reply and a branch in jsonErrorMessageHandler for
    // its refusal. The table stores the addresses of the method names, not copies, and is built on
    // the first call.
    static const MethodEntry<Reply> kReplies[] = {
        {&METHOD_MODERATION_OPEN, &ModerationModule::handleOpenReply},
        {&METHOD_MODERATION_CLOSE, &ModerationModule::handleCloseReply},
        {&METHOD_MODERATION_START, &ModerationModule::handleStartReply},
        {&METHOD_MODERATION_STOP, &ModerationModule::handleStopReply},
        {&METHOD_MODERATION_ROLECHANGE, &ModerationModule::handleRoleChangeReply},
        {&METHOD_MODERATION_LISTSYNC, &ModerationModule::handleListSyncReply},
        {&METHOD_MODERATION_CONTROL, &ModerationModule::handleControlReply},
        {&METHOD_MODERATION_PASSWORDCHANGE, &ModerationModule::handlePasswordChangeReply},
    };
    const Reply* handler = handlerOf(kReplies, request.method());
    if (handler == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Request method not find : %s", request.method().c_str());
        return 0;
    }
    // The handler variable points at a table entry that is itself a member pointer: the second
    // star reads the entry, and ->* calls it on this object.
    return (this->**handler)(response, request);
}

// The replies that carry "ClientID" and "Status" are refused as a whole when either is missing or
// of the wrong type.
bool ModerationModule::readStatusReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                                       std::string& status) const {
    auto clientId = json::getString(response.result(), PARAM_CLIENT_ID);
    auto word = json::getString(response.result(), PARAM_STATUS);
    // The reply's "ClientID" must be present as text, but its value goes no further: callers take
    // the id from the request through ownClientId. The status output is untouched when this
    // returns false.
    if (!clientId || !word) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler,
                "Invalid reply to %s: \"ClientID\" or \"Status\" missing or not a string.", request.method().c_str());
        return false;
    }
    status = *word;
    return true;
}

// The usual shape of a status reply: check the members, turn the word into an error code with the
// table for this method, and pass it to the host under the response's id. It returns 1 for a
// well-formed reply even if no host handler is set.
int ModerationModule::handleOpenReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
    ModerationOpenResponseParm parm{response.id().int_id(), ownClientId(request), statusOf(kOpenStatus, status)};
    if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

// A close reply has no "Status" requirement, so readStatusReply does not fit. Here the client id
// handed to the host is the one in the reply, not the one from the request.
int ModerationModule::handleCloseReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    auto clientId = json::getString(response.result(), PARAM_CLIENT_ID);
    if (!clientId) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Invalid reply to %s: \"ClientID\" missing or not a string.",
                request.method().c_str());
        return 0;
    }
    ModerationCloseResponseParm parm;
    parm.messageId = response.id().int_id();
    parm.clientId = *clientId;
    if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
    return 1;
}

// The login type decides what else must be there. With "password", a "PasswordLength" is required
// and its absence refuses the reply; with another word, such as "none", the length is not looked
// at and both loginType and passwordLength keep their defaults.
int ModerationModule::handleStartReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const Json& result = response.result();
    auto loginType = json::getString(result, PARAM_LOGIN_TYPE);
    if (!loginType) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Invalid reply to %s: \"LoginType\" missing or not a string.",
                request.method().c_str());
        return 0;
    }
    ModerationStartResponseParm parm;
    parm.messageId = response.id().int_id();
    parm.clientId = ownClientId(request);
    if (*loginType == VALUE_PASSWORD) {
        // The length is checked before the host is called, so the host never gets a password login
        // without a valid length.
        auto length = asLength(json::member(result, PARAM_PASSWORD_LENGTH));
        if (!length) {
            logLine(Platform::WCP_LOG_ERROR, kReplyHandler,
                    "Invalid reply to %s: \"PasswordLength\" missing or not a count.", request.method().c_str());
            return 0;
        }
        parm.loginType = MODERATION_LOGIN_TYPE_PASSWORD;
        parm.passwordLength = *length;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->startResponse(parm);
    return 1;
}

// This result is a bare string, not an object, so there is no "Status" to read. The comparison is
// exact: "OK" gives true, while "ok" or other text gives false and is still reported to the host.
int ModerationModule::handleStopReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const Json& result = response.result();
    // get_ref below throws when the value is not a string, so this test has to come first.
    if (!result.is_string()) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Invalid reply to %s: the result is not a string.",
                request.method().c_str());
        return 0;
    }
    ModerationStopResponseParm parm{response.id().int_id(), ownClientId(request),
                                    result.get_ref<const std::string&>() == "OK"};
    if (mModuleFunctionHandler) mModuleFunctionHandler->stopResponse(parm);
    return 1;
}

int ModerationModule::handleRoleChangeReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
    ModerationRoleChangeResponseParm parm{response.id().int_id(), ownClientId(request),
                                          statusOf(kRoleChangeStatus, status)};
    if (mModuleFunctionHandler) mModuleFunctionHandler->roleChangeResponse(parm);
    return 1;
}

// The reply is accepted or refused as one list. If parseClients fails, the local parm is dropped
// with the clients it already holds, and listSyncResponse is not called.
int ModerationModule::handleListSyncReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const Json* clients = json::member(response.result(), PARAM_CLIENTS);
    if (clients == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Invalid reply to %s: \"Clients\" missing.",
                request.method().c_str());
        return 0;
    }
    ModerationListSyncResponseParm parm;
    parm.messageId = response.id().int_id();
    // The 1 is the audio value for a session without an "Audio" member; the ListNotify branch
    // passes 2.
    if (!parseClients(*clients, 1, parm.clients, kReplyHandler)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->listSyncResponse(parm);
    return 1;
}

int ModerationModule::handleControlReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
    // The ids come from our request and the outcome from the reply, so the host can match the
    // answer to the session it asked about even though the reply's own ids are not used.
    ModerationControlResponseParm parm = controlAnswerTo(response.id().int_id(), request);
    parm.error = statusOf(kControlStatus, status);
    if (mModuleFunctionHandler) mModuleFunctionHandler->controlResponse(parm);
    return 1;
}

int ModerationModule::handlePasswordChangeReply(const jsonrpcpp::Response& response,
                                                const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
    ModerationPasswordChangeResponseParm parm{response.id().int_id(), ownClientId(request),
                                              statusOf(kPasswordChangeStatus, status)};
    if (mModuleFunctionHandler) mModuleFunctionHandler->passwordChangeResponse(parm);
    return 1;
}

// Our own request: its members were written by the builders above.
std::string ModerationModule::ownClientId(const jsonrpcpp::Request& request) {
    // Falls back to an empty id when the member is absent or not text, so the answer can still be
    // delivered under its message id.
    return json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
}

// A control's answer names the presenter and session of our request.
ModerationControlResponseParm ModerationModule::controlAnswerTo(int32_t messageId, const jsonrpcpp::Request& request) {
    // Serves the normal reply and the error reply. The error field is left at its default here;
    // handleControlReply overwrites it with the peer's status.
    ModerationControlResponseParm parm;
    parm.messageId = messageId;
    parm.clientId = ownClientId(request);
    parm.presenterId = json::getString(request.params(), PARAM_PRESENTER_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    return parm;
}

// Turns a JSON-RPC error into a callback to the host, chosen by the method of the refused request.
// It returns 1 once the error is logged, even if no host handler is set or the method has no
// branch.
int ModerationModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                              std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        const std::string& method = request->method();
        logLine(Platform::WCP_LOG_ERROR, "jsonErrorMessageHandler", "%s refused by the peer: %d %s", method.c_str(),
                error->error().code(), error->error().message().c_str());
        const int32_t messageId = error->id().int_id();
        const std::string clientId = ownClientId(*request);
        // Every request the host waits on gets a failed answer, so nobody waits for one that never
        // comes: of its own kind where the answer can say "failed", else through requestFailed.
        if (mModuleFunctionHandler != nullptr) {
            if (method == METHOD_MODERATION_OPEN) {
                ModerationOpenResponseParm parm{messageId, clientId, MODERATION_ERROR_UNKNOWN};
                mModuleFunctionHandler->openResponse(parm);
            } else if (method == METHOD_MODERATION_CLOSE) {
                ModerationCloseResponseParm parm{messageId, clientId};
                mModuleFunctionHandler->closeResponse(parm);
            } else if (method == METHOD_MODERATION_START || method == METHOD_MODERATION_LISTSYNC) {
                // This answer carries the method name, so the host can tell a refused start from a
                // refused list request, along with the peer's error text.
                RequestFailedParm parm{messageId, method, clientId, "", error->error().message()};
                mModuleFunctionHandler->requestFailed(parm);
            } else if (method == METHOD_MODERATION_STOP) {
                // The false is the same value handleStopReply reports for a result other than
                // "OK".
                ModerationStopResponseParm parm{messageId, clientId, false};
                mModuleFunctionHandler->stopResponse(parm);
            } else if (method == METHOD_MODERATION_ROLECHANGE) {
                ModerationRoleChangeResponseParm parm{messageId, clientId, MODERATION_ERROR_UNKNOWN};
                mModuleFunctionHandler->roleChangeResponse(parm);
            } else if (method == METHOD_MODERATION_CONTROL) {
                ModerationControlResponseParm parm = controlAnswerTo(messageId, *request);
                mModuleFunctionHandler->controlResponse(parm);
            } else if (method == METHOD_MODERATION_PASSWORDCHANGE) {
                ModerationPasswordChangeResponseParm parm{messageId, clientId, MODERATION_ERROR_UNKNOWN};
                mModuleFunctionHandler->passwordChangeResponse(parm);
            }
        }
        return 1;
    });
}

// Notifications have no id and get no answer, so a refusal inside handleNotification shows up in
// the log and the return value alone.
int ModerationModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&] { return handleNotification(*notification); });
}

// Each known branch follows the same order: read and check the required members, then the optional
// ones, and call the host last. A malformed notification therefore returns 0 before the host has
// seen any of it.
int ModerationModule::handleNotification(const jsonrpcpp::Notification& notification) {
    const char* op = "jsonNotificationMessageHandler";
    const std::string& method = notification.method();
    const jsonrpcpp::Parameter& params = notification.params();

    // An optional text member: absent keeps the default, present but not a string refuses.
    auto readText = [&](const std::string& key, std::string& out) {
        const json::Read read = json::readOptional(params, key, out);
        if (read == json::Read::WrongType) {
            logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification: \"%s\" is not a string. (%s)", key.c_str(),
                    method.c_str());
        }
        return read;
    };
    // Returns the failure code itself, so a branch can log and leave in a single return statement.
    auto invalid = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "%s (%s)", what, method.c_str());
        return 0;
    };

    if (method == METHOD_MODERATION_SETUP) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        auto type = json::getString(params, PARAM_TYPE);
        // These three are required. The session description and ICE text below may be absent and
        // are then passed on with their defaults.
        if (!clientId || !sessionId || !type) return invalid("Invalid notification.");
        ModerationSetupNotificationParm parm;
        parm.clientId = *clientId;
        parm.sessionId = *sessionId;
        if (readText(PARAM_SDP, parm.sdp) == json::Read::WrongType ||
            readText(PARAM_ICE, parm.ice) == json::Read::WrongType) {
            return 0;
        }
        auto sessionType = valueOf(kSessionTypes, *type);
        // An unknown type refuses the setup, in contrast to parseClients, which logs it and keeps
        // the session.
        if (!sessionType) return invalid("Can't find the parameter of type.");
        parm.type = *sessionType;
        if (mModuleFunctionHandler) mModuleFunctionHandler->setupNotification(parm);
    } else if (method == METHOD_MODERATION_ROLENOTIFY) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto role = json::getString(params, PARAM_ROLE);
        if (!clientId || !role) return invalid("Invalid notification: \"ClientID\" or \"Role\" missing or not a string.");
        ModerationRoleNotifyNotificationParm parm;
        parm.clientId = *clientId;
        // The moderator's name is optional: absent leaves the default, but a value that is not
        // text stops the notification before the host is told of the new role.
        if (readText(PARAM_MODERATORNAME, parm.moderatorName) == json::Read::WrongType) return 0;
        logLine(Platform::WCP_LOG_VERBOSE, op, "moderator_name=%s", parm.moderatorName.c_str());
        logLine(Platform::WCP_LOG_VERBOSE, op, "rolestr=%s", role->c_str());
        // An unknown role word is handed up as attendee, the role that grants nothing.
        parm.role = valueOf(kRoles, *role).value_or(MODERATION_ROLE_ATTENDEE);
        if (mModuleFunctionHandler) mModuleFunctionHandler->roleNotifyNotification(parm);
    } else if (method == METHOD_MODERATION_LISTNOTIFY) {
        const Json* clients = json::member(params, PARAM_CLIENTS);
        if (clients == nullptr) return invalid("Invalid notification: \"Clients\" missing.");
        ModerationListNotifyNotificationParm parm;
        // Here a session without "Audio" gets 2, the same value as one with an unknown audio word,
        // so the two cannot be told apart in this list.
        if (!parseClients(*clients, 2, parm.clients, op)) return 0;
        if (mModuleFunctionHandler) mModuleFunctionHandler->listNotifyNotification(parm);
    } else if (method == METHOD_MODERATION_REQUEST_CONTROL) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Invalid notification: \"ClientID\" missing or not a string.");
        ModerationRequestControlNotificationParm parm;
        parm.clientId = *clientId;
        std::string permission;
        std::string action;
        // Both members are optional, so the Read results are kept to decide below whether a value
        // was sent. Permission is a number written as text: "12" becomes 12, while a JSON number
        // 12 is refused as a wrong type.
        const json::Read permissionRead = readText(PARAM_PERMISSION, permission);
        if (permissionRead == json::Read::WrongType) return 0;
        const json::Read actionRead = readText(PARAM_ACTION, action);
        if (actionRead == json::Read::WrongType) return 0;
        if (permissionRead == json::Read::Ok) {
            // Text that does not parse as a decimal refuses the notification, while an absent
            // permission leaves the default of the parm.
            auto value = json::parseDecimal(permission);
            if (!value) return invalid("Invalid notification: \"Permission\" is not a decimal number.");
            parm.permission = *value;
        }
        // An unknown action is softer than a bad permission: it becomes MODERATION_CONTROL_NONE,
        // as an absent one does, and the host is still called.
        parm.action = actionRead == json::Read::Ok ? valueOf(kRequestControls, action).value_or(MODERATION_CONTROL_NONE)
                                                   : MODERATION_CONTROL_NONE;
        if (mModuleFunctionHandler) mModuleFunctionHandler->requestControlNotification(parm);
    } else if (method == METHOD_MODERATION_PASSWORD_CHANGE) {
        // The method text equals that of our own password change request. The two do not collide
        // because this function sees notifications and handleResponse sees replies.
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Invalid notification: \"ClientID\" missing or not a string.");
        ModerationPasswordChangeNotificationParm parm;
        parm.clientId = *clientId;
        // The length may be absent, unlike in a start reply with a password login; when it is
        // present it must still be a valid count.
        if (const Json* value = json::member(params, PARAM_PASSWORD_LENGTH)) {
            auto length = asLength(value);
            if (!length) return invalid("Invalid notification: \"PasswordLength\" is not a count.");
            parm.passwordLength = *length;
            logLine(Platform::WCP_LOG_VERBOSE, op, "passwordLength = %llu", static_cast<unsigned long long>(*length));
        }
        if (mModuleFunctionHandler) mModuleFunctionHandler->passwordChangeNotification(parm);
    } else {
        // An unknown notification is a warning and still returns 1, whereas handleResponse returns
        // 0 for a method it does not know.
        logLine(Platform::WCP_LOG_WARNING, op, "Notification method not find : %s", method.c_str());
    }
    return 1;
}

}  // namespace wirelesscollaborationprotocol
