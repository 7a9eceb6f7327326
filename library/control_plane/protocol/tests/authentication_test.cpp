// The login exchange, both sides: builders on the wire, the judgement of replies, the receiver's
// handling of requests and its login policy, and the whole road over the channel pair.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "protocol_testing/connection.h"

using namespace wcptest;
using S = wcp::StateMachine;
using wcp::AuthenticationModule;

namespace {

// The sending side on its own: a started CLIENT connection with one RecordingHost acting both as
// its callback handler and as its authentication handler. Nothing answers at the other end of the
// channel pair, so a test that needs a reply injects it.
class AuthClient : public ::testing::Test {
protected:
    void SetUp() override {
        // A new connection per test makes its message ids start at 0, which the expected frames
        // and the injected replies below hard-code.
        protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
        protocol->setCallbackFunctionHandler(&host);
        // A failed fatal assertion here makes gtest skip the test body, so no test runs on a
        // connection that did not start.
        ASSERT_EQ(protocol->start(&channels.client(), 0, 0, false), 1);
        auth()->setModuleFunctionHandler(&host);
    }
    void TearDown() override { protocol->stop(); }
    AuthenticationModule* auth() { return protocol->getAuthenticationModule(); }
    // Drops the one field that changes from run to run, so that frames compare as exact text.
    // Needs at least one sent frame, as back() on an empty vector is undefined.
    std::string lastSent() { return stripTimestamp(channels.client().sent.back()); }

    // The order matters: members are destroyed in reverse, so the connection goes first, while the
    // platform, channels and host it was given pointers to still exist.
    FakePlatform platform;
    ChannelPair channels;
    RecordingHost host;
    std::unique_ptr<wcp::Protocol> protocol;
};

// The cases share one connection and depend on their order, because the ids show which calls used
// one. The refused open(5) sits between ids 0 and 1, so a refusal takes no id. Verify with a
// password sends its third argument and leaves "ignored" out; verify with NONE sends the fixed
// word "none", not the "x" passed in.
TEST_F(AuthClient, BuildersOnTheWire) {
    struct Case {
        std::function<int()> call;
        std::string expected;  // empty: nothing sent, result 0
    } cases[] = {
        {[&] { return auth()->open(wcp::AUTHENTICATION_TYPE_NONE); },
         R"({"id":0,"jsonrpc":"2.0","method":"Authentication.Open","params":{"LoginType":["none"]}})"},
        {[&] { return auth()->open(static_cast<wcp::AuthenticationType>(5)); }, ""},
        {[&] { return auth()->open(wcp::AUTHENTICATION_TYPE_TOKEN); },
         R"({"id":1,"jsonrpc":"2.0","method":"Authentication.Open","params":{"LoginType":["token"]}})"},
        {[&] { return auth()->sync(wcp::AUTHENTICATION_TYPE_NONE, "", ""); }, ""},
        {[&] { return auth()->sync(wcp::AUTHENTICATION_TYPE_PASSWORD, "", ""); },
         R"({"id":2,"jsonrpc":"2.0","method":"Authentication.Sync","params":{"ChallengeOfClient":"","ResponseOfServer":"","SenderUUID":"sender-uuid"}})"},
        {[&] { return auth()->sync(wcp::AUTHENTICATION_TYPE_TOKEN, "", ""); },
         R"({"id":3,"jsonrpc":"2.0","method":"Authentication.Sync","params":{"ChallengeOfClient":"","ResponseOfServer":"","SenderUUID":"sender-uuid"}})"},
        {[&] { return auth()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "ignored", "1234"); },
         R"({"id":4,"jsonrpc":"2.0","method":"Authentication.Verify","params":{"VerificationOfPinHash":"1234"}})"},
        {[&] { return auth()->verify(wcp::AUTHENTICATION_TYPE_NONE, "", "x"); },
         R"({"id":5,"jsonrpc":"2.0","method":"Authentication.Verify","params":{"VerificationOfNone":"none"}})"},
        {[&] { return auth()->verify(static_cast<wcp::AuthenticationType>(9), "", "x"); }, ""},
    };
    for (auto& c : cases) {
        // The count before the call shows that a refused call sent nothing; its result of 0 alone
        // would not prove that.
        size_t before = channels.client().sent.size();
        int result = c.call();
        if (c.expected.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(channels.client().sent.size(), before);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(lastSent(), c.expected);
        }
    }
    // Belongs to the second case, the cast of 5, which lies outside the login types open accepts.
    EXPECT_TRUE(platform.logged("AuthenticationModule::open unknow auth type = 5"));
}

