// Remote view and remote control against the test receiver as a process, under Xvfb. The
// receiver's input reaches the real XTest controllers, and a probe window covering the screen
// records what the X server delivers. The binary runs once per screen layout: one 1440 x 900
// screen (the default), a 2880 x 900 desktop holding two 1440 x 900 screens side by side, and a
// 2880 x 1800 screen at scale factor 2; each layout's cases re-run this binary with it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/factories.h"
#include "session_fixture.h"
#include "x_test_support.h"

// After every C++ header: Xlib's macros clash with the names above.
#include <X11/Xlib.h>

using namespace sessiontest;
using platformtest::describe;
using platformtest::ProbeWindow;

namespace {

std::string layout() {
    const char* value = std::getenv("SESSION_SCREEN_LAYOUT");
    return value != nullptr ? value : "single";
}

#define REQUIRE_LAYOUT(name) \
    if (layout() != name) GTEST_SKIP() << "runs in the " << name << " layout"

// The receiver's "src screen" in every reply: 1920 x 1080.
constexpr uint32_t kAreaWidth = 1920;
constexpr uint32_t kAreaHeight = 1080;

}  // namespace

// ---- Remote view ----

TEST_F(Session, RemoteViewOpenStartStopClose) {
    REQUIRE_LAYOUT("single");
    connected();
    handler.clear();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1 rtsp://127.0.0.1:8554/screen true"));
    ASSERT_TRUE(handler.waitFor("remoteSessionPlayingStateNotify"));
    EXPECT_EQ(controller->remoteId(), 1);
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Start\""), 1);

    // The stop clears the session id at once, and the close follows the stop's answer.
    ASSERT_EQ(controller->stopRemoteView(), 0);
    EXPECT_EQ(controller->sessionId(), -1);
    ASSERT_TRUE(handler.waitFor("remoteSessionStopReslt true"));
    ASSERT_TRUE(handler.waitFor("remoteSessionStopStateNotify"));
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Close\""));
    EXPECT_TRUE(eventually([&] { return controller->remoteId() == -1; }));

    // A new view without a session id gets a new one.
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1 rtsp://", 2));
    EXPECT_TRUE(eventually([&] { return controller->sessionId() > 0; }));
}

TEST_F(Session, RemoteViewRefusalsAndFailures) {
    REQUIRE_LAYOUT("single");
    connected({"--refuse", "remote-view"});
    handler.clear();
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(eventually([] { return clienttest::LogCapture::contains("rejectCode = RejectNone"); }));
    settle();
    // A refused open is the answer the pages wait for: a failed start.
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteSessionStartReslt -1  false"});
    EXPECT_EQ(controller->remoteId(), -1);
    handler.clear();

    // Without a remote id the stop is refused by the client, and the session id is cleared anyway.
    EXPECT_EQ(controller->stopRemoteView(), -32757);
    EXPECT_EQ(controller->sessionId(), -1);
    EXPECT_TRUE(clienttest::LogCapture::contains("Error! stop remoteview stream fail"));

    // A failed start of the view open is still reported, and still gives the session an id. The
    // view the receiver says it opened is started there; that start's answer and playing notice
    // come once the view is closed here, and reach nobody.
    clienttest::LogCapture::clear();
    onSessionThread([&] {
        controller->remoteStreamingOpenSuccess(1, 1);
        controller->remoteStreamingStartResult(1, 1, "", false);
    });
    EXPECT_EQ(controller->remoteId(), -1);
    EXPECT_GT(controller->sessionId(), 0);
    const std::string playing = "remoteStreamingStateNotifyNotification clientId = 1 remoteId = 1 state = 0";
    ASSERT_TRUE(eventually([&] { return clienttest::LogCapture::contains(playing); }, 20s)) << "no notice: " << playing;
    EXPECT_TRUE(clienttest::LogCapture::contains("remoteStreamingStartResult clientId = 1 remoteId = 1 result = 1"));
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteSessionStartReslt 1  false"});
}

// A start whose address is not the receiver's own is refused here and reported failed: the view the
// receiver opened is closed there and its id cleared, so the next open goes out instead of being
// refused as a second view.
TEST_F(Session, ARemoteViewWhoseStartFailsIsClosedAndTheNextOpenGoesOut) {
    REQUIRE_LAYOUT("single");
    connected({"--remote-view-url", "rtsp://192.0.2.1:8554/screen"});
    handler.clear();
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1  false"));
    // The receiver tells the view playing after its start answer; it is closed here by then, and
    // the notice reaches nobody.
    const std::string playing = "remoteStreamingStateNotifyNotification clientId = " +
                                std::to_string(controller->clientId()) + " remoteId = 1 state = 0";
    ASSERT_TRUE(eventually([&] { return clienttest::LogCapture::contains(playing); }, 20s)) << "no notice: " << playing;
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteSessionStartReslt 1  false"});
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Close\""));
    EXPECT_EQ(controller->remoteId(), -1);
    EXPECT_EQ(controller->openRemoteView(), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Open\"", 2));
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1  false", 2));
}

