/*
 * Carries one annotation protocol for both ends of a connection, in a plain and a split-layout
 * flavour that keep separate open flags. On the client side a public call builds a JSON request,
 * and the peer's answer returns later through jsonResponseMessageHandler or
 * jsonErrorMessageHandler, which turn it into a typed callback. On the server side
 * jsonRequestMessageHandler parks each recognised, well-formed request in a pending slot and tells
 * the callback object, and an accept, reject or report method later answers from that slot.
 * Accepting an open raises the flag that lets a server send pen and canvas notifications;
 * rejecting or closing lowers it. Incoming notifications go through one method table to handlers
 * that check every member they read before calling back.
 */
#include "protocol/remote_annotation_module.h"

#include <optional>

#include "protocol/basic_module.h"
#include "protocol/error_exceptions.h"
#include "protocol/word_table.h"
#include "protocol/method_table.h"
#include "protocol/protocol.h"

namespace wirelesscollaborationprotocol {

// Method names as they appear on the wire. Both halves of the module compare them by exact text,
// so a changed spelling here stops this end from understanding a peer that still uses the old one.
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_OPEN = "RemoteAnnotation.Open";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_CLOSE = "RemoteAnnotation.Close";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SETUP = "RemoteAnnotation.Setup";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_VACANCY_CHECK = "RemoteAnnotation.VacancyCheck";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_VACANCY_NOTIFY = "RemoteAnnotation.VacancyNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_STATE_NOTIFY = "RemoteAnnotation.StateNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SETUP_NOTIFY = "RemoteAnnotation.SetupNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY = "RemoteAnnotation.DrawNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_ERASE_NOTIFY = "RemoteAnnotation.EraseNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_REQUEST_STATE_NOTIFY =
    "RemoteAnnotation.RequestStateNotify";
// The split-layout methods shorten their prefix to SL on the wire although the constants spell it
// out, so a search for the constant's wording will not find the message in a captured log.
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN = "RemoteAnnotation.SLOpen";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE = "RemoteAnnotation.SLClose";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP = "RemoteAnnotation.SLSetup";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SOURCE_SETUP_NOTIFY =
    "RemoteAnnotation.SLSourceSetupNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_SETUP_NOTIFY =
    "RemoteAnnotation.SLDrawSetupNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY = "RemoteAnnotation.SLDrawNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_ERASE_NOTIFY =
    "RemoteAnnotation.SLEraseNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY =
    "RemoteAnnotation.SLClearNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY = "RemoteAnnotation.SLUndoNotify";
const std::string RemoteAnnotationModule::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_REDO_NOTIFY = "RemoteAnnotation.SLRedoNotify";
// Keys of the JSON members. The same constants serve for writing and for reading, which keeps both
// directions in step. Some texts differ from the constant's name, for example PARAM_REJECTION_CODE
// is sent as RejectCode.
const std::string RemoteAnnotationModule::PARAM_CLIENT_ID = "ClientID";
const std::string RemoteAnnotationModule::PARAM_SESSION_ID = "SessionID";
const std::string RemoteAnnotationModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string RemoteAnnotationModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_STATE = "AnnotationState";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_ID = "AnnotationID";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_DEFAULT_COLOR_CODE = "DefaultColorCode";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_VACANCY = "AnnotationVacancy";
// Distinct from PARAM_ANNOTATION_ID: split-layout messages carry their annotation number under
// this key and plain ones under the other, so a message built with the wrong key fails the
// reader's member check.
const std::string RemoteAnnotationModule::PARAM_SPLIT_LAYOUT_ANNOTATION_ID = "SLAnnotationID";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_COLOR_CODE = "ColorCode";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_PAINT_SIZE = "AnnotationPaintSize";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_SCREEN_WIDTH = "ScreenWidth";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_SCREEN_HEIGHT = "ScreenHeight";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_IMAGE_WIDTH = "ImageWidth";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_IMAGE_HEIGHT = "ImageHeight";
const std::string RemoteAnnotationModule::PARAM_MAX_UNDO_COUNT = "MaxUndoCount";
const std::string RemoteAnnotationModule::PARAM_X = "x";
const std::string RemoteAnnotationModule::PARAM_Y = "y";
const std::string RemoteAnnotationModule::PARAM_ANNOTATION_ACTION = "Action";
const std::string RemoteAnnotationModule::VALUE_ACTION_UP = "up";
const std::string RemoteAnnotationModule::VALUE_ACTION_DOWN = "down";
const std::string RemoteAnnotationModule::VALUE_ACTION_MOVE = "move";
const std::string RemoteAnnotationModule::VALUE_REJECT_MAX_DEVICES_REACHED = "RejectMaxDevicesReached";

namespace {

using Json = nlohmann::json;
using Self = RemoteAnnotationModule;

// One table serves both directions, so the word written for a pen event is also the word accepted
// for it. A new event needs a row here; without one the senders refuse it and the receivers reject
// its word. The rows hold pointers to the strings, not copies.
const WordOf<AnnotationPenEvent> kPenWords[] = {
    {ANNOTATION_PEN_UP, &Self::VALUE_ACTION_UP},
    {ANNOTATION_PEN_DOWN, &Self::VALUE_ACTION_DOWN},
    {ANNOTATION_PEN_MOVE, &Self::VALUE_ACTION_MOVE},
};

// A null result means the action has no row in the table. sendPenNotification depends on that to
// stop an unlisted value before anything is sent.
const std::string* penWord(int action) { return wordOf(kPenWords, static_cast<AnnotationPenEvent>(action)); }

// The reverse lookup: "down" gives ANNOTATION_PEN_DOWN, while a word that is not in the table
// gives an empty optional, which penActionOf reports as an invalid action.
std::optional<AnnotationPenEvent> penEvent(const std::string& word) { return valueOf(kPenWords, word); }

// Reads the members of one peer object in order; a member that is missing or of another type than
// the one read makes the whole object invalid (one error text covers both).
class Reader {
public:
    // Only a reference is kept, so the JSON object has to outlive the Reader.
    explicit Reader(const Json& object) : mObject(object) {}
    std::string text(const std::string& key) { return take(json::getString(mObject, key)).value_or(""); }
    int32_t integer(const std::string& key) { return take(json::getInt32(mObject, key)).value_or(0); }
    bool flag(const std::string& key) { return take(json::getBool(mObject, key)).value_or(false); }
    bool ok() const { return mOk; }

private:
    // Every typed read passes through here. The flag is lowered on a failure and not raised again,
    // so one bad member among several good ones is enough to fail the object, wherever it stands
    // in the order.
    template <typename T>
    std::optional<T> take(std::optional<T> value) {
        if (!value) mOk = false;
        return value;
    }
    const Json& mObject;
    bool mOk = true;
};

// Builds the pair of identifiers that nearly all messages start with. They go through toDecimal
// because the receiving side reads both with getString; a raw JSON number would be refused there.
// Annotation numbers and sizes are added by the callers as real numbers and read back with
// integer().
Json ids(int clientId, int sessionId) {
    return Json{{Self::PARAM_CLIENT_ID, toDecimal(clientId)}, {Self::PARAM_SESSION_ID, toDecimal(sessionId)}};
}

// Log level and text used when a method is called on the wrong end. Client operations pass the
// first, server operations the second.
const Module::SideRefusal kNotClient{Platform::WCP_LOG_ERROR, "role not client"};
const Module::SideRefusal kNotServer{Platform::WCP_LOG_ERROR, "role not server"};

// Label for log lines written by the notification helpers, so that they appear under the public
// entry point instead of the helper that found the problem.
constexpr const char* kNotificationHandler = "jsonNotificationMessageHandler";

}  // namespace

// The role given here decides which half of the module works: mRole is what the request handler
// and the response handler test before they accept a message.
RemoteAnnotationModule::RemoteAnnotationModule(Platform* platform, Protocol* protocol, Role role)
    : Module("RemoteAnnotation", platform, protocol), mRole(role) {
    logEnter("RemoteAnnotationModule");
    logExit("RemoteAnnotationModule");
}

RemoteAnnotationModule::~RemoteAnnotationModule() {
    logEnter("~RemoteAnnotationModule");
    // The list names all seven slots that jsonRequestMessageHandler can fill. A slot added for a
    // new kind of request has to be added here as well, or it is left out of the cleanup.
    mPending.clear(mOpenRequest, mCloseRequest, mSetupRequest, mVacancyCheckRequest, mSLOpenRequest, mSLCloseRequest,
                   mSLSetupRequest);
    logExit("~RemoteAnnotationModule");
}

// The pointer is stored as given and not deleted by the destructor, so the caller keeps ownership
// and must keep the object alive while messages can arrive. Null is allowed: messages are still
// parsed and checked, open flags still change, and only the callback is skipped.
void RemoteAnnotationModule::setModuleFunctionHandler(RemoteAnnotationModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- client half -------------------------------------------------------------------------------

int RemoteAnnotationModule::open(int clientId, int sessionId) {
    // Only the request is issued here. Whether the peer accepted arrives later through
    // openResponse, so a successful return does not mean that the session is open.
    return sendClientRequest(kNotClient, "open", METHOD_REMOTE_ANNOTATION_OPEN, ids(clientId, sessionId));
}
int RemoteAnnotationModule::close(int clientId, int sessionId) {
    return sendClientRequest(kNotClient, "close", METHOD_REMOTE_ANNOTATION_CLOSE, ids(clientId, sessionId));
}
int RemoteAnnotationModule::setup(int clientId, int sessionId) {
    return sendClientRequest(kNotClient, "setup", METHOD_REMOTE_ANNOTATION_SETUP, ids(clientId, sessionId));
}
// A vacancy question is asked before any session is involved, so it carries the client identifier
// alone. The server side makes the matching exception and does not demand a session for this
// method.
int RemoteAnnotationModule::checkVacancy(int clientId) {
    return sendClientRequest(kNotClient, "checkVacancy", METHOD_REMOTE_ANNOTATION_VACANCY_CHECK,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}});
}
int RemoteAnnotationModule::openSL(int clientId, int sessionId) {
    return sendClientRequest(kNotClient, "openSL", METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN,
                             ids(clientId, sessionId));
}
int RemoteAnnotationModule::closeSL(int clientId, int sessionId) {
    return sendClientRequest(kNotClient, "closeSL", METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE,
                             ids(clientId, sessionId));
}
int RemoteAnnotationModule::setupSL(int clientId, int sessionId) {
    return sendClientRequest(kNotClient, "setupSL", METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP,
                             ids(clientId, sessionId));
}

