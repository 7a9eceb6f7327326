// The laser pointer and remote annotation against the test receiver as a process: what the sender
// sends is checked in the receiver's message log.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "session_fixture.h"

using namespace sessiontest;
using namespace wcpsourceprovider;

class Annotation : public Session {
protected:
    // A message the receiver received, holding every fragment.
    bool received(const std::vector<std::string>& fragments) {
        return eventually([&] {
            std::string log = receiver.log();
            for (size_t at = 0; (at = log.find("RECV", at)) != std::string::npos; ++at) {
                std::string line = log.substr(at, log.find('\n', at) - at);
                bool all = true;
                for (const auto& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
                if (all) return true;
            }
            return false;
        });
    }
    int sent(const std::string& method) { return receiver.messages("RECV", "\"" + method + "\""); }
};

TEST_F(Annotation, ColourCodesBothWays) {
    struct Case {
        int index;
        const char* code;
    };
    for (const Case& c : std::vector<Case>{{0, "#FFFF0000"}, {1, "#FF00FF00"}, {2, "#FF0000FF"}, {3, "#FF888888"},
                                           {4, "#7F7F7FFF"}, {7, "#7F7F7FFF"}, {-1, "#7F7F7FFF"}}) {
        EXPECT_EQ(SessionController::colorCodeFor(c.index), c.code) << c.index;
    }
    for (const Case& c : std::vector<Case>{{0, "#FFFF0000"}, {1, "#ff00ff00"}, {2, "#FF0000FF"}, {3, "#ff7f7f7f"},
                                           {3, "#FF7F7F7F"}, {0, "#FF888888"}, {0, ""}, {0, "#FF7F7F7"}}) {
        EXPECT_EQ(SessionController::colorIndexFor(c.code), c.index) << c.code;
    }
}

TEST_F(Annotation, SplitLayoutFit) {
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    const std::vector<Case> cases = {{1280, 1024, 1350, 1080}, {1920, 1080, 1920, 1080}, {1600, 900, 1920, 1080},
                                     {2560, 1080, 1920, 810},  {1366, 768, 1920, 1080},  {800, 600, 1440, 1080},
                                     {1001, 1000, 1082, 1080},
                                     // Long and thin: never a side of 0.
                                     {10000, 1, 1920, 2},      {1, 10000, 2, 1080},      {2147483647, 1, 1920, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(SessionController::fitSplitLayoutSource(c.width, c.height), std::make_pair(c.fittedWidth, c.fittedHeight))
            << c.width << "x" << c.height;
    }
}

TEST_F(Annotation, LaserPointer) {
    connected();
    EXPECT_TRUE(controller->laserPointerUsable());
    // Before any setup: pointer id -1, no screen size, so every move is (0, 0).
    ASSERT_EQ(controller->controlLaserPointer(0.5f, 0.5f), 0);
    EXPECT_TRUE(received({"LaserPointer.ControlNotify", "\"PointerID\":-1", "\"x\":0,\"y\":0"}));

    handler.clear();
    ASSERT_EQ(controller->openLaserPointer(), 0);
    ASSERT_TRUE(handler.waitFor("laserPointerStartResult true 0"));
    EXPECT_EQ(handler.calls(), (std::vector<std::string>{"laserPointerState true", "laserPointerStartResult true 0"}));
    EXPECT_EQ(controller->laserPointerId(), 1);
    // The scaling size is set right after the start result.
    ASSERT_TRUE(eventually([&] { return controller->sourceScreenWidth() == 3840u; }));

    // Relative moves in the receiver's pixels of 3840 x 2160, truncated toward zero.
    ASSERT_EQ(controller->controlLaserPointer(0.01f, -0.02f), 0);
    EXPECT_TRUE(received({"LaserPointer.ControlNotify", "\"PointerID\":1", "\"x\":38,\"y\":-43"}));
    ASSERT_EQ(controller->controlLaserPointer(-0.0001f, 0.0f), 0);
    EXPECT_TRUE(received({"LaserPointer.ControlNotify", "\"PointerID\":1", "\"x\":0,\"y\":0"}));
    ASSERT_EQ(controller->pauseResumeLaserPointer(true), 0);
    ASSERT_EQ(controller->hideShowLaserPointer(false), 0);
    EXPECT_TRUE(received({"LaserPointer.PauseResumeNotify", "\"Paused\":true", "\"PointerID\":1"}));
    EXPECT_TRUE(received({"LaserPointer.HideShowNotify", "\"Hidden\":false", "\"PointerID\":1"}));

    // A control area from remote control replaces the size; the next setup answer resets it.
    onSessionThread([&] { controller->remoteControlAreaNotification(1, 1080, 1920); });
    EXPECT_EQ(controller->sourceScreenWidth(), 1920u);
    ASSERT_EQ(controller->setupLaserPointer(), 0);
    EXPECT_TRUE(eventually([&] { return controller->sourceScreenWidth() == 3840u; }));
    EXPECT_EQ(controller->sourceScreenHeight(), 2160u);

    // Closing: the id goes first; the state stays.
    ASSERT_EQ(controller->closeLaserPointer(), 0);
    EXPECT_EQ(controller->laserPointerId(), -1);
    EXPECT_TRUE(received({"LaserPointer.Close"}));
    EXPECT_TRUE(controller->laserPointerUsable());

    // A refused open: the start result, then the state, in this order.
    handler.clear();
    const int32_t session = controller->sessionId();
    onSessionThread([&] { controller->laserPointerOpenFailure(1, session, "RejectMaxDevicesReached"); });
    EXPECT_EQ(handler.calls(), (std::vector<std::string>{"laserPointerStartResult false -1", "laserPointerState false"}));
    EXPECT_FALSE(controller->laserPointerUsable());
}

TEST_F(Annotation, TheReceiversScreenScalesTheLaserPointer) {
    connected({"--laser-screen", "1920x1080"});
    ASSERT_EQ(controller->openLaserPointer(), 0);
    ASSERT_TRUE(eventually([&] { return controller->sourceScreenWidth() == 1920u; }));
    EXPECT_EQ(controller->sourceScreenHeight(), 1080u);
    ASSERT_EQ(controller->controlLaserPointer(0.01f, -0.02f), 0);
    EXPECT_TRUE(received({"LaserPointer.ControlNotify", "\"x\":19,\"y\":-21"}));
}

TEST_F(Annotation, PlainAnnotation) {
    connected({"--annotation-color", "#ff7f7f7f"});
    EXPECT_TRUE(controller->remoteAnnotationUsable());
    // Nothing before the setup answer: -32767, nothing sent.
    EXPECT_EQ(controller->setupRemoteAnnotation(4, 1), -32767);
    EXPECT_EQ(controller->drawRemoteAnnotation(0.5f, 0.5f, ANNOTATION_PEN_DOWN), -32767);
    EXPECT_EQ(controller->eraseRemoteAnnotation(0.5f, 0.5f, ANNOTATION_PEN_DOWN), -32767);
    EXPECT_EQ(sent("RemoteAnnotation.SetupNotify") + sent("RemoteAnnotation.DrawNotify"), 0);

    handler.clear();
    ASSERT_EQ(controller->openRemoteAnnotation(), 0);
    // The receiver's lower-case grey is index 3.
    ASSERT_TRUE(handler.waitFor("remoteAnnotationStart 3"));
    EXPECT_EQ(controller->remoteAnnotationId(), 1);
    ASSERT_EQ(controller->setupRemoteAnnotation(40, 7), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SetupNotify", "\"AnnotationPaintSize\":40", "\"ColorCode\":\"#7F7F7FFF\""}));
    // Fractions of the 1920 x 1080 annotation screen.
    ASSERT_EQ(controller->drawRemoteAnnotation(0.5f, 0.25f, ANNOTATION_PEN_DOWN), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.DrawNotify", "\"x\":960,\"y\":270"}));
    ASSERT_EQ(controller->eraseRemoteAnnotation(0.1f, 0.9f, ANNOTATION_PEN_MOVE), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.EraseNotify", "\"x\":192,\"y\":972"}));

    // Other default colours as the receiver may send them.
    for (const auto& [colour, index] : std::vector<std::pair<const char*, int>>{{"#FF888888", 0}, {"#ff0000ff", 2}}) {
        const char* code = colour;  // clang 14 cannot capture a structured binding
        handler.clear();
        onSessionThread([&] { controller->remoteAnnotationSetupResult(1, controller->sessionId(), 1, 1920, 1080, code); });
        EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteAnnotationStart " + std::to_string(index)}) << code;
    }

    // After the close: id and size gone, nothing more is sent.
    ASSERT_EQ(controller->closeRemoteAnnotation(), 0);
    EXPECT_EQ(controller->remoteAnnotationId(), -1);
    EXPECT_TRUE(received({"RemoteAnnotation.Close"}));
    int draws = sent("RemoteAnnotation.DrawNotify");
    EXPECT_EQ(controller->drawRemoteAnnotation(0.5f, 0.25f, ANNOTATION_PEN_UP), -32767);
    settle();
    EXPECT_EQ(sent("RemoteAnnotation.DrawNotify"), draws);
}