// The receiver's answer to the close of another view (one whose start failed, closed here at once,
// the user's next view opened before that close was answered) leaves the view the user has now as
// it is: it is still the one view, and its stop goes out under its id.
TEST_F(Session, AnEarlierViewsCloseAnswerLeavesTheViewOpenedSince) {
    REQUIRE_LAYOUT("single");
    connected();
    handler.clear();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1 rtsp://"));
    onSessionThread([&] { controller->remoteStreamingClosed(controller->clientId(), 2); });
    EXPECT_EQ(controller->remoteId(), 1);
    EXPECT_EQ(controller->openRemoteView(), -32768);
    ASSERT_EQ(controller->stopRemoteView(), 0);
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Stop\",\"params\":{\"ClientID\":\"" +
                                                    std::to_string(controller->clientId()) + "\",\"RemoteID\":\"1\""))
        << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Open\""), 1);
}

// What the receiver answers or tells of another view than the one the user has now (view 1,
// playing) reaches nobody and changes nothing: the pages' view stays, nothing is closed at the
// receiver, and view 1 is still the one view. Its own notice still reaches the pages. Once view 1
// is closed no view is open until the next open is answered: late answers of view 1, and any
// other's, then reach nobody, close nothing and give no session id, and the next open's own
// answer still opens the next view.
TEST_F(Session, TheRemoteViewsAnswersAndNoticesActOnTheViewTheyName) {
    REQUIRE_LAYOUT("single");
    using namespace wcpsourceprovider;
    connected();
    ASSERT_EQ(controller->openRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStartReslt 1 rtsp://"));
    ASSERT_TRUE(handler.waitFor("remoteSessionPlayingStateNotify"));
    const int32_t client = controller->clientId();
    // Every answer and notice of a remote view, naming the view `id`.
    struct Case {
        const char* name;
        std::function<void(int32_t id)> raise;
    };
    const std::vector<Case> cases = {
        {"stopped", [&](int32_t id) { controller->remoteStreamingStateNotifyNotification(client, id, REMOTE_STREAMING_STATE_STOPPED); }},
        {"playing", [&](int32_t id) { controller->remoteStreamingStateNotifyNotification(client, id, REMOTE_STREAMING_STATE_PLAYING); }},
        {"stop answered", [&](int32_t id) { controller->remoteStreamingStopResult(client, id, true); }},
        {"stop refused", [&](int32_t id) { controller->remoteStreamingStopResult(client, id, false); }},
        {"start failed", [&](int32_t id) { controller->remoteStreamingStartResult(client, id, "", false); }},
        {"start answered", [&](int32_t id) { controller->remoteStreamingStartResult(client, id, "rtsp://127.0.0.1:8554/screen", true); }},
        {"closed", [&](int32_t id) { controller->remoteStreamingClosed(client, id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler.clear();
        onSessionThread([&] { c.raise(2); });
        settle();
        EXPECT_EQ(handler.calls(), std::vector<std::string>{});
        EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Close\""), 0) << receiver.log();
        EXPECT_EQ(controller->remoteId(), 1);
    }
    EXPECT_EQ(controller->openRemoteView(), -32768);
    handler.clear();
    onSessionThread([&] { controller->remoteStreamingStateNotifyNotification(client, 1, REMOTE_STREAMING_STATE_STOPPED); });
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteSessionStopStateNotify"});

    // View 1 ends as the user ends it. Its stopped notice comes before the close is answered.
    ASSERT_EQ(controller->stopRemoteView(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSessionStopReslt true"));
    ASSERT_TRUE(eventually([&] { return controller->remoteId() == -1; }, 20s)) << "the close of view 1 was not answered";
    ASSERT_EQ(controller->sessionId(), -1);
    // The ended view, another, and none.
    const std::vector<int32_t> named = {1, 2, -1};
    for (const auto& c : cases) {
        for (int32_t id : named) {
            SCOPED_TRACE(std::string(c.name) + " of view " + std::to_string(id) + " with no view open");
            handler.clear();
            clienttest::LogCapture::clear();
            onSessionThread([&] { c.raise(id); });
            EXPECT_EQ(handler.calls(), std::vector<std::string>{});
            EXPECT_FALSE(clienttest::LogCapture::contains("close remoteview stream fail"));
            EXPECT_EQ(controller->remoteId(), -1);
            EXPECT_EQ(controller->sessionId(), -1);
        }
    }

    // The next open. Its answer is taken on the session thread: raised there in the same turn,
    // everything below comes while the open is unanswered.
    handler.clear();
    int32_t opened = 1;
    int32_t openedAgain = 1;
    onSessionThread([&] {
        opened = controller->openRemoteView();
        for (const auto& c : cases) {
            for (int32_t id : named) c.raise(id);
        }
        openedAgain = controller->openRemoteView();
    });
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(openedAgain, -32768) << "a second open went out beside the unanswered one";
    ASSERT_TRUE(handler.waitFor("remoteSessionPlayingStateNotify"));
    EXPECT_EQ(handler.calls(), (std::vector<std::string>{"remoteSessionStartReslt 1 rtsp://127.0.0.1:8554/screen true",
                                                         "remoteSessionPlayingStateNotify"}));
    EXPECT_EQ(controller->remoteId(), 1);
    // The second start went out after whatever the answers above sent, and so arrived after it.
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteStreaming.Start\"", 2)) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Open\""), 2) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteStreaming.Close\""), 1) << receiver.log();
}

