// Timers, waits and identifiers of the Common library, on real threads. Timings only bound what
// must not happen early; upper bounds are generous for a loaded machine.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "common/condition.h"
#include "common/timer_manager.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Polls every 2 ms until the predicate holds or the limit has passed, so a test waits only as long
// as it needs to. The predicate runs on the calling thread while the workers go on, so what it
// reads must be atomic or locked.
template <typename Predicate>
bool eventually(Predicate done, std::chrono::milliseconds limit = 10s) {
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    // One last look after the deadline: the condition may have come true during the final sleep.
    return done();
}

}  // namespace

// The delays of 100 seconds keep the timers from firing during the test, so only the numbering is
// seen. One-shot and periodic timers draw from the same sequence, and neither cancel nor cancelAll
// sets it back: the third timer gets 3, not 1.
TEST(TimerManager, IdsStartAtOneAndAreNeverReused) {
    Common::TimerManager manager;
    EXPECT_EQ(manager.add(100000, true, [](unsigned long long) {}), 1u);
    EXPECT_EQ(manager.add(100000, false, [](unsigned long long) {}), 2u);
    manager.cancel(1);
    manager.cancelAll();
    EXPECT_EQ(manager.add(100000, true, [](unsigned long long) {}), 3u);
    manager.cancelAll();
}

TEST(TimerManager, ZeroDelayOneShotRunsOnTheWorkerWithItsId) {
    Common::TimerManager manager;
    std::atomic<unsigned long long> seenId{0};
    std::atomic<bool> onOtherThread{false};
    auto caller = std::this_thread::get_id();
    // The thread flag is stored before the id, because the wait below ends as soon as the id is
    // not 0. In the other order the test could read the flag too early.
    uint64_t id = manager.add(0, true, [&](unsigned long long timerId) {
        onOtherThread = std::this_thread::get_id() != caller;
        seenId = timerId;
    });
    ASSERT_TRUE(eventually([&] { return seenId.load() != 0; }));
    EXPECT_EQ(seenId.load(), id);
    EXPECT_TRUE(onOtherThread.load());
}

// The 100 ms timer is added first, so a manager that ran timers in the order of adding would give
// 100, 50 and fail.
TEST(TimerManager, RunsInDeadlineOrder) {
    Common::TimerManager manager;
    std::mutex mutex;
    std::vector<int> order;
    manager.add(100, true, [&](unsigned long long) { std::lock_guard<std::mutex> l(mutex); order.push_back(100); });
    manager.add(50, true, [&](unsigned long long) { std::lock_guard<std::mutex> l(mutex); order.push_back(50); });
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(mutex); return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{50, 100}));
}

// The first cancel finds the timer pending and returns 1. The second finds it gone and returns 0,
// the same answer as for 999, which was never handed out.
TEST(TimerManager, CancelReportsOnceAndUnknownIdsAreZero) {
    Common::TimerManager manager;
    uint64_t id = manager.add(100000, true, [](unsigned long long) {});
    EXPECT_EQ(manager.cancel(id), 1);
    EXPECT_EQ(manager.cancel(id), 0);
    EXPECT_EQ(manager.cancel(999), 0);
}

TEST(TimerManager, PeriodicTimerCancelledFromItsOwnCallbackStops) {
    Common::TimerManager manager;
    std::atomic<int> calls{0};
    manager.add(10, false, [&](unsigned long long id) {
        ++calls;
        EXPECT_EQ(manager.cancel(id), 1);  // the next run is already queued: it is disarmed
    });
    ASSERT_TRUE(eventually([&] { return calls.load() == 1; }));
    // Ten periods of 10 ms: time enough for a run that was still armed to show itself.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.load(), 1);
}

// Deadlines are counted from the start (200, 400, 600, 800 ms), not from the end of the previous
// callback. The first run begins at about 200 ms and sleeps until about 700 ms.
TEST(TimerManager, PeriodicTimerKeepsAFixedRateAfterASlowCallback) {
    Common::TimerManager manager;
    std::mutex mutex;
    std::vector<Clock::time_point> runs;
    auto start = Clock::now();
    manager.add(200, false, [&](unsigned long long) {
        bool first;
        {
            std::lock_guard<std::mutex> l(mutex);
            runs.push_back(Clock::now());
            first = runs.size() == 1;
        }
        // The sleep is outside the lock, so the polling test thread can still read the vector.
        if (first) std::this_thread::sleep_for(500ms);  // two and a half periods
    });
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(mutex); return runs.size() >= 4; }));
    manager.cancelAll();
    std::lock_guard<std::mutex> l(mutex);
    // Runs 2 and 3 catch up at once (deadlines 400 and 600 ms already passed at ~700 ms); run 4 waits
    // for its own deadline at 800 ms. A timer that waited a period after the slow run would start run
    // 3 200 ms after run 2 at the least: anything below is a catch-up, however busy the machine.
    EXPECT_LT(runs[2] - runs[1], 190ms);
    // Index 3 is the fourth run, due at 800 ms; 10 ms are allowed for clock rounding.
    EXPECT_GE(runs[3] - start, 790ms);
}

