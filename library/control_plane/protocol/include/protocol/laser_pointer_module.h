// The "LaserPointer" module: the sender opens a pointer session over shared content, asks the
// receiver for a pointer (id and colour) and for its pointer state, then streams positions and
// pause/resume and hide/show events; the receiver tells whether its pointer is available and the
// size of the source screen that positions are given in. Both sides live in this class.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/module.h"
#include "protocol/pending_requests.h"

namespace wirelesscollaborationprotocol {

// "PointerColor", as a word.
enum PointerColorType : int32_t {
    POINTER_COLOR_RED = 0,
    POINTER_COLOR_GREEN = 1,
    POINTER_COLOR_BLUE = 2,
    POINTER_COLOR_YELLOW = 3,
};

// Identifiers stay the decimal text they travelled as; pointer ids and coordinates are numbers.
struct LaserPointerOpenResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
    bool isAccept = true;
    std::string rejectCode;
};
struct LaserPointerCloseResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct LaserPointerSetupResponseParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
    int32_t pointerId = 0;
    PointerColorType pointerColor = POINTER_COLOR_RED;
};
struct LaserPointerStateSyncResponeParm {
    int32_t messageId = 0;
    std::string clientId;
    bool laserpointerAvailable = false;
};
struct LaserPointerControlNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t pointerId = 0;
    int32_t x = 0;
    int32_t y = 0;
};
struct LaserPointerPauseResumeNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t pointerId = 0;
    bool paused = false;
};
struct LaserPointerHideShowNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t pointerId = 0;
    bool hidden = false;
};
struct LaserPointerStateNotificationParm {
    std::string clientId;
    bool laserpointerAvailable = false;
};
struct LaserPointerScreenInfoNotificationParm {
    std::string clientId;
    int32_t sourceScreenWidth = 0;
    int32_t sourceScreenHight = 0;
};
struct LaserPointerOpenRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct LaserPointerCloseRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct LaserPointerSetupRequestParm {
    int32_t messageId = 0;
    std::string sessionId;
    std::string clientId;
};
struct LaserPointerStateSyncRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};

class LaserPointerModule : public Module {
public:
    // Implemented by the host. Every slot is called on the channel's delivery thread, only while a
    // handler is set; the record lives for the call only.
    class LaserPointerModuleCallbackFunctionHandler {
    public:
        virtual ~LaserPointerModuleCallbackFunctionHandler() = default;
        // Receiver side: a request of the sender, kept pending until the matching reply builder.
        virtual void openRequest(LaserPointerOpenRequestParm& parm) = 0;
        virtual void closeRequest(LaserPointerCloseRequestParm& parm) = 0;
        virtual void setupRequest(LaserPointerSetupRequestParm& parm) = 0;
        virtual void stateSyncRequest(LaserPointerStateSyncRequestParm& parm) = 0;
        // Sender side: the receiver's answers (working state only).
        virtual void openResponse(LaserPointerOpenResponseParm& parm) = 0;
        virtual void closeResponse(LaserPointerCloseResponseParm& parm) = 0;
        virtual void setupResponse(LaserPointerSetupResponseParm& parm) = 0;
        virtual void stateSyncResponse(LaserPointerStateSyncResponeParm& parm) = 0;
        // Notifications, accepted in either role (working state only).
        virtual void controlNotification(LaserPointerControlNotificationParm& parm) = 0;
        virtual void pauseResumeNotification(LaserPointerPauseResumeNotificationParm& parm) = 0;
        virtual void hideShowNotification(LaserPointerHideShowNotificationParm& parm) = 0;
        virtual void stateNotification(LaserPointerStateNotificationParm& parm) = 0;
        virtual void screenInfoNotification(LaserPointerScreenInfoNotificationParm& parm) = 0;
        // A refused or unanswered setup or state sync (answers without a failed form): default ignores it.
        virtual void requestFailed(RequestFailedParm& parm) {}
    };

