#include "protocol/moderation_module.h"

#include <exception>
#include <utility>

#include "protocol/error_exceptions.h"
#include "protocol/method_table.h"
#include "protocol/word_table.h"

namespace wirelesscollaborationprotocol {

const std::string ModerationModule::METHOD_MODERATION_OPEN = "Moderation.Open";
const std::string ModerationModule::METHOD_MODERATION_CLOSE = "Moderation.Close";
const std::string ModerationModule::METHOD_MODERATION_START = "Moderation.Start";
const std::string ModerationModule::METHOD_MODERATION_STOP = "Moderation.Stop";
const std::string ModerationModule::METHOD_MODERATION_ROLECHANGE = "Moderation.RoleChange";
const std::string ModerationModule::METHOD_MODERATION_SETUP = "Moderation.Setup";
const std::string ModerationModule::METHOD_MODERATION_PASSWORD_CHANGE = "Moderation.PasswordChange";
const std::string ModerationModule::METHOD_MODERATION_LISTSYNC = "Moderation.ListSync";
const std::string ModerationModule::METHOD_MODERATION_CONTROL = "Moderation.Control";
const std::string ModerationModule::METHOD_MODERATION_PASSWORDCHANGE = "Moderation.PasswordChange";
const std::string ModerationModule::METHOD_MODERATION_LISTNOTIFY = "Moderation.ListNotify";
const std::string ModerationModule::METHOD_MODERATION_ROLENOTIFY = "Moderation.RoleNotify";
const std::string ModerationModule::METHOD_MODERATION_REQUEST_CONTROL = "Moderation.RequestControl";

const std::string ModerationModule::PARAM_CLIENT_ID = "ClientID";
const std::string ModerationModule::PARAM_STATUS = "Status";
const std::string ModerationModule::PARAM_LOGIN_TYPE = "LoginType";
const std::string ModerationModule::PARAM_PASSWORD_LENGTH = "PasswordLength";
const std::string ModerationModule::PARAM_ROLE = "Role";
const std::string ModerationModule::PARAM_MODERATORNAME = "ModeratorName";
const std::string ModerationModule::PARAM_VERIFICATION_OF_PIN_HASH = "VerificationOfPinHash";
const std::string ModerationModule::PARAM_VERIFICATION_OF_NONE = "VerificationOfNone";
const std::string ModerationModule::PARAM_PRESENTER_ID = "PresenterID";
const std::string ModerationModule::PARAM_CLIENTS = "Clients";
const std::string ModerationModule::PARAM_CLIENT_NAME = "ClientName";
const std::string ModerationModule::PARAM_CLIENT_STREAMING = "ClientStreaming";
const std::string ModerationModule::PARAM_SESSIONS = "Sessions";
const std::string ModerationModule::PARAM_SUPPORT_TYPE = "SupportType";
const std::string ModerationModule::PARAM_SESSION_ID = "SessionID";
const std::string ModerationModule::PARAM_SESSION_TYPE = "SessionType";
const std::string ModerationModule::PARAM_TYPE = "Type";
const std::string ModerationModule::PARAM_SDP = "SDP";
const std::string ModerationModule::PARAM_ICE = "ICE";
const std::string ModerationModule::PARAM_AUDIO = "Audio";
const std::string ModerationModule::PARAM_ACTION = "Action";
const std::string ModerationModule::PARAM_POSITION = "Position";
const std::string ModerationModule::PARAM_FOCUS = "Focus";
const std::string ModerationModule::PARAM_STATE = "State";
const std::string ModerationModule::PARAM_PASSWORD = "Password";
const std::string ModerationModule::PARAM_NEW_PASSWORD = "NewPassword";
const std::string ModerationModule::PARAM_PERMISSION = "Permission";
const std::string ModerationModule::PARAM_TIME = "Time";

const std::string ModerationModule::VALUE_STATUS_SUCCESS = "success";
const std::string ModerationModule::VALUE_STATUS_REACH_LIMIT = "reach_limit";
const std::string ModerationModule::VALUE_STATUS_INVALID_PASSWORD = "invalid_password";
const std::string ModerationModule::VALUE_STATUS_SESSION_STARTED = "session_started";
const std::string ModerationModule::VALUE_STATUS_CLIENT_DISCONNECTED = "client_disconnect";
const std::string ModerationModule::VALUE_STATUS_UNSUPPORTED_MODULE = "unsupported_module";
const std::string ModerationModule::VALUE_ROLE_ATTENDEE = "attendee";
const std::string ModerationModule::VALUE_ROLE_MODERATOR = "moderator";
const std::string ModerationModule::VALUE_ROLE_PRESENTER = "presenter";
const std::string ModerationModule::VALUE_SCREEN = "screen";
const std::string ModerationModule::VALUE_WINDOW = "window";
const std::string ModerationModule::VALUE_MEDIA = "media";
const std::string ModerationModule::VALUE_FILE = "file";
const std::string ModerationModule::VALUE_TEXT = "text";
const std::string ModerationModule::VALUE_CAMERA = "camera";
const std::string ModerationModule::VALUE_BINARY = "binary";
const std::string ModerationModule::VALUE_ANY2ANY = "any2any";
const std::string ModerationModule::VALUE_VIDEO = "video";
const std::string ModerationModule::VALUE_POSITION_0 = "0";
const std::string ModerationModule::VALUE_POSITION_1 = "1";
const std::string ModerationModule::VALUE_POSITION_2 = "2";
const std::string ModerationModule::VALUE_POSITION_3 = "3";
const std::string ModerationModule::VALUE_POSITION_AUTO = "auto";
const std::string ModerationModule::VALUE_FOCUS_FALSE = "false";
const std::string ModerationModule::VALUE_FOCUS_TRUE = "true";
const std::string ModerationModule::VALUE_CONTROL_PAUSE = "pause";
const std::string ModerationModule::VALUE_CONTROL_RESUME = "resume";
const std::string ModerationModule::VALUE_CONTROL_MUTE = "mute";
const std::string ModerationModule::VALUE_CONTROL_UNMUTE = "unmute";
const std::string ModerationModule::VALUE_CONTROL_START = "start";
const std::string ModerationModule::VALUE_CONTROL_STOP = "stop";
const std::string ModerationModule::VALUE_CONTROL_DISCONNECT = "disconnect";
const std::string ModerationModule::VALUE_CONTROL_DISCONNECT_ALL = "disconnectall";
const std::string ModerationModule::VALUE_CONTROL_THUMBNAIL = "thumbnail";
const std::string ModerationModule::VALUE_CONTROL_LOCK = "lock";
const std::string ModerationModule::VALUE_CONTROL_UNLOCK = "unlock";
const std::string ModerationModule::VALUE_CONTROL_LOCK_ALL = "lockall";
const std::string ModerationModule::VALUE_CONTROL_UNLOCK_ALL = "unlockall";
const std::string ModerationModule::VALUE_STATE_ONLINE = "online";
const std::string ModerationModule::VALUE_STATE_PLAYING = "playing";
const std::string ModerationModule::VALUE_STATE_PAUSED = "paused";
const std::string ModerationModule::VALUE_AUDIO_MUTE = "mute";
const std::string ModerationModule::VALUE_AUDIO_UNMUTE = "unmute";
const std::string ModerationModule::VALUE_NONE = "none";
const std::string ModerationModule::VALUE_PASSWORD = "password";

namespace {

using M = ModerationModule;

const WordOf<ModerationRole> kRoles[] = {
    {MODERATION_ROLE_ATTENDEE, &M::VALUE_ROLE_ATTENDEE},
    {MODERATION_ROLE_MODERATOR, &M::VALUE_ROLE_MODERATOR},
    {MODERATION_ROLE_PRESENTER, &M::VALUE_ROLE_PRESENTER},
};

// Session types in the order a list is tested; "none" only in lists.
const WordOf<ModerationSessionType> kSessionTypes[] = {
    {MODERATION_SESSION_TYPE_SCREEN, &M::VALUE_SCREEN},   {MODERATION_SESSION_TYPE_WINDOW, &M::VALUE_WINDOW},
    {MODERATION_SESSION_TYPE_MEDIA, &M::VALUE_MEDIA},     {MODERATION_SESSION_TYPE_FILE, &M::VALUE_FILE},
    {MODERATION_SESSION_TYPE_TEXT, &M::VALUE_TEXT},       {MODERATION_SESSION_TYPE_CAMERA, &M::VALUE_CAMERA},
    {MODERATION_SESSION_TYPE_BINARY, &M::VALUE_BINARY},   {MODERATION_SESSION_TYPE_ANY2ANY, &M::VALUE_ANY2ANY},
    {MODERATION_SESSION_TYPE_VIDEO, &M::VALUE_VIDEO},
};

const WordOf<ModerationControl> kControls[] = {
    {MODERATION_CONTROL_PAUSE, &M::VALUE_CONTROL_PAUSE},
    {MODERATION_CONTROL_RESUME, &M::VALUE_CONTROL_RESUME},
    {MODERATION_CONTROL_MUTE, &M::VALUE_CONTROL_MUTE},
    {MODERATION_CONTROL_UNMUTE, &M::VALUE_CONTROL_UNMUTE},
    {MODERATION_CONTROL_START, &M::VALUE_CONTROL_START},
    {MODERATION_CONTROL_STOP, &M::VALUE_CONTROL_STOP},
    {MODERATION_CONTROL_DISCONNECT, &M::VALUE_CONTROL_DISCONNECT},
    {MODERATION_CONTROL_DISCONNECT_ALL, &M::VALUE_CONTROL_DISCONNECT_ALL},
    {MODERATION_CONTROL_THUMBNAIL, &M::VALUE_CONTROL_THUMBNAIL},
    {MODERATION_CONTROL_LOCK, &M::VALUE_CONTROL_LOCK},
    {MODERATION_CONTROL_UNLOCK, &M::VALUE_CONTROL_UNLOCK},
};

// The orders a receiver may give a presenter.
const WordOf<ModerationControl> kRequestControls[] = {
    {MODERATION_CONTROL_STOP, &M::VALUE_CONTROL_STOP},
    {MODERATION_CONTROL_LOCK, &M::VALUE_CONTROL_LOCK},
    {MODERATION_CONTROL_UNLOCK, &M::VALUE_CONTROL_UNLOCK},
    {MODERATION_CONTROL_DISCONNECT, &M::VALUE_CONTROL_DISCONNECT},
};

const WordOf<ModerationFocus> kFocus[] = {
    {MODERATION_FOCUS_FALSE, &M::VALUE_FOCUS_FALSE},
    {MODERATION_FOCUS_TRUE, &M::VALUE_FOCUS_TRUE},
};

const WordOf<ModerationPosition> kPositions[] = {
    {MODERATION_POSITION_0, &M::VALUE_POSITION_0}, {MODERATION_POSITION_1, &M::VALUE_POSITION_1},
    {MODERATION_POSITION_2, &M::VALUE_POSITION_2}, {MODERATION_POSITION_3, &M::VALUE_POSITION_3},
    {MODERATION_POSITION_AUTO, &M::VALUE_POSITION_AUTO},
};

const WordOf<int32_t> kStates[] = {
    {0, &M::VALUE_STATE_ONLINE},
    {1, &M::VALUE_STATE_PLAYING},
    {2, &M::VALUE_STATE_PAUSED},
};

const WordOf<int32_t> kAudio[] = {
    {0, &M::VALUE_AUDIO_UNMUTE},
    {1, &M::VALUE_AUDIO_MUTE},
};

// Which status words each reply knows; any other word is MODERATION_ERROR_UNKNOWN.
const WordOf<ModerationError> kOpenStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_REACH_LIMIT, &M::VALUE_STATUS_REACH_LIMIT},
    {MODERATION_ERROR_UNSUPPORTED_MODULE, &M::VALUE_STATUS_UNSUPPORTED_MODULE},
};
const WordOf<ModerationError> kRoleChangeStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_INVALID_PASSWORD, &M::VALUE_STATUS_INVALID_PASSWORD},
    {MODERATION_ERROR_SESSION_STARTED, &M::VALUE_STATUS_SESSION_STARTED},
};
const WordOf<ModerationError> kControlStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_CLIENT_DISCONNECTED, &M::VALUE_STATUS_CLIENT_DISCONNECTED},
    {MODERATION_ERROR_UNSUPPORTED_MODULE, &M::VALUE_STATUS_UNSUPPORTED_MODULE},
};
const WordOf<ModerationError> kPasswordChangeStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_INVALID_PASSWORD, &M::VALUE_STATUS_INVALID_PASSWORD},
};

