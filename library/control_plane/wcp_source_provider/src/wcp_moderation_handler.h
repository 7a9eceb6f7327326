// The sender's side of moderation: becoming moderator, the presenter list, and deciding who is
// shown and how. Maps the client layer's values onto the module's and turns every reply and
// notification into one application callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/moderation_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPModerationHandler : public WCPFeatureHandler<wirelesscollaborationprotocol::ModerationModule>,
                             public wirelesscollaborationprotocol::ModerationModule::ModerationModuleCallbackFunctionHandler {
public:
    WCPModerationHandler(WCPSource* source, wirelesscollaborationprotocol::ModerationModule* module);
    // Uninstalls itself from the module first: the module calls its handler for as long as it is set.
    ~WCPModerationHandler() override;

    int32_t openModeration(int clientId);
    int32_t closeModeration(int clientId);
    int32_t startModeration(int clientId);
    int32_t stopModeration(int clientId);
    int32_t listSyncModeration(int clientId);
    // 0, or -32757 for a type outside 1..8 or a session id below 0.
    int32_t setupModeration(int sessionId, ModerationSessionType type, std::string sdp, std::string ice);
    // The second text is the moderator password when asking for the moderator role with a password.
    int32_t roleChangeModeration(int clientId, ModerationLoginType loginType, std::string first, std::string second,
                                 ModerationRole role);
    // 0, or -32757 for an action above 11 or a position of 4 or above 5.
    int32_t controlModeration(int clientId, int presenterId, int sessionId, ModerationControl action, ModerationFocus focus,
                              ModerationPosition position, int permission);
    int32_t passwordChange(int clientId, ModerationLoginType loginType, std::string password, std::string newPassword);

    ModerationRole requestRole() const { return mRequestRole.load(); }
    bool openSecurity() const { return mOpenSecurity; }
    int32_t passwordLength() const { return mPasswordLength; }

    // The value tables between the client layer and the module (false: refused).
    static bool toModuleSessionType(ModerationSessionType type, wirelesscollaborationprotocol::ModerationSessionType& out);
    static ModerationSessionType fromModuleSessionType(wirelesscollaborationprotocol::ModerationSessionType type);
    static bool toModuleRole(ModerationRole role, wirelesscollaborationprotocol::ModerationRole& out);
    static ModerationRole fromModuleRole(wirelesscollaborationprotocol::ModerationRole role);
    static bool toModuleControl(ModerationControl action, wirelesscollaborationprotocol::ModerationControl& out);
    static ModerationControl fromModuleControl(wirelesscollaborationprotocol::ModerationControl action);
    static wirelesscollaborationprotocol::ModerationFocus toModuleFocus(ModerationFocus focus);
    static bool toModulePosition(ModerationPosition position, wirelesscollaborationprotocol::ModerationPosition& out);
    static std::vector<ModerationClientInfo> fromModuleClients(
        const std::vector<wirelesscollaborationprotocol::ModerationClientInfo>& clients);

    void openRequest(wirelesscollaborationprotocol::ModerationOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::ModerationCloseRequestParm& parm) override;
    void startRequest(wirelesscollaborationprotocol::ModerationStartRequestParm& parm) override;
    void stopRequest(wirelesscollaborationprotocol::ModerationStopRequestParm& parm) override;
    void roleChangeRequest(wirelesscollaborationprotocol::ModerationRoleChangeRequestParm& parm) override;
    void listSyncRequest(wirelesscollaborationprotocol::ModerationListSyncRequestParm& parm) override;
    void controlRequest(wirelesscollaborationprotocol::ModerationControlRequestParm& parm) override;
    void passwordChangeRequest(wirelesscollaborationprotocol::ModerationPasswordChangeRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::ModerationOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::ModerationCloseResponseParm& parm) override;
    void startResponse(wirelesscollaborationprotocol::ModerationStartResponseParm& parm) override;
    void stopResponse(wirelesscollaborationprotocol::ModerationStopResponseParm& parm) override;
    void roleChangeResponse(wirelesscollaborationprotocol::ModerationRoleChangeResponseParm& parm) override;
    void listSyncResponse(wirelesscollaborationprotocol::ModerationListSyncResponseParm& parm) override;
    void controlResponse(wirelesscollaborationprotocol::ModerationControlResponseParm& parm) override;
    void passwordChangeResponse(wirelesscollaborationprotocol::ModerationPasswordChangeResponseParm& parm) override;
    void requestFailed(wirelesscollaborationprotocol::RequestFailedParm& parm) override;
    void setupNotification(wirelesscollaborationprotocol::ModerationSetupNotificationParm& parm) override;
    void listNotifyNotification(wirelesscollaborationprotocol::ModerationListNotifyNotificationParm& parm) override;
    void roleNotifyNotification(wirelesscollaborationprotocol::ModerationRoleNotifyNotificationParm& parm) override;
    void requestControlNotification(wirelesscollaborationprotocol::ModerationRequestControlNotificationParm& parm) override;
    void passwordChangeNotification(wirelesscollaborationprotocol::ModerationPasswordChangeNotificationParm& parm) override;

private:
    std::atomic<ModerationRole> mRequestRole{MODERATION_ROLE_NONE};
    bool mOpenSecurity = false;
    int32_t mPasswordLength = 0;
};

}  // namespace wcpsourceprovider