TEST(TimerManager, WaitWhileRunningReturnsOnlyAfterTheCallback) {
    Common::TimerManager manager;
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    uint64_t id = manager.add(0, true, [&](unsigned long long) {
        inside = true;
        std::this_thread::sleep_for(200ms);
        finished = true;
    });
    // The callback must be seen running first. Otherwise waitWhileRunning could be called before
    // it began, and the test would not exercise the wait.
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    manager.waitWhileRunning(id);
    EXPECT_TRUE(finished.load());
}

// A condition keeps no memory of a signal, unlike the semaphore tested further down. The wait must
// therefore run its full 300 ms and report false; the check allows 10 ms less.
TEST(Condition, SignalWithoutWaiterIsLost) {
    Common::Condition condition;
    condition.signalOne();
    auto begin = Clock::now();
    EXPECT_FALSE(condition.wait_for(300));
    EXPECT_GE(Clock::now() - begin, 290ms);
    EXPECT_EQ(condition.waiterCount(), 0);
}

TEST(Condition, SignalAllReleasesOnlyThoseWaiting) {
    Common::Condition condition;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) waiters.emplace_back([&] { if (condition.wait_for(10000)) ++released; });
    // All three must be counted as waiting before the signal, since a thread that arrived later
    // would miss it and time out.
    ASSERT_TRUE(eventually([&] { return condition.waiterCount() == 3; }));
    condition.signalAll();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_FALSE(condition.wait_for(100));  // a later waiter is not released by the earlier signal
}

TEST(Condition, SignalOneReleasesExactlyOne) {
    Common::Condition condition;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    // The waiter that is not signalled leaves by its 1500 ms time-out, which returns false and is
    // not counted. The final check after the joins therefore still expects 1.
    for (int i = 0; i < 2; ++i) waiters.emplace_back([&] { if (condition.wait_for(1500)) ++released; });
    ASSERT_TRUE(eventually([&] { return condition.waiterCount() == 2; }));
    condition.signalOne();
    ASSERT_TRUE(eventually([&] { return released.load() == 1; }));
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), 1);
}

// No signal is ever sent here, so the predicate has to be tested before sleeping. A wait that
// slept first would last about 5 seconds and fail the one-second bound.
TEST(Condition, PredicateWaitSeesAFlagSetBeforeTheWait) {
    Common::Condition condition;
    std::atomic<bool> done{true};
    auto begin = Clock::now();
    EXPECT_TRUE(condition.wait_for(5000, [&] { return done.load(); }));
    EXPECT_LT(Clock::now() - begin, 1s);
}

TEST(Condition, PredicateWaitWakesOnSignalAfterTheFlag) {
    Common::Condition condition;
    std::atomic<bool> done{false};
    std::thread finisher([&] {
        std::this_thread::sleep_for(50ms);
        // The flag is set before the signal, so a waiter woken by it finds the predicate true. If
        // the flag is set before the wait begins, the predicate alone ends it.
        done = true;
        condition.signalAll();
    });
    EXPECT_TRUE(condition.wait_for(10000, [&] { return done.load(); }));
    finisher.join();
}

TEST(Semaphore, KeepsANotificationGivenBeforeTheWait) {
    Common::Semaphore semaphore;
    semaphore.notify();
    EXPECT_TRUE(semaphore.waitUntil(Clock::now() + 10ms));
    // The first wait used up the single notification, so this one times out.
    EXPECT_FALSE(semaphore.waitUntil(Clock::now() + 50ms));
}

// The text is 32 hexadecimal digits and 4 hyphens, in upper case. Position 14 holds the version
// digit, and position 19 one of the four variant digits. Repeating it 200 times gives the varying
// digits a chance to break the layout.
TEST(Identifiers, UuidLayout) {
    for (int i = 0; i < 200; ++i) {
        std::string uuid = Common::generateUUID();
        ASSERT_EQ(uuid.size(), 36u);
        for (size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(uuid[at], '-');
        EXPECT_EQ(uuid[14], '4');
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos);
        // The cast matters: islower is undefined for a negative char.
        for (char c : uuid) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
    }
    EXPECT_NE(Common::generateUUID(), Common::generateUUID());
}

TEST(Identifiers, IdGeneratorRangeAndTimeText) {
    for (int i = 0; i < 100; ++i) {
        int id = Common::idGenerator();
        EXPECT_GE(id, 1);
    }
    std::string now = Common::getCurrentUTCDateTime();
    // Only the shape is compared, 23 characters with separators at fixed places, because the time
    // itself changes with each run.
    EXPECT_EQ(now.size(), std::string("2026-01-01 00:00:00 GMT").size()) << now;
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[10], ' ');
}
