// The whole road of a connection between a sender engine and a receiver engine of ours over the
// in-memory pair: keepalive, version check, login, connect, module negotiation, configuration,
// lock state and disconnect, every step on the wire and in both state machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

using namespace sessiontest;

// Replies have no method and give an empty string, so they can never be taken for a request or
// notification of some name.
std::string methodOf(const std::string& frame) {
    Json json = Json::parse(frame);
    return json.contains("method") ? json["method"].get<std::string>() : std::string();
}

// The first frame of a method among the frames one side sent.
std::string findFrame(const std::vector<std::string>& frames, const std::string& method) {
    // The first match wins, which matters where a method is sent more than once, as with
    // Authentication.Verify after a wrong code. An empty result means that the method was never
    // sent, and tests use it to check just that.
    for (const auto& frame : frames) {
        if (methodOf(frame) == method) return frame;
    }
    return {};
}
// The reply to a request frame among the other side's frames.
std::string findReply(const std::vector<std::string>& frames, const std::string& requestFrame) {
    // The request frame must be one that was really sent: parsing an empty string or a frame
    // without an id throws, and the test fails there.
    const Json id = Json::parse(requestFrame).at("id");
    for (const auto& frame : frames) {
        Json json = Json::parse(frame);
        // Each engine numbers its own requests from 0, so a request from the other side can carry
        // the same id. Requiring that there is no method keeps such a frame from passing as the
        // reply.
        if (!json.contains("method") && json.contains("id") && json["id"] == id) return frame;
    }
    return {};
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The sender's up-calls in order, each once, as far as they belong to the road.
std::vector<std::string> roadOf(const std::vector<std::string>& names) {
    // Up-calls outside this list are skipped so that they do not disturb the comparison. Order and
    // repeats are kept: a step reported twice appears twice and makes the expected list fail.
    static const std::vector<std::string> road = {"createBasicOpenInfo", "createChannel", "updateBasicOpenInfo",
                                                  "openResponse",        "syncResponse",        "verifyResponse",
                                                  "creatBasicModule",    "connectReply",        "moduleSyncResponse",
                                                  "moduleSetupResponse"};
    std::vector<std::string> seen;
    for (const auto& name : names) {
        if (contains(road, name)) seen.push_back(name);
    }
    return seen;
}

TEST(Handshake, WithoutLoginReachesTheWorkingStateAndQuotesTheClientId) {
    Session session;
    // Both engines are started by hand rather than through the session's start(), so that the
    // states before and just after connecting can be looked at.
    ASSERT_EQ(session.client->start(&session.pair.client(), Session::kKeepaliveInterval, Session::kKeepaliveTimeout, false), 1);
    ASSERT_EQ(session.server->start(&session.pair.server(), Session::kKeepaliveInterval, Session::kKeepaliveTimeout, false), 1);
    session.client->getAuthenticationModule()->setModuleFunctionHandler(&session.clientHost);
    session.server->getAuthenticationModule()->setModuleFunctionHandler(&session.serverHost);
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_CONNECTION_INIT);
    session.pair.connect();
    // Until the receiver's keepalive has arrived, the sender sends nothing but its own keepalive.
    EXPECT_TRUE(session.clientFrames().empty());
    // The raw list does hold something, the keepalive with its trailing zero byte, while
    // clientFrames() above was empty. That helper leaves keepalives out, so indexes such as
    // sent[0] below count protocol messages alone.
    ASSERT_FALSE(session.pair.client().sent.empty());
    EXPECT_EQ(session.pair.client().sent.back().back(), '\0');
    // Nothing crosses between the two ends until it is pumped; this call carries the whole
    // exchange through to the working state.
    session.pump();

    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_WORK);
    EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_WORK);
    // No syncResponse in this list: without a code to check, the road goes from openResponse
    // straight to verifyResponse.
    EXPECT_EQ(roadOf(session.clientHost.names()),
              (std::vector<std::string>{"createBasicOpenInfo", "createChannel", "updateBasicOpenInfo", "openResponse",
                                        "verifyResponse", "creatBasicModule", "connectReply", "moduleSyncResponse",
                                        "moduleSetupResponse"}));
    EXPECT_EQ(session.verifyResults, (std::vector<std::string>{"success"}));

    auto sent = session.clientFrames();
    auto answered = session.serverFrames();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"id":0,"jsonrpc":"2.0","method":"Basic.Open","params":{"SenderType":"Lumenweave","WCPVersion":2}})");
    EXPECT_EQ(findReply(answered, sent[0]), R"({"id":0,"jsonrpc":"2.0","result":{"RecieverType":"Lumenweave","WCPVersion":2}})");
    EXPECT_EQ(session.clientHost.lastVersion, 2);
    const std::string open = findFrame(sent, "Authentication.Open");
    EXPECT_EQ(open, R"({"id":1,"jsonrpc":"2.0","method":"Authentication.Open","params":{"LoginType":["none"]}})");
    // The sender offers its login types as an array and the receiver answers with the one it
    // chose, as a plain string.
    EXPECT_EQ(findReply(answered, open), R"({"id":1,"jsonrpc":"2.0","result":{"LoginType":"none"}})");
    const std::string verify = findFrame(sent, "Authentication.Verify");
    EXPECT_EQ(verify, R"({"id":2,"jsonrpc":"2.0","method":"Authentication.Verify","params":{"VerificationOfNone":"none"}})");
    EXPECT_EQ(findReply(answered, verify), R"({"id":2,"jsonrpc":"2.0","result":{"VerificationOfNone":"none"}})");
    const std::string connect = findFrame(sent, "Basic.Connect");
    EXPECT_EQ(connect,
              R"({"id":3,"jsonrpc":"2.0","method":"Basic.Connect","params":{"OS":"Linux","SenderName":"Test Sender",)"
              R"("SenderUUID":"sender-uuid","SenderVersion":"0.0.1","SupportProtocolsVersion":["1.0"],"UserName":"tester",)"
              R"("VenderName":"Lumenweave"}})");
    const std::string accepted = findReply(answered, connect);
    ASSERT_FALSE(accepted.empty());
    Json acceptResult = Json::parse(accepted).at("result");
    EXPECT_EQ(acceptResult.at("IsAccept"), true);
    // The client id travels as a string, although disconnect() takes it as a number.
    EXPECT_EQ(acceptResult.at("ClientID"), "7");
    EXPECT_EQ(session.clientHost.lastConnectResponse.clientId, "7");
    EXPECT_EQ(session.client->getClientId(), "7");

    // Later keepalives quote the client id the receiver assigned.
    session.mark();
    // Taken from the raw list, since the keepalive awaited here would not show up in
    // clientFrames().
    const size_t before = session.pair.client().sent.size();
    // Only the sender's clock moves, by one interval, which is enough to make its next keepalive
    // due.
    session.clientPlatform.advance(Session::kKeepaliveInterval);
    ASSERT_GT(session.pair.client().sent.size(), before);
    const std::string keepalive = session.pair.client().sent.back();
    ASSERT_EQ(keepalive.back(), '\0');
    // The trailing zero byte is cut off, leaving just the JSON text to parse.
    Json parsed = Json::parse(keepalive.substr(0, keepalive.size() - 1));
    EXPECT_EQ(parsed.at("method"), "keepalive");
    EXPECT_NE(parsed.at("params").at(0).get<std::string>().find(", clientId = 7, timestamp = "), std::string::npos);
    EXPECT_FALSE(parsed.contains("id"));
}