    static const std::string METHOD_LASER_POINTER_OPEN;
    static const std::string METHOD_LASER_POINTER_CLOSE;
    static const std::string METHOD_LASER_POINTER_SETUP;
    static const std::string METHOD_LASER_POINTER_STATESYNC;
    static const std::string METHOD_LASER_POINTER_CONTROL_NOTIFY;
    static const std::string METHOD_LASER_POINTER_PAUSE_RESUME_NOTIFY;
    static const std::string METHOD_LASER_POINTER_HIDE_SHOW_NOTIFY;
    static const std::string METHOD_LASER_POINTER_STATE_NOTIFY;
    static const std::string METHOD_LASER_POINTER_SCREEN_INFO_NOTIFY;

    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_STATE;
    static const std::string PARAM_SOURCE_SCREEN_HIGHT;
    static const std::string PARAM_SOURCE_SCREEN_WIDTH;
    static const std::string PARAM_POINTER_ID;
    static const std::string PARAM_POINTER_COLOR;
    static const std::string PARAM_X;
    static const std::string PARAM_Y;
    static const std::string PARAM_PAUSE_RESUME;
    static const std::string PARAM_HIDE_SHOW;

    static const std::string VALUE_COLOR_RED;
    static const std::string VALUE_COLOR_GREEN;
    static const std::string VALUE_COLOR_BLUE;
    static const std::string VALUE_COLOR_YELLOW;
    static const std::string VALUE_REJECT_MAX_DEVICES_REACHED;

    LaserPointerModule(Platform* platform, Protocol* protocol, Role role);
    ~LaserPointerModule() override;

    // Null switches the up-calls off. Call it on the delivery thread or while no message arrives.
    void setModuleFunctionHandler(LaserPointerModuleCallbackFunctionHandler* handler);

    // Sender side. Requests need a client connection; the pointer notifications may also be sent by a
    // receiver, once it has accepted an open. 1 handed to the protocol, 0 refused (nothing sent).
    int open(int clientId, int sessionId);
    int close(int clientId, int sessionId);
    int setup(int clientId, int sessionId);
    int stateSync(int clientId);
    int sendControlNotification(int clientId, int sessionId, int pointerId, int x, int y);
    int sendPauseResumeNotification(int clientId, int sessionId, int pointerId, bool paused);
    int sendHideShowNotification(int clientId, int sessionId, int pointerId, bool hidden);

    // Receiver side: replies to the pending requests (any thread) and the receiver's notifications.
    int acceptOpen(int clientId, int sessionId);
    int rejectOpen(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportSetup(int clientId, int sessionId, int pointerId, PointerColorType color);
    int reportState(int clientId, bool state);
    int stateNotify(LaserPointerStateNotificationParm& parm);
    int screenInfoNotification(LaserPointerScreenInfoNotificationParm& parm);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refused open or close reaches the sender's host as a refused open or a finished close;
    // -32007 (a newer request of the kind replaced this one) is only logged.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

    // The colour's word, empty for a value without one.
    static std::string colorWord(PointerColorType color);

private:
    template <typename Parm>
    using Slot = PendingSlot<Parm>;

    int sendPointerRequest(const char* operation, const std::string& method, int clientId, int sessionId);
    bool mayNotify(const char* operation, const char* refusal) const;

    int handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleSetupResponse(const jsonrpcpp::Response& response);
    int handleStateSyncResponse(const jsonrpcpp::Response& response);

    Role mRole;
    // Whether this side, as receiver, accepted the peer's last open; gates the receiver's notifications.
    std::atomic<bool> mOpenSuccess{false};
    PendingRequests mPending;
    Slot<LaserPointerOpenRequestParm> mOpenRequest;
    Slot<LaserPointerCloseRequestParm> mCloseRequest;
    Slot<LaserPointerSetupRequestParm> mSetupRequest;
    Slot<LaserPointerStateSyncRequestParm> mStateSyncRequest;
    LaserPointerModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
