// The engine is reached from the API, channel and timer threads at once. These runs are meant for
// ThreadSanitizer and AddressSanitizer; they assert only what must hold whatever the interleaving.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "protocol_testing/connection.h"

using namespace wcptest;
using S = wcp::StateMachine;

namespace {

TEST(EngineThreads, TimersChannelAndApiAtOnce) {
    ConnectionPair pair;
    // The handshake finishes before any other thread starts. The ASSERT below may return from the
    // test, and a std::thread still joinable at that point would call std::terminate.
    pair.connectAndPump();
    ASSERT_EQ(pair.clientState(), S::STATE_WORK);
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop) pair.clientPlatform.advance(1000);
    });
    std::thread api([&] {
        for (int i = 0; i < 200; ++i) {
            // A fresh record per round goes out of scope right after the call, while the other two
            // threads are still running.
            wcp::BasicConfigSyncRequestParm parm;
            pair.client->getBasicModule()->configSync(parm);
            (void)pair.client->getClientId();
        }
    });
    for (int i = 0; i < 200; ++i) {
        pair.channels.pump(50);
        // The params are an array, not an object, so looking up a named member in them finds
        // nothing.
        pair.channels.inject(0, R"({"jsonrpc":"2.0","method":"keepalive","params":["x"]})");
    }
    // The API thread is joined before stop is set, so the clock keeps advancing through all 200 of
    // its rounds.
    api.join();
    stop = true;
    timer.join();
    // Delivers what the API thread queued after the loop's last pump, before the state is read.
    pair.channels.pump();
    EXPECT_EQ(pair.clientState(), S::STATE_WORK);
}

TEST(EngineThreads, IdsStayUniqueAcrossThreads) {
    FakePlatform platform;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    std::vector<int> ids[4];
    std::vector<std::thread> threads;
    for (auto& list : ids) {
        // list is a reference, so the capture binds to an element of ids, which outlives the loop
        // round. Each thread fills its own vector and needs no lock; only the id counter is
        // contended.
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) list.push_back(protocol.getLastNoneUseMessageId());
        });
    }
    for (auto& t : threads) t.join();
    std::vector<int> all;
    for (auto& list : ids) all.insert(all.end(), list.begin(), list.end());
    // Sorting puts equal ids side by side, the only place adjacent_find looks. Four threads with
    // 1000 ids each must give 4000.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), 4000u);
}

TEST(EngineThreads, RegistryAcrossThreads) {
    FakePlatform platform;
    wcp::Protocol protocol(&platform, wcp::CLIENT);
    std::thread creator([&] {
        // Even rounds create "Moderation" and odd ones "Streaming", so each name is requested 100
        // times, mostly as a repeat.
        for (int i = 0; i < 200; ++i) protocol.createOptionalModule(i % 2 ? "Streaming" : "Moderation", wcp::MODULE_SUPPORT_CLIENT);
    });
    // The result is dropped because a lookup may run before round 1 creates the module; only the
    // one after join must succeed.
    for (int i = 0; i < 200; ++i) (void)protocol.getOptionModule("Streaming", wcp::CLIENT);
    creator.join();
    EXPECT_NE(protocol.getOptionModule("Streaming", wcp::CLIENT), nullptr);
}

}  // namespace
