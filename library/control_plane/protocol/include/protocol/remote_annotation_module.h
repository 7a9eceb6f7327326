// The "RemoteAnnotation" module: pen strokes drawn and erased on a canvas that the receiver lays over
// the shared picture, and, as a second independent mode, on a split-layout canvas. The client half
// (this machine) opens, sets up and closes the sessions and sends every pen event; the server half is
// the receiver's side, which answers the requests and may send the same notifications back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

// Written and read as "up", "down", "move"; any other value is refused both ways.
enum AnnotationPenEvent : int {
    // The action fields of the draw and erase records also start at this zero value, so a record
    // whose action was never filled in reads as a lifted pen, not as a stroke in progress.
    ANNOTATION_PEN_UP = 0,
    ANNOTATION_PEN_DOWN = 1,
    ANNOTATION_PEN_MOVE = 2,
};

// Identifiers are the decimal texts that travel on the wire; the caller converts them.
struct RemoteAnnotationOpenRequestParm {
    // The JSON-RPC id that ties an answer to its request. The notification records have no such
    // field, because a JSON-RPC notification carries no id and gets no reply.
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
// The fields match those of the open request, but the separate type lets the compiler stop a close
// from landing in a slot or handler meant for an open.
struct RemoteAnnotationCloseRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSetupRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
// There is no session here: checkVacancy and reportVacancy also take a client id alone, so the
// question is not tied to any one session.
struct RemoteAnnotationVacancyCheckRequestParm {
    int32_t id = 0;
    std::string clientId;
};
struct RemoteAnnotationOpenResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    // False by default, so an unfilled record reads as a refusal. A request that failed or got no
    // reply is also told to the host as a failed answer, so false need not mean that the receiver
    // itself said no.
    bool isAccept = false;
    // Free text: rejectOpen passes on whatever string its caller gives, so a reader needs a branch
    // for codes it does not know.
    std::string rejectCode;
};
// The record has no result field, so closeResponse alone does not tell the host how the receiver
// took the request.
struct RemoteAnnotationCloseResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSetupResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    // The receiver chooses this id and supplies it through reportSetup. The later canvas, draw and
    // erase calls must name it, so the client has to wait for this answer before it can fill them
    // in.
    int32_t annotationId = 0;
    // Both sizes are zero until filled in, so code that scales by them must check before it
    // divides.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::string defaultColorCode;
};
struct RemoteAnnotationVacancyCheckResponseParm {
    int32_t id = 0;
    std::string clientId;
    bool annotationVacancy = false;
};
struct RemoteAnnotationStateNotificationParm {
    std::string clientId;
    bool annotationState = false;
};
// Holds the same flag as the vacancy check response but no id: it arrives unasked and cannot be
// matched to a request.
struct RemoteAnnotationVacancyNotificationParm {
    std::string clientId;
    bool annotationVacancy = false;
};
// A question sent as a notification. It gets no reply of its own; the state comes back separately,
// as a RemoteAnnotationStateNotificationParm.
struct RemoteAnnotationRequestStateNotificationParm {
    std::string clientId;
};
struct RemoteAnnotationSetupCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t annotationId = 0;
    // Size and colour travel only in this record. Draw records hold just a point and an action, so
    // a change of pen has to be sent before the strokes it applies to.
    int32_t annotationPaintSize = 0;
    std::string colorCode;
};
struct RemoteAnnotationDrawCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t annotationId = 0;
    // One record holds one point, so a stroke is a series whose order matters: down at (10, 20), a
    // move to (14, 22), then up.
    int32_t x = 0;
    int32_t y = 0;
    AnnotationPenEvent action = ANNOTATION_PEN_UP;
};
// No field marks this as an erase; on the wire only the method name tells it from a draw.
struct RemoteAnnotationEraseCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t annotationId = 0;
    int32_t x = 0;
    int32_t y = 0;
    AnnotationPenEvent action = ANNOTATION_PEN_UP;
};

// Split layout.
struct RemoteAnnotationSplitLayoutOpenRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSplitLayoutCloseRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSplitLayoutSetupRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSplitLayoutOpenResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    bool isAccept = false;
    std::string rejectCode;
};
struct RemoteAnnotationSplitLayoutCloseResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteAnnotationSplitLayoutSetupResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    int32_t slAnnotationId = 0;
    // The receiver states this limit through reportSLSetup. The undo call takes no count, so
    // keeping track of the steps is left to whoever uses the limit.
    int32_t maxUndoCount = 0;
};
// Here the sender tells the receiver the image size. In the plain mode the sizes go the other way,
// from the receiver in its setup response.
struct RemoteAnnotationSplitLayoutSetupSourceNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t slAnnotationId = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
};
struct RemoteAnnotationSplitLayoutSetupCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t slAnnotationId = 0;
    int32_t annotationPaintSize = 0;
    std::string colorCode;
};
// x and y are the received texts ("12.500000"), unchanged.
struct RemoteAnnotationSplitLayoutDrawCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t slAnnotationId = 0;
    // The host must parse this text itself before it can calculate with it, unlike the integer
    // coordinates of the plain mode.
    std::string x;
    std::string y;
    AnnotationPenEvent action = ANNOTATION_PEN_UP;
};
struct RemoteAnnotationSplitLayoutEraseCanvasNotificationParm {
    std::string clientId;
    std::string sessionId;
    int32_t slAnnotationId = 0;
    std::string x;
    std::string y;
    AnnotationPenEvent action = ANNOTATION_PEN_UP;
};

