/*
 * Moves one connection through version check, login, connect, work and disconnect by looking up
 * the current state and an incoming event in a table, with one table for the sender and one for
 * the receiver. setEvent finds the matching row and runs its action while holding the machine's
 * mutex. The action reads the entity that came with the event, tells the host or authentication
 * handler, sets the next state and, on ending paths, may close the channel. An action returns 1
 * when it dealt with the event. It returns 0 when the entity was unusable, and then the state
 * stays as it was.
 */
#include "protocol/state_machine.h"

#include <cassert>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/json_access.h"
#include "protocol/message_channel.h"
#include "protocol/protocol.h"
#include "log_line.h"

using namespace wirelesscollaborationprotocol;
using Json = nlohmann::json;
using EntityPtr = std::shared_ptr<jsonrpcpp::Entity>;

namespace {

Platform* platformOf(Protocol* protocol) { return protocol->getPlatform(); }

// Callers pass __func__, so the log shows the action's own name. The paired leave is skipped on
// paths that return 0, so a "++" line with no "--" line after it marks an action that gave up on
// its entity.
void enter(Protocol* protocol, const char* action) {
    writeLog(platformOf(protocol), Platform::WCP_LOG_VERBOSE, "%s++\n", action);
}

void leave(Protocol* protocol, const char* action) {
    writeLog(platformOf(protocol), Platform::WCP_LOG_VERBOSE, "%s--\n", action);
}

// The reply carried by the event, or null (logged) when there is none or it is not a reply.
std::shared_ptr<jsonrpcpp::Response> replyOf(Protocol* protocol, const char* action, const EntityPtr& entity) {
    // The cast gives null both for a null entity and for a request or notification, so callers
    // need a single test to cover all of these.
    auto response = std::dynamic_pointer_cast<jsonrpcpp::Response>(entity);
    if (!response) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s The JSON message was invalid.\n", action);
    }
    return response;
}

// The reply's result when it is an object; an empty object otherwise, so reads find nothing.
const Json& resultObject(const std::shared_ptr<jsonrpcpp::Response>& response) {
    // Static, because the function returns a reference and the fallback has to outlive the call.
    // In the other case the reference points into the reply, so the caller must keep its
    // shared_ptr alive while reading.
    static const Json kEmpty = Json::object();
    return response && response->result().is_object() ? response->result() : kEmpty;
}

// May be null when no handler is registered. Callers test the pointer and carry on without it, so
// state changes do not depend on a host being present.
Protocol::ProtocolCallbackFunctionHandler* host(Protocol* protocol) { return protocol->getCallbackFunctionHandler(); }

// Null when there is no authentication module or when the module has no handler. Callers treat
// both cases alike: the report is dropped and the transition still happens.
AuthenticationModule::AuthenticationModuleCallbackFunctionHandler* authHandler(Protocol* protocol) {
    AuthenticationModule* module = protocol->getAuthenticationModule();
    return module ? module->getModuleFunctionHandler() : nullptr;
}

void closeChannel(Protocol* protocol) {
    // Runs whether or not a host handler exists; only the close itself depends on the handler.
    protocol->silenceTimers();
    if (auto* h = host(protocol)) h->closeChannel();
}