TEST_F(Annotation, SplitLayoutAnnotation) {
    connected();
    // Before the split-layout setup answer: fitted, then refused for want of an id.
    EXPECT_EQ(controller->setupSLRemoteAnnotationSource(1280, 1024), -32767);
    handler.clear();
    ASSERT_EQ(controller->openSLRemoteAnnotation(), 0);
    ASSERT_TRUE(handler.waitFor("remoteSLAnnotationStartResult true"));
    EXPECT_EQ(controller->remoteAnnotationId(), 1);

    // No window bounds known: nothing is sent.
    for (auto [width, height] : std::vector<std::pair<int, int>>{{0, 1080}, {1920, 0}, {-5, 100}}) {
        EXPECT_EQ(controller->setupSLRemoteAnnotationSource(width, height), -32768) << width << "x" << height;
    }
    settle();
    EXPECT_EQ(sent("RemoteAnnotation.SLSourceSetupNotify"), 0);

    ASSERT_EQ(controller->setupSLRemoteAnnotationSource(1280, 1024), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLSourceSetupNotify", "\"ImageHeight\":1080,\"ImageWidth\":1350"}));
    ASSERT_EQ(controller->setupSLRemoteAnnotationCanvas(6, 2), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLDrawSetupNotify", "\"ColorCode\":\"#FF0000FF\""}));
    // Fractions of the shared picture travel unchanged.
    ASSERT_EQ(controller->drawSLRemoteAnnotation(0.25f, 0.75f, ANNOTATION_PEN_DOWN), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLDrawNotify", "\"x\":\"0.250000\",\"y\":\"0.750000\""}));
    ASSERT_EQ(controller->eraseSLRemoteAnnotation(0.5f, 0.5f, ANNOTATION_PEN_UP), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLEraseNotify", "\"x\":\"0.500000\",\"y\":\"0.500000\""}));
    ASSERT_EQ(controller->clearSLRemoteAnnotation(), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLClearNotify"}));

    ASSERT_EQ(controller->closeSLRemoteAnnotation(), 0);
    EXPECT_EQ(controller->remoteAnnotationId(), -1);
    EXPECT_TRUE(received({"RemoteAnnotation.SLClose"}));
    EXPECT_EQ(controller->clearSLRemoteAnnotation(), -32767);
}

