// The "Basic" module: version check, connect/disconnect replies, module negotiation, configuration
// sync and the receiver's lock state. Both sides live in this class; the sender uses the client half.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

struct BasicSyncModuleInfo {
    std::string name;
    // A sync entry can list several versions of a module, while a setup entry below names exactly
    // one. Both carry the support types as a list.
    std::vector<std::string> versions;
    std::vector<ModuleSupportType> types;
};
struct BasicSetupModuleInfo {
    std::string name;
    std::string version;
    std::vector<ModuleSupportType> types;
};
// Request and response records carry a messageId, which pairs an answer with its request. The
// notification records have none, since a JSON-RPC notification has no id and gets no reply.
struct BasicSyncRequestParm {
    int32_t messageId = 0;
    std::vector<BasicSyncModuleInfo> modules;
};
struct BasicSyncResponseParm {
    int32_t messageId = 0;
    std::vector<BasicSyncModuleInfo> modules;
};
struct BasicSetupRequestParm {
    int32_t messageId = 0;
    std::vector<BasicSetupModuleInfo> modules;
};
// There is no success flag here or in the sync response, so the module list is all that the host's
// slot gets to judge the outcome by.
struct BasicSetupResponseParm {
    int32_t messageId = 0;
    std::vector<BasicSetupModuleInfo> modules;
};
struct BasicConfigSyncRequestParm {
    int32_t messageId = 0;
    int32_t configType = 0;  // 0 = feature, the only value
};
struct BasicConfigSyncResponseParm {
    int32_t messageId = 0;
    // Keyed by text, while the notification below keys its configs by int, so the two maps cannot
    // be assigned to each other. Either way a key holds one value: a repeated one cannot give two
    // entries.
    std::map<std::string, std::string> configs;
};
struct BasicConfigSyncNotificationParm {
    std::string clientId;
    std::map<int, std::string> configs;
};
struct BasicRequestModuleNotificationParm {
    std::string clientId;
    std::string modelName;
    // Zero is a real action, so a record whose action was never set reads as "open", not as
    // missing.
    int32_t action = 0;  // 0 "open", 1 "close", 2 "start", 3 "stop"
};
struct BasicUpdateInfoNotificationParm {
    std::string clientId;
    int32_t infoType = 0;  // 0 = user name
    std::string userName;
};
struct BasicUpdateServerStateNotificationParm {
    // Starts empty, which is neither of the two words, so an unfilled record can be told from a
    // real state.
    std::string state;  // "Lock" or "UnLock"
};
struct BasicConnectRequestParm {
    int32_t messageId = 0;
    std::string senderUUID;
    std::string os;
    std::string senderName;
    std::string senderVersion;
    std::vector<std::string> supportProtocolsVersion;
    std::string userName;
    std::string venderName;
};
struct BasicConnectResponseParm {
    int32_t messageId = 0;
    // Starts false, so a response that was not filled in reads as a refusal. The disconnect
    // response's isSuccess follows the same rule.
    bool isAccept = false;
    std::string rejectCode;
    std::string receiverUUID;
    std::string os;
    std::string receiverName;
    std::string receiverVersion;
    std::vector<std::string> supportProtocolsVersion;
    std::string modelName;
    std::string venderName;
    // The connect request has no clientId; it first appears in this answer, and the disconnect
    // request and the notifications then carry it. It stays text here; json::parseDecimal turns
    // such text into a number, taking "5" but refusing "5 " for its blank.
    std::string clientId;
    std::string orientation;
};
struct BasicDisconnectRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct BasicDisconnectResponseParm {
    int32_t messageId = 0;
    bool isSuccess = false;
};

class BasicModule : public Module {
public:
    // Implemented by the host; every slot is called on the channel thread.
    class BasicModuleCallbackFunctionHandler {
    public:
        // Virtual so that a host object deleted through this interface runs its own destructor.
        virtual ~BasicModuleCallbackFunctionHandler() = default;
        // The slots are pure virtual, without the empty default that the laser pointer's
        // requestFailed has, so a new one stops every host class from compiling until it is
        // implemented.
        virtual void moduleSyncRequest(BasicSyncRequestParm& parm) = 0;
        virtual void moduleSetupRequest(BasicSetupRequestParm& parm) = 0;
        virtual void configSyncRequest(BasicConfigSyncRequestParm& parm) = 0;
        virtual void moduleSyncResponse(BasicSyncResponseParm& parm) = 0;
        virtual void moduleSetupResponse(BasicSetupResponseParm& parm) = 0;
        virtual void configSyncResponse(BasicConfigSyncResponseParm& parm) = 0;
        virtual void requestModuleNotification(BasicRequestModuleNotificationParm& parm) = 0;
        virtual void updateInfoNotification(BasicUpdateInfoNotificationParm& parm) = 0;
        virtual void updateServerStateNotification(BasicUpdateServerStateNotificationParm& parm) = 0;
        virtual void syncConfigNotification(BasicConfigSyncNotificationParm& parm) = 0;
        // These three slots pass no record: the host is told only that the moment has come and
        // must know by itself which optional modules are meant.
        virtual void optionalModulesConfiguration() = 0;
        virtual void optionalModulesAdd() = 0;
        virtual void optionalModulesRemove() = 0;
    };

