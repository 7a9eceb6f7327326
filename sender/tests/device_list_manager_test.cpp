// The device list manager: records age out on its own thread; the list is handed out only while it runs.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "discovery/device_list_manager.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Sender::DevcieInfoRaw;
using Sender::DeviceListManager;

// The manager's clock, set by the test. Each ageing pass reads it once; the reads tell the test when
// a pass has run.
class TestClock {
public:
    // The manager calls this through function(), on its own thread too. The read count and the
    // returned time are taken under one lock, so a read counted after set() has returned cannot
    // still hand out the earlier time.
    SteadyClock::time_point now() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_reads;
        m_read.notify_all();
        return m_now;
    }
    void set(SteadyClock::time_point now) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now = now;
    }
    // Returns once a whole pass has run with the time set before the call: the pass that read it
    // has finished when the next one reads the clock.
    bool awaitPass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // One read more would not do. If m_reads is 5, the fifth pass may still be running with
        // the old time; read 6 is the first sure to see the new time, and read 7 shows that the
        // pass begun by read 6 has ended.
        const uint64_t target = m_reads + 2;
        // The predicate form ignores spurious wake-ups. On timeout the result is false, so callers
        // assert on it: the store would be in an unknown state for the checks that follow.
        return m_read.wait_for(lock, std::chrono::seconds(10), [&] { return m_reads >= target; });
    }
    // The returned function holds a bare pointer to this clock, so the clock must outlive the
    // manager that calls it. The tests declare the clock first, which makes it the last of the two
    // to be destroyed.
    DeviceListManager::Clock function() {
        return [this] { return now(); };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_read;
    // Time stands still at the moment of construction until set() is called; it does not advance
    // by itself.
    SteadyClock::time_point m_now = SteadyClock::now();
    uint64_t m_reads = 0;
};

// Call this only on a running manager, since a refusal counts as a test failure. getDeviceList()
// appends to what it is given, so a new list is used to get exactly the store's contents.
std::list<std::string> handedOut(DeviceListManager& manager) {
    std::list<std::string> list;
    EXPECT_TRUE(manager.getDeviceList(&list));
    return list;
}

