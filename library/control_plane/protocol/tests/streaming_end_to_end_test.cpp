// The streaming and laser-pointer exchanges in the working state: a sender engine and a receiver
// engine of ours over the in-memory pair, each module driven from its own side, every frame checked
// byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "protocol/error_exceptions.h"
#include "session_fixture.h"

namespace {

using namespace sessiontest;
using wcp::StreamingModule;
using wcp::LaserPointerModule;

// Gives the exact bytes of a request, with the members in alphabetical order as the JSON library
// writes them. The id is put in without quotes and so becomes a number; params must already be
// JSON text. The tests use it both to state what a builder should send and to make frames that no
// builder would send.
std::string request(const std::string& id, const std::string& method, const std::string& params) {
    return R"({"id":)" + id + R"(,"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + "}";
}
// Has no id, which in JSON-RPC means that no reply is expected. Member order matters here too,
// since the result is compared with sent frames as text.
std::string notification(const std::string& method, const std::string& params) {
    return R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + "}";
}
// The message is inserted as it is, without escaping, so it must not contain quotes or
// backslashes. As with requests, the id goes in as a number.
std::string errorReply(const std::string& id, int code, const std::string& message) {
    return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("},"id":)" + id +
           R"(,"jsonrpc":"2.0"})";
}

// Drives one exchange a step at a time. A module's builder puts a frame in its side's list, the
// pump delivers it, the other module reads it and calls its recorder, and the test then answers
// with the builder of that other side. Each step can so be checked in both forms: the bytes that
// travelled and the record the host received.
class StreamingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        session.startToWork();
        // A failed assertion inside startToWork leaves only that function, not this one. Without
        // this check the setup would go on to use the modules of a session that did not start.
        if (HasFatalFailure()) return;
        client = session.clientStreaming();
        server = session.serverStreaming();
        // Frames are counted from the last mark, so the handshake that led to the working state
        // does not show up in the first list a test reads.
        session.mark();
    }

    // Sends one request with the builder, delivers it, and returns its frame.
    template <typename Builder>
    std::string sendFromClient(Builder build) {
        // The frames are read before the pump, so they are what the builder itself sent and not
        // something sent in response to the delivery. The builder has to return 1 and produce one
        // frame; if there is none, an empty text is returned and the test goes on to its own
        // checks.
        session.mark();
        EXPECT_EQ(build(), 1);
        auto frames = session.clientFrames();
        EXPECT_EQ(frames.size(), 1u);
        session.pump();
        return frames.empty() ? std::string() : frames.back();
    }
    // Runs a receiver builder and returns what it sent.
    template <typename Builder>
    std::vector<std::string> sendFromServer(Builder build, int expected = 1) {
        // Refusals are tested through this helper as well: expected is then 0 and the returned
        // list should be empty. The list is returned whole so that a test can also see that there
        // was no second frame.
        session.mark();
        EXPECT_EQ(build(), expected);
        auto frames = session.serverFrames();
        session.pump();
        return frames;
    }

    // Has to stay above the two recorder references, which are bound to its members when the
    // fixture is constructed; members are initialized in the order in which they are declared.
    Session session;
    StreamingModule* client = nullptr;
    StreamingModule* server = nullptr;
    StreamingRecorder& sent = session.serverStreamingRecorder;      // what the receiver's host saw
    StreamingRecorder& received = session.clientStreamingRecorder;  // what the sender's host saw
};

// Three opens in a row, each answered before the next, because the receiver holds one open request
// at a time. The builders take the ids as integers, while the frames and the records have them as
// text: 5 becomes "5".
TEST_F(StreamingEndToEnd, OpenAcceptedWithFileSharingAndRejected) {
    std::string open = sendFromClient([&] { return client->open(5); });
    const std::string id = idOf(open);
    EXPECT_EQ(open, request(id, "Streaming.Open", R"({"SessionID":"5"})"));
    ASSERT_EQ(sent.openRequests.size(), 1u);
    EXPECT_EQ(sent.openRequests[0].sessionId, "5");
    // The host gets the request's JSON-RPC id as messageId, and the response record further down
    // has the same number, so both hosts can tie their records to one exchange.
    EXPECT_EQ(std::to_string(sent.openRequests[0].messageId), id);

    auto reply = sendFromServer([&] { return server->acceptOpen(7, 5, true, {"jpeg", "png"}); });
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0],
              response(id, R"({"ClientID":"7","IsAccept":true,"IsSupportFileSharing":true,"SupportFileType":["jpeg","png"]})"));
    ASSERT_EQ(received.openResponses.size(), 1u);
    const auto& accepted = received.openResponses[0];
    EXPECT_TRUE(accepted.isAccept);
    EXPECT_EQ(accepted.clientId, "7");
    EXPECT_TRUE(accepted.isSupportFileSharing);
    EXPECT_EQ(accepted.supportFileType, (std::vector<std::string>{"jpeg", "png"}));
    EXPECT_EQ(std::to_string(accepted.messageId), id);
    // Answered once: a second answer finds nothing pending.
    EXPECT_EQ(server->acceptOpen(7, 5, false, {}), 0);
    EXPECT_TRUE(session.serverPlatform.logged("mOpenStreamingRequest not exist, client ID = 7, session ID = 5"));

    // Without file sharing the list is not sent even when given.
    std::string second = sendFromClient([&] { return client->open(6); });
    // The false here is for file sharing and not for the acceptance: IsAccept is still true in the
    // reply, and a refusal needs rejectOpen.
    reply = sendFromServer([&] { return server->acceptOpen(7, 6, false, {"gif"}); });
    EXPECT_EQ(reply.at(0), response(idOf(second), R"({"ClientID":"7","IsAccept":true,"IsSupportFileSharing":false})"));

    std::string third = sendFromClient([&] { return client->open(6); });
    reply = sendFromServer([&] { return server->rejectOpen(7, 6, "RejectMaxDevicesReached"); });
    EXPECT_EQ(reply.at(0), response(idOf(third), R"({"ClientID":"7","IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})"));
    ASSERT_EQ(received.openResponses.size(), 3u);
    EXPECT_FALSE(received.openResponses[2].isAccept);
    EXPECT_EQ(received.openResponses[2].rejectCode, "RejectMaxDevicesReached");
}

TEST_F(StreamingEndToEnd, OpenRefusedInLockModeReachesTheSenderAsARejection) {
    session.mark();
    // The open is called directly and not through sendFromClient, because that helper delivers at
    // once. The interception has to be in place before the delivery, and it needs the id of a
    // frame that has already been sent.
    ASSERT_EQ(client->open(5), 1);
    auto frames = session.clientFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto lock = std::make_shared<wcp::InterceptResult>();
    lock->action = wcp::InterceptResult::INTERCEPT_REJECT_IN_LOCK_MODE;
    // The reply is made from this record, so it has to name the request that is really under way.
    // With another id the reply would not belong to the sender's pending open.
    lock->id = std::stoi(idOf(frames[0]));
    lock->clientId = 7;
    session.serverHost.interceptResult = lock;
    // One pump is enough for both directions: it delivers the open, the receiver answers it
    // without asking its streaming host, and the refusal travels back. The interception is removed
    // right after it.
    session.pump();
    session.serverHost.interceptResult.reset();

    EXPECT_TRUE(sent.openRequests.empty());
    auto replies = session.serverFrames();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], response(idOf(frames[0]), R"({"ClientID":"7","IsAccept":false,"RejectCode":"RejectMethodInLockMode"})"));
    // The sender's host sees an ordinary rejected open with a reject code, so it needs no special
    // handling for the lock mode.
    ASSERT_EQ(received.openResponses.size(), 1u);
    EXPECT_FALSE(received.openResponses[0].isAccept);
    EXPECT_EQ(received.openResponses[0].rejectCode, "RejectMethodInLockMode");
    EXPECT_EQ(received.openResponses[0].clientId, "7");
}

// Setup is a notification, so neither side answers it and several can be sent one after another.
// The description and the candidate travel in separate frames, and both keys are there each time,
// with an empty text for the one that is not being sent.
TEST_F(StreamingEndToEnd, SetupCarriesTheDescriptionAndCandidatesBothWays) {
    const std::string offer = "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\n";
    // Although it is JSON, the candidate travels as a string and has to come out of the other side
    // character for character.
    const std::string candidate = R"({"candidate":"candidate:1 1 udp 2122260223 192.168.1.2 50000 typ host","sdpMid":"0","sdpMLineIndex":0})";

    session.mark();
    ASSERT_EQ(client->setupNotify(7, 5, wcp::STREAMING_TYPE_SCREEN, offer, ""), 1);
    ASSERT_EQ(client->setupNotify(7, 5, wcp::STREAMING_TYPE_SCREEN, "", candidate), 1);
    auto frames = session.clientFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Json(...).dump() adds the quotes and escapes the line ends of the description just as the
    // frame has them; putting the raw text between quotes would not give valid JSON.
    EXPECT_EQ(frames[0], notification("Streaming.Setup", R"({"ClientID":"7","ICE":"","SDP":)" + Json(offer).dump() +
                                                             R"(,"SessionID":"5","Type":"screen"})"));
    EXPECT_EQ(frames[1], notification("Streaming.Setup", R"({"ClientID":"7","ICE":)" + Json(candidate).dump() +
                                                             R"(,"SDP":"","SessionID":"5","Type":"screen"})"));
    session.pump();
    ASSERT_EQ(sent.setups.size(), 2u);
    EXPECT_EQ(sent.setups[0].sdp, offer);
    EXPECT_EQ(sent.setups[0].ice, "");
    EXPECT_EQ(sent.setups[1].ice, candidate);
    EXPECT_EQ(sent.setups[1].type, wcp::STREAMING_TYPE_SCREEN);
    EXPECT_EQ(sent.setups[1].clientId, "7");
    EXPECT_EQ(sent.setups[1].sessionId, "5");

    // The receiver answers with the same builder, in its own role.
    const std::string answer = "v=0\r\no=- 3 4 IN IP4 127.0.0.1\r\n";
    ASSERT_EQ(server->setupNotify(7, 5, wcp::STREAMING_TYPE_SCREEN, answer, ""), 1);
    ASSERT_EQ(server->setupNotify(7, 5, wcp::STREAMING_TYPE_SCREEN, "", candidate), 1);
    session.pump();
    ASSERT_EQ(received.setups.size(), 2u);
    EXPECT_EQ(received.setups[0].sdp, answer);
    EXPECT_EQ(received.setups[1].ice, candidate);

    // A type without a word is not sent, on either side.
    session.mark();
    // The type is turned into a word for the frame. STREAMING_TYPE_NONE and the out-of-range 11
    // have none, so the builder returns 0 and sends nothing, rather than a frame that the receiver
    // would have to drop.
    EXPECT_EQ(client->setupNotify(7, 5, wcp::STREAMING_TYPE_NONE, offer, ""), 0);
    EXPECT_EQ(client->setupNotify(7, 5, static_cast<wcp::StreamingType>(11), offer, ""), 0);
    EXPECT_TRUE(session.clientFrames().empty());
    EXPECT_TRUE(session.clientPlatform.logged("not handle streaming type, type = 11"));
}

