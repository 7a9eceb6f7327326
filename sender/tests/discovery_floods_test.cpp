// The room list under floods from hosts on the link, all inside the test's private network
// namespace: a room that is listed stays listed, at its address and under its name, whatever others
// claim, and the group socket keeps being read. "Room 1" answers once a second from 127.0.0.2, as
// the test receiver does; the floods come from other loopback addresses.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <list>
#include <mutex>
#include <random>
#include <set>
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

const nlohmann::json kRoom = {{"id", "room-1"},  {"hostname", "Room 1"}, {"ipaddr", "127.0.0.2"},
                              {"age", 7},        {"solution", Sender::kOwnSolution}, {"ssid", ""}};

size_t storedHolding(DeviceDiscovery& discovery, const std::string& text) {
    const auto records = storedRecords(discovery);
    return size_t(std::count_if(records.begin(), records.end(),
                                [&](const std::string& record) { return record.find(text) != std::string::npos; }));
}

class Floods : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        room.start();
        ASSERT_TRUE(openReporting(discovery, bridge));
        ASSERT_TRUE(waitUntil([&] { return roomOneListed(bridge.last()); }, 20s)) << "the room was never listed";
    }
    void TearDown() override {
        discovery.setCallbackFunctionHandler(nullptr);
        discovery.close();
        room.stop();
    }

    // Runs `flood` until `underWay` holds, then checks the list of the next `passes` passes: the
    // room listed once, at its address, under its name; nothing else under its name.
    void roomStaysListed(PacedFlood& flood, const std::function<bool()>& underWay, int passes) {
        flood.start();
        ASSERT_TRUE(waitUntil(underWay, 60s)) << "the flood never took hold; sent " << flood.sent();
        const int from = bridge.results();
        for (int pass = from + 1; pass <= from + passes; ++pass) {
            std::vector<DeviceInfo> listed;
            ASSERT_TRUE(waitUntil([&] { return bridge.results() >= pass; }, 20s));
            listed = bridge.last();
            EXPECT_TRUE(roomOneListed(listed)) << "pass " << pass - from << ": the room is not listed among "
                                            << listed.size() << " (store " << storedRecords(discovery).size() << ")";
            for (const DeviceInfo& d : listed) {
                EXPECT_FALSE(d.hostName == "Room 1" && d.mdnsIp != "127.0.0.2") << "pass " << pass - from;
                EXPECT_NE(d.hostName, "Forged") << "pass " << pass - from << " at " << d.mdnsIp.toStdString();
            }
            EXPECT_LE(listed.size(), Sender::kMaxListedDevices);
        }
        flood.stop();
    }

    PacedFlood room{{{"127.0.0.2", kRoom}}, 1000ms};
    LogCapture log;
    FakeBridge bridge;
    DeviceDiscovery discovery;
};

// 85 addresses claim the room's "id" once a second each, with another name and a higher age.
TEST_F(Floods, ATakeOverByIdFromManyAddressesLeavesTheRoomWhereItIs) {
    PacedFlood flood(PacedFlood::takeOver("room-1"), 1000ms);
    roomStaysListed(flood, [&] { return storedHolding(discovery, "room-1") >= DeviceListManager::kMaxRecordsPerId; },
                    4);
}

// One address announces 64 rooms claiming strength 0 every five seconds: more than the list holds,
// each "stronger" than any room heard over mDNS.
TEST_F(Floods, SixtyFourForgedRoomsClaimingStrengthCannotHideTheRoom) {
    PacedFlood flood(PacedFlood::hiding(), 5000ms, true);
    roomStaysListed(flood, [&] { return storedHolding(discovery, "decoy-") >= 64; }, 3);
}

// 1300 addresses, one record each, fill the store.
TEST_F(Floods, ARotatingFloodFillingTheStoreCannotEvictTheRoom) {
    PacedFlood flood(PacedFlood::rotating(), 8000ms);
    roomStaysListed(flood, [&] {
        return discovery.deviceListManager()->getDeviceInfoListSize() >= DeviceListManager::kMaxRecords - 8;
    }, 3);
}