// One reply and the move it should cause. Equal from and to states mean that the reply must leave
// the machine where it was.
struct Judgement {
    const char* name;
    // A fragment spliced into an object that is already open, hence no outer braces; result below
    // is a complete JSON value.
    const char* requested;  // request method and params
    const char* result;
    S::State from;
    S::State to;
};

// gtest finds this by argument-dependent lookup and prints the row's name in failures; without it
// the struct would be shown as raw bytes.
void PrintTo(const Judgement& j, std::ostream* os) { *os << j.name; }

// Uses WithParamInterface rather than TestWithParam because AuthClient already derives from
// ::testing::Test, and a second Test base would be ambiguous.
class Judge : public AuthClient, public ::testing::WithParamInterface<Judgement> {};

TEST_P(Judge, ReplyMovesTheMachine) {
    const Judgement& j = GetParam();
    // Put the request on the wire, set the state the reply is expected in, then answer it.
    std::string request = std::string(R"({"id":0,"jsonrpc":"2.0",)") + j.requested + "}";
    // The result is not needed, since the request and the reply both hard-code id 0, the first id
    // of a fresh connection.
    protocol->getLastNoneUseMessageId();
    wcp::Message message(wcp::MESSAGE_TYPE_REQUEST, request.data(), request.size());
    // The reply carries an id but no method, so the connection must have seen this request to know
    // whether it is judging an Open, a Sync or a Verify.
    protocol->onMessageSend(&message);
    // Forcing the state lets each row start in the middle of the login without playing the steps
    // before it.
    protocol->getStateMachine()->setState(j.from);
    // End 0 is the client. The state is checked right after this call with no wait, so the test
    // relies on the reply being handled inside inject.
    channels.inject(0, std::string(R"({"jsonrpc":"2.0","id":0,"result":)") + j.result + "}");
    EXPECT_EQ(protocol->getCurrentState(), j.to);
}