// "password,token" -> the types, in order; "none" only where the caller maps it.
std::vector<AuthenticationType> loginTypesOf(const std::string& text, bool withNone) {
    // Pieces are compared whole, without trimming, and unknown ones are dropped without an error,
    // so the result can be empty. Repeated names give repeated entries.
    std::vector<AuthenticationType> types;
    size_t start = 0;
    while (true) {
        // For "password,token" the first comma is at 8, so the piece is substr(0, 8) and start
        // becomes 9. The next find returns npos, the piece runs to the end of the text, and the
        // loop stops.
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (piece == AuthenticationModule::VALUE_PASSWORD) {
            types.push_back(AUTHENTICATION_TYPE_PASSWORD);
        } else if (piece == AuthenticationModule::VALUE_TOKEN) {
            types.push_back(AUTHENTICATION_TYPE_TOKEN);
        } else if (withNone && piece == AuthenticationModule::VALUE_NONE) {
            types.push_back(AUTHENTICATION_TYPE_NONE);
        }
        // Tested after the piece is handled, because the last piece has no comma behind it. After
        // a trailing comma start equals text.size(), a position substr still accepts, giving an
        // empty piece.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return types;
}

// Copies the verification members that are present as strings. False when one has the wrong type.
bool readVerification(const Json& result, AuthenticationVerifyResponseParm& parm, int* found) {
    // Pairs a JSON key with a reference to the field it fills, so the loop writes straight into
    // parm. On a wrong type, fields handled earlier in the loop stay written, so a caller must not
    // use parm after a false return.
    struct Member {
        const std::string& key;
        std::string& target;
    } members[] = {
        {AuthenticationModule::PARAM_VERIFICATION_OF_NONE, parm.verificationOfNone},
        {AuthenticationModule::PARAM_VERIFICATION_OF_SERVER, parm.verificationOfServer},
        {AuthenticationModule::PARAM_VERIFICATION_OF_PIN_RESULT, parm.verificationOfPingResult},
    };
    *found = 0;
    for (auto& member : members) {
        const Json* value = json::member(result, member.key);
        // An absent member is not an error here. It is not counted in found, which lets the caller
        // decide whether a reply with none of the three is acceptable.
        if (value == nullptr) continue;
        if (!value->is_string()) return false;
        member.target = value->get<std::string>();
        ++*found;
    }
    return true;
}

// The request of ours that the peer refused or left unanswered, when that is what raised a failure
// event (the modules' error handlers pass it); null for a failure of the transport or the host.
std::shared_ptr<jsonrpcpp::Request> refusedRequest(const EntityPtr& entity, const std::string& method) {
    // The method must match as well, so that a refused request from another step is not taken for
    // this one. A reply or a null entity fails the cast and gives null.
    auto request = std::dynamic_pointer_cast<jsonrpcpp::Request>(entity);
    return request && request->method() == method ? request : nullptr;
}

int32_t idOf(const jsonrpcpp::Request& request) {
    // JSON-RPC ids may also be strings or null; those are reported as 0, because the host's
    // message id is a number.
    return request.id().type() == jsonrpcpp::Id::value_t::integer ? request.id().int_id() : 0;
}

// A login step refused or unanswered: reported the way a refused sync is (authResult 2 at the
// application), then the connection ends.
void endRefusedLogin(Protocol* protocol, StateMachine* machine) {
    // Serves refusals of both the open and the verify step. The application hears them through
    // syncResponse, so it has one path for a refused login whichever step was refused.
    AuthenticationSyncResponseParm parm;
    parm.isSuccess = false;
    if (auto* h = authHandler(protocol)) h->syncResponse(parm);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
}

// ---- the sender's actions

int clientAction_Start_Init(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_CONNECTION_INIT);
    leave(protocol, __func__);
    return 1;
}

// Asks the host to create the basic open information, the start of the version check. The text
// argument is not read again after the call.
int clientAction_ConnectionInit_Success(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_CHECKVERSION);
    std::string text;
    if (auto* h = host(protocol)) h->createBasicOpenInfo(2, text);
    leave(protocol, __func__);
    return 1;
}

int clientAction_ConnectionInit_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

// With a reply, creates the channel and goes on to the login. Without one it moves to the
// disconnect state and does not call closeChannel, leaving the close to whoever is stopping the
// connection.
int clientAction_Checkversion_Success(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    if (!entity) {
        // Only the host's own stop raises this without a reply: the connection is going away, so it
        // must not start a login now.
        machine->setState(StateMachine::STATE_DISCONNECT);
        leave(protocol, __func__);
        return 1;
    }
    if (auto* h = host(protocol)) h->createChannel();
    machine->setState(StateMachine::STATE_AUTHENTICATION_OPEN);
    leave(protocol, __func__);
    return 1;
}

// EVENT_CHECKVERSION_FAILURE does not end the connection on the sender's side: it creates the
// channel and opens the login just as a successful check does. A plain EVENT_FAILURE in the same
// state is the one that disconnects.
int clientAction_Checkversion_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    if (auto* h = host(protocol)) h->createChannel();
    machine->setState(StateMachine::STATE_AUTHENTICATION_OPEN);
    leave(protocol, __func__);
    return 1;
}

// A version-check reply without version or receiver type, or a transport error while checking:
// the connection cannot go on, so it ends instead of waiting for ever.
int clientAction_Checkversion_EventFailure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