// Sent as a notification, so no response is matched to it. The peer gets it as
// requestStateNotification and can reply with reportState, which comes back as a separate state
// notification.
int RemoteAnnotationModule::requestStateNotification(int clientId) {
    static const char* const kOperation = "requestStateNotification";
    logEnter(kOperation);
    if (!onSide(CLIENT, kNotClient, kOperation)) return 0;
    sendNotification(METHOD_REMOTE_ANNOTATION_REQUEST_STATE_NOTIFY, Json{{PARAM_CLIENT_ID, toDecimal(clientId)}});
    logExit(kOperation);
    return 1;
}

// The client may always draw; a receiver draws only into a session it accepted. The plain and the
// split-layout sessions are gated independently.
bool RemoteAnnotationModule::gateOpen(const char* operation, bool splitLayout) {
    // The role is tested first, so a client passes without its flags being looked at. For a
    // server, splitLayout picks the flag: with mIsOpen true and mIsSLOpen false, a plain draw goes
    // out while a split-layout draw is logged and refused.
    if (connectionRole() != SERVER || (splitLayout ? mIsSLOpen.load() : mIsOpen.load())) return true;
    logLine(Platform::WCP_LOG_ERROR, operation,
            splitLayout ? "Split Layout Remote Annotation not open success! " : "Remote Annotation not open success! ");
    return false;
}

