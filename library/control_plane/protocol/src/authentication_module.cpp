/*
 * Carries out the login exchange of a connection, with the steps Open, Sync and Verify, for both
 * sides. On the client, the calls of the same names send requests, and the replies are judged
 * against the request they answer and turned into state machine events. On the server, a request
 * is decoded and handed to the host's handler, which answers through the matching response method;
 * that answer travels to the state machine as an entity attached to an event. The message id ties
 * the two halves together, so the host must copy it from the request structure into the response.
 * Failed verifications are counted on the server, and reaching the limit locks the login and
 * closes the channel.
 */
#include "protocol/authentication_module.h"

#include "protocol/basic_module.h"
#include "protocol/error_exceptions.h"
#include "protocol/protocol.h"

namespace wirelesscollaborationprotocol {

// These strings are the names used in the messages, so both ends must agree on them to the letter;
// changing one breaks the exchange with peers that use the old text.
const std::string AuthenticationModule::METHOD_AUTHENTICATION_OPEN = "Authentication.Open";
const std::string AuthenticationModule::METHOD_AUTHENTICATION_SYNC = "Authentication.Sync";
const std::string AuthenticationModule::METHOD_AUTHENTICATION_VERIFY = "Authentication.Verify";
const std::string AuthenticationModule::PARAM_LOGIN_TYPE = "LoginType";
const std::string AuthenticationModule::PARAM_PASSWORD_LENGTH = "PasswordLength";
const std::string AuthenticationModule::PARAM_CHALLENGE_OF_SERVER = "ChallengeOfServer";
const std::string AuthenticationModule::PARAM_RESPONSE_OF_SERVER = "ResponseOfServer";
const std::string AuthenticationModule::PARAM_CHALLENGE_OF_CLIENT = "ChallengeOfClient";
const std::string AuthenticationModule::PARAM_RESPONSE_OF_CLIENT = "ResponseOfClient";
const std::string AuthenticationModule::PARAM_VERIFICATION_OF_NONE = "VerificationOfNone";
const std::string AuthenticationModule::PARAM_VERIFICATION_OF_CLIENT = "VerificationOfClient";
const std::string AuthenticationModule::PARAM_VERIFICATION_OF_PIN_HASH = "VerificationOfPinHash";
const std::string AuthenticationModule::PARAM_VERIFICATION_OF_SERVER = "VerificationOfServer";
// The text in the message reads VerificationOfPingResult, whatever the constant is called. A peer
// looks for exactly this spelling.
const std::string AuthenticationModule::PARAM_VERIFICATION_OF_PIN_RESULT = "VerificationOfPingResult";
const std::string AuthenticationModule::PARAM_TIME = "Time";
// Serves both as a login type in Open and as the content of the VerificationOfNone member in
// Verify.
const std::string AuthenticationModule::VALUE_NONE = "none";
const std::string AuthenticationModule::VALUE_PASSWORD = "password";
const std::string AuthenticationModule::VALUE_TOKEN = "token";
// The client compares a verify result with this word alone; any other text, "forbidden" included,
// counts as a failure.
const std::string AuthenticationModule::VALUE_VERIFY_RESULT_SUCCESS = "success";
const std::string AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE = "invalid password";
const std::string AuthenticationModule::VALUE_VERIFY_RESULT_FORBIDDEN = "forbidden";

namespace {

using Json = nlohmann::json;
using S = StateMachine;

// Needs only the id, because the host's answer comes in a structure that carries the message id
// and not the request itself.
std::shared_ptr<jsonrpcpp::Entity> replyEntity(int32_t id, const Json& result) {
    return std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(id), result);
}

// A list of strings, or nullopt when the value is anything else.
std::optional<std::vector<std::string>> stringList(const Json* value) {
    // One element of another type rejects the whole list: ["password", 5] gives nullopt. An empty
    // array gives an empty list instead, so a caller that needs at least one word must check for
    // that itself.
    if (value == nullptr || !value->is_array()) return std::nullopt;
    std::vector<std::string> words;
    for (const auto& element : *value) {
        if (!element.is_string()) return std::nullopt;
        words.push_back(element.get<std::string>());
    }
    return words;
}

// Searching backwards from position 0 can match only at the very start: "password,token" starts
// with "password", while "my password" does not.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

AuthenticationModule::AuthenticationModule(Platform* platform, Protocol* protocol)
    : Module("Authentication", platform, protocol) {
    logEnter("AuthenticationModule");
    logExit("AuthenticationModule");
}

AuthenticationModule::~AuthenticationModule() {
    logEnter("~AuthenticationModule");
    logExit("~AuthenticationModule");
}

// Reads the role at the time of the call and logs a refusal itself, so callers simply return 0.
bool AuthenticationModule::clientOnly(const char* operation) const {
    if (connectionRole() == CLIENT) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "This function only serves for the Client.");
    return false;
}

