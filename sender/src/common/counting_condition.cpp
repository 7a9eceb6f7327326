#include "common/counting_condition.h"

#include <chrono>

void CountingCondition::wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mPending > 0) {
        --mPending;
        return;
    }
    auto self = mWaiters.insert(mWaiters.end(), false);
    mCondition.wait(lock, [&] { return *self; });
    mWaiters.erase(self);
}

bool CountingCondition::wait_for(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mPending > 0) {
        --mPending;
        return true;
    }
    auto self = mWaiters.insert(mWaiters.end(), false);
    // A release that lands together with the time-out still counts: the predicate decides.
    const bool released = mCondition.wait_for(lock, std::chrono::milliseconds(ms), [&] { return *self; });
    mWaiters.erase(self);
    return released;
}

void CountingCondition::signalOne() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (bool& released : mWaiters) {
        if (!released) {
            released = true;
            // Every waiter re-tests its own flag, so only the one released here leaves.
            mCondition.notify_all();
            return;
        }
    }
    ++mPending;
}

void CountingCondition::signalAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    bool any = false;
    for (bool& released : mWaiters) {
        any = any || !released;
        released = true;
    }
    if (any) mCondition.notify_all();
}
