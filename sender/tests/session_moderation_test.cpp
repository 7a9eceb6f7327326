// Moderation against the test receiver as a process, with two senders where roles need them: the
// fixture's controller (client 1, the one that asks to moderate) and a second one (client 2).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstring>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "session_fixture.h"
#include "support/client_harness.h"

using namespace sessiontest;
using namespace wcpsourceprovider;

namespace {

constexpr const char* kPassword = "4321";

}  // namespace

class Moderation : public Session {
protected:
    // Both senders connected, the first one granted the moderator role.
    void moderated() {
        connected({"--moderator-password", kPassword});
        other = std::make_unique<OtherSender>(dir.path() + "/other-settings");
        other->connect(port);
        ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
        ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
        ASSERT_TRUE(other->handler.waitFor("moderationModeratorNameNotify"));
        ASSERT_TRUE(eventually([&] { return other->controller->role() == MODERATION_ROLE_PRESENTER; }));
        ASSERT_TRUE(eventually([&] { return controller->role() == MODERATION_ROLE_MODERATOR; }));
    }

    std::unique_ptr<OtherSender> other;
};

TEST_F(Moderation, JoiningAndBecomingModerator) {
    connected({"--moderator-password", kPassword});
    // Open and start at module set-up: an attendee, told that a password of four is asked.
    EXPECT_EQ(handler.count("moderationSettingsNotify false 4"), 1);
    EXPECT_TRUE(controller->moderationOpen());
    EXPECT_FALSE(controller->isModerationOpenMode());
    EXPECT_EQ(controller->role(), MODERATION_ROLE_ATTENDEE);
    EXPECT_EQ(controller->moderationPasswordLength(), 4);

    // No password: the "none" verification, refused as a wrong password.
    handler.clear();
    ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, ""), 0);
    ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult false"));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"VerificationOfNone\""));
    EXPECT_FALSE(controller->moderatorRequested());
    EXPECT_EQ(controller->role(), MODERATION_ROLE_ATTENDEE);

    // The right one: the preview channel opens once and the list is asked for; the user interface
    // hears of the grant only from the receiver's notification.
    handler.clear();
    plane->clear();
    ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
    ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    EXPECT_TRUE(receiver.waitForMessage("RECV", "\"VerificationOfPinHash\""));
    EXPECT_EQ(receiver.messages("RECV", "\"Moderation.ListSync\""), 1);
    std::vector<std::string> channel = {"setupTargetIp 1 127.0.0.1", "open 1", "setupStreaming 11 0 false", "start 1"};
    EXPECT_EQ(plane->calls(), channel);
    EXPECT_EQ(handler.calls().front(), "moderationRequestModeratorResult true");
    EXPECT_TRUE(controller->moderationChannelOpen());

    // The role notification again, with no request outstanding: nothing changes, nobody is told.
    handler.clear();
    onSessionThread([&] { controller->moderationRoleNotifyNotification(MODERATION_ROLE_MODERATOR, "Sender 1"); });
    EXPECT_TRUE(handler.calls().empty());
    // A second grant reply does not open the channel twice.
    onSessionThread([&] { controller->moderationRoleChangeResult(MODERATION_ROLE_MODERATOR, 0); });
    EXPECT_EQ(plane->count("open 1"), 1);

    // Releasing: the channel closes first, then the role change to attendee goes out.
    plane->clear();
    ASSERT_EQ(controller->releaseModerator(), 0);
    EXPECT_EQ(plane->calls(), (std::vector<std::string>{"stop 1", "close 1"}));
    EXPECT_TRUE(eventually([&] { return controller->role() == MODERATION_ROLE_ATTENDEE; }));
    EXPECT_FALSE(controller->moderationChannelOpen());
    // No log line of the sender holds the password.
    EXPECT_FALSE(clienttest::LogCapture::containsAsWord(kPassword)) << clienttest::LogCapture::all();
}

