// Discovery on a link where someone misbehaves, inside the test's private network namespace: a
// host flooding the mDNS port, a host announcing a receiver's "id" from its own address, a firewall
// refusing every query, and what must not happen after close or between two discoveries.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "discovery/device_discovery.h"
#include "discovery_test_support.h"

namespace {

using namespace std::chrono_literals;
using Sender::DeviceDiscovery;
using Sender::DeviceListManager;
using namespace discoverytest;

class Hostile : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    LogCapture log;
    FakeBridge bridge;
};

// The multicast socket is read on the thread that owns it, the UI thread in the application. A
// flood from one host must not stop that thread's event loop, nor fill the store or the list.
TEST_F(Hostile, AFloodOnTheMdnsPortLeavesTheEventLoopRunningAndTheStoreBounded) {
    DeviceDiscovery discovery;
    discovery.setCallbackFunctionHandler(&bridge);
    discovery.open();
    ASSERT_TRUE(discovery.isActive());
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();

    DatagramFlood flood("127.0.0.2", 2000);
    ASSERT_TRUE(flood.start(4s));
    size_t largestStore = 0;
    const LoopWatch watch = watchEventLoop(6s, [&] {
        largestStore = std::max(largestStore, discovery.deviceListManager()->getDeviceInfoListSize());
    });
    flood.stop();
    ASSERT_GT(flood.sent(), 10000u) << "no flood to speak of";

    // A blocked loop shows as one gap as long as the flood (4 s); a busy machine's late turns are far
    // from that.
    EXPECT_LT(watch.longestGap, 2000ms) << "the event loop stood still during the flood";
    EXPECT_GT(largestStore, 0u) << "nothing of the flood was read";
    EXPECT_LE(largestStore, DeviceListManager::kMaxRecordsPerSource);
    // The list the user sees, from the search pass over that store.
    ASSERT_TRUE(waitUntil([&] { return bridge.results() >= 1; }, 15s));
    EXPECT_LE(bridge.last().size(), Sender::kMaxListedDevices);
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
}

// Receiver "Room 1" answers from 127.0.0.2; another host answers every query with a record of the
// same "id" (and a higher age, a name and the product's solution) from 127.0.0.3.
TEST_F(Hostile, ARecordClaimingAReceiversIdFromAnotherAddressDoesNotMoveIt) {
    AnsweringProcess receiver;
    ASSERT_TRUE(receiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2", "--mdns-id",
                                "room-1", "--mdns-hostname", "Room 1", "--mdns-age", "7"},
                               "listening on"))
        << receiver.output();
    DeviceDiscovery::Seams seams;
    seams.recordLifeTimeSeconds = 3;
    DeviceDiscovery discovery(seams);
    ASSERT_TRUE(openReporting(discovery, bridge));
    std::vector<DeviceInfo> listed = bridge.awaitResult(1, 10s);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].mdnsIp, "127.0.0.2");

    const nlohmann::json forged = {{"id", "room-1"},    {"hostname", "Not Room 1"},      {"ipaddr", "127.0.0.3"},
                                   {"age", 100000},     {"solution", Sender::kOwnSolution}, {"ssid", ""}};
    const nlohmann::json table = nlohmann::json::array(
        {{{"message", {{"answers", {{{"name", "x._wps_pairing._tcp.local."}, {"type", 16},
                                     {"txt", {"PAIRING_INFO=" + forged.dump()}}}}}}}}});
    AnsweringProcess forger;
    ASSERT_TRUE(startResponder(forger, table.dump(), {"--source", "127.0.0.3", "--when", "query"})) << forger.output();
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& record : storedRecords(discovery))
            if (record.find("Not Room 1") != std::string::npos) return true;
        return false;
    })) << "the forged record never reached the store";

    // Three passes with both in the store: the room stays where it answers from, under its name.
    const int passes = bridge.results();
    for (int pass = passes + 1; pass <= passes + 3; ++pass) {
        listed = bridge.awaitResult(pass, 15s);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].mdnsIp, "127.0.0.2") << "pass " << pass;
        EXPECT_EQ(listed[0].hostName, "Room 1") << "pass " << pass;
    }
    forger.stop();

    // A receiver that really moves is followed once its old address has gone quiet.
    receiver.stop();
    AnsweringProcess moved;
    ASSERT_TRUE(moved.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.4", "--mdns-id",
                             "room-1", "--mdns-hostname", "Room 1", "--mdns-age", "8"},
                            "listening on"))
        << moved.output();
    EXPECT_TRUE(waitUntil([&] {
        const auto last = bridge.last();
        return last.size() == 1 && last[0].mdnsIp == "127.0.0.4";
    }, 30s)) << "the receiver's new address was never taken";
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
}

