// The laser pointer handler on an engine of the test harness (in-memory channel): the session of
// each open, the refusals, what goes on the wire and what reaches the application.
#include <gtest/gtest.h>

#include "handler_fixture.h"
#include "wcp_laser_pointer_handler.h"
#include "wcpsourceprovider/wcp_source.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;
using wcptest::Json;

namespace {

// Binds the shared handler fixture to the laser pointer handler and its module. Tests call the
// handler's request methods and read the frames the sender wrote, or pass answer structures
// straight to its response methods and read what the application recorded. The session the handler
// holds links the two directions: an open sets it, and only an answer for that same session clears
// it.
class LaserFixture : public HandlerFixture<WCPLaserPointerHandler, wcp::LaserPointerModule> {
protected:
    // SetUp creates and looks up the module under this name on both ends; a name that yields
    // another module type fails its null checks.
    LaserFixture() : HandlerFixture("LaserPointer") {}
};

}  // namespace

// The conversion is static, so no connection is needed. Applications receive the colour as a plain
// number, which makes a renumbering visible to them.
TEST(LaserTables, ColourKeepsItsNumber) {
    for (int c : {0, 1, 2, 3}) {
        EXPECT_EQ(WCPLaserPointerHandler::fromProtocolColor(static_cast<wcp::PointerColorType>(c)), c);
    }
}

// Each open goes out under the session it is given, also while the receiver has not answered the
// close of the one before; the answers for an earlier session (a late refusal of its open, its
// close) leave the session opened since as it is. A close answer ends the held session, also
// without an application.
TEST_F(LaserFixture, EachOpenGoesUnderItsOwnIdAndAnEarlierSessionsAnswersLeaveTheNewOne) {
    auto opened = [&](const char* session, bool accepted) {
        // The structure takes the session before the client, while the recorded events print the
        // client first: session "3" and client "9" read as "9 3". The reason is filled in only for
        // a refusal.
        wcp::LaserPointerOpenResponseParm parm{0, session, "9", accepted, accepted ? "" : "RejectMaxDevicesReached"};
        handler->openResponse(parm);
    };
    auto closed = [&](const char* session) {
        wcp::LaserPointerCloseResponseParm parm{0, session, "9"};
        handler->closeResponse(parm);
    };
    // The last column is the held session, -1 for none. Sending a close keeps it (3 stays 3) until
    // the answer comes. Opening 5 replaces 3, so the late refusal and close answer for 3 are still
    // reported to the application but leave 5 held. The close answer for 5 and the refusal of 6
    // match the held session and reset it to -1.
    runSessionSteps({
        {"open 3", [&] { handler->openLaserPointer(9, 3); }, "LaserPointer.Open 3", "", 3},
        {"close 3", [&] { handler->closeLaserPointer(9, 3); }, "LaserPointer.Close 3", "", 3},
        {"open 5 before the close of 3 is answered", [&] { handler->openLaserPointer(9, 5); }, "LaserPointer.Open 5", "", 5},
        {"the open of 3 refused late", [&] { opened("3", false); }, "", "laserPointerOpenFailure 9 3 RejectMaxDevicesReached", 5},
        {"the close of 3 answered", [&] { closed("3"); }, "", "laserPointerClosed 9 3", 5},
        {"the open of 5 accepted", [&] { opened("5", true); }, "", "laserPointerOpenSuccess 9 5", 5},
        {"close 5", [&] { handler->closeLaserPointer(9, 5); }, "LaserPointer.Close 5", "", 5},
        {"the close of 5 answered, nobody listening",
         [&] {
             // Detached only for this answer, so nothing is heard although the session must still
             // end; attached again at once because the following steps expect events.
             source.setSourceCallbackFunctionHandler(nullptr);
             closed("5");
             source.setSourceCallbackFunctionHandler(&app);
         },
         "", "", -1},
        {"open 6", [&] { handler->openLaserPointer(9, 6); }, "LaserPointer.Open 6", "", 6},
        {"the open of 6 refused", [&] { opened("6", false); }, "", "laserPointerOpenFailure 9 6 RejectMaxDevicesReached", -1},
    });
    EXPECT_TRUE(LogCapture::contains("WCPLaserPointerHandler::openLaserPointer sessionId=3"));
    EXPECT_TRUE(LogCapture::contains("WCPLaserPointerHandler::openLaserPointer sessionId=5"));
}

TEST_F(LaserFixture, RefusalsAndNothingSent) {
    // Closing -1, the value the handler holds when there is no session, counts as already done: it
    // returns 0 and sends nothing. Setup treats a negative session as an error instead.
    EXPECT_EQ(handler->closeLaserPointer(9, -1), 0);
    EXPECT_EQ(handler->setupLaserPointer(9, -2), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPLaserPointerHandler::setupLaserPointer Invalid session ID = -2"));
    // The invalid ID has to end the call before this log line is reached.
    EXPECT_FALSE(LogCapture::contains("WCPLaserPointerHandler::setupLaserPointer--"));
}

TEST_F(LaserFixture, PointerNotificationsOnTheWire) {
    // No open comes first: the notifications go out under the client and session passed in, not
    // under a session the handler holds.
    EXPECT_EQ(handler->setupLaserPointer(9, 3), 0);
    EXPECT_EQ(handler->controlLaserPointer(9, 3, 1, 1920, 1080), 0);
    EXPECT_EQ(handler->pauseResumeLaserPointer(9, 3, 1, true), 0);
    // The last argument is the hidden state itself, so false shows the pointer and travels as
    // Hidden false.
    EXPECT_EQ(handler->hideShowLaserPointer(9, 3, 1, false), 0);
    EXPECT_EQ(handler->requestStateLaserPointer(9), 0);
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0]["method"], "LaserPointer.Setup");
    EXPECT_EQ(frames[1]["method"], "LaserPointer.ControlNotify");
    // Pointer ID and coordinates travel as numbers, client and session IDs as strings. The JSON
    // comparison keeps the types apart, so 9 would not equal "9".
    EXPECT_EQ(frames[1]["params"]["PointerID"], 1);
    EXPECT_EQ(frames[1]["params"]["x"], 1920);
    EXPECT_EQ(frames[1]["params"]["y"], 1080);
    EXPECT_EQ(frames[1]["params"]["ClientID"], "9");
    EXPECT_EQ(frames[1]["params"]["SessionID"], "3");
    EXPECT_EQ(frames[2]["method"], "LaserPointer.PauseResumeNotify");
    EXPECT_EQ(frames[2]["params"]["Paused"], true);
    EXPECT_EQ(frames[3]["method"], "LaserPointer.HideShowNotify");
    EXPECT_EQ(frames[3]["params"]["Hidden"], false);
    EXPECT_EQ(frames[4]["method"], "LaserPointer.StateSync");
}

