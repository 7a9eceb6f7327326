// The authentication and basic handlers on an engine of the test harness (in-memory channel,
// virtual clock): what they send for each answer of the receiver, and which callback they raise.
#include <gtest/gtest.h>

#include "protocol_testing/harness.h"
#include "support/client_harness.h"
#include "wcp_handlers.h"
#include "wcpsourceprovider/wcp_source.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;
using wcptest::Json;

namespace {

// Runs a client engine on one end of an in-memory channel pair, with a recording application
// attached to the source. No receiver engine is started here: tests build a handler on one of the
// engine's modules and call its response and notification methods directly with filled-in
// structures. The outcome is then read in two places, the frames written to the client channel and
// the callbacks the application recorded.
class HandlerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        source.setSourceCallbackFunctionHandler(&app);
        app.drive = false;
        protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
        // protocol is assigned before the check.
        ASSERT_EQ(protocol->start(&pair.client(), 3000, 30000, false), 1);
    }
    // Handlers are locals of the test bodies, so they are gone by now; the engine stops while the
    // channel and platform it points to still exist.
    void TearDown() override { protocol->stop(); }

    // The frames sent so far, keepalives left out.
    std::vector<Json> sent() {
        std::vector<Json> frames;
        // There is no cursor: each call parses the whole history again, so a second call returns
        // the earlier frames too.
        for (const std::string& bytes : pair.client().sent) {
            Json frame = wcptest::parseFrame(bytes);
            // A frame without a "method" yields the empty default and is kept, so an unexpected
            // frame still shows up in the size checks.
            if (frame.value("method", "") != "keepalive") frames.push_back(frame);
        }
        return frames;
    }

    // Declaration order matters: members are destroyed in reverse, so the engine goes before the
    // channel and platform it was given by pointer, and the source before the application it
    // calls.
    wcptest::FakePlatform platform;
    wcptest::ChannelPair pair;
    std::unique_ptr<wcp::Protocol> protocol;
    RecordingApplication app;
    WCPSource source{nullptr, "127.0.0.1", 3140};
};

}  // namespace

struct OpenCase {
    const char* name;
    // The order is part of the case: the handler has to take the first entry it can serve, not the
    // first entry.
    std::vector<wcp::AuthenticationType> offered;
    bool password;
    bool token;
    const char* method;  // "" = nothing sent
    const char* key;     // a parameter the request carries
};

class AuthenticationOpen : public HandlerFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(AuthenticationOpen, AnswersTheFirstServableType) {
    const OpenCase& c = GetParam();
    // The handler is built per test on the running engine's module, so its requests pass through
    // the real frame encoding before sent() reads them.
    WCPAuthenticationHandler handler(&source, protocol->getAuthenticationModule());
    handler.setSupportAuthTypePassword(c.password);
    handler.setSupportAuthTypeToken(c.token);
    wcp::AuthenticationOpenResponseParm parm;
    parm.loginTypes = c.offered;
    parm.passwordLength = 6;
    handler.openResponse(parm);
    std::vector<Json> frames = sent();
    // Rows without a method expect silence. They return here because the checks below need exactly
    // one frame.
    if (std::string(c.method).empty()) {
        EXPECT_TRUE(frames.empty());
        return;
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], c.method);
    // Password and token both start with Authentication.Sync, so the method alone cannot tell them
    // apart; the parameter does, SenderUUID for password and ChallengeOfClient for token.
    EXPECT_TRUE(frames[0]["params"].contains(c.key)) << frames[0].dump();
}