// Open and Sync are strict: a missing or non-text LoginType, or a missing ResponseOfClient,
// disconnects. Verify is lenient: a reply without a usable result leaves the state alone, and
// "invalid password" stays in VERIFY so that another code can be tried. A client that asked for
// "none" may still be told "password" and goes on to SYNC, but "token" or the list
// "password,token" ends the connection. Only the answer "none" skips SYNC and goes straight to
// VERIFY.
const Judgement kJudgements[] = {
    {"open_none_answered_none", R"("method":"Authentication.Open","params":{"LoginType":["none"]})",
     R"({"LoginType":"none"})", S::STATE_AUTHENTICATION_OPEN, S::STATE_AUTHENTICATION_VERIFY},
    {"open_none_answered_password", R"("method":"Authentication.Open","params":{"LoginType":["none"]})",
     R"({"LoginType":"password","PasswordLength":4})", S::STATE_AUTHENTICATION_OPEN, S::STATE_AUTHENTICATION_SYNC},
    {"open_none_answered_token", R"("method":"Authentication.Open","params":{"LoginType":["none"]})",
     R"({"LoginType":"token"})", S::STATE_AUTHENTICATION_OPEN, S::STATE_DISCONNECT},
    {"open_none_answered_list", R"("method":"Authentication.Open","params":{"LoginType":["none"]})",
     R"({"LoginType":"password,token"})", S::STATE_AUTHENTICATION_OPEN, S::STATE_DISCONNECT},
    {"open_token_answered_token", R"("method":"Authentication.Open","params":{"LoginType":["token"]})",
     R"({"LoginType":"token"})", S::STATE_AUTHENTICATION_OPEN, S::STATE_AUTHENTICATION_SYNC},
    {"open_reply_without_type", R"("method":"Authentication.Open","params":{"LoginType":["none"]})", R"({})",
     S::STATE_AUTHENTICATION_OPEN, S::STATE_DISCONNECT},
    {"open_reply_type_not_text", R"("method":"Authentication.Open","params":{"LoginType":["none"]})",
     R"({"LoginType":["none"]})", S::STATE_AUTHENTICATION_OPEN, S::STATE_DISCONNECT},
    {"sync_ok", R"("method":"Authentication.Sync","params":{})", R"({"ResponseOfClient":"r"})",
     S::STATE_AUTHENTICATION_SYNC, S::STATE_AUTHENTICATION_VERIFY},
    {"sync_without_response", R"("method":"Authentication.Sync","params":{})", R"({})", S::STATE_AUTHENTICATION_SYNC,
     S::STATE_DISCONNECT},
    {"verify_invalid_password", R"("method":"Authentication.Verify","params":{})",
     R"({"VerificationOfPingResult":"invalid password"})", S::STATE_AUTHENTICATION_VERIFY, S::STATE_AUTHENTICATION_VERIFY},
    {"verify_none_first_rule", R"("method":"Authentication.Verify","params":{})",
     R"({"VerificationOfPingResult":"success","VerificationOfNone":"x"})", S::STATE_AUTHENTICATION_VERIFY,
     S::STATE_CONNECT},
    {"verify_success", R"("method":"Authentication.Verify","params":{})", R"({"VerificationOfPingResult":"success"})",
     S::STATE_AUTHENTICATION_VERIFY, S::STATE_CONNECT},
    {"verify_token_only_on_success", R"("method":"Authentication.Verify","params":{})",
     R"({"VerificationOfServer":"maybe"})", S::STATE_AUTHENTICATION_VERIFY, S::STATE_AUTHENTICATION_VERIFY},
    {"verify_no_member_raises_nothing", R"("method":"Authentication.Verify","params":{})", R"({})",
     S::STATE_AUTHENTICATION_VERIFY, S::STATE_AUTHENTICATION_VERIFY},
    {"verify_result_not_text", R"("method":"Authentication.Verify","params":{})", R"({"VerificationOfPingResult":1})",
     S::STATE_AUTHENTICATION_VERIFY, S::STATE_AUTHENTICATION_VERIFY},
};

// The generator puts the row name into the test name, as in
// Replies/Judge.ReplyMovesTheMachine/sync_ok. Names must therefore be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, Judge, ::testing::ValuesIn(kJudgements),
                         [](const auto& info) { return std::string(info.param.name); });

// The same exchange as the row open_none_answered_none, which moves to VERIFY. With the module
// handler removed the reply is only logged, and the state stays at OPEN.
TEST_F(AuthClient, NoHandlerDropsTheReply) {
    auth()->setModuleFunctionHandler(nullptr);
    auth()->open(wcp::AUTHENTICATION_TYPE_NONE);
    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_OPEN);
    channels.inject(0, R"({"jsonrpc":"2.0","id":0,"result":{"LoginType":"none"}})");
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_AUTHENTICATION_OPEN);
    EXPECT_TRUE(platform.logged("authentication handler not set !"));
}

// Builds its own SERVER connection and leaves the fixture's client idle. The refusal must come
// before anything is sent and before an id is taken.
TEST_F(AuthClient, BuildersRefuseOnAReceiver) {
    FakePlatform serverPlatform;
    ChannelPair serverChannels;
    wcp::Protocol server(&serverPlatform, wcp::SERVER);
    ASSERT_EQ(server.start(&serverChannels.server(), 0, 0, false), 1);
    EXPECT_EQ(server.getAuthenticationModule()->open(wcp::AUTHENTICATION_TYPE_NONE), 0);
    EXPECT_TRUE(serverChannels.server().sent.empty());
    EXPECT_TRUE(serverPlatform.logged("AuthenticationModule::open This function only serves for the Client."));
    EXPECT_EQ(server.getLastNoneUseMessageId(), 0);  // no id consumed
    // TearDown stops only the fixture's connection, so this local one is stopped by hand.
    server.stop();
}

