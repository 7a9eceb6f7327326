#pragma once
// A wait-and-signal object that remembers signals: a signalOne() given while nobody waits is kept
// for the next wait, which then returns at once. Worker threads sleep on it between passes and are
// woken early through it; one object usually serves one waiting thread. Any thread may call any
// operation.
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

class CountingCondition {
public:
    CountingCondition() = default;
    virtual ~CountingCondition() = default;  // nobody may be waiting by then
    CountingCondition(const CountingCondition&) = delete;
    CountingCondition& operator=(const CountingCondition&) = delete;

    // Blocks until a signal arrives; consumes a pending one at once.
    virtual void wait();
    // As wait(), giving up after `ms` milliseconds; true when a signal ended the wait.
    virtual bool wait_for(uint32_t ms);
    // Releases the longest-waiting thread, or keeps the signal for the next wait when none waits.
    virtual void signalOne();
    // Releases every thread waiting now; keeps nothing when none waits.
    virtual void signalAll();

protected:
    // A wait ends only when a signal released it: a wake-up of the condition variable that no
    // signal caused (spurious, or from notify of another waiter's release) puts it back to sleep,
    // still registered, so no later signal is swallowed by a waiter that has already left.
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::list<bool> mWaiters;  // one flag per waiting thread, oldest first: true once released
    int32_t mPending = 0;      // signals given while nobody waited, not yet consumed
};
