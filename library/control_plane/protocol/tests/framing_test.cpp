// Framing and dispatch: what leaves the engine byte for byte, how replies find their requests, and
// how inbound messages are routed by state and role.
#include <gtest/gtest.h>

#include "protocol/error_exceptions.h"
#include "protocol/module.h"
#include "protocol_testing/connection.h"

using namespace wcptest;
using S = wcp::StateMachine;

namespace {

// A started engine of one role on one end of a pair; the test plays the peer by injecting bytes.
class Engine : public ::testing::Test {
protected:
    // The host is bound and registered as callback handler before start(), so up-calls made from
    // the first byte on are recorded. Interval and time-out are both 0 here; tests that need
    // expiry start the engine themselves. ASSERT_EQ in a helper leaves only the helper, so after a
    // failed start the calling test still runs on.
    void startAs(wcp::Role role) {
        protocol = std::make_unique<wcp::Protocol>(&platform, role);
        host.bind(protocol.get());
        protocol->setCallbackFunctionHandler(&host);
        ASSERT_EQ(protocol->start(&channels.client(), 0, 0, false), 1);
    }
    // Tests that loop over several engines reset the pointer themselves, so it can be null by the
    // time this runs.
    void TearDown() override {
        if (protocol) protocol->stop();
    }
    // The engine handles the text before this returns, which is why tests look at state, sent
    // frames and up-calls on the very next line.
    void receive(const std::string& text) { channels.inject(0, text); }
    // Returned by reference so that a test can clear the list in place and then count only the
    // frames of its next step.
    std::vector<std::string>& sent() { return channels.client().sent; }
    // Walks a client engine to the working state with scripted receiver replies.
    void reachWork() {
        // Driving is on just for the scripted handshake and goes off again below, so that later
        // up-calls are recorded without the host acting on them. The replies carry fixed ids 0 to
        // 3, so this works only on a fresh engine that has not yet used an id; the next request a
        // test makes gets id 4.
        host.drive = true;
        receive(R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 1"]})");  // -> checkversion
        receive(R"({"jsonrpc":"2.0","id":0,"result":{"WCPVersion":2,"RecieverType":"r"}})");
        receive(R"({"jsonrpc":"2.0","id":1,"result":{"LoginType":"none"}})");
        receive(R"({"jsonrpc":"2.0","id":2,"result":{"VerificationOfNone":"none"}})");
        receive(R"({"jsonrpc":"2.0","id":3,"result":{"IsAccept":true,"ReceiverUUID":"u","OS":"Linux","ClientID":"9"}})");
        ASSERT_EQ(protocol->getCurrentState(), S::STATE_WORK);
        host.drive = false;
        sent().clear();
    }

