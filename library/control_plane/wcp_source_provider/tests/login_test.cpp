// Log-in and connect over wss against the in-process receiver: without a code, with a code, a
// wrong code then the right one, "forbidden", an accepted and a refused connect, and the module
// negotiation that follows.
#include <QThread>
#include <algorithm>

#include "client_fixture.h"

using namespace clienttest;
using wcpsourceprovider::WCP_ERROR_NOT_READY;

namespace {

// Gives the first position of a name, or -1 when it is absent. An index is at least -1, so an
// EXPECT_LT with an absent name on its right side fails: 3 < -1 is false.
int indexOf(const std::vector<std::string>& names, const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

TEST_F(ClientFixture, LogInWithoutCodeReachesTheWorkingState) {
    int port = startReceiver();
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    EXPECT_TRUE(source->isSourceActive());
    // This is the last event of the order checked below. Once it is recorded the earlier ones
    // should be too, so the copy of the names is taken only after this wait.
    ASSERT_TRUE(app.waitFor("configSyncResult"));

    std::vector<std::string> names = app.names();
    // The default policy sets no code, so the log-in has to get through without setPassword being
    // called.
    EXPECT_EQ(app.count("passwordRequire"), 0);
    EXPECT_EQ(app.lastDetail("authResult"), "0");
    EXPECT_EQ(app.lastDetail("connectResult"), "true 7 Vazud Idudod");
    EXPECT_EQ(app.lastDetail("configSyncResult"), "1=on ");
    // The order a session controller relies on (the version-check answer first establishes the
    // channel, then reports the receiver's version).
    std::vector<std::string> road = {"createBasicOpenInfo", "channelEstablished", "updateBasicOpenInfo", "authResult",
                                     "connectResult",       "connectResultInfo",  "configSyncResult"};
    // Comparing neighbours is enough: if each name comes before the next, the whole chain is in
    // order. Other events may lie between two of them, and a repeated event counts by its first
    // occurrence.
    for (size_t i = 1; i < road.size(); ++i) {
        EXPECT_LT(indexOf(names, road[i - 1]), indexOf(names, road[i])) << road[i - 1] << " before " << road[i];
    }
    for (const Event& event : app.events()) EXPECT_TRUE(event.onSessionThread) << event.name;
    // The same 7 that stands in the connectResult detail above: the id from the connect answer is
    // what the source keeps.
    EXPECT_EQ(source->getClientId(), 7);
    EXPECT_EQ(source->getConnectionState(), wirelesscollaborationprotocol::StateMachine::STATE_WORK);
}

TEST_F(ClientFixture, LogInWithCodeSendsItUnchangedAndNeverLogsIt) {
    const std::string code = "735911";
    ReceiverPolicy policy;
    policy.receiverCode = code;
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("passwordRequire"));
    EXPECT_EQ(app.lastDetail("passwordRequire"), "6");
    // Typed on the application's thread, not the session thread.
    EXPECT_EQ(source->setPassword(code), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "0");
    // Despite the field's name, the receiver must get the digits as typed, here 735911, and no
    // digest of them.
    EXPECT_EQ(receiver().host()->lastVerifyRequest.verificationOfPinHash, code);
    // This check gives the next one its meaning: with no verify frame in the log, the code would
    // be absent from it for the wrong reason.
    EXPECT_TRUE(LogCapture::contains("VerificationOfPinHash")) << "the verify frame is logged, masked";
    EXPECT_FALSE(LogCapture::contains(code));
}

TEST_F(ClientFixture, WrongCodeThenTheRightOne) {
    const std::string code = "481516";
    ReceiverPolicy policy;
    policy.receiverCode = code;
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("passwordRequire"));
    EXPECT_EQ(source->setPassword("000000"), 0);
    ASSERT_TRUE(app.waitFor("authResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "1");
    // A refused code must not lead on to the connect. The log-in stays open for another try, and
    // the second code goes out without waiting for a new passwordRequire.
    EXPECT_EQ(app.count("connectResult"), 0);
    EXPECT_EQ(source->setPassword(code), 0);
    // The first authResult is already recorded, so the wait has to ask for two; asking for one
    // would be met at once by the old refusal.
    ASSERT_TRUE(app.waitFor("authResult", 2));
    ASSERT_TRUE(app.waitFor("connectResult"));
    // lastDetail shows the latest result only. Collecting the details in order proves there were
    // exactly two answers, "1" for the wrong code and then "0" for the right one.
    std::vector<std::string> results;
    for (const Event& event : app.events()) {
        if (event.name == "authResult") results.push_back(event.detail);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(LogCapture::contains(code));
}

TEST_F(ClientFixture, ForbiddenAfterTooManyWrongCodes) {
    ReceiverPolicy policy;
    policy.receiverCode = "123456";
    // With one attempt allowed, the first wrong code already uses up the limit, so the answer is
    // "2" here and not the "1" that WrongCodeThenTheRightOne gets.
    policy.maxVerifyAttempts = 1;
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("passwordRequire"));
    source->setPassword("999999");
    ASSERT_TRUE(app.waitFor("authResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "2");
    // An event that must not come cannot be waited for; the pause gives a stray connectResult time
    // to show up before the count.
    settle();
    EXPECT_EQ(app.count("connectResult"), 0);
}

TEST_F(ClientFixture, RefusedConnect) {
    ReceiverPolicy policy;
    policy.rejectCode = "unsupported_sender_type";
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    // A refusal carries -1 as the client id and an empty last field, and getClientId below must
    // agree with it.
    EXPECT_EQ(app.lastDetail("connectResult"), "false -1 ");
    // The closing of the channel is an event of its own, so it is awaited before isChannelClosed
    // is read.
    ASSERT_TRUE(app.waitFor("channelDisestablished"));
    EXPECT_EQ(app.count("connectResultInfo"), 0);
    EXPECT_TRUE(source->isChannelClosed());
    EXPECT_EQ(source->getClientId(), -1);
}

TEST_F(ClientFixture, AcceptedConnectSynchronisesModulesAndAsksForTheSix) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    // RemoteAnnotation is the last module in the list asked for. The counts below are read without
    // a further wait, so they rely on its callback coming after the other four.
    ASSERT_TRUE(app.waitFor("remoteAnnotationModuleSetupOk"));
    std::vector<std::string> calls = receiver().hostCalls();
    EXPECT_LT(indexOf(calls, "connectRequest"), indexOf(calls, "moduleSyncRequest"));
    std::vector<std::string> asked;
    for (const auto& module : receiver().host()->lastSetupRequest.modules) asked.push_back(module.name);
    EXPECT_EQ(asked, (std::vector<std::string>{"Streaming", "RemoteStreaming", "RemoteControl", "Moderation",
                                               "LaserPointer", "RemoteAnnotation"}));
    // Remote control has no set-up callback of its own.
    for (const char* name : {"streamingModuleSetupOk", "remoteStreamingModuleSetupOk", "moderationModuleSetupOk",
                             "laserPointerModuleSetupOk", "remoteAnnotationModuleSetupOk"}) {
        EXPECT_EQ(app.count(name), 1) << name;
    }
    // Six modules are bound though five callbacks were counted: RemoteControl is seen only here.
    EXPECT_EQ(source->boundOptionalModules().size(), 6u);
}

TEST_F(ClientFixture, ASetupAnswerWithASubsetAttachesOnlyThose) {
    ReceiverPolicy policy;
    // Meeting is not among the six modules the client asks for, so an answer naming it must not
    // attach it; the bound list below holds the other two only.
    policy.setupModules = std::vector<std::string>{"RemoteControl", "Moderation", "Meeting"};
    int port = startReceiver(policy);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("moderationModuleSetupOk"));
    settle();
    EXPECT_EQ(source->boundOptionalModules(), (std::vector<std::string>{"RemoteControl", "Moderation"}));
    for (const char* name : {"streamingModuleSetupOk", "remoteStreamingModuleSetupOk", "laserPointerModuleSetupOk",
                             "remoteAnnotationModuleSetupOk"}) {
        EXPECT_EQ(app.count(name), 0) << name;
    }
    // Empties the capture, so the line looked for below can only come from the calls that follow.
    LogCapture::clear();
    EXPECT_EQ(source->openStreaming(5), WCP_ERROR_NOT_READY);
    EXPECT_TRUE(LogCapture::contains("WCPSource::openStreaming streaming module not init"));
    EXPECT_EQ(source->startStreaming(5, false, wcpsourceprovider::STREAMING_POSITION_AUTO,
                                     wcpsourceprovider::STREAMING_TYPE_SCREEN),
              WCP_ERROR_NOT_READY);
}

TEST_F(ClientFixture, ConfigurationAndUserNameAfterTheConnect) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    EXPECT_EQ(source->updateInfo(wcpsourceprovider::INFO_TYPE_USER_NAME, "Ada"), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    wirelesscollaborationprotocol::BasicUpdateInfoNotificationParm seen;
    // The test learns of the new name by looking at the receiver, so it polls: at most 200 looks
    // with settle(25) between them, ending early once a name is there.
    for (int i = 0; i < 200 && seen.userName.empty(); ++i) {
        // The copied value is tested on the next line, so the lambda must have run by the time
        // inspectHost returns.
        receiver().inspectHost([&](wcptest::RecordingHost& host) { seen = host.lastUpdateInfo; });
        if (seen.userName.empty()) settle(25);
    }
    EXPECT_EQ(seen.userName, "Ada");
    EXPECT_EQ(seen.clientId, "7");
}

TEST_F(ClientFixture, IPv6AddressIsBracketed) {
    int port = startReceiver({}, sCert, sKey, true);
    // Port 0 means the receiver could not listen on the IPv6 loopback; the machine lacks it, so
    // the case is skipped and not failed.
    if (port == 0) GTEST_SKIP() << "no IPv6 loopback here";
    ASSERT_EQ(connectClient(port, "::1"), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    // The address is given bare, as ::1, and the client adds the brackets. Without them the colons
    // of the address could not be told from the one before the port.
    EXPECT_TRUE(LogCapture::contains("full ws path = wss://[::1]:" + std::to_string(port)));
}
