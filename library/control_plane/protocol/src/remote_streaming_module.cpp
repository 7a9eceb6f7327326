/*
 * Carries the RemoteStreaming exchange over JSON-RPC for both ends of a connection, with the role
 * deciding which operations may be called. On the client side, open, close, start, stop and
 * control send requests, and the response and error handlers turn the replies into callbacks. On
 * the server side, an incoming request is parked in a slot for its type and announced to the
 * handler, and a later accept, reject or report call takes it from that slot to build the reply.
 * The server can also push requestControl and stateNotify as notifications, which the client
 * decodes without answering. Ids travel as decimal text, and actions and states as words looked up
 * in two tables.
 */
#include "protocol/remote_streaming_module.h"

#include "protocol/protocol.h"
#include "protocol/word_table.h"

namespace wirelesscollaborationprotocol {

// These strings are the wire format: the sending calls write them and the message handlers compare
// against them exactly, case included. Changing one breaks the exchange with a peer that still
// uses the old spelling.
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_OPEN = "RemoteStreaming.Open";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_CLOSE = "RemoteStreaming.Close";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_START = "RemoteStreaming.Start";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_STOP = "RemoteStreaming.Stop";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_CONTROL = "RemoteStreaming.Control";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_REQUEST_CONTROL = "RemoteStreaming.RequestControl";
const std::string RemoteStreamingModule::METHOD_REMOTE_STREAMING_STATE_NOTIFY = "RemoteStreaming.StateNotify";
const std::string RemoteStreamingModule::PARAM_CLIENT_ID = "ClientID";
const std::string RemoteStreamingModule::PARAM_REMOTE_ID = "RemoteID";
const std::string RemoteStreamingModule::PARAM_IS_ACCEPT = "IsAccept";
// The wire name is RejectCode, which differs from the spelling of the constant.
const std::string RemoteStreamingModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string RemoteStreamingModule::PARAM_STREAMING_URL = "StreamingURL";
const std::string RemoteStreamingModule::PARAM_ACTION = "Action";
const std::string RemoteStreamingModule::PARAM_STATE = "State";
const std::string RemoteStreamingModule::PARAM_TIME = "Time";
const std::string RemoteStreamingModule::VALUE_CONTROL_PAUSE = "pause";
const std::string RemoteStreamingModule::VALUE_CONTROL_RESUME = "resume";
const std::string RemoteStreamingModule::VALUE_STATE_PLAYING = "playing";
const std::string RemoteStreamingModule::VALUE_STATE_PAUSED = "paused";
const std::string RemoteStreamingModule::VALUE_STATE_STOPPED = "stopped";

namespace {

using Json = nlohmann::json;

// The no-action value has no row on purpose: it has no word on the wire, so senders leave the
// Action member out and receivers fall back to it when no row matches. A new action needs a row
// here, or it is sent without a word and received as no action.
const WordOf<RemoteStreamingControl> kControlWords[] = {
    {REMOTE_STREAMING_CONTROL_PAUSE, &RemoteStreamingModule::VALUE_CONTROL_PAUSE},
    {REMOTE_STREAMING_CONTROL_RESUME, &RemoteStreamingModule::VALUE_CONTROL_RESUME},
};

// Built like the control table: the no-state value has no row and is expressed by leaving State
// out of the message.
const WordOf<RemoteStreamingState> kStateWords[] = {
    {REMOTE_STREAMING_STATE_PLAYING, &RemoteStreamingModule::VALUE_STATE_PLAYING},
    {REMOTE_STREAMING_STATE_PAUSED, &RemoteStreamingModule::VALUE_STATE_PAUSED},
    {REMOTE_STREAMING_STATE_STOPPED, &RemoteStreamingModule::VALUE_STATE_STOPPED},
};

// Never fails: a word without a row, such as "rewind", becomes REMOTE_STREAMING_CONTROL_NO_ACTION,
// so callbacks must be ready for that value.
RemoteStreamingControl controlFromWord(const std::string& word) {
    return valueOf(kControlWords, word).value_or(REMOTE_STREAMING_CONTROL_NO_ACTION);
}

// The result may be null, and callers must test it before dereferencing; they then omit the Action
// member. It points at the shared constant, so the caller does not own it.
const std::string* wordFromControl(int action) {
    return wordOf(kControlWords, static_cast<RemoteStreamingControl>(action));
}

// Unknown words become REMOTE_STREAMING_STATE_NO_STATE instead of an error, so a peer that reports
// a newer state still triggers the callback.
RemoteStreamingState stateFromWord(const std::string& word) {
    return valueOf(kStateWords, word).value_or(REMOTE_STREAMING_STATE_NO_STATE);
}

const std::string* wordFromState(int state) { return wordOf(kStateWords, static_cast<RemoteStreamingState>(state)); }

// This module refuses a client operation on a server connection at the verbose level.
const Module::SideRefusal kNotClient{Platform::WCP_LOG_VERBOSE, "This control api only for client side."};
// Shared by the server calls below, except rejectOpen, which tests the role itself and logs its
// own text.
const Module::SideRefusal kNotServer{Platform::WCP_LOG_ERROR, "This control api only for server side."};

}  // namespace

// The role given here selects the usable half: the server calls return 0 on a module that was not
// built with SERVER.
RemoteStreamingModule::RemoteStreamingModule(Platform* platform, Protocol* protocol, Role role)
    : Module("RemoteStreaming", platform, protocol), mRole(role) {
    logEnter("RemoteStreamingModule");
    logExit("RemoteStreamingModule");
}

RemoteStreamingModule::~RemoteStreamingModule() {
    logEnter("~RemoteStreamingModule");
    // Lists each slot that jsonRequestMessageHandler can fill. A new request type with its own
    // slot has to be added here too.
    mPending.clear(mOpenStreamingRequest, mCloseStreamingRequest, mStartStreamingRequest, mStopStreamingRequest,
                   mControlStreamingRequest);
    logExit("~RemoteStreamingModule");
}

// Only the pointer is stored and the destructor does not delete it, so the caller keeps ownership
// and must keep the handler alive while it is set. Null is allowed: messages are still parsed and
// requests still parked, but no callback is made.
void RemoteStreamingModule::setModuleFunctionHandler(RemoteStreamingModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- client half -------------------------------------------------------------------------------

int RemoteStreamingModule::open(int clientId) {
    // Only the client id is sent, because the remote id does not exist yet for this side; it
    // arrives with the accepting reply and is then passed to close, start, stop and control.
    return sendClientRequest(kNotClient, "open", METHOD_REMOTE_STREAMING_OPEN,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}});
}

