// The session controller against the test receiver run as a process (ephemeral port, its
// certificate pinned on first use in a private settings folder), under Xvfb. The data plane is the
// recording stand-in: its callbacks are raised by the tests, as WebRTC's threads would.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTcpServer>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "session_fixture.h"
#include "session_test_support.h"
#include "support/client_harness.h"
#include "support/test_receiver.h"
#include "testing/processes.h"

using namespace sessiontest;
using Sender::SessionController;
using namespace std::chrono_literals;

namespace {

// A source without a channel: its start fails (-32765), as a start whose protocol cannot begin.
class CountedSource : public wcpsourceprovider::WCPSource {
public:
    CountedSource(wcpsourceprovider::WCPPlatform* platform, std::string address, int port, std::atomic<int>* deleted)
        : WCPSource(platform, std::move(address), port), mDeleted(deleted) {}
    ~CountedSource() override { ++*mDeleted; }

private:
    std::atomic<int>* mDeleted;
};

class FailingSourceMaker : public Sender::SourceMaker {
public:
    wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider, std::string address,
                                               int32_t port) override {
        ++created;
        return new CountedSource(provider.getPlatform(), std::move(address), port, &deleted);
    }
    std::atomic<int> created{0};
    std::atomic<int> deleted{0};
};



}  // namespace


// ---- Log-in ----

TEST_F(Session, LogInWithoutCode) {
    connected({"--name", "Room 7", "--features", "205=1,212=0"});
    // The receiver tells its lock state right after its connect answer.
    // Then what the module set-up learns: the laser pointer, the annotation and moderation.
    std::vector<std::string> expected = {"sessionConnectResult true false 0", "sessionServerLockNotify false",
                                         "sessionConfigSyncResult 205=1,212=0", "sessionConnectionAcceptResult true Room 7",
                                         "laserPointerState true", "remoteAnnotationState true",
                                         "remoteAnnotationAvailable true", "moderationSettingsNotify true 0"};
    EXPECT_EQ(handler.calls(), expected);
    EXPECT_EQ(controller->clientId(), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Open\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"SenderType\":\"Lumenweave\""), 1);
}

