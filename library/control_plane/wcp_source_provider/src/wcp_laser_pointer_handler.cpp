#include "wcp_laser_pointer_handler.h"

#include <cassert>

#include "wcp_id_text.h"
#include "wcp_log.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {

#define LASER_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPLaserPointerHandler::%s++\n", name)
#define LASER_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPLaserPointerHandler::%s--\n", name)

namespace {

// A callback with an invented id would act on somebody else's session: such a message is dropped.
bool ids(const char* operation, const std::string& clientText, int32_t& clientId, const std::string* sessionText = nullptr,
         int32_t* sessionId = nullptr) {
    if (sessionText != nullptr) {
        return idPairOrDrop("WCPLaserPointerHandler", operation, clientText, clientId, *sessionText, "SessionID", *sessionId);
    }
    auto client = idOrDrop("WCPLaserPointerHandler", clientText, "ClientID", operation);
    if (client) clientId = *client;
    return client.has_value();
}

}  // namespace

WCPLaserPointerHandler::WCPLaserPointerHandler(WCPSource* source, wcp::LaserPointerModule* module)
    : WCPOptionalModuleHandler(source, module, "LaserPointer"), mModule(module) {
    LASER_ENTER("WCPLaserPointerHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    LASER_EXIT("WCPLaserPointerHandler");
}

WCPLaserPointerHandler::~WCPLaserPointerHandler() {
    LASER_ENTER("~WCPLaserPointerHandler");
    mModule->setModuleFunctionHandler(nullptr);
    LASER_EXIT("~WCPLaserPointerHandler");
}

PointerColorType WCPLaserPointerHandler::fromProtocolColor(wcp::PointerColorType color) {
    switch (color) {
        case wcp::POINTER_COLOR_RED: return POINTER_COLOR_RED;
        case wcp::POINTER_COLOR_GREEN: return POINTER_COLOR_GREEN;
        case wcp::POINTER_COLOR_BLUE: return POINTER_COLOR_BLUE;
        case wcp::POINTER_COLOR_YELLOW: return POINTER_COLOR_YELLOW;
    }
    return static_cast<PointerColorType>(color);
}

int32_t WCPLaserPointerHandler::openLaserPointer(int clientId, int sessionId) {
    LASER_ENTER("openLaserPointer");
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPLaserPointerHandler::%s sessionId=%d\n", "openLaserPointer", sessionId);
    // One pointer session at a time: a new one only after the receiver has closed the last.
    bool first;
    {
        std::lock_guard<std::mutex> lock(guard());
        first = mSessionId == -1;
        if (first) mSessionId = sessionId;
    }
    if (first) mModule->open(clientId, sessionId);
    LASER_EXIT("openLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::closeLaserPointer(int clientId, int sessionId) {
    LASER_ENTER("closeLaserPointer");
    if (sessionId >= 0) mModule->close(clientId, sessionId);
    LASER_EXIT("closeLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::setupLaserPointer(int clientId, int sessionId) {
    LASER_ENTER("setupLaserPointer");
    if (sessionId < 0) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPLaserPointerHandler::%s Invalid session ID = %d\n",
                                "setupLaserPointer", sessionId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    mModule->setup(clientId, sessionId);
    LASER_EXIT("setupLaserPointer");
    return WCP_OK;
}

namespace {
int32_t notSent(const char* operation, const char* call) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPLaserPointerHandler::%s %s fail \n", operation, call);
    return WCP_ERROR_SEND_FAILED;
}
}  // namespace

int32_t WCPLaserPointerHandler::controlLaserPointer(int clientId, int sessionId, int pointerId, int x, int y) {
    LASER_ENTER("controlLaserPointer");
    if (mModule->sendControlNotification(clientId, sessionId, pointerId, x, y) == 0)
        return notSent("controlLaserPointer", "sendControlNotification");
    LASER_EXIT("controlLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::pauseResumeLaserPointer(int clientId, int sessionId, int pointerId, bool paused) {
    LASER_ENTER("pauseResumeLaserPointer");
    if (mModule->sendPauseResumeNotification(clientId, sessionId, pointerId, paused) == 0)
        return notSent("pauseResumeLaserPointer", "sendPauseResumeNotification");
    LASER_EXIT("pauseResumeLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::hideShowLaserPointer(int clientId, int sessionId, int pointerId, bool hidden) {
    LASER_ENTER("hideShowLaserPointer");
    if (mModule->sendHideShowNotification(clientId, sessionId, pointerId, hidden) == 0)
        return notSent("hideShowLaserPointer", "sendHideShowNotification");
    LASER_EXIT("hideShowLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::requestStateLaserPointer(int clientId) {
    LASER_ENTER("requestStateLaserPointer");
    if (mModule->stateSync(clientId) == 0) return notSent("requestStateLaserPointer", "stateSync");
    LASER_EXIT("requestStateLaserPointer");
    return WCP_OK;
}

#define LASER_SERVER_ONLY(Name, Parm)                \
    void WCPLaserPointerHandler::Name(wcp::Parm&) {  \
        LASER_ENTER(#Name);                          \
        LASER_EXIT(#Name);                           \
    }

// Only a receiver consumes these: the sender sends the notifications and never serves the requests.
LASER_SERVER_ONLY(openRequest, LaserPointerOpenRequestParm)
LASER_SERVER_ONLY(closeRequest, LaserPointerCloseRequestParm)
LASER_SERVER_ONLY(setupRequest, LaserPointerSetupRequestParm)
LASER_SERVER_ONLY(stateSyncRequest, LaserPointerStateSyncRequestParm)
LASER_SERVER_ONLY(controlNotification, LaserPointerControlNotificationParm)
LASER_SERVER_ONLY(pauseResumeNotification, LaserPointerPauseResumeNotificationParm)
LASER_SERVER_ONLY(hideShowNotification, LaserPointerHideShowNotificationParm)

void WCPLaserPointerHandler::forgetSession() {
    std::lock_guard<std::mutex> lock(guard());
    mSessionId = -1;
}

void WCPLaserPointerHandler::openResponse(wcp::LaserPointerOpenResponseParm& parm) {
    LASER_ENTER("openResponse");
    // A refused open holds no session: the next open goes out.
    if (!parm.isAccept) forgetSession();
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (!ids("openResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
        if (parm.isAccept) app->laserPointerOpenSuccess(clientId, sessionId);
        else app->laserPointerOpenFailure(clientId, sessionId, parm.rejectCode);
    }
    LASER_EXIT("openResponse");
}

void WCPLaserPointerHandler::closeResponse(wcp::LaserPointerCloseResponseParm& parm) {
    LASER_ENTER("closeResponse");
    // The session is over whether or not anybody listens: the next open may go out, also one sent
    // on hearing of the close.
    forgetSession();
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (ids("closeResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) app->laserPointerClosed(clientId, sessionId);
    }
    LASER_EXIT("closeResponse");
}

void WCPLaserPointerHandler::setupResponse(wcp::LaserPointerSetupResponseParm& parm) {
    LASER_ENTER("setupResponse");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (!ids("setupResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
        app->laserPointerSetupResult(clientId, sessionId, parm.pointerId, fromProtocolColor(parm.pointerColor));
    }
    LASER_EXIT("setupResponse");
}

void WCPLaserPointerHandler::stateSyncResponse(wcp::LaserPointerStateSyncResponeParm& parm) {
    LASER_ENTER("stateSyncResponse");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        if (!ids("stateSyncResponse", parm.clientId, clientId)) return;
        app->laserPointerStateUpdate(clientId, parm.laserpointerAvailable);
    }
    LASER_EXIT("stateSyncResponse");
}

void WCPLaserPointerHandler::stateNotification(wcp::LaserPointerStateNotificationParm& parm) {
    LASER_ENTER("stateNotification");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        if (!ids("stateNotification", parm.clientId, clientId)) return;
        app->laserPointerStateUpdate(clientId, parm.laserpointerAvailable);
    }
    LASER_EXIT("stateNotification");
}

void WCPLaserPointerHandler::screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm& parm) {
    LASER_ENTER("screenInfoNotification");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        if (!ids("screenInfoNotification", parm.clientId, clientId)) return;
        app->laserPointerScreenInfo(clientId, parm.sourceScreenWidth, parm.sourceScreenHight);
    }
    LASER_EXIT("screenInfoNotification");
}

}  // namespace wcpsourceprovider