TEST_F(LaserFixture, AnswersAndNotificationsReachTheApplication) {
    wcp::LaserPointerOpenResponseParm accepted{0, "3", "9", true, ""};
    // No session was opened in this test, yet the answer is reported: callbacks follow the IDs in
    // the answer and not the held session.
    handler->openResponse(accepted);
    wcp::LaserPointerOpenResponseParm refused{0, "3", "9", false, "RejectMaxDevicesReached"};
    handler->openResponse(refused);
    wcp::LaserPointerSetupResponseParm setup{0, "3", "9", 1, wcp::POINTER_COLOR_BLUE};
    handler->setupResponse(setup);
    wcp::LaserPointerStateSyncResponeParm state{0, "9", true};
    handler->stateSyncResponse(state);
    wcp::LaserPointerStateNotificationParm notified{"9", false};
    handler->stateNotification(notified);
    wcp::LaserPointerScreenInfoNotificationParm screen{"9", 1920, 1080};
    handler->screenInfoNotification(screen);
    // Only the whole text as one decimal number: a number with anything around it is dropped.
    wcp::LaserPointerScreenInfoNotificationParm padded{" +9x", 1920, 1080};
    // A lenient parser would skip the blank, accept the sign and stop at the x, reporting client 9
    // a second time.
    handler->screenInfoNotification(padded);
    wcp::LaserPointerCloseResponseParm closed{0, "3", "9"};
    handler->closeResponse(closed);
    // No number at all, or one beyond 32 bits: dropped.
    wcp::LaserPointerStateNotificationParm noNumber{"x9", true};
    handler->stateNotification(noNumber);
    // This is 2 to the power of 32. Cut to 32 bits it would become 0 and look like an ordinary
    // client ID.
    wcp::LaserPointerStateNotificationParm tooLarge{"4294967296", true};
    handler->stateNotification(tooLarge);
    // Ten calls leave seven events: the padded, non-numeric and oversized client IDs must add
    // nothing. The last number of the setup result is the colour.
    EXPECT_EQ(app.featureEvents(), (std::vector<std::string>{
                                       "laserPointerOpenSuccess 9 3",
                                       "laserPointerOpenFailure 9 3 RejectMaxDevicesReached",
                                       "laserPointerSetupResult 9 3 1 2",
                                       "laserPointerStateUpdate 9 true",
                                       "laserPointerStateUpdate 9 false",
                                       "laserPointerScreenInfo 9 1920 1080",
                                       "laserPointerClosed 9 3",
                                   }));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPLaserPointerHandler::stateNotification ClientID is not a number"));
}

TEST(LaserSource, RefusesBeforeTheModuleIsSetUp) {
    // There is no fixture here to clear the shared log capture, and the check for no error line
    // below depends on an empty one.
    LogCapture::clear();
    WCPSource source{nullptr, "127.0.0.1", 3140};
    // Session 0 is turned down as an argument before the module is looked at; otherwise the result
    // would be WCP_ERROR_NOT_READY along with an error line.
    EXPECT_EQ(source.openLaserPointer(0), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_FALSE(LogCapture::contains("[PROVIDER][E]"));
    struct Case {
        const char* line;
        std::function<int32_t()> call;
    };
    // The capture is not cleared between rows, which works because each expected line names its
    // own method. The state request passes -1 and still gets WCP_ERROR_NOT_READY, so the missing
    // module is what it reports.
    for (const Case& c : std::vector<Case>{
             {"WCPSource::openLaserPointer laser pointer module not init", [&] { return source.openLaserPointer(4); }},
             {"WCPSource::closeLaserPointer laser pointer module not init", [&] { return source.closeLaserPointer(4); }},
             {"WCPSource::setupLaserPointer laser pointer module not init", [&] { return source.setupLaserPointer(4); }},
             {"WCPSource::controlLaserPointer laser pointer module not init", [&] { return source.controlLaserPointer(4, 1, 2, 3); }},
             {"WCPSource::pauseResumeLaserPointer laser pointer module not init",
              [&] { return source.pauseResumeLaserPointer(4, 1, true); }},
             {"WCPSource::hideShowLaserPointer laser pointer module not init", [&] { return source.hideShowLaserPointer(4, 1, true); }},
             {"WCPSource::requestStateLaserPointer laser pointer module not init", [&] { return source.requestStateLaserPointer(-1); }},
         }) {
        EXPECT_EQ(c.call(), WCP_ERROR_NOT_READY) << c.line;
        EXPECT_TRUE(LogCapture::contains(std::string("[PROVIDER][E] ") + c.line)) << c.line;
    }
}
