// The annotation handler between a sender engine and a receiver engine over the in-memory channel
// pair: the session id of each open of either layout, the refusals, the strokes on the wire and the answers
// that reach the application.
#include <gtest/gtest.h>

#include "handler_fixture.h"
#include "wcp_remote_annotation_handler.h"
#include "wcpsourceprovider/wcp_source.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;
using wcptest::Json;

namespace {

// Calls the annotation handler directly and checks three things: the JSON frames it sends, the
// callbacks the application gets and the session id the handler holds, which is -1 when there is
// none. Requests reach the receiver engine through pump, and its answers come back the same way;
// some tests instead call the handler's response methods themselves, to choose the moment and the
// content of an answer. The whole-screen and split layouts have separate methods but share the one
// held session id.
class AnnotationFixture : public HandlerFixture<WCPRemoteAnnotationHandler, wcp::RemoteAnnotationModule> {
protected:
    AnnotationFixture() : HandlerFixture("RemoteAnnotation") {}
};

}  // namespace

// Event numbers 0 to 2 must keep their value in the module's type, and numbers outside that range
// must give an empty result.
TEST(AnnotationTables, PenEventKeepsItsNumberAndNothingElsePasses) {
    for (int e : {0, 1, 2}) {
        auto mapped = WCPRemoteAnnotationHandler::toModulePenEvent(static_cast<AnnotationPenEvent>(e));
        // An ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(mapped) << e;
        EXPECT_EQ(static_cast<int>(*mapped), e);
    }
    // -1 and 3 lie directly beside the valid range, so an error of one at either end would show.
    for (int e : {-1, 3, 100}) EXPECT_FALSE(WCPRemoteAnnotationHandler::toModulePenEvent(static_cast<AnnotationPenEvent>(e))) << e;
}