// Takes the remote id that the openResponse callback delivered. The outcome arrives later through
// closeResponse.
int RemoteStreamingModule::close(int clientId, int remoteId) {
    return sendClientRequest(kNotClient, "close", METHOD_REMOTE_STREAMING_CLOSE,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}});
}

// The reply to this request holds no ids, so handleStartResponse reads them back from the
// parameters built here. Renaming or dropping one would leave the callback without it.
int RemoteStreamingModule::start(int clientId, int remoteId) {
    return sendClientRequest(kNotClient, "start", METHOD_REMOTE_STREAMING_START,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}});
}

// As with start, handleOkResponse recovers both ids from these parameters, since the reply is a
// bare text.
int RemoteStreamingModule::stop(int clientId, int remoteId) {
    return sendClientRequest(kNotClient, "stop", METHOD_REMOTE_STREAMING_STOP,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}});
}

int RemoteStreamingModule::control(int clientId, int remoteId, RemoteStreamingControl action) {
    Json params{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}};
    // An action without a word is not refused here, unlike in requestControl: the request goes out
    // without Action, and the receiving side reads that as no action.
    if (const std::string* word = wordFromControl(action)) params[PARAM_ACTION] = *word;
    return sendClientRequest(kNotClient, "control", METHOD_REMOTE_STREAMING_CONTROL, params);
}

int RemoteStreamingModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                      std::shared_ptr<jsonrpcpp::Request> request) {
    // A JSON-RPC response does not name its method, so the request it answers is needed to pick
    // the parser. Both pointers are part of the condition because the body dereferences both. The
    // result is 1 when the reply was understood, even if no handler is set, and 0 for an unknown
    // method or a dropped reply.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        const std::string& method = request->method();
        int handled = 0;
        if (method == METHOD_REMOTE_STREAMING_OPEN) {
            handled = handleOpenResponse(*response);
        } else if (method == METHOD_REMOTE_STREAMING_CLOSE) {
            handled = handleCloseResponse(*response);
        } else if (method == METHOD_REMOTE_STREAMING_START) {
            handled = handleStartResponse(*response, *request);
        } else if (method == METHOD_REMOTE_STREAMING_STOP) {
            // Stop and control share one parser; the flag chooses which callback receives the
            // outcome.
            handled = handleOkResponse(*response, *request, true);
        } else if (method == METHOD_REMOTE_STREAMING_CONTROL) {
            handled = handleOkResponse(*response, *request, false);
        }
        return handled;
    });
}

// Accepts three shapes of result. With ClientID "1", IsAccept true and RemoteID "3" it reports an
// acceptance; with ClientID "1" and IsAccept false, a rejection; with RemoteID "5" alone, an
// acceptance under client id "0". A member of the wrong type is logged and drops the reply, so
// openResponse is then not called.
int RemoteStreamingModule::handleOpenResponse(const jsonrpcpp::Response& response) {
    static const char* const kOperation = "jsonResponseMessageHandler";
    const Json& result = response.result();
    RemoteStreamingOpenResponseParm parm;
    parm.id = response.id().int_id();

    auto malformed = [this]() {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid open response.");
        return 0;
    };

    // Whether ClientID is present decides which shape is parsed, so it must be read before the
    // other members.
    json::Read client = json::readOptional(result, PARAM_CLIENT_ID, parm.clientId);
    if (client == json::Read::WrongType) return malformed();
    if (client == json::Read::Ok) {
        bool accepted = false;
        const json::Read acceptRead = json::readOptional(result, PARAM_IS_ACCEPT, accepted);
        if (acceptRead == json::Read::Absent) return 0;  // not an answer this side can act on; dropped silently
        if (acceptRead == json::Read::WrongType) return malformed();
        if (accepted) {
            // An acceptance is useless without the remote id, since later requests need it, so a
            // reply lacking it is dropped before isAccept is set.
            json::Read remote = json::readOptional(result, PARAM_REMOTE_ID, parm.remoteId);
            if (remote == json::Read::WrongType) return malformed();
            if (remote == json::Read::Absent) return 0;
            parm.isAccept = true;
        } else {
            parm.isAccept = false;
            // The code is optional: a rejection without it is still delivered, with rejectCode
            // left as it was initialised. Only a code of the wrong type drops the reply.
            if (json::readOptional(result, PARAM_REJECTION_CODE, parm.rejectCode) == json::Read::WrongType) {
                return malformed();
            }
        }
    } else {
        // Receivers that leave out the client id accept by answering with the remote id alone.
        parm.clientId.assign(1, '0');
        parm.isAccept = true;
        // In this shape the remote id is the only sign of acceptance, so its absence counts as
        // malformed and is logged, whereas the shape with a client id drops the same gap silently.
        if (json::readOptional(result, PARAM_REMOTE_ID, parm.remoteId) != json::Read::Ok) return malformed();
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

// Unlike start, stop and control, both ids are taken from the reply itself, not from the request.
// Both must be there: a wrong type is logged, a missing one is dropped silently, and in either
// case closeResponse is not called.
int RemoteStreamingModule::handleCloseResponse(const jsonrpcpp::Response& response) {
    const Json& result = response.result();
    RemoteStreamingCloseResponseParm parm;
    parm.id = response.id().int_id();
    json::Read client = json::readOptional(result, PARAM_CLIENT_ID, parm.clientId);
    json::Read remote = json::readOptional(result, PARAM_REMOTE_ID, parm.remoteId);
    if (client == json::Read::WrongType || remote == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid close response.");
        return 0;
    }
    if (client == json::Read::Absent || remote == json::Read::Absent) return 0;
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeResponse(parm);
    return 1;
}

// The reply holds at most the URL, so the ids come from the request that was sent. Their read
// results are ignored: an id that cannot be read keeps its initial value and the callback still
// runs.
int RemoteStreamingModule::handleStartResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    RemoteStreamingStartResponseParm parm;
    parm.id = response.id().int_id();
    json::readOptional(request.params(), PARAM_CLIENT_ID, parm.clientId);
    json::readOptional(request.params(), PARAM_REMOTE_ID, parm.remoteId);
    json::Read url = json::readOptional(response.result(), PARAM_STREAMING_URL, parm.streamingUrl);
    if (url == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid start response.");
        return 0;
    }
    // Success is judged by the presence of StreamingURL alone. A result without it is reported as
    // a failed start, while a URL of the wrong type has already ended the call without a callback.
    parm.result = url == json::Read::Ok;
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->startResponse(parm);
    return 1;
}

// Stop and control are answered by a bare text with no room for ids, so these come from the
// request. Every path reaches a callback when a handler is set, and the return value is 1 even for
// a failed operation.
int RemoteStreamingModule::handleOkResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                                            bool isStop) {
    std::string clientId;
    std::string remoteId;
    json::readOptional(request.params(), PARAM_CLIENT_ID, clientId);
    json::readOptional(request.params(), PARAM_REMOTE_ID, remoteId);
    auto text = json::asString(&response.result());
    if (!text) {
        // Anything but the text "OK" is a failure; the caller still learns that its request ended.
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "The %s result is not a text.",
                isStop ? "stop" : "control");
    }
    // The test of text must come first, as it may be empty after the log line above. The
    // comparison is exact: "OK" succeeds, while "ok" is reported as a failure.
    const bool ok = text && *text == "OK";
    if (isStop) {
        RemoteStreamingStopResponseParm parm{response.id().int_id(), clientId, remoteId, ok};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stopResponse(parm);
    } else {
        RemoteStreamingControlResponseParm parm{response.id().int_id(), clientId, remoteId, ok};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->controlResponse(parm);
    }
    return 1;
}

int RemoteStreamingModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    // Handles the two messages the server pushes. A notification has no id in JSON-RPC, so an
    // unknown method just returns 0, where jsonRequestMessageHandler would send an error reply.
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        static const char* const kOperation = "jsonNotificationMessageHandler";
        const std::string& method = notification->method();
        const bool isRequestControl = method == METHOD_REMOTE_STREAMING_REQUEST_CONTROL;
        if (!isRequestControl && method != METHOD_REMOTE_STREAMING_STATE_NOTIFY) {
            return 0;
        }
        const jsonrpcpp::Parameter& params = notification->params();
        std::string clientId;
        std::string remoteId;
        std::string word;
        json::Read client = json::readOptional(params, PARAM_CLIENT_ID, clientId);
        json::Read remote = json::readOptional(params, PARAM_REMOTE_ID, remoteId);
        // Both notifications have the same layout apart from this member, so one variable serves
        // for Action and State. If it is absent the notification is still delivered, as no action
        // or no state, which matches how the sender encodes those values.
        json::Read value = json::readOptional(params, isRequestControl ? PARAM_ACTION : PARAM_STATE, word);
        if (client == json::Read::WrongType || remote == json::Read::WrongType || value == json::Read::WrongType) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid %s notification.",
                    isRequestControl ? "request control" : "state");
            return 0;
        }
        if (client == json::Read::Absent || remote == json::Read::Absent) {
            return 0;
        }
        if (isRequestControl) {
            RemoteStreamingRequestControlNotificationParm parm{clientId, remoteId, controlFromWord(word)};
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->requestControlNotification(parm);
        } else {
            RemoteStreamingStateNotifyNotificationParm parm{clientId, remoteId, stateFromWord(word)};
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stateNotifyNotification(parm);
        }
        return 1;
    });
}

