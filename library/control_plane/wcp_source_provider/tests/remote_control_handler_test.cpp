// The remote control handler between a sender engine and a receiver engine over the in-memory
// channel pair: the value tables, the one-session guard, the set-up refusals, and the gate that
// keeps the receiver's input away from this machine unless remote control is open and granted.
#include <gtest/gtest.h>

#include "handler_fixture.h"
#include "wcp_remote_control_handler.h"
#include "wcpsourceprovider/wcp_source.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;
using wcptest::Json;

namespace {

using Modules = std::vector<wcp::RemoteControlModuleName>;

// Plays both ends of one connection: calls on `handler` are the sender's, calls on `receiver` are
// the answers. A pump() stands between a call and whatever relies on the other side having seen
// it, so a new step needs its own. The handler's calls return 0 on success, the receiver module's
// return 1.
class RemoteControlFixture : public HandlerFixture<WCPRemoteControlHandler, wcp::RemoteControlModule> {
protected:
    RemoteControlFixture() : HandlerFixture("RemoteControl") {}

    // The ids 9 and 4 are fixed here and in grant(), so events in the tests must carry them to
    // pass. The assertions are fatal, which ends this helper but not the test that called it.
    void open(bool accepted = true) {
        ASSERT_EQ(handler->openRemoteControl(9, 4), 0);
        pump();
        ASSERT_EQ(accepted ? receiver->reportOpenSuccess(9, 4) : receiver->reportOpenFailure(9, 4, "RejectMaxDevicesReached"), 1);
        pump();
    }
    // `wanted` is what the sender asks for and `granted` is what the receiver answers. They are
    // independent, so a test can have the receiver grant kinds that were not asked for, or fewer.
    void grant(const Modules& granted, std::vector<RemoteControlModuleName> wanted = {REMOTE_CONTROL_MOUSE}) {
        ASSERT_EQ(handler->setupRemoteControl(9, 4, wanted), 0);
        pump();
        ASSERT_EQ(receiver->reportSetup(9, 4, granted, 1080, 1920), 1);
        pump();
    }
    // Client 9 opens session 4, the receiver accepts and grants these kinds.
    void openAndGrant(const Modules& granted, std::vector<RemoteControlModuleName> wanted = {REMOTE_CONTROL_MOUSE}) {
        open();
        grant(granted, wanted);
    }
    // A "RemoteControl.Event" as the receiver's bytes, past the receiver's own send checks.
    void receiveEvent(const std::string& params) {
        // `params` is spliced in as it stands, so it must be a complete JSON object. The message
        // has no "id", which makes it a JSON-RPC notification: no answer is due.
        receive(R"({"jsonrpc":"2.0","method":"RemoteControl.Event","params":)" + params + "}");
    }
    // Picks the injected input out of all the recorded callbacks by name.
    // "remoteControlMouseEventNotification" matches; "remoteControlAreaNotification" and the open,
    // set-up and close results do not. An empty result therefore means that no input reached the
    // application, whatever else it was told.
    std::vector<std::string> inputEvents() {
        std::vector<std::string> events;
        for (const auto& e : app.featureEvents()) {
            if (e.find("EventNotification") != std::string::npos) events.push_back(e);
        }
        return events;
    }
};

// Ids travel as strings, coordinates as numbers. Once granted, this arrives as "9 4 1 2 100 200":
// client, session, action down = 1, key left = 2, then x and y.
const char* const kMouseDownLeft = R"({"ClientID":"9","SessionID":"4","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":100,"y":200}})";

}  // namespace