// The counterpart for the three response methods. The type switches, the attempt limit and
// rejectAuthentication are not tied to a role.
bool AuthenticationModule::serverOnly(const char* operation) const {
    if (connectionRole() == SERVER) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "This function only serves for the Server.");
    return false;
}

// Stores the plain pointer without taking ownership, so the handler must outlive its use here or
// be replaced first. Null is allowed and detaches the host: Open and Sync requests are then
// answered with an internal error.
void AuthenticationModule::setModuleFunctionHandler(AuthenticationModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// A result of 1 means the request was handed over for sending, not that the login was accepted;
// the verdict comes later through jsonResponseMessageHandler. A result of 0 means nothing was
// sent.
int AuthenticationModule::open(AuthenticationType type) {
    logEnter("open");
    if (!clientOnly("open")) return 0;
    const std::string* word = nullptr;
    switch (type) {
        case AUTHENTICATION_TYPE_NONE: word = &VALUE_NONE; break;
        case AUTHENTICATION_TYPE_PASSWORD: word = &VALUE_PASSWORD; break;
        case AUTHENTICATION_TYPE_TOKEN: word = &VALUE_TOKEN; break;
    }
    // Still null when the value is none of the three known types, for example one cast from an
    // integer; the call then ends before a request is built.
    if (word == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, "open", "unknow auth type = %d", static_cast<int>(type));
        return 0;
    }
    Json params = nullptr;
    // The login type travels as a list even when there is just one, as in ["password"], because
    // the receiver refuses a bare string here.
    params[PARAM_LOGIN_TYPE] = Json::array({*word});
    sendRequest(METHOD_AUTHENTICATION_OPEN, std::move(params));
    logExit("open");
    return 1;
}

// The type only decides whether the call is allowed; it is not part of the message. Type none is
// turned down because that login has nothing to exchange in this step.
int AuthenticationModule::sync(AuthenticationType type, std::string responseOfServer, std::string challengeOfClient) {
    logEnter("sync");
    if (!clientOnly("sync")) return 0;
    if (type == AUTHENTICATION_TYPE_NONE) {
        logLine(Platform::WCP_LOG_VERBOSE, "sync", "sync function should not have type of none.");
        return 0;
    }
    if (type != AUTHENTICATION_TYPE_PASSWORD && type != AUTHENTICATION_TYPE_TOKEN) {
        logLine(Platform::WCP_LOG_ERROR, "sync", "unknow auth type = %d", static_cast<int>(type));
        return 0;
    }
    Json params = nullptr;
    params[PARAM_RESPONSE_OF_SERVER] = responseOfServer;
    params[PARAM_CHALLENGE_OF_CLIENT] = challengeOfClient;
    // The receiver accepts a Sync without this member, but refuses the whole request if it is
    // present and not a string.
    params[BasicModule::PARAM_SENDER_UUID] = mPlatform->getUUID();
    sendRequest(METHOD_AUTHENTICATION_SYNC, std::move(params));
    logExit("sync");
    return 1;
}

