// The moderation handler: its value tables both ways, its refusals, and moderation against the test
// receiver run as a process (moderator password, presenter list, control).
#include <fstream>

#include "client_fixture.h"
#include "feature_recorder.h"
#include "wcp_id_text.h"
#include "wcp_moderation_handler.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;

// ---- value tables

TEST(ModerationTables, SessionTypeToModule) {
    // Types 1 to 8 pass with their number unchanged; 0, 9 and -1 are refused. The module column of
    // a refused row is only a filler, since the output is compared for accepted rows alone.
    struct Case {
        int client;
        bool accepted;
        int module;
    } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 2}, {3, true, 3}, {4, true, 4}, {5, true, 5},
                 {6, true, 6},  {7, true, 7}, {8, true, 8}, {9, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        // Set anew in each round, so a conversion that returns true without writing its output
        // cannot pass on the value of the round before.
        wcp::ModerationSessionType out = wcp::MODERATION_SESSION_TYPE_NONE;
        EXPECT_EQ(WCPModerationHandler::toModuleSessionType(static_cast<ModerationSessionType>(c.client), out), c.accepted)
            << c.client;
        if (c.accepted) { EXPECT_EQ(out, c.module) << c.client; }
    }
}

TEST(ModerationTables, SessionTypeFromModule) {
    // "video" (9) and unknown numbers have no client-layer name.
    int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    // The module's number is the index into the expected values: 8 gives 8, while 9 and 10 give 0.
    // A longer range needs a longer array as well.
    for (int module = 0; module <= 10; ++module) {
        EXPECT_EQ(WCPModerationHandler::fromModuleSessionType(static_cast<wcp::ModerationSessionType>(module)), expected[module])
            << module;
    }
}

// The two directions treat unknown numbers differently. Towards the module a role of 3 or -1 is
// refused, so nothing wrong is sent; from the module 3 or -4 becomes 0, because a value already
// received still has to be shown as something.
TEST(ModerationTables, Roles) {
    struct Case {
        int client;
        bool accepted;
    } toModule[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (const auto& c : toModule) {
        wcp::ModerationRole out = wcp::MODERATION_ROLE_ATTENDEE;
        EXPECT_EQ(WCPModerationHandler::toModuleRole(static_cast<ModerationRole>(c.client), out), c.accepted) << c.client;
        if (c.accepted) { EXPECT_EQ(static_cast<int>(out), c.client); }
    }
    // Each pair is the module's number, then the client's.
    int fromModule[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-4, 0}};
    for (const auto& c : fromModule) {
        EXPECT_EQ(WCPModerationHandler::fromModuleRole(static_cast<wcp::ModerationRole>(c[0])), c[1]) << c[0];
    }
}

// Towards the module each action from 0 to 11 keeps its number, and the numbers just outside, 12
// and -1, are refused. The way back loses information: 5 comes back as 5, but 4 comes back as 11,
// so a round trip does not restore every action.
TEST(ModerationTables, Actions) {
    for (int action = 0; action <= 11; ++action) {
        wcp::ModerationControl out = wcp::MODERATION_CONTROL_NONE;
        ASSERT_TRUE(WCPModerationHandler::toModuleControl(static_cast<ModerationControl>(action), out)) << action;
        EXPECT_EQ(static_cast<int>(out), action);
    }
    for (int refused : {12, -1}) {
        wcp::ModerationControl out;
        EXPECT_FALSE(WCPModerationHandler::toModuleControl(static_cast<ModerationControl>(refused), out)) << refused;
    }
    // Only stop, disconnect, lock and unlock reach the application as themselves.
    int expected[] = {11, 11, 11, 11, 11, 5, 6, 11, 11, 9, 10, 11, 11};
    // The last index, 12, is a number the other direction refuses; coming from the module it falls
    // to 11 like the other actions that are not passed on.
    for (int module = 0; module <= 12; ++module) {
        EXPECT_EQ(WCPModerationHandler::fromModuleControl(static_cast<wcp::ModerationControl>(module)), expected[module]) << module;
    }
}

TEST(ModerationTables, FocusAndPosition) {
    // Focus has no refusal: the conversion returns the value itself, and a number outside 0 to 2
    // becomes 2. That is why controlModeration can be called with a focus of 7 further down and
    // still succeed.
    int focus[][2] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
    for (const auto& c : focus) {
        EXPECT_EQ(WCPModerationHandler::toModuleFocus(static_cast<ModerationFocus>(c[0])), c[1]) << c[0];
    }
    // The accepted positions have a gap: 3 and 5 pass, but 4 between them is refused. It is
    // MODERATION_POSITION_AUTO, which a receiver may report, as the presenter list below shows,
    // but the application may not ask for.
    struct Case {
        int client;
        bool accepted;
    } positions[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, true}, {6, false}, {-1, false}};
    for (const auto& c : positions) {
        wcp::ModerationPosition out = wcp::MODERATION_POSITION_NONE;
        EXPECT_EQ(WCPModerationHandler::toModulePosition(static_cast<ModerationPosition>(c.client), out), c.accepted) << c.client;
        if (c.accepted) { EXPECT_EQ(static_cast<int>(out), c.client); }
    }
}