// Reads and checks all members before it changes anything. A bad reply therefore returns 0 with
// the machine still in STATE_AUTHENTICATION_OPEN and the handler not called.
int clientAction_AuthenticationOpen_NeedAuthentication(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    const Json& result = resultObject(reply);
    AuthenticationOpenResponseParm parm;
    auto loginType = json::getString(result, AuthenticationModule::PARAM_LOGIN_TYPE);
    const Json* length = json::member(result, AuthenticationModule::PARAM_PASSWORD_LENGTH);
    // Kept beside the raw pointer so the check below can tell an absent length, which is fine,
    // from one that is present but not a 32-bit integer, which is rejected. When stored, 8 stays
    // 8, while -1 becomes 18446744073709551615.
    auto lengthValue = json::asInt32(length);
    const Json* challenge = json::member(result, AuthenticationModule::PARAM_CHALLENGE_OF_SERVER);
    // The login type is required; the password length and the challenge are optional but must have
    // the right type when present.
    if (!loginType || (length && !lengthValue) || (challenge && !challenge->is_string())) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s The JSON message was invalid.\n", __func__);
        return 0;
    }
    // A "none" entry is dropped here, since this event means that a login is needed.
    parm.loginTypes = loginTypesOf(*loginType, false);
    // Stored sign-extended, as the receiver's 32-bit value.
    if (lengthValue) parm.passwordLength = static_cast<uint64_t>(static_cast<int64_t>(*lengthValue));
    parm.needAuthentication = true;
    if (challenge) parm.challengeOfServer = challenge->get<std::string>();
    machine->setState(StateMachine::STATE_AUTHENTICATION_SYNC);
    if (auto* h = authHandler(protocol)) h->openResponse(parm);
    leave(protocol, __func__);
    return 1;
}

// Skips the sync step and goes directly to verify. The entity is not examined, so the login types
// are filled in by hand. Unlike the case above, the handler is told before the state changes.
int clientAction_AuthenticationOpen_NoneAuthentication(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    AuthenticationOpenResponseParm parm;
    parm.needAuthentication = false;
    parm.loginTypes = {AUTHENTICATION_TYPE_NONE};
    if (auto* h = authHandler(protocol)) h->openResponse(parm);
    machine->setState(StateMachine::STATE_AUTHENTICATION_VERIFY);
    leave(protocol, __func__);
    return 1;
}

// Handles three kinds of entity. Our own refused open request ends through endRefusedLogin. A
// reply is reported through openResponse with the login types it names. Anything else, null
// included, is reported with a default record. All three finish in STATE_DISCONNECT with the
// channel closed.
int clientAction_AuthenticationOpen_Failure(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    if (refusedRequest(entity, AuthenticationModule::METHOD_AUTHENTICATION_OPEN)) {
        endRefusedLogin(protocol, machine);
        leave(protocol, __func__);
        return 1;
    }
    AuthenticationOpenResponseParm parm;
    if (auto reply = std::dynamic_pointer_cast<jsonrpcpp::Response>(entity)) {
        if (auto loginType = json::getString(resultObject(reply), AuthenticationModule::PARAM_LOGIN_TYPE)) {
            // Here "none" is kept, so the application sees the peer's list as given. A reply
            // without a readable login type leaves the list at its default and is still reported.
            parm.loginTypes = loginTypesOf(*loginType, true);
        }
    }
    if (auto* h = authHandler(protocol)) h->openResponse(parm);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int clientAction_AuthenticationSync_Success(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    auto responseOfClient = json::getString(resultObject(reply), AuthenticationModule::PARAM_RESPONSE_OF_CLIENT);
    // Without this string there is nothing to hand to the handler, so the step fails: the machine
    // stays in STATE_AUTHENTICATION_SYNC and no success is reported.
    if (!responseOfClient) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s Can't find the %s in the JSON message.\n", __func__,
                                      AuthenticationModule::PARAM_RESPONSE_OF_CLIENT.c_str());
        return 0;
    }
    AuthenticationSyncResponseParm parm;
    parm.isSuccess = true;
    parm.responseOfClient = *responseOfClient;
    if (auto* h = authHandler(protocol)) h->syncResponse(parm);
    machine->setState(StateMachine::STATE_AUTHENTICATION_VERIFY);
    leave(protocol, __func__);
    return 1;
}