// Common path for canvas messages that have no pen action. The result is 1 once the message has
// been handed to sendNotification and 0 if the gate is closed; a 1 says nothing about the peer
// having received or accepted it.
int RemoteAnnotationModule::sendGatedNotification(const char* operation, bool splitLayout, const std::string& method,
                                                  const Json& params) {
    logEnter(operation);
    if (!gateOpen(operation, splitLayout)) return 0;
    sendNotification(method, std::move(params));
    logExit(operation);
    return 1;
}

// Like sendGatedNotification, but it also translates the pen event. Taking params by value gives
// this method its own object, to which it adds the action word, so the draw and erase callers
// leave that member out.
int RemoteAnnotationModule::sendPenNotification(const char* operation, bool splitLayout, const std::string& method,
                                                Json params, AnnotationPenEvent action) {
    logEnter(operation);
    // The gate comes before the word lookup, so a closed session is reported as such even when the
    // action is invalid too.
    if (!gateOpen(operation, splitLayout)) return 0;
    const std::string* word = penWord(action);
    // An enum variable can hold a value outside the table. Sending it without a word would only
    // make the peer discard the message, so it is stopped here and its number logged.
    if (word == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, operation, "not handle action type, action = %d", static_cast<int>(action));
        return 0;
    }
    params[PARAM_ANNOTATION_ACTION] = *word;
    sendNotification(method, std::move(params));
    logExit(operation);
    return 1;
}

// The peer's handleSetupNotification reads these same five members and drops the message if one is
// missing or has another type, so a change here must be made there too.
int RemoteAnnotationModule::sendSetupCanvasNotification(int clientId, int sessionId, int annotationId, int paintSize,
                                                        std::string colorCode) {
    Json params = ids(clientId, sessionId);
    params[PARAM_ANNOTATION_ID] = annotationId;
    params[PARAM_ANNOTATION_PAINT_SIZE] = paintSize;
    params[PARAM_ANNOTATION_COLOR_CODE] = colorCode;
    return sendGatedNotification("sendSetupCanvasNotification", false, METHOD_REMOTE_ANNOTATION_SETUP_NOTIFY, params);
}

// Plain coordinates are integers and are sent as JSON numbers, unlike the split-layout version,
// which sends text. The matching handler reads them with integer().
int RemoteAnnotationModule::sendDrawCanvasNotification(int clientId, int sessionId, int annotationId, int x, int y,
                                                       AnnotationPenEvent action) {
    Json params = ids(clientId, sessionId);
    params[PARAM_ANNOTATION_ID] = annotationId;
    params[PARAM_X] = x;
    params[PARAM_Y] = y;
    return sendPenNotification("sendDrawCanvasNotification", false, METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY, params, action);
}

// Has the same members as a draw; the method name alone tells the peer to erase.
int RemoteAnnotationModule::sendEraseCanvasNotification(int clientId, int sessionId, int annotationId, int x, int y,
                                                        AnnotationPenEvent action) {
    Json params = ids(clientId, sessionId);
    params[PARAM_ANNOTATION_ID] = annotationId;
    params[PARAM_X] = x;
    params[PARAM_Y] = y;
    return sendPenNotification("sendEraseCanvasNotification", false, METHOD_REMOTE_ANNOTATION_ERASE_NOTIFY, params,
                               action);
}

// Gives the peer the image size of the split-layout source. Passing true selects the split-layout
// gate, so an accepted plain session does not let this through on a server.
int RemoteAnnotationModule::sendSLSetupSourceNotification(int clientId, int sessionId, int slAnnotationId,
                                                          int imageWidth, int imageHeight) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    params[PARAM_ANNOTATION_IMAGE_WIDTH] = imageWidth;
    params[PARAM_ANNOTATION_IMAGE_HEIGHT] = imageHeight;
    return sendGatedNotification("sendSLSetupSourceNotification", true,
                                 METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SOURCE_SETUP_NOTIFY, params);
}

int RemoteAnnotationModule::sendSLSetupCanvasNotification(int clientId, int sessionId, int slAnnotationId,
                                                          int paintSize, std::string colorCode) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    params[PARAM_ANNOTATION_PAINT_SIZE] = paintSize;
    params[PARAM_ANNOTATION_COLOR_CODE] = colorCode;
    return sendGatedNotification("sendSLSetupCanvasNotification", true,
                                 METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_SETUP_NOTIFY, params);
}

// Coordinates are fractional here and travel as text with six decimals: 0.25 becomes "0.250000",
// and anything finer than a millionth is lost. The receiver hands the text to its callback without
// converting it to a number.
int RemoteAnnotationModule::sendSLDrawCanvasNotification(int clientId, int sessionId, int slAnnotationId, float x,
                                                         float y, AnnotationPenEvent action) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    params[PARAM_X] = std::to_string(x);
    params[PARAM_Y] = std::to_string(y);
    return sendPenNotification("sendSLDrawCanvasNotification", true, METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY,
                               params, action);
}

// The coordinates must stay strings, as in the draw message, because handleSLDrawNotification
// reads both kinds with text() and would reject a JSON number.
int RemoteAnnotationModule::sendSLEraseCanvasNotification(int clientId, int sessionId, int slAnnotationId, float x,
                                                          float y, AnnotationPenEvent action) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    params[PARAM_X] = std::to_string(x);
    params[PARAM_Y] = std::to_string(y);
    return sendPenNotification("sendSLEraseCanvasNotification", true, METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_ERASE_NOTIFY,
                               params, action);
}

