// The "Moderation" module: one sender asks for the moderator role (with the moderator password when
// the receiver wants one), fetches the presenter list and decides who is shown and how; the receiver
// answers with status words and pushes list, role, control and password notifications.
// Both sides live in this class; the sender drives the client half only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

enum ModerationRole : int32_t {
    MODERATION_ROLE_ATTENDEE = 0,   // "attendee"
    MODERATION_ROLE_MODERATOR = 1,  // "moderator"
    MODERATION_ROLE_PRESENTER = 2,  // "presenter"
};

enum ModerationLoginType : int32_t {
    MODERATION_LOGIN_TYPE_NONE = 0,      // no moderator password in force
    MODERATION_LOGIN_TYPE_PASSWORD = 1,  // a moderator password is in force
};

enum ModerationControl : int32_t {
    MODERATION_CONTROL_PAUSE = 0,
    MODERATION_CONTROL_RESUME = 1,
    MODERATION_CONTROL_MUTE = 2,
    MODERATION_CONTROL_UNMUTE = 3,
    MODERATION_CONTROL_START = 4,
    MODERATION_CONTROL_STOP = 5,
    MODERATION_CONTROL_DISCONNECT = 6,
    MODERATION_CONTROL_DISCONNECT_ALL = 7,
    MODERATION_CONTROL_THUMBNAIL = 8,
    MODERATION_CONTROL_LOCK = 9,
    MODERATION_CONTROL_UNLOCK = 10,
    MODERATION_CONTROL_NONE = 11,  // no "Action" key
};

enum ModerationFocus : int32_t {
    MODERATION_FOCUS_FALSE = 0,
    MODERATION_FOCUS_TRUE = 1,
    MODERATION_FOCUS_NONE = 2,
};

enum ModerationPosition : int32_t {
    MODERATION_POSITION_0 = 0,  // the four places of the split layout
    MODERATION_POSITION_1 = 1,
    MODERATION_POSITION_2 = 2,
    MODERATION_POSITION_3 = 3,
    MODERATION_POSITION_AUTO = 4,
    MODERATION_POSITION_NONE = 5,  // no "Position" key
};

enum ModerationSessionType : int32_t {
    MODERATION_SESSION_TYPE_NONE = 0,  // accepted in lists only, never sent
    MODERATION_SESSION_TYPE_SCREEN = 1,
    MODERATION_SESSION_TYPE_WINDOW = 2,
    MODERATION_SESSION_TYPE_MEDIA = 3,
    MODERATION_SESSION_TYPE_FILE = 4,
    MODERATION_SESSION_TYPE_TEXT = 5,
    MODERATION_SESSION_TYPE_CAMERA = 6,
    MODERATION_SESSION_TYPE_BINARY = 7,
    MODERATION_SESSION_TYPE_ANY2ANY = 8,
    MODERATION_SESSION_TYPE_VIDEO = 9,
};

// The "Status" word of a reply.
enum ModerationError : int32_t {
    MODERATION_ERROR_SUCCESS = 0,
    MODERATION_ERROR_REACH_LIMIT = 1,
    MODERATION_ERROR_INVALID_PASSWORD = 2,
    MODERATION_ERROR_SESSION_STARTED = 3,
    MODERATION_ERROR_CLIENT_DISCONNECTED = 4,
    MODERATION_ERROR_UNSUPPORTED_MODULE = 5,
    MODERATION_ERROR_UNKNOWN = 7,  // a word the reply's method does not know, or an error reply
};

struct ModerationSessionInfo {
    std::string sessionId;
    ModerationSessionType sessionType = MODERATION_SESSION_TYPE_NONE;
    int32_t state = 0;  // 0 "online", 1 "playing", 2 "paused"
    int32_t audio = 2;  // 0 "unmute", 1 "mute", 2 none
    ModerationFocus focus = MODERATION_FOCUS_NONE;
    ModerationPosition position = MODERATION_POSITION_NONE;
};

struct ModerationClientInfo {
    std::string clientName;
    std::string clientId;
    bool clientStreaming = false;
    std::vector<ModerationSessionInfo> sessions;
};

// Requests of the peer (receiver side). messageId is the id the reply must carry.
struct ModerationOpenRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationCloseRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationStartRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationStopRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationListSyncRequestParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationRoleChangeRequestParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationRole role = MODERATION_ROLE_ATTENDEE;
    std::string verificationOfNone;
    std::string verificationOfPinHash;  // the moderator password: never logged
};
struct ModerationControlRequestParm {
    int32_t messageId = 0;
    std::string clientId;  // empty when the request carries no "ClientID"
    std::string presenterId;
    std::string sessionId;
    ModerationControl action = MODERATION_CONTROL_NONE;
    ModerationPosition position = MODERATION_POSITION_NONE;
    ModerationFocus focus = MODERATION_FOCUS_NONE;
    int32_t permission = 0;
};
struct ModerationPasswordChangeRequestParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationLoginType loginType = MODERATION_LOGIN_TYPE_NONE;
    std::string password;     // never logged
    std::string newPassword;  // never logged
};

