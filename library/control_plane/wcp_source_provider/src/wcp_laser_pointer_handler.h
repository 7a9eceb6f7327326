// The sender's side of the laser pointer: opens a pointer session on the receiver, sets it up
// (pointer id and colour), streams positions, pause and visibility, and reports the receiver's
// answers, pointer state and screen size to the application.
#pragma once

#include <cstdint>

#include "protocol/laser_pointer_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcpsourceprovider {

class WCPLaserPointerHandler : public wirelesscollaborationprotocol::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler,
                               public WCPFeatureHandler<wirelesscollaborationprotocol::LaserPointerModule> {
public:
    WCPLaserPointerHandler(WCPSource* source, wirelesscollaborationprotocol::LaserPointerModule* module);
    ~WCPLaserPointerHandler() override;

    int32_t openLaserPointer(int clientId, int sessionId);
    int32_t closeLaserPointer(int clientId, int sessionId);
    // -32757 for a negative session id.
    int32_t setupLaserPointer(int clientId, int sessionId);
    // -32767 when the module sends nothing.
    int32_t controlLaserPointer(int clientId, int sessionId, int pointerId, int x, int y);
    int32_t pauseResumeLaserPointer(int clientId, int sessionId, int pointerId, bool paused);
    int32_t hideShowLaserPointer(int clientId, int sessionId, int pointerId, bool hidden);
    int32_t requestStateLaserPointer(int clientId);

    // The session of the open request sent last, until the answer to its close or the refusal of
    // its open; -1 when none. Every open goes out, under the id it is given.
    int sessionId() const { return mSessionId; }

    void openRequest(wirelesscollaborationprotocol::LaserPointerOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::LaserPointerCloseRequestParm& parm) override;
    void setupRequest(wirelesscollaborationprotocol::LaserPointerSetupRequestParm& parm) override;
    void stateSyncRequest(wirelesscollaborationprotocol::LaserPointerStateSyncRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::LaserPointerOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::LaserPointerCloseResponseParm& parm) override;
    void setupResponse(wirelesscollaborationprotocol::LaserPointerSetupResponseParm& parm) override;
    void stateSyncResponse(wirelesscollaborationprotocol::LaserPointerStateSyncResponeParm& parm) override;
    void controlNotification(wirelesscollaborationprotocol::LaserPointerControlNotificationParm& parm) override;
    void pauseResumeNotification(wirelesscollaborationprotocol::LaserPointerPauseResumeNotificationParm& parm) override;
    void hideShowNotification(wirelesscollaborationprotocol::LaserPointerHideShowNotificationParm& parm) override;
    void stateNotification(wirelesscollaborationprotocol::LaserPointerStateNotificationParm& parm) override;
    void screenInfoNotification(wirelesscollaborationprotocol::LaserPointerScreenInfoNotificationParm& parm) override;
    // A refused or unanswered setup: its result with pointer id -1; a state sync: no pointer available.
    void requestFailed(wirelesscollaborationprotocol::RequestFailedParm& parm) override;

    static PointerColorType fromProtocolColor(wirelesscollaborationprotocol::PointerColorType color);

private:
    // Forgets the held session when the answer names it, or names none that can be read.
    void forgetSession(bool named, int32_t sessionId);
    int mSessionId = -1;
};

}  // namespace wcpsourceprovider
