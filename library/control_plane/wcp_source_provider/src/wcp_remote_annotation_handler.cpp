/*
 * Carries remote annotation between the application and the protocol module, for the whole-screen
 * layout and the split layout (SL). Calls from the application check or map their arguments and
 * pass them to the module; the receiver's answers come back later as up-calls, which turn the text
 * ids into numbers and invoke one application callback. Both layouts share mSessionId, the session
 * opened last: an open sets it, and a refused open or a close answer resets it to -1. It is read
 * and written under guard(), which is released before the module or the application is called.
 */
#include "wcp_remote_annotation_handler.h"

#include <cassert>

#include "wcp_id_text.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


namespace {

constexpr const char* kHandler = "WCPRemoteAnnotationHandler";

// Reads the client id and the session id of an answer together. Callers treat false as neither id
// being known, and then report nothing to the application.
bool bothIds(const std::string& clientText, const std::string& otherText, const char* operation, int32_t& clientId,
             int32_t& otherId) {
    return idPairOrDrop(kHandler, operation, clientText, clientId, otherText, "SessionID", otherId);
}

// Logs which module call failed and returns the error code, so a caller can log and leave in one
// return statement. That path skips the closing leave() trace.
int32_t notSent(const char* operation, const char* call) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteAnnotationHandler::%s %s fail \n", operation, call);
    return WCP_ERROR_SEND_FAILED;
}

// Counterpart of notSent for a negative session id, used by the two setup calls before anything
// reaches the module.
int32_t invalidSession(const char* operation, int sessionId) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteAnnotationHandler::%s Invalid session ID = %d\n", operation,
                            sessionId);
    return WCP_ERROR_INVALID_ARGUMENT;
}

}  // namespace