TEST(RemoteControlTables, ClientLayerAndModuleValues) {
    EXPECT_EQ(WCPRemoteControlHandler::toModuleSubModule(REMOTE_CONTROL_MOUSE), wcp::REMOTE_CONTROL_MODULE_MOUSE);
    EXPECT_EQ(WCPRemoteControlHandler::toModuleSubModule(REMOTE_CONTROL_KEYBOARD), wcp::REMOTE_CONTROL_MODULE_KEYBOARD);
    EXPECT_EQ(WCPRemoteControlHandler::toModuleSubModule(REMOTE_CONTROL_TOUCH), wcp::REMOTE_CONTROL_MODULE_TOUCH);
    // The cast makes values outside the three supported kinds. They must come back empty, since a
    // set-up naming one is refused on that ground.
    for (int other : {-1, 3, 4, 6, 8}) {
        EXPECT_FALSE(WCPRemoteControlHandler::toModuleSubModule(static_cast<RemoteControlModuleName>(other))) << other;
    }

    // Each row is one number from the module and its partner in each of the four tables. The
    // tables differ in length: 2 is a move for mouse and touch and the left key, but a keyboard
    // knows just up (0) and down (1), so its column has -1 there. 3 is the module's scroll, which
    // has no partner.
    const struct {
        int value;
        int mouseAction, mouseKey, keyboardAction, touchAction;  // -1: no partner
    } cases[] = {
        {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, -1, 2}, {3, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {99, -1, -1, -1, -1},
    };
    // Flattens whichever optional type a table returns to an int, with -1 for empty, so that one
    // comparison serves all four.
    auto number = [](auto optional) { return optional ? static_cast<int>(*optional) : -1; };
    for (const auto& c : cases) {
        EXPECT_EQ(number(WCPRemoteControlHandler::fromModuleMouseAction(c.value)), c.mouseAction) << c.value;
        EXPECT_EQ(number(WCPRemoteControlHandler::fromModuleMouseKey(c.value)), c.mouseKey) << c.value;
        EXPECT_EQ(number(WCPRemoteControlHandler::fromModuleKeyboardAction(c.value)), c.keyboardAction) << c.value;
        EXPECT_EQ(number(WCPRemoteControlHandler::fromModuleTouchAction(c.value)), c.touchAction) << c.value;
    }
}

TEST_F(RemoteControlFixture, OneSessionAtATime) {
    EXPECT_EQ(handler->openRemoteControl(9, 4), 0);
    // Session 4 still holds the guard, so this open sends nothing, yet it returns 0 as well. The
    // return value does not tell the two apart; the count of frames below does.
    EXPECT_EQ(handler->openRemoteControl(9, 5), 0);
    EXPECT_EQ(handler->closeRemoteControl(9, -1), 0);  // nothing sent, session kept
    EXPECT_EQ(handler->sessionId(), 4);
    // The guard is released as the close goes out, without waiting for the receiver's answer. That
    // is what lets the next open through.
    EXPECT_EQ(handler->closeRemoteControl(9, 4), 0);
    EXPECT_EQ(handler->sessionId(), -1);
    EXPECT_EQ(handler->openRemoteControl(9, 5), 0);
    std::vector<Json> frames = sent();
    // Five calls, three frames: open 4, close 4, open 5. The second open and the close of session
    // -1 left none. Fatal, because the lines below index the frames.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["method"], "RemoteControl.Open");
    EXPECT_EQ(frames[0]["params"].dump(), R"({"ClientID":"9","SessionID":"4"})");
    EXPECT_EQ(frames[1]["method"], "RemoteControl.Close");
    EXPECT_EQ(frames[2]["params"].dump(), R"({"ClientID":"9","SessionID":"5"})");

    // A close answer frees the guard too, also without an application.
    source.setSourceCallbackFunctionHandler(nullptr);
    // The session comes before the client in this structure. It is handed straight to the handler,
    // as no close was sent that the receiver could answer.
    wcp::RemoteControlCloseResponseParm closed{0, "5", "9"};
    handler->closeResponse(closed);
    EXPECT_EQ(handler->sessionId(), -1);
}

TEST_F(RemoteControlFixture, SetupNamesTheKindsOrRefuses) {
    // No open comes before this, and the set-up is still sent: the handler does not tie a set-up
    // to an open session.
    EXPECT_EQ(handler->setupRemoteControl(9, 4, {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD, REMOTE_CONTROL_TOUCH}), 0);
    // The module itself sends no empty set-up.
    EXPECT_EQ(handler->setupRemoteControl(9, 4, {}), 0);
    // One unsupported kind refuses the whole call. The mouse beside it is not sent on its own,
    // which the single frame below confirms.
    EXPECT_EQ(handler->setupRemoteControl(9, 4, {REMOTE_CONTROL_MOUSE, static_cast<RemoteControlModuleName>(4)}),
              WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(LogCapture::contains(
        "[PROVIDER][E] WCPRemoteControlHandler::setupRemoteControl not support this remote control sub module 4"));
    EXPECT_EQ(handler->setupRemoteControl(9, -1, {REMOTE_CONTROL_MOUSE}), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPRemoteControlHandler::setupRemoteControl Invalid session ID = -1"));
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], "RemoteControl.Setup");
    // The kinds go out by name, in the order they were given.
    EXPECT_EQ(frames[0]["params"]["Modules"].dump(), R"(["mouse","keyboard","touch"])");
}

TEST_F(RemoteControlFixture, AnswersReachTheApplication) {
    open();
    EXPECT_TRUE(handler->isOpen());
    EXPECT_EQ(app.featureDetail("remoteControlOpenResult"), "9 4 true");

    ASSERT_EQ(handler->setupRemoteControl(9, 4, {REMOTE_CONTROL_MOUSE}), 0);
    pump();
    // The receiver grants a kind that has no partner on this side. It is logged and skipped, and
    // the rest of the answer still counts: the mouse is reported as granted.
    ASSERT_EQ(receiver->reportSetup(9, 4, Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE, wcp::REMOTE_CONTROL_MODULE_REMOTE_TEXT}, 1080, 1920), 1);
    pump();
    EXPECT_EQ(app.featureDetail("remoteControlSetupResult"), "9 4 true false false 1080 1920");
    EXPECT_TRUE(LogCapture::contains(
        "[PROVIDER][E] WCPRemoteControlHandler::setupResponse not parser this remote control sub module 6"));

    // Height comes before width here and in the callback's detail, "9 1600 2560". The log line
    // names them the other way round, so swapped values would show in one of the two.
    wcp::RemoteControlControlAreaNotificationParm area{"9", 1600, 2560};
    ASSERT_EQ(receiver->controlAreaNotify(area), 1);
    pump();
    EXPECT_EQ(app.featureDetail("remoteControlAreaNotification"), "9 1600 2560");
    EXPECT_TRUE(LogCapture::contains(
        "[PROVIDER][V] WCPRemoteControlHandler::controlAreaNotification clientId = 9, sourceWidth = 2560, sourceHeight =1600"));

    ASSERT_EQ(handler->closeRemoteControl(9, 4), 0);
    pump();
    // The application hears of the close through this answer, not through its own
    // closeRemoteControl() call.
    ASSERT_EQ(receiver->reportClose(9, 4), 1);
    pump();
    EXPECT_EQ(app.featureDetail("remoteControlClosed"), "9 4");
    EXPECT_FALSE(handler->isOpen());
}