// Follows two starts, one that succeeds and one that fails. The start replies have no session id,
// so the "5" and "6" in the sender's records come from the requests that it remembers.
TEST_F(StreamingEndToEnd, StartWithTheFullscreenClientAndItsFailure) {
    std::string start = sendFromClient([&] { return client->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN); });
    EXPECT_EQ(start, request(idOf(start), "Streaming.Start", R"({"Focus":false,"Position":"auto","SessionID":"5","Type":"screen"})"));
    ASSERT_EQ(sent.startRequests.size(), 1u);
    EXPECT_FALSE(sent.startRequests[0].focus);
    EXPECT_EQ(sent.startRequests[0].position, wcp::STREAMING_POSITION_AUTO);
    EXPECT_EQ(sent.startRequests[0].type, wcp::STREAMING_TYPE_SCREEN);

    auto reply = sendFromServer([&] { return server->reportStart(7, 5, true, 3); });
    // The key is written FullscreenClentID in the frame. The texts are compared byte for byte and
    // a peer looks the key up by this spelling, so it is part of the protocol.
    EXPECT_EQ(reply.at(0), response(idOf(start), R"({"FullscreenClentID":3,"result":"OK"})"));
    ASSERT_EQ(received.startResponses.size(), 1u);
    EXPECT_TRUE(received.startResponses[0].isSuccess);
    EXPECT_EQ(received.startResponses[0].fullscreenClientId, 3);
    EXPECT_EQ(received.startResponses[0].sessionId, "5");

    // Position 5 leaves "Position" out; focus true travels as a boolean.
    start = sendFromClient([&] { return client->start(6, true, wcp::STREAMING_POSITION_NONE, wcp::STREAMING_TYPE_WINDOW); });
    EXPECT_EQ(start, request(idOf(start), "Streaming.Start", R"({"Focus":true,"SessionID":"6","Type":"window"})"));
    EXPECT_EQ(sent.startRequests.at(1).position, wcp::STREAMING_POSITION_NONE);
    // The 3 given here is not sent: a failure is the bare text "FAIL", without an object to hold
    // an id. The sender therefore reports -1, its value for no fullscreen client.
    reply = sendFromServer([&] { return server->reportStart(7, 6, false, 3); });
    EXPECT_EQ(reply.at(0), response(idOf(start), R"("FAIL")"));
    ASSERT_EQ(received.startResponses.size(), 2u);
    EXPECT_FALSE(received.startResponses[1].isSuccess);
    EXPECT_EQ(received.startResponses[1].fullscreenClientId, -1);
    EXPECT_EQ(received.startResponses[1].sessionId, "6");
}

TEST_F(StreamingEndToEnd, StartRefusedForTypeUsesNoRequestId) {
    session.mark();
    EXPECT_EQ(client->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_NONE), 0);
    EXPECT_EQ(client->start(5, false, wcp::STREAMING_POSITION_AUTO, static_cast<wcp::StreamingType>(11)), 0);
    EXPECT_TRUE(session.clientFrames().empty());
    // The 0 in the log is the numeric value of STREAMING_TYPE_NONE; a refused type is logged as
    // its number because it has no word.
    EXPECT_TRUE(session.clientPlatform.logged("StreamingModule::start not handle streaming type, type = 0"));
    // Two requests in a row take consecutive ids, whatever was refused in between.
    std::string first = sendFromClient([&] { return client->stop(5); });
    std::string second = sendFromClient([&] { return client->split(5); });
    EXPECT_EQ(std::stoi(idOf(second)), std::stoi(idOf(first)) + 1);
}

// The module answers this request itself. Its session id is right, so it isn't an invalid session,
// but a type that can't be read leaves nothing to pass to the host, and the sender still has to
// get a result for id 90.
TEST_F(StreamingEndToEnd, StartWithAnUnknownTypeIsAnsweredAsFailed) {
    // The sender's builder never sends such a word; another sender might, and must not wait for ever.
    session.injectToServer(request("90", "Streaming.Start", R"({"Focus":false,"SessionID":"5","Type":"hologram"})"));
    EXPECT_TRUE(sent.startRequests.empty());
    EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{response("90", R"("FAIL")")}));
    EXPECT_TRUE(session.serverPlatform.logged("Can't find the parameter of type."));
    // Nothing was kept: the next start is accepted.
    sendFromClient([&] { return client->start(5, false, wcp::STREAMING_POSITION_0, wcp::STREAMING_TYPE_MEDIA); });
    ASSERT_EQ(sent.startRequests.size(), 1u);
    EXPECT_EQ(sent.startRequests[0].type, wcp::STREAMING_TYPE_MEDIA);
    EXPECT_EQ(sent.startRequests[0].position, wcp::STREAMING_POSITION_0);
}

// The first five fields are what the builder is given, params is what travels, and the rest is
// what the receiver's host gets. Input and read-back are kept apart because they can differ: an
// action of 9 goes in and STREAMING_CONTROL_NONE comes out.
struct ControlCase {
    wcp::StreamingControl action;
    wcp::StreamingFocus focus;
    wcp::StreamingPosition position;
    // -1 means that no file is addressed, so FileIndex is left out.
    int fileIndex;
    std::string fileMatrix;
    std::string params;  // exactly what travels
    // what the receiver reads back
    wcp::StreamingControl readAction;
    wcp::StreamingFocus readFocus;
    wcp::StreamingPosition readPosition;
    // The record holds the index as text. When the key is missing it reads "-1", the same meaning
    // that -1 has on the sending side.
    std::string readFileIndex;
};

// Checks which arguments put a key in the frame. SessionID is in every case; the others appear
// when their argument has a value. FileMatrix depends on other arguments: it goes out with seek,
// with volume or with a file index, so the "m" of the first case is left out, while an index of 2
// brings FileMatrix even though the matrix is empty.
TEST_F(StreamingEndToEnd, ControlLeavesOutEveryKeyWithoutAValue) {
    using namespace wirelesscollaborationprotocol;
    const ControlCase cases[] = {
        {STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "m", R"({"SessionID":"5"})",
         STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "", R"({"Action":"pause","SessionID":"5"})",
         STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_RESUME, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "", R"({"Action":"resume","SessionID":"5"})",
         STREAMING_CONTROL_RESUME, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_MUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "", R"({"Action":"mute","SessionID":"5"})",
         STREAMING_CONTROL_MUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_UNMUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "", R"({"Action":"unmute","SessionID":"5"})",
         STREAMING_CONTROL_UNMUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
        // Full screen and split screen as the session controller asks for them.
        {STREAMING_CONTROL_STOP_ALL, STREAMING_FOCUS_TRUE, STREAMING_POSITION_NONE, -1, "",
         R"({"Action":"stopAll","Focus":true,"SessionID":"5"})", STREAMING_CONTROL_STOP_ALL, STREAMING_FOCUS_TRUE,
         STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_NONE, STREAMING_FOCUS_FALSE, STREAMING_POSITION_NONE, -1, "", R"({"Focus":false,"SessionID":"5"})",
         STREAMING_CONTROL_NONE, STREAMING_FOCUS_FALSE, STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_3, -1, "", R"({"Position":"3","SessionID":"5"})",
         STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_3, "-1"},
        {STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_AUTO, -1, "", R"({"Position":"auto","SessionID":"5"})",
         STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_AUTO, "-1"},
        // Seek and volume carry the matrix alone; a file index brings both keys.
        {STREAMING_CONTROL_SEEK, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "t=12",
         R"({"Action":"seek","FileMatrix":"t=12","SessionID":"5"})", STREAMING_CONTROL_SEEK, STREAMING_FOCUS_NONE,
         STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_VOLUME, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1, "40",
         R"({"Action":"volume","FileMatrix":"40","SessionID":"5"})", STREAMING_CONTROL_VOLUME, STREAMING_FOCUS_NONE,
         STREAMING_POSITION_NONE, "-1"},
        {STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, 2, "",
         R"({"Action":"pause","FileIndex":"2","FileMatrix":"","SessionID":"5"})", STREAMING_CONTROL_PAUSE,
         STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "2"},
        // Values outside the enumerations are left out, not refused.
        {static_cast<StreamingControl>(9), static_cast<StreamingFocus>(7), static_cast<StreamingPosition>(9), -1, "x",
         R"({"SessionID":"5"})", STREAMING_CONTROL_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, "-1"},
    };
    // Each case has to be answered before the next begins. A control request left pending would
    // make the receiver refuse the following one as a duplicate, and the loop would then compare
    // old records.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        std::string frame = sendFromClient([&] { return client->control(5, c.action, c.focus, c.position, c.fileIndex, c.fileMatrix); });
        EXPECT_EQ(frame, request(idOf(frame), "Streaming.Control", c.params));
        // The newest record is read with back(), which must not be called on an empty list, so the
        // check is an assertion. The comparison of messageId with the frame's id below shows that
        // the record is from this request and not from an earlier case.
        ASSERT_FALSE(sent.controlRequests.empty());
        const auto& read = sent.controlRequests.back();
        EXPECT_EQ(read.action, c.readAction);
        EXPECT_EQ(read.focus, c.readFocus);
        EXPECT_EQ(read.position, c.readPosition);
        EXPECT_EQ(read.fileIndex, c.readFileIndex);
        EXPECT_EQ(std::to_string(read.messageId), idOf(frame));
        auto reply = sendFromServer([&] { return server->reportControl(7, 5, true); });
        EXPECT_EQ(reply.at(0), response(idOf(frame), R"("OK")"));
        ASSERT_FALSE(received.controlResponses.empty());
        EXPECT_TRUE(received.controlResponses.back().isSuccess);
    }
}

