/*
 * Carries voice control between two peers as JSON-RPC messages, covering both the side that asks
 * and the side that answers. The client side sends open, close and state-sync requests; their
 * replies, and failures too, come back through the registered handler's response callbacks. On the
 * receiving side, a request is parsed, put in a pending slot for its kind and passed to the
 * handler, and the application answers later through the report methods, which look in that same
 * slot. Text and state notifications travel without a reply. The role is checked before sending,
 * and a handler has to be set before incoming messages have any effect on the application.
 */
#include "protocol/voice_module.h"

#include <exception>
#include <utility>

#include "protocol/error_exceptions.h"
#include "protocol/log_mask.h"

namespace wirelesscollaborationprotocol {

// These names are the wire format: the same constants build outgoing messages and are compared
// with incoming ones, so changing a value breaks exchange with a peer that still uses the old one.
// They are built during static initialisation, so static initialisers in other source files must
// not rely on them.
const std::string VoiceModule::METHOD_VOICE_OPEN = "Voice.Open";
const std::string VoiceModule::METHOD_VOICE_CLOSE = "Voice.Close";
const std::string VoiceModule::METHOD_VOICE_STATESYNC = "Voice.StateSync";
const std::string VoiceModule::METHOD_VOICE_TEXT_NOTIFY = "Voice.TextNotify";
const std::string VoiceModule::METHOD_VOICE_STATE_NOTIFY = "Voice.StateNotify";
const std::string VoiceModule::PARAM_CLIENT_ID = "ClientID";
const std::string VoiceModule::PARAM_SESSION_ID = "SessionID";
const std::string VoiceModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string VoiceModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string VoiceModule::PARAM_VOICECONTROL_STATE = "VoiceControlState";
const std::string VoiceModule::PARAM_TEXT_CONTENT = "TextContent";
const std::string VoiceModule::VALUE_REJECT_MAX_DEVICES_REACHED = "RejectMaxDevicesReached";

namespace {
// Log level and text given to answerPending by the report methods, for a call made in the wrong
// role.
const Module::SideRefusal kNotServer{Platform::WCP_LOG_ERROR, "role not server"};
}  // namespace

VoiceModule::VoiceModule(Platform* platform, Protocol* protocol, Role role)
    : Module("Voice", platform, protocol), mRole(role) {
    logEnter("VoiceModule");
    logExit("VoiceModule");
}

VoiceModule::~VoiceModule() {
    logEnter("~VoiceModule");
    // Covers the three slots that handleRequest fills. A new kind of request with its own slot has
    // to be added here too.
    mPending.clear(mOpenRequest, mCloseRequest, mStateSyncRequest);
    logExit("~VoiceModule");
}

// Stores the raw pointer without taking ownership; nothing here deletes it, so it must stay valid
// until replaced. Null is allowed: callers test it, and messages are then still parsed and checked
// but not delivered.
void VoiceModule::setModuleFunctionHandler(VoiceModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- Client side ----

int VoiceModule::open(int clientId, int sessionId) {
    logEnter("open");
    // Returning 0 means nothing was sent. Returning 1 only means the request was passed to
    // sendRequest; whether the peer accepted arrives later in openResponse.
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "open", "role not client");
        return 0;
    }
    Json params;
    // Ids travel as decimal text, so 7 is sent as "7". The receiving handleRequest reads them as
    // strings and drops a request whose ids are JSON numbers.
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    sendRequest(METHOD_VOICE_OPEN, std::move(params));
    logExit("open");
    return 1;
}

// Works like open, with the outcome arriving in closeResponse. Both ids are sent because the
// receiver requires them, and handleResponse later reads them back from this request.
int VoiceModule::close(int clientId, int sessionId) {
    logEnter("close");
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "close", "role not client");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    sendRequest(METHOD_VOICE_CLOSE, std::move(params));
    logExit("close");
    return 1;
}

