// The threads that meet in a source: operations from the application's threads never wait for the
// session thread, and stop() or the destructor from inside the source's own callbacks defer the
// teardown until the callback has returned.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "client_fixture.h"

using namespace clienttest;
using namespace wcpsourceprovider;

namespace {

const std::string kCandidate = "candidate:1 1 udp 2122260223 192.0.2.10 54321 typ host";

}  // namespace

// The data plane's shape: the session thread waits for the signalling thread, which meanwhile
// sends a local candidate through setupStreaming. The operation must return while the session
// thread is blocked, and its frame goes out once the session thread runs again.
TEST_F(ClientFixture, OperationFromAnotherThreadReturnsWhileTheSessionThreadWaitsForIt) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("streamingModuleSetupOk"));
    ASSERT_TRUE(app.waitFor("configSyncResult"));

    std::promise<int32_t> answer;
    std::future<int32_t> answered = answer.get_future();
    bool returnedWhileBlocked = false;
    std::thread signalling;
    session.run([&] {
        signalling = std::thread([&] { answer.set_value(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "", kCandidate)); });
        returnedWhileBlocked = answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    signalling.join();
    EXPECT_TRUE(returnedWhileBlocked);
    EXPECT_EQ(answered.get(), WCP_OK);
    ASSERT_TRUE(receiver().waitForReceived("Streaming.Setup"));
    EXPECT_EQ(receiver().receivedCount("192.0.2.10 54321"), 1);
}

// Several application threads use the handlers while the session thread dispatches and the
// receiver ends the connection under them (run under ThreadSanitizer too). Every call returns 0
// or -32765 (no handler any more), and nothing is sent after the channel has closed.
TEST_F(ClientFixture, OperationsFromSeveralThreadsWhileTheConnectionEnds) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_TRUE(app.waitFor("configSyncResult"));

    std::atomic<bool> stopThreads{false};
    std::atomic<int> unexpected{0};
    std::atomic<int> calls{0};
    auto check = [&](int32_t result) {
        ++calls;
        if (result != WCP_OK && result != WCP_ERROR_NOT_READY) ++unexpected;
    };
    std::vector<std::function<void(int)>> work = {
        [&](int i) { check(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "", kCandidate + " " + std::to_string(i))); },
        [&](int i) {
            check(source->openStreaming(4));
            check(source->controlLaserPointer(5, 1, i % 100, i % 50));
        },
        [&](int) {
            check(source->configSync(CONFIG_TYPE_FEATURE));
            check(source->openRemoteAnnotation(6));
            (void)source->boundOptionalModules();
        },
        [&](int i) {
            check(source->updateInfo(INFO_TYPE_USER_NAME, "Sender " + std::to_string(i)));
            check(source->openRemoteControl(7));
            check(source->listSyncModeration());
        },
    };
    std::vector<std::thread> threads;
    // Also when an assertion below ends the test early: no thread may outlive the source it uses.
    struct Joiner {
        std::atomic<bool>& stop;
        std::vector<std::thread>& threads;
        ~Joiner() {
            stop = true;
            for (auto& thread : threads)
                if (thread.joinable()) thread.join();
        }
    } joiner{stopThreads, threads};
    for (auto& job : work) {
        threads.emplace_back([&, job] {
            // A short pause between calls: four threads calling flat out outrun the session
            // thread that sends their frames on a small, busy machine, and the close then waits
            // behind an ever longer queue.
            for (int i = 0; !stopThreads.load(); ++i) {
                job(i);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    }
    ASSERT_TRUE(receiver().waitForReceived("Streaming.Setup", 50));
    receiver().closeConnection();
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    int afterClose = calls.load();
    while (calls.load() < afterClose + 200) std::this_thread::yield();
    stopThreads = true;
    for (auto& thread : threads) thread.join();
    threads.clear();

    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.count("channelDisestablished"), 1);
    EXPECT_TRUE(source->boundOptionalModules().empty());
    EXPECT_EQ(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "", kCandidate), WCP_ERROR_NOT_READY);
}

// ---- stop() and delete from inside the source's callbacks

namespace {

// The session controller's reaction to an ending connection, made from inside the callback itself:
// ask the provider to remove the source, stop it and (in the delete cases) delete it.
class StoppingApplication : public RecordingApplication {
public:
    using RecordingApplication::RecordingApplication;