// A failure is a normal reply with the text "FAIL", not a JSON-RPC error. It frees the slot on the
// receiver and ends the sender's wait in the same way as a success.
TEST_F(StreamingEndToEnd, FailedStopAndControlAreAnsweredToo) {
    std::string control = sendFromClient([&] {
        return client->control(5, wcp::STREAMING_CONTROL_MUTE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE, -1, "");
    });
    auto reply = sendFromServer([&] { return server->reportControl(7, 5, false); });
    EXPECT_EQ(reply, (std::vector<std::string>{response(idOf(control), R"("FAIL")")}));
    ASSERT_EQ(received.controlResponses.size(), 1u);
    EXPECT_FALSE(received.controlResponses[0].isSuccess);
    // The reply is just a text, so the session id in the record comes from the request that the
    // sender kept.
    EXPECT_EQ(received.controlResponses[0].sessionId, "5");

    std::string stop = sendFromClient([&] { return client->stop(5); });
    EXPECT_EQ(stop, request(idOf(stop), "Streaming.Stop", R"({"SessionID":"5"})"));
    reply = sendFromServer([&] { return server->reportStop(7, 5, false); });
    EXPECT_EQ(reply, (std::vector<std::string>{response(idOf(stop), R"("FAIL")")}));
    ASSERT_EQ(received.stopResponses.size(), 1u);
    EXPECT_FALSE(received.stopResponses[0].isSuccess);
    // The slot was emptied: a following stop is accepted and can succeed.
    stop = sendFromClient([&] { return client->stop(5); });
    EXPECT_EQ(sent.stopRequests.size(), 2u);
    reply = sendFromServer([&] { return server->reportStop(7, 5, true); });
    EXPECT_EQ(reply.at(0), response(idOf(stop), R"("OK")"));
    EXPECT_TRUE(received.stopResponses.at(1).isSuccess);
    // Covers the failed and the successful exchanges together: the sender must keep no entry for a
    // request that has had its reply, whatever the reply said.
    EXPECT_EQ(session.client->pendingRequestCount(), 0u);
}

// Split has its own failure word: "Failed", where stop, control and start use "FAIL". Its report
// also takes only the client id, without a session id.
TEST_F(StreamingEndToEnd, SplitOkAndFailed) {
    std::string split = sendFromClient([&] { return client->split(5); });
    EXPECT_EQ(split, request(idOf(split), "Streaming.Split", R"({"SessionID":"5"})"));
    auto reply = sendFromServer([&] { return server->reportSplit(7, true); });
    EXPECT_EQ(reply.at(0), response(idOf(split), R"("OK")"));
    split = sendFromClient([&] { return client->split(5); });
    reply = sendFromServer([&] { return server->reportSplit(7, false); });
    EXPECT_EQ(reply.at(0), response(idOf(split), R"("Failed")"));
    ASSERT_EQ(received.splitResponses.size(), 2u);
    EXPECT_TRUE(received.splitResponses[0].isSuccess);
    EXPECT_FALSE(received.splitResponses[1].isSuccess);
    // No fullscreen client is named in the reply, so the record holds -1, while the session id is
    // filled in from the request.
    EXPECT_EQ(received.splitResponses[1].fullscreenClientId, -1);
    EXPECT_EQ(received.splitResponses[1].sessionId, "5");
    // Nothing pending: refused quietly.
    EXPECT_TRUE(sendFromServer([&] { return server->reportSplit(7, true); }, 0).empty());
}

// A close has no failure form: the report takes no success flag, and the reply is an object with
// the client id where stop and control answer with a plain "OK".
TEST_F(StreamingEndToEnd, CloseIsAnsweredWithTheClientId) {
    std::string close = sendFromClient([&] { return client->close(5); });
    EXPECT_EQ(close, request(idOf(close), "Streaming.Close", R"({"SessionID":"5"})"));
    ASSERT_EQ(sent.closeRequests.size(), 1u);
    auto reply = sendFromServer([&] { return server->reportClose(7, 5); });
    EXPECT_EQ(reply.at(0), response(idOf(close), R"({"ClientID":"7"})"));
    ASSERT_EQ(received.closeResponses.size(), 1u);
    EXPECT_EQ(received.closeResponses[0].clientId, "7");
}

// Holds the request and its answer as functions, so that one loop can take kinds with different
// arguments through the same steps.
struct DuplicateCase {
    const char* method;
    std::function<int(StreamingModule*)> send;
    std::function<int(StreamingModule*)> answer;
    // JSON text of the result that the first request has to receive.
    std::string answerResult;
};

// Each kind of request has a slot for one pending request at the receiver, and a newcomer must not
// displace the one that is there. The laser pointer's open does it the other way round, as its own
// test shows.
TEST_F(StreamingEndToEnd, ASecondRequestOfAKindGetsItsOwnErrorWhileTheFirstIsStillAnswered) {
    const DuplicateCase cases[] = {
        {"Streaming.Open", [](StreamingModule* m) { return m->open(5); },
         [](StreamingModule* m) { return m->acceptOpen(7, 5, false, {}); }, R"({"ClientID":"7","IsAccept":true,"IsSupportFileSharing":false})"},
        {"Streaming.Close", [](StreamingModule* m) { return m->close(5); },
         [](StreamingModule* m) { return m->reportClose(7, 5); }, R"({"ClientID":"7"})"},
        {"Streaming.Start",
         [](StreamingModule* m) { return m->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN); },
         [](StreamingModule* m) { return m->reportStart(7, 5, true, 7); }, R"({"FullscreenClentID":7,"result":"OK"})"},
        {"Streaming.Stop", [](StreamingModule* m) { return m->stop(5); },
         [](StreamingModule* m) { return m->reportStop(7, 5, true); }, R"("OK")"},
        {"Streaming.Control",
         [](StreamingModule* m) {
             return m->control(5, wcp::STREAMING_CONTROL_PAUSE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE, -1, "");
         },
         [](StreamingModule* m) { return m->reportControl(7, 5, true); }, R"("OK")"},
        {"Streaming.Split", [](StreamingModule* m) { return m->split(5); },
         [](StreamingModule* m) { return m->reportSplit(7, true); }, R"("OK")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        session.mark();
        // Both requests are sent before the pump, so the second arrives while the first is
        // unanswered. The sender itself doesn't hold the second one back; the refusal comes from
        // the receiver.
        ASSERT_EQ(c.send(client), 1);
        ASSERT_EQ(c.send(client), 1);
        auto requests = session.clientFrames();
        ASSERT_EQ(requests.size(), 2u);
        session.pump();
        const std::string first = idOf(requests[0]);
        const std::string second = idOf(requests[1]);
        // The single frame at this point is the error, and it has the second request's id. With
        // ids 10 and 11, for example, 11 gets the error at once and 10 waits for the host's
        // answer, which must then have id 10 and be the only frame.
        EXPECT_EQ(session.serverFrames(),
                  (std::vector<std::string>{errorReply(second, -32007, "The Same Request In Progress")}));
        EXPECT_TRUE(session.serverPlatform.logged(std::string("Still had the same request in progress. (") + c.method + ")"));
        auto reply = sendFromServer([&] { return c.answer(server); });
        EXPECT_EQ(reply, (std::vector<std::string>{response(first, c.answerResult)}));
        // After the answer the kind is free again.
        ASSERT_EQ(c.send(client), 1);
        session.pump();
        EXPECT_EQ(c.answer(server), 1);
        session.pump();
    }
    // Three requests of a kind are sent, but the receiver's host sees two, because the duplicate
    // is stopped before it. The sender's host gets two responses as well: the error for the
    // duplicate isn't reported, since the first request is still to be answered.
    EXPECT_EQ(sent.openRequests.size(), 2u);
    EXPECT_EQ(sent.splitRequests.size(), 2u);
    EXPECT_EQ(received.openResponses.size(), 2u);
    EXPECT_EQ(received.startResponses.size(), 2u);
    EXPECT_EQ(received.splitResponses.size(), 2u);
}