TEST_F(Moderation, TheOtherSenderFollowsAsPresenter) {
    moderated();
    OtherSender& presenter = *other;
    // Told who moderates, in this order, and confirmed as presenter.
    std::vector<std::string> told = {"moderationEnableNotify true", "moderationModeratorNameNotify Sender 1"};
    std::vector<std::string> seen;
    for (const auto& call : presenter.handler.calls()) {
        if (call.rfind("moderationEnable", 0) == 0 || call.rfind("moderationModeratorName", 0) == 0) seen.push_back(call);
    }
    EXPECT_EQ(seen, told);
    // A presenter asking to moderate: refused here, nothing sent, nothing changed.
    int roleChanges = receiver.messages("RECV", "\"Moderation.RoleChange\"");
    EXPECT_EQ(presenter.controller->requestRole(MODERATION_ROLE_MODERATOR, "guess"), -32764);
    EXPECT_FALSE(presenter.controller->moderatorRequested());
    settle();
    EXPECT_EQ(receiver.messages("RECV", "\"Moderation.RoleChange\""), roleChanges);
    // And a presenter has no moderator commands.
    EXPECT_EQ(presenter.controller->listSyncModeration(), -32767);

    // The moderator steps down: the presenter is an attendee again and told so.
    presenter.handler.clear();
    ASSERT_EQ(controller->releaseModerator(), 0);
    ASSERT_TRUE(presenter.handler.waitFor("moderationModeratorNameNotify"));
    EXPECT_EQ(presenter.handler.calls(),
              (std::vector<std::string>{"moderationEnableNotify false", "moderationModeratorNameNotify "}));
    EXPECT_TRUE(eventually([&] { return presenter.controller->role() == MODERATION_ROLE_ATTENDEE; }));
}

