/*
 * Speaks both ends of the meeting exchange over JSON-RPC. On the client side a call such as open()
 * sends a request, and the peer's reply or error comes back as a response callback on
 * mModuleFunctionHandler. On the receiver side handleRequest first holds a request in the slot for
 * its method, then calls the handler; the answer is sent later, when a method such as acceptOpen
 * or reportStart takes the request out of its slot and replies under its id. Notifications use no
 * slot. Results are 1 when the message was handed on and 0 when it was refused or nothing was
 * sent.
 */
#include "protocol/meeting_module.h"

#include <exception>
#include <optional>
#include <utility>

#include "protocol/error_exceptions.h"
#include "protocol/protocol.h"
#include "protocol/word_table.h"

namespace wirelesscollaborationprotocol {

// The method names are both what is sent and what the handlers compare against, so a changed
// spelling breaks the exchange with a peer that keeps the old one.
const std::string MeetingModule::METHOD_MEETING_OPEN = "Meeting.Open";
const std::string MeetingModule::METHOD_MEETING_CLOSE = "Meeting.Close";
const std::string MeetingModule::METHOD_MEETING_START = "Meeting.Start";
const std::string MeetingModule::METHOD_MEETING_STOP = "Meeting.Stop";
const std::string MeetingModule::METHOD_MEETING_SETUP = "Meeting.Setup";
const std::string MeetingModule::METHOD_MEETING_HOSTVIEW_LAYOUT = "Meeting.HostViewLayout";
const std::string MeetingModule::METHOD_MEETING_PERIPHERAL_SYNC = "Meeting.PeripheralSync";
const std::string MeetingModule::METHOD_MEETING_PERIPHERAL_UPDATE = "Meeting.PeripheralUpdate";
const std::string MeetingModule::METHOD_MEETING_STATE_NOTIFY = "Meeting.StateNotify";
const std::string MeetingModule::METHOD_MEETING_VACANCY_NOTIFY = "Meeting.VacancyNotify";
// Member names shared by builders and handlers. "ClientID" and "SessionID" travel as decimal text,
// not as JSON numbers: the handlers read them as strings and turn down a message where they are
// missing or of another type.
const std::string MeetingModule::PARAM_CLIENT_ID = "ClientID";
const std::string MeetingModule::PARAM_SESSION_ID = "SessionID";
const std::string MeetingModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string MeetingModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string MeetingModule::PARAM_SDP = "SDP";
const std::string MeetingModule::PARAM_ICE = "ICE";
const std::string MeetingModule::PARAM_STATE = "State";
const std::string MeetingModule::PARAM_LAYOUT = "Layout";
const std::string MeetingModule::PARAM_CAMERA = "Camera";
const std::string MeetingModule::PARAM_MICROPHONE = "Microphone";
const std::string MeetingModule::PARAM_SPEAKER = "Speaker";
const std::string MeetingModule::PARAM_HOSTVIEW_VACANCY = "HostviewVacancy";
// The layout words go through kLayouts in both directions; a new one needs a row there, or it is
// sent as "split" and ignored when received.
const std::string MeetingModule::VALUE_HOSTVIEW_LAYOUT_SPLIT = "split";
const std::string MeetingModule::VALUE_HOSTVIEW_LAYOUT_RIGHT = "right";
const std::string MeetingModule::VALUE_HOSTVIEW_LAYOUT_PIP_RIGHT = "pip_right";
const std::string MeetingModule::VALUE_HOSTVIEW_LAYOUT_PIP_LEFT = "pip_left";
const std::string MeetingModule::VALUE_HOSTVIEW_LAYOUT_HIDE = "hide";
const std::string MeetingModule::VALUE_STATE_HOSTVIEW_NONE = "hostview_none";
// Spelled so on the wire.
const std::string MeetingModule::VALUE_STATE_HOSTVIEW_ONLYME = "hostvew_onlyme";
const std::string MeetingModule::VALUE_STATE_HOSTVIEW_CAMERAOFF = "hostview_cameraoff";
const std::string MeetingModule::VALUE_STATE_HOSTVIEW_PLAY = "hostview_play";

namespace {

// Each row keeps the address of a word, not a copy, so the table and the constants cannot drift
// apart. wordOf reads it from value to word for sending, valueOf from word to value for receiving.
const WordOf<MeetingHostViewLayout> kLayouts[] = {
    {MEETING_HOSTVIEW_LAYOUT_SPLIT, &MeetingModule::VALUE_HOSTVIEW_LAYOUT_SPLIT},
    {MEETING_HOSTVIEW_LAYOUT_RIGHT, &MeetingModule::VALUE_HOSTVIEW_LAYOUT_RIGHT},
    {MEETING_HOSTVIEW_LAYOUT_PIP_RIGHT, &MeetingModule::VALUE_HOSTVIEW_LAYOUT_PIP_RIGHT},
    {MEETING_HOSTVIEW_LAYOUT_PIP_LEFT, &MeetingModule::VALUE_HOSTVIEW_LAYOUT_PIP_LEFT},
    {MEETING_HOSTVIEW_LAYOUT_HIDE, &MeetingModule::VALUE_HOSTVIEW_LAYOUT_HIDE},
};

// MEETING_STATE_NONE has no word: it travels as a missing "State".
const WordOf<MeetingState> kStates[] = {
    {MEETING_STATE_HOSTVIEW_NONE, &MeetingModule::VALUE_STATE_HOSTVIEW_NONE},
    {MEETING_STATE_HOSTVIEW_ONLYME, &MeetingModule::VALUE_STATE_HOSTVIEW_ONLYME},
    {MEETING_STATE_HOSTVIEW_CAMERAOFF, &MeetingModule::VALUE_STATE_HOSTVIEW_CAMERAOFF},
    {MEETING_STATE_HOSTVIEW_PLAY, &MeetingModule::VALUE_STATE_HOSTVIEW_PLAY},
};


}  // namespace

MeetingModule::MeetingModule(Platform* platform, Protocol* protocol, Role role)
    : Module("Meeting", platform, protocol), mRole(role) {
    logEnter("MeetingModule");
    logExit("MeetingModule");
}

MeetingModule::~MeetingModule() {
    logEnter("~MeetingModule");
    // These are the six slots that handleRequest fills. A slot added for a new request belongs in
    // this list too, or its request is not cleared with the others.
    mPending.clear(mOpenMeetingRequest, mCloseMeetingRequest, mStartMeetingRequest, mStopMeetingRequest,
                   mHostViewLayoutRequest, mPeripheralSyncRequest);
    logExit("~MeetingModule");
}

void MeetingModule::setModuleFunctionHandler(MeetingModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    // Only the pointer is kept and the module never deletes it, so the handler must outlive its
    // use here or be replaced by null first. Null is allowed: messages are still checked and
    // requests still held, but no callback is made.
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- Client side: builders ----

int MeetingModule::sendSessionRequest(const char* operation, const std::string& method, int sessionId) {
    logEnter(operation);
    // The role is checked before anything is built, so a receiver that calls open() or its
    // siblings sends nothing and gets 0.
    if (!inRole(mRole, CLIENT, operation)) return 0;
    Json params;
    // Sent as text, session 12 as "12", because the receiving handleRequest accepts the session
    // number only as a string.
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // The message id that sendRequest returns is dropped here, so the caller learns only that the
    // request was handed over. The outcome arrives later through the response callback, which
    // carries the id.
    sendRequest(method, std::move(params));
    logExit(operation);
    return 1;
}

int MeetingModule::open(int sessionId) { return sendSessionRequest("open", METHOD_MEETING_OPEN, sessionId); }
int MeetingModule::close(int sessionId) { return sendSessionRequest("close", METHOD_MEETING_CLOSE, sessionId); }
int MeetingModule::start(int sessionId) { return sendSessionRequest("start", METHOD_MEETING_START, sessionId); }
int MeetingModule::stop(int sessionId) { return sendSessionRequest("stop", METHOD_MEETING_STOP, sessionId); }

int MeetingModule::hosview(MeetingHostViewLayout layout) {
    logEnter("hosview");
    if (!inRole(mRole, CLIENT, "hosview")) return 0;
    // A layout value without a row in kLayouts gives null here and goes out as "split", so the
    // request always carries a word the table knows.
    const std::string* word = wordOf(kLayouts, layout);
    Json params;
    params[PARAM_LAYOUT] = word != nullptr ? *word : VALUE_HOSTVIEW_LAYOUT_SPLIT;
    sendRequest(METHOD_MEETING_HOSTVIEW_LAYOUT, std::move(params));
    logExit("hosview");
    return 1;
}

// parm is both input and output: sessionId is read from it, and messageId is written back so that
// the caller can match the later peripheralSyncResponse, which carries the same id. When the role
// is refused parm stays as it was.
int MeetingModule::peripheralSync(MeetingPeripheralSyncRequestParm& parm) {
    logEnter("peripheralSync");
    if (connectionRole() != CLIENT) return 0;
    Json params;
    // The session number is already text in this structure, so it needs no toDecimal, unlike the
    // int that sendSessionRequest gets.
    params[PARAM_SESSION_ID] = parm.sessionId;
    parm.messageId = sendRequest(METHOD_MEETING_PERIPHERAL_SYNC, std::move(params));
    logExit("peripheralSync");
    return 1;
}

int MeetingModule::requestSetup() {
    logEnter("requestSetup");
    logExit("requestSetup");
    return 0;
}

// ---- Client side: replies and notifications ----

int MeetingModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                              std::shared_ptr<jsonrpcpp::Request> request) {
    // The lambda dereferences both pointers without a test of its own; the second argument tells
    // runHandler whether they are set. A reply is of use only with the request it answers, since
    // the method name is read from that request.
    return runHandler(Inbound::Reply, response && request, [&] {
        return inRole(mRole, CLIENT, "jsonResponseMessageHandler") ? handleResponse(*response, *request) : 0;
    });
}

int MeetingModule::handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const char* op = "jsonResponseMessageHandler";
    const std::string& method = request.method();
    const Json& result = response.result();
    // This list guards the rest of the method. The branches below end in an else that takes
    // whatever is left as a Stop reply, so a method added here without a branch of its own would
    // reach the handler as stopResponse.
    const bool known = method == METHOD_MEETING_OPEN || method == METHOD_MEETING_CLOSE ||
                       method == METHOD_MEETING_START || method == METHOD_MEETING_STOP ||
                       method == METHOD_MEETING_HOSTVIEW_LAYOUT || method == METHOD_MEETING_PERIPHERAL_SYNC;
    if (!known) {
        logLine(Platform::WCP_LOG_ERROR, op, "Request method not find : %s ", method.c_str());
        return 0;
    }
    // Checked after the method name, so an unknown method is logged as such whatever the work
    // state is.
    if (!inWorkState(op)) return 0;
    const int32_t messageId = response.id().int_id();
    // Logs and yields 0 in one expression, so that a check can leave with "return invalid(...)".
    // The handler is not called for a reply that is turned down this way.
    auto invalid = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "%s (%s)", what, method.c_str());
        return 0;
    };

    if (method == METHOD_MEETING_OPEN || method == METHOD_MEETING_CLOSE) {
        auto clientId = json::getString(result, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Can't find the client ID.");
        // A Close reply carries no verdict: the presence of a client ID is enough for
        // closeResponse.
        if (method == METHOD_MEETING_CLOSE) {
            MeetingCloseResponseParm parm;
            parm.messageId = messageId;
            parm.clientId = *clientId;
            if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
            return 1;
        }
        MeetingOpenResponseParm parm;
        parm.messageId = messageId;
        parm.clientId = *clientId;
        // Set before the read because a missing "IsAccept" leaves it untouched: {"ClientID":"3"}
        // counts as accepted, while {"ClientID":"3","IsAccept":false,"RejectCode":"busy"} is a
        // refusal with the code "busy".
        parm.isAccept = true;
        const json::Read accept = json::readOptional(result, PARAM_IS_ACCEPT, parm.isAccept);
        if (accept == json::Read::WrongType) return invalid("Invalid reply: \"IsAccept\" is not a boolean.");
        // The reject code is looked at only when the peer really refused, so a code of the wrong
        // type in an accepting reply does no harm. A refusal without a code is passed on with the
        // default rejectCode.
        if (accept == json::Read::Ok && !parm.isAccept &&
            json::readOptional(result, PARAM_REJECTION_CODE, parm.rejectCode) == json::Read::WrongType) {
            return invalid("Invalid reply: \"RejectCode\" is not a string.");
        }
        if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
        return 1;
    }

    if (method == METHOD_MEETING_PERIPHERAL_SYNC) {
        // The flags below are optional, so the shape is checked first: a bare word such as "FAIL"
        // must not be taken for a reply that merely lacks all three.
        if (!result.is_object()) return invalid("Invalid reply: the result is not an object.");
        MeetingPeripheralSyncResponseParm parm;
        parm.messageId = messageId;
        // Pairs each member name with the field it fills, so one loop applies the same rule to the
        // three flags. A missing flag keeps the field's default; one wrong type drops the whole
        // reply, including flags already read.
        const std::pair<const std::string*, bool*> flags[] = {
            {&PARAM_CAMERA, &parm.camera}, {&PARAM_MICROPHONE, &parm.microphone}, {&PARAM_SPEAKER, &parm.speaker}};
        for (const auto& [key, field] : flags) {
            if (json::readOptional(result, *key, *field) == json::Read::WrongType) {
                return invalid("Invalid reply: a peripheral flag is not a boolean.");
            }
        }
        if (mModuleFunctionHandler) mModuleFunctionHandler->peripheralSyncResponse(parm);
        return 1;
    }

    // Start, Stop and HostViewLayout answer with a bare "OK" (or another word for failure).
    if (!result.is_string()) return invalid("Invalid reply: the result is not a string.");
    // get_ref needs a string value, which the check above has made sure of. The comparison is
    // exact: "OK" is success, while "FAIL", "ok" and "" all count as failure.
    const bool isSuccess = result.get_ref<const std::string&>() == "OK";
    // Handled before the session number is fetched, because hosview() sends only the layout and
    // its request has no session to report.
    if (method == METHOD_MEETING_HOSTVIEW_LAYOUT) {
        MeetingHostViewLayoutResponseParm parm;
        parm.messageId = messageId;
        parm.isSuccess = isSuccess;
        if (mModuleFunctionHandler) mModuleFunctionHandler->hostViewLayoutResponse(parm);
        return 1;
    }
    // Our own request carried the session number.
    const std::string sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    // The reply itself is a single word, so the session number for this callback comes from the
    // stored request; it is "" if the request held none.
    if (method == METHOD_MEETING_START) {
        MeetingStartResponseParm parm{messageId, sessionId, isSuccess};
        if (mModuleFunctionHandler) mModuleFunctionHandler->startResponse(parm);
    } else {
        // Only Stop can arrive here: the list at the top has turned away unknown methods and the
        // other known ones have returned.
        MeetingStopResponseParm parm{messageId, sessionId, isSuccess};
        if (mModuleFunctionHandler) mModuleFunctionHandler->stopResponse(parm);
    }
    return 1;
}

int MeetingModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    // No role is asked for here, because Setup and StateNotify are taken in either role.
    // handleNotification checks the role itself for the two that only a client takes.
    return runHandler(Inbound::Notification, notification != nullptr, [&] {
        return inWorkState("jsonNotificationMessageHandler") ? handleNotification(*notification) : 0;
    });
}

int MeetingModule::handleNotification(const jsonrpcpp::Notification& notification) {
    const char* op = "jsonNotificationMessageHandler";
    const std::string& method = notification.method();
    const jsonrpcpp::Parameter& params = notification.params();
    auto invalid = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "%s (%s)", what, method.c_str());
        return 0;
    };
    // Optional members: absent keeps the default, present with another JSON type refuses.
    bool typesOk = true;
    // A wrong type is only noted in typesOk, which never goes back to true, so several members can
    // be read in a row and tested once. That test has to come before the callback, or a half-read
    // structure would be passed on.
    auto optional = [&](const std::string& key, auto& out) {
        if (json::readOptional(params, key, out) == json::Read::WrongType) typesOk = false;
    };

    // These two share the need for both a client and a session number; without either one as a
    // string the notification is dropped.
    if (method == METHOD_MEETING_SETUP || method == METHOD_MEETING_STATE_NOTIFY) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        if (!clientId || !sessionId) return invalid("Invalid notification.");
        if (method == METHOD_MEETING_SETUP) {
            MeetingSetupNotificationParm parm;
            parm.clientId = *clientId;
            parm.sessionId = *sessionId;
            // Each of the two may be missing, so a notification that carries only "ICE" is still
            // delivered, with sdp at its default.
            optional(PARAM_SDP, parm.sdp);
            optional(PARAM_ICE, parm.ice);
            if (!typesOk) return invalid("Invalid notification: \"SDP\" or \"ICE\" is not a string.");
            if (mModuleFunctionHandler) mModuleFunctionHandler->setupNotification(parm);
            return 1;
        }
        MeetingStateNotifyNotificationParm parm;
        parm.clientId = *clientId;
        parm.sessionId = *sessionId;
        std::string state;
        optional(PARAM_STATE, state);
        if (!typesOk) return invalid("Invalid notification: \"State\" is not a string.");
        // A missing "State" leaves the text empty, which matches none of the four words, so
        // parm.state keeps its default just as it does for an unknown word. Such a notification is
        // still delivered.
        if (auto value = valueOf(kStates, state)) parm.state = *value;
        if (mModuleFunctionHandler) mModuleFunctionHandler->stateNotifyNotification(parm);
        return 1;
    }
    if (method == METHOD_MEETING_PERIPHERAL_UPDATE || method == METHOD_MEETING_VACANCY_NOTIFY) {
        // Checked inside this branch so that a receiver can still take Setup and StateNotify.
        if (!inRole(mRole, CLIENT, op)) return 0;
        // Parameters can also be a positional array in JSON-RPC. Since the flags are optional, the
        // shape has to be tested by itself rather than through a missing member.
        if (!params.is_map()) return invalid("Invalid notification: the parameters are not an object.");
        if (method == METHOD_MEETING_PERIPHERAL_UPDATE) {
            MeetingPeripheralUpdateNotificationParm parm;
            // A flag the peer left out reaches the handler with the default of the structure, not
            // with the value of an earlier notification: nothing is remembered between calls.
            optional(PARAM_CAMERA, parm.camera);
            optional(PARAM_MICROPHONE, parm.microphone);
            optional(PARAM_SPEAKER, parm.speaker);
            if (!typesOk) return invalid("Invalid notification: a peripheral flag is not a boolean.");
            if (mModuleFunctionHandler) mModuleFunctionHandler->peripheralUpdateNotification(parm);
            return 1;
        }
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Invalid notification.");
        MeetingVacancyNotifyNotificationParm parm;
        parm.clientId = *clientId;
        optional(PARAM_HOSTVIEW_VACANCY, parm.hostviewVacancy);
        if (!typesOk) return invalid("Invalid notification: \"HostviewVacancy\" is not a boolean.");
        if (mModuleFunctionHandler) mModuleFunctionHandler->vacancyNotifyNotification(parm);
        return 1;
    }
    // An unknown notification is only logged. JSON-RPC has no reply to a notification, so unlike
    // an unknown request it gets no error back.
    logLine(Platform::WCP_LOG_ERROR, op, "Notification method not find : %s ", method.c_str());
    return 0;
}