TEST_F(Session, WrongCodeThenTheRightOneAndNoLogLineHoldsEither) {
    const std::string code = "902211";
    const std::string wrong = "317731";
    int port = receiver.start({"--code", code, "--name", "Room 2"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectResult true true 6"));
    EXPECT_EQ(controller->setPassword(wrong), 0);
    ASSERT_TRUE(handler.waitFor("sessionAuthReslt 1"));
    EXPECT_EQ(controller->setPassword(code), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true Room 2"));
    std::vector<std::string> expected = {"sessionConnectResult true true 6", "sessionAuthReslt 1", "sessionAuthReslt 0"};
    auto calls = handler.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3), expected);
    EXPECT_FALSE(clienttest::LogCapture::containsAsWord(code));
    EXPECT_FALSE(clienttest::LogCapture::containsAsWord(wrong));
}

// "Forbidden" ends nothing on the sender's side: the source is there when the result is told and
// the sender sends no disconnect. (This receiver then closes the connection itself, whose end the
// controller cleans up as any lost connection: when that comes is the machine's, so the source is
// looked at as the result is told.)
TEST_F(Session, ForbiddenTearsNothingDown) {
    class SourceAtTheResult : public RecordingHandler {
    public:
        explicit SourceAtTheResult(SessionController*& controller) : mController(controller) {}
        void sessionAuthReslt(int32_t result) override {
            if (result == 2) hadSource = mController->hasSource();
            RecordingHandler::sessionAuthReslt(result);
        }
        std::atomic<bool> hadSource{false};

    private:
        SessionController*& mController;
    } told(controller);
    controller->setCallbackFunctionHandler(&told);
    int port = receiver.start({"--code", "555000", "--attempts", "1"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(told.waitFor("sessionConnectResult true true 6"));
    controller->setPassword("000000");
    ASSERT_TRUE(told.waitFor("sessionAuthReslt 2"));
    EXPECT_TRUE(told.hadSource);
    EXPECT_EQ(told.count("sessionConnectionAcceptResult"), 0);
    settle();
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    controller->setCallbackFunctionHandler(nullptr);
}

TEST_F(Session, AWrongCodeLeftThenDisconnect) {
    afterAWrongCode();
    // Not connected yet: the source is stopped and deleted here, and that is the result.
    handler.clear();
    EXPECT_EQ(controller->disconnect(), 0);
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionDisconnectResult true"});
    EXPECT_FALSE(controller->hasSource());
    EXPECT_TRUE(eventually([&] { return receiver.log().find("client 1 disconnected") != std::string::npos; }));
    settle();
    EXPECT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(controller->disconnect(), -32753);
}

TEST_F(Session, ARefusedConnectThenDisconnect) {
    int port = receiver.start({"--reject-connect", "RejectMaxDevicesReached"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    // The refusal names no receiver; the client closes the channel and the source stays.
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult false"));
    EXPECT_EQ(handler.calls().back(), "sessionConnectionAcceptResult false ");
    EXPECT_EQ(controller->clientId(), -1);
    settle();
    EXPECT_TRUE(controller->hasSource());
    handler.clear();
    EXPECT_EQ(controller->disconnect(), 0);
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionDisconnectResult true"});
    EXPECT_FALSE(controller->hasSource());
    EXPECT_EQ(controller->disconnect(), -32753);
}

TEST_F(Session, ConnectAgainStopsTheSourceAWrongCodeLeft) {
    int port = afterAWrongCode();
    // No disconnect between, as the UI may leave it: the first connection is closed, not orphaned,
    // and its end does not reach the handler or the new connection.
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectResult true true 6", 2));
    EXPECT_TRUE(eventually([&] { return receiver.log().find("client 1 disconnected") != std::string::npos; }));
    settle();
    EXPECT_EQ(handler.count("sessionDisconnectResult"), 0);
    EXPECT_TRUE(controller->hasSource());
    EXPECT_EQ(controller->setPassword("902211"), 0);
    EXPECT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
}

// ---- The attempt loop ----

TEST_F(Session, FourSourcesThatCannotStartThenFailure) {
    FailingSourceMaker maker;
    controller->setSourceMaker(&maker);
    auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(connect(3140), -32768);
    // Four waits of 3000 ms, the fourth included.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 11900ms);
    EXPECT_EQ(maker.created, 4);
    EXPECT_EQ(maker.deleted, 4);
    EXPECT_FALSE(controller->hasSource());
    EXPECT_TRUE(handler.calls().empty());
}

TEST_F(Session, DisconnectDuringTheWaitEndsConnectAtOnce) {
    FailingSourceMaker maker;
    controller->setSourceMaker(&maker);
    std::atomic<int32_t> result{1};
    std::thread connecting([&] { result = connect(3140); });
    ASSERT_TRUE(eventually([&] { return maker.deleted == 1; }));
    auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(controller->disconnect(), -32753);
    connecting.join();
    EXPECT_EQ(result, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2500ms);
    EXPECT_EQ(maker.created, 1);
}

// ---- Ending ----

TEST_F(Session, DisconnectEndsTheConnectionAndCleansUp) {
    connected();
    handler.clear();
    EXPECT_EQ(controller->disconnect(), 0);
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true"));
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    settle();
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionDisconnectResult true"});
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);
    EXPECT_EQ(controller->clientId(), -1);
    EXPECT_EQ(controller->sessionId(), -1);
}

TEST_F(Session, TheReceiverClosing) {
    connected();
    handler.clear();
    receiver.stop();
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true"));
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    settle();
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionDisconnectResult true"});
    EXPECT_EQ(controller->clientId(), -1);
    EXPECT_EQ(controller->sessionId(), -1);
}

TEST_F(Session, SilenceEndsTheConnection) {
    KeepaliveMaker maker(300, 1500);
    controller->setSourceMaker(&maker);
    connected({"--silent-after", "12"});
    handler.clear();
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult false"));
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    settle();
    // Of the connection, only the loss. (Feature reports come and go with the module set-up: the
    // ones the silence left unanswered end as "not available" when the channel goes.)
    std::vector<std::string> connection;
    for (const auto& call : handler.calls()) {
        if (call.rfind("session", 0) == 0) connection.push_back(call);
    }
    EXPECT_EQ(connection, std::vector<std::string>{"sessionDisconnectResult false"});
    EXPECT_EQ(controller->clientId(), -1);
}

// As the UI bridge answers a stop result: an accepted stop closes the session and disconnects again.
class BridgeLikeHandler : public RecordingHandler {
public:
    explicit BridgeLikeHandler(SessionController* controller) : mController(controller) {}
    void sessionStopReslt(int32_t sessionId, bool result) override {
        RecordingHandler::sessionStopReslt(sessionId, result);
        if (!result) return;
        mController->closeSession(sessionId);
        mController->disconnect();
    }

private:
    SessionController* mController;
};

// The user disconnects while sharing, whatever the receiver makes of the share's stop and of
// Basic.Disconnect: the picture and the sound end when disconnect returns, Basic.Disconnect goes out
// once, the socket closes within a few seconds and the pages hear that the connection ended.
struct DisconnectCase {
    const char* name;
    std::vector<std::string> options;
    bool stopAnswered;  // the receiver's stop result reaches the controller
    bool closedHere;    // nothing ends the connection from the receiver's side: the sender closes it
};

class DisconnectWhileSharing : public Session, public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(DisconnectWhileSharing, EndsTheMediaAtOnceAndTheConnectionWhateverTheReceiverAnswers) {
    const DisconnectCase& c = GetParam();
    clienttest::LogCapture::clear();
    connected(c.options);
    streaming();
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
    BridgeLikeHandler bridge(controller);
    controller->setCallbackFunctionHandler(&bridge);
    EXPECT_EQ(controller->disconnect(), 0);
    // At once, before the receiver has said anything.
    EXPECT_EQ(plane->count("stop 0"), 1);
    EXPECT_EQ(plane->count("close 0"), 1);
    EXPECT_FALSE(controller->getSessionState());
    ASSERT_TRUE(bridge.waitFor("sessionDisconnectResult true")) << receiver.log();
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    // The receiver saw its socket close.
    EXPECT_TRUE(eventually([&] { return receiver.log().find(" disconnected") != std::string::npos; })) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);
    EXPECT_EQ(bridge.count("sessionStopReslt"), c.stopAnswered ? 1 : 0);
    // The receiver's answer or its close ended it, or else the sender's own bound.
    EXPECT_EQ(clienttest::LogCapture::contains("Basic.Disconnect was not answered in time"), c.closedHere);
    // Nothing of the connection goes on: no keepalive, no moderation request, no second report.
    const int received = receiver.messages("RECV", "");
    settle();
    controller->requestThumbnailModeration();
    settle();
    EXPECT_EQ(receiver.messages("RECV", ""), received);
    EXPECT_EQ(bridge.count("sessionDisconnectResult"), 1);
    EXPECT_EQ(plane->count("stop 0"), 1);
    EXPECT_EQ(plane->count("close 0"), 1);
    EXPECT_EQ(controller->clientId(), -1);
    controller->setCallbackFunctionHandler(&handler);
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, DisconnectWhileSharing,
    ::testing::Values(DisconnectCase{"Answering", {}, true, false},
                      DisconnectCase{"RefusingTheStop", {"--refuse", "stop"}, true, false},
                      DisconnectCase{"IgnoringTheStop", {"--unanswered", "Streaming.Stop"}, false, false},
                      DisconnectCase{"IgnoringStopAndDisconnect",
                                     {"--unanswered", "Streaming.Stop", "--unanswered", "Basic.Disconnect"}, false, true},
                      DisconnectCase{"ClosingOnTheDisconnect", {"--close-on", "Basic.Disconnect"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a share Basic.Disconnect goes out at once; one the receiver leaves unanswered (or closes
// the socket on) still ends the connection for the pages.
class DisconnectUnanswered : public Session, public ::testing::WithParamInterface<const char*> {};

TEST_P(DisconnectUnanswered, StillEndsTheConnection) {
    connected({GetParam(), "Basic.Disconnect"});
    handler.clear();
    EXPECT_EQ(controller->disconnect(), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Basic.Disconnect\""));
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true")) << receiver.log();
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    EXPECT_TRUE(eventually([&] { return receiver.log().find(" disconnected") != std::string::npos; })) << receiver.log();
    settle();
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionDisconnectResult true"});
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 1);
}

INSTANTIATE_TEST_SUITE_P(Receivers, DisconnectUnanswered, ::testing::Values("--unanswered", "--close-on"),
                         [](const auto& info) { return std::string(info.param + 2) == "unanswered" ? "Unanswered" : "ClosedOn"; });

TEST_F(Session, NoUpwardCallOnceTheHandlerIsRemoved) {
    connected();
    controller->setCallbackFunctionHandler(nullptr);
    size_t before = handler.calls().size();
    ASSERT_TRUE(receiver.command("lock"));
    ASSERT_TRUE(receiver.command("config 205=1"));
    controller->onDataPlaneConnectionStateChange(0, 3);
    controller->onReceiveRTCStats("{}");
    receiver.stop();
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    settle();
    EXPECT_EQ(handler.calls().size(), before);
}

// ---- What the receiver starts ----

TEST_F(Session, ReceiverEventsReachTheHandler) {
    connected();
    // The receiver's requests of the user are of the share it names: one is open.
    streaming();
    struct Case {
        std::string command;
        std::string call;
    };
    const std::vector<Case> cases = {
        {"config 205=1 212=0", "sessionConfigUpdate 205=1,212=0"},
        {"lock", "sessionServerLockNotify true"},
        {"unlock", "sessionServerLockNotify false"},
        {"open", "sessionOpenActionRequest"},
        {"request-mute", "sessionRequestMute"},
        {"request-unmute", "sessionRequestUnmute"},
        // The receiver asking to pause or resume goes up as the moderator's controls do.
        {"request-pause", "moderationControlStreamingNotify 0"},
        {"request-resume", "moderationControlStreamingNotify 1"},
    };
    for (const auto& c : cases) {
        handler.clear();
        ASSERT_TRUE(receiver.command(c.command)) << c.command;
        ASSERT_TRUE(handler.waitFor(c.call)) << c.command;
        EXPECT_EQ(handler.calls(), std::vector<std::string>{c.call}) << c.command;
    }
    // What no receiver command makes: other lock texts unlock; module actions other than a
    // streaming open do nothing.
    handler.clear();
    onSessionThread([this] {
        controller->serverStateNotification("Locked");
        controller->serverStateNotification("");
        controller->requestModuleAction(1, "Moderation", wcpsourceprovider::MODULE_ACTION_OPEN);
        for (auto action : {wcpsourceprovider::MODULE_ACTION_CLOSE, wcpsourceprovider::MODULE_ACTION_START,
                            wcpsourceprovider::MODULE_ACTION_STOP}) {
            controller->requestModuleAction(1, "Streaming", action);
        }
    });
    std::vector<std::string> expected = {"sessionServerLockNotify false", "sessionServerLockNotify false"};
    EXPECT_EQ(handler.calls(), expected);
}

TEST_F(Session, OpenSessionTypesAndTheDestinationSize) {
    // Xvfb's 1920 x 1080 screen: the shared size is in device pixels whatever the scale factor.
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    const int scale = factor != nullptr ? std::atoi(factor) : 1;
    EXPECT_EQ(controller->destinationScreenWidth(), 1920 / scale);
    EXPECT_EQ(controller->destinationScreenHeight(), 1080 / scale);
    connected();
    struct Case {
        int type;
        int streamingType;
        int channel;
    };
    const std::vector<Case> cases = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {7, 1, 0}, {10, 10, 2}};
    int session = -1;
    int previous = -1;  // the channel of the share opened before, which makes room for the next
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        plane->clear();
        ASSERT_EQ(controller->openSession(c.type, 0), 0);
        // The session id is given once and kept.
        if (session == -1) session = controller->sessionId();
        EXPECT_EQ(controller->sessionId(), session);
        EXPECT_EQ(controller->streamingType(), c.streamingType);
        EXPECT_EQ(controller->dataPlaneChannel(), c.channel);
        ASSERT_TRUE(plane->waitFor("start "));
        std::vector<std::string> expected;
        if (previous != -1) expected = {"stop " + std::to_string(previous), "close " + std::to_string(previous)};
        for (std::string call : {"setupTargetIp " + std::to_string(c.channel) + " 127.0.0.1", "open " + std::to_string(c.channel),
                                 "setupStreaming " + std::to_string(c.streamingType) + " 0 false",
                                 "start " + std::to_string(c.channel)}) {
            expected.push_back(call);
        }
        EXPECT_EQ(plane->calls(), expected);
        previous = c.channel;
        if (c.streamingType == 1) {
            EXPECT_EQ(controller->destinationScreenWidth(), 1920);
            EXPECT_EQ(controller->destinationScreenHeight(), 1080);
        }
    }
    EXPECT_GT(session, 0);
}

TEST(SessionScreens, DestinationSizeWithScaleFactorTwo) {
    if (std::getenv("QT_SCALE_FACTOR") != nullptr) GTEST_SKIP() << "runs the other case itself";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int exitCode = -1;
    std::string out = sendertest::runCommand(std::string("QT_SCALE_FACTOR=2 '") + self +
                                                 "' --gtest_filter=Session.OpenSessionTypesAndTheDestinationSize 2>&1",
                                             &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// ---- The streaming session on the seam ----

TEST_F(Session, OfferCandidatesAnswerAndTheOpenReport) {
    connected();
    streaming();
    const int session = controller->sessionId();
    controller->onDataPlaneSdpOfferReady(0, "v=0 local-offer");
    controller->onDataPlaneIceCandidateUpdate(0, "{\"candidate\":\"candidate:1 1 udp 1 127.0.0.1 9 typ host\",\"sdpMid\":\"0\",\"sdpMLineIndex\":0}");
    ASSERT_TRUE(receiver.waitForMessage("RECV", "local-offer"));
    ASSERT_TRUE(receiver.waitForMessage("RECV", "typ host"));
    EXPECT_EQ(receiver.messages("RECV", "\"Type\":\"screen\""), 2);

    // The answer before the candidate, also when both come in one notification. (The receiver
    // answers the offer above on its own as well: only these texts are looked at.)
    plane->clear();
    onSessionThread([&] {
        controller->streamingSetupNotification(1, session, wcpsourceprovider::STREAMING_TYPE_SCREEN, "v=0 answer", "cand");
        controller->streamingSetupNotification(1, session, wcpsourceprovider::STREAMING_TYPE_SCREEN, "", "");
    });
    std::vector<std::string> applied;
    for (const auto& call : plane->calls()) {
        if (call == "setup 0 1 v=0 answer" || call == "setup 0 0 cand" || call == "setup 0 1 " || call == "setup 0 0 ") {
            applied.push_back(call);
        }
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"setup 0 1 v=0 answer", "setup 0 0 cand"}));

    // Only ICE completed counts, once.
    handler.clear();
    controller->onDataPlaneConnectionStateChange(0, 2);
    EXPECT_FALSE(controller->getSessionState());
    controller->onDataPlaneConnectionStateChange(0, 3);
    controller->onDataPlaneConnectionStateChange(0, 3);
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionOpenReslt true"});
    EXPECT_TRUE(controller->getSessionState());

    // The statistics query runs off the calling thread; its report goes up unchanged.
    EXPECT_EQ(controller->requestNetworkStats(), 0);
    EXPECT_TRUE(plane->waitFor("getStats 0"));
    controller->onReceiveRTCStats("{\"type\":\"inbound\"}");
    EXPECT_TRUE(handler.waitFor("onUpdateReceiveRTCStats {\"type\":\"inbound\"}"));
}

// A share whose connection fails before it is up (an answer refused or unreadable, no offer, no
// connection, ICE given up) is reported as a failed open, so the pages show it; the moderator's
// preview, and a share that was up, are not reported from here.
TEST_F(Session, AShareThatFailsBeforeItIsUpIsAFailedOpen) {
    connected();
    streaming();
    handler.clear();
    controller->onDataPlaneConnectionStateChange(1, 4);
    EXPECT_TRUE(handler.calls().empty());
    controller->onDataPlaneConnectionStateChange(0, 4);
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionOpenReslt false"});
    EXPECT_FALSE(controller->getSessionState());

    handler.clear();
    controller->onDataPlaneConnectionStateChange(0, 3);
    controller->onDataPlaneConnectionStateChange(0, 4);
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"sessionOpenReslt true"});
    EXPECT_TRUE(controller->getSessionState());
}

TEST_F(Session, WhoTheReceiverShows) {
    connected();
    streaming();
    ASSERT_EQ(controller->startSession(), 0);
    // This test receiver shows the sender that starts.
    ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
    ASSERT_TRUE(plane->waitFor("continueStreaming 0"));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteControl.Open\""));
    struct Case {
        std::string fullscreenClient;
        bool shown;
    };
    const std::vector<Case> cases = {{"-1", true}, {"1", true}, {"5", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullscreenClient);
        handler.clear();
        plane->clear();
        ASSERT_TRUE(receiver.command("fullscreen " + c.fullscreenClient));
        ASSERT_TRUE(plane->waitFor(c.shown ? "continueStreaming 0" : "suspend 0"));
        EXPECT_EQ(handler.calls(), std::vector<std::string>{std::string("onAlreadyShown ") + (c.shown ? "true" : "false")});
        EXPECT_EQ(plane->calls().size(), 1u);
    }
    // A refused start still reports whom the receiver shows, and opens no remote control (what else
    // it does: ARefusedStart).
    handler.clear();
    int remoteControlOpens = receiver.messages("RECV", "\"RemoteControl.Open\"");
    const int32_t session = controller->sessionId();
    onSessionThread([&] { controller->streamingStartResult(session, false, 5); });
    ASSERT_TRUE(handler.waitFor("sessionStartReslt false false"));
    onSessionThread([&] { controller->streamingStartResult(session, false, -1); });
    std::vector<std::string> starts;
    for (const auto& call : handler.calls()) {
        if (call.rfind("sessionStart", 0) == 0) starts.push_back(call);
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"sessionStartReslt false false", "sessionStartReslt false true"}));
    settle();
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteControl.Open\""), remoteControlOpens);
}