template <size_t N>
ModerationError statusOf(const WordOf<ModerationError> (&table)[N], const std::string& word) {
    return valueOf(table, word).value_or(MODERATION_ERROR_UNKNOWN);
}

// An optional text member: absent leaves out as it was; false when present but not a string.
bool optionalText(const jsonrpcpp::Parameter& params, const std::string& key, std::optional<std::string>& out) {
    std::string text;
    switch (json::readOptional(params, key, text)) {
        case json::Read::Absent: return true;
        case json::Read::Ok: out = std::move(text); return true;
        case json::Read::WrongType: break;
    }
    return false;
}

constexpr const char* kReplyHandler = "jsonResponseMessageHandler";
constexpr const char* kRequestHandler = "jsonRequestMessageHandler";

// A non-negative integer JSON number, the way "PasswordLength" travels.
std::optional<uint64_t> asLength(const nlohmann::json* value) {
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    if (value->is_number_unsigned()) return value->get<uint64_t>();
    auto signedValue = value->get<int64_t>();
    if (signedValue < 0) return std::nullopt;
    return static_cast<uint64_t>(signedValue);
}

}  // namespace

ModerationModule::ModerationModule(Platform* platform, Protocol* protocol, Role role)
    : Module("Moderation", platform, protocol), mRole(role) {
    logEnter("ModerationModule");
    logExit("ModerationModule");
}