// Clear, undo and redo send the same three members and no pen action, so they take the simpler
// gated path and differ by method name only.
int RemoteAnnotationModule::sendSLClearCanvasNotification(int clientId, int sessionId, int slAnnotationId) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    return sendGatedNotification("sendSLClearCanvasNotification", true, METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY,
                                 params);
}

int RemoteAnnotationModule::sendSLUndoCanvasNotification(int clientId, int sessionId, int slAnnotationId) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    return sendGatedNotification("sendSLUndoCanvasNotification", true, METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY,
                                 params);
}

int RemoteAnnotationModule::sendSLRedoCanvasNotification(int clientId, int sessionId, int slAnnotationId) {
    Json params = ids(clientId, sessionId);
    params[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
    return sendGatedNotification("sendSLRedoCanvasNotification", true, METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_REDO_NOTIFY,
                                 params);
}

int RemoteAnnotationModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                       std::shared_ptr<jsonrpcpp::Request> request) {
    // The body dereferences both pointers without testing them again; the combined null test is
    // passed to runHandler as its precondition.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        static const char* const kOperation = "jsonResponseMessageHandler";
        // Responses belong to the end that sent the request, so a module built as server refuses
        // them before looking at their content.
        if (mRole != CLIENT) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "The module role was initialized to the server.");
            return 0;
        }
        const std::string& method = request->method();
        // The method comes from the original request, since a JSON-RPC response does not name one.
        // This list must match the branches below: the final else takes whatever is left as a
        // vacancy check, so a method added here without its own branch would be parsed as one.
        const bool known = method == METHOD_REMOTE_ANNOTATION_OPEN || method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN ||
                           method == METHOD_REMOTE_ANNOTATION_CLOSE || method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE ||
                           method == METHOD_REMOTE_ANNOTATION_SETUP || method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP ||
                           method == METHOD_REMOTE_ANNOTATION_VACANCY_CHECK;
        if (!known) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "Request method not find : %s ", method.c_str());
            return 0;
        }
        // Tested after the method name, so an unknown method is logged as unknown whatever the
        // state of the module.
        if (!inWorkState(kOperation)) return 0;
        int handled = 0;
        if (method == METHOD_REMOTE_ANNOTATION_OPEN) {
            handled = handleOpenResponse(*response, *request, false);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN) {
            handled = handleOpenResponse(*response, *request, true);
        } else if (method == METHOD_REMOTE_ANNOTATION_CLOSE) {
            handled = handleCloseResponse(*response, *request, false);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE) {
            handled = handleCloseResponse(*response, *request, true);
        } else if (method == METHOD_REMOTE_ANNOTATION_SETUP) {
            handled = handleSetupResponse(*response);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP) {
            handled = handleSLSetupResponse(*response);
        } else {
            handled = handleVacancyCheckResponse(*response);
        }
        if (handled == 0) return 0;
        return 1;
    });
}

int RemoteAnnotationModule::handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                                               bool splitLayout) {
    const Json& result = response.result();
    // Starts as true, so an answer without the accept member is reported as accepted unless the
    // read changes it. A refusal has to be stated explicitly.
    bool isAccept = true;
    std::string rejectCode;
    // This key is taken from BasicModule, whereas acceptOpen and rejectOpen write this class's own
    // PARAM_IS_ACCEPT. The two constants must hold the same text for an explicit refusal to be
    // noticed.
    const json::Read accepted = json::readOptional(result, BasicModule::PARAM_IS_ACCEPT, isAccept);
    if (accepted == json::Read::WrongType ||
        (accepted == json::Read::Ok &&
         json::readOptional(result, PARAM_REJECTION_CODE, rejectCode) == json::Read::WrongType)) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid open response.");
        return 0;
    }
    // The identifiers are this side's own, read back from the request it sent.
    std::string clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    std::string sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const int32_t id = response.id().int_id();
    if (splitLayout) {
        // The initialiser order is id, session, client, the reverse of the (clientId, sessionId)
        // order used by the public methods. Both are strings, so swapping them would still
        // compile.
        RemoteAnnotationSplitLayoutOpenResponseParm parm{id, sessionId, clientId, isAccept, rejectCode};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openSLResponse(parm);
    } else {
        RemoteAnnotationOpenResponseParm parm{id, sessionId, clientId, isAccept, rejectCode};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openResponse(parm);
    }
    return 1;
}

int RemoteAnnotationModule::handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request,
                                                bool splitLayout) {
    // Any string counts as confirmation; its text is not compared with the "OK" that reportClose
    // sends. The identifiers are again taken from the request, because the answer does not contain
    // them.
    if (!response.result().is_string()) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid close response.");
        return 0;
    }
    std::string clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    std::string sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const int32_t id = response.id().int_id();
    if (splitLayout) {
        RemoteAnnotationSplitLayoutCloseResponseParm parm{id, sessionId, clientId};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeSLResponse(parm);
    } else {
        RemoteAnnotationCloseResponseParm parm{id, sessionId, clientId};
        if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeResponse(parm);
    }
    return 1;
}

// Here the identifiers come from the peer's answer, not from the request, so they are required
// members like the rest. The callback runs only when all six members were read.
int RemoteAnnotationModule::handleSetupResponse(const jsonrpcpp::Response& response) {
    Reader read(response.result());
    RemoteAnnotationSetupResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.annotationId = read.integer(PARAM_ANNOTATION_ID);
    parm.screenWidth = read.integer(PARAM_ANNOTATION_SCREEN_WIDTH);
    parm.screenHeight = read.integer(PARAM_ANNOTATION_SCREEN_HEIGHT);
    parm.defaultColorCode = read.text(PARAM_ANNOTATION_DEFAULT_COLOR_CODE);
    if (!read.ok()) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid setup response.");
        return 0;
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupResponse(parm);
    return 1;
}