// The entity is ignored, so a refusal by the peer and a transport failure reach the application as
// the same unsuccessful sync.
int clientAction_AuthenticationSync_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    AuthenticationSyncResponseParm parm;
    parm.isSuccess = false;
    if (auto* h = authHandler(protocol)) h->syncResponse(parm);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int clientAction_AuthenticationVerify_Success(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    AuthenticationVerifyResponseParm parm;
    int found = 0;
    // At least one of the three verification strings must be present, and none may have another
    // type. A reply with just the server's verification gives found = 1 and passes; an empty
    // object gives found = 0 and the step returns 0.
    if (!readVerification(resultObject(reply), parm, &found) || found == 0) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s Can't find the %s/%s/%s in the JSON message.\n",
                                      __func__, AuthenticationModule::PARAM_VERIFICATION_OF_NONE.c_str(),
                                      AuthenticationModule::PARAM_VERIFICATION_OF_SERVER.c_str(),
                                      AuthenticationModule::PARAM_VERIFICATION_OF_PIN_RESULT.c_str());
        return 0;
    }
    parm.isSuccess = true;
    // Set before the handler is called, so a handler that looks at the machine during
    // verifyResponse already finds it in STATE_CONNECT.
    machine->setState(StateMachine::STATE_CONNECT);
    if (auto* h = authHandler(protocol)) h->verifyResponse(parm);
    leave(protocol, __func__);
    return 1;
}

int clientAction_AuthenticationVerify_Failure(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    if (!entity) {
        // No reply behind the failure: the user gave up the login, or the transport failed. Either
        // way the connection ends; reporting a wrong code here would ask for another one.
        machine->setState(StateMachine::STATE_DISCONNECT);
        closeChannel(protocol);
        leave(protocol, __func__);
        return 1;
    }
    if (refusedRequest(entity, AuthenticationModule::METHOD_AUTHENTICATION_VERIFY)) {
        // Not a wrong code (the peer would have said so): the log-in is refused.
        endRefusedLogin(protocol, machine);
        leave(protocol, __func__);
        return 1;
    }
    AuthenticationVerifyResponseParm parm;
    int found = 0;
    if (auto reply = std::dynamic_pointer_cast<jsonrpcpp::Response>(entity)) {
        // Read into a separate record because readVerification can fill some fields before it
        // meets a bad one. Copying after success keeps a half-read reply out of the report, which
        // then carries defaults.
        AuthenticationVerifyResponseParm read;
        if (readVerification(resultObject(reply), read, &found)) parm = read;
    }
    parm.isSuccess = false;
    // The state is deliberately not changed on this path: the machine stays in
    // STATE_AUTHENTICATION_VERIFY, so the result of a further attempt matches the same two rows
    // again.
    if (auto* h = authHandler(protocol)) h->verifyResponse(parm);
    leave(protocol, __func__);
    return 1;
}

// Fills the connect record from an accepting reply. False when a member has the wrong type.
bool readConnectReply(const Json& result, BasicConnectResponseParm& parm) {
    // An absent accept flag leaves the record's default in place, but a flag that is present must
    // be a real boolean.
    if (const Json* accept = json::member(result, BasicModule::PARAM_IS_ACCEPT)) {
        if (!accept->is_boolean()) return false;
        parm.isAccept = accept->get<bool>();
    }
    struct Member {
        const std::string& key;
        std::string& target;
    } strings[] = {
        {BasicModule::PARAM_RECEIVER_UUID, parm.receiverUUID},   {BasicModule::PARAM_OS, parm.os},
        {BasicModule::PARAM_RECEIVER_NAME, parm.receiverName},   {BasicModule::PARAM_RECEIVER_VERSION, parm.receiverVersion},
        {BasicModule::PARAM_MODEL_NAME, parm.modelName},         {BasicModule::PARAM_VENDER_NAME, parm.venderName},
        {BasicModule::PARAM_ORIENTATION, parm.orientation},
    };
    // All of these strings are optional. On a false return some targets may already be written, so
    // the caller reports a fresh record instead of this one.
    for (auto& member : strings) {
        const Json* value = json::member(result, member.key);
        if (value == nullptr) continue;
        if (!value->is_string()) return false;
        member.target = value->get<std::string>();
    }
    if (const Json* versions = json::member(result, BasicModule::PARAM_SUPPORT_PROTOCOL_VERSION)) {
        if (!versions->is_array()) return false;
        for (const auto& version : *versions) {
            // One entry that is not a string rejects the whole reply rather than being skipped.
            if (!version.is_string()) return false;
            parm.supportProtocolsVersion.push_back(version.get<std::string>());
        }
    }
    return true;
}