// Every open, of either layout, goes out under the session it is given, also while the receiver has
// not answered the close of the one before; the answers for an earlier session (its close of either
// layout, a late refusal of its open) leave the session opened since as it is.
TEST_F(AnnotationFixture, EachOpenGoesUnderItsOwnIdAndAnEarlierSessionsAnswersLeaveTheNewOne) {
    // Hands the close answer straight to the handler, past the receiver engine, so that a step can
    // deliver it after a newer session has been opened. Ids in answers are text: "9" is client 9.
    auto closed = [&](const char* session, bool splitLayout) {
        if (splitLayout) {
            wcp::RemoteAnnotationSplitLayoutCloseResponseParm parm{0, session, "9"};
            handler->closeSLResponse(parm);
        } else {
            wcp::RemoteAnnotationCloseResponseParm parm{0, session, "9"};
            handler->closeResponse(parm);
        }
    };
    // An open answer with its accepted flag false, for the whole-screen layout.
    auto refused = [&](const char* session) {
        wcp::RemoteAnnotationOpenResponseParm parm{0, session, "9", false, "RejectNone"};
        handler->openResponse(parm);
    };
    // Each step gives a label, an action, the frame expected on the wire, the callback expected
    // and the id held afterwards. The held id goes from 6 to 9 to 11 with each open, and late
    // answers for 6 and 9 are reported to the application without changing it. Only the refusal of
    // 11, the session then held, resets it to -1. The last two steps leave session 6 with its
    // close unanswered, which the part below needs.
    runSessionSteps({
        {"open 6", [&] { handler->openRemoteAnnotation(9, 6); }, "RemoteAnnotation.Open 6", "", 6},
        {"a close of no session", [&] { handler->closeRemoteAnnotation(9, -1); }, "", "", 6},
        // A close operation keeps the id: its answer ends it.
        {"close 6", [&] { handler->closeRemoteAnnotation(9, 6); }, "RemoteAnnotation.Close 6", "", 6},
        {"a split-layout open of 9 before the close of 6 is answered", [&] { handler->openSLRemoteAnnotation(9, 9); },
         "RemoteAnnotation.SLOpen 9", "", 9},
        {"the close of 6 answered", [&] { closed("6", false); }, "", "remoteAnnotationClosed 9 6", 9},
        {"close 9", [&] { handler->closeSLRemoteAnnotation(9, 9); }, "RemoteAnnotation.SLClose 9", "", 9},
        {"open 11 before the close of 9 is answered", [&] { handler->openRemoteAnnotation(9, 11); },
         "RemoteAnnotation.Open 11", "", 11},
        {"the close of 9 answered", [&] { closed("9", true); }, "", "remoteAnnotationClosedSL 9 9", 11},
        {"the open of 6 refused late", [&] { refused("6"); }, "", "remoteAnnotationOpenFailure 9 6 RejectNone", 11},
        {"the open of 11 refused", [&] { refused("11"); }, "", "remoteAnnotationOpenFailure 9 11 RejectNone", -1},
        {"open 6 again", [&] { handler->openRemoteAnnotation(9, 6); }, "RemoteAnnotation.Open 6", "", 6},
        {"close 6 again", [&] { handler->closeRemoteAnnotation(9, 6); }, "RemoteAnnotation.Close 6", "", 6},
    });

    // The answer clears the id before the application hears of it, so its next open goes out anew.
    pump();
    // Reads the held id from inside the callback, the one moment at which the order of clearing
    // and reporting can be seen.
    struct Reopen : FeatureRecorder {
        WCPRemoteAnnotationHandler* handler = nullptr;
        // Starts at 0, which is neither the cleared value -1 nor the old session 6, so a callback
        // that never ran cannot pass the check.
        int heldAtCallback = 0;
        void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) override {
            heldAtCallback = handler->sessionId();
            // Passes the call on so that it is still recorded; the featureDetail check below
            // depends on it.
            FeatureRecorder::remoteAnnotationClosed(clientId, sessionId);
        }
    } reopen;
    reopen.drive = false;
    reopen.handler = handler.get();
    source.setSourceCallbackFunctionHandler(&reopen);
    // Answers the close of 6 that the last step left open, this time by way of the receiver
    // engine.
    ASSERT_EQ(receiver->reportClose(9, 6), 1);
    pump();
    EXPECT_EQ(reopen.featureDetail("remoteAnnotationClosed"), "9 6");
    EXPECT_EQ(reopen.heldAtCallback, -1);
    EXPECT_EQ(handler->openRemoteAnnotation(9, 9), 0);
    std::vector<Json> frames = takeSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["params"]["SessionID"], "9");
    // The recorder is a local object, so the source is pointed back at app before it goes out of
    // scope.
    source.setSourceCallbackFunctionHandler(&app);
}

// Covers negative session ids and pen events outside 0 to 2, in both layouts. The refused calls
// return an error and write a log line that names the method and the value.
TEST_F(AnnotationFixture, RefusalsSendNothing) {
    EXPECT_EQ(handler->setupRemoteAnnotation(9, -1), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(handler->setupSLRemoteAnnotation(9, -2), WCP_ERROR_INVALID_ARGUMENT);
    // Closing with id -1 is no error: there is nothing to close, so it returns 0 and still sends
    // nothing.
    EXPECT_EQ(handler->closeSLRemoteAnnotation(9, -1), 0);
    EXPECT_EQ(handler->drawCanvas(9, 6, 2, 10, 20, static_cast<AnnotationPenEvent>(3)), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(handler->eraseSLCanvas(9, 6, 2, 0.5f, 0.5f, static_cast<AnnotationPenEvent>(-1)), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteAnnotationHandler::setupRemoteAnnotation Invalid session ID = -1"));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteAnnotationHandler::setupSLRemoteAnnotation Invalid session ID = -2"));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteAnnotationHandler::drawCanvas unexpected pen event = 3"));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteAnnotationHandler::eraseSLCanvas unexpected pen event = -1"));
    // The log line with "--" after the method name must be missing, which shows that the bad pen
    // event is turned down before that line is written.
    EXPECT_FALSE(LogCapture::contains("WCPRemoteAnnotationHandler::drawCanvas--"));
}

