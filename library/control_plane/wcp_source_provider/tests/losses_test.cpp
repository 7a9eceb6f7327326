// Ends of a connection: the receiver closes, goes silent, both; the application stops twice or
// while the connection is still being set up. Each loss is reported once, on the session thread.
#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QTcpServer>
#include <atomic>

#include "client_fixture.h"

using namespace clienttest;

namespace {

int countOnSessionThread(RecordingApplication& app, const std::string& name) {
    int n = 0;
    for (const Event& event : app.events()) n += event.name == name && event.onSessionThread ? 1 : 0;
    return n;
}

// The end of the connection was reported once, as a socket's loss, and its channel is closed.
void expectOneLoss(RecordingApplication& app, const wcpsourceprovider::WCPSource& source) {
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.lastDetail("disconnectResult"), "true");
    EXPECT_EQ(app.count("channelDisestablished"), 1);
    EXPECT_TRUE(source.isChannelClosed());
}

}  // namespace

TEST_F(ClientFixture, ReceiverClosesReportsOneLoss) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    receiver().closeConnection();
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    settle();
    expectOneLoss(app, *source);
    EXPECT_TRUE(source->boundOptionalModules().empty());
    // After the loss every module operation is refused.
    EXPECT_EQ(source->configSync(wcpsourceprovider::CONFIG_TYPE_FEATURE), wcpsourceprovider::WCP_ERROR_NOT_READY);
    EXPECT_EQ(source->setPassword("1234"), wcpsourceprovider::WCP_ERROR_NOT_READY);
}

struct SilenceCase {
    const char* name;
    bool closeAfterTimeout;
};

class SilentReceiver : public ClientFixture, public ::testing::WithParamInterface<SilenceCase> {};

// The client's keepalive time-out is made short so the time-out path runs in seconds.
TEST_P(SilentReceiver, TimeOutReportsOnceOnTheSessionThread) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port, "127.0.0.1", 300, 1500), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    receiver().setSilent(true);
    ASSERT_TRUE(app.waitFor("disconnectResult", 1, std::chrono::seconds(20)));
    EXPECT_EQ(app.lastDetail("disconnectResult"), "false");
    if (GetParam().closeAfterTimeout) receiver().closeConnection();
    settle(2500);  // more time-out checks fall due meanwhile
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.count("channelDisestablished"), 1);
    // The teardown ran on the session thread, not on the timer thread.
    EXPECT_EQ(countOnSessionThread(app, "disconnectResult"), 1);
    EXPECT_EQ(countOnSessionThread(app, "channelDisestablished"), 1);
    EXPECT_TRUE(source->isChannelClosed());
}

INSTANTIATE_TEST_SUITE_P(Losses, SilentReceiver,
                         ::testing::Values(SilenceCase{"silent", false}, SilenceCase{"silentThenClosed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientFixture, CloseBeforeTheTimeOutReportsOnlyTheClose) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port, "127.0.0.1", 300, 1500), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    receiver().closeConnection();
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    settle(2500);  // a time-out would have fallen due by now
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.lastDetail("disconnectResult"), "true");
    EXPECT_EQ(app.count("channelDisestablished"), 1);
}

// Basic.Disconnect is out and the receiver, instead of answering, closes: the loss is still the
// connection's end, reported once, and the channel closes.
TEST_F(ClientFixture, ALossWhileTheDisconnectIsUnansweredIsReported) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    receiver().setSilent(true);
    EXPECT_EQ(source->disconnectSource(), 0);
    ASSERT_TRUE(receiver().waitForReceived("\"Basic.Disconnect\""));
    receiver().closeConnection();
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    settle();
    expectOneLoss(app, *source);
}

// Answered, the disconnect closes the channel: the socket's close after it is no second report.
TEST_F(ClientFixture, TheCloseAfterAnAnsweredDisconnectIsNoSecondReport) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    EXPECT_EQ(source->disconnectSource(), 0);
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    receiver().closeConnection();
    settle();
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.count("channelDisestablished"), 1);
}

TEST_F(ClientFixture, StopTwiceAndNoCallbackAfterStop) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    size_t before = app.events().size();
    EXPECT_EQ(source->stop(), 0);
    EXPECT_EQ(source->stop(), 0);
    receiver().closeConnection();
    settle();
    EXPECT_EQ(app.events().size(), before);
    EXPECT_EQ(source->getConnectionState(), wirelesscollaborationprotocol::StateMachine::STATE_START);
}

TEST_F(ClientFixture, StopWhileTheConnectionIsBeingSetUp) {
    // Accepts TCP and never answers the TLS handshake: the connection stays in its first state.
    QTcpServer* mute = nullptr;
    int port = 0;
    session.run([&] {
        mute = new QTcpServer();
        mute->listen(QHostAddress::LocalHost, 0);
        port = mute->serverPort();
    });
    ASSERT_EQ(connectClient(port), 0);
    settle(200);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(source->stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(900));
    delete source;
    source = nullptr;
    EXPECT_EQ(app.count("authResult"), 0);
    session.run([&] { delete mute; });
}

TEST_F(ClientFixture, StopOverlappingAStartWaitsForIt) {
    int port = startReceiver();
    std::atomic<bool> started{false};
    session.run([&] {
        source = provider.createSource("127.0.0.1", port);
        source->setSourceCallbackFunctionHandler(&app);
        app.source = source;
        // The start runs after this returns, while the test thread is already stopping.
        QMetaObject::invokeMethod(QThread::currentThread()->eventDispatcher(), [&] {
            source->start();
            started = true;
        }, Qt::QueuedConnection);
    });
    EXPECT_EQ(source->stop(), 0);
    EXPECT_TRUE(started.load());
    delete source;
    source = nullptr;
    settle();
}

TEST_F(ClientFixture, StopBeforeAnyStartWaitsAboutASecond) {
    session.run([&] { source = provider.createSource("127.0.0.1", 9); });
    ASSERT_NE(source, nullptr);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(source->stop(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(950));
}

TEST_F(ClientFixture, StopDuringTheVersionCheckStartsNoLogIn) {
    int port = startReceiver();
    app.drive = false;  // the version check is never sent: the connection waits in that state
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("createBasicOpenInfo"));
    EXPECT_EQ(source->getConnectionState(), wirelesscollaborationprotocol::StateMachine::STATE_CHECKVERSION);
    EXPECT_EQ(source->stop(), 0);
    settle();
    EXPECT_EQ(app.count("channelEstablished"), 0);
    for (const std::string& call : receiver().hostCalls()) EXPECT_NE(call, "openRequest");
}