ModerationModule::~ModerationModule() {
    logEnter("~ModerationModule");
    mPending.clear(mOpenRequest, mCloseRequest, mStartRequest, mStopRequest, mRoleChangeRequest, mListSyncRequest,
                   mControlRequest, mPasswordChangeRequest);
    logExit("~ModerationModule");
}

void ModerationModule::setModuleFunctionHandler(ModerationModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- Sender side: builders ----

int ModerationModule::sendClientIdRequest(const char* operation, const std::string& method, int clientId) {
    logEnter(operation);
    if (connectionRole() != CLIENT) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    sendRequest(method, params);
    logExit(operation);
    return 1;
}

int ModerationModule::open(int clientId) { return sendClientIdRequest("open", METHOD_MODERATION_OPEN, clientId); }
int ModerationModule::close(int clientId) { return sendClientIdRequest("close", METHOD_MODERATION_CLOSE, clientId); }
int ModerationModule::start(int clientId) { return sendClientIdRequest("start", METHOD_MODERATION_START, clientId); }
int ModerationModule::stop(int clientId) { return sendClientIdRequest("stop", METHOD_MODERATION_STOP, clientId); }
int ModerationModule::listSync(int clientId) {
    return sendClientIdRequest("listSync", METHOD_MODERATION_LISTSYNC, clientId);
}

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
        default:
            logLine(Platform::WCP_LOG_ERROR, "roleChange", "Can not request for role (%d).", static_cast<int>(role));
            return 0;
    }
    sendRequest(METHOD_MODERATION_ROLECHANGE, params);
    logExit("roleChange");
    return 1;
}