// In the expected text a session reads as id, type, state, audio, focus, position. The window
// gives (3 2 0 1 1 2): a missing focus comes out as 1, the same as a true one. The video gives (4
// 0 2 2 0 5): its type has no client name and becomes 0, and no position becomes 5.
TEST(ModerationTables, PresenterListConversion) {
    wcp::ModerationSessionInfo window;
    window.sessionId = "3";
    window.sessionType = wcp::MODERATION_SESSION_TYPE_WINDOW;
    window.state = 0;
    window.audio = 1;
    window.focus = wcp::MODERATION_FOCUS_NONE;  // no "Focus" in the list
    window.position = wcp::MODERATION_POSITION_2;
    wcp::ModerationSessionInfo video;
    video.sessionId = "4";
    video.sessionType = wcp::MODERATION_SESSION_TYPE_VIDEO;
    video.state = 2;
    video.audio = 2;
    video.focus = wcp::MODERATION_FOCUS_FALSE;
    video.position = wcp::MODERATION_POSITION_NONE;
    // Out-of-range values are replaced and not passed on: state 9 becomes 0 and audio 9 becomes 2.
    // The session is still kept, even with an id that is no number, because the id stays text
    // here.
    wcp::ModerationSessionInfo odd;
    odd.sessionId = "x";
    odd.state = 9;
    odd.audio = 9;
    odd.focus = wcp::MODERATION_FOCUS_TRUE;
    odd.position = wcp::MODERATION_POSITION_AUTO;
    // Bob has no sessions and is still listed, as [Bob|13|0] with no bracketed part: the
    // conversion drops no client for being idle.
    wcp::ModerationClientInfo alice{"Alice", "12", true, {window, video, odd}};
    wcp::ModerationClientInfo bob{"Bob", "13", false, {}};
    EXPECT_EQ(FeatureRecorder::describe(WCPModerationHandler::fromModuleClients({alice, bob})),
              "[Alice|12|1 (3 2 0 1 1 2) (4 0 2 2 0 5) (x 0 0 2 1 4)][Bob|13|0]");
    EXPECT_TRUE(WCPModerationHandler::fromModuleClients({}).empty());
}

// ---- against the test receiver process

class ModerationReceiver : public FeatureFixture {
protected:
    // Waits for moderation's set-up callback unless told not to. A test whose receiver leaves
    // moderation out must pass false, since that callback would not come and the wait would fail.
    void connectTo(std::vector<std::string> options, bool waitForSetup = true) {
        FeatureFixture::connectTo(std::move(options), waitForSetup ? "moderationModuleSetupOk" : "");
    }
};

TEST_F(ModerationReceiver, NotSetUpRefusesWithItsLine) {
    // The receiver offers RemoteControl alone, so the connection works but moderation is never
    // attached.
    connectTo({"--modules", "RemoteControl"}, false);
    // There is no callback to wait for here; the pause lets the module negotiation finish, so that
    // the refusals come from a missing module.
    settle();
    struct Case {
        // Wrapping each call in a function of no arguments lets calls with different parameters
        // share one table and one loop. The lines are matched word for word, including their
        // uneven endings: "not init", "not setup" and "start".
        const char* line;
        std::function<int32_t()> call;
    } cases[] = {
        {"WCPSource::openModeration moderation module not init", [&] { return source->openModeration(); }},
        {"WCPSource::closeModeration moderation module not init", [&] { return source->closeModeration(); }},
        {"WCPSource::startModeration moderation module not setup", [&] { return source->startModeration(); }},
        {"WCPSource::stopModeration moderation module not setup", [&] { return source->stopModeration(); }},
        {"WCPSource::setupModeration Moderation module not setup",
         [&] { return source->setupModeration(1, MODERATION_SESSION_SCREEN, "v=0", ""); }},
        {"WCPSource::listSyncModeration moderation module start", [&] { return source->listSyncModeration(); }},
        {"WCPSource::roleChangeModeration moderation module start",
         [&] { return source->roleChangeModeration(MODERATION_LOGIN_NONE, "", "", MODERATION_ROLE_MODERATOR); }},
        {"WCPSource::controlModeration moderation module start",
         [&] {
             return source->controlModeration(2, 1, MODERATION_CONTROL_PAUSE, MODERATION_FOCUS_NONE, MODERATION_POSITION_NONE, 0);
         }},
        {"WCPSource::passwordChangeModeration moderation module start",
         [&] { return source->passwordChangeModeration(MODERATION_LOGIN_NONE, "", "1234"); }},
    };
    for (const auto& c : cases) {
        LogCapture::clear();
        // The arguments are ones the handler would take, for example a screen session with id 1,
        // so the missing module is the only ground for refusal.
        EXPECT_EQ(c.call(), WCP_ERROR_NOT_READY) << c.line;
        EXPECT_TRUE(LogCapture::contains(c.line)) << c.line;
    }
}

