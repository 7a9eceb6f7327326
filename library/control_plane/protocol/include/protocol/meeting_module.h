// The "Meeting" module: a client opens, closes, starts and stops a meeting session on a receiver,
// changes the receiver's host-view layout and synchronises three peripherals; the receiver reports
// host-view state, peripheral changes and vacancy. Both sides live in this class. The sender builds
// it only when a receiver asks for it, and never drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

enum MeetingHostViewLayout : int32_t {
    MEETING_HOSTVIEW_LAYOUT_SPLIT = 0,
    MEETING_HOSTVIEW_LAYOUT_RIGHT = 1,
    MEETING_HOSTVIEW_LAYOUT_PIP_RIGHT = 2,
    MEETING_HOSTVIEW_LAYOUT_PIP_LEFT = 3,
    MEETING_HOSTVIEW_LAYOUT_HIDE = 4,
};

enum MeetingState : int32_t {
    MEETING_STATE_NONE = 0,  // no "State" key
    MEETING_STATE_HOSTVIEW_NONE = 1,
    MEETING_STATE_HOSTVIEW_ONLYME = 2,
    MEETING_STATE_HOSTVIEW_CAMERAOFF = 3,
    MEETING_STATE_HOSTVIEW_PLAY = 4,
};

struct MeetingOpenRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct MeetingCloseRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct MeetingStartRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct MeetingStopRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct MeetingHostViewLayoutRequestParm {
    int32_t messageId = 0;
    MeetingHostViewLayout layout = MEETING_HOSTVIEW_LAYOUT_SPLIT;
};
struct MeetingPeripheralSyncRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
};
struct MeetingOpenResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    bool isAccept = false;
    std::string rejectCode;
};
struct MeetingCloseResponseParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct MeetingStartResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
};
struct MeetingStopResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    bool isSuccess = false;
};
struct MeetingHostViewLayoutResponseParm {
    int32_t messageId = 0;
    bool isSuccess = false;
};
// The flags are in the order camera, speaker, microphone; each key maps to the field of its name.
struct MeetingPeripheralSyncResponseParm {
    int32_t messageId = 0;
    bool camera = false;
    bool speaker = false;
    bool microphone = false;
};
struct MeetingSetupNotificationParm {
    std::string clientId;
    std::string sessionId;
    std::string sdp;
    std::string ice;
};
struct MeetingStateNotifyNotificationParm {
    std::string clientId;
    std::string sessionId;
    MeetingState state = MEETING_STATE_NONE;
};
struct MeetingPeripheralUpdateNotificationParm {
    bool camera = false;
    bool speaker = false;
    bool microphone = false;
};
struct MeetingVacancyNotifyNotificationParm {
    std::string clientId;
    bool hostviewVacancy = false;  // false when the key is absent
};

class MeetingModule : public Module {
public:
    // Implemented by the host; every slot is called on the channel thread.
    class MeetingModuleCallbackFunctionHandler {
    public:
        virtual ~MeetingModuleCallbackFunctionHandler() = default;
        virtual void openRequest(MeetingOpenRequestParm& parm) = 0;
        virtual void closeRequest(MeetingCloseRequestParm& parm) = 0;
        virtual void startRequest(MeetingStartRequestParm& parm) = 0;
        virtual void stopRequest(MeetingStopRequestParm& parm) = 0;
        virtual void hostViewLayoutRequest(MeetingHostViewLayoutRequestParm& parm) = 0;
        virtual void peripheralSyncRequest(MeetingPeripheralSyncRequestParm& parm) = 0;
        virtual void openResponse(MeetingOpenResponseParm& parm) = 0;
        virtual void closeResponse(MeetingCloseResponseParm& parm) = 0;
        virtual void startResponse(MeetingStartResponseParm& parm) = 0;
        virtual void stopResponse(MeetingStopResponseParm& parm) = 0;
        virtual void hostViewLayoutResponse(MeetingHostViewLayoutResponseParm& parm) = 0;
        virtual void peripheralSyncResponse(MeetingPeripheralSyncResponseParm& parm) = 0;
        virtual void setupNotification(MeetingSetupNotificationParm& parm) = 0;
        virtual void stateNotifyNotification(MeetingStateNotifyNotificationParm& parm) = 0;
        virtual void peripheralUpdateNotification(MeetingPeripheralUpdateNotificationParm& parm) = 0;
        virtual void vacancyNotifyNotification(MeetingVacancyNotifyNotificationParm& parm) = 0;
    };