// The module must not be null, since the constructor and the destructor both call through it. Once
// the handler is installed, the module can deliver up-calls to this object.
WCPRemoteAnnotationHandler::WCPRemoteAnnotationHandler(WCPSource* source, wcp::RemoteAnnotationModule* module)
    : WCPFeatureHandler(source, module, "RemoteAnnotation", "WCPRemoteAnnotationHandler") {
    enter("WCPRemoteAnnotationHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    leave("WCPRemoteAnnotationHandler");
}

WCPRemoteAnnotationHandler::~WCPRemoteAnnotationHandler() {
    enter("~WCPRemoteAnnotationHandler");
    // Detaches from the module before this object goes away; otherwise the module would keep a
    // pointer to a destroyed handler.
    mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPRemoteAnnotationHandler");
}

// The switch has no default branch, so a number cast to the enum that matches no pen event falls
// through to the empty result. The stroke operations rely on that to refuse it.
std::optional<wcp::AnnotationPenEvent> WCPRemoteAnnotationHandler::toModulePenEvent(AnnotationPenEvent event) {
    switch (event) {
        case ANNOTATION_PEN_UP: return wcp::ANNOTATION_PEN_UP;
        case ANNOTATION_PEN_DOWN: return wcp::ANNOTATION_PEN_DOWN;
        case ANNOTATION_PEN_MOVE: return wcp::ANNOTATION_PEN_MOVE;
    }
    return std::nullopt;
}

// ---- whole-screen operations

int WCPRemoteAnnotationHandler::holdSession(int sessionId) {
    // Each open goes out under the session it is given, also while the receiver has not answered
    // the close of the one before: the id is what ties the receiver's answers to their session.
    std::lock_guard<std::mutex> lock(guard());
    // One field serves both layouts: opening a split-layout session replaces a whole-screen one
    // held here, and the other way round.
    mSessionId = sessionId;
    return sessionId;
}

// Example: session 5 is opened, then session 6, and the close answer for 5 arrives late. 5 differs
// from the held 6, so 6 stays; an answer naming 6 sets the field to -1. When the ids could not be
// read (named is false), sessionId means nothing and whatever is held is dropped.
void WCPRemoteAnnotationHandler::forgetSession(bool named, int32_t sessionId) {
    std::lock_guard<std::mutex> lock(guard());
    // The answer for an earlier session (its id is that of the request it answers) leaves the
    // session opened since as it is.
    if (!named || sessionId == mSessionId) mSessionId = -1;
}

int32_t WCPRemoteAnnotationHandler::openRemoteAnnotation(int clientId, int sessionId) {
    enter("openRemoteAnnotation");
    // The argument is evaluated before the call, so the session is already held when the request
    // goes out and a quick refusal finds it. The lock ends inside holdSession, so the module is
    // not called under it. WCP_OK does not mean that the receiver agreed: that arrives in
    // openResponse.
    mModule->open(clientId, holdSession(sessionId));
    leave("openRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::closeRemoteAnnotation(int clientId, int sessionId) {
    enter("closeRemoteAnnotation");
    // A negative id, such as the -1 that stands for no session, sends nothing and still counts as
    // success. The held session is not touched here; it is released when closeResponse arrives.
    if (sessionId >= 0) mModule->close(clientId, sessionId);
    leave("closeRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::setupRemoteAnnotation(int clientId, int sessionId) {
    enter("setupRemoteAnnotation");
    // Unlike a close, a setup without a valid session is an error. Session 0 is accepted. The
    // outcome arrives later, through setupResponse or, when the request fails, requestFailed.
    if (sessionId < 0) return invalidSession("setupRemoteAnnotation", sessionId);
    mModule->setup(clientId, sessionId);
    leave("setupRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::checkVacancyRemoteAnnotation(int clientId) {
    enter("checkVacancyRemoteAnnotation");
    // The module returns 0 when the request could not be sent. WCP_OK therefore covers the sending
    // alone; the vacancy itself comes in vacancyCheckResponse.
    if (mModule->checkVacancy(clientId) == 0) return notSent("checkVacancyRemoteAnnotation", "checkVacancy");
    leave("checkVacancyRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::requestStateRemoteAnnotation(int clientId) {
    enter("requestStateRemoteAnnotation");
    if (mModule->requestStateNotification(clientId) == 0) return notSent("requestStateRemoteAnnotation", "requestStateNotification");
    leave("requestStateRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::setupCanvas(int clientId, int sessionId, int annotationId, int paintSize,
                                                std::string colorCode) {
    enter("setupCanvas");
    // The ids and the paint size go out as given, with no range check here. The colour text is
    // moved, since this copy is not needed again.
    if (mModule->sendSetupCanvasNotification(clientId, sessionId, annotationId, paintSize, std::move(colorCode)) == 0)
        return notSent("setupCanvas", "sendSetupCanvasNotification");
    leave("setupCanvas");
    return WCP_OK;
}

// Every stroke operation: the pen event mapped first (nothing sent for an unknown one), then sent.
#define ANNOTATION_STROKE(Name, Coordinate, Send)                                                                       \
    int32_t WCPRemoteAnnotationHandler::Name(int clientId, int sessionId, int annotationId, Coordinate x, Coordinate y, \
                                             AnnotationPenEvent event) {                                                \
        enter(#Name);                                                                                        \
        auto action = toModulePenEvent(event);                                                                          \
        if (!action) {                                                                                                  \
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPRemoteAnnotationHandler::%s unexpected pen event = %d\n", \
                                    #Name, static_cast<int>(event));                                                    \
            return WCP_ERROR_INVALID_ARGUMENT;                                                                          \
        }                                                                                                               \
        if (mModule->Send(clientId, sessionId, annotationId, x, y, *action) == 0) return notSent(#Name, #Send);         \
        leave(#Name);                                                                                         \
        return WCP_OK;                                                                                                  \
    }

// The first name becomes both the method and the text in its log lines, the last one the module
// call. drawCanvas(3, 5, 1, 100, 200, ANNOTATION_PEN_DOWN) thus calls sendDrawCanvasNotification
// with the same five numbers and the module's pen-down value; a return of 0 is logged as
// "drawCanvas sendDrawCanvasNotification fail". Whole-screen strokes take int coordinates,
// split-layout strokes take float ones.
ANNOTATION_STROKE(drawCanvas, int, sendDrawCanvasNotification)
ANNOTATION_STROKE(eraseCanvas, int, sendEraseCanvasNotification)
ANNOTATION_STROKE(drawSLCanvas, float, sendSLDrawCanvasNotification)
ANNOTATION_STROKE(eraseSLCanvas, float, sendSLEraseCanvasNotification)

// ---- split layout

int32_t WCPRemoteAnnotationHandler::openSLRemoteAnnotation(int clientId, int sessionId) {
    enter("openSLRemoteAnnotation");
    // Holds the session first, as the whole-screen open does, and in the same field. The
    // receiver's decision comes in openSLResponse.
    mModule->openSL(clientId, holdSession(sessionId));
    leave("openSLRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::closeSLRemoteAnnotation(int clientId, int sessionId) {
    enter("closeSLRemoteAnnotation");
    // As for the whole-screen close, a negative id is a successful no-op and the session stays
    // held until closeSLResponse.
    if (sessionId >= 0) mModule->closeSL(clientId, sessionId);
    leave("closeSLRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::setupSLRemoteAnnotation(int clientId, int sessionId) {
    enter("setupSLRemoteAnnotation");
    // The same rule as in setupRemoteAnnotation: a negative id is refused with an error and
    // nothing is sent.
    if (sessionId < 0) return invalidSession("setupSLRemoteAnnotation", sessionId);
    mModule->setupSL(clientId, sessionId);
    leave("setupSLRemoteAnnotation");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::setupSLSource(int clientId, int sessionId, int slAnnotationId, int imageWidth,
                                                  int imageHeight) {
    enter("setupSLSource");
    // A notification, so success means that it was sent; no up-call in this handler reports what
    // became of it.
    if (mModule->sendSLSetupSourceNotification(clientId, sessionId, slAnnotationId, imageWidth, imageHeight) == 0)
        return notSent("setupSLSource", "sendSLSetupSourceNotification");
    leave("setupSLSource");
    return WCP_OK;
}

int32_t WCPRemoteAnnotationHandler::setupSLCanvas(int clientId, int sessionId, int slAnnotationId, int paintSize,
                                                  std::string colorCode) {
    enter("setupSLCanvas");
    if (mModule->sendSLSetupCanvasNotification(clientId, sessionId, slAnnotationId, paintSize, std::move(colorCode)) == 0)
        return notSent("setupSLCanvas", "sendSLSetupCanvasNotification");
    leave("setupSLCanvas");
    return WCP_OK;
}

// Clear, undo and redo need nothing but the three ids, so one body serves them all. As with the
// strokes, the method name is also the log text, and a module result of 0 turns into
// WCP_ERROR_SEND_FAILED.
#define ANNOTATION_SL_EDIT(Name, Send)                                                                 \
    int32_t WCPRemoteAnnotationHandler::Name(int clientId, int sessionId, int slAnnotationId) {        \
        enter(#Name);                                                                       \
        if (mModule->Send(clientId, sessionId, slAnnotationId) == 0) return notSent(#Name, #Send);     \
        leave(#Name);                                                                        \
        return WCP_OK;                                                                                 \
    }

ANNOTATION_SL_EDIT(clearSLCanvas, sendSLClearCanvasNotification)
ANNOTATION_SL_EDIT(undoSLCanvas, sendSLUndoCanvasNotification)
ANNOTATION_SL_EDIT(redoSLCanvas, sendSLRedoCanvasNotification)

// ---- up-calls

#define ANNOTATION_RECEIVER_ONLY(Name, Parm)             \
    void WCPRemoteAnnotationHandler::Name(wcp::Parm&) {  \
        enter(#Name);                         \
        leave(#Name);                          \
    }

// Requests only a server serves, and the canvas notifications only a receiver consumes.
ANNOTATION_RECEIVER_ONLY(openRequest, RemoteAnnotationOpenRequestParm)
ANNOTATION_RECEIVER_ONLY(closeRequest, RemoteAnnotationCloseRequestParm)
ANNOTATION_RECEIVER_ONLY(setupRequest, RemoteAnnotationSetupRequestParm)
ANNOTATION_RECEIVER_ONLY(vacancyCheckRequest, RemoteAnnotationVacancyCheckRequestParm)
ANNOTATION_RECEIVER_ONLY(requestStateNotification, RemoteAnnotationRequestStateNotificationParm)
ANNOTATION_RECEIVER_ONLY(setupCanvasNotification, RemoteAnnotationSetupCanvasNotificationParm)
ANNOTATION_RECEIVER_ONLY(drawCanvasNotification, RemoteAnnotationDrawCanvasNotificationParm)
ANNOTATION_RECEIVER_ONLY(eraseCanvasNotification, RemoteAnnotationEraseCanvasNotificationParm)
ANNOTATION_RECEIVER_ONLY(openSLRequest, RemoteAnnotationSplitLayoutOpenRequestParm)
ANNOTATION_RECEIVER_ONLY(closeSLRequest, RemoteAnnotationSplitLayoutCloseRequestParm)
ANNOTATION_RECEIVER_ONLY(setupSLRequest, RemoteAnnotationSplitLayoutSetupRequestParm)
ANNOTATION_RECEIVER_ONLY(setupSLSourceNotification, RemoteAnnotationSplitLayoutSetupSourceNotificationParm)
ANNOTATION_RECEIVER_ONLY(setupSLCanvasNotification, RemoteAnnotationSplitLayoutSetupCanvasNotificationParm)
ANNOTATION_RECEIVER_ONLY(drawSLCanvasNotification, RemoteAnnotationSplitLayoutDrawCanvasNotificationParm)
ANNOTATION_RECEIVER_ONLY(eraseSLCanvasNotification, RemoteAnnotationSplitLayoutEraseCanvasNotificationParm)

#define ANNOTATION_SL_EDIT_RECEIVED(Name)                                                      \
    void WCPRemoteAnnotationHandler::Name(std::string, std::string, unsigned int) {           \
        enter(#Name);                                                               \
        leave(#Name);                                                                \
    }

ANNOTATION_SL_EDIT_RECEIVED(clearSLCanvasNotification)
ANNOTATION_SL_EDIT_RECEIVED(undoSLCanvasNotification)
ANNOTATION_SL_EDIT_RECEIVED(redoSLCanvasNotification)

void WCPRemoteAnnotationHandler::openResponse(wcp::RemoteAnnotationOpenResponseParm& parm) {
    enter("openResponse");
    int32_t clientId = 0, sessionId = 0;
    // The ids are read before asking whether anybody listens, because a refusal has to release the
    // held session even with no application callbacks set. An accepted open changes nothing here:
    // its session has been held since the request went out.
    const bool named = bothIds(parm.clientId, parm.sessionId, "openResponse", clientId, sessionId);
    // A refused open holds no session.
    if (!parm.isAccept) forgetSession(named, sessionId);
    // The application tells sessions apart by these ids, so an answer without them cannot be
    // reported. The bookkeeping above has already been done.
    if (!named) return;
    if (auto* app = sourceCallbacks()) {
        if (parm.isAccept) app->remoteAnnotationOpenSuccess(clientId, sessionId);
        else app->remoteAnnotationOpenFailure(clientId, sessionId, parm.rejectCode);
    }
    leave("openResponse");
}

void WCPRemoteAnnotationHandler::closeResponse(wcp::RemoteAnnotationCloseResponseParm& parm) {
    enter("closeResponse");
    int32_t clientId = 0, sessionId = 0;
    // A close answer with unreadable ids still ends the held session, because forgetSession then
    // clears it without comparing.
    const bool named = bothIds(parm.clientId, parm.sessionId, "closeResponse", clientId, sessionId);
    // The session is over whether or not anybody listens, before anybody hears of it.
    forgetSession(named, sessionId);
    if (!named) return;
    // The callback gets the id from the answer, not the held one. When a newer session is open,
    // the application still hears that the earlier one has closed.
    if (auto* app = sourceCallbacks()) app->remoteAnnotationClosed(clientId, sessionId);
    leave("closeResponse");
}

void WCPRemoteAnnotationHandler::setupResponse(wcp::RemoteAnnotationSetupResponseParm& parm) {
    enter("setupResponse");
    // A setup answer changes no state in this handler, so without a listener the ids are not even
    // read. The open and close answers must read them first.
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (!bothIds(parm.clientId, parm.sessionId, "setupResponse", clientId, sessionId)) return;
        app->remoteAnnotationSetupResult(clientId, sessionId, parm.annotationId, parm.screenWidth, parm.screenHeight,
                                         parm.defaultColorCode);
    }
    leave("setupResponse");
}

void WCPRemoteAnnotationHandler::vacancyCheckResponse(wcp::RemoteAnnotationVacancyCheckResponseParm& parm) {
    enter("vacancyCheckResponse");
    if (auto* app = sourceCallbacks()) {
        auto clientId = idOrDrop(kHandler, parm.clientId, "ClientID", "vacancyCheckResponse");
        if (!clientId) return;
        // The answer to a vacancy check and the receiver's own vacancy notification end in this
        // same callback, so the application cannot tell from it which of the two arrived.
        app->remoteAnnotationVacancyUpdate(*clientId, parm.annotationVacancy);
    }
    leave("vacancyCheckResponse");
}

void WCPRemoteAnnotationHandler::updateStateNotification(wcp::RemoteAnnotationStateNotificationParm& parm) {
    enter("updateStateNotification");
    if (auto* app = sourceCallbacks()) {
        // State and vacancy belong to the receiver as a whole and not to a session, so the client
        // id is the one id read here.
        auto clientId = idOrDrop(kHandler, parm.clientId, "ClientID", "updateStateNotification");
        if (!clientId) return;
        app->remoteAnnotationStateUpdate(*clientId, parm.annotationState);
    }
    leave("updateStateNotification");
}

void WCPRemoteAnnotationHandler::updateVacancyNotification(wcp::RemoteAnnotationVacancyNotificationParm& parm) {
    enter("updateVacancyNotification");
    if (auto* app = sourceCallbacks()) {
        auto clientId = idOrDrop(kHandler, parm.clientId, "ClientID", "updateVacancyNotification");
        if (!clientId) return;
        // Runs without a preceding check by the application, so this callback can come at a time
        // when no request is pending.
        app->remoteAnnotationVacancyUpdate(*clientId, parm.annotationVacancy);
    }
    leave("updateVacancyNotification");
}

void WCPRemoteAnnotationHandler::openSLResponse(wcp::RemoteAnnotationSplitLayoutOpenResponseParm& parm) {
    enter("openSLResponse");
    int32_t clientId = 0, sessionId = 0;
    // Read ahead of the listener check for the same reason as in openResponse: a refusal must
    // release the session in either case.
    const bool named = bothIds(parm.clientId, parm.sessionId, "openSLResponse", clientId, sessionId);
    // As for the whole-screen layout.
    if (!parm.isAccept) forgetSession(named, sessionId);
    if (!named) return;
    if (auto* app = sourceCallbacks()) {
        if (parm.isAccept) app->remoteAnnotationOpenSLSuccess(clientId, sessionId);
        else app->remoteAnnotationOpenSLFailure(clientId, sessionId, parm.rejectCode);
    }
    leave("openSLResponse");
}

void WCPRemoteAnnotationHandler::closeSLResponse(wcp::RemoteAnnotationSplitLayoutCloseResponseParm& parm) {
    enter("closeSLResponse");
    int32_t clientId = 0, sessionId = 0;
    const bool named = bothIds(parm.clientId, parm.sessionId, "closeSLResponse", clientId, sessionId);
    // Releases before the callback, so an application that opens a new session from within
    // remoteAnnotationClosedSL does not have it wiped by this answer.
    forgetSession(named, sessionId);
    if (!named) return;
    if (auto* app = sourceCallbacks()) app->remoteAnnotationClosedSL(clientId, sessionId);
    leave("closeSLResponse");
}

void WCPRemoteAnnotationHandler::setupSLResponse(wcp::RemoteAnnotationSplitLayoutSetupResponseParm& parm) {
    enter("setupSLResponse");
    if (auto* app = sourceCallbacks()) {
        int32_t clientId = 0, sessionId = 0;
        if (!bothIds(parm.clientId, parm.sessionId, "setupSLResponse", clientId, sessionId)) return;
        // Split-layout setup reports the annotation id and how many steps can be undone, where the
        // whole-screen one reports screen size and default colour.
        app->remoteAnnotationSetupSLResult(clientId, sessionId, parm.slAnnotationId, parm.maxUndoCount);
    }
    leave("setupSLResponse");
}

// Reports a failed setup through the callback that also reports a successful one, with -1 as the
// annotation id. If the whole-screen setup for client 3 and session 5 fails, the application gets
// remoteAnnotationSetupResult(3, 5, -1, 0, 0, ""). Failures of other methods reach no callback
// here.
void WCPRemoteAnnotationHandler::requestFailed(wcp::RequestFailedParm& parm) {
    enter("requestFailed");
    const bool whole = parm.method == wcp::RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SETUP;
    const bool split = parm.method == wcp::RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP;
    auto* app = sourceCallbacks();
    int32_t clientId = 0, sessionId = 0;
    // The order of the tests matters: the ids are read last, once the method is one of the two
    // setups and somebody listens. Since parm.method cannot equal both constants, the else branch
    // below is the split-layout case.
    if ((whole || split) && app != nullptr && bothIds(parm.clientId, parm.sessionId, "requestFailed", clientId, sessionId)) {
        if (whole) app->remoteAnnotationSetupResult(clientId, sessionId, -1, 0, 0, "");
        else app->remoteAnnotationSetupSLResult(clientId, sessionId, -1, 0);
    }
    leave("requestFailed");
}

}  // namespace wcpsourceprovider