// The type chooses the one member that carries the proof, and the receiver recognises the kind of
// proof by that member's name. The second argument is unnamed and has no effect; for type none the
// proof is ignored too.
int AuthenticationModule::verify(AuthenticationType type, std::string, std::string proof) {
    logEnter("verify");
    if (!clientOnly("verify")) return 0;
    Json params = nullptr;
    switch (type) {
        case AUTHENTICATION_TYPE_NONE: params[PARAM_VERIFICATION_OF_NONE] = VALUE_NONE; break;
        case AUTHENTICATION_TYPE_PASSWORD: params[PARAM_VERIFICATION_OF_PIN_HASH] = proof; break;
        case AUTHENTICATION_TYPE_TOKEN: params[PARAM_VERIFICATION_OF_CLIENT] = proof; break;
        default:
            logLine(Platform::WCP_LOG_ERROR, "verify", "Un-handle this authentication type (%d).", static_cast<int>(type));
            // Leaves before sendRequest, so a Verify without any proof member is never sent.
            return 0;
    }
    sendRequest(METHOD_AUTHENTICATION_VERIFY, std::move(params));
    logExit("verify");
    return 1;
}

// Attaches no entity to the event, unlike the failures raised from a message. The result 1 says
// only that the event was posted, not that it has been handled.
int AuthenticationModule::rejectAuthentication() {
    logEnter("rejectAuthentication");
    // Raised on the connection's own worker, which the connection joins before it goes: the caller
    // does not wait for the state machine, and nothing outlives the connection.
    mProtocol->postEventToStateMachine(S::EVENT_FAILURE);
    logExit("rejectAuthentication");
    return 1;
}

// These switches govern the receiving side: they decide which login types an Open request may
// offer to the host and which proofs are read from a Verify request. An unknown type changes
// nothing and returns 0.
int AuthenticationModule::setAuthenticationTypeState(AuthenticationType type, bool enabled) {
    logEnter("setAuthenticationTypeState");
    switch (type) {
        case AUTHENTICATION_TYPE_NONE: mTypeStateNone = enabled; break;
        case AUTHENTICATION_TYPE_PASSWORD: mTypeStatePassword = enabled; break;
        case AUTHENTICATION_TYPE_TOKEN: mTypeStateToken = enabled; break;
        default:
            logLine(Platform::WCP_LOG_ERROR, "setAuthenticationTypeState", "Un-handle set this authentication type (%d).",
                    static_cast<int>(type));
            return 0;
    }
    logExit("setAuthenticationTypeState");
    return 1;
}

bool AuthenticationModule::getAuthenticationTypeState(AuthenticationType type) {
    logEnter("getAuthenticationTypeState");
    // Can stay without a starting value because the default branch returns before it is read; an
    // unknown type therefore counts as disabled.
    bool state;
    switch (type) {
        case AUTHENTICATION_TYPE_NONE: state = mTypeStateNone; break;
        case AUTHENTICATION_TYPE_PASSWORD: state = mTypeStatePassword; break;
        case AUTHENTICATION_TYPE_TOKEN: state = mTypeStateToken; break;
        default: return false;
    }
    logExit("getAuthenticationTypeState");
    return state;
}

// Zero or a negative number means no limit. With 3, the third failure since the last success locks
// the login.
void AuthenticationModule::setMaxVerifyAttempts(int attempts) { mMaxVerifyAttempts = attempts; }

// ---- sender side: judging the receiver's replies

int AuthenticationModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                     std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        if (mModuleFunctionHandler == nullptr) {
            logLine(Platform::WCP_LOG_VERBOSE, "jsonResponseMessageHandler", "authentication handler not set !");
            return 0;
        }
        const Json& result = response->result();
        // A response carries no method name of its own, so the step being answered is taken from
        // the original request.
        const std::string& method = request->method();

        if (method == METHOD_AUTHENTICATION_OPEN) {
            // Reads back the types this side asked for, so the answer can be judged against them.
            auto requested = stringList(json::member(request->params(), PARAM_LOGIN_TYPE));
            auto answered = json::getString(result, PARAM_LOGIN_TYPE);
            if (!requested || !answered) {
                // An open reply that cannot be read ends the login like a refused one.
                setEvent(S::EVENT_FAILURE, response);
                return 1;
            }
            logLine(Platform::WCP_LOG_VERBOSE, "jsonResponseMessageHandler", "find auth type : %s ", answered->c_str());
            for (const auto& word : *requested) {
                // Asking for "none" or "password" accepts either answer, since the receiver
                // decides whether a code is needed: asked "password" and answered "none", the
                // login goes on without one. A "token" request accepts only "token". One event is
                // raised for each requested word, and open sends a single word.
                if (word == VALUE_NONE || word == VALUE_PASSWORD) {
                    if (*answered == VALUE_NONE) setEvent(S::EVENT_NONE_AUTHENTICATION, response);
                    else if (*answered == VALUE_PASSWORD) setEvent(S::EVENT_NEED_AUTHENTICATION, response);
                    else setEvent(S::EVENT_FAILURE, response);
                } else if (word == VALUE_TOKEN) {
                    setEvent(*answered == VALUE_TOKEN ? S::EVENT_NEED_AUTHENTICATION : S::EVENT_FAILURE, response);
                }
            }
        } else if (method == METHOD_AUTHENTICATION_SYNC) {
            // Only the presence of the member counts here; its value travels with the event. On a
            // failed Sync, responseSyncToClient sends a null result without this member.
            setEvent(json::member(result, PARAM_RESPONSE_OF_CLIENT) ? S::EVENT_SUCCESS : S::EVENT_FAILURE, response);
        } else if (method == METHOD_AUTHENTICATION_VERIFY) {
            // The first member found decides the outcome. For type none its presence is enough,
            // while the other two must hold the word "success".
            if (json::member(result, PARAM_VERIFICATION_OF_NONE)) {
                setEvent(S::EVENT_SUCCESS, response);
            } else if (const Json* ping = json::member(result, PARAM_VERIFICATION_OF_PIN_RESULT)) {
                setEvent(json::asString(ping) == VALUE_VERIFY_RESULT_SUCCESS ? S::EVENT_SUCCESS : S::EVENT_FAILURE, response);
            } else if (const Json* server = json::member(result, PARAM_VERIFICATION_OF_SERVER)) {
                setEvent(json::asString(server) == VALUE_VERIFY_RESULT_SUCCESS ? S::EVENT_SUCCESS : S::EVENT_FAILURE, response);
            }
        } else {
            logLine(Platform::WCP_LOG_VERBOSE, "jsonResponseMessageHandler", "un-handle command : (%s)", method.c_str());
            setEvent(S::EVENT_FAILURE, response);
            return 1;
        }
        return 1;
    });
}

int AuthenticationModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                                  std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        // The qualified name runs the base class's version; an unqualified call would enter this
        // override again without end.
        Module::jsonErrorMessageHandler(error, request);
        // A refused (or unanswered) login step is a failed one: the state machine reports it and ends
        // the connection. The failed request goes with the event to tell it from a transport failure.
        setEvent(S::EVENT_FAILURE, request);
        return 1;
    });
}

int AuthenticationModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        std::string text = notification ? serialise(notification->to_json()) : "null";
        // The login has no notifications, so one that arrives is only logged, after passing
        // through maskedText. No event is raised, so it cannot move the login forward or end it.
        logLine(Platform::WCP_LOG_ERROR, "jsonNotificationMessageHandler", "Can't find any notification method. message = %s",
                maskedText(text).c_str());
        return 1;
    });
}