// ---- Remote control ----

class RemoteControl : public Session {
protected:
    void beforeOpen() override {
        probe = std::make_unique<ProbeWindow>(screenWidth, screenHeight);
        ASSERT_TRUE(probe->ok());
        controller->setInputControllers(SenderPlatform::MouseControllerFactory().CreateMouseController(),
                                        SenderPlatform::KeyboardControllerFactory().CreateKeyboardController());
    }

    // The whole screen shared and started: the receiver opens remote control and answers its setup.
    void sharing(std::vector<std::string> options = {}) {
        connected(std::move(options));
        streaming(1);
        controller->onDataPlaneConnectionStateChange(0, 3);
        ASSERT_EQ(controller->startSession(), 0);
        ASSERT_TRUE(eventually([&] { return controller->sourceScreenWidth() == kAreaWidth; }));
        // The mouse controller's double-click clock starts at its construction: a left press
        // within 300 ms of it would be taken for the second of a double click.
        std::this_thread::sleep_for(std::chrono::milliseconds(310));
        probe->take();
    }

    // Raises one input callback as the client does, on the session thread.
    void mouse(wcpsourceprovider::MouseActionType action, wcpsourceprovider::MouseKeyType key, int x, int y) {
        int32_t session = controller->sessionId();
        onSessionThread([&] { controller->remoteControlMouseEventNotification(1, session, action, key, x, y); });
    }
    void key(wcpsourceprovider::KeyboardActionType action, int code) {
        int32_t session = controller->sessionId();
        onSessionThread([&] { controller->remoteControlKeyboardEventNotification(1, session, action, code); });
    }
    void touch(wcpsourceprovider::TouchActionType action, int point, int x, int y) {
        int32_t session = controller->sessionId();
        onSessionThread([&] { controller->remoteControlTouchEventNotification(1, session, action, point, x, y); });
    }
    std::string posted() { return describe(probe->take()); }

    // Nothing held on the X server: no button in the pointer's mask, no key down in the keymap.
    void expectNothingHeld() {
        int x = 0, y = 0;
        unsigned int mask = 0;
        probe->pointer(&x, &y, &mask);
        EXPECT_EQ(mask & (Button1Mask | Button2Mask | Button3Mask), 0u);
        char keys[32] = {};
        XQueryKeymap(probe->display(), keys);
        for (char byte : keys) EXPECT_EQ(byte, 0);
    }