int ModerationModule::control(int clientId, int presenterId, int sessionId, ModerationControl action,
                              ModerationFocus focus, ModerationPosition position, int permission) {
    logEnter("control");
    if (connectionRole() != CLIENT) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PRESENTER_ID] = toDecimal(presenterId);
    params[PARAM_SESSION_ID] = toDecimal(sessionId);
    if (const std::string* word = wordOf(kControls, action)) params[PARAM_ACTION] = *word;
    const std::string* focusWord = wordOf(kFocus, focus);
    params[PARAM_FOCUS] = focusWord != nullptr ? *focusWord : VALUE_NONE;
    if (const std::string* word = wordOf(kPositions, position)) params[PARAM_POSITION] = *word;
    params[PARAM_PERMISSION] = toDecimal(permission);
    sendRequest(METHOD_MODERATION_CONTROL, params);
    logExit("control");
    return 1;
}

int ModerationModule::passwordChange(int clientId, ModerationLoginType loginType, std::string password,
                                     std::string newPassword) {
    logEnter("passwordChange");
    if (connectionRole() != CLIENT) return 0;
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PASSWORD] = std::move(password);
    if (loginType == MODERATION_LOGIN_TYPE_PASSWORD) {
        params[PARAM_NEW_PASSWORD] = std::move(newPassword);
        params[PARAM_LOGIN_TYPE] = VALUE_PASSWORD;
    } else if (loginType == MODERATION_LOGIN_TYPE_NONE) {
        params[PARAM_LOGIN_TYPE] = VALUE_NONE;
    }
    sendRequest(METHOD_MODERATION_PASSWORDCHANGE, params);
    logExit("passwordChange");
    return 1;
}

int ModerationModule::setupNotify(int clientId, int sessionId, ModerationSessionType type, std::string sdp,
                                  std::string ice) {
    logEnter("setupNotify");
    const std::string* word = wordOf(kSessionTypes, type);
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
    sendNotification(METHOD_MODERATION_SETUP, params);
    logExit("setupNotify");
    return 1;
}

// ---- Sender side: replies and notifications ----