// The session id is required before anything else. The first list has five ways of lacking it: an
// empty object, no params at all, an array, a number in place of text and a key in different case.
// All of them get the same error, while a wrong type in another member gets "Invalid params".
TEST_F(StreamingEndToEnd, RequestsWithoutASessionAreInvalid) {
    const std::vector<std::string> malformed = {
        request("41", "Streaming.Open", "{}"),
        R"({"id":42,"jsonrpc":"2.0","method":"Streaming.Close"})",
        request("43", "Streaming.Start", R"(["5"])"),
        request("44", "Streaming.Stop", R"({"SessionID":5})"),
        request("45", "Streaming.Split", R"({"SessionId":"5"})"),
    };
    for (const auto& text : malformed) {
        SCOPED_TRACE(text);
        session.mark();
        session.injectToServer(text);
        // The id is read back from the malformed text, so a case can be added without stating its
        // id twice.
        const std::string id = std::to_string(Json::parse(text).at("id").get<int>());
        EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{errorReply(id, -32003, "Invalid session")}));
    }
    // None of the five may have reached the host, and the open that follows would be refused as a
    // duplicate if one of them had been stored.
    EXPECT_TRUE(sent.names.empty());
    // Nothing was stored: a proper open is accepted at once.
    sendFromClient([&] { return client->open(5); });
    EXPECT_EQ(sent.openRequests.size(), 1u);

    // Members of the wrong type are refused with "Invalid params", never read.
    session.mark();
    session.injectToServer(request("46", "Streaming.Start", R"({"Focus":"yes","SessionID":"5","Type":"screen"})"));
    session.injectToServer(request("47", "Streaming.Control", R"({"Action":3,"SessionID":"5"})"));
    EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{errorReply("46", -32602, "Invalid params"),
                                                                errorReply("47", -32602, "Invalid params")}));
    EXPECT_TRUE(sent.startRequests.empty());
    EXPECT_TRUE(sent.controlRequests.empty());

    // A method of the module's prefix that it does not know.
    session.mark();
    // The session id is valid here, so the error is about the method name alone. Even an unknown
    // method gets a reply, because a request without one would leave its sender waiting.
    session.injectToServer(request("48", "Streaming.Pause", R"({"SessionID":"5"})"));
    EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{errorReply("48", -32601, "Method not found")}));
}

// JSON-RPC allows text as an id. The record's messageId is a number and can't hold "open-1", so it
// is 0, but the reply still has the original id. The answer is therefore made from the stored
// request and not from messageId.
TEST_F(StreamingEndToEnd, ATextIdIsAnsweredWithThatId) {
    session.mark();
    session.injectToServer(R"({"id":"open-1","jsonrpc":"2.0","method":"Streaming.Open","params":{"SessionID":"5"}})");
    ASSERT_EQ(sent.openRequests.size(), 1u);
    EXPECT_EQ(sent.openRequests[0].messageId, 0);
    EXPECT_EQ(server->rejectOpen(7, 5, "RejectNone"), 1);
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{R"({"id":"open-1","jsonrpc":"2.0","result":{"ClientID":"7","IsAccept":false,"RejectCode":"RejectNone"}})"}));
}

// There is no field for the focus that is read back: it is the one that was sent, or none, and the
// test works it out.
struct StateCase {
    wcp::StreamingState state;
    wcp::StreamingFocus focus;
    wcp::StreamingPosition position;
    wcp::StreamingStateChangeReason reason;
    std::string params;
    wcp::StreamingState readState;
    wcp::StreamingPosition readPosition;
    wcp::StreamingStateChangeReason readReason;
};