    // The engine is given the addresses of the platform and of a channel end. Members are
    // destroyed in reverse order of declaration, so keeping protocol below those two means it goes
    // before them.
    FakePlatform platform;
    ChannelPair channels;
    std::unique_ptr<wcp::Protocol> protocol;
    RecordingHost host;
};

TEST_F(Engine, RequestLeavesAsCompactJsonWithTimestamp) {
    startAs(wcp::CLIENT);
    std::string text = R"({"id":7,"jsonrpc":"2.0","method":"Streaming.Open","params":{"SessionID":"1"}})";
    // The length is passed without the string's terminator, which the zero-byte check further down
    // relies on.
    wcp::Message message(wcp::MESSAGE_TYPE_REQUEST, text.data(), text.size());
    protocol->onMessageSend(&message);
    ASSERT_EQ(sent().size(), 1u);
    const std::string& frame = sent()[0];
    // Dropping the closing brace leaves the text up to where the extra member is spliced in. The
    // space after the comma is part of the expected bytes, as the rest of the frame has none
    // between members.
    std::string prefix = text.substr(0, text.size() - 1) + ", \"timestamp\":\"";
    ASSERT_EQ(frame.compare(0, prefix.size(), prefix), 0) << frame;
    // The 2 taken off is the closing quote and brace, so what is left is the bare timestamp value.
    std::string digits = frame.substr(prefix.size(), frame.size() - prefix.size() - 2);
    // Needed beside the next check: find_first_not_of returns npos on an empty string too, so a
    // missing value would otherwise pass as all digits.
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    EXPECT_EQ(frame.substr(frame.size() - 2), "\"}");
    EXPECT_EQ(frame.find('\0'), std::string::npos);  // no terminating zero byte on the wire
    EXPECT_TRUE(parseFrame(frame)["timestamp"].is_string());
    EXPECT_EQ(protocol->pendingRequestCount(), 1u);
}

// A message built by this side is serialised once, straight into its frame: the bytes are those of
// its compact text with the timestamp member appended, for every kind, and a request is kept.
TEST_F(Engine, BuiltMessagesLeaveAsTheirCompactTextWithTimestamp) {
    startAs(wcp::CLIENT);
    // The request comes first, and the three kinds after it must not add to the pending list. Keys
    // are written in alphabetical order because the texts are parsed and serialised again before
    // being compared byte for byte; another order would fail without any framing error.
    const std::pair<wcp::MessageType, std::string> cases[] = {
        {wcp::MESSAGE_TYPE_REQUEST, R"({"id":7,"jsonrpc":"2.0","method":"Streaming.Open","params":{"A":[1,{"b":"\"x\\\\y"}],"SessionID":"1"}})"},
        {wcp::MESSAGE_TYPE_NOTIFICATION, R"({"jsonrpc":"2.0","method":"LaserPointer.Control","params":{"X":5,"Y":-1.5}})"},
        {wcp::MESSAGE_TYPE_RESPONSE, R"({"id":3,"jsonrpc":"2.0","result":{"IsAccept":true}})"},
        {wcp::MESSAGE_TYPE_ERROR, R"({"error":{"code":-32601,"message":"Method not found"},"id":4,"jsonrpc":"2.0"})"},
    };
    for (const auto& [type, text] : cases) {
        SCOPED_TRACE(text);
        sent().clear();
        protocol->sendMessage(Json::parse(text), type);
        ASSERT_EQ(sent().size(), 1u);
        std::string prefix = text.substr(0, text.size() - 1) + ", \"timestamp\":\"";
        EXPECT_EQ(sent()[0].compare(0, prefix.size(), prefix), 0) << sent()[0];
        EXPECT_EQ(stripTimestamp(sent()[0]), text);
    }
    // Four messages went out and one is pending, the request with id 7. Its reply then empties the
    // list, which shows that a message built from JSON is matched by the same id as one handed
    // over as text.
    EXPECT_EQ(protocol->pendingRequestCount(), 1u);
    receive(R"({"jsonrpc":"2.0","id":7,"result":{}})");
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
}