// A burst that fills the group socket's receive buffer while the event loop is busy elsewhere: the
// socket is drained over the next turns, and what comes after the burst is read too.
TEST_F(Floods, ABurstThatFillsTheGroupSocketIsDrainedAndReadingGoesOn) {
    const int fd = discovery.multicastSocketDescriptor();
    ASSERT_GE(fd, 0);
    int unread = 0;
    {
        // Sent while this thread, which owns the socket, does not run its event loop.
        DatagramFlood burst("127.0.0.3", 64);
        ASSERT_TRUE(burst.start(2s));
        while (burst.running()) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(ioctl(fd, FIONREAD, &unread), 0);
    }
    ASSERT_GT(unread, 0) << "the burst never reached the socket";
    EXPECT_TRUE(waitUntil([&] {
        int left = -1;
        return ioctl(fd, FIONREAD, &left) == 0 && left == 0;
    }, 20s)) << "the socket was left holding what the burst sent";
    PacedFlood after{{{"127.0.0.4", {{"id", "after-the-burst"}, {"ipaddr", "127.0.0.4"}, {"ssid", ""}}}}, 500ms};
    after.start();
    EXPECT_TRUE(waitUntil([&] { return storedHolding(discovery, "after-the-burst") > 0; }, 20s))
        << "nothing was read after the burst";
    after.stop();
}

// What became of the room's records (from 127.0.0.2) that discovery read: when each was read and
// whether the store kept it, as the seam tells them. A machine that cannot keep up with a flood
// drops datagrams, the room's too, so the room may be read only some passes in, or not for a while;
// what holds on any machine is that every record of the room that was read is kept. Nothing else
// removes one before its life of 15 s is out, so the store holds one of the room's records from
// the moment a kept one was read until 15 s after.
class RoomRecords {
public:
    // Set before discovery opens; `this` outlives it.
    void watch(DeviceDiscovery::Seams& seams) {
        seams.recordRead = [this](const Sender::DevcieInfoRaw& record, bool stored) {
            if (record.source != "127.0.0.2") return;
            std::lock_guard<std::mutex> lock(mMutex);
            (stored ? mKept : mRefused).push_back(record.arrival);
        };
    }
    size_t kept() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKept.size();
    }
    size_t refused() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRefused.size();
    }
    Clock::time_point firstRefused() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRefused.empty() ? Clock::time_point() : mRefused.front();
    }
    // Every pass hands its list over twice: after the import and after the pruning. A pass begins
    // after the last pass's second list is handed over and before its own first one. The first pass
    // (the quick report) has no list before it: when it began is not known.
    bool storedAtStartOf(int pass, const FakeBridge& bridge) const {
        const std::vector<Clock::time_point> times = bridge.resultTimes();
        if (pass < 2 || times.size() < size_t(2 * pass - 1)) return false;
        const Clock::time_point after = times[size_t(2 * pass - 3)], before = times[size_t(2 * pass - 2)];
        std::lock_guard<std::mutex> lock(mMutex);
        return std::any_of(mKept.begin(), mKept.end(),
                           [&](Clock::time_point arrival) { return arrival <= after && arrival + 15s > before; });
    }

private:
    mutable std::mutex mMutex;
    std::vector<Clock::time_point> mKept;
    std::vector<Clock::time_point> mRefused;
};

std::string secondsBetween(Clock::time_point from, Clock::time_point to) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(to - from).count());
    return text;
}

// The passes of a room list under a flood, the room answering from `roomStarted` on. What holds on
// any machine: every record of the room that was read is kept (checked as soon as one is refused);
// a record of the room is read within a minute of its first answer, for all that a flood may drop;
// and `check` holds for the addresses "Room 1" has in every pass that began while the store held a
// record of the room (an empty answer: it holds). Each pass is written out. The first pass that
// fails ends the run. At least `passes` passes, and on until `checks` were checked, `lastPass` at
// most.
struct Passes {
    int passes;
    int checks;
    int lastPass;
};
constexpr auto kFirstRecordRead = 60s;