TEST_F(Annotation, Refusals) {
    connected({"--refuse", "annotation"});
    handler.clear();
    // A plain refusal tells the user interface; a split-layout one only logs, and the command
    // still reports 0.
    ASSERT_EQ(controller->openRemoteAnnotation(), 0);
    ASSERT_TRUE(handler.waitFor("remoteAnnotationState false"));
    ASSERT_EQ(controller->openSLRemoteAnnotation(), 0);
    EXPECT_TRUE(received({"RemoteAnnotation.SLOpen"}));
    settle();
    EXPECT_EQ(handler.calls(), std::vector<std::string>{"remoteAnnotationState false"});
    EXPECT_FALSE(controller->remoteAnnotationUsable());
}

TEST_F(Annotation, WithoutASource) {
    struct Case {
        const char* name;
        std::function<int32_t()> command;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"openLaserPointer", [&] { return controller->openLaserPointer(); }, -32768},
        {"closeLaserPointer", [&] { return controller->closeLaserPointer(); }, -32768},
        {"setupLaserPointer", [&] { return controller->setupLaserPointer(); }, -32768},
        {"controlLaserPointer", [&] { return controller->controlLaserPointer(0.1f, 0.1f); }, -32768},
        {"pauseResumeLaserPointer", [&] { return controller->pauseResumeLaserPointer(true); }, -32768},
        {"hideShowLaserPointer", [&] { return controller->hideShowLaserPointer(true); }, -32768},
        {"openRemoteAnnotation", [&] { return controller->openRemoteAnnotation(); }, -32768},
        {"closeRemoteAnnotation", [&] { return controller->closeRemoteAnnotation(); }, -32768},
        {"openSLRemoteAnnotation", [&] { return controller->openSLRemoteAnnotation(); }, -32768},
        {"closeSLRemoteAnnotation", [&] { return controller->closeSLRemoteAnnotation(); }, -32768},
        // The id is checked first.
        {"setupRemoteAnnotation", [&] { return controller->setupRemoteAnnotation(1, 1); }, -32767},
        {"clearSLRemoteAnnotation", [&] { return controller->clearSLRemoteAnnotation(); }, -32767},
    };
    for (const auto& c : cases) EXPECT_EQ(c.command(), c.expected) << c.name;
    // With an id (of the current session, none) and still no source.
    onSessionThread([&] { controller->remoteAnnotationSetupSLResult(1, -1, 4, 10); });
    EXPECT_EQ(controller->drawSLRemoteAnnotation(0.1f, 0.1f, ANNOTATION_PEN_DOWN), -32768);
    EXPECT_EQ(controller->setupSLRemoteAnnotationSource(800, 600), -32768);
}