// A value of none leaves its key out, but a value outside the enumeration sends the key with an
// empty text, unlike in a control request, which leaves both out. The last case shows it with
// state 12, position 8 and reason 4: three empty texts travel, and each is read back as none.
TEST_F(StreamingEndToEnd, StateNotificationsMapBothWays) {
    using namespace wirelesscollaborationprotocol;
    const StateCase cases[] = {
        {STREAMING_STATE_PLAYING, STREAMING_FOCUS_TRUE, STREAMING_POSITION_AUTO, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","Focus":true,"Position":"auto","SessionID":"5","State":"playing","Value":"v"})",
         STREAMING_STATE_PLAYING, STREAMING_POSITION_AUTO, STREAMING_STATE_CHANGE_REASON_NONE},
        {STREAMING_STATE_PAUSED, STREAMING_FOCUS_FALSE, STREAMING_POSITION_0, STREAMING_STATE_CHANGE_REASON_REQUEST_FAIL,
         R"({"ClientID":"7","Focus":false,"Position":"0","Reason":"RequestFail","SessionID":"5","State":"paused","Value":"v"})",
         STREAMING_STATE_PAUSED, STREAMING_POSITION_0, STREAMING_STATE_CHANGE_REASON_REQUEST_FAIL},
        {STREAMING_STATE_MUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON,
         R"({"ClientID":"7","Reason":"MuteIsOn","SessionID":"5","State":"mute","Value":"v"})", STREAMING_STATE_MUTE,
         STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON},
        {STREAMING_STATE_STOPPED, STREAMING_FOCUS_NONE, STREAMING_POSITION_2, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","Position":"2","SessionID":"5","State":"stopped","Value":"v"})", STREAMING_STATE_STOPPED,
         STREAMING_POSITION_2, STREAMING_STATE_CHANGE_REASON_NONE},
        {STREAMING_STATE_UNMUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_1, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","Position":"1","SessionID":"5","State":"unmute","Value":"v"})", STREAMING_STATE_UNMUTE,
         STREAMING_POSITION_1, STREAMING_STATE_CHANGE_REASON_NONE},
        {STREAMING_STATE_SEEK, STREAMING_FOCUS_NONE, STREAMING_POSITION_3, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","Position":"3","SessionID":"5","State":"seek","Value":"v"})", STREAMING_STATE_SEEK,
         STREAMING_POSITION_3, STREAMING_STATE_CHANGE_REASON_NONE},
        {STREAMING_STATE_VOLUME, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","SessionID":"5","State":"volume","Value":"v"})", STREAMING_STATE_VOLUME,
         STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_NONE},
        {STREAMING_STATE_NONE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_NONE,
         R"({"ClientID":"7","SessionID":"5","Value":"v"})", STREAMING_STATE_NONE, STREAMING_POSITION_NONE,
         STREAMING_STATE_CHANGE_REASON_NONE},
        // Outside the enumerations the key goes out empty and reads back as none.
        {static_cast<StreamingState>(12), STREAMING_FOCUS_NONE, static_cast<StreamingPosition>(8),
         static_cast<StreamingStateChangeReason>(4),
         R"({"ClientID":"7","Position":"","Reason":"","SessionID":"5","State":"","Value":"v"})", STREAMING_STATE_NONE,
         STREAMING_POSITION_NONE, STREAMING_STATE_CHANGE_REASON_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        auto frames = sendFromServer([&] { return server->stateNotify(7, 5, c.state, c.focus, c.position, c.reason, "v"); });
        EXPECT_EQ(frames, (std::vector<std::string>{notification("Streaming.StateNotify", c.params)}));
        ASSERT_FALSE(received.states.empty());
        const auto& read = received.states.back();
        EXPECT_EQ(read.clientId, "7");
        EXPECT_EQ(read.sessionId, "5");
        EXPECT_EQ(read.state, c.readState);
        // Focus is sent as a boolean, so there are just two values that can come back; without the
        // key the record has STREAMING_FOCUS_NONE.
        EXPECT_EQ(read.focus, (c.focus == STREAMING_FOCUS_TRUE || c.focus == STREAMING_FOCUS_FALSE) ? c.focus : STREAMING_FOCUS_NONE);
        EXPECT_EQ(read.position, c.readPosition);
        EXPECT_EQ(read.reason, c.readReason);
        EXPECT_EQ(read.value, "v");
    }
    // Only the two ids: every other member takes its "none".
    session.injectToClient(notification("Streaming.StateNotify", R"({"ClientID":"7","SessionID":"5"})"));
    // ClientID and SessionID are enough for a notification to be passed up. The missing members
    // have to be set to their none values, so that a host can't mistake leftovers for a reported
    // state.
    const auto& bare = received.states.back();
    EXPECT_EQ(bare.state, wcp::STREAMING_STATE_NONE);
    EXPECT_EQ(bare.focus, wcp::STREAMING_FOCUS_NONE);
    EXPECT_EQ(bare.position, wcp::STREAMING_POSITION_NONE);
    EXPECT_EQ(bare.reason, wcp::STREAMING_STATE_CHANGE_REASON_NONE);
    EXPECT_EQ(bare.value, "");
}

// The word that arrives and the action that the sender's host is told.
struct RequestControlCase {
    std::string action;  // "" = no "Action" key
    wcp::StreamingControl read;
};

// Here the receiver asks the sender to act, and since it is a notification there is no reply.
// Sending and reading treat an unsuitable action differently: the builder refuses seek with 0 and
// sends nothing, while an arriving "seek" is still passed up with the action none.
TEST_F(StreamingEndToEnd, RequestControlMapsOnlyTheFirstFiveWords) {
    using namespace wirelesscollaborationprotocol;
    auto frames = sendFromServer([&] { return server->requestControl(7, 5, STREAMING_CONTROL_STOP_ALL); });
    EXPECT_EQ(frames.at(0), notification("Streaming.RequestControl", R"({"Action":"stopAll","ClientID":"7","SessionID":"5"})"));
    frames = sendFromServer([&] { return server->requestControl(7, 5, STREAMING_CONTROL_NONE); });
    EXPECT_EQ(frames.at(0), notification("Streaming.RequestControl", R"({"ClientID":"7","SessionID":"5"})"));
    EXPECT_TRUE(sendFromServer([&] { return server->requestControl(7, 5, STREAMING_CONTROL_SEEK); }, 0).empty());
    EXPECT_TRUE(session.serverPlatform.logged("not handle this action 6"));
    ASSERT_EQ(received.requestControls.size(), 2u);
    EXPECT_EQ(received.requestControls[0].action, STREAMING_CONTROL_STOP_ALL);
    EXPECT_EQ(received.requestControls[1].action, STREAMING_CONTROL_NONE);

    // The words are compared exactly, so "Pause" with a capital is unknown. Unknown words, the two
    // words that belong to control requests and a missing key all end as STREAMING_CONTROL_NONE,
    // and the notification still reaches the host in each case.
    const RequestControlCase cases[] = {
        {"pause", STREAMING_CONTROL_PAUSE},  {"resume", STREAMING_CONTROL_RESUME}, {"mute", STREAMING_CONTROL_MUTE},
        {"unmute", STREAMING_CONTROL_UNMUTE}, {"stopAll", STREAMING_CONTROL_STOP_ALL}, {"seek", STREAMING_CONTROL_NONE},
        {"volume", STREAMING_CONTROL_NONE},  {"Pause", STREAMING_CONTROL_NONE},    {"", STREAMING_CONTROL_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        std::string params = c.action.empty() ? R"({"ClientID":"7","SessionID":"5"})"
                                              : R"({"Action":")" + c.action + R"(","ClientID":"7","SessionID":"5"})";
        session.injectToClient(notification("Streaming.RequestControl", params));
        ASSERT_FALSE(received.requestControls.empty());
        EXPECT_EQ(received.requestControls.back().action, c.read);
    }
}

// These two notifications have ClientID as a number, where the other streaming messages have it as
// text. The reader is strict about it: "7" in quotes is dropped, although the same text would be
// right in a state notification.
TEST_F(StreamingEndToEnd, FloatingStateAndLayoutTravelAsNumbers) {
    auto frames = sendFromServer([&] { return server->notifyFloatingState(7, true); });
    EXPECT_EQ(frames.at(0), notification("Streaming.FloatingStateNotify", R"({"ClientID":7,"FloatingState":true})"));
    frames = sendFromServer([&] { return server->notifyFullScreenLayout(7, 9); });
    EXPECT_EQ(frames.at(0), notification("Streaming.LayoutNotify", R"({"ClientID":7,"FullscreenClentID":9})"));
    EXPECT_EQ(received.floatings, (std::vector<std::pair<int, bool>>{{7, true}}));
    EXPECT_EQ(received.layouts, (std::vector<std::pair<int, int>>{{7, 9}}));

    // Missing or mistyped members drop the notification.
    session.injectToClient(notification("Streaming.FloatingStateNotify", R"({"ClientID":7})"));
    session.injectToClient(notification("Streaming.FloatingStateNotify", R"({"ClientID":"7","FloatingState":true})"));
    session.injectToClient(notification("Streaming.LayoutNotify", R"({"ClientID":7,"FullscreenClentID":"9"})"));
    // The counts are still those of the two good notifications, so none of the three bad ones was
    // passed up with a guessed value.
    EXPECT_EQ(received.floatings.size(), 1u);
    EXPECT_EQ(received.layouts.size(), 1u);
    EXPECT_TRUE(session.clientPlatform.logged("Invalid notification."));
}

TEST_F(StreamingEndToEnd, MalformedRepliesAndNotificationsAreDroppedNotRead) {
    // Replies to real requests, with the wrong types where the sender reads.
    std::vector<std::pair<std::function<int()>, std::string>> replies = {
        {[&] { return client->open(5); }, R"({"ClientID":7,"IsAccept":true})"},
        {[&] { return client->open(5); }, R"({"IsAccept":true})"},
        {[&] { return client->open(5); }, R"({"ClientID":"7","IsAccept":"yes"})"},
        {[&] { return client->open(5); }, R"({"ClientID":"7","IsSupportFileSharing":true,"SupportFileType":["png",3]})"},
        {[&] { return client->close(5); }, R"("OK")"},
        {[&] { return client->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN); },
         R"({"FullscreenClentID":"3","result":"OK"})"},
    };
    // The receiver must not answer these itself: take its module's handler away.
    server->setModuleFunctionHandler(nullptr);
    // For each entry the sender makes a real request, so that the injected reply matches a pending
    // id and gets as far as the module. A reply with an unknown id would not test how the module
    // reads it.
    for (auto& [send, result] : replies) {
        SCOPED_TRACE(result);
        session.mark();
        ASSERT_EQ(send(), 1);
        auto frames = session.clientFrames();
        // Throws away the request that is still on its way to the receiver, so that the injected
        // reply is the only answer to this id. The later tests that inject replies do the same.
        session.pair.dropQueued();
        session.injectToClient(response(idOf(frames.at(0)), result));
    }
    EXPECT_TRUE(received.names.empty());

    // Replies that are plainly failures still reach the sender as failures.
    session.mark();
    ASSERT_EQ(client->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN), 1);
    std::string id = idOf(session.clientFrames().at(0));
    session.pair.dropQueued();
    // Without "result" a start counts as failed, but the members that are there and have the right
    // type are still read: the record has the 3 from the reply and not the -1 of a bare "FAIL".
    session.injectToClient(response(id, R"({"FullscreenClentID":3})"));
    ASSERT_EQ(received.startResponses.size(), 1u);
    EXPECT_FALSE(received.startResponses[0].isSuccess);
    EXPECT_EQ(received.startResponses[0].fullscreenClientId, 3);

    session.mark();
    ASSERT_EQ(client->open(5), 1);
    id = idOf(session.clientFrames().at(0));
    session.pair.dropQueued();
    session.injectToClient(response(id, R"({"ClientID":"7","IsAccept":false})"));
    ASSERT_EQ(received.openResponses.size(), 1u);
    EXPECT_FALSE(received.openResponses[0].isAccept);
    // A refusal without a RejectCode is still a refusal; the code is then empty.
    EXPECT_EQ(received.openResponses[0].rejectCode, "");

    const std::vector<std::string> notifications = {
        notification("Streaming.Setup", R"({"ClientID":"7","SessionID":"5","Type":"hologram"})"),
        notification("Streaming.Setup", R"({"ClientID":"7","SessionID":"5"})"),
        notification("Streaming.Setup", R"({"ClientID":"7","SDP":5,"SessionID":"5","Type":"screen"})"),
        notification("Streaming.StateNotify", R"({"ClientID":"7","Focus":"true","SessionID":"5"})"),
        notification("Streaming.StateNotify", R"(["7","5"])"),
        notification("Streaming.RequestControl", R"({"ClientID":"7"})"),
        notification("Streaming.Unknown", R"({"ClientID":"7"})"),
    };
    for (const auto& text : notifications) session.injectToClient(text);
    // The two names are those of the failed start and the rejected open above. A count of 2 after
    // seven bad notifications means that none of them was passed up.
    EXPECT_EQ(received.names.size(), 2u);
    // RequestSetup is accepted and passes nothing up.
    session.injectToClient(notification("Streaming.RequestSetup", "{}"));
    EXPECT_EQ(received.names.size(), 2u);
}

TEST_F(StreamingEndToEnd, RefusedRequestsReachTheSenderAsFailures) {
    // Stands in for a receiver that refuses a request: it takes the real request off the queue and
    // answers its id with a JSON-RPC error. An assertion that fails in here leaves the lambda
    // alone, and the checks after the call then show the missing record.
    auto refuse = [&](std::function<int()> send, int code, const std::string& message) {
        session.mark();
        ASSERT_EQ(send(), 1);
        auto frames = session.clientFrames();
        session.pair.dropQueued();
        session.injectToClient(errorReply(idOf(frames.at(0)), code, message));
    };
    refuse([&] { return client->open(5); }, -32601, "Method not found");
    // An error becomes the same kind of record as a refusal by the host, so the sender's host has
    // one path for both. The error's message takes the place of the reject code, and the client
    // id, which the error doesn't have, is supplied on the sender's side.
    ASSERT_EQ(received.openResponses.size(), 1u);
    EXPECT_FALSE(received.openResponses[0].isAccept);
    EXPECT_EQ(received.openResponses[0].rejectCode, "Method not found");
    EXPECT_EQ(received.openResponses[0].clientId, "7");
    refuse([&] { return client->start(5, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN); }, -32603,
           "Internal error");
    ASSERT_EQ(received.startResponses.size(), 1u);
    EXPECT_FALSE(received.startResponses[0].isSuccess);
    EXPECT_EQ(received.startResponses[0].sessionId, "5");
    EXPECT_EQ(received.startResponses[0].fullscreenClientId, -1);
    refuse([&] { return client->control(5, wcp::STREAMING_CONTROL_MUTE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE, -1, ""); },
           -32003, "Invalid session");
    ASSERT_EQ(received.controlResponses.size(), 1u);
    EXPECT_FALSE(received.controlResponses[0].isSuccess);
    refuse([&] { return client->stop(5); }, -32003, "Invalid session");
    refuse([&] { return client->split(5); }, -32003, "Invalid session");
    EXPECT_FALSE(received.stopResponses.at(0).isSuccess);
    EXPECT_FALSE(received.splitResponses.at(0).isSuccess);
    refuse([&] { return client->close(5); }, -32601, "Method not found");
    // A close has no success flag, so a refused one is reported like a completed one.
    ASSERT_EQ(received.closeResponses.size(), 1u);
    EXPECT_EQ(received.closeResponses[0].clientId, "7");
    // "In progress" means the earlier twin is still answered: nothing is reported for this one.
    const size_t before = received.names.size();
    refuse([&] { return client->open(5); }, -32007, "The Same Request In Progress");
    EXPECT_EQ(received.names.size(), before);
    // The silent "in progress" case is included: the host isn't told of it, but its id must still
    // be taken off the list of pending requests.
    EXPECT_EQ(session.client->pendingRequestCount(), 0u);
}

