// The base of every protocol module, and the helpers that give all modules one shape: builders
// turn arguments into a request or notification and hand it to the Protocol; handlers read what the
// peer sent (with checked readers), fill a record and pass it up to the module's callback handler.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "jsonrpc/jsonrpc.h"
#include "protocol/json_access.h"
#include "protocol/pending_requests.h"
#include "protocol/platform.h"
#include "protocol/types.h"

namespace wirelesscollaborationprotocol {

class Protocol;

class Module {
public:
    Module(std::string name, Platform* platform, Protocol* protocol);
    virtual ~Module();

    // A request of the peer (receiver side of most modules). Runs on the channel thread.
    virtual int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) = 0;
    // A reply of the peer, with the request of this side that it answers. Channel thread.
    virtual int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                           std::shared_ptr<jsonrpcpp::Request> request) = 0;
    // A notification of the peer. Channel thread.
    virtual int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) = 0;

    // An error reply of the peer to a request of this side, with that request. Channel thread.
    // The default logs it; modules whose callers wait for an answer override it to report the failure.
    virtual int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                        std::shared_ptr<jsonrpcpp::Request> request);

    std::string getModuleName() const { return mModuleName; }

    // How a module refuses an operation of one side on the other side's connection.
    struct SideRefusal {
        Platform::WCP_LOG_LEVEL level;
        const char* text;
    };