TEST_F(RemoteControlFixture, GrantedEventsReachTheApplicationUnchanged) {
    openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE, wcp::REMOTE_CONTROL_MODULE_KEYBOARD, wcp::REMOTE_CONTROL_MODULE_TOUCH},
                 {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD, REMOTE_CONTROL_TOUCH});
    receiveEvent(kMouseDownLeft);
    // Coordinates are passed on as received, negative or large: -5 and 70000 are neither clamped
    // nor dropped, although the set-up named 1080 and 1920.
    receiveEvent(R"({"ClientID":"9","SessionID":"4","MouseEvent":{"MouseAction":"move","MouseKey":"right","x":-5,"y":70000}})");
    receiveEvent(R"({"ClientID":"9","SessionID":"4","KeyboardEvent":{"KeyboardAction":"down","KeyCode":65}})");
    receiveEvent(R"({"ClientID":"9","SessionID":"4","TouchEvent":{"TouchAction":"move","NumberOfPoint":2,"x":10,"y":20}})");
    // A scroll has no partner on this side, and a command is not input to inject.
    receiveEvent(R"({"ClientID":"9","SessionID":"4","MouseEvent":{"MouseAction":"scroll","MouseKey":"left","x":1,"y":1}})");
    receiveEvent(R"({"ClientID":"9","SessionID":"4","CommandEvent":{"CommandAction":"display_keyboard"}})");
    // Four of the six events arrive, in the order sent. The scroll and the command are missing,
    // and the log lines below show that each was turned away for its own reason.
    EXPECT_EQ(inputEvents(), (std::vector<std::string>{
                                 "remoteControlMouseEventNotification 9 4 1 2 100 200",
                                 "remoteControlMouseEventNotification 9 4 2 0 -5 70000",
                                 "remoteControlKeyboardEventNotification 9 4 1 65",
                                 "remoteControlTouchEventNotification 9 4 2 2 10 20",
                             }));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][D] WCPRemoteControlHandler::controlEventFromNotification unexpected mouse action = 3"));
    EXPECT_TRUE(LogCapture::contains(
        "[PROVIDER][E] WCPRemoteControlHandler::controlEventFromNotification unexpected remote control event = 8"));
}