// One module class serves both roles, and each operation belongs to one of them. In the wrong role
// the builder returns 0 and logs why, and no frame leaves either side. Setup is not in this test
// because both roles may send it.
TEST_F(StreamingEndToEnd, EachSideRefusesTheOthersOperations) {
    session.mark();
    EXPECT_EQ(server->open(5), 0);
    EXPECT_EQ(server->split(5), 0);
    EXPECT_TRUE(session.serverPlatform.logged("StreamingModule::open The module role was initialized to the server."));
    EXPECT_EQ(client->acceptOpen(7, 5, false, {}), 0);
    EXPECT_EQ(client->reportStop(7, 5, true), 0);
    EXPECT_EQ(client->requestControl(7, 5, wcp::STREAMING_CONTROL_PAUSE), 0);
    EXPECT_EQ(client->stateNotify(7, 5, wcp::STREAMING_STATE_PLAYING, wcp::STREAMING_FOCUS_NONE,
                                  wcp::STREAMING_POSITION_NONE, wcp::STREAMING_STATE_CHANGE_REASON_NONE, ""),
              0);
    EXPECT_EQ(client->notifyFloatingState(7, true), 0);
    EXPECT_EQ(client->notifyFullScreenLayout(7, 7), 0);
    EXPECT_TRUE(session.clientPlatform.logged("StreamingModule::acceptOpen The module role was initialized to the client."));
    EXPECT_TRUE(session.clientPlatform.logged("StreamingModule::stateNotify role not server"));
    // Returns 0 on the sender's side, and the check after it shows that nothing was sent.
    EXPECT_EQ(client->requestSetup(), 0);
    EXPECT_TRUE(session.clientFrames().empty());
    EXPECT_TRUE(session.serverFrames().empty());

    // A request handed straight to a client-role module is dropped without any answer.
    EXPECT_EQ(client->jsonRequestMessageHandler(std::make_shared<jsonrpcpp::Request>(jsonrpcpp::Id(3), "Streaming.Open",
                                                                                    Json{{"SessionID", "5"}})),
              0);
    EXPECT_TRUE(session.clientFrames().empty());
    EXPECT_TRUE(received.names.empty());
}

// The module outlives the working state, so it has to check the state itself before it passes a
// notification up. Both texts are well formed and would be reported in WORK, which leaves the
// state as the reason for dropping them.
TEST_F(StreamingEndToEnd, NothingIsPassedUpOnceTheConnectionLeftTheWorkingState) {
    session.client->disconnect(7);
    session.pump();
    ASSERT_EQ(session.client->getCurrentState(), StateMachine::STATE_DISCONNECT);
    // Shows that the silence below comes from the module's own check and not from the module being
    // gone.
    ASSERT_NE(session.clientStreaming(), nullptr);
    session.injectToClient(notification("Streaming.Setup", R"({"ClientID":"7","ICE":"","SDP":"v=0","SessionID":"5","Type":"screen"})"));
    session.injectToClient(notification("Streaming.StateNotify", R"({"ClientID":"7","SessionID":"5"})"));
    EXPECT_TRUE(received.names.empty());
    EXPECT_TRUE(session.clientPlatform.logged("StreamingModule::jsonNotificationMessageHandler The state is not a WORK."));
}

// A channel that may be written from several threads at once, as the engine's contract allows.
class LockedChannel : public wcp::MessageChannel {
public:
    // The bytes are copied while the lock is held, because the caller's buffer need not last
    // beyond the call. The explicit size keeps the frame whole whatever bytes it has.
    void sendData(const char* data, unsigned long size) override {
        std::lock_guard<std::mutex> lock(mMutex);
        sent.emplace_back(data, size);
    }
    void sendKeepAlive() override {}
    void onChannelKeepAliveTimeout() override {}
    // Returns copies made under the lock, without timestamps, so the caller can go through them
    // while other threads write.
    std::vector<std::string> frames() {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> out;
        for (const auto& bytes : sent) out.push_back(wcptest::stripTimestamp(bytes));
        return out;
    }

private:
    // Guards the list of sent frames, which is written by the delivery thread and by the host's
    // thread.
    std::mutex mMutex;
    std::vector<std::string> sent;
};

// Lets arrival and answer race for the one slot that a kind of request has. A stop that arrives
// while the slot is taken gets the "in progress" error, one that finds it empty is stored and
// answered by the other thread. How many go each way changes from run to run, so the test checks
// the sums.
TEST(StreamingReceiverThreads, AHostAnsweringOnItsOwnThreadAnswersEachRequestOnce) {
    // Requests arrive on the delivery thread while the receiver's host answers from another one.
    wcptest::FakePlatform platform;
    LockedChannel channel;
    wcp::Protocol protocol(&platform, wcp::SERVER);
    ASSERT_EQ(protocol.start(&channel, 0, 0, false), 1);
    {
        // A module of the test's own, called directly so that the thread of each call is known.
        // The inner scope ends its life before the protocol it points to is stopped.
        StreamingModule module(&platform, &protocol, wcp::SERVER);
        constexpr int kRequests = 400;
        std::atomic<bool> done{false};
        // A plain integer is enough: the host's thread alone changes it, and the main thread reads
        // it after join, which makes the changes visible.
        int answered = 0;
        std::thread host([&] {
            while (!done.load()) answered += module.reportStop(7, 5, true);
            // One more attempt after the flag is seen. The last request may be stored just after
            // the loop's final call found nothing; as the flag is set after that request, this
            // call finds it. Without it that request could stay unanswered and the sum below would
            // be one short.
            answered += module.reportStop(7, 5, true);
        });
        // The ids run from 1000 to 1399, one for each request. The handler's return value isn't
        // checked, since a duplicate is an expected outcome here.
        for (int id = 1000; id < 1000 + kRequests; ++id) {
            module.jsonRequestMessageHandler(
                std::make_shared<jsonrpcpp::Request>(jsonrpcpp::Id(id), "Streaming.Stop", Json{{"SessionID", "5"}}));
        }
        done = true;
        host.join();
        int replies = 0;
        int refusals = 0;
        for (const auto& frame : channel.frames()) {
            Json json = Json::parse(frame);
            if (json.contains("result")) ++replies;
            // Counts just the code for a duplicate. An error of another kind would be in neither
            // count and would make the total fall short.
            if (json.contains("error") && json["error"]["code"] == -32007) ++refusals;
        }
        // Each return of 1 from reportStop must stand for exactly one reply in the channel: a
        // higher count of replies would mean that a request was answered twice, a lower one that
        // an answer was claimed but not sent. The next line adds the refusals, so that none of the
        // 400 is lost.
        EXPECT_EQ(replies, answered);
        EXPECT_EQ(replies + refusals, kRequests);
        // The slot must be empty at the end, which shows that the final call of the host's thread
        // left nothing behind.
        EXPECT_EQ(module.reportStop(7, 5, true), 0);
    }
    protocol.stop();
}

// ---------------------------------------------------------------------------------------------

class LaserPointerEndToEnd : public StreamingEndToEnd {
protected:
    // The base setup has to be called by name, since this function hides it. A fatal failure in it
    // returns here as if nothing had happened, so it is checked once more before the modules are
    // fetched.
    void SetUp() override {
        StreamingEndToEnd::SetUp();
        if (HasFatalFailure()) return;
        laserClient = session.clientLaser();
        laserServer = session.serverLaser();
    }

    // Brings the receiver to the point where it may send pointer and screen notifications, for
    // tests in which the open itself is not the subject. It returns the frame of the open.
    std::string openAccepted() {
        std::string open = sendFromClient([&] { return laserClient->open(7, 5); });
        sendFromServer([&] { return laserServer->acceptOpen(7, 5); });
        return open;
    }

    LaserPointerModule* laserClient = nullptr;
    LaserPointerModule* laserServer = nullptr;
    // The recorder of the receiver's host, which is asked; the next one is that of the sender's
    // host, which is told the outcome.
    LaserPointerRecorder& asked = session.serverLaserRecorder;
    LaserPointerRecorder& told = session.clientLaserRecorder;
};