// Makes thirteen calls that must give thirteen frames in the same order, so an index into frames
// is also the index of the call. No open comes first: these calls do not need a held session.
TEST_F(AnnotationFixture, WholeScreenAndSplitLayoutOnTheWire) {
    EXPECT_EQ(handler->requestStateRemoteAnnotation(9), 0);
    EXPECT_EQ(handler->checkVacancyRemoteAnnotation(9), 0);
    EXPECT_EQ(handler->setupRemoteAnnotation(9, 6), 0);
    EXPECT_EQ(handler->setupCanvas(9, 6, 2, 4, "#00FF00"), 0);
    // The whole-screen layout takes whole-number coordinates, while the split layout below takes
    // fractions such as 0.25.
    EXPECT_EQ(handler->drawCanvas(9, 6, 2, 960, 540, ANNOTATION_PEN_DOWN), 0);
    EXPECT_EQ(handler->eraseCanvas(9, 6, 2, 961, 541, ANNOTATION_PEN_UP), 0);
    EXPECT_EQ(handler->setupSLRemoteAnnotation(9, 6), 0);
    EXPECT_EQ(handler->setupSLSource(9, 6, 5, 1280, 720), 0);
    EXPECT_EQ(handler->setupSLCanvas(9, 6, 5, 3, "#0000FF"), 0);
    EXPECT_EQ(handler->drawSLCanvas(9, 6, 5, 0.25f, 0.5f, ANNOTATION_PEN_MOVE), 0);
    EXPECT_EQ(handler->clearSLCanvas(9, 6, 5), 0);
    EXPECT_EQ(handler->undoSLCanvas(9, 6, 5), 0);
    EXPECT_EQ(handler->redoSLCanvas(9, 6, 5), 0);
    std::vector<Json> frames = takeSent();
    std::vector<std::string> methods;
    for (const auto& f : frames) methods.push_back(f["method"]);
    EXPECT_EQ(methods, (std::vector<std::string>{
                           "RemoteAnnotation.RequestStateNotify", "RemoteAnnotation.VacancyCheck", "RemoteAnnotation.Setup",
                           "RemoteAnnotation.SetupNotify", "RemoteAnnotation.DrawNotify", "RemoteAnnotation.EraseNotify",
                           "RemoteAnnotation.SLSetup", "RemoteAnnotation.SLSourceSetupNotify", "RemoteAnnotation.SLDrawSetupNotify",
                           "RemoteAnnotation.SLDrawNotify", "RemoteAnnotation.SLClearNotify", "RemoteAnnotation.SLUndoNotify",
                           "RemoteAnnotation.SLRedoNotify"}));
    // An ASSERT, because the lines below index into the list up to 9.
    ASSERT_EQ(frames.size(), 13u);
    // Frame 3 comes from setupCanvas, whose arguments 2, 4 and "#00FF00" are the annotation id,
    // the paint size and the colour.
    EXPECT_EQ(frames[3]["params"]["AnnotationID"], 2);
    EXPECT_EQ(frames[3]["params"]["AnnotationPaintSize"], 4);
    EXPECT_EQ(frames[3]["params"]["ColorCode"], "#00FF00");
    EXPECT_EQ(frames[4]["params"]["x"], 960);
    EXPECT_EQ(frames[4]["params"]["Action"], "down");
    EXPECT_EQ(frames[5]["params"]["Action"], "up");
    EXPECT_EQ(frames[7]["params"]["ImageWidth"], 1280);
    EXPECT_EQ(frames[7]["params"]["ImageHeight"], 720);
    EXPECT_EQ(frames[9]["params"]["Action"], "move");
    // Split-layout coordinates travel as text with six decimals, so 0.25 becomes "0.250000"; frame
    // 4 above carries its x as the plain number 960.
    EXPECT_EQ(frames[9]["params"]["x"], "0.250000");
    EXPECT_EQ(frames[9]["params"]["y"], "0.500000");
}