// Replies of the peer (sender side). messageId is the reply's id, equal to the request's.
struct ModerationOpenResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationError error = MODERATION_ERROR_UNKNOWN;
};
struct ModerationCloseResponseParm {
    int32_t messageId = 0;
    std::string clientId;
};
struct ModerationStartResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationLoginType loginType = MODERATION_LOGIN_TYPE_NONE;
    uint64_t passwordLength = 0;  // set only for MODERATION_LOGIN_TYPE_PASSWORD
};
struct ModerationStopResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    bool result = false;  // the reply's result was the string "OK"
};
struct ModerationRoleChangeResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationError error = MODERATION_ERROR_UNKNOWN;
};
struct ModerationListSyncResponseParm {
    int32_t messageId = 0;
    std::vector<ModerationClientInfo> clients;
};
struct ModerationControlResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    std::string presenterId;
    std::string sessionId;
    ModerationError error = MODERATION_ERROR_UNKNOWN;
};
struct ModerationPasswordChangeResponseParm {
    int32_t messageId = 0;
    std::string clientId;
    ModerationError error = MODERATION_ERROR_UNKNOWN;
};

// Notifications of the receiver (sender side; "Moderation.Setup" travels both ways).
struct ModerationSetupNotificationParm {
    std::string clientId;
    std::string sessionId;
    std::string sdp;
    std::string ice;
    ModerationSessionType type = MODERATION_SESSION_TYPE_NONE;
};
struct ModerationListNotifyNotificationParm {
    std::vector<ModerationClientInfo> clients;
};
struct ModerationRoleNotifyNotificationParm {
    std::string clientId;
    ModerationRole role = MODERATION_ROLE_ATTENDEE;
    std::string moderatorName;
};
struct ModerationRequestControlNotificationParm {
    std::string clientId;
    ModerationControl action = MODERATION_CONTROL_NONE;
    int32_t permission = 0;
};
struct ModerationPasswordChangeNotificationParm {
    std::string clientId;
    uint64_t passwordLength = 0;  // 0: no moderator password in force any more
};

class ModerationModule : public Module {
public:
    // Implemented by the host; every slot is called on the channel thread. Request slots serve the
    // receiver side, the others the sender side.
    class ModerationModuleCallbackFunctionHandler {
    public:
        virtual ~ModerationModuleCallbackFunctionHandler() = default;
        virtual void openRequest(ModerationOpenRequestParm& parm) = 0;
        virtual void closeRequest(ModerationCloseRequestParm& parm) = 0;
        virtual void startRequest(ModerationStartRequestParm& parm) = 0;
        virtual void stopRequest(ModerationStopRequestParm& parm) = 0;
        virtual void roleChangeRequest(ModerationRoleChangeRequestParm& parm) = 0;
        virtual void listSyncRequest(ModerationListSyncRequestParm& parm) = 0;
        virtual void controlRequest(ModerationControlRequestParm& parm) = 0;
        virtual void passwordChangeRequest(ModerationPasswordChangeRequestParm& parm) = 0;
        virtual void openResponse(ModerationOpenResponseParm& parm) = 0;
        virtual void closeResponse(ModerationCloseResponseParm& parm) = 0;
        virtual void startResponse(ModerationStartResponseParm& parm) = 0;
        virtual void stopResponse(ModerationStopResponseParm& parm) = 0;
        virtual void roleChangeResponse(ModerationRoleChangeResponseParm& parm) = 0;
        virtual void listSyncResponse(ModerationListSyncResponseParm& parm) = 0;
        virtual void controlResponse(ModerationControlResponseParm& parm) = 0;
        virtual void passwordChangeResponse(ModerationPasswordChangeResponseParm& parm) = 0;
        virtual void setupNotification(ModerationSetupNotificationParm& parm) = 0;
        virtual void listNotifyNotification(ModerationListNotifyNotificationParm& parm) = 0;
        virtual void roleNotifyNotification(ModerationRoleNotifyNotificationParm& parm) = 0;
        virtual void requestControlNotification(ModerationRequestControlNotificationParm& parm) = 0;
        virtual void passwordChangeNotification(ModerationPasswordChangeNotificationParm& parm) = 0;
        // A refused or unanswered start or list sync (answers without a failed form): default ignores it.
        virtual void requestFailed(RequestFailedParm& parm) {}
    };