bool ModerationModule::parseClients(const Json& clients, int32_t audioDefault, std::vector<ModerationClientInfo>& out,
                                    const char* operation) const {
    if (!clients.is_array()) {
        logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: \"Clients\" is not an array.");
        return false;
    }
    for (const Json& element : clients) {
        ModerationClientInfo client;
        auto clientId = json::getString(element, PARAM_CLIENT_ID);
        auto clientName = json::getString(element, PARAM_CLIENT_NAME);
        const Json* sessions = json::getArray(element, PARAM_SESSIONS);
        if (!clientId || !clientName || sessions == nullptr) {
            logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: a client lacks its id, name or sessions.");
            return false;
        }
        client.clientId = *clientId;
        client.clientName = *clientName;
        if (const Json* streaming = json::member(element, PARAM_CLIENT_STREAMING)) {
            auto value = json::asBool(streaming);
            if (!value) {
                logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: \"ClientStreaming\" is not a boolean.");
                return false;
            }
            client.clientStreaming = *value;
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
            if (auto type = valueOf(kSessionTypes, *sessionType)) {
                session.sessionType = *type;
            } else if (*sessionType == VALUE_NONE) {
                session.sessionType = MODERATION_SESSION_TYPE_NONE;
            } else {
                logLine(Platform::WCP_LOG_ERROR, operation, "not support session type");
            }
            if (auto value = valueOf(kStates, *state)) {
                session.state = *value;
            } else {
                logLine(Platform::WCP_LOG_ERROR, operation, "not support session state");
            }
            // The optional words: absent and unknown values have their own meanings.
            bool typesOk = true;
            auto optionalWord = [&](const std::string& key) -> std::optional<std::string> {
                const Json* value = json::member(entry, key);
                if (value == nullptr) return std::nullopt;
                auto text = json::asString(value);
                if (!text) typesOk = false;
                return text;
            };
            auto audio = optionalWord(PARAM_AUDIO);
            auto position = optionalWord(PARAM_POSITION);
            auto focus = optionalWord(PARAM_FOCUS);
            if (!typesOk) {
                logLine(Platform::WCP_LOG_ERROR, operation, "Invalid presenter list: a session word is not a string.");
                return false;
            }
            session.audio = audio ? valueOf(kAudio, *audio).value_or(2) : audioDefault;
            // "auto" and any word outside the four places mean "let the receiver place it".
            session.position = position ? valueOf(kPositions, *position).value_or(MODERATION_POSITION_AUTO)
                                        : MODERATION_POSITION_NONE;
            session.focus = focus ? valueOf(kFocus, *focus).value_or(MODERATION_FOCUS_NONE) : MODERATION_FOCUS_NONE;
            client.sessions.push_back(std::move(session));
        }
        out.push_back(std::move(client));
    }
    return true;
}

int ModerationModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                 std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Reply, response && request, [&] { return handleResponse(*response, *request); });
}

int ModerationModule::handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    using Reply = int (ModerationModule::*)(const jsonrpcpp::Response&, const jsonrpcpp::Request&);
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
    return (this->**handler)(response, request);
}

// The replies that carry "ClientID" and "Status" are refused as a whole when either is missing or
// of the wrong type.
bool ModerationModule::readStatusReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                                       std::string& status) const {
    auto clientId = json::getString(response.result(), PARAM_CLIENT_ID);
    auto word = json::getString(response.result(), PARAM_STATUS);
    if (!clientId || !word) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler,
                "Invalid reply to %s: \"ClientID\" or \"Status\" missing or not a string.", request.method().c_str());
        return false;
    }
    status = *word;
    return true;
}

int ModerationModule::handleOpenReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
    ModerationOpenResponseParm parm{response.id().int_id(), ownClientId(request), statusOf(kOpenStatus, status)};
    if (mModuleFunctionHandler) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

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

int ModerationModule::handleStopReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const Json& result = response.result();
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

int ModerationModule::handleListSyncReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    const Json* clients = json::member(response.result(), PARAM_CLIENTS);
    if (clients == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kReplyHandler, "Invalid reply to %s: \"Clients\" missing.",
                request.method().c_str());
        return 0;
    }
    ModerationListSyncResponseParm parm;
    parm.messageId = response.id().int_id();
    if (!parseClients(*clients, 1, parm.clients, kReplyHandler)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->listSyncResponse(parm);
    return 1;
}

int ModerationModule::handleControlReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    std::string status;
    if (!readStatusReply(response, request, status)) return 0;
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
    return json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
}

// A control's answer names the presenter and session of our request.
ModerationControlResponseParm ModerationModule::controlAnswerTo(int32_t messageId, const jsonrpcpp::Request& request) {
    ModerationControlResponseParm parm;
    parm.messageId = messageId;
    parm.clientId = ownClientId(request);
    parm.presenterId = json::getString(request.params(), PARAM_PRESENTER_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    return parm;
}

int ModerationModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                              std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        const std::string& method = request->method();
        logLine(Platform::WCP_LOG_ERROR, "jsonErrorMessageHandler", "%s refused by the peer: %d %s", method.c_str(),
                error->error().code(), error->error().message().c_str());
        const int32_t messageId = error->id().int_id();
        const std::string clientId = ownClientId(*request);
        // The replies that have a failure to report get one, so nobody waits for an answer that never
        // comes; the others have no way to say "failed" and are only logged.
        if (mModuleFunctionHandler != nullptr) {
            if (method == METHOD_MODERATION_OPEN) {
                ModerationOpenResponseParm parm{messageId, clientId, MODERATION_ERROR_UNKNOWN};
                mModuleFunctionHandler->openResponse(parm);
            } else if (method == METHOD_MODERATION_STOP) {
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

int ModerationModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&] { return handleNotification(*notification); });
}

