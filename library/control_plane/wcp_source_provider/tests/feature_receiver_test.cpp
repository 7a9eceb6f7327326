// The feature handlers against the test receiver run as its own process: whole sessions, from the
// module set-up to the close answer.
#include "feature_recorder.h"

using namespace clienttest;
using namespace wcpsourceprovider;

// Adds nothing to FeatureFixture. The name only groups the plain, unparameterised cases of this
// file into one suite.
class FeatureReceiver : public FeatureFixture {};

// One session, id 3, is driven through its whole life. Each request is followed by a wait for its
// callback, so the next request goes out only after the receiver has answered the last one.
TEST_F(FeatureReceiver, StreamingSessionFromOpenToClose) {
    connectTo({}, "");
    ASSERT_TRUE(features.waitFor("streamingModuleSetupOk"));
    ASSERT_TRUE(features.waitFor("configSyncResult"));

    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingOpenSuccess"));
    // The detail is the callback's arguments joined by spaces: client 1, session 3, no file
    // sharing, then the joined file types. The list is empty here, so the string ends in the space
    // that add() puts before each argument, and that space must stay.
    EXPECT_EQ(features.featureDetail("streamingOpenSuccess"), "1 3 false ");

    ASSERT_EQ(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "v=0 offer", ""), 0);
    ASSERT_TRUE(features.waitForFeature("streamingSetupNotification"));
    // The fields are client 1, session 3, the type printed as the number 1, the answer's SDP and
    // the ICE text. The SDP has a space of its own, so the detail can only be compared whole, not
    // split into fields. The empty ICE text leaves the trailing space.
    EXPECT_EQ(features.featureDetail("streamingSetupNotification"), "1 3 1 v=0 answer-without-media ");

    ASSERT_EQ(source->startStreaming(3, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN), 0);
    ASSERT_TRUE(features.waitForFeature("streamingStartResult"));
    // Unlike the open and set-up callbacks, the start result carries no leading client id: 3 is
    // the session, true the result, and the last 1 the fullscreen client.
    EXPECT_EQ(features.featureDetail("streamingStartResult"), "3 true 1");

    ASSERT_EQ(source->controlStreaming(3, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1), 0);
    ASSERT_TRUE(features.waitForFeature("streamingControlResult"));
    EXPECT_EQ(features.featureDetail("streamingControlResult"), "3 true");

    ASSERT_EQ(source->splitStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingSplitResult"));
    EXPECT_EQ(features.featureDetail("streamingSplitResult"), "3 true");

    ASSERT_EQ(source->stopStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingStopResult"));
    EXPECT_EQ(features.featureDetail("streamingStopResult"), "3 true");

    ASSERT_EQ(source->closeStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingClosed"));
    EXPECT_EQ(features.featureDetail("streamingClosed"), "1 3");
    EXPECT_TRUE(LogCapture::contains("WCPSource::controlStreaming--"));
}

// The offer's ICE password is a credential of the connection: the setup frame is logged with it
// masked, in the protocol's lines and the channel's alike, and sent as it stands.
TEST_F(FeatureReceiver, TheSetupFramesIcePasswordNeverReachesALogLine) {
    // A distinctive value, so that a match in the log can only come from this offer. It includes
    // '+' and '/', which an ICE password may contain besides letters and digits.
    const std::string secret = "Sh0uldNeverBeLogged+Anywhere/1";
    connectTo({}, "");
    ASSERT_TRUE(features.waitFor("streamingModuleSetupOk"));
    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingOpenSuccess"));
    // Drops what the connection and the open logged, so the checks below look only at lines
    // written from the set-up on.
    LogCapture::clear();
    ASSERT_EQ(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "v=0\r\na=ice-ufrag:Fx3q\r\na=ice-pwd:" + secret + "\r\n", ""), 0);
    // The receiver's answer shows that the frame has gone through the sending code, so its log
    // lines exist by the time they are searched.
    ASSERT_TRUE(features.waitForFeature("streamingSetupNotification"));
    // The two positive checks give the negative one its meaning: if the frame were not logged at
    // all, the password would be absent too and the case would prove nothing about masking.
    EXPECT_TRUE(LogCapture::contains("Protocol::onMessageSend")) << "the setup frame is logged";
    EXPECT_TRUE(LogCapture::contains("WCPMessageChannel::sendData"));
    EXPECT_TRUE(LogCapture::contains("a=ice-pwd:******")) << "masked";
    EXPECT_FALSE(LogCapture::contains(secret));
}

// The receiver has not answered the stop, or the close, of the share (or of the laser pointer or
// annotation session) before: the next one still opens under its own id, and the answer to its open
// names that id.
struct UnansweredEnd {
    // Used as the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* setupOk;  // the module set-up to wait for
    // The protocol's method name for the open, as it appears in the receiver's message log, not
    // the name of the WCPSource method.
    const char* openMethod;
    const char* opened;  // the application's callback for an accepted open, and its detail for session 5
    const char* openedDetail;
    // Takes the session id because the case opens twice, first 3 and then 5.
    std::function<int32_t(WCPSource&, int)> open;
    // Used twice: as the argument of --unanswered, which tells the receiver what to leave without
    // an answer, and as the method to look for in its log.
    const char* method;  // the end left unanswered
    // Takes no id: each entry ends session 3, the one the case opens first.
    std::function<int32_t(WCPSource&)> end;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const UnansweredEnd& c, std::ostream* out) { *out << c.name; }

class FeatureReceiverNextShare : public FeatureFixture, public ::testing::WithParamInterface<UnansweredEnd> {};

TEST_P(FeatureReceiverNextShare, OpensUnderItsOwnId) {
    const UnansweredEnd& c = GetParam();
    const std::string log = dir.path() + "/messages.log";
    // The log is asked for here because no callback will report the unanswered end. The receiver's
    // own record is the only proof that the request arrived.
    connectTo({"--unanswered", c.method, "--log", log}, c.setupOk);
    ASSERT_EQ(c.open(*source, 3), 0);
    ASSERT_TRUE(features.waitForFeature(c.opened));
    ASSERT_EQ(c.end(*source), 0);
    // Sent straight after the end, with nothing to wait for in between, since the receiver has
    // been told not to answer it.
    ASSERT_EQ(c.open(*source, 5), 0);
    // Events accumulate over the case, so the first open already counts as one. Waiting for a
    // count of 1 would return at once on session 3's event, and the detail below could then still
    // be the old one.
    ASSERT_TRUE(features.waitForFeature(c.opened, 2));
    // featureDetail gives the latest event of that name, here the second open's, so it must name
    // session 5.
    EXPECT_EQ(features.featureDetail(c.opened), c.openedDetail);
    // The log is read only after the second open was answered, when the receiver has already dealt
    // with the messages before it. Exactly one line each means that the end was sent once for
    // session 3 and that neither open was repeated or sent under the other's id. The quotes around
    // the id keep 3 from matching 30.
    EXPECT_EQ(receivedLines(log, c.method, "\"SessionID\":\"3\""), 1);
    EXPECT_EQ(receivedLines(log, c.openMethod, "\"SessionID\":\"5\""), 1);
    EXPECT_EQ(receivedLines(log, c.openMethod, "\"SessionID\":\"3\""), 1);
}

// Each entry pairs an open with one way of ending it. Streaming appears twice because a stop and a
// close are separate requests, and the split layout has its own open and close methods though it
// shares the annotation set-up callback.
INSTANTIATE_TEST_SUITE_P(
    Ends, FeatureReceiverNextShare,
    ::testing::Values(
        UnansweredEnd{"StopUnanswered", "streamingModuleSetupOk", "Streaming.Open", "streamingOpenSuccess", "1 5 false ",
                      [](WCPSource& s, int id) { return s.openStreaming(id); }, "Streaming.Stop",
                      [](WCPSource& s) { return s.stopStreaming(3); }},
        UnansweredEnd{"CloseUnanswered", "streamingModuleSetupOk", "Streaming.Open", "streamingOpenSuccess", "1 5 false ",
                      [](WCPSource& s, int id) { return s.openStreaming(id); }, "Streaming.Close",
                      [](WCPSource& s) { return s.closeStreaming(3); }},
        UnansweredEnd{"LaserPointerCloseUnanswered", "laserPointerModuleSetupOk", "LaserPointer.Open",
                      "laserPointerOpenSuccess", "1 5", [](WCPSource& s, int id) { return s.openLaserPointer(id); },
                      "LaserPointer.Close", [](WCPSource& s) { return s.closeLaserPointer(3); }},
        UnansweredEnd{"AnnotationCloseUnanswered", "remoteAnnotationModuleSetupOk", "RemoteAnnotation.Open",
                      "remoteAnnotationOpenSuccess", "1 5", [](WCPSource& s, int id) { return s.openRemoteAnnotation(id); },
                      "RemoteAnnotation.Close", [](WCPSource& s) { return s.closeRemoteAnnotation(3); }},
        UnansweredEnd{"SplitLayoutCloseUnanswered", "remoteAnnotationModuleSetupOk", "RemoteAnnotation.SLOpen",
                      "remoteAnnotationOpenSLSuccess", "1 5",
                      [](WCPSource& s, int id) { return s.openSLRemoteAnnotation(id); }, "RemoteAnnotation.SLClose",
                      [](WCPSource& s) { return s.closeSLRemoteAnnotation(3); }}),
    [](const ::testing::TestParamInfo<UnansweredEnd>& info) { return std::string(info.param.name); });

// After a disconnect a control is refused, before the receiver's answer (the handler still there)
// and after it (the handlers gone). Each case holds the answer back or waits for it, so that the
// order is the case's, not the machine's.
struct DisconnectCase {
    const char* name;
    // When false, the case starts the receiver with Basic.Disconnect left unanswered, which keeps
    // the source in the state before the answer for as long as the case runs.
    bool receiverAnswersTheDisconnect;
    // Both cases get the same error code, so this line is what tells the two refusals apart.
    const char* logLine;
};
void PrintTo(const DisconnectCase& c, std::ostream* out) { *out << c.name; }

class FeatureReceiverAfterDisconnect : public FeatureFixture, public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(FeatureReceiverAfterDisconnect, RefusedOpenAndControlAfterDisconnect) {
    const DisconnectCase& c = GetParam();
    // Options are flag and value pairs in one flat list. The unanswered case ends up with four
    // entries: --refuse, streaming, --unanswered, Basic.Disconnect.
    std::vector<std::string> options = {"--refuse", "streaming"};
    if (!c.receiverAnswersTheDisconnect) options.insert(options.end(), {"--unanswered", "Basic.Disconnect"});
    connectTo(options, "");
    ASSERT_TRUE(features.waitFor("streamingModuleSetupOk"));
    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingOpenFailure"));
    // Client 1, session 3 and the reject code. The refusal comes through its own callback, not
    // through the return value of openStreaming, which is still 0.
    EXPECT_EQ(features.featureDetail("streamingOpenFailure"), "1 3 RejectNone");

    // Cleared before the disconnect, so the expected line can only have been logged from here on.
    LogCapture::clear();
    source->disconnectSource();
    // Waits only where an answer will come. In the other case this wait would run to its limit and
    // fail.
    if (c.receiverAnswersTheDisconnect) ASSERT_TRUE(features.waitFor("disconnectResult"));
    EXPECT_EQ(source->controlStreaming(3, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1),
              WCP_ERROR_NOT_READY);
    EXPECT_TRUE(LogCapture::contains(c.logLine));
}

INSTANTIATE_TEST_SUITE_P(
    BeforeAndAfterTheAnswer, FeatureReceiverAfterDisconnect,
    ::testing::Values(
        DisconnectCase{"BeforeTheAnswer", false, "[PROVIDER][E] WCPSource::controlStreaming streaming not start"},
        DisconnectCase{"AfterTheAnswer", true, "[PROVIDER][E] WCPSource::controlStreaming streaming module not setup"}),
    [](const ::testing::TestParamInfo<DisconnectCase>& info) { return std::string(info.param.name); });

TEST_F(FeatureReceiver, LaserPointerOpenSetupMoveClose) {
    connectTo({}, "");
    ASSERT_TRUE(features.waitFor("laserPointerModuleSetupOk"));
    ASSERT_TRUE(features.waitFor("configSyncResult"));

    // The state is asked for before any session exists, so the request takes the client's id and
    // not a session's.
    ASSERT_EQ(source->requestStateLaserPointer(source->getClientId()), 0);
    ASSERT_TRUE(features.waitForFeature("laserPointerStateUpdate"));
    EXPECT_EQ(features.featureDetail("laserPointerStateUpdate"), "1 true");

    ASSERT_EQ(source->openLaserPointer(4), 0);
    ASSERT_TRUE(features.waitForFeature("laserPointerOpenSuccess"));
    EXPECT_EQ(features.featureDetail("laserPointerOpenSuccess"), "1 4");
    ASSERT_EQ(source->setupLaserPointer(4), 0);
    ASSERT_TRUE(features.waitForFeature("laserPointerSetupResult"));
    // Client 1, session 4, pointer 1, colour 0. The pointer id in third place is the one passed to
    // the control, pause and hide calls below.
    EXPECT_EQ(features.featureDetail("laserPointerSetupResult"), "1 4 1 0");
    // These three calls are checked by their return value only, and no callback is awaited for
    // them.
    EXPECT_EQ(source->controlLaserPointer(4, 1, 1920, 1080), 0);
    EXPECT_EQ(source->pauseResumeLaserPointer(4, 1, true), 0);
    EXPECT_EQ(source->hideShowLaserPointer(4, 1, false), 0);
    ASSERT_EQ(source->closeLaserPointer(4), 0);
    ASSERT_TRUE(features.waitForFeature("laserPointerClosed"));
    EXPECT_EQ(features.featureDetail("laserPointerClosed"), "1 4");
    // The receiver ended the session: a new one may be opened.
    ASSERT_EQ(source->openLaserPointer(5), 0);
    // The second success in this case, so the wait asks for 2; the first was session 4's.
    ASSERT_TRUE(features.waitForFeature("laserPointerOpenSuccess", 2));
    EXPECT_EQ(features.featureDetail("laserPointerOpenSuccess"), "1 5");
}

TEST_F(FeatureReceiver, AnnotationWholeScreenAndSplitLayout) {
    connectTo({}, "");
    ASSERT_TRUE(features.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_TRUE(features.waitFor("configSyncResult"));
    const int client = source->getClientId();

    ASSERT_EQ(source->requestStateRemoteAnnotation(client), 0);
    // Both requests go out before either answer is awaited. That works whichever answer arrives
    // first, because each wait searches all the events recorded so far.
    ASSERT_EQ(source->checkVacancyRemoteAnnotation(client), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationStateUpdate"));
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationVacancyUpdate"));
    EXPECT_EQ(features.featureDetail("remoteAnnotationVacancyUpdate"), "1 true");

    ASSERT_EQ(source->openRemoteAnnotation(6), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationOpenSuccess"));
    EXPECT_EQ(features.featureDetail("remoteAnnotationOpenSuccess"), "1 6");
    ASSERT_EQ(source->setupRemoteAnnotation(6), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationSetupResult"));
    // Client 1, session 6, annotation 1, then width before height, and the colour. The annotation
    // id 1 is what the canvas calls below pass.
    EXPECT_EQ(features.featureDetail("remoteAnnotationSetupResult"), "1 6 1 1920 1080 #FF0000");
    EXPECT_EQ(source->setupRemoteAnnotationCanvas(6, 1, 4, "#00FF00"), 0);
    // A full stroke: down, move, up. The point 960, 540 is the middle of the 1920 by 1080 screen
    // reported at set-up.
    for (auto pen : {ANNOTATION_PEN_DOWN, ANNOTATION_PEN_MOVE, ANNOTATION_PEN_UP}) {
        EXPECT_EQ(source->drawRemoteAnnotationCanvas(6, 1, 960, 540, pen), 0);
    }
    // 7 is cast to the enum to get a value outside the accepted pen events. The refusal comes back
    // as the return value of the call itself.
    EXPECT_EQ(source->drawRemoteAnnotationCanvas(6, 1, 960, 540, static_cast<AnnotationPenEvent>(7)), WCP_ERROR_INVALID_ARGUMENT);
    ASSERT_EQ(source->closeRemoteAnnotation(6), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationClosed"));

    // The split layout, in a new session once the first is closed.
    ASSERT_EQ(source->openSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationOpenSLSuccess"));
    EXPECT_EQ(features.featureDetail("remoteAnnotationOpenSLSuccess"), "1 8");
    ASSERT_EQ(source->setupSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationSetupSLResult"));
    // Client 1, session 8, split-layout annotation 1, and 10 as the largest undo. The id 1 is used
    // in the calls that follow.
    EXPECT_EQ(features.featureDetail("remoteAnnotationSetupSLResult"), "1 8 1 10");
    EXPECT_EQ(source->setupSLRemoteAnnotationSource(8, 1, 1280, 720), 0);
    EXPECT_EQ(source->setupSLRemoteAnnotationCanvas(8, 1, 3, "#0000FF"), 0);
    // The split-layout calls take fractional coordinates, 0.25 and 0.5 here, where the
    // whole-screen ones above were given 960 and 540.
    EXPECT_EQ(source->drawSLRemoteAnnotationCanvas(8, 1, 0.25f, 0.5f, ANNOTATION_PEN_DOWN), 0);
    EXPECT_EQ(source->eraseSLRemoteAnnotationCanvas(8, 1, 0.25f, 0.5f, ANNOTATION_PEN_UP), 0);
    EXPECT_EQ(source->clearSLRemoteAnnotationCanvas(8, 1), 0);
    ASSERT_EQ(source->closeSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(features.waitForFeature("remoteAnnotationClosedSL"));
    EXPECT_EQ(features.featureDetail("remoteAnnotationClosedSL"), "1 8");
}

TEST_F(FeatureReceiver, RemoteControlOpenSetupClose) {
    connectTo({}, "");
    // Remote control reports no set-up of its own; its handler is made before the annotation one's.
    ASSERT_TRUE(features.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_EQ(source->openRemoteControl(3), 0);
    ASSERT_TRUE(features.waitForFeature("remoteControlOpenResult"));
    EXPECT_EQ(features.featureDetail("remoteControlOpenResult"), "1 3 true");
    ASSERT_EQ(source->setupRemoteControl(3, {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD}), 0);
    ASSERT_TRUE(features.waitForFeature("remoteControlSetupResult"));
    // Client 1, session 3, then mouse, keyboard and touch: the first two were asked for, touch was
    // not. The height, 1080, comes before the width, the reverse of the annotation set-up result.
    EXPECT_EQ(features.featureDetail("remoteControlSetupResult"), "1 3 true true false 1080 1920");
    ASSERT_EQ(source->closeRemoteControl(3), 0);
    ASSERT_TRUE(features.waitForFeature("remoteControlClosed"));
    EXPECT_EQ(features.featureDetail("remoteControlClosed"), "1 3");
}

TEST_F(FeatureReceiver, RemoteControlRefused) {
    connectTo({"--refuse", "remote-control"}, "");
    // Remote control reports no set-up of its own; its handler is made before the annotation one's.
    ASSERT_TRUE(features.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_EQ(source->openRemoteControl(3), 0);
    ASSERT_TRUE(features.waitForFeature("remoteControlOpenResult"));
    // A refused open arrives through the same callback as an accepted one, with false as the last
    // field. Streaming, in contrast, has a separate failure callback.
    EXPECT_EQ(features.featureDetail("remoteControlOpenResult"), "1 3 false");
}
