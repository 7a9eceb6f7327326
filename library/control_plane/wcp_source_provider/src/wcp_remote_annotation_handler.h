// The sender's side of annotation: opens an annotation session on the receiver, learns its canvas,
// and sends the pen strokes the receiver draws over the shared picture - on the whole screen or, in
// the split layout ("SL"), on one picture of several. Replies and notifications reach the
// application as one callback each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/remote_annotation_module.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_types.h"

namespace wcpsourceprovider {

class WCPRemoteAnnotationHandler
    : public WCPFeatureHandler<wirelesscollaborationprotocol::RemoteAnnotationModule>,
      public wirelesscollaborationprotocol::RemoteAnnotationModule::RemoteAnnotationModuleCallbackFunctionHandler {
public:
    WCPRemoteAnnotationHandler(WCPSource* source, wirelesscollaborationprotocol::RemoteAnnotationModule* module);
    // Uninstalls itself from the module first: the module calls its handler for as long as it is set.
    ~WCPRemoteAnnotationHandler() override;

    // Every open (of either layout) goes out under the session id it is given.
    int32_t openRemoteAnnotation(int clientId, int sessionId);
    int32_t closeRemoteAnnotation(int clientId, int sessionId);
    // -32757 for a negative session id.
    int32_t setupRemoteAnnotation(int clientId, int sessionId);
    // -32767 when the module sends nothing.
    int32_t checkVacancyRemoteAnnotation(int clientId);
    int32_t requestStateRemoteAnnotation(int clientId);
    int32_t setupCanvas(int clientId, int sessionId, int annotationId, int paintSize, std::string colorCode);
    // -32757 for a pen event other than up, down and move.
    int32_t drawCanvas(int clientId, int sessionId, int annotationId, int x, int y, AnnotationPenEvent event);
    int32_t eraseCanvas(int clientId, int sessionId, int annotationId, int x, int y, AnnotationPenEvent event);

    int32_t openSLRemoteAnnotation(int clientId, int sessionId);
    int32_t closeSLRemoteAnnotation(int clientId, int sessionId);
    int32_t setupSLRemoteAnnotation(int clientId, int sessionId);
    int32_t setupSLSource(int clientId, int sessionId, int slAnnotationId, int imageWidth, int imageHeight);
    int32_t setupSLCanvas(int clientId, int sessionId, int slAnnotationId, int paintSize, std::string colorCode);
    int32_t drawSLCanvas(int clientId, int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event);
    int32_t eraseSLCanvas(int clientId, int sessionId, int slAnnotationId, float x, float y, AnnotationPenEvent event);
    int32_t clearSLCanvas(int clientId, int sessionId, int slAnnotationId);
    int32_t undoSLCanvas(int clientId, int sessionId, int slAnnotationId);
    int32_t redoSLCanvas(int clientId, int sessionId, int slAnnotationId);

    // The session of the open (of either layout) sent last, until the answer to a close of that
    // session or the refusal of its open; -1 when none.
    int sessionId() const { return mSessionId; }

    static std::optional<wirelesscollaborationprotocol::AnnotationPenEvent> toModulePenEvent(AnnotationPenEvent event);

    void openRequest(wirelesscollaborationprotocol::RemoteAnnotationOpenRequestParm& parm) override;
    void closeRequest(wirelesscollaborationprotocol::RemoteAnnotationCloseRequestParm& parm) override;
    void setupRequest(wirelesscollaborationprotocol::RemoteAnnotationSetupRequestParm& parm) override;
    void vacancyCheckRequest(wirelesscollaborationprotocol::RemoteAnnotationVacancyCheckRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::RemoteAnnotationOpenResponseParm& parm) override;
    void closeResponse(wirelesscollaborationprotocol::RemoteAnnotationCloseResponseParm& parm) override;
    void setupResponse(wirelesscollaborationprotocol::RemoteAnnotationSetupResponseParm& parm) override;
    void vacancyCheckResponse(wirelesscollaborationprotocol::RemoteAnnotationVacancyCheckResponseParm& parm) override;
    void updateStateNotification(wirelesscollaborationprotocol::RemoteAnnotationStateNotificationParm& parm) override;
    void updateVacancyNotification(wirelesscollaborationprotocol::RemoteAnnotationVacancyNotificationParm& parm) override;
    void requestStateNotification(wirelesscollaborationprotocol::RemoteAnnotationRequestStateNotificationParm& parm) override;
    void setupCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationSetupCanvasNotificationParm& parm) override;
    void drawCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationDrawCanvasNotificationParm& parm) override;
    void eraseCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationEraseCanvasNotificationParm& parm) override;
    void openSLRequest(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutOpenRequestParm& parm) override;
    void closeSLRequest(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutCloseRequestParm& parm) override;
    void setupSLRequest(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutSetupRequestParm& parm) override;
    void openSLResponse(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutOpenResponseParm& parm) override;
    void closeSLResponse(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutCloseResponseParm& parm) override;
    void setupSLResponse(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutSetupResponseParm& parm) override;
    // A refused or unanswered setup of either layout: its result with annotation id -1 and no canvas.
    void requestFailed(wirelesscollaborationprotocol::RequestFailedParm& parm) override;
    void setupSLSourceNotification(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutSetupSourceNotificationParm& parm) override;
    void setupSLCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutSetupCanvasNotificationParm& parm) override;
    void drawSLCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutDrawCanvasNotificationParm& parm) override;
    void eraseSLCanvasNotification(wirelesscollaborationprotocol::RemoteAnnotationSplitLayoutEraseCanvasNotificationParm& parm) override;
    void clearSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) override;
    void undoSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) override;
    void redoSLCanvasNotification(std::string clientId, std::string sessionId, unsigned int slAnnotationId) override;

private:
    // Holds the session of an open (of either layout) and gives it back.
    int holdSession(int sessionId);
    // Forgets the held session when the answer names it, or names none that can be read.
    void forgetSession(bool named, int32_t sessionId);

    int mSessionId = -1;
};

}  // namespace wcpsourceprovider
