/*
 * Turns the application's laser pointer commands into module messages and the receiver's answers
 * into application callbacks. A session is opened, then set up, which yields a pointer id and
 * colour; control, pause and hide messages then name a pointer id until the session is closed. The
 * methods do not enforce that order. Ids in answers arrive as text and must parse completely
 * before a callback is made. The last opened session id is shared by the operations and the
 * answers, so it is touched only under the base class lock.
 */
#include "wcp_laser_pointer_handler.h"

#include <cassert>

#include "wcp_id_text.h"
#include "wcp_log.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


namespace {

// A callback with an invented id would act on somebody else's session: such a message is dropped.
bool ids(const char* operation, const std::string& clientText, int32_t& clientId, const std::string* sessionText = nullptr,
         int32_t* sessionId = nullptr) {
    // sessionText and sessionId must be given together, since the second is dereferenced whenever
    // the first is set. Client "7" with session "x" returns false and leaves both outputs as they
    // were.
    if (sessionText != nullptr) {
        return idPairOrDrop("WCPLaserPointerHandler", operation, clientText, clientId, *sessionText, "SessionID", *sessionId);
    }
    auto client = idOrDrop("WCPLaserPointerHandler", clientText, "ClientID", operation);
    if (client) clientId = *client;
    return client.has_value();
}

}  // namespace

