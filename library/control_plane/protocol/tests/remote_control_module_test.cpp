/*
 * Exercises the remote-control module from both ends of a connected pair: one module in the client
 * role that asks for control, and one in the server role that answers. A fixture creates the two
 * modules, attaches a recorder to each, and drains the start-up traffic. Tests then call
 * operations and compare the frames sent, or deliver hand-written JSON and compare the resulting
 * callback record and log lines. Several tests are tables whose rows share one fixture, so
 * recorded calls and logs are cleared between rows wherever they are compared. Order matters in
 * the control flow: open and setup must be answered before events may be sent, and a new setup or
 * a close takes that permission away again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "protocol/remote_control_module.h"
#include "remote_module_fixture.h"

namespace remotetest {
namespace {

using wcp::RemoteControlModule;
using Modules = std::vector<wcp::RemoteControlModuleName>;

// Starts from an explicit array so that an empty module list is recorded as [] and not as null.
// Modules become their enum numbers, so a reply naming mouse and simulator_touch is compared as
// [0,5]. Order and duplicates are kept.
Json modulesJson(const Modules& modules) {
    Json array = Json::array();
    for (auto module : modules) array.push_back(static_cast<int>(module));
    return array;
}

// Flattens an event into JSON for comparison. The three common keys are present whatever the type,
// and only the part chosen by eventType is added. An event of a type outside the switch therefore
// yields just those three keys, and a wrongly typed event shows up as a missing or different key.
Json eventJson(const wcp::RemoteControlEventNotificationParm& p) {
    Json record{{"clientId", p.clientId}, {"sessionId", p.sessionId}, {"eventType", static_cast<int>(p.eventType)}};
    switch (p.eventType) {
        case wcp::REMOTE_CONTROL_MODULE_MOUSE:
            // A braced list of plain numbers becomes a JSON array, so the position carries the
            // meaning: action, key, x, y. A left press at (100, 200) is recorded as [1,2,100,200].
            record["mouse"] = {p.mouseEvent.action, p.mouseEvent.key, p.mouseEvent.x, p.mouseEvent.y};
            break;
        case wcp::REMOTE_CONTROL_MODULE_KEYBOARD:
            // Still an array although it has two elements: a braced list turns into a JSON object
            // only when its elements are themselves pairs that start with a string.
            record["keyboard"] = {p.keyboardEvent.action, p.keyboardEvent.keyCode};
            break;
        case wcp::REMOTE_CONTROL_MODULE_TOUCH:
            record["touch"] = {p.touchEvent.action, p.touchEvent.numberOfPoint, p.touchEvent.x, p.touchEvent.y};
            break;
        case wcp::REMOTE_CONTROL_MODULE_REMOTE_TEXT: {
            const char* content = p.remoteTextEvent.content;
            // Read only within the array: a missing NUL shows up as a 20-byte text.
            record["text"] = std::string(content, strnlen(content, wcp::RemoteControlRemoteTextEvent::CAPACITY));
            break;
        }
        case wcp::REMOTE_CONTROL_MODULE_COMMAND:
            record["command"] = p.commandEvent.action;
            break;
        default:
            break;
    }
    return record;
}

// Turns callbacks into named JSON records, so that a test can check which callback ran, in what
// order and with which values. The values are copied into the record during the call, so nothing
// here keeps a reference to the parameter object afterwards. The names and keys used here are the
// ones the expected records in the tables must spell.
class ControlRecorder : public RemoteControlModule::RemoteControlModuleCallbackFunctionHandler {
public:
    Recordings calls;

    void openRequest(wcp::RemoteControlOpenRequestParm& p) override {
        calls.add("openRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void closeRequest(wcp::RemoteControlCloseRequestParm& p) override {
        calls.add("closeRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupRequest(wcp::RemoteControlSetupRequestParm& p) override {
        // The modules are recorded as numbers although the wire carries words, so a test on this
        // record also covers the translation from word to enum.
        calls.add("setupRequest",
                  {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}, {"modules", modulesJson(p.modules)}});
    }
    void stateSyncRequest(wcp::RemoteControlStateSyncRequestParm& p) override {
        calls.add("stateSyncRequest", {{"id", p.id}, {"clientId", p.clientId}});
    }
    void openResponse(wcp::RemoteControlOpenResponseParm& p) override {
        // rejectCode is recorded even for an accepted open, where the tests expect it to be an
        // empty text.
        calls.add("openResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}, {"isAccept", p.isAccept},
                                   {"rejectCode", p.rejectCode}});
    }
    void closeResponse(wcp::RemoteControlCloseResponseParm& p) override {
        calls.add("closeResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupResponse(wcp::RemoteControlSetupResponseParm& p) override {
        // The sizes are stored under the short keys height and width. The expected records use
        // these, while the wire frames use SourceScreenHight and SourceScreenWidth.
        calls.add("setupResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                    {"modules", modulesJson(p.modules)}, {"height", p.sourceScreenHeight},
                                    {"width", p.sourceScreenWidth}});
    }
    void stateSyncResponse(wcp::RemoteControlStateSyncResponeParm& p) override {
        calls.add("stateSyncResponse", {{"clientId", p.clientId}, {"smartControlState", p.smartControlState}});
    }
    void controlEventFromNotification(wcp::RemoteControlEventNotificationParm& p) override {
        calls.add("controlEventFromNotification", eventJson(p));
    }
    void stateNotification(wcp::RemoteControlStateNotificationParm& p) override {
        calls.add("stateNotification", {{"clientId", p.clientId}, {"smartControlState", p.smartControlState}});
    }
    void controlAreaNotification(wcp::RemoteControlControlAreaNotificationParm& p) override {
        calls.add("controlAreaNotification",
                  {{"clientId", p.clientId}, {"height", p.sourceScreenHeight}, {"width", p.sourceScreenWidth}});
    }
    void requestFailed(wcp::RequestFailedParm& p) override {
        // Carries the full method name, such as RemoteControl.Setup, because this one callback is
        // not tied to a single kind of request.
        calls.add("requestFailed",
                  {{"method", p.method}, {"clientId", p.clientId}, {"sessionId", p.sessionId}, {"reason", p.reason}});
    }
};

// Gives each test a fresh pair with both handlers attached and no frames left over from start-up.
class RemoteControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        pair.createModules("RemoteControl");
        // The cast yields null if the module is absent or of another type. The assertions below
        // then stop the set-up, and GoogleTest skips the test body, so no test dereferences a null
        // module.
        client = dynamic_cast<RemoteControlModule*>(pair.clientModule("RemoteControl"));
        server = dynamic_cast<RemoteControlModule*>(pair.serverModule("RemoteControl"));
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        client->setModuleFunctionHandler(&clientCalls);
        server->setModuleFunctionHandler(&serverCalls);
        // Discards whatever creating the modules has sent. Without this, tests that count frames
        // or expect exactly one would also see start-up traffic.
        pair.takeClientSent();
        pair.takeServerSent();
    }

    // Delivers a reply to the request the client just sent.
    void reply(const std::string& result) {
        // Takes the id from the frame the client has just sent, since a reply is matched to its
        // request by id. This also uses up that frame: after a setup and its reply, the next
        // takeClientSent holds only what was sent later. Call it once per request, straight after
        // sending.
        const int id = pair.takeClientRequestId();
        // The result is pasted in as raw JSON text, so a caller passes an object such as
        // {"IsAccept":true} or a quoted text such as "OK" with its quotes.
        pair.deliverToClient(withId(R"({"id":{id},"jsonrpc":"2.0","result":)" + result + "}", id));
    }

    // Base event of the sending tests: action 1 is down and key 2 is left, at x 100 and y 200,
    // which goes out as MouseAction "down" and MouseKey "left". Tests copy it and change the type
    // or a field to get the other events.
    static wcp::RemoteControlEventNotificationParm mouseEvent() {
        wcp::RemoteControlEventNotificationParm event;
        event.clientId = "3";
        event.sessionId = "7";
        event.eventType = wcp::REMOTE_CONTROL_MODULE_MOUSE;
        event.mouseEvent = {1, 2, 100, 200};
        return event;
    }

    ConnectedPair pair;
    RemoteControlModule* client = nullptr;
    RemoteControlModule* server = nullptr;
    ControlRecorder clientCalls;
    ControlRecorder serverCalls;
};

// Compares whole frames as text, so key order and spacing count as well as values. The numeric ids
// 3 and 7 must appear as the texts "3" and "7". For setup, modules are written as words in the
// given order: an unknown number such as 9 is dropped, while a repeated one is kept, so {2, 9, 2}
// becomes ["touch","touch"].
TEST_F(RemoteControlTest, ClientOperationsSendExactFrames) {
    using M = wcp::RemoteControlModuleName;
    const struct {
        const char* label;
        // Takes the module as an argument, so a row only describes the call and the loop decides
        // which end runs it.
        std::function<int(RemoteControlModule&)> op;
        const char* expected;  // empty: refused
    } cases[] = {
        {"open", [](auto& m) { return m.open(3, 7); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.Open","params":{"ClientID":"3","SessionID":"7"}})"},
        {"close", [](auto& m) { return m.close(3, 7); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.Close","params":{"ClientID":"3","SessionID":"7"}})"},
        {"setup mouse keyboard touch", [](auto& m) { return m.setup(3, 7, Modules{M(0), M(1), M(2)}); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.Setup","params":{"ClientID":"3","Modules":["mouse","keyboard","touch"],"SessionID":"7"}})"},
        {"setup with an unknown and a repeated module", [](auto& m) { return m.setup(3, 7, Modules{M(2), M(9), M(2)}); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.Setup","params":{"ClientID":"3","Modules":["touch","touch"],"SessionID":"7"}})"},
        {"setup with every word", [](auto& m) { return m.setup(3, 7, Modules{M(3), M(4), M(5), M(6), M(7), M(8)}); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.Setup","params":{"ClientID":"3","Modules":["simulator_mouse","simulator_keyboard","simulator_touch","remote_text","simulator_remote_text","command"],"SessionID":"7"}})"},
        {"setup empty", [](auto& m) { return m.setup(3, 7, Modules{}); }, ""},
        {"state sync", [](auto& m) { return m.stateSync(3); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteControl.StateSync","params":{"ClientID":"3"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The return value tells whether a request went out: 1 for sent, 0 for refused. Both
        // outcomes are checked together with the frames, so a refusal that still sends something
        // fails the row.
        const int returned = c.op(*client);
        auto sent = pair.takeClientSent();
        if (*c.expected == '\0') {
            EXPECT_EQ(returned, 0);
            EXPECT_TRUE(sent.empty());
            // A refused row has no frame, so reading sent[0] further down would be out of range.
            continue;
        }
        EXPECT_EQ(returned, 1);
        ASSERT_EQ(sent.size(), 1u);
        // The id is read back from the frame itself and put into the expected text. The number is
        // thus left open, while everything around it must match exactly.
        EXPECT_EQ(sent[0], withId(c.expected, Json::parse(sent[0])["id"].get<int>()));
    }
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteControlModule::setup setup sub module parameter size is 0!"));
    // The same call on the server end is refused, because open belongs to the client role.
    EXPECT_EQ(server->open(3, 7), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteControlModule::open role not client"));
}

// Feeds one reply to each request and checks whether it becomes a callback. For open, the text
// "OK" accepts and another text refuses with an empty reject code; for close, any text tried
// counts as closed. In a setup reply, unknown words and non-text entries are skipped, so
// ["mouse","simulator_touch","bogus",4] gives [0,5]. A missing key in a setup or state sync reply
// is dropped silently, whereas a value of the wrong type also logs an error.
TEST_F(RemoteControlTest, RepliesBecomeRecordsOrAreDropped) {
    auto open = [](RemoteControlModule& m) { return m.open(3, 7); };
    auto close = [](RemoteControlModule& m) { return m.close(3, 7); };
    auto setup = [](RemoteControlModule& m) { return m.setup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE}); };
    auto sync = [](RemoteControlModule& m) { return m.stateSync(3); };
    const char* kInvalidSetup = "RemoteControlModule::jsonResponseMessageHandler Invalid setup response.";
    // The key for the height is SourceScreenHight in this protocol. A reply spelled
    // SourceScreenHeight counts as one without the key and is dropped, so correcting the spelling
    // in the module would break the exchange.
    const struct {
        const char* label;
        std::function<int(RemoteControlModule&)> request;
        const char* result;
        const char* upcall;  // empty: none
        const char* record;
        // Empty does not mean that the reply is accepted: a setup reply without SourceScreenWidth
        // has neither a record nor an error line.
        const char* log;  // empty: no error line
    } cases[] = {
        {"open refused", open, R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})", "openResponse",
         R"({"clientId":"3","sessionId":"7","isAccept":false,"rejectCode":"RejectMaxDevicesReached"})", ""},
        {"open accepted", open, R"({"IsAccept":true})", "openResponse",
         R"({"clientId":"3","sessionId":"7","isAccept":true,"rejectCode":""})", ""},
        {"open OK", open, R"("OK")", "openResponse", R"({"clientId":"3","sessionId":"7","isAccept":true,"rejectCode":""})",
         ""},
        {"open other text", open, R"("NO")", "openResponse",
         R"({"clientId":"3","sessionId":"7","isAccept":false,"rejectCode":""})", ""},
        {"open, object without IsAccept", open, R"({})", "", "",
         "RemoteControlModule::jsonResponseMessageHandler Invalid open response."},
        {"open, IsAccept a number", open, R"({"IsAccept":1})", "", "",
         "RemoteControlModule::jsonResponseMessageHandler Invalid open response."},
        {"close OK", close, R"("OK")", "closeResponse", R"({"clientId":"3","sessionId":"7"})", ""},
        {"close other text", close, R"("whatever")", "closeResponse", R"({"clientId":"3","sessionId":"7"})", ""},
        {"close, an object", close, R"({})", "", "", "RemoteControlModule::jsonResponseMessageHandler Invalid close response."},
        {"setup", setup,
         R"({"ClientID":"3","Modules":["mouse","simulator_touch","bogus",4],"SessionID":"7","SourceScreenHight":1080,"SourceScreenWidth":1920})",
         "setupResponse", R"({"clientId":"3","sessionId":"7","modules":[0,5],"height":1080,"width":1920})", ""},
        {"setup without SourceScreenWidth", setup,
         R"({"ClientID":"3","Modules":["mouse"],"SessionID":"7","SourceScreenHight":1080})", "", "", ""},
        {"setup spelled Height", setup,
         R"({"ClientID":"3","Modules":["mouse"],"SessionID":"7","SourceScreenHeight":1080,"SourceScreenWidth":1920})", "",
         "", ""},
        {"setup, negative width", setup,
         R"({"ClientID":"3","Modules":["mouse"],"SessionID":"7","SourceScreenHight":1080,"SourceScreenWidth":-1})", "", "",
         kInvalidSetup},
        {"setup, Modules a text", setup,
         R"({"ClientID":"3","Modules":"mouse","SessionID":"7","SourceScreenHight":1080,"SourceScreenWidth":1920})", "", "",
         kInvalidSetup},
        {"setup, height a text", setup,
         R"({"ClientID":"3","Modules":[],"SessionID":"7","SourceScreenHight":"1080","SourceScreenWidth":1920})", "", "",
         kInvalidSetup},
        {"state sync", sync, R"({"ClientID":"3","SmartControlState":true})", "stateSyncResponse",
         R"({"clientId":"3","smartControlState":true})", ""},
        {"state sync without ClientID", sync, R"({"SmartControlState":true})", "", "", ""},
        {"state sync, state a text", sync, R"({"ClientID":"3","SmartControlState":"true"})", "", "",
         "RemoteControlModule::jsonResponseMessageHandler Invalid state sync response."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All rows run on one fixture, so a callback or log line left from the previous row could
        // satisfy or spoil this one.
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        // Stops here if the request was not sent, because reply needs its id.
        ASSERT_EQ(c.request(*client), 1);
        reply(c.result);
        if (*c.log != '\0') {
            EXPECT_TRUE(pair.clientPlatform.logged(c.log)) << pair.clientPlatform.allLogs();
        } else {
            // Checks for the beginning shared by the invalid-response lines of this table, so a
            // row that expects silence fails on a complaint about another kind of response too.
            EXPECT_FALSE(pair.clientPlatform.logged("RemoteControlModule::jsonResponseMessageHandler Invalid"));
        }
        // The last argument is empty because this row's error line has already been checked above.
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, "");
    }
}

// The client may send an event only after a setup reply has listed the matching simulator module.
// Here simulator_mouse lets mouse events through, while keyboard and command events stay refused
// because their modules were not granted. The server end works differently: there a mouse event
// needs the plain mouse module.
TEST_F(RemoteControlTest, SimulatorEventsNeedTheReceiversGrant) {
    auto event = mouseEvent();
    EXPECT_EQ(client->sendControlEventByNotification(event), 0);
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteControlModule::sendControlEventByNotification Mouse simulator not enable!"));

    // Asking is not enough. The request only names the modules, and it is the reply in the next
    // step that enables sending.
    ASSERT_EQ(client->setup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE}), 1);
    reply(R"({"ClientID":"3","Modules":["simulator_mouse"],"SessionID":"7","SourceScreenHight":1080,"SourceScreenWidth":1920})");
    EXPECT_EQ(client->sendControlEventByNotification(event), 1);
    auto sent = pair.takeClientSent();
    // The setup frame is already gone, taken by reply, so the single frame left is the event.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0],
              R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":{"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":100,"y":200},"SessionID":"7"}})");

    // Copied from an event that has just been sent successfully, so the only new reason for a
    // refusal is the type and its missing grant.
    auto keyboard = event;
    keyboard.eventType = wcp::REMOTE_CONTROL_MODULE_KEYBOARD;
    keyboard.keyboardEvent = {1, 29};
    EXPECT_EQ(client->sendControlEventByNotification(keyboard), 0);
    auto command = event;
    command.eventType = wcp::REMOTE_CONTROL_MODULE_COMMAND;
    command.commandEvent = {0};
    EXPECT_EQ(client->sendControlEventByNotification(command), 0);
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteControlModule::sendControlEventByNotification command module not enable!"));

    // A new setup withdraws the grant until its reply comes; a reply without the keys grants nothing.
    ASSERT_EQ(client->setup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE}), 1);
    // SourceScreenWidth is left out, so the reply is dropped although it names simulator_mouse.
    // The event that went through a moment ago is now refused, which shows that the first grant
    // did not survive the second setup.
    reply(R"({"ClientID":"3","Modules":["simulator_mouse"],"SessionID":"7","SourceScreenHight":1080})");
    EXPECT_EQ(client->sendControlEventByNotification(event), 0);
    EXPECT_TRUE(pair.takeClientSent().empty());
}

// Covers the two notifications that carry no input event. A state notification with a missing key
// and a control area without ClientID log the same "Can't find the state notification" line, while
// a control area without its height logs as invalid. The height 1e3 is refused although it equals
// 1000, since JSON parsing makes it a floating-point number and not an integer.
TEST_F(RemoteControlTest, StateAndControlAreaNotifications) {
    const struct {
        const char* method;
        const char* params;
        const char* upcall;  // empty: none
        const char* record;
        const char* log;
    } cases[] = {
        {"StateNotify", R"({"ClientID":"3","SmartControlState":true})", "stateNotification",
         R"({"clientId":"3","smartControlState":true})", ""},
        {"StateNotify", R"({"ClientID":"3"})", "", "", "RemoteControlModule::jsonNotificationMessageHandler Can't find the state notification"},
        {"StateNotify", R"({"ClientID":"3","SmartControlState":"on"})", "", "",
         "RemoteControlModule::jsonNotificationMessageHandler Invalid state notification"},
        {"ControlAreaNotify", R"({"ClientID":"3","SourceScreenHight":720,"SourceScreenWidth":1280})",
         "controlAreaNotification", R"({"clientId":"3","height":720,"width":1280})", ""},
        {"ControlAreaNotify", R"({"SourceScreenHight":720,"SourceScreenWidth":1280})", "", "",
         "RemoteControlModule::jsonNotificationMessageHandler Can't find the state notification"},
        {"ControlAreaNotify", R"({"ClientID":"3","SourceScreenWidth":1280})", "", "",
         "RemoteControlModule::jsonNotificationMessageHandler Invalid control area notification"},
        {"ControlAreaNotify", R"({"ClientID":"3","SourceScreenHight":1e3,"SourceScreenWidth":1280})", "", "",
         "RemoteControlModule::jsonNotificationMessageHandler Invalid control area notification"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.params);
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        // The frame is glued together from text and not built as JSON, so params reach the parser
        // exactly as written. This is what keeps 1e3 in its exponent form.
        pair.deliverToClient(std::string(R"({"jsonrpc":"2.0","method":"RemoteControl.)") + c.method + R"(","params":)" +
                             c.params + "}");
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, c.log);
    }
}

// Walks through the event kinds, their words and their faults. If a frame holds several events,
// mouse wins over keyboard and keyboard over touch. Words are matched by exact case, so "Left" is
// refused where "left" is 2. Coordinates may be negative but must fit 32 bits: 2147483648 is one
// above the largest value and is refused. A refusal logs the offending word or field, and no
// callback runs.
TEST_F(RemoteControlTest, InputEventsBecomeRecordsOrAreRefusedWithTheirText) {
    const char* kLost = "RemoteControlModule::jsonNotificationMessageHandler lost some parameters";
    // Builds the expected record of a text event, whose type number is 6. It returns text so that
    // it fits the record column next to the handwritten rows.
    auto text = [](const std::string& content) {
        return Json{{"clientId", "3"}, {"sessionId", "7"}, {"eventType", 6}, {"text", content}}.dump();
    };
    const std::string twenty(20, 'b');
    const std::string twoHundred(200, 'c');
    const struct {
        const char* label;
        // These two columns own their text because some rows are joined at run time. A plain
        // pointer into such a temporary would dangle once the table has been built.
        std::string params;
        std::string record;  // empty: no up-call
        const char* log;
    } cases[] = {
        {"mouse down left", R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":100,"y":200},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[1,2,100,200]})", ""},
        {"mouse right is 0", R"({"ClientID":"3","MouseEvent":{"MouseAction":"up","MouseKey":"right","x":0,"y":0},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[0,0,0,0]})", ""},
        {"mouse middle move", R"({"ClientID":"3","MouseEvent":{"MouseAction":"move","MouseKey":"middle","x":-4,"y":5},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[2,1,-4,5]})", ""},
        {"mouse scroll", R"({"ClientID":"3","MouseEvent":{"MouseAction":"scroll","MouseKey":"middle","x":1,"y":2},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[3,1,1,2]})", ""},
        {"mouse click", R"({"ClientID":"3","MouseEvent":{"MouseAction":"click","MouseKey":"left","x":1,"y":2},"SessionID":"7"})",
         "", "RemoteControlModule::jsonNotificationMessageHandler not handle this mouse action click"},
        {"mouse Left", R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"Left","x":1,"y":2},"SessionID":"7"})",
         "", "RemoteControlModule::jsonNotificationMessageHandler not handle this mouse key Left"},
        {"mouse without y", R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1},"SessionID":"7"})", "",
         kLost},
        {"mouse x a text", R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":"1","y":2},"SessionID":"7"})",
         "", "RemoteControlModule::jsonNotificationMessageHandler x is not a 32-bit integer"},
        {"mouse y beyond 32 bits", R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2147483648},"SessionID":"7"})",
         "", "RemoteControlModule::jsonNotificationMessageHandler y is not a 32-bit integer"},
        {"mouse action a number", R"({"ClientID":"3","MouseEvent":{"MouseAction":1,"MouseKey":"left","x":1,"y":2},"SessionID":"7"})",
         "", "RemoteControlModule::jsonNotificationMessageHandler not handle this mouse action of another type"},
        {"mouse event not an object", R"({"ClientID":"3","MouseEvent":[1,2],"SessionID":"7"})", "", kLost},
        {"mouse wins over keyboard", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"down","KeyCode":29},"MouseEvent":{"MouseAction":"up","MouseKey":"left","x":9,"y":8},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[0,2,9,8]})", ""},
        {"keyboard down", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"down","KeyCode":29},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":1,"keyboard":[1,29]})", ""},
        {"keyboard up", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"up","KeyCode":0},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":1,"keyboard":[0,0]})", ""},
        {"keyboard move", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"move","KeyCode":1},"SessionID":"7"})", "",
         "RemoteControlModule::jsonNotificationMessageHandler not handle this keyboard action move"},
        {"keyboard without KeyCode", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"up"},"SessionID":"7"})", "", kLost},
        {"keyboard wins over touch", R"({"ClientID":"3","KeyboardEvent":{"KeyboardAction":"up","KeyCode":4},"SessionID":"7","TouchEvent":{"TouchAction":"down","NumberOfPoint":1,"x":1,"y":1}})",
         R"({"clientId":"3","sessionId":"7","eventType":1,"keyboard":[0,4]})", ""},
        {"touch two points", R"({"ClientID":"3","SessionID":"7","TouchEvent":{"NumberOfPoint":2,"TouchAction":"move","x":30,"y":40}})",
         R"({"clientId":"3","sessionId":"7","eventType":2,"touch":[2,2,30,40]})", ""},
        {"touch scroll", R"({"ClientID":"3","SessionID":"7","TouchEvent":{"NumberOfPoint":1,"TouchAction":"scroll","x":30,"y":40}})",
         "", "RemoteControlModule::jsonNotificationMessageHandler not handle this touch action scroll"},
        {"touch without NumberOfPoint", R"({"ClientID":"3","SessionID":"7","TouchEvent":{"TouchAction":"up","x":30,"y":40}})",
         "", kLost},
        {"text of 19 bytes", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":")" + std::string(19, 'a') + R"("},"SessionID":"7"})",
         text(std::string(19, 'a')), ""},
        {"text of 20 bytes", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":")" + twenty + R"("},"SessionID":"7"})",
         text(std::string(19, 'b')), ""},
        {"text of 200 bytes", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":")" + twoHundred + R"("},"SessionID":"7"})",
         text(std::string(19, 'c')), ""},
        {"text cut before a split character", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":")" + std::string(18, 'd') + R"(\u00e9"},"SessionID":"7"})",
         text(std::string(18, 'd')), ""},
        {"empty text", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":""},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":6,"text":""})", ""},
        {"text a number", R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":5},"SessionID":"7"})", "",
         "RemoteControlModule::jsonNotificationMessageHandler RemoteTextContent is not a text"},
        {"command hide", R"({"ClientID":"3","CommandEvent":{"CommandAction":"hide_keyboard"},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":8,"command":1})", ""},
        {"command display", R"({"ClientID":"3","CommandEvent":{"CommandAction":"display_keyboard"},"SessionID":"7"})",
         R"({"clientId":"3","sessionId":"7","eventType":8,"command":0})", ""},
        {"command other", R"({"ClientID":"3","CommandEvent":{"CommandAction":"shutdown"},"SessionID":"7"})", "",
         "RemoteControlModule::jsonNotificationMessageHandler not handle this command action shutdown"},
        {"no event member", R"({"ClientID":"3","PenEvent":{},"SessionID":"7"})", "",
         "RemoteControlModule::jsonNotificationMessageHandler Can't find the remote control event"},
        {"ClientID a number", R"({"ClientID":3,"KeyboardEvent":{"KeyboardAction":"up","KeyCode":4},"SessionID":"7"})", "",
         "RemoteControlModule::jsonNotificationMessageHandler Invalid client or session ID of the remote control event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        pair.deliverToClient(R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":)" + c.params + "}");
        // The callback name follows from the record: an empty record means that no callback is
        // expected, and otherwise it is this one for all event kinds.
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.record.empty() ? "" : "controlEventFromNotification",
                      c.record, c.log);
    }
}

// Typed text may be private, so the module's own log lines must give its length and not its
// content. Both texts contain the word searched for below: "secret-word" has 11 bytes and fits,
// while "another-secret-sentence" has 23 and is cut to 19, so the ordinary and the shortened path
// are both covered.
TEST_F(RemoteControlTest, RemoteTextIsLoggedByLengthOnly) {
    pair.clientPlatform.clearLogs();
    pair.deliverToClient(
        R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":{"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":"secret-word"},"SessionID":"7"}})");
    pair.deliverToClient(
        R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":{"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":"another-secret-sentence"},"SessionID":"7"}})");
    // Shows that both events were really processed. Otherwise the search for leaked text could
    // pass merely because nothing had been logged.
    ASSERT_EQ(clientCalls.calls.calls().size(), 2u);
    // The module's own lines (the engine's trace of whole received frames is its own business).
    for (const auto& line : pair.clientPlatform.logs()) {
        // Keeps only lines that begin with the module's prefix; rfind with position 0 is a
        // starts-with test.
        if (line.text.rfind("RemoteControlModule::", 0) != 0) continue;
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteTextContent of 11 bytes"));
    EXPECT_TRUE(pair.clientPlatform.logged("RemoteTextContent of 23 bytes cut to 19 bytes"));
    for (const auto& line : pair.clientPlatform.logs()) {
        if (line.text.find("RemoteTextContent of 11") != std::string::npos) {
            // An ordinary text event is not a fault, so its length line must stay below the error
            // level.
            EXPECT_NE(line.level, wcp::Platform::WCP_LOG_ERROR);
        }
    }
}

// The first frame lacks SessionID, the second lacks ClientID and any event. Missing identifiers
// are passed over without an error line, unlike an identifier of the wrong type, such as the
// number 3 for ClientID, which is logged as invalid.
TEST_F(RemoteControlTest, EventsWithoutTheirIdentifiersAreIgnoredSilently) {
    pair.clientPlatform.clearLogs();
    pair.deliverToClient(
        R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":{"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2}}})");
    pair.deliverToClient(R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":{"SessionID":"7"}})");
    EXPECT_TRUE(clientCalls.calls.calls().empty());
    for (const auto& line : pair.clientPlatform.logs()) {
        EXPECT_NE(line.level, wcp::Platform::WCP_LOG_ERROR) << line.text;
    }
}

// Runs a whole session from the answering side: refused before open, allowed after open and setup
// have been answered, limited to the modules reported, and refused again after close.
TEST_F(RemoteControlTest, ReceiverSendsOnlyWhatItOpenedAndSetUp) {
    auto event = mouseEvent();
    EXPECT_EQ(server->sendControlEventByNotification(event), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteControlModule::sendControlEventByNotification Remote control not open success!"));

    ASSERT_EQ(client->open(3, 7), 1);
    ASSERT_EQ(client->setup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE, wcp::REMOTE_CONTROL_MODULE_SIMULATOR_TOUCH}), 1);
    ASSERT_EQ(client->stateSync(3), 1);
    // Hands the three waiting requests to the server, which records them in the order in which
    // they were sent. The server can answer only what it has received, so this must come before
    // the report calls.
    pair.pump();
    std::vector<std::string> names;
    for (const auto& call : serverCalls.calls.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"openRequest", "setupRequest", "stateSyncRequest"}));
    EXPECT_EQ(serverCalls.calls.calls()[1].record["modules"], Json::parse("[0,5]"));

    ASSERT_EQ(server->reportOpenSuccess(3, 7), 1);
    // The first report uses up the stored open request, so a second one for the same client and
    // session finds nothing to answer, returns 0 and sends no frame.
    EXPECT_EQ(server->reportOpenSuccess(3, 7), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteControlModule::reportOpenSuccess mOpenRequest not exist, client ID = 3, session ID = 7"));
    // The modules reported here decide what the server may send afterwards: mouse passes, while
    // keyboard is refused below since it is not in the list.
    ASSERT_EQ(server->reportSetup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE, wcp::REMOTE_CONTROL_MODULE_SIMULATOR_TOUCH},
                                  1080, 1920),
              1);
    ASSERT_EQ(server->reportState(3, true), 1);
    // The order is client id, height, width, as the frame checked below confirms with
    // SourceScreenHight 720 and SourceScreenWidth 1280.
    wcp::RemoteControlControlAreaNotificationParm area{"3", 720, 1280};
    ASSERT_EQ(server->controlAreaNotify(area), 1);
    EXPECT_EQ(server->sendControlEventByNotification(event), 1);
    auto keyboard = event;
    keyboard.eventType = wcp::REMOTE_CONTROL_MODULE_KEYBOARD;
    keyboard.keyboardEvent = {1, 29};
    EXPECT_EQ(server->sendControlEventByNotification(keyboard), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteControlModule::sendControlEventByNotification Keyboard remote control not enable!"));
    auto badKey = event;
    // The known keys are 0 right, 1 middle and 2 left, so 3 has no word on the wire. The event is
    // refused although the mouse module is enabled.
    badKey.mouseEvent.key = 3;
    EXPECT_EQ(server->sendControlEventByNotification(badKey), 0);

    auto sent = pair.takeServerSent();
    // The five frames are the answers to open, setup and state sync, then the control area and the
    // mouse event. The repeated open report, the keyboard event and the bad key add none, so this
    // count also proves that those refusals sent nothing.
    ASSERT_EQ(sent.size(), 5u);
    // Only the result is compared, and as parsed JSON, so the request id and the key order do not
    // matter here.
    EXPECT_EQ(Json::parse(sent[1])["result"],
              Json::parse(R"({"ClientID":"3","Modules":["mouse","simulator_touch"],"SessionID":"7","SourceScreenHight":1080,"SourceScreenWidth":1920})"));
    EXPECT_EQ(sent[3],
              R"({"jsonrpc":"2.0","method":"RemoteControl.ControlAreaNotify","params":{"ClientID":"3","SourceScreenHight":720,"SourceScreenWidth":1280}})");
    // Looking at the sent frames above does not withhold them from the client: this step still
    // delivers all five, and the client records them in sending order.
    pair.pump();
    names.clear();
    for (const auto& call : clientCalls.calls.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"openResponse", "setupResponse", "stateSyncResponse",
                                               "controlAreaNotification", "controlEventFromNotification"}));
    EXPECT_EQ(clientCalls.calls.calls()[4].record,
              Json::parse(R"({"clientId":"3","sessionId":"7","eventType":0,"mouse":[1,2,100,200]})"));

    // Closing ends what the receiver may send.
    ASSERT_EQ(client->close(3, 7), 1);
    // The close request has to arrive before reportClose, which answers it. After that answer, the
    // same mouse event that was sent earlier is refused.
    pair.pump();
    ASSERT_EQ(server->reportClose(3, 7), 1);
    EXPECT_EQ(server->sendControlEventByNotification(event), 0);
}

// Incomplete requests get no callback and no reply: id 70 lacks Modules, and id 71 has a number as
// SessionID. Only id 72, whose method does not exist, is answered, with the JSON-RPC code -32601.
TEST_F(RemoteControlTest, ReceiverIgnoresIncompleteRequestsAndRefusesUnknownOnes) {
    pair.deliverToServer(R"({"id":70,"jsonrpc":"2.0","method":"RemoteControl.Setup","params":{"ClientID":"3","SessionID":"7"}})");
    pair.deliverToServer(R"({"id":71,"jsonrpc":"2.0","method":"RemoteControl.Open","params":{"ClientID":"3","SessionID":7}})");
    pair.deliverToServer(R"({"id":72,"jsonrpc":"2.0","method":"RemoteControl.Reset","params":{}})");
    EXPECT_TRUE(serverCalls.calls.calls().empty());
    auto replies = pair.takeServerSent();
    // One reply for three requests shows that the two incomplete ones were left unanswered.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], R"({"error":{"code":-32601,"message":"Method not found"},"id":72,"jsonrpc":"2.0"})");
    wcp::RemoteControlStateNotificationParm state{"3", true};
    // Reporting state belongs to the server role, so the client end refuses it.
    EXPECT_EQ(client->stateNotify(state), 0);
}

// Every request the sender waits for ends in an answer: a refusal of the receiver, and a request the
// receiver never answers (given up after the keepalive time-out), reach the host as failed answers.
TEST_F(RemoteControlTest, RefusedAndUnansweredRequestsBecomeFailedAnswers) {
    // Each kind of request fails through its own callback. Open comes back as not accepted, close
    // as an ordinary close response, and state sync as state false. Setup has no such form and
    // arrives as requestFailed with its method name.
    const struct {
        const char* name;
        std::function<void()> send;
        const char* upcall;
        Json record;  // without "rejectCode"/"reason", which carry the error's message
    } cases[] = {
        {"open", [&] { client->open(3, 7); }, "openResponse",
         {{"clientId", "3"}, {"sessionId", "7"}, {"isAccept", false}}},
        {"close", [&] { client->close(3, 7); }, "closeResponse", {{"clientId", "3"}, {"sessionId", "7"}}},
        {"setup", [&] { client->setup(3, 7, {wcp::REMOTE_CONTROL_MODULE_MOUSE}); }, "requestFailed",
         {{"method", "RemoteControl.Setup"}, {"clientId", "3"}, {"sessionId", "7"}}},
        {"state_sync", [&] { client->stateSync(3); }, "stateSyncResponse", {{"clientId", "3"}, {"smartControlState", false}}},
    };
    for (const auto& c : cases) {
        // Runs each request twice, once refused by an error reply and once left without an answer,
        // because both ways must lead to the same callback and differ only in the message.
        for (bool expire : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (expire ? " unanswered" : " refused"));
            clientCalls.calls.clear();
            c.send();
            const int id = pair.takeClientRequestId();
            if (expire) {
                // Checks both sides of the limit: after 29000 the request must still be waiting,
                // and the further 1000 brings it to 30000, where it is given up.
                pair.clientPlatform.advance(29000);
                EXPECT_TRUE(clientCalls.calls.calls().empty());
                pair.clientPlatform.advance(1000);
            } else {
                pair.deliverToClient(
                    withId(R"({"id":{id},"jsonrpc":"2.0","error":{"code":-32003,"message":"Invalid session"}})", id));
            }
            ASSERT_EQ(clientCalls.calls.calls().size(), 1u);
            const Recorded& call = clientCalls.calls.calls()[0];
            EXPECT_EQ(call.name, c.upcall);
            // A copy, because the message is removed from it before comparing and the recorded
            // call is constant.
            Json record = call.record;
            // Open carries the error text as rejectCode and setup as reason. Close and state sync
            // have neither key, so nothing is checked or erased for them and their records are
            // compared whole.
            const char* reasonKey = record.contains("rejectCode") ? "rejectCode" : "reason";
            if (record.contains(reasonKey)) {
                // The message is the error's own text after a refusal, and "No reply" when the
                // wait ran out.
                EXPECT_EQ(record[reasonKey], expire ? "No reply" : "Invalid session");
                record.erase(reasonKey);
            }
            EXPECT_EQ(record, c.record);
            // A failed request must also leave the list of waiting ones, or it could be reported a
            // second time.
            EXPECT_EQ(pair.client->pendingRequestCount(), 0u);
        }
    }
    // A refusal that only says the same request is still in progress asks for no answer: the earlier
    // request's own answer follows.
    clientCalls.calls.clear();
    // Error -32007 is the exception to the table above: were it turned into a failed open, the
    // host would get one answer now and another when the earlier request is settled.
    client->open(3, 7);
    const int id = pair.takeClientRequestId();
    pair.deliverToClient(
        withId(R"({"id":{id},"jsonrpc":"2.0","error":{"code":-32007,"message":"The Same Request In Progress"}})", id));
    EXPECT_TRUE(clientCalls.calls.calls().empty());
}

}  // namespace
}  // namespace remotetest