// ---- server half -------------------------------------------------------------------------------

int RemoteStreamingModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    // Checks the method, reads the parameters, parks the request and then informs the handler. No
    // successful reply is sent from here; it follows when the application calls the matching
    // accept, reject or report function.
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        static const char* const kOperation = "jsonRequestMessageHandler";
        const std::string& method = request->method();
        const bool isOpen = method == METHOD_REMOTE_STREAMING_OPEN;
        const bool known = isOpen || method == METHOD_REMOTE_STREAMING_CLOSE || method == METHOD_REMOTE_STREAMING_START ||
                           method == METHOD_REMOTE_STREAMING_STOP || method == METHOD_REMOTE_STREAMING_CONTROL;
        if (!known) {
            // Unknown methods are the one case answered straight away, so the peer learns that the
            // call is not supported.
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
            return 0;
        }
        logLine(Platform::WCP_LOG_VERBOSE, kOperation, "%s", method.c_str());

        const jsonrpcpp::Parameter& params = request->params();
        const int32_t id = request->id().int_id();
        std::string clientId;
        std::string remoteId;
        std::string action;
        json::Read client = json::readOptional(params, PARAM_CLIENT_ID, clientId);
        // An open request has no remote id yet, so Ok stands in for the read and lets all five
        // methods pass the same check below.
        json::Read remote = isOpen ? json::Read::Ok : json::readOptional(params, PARAM_REMOTE_ID, remoteId);
        // Read for every method but able to reject only a control request. A control request
        // without Action passes and is delivered as REMOTE_STREAMING_CONTROL_NO_ACTION.
        json::Read actionPresence = json::readOptional(params, PARAM_ACTION, action);
        if (client != json::Read::Ok || remote != json::Read::Ok ||
            (method == METHOD_REMOTE_STREAMING_CONTROL && actionPresence == json::Read::WrongType)) {
            // A request without its identifiers cannot be answered meaningfully: ignored, as the peer expects.
            if (client == json::Read::WrongType || remote == json::Read::WrongType ||
                actionPresence == json::Read::WrongType) {
                logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid parameters of %s.", method.c_str());
            }
            return 0;
        }

        if (isOpen) {
            RemoteStreamingOpenRequestParm parm{id, clientId};
            // Parking must come before the callback, because the handler may call acceptOpen or
            // rejectOpen from inside openRequest and these look in this slot. There is one slot
            // per request type, not per client. The full request id is stored beside the
            // parameters, as the reply has to carry it.
            mPending.replace(mOpenStreamingRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openRequest(parm);
        } else if (method == METHOD_REMOTE_STREAMING_CLOSE) {
            RemoteStreamingCloseRequestParm parm{id, clientId, remoteId};
            mPending.replace(mCloseStreamingRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeRequest(parm);
        } else if (method == METHOD_REMOTE_STREAMING_START) {
            RemoteStreamingStartRequestParm parm{id, clientId, remoteId};
            mPending.replace(mStartStreamingRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->startRequest(parm);
        } else if (method == METHOD_REMOTE_STREAMING_STOP) {
            RemoteStreamingStopRequestParm parm{id, clientId, remoteId};
            mPending.replace(mStopStreamingRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stopRequest(parm);
        } else {
            RemoteStreamingControlRequestParm parm{id, clientId, remoteId, controlFromWord(action)};
            // The slot is filled before the callback here as in the other branches, so
            // reportControl may be called from within controlRequest.
            mPending.replace(mControlStreamingRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->controlRequest(parm);
        }
        return 1;
    });
}

int RemoteStreamingModule::acceptOpen(int clientId, int remoteId) {
    // The remote id is supplied by the server at this point and reaches the client for the first
    // time in this reply. For client 1 and remote 3 the result holds ClientID "1", RemoteID "3"
    // and IsAccept true, the full acceptance that handleOpenResponse expects.
    return answerPending(kNotServer, "acceptOpen", mPending, mOpenStreamingRequest, "mOpenStreamingRequest",
                         {clientId, "remote ID", remoteId}, [&](const auto&) -> Json {
        return Json{
            {PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}, {PARAM_IS_ACCEPT, true}};
    });
}

int RemoteStreamingModule::rejectOpen(int clientId, std::string rejectCode) {
    static const char* const kOperation = "rejectOpen";
    logEnter(kOperation);
    // The role is tested before the slot is touched, so a call on the wrong side leaves a parked
    // request alone.
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "The module role was initialized to the client.");
        return 0;
    }
    // Only the client id is given for the match, since a rejected open never gets a remote id.
    // When nothing suitable is parked the result is empty and no reply is sent.
    auto pending = takeOrRefuse(mPending, mOpenStreamingRequest, kOperation, "mOpenStreamingRequest", {clientId});
    if (!pending) return 0;
    // Goes out under the id stored with the request, which is how the client pairs it with its
    // open call. IsAccept has to be present: without it handleOpenResponse drops the reply
    // silently.
    sendResponse(pending->replyId, Json{{PARAM_CLIENT_ID, toDecimal(clientId)},
                                        {PARAM_IS_ACCEPT, false},
                                        {PARAM_REJECTION_CODE, rejectCode}});
    logExit(kOperation);
    return 1;
}