// In tokenThenPassword the token entry comes first but only the password flag is set, so it is
// passed over and the password request goes out. The none row needs neither flag. The row name
// becomes the end of the gtest name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Handlers, AuthenticationOpen,
    ::testing::Values(
        OpenCase{"none", {wcp::AUTHENTICATION_TYPE_NONE}, false, false, "Authentication.Verify", "VerificationOfNone"},
        OpenCase{"tokenThenPassword", {wcp::AUTHENTICATION_TYPE_TOKEN, wcp::AUTHENTICATION_TYPE_PASSWORD}, true, false,
                 "Authentication.Sync", "SenderUUID"},
        OpenCase{"token", {wcp::AUTHENTICATION_TYPE_TOKEN}, false, true, "Authentication.Sync", "ChallengeOfClient"},
        OpenCase{"passwordNotAllowed", {wcp::AUTHENTICATION_TYPE_PASSWORD}, false, false, "", ""},
        OpenCase{"nothingOffered", {}, true, true, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandlerFixture, SyncAnswerAsksForTheCodeOrRefuses) {
    WCPAuthenticationHandler handler(&source, protocol->getAuthenticationModule());
    handler.setSupportAuthTypePassword(true);
    wcp::AuthenticationOpenResponseParm open;
    open.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
    // The length arrives with the open answer but is reported only after the sync answer, so the
    // handler has to remember it between the two calls; it comes back as the "6" checked below.
    open.passwordLength = 6;
    handler.openResponse(open);
    wcp::AuthenticationSyncResponseParm accepted;
    accepted.isSuccess = true;
    handler.syncResponse(accepted);
    // isSuccess is left at its default, which the handler must take as a refusal: an authResult of
    // 2 and no second request for the code.
    wcp::AuthenticationSyncResponseParm refused;
    handler.syncResponse(refused);
    EXPECT_EQ(app.names(), (std::vector<std::string>{"passwordRequire", "authResult"}));
    EXPECT_EQ(app.lastDetail("passwordRequire"), "6");
    EXPECT_EQ(app.lastDetail("authResult"), "2");
}

TEST_F(HandlerFixture, TheCodeGoesOutExactlyAsTyped) {
    WCPAuthenticationHandler handler(&source, protocol->getAuthenticationModule());
    // A space, quotes, a backslash and a non-ASCII letter would each come out changed if the code
    // were trimmed, escaped twice or re-encoded on the way.
    const std::string code = "Zq 7\"wv\"\\é";
    handler.setPasswordToServer(code);
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], "Authentication.Verify");
    // Comparing the whole object also proves that no other parameter travels with the code.
    EXPECT_EQ(frames[0]["params"], (Json{{"VerificationOfPinHash", code}}));
    // The code must stay out of the logs. Searching for its first two letters also catches a
    // shortened or escaped copy.
    EXPECT_EQ(platform.allLogs().find("Zq"), std::string::npos);
}

// The engine's state table decides success or failure (isSuccess, set by its row); the texts of the
// reply only say which failure it was. Each row kind with texts that would read the other way.
struct VerifyCase {
    const char* name;
    // Becomes isSuccess, the only input that may lead to result 0.
    bool successRow;
    bool none, password, token;
    const char* noneText;
    const char* serverText;
    const char* pinResult;
    const char* expected;  // authResult detail, "" = no callback
};

class AuthenticationVerify : public HandlerFixture, public ::testing::WithParamInterface<VerifyCase> {};

// On a failure row the texts count only for a supported type. "forbidden" gives 2 with password
// support but 1 without it, and "maybe" with password support raises no callback, while an empty
// text still gives 1.
TEST_P(AuthenticationVerify, ReportsTheOutcomeOfTheRow) {
    const VerifyCase& c = GetParam();
    WCPAuthenticationHandler handler(&source, protocol->getAuthenticationModule());
    handler.setSupportAuthTypeNone(c.none);
    handler.setSupportAuthTypePassword(c.password);
    handler.setSupportAuthTypeToken(c.token);
    wcp::AuthenticationVerifyResponseParm parm;
    parm.isSuccess = c.successRow;
    parm.verificationOfNone = c.noneText;
    parm.verificationOfServer = c.serverText;
    parm.verificationOfPingResult = c.pinResult;
    handler.verifyResponse(parm);
    if (std::string(c.expected).empty()) {
        EXPECT_EQ(app.count("authResult"), 0);
    } else {
        // The count is checked as well because lastDetail alone would not notice a result reported
        // twice.
        EXPECT_EQ(app.count("authResult"), 1);
        EXPECT_EQ(app.lastDetail("authResult"), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, AuthenticationVerify,
    ::testing::Values(
        // Success rows: always accepted, whatever the texts or flags say.
        VerifyCase{"none", true, true, true, false, "none", "", "", "0"},
        VerifyCase{"success", true, true, true, false, "", "", "success", "0"},
        VerifyCase{"token", true, true, false, true, "", "success", "", "0"},
        VerifyCase{"successRowWithFailureTexts", true, true, true, false, "bogus", "", "invalid password", "0"},
        VerifyCase{"successRowWithForbiddenText", true, true, true, false, "none", "", "forbidden", "0"},
        VerifyCase{"successRowNoFlagFits", true, false, false, false, "other", "", "", "0"},
        // Failure rows: never accepted; the texts give the kind of failure.
        VerifyCase{"wrongCode", false, true, true, false, "", "", "invalid password", "1"},
        VerifyCase{"forbidden", false, true, true, false, "", "", "forbidden", "2"},
        VerifyCase{"unknownWord", false, true, true, false, "", "", "maybe", ""},
        VerifyCase{"failureRowWithSuccessText", false, true, true, false, "", "", "success", "1"},
        VerifyCase{"failureRowWithNoneText", false, true, true, false, "none", "", "", "1"},
        VerifyCase{"failureRowWithServerSuccess", false, true, false, true, "", "success", "", "1"},
        VerifyCase{"forbiddenWithoutPasswordSupport", false, true, false, false, "", "", "forbidden", "1"},
        VerifyCase{"nothingFits", false, true, false, false, "", "", "", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandlerFixture, ModuleSyncAnswerAsksForTheSixInOrder) {
    WCPBasicHandler handler(&source, protocol->getBasicModule());
    wcp::BasicSyncResponseParm parm;
    // The receiver names only Streaming, yet the setup request must list all six modules: the list
    // does not depend on this answer.
    parm.modules.push_back({"Streaming", {"1.0"}, {wcp::MODULE_SUPPORT_SERVER}});
    handler.moduleSyncResponse(parm);
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], "Basic.ModuleSetup");
    std::vector<std::string> names;
    for (const Json& module : frames[0]["params"]["Modules"]) {
        names.push_back(module["Name"]);
        // The type is the sender's own role, not the server role copied from the receiver's entry.
        EXPECT_EQ(module["Type"], Json::array({"client"}));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Streaming", "RemoteStreaming", "RemoteControl", "Moderation",
                                               "LaserPointer", "RemoteAnnotation"}));
}