// Uses ids other than the fixture's 9 and 4, so ids fixed in the handler, or client and session
// swapped, would show up here.
TEST_F(RemoteControlFixture, TheReceiverSessionAndClientOfTheOpenAreKept) {
    ASSERT_EQ(handler->openRemoteControl(3, 7), 0);
    pump();
    ASSERT_EQ(receiver->reportOpenSuccess(3, 7), 1);
    ASSERT_EQ(handler->setupRemoteControl(3, 7, {REMOTE_CONTROL_KEYBOARD}), 0);
    pump();
    ASSERT_EQ(receiver->reportSetup(3, 7, Modules{wcp::REMOTE_CONTROL_MODULE_KEYBOARD}, 1080, 1920), 1);
    pump();
    receiveEvent(R"({"ClientID":"3","SessionID":"7","KeyboardEvent":{"KeyboardAction":"up","KeyCode":36}})");
    EXPECT_EQ(inputEvents(), std::vector<std::string>{"remoteControlKeyboardEventNotification 3 7 0 36"});
}

// The user stops one share and shares again before the receiver answers the first remote
// control's close: that answer, when it comes, leaves the second share's control as it is.
TEST_F(RemoteControlFixture, AnEarlierSessionsCloseAnswerLeavesTheNewOneOpen) {
    openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE});
    ASSERT_EQ(handler->closeRemoteControl(9, 4), 0);
    pump();
    // Possible before the receiver has answered the close of session 4, because sending that close
    // already freed the guard.
    ASSERT_EQ(handler->openRemoteControl(9, 5), 0);
    pump();
    ASSERT_EQ(receiver->reportOpenSuccess(9, 5), 1);
    pump();
    ASSERT_EQ(handler->setupRemoteControl(9, 5, {REMOTE_CONTROL_MOUSE}), 0);
    pump();
    ASSERT_EQ(receiver->reportSetup(9, 5, Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE}, 1080, 1920), 1);
    pump();
    // The late answer names session 4 while 5 is open and granted. The handler has to compare the
    // session before it resets anything; otherwise this would end the new control.
    ASSERT_EQ(receiver->reportClose(9, 4), 1);
    pump();
    // The application is still told, with the old session's id, so it can tell which one ended.
    EXPECT_EQ(app.featureDetail("remoteControlClosed"), "9 4");
    EXPECT_EQ(handler->sessionId(), 5);
    EXPECT_TRUE(handler->isOpen());
    // Being open is not enough for input to pass: this event also proves that the mouse grant of
    // session 5 survived.
    receiveEvent(R"({"ClientID":"9","SessionID":"5","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2}})");
    EXPECT_EQ(inputEvents(), std::vector<std::string>{"remoteControlMouseEventNotification 9 5 1 2 1 2"});
}

