// The "RemoteControl" module: the receiver drives this machine's input. The client half opens remote
// control for a sharing session, names the input kinds it takes, learns the receiver's source screen
// size and smart-control state, and receives the input events ("RemoteControl.Event"). The server half
// is the receiver's side.
//
// The module hands every well-formed event up; whether to act on it (remote control open and granted)
// is decided above it, by the remote-control handler and the session controller.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/module.h"

namespace wirelesscollaborationprotocol {

// The remote-control sub-modules; also the kind of an input event.
enum RemoteControlModuleName : int32_t {
    REMOTE_CONTROL_MODULE_MOUSE = 0,                  // "mouse"
    REMOTE_CONTROL_MODULE_KEYBOARD = 1,               // "keyboard"
    REMOTE_CONTROL_MODULE_TOUCH = 2,                  // "touch"
    REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE = 3,        // "simulator_mouse"
    REMOTE_CONTROL_MODULE_SIMULATOR_KEYBOARD = 4,     // "simulator_keyboard"
    REMOTE_CONTROL_MODULE_SIMULATOR_TOUCH = 5,        // "simulator_touch"
    REMOTE_CONTROL_MODULE_REMOTE_TEXT = 6,            // "remote_text"
    REMOTE_CONTROL_MODULE_SIMULATOR_REMOTE_TEXT = 7,  // "simulator_remote_text"
    REMOTE_CONTROL_MODULE_COMMAND = 8,                // "command"
};

struct RemoteControlOpenRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteControlCloseRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteControlSetupRequestParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    std::vector<RemoteControlModuleName> modules;
};
struct RemoteControlStateSyncRequestParm {
    int32_t id = 0;
    std::string clientId;
};
struct RemoteControlOpenResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    bool isAccept = false;
    std::string rejectCode;
};
struct RemoteControlCloseResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
};
struct RemoteControlSetupResponseParm {
    int32_t id = 0;
    std::string sessionId;
    std::string clientId;
    std::vector<RemoteControlModuleName> modules;
    uint32_t sourceScreenHeight = 0;  // wire key "SourceScreenHight"
    uint32_t sourceScreenWidth = 0;
};
struct RemoteControlStateSyncResponeParm {
    int32_t id = 0;
    std::string clientId;
    bool smartControlState = false;
};
struct RemoteControlStateNotificationParm {
    std::string clientId;
    bool smartControlState = false;
};
struct RemoteControlControlAreaNotificationParm {
    std::string clientId;
    uint32_t sourceScreenHeight = 0;
    uint32_t sourceScreenWidth = 0;
};

// Codes of the event alternatives. Mouse keys: 0 is the right button.
struct RemoteControlMouseEvent {
    int32_t action;  // "up" 0, "down" 1, "move" 2, "scroll" 3
    int32_t key;     // "right" 0, "middle" 1, "left" 2
    int32_t x;       // in the receiver's source screen, unscaled
    int32_t y;
};
struct RemoteControlKeyboardEvent {
    int32_t action;   // "up" 0, "down" 1
    int32_t keyCode;  // the receiver's key code, passed through
};
struct RemoteControlTouchEvent {
    int32_t action;  // "up" 0, "down" 1, "move" 2
    int32_t numberOfPoint;
    int32_t x;
    int32_t y;
};
struct RemoteControlRemoteTextEvent {
    static constexpr size_t CAPACITY = 20;  // bytes, the terminating NUL included
    char content[CAPACITY];
};
struct RemoteControlCommandEvent {
    int32_t action;  // "display_keyboard" 0, "hide_keyboard" 1
};

// One input event; only the alternative named by eventType holds a value.
struct RemoteControlEventNotificationParm {
    std::string clientId;
    std::string sessionId;
    RemoteControlModuleName eventType = REMOTE_CONTROL_MODULE_MOUSE;
    union {
        RemoteControlMouseEvent mouseEvent{};
        RemoteControlKeyboardEvent keyboardEvent;
        RemoteControlTouchEvent touchEvent;
        RemoteControlRemoteTextEvent remoteTextEvent;
        RemoteControlCommandEvent commandEvent;
    };
};