// ---- Receiver side: requests ----

int MeetingModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    // The role check runs inside the lambda, so a client that receives a request returns 0 before
    // the method name is looked at.
    return runHandler(Inbound::Request, request != nullptr, [&] {
        return inRole(mRole, SERVER, "jsonRequestMessageHandler") ? handleRequest(*request) : 0;
    });
}

int MeetingModule::handleRequest(const jsonrpcpp::Request& request) {
    const char* op = "jsonRequestMessageHandler";
    const std::string& method = request.method();
    const jsonrpcpp::Parameter& params = request.params();
    const int32_t messageId = request.id().int_id();

    // Open, Close, Start, Stop and PeripheralSync carry only the session number.
    auto sessionRequest = [&](auto& slot, auto up) {
        using Parm = typename std::decay_t<decltype(slot)>::element_type::ParmType;
        logLine(Platform::WCP_LOG_VERBOSE, op, "%s", method.c_str());
        // A session number of another JSON type is as good as none.
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        // A request without a usable session number is refused before it takes the slot, so it
        // cannot stand in the way of a valid one.
        if (!sessionId) return refuseRequest("Can't find the session ID.", InvalidSessionException(request));
        Parm parm;
        parm.messageId = messageId;
        parm.sessionId = *sessionId;
        // The request is held before the handler is called, so a handler that answers at once, for
        // instance with acceptOpen inside openRequest, already finds it in the slot. In the
        // opposite order that answer would have nothing to reply to.
        if (!holdOrRefuse(mPending, slot, parm, request)) return 0;
        // up is a pointer to the callback that fits the slot's parameter type; the two are chosen
        // together in the calls below. Without a handler the request stays held and the result is
        // still 1.
        if (mModuleFunctionHandler) (mModuleFunctionHandler->*up)(parm);
        return 1;
    };
    using H = MeetingModuleCallbackFunctionHandler;
    // Each method has a slot of its own, so an Open waiting for its answer does not occupy the
    // place of a Close or a Start.
    if (method == METHOD_MEETING_OPEN) return sessionRequest(mOpenMeetingRequest, &H::openRequest);
    if (method == METHOD_MEETING_CLOSE) return sessionRequest(mCloseMeetingRequest, &H::closeRequest);
    if (method == METHOD_MEETING_START) return sessionRequest(mStartMeetingRequest, &H::startRequest);
    if (method == METHOD_MEETING_STOP) return sessionRequest(mStopMeetingRequest, &H::stopRequest);
    if (method == METHOD_MEETING_PERIPHERAL_SYNC) return sessionRequest(mPeripheralSyncRequest, &H::peripheralSyncRequest);

    // Stands apart from sessionRequest because this request carries a layout word and no session
    // number.
    if (method == METHOD_MEETING_HOSTVIEW_LAYOUT) {
        logLine(Platform::WCP_LOG_VERBOSE, op, "%s", method.c_str());
        if (!params.is_map()) return refuseRequest("Can't find the request parm.", InvalidSessionException(request));
        MeetingHostViewLayoutRequestParm parm;
        parm.messageId = messageId;
        // Three cases: no "Layout" keeps the default, a value of another type is refused, and a
        // string is looked up in kLayouts. "pip_left" thus selects that layout, while {"Layout":5}
        // is refused.
        if (const Json* value = json::member(params, PARAM_LAYOUT)) {
            auto word = json::asString(value);
            if (!word) return refuseRequest("Can't find the request parm. (\"Layout\" is not a string)",
                                     InvalidSessionException(request));
            // A word outside the five keeps the split layout, as a missing one does.
            if (auto layout = valueOf(kLayouts, *word)) parm.layout = *layout;
        }
        // As with the session requests, the request has to be in its slot before the callback,
        // which may answer it right away.
        if (!holdOrRefuse(mPending, mHostViewLayoutRequest, parm, request)) return 0;
        if (mModuleFunctionHandler) mModuleFunctionHandler->hostViewLayoutRequest(parm);
        return 1;
    }

    logLine(Platform::WCP_LOG_ERROR, op, "Request method not find : %s ", method.c_str());
    // The sender of a request waits for an answer, so an unknown method is reported back and not
    // just logged.
    sendErrorReply(jsonrpcpp::MethodNotFoundException(request));
    return 0;
}

