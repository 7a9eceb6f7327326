// The connection's event worker (events raised without waiting, such as the login cancel): it runs
// them in order, and stopping the connection, from any thread and from inside an up-call of the
// worker's own event, neither deadlocks nor leaves the worker behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "protocol/protocol.h"
#include "protocol/state_machine.h"
#include "protocol_testing/harness.h"

using namespace wcptest;
using S = wcp::StateMachine;

namespace {

// A flag one thread raises and another waits for; a wait that runs out fails the test, not hangs it.
class Signal {
public:
    void raise() {
        std::lock_guard<std::mutex> lock(mMutex);
        mRaised = true;
        mCondition.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCondition.wait_for(lock, std::chrono::seconds(20), [this] { return mRaised; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mRaised = false;
};

size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

class EventWorker : public ::testing::Test {
protected:
    void SetUp() override {
        protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
        protocol->setCallbackFunctionHandler(&host);
        ASSERT_EQ(protocol->start(&channels.client(), 0, 0, false), 1);
        // A cancel in the verify step ends the connection with the closeChannel up-call.
        protocol->getStateMachine()->setState(S::STATE_AUTHENTICATION_VERIFY);
    }
    void TearDown() override {
        if (protocol) protocol->stop();
    }

    FakePlatform platform;
    ChannelPair channels;
    RecordingHost host;
    std::unique_ptr<wcp::Protocol> protocol;
};

TEST_F(EventWorker, RunsAPostedEventOnItsOwnThread) {
    Signal done;
    std::thread::id ranOn;
    host.onUpCall = [&](const std::string& name) {
        if (name != "closeChannel") return;
        ranOn = std::this_thread::get_id();
        done.raise();
    };
    protocol->postEventToStateMachine(S::EVENT_FAILURE);
    ASSERT_TRUE(done.wait());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_DISCONNECT);
}

TEST_F(EventWorker, StopFromInsideAnUpCallOfTheWorkerReturns) {
    const size_t threadsBefore = threadCount();
    Signal stopped;
    int stopResult = -1;
    host.onUpCall = [&](const std::string& name) {
        if (name != "closeChannel") return;
        stopResult = protocol->stop();  // on the worker, inside its own event
        stopped.raise();
    };
    protocol->postEventToStateMachine(S::EVENT_FAILURE);
    ASSERT_TRUE(stopped.wait());
    EXPECT_EQ(stopResult, 1);
    // Events after the stop are dropped; the destructor joins the worker that stopped itself.
    protocol->postEventToStateMachine(S::EVENT_SUCCESS);
    protocol.reset();
    EXPECT_EQ(host.names(), std::vector<std::string>{"closeChannel"});
    EXPECT_EQ(threadCount(), threadsBefore);  // joined, not left running on its own
}

TEST_F(EventWorker, EventsPostedBeforeAStopStillRun) {
    protocol->postEventToStateMachine(S::EVENT_FAILURE);
    protocol->stop();  // joins the worker after it ran what was queued
    EXPECT_EQ(host.names(), std::vector<std::string>{"closeChannel"});
    protocol->postEventToStateMachine(S::EVENT_FAILURE);
    protocol.reset();
    EXPECT_EQ(host.names(), std::vector<std::string>{"closeChannel"});
}

TEST_F(EventWorker, PostsFromManyThreadsWhileAnotherStops) {
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i) {
        posters.emplace_back([this] {
            for (int n = 0; n < 200; ++n) protocol->postEventToStateMachine(S::EVENT_SUCCESS);
        });
    }
    std::thread stopper([this] { protocol->stop(); });
    for (auto& poster : posters) poster.join();
    stopper.join();
    protocol.reset();
    SUCCEED();
}

}  // namespace