// Presenters name themselves, and the receiver passes their names and ids on to the moderator: in
// the moderator's log they are escaped, so a name with a line break cannot forge a line of its own.
TEST_F(Moderation, PresentersNamesCannotForgeALogLine) {
    const std::string forged = "2026-01-01 00:00:00.000 SessionController::close ++";
    const std::string list = dir.path() + "/presenters.json";
    nlohmann::json presenters = nlohmann::json::array({{{"name", "Ann\n" + forged}, {"id", "7\r\n" + forged}}});
    std::ofstream(list) << presenters.dump();
    connected({"--moderator-password", kPassword, "--presenters", list});
    clienttest::LogCapture::clear();
    ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    EXPECT_TRUE(clienttest::LogCapture::contains("client id  = 7\\r\\n" + forged + " client name  = Ann\\n" + forged));
    for (const std::string& line : clienttest::LogCapture::lines()) {
        if (line.rfind("SessionController::", 0) != 0 || line.find(forged) == std::string::npos) continue;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

TEST_F(Moderation, ASenderJoiningWhileAnotherModeratesFindsItOccupied) {
    connected({"--moderator-password", kPassword});
    ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
    other = std::make_unique<OtherSender>(dir.path() + "/other-settings");
    other->connect(port);
    ASSERT_EQ(other->controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(other->handler.waitFor("moderationRequestModeratorOccupied"));
    EXPECT_FALSE(other->controller->moderatorRequested());
    EXPECT_EQ(other->controller->role(), MODERATION_ROLE_ATTENDEE);
    EXPECT_EQ(other->handler.count("moderationRequestModeratorResult"), 0);
}

TEST_F(Moderation, TheModeratorsControlReachesThePresenter) {
    moderated();
    struct Case {
        ModerationControl action;
        int permission;
        std::vector<std::string> reports;
    };
    const std::vector<Case> cases = {
        {MODERATION_CONTROL_LOCK, 5,
         {"moderationLockNotify true", "moderationLockAudioNotify false", "moderationLockRemoteViewNotify true"}},
        {MODERATION_CONTROL_LOCK, 2 | 8 | 16,
         {"moderationLockNotify false", "moderationLockAudioNotify true", "moderationLockRemoteViewNotify false"}},
        {MODERATION_CONTROL_UNLOCK, 7,
         {"moderationLockNotify false", "moderationLockAudioNotify false", "moderationLockRemoteViewNotify false"}},
        {MODERATION_CONTROL_STOP, 0, {"moderationControlStreamingNotify 5"}},
        {MODERATION_CONTROL_DISCONNECT, 0, {"moderationDisconnectNotify"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        other->handler.clear();
        ASSERT_EQ(controller->controlModeration(2, 0, c.action, MODERATION_FOCUS_NONE, MODERATION_POSITION_NONE,
                                                c.permission),
                  0);
        ASSERT_TRUE(other->handler.waitFor(c.reports.back()));
        EXPECT_EQ(other->handler.calls(), c.reports);
    }
    // What a presenter does with the other requests: nothing.
    other->handler.clear();
    other->session.run([&] {
        for (auto action : {MODERATION_CONTROL_PAUSE, MODERATION_CONTROL_RESUME, MODERATION_CONTROL_MUTE,
                            MODERATION_CONTROL_THUMBNAIL, MODERATION_CONTROL_NONE, static_cast<ModerationControl>(42)}) {
            other->controller->moderationRequestControlNotification(action, 7);
        }
    });
    EXPECT_TRUE(other->handler.calls().empty());
}

TEST_F(Moderation, PasswordChanges) {
    moderated();
    // Accepted: the new password is the current one, the other sender is told its length.
    ASSERT_EQ(controller->passwordChangeModeration(MODERATION_LOGIN_PASSWORD, "98765"), 0);
    ASSERT_TRUE(other->handler.waitFor("moderationPasswordChangeNotify 5"));
    EXPECT_TRUE(eventually([&] { return controller->moderationPasswordLength() == 5; }));
    EXPECT_EQ(other->controller->moderationPasswordLength(), 5);
    EXPECT_FALSE(other->controller->isModerationOpenMode());
    // The next change carries the new password as the current one: accepted again.
    ASSERT_EQ(controller->passwordChangeModeration(MODERATION_LOGIN_NONE, ""), 0);
    ASSERT_TRUE(other->handler.waitFor("moderationPasswordChangeNotify 0"));
    // To no password: open mode, the old length kept.
    EXPECT_TRUE(eventually([&] { return controller->isModerationOpenMode(); }));
    EXPECT_EQ(controller->moderationPasswordLength(), 5);
    EXPECT_TRUE(other->controller->isModerationOpenMode());

    // Refused (the receiver's "invalid_password"): nothing changes.
    onSessionThread([&] { controller->moderationPasswordChangeResult(2); });
    EXPECT_TRUE(controller->isModerationOpenMode());
    EXPECT_EQ(controller->moderationPasswordLength(), 5);

    for (const char* secret : {kPassword, "98765"}) EXPECT_FALSE(clienttest::LogCapture::containsAsWord(secret)) << secret;
}

TEST_F(Moderation, ThePresenterList) {
    connected();
    ASSERT_EQ(controller->clientId(), 1);
    auto session = [](const char* id, int state, int audio, bool focus) {
        ModerationSessionInfo info;
        info.sessionId = id;
        info.state = state;
        info.audio = audio;
        info.focus = focus;
        return info;
    };
    auto client = [](const char* id, std::vector<ModerationSessionInfo> sessions) {
        ModerationClientInfo info;
        info.clientId = id;
        info.clientName = std::string("n") + id;
        info.sessions = std::move(sessions);
        return info;
    };
    struct Case {
        const char* name;
        std::vector<ModerationClientInfo> list;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"own entry without sessions comes first",
         {client("3", {session("7", 1, 0, false)}), client("1", {}), client("4", {})},
         "moderationListNotify 1:n1[];3:n3[7/1/0 ];4:n4[];"},
        {"own entry with sessions keeps its place",
         {client("3", {}), client("1", {session("5", 1, 1, false)})},
         "moderationListNotify 3:n3[];1:n1[5/1/1 ];"},
        {"a paused session has no sound control",
         {client("3", {session("7", 2, 0, false)})},
         "moderationListNotify 3:n3[7/2/2 ];"},
        {"behind another's full screen: playing loses sound control, online keeps it",
         {client("3", {session("7", 1, 0, false), session("8", 0, 1, false)}), client("4", {session("9", 1, 0, true)})},
         "moderationListNotify 3:n3[7/1/2 8/0/1 ];4:n4[9/1/0 ];"},
        {"the later full-screen session wins",
         {client("3", {session("7", 1, 0, true)}), client("4", {session("9", 1, 1, true)})},
         "moderationListNotify 3:n3[7/1/2 ];4:n4[9/1/1 ];"},
        {"a non-decimal id neither matches nor stops the search",
         {client("1x", {}), client(" 1", {}), client("1", {})},
         "moderationListNotify 1:n1[];1x:n1x[]; 1:n 1[];"},
        {"an empty list", {}, "moderationListNotify "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler.clear();
        onSessionThread([&] { controller->moderationListNotifyNotification(c.list); });
        onSessionThread([&] { controller->moderationListSyncResult(c.list); });
        EXPECT_EQ(handler.calls(), (std::vector<std::string>{c.expected, c.expected}));
    }
}

TEST_F(Moderation, TheChecksOfTheCommands) {
    // Without a source every command answers -32768 and sends nothing.
    EXPECT_EQ(controller->openModeration(), -32768);
    EXPECT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, "x"), -32768);
    EXPECT_EQ(controller->requestThumbnailModeration(), 0);
    connected({"--modules", "Streaming"});
    // The receiver set up no moderation: not open, in the order source, open, moderator.
    struct Case {
        const char* name;
        std::function<int32_t()> command;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"requestRole", [&] { return controller->requestRole(MODERATION_ROLE_MODERATOR, "x"); }, -32765},
        {"releaseModerator", [&] { return controller->releaseModerator(); }, -32765},
        {"listSyncModeration", [&] { return controller->listSyncModeration(); }, -32765},
        {"controlModeration",
         [&] {
             return controller->controlModeration(2, 0, MODERATION_CONTROL_STOP, MODERATION_FOCUS_NONE,
                                                  MODERATION_POSITION_NONE, 0);
         },
         -32765},
        {"passwordChangeModeration", [&] { return controller->passwordChangeModeration(MODERATION_LOGIN_NONE, ""); }, -32765},
        {"setupModeration", [&] { return controller->setupModeration(0, MODERATION_SESSION_FILE, "v=0", ""); }, -32765},
        {"requestThumbnailModeration", [&] { return controller->requestThumbnailModeration(); }, 0},
        // The source refuses what the receiver did not set up.
        {"openModeration", [&] { return controller->openModeration(); }, -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(c.command(), c.expected) << c.name;
    EXPECT_FALSE(controller->moderatorRequested());
}

TEST_F(Moderation, PreviewChannelSetupAndThumbnails) {
    moderated();
    // The receiver's answer and candidate go to channel 1, the answer first.
    plane->clear();
    onSessionThread([&] { controller->moderationSetupNotification(1, 0, MODERATION_SESSION_FILE, "v=0 answer", "cand"); });
    EXPECT_EQ(plane->calls(), (std::vector<std::string>{"setup 1 1 v=0 answer", "setup 1 0 cand"}));
    // The preview channel's offer goes out as "Moderation.Setup" with session id 0.
    controller->onDataPlaneSdpOfferReady(1, "v=0 preview-offer");
    EXPECT_TRUE(receiver.waitForMessage("RECV", "preview-offer"));

    // Thumbnails from the data plane reach the user interface, which owns the buffers.
    auto thumbnail = [](const char* bytes) {
        size_t size = std::strlen(bytes);
        char* data = new char[size + 1];
        std::memcpy(data, bytes, size + 1);
        return DataPlaneWebrtc::ThumbnailData{static_cast<int32_t>(size), data};
    };
    plane->callback->onDataPlaneModerationThumbnail({thumbnail("JPG1"), thumbnail("PNG22")});
    EXPECT_EQ(handler.count("moderationThumbnail 4:JPG1 5:PNG2"), 1);
    // With no handler the list is freed here (the sanitizer build sees a leak otherwise).
    controller->setCallbackFunctionHandler(nullptr);
    plane->callback->onDataPlaneModerationThumbnail({thumbnail("JPG1")});
    controller->setCallbackFunctionHandler(&handler);

    // Once the channel is released, setup notifications change nothing.
    ASSERT_EQ(controller->releaseModerator(), 0);
    plane->clear();
    onSessionThread([&] { controller->moderationSetupNotification(1, 0, MODERATION_SESSION_FILE, "v=0 late", ""); });
    EXPECT_TRUE(plane->calls().empty());
}

TEST_F(Moderation, ADroppedModeratorsPreviewGoesAndTheNextGrantOpensItsOwn) {
    moderated();
    ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    plane->clear();
    // The receiver ends the role on its own: the preview closes once, the role is confirmed.
    ASSERT_TRUE(receiver.command("drop-moderator"));
    ASSERT_TRUE(plane->waitFor("close 1"));
    EXPECT_TRUE(eventually([&] { return controller->role() == MODERATION_ROLE_ATTENDEE; }));
    EXPECT_EQ(plane->calls(), (std::vector<std::string>{"stop 1", "close 1"}));
    EXPECT_FALSE(controller->moderationChannelOpen());

    // Granted again: a preview of its own and the presenter list, as the first time.
    handler.clear();
    plane->clear();
    ASSERT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), 0);
    ASSERT_TRUE(handler.waitFor("moderationRequestModeratorResult true"));
    ASSERT_TRUE(handler.waitFor("moderationListNotify"));
    EXPECT_EQ(plane->calls(),
              (std::vector<std::string>{"setupTargetIp 1 127.0.0.1", "open 1", "setupStreaming 11 0 false", "start 1"}));
    EXPECT_EQ(receiver.messages("RECV", "\"Moderation.ListSync\""), 2);
}

TEST_F(Moderation, ClosedByTheReceiversAnswer) {
    moderated();
    plane->clear();
    ASSERT_EQ(controller->closeModeration(), 0);
    ASSERT_TRUE(eventually([&] { return !controller->moderationOpen(); }));
    // No moderation, no preview; the commands that need it are refused.
    EXPECT_TRUE(plane->waitFor("close 1"));
    EXPECT_EQ(plane->calls(), (std::vector<std::string>{"stop 1", "close 1"}));
    EXPECT_EQ(controller->listSyncModeration(), -32765);
    EXPECT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, kPassword), -32765);
}

TEST_F(Moderation, ARefusedOpen) {
    port = receiver.start({"--refuse", "moderation"});
    ASSERT_GT(port, 0);
    clienttest::LogCapture::clear();
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    ASSERT_TRUE(eventually([] { return clienttest::LogCapture::contains("moderationOpenFailure client id  = 1"); }));
    onSessionThread([] {});
    // Never started: no settings told, every command refused as not open.
    EXPECT_FALSE(controller->moderationOpen());
    EXPECT_EQ(handler.count("moderationSettingsNotify"), 0);
    EXPECT_EQ(receiver.messages("RECV", "\"Moderation.Start\""), 0);
    EXPECT_EQ(controller->requestRole(MODERATION_ROLE_MODERATOR, ""), -32765);
    EXPECT_EQ(controller->listSyncModeration(), -32765);
}

int main(int argc, char** argv) { return runUnderXvfb(argc, argv); }