// Apart from rejectAuthentication, which posts its event, the login outcomes of both sides go
// through here. The entity is the message that caused the event or the reply that goes with it.
void AuthenticationModule::setEvent(StateMachine::Event event, std::shared_ptr<jsonrpcpp::Entity> entity) {
    mProtocol->setEventToStateMachine(event, std::move(entity));
}

// ---- receiver side

int AuthenticationModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        const jsonrpcpp::Parameter& params = request->params();
        const std::string& method = request->method();
        const int32_t id = request->id().type() == jsonrpcpp::Id::value_t::integer ? request->id().int_id() : 0;

        if (method == METHOD_AUTHENTICATION_OPEN) {
            if (params.is_null()) {
                return 1;
            }
            auto words = stringList(json::member(params, PARAM_LOGIN_TYPE));
            // An empty list is refused like an unreadable one, since it names no type to choose
            // from.
            if (!words || words->empty()) {
                sendErrorReply(jsonrpcpp::InvalidParamsException(*request));
                setEvent(S::EVENT_FAILURE, request);
                return 1;
            }
            AuthenticationOpenRequestParm parm;
            for (const auto& word : *words) {
                logLine(Platform::WCP_LOG_VERBOSE, "jsonRequestMessageHandler", "LogType: %s", word.c_str());
                // The receiver's own settings outrank the sender's wish: a request for "none" is
                // offered to the host as a password login when passwords are enabled, and a
                // request for "password" becomes type none when only that is enabled. If no
                // fitting type is enabled, the word adds nothing and the host may see an empty
                // list.
                if (startsWith(word, VALUE_NONE) || startsWith(word, VALUE_PASSWORD)) {
                    if (mTypeStatePassword) parm.loginTypes.push_back(AUTHENTICATION_TYPE_PASSWORD);
                    else if (mTypeStateNone) parm.loginTypes.push_back(AUTHENTICATION_TYPE_NONE);
                } else if (startsWith(word, VALUE_TOKEN)) {
                    if (mTypeStateToken) parm.loginTypes.push_back(AUTHENTICATION_TYPE_TOKEN);
                }
            }
            parm.messageId = id;
            // Tested after decoding, so a malformed request is answered with invalid params even
            // when no handler is set.
            if (mModuleFunctionHandler == nullptr) return refuseWithoutHandler(request);
            mModuleFunctionHandler->openRequest(parm);
        } else if (method == METHOD_AUTHENTICATION_SYNC) {
            if (params.is_null()) {
                return 1;
            }
            auto responseOfServer = json::getString(params, PARAM_RESPONSE_OF_SERVER);
            auto challengeOfClient = json::getString(params, PARAM_CHALLENGE_OF_CLIENT);
            const Json* uuid = json::member(params, BasicModule::PARAM_SENDER_UUID);
            // The UUID is optional, the other two members are not. An absent UUID leaves
            // senderUUID at its default, but a UUID of 5 refuses the whole request, because
            // get<std::string> below would throw on a number.
            if (!responseOfServer || !challengeOfClient || (uuid && !uuid->is_string())) {
                sendErrorReply(jsonrpcpp::InvalidParamsException(*request));
                setEvent(S::EVENT_FAILURE, request);
                return 0;
            }
            AuthenticationSyncRequestParm parm;
            parm.messageId = id;
            parm.responseOfServer = *responseOfServer;
            parm.challengeOfClient = *challengeOfClient;
            if (uuid) parm.senderUUID = uuid->get<std::string>();
            if (mModuleFunctionHandler == nullptr) return refuseWithoutHandler(request);
            mModuleFunctionHandler->syncRequest(parm);
        } else if (method == METHOD_AUTHENTICATION_VERIFY) {
            if (params.is_null()) {
                return 1;
            }
            AuthenticationVerifyRequestParm parm;
            parm.messageId = id;
            // Once a login code was demanded, "none" is no proof any more.
            if (mTypeStateNone && !mPasswordDemanded) {
                if (auto none = json::getString(params, PARAM_VERIFICATION_OF_NONE)) parm.verificationOfNone = *none;
            }
            // A proof is copied only if its type is enabled. Otherwise the field keeps its
            // default, and the host never sees a proof of a type that is switched off.
            if (mTypeStatePassword) {
                if (auto pin = json::getString(params, PARAM_VERIFICATION_OF_PIN_HASH)) parm.verificationOfPinHash = *pin;
            }
            if (mTypeStateToken) {
                if (auto token = json::getString(params, PARAM_VERIFICATION_OF_CLIENT)) parm.verificationOfClient = *token;
            }
            if (mLockedOut) {
                // Too many wrong codes: refused without asking the host again.
                AuthenticationVerifyResponseParm refusal;
                refusal.messageId = id;
                refusal.verificationOfPingResult = VALUE_VERIFY_RESULT_FORBIDDEN;
                // Goes straight to sendVerifyReply and past the counting in
                // responseVerifyToClient; as the lock is set, this also closes the channel again.
                sendVerifyReply(refusal);
                return 1;
            }
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->verifyRequest(parm);
        } else {
            // An unknown method gets an error reply but raises no event, so the state of the login
            // is left as it was.
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
        }
        return 1;
    });
}