// A refused or unusable connect reply: reported as refused, then the connection ends.
void endRefusedConnect(Protocol* protocol, StateMachine* machine, BasicConnectResponseParm& parm) {
    // The host hears the outcome before the channel is closed. Callers choose what parm holds, so
    // the accept flag is passed on as they left it.
    if (auto* h = host(protocol)) h->connectReply(parm);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
}

int clientAction_Connect_Accept(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    const Json& result = resultObject(reply);
    BasicConnectResponseParm parm;
    auto clientId = json::getString(result, BasicModule::PARAM_CLIENT_ID);
    // Every later message quotes the id as a number: an accept without one cannot be worked with.
    if (!readConnectReply(result, parm) || !clientId || !json::parseDecimal(*clientId)) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s Can't find the %s (a decimal number) in the JSON message.\n",
                                      __func__, BasicModule::PARAM_CLIENT_ID.c_str());
        // A new record, so that nothing read from the unusable accept, such as its accept flag,
        // reaches the host. This path returns 1 because ending the connection is a complete answer
        // to the event.
        BasicConnectResponseParm refused;
        refused.messageId = reply->id().int_id();
        endRefusedConnect(protocol, machine, refused);
        leave(protocol, __func__);
        return 1;
    }
    parm.clientId = *clientId;
    parm.messageId = reply->id().int_id();
    // The host is told before the id is stored in the protocol and before the state becomes
    // STATE_WORK, so a host callback here still runs in STATE_CONNECT.
    if (auto* h = host(protocol)) h->connectReply(parm);
    protocol->setClientId(parm.clientId);
    machine->setState(StateMachine::STATE_WORK);
    leave(protocol, __func__);
    return 1;
}

int clientAction_Connect_Reject(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    const Json& result = resultObject(reply);
    BasicConnectResponseParm parm;
    // Reading is lenient, unlike in the accept case: a missing or wrongly typed flag or code
    // leaves the default, because the connection ends either way. The flag is copied from the
    // reply, not forced to false.
    if (auto accept = json::getBool(result, BasicModule::PARAM_IS_ACCEPT)) parm.isAccept = *accept;
    if (auto code = json::getString(result, BasicModule::PARAM_REJECT_CODE)) parm.rejectCode = *code;
    parm.messageId = reply->id().int_id();
    endRefusedConnect(protocol, machine, parm);
    leave(protocol, __func__);
    return 1;
}