    // Only declared here; each needs one definition in a source file. They are std::string objects
    // built at start-up, so a static initialiser in another source file must not read them: its
    // order relative to theirs is not fixed.
    static const std::string METHOD_BASIC_CONNECT;
    static const std::string METHOD_BASIC_DISCONNECT;
    static const std::string METHOD_BASIC_OPEN;
    static const std::string METHOD_BASIC_MODULE_SYNC;
    static const std::string METHOD_BASIC_MODULE_SETUP;
    static const std::string METHOD_BASIC_CONFIG_SYNC;
    static const std::string METHOD_BASIC_REQUEST_MODULE;
    static const std::string METHOD_BASIC_UPDATE_INFO;
    static const std::string METHOD_BASIC_SERVER_STATE;
    static const std::string METHOD_BASIC_CONFIG_NOTIFY;
    static const std::string PARAM_WCP_VERSION;
    static const std::string PARAM_RECIEVER_TYPE;
    static const std::string PARAM_SENDER_TYPE;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECT_CODE;
    static const std::string PARAM_SENDER_UUID;
    static const std::string PARAM_OS;
    static const std::string PARAM_SENDER_NAME;
    static const std::string PARAM_SENDER_VERSION;
    static const std::string PARAM_SUPPORT_PROTOCOL_VERSION;
    static const std::string PARAM_USER_NAME;
    static const std::string PARAM_MODEL_NAME;
    static const std::string PARAM_VENDER_NAME;
    static const std::string PARAM_RECEIVER_UUID;
    static const std::string PARAM_RECEIVER_NAME;
    static const std::string PARAM_RECEIVER_VERSION;
    static const std::string PARAM_MODULES;
    static const std::string PARAM_MODULE_NAME;
    static const std::string PARAM_MODULE_VERSION;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_ORIENTATION;
    static const std::string PARAM_NAME;
    static const std::string PARAM_VERSION;
    static const std::string PARAM_TYPE;
    static const std::string PARAM_ACTION;
    static const std::string PARAM_CONFIG_TYPE;
    static const std::string PARAM_CONFIG_NAME;
    static const std::string PARAM_CONFIG_VALUE;
    static const std::string PARAM_FEATURES;
    static const std::string PARAM_TIME;
    static const std::string PARAM_STATE;
    static const std::string VALUE_SERVER;
    static const std::string VALUE_CLIENT;
    static const std::string VALUE_FEATURE;
    static const std::string VALUE_OPEN;
    static const std::string VALUE_CLOSE;
    static const std::string VALUE_START;
    static const std::string VALUE_STOP;
    static const std::string VALUE_REJECT_NONE;
    static const std::string VALUE_REJECT_UNSUPPORTED_VENDER_TYPE;
    static const std::string VALUE_REJECT_UNSUPPORTED_SENDER_TYPE;
    static const std::string VALUE_REJECT_UNSUPPORTED_PRESENTER_TYPE;
    static const std::string VALUE_REJECT_METHOD_IN_LOCK_MODE;
    static const std::string VALUE_LOCK_STATE_LOCK;
    static const std::string VALUE_LOCK_STATE_UNLOCK;

    // Takes no Role, unlike LaserPointerModule, although both halves live in this class.
    BasicModule(Platform* platform, Protocol* protocol);
    ~BasicModule() override;

    // Sender side.
    int checkversion(std::string senderType);
    // Takes no record, unlike setup, so the module list to send cannot come from the caller.
    int sync();
    int setup(BasicSetupRequestParm& parm);
    void setupOptionalModule(BasicSetupRequestParm& parm);
    // The EngineThreads test calls this from its own thread while the channel is pumped and timers
    // advance, so it must stay callable alongside the message handlers. The caller's record may be
    // a short-lived local; do not keep a reference to it after returning.
    int configSync(BasicConfigSyncRequestParm& parm);
    int updateInfoNotify(BasicUpdateInfoNotificationParm& parm);

    // Receiver side.
    int responseSyncToClient(BasicSyncResponseParm& parm);
    int responseSetupToClient(BasicSetupResponseParm& parm);
    int responseConfigSyncToClient(BasicConfigSyncResponseParm& parm);
    int notificationRequestModule(BasicRequestModuleNotificationParm& parm);
    int notificationConfigToClient(BasicConfigSyncNotificationParm& parm);

    // The module stores the bare pointer, so the handler must stay alive for as long as it is set.
    // The field is not atomic and the slots run on the channel thread, so set it before messages
    // arrive or on that thread.
    void setModuleFunctionHandler(BasicModuleCallbackFunctionHandler* handler);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    // The request comes along because a JSON-RPC response carries an id and a result but no method
    // name; the request tells which call is being answered. The error handler gets it for the same
    // reason.
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    // Info stands for a sync or a setup entry. These share name and types but differ in versions
    // against version, so code common to both cannot touch the version member without telling the
    // types apart. Only the declaration is here, so the definition must be visible wherever it is
    // instantiated.
    template <typename Info>
    bool readModules(const nlohmann::json& list, std::vector<Info>& modules, bool versionIsText, const char* operation);
    int refuseMalformed(const char* operation);

    // Null until a request is stored. There is a single pointer, so one config sync is remembered
    // at a time, and storing another drops this module's hold on the earlier record.
    std::shared_ptr<BasicConfigSyncRequestParm> mConfigSyncRequest;
    BasicModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