TEST_F(ModerationReceiver, RefusedArgumentsSendNothing) {
    // Waits for moderation to be set up. With the module there, a refusal can only be about the
    // arguments, hence WCP_ERROR_INVALID_ARGUMENT below where the test above expects
    // WCP_ERROR_NOT_READY.
    connectTo({});
    struct Case {
        // The lines begin with WCPModerationHandler and not WCPSource: the call got past the
        // source's check for the module and was turned down by the handler. Each row has one bad
        // argument, so the line shows which check refused it.
        const char* line;
        std::function<int32_t()> call;
    } cases[] = {
        {"WCPModerationHandler::setupModeration not handle this type 0",
         [&] { return source->setupModeration(4, MODERATION_SESSION_NONE, "v=0", ""); }},
        {"WCPModerationHandler::setupModeration not handle this type 9",
         [&] { return source->setupModeration(4, static_cast<ModerationSessionType>(9), "v=0", ""); }},
        {"WCPModerationHandler::setupModeration Invalid session ID = -1",
         [&] { return source->setupModeration(-1, MODERATION_SESSION_WINDOW, "v=0", ""); }},
        {"WCPModerationHandler::roleChangeModeration not handle this type 2",
         [&] { return source->roleChangeModeration(static_cast<ModerationLoginType>(2), "", "", MODERATION_ROLE_MODERATOR); }},
        {"WCPModerationHandler::roleChangeModeration not handle this role 3",
         [&] { return source->roleChangeModeration(MODERATION_LOGIN_NONE, "", "", MODERATION_ROLE_NONE); }},
        {"WCPModerationHandler::controlModeration not handle this action 12",
         [&] {
             // The first number past the accepted actions, which end at 11.
             return source->controlModeration(2, 1, static_cast<ModerationControl>(12), MODERATION_FOCUS_NONE,
                                              MODERATION_POSITION_NONE, 0);
         }},
        {"WCPModerationHandler::controlModeration not handle this position 4",
         [&] {
             // A named constant, yet refused: its number is the 4 that toModulePosition does not
             // accept.
             return source->controlModeration(2, 1, MODERATION_CONTROL_PAUSE, MODERATION_FOCUS_NONE, MODERATION_POSITION_AUTO, 0);
         }},
        {"WCPModerationHandler::passwordChange not handle this login type 5",
         [&] { return source->passwordChangeModeration(static_cast<ModerationLoginType>(5), "", "1234"); }},
    };
    for (const auto& c : cases) {
        LogCapture::clear();
        EXPECT_EQ(c.call(), WCP_ERROR_INVALID_ARGUMENT) << c.line;
        EXPECT_TRUE(LogCapture::contains(c.line)) << c.line;
    }
    // The calls have returned, but a reply to a frame sent by mistake would come later, so the
    // counts are read after a pause.
    settle();
    // Nothing went out: no reply of any kind came back.
    EXPECT_EQ(features.featureCount("moderationRoleChangeResult"), 0);
    EXPECT_EQ(features.featureCount("moderationControlResult"), 0);
    EXPECT_EQ(features.featureCount("moderationPasswordChangeResult"), 0);
    EXPECT_FALSE(LogCapture::contains("\"Moderation.Setup\""));
}