TEST_F(HandlerFixture, ConfigurationAndUserNameOnlyForTheirKnownTypes) {
    WCPBasicHandler handler(&source, protocol->getBasicModule());
    // Neither cast value is one the handler translates, so both calls must end without a frame.
    handler.configSyncToServer(static_cast<ConfigType>(1));
    handler.updateInfoToServer(5, static_cast<InfoType>(1), "Ada");
    // Checked before the valid calls, since sent() returns everything so far and the count of two
    // below relies on nothing having gone out earlier.
    EXPECT_TRUE(sent().empty());
    handler.configSyncToServer(CONFIG_TYPE_FEATURE);
    handler.updateInfoToServer(5, INFO_TYPE_USER_NAME, "Ada");
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]["method"], "Basic.ConfigSync");
    EXPECT_EQ(frames[0]["params"], (Json{{"ConfigType", "feature"}}));
    EXPECT_EQ(frames[1]["method"], "Basic.UpdateInfo");
    // The client ID is passed as the number 5 but travels as a string.
    EXPECT_EQ(frames[1]["params"], (Json{{"ClientID", "5"}, {"UserName", "Ada"}}));
}

TEST_F(HandlerFixture, ReceiverNotificationsReachTheApplication) {
    WCPBasicHandler handler(&source, protocol->getBasicModule());
    wcp::BasicRequestModuleNotificationParm request{"12", "Streaming", 3};
    handler.requestModuleNotification(request);
    // Same client and module as before with action 7, which is dropped; only the request with
    // action 3 reaches the application.
    wcp::BasicRequestModuleNotificationParm unknownAction{"12", "Streaming", 7};
    handler.requestModuleNotification(unknownAction);
    wcp::BasicConfigSyncNotificationParm config{"3", {{1, "on"}, {2, "off"}}};
    handler.syncConfigNotification(config);
    // The ID must be a number as a whole. A parser that stops at the first other character would
    // read 3 and raise a second callback.
    wcp::BasicConfigSyncNotificationParm badId{"3x", {{1, "on"}}};
    handler.syncConfigNotification(badId);
    wcp::BasicUpdateServerStateNotificationParm state{"Lock"};
    handler.updateServerStateNotification(state);
    EXPECT_EQ(app.names(), (std::vector<std::string>{"requestModuleAction", "configSyncNotification", "serverStateNotification"}));
    EXPECT_EQ(app.lastDetail("requestModuleAction"), "12 Streaming 3");
    EXPECT_EQ(app.lastDetail("configSyncNotification"), "3 2");

    // Without an application handler the same notifications are consumed quietly.
    source.setSourceCallbackFunctionHandler(nullptr);
    // The same handler object is used after the application is detached, so it has to ask the
    // source for the application on each call instead of keeping an earlier pointer.
    handler.requestModuleNotification(request);
    handler.updateServerStateNotification(state);
    EXPECT_EQ(app.events().size(), 3u);
}

TEST_F(HandlerFixture, HandlersUninstallThemselves) {
    auto* auth = protocol->getAuthenticationModule();
    {
        WCPAuthenticationHandler handler(&source, auth);
        EXPECT_EQ(auth->getModuleFunctionHandler(), &handler);
    }
    // The module belongs to the engine and outlives the handler. If the destructor left its
    // pointer behind, the next answer would be delivered to a destroyed object.
    EXPECT_EQ(auth->getModuleFunctionHandler(), nullptr);
}
