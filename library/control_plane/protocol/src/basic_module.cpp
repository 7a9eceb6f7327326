/*
 * Exchanges the "Basic.*" JSON-RPC messages between a CLIENT, which sends requests, and a SERVER,
 * which answers them: open, connect, disconnect, module sync and set-up, and configuration.
 * Outgoing methods build a JSON object and hand it to the protocol; apart from checkversion they
 * first test the connection role and return 0 on the wrong side. Incoming handlers pick a branch
 * by exact method name, check the members, fill a parameter struct and pass it to the host
 * callbacks or to mModuleFunctionHandler. Open, connect and disconnect traffic also feeds events
 * to the state machine. mConfigSyncRequest links a received config request to its later answer.
 */
#include "protocol/basic_module.h"

#include "protocol/error_exceptions.h"
#include "protocol/protocol.h"
#include "protocol/state_machine.h"

namespace wirelesscollaborationprotocol {

// These strings go on the wire and are compared for exact equality by the handlers below, so both
// ends of a connection must hold the same text.
const std::string BasicModule::METHOD_BASIC_CONNECT = "Basic.Connect";
const std::string BasicModule::METHOD_BASIC_DISCONNECT = "Basic.Disconnect";
const std::string BasicModule::METHOD_BASIC_OPEN = "Basic.Open";
const std::string BasicModule::METHOD_BASIC_MODULE_SYNC = "Basic.ModuleSync";
const std::string BasicModule::METHOD_BASIC_MODULE_SETUP = "Basic.ModuleSetup";
const std::string BasicModule::METHOD_BASIC_CONFIG_SYNC = "Basic.ConfigSync";
const std::string BasicModule::METHOD_BASIC_REQUEST_MODULE = "Basic.RequestModule";
const std::string BasicModule::METHOD_BASIC_UPDATE_INFO = "Basic.UpdateInfo";
const std::string BasicModule::METHOD_BASIC_SERVER_STATE = "Basic.ServerState";
const std::string BasicModule::METHOD_BASIC_CONFIG_NOTIFY = "Basic.ConfigNotify";
const std::string BasicModule::PARAM_WCP_VERSION = "WCPVersion";
// The spelling is part of the message format: the open reply is written and read with this key, so
// changing it on one side makes the other side take the reply as a failure.
const std::string BasicModule::PARAM_RECIEVER_TYPE = "RecieverType";
const std::string BasicModule::PARAM_SENDER_TYPE = "SenderType";
const std::string BasicModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string BasicModule::PARAM_REJECT_CODE = "RejectCode";
const std::string BasicModule::PARAM_SENDER_UUID = "SenderUUID";
const std::string BasicModule::PARAM_OS = "OS";
const std::string BasicModule::PARAM_SENDER_NAME = "SenderName";
const std::string BasicModule::PARAM_SENDER_VERSION = "SenderVersion";
const std::string BasicModule::PARAM_SUPPORT_PROTOCOL_VERSION = "SupportProtocolsVersion";
const std::string BasicModule::PARAM_USER_NAME = "UserName";
const std::string BasicModule::PARAM_MODEL_NAME = "ModelName";
const std::string BasicModule::PARAM_VENDER_NAME = "VenderName";
const std::string BasicModule::PARAM_RECEIVER_UUID = "ReceiverUUID";
const std::string BasicModule::PARAM_RECEIVER_NAME = "ReceiverName";
const std::string BasicModule::PARAM_RECEIVER_VERSION = "ReceiverVersion";
const std::string BasicModule::PARAM_MODULES = "Modules";
// "Name" and "Version" each have several constants with equal text. Set-up messages are written
// with PARAM_VERSION but read with PARAM_MODULE_VERSION, so these two must stay equal.
const std::string BasicModule::PARAM_MODULE_NAME = "Name";
const std::string BasicModule::PARAM_MODULE_VERSION = "Version";
const std::string BasicModule::PARAM_CLIENT_ID = "ClientID";
const std::string BasicModule::PARAM_ORIENTATION = "Orientation";
const std::string BasicModule::PARAM_NAME = "Name";
const std::string BasicModule::PARAM_VERSION = "Version";
const std::string BasicModule::PARAM_TYPE = "Type";
const std::string BasicModule::PARAM_ACTION = "Action";
const std::string BasicModule::PARAM_CONFIG_TYPE = "ConfigType";
const std::string BasicModule::PARAM_CONFIG_NAME = "Name";
const std::string BasicModule::PARAM_CONFIG_VALUE = "Value";
const std::string BasicModule::PARAM_FEATURES = "Features";
const std::string BasicModule::PARAM_TIME = "Time";
const std::string BasicModule::PARAM_STATE = "State";
const std::string BasicModule::VALUE_SERVER = "server";
const std::string BasicModule::VALUE_CLIENT = "client";
const std::string BasicModule::VALUE_FEATURE = "feature";
const std::string BasicModule::VALUE_OPEN = "open";
const std::string BasicModule::VALUE_CLOSE = "close";
const std::string BasicModule::VALUE_START = "start";
const std::string BasicModule::VALUE_STOP = "stop";
const std::string BasicModule::VALUE_REJECT_NONE = "RejectNone";
const std::string BasicModule::VALUE_REJECT_UNSUPPORTED_VENDER_TYPE = "RejectUnsupportedVenderType";
const std::string BasicModule::VALUE_REJECT_UNSUPPORTED_SENDER_TYPE = "RejectUnsupportedSenderType";
const std::string BasicModule::VALUE_REJECT_UNSUPPORTED_PRESENTER_TYPE = "RejectUnsupportedPresenterType";
const std::string BasicModule::VALUE_REJECT_METHOD_IN_LOCK_MODE = "RejectMethodInLockMode";
const std::string BasicModule::VALUE_LOCK_STATE_LOCK = "Lock";
const std::string BasicModule::VALUE_LOCK_STATE_UNLOCK = "UnLock";

namespace {

using Json = nlohmann::json;
using S = StateMachine;

// The modules a sender offers, in this order.
const char* const kOfferedModules[] = {"Streaming", "RemoteControl", "RemoteStreaming", "Moderation",
                                       "LaserPointer", "RemoteAnnotation", "Meeting"};
// The names whose modules can be created locally by a set-up.
const char* const kCreatableModules[] = {"Streaming", "RemoteControl", "RemoteStreaming", "Moderation",
                                         "LaserPointer", "RemoteAnnotation", "Meeting", "Voice"};

// The index in this table is the numeric action used in the parameter structs: 0 is "open", 1
// "close", 2 "start", 3 "stop". The order, the loop bound of 4 in the notification handler and the
// 0 to 3 range check in notificationRequestModule depend on each other.
const char* const kActions[] = {"open", "close", "start", "stop"};

// Starts from an explicit array so that a module without types is sent as [] and not as null,
// which readModules would refuse. A value other than MODULE_SUPPORT_SERVER is written as "client".
Json typeWords(const std::vector<ModuleSupportType>& types) {
    Json words = Json::array();
    for (ModuleSupportType type : types) words.push_back(type == MODULE_SUPPORT_SERVER ? BasicModule::VALUE_SERVER : BasicModule::VALUE_CLIENT);
    return words;
}

// Takes a pointer that may be null, so a member lookup can be passed in directly. An empty array
// gives an empty list, which callers accept; a missing value, a non-array or a single non-string
// element gives nullopt, with no partial result.
std::optional<std::vector<std::string>> stringList(const Json* value) {
    if (value == nullptr || !value->is_array()) return std::nullopt;
    std::vector<std::string> words;
    for (const auto& element : *value) {
        if (!element.is_string()) return std::nullopt;
        words.push_back(element.get<std::string>());
    }
    return words;
}

}  // namespace

BasicModule::BasicModule(Platform* platform, Protocol* protocol) : Module("Basic", platform, protocol) {
    logEnter("BasicModule");
    logExit("BasicModule");
}

BasicModule::~BasicModule() {
    logEnter("~BasicModule");
    // Drops a config request that is still waiting for its answer; no reply is sent for it here.
    mConfigSyncRequest.reset();
    logExit("~BasicModule");
}

// The pointer is kept but not deleted by the destructor, so the handler has to outlive its use
// here. Null is allowed: messages are still parsed and checked, and the callback is skipped.
void BasicModule::setModuleFunctionHandler(BasicModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// Reads one "Modules" list. Each entry needs "Name" (string), "Version" (array of strings, or a
// string when versionIsText) and "Type" (array of strings); unknown type words are skipped.
template <typename Info>
bool BasicModule::readModules(const Json& list, std::vector<Info>& modules, bool versionIsText, const char* operation) {
    // A false return can leave the entries read so far in modules, because each one is appended as
    // soon as it is complete. Callers therefore drop the whole parameter struct when this fails.
    if (!list.is_array()) return false;
    for (const auto& element : list) {
        Info info;
        auto name = json::getString(element, PARAM_MODULE_NAME);
        const Json* types = json::getArray(element, PARAM_TYPE);
        if (!name || types == nullptr) return false;
        info.name = *name;
        // The Info type settles the version form at compile time, since its field differs:
        // BasicSetupModuleInfo holds one agreed version such as "1.0", while the sync type holds a
        // list such as ["1.0"].
        if constexpr (std::is_same_v<Info, BasicSetupModuleInfo>) {
            auto version = json::getString(element, PARAM_MODULE_VERSION);
            if (!version) return false;
            info.version = *version;
        } else {
            auto versions = stringList(json::member(element, PARAM_MODULE_VERSION));
            if (!versions) return false;
            info.versions = *versions;
        }
        (void)versionIsText;
        // A non-string word fails the whole list, but an unknown string is just logged. For
        // example, ["server", "other"] yields one type, and ["other"] yields a module with no
        // types that is still added.
        for (const auto& word : *types) {
            if (!word.is_string()) return false;
            if (word == VALUE_SERVER) info.types.push_back(MODULE_SUPPORT_SERVER);
            else if (word == VALUE_CLIENT) info.types.push_back(MODULE_SUPPORT_CLIENT);
            else logLine(Platform::WCP_LOG_ERROR, operation, "not support module type");
        }
        modules.push_back(std::move(info));
    }
    return true;
}

// ---- sender side: builders

int BasicModule::checkversion(std::string senderType) {
    logEnter("checkversion");
    // Indexing a null nlohmann::json value with a string key turns it into an object, so the first
    // assignment creates the params object. The other builders rely on the same behaviour.
    Json params = nullptr;
    params[PARAM_WCP_VERSION] = 2;
    params[PARAM_SENDER_TYPE] = senderType;
    sendRequest(METHOD_BASIC_OPEN, std::move(params));
    logExit("checkversion");
    return 1;
}

// Announces the fixed offer and returns once it is handed over. The peer's list arrives later
// through jsonResponseMessageHandler and reaches moduleSyncResponse. A connection that is not in
// the CLIENT role sends nothing and gets 0.
int BasicModule::sync() {
    logEnter("sync");
    if (connectionRole() != CLIENT) return 0;
    Json modules = Json::array();
    for (const char* name : kOfferedModules) {
        // Pairs that begin with a string become an object in nlohmann::json, while Json::array
        // keeps the inner lists as arrays even with one element. The result has the
        // array-of-versions form that readModules expects for a sync.
        modules.push_back(Json{{PARAM_MODULE_NAME, name},
                               {PARAM_MODULE_VERSION, Json::array({"1.0"})},
                               {PARAM_TYPE, Json::array({VALUE_CLIENT})}});
    }
    Json params = nullptr;
    params[PARAM_MODULES] = modules;
    sendRequest(METHOD_BASIC_MODULE_SYNC, std::move(params));
    logExit("sync");
    return 1;
}

// Sends the chosen modules with one version string each, and creates the local modules first. The
// request is built by hand because its id is taken in advance and stored in parm.messageId, which
// lets the caller match the later moduleSetupResponse.
int BasicModule::setup(BasicSetupRequestParm& parm) {
    logEnter("setup");
    if (connectionRole() != CLIENT) return 0;
    parm.messageId = mProtocol->getLastNoneUseMessageId();
    // Local modules are created before the request goes out, so they do not wait for the peer's
    // answer. A later refusal does not undo this step here.
    setupOptionalModule(parm);
    Json modules = Json::array();
    for (const auto& module : parm.modules) {
        modules.push_back(Json{{PARAM_MODULE_NAME, module.name}, {PARAM_VERSION, module.version}, {PARAM_TYPE, typeWords(module.types)}});
    }
    Json params = nullptr;
    params[PARAM_MODULES] = modules;
    std::string text = serialise(jsonrpcpp::Request(jsonrpcpp::Id(parm.messageId), METHOD_BASIC_MODULE_SETUP,
                                                    jsonrpcpp::Parameter(params)).to_json());
    // Message is given the raw buffer of text, so text has to stay alive and unchanged until
    // onMessageSend returns.
    Message message(MESSAGE_TYPE_REQUEST, text.data(), text.size());
    mProtocol->onMessageSend(&message);
    logExit("setup");
    return 1;
}

// Runs on both sides of a set-up: from setup() on the CLIENT and from the request handler on the
// SERVER. If the client announces "Streaming" with type "client", the client creates its client
// side and the server creates the server side. In any other role nothing is created.
void BasicModule::setupOptionalModule(BasicSetupRequestParm& parm) {
    logEnter("setupOptionalModule");
    Role role = connectionRole();
    for (const auto& module : parm.modules) {
        bool creatable = false;
        // Names outside the creatable list are skipped without an error, and their entries still
        // stay in parm. "Voice" passes here although sync() does not offer it.
        for (const char* name : kCreatableModules) creatable = creatable || module.name == name;
        if (!creatable) continue;
        // There is one creation call per listed type, so a module with both types asks for two
        // sides and a module with no types asks for none.
        for (ModuleSupportType type : module.types) {
            if (role == CLIENT) {
                mProtocol->createOptionalModule(module.name, type);
            } else if (role == SERVER) {
                // The receiver builds the opposite side of what the sender announced.
                mProtocol->createOptionalModule(module.name,
                                                type == MODULE_SUPPORT_CLIENT ? MODULE_SUPPORT_SERVER : MODULE_SUPPORT_CLIENT);
            }
        }
    }
    logExit("setupOptionalModule");
}

int BasicModule::configSync(BasicConfigSyncRequestParm& parm) {
    logEnter("configSync");
    if (connectionRole() != CLIENT) return 0;
    // Type 0 is the single value that has a wire word, "feature". Another value is refused before
    // anything is sent, and parm.messageId stays as it was.
    if (parm.configType != 0) {
        logLine(Platform::WCP_LOG_ERROR, "configSync", "unknown configuration type %d", parm.configType);
        return 0;
    }
    Json params = nullptr;
    params[PARAM_CONFIG_TYPE] = VALUE_FEATURE;
    // The id returned by sendRequest goes back to the caller through parm; configSyncResponse
    // later carries the id of the reply, so the two can be matched.
    parm.messageId = sendRequest(METHOD_BASIC_CONFIG_SYNC, std::move(params));
    logExit("configSync");
    return 1;
}

// Sends the user name under the client id as a notification, so no answer is expected. Only
// infoType 0 is sent; another value returns 0 just like a wrong role.
int BasicModule::updateInfoNotify(BasicUpdateInfoNotificationParm& parm) {
    logEnter("updateInfoNotify");
    if (connectionRole() != CLIENT || parm.infoType != 0) return 0;
    Json params = nullptr;
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_USER_NAME] = parm.userName;
    sendNotification(METHOD_BASIC_UPDATE_INFO, std::move(params));
    logExit("updateInfoNotify");
    return 1;
}

// ---- sender side: replies and notifications

int BasicModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                            std::shared_ptr<jsonrpcpp::Request> request) {
    // The body dereferences both pointers, so it must not run unless the second argument is true.
    // The original request is needed because a JSON-RPC response carries an id but no method name,
    // and the branch is chosen by method.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        const std::string& method = request->method();
        const Json& result = response->result();
        const int32_t id = response->id().int_id();
        auto* host = mProtocol->getCallbackFunctionHandler();
        logLine(Platform::WCP_LOG_VERBOSE, "jsonResponseMessageHandler", "method = %s", method.c_str());

        if (method == METHOD_BASIC_CONNECT) {
            const Json* accept = json::member(result, PARAM_IS_ACCEPT);
            if (accept == nullptr || !accept->is_boolean()) {
                // An answer that neither accepts nor refuses cannot be waited on: it counts as a refusal.
                logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "connect reply without %s", PARAM_IS_ACCEPT.c_str());
                mProtocol->setEventToStateMachine(S::EVENT_REJECT, response);
                return 0;
            }
            // An explicit refusal is a well-formed answer and ends with 1, whereas the missing or
            // non-boolean flag above ends with 0. Both raise EVENT_REJECT.
            if (!accept->get<bool>()) {
                mProtocol->setEventToStateMachine(S::EVENT_REJECT, response);
            } else {
                // Acceptance needs the receiver's UUID plus at least one descriptive member.
                // IsAccept true with ReceiverUUID and OS is accepted; with ReceiverUUID alone it
                // is treated as a rejection. Only presence is tested, not the type of the values.
                bool identified = json::member(result, PARAM_RECEIVER_UUID) != nullptr;
                bool described = false;
                for (const std::string* key : {&PARAM_OS, &PARAM_RECEIVER_NAME, &PARAM_RECEIVER_VERSION,
                                               &PARAM_SUPPORT_PROTOCOL_VERSION, &PARAM_MODEL_NAME, &PARAM_VENDER_NAME}) {
                    described = described || json::member(result, *key) != nullptr;
                }
                if (identified && described) {
                    // The host is told to create the basic module before EVENT_ACCEPT is raised,
                    // so this call is finished by the time the state machine acts on the event.
                    if (host) host->creatBasicModule();
                    mProtocol->setEventToStateMachine(S::EVENT_ACCEPT, response);
                } else {
                    logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "connect reply does not name the receiver");
                    mProtocol->setEventToStateMachine(S::EVENT_REJECT, response);
                }
            }
        } else if (method == METHOD_BASIC_DISCONNECT) {
            // As with accepting, the host call comes before the event. The content of the reply is
            // not examined: any non-error answer to a disconnect ends the connection.
            if (host) host->destroyBasicModule();
            mProtocol->setEventToStateMachine(S::EVENT_DISCONNECT, response);
        } else if (method == METHOD_BASIC_MODULE_SYNC) {
            // A reply without "Modules" is not an error here: no callback is made and the result
            // is still 1. A list that is present but badly formed is dropped as a whole and gives
            // 0.
            if (const Json* list = json::member(result, PARAM_MODULES)) {
                BasicSyncResponseParm parm;
                if (!readModules(*list, parm.modules, false, "jsonResponseMessageHandler")) return refuseMalformed("jsonResponseMessageHandler");
                parm.messageId = id;
                logLine(Platform::WCP_LOG_VERBOSE, "jsonResponseMessageHandler", "find %d modules", static_cast<int>(parm.modules.size()));
                if (mModuleFunctionHandler) mModuleFunctionHandler->moduleSyncResponse(parm);
            }
        } else if (method == METHOD_BASIC_MODULE_SETUP) {
            // Follows the same path as the sync reply, but each entry carries one version string.
            // The local modules were already created in setup(), so this just reports the peer's
            // answer.
            if (const Json* list = json::member(result, PARAM_MODULES)) {
                BasicSetupResponseParm parm;
                if (!readModules(*list, parm.modules, true, "jsonResponseMessageHandler")) return refuseMalformed("jsonResponseMessageHandler");
                parm.messageId = id;
                logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "find %d modules", static_cast<int>(parm.modules.size()));
                if (mModuleFunctionHandler) mModuleFunctionHandler->moduleSetupResponse(parm);
            }
        } else if (method == METHOD_BASIC_CONFIG_SYNC) {
            if (const Json* features = json::member(result, PARAM_FEATURES)) {
                BasicConfigSyncResponseParm parm;
                if (!features->is_array()) return refuseMalformed("jsonResponseMessageHandler");
                for (const auto& feature : *features) {
                    auto name = json::getString(feature, PARAM_CONFIG_NAME);
                    auto value = json::getString(feature, PARAM_CONFIG_VALUE);
                    // One bad entry drops the whole reply, so the handler does not see a partial
                    // configuration. If a name occurs twice, the later value replaces the earlier
                    // one.
                    if (!name || !value) return refuseMalformed("jsonResponseMessageHandler");
                    parm.configs[*name] = *value;
                }
                parm.messageId = id;
                logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "find %d configs", static_cast<int>(parm.configs.size()));
                if (mModuleFunctionHandler) mModuleFunctionHandler->configSyncResponse(parm);
            }
        } else if (method == METHOD_BASIC_OPEN) {
            auto version = json::getInt32(result, PARAM_WCP_VERSION);
            auto type = json::getString(result, PARAM_RECIEVER_TYPE);
            // Both members must be present with the right type for the open step to succeed.
            // Otherwise EVENT_FAILURE is raised, so the state machine is told instead of being
            // left waiting.
            if (version && type) {
                logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "%s version=%d, type=%s", METHOD_BASIC_OPEN.c_str(),
                        *version, type->c_str());
                // The event is raised before the host learns the version and type, the reverse of
                // the order used for connect and disconnect.
                mProtocol->setEventToStateMachine(S::EVENT_SUCCESS, response);
                std::string receiverType = *type;
                if (host) host->updateBasicOpenInfo(*version, receiverType);
            } else {
                mProtocol->setEventToStateMachine(S::EVENT_FAILURE, response);
            }
        }
        return 1;
    });
}