    static const std::string METHOD_MODERATION_OPEN;
    static const std::string METHOD_MODERATION_CLOSE;
    static const std::string METHOD_MODERATION_START;
    static const std::string METHOD_MODERATION_STOP;
    static const std::string METHOD_MODERATION_ROLECHANGE;
    static const std::string METHOD_MODERATION_SETUP;
    static const std::string METHOD_MODERATION_PASSWORD_CHANGE;  // the notification
    static const std::string METHOD_MODERATION_LISTSYNC;
    static const std::string METHOD_MODERATION_CONTROL;
    static const std::string METHOD_MODERATION_PASSWORDCHANGE;  // the request (same word)
    static const std::string METHOD_MODERATION_LISTNOTIFY;
    static const std::string METHOD_MODERATION_ROLENOTIFY;
    static const std::string METHOD_MODERATION_REQUEST_CONTROL;

    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_STATUS;
    static const std::string PARAM_LOGIN_TYPE;
    static const std::string PARAM_PASSWORD_LENGTH;
    static const std::string PARAM_ROLE;
    static const std::string PARAM_MODERATORNAME;
    static const std::string PARAM_VERIFICATION_OF_PIN_HASH;
    static const std::string PARAM_VERIFICATION_OF_NONE;
    static const std::string PARAM_PRESENTER_ID;
    static const std::string PARAM_CLIENTS;
    static const std::string PARAM_CLIENT_NAME;
    static const std::string PARAM_CLIENT_STREAMING;
    static const std::string PARAM_SESSIONS;
    static const std::string PARAM_SUPPORT_TYPE;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_SESSION_TYPE;
    static const std::string PARAM_TYPE;
    static const std::string PARAM_SDP;
    static const std::string PARAM_ICE;
    static const std::string PARAM_AUDIO;
    static const std::string PARAM_ACTION;
    static const std::string PARAM_POSITION;
    static const std::string PARAM_FOCUS;
    static const std::string PARAM_STATE;
    static const std::string PARAM_PASSWORD;
    static const std::string PARAM_NEW_PASSWORD;
    static const std::string PARAM_PERMISSION;
    static const std::string PARAM_TIME;

    static const std::string VALUE_STATUS_SUCCESS;
    static const std::string VALUE_STATUS_REACH_LIMIT;
    static const std::string VALUE_STATUS_INVALID_PASSWORD;
    static const std::string VALUE_STATUS_SESSION_STARTED;
    static const std::string VALUE_STATUS_CLIENT_DISCONNECTED;
    static const std::string VALUE_STATUS_UNSUPPORTED_MODULE;
    static const std::string VALUE_ROLE_ATTENDEE;
    static const std::string VALUE_ROLE_MODERATOR;
    static const std::string VALUE_ROLE_PRESENTER;
    static const std::string VALUE_SCREEN;
    static const std::string VALUE_WINDOW;
    static const std::string VALUE_MEDIA;
    static const std::string VALUE_FILE;
    static const std::string VALUE_TEXT;
    static const std::string VALUE_CAMERA;
    static const std::string VALUE_BINARY;
    static const std::string VALUE_ANY2ANY;
    static const std::string VALUE_VIDEO;
    static const std::string VALUE_POSITION_0;
    static const std::string VALUE_POSITION_1;
    static const std::string VALUE_POSITION_2;
    static const std::string VALUE_POSITION_3;
    static const std::string VALUE_POSITION_AUTO;
    static const std::string VALUE_FOCUS_FALSE;
    static const std::string VALUE_FOCUS_TRUE;
    static const std::string VALUE_CONTROL_PAUSE;
    static const std::string VALUE_CONTROL_RESUME;
    static const std::string VALUE_CONTROL_MUTE;
    static const std::string VALUE_CONTROL_UNMUTE;
    static const std::string VALUE_CONTROL_START;
    static const std::string VALUE_CONTROL_STOP;
    static const std::string VALUE_CONTROL_DISCONNECT;
    static const std::string VALUE_CONTROL_DISCONNECT_ALL;
    static const std::string VALUE_CONTROL_THUMBNAIL;
    static const std::string VALUE_CONTROL_LOCK;
    static const std::string VALUE_CONTROL_UNLOCK;
    static const std::string VALUE_CONTROL_LOCK_ALL;
    static const std::string VALUE_CONTROL_UNLOCK_ALL;
    static const std::string VALUE_STATE_ONLINE;
    static const std::string VALUE_STATE_PLAYING;
    static const std::string VALUE_STATE_PAUSED;
    static const std::string VALUE_AUDIO_MUTE;
    static const std::string VALUE_AUDIO_UNMUTE;
    static const std::string VALUE_NONE;
    static const std::string VALUE_PASSWORD;

