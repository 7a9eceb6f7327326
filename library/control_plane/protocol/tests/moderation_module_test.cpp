// The moderation module over a real sender/receiver pair: both halves of every exchange, the exact
// wire text, and the receiver's refusals.
#include "protocol/moderation_module.h"

#include <gtest/gtest.h>

#include "protocol_testing/connected_pair.h"

namespace wcp = wirelesscollaborationprotocol;
using wcptest::ConnectedPair;
using wcptest::Json;

namespace {

// Expands to one handler override plus the field it fills. The slot name goes into calls and the
// parameter is copied out of the reference, so a test can read it after the handler has returned.
// The field declaration comes last without a semicolon, which the line using the macro supplies.
#define RECORD(slot, Parm, field)                  \
    void slot(wcp::Parm& parm) override {          \
        calls.push_back(#slot);                    \
        field = parm;                              \
    }                                              \
    wcp::Parm field

// Serves both ends of the pair: on the client it collects responses and notifications, on the
// server requests. A field keeps just the latest parameter of its kind and survives calls.clear(),
// so a stale value can look like a fresh one unless the test also checks last() or the call list.
class ModerationRecorder : public wcp::ModerationModule::ModerationModuleCallbackFunctionHandler {
public:
    std::vector<std::string> calls;
    RECORD(openRequest, ModerationOpenRequestParm, openReq);
    RECORD(closeRequest, ModerationCloseRequestParm, closeReq);
    RECORD(startRequest, ModerationStartRequestParm, startReq);
    RECORD(stopRequest, ModerationStopRequestParm, stopReq);
    RECORD(roleChangeRequest, ModerationRoleChangeRequestParm, roleChangeReq);
    RECORD(listSyncRequest, ModerationListSyncRequestParm, listSyncReq);
    RECORD(controlRequest, ModerationControlRequestParm, controlReq);
    RECORD(passwordChangeRequest, ModerationPasswordChangeRequestParm, passwordChangeReq);
    RECORD(openResponse, ModerationOpenResponseParm, openResp);
    RECORD(closeResponse, ModerationCloseResponseParm, closeResp);
    RECORD(startResponse, ModerationStartResponseParm, startResp);
    RECORD(stopResponse, ModerationStopResponseParm, stopResp);
    RECORD(roleChangeResponse, ModerationRoleChangeResponseParm, roleChangeResp);
    RECORD(listSyncResponse, ModerationListSyncResponseParm, listSyncResp);
    RECORD(controlResponse, ModerationControlResponseParm, controlResp);
    RECORD(passwordChangeResponse, ModerationPasswordChangeResponseParm, passwordChangeResp);
    RECORD(setupNotification, ModerationSetupNotificationParm, setup);
    RECORD(listNotifyNotification, ModerationListNotifyNotificationParm, listNotify);
    RECORD(roleNotifyNotification, ModerationRoleNotifyNotificationParm, roleNotify);
    RECORD(requestControlNotification, ModerationRequestControlNotificationParm, requestControl);
    RECORD(passwordChangeNotification, ModerationPasswordChangeNotificationParm, passwordChange);

    // Returns an empty string when nothing was recorded, so a missing callback shows up as a
    // failed comparison instead of a read from an empty vector.
    std::string last() const { return calls.empty() ? "" : calls.back(); }
};

#undef RECORD

// Replaces the "%ID%" in expected with the id of the frame it is compared with.
std::string withId(std::string expected, const std::string& frame) {
    Json parsed = Json::parse(frame);
    auto at = expected.find("%ID%");
    // dump() writes the id as JSON text, so a number 5 becomes 5 and a string id keeps its quotes.
    // The id is taken from the frame itself, so the comparison fixes the rest of the text but says
    // nothing about which id was used. A frame without an id leaves the marker in place and the
    // comparison fails.
    if (at != std::string::npos && parsed.contains("id")) expected.replace(at, 4, parsed["id"].dump());
    return expected;
}

// Gives each test a connected pair with the Moderation module on both ends and a recorder attached
// to each. Frames wait until pump() runs, so a test can inspect what was sent before the other
// side reacts to it.
class ModerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The link has to be up before the module is added, and the module has to exist before it
        // can be looked up. A fatal failure here skips the test body.
        ASSERT_TRUE(pair.bringUp());
        pair.addModule("Moderation");
        client = dynamic_cast<wcp::ModerationModule*>(pair.clientModule("Moderation"));
        server = dynamic_cast<wcp::ModerationModule*>(pair.serverModule("Moderation"));
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        client->setModuleFunctionHandler(&sender);
        server->setModuleFunctionHandler(&receiver);
        // Drops the frames sent while connecting, so that the helpers expecting exactly one frame
        // count just what the test sends.
        pair.clearSent();
    }
    void TearDown() override {
        // Google Test runs TearDown even after a fatal failure in SetUp, when these pointers may
        // still be null. The recorders are declared after pair and so are destroyed before it;
        // detaching them keeps the modules from holding pointers to dead handlers.
        if (client) client->setModuleFunctionHandler(nullptr);
        if (server) server->setModuleFunctionHandler(nullptr);
    }

    // The one frame the sender sent since the last clear, without its timestamp.
    std::string sentByClient() {
        auto frames = pair.clientSent();
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. Reading the frames doesn't clear them, which is why a test may call this twice in
        // one comparison; call pair.clearSent() before the next send.
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? "" : frames.back();
    }
    std::string sentByServer() {
        auto frames = pair.serverSent();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? "" : frames.back();
    }