int RemoteStreamingModule::reportClose(int clientId, int remoteId) {
    // Both ids are repeated in the reply because handleCloseResponse reads them from there and
    // ignores a reply lacking either. There is no result flag: a close can only be confirmed.
    return answerPending(kNotServer, "reportClose", mPending, mCloseStreamingRequest, "mCloseStreamingRequest",
                         {clientId, "remote ID", remoteId}, [&](const auto&) -> Json {
        return Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}};
    });
}

int RemoteStreamingModule::reportStart(int clientId, int remoteId, std::string streamingUrl, bool result) {
    return answerPending(kNotServer, "reportStart", mPending, mStartStreamingRequest, "mStartStreamingRequest",
                         {clientId, "remote ID", remoteId}, [&](const auto&) -> Json {
        // Success is an object with the URL and failure a plain text without that member, which is
        // the difference handleStartResponse looks for. Adding StreamingURL to the failure reply
        // would turn it into a success on the client.
        return result ? Json{{PARAM_STREAMING_URL, streamingUrl}} : Json("");
    });
}

int RemoteStreamingModule::reportStop(int clientId, int remoteId, bool result) {
    return answerPending(kNotServer, "reportStop", mPending, mStopStreamingRequest, "mStopStreamingRequest",
                         {clientId, "remote ID", remoteId}, [&](const auto&) -> Json {
        // A failure is answered too (any text but "OK"), so the client's request never waits in vain.
        return Json(result ? "OK" : "");
    });
}

int RemoteStreamingModule::reportControl(int clientId, int remoteId, bool result) {
    return answerPending(kNotServer, "reportControl", mPending, mControlStreamingRequest, "mControlStreamingRequest",
                         {clientId, "remote ID", remoteId}, [&](const auto&) -> Json {
        // Uses the same convention as reportStop, because the client parses both replies with
        // handleOkResponse.
        return Json(result ? "OK" : "");
    });
}