class RemoteControlModule : public Module {
public:
    // Implemented by the host. Called on the channel thread; each record lives for the call only.
    class RemoteControlModuleCallbackFunctionHandler {
    public:
        virtual ~RemoteControlModuleCallbackFunctionHandler() = default;
        // Server half: requests of the peer.
        virtual void openRequest(RemoteControlOpenRequestParm& parm) = 0;
        virtual void closeRequest(RemoteControlCloseRequestParm& parm) = 0;
        virtual void setupRequest(RemoteControlSetupRequestParm& parm) = 0;
        virtual void stateSyncRequest(RemoteControlStateSyncRequestParm& parm) = 0;
        // Client half.
        virtual void openResponse(RemoteControlOpenResponseParm& parm) = 0;
        virtual void closeResponse(RemoteControlCloseResponseParm& parm) = 0;
        virtual void setupResponse(RemoteControlSetupResponseParm& parm) = 0;
        virtual void stateSyncResponse(RemoteControlStateSyncResponeParm& parm) = 0;
        // A refused or unanswered request whose answer has no failed form (a setup): default ignores it.
        virtual void requestFailed(RequestFailedParm& parm) {}
        // Every well-formed event of the peer, unfiltered: the callee decides whether to act on it.
        virtual void controlEventFromNotification(RemoteControlEventNotificationParm& parm) = 0;
        virtual void stateNotification(RemoteControlStateNotificationParm& parm) = 0;
        virtual void controlAreaNotification(RemoteControlControlAreaNotificationParm& parm) = 0;
    };

    static const std::string METHOD_REMOTE_CONTROL_OPEN;
    static const std::string METHOD_REMOTE_CONTROL_CLOSE;
    static const std::string METHOD_REMOTE_CONTROL_STATESYNC;
    static const std::string METHOD_REMOTE_CONTROL_SETUP;
    static const std::string METHOD_REMOTE_CONTROL_EVENT;
    static const std::string METHOD_REMOTE_CONTROL_STATE_NOTIFY;
    static const std::string METHOD_REMOTE_CONTROL_CONTROL_AREA_NOTIFY;
    static const std::string PARAM_CLIENT_ID;
    static const std::string PARAM_SESSION_ID;
    static const std::string PARAM_IS_ACCEPT;
    static const std::string PARAM_REJECTION_CODE;
    static const std::string PARAM_MODULES;
    static const std::string PARAM_SOURCE_SCREEN_HIGHT;  // "SourceScreenHight", as the peers spell it
    static const std::string PARAM_SOURCE_SCREEN_WIDTH;
    static const std::string PARAM_SMARTCONTROL_STATE;
    static const std::string PARAM_MOUSE_EVENT;
    static const std::string PARAM_KEYBOARD_EVENT;
    static const std::string PARAM_TOUCH_EVENT;
    static const std::string PARAM_MOUSE_ACTION;
    static const std::string PARAM_MOUSE_KEY;
    static const std::string PARAM_KEYBOARD_ACTION;
    static const std::string PARAM_KEYBOARD_KEY_CODE;
    static const std::string PARAM_TOUCH_ACTION;
    static const std::string PARAM_TOUCH_NUMBER_OF_POINT;
    static const std::string PARAM_X;
    static const std::string PARAM_Y;
    static const std::string PARAM_REMOTE_TEXT_EVENT;
    static const std::string PARAM_REMOTE_TEXT_CONTENT;
    static const std::string PARAM_COMMAND_EVENT;
    static const std::string PARAM_COMMAND_ACTION;
    static const std::string VALUE_MODULES_MOUSE;
    static const std::string VALUE_MODULES_KEYBOARD;
    static const std::string VALUE_MODULES_TOUCH;
    static const std::string VALUE_MODULES_SIMULATOR_MOUSE;
    static const std::string VALUE_MODULES_SIMULATOR_KEYBOARD;
    static const std::string VALUE_MODULES_SIMULATOR_TOUCH;
    static const std::string VALUE_MODULES_REMOTE_TEXT;
    static const std::string VALUE_MODULES_SIMULATOR_REMOTE_TEXT;
    static const std::string VALUE_MODULES_COMMAND;
    static const std::string VALUE_ACTION_UP;
    static const std::string VALUE_ACTION_DOWN;
    static const std::string VALUE_ACTION_MOVE;
    static const std::string VALUE_ACTION_SCROLL;
    static const std::string VALUE_MOUSE_KEY_RIGHT;
    static const std::string VALUE_MOUSE_KEY_MIDDLE;
    static const std::string VALUE_MOUSE_KEY_LEFT;
    static const std::string VALUE_DISPLAY_KEYBOARD;
    static const std::string VALUE_HIDE_KEYBOARD;
    static const std::string VALUE_REJECT_MAX_DEVICES_REACHED;