// One login attempt: the receiver's code and whether it forbids after a wrong one, the codes typed
// in order, the results the sender should report and the state it should end in.
struct LoginCase {
    const char* name;
    std::string receiverCode;
    bool forbid;
    std::vector<std::string> typed;
    std::vector<std::string> results;
    StateMachine::State clientState;
};

TEST(Handshake, LoginWithACode) {
    const LoginCase cases[] = {
        {"right code", "4711", false, {"4711"}, {"success"}, StateMachine::STATE_WORK},
        {"wrong then right", "4711", false, {"1234", "4711"}, {"invalid password", "success"}, StateMachine::STATE_WORK},
        {"forbidden", "4711", true, {"1234", "4711"}, {"forbidden"}, StateMachine::STATE_AUTHENTICATION_VERIFY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverPolicy policy;
        policy.loginCode = c.receiverCode;
        policy.forbidWrongCode = c.forbid;
        Session session(policy);
        // The codes are queued before start(), because that call runs the handshake and takes them
        // from here as the receiver asks.
        session.codesToType.assign(c.typed.begin(), c.typed.end());
        session.start();
        // In the forbidden case two codes are queued but one result is expected: the first wrong
        // code ends the attempts, so the right one is never tried.
        EXPECT_EQ(session.verifyResults, c.results);
        EXPECT_EQ(session.client->getCurrentState(), c.clientState);
        if (c.clientState == StateMachine::STATE_WORK) {
            EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_WORK);
            EXPECT_NE(session.clientStreaming(), nullptr);
        } else {
            // Both sides stay at the verification step, neither moving on nor disconnecting, and
            // Basic.Connect is never sent.
            EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_AUTHENTICATION_VERIFY);
            EXPECT_TRUE(findFrame(session.clientFrames(), "Basic.Connect").empty());
        }
        auto sent = session.clientFrames();
        auto answered = session.serverFrames();
        const std::string open = findFrame(sent, "Authentication.Open");
        // PasswordLength is 4 because the receiver's code "4711" has four characters. The sender
        // gets the length, not the code, before anything is typed.
        EXPECT_EQ(findReply(answered, open),
                  response(idOf(open), R"({"ChallengeOfServer":"","LoginType":"password","PasswordLength":4})"));
        EXPECT_EQ(session.clientHost.lastOpenResponse.passwordLength, 4u);
        const std::string sync = findFrame(sent, "Authentication.Sync");
        // The id is read back from the frame instead of being fixed, so the check is about the
        // content and does not depend on how many requests went before.
        EXPECT_EQ(sync, R"({"id":)" + idOf(sync) +
                            R"(,"jsonrpc":"2.0","method":"Authentication.Sync","params":{"ChallengeOfClient":"","ResponseOfServer":"","SenderUUID":"sender-uuid"}})");
        const std::string verify = findFrame(sent, "Authentication.Verify");
        // findFrame returns the first attempt, so the expected code is the first one typed, which
        // in the second case is the wrong "1234".
        EXPECT_EQ(Json::parse(verify).at("params"), Json({{"VerificationOfPinHash", c.typed.front()}}));
        // The codes travel, but no log line of either side shows them.
        for (const auto& code : c.typed) {
            EXPECT_EQ(session.clientPlatform.allLogs().find(code), std::string::npos) << code;
            EXPECT_EQ(session.serverPlatform.allLogs().find(code), std::string::npos) << code;
        }
    }
}