    // Makes client 12 moderator on the receiver (no moderator password).
    void becomeModerator() {
        // Runs the real exchange rather than setting a flag: the receiver holds the role once it
        // has reported success, not when the request arrives. A failed ASSERT in here leaves this
        // helper but not the calling test, which would carry on without the role.
        ASSERT_EQ(client->roleChange(12, wcp::MODERATION_LOGIN_TYPE_NONE, "", "", wcp::MODERATION_ROLE_MODERATOR), 1);
        pair.pump();
        ASSERT_EQ(server->reportRoleChange(12, wcp::MODERATION_ERROR_SUCCESS), 1);
        pair.pump();
        ASSERT_TRUE(server->holdsModeratorRole());
        // Frames and calls of the login are wiped on both sides, so callers can use
        // serverSent().at(0) or an empty call list to speak about their own traffic. The parameter
        // fields of the recorders keep their last values.
        pair.clearSent();
        sender.calls.clear();
        receiver.calls.clear();
    }

    // Declared first so that it is destroyed last, after the recorders its modules point to.
    ConnectedPair pair;
    wcp::ModerationModule* client = nullptr;
    wcp::ModerationModule* server = nullptr;
    ModerationRecorder sender;
    ModerationRecorder receiver;
};

// Follows one login from open to the granted role, with a rejected password on the way. Each step
// is checked twice: as exact text on the sending side before pump(), and as a parsed parameter on
// the other side after it.
TEST_F(ModerationTest, OpenStartAndRoleChangeWithWrongPasswordThenRetry) {
    // The builders return 1 when a frame was sent and 0 when they refused. Client ids go in as
    // numbers and travel as strings, 12 becoming "12".
    ASSERT_EQ(client->open(12), 1);
    // The comparison is on raw text, so it also fixes the key order (alphabetical) and the absence
    // of spaces.
    EXPECT_EQ(sentByClient(),
              withId(R"({"id":%ID%,"jsonrpc":"2.0","method":"Moderation.Open","params":{"ClientID":"12"}})",
                     sentByClient()));
    pair.pump();
    ASSERT_EQ(receiver.last(), "openRequest");
    EXPECT_EQ(receiver.openReq.clientId, "12");
    pair.clearSent();
    ASSERT_EQ(server->acceptOpen(12, wcp::MODERATION_ERROR_SUCCESS), 1);
    EXPECT_EQ(sentByServer(), withId(R"({"id":%ID%,"jsonrpc":"2.0","result":{"ClientID":"12","Status":"success"}})",
                                     sentByServer()));
    pair.pump();
    ASSERT_EQ(sender.last(), "openResponse");
    EXPECT_EQ(sender.openResp.clientId, "12");
    EXPECT_EQ(sender.openResp.error, wcp::MODERATION_ERROR_SUCCESS);

    // Start: the receiver wants a six-character moderator password.
    pair.clearSent();
    ASSERT_EQ(client->start(12), 1);
    pair.pump();
    ASSERT_EQ(receiver.last(), "startRequest");
    pair.clearSent();
    // A length of 6 comes out as two keys: LoginType "password" and PasswordLength 6, the latter a
    // JSON number, unlike the ids.
    ASSERT_EQ(server->reportStart(12, 6, true), 1);
    EXPECT_EQ(sentByServer(),
              withId(R"({"id":%ID%,"jsonrpc":"2.0","result":{"LoginType":"password","PasswordLength":6}})",
                     sentByServer()));
    pair.pump();
    ASSERT_EQ(sender.last(), "startResponse");
    EXPECT_EQ(sender.startResp.loginType, wcp::MODERATION_LOGIN_TYPE_PASSWORD);
    EXPECT_EQ(sender.startResp.passwordLength, 6u);
    // The reply above carries no ClientID, so this 12 can't come from the wire; the sender has to
    // remember it from its own request.
    EXPECT_EQ(sender.startResp.clientId, "12");

    // A wrong password first.
    pair.clearSent();
    // With the password login type the fourth argument becomes VerificationOfPinHash. The third
    // one, "ignored", must not show up anywhere in the frame.
    ASSERT_EQ(client->roleChange(12, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "ignored", "wr0ngpw",
                                 wcp::MODERATION_ROLE_MODERATOR),
              1);
    EXPECT_EQ(sentByClient(), withId(R"({"id":%ID%,"jsonrpc":"2.0","method":"Moderation.RoleChange","params":)"
                                     R"({"ClientID":"12","Role":"moderator","VerificationOfPinHash":"wr0ngpw"}})",
                                     sentByClient()));
    pair.pump();
    ASSERT_EQ(receiver.last(), "roleChangeRequest");
    EXPECT_EQ(receiver.roleChangeReq.role, wcp::MODERATION_ROLE_MODERATOR);
    EXPECT_EQ(receiver.roleChangeReq.verificationOfPinHash, "wr0ngpw");
    // The key was absent from the request, and an absent verification reads as an empty string.
    EXPECT_EQ(receiver.roleChangeReq.verificationOfNone, "");
    ASSERT_EQ(server->reportRoleChange(12, wcp::MODERATION_ERROR_INVALID_PASSWORD), 1);
    pair.pump();
    ASSERT_EQ(sender.last(), "roleChangeResponse");
    EXPECT_EQ(sender.roleChangeResp.error, wcp::MODERATION_ERROR_INVALID_PASSWORD);
    // Reporting a wrong password answers the request but grants nothing, which also leaves room
    // for the second attempt below.
    EXPECT_FALSE(server->holdsModeratorRole());

    // The retry succeeds.
    ASSERT_EQ(client->roleChange(12, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", "s3cretpw",
                                 wcp::MODERATION_ROLE_MODERATOR),
              1);
    pair.pump();
    // Recorder fields are overwritten by each request, so this value shows that the second attempt
    // arrived, although last() would read the same for both.
    EXPECT_EQ(receiver.roleChangeReq.verificationOfPinHash, "s3cretpw");
    ASSERT_EQ(server->reportRoleChange(12, wcp::MODERATION_ERROR_SUCCESS), 1);
    pair.pump();
    EXPECT_EQ(sender.roleChangeResp.error, wcp::MODERATION_ERROR_SUCCESS);
    EXPECT_EQ(sender.roleChangeResp.clientId, "12");
    EXPECT_TRUE(server->holdsModeratorRole());

    // Both passwords crossed the wire in the clear text of a frame, so anything that logs whole
    // frames on either end would be caught here, for the rejected password as well as the accepted
    // one.
    for (const auto* platform : {&pair.clientPlatform, &pair.serverPlatform}) {
        EXPECT_EQ(platform->allLogs().find("wr0ngpw"), std::string::npos);
        EXPECT_EQ(platform->allLogs().find("s3cretpw"), std::string::npos);
    }
}