TEST_F(Session, PauseResumeAndMuteActOnlyWhenTheReceiverConfirms) {
    connected();
    streaming();
    struct Case {
        std::function<int32_t()> command;
        std::string notification;
        std::string dataPlane;  // empty: the data plane is not touched
    };
    const std::vector<Case> cases = {
        {[&] { return controller->pauseSession(); }, "sessionPausedStateNotify", "pause 0"},
        {[&] { return controller->resumeSession(); }, "sessionPlayingStateNotify", "resume 0"},
        {[&] { return controller->muteAudio(); }, "sessionAudioStateNotify false", ""},
        {[&] { return controller->unmuteAudio(); }, "sessionAudioStateNotify true", ""},
        {[&] { return controller->setScreenFull(); }, "sessionFullScreenStateNotify", ""},
        {[&] { return controller->setScreenSplit(); }, "sessionSplitScreenStateNotify", ""},
    };
    int controls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notification);
        handler.clear();
        plane->clear();
        ASSERT_EQ(c.command(), 0);
        ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Control\"", ++controls));
        ASSERT_TRUE(handler.waitFor(c.notification));
        settle();
        if (c.dataPlane.empty()) EXPECT_TRUE(plane->calls().empty());
        else EXPECT_EQ(plane->calls(), std::vector<std::string>{c.dataPlane});
    }
    EXPECT_FALSE(controller->isFullScreen());
    EXPECT_TRUE(controller->getAudioState());

    // The receiver holds the mute: this sender's unmute is answered with the mute kept.
    ASSERT_TRUE(receiver.command("hold-mute"));
    ASSERT_TRUE(handler.waitFor("sessionAudioStateNotify false"));
    EXPECT_FALSE(controller->isAudioControlEnabled());
    handler.clear();
    ASSERT_EQ(controller->unmuteAudio(), 0);
    ASSERT_TRUE(handler.waitFor("sessionAudioStateNotify false"));
    EXPECT_FALSE(controller->isAudioControlEnabled());
    EXPECT_FALSE(controller->getAudioState());
    ASSERT_TRUE(receiver.command("release-mute"));
    ASSERT_TRUE(handler.waitFor("sessionAudioStateNotify true"));
    EXPECT_TRUE(controller->isAudioControlEnabled());
    // The state is kept right after the handler has heard it.
    EXPECT_TRUE(eventually([&] { return controller->getAudioState(); }));
    ASSERT_TRUE(receiver.command("stop"));
    EXPECT_TRUE(handler.waitFor("sessionStopedStateNotify"));

    // Without a session nothing is sent.
    ASSERT_EQ(controller->stopSession(), 0);
    int sent = receiver.messages("RECV", "\"Streaming.Control\"");
    EXPECT_EQ(controller->pauseSession(), -32767);
    EXPECT_EQ(controller->muteAudio(), -32767);
    EXPECT_EQ(controller->setScreenFull(), -32767);
    EXPECT_EQ(controller->setForceScreenSplit(), -32767);
    settle();
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Control\""), sent);
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Split\""), 0);
}

TEST_F(Session, StoppingAndTheMeetingChannel) {
    connected();
    const auto screen = wcpsourceprovider::STREAMING_TYPE_SCREEN;
    const auto meeting = wcpsourceprovider::STREAMING_TYPE_MEETING;
    // Before any peer connection: setup notifications are dropped, the meeting kind too.
    onSessionThread([&] {
        controller->streamingSetupNotification(1, 1, screen, "v=0 early", "");
        controller->streamingSetupNotification(1, 1, meeting, "v=0 early", "");
    });
    EXPECT_EQ(plane->count("setup"), 0);

    streaming(10);
    const int32_t conference = controller->sessionId();
    controller->onDataPlaneSdpOfferReady(2, "v=0 meeting-offer");
    ASSERT_TRUE(receiver.waitForMessage("RECV", "meeting-offer"));
    EXPECT_EQ(receiver.messages("RECV", "\"Type\":\"meeting\""), 1);
    onSessionThread([&] { controller->streamingSetupNotification(1, conference, meeting, "v=0 meeting-answer", ""); });
    EXPECT_EQ(plane->count("setup 2 1 v=0 meeting-answer"), 1);

    // The conference session's stop result closes the meeting channel alone.
    plane->clear();
    onSessionThread([&] { controller->streamingStopResult(2048, true); });
    EXPECT_EQ(plane->count("stop 2"), 1);
    EXPECT_EQ(plane->count("close 2"), 1);
    EXPECT_EQ(plane->count("stop 0") + plane->count("close 0"), 0);
    EXPECT_TRUE(handler.waitFor("sessionStopReslt 2048 true"));
    onSessionThread([&] { controller->streamingSetupNotification(1, conference, meeting, "v=0 late", ""); });
    EXPECT_EQ(plane->count("setup 2 1 v=0 late"), 0);

    // A screen session stopped here: its channel closes at once, later notifications are dropped.
    streaming(1);
    const int32_t screenSession = controller->sessionId();
    controller->onDataPlaneConnectionStateChange(0, 3);
    plane->clear();
    ASSERT_EQ(controller->stopSession(), 0);
    EXPECT_EQ(plane->count("stop 0"), 1);
    EXPECT_EQ(plane->count("close 0"), 1);
    EXPECT_EQ(controller->sessionId(), -1);
    EXPECT_FALSE(controller->getSessionState());
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\""));
    ASSERT_TRUE(handler.waitFor("sessionStopReslt", 2));
    onSessionThread([&] { controller->streamingSetupNotification(1, screenSession, screen, "v=0 late", "cand"); });
    EXPECT_EQ(plane->count("setup 0 1 v=0 late") + plane->count("setup 0 0 cand"), 0);
}

TEST_F(Session, CommandsWithoutASourceSendNothing) {
    struct Case {
        const char* name;
        std::function<int32_t()> command;
    };
    const std::vector<Case> cases = {
        {"openSession", [&] { return controller->openSession(1, 0); }},
        {"startSession", [&] { return controller->startSession(); }},
        {"stopSession", [&] { return controller->stopSession(); }},
        {"closeSession", [&] { return controller->closeSession(1); }},
        {"pauseSession", [&] { return controller->pauseSession(); }},
        {"resumeSession", [&] { return controller->resumeSession(); }},
        {"muteAudio", [&] { return controller->muteAudio(); }},
        {"unmuteAudio", [&] { return controller->unmuteAudio(); }},
        {"setScreenFull", [&] { return controller->setScreenFull(); }},
        {"setScreenSplit", [&] { return controller->setScreenSplit(); }},
        {"setForceScreenSplit", [&] { return controller->setForceScreenSplit(); }},
        {"setPassword", [&] { return controller->setPassword("1234"); }},
        {"disconnect", [&] { return controller->disconnect(); }},
    };
    for (const auto& c : cases) EXPECT_EQ(c.command(), -32753) << c.name;
    EXPECT_EQ(controller->setUsername("Presenter"), 0);
    EXPECT_EQ(plane->count("setup"), 0);
    EXPECT_EQ(plane->count("open"), 0);
    EXPECT_TRUE(handler.calls().empty());
}

// ---- A hostile receiver: each misbehaviour ends in a result or a log line, never a crash or a hang ----

struct HostileCase {
    std::vector<std::string> options;
    bool accepted;           // the log-in still completes
    std::string afterStart;  // the upward call a start comes to; empty: none comes
};

class HostileReceiver : public Session, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileReceiver, EndsInAResultOrALogLine) {
    const HostileCase& c = GetParam();
    int port = receiver.start(c.options);
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    if (!c.accepted) {
        EXPECT_FALSE(handler.waitFor("sessionConnectionAcceptResult", 1, 3s));
        EXPECT_EQ(controller->disconnect(), 0);
        EXPECT_TRUE(handler.waitFor("sessionDisconnectResult true"));
        return;
    }
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    ASSERT_TRUE(eventually([&] { return controller->sessionId() > 0; }));
    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(plane->waitFor("start 0"));
    controller->onDataPlaneConnectionStateChange(0, 3);
    EXPECT_EQ(controller->startSession(), 0);
    if (c.afterStart.empty()) {
        // No start answer: nothing is reported, and ending still works (the stop is answered).
        EXPECT_FALSE(handler.waitFor("sessionStartReslt", 1, 2s));
        EXPECT_EQ(controller->disconnect(), 0);
        EXPECT_TRUE(handler.waitFor("sessionStopReslt"));
    } else {
        EXPECT_TRUE(handler.waitFor(c.afterStart));
    }
}

INSTANTIATE_TEST_SUITE_P(Misbehaviours, HostileReceiver,
                         ::testing::Values(HostileCase{{"--garbage"}, true, "sessionStartReslt true true"},
                                           HostileCase{{"--error-replies"}, false, ""},
                                           HostileCase{{"--unanswered", "Streaming.Start"}, true, ""},
                                           HostileCase{{"--close-mid-message", "17"}, true, "sessionDisconnectResult true"}));

