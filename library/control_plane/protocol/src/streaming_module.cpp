/*
 * Speaks the streaming part of the protocol for both ends: a CLIENT module asks a receiver to
 * open, start, control, stop, split or close a stream, and a SERVER module answers and reports
 * state. Replies and errors come back as filled parameter structs passed to the registered
 * callback handler. On the receiver, handleRequest checks a request and has it held in the
 * mPending slot of its kind before the handler is called; a later accept, reject or report call
 * takes it out and sends the reply. Both halves share the keys and word tables below, so what one
 * writes must stay readable to the other.
 */
#include "protocol/streaming_module.h"

#include <utility>

#include "protocol/error_exceptions.h"
#include "protocol/method_table.h"
#include "protocol/word_table.h"
#include "protocol/protocol.h"

namespace wirelesscollaborationprotocol {

// Method names travel as plain text and are matched whole, so a changed literal here stops a peer
// that still uses the old one from being understood. The first six are requests that wait for an
// answer; the other six are sent as notifications.
const std::string StreamingModule::METHOD_STREAMING_OPEN = "Streaming.Open";
const std::string StreamingModule::METHOD_STREAMING_CLOSE = "Streaming.Close";
const std::string StreamingModule::METHOD_STREAMING_START = "Streaming.Start";
const std::string StreamingModule::METHOD_STREAMING_STOP = "Streaming.Stop";
const std::string StreamingModule::METHOD_STREAMING_CONTROL = "Streaming.Control";
const std::string StreamingModule::METHOD_STREAMING_SPLIT = "Streaming.Split";
const std::string StreamingModule::METHOD_STREAMING_SETUP = "Streaming.Setup";
const std::string StreamingModule::METHOD_STREAMING_REQUEST_SETUP = "Streaming.RequestSetup";
const std::string StreamingModule::METHOD_STREAMING_REQUEST_CONTROL = "Streaming.RequestControl";
const std::string StreamingModule::METHOD_STREAMING_STATE_NOTIFY = "Streaming.StateNotify";
const std::string StreamingModule::METHOD_STREAMING_FLOATING_STATE_NOTIFY = "Streaming.FloatingStateNotify";
const std::string StreamingModule::METHOD_STREAMING_LAYOUT_NOTIFY = "Streaming.LayoutNotify";

// The keys are case sensitive and follow no single style: compare "SessionID" with "result"
// further down. Most ID values are written as decimal text, but the floating state and layout
// notifications carry them as JSON numbers, so check the reader before changing how a key is
// filled.
const std::string StreamingModule::PARAM_CLIENT_ID = "ClientID";
const std::string StreamingModule::PARAM_SESSION_ID = "SessionID";
const std::string StreamingModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string StreamingModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string StreamingModule::PARAM_IS_SUPPORT_FILE_SHARING = "IsSupportFileSharing";
const std::string StreamingModule::PARAM_SUPPORT_FILE_TYPE = "SupportFileType";
const std::string StreamingModule::PARAM_TYPE = "Type";
const std::string StreamingModule::PARAM_SDP = "SDP";
const std::string StreamingModule::PARAM_ICE = "ICE";
const std::string StreamingModule::PARAM_FLOATING_STATE = "FloatingState";
const std::string StreamingModule::PARAM_FOCUS = "Focus";
const std::string StreamingModule::PARAM_POSITION = "Position";
const std::string StreamingModule::PARAM_FILE_INDEX = "FileIndex";
const std::string StreamingModule::PARAM_FILE_MATRIX = "FileMatrix";
const std::string StreamingModule::PARAM_ACTION = "Action";
const std::string StreamingModule::PARAM_STATE = "State";
const std::string StreamingModule::PARAM_REASON = "Reason";
const std::string StreamingModule::PARAM_VALUE = "Value";
const std::string StreamingModule::PARAM_TIME = "Time";
// The receivers spell it this way; the sender must too.
const std::string StreamingModule::PARAM_FULLSCREEN_CLIENTID = "FullscreenClentID";
// Used inside the object that answers a successful Start, where it sits next to the fullscreen
// key. The Stop, Control and Split answers have no such key: there the JSON-RPC result is itself
// the text.
const std::string StreamingModule::PARAM_RESULT = "result";

const std::string StreamingModule::VALUE_SCREEN = "screen";
const std::string StreamingModule::VALUE_WINDOW = "window";
const std::string StreamingModule::VALUE_MEDIA = "media";
const std::string StreamingModule::VALUE_FILE = "file";
const std::string StreamingModule::VALUE_TEXT = "text";
const std::string StreamingModule::VALUE_CAMERA = "camera";
const std::string StreamingModule::VALUE_BINARY = "binary";
const std::string StreamingModule::VALUE_ANY2ANY = "any2any";
const std::string StreamingModule::VALUE_VIDEO = "video";
const std::string StreamingModule::VALUE_MEETING = "meeting";
const std::string StreamingModule::VALUE_POSITION_0 = "0";
const std::string StreamingModule::VALUE_POSITION_1 = "1";
const std::string StreamingModule::VALUE_POSITION_2 = "2";
const std::string StreamingModule::VALUE_POSITION_3 = "3";
const std::string StreamingModule::VALUE_POSITION_AUTO = "auto";
const std::string StreamingModule::VALUE_CONTROL_PAUSE = "pause";
const std::string StreamingModule::VALUE_CONTROL_RESUME = "resume";
const std::string StreamingModule::VALUE_CONTROL_MUTE = "mute";
const std::string StreamingModule::VALUE_CONTROL_UNMUTE = "unmute";
const std::string StreamingModule::VALUE_CONTROL_STOP_ALL = "stopAll";
const std::string StreamingModule::VALUE_CONTROL_SEEK = "seek";
const std::string StreamingModule::VALUE_CONTROL_VOLUME = "volume";
const std::string StreamingModule::VALUE_STATE_PLAYING = "playing";
const std::string StreamingModule::VALUE_STATE_PAUSED = "paused";
const std::string StreamingModule::VALUE_STATE_STOPPED = "stopped";
// "mute", "unmute", "seek" and "volume" occur both as control words and as state words. That is no
// clash, because kControlWords and kStateWords are searched separately and yield different
// enumerations.
const std::string StreamingModule::VALUE_STATE_MUTE = "mute";
const std::string StreamingModule::VALUE_STATE_UNMUTE = "unmute";
const std::string StreamingModule::VALUE_STATE_SEEK = "seek";
const std::string StreamingModule::VALUE_STATE_VOLUME = "volume";
const std::string StreamingModule::VALUE_STATE_CHANGE_REASON_AUDIO_REQUEST_FAIL = "RequestFail";
const std::string StreamingModule::VALUE_STATE_CHANGE_REASON_AUDIO_MUTE_IS_ON = "MuteIsOn";
const std::string StreamingModule::VALUE_FILE_TYPE_JPEG = "jpeg";
const std::string StreamingModule::VALUE_FILE_TYPE_GIF = "gif";
const std::string StreamingModule::VALUE_FILE_TYPE_PNG = "png";
const std::string StreamingModule::VALUE_FILE_TYPE_TIFF = "tiff";
const std::string StreamingModule::VALUE_FILE_TYPE_BMP = "bmp";
// Success is decided by comparing with this text alone. "FAIL", "Failed", an empty text or a
// missing one therefore all read as failure on the sender.
const std::string StreamingModule::VALUE_OK = "OK";
const std::string StreamingModule::VALUE_FAIL = "FAIL";
const std::string StreamingModule::VALUE_FAILED = "Failed";

namespace {

using Json = nlohmann::json;

// Each table is searched both ways: wordOf turns a value into its word for sending, valueOf turns
// received text into a value. An entry holds the address of the word, not a copy.
// STREAMING_TYPE_NONE has no entry on purpose of the lookup: callers see a null word or an empty
// result and handle that case themselves.
const WordOf<StreamingType> kTypeWords[] = {
    {STREAMING_TYPE_SCREEN, &StreamingModule::VALUE_SCREEN},   {STREAMING_TYPE_WINDOW, &StreamingModule::VALUE_WINDOW},
    {STREAMING_TYPE_MEDIA, &StreamingModule::VALUE_MEDIA},     {STREAMING_TYPE_FILE, &StreamingModule::VALUE_FILE},
    {STREAMING_TYPE_TEXT, &StreamingModule::VALUE_TEXT},       {STREAMING_TYPE_CAMERA, &StreamingModule::VALUE_CAMERA},
    {STREAMING_TYPE_BINARY, &StreamingModule::VALUE_BINARY},   {STREAMING_TYPE_ANY2ANY, &StreamingModule::VALUE_ANY2ANY},
    {STREAMING_TYPE_VIDEO, &StreamingModule::VALUE_VIDEO},     {STREAMING_TYPE_MEETING, &StreamingModule::VALUE_MEETING},
};
// The position words are digits sent as text, so position 2 travels as "2" and not as the number
// 2. A JSON number under this key is not what the builders here produce.
const WordOf<StreamingPosition> kPositionWords[] = {
    {STREAMING_POSITION_0, &StreamingModule::VALUE_POSITION_0},
    {STREAMING_POSITION_1, &StreamingModule::VALUE_POSITION_1},
    {STREAMING_POSITION_2, &StreamingModule::VALUE_POSITION_2},
    {STREAMING_POSITION_3, &StreamingModule::VALUE_POSITION_3},
    {STREAMING_POSITION_AUTO, &StreamingModule::VALUE_POSITION_AUTO},
};
// STREAMING_CONTROL_NONE has no row, so a builder that is given it finds no word and leaves the
// Action key out, while a reader falls back to it for absent or unknown text.
const WordOf<StreamingControl> kControlWords[] = {
    {STREAMING_CONTROL_PAUSE, &StreamingModule::VALUE_CONTROL_PAUSE},
    {STREAMING_CONTROL_RESUME, &StreamingModule::VALUE_CONTROL_RESUME},
    {STREAMING_CONTROL_MUTE, &StreamingModule::VALUE_CONTROL_MUTE},
    {STREAMING_CONTROL_UNMUTE, &StreamingModule::VALUE_CONTROL_UNMUTE},
    {STREAMING_CONTROL_STOP_ALL, &StreamingModule::VALUE_CONTROL_STOP_ALL},
    {STREAMING_CONTROL_SEEK, &StreamingModule::VALUE_CONTROL_SEEK},
    {STREAMING_CONTROL_VOLUME, &StreamingModule::VALUE_CONTROL_VOLUME},
};
const WordOf<StreamingState> kStateWords[] = {
    {STREAMING_STATE_PLAYING, &StreamingModule::VALUE_STATE_PLAYING},
    {STREAMING_STATE_PAUSED, &StreamingModule::VALUE_STATE_PAUSED},
    {STREAMING_STATE_STOPPED, &StreamingModule::VALUE_STATE_STOPPED},
    {STREAMING_STATE_MUTE, &StreamingModule::VALUE_STATE_MUTE},
    {STREAMING_STATE_UNMUTE, &StreamingModule::VALUE_STATE_UNMUTE},
    {STREAMING_STATE_SEEK, &StreamingModule::VALUE_STATE_SEEK},
    {STREAMING_STATE_VOLUME, &StreamingModule::VALUE_STATE_VOLUME},
};
// Text outside these two words becomes STREAMING_STATE_CHANGE_REASON_NONE in
// handleStateNotification, so a peer that sends a newer reason still gets its state change
// delivered.
const WordOf<StreamingStateChangeReason> kReasonWords[] = {
    {STREAMING_STATE_CHANGE_REASON_REQUEST_FAIL, &StreamingModule::VALUE_STATE_CHANGE_REASON_AUDIO_REQUEST_FAIL},
    {STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON, &StreamingModule::VALUE_STATE_CHANGE_REASON_AUDIO_MUTE_IS_ON},
};

// JSON-RPC allows IDs that are not integers; those become 0 here, which cannot be told apart from
// a real ID of 0. The number serves as messageId for the callbacks. Replies are sent with the
// request's own ID or the held replyId instead, so they do not depend on this conversion.
int32_t idNumber(const jsonrpcpp::Id& id) {
    return id.type() == jsonrpcpp::Id::value_t::integer ? id.int_id() : 0;
}

}  // namespace

// Gives an empty string for a type without a row in kTypeWords, so a caller must test for empty
// before sending the result: a Start request with an empty Type is answered with "FAIL".
std::string StreamingModule::typeWord(StreamingType type) {
    const std::string* word = wordOf(kTypeWords, type);
    return word ? *word : std::string();
}

// The reverse of typeWord: "camera" gives STREAMING_TYPE_CAMERA, while "Camera" or an empty text
// finds no row and gives STREAMING_TYPE_NONE. The caller decides whether NONE is an error.
StreamingType StreamingModule::typeFromWord(const std::string& word) {
    return valueOf(kTypeWords, word).value_or(STREAMING_TYPE_NONE);
}

// The name given to the base class is the same text that stands before the dot in the method names
// above. The role decides which builders work and which incoming messages are accepted, so the two
// ends of a connection need opposite roles.
StreamingModule::StreamingModule(Platform* platform, Protocol* protocol, Role role)
    : Module("Streaming", platform, protocol), mRole(role) {
    logEnter("StreamingModule");
    logExit("StreamingModule");
}

StreamingModule::~StreamingModule() {
    logEnter("~StreamingModule");
    // Names the slot of each of the six request kinds. A new kind of held request needs its slot
    // added to this list as well, or it is left out of the cleanup.
    mPending.clear(mOpenStreamingRequest, mCloseStreamingRequest, mStartStreamingRequest, mStopStreamingRequest,
                   mControlStreamingRequest, mSplitStreamingRequest);
    logExit("~StreamingModule");
}

// Keeps the bare pointer and the destructor does not delete it, so the handler must outlive its
// use here or be replaced first. Null is allowed, since each callback is guarded by a test.
// Without a handler a valid request is still held, and it keeps its slot until an answering call
// takes it.
void StreamingModule::setModuleFunctionHandler(StreamingModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---------------------------------------------------------------------------------------------
// Sender side: builders.

namespace {
// The texts name the role the module has, not the one it needs: a call that requires CLIENT logs
// the server text, and one that requires SERVER logs the client text.
constexpr const char* kRoleServerText = "The module role was initialized to the server.";
constexpr const char* kRoleClientText = "The module role was initialized to the client.";
constexpr const char* kRequestHandler = "jsonRequestMessageHandler";
}  // namespace

// Guards the sender's request builders. The operation name goes into the log so that the shared
// helper still shows which public call was refused.
bool StreamingModule::clientRole(const char* operation) const {
    if (mRole == CLIENT) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "%s", kRoleServerText);
    return false;
}

// Common path for requests whose one parameter is the session. A return of 1 means the request was
// passed to sendRequest, not that the receiver agreed; the outcome arrives later in
// jsonResponseMessageHandler or jsonErrorMessageHandler. A return of 0 means the role was wrong
// and nothing was sent.
int StreamingModule::sendSessionRequest(const char* operation, const std::string& method, int sessionId) {
    logEnter(operation);
    if (!clientRole(operation)) return 0;
    Json params;
    // The ID goes out as text, 7 as "7", because handleRequest reads it with getString. The
    // answers do not repeat the session, so the reply handlers also read it back from these
    // parameters of the original request.
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    sendRequest(method, std::move(params));
    logExit(operation);
    return 1;
}

int StreamingModule::open(int sessionId) { return sendSessionRequest("open", METHOD_STREAMING_OPEN, sessionId); }

int StreamingModule::close(int sessionId) { return sendSessionRequest("close", METHOD_STREAMING_CLOSE, sessionId); }

// The type and the position are treated differently when they have no word. Without a type the
// receiver could not tell what to start, so the call fails before anything is sent; without a
// position the key is just left out and the receiver sees STREAMING_POSITION_NONE.
int StreamingModule::start(int sessionId, bool focus, StreamingPosition position, StreamingType type) {
    logEnter("start");
    if (!clientRole("start")) return 0;
    const std::string* typeText = wordOf(kTypeWords, type);
    if (typeText == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "start", "not handle streaming type, type = %d", static_cast<int>(type));
        return 0;
    }
    Json params;
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    params[PARAM_FOCUS] = focus;
    params[PARAM_TYPE] = *typeText;
    if (const std::string* positionText = wordOf(kPositionWords, position)) params[PARAM_POSITION] = *positionText;
    sendRequest(METHOD_STREAMING_START, std::move(params));
    logExit("start");
    return 1;
}