// The login type matters for the moderator role alone. A presenter with the unlisted type 9 is
// still sent, with just ClientID and Role, while a moderator with type 2 and the unlisted role 3
// are refused before anything goes out. An empty password is sent as an empty
// VerificationOfPinHash, not dropped.
TEST_F(ModerationTest, RoleChangeParamsByRoleAndLoginType) {
    struct Case {
        wcp::ModerationRole role;
        wcp::ModerationLoginType loginType;
        std::string verification;
        int result;
        const char* params;  // nullptr: nothing sent
    };
    const Case cases[] = {
        {wcp::MODERATION_ROLE_ATTENDEE, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "x", 1,
         R"({"ClientID":"3","Role":"attendee"})"},
        {wcp::MODERATION_ROLE_PRESENTER, static_cast<wcp::ModerationLoginType>(9), "x", 1,
         R"({"ClientID":"3","Role":"presenter"})"},
        {wcp::MODERATION_ROLE_MODERATOR, wcp::MODERATION_LOGIN_TYPE_NONE, "x", 1,
         R"({"ClientID":"3","Role":"moderator","VerificationOfNone":"none"})"},
        {wcp::MODERATION_ROLE_MODERATOR, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", 1,
         R"({"ClientID":"3","Role":"moderator","VerificationOfPinHash":""})"},
        {wcp::MODERATION_ROLE_MODERATOR, static_cast<wcp::ModerationLoginType>(2), "x", 0, nullptr},
        {static_cast<wcp::ModerationRole>(3), wcp::MODERATION_LOGIN_TYPE_NONE, "x", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params ? c.params : "refused");
        pair.clearSent();
        // "first" appears in none of the expected params. With login type NONE the passed "x" is
        // dropped too, and the fixed word "none" is sent in its place. Nothing is pumped between
        // rows, so the sending side must accept a new role change while earlier ones are
        // unanswered.
        EXPECT_EQ(client->roleChange(3, c.loginType, "first", c.verification, c.role), c.result);
        auto frames = pair.clientSent();
        if (c.params == nullptr) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1u);
        // Only params is compared, which makes the changing request id irrelevant.
        EXPECT_EQ(Json::parse(frames[0])["params"].dump(), c.params);
    }
}