int ModerationModule::handleNotification(const jsonrpcpp::Notification& notification) {
    const char* op = "jsonNotificationMessageHandler";
    const std::string& method = notification.method();
    const jsonrpcpp::Parameter& params = notification.params();

    // An optional text member: absent gives the default, present but not a string refuses.
    auto optionalString = [&](const std::string& key, std::string& out) -> bool {
        const Json* value = json::member(params, key);
        if (value == nullptr) return true;
        auto text = json::asString(value);
        if (!text) {
            logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification: \"%s\" is not a string. (%s)", key.c_str(),
                    method.c_str());
            return false;
        }
        out = *text;
        return true;
    };
    auto invalid = [&](const char* what) {
        logLine(Platform::WCP_LOG_ERROR, op, "%s (%s)", what, method.c_str());
        return 0;
    };

    if (method == METHOD_MODERATION_SETUP) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        auto type = json::getString(params, PARAM_TYPE);
        if (!clientId || !sessionId || !type) return invalid("Invalid notification.");
        ModerationSetupNotificationParm parm;
        parm.clientId = *clientId;
        parm.sessionId = *sessionId;
        if (!optionalString(PARAM_SDP, parm.sdp) || !optionalString(PARAM_ICE, parm.ice)) return 0;
        auto sessionType = valueOf(kSessionTypes, *type);
        if (!sessionType) return invalid("Can't find the parameter of type.");
        parm.type = *sessionType;
        if (mModuleFunctionHandler) mModuleFunctionHandler->setupNotification(parm);
    } else if (method == METHOD_MODERATION_ROLENOTIFY) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto role = json::getString(params, PARAM_ROLE);
        if (!clientId || !role) return invalid("Invalid notification: \"ClientID\" or \"Role\" missing or not a string.");
        ModerationRoleNotifyNotificationParm parm;
        parm.clientId = *clientId;
        if (!optionalString(PARAM_MODERATORNAME, parm.moderatorName)) return 0;
        logLine(Platform::WCP_LOG_VERBOSE, op, "moderator_name=%s", parm.moderatorName.c_str());
        logLine(Platform::WCP_LOG_VERBOSE, op, "rolestr=%s", role->c_str());
        // An unknown role word is handed up as attendee, the role that grants nothing.
        parm.role = valueOf(kRoles, *role).value_or(MODERATION_ROLE_ATTENDEE);
        if (mModuleFunctionHandler) mModuleFunctionHandler->roleNotifyNotification(parm);
    } else if (method == METHOD_MODERATION_LISTNOTIFY) {
        const Json* clients = json::member(params, PARAM_CLIENTS);
        if (clients == nullptr) return invalid("Invalid notification: \"Clients\" missing.");
        ModerationListNotifyNotificationParm parm;
        if (!parseClients(*clients, 2, parm.clients, op)) return 0;
        if (mModuleFunctionHandler) mModuleFunctionHandler->listNotifyNotification(parm);
    } else if (method == METHOD_MODERATION_REQUEST_CONTROL) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Invalid notification: \"ClientID\" missing or not a string.");
        ModerationRequestControlNotificationParm parm;
        parm.clientId = *clientId;
        std::string permission;
        std::string action;
        const bool hasPermission = json::member(params, PARAM_PERMISSION) != nullptr;
        const bool hasAction = json::member(params, PARAM_ACTION) != nullptr;
        if (!optionalString(PARAM_PERMISSION, permission) || !optionalString(PARAM_ACTION, action)) return 0;
        if (hasPermission) {
            auto value = json::parseDecimal(permission);
            if (!value) return invalid("Invalid notification: \"Permission\" is not a decimal number.");
            parm.permission = *value;
        }
        parm.action = hasAction ? valueOf(kRequestControls, action).value_or(MODERATION_CONTROL_NONE)
                                : MODERATION_CONTROL_NONE;
        if (mModuleFunctionHandler) mModuleFunctionHandler->requestControlNotification(parm);
    } else if (method == METHOD_MODERATION_PASSWORD_CHANGE) {
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        if (!clientId) return invalid("Invalid notification: \"ClientID\" missing or not a string.");
        ModerationPasswordChangeNotificationParm parm;
        parm.clientId = *clientId;
        if (const Json* value = json::member(params, PARAM_PASSWORD_LENGTH)) {
            auto length = asLength(value);
            if (!length) return invalid("Invalid notification: \"PasswordLength\" is not a count.");
            parm.passwordLength = *length;
            logLine(Platform::WCP_LOG_VERBOSE, op, "passwordLength = %llu", static_cast<unsigned long long>(*length));
        }
        if (mModuleFunctionHandler) mModuleFunctionHandler->passwordChangeNotification(parm);
    } else {
        logLine(Platform::WCP_LOG_WARNING, op, "Notification method not find : %s", method.c_str());
    }
    return 1;
}