// ---- A connection that fails before the log-in ends, and the pages hear of it once ----

// What sits on the receiver's port, and how the connection ends: at once (the failure itself ends
// it), or at the log-in limit (the receiver keeps the connection up and never gets it anywhere).
struct FailedConnectionCase {
    const char* name;
    const char* listener;              // refusing_listener.py's mode; "nothing": no one listens; null: the test receiver
    std::vector<std::string> options;  // the test receiver's
    bool atTheLimit;
    uint64_t keepaliveTimeoutMs = 0;   // 0: the default keepalive
    // What the connection told before its end (a log-in without a code goes on to Basic.Connect).
    std::vector<std::string> toldBefore = {};
};

void PrintTo(const FailedConnectionCase& c, std::ostream* out) { *out << c.name; }

class AConnectionThatFails : public Session, public ::testing::WithParamInterface<FailedConnectionCase> {};

TEST_P(AConnectionThatFails, BeforeTheLogInEndsAndIsReportedOnce) {
    const FailedConnectionCase& c = GetParam();
    // A limit far from what an immediate end takes, short enough for a test.
    const auto limit = c.atTheLimit ? 3s : 25s;
    controller->setLogInLimit(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    std::unique_ptr<KeepaliveMaker> maker;
    if (c.keepaliveTimeoutMs > 0) {
        maker = std::make_unique<KeepaliveMaker>(300, c.keepaliveTimeoutMs);
        controller->setSourceMaker(maker.get());
    }
    RefusingListener listener;
    int port = 0;
    if (c.listener == nullptr) {
        port = receiver.start(c.options);
    } else if (std::string(c.listener) == "nothing") {
        // A port that was free a moment ago: the connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } else {
        port = listener.start(c.listener);
    }
    ASSERT_GT(port, 0);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult false", 1, 60s)) << "the connection never ended";
    const auto took = std::chrono::steady_clock::now() - begun;
    if (c.atTheLimit) {
        EXPECT_GE(took, limit - 100ms);
    } else {
        EXPECT_LT(took, limit - 5s) << "ended by the log-in limit, not by the failure";
    }
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    settle();
    // Then the end, once: no acceptance or refusal, no second report. (Feature reports come and go
    // with the module set-up, which a log-in without a code may reach.)
    std::vector<std::string> told;
    for (const auto& call : handler.calls()) {
        if (call.rfind("session", 0) == 0) told.push_back(call);
    }
    std::vector<std::string> expected = c.toldBefore;
    expected.push_back("sessionDisconnectResult false");
    EXPECT_EQ(told, expected);
    EXPECT_EQ(controller->clientId(), -1);
    if (c.listener != nullptr && std::string(c.listener) != "nothing") EXPECT_GE(listener.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, AConnectionThatFails,
    ::testing::Values(
        FailedConnectionCase{"NothingListens", "nothing", {}, false},
        FailedConnectionCase{"AcceptedAndClosed", "close", {}, false},
        FailedConnectionCase{"AcceptedAndReset", "reset", {}, false},
        FailedConnectionCase{"UpgradeAnsweredWith404", "http404", {}, false},
        // A version check answered with members of other types: the engine ends the connection.
        FailedConnectionCase{"VersionCheckOfOtherTypes", nullptr, {"--answer", R"(Basic.Open={"WCPVersion":"2","RecieverType":7})"}, false},
        FailedConnectionCase{"VersionCheckNotAnObject", nullptr, {"--answer", R"(Basic.Open=[2])"}, false},
        // Silent from the start: the keepalive time-out (short here) ends it.
        FailedConnectionCase{"NoKeepalive", nullptr, {"--no-keepalive"}, false, 1500},
        // The receiver keeps the connection alive and never gets the log-in anywhere.
        FailedConnectionCase{"HandshakeNeverCompleted", nullptr, {"--stall-handshake"}, true},
        FailedConnectionCase{"ConfigurationOfOtherTypes", nullptr, {"--answer", R"(Basic.ConfigSync={"Features":"all"})"}, true, 0,
                             {"sessionConnectResult true false 0", "sessionServerLockNotify false"}},
        FailedConnectionCase{"ConfigurationUnanswered", nullptr, {"--unanswered", "Basic.ConfigSync"}, true, 0,
                             {"sessionConnectResult true false 0", "sessionServerLockNotify false"}},
        FailedConnectionCase{"AuthenticationUnanswered", nullptr, {"--unanswered", "Authentication.Open"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A receiver reset or replaced at an address connected to before: its new certificate is not the
// pinned one. The application says so, sends nothing past the handshake and keeps the pin.
TEST_F(Session, AReceiverWhoseCertificateChangedIsRefusedAndNamedAndThePinKept) {
    connected();
    EXPECT_EQ(controller->disconnect(), 0);
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true"));
    ASSERT_TRUE(eventually([&] { return !controller->hasSource(); }));
    receiver.stop();
    const std::string pinFile = dir.path() + "/settings/receiver-pins";
    const std::string pins = clienttest::readTextFile(pinFile);
    ASSERT_NE(pins.find("127.0.0.1 "), std::string::npos);

    // The same address, a certificate of its own (the receiver makes a new one at each start).
    ReceiverProcess replaced;
    const int newPort = replaced.start({});
    ASSERT_GT(newPort, 0);
    handler.clear();
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(connect(newPort), 0);
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult false", 1, 60s)) << "the connection never ended";
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 20s);
    settle();
    EXPECT_EQ(handler.calls(), (std::vector<std::string>{"sessionReceiverIdentityChanged 127.0.0.1 " + pinFile,
                                                         "sessionDisconnectResult false"}));
    EXPECT_FALSE(controller->hasSource());
    EXPECT_EQ(replaced.messages("RECV", ""), 0) << replaced.log();
    EXPECT_EQ(clienttest::readTextFile(pinFile), pins);
    EXPECT_TRUE(clienttest::LogCapture::contains("differs from the pinned one: refused"));
}

TEST_F(Session, ASetupTheDataPlaneCannotApplyIsLoggedAndDropped) {
    connected();
    streaming();
    plane->setupResult = false;
    onSessionThread([&] {
        controller->streamingSetupNotification(1, controller->sessionId(), wcpsourceprovider::STREAMING_TYPE_SCREEN,
                                               "not an answer", "not a candidate");
    });
    // Their sizes, not the receiver's texts (which carry the connection's ICE credentials).
    EXPECT_TRUE(clienttest::LogCapture::contains("Error! data plane setup fail, type = 1,sdp = (13 bytes)"));
    EXPECT_TRUE(clienttest::LogCapture::contains("Error! data plane setup fail, type = 1,ice = (15 bytes)"));
    EXPECT_FALSE(controller->getSessionState());
    // The data plane then reports the connection failed: the share ends as a failed open.
    controller->onDataPlaneConnectionStateChange(0, 4);
    EXPECT_EQ(handler.count("sessionOpenReslt false"), 1);
    EXPECT_EQ(handler.count("sessionOpenReslt true"), 0);
}

TEST_F(Session, AFailedSetupLogsNoneOfTheReceiversSecrets) {
    const std::string answer = "v=0\r\na=ice-ufrag:Fx3q\r\na=ice-pwd:Sh0uldNeverBeLoggedAnywhere\r\n";
    connected();
    // A moderator's preview channel, so that its setup notifications are applied too.
    ASSERT_EQ(controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, ""), 0);
    ASSERT_TRUE(eventually([&] { return controller->moderationChannelOpen(); }));
    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(plane->waitFor("start 0"));
    plane->setupResult = false;
    clienttest::LogCapture::clear();
    onSessionThread([&] {
        controller->streamingSetupNotification(1, controller->sessionId(), wcpsourceprovider::STREAMING_TYPE_SCREEN,
                                               answer, "");
        controller->moderationSetupNotification(1, 0, wcpsourceprovider::MODERATION_SESSION_FILE, answer, "");
    });
    const std::string size = "sdp = (" + std::to_string(answer.size()) + " bytes)";
    EXPECT_TRUE(clienttest::LogCapture::contains("streamingSetupNotification Error! data plane setup fail, type = 1," + size));
    EXPECT_TRUE(clienttest::LogCapture::contains("moderationSetupNotification Error! data plane setup fail, type = 4," + size));
    EXPECT_FALSE(clienttest::LogCapture::contains("Sh0uldNeverBeLoggedAnywhere"));
}

// What the receiver sends (presenters' ids and names, configuration names and values, module names,
// reject codes) is escaped in the controller's log lines: a line break in it cannot start a line of
// its own that reads like one of ours. Each case is one callback the control plane raises with the
// receiver's text.
TEST_F(Session, ReceiverTextCannotForgeALogLine) {
    const std::string forged = "2026-01-01 00:00:00.000 SessionController::close ++";
    const std::string shownForged = "\\n" + forged;
    wcpsourceprovider::ModerationSessionInfo focused;
    focused.sessionId = "9\n" + forged;
    focused.focus = true;
    wcpsourceprovider::ModerationClientInfo presenter;
    presenter.clientId = "7\n" + forged;
    presenter.clientName = "Ann\r\n" + forged + "\x1b[2K";
    presenter.sessions = {focused};
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"a presenter list",
         [&] { controller->moderationListNotifyNotification({presenter}); },
         {"client id  = 7" + shownForged + " client name  = Ann\\r" + shownForged + "\\x1b[2K client streaming",
          "session id = 9" + shownForged + " state", "fullSreenClientId  = 7" + shownForged}},
        {"the configuration at log-in",
         [&] { controller->configSyncResult({{"205\n" + forged, "1\n" + forged}}); },
         {"config name = 205" + shownForged + " value = 1" + shownForged}},
        {"a configuration update",
         [&] { controller->configSyncNotification(1, {{205, "1\n" + forged}}); },
         {"updated_config name = 205 updated_config value = 1" + shownForged}},
        {"a module the receiver asks to open",
         [&] { controller->requestModuleAction(1, "Streaming\n" + forged, wcpsourceprovider::MODULE_ACTION_OPEN); },
         {"moduleName = Streaming" + shownForged + " action = 0"}},
        {"reject codes",
         [&] {
             controller->streamingOpenFailure(1, 2, "Busy\n" + forged);
             controller->laserPointerOpenFailure(1, 2, "Busy\n" + forged);
             controller->remoteAnnotationOpenFailure(1, 2, "Busy\n" + forged);
             controller->remoteAnnotationOpenSLFailure(1, 2, "Busy\n" + forged);
             controller->remoteStreamingOpenFailure(1, "Busy\n" + forged);
         },
         {"streamingOpenFailure clientId = 1 reason = Busy" + shownForged,
          "laserPointerOpenFailure clientId = 1 sessionId = 2 rejectCode = Busy" + shownForged,
          "remoteAnnotationOpenFailure clientId = 1 sessionId = 2 rejectCode = Busy" + shownForged,
          "remoteAnnotationOpenSLFailure clientId = 1 sessionId = 2 rejectCode = Busy" + shownForged,
          "remoteStreamingOpenFailure clientId = 1 rejectCode = Busy" + shownForged}},
        {"an annotation's default colour",
         [&] { controller->remoteAnnotationSetupResult(1, 2, 3, 1920, 1080, "#FF0000\n" + forged); },
         {"annotationId = 3 screen = 1920 x 1080 color = #FF0000" + shownForged}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clienttest::LogCapture::clear();
        onSessionThread(c.raise);
        for (const std::string& shown : c.shown) EXPECT_TRUE(clienttest::LogCapture::contains(shown)) << shown;
        for (const std::string& line : clienttest::LogCapture::lines()) {
            if (line.find(forged) == std::string::npos) continue;
            const bool control = std::any_of(line.begin(), line.end(), [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
            });
            EXPECT_FALSE(control) << "a control character in the log line: " << line;
        }
    }
}

// ---- Ending a connection ----

namespace {

// Records like the other, and connects again from inside the disconnect report, as a user who
// picks the receiver again at once: the connect is queued on the session thread before anything
// the report's clean-up queues there.
class ReconnectingHandler : public RecordingHandler {
public:
    void sessionDisconnectResult(bool result) override {
        RecordingHandler::sessionDisconnectResult(result);
        if (reconnect) queue->post([this] { reconnected = reconnect(); });
    }

    std::function<int32_t()> reconnect;
    wcpsourceprovider::WCPTaskQueue* queue = nullptr;
    std::atomic<int32_t> reconnected{1};
};

}  // namespace

TEST_F(Session, AConnectionMadeAtOnceAfterADisconnectIsNotTheOnesCleanUp) {
    ReconnectingHandler reconnecting;
    auto* queue = new wcpsourceprovider::WCPTaskQueue();
    queue->moveToThread(session.thread());
    reconnecting.queue = queue;
    controller->setCallbackFunctionHandler(&reconnecting);
    port = receiver.start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(reconnecting.waitFor("sessionConnectionAcceptResult true"));
    ASSERT_TRUE(reconnecting.waitFor("moderationSettingsNotify"));

    reconnecting.reconnect = [&] { return controller->connect("127.0.0.1", port); };
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->disconnect(), 0);
    ASSERT_TRUE(reconnecting.waitFor("sessionDisconnectResult true"));
    ASSERT_TRUE(eventually([&] { return reconnecting.reconnected == 0; }));
    ASSERT_TRUE(reconnecting.waitFor("sessionConnectionAcceptResult true", 2));
    ASSERT_TRUE(reconnecting.waitFor("moderationSettingsNotify", 2));
    // The first connection's clean-up has ended (it gives up at once, or after its wait for a
    // channel that is not its own).
    ASSERT_TRUE(eventually([] { return clienttest::LogCapture::contains("providerRemoveSource thread --"); }, 15s));
    onSessionThread([] {});
    // The new connection is there and works.
    EXPECT_TRUE(controller->hasSource());
    EXPECT_EQ(controller->clientId(), 2);
    EXPECT_EQ(reconnecting.count("sessionDisconnectResult"), 1);
    ASSERT_EQ(controller->openSession(1, 0), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Open\""));
    controller->setCallbackFunctionHandler(&handler);
    onSessionThread([queue] { delete queue; });
}

TEST_F(Session, DisconnectClosesTheRemoteViewFirst) {
    connected();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1"));
    ASSERT_EQ(controller->remoteId(), 1);
    EXPECT_EQ(controller->disconnect(), 0);
    ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true"));
    // On the wire the close goes before the disconnect.
    std::string log = receiver.log();
    size_t close = log.find("\"RemoteStreaming.Close\"");
    size_t disconnect = log.find("\"Basic.Disconnect\"");
    ASSERT_NE(close, std::string::npos) << log;
    ASSERT_NE(disconnect, std::string::npos) << log;
    EXPECT_LT(close, disconnect);
    EXPECT_TRUE(eventually([&] { return controller->remoteId() == -1; }));
}

TEST_F(Session, ARemoteViewThatCannotBeClosedKeepsTheConnection) {
    // No remote streaming set up: a view the receiver says it opened cannot be closed.
    connected({"--modules", "Streaming"});
    onSessionThread([&] { controller->remoteStreamingOpenSuccess(1, 1); });
    ASSERT_EQ(controller->remoteId(), 1);
    clienttest::LogCapture::clear();
    EXPECT_EQ(controller->disconnect(), -32768);
    EXPECT_TRUE(clienttest::LogCapture::contains("Error! close remoteview stream fail clientId = 1 remoteId = 1"));
    settle();
    EXPECT_TRUE(controller->hasSource());
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_EQ(handler.count("sessionDisconnectResult"), 0);
}

TEST_F(Session, OneRemoteViewAtATime) {
    connected();
    ASSERT_EQ(controller->openRemoteView(), 0);
    // Asked again before the answer, and once it is open: nothing more goes out.
    EXPECT_EQ(controller->openRemoteView(), -32768);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1"));
    EXPECT_EQ(controller->openRemoteView(), -32768);
    // A receiver that answers the open twice: the second answer starts nothing.
    onSessionThread([&] { controller->remoteStreamingOpenSuccess(1, 2); });
    settle();
    EXPECT_EQ(controller->remoteId(), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Open\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Start\""), 1);
    // Once closed, a view may be opened again.
    ASSERT_EQ(controller->closeRemoteView(), 0);
    ASSERT_TRUE(eventually([&] { return controller->remoteId() == -1; }));
    EXPECT_EQ(controller->openRemoteView(), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Open\"", 2));
}