// Hands over the error reply before raising the failure, because the failure event can end the
// connection. It returns 0 so that the request handler can pass the result straight on.
int AuthenticationModule::refuseWithoutHandler(const std::shared_ptr<jsonrpcpp::Request>& request) {
    sendErrorReply(jsonrpcpp::InternalErrorException(*request));
    logLine(Platform::WCP_LOG_ERROR, "jsonRequestMessageHandler", "Can't find the authentication module handler.");
    setEvent(S::EVENT_FAILURE, request);
    return 0;
}

// When no authentication is needed, the login types in the structure are ignored and the answer is
// "none".
int AuthenticationModule::responseOpenToClient(AuthenticationOpenResponseParm& parm) {
    logEnter("responseOpenToClient");
    if (!serverOnly("responseOpenToClient")) return 0;
    if (!parm.needAuthentication) {
        Json result = nullptr;
        result[PARAM_LOGIN_TYPE] = VALUE_NONE;
        setEvent(S::EVENT_NONE_AUTHENTICATION, replyEntity(parm.messageId, result));
        logExit("responseOpenToClient");
        return 1;
    }
    // Returns without raising an event, so the request stays unanswered until the host calls again
    // with at least one type.
    if (parm.loginTypes.empty()) {
        logLine(Platform::WCP_LOG_ERROR, "responseOpenToClient", "Not set the authentication type.");
        return 0;
    }
    std::string text;
    Json result = nullptr;
    for (AuthenticationType type : parm.loginTypes) {
        if (!text.empty()) text += ",";
        if (type == AUTHENTICATION_TYPE_PASSWORD) {
            text += VALUE_PASSWORD;
            result = Json{{PARAM_LOGIN_TYPE, text}, {PARAM_PASSWORD_LENGTH, parm.passwordLength}, {PARAM_CHALLENGE_OF_SERVER, ""}};
            // Set before the event below hands the reply over, so a Verify that follows at once
            // already finds it. Nothing in this class's code here clears it, so it holds for every
            // later Verify on this module.
            mPasswordDemanded = true;
        } else if (type == AUTHENTICATION_TYPE_TOKEN) {
            text += VALUE_TOKEN;
            result = Json{{PARAM_LOGIN_TYPE, text}, {PARAM_CHALLENGE_OF_SERVER, ""}};
        }
    }
    setEvent(S::EVENT_NEED_AUTHENTICATION, replyEntity(parm.messageId, result));
    logExit("responseOpenToClient");
    return 1;
}