    static const std::string METHOD_MEETING_OPEN;
    static const std::string METHOD_MEETING_CLOSE;
    static const std::string METHOD_MEETING_START;
    static const std::string METHOD_MEETING_STOP;
    static const std::string METHOD_MEETING_SETUP;
    static const std::string METHOD_MEETING_HOSTVIEW_LAYOUT;
    static const std::string METHOD_MEETING_PERIPHERAL_SYNC;
    static const std::string METHOD_MEETING_PERIPHERAL_UPDATE;
    static const std::string METHOD_MEETING_STATE_NOTIFY;
    static const std::string METHOD_MEETING_VACANCY_NOTIFY;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_SDP;
    static const std::string PARAM_ICE;
    static const std::string PARAM_STATE;
    static const std::string PARAM_LAYOUT;
    static const std::string PARAM_CAMERA;
    static const std::string PARAM_MICROPHONE;
    static const std::string PARAM_SPEAKER;
    static const std::string PARAM_HOSTVIEW_VACANCY;
    static const std::string VALUE_HOSTVIEW_LAYOUT_SPLIT;
    static const std::string VALUE_HOSTVIEW_LAYOUT_RIGHT;
    static const std::string VALUE_HOSTVIEW_LAYOUT_PIP_RIGHT;
    static const std::string VALUE_HOSTVIEW_LAYOUT_PIP_LEFT;
    static const std::string VALUE_HOSTVIEW_LAYOUT_HIDE;
    static const std::string VALUE_STATE_HOSTVIEW_NONE;
    static const std::string VALUE_STATE_HOSTVIEW_ONLYME;
    static const std::string VALUE_STATE_HOSTVIEW_CAMERAOFF;
    static const std::string VALUE_STATE_HOSTVIEW_PLAY;

    MeetingModule(Platform* platform, Protocol* protocol, Role role);
    ~MeetingModule() override;

    void setModuleFunctionHandler(MeetingModuleCallbackFunctionHandler* handler);

    // Client side: 1 handed to the Protocol, 0 refused.
    int open(int sessionId);
    int close(int sessionId);
    int start(int sessionId);
    int stop(int sessionId);
    int hosview(MeetingHostViewLayout layout);
    // Writes the id of the request it sends into parm.messageId.
    int peripheralSync(MeetingPeripheralSyncRequestParm& parm);
    int requestSetup();  // sends nothing, returns 0

    // Receiver side replies (1 sent, 0 refused). The session numbers only go into log lines.
    int acceptOpen(int clientId, int sessionId);
    int rejectOpen(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportStart(int clientId, int sessionId, bool success);
    int reportStop(int clientId, int sessionId, bool success);
    int reportHostView(int clientId, bool success);
    int reportPeripheralSync(MeetingPeripheralSyncResponseParm& parm);
    // Receiver side notifications (setupNotify and peripheralUpdateNotify serve either side).
    int stateNotify(int clientId, int sessionId, MeetingState state);
    int peripheralUpdateNotify(MeetingPeripheralUpdateNotificationParm& parm);
    int vacancyNotify(int clientId, bool vacancy);
    int setupNotify(int clientId, int sessionId, std::string sdp, std::string ice);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refusal of, or no reply to, one of our requests: the host hears it as a failed answer.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    int sendSessionRequest(const char* operation, const std::string& method, int sessionId);
    int handleRequest(const jsonrpcpp::Request& request);
    int handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleNotification(const jsonrpcpp::Notification& notification);
    // Answers a pending request with "OK" or "FAIL" and empties its slot.
    template <typename Parm>
    int reportResult(const char* operation, PendingSlot<Parm>& slot, const char* slotName, const AnswerFor& answerFor,
                     bool success);

    Role mRole;
    PendingRequests mPending;
    PendingSlot<MeetingOpenRequestParm> mOpenMeetingRequest;
    PendingSlot<MeetingCloseRequestParm> mCloseMeetingRequest;
    PendingSlot<MeetingStartRequestParm> mStartMeetingRequest;
    PendingSlot<MeetingStopRequestParm> mStopMeetingRequest;
    PendingSlot<MeetingHostViewLayoutRequestParm> mHostViewLayoutRequest;
    PendingSlot<MeetingPeripheralSyncRequestParm> mPeripheralSyncRequest;
    MeetingModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
