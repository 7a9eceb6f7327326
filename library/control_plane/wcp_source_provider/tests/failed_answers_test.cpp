// Requests the receiver (tools/receiver, run as a process) refuses with an error reply or leaves
// unanswered: the application hears a failed answer of the request's kind, on the session thread
// (for an unanswered one once the wait list gives up), and a session id held for a failed open is
// let go, so the next open goes out on the wire.
#include <fstream>
#include <functional>

#include "feature_recorder.h"

using namespace clienttest;
using namespace wcpsourceprovider;

namespace {

// How long a request waits for its answer: the source's keepalive time-out, which must stay above
// the receiver's keepalive interval (3 s). The wait list ages its requests once a second.
constexpr uint64_t kKeepAliveMs = 1000;
constexpr uint64_t kAnswerTimeoutMs = 5000;
// Because ages advance in whole-second ticks, a request sent just before a tick can expire almost
// a second early. With a 5000 ms time-out, 4000 ms is the earliest moment a test accepts.
constexpr auto kEarliestExpiry = std::chrono::milliseconds(kAnswerTimeoutMs - 1000);

using Operation = std::function<int32_t(WCPSource&)>;

// An operation that must succeed first, and the callback that says it has.
struct Step {
    // Returns 0 when the request was accepted for sending, which says nothing yet about the
    // receiver's answer.
    Operation run;
    const char* answer;
};

// One row of the table: how to reach the state in which the request is allowed, the request
// itself, and the callback and detail that must follow. The steps in before must not use the
// refused method, since they have to succeed.
struct FailedAnswerCase {
    const char* method;   // the request refused or left unanswered
    const char* setupOk;  // the module's set-up callback
    std::vector<Step> before;
    Operation request;
    const char* answer;
    const char* detail;      // "{reason}" stands for the error's message
    Operation again;         // a next open that must go out (null: none)
    const char* againText;   // a fragment of it on the wire
};

// An error reply ends the request as soon as it arrives; an unanswered request ends only through
// the time-out. Both must lead to the same callback, and only the reason text may differ.
enum class Refusal { ErrorReply, Unanswered };

// Fills in the reason the application should see. "1 3 {reason}" becomes "1 3 No reply" for an
// unanswered request and "1 3 Internal error" for an error reply. A detail without the placeholder
// is returned unchanged, so such a row expects the same text in both cases.
std::string withReason(std::string detail, Refusal refusal) {
    const std::string reason = refusal == Refusal::Unanswered ? "No reply" : "Internal error";
    size_t at = detail.find("{reason}");
    // 8 is the length of the placeholder; only its first occurrence is replaced.
    if (at != std::string::npos) detail.replace(at, 8, reason);
    return detail;
}

// The streaming steps build on one another and share session id 3: open, then set-up, then start.
// A row lists as many of them as its request needs, in that order.
const Step kStreamingOpen{[](WCPSource& s) { return s.openStreaming(3); }, "streamingOpenSuccess"};
const Step kStreamingSetup{[](WCPSource& s) { return s.setupStreaming(3, STREAMING_TYPE_SCREEN, "v=0 offer", ""); },
                           "streamingSetupNotification"};
const Step kStreamingStart{
    [](WCPSource& s) { return s.startStreaming(3, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN); },
    "streamingStartResult"};
const Step kLaserOpen{[](WCPSource& s) { return s.openLaserPointer(4); }, "laserPointerOpenSuccess"};
// The remote view steps ask the source for its client id when they run, because the id is not
// known while the table is being built.
const Step kRemoteViewOpen{[](WCPSource& s) { return s.openRemoteStreaming(s.getClientId()); }, "remoteStreamingOpenSuccess"};
const Step kRemoteViewStart{[](WCPSource& s) { return s.startRemoteStreaming(s.getClientId(), 1); },
                            "remoteStreamingStartResult"};
const Step kRemoteControlOpen{[](WCPSource& s) { return s.openRemoteControl(3); }, "remoteControlOpenResult"};
const Step kAnnotationOpen{[](WCPSource& s) { return s.openRemoteAnnotation(6); }, "remoteAnnotationOpenSuccess"};
const Step kSplitOpen{[](WCPSource& s) { return s.openSLRemoteAnnotation(8); }, "remoteAnnotationOpenSLSuccess"};
const Step kModerationOpen{[](WCPSource& s) { return s.openModeration(); }, "moderationOpenSuccess"};
const Step kModerationStart{[](WCPSource& s) { return s.startModeration(); }, "moderationStartResult"};

// The reopening operations use another session id than the failed ones: 5 after 3 or 4, 7 after 6,
// and 9 after 8. The id on the wire then tells the new open from the old, and an open still
// blocked by the held session shows up as one that never goes out.
const Operation kStreamingReopen = [](WCPSource& s) { return s.openStreaming(5); };
const Operation kLaserReopen = [](WCPSource& s) { return s.openLaserPointer(5); };
const Operation kRemoteControlReopen = [](WCPSource& s) { return s.openRemoteControl(5); };
const Operation kAnnotationReopen = [](WCPSource& s) { return s.openRemoteAnnotation(7); };
const Operation kSplitReopen = [](WCPSource& s) { return s.openSLRemoteAnnotation(9); };

// The rows copy the steps above, so those must be initialised before the first call; their place
// earlier in the same source file ensures it. A failed close is expected to report the ordinary
// closed callback, with no reason in its detail. Five of the close rows also check that a new
// session can then be opened.
const std::vector<FailedAnswerCase>& cases() {
    // Built once and kept for the whole run, so the index a test receives as its parameter refers
    // to the same row that gave the test its name.
    static const std::vector<FailedAnswerCase> all = {
        {"Streaming.Open", "streamingModuleSetupOk", {}, [](WCPSource& s) { return s.openStreaming(3); },
         "streamingOpenFailure", "1 3 {reason}", kStreamingReopen, "\"SessionID\":\"5\""},
        {"Streaming.Close", "streamingModuleSetupOk", {kStreamingOpen}, [](WCPSource& s) { return s.closeStreaming(3); },
         "streamingClosed", "1 3", kStreamingReopen, "\"SessionID\":\"5\""},
        {"Streaming.Start", "streamingModuleSetupOk", {kStreamingOpen, kStreamingSetup}, kStreamingStart.run,
         "streamingStartResult", "3 false -1", nullptr, ""},
        {"Streaming.Stop", "streamingModuleSetupOk", {kStreamingOpen, kStreamingSetup, kStreamingStart},
         [](WCPSource& s) { return s.stopStreaming(3); }, "streamingStopResult", "3 false", nullptr, ""},
        {"Streaming.Control", "streamingModuleSetupOk", {kStreamingOpen, kStreamingSetup, kStreamingStart},
         [](WCPSource& s) {
             return s.controlStreaming(3, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1);
         },
         "streamingControlResult", "3 false", nullptr, ""},
        {"Streaming.Split", "streamingModuleSetupOk", {kStreamingOpen, kStreamingSetup, kStreamingStart},
         [](WCPSource& s) { return s.splitStreaming(3); }, "streamingSplitResult", "3 false", nullptr, ""},
        {"LaserPointer.Open", "laserPointerModuleSetupOk", {}, kLaserOpen.run, "laserPointerOpenFailure", "1 4 {reason}",
         kLaserReopen, "\"SessionID\":\"5\""},
        {"LaserPointer.Close", "laserPointerModuleSetupOk", {kLaserOpen}, [](WCPSource& s) { return s.closeLaserPointer(4); },
         "laserPointerClosed", "1 4", kLaserReopen, "\"SessionID\":\"5\""},
        {"LaserPointer.Setup", "laserPointerModuleSetupOk", {kLaserOpen}, [](WCPSource& s) { return s.setupLaserPointer(4); },
         "laserPointerSetupResult", "1 4 -1 0", nullptr, ""},
        {"LaserPointer.StateSync", "laserPointerModuleSetupOk", {},
         [](WCPSource& s) { return s.requestStateLaserPointer(s.getClientId()); }, "laserPointerStateUpdate", "1 false",
         nullptr, ""},
        {"RemoteStreaming.Open", "remoteStreamingModuleSetupOk", {}, kRemoteViewOpen.run, "remoteStreamingOpenFailure",
         "1 {reason}", kRemoteViewOpen.run, "RemoteStreaming.Open"},
        {"RemoteStreaming.Close", "remoteStreamingModuleSetupOk", {kRemoteViewOpen},
         [](WCPSource& s) { return s.closeRemoteStreaming(s.getClientId(), 1); }, "remoteStreamingClosed", "1 1", nullptr, ""},
        {"RemoteStreaming.Start", "remoteStreamingModuleSetupOk", {kRemoteViewOpen}, kRemoteViewStart.run,
         "remoteStreamingStartResult", "1 1 - false", nullptr, ""},
        {"RemoteStreaming.Stop", "remoteStreamingModuleSetupOk", {kRemoteViewOpen, kRemoteViewStart},
         [](WCPSource& s) { return s.stopRemoteStreaming(s.getClientId(), 1); }, "remoteStreamingStopResult", "1 1 false",
         nullptr, ""},
        {"RemoteStreaming.Control", "remoteStreamingModuleSetupOk", {kRemoteViewOpen, kRemoteViewStart},
         [](WCPSource& s) { return s.controlRemoteStreaming(s.getClientId(), 1, REMOTE_STREAMING_PAUSE); },
         "remoteStreamingControlResult", "1 1 false", nullptr, ""},
        {"RemoteControl.Open", "remoteAnnotationModuleSetupOk", {}, kRemoteControlOpen.run, "remoteControlOpenResult",
         "1 3 false", kRemoteControlReopen, "\"SessionID\":\"5\""},
        {"RemoteControl.Close", "remoteAnnotationModuleSetupOk", {kRemoteControlOpen},
         [](WCPSource& s) { return s.closeRemoteControl(3); }, "remoteControlClosed", "1 3", kRemoteControlReopen,
         "\"SessionID\":\"5\""},
        {"RemoteControl.Setup", "remoteAnnotationModuleSetupOk", {kRemoteControlOpen},
         [](WCPSource& s) { return s.setupRemoteControl(3, {REMOTE_CONTROL_MOUSE}); }, "remoteControlSetupResult",
         "1 3 false false false 0 0", nullptr, ""},
        {"RemoteAnnotation.Open", "remoteAnnotationModuleSetupOk", {}, kAnnotationOpen.run, "remoteAnnotationOpenFailure",
         "1 6 {reason}", kAnnotationReopen, "\"SessionID\":\"7\""},
        {"RemoteAnnotation.Close", "remoteAnnotationModuleSetupOk", {kAnnotationOpen},
         [](WCPSource& s) { return s.closeRemoteAnnotation(6); }, "remoteAnnotationClosed", "1 6", kAnnotationReopen,
         "\"SessionID\":\"7\""},
        {"RemoteAnnotation.Setup", "remoteAnnotationModuleSetupOk", {kAnnotationOpen},
         [](WCPSource& s) { return s.setupRemoteAnnotation(6); }, "remoteAnnotationSetupResult", "1 6 -1 0 0 ", nullptr, ""},
        {"RemoteAnnotation.VacancyCheck", "remoteAnnotationModuleSetupOk", {},
         [](WCPSource& s) { return s.checkVacancyRemoteAnnotation(s.getClientId()); }, "remoteAnnotationVacancyUpdate",
         "1 false", nullptr, ""},
        {"RemoteAnnotation.SLOpen", "remoteAnnotationModuleSetupOk", {}, kSplitOpen.run, "remoteAnnotationOpenSLFailure",
         "1 8 {reason}", kSplitReopen, "\"SessionID\":\"9\""},
        {"RemoteAnnotation.SLClose", "remoteAnnotationModuleSetupOk", {kSplitOpen},
         [](WCPSource& s) { return s.closeSLRemoteAnnotation(8); }, "remoteAnnotationClosedSL", "1 8", kSplitReopen,
         "\"SessionID\":\"9\""},
        {"RemoteAnnotation.SLSetup", "remoteAnnotationModuleSetupOk", {kSplitOpen},
         [](WCPSource& s) { return s.setupSLRemoteAnnotation(8); }, "remoteAnnotationSetupSLResult", "1 8 -1 0", nullptr, ""},
        {"Moderation.Open", "moderationModuleSetupOk", {}, kModerationOpen.run, "moderationOpenFailure", "1",
         kModerationOpen.run, "Moderation.Open"},
        {"Moderation.Close", "moderationModuleSetupOk", {kModerationOpen}, [](WCPSource& s) { return s.closeModeration(); },
         "moderationClosed", "1", nullptr, ""},
        {"Moderation.Start", "moderationModuleSetupOk", {kModerationOpen}, kModerationStart.run, "moderationStartResult",
         "false -1", nullptr, ""},
        {"Moderation.ListSync", "moderationModuleSetupOk", {kModerationOpen, kModerationStart},
         [](WCPSource& s) { return s.listSyncModeration(); }, "moderationListSyncResult", "", nullptr, ""},
        {"Moderation.Stop", "moderationModuleSetupOk", {kModerationOpen, kModerationStart},
         [](WCPSource& s) { return s.stopModeration(); }, "moderationStopResult", "false", nullptr, ""},
        {"Moderation.RoleChange", "moderationModuleSetupOk", {kModerationOpen, kModerationStart},
         [](WCPSource& s) { return s.roleChangeModeration(MODERATION_LOGIN_NONE, "", "", MODERATION_ROLE_MODERATOR); },
         "moderationRoleChangeResult", "1 7", nullptr, ""},
        {"Moderation.Control", "moderationModuleSetupOk", {kModerationOpen, kModerationStart},
         [](WCPSource& s) {
             return s.controlModeration(2, 1, MODERATION_CONTROL_PAUSE, MODERATION_FOCUS_NONE, MODERATION_POSITION_NONE, 0);
         },
         "moderationControlResult", "7", nullptr, ""},
        {"Moderation.PasswordChange", "moderationModuleSetupOk", {kModerationOpen, kModerationStart},
         [](WCPSource& s) { return s.passwordChangeModeration(MODERATION_LOGIN_NONE, "", "1234"); },
         "moderationPasswordChangeResult", "7", nullptr, ""},
    };
    return all;
}

}  // namespace

