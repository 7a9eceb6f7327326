// The meeting and voice modules over a real sender/receiver pair: every message in both directions,
// the role refusals, and the receiver's answers to every request.
#include <functional>

#include <gtest/gtest.h>

#include "protocol_testing/connected_pair.h"
#include "protocol/meeting_module.h"
#include "protocol/voice_module.h"

namespace wcp = wirelesscollaborationprotocol;
using wcptest::ConnectedPair;
using wcptest::Json;

namespace {

// Defines an override that notes its own name and keeps a copy of the parameter, then declares the
// member that holds the copy. The last declaration has no semicolon because each use supplies it.
// The noted name is the slot's spelling, which the tables below compare as text.
#define RECORD(slot, Parm, field)         \
    void slot(wcp::Parm& parm) override { \
        calls.push_back(#slot);           \
        field = parm;                     \
    }                                     \
    wcp::Parm field

// Serves on both ends of the pair: the receiver's instance sees the requests and the sender's sees
// the responses. A parameter member keeps the value of its latest call, so check calls before
// trusting it.
class MeetingRecorder : public wcp::MeetingModule::MeetingModuleCallbackFunctionHandler {
public:
    std::vector<std::string> calls;
    RECORD(openRequest, MeetingOpenRequestParm, openReq);
    RECORD(closeRequest, MeetingCloseRequestParm, closeReq);
    RECORD(startRequest, MeetingStartRequestParm, startReq);
    RECORD(stopRequest, MeetingStopRequestParm, stopReq);
    RECORD(hostViewLayoutRequest, MeetingHostViewLayoutRequestParm, layoutReq);
    RECORD(peripheralSyncRequest, MeetingPeripheralSyncRequestParm, peripheralReq);
    RECORD(openResponse, MeetingOpenResponseParm, openResp);
    RECORD(closeResponse, MeetingCloseResponseParm, closeResp);
    RECORD(startResponse, MeetingStartResponseParm, startResp);
    RECORD(stopResponse, MeetingStopResponseParm, stopResp);
    RECORD(hostViewLayoutResponse, MeetingHostViewLayoutResponseParm, layoutResp);
    RECORD(peripheralSyncResponse, MeetingPeripheralSyncResponseParm, peripheralResp);
    // Notifications have no answer. Setup can arrive at either end, while the other three are
    // accepted by the client role alone.
    RECORD(setupNotification, MeetingSetupNotificationParm, setup);
    RECORD(stateNotifyNotification, MeetingStateNotifyNotificationParm, state);
    RECORD(peripheralUpdateNotification, MeetingPeripheralUpdateNotificationParm, peripheralUpdate);
    RECORD(vacancyNotifyNotification, MeetingVacancyNotifyNotificationParm, vacancy);
    std::string last() const { return calls.empty() ? "" : calls.back(); }
};

// Works like the meeting recorder: calls gives the order of the upcalls, and each member holds the
// parameters of the latest one.
class VoiceRecorder : public wcp::VoiceModule::VoiceModuleCallbackFunctionHandler {
public:
    std::vector<std::string> calls;
    RECORD(openRequest, VoiceOpenRequestParm, openReq);
    RECORD(closeRequest, VoiceCloseRequestParm, closeReq);
    RECORD(stateSyncRequest, VoiceStateSyncRequestParm, stateSyncReq);
    RECORD(openResponse, VoiceOpenResponseParm, openResp);
    RECORD(closeResponse, VoiceCloseResponseParm, closeResp);
    RECORD(stateSyncResponse, VoiceStateSyncResponseParm, stateSyncResp);
    RECORD(stateNotification, VoiceStateNotificationParm, state);
    RECORD(textNotification, VoiceTextNotificationParm, text);
    std::string last() const { return calls.empty() ? "" : calls.back(); }
};

#undef RECORD

// Connects a real client and server, adds the same module to both and attaches a recorder to each
// end. Derived fixtures only choose the module name and types.
template <typename ModuleClass, typename Recorder>
class PairTest : public ::testing::Test {
public:
    void setUpModule(const std::string& name) {
        // The connection has to be up before the modules are added. A failed ASSERT returns early
        // and leaves client and server null, which TearDown allows for.
        ASSERT_TRUE(pair.bringUp());
        pair.addModule(name);
        // The cast gives null both when the module does not exist and when it has another type;
        // the checks below catch either case.
        client = dynamic_cast<ModuleClass*>(pair.clientModule(name));
        server = dynamic_cast<ModuleClass*>(pair.serverModule(name));
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        client->setModuleFunctionHandler(&sender);
        server->setModuleFunctionHandler(&receiver);
        // Drops the frames of the connection set-up so that tests can count just those they cause
        // themselves.
        pair.clearSent();
    }
    void TearDown() override {
        // The recorders are declared after the pair and so are destroyed before it. Detaching them
        // first keeps the modules from holding pointers to dead handlers.
        if (client) client->setModuleFunctionHandler(nullptr);
        if (server) server->setModuleFunctionHandler(nullptr);
    }
    std::string onlyFrame(const std::vector<std::string>& frames) {
        // This check is not fatal. With no frame the caller gets an empty string, and with several
        // it gets the last one.
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? "" : frames.back();
    }
    // The JSON-RPC error code of the receiver's one frame, or 0.
    int serverErrorCode() {
        Json frame = Json::parse(onlyFrame(pair.serverSent()));
        // Zero stands for a reply that carries no error member.
        return frame.contains("error") ? frame["error"]["code"].get<int>() : 0;
    }

    ConnectedPair pair;
    ModuleClass* client = nullptr;
    ModuleClass* server = nullptr;
    Recorder sender;
    Recorder receiver;
};

// One request from the client, the receiver's answer and what reaches the client.
template <typename ModuleClass, typename Recorder>
struct Exchange {
    const char* name;
    // Returns the module's own result, where 1 means the request was sent.
    std::function<int(ModuleClass&)> send;
    const char* request;  // params as sent
    const char* requestUpCall;
    // Invoked twice for each exchange: once to answer and once to show that nothing is left to
    // answer.
    std::function<int(ModuleClass&)> answer;
    const char* result;  // result as sent
    const char* responseUpCall;
    // Runs after both directions were delivered. The receiver's recorder comes first and the
    // sender's second, and since they share a type a swap would still compile.
    std::function<void(const Recorder& receiver, const Recorder& sender)> check;
};

// Drives one request at a time through the whole circle: send, inspect the frame, deliver, answer,
// inspect the reply, deliver, check. Frames are inspected as sent, before pump lets the other end
// react, so a wire fault and a parsing fault show up in different places.
template <typename Fixture, typename ModuleClass, typename Recorder>
void runExchanges(Fixture& t, const std::vector<Exchange<ModuleClass, Recorder>>& exchanges) {
    for (const auto& e : exchanges) {
        SCOPED_TRACE(e.name);
        // Frames and calls from the previous row would break the exact comparisons below. The
        // recorded parameters are not reset.
        t.pair.clearSent();
        t.sender.calls.clear();
        t.receiver.calls.clear();
        ASSERT_EQ(e.send(*t.client), 1);
        Json request = Json::parse(t.onlyFrame(t.pair.clientSent()));
        // The comparison is textual, so expected strings are compact and list their keys in
        // alphabetical order.
        EXPECT_EQ(request["params"].dump(), e.request);
        t.pair.pump();
        ASSERT_EQ(t.receiver.calls, std::vector<std::string>{e.requestUpCall});
        ASSERT_EQ(e.answer(*t.server), 1);
        Json reply = Json::parse(t.onlyFrame(t.pair.serverSent()));
        // The module finds the id of the pending request by itself; the answering call is not
        // given one.
        EXPECT_EQ(reply["id"], request["id"]);
        EXPECT_EQ(reply["result"].dump(), e.result);
        t.pair.pump();
        ASSERT_EQ(t.sender.calls, std::vector<std::string>{e.responseUpCall});
        e.check(t.receiver, t.sender);
        // The first answer used up the pending request, so the same call must now return 0.
        EXPECT_EQ(e.answer(*t.server), 0) << "a request is answered once";
    }
}

class MeetingTest : public PairTest<wcp::MeetingModule, MeetingRecorder> {
protected:
    void SetUp() override { setUpModule("Meeting"); }
};

TEST_F(MeetingTest, EveryRequestAndReply) {
    using E = Exchange<wcp::MeetingModule, MeetingRecorder>;
    using M = wcp::MeetingModule;
    using R = const MeetingRecorder&;
    // The interface takes numeric ids but sends them as strings, so open(5) becomes
    // {"SessionID":"5"} and -1 travels as "-1". Start, stop and layout are answered with a bare
    // "OK" or "FAIL", whereas open, close and peripheral sync are answered with objects.
    std::vector<E> exchanges = {
        {"open", [](M& m) { return m.open(5); }, R"({"SessionID":"5"})", "openRequest",
         [](M& m) { return m.acceptOpen(3, 5); }, R"({"ClientID":"3","IsAccept":true})", "openResponse",
         [](R rx, R tx) {
             EXPECT_EQ(rx.openReq.sessionId, "5");
             EXPECT_EQ(tx.openResp.clientId, "3");
             EXPECT_TRUE(tx.openResp.isAccept);
             // The accepting reply has no RejectCode, and the missing member reads as an empty
             // string.
             EXPECT_EQ(tx.openResp.rejectCode, "");
         }},
        {"open rejected", [](M& m) { return m.open(-1); }, R"({"SessionID":"-1"})", "openRequest",
         [](M& m) { return m.rejectOpen(3, -1, "busy"); }, R"({"ClientID":"3","IsAccept":false,"RejectCode":"busy"})",
         "openResponse",
         [](R, R tx) {
             EXPECT_FALSE(tx.openResp.isAccept);
             EXPECT_EQ(tx.openResp.rejectCode, "busy");
         }},
        {"close", [](M& m) { return m.close(5); }, R"({"SessionID":"5"})", "closeRequest",
         [](M& m) { return m.reportClose(3, 5); }, R"({"ClientID":"3"})", "closeResponse",
         [](R, R tx) { EXPECT_EQ(tx.closeResp.clientId, "3"); }},
        {"start", [](M& m) { return m.start(5); }, R"({"SessionID":"5"})", "startRequest",
         [](M& m) { return m.reportStart(3, 5, true); }, R"("OK")", "startResponse",
         [](R, R tx) {
             EXPECT_TRUE(tx.startResp.isSuccess);
             // The reply is a bare "OK" with no session in it, so the client has to supply the id
             // from the request it sent.
             EXPECT_EQ(tx.startResp.sessionId, "5");
         }},
        {"start failed", [](M& m) { return m.start(6); }, R"({"SessionID":"6"})", "startRequest",
         [](M& m) { return m.reportStart(3, 6, false); }, R"("FAIL")", "startResponse",
         [](R, R tx) {
             EXPECT_FALSE(tx.startResp.isSuccess);
             EXPECT_EQ(tx.startResp.sessionId, "6");
         }},
        {"stop failed is answered", [](M& m) { return m.stop(5); }, R"({"SessionID":"5"})", "stopRequest",
         [](M& m) { return m.reportStop(3, 5, false); }, R"("FAIL")", "stopResponse",
         [](R, R tx) { EXPECT_FALSE(tx.stopResp.isSuccess); }},
        {"stop", [](M& m) { return m.stop(5); }, R"({"SessionID":"5"})", "stopRequest",
         [](M& m) { return m.reportStop(3, 5, true); }, R"("OK")", "stopResponse",
         [](R, R tx) { EXPECT_TRUE(tx.stopResp.isSuccess); }},
        {"layout", [](M& m) { return m.hosview(wcp::MEETING_HOSTVIEW_LAYOUT_PIP_LEFT); }, R"({"Layout":"pip_left"})",
         "hostViewLayoutRequest", [](M& m) { return m.reportHostView(3, true); }, R"("OK")", "hostViewLayoutResponse",
         [](R rx, R tx) {
             // The layout crosses the wire as the word pip_left and must come back as the same
             // enumerator.
             EXPECT_EQ(rx.layoutReq.layout, wcp::MEETING_HOSTVIEW_LAYOUT_PIP_LEFT);
             EXPECT_TRUE(tx.layoutResp.isSuccess);
         }},
        {"layout out of range, failed", [](M& m) { return m.hosview(static_cast<wcp::MeetingHostViewLayout>(7)); },
         R"({"Layout":"split"})", "hostViewLayoutRequest", [](M& m) { return m.reportHostView(3, false); },
         R"("FAIL")", "hostViewLayoutResponse",
         [](R rx, R tx) {
             // The value 7 names no layout. It is sent as "split", so the receiver sees a valid
             // layout instead of an error.
             EXPECT_EQ(rx.layoutReq.layout, wcp::MEETING_HOSTVIEW_LAYOUT_SPLIT);
             EXPECT_FALSE(tx.layoutResp.isSuccess);
         }},
        {"peripheral sync",
         [](M& m) {
             // Starts at -5 so that the check below can tell whether peripheralSync wrote the id
             // of the request into the caller's struct.
             wcp::MeetingPeripheralSyncRequestParm parm{-5, "9"};
             int result = m.peripheralSync(parm);
             EXPECT_GE(parm.messageId, 0) << "the caller learns the id";
             return result;
         },
         R"({"SessionID":"9"})", "peripheralSyncRequest",
         [](M& m) {
             // After the message id the order is camera, speaker, microphone, unlike the
             // alphabetical order in the JSON. Setting just the speaker exposes a mix-up of the
             // last two.
             wcp::MeetingPeripheralSyncResponseParm parm{0, false, true, false};
             return m.reportPeripheralSync(parm);
         },
         R"({"Camera":false,"Microphone":false,"Speaker":true})", "peripheralSyncResponse",
         [](R rx, R tx) {
             EXPECT_EQ(rx.peripheralReq.sessionId, "9");
             EXPECT_FALSE(tx.peripheralResp.camera);
             EXPECT_TRUE(tx.peripheralResp.speaker);
             EXPECT_FALSE(tx.peripheralResp.microphone);
         }},
    };
    runExchanges(*this, exchanges);
}

// Sends each notification from the server, compares the frame exactly and checks that it causes
// one upcall on the client. Notifications have no id and get no reply, so a single pump completes
// a row.
TEST_F(MeetingTest, ReceiverNotifications) {
    struct Case {
        const char* name;
        std::function<int(wcp::MeetingModule&)> send;
        const char* frame;
        const char* upCall;
    };
    // The three state rows differ in the State member: a known state sends its word, 0 leaves the
    // member out, and the unknown value 9 sends an empty word.
    const Case cases[] = {
        {"state 2", [](wcp::MeetingModule& m) { return m.stateNotify(3, 1, wcp::MEETING_STATE_HOSTVIEW_ONLYME); },
         R"({"jsonrpc":"2.0","method":"Meeting.StateNotify","params":{"ClientID":"3","SessionID":"1","State":"hostvew_onlyme"}})",
         "stateNotifyNotification"},
        {"state 0", [](wcp::MeetingModule& m) { return m.stateNotify(3, 1, wcp::MEETING_STATE_NONE); },
         R"({"jsonrpc":"2.0","method":"Meeting.StateNotify","params":{"ClientID":"3","SessionID":"1"}})",
         "stateNotifyNotification"},
        {"state 9", [](wcp::MeetingModule& m) { return m.stateNotify(3, 1, static_cast<wcp::MeetingState>(9)); },
         R"({"jsonrpc":"2.0","method":"Meeting.StateNotify","params":{"ClientID":"3","SessionID":"1","State":""}})",
         "stateNotifyNotification"},
        {"vacancy", [](wcp::MeetingModule& m) { return m.vacancyNotify(3, true); },
         R"({"jsonrpc":"2.0","method":"Meeting.VacancyNotify","params":{"ClientID":"3","HostviewVacancy":true}})",
         "vacancyNotifyNotification"},
        {"peripherals",
         [](wcp::MeetingModule& m) {
             // The order is camera, speaker, microphone, so this switches the speaker off and the
             // other two on.
             wcp::MeetingPeripheralUpdateNotificationParm parm{true, false, true};
             return m.peripheralUpdateNotify(parm);
         },
         R"({"jsonrpc":"2.0","method":"Meeting.PeripheralUpdate","params":{"Camera":true,"Microphone":true,"Speaker":false}})",
         "peripheralUpdateNotification"},
        {"setup", [](wcp::MeetingModule& m) { return m.setupNotify(3, 1, "", ""); },
         R"({"jsonrpc":"2.0","method":"Meeting.Setup","params":{"ClientID":"3","ICE":"","SDP":"","SessionID":"1"}})",
         "setupNotification"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pair.clearSent();
        sender.calls.clear();
        ASSERT_EQ(c.send(*server), 1);
        EXPECT_EQ(onlyFrame(pair.serverSent()), c.frame);
        pair.pump();
        EXPECT_EQ(sender.calls, std::vector<std::string>{c.upCall});
    }
    // The recorder still holds the last state row, the one sent with 9. Its empty word must not
    // come back as some other state.
    EXPECT_EQ(sender.state.state, wcp::MEETING_STATE_NONE) << "the empty word reads as 0";
    EXPECT_TRUE(sender.vacancy.hostviewVacancy);
    EXPECT_TRUE(sender.peripheralUpdate.camera);
    EXPECT_FALSE(sender.peripheralUpdate.speaker);
    EXPECT_TRUE(sender.peripheralUpdate.microphone);

    // Setup travels from the client too.
    receiver.calls.clear();
    ASSERT_EQ(client->setupNotify(4, 2, "v=0", "c"), 1);
    pair.pump();
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"setupNotification"});
    // The third argument is the session description and the fourth goes to ICE; this check would
    // catch the two being swapped.
    EXPECT_EQ(receiver.setup.sdp, "v=0");
}

// Roles are enforced in two places: most builders return 0 on the wrong side, and the handlers
// ignore messages their role does not take. Both are exercised here.
TEST_F(MeetingTest, RoleRefusals) {
    // Builders on the wrong side send nothing.
    EXPECT_EQ(server->open(1), 0);
    EXPECT_EQ(server->hosview(wcp::MEETING_HOSTVIEW_LAYOUT_HIDE), 0);
    // The 77 marks the id. A refused call must leave it alone, since no request exists whose id
    // could be reported.
    wcp::MeetingPeripheralSyncRequestParm sync{77, "1"};
    EXPECT_EQ(server->peripheralSync(sync), 0);
    EXPECT_EQ(sync.messageId, 77);
    EXPECT_EQ(server->requestSetup(), 0);
    EXPECT_EQ(client->acceptOpen(1, 1), 0);
    EXPECT_EQ(client->reportStart(1, 1, true), 0);
    EXPECT_EQ(client->stateNotify(1, 1, wcp::MEETING_STATE_HOSTVIEW_PLAY), 0);
    EXPECT_EQ(client->vacancyNotify(1, true), 0);
    wcp::MeetingPeripheralSyncResponseParm flags;
    EXPECT_EQ(client->reportPeripheralSync(flags), 0);
    // Checked before anything is sent on purpose, so these two lines cover all the refusals above.
    EXPECT_TRUE(pair.clientSent().empty());
    EXPECT_TRUE(pair.serverSent().empty());
    EXPECT_TRUE(pair.serverPlatform.logged("MeetingModule::open The module role was initialized to the server."));
    EXPECT_TRUE(pair.clientPlatform.logged("MeetingModule::stateNotify role not server"));

    // The peripheral and vacancy news are for clients only.
    wcp::MeetingPeripheralUpdateNotificationParm update;
    // This builder has no role check on the client, so the call succeeds and the frame goes out;
    // it is the server that drops it on arrival.
    ASSERT_EQ(client->peripheralUpdateNotify(update), 1);
    // Injected as text because vacancyNotify refuses to build this message on the client.
    pair.toServer(R"({"jsonrpc":"2.0","method":"Meeting.VacancyNotify","params":{"ClientID":"1"}})");
    pair.pump();
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_TRUE(pair.serverPlatform.logged("MeetingModule::jsonNotificationMessageHandler The module role was initialized to the server."));
    // A client-role module takes no requests.
    pair.toClient(R"({"id":5,"jsonrpc":"2.0","method":"Meeting.Open","params":{"SessionID":"1"}})");
    pair.pump();
    // The request is well formed and names a known method, so the role of the module is the reason
    // it is ignored.
    EXPECT_TRUE(sender.calls.empty());
}

// Shows which requests the server answers with an error before its handler hears of them, and that
// a duplicate does not disturb the request already waiting.
TEST_F(MeetingTest, ReceiverRefusals) {
    struct Case {
        const char* request;
        int code;
    };
    // A missing SessionID, a numeric one and missing params all give -32003, while an unknown
    // method gives -32601 even with usable params.
    const Case cases[] = {
        {R"({"id":20,"jsonrpc":"2.0","method":"Meeting.Start","params":{}})", -32003},
        {R"({"id":21,"jsonrpc":"2.0","method":"Meeting.Start","params":{"SessionID":3}})", -32003},
        {R"({"id":22,"jsonrpc":"2.0","method":"Meeting.HostViewLayout"})", -32003},
        {R"({"id":23,"jsonrpc":"2.0","method":"Meeting.Sleep","params":{"SessionID":"1"}})", -32601},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        pair.clearSent();
        pair.toServer(c.request);
        pair.pump();
        EXPECT_EQ(serverErrorCode(), c.code);
    }
    // One check after the loop is enough, since calls is not cleared between the rows.
    EXPECT_TRUE(receiver.calls.empty());

    // A second request of a pending kind is refused; the first stays pending and is answered.
    pair.toServer(R"({"id":30,"jsonrpc":"2.0","method":"Meeting.HostViewLayout","params":{}})");
    pair.pump();
    ASSERT_EQ(receiver.calls, std::vector<std::string>{"hostViewLayoutRequest"});
    // Empty params are accepted and the missing Layout reads as split. The row with id 22, which
    // had no params at all, was refused.
    EXPECT_EQ(receiver.layoutReq.layout, wcp::MEETING_HOSTVIEW_LAYOUT_SPLIT);
    // Leaves just the refusal of the second request in the list, so that onlyFrame can be used.
    pair.clearSent();
    pair.toServer(R"({"id":31,"jsonrpc":"2.0","method":"Meeting.HostViewLayout","params":{"Layout":"hide"}})");
    pair.pump();
    EXPECT_EQ(onlyFrame(pair.serverSent()),
              R"({"error":{"code":-32007,"message":"The Same Request In Progress"},"id":31,"jsonrpc":"2.0"})");
    pair.clearSent();
    ASSERT_EQ(server->reportHostView(1, true), 1);
    // The answer goes to id 30, the request that was waiting, and not to the refused 31. The next
    // call finds nothing pending and returns 0.
    EXPECT_EQ(Json::parse(onlyFrame(pair.serverSent()))["id"], 30);
    EXPECT_EQ(server->reportHostView(1, true), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("MeetingModule::reportHostView mHostViewLayoutRequest not exist, client ID = 1"));
}

// Feeds hand-written open replies to the client to fix what it makes of absent members.
TEST_F(MeetingTest, ClientSideParsingEdges) {
    // Open replies: only "ClientID"; IsAccept false without RejectCode; without ClientID.
    struct Case {
        const char* result;
        bool upCall;
        bool isAccept;
    };
    // ClientID is required, and without it the reply is logged and no upcall follows. A missing
    // IsAccept counts as accepted, and a missing RejectCode reads as an empty string.
    const Case cases[] = {
        {R"({"ClientID":"7"})", true, true},
        {R"({"ClientID":"7","IsAccept":false})", true, false},
        {R"({"IsAccept":true})", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        sender.calls.clear();
        pair.clearSent();
        ASSERT_EQ(client->open(1), 1);
        // Throws away the request before the server can see it, so the one reply the client gets
        // is the one written below.
        pair.channels.dropQueued();
        // A reply is matched to its request by id, so the id has to be taken from the frame just
        // sent.
        const int id = pair.lastClientFrame()["id"].get<int>();
        pair.toClient(R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":)" + c.result + "}");
        pair.pump();
        EXPECT_EQ(sender.calls.size(), c.upCall ? 1u : 0u);
        if (c.upCall) {
            EXPECT_EQ(sender.openResp.isAccept, c.isAccept);
            EXPECT_EQ(sender.openResp.rejectCode, "");
        }
    }
    EXPECT_TRUE(pair.clientPlatform.logged("Can't find the client ID."));
}

class VoiceTest : public PairTest<wcp::VoiceModule, VoiceRecorder> {
protected:
    void SetUp() override { setUpModule("Voice"); }
};

TEST_F(VoiceTest, EveryRequestAndReply) {
    using E = Exchange<wcp::VoiceModule, VoiceRecorder>;
    using V = wcp::VoiceModule;
    using R = const VoiceRecorder&;
    // Voice requests name the client as well as the session, except for the state request, which
    // names the client alone.
    std::vector<E> exchanges = {
        {"open", [](V& m) { return m.open(3, 1); }, R"({"ClientID":"3","SessionID":"1"})", "openRequest",
         [](V& m) { return m.reportOpenSuccess(3, 1); }, R"({"IsAccept":true})", "openResponse",
         [](R rx, R tx) {
             EXPECT_EQ(rx.openReq.clientId, "3");
             EXPECT_EQ(rx.openReq.sessionId, "1");
             EXPECT_TRUE(tx.openResp.isAccept);
             // The reply holds nothing but IsAccept. Both ids in the upcall therefore come from
             // the request the client remembers.
             EXPECT_EQ(tx.openResp.clientId, "3");
             EXPECT_EQ(tx.openResp.sessionId, "1");
         }},
        {"open refused", [](V& m) { return m.open(3, 2); }, R"({"ClientID":"3","SessionID":"2"})", "openRequest",
         [](V& m) { return m.reportOpenFailure(3, 2, wcp::VoiceModule::VALUE_REJECT_MAX_DEVICES_REACHED); },
         R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})", "openResponse",
         [](R, R tx) {
             EXPECT_FALSE(tx.openResp.isAccept);
             EXPECT_EQ(tx.openResp.rejectCode, "RejectMaxDevicesReached");
         }},
        {"close", [](V& m) { return m.close(3, 1); }, R"({"ClientID":"3","SessionID":"1"})", "closeRequest",
         [](V& m) { return m.reportClose(3, 1); }, R"("OK")", "closeResponse",
         [](R, R tx) { EXPECT_EQ(tx.closeResp.sessionId, "1"); }},
        {"state", [](V& m) { return m.stateSync(5); }, R"({"ClientID":"5"})", "stateSyncRequest",
         [](V& m) { return m.reportState(5, true); }, R"({"ClientID":"5","VoiceControlState":true})",
         "stateSyncResponse",
         [](R, R tx) {
             EXPECT_EQ(tx.stateSyncResp.clientId, "5");
             EXPECT_TRUE(tx.stateSyncResp.voiceControlState);
         }},
    };
    runExchanges(*this, exchanges);
    // Left behind by the second answer that runExchanges attempts in the state row, where no
    // request is pending any more.
    EXPECT_TRUE(pair.serverPlatform.logged("VoiceModule::reportState mStateSyncRequest not exist, client ID = 5"));
}

