/*
 * Carries the laser pointer messages of a JSON-RPC connection for both of its ends. In the CLIENT
 * role it builds requests and turns the replies and errors into calls on the host's handler. In
 * the SERVER role an incoming request is checked, parked in a slot for its kind and shown to the
 * host, which answers it later through the accept, reject or report methods. The slots are shared
 * between those two steps under the mutex of mPending. An accepted open sets mOpenSuccess, which
 * the server side needs before it may send notifications other than the state one.
 */
#include "protocol/laser_pointer_module.h"

#include <utility>

#include "protocol/error_exceptions.h"
#include "protocol/word_table.h"
#include "protocol/protocol.h"
#include "protocol/state_machine.h"

namespace wirelesscollaborationprotocol {

// These names go over the wire and are compared as whole strings by the handlers below, so both
// ends have to change together.
const std::string LaserPointerModule::METHOD_LASER_POINTER_OPEN = "LaserPointer.Open";
const std::string LaserPointerModule::METHOD_LASER_POINTER_CLOSE = "LaserPointer.Close";
const std::string LaserPointerModule::METHOD_LASER_POINTER_SETUP = "LaserPointer.Setup";
const std::string LaserPointerModule::METHOD_LASER_POINTER_STATESYNC = "LaserPointer.StateSync";
const std::string LaserPointerModule::METHOD_LASER_POINTER_CONTROL_NOTIFY = "LaserPointer.ControlNotify";
const std::string LaserPointerModule::METHOD_LASER_POINTER_PAUSE_RESUME_NOTIFY = "LaserPointer.PauseResumeNotify";
const std::string LaserPointerModule::METHOD_LASER_POINTER_HIDE_SHOW_NOTIFY = "LaserPointer.HideShowNotify";
const std::string LaserPointerModule::METHOD_LASER_POINTER_STATE_NOTIFY = "LaserPointer.StateNotify";
const std::string LaserPointerModule::METHOD_LASER_POINTER_SCREEN_INFO_NOTIFY = "LaserPointer.ScreenInfoNotify";

// ClientID and SessionID travel as decimal text, while PointerID, x, y and the screen sizes travel
// as JSON integers. The readers below are strict about this, so sending client 7 as a bare 7 in a
// setup reply gets that reply refused.
const std::string LaserPointerModule::PARAM_CLIENT_ID = "ClientID";
const std::string LaserPointerModule::PARAM_SESSION_ID = "SessionID";
const std::string LaserPointerModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string LaserPointerModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string LaserPointerModule::PARAM_STATE = "State";
// The receivers spell it this way; the sender must too.
const std::string LaserPointerModule::PARAM_SOURCE_SCREEN_HIGHT = "SourceScreenHight";
const std::string LaserPointerModule::PARAM_SOURCE_SCREEN_WIDTH = "SourceScreenWidth";
const std::string LaserPointerModule::PARAM_POINTER_ID = "PointerID";
const std::string LaserPointerModule::PARAM_POINTER_COLOR = "PointerColor";
const std::string LaserPointerModule::PARAM_X = "x";
const std::string LaserPointerModule::PARAM_Y = "y";
// The value is the new state, not a command to toggle: true means paused, and for the next key
// true means hidden.
const std::string LaserPointerModule::PARAM_PAUSE_RESUME = "Paused";
const std::string LaserPointerModule::PARAM_HIDE_SHOW = "Hidden";

const std::string LaserPointerModule::VALUE_COLOR_RED = "red";
const std::string LaserPointerModule::VALUE_COLOR_GREEN = "green";
const std::string LaserPointerModule::VALUE_COLOR_BLUE = "blue";
const std::string LaserPointerModule::VALUE_COLOR_YELLOW = "yellow";
const std::string LaserPointerModule::VALUE_REJECT_MAX_DEVICES_REACHED = "RejectMaxDevicesReached";

namespace {

using Json = nlohmann::json;

// Used in both directions: reportSetup turns a colour into its word, and handleSetupResponse turns
// the word back. A new colour needs a row here, or the first refuses to send it and the second
// refuses to accept it.
const WordOf<PointerColorType> kColorWords[] = {
    {POINTER_COLOR_RED, &LaserPointerModule::VALUE_COLOR_RED},
    {POINTER_COLOR_GREEN, &LaserPointerModule::VALUE_COLOR_GREEN},
    {POINTER_COLOR_BLUE, &LaserPointerModule::VALUE_COLOR_BLUE},
    {POINTER_COLOR_YELLOW, &LaserPointerModule::VALUE_COLOR_YELLOW},
};

// JSON-RPC also allows text and null ids; those become 0 here. The number is just what the host
// sees as messageId. Replies to a peer use the full id kept with the pending request, so a request
// with the id "a1" is still answered under "a1".
int32_t idNumber(const jsonrpcpp::Id& id) {
    return id.type() == jsonrpcpp::Id::value_t::integer ? id.int_id() : 0;
}

constexpr const char* kNotOpenText = "Laser Pointer not open success! ";
constexpr const char* kInvalidNotification = "Invalid notification.";
constexpr const char* kNotificationName = "jsonNotificationMessageHandler";
constexpr const char* kResponseName = "jsonResponseMessageHandler";
constexpr const char* kRequestName = "jsonRequestMessageHandler";

}  // namespace

std::string LaserPointerModule::colorWord(PointerColorType color) {
    const std::string* word = wordOf(kColorWords, color);
    // A colour without a row yields empty text, which reportSetup takes as the sign to refuse it.
    return word ? *word : std::string();
}

LaserPointerModule::LaserPointerModule(Platform* platform, Protocol* protocol, Role role)
    : Module("LaserPointer", platform, protocol), mRole(role) {
    logEnter("LaserPointerModule");
    logExit("LaserPointerModule");
}

LaserPointerModule::~LaserPointerModule() {
    logEnter("~LaserPointerModule");
    // Lets go of all four request slots through mPending, which owns the mutex that guards them.
    mPending.clear(mOpenRequest, mCloseRequest, mSetupRequest, mStateSyncRequest);
    logExit("~LaserPointerModule");
}

void LaserPointerModule::setModuleFunctionHandler(LaserPointerModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    // The destructor does not delete the handler, so it stays the caller's and has to outlive its
    // use here. Null is allowed: each up-call tests for it, and messages are then still checked
    // and stored, with nobody told.
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---------------------------------------------------------------------------------------------
// Sender side: builders. The role is the connection's, asked at the time of the call.

int LaserPointerModule::sendPointerRequest(const char* operation, const std::string& method, int clientId,
                                           int sessionId) {
    logEnter(operation);
    // The four request builders are for the client end. A return of 0 means nothing was sent; 1
    // means the request was handed to sendRequest, not that the peer has agreed. The outcome
    // arrives later through the host's handler.
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, operation, "role not client");
        return 0;
    }
    Json params;
    // Sent as text because the receiving handler reads both IDs as strings: client 7 goes out as
    // "7". The same request parameters are read again when the reply comes, to tell the host which
    // session it belongs to.
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    sendRequest(method, std::move(params));
    logExit(operation);
    return 1;
}