int StreamingModule::stop(int sessionId) { return sendSessionRequest("stop", METHOD_STREAMING_STOP, sessionId); }

// Sends the parts of a control change that the caller filled in and leaves out the rest, so that
// the receiver can tell "not mentioned" from a real value. An action without a word does not fail
// the call: a pure focus or position change is sent with no Action key.
int StreamingModule::control(int sessionId, StreamingControl action, StreamingFocus focus, StreamingPosition position,
                             int fileIndex, std::string fileMatrix) {
    logEnter("control");
    if (!clientRole("control")) return 0;
    Json params;
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    if (const std::string* actionText = wordOf(kControlWords, action)) params[PARAM_ACTION] = *actionText;
    // Focus has three states, and a JSON boolean has two. The two tests write true or false for
    // the explicit values; a third value matches neither and leaves the key out, which
    // handleControlRequest then sees as absent.
    if (focus == STREAMING_FOCUS_FALSE) params[PARAM_FOCUS] = false;
    if (focus == STREAMING_FOCUS_TRUE) params[PARAM_FOCUS] = true;
    if (const std::string* positionText = wordOf(kPositionWords, position)) params[PARAM_POSITION] = *positionText;
    // A file index of -1 means no file. Index 2 sends FileIndex "2" together with FileMatrix.
    // Index -1 with seek or volume sends FileMatrix alone, which then serves as the argument of
    // that action. Index -1 with pause sends neither, and the fileMatrix argument is dropped.
    if (fileIndex != -1) {
        params[PARAM_FILE_INDEX] = toDecimal(fileIndex);
        params[PARAM_FILE_MATRIX] = fileMatrix;
    } else if (action == STREAMING_CONTROL_SEEK || action == STREAMING_CONTROL_VOLUME) {
        params[PARAM_FILE_MATRIX] = fileMatrix;
    }
    sendRequest(METHOD_STREAMING_CONTROL, std::move(params));
    logExit("control");
    return 1;
}