// Every event that must not drive this machine, each from a fresh connection.
TEST_F(RemoteControlFixture, EventsOutsideAnOpenGrantedSessionAreDropped) {
    // How far the connection gets before the event arrives.
    enum Step { NOTHING, OPEN_ONLY, REFUSED, GRANT_MOUSE, GRANT_THEN_CLOSE, GRANT_THEN_CLOSE_ANSWER, GRANT_OTHER_SESSION };
    const struct {
        const char* name;
        Step step;
        std::string event;
        // Part of the reason the handler logs. Checking it keeps a case from passing because the
        // event was dropped on some other ground.
        const char* log;
    } cases[] = {
        {"never opened", NOTHING, kMouseDownLeft, "dropped: remote control is not open"},
        {"open refused", REFUSED, kMouseDownLeft, "dropped: remote control is not open"},
        {"open but never granted", OPEN_ONLY, kMouseDownLeft, "dropped: input kind not granted"},
        {"kind not granted", GRANT_MOUSE,
         R"({"ClientID":"9","SessionID":"4","KeyboardEvent":{"KeyboardAction":"down","KeyCode":65}})", "event 1 of client 9 session 4 dropped: input kind not granted"},
        {"another session", GRANT_MOUSE,
         R"({"ClientID":"9","SessionID":"5","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2}})", "dropped: not for the open session"},
        {"another client", GRANT_MOUSE,
         R"({"ClientID":"8","SessionID":"4","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2}})", "dropped: not for the open session"},
        {"id not a number", GRANT_MOUSE,
         R"({"ClientID":"nine","SessionID":"4","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":1,"y":2}})", "ClientID is not a number"},
        {"after the user closed", GRANT_THEN_CLOSE, kMouseDownLeft, "dropped: remote control is not open"},
        {"after the close answer", GRANT_THEN_CLOSE_ANSWER, kMouseDownLeft, "dropped: remote control is not open"},
        {"grant for another session", GRANT_OTHER_SESSION, kMouseDownLeft, "dropped: input kind not granted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection per case, so that no open session or grant from the case before decides
        // this one. A fatal failure inside the helper ends the test here instead of running on
        // with a half-made connection.
        ASSERT_NO_FATAL_FAILURE(connectFresh());
        app.clearFeatures();
        switch (c.step) {
            case NOTHING: break;
            case OPEN_ONLY: open(); break;
            case REFUSED:
                // The receiver sets up anyway: a refused open still lets nothing through.
                open(false);
                // The mouse is granted, yet the expected reason is "not open": being open is
                // checked before the grant.
                grant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE});
                break;
            case GRANT_MOUSE: openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE}); break;
            case GRANT_THEN_CLOSE:
                openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE});
                // No pump() follows: the gate must shut with the user's own close, before the
                // receiver has even seen it.
                handler->closeRemoteControl(9, 4);
                break;
            case GRANT_THEN_CLOSE_ANSWER:
                openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE});
                handler->closeRemoteControl(9, 4);
                pump();
                receiver->reportClose(9, 4);
                pump();
                break;
            case GRANT_OTHER_SESSION: {
                open();
                // The open session is 4 and this answer grants the mouse to session 5. It must not
                // count for 4, whose event is then dropped as not granted.
                wcp::RemoteControlSetupResponseParm other{0, "5", "9", Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE}, 1080, 1920};
                handler->setupResponse(other);
                break;
            }
        }
        // Cleared after the steps and before the event, so the checks below read just what this
        // event caused.
        LogCapture::clear();
        receiveEvent(c.event);
        EXPECT_TRUE(inputEvents().empty());
        EXPECT_TRUE(LogCapture::contains(c.log)) << LogCapture::all();
        // An event that passes the gate does write this line, as the test without an application
        // shows. Its absence means the event was stopped before it was converted.
        EXPECT_FALSE(LogCapture::contains("WCPRemoteControlHandler::controlEventFromNotification--"));
    }
}

TEST_F(RemoteControlFixture, WithoutAnApplicationEventsAreConsumed) {
    openAndGrant(Modules{wcp::REMOTE_CONTROL_MODULE_MOUSE});
    // Removed after the grant, so the gate lets the event through and the handler finds nobody to
    // call. It must end there quietly: the log line shows it got that far.
    source.setSourceCallbackFunctionHandler(nullptr);
    LogCapture::clear();
    receiveEvent(kMouseDownLeft);
    EXPECT_TRUE(inputEvents().empty());
    EXPECT_TRUE(LogCapture::contains("WCPRemoteControlHandler::controlEventFromNotification--"));
}

TEST(RemoteControlSource, RefusesBeforeTheModuleIsSetUp) {
    LogCapture::clear();
    WCPSource source{nullptr, "127.0.0.1", 3140};
    // The session id is checked before the module is, so 0 is an invalid argument even though
    // nothing is set up.
    EXPECT_EQ(source.openRemoteControl(0), WCP_ERROR_INVALID_ARGUMENT);
    // Has to stand before the calls below, which do log errors.
    EXPECT_FALSE(LogCapture::contains("[PROVIDER][E]"));
    EXPECT_EQ(source.openRemoteControl(4), WCP_ERROR_NOT_READY);
    EXPECT_EQ(source.setupRemoteControl(4, {REMOTE_CONTROL_MOUSE}), WCP_ERROR_NOT_READY);
    EXPECT_EQ(source.closeRemoteControl(4), WCP_ERROR_NOT_READY);
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPSource::setupRemoteControl remote control module not init"));
    EXPECT_FALSE(LogCapture::contains("WCPSource::openRemoteControl--"));
}