int LaserPointerModule::open(int clientId, int sessionId) {
    return sendPointerRequest("open", METHOD_LASER_POINTER_OPEN, clientId, sessionId);
}

int LaserPointerModule::close(int clientId, int sessionId) {
    return sendPointerRequest("close", METHOD_LASER_POINTER_CLOSE, clientId, sessionId);
}

int LaserPointerModule::setup(int clientId, int sessionId) {
    return sendPointerRequest("setup", METHOD_LASER_POINTER_SETUP, clientId, sessionId);
}

// Asks about the client as a whole, so no session ID is sent, and jsonRequestMessageHandler does
// not demand one for this method.
int LaserPointerModule::stateSync(int clientId) {
    logEnter("stateSync");
    if (connectionRole() != CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "stateSync", "role not client");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendRequest(METHOD_LASER_POINTER_STATESYNC, std::move(params));
    logExit("stateSync");
    return 1;
}

bool LaserPointerModule::mayNotify(const char* operation, const char* refusal) const {
    // The open check binds the server end alone, since mOpenSuccess is changed just by that end's
    // answers: acceptOpen sets it, rejectOpen and reportClose clear it. For a connection in
    // another role the flag says nothing, so the notification passes.
    if (connectionRole() != SERVER || mOpenSuccess.load()) return true;
    // The text goes in as an argument, not as the format, so a percent sign in it would be printed
    // as it stands.
    logLine(Platform::WCP_LOG_ERROR, operation, "%s", refusal);
    return false;
}