    RemoteControlModule(Platform* platform, Protocol* protocol, Role role);
    ~RemoteControlModule() override;

    // Null is allowed and turns every up-call off.
    void setModuleFunctionHandler(RemoteControlModuleCallbackFunctionHandler* handler);

    // Client operations: 1 handed to the engine, 0 refused and nothing sent.
    int open(int clientId, int sessionId);
    int close(int clientId, int sessionId);
    // An empty list is refused. Clears the simulator permissions until the receiver's reply grants them.
    int setup(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules);
    int stateSync(int clientId);

    // Server half (the receiver's side): 1 sent, 0 refused.
    int reportOpenSuccess(int clientId, int sessionId);
    int reportOpenFailure(int clientId, int sessionId, std::string rejectCode);
    int reportClose(int clientId, int sessionId);
    int reportSetup(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules,
                    uint32_t sourceScreenHeight, uint32_t sourceScreenWidth);
    int reportState(int clientId, bool smartControlState);
    int stateNotify(RemoteControlStateNotificationParm& parm);
    int controlAreaNotify(RemoteControlControlAreaNotificationParm& parm);
    // Both roles: a server needs the input kind that its reportSetup enabled, a client the simulator
    // kind that the receiver's setup reply granted.
    int sendControlEventByNotification(RemoteControlEventNotificationParm& parm);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    // A refusal of, or no reply to, one of our requests: the host hears it as a failed answer.
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

    // Wire text of a sub-module, or nullptr outside 0 to 8.
    static const std::string* moduleWord(int module);

private:
    int handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request);
    int handleSetupResponse(const jsonrpcpp::Response& response);
    int handleStateSyncResponse(const jsonrpcpp::Response& response);
    int handleEventNotification(const jsonrpcpp::Parameter& params);
    int handleStateNotification(const jsonrpcpp::Parameter& params);
    int handleControlAreaNotification(const jsonrpcpp::Parameter& params);
    bool eventKindPermitted(int eventType, const char* operation);

    std::atomic<bool> mOpenSuccess{false};
    std::atomic<bool> mMouseEnabled{false};
    std::atomic<bool> mKeyboardEnabled{false};
    std::atomic<bool> mTouchEnabled{false};
    std::atomic<bool> mRemoteTextEnabled{false};
    std::atomic<bool> mMouseSimulatorEnabled{false};
    std::atomic<bool> mKeyboardSimulatorEnabled{false};
    std::atomic<bool> mTouchSimulatorEnabled{false};
    std::atomic<bool> mRemoteTextSimulatorEnabled{false};
    std::atomic<bool> mCommandEnabled{false};
    // A newer request of a kind takes the place of the one still waiting (which goes unanswered).
    PendingRequests mPending;
    PendingSlot<RemoteControlOpenRequestParm> mOpenRequest;
    PendingSlot<RemoteControlCloseRequestParm> mCloseRequest;
    PendingSlot<RemoteControlSetupRequestParm> mSetupRequest;
    PendingSlot<RemoteControlStateSyncRequestParm> mStateSyncRequest;
    RemoteControlModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
};

}  // namespace wirelesscollaborationprotocol