// ---- Receiver side: replies and notifications ----

int MeetingModule::acceptOpen(int clientId, int sessionId) {
    logEnter("acceptOpen");
    if (!inRole(mRole, SERVER, "acceptOpen")) return 0;
    // The client and session numbers say which request the caller means to answer. With no pending
    // request returned, the method ends with 0 and sends nothing.
    auto pending = takeOrRefuse(mPending, mOpenMeetingRequest, "acceptOpen", "mOpenMeetingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    // acceptOpen(3, 12) replies {"ClientID":"3","IsAccept":true}. The session number serves only
    // to find the request and is not sent back.
    result[PARAM_IS_ACCEPT] = true;
    // replyId comes from the held request and ties this response to the peer's question, however
    // much later the answer is given.
    sendResponse(pending->replyId, result);
    logExit("acceptOpen");
    return 1;
}

int MeetingModule::rejectOpen(int clientId, int sessionId, std::string rejectCode) {
    logEnter("rejectOpen");
    if (!inRole(mRole, SERVER, "rejectOpen")) return 0;
    // Uses the same slot as acceptOpen, since both are answers to one Open request.
    auto pending = takeOrRefuse(mPending, mOpenMeetingRequest, "rejectOpen", "mOpenMeetingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_IS_ACCEPT] = false;
    // Set even when the code is empty; the client reads it because "IsAccept" is false.
    result[PARAM_REJECTION_CODE] = std::move(rejectCode);
    sendResponse(pending->replyId, result);
    logExit("rejectOpen");
    return 1;
}

int MeetingModule::reportClose(int clientId, int sessionId) {
    logEnter("reportClose");
    if (!inRole(mRole, SERVER, "reportClose")) return 0;
    auto pending = takeOrRefuse(mPending, mCloseMeetingRequest, "reportClose", "mCloseMeetingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    // The reply has no success member: handleResponse on the other side takes a client ID as the
    // whole answer to Close.
    sendResponse(pending->replyId, result);
    logExit("reportClose");
    return 1;
}

// Shared by the answers that consist of one word. It is a template because each slot holds its own
// parameter type, while the steps are the same: check the role, take the request, reply under its
// id. slotName and operation are passed along as text for takeOrRefuse.
template <typename Parm>
int MeetingModule::reportResult(const char* operation, PendingSlot<Parm>& slot, const char* slotName,
                                const AnswerFor& answerFor, bool success) {
    logEnter(operation);
    if (!inRole(mRole, SERVER, operation)) return 0;
    auto pending = takeOrRefuse(mPending, slot, operation, slotName, answerFor);
    if (!pending) return 0;
    // A failure is answered too: the client reads anything but "OK" as failure.
    sendResponse(pending->replyId, Json(success ? "OK" : "FAIL"));
    logExit(operation);
    return 1;
}

int MeetingModule::reportStart(int clientId, int sessionId, bool success) {
    return reportResult("reportStart", mStartMeetingRequest, "mStartMeetingRequest",
                        {clientId, "session ID", sessionId}, success);
}

int MeetingModule::reportStop(int clientId, int sessionId, bool success) {
    return reportResult("reportStop", mStopMeetingRequest, "mStopMeetingRequest", {clientId, "session ID", sessionId},
                        success);
}

// Only the client number is given to match against, because a layout request carries no session
// number.
int MeetingModule::reportHostView(int clientId, bool success) {
    return reportResult("reportHostView", mHostViewLayoutRequest, "mHostViewLayoutRequest", {clientId}, success);
}

int MeetingModule::reportPeripheralSync(MeetingPeripheralSyncResponseParm& parm) {
    logEnter("reportPeripheralSync");
    if (connectionRole() != SERVER) return 0;
    // No client or session is named here, so the answer goes to whatever request the slot holds.
    // The reply id comes from that request; parm.messageId is not read.
    auto pending = takeOrRefuse(mPending, mPeripheralSyncRequest, "reportPeripheralSync", "mPeripheralSyncRequest");
    if (!pending) return 0;
    Json result;
    // The three flags are sent as JSON booleans, also when false, so the client does not have to
    // fall back on a default.
    result[PARAM_CAMERA] = parm.camera;
    result[PARAM_MICROPHONE] = parm.microphone;
    result[PARAM_SPEAKER] = parm.speaker;
    sendResponse(pending->replyId, result);
    logExit("reportPeripheralSync");
    return 1;
}

int MeetingModule::stateNotify(int clientId, int sessionId, MeetingState state) {
    logEnter("stateNotify");
    // Only the receiver reports its state. The check comes first, so a client's call is logged and
    // sends nothing.
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "stateNotify", "role not server");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // A state with a row in kStates travels as its word; MEETING_STATE_HOSTVIEW_PLAY, for example,
    // becomes "hostview_play".
    if (const std::string* word = wordOf(kStates, state)) {
        params[PARAM_STATE] = *word;
    } else if (state != MEETING_STATE_NONE) {
        // A value that is neither in the table nor MEETING_STATE_NONE goes out as empty text. The
        // reading side finds no word for it and keeps its default state, the same result as for a
        // missing member.
        params[PARAM_STATE] = "";
    }
    sendNotification(METHOD_MEETING_STATE_NOTIFY, std::move(params));
    logExit("stateNotify");
    return 1;
}

int MeetingModule::peripheralUpdateNotify(MeetingPeripheralUpdateNotificationParm& parm) {
    logEnter("peripheralUpdateNotify");
    Json params;
    // All three flags go out each time, not just the one that changed: the reading side fills a
    // missing flag with a default and would lose the others' values.
    params[PARAM_CAMERA] = parm.camera;
    params[PARAM_MICROPHONE] = parm.microphone;
    params[PARAM_SPEAKER] = parm.speaker;
    sendNotification(METHOD_MEETING_PERIPHERAL_UPDATE, std::move(params));
    logExit("peripheralUpdateNotify");
    return 1;
}

int MeetingModule::vacancyNotify(int clientId, bool vacancy) {
    logEnter("vacancyNotify");
    // Asks connectionRole() and not mRole, as the peripheral calls do, while stateNotify looks at
    // mRole.
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "vacancyNotify", "role not server");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    // Stays a JSON boolean; sent as text it would be refused by handleNotification as a wrong
    // type.
    params[PARAM_HOSTVIEW_VACANCY] = vacancy;
    sendNotification(METHOD_MEETING_VACANCY_NOTIFY, std::move(params));
    logExit("vacancyNotify");
    return 1;
}

// Either role may send this, which fits handleNotification taking Setup without a role check. The
// two texts are passed by value and moved into the message, so a long session description is not
// copied again here.
int MeetingModule::setupNotify(int clientId, int sessionId, std::string sdp, std::string ice) {
    logEnter("setupNotify");
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // Both members are always present, so an unused one arrives as an empty string and not as a
    // missing member.
    params[PARAM_SDP] = std::move(sdp);
    params[PARAM_ICE] = std::move(ice);
    sendNotification(METHOD_MEETING_SETUP, std::move(params));
    logExit("setupNotify");
    return 1;
}

int MeetingModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                           std::shared_ptr<jsonrpcpp::Request> request) {
    // Turns a failed request into the response callback the caller already waits for, so a handler
    // needs no separate error path. failed.otherId is used below as the session number, whose
    // member name is given here.
    return reportFailedAnswer(error, request, mRole, PARAM_SESSION_ID,
                              [&](const std::string& method, const FailedAnswer& failed) {
        // One test covers the branches below, which use the pointer directly. A method that
        // matches none of them makes no callback.
        if (mModuleFunctionHandler == nullptr) return;
        if (method == METHOD_MEETING_OPEN) {
            // The fields are filled by position: message id, client ID, isAccept as false, then
            // the reason in the place of the reject code. The client ID comes from the protocol
            // object, where a normal reply would have carried it.
            MeetingOpenResponseParm parm{failed.id, mProtocol->getClientId(), false, failed.reason};
            mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_MEETING_CLOSE) {
            // This structure has no success field, so the handler gets the same kind of callback
            // as for an answered Close.
            MeetingCloseResponseParm parm{failed.id, mProtocol->getClientId()};
            mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_MEETING_START) {
            // The last field is isSuccess, so an error ends like a reply of "FAIL": same callback,
            // same session number, false.
            MeetingStartResponseParm parm{failed.id, failed.otherId, false};
            mModuleFunctionHandler->startResponse(parm);
        } else if (method == METHOD_MEETING_STOP) {
            MeetingStopResponseParm parm{failed.id, failed.otherId, false};
            mModuleFunctionHandler->stopResponse(parm);
        } else if (method == METHOD_MEETING_HOSTVIEW_LAYOUT) {
            MeetingHostViewLayoutResponseParm parm{failed.id, false};
            mModuleFunctionHandler->hostViewLayoutResponse(parm);
        } else if (method == METHOD_MEETING_PERIPHERAL_SYNC) {
            // Only the id is filled in; the flags keep their defaults, as they do for a reply that
            // leaves them out.
            MeetingPeripheralSyncResponseParm parm;  // no peripheral known to be on
            parm.messageId = failed.id;
            mModuleFunctionHandler->peripheralSyncResponse(parm);
        }
    });
}

}  // namespace wirelesscollaborationprotocol