int LaserPointerModule::sendControlNotification(int clientId, int sessionId, int pointerId, int x, int y) {
    logEnter("sendControlNotification");
    if (!mayNotify("sendControlNotification", kNotOpenText)) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // Unlike the two IDs above, the pointer ID and the coordinates are JSON integers, because the
    // receiver reads them with getInt32. A text value would make it drop the whole notification.
    params[PARAM_POINTER_ID] = pointerId;
    params[PARAM_X] = x;
    params[PARAM_Y] = y;
    sendNotification(METHOD_LASER_POINTER_CONTROL_NOTIFY, std::move(params));
    logExit("sendControlNotification");
    return 1;
}

int LaserPointerModule::sendPauseResumeNotification(int clientId, int sessionId, int pointerId, bool paused) {
    logEnter("sendPauseResumeNotification");
    if (!mayNotify("sendPauseResumeNotification", kNotOpenText)) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    params[PARAM_POINTER_ID] = pointerId;
    // Sends the resulting state, so repeating the same notification does not flip the pointer
    // back.
    params[PARAM_PAUSE_RESUME] = paused;
    sendNotification(METHOD_LASER_POINTER_PAUSE_RESUME_NOTIFY, std::move(params));
    logExit("sendPauseResumeNotification");
    return 1;
}

int LaserPointerModule::sendHideShowNotification(int clientId, int sessionId, int pointerId, bool hidden) {
    logEnter("sendHideShowNotification");
    if (!mayNotify("sendHideShowNotification", kNotOpenText)) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    params[PARAM_POINTER_ID] = pointerId;
    params[PARAM_HIDE_SHOW] = hidden;
    sendNotification(METHOD_LASER_POINTER_HIDE_SHOW_NOTIFY, std::move(params));
    logExit("sendHideShowNotification");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Sender side: the receiver's answers.

int LaserPointerModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                   std::shared_ptr<jsonrpcpp::Request> request) {
    // The body dereferences both pointers without a test of its own, so it depends on this flag
    // being checked before it runs. The request is the one this side sent; a JSON-RPC reply names
    // no method, so the request is what tells which kind of reply this is.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        if (!inRole(mRole, CLIENT, kResponseName)) return 0;
        const std::string& method = request->method();
        if (method != METHOD_LASER_POINTER_OPEN && method != METHOD_LASER_POINTER_CLOSE &&
            method != METHOD_LASER_POINTER_SETUP && method != METHOD_LASER_POINTER_STATESYNC) {
            logLine(Platform::WCP_LOG_ERROR, kResponseName, "Request method not find : %s ", method.c_str());
            return 0;
        }
        // Comes after the method check, so an unknown method is logged as such whatever the work
        // state is.
        if (!inWorkState(kResponseName)) return 0;
        int result = 0;
        if (method == METHOD_LASER_POINTER_OPEN) {
            result = handleOpenResponse(*response, *request);
        } else if (method == METHOD_LASER_POINTER_CLOSE) {
            result = handleCloseResponse(*response, *request);
        } else if (method == METHOD_LASER_POINTER_SETUP) {
            result = handleSetupResponse(*response);
        } else {
            // State sync is the one method left here, because the check above has already turned
            // away anything outside the four.
            result = handleStateSyncResponse(*response);
        }
        return result;
    });
}