void checkPassesOnceTheRoomIsStored(FakeBridge& bridge, const RoomRecords& room, Clock::time_point roomStarted,
                                    Passes count,
                                    const std::function<std::string(const std::string& where)>& check,
                                    const std::function<std::string()>& describe = [] { return std::string(); }) {
    int checked = 0;
    for (int pass = 1; pass <= count.lastPass && (pass <= count.passes || checked < count.checks); ++pass) {
        const bool came = waitUntil([&] { return bridge.results() >= 2 * pass || room.refused() > 0; }, 30s);
        if (room.refused() > 0)
            FAIL() << "the store refused a record of the room, from the address connected to before, read "
                   << secondsBetween(roomStarted, room.firstRefused()) << " after the room began answering (before pass "
                   << pass << " was listed; " << room.kept() << " of its records kept before it)" << describe();
        ASSERT_TRUE(came) << "pass " << pass << " never came";
        if (room.kept() == 0 && Clock::now() - roomStarted >= kFirstRecordRead)
            FAIL() << "no record of the room was read in the " << secondsBetween(roomStarted, Clock::now())
                   << " since it began answering once a second (pass " << pass << ")" << describe();
        std::string where;
        for (const DeviceInfo& d : bridge.result(2 * pass))
            if (d.hostName == "Room 1") where += (where.empty() ? "" : ", ") + d.mdnsIp.toStdString();
        const bool stored = room.storedAtStartOf(pass, bridge);
        std::cout << "pass " << pass << ": \"Room 1\" listed at " << (where.empty() ? "nowhere" : where)
                  << (stored ? "" : " (not checked: no record of the room stored as the pass began)") << "; "
                  << room.kept() << " of the room's records read and kept" << describe() << std::endl;
        if (!stored) continue;
        ++checked;
        const std::string failure = check(where);
        if (!failure.empty()) FAIL() << "pass " << pass << " began with a record of the room stored: " << failure;
    }
    EXPECT_GE(checked, count.checks) << "the store held the room's record as a pass began in only " << checked
                                     << " passes";
}

// The room listed at its own address and nowhere else.
std::string listedAtTheRoom(const std::string& where) {
    return where == "127.0.0.2" ? std::string() : "\"Room 1\" listed at " + (where.empty() ? "nowhere" : where);
}

// Discovery opens while 85 addresses already claim the room's "id" under its name, ten times a
// second each: they are heard first, and the room answers once a second from the address the user
// has connected to before. Every record of the room that is read is kept, and every pass that
// begins while the store holds one lists the room there, and only there.
TEST(FloodsAtOpen, AFloodHeardFirstCannotTakeTheRoomFromAnAddressConnectedToBefore) {
    app();
    PacedFlood forger(PacedFlood::takeOver("room-1", "Room 1"), 100ms);
    PacedFlood room{{{"127.0.0.2", kRoom}}, 1000ms};
    forger.start();
    room.start();
    ASSERT_TRUE(waitUntil([&] { return forger.periods() >= 3; }, 30s)) << "the flood never got going";
    LogCapture log;
    FakeBridge bridge;
    RoomRecords records;
    DeviceDiscovery::Seams seams;
    records.watch(seams);
    DeviceDiscovery discovery(seams);
    discovery.setKnownAddressReader([] { return std::set<std::string>{"127.0.0.2"}; });
    ASSERT_TRUE(openReporting(discovery, bridge));
    checkPassesOnceTheRoomIsStored(bridge, records, Clock::now(), {12, 6, 36},
                                   listedAtTheRoom);
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
    forger.stop();
    room.stop();
}

// Discovery opens while 85 addresses fill its store, four records a second each (under an
// address's share, more than the store holds together), claiming the room's "id" as "Room 1" in one
// record of 32: every one of them, or a single one. The room answers once a second from the address
// the user has connected to before, from before discovery opens or only once the store is full:
// full as the store is, it keeps every record of the room that is read, and every pass that begins
// while it holds one lists the room there and only there. Each pass is written out.
struct FilledStore {
    const char* name;
    int claimers;
    bool roomHeardLast;  // the room starts answering once the flood has filled the store
};

void PrintTo(const FilledStore& shape, std::ostream* out) { *out << shape.name; }

class AStoreFilledBeforeOpen : public ::testing::TestWithParam<FilledStore> {};