int StreamingModule::split(int sessionId) { return sendSessionRequest("split", METHOD_STREAMING_SPLIT, sessionId); }

// There is no role check, unlike in the other builders, because Setup is accepted by
// jsonNotificationMessageHandler in either role. It goes out as a notification, so a return of 1
// says nothing about whether the peer could use it.
int StreamingModule::setupNotify(int clientId, int sessionId, StreamingType type, std::string sdp, std::string ice) {
    logEnter("setupNotify");
    const std::string* typeText = wordOf(kTypeWords, type);
    if (typeText == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "setupNotify", "not handle streaming type, type = %d", static_cast<int>(type));
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    params[PARAM_TYPE] = *typeText;
    // Both keys are written even when the texts are empty. The reader treats them as optional, so
    // an empty text and a missing key are both accepted there.
    params[PARAM_SDP] = std::move(sdp);
    params[PARAM_ICE] = std::move(ice);
    sendNotification(METHOD_STREAMING_SETUP, std::move(params));
    logExit("setupNotify");
    return 1;
}

int StreamingModule::requestSetup() {
    logEnter("requestSetup");
    logExit("requestSetup");
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sender side: the receiver's answers.

int StreamingModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                std::shared_ptr<jsonrpcpp::Request> request) {
    // The lambda dereferences both pointers, so it relies on the condition passed to runHandler.
    // The request is the one this module sent earlier; its method selects the reply handler,
    // because a JSON-RPC response carries an ID but no method name.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        static const char* const kName = "jsonResponseMessageHandler";
        if (mRole != CLIENT) {
            logLine(Platform::WCP_LOG_ERROR, kName, "%s", kRoleServerText);
            return 0;
        }
        using Handler = int (StreamingModule::*)(const jsonrpcpp::Response&, const jsonrpcpp::Request&);
        // Stop, Control and Split share a handler because their answers have the same shape, a
        // bare text. A new request kind needs a row here, one in handleRequest and a branch in
        // jsonErrorMessageHandler, or one of its outcomes never reaches the callback handler.
        static const MethodEntry<Handler> kReplies[] = {
            {&METHOD_STREAMING_OPEN, &StreamingModule::handleOpenResponse},
            {&METHOD_STREAMING_CLOSE, &StreamingModule::handleCloseResponse},
            {&METHOD_STREAMING_START, &StreamingModule::handleStartResponse},
            {&METHOD_STREAMING_STOP, &StreamingModule::handleOutcomeResponse},
            {&METHOD_STREAMING_CONTROL, &StreamingModule::handleOutcomeResponse},
            {&METHOD_STREAMING_SPLIT, &StreamingModule::handleOutcomeResponse},
        };
        const Handler* handler = handlerOf(kReplies, request->method());
        if (handler == nullptr) {
            logLine(Platform::WCP_LOG_ERROR, kName, "Request method not find : %s ", request->method().c_str());
            return 0;
        }
        if (!inWorkState(kName)) return 0;
        return (this->**handler)(*response, *request);
    });
}