TEST(Handshake, RefusedConnectClosesBothSides) {
    ReceiverPolicy policy;
    // The policy is filled in before the session is built from it, so the receiver refuses from
    // the start.
    policy.rejectConnectCode = "RejectUnsupportedSenderType";
    Session session(policy);
    session.start();
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_DISCONNECT);
    EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_DISCONNECT);
    const auto& reply = session.clientHost.lastConnectResponse;
    EXPECT_FALSE(reply.isAccept);
    EXPECT_EQ(reply.rejectCode, "RejectUnsupportedSenderType");
    EXPECT_TRUE(contains(session.clientHost.names(), "closeChannel"));
    EXPECT_TRUE(contains(session.serverHost.names(), "closeChannel"));
    // The basic module is created only after an accepted connect, so a refusal must not produce
    // this up-call.
    EXPECT_FALSE(contains(session.clientHost.names(), "creatBasicModule"));
    auto sent = session.clientFrames();
    // A refusal is an ordinary result with IsAccept false and a reason, not a JSON-RPC error. It
    // has no ClientID, which is why the sender's id is still empty below.
    EXPECT_EQ(findReply(session.serverFrames(), findFrame(sent, "Basic.Connect")),
              response(idOf(findFrame(sent, "Basic.Connect")), R"({"IsAccept":false,"RejectCode":"RejectUnsupportedSenderType"})"));
    EXPECT_TRUE(findFrame(sent, "Basic.ModuleSync").empty());
    EXPECT_EQ(session.client->getClientId(), "");
    // A streaming module was never set up, so nothing of it can be reached.
    EXPECT_EQ(session.clientStreaming(), nullptr);
}