// Each test takes a row number and a kind of refusal as its parameter. The row number is used
// instead of the row because the table holds function objects, which would not print usefully as a
// parameter.
class FailedAnswers : public FeatureFixture, public ::testing::WithParamInterface<std::tuple<size_t, Refusal>> {
protected:
    // Runs an operation that must be answered, and waits for its answer.
    void runStep(const Step& step) {
        // Counted before the operation runs, so an earlier callback of the same name cannot pass
        // for this step's answer.
        const int seen = features.featureCount(step.answer);
        ASSERT_EQ(step.run(*source), 0) << step.answer;
        ASSERT_TRUE(features.waitForFeature(step.answer, seen + 1)) << step.answer;
    }
};

// Brings the session to the needed state, sends the one request that will fail, and checks the
// callback it ends in. Where the row has a next open, that is sent as well, to show that the
// failure left no session behind.
TEST_P(FailedAnswers, EndInAFailedAnswerOfTheirKind) {
    const FailedAnswerCase& c = cases()[std::get<0>(GetParam())];
    const Refusal refusal = std::get<1>(GetParam());
    const std::string log = dir.path() + "/messages.log";
    connectTo({refusal == Refusal::Unanswered ? "--unanswered" : "--error-reply", c.method, "--log", log}, c.setupOk,
              kKeepAliveMs, kAnswerTimeoutMs);
    // A failed ASSERT inside runStep leaves only runStep. The wrapper ends the test too, so the
    // request is not sent from the wrong state.
    for (const Step& step : c.before) ASSERT_NO_FATAL_FAILURE(runStep(step));

    const int seen = features.featureCount(c.answer);
    // Taken before the request goes out, so the measured time can be longer than the real wait but
    // never shorter. The lower bound below depends on that.
    const auto sent = std::chrono::steady_clock::now();
    // The request itself must be accepted. Its failure arrives later, through the callback, and
    // not as a return value.
    ASSERT_EQ(c.request(*source), 0);
    // The limit of 15 seconds is well above the 5-second time-out, so it leaves room for the ticks
    // and a slow machine.
    ASSERT_TRUE(features.waitForFeature(c.answer, seen + 1, std::chrono::seconds(15))) << c.answer;
    if (refusal == Refusal::Unanswered) {
        EXPECT_GE(std::chrono::steady_clock::now() - sent, kEarliestExpiry);
    }
    EXPECT_EQ(features.featureDetail(c.answer), withReason(c.detail, refusal));
    // The receiver logged the request exactly once. For an unanswered one this shows that it did
    // go out, and that it was not sent again while waiting.
    EXPECT_EQ(receivedLines(log, c.method, ""), 1);

    if (c.again) {
        // Derives the open that belongs to the failed method. "Streaming.Close" gives
        // "Streaming.Open", while "RemoteAnnotation.SLClose" contains ".SL" and gives
        // "RemoteAnnotation.SLOpen".
        const std::string openMethod = std::string(c.method).substr(0, std::string(c.method).find('.')) +
                                       (std::string(c.method).find(".SL") != std::string::npos ? ".SLOpen" : ".Open");
        // Needed where the next open looks like the failed one. In the RemoteStreaming.Open row
        // the log already holds one match, so only a second one proves that the new request went
        // out.
        const int before = receivedLines(log, openMethod, c.againText);
        ASSERT_EQ(c.again(*source), 0);
        bool out = false;
        // The log is written by another process, so the line may appear some time after the call
        // returns. 200 looks at 25 ms intervals allow about 5 seconds. Only the sending is
        // checked: in the rows for a failed open, the receiver refuses this one as well.
        for (int i = 0; i < 200 && !out; ++i) {
            out = receivedLines(log, openMethod, c.againText) > before;
            if (!out) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        EXPECT_TRUE(out) << "the next " << openMethod << " did not go out";
    }
    // The wait list gave up on the timer thread; the application heard of it on the session thread.
    EXPECT_TRUE(features.featuresOffSessionThread().empty());
    // A failed feature request must not cost the application its connection.
    EXPECT_EQ(features.count("disconnectResult"), 0);
}

// Combines each row with both refusals, so a row added to the table gets its two tests without a
// change here.
INSTANTIATE_TEST_SUITE_P(
    Client, FailedAnswers, ::testing::Combine(::testing::Range<size_t>(0, cases().size()),
                                             ::testing::Values(Refusal::ErrorReply, Refusal::Unanswered)),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must be unique.
        // "Streaming.Open" becomes "Streaming_Open_Unanswered" or "Streaming_Open_ErrorReply". Two
        // rows with the same method would therefore clash.
        std::string name = cases()[std::get<0>(info.param)].method;
        for (char& ch : name) {
            if (ch == '.') ch = '_';
        }
        return name + (std::get<1>(info.param) == Refusal::Unanswered ? "_Unanswered" : "_ErrorReply");
    });

