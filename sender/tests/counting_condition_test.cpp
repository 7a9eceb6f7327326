// The counting condition: remembered signals, time-outs, wake-all, and no signal lost or invented
// when many threads meet on it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "common/counting_condition.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// "At once" and "about" with room for loaded and sanitizer-instrumented machines.
constexpr milliseconds kPrompt{500};
constexpr milliseconds kBound{10000};

// Sees who is blocked and can wake the condition variable without giving a signal, as a spurious
// wake-up would.
class Probe : public CountingCondition {
public:
    size_t blocked() {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t count = 0;
        for (bool released : mWaiters) count += released ? 0 : 1;
        return count;
    }
    bool awaitBlocked(size_t count) {
        const auto deadline = Clock::now() + kBound;
        while (blocked() != count) {
            if (Clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }
    void wakeWithoutSignal() {
        std::lock_guard<std::mutex> lock(mMutex);
        mCondition.notify_all();
    }
};

// A wait() on its own thread. A test that finds it still blocked releases it before it ends.
class Waiter {
public:
    explicit Waiter(Probe& condition) : m_condition(condition) {
        m_done = std::async(std::launch::async, [this] { m_condition.wait(); });
    }
    ~Waiter() {
        while (m_done.wait_for(milliseconds(10)) != std::future_status::ready) m_condition.signalAll();
    }
    bool returnsWithin(milliseconds bound) { return m_done.wait_for(bound) == std::future_status::ready; }

private:
    Probe& m_condition;
    std::future<void> m_done;
};

// A wait_for() on its own thread, with its result and how long it took.
struct TimedWait {
    TimedWait(Probe& condition, uint32_t ms)
        : result(std::async(std::launch::async, [&condition, ms] {
              const auto start = Clock::now();
              const bool signalled = condition.wait_for(ms);
              return std::make_pair(signalled, std::chrono::duration_cast<milliseconds>(Clock::now() - start));
          })) {}
    // Whether a signal ended the wait and how long it took; the wait ends at its time-out at the latest.
    std::pair<bool, milliseconds> outcome() { return result.get(); }
    std::future<std::pair<bool, milliseconds>> result;
};

milliseconds elapsedOf(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Nothing pending and nobody registered: the next wait_for(0) times out at once.
void expectBalanced(Probe& condition) {
    EXPECT_FALSE(condition.wait_for(0)) << "a signal was left pending";
    EXPECT_EQ(condition.blocked(), 0u);
    condition.signalOne();
    EXPECT_TRUE(condition.wait_for(0)) << "a registration swallowed the signal";
}

TEST(CountingCondition, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> run;
    };
    const std::vector<Case> cases = {
        {"a pending signal is consumed at once",
         [](Probe& c) {
             c.signalOne();
             Waiter waiter(c);
             EXPECT_TRUE(waiter.returnsWithin(kPrompt));
             expectBalanced(c);
         }},
        {"two pending signals serve two waits, a third blocks",
         [](Probe& c) {
             c.signalOne();
             c.signalOne();
             bool first = false;
             EXPECT_LT(elapsedOf([&] { first = c.wait_for(5000); }), kPrompt);
             EXPECT_TRUE(first);
             Waiter second(c);
             EXPECT_TRUE(second.returnsWithin(kPrompt));
             bool third = true;
             EXPECT_GE(elapsedOf([&] { third = c.wait_for(200); }), milliseconds(200));
             EXPECT_FALSE(third);
             expectBalanced(c);
         }},
        {"a pending signal ends a long wait_for at once",
         [](Probe& c) {
             c.signalOne();
             bool signalled = false;
             EXPECT_LT(elapsedOf([&] { signalled = c.wait_for(5000); }), kPrompt);
             EXPECT_TRUE(signalled);
             expectBalanced(c);
         }},
        {"wait_for 1000 without a signal times out after about a second",
         [](Probe& c) {
             bool signalled = true;
             const milliseconds took = elapsedOf([&] { signalled = c.wait_for(1000); });
             EXPECT_FALSE(signalled);
             EXPECT_GE(took, milliseconds(1000));
             EXPECT_LT(took, milliseconds(1000) + kPrompt * 4);
             expectBalanced(c);
         }},
        {"wait_for 0 without a signal times out at once",
         [](Probe& c) {
             bool signalled = true;
             EXPECT_LT(elapsedOf([&] { signalled = c.wait_for(0); }), kPrompt);
             EXPECT_FALSE(signalled);
             expectBalanced(c);
         }},
        {"signalAll with nobody waiting keeps nothing",
         [](Probe& c) {
             c.signalAll();
             Waiter waiter(c);
             ASSERT_TRUE(c.awaitBlocked(1));
             EXPECT_FALSE(waiter.returnsWithin(milliseconds(200)));
             c.signalOne();
             EXPECT_TRUE(waiter.returnsWithin(kBound));
         }},
        {"signalAll releases one thread in wait_for",
         [](Probe& c) {
             TimedWait waiting(c, 20000);
             ASSERT_TRUE(c.awaitBlocked(1));
             c.signalAll();
             const auto [signalled, took] = waiting.outcome();
             EXPECT_TRUE(signalled);
             EXPECT_LT(took, milliseconds(20000));
             expectBalanced(c);
         }},
        {"signalAll releases every waiting thread and no more",
         [](Probe& c) {
             Waiter a(c), b(c), d(c);
             ASSERT_TRUE(c.awaitBlocked(3));
             c.signalAll();
             EXPECT_TRUE(a.returnsWithin(kBound));
             EXPECT_TRUE(b.returnsWithin(kBound));
             EXPECT_TRUE(d.returnsWithin(kBound));
             expectBalanced(c);
         }},
        {"signalAll leaves an unconsumed signalOne pending",
         [](Probe& c) {
             c.signalOne();
             c.signalAll();
             EXPECT_TRUE(c.wait_for(0));
             expectBalanced(c);
         }},
        {"signalOne releases exactly one of two waiting threads",
         [](Probe& c) {
             Waiter a(c), b(c);
             ASSERT_TRUE(c.awaitBlocked(2));
             c.signalOne();
             ASSERT_TRUE(c.awaitBlocked(1));
             const auto deadline = Clock::now() + kBound;
             while (!a.returnsWithin(milliseconds(0)) && !b.returnsWithin(milliseconds(0)) && Clock::now() < deadline)
                 std::this_thread::yield();
             const bool aLeft = a.returnsWithin(milliseconds(200));
             const bool bLeft = b.returnsWithin(milliseconds(200));
             EXPECT_NE(aLeft, bLeft);
             c.signalOne();
             EXPECT_TRUE(a.returnsWithin(kBound));
             EXPECT_TRUE(b.returnsWithin(kBound));
             expectBalanced(c);
         }},
        // A worker woken by something other than a signal must not take the wake-up as an event,
        // and must not leave a registration behind that swallows the next real signal.
        {"a wake-up no signal caused does not end wait_for",
         [](Probe& c) {
             TimedWait waiting(c, 400);
             ASSERT_TRUE(c.awaitBlocked(1));
             c.wakeWithoutSignal();
             const auto [signalled, took] = waiting.outcome();
             EXPECT_FALSE(signalled);
             EXPECT_GE(took, milliseconds(400));
             expectBalanced(c);
         }},
        {"a wake-up no signal caused does not end wait",
         [](Probe& c) {
             Waiter waiter(c);
             ASSERT_TRUE(c.awaitBlocked(1));
             c.wakeWithoutSignal();
             EXPECT_FALSE(waiter.returnsWithin(milliseconds(200)));
             EXPECT_EQ(c.blocked(), 1u);
             c.signalOne();
             EXPECT_TRUE(waiter.returnsWithin(kBound));
             expectBalanced(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe condition;
        c.run(condition);
    }
}

// Every signal is either consumed by exactly one wait that returned true or still pending.
TEST(CountingCondition, ManyThreadsLoseAndInventNoSignal) {
    constexpr int kWaiters = 6;
    constexpr int kSignallers = 4;
    constexpr int kSignalsEach = 3000;
    Probe condition;
    std::atomic<bool> signalling{true};
    std::atomic<long> consumed{0};

    std::vector<std::thread> waiters;
    for (int w = 0; w < kWaiters; ++w) {
        waiters.emplace_back([&, w] {
            long mine = 0;
            for (int round = 0; signalling; ++round) {
                // Mixed time-outs: a registration withdrawn just as a signal arrives is the race.
                if (condition.wait_for((round + w) % 3 == 0 ? 0 : 1 + round % 3)) ++mine;
            }
            consumed += mine;
        });
    }
    std::vector<std::thread> signallers;
    for (int s = 0; s < kSignallers; ++s) {
        signallers.emplace_back([&, s] {
            for (int i = 0; i < kSignalsEach; ++i) {
                condition.signalOne();
                if ((i + s) % 50 == 0) std::this_thread::yield();
            }
        });
    }
    for (std::thread& t : signallers) t.join();
    signalling = false;
    for (std::thread& t : waiters) t.join();

    long pending = 0;
    while (condition.wait_for(0)) ++pending;
    EXPECT_EQ(consumed + pending, long(kSignallers) * kSignalsEach);
    EXPECT_EQ(condition.blocked(), 0u);
}

// Blocking waits, each matched by one signalOne: all of them end, and nothing is left over.
TEST(CountingCondition, ManyBlockingWaitsEndWithTheirSignals) {
    constexpr int kWaiters = 8;
    constexpr int kWaitsEach = 2000;
    Probe condition;
    std::vector<std::future<void>> waiters;
    for (int w = 0; w < kWaiters; ++w)
        waiters.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < kWaitsEach; ++i) condition.wait();
        }));
    std::vector<std::thread> signallers;
    for (int s = 0; s < 2; ++s)
        signallers.emplace_back([&] {
            for (int i = 0; i < kWaiters * kWaitsEach / 2; ++i) condition.signalOne();
        });
    for (std::thread& t : signallers) t.join();
    bool allEnded = true;
    for (auto& waiter : waiters) allEnded = allEnded && waiter.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(allEnded) << "a signal was lost";
    while (!allEnded) {  // release what is left so the test can end
        condition.signalAll();
        allEnded = true;
        for (auto& waiter : waiters) allEnded = allEnded && waiter.wait_for(milliseconds(10)) == std::future_status::ready;
    }
    EXPECT_FALSE(condition.wait_for(0)) << "a signal was invented";
}

// signalAll from many threads against waits that come and go never leaves a signal behind.
TEST(CountingCondition, SignalAllKeepsNothingUnderContention) {
    Probe condition;
    std::atomic<bool> running{true};
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&] {
            while (running) condition.wait_for(1);
        });
    for (int s = 0; s < 3; ++s)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) condition.signalAll();
        });
    for (size_t i = 4; i < threads.size(); ++i) threads[i].join();
    running = false;
    for (int w = 0; w < 4; ++w) threads[w].join();
    EXPECT_FALSE(condition.wait_for(0));
}

}  // namespace