TEST(Handshake, ModuleSyncOffersSevenAndSetupCreatesSix) {
    Session session;
    session.startToWork();
    auto sent = session.clientFrames();
    const std::string sync = findFrame(sent, "Basic.ModuleSync");
    std::string modules;
    // The names are in the order in which the sender offers them, as the whole frame is compared
    // as text.
    for (const char* name : {"Streaming", "RemoteControl", "RemoteStreaming", "Moderation", "LaserPointer", "RemoteAnnotation", "Meeting"}) {
        // The separator goes before each entry but the first, so that the list has no trailing
        // comma.
        if (!modules.empty()) modules += ",";
        modules += std::string(R"({"Name":")") + name + R"(","Type":["client"],"Version":["1.0"]})";
    }
    EXPECT_EQ(sync, R"({"id":)" + idOf(sync) + R"(,"jsonrpc":"2.0","method":"Basic.ModuleSync","params":{"Modules":[)" + modules + "]}}");
    ASSERT_EQ(session.serverHost.lastSyncModulesRequest.modules.size(), 7u);
    // Index 6 is the last of the seven. Checking it shows that the receiver has read the list to
    // its end and in order.
    EXPECT_EQ(session.serverHost.lastSyncModulesRequest.modules[6].name, "Meeting");
    EXPECT_EQ(session.clientHost.lastSyncModulesResponse.modules.size(), 7u);

    const std::string setup = findFrame(sent, "Basic.ModuleSetup");
    Json setupModules = Json::parse(setup).at("params").at("Modules");
    // Meeting was offered in the sync and came back in its answer, but it is not asked for here,
    // hence six after seven.
    ASSERT_EQ(setupModules.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // The offer lists versions as an array, while the setup names a single one as a string.
        // Type stays an array in both.
        EXPECT_EQ(setupModules[i], Json({{"Name", senderSetupModules()[i]}, {"Type", {"client"}}, {"Version", "1.0"}}));
    }
    EXPECT_EQ(session.clientHost.lastSetupResponse.modules.size(), 6u);
    // Each of the six exists on its own side only: client modules on the sender, server ones on the receiver.
    for (const auto& name : senderSetupModules()) {
        SCOPED_TRACE(name);
        // The second argument picks the role under which a module is registered, so the same name
        // can be present for one role and absent for the other on the same engine.
        EXPECT_NE(session.client->getOptionModule(name, wcp::CLIENT), nullptr);
        EXPECT_EQ(session.client->getOptionModule(name, wcp::SERVER), nullptr);
        EXPECT_NE(session.server->getOptionModule(name, wcp::SERVER), nullptr);
        EXPECT_EQ(session.server->getOptionModule(name, wcp::CLIENT), nullptr);
    }
    // The module left out of the setup must not exist, even though both sides had agreed on it in
    // the sync.
    EXPECT_EQ(session.client->getOptionModule("Meeting", wcp::CLIENT), nullptr);
    EXPECT_EQ(session.client->getOptionModule("Streaming", wcp::CLIENT)->getModuleName(), "Streaming");
}

// Starts each test with both engines in the working state and a fresh mark, so that clientFrames()
// and serverFrames() show only what the test itself causes.
class WorkingSession : public ::testing::Test {
protected:
    void SetUp() override {
        session.startToWork();
        session.mark();
    }
    Session session;
};

TEST_F(WorkingSession, ConfigSyncBringsTheFeatureList) {
    wcp::BasicConfigSyncRequestParm ask;
    // The call fills in ask.messageId, and the expected texts below are built from it.
    ASSERT_EQ(session.client->getBasicModule()->configSync(ask), 1);
    auto sent = session.clientFrames();
    // The request is checked before pumping, while the receiver has not seen it yet, and the
    // answer after.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"id":)" + std::to_string(ask.messageId) +
                           R"(,"jsonrpc":"2.0","method":"Basic.ConfigSync","params":{"ConfigType":"feature"}})");
    session.pump();
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"id":)" + std::to_string(ask.messageId) +
                                        R"(,"jsonrpc":"2.0","result":{"Features":[{"Name":"Annotation","Value":"true"},{"Name":"Moderation","Value":"false"}]}})"}));
    // The features go from the policy onto the wire and back into a map; comparing the two ends
    // shows that none was lost or changed on the way.
    EXPECT_EQ(session.clientHost.lastConfigSyncResponse.configs, session.policy.features);
}