// ---- Receiver side: requests ----

int ModerationModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&] {
        handleRequest(*request);
        return 1;
    });
}

int ModerationModule::handleRequest(const jsonrpcpp::Request& request) {
    using Handler = int (ModerationModule::*)(const jsonrpcpp::Request&);
    using H = ModerationModuleCallbackFunctionHandler;
    using Self = ModerationModule;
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
    if (handler == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Request method not find : %s", method.c_str());
        sendErrorReply(jsonrpcpp::MethodNotFoundException(request));
        return 0;
    }
    logLine(Platform::WCP_LOG_VERBOSE, kRequestHandler, "%s", method.c_str());
    return (this->**handler)(request);
}

// A request without its required members is dropped; the log says which.
int ModerationModule::dropRequest(const jsonrpcpp::Request& request, const char* what) {
    logLine(Platform::WCP_LOG_ERROR, kRequestHandler, "Invalid request: %s (%s)", what, request.method().c_str());
    return 0;
}

std::optional<std::string> ModerationModule::requestClientId(const jsonrpcpp::Request& request) {
    auto clientId = json::getString(request.params(), PARAM_CLIENT_ID);
    if (!clientId) dropRequest(request, "\"ClientID\" missing or not a string.");
    return clientId;
}

int ModerationModule::handleControlRequest(const jsonrpcpp::Request& request) {
    const jsonrpcpp::Parameter& params = request.params();
    auto presenterId = json::getString(params, PARAM_PRESENTER_ID);
    auto sessionId = json::getString(params, PARAM_SESSION_ID);
    if (!presenterId || !sessionId) {
        return dropRequest(request, "\"PresenterID\" or \"SessionID\" missing or not a string.");
    }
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
    parm.action = action ? valueOf(kControls, *action).value_or(MODERATION_CONTROL_NONE) : MODERATION_CONTROL_NONE;
    parm.focus = focus ? valueOf(kFocus, *focus).value_or(MODERATION_FOCUS_NONE) : MODERATION_FOCUS_NONE;
    parm.position =
        position ? valueOf(kPositions, *position).value_or(MODERATION_POSITION_NONE) : MODERATION_POSITION_NONE;
    if (!holdOrRefuse(mPending, mControlRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->controlRequest(parm);
    return 1;
}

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
    if (none) {
        parm.verificationOfNone = *none;
    } else if (pinHash) {
        parm.verificationOfPinHash = *pinHash;
    }
    if (!holdOrRefuse(mPending, mRoleChangeRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->roleChangeRequest(parm);
    return 1;
}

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
    parm.newPassword = newPassword.value_or("");
    parm.loginType = *loginType == VALUE_NONE ? MODERATION_LOGIN_TYPE_NONE : MODERATION_LOGIN_TYPE_PASSWORD;
    if (!holdOrRefuse(mPending, mPasswordChangeRequest, parm, request)) return 0;
    if (mModuleFunctionHandler) mModuleFunctionHandler->passwordChangeRequest(parm);
    return 1;
}

// The five requests that carry only the client id.
template <typename Parm, PendingSlot<Parm> ModerationModule::*Slot,
          void (ModerationModule::ModerationModuleCallbackFunctionHandler::*Up)(Parm&)>
int ModerationModule::handleClientIdRequest(const jsonrpcpp::Request& request) {
    auto clientId = requestClientId(request);
    if (!clientId) return 0;
    Parm parm;
    parm.messageId = request.id().int_id();
    parm.clientId = *clientId;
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

int ModerationModule::acceptOpen(int clientId, ModerationError error) {
    logEnter("acceptOpen");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "acceptOpen", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mOpenRequest, "acceptOpen", "mOpenRequest", {clientId});
    if (!pending) return 0;
    const std::string* status = nullptr;
    if (error == MODERATION_ERROR_SUCCESS) status = &VALUE_STATUS_SUCCESS;
    if (error == MODERATION_ERROR_REACH_LIMIT) status = &VALUE_STATUS_REACH_LIMIT;
    if (status == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "acceptOpen", "invalid status (%d)", static_cast<int>(error));
        mPending.putBack(mOpenRequest, pending);  // kept for a valid answer
        return 0;
    }
    Json result;
    result[PARAM_CLIENT_ID] = toDecimal(clientId);
    result[PARAM_STATUS] = *status;
    sendResponse(pending->replyId, result);
    logExit("acceptOpen");
    return 1;
}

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
    mModeratorGranted = false;  // the module is closed for this sender
    logExit("reportClose");
    return 1;
}