// When the peer refused our connect request, the host gets a connectReply carrying that request's
// id, so it can match the answer to its call. Any other failure closes the channel without a
// connectReply.
int clientAction_Connect_Failure(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    if (auto request = refusedRequest(entity, BasicModule::METHOD_BASIC_CONNECT)) {
        BasicConnectResponseParm refused;
        refused.messageId = idOf(*request);
        endRefusedConnect(protocol, machine, refused);
        leave(protocol, __func__);
        return 1;
    }
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int clientAction_Work_Disconnect(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    auto reply = replyOf(protocol, __func__, entity);
    if (!reply) return 0;
    BasicDisconnectResponseParm parm;
    parm.messageId = reply->id().int_id();
    // Reads the result directly, because resultObject would replace a plain string with an empty
    // object. The type test must come first, since get<std::string>() throws on other JSON types.
    // Any other answer is reported as unsuccessful, yet the connection is still ended.
    parm.isSuccess = reply->result().is_string() && reply->result().get<std::string>() == "OK";
    machine->setState(StateMachine::STATE_DISCONNECT);
    if (auto* h = host(protocol)) h->disconnectReply(parm);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int clientAction_Work_Failure(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    // Reported only when our own disconnect request was refused or left unanswered, because the
    // host is then waiting for its result. Other failures show up just as the channel closing.
    if (auto request = refusedRequest(entity, BasicModule::METHOD_BASIC_DISCONNECT)) {
        BasicDisconnectResponseParm parm;
        parm.messageId = idOf(*request);
        parm.isSuccess = false;
        if (auto* h = host(protocol)) h->disconnectReply(parm);
    }
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int clientAction_Disconnect_Success(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    // Neither table has a row for STATE_FINISH, so later events are ignored.
    machine->setState(StateMachine::STATE_FINISH);
    leave(protocol, __func__);
    return 1;
}

// ---- the receiver's actions

// Sends the reply the event carries. A request carried instead (a login request the module already
// refused with an error reply) is not echoed back: nothing is sent and the step goes on.
bool sendCarriedReply(Protocol* protocol, const char* action, const EntityPtr& entity) {
    // A false return makes the calling action return 0 before it touches the state, so the
    // receiver does not advance past a step it has not answered.
    if (!entity) {
        writeLog(platformOf(protocol), Platform::WCP_LOG_ERROR, "%s The JSON message was invalid.\n", action);
        return false;
    }
    if (!entity->is_response()) return true;
    protocol->sendMessage(entity->to_json(), MESSAGE_TYPE_RESPONSE);
    return true;
}

// For steps that just change the state; the entity is ignored. __func__ is expanded inside the
// generated function, so the log carries the name given as Name.
#define SIMPLE_SERVER_ACTION(Name, NewState)                                   \
    int Name(Protocol* protocol, StateMachine* machine, EntityPtr) {           \
        enter(protocol, __func__);                                             \
        machine->setState(StateMachine::NewState);                            \
        leave(protocol, __func__);                                             \
        return 1;                                                              \
    }

// Answers first and advances second: the state changes only after the carried reply has been given
// to sendMessage, or after there turned out to be no reply to send.
#define SEND_SERVER_ACTION(Name, NewState)                                     \
    int Name(Protocol* protocol, StateMachine* machine, EntityPtr entity) {    \
        enter(protocol, __func__);                                             \
        if (!sendCarriedReply(protocol, __func__, entity)) return 0;           \
        machine->setState(StateMachine::NewState);                            \
        leave(protocol, __func__);                                             \
        return 1;                                                              \
    }

// Steps that call the host, close the channel or keep their state are written out below instead.
// From the version check the receiver can go to the open step, or skip it and enter sync or verify
// directly when the event already says whether a login is needed.
SIMPLE_SERVER_ACTION(serverAction_Start_Init, STATE_CONNECTION_INIT)
SIMPLE_SERVER_ACTION(serverAction_Checkversion_Success, STATE_AUTHENTICATION_OPEN)
SIMPLE_SERVER_ACTION(serverAction_Checkversion_Failure, STATE_FINISH)
SIMPLE_SERVER_ACTION(serverAction_Connect_Failure, STATE_DISCONNECT)
SIMPLE_SERVER_ACTION(serverAction_Disconnect_Success, STATE_FINISH)
SEND_SERVER_ACTION(serverAction_Checkversion_need_authentication, STATE_AUTHENTICATION_SYNC)
SEND_SERVER_ACTION(serverAction_Checkversion_none_authentication, STATE_AUTHENTICATION_VERIFY)
SEND_SERVER_ACTION(serverAction_AuthenticationOpen_NeedAuthentication, STATE_AUTHENTICATION_SYNC)
SEND_SERVER_ACTION(serverAction_AuthenticationOpen_NoneAuthentication, STATE_AUTHENTICATION_VERIFY)
SEND_SERVER_ACTION(serverAction_AuthenticationSync_Success, STATE_AUTHENTICATION_VERIFY)
SEND_SERVER_ACTION(serverAction_AuthenticationVerify_Success, STATE_CONNECT)

int serverAction_ConnectionInit_Success(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    // The receiver creates its channel before the version check, whereas the sender does so once
    // the check has been answered.
    if (auto* h = host(protocol)) h->createChannel();
    machine->setState(StateMachine::STATE_CHECKVERSION);
    leave(protocol, __func__);
    return 1;
}

int serverAction_ConnectionInit_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int serverAction_AuthenticationOpen_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int serverAction_AuthenticationSync_Failure(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    // The reply must go out before closeChannel, or the peer would lose the channel before
    // learning why the sync failed.
    if (!sendCarriedReply(protocol, __func__, entity)) return 0;
    closeChannel(protocol);
    machine->setState(StateMachine::STATE_DISCONNECT);
    leave(protocol, __func__);
    return 1;
}

// Sends the negative answer and leaves the machine in STATE_AUTHENTICATION_VERIFY, so the sender
// may try again. This mirrors the sender's handling of a wrong code.
int serverAction_AuthenticationVerify_Failure(Protocol* protocol, StateMachine*, EntityPtr entity) {
    enter(protocol, __func__);
    if (!sendCarriedReply(protocol, __func__, entity)) return 0;
    leave(protocol, __func__);
    return 1;
}

int serverAction_Connect_Accept(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    if (!sendCarriedReply(protocol, __func__, entity)) return 0;
    // The host is told of the successful verification here, when the connection is accepted, and
    // not in the verify step, which just sends its reply. If there was no entity to answer with,
    // the host is not told.
    if (auto* h = host(protocol)) h->verifyResult(true);
    machine->setState(StateMachine::STATE_WORK);
    leave(protocol, __func__);
    return 1;
}

int serverAction_Connect_Reject(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    // Sent while the channel is still open, so the sender receives the rejection before the close.
    if (!sendCarriedReply(protocol, __func__, entity)) return 0;
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

int serverAction_Work_Disconnect(Protocol* protocol, StateMachine* machine, EntityPtr entity) {
    enter(protocol, __func__);
    // The disconnect request is answered before the channel closes, which lets the sender report
    // the outcome to its own host.
    if (!sendCarriedReply(protocol, __func__, entity)) return 0;
    closeChannel(protocol);
    machine->setState(StateMachine::STATE_DISCONNECT);
    leave(protocol, __func__);
    return 1;
}

// No reply is sent, since a failure here is not tied to a request that needs an answer; the entity
// is ignored.
int serverAction_Work_Failure(Protocol* protocol, StateMachine* machine, EntityPtr) {
    enter(protocol, __func__);
    machine->setState(StateMachine::STATE_DISCONNECT);
    closeChannel(protocol);
    leave(protocol, __func__);
    return 1;
}

using S = StateMachine;

}  // namespace

// The sender's transitions. Each state and event pair appears once, so the order of rows does not
// matter and the last one may stand apart from its state. The size is fixed: adding a row without
// raising it fails to compile, and removing one without lowering it leaves a trailing row with no
// action.
extern const ActionTableEntry clientActionTable[19] = {
    {S::STATE_START, S::EVENT_INIT, clientAction_Start_Init},
    {S::STATE_CONNECTION_INIT, S::EVENT_SUCCESS, clientAction_ConnectionInit_Success},
    {S::STATE_CONNECTION_INIT, S::EVENT_FAILURE, clientAction_ConnectionInit_Failure},
    {S::STATE_CHECKVERSION, S::EVENT_SUCCESS, clientAction_Checkversion_Success},
    {S::STATE_CHECKVERSION, S::EVENT_CHECKVERSION_FAILURE, clientAction_Checkversion_Failure},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, clientAction_AuthenticationOpen_NeedAuthentication},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_NONE_AUTHENTICATION, clientAction_AuthenticationOpen_NoneAuthentication},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_FAILURE, clientAction_AuthenticationOpen_Failure},
    {S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, clientAction_AuthenticationSync_Success},
    {S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, clientAction_AuthenticationSync_Failure},
    {S::STATE_AUTHENTICATION_VERIFY, S::EVENT_SUCCESS, clientAction_AuthenticationVerify_Success},
    {S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, clientAction_AuthenticationVerify_Failure},
    {S::STATE_CONNECT, S::EVENT_ACCEPT, clientAction_Connect_Accept},
    {S::STATE_CONNECT, S::EVENT_REJECT, clientAction_Connect_Reject},
    {S::STATE_CONNECT, S::EVENT_FAILURE, clientAction_Connect_Failure},
    {S::STATE_WORK, S::EVENT_DISCONNECT, clientAction_Work_Disconnect},
    {S::STATE_WORK, S::EVENT_FAILURE, clientAction_Work_Failure},
    {S::STATE_DISCONNECT, S::EVENT_SUCCESS, clientAction_Disconnect_Success},
    {S::STATE_CHECKVERSION, S::EVENT_FAILURE, clientAction_Checkversion_EventFailure},
};