// Records are stamped backwards from one chosen moment, so their ages at the pass are exact to the
// millisecond however slow the machine is.
TEST(DeviceListManager, KeepsRecordsForTheirLifeTime) {
    struct Record {
        const char* json;
        milliseconds age;  // at the pass
    };
    struct Case {
        const char* name;
        uint16_t lifeTime;
        // This is wider than the uint16_t setter takes, so that -1 cannot be mistaken for a real
        // life time.
        int newLifeTime;  // set before the pass; -1 for none
        std::vector<Record> records;
        std::list<std::string> kept;
    };
    // An age equal to the life time is already too old: with 15 s, 14999 ms stays and 15000 ms
    // goes; with 60 s, 59999 ms stays and 60000 ms goes. By the same rule life time 0 removes even
    // a record of age 0.
    const std::vector<Case> cases = {
        {"younger than the life time stays",
         15, -1, {{"a", milliseconds(14999)}, {"b", milliseconds(15000)}, {"c", milliseconds(40000)}}, {"a"}},
        {"life time 0 removes everything", 0, -1, {{"a", milliseconds(0)}, {"b", milliseconds(5)}}, {}},
        {"a longer life time counts from the next pass",
         15, 60, {{"a", milliseconds(30000)}, {"b", milliseconds(59999)}, {"c", milliseconds(60000)}}, {"a", "b"}},
        {"the order of the rest is kept",
         15, -1,
         {{"a", milliseconds(1)}, {"b", milliseconds(20000)}, {"c", milliseconds(2)}, {"d", milliseconds(16000)},
          {"e", milliseconds(3)}},
         {"a", "c", "e"}},
        {"the same receiver twice is two records", 15, -1, {{"same", milliseconds(1)}, {"same", milliseconds(2)}},
         {"same", "same"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        // An hour ahead of the real clock, the stamps lie in the real future. Ageing by the real
        // clock instead of the injected one would leave the 15000 ms record in place and fail the
        // case.
        const SteadyClock::time_point passAt = SteadyClock::now() + std::chrono::hours(1);
        clock.set(passAt);
        DeviceListManager manager(c.lifeTime, clock.function());
        // Imports are taken before start(), so the first pass already finds the complete list.
        for (const Record& record : c.records) manager.importDeviceRawInfo({record.json, passAt - record.age});
        // The change comes before start() because a single pass with the old 15 s would already
        // drop the record aged 30000 ms, which the case expects to stay.
        if (c.newLifeTime >= 0) manager.setDeviceInfoKeepLifeTime(uint16_t(c.newLifeTime));
        ASSERT_TRUE(manager.start());
        ASSERT_TRUE(clock.awaitPass());
        // The list has to be read before stop(), as a stopped manager refuses to hand it out; the
        // size can be read in either state.
        EXPECT_EQ(handedOut(manager), c.kept);
        EXPECT_EQ(manager.getDeviceInfoListSize(), c.kept.size());
        EXPECT_TRUE(manager.stop());
    }
}

// One record is followed over two passes of a running manager, where the table test above looks at
// a single moment.
TEST(DeviceListManager, ARecordLeavesAtTheFirstPassAfterItsLifeTime) {
    TestClock clock;
    const SteadyClock::time_point arrival = SteadyClock::now();
    clock.set(arrival);
    DeviceListManager manager(15, clock.function());
    manager.importDeviceRawInfo({R"({"id":"r"})", arrival});
    manager.start();

    // The thread is already running, so this may land in the middle of a pass. That pass may still
    // use the arrival time, which is why awaitPass() waits for a second read.
    clock.set(arrival + milliseconds(14900));
    ASSERT_TRUE(clock.awaitPass());
    EXPECT_EQ(handedOut(manager), std::list<std::string>{R"({"id":"r"})"});

    clock.set(arrival + milliseconds(15000));
    ASSERT_TRUE(clock.awaitPass());
    EXPECT_EQ(manager.getDeviceInfoListSize(), 0u);
    manager.stop();
}

TEST(DeviceListManager, HandsOutOnlyWhileRunningAndAppends) {
    // This manager runs on its default clock. With 60 s to live, records stamped now do not age
    // out during the short run of the test.
    DeviceListManager manager(60);
    for (const char* text : {"r1", "r2", "r3"}) manager.importDeviceRawInfo({text, SteadyClock::now()});

    // The list starts with entries of its own, to tell apart three outcomes: left alone on
    // refusal, appended to on success, and cleared or replaced, which would be wrong.
    std::list<std::string> list{"x", "y"};
    EXPECT_FALSE(manager.getDeviceList(&list)) << "not started";
    EXPECT_EQ(list, (std::list<std::string>{"x", "y"}));

    manager.start();
    // A null list is refused even while running, so a caller gets false rather than a crash.
    EXPECT_FALSE(manager.getDeviceList(nullptr));
    EXPECT_TRUE(manager.getDeviceList(&list));
    EXPECT_EQ(list, (std::list<std::string>{"x", "y", "r1", "r2", "r3"}));

    manager.stop();
    std::list<std::string> afterStop{"z"};
    EXPECT_FALSE(manager.getDeviceList(&afterStop));
    EXPECT_EQ(afterStop, std::list<std::string>{"z"});
    // Records stay while stopped and are handed out again after a new start.
    EXPECT_EQ(manager.getDeviceInfoListSize(), 3u);
    manager.start();
    EXPECT_EQ(handedOut(manager).size(), 3u);

    manager.forceCleanAllDeviceInfoList();
    EXPECT_EQ(manager.getDeviceInfoListSize(), 0u);
    // An empty store is not a refusal: handedOut() still expects true here, and the list simply
    // has nothing in it.
    EXPECT_TRUE(handedOut(manager).empty());
    manager.stop();
}

// The life time can be read and set without a running thread. 65535 is the largest uint16_t, so it
// shows that the value is not narrowed or clamped on the way.
TEST(DeviceListManager, KeepsItsLifeTime) {
    DeviceListManager manager(15);
    EXPECT_EQ(manager.getDeviceInfoKeepLifeTime(), 15);
    manager.setDeviceInfoKeepLifeTime(60);
    EXPECT_EQ(manager.getDeviceInfoKeepLifeTime(), 60);
    manager.setDeviceInfoKeepLifeTime(65535);
    EXPECT_EQ(manager.getDeviceInfoKeepLifeTime(), 65535);
}

TEST(DeviceListManager, StopWakesTheAgeingThreadAtOnce) {
    TestClock clock;
    DeviceListManager manager(15, clock.function());
    EXPECT_TRUE(manager.stop()) << "never started";
    manager.start();
    ASSERT_TRUE(clock.awaitPass());  // the thread is now in its one-second sleep
    // The wait above ended just as a pass read the clock, so nearly the whole second of sleep lies
    // ahead. A stop that sat it out would take about 1000 ms, well over the 500 ms allowed.
    const auto start = SteadyClock::now();
    EXPECT_TRUE(manager.stop());
    EXPECT_LT(SteadyClock::now() - start, milliseconds(500));
    EXPECT_TRUE(manager.stop()) << "stopped already";

    // A second start is harmless, and the manager may be restarted.
    manager.start();
    manager.start();
    // This shows that the thread really ages records again after the restart; a start() that
    // merely returned would leave the clock unread and time out.
    ASSERT_TRUE(clock.awaitPass());
    manager.stop();
}

TEST(DeviceListManager, ADestroyedManagerStopsItsThread) {
    // The manager is held by pointer so that it can be destroyed at a chosen line while its thread
    // runs, with no stop() before it.
    auto manager = std::make_unique<DeviceListManager>(15);
    manager->start();
    manager->importDeviceRawInfo({"r", SteadyClock::now()});
    manager.reset();  // would end the process if the ageing thread were left joinable
    // Getting here is the whole check, as a failure would have ended the process.
    SUCCEED();
}

// Three importing threads, a reader and the ageing thread use one store at once. The final count
// depends on timing, so the test mainly asks that they finish without a crash or deadlock.
TEST(DeviceListManager, SourcesImportWhileTheStoreAges) {
    DeviceListManager manager(0);  // every pass empties the store
    manager.start();
    std::atomic<bool> running{true};
    std::vector<std::thread> sources;
    for (int s = 0; s < 3; ++s)
        sources.emplace_back([&] {
            // The lambdas capture the manager by reference, so the threads must be joined before
            // it leaves scope.
            for (int i = 0; i < 2000; ++i) manager.importDeviceRawInfo({std::to_string(i), SteadyClock::now()});
        });
    std::thread reader([&] {
        while (running) {
            std::list<std::string> list;
            manager.getDeviceList(&list);
            manager.getDeviceInfoListSize();
        }
    });
    // The sources are joined before the reader is told to end, so that reading overlaps the
    // imports for as long as they last.
    for (std::thread& source : sources) source.join();
    running = false;
    reader.join();
    manager.stop();
    manager.setDeviceInfoKeepLifeTime(60);
    // What remains is whatever came in after the last pass: anything from none to 3 x 2000 = 6000
    // records.
    EXPECT_LE(manager.getDeviceInfoListSize(), 6000u);
}

// Anyone on the link can send records: the store takes a bounded share from each source and each
// "id", and when it is full it makes room at the expense of the sender holding the most.
TEST(DeviceListManager, StoreLimitsPerSourcePerIdAndInAll) {
    constexpr size_t perSource = DeviceListManager::kMaxRecordsPerSource;
    constexpr size_t perId = DeviceListManager::kMaxRecordsPerId;
    auto raw = [](const std::string& json, const std::string& source, const std::string& id) {
        return DevcieInfoRaw{json, SteadyClock::now(), source, id};
    };
    {
        SCOPED_TRACE("one source, many ids: its newest records are refused, others still get in");
        DeviceListManager manager(15);
        manager.start();
        // The ids all differ, so the share per id cannot be what refuses a record. The first
        // perSource imports succeed and the ten after them fail, without an older record being
        // dropped to let them in.
        for (size_t i = 0; i < perSource + 10; ++i)
            EXPECT_EQ(manager.importDeviceRawInfo(raw("f" + std::to_string(i), "10.0.0.66", "f" + std::to_string(i))),
                      i < perSource);
        // acceptsFrom() gives the same answer as an import would for a source whose share is used
        // up, without needing a record to try.
        EXPECT_FALSE(manager.acceptsFrom("10.0.0.66"));
        EXPECT_TRUE(manager.acceptsFrom("10.0.0.5"));
        EXPECT_TRUE(manager.importDeviceRawInfo(raw("room", "10.0.0.5", "room")));
        EXPECT_EQ(manager.getDeviceInfoListSize(), perSource + 1);
        EXPECT_EQ(handedOut(manager).front(), "f0") << "what was stored first stays";
        // Beacon records (our own scan, no source) are not held to a source's share.
        for (size_t i = 0; i < perSource + 1; ++i) EXPECT_TRUE(manager.importDeviceRawInfo(raw("b", "", "b" + std::to_string(i))));
        manager.stop();
    }
    {
        SCOPED_TRACE("many sources claiming one id: the biggest claimant gives way");
        DeviceListManager manager(15);
        manager.start();
        for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room")));
        // This counts accepted imports, not records still stored: a forged record may be accepted
        // and dropped again later.
        size_t forged = 0;
        for (int source = 0; source < 3; ++source)
            for (size_t i = 0; i < perSource; ++i)
                forged += manager.importDeviceRawInfo(raw("forged", "10.0.1." + std::to_string(source), "room"));
        // The four real records leave perId - 4 free places under the id. More acceptances than
        // that mean that a record was dropped to make room at least once, so the limit was really
        // reached.
        EXPECT_GT(forged, perId - 4);
        EXPECT_TRUE(manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room"))) << "the real answerer was pushed out";
        const std::list<std::string> texts = handedOut(manager);
        EXPECT_EQ(texts.size(), perId);
        // The four real records from before the flood plus the one just added: none of them was
        // the one to give way.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "real"), 5);
        manager.stop();
    }
    {
        SCOPED_TRACE("a full store drops from the sender holding the most");
        DeviceListManager manager(15);
        manager.start();
        size_t stored = 0;
        // Each source stops at its share and the next one goes on, with ids that differ
        // throughout, so that neither smaller limit ends the filling before the store as a whole
        // is full.
        for (int source = 0; stored < DeviceListManager::kMaxRecords; ++source)
            for (size_t i = 0; i < perSource && stored < DeviceListManager::kMaxRecords; ++i)
                stored += manager.importDeviceRawInfo(
                    raw("x", "10.1." + std::to_string(source) + ".1", std::to_string(source) + "-" + std::to_string(i)));
        EXPECT_EQ(manager.getDeviceInfoListSize(), DeviceListManager::kMaxRecords);
        // The size is the same before and after this accepted import, so exactly one stored record
        // made way for it. The new one stands at the back, in arrival order.
        EXPECT_TRUE(manager.importDeviceRawInfo(raw("room", "10.0.0.5", "room")));
        EXPECT_EQ(manager.getDeviceInfoListSize(), DeviceListManager::kMaxRecords);
        EXPECT_EQ(handedOut(manager).back(), "room");
        manager.forceCleanAllDeviceInfoList();
        EXPECT_TRUE(manager.acceptsFrom("10.1.0.1")) << "the counts go with the records";
        manager.stop();
    }
}

// The address first heard with an "id" holds it, unless an address the user has connected to
// before claims it: floods claiming the "id" from other addresses, or filling the store from ever
// new addresses, take nothing of the holder's; only its silence past a record's life moves the hold.
TEST(DeviceListManager, TheAddressHoldingAnIdKeepsItsRecords) {
    // A default argument is evaluated at each call, so records carry their real time of arrival
    // unless a case passes its own, as the moving receiver does.
    auto raw = [](const std::string& json, const std::string& source, const std::string& id,
                  SteadyClock::time_point at = SteadyClock::now()) { return DevcieInfoRaw{json, at, source, id}; };
    auto countOf = [](const std::list<std::string>& texts, const std::string& text) {
        return size_t(std::count(texts.begin(), texts.end(), text));
    };
    {
        SCOPED_TRACE("85 addresses claim the id once a second while the receiver answers");
        DeviceListManager manager(15);
        manager.start();
        size_t real = 0;
        // The seconds are rounds of a loop that does not wait, so nothing ages out: 15 x 3 = 45
        // real records stand against 15 x 85 = 1275 forged ones.
        for (int second = 0; second < 15; ++second) {
            for (int i = 0; i < 3; ++i) real += manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room"));
            for (int forger = 0; forger < 85; ++forger)
                manager.importDeviceRawInfo(raw("forged", "10.0.1." + std::to_string(forger), "room"));
        }
        // Both checks are needed: the first shows that no import was refused, the second that no
        // accepted record was dropped afterwards.
        EXPECT_EQ(real, 45u) << "the holder's records were refused";
        EXPECT_EQ(countOf(handedOut(manager), "real"), 45u) << "the holder's records were dropped";
        manager.stop();
    }
    {
        SCOPED_TRACE("the flood is heard first: the address the user has connected to before takes the id");
        DeviceListManager manager(15);
        // The known addresses are set before the first import, so the flood's early hold on the id
        // is already open to being taken over.
        manager.setKnownSources({"10.0.0.5"});
        manager.start();
        size_t real = 0;
        for (int second = 0; second < 15; ++second) {
            // The forgers go first in each round, so an unknown address has the id until the known
            // one is heard at the end of round 0. Its three records must get in even then.
            for (int forger = 0; forger < 85; ++forger)
                manager.importDeviceRawInfo(raw("forged", "10.0.1." + std::to_string(forger), "room"));
            for (int i = 0; i < 3; ++i) real += manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room"));
        }
        EXPECT_EQ(real, 45u) << "the known address's records were refused";
        EXPECT_EQ(countOf(handedOut(manager), "real"), 45u) << "the known address's records were dropped";
        manager.stop();
    }
    {
        SCOPED_TRACE("85 addresses fill the store before the address the user has connected to before is heard");
        DeviceListManager manager(15);
        manager.setKnownSources({"10.0.0.5"});
        manager.start();
        size_t real = 0;
        for (int round = 0; round < 30; ++round) {
            // Each address claims the id in one round of 32, and has a room of its own in the others.
            for (int forger = 0; forger < 85; ++forger) {
                const std::string source = "10.0.1." + std::to_string(forger);
                // The claims are spread out: forgers 0, 32 and 64 claim the id in round 0, forgers
                // 1, 33 and 65 in round 1. The rest of the flood uses ids of its own and presses
                // on the store's total instead.
                const bool claim = round == forger % 32;
                manager.importDeviceRawInfo(
                    raw(claim ? "forged" : "filler", source, claim ? "room" : source + "/" + std::to_string(round)));
            }
            // The known address is first heard after 14 rounds, or 14 x 85 = 1190 forger imports.
            // Rounds 13 to 29 then give the 17 records expected below.
            if (round >= 13) real += manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room"));
        }
        EXPECT_EQ(manager.getDeviceInfoListSize(), DeviceListManager::kMaxRecords);
        EXPECT_EQ(real, 17u) << "the known address's records were refused";
        EXPECT_EQ(countOf(handedOut(manager), "real"), real) << "the known address's records were dropped";
        manager.stop();
    }
    {
        SCOPED_TRACE("1300 rotating addresses fill the store");
        DeviceListManager manager(15);
        manager.start();
        // These are asserted so that the count can start from exactly 45.
        for (int i = 0; i < 45; ++i) ASSERT_TRUE(manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room")));
        size_t real = 45;
        // Each flooding address sends a single record, so the steady receiver is by far the
        // biggest sender. Choosing by size alone would drop its records first; holding the id has
        // to protect them.
        for (int source = 0; source < 1300; ++source) {
            // Dividing by 250 keeps the numbers within an address's range: source 1299 becomes
            // 10.2.5.49.
            manager.importDeviceRawInfo(raw("flood", "10.2." + std::to_string(source / 250) + "." +
                                                         std::to_string(source % 250), "flood-" + std::to_string(source)));
            // Sources 0, 100 and so on up to 1200 make 13 further real records, part of them
            // arriving when the store is already full.
            if (source % 100 == 0) real += manager.importDeviceRawInfo(raw("real", "10.0.0.5", "room"));
        }
        EXPECT_EQ(manager.getDeviceInfoListSize(), DeviceListManager::kMaxRecords);
        EXPECT_EQ(countOf(handedOut(manager), "real"), real);
        EXPECT_EQ(real, 45u + 13u) << "the steady receiver's new records were refused";
        manager.stop();
    }
    {
        SCOPED_TRACE("a receiver that moves is followed once its old address is silent");
        TestClock clock;
        const auto start = SteadyClock::now();
        clock.set(start);
        DeviceListManager manager(15, clock.function());
        manager.start();
        ASSERT_TRUE(manager.importDeviceRawInfo(raw("old", "10.0.0.5", "room", start)));
        // The old address's record is 10 s old at this time and still alive, so these 20 are
        // stored without holding the id.
        for (int i = 0; i < 20; ++i)
            manager.importDeviceRawInfo(raw("moved", "10.0.0.7", "room", start + std::chrono::seconds(10)));
        // At 16 s the old record is past its 15 s, while the moved ones are 6 s old and stay.
        clock.set(start + std::chrono::seconds(16));  // the old address's record has aged out
        // The pass must be over before the forgers start. Otherwise the old record could still be
        // there, and the hold would not yet have moved to the new address.
        ASSERT_TRUE(clock.awaitPass());
        for (int forger = 0; forger < 85; ++forger)
            manager.importDeviceRawInfo(raw("forged", "10.0.1." + std::to_string(forger), "room",
                                            start + std::chrono::seconds(16)));
        const std::list<std::string> texts = handedOut(manager);
        EXPECT_EQ(countOf(texts, "old"), 0u);
        EXPECT_EQ(countOf(texts, "moved"), 20u) << "the new holder's records were dropped";
        manager.stop();
    }
}

// Each record handed out says whether the address it claims its "id" from holds it: an mDNS
// record's source, the address a beacon gives; the known-device table takes no other.
TEST(DeviceListManager, HandsOutWhoHoldsEachId) {
    struct Record {
        std::string source;
        std::string id;
        bool beacon;
        std::string beaconAddress;
        // The expected answer at hand-out, after all the records are in, not at the import of this
        // one. In the second case the first address heard ends up false because a known address
        // came later.
        bool holds;
    };
    struct Case {
        const char* name;
        std::set<std::string> known;
        std::vector<Record> records;  // in arrival order
    };
    const std::vector<Case> cases = {
        {"the first address heard holds", {},
         {{"10.0.1.1", "room", false, "", true}, {"10.0.0.5", "room", false, "", false},
          {"10.0.1.1", "room", false, "", true}}},
        {"an address the user has connected to before holds, heard last", {"10.0.0.5"},
         {{"10.0.1.1", "room", false, "", false}, {"10.0.1.2", "room", false, "", false},
          {"10.0.0.5", "room", false, "", true}}},
        {"ids are held apart", {},
         {{"10.0.1.1", "room", false, "", true}, {"10.0.0.5", "other", false, "", true}}},
        {"a record without an id", {}, {{"10.0.1.1", "", false, "", true}, {"10.0.0.5", "", false, "", true}}},
        {"beacons by the address they give, pins not counted, apart from mDNS", {"10.0.0.5"},
         {{"10.0.1.1", "room", false, "", true}, {"", "room", true, "192.168.50.1", true},
          {"", "room", true, "10.0.0.5", false}, {"", "room", true, "192.168.50.1", true}}},
        {"a beacon without an address", {}, {{"", "room", true, "", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceListManager manager(15);
        manager.setKnownSources(c.known);
        manager.start();
        for (const Record& r : c.records)
            ASSERT_TRUE(manager.importDeviceRawInfo(
                DevcieInfoRaw{r.source + "/" + r.id, SteadyClock::now(), r.source, r.id, r.beacon, r.beaconAddress}));
        std::list<DevcieInfoRaw> out;
        ASSERT_TRUE(manager.getDeviceRecords(&out));
        // This has to stop the test on a mismatch: the loop below steps through both lists
        // together and would run past the end of a shorter one.
        ASSERT_EQ(out.size(), c.records.size());
        auto record = out.begin();
        for (const Record& r : c.records) EXPECT_EQ((record++)->holds, r.holds) << r.source << r.beaconAddress;
        manager.stop();
    }
}

TEST(DeviceListManager, LogsEveryOperationWithItsPlace) {
    // Qt takes a plain function pointer as handler, and a lambda converts to one only without
    // captures. What it writes to must therefore be static.
    static std::mutex linesMutex;
    static std::vector<std::pair<std::string, std::string>> lines;  // message, file
    auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtDebugMsg) return;
        // The ageing thread logs through this handler as well as the test's own thread.
        std::lock_guard<std::mutex> lock(linesMutex);
        // Qt may leave the file name null, depending on how the build sets its message context,
        // and a std::string cannot be made from null.
        lines.emplace_back(text.toStdString(), context.file ? context.file : "");
    });
    {
        // The inner scope destroys the manager before the old handler is put back, so the thread's
        // last line is still caught.
        TestClock clock;
        DeviceListManager manager(15, clock.function());
        manager.start();
        ASSERT_TRUE(clock.awaitPass());
        std::list<std::string> list;
        manager.getDeviceList(&list);
        for (int i = 0; i < 1000; ++i) manager.importDeviceRawInfo({std::to_string(i), SteadyClock::now()});
        manager.stop();
        manager.getDeviceList(&list);
    }
    qInstallMessageHandler(previous);

    std::lock_guard<std::mutex> lock(linesMutex);
    auto count = [&](const std::string& message) {
        // Whole messages are compared, so a line that merely contains the text, or adds a number
        // to it, is not counted.
        size_t n = 0;
        for (const auto& line : lines) n += line.first == message ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("DeviceListManager::start++"), 1u);
    EXPECT_EQ(count("DeviceListManager::start--"), 1u);
    EXPECT_EQ(count("DeviceListManager::checkDeviceInfoLifeTimeTask entry"), 1u);
    EXPECT_EQ(count("DeviceListManager::checkDeviceInfoLifeTimeTask leave"), 1u);
    EXPECT_EQ(count("DeviceListManager::getDeviceList++"), 2u);
    EXPECT_EQ(count("DeviceListManager::getDeviceList--"), 1u) << "a refused call writes no exit line";
    // Records come as fast as the link goes: the lines of a flood's imports are counted, not written.
    EXPECT_LE(count("DeviceListManager::importDeviceRawInfo++"), 40u);
    // At least one line must appear, so that dropping the import lines altogether would not pass
    // as limiting them.
    EXPECT_GE(count("DeviceListManager::importDeviceRawInfo++"), 1u);
    for (const auto& line : lines)
        EXPECT_NE(line.second.find("device_list_manager.cpp"), std::string::npos) << line.first;
}

}  // namespace