// The split-layout setup has no screen size or default colour; it returns the annotation number
// and the undo limit instead. Its failure text equals that of the plain setup, so the log line
// alone does not tell the two apart.
int RemoteAnnotationModule::handleSLSetupResponse(const jsonrpcpp::Response& response) {
    Reader read(response.result());
    RemoteAnnotationSplitLayoutSetupResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.slAnnotationId = read.integer(PARAM_SPLIT_LAYOUT_ANNOTATION_ID);
    parm.maxUndoCount = read.integer(PARAM_MAX_UNDO_COUNT);
    if (!read.ok()) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid setup response.");
        return 0;
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupSLResponse(parm);
    return 1;
}

// The answer must contain a real boolean. A missing one would read as false, which looks like a
// valid "no vacancy", so ok() is what separates the two cases.
int RemoteAnnotationModule::handleVacancyCheckResponse(const jsonrpcpp::Response& response) {
    Reader read(response.result());
    RemoteAnnotationVacancyCheckResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.annotationVacancy = read.flag(PARAM_ANNOTATION_VACANCY);
    if (!read.ok()) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid vacancy check response.");
        return 0;
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->vacancyCheckResponse(parm);
    return 1;
}

// Unlike the request and response handlers, this one does not test mRole: both ends receive
// notifications, and the table below holds the messages of both directions.
int RemoteAnnotationModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        static const char* const kOperation = "jsonNotificationMessageHandler";
        if (!inWorkState(kOperation)) return 0;
        if (handleNotification(notification->method(), notification->params()) == 0) return 0;
        return 1;
    });
}

int RemoteAnnotationModule::handleNotification(const std::string& method, const jsonrpcpp::Parameter& params) {
    using Handler = int (RemoteAnnotationModule::*)(const std::string&, const Json&);
    using Self = RemoteAnnotationModule;
    // Routes each notification by name. Several names share a handler, which is why handlers
    // receive the method name as well: draw and erase use one, clear, undo and redo another. A
    // shared handler treats any name it does not test for as its last case, so check its branches
    // before pointing a new row at it.
    static const MethodEntry<Handler> kNotifications[] = {
        {&METHOD_REMOTE_ANNOTATION_STATE_NOTIFY, &Self::handleStateNotification},
        {&METHOD_REMOTE_ANNOTATION_REQUEST_STATE_NOTIFY, &Self::handleRequestStateNotification},
        {&METHOD_REMOTE_ANNOTATION_VACANCY_NOTIFY, &Self::handleVacancyNotification},
        {&METHOD_REMOTE_ANNOTATION_SETUP_NOTIFY, &Self::handleSetupNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SOURCE_SETUP_NOTIFY, &Self::handleSLSourceSetupNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_SETUP_NOTIFY, &Self::handleSLDrawSetupNotification},
        {&METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY, &Self::handleDrawNotification},
        {&METHOD_REMOTE_ANNOTATION_ERASE_NOTIFY, &Self::handleDrawNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY, &Self::handleSLDrawNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_ERASE_NOTIFY, &Self::handleSLDrawNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY, &Self::handleSLStepNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY, &Self::handleSLStepNotification},
        {&METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_REDO_NOTIFY, &Self::handleSLStepNotification},
    };
    const Handler* handler = handlerOf(kNotifications, method);
    if (handler == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kNotificationHandler, "Notification method not find : %s ", method.c_str());
        return 0;
    }
    // handler points at a table entry, so it is dereferenced once to get the member function
    // pointer, which is then called on this object. The handler's 0 or 1 becomes the result of the
    // dispatch.
    return (this->**handler)(method, params.value());
}

// Returns 0 so that a handler can log and fail in one return statement. The text is passed as an
// argument to "%s" and is therefore not read as a format string.
int RemoteAnnotationModule::invalidNotification(const char* text) const {
    logLine(Platform::WCP_LOG_ERROR, kNotificationHandler, "%s", text);
    return 0;
}

// The pen action of a draw or erase, read after its other members (fieldsOk tells how they went).
std::optional<AnnotationPenEvent> RemoteAnnotationModule::penActionOf(const Json& params, bool fieldsOk,
                                                                      const char* invalidText) const {
    // There are two separate failures: a missing action or an earlier bad member logs the caller's
    // text, while a readable but unlisted word such as "hover" logs "Invalid action type." Both
    // return an empty optional, on which the callers return 0 without logging again.
    auto word = json::getString(params, PARAM_ANNOTATION_ACTION);
    if (!fieldsOk || !word) {
        invalidNotification(invalidText);
        return std::nullopt;
    }
    auto event = penEvent(*word);
    if (!event) invalidNotification("Invalid action type.");
    return event;
}

int RemoteAnnotationModule::handleStateNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationStateNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.annotationState = read.flag(PARAM_ANNOTATION_STATE);
    if (!read.ok()) return invalidNotification("Invalid state notification.");
    // A false state closes the plain gate, so a server stops sending plain canvas messages until
    // it accepts another open. A true state does not open it, and the split-layout flag is left
    // alone. The flag changes before the callback, so a send attempted from inside the callback
    // already sees the new state.
    if (!parm.annotationState) mIsOpen = false;
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->updateStateNotification(parm);
    return 1;
}

int RemoteAnnotationModule::handleRequestStateNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationRequestStateNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    // Has the same text as the failure in handleStateNotification, so the log does not show which
    // of the two messages was malformed.
    if (!read.ok()) return invalidNotification("Invalid state notification.");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->requestStateNotification(parm);
    return 1;
}

// The unsolicited counterpart of the vacancy answer: the same two members, but no request id,
// since it answers no request.
int RemoteAnnotationModule::handleVacancyNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationVacancyNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.annotationVacancy = read.flag(PARAM_ANNOTATION_VACANCY);
    if (!read.ok()) return invalidNotification("Invalid vacancy notification.");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->updateVacancyNotification(parm);
    return 1;
}

