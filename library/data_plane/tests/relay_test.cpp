// The relays: each client report reaches the one session-controller operation it stands for with its
// values unchanged; with no callback it is dropped; after the callback is replaced or the facade
// de-initialised, the old callback hears nothing more, even of events on their way.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "peer_test_support.h"

using CommonDataPlane::DataPlane;
using Lines = std::vector<std::string>;

namespace {

char gFrame;

// Every relay, raised as a client would raise it, and what the session controller must see.
struct Relay {
    const char* name;
    std::function<void(DataPlane&)> raise;
    std::string expected;  // the recorded call; empty for a frame (counted apart)
    Lines lines;           // the facade's own lines
};

std::vector<Relay> relays() {
    return {
        {"offer", [](DataPlane& f) { f.onSdpOfferReady(CommonDataPlane::kMeeting, "v=0 offer"); },
         "onDataPlaneSdpOfferReady(2,v=0 offer)", {}},
        {"ice state closed", [](DataPlane& f) { f.onConnectionStateChange(CommonDataPlane::kModeration, CommonDataPlane::kIceClosed); },
         "onDataPlaneConnectionStateChange(1,6)", {}},
        {"ice state new", [](DataPlane& f) { f.onConnectionStateChange(CommonDataPlane::kStreaming, CommonDataPlane::kIceNew); },
         "onDataPlaneConnectionStateChange(0,0)", {}},
        {"candidate", [](DataPlane& f) { f.onIceCandidateUpdate(CommonDataPlane::kStreaming, "{\"candidate\":\"c\"}"); },
         "onDataPlaneIceCandidateUpdate(0,{\"candidate\":\"c\"})", {}},
        {"empty candidate", [](DataPlane& f) { f.onIceCandidateUpdate(CommonDataPlane::kMeeting, ""); },
         "onDataPlaneIceCandidateUpdate(2,)", {}},
        {"channel closed", [](DataPlane& f) { f.onDataChannelStateChange(CommonDataPlane::kModeration, CommonDataPlane::kChannelClosed); },
         "onDataPlaneDataChannelStateChange(1,3)", {}},
        {"channel open", [](DataPlane& f) { f.onDataChannelStateChange(CommonDataPlane::kStreaming, CommonDataPlane::kChannelOpen); },
         "onDataPlaneDataChannelStateChange(0,1)", {}},
        {"thumbnails",
         [](DataPlane& f) {
             char* a = new char[4]{'a', 'b', 'c', 0};
             char* b = new char[1]{0};
             f.onModerationThumbnail({{3, a}, {0, b}});
         },
         "onDataPlaneModerationThumbnail(2)", {}},
        {"windows closed", [](DataPlane& f) { f.onWindowsClosed(); }, "onDataPlaneWindowsClosed()", {}},
        {"frame", [](DataPlane& f) { f.onDataFrame(&gFrame, 1234567890123ul); }, "", {"onDataFrame++", "onDataFrame--"}},
        {"statistics", [](DataPlane& f) { f.onReceiveRTCStats("[{\"type\":\"candidate-pair\"}]"); },
         "onReceiveRTCStats([{\"type\":\"candidate-pair\"}])", {"onReceiveRTCStats++", "onReceiveRTCStats--"}},
        {"empty statistics", [](DataPlane& f) { f.onReceiveRTCStats(""); }, "onReceiveRTCStats()",
         {"onReceiveRTCStats++", "onReceiveRTCStats--"}},
    };
}

class RelayTest : public testing::Test {
protected:
    void SetUp() override { pctest::clearRecorded(); }
    DataPlane facade{&pctest::recordLine};
    dptest::RecordingDataPlaneCallback callback;
};

TEST_F(RelayTest, EachReportReachesItsOperationUnchanged) {
    facade.registercallback(&callback);
    for (const Relay& relay : relays()) {
        SCOPED_TRACE(relay.name);
        const size_t callsBefore = callback.calls().size(), framesBefore = callback.frames().size();
        pctest::clearRecorded();
        relay.raise(facade);
        EXPECT_EQ(dptest::facadeLines(), relay.lines);
        if (relay.expected.empty()) {
            ASSERT_EQ(callback.frames().size(), framesBefore + 1);
            EXPECT_EQ(callback.frames().back().data, &gFrame);
            EXPECT_EQ(callback.frames().back().timestampNs, 1234567890123ul);
            EXPECT_EQ(callback.calls().size(), callsBefore);
        } else {
            ASSERT_EQ(callback.calls().size(), callsBefore + 1);
            EXPECT_EQ(callback.calls().back(), relay.expected);
        }
    }
    // The list arrives with the client's records: the same bytes, the same buffers.
    ASSERT_EQ(callback.thumbnails().size(), 1u);
    EXPECT_EQ(callback.thumbnails()[0], (std::vector<std::string>{"abc", ""}));
}

TEST_F(RelayTest, WithoutACallbackReportsAreDroppedAndOnlyFramesAndStatisticsLog) {
    for (const char* how : {"never registered", "registered, then null", "deinit"}) {
        SCOPED_TRACE(how);
        DataPlane local(&pctest::recordLine);
        if (std::string(how) != "never registered") {
            local.registercallback(&callback);
            if (std::string(how) == "deinit")
                local.deinit();
            else
                local.registercallback(nullptr);
        }
        for (const Relay& relay : relays()) {
            SCOPED_TRACE(relay.name);
            pctest::clearRecorded();
            relay.raise(local);  // a thumbnail list nobody takes is freed here, not leaked
            EXPECT_EQ(dptest::facadeLines(), relay.lines);
        }
    }
    EXPECT_TRUE(callback.calls().empty());
    EXPECT_TRUE(callback.frames().empty());
}

// Relays keep arriving from several threads while the callback is taken away: once that returns,
// not one more call reaches it.
TEST_F(RelayTest, NothingReachesACallbackOnceItIsUnregisteredEvenWithEventsInFlight) {
    for (const char* how : {"registercallback(nullptr)", "another callback", "deinit"}) {
        SCOPED_TRACE(how);
        for (int round = 0; round < 20; ++round) {
            DataPlane local(&pctest::recordLine);
            dptest::RecordingDataPlaneCallback old, replacement;
            std::atomic<bool> gone{false};
            std::atomic<int> late{0};
            old.onCall = [&](const std::string&) {
                if (gone) ++late;
                std::this_thread::yield();
            };
            local.registercallback(&old);
            std::atomic<bool> stop{false};
            std::vector<std::thread> raisers;
            for (int t = 0; t < 3; ++t)
                raisers.emplace_back([&, t] {
                    while (!stop) {
                        if (t == 0) local.onConnectionStateChange(CommonDataPlane::kStreaming, CommonDataPlane::kIceChecking);
                        if (t == 1) local.onDataFrame(&gFrame, 1);
                        if (t == 2) local.onReceiveRTCStats("[]");
                    }
                });
            EXPECT_TRUE(old.waitFor([&] { return old.calls().size() + old.frames().size() > 10; }));
            if (std::string(how) == "deinit")
                local.deinit();
            else
                local.registercallback(std::string(how) == "another callback" ? &replacement : nullptr);
            gone = true;
            if (std::string(how) == "another callback") {
                EXPECT_TRUE(replacement.waitFor([&] { return replacement.calls().size() > 3; }));
            }
            stop = true;
            for (auto& raiser : raisers) raiser.join();
            EXPECT_EQ(late.load(), 0);
            pctest::clearRecorded();
        }
    }
}

// The callback may call into the facade from a relay (on the relay's own thread) while another
// thread replaces it: no deadlock either way.
TEST_F(RelayTest, ACallbackMayCallIntoTheFacadeFromARelay) {
    dptest::RecordingDataPlaneCallback reentrant;
    reentrant.onCall = [&](const std::string& name) {
        if (name == "onDataPlaneConnectionStateChange") {
            facade.getStats(CommonDataPlane::kStreaming);
            facade.registercallback(&reentrant);  // itself again: nothing to wait for
        }
        if (name == "onDataPlaneWindowsClosed") facade.registercallback(nullptr);  // unregisters itself
    };
    facade.registercallback(&reentrant);
    auto relays = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200; ++i) facade.onConnectionStateChange(CommonDataPlane::kStreaming, CommonDataPlane::kIceConnected);
    });
    for (int i = 0; i < 200; ++i) facade.registercallback(&reentrant);
    ASSERT_EQ(relays.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    facade.onWindowsClosed();
    EXPECT_EQ(reentrant.calls().size(), 201u);
    facade.onWindowsClosed();
    EXPECT_EQ(reentrant.calls().size(), 201u) << "it unregistered itself";
}

}  // namespace