// The receiver's transitions, under the same rules as the table above. It has more ways out of
// STATE_CHECKVERSION, because the receiver may learn there whether a login is needed.
extern const ActionTableEntry serverActionTable[20] = {
    {S::STATE_START, S::EVENT_INIT, serverAction_Start_Init},
    {S::STATE_CONNECTION_INIT, S::EVENT_SUCCESS, serverAction_ConnectionInit_Success},
    {S::STATE_CONNECTION_INIT, S::EVENT_FAILURE, serverAction_ConnectionInit_Failure},
    {S::STATE_CHECKVERSION, S::EVENT_SUCCESS, serverAction_Checkversion_Success},
    {S::STATE_CHECKVERSION, S::EVENT_NEED_AUTHENTICATION, serverAction_Checkversion_need_authentication},
    {S::STATE_CHECKVERSION, S::EVENT_NONE_AUTHENTICATION, serverAction_Checkversion_none_authentication},
    {S::STATE_CHECKVERSION, S::EVENT_CHECKVERSION_FAILURE, serverAction_Checkversion_Failure},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_NEED_AUTHENTICATION, serverAction_AuthenticationOpen_NeedAuthentication},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_NONE_AUTHENTICATION, serverAction_AuthenticationOpen_NoneAuthentication},
    {S::STATE_AUTHENTICATION_OPEN, S::EVENT_FAILURE, serverAction_AuthenticationOpen_Failure},
    {S::STATE_AUTHENTICATION_SYNC, S::EVENT_SUCCESS, serverAction_AuthenticationSync_Success},
    {S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, serverAction_AuthenticationSync_Failure},
    {S::STATE_AUTHENTICATION_VERIFY, S::EVENT_SUCCESS, serverAction_AuthenticationVerify_Success},
    {S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, serverAction_AuthenticationVerify_Failure},
    {S::STATE_CONNECT, S::EVENT_ACCEPT, serverAction_Connect_Accept},
    {S::STATE_CONNECT, S::EVENT_REJECT, serverAction_Connect_Reject},
    {S::STATE_CONNECT, S::EVENT_FAILURE, serverAction_Connect_Failure},
    {S::STATE_WORK, S::EVENT_DISCONNECT, serverAction_Work_Disconnect},
    {S::STATE_WORK, S::EVENT_FAILURE, serverAction_Work_Failure},
    {S::STATE_DISCONNECT, S::EVENT_SUCCESS, serverAction_Disconnect_Success},
};