int ModerationModule::reportStart(int clientId, int passwordLength, bool withLoginType) {
    logEnter("reportStart");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportStart", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mStartRequest, "reportStart", "mStartRequest", {clientId});
    if (!pending) return 0;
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
    if (success) mModeratorGranted = false;
    logExit("reportStop");
    return 1;
}

int ModerationModule::reportRoleChange(int clientId, ModerationError error) {
    logEnter("reportRoleChange");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportRoleChange", "%s", kRoleNotServer);
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mRoleChangeRequest, "reportRoleChange", "mRoleChangeRequest", {clientId});
    if (!pending) return 0;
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
    if (error == MODERATION_ERROR_SUCCESS) {
        mModeratorGranted = pending->parm.role == MODERATION_ROLE_MODERATOR;
        mModeratorClientId = mModeratorGranted ? pending->parm.clientId : std::string();
    }
    logExit("reportRoleChange");
    return 1;
}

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
            if (const std::string* type = wordOf(kSessionTypes, session.sessionType)) item[PARAM_SESSION_TYPE] = *type;
            if (const std::string* state = wordOf(kStates, session.state)) item[PARAM_STATE] = *state;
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

int ModerationModule::reportControl(int clientId, int presenterId, int sessionId, ModerationError error) {
    logEnter("reportControl");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "reportControl", "This control api only for server side.");
        return 0;
    }
    auto pending = takeOrRefuse(mPending, mControlRequest, "reportControl", "mControlRequest",
                                {clientId, "presenter ID", presenterId});
    if (!pending) return 0;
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
    params[PARAM_CLIENTS] = writeClients(parm.clients);
    sendNotification(METHOD_MODERATION_LISTNOTIFY, params);
    logExit("listNotify");
    return 1;
}

int ModerationModule::roleNotify(int clientId, ModerationRole role, std::string moderatorName) {
    logEnter("roleNotify");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "roleNotify", "%s", kRoleNotServer);
        return 0;
    }
    const std::string* word = wordOf(kRoles, role);
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_ROLE] = word != nullptr ? *word : std::string();
    params[PARAM_MODERATORNAME] = std::move(moderatorName);
    sendNotification(METHOD_MODERATION_ROLENOTIFY, params);
    // The receiver took the role away from the sender of this connection.
    if (mModeratorGranted && toDecimal(clientId) == mModeratorClientId && role != MODERATION_ROLE_MODERATOR) {
        mModeratorGranted = false;
    }
    logExit("roleNotify");
    return 1;
}

int ModerationModule::requestControl(int clientId, ModerationControl action, int permission) {
    logEnter("requestControl");
    logLine(Platform::WCP_LOG_VERBOSE, "requestControl", "action=%d", static_cast<int>(action));
    if (mRole != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "requestControl", "The module role was initialized to the client.");
        return 0;
    }
    const std::string* word = wordOf(kRequestControls, action);
    if (word == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "requestControl", "not handle this action %d", static_cast<int>(action));
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_ACTION] = *word;
    params[PARAM_PERMISSION] = toDecimal(permission);
    sendNotification(METHOD_MODERATION_REQUEST_CONTROL, params);
    logExit("requestControl");
    return 1;
}

int ModerationModule::passwordchangeNotify(int clientId, int passwordLength) {
    logEnter("passwordchangeNotify");
    if (connectionRole() != SERVER) {
        logLine(Platform::WCP_LOG_ERROR, "passwordchangeNotify", "%s", kRoleNotServer);
        return 0;
    }
    Json params;
    params[PARAM_CLIENT_ID] = toDecimal(clientId);
    params[PARAM_PASSWORD_LENGTH] = passwordLength;
    sendNotification(METHOD_MODERATION_PASSWORD_CHANGE, params);
    logExit("passwordchangeNotify");
    return 1;
}

}  // namespace wirelesscollaborationprotocol