TEST_P(AStoreFilledBeforeOpen, KeepsTheRoomConnectedToBefore) {
    app();
    PacedFlood filler(PacedFlood::fillingTheStore("room-1", GetParam().claimers), 8000ms);
    PacedFlood room{{{"127.0.0.2", kRoom}}, 1000ms};
    filler.start();
    if (!GetParam().roomHeardLast) room.start();
    ASSERT_TRUE(waitUntil([&] { return filler.sent() >= 340; }, 30s)) << "the flood never got going";
    LogCapture log;
    FakeBridge bridge;
    RoomRecords records;
    DeviceDiscovery::Seams seams;
    records.watch(seams);
    DeviceDiscovery discovery(seams);
    discovery.setKnownAddressReader([] { return std::set<std::string>{"127.0.0.2"}; });
    Clock::time_point roomStarted = Clock::now();
    ASSERT_TRUE(openReporting(discovery, bridge));
    if (GetParam().roomHeardLast) {
        ASSERT_TRUE(waitUntil([&] {
            return discovery.deviceListManager()->getDeviceInfoListSize() == DeviceListManager::kMaxRecords;
        }, 60s)) << "the flood did not fill the store";
        room.start();
        roomStarted = Clock::now();
    }
    auto stored = [&] { return discovery.deviceListManager()->getDeviceInfoListSize(); };
    checkPassesOnceTheRoomIsStored(
        bridge, records, roomStarted, {3, 2, 24},
        [&](const std::string& where) {
            if (stored() < DeviceListManager::kMaxRecords - 100)
                return "the flood did not fill the store: " + std::to_string(stored()) + " records";
            return listedAtTheRoom(where);
        },
        [&] {
            return "; the store holds " + std::to_string(storedHolding(discovery, R"("ipaddr":"127.0.0.2")")) +
                   " records of the room among " + std::to_string(stored());
        });
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
    filler.stop();
    room.stop();
}

INSTANTIATE_TEST_SUITE_P(Claimers, AStoreFilledBeforeOpen,
                         ::testing::Values(FilledStore{"AllClaiming", 85, false},
                                           FilledStore{"OneClaimingRoomHeardLast", 1, true}),
                         [](const ::testing::TestParamInfo<FilledStore>& info) { return std::string(info.param.name); });

// 64 receivers at addresses of their own announce themselves every five seconds, all at once or
// spread over the five seconds: once all are listed, every pass lists them in the same order.
class ABusyNetwork : public ::testing::TestWithParam<bool> {};

TEST_P(ABusyNetwork, ListsItsRoomsInTheSameOrderEveryPass) {
    app();
    std::vector<PacedFlood::Shot> rooms;
    for (int i = 1; i <= 64; ++i) {
        const std::string address = "127.0.3." + std::to_string(i);
        rooms.push_back({address,
                         {{"id", "room-" + std::to_string(i)}, {"hostname", "Room " + std::to_string(i)},
                          {"ipaddr", address}, {"age", 7}, {"solution", Sender::kOwnSolution}, {"ssid", ""}}});
    }
    PacedFlood announcing(rooms, 5000ms, GetParam());
    LogCapture log;
    FakeBridge bridge;
    DeviceDiscovery discovery;
    ASSERT_TRUE(openReporting(discovery, bridge));
    announcing.start();
    ASSERT_TRUE(waitUntil([&] { return bridge.last().size() == 64; }, 30s)) << "listed " << bridge.last().size();
    auto order = [&] {
        std::vector<std::string> names;
        for (const DeviceInfo& d : bridge.last()) names.push_back(d.hostName.toStdString());
        return names;
    };
    const std::vector<std::string> first = order();
    const int from = bridge.results();
    for (int pass = 1; pass <= 5; ++pass) {
        ASSERT_TRUE(waitUntil([&] { return bridge.results() >= from + 2 * pass; }, 20s)) << "pass " << pass;
        EXPECT_EQ(order(), first) << "pass " << pass;
    }
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
    announcing.stop();
}

// true: the 64 announce in one burst; false: spread over the five seconds.
INSTANTIATE_TEST_SUITE_P(Announcing, ABusyNetwork, ::testing::Bool());

// Quitting while a flood is read: close ends every discovery thread before what they use goes.
// Repeated, at random moments; run under AddressSanitizer as well.
TEST(FloodsAtQuit, ClosingDuringAFloodEndsTheThreadsFirst) {
    app();
    std::mt19937 random(57);
    PacedFlood takeOver(PacedFlood::takeOver("room-1"), 200ms);
    takeOver.start();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        DatagramFlood flood("127.0.0.3", 500);
        ASSERT_TRUE(flood.start(30s));
        FakeBridge bridge;
        {
            DeviceDiscovery discovery;
            ASSERT_TRUE(openReporting(discovery, bridge, true));
            watchEventLoop(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 1500)(random)));
            if (round % 2 == 0) {
                discovery.setCallbackFunctionHandler(nullptr);
                discovery.close();
            }
        }  // the destructor closes what is still open
        flood.stop();
    }
    takeOver.stop();
}

}  // namespace