namespace wirelesscollaborationprotocol {

StateMachine::StateMachine(Platform* platform, Protocol* protocol, Role role)
    : mPlatform(platform), mProtocol(protocol), mRole(role), mActionTable(nullptr), mActionTableSize(0),
      mState(STATE_START) {
    // Stops an unknown role in debug builds. With NDEBUG the check vanishes, the table stays null
    // with size 0, and setEvent then returns 0 for whatever it is given.
    assert(UNKNOW != mRole && "UNKNOW != mRole");
    if (role == CLIENT) {
        mActionTable = clientActionTable;
        mActionTableSize = static_cast<int32_t>(std::size(clientActionTable));
    } else if (role == SERVER) {
        mActionTable = serverActionTable;
        mActionTableSize = static_cast<int32_t>(std::size(serverActionTable));
    }
}

// Returns 0 when there is no table or the action did not return 1. An event with no row for the
// current state is ignored and returns 1: EVENT_ACCEPT in STATE_WORK, for example, changes nothing
// and is not an error.
int StateMachine::setEvent(Event event, std::shared_ptr<jsonrpcpp::Entity> entity) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "StateMachine::%s++\n", "setEvent");
    if (mActionTable == nullptr) return 0;
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "StateMachine::%s state = %d\n", "setEvent", static_cast<int>(mState.load()));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "StateMachine::%s event = %d\n", "setEvent", static_cast<int>(event));
    int result = 1;
    for (int32_t row = 0; row < mActionTableSize; ++row) {
        // Held across both the comparison and the action, so another thread's event cannot run an
        // action in between. The mutex is not recursive, so an action, or a handler it calls on
        // the same thread, must not raise another event on this machine.
        std::lock_guard<std::mutex> lock(mMutex);
        const ActionTableEntry& entry = mActionTable[row];
        if (entry.state != mState.load() || entry.event != event) continue;
        writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "StateMachine::%s find action\n", "setEvent");
        if (entry.action(mProtocol, this, entity) != 1) {
            result = 0;
            writeLog(mPlatform, Platform::WCP_LOG_ERROR, "StateMachine::%s action function fail\n", "setEvent");
        }
        // Needed because the action may have changed the state, and a later row could then match
        // the same event. On the sender, EVENT_SUCCESS in STATE_CONNECTION_INIT moves to
        // STATE_CHECKVERSION, whose own EVENT_SUCCESS row comes further down, so without the break
        // one event would run both steps.
        break;
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "StateMachine::%s--\n", "setEvent");
    return result;
}

int StateMachine::setState(State state) {
    // Takes no lock, because actions call this while setEvent already holds mMutex and locking
    // again would block the thread on itself. No check is made that the move is a sensible one;
    // that is left to the actions.
    mState = state;
    return 1;
}

}  // namespace wirelesscollaborationprotocol