TEST_F(WorkingSession, ConfigSyncKeepsTheLastOfTwoEqualNames) {
    // With the receiver's automatic answer off, the request stays pending and the hand-written
    // reply below is the only one that can match it.
    session.policy.answerConfigSync = false;
    wcp::BasicConfigSyncRequestParm ask;
    ASSERT_EQ(session.client->getBasicModule()->configSync(ask), 1);
    session.pump();
    ASSERT_TRUE(session.serverFrames().empty());
    session.injectToClient(R"({"id":)" + std::to_string(ask.messageId) +
                           R"(,"jsonrpc":"2.0","result":{"Features":[{"Name":"4","Value":"on"},{"Name":"4","Value":"off"},{"Name":"5","Value":"x"}]}})");
    // Entries are stored by name in the order they arrive, so "4" is first set to "on" and then
    // overwritten with "off". Two entries remain from three.
    EXPECT_EQ(session.clientHost.lastConfigSyncResponse.configs,
              (std::map<std::string, std::string>{{"4", "off"}, {"5", "x"}}));
}

TEST_F(WorkingSession, ConfigSyncRefusalsLeaveTheNextRequestFree) {
    session.policy.answerConfigSync = false;
    // Not "feature": invalid params, and nothing is kept pending.
    session.injectToServer(R"({"id":50,"jsonrpc":"2.0","method":"Basic.ConfigSync","params":{"ConfigType":"display"}})");
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"error":{"code":-32602,"message":"Invalid params"},"id":50,"jsonrpc":"2.0"})"}));
    // The wrong type is refused inside the engine, before the host is asked at all.
    EXPECT_FALSE(contains(session.serverHost.names(), "configSyncRequest"));

    session.mark();
    session.injectToServer(R"({"id":51,"jsonrpc":"2.0","method":"Basic.ConfigSync","params":{"ConfigType":"feature"}})");
    // A valid request gets no immediate answer. It is handed to the host under id 51 and waits
    // until the host responds.
    EXPECT_TRUE(session.serverFrames().empty());
    EXPECT_EQ(session.serverHost.lastConfigSyncRequest.messageId, 51);
    // While that one is pending a second is refused with its own id.
    session.injectToServer(R"({"id":52,"jsonrpc":"2.0","method":"Basic.ConfigSync","params":{"ConfigType":"feature"}})");
    // The refusal quotes 52 and leaves 51 waiting, so the first asker can still be answered.
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"error":{"code":-32007,"message":"The Same Request In Progress"},"id":52,"jsonrpc":"2.0"})"}));
    // The answer goes to the pending one, whatever id the host puts in its record.
    session.mark();
    wcp::BasicConfigSyncResponseParm reply;
    // Deliberately no id of any request: the answer below goes out with 51, the one that the
    // module remembered.
    reply.messageId = 999;
    reply.configs = {{"1", "on"}};
    ASSERT_EQ(session.server->getBasicModule()->responseConfigSyncToClient(reply), 1);
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"id":51,"jsonrpc":"2.0","result":{"Features":[{"Name":"1","Value":"on"}]}})"}));
    // The first answer used up the pending request, so a second finds nothing to reply to; it
    // returns 0.
    EXPECT_EQ(session.server->getBasicModule()->responseConfigSyncToClient(reply), 0);
}

TEST_F(WorkingSession, ConfigNotifyCarriesNumberedFeatures) {
    wcp::BasicConfigSyncNotificationParm notify;
    notify.clientId = "7";
    // Given in the order 3, 1 but sent as 1, 3, because the map sorts by key. The keys are
    // integers here, so Name goes out as a JSON number, unlike the strings of ConfigSync.
    notify.configs = {{3, "off"}, {1, "on"}};
    ASSERT_EQ(session.server->getBasicModule()->notificationConfigToClient(notify), 1);
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"jsonrpc":"2.0","method":"Basic.ConfigNotify","params":{"ClientID":"7","Features":[{"Name":1,"Value":"on"},{"Name":3,"Value":"off"}]}})"}));
    session.pump();
    EXPECT_EQ(session.clientHost.lastConfigNotify.clientId, "7");
    EXPECT_EQ(session.clientHost.lastConfigNotify.configs, (std::map<int, std::string>{{1, "on"}, {3, "off"}}));
}