// The steps of the log-in and the connect, and the disconnect: refused or unanswered, each ends in
// the answer the application takes for a refusal, and the connection ends with it.
struct RefusedStepCase {
    const char* method;
    const char* answer;
    const char* detail;
};

// Details are compared as whole strings, so the trailing space in the connect row counts. Both
// authentication steps end in the same callback and value; the method in the log tells which of
// them was refused.
const RefusedStepCase kRefusedSteps[] = {
    {"Authentication.Open", "authResult", "2"},
    {"Authentication.Verify", "authResult", "2"},
    {"Basic.Connect", "connectResult", "false -1 "},
    {"Basic.Disconnect", "disconnectResult", "false"},
};

class RefusedSteps : public FeatureFixture, public ::testing::WithParamInterface<std::tuple<size_t, Refusal>> {};

// The log-in and connect steps are sent by starting the source, so for them the test only starts
// it and waits. The disconnect needs a completed connection first and is then requested
// explicitly.
TEST_P(RefusedSteps, EndInTheRefusalOfTheirKindAndTheConnectionEnds) {
    const RefusedStepCase& c = kRefusedSteps[std::get<0>(GetParam())];
    const Refusal refusal = std::get<1>(GetParam());
    const std::string log = dir.path() + "/messages.log";
    const std::vector<std::string> options = {refusal == Refusal::Unanswered ? "--unanswered" : "--error-reply", c.method,
                                              "--log", log};
    // Converted to a string because comparing two char pointers would compare addresses, not text.
    const bool disconnect = std::string(c.method) == "Basic.Disconnect";
    auto sent = std::chrono::steady_clock::now();
    if (disconnect) {
        ASSERT_NO_FATAL_FAILURE(connectTo(options, "", kKeepAliveMs, kAnswerTimeoutMs));
        int32_t result = -1;
        // The clock is restarted here, so the time spent connecting does not count towards the
        // wait for the disconnect's answer.
        sent = std::chrono::steady_clock::now();
        // The call is made on the session thread; result is read only after run has come back.
        session.run([&] { result = source->disconnectSource(); });
        ASSERT_EQ(result, 0);
    } else {
        ASSERT_NO_FATAL_FAILURE(startSource(options, kKeepAliveMs, kAnswerTimeoutMs));
    }
    ASSERT_TRUE(features.waitFor(c.answer, 1, std::chrono::seconds(15))) << c.answer;
    if (refusal == Refusal::Unanswered) {
        // For the log-in and connect steps the clock has run since before the source was started,
        // so the measured time includes the steps that came first. The lower bound still holds.
        EXPECT_GE(std::chrono::steady_clock::now() - sent, kEarliestExpiry);
    }
    EXPECT_EQ(features.lastDetail(c.answer), c.detail);
    EXPECT_EQ(receivedLines(log, c.method, ""), 1);
    EXPECT_TRUE(features.waitFor("channelDisestablished"));
    // A refusal never reads as success, and nothing is raised twice.
    EXPECT_EQ(features.count(c.answer), 1);
    // The configuration sync follows a successful connect. It is therefore seen once in the
    // disconnect case and not at all when the log-in or the connect was refused.
    EXPECT_EQ(features.count("configSyncResult"), disconnect ? 1 : 0);
    // The events hold callbacks of other kinds too, so only those with the expected name are
    // checked for their thread.
    for (const Event& event : features.events()) {
        if (event.name == c.answer) {
            EXPECT_TRUE(event.onSessionThread) << c.answer;
        }
    }
}

// Four steps with two refusals each give eight tests.
INSTANTIATE_TEST_SUITE_P(
    Client, RefusedSteps,
    ::testing::Combine(::testing::Range<size_t>(0, std::size(kRefusedSteps)),
                       ::testing::Values(Refusal::ErrorReply, Refusal::Unanswered)),
    [](const auto& info) {
        // The same naming as above: "Basic.Connect" with an error reply becomes
        // "Basic_Connect_ErrorReply".
        std::string name = kRefusedSteps[std::get<0>(info.param)].method;
        for (char& ch : name) {
            if (ch == '.') ch = '_';
        }
        return name + (std::get<1>(info.param) == Refusal::Unanswered ? "_Unanswered" : "_ErrorReply");
    });