int LaserPointerModule::handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    LaserPointerOpenResponseParm parm;
    // The host can match the answer to its call by this number; a reply id that is not an integer
    // shows up as 0.
    parm.messageId = idNumber(response.id());
    // The ids come from this side's own request, not from the reply.
    parm.clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const Json& result = response.result();
    // A flag of the wrong type, such as the text "true", discards the reply before the host hears
    // of it. A read that is neither WrongType nor Ok does not: the reply still goes up, without
    // its reject code being looked at.
    const json::Read accept = json::readOptional(result, PARAM_IS_ACCEPT, parm.isAccept);
    if (accept == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid open response: %s is not a boolean.", PARAM_IS_ACCEPT.c_str());
        return 0;
    }
    // A reject code counts only beside the accept flag.
    if (accept == json::Read::Ok && json::readOptional(result, PARAM_REJECTION_CODE, parm.rejectCode) == json::Read::WrongType) {
        // The && above means the code is read just after a good flag. For {"IsAccept": false,
        // "RejectCode": 5} the flag reads fine, the code is not text, and the whole reply is
        // dropped.
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid open response: %s is not a string.",
                PARAM_REJECTION_CODE.c_str());
        return 0;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

int LaserPointerModule::handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    // Whatever the receiver's text, the close was answered: the sender's session ends either way.
    LaserPointerCloseResponseParm parm;
    parm.messageId = idNumber(response.id());
    // Taken from the request for the same reason as in the open reply. Here it is needed all the
    // more, since reportClose answers with the bare text "OK" and no IDs.
    parm.clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
    return 1;
}

int LaserPointerModule::handleSetupResponse(const jsonrpcpp::Response& response) {
    const Json& result = response.result();
    // Unlike open and close, a setup reply brings its own IDs, and they are what the host gets.
    // All four members are required.
    const Json* clientId = json::member(result, PARAM_CLIENT_ID);
    const Json* sessionId = json::member(result, PARAM_SESSION_ID);
    const Json* pointerId = json::member(result, PARAM_POINTER_ID);
    const Json* color = json::member(result, PARAM_POINTER_COLOR);
    if (!clientId || !sessionId || !pointerId || !color) {
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid setup response.");
        return 0;
    }
    auto clientText = json::asString(clientId);
    auto sessionText = json::asString(sessionId);
    // Takes whole JSON numbers within 32 bits: 3 passes, while 3.0, "3" and 3000000000 are
    // refused.
    auto pointerNumber = json::asInt32(pointerId);
    auto colorText = json::asString(color);
    if (!clientText || !sessionText || !pointerNumber || !colorText) {
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid setup response.");
        return 0;
    }
    LaserPointerSetupResponseParm parm;
    parm.messageId = idNumber(response.id());
    parm.clientId = *clientText;
    parm.sessionId = *sessionText;
    parm.pointerId = *pointerNumber;
    // Looks the word up in the table: "red" gives POINTER_COLOR_RED, while a word without a row
    // ends the handling with 0 and no up-call, so the host is not handed a colour it cannot name.
    auto colorValue = valueOf(kColorWords, *colorText);
    if (!colorValue) {
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid color type.");
        return 0;
    }
    parm.pointerColor = *colorValue;
    if (mModuleFunctionHandler) mModuleFunctionHandler->setupResponse(parm);
    return 1;
}

int LaserPointerModule::handleStateSyncResponse(const jsonrpcpp::Response& response) {
    const Json& result = response.result();
    const Json* clientId = json::member(result, PARAM_CLIENT_ID);
    const Json* state = json::member(result, PARAM_STATE);
    // An incomplete answer carries no state to report: it is consumed without an up-call.
    if (!clientId || !state) return 1;
    auto clientText = json::asString(clientId);
    auto available = json::asBool(state);
    // Members that are present but of the wrong type count as a failure and return 0, in contrast
    // to missing ones, which return 1 above.
    if (!clientText || !available) {
        logLine(Platform::WCP_LOG_ERROR, kResponseName, "Invalid state sync response.");
        return 0;
    }
    LaserPointerStateSyncResponeParm parm;
    parm.messageId = idNumber(response.id());
    parm.clientId = *clientText;
    parm.laserpointerAvailable = *available;
    if (mModuleFunctionHandler) mModuleFunctionHandler->stateSyncResponse(parm);
    return 1;
}

int LaserPointerModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                                std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        static const char* const kName = "jsonErrorMessageHandler";
        // Tests the fixed role of this module, not the connection's role that the builders ask
        // for. A refusal in another role or outside the work state leaves the host uninformed.
        if (mRole != CLIENT || !inWorkState()) return 0;
        const std::string& method = request->method();
        const int code = error->error().code();
        logLine(Platform::WCP_LOG_ERROR, kName, "%s refused: %d %s", method.c_str(), code, error->error().message().c_str());
        // This code is what the receiver sends for a request that a newer one of the same kind has
        // replaced. The newer one gets its own answer, so passing this on would, for an open, tell
        // the host it was rejected while the later open may still be accepted. It is logged and
        // counted as handled.
        if (code != TheSameRequestInProgressException::CODE) {
            // A state sync request has no session ID, so the fallback is what its failure report
            // carries.
            const std::string clientId = json::getString(request->params(), PARAM_CLIENT_ID).value_or("");
            const std::string sessionId = json::getString(request->params(), PARAM_SESSION_ID).value_or("");
            if (method == METHOD_LASER_POINTER_OPEN) {
                // An error to an open reaches the host as an ordinary rejection, with the error
                // message in the place of the reject code. The fields are positional, session ID
                // before client ID; both are text, so a swap would still compile.
                LaserPointerOpenResponseParm parm{idNumber(error->id()), sessionId, clientId, false, error->error().message()};
                if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
            } else if (method == METHOD_LASER_POINTER_CLOSE) {
                // A refused close is reported just like an answered one, so the host can end its
                // session in both cases.
                LaserPointerCloseResponseParm parm{idNumber(error->id()), sessionId, clientId};
                if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
            } else if (method == METHOD_LASER_POINTER_SETUP || method == METHOD_LASER_POINTER_STATESYNC) {
                // Setup and state sync have no reply form that can express a refusal, so they use
                // the general failure call. Here the client ID comes before the session ID, the
                // reverse of the open and close structures.
                RequestFailedParm parm{idNumber(error->id()), method, clientId, sessionId, error->error().message()};
                if (mModuleFunctionHandler) mModuleFunctionHandler->requestFailed(parm);
            }
        }
        return 1;
    });
}

// ---------------------------------------------------------------------------------------------
// Notifications: a module of either role takes all five.

int LaserPointerModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        // Apart from this there is no gate: neither the role nor mOpenSuccess is looked at for
        // incoming notifications.
        if (!inWorkState(kNotificationName)) return 0;
        const std::string& method = notification->method();
        const jsonrpcpp::Parameter& params = notification->params();
        if (method == METHOD_LASER_POINTER_CONTROL_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto sessionId = json::getString(params, PARAM_SESSION_ID);
            auto pointerId = json::getInt32(params, PARAM_POINTER_ID);
            auto x = json::getInt32(params, PARAM_X);
            auto y = json::getInt32(params, PARAM_Y);
            // One missing or mistyped field drops the whole notification, so the host gets no
            // half-filled position. A JSON-RPC notification has no reply, so the sender is not
            // told and the log line is the only trace.
            if (!clientId || !sessionId || !pointerId || !x || !y) {
                logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
                return 0;
            }
            // Client ID first here, unlike the open, close and setup request structures, which
            // begin with the message number and the session ID.
            LaserPointerControlNotificationParm parm{*clientId, *sessionId, *pointerId, *x, *y};
            if (mModuleFunctionHandler) mModuleFunctionHandler->controlNotification(parm);
        } else if (method == METHOD_LASER_POINTER_PAUSE_RESUME_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto sessionId = json::getString(params, PARAM_SESSION_ID);
            auto pointerId = json::getInt32(params, PARAM_POINTER_ID);
            auto paused = json::getBool(params, PARAM_PAUSE_RESUME);
            if (!clientId || !sessionId || !pointerId || !paused) {
                logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
                return 0;
            }
            LaserPointerPauseResumeNotificationParm parm{*clientId, *sessionId, *pointerId, *paused};
            if (mModuleFunctionHandler) mModuleFunctionHandler->pauseResumeNotification(parm);
        } else if (method == METHOD_LASER_POINTER_HIDE_SHOW_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto sessionId = json::getString(params, PARAM_SESSION_ID);
            auto pointerId = json::getInt32(params, PARAM_POINTER_ID);
            auto hidden = json::getBool(params, PARAM_HIDE_SHOW);
            if (!clientId || !sessionId || !pointerId || !hidden) {
                logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
                return 0;
            }
            LaserPointerHideShowNotificationParm parm{*clientId, *sessionId, *pointerId, *hidden};
            if (mModuleFunctionHandler) mModuleFunctionHandler->hideShowNotification(parm);
        } else if (method == METHOD_LASER_POINTER_STATE_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto state = json::getBool(params, PARAM_STATE);
            if (!clientId || !state) {
                logLine(Platform::WCP_LOG_ERROR, kNotificationName, "Can't find the state notification");
                return 0;
            }
            LaserPointerStateNotificationParm parm{*clientId, *state};
            if (mModuleFunctionHandler) mModuleFunctionHandler->stateNotification(parm);
        } else if (method == METHOD_LASER_POINTER_SCREEN_INFO_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto height = json::getInt32(params, PARAM_SOURCE_SCREEN_HIGHT);
            auto width = json::getInt32(params, PARAM_SOURCE_SCREEN_WIDTH);
            if (!clientId || !height || !width) {
                logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
                return 0;
            }
            // Width goes before height in the structure, though height is read first above. Both
            // are integers, so a swap would compile and turn a 1920 by 1080 screen into 1080 by
            // 1920.
            LaserPointerScreenInfoNotificationParm parm{*clientId, *width, *height};
            if (mModuleFunctionHandler) mModuleFunctionHandler->screenInfoNotification(parm);
        } else {
            // Nothing is sent back for an unknown name, in line with JSON-RPC, where a
            // notification gets no reply. An unknown request is answered with an error instead.
            logLine(Platform::WCP_LOG_ERROR, kNotificationName, "Notification method not find : %s ", method.c_str());
            return 0;
        }
        return 1;
    });
}

// ---------------------------------------------------------------------------------------------
// Receiver side: the sender's requests.

int LaserPointerModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        if (!inRole(mRole, SERVER, kRequestName)) return 0;
        const std::string& method = request->method();
        const bool stateSyncRequest = method == METHOD_LASER_POINTER_STATESYNC;
        if (method != METHOD_LASER_POINTER_OPEN && method != METHOD_LASER_POINTER_CLOSE &&
            method != METHOD_LASER_POINTER_SETUP && !stateSyncRequest) {
            // Answered at once and counted as handled, so the sender gets a definite error instead
            // of waiting.
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
            return 1;
        }
        logLine(Platform::WCP_LOG_VERBOSE, kRequestName, "%s", method.c_str());

        const jsonrpcpp::Parameter& params = request->params();
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        // After this check sessionId is known to hold a value in the open, close and setup
        // branches, which dereference it without a further test. State sync may arrive without
        // one, and its branch does not touch it.
        if (!clientId || (!stateSyncRequest && !sessionId)) {
            logLine(Platform::WCP_LOG_ERROR, kRequestName, "Can't find the client/session ID.");
            sendErrorReply(InvalidSessionException(*request));
            return 0;
        }
        // For the host's eyes alone. The slot is given request->id() itself, so the later reply
        // carries the id in its original form.
        const int32_t messageId = idNumber(request->id());

        // A newer request of a kind replaces the pending one. The replaced one is still answered (before
        // the host sees the newer one), so the sender never waits for a reply that will not come.
        auto answerReplaced = [&](const auto& previous) {
            if (!previous) return;
            logLine(Platform::WCP_LOG_ERROR, kRequestName, "A newer request replaced the pending one. (%s)",
                    method.c_str());
            // Uses the id stored with the older request. With open 4 pending and open 5 arriving,
            // 4 gets the code -32007 and 5 takes the slot.
            sendErrorReply(TheSameRequestInProgressException(previous->replyId));
        };
        if (method == METHOD_LASER_POINTER_OPEN) {
            LaserPointerOpenRequestParm parm{messageId, *sessionId, *clientId};
            // The order counts: the new request is stored, the older one is answered, and then the
            // host is called. A host that decides at once inside openRequest therefore has its
            // request already pending. The other three kinds follow the same order.
            answerReplaced(mPending.replace(mOpenRequest, parm, request->id()));
            if (mModuleFunctionHandler) mModuleFunctionHandler->openRequest(parm);
        } else if (method == METHOD_LASER_POINTER_CLOSE) {
            LaserPointerCloseRequestParm parm{messageId, *sessionId, *clientId};
            // A close request leaves mOpenSuccess as it is; the flag falls when the host answers
            // with reportClose, so notifications may still go out in between.
            answerReplaced(mPending.replace(mCloseRequest, parm, request->id()));
            if (mModuleFunctionHandler) mModuleFunctionHandler->closeRequest(parm);
        } else if (method == METHOD_LASER_POINTER_SETUP) {
            LaserPointerSetupRequestParm parm{messageId, *sessionId, *clientId};
            answerReplaced(mPending.replace(mSetupRequest, parm, request->id()));
            if (mModuleFunctionHandler) mModuleFunctionHandler->setupRequest(parm);
        } else {
            LaserPointerStateSyncRequestParm parm{messageId, *clientId};
            answerReplaced(mPending.replace(mStateSyncRequest, parm, request->id()));
            if (mModuleFunctionHandler) mModuleFunctionHandler->stateSyncRequest(parm);
        }
        return 1;
    });
}

// ---------------------------------------------------------------------------------------------
// Receiver side: replies and notifications.

namespace {
const Module::SideRefusal kNotServer{Platform::WCP_LOG_ERROR, "role not server"};
}  // namespace

int LaserPointerModule::acceptOpen(int clientId, int sessionId) {
    // Answers the one open request in the slot; the host has to have been shown one first. The
    // lambda supplies the result, while the request's own id is kept with the slot.
    return answerPending(kNotServer, "acceptOpen", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Set while the result is being built, so the flag is already true when the reply can go
        // out, and notifications sent straight after it pass mayNotify.
        mOpenSuccess = true;
        // The JSON library turns a brace list into an object when each element is a pair that
        // starts with text, so this becomes {"IsAccept": true}.
        return Json{{PARAM_IS_ACCEPT, true}};
    });
}

int LaserPointerModule::rejectOpen(int clientId, int sessionId, std::string rejectCode) {
    return answerPending(kNotServer, "rejectOpen", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Also ends an earlier accepted session: if a second open is rejected, the notifications
        // guarded by mayNotify stop until another acceptOpen.
        mOpenSuccess = false;
        // The code is sent beside the flag, which is where handleOpenResponse looks for it. The
        // text is moved out of the parameter, which is this function's own copy.
        return Json{{PARAM_IS_ACCEPT, false}, {PARAM_REJECTION_CODE, std::move(rejectCode)}};
    });
}

int LaserPointerModule::reportClose(int clientId, int sessionId) {
    return answerPending(kNotServer, "reportClose", mPending, mCloseRequest, "mCloseRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // From here on the guarded notifications are refused until a new open is accepted.
        mOpenSuccess = false;
        // Round brackets on purpose of type: this is a plain JSON string, whereas a brace list
        // could become an array holding it.
        return Json("OK");
    });
}