    bool buttonHeld() {
        int x = 0, y = 0;
        unsigned int mask = 0;
        probe->pointer(&x, &y, &mask);
        return (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    }
    bool keyHeld() {
        char keys[32] = {};
        XQueryKeymap(probe->display(), keys);
        return std::any_of(std::begin(keys), std::end(keys), [](char byte) { return byte != 0; });
    }

    int screenWidth = layout() == "single" ? 1440 : 2880;
    int screenHeight = layout() == "hidpi" ? 1800 : 900;
    std::unique_ptr<ProbeWindow> probe;
};

using namespace wcpsourceprovider;

TEST_F(RemoteControl, TheReceiversInputReachesTheScreen) {
    REQUIRE_LAYOUT("single");
    std::string input = dir.path() + "/input.json";
    std::ofstream(input) << R"([
        {"MouseEvent": {"MouseAction": "move", "MouseKey": "middle", "x": 864, "y": 540}},
        {"MouseEvent": {"MouseAction": "down", "MouseKey": "right", "x": 864, "y": 540}},
        {"MouseEvent": {"MouseAction": "up", "MouseKey": "right", "x": 864, "y": 540}},
        {"KeyboardEvent": {"KeyboardAction": "down", "KeyCode": 29}},
        {"KeyboardEvent": {"KeyboardAction": "up", "KeyCode": 29}},
        {"TouchEvent": {"TouchAction": "down", "NumberOfPoint": 1, "x": 0, "y": 0}},
        {"TouchEvent": {"TouchAction": "down", "NumberOfPoint": 0, "x": 1728, "y": 1080}},
        {"TouchEvent": {"TouchAction": "up", "NumberOfPoint": 0, "x": 1728, "y": 1080}}
    ])";
    connected({"--remote-input", input});
    streaming(1);
    controller->onDataPlaneConnectionStateChange(0, 3);
    // Past the mouse controller's first 300 ms (see sharing).
    std::this_thread::sleep_for(std::chrono::milliseconds(310));
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(receiver.waitForMessage("SEND", "\"x\":1728", 2));
    // Setup, area, fit: 1920 x 1080 on 1440 x 900 is 1728 x 1080.
    ASSERT_TRUE(eventually([&] { return controller->fittedScreenWidth() == 1728; }));
    EXPECT_EQ(controller->fittedScreenHeight(), 1080u);
    std::string events;
    ASSERT_TRUE(eventually([&] {
        events += posted();
        return events.find("release1") != std::string::npos;
    }));
    // The wire's "right" is the right button (X button 3); touch point 1 posts nothing; a touch is
    // the left button, its far corner clamped onto the screen's last pixel.
    EXPECT_NE(events.find("move@720,450 press3@720,450 release3@720,450 keydown"), std::string::npos) << events;
    EXPECT_NE(events.find("move@1439,899 press1@1439,899 release1@1439,899 "), std::string::npos) << events;
    EXPECT_EQ(events.find("@0,0"), std::string::npos) << events;

    // And one event the receiver's user makes later (its command line).
    ASSERT_TRUE(receiver.command(R"(remote-event {"MouseEvent": {"MouseAction": "move", "MouseKey": "middle", "x": 432, "y": 270}})"));
    std::string later;
    EXPECT_TRUE(eventually([&] {
        later += posted();
        return !later.empty();
    }));
    EXPECT_EQ(later, "move@360,225 ");
}

// A desktop that takes no injected input (a Wayland desktop): the receiver's grant is refused on the
// road of a refused open, with the user told and the receiver's session closed, rather than accepted
// and its events dropped.
TEST_F(RemoteControl, AGrantOnADesktopThatTakesNoInputIsRefusedAndTheUserTold) {
    REQUIRE_LAYOUT("single");
    controller->setRemoteInputAvailable([] { return false; });
    connected();
    streaming(1);
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(handler.waitFor("remoteControlRefused"));
    EXPECT_FALSE(controller->remoteControlOpened());
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteControl.Close\""));
    settle();
    EXPECT_EQ(receiver.log().find("\"RemoteControl.Setup\""), std::string::npos) << "nothing is set up";
    probe->take();
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 864, 540);
    key(KEYBOARD_ACTION_DOWN, 29);
    EXPECT_EQ(posted(), "");
    expectNothingHeld();
}