// Receives what sendSetupCanvasNotification sends. The values are checked for presence and type
// only; ranges and the form of the colour code are left to the callback.
int RemoteAnnotationModule::handleSetupNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationSetupCanvasNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.annotationId = read.integer(PARAM_ANNOTATION_ID);
    parm.colorCode = read.text(PARAM_ANNOTATION_COLOR_CODE);
    parm.annotationPaintSize = read.integer(PARAM_ANNOTATION_PAINT_SIZE);
    if (!read.ok()) return invalidNotification("Invalid setup notification.");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupCanvasNotification(parm);
    return 1;
}

// The width and height are passed on as received, so a zero or negative size reaches the callback.
int RemoteAnnotationModule::handleSLSourceSetupNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationSplitLayoutSetupSourceNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.slAnnotationId = read.integer(PARAM_SPLIT_LAYOUT_ANNOTATION_ID);
    parm.imageWidth = read.integer(PARAM_ANNOTATION_IMAGE_WIDTH);
    parm.imageHeight = read.integer(PARAM_ANNOTATION_IMAGE_HEIGHT);
    if (!read.ok()) return invalidNotification("Invalid source setup notification.");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupSLSourceNotification(parm);
    return 1;
}

// Differs from the plain canvas setup in its annotation key and in the callback it ends in.
int RemoteAnnotationModule::handleSLDrawSetupNotification(const std::string&, const Json& params) {
    Reader read(params);
    RemoteAnnotationSplitLayoutSetupCanvasNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.slAnnotationId = read.integer(PARAM_SPLIT_LAYOUT_ANNOTATION_ID);
    parm.colorCode = read.text(PARAM_ANNOTATION_COLOR_CODE);
    parm.annotationPaintSize = read.integer(PARAM_ANNOTATION_PAINT_SIZE);
    if (!read.ok()) return invalidNotification("Invalid draw setup notification.");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupSLCanvasNotification(parm);
    return 1;
}

// Draw and erase have identical members, so both are read into the draw struct, and the method
// name decides at the end which callback gets them.
int RemoteAnnotationModule::handleDrawNotification(const std::string& method, const Json& params) {
    const bool draw = method == METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY;
    Reader read(params);
    RemoteAnnotationDrawCanvasNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.annotationId = read.integer(PARAM_ANNOTATION_ID);
    parm.x = read.integer(PARAM_X);
    parm.y = read.integer(PARAM_Y);
    // The pen action is checked together with the Reader's verdict, so this call takes the place
    // of the usual ok() test. Members have to be read before it, or a failure in them would go
    // unnoticed.
    auto pen = penActionOf(params, read.ok(), draw ? "Invalid draw notification." : "Invalid erase notification.");
    if (!pen) return 0;
    parm.action = *pen;
    // Comes after the checks, so a malformed message still returns 0 when no callback object is
    // set, and a good one returns 1.
    if (mModuleFunctionHandler == nullptr) return 1;
    if (draw) {
        mModuleFunctionHandler->drawCanvasNotification(parm);
    } else {
        // The erase callback has its own struct type, so the members are copied across by
        // position. This order is client first, then session, unlike the open and close structs.
        RemoteAnnotationEraseCanvasNotificationParm erase{parm.clientId, parm.sessionId, parm.annotationId,
                                                          parm.x,        parm.y,         parm.action};
        mModuleFunctionHandler->eraseCanvasNotification(erase);
    }
    return 1;
}

int RemoteAnnotationModule::handleSLDrawNotification(const std::string& method, const Json& params) {
    const bool draw = method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY;
    Reader read(params);
    RemoteAnnotationSplitLayoutDrawCanvasNotificationParm parm;
    parm.clientId = read.text(PARAM_CLIENT_ID);
    parm.sessionId = read.text(PARAM_SESSION_ID);
    parm.slAnnotationId = read.integer(PARAM_SPLIT_LAYOUT_ANNOTATION_ID);
    // Coordinates stay text here, as the split-layout senders write them. Whether the text is a
    // usable number is not checked, so the callback has to convert it with care.
    parm.x = read.text(PARAM_X);
    parm.y = read.text(PARAM_Y);
    auto pen = penActionOf(params, read.ok(), draw ? "Invalid draw notification." : "Invalid erase notification.");
    if (!pen) return 0;
    parm.action = *pen;
    if (mModuleFunctionHandler == nullptr) return 1;
    if (draw) {
        mModuleFunctionHandler->drawSLCanvasNotification(parm);
    } else {
        RemoteAnnotationSplitLayoutEraseCanvasNotificationParm erase{parm.clientId, parm.sessionId,
                                                                     parm.slAnnotationId, parm.x,
                                                                     parm.y,        parm.action};
        mModuleFunctionHandler->eraseSLCanvasNotification(erase);
    }
    return 1;
}

// Clear, undo and redo of the split layout carry the same three members.
int RemoteAnnotationModule::handleSLStepNotification(const std::string& method, const Json& params) {
    Reader read(params);
    std::string clientId = read.text(PARAM_CLIENT_ID);
    std::string sessionId = read.text(PARAM_SESSION_ID);
    int32_t slAnnotationId = read.integer(PARAM_SPLIT_LAYOUT_ANNOTATION_ID);
    RemoteAnnotationModuleCallbackFunctionHandler* handler = mModuleFunctionHandler;
    // The members are read once above, but ok() is tested in each branch so that the error text
    // can name the operation. The last branch stands for redo because the notification table sends
    // only these three methods here.
    if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY) {
        if (!read.ok()) return invalidNotification("Invalid clear notification.");
        if (handler != nullptr) handler->clearSLCanvasNotification(clientId, sessionId, slAnnotationId);
    } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY) {
        if (!read.ok()) return invalidNotification("Invalid undo notification.");
        if (handler != nullptr) handler->undoSLCanvasNotification(clientId, sessionId, slAnnotationId);
    } else {
        if (!read.ok()) return invalidNotification("Invalid redo notification.");
        if (handler != nullptr) handler->redoSLCanvasNotification(clientId, sessionId, slAnnotationId);
    }
    return 1;
}