// The base class handles the error first, for any method. The extra event is limited to connect
// and disconnect, so a refused sync or set-up does not raise one here.
int BasicModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                         std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
        Module::jsonErrorMessageHandler(error, request);
        // Refused (or unanswered) connect or disconnect: the connection cannot go on and must not wait
        // for an answer. The failed request goes with the event, so the state table's row can report
        // it as that request's refused answer.
        if (request->method() == METHOD_BASIC_CONNECT || request->method() == METHOD_BASIC_DISCONNECT) {
            mProtocol->setEventToStateMachine(S::EVENT_FAILURE, request);
        }
        return 1;
    });
}

// Logs and returns 0 so that a branch can end with it in one statement. It sends nothing itself,
// so a branch that owes the peer an error reply must send that separately.
int BasicModule::refuseMalformed(const char* operation) {
    logLine(Platform::WCP_LOG_ERROR, operation, "The message is malformed, dropped.");
    return 0;
}

int BasicModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        const jsonrpcpp::Parameter& params = notification->params();
        const std::string& method = notification->method();
        const char* op = "jsonNotificationMessageHandler";

        if (method == METHOD_BASIC_REQUEST_MODULE) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            auto modelName = json::getString(params, PARAM_MODEL_NAME);
            const Json* action = json::member(params, PARAM_ACTION);
            // The members are checked before the callback struct is filled, so the handler is not
            // called with a half-read notification. The action word itself is looked up
            // afterwards.
            if (!clientId || !modelName || action == nullptr) {
                logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification.");
                return 0;
            }
            BasicRequestModuleNotificationParm parm;
            parm.clientId = *clientId;
            parm.modelName = *modelName;
            int found = -1;
            for (int i = 0; i < 4; ++i) {
                // Turns the word into its index in kActions: "start" matches at i = 2, so
                // parm.action becomes 2. A word that is not in the table leaves found at -1 and
                // the notification is dropped.
                if (json::asString(action) == kActions[i]) found = i;
            }
            if (found < 0) {
                logLine(Platform::WCP_LOG_ERROR, op, "Can't find the parameter of action.");
                return 0;
            }
            parm.action = found;
            if (mModuleFunctionHandler) mModuleFunctionHandler->requestModuleNotification(parm);
        } else if (method == METHOD_BASIC_UPDATE_INFO) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            std::string userName;
            // The user name is optional, so three outcomes are kept apart: a value of the wrong
            // type refuses the notification, a string is passed on, and an absent name still leads
            // to the callback with infoType and userName at their defaults.
            const json::Read nameRead = json::readOptional(params, PARAM_USER_NAME, userName);
            if (!clientId || nameRead == json::Read::WrongType) {
                logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification.");
                return 0;
            }
            BasicUpdateInfoNotificationParm parm;
            parm.clientId = *clientId;
            if (nameRead == json::Read::Ok) {
                parm.infoType = 0;
                parm.userName = std::move(userName);
            }
            if (mModuleFunctionHandler) mModuleFunctionHandler->updateInfoNotification(parm);
        } else if (method == METHOD_BASIC_SERVER_STATE) {
            auto state = json::getString(params, PARAM_STATE);
            if (!state) {
                logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification.");
                return 0;
            }
            BasicUpdateServerStateNotificationParm parm;
            parm.state = *state;
            if (mModuleFunctionHandler) mModuleFunctionHandler->updateServerStateNotification(parm);
        } else if (method == METHOD_BASIC_CONFIG_NOTIFY) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            const Json* features = json::getArray(params, PARAM_FEATURES);
            if (!clientId || features == nullptr) {
                logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification.");
                return 0;
            }
            BasicConfigSyncNotificationParm parm;
            parm.clientId = *clientId;
            for (const auto& feature : *features) {
                // Names are integers in this notification, unlike the string names in the reply to
                // a config sync. The two messages therefore fill different parameter types and
                // their readers are not interchangeable.
                auto name = json::getInt32(feature, PARAM_CONFIG_NAME);
                auto value = json::getString(feature, PARAM_CONFIG_VALUE);
                if (!name || !value) {
                    logLine(Platform::WCP_LOG_ERROR, op, "Invalid notification.");
                    return 0;
                }
                parm.configs[*name] = *value;
            }
            if (mModuleFunctionHandler) mModuleFunctionHandler->syncConfigNotification(parm);
        } else {
            // An unknown notification is just logged, since JSON-RPC notifications have no id to
            // reply to. An unknown request, by contrast, gets an error reply.
            logLine(Platform::WCP_LOG_ERROR, op, "Notification method not find : %s ", method.c_str());
            return 0;
        }
        return 1;
    });
}

