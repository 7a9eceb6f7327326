// The "Streaming" module: the control side of one screen-sharing session (open, the exchange of
// session descriptions and candidates, start, in-session control, split, stop, close) and the
// receiver's state notifications. The media never passes through here: SDP and ICE are opaque texts.
// Both sides live in this class; the sender builds it in the client role.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/module.h"
#include "protocol/pending_requests.h"

namespace wirelesscollaborationprotocol {

// "Type". 0 (and anything else outside 1..10) has no wire word.
enum StreamingType : int32_t {
    STREAMING_TYPE_NONE = 0,
    STREAMING_TYPE_SCREEN = 1,
    STREAMING_TYPE_WINDOW = 2,
    STREAMING_TYPE_MEDIA = 3,
    STREAMING_TYPE_FILE = 4,
    STREAMING_TYPE_TEXT = 5,
    STREAMING_TYPE_CAMERA = 6,
    STREAMING_TYPE_BINARY = 7,
    STREAMING_TYPE_ANY2ANY = 8,
    STREAMING_TYPE_VIDEO = 9,
    STREAMING_TYPE_MEETING = 10,
};

// "Position": "0".."3" and "auto"; NONE leaves the key out.
enum StreamingPosition : int32_t {
    STREAMING_POSITION_0 = 0,
    STREAMING_POSITION_1 = 1,
    STREAMING_POSITION_2 = 2,
    STREAMING_POSITION_3 = 3,
    STREAMING_POSITION_AUTO = 4,
    STREAMING_POSITION_NONE = 5,
};

// "Focus", a JSON boolean; NONE leaves the key out.
enum StreamingFocus : int32_t {
    STREAMING_FOCUS_FALSE = 0,
    STREAMING_FOCUS_TRUE = 1,
    STREAMING_FOCUS_NONE = 2,
};

// "Action". NONE has no word: the key is left out, and an unknown received word becomes NONE.
enum StreamingControl : int32_t {
    STREAMING_CONTROL_PAUSE = 0,
    STREAMING_CONTROL_RESUME = 1,
    STREAMING_CONTROL_MUTE = 2,
    STREAMING_CONTROL_UNMUTE = 3,
    STREAMING_CONTROL_STOP_ALL = 4,
    STREAMING_CONTROL_NONE = 5,
    STREAMING_CONTROL_SEEK = 6,
    STREAMING_CONTROL_VOLUME = 7,
};

// "State". NONE: absent or unknown word.
enum StreamingState : int32_t {
    STREAMING_STATE_PLAYING = 0,
    STREAMING_STATE_PAUSED = 1,
    STREAMING_STATE_STOPPED = 2,
    STREAMING_STATE_MUTE = 3,
    STREAMING_STATE_UNMUTE = 4,
    STREAMING_STATE_NONE = 5,
    STREAMING_STATE_SEEK = 6,
    STREAMING_STATE_VOLUME = 7,
};

// "Reason". NONE: absent or unknown word.
enum StreamingStateChangeReason : int32_t {
    STREAMING_STATE_CHANGE_REASON_REQUEST_FAIL = 0,
    STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON = 1,
    STREAMING_STATE_CHANGE_REASON_NONE = 2,
};

// Records of the sender's side (replies and notifications of the receiver). Identifiers stay the
// decimal text they travelled as; the callback implementation converts them.
// The open and close answers name no session: sessionId is the one of the request they answer.
struct StreamingOpenResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    bool isAccept = true;
    bool isSupportFileSharing = false;
    std::vector<std::string> supportFileType;
    std::string rejectCode;
    std::string sessionId;
};
struct StreamingCloseResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    std::string sessionId;
};
struct StreamingStartResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
    int32_t fullscreenClientId = -1;  // -1: none
};
struct StreamingSplitResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
    int32_t fullscreenClientId = -1;
};
struct StreamingStopResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
};
struct StreamingControlResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
};
struct StreamingSetupNotificationParm {
    std::string clientId;
    std::string sessionId;
    std::string sdp;
    std::string ice;
    StreamingType type = STREAMING_TYPE_NONE;
};
struct StreamingRequestControlNotificationParm {
    std::string clientId;
    std::string sessionId;
    StreamingControl action = STREAMING_CONTROL_NONE;
};
struct StreamingStateNotifyNotificationParm {
    std::string clientId;
    std::string sessionId;
    StreamingState state = STREAMING_STATE_NONE;
    StreamingFocus focus = STREAMING_FOCUS_NONE;
    StreamingPosition position = STREAMING_POSITION_NONE;
    StreamingStateChangeReason reason = STREAMING_STATE_CHANGE_REASON_NONE;
    std::string value;
};

// Records of the receiver's side (requests of the sender). messageId is the request's id.
struct StreamingOpenRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct StreamingCloseRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct StreamingStopRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct StreamingSplitRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct StreamingStartRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool focus = false;
    StreamingPosition position = STREAMING_POSITION_NONE;
    StreamingType type = STREAMING_TYPE_NONE;
};
struct StreamingControlRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    StreamingControl action = STREAMING_CONTROL_NONE;
    StreamingFocus focus = STREAMING_FOCUS_NONE;
    StreamingPosition position = STREAMING_POSITION_NONE;
    std::string fileIndex = "-1";
    std::string fileMatrix;
};