// Checks the whole answer before calling the handler, so openResponse is not given a half-read
// struct. The client ID is required. The other members may be missing, in which case the struct
// keeps its defaults, but a member of the wrong type discards the answer with 0.
int StreamingModule::handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    static const char* const kName = "jsonResponseMessageHandler";
    const Json& result = response.result();
    StreamingOpenResponseParm parm;
    parm.messageId = idNumber(response.id());
    // The answer holds no session ID, so it comes from the request that was sent. If it cannot be
    // read there, the handler gets an empty text rather than no callback.
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    auto clientId = json::getString(result, PARAM_CLIENT_ID);
    if (!clientId) {
        logLine(Platform::WCP_LOG_ERROR, kName, "Can't find the client ID.");
        return 0;
    }
    parm.clientId = *clientId;
    if (json::readOptional(result, PARAM_IS_ACCEPT, parm.isAccept) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kName, "Invalid open response: %s is not a boolean.", PARAM_IS_ACCEPT.c_str());
        return 0;
    }
    // The rejection code is looked at only for a refused open. With IsAccept true, a RejectCode of
    // the wrong type does not matter, because the test stops at the first operand.
    if (!parm.isAccept && json::readOptional(result, PARAM_REJECTION_CODE, parm.rejectCode) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kName, "Invalid open response: %s is not a string.", PARAM_REJECTION_CODE.c_str());
        return 0;
    }
    if (json::readOptional(result, PARAM_IS_SUPPORT_FILE_SHARING, parm.isSupportFileSharing) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kName, "Invalid open response: %s is not a boolean.",
                PARAM_IS_SUPPORT_FILE_SHARING.c_str());
        return 0;
    }
    // The list of file types counts only when file sharing is on, matching acceptOpen, which omits
    // the key otherwise. A missing list is accepted and leaves supportFileType as it was; an empty
    // array does the same.
    if (parm.isSupportFileSharing) {
        if (const Json* types = json::member(result, PARAM_SUPPORT_FILE_TYPE)) {
            bool valid = types->is_array();
            if (valid) {
                for (const Json& entry : *types) {
                    // One entry that is not text spoils the list. For ["jpeg", {}] the first entry
                    // is already in parm when the second fails, but parm is then dropped with the
                    // return of 0, so the partial list is not seen outside.
                    auto text = json::asString(&entry);
                    if (!text) {
                        valid = false;
                        break;
                    }
                    parm.supportFileType.push_back(*text);
                }
            }
            if (!valid) {
                logLine(Platform::WCP_LOG_ERROR, kName, "Invalid open response: %s is not a list of texts.",
                        PARAM_SUPPORT_FILE_TYPE.c_str());
                return 0;
            }
        }
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

// The answer has no success word: a readable client ID is what makes it valid. The session again
// comes from the request, since reportClose sends back the client ID alone.
int StreamingModule::handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    StreamingCloseResponseParm parm;
    parm.messageId = idNumber(response.id());
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    auto clientId = json::getString(response.result(), PARAM_CLIENT_ID);
    if (!clientId) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Can't find the client ID.");
        return 0;
    }
    parm.clientId = *clientId;
    if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
    return 1;
}

// Accepts both shapes that reportStart produces. An object such as
// {"result":"OK","FullscreenClentID":3} gives success with fullscreen client 3; the bare text
// "FAIL" gives failure and leaves fullscreenClientId at its default.
int StreamingModule::handleStartResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    StreamingStartResponseParm parm;
    parm.messageId = idNumber(response.id());
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const Json& result = response.result();
    if (result.is_object()) {
        // Any text other than "OK", or none, is a failure.
        parm.isSuccess = json::getString(result, PARAM_RESULT).value_or("") == VALUE_OK;
        // The member is optional, but if present it must fit a 32-bit integer. Otherwise the
        // answer is dropped and startResponse is not called, even when the result text was "OK".
        if (const Json* fullscreen = json::member(result, PARAM_FULLSCREEN_CLIENTID)) {
            auto number = json::asInt32(fullscreen);
            if (!number) {
                logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler",
                        "Invalid start response: %s is not an integer.", PARAM_FULLSCREEN_CLIENTID.c_str());
                return 0;
            }
            parm.fullscreenClientId = *number;
        }
    } else {
        // A result that is no object is read as plain text. "OK" here counts as a success without
        // any fullscreen information.
        parm.isSuccess = json::asString(&result).value_or("") == VALUE_OK;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->startResponse(parm);
    return 1;
}

// Serves three methods and therefore looks at the method name again to choose the struct and
// callback. It is also called by jsonErrorMessageHandler with a made-up "FAIL" response, so an
// error and a negative answer take the same path.
int StreamingModule::handleOutcomeResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const std::string& method = request.method();
    const int32_t messageId = idNumber(response.id());
    std::string sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const bool isSuccess = json::asString(&response.result()).value_or("") == VALUE_OK;
    if (method == METHOD_STREAMING_STOP) {
        StreamingStopResponseParm parm{messageId, std::move(sessionId), isSuccess};
        if (mModuleFunctionHandler) mModuleFunctionHandler->stopResponse(parm);
    } else if (method == METHOD_STREAMING_CONTROL) {
        StreamingControlResponseParm parm{messageId, std::move(sessionId), isSuccess};
        if (mModuleFunctionHandler) mModuleFunctionHandler->controlResponse(parm);
    } else {
        StreamingSplitResponseParm parm{messageId, std::move(sessionId), isSuccess, -1};
        if (mModuleFunctionHandler) mModuleFunctionHandler->splitResponse(parm);
    }
    return 1;
}

