// Counted wait and signal: a signal releases threads that are waiting at that moment, and is lost
// when nobody waits. Each waiter has its own release flag, so a spurious wake-up never counts as a
// signal and a thread that starts waiting later cannot take a signal meant for an earlier one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

namespace Common {

class Condition {
public:
    Condition() = default;
    virtual ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Waits until a signal releases this thread.
    virtual void wait();
    // True when released within ms milliseconds, false on time-out.
    virtual bool wait_for(unsigned int ms);
    // Releases the longest-waiting thread, if any.
    virtual void signalOne();
    // Releases every thread waiting at this moment.
    virtual void signalAll();

    // Waits until ready() holds (tested under the condition's lock) or a signal arrives, at most ms.
    // Returns ready() as last seen. The signalling side must change what ready() reads before it
    // signals, so a signal given between the caller's test and its wait is never missed.
    template <typename Predicate>
    bool wait_for(unsigned int ms, Predicate ready) {
        std::unique_lock<std::mutex> lock(mMutex);
        if (ready()) return true;
        auto self = mWaiters.insert(mWaiters.end(), false);
        mCondition.wait_for(lock, std::chrono::milliseconds(ms), [&] { return *self || ready(); });
        mWaiters.erase(self);
        return ready();
    }

    // Threads waiting and not yet released (for tests and diagnostics).
    int32_t waiterCount();

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    // One entry per waiting thread, oldest first: true once a signal has released it.
    std::list<bool> mWaiters;
};

// A counting semaphore with a timed wait; a notification given while nobody waits is kept.
class Semaphore {
public:
    void notify();
    void wait();
    // True when a notification was taken before the deadline.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    int32_t mCount = 0;
};

}  // namespace Common