class StreamingModule : public Module {
public:
    // Implemented by the host. Every slot is called on the channel's delivery thread, only while a
    // handler is set; the record is the module's and lives for the call only.
    class StreamingModuleCallbackFunctionHandler {
    public:
        virtual ~StreamingModuleCallbackFunctionHandler() = default;
        // Receiver side: a request of the sender, kept pending until the matching answer builder.
        virtual void openRequest(StreamingOpenRequestParm& parm) = 0;
        virtual void closeRequest(StreamingCloseRequestParm& parm) = 0;
        virtual void startRequest(StreamingStartRequestParm& parm) = 0;
        virtual void stopRequest(StreamingStopRequestParm& parm) = 0;
        virtual void controlRequest(StreamingControlRequestParm& parm) = 0;
        virtual void splitRequest(StreamingSplitRequestParm& parm) = 0;
        // Sender side: the receiver's answers (working state only).
        virtual void openResponse(StreamingOpenResponseParm& parm) = 0;
        virtual void closeResponse(StreamingCloseResponseParm& parm) = 0;
        virtual void startResponse(StreamingStartResponseParm& parm) = 0;
        virtual void stopResponse(StreamingStopResponseParm& parm) = 0;
        virtual void controlResponse(StreamingControlResponseParm& parm) = 0;
        virtual void splitResponse(StreamingSplitResponseParm& parm) = 0;
        // Notifications (working state only). Setup reaches either side: it carries the offer,
        // the answer and the candidates.
        virtual void setupNotification(StreamingSetupNotificationParm& parm) = 0;
        virtual void requestSetupNotification() = 0;  // never called by the module
        virtual void requestControlNotification(StreamingRequestControlNotificationParm& parm) = 0;
        virtual void stateNotifyNotification(StreamingStateNotifyNotificationParm& parm) = 0;
        virtual void floatingStateNotifyNotification(int clientId, bool floatingState) = 0;
        virtual void fullscreenClientIDNotifyNotification(int clientId, int fullscreenClientId) = 0;
    };

    static const std::string METHOD_STREAMING_OPEN;
    static const std::string METHOD_STREAMING_CLOSE;
    static const std::string METHOD_STREAMING_START;
    static const std::string METHOD_STREAMING_STOP;
    static const std::string METHOD_STREAMING_CONTROL;
    static const std::string METHOD_STREAMING_SPLIT;
    static const std::string METHOD_STREAMING_SETUP;
    static const std::string METHOD_STREAMING_REQUEST_SETUP;
    static const std::string METHOD_STREAMING_REQUEST_CONTROL;
    static const std::string METHOD_STREAMING_STATE_NOTIFY;
    static const std::string METHOD_STREAMING_FLOATING_STATE_NOTIFY;
    static const std::string METHOD_STREAMING_LAYOUT_NOTIFY;

    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_IS_SUPPORT_FILE_SHARING;
    static const std::string PARAM_SUPPORT_FILE_TYPE;
    static const std::string PARAM_TYPE;
    static const std::string PARAM_SDP;
    static const std::string PARAM_ICE;
    static const std::string PARAM_FLOATING_STATE;
    static const std::string PARAM_FOCUS;
    static const std::string PARAM_POSITION;
    static const std::string PARAM_FILE_INDEX;
    static const std::string PARAM_FILE_MATRIX;
    static const std::string PARAM_ACTION;
    static const std::string PARAM_STATE;
    static const std::string PARAM_REASON;
    static const std::string PARAM_VALUE;
    static const std::string PARAM_TIME;
    static const std::string PARAM_FULLSCREEN_CLIENTID;
    // The start answer's own success member.
    static const std::string PARAM_RESULT;

    static const std::string VALUE_SCREEN;
    static const std::string VALUE_WINDOW;
    static const std::string VALUE_MEDIA;
    static const std::string VALUE_FILE;
    static const std::string VALUE_TEXT;
    static const std::string VALUE_CAMERA;
    static const std::string VALUE_BINARY;
    static const std::string VALUE_ANY2ANY;
    static const std::string VALUE_VIDEO;
    static const std::string VALUE_MEETING;
    static const std::string VALUE_POSITION_0;
    static const std::string VALUE_POSITION_1;
    static const std::string VALUE_POSITION_2;
    static const std::string VALUE_POSITION_3;
    static const std::string VALUE_POSITION_AUTO;
    static const std::string VALUE_CONTROL_PAUSE;
    static const std::string VALUE_CONTROL_RESUME;
    static const std::string VALUE_CONTROL_MUTE;
    static const std::string VALUE_CONTROL_UNMUTE;
    static const std::string VALUE_CONTROL_STOP_ALL;
    static const std::string VALUE_CONTROL_SEEK;
    static const std::string VALUE_CONTROL_VOLUME;
    static const std::string VALUE_STATE_PLAYING;
    static const std::string VALUE_STATE_PAUSED;
    static const std::string VALUE_STATE_STOPPED;
    static const std::string VALUE_STATE_MUTE;
    static const std::string VALUE_STATE_UNMUTE;
    static const std::string VALUE_STATE_SEEK;
    static const std::string VALUE_STATE_VOLUME;
    static const std::string VALUE_STATE_CHANGE_REASON_AUDIO_REQUEST_FAIL;
    static const std::string VALUE_STATE_CHANGE_REASON_AUDIO_MUTE_IS_ON;
    static const std::string VALUE_FILE_TYPE_JPEG;
    static const std::string VALUE_FILE_TYPE_GIF;
    static const std::string VALUE_FILE_TYPE_PNG;
    static const std::string VALUE_FILE_TYPE_TIFF;
    static const std::string VALUE_FILE_TYPE_BMP;
    // Success and failure texts of the answers.
    static const std::string VALUE_OK;
    static const std::string VALUE_FAIL;
    static const std::string VALUE_FAILED;