// A message of megabytes (the test receiver's hostile one is 4 MiB) makes a log line of its masked
// beginning and its size, not of megabytes: masking and logging it whole held the session thread for
// tens of seconds on a slow machine, past the keepalive's time-out, while the socket's close waited.
TEST_F(Engine, AHugeMessageIsLoggedByItsBeginningAndItsSize) {
    startAs(wcp::CLIENT);
    // The password stands at the very start so that it falls inside the part that is logged, where
    // masking has to catch it. The 4 MiB of braces sit inside a string value and open no nesting.
    const std::string huge = R"({"Password":"secret","x":")" + std::string(4 * 1024 * 1024, '{') + R"("})";
    receive(huge);
    int lines = 0;
    for (const auto& line : platform.logs()) {
        if (line.text.find("onMessageReceive <===") == std::string::npos) continue;
        ++lines;
        // Twice the excerpt limit leaves room for the wording around the excerpt and the size
        // note, while a line that held the whole message would be far over it.
        EXPECT_LT(line.text.size(), 2 * wcp::Protocol::kLoggedMessageBytes);
        EXPECT_NE(line.text.find(R"({"Password":"******","x":"{{{)"), std::string::npos) << line.text.substr(0, 80);
        EXPECT_EQ(line.text.find("secret"), std::string::npos);
        // The size quoted is that of the full message as received, not of the shortened or masked
        // text.
        EXPECT_NE(line.text.find("... (" + std::to_string(huge.size()) + " bytes)"), std::string::npos);
    }
    // The checks above run only on matching lines, so without this count the test would pass if
    // nothing had been logged at all.
    EXPECT_EQ(lines, 1);
}

TEST_F(Engine, OnlyRequestsAreKeptForTheirReply) {
    startAs(wcp::CLIENT);
    // The response and the error both carry id 1, so an engine that kept messages by the mere
    // presence of an id would leave them pending and fail the count at the end.
    for (auto [type, text] : std::vector<std::pair<wcp::MessageType, std::string>>{
             {wcp::MESSAGE_TYPE_NOTIFICATION, R"({"jsonrpc":"2.0","method":"a.b","params":{}})"},
             {wcp::MESSAGE_TYPE_RESPONSE, R"({"id":1,"jsonrpc":"2.0","result":"OK"})"},
             {wcp::MESSAGE_TYPE_ERROR, R"({"error":{"code":-1,"message":"x"},"id":1,"jsonrpc":"2.0"})"}}) {
        wcp::Message message(type, text.data(), text.size());
        protocol->onMessageSend(&message);
        EXPECT_EQ(stripTimestamp(sent().back()), text);
    }
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
}

TEST_F(Engine, IdsCountUpPerConnection) {
    startAs(wcp::CLIENT);
    // The call returns the current number and then advances it, so it consumes an id each time: 0,
    // then 1. A second engine starts at 0 again even while the first is at 2, because the counter
    // belongs to the engine and is not shared.
    EXPECT_EQ(protocol->getLastNoneUseMessageId(), 0);
    EXPECT_EQ(protocol->getLastNoneUseMessageId(), 1);
    wcp::Protocol other(&platform, wcp::CLIENT);
    EXPECT_EQ(other.getLastNoneUseMessageId(), 0);
}

TEST_F(Engine, RepliesAreMatchedByIdOnceAndUnknownIdsDropped) {
    startAs(wcp::CLIENT);
    reachWork();
    // The host has to be the module's handler as well for configSyncResponse to show up among its
    // recorded names.
    protocol->getBasicModule()->setModuleFunctionHandler(&host);
    wcp::BasicConfigSyncRequestParm parm;
    // configSync writes the id it took into the record passed in, which is how a caller can later
    // recognise the answer.
    protocol->getBasicModule()->configSync(parm);
    EXPECT_EQ(parm.messageId, 4);  // after Basic.Open, Authentication.Open and .Verify, Basic.Connect
    host.clear();
    receive(R"({"jsonrpc":"2.0","id":99,"result":{"Features":[]}})");  // unknown id: dropped silently
    EXPECT_TRUE(host.names().empty());
    receive(R"({"jsonrpc":"2.0","id":4,"result":{"Features":[{"Name":"1","Value":"a"}]}})");
    // The first reply took the request off the list, so this one finds no match and is dropped
    // like an unknown id. The stored value therefore stays "a" and the up-call is recorded once.
    receive(R"({"jsonrpc":"2.0","id":4,"result":{"Features":[{"Name":"1","Value":"b"}]}})");  // duplicate
    EXPECT_EQ(host.names(), std::vector<std::string>{"configSyncResponse"});
    EXPECT_EQ(host.lastConfigSyncResponse.configs.at("1"), "a");
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
    EXPECT_TRUE(platform.logged("wait response list size is 0"));
}

TEST_F(Engine, ErrorReplyRemovesItsRequestAndReachesTheModule) {
    startAs(wcp::CLIENT);
    reachWork();
    wcp::BasicConfigSyncRequestParm parm;
    protocol->getBasicModule()->configSync(parm);
    // The four handshake requests were removed by their replies, so the one left is the ConfigSync
    // with id 4 that the error below answers.
    ASSERT_EQ(protocol->pendingRequestCount(), 1u);
    receive(R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Invalid params"}})");
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_WORK);  // not a version-check failure
    EXPECT_TRUE(platform.logged("Basic.ConfigSync refused: -32602 Invalid params"));
}

// A peer that does not know Basic.Open must not stall the connection: the error takes the engine
// from the version check to the login step, and Authentication.Open goes out as it would after a
// result.
TEST_F(Engine, ErrorReplyToVersionCheckMovesOn) {
    startAs(wcp::CLIENT);
    host.drive = true;
    receive(R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 1"]})");
    ASSERT_EQ(protocol->getCurrentState(), S::STATE_CHECKVERSION);
    receive(R"({"jsonrpc":"2.0","id":0,"error":{"code":-32601,"message":"Method not found"}})");
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_AUTHENTICATION_OPEN);
    EXPECT_EQ(parseFrame(sent().back())["method"], "Authentication.Open");
}

TEST_F(Engine, ErrorReplyToConnectEndsTheConnection) {
    startAs(wcp::CLIENT);
    host.drive = true;
    receive(R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 1"]})");
    receive(R"({"jsonrpc":"2.0","id":0,"result":{"WCPVersion":2,"RecieverType":"r"}})");
    receive(R"({"jsonrpc":"2.0","id":1,"result":{"LoginType":"none"}})");
    receive(R"({"jsonrpc":"2.0","id":2,"result":{"VerificationOfNone":"none"}})");
    ASSERT_EQ(protocol->getCurrentState(), S::STATE_CONNECT);
    // The same kind of error that only moves the version check along is final here. Id 3 is the
    // Basic.Connect request, and refusing it leads to the disconnect state with closeChannel as
    // the last up-call.
    receive(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32603,"message":"Internal error"}})");
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_DISCONNECT);
    EXPECT_EQ(host.names().back(), "closeChannel");
}