TEST_F(AuthClient, CancelIsDeliveredAsynchronouslyAndEndsTheLogin) {
    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_VERIFY);
    // The 1 only says that the cancel was accepted; its effect comes later, on another thread,
    // which is why the test has to wait.
    EXPECT_EQ(auth()->rejectAuthentication(), 1);
    // The state changes inside the action, before its up-call: wait for the up-call itself.
    for (int i = 0; i < 400 && host.names().empty(); ++i) {
        // At most 400 rounds of 5 ms, about two seconds. If the up-call never comes, the loop ends
        // and the checks below fail instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_DISCONNECT);
    EXPECT_EQ(host.names(), std::vector<std::string>{"closeChannel"});  // no "invalid password" report
}

// Repeats the cancel, stop and destroy sequence 20 times, because the race between the queued
// event and the teardown depends on timing. There is no check at the end: the test passes if no
// round crashes or hangs.
TEST_F(AuthClient, CancelQueuedBeforeStopNeverOutlivesTheConnection) {
    for (int i = 0; i < 20; ++i) {
        auto other = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
        ASSERT_EQ(other->start(&channels.client(), 0, 0, false), 1);
        other->getAuthenticationModule()->rejectAuthentication();
        other->stop();
        other.reset();  // a detached event thread would now touch freed memory (ASan sees it)
    }
}

// ---- receiver side

class AuthServer : public ::testing::Test {
protected:
    void SetUp() override {
        protocol = std::make_unique<wcp::Protocol>(&platform, wcp::SERVER);
        // The host member is built before the connection exists, so it gets its pointer here,
        // ahead of start and of any up-call.
        host.bind(protocol.get());
        protocol->setCallbackFunctionHandler(&host);
        ASSERT_EQ(protocol->start(&channels.server(), 0, 0, false), 1);
        auth()->setModuleFunctionHandler(&host);
    }
    void TearDown() override { protocol->stop(); }
    AuthenticationModule* auth() { return protocol->getAuthenticationModule(); }
    // End 1 is the receiver. No client is attached to the other end, so what the receiver answers
    // is simply read from sent().
    void receive(const std::string& text) { channels.inject(1, text); }
    // Returned by reference so that tests can clear it between steps.
    std::vector<std::string>& sent() { return channels.server().sent; }

    FakePlatform platform;
    ChannelPair channels;
    RecordingHost host;
    std::unique_ptr<wcp::Protocol> protocol;
};

// The list handed to the host depends on the enabled flags as well as on the words. A request for
// "none" becomes PASSWORD while that flag is on, and NONE only when it is off. A type that is not
// enabled gives an empty list, as with ["token"] in the fourth row. "password-and-more" still
// counts as PASSWORD, so the word need not match exactly.
TEST_F(AuthServer, OpenRequestTypesFollowTheFlags) {
    struct Case {
        bool none, password, token;
        const char* words;
        std::vector<wcp::AuthenticationType> expected;
    } cases[] = {
        {true, true, false, R"(["none"])", {wcp::AUTHENTICATION_TYPE_PASSWORD}},
        {true, false, false, R"(["none"])", {wcp::AUTHENTICATION_TYPE_NONE}},
        {false, false, false, R"(["none"])", {}},
        {true, false, false, R"(["token"])", {}},
        {false, false, true, R"(["token"])", {wcp::AUTHENTICATION_TYPE_TOKEN}},
        {true, true, false, R"(["password-and-more"])", {wcp::AUTHENTICATION_TYPE_PASSWORD}},
    };
    for (const auto& c : cases) {
        // The flags stay set in the module from one case to the next, so all three are written
        // each time.
        auth()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_NONE, c.none);
        auth()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, c.password);
        auth()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_TOKEN, c.token);
        host.clear();
        receive(std::string(R"({"jsonrpc":"2.0","id":1,"method":"Authentication.Open","params":{"LoginType":)") + c.words + "}}");
        // The up-call is expected even when the list is empty: a request with no usable type still
        // reaches the host.
        EXPECT_EQ(host.names(), std::vector<std::string>{"openRequest"}) << c.words;
        EXPECT_EQ(host.lastOpenRequest.loginTypes, c.expected) << c.words;
        EXPECT_EQ(host.lastOpenRequest.messageId, 1);
    }
}