TEST_F(Annotation, NoHandlerNoCall) {
    // The bridge removes its handler at close: the callbacks must not reach it after that.
    controller->setCallbackFunctionHandler(nullptr);
    // Of the current session (none: -1).
    const int32_t session = controller->sessionId();
    onSessionThread([&] {
        controller->laserPointerOpenSuccess(1, session);
        controller->laserPointerOpenFailure(1, session, "RejectNone");
        controller->laserPointerSetupResult(1, session, 3, POINTER_COLOR_BLUE);
        controller->laserPointerStateUpdate(1, true);
        controller->remoteAnnotationOpenFailure(1, session, "RejectNone");
        controller->remoteAnnotationSetupResult(1, session, 2, 1920, 1080, "#FFFF0000");
        controller->remoteAnnotationVacancyUpdate(1, true);
        controller->remoteAnnotationStateUpdate(1, true);
        controller->remoteAnnotationSetupSLResult(1, session, 2, 10);
    });
    EXPECT_TRUE(handler.calls().empty());
    // The members still follow.
    EXPECT_EQ(controller->laserPointerId(), 3);
    EXPECT_EQ(controller->remoteAnnotationId(), 2);
    EXPECT_TRUE(controller->remoteAnnotationUsable());
}

// ---- An older session's laser pointer or annotation ----

// The laser pointer, the plain and the split-layout annotation, as the pages drive them.
struct FeatureUse {
    const char* name;
    std::function<int32_t(SessionController&)> open;
    std::function<int32_t(SessionController&)> close;
    const char* openMethod;
    const char* closeMethod;
    const char* setupMethod;
    const char* started;  // the pages' answer to an open
    const char* openedLine;  // the controller's line of an accepted open, before the session id
    const char* closedLine;  // the controller's line of a close answer, before the session id
    // The id the pages' commands then carry (the pointer's or the annotation's).
    std::function<int32_t(SessionController&)> id;
    // Each kind of answer the receiver may give for a session, raised as it arrives.
    std::vector<std::pair<const char*, std::function<void(SessionController&, int32_t session)>>> answers;
};