    ModerationModule(Platform* platform, Protocol* protocol, Role role);
    ~ModerationModule() override;

    void setModuleFunctionHandler(ModerationModuleCallbackFunctionHandler* handler);

    // Sender side: 1 handed to the Protocol, 0 refused (not a client connection, bad argument).
    int open(int clientId);
    int close(int clientId);
    int start(int clientId);
    int stop(int clientId);
    int listSync(int clientId);
    // The first text is not sent; verification is the moderator password for login type password.
    int roleChange(int clientId, ModerationLoginType loginType, std::string unused, std::string verification,
                   ModerationRole role);
    int control(int clientId, int presenterId, int sessionId, ModerationControl action, ModerationFocus focus,
                ModerationPosition position, int permission);
    int passwordChange(int clientId, ModerationLoginType loginType, std::string password, std::string newPassword);
    // Either side: the media set-up of a moderation preview.
    int setupNotify(int clientId, int sessionId, ModerationSessionType type, std::string sdp, std::string ice);

    // Receiver side: answer the pending request of each kind (1 sent, 0 refused).
    int acceptOpen(int clientId, ModerationError error);
    int rejectOpen(int clientId);
    int reportClose(int clientId);
    int reportStart(int clientId, int passwordLength, bool withLoginType);
    int reportStop(int clientId, bool success);
    int reportRoleChange(int clientId, ModerationError error);
    int reportListSync(ModerationListSyncResponseParm& parm);
    int reportControl(int clientId, int presenterId, int sessionId, ModerationError error);
    int reportPasswordChange(int clientId, ModerationError error);
    // Receiver side notifications.
    int listNotify(ModerationListNotifyNotificationParm& parm);
    int roleNotify(int clientId, ModerationRole role, std::string moderatorName);
    int requestControl(int clientId, ModerationControl action, int permission);
    int passwordchangeNotify(int clientId, int passwordLength);

    // Receiver side: whether this connection's sender holds the moderator role (granted by a
    // successful reportRoleChange to a moderator request). Only that sender may send controls.
    bool holdsModeratorRole() const { return mModeratorGranted; }

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;
    // The receiver refused one of our requests: the caller waiting for that answer gets a failure.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;

private:
    int sendClientIdRequest(const char* operation, const std::string& method, int clientId);
    // Sender side: one handler per reply, chosen by the method of our request.
    int handleResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleOpenReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleCloseReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleStartReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleStopReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleRoleChangeReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleListSyncReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleControlReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handlePasswordChangeReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    bool readStatusReply(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                         std::string& status) const;
    static std::string ownClientId(const jsonrpcpp::Request& request);
    static ModerationControlResponseParm controlAnswerTo(int32_t messageId, const jsonrpcpp::Request& request);
    int handleNotification(const jsonrpcpp::Notification& notification);

    // Receiver side: one handler per request method.
    int handleRequest(const jsonrpcpp::Request& request);
    int handleControlRequest(const jsonrpcpp::Request& request);
    int handleRoleChangeRequest(const jsonrpcpp::Request& request);
    int handlePasswordChangeRequest(const jsonrpcpp::Request& request);
    template <typename Parm, PendingSlot<Parm> ModerationModule::*Slot,
              void (ModerationModuleCallbackFunctionHandler::*Up)(Parm&)>
    int handleClientIdRequest(const jsonrpcpp::Request& request);
    int dropRequest(const jsonrpcpp::Request& request, const char* what);
    std::optional<std::string> requestClientId(const jsonrpcpp::Request& request);
    // Parses a presenter list; audioDefault is the audio of a session without "Audio".
    bool parseClients(const Json& clients, int32_t audioDefault, std::vector<ModerationClientInfo>& out,
                      const char* operation) const;
    static Json writeClients(const std::vector<ModerationClientInfo>& clients);

    Role mRole;
    PendingRequests mPending;
    PendingSlot<ModerationOpenRequestParm> mOpenRequest;
    PendingSlot<ModerationCloseRequestParm> mCloseRequest;
    PendingSlot<ModerationStartRequestParm> mStartRequest;
    PendingSlot<ModerationStopRequestParm> mStopRequest;
    PendingSlot<ModerationRoleChangeRequestParm> mRoleChangeRequest;
    PendingSlot<ModerationListSyncRequestParm> mListSyncRequest;
    PendingSlot<ModerationControlRequestParm> mControlRequest;
    PendingSlot<ModerationPasswordChangeRequestParm> mPasswordChangeRequest;
    ModerationModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
    bool mModeratorGranted = false;
    std::string mModeratorClientId;
};

}  // namespace wirelesscollaborationprotocol
