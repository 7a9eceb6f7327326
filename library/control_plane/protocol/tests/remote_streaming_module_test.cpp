/*
 * Drives a client and a server RemoteStreamingModule, joined by a ConnectedPair, and checks both
 * the exact frames they send and the records they hand to their callbacks. Each side gets its own
 * StreamingRecorder, which turns every callback into a named JSON record. Some tests inject
 * hand-written frames into one side, while the session test pumps real frames between the two. The
 * fixture must install the recorders and drain the setup traffic first, because the tests count
 * frames and calls from zero.
 */
#include <gtest/gtest.h>

#include <functional>

#include "protocol/remote_streaming_module.h"
#include "remote_module_fixture.h"

namespace remotetest {
namespace {

using wcp::RemoteStreamingModule;

// Copies the fields of each callback parameter into a JSON record under the callback's name, so
// tests can compare whole calls as data and check their order.
class StreamingRecorder : public RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
public:
    // Appended to by every override and read by the tests. Table-driven tests clear it before each
    // case so that an earlier call cannot satisfy a later one.
    Recordings calls;

    void openRequest(wcp::RemoteStreamingOpenRequestParm& p) override {
        calls.add("openRequest", {{"id", p.id}, {"clientId", p.clientId}});
    }
    void closeRequest(wcp::RemoteStreamingCloseRequestParm& p) override {
        calls.add("closeRequest", {{"id", p.id}, {"clientId", p.clientId}, {"remoteId", p.remoteId}});
    }
    void startRequest(wcp::RemoteStreamingStartRequestParm& p) override {
        calls.add("startRequest", {{"id", p.id}, {"clientId", p.clientId}, {"remoteId", p.remoteId}});
    }
    void stopRequest(wcp::RemoteStreamingStopRequestParm& p) override {
        calls.add("stopRequest", {{"id", p.id}, {"clientId", p.clientId}, {"remoteId", p.remoteId}});
    }
    void controlRequest(wcp::RemoteStreamingControlRequestParm& p) override {
        // Enum values are stored as plain integers, so the expected records show numbers: pause is
        // 0, resume is 1 and no action is 2.
        calls.add("controlRequest",
                  {{"id", p.id}, {"clientId", p.clientId}, {"remoteId", p.remoteId}, {"action", static_cast<int>(p.action)}});
    }
    void openResponse(wcp::RemoteStreamingOpenResponseParm& p) override {
        calls.add("openResponse", {{"clientId", p.clientId}, {"remoteId", p.remoteId}, {"isAccept", p.isAccept},
                                   {"rejectCode", p.rejectCode}});
    }
    void closeResponse(wcp::RemoteStreamingCloseResponseParm& p) override {
        calls.add("closeResponse", {{"clientId", p.clientId}, {"remoteId", p.remoteId}});
    }
    void startResponse(wcp::RemoteStreamingStartResponseParm& p) override {
        // The result flag is kept beside the URL because a failed start still produces a callback,
        // with an empty URL and result false.
        calls.add("startResponse", {{"clientId", p.clientId}, {"remoteId", p.remoteId},
                                    {"streamingUrl", p.streamingUrl}, {"result", p.result}});
    }
    void stopResponse(wcp::RemoteStreamingStopResponseParm& p) override {
        calls.add("stopResponse", {{"clientId", p.clientId}, {"remoteId", p.remoteId}, {"result", p.result}});
    }
    void controlResponse(wcp::RemoteStreamingControlResponseParm& p) override {
        calls.add("controlResponse", {{"clientId", p.clientId}, {"remoteId", p.remoteId}, {"result", p.result}});
    }
    void requestControlNotification(wcp::RemoteStreamingRequestControlNotificationParm& p) override {
        calls.add("requestControlNotification",
                  {{"clientId", p.clientId}, {"remoteId", p.remoteId}, {"action", static_cast<int>(p.action)}});
    }
    void stateNotifyNotification(wcp::RemoteStreamingStateNotifyNotificationParm& p) override {
        calls.add("stateNotifyNotification",
                  {{"clientId", p.clientId}, {"remoteId", p.remoteId}, {"state", static_cast<int>(p.state)}});
    }
};

class RemoteStreamingTest : public ::testing::Test {
protected:
    // Runs before every test, so each one starts from a newly created pair of modules with no
    // frames recorded.
    void SetUp() override {
        pair.createModules("RemoteStreaming");
        // The pair returns the general module type. The cast gives access to the streaming
        // operations and yields null if the name created another class, which the assertions below
        // catch.
        client = dynamic_cast<RemoteStreamingModule*>(pair.clientModule("RemoteStreaming"));
        server = dynamic_cast<RemoteStreamingModule*>(pair.serverModule("RemoteStreaming"));
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        // Separate recorders keep the two roles apart: requests are expected in serverCalls,
        // replies and notifications in clientCalls.
        client->setModuleFunctionHandler(&clientCalls);
        server->setModuleFunctionHandler(&serverCalls);
        // Discards whatever the two sides sent while the modules were created, so the frame counts
        // in the tests cover only their own operations.
        pair.takeClientSent();
        pair.takeServerSent();
    }