// In JSON-RPC -32602 means invalid params and -32601 an unknown method. The rows cover an empty
// list, text in place of a list, a missing member and a member of the wrong type, then a method
// the module does not have.
TEST_F(AuthServer, MalformedRequestsGetErrorReplies) {
    struct Case {
        const char* request;
        int code;
    } cases[] = {
        {R"({"jsonrpc":"2.0","id":2,"method":"Authentication.Open","params":{"LoginType":[]}})", -32602},
        {R"({"jsonrpc":"2.0","id":3,"method":"Authentication.Open","params":{"LoginType":"none"}})", -32602},
        {R"({"jsonrpc":"2.0","id":4,"method":"Authentication.Open","params":{}})", -32602},
        {R"({"jsonrpc":"2.0","id":5,"method":"Authentication.Sync","params":{"ResponseOfServer":""}})", -32602},
        {R"({"jsonrpc":"2.0","id":6,"method":"Authentication.Sync","params":{"ResponseOfServer":1,"ChallengeOfClient":""}})",
         -32602},
        {R"({"jsonrpc":"2.0","id":7,"method":"Authentication.Other","params":{}})", -32601},
    };
    for (const auto& c : cases) {
        sent().clear();
        host.clear();
        receive(c.request);
        // Fatal, because the next line indexes the first frame.
        ASSERT_EQ(sent().size(), 1u) << c.request;
        Json reply = parseFrame(sent()[0]);
        EXPECT_EQ(reply["error"]["code"], c.code) << c.request;
        EXPECT_EQ(reply["id"], parseFrame(c.request)["id"]);
        // A rejected request must not reach the host as a request; up-calls with other names are
        // allowed.
        for (const auto& name : host.names()) EXPECT_EQ(name.find("Request"), std::string::npos) << c.request;
    }
}

// Without a handler the two requests end differently: Open is answered with -32603, the JSON-RPC
// internal error, while Verify gets no answer at all.
TEST_F(AuthServer, NoHandlerAnswersInternalError) {
    auth()->setModuleFunctionHandler(nullptr);
    receive(R"({"jsonrpc":"2.0","id":2,"method":"Authentication.Open","params":{"LoginType":["none"]}})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(parseFrame(sent()[0])["error"]["code"], -32603);
    EXPECT_TRUE(platform.logged("Can't find the authentication module handler."));
    sent().clear();
    receive(R"({"jsonrpc":"2.0","id":3,"method":"Authentication.Verify","params":{"VerificationOfNone":"none"}})");
    EXPECT_TRUE(sent().empty());  // dropped silently
}

// One connection serves all the replies, and a successful one moves the machine, here from OPEN to
// SYNC. The state is therefore set again before each later reply that is sent.
TEST_F(AuthServer, ReplyBuilders) {
    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_OPEN);
    wcp::AuthenticationOpenResponseParm open;
    open.messageId = 3;
    open.needAuthentication = true;
    open.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
    open.passwordLength = 4;
    EXPECT_EQ(auth()->responseOpenToClient(open), 1);
    EXPECT_EQ(stripTimestamp(sent().back()),
              R"({"id":3,"jsonrpc":"2.0","result":{"ChallengeOfServer":"","LoginType":"password","PasswordLength":4}})");
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_AUTHENTICATION_SYNC);

    // With needAuthentication set but no login type listed there is nothing to offer, so the
    // builder returns 0.
    wcp::AuthenticationOpenResponseParm empty;
    empty.needAuthentication = true;
    EXPECT_EQ(auth()->responseOpenToClient(empty), 0);

    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_OPEN);
    // The copy keeps message id 3 and passwordLength 4, yet with two types the frame carries
    // "password,token" and no PasswordLength.
    wcp::AuthenticationOpenResponseParm both = open;
    both.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD, wcp::AUTHENTICATION_TYPE_TOKEN};
    auth()->responseOpenToClient(both);
    EXPECT_EQ(stripTimestamp(sent().back()),
              R"({"id":3,"jsonrpc":"2.0","result":{"ChallengeOfServer":"","LoginType":"password,token"}})");

    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_VERIFY);
    wcp::AuthenticationVerifyResponseParm verify;
    verify.messageId = 5;
    verify.isSuccess = true;
    // The text itself is not sent: a successful reply with this member filled goes out as the
    // fixed word "none".
    verify.verificationOfNone = "anything";
    auth()->responseVerifyToClient(verify);
    EXPECT_EQ(stripTimestamp(sent().back()), R"({"id":5,"jsonrpc":"2.0","result":{"VerificationOfNone":"none"}})");

    // Success is not set here, and a refusal of the "none" kind cannot be built: the result is 0.
    wcp::AuthenticationVerifyResponseParm refusedNone;
    refusedNone.verificationOfNone = "none";
    EXPECT_EQ(auth()->responseVerifyToClient(refusedNone), 0);
}