// Asks for the current voice control state of one client. No session id is sent, and the answer
// arrives in stateSyncResponse.
int VoiceModule::stateSync(int clientId) {
    logEnter("stateSync");
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "stateSync", "role not client");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendRequest(METHOD_VOICE_STATESYNC, std::move(params));
    logExit("stateSync");
    return 1;
}

// Sends text as a notification, so no response callback follows. The fields of parm go out
// unchanged, without the toDecimal step that open needs for its integer ids.
int VoiceModule::textNotify(VoiceTextNotificationParm& parm) {
    logEnter("textNotify");
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "textNotify", "voice not open success! ");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_SESSION_ID] = parm.sessionId;
    params[PARAM_TEXT_CONTENT] = parm.content;
    sendNotification(METHOD_VOICE_TEXT_NOTIFY, std::move(params));
    logExit("textNotify");
    return 1;
}

int VoiceModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                            std::shared_ptr<jsonrpcpp::Request> request) {
    // The lambda dereferences both pointers without testing them, so it relies on runHandler
    // honouring the flag that says whether both are set.
    return runHandler(Inbound::Reply, response && request, [&] { return handleResponse(*response, *request); });
}

// Uses the method of the original request to decide how to read the result, since the reply itself
// does not name one. Returns 0 without calling the handler when the result has the wrong shape,
// otherwise 1, even if no handler is set.
int VoiceModule::handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const char* op = "jsonResponseMessageHandler";
    const std::string& method = request.method();
    const Json& result = response.result();
    const int32_t messageId = response.id().int_id();
    auto invalid = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "%s (%s)", what, method.c_str());
        return 0;
    };
    // Our own request carried these.
    const std::string clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    // An id absent from the request becomes an empty string and does not fail the reply.
    const std::string sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");

    if (method == METHOD_VOICE_OPEN) {
        VoiceOpenResponseParm parm;
        parm.messageId = messageId;
        parm.clientId = clientId;
        parm.sessionId = sessionId;
        // Two reply forms are understood: an object with a boolean "IsAccept" and optional
        // "RejectCode", or a bare string. A "RejectCode" that is present must be a string even
        // when the open was accepted.
        if (const Json* accept = json::member(result, PARAM_IS_ACCEPT)) {
            auto value = json::asBool(accept);
            if (!value) return invalid("Invalid reply: \"IsAccept\" is not a boolean.");
            parm.isAccept = *value;
            if (const Json* code = json::member(result, PARAM_REJECTION_CODE)) {
                auto text = json::asString(code);
                if (!text) return invalid("Invalid reply: \"RejectCode\" is not a string.");
                parm.rejectCode = *text;
            }
        } else if (result.is_string()) {
            // The comparison is exact: "OK" means accepted, while any other string, such as "ok",
            // counts as a refusal and leaves rejectCode at its default.
            parm.isAccept = result.get_ref<const std::string&>() == "OK";
        } else {
            return invalid("Invalid reply: neither an object with \"IsAccept\" nor a string.");
        }
        if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
    } else if (method == METHOD_VOICE_CLOSE) {
        // Any string confirms the close; its text is not examined.
        if (!result.is_string()) return invalid("Invalid reply: the result is not a string.");
        VoiceCloseResponseParm parm{messageId, sessionId, clientId};
        if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
    } else if (method == METHOD_VOICE_STATESYNC) {
        // Here the client id comes from the reply, not from the request, so both fields must be
        // present with the right type.
        auto replyClientId = json::getString(result, PARAM_CLIENT_ID);
        auto state = json::getBool(result, PARAM_VOICECONTROL_STATE);
        if (!replyClientId || !state) {
            return invalid("Invalid reply: \"ClientID\" or \"VoiceControlState\" missing or of the wrong type.");
        }
        VoiceStateSyncResponseParm parm{messageId, *replyClientId, *state};
        if (mModuleFunctionHandler) mModuleFunctionHandler->stateSyncResponse(parm);
    } else {
        logLine(Platform::WCP_LOG_ERROR, op, "Request method not find : %s", method.c_str());
        return 0;
    }
    return 1;
}

int VoiceModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&] { return handleNotification(*notification); });
}

int VoiceModule::handleNotification(const jsonrpcpp::Notification& notification) {
    const char* op = "jsonNotificationMessageHandler";
    const std::string& method = notification.method();
    const jsonrpcpp::Parameter& params = notification.params();

    if (method == METHOD_VOICE_STATE_NOTIFY) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto state = json::getBool(params, PARAM_VOICECONTROL_STATE);
        if (!clientId || !state) {
            logLine(Platform::WCP_LOG_ERROR, op, "Can't find the state notification");
            return 0;
        }
        VoiceStateNotificationParm parm{*clientId, *state};
        if (mModuleFunctionHandler) mModuleFunctionHandler->stateNotification(parm);
    } else if (method == METHOD_VOICE_TEXT_NOTIFY) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto content = json::getString(params, PARAM_TEXT_CONTENT);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        if (!clientId || !content || !sessionId) {
            logLine(Platform::WCP_LOG_ERROR, op, "Can't find the text notification");
            return 0;
        }
        // The values are matched to fields by position, and all three are strings, so a swapped
        // pair would still compile. The order also differs from the request structures, where the
        // session id comes before the client id.
        VoiceTextNotificationParm parm{*clientId, *sessionId, *content};
        // What the user said is theirs: only the verbose trace carries it.
        logLine(Platform::WCP_LOG_VERBOSE, op, "parm.content=%s", maskCredentials(parm.content).c_str());
        if (mModuleFunctionHandler) mModuleFunctionHandler->textNotification(parm);
    } else {
        // An unknown notification is only logged and still returns 1, whereas an unknown method in
        // handleResponse returns 0.
        logLine(Platform::WCP_LOG_WARNING, op, "Notification method not find : %s", method.c_str());
    }
    return 1;
}

// ---- Receiver side ----

int VoiceModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&] {
        // The return value is discarded, so runHandler gets 1 even for a request that was dropped
        // or refused.
        handleRequest(*request);
        return 1;
    });
}

// Checks the parameters, places the request in the slot for its method, then tells the handler.
// Returns 0 if any step stops it, and the handler is then not called.
int VoiceModule::handleRequest(const jsonrpcpp::Request& request) {
    const char* op = "jsonRequestMessageHandler";
    const std::string& method = request.method();
    const jsonrpcpp::Parameter& params = request.params();
    const int32_t messageId = request.id().int_id();
    auto drop = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "Invalid request: %s (%s)", what, method.c_str());
        return 0;
    };

    if (method == METHOD_VOICE_OPEN || method == METHOD_VOICE_CLOSE) {
        logLine(Platform::WCP_LOG_VERBOSE, op, "%s", method.c_str());
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        if (!clientId || !sessionId) return drop("\"ClientID\" or \"SessionID\" missing or not a string.");
        if (method == METHOD_VOICE_OPEN) {
            VoiceOpenRequestParm parm{messageId, *sessionId, *clientId};
            // Holding comes before the callback so that a handler which answers at once, by
            // calling reportOpenSuccess inside openRequest, finds the request already in its slot.
            if (!holdOrRefuse(mPending, mOpenRequest, parm, request)) return 0;
            if (mModuleFunctionHandler) mModuleFunctionHandler->openRequest(parm);
        } else {
            VoiceCloseRequestParm parm{messageId, *sessionId, *clientId};
            if (!holdOrRefuse(mPending, mCloseRequest, parm, request)) return 0;
            if (mModuleFunctionHandler) mModuleFunctionHandler->closeRequest(parm);
        }
        return 1;
    }
    if (method == METHOD_VOICE_STATESYNC) {
        logLine(Platform::WCP_LOG_VERBOSE, op, "%s", method.c_str());
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return drop("\"ClientID\" missing or not a string.");
        VoiceStateSyncRequestParm parm{messageId, *clientId};
        if (!holdOrRefuse(mPending, mStateSyncRequest, parm, request)) return 0;
        if (mModuleFunctionHandler) mModuleFunctionHandler->stateSyncRequest(parm);
        return 1;
    }
    logLine(Platform::WCP_LOG_ERROR, op, "Request method not find : %s", method.c_str());
    // Malformed parameters are only logged above, but an unknown method is answered with an error,
    // so the sender learns that it is not supported.
    sendErrorReply(jsonrpcpp::MethodNotFoundException(request));
    return 0;
}