    std::string stopIn;
    bool alsoDelete = false;
    WCPSourceProvider* provider = nullptr;
    WCPSource** owner = nullptr;

    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override {
        RecordingApplication::connectResult(accepted, clientId, receiverName);
        maybeStop(accepted ? "connectResult(true)" : "connectResult(false)");
    }
    void channelDisestablished() override {
        RecordingApplication::channelDisestablished();
        maybeStop("channelDisestablished");
    }
    void disconnectResult(bool result) override {
        RecordingApplication::disconnectResult(result);
        maybeStop("disconnectResult");
    }
    void authResult(int result) override {
        RecordingApplication::authResult(result);
        maybeStop("authResult");
    }
    void streamingModuleSetupOk() override {
        RecordingApplication::streamingModuleSetupOk();
        maybeStop("streamingModuleSetupOk");
    }
    void configSyncResult(std::map<std::string, std::string> config) override {
        RecordingApplication::configSyncResult(config);
        maybeStop("configSyncResult");
    }

private:
    void maybeStop(const std::string& name) {
        if (name != stopIn || stopped) return;
        stopped = true;
        provider->destroySource();
        WCPSource* target = *owner;
        EXPECT_EQ(target->stop(), WCP_OK);
        if (alsoDelete) {
            source = nullptr;
            *owner = nullptr;
            delete target;
        }
        record("stopped");
    }
    bool stopped = false;
};

struct StopCase {
    const char* name;
    const char* callback;
    bool alsoDelete;
    bool refuseConnect;
    bool receiverCloses;  // the receiver ends a working connection
};

class StopFromCallback : public ClientFixture, public ::testing::WithParamInterface<StopCase> {
protected:
    StoppingApplication stopping{session.thread()};
};

}  // namespace