// Sends one presenter holding a session per row and reads it back on the other side. The rows keep
// written and parsed apart because the words on the wire can't carry every input value.
TEST_F(ModerationTest, PresenterListWrittenAndParsedBack) {
    struct Case {
        wcp::ModerationSessionInfo written;
        const char* wire;  // the session object as the receiver writes it
        wcp::ModerationSessionInfo parsed;
    };
    using S = wcp::ModerationSessionInfo;
    // State 0, 1, 2 travels as online, playing, paused, and audio 0, 1, 2 as unmute, mute, none.
    // The last row is the lossy one: audio 7 and focus 9 have no word of their own and are written
    // as "none", so they come back as 2 and MODERATION_FOCUS_NONE.
    const Case cases[] = {
        {S{"1", wcp::MODERATION_SESSION_TYPE_SCREEN, 0, 0, wcp::MODERATION_FOCUS_FALSE, wcp::MODERATION_POSITION_0},
         R"({"Audio":"unmute","Focus":"false","Position":"0","SessionID":"1","SessionType":"screen","State":"online"})",
         S{"1", wcp::MODERATION_SESSION_TYPE_SCREEN, 0, 0, wcp::MODERATION_FOCUS_FALSE, wcp::MODERATION_POSITION_0}},
        {S{"2", wcp::MODERATION_SESSION_TYPE_WINDOW, 1, 1, wcp::MODERATION_FOCUS_TRUE, wcp::MODERATION_POSITION_3},
         R"({"Audio":"mute","Focus":"true","Position":"3","SessionID":"2","SessionType":"window","State":"playing"})",
         S{"2", wcp::MODERATION_SESSION_TYPE_WINDOW, 1, 1, wcp::MODERATION_FOCUS_TRUE, wcp::MODERATION_POSITION_3}},
        {S{"3", wcp::MODERATION_SESSION_TYPE_VIDEO, 2, 2, wcp::MODERATION_FOCUS_NONE, wcp::MODERATION_POSITION_AUTO},
         R"({"Audio":"none","Focus":"none","Position":"auto","SessionID":"3","SessionType":"video","State":"paused"})",
         S{"3", wcp::MODERATION_SESSION_TYPE_VIDEO, 2, 2, wcp::MODERATION_FOCUS_NONE, wcp::MODERATION_POSITION_AUTO}},
        // "none" for the position is read back as a word outside the four places: auto.
        {S{"4", wcp::MODERATION_SESSION_TYPE_ANY2ANY, 0, 7, static_cast<wcp::ModerationFocus>(9),
           wcp::MODERATION_POSITION_NONE},
         R"({"Audio":"none","Focus":"none","Position":"none","SessionID":"4","SessionType":"any2any","State":"online"})",
         S{"4", wcp::MODERATION_SESSION_TYPE_ANY2ANY, 0, 2, wcp::MODERATION_FOCUS_NONE, wcp::MODERATION_POSITION_AUTO}},
    };
    wcp::ModerationListSyncResponseParm list;
    wcp::ModerationClientInfo presenter{"Ann's laptop", "7", true, {}};
    // Sessions are added in table order, and the checks at the end rely on that order to match
    // parsed session i with row i.
    for (const auto& c : cases) presenter.sessions.push_back(c.written);
    list.clients.push_back(presenter);
    list.clients.push_back(wcp::ModerationClientInfo{"Bob", "8", false, {}});

    // A list can be reported only as the answer to a waiting request. The identical call returns 1
    // further down, once the client's request has arrived, so the list itself is not what is
    // refused here.
    ASSERT_EQ(server->reportListSync(list), 0) << "no ListSync request yet";
    ASSERT_EQ(client->listSync(12), 1);
    pair.pump();
    ASSERT_EQ(receiver.last(), "listSyncRequest");
    pair.clearSent();
    ASSERT_EQ(server->reportListSync(list), 1);

    std::string sessions;
    // Joins the rows with commas and none in front of the first. The std::string conversion is
    // needed because the separator and c.wire are both char pointers, which can't be added.
    for (const auto& c : cases) sessions += (sessions.empty() ? "" : ",") + std::string(c.wire);
    EXPECT_EQ(sentByServer(),
              withId(R"({"id":%ID%,"jsonrpc":"2.0","result":{"Clients":[{"ClientID":"7","ClientName":"Ann's laptop",)"
                     R"("ClientStreaming":true,"Sessions":[)" + sessions +
                         R"(]},{"ClientID":"8","ClientName":"Bob","ClientStreaming":false,"Sessions":[]}]}})",
                     sentByServer()));
    pair.pump();
    ASSERT_EQ(sender.last(), "listSyncResponse");
    ASSERT_EQ(sender.listSyncResp.clients.size(), 2u);
    const auto& parsed = sender.listSyncResp.clients[0];
    EXPECT_EQ(parsed.clientName, "Ann's laptop");
    EXPECT_EQ(parsed.clientId, "7");
    EXPECT_TRUE(parsed.clientStreaming);
    // A fatal check, because the loop below indexes the parsed sessions by row.
    ASSERT_EQ(parsed.sessions.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].wire);
        const auto& got = parsed.sessions[i];
        const auto& want = cases[i].parsed;
        EXPECT_EQ(got.sessionId, want.sessionId);
        EXPECT_EQ(got.sessionType, want.sessionType);
        EXPECT_EQ(got.state, want.state);
        EXPECT_EQ(got.audio, want.audio);
        EXPECT_EQ(got.focus, want.focus);
        EXPECT_EQ(got.position, want.position);
    }
    EXPECT_TRUE(sender.listSyncResp.clients[1].sessions.empty());

    // The slot was emptied by the answer: a second answer has nothing to answer.
    EXPECT_EQ(server->reportListSync(list), 0);
}

// Feeds the same incomplete client list to the sender by both routes, reply and notification, to
// compare the defaults each parser fills in.
TEST_F(ModerationTest, AbsentSessionWordsTakeTheirDefaults) {
    // ListSync and ListNotify differ only in the audio of a session without "Audio".
    const std::string clients =
        R"({"Clients":[{"ClientID":"7","ClientName":"A","Sessions":[{"SessionID":"1","SessionType":"camera","State":"online"}]}]})";
    ASSERT_EQ(client->listSync(12), 1);
    // The request is thrown away before the receiver can see it, yet stays pending on the sender.
    // A hand-written reply with the same id can then answer it, with keys missing that the real
    // receiver would write.
    pair.channels.dropQueued();
    const int id = pair.lastClientFrame()["id"].get<int>();
    pair.toClient(R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":)" + clients + "}");
    pair.toClient(R"({"jsonrpc":"2.0","method":"Moderation.ListNotify","params":)" + clients + "}");
    pair.pump();
    // The exact list matters: both frames were delivered, in the order they were queued, and
    // nothing else was. The two routes fill different recorder fields, so the second doesn't
    // overwrite the first.
    ASSERT_EQ(sender.calls, (std::vector<std::string>{"listSyncResponse", "listNotifyNotification"}));
    const auto& fromSync = sender.listSyncResp.clients.at(0);
    EXPECT_FALSE(fromSync.clientStreaming);
    EXPECT_EQ(fromSync.sessions.at(0).sessionType, wcp::MODERATION_SESSION_TYPE_CAMERA);
    // A reply without "Audio" reads as 1, the value written as "mute" in a list, while the
    // notification checked below gives 2, the value written as "none".
    EXPECT_EQ(fromSync.sessions.at(0).audio, 1);
    // A missing Position stays NONE, unlike the written word "none", which is parsed as AUTO.
    EXPECT_EQ(fromSync.sessions.at(0).position, wcp::MODERATION_POSITION_NONE);
    EXPECT_EQ(fromSync.sessions.at(0).focus, wcp::MODERATION_FOCUS_NONE);
    EXPECT_EQ(sender.listNotify.clients.at(0).sessions.at(0).audio, 2);
}