// Turns a JSON-RPC error into the same callback that a normal answer would have caused, marked as
// failed, so the handler needs no separate error path. An error to Open, for example, arrives as
// openResponse with isAccept false and the error's reason as rejectCode.
int StreamingModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                             std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        if (mRole != CLIENT || !inWorkState()) return 0;
        FailedAnswer failed;
        // When no failed answer can be formed, the message still counts as handled and returns 1,
        // but no callback is made.
        if (!failedAnswerOf(*error, *request, PARAM_SESSION_ID, failed)) return 1;
        const std::string& method = request->method();
        const int32_t messageId = failed.id;
        if (method == METHOD_STREAMING_OPEN) {
            StreamingOpenResponseParm parm;
            parm.messageId = messageId;
            // An error reply has no ClientID member as a normal Open or Close answer does, so the
            // value known to the protocol object fills the field.
            parm.clientId = mProtocol->getClientId();
            parm.isAccept = false;
            parm.rejectCode = failed.reason;
            parm.sessionId = failed.otherId;
            if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_STREAMING_CLOSE) {
            // The fields filled here are the same three as after a normal Close answer, and none
            // of them marks a failure. A handler that gets closeResponse cannot tell the two cases
            // apart from these fields.
            StreamingCloseResponseParm parm{messageId, mProtocol->getClientId(), failed.otherId};
            if (mModuleFunctionHandler) mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_STREAMING_START) {
            StreamingStartResponseParm parm{messageId, failed.otherId, false, -1};
            if (mModuleFunctionHandler) mModuleFunctionHandler->startResponse(parm);
        } else if (method == METHOD_STREAMING_STOP || method == METHOD_STREAMING_CONTROL ||
                   method == METHOD_STREAMING_SPLIT) {
            // Builds a response with the ID of the error and the result "FAIL". Since that is not
            // "OK", handleOutcomeResponse sets isSuccess to false and picks the right callback
            // from the request's method.
            handleOutcomeResponse(jsonrpcpp::Response(error->id(), VALUE_FAIL), *request);
        }
        return 1;
    });
}

// ---------------------------------------------------------------------------------------------
// Notifications (Setup in either role, the rest on the sender).

int StreamingModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    // The order of the checks matters. Setup is dispatched before the role is looked at, as both
    // ends receive it. The method name is checked before the role, so an unknown method is logged
    // as unknown on a receiver too, not as a role error.
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        static const char* const kName = "jsonNotificationMessageHandler";
        if (!inWorkState(kName)) return 0;
        const std::string& method = notification->method();
        if (method == METHOD_STREAMING_SETUP) return handleSetupNotification(*notification);
        if (method == METHOD_STREAMING_REQUEST_SETUP) {
            return 1;
        }
        // This list also protects the last return below, which assumes the layout method without
        // testing for it. A method added here without its own branch would be read as a layout
        // notification.
        const bool clientOnly = method == METHOD_STREAMING_REQUEST_CONTROL || method == METHOD_STREAMING_STATE_NOTIFY ||
                                method == METHOD_STREAMING_FLOATING_STATE_NOTIFY || method == METHOD_STREAMING_LAYOUT_NOTIFY;
        if (!clientOnly) {
            logLine(Platform::WCP_LOG_ERROR, kName, "Notification method not find : %s ", method.c_str());
            return 0;
        }
        if (mRole != CLIENT) {
            logLine(Platform::WCP_LOG_ERROR, kName, "%s", kRoleServerText);
            return 0;
        }
        if (method == METHOD_STREAMING_REQUEST_CONTROL) return handleRequestControlNotification(*notification);
        if (method == METHOD_STREAMING_STATE_NOTIFY) return handleStateNotification(*notification);
        if (method == METHOD_STREAMING_FLOATING_STATE_NOTIFY) return handleFloatingStateNotification(*notification);
        return handleLayoutNotification(*notification);
    });
}

namespace {
constexpr const char* kNotificationName = "jsonNotificationMessageHandler";
constexpr const char* kInvalidNotification = "Invalid notification.";
}  // namespace

// Client, session and type are required, SDP and ICE are optional. No reply can be sent to a
// notification, so a bad one is logged and dropped, and the peer is not told.
int StreamingModule::handleSetupNotification(const jsonrpcpp::Notification& notification) {
    const jsonrpcpp::Parameter& params = notification.params();
    auto clientId = json::getString(params, PARAM_CLIENT_ID);
    auto sessionId = json::getString(params, PARAM_SESSION_ID);
    auto type = json::getString(params, PARAM_TYPE);
    if (!clientId || !sessionId || !type) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    StreamingSetupNotificationParm parm;
    parm.clientId = *clientId;
    parm.sessionId = *sessionId;
    if (json::readOptional(params, PARAM_SDP, parm.sdp) == json::Read::WrongType ||
        json::readOptional(params, PARAM_ICE, parm.ice) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    // The Type text being present is not enough; it must also be a known word. "window" passes,
    // while an unknown word becomes STREAMING_TYPE_NONE and the setup is dropped before the
    // handler sees it.
    parm.type = typeFromWord(*type);
    if (parm.type == STREAMING_TYPE_NONE) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "Can't find the parameter of type.");
        return 0;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->setupNotification(parm);
    logExit(kNotificationName);
    return 1;
}