TEST_F(ModerationReceiver, ModeratorWithPasswordListAndControl) {
    const std::string password = "4711";
    const std::string presenters = dir.path() + "/presenters.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before the receiver process starts and reads it. Bob has no "streaming" entry,
    // which the list further down shows as 0.
    std::ofstream(presenters) << R"([{"name": "Alice", "id": "12", "streaming": true}, {"name": "Bob", "id": "13"}])";
    connectTo({"--moderator-password", password, "--presenters", presenters});

    // From here on, most steps wait for their answer before the next request goes out, so each
    // result can be matched to the request that caused it.
    ASSERT_EQ(source->openModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationOpenSuccess"));
    EXPECT_EQ(features.featureDetail("moderationOpenSuccess"), std::to_string(source->getClientId()));

    ASSERT_EQ(source->startModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationStartResult"));
    // With a moderator password set, the start alone is not granted: the answer is "false 4",
    // against "true 0" in WithoutModeratorPassword. The role change that follows is still
    // accepted.
    EXPECT_EQ(features.featureDetail("moderationStartResult"), "false 4");

    // A wrong password is refused with the receiver's status, reported with the role asked for.
    ASSERT_EQ(source->roleChangeModeration(MODERATION_LOGIN_PASSWORD, "0000", "0000", MODERATION_ROLE_MODERATOR), 0);
    ASSERT_TRUE(features.waitForFeature("moderationRoleChangeResult"));
    EXPECT_EQ(features.featureDetail("moderationRoleChangeResult"), "1 2");
    ASSERT_EQ(source->roleChangeModeration(MODERATION_LOGIN_PASSWORD, password, password, MODERATION_ROLE_MODERATOR), 0);
    // Waits for two results in all, since the refusal of the wrong password is already counted.
    // The role stays 1 and only the status goes from 2 to 0.
    ASSERT_TRUE(features.waitForFeature("moderationRoleChangeResult", 2));
    EXPECT_EQ(features.featureDetail("moderationRoleChangeResult"), "1 0");

    ASSERT_EQ(source->listSyncModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationListSyncResult"));
    EXPECT_EQ(features.featureDetail("moderationListSyncResult"), "[Alice|12|1][Bob|13|0]");

    // The target is Alice, whose id "12" from the presenter file is given as a number. The focus
    // of 7 is out of range but not refused; toModuleFocus turns it into 2 and the request goes
    // out.
    ASSERT_EQ(source->controlModeration(12, 1, MODERATION_CONTROL_THUMBNAIL, static_cast<ModerationFocus>(7),
                                        MODERATION_POSITION_NONE, 0),
              0);
    ASSERT_TRUE(features.waitForFeature("moderationControlResult"));
    EXPECT_EQ(features.featureDetail("moderationControlResult"), "0");

    // From here 123456 is a password too, which is why the log is searched for both at the end.
    ASSERT_EQ(source->passwordChangeModeration(MODERATION_LOGIN_PASSWORD, password, "123456"), 0);
    ASSERT_TRUE(features.waitForFeature("moderationPasswordChangeResult"));
    EXPECT_EQ(features.featureDetail("moderationPasswordChangeResult"), "0");

    ASSERT_EQ(source->setupModeration(4, MODERATION_SESSION_SCREEN, "v=0", ""), 0);

    ASSERT_EQ(source->stopModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationStopResult"));
    EXPECT_EQ(features.featureDetail("moderationStopResult"), "true");
    ASSERT_EQ(source->closeModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationClosed"));

    // The moderator passwords never reach a log line.
    EXPECT_FALSE(LogCapture::containsAsWord(password));
    // A whole-word search, because a short run of digits may also turn up inside a longer number
    // in the log.
    EXPECT_FALSE(LogCapture::containsAsWord("123456"));
}

TEST_F(ModerationReceiver, WithoutModeratorPassword) {
    connectTo({});
    ASSERT_EQ(source->startModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationStartResult"));
    // With no password to give, the start is granted at once, and the list can be asked for
    // without a role change or a call to openModeration.
    EXPECT_EQ(features.featureDetail("moderationStartResult"), "true 0");
    // Without a presenter file the receiver lists this sender only.
    ASSERT_EQ(source->listSyncModeration(), 0);
    ASSERT_TRUE(features.waitForFeature("moderationListSyncResult"));
    // The expected entry is built from the id this connection was given. For an id of 7 it would
    // read [Sender 7|7|0], the 0 because this sender is not streaming.
    std::string id = std::to_string(source->getClientId());
    EXPECT_EQ(features.featureDetail("moderationListSyncResult"), "[Sender " + id + "|" + id + "|0]");
}

// An id is an optional sign followed by digits, with nothing before or after, and it must fit 32
// bits. 2147483647 is taken and 2147483648 is not: the value neither wraps nor stops at the limit.
// Leading spaces and a good start such as 5abc are refused too, where the standard strtol would
// accept them.
TEST(FeatureIdText, WholeDecimalTextOrNothing) {
    struct Case {
        const char* text;
        // An empty optional differs from an id of 0, so a conversion that answered 0 for "abc"
        // would fail the comparison.
        std::optional<int32_t> id;
    } cases[] = {{"12", 12},         {"+3", 3},           {"-4", -4},          {"2147483647", 2147483647},
                 {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
                 {"", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt}, {" + 1", std::nullopt},
                 {"12abc", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt}, {"  7", std::nullopt},
                 {"5abc", std::nullopt}, {"0x10", std::nullopt}, {"1.0", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(idNumber(c.text), c.id) << c.text;
}