TEST_F(ModerationTest, ControlOmitsNoneActionAndPosition) {
    // Needed first, because the receiver turns away control requests from a connection without the
    // moderator role.
    becomeModerator();
    struct Case {
        wcp::ModerationControl action;
        wcp::ModerationFocus focus;
        wcp::ModerationPosition position;
        int permission;
        const char* params;
    };
    // NONE removes the Action and Position keys, but Focus is written even when it is "none", and
    // Permission is a string even for 0. AUTO counts as a real position and is sent. Focus 5 is
    // outside the enum and goes out as "none".
    const Case cases[] = {
        {wcp::MODERATION_CONTROL_THUMBNAIL, wcp::MODERATION_FOCUS_FALSE, wcp::MODERATION_POSITION_NONE, 0,
         R"({"Action":"thumbnail","ClientID":"12","Focus":"false","Permission":"0","PresenterID":"7","SessionID":"2"})"},
        {wcp::MODERATION_CONTROL_LOCK, wcp::MODERATION_FOCUS_NONE, wcp::MODERATION_POSITION_NONE, 3,
         R"({"Action":"lock","ClientID":"12","Focus":"none","Permission":"3","PresenterID":"7","SessionID":"2"})"},
        {wcp::MODERATION_CONTROL_NONE, wcp::MODERATION_FOCUS_TRUE, wcp::MODERATION_POSITION_2, 0,
         R"({"ClientID":"12","Focus":"true","Permission":"0","Position":"2","PresenterID":"7","SessionID":"2"})"},
        {wcp::MODERATION_CONTROL_START, static_cast<wcp::ModerationFocus>(5), wcp::MODERATION_POSITION_AUTO, 1,
         R"({"Action":"start","ClientID":"12","Focus":"none","Permission":"1","Position":"auto","PresenterID":"7","SessionID":"2"})"},
        {wcp::MODERATION_CONTROL_NONE, wcp::MODERATION_FOCUS_NONE, wcp::MODERATION_POSITION_NONE, 0,
         R"({"ClientID":"12","Focus":"none","Permission":"0","PresenterID":"7","SessionID":"2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        pair.clearSent();
        ASSERT_EQ(client->control(12, 7, 2, c.action, c.focus, c.position, c.permission), 1);
        EXPECT_EQ(Json::parse(sentByClient())["params"].dump(), c.params);
        pair.pump();
        ASSERT_EQ(receiver.last(), "controlRequest");
        EXPECT_EQ(receiver.controlReq.clientId, "12");
        EXPECT_EQ(receiver.controlReq.presenterId, "7");
        EXPECT_EQ(receiver.controlReq.sessionId, "2");
        EXPECT_EQ(receiver.controlReq.action, c.action);
        // FALSE and TRUE come back unchanged and anything above 1 as NONE, so the row that sends 5
        // expects NONE. Action and position need no such mapping: their missing keys are read back
        // as NONE.
        EXPECT_EQ(receiver.controlReq.focus, c.focus > 1 ? wcp::MODERATION_FOCUS_NONE : c.focus);
        EXPECT_EQ(receiver.controlReq.position, c.position);
        EXPECT_EQ(receiver.controlReq.permission, c.permission);
        // Each request is answered before the next row starts, so no row leaves an unfinished one
        // behind. The reported error also has to reach the sender together with the presenter and
        // session it concerns.
        ASSERT_EQ(server->reportControl(12, 7, 2, wcp::MODERATION_ERROR_CLIENT_DISCONNECTED), 1);
        pair.pump();
        ASSERT_EQ(sender.last(), "controlResponse");
        EXPECT_EQ(sender.controlResp.error, wcp::MODERATION_ERROR_CLIENT_DISCONNECTED);
        EXPECT_EQ(sender.controlResp.presenterId, "7");
        EXPECT_EQ(sender.controlResp.sessionId, "2");
    }
    EXPECT_EQ(server->reportControl(12, 7, 2, static_cast<wcp::ModerationError>(2)), 0);
}

TEST_F(ModerationTest, ControlOnlyFromTheModeratorConnection) {
    // Not moderator yet: refused with an error reply, no up-call, and the sender is told.
    ASSERT_EQ(client->control(12, 7, 2, wcp::MODERATION_CONTROL_STOP, wcp::MODERATION_FOCUS_NONE,
                              wcp::MODERATION_POSITION_NONE, 0),
              1);
    // The sender's call returned 1, so it doesn't check its own role; the decision falls on the
    // receiver when the frame arrives.
    pair.pump();
    EXPECT_TRUE(receiver.calls.empty());
    auto reply = Json::parse(pair.serverSent().at(0));
    EXPECT_EQ(reply["error"]["code"], -32006);
    ASSERT_EQ(sender.last(), "controlResponse");
    // The numeric code of the reply isn't passed on: the caller gets its usual controlResponse
    // with the general UNKNOWN error, so one handler covers both normal answers and refusals.
    EXPECT_EQ(sender.controlResp.error, wcp::MODERATION_ERROR_UNKNOWN);
    EXPECT_EQ(sender.controlResp.presenterId, "7");

    // Besides granting the role, this clears frames and calls, so the first server frame below is
    // the refusal of client 13 and not the one from before.
    becomeModerator();
    // Another client id on this connection is not the moderator either.
    pair.toServer(R"({"id":900,"jsonrpc":"2.0","method":"Moderation.Control","params":)"
                  R"({"ClientID":"13","PresenterID":"7","SessionID":"2","Action":"stop"}})");
    pair.pump();
    // Holding the role on this connection is not enough: the role was given to client 12, and the
    // ClientID inside the request is compared as well.
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_EQ(Json::parse(pair.serverSent().at(0))["error"]["code"], -32006);

    // Taking the role away (a role notify for this client) closes the door again.
    ASSERT_EQ(server->roleNotify(12, wcp::MODERATION_ROLE_PRESENTER, "Someone else"), 1);
    // The flag drops as part of sending the notification; there is no pump() in between, so it
    // doesn't wait for the client to receive it.
    EXPECT_FALSE(server->holdsModeratorRole());
}

// Both rows pass the same two passwords, so the difference in the frame comes from the login type
// alone. With NONE the new password is left out although one was given, and the receiver reads the
// missing key as an empty string.
TEST_F(ModerationTest, PasswordChangeWithAndWithoutPassword) {
    struct Case {
        wcp::ModerationLoginType loginType;
        const char* params;
        wcp::ModerationLoginType parsedType;
        const char* parsedNew;
    };
    const Case cases[] = {
        {wcp::MODERATION_LOGIN_TYPE_PASSWORD,
         R"({"ClientID":"12","LoginType":"password","NewPassword":"n3wpass","Password":"0ldpass"})",
         wcp::MODERATION_LOGIN_TYPE_PASSWORD, "n3wpass"},
        {wcp::MODERATION_LOGIN_TYPE_NONE, R"({"ClientID":"12","LoginType":"none","Password":"0ldpass"})",
         wcp::MODERATION_LOGIN_TYPE_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        pair.clearSent();
        ASSERT_EQ(client->passwordChange(12, c.loginType, "0ldpass", "n3wpass"), 1);
        EXPECT_EQ(Json::parse(sentByClient())["params"].dump(), c.params);
        pair.pump();
        ASSERT_EQ(receiver.last(), "passwordChangeRequest");
        EXPECT_EQ(receiver.passwordChangeReq.loginType, c.parsedType);
        EXPECT_EQ(receiver.passwordChangeReq.password, "0ldpass");
        EXPECT_EQ(receiver.passwordChangeReq.newPassword, c.parsedNew);
        // Answering with an error still completes the request, and the sender must get that exact
        // error instead of a general failure.
        ASSERT_EQ(server->reportPasswordChange(12, wcp::MODERATION_ERROR_INVALID_PASSWORD), 1);
        pair.pump();
        ASSERT_EQ(sender.last(), "passwordChangeResponse");
        EXPECT_EQ(sender.passwordChangeResp.error, wcp::MODERATION_ERROR_INVALID_PASSWORD);
    }
    // Any other login type still sends the request, without the two keys.
    pair.clearSent();
    ASSERT_EQ(client->passwordChange(12, static_cast<wcp::ModerationLoginType>(4), "0ldpass", "n3wpass"), 1);
    // Compared before delivery. Login type 4 has no word, so LoginType disappears, and NewPassword
    // with it.
    EXPECT_EQ(Json::parse(sentByClient())["params"].dump(), R"({"ClientID":"12","Password":"0ldpass"})");
    // Same rule as for the login: neither the old nor the new password may appear in the log of
    // either end.
    for (const auto* platform : {&pair.clientPlatform, &pair.serverPlatform}) {
        EXPECT_EQ(platform->allLogs().find("0ldpass"), std::string::npos);
        EXPECT_EQ(platform->allLogs().find("n3wpass"), std::string::npos);
    }
}

TEST_F(ModerationTest, RoleRequestControlAndPasswordNotifications) {
    ASSERT_EQ(server->roleNotify(7, wcp::MODERATION_ROLE_MODERATOR, "Ann"), 1);
    // Notifications have no id, so the text can be compared directly without withId().
    EXPECT_EQ(sentByServer(),
              R"({"jsonrpc":"2.0","method":"Moderation.RoleNotify","params":{"ClientID":"7","ModeratorName":"Ann","Role":"moderator"}})");
    pair.pump();
    ASSERT_EQ(sender.last(), "roleNotifyNotification");
    EXPECT_EQ(sender.roleNotify.clientId, "7");
    EXPECT_EQ(sender.roleNotify.role, wcp::MODERATION_ROLE_MODERATOR);
    EXPECT_EQ(sender.roleNotify.moderatorName, "Ann");

    struct ControlCase {
        wcp::ModerationControl action;
        int result;
        const char* word;
    };
    // Only four actions have a form the receiver may ask for. PAUSE and THUMBNAIL are valid in a
    // client's control request but refused here with 0.
    const ControlCase controls[] = {
        {wcp::MODERATION_CONTROL_STOP, 1, "stop"},       {wcp::MODERATION_CONTROL_DISCONNECT, 1, "disconnect"},
        {wcp::MODERATION_CONTROL_LOCK, 1, "lock"},       {wcp::MODERATION_CONTROL_UNLOCK, 1, "unlock"},
        {wcp::MODERATION_CONTROL_PAUSE, 0, nullptr},     {wcp::MODERATION_CONTROL_THUMBNAIL, 0, nullptr},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(static_cast<int>(c.action));
        pair.clearSent();
        sender.calls.clear();
        EXPECT_EQ(server->requestControl(7, c.action, 5), c.result);
        // Pumping after a refusal too makes the empty checks meaningful: nothing was sent, and
        // nothing was left waiting for delivery.
        pair.pump();
        if (c.word == nullptr) {
            EXPECT_TRUE(pair.serverSent().empty());
            EXPECT_TRUE(sender.calls.empty());
            continue;
        }
        EXPECT_EQ(Json::parse(pair.serverSent().at(0))["params"]["Action"], c.word);
        ASSERT_EQ(sender.last(), "requestControlNotification");
        EXPECT_EQ(sender.requestControl.action, c.action);
        EXPECT_EQ(sender.requestControl.permission, 5);
    }
    // Words the sender does not act on become "no action"; no permission reads as 0.
    pair.toClient(R"({"jsonrpc":"2.0","method":"Moderation.RequestControl","params":{"ClientID":"7","Action":"pause"}})");
    pair.pump();
    // The field still held UNLOCK with permission 5 from the last row that was delivered, so NONE
    // and 0 must come from this frame.
    EXPECT_EQ(sender.requestControl.action, wcp::MODERATION_CONTROL_NONE);
    EXPECT_EQ(sender.requestControl.permission, 0);

    // 0 is a valid length here and is sent as a number like any other, not left out.
    for (int length : {6, 0}) {
        pair.clearSent();
        ASSERT_EQ(server->passwordchangeNotify(7, length), 1);
        EXPECT_EQ(sentByServer(), R"({"jsonrpc":"2.0","method":"Moderation.PasswordChange","params":{"ClientID":"7","PasswordLength":)" +
                                      std::to_string(length) + "}}");
        pair.pump();
        ASSERT_EQ(sender.last(), "passwordChangeNotification");
        // The cast gives both sides an unsigned type, as the parsed length is unsigned while the
        // loop variable is an int.
        EXPECT_EQ(sender.passwordChange.passwordLength, static_cast<uint64_t>(length));
    }
}

TEST_F(ModerationTest, SetupNotifyBothWays) {
    // A setup has to name a real session type. NONE and the out-of-range 10 are both turned down
    // before a frame is built.
    EXPECT_EQ(client->setupNotify(12, 1, wcp::MODERATION_SESSION_TYPE_NONE, "v=0", "c"), 0);
    EXPECT_EQ(client->setupNotify(12, 1, static_cast<wcp::ModerationSessionType>(10), "v=0", "c"), 0);
    EXPECT_TRUE(pair.clientSent().empty());
    ASSERT_EQ(server->setupNotify(12, 1, wcp::MODERATION_SESSION_TYPE_VIDEO, "v=0", "cand"), 1);
    EXPECT_EQ(sentByServer(),
              R"({"jsonrpc":"2.0","method":"Moderation.Setup","params":{"ClientID":"12","ICE":"cand","SDP":"v=0","SessionID":"1","Type":"video"}})");
    pair.pump();
    ASSERT_EQ(sender.last(), "setupNotification");
    EXPECT_EQ(sender.setup.type, wcp::MODERATION_SESSION_TYPE_VIDEO);
    EXPECT_EQ(sender.setup.sdp, "v=0");

    // Without SDP and ICE; an unknown type word is refused.
    pair.toClient(R"({"jsonrpc":"2.0","method":"Moderation.Setup","params":{"ClientID":"3","SessionID":"1","Type":"window"}})");
    pair.toClient(R"({"jsonrpc":"2.0","method":"Moderation.Setup","params":{"ClientID":"3","SessionID":"1","Type":"none"}})");
    pair.pump();
    // Two calls in total: the "video" setup sent by the server and the "window" one. The frame
    // with "none" produced no call, and the type checked next is still that of the frame before
    // it.
    EXPECT_EQ(sender.calls.size(), 2u);
    EXPECT_EQ(sender.setup.type, wcp::MODERATION_SESSION_TYPE_WINDOW);
    // It was "v=0" after the first setup, so the empty string shows that missing keys replace old
    // values instead of leaving them.
    EXPECT_EQ(sender.setup.sdp, "");
    EXPECT_TRUE(pair.clientPlatform.logged("Can't find the parameter of type."));
}

// Checks the rule that a request gets exactly one answer. The receiver keeps one waiting request
// per kind, and a report call answers it and frees its place for the next.
TEST_F(ModerationTest, EveryRequestIsAnswered) {
    // A second Open while the first is pending is refused at once; the first is still answered.
    ASSERT_EQ(client->open(12), 1);
    // The ids are read from the wire so that the two answers can later be told apart: the refusal
    // has to carry the second, the real answer the first.
    const int firstId = pair.lastClientFrame()["id"].get<int>();
    ASSERT_EQ(client->open(12), 1);
    const int secondId = pair.lastClientFrame()["id"].get<int>();
    pair.pump();
    // Two requests arrived, but the handler saw one; the second was refused by the module itself,
    // with no call from the test.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"openRequest"});
    auto refusal = Json::parse(pair.serverSent().at(0));
    EXPECT_EQ(refusal.dump(),
              R"({"error":{"code":-32007,"message":"The Same Request In Progress"},"id":)" + std::to_string(secondId) +
                  R"(,"jsonrpc":"2.0"})");
    EXPECT_EQ(sender.last(), "openResponse");  // the refusal reaches the waiting caller as a failure
    EXPECT_EQ(sender.openResp.error, wcp::MODERATION_ERROR_UNKNOWN);
    // A status that Open can't carry is rejected without using up the waiting request, as the
    // valid answer below still goes through.
    EXPECT_EQ(server->acceptOpen(12, static_cast<wcp::ModerationError>(3)), 0) << "status not listed for Open";
    pair.clearSent();
    ASSERT_EQ(server->acceptOpen(12, wcp::MODERATION_ERROR_REACH_LIMIT), 1);
    // The refused duplicate didn't replace the waiting request, so the answer goes to the id that
    // was asked first.
    EXPECT_EQ(pair.lastServerFrame()["id"], firstId);
    pair.pump();
    EXPECT_EQ(sender.openResp.error, wcp::MODERATION_ERROR_REACH_LIMIT);
    EXPECT_EQ(server->acceptOpen(12, wcp::MODERATION_ERROR_SUCCESS), 0) << "answered once only";

    // A failed stop is answered with a word other than "OK".
    ASSERT_EQ(client->stop(12), 1);
    pair.pump();
    pair.clearSent();
    ASSERT_EQ(server->reportStop(12, false), 1);
    // For Stop the result is a bare string and not an object with a status, so the sender has to
    // tell success from failure by the word.
    EXPECT_EQ(sentByServer(), withId(R"({"id":%ID%,"jsonrpc":"2.0","result":"FAIL"})", sentByServer()));
    pair.pump();
    ASSERT_EQ(sender.last(), "stopResponse");
    EXPECT_FALSE(sender.stopResp.result);
    // The failure was a full answer and emptied the slot, so correcting it to success is not
    // possible; a new stop request has to come first.
    EXPECT_EQ(server->reportStop(12, true), 0);
    ASSERT_EQ(client->stop(12), 1);
    pair.pump();
    ASSERT_EQ(server->reportStop(12, true), 1);
    pair.pump();
    EXPECT_TRUE(sender.stopResp.result);

    // Close takes the client id from the reply; reject answers "unsupported_module".
    ASSERT_EQ(client->close(12), 1);
    pair.pump();
    // The request came from client 12 and is answered with 44. The call is accepted, so the
    // waiting close is not looked up by client id, and the sender trusts the id in the reply over
    // its own.
    ASSERT_EQ(server->reportClose(44), 1);
    pair.pump();
    EXPECT_EQ(sender.closeResp.clientId, "44");
    ASSERT_EQ(client->open(12), 1);
    pair.pump();
    // Open can be used again here because the earlier one was answered; rejecting counts as an
    // answer too and reaches the sender through openResponse.
    ASSERT_EQ(server->rejectOpen(12), 1);
    pair.pump();
    EXPECT_EQ(sender.openResp.error, wcp::MODERATION_ERROR_UNSUPPORTED_MODULE);
}

// Requests belong to the client and answers and notifications to the server. A builder called on
// the other end returns 0 and sends nothing.
TEST_F(ModerationTest, BuildersRefuseOnTheWrongSide) {
    EXPECT_EQ(server->open(1), 0);
    EXPECT_EQ(server->listSync(1), 0);
    EXPECT_EQ(server->roleChange(1, wcp::MODERATION_LOGIN_TYPE_NONE, "", "", wcp::MODERATION_ROLE_MODERATOR), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("ModerationModule::roleChange This function only serves for the Client."));
    EXPECT_EQ(client->acceptOpen(1, wcp::MODERATION_ERROR_SUCCESS), 0);
    EXPECT_EQ(client->rejectOpen(1), 0);
    // Unlike the answers above, notifications need no waiting request: the same kind of call
    // succeeds on the server in other tests without one, so a missing request can't explain the 0.
    EXPECT_EQ(client->roleNotify(1, wcp::MODERATION_ROLE_MODERATOR, "x"), 0);
    EXPECT_EQ(client->requestControl(1, wcp::MODERATION_CONTROL_STOP, 0), 0);
    EXPECT_EQ(client->passwordchangeNotify(1, 4), 0);
    wcp::ModerationListNotifyNotificationParm empty;
    EXPECT_EQ(client->listNotify(empty), 0);
    // Checked on both ends, since a return value of 0 alone wouldn't show that no frame left.
    EXPECT_TRUE(pair.clientSent().empty());
    EXPECT_TRUE(pair.serverSent().empty());
    // Replies with nothing pending.
    EXPECT_EQ(server->reportClose(1), 0);
    // On the right side but with nothing to answer, the call is refused and the log names the
    // missing request and the client id.
    EXPECT_TRUE(pair.serverPlatform.logged("mCloseRequest not exist, client ID = 1"));
}

TEST_F(ModerationTest, UnknownMethodsAndHandlerlessReplies) {
    pair.toServer(R"({"id":"abc","jsonrpc":"2.0","method":"Moderation.Nope","params":{"ClientID":"1"}})");
    pair.pump();
    // An unknown method still gets an answer instead of silence, so its sender isn't left waiting.
    // The id comes back as the string "abc", quotes included, and is not turned into a number.
    EXPECT_EQ(pair.serverSent().at(0), R"({"error":{"code":-32601,"message":"Method not found"},"id":"abc","jsonrpc":"2.0"})");

    // With no handler set, replies are parsed and dropped.
    client->setModuleFunctionHandler(nullptr);
    // Only the client's handler is gone; the request is sent as usual and the receiver can still
    // answer it.
    ASSERT_EQ(client->start(12), 1);
    pair.pump();
    ASSERT_EQ(server->reportStart(12, 0, true), 1);
    pair.pump();
    EXPECT_TRUE(sender.calls.empty());
    // The reply must be taken off the list of waiting requests even though nobody is told about
    // it; otherwise entries would pile up while no handler is set.
    EXPECT_EQ(pair.client->pendingRequestCount(), 0u);
}

}  // namespace