// ---- server half -------------------------------------------------------------------------------

int RemoteAnnotationModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        static const char* const kOperation = "jsonRequestMessageHandler";
        // Mirror of the test in jsonResponseMessageHandler: requests are served only by a module
        // built as server. On a client the request is logged and dropped without an error reply
        // from this code.
        if (mRole != SERVER) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "The module role was initialized to the client.");
            return 0;
        }
        const std::string& method = request->method();
        const bool isVacancy = method == METHOD_REMOTE_ANNOTATION_VACANCY_CHECK;
        const bool known = isVacancy || method == METHOD_REMOTE_ANNOTATION_OPEN ||
                           method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN || method == METHOD_REMOTE_ANNOTATION_CLOSE ||
                           method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE || method == METHOD_REMOTE_ANNOTATION_SETUP ||
                           method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP;
        // An unknown method returns 1 because it has been dealt with by sending the standard
        // "method not found" error. The missing-identifier case below also sends an error but
        // returns 0. As in the response handler, this list and the branches must agree, since the
        // last else assumes split-layout setup.
        if (!known) {
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
            return 1;
        }
        logLine(Platform::WCP_LOG_VERBOSE, kOperation, "%s", method.c_str());

        auto clientId = json::getString(request->params(), PARAM_CLIENT_ID);
        auto sessionId = json::getString(request->params(), PARAM_SESSION_ID);
        // Only the vacancy check may come without a session. This test also makes the later
        // *clientId and *sessionId dereferences valid; a new method without a session must be
        // exempted here and must not touch *sessionId.
        if (!clientId || (!isVacancy && !sessionId)) {
            logLine(Platform::WCP_LOG_ERROR, kOperation,
                    isVacancy ? "Can't find the client ID." : "Can't find the client/session ID.");
            sendErrorReply(InvalidSessionException(*request));
            return 0;
        }
        // The callback struct carries the integer form of the id, while the pending slot receives
        // the id object itself for the reply.
        const int32_t id = request->id().int_id();
        RemoteAnnotationModuleCallbackFunctionHandler* handler = mModuleFunctionHandler;
        if (isVacancy) {
            RemoteAnnotationVacancyCheckRequestParm parm{id, *clientId};
            mPending.replace(mVacancyCheckRequest, parm, request->id());
            if (handler != nullptr) handler->vacancyCheckRequest(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_OPEN) {
            RemoteAnnotationOpenRequestParm parm{id, *sessionId, *clientId};
            // The request is stored before the callback runs, so a callback may answer at once:
            // calling acceptOpen from inside openRequest already finds its pending entry. With the
            // order reversed, such an immediate answer would have nothing to reply to. Each kind
            // of request has a single slot, so a second open arriving before the first is answered
            // goes into the same place.
            mPending.replace(mOpenRequest, parm, request->id());
            if (handler != nullptr) handler->openRequest(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_CLOSE) {
            RemoteAnnotationCloseRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mCloseRequest, parm, request->id());
            if (handler != nullptr) handler->closeRequest(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SETUP) {
            RemoteAnnotationSetupRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mSetupRequest, parm, request->id());
            if (handler != nullptr) handler->setupRequest(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN) {
            RemoteAnnotationSplitLayoutOpenRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mSLOpenRequest, parm, request->id());
            if (handler != nullptr) handler->openSLRequest(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE) {
            RemoteAnnotationSplitLayoutCloseRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mSLCloseRequest, parm, request->id());
            if (handler != nullptr) handler->closeSLRequest(parm);
        } else {
            RemoteAnnotationSplitLayoutSetupRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mSLSetupRequest, parm, request->id());
            if (handler != nullptr) handler->setupSLRequest(parm);
        }
        return 1;
    });
}

// The slot, the expected client and session, and a function that builds the result are handed to
// answerPending, the pattern shared by the answering methods below.
int RemoteAnnotationModule::acceptOpen(int clientId, int sessionId) {
    return answerPending(kNotServer, "acceptOpen", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // The flag is raised inside the function that builds the reply, not before the call. If
        // answerPending does not get as far as building a reply, the gate stays as it was.
        mIsOpen = true;
        return Json{{PARAM_IS_ACCEPT, true}};
    });
}

int RemoteAnnotationModule::rejectOpen(int clientId, int sessionId, std::string rejectCode) {
    return answerPending(kNotServer, "rejectOpen", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Lowers the flag even if an earlier open had been accepted, because there is one flag for
        // the plain sessions and not one per client or session. The reject code is sent exactly as
        // given.
        mIsOpen = false;
        return Json{{PARAM_IS_ACCEPT, false}, {PARAM_REJECTION_CODE, rejectCode}};
    });
}

int RemoteAnnotationModule::reportClose(int clientId, int sessionId) {
    return answerPending(kNotServer, "reportClose", mPending, mCloseRequest, "mCloseRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // The gate closes when the close request is answered, not when it arrives, so a server may
        // still send its last canvas messages in between. The reply is a bare string, the form
        // handleCloseResponse requires.
        mIsOpen = false;
        return Json("OK");
    });
}

// Setup changes no flag; it only returns the data the client needs. All six members must be
// present with these types, since handleSetupResponse rejects the answer otherwise.
int RemoteAnnotationModule::reportSetup(int clientId, int sessionId, int annotationId, int screenWidth,
                                        int screenHeight, std::string defaultColorCode) {
    return answerPending(kNotServer, "reportSetup", mPending, mSetupRequest, "mSetupRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        Json result = ids(clientId, sessionId);
        result[PARAM_ANNOTATION_ID] = annotationId;
        result[PARAM_ANNOTATION_SCREEN_WIDTH] = screenWidth;
        result[PARAM_ANNOTATION_SCREEN_HEIGHT] = screenHeight;
        result[PARAM_ANNOTATION_DEFAULT_COLOR_CODE] = defaultColorCode;
        return result;
    });
}