TEST_F(WorkingSession, ServerLockStateAsNotificationAndAsReply) {
    // An id of -1 means that no request is being answered, so the state goes out as a notification
    // without an id.
    ASSERT_EQ(session.server->notifyServerLockState(-1, true), 1);
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":"Lock"}})"}));
    session.pump();
    EXPECT_EQ(session.clientHost.lastServerState.state, "Lock");

    // As the answer to a pending request of the sender: the reply carries that request's id.
    session.policy.answerConfigSync = false;
    // Any pending request of the sender will do; an unanswered ConfigSync provides the id to reply
    // to.
    wcp::BasicConfigSyncRequestParm ask;
    ASSERT_EQ(session.client->getBasicModule()->configSync(ask), 1);
    session.pump();
    // Taken after the pump, while the request is still waiting, and compared below as a difference
    // so that other pending requests would not matter.
    const size_t pending = session.client->pendingRequestCount();
    session.mark();
    // With a real id the same call produces a reply whose result is the lock state.
    ASSERT_EQ(session.server->notifyServerLockState(ask.messageId, false), 1);
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"id":)" + std::to_string(ask.messageId) +
                                        R"(,"jsonrpc":"2.0","result":{"State":"UnLock"}})"}));
    session.pump();
    // The result has none of the features that a ConfigSync answer would hold, yet it still
    // completes the request, and the sender stays in the working state.
    EXPECT_EQ(session.client->pendingRequestCount(), pending - 1);
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_WORK);
    // An unlock notification reaches the sender as well.
    session.server->notifyServerLockState(-1, false);
    session.pump();
    EXPECT_EQ(session.clientHost.lastServerState.state, "UnLock");
}

TEST_F(WorkingSession, DisconnectIsAnsweredOkAndBothSidesFinish) {
    // The number 7 is the client id the receiver assigned in the handshake; on the wire it becomes
    // the string "7".
    ASSERT_EQ(session.client->disconnect(7), 1);
    auto sent = session.clientFrames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"id":)" + idOf(sent[0]) + R"(,"jsonrpc":"2.0","method":"Basic.Disconnect","params":{"ClientID":"7"}})");
    session.pump();
    EXPECT_EQ(session.serverHost.lastDisconnectRequest.clientId, "7");
    // The result is the bare string "OK" and not an object, so the sender has to accept both
    // forms.
    EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{R"({"id":)" + idOf(sent[0]) + R"(,"jsonrpc":"2.0","result":"OK"})"}));
    EXPECT_TRUE(session.clientHost.lastDisconnectResponse.isSuccess);
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_DISCONNECT);
    // The reply leaves both sides in the disconnect state, not the final one; that takes a further
    // event from each host.
    EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_DISCONNECT);
    EXPECT_TRUE(contains(session.clientHost.names(), "destroyBasicModule"));
    EXPECT_TRUE(contains(session.clientHost.names(), "closeChannel"));
    EXPECT_TRUE(contains(session.serverHost.names(), "closeChannel"));
    // Each host ends its connection.
    session.client->setEventToStateMachine(StateMachine::EVENT_SUCCESS, nullptr);
    session.server->setEventToStateMachine(StateMachine::EVENT_SUCCESS, nullptr);
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_FINISH);
    EXPECT_EQ(session.server->getCurrentState(), StateMachine::STATE_FINISH);
    // Nothing moves a finished connection.
    session.client->setEventToStateMachine(StateMachine::EVENT_FAILURE, nullptr);
    // The finished state is terminal: a failure event, which could send a live connection
    // elsewhere, changes nothing here.
    EXPECT_EQ(session.client->getCurrentState(), StateMachine::STATE_FINISH);
}

TEST_F(WorkingSession, OptionalModulesAreRefusedBeforeTheWorkingState) {
    // A second receiver engine that has seen nothing yet answers module requests with -32006.
    Session fresh;
    // Only the receiver is started and the pair is never connected, so no keepalive or handshake
    // has touched it. The fixture's own session, already in the working state, plays no part.
    ASSERT_EQ(fresh.server->start(&fresh.pair.server(), 0, 0, false), 1);
    fresh.mark();
    // Injected straight into the receiver, since the fresh sender was never started and could not
    // send it.
    fresh.injectToServer(R"({"id":5,"jsonrpc":"2.0","method":"Streaming.Open","params":{"SessionID":"5"}})");
    EXPECT_EQ(fresh.serverFrames(),
              (std::vector<std::string>{R"({"error":{"code":-32006,"message":"Invalid Module Request"},"id":5,"jsonrpc":"2.0"})"}));
}

}  // namespace
