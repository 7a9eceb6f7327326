/*
 * Gives protocol modules their common ground: log lines, checks of role and state, refusals, and
 * the sending of JSON-RPC messages. Outgoing messages are built here and handed to the Protocol
 * object with their message type, while role and state are asked back from that same object. Log
 * output goes through the Platform object and carries the module's class name. The role and state
 * checks log their own refusal, so a caller only has to return when one fails.
 */
#include "protocol/module.h"

#include <cstdarg>
#include <cstdio>

#include "protocol/error_exceptions.h"
#include "protocol/log_mask.h"
#include "protocol/message_channel.h"
#include "protocol/protocol.h"
#include "protocol/state_machine.h"
#include "log_line.h"

namespace wirelesscollaborationprotocol {

// Each of the later members is built from an earlier one, and C++ initialises members in the order
// the class declares them, so the declarations must keep this order. The name "Moderation" gives
// the class name "ModerationModule" and the enter format "ModerationModule::%s++". The name
// becomes part of a printf format and so must not contain a percent sign.
Module::Module(std::string name, Platform* platform, Protocol* protocol)
    : mModuleName(std::move(name)),
      mPlatform(platform),
      mProtocol(protocol),
      mClassName(mModuleName + "Module"),
      mEnterFormat(mClassName + "::%s++\n"),
      mExitFormat(mClassName + "::%s--\n") {}

Module::~Module() = default;

// The basic treatment of an error reply: it is logged and nothing else changes. Returns 0 without
// logging if either the reply or the request it belongs to is missing.
int Module::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                    std::shared_ptr<jsonrpcpp::Request> request) {
    if (!error || !request) return 0;
    logLine(Platform::WCP_LOG_ERROR, "jsonErrorMessageHandler", "%s refused: %d %s", request->method().c_str(),
            error->error().code(), error->error().message().c_str());
    return 1;
}

void Module::logEnter(const char* operation) const {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, mEnterFormat.c_str(), operation);
}

void Module::logExit(const char* operation) const {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, mExitFormat.c_str(), operation);
}

void Module::logLine(Platform::WCP_LOG_LEVEL level, const char* operation, const char* format, ...) const {
    // Tested before any formatting, so a line whose level is switched off costs next to nothing.
    if (!mPlatform || !mPlatform->isLogLevelOn(level)) return;
    char text[2048];
    va_list args;
    va_start(args, format);
    // Text longer than 2047 characters is cut, and vsnprintf still ends it with a zero byte.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text is passed as an argument and not as a format, so percent signs in it, for
    // example from a method name the peer sent, are printed as they are.
    writeLog(mPlatform, level, "%s::%s %s\n", mClassName.c_str(), operation, text);
}

const char* Module::handlerName(Inbound kind) {
    switch (kind) {
        case Inbound::Request: return "jsonRequestMessageHandler";
        case Inbound::Reply: return "jsonResponseMessageHandler";
        case Inbound::Notification: return "jsonNotificationMessageHandler";
        case Inbound::ErrorReply: return "jsonErrorMessageHandler";
    }
    // Reached only with a value outside the enumeration. The switch has no default, so that
    // compilers can warn when a new kind is added without a name.
    return "";
}

const char* Module::missingText(Inbound kind) {
    switch (kind) {
        case Inbound::Request: return "request";
        case Inbound::Reply: return "request or response";
        case Inbound::Notification: return "notification";
        case Inbound::ErrorReply: return "request or error reply";
    }
    return "";
}

const char* Module::malformedText(Inbound kind) {
    switch (kind) {
        case Inbound::Request: return "request";
        case Inbound::Reply: return "reply";
        case Inbound::Notification: return "notification";
        case Inbound::ErrorReply: return "error reply";
    }
    return "";
}

// Compares a role the caller supplies with the one an operation needs. The message names the role
// the module has, which is the opposite of the needed one: needing CLIENT logs "server".
bool Module::inRole(Role actual, Role needed, const char* operation) const {
    if (actual == needed) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "The module role was initialized to the %s.",
            needed == CLIENT ? "server" : "client");
    return false;
}

bool Module::inWorkState(const char* operation) const {
    if (inWorkState()) return true;
    logLine(Platform::WCP_LOG_ERROR, operation, "The state is not a WORK.");
    return false;
}