// ---- receiver side

int BasicModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        const jsonrpcpp::Parameter& params = request->params();
        const std::string& method = request->method();
        const char* op = "jsonRequestMessageHandler";
        // int_id is read only when the id really is an integer; another kind of id is passed on in
        // the parameter structs as 0. Replies sent directly from this handler use the request
        // itself or its full id instead.
        const int32_t id = request->id().type() == jsonrpcpp::Id::value_t::integer ? request->id().int_id() : 0;
        auto* host = mProtocol->getCallbackFunctionHandler();
        logLine(Platform::WCP_LOG_VERBOSE, op, "%s", method.c_str());

        if (method == METHOD_BASIC_CONNECT) {
            BasicConnectRequestParm parm;
            parm.messageId = id;
            // Each row ties a key to a reference into parm, so the loop below fills the struct
            // directly. A required string can be added as one more row; if any is missing or not a
            // string, the request is dropped before the host hears of it.
            struct Member {
                const std::string& key;
                std::string& target;
            } members[] = {{PARAM_SENDER_UUID, parm.senderUUID}, {PARAM_OS, parm.os},
                           {PARAM_SENDER_NAME, parm.senderName}, {PARAM_SENDER_VERSION, parm.senderVersion},
                           {PARAM_USER_NAME, parm.userName},     {PARAM_VENDER_NAME, parm.venderName}};
            for (auto& member : members) {
                auto value = json::getString(params, member.key);
                if (!value) return refuseMalformed(op);
                member.target = *value;
            }
            auto versions = stringList(json::member(params, PARAM_SUPPORT_PROTOCOL_VERSION));
            if (!versions) return refuseMalformed(op);
            parm.supportProtocolsVersion = *versions;
            if (host) {
                // The basic module is created before the host sees the request. Nothing is
                // answered here: the decision to accept is left to the host's connectRequest.
                host->creatBasicModule();
                host->connectRequest(parm);
            }
        } else if (method == METHOD_BASIC_DISCONNECT) {
            auto clientId = json::getString(params, PARAM_CLIENT_ID);
            if (!clientId) return refuseMalformed(op);
            BasicDisconnectRequestParm parm;
            parm.messageId = id;
            parm.clientId = *clientId;
            // The handler passes the request to the host and neither replies nor raises an event
            // itself.
            if (host) host->disconnectRequest(parm);
        } else if (method == METHOD_BASIC_MODULE_SYNC) {
            const Json* list = json::member(params, PARAM_MODULES);
            BasicSyncRequestParm parm;
            if (list == nullptr || !readModules(*list, parm.modules, false, op)) return refuseMalformed(op);
            parm.messageId = id;
            logLine(Platform::WCP_LOG_ERROR, op, "find %d modules", static_cast<int>(parm.modules.size()));
            // The answer is sent separately through responseSyncToClient, which needs the
            // messageId given here to address its reply.
            if (mModuleFunctionHandler) mModuleFunctionHandler->moduleSyncRequest(parm);
        } else if (method == METHOD_BASIC_MODULE_SETUP) {
            const Json* list = json::member(params, PARAM_MODULES);
            BasicSetupRequestParm parm;
            if (list == nullptr || !readModules(*list, parm.modules, true, op)) return refuseMalformed(op);
            parm.messageId = id;
            // The modules are created before the callback, so they have been requested from the
            // protocol by the time moduleSetupRequest runs and answers with responseSetupToClient.
            setupOptionalModule(parm);
            if (mModuleFunctionHandler) mModuleFunctionHandler->moduleSetupRequest(parm);
        } else if (method == METHOD_BASIC_CONFIG_SYNC) {
            const Json* type = json::member(params, PARAM_CONFIG_TYPE);
            if (type == nullptr) return refuseMalformed(op);
            // One config sync may be open at a time. The stored request acts as the marker: it is
            // set below and cleared when responseConfigSyncToClient has answered, and until then a
            // further request gets an error reply.
            if (mConfigSyncRequest) {
                logLine(Platform::WCP_LOG_ERROR, op, "Still had the same request in progress. (%s)", METHOD_BASIC_CONFIG_SYNC.c_str());
                sendErrorReply(TheSameRequestInProgressException(*request));
                return 0;
            }
            if (json::asString(type) != VALUE_FEATURE) {
                // Refused before anything is kept, so the next request is not taken for a duplicate.
                sendErrorReply(jsonrpcpp::InvalidParamsException(*request));
                return 0;
            }
            // The request is stored before the callback, so a handler that calls
            // responseConfigSyncToClient straight away finds it.
            mConfigSyncRequest = std::make_shared<BasicConfigSyncRequestParm>();
            mConfigSyncRequest->messageId = id;
            mConfigSyncRequest->configType = 0;
            // The handler gets a copy because answering inside the callback resets
            // mConfigSyncRequest, and a reference into it would then dangle.
            BasicConfigSyncRequestParm parm = *mConfigSyncRequest;
            if (mModuleFunctionHandler) mModuleFunctionHandler->configSyncRequest(parm);
        } else if (method == METHOD_BASIC_OPEN) {
            auto version = json::getInt32(params, PARAM_WCP_VERSION);
            auto senderType = json::getString(params, PARAM_SENDER_TYPE);
            if (!version || !senderType) return refuseMalformed(op);
            // The event is raised as soon as the request proves well-formed, before the host is
            // informed and before the reply is sent. A malformed open raises no event.
            mProtocol->setEventToStateMachine(S::EVENT_SUCCESS, request);
            Json result = nullptr;
            result[PARAM_WCP_VERSION] = 2;
            std::string text = *senderType;
            if (host) host->createBasicOpenInfo(*version, text);
            // text goes to the host holding the sender's type, and whatever it holds after the
            // call is returned as the receiver's type. Without a host the sender's own type is
            // echoed.
            result[PARAM_RECIEVER_TYPE] = text;
            sendResponse(request->id(), result);
        } else {
            // The peer gets an answer even for a method this module does not know. The branch then
            // ends with 1, as the request has been dealt with.
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
        }
        return 1;
    });
}