// The expected identifiers contain only the client here, matching a request that has no session.
// The client identifier is repeated in the result because the receiver reads it from there.
int RemoteAnnotationModule::reportVacancy(int clientId, bool vacancy) {
    return answerPending(kNotServer, "reportVacancy", mPending, mVacancyCheckRequest, "mVacancyCheckRequest",
                         {clientId}, [&](const auto&) -> Json {
        return Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_ANNOTATION_VACANCY, vacancy}};
    });
}

int RemoteAnnotationModule::acceptSLOpen(int clientId, int sessionId) {
    return answerPending(kNotServer, "acceptSLOpen", mPending, mSLOpenRequest, "mSLOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Raises only the split-layout flag; plain canvas messages from a server still need
        // acceptOpen.
        mIsSLOpen = true;
        return Json{{PARAM_IS_ACCEPT, true}};
    });
}

int RemoteAnnotationModule::rejectSLOpen(int clientId, int sessionId, std::string rejectCode) {
    return answerPending(kNotServer, "rejectSLOpen", mPending, mSLOpenRequest, "mSLOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        mIsSLOpen = false;
        return Json{{PARAM_IS_ACCEPT, false}, {PARAM_REJECTION_CODE, rejectCode}};
    });
}

// Leaves a plain session open, because only the split-layout flag is lowered.
int RemoteAnnotationModule::reportSLClose(int clientId, int sessionId) {
    return answerPending(kNotServer, "reportSLClose", mPending, mSLCloseRequest, "mSLCloseRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        mIsSLOpen = false;
        return Json("OK");
    });
}

// The undo limit is passed to the client as information; the undo and redo messages in this module
// are not counted against it.
int RemoteAnnotationModule::reportSLSetup(int clientId, int sessionId, int slAnnotationId, int maxUndoCount) {
    return answerPending(kNotServer, "reportSLSetup", mPending, mSLSetupRequest, "mSLSetupRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        Json result = ids(clientId, sessionId);
        result[PARAM_SPLIT_LAYOUT_ANNOTATION_ID] = slAnnotationId;
        result[PARAM_MAX_UNDO_COUNT] = maxUndoCount;
        return result;
    });
}

// Tells the client about the state without changing this side's own flags: reporting false does
// not close the gate, which needs an answered close, a rejection or an incoming false state.
int RemoteAnnotationModule::reportState(int clientId, bool state) {
    static const char* const kOperation = "reportState";
    logEnter(kOperation);
    if (!onSide(SERVER, kNotServer, kOperation)) return 0;
    sendNotification(METHOD_REMOTE_ANNOTATION_STATE_NOTIFY,
                     Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_ANNOTATION_STATE, state}});
    logExit(kOperation);
    return 1;
}

// Can be sent at any time and needs no pending request, unlike reportVacancy, which answers one.
int RemoteAnnotationModule::notifyVacancy(int clientId, bool vacancy) {
    static const char* const kOperation = "notifyVacancy";
    logEnter(kOperation);
    if (!onSide(SERVER, kNotServer, kOperation)) return 0;
    sendNotification(METHOD_REMOTE_ANNOTATION_VACANCY_NOTIFY,
                     Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_ANNOTATION_VACANCY, vacancy}});
    logExit(kOperation);
    return 1;
}

// Turns an error reply into the callback that a normal answer would have used, so a caller waiting
// for openResponse still gets one. PARAM_SESSION_ID is passed as the second identifier's key, and
// the structs below take their session from failed.otherId.
int RemoteAnnotationModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                                    std::shared_ptr<jsonrpcpp::Request> request) {
    return reportFailedAnswer(error, request, mRole, PARAM_SESSION_ID,
                              [&](const std::string& method, const FailedAnswer& failed) {
        if (mModuleFunctionHandler == nullptr) return;
        if (method == METHOD_REMOTE_ANNOTATION_OPEN) {
            // A failed open is presented as a refusal: accept is false and the failure reason
            // takes the place of the reject code. The callback therefore cannot tell a peer's
            // refusal from an error by the flag alone.
            RemoteAnnotationOpenResponseParm parm{failed.id, failed.otherId, failed.clientId, false, failed.reason};
            mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_CLOSE) {
            // The close struct has no member for success or reason, so the callback sees the same
            // struct as after a confirmed close.
            RemoteAnnotationCloseResponseParm parm{failed.id, failed.otherId, failed.clientId};
            mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_VACANCY_CHECK) {
            // A failed check is reported as no vacancy, so the client does not take an error for a
            // free place.
            RemoteAnnotationVacancyCheckResponseParm parm{failed.id, failed.clientId, false};
            mModuleFunctionHandler->vacancyCheckResponse(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN) {
            RemoteAnnotationSplitLayoutOpenResponseParm parm{failed.id, failed.otherId, failed.clientId, false, failed.reason};
            mModuleFunctionHandler->openSLResponse(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE) {
            RemoteAnnotationSplitLayoutCloseResponseParm parm{failed.id, failed.otherId, failed.clientId};
            mModuleFunctionHandler->closeSLResponse(parm);
        } else if (method == METHOD_REMOTE_ANNOTATION_SETUP || method == METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP) {
            // A setup answer consists of data such as screen size or undo limit, which a failure
            // cannot supply, and its struct has no failure member. Both setup kinds therefore use
            // the general requestFailed callback, with the method name telling them apart.
            RequestFailedParm parm{failed.id, method, failed.clientId, failed.otherId, failed.reason};
            mModuleFunctionHandler->requestFailed(parm);
        }
    });
}

}  // namespace wirelesscollaborationprotocol