// A missing or unknown action does not invalidate the message: it is delivered with
// STREAMING_CONTROL_NONE, so the handler must be ready for that value. An action that is present
// but not text drops the notification.
int StreamingModule::handleRequestControlNotification(const jsonrpcpp::Notification& notification) {
    const jsonrpcpp::Parameter& params = notification.params();
    auto clientId = json::getString(params, PARAM_CLIENT_ID);
    auto sessionId = json::getString(params, PARAM_SESSION_ID);
    std::string action;
    if (!clientId || !sessionId || json::readOptional(params, PARAM_ACTION, action) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    StreamingRequestControlNotificationParm parm;
    parm.clientId = *clientId;
    parm.sessionId = *sessionId;
    // Only the first five words are asked of a sender; "seek" and "volume" count as none here.
    parm.action = valueOf(kControlWords, action).value_or(STREAMING_CONTROL_NONE);
    if (parm.action == STREAMING_CONTROL_SEEK || parm.action == STREAMING_CONTROL_VOLUME) {
        parm.action = STREAMING_CONTROL_NONE;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->requestControlNotification(parm);
    logExit(kNotificationName);
    return 1;
}

// Client and session are required; the remaining members are optional and absent ones become the
// NONE values. For example, State "paused" with Focus false and nothing else gives the paused
// state, STREAMING_FOCUS_FALSE, and NONE for position and reason.
int StreamingModule::handleStateNotification(const jsonrpcpp::Notification& notification) {
    const jsonrpcpp::Parameter& params = notification.params();
    auto clientId = json::getString(params, PARAM_CLIENT_ID);
    auto sessionId = json::getString(params, PARAM_SESSION_ID);
    if (!clientId || !sessionId) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    StreamingStateNotifyNotificationParm parm;
    parm.clientId = *clientId;
    parm.sessionId = *sessionId;
    // These start out empty, and an absent member leaves them so. No table has an empty word, so
    // the lookups below turn an absent member and an empty text alike into NONE.
    std::string state;
    std::string position;
    std::string reason;
    bool focus = false;
    // The outcome is kept because the boolean alone cannot show whether Focus was sent. Below,
    // parm.focus is set only when the read gave Ok; otherwise it stays at the struct's default
    // instead of looking like an explicit false.
    json::Read focusRead = json::readOptional(params, PARAM_FOCUS, focus);
    if (json::readOptional(params, PARAM_STATE, state) == json::Read::WrongType || focusRead == json::Read::WrongType ||
        json::readOptional(params, PARAM_POSITION, position) == json::Read::WrongType ||
        json::readOptional(params, PARAM_REASON, reason) == json::Read::WrongType ||
        json::readOptional(params, PARAM_VALUE, parm.value) == json::Read::WrongType) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    parm.state = valueOf(kStateWords, state).value_or(STREAMING_STATE_NONE);
    if (focusRead == json::Read::Ok) parm.focus = focus ? STREAMING_FOCUS_TRUE : STREAMING_FOCUS_FALSE;
    parm.position = valueOf(kPositionWords, position).value_or(STREAMING_POSITION_NONE);
    parm.reason = valueOf(kReasonWords, reason).value_or(STREAMING_STATE_CHANGE_REASON_NONE);
    if (mModuleFunctionHandler) mModuleFunctionHandler->stateNotifyNotification(parm);
    logExit(kNotificationName);
    return 1;
}

// The client ID is read as an integer here, not as text as in the notifications above, because
// notifyFloatingState writes the number itself. Both members are required, since the callback
// takes them as plain arguments with no way to mark one as missing.
int StreamingModule::handleFloatingStateNotification(const jsonrpcpp::Notification& notification) {
    const jsonrpcpp::Parameter& params = notification.params();
    auto clientId = json::getInt32(params, PARAM_CLIENT_ID);
    auto floating = json::getBool(params, PARAM_FLOATING_STATE);
    if (!clientId || !floating) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->floatingStateNotifyNotification(*clientId, *floating);
    logExit(kNotificationName);
    return 1;
}

// Both IDs are read as integers, in step with notifyFullScreenLayout. If one is missing or
// unreadable the layout change is dropped as a whole.
int StreamingModule::handleLayoutNotification(const jsonrpcpp::Notification& notification) {
    const jsonrpcpp::Parameter& params = notification.params();
    auto clientId = json::getInt32(params, PARAM_CLIENT_ID);
    auto fullscreen = json::getInt32(params, PARAM_FULLSCREEN_CLIENTID);
    if (!clientId || !fullscreen) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationName, "%s", kInvalidNotification);
        return 0;
    }
    if (mModuleFunctionHandler) mModuleFunctionHandler->fullscreenClientIDNotifyNotification(*clientId, *fullscreen);
    logExit(kNotificationName);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Receiver side: the sender's requests.

int StreamingModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        if (mRole != SERVER) {
            logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "%s", kRoleClientText);
            return 0;
        }
        return handleRequest(*request);
    });
}

int StreamingModule::handleRequest(const jsonrpcpp::Request& request) {
    using Handler = int (StreamingModule::*)(const jsonrpcpp::Request&, const std::string&);
    using H = StreamingModuleCallbackFunctionHandler;
    using Self = StreamingModule;
    // Each row ties a method to its handler. For the four kinds that carry just a session, the
    // template arguments fix the parameter type, the pending slot and the callback at compile
    // time; the three must belong to the same kind. Start and Control have more members to check
    // and use their own functions.
    static const MethodEntry<Handler> kRequests[] = {
        {&METHOD_STREAMING_OPEN,
         &Self::handleSessionRequest<StreamingOpenRequestParm, &Self::mOpenStreamingRequest, &H::openRequest>},
        {&METHOD_STREAMING_CLOSE,
         &Self::handleSessionRequest<StreamingCloseRequestParm, &Self::mCloseStreamingRequest, &H::closeRequest>},
        {&METHOD_STREAMING_START, &Self::handleStartRequest},
        {&METHOD_STREAMING_STOP,
         &Self::handleSessionRequest<StreamingStopRequestParm, &Self::mStopStreamingRequest, &H::stopRequest>},
        {&METHOD_STREAMING_CONTROL, &Self::handleControlRequest},
        {&METHOD_STREAMING_SPLIT,
         &Self::handleSessionRequest<StreamingSplitRequestParm, &Self::mSplitStreamingRequest, &H::splitRequest>},
    };
    const std::string& method = request.method();
    const Handler* handler = handlerOf(kRequests, method);
    // The peer waits for an answer to a request, so an unknown method is answered with an error as
    // well as logged. That is the difference from an unknown notification.
    if (handler == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Request method not find : %s ", method.c_str());
        sendErrorReply(jsonrpcpp::MethodNotFoundException(request));
        return 0;
    }
    logLine(Platform::WCP_LOG_VERBOSE, kRequestHandler, "%s", method.c_str());
    // Checked once here for all six kinds, so the handlers can rely on having a session text. The
    // text itself is not parsed or compared with a known session at this point.
    auto sessionId = json::getString(request.params(), PARAM_SESSION_ID);
    if (!sessionId) return refuseRequest("Can't find the session ID.", InvalidSessionException(request));
    return (this->**handler)(request, *sessionId);
}

// A member present with another type than its own is refused as invalid params.
int StreamingModule::refuseMember(const jsonrpcpp::Request& request, const std::string& key) {
    // Returns 0 so that a handler can refuse and leave in one statement. It is called before the
    // request is held, so the slot of that kind stays as it was and a corrected request can
    // follow.
    logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Invalid parameter: %s has the wrong type.", key.c_str());
    sendErrorReply(jsonrpcpp::InvalidParamsException(request));
    return 0;
}