// Logs an error reply and collects what is needed to report the failure of the original request.
// The ids come from the request, since the error reply does not repeat them; a missing one becomes
// an empty string.
bool Module::failedAnswerOf(const jsonrpcpp::ErrorResponse& error, const jsonrpcpp::Request& request,
                            const std::string& otherKey, FailedAnswer& answer) const {
    const int code = error.error().code();
    logLine(Platform::WCP_LOG_ERROR, "jsonErrorMessageHandler", "%s refused: %d %s", request.method().c_str(), code,
            error.error().message().c_str());
    // This error means an earlier request of the same kind is still waiting for its answer. False
    // tells the caller not to report a failure, because that earlier request can still succeed.
    if (code == TheSameRequestInProgressException::CODE) return false;
    // A request id may also be a string or null in JSON-RPC; 0 then stands for "no number".
    answer.id = request.id().type() == jsonrpcpp::Id::value_t::integer ? request.id().int_id() : 0;
    answer.clientId = json::getString(request.params(), "ClientID").value_or("");
    // An empty key means the request has no second id, and answer.otherId is left as it was.
    if (!otherKey.empty()) answer.otherId = json::getString(request.params(), otherKey).value_or("");
    answer.reason = error.error().message();
    return true;
}

// Logs and answers with an error, then returns 0 so that a handler can leave with the result
// directly.
int Module::refuseRequest(const char* text, const jsonrpcpp::RequestException& reply) {
    logLine(Platform::WCP_LOG_ERROR, handlerName(Inbound::Request), "%s", text);
    sendErrorReply(reply);
    return 0;
}

void Module::refuseInProgress(const jsonrpcpp::Request& request) {
    logLine(Platform::WCP_LOG_ERROR, handlerName(Inbound::Request), "Still had the same request in progress. (%s)",
            request.method().c_str());
    sendErrorReply(TheSameRequestInProgressException(request));
}

// Chooses the message by how the answer was addressed: no ids, a client id alone, or a client id
// with a second labelled id such as the presenter in reportControl.
void Module::logNothingPending(const char* operation, const char* slotName, const AnswerFor* answerFor) const {
    if (answerFor == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, operation, "%s not exist.", slotName);
    } else if (answerFor->otherName == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, operation, "%s not exist, client ID = %d", slotName, answerFor->clientId);
    } else {
        logLine(Platform::WCP_LOG_ERROR, operation, "%s not exist, client ID = %d, %s = %d", slotName,
                answerFor->clientId, answerFor->otherName, answerFor->otherId);
    }
}

// Unlike inRole, this asks the connection for its role, and the caller decides the level and text
// of the refusal.
bool Module::onSide(Role side, const SideRefusal& refusal, const char* operation) const {
    if (connectionRole() == side) return true;
    logLine(refusal.level, operation, "%s", refusal.text);
    return false;
}

int Module::sendClientRequest(const SideRefusal& notClient, const char* operation, const std::string& method,
                              const Json& params) {
    // Wraps ready-made parameters in a callable for the overload that builds them on demand, so
    // the sending steps exist once. The explicit return type is needed, as the lambda would
    // otherwise return a plain Json.
    return sendClientRequest(notClient, operation, method, [&]() -> std::optional<Json> { return params; });
}

std::string Module::maskedText(const std::string& text) { return maskCredentials(text); }

std::string Module::serialise(const Json& json) {
    // Writes compact text on one line. The replace handler turns invalid UTF-8 into the
    // replacement character, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Returns the id given to the request, so that the caller can match the reply to it. Like the
// other send methods it uses mProtocol without a test, so a protocol must be set.
int Module::sendRequest(const std::string& method, Json params) {
    int id = mProtocol->getLastNoneUseMessageId();
    jsonrpcpp::Request request(jsonrpcpp::Id(id), method, jsonrpcpp::Parameter(std::move(params)));
    // release_json gives up the request's content, so the request object must not be used after
    // this line.
    mProtocol->sendMessage(request.release_json(), MESSAGE_TYPE_REQUEST);
    return id;
}

// A notification has no id, so the peer cannot answer it and nothing is returned for matching.
void Module::sendNotification(const std::string& method, Json params) {
    jsonrpcpp::Notification notification(method, jsonrpcpp::Parameter(std::move(params)));
    mProtocol->sendMessage(notification.release_json(), MESSAGE_TYPE_NOTIFICATION);
}

void Module::sendResponse(const jsonrpcpp::Id& id, Json result) {
    mProtocol->sendMessage(jsonrpcpp::Response(id, std::move(result)).to_json(), MESSAGE_TYPE_RESPONSE);
}

void Module::sendErrorReply(const jsonrpcpp::RequestException& error) {
    mProtocol->sendMessage(error.to_json(), MESSAGE_TYPE_ERROR);
}

// Without a protocol the role is UNKNOW, which equals neither CLIENT nor SERVER, so a check for
// either side fails before anything is sent.
Role Module::connectionRole() const { return mProtocol ? mProtocol->getRole() : UNKNOW; }

bool Module::inWorkState() const { return mProtocol && mProtocol->getCurrentState() == StateMachine::STATE_WORK; }

std::string toDecimal(long long value) { return std::to_string(value); }

}  // namespace wirelesscollaborationprotocol