TEST_F(RemoteControl, TheFitAndTheMapping) {
    sharing();
    // No X server the test can start lays two screens side by side for Qt: Xvfb's separate screens
    // (-screen 0 -screen 1) both sit at the origin of their own root window, where the controller's
    // desktop coordinates do not reach, and with +xinerama or RandR monitors Qt 5 reports one. In
    // the wide layout the second of two side-by-side screens (1440 x 900 X pixels at X 1440) is
    // given as Qt 5 reports it: at scale 1, 2 or 1.5, its top-left native and its size scaled.
    struct Screen {
        QRect geometry;
        double ratio;
    };
    const Screen second{QRect(1440, 0, 1440, 900), 1.0};
    const Screen secondAtTwo{QRect(1440, 0, 720, 450), 2.0};
    const Screen secondAtOneAndAHalf{QRect(1440, 0, 960, 600), 1.5};
    struct Case {
        const char* layout;
        std::optional<Screen> screen;
        uint32_t areaWidth, areaHeight;
        uint32_t fittedWidth, fittedHeight;
        int x, y;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"single", {}, 1920, 1080, 1728, 1080, 864, 540, "move@720,450 "},
        {"single", {}, 1080, 1920, 1080, 675, 540, 675, "move@720,899 "},
        {"single", {}, 1920, 1080, 1728, 1080, 0, 0, "move@0,0 "},
        // Outside the picture: onto the shared screen's edge, never past it (nor onto a neighbour).
        {"single", {}, 1920, 1080, 1728, 1080, -5000, -1, "move@0,0 "},
        {"single", {}, 1920, 1080, 1728, 1080, 2000000000, 2000000000, "move@1439,899 "},
        // The largest area: its fit rounds past 2^32 - 1 in single precision and is held at it.
        {"single", {}, 4294967295u, 4294967295u, 4294967295u, 2684354560u, 2147483647, 1342177280, "move@719,450 "},
        {"wide", second, 1920, 1080, 1728, 1080, 864, 540, "move@2160,450 "},
        {"wide", second, 1920, 1080, 1728, 1080, 100000, -3, "move@2879,0 "},
        {"wide", secondAtTwo, 1920, 1080, 1728, 1080, 864, 540, "move@2160,450 "},
        {"wide", secondAtTwo, 1920, 1080, 1728, 1080, 0, 0, "move@1440,0 "},
        {"wide", secondAtOneAndAHalf, 1920, 1080, 1728, 1080, 864, 540, "move@2160,450 "},
        {"wide", secondAtOneAndAHalf, 1920, 1080, 1728, 1080, 0, 1080, "move@1440,899 "},
        {"hidpi", {}, 1920, 1080, 1728, 1080, 864, 540, "move@1440,900 "},
    };
    if (layout() == "hidpi") {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1440, 900));
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }
    int run = 0;
    for (const auto& c : cases) {
        if (layout() != c.layout) continue;
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ++run;
        if (c.screen) controller->setSharedScreen(c.screen->geometry, c.screen->ratio);
        onSessionThread([&] { controller->remoteControlAreaNotification(1, c.areaHeight, c.areaWidth); });
        EXPECT_EQ(controller->fittedScreenWidth(), c.fittedWidth);
        EXPECT_EQ(controller->fittedScreenHeight(), c.fittedHeight);
        mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 7, 7);
        probe->take();
        mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, c.x, c.y);
        EXPECT_EQ(posted(), c.expected);
    }
    EXPECT_GT(run, 0);
}

TEST_F(RemoteControl, ButtonsAndTouchPoints) {
    REQUIRE_LAYOUT("single");
    sharing();
    struct Case {
        std::function<void()> input;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[&] { mouse(MOUSE_ACTION_DOWN, MOUSE_KEY_LEFT, 864, 540); }, "move@720,450 press1@720,450 "},
        {[&] { mouse(MOUSE_ACTION_UP, MOUSE_KEY_LEFT, 0, 0); }, "release1@720,450 "},
        {[&] { mouse(MOUSE_ACTION_DOWN, MOUSE_KEY_RIGHT, 432, 270); }, "move@360,225 press3@360,225 "},
        {[&] { mouse(MOUSE_ACTION_UP, MOUSE_KEY_RIGHT, 432, 270); }, "release3@360,225 "},
        {[&] { mouse(static_cast<MouseActionType>(7), MOUSE_KEY_LEFT, 432, 270); }, ""},
        {[&] { touch(TOUCH_ACTION_DOWN, 1, 100, 100); }, ""},
        {[&] { touch(TOUCH_ACTION_MOVE, 1, 100, 100); }, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].input();
        EXPECT_EQ(posted(), cases[i].expected);
    }
}

