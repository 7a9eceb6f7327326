// The "RemoteStreaming" module: remote view, the receiver streaming its own screen to this machine.
// The client half opens, starts, pauses/resumes, stops and closes the stream on the receiver; the
// server half (the receiver's side) answers those requests and reports the play state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

enum RemoteStreamingControl : int {
    REMOTE_STREAMING_CONTROL_PAUSE = 0,      // "pause"
    REMOTE_STREAMING_CONTROL_RESUME = 1,     // "resume"
    REMOTE_STREAMING_CONTROL_NO_ACTION = 2,  // not sent; any other received word or no "Action"
};

enum RemoteStreamingState : int {
    REMOTE_STREAMING_STATE_PLAYING = 0,   // "playing"
    REMOTE_STREAMING_STATE_PAUSED = 1,    // "paused"
    REMOTE_STREAMING_STATE_STOPPED = 2,   // "stopped"
    REMOTE_STREAMING_STATE_NO_STATE = 3,  // not sent; any other received word or no "State"
};

// Identifiers are the decimal texts that travel on the wire; the caller converts them.
struct RemoteStreamingOpenRequestParm {
    int32_t id = 0;
    std::string clientId;
};
struct RemoteStreamingCloseRequestParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
};
struct RemoteStreamingStartRequestParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
};
struct RemoteStreamingStopRequestParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
};
struct RemoteStreamingControlRequestParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
    RemoteStreamingControl action = REMOTE_STREAMING_CONTROL_NO_ACTION;
};
struct RemoteStreamingOpenResponseParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
    bool isAccept = false;
    std::string rejectCode;
};
struct RemoteStreamingCloseResponseParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
};
struct RemoteStreamingStartResponseParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
    std::string streamingUrl;
    bool result = false;
};
struct RemoteStreamingStopResponseParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
    bool result = false;
};
struct RemoteStreamingControlResponseParm {
    int32_t id = 0;
    std::string clientId;
    std::string remoteId;
    bool result = false;
};
struct RemoteStreamingRequestControlNotificationParm {
    std::string clientId;
    std::string remoteId;
    RemoteStreamingControl action = REMOTE_STREAMING_CONTROL_NO_ACTION;
};
struct RemoteStreamingStateNotifyNotificationParm {
    std::string clientId;
    std::string remoteId;
    RemoteStreamingState state = REMOTE_STREAMING_STATE_NO_STATE;
};

class RemoteStreamingModule : public Module {
public:
    // Implemented by the host. Called on the channel thread; each record lives for the call only.
    class RemoteStreamingModuleCallbackFunctionHandler {
    public:
        virtual ~RemoteStreamingModuleCallbackFunctionHandler() = default;
        // Server half: requests of the peer.
        virtual void openRequest(RemoteStreamingOpenRequestParm& parm) = 0;
        virtual void closeRequest(RemoteStreamingCloseRequestParm& parm) = 0;
        virtual void startRequest(RemoteStreamingStartRequestParm& parm) = 0;
        virtual void stopRequest(RemoteStreamingStopRequestParm& parm) = 0;
        virtual void controlRequest(RemoteStreamingControlRequestParm& parm) = 0;
        // Client half: replies to this side's requests and the receiver's notifications.
        virtual void openResponse(RemoteStreamingOpenResponseParm& parm) = 0;
        virtual void closeResponse(RemoteStreamingCloseResponseParm& parm) = 0;
        virtual void startResponse(RemoteStreamingStartResponseParm& parm) = 0;
        virtual void stopResponse(RemoteStreamingStopResponseParm& parm) = 0;
        virtual void controlResponse(RemoteStreamingControlResponseParm& parm) = 0;
        virtual void requestControlNotification(RemoteStreamingRequestControlNotificationParm& parm) = 0;
        virtual void stateNotifyNotification(RemoteStreamingStateNotifyNotificationParm& parm) = 0;
    };

    static const std::string METHOD_REMOTE_STREAMING_OPEN;
    static const std::string METHOD_REMOTE_STREAMING_CLOSE;
    static const std::string METHOD_REMOTE_STREAMING_START;
    static const std::string METHOD_REMOTE_STREAMING_STOP;
    static const std::string METHOD_REMOTE_STREAMING_CONTROL;
    static const std::string METHOD_REMOTE_STREAMING_REQUEST_CONTROL;
    static const std::string METHOD_REMOTE_STREAMING_STATE_NOTIFY;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_REMOTE_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_STREAMING_URL;
    static const std::string PARAM_ACTION;
    static const std::string PARAM_STATE;
    static const std::string PARAM_TIME;
    static const std::string VALUE_CONTROL_PAUSE;
    static const std::string VALUE_CONTROL_RESUME;
    static const std::string VALUE_STATE_PLAYING;
    static const std::string VALUE_STATE_PAUSED;
    static const std::string VALUE_STATE_STOPPED;

    RemoteStreamingModule(Platform* platform, Protocol* protocol, Role role);
    ~RemoteStreamingModule() override;

    // Null is allowed and turns every up-call off. Install before the first message can arrive.
    void setModuleFunctionHandler(RemoteStreamingModuleCallbackFunctionHandler* handler);

    // Client operations: 1 handed to the engine, 0 refused (the connection is not a client).
    int open(int clientId);
    int close(int clientId, int remoteId);
    int start(int clientId, int remoteId);
    int stop(int clientId, int remoteId);
    // Action 2 (no action) sends the request without "Action".
    int control(int clientId, int remoteId, RemoteStreamingControl action);

    // Server operations: 1 sent, 0 refused (not a server, or no such request pending).
    int acceptOpen(int clientId, int remoteId);
    int rejectOpen(int clientId, std::string rejectCode);
    int reportClose(int clientId, int remoteId);
    int reportStart(int clientId, int remoteId, std::string streamingUrl, bool result);
    int reportStop(int clientId, int remoteId, bool result);
    int reportControl(int clientId, int remoteId, bool result);
    int requestControl(int clientId, int remoteId, RemoteStreamingControl action);
    int stateNotify(int clientId, int remoteId, RemoteStreamingState state);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refusal of, or no reply to, one of our requests: the host hears it as a failed answer.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    int handleOpenResponse(const jsonrpcpp::Response& response);
    int handleCloseResponse(const jsonrpcpp::Response& response);
    int handleStartResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleOkResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request, bool isStop);

    Role mRole;
    // A newer request of a kind takes the place of the one still waiting (which goes unanswered).
    PendingRequests mPending;
    PendingSlot<RemoteStreamingOpenRequestParm> mOpenStreamingRequest;
    PendingSlot<RemoteStreamingCloseRequestParm> mCloseStreamingRequest;
    PendingSlot<RemoteStreamingStartRequestParm> mStartStreamingRequest;
    PendingSlot<RemoteStreamingStopRequestParm> mStopStreamingRequest;
    PendingSlot<RemoteStreamingControlRequestParm> mControlStreamingRequest;
    RemoteStreamingModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