// Sits between the host and the protocol engine: public calls turn into outgoing messages, and the
// json handlers turn incoming ones into records for the host's handler. Each mode has one open
// flag and one waiting slot per request kind, not one per client or session, so an object cannot
// follow several sessions of the same mode side by side.
class RemoteAnnotationModule : public Module {
public:
    // Implemented by the host. Called on the channel thread; each record lives for the call only.
    class RemoteAnnotationModuleCallbackFunctionHandler {
    public:
        virtual ~RemoteAnnotationModuleCallbackFunctionHandler() = default;
        // The host answers with acceptOpen or rejectOpen. Neither takes parm.id, because the
        // module keeps the waiting request itself. A host that answers later must copy the client
        // and session ids before it returns.
        virtual void openRequest(RemoteAnnotationOpenRequestParm& parm) = 0;
        virtual void closeRequest(RemoteAnnotationCloseRequestParm& parm) = 0;
        virtual void setupRequest(RemoteAnnotationSetupRequestParm& parm) = 0;
        virtual void vacancyCheckRequest(RemoteAnnotationVacancyCheckRequestParm& parm) = 0;
        // The client half starts here. These methods are pure virtual, so a host that plays just
        // one role must still define those of the other, if only with empty bodies.
        virtual void openResponse(RemoteAnnotationOpenResponseParm& parm) = 0;
        virtual void closeResponse(RemoteAnnotationCloseResponseParm& parm) = 0;
        virtual void setupResponse(RemoteAnnotationSetupResponseParm& parm) = 0;
        virtual void vacancyCheckResponse(RemoteAnnotationVacancyCheckResponseParm& parm) = 0;
        virtual void updateStateNotification(RemoteAnnotationStateNotificationParm& parm) = 0;
        virtual void updateVacancyNotification(RemoteAnnotationVacancyNotificationParm& parm) = 0;
        // The peer wants to know the current state; reportState is the call that tells it.
        virtual void requestStateNotification(RemoteAnnotationRequestStateNotificationParm& parm) = 0;
        virtual void setupCanvasNotification(RemoteAnnotationSetupCanvasNotificationParm& parm) = 0;
        virtual void drawCanvasNotification(RemoteAnnotationDrawCanvasNotificationParm& parm) = 0;
        virtual void eraseCanvasNotification(RemoteAnnotationEraseCanvasNotificationParm& parm) = 0;
        virtual void openSLRequest(RemoteAnnotationSplitLayoutOpenRequestParm& parm) = 0;
        virtual void closeSLRequest(RemoteAnnotationSplitLayoutCloseRequestParm& parm) = 0;
        virtual void setupSLRequest(RemoteAnnotationSplitLayoutSetupRequestParm& parm) = 0;
        virtual void openSLResponse(RemoteAnnotationSplitLayoutOpenResponseParm& parm) = 0;
        virtual void closeSLResponse(RemoteAnnotationSplitLayoutCloseResponseParm& parm) = 0;
        virtual void setupSLResponse(RemoteAnnotationSplitLayoutSetupResponseParm& parm) = 0;
        // A refused or unanswered request whose answer has no failed form (a setup): default ignores it.
        virtual void requestFailed(RequestFailedParm& parm) {}
        virtual void setupSLSourceNotification(RemoteAnnotationSplitLayoutSetupSourceNotificationParm& parm) = 0;
        virtual void setupSLCanvasNotification(RemoteAnnotationSplitLayoutSetupCanvasNotificationParm& parm) = 0;
        virtual void drawSLCanvasNotification(RemoteAnnotationSplitLayoutDrawCanvasNotificationParm& parm) = 0;
        virtual void eraseSLCanvasNotification(RemoteAnnotationSplitLayoutEraseCanvasNotificationParm& parm) = 0;
        // Clear, undo and redo need no point or pen action, so they come as plain values. The
        // strings are copies, which the host may keep after the call, unlike the records.
        virtual void clearSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) = 0;
        virtual void undoSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) = 0;
        virtual void redoSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) = 0;
    };

    // These strings are built when the program starts, so a static object in another source file
    // cannot count on them being ready in its own constructor.
    static const std::string METHOD_REMOTE_ANNOTATION_OPEN;
    static const std::string METHOD_REMOTE_ANNOTATION_CLOSE;
    static const std::string METHOD_REMOTE_ANNOTATION_SETUP;
    static const std::string METHOD_REMOTE_ANNOTATION_VACANCY_CHECK;
    static const std::string METHOD_REMOTE_ANNOTATION_VACANCY_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_STATE_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SETUP_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_ERASE_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_REQUEST_STATE_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SOURCE_SETUP_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_SETUP_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_ERASE_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY;
    static const std::string METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_REDO_NOTIFY;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_ANNOTATION_STATE;
    static const std::string PARAM_ANNOTATION_ID;
    static const std::string PARAM_ANNOTATION_DEFAULT_COLOR_CODE;
    static const std::string PARAM_ANNOTATION_VACANCY;
    static const std::string PARAM_SPLIT_LAYOUT_ANNOTATION_ID;
    static const std::string PARAM_ANNOTATION_COLOR_CODE;
    static const std::string PARAM_ANNOTATION_PAINT_SIZE;
    static const std::string PARAM_ANNOTATION_SCREEN_WIDTH;
    static const std::string PARAM_ANNOTATION_SCREEN_HEIGHT;
    static const std::string PARAM_ANNOTATION_IMAGE_WIDTH;
    static const std::string PARAM_ANNOTATION_IMAGE_HEIGHT;
    static const std::string PARAM_MAX_UNDO_COUNT;
    static const std::string PARAM_X;
    static const std::string PARAM_Y;
    static const std::string PARAM_ANNOTATION_ACTION;
    static const std::string VALUE_ACTION_UP;
    static const std::string VALUE_ACTION_DOWN;
    static const std::string VALUE_ACTION_MOVE;
    static const std::string VALUE_REJECT_MAX_DEVICES_REACHED;

    // The role is given once and has no setter. The handler starts as null, so messages that
    // arrive before setModuleFunctionHandler is called reach no host.
    RemoteAnnotationModule(Platform* platform, Protocol* protocol, Role role);
    ~RemoteAnnotationModule() override;

    // Null is allowed and turns every up-call off.
    void setModuleFunctionHandler(RemoteAnnotationModuleCallbackFunctionHandler* handler);

    // Client operations: 1 handed to the engine, 0 refused and nothing sent.
    int open(int clientId, int sessionId);
    int close(int clientId, int sessionId);
    // The working order is open, an accepting openResponse, setup, setupResponse with the
    // annotation id, the canvas setup, then pen events. A return of 1 says only that the request
    // left; the outcome comes later through the handler.
    int setup(int clientId, int sessionId);
    int checkVacancy(int clientId);
    // Sent as a notification, so no failure is reported if the peer stays silent.
    int requestStateNotification(int clientId);
    // Canvas notifications: either side; a server sends them only while the peer's open is accepted.
    int sendSetupCanvasNotification(int clientId, int sessionId, int annotationId, int paintSize, std::string colorCode);
    // An action outside the three pen values, such as a cast 3, is refused, so the call returns 0
    // and sends nothing.
    int sendDrawCanvasNotification(int clientId, int sessionId, int annotationId, int x, int y, AnnotationPenEvent action);
    int sendEraseCanvasNotification(int clientId, int sessionId, int annotationId, int x, int y, AnnotationPenEvent action);

    // Split layout, independent of the plain session on the wire.
    int openSL(int clientId, int sessionId);
    // Concerns the split-layout session alone; a plain session that is open at the same time has
    // its own flag and its own close.
    int closeSL(int clientId, int sessionId);
    int setupSL(int clientId, int sessionId);
    int sendSLSetupSourceNotification(int clientId, int sessionId, int slAnnotationId, int imageWidth, int imageHeight);
    int sendSLSetupCanvasNotification(int clientId, int sessionId, int slAnnotationId, int paintSize, std::string colorCode);
    // x and y travel as decimal texts with six digits after the point ("12.500000").
    int sendSLDrawCanvasNotification(int clientId, int sessionId, int slAnnotationId, float x, float y,
                                     AnnotationPenEvent action);
    // Six digits after the point do not mean six exact ones: the float nearest to 1234.56789 goes
    // out as "1234.567871", and 0.0000004 becomes "0.000000".
    int sendSLEraseCanvasNotification(int clientId, int sessionId, int slAnnotationId, float x, float y,
                                      AnnotationPenEvent action);
    int sendSLClearCanvasNotification(int clientId, int sessionId, int slAnnotationId);
    int sendSLUndoCanvasNotification(int clientId, int sessionId, int slAnnotationId);
    int sendSLRedoCanvasNotification(int clientId, int sessionId, int slAnnotationId);

    // Server half (the receiver's side): 1 sent, 0 refused.
    int acceptOpen(int clientId, int sessionId);
    // A rejection is not an accepted open, so it does not entitle the server to send canvas
    // notifications.
    int rejectOpen(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportSetup(int clientId, int sessionId, int annotationId, int screenWidth, int screenHeight,
                    std::string defaultColorCode);
    // Answers a vacancy check that is waiting. To announce a change unasked, use notifyVacancy,
    // which needs no request.
    int reportVacancy(int clientId, bool vacancy);
    // Although it stands among the answers, there is no state request with an id to reply to; the
    // state travels as a notification.
    int reportState(int clientId, bool state);
    int notifyVacancy(int clientId, bool vacancy);
    int acceptSLOpen(int clientId, int sessionId);
    int rejectSLOpen(int clientId, int sessionId, std::string rejectCode);
    int reportSLClose(int clientId, int sessionId);
    int reportSLSetup(int clientId, int sessionId, int slAnnotationId, int maxUndoCount);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    // A JSON-RPC response names no method, so the original request comes along to show which kind
    // of answer this is.
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refusal of, or no reply to, one of our requests: the host hears it as a failed answer.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    // Chooses between mIsOpen and mIsSLOpen by splitLayout, so an accepted plain open does not
    // unlock the split-layout notifications, nor the reverse.
    bool gateOpen(const char* operation, bool splitLayout);
    int sendGatedNotification(const char* operation, bool splitLayout, const std::string& method, const Json& params);
    // Takes params by value, so the action text can be added to its own copy without changing the
    // caller's object.
    int sendPenNotification(const char* operation, bool splitLayout, const std::string& method, Json params,
                            AnnotationPenEvent action);
    int handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request, bool splitLayout);
    int handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request, bool splitLayout);
    // The two modes have separate setup handlers because their answers differ: this one carries
    // screen sizes and a colour, the split-layout one an undo limit. Open and close answers have
    // the same fields in both modes, so there a flag is enough.
    int handleSetupResponse(const jsonrpcpp::Response& response);
    int handleSLSetupResponse(const jsonrpcpp::Response& response);
    int handleVacancyCheckResponse(const jsonrpcpp::Response& response);
    int handleNotification(const std::string& method, const jsonrpcpp::Parameter& params);
    // One handler per notification method (draw and erase share one, as do clear, undo and redo).
    int handleStateNotification(const std::string& method, const Json& params);
    int handleRequestStateNotification(const std::string& method, const Json& params);
    int handleVacancyNotification(const std::string& method, const Json& params);
    int handleSetupNotification(const std::string& method, const Json& params);
    int handleSLSourceSetupNotification(const std::string& method, const Json& params);
    int handleSLDrawSetupNotification(const std::string& method, const Json& params);
    // The method argument is what separates a draw from an erase here, since their parameters look
    // alike.
    int handleDrawNotification(const std::string& method, const Json& params);
    int handleSLDrawNotification(const std::string& method, const Json& params);
    int handleSLStepNotification(const std::string& method, const Json& params);
    // Returns int like the handlers, so that a handler can end with its result.
    int invalidNotification(const char* text) const;
    // An empty result means the notification was refused, so the caller must test it before use.
    // Zero could not signal this, because it is the valid pen-up action. fieldsOk brings in the
    // caller's check of the other fields, so one test covers them all.
    std::optional<AnnotationPenEvent> penActionOf(const Json& params, bool fieldsOk, const char* invalidText) const;

    Role mRole;
    // Atomic because messages arrive on the channel thread while the host may call from another.
    // This covers single reads and writes, not a sequence of them.
    std::atomic<bool> mIsOpen{false};
    // A newer request of a kind takes the place of the one still waiting (which goes unanswered).
    PendingRequests mPending;
    // For example, if open 5 is waiting and open 6 arrives, the slot holds 6, and the host's next
    // answer concerns 6.
    PendingSlot<RemoteAnnotationOpenRequestParm> mOpenRequest;
    PendingSlot<RemoteAnnotationCloseRequestParm> mCloseRequest;
    PendingSlot<RemoteAnnotationSetupRequestParm> mSetupRequest;
    PendingSlot<RemoteAnnotationVacancyCheckRequestParm> mVacancyCheckRequest;
    std::atomic<bool> mIsSLOpen{false};
    // Kept apart from the plain slots, so that a plain open cannot push out a split-layout open
    // that is still waiting.
    PendingSlot<RemoteAnnotationSplitLayoutOpenRequestParm> mSLOpenRequest;
    PendingSlot<RemoteAnnotationSplitLayoutCloseRequestParm> mSLCloseRequest;
    PendingSlot<RemoteAnnotationSplitLayoutSetupRequestParm> mSLSetupRequest;
    // A plain pointer, so the handler must stay alive until it is replaced, set to null, or the
    // module is gone.
    RemoteAnnotationModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