// Shared by both open outcomes, which differ only in the result body. The client and session ids
// are passed along to identify which held request is being answered.
int VoiceModule::reportOpen(const char* operation, int clientId, int sessionId, const Json& result) {
    return answerPending(kNotServer, operation, mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) { return result; });
}

int VoiceModule::reportOpenSuccess(int clientId, int sessionId) {
    Json result;
    result[PARAM_IS_ACCEPT] = true;
    return reportOpen("reportOpenSuccess", clientId, sessionId, result);
}

// For example, rejectCode "Busy" gives {"IsAccept": false, "RejectCode": "Busy"}, which
// handleResponse on the client turns into isAccept false with that code.
int VoiceModule::reportOpenFailure(int clientId, int sessionId, std::string rejectCode) {
    Json result;
    result[PARAM_IS_ACCEPT] = false;
    result[PARAM_REJECTION_CODE] = std::move(rejectCode);
    return reportOpen("reportOpenFailure", clientId, sessionId, result);
}

// The result is the string "OK" because handleResponse rejects a close reply whose result is not a
// string.
int VoiceModule::reportClose(int clientId, int sessionId) {
    return answerPending(kNotServer, "reportClose", mPending, mCloseRequest, "mCloseRequest",
                         {clientId, "session ID", sessionId}, [](const auto&) { return Json("OK"); });
}

// Identifies the held request by client id alone, as state-sync requests carry no session. The id
// is repeated in the result as text because the client reads it from there.
int VoiceModule::reportState(int clientId, bool voiceControlState) {
    return answerPending(kNotServer, "reportState", mPending, mStateSyncRequest, "mStateSyncRequest", {clientId},
                         [&](const auto&) {
        Json result;
        result[PARAM_CLIENT_ID] = toDecimal(clientId);
        result[PARAM_VOICECONTROL_STATE] = voiceControlState;
        return result;
    });
}

// Pushes a state change without being asked, and is refused only for the client role. The state
// goes out as a JSON boolean, the type handleNotification requires.
int VoiceModule::stateNotify(VoiceStateNotificationParm& parm) {
    logEnter("stateNotify");
    if (connectionRole() == CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "stateNotify", "voice not open success! ");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_VOICECONTROL_STATE] = parm.voiceControlState;
    sendNotification(METHOD_VOICE_STATE_NOTIFY, std::move(params));
    logExit("stateNotify");
    return 1;
}

// Feeds failed requests into the ordinary response callbacks, so the application needs no separate
// error path. The session id parameter name is passed in, and its value comes back as otherId.
int VoiceModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                         std::shared_ptr<jsonrpcpp::Request> request) {
    return reportFailedAnswer(error, request, connectionRole(), PARAM_SESSION_ID,
                              [&](const std::string& method, const FailedAnswer& failed) {
        if (mModuleFunctionHandler == nullptr) return;
        if (method == METHOD_VOICE_OPEN) {
            // A failed open looks like a refusal, with the failure reason in place of the reject
            // code.
            VoiceOpenResponseParm parm{failed.id, failed.otherId, failed.clientId, false, failed.reason};
            mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_VOICE_CLOSE) {
            VoiceCloseResponseParm parm{failed.id, failed.otherId, failed.clientId};
            mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_VOICE_STATESYNC) {
            // The state is reported as false on failure, the same value the handler would see for
            // a genuine false state.
            VoiceStateSyncResponseParm parm{failed.id, failed.clientId, false};
            mModuleFunctionHandler->stateSyncResponse(parm);
        }
    });
}

}  // namespace wirelesscollaborationprotocol
