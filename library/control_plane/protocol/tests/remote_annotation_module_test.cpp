/*
 * Drives the remote annotation module at both ends of a connected pair and checks the exact JSON
 * it sends, the callbacks it makes for incoming messages and the log lines it leaves when it
 * refuses one. Tables cover the client side: a row calls the module or feeds it a frame, the
 * module calls the recorder, and the recorded name and fields are compared with the row. The later
 * tests cover the server side, where an answer needs a pending request and drawing needs an
 * accepted session. Rows of one table share a pair, so what one row leaves behind matters to the
 * next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "protocol/remote_annotation_module.h"
#include "remote_module_fixture.h"

namespace remotetest {
namespace {

using wcp::RemoteAnnotationModule;

// Turns each callback into a name and a JSON record that tests can compare as a whole. The names
// and keys written here are the ones the tables spell out, so renaming one means changing the
// expected records too. The values are copied into the record, which therefore stays usable after
// the callback's parameter is gone.
class AnnotationRecorder : public RemoteAnnotationModule::RemoteAnnotationModuleCallbackFunctionHandler {
public:
    // Keeps the callbacks in the order they came, which the tests rely on when they index calls().
    // Tests that count callbacks clear it first if earlier steps may have filled it.
    Recordings calls;

    // The request callbacks record the id as well, while the response callbacks below leave it
    // out.
    void openRequest(wcp::RemoteAnnotationOpenRequestParm& p) override {
        calls.add("openRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void closeRequest(wcp::RemoteAnnotationCloseRequestParm& p) override {
        calls.add("closeRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupRequest(wcp::RemoteAnnotationSetupRequestParm& p) override {
        calls.add("setupRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void vacancyCheckRequest(wcp::RemoteAnnotationVacancyCheckRequestParm& p) override {
        calls.add("vacancyCheckRequest", {{"id", p.id}, {"clientId", p.clientId}});
    }
    // Holds no request id, so one fixed expected text fits whatever id the request was given. An
    // accepted open is recorded with an empty rejectCode.
    void openResponse(wcp::RemoteAnnotationOpenResponseParm& p) override {
        calls.add("openResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}, {"isAccept", p.isAccept},
                                   {"rejectCode", p.rejectCode}});
    }
    void closeResponse(wcp::RemoteAnnotationCloseResponseParm& p) override {
        calls.add("closeResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupResponse(wcp::RemoteAnnotationSetupResponseParm& p) override {
        calls.add("setupResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                    {"annotationId", p.annotationId}, {"screenWidth", p.screenWidth},
                                    {"screenHeight", p.screenHeight}, {"defaultColorCode", p.defaultColorCode}});
    }
    void vacancyCheckResponse(wcp::RemoteAnnotationVacancyCheckResponseParm& p) override {
        calls.add("vacancyCheckResponse", {{"clientId", p.clientId}, {"annotationVacancy", p.annotationVacancy}});
    }
    // The state and vacancy records name a client but no session, just like the frames they come
    // from.
    void updateStateNotification(wcp::RemoteAnnotationStateNotificationParm& p) override {
        calls.add("updateStateNotification", {{"clientId", p.clientId}, {"annotationState", p.annotationState}});
    }
    void updateVacancyNotification(wcp::RemoteAnnotationVacancyNotificationParm& p) override {
        calls.add("updateVacancyNotification", {{"clientId", p.clientId}, {"annotationVacancy", p.annotationVacancy}});
    }
    void requestStateNotification(wcp::RemoteAnnotationRequestStateNotificationParm& p) override {
        calls.add("requestStateNotification", {{"clientId", p.clientId}});
    }
    void setupCanvasNotification(wcp::RemoteAnnotationSetupCanvasNotificationParm& p) override {
        calls.add("setupCanvasNotification", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                              {"annotationId", p.annotationId},
                                              {"annotationPaintSize", p.annotationPaintSize}, {"colorCode", p.colorCode}});
    }
    // Draw and erase share one record layout, so only the callback name tells them apart in a
    // comparison.
    void drawCanvasNotification(wcp::RemoteAnnotationDrawCanvasNotificationParm& p) override {
        calls.add("drawCanvasNotification", pen(p.clientId, p.sessionId, p.annotationId, p.x, p.y, p.action));
    }
    void eraseCanvasNotification(wcp::RemoteAnnotationEraseCanvasNotificationParm& p) override {
        calls.add("eraseCanvasNotification", pen(p.clientId, p.sessionId, p.annotationId, p.x, p.y, p.action));
    }
    void openSLRequest(wcp::RemoteAnnotationSplitLayoutOpenRequestParm& p) override {
        calls.add("openSLRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void closeSLRequest(wcp::RemoteAnnotationSplitLayoutCloseRequestParm& p) override {
        calls.add("closeSLRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupSLRequest(wcp::RemoteAnnotationSplitLayoutSetupRequestParm& p) override {
        calls.add("setupSLRequest", {{"id", p.id}, {"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void openSLResponse(wcp::RemoteAnnotationSplitLayoutOpenResponseParm& p) override {
        calls.add("openSLResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}, {"isAccept", p.isAccept},
                                     {"rejectCode", p.rejectCode}});
    }
    void closeSLResponse(wcp::RemoteAnnotationSplitLayoutCloseResponseParm& p) override {
        calls.add("closeSLResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId}});
    }
    void setupSLResponse(wcp::RemoteAnnotationSplitLayoutSetupResponseParm& p) override {
        calls.add("setupSLResponse", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                      {"slAnnotationId", p.slAnnotationId}, {"maxUndoCount", p.maxUndoCount}});
    }
    void setupSLSourceNotification(wcp::RemoteAnnotationSplitLayoutSetupSourceNotificationParm& p) override {
        calls.add("setupSLSourceNotification", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                                {"slAnnotationId", p.slAnnotationId}, {"imageWidth", p.imageWidth},
                                                {"imageHeight", p.imageHeight}});
    }
    void setupSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutSetupCanvasNotificationParm& p) override {
        calls.add("setupSLCanvasNotification", {{"clientId", p.clientId}, {"sessionId", p.sessionId},
                                                {"slAnnotationId", p.slAnnotationId},
                                                {"annotationPaintSize", p.annotationPaintSize},
                                                {"colorCode", p.colorCode}});
    }
    // Split-layout coordinates are texts and not integers, hence a helper of its own for these two
    // callbacks.
    void drawSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutDrawCanvasNotificationParm& p) override {
        calls.add("drawSLCanvasNotification", slPen(p.clientId, p.sessionId, p.slAnnotationId, p.x, p.y, p.action));
    }
    void eraseSLCanvasNotification(wcp::RemoteAnnotationSplitLayoutEraseCanvasNotificationParm& p) override {
        calls.add("eraseSLCanvasNotification", slPen(p.clientId, p.sessionId, p.slAnnotationId, p.x, p.y, p.action));
    }
    // The clear, undo and redo callbacks take plain values where the others take a parameter
    // struct. Their records are alike, so again the name alone shows which one was called.
    void clearSLCanvasNotification(std::string c, std::string s, unsigned int id) override {
        calls.add("clearSLCanvasNotification", {{"clientId", c}, {"sessionId", s}, {"slAnnotationId", id}});
    }
    void undoSLCanvasNotification(std::string c, std::string s, unsigned int id) override {
        calls.add("undoSLCanvasNotification", {{"clientId", c}, {"sessionId", s}, {"slAnnotationId", id}});
    }
    void redoSLCanvasNotification(std::string c, std::string s, unsigned int id) override {
        calls.add("redoSLCanvasNotification", {{"clientId", c}, {"sessionId", s}, {"slAnnotationId", id}});
    }

private:
    // The pen event is stored as an int: the notification table expects 0 for up, 1 for down and 2
    // for move. Reordering the enum would therefore show up as changed records.
    static Json pen(const std::string& c, const std::string& s, int id, int x, int y, int action) {
        return {{"clientId", c}, {"sessionId", s}, {"annotationId", id}, {"x", x}, {"y", y}, {"action", action}};
    }
    // Takes x and y as texts so that the record shows them exactly as received; "7.25" must not
    // turn into "7.250000" on the way.
    static Json slPen(const std::string& c, const std::string& s, int id, const std::string& x, const std::string& y,
                      int action) {
        return {{"clientId", c}, {"sessionId", s}, {"slAnnotationId", id}, {"x", x}, {"y", y}, {"action", action}};
    }
};

// Sets up a connected pair with the module on both sides. The client acts as the sender and the
// server as the receiver, and each has a recorder of its own, so a test can tell which end was
// called.
class RemoteAnnotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        pair.createModules("RemoteAnnotation");
        // The cast yields null if the pair has no such module or one of another class. The two
        // asserts below then fail, and GoogleTest skips the test body after a fatal failure in
        // SetUp, so no test runs on a null pointer.
        client = dynamic_cast<RemoteAnnotationModule*>(pair.clientModule("RemoteAnnotation"));
        server = dynamic_cast<RemoteAnnotationModule*>(pair.serverModule("RemoteAnnotation"));
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        client->setModuleFunctionHandler(&clientCalls);
        server->setModuleFunctionHandler(&serverCalls);
        // Takes away whatever was sent during setup, so that tests can count frames from zero.
        pair.takeClientSent();
        pair.takeServerSent();
    }

    // Opens the plain or split-layout session from the sender and lets the receiver accept it.
    void openAccepted(bool splitLayout) {
        // Client 3 and session 1 are fixed here; a test that draws after this call has to use the
        // same two numbers to meet the session it opened.
        ASSERT_EQ(splitLayout ? client->openSL(3, 1) : client->open(3, 1), 1);
        // The request must reach the server before the accept, because an accept without a pending
        // request is refused and returns 0.
        pair.pump();
        ASSERT_EQ(splitLayout ? server->acceptSLOpen(3, 1) : server->acceptOpen(3, 1), 1);
        // Brings the acceptance back to the client, so both ends know of it before the test goes
        // on.
        pair.pump();
        // Leaves no trace of the handshake: frames and records are emptied on both sides. Records
        // of messages that were still under way before this call are wiped as well, since the
        // pumps above deliver them first.
        pair.takeClientSent();
        pair.takeServerSent();
        clientCalls.calls.clear();
        serverCalls.calls.clear();
    }

    ConnectedPair pair;
    // Both pointers are looked up from the pair in SetUp; the fixture itself does not delete them.
    RemoteAnnotationModule* client = nullptr;
    RemoteAnnotationModule* server = nullptr;
    AnnotationRecorder clientCalls;
    AnnotationRecorder serverCalls;
};

using AnnotationOp = std::function<int(RemoteAnnotationModule&)>;

// One call on the client and its outcome. Either expected or log is filled: a row with a frame
// expects the return value 1, a row without one expects 0 and the log fragment.
struct SendCase {
    const char* label;
    AnnotationOp op;
    const char* expected;  // "{id}" stands for the request id; empty: nothing is sent
    const char* log;       // expected log fragment when refused
};

// Frames are compared as text, not as parsed JSON, so the order of the keys and the way numbers
// are written are part of what is checked.
TEST_F(RemoteAnnotationTest, ClientOperationsSendExactFrames) {
    using wcp::ANNOTATION_PEN_DOWN;
    using wcp::ANNOTATION_PEN_MOVE;
    using wcp::ANNOTATION_PEN_UP;
    // Requests carry an id and expect a reply; notifications have none. Client and session go out
    // as texts ("3"), annotation ids as numbers (9). Plain coordinates are integers and may be
    // negative, while split-layout ones are texts with six decimals: 12.5f becomes "12.500000" and
    // -1.25f becomes "-1.250000". The pen events 3, -1 and 5 lie outside the three known values
    // and must be refused without sending anything.
    const SendCase cases[] = {
        {"open", [](auto& m) { return m.open(3, 1); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.Open","params":{"ClientID":"3","SessionID":"1"}})", ""},
        {"close", [](auto& m) { return m.close(3, 1); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.Close","params":{"ClientID":"3","SessionID":"1"}})", ""},
        {"setup", [](auto& m) { return m.setup(12, 40); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.Setup","params":{"ClientID":"12","SessionID":"40"}})", ""},
        {"vacancy", [](auto& m) { return m.checkVacancy(3); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.VacancyCheck","params":{"ClientID":"3"}})", ""},
        {"request state", [](auto& m) { return m.requestStateNotification(3); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.RequestStateNotify","params":{"ClientID":"3"}})", ""},
        {"setup canvas", [](auto& m) { return m.sendSetupCanvasNotification(3, 1, 9, 4, "#FF0000"); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SetupNotify","params":{"AnnotationID":9,"AnnotationPaintSize":4,"ClientID":"3","ColorCode":"#FF0000","SessionID":"1"}})",
         ""},
        {"draw up", [](auto& m) { return m.sendDrawCanvasNotification(3, 1, 9, 100, -5, ANNOTATION_PEN_UP); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.DrawNotify","params":{"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":100,"y":-5}})",
         ""},
        {"draw down", [](auto& m) { return m.sendDrawCanvasNotification(3, 1, 9, 0, 0, ANNOTATION_PEN_DOWN); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.DrawNotify","params":{"Action":"down","AnnotationID":9,"ClientID":"3","SessionID":"1","x":0,"y":0}})",
         ""},
        {"erase move", [](auto& m) { return m.sendEraseCanvasNotification(3, 1, 9, 1919, 1079, ANNOTATION_PEN_MOVE); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.EraseNotify","params":{"Action":"move","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1919,"y":1079}})",
         ""},
        {"draw action 3",
         [](auto& m) { return m.sendDrawCanvasNotification(3, 1, 9, 1, 1, static_cast<wcp::AnnotationPenEvent>(3)); }, "",
         "RemoteAnnotationModule::sendDrawCanvasNotification not handle action type, action = 3"},
        {"erase action -1",
         [](auto& m) { return m.sendEraseCanvasNotification(3, 1, 9, 1, 1, static_cast<wcp::AnnotationPenEvent>(-1)); },
         "", "RemoteAnnotationModule::sendEraseCanvasNotification not handle action type, action = -1"},
        {"SL open", [](auto& m) { return m.openSL(3, 1); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.SLOpen","params":{"ClientID":"3","SessionID":"1"}})", ""},
        {"SL close", [](auto& m) { return m.closeSL(3, 1); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.SLClose","params":{"ClientID":"3","SessionID":"1"}})", ""},
        {"SL setup", [](auto& m) { return m.setupSL(3, 1); },
         R"({"id":{id},"jsonrpc":"2.0","method":"RemoteAnnotation.SLSetup","params":{"ClientID":"3","SessionID":"1"}})", ""},
        {"SL source", [](auto& m) { return m.sendSLSetupSourceNotification(3, 1, 2, 1920, 1080); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLSourceSetupNotify","params":{"ClientID":"3","ImageHeight":1080,"ImageWidth":1920,"SLAnnotationID":2,"SessionID":"1"}})",
         ""},
        {"SL draw setup", [](auto& m) { return m.sendSLSetupCanvasNotification(3, 1, 2, 6, "#00FF00"); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLDrawSetupNotify","params":{"AnnotationPaintSize":6,"ClientID":"3","ColorCode":"#00FF00","SLAnnotationID":2,"SessionID":"1"}})",
         ""},
        {"SL draw", [](auto& m) { return m.sendSLDrawCanvasNotification(3, 1, 2, 12.5f, 0.0f, ANNOTATION_PEN_MOVE); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLDrawNotify","params":{"Action":"move","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"12.500000","y":"0.000000"}})",
         ""},
        {"SL erase", [](auto& m) { return m.sendSLEraseCanvasNotification(3, 1, 2, -1.25f, 1080.0f, ANNOTATION_PEN_DOWN); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLEraseNotify","params":{"Action":"down","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"-1.250000","y":"1080.000000"}})",
         ""},
        {"SL erase action 5",
         [](auto& m) { return m.sendSLEraseCanvasNotification(3, 1, 2, 1, 1, static_cast<wcp::AnnotationPenEvent>(5)); },
         "", "RemoteAnnotationModule::sendSLEraseCanvasNotification not handle action type, action = 5"},
        {"SL clear", [](auto& m) { return m.sendSLClearCanvasNotification(3, 1, 2); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLClearNotify","params":{"ClientID":"3","SLAnnotationID":2,"SessionID":"1"}})",
         ""},
        {"SL undo", [](auto& m) { return m.sendSLUndoCanvasNotification(3, 1, 2); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLUndoNotify","params":{"ClientID":"3","SLAnnotationID":2,"SessionID":"1"}})",
         ""},
        {"SL redo", [](auto& m) { return m.sendSLRedoCanvasNotification(3, 1, 2); },
         R"({"jsonrpc":"2.0","method":"RemoteAnnotation.SLRedoNotify","params":{"ClientID":"3","SLAnnotationID":2,"SessionID":"1"}})",
         ""},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.label);
        const int returned = c.op(*client);
        // Taking the frames also empties the list, so the next row sees only its own.
        auto sent = pair.takeClientSent();
        // An empty expected text marks a refusal. The logs are not cleared between rows, but each
        // refused row looks for a different function name and action number, so an earlier row's
        // line can't satisfy a later one.
        if (*c.expected == '\0') {
            EXPECT_EQ(returned, 0);
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(pair.clientPlatform.logged(c.log)) << pair.clientPlatform.allLogs();
            continue;
        }
        EXPECT_EQ(returned, 1);
        // Fatal, because sent[0] is read right after it.
        ASSERT_EQ(sent.size(), 1u);
        // Parsed only to learn the id, which the module chose itself; the comparison below uses
        // the raw text.
        const Json frame = Json::parse(sent[0]);
        // A notification has no id. The 0 is then without effect, since its expected text has no
        // {id} to replace.
        const int id = frame.contains("id") ? frame["id"].get<int>() : 0;
        // With an id of 7, for example, the expected text starts with {"id":7 and has to match the
        // frame character by character.
        EXPECT_EQ(sent[0], withId(c.expected, id));
    }
}

// Shows that a reply is matched to its request by id and not by order of arrival.
TEST_F(RemoteAnnotationTest, RequestsTakeConsecutiveIdsAndEachReplyArrivesOnItsOwn) {
    // The two requests differ only in the session, 1 and 2, so the sessionId of a record tells
    // which request its reply was matched with.
    ASSERT_EQ(client->open(3, 1), 1);
    ASSERT_EQ(client->open(3, 2), 1);
    auto sent = pair.takeClientSent();
    ASSERT_EQ(sent.size(), 2u);
    const int first = Json::parse(sent[0])["id"].get<int>();
    const int second = Json::parse(sent[1])["id"].get<int>();
    EXPECT_EQ(second, first + 1);
    // The replies below are written by hand with the ids just read, so the server has no part in
    // this test.
    pair.drop();
    // The second request is answered first. Neither reply names a client or session, so the module
    // has to take both from the request with that id. The refusal must therefore show up as
    // session 2, and the empty result that follows as session 1, accepted.
    pair.deliverToClient(withId(R"({"id":{id},"jsonrpc":"2.0","result":{"IsAccept":false}})", second));
    pair.deliverToClient(withId(R"({"id":{id},"jsonrpc":"2.0","result":{}})", first));
    ASSERT_EQ(clientCalls.calls.calls().size(), 2u);
    EXPECT_EQ(clientCalls.calls.calls()[0].record["sessionId"], "2");
    EXPECT_EQ(clientCalls.calls.calls()[0].record["isAccept"], false);
    EXPECT_EQ(clientCalls.calls.calls()[1].record["sessionId"], "1");
    EXPECT_EQ(clientCalls.calls.calls()[1].record["isAccept"], true);
}

// Requests and the call for a state notification belong to the client role. On the server they
// return 0 and put nothing on the wire, although the connection itself is up.
TEST_F(RemoteAnnotationTest, ServerRoleRefusesClientRequests) {
    EXPECT_EQ(server->open(3, 1), 0);
    EXPECT_EQ(server->checkVacancy(3), 0);
    EXPECT_EQ(server->openSL(3, 1), 0);
    EXPECT_EQ(server->requestStateNotification(3), 0);
    EXPECT_TRUE(pair.takeServerSent().empty());
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::open role not client"));
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::openSL role not client"));
}

// A request, the result sent back for it and what must come of it. A good reply fills upcall and
// record, a dropped one fills only log.
struct ReplyCase {
    const char* label;
    // The request decides how the result is read: an empty object accepts an open but is invalid
    // as the answer to a close.
    AnnotationOp request;
    const char* result;    // the JSON of "result"
    const char* upcall;    // empty: none
    const char* record;    // expected record
    const char* log;       // expected log fragment when dropped
};

// Each row makes a real request first, because a reply is understood only through the request it
// belongs to. A reply of the wrong shape must reach no callback and leave its log line.
TEST_F(RemoteAnnotationTest, RepliesBecomeRecordsOrAreDroppedWithTheirText) {
    // These requests use client 3 and, where there is one, session 1. That is why the expected
    // records hold "3" and "1" even where the reply names neither.
    auto open = [](RemoteAnnotationModule& m) { return m.open(3, 1); };
    auto openSL = [](RemoteAnnotationModule& m) { return m.openSL(3, 1); };
    auto close = [](RemoteAnnotationModule& m) { return m.close(3, 1); };
    auto closeSL = [](RemoteAnnotationModule& m) { return m.closeSL(3, 1); };
    auto setup = [](RemoteAnnotationModule& m) { return m.setup(3, 1); };
    auto setupSL = [](RemoteAnnotationModule& m) { return m.setupSL(3, 1); };
    auto vacancy = [](RemoteAnnotationModule& m) { return m.checkVacancy(3); };
    // The plain and the split-layout setup log the same text, so both kinds of row share it.
    const char* kInvalidSetup = "RemoteAnnotationModule::jsonResponseMessageHandler Invalid setup response.";
    // An open counts as accepted unless IsAccept is false, even if the result is a bare text; a
    // wrongly typed IsAccept or RejectCode drops it. A close needs some text, whatever it says. A
    // setup needs all its fields in the right type: the width 4294967296 is 2 to the power of 32,
    // which would wrap to 0 in a 32-bit integer, so it is dropped. A vacancy reply must repeat the
    // ClientID although the request had it.
    const ReplyCase cases[] = {
        {"open, empty result", open, R"({})", "openResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":true,"rejectCode":""})", ""},
        {"open, plain text", open, R"("OK")", "openResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":true,"rejectCode":""})", ""},
        {"open, refused without code", open, R"({"IsAccept":false})", "openResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":false,"rejectCode":""})", ""},
        {"open, refused with code", open, R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})", "openResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":false,"rejectCode":"RejectMaxDevicesReached"})", ""},
        {"open, accepted", open, R"({"IsAccept":true})", "openResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":true,"rejectCode":""})", ""},
        {"open, IsAccept a text", open, R"({"IsAccept":"false"})", "", "",
         "RemoteAnnotationModule::jsonResponseMessageHandler Invalid open response."},
        {"open, RejectCode a number", open, R"({"IsAccept":false,"RejectCode":7})", "", "",
         "RemoteAnnotationModule::jsonResponseMessageHandler Invalid open response."},
        {"SL open, refused with code", openSL, R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})",
         "openSLResponse", R"({"clientId":"3","sessionId":"1","isAccept":false,"rejectCode":"RejectMaxDevicesReached"})",
         ""},
        {"SL open, no IsAccept", openSL, R"({"Other":1})", "openSLResponse",
         R"({"clientId":"3","sessionId":"1","isAccept":true,"rejectCode":""})", ""},
        {"close OK", close, R"("OK")", "closeResponse", R"({"clientId":"3","sessionId":"1"})", ""},
        {"close, another text", close, R"("done")", "closeResponse", R"({"clientId":"3","sessionId":"1"})", ""},
        {"close, no text", close, R"({})", "", "", "RemoteAnnotationModule::jsonResponseMessageHandler Invalid close response."},
        {"SL close OK", closeSL, R"("OK")", "closeSLResponse", R"({"clientId":"3","sessionId":"1"})", ""},
        {"setup", setup,
         R"({"AnnotationID":9,"ClientID":"3","DefaultColorCode":"#FF0000","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})",
         "setupResponse",
         R"({"clientId":"3","sessionId":"1","annotationId":9,"screenWidth":1920,"screenHeight":1080,"defaultColorCode":"#FF0000"})",
         ""},
        {"setup without DefaultColorCode", setup,
         R"({"AnnotationID":9,"ClientID":"3","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})", "", "", kInvalidSetup},
        {"setup, AnnotationID a text", setup,
         R"({"AnnotationID":"9","ClientID":"3","DefaultColorCode":"#FF0000","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})",
         "", "", kInvalidSetup},
        {"setup, ClientID a number", setup,
         R"({"AnnotationID":9,"ClientID":3,"DefaultColorCode":"#FF0000","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})",
         "", "", kInvalidSetup},
        {"setup, width beyond 32 bits", setup,
         R"({"AnnotationID":9,"ClientID":"3","DefaultColorCode":"#FF0000","ScreenHeight":1080,"ScreenWidth":4294967296,"SessionID":"1"})",
         "", "", kInvalidSetup},
        {"SL setup", setupSL, R"({"ClientID":"3","MaxUndoCount":20,"SLAnnotationID":2,"SessionID":"1"})", "setupSLResponse",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2,"maxUndoCount":20})", ""},
        {"SL setup without MaxUndoCount", setupSL, R"({"ClientID":"3","SLAnnotationID":2,"SessionID":"1"})", "", "",
         kInvalidSetup},
        {"vacancy", vacancy, R"({"AnnotationVacancy":true,"ClientID":"3"})", "vacancyCheckResponse",
         R"({"clientId":"3","annotationVacancy":true})", ""},
        {"vacancy without ClientID in the result", vacancy, R"({"AnnotationVacancy":false})", "", "",
         "RemoteAnnotationModule::jsonResponseMessageHandler Invalid vacancy check response."},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Records and logs are emptied before each row. Several rows expect the same log text, so
        // a line left by an earlier row could otherwise pass for this one's.
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        // Fatal, because without a request on its way there would be no id to reply to.
        ASSERT_EQ(c.request(*client), 1);
        const int id = pair.takeClientRequestId();
        // The result is pasted in as raw JSON, so a row holding "OK" with its quotes gives
        // "result":"OK", and one holding an object gives an object. The id is filled in after the
        // pieces are joined.
        pair.deliverToClient(withId(std::string(R"({"id":{id},"jsonrpc":"2.0","result":)") + c.result + "}", id));
        // One shared check covers both outcomes, the callback with its record and the drop with
        // its log line; the empty texts of a row say which one applies.
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, c.log);
    }
}

// A notification sent to the client and what must come of it. It needs no earlier request, so the
// params have to hold everything the record shows.
struct NotificationCase {
    const char* label;
    // Written without the leading "RemoteAnnotation.", which the loop adds.
    const char* method;
    // A JSON text. The text null stands for a notification with no params member at all.
    const char* params;
    const char* upcall;  // empty: none
    const char* record;
    const char* log;
};

// Covers each notification with a good form and the wrong forms that must be dropped: a field left
// out, a field of the wrong type, an unknown action word and an unknown method. No row opens a
// session first, so the client takes canvas notifications without one.
TEST_F(RemoteAnnotationTest, NotificationsBecomeRecordsOrAreDroppedWithTheirText) {
    // Plain and split-layout draws log the same two texts. The first is for fields that are
    // missing or of the wrong type, the second for params that are well formed but have an unknown
    // action word.
    const char* kDraw = "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid draw notification.";
    const char* kAction = "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid action type.";
    // Action words are case-sensitive: "up", "down" and "move" become 0, 1 and 2, while "Move",
    // "UP" and "scroll" are dropped. Plain coordinates must be whole numbers, so 1.5 is refused
    // and not cut to 1. Split-layout coordinates must be texts and are passed on unchanged, so
    // "7.25" stays "7.25" and a number 7 is refused. Client and session must be texts everywhere.
    const NotificationCase cases[] = {
        {"state false", "StateNotify", R"({"AnnotationState":false,"ClientID":"3"})", "updateStateNotification",
         R"({"clientId":"3","annotationState":false})", ""},
        {"state, ClientID a number", "StateNotify", R"({"AnnotationState":true,"ClientID":3})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid state notification."},
        {"request state", "RequestStateNotify", R"({"ClientID":"3"})", "requestStateNotification", R"({"clientId":"3"})",
         ""},
        {"request state without ClientID", "RequestStateNotify", R"({})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid state notification."},
        {"vacancy", "VacancyNotify", R"({"AnnotationVacancy":true,"ClientID":"3"})", "updateVacancyNotification",
         R"({"clientId":"3","annotationVacancy":true})", ""},
        {"vacancy, flag a text", "VacancyNotify", R"({"AnnotationVacancy":"yes","ClientID":"3"})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid vacancy notification."},
        {"setup", "SetupNotify",
         R"({"AnnotationID":9,"AnnotationPaintSize":4,"ClientID":"3","ColorCode":"#FF0000","SessionID":"1"})",
         "setupCanvasNotification",
         R"({"clientId":"3","sessionId":"1","annotationId":9,"annotationPaintSize":4,"colorCode":"#FF0000"})", ""},
        {"setup without ColorCode", "SetupNotify", R"({"AnnotationID":9,"AnnotationPaintSize":4,"ClientID":"3","SessionID":"1"})",
         "", "", "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid setup notification."},
        {"draw up", "DrawNotify", R"({"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":10,"y":20})",
         "drawCanvasNotification", R"({"clientId":"3","sessionId":"1","annotationId":9,"x":10,"y":20,"action":0})", ""},
        {"draw down", "DrawNotify", R"({"Action":"down","AnnotationID":9,"ClientID":"3","SessionID":"1","x":10,"y":20})",
         "drawCanvasNotification", R"({"clientId":"3","sessionId":"1","annotationId":9,"x":10,"y":20,"action":1})", ""},
        {"draw move", "DrawNotify", R"({"Action":"move","AnnotationID":9,"ClientID":"3","SessionID":"1","x":-1,"y":0})",
         "drawCanvasNotification", R"({"clientId":"3","sessionId":"1","annotationId":9,"x":-1,"y":0,"action":2})", ""},
        {"draw Move", "DrawNotify", R"({"Action":"Move","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1,"y":1})", "",
         "", kAction},
        {"draw scroll", "DrawNotify", R"({"Action":"scroll","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1,"y":1})",
         "", "", kAction},
        {"draw without y", "DrawNotify", R"({"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1})", "", "",
         kDraw},
        {"draw, x a text", "DrawNotify", R"({"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":"1","y":1})",
         "", "", kDraw},
        {"draw, x a fraction", "DrawNotify",
         R"({"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1.5,"y":1})", "", "", kDraw},
        {"erase", "EraseNotify", R"({"Action":"down","AnnotationID":9,"ClientID":"3","SessionID":"1","x":5,"y":6})",
         "eraseCanvasNotification", R"({"clientId":"3","sessionId":"1","annotationId":9,"x":5,"y":6,"action":1})", ""},
        {"erase without Action", "EraseNotify", R"({"AnnotationID":9,"ClientID":"3","SessionID":"1","x":5,"y":6})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid erase notification."},
        {"SL source", "SLSourceSetupNotify",
         R"({"ClientID":"3","ImageHeight":1080,"ImageWidth":1920,"SLAnnotationID":2,"SessionID":"1"})",
         "setupSLSourceNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2,"imageWidth":1920,"imageHeight":1080})", ""},
        {"SL source without ImageHeight", "SLSourceSetupNotify",
         R"({"ClientID":"3","ImageWidth":1920,"SLAnnotationID":2,"SessionID":"1"})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid source setup notification."},
        {"SL draw setup", "SLDrawSetupNotify",
         R"({"AnnotationPaintSize":6,"ClientID":"3","ColorCode":"#00FF00","SLAnnotationID":2,"SessionID":"1"})",
         "setupSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2,"annotationPaintSize":6,"colorCode":"#00FF00"})", ""},
        {"SL draw setup without SLAnnotationID", "SLDrawSetupNotify",
         R"({"AnnotationPaintSize":6,"ClientID":"3","ColorCode":"#00FF00","SessionID":"1"})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid draw setup notification."},
        {"SL draw keeps the texts", "SLDrawNotify",
         R"({"Action":"move","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"7.25","y":"12.500000"})",
         "drawSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2,"x":"7.25","y":"12.500000","action":2})", ""},
        {"SL draw, x a number", "SLDrawNotify",
         R"({"Action":"move","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":7,"y":"1"})", "", "", kDraw},
        {"SL draw, bad action", "SLDrawNotify",
         R"({"Action":"UP","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"7","y":"1"})", "", "", kAction},
        {"SL erase", "SLEraseNotify",
         R"({"Action":"up","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"0.000000","y":"1.000000"})",
         "eraseSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2,"x":"0.000000","y":"1.000000","action":0})", ""},
        {"SL clear", "SLClearNotify", R"({"ClientID":"3","SLAnnotationID":2,"SessionID":"1"})", "clearSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2})", ""},
        {"SL clear without SLAnnotationID", "SLClearNotify", R"({"ClientID":"3","SessionID":"1"})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid clear notification."},
        {"SL undo", "SLUndoNotify", R"({"ClientID":"3","SLAnnotationID":2,"SessionID":"1"})", "undoSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2})", ""},
        {"SL undo, SessionID a number", "SLUndoNotify", R"({"ClientID":"3","SLAnnotationID":2,"SessionID":1})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid undo notification."},
        {"SL redo", "SLRedoNotify", R"({"ClientID":"3","SLAnnotationID":2,"SessionID":"1"})", "redoSLCanvasNotification",
         R"({"clientId":"3","sessionId":"1","slAnnotationId":2})", ""},
        {"SL redo without params", "SLRedoNotify", R"(null)", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Invalid redo notification."},
        {"unknown method", "Bogus", R"({"ClientID":"3"})", "", "",
         "RemoteAnnotationModule::jsonNotificationMessageHandler Notification method not find : RemoteAnnotation.Bogus"},
    };
    for (const NotificationCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each row, because many rows share a log text and a leftover line would hide
        // a missing one.
        clientCalls.calls.clear();
        pair.clientPlatform.clearLogs();
        Json notification{{"jsonrpc", "2.0"}, {"method", std::string("RemoteAnnotation.") + c.method}};
        const Json params = Json::parse(c.params);
        // Leaves the member out altogether instead of sending "params":null, as JSON-RPC allows
        // params to be absent but otherwise wants an object or array.
        if (!params.is_null()) notification["params"] = params;
        // Goes in as text, the way a frame from the peer would, so parsing and the choice of
        // module are exercised along with the handler.
        pair.deliverToClient(notification.dump());
        expectOutcome(clientCalls.calls, pair.clientPlatform, c.upcall, c.record, c.log);
    }
}

// Calls the handlers directly on a module whose protocol was never connected. Through the pair
// this can't be reached, since its connection is already up.
TEST_F(RemoteAnnotationTest, HandlersOutsideTheWorkStateDropEverything) {
    wcptest::FakePlatform platform;
    // Never brought up, so it stays outside the WORK state that both handlers ask for.
    wcp::Protocol idle(&platform, wcp::CLIENT);
    // Built by hand and not created by name. It takes the addresses of the platform and the
    // protocol, so both are declared before it and outlive it.
    RemoteAnnotationModule module(&platform, &idle, wcp::CLIENT);
    AnnotationRecorder calls;
    module.setModuleFunctionHandler(&calls);
    // The notification is well formed and would be accepted on a working connection, which leaves
    // the state as the only reason to drop it.
    auto notification = std::make_shared<jsonrpcpp::Notification>(
        "RemoteAnnotation.StateNotify", jsonrpcpp::Parameter(Json{{"AnnotationState", true}, {"ClientID", "3"}}));
    EXPECT_EQ(module.jsonNotificationMessageHandler(notification), 0);
    // Request and response share the id 4 and "OK" is a valid close reply, so here too only the
    // state can be the reason for the 0.
    auto request = std::make_shared<jsonrpcpp::Request>(jsonrpcpp::Id(4), "RemoteAnnotation.Close",
                                                        jsonrpcpp::Parameter(Json{{"ClientID", "3"}, {"SessionID", "1"}}));
    EXPECT_EQ(module.jsonResponseMessageHandler(std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(4), Json("OK")), request),
              0);
    // Both messages were dropped before any callback was made.
    EXPECT_TRUE(calls.calls.calls().empty());
    EXPECT_TRUE(platform.logged("RemoteAnnotationModule::jsonNotificationMessageHandler The state is not a WORK."));
    EXPECT_TRUE(platform.logged("RemoteAnnotationModule::jsonResponseMessageHandler The state is not a WORK."));
    // A null notification is refused with a log line of its own. The state is still not WORK here,
    // so this line can appear only if null is checked before the state.
    EXPECT_EQ(module.jsonNotificationMessageHandler(nullptr), 0);
    EXPECT_TRUE(platform.logged("RemoteAnnotationModule::jsonNotificationMessageHandler The notification is invalid."));
}

// Having no handler is not an error: messages are still parsed and counted as handled, there is
// just nobody to tell.
TEST_F(RemoteAnnotationTest, WithoutACallbackEverythingIsParsedAndDropped) {
    // Replaces the recorder set in SetUp, so clientCalls has to stay empty from here on.
    client->setModuleFunctionHandler(nullptr);
    // Delivered as a frame, this one gives no return value to look at; it shows that a valid draw
    // passes through without a handler.
    pair.deliverToClient(
        R"({"jsonrpc":"2.0","method":"RemoteAnnotation.DrawNotify","params":{"Action":"up","AnnotationID":9,"ClientID":"3","SessionID":"1","x":1,"y":1}})");
    auto notification = std::make_shared<jsonrpcpp::Notification>(
        "RemoteAnnotation.SLClearNotify",
        jsonrpcpp::Parameter(Json{{"ClientID", "3"}, {"SLAnnotationID", 2}, {"SessionID", "1"}}));
    // Called directly to see the result: 1 means the notification was accepted, the same value a
    // module with a handler is expected to give for success.
    EXPECT_EQ(client->jsonNotificationMessageHandler(notification), 1);
    EXPECT_TRUE(clientCalls.calls.calls().empty());
    // The missing handler must not cause an error frame to the peer either.
    EXPECT_TRUE(pair.takeClientSent().empty());
}

// Follows three requests through the whole round: the client asks, the server's callbacks record,
// the server's host answers, and the client's callbacks record the answers.
TEST_F(RemoteAnnotationTest, ReceiverAnswersTheSendersRequests) {
    // All three requests go out before the pump, so the server holds them at the same time. Each
    // kind is kept apart, and answering one must leave the others pending.
    ASSERT_EQ(client->open(3, 1), 1);
    ASSERT_EQ(client->setup(3, 1), 1);
    ASSERT_EQ(client->checkVacancy(3), 1);
    pair.pump();
    // Fatal, because the lines below index into the list. The callbacks come in the order of the
    // requests.
    ASSERT_EQ(serverCalls.calls.calls().size(), 3u);
    EXPECT_EQ(serverCalls.calls.calls()[0].name, "openRequest");
    EXPECT_EQ(serverCalls.calls.calls()[0].record["clientId"], "3");
    EXPECT_EQ(serverCalls.calls.calls()[0].record["sessionId"], "1");
    EXPECT_EQ(serverCalls.calls.calls()[2].name, "vacancyCheckRequest");

    // The first answer uses up the pending open, so the same call right after it has nothing left
    // to answer and returns 0.
    EXPECT_EQ(server->rejectOpen(3, 1, "RejectMaxDevicesReached"), 1);
    EXPECT_EQ(server->rejectOpen(3, 1, "RejectMaxDevicesReached"), 0);  // answered already
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::rejectOpen mOpenRequest not exist, client ID = 3, session ID = 1"));
    // The setup request is still waiting although the open was refused, since an answer removes
    // only the request of its own kind.
    EXPECT_EQ(server->reportSetup(3, 1, 9, 1920, 1080, "#FF0000"), 1);
    EXPECT_EQ(server->reportVacancy(3, true), 1);
    // Reads the replies without holding them back: the pump further down still brings them to the
    // client.
    auto replies = pair.takeServerSent();
    // Three replies for four calls, so the repeated refusal sent nothing.
    ASSERT_EQ(replies.size(), 3u);
    // Compared as parsed JSON, so the order of the keys does not matter here, unlike in the exact
    // frame test.
    EXPECT_EQ(Json::parse(replies[0])["result"], Json::parse(R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})"));
    EXPECT_EQ(Json::parse(replies[1])["result"],
              Json::parse(R"({"AnnotationID":9,"ClientID":"3","DefaultColorCode":"#FF0000","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})"));
    // Delivers the three replies, and the client matches each to its own request.
    pair.pump();
    ASSERT_EQ(clientCalls.calls.calls().size(), 3u);
    EXPECT_EQ(clientCalls.calls.calls()[0].name, "openResponse");
    EXPECT_EQ(clientCalls.calls.calls()[0].record["rejectCode"], "RejectMaxDevicesReached");
    // The list follows the order of the server's answers: the open at 0, the setup at 1 and the
    // vacancy at 2.
    EXPECT_EQ(clientCalls.calls.calls()[1].record["annotationId"], 9);
    EXPECT_EQ(clientCalls.calls.calls()[2].record, Json::parse(R"({"clientId":"3","annotationVacancy":true})"));
}

// A request the server can't use gets an error reply and not silence, so the peer is not left
// waiting for an answer.
TEST_F(RemoteAnnotationTest, ReceiverRefusesRequestsWithoutIdentifiers) {
    // Three ways to be refused: an open without SessionID, a vacancy check whose ClientID is a
    // number and not a text, and a method the module doesn't know.
    pair.deliverToServer(R"({"id":50,"jsonrpc":"2.0","method":"RemoteAnnotation.Open","params":{"ClientID":"3"}})");
    pair.deliverToServer(R"({"id":51,"jsonrpc":"2.0","method":"RemoteAnnotation.VacancyCheck","params":{"ClientID":3}})");
    pair.deliverToServer(R"({"id":52,"jsonrpc":"2.0","method":"RemoteAnnotation.Paint","params":{"ClientID":"3"}})");
    auto replies = pair.takeServerSent();
    ASSERT_EQ(replies.size(), 3u);
    // The reply repeats the id of the request, 50 here, and is compared as text. A missing id and
    // a wrongly typed one give the same code -32003, while -32601 is the JSON-RPC code for an
    // unknown method.
    EXPECT_EQ(replies[0], R"({"error":{"code":-32003,"message":"Invalid session"},"id":50,"jsonrpc":"2.0"})");
    EXPECT_EQ(replies[1], R"({"error":{"code":-32003,"message":"Invalid session"},"id":51,"jsonrpc":"2.0"})");
    EXPECT_EQ(replies[2], R"({"error":{"code":-32601,"message":"Method not found"},"id":52,"jsonrpc":"2.0"})");
    // The host must not hear of a refused request, or it would try to answer one that was already
    // answered with an error.
    EXPECT_TRUE(serverCalls.calls.calls().empty());
    // The two log texts follow what the method needs: an open needs client and session, a vacancy
    // check only the client.
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::jsonRequestMessageHandler Can't find the client/session ID."));
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::jsonRequestMessageHandler Can't find the client ID."));
}

// Before the server may send canvas messages, a session of the same kind must have been accepted.
// The plain and the split-layout session each have a gate of their own, and the steps below open
// and close them one at a time.
TEST_F(RemoteAnnotationTest, ReceiverCanvasGatesArePerSessionKind) {
    // Both calls use client 3 and session 1, the pair of numbers openAccepted opens. They are run
    // again after each step, so a changed return value shows which gate moved.
    auto draw = [&] { return server->sendDrawCanvasNotification(3, 1, 9, 1, 1, wcp::ANNOTATION_PEN_MOVE); };
    auto slClear = [&] { return server->sendSLClearCanvasNotification(3, 1, 2); };
    // Nothing has been accepted yet, so both return 0, each with a log line for its own kind of
    // session.
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(slClear(), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("RemoteAnnotationModule::sendDrawCanvasNotification Remote Annotation not open success!"));
    EXPECT_TRUE(pair.serverPlatform.logged(
        "RemoteAnnotationModule::sendSLClearCanvasNotification Split Layout Remote Annotation not open success!"));

    // Accepting the plain session opens the plain gate only.
    openAccepted(false);
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(slClear(), 0);  // the plain session opens nothing of the split layout

    // The draw sent above is still under way; the pumps in this call deliver it and the records
    // are then cleared, so it is not counted below.
    openAccepted(true);
    EXPECT_EQ(slClear(), 1);
    pair.pump();
    // Only the clear is left to count: the helper wiped everything before it, and the earlier
    // refused calls sent nothing.
    ASSERT_EQ(clientCalls.calls.calls().size(), 1u);  // the sender receives what the receiver draws
    EXPECT_EQ(clientCalls.calls.calls()[0].name, "clearSLCanvasNotification");

    // The plain session reported closed: only the plain gate closes.
    pair.deliverToServer(
        R"({"jsonrpc":"2.0","method":"RemoteAnnotation.StateNotify","params":{"AnnotationState":false,"ClientID":"3"}})");
    // The state notification names the client but no session and closes the plain gate, so drawing
    // returns 0 again. The split-layout session was not part of it, and its clear still returns 1.
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(slClear(), 1);
}

}  // namespace
}  // namespace remotetest
