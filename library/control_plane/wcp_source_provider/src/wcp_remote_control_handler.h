// The sender's side of remote control: the receiver's touch screen, mouse and keyboard drive this
// machine. Opens one remote-control session, asks for the input kinds, and hands the receiver's
// input events to the application, which injects them.
//
// Injected input is the most powerful thing a receiver can do here, so an event is passed up only
// while the session is open (the receiver accepted it), the setup answer granted that kind, and the
// event names this sender and that session; anything else is dropped with a log line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/remote_control_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPRemoteControlHandler
    : public WCPFeatureHandler<wirelesscollaborationprotocol::RemoteControlModule>,
      public wirelesscollaborationprotocol::RemoteControlModule::RemoteControlModuleCallbackFunctionHandler {
public:
    WCPRemoteControlHandler(WCPSource* source, wirelesscollaborationprotocol::RemoteControlModule* module);
    // Uninstalls itself from the module first: the module calls its handler for as long as it is set.
    ~WCPRemoteControlHandler() override;

    // Sends an open only when no session is held (until a close); always 0.
    int32_t openRemoteControl(int clientId, int sessionId);
    // Sends nothing for a negative session id; always 0.
    int32_t closeRemoteControl(int clientId, int sessionId);
    // -32757 for a negative session id or an input kind other than mouse, keyboard and touch.
    int32_t setupRemoteControl(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules);

    // The session of the open request sent last, until a close; -1 when none.
    int sessionId() const { return mSessionId; }
    // True between an accepted open answer for that session and its close.
    bool isOpen() const { return mOpen; }

    // Value tables between the client layer and the module; nothing for a value without a partner.
    static std::optional<wirelesscollaborationprotocol::RemoteControlModuleName> toModuleSubModule(RemoteControlModuleName name);
    static std::optional<MouseActionType> fromModuleMouseAction(int32_t action);
    static std::optional<MouseKeyType> fromModuleMouseKey(int32_t key);
    static std::optional<KeyboardActionType> fromModuleKeyboardAction(int32_t action);
    static std::optional<TouchActionType> fromModuleTouchAction(int32_t action);

    void openRequest(wirelesscollaborationprotocol::RemoteControlOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::RemoteControlCloseRequestParm& parm) override;
    void setupRequest(wirelesscollaborationprotocol::RemoteControlSetupRequestParm& parm) override;
    void stateSyncRequest(wirelesscollaborationprotocol::RemoteControlStateSyncRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::RemoteControlOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::RemoteControlCloseResponseParm& parm) override;
    void setupResponse(wirelesscollaborationprotocol::RemoteControlSetupResponseParm& parm) override;
    // A refused or unanswered setup: reported as a setup that granted nothing, and no grant held.
    void requestFailed(wirelesscollaborationprotocol::RequestFailedParm& parm) override;
    void stateSyncResponse(wirelesscollaborationprotocol::RemoteControlStateSyncResponeParm& parm) override;
    void controlEventFromNotification(wirelesscollaborationprotocol::RemoteControlEventNotificationParm& parm) override;
    void stateNotification(wirelesscollaborationprotocol::RemoteControlStateNotificationParm& parm) override;
    void controlAreaNotification(wirelesscollaborationprotocol::RemoteControlControlAreaNotificationParm& parm) override;

private:
    // Ends the session on this side: no event passes until the next open is accepted and granted.
    void forgetSession();
    // True when the event may reach the application; otherwise writes the drop line.
    bool eventAllowed(const wirelesscollaborationprotocol::RemoteControlEventNotificationParm& parm, int32_t clientId,
                      int32_t sessionId) const;

    int mSessionId = -1;
    int mClientId = -1;  // the sender's client id the open went out with
    bool mOpen = false;
    bool mMouseGranted = false;
    bool mKeyboardGranted = false;
    bool mTouchGranted = false;
};

}  // namespace wcpsourceprovider