// Answers a moduleSyncRequest. parm.messageId must be the one received with it, because the client
// finds the matching request by that id. Versions are written as an array, the form that
// readModules requires for a sync.
int BasicModule::responseSyncToClient(BasicSyncResponseParm& parm) {
    logEnter("responseSyncToClient");
    if (connectionRole() != SERVER) return 0;
    Json modules = Json::array();
    for (const auto& module : parm.modules) {
        modules.push_back(Json{{PARAM_MODULE_NAME, module.name}, {PARAM_MODULE_VERSION, module.versions}, {PARAM_TYPE, typeWords(module.types)}});
    }
    Json result = nullptr;
    result[PARAM_MODULES] = modules;
    sendResponse(jsonrpcpp::Id(parm.messageId), result);
    logExit("responseSyncToClient");
    return 1;
}

// The counterpart for set-up: each module carries one version string instead of a list. It just
// reports the result; the modules themselves were created when the request came in.
int BasicModule::responseSetupToClient(BasicSetupResponseParm& parm) {
    logEnter("responseSetupToClient");
    if (connectionRole() != SERVER) return 0;
    Json modules = Json::array();
    for (const auto& module : parm.modules) {
        modules.push_back(Json{{PARAM_MODULE_NAME, module.name}, {PARAM_VERSION, module.version}, {PARAM_TYPE, typeWords(module.types)}});
    }
    Json result = nullptr;
    result[PARAM_MODULES] = modules;
    sendResponse(jsonrpcpp::Id(parm.messageId), result);
    logExit("responseSetupToClient");
    return 1;
}