// The attempt that reaches the limit is already refused for good. With a limit of 3, attempts one
// and two get "invalid password", while the third and fourth get "forbidden".
TEST_F(AuthServer, AttemptLimitEndsInForbiddenAndClose) {
    auth()->setMaxVerifyAttempts(3);
    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_VERIFY);
    auth()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, true);
    std::vector<std::string> results;
    for (int attempt = 0; attempt < 4; ++attempt) {
        wcp::AuthenticationVerifyResponseParm wrong;
        wrong.messageId = attempt;
        wrong.verificationOfPingResult = AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE;
        auth()->responseVerifyToClient(wrong);
        results.push_back(parseFrame(sent().back())["result"]["VerificationOfPingResult"]);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"invalid password", "invalid password", "forbidden", "forbidden"}));
    EXPECT_EQ(host.names().back(), "closeChannel");
    // Even a right code is refused now.
    wcp::AuthenticationVerifyResponseParm right;
    // Once the limit is reached, the success flag and text given by the caller are overridden with
    // "forbidden", and the machine stays in VERIFY instead of moving to CONNECT.
    right.isSuccess = true;
    right.verificationOfPingResult = "success";
    auth()->responseVerifyToClient(right);
    EXPECT_EQ(parseFrame(sent().back())["result"]["VerificationOfPingResult"], "forbidden");
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_AUTHENTICATION_VERIFY);
}

// After a password has been demanded, a client must not get through by claiming that no login is
// needed. The request carries both members; the host sees the "none" one blanked and the pin hash
// untouched.
TEST_F(AuthServer, NoneStopsVerifyingOnceACodeWasDemanded) {
    auth()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, true);
    protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_OPEN);
    wcp::AuthenticationOpenResponseParm open;
    open.needAuthentication = true;
    open.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
    // This reply is what tells the client a password is needed, so it has to go out before the
    // Verify request arrives.
    auth()->responseOpenToClient(open);
    receive(R"({"jsonrpc":"2.0","id":9,"method":"Authentication.Verify","params":{"VerificationOfNone":"none","VerificationOfPinHash":"1"}})");
    EXPECT_EQ(host.lastVerifyRequest.verificationOfNone, "");
    EXPECT_EQ(host.lastVerifyRequest.verificationOfPinHash, "1");
}

// ---- the whole road over the pair