// Goes through one pointer session from open to close. The receiver may send notifications of its
// own only between the accepted open and the close, so the same kind of call is tried before,
// during and after. The sender isn't held to this in the test: it sends with client id 3 while the
// open was for client 7.
TEST_F(LaserPointerEndToEnd, OpenSetupPointAndClose) {
    std::string open = sendFromClient([&] { return laserClient->open(7, 5); });
    const std::string openId = idOf(open);
    EXPECT_EQ(open, request(openId, "LaserPointer.Open", R"({"ClientID":"7","SessionID":"5"})"));
    ASSERT_EQ(asked.openRequests.size(), 1u);
    EXPECT_EQ(asked.openRequests[0].clientId, "7");
    EXPECT_EQ(asked.openRequests[0].sessionId, "5");
    // Before the open is accepted the receiver may not point.
    EXPECT_EQ(laserServer->sendHideShowNotification(7, 5, 1, true), 0);
    EXPECT_TRUE(session.serverPlatform.logged("LaserPointerModule::sendHideShowNotification Laser Pointer not open success!"));
    auto reply = sendFromServer([&] { return laserServer->acceptOpen(7, 5); });
    EXPECT_EQ(reply.at(0), response(openId, R"({"IsAccept":true})"));
    ASSERT_EQ(told.openResponses.size(), 1u);
    // The reply holds nothing but IsAccept, so the two ids in the record come from the request
    // that the sender kept.
    EXPECT_TRUE(told.openResponses[0].isAccept);
    EXPECT_EQ(told.openResponses[0].clientId, "7");
    EXPECT_EQ(told.openResponses[0].sessionId, "5");
    EXPECT_EQ(laserServer->acceptOpen(7, 5), 0);
    EXPECT_TRUE(session.serverPlatform.logged("mOpenRequest not exist, client ID = 7, session ID = 5"));

    std::string setup = sendFromClient([&] { return laserClient->setup(7, 5); });
    EXPECT_EQ(setup, request(idOf(setup), "LaserPointer.Setup", R"({"ClientID":"7","SessionID":"5"})"));
    // A colour without a word keeps the request pending for a proper answer.
    EXPECT_TRUE(sendFromServer([&] { return laserServer->reportSetup(7, 5, 2, static_cast<wcp::PointerColorType>(4)); }, 0).empty());
    EXPECT_TRUE(session.serverPlatform.logged("not handle color type, color = 4"));
    reply = sendFromServer([&] { return laserServer->reportSetup(7, 5, 2, wcp::POINTER_COLOR_YELLOW); });
    EXPECT_EQ(reply.at(0), response(idOf(setup), R"({"ClientID":"7","PointerColor":"yellow","PointerID":2,"SessionID":"5"})"));
    ASSERT_EQ(told.setupResponses.size(), 1u);
    EXPECT_EQ(told.setupResponses[0].pointerId, 2);
    EXPECT_EQ(told.setupResponses[0].pointerColor, wcp::POINTER_COLOR_YELLOW);

    session.mark();
    // The client id in a notification is the argument as given, here 3 and not the 7 of this
    // connection. Coordinates and the pointer id travel as numbers, client and session ids as
    // text.
    ASSERT_EQ(laserClient->sendControlNotification(3, 5, 1, 1200, 640), 1);
    ASSERT_EQ(laserClient->sendPauseResumeNotification(3, 5, 1, true), 1);
    ASSERT_EQ(laserClient->sendHideShowNotification(3, 5, 1, false), 1);
    EXPECT_EQ(session.clientFrames(),
              (std::vector<std::string>{
                  R"({"jsonrpc":"2.0","method":"LaserPointer.ControlNotify","params":{"ClientID":"3","PointerID":1,"SessionID":"5","x":1200,"y":640}})",
                  R"({"jsonrpc":"2.0","method":"LaserPointer.PauseResumeNotify","params":{"ClientID":"3","Paused":true,"PointerID":1,"SessionID":"5"}})",
                  R"({"jsonrpc":"2.0","method":"LaserPointer.HideShowNotify","params":{"ClientID":"3","Hidden":false,"PointerID":1,"SessionID":"5"}})",
              }));
    session.pump();
    ASSERT_EQ(asked.controls.size(), 1u);
    EXPECT_EQ(asked.controls[0].x, 1200);
    EXPECT_EQ(asked.controls[0].y, 640);
    EXPECT_EQ(asked.controls[0].pointerId, 1);
    ASSERT_EQ(asked.pauses.size(), 1u);
    EXPECT_TRUE(asked.pauses[0].paused);
    ASSERT_EQ(asked.hides.size(), 1u);
    EXPECT_FALSE(asked.hides[0].hidden);
    // After the accepted open the receiver may point too, and the sender hears it.
    EXPECT_EQ(laserServer->sendPauseResumeNotification(7, 5, 2, false), 1);
    session.pump();
    ASSERT_EQ(told.pauses.size(), 1u);
    EXPECT_FALSE(told.pauses[0].paused);

    std::string close = sendFromClient([&] { return laserClient->close(7, 5); });
    reply = sendFromServer([&] { return laserServer->reportClose(7, 5); });
    EXPECT_EQ(reply.at(0), response(idOf(close), R"("OK")"));
    ASSERT_EQ(told.closeResponses.size(), 1u);
    EXPECT_EQ(told.closeResponses[0].clientId, "7");
    EXPECT_EQ(told.closeResponses[0].sessionId, "5");
    // The close took back the right to send, so this returns 0 although the arguments would have
    // been accepted before it.
    EXPECT_EQ(laserServer->sendControlNotification(7, 5, 2, 1, 1), 0);
}

// The reject code is a constant of the module whose text goes into the reply unchanged and is what
// the sender's host reads.
TEST_F(LaserPointerEndToEnd, RejectedOpenCarriesTheCode) {
    std::string open = sendFromClient([&] { return laserClient->open(7, 5); });
    auto reply = sendFromServer([&] { return laserServer->rejectOpen(7, 5, LaserPointerModule::VALUE_REJECT_MAX_DEVICES_REACHED); });
    EXPECT_EQ(reply.at(0), response(idOf(open), R"({"IsAccept":false,"RejectCode":"RejectMaxDevicesReached"})"));
    ASSERT_EQ(told.openResponses.size(), 1u);
    EXPECT_FALSE(told.openResponses[0].isAccept);
    EXPECT_EQ(told.openResponses[0].rejectCode, "RejectMaxDevicesReached");
}

// Compares three messages with different conditions. The state can be asked for and announced
// without an open pointer session, so that part comes first. The screen size is tied to an
// accepted open, so the same record is tried before the open, after it and after the close, with
// 0, 1 and 0 as the results.
TEST_F(LaserPointerEndToEnd, StateSyncStateAndScreenInfo) {
    std::string sync = sendFromClient([&] { return laserClient->stateSync(7); });
    EXPECT_EQ(sync, request(idOf(sync), "LaserPointer.StateSync", R"({"ClientID":"7"})"));
    ASSERT_EQ(asked.stateSyncRequests.size(), 1u);
    EXPECT_EQ(asked.stateSyncRequests[0].clientId, "7");
    auto reply = sendFromServer([&] { return laserServer->reportState(7, true); });
    EXPECT_EQ(reply.at(0), response(idOf(sync), R"({"ClientID":"7","State":true})"));
    ASSERT_EQ(told.stateSyncResponses.size(), 1u);
    EXPECT_TRUE(told.stateSyncResponses[0].laserpointerAvailable);
    // The first report emptied the slot, so there is no request left to answer.
    EXPECT_EQ(laserServer->reportState(7, true), 0);
    EXPECT_TRUE(session.serverPlatform.logged("mStateSyncRequest not exist, client ID = 7"));

    wcp::LaserPointerStateNotificationParm state{"7", false};
    auto frames = sendFromServer([&] { return laserServer->stateNotify(state); });
    EXPECT_EQ(frames.at(0), notification("LaserPointer.StateNotify", R"({"ClientID":"7","State":false})"));
    ASSERT_EQ(told.states.size(), 1u);
    EXPECT_FALSE(told.states[0].laserpointerAvailable);
    // The announcement is the receiver's to make; the sender has to ask with stateSync instead.
    EXPECT_EQ(laserClient->stateNotify(state), 0);

    // The screen size needs an accepted open on the receiver, and ends with the close.
    wcp::LaserPointerScreenInfoNotificationParm screen{"7", 1920, 1080};
    EXPECT_EQ(laserServer->screenInfoNotification(screen), 0);
    openAccepted();
    frames = sendFromServer([&] { return laserServer->screenInfoNotification(screen); });
    // The height comes first because members are sorted by name. The key and the record's field
    // are both spelled Hight, and the peer has to use the same spelling.
    EXPECT_EQ(frames.at(0), notification("LaserPointer.ScreenInfoNotify",
                                         R"({"ClientID":"7","SourceScreenHight":1080,"SourceScreenWidth":1920})"));
    ASSERT_EQ(told.screens.size(), 1u);
    EXPECT_EQ(told.screens[0].sourceScreenWidth, 1920);
    EXPECT_EQ(told.screens[0].sourceScreenHight, 1080);
    sendFromClient([&] { return laserClient->close(7, 5); });
    sendFromServer([&] { return laserServer->reportClose(7, 5); });
    EXPECT_EQ(laserServer->screenInfoNotification(screen), 0);
}

// For this kind of request the newest wins, the reverse of the streaming requests. The open for
// session 5 is stored, the one for session 6 takes its place, and the id of the first then gets
// the "in progress" error so that its sender isn't left without a reply.
TEST_F(LaserPointerEndToEnd, ASecondOpenReplacesTheFirstButTheFirstIsAnswered) {
    session.mark();
    ASSERT_EQ(laserClient->open(7, 5), 1);
    ASSERT_EQ(laserClient->open(7, 6), 1);
    auto requests = session.clientFrames();
    ASSERT_EQ(requests.size(), 2u);
    session.pump();
    EXPECT_EQ(session.serverFrames(),
              (std::vector<std::string>{errorReply(idOf(requests[0]), -32007, "The Same Request In Progress")}));
    // Both opens reach the receiver's host, so it has to answer the later one. An answer is
    // matched to what is stored: 7 and 6 succeed, 7 and 5 return 0 at the end.
    ASSERT_EQ(asked.openRequests.size(), 2u);
    auto reply = sendFromServer([&] { return laserServer->acceptOpen(7, 6); });
    EXPECT_EQ(reply, (std::vector<std::string>{response(idOf(requests[1]), R"({"IsAccept":true})")}));
    // The sender's host hears about session 6 alone, since the error for the replaced open is not
    // passed up.
    ASSERT_EQ(told.openResponses.size(), 1u);
    EXPECT_EQ(told.openResponses[0].sessionId, "6");
    EXPECT_EQ(laserServer->acceptOpen(7, 5), 0);
}