TEST_F(Session, StoppingTheRemoteViewLeavesTheSharedScreensSession) {
    connected();
    streaming(1);
    const int32_t session = controller->sessionId();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1"));
    ASSERT_EQ(controller->stopRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStopReslt true"));
    // The share still has its session: pause is sent, not refused.
    EXPECT_EQ(controller->sessionId(), session);
    EXPECT_EQ(controller->pauseSession(), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Control\""));
}

// How a connection ends, and what each peer connection it opened is.
struct ConnectionEnd {
    const char* name;
    std::function<void(Session&)> open;  // opens the peer connection on channel `channel`
    int channel;
    bool lost;  // the receiver goes away; otherwise connect is called again over the connection
};

void PrintTo(const ConnectionEnd& c, std::ostream* out) { *out << c.name; }

class EveryChannelCloses : public Session, public ::testing::WithParamInterface<ConnectionEnd> {
public:
    void share(int type) {
        streaming(type);
        controller->onDataPlaneConnectionStateChange(type == 10 ? 2 : 0, 3);
    }
    void moderate() {
        ASSERT_EQ(controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, ""), 0);
        ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    }
};

TEST_P(EveryChannelCloses, WithTheConnection) {
    const ConnectionEnd& c = GetParam();
    connected();
    c.open(*this);
    ASSERT_TRUE(plane->waitFor("start " + std::to_string(c.channel)));
    const std::string stop = "stop " + std::to_string(c.channel);
    const std::string close = "close " + std::to_string(c.channel);
    plane->clear();
    if (c.lost) {
        receiver.stop();
        ASSERT_TRUE(handler.waitFor("sessionDisconnectResult"));
    } else {
        ASSERT_EQ(connect(port), 0);
        ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true", 2));
        EXPECT_EQ(controller->clientId(), 2);
    }
    EXPECT_TRUE(plane->waitFor(close));
    if (c.lost) {
        // The lost channel ends the share (its peer connection closes) before the pages hear of
        // the loss. The rest of the connection's end comes later, from the clean-up thread once the
        // channel reports closed: one piece of work on the session thread that deletes the source
        // first, then drops the ids, the role, the moderation and the preview (endConnection).
        ASSERT_TRUE(eventually([&] { return !controller->hasSource(); }, 20s))
            << "the lost connection's end never ran: its source is still there";
    }
    // What of that end still runs on the session thread has returned after this.
    onSessionThread([] {});
    EXPECT_EQ(plane->calls(), (std::vector<std::string>{stop, close})) << c.name;
    EXPECT_FALSE(controller->moderationChannelOpen());
    EXPECT_FALSE(controller->getSessionState());
    if (c.lost) {
        EXPECT_EQ(controller->sessionId(), -1);
        EXPECT_EQ(controller->role(), wcpsourceprovider::MODERATION_ROLE_NONE);
        EXPECT_FALSE(controller->moderationOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EveryChannelCloses,
    ::testing::Values(
        ConnectionEnd{"ScreenLost", [](Session& t) { static_cast<EveryChannelCloses&>(t).share(1); }, 0, true},
        ConnectionEnd{"MeetingLost", [](Session& t) { static_cast<EveryChannelCloses&>(t).share(10); }, 2, true},
        ConnectionEnd{"PreviewLost", [](Session& t) { static_cast<EveryChannelCloses&>(t).moderate(); }, 1, true},
        ConnectionEnd{"ScreenConnectAgain", [](Session& t) { static_cast<EveryChannelCloses&>(t).share(1); }, 0, false},
        ConnectionEnd{"MeetingConnectAgain", [](Session& t) { static_cast<EveryChannelCloses&>(t).share(10); }, 2, false},
        ConnectionEnd{"PreviewConnectAgain", [](Session& t) { static_cast<EveryChannelCloses&>(t).moderate(); }, 1, false}),
    [](const ::testing::TestParamInfo<ConnectionEnd>& info) { return std::string(info.param.name); });

TEST_F(Session, ConnectAgainOverAConnectionEndsIt) {
    connected();
    streaming(1);
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1"));
    const int32_t session = controller->sessionId();
    handler.clear();
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    // The old connection is gone at the receiver, its ids with it here.
    EXPECT_TRUE(eventually([&] { return receiver.log().find("client 1 disconnected") != std::string::npos; }));
    EXPECT_EQ(controller->clientId(), 2);
    EXPECT_EQ(controller->remoteId(), -1);
    EXPECT_TRUE(eventually([&] { return controller->sessionId() > session; }));
    EXPECT_EQ(handler.count("sessionDisconnectResult"), 0);
}

TEST_F(Session, AShareStoppedBeforeTheReceiverAnswersGetsNothingOfTheAnswers) {
    connected({"--unanswered", "Streaming.Open", "--unanswered", "Streaming.Start"});
    ASSERT_EQ(controller->openSession(1, 0), 0);
    const int32_t session = controller->sessionId();
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Open\""));
    ASSERT_EQ(controller->stopSession(), 0);
    // The accept and the start come late: no peer connection, no remote control.
    onSessionThread([&] {
        controller->streamingOpenSuccess(1, session, false, {});
        controller->streamingStartResult(session, true, -1);
    });
    settle();
    EXPECT_EQ(plane->count("open 0"), 0);
    EXPECT_EQ(plane->count("start 0"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteControl.Open\""), 0);
}