// Every query refused, as by a firewall that drops outgoing mDNS: the querying socket is replaced
// once per 1000 ms cycle, not as fast as the thread can go, and the failure is logged once.
TEST_F(Hostile, SendsThatAlwaysFailAreTriedOncePerCycle) {
    std::atomic<int> opened{0};
    std::mutex timesMutex;
    std::vector<Clock::time_point> times;
    DeviceDiscovery::Seams seams;
    // A socket of another family: getsockname works, every sendto to the group fails.
    seams.openMdnsSocket = [&] {
        ++opened;
        std::lock_guard<std::mutex> lock(timesMutex);
        times.push_back(Clock::now());
        return socket(AF_UNIX, SOCK_DGRAM, 0);
    };
    DeviceDiscovery discovery(seams);
    discovery.open();
    ASSERT_TRUE(discovery.isActive());
    discovery.setMDNSState(true);
    ASSERT_TRUE(waitUntil([&] { return opened >= 4; }, 20s));
    discovery.close();
    std::lock_guard<std::mutex> lock(timesMutex);
    // The first is open's; the three replacements come a cycle apart (replacing as fast as the thread
    // can go, they come within milliseconds; a busy machine may make one of them late).
    EXPECT_GE(times[3] - times[1], 1500ms);
    EXPECT_LE(opened.load(), 6);
    EXPECT_EQ(log.count("mdns_query_send fail!"), 1);
}

// The query cycle runs on the steady clock: a wall clock set back an hour in the middle of a cycle
// (by an administrator, or a time service catching up) does not hold the next queries for an hour.
TEST_F(Hostile, AWallClockSetBackDoesNotHoldTheQueries) {
    const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    ASSERT_EQ(access(faketime.c_str(), R_OK), 0) << "libfaketime is not installed (scripts/install-deps)";
    sendertest::TempDir dir("clock");
    const std::string offset = dir.path() + "/offset";
    auto setOffset = [&](const std::string& text) {
        std::ofstream(offset + ".new") << text << "\n";
        ASSERT_EQ(std::rename((offset + ".new").c_str(), offset.c_str()), 0);
    };
    setOffset("+0");
    QueryListener listener;
    AnsweringProcess child;
    ASSERT_TRUE(child.start({QUERY_CHILD}, "querying",
                            {"LD_PRELOAD=" + faketime, "FAKETIME_TIMESTAMP_FILE=" + offset, "FAKETIME_NO_CACHE=1",
                             "FAKETIME_DONT_FAKE_MONOTONIC=1"}))
        << child.output();
    ASSERT_TRUE(waitUntil([&] { return listener.queries().size() >= 2; }, 10s)) << "no query before the step";
    setOffset("-1h");
    const size_t before = listener.queries().size();
    // Three more cycles of two queries each.
    EXPECT_TRUE(waitUntil([&] { return listener.queries().size() >= before + 6; }, 20s))
        << listener.queries().size() - before << " queries after the clock went back";
}

// Closed, discovery no longer reads the group: an answer sent after close stores nothing.
TEST_F(Hostile, AfterCloseTheGroupIsNotRead) {
    DeviceDiscovery discovery;
    discovery.open();
    ASSERT_TRUE(discovery.isActive());
    discovery.close();
    const int group = openGroupSocket();  // sees what discovery's socket would have seen
    ASSERT_GE(group, 0);
    AnsweringProcess responder;
    const std::string table = nlohmann::json::array(
        {{{"message", {{"answers", {{{"type", 16}, {"txt", {R"(PAIRING_INFO={"id":"late"})"}}}}}}}}}).dump();
    ASSERT_TRUE(startResponder(responder, table, {"--when", "start"})) << responder.output();
    pollfd p{group, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1) << "the answer never went out";
    close(group);
    EXPECT_FALSE(waitUntil([&] { return discovery.deviceListManager()->getDeviceInfoListSize() > 0; }, 1s));
}

// Two discoveries in one process: the answers to one's queries are that one's own.
TEST_F(Hostile, EachDiscoveryKeepsTheAnswersToItsOwnQueries) {
    DeviceDiscovery asking;
    asking.open();
    ASSERT_TRUE(asking.isActive());
    DeviceDiscovery other;  // made later: the one a process-wide pointer would name
    other.open();
    ASSERT_TRUE(other.isActive());
    AnsweringProcess responder;
    const std::string table = nlohmann::json::array(
        {{{"to", "querier"},
          {"message", {{"answers", {{{"type", 16}, {"txt", {R"(PAIRING_INFO={"id":"mine","ipaddr":"1.2.3.4"})"}}}}}}}}})
                                  .dump();
    ASSERT_TRUE(startResponder(responder, table, {"--when", "query", "--once"})) << responder.output();
    asking.setMDNSState(true);
    EXPECT_TRUE(waitUntil([&] { return asking.deviceListManager()->getDeviceInfoListSize() == 1; }));
    EXPECT_EQ(other.deviceListManager()->getDeviceInfoListSize(), 0u);
    other.close();
    asking.close();
}

}  // namespace