TEST_P(StopFromCallback, DefersTheTeardownAndRemovesTheSourceOnce) {
    const StopCase& c = GetParam();
    ReceiverPolicy policy;
    if (c.refuseConnect) policy.rejectCode = "RejectByUser";
    int port = startReceiver(policy);
    ASSERT_EQ(provider.setSourceProviderCallbackFunctionHandler(&stopping), 0);
    stopping.stopIn = c.callback;
    stopping.alsoDelete = c.alsoDelete;
    stopping.provider = &provider;
    stopping.owner = &source;
    int32_t started = -1;
    session.run([&] {
        source = provider.createSource("127.0.0.1", port);
        ASSERT_NE(source, nullptr);
        stopping.source = source;
        source->setSourceCallbackFunctionHandler(&stopping);
        source->setAuthenticationTypePasswordSupport(true);
        started = source->start();
    });
    ASSERT_EQ(started, 0);
    if (c.receiverCloses) {
        ASSERT_TRUE(stopping.waitFor("configSyncResult"));
        receiver().closeConnection();
    }
    ASSERT_TRUE(stopping.waitFor("stopped")) << c.callback;
    settle();
    EXPECT_EQ(stopping.count("providerRemoveSource"), 1);
    // After the stop the application hears nothing more of this source.
    std::vector<std::string> names = stopping.names();
    auto at = std::find(names.begin(), names.end(), "stopped");
    EXPECT_EQ(at + 1, names.end()) << "after the stop: " << (at + 1 != names.end() ? *(at + 1) : "");
    // Whatever the case left, a source on the session thread still tears down cleanly.
    session.run([&] {});
    if (!c.alsoDelete) {
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "", kCandidate), WCP_ERROR_NOT_READY);
    } else {
        EXPECT_EQ(source, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Teardown, StopFromCallback,
    ::testing::Values(StopCase{"refusedConnectStop", "connectResult(false)", false, true, false},
                      StopCase{"refusedConnectDelete", "connectResult(false)", true, true, false},
                      StopCase{"acceptedConnectDelete", "connectResult(true)", true, false, false},
                      StopCase{"channelClosedAfterRefusalDelete", "channelDisestablished", true, true, false},
                      StopCase{"channelClosedByReceiverStop", "channelDisestablished", false, false, true},
                      StopCase{"channelClosedByReceiverDelete", "channelDisestablished", true, false, true},
                      StopCase{"disconnectStop", "disconnectResult", false, false, true},
                      StopCase{"disconnectDelete", "disconnectResult", true, false, true},
                      StopCase{"authResultStop", "authResult", false, false, false},
                      StopCase{"authResultDelete", "authResult", true, false, false},
                      StopCase{"featureSetupStop", "streamingModuleSetupOk", false, false, false},
                      StopCase{"featureSetupDelete", "streamingModuleSetupOk", true, false, false},
                      StopCase{"configSyncDelete", "configSyncResult", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a source ending while another thread is inside it

namespace {

struct InsideCase {
    const char* name;
    const char* inside;  // the handler's entry line: the other thread is held there
    std::function<int32_t(WCPSource&)> call;
};

class DeletedWhileInside : public ClientFixture, public ::testing::WithParamInterface<InsideCase> {};

}  // namespace

// The session controller deletes a source on its own thread while the data plane's thread is inside
// a setup operation: that operation finishes without the source it no longer has (it does not look
// the source up again), and the deletion waits for it.
TEST_P(DeletedWhileInside, TheOperationEndsAndTheDeletionWaitsForIt) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("remoteAnnotationModuleSetupOk"));
    WCPSource* doomed = source;
    struct Release {
        ~Release() { LogCapture::release(); }
    } release;
    LogCapture::holdAt(GetParam().inside);
    auto inside = std::async(std::launch::async, [&] { return GetParam().call(*doomed); });
    ASSERT_TRUE(LogCapture::waitHeld(std::chrono::seconds(10)));
    source = nullptr;
    app.source = nullptr;
    LogCapture::clear();
    auto deleting = std::async(std::launch::async, [&] { delete doomed; });
    // The teardown is under way on the session thread: the source no longer answers for itself.
    const bool tornDown = LogCapture::waitFor("WCPMessageChannel::stop++", std::chrono::seconds(10));
    LogCapture::release();
    EXPECT_TRUE(tornDown);
    const int32_t result = inside.get();
    EXPECT_TRUE(result == WCP_OK || result == WCP_ERROR_NOT_READY) << result;
    deleting.get();
}

INSTANTIATE_TEST_SUITE_P(
    Threads, DeletedWhileInside,
    ::testing::Values(InsideCase{"setupStreaming", "WCPStreamingHandler::setupStreaming++",
                                 [](WCPSource& s) { return s.setupStreaming(3, STREAMING_TYPE_SCREEN, "", kCandidate); }},
                      InsideCase{"setupModeration", "WCPModerationHandler::setupModeration++",
                                 [](WCPSource& s) { return s.setupModeration(0, MODERATION_SESSION_FILE, "", kCandidate); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A request the receiver leaves unanswered is given up by the engine's timer; its failed answer
// reaches the handler on the session thread, where the disconnect answer deletes the handlers: the
// deletion cannot come while the handler is answering.
TEST_F(ClientFixture, AGivenUpRequestIsAnsweredOnTheSessionThread) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port, "127.0.0.1", 1000, 5000), 0);
    ASSERT_TRUE(app.waitFor("remoteAnnotationModuleSetupOk"));
    std::thread::id sessionThread;
    session.run([&] { sessionThread = std::this_thread::get_id(); });
    struct Release {
        ~Release() { LogCapture::release(); }
    } release;
    LogCapture::holdAt("WCPStreamingHandler::openResponse++");
    ASSERT_EQ(source->openStreaming(3), WCP_OK);  // this receiver answers no streaming request
    std::thread::id held;
    ASSERT_TRUE(LogCapture::waitHeld(std::chrono::seconds(30), &held));
    EXPECT_EQ(held, sessionThread) << "the given-up answer ran on the timer thread";
    // The disconnect's answer deletes the feature handlers on the session thread. Watched for a
    // while: it must not do so while the held handler answers.
    ASSERT_EQ(source->disconnectSource(), WCP_OK);
    const bool deletedUnderIt = LogCapture::waitFor("~WCPStreamingHandler++", std::chrono::seconds(2));
    LogCapture::release();
    EXPECT_FALSE(deletedUnderIt);
    EXPECT_TRUE(LogCapture::waitFor("WCPStreamingHandler::openResponse--", std::chrono::seconds(10)));
}

// The connection operations on another thread while the session thread ends the source (run under
// ThreadSanitizer too): each finds the protocol whole or finds none.
TEST_F(ClientFixture, ConnectionOperationsWhileTheSourceStops) {
    int port = startReceiver();
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        std::string senderType = "sender";
        while (!done) {
            source->checkversion(senderType);
            source->connectToSink();
            source->startAuth();
            source->disconnectSource();
            (void)source->getConnectionState();
            ++rounds;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    while (rounds.load() < 20) std::this_thread::yield();
    EXPECT_EQ(source->stop(), WCP_OK);
    const int afterStop = rounds.load();
    while (rounds.load() < afterStop + 20) std::this_thread::yield();
    done = true;
    worker.join();
    EXPECT_EQ(source->getConnectionState(), wirelesscollaborationprotocol::StateMachine::STATE_START);
}