struct Road {
    // receiverCode is set on the server's host and senderCode is what the client's host logs in
    // with. clientCalls is the full list of client up-calls in order, so an extra or repeated one
    // fails too.
    const char* name;
    std::string receiverCode;
    std::string senderCode;
    S::State clientEnd;
    std::vector<std::string> clientCalls;
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class LoginRoad : public ::testing::TestWithParam<Road> {};

TEST_P(LoginRoad, EndsWhereItShould) {
    const Road& road = GetParam();
    ConnectionPair pair;
    // Both codes must be in place before connectAndPump, which runs the whole login with them.
    pair.serverHost.receiverCode = road.receiverCode;
    pair.clientHost.loginCode = road.senderCode;
    pair.connectAndPump();
    EXPECT_EQ(pair.clientState(), road.clientEnd);
    EXPECT_EQ(pair.clientHost.names(), road.clientCalls);
    std::string logs = pair.clientPlatform.allLogs() + pair.serverPlatform.allLogs();
    // The code that was entered, right or wrong, must not appear in the logs of either side. The
    // guard is needed because find with an empty string returns 0, not npos, and would fail the
    // check.
    if (!road.senderCode.empty()) {
        EXPECT_EQ(logs.find(road.senderCode), std::string::npos);
    }
}

// The rows differ in where the list of calls changes: with a code, syncResponse comes in before
// verifyResponse; with a wrong code, the list ends at verifyResponse and the basic module is never
// created.
const Road kRoads[] = {
    {"no_code", "", "", S::STATE_WORK,
     {"createBasicOpenInfo", "createChannel", "updateBasicOpenInfo", "openResponse", "verifyResponse", "creatBasicModule",
      "connectReply"}},
    {"right_code", "4711", "4711", S::STATE_WORK,
     {"createBasicOpenInfo", "createChannel", "updateBasicOpenInfo", "openResponse", "syncResponse", "verifyResponse",
      "creatBasicModule", "connectReply"}},
    {"wrong_code", "4711", "1234", S::STATE_AUTHENTICATION_VERIFY,
     {"createBasicOpenInfo", "createChannel", "updateBasicOpenInfo", "openResponse", "syncResponse", "verifyResponse"}},
};

INSTANTIATE_TEST_SUITE_P(Codes, LoginRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain TESTs can share the name LoginRoad because the parameterised suite is registered under its
// prefix, as Codes/LoginRoad.
TEST(LoginRoad, WrongCodeThenRightCode) {
    ConnectionPair pair;
    pair.serverHost.receiverCode = "4711";
    pair.clientHost.loginCode = "1234";
    pair.connectAndPump();
    // Fatal, since the second attempt only makes sense while the client is still in VERIFY.
    ASSERT_EQ(pair.clientState(), S::STATE_AUTHENTICATION_VERIFY);
    EXPECT_EQ(pair.clientHost.lastVerifyResponse.verificationOfPingResult, "invalid password");
    // A retry needs just another Verify on the same connection, with no new Open or Sync. It moves
    // only when the channels are pumped.
    pair.client->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "4711");
    pair.channels.pump();
    EXPECT_EQ(pair.clientState(), S::STATE_WORK);
    EXPECT_EQ(pair.serverState(), S::STATE_WORK);
    EXPECT_EQ(pair.client->getClientId(), "7");
}

// With a limit of 2, the "0000" sent during connectAndPump is the first failure and "1111" the
// second, which reaches the limit. The client is told "forbidden" and the server's last up-call
// closes the channel.
TEST(LoginRoad, TooManyWrongCodesAreForbidden) {
    ConnectionPair pair;
    pair.serverHost.receiverCode = "4711";
    pair.clientHost.loginCode = "0000";
    // Set before connecting, so that the limit already holds for the first attempt.
    pair.server->getAuthenticationModule()->setMaxVerifyAttempts(2);
    pair.connectAndPump();
    pair.client->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "1111");
    pair.channels.pump();
    EXPECT_EQ(pair.clientHost.lastVerifyResponse.verificationOfPingResult, "forbidden");
    EXPECT_EQ(pair.serverHost.names().back(), "closeChannel");
}

}  // namespace