TEST_F(RemoteControl, TheGateDropsInput) {
    REQUIRE_LAYOUT("single");
    // Before any area is known: nothing to map onto.
    connected();
    streaming(1);
    probe->take();
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 100, 100);
    key(KEYBOARD_ACTION_DOWN, 29);
    EXPECT_EQ(posted(), "");
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(eventually([&] { return controller->fittedScreenWidth() == 1728; }));
    probe->take();

    struct Case {
        const char* name;
        std::function<void()> close;
        std::function<void()> reopen;
    };
    const std::vector<Case> cases = {
        {"paused",
         [&] {
             onSessionThread([&] {
                 controller->streamingStateNotifyNotification(1, controller->sessionId(), STREAMING_STATE_PAUSED,
                                                              STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE,
                                                              STREAMING_REASON_OTHER);
             });
         },
         [&] {
             onSessionThread([&] {
                 controller->streamingStateNotifyNotification(1, controller->sessionId(), STREAMING_STATE_PLAYING,
                                                              STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE,
                                                              STREAMING_REASON_OTHER);
             });
         }},
        // A refused or unanswered setup grants a 0 x 0 area: nothing to map onto.
        {"no area",
         [&] {
             onSessionThread([&] { controller->remoteControlSetupResult(1, controller->sessionId(), false, false, false, 0, 0); });
             EXPECT_EQ(controller->fittedScreenWidth(), 0u);
         },
         [&] { onSessionThread([&] { controller->remoteControlAreaNotification(1, kAreaHeight, kAreaWidth); }); }},
        {"remote control closed",
         [&] { onSessionThread([&] { controller->remoteControlClosed(1, controller->sessionId()); }); },
         [&] {
             onSessionThread([&] { controller->remoteControlOpenResult(1, controller->sessionId(), true); });
             ASSERT_TRUE(eventually([&] { return controller->sourceScreenWidth() == kAreaWidth; }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.close();
        clienttest::LogCapture::clear();
        mouse(MOUSE_ACTION_DOWN, MOUSE_KEY_LEFT, 100, 100);
        touch(TOUCH_ACTION_DOWN, 0, 100, 100);
        key(KEYBOARD_ACTION_DOWN, 29);
        EXPECT_EQ(posted(), "");
        c.reopen();
        mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 864, 540);
        EXPECT_EQ(posted(), "move@720,450 ");
    }
    // A window shared: the picture is not the screen.
    ASSERT_EQ(controller->stopSession(), 0);
    ASSERT_EQ(controller->openSession(2, 0), 0);
    clienttest::LogCapture::clear();
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 864, 540);
    EXPECT_EQ(posted(), "");
    EXPECT_TRUE(clienttest::LogCapture::contains("Remote Control only support on Screen mode and playing state"));
}

// What closes the gate, each in a fixture of its own.
struct GateCloser {
    const char* name;
    std::function<void(RemoteControl&)> close;
};

class HeldInput : public RemoteControl, public ::testing::WithParamInterface<GateCloser> {
public:
    void pause() {
        onSessionThread([&] {
            controller->streamingStateNotifyNotification(1, controller->sessionId(), STREAMING_STATE_PAUSED,
                                                         STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE,
                                                         STREAMING_REASON_OTHER);
        });
    }
    void stop() { ASSERT_EQ(controller->stopSession(), 0); }
    void remoteControlClosed() {
        onSessionThread([&] { controller->remoteControlClosed(1, controller->sessionId()); });
    }
    void connectionLost() { receiver.stop(); }
    void emptyArea() {
        onSessionThread([&] { controller->remoteControlAreaNotification(1, 0, 0); });
    }
    void connectAgain() {
        ASSERT_EQ(connect(port), 0);
        ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true", 2));
    }
};

TEST_P(HeldInput, ReleasedWhenTheGateCloses) {
    REQUIRE_LAYOUT("single");
    sharing();
    mouse(MOUSE_ACTION_DOWN, MOUSE_KEY_LEFT, 100, 100);
    mouse(MOUSE_ACTION_DOWN, MOUSE_KEY_RIGHT, 100, 100);
    key(KEYBOARD_ACTION_DOWN, 29);
    key(KEYBOARD_ACTION_DOWN, 59);  // left shift
    std::string pressed = posted();
    EXPECT_NE(pressed.find("press1"), std::string::npos) << pressed;
    EXPECT_NE(pressed.find("press3"), std::string::npos) << pressed;
    EXPECT_NE(pressed.find("keydown"), std::string::npos) << pressed;
    GetParam().close(*this);
    // The release may be queued to the session thread: wait until the server shows it.
    EXPECT_TRUE(eventually([&] {
        int x = 0, y = 0;
        unsigned int mask = 0;
        probe->pointer(&x, &y, &mask);
        return (mask & (Button1Mask | Button3Mask)) == 0;
    }));
    onSessionThread([] {});
    expectNothingHeld();
}

INSTANTIATE_TEST_SUITE_P(
    Closers, HeldInput,
    ::testing::Values(GateCloser{"pause", [](RemoteControl& t) { static_cast<HeldInput&>(t).pause(); }},
                      GateCloser{"stop", [](RemoteControl& t) { static_cast<HeldInput&>(t).stop(); }},
                      GateCloser{"remoteControlClosed", [](RemoteControl& t) { static_cast<HeldInput&>(t).remoteControlClosed(); }},
                      GateCloser{"connectionLost", [](RemoteControl& t) { static_cast<HeldInput&>(t).connectionLost(); }},
                      GateCloser{"emptyArea", [](RemoteControl& t) { static_cast<HeldInput&>(t).emptyArea(); }},
                      GateCloser{"connectAgain", [](RemoteControl& t) { static_cast<HeldInput&>(t).connectAgain(); }}),
    [](const ::testing::TestParamInfo<GateCloser>& info) { return std::string(info.param.name); });

// What the user's stop or disconnect meets at a receiver that does not go along.
struct StopCase {
    const char* name;
    std::vector<std::string> receiver;
    bool disconnect;  // the user disconnects while sharing; otherwise stops
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopEndsRemoteControl : public RemoteControl, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopEndsRemoteControl, WhateverTheReceiverAnswers) {
    REQUIRE_LAYOUT("single");
    const StopCase& c = GetParam();
    sharing(c.receiver);
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 864, 540);
    ASSERT_EQ(posted(), "move@720,450 ");
    if (c.disconnect) ASSERT_EQ(controller->disconnect(), 0);
    else ASSERT_EQ(controller->stopSession(), 0);
    // The remote-control session is closed on the wire, before the stream.
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteControl.Close\""));
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\""));
    std::string log = receiver.log();
    EXPECT_LT(log.find("\"RemoteControl.Close\""), log.find("\"Streaming.Stop\""));
    // The receiver's user goes on; nothing of it reaches the X server. (The lock state that follows
    // it on the same connection is handled after it.)
    ASSERT_TRUE(receiver.command(R"(remote-event {"MouseEvent": {"MouseAction": "down", "MouseKey": "left", "x": 432, "y": 270}})"));
    ASSERT_TRUE(receiver.command(R"(remote-event {"KeyboardEvent": {"KeyboardAction": "down", "KeyCode": 29}})"));
    ASSERT_TRUE(receiver.command("lock"));
    ASSERT_TRUE(handler.waitFor("sessionServerLockNotify true"));
    onSessionThread([] {});
    EXPECT_EQ(posted(), "");
    expectNothingHeld();
    // A grant that comes after the stop opens nothing either.
    onSessionThread([&] { controller->remoteControlOpenResult(1, 1, true); });
    EXPECT_FALSE(controller->remoteControlOpened());
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 100, 100);
    EXPECT_EQ(posted(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, StopEndsRemoteControl,
    ::testing::Values(StopCase{"StopRefused", {"--refuse", "stop"}, false},
                      StopCase{"StopUnanswered", {"--unanswered", "Streaming.Stop"}, false},
                      StopCase{"DisconnectWithTheStopUnanswered", {"--unanswered", "Streaming.Stop"}, true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteControl, ANewShareIsNotPausedByTheLastOnesPause) {
    REQUIRE_LAYOUT("single");
    sharing();
    ASSERT_TRUE(receiver.command("pause"));
    ASSERT_TRUE(handler.waitFor("sessionPausedStateNotify"));
    ASSERT_EQ(controller->stopSession(), 0);
    ASSERT_TRUE(handler.waitFor("sessionStopReslt"));
    // Shared again: the receiver opens remote control anew and says nothing of a pause.
    plane->clear();
    streaming(1);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteControl.Open\"", 2));
    ASSERT_TRUE(eventually([&] { return controller->remoteControlOpened(); }));
    probe->take();
    mouse(MOUSE_ACTION_MOVE, MOUSE_KEY_MIDDLE, 864, 540);
    EXPECT_EQ(posted(), "move@720,450 ");
}

// The user stops share A and shares again (B) while the receiver holds back its answer to A's stop.
// The receiver's user holds a button and a key down on B when A's answer comes: that answer, and
// the close of A's session it leads to, end what is left of A alone. B's button and key stay down,
// its peer connection and its remote control go on, and the receiver gets A's close and nothing
// that ends B.
TEST_F(RemoteControl, AnOlderSharesLateStopAnswerLeavesWhatTheNewShareHoldsAlone) {
    REQUIRE_LAYOUT("single");
    // Late enough for B to be started and granted by then on a slow machine, well short of the
    // time-out that would give the stop up.
    sharing({"--late-answer", "Streaming.Stop=10000"});
    const int32_t a = controller->sessionId();
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->stopSession(), 0);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"Streaming.Stop\""));

    plane->clear();
    streaming(1);
    const int32_t b = controller->sessionId();
    ASSERT_NE(b, a);
    controller->onDataPlaneConnectionStateChange(0, 3);
    ASSERT_EQ(controller->startSession(), 0);
    ASSERT_TRUE(receiver.waitForMessage("RECV", "\"RemoteControl.Setup\"", 2)) << receiver.log();
    ASSERT_TRUE(eventually([&] { return controller->remoteControlOpened(); }));
    probe->take();
    const std::string onB = "\"SessionID\": \"" + std::to_string(b) + "\"";
    ASSERT_TRUE(receiver.command(R"(remote-event {"MouseEvent": {"MouseAction": "down", "MouseKey": "left", "x": 432, "y": 270}, )" + onB + "}"));
    ASSERT_TRUE(receiver.command(R"(remote-event {"KeyboardEvent": {"KeyboardAction": "down", "KeyCode": 29}, )" + onB + "}"));
    std::string pressed;
    ASSERT_TRUE(eventually([&] {
        pressed += posted();
        return pressed.find("press1") != std::string::npos && pressed.find("keydown") != std::string::npos;
    })) << pressed;
    const std::string answerOfA = "streamingStopResult mSessionId = " + std::to_string(b) + " sessionId = " + std::to_string(a);
    ASSERT_FALSE(clienttest::LogCapture::contains(answerOfA)) << "A's stop was answered before B held its input: the road is not walked";
    plane->clear();

    ASSERT_TRUE(clienttest::LogCapture::waitFor(answerOfA, std::chrono::seconds(40)));
    const std::string closeOf = "\"Streaming.Close\",\"params\":{\"SessionID\":\"";
    ASSERT_TRUE(receiver.waitForMessage("RECV", closeOf + std::to_string(a) + "\"")) << receiver.log();
    // A release queued to the session thread has run by now.
    settle();
    onSessionThread([] {});
    // (The X server repeats a key held down: only the button's events are looked at.)
    EXPECT_EQ(posted().find("release"), std::string::npos);
    EXPECT_TRUE(buttonHeld()) << "B's button was released at A's answer";
    EXPECT_TRUE(keyHeld()) << "B's key was released at A's answer";
    // Nothing of B's peer connection is stopped, closed, paused or suspended; it is still up.
    EXPECT_EQ(plane->calls(), std::vector<std::string>{});
    EXPECT_TRUE(controller->getSessionState());
    EXPECT_EQ(controller->sessionId(), b);
    // Only A's close goes out; nothing stops or closes B.
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Close\""), 1) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"Streaming.Stop\""), 1) << receiver.log();
    EXPECT_EQ(receiver.messages("RECV", "\"RemoteControl.Close\",\"params\":{\"SessionID\":\"" + std::to_string(b) + "\""), 0)
        << receiver.log();
    EXPECT_EQ(handler.count("sessionStopReslt"), 0);

    // B's remote control goes on: the receiver's user lets go, and that reaches the screen.
    ASSERT_TRUE(receiver.command(R"(remote-event {"MouseEvent": {"MouseAction": "up", "MouseKey": "left", "x": 432, "y": 270}, )" + onB + "}"));
    ASSERT_TRUE(receiver.command(R"(remote-event {"KeyboardEvent": {"KeyboardAction": "up", "KeyCode": 29}, )" + onB + "}"));
    std::string released;
    EXPECT_TRUE(eventually([&] {
        released += posted();
        return released.find("release1") != std::string::npos && !keyHeld();
    })) << released;
    expectNothingHeld();
}

// ---- The other layouts: this binary again, under an X server of that layout ----

TEST(SessionScreenLayouts, EachLayoutPasses) {
    if (layout() != "single") GTEST_SKIP() << "runs the other layouts itself";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    for (const std::string& environment : {std::string("SESSION_SCREEN_LAYOUT=wide"),
                                           std::string("SESSION_SCREEN_LAYOUT=hidpi QT_SCALE_FACTOR=2")}) {
        SCOPED_TRACE(environment);
        int exitCode = -1;
        std::string out = sendertest::runCommand(environment + " '" + self + "' --gtest_filter=RemoteControl.TheFitAndTheMapping 2>&1",
                                                 &exitCode);
        EXPECT_EQ(exitCode, 0) << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    }
}

int main(int argc, char** argv) {
    const std::string name = layout();
    return runUnderXvfb(argc, argv, name == "single" ? 1440 : 2880, name == "hidpi" ? 1800 : 900);
}