// Reads the members first and holds the request last. A request with a member of the wrong type is
// refused without touching the slot, and a waiting Start keeps its place.
int StreamingModule::handleStartRequest(const jsonrpcpp::Request& request, const std::string& sessionId) {
    const jsonrpcpp::Parameter& params = request.params();
    StreamingStartRequestParm parm{idNumber(request.id()), sessionId};
    std::string type;
    std::string position;
    if (json::readOptional(params, PARAM_FOCUS, parm.focus) == json::Read::WrongType) {
        return refuseMember(request, PARAM_FOCUS);
    }
    if (json::readOptional(params, PARAM_POSITION, position) == json::Read::WrongType) {
        return refuseMember(request, PARAM_POSITION);
    }
    // The outcome separates two cases that both end as STREAMING_TYPE_NONE: a request without Type
    // is accepted and passed on with NONE, while one with an unknown word is answered as failed
    // below.
    const json::Read typeRead = json::readOptional(params, PARAM_TYPE, type);
    if (typeRead == json::Read::WrongType) return refuseMember(request, PARAM_TYPE);
    parm.position = valueOf(kPositionWords, position).value_or(STREAMING_POSITION_NONE);
    parm.type = typeFromWord(type);
    if (typeRead == json::Read::Ok && parm.type == STREAMING_TYPE_NONE) {
        // With another Start still waiting, this one is refused as in progress, the same answer a
        // Start of a known type gets. The type is reported as failed only when the slot is free.
        if (mPending.busy(mStartStreamingRequest)) {
            refuseInProgress(request);
            return 0;
        }
        // The sender waits for this answer: a start of a kind nobody can serve is a failed start.
        logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Can't find the parameter of type.");
        // Answers directly with the request's own ID. The request was not put into the slot, so no
        // reportStart is expected for it and startRequest is not called.
        sendResponse(request.id(), VALUE_FAIL);
        return 0;
    }
    // Holding comes before the callback, so a handler that calls reportStart from within
    // startRequest finds the request in its slot. If holding fails, the request has been refused
    // and the handler must not hear of it.
    if (!holdOrRefuse(mPending, mStartStreamingRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->startRequest(parm);
    return 1;
}

// Refuses a member of the wrong type but accepts missing or unknown words, which reach the handler
// as NONE. A Control with just a Position "1" is therefore valid and arrives with
// STREAMING_CONTROL_NONE and STREAMING_POSITION_1.
int StreamingModule::handleControlRequest(const jsonrpcpp::Request& request, const std::string& sessionId) {
    const jsonrpcpp::Parameter& params = request.params();
    StreamingControlRequestParm parm;
    parm.messageId = idNumber(request.id());
    parm.sessionId = sessionId;
    std::string action;
    std::string position;
    bool focus = false;
    if (json::readOptional(params, PARAM_ACTION, action) == json::Read::WrongType) {
        return refuseMember(request, PARAM_ACTION);
    }
    // Kept for the same reason as in handleStateNotification: a Control without Focus must not be
    // taken for one that removes the focus.
    const json::Read focusRead = json::readOptional(params, PARAM_FOCUS, focus);
    if (focusRead == json::Read::WrongType) return refuseMember(request, PARAM_FOCUS);
    if (json::readOptional(params, PARAM_POSITION, position) == json::Read::WrongType) {
        return refuseMember(request, PARAM_POSITION);
    }
    if (json::readOptional(params, PARAM_FILE_INDEX, parm.fileIndex) == json::Read::WrongType) {
        return refuseMember(request, PARAM_FILE_INDEX);
    }
    if (json::readOptional(params, PARAM_FILE_MATRIX, parm.fileMatrix) == json::Read::WrongType) {
        return refuseMember(request, PARAM_FILE_MATRIX);
    }
    parm.action = valueOf(kControlWords, action).value_or(STREAMING_CONTROL_NONE);
    if (focusRead == json::Read::Ok) parm.focus = focus ? STREAMING_FOCUS_TRUE : STREAMING_FOCUS_FALSE;
    parm.position = valueOf(kPositionWords, position).value_or(STREAMING_POSITION_NONE);
    // All member checks lie above this line, so a request that enters the slot is one the handler
    // is going to see. It then stays there until reportControl takes it, and a second Control is
    // refused meanwhile.
    if (!holdOrRefuse(mPending, mControlStreamingRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->controlRequest(parm);
    return 1;
}

// Open, Close, Stop and Split carry the session alone.
template <typename Parm, PendingSlot<Parm> StreamingModule::*Slot,
          void (StreamingModule::StreamingModuleCallbackFunctionHandler::*Up)(Parm&)>
int StreamingModule::handleSessionRequest(const jsonrpcpp::Request& request, const std::string& sessionId) {
    // Parm must be a struct whose first two fields take the message number and the session text,
    // in that order. The table in handleRequest is what instantiates this template, so its
    // definition has to stay visible in the same source file.
    Parm parm{idNumber(request.id()), sessionId};
    if (!holdOrRefuse(mPending, this->*Slot, parm, request)) return 0;
    if (mModuleFunctionHandler) (mModuleFunctionHandler->*Up)(parm);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Receiver side: answers and notifications.

bool StreamingModule::serverRole(const char* operation) const {
    if (mRole == SERVER) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "%s", kRoleClientText);
    return false;
}

// Completes an Open that handleRequest held earlier. The request leaves its slot here, so one Open
// gets either this answer or the one from rejectOpen, and the slot is free for the next Open.
int StreamingModule::acceptOpen(int clientId, int sessionId, bool isSupportFileSharing,
                                std::vector<std::string> supportFileType) {
    logEnter("acceptOpen");
    if (!serverRole("acceptOpen")) return 0;
    // The client and session given by the caller say which request is meant. An empty result means
    // there is nothing to answer, and the call ends with 0 before a reply is built.
    auto pending = takeOrRefuse(mPending, mOpenStreamingRequest, "acceptOpen", "mOpenStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_IS_ACCEPT] = true;
    result[PARAM_IS_SUPPORT_FILE_SHARING] = isSupportFileSharing;
    // Sent as an array of texts, the form handleOpenResponse insists on. Without file sharing the
    // list is left out, and the argument has no effect.
    if (isSupportFileSharing) result[PARAM_SUPPORT_FILE_TYPE] = supportFileType;
    sendResponse(pending->replyId, result);
    logExit("acceptOpen");
    return 1;
}

// Shares the slot with acceptOpen. The client ID has to be in the answer even for a refusal,
// because handleOpenResponse discards an answer without it and the sender would then not learn the
// rejection code.
int StreamingModule::rejectOpen(int clientId, int sessionId, std::string rejectCode) {
    logEnter("rejectOpen");
    if (!serverRole("rejectOpen")) return 0;
    auto pending = takeOrRefuse(mPending, mOpenStreamingRequest, "rejectOpen", "mOpenStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_IS_ACCEPT] = false;
    result[PARAM_REJECTION_CODE] = std::move(rejectCode);
    sendResponse(pending->replyId, result);
    logExit("rejectOpen");
    return 1;
}

// There is no flag for failure: answering at all reports the stream as closed. The client ID is
// the one member, and handleCloseResponse needs it.
int StreamingModule::reportClose(int clientId, int sessionId) {
    logEnter("reportClose");
    if (!serverRole("reportClose")) return 0;
    auto pending = takeOrRefuse(mPending, mCloseStreamingRequest, "reportClose", "mCloseStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendResponse(pending->replyId, result);
    logExit("reportClose");
    return 1;
}

// The shape of the answer depends on the outcome: success is an object, failure the bare text
// "FAIL". On failure the fullscreenClientId argument is not sent.
int StreamingModule::reportStart(int clientId, int sessionId, bool ok, int fullscreenClientId) {
    logEnter("reportStart");
    if (!serverRole("reportStart")) return 0;
    auto pending = takeOrRefuse(mPending, mStartStreamingRequest, "reportStart", "mStartStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    if (ok) {
        Json result;
        result[PARAM_RESULT] = VALUE_OK;
        // Written as a JSON number, because the sender reads it with asInt32 and drops the whole
        // Start answer if that fails.
        result[PARAM_FULLSCREEN_CLIENTID] = fullscreenClientId;
        sendResponse(pending->replyId, result);
    } else {
        sendResponse(pending->replyId, VALUE_FAIL);
    }
    logExit("reportStart");
    return 1;
}

// Sends a bare text, not an object as for Start, because handleOutcomeResponse reads the result
// itself as text.
int StreamingModule::reportStop(int clientId, int sessionId, bool ok) {
    logEnter("reportStop");
    if (!serverRole("reportStop")) return 0;
    auto pending = takeOrRefuse(mPending, mStopStreamingRequest, "reportStop", "mStopStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    // A failed stop is answered too: the sender waits for its reply and reads any text but "OK" as failure.
    sendResponse(pending->replyId, ok ? VALUE_OK : VALUE_FAIL);
    logExit("reportStop");
    return 1;
}

// Answers the one Control that may be waiting. Until this call is made, whether with ok true or
// false, the slot stays taken and further Control requests are refused.
int StreamingModule::reportControl(int clientId, int sessionId, bool ok) {
    logEnter("reportControl");
    if (!serverRole("reportControl")) return 0;
    auto pending = takeOrRefuse(mPending, mControlStreamingRequest, "reportControl", "mControlStreamingRequest",
                                {clientId, "session ID", sessionId});
    if (!pending) return 0;
    sendResponse(pending->replyId, ok ? VALUE_OK : VALUE_FAIL);
    logExit("reportControl");
    return 1;
}

// Takes the held Split straight from mPending, since the caller passes no session to match it
// with. With an empty slot nothing is sent and the result is 0. The failure word differs from the
// one used for Stop and Control, which makes no difference to handleOutcomeResponse: it tests for
// "OK".
int StreamingModule::reportSplit(int clientId, bool ok) {
    logEnter("reportSplit");
    if (!serverRole("reportSplit")) return 0;
    auto pending = mPending.take(mSplitStreamingRequest);
    if (!pending) return 0;
    sendResponse(pending->replyId, ok ? VALUE_OK : VALUE_FAILED);
    logExit("reportSplit");
    return 1;
}

// Asks the sender to change its stream. This is a notification, so no slot is involved and no
// answer follows.
int StreamingModule::requestControl(int clientId, int sessionId, StreamingControl action) {
    logEnter("requestControl");
    if (!serverRole("requestControl")) return 0;
    // STREAMING_CONTROL_NONE is the upper bound and passes the test. It has no word, so the
    // message goes out without an Action key and handleRequestControlNotification reads it back as
    // NONE.
    if (action < STREAMING_CONTROL_PAUSE || action > STREAMING_CONTROL_NONE) {
        logLine(Platform::WCP_LOG_ERROR, "requestControl", "not handle this action %d", static_cast<int>(action));
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    if (const std::string* word = wordOf(kControlWords, action)) params[PARAM_ACTION] = *word;
    sendNotification(METHOD_STREAMING_REQUEST_CONTROL, std::move(params));
    logExit("requestControl");
    return 1;
}

// Tells the sender about a changed stream, filling in just the aspects that are known. For
// instance, the paused state with NONE for the rest sends the two IDs, State "paused" and Value.
int StreamingModule::stateNotify(int clientId, int sessionId, StreamingState state, StreamingFocus focus,
                                 StreamingPosition position, StreamingStateChangeReason reason, std::string value) {
    logEnter("stateNotify");
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "stateNotify", "role not server");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    // "None" leaves a key out; a value outside the enumeration sends the key with an empty text.
    if (state != STREAMING_STATE_NONE) {
        const std::string* word = wordOf(kStateWords, state);
        params[PARAM_STATE] = word ? *word : std::string();
    }
    if (focus == STREAMING_FOCUS_FALSE) params[PARAM_FOCUS] = false;
    if (focus == STREAMING_FOCUS_TRUE) params[PARAM_FOCUS] = true;
    if (position != STREAMING_POSITION_NONE) {
        const std::string* word = wordOf(kPositionWords, position);
        params[PARAM_POSITION] = word ? *word : std::string();
    }
    if (reason != STREAMING_STATE_CHANGE_REASON_NONE) {
        const std::string* word = wordOf(kReasonWords, reason);
        params[PARAM_REASON] = word ? *word : std::string();
    }
    // Value is written in every case, even when empty, unlike the keys above. The reader takes it
    // as plain text next to the state, so its meaning depends on the state it comes with.
    params[PARAM_VALUE] = std::move(value);
    sendNotification(METHOD_STREAMING_STATE_NOTIFY, std::move(params));
    logExit("stateNotify");
    return 1;
}

int StreamingModule::notifyFloatingState(int clientId, bool floatingState) {
    logEnter("notifyFloatingState");
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "notifyFloatingState", "role not server");
        return 0;
    }
    Json params;
    // Written as a number, not through toDecimal as in stateNotify, because
    // handleFloatingStateNotification reads it with getInt32. Changing one side alone could make
    // the sender drop the message.
    params[PARAM_CLIENT_ID] = clientId;
    params[PARAM_FLOATING_STATE] = floatingState;
    sendNotification(METHOD_STREAMING_FLOATING_STATE_NOTIFY, std::move(params));
    logExit("notifyFloatingState");
    return 1;
}

// Reports the fullscreen client outside of a Start answer, under the same key that reportStart
// uses. Both IDs go out as numbers to suit handleLayoutNotification.
int StreamingModule::notifyFullScreenLayout(int clientId, int fullscreenClientId) {
    logEnter("notifyFullScreenLayout");
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "notifyFullScreenLayout", "role not server");
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = clientId;
    params[PARAM_FULLSCREEN_CLIENTID] = fullscreenClientId;
    sendNotification(METHOD_STREAMING_LAYOUT_NOTIFY, std::move(params));
    logExit("notifyFullScreenLayout");
    return 1;
}

}  // namespace wirelesscollaborationprotocol