TEST_F(VoiceTest, OpenReplyForms) {
    struct Case {
        const char* result;
        bool upCall;
        bool isAccept;
        const char* rejectCode;
    };
    // Open replies come in two forms, an object with IsAccept or a bare "OK" or "FAIL". A
    // RejectCode is passed on even when the open was accepted. An object without IsAccept and a
    // plain number cause no upcall.
    const Case cases[] = {
        {R"({"IsAccept":true,"RejectCode":"x"})", true, true, "x"},
        {R"("OK")", true, true, ""},
        {R"("FAIL")", true, false, ""},
        {R"({"RejectCode":"x"})", false, false, ""},
        {R"(17)", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        sender.calls.clear();
        // Must succeed in each row, including the last, which follows a reply that produced no
        // upcall.
        ASSERT_EQ(client->open(3, 1), 1);
        pair.channels.dropQueued();
        const int id = pair.lastClientFrame()["id"].get<int>();
        pair.toClient(R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":)" + c.result + "}");
        pair.pump();
        // Fatal on purpose: without an upcall, openResp would still hold the values of an earlier
        // row and the checks below would mean nothing.
        ASSERT_EQ(sender.calls.size(), c.upCall ? 1u : 0u);
        if (c.upCall) {
            EXPECT_EQ(sender.openResp.isAccept, c.isAccept);
            EXPECT_EQ(sender.openResp.rejectCode, c.rejectCode);
        }
    }
}

// State news travels from server to client and text from client to server, and each builder
// refuses the other side. Spoken text is private, so its path through the logs is checked as well.
TEST_F(VoiceTest, NotificationsAndTextPrivacy) {
    wcp::VoiceStateNotificationParm state{"4", true};
    ASSERT_EQ(server->stateNotify(state), 1) << "no Open needs to have been accepted";
    EXPECT_EQ(client->stateNotify(state), 0);
    EXPECT_TRUE(pair.clientPlatform.logged("VoiceModule::stateNotify voice not open success! "));
    pair.pump();
    ASSERT_EQ(sender.calls, std::vector<std::string>{"stateNotification"});
    EXPECT_TRUE(sender.state.voiceControlState);

    wcp::VoiceTextNotificationParm text{"4", "1", "call the secret number 0815"};
    EXPECT_EQ(server->textNotify(text), 0);
    ASSERT_EQ(client->textNotify(text), 1);
    // The text has to cross the wire in full; it is the logs that must leave it out.
    EXPECT_EQ(onlyFrame(pair.clientSent()),
              R"({"jsonrpc":"2.0","method":"Voice.TextNotify","params":{"ClientID":"4","SessionID":"1","TextContent":"call the secret number 0815"}})");
    pair.pump();
    ASSERT_EQ(receiver.calls, std::vector<std::string>{"textNotification"});
    EXPECT_EQ(receiver.text.content, "call the secret number 0815");
    // The content reaches no log line above the verbose level.
    for (const auto& line : pair.serverPlatform.logs()) {
        // A smaller level is a more severe one, so this picks every line that is logged even when
        // verbose output is off.
        if (line.level < wcp::Platform::WCP_LOG_VERBOSE) {
            EXPECT_EQ(line.text.find("secret number"), std::string::npos) << line.text;
        }
    }

    // Missing members are logged and dropped.
    receiver.calls.clear();
    pair.toServer(R"({"jsonrpc":"2.0","method":"Voice.TextNotify","params":{"ClientID":"4","TextContent":"hi"}})");
    pair.toClient(R"({"jsonrpc":"2.0","method":"Voice.StateNotify","params":{"ClientID":"4"}})");
    pair.pump();
    // This covers the text without a SessionID. The matching state message lacks VoiceControlState
    // and shows up in the client's log.
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_TRUE(pair.serverPlatform.logged("Can't find the text notification"));
    EXPECT_TRUE(pair.clientPlatform.logged("Can't find the state notification"));
}

TEST_F(VoiceTest, ReceiverRefusalsAndPending) {
    EXPECT_EQ(server->open(1, 1), 0);
    EXPECT_TRUE(pair.serverPlatform.logged("VoiceModule::open role not client"));
    EXPECT_EQ(client->reportClose(1, 1), 0);
    EXPECT_TRUE(pair.clientPlatform.logged("VoiceModule::reportClose role not server"));

    // All four requests are queued before the single pump, so the second Open arrives while the
    // first still waits for its answer.
    pair.toServer(R"({"id":40,"jsonrpc":"2.0","method":"Voice.Open","params":{"ClientID":"3","SessionID":"1"}})");
    pair.toServer(R"({"id":41,"jsonrpc":"2.0","method":"Voice.Open","params":{"ClientID":"3","SessionID":"2"}})");
    pair.toServer(R"({"id":42,"jsonrpc":"2.0","method":"Voice.Mute","params":{}})");
    pair.toServer(R"({"id":43,"jsonrpc":"2.0","method":"Voice.Close","params":{"ClientID":"3"}})");
    pair.pump();
    // The first Open alone reaches the handler. The others are a duplicate, an unknown method and
    // a Close that lacks its SessionID.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"openRequest"});
    auto frames = pair.serverSent();
    // The meeting module answers a missing SessionID with -32003, whereas here the Close gets no
    // reply at all, so its sender would wait in vain.
    ASSERT_EQ(frames.size(), 2u) << "the Close without SessionID is dropped";
    EXPECT_EQ(frames[0], R"({"error":{"code":-32007,"message":"The Same Request In Progress"},"id":41,"jsonrpc":"2.0"})");
    EXPECT_EQ(frames[1], R"({"error":{"code":-32601,"message":"Method not found"},"id":42,"jsonrpc":"2.0"})");
    pair.clearSent();
    ASSERT_EQ(server->reportOpenSuccess(3, 1), 1);
    // Neither the refused Open nor the two bad requests displaced the first one, which is still
    // answered under its own id 40.
    EXPECT_EQ(Json::parse(onlyFrame(pair.serverSent()))["id"], 40);
}

// The sender builds these two (when a module set-up names them) but sets no handler on them: what
// arrives for them is parsed and dropped, with nothing sent back and the connection left working.
TEST(SenderSide, MeetingAndVoiceWithoutAHandlerDropWhatArrives) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.bringUp());
    // Created on the client alone and given no handler, unlike the modules in the fixtures above.
    pair.client->createOptionalModule("Meeting", wcp::MODULE_SUPPORT_CLIENT);
    pair.client->createOptionalModule("Voice", wcp::MODULE_SUPPORT_CLIENT);
    // Makes sure both modules exist; otherwise the messages below would have no module to go to
    // and the test would not show what a missing handler does.
    ASSERT_NE(dynamic_cast<wcp::MeetingModule*>(pair.clientModule("Meeting")), nullptr);
    ASSERT_NE(dynamic_cast<wcp::VoiceModule*>(pair.clientModule("Voice")), nullptr);
    pair.clearSent();
    // Clears the set-up's log lines so that the level check at the end judges only the handling of
    // these three messages.
    pair.clientPlatform.clearLogs();
    pair.toClient(R"({"jsonrpc":"2.0","method":"Meeting.StateNotify","params":{"ClientID":"1","SessionID":"2","State":"hostview_play"}})");
    pair.toClient(R"({"jsonrpc":"2.0","method":"Meeting.VacancyNotify","params":{"ClientID":"1","HostviewVacancy":false}})");
    pair.toClient(R"({"jsonrpc":"2.0","method":"Voice.StateNotify","params":{"ClientID":"1","VoiceControlState":true}})");
    pair.pump();
    EXPECT_TRUE(pair.clientSent().empty());
    // Greater than the error level means less severe, so dropping a message for want of a handler
    // must not be logged as an error.
    for (const auto& line : pair.clientPlatform.logs()) EXPECT_GT(line.level, wcp::Platform::WCP_LOG_ERROR) << line.text;
    EXPECT_EQ(pair.clientState(), wcp::StateMachine::STATE_WORK);
}

}  // namespace