// ---- A refused start ----

// The receiver answers the start with "FAIL" (and keeps its side of the media), or never answers
// it (the request is given up): the share ends on both sides at once. Its peer connection (the
// screen's, or the meeting's) is stopped and closed, the session the receiver opened is closed with
// no stop (nothing was started), the pages hear the refusal, the connection stays; and the next
// share starts from nothing: a session id of its own, a peer connection of its own, its own report
// that the media connected.
struct StartRefusal {
    const char* name;
    std::vector<std::string> receiver;
    bool givenUp;    // the start is left unanswered: the request's own time-out ends it
    int type;        // the sharing type the pages ask for
    int channel;     // the peer connection that type runs on
    bool moderator;  // the sender moderates: its preview channel stays through the refused share
};

void PrintTo(const StartRefusal& c, std::ostream* out) { *out << c.name; }

class ARefusedStart : public Session, public ::testing::WithParamInterface<StartRefusal> {};

TEST_P(ARefusedStart, EndsTheShareOnBothSidesAndTheNextOneStartsFromNothing) {
    const StartRefusal& c = GetParam();
    // A start left unanswered is given up after 5 s (30 s by default).
    KeepaliveMaker maker(1000, 5000);
    if (c.givenUp) controller->setSourceMaker(&maker);
    connected(c.receiver);
    if (c.moderator) {
        ASSERT_EQ(controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, "4321"), 0);
        ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
        ASSERT_TRUE(plane->waitFor("start 1"));
    }
    const std::string channel = std::to_string(c.channel);
    int32_t previous = 0;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        handler.clear();
        plane->clear();
        streaming(c.type);
        const int32_t session = controller->sessionId();
        EXPECT_GT(session, previous);
        EXPECT_EQ(plane->count("open " + channel), 1);
        controller->onDataPlaneConnectionStateChange(c.channel, 3);
        ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
        ASSERT_EQ(controller->startSession(), 0);
        ASSERT_TRUE(handler.waitFor("sessionStartReslt false true", 1, 30s)) << receiver.log();
        ASSERT_TRUE(plane->waitFor("close " + channel)) << receiver.log();
        EXPECT_EQ(plane->count("stop " + channel), 1);
        ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Close\"", attempt)) << receiver.log();
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\",\"params\":{\"SessionID\":\"" + std::to_string(session) + "\""), 1)
            << receiver.log();
        EXPECT_EQ(controller->sessionId(), -1);
        EXPECT_FALSE(controller->getSessionState());
        // Nothing more of that share: no stop, no remote control, a late answer finds no peer
        // connection, a second report of the refusal ends nothing twice.
        onSessionThread([&] {
            controller->streamingSetupNotification(1, session, static_cast<wcpsourceprovider::StreamingType>(c.type),
                                                   "v=0 late", "");
            controller->streamingStartResult(session, false, -1);
        });
        settle();
        EXPECT_EQ(plane->count("setup " + channel + " 1 v=0 late"), 0);
        EXPECT_EQ(plane->count("stop"), 1);
        EXPECT_EQ(plane->count("close"), 1);
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), attempt);
        EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 0);
        EXPECT_EQ(receiver.messages("RECV", "\"RemoteControl.Open\""), 0);
        EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
        EXPECT_TRUE(controller->hasSource());
        EXPECT_EQ(handler.count("sessionDisconnectResult"), 0);
        previous = session;
    }
    EXPECT_EQ(controller->moderationChannelOpen(), c.moderator);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ARefusedStart,
    ::testing::Values(StartRefusal{"Refused", {"--refuse", "start"}, false, 1, 0, false},
                      StartRefusal{"RefusedMeeting", {"--refuse", "start"}, false, 10, 2, false},
                      StartRefusal{"RefusedToTheModerator", {"--refuse", "start", "--moderator-password", "4321"}, false, 1, 0, true},
                      StartRefusal{"GivenUp", {"--unanswered", "Streaming.Start"}, true, 1, 0, false}),
    [](const ::testing::TestParamInfo<StartRefusal>& info) { return std::string(info.param.name); });

// ---- A refused share ----

struct OpenRefusal {
    const char* name;
    std::vector<std::string> receiver;
    std::string report;  // empty: only logged
};

void PrintTo(const OpenRefusal& c, std::ostream* out) { *out << c.name; }

class ARefusedShare : public Session, public ::testing::WithParamInterface<OpenRefusal> {};

TEST_P(ARefusedShare, IsReportedByItsCode) {
    const OpenRefusal& c = GetParam();
    port = receiver.start(c.receiver);
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    ASSERT_TRUE(eventually([&] { return controller->sessionId() > 0; }));
    handler.clear();
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(eventually([] { return clienttest::LogCapture::contains("streamingOpenFailure clientId = 1 reason = "); }));
    onSessionThread([] {});
    std::vector<std::string> reports;
    for (const auto& call : handler.calls()) {
        if (call.rfind("sessionStart", 0) == 0) reports.push_back(call);
    }
    EXPECT_EQ(reports, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
    // No peer connection for a share the receiver refused.
    EXPECT_EQ(plane->count("open 0"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ARefusedShare,
    ::testing::Values(OpenRefusal{"MaxDevices", {"--refuse", "streaming", "--streaming-reject-code", "RejectMaxDevicesReached"},
                                  "sessionStartReslt false false"},
                      OpenRefusal{"Empty", {"--refuse", "streaming", "--streaming-reject-code", ""}, "sessionStartReslt false false"},
                      OpenRefusal{"LockMode", {"--locked"}, "sessionStartLock"},
                      OpenRefusal{"Other", {"--refuse", "streaming"}, ""}),
    [](const ::testing::TestParamInfo<OpenRefusal>& info) { return std::string(info.param.name); });

// ---- A refusal of a share the user has stopped ----

// The user stops the share before the receiver has answered its open or its start, and the answer
// that then comes is a refusal (or the start is given up). The pages have heard of the stop and
// moved on, perhaps to the next share: they hear nothing of that refusal.
struct RefusalAfterTheStop {
    const char* name;
    std::vector<std::string> receiver;
    bool started;        // the share gets as far as its start; otherwise its open is the one answered
    const char* answer;  // the controller's line of the refusal
    bool stopAccepted;   // the receiver's answer to the stop (a locked one refuses it)
};

void PrintTo(const RefusalAfterTheStop& c, std::ostream* out) { *out << c.name; }

class AStoppedShare : public Session, public ::testing::WithParamInterface<RefusalAfterTheStop> {};

TEST_P(AStoppedShare, LeavesItsRefusalUntold) {
    const RefusalAfterTheStop& c = GetParam();
    // A request left unanswered is given up after 12 s, the late answers come 6 s late: the stop
    // and its answer come well before either on a slow machine.
    KeepaliveMaker maker(500, 12000);
    controller->setSourceMaker(&maker);
    clienttest::LogCapture::clear();
    // Not all of the module set-up is served in the locked state: only the streaming module's is
    // waited for.
    port = receiver.start(c.receiver);
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    ASSERT_TRUE(eventually([&] { return controller->sessionId() > 0; }));
    ASSERT_EQ(controller->openSession(1, 0), 0);
    const int32_t share = controller->sessionId();
    if (c.started) {
        ASSERT_TRUE(plane->waitFor("start 0"));
        onSessionThread([] {});
        controller->onDataPlaneConnectionStateChange(0, 3);
        ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
        ASSERT_EQ(controller->startSession(), 0);
        ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Start\"")) << receiver.log();
    } else {
        ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Open\"")) << receiver.log();
    }
    handler.clear();
    ASSERT_EQ(controller->stopSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStopReslt " + std::to_string(share))) << receiver.log();
    const std::string answer = std::string(c.answer) + (c.started ? std::to_string(share) + " result = 0" : "");
    ASSERT_TRUE(clienttest::LogCapture::waitFor(answer, std::chrono::seconds(40))) << answer;
    settle();
    onSessionThread([] {});
    std::vector<std::string> heard;
    for (const auto& call : handler.calls()) {
        if (call.rfind("sessionStart", 0) == 0 || call.rfind("sessionStop", 0) == 0) heard.push_back(call);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"sessionStopReslt " + std::to_string(share) + (c.stopAccepted ? " true" : " false")});
    // Nothing more goes to the receiver for it: its stop went out, and no start is closed for it.
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 1) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), 0) << receiver.log();
    EXPECT_TRUE(controller->hasSource());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AStoppedShare,
    ::testing::Values(
        RefusalAfterTheStop{"ItsStartGivenUp", {"--unanswered", "Streaming.Start"}, true, "streamingStartResult sessionId = ",
                            true},
        RefusalAfterTheStop{"ItsStartRefusedLate", {"--refuse", "start", "--late-answer", "Streaming.Start=6000"}, true,
                            "streamingStartResult sessionId = ", true},
        RefusalAfterTheStop{"ItsOpenRefusedLate",
                            {"--refuse", "streaming", "--streaming-reject-code", "", "--late-answer", "Streaming.Open=6000"},
                            false, "streamingOpenFailure clientId = 1 reason = ", true},
        RefusalAfterTheStop{"ItsOpenRefusedInLockModeLate", {"--locked", "--late-answer", "Streaming.Open=6000"}, false,
                            "streamingOpenFailure clientId = 1 reason = RejectMethodInLockMode", false}),
    [](const ::testing::TestParamInfo<RefusalAfterTheStop>& info) { return std::string(info.param.name); });