WCPLaserPointerHandler::WCPLaserPointerHandler(WCPSource* source, wcp::LaserPointerModule* module)
    : WCPFeatureHandler(source, module, "LaserPointer", "WCPLaserPointerHandler") {
    enter("WCPLaserPointerHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    // From here on the module can call back, so this follows the construction of the base classes.
    mModule->setModuleFunctionHandler(this);
    leave("WCPLaserPointerHandler");
}

WCPLaserPointerHandler::~WCPLaserPointerHandler() {
    enter("~WCPLaserPointerHandler");
    // Done while the object is still whole, because the module keeps calling its handler for as
    // long as one is set. The module must therefore still exist here.
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPLaserPointerHandler");
}

PointerColorType WCPLaserPointerHandler::fromProtocolColor(wcp::PointerColorType color) {
    // Mapped name by name, so the protocol's enum and the application's may number their colours
    // differently.
    switch (color) {
        case wcp::POINTER_COLOR_RED: return POINTER_COLOR_RED;
        case wcp::POINTER_COLOR_GREEN: return POINTER_COLOR_GREEN;
        case wcp::POINTER_COLOR_BLUE: return POINTER_COLOR_BLUE;
        case wcp::POINTER_COLOR_YELLOW: return POINTER_COLOR_YELLOW;
    }
    // A value that matches none of the four keeps its number, so the application may receive a
    // colour without a named constant.
    return static_cast<PointerColorType>(color);
}

int32_t WCPLaserPointerHandler::openLaserPointer(int clientId, int sessionId) {
    enter("openLaserPointer");
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPLaserPointerHandler::%s sessionId=%d\n", "openLaserPointer", sessionId);
    // Each open goes out under the session it is given, also while the receiver has not answered
    // the close of the one before: the id is what ties the receiver's answers to their session.
    {
        // Stored before the request goes out, so an answer that arrives on the session thread
        // before open returns already finds the id. The inner block releases the lock before the
        // module is called.
        std::lock_guard<std::mutex> lock(guard());
        mSessionId = sessionId;
    }
    mModule->open(clientId, sessionId);
    leave("openLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::closeLaserPointer(int clientId, int sessionId) {
    enter("closeLaserPointer");
    // A negative id stands for no session: nothing is sent and the result is still WCP_OK. The
    // stored id is left alone here and is cleared when closeResponse arrives.
    if (sessionId >= 0) mModule->close(clientId, sessionId);
    leave("closeLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::setupLaserPointer(int clientId, int sessionId) {
    enter("setupLaserPointer");
    // Unlike a close, a set-up needs a real session, so a negative id is an error and not a silent
    // success.
    if (sessionId < 0) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPLaserPointerHandler::%s Invalid session ID = %d\n",
                                "setupLaserPointer", sessionId);
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    mModule->setup(clientId, sessionId);
    leave("setupLaserPointer");
    return WCP_OK;
}

namespace {
// Common failure exit of the sending operations: it logs the operation and the module call that
// failed, and supplies the error code to return.
int32_t notSent(const char* operation, const char* call) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPLaserPointerHandler::%s %s fail \n", operation, call);
    return WCP_ERROR_SEND_FAILED;
}
}  // namespace

int32_t WCPLaserPointerHandler::controlLaserPointer(int clientId, int sessionId, int pointerId, int x, int y) {
    enter("controlLaserPointer");
    // The module's send calls return 0 when nothing was sent, the reverse of the WCP_OK style used
    // by this class, so 0 is what becomes WCP_ERROR_SEND_FAILED. The same test serves the
    // operations below.
    if (mModule->sendControlNotification(clientId, sessionId, pointerId, x, y) == 0)
        return notSent("controlLaserPointer", "sendControlNotification");
    leave("controlLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::pauseResumeLaserPointer(int clientId, int sessionId, int pointerId, bool paused) {
    enter("pauseResumeLaserPointer");
    if (mModule->sendPauseResumeNotification(clientId, sessionId, pointerId, paused) == 0)
        return notSent("pauseResumeLaserPointer", "sendPauseResumeNotification");
    leave("pauseResumeLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::hideShowLaserPointer(int clientId, int sessionId, int pointerId, bool hidden) {
    enter("hideShowLaserPointer");
    if (mModule->sendHideShowNotification(clientId, sessionId, pointerId, hidden) == 0)
        return notSent("hideShowLaserPointer", "sendHideShowNotification");
    leave("hideShowLaserPointer");
    return WCP_OK;
}

int32_t WCPLaserPointerHandler::requestStateLaserPointer(int clientId) {
    enter("requestStateLaserPointer");
    // Success means only that the query went out. The answer comes later through
    // stateSyncResponse, or through requestFailed as unavailable.
    if (mModule->stateSync(clientId) == 0) return notSent("requestStateLaserPointer", "stateSync");
    leave("requestStateLaserPointer");
    return WCP_OK;
}

// Defines an override that ignores its parameter and only traces; #Name makes the logged operation
// match the method name.
#define LASER_SERVER_ONLY(Name, Parm)                \
    void WCPLaserPointerHandler::Name(wcp::Parm&) {  \
        enter(#Name);                          \
        leave(#Name);                           \
    }

// Only a receiver consumes these: the sender sends the notifications and never serves the requests.
LASER_SERVER_ONLY(openRequest, LaserPointerOpenRequestParm)
LASER_SERVER_ONLY(closeRequest, LaserPointerCloseRequestParm)
LASER_SERVER_ONLY(setupRequest, LaserPointerSetupRequestParm)
LASER_SERVER_ONLY(stateSyncRequest, LaserPointerStateSyncRequestParm)
LASER_SERVER_ONLY(controlNotification, LaserPointerControlNotificationParm)
LASER_SERVER_ONLY(pauseResumeNotification, LaserPointerPauseResumeNotificationParm)
LASER_SERVER_ONLY(hideShowNotification, LaserPointerHideShowNotificationParm)

void WCPLaserPointerHandler::forgetSession(bool named, int32_t sessionId) {
    // If session 5 was opened and then 6, a late close answer for 5 leaves 6 stored, while one for
    // 6 resets it to -1. When named is false the answer cannot be matched, so whatever is stored
    // is cleared.
    std::lock_guard<std::mutex> lock(guard());
    // The answer for an earlier session (its id is that of the request it answers) leaves the
    // session opened since as it is.
    if (!named || sessionId == mSessionId) mSessionId = -1;
}

void WCPLaserPointerHandler::openResponse(wcp::LaserPointerOpenResponseParm& parm) {
    enter("openResponse");
    int32_t clientId = 0, sessionId = 0;
    // Parsed before looking for a listener, because the stored session has to be updated even when
    // there is none.
    const bool named = ids("openResponse", parm.clientId, clientId, &parm.sessionId, &sessionId);
    // A refused open holds no session.
    if (!parm.isAccept) forgetSession(named, sessionId);
    // A refusal with unreadable ids has already cleared the session above, but the application is
    // not called, as there is no id to report.
    if (!named) return;
    if (auto* app = sourceCallbacks()) {
        if (parm.isAccept) app->laserPointerOpenSuccess(clientId, sessionId);
        else app->laserPointerOpenFailure(clientId, sessionId, parm.rejectCode);
    }
    leave("openResponse");
}

void WCPLaserPointerHandler::closeResponse(wcp::LaserPointerCloseResponseParm& parm) {
    enter("closeResponse");
    int32_t clientId = 0, sessionId = 0;
    const bool named = ids("closeResponse", parm.clientId, clientId, &parm.sessionId, &sessionId);
    // The session is over whether or not anybody listens, before anybody hears of it.
    forgetSession(named, sessionId);
    if (named) {
        if (auto* app = sourceCallbacks()) app->laserPointerClosed(clientId, sessionId);
    }
    leave("closeResponse");
}

void WCPLaserPointerHandler::setupResponse(wcp::LaserPointerSetupResponseParm& parm) {
    enter("setupResponse");
    // No state is kept here, so the ids are parsed only when somebody listens; without a listener
    // a malformed id leaves no error line.
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (!ids("setupResponse", parm.clientId, clientId, &parm.sessionId, &sessionId)) return;
        app->laserPointerSetupResult(clientId, sessionId, parm.pointerId, fromProtocolColor(parm.pointerColor));
    }
    leave("setupResponse");
}

void WCPLaserPointerHandler::stateSyncResponse(wcp::LaserPointerStateSyncResponeParm& parm) {
    enter("stateSyncResponse");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        // The answer concerns the client as a whole, so only its id is needed and no session is
        // looked at.
        if (!ids("stateSyncResponse", parm.clientId, clientId)) return;
        app->laserPointerStateUpdate(clientId, parm.laserpointerAvailable);
    }
    leave("stateSyncResponse");
}

void WCPLaserPointerHandler::stateNotification(wcp::LaserPointerStateNotificationParm& parm) {
    enter("stateNotification");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        if (!ids("stateNotification", parm.clientId, clientId)) return;
        // Uses the same callback as stateSyncResponse, so the application need not distinguish an
        // answer to its query from a change the receiver announces.
        app->laserPointerStateUpdate(clientId, parm.laserpointerAvailable);
    }
    leave("stateNotification");
}

void WCPLaserPointerHandler::screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm& parm) {
    enter("screenInfoNotification");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0;
        if (!ids("screenInfoNotification", parm.clientId, clientId)) return;
        app->laserPointerScreenInfo(clientId, parm.sourceScreenWidth, parm.sourceScreenHight);
    }
    leave("screenInfoNotification");
}

void WCPLaserPointerHandler::requestFailed(wcp::RequestFailedParm& parm) {
    enter("requestFailed");
    auto* app = sourceCallbacks();
    int32_t clientId = 0, sessionId = 0;
    if (app == nullptr) {
        // Nobody to tell.
    } else if (parm.method == wcp::LaserPointerModule::METHOD_LASER_POINTER_SETUP) {
        if (ids("requestFailed", parm.clientId, clientId, &parm.sessionId, &sessionId)) {
            // A failed set-up shares the callback of a successful one and is recognised by pointer
            // id -1. The colour only fills the argument and does not come from the receiver.
            app->laserPointerSetupResult(clientId, sessionId, -1, POINTER_COLOR_RED);
        }
    } else if (parm.method == wcp::LaserPointerModule::METHOD_LASER_POINTER_STATESYNC) {
        // A failed query is reported as unavailable, so an application waiting for the state still
        // gets an answer.
        if (ids("requestFailed", parm.clientId, clientId)) app->laserPointerStateUpdate(clientId, false);
    }
    leave("requestFailed");
}

}  // namespace wcpsourceprovider