const std::vector<FeatureUse>& featureUses() {
    static const std::vector<FeatureUse> uses = {
        {"LaserPointer",
         [](SessionController& s) { return s.openLaserPointer(); },
         [](SessionController& s) { return s.closeLaserPointer(); },
         "LaserPointer.Open",
         "LaserPointer.Close",
         "LaserPointer.Setup",
         "laserPointerStartResult true",
         "SessionController::laserPointerOpenSuccess clientId = 1 sessionId = ",
         "SessionController::laserPointerClosed clientId = 1 sessionId = ",
         [](SessionController& s) { return s.laserPointerId(); },
         {{"open accepted", [](SessionController& s, int32_t a) { s.laserPointerOpenSuccess(1, a); }},
          {"open refused", [](SessionController& s, int32_t a) { s.laserPointerOpenFailure(1, a, "RejectMaxDevicesReached"); }},
          {"set up", [](SessionController& s, int32_t a) { s.laserPointerSetupResult(1, a, 7, POINTER_COLOR_BLUE); }},
          {"closed", [](SessionController& s, int32_t a) { s.laserPointerClosed(1, a); }}}},
        {"Annotation",
         [](SessionController& s) { return s.openRemoteAnnotation(); },
         [](SessionController& s) { return s.closeRemoteAnnotation(); },
         "RemoteAnnotation.Open",
         "RemoteAnnotation.Close",
         "RemoteAnnotation.Setup",
         "remoteAnnotationStart",
         "SessionController::remoteAnnotationOpenSuccess clientId = 1 sessionId = ",
         "SessionController::remoteAnnotationClosed clientId = 1 sessionId = ",
         [](SessionController& s) { return s.remoteAnnotationId(); },
         {{"open accepted", [](SessionController& s, int32_t a) { s.remoteAnnotationOpenSuccess(1, a); }},
          {"open refused", [](SessionController& s, int32_t a) { s.remoteAnnotationOpenFailure(1, a, "RejectNone"); }},
          {"set up", [](SessionController& s, int32_t a) { s.remoteAnnotationSetupResult(1, a, 7, 100, 100, "#FF0000FF"); }},
          {"closed", [](SessionController& s, int32_t a) { s.remoteAnnotationClosed(1, a); }}}},
        {"SplitLayoutAnnotation",
         [](SessionController& s) { return s.openSLRemoteAnnotation(); },
         [](SessionController& s) { return s.closeSLRemoteAnnotation(); },
         "RemoteAnnotation.SLOpen",
         "RemoteAnnotation.SLClose",
         "RemoteAnnotation.SLSetup",
         "remoteSLAnnotationStartResult true",
         "SessionController::remoteAnnotationOpenSLSuccess clientId = 1 sessionId = ",
         "SessionController::remoteAnnotationClosedSL clientId = 1 sessionId = ",
         [](SessionController& s) { return s.remoteAnnotationId(); },
         {{"open accepted", [](SessionController& s, int32_t a) { s.remoteAnnotationOpenSLSuccess(1, a); }},
          {"open refused", [](SessionController& s, int32_t a) { s.remoteAnnotationOpenSLFailure(1, a, "RejectNone"); }},
          {"set up", [](SessionController& s, int32_t a) { s.remoteAnnotationSetupSLResult(1, a, 7, 10); }},
          {"closed", [](SessionController& s, int32_t a) { s.remoteAnnotationClosedSL(1, a); }}}},
    };
    return uses;
}

// The user shares (A) with the laser pointer or an annotation open, stops, shares again (B) and
// opens it again, while the receiver has not answered what A's used of it: the close the user
// sent (left unanswered, or answered late, once B's is open), or the open itself, which the user
// never closed (answered late, before B's opens). B's open goes out under B's id and its answer
// reaches the pages; whatever comes for A acts on A alone: the pages hear nothing of it, B's keeps
// its id, and what the user left open of A is closed at the receiver.
struct OlderFeatureRoad {
    std::string name;
    int use;  // in featureUses()
    std::vector<std::string> receiver;
    bool userClosesA;
    enum When { kNever, kBeforeBOpens, kAfterBOpens } aAnswers;  // A's close (or open) answer
};

void PrintTo(const OlderFeatureRoad& c, std::ostream* out) { *out << c.name; }

class AnOlderSessionsFeature : public Annotation, public ::testing::WithParamInterface<OlderFeatureRoad> {
protected:
    // The receiver's requests of this method under that session.
    int requests(const std::string& method, int32_t session) {
        return receiver.messages("RECV", "\"" + method + "\",\"params\":{\"ClientID\":\"" +
                                             std::to_string(controller->clientId()) + "\",\"SessionID\":\"" +
                                             std::to_string(session) + "\"");
    }
};