// ---- An older share's answers ----

// The user stops a share (A) and shares again (B) before the receiver is done with A. Whatever then
// comes for A (its stop answered or given up, its start given up or answered late, its open's
// answer, a state, a setup, a request, its remote control) acts on A alone: B's peer connection,
// its state and its remote control stay as they are, the pages hear nothing, and what A is still
// owed (its close, after a stop) goes out for A. B opens under its own id.
struct OlderShareRoad {
    const char* name;
    std::vector<std::string> receiver;
    const char* aStart;   // what the pages hear of A's start before A ends ("": nothing is waited for)
    bool aStopped;        // the user stops A (else the receiver's refusal ended it)
    bool aStopAnswered;   // A's stop result comes before B opens
    bool bStarted;        // B is started and its remote control granted
    // The controller's line of A's own answer, which comes while B is current (null: none).
    std::function<std::string(int32_t a, int32_t b)> aAnswer;
    int aCloses;          // the Streaming.Close for A that answer sends
    bool lateAnswers;     // then each kind of answer for A, raised here
};

void PrintTo(const OlderShareRoad& c, std::ostream* out) { *out << c.name; }

struct LateAnswer {
    const char* name;
    std::function<void(SessionController&, int32_t a)> raise;
    int aCloses;
};

class AnOlderShare : public Session, public ::testing::WithParamInterface<OlderShareRoad> {};

TEST_P(AnOlderShare, ActsOnThatShareAlone) {
    using namespace wcpsourceprovider;
    const OlderShareRoad& c = GetParam();
    // A request left unanswered is given up after 4 s.
    KeepaliveMaker maker(500, 4000);
    controller->setSourceMaker(&maker);
    clienttest::LogCapture::clear();
    connected(c.receiver);
    streaming();
    const int32_t a = controller->sessionId();
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
    ASSERT_EQ(controller->startSession(), 0);
    if (*c.aStart != '\0') {
        ASSERT_TRUE(handler.waitFor(c.aStart)) << receiver.log();
    }
    if (c.aStopped) {
        ASSERT_EQ(controller->stopSession(), 0);
        if (c.aStopAnswered) {
            ASSERT_TRUE(handler.waitFor("sessionStopReslt " + std::to_string(a) + " true"));
        }
    }

    handler.clear();
    plane->clear();
    streaming();
    const int32_t b = controller->sessionId();
    ASSERT_NE(b, a);
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
    if (c.bStarted) {
        ASSERT_EQ(controller->startSession(), 0);
        ASSERT_TRUE(handler.waitFor("sessionStartReslt true true"));
        ASSERT_TRUE(eventually([&] { return controller->remoteControlOpened() && controller->fittedScreenWidth() > 0; }))
            << receiver.log();
    }
    onSessionThread([] {});
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Open\",\"params\":{\"SessionID\":\"" + std::to_string(b) + "\""), 1)
        << receiver.log();

    const std::string closeOfA = "\"Streaming.Close\",\"params\":{\"SessionID\":\"" + std::to_string(a) + "\"";
    const std::vector<std::string> requests = {"\"Streaming.Open\"", "\"Streaming.Start\"", "\"Streaming.Stop\"",
                                               "\"Streaming.Close\"", "\"RemoteControl.Open\"", "\"RemoteControl.Setup\"",
                                               "\"RemoteControl.Close\"", "\"Basic.Disconnect\""};
    auto sentSoFar = [&] {
        std::vector<int> counts;
        for (const auto& request : requests) counts.push_back(receiver.messages("RECV", request));
        return counts;
    };
    const uint32_t fittedWidth = controller->fittedScreenWidth();
    // Nothing of B changed and nobody heard of it; the receiver got A's close, if it is owed, and
    // nothing else.
    auto actedOnAAlone = [&](const std::vector<int>& before, int closesBefore, int aCloses) {
        settle();
        onSessionThread([] {});
        EXPECT_EQ(plane->calls(), std::vector<std::string>{});
        EXPECT_EQ(handler.calls(), std::vector<std::string>{});
        EXPECT_EQ(receiver.messages("RECV", closeOfA), closesBefore + aCloses) << receiver.log();
        std::vector<int> expected = before;
        expected[3] += aCloses;
        EXPECT_EQ(sentSoFar(), expected) << receiver.log();
        EXPECT_EQ(controller->sessionId(), b);
        EXPECT_TRUE(controller->getSessionState());
        EXPECT_EQ(controller->remoteControlOpened(), c.bStarted);
        EXPECT_EQ(controller->fittedScreenWidth(), fittedWidth);
    };

    if (c.aAnswer) {
        SCOPED_TRACE("A's own answer");
        const std::vector<int> before = sentSoFar();
        const int closesBefore = receiver.messages("RECV", closeOfA);
        plane->clear();
        handler.clear();
        const std::string line = c.aAnswer(a, b);
        ASSERT_TRUE(eventually([&] { return clienttest::LogCapture::contains(line); }, 15s)) << line;
        actedOnAAlone(before, closesBefore, c.aCloses);
    }
    if (!c.lateAnswers) return;
    const std::vector<LateAnswer> answers = {
        {"stop answered", [](SessionController& s, int32_t a) { s.streamingStopResult(a, true); }, 1},
        {"stop refused", [](SessionController& s, int32_t a) { s.streamingStopResult(a, false); }, 1},
        {"start accepted", [](SessionController& s, int32_t a) { s.streamingStartResult(a, true, 5); }, 0},
        {"start refused", [](SessionController& s, int32_t a) { s.streamingStartResult(a, false, -1); }, 0},
        {"open accepted", [](SessionController& s, int32_t a) { s.streamingOpenSuccess(1, a, false, {}); }, 0},
        {"open refused", [](SessionController& s, int32_t a) { s.streamingOpenFailure(1, a, ""); }, 0},
        {"paused, full screen",
         [](SessionController& s, int32_t a) {
             s.streamingStateNotifyNotification(1, a, STREAMING_STATE_PAUSED, STREAMING_FOCUS_TRUE, STREAMING_POSITION_NONE,
                                                STREAMING_REASON_OTHER);
         },
         0},
        {"muted and held",
         [](SessionController& s, int32_t a) {
             s.streamingStateNotifyNotification(1, a, STREAMING_STATE_MUTE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE,
                                                STREAMING_REASON_MUTE_IS_ON);
         },
         0},
        {"stopped",
         [](SessionController& s, int32_t a) {
             s.streamingStateNotifyNotification(1, a, STREAMING_STATE_STOPPED, STREAMING_FOCUS_NONE,
                                                STREAMING_POSITION_NONE, STREAMING_REASON_OTHER);
         },
         0},
        {"setup",
         [](SessionController& s, int32_t a) { s.streamingSetupNotification(1, a, STREAMING_TYPE_SCREEN, "v=0 stale", "stale"); },
         0},
        {"request to mute", [](SessionController& s, int32_t a) { s.streamingRequestControlNotification(1, a, STREAMING_CONTROL_MUTE); }, 0},
        {"remote control granted", [](SessionController& s, int32_t a) { s.remoteControlOpenResult(1, a, true); }, 0},
        {"remote control set up", [](SessionController& s, int32_t a) { s.remoteControlSetupResult(1, a, true, true, true, 10, 10); }, 0},
        {"remote control closed", [](SessionController& s, int32_t a) { s.remoteControlClosed(1, a); }, 0},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        const std::vector<int> before = sentSoFar();
        const int closesBefore = receiver.messages("RECV", closeOfA);
        plane->clear();
        handler.clear();
        onSessionThread([&] { answer.raise(*controller, a); });
        actedOnAAlone(before, closesBefore, answer.aCloses);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, AnOlderShare,
    ::testing::Values(
        OlderShareRoad{"ItsStopGivenUp", {"--unanswered", "Streaming.Stop"}, "sessionStartReslt true true", true, false, true,
                       [](int32_t a, int32_t b) {
                           return "streamingStopResult mSessionId = " + std::to_string(b) + " sessionId = " + std::to_string(a) +
                                  " result = 0";
                       },
                       1, false},
        OlderShareRoad{"ItsStartGivenUp", {"--unanswered", "Streaming.Start"}, "", true, true, false,
                       [](int32_t a, int32_t) { return "streamingStartResult sessionId = " + std::to_string(a) + " result = 0"; },
                       0, false},
        OlderShareRoad{"ItsRefusalsCloseGivenUp", {"--refuse", "start", "--unanswered", "Streaming.Close"},
                       "sessionStartReslt false true", false, false, false,
                       [](int32_t, int32_t) { return std::string("SessionController::streamingClosed clientId = 1"); }, 0, false},
        OlderShareRoad{"EveryAnswerLate", {}, "sessionStartReslt true true", true, true, true, nullptr, 0, true}),
    [](const ::testing::TestParamInfo<OlderShareRoad>& info) { return std::string(info.param.name); });

// ---- A stop as the start's answer is told ----

// The pages act on the start's answer at once: here the user's stop lands while the controller is
// still handling that answer, between telling the pages and asking for remote control.
class StopsOnTheStart : public RecordingHandler {
public:
    void sessionStartReslt(bool result, bool isShown) override {
        RecordingHandler::sessionStartReslt(result, isShown);
        if (result && stop) std::exchange(stop, nullptr)();
    }
    std::function<void()> stop;
};

TEST_F(Session, AStopAsTheStartIsToldLeavesTheReceiverNoRemoteControlAndTheNextShareGetsItsOwn) {
    connected();
    StopsOnTheStart pages;
    controller->setCallbackFunctionHandler(&pages);
    streaming();
    const int32_t a = controller->sessionId();
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(pages.waitFor("sessionOpenReslt true"));
    pages.stop = [&] { controller->stopSession(); };
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(pages.waitFor("sessionStopReslt " + std::to_string(a) + " true")) << receiver.log();
    settle();
    auto remoteControl = [&](const char* request, int32_t session) {
        return receiver.messages("RECV", "\"RemoteControl." + std::string(request) + "\",\"params\":{\"ClientID\":\"1\",\"SessionID\":\"" +
                                             std::to_string(session) + "\"");
    };
    // Whatever was asked for the stopped share was closed again.
    EXPECT_EQ(remoteControl("Open", a), remoteControl("Close", a)) << receiver.log();

    plane->clear();
    streaming();
    const int32_t b = controller->sessionId();
    ASSERT_NE(b, a);
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(pages.waitFor("sessionOpenReslt true", 2));
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(pages.waitFor("sessionStartReslt true true", 2));
    EXPECT_TRUE(eventually([&] { return controller->remoteControlOpened() && controller->fittedScreenWidth() > 0; }))
        << receiver.log();
    EXPECT_EQ(remoteControl("Open", b), 1) << receiver.log();
    controller->setCallbackFunctionHandler(&handler);
}