int AuthenticationModule::responseSyncToClient(AuthenticationSyncResponseParm& parm) {
    logEnter("responseSyncToClient");
    if (!serverOnly("responseSyncToClient")) return 0;
    if (parm.isSuccess) {
        Json result = nullptr;
        result[PARAM_RESPONSE_OF_CLIENT] = parm.responseOfClient;
        setEvent(S::EVENT_SUCCESS, replyEntity(parm.messageId, result));
    } else {
        // The null result leaves out ResponseOfClient, and the client reads its absence as a
        // failed Sync.
        setEvent(S::EVENT_FAILURE, replyEntity(parm.messageId, nullptr));
    }
    logExit("responseSyncToClient");
    return 1;
}

// A success clears the failure count and raises the success event; a failure is counted and may
// lock the login. With a limit of 3, the first two failures bring the count to 1 and 2 and are
// passed on as the host wrote them. The third makes 3 >= 3, sets the lock and replaces the result
// with "forbidden".
int AuthenticationModule::responseVerifyToClient(AuthenticationVerifyResponseParm& parm) {
    logEnter("responseVerifyToClient");
    if (!serverOnly("responseVerifyToClient")) return 0;
    // A failed result for type none contradicts itself; it is turned away before the counter is
    // touched, and no reply goes out.
    if (!parm.isSuccess && !parm.verificationOfNone.empty()) {
        logLine(Platform::WCP_LOG_ERROR, "responseVerifyToClient",
                "When the authentication type is none, the result should be true.");
        return 0;
    }
    // The lock outranks the host: a success reported after locking takes the failure path below
    // and is sent as "forbidden".
    if (parm.isSuccess && !mLockedOut) {
        // Starting again from zero makes the limit apply to failures in a row, not to the total.
        mFailedVerifies = 0;
        Json result = nullptr;
        if (!parm.verificationOfNone.empty()) result[PARAM_VERIFICATION_OF_NONE] = VALUE_NONE;
        if (!parm.verificationOfServer.empty()) result[PARAM_VERIFICATION_OF_SERVER] = parm.verificationOfServer;
        if (!parm.verificationOfPingResult.empty()) result[PARAM_VERIFICATION_OF_PIN_RESULT] = parm.verificationOfPingResult;
        setEvent(S::EVENT_SUCCESS, replyEntity(parm.messageId, result));
        logExit("responseVerifyToClient");
        return 1;
    }
    // Works on a copy, so writing "forbidden" into it does not alter the host's own structure.
    AuthenticationVerifyResponseParm failure = parm;
    // The count is raised only when a limit is set, because the first condition stops the
    // evaluation otherwise.
    if (mMaxVerifyAttempts > 0 && ++mFailedVerifies >= mMaxVerifyAttempts) mLockedOut = true;
    if (mLockedOut) failure.verificationOfPingResult = VALUE_VERIFY_RESULT_FORBIDDEN;
    sendVerifyReply(failure);
    logExit("responseVerifyToClient");
    return 1;
}

// Fields that are empty are left out; if both are, the result stays null. The caller must set the
// lock beforehand, since it decides here whether the channel is closed as well.
void AuthenticationModule::sendVerifyReply(const AuthenticationVerifyResponseParm& failure) {
    Json result = nullptr;
    if (!failure.verificationOfPingResult.empty()) result[PARAM_VERIFICATION_OF_PIN_RESULT] = failure.verificationOfPingResult;
    if (!failure.verificationOfServer.empty()) result[PARAM_VERIFICATION_OF_SERVER] = failure.verificationOfServer;
    setEvent(S::EVENT_FAILURE, replyEntity(failure.messageId, result));
    // After the last allowed attempt the sender hears "forbidden" and the connection ends.
    if (mLockedOut) {
        // Follows the event, so the refusal is handed over before the host is asked to close the
        // channel. Without a registered host handler only the timers are silenced.
        mProtocol->silenceTimers();
        if (auto* host = mProtocol->getCallbackFunctionHandler()) host->closeChannel();
    }
}

}  // namespace wirelesscollaborationprotocol