TEST_F(Engine, UnansweredRequestsExpireWithTheConnectionTimeout) {
    // Started by hand because startAs passes a time-out of 0, and this test needs one of 5000.
    protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
    protocol->setCallbackFunctionHandler(&host);
    ASSERT_EQ(protocol->start(&channels.client(), 0, 5000, false), 1);
    protocol->connect();
    ASSERT_EQ(protocol->pendingRequestCount(), 1u);
    // The fake clock stands at 4000 of 5000, so the request is still waiting. The further 1000
    // brings it to exactly 5000, which already counts as expired.
    platform.advance(4000);
    EXPECT_EQ(protocol->pendingRequestCount(), 1u);
    platform.advance(1000);
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
}

// One row of the routing table: which engine to start, whether to take it through the handshake
// first, what to inject and which error code must come back.
struct RouteCase {
    const char* name;
    wcp::Role role;
    bool working;
    std::string inbound;
    int errorCode;  // 0 = no error reply expected
};

// GoogleTest calls this to show a parameter in its output; without it a failing case would be
// shown as a dump of the struct's bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class Routing : public Engine, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, ByStateAndRole) {
    const RouteCase& c = GetParam();
    startAs(c.role);
    if (c.working) {
        if (c.role == wcp::CLIENT) {
            reachWork();
        } else {
            // A receiver reaches work through its own table.
            host.drive = true;
            // The receiver is the side being asked, so the script sends it requests with ids 0 to
            // 3 where the sender's script sends replies. The order matters, since each request is
            // meant for the state the one before it led to.
            receive(R"({"jsonrpc":"2.0","method":"keepalive","params":["x"]})");
            receive(R"({"jsonrpc":"2.0","id":0,"method":"Basic.Open","params":{"WCPVersion":2,"SenderType":"s"}})");
            receive(R"({"jsonrpc":"2.0","id":1,"method":"Authentication.Open","params":{"LoginType":["none"]}})");
            receive(R"({"jsonrpc":"2.0","id":2,"method":"Authentication.Verify","params":{"VerificationOfNone":"none"}})");
            receive(R"({"jsonrpc":"2.0","id":3,"method":"Basic.Connect","params":{"SenderUUID":"a","OS":"b","SenderName":"c",
                     "SenderVersion":"d","SupportProtocolsVersion":["1.0"],"UserName":"e","VenderName":"f"}})");
            ASSERT_EQ(protocol->getCurrentState(), S::STATE_WORK);
            host.drive = false;
            sent().clear();
        }
    }
    // Also needed for cases that skip the handshake, so that the loop below sees only what the
    // inbound message caused.
    sent().clear();
    receive(c.inbound);
    int code = 0;
    // All frames are looked through and those without an error are passed over, so code stays 0
    // when no error reply was sent, which is what the silent cases expect.
    for (const auto& bytes : sent()) {
        Json frame = parseFrame(bytes);
        if (frame.contains("error")) {
            code = frame["error"]["code"];
            // The third argument makes a parse failure return a discarded value instead of
            // throwing. For text such as "{not json" no id can be read, and the error reply must
            // then carry a null id.
            Json inbound = Json::parse(c.inbound, nullptr, false);
            EXPECT_EQ(frame["id"], inbound.is_discarded() ? Json() : inbound["id"]);
            EXPECT_FALSE(frame["error"].contains("data"));
        }
    }
    EXPECT_EQ(code, c.errorCode);
}

