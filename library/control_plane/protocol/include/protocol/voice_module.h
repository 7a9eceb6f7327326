// The "Voice" module: a client opens and closes voice control for a session, asks for its state and
// sends text content; the receiver answers and pushes state changes. Both sides live in this class.
// The sender builds it only when a receiver asks for it, and never drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

struct VoiceOpenRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct VoiceCloseRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct VoiceStateSyncRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct VoiceOpenResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
    bool isAccept = false;
    std::string rejectCode;
};
struct VoiceCloseResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct VoiceStateSyncResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    bool voiceControlState = false;  // true: voice control is on for that client
};
struct VoiceStateNotificationParm {
    std::string clientId;
    bool voiceControlState = false;
};
struct VoiceTextNotificationParm {
    std::string clientId;
    std::string sessionId;
    std::string content;  // what the user said or typed: logged only at verbose level
};

class VoiceModule : public Module {
public:
    // Implemented by the host; every slot is called on the channel thread.
    class VoiceModuleCallbackFunctionHandler {
    public:
        virtual ~VoiceModuleCallbackFunctionHandler() = default;
        virtual void openRequest(VoiceOpenRequestParm& parm) = 0;
        virtual void closeRequest(VoiceCloseRequestParm& parm) = 0;
        virtual void stateSyncRequest(VoiceStateSyncRequestParm& parm) = 0;
        virtual void openResponse(VoiceOpenResponseParm& parm) = 0;
        virtual void closeResponse(VoiceCloseResponseParm& parm) = 0;
        virtual void stateSyncResponse(VoiceStateSyncResponseParm& parm) = 0;
        virtual void stateNotification(VoiceStateNotificationParm& parm) = 0;
        virtual void textNotification(VoiceTextNotificationParm& parm) = 0;
    };

    static const std::string METHOD_VOICE_OPEN;
    static const std::string METHOD_VOICE_CLOSE;
    static const std::string METHOD_VOICE_STATESYNC;
    static const std::string METHOD_VOICE_TEXT_NOTIFY;
    static const std::string METHOD_VOICE_STATE_NOTIFY;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_VOICECONTROL_STATE;
    static const std::string PARAM_TEXT_CONTENT;
    // The rejection word for reportOpenFailure when no further device can be taken.
    static const std::string VALUE_REJECT_MAX_DEVICES_REACHED;

    VoiceModule(Platform* platform, Protocol* protocol, Role role);
    ~VoiceModule() override;

    void setModuleFunctionHandler(VoiceModuleCallbackFunctionHandler* handler);

    // Client side: 1 handed to the Protocol, 0 refused.
    int open(int clientId, int sessionId);
    int close(int clientId, int sessionId);
    int stateSync(int clientId);
    int textNotify(VoiceTextNotificationParm& parm);

    // Receiver side (1 sent, 0 refused). The client and session numbers of the Open and Close
    // reports only go into log lines.
    int reportOpenSuccess(int clientId, int sessionId);
    int reportOpenFailure(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportState(int clientId, bool voiceControlState);
    int stateNotify(VoiceStateNotificationParm& parm);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refusal of, or no reply to, one of our requests: the host hears it as a failed answer.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    int handleRequest(const jsonrpcpp::Request& request);
    int handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleNotification(const jsonrpcpp::Notification& notification);
    int reportOpen(const char* operation, int clientId, int sessionId, const Json& result);

    [[maybe_unused]] Role mRole;  // kept as built; every role test asks the connection
    PendingRequests mPending;
    PendingSlot<VoiceOpenRequestParm> mOpenRequest;
    PendingSlot<VoiceCloseRequestParm> mCloseRequest;
    PendingSlot<VoiceStateSyncRequestParm> mStateSyncRequest;
    VoiceModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
