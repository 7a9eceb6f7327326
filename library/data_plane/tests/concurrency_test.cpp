// The facade called from several threads at once, as the session controller does (its main thread,
// its session thread, short-lived statistics threads): the factory's clients, a close against a
// deinit, and a start against a stop of one purpose. A start is held inside its capture set-up (the
// client's capturer seam) so that the other thread's call falls exactly into it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "peer_connection/peer_connection_client.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"

using CommonDataPlane::DataPlane;
using DataPlaneWebrtc::PeerConnectionClient;
using namespace std::chrono_literals;

namespace {

// Holds the thread that starts a screen share inside the client's capture set-up until released.
class HeldCapture {
public:
    void install(PeerConnectionClient* client) {
        client->setDesktopCapturerFactoryForTesting(
            [this](int, const webrtc::DesktopCaptureOptions&) -> std::unique_ptr<webrtc::DesktopCapturer> {
                mEntered.set_value();
                mRelease.wait();
                return nullptr;  // no screen: the connection carries sound only
            });
    }
    bool entered() { return mEntered.get_future().wait_for(30s) == std::future_status::ready; }
    void release() { mReleased.set_value(); }

private:
    std::promise<void> mEntered, mReleased;
    std::shared_future<void> mRelease = mReleased.get_future().share();
};

// Whether a call on another thread finishes within a bound far above its normal time. Used where a
// call must NOT finish while another is held: then the bound is only how long that is watched.
bool finishes(std::future<void>& call, std::chrono::milliseconds bound) {
    return call.wait_for(bound) == std::future_status::ready;
}

class ConcurrencyTest : public testing::Test {
protected:
    void SetUp() override {
        pctest::noSoundServer();
        facade.init();
        pctest::clearRecorded();
    }
    int order(const std::string& mark) {
        const auto lines = pctest::recorded();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(mark) != std::string::npos) return int(i);
        return -1;
    }

    DataPlane facade{&pctest::recordLine};
};

}  // namespace

// The session thread opens the moderator's preview while the main thread ends a share: each
// purpose's client is made and deleted by the one factory at the same time.
TEST_F(ConcurrencyTest, TwoPurposesOpenedAndClosedAtOnce) {
    constexpr int kRounds = 40;
    auto cycle = [&](CommonDataPlane::DataPlanePCType purpose) {
        for (int i = 0; i < kRounds; ++i) {
            EXPECT_TRUE(facade.open(purpose));
            facade.stop(purpose);
            facade.close(purpose);
        }
    };
    std::thread moderation(cycle, CommonDataPlane::kModeration);
    std::thread meeting(cycle, CommonDataPlane::kMeeting);
    cycle(CommonDataPlane::kStreaming);
    moderation.join();
    meeting.join();
    EXPECT_EQ(facade.factoryForTesting()->clientCount(), 0u);
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClient--"), 3 * kRounds);
}

// The factory's own client set under callers that never pause: clients made and deleted from four
// threads at once, as fast as they go. Every client made is deleted, and none is left in the set.
TEST_F(ConcurrencyTest, TheFactorysClientsMadeAndDeletedFromFourThreads) {
    constexpr int kThreads = 4, kRounds = 250;
    auto* factory = facade.factoryForTesting();
    ASSERT_NE(factory, nullptr);
    const size_t before = factory->clientCount();
    std::atomic<int> made{0};
    auto churn = [&] {
        for (int i = 0; i < kRounds; ++i) {
            PeerConnectionClient* client = factory->createPeerConnectionClient();
            if (client == nullptr) continue;
            ++made;
            factory->deletePeerConnectionClient(client);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(churn);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(made.load(), kThreads * kRounds);
    EXPECT_EQ(factory->clientCount(), before);
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClient--"), kThreads * kRounds);
}

// A close waits for a start under way on another thread; a deinit meanwhile (the application
// quitting) finds the purpose already taken out, and must neither delete the factory under that
// start nor leave its client to nobody.
TEST_F(ConcurrencyTest, ADeinitWaitsForACloseUnderWay) {
    ASSERT_TRUE(facade.open(CommonDataPlane::kStreaming));
    facade.setupStreaming(1, 0, false);
    HeldCapture held;
    held.install(facade.clientForTesting(CommonDataPlane::kStreaming));
    auto start = std::async(std::launch::async, [&] { facade.start(CommonDataPlane::kStreaming); });
    ASSERT_TRUE(held.entered());
    auto close = std::async(std::launch::async, [&] { facade.close(CommonDataPlane::kStreaming); });
    ASSERT_TRUE(pctest::waitForRecorded("close++"));
    auto deinit = std::async(std::launch::async, [&] { facade.deinit(); });
    ASSERT_TRUE(pctest::waitForRecorded("deinit++"));
    EXPECT_FALSE(finishes(deinit, 1s)) << "deinit went ahead while the start was held";
    held.release();
    ASSERT_TRUE(finishes(start, 60s));
    ASSERT_TRUE(finishes(close, 60s));
    ASSERT_TRUE(finishes(deinit, 60s));
    // The client was deleted, with the engine's threads still running, before the factory went.
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClient--"), 1);
    EXPECT_LT(order("~PeerConnectionClient--"), order("~PeerConnectionClientFactory++"));
    EXPECT_EQ(facade.factoryForTesting(), nullptr);
}

// The user stops a share on the main thread while the session thread is still starting it: the
// stop waits for the start, so the connection the start made is the one the stop closes.
TEST_F(ConcurrencyTest, AStopWaitsForAStartOfTheSamePurpose) {
    ASSERT_TRUE(facade.open(CommonDataPlane::kStreaming));
    facade.setupStreaming(1, 0, false);
    PeerConnectionClient* client = facade.clientForTesting(CommonDataPlane::kStreaming);
    HeldCapture held;
    held.install(client);
    auto start = std::async(std::launch::async, [&] { facade.start(CommonDataPlane::kStreaming); });
    ASSERT_TRUE(held.entered());
    auto stop = std::async(std::launch::async, [&] { facade.stop(CommonDataPlane::kStreaming); });
    ASSERT_TRUE(pctest::waitForRecorded("stop++"));
    EXPECT_FALSE(finishes(stop, 1s)) << "the stop ran inside the start";
    held.release();
    ASSERT_TRUE(finishes(start, 60s));
    ASSERT_TRUE(finishes(stop, 60s));
    EXPECT_EQ(client->peerConnection(), nullptr) << "the start's connection was closed by the stop";
    EXPECT_LT(order("startStreaming--"), order("stopStreaming++"));
    // The client is as a stopped one: a new start makes its connection and offer as usual.
    dptest::RecordingDataPlaneCallback callback;
    facade.registercallback(&callback);
    client->registerCallback(&facade);
    facade.setupStreaming(0, 0, false);  // sound only: the held capture is not asked again
    ASSERT_TRUE(facade.start(CommonDataPlane::kStreaming));
    EXPECT_TRUE(callback.waitFor([&] { return !callback.offers().empty(); }));
    facade.registercallback(nullptr);
}