    ConnectedPair pair;
    // Set by SetUp() from the modules that pair created; the fixture neither allocates nor deletes
    // them.
    RemoteStreamingModule* client = nullptr;
    RemoteStreamingModule* server = nullptr;
    StreamingRecorder clientCalls;
    StreamingRecorder serverCalls;
};

using StreamingOp = std::function<int(RemoteStreamingModule&)>;

// Compares whole frames as text, so member order, the text form of ids and the absence of a member
// are all pinned. A control value without a word, such as NO_ACTION or 9, is still sent, just
// without the Action member.
TEST_F(RemoteStreamingTest, ClientOperationsSendExactFrames) {
    // Each expected frame has {id} where the request id goes, because the id depends on how many
    // requests were sent before it.
    const struct {
        const char* label;
        StreamingOp op;
        const char* expected;
    } cases[] = {
        {"open", [](auto& m) { return m.open(7); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Open","params":{"ClientID":"7"}})"},
        {"open, negative id", [](auto& m) { return m.open(-3); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Open","params":{"ClientID":"-3"}})"},
        {"close", [](auto& m) { return m.close(7, 2); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Close","params":{"ClientID":"7","RemoteID":"2"}})"},
        {"start", [](auto& m) { return m.start(7, 2); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Start","params":{"ClientID":"7","RemoteID":"2"}})"},
        {"stop", [](auto& m) { return m.stop(7, 2); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Stop","params":{"ClientID":"7","RemoteID":"2"}})"},
        {"pause", [](auto& m) { return m.control(7, 2, wcp::REMOTE_STREAMING_CONTROL_PAUSE); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Control","params":{"Action":"pause","ClientID":"7","RemoteID":"2"}})"},
        {"resume", [](auto& m) { return m.control(7, 2, wcp::REMOTE_STREAMING_CONTROL_RESUME); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Control","params":{"Action":"resume","ClientID":"7","RemoteID":"2"}})"},
        {"no action", [](auto& m) { return m.control(7, 2, wcp::REMOTE_STREAMING_CONTROL_NO_ACTION); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Control","params":{"ClientID":"7","RemoteID":"2"}})"},
        {"action 9", [](auto& m) { return m.control(7, 2, static_cast<wcp::RemoteStreamingControl>(9)); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteStreaming.Control","params":{"ClientID":"7","RemoteID":"2"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A return of 1 means the request was sent; the refusal test below expects 0 together with
        // no frame.
        EXPECT_EQ(c.op(*client), 1);
        auto sent = pair.takeClientSent();
        ASSERT_EQ(sent.size(), 1u);
        // The id is read from the frame itself and put into the expected text, so any integer id
        // passes while every other character must match. If the frame holds id 4, the comparison
        // is made against "id":4.
        EXPECT_EQ(sent[0], withId(c.expected, Json::parse(sent[0])["id"].get<int>()));
    }
}

// The server side has the same methods but must refuse those meant for the client: they return 0,
// send no frame and, for open, log the reason.
TEST_F(RemoteStreamingTest, ClientOperationsAtAReceiverSendNothing) {
    EXPECT_EQ(server->open(7), 0);
    EXPECT_EQ(server->control(7, 2, wcp::REMOTE_STREAMING_CONTROL_PAUSE), 0);
    EXPECT_TRUE(pair.takeServerSent().empty());
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteStreamingModule::open This control api only for client side."));
}

// Two open requests with the same client id may be pending at once, and only the JSON-RPC id tells
// their replies apart.
TEST_F(RemoteStreamingTest, TwoOpensAreTwoRequestsAnsweredApart) {
    ASSERT_EQ(client->open(7), 1);
    ASSERT_EQ(client->open(7), 1);
    auto sent = pair.takeClientSent();
    ASSERT_EQ(sent.size(), 2u);
    const int first = Json::parse(sent[0])["id"].get<int>();
    const int second = Json::parse(sent[1])["id"].get<int>();
    EXPECT_EQ(second, first + 1);
    // Stops the two requests from reaching the server, since the test writes the replies itself.
    pair.drop();
    // Answered in reverse order on purpose: a module that kept just the latest pending request
    // would lose or mix up the second reply.
    pair.deliverToClient(withId(R"({"id":{id},"jsonrpc":"2.0","result":{"ClientID":"7","IsAccept":true,"RemoteID":"5"}})", second));
    pair.deliverToClient(withId(R"({"id":{id},"jsonrpc":"2.0","result":{"ClientID":"7","IsAccept":false}})", first));
    ASSERT_EQ(clientCalls.calls.calls().size(), 2u);
    // The records follow the order of the replies, not of the requests, so the acceptance with
    // remote id 5 comes first and the refusal second.
    EXPECT_EQ(clientCalls.calls.calls()[0].record["remoteId"], "5");
    EXPECT_EQ(clientCalls.calls.calls()[1].record["isAccept"], false);
}

// Covers three outcomes for a reply: a callback, a silent drop, or a drop with a log line. A
// missing id is dropped silently, while a member of the wrong type is logged as invalid. Start and
// stop replies carry no ids, so the expected ids 7 and 2 can only come from the request.
TEST_F(RemoteStreamingTest, RepliesBecomeRecordsOrAreDropped) {
    auto open = [](RemoteStreamingModule& m) { return m.open(7); };
    auto close = [](RemoteStreamingModule& m) { return m.close(7, 2); };
    auto start = [](RemoteStreamingModule& m) { return m.start(7, 2); };
    auto stop = [](RemoteStreamingModule& m) { return m.stop(7, 2); };
    auto control = [](RemoteStreamingModule& m) { return m.control(7, 2, wcp::REMOTE_STREAMING_CONTROL_PAUSE); };
    // Shared by the open cases that must be refused as malformed rather than ignored as
    // incomplete.
    const char* kInvalidOpen = "RemoteStreamingModule::jsonResponseMessageHandler Invalid open response.";
    const struct {
        const char* label;
        // Sends the request the reply will answer. The reply itself names no method, so the module
        // can interpret it only through this pending request.
        StreamingOp request;
        // Raw JSON spliced into the frame as its result, which is why a text result carries its
        // own quotes.
        const char* result;
        const char* upcall;  // empty: none
        const char* record;
        // A log line and a callback do not exclude each other: a stop result of 1 is logged as not
        // being a text and still reported with result false.
        const char* log;  // empty: no error line either
    } cases[] = {
        {"open accepted", open, R"({"ClientID":"7","IsAccept":true,"RemoteID":"2"})", "openResponse",
         R"({"clientId":"7","remoteId":"2","isAccept":true,"rejectCode":""})", ""},
        {"open refused", open, R"({"ClientID":"7","IsAccept":false})", "openResponse",
         R"({"clientId":"7","remoteId":"","isAccept":false,"rejectCode":""})", ""},
        {"open refused with code", open, R"({"ClientID":"7","IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})",
         "openResponse", R"({"clientId":"7","remoteId":"","isAccept":false,"rejectCode":"RejectMaxDevicesReached"})", ""},
        {"open: IsAccept without RemoteID", open, R"({"ClientID":"7","IsAccept":true})", "", "", ""},
        {"open: ClientID without IsAccept", open, R"({"ClientID":"7","RemoteID":"2"})", "", "", ""},
        {"open: only RemoteID", open, R"({"RemoteID":"2"})", "openResponse",
         R"({"clientId":"0","remoteId":"2","isAccept":true,"rejectCode":""})", ""},
        {"open: empty object", open, R"({})", "", "", kInvalidOpen},
        {"open: a text", open, R"("OK")", "", "", kInvalidOpen},
        {"open: ClientID a number", open, R"({"ClientID":7,"IsAccept":true,"RemoteID":"2"})", "", "", kInvalidOpen},
        {"open: IsAccept a text", open, R"({"ClientID":"7","IsAccept":"true","RemoteID":"2"})", "", "", kInvalidOpen},
        {"open: RemoteID a number", open, R"({"RemoteID":2})", "", "", kInvalidOpen},
        {"close", close, R"({"ClientID":"7","RemoteID":"2"})", "closeResponse", R"({"clientId":"7","remoteId":"2"})", ""},
        {"close without RemoteID", close, R"({"ClientID":"7"})", "", "", ""},
        {"close, RemoteID a number", close, R"({"ClientID":"7","RemoteID":2})", "", "",
         "RemoteStreamingModule::jsonResponseMessageHandler Invalid close response."},
        {"start", start, R"({"StreamingURL":"rtsp://192.168.1.20:8554/screen"})", "startResponse",
         R"({"clientId":"7","remoteId":"2","streamingUrl":"rtsp://192.168.1.20:8554/screen","result":true})", ""},
        {"start without StreamingURL", start, R"({})", "startResponse",
         R"({"clientId":"7","remoteId":"2","streamingUrl":"","result":false})", ""},
        {"start, empty text", start, R"("")", "startResponse",
         R"({"clientId":"7","remoteId":"2","streamingUrl":"","result":false})", ""},
        {"start, StreamingURL a number", start, R"({"StreamingURL":5})", "", "",
         "RemoteStreamingModule::jsonResponseMessageHandler Invalid start response."},
        {"stop OK", stop, R"("OK")", "stopResponse", R"({"clientId":"7","remoteId":"2","result":true})", ""},
        {"stop ok", stop, R"("ok")", "stopResponse", R"({"clientId":"7","remoteId":"2","result":false})", ""},
        {"stop, a number", stop, R"(1)", "stopResponse", R"({"clientId":"7","remoteId":"2","result":false})",
         "RemoteStreamingModule::jsonResponseMessageHandler The stop result is not a text."},
        {"control OK", control, R"("OK")", "controlResponse", R"({"clientId":"7","remoteId":"2","result":true})", ""},
        {"control failed", control, R"("Fail")", "controlResponse", R"({"clientId":"7","remoteId":"2","result":false})",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder and the log are both cleared, because all cases share one client and the
        // checks below look for the presence or absence of entries.
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        ASSERT_EQ(c.request(*client), 1);
        // Each case sends a new request, so its id has to be fetched before a matching reply can
        // be written.
        const int id = pair.takeClientRequestId();
        // Builds the frame around the raw result. For "OK" and id 4 it becomes
        // {"id":4,"jsonrpc":"2.0","result":"OK"}.
        pair.deliverToClient(withId(std::string(R"({"id":{id},"jsonrpc":"2.0","result":)") + c.result + "}", id));
        if (*c.log != '\0') {
            EXPECT_TRUE(pair.clientPlatform.logged(c.log)) << pair.clientPlatform.allLogs();
        } else {
            // Looks for the common start of the refusal lines, so any such line fails the case
            // whichever reply it concerns.
            EXPECT_FALSE(pair.clientPlatform.logged("RemoteStreamingModule::jsonResponseMessageHandler Invalid"));
        }
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, "");
    }
}

// Words are matched exactly: "Pause" with a capital maps to 2, the same as a missing Action.
// Unknown or missing states map to 3 in the same way, so the callback still comes. A missing id or
// a member of the wrong type gives no callback at all.
TEST_F(RemoteStreamingTest, NotificationsMapTheirWords) {
    const struct {
        const char* method;
        const char* params;
        const char* upcall;  // empty: none
        const char* record;
    } cases[] = {
        {"RequestControl", R"({"Action":"pause","ClientID":"7","RemoteID":"2"})", "requestControlNotification",
         R"({"clientId":"7","remoteId":"2","action":0})"},
        {"RequestControl", R"({"Action":"resume","ClientID":"7","RemoteID":"2"})", "requestControlNotification",
         R"({"clientId":"7","remoteId":"2","action":1})"},
        {"RequestControl", R"({"Action":"Pause","ClientID":"7","RemoteID":"2"})", "requestControlNotification",
         R"({"clientId":"7","remoteId":"2","action":2})"},
        {"RequestControl", R"({"ClientID":"7","RemoteID":"2"})", "requestControlNotification",
         R"({"clientId":"7","remoteId":"2","action":2})"},
        {"RequestControl", R"({"Action":"pause","ClientID":"7"})", "", ""},
        {"RequestControl", R"({"Action":0,"ClientID":"7","RemoteID":"2"})", "", ""},
        {"StateNotify", R"({"ClientID":"7","RemoteID":"2","State":"playing"})", "stateNotifyNotification",
         R"({"clientId":"7","remoteId":"2","state":0})"},
        {"StateNotify", R"({"ClientID":"7","RemoteID":"2","State":"paused"})", "stateNotifyNotification",
         R"({"clientId":"7","remoteId":"2","state":1})"},
        {"StateNotify", R"({"ClientID":"7","RemoteID":"2","State":"stopped"})", "stateNotifyNotification",
         R"({"clientId":"7","remoteId":"2","state":2})"},
        {"StateNotify", R"({"ClientID":"7","RemoteID":"2","State":"buffering"})", "stateNotifyNotification",
         R"({"clientId":"7","remoteId":"2","state":3})"},
        {"StateNotify", R"({"ClientID":"7","RemoteID":"2"})", "stateNotifyNotification",
         R"({"clientId":"7","remoteId":"2","state":3})"},
        {"StateNotify", R"({"RemoteID":"2","State":"playing"})", "", ""},
        {"StateNotify", R"({"ClientID":7,"RemoteID":"2","State":"playing"})", "", ""},
        {"Other", R"({"ClientID":"7","RemoteID":"2"})", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.params);
        // Only the recorder is cleared here. The log is left to build up, because the two lines
        // checked after the loop come from cases inside it.
        clientCalls.calls.clear();
        // The table holds just the last part of the method word; the module prefix is added here,
        // so "Other" arrives as RemoteStreaming.Other.
        pair.deliverToClient(std::string(R"({"jsonrpc":"2.0","method":"RemoteStreaming.)") + c.method +
                             R"(","params":)" + c.params + "}");
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, "");
    }
    // These lines belong to the cases with a number where a text is required: ClientID 7 in a
    // state notification and Action 0 in a control request.
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteStreamingModule::jsonNotificationMessageHandler Invalid state notification."));
    EXPECT_TRUE(pair.clientPlatform.logged(
        "RemoteStreamingModule::jsonNotificationMessageHandler Invalid request control notification."));
}

// Plays a whole session over the real channel: open, start, control, then the receiver's own
// notifications. Each pump() must come before the step that depends on the delivered message,
// since the receiver can answer only a request it has already seen.
TEST_F(RemoteStreamingTest, ReceiverServesARemoteViewSession) {
    ASSERT_EQ(client->open(7), 1);
    pair.pump();
    ASSERT_EQ(serverCalls.calls.calls().size(), 1u);
    EXPECT_EQ(serverCalls.calls.calls()[0].name, "openRequest");
    ASSERT_EQ(server->acceptOpen(7, 2), 1);
    // The first accept used up the pending open request, so a second accept with the same ids
    // finds nothing to answer and returns 0.
    EXPECT_EQ(server->acceptOpen(7, 2), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteStreamingModule::acceptOpen mOpenStreamingRequest not exist"));
    pair.pump();

    ASSERT_EQ(client->start(7, 2), 1);
    pair.pump();
    ASSERT_EQ(server->reportStart(7, 2, "rtsp://127.0.0.1:8554/screen", true), 1);
    ASSERT_EQ(client->control(7, 2, wcp::REMOTE_STREAMING_CONTROL_PAUSE), 1);
    pair.pump();
    // The latest server call is the control request, and 0 stands for pause.
    EXPECT_EQ(serverCalls.calls.calls().back().record["action"], 0);
    ASSERT_EQ(server->reportControl(7, 2, false), 1);
    ASSERT_EQ(server->stateNotify(7, 2, wcp::REMOTE_STREAMING_STATE_PAUSED), 1);
    ASSERT_EQ(server->requestControl(7, 2, wcp::REMOTE_STREAMING_CONTROL_RESUME), 1);
    // The value 3 lies past the three defined actions. Nothing is sent, in contrast to control()
    // on the client side, which sends a frame without Action.
    EXPECT_EQ(server->requestControl(7, 2, static_cast<wcp::RemoteStreamingControl>(3)), 0);
    // Holds everything the server sent since SetUp(): the accept, the start report, the control
    // report and the two notifications. The refused accept and the refused action add nothing,
    // hence five.
    auto serverSent = pair.takeServerSent();
    ASSERT_EQ(serverSent.size(), 5u);
    EXPECT_EQ(Json::parse(serverSent[0])["result"], Json::parse(R"({"ClientID":"7","IsAccept":true,"RemoteID":"2"})"));
    // Index 3 is the state notification, after the three replies. It carries no id, as a JSON-RPC
    // notification must not.
    EXPECT_EQ(serverSent[3],
              R"({"jsonrpc":"2.0","method":"RemoteStreaming.StateNotify","params":{"ClientID":"7","RemoteID":"2","State":"paused"}})");
    // Taking the record of sent frames does not remove them from the channel, so this still
    // delivers the ones the client has not yet received.
    pair.pump();

    // Compares names alone to fix the order of the client's callbacks; selected fields are checked
    // afterwards by index.
    std::vector<std::string> names;
    for (const auto& call : clientCalls.calls.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"openResponse", "startResponse", "controlResponse",
                                               "stateNotifyNotification", "requestControlNotification"}));
    EXPECT_EQ(clientCalls.calls.calls()[1].record["streamingUrl"], "rtsp://127.0.0.1:8554/screen");
    // The receiver reported the control as failed, and that must reach the client as false, not as
    // a missing callback.
    EXPECT_EQ(clientCalls.calls.calls()[2].record["result"], false);
    EXPECT_EQ(clientCalls.calls.calls()[4].record["action"], 1);
}

// A known method with a missing or mistyped id gets neither a callback nor an answer, whereas an
// unknown method must get the standard JSON-RPC error.
TEST_F(RemoteStreamingTest, ReceiverIgnoresIncompleteRequestsAndRefusesUnknownOnes) {
    pair.deliverToServer(R"({"id":60,"jsonrpc":"2.0","method":"RemoteStreaming.Start","params":{"ClientID":"7"}})");
    pair.deliverToServer(R"({"id":61,"jsonrpc":"2.0","method":"RemoteStreaming.Open","params":{"ClientID":7}})");
    // Carries a valid ClientID, so the unknown word is the only reason left for the refusal.
    pair.deliverToServer(R"({"id":62,"jsonrpc":"2.0","method":"RemoteStreaming.Seek","params":{"ClientID":"7"}})");
    EXPECT_TRUE(serverCalls.calls.calls().empty());
    auto replies = pair.takeServerSent();
    // Of the three requests only id 62 is answered. The code -32601 is the one JSON-RPC 2.0
    // reserves for a method that was not found.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], R"({"error":{"code":-32601,"message":"Method not found"},"id":62,"jsonrpc":"2.0"})");
}

}  // namespace
}  // namespace remotetest