protected:
    using Json = nlohmann::json;

    // "<Name>Module", the prefix of every log line of the module.
    const std::string& className() const { return mClassName; }

    // Entry and exit trace lines at verbose level: "<Class>::<op>++" and "<Class>::<op>--".
    void logEnter(const char* operation) const;
    void logExit(const char* operation) const;
    // One log line "<Class>::<operation> <text>"; text is printf-formatted here, so the platform only
    // ever sees "%s" with a finished line. Never pass a login code or a password.
    void logLine(Platform::WCP_LOG_LEVEL level, const char* operation, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));

    // Runs the body of a message handler. A body that throws (a message the checked readers let
    // through but the body cannot take) drops the message with an error line "Dropped a malformed
    // <what>" instead of ending the program. 1 and the exit line when the body gives 1, else 0.
    template <typename Body>
    int dropIfMalformed(const char* operation, const char* what, Body body) {
        try {
            if (body() == 0) return 0;
        } catch (const std::exception& error) {
            logLine(Platform::WCP_LOG_ERROR, operation, "Dropped a malformed %s: %s", what, error.what());
            return 0;
        }
        logExit(operation);
        return 1;
    }

    // The kinds of inbound message, each with its handler's name in the log lines.
    enum class Inbound { Request, Reply, Notification, ErrorReply };

    // The one shape of every message handler: the entry line, a missing message refused (0, with an
    // error line), then the body under dropIfMalformed. Guards of role and state live in the body.
    template <typename Body>
    int runHandler(Inbound kind, bool present, Body body) {
        const char* operation = handlerName(kind);
        logEnter(operation);
        if (!present) {
            logLine(Platform::WCP_LOG_ERROR, operation, "The %s is invalid.", missingText(kind));
            return 0;
        }
        return dropIfMalformed(operation, malformedText(kind), body);
    }

    // True when `actual` is the side an operation needs; else the error line "The module role was
    // initialized to the server." (or client) under that operation.
    bool inRole(Role actual, Role needed, const char* operation) const;
    // True in the working state; else the error line "The state is not a WORK." under that operation.
    bool inWorkState(const char* operation) const;

    // What every failed answer to one of our requests carries: an error reply of the peer, or the
    // engine's own one when the request expired unanswered (code Protocol::NO_REPLY_CODE).
    struct FailedAnswer {
        int32_t id = 0;
        std::string clientId;   // "ClientID" of our request
        std::string otherId;    // the request's session (or remote) id member, when asked for
        std::string reason;     // the error's message
    };
    // Fills `answer` from the error and our request (otherKey names the session member, or is empty).
    // False for "The Same Request In Progress": the earlier request is still answered, so the
    // caller reports nothing.
    bool failedAnswerOf(const jsonrpcpp::ErrorResponse& error, const jsonrpcpp::Request& request,
                        const std::string& otherKey, FailedAnswer& answer) const;

    // The one shape of a sender module's error handler: the handler frame, the role guard, the
    // failed answer read from our request, then body(method, answer) reports it to the host.
    template <typename Body>
    int reportFailedAnswer(const std::shared_ptr<jsonrpcpp::ErrorResponse>& error,
                           const std::shared_ptr<jsonrpcpp::Request>& request, Role role, const std::string& otherKey,
                           Body body) {
        return runHandler(Inbound::ErrorReply, error && request, [&]() -> int {
            FailedAnswer failed;
            if (inRole(role, CLIENT, "jsonErrorMessageHandler") && failedAnswerOf(*error, *request, otherKey, failed)) {
                body(request->method(), failed);
            }
            return 1;
        });
    }

    // Holds a request of the peer in its slot until the host answers it. While one of that kind still
    // waits, it keeps its place and this one is refused at once (false, refuseInProgress).
    template <typename Parm>
    bool holdOrRefuse(PendingRequests& pending, PendingSlot<Parm>& slot, const Parm& parm,
                      const jsonrpcpp::Request& request) {
        if (pending.fill(slot, parm, request.id())) return true;
        refuseInProgress(request);
        return false;
    }
    // Refuses a request of the peer: the error line (under the request handler) and the error reply. 0.
    int refuseRequest(const char* text, const jsonrpcpp::RequestException& reply);
    // The error line and the error reply "The Same Request In Progress" for that request.
    void refuseInProgress(const jsonrpcpp::Request& request);

    // Who an answer is for, as the line that refuses it names them.
    struct AnswerFor {
        int clientId = 0;
        const char* otherName = nullptr;  // "session ID", "remote ID", ...; nullptr names the client alone
        int otherId = 0;
    };
    // Takes the request an answer is for out of its slot. When none waits, the answer is refused:
    // nothing, and the error line "<slot> not exist, client ID = <n>[, <other> = <m>]".
    template <typename Parm>
    PendingSlot<Parm> takeOrRefuse(PendingRequests& pending, PendingSlot<Parm>& slot, const char* operation,
                                   const char* slotName, const AnswerFor& answerFor) {
        PendingSlot<Parm> taken = pending.take(slot);
        if (!taken) logNothingPending(operation, slotName, &answerFor);
        return taken;
    }
    // The same for an answer that names nobody; its line is "<slot> not exist."
    template <typename Parm>
    PendingSlot<Parm> takeOrRefuse(PendingRequests& pending, PendingSlot<Parm>& slot, const char* operation,
                                   const char* slotName) {
        PendingSlot<Parm> taken = pending.take(slot);
        if (!taken) logNothingPending(operation, slotName, nullptr);
        return taken;
    }

    // The one shape of a client request: the entry line, the role refusal (0), the request sent,
    // the exit line (1).
    int sendClientRequest(const SideRefusal& notClient, const char* operation, const std::string& method,
                          const Json& params);
    // The same with params built after the role check by build(), which returns nothing to refuse
    // (after its own line).
    template <typename Build>
    int sendClientRequest(const SideRefusal& notClient, const char* operation, const std::string& method, Build build) {
        logEnter(operation);
        if (!onSide(CLIENT, notClient, operation)) return 0;
        std::optional<Json> params = build();
        if (!params) return 0;
        sendRequest(method, std::move(*params));
        logExit(operation);
        return 1;
    }
    // True on a connection of that side; else the refusal line under that operation.
    bool onSide(Role side, const SideRefusal& refusal, const char* operation) const;

    // The one shape of a server's answer to a held request: the entry line, the side guard, the
    // request taken (or the answer refused), reply(parm) sent with the peer's own id, the exit line.
    // 1 sent, 0 refused.
    template <typename Parm, typename Reply>
    int answerPending(const SideRefusal& notServer, const char* operation, PendingRequests& pending,
                      PendingSlot<Parm>& slot, const char* slotName, const AnswerFor& answerFor, Reply reply) {
        logEnter(operation);
        if (!onSide(SERVER, notServer, operation)) return 0;
        PendingSlot<Parm> taken = takeOrRefuse(pending, slot, operation, slotName, answerFor);
        if (!taken) return 0;
        sendResponse(taken->replyId, reply(taken->parm));
        logExit(operation);
        return 1;
    }

    // Builds the request {id, method, params}, hands it to the Protocol and returns the id used.
    // The parameters are taken by value: a caller done with them moves them in, and they are not
    // copied again on the way to the wire.
    int sendRequest(const std::string& method, Json params);
    void sendNotification(const std::string& method, Json params);
    void sendResponse(const jsonrpcpp::Id& id, Json result);
    // An error reply is never thrown: it is serialised and sent as a message of type MESSAGE_TYPE_ERROR.
    void sendErrorReply(const jsonrpcpp::RequestException& error);

    // The text with every credential value masked, for log lines.
    static std::string maskedText(const std::string& text);

    // Compact serialisation with members in ascending key order; invalid UTF-8 is replaced, never thrown.
    static std::string serialise(const Json& json);

    Role connectionRole() const;
    bool inWorkState() const;

    std::string mModuleName;
    Platform* mPlatform;
    Protocol* mProtocol;

private:
    void logNothingPending(const char* operation, const char* slotName, const AnswerFor* answerFor) const;
    static const char* handlerName(Inbound kind);
    static const char* missingText(Inbound kind);
    static const char* malformedText(Inbound kind);

    std::string mClassName;
    // The entry and exit formats, made once: they are logged around every handler and builder.
    std::string mEnterFormat;
    std::string mExitFormat;
};

// Client and session numbers travel as decimal text ("5").
std::string toDecimal(long long value);

}  // namespace wirelesscollaborationprotocol