// The first two rows send the same method and differ only in state: before work it is an invalid
// module request, -32006, and in work without that module it is an unknown method, -32601.
// Unparsable text is answered by the receiver only; the sender stays silent.
const RouteCase kRoutes[] = {
    {"optional_request_before_work", wcp::SERVER, false,
     R"({"jsonrpc":"2.0","id":4,"method":"Streaming.Open","params":{}})", -32006},
    {"unregistered_module_in_work", wcp::SERVER, true,
     R"({"jsonrpc":"2.0","id":12,"method":"Streaming.Open","params":{}})", -32601},
    {"client_refuses_moderation_request", wcp::CLIENT, true,
     R"({"jsonrpc":"2.0","id":12,"method":"Moderation.Open","params":{}})", -32601},
    {"client_refuses_basic_open", wcp::CLIENT, false,
     R"({"jsonrpc":"2.0","id":3,"method":"Basic.Open","params":{"WCPVersion":2,"SenderType":"x"}})", -32601},
    {"client_refuses_basic_connect", wcp::CLIENT, true,
     R"({"jsonrpc":"2.0","id":3,"method":"Basic.Connect","params":{}})", -32601},
    {"client_refuses_module_setup", wcp::CLIENT, true,
     R"({"jsonrpc":"2.0","id":3,"method":"Basic.ModuleSetup","params":{"Modules":[]}})", -32601},
    {"client_refuses_authentication", wcp::CLIENT, false,
     R"({"jsonrpc":"2.0","id":3,"method":"Authentication.Open","params":{"LoginType":["none"]}})", -32601},
    {"method_without_dot", wcp::SERVER, true, R"({"jsonrpc":"2.0","id":5,"method":"Streaming","params":{}})", -32601},
    {"unknown_basic_method", wcp::SERVER, true, R"({"jsonrpc":"2.0","id":6,"method":"Basic.Nothing","params":{}})", -32601},
    {"server_answers_parse_error", wcp::SERVER, false, "{not json", -32700},
    {"client_stays_silent_on_parse_error", wcp::CLIENT, false, "{not json", 0},
    {"batch_is_dropped", wcp::SERVER, true, R"([{"jsonrpc":"2.0","method":"a.b"}])", 0},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Routing, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Engine, StreamingReplyBeforeWorkIsDroppedAndItsCopyDeleted) {
    startAs(wcp::CLIENT);
    // The module is created by hand so that the reply has somewhere to go; what stops it is the
    // state, not a missing module.
    protocol->createOptionalModule("Streaming", wcp::MODULE_SUPPORT_CLIENT);
    std::string text = R"({"id":0,"jsonrpc":"2.0","method":"Streaming.Open","params":{"SessionID":"1"}})";
    // Uses up id 0, the one written into the text below, so that the engine's counter agrees with
    // the request it is keeping.
    protocol->getLastNoneUseMessageId();
    wcp::Message message(wcp::MESSAGE_TYPE_REQUEST, text.data(), text.size());
    protocol->onMessageSend(&message);
    receive(R"({"jsonrpc":"2.0","id":0,"result":{"IsAccept":true}})");
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
}

TEST_F(Engine, InboundTextWithTrailingZeroParsesLikeWithout) {
    startAs(wcp::CLIENT);
    // The zero is appended as a character because a string built from a literal stops at its
    // terminator. The engine's own keepalives end in such a byte, so it has to accept one from its
    // peer.
    receive(std::string(R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 3"]})") + '\0');
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_CHECKVERSION);
}

TEST_F(Engine, LockModeRefusal) {
    startAs(wcp::SERVER);
    // The engine is not in the working state, where this request would normally get -32006. The
    // refusal below shows that the host's verdict is taken before routing. The numeric client id 3
    // goes out as the string "3".
    host.interceptResult = std::make_shared<wcp::InterceptResult>();
    host.interceptResult->action = wcp::InterceptResult::INTERCEPT_REJECT_IN_LOCK_MODE;
    host.interceptResult->id = 8;
    host.interceptResult->clientId = 3;
    receive(R"({"jsonrpc":"2.0","id":8,"method":"Streaming.Open","params":{}})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(stripTimestamp(sent()[0]),
              R"({"id":8,"jsonrpc":"2.0","result":{"ClientID":"3","IsAccept":false,"RejectCode":"RejectMethodInLockMode"}})");
    // With this verdict the host has dealt with the message itself, so the engine sends nothing,
    // not even an error.
    host.interceptResult->action = wcp::InterceptResult::INTERCEPT_CONSUMED;
    sent().clear();
    receive(R"({"jsonrpc":"2.0","id":9,"method":"Streaming.Open","params":{}})");
    EXPECT_TRUE(sent().empty());
}