// Sends requests in both layouts, lets the receiver answer them and compares the full list of
// callbacks, so an extra or misplaced one fails as well.
TEST_F(AnnotationFixture, AnswersAndNotificationsReachTheApplication) {
    handler->openRemoteAnnotation(9, 6);
    handler->setupRemoteAnnotation(9, 6);
    handler->checkVacancyRemoteAnnotation(9);
    // The requests have to reach the receiver engine before it can answer them.
    pump();
    ASSERT_EQ(receiver->acceptOpen(9, 6), 1);
    ASSERT_EQ(receiver->reportSetup(9, 6, 2, 1920, 1080, "#FF8800"), 1);
    ASSERT_EQ(receiver->reportVacancy(9, true), 1);
    // An unasked notice of vacancy reaches the application through the same callback as the answer
    // to a check, hence two entries for it in the list.
    ASSERT_EQ(receiver->notifyVacancy(9, false), 1);
    ASSERT_EQ(receiver->reportState(9, true), 1);
    handler->openSLRemoteAnnotation(9, 6);
    handler->setupSLRemoteAnnotation(9, 6);
    pump();
    ASSERT_EQ(receiver->rejectSLOpen(9, 6, "RejectMaxDevicesReached"), 1);
    ASSERT_EQ(receiver->reportSLSetup(9, 6, 5, 20), 1);
    handler->closeSLRemoteAnnotation(9, 6);
    pump();
    // The close is reported to the application although the split-layout open was refused before
    // it.
    ASSERT_EQ(receiver->reportSLClose(9, 6), 1);
    pump();
    EXPECT_EQ(app.featureEvents(), (std::vector<std::string>{
                                       "remoteAnnotationOpenSuccess 9 6",
                                       "remoteAnnotationSetupResult 9 6 2 1920 1080 #FF8800",
                                       "remoteAnnotationVacancyUpdate 9 true",
                                       "remoteAnnotationVacancyUpdate 9 false",
                                       "remoteAnnotationStateUpdate 9 true",
                                       "remoteAnnotationOpenSLFailure 9 6 RejectMaxDevicesReached",
                                       "remoteAnnotationSetupSLResult 9 6 5 20",
                                       "remoteAnnotationClosedSL 9 6",
                                   }));
    // With the last session refused and closed, no id may be left behind.
    EXPECT_EQ(handler->sessionId(), -1);

    // An id that is no number: no callback with a made-up id.
    wcp::RemoteAnnotationOpenResponseParm odd{0, "six", "9", true, ""};
    handler->openResponse(odd);
    // Still 1, from the open accepted at the start: the answer with "six" as its id says accepted
    // but must not add a callback.
    EXPECT_EQ(app.featureCount("remoteAnnotationOpenSuccess"), 1);
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteAnnotationHandler::openResponse SessionID is not a number, dropped"));
}

// Uses a source that was never started, so no annotation module exists, and shows which check
// comes first: the arguments or the module.
TEST(AnnotationSource, RefusesBeforeTheModuleIsSetUp) {
    // The checks below want certain lines to be absent, so lines left by earlier tests have to go
    // first.
    LogCapture::clear();
    WCPSource source{nullptr, "127.0.0.1", 3140};
    // With 0 as its first argument the call is refused as an invalid argument and not as not
    // ready, so the arguments are checked before the module.
    EXPECT_EQ(source.drawSLRemoteAnnotationCanvas(0, 1, 0.1f, 0.1f, ANNOTATION_PEN_DOWN), WCP_ERROR_INVALID_ARGUMENT);
    // Has to stand before the next calls, because the missing module is logged as an error and
    // would make this check fail.
    EXPECT_FALSE(LogCapture::contains("[PROVIDER][E]"));
    // An argument of 4 passes the argument check, so the missing module decides the result.
    EXPECT_EQ(source.openRemoteAnnotation(4), WCP_ERROR_NOT_READY);
    EXPECT_EQ(source.checkVacancyRemoteAnnotation(0), WCP_ERROR_NOT_READY);  // no id check for this one
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPSource::checkVacancyRemoteAnnotation remote annotation module not init"));
    EXPECT_FALSE(LogCapture::contains("WCPSource::openRemoteAnnotation--"));
}