TEST_P(AnOlderSessionsFeature, ActsOnThatSessionAlone) {
    const OlderFeatureRoad& c = GetParam();
    const FeatureUse& use = featureUses().at(c.use);
    clienttest::LogCapture::clear();
    connected(c.receiver);
    streaming();
    const int32_t a = controller->sessionId();
    ASSERT_EQ(use.open(*controller), 0);
    if (c.userClosesA) {
        ASSERT_TRUE(handler.waitFor(use.started)) << receiver.log();
        ASSERT_EQ(use.close(*controller), 0);
    }
    ASSERT_EQ(controller->stopSession(), 0);

    plane->clear();
    streaming();
    const int32_t b = controller->sessionId();
    ASSERT_NE(b, a);
    handler.clear();
    const std::string aAnswer = std::string(c.userClosesA ? use.closedLine : use.openedLine) + std::to_string(a);
    auto aAnswered = [&] {
        ASSERT_TRUE(eventually([&] { return clienttest::LogCapture::contains(aAnswer); })) << aAnswer;
        settle();
    };
    if (c.aAnswers == OlderFeatureRoad::kBeforeBOpens) {
        ASSERT_NO_FATAL_FAILURE(aAnswered());
        EXPECT_EQ(handler.calls(), std::vector<std::string>{});
        EXPECT_EQ(requests(use.setupMethod, a), c.userClosesA ? 1 : 0);
        EXPECT_EQ(requests(use.setupMethod, b), 0);
    }
    // What the user left open of A is closed there, once.
    EXPECT_TRUE(eventually([&] { return requests(use.closeMethod, a) == 1; })) << receiver.log();

    ASSERT_EQ(use.open(*controller), 0);
    ASSERT_TRUE(handler.waitFor(use.started)) << receiver.log();
    EXPECT_EQ(requests(use.openMethod, b), 1) << receiver.log();
    EXPECT_EQ(requests(use.setupMethod, b), 1) << receiver.log();
    const int32_t id = use.id(*controller);
    EXPECT_GE(id, 0);
    const std::vector<std::string> heard = handler.calls();
    if (c.aAnswers == OlderFeatureRoad::kAfterBOpens) {
        ASSERT_NO_FATAL_FAILURE(aAnswered());
        EXPECT_EQ(handler.calls(), heard);
        EXPECT_EQ(use.id(*controller), id);
    }

    // Each of A's answers, coming now: nothing reaches the pages or the receiver, B's id stays.
    const std::string module = "\"method\":\"" + std::string(use.openMethod).substr(0, std::string(use.openMethod).find('.') + 1);
    const int sent = receiver.messages("RECV", module);
    for (const auto& [answer, raise] : use.answers) {
        SCOPED_TRACE(answer);
        onSessionThread([&, raise = raise] { raise(*controller, a); });
        EXPECT_EQ(handler.calls(), heard);
        EXPECT_EQ(use.id(*controller), id);
    }
    settle();
    EXPECT_EQ(receiver.messages("RECV", module), sent) << receiver.log();
    EXPECT_EQ(requests(use.closeMethod, a), 1);

    // B's is closed under B's id.
    ASSERT_EQ(use.close(*controller), 0);
    EXPECT_TRUE(eventually([&] { return requests(use.closeMethod, b) == 1; })) << receiver.log();
}

std::vector<OlderFeatureRoad> olderFeatureRoads() {
    std::vector<OlderFeatureRoad> roads;
    for (int use = 0; use < static_cast<int>(featureUses().size()); ++use) {
        const std::string name = featureUses()[use].name;
        const std::string open = featureUses()[use].openMethod;
        const std::string close = featureUses()[use].closeMethod;
        roads.push_back({name + "CloseUnanswered", use, {"--unanswered", close}, true, OlderFeatureRoad::kNever});
        roads.push_back({name + "CloseAnsweredLate", use, {"--late-answer", close + "=2500"}, true, OlderFeatureRoad::kAfterBOpens});
        roads.push_back({name + "LeftOpenAnsweredLate", use, {"--late-answer", open + "=2500"}, false,
                         OlderFeatureRoad::kBeforeBOpens});
    }
    return roads;
}

INSTANTIATE_TEST_SUITE_P(Roads, AnOlderSessionsFeature, ::testing::ValuesIn(olderFeatureRoads()),
                         [](const ::testing::TestParamInfo<OlderFeatureRoad>& info) { return info.param.name; });

int main(int argc, char** argv) { return runUnderXvfb(argc, argv); }