TEST_F(Engine, BatchBeyondTheLimitIsRefusedWithALogLine) {
    for (wcp::Role role : {wcp::SERVER, wcp::CLIENT}) {
        SCOPED_TRACE(role == wcp::SERVER ? "server" : "client");
        startAs(role);
        std::string batch = "[";
        // The bound is inclusive, so the batch holds one message more than the limit: 65 where 64
        // are allowed.
        for (size_t i = 0; i <= jsonrpcpp::Parser::kMaxBatchLength; ++i) {
            batch += std::string(i ? "," : "") + R"({"jsonrpc":"2.0","id":1,"method":"Basic.Open","params":{}})";
        }
        receive(batch + "]");
        EXPECT_TRUE(sent().empty());
        EXPECT_NE(platform.allLogs().find("batch of 65 messages, more than 64"), std::string::npos);
        protocol->stop();
        protocol.reset();
    }
}

TEST_F(Engine, CredentialsNeverReachTheLog) {
    startAs(wcp::CLIENT);
    // The code goes out in readable form on the channel, so its frame is one that the send log
    // must mask.
    protocol->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "8642");
    receive(R"({"jsonrpc":"2.0","method":"Moderation.X","params":{"Password":"s3cret","NewPassword":"n3w"}})");
    receive(R"({"jsonrpc":"2.0","id":1,"method":"Authentication.Verify","params":{"VerificationOfPinHash":"7531"}})");
    // The text ends inside the string, so it never becomes a JSON object. Masking has to work on
    // the raw text to catch the password here.
    receive(R"({"Password":"broken-json-s3cret)");
    // A receiver whose JSON writer escapes "/" and "+" in its session description.
    receive(R"({"jsonrpc":"2.0","method":"Streaming.Setup","params":{"SDP":"v=0\r\na=ice-pwd:Rx\/Leak3dTail\u002bM0re\r\n"}})");
    std::string logs = platform.allLogs();
    // The session password is looked for in two pieces, before and after the escaped plus sign, so
    // a mask that stops at an escape is caught by the second piece.
    for (const char* secret : {"8642", "s3cret", "n3w", "7531", "Leak3dTail", "M0re"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
    // The log line escapes the frame's backslashes.
    EXPECT_NE(logs.find(R"(a=ice-pwd:******\\r\\n"}})"), std::string::npos) << "the setup frame is logged, masked";
    // The channel still carries the code itself.
    EXPECT_NE(sent()[0].find("8642"), std::string::npos);
}

// With the verbose level off, the message lines and the modules' entry and exit lines are not even
// formatted; with it on they are there as before. Either way the messages flow the same.
TEST_F(Engine, VerboseLinesCostNothingWhenTheLevelIsOff) {
    for (bool verbose : {true, false}) {
        SCOPED_TRACE(verbose ? "verbose on" : "verbose off");
        // Set before the engine is started, so its very first lines already fall under the level
        // of this pass.
        platform.keptLevel = verbose ? wcp::Platform::WCP_LOG_VERBOSE : wcp::Platform::WCP_LOG_INFO;
        startAs(wcp::CLIENT);
        protocol->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "8642");
        receive(R"({"jsonrpc":"2.0","method":"Basic.ServerState","params":{"State":"Lock"}})");
        ASSERT_EQ(sent().size(), 1u);

        std::string kept = platform.allLogs();
        std::string dropped;
        // Dropped lines are those that were handed to the platform and then discarded for their
        // level. Finding a fragment here would mean that the line had been formatted for nothing.
        for (const auto& line : platform.droppedLines()) dropped += line;
        for (const char* fragment : {"Protocol::onMessageSend ===> ", "Protocol::onMessageReceive <=== ",
                                     "AuthenticationModule::verify++", "BasicModule::jsonNotificationMessageHandler++",
                                     "Protocol::handleNotificationMessage module name = Basic"}) {
            // One comparison serves both passes: the fragment must be present when verbose is true
            // and absent when it is false.
            EXPECT_EQ(kept.find(fragment) != std::string::npos, verbose) << fragment;
            EXPECT_EQ(dropped.find(fragment), std::string::npos) << fragment;
        }
        EXPECT_EQ(kept.find("8642"), std::string::npos);
        // The next pass needs a new engine and empty lists, or the frames and lines of this one
        // would be counted again.
        protocol->stop();
        protocol.reset();
        sent().clear();
        platform.clearLogs();
    }
}

}  // namespace