// Sent as a notification, so nothing is parked and no reply comes back. A return of 1 means the
// message was passed on for sending, not that the client acted on it.
int RemoteStreamingModule::requestControl(int clientId, int remoteId, RemoteStreamingControl action) {
    static const char* const kOperation = "requestControl";
    logEnter(kOperation);
    if (!onSide(SERVER, kNotServer, kOperation)) return 0;
    // The range check relies on the order of the enum, with pause lowest and no action highest. An
    // action added outside these bounds would be refused here. No action itself passes and is sent
    // without a word.
    if (action < REMOTE_STREAMING_CONTROL_PAUSE || action > REMOTE_STREAMING_CONTROL_NO_ACTION) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "not handle action type, action = %d", static_cast<int>(action));
        return 0;
    }
    Json params{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}};
    if (const std::string* word = wordFromControl(action)) params[PARAM_ACTION] = *word;
    sendNotification(METHOD_REMOTE_STREAMING_REQUEST_CONTROL, std::move(params));
    logExit(kOperation);
    return 1;
}

// Tells the client about a playback state, again without a reply. The client receives it through
// stateNotifyNotification.
int RemoteStreamingModule::stateNotify(int clientId, int remoteId, RemoteStreamingState state) {
    static const char* const kOperation = "stateNotify";
    logEnter(kOperation);
    if (!onSide(SERVER, kNotServer, kOperation)) return 0;
    // Depends on playing being the lowest and no state the highest enum value, so new states
    // belong between them. No state is allowed and goes out with the two ids only.
    if (state < REMOTE_STREAMING_STATE_PLAYING || state > REMOTE_STREAMING_STATE_NO_STATE) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "not handle state type, state = %d", static_cast<int>(state));
        return 0;
    }
    Json params{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_REMOTE_ID, toDecimal(remoteId)}};
    if (const std::string* word = wordFromState(state)) params[PARAM_STATE] = *word;
    sendNotification(METHOD_REMOTE_STREAMING_STATE_NOTIFY, std::move(params));
    logExit(kOperation);
    return 1;
}

int RemoteStreamingModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                                   std::shared_ptr<jsonrpcpp::Request> request) {
    // Turns an error reply into the ordinary response callback of the failed method, so the
    // application sees failures and results in the same place. Methods not listed here cause no
    // callback.
    return reportFailedAnswer(error, request, mRole, PARAM_REMOTE_ID,
                              [&](const std::string& method, const FailedAnswer& failed) {
        if (mModuleFunctionHandler == nullptr) return;
        if (method == METHOD_REMOTE_STREAMING_OPEN) {
            // The values are given by position, so the order must follow the parameter type:
            // swapping two ids would still compile. The reason of the failure takes the place of
            // the reject code, so a failed open looks like a rejection.
            RemoteStreamingOpenResponseParm parm{failed.id, failed.clientId, failed.otherId, false, failed.reason};
            mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_REMOTE_STREAMING_CLOSE) {
            // The close callback has no success field, so a failed close reaches the handler in
            // the same form as a confirmed one.
            RemoteStreamingCloseResponseParm parm{failed.id, failed.clientId, failed.otherId};
            mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_REMOTE_STREAMING_START) {
            // From here on, failure shows only as the false result; the reason is not passed on
            // for start, stop or control.
            RemoteStreamingStartResponseParm parm{failed.id, failed.clientId, failed.otherId, "", false};
            mModuleFunctionHandler->startResponse(parm);
        } else if (method == METHOD_REMOTE_STREAMING_STOP) {
            RemoteStreamingStopResponseParm parm{failed.id, failed.clientId, failed.otherId, false};
            mModuleFunctionHandler->stopResponse(parm);
        } else if (method == METHOD_REMOTE_STREAMING_CONTROL) {
            RemoteStreamingControlResponseParm parm{failed.id, failed.clientId, failed.otherId, false};
            mModuleFunctionHandler->controlResponse(parm);
        }
    });
}

}  // namespace wirelesscollaborationprotocol