// Which ids are needed depends on the method: the state request needs the client id, while the
// open, close and setup cases fail when one of their two ids is missing. A client id given as a
// number counts as missing.
TEST_F(LaserPointerEndToEnd, RequestsWithoutTheirIdsAreInvalid) {
    const std::vector<std::string> malformed = {
        request("61", "LaserPointer.Open", R"({"ClientID":"7"})"),
        request("62", "LaserPointer.Close", R"({"ClientID":"7"})"),
        request("63", "LaserPointer.Setup", R"({"SessionID":"5"})"),
        request("64", "LaserPointer.StateSync", "{}"),
        request("65", "LaserPointer.Open", R"({"ClientID":7,"SessionID":"5"})"),
        R"({"id":66,"jsonrpc":"2.0","method":"LaserPointer.StateSync"})",
    };
    for (const auto& text : malformed) {
        SCOPED_TRACE(text);
        session.mark();
        session.injectToServer(text);
        const std::string id = std::to_string(Json::parse(text).at("id").get<int>());
        EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{errorReply(id, -32003, "Invalid session")}));
    }
    EXPECT_TRUE(asked.names.empty());
    session.mark();
    // With both ids in place the method name is the one thing wrong, so the error is "Method not
    // found" and not "Invalid session".
    session.injectToServer(request("67", "LaserPointer.Move", R"({"ClientID":"7","SessionID":"5"})"));
    EXPECT_EQ(session.serverFrames(), (std::vector<std::string>{errorReply("67", -32601, "Method not found")}));
}

TEST_F(LaserPointerEndToEnd, RepliesAndNotificationsAreReadWithTheirTypesChecked) {
    laserServer->setModuleFunctionHandler(nullptr);
    // Makes a real request, removes it from the queue and answers its id with the given result, so
    // that the reply is matched and reaches the module's reader.
    auto answer = [&](std::function<int()> send, const std::string& result) {
        session.mark();
        ASSERT_EQ(send(), 1);
        auto frames = session.clientFrames();
        session.pair.dropQueued();
        session.injectToClient(response(idOf(frames.at(0)), result));
    };
    // Open replies: a bare "OK" or {} is an acceptance; the ids come from the request.
    answer([&] { return laserClient->open(7, 5); }, R"("OK")");
    answer([&] { return laserClient->open(7, 5); }, "{}");
    answer([&] { return laserClient->open(7, 5); }, R"({"IsAccept":"no"})");
    // Two of the three replies count. The "OK" and the empty object have no IsAccept and are taken
    // as acceptance, but the third has it as text, and a member of the wrong type makes the reply
    // unusable instead of falling back to the default.
    ASSERT_EQ(told.openResponses.size(), 2u);
    EXPECT_TRUE(told.openResponses[0].isAccept);
    EXPECT_EQ(told.openResponses[1].sessionId, "5");
    // A close reply is passed up whatever its text.
    answer([&] { return laserClient->close(7, 5); }, R"("FAIL")");
    EXPECT_EQ(told.closeResponses.size(), 1u);
    // Setup replies need all four members with their types and a known colour.
    answer([&] { return laserClient->setup(7, 5); }, R"({"ClientID":"7","PointerColor":"purple","PointerID":1,"SessionID":"5"})");
    answer([&] { return laserClient->setup(7, 5); }, R"({"ClientID":"7","PointerID":1,"SessionID":"5"})");
    answer([&] { return laserClient->setup(7, 5); }, R"({"ClientID":"7","PointerColor":"red","PointerID":"1","SessionID":"5"})");
    answer([&] { return laserClient->setup(7, 5); }, R"({"ClientID":"7","PointerColor":"green","PointerID":4,"SessionID":"5"})");
    // Only the last of the four setup replies is passed up. The others have an unknown colour, no
    // colour and a pointer id given as text.
    ASSERT_EQ(told.setupResponses.size(), 1u);
    EXPECT_EQ(told.setupResponses[0].pointerColor, wcp::POINTER_COLOR_GREEN);
    EXPECT_TRUE(session.clientPlatform.logged("Invalid color type."));
    EXPECT_TRUE(session.clientPlatform.logged("Invalid setup response."));
    // A state-sync reply without "State" is consumed quietly.
    answer([&] { return laserClient->stateSync(7); }, R"({"ClientID":"7"})");
    EXPECT_TRUE(told.stateSyncResponses.empty());

    // Each text has one defect. The 1.5 for x shows that a coordinate must be a whole number, not
    // just any number.
    const std::vector<std::string> dropped = {
        notification("LaserPointer.ControlNotify", R"({"ClientID":"3","PointerID":1,"SessionID":"5","x":1200})"),
        notification("LaserPointer.ControlNotify", R"({"ClientID":"3","PointerID":1,"SessionID":"5","x":1.5,"y":2})"),
        notification("LaserPointer.HideShowNotify", R"({"ClientID":"3","Hidden":"true","PointerID":1,"SessionID":"5"})"),
        notification("LaserPointer.StateNotify", R"({"ClientID":"3"})"),
        notification("LaserPointer.ScreenInfoNotify", R"({"ClientID":"3","SourceScreenWidth":1920})"),
        notification("LaserPointer.Wave", R"({"ClientID":"3"})"),
    };
    for (const auto& text : dropped) session.injectToClient(text);
    EXPECT_TRUE(told.controls.empty());
    EXPECT_TRUE(told.hides.empty());
    EXPECT_TRUE(told.states.empty());
    EXPECT_TRUE(told.screens.empty());
    EXPECT_TRUE(session.clientPlatform.logged("Can't find the state notification"));
    // The same kind of message with both sizes does get through, so the ones above were dropped
    // for their contents and not because the module passes nothing up.
    session.injectToClient(notification("LaserPointer.ScreenInfoNotify", R"({"ClientID":"3","SourceScreenHight":1080,"SourceScreenWidth":1920})"));
    ASSERT_EQ(told.screens.size(), 1u);
    EXPECT_EQ(told.screens[0].sourceScreenHight, 1080);
}

TEST_F(LaserPointerEndToEnd, ARefusedOpenReachesTheSenderAsARejection) {
    // Answers a real request with a JSON-RPC error in the receiver's place, after taking the
    // request off the queue so that it gets no second reply.
    auto refuse = [&](std::function<int()> send, int code, const std::string& message) {
        session.mark();
        ASSERT_EQ(send(), 1);
        auto frames = session.clientFrames();
        session.pair.dropQueued();
        session.injectToClient(errorReply(idOf(frames.at(0)), code, message));
    };
    refuse([&] { return laserClient->open(7, 5); }, -32003, "Invalid session");
    ASSERT_EQ(told.openResponses.size(), 1u);
    EXPECT_FALSE(told.openResponses[0].isAccept);
    // The error's text stands where the host would read a reject code, and the session id comes
    // from the kept request, because an error reply has none.
    EXPECT_EQ(told.openResponses[0].rejectCode, "Invalid session");
    EXPECT_EQ(told.openResponses[0].sessionId, "5");
    refuse([&] { return laserClient->close(7, 5); }, -32601, "Method not found");
    EXPECT_EQ(told.closeResponses.size(), 1u);
    // Replaced by a newer open, which is answered in its turn.
    refuse([&] { return laserClient->open(7, 5); }, -32007, "The Same Request In Progress");
    refuse([&] { return laserClient->setup(7, 5); }, -32603, "Internal error");
    // Four requests were refused but two are reported, the open and the close. The replaced open
    // is silent because the newer one brings the answer, and a refused setup has no record that
    // could say it failed.
    EXPECT_EQ(told.names.size(), 2u);
}

TEST_F(LaserPointerEndToEnd, EachSideRefusesTheOthersRequests) {
    session.mark();
    EXPECT_EQ(laserServer->open(7, 5), 0);
    EXPECT_EQ(laserServer->stateSync(7), 0);
    EXPECT_TRUE(session.serverPlatform.logged("LaserPointerModule::open role not client"));
    EXPECT_EQ(laserClient->acceptOpen(7, 5), 0);
    EXPECT_EQ(laserClient->reportState(7, true), 0);
    EXPECT_TRUE(session.clientPlatform.logged("LaserPointerModule::acceptOpen role not server"));
    EXPECT_TRUE(session.clientFrames().empty());
    EXPECT_TRUE(session.serverFrames().empty());
    // Handing a request straight to the sender's module skips the dispatch that comes before it.
    // The module has to notice its own role, return 0 and send nothing, not even an error.
    EXPECT_EQ(laserClient->jsonRequestMessageHandler(std::make_shared<jsonrpcpp::Request>(
                  jsonrpcpp::Id(3), "LaserPointer.Open", Json{{"ClientID", "7"}, {"SessionID", "5"}})),
              0);
    EXPECT_TRUE(session.clientFrames().empty());
}

}  // namespace