int BasicModule::responseConfigSyncToClient(BasicConfigSyncResponseParm& parm) {
    logEnter("responseConfigSyncToClient");
    if (connectionRole() != SERVER) return 0;
    // Without a stored request there is no id to answer, so nothing is sent. This also stops a
    // second answer to the same request.
    if (!mConfigSyncRequest) {
        logLine(Platform::WCP_LOG_ERROR, "responseConfigSyncToClient", "mConfigSyncRequest not exist.");
        return 0;
    }
    Json features = Json::array();
    for (const auto& [name, value] : parm.configs) features.push_back(Json{{PARAM_CONFIG_NAME, name}, {PARAM_CONFIG_VALUE, value}});
    Json result = nullptr;
    result[PARAM_FEATURES] = features;
    // The reply id comes from the stored request, not from parm.messageId, so the caller need not
    // fill that field.
    sendResponse(jsonrpcpp::Id(mConfigSyncRequest->messageId), result);
    // Clearing the stored request is what lets the next config sync in; if it stayed set, later
    // requests would be refused as duplicates.
    mConfigSyncRequest.reset();
    logExit("responseConfigSyncToClient");
    return 1;
}

int BasicModule::notificationRequestModule(BasicRequestModuleNotificationParm& parm) {
    logEnter("notificationRequestModule");
    if (connectionRole() != SERVER) return 0;
    // The range check guards the table lookup below: action 1 is sent as "close", while -1 or 4
    // would read outside kActions. An empty model name is refused too, before anything is built.
    if (parm.modelName.empty() || parm.action < 0 || parm.action > 3) return 0;
    Json params = nullptr;
    params[PARAM_CLIENT_ID] = parm.clientId;
    params[PARAM_MODEL_NAME] = parm.modelName;
    params[PARAM_ACTION] = kActions[parm.action];
    sendNotification(METHOD_BASIC_REQUEST_MODULE, std::move(params));
    logExit("notificationRequestModule");
    return 1;
}

// Pushes configuration to a client without being asked, so it neither needs nor touches
// mConfigSyncRequest. An empty configs map is sent as an empty "Features" array, which the
// receiving handler accepts.
int BasicModule::notificationConfigToClient(BasicConfigSyncNotificationParm& parm) {
    logEnter("notificationConfigToClient");
    if (connectionRole() != SERVER) return 0;
    Json features = Json::array();
    for (const auto& [name, value] : parm.configs) features.push_back(Json{{PARAM_CONFIG_NAME, name}, {PARAM_CONFIG_VALUE, value}});
    Json params = nullptr;
    params[PARAM_FEATURES] = features;
    params[PARAM_CLIENT_ID] = parm.clientId;
    sendNotification(METHOD_BASIC_CONFIG_NOTIFY, std::move(params));
    logExit("notificationConfigToClient");
    return 1;
}

}  // namespace wirelesscollaborationprotocol