// Finds, checks and takes the pending request by hand, because the colour has to be tested between
// finding the request and taking it. A missing request is reported first, even when the colour is
// bad too.
int LaserPointerModule::reportSetup(int clientId, int sessionId, int pointerId, PointerColorType color) {
    logEnter("reportSetup");
    if (!onSide(SERVER, kNotServer, "reportSetup")) return 0;
    const std::string word = colorWord(color);
    // Declared outside the locked block so that the request taken from the slot, with its reply
    // id, lives on until the reply is sent.
    Slot<LaserPointerSetupRequestParm> pending;
    {
        // The network handler may be replacing this slot on another thread. Test and removal have
        // to happen under one lock, or the request checked might not be the one answered.
        std::lock_guard<std::mutex> lock(mPending.mutex());
        if (!mSetupRequest) {
            logLine(Platform::WCP_LOG_ERROR, "reportSetup", "mSetupRequest not exist, client ID = %d, session ID = %d",
                    clientId, sessionId);
            return 0;
        }
        // A colour without a word leaves the request pending, for a corrected answer.
        if (word.empty()) {
            logLine(Platform::WCP_LOG_ERROR, "reportSetup", "not handle color type, color = %d", static_cast<int>(color));
            return 0;
        }
        // Emptying the slot in the same step makes the answer single: of two simultaneous calls
        // the second finds no request and returns 0.
        pending = std::exchange(mSetupRequest, nullptr);
    }
    Json result;
    // Built after the lock is released, so sending does not hold up a handler that needs the
    // slots. The types match what handleSetupResponse demands: both IDs as text, the pointer ID as
    // an integer, the colour as its word.
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_SESSION_ID] = toDecimal(sessionId);
    result[PARAM_POINTER_ID] = pointerId;
    result[PARAM_POINTER_COLOR] = word;
    sendResponse(pending->replyId, result);
    logExit("reportSetup");
    return 1;
}

int LaserPointerModule::reportState(int clientId, bool state) {
    return answerPending(kNotServer, "reportState", mPending, mStateSyncRequest, "mStateSyncRequest", {clientId},
                         [&](const auto&) -> Json {
        // Both members are needed at the other end: handleStateSyncResponse makes no up-call when
        // either is absent. For client 7 this gives {"ClientID": "7", "State": true}.
        return Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_STATE, state}};
    });
}

int LaserPointerModule::stateNotify(LaserPointerStateNotificationParm& parm) {
    logEnter("stateNotify");
    logLine(Platform::WCP_LOG_VERBOSE, "stateNotify", "parm.clientId=%s", parm.clientId.c_str());
    logLine(Platform::WCP_LOG_VERBOSE, "stateNotify", "parm.laserpointerAvailable=%d",
            parm.laserpointerAvailable ? 1 : 0);
    // Just the client role is refused, and mOpenSuccess is not consulted, whatever the log text
    // says. The server end can therefore announce its state before an open has been accepted.
    if (connectionRole() == CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, "stateNotify", "LaserPointer not open success! ");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_STATE] = parm.laserpointerAvailable;
    sendNotification(METHOD_LASER_POINTER_STATE_NOTIFY, std::move(params));
    logExit("stateNotify");
    return 1;
}

int LaserPointerModule::screenInfoNotification(LaserPointerScreenInfoNotificationParm& parm) {
    logEnter("screenInfoNotification");
    // Unlike stateNotify this one needs an accepted open at the server end, and a client
    // connection is let through.
    if (!mayNotify("screenInfoNotification", "LaserPointer not open success! ")) return 0;
    Json params;
    // The client ID is already text in the structure, so it goes in without toDecimal.
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_SOURCE_SCREEN_WIDTH] = parm.sourceScreenWidth;
    params[PARAM_SOURCE_SCREEN_HIGHT] = parm.sourceScreenHight;
    sendNotification(METHOD_LASER_POINTER_SCREEN_INFO_NOTIFY, std::move(params));
    logExit("screenInfoNotification");
    return 1;
}

}  // namespace wirelesscollaborationprotocol