    StreamingModule(Platform* platform, Protocol* protocol, Role role);
    ~StreamingModule() override;

    // Null switches the up-calls off. Call it on the delivery thread or while no message arrives.
    void setModuleFunctionHandler(StreamingModuleCallbackFunctionHandler* handler);

    // Sender side (client role). 1 handed to the protocol, 0 refused (nothing sent, no id used).
    int open(int sessionId);
    int close(int sessionId);
    int start(int sessionId, bool focus, StreamingPosition position, StreamingType type);
    int stop(int sessionId);
    int control(int sessionId, StreamingControl action, StreamingFocus focus, StreamingPosition position,
                int fileIndex, std::string fileMatrix);
    int split(int sessionId);
    // Either role: the offer and candidates of the sender, the answer and candidates of the receiver.
    int setupNotify(int clientId, int sessionId, StreamingType type, std::string sdp, std::string ice);
    // Sends nothing: no exchange of this kind is defined.
    int requestSetup();

    // Receiver side (server role): answers to the pending requests, any thread.
    int acceptOpen(int clientId, int sessionId, bool isSupportFileSharing, std::vector<std::string> supportFileType);
    int rejectOpen(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportStart(int clientId, int sessionId, bool ok, int fullscreenClientId);
    int reportStop(int clientId, int sessionId, bool ok);
    int reportControl(int clientId, int sessionId, bool ok);
    int reportSplit(int clientId, bool ok);
    // Receiver side notifications.
    int requestControl(int clientId, int sessionId, StreamingControl action);
    int stateNotify(int clientId, int sessionId, StreamingState state, StreamingFocus focus,
                    StreamingPosition position, StreamingStateChangeReason reason, std::string value);
    int notifyFloatingState(int clientId, bool floatingState);
    int notifyFullScreenLayout(int clientId, int fullscreenClientId);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refused request reaches the sender's host as a failed answer of its kind, so nobody waits
    // for a reply that will not come; -32007 is only logged, since the earlier twin is still answered.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

    // The word of a value, empty when it has none; the value of a word (the "none" value when unknown).
    static std::string typeWord(StreamingType type);
    static StreamingType typeFromWord(const std::string& word);

private:
    template <typename Parm>
    using Slot = PendingSlot<Parm>;

    // Open, Close, Stop and Split carry the session alone.
    int sendSessionRequest(const char* operation, const std::string& method, int sessionId);
    // Sender side: one handler per reply, chosen by the method of our request.
    int handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleStartResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    // Stop, Control and Split: "OK" or a failure.
    int handleOutcomeResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);

    // Receiver side: one handler per request method, each given the request's session.
    int handleRequest(const jsonrpcpp::Request& request);
    int handleStartRequest(const jsonrpcpp::Request& request, const std::string& sessionId);
    int handleControlRequest(const jsonrpcpp::Request& request, const std::string& sessionId);
    template <typename Parm, PendingSlot<Parm> StreamingModule::*Slot,
              void (StreamingModuleCallbackFunctionHandler::*Up)(Parm&)>
    int handleSessionRequest(const jsonrpcpp::Request& request, const std::string& sessionId);
    int refuseMember(const jsonrpcpp::Request& request, const std::string& key);

    int handleSetupNotification(const jsonrpcpp::Notification& notification);
    int handleRequestControlNotification(const jsonrpcpp::Notification& notification);
    int handleStateNotification(const jsonrpcpp::Notification& notification);
    int handleFloatingStateNotification(const jsonrpcpp::Notification& notification);
    int handleLayoutNotification(const jsonrpcpp::Notification& notification);

    bool clientRole(const char* operation) const;
    bool serverRole(const char* operation) const;

    Role mRole;
    PendingRequests mPending;
    Slot<StreamingOpenRequestParm> mOpenStreamingRequest;
    Slot<StreamingCloseRequestParm> mCloseStreamingRequest;
    Slot<StreamingStartRequestParm> mStartStreamingRequest;
    Slot<StreamingStopRequestParm> mStopStreamingRequest;
    Slot<StreamingControlRequestParm> mControlStreamingRequest;
    Slot<StreamingSplitRequestParm> mSplitStreamingRequest;
    StreamingModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