// ---- A stop while the accepted open builds the peer connection ----

// The data plane's start takes its time (as a real one builds the peer connection and the capture):
// held until the test lets it go.
class SlowStartPlane : public RecordingDataPlane {
public:
    int start(int channel) override {
        RecordingDataPlane::start(channel);
        std::unique_lock lock(mMutex);
        mLetGo.wait_for(lock, 20s, [this] { return mLetGoNow; });
        return 0;
    }
    void letGo() {
        {
            std::lock_guard lock(mMutex);
            mLetGoNow = true;
        }
        mLetGo.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mLetGo;
    bool mLetGoNow = false;
};

class SlowStart : public Session {
protected:
    std::unique_ptr<Sender::SessionDataPlane> makeDataPlane(Sender::LogFunction) override {
        auto made = std::make_unique<SlowStartPlane>();
        slow = made.get();
        plane = made.get();
        return made;
    }
    void TearDown() override {
        slow->letGo();
        Session::TearDown();
    }
    SlowStartPlane* slow = nullptr;
};

TEST_F(SlowStart, AStopWhileThePeerConnectionIsBuiltLeavesNothingOpen) {
    // Whatever the receiver answers to the stop (here nothing), the stop itself ends the share.
    connected({"--unanswered", "Streaming.Stop"});
    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(plane->waitFor("start 0"));
    // The user's stop, while the accept is still in the data plane's start.
    std::promise<void> stopped;
    std::thread user([&] {
        controller->stopSession();
        stopped.set_value();
    });
    // It waits for the build, or it is done before it (as it was when it took nothing down).
    stopped.get_future().wait_for(500ms);
    slow->letGo();
    user.join();
    onSessionThread([] {});
    const std::vector<std::string> calls = plane->calls();
    const auto start = std::find(calls.begin(), calls.end(), "start 0");
    EXPECT_EQ(std::vector<std::string>(start + 1, calls.end()), (std::vector<std::string>{"stop 0", "close 0"}));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\""));
    EXPECT_FALSE(controller->getSessionState());
}

// ---- The source of a connection ----

struct SourceEnd {
    const char* name;
    std::function<void(Session&)> end;
};

void PrintTo(const SourceEnd& c, std::ostream* out) { *out << c.name; }

class TheSourceOfAConnection : public Session, public ::testing::WithParamInterface<SourceEnd> {
public:
    void disconnectNow() {
        ASSERT_EQ(controller->disconnect(), 0);
        ASSERT_TRUE(handler.waitFor("sessionDisconnectResult true"));
    }
    void lose() {
        receiver.stop();
        ASSERT_TRUE(handler.waitFor("sessionDisconnectResult"));
    }
    void closeNow() {
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
    }
};

TEST_P(TheSourceOfAConnection, IsDeletedOnce) {
    clienttest::LogCapture::clear();
    connected();
    GetParam().end(*this);
    EXPECT_TRUE(eventually([&] { return !controller->hasSource(); }));
    // Whatever else still runs for it (the clean-up, close) finds it gone.
    settle();
    controller->setCallbackFunctionHandler(nullptr);
    controller->close();
    int deleted = 0;
    for (const auto& line : clienttest::LogCapture::lines()) deleted += line.find("WCPSource::~WCPSource++") != std::string::npos;
    EXPECT_EQ(deleted, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TheSourceOfAConnection,
    ::testing::Values(SourceEnd{"Disconnect", [](Session& t) { static_cast<TheSourceOfAConnection&>(t).disconnectNow(); }},
                      SourceEnd{"LostConnection", [](Session& t) { static_cast<TheSourceOfAConnection&>(t).lose(); }},
                      SourceEnd{"Close", [](Session& t) { static_cast<TheSourceOfAConnection&>(t).closeNow(); }}),
    [](const ::testing::TestParamInfo<SourceEnd>& info) { return std::string(info.param.name); });

// ---- The name, and the controller's own life ----

TEST_F(Session, TheUserName) {
    // Before any connection: the next connect carries it, no update is sent.
    EXPECT_EQ(controller->setUsername("Ada Presenter"), 0);
    connected();
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"Basic.Connect\""));
    EXPECT_EQ(receiver.messages("RECV", "Ada Presenter"), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.UpdateInfo\""), 0);
    // While connected: one update with the new name.
    EXPECT_EQ(controller->setUsername("Grace Presenter"), 0);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Basic.UpdateInfo\""));
    settle();
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.UpdateInfo\""), 1);
    EXPECT_EQ(receiver.messages("RECV", "Grace Presenter"), 1);
}

TEST(SessionLifecycle, CloseAndTheNameWithoutOpen) {
    SessionController controller;
    EXPECT_EQ(controller.setUsername("Ada"), 0);
    EXPECT_EQ(controller.close(), 0);
    EXPECT_FALSE(controller.hasSource());
    // And a second close finds nothing to do either.
    EXPECT_EQ(controller.close(), 0);
}

// The recording stand-in, whose calls outlive it: close deletes the data plane.
class KeptLogPlane : public RecordingDataPlane {
public:
    explicit KeptLogPlane(std::shared_ptr<std::vector<std::string>> kept) : mKept(std::move(kept)) {}
    ~KeptLogPlane() override { *mKept = calls(); }

private:
    std::shared_ptr<std::vector<std::string>> mKept;
};

class SessionClosing : public Session {
protected:
    std::unique_ptr<Sender::SessionDataPlane> makeDataPlane(Sender::LogFunction) override {
        auto made = std::make_unique<KeptLogPlane>(kept);
        plane = made.get();
        return made;
    }
    std::shared_ptr<std::vector<std::string>> kept = std::make_shared<std::vector<std::string>>();
};

TEST_F(SessionClosing, WhileStreamingAndModerating) {
    connected();
    ASSERT_EQ(controller->requestRole(wcpsourceprovider::MODERATION_ROLE_MODERATOR, ""), 0);
    ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(plane->waitFor("start 0"));
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_TRUE(handler.waitFor("sessionOpenReslt true"));
    controller->setCallbackFunctionHandler(nullptr);
    plane->clear();
    plane = nullptr;  // close deletes it
    EXPECT_EQ(controller->close(), 0);
    // Every peer connection is stopped and closed before the data plane goes.
    EXPECT_EQ(*kept, (std::vector<std::string>{"stop 0", "close 0", "stop 1", "close 1", "registercallback null", "deinit"}));
    // The receiver saw the connection end, and nothing was asked of it.
    EXPECT_TRUE(eventually([&] { return receiver.log().find("client 1 disconnected") != std::string::npos; }));
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Basic.Disconnect\""), 0);
    EXPECT_FALSE(controller->hasSource());
    EXPECT_FALSE(controller->getSessionState());
}

// A data plane whose calls outlive it, and whose deinit takes its time as a real one's does (it
// joins the engine's threads): a receiver's message that still reached it after its deinit would
// be seen in the calls it kept.
class SlowDeinitPlane : public KeptLogPlane {
public:
    using KeptLogPlane::KeptLogPlane;
    void deinit() override {
        KeptLogPlane::deinit();
        std::this_thread::sleep_for(300ms);
    }
};

// A sender of its own at the receiver, sharing its screen on a data plane of that kind, whose calls
// outlive it in `kept`.
std::unique_ptr<OtherSender> sharingSender(const std::string& settings, int port,
                                           std::shared_ptr<std::vector<std::string>> kept) {
    auto sender = std::make_unique<OtherSender>(settings, [kept] { return std::make_unique<SlowDeinitPlane>(kept); });
    sender->connect(port);
    EXPECT_EQ(sender->controller->openSession(1, 0), 0);
    EXPECT_TRUE(sender->plane->waitFor("start 0"));
    return sender;
}

// What reached the data plane after its deinit.
void expectNothingAfterTheDeinit(const std::vector<std::string>& kept) {
    const auto deinit = std::find(kept.begin(), kept.end(), "deinit");
    ASSERT_NE(deinit, kept.end());
    EXPECT_EQ(std::vector<std::string>(deinit + 1, kept.end()), std::vector<std::string>{})
        << "calls after the data plane's deinit";
}

TEST_F(Session, CloseWhileTheReceiverTalks) {
    port = receiver.start({});
    ASSERT_GT(port, 0);
    // Each time a new sender, sharing, with the receiver's notifications pouring in; closed as
    // they arrive. The session thread's callbacks use the data plane close takes away: the
    // connection ends before the data plane goes, so the plane's deinit is the last call it gets.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        auto kept = std::make_shared<std::vector<std::string>>();
        auto sender = sharingSender(dir.path() + "/flood-" + std::to_string(round), port, kept);
        ASSERT_TRUE(receiver.send("flood 4000"));
        ASSERT_TRUE(sender->plane->waitFor("pause 0", 1 + round % 5));
        sender.reset();
        expectNothingAfterTheDeinit(*kept);
    }
}

// Quit just as the receiver's refusal of a start ends the share on the session thread: the share's
// teardown is queued there, behind the close the refusal sends, and the data plane goes only once it
// has run (close runs it itself when the session thread has not yet): no call reaches the data plane
// after its deinit. A few rounds, each a new sender.
TEST_F(Session, AQuitJustAsARefusalEndsTheShare) {
    port = receiver.start({});
    ASSERT_GT(port, 0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto kept = std::make_shared<std::vector<std::string>>();
        auto sender = sharingSender(dir.path() + "/quit-" + std::to_string(round), port, kept);
        sender->session.run([] {});
        const int32_t session = sender->controller->sessionId();
        sender->session.run([&] { sender->controller->streamingStartResult(session, false, -1); });
        // The quit, with the share's teardown still queued on the session thread.
        sender.reset();
        expectNothingAfterTheDeinit(*kept);
        const auto deinit = std::find(kept->begin(), kept->end(), "deinit");
        EXPECT_NE(std::find(kept->begin(), deinit, "close 0"), deinit) << "the share's peer connection left open";
    }
}

int main(int argc, char** argv) { return runUnderXvfb(argc, argv); }
