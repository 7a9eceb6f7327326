/*
 * Two ways to block a thread until another wakes it. Condition gives each waiter its own flag, so
 * a signal reaches just those already waiting and is lost when there are none. Semaphore keeps a
 * count, so a notify made before the wait still lets one wait through.
 */
#include "common/condition.h"

namespace Common {

void Condition::wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    auto self = mWaiters.insert(mWaiters.end(), false);
    mCondition.wait(lock, [&] { return *self; });
    mWaiters.erase(self);
}

bool Condition::wait_for(unsigned int ms) {
    std::unique_lock<std::mutex> lock(mMutex);
    auto self = mWaiters.insert(mWaiters.end(), false);
    bool released = mCondition.wait_for(lock, std::chrono::milliseconds(ms), [&] { return *self; });
    // Erased after a timeout too, or a later signalOne would spend its release on a waiter that
    // has gone.
    mWaiters.erase(self);
    return released;
}

void Condition::signalOne() {
    std::lock_guard<std::mutex> lock(mMutex);
    for (bool& released : mWaiters) {
        if (!released) {
            released = true;
            // Every waiter re-tests its own flag: only the one released here leaves.
            mCondition.notify_all();
            return;
        }
    }
}

void Condition::signalAll() {
    std::lock_guard<std::mutex> lock(mMutex);
    bool any = false;
    for (bool& released : mWaiters) {
        any = any || !released;
        released = true;
    }
    if (any) mCondition.notify_all();
}

int32_t Condition::waiterCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    int32_t count = 0;
    // A released waiter that has not woken yet is left out: with three waiting, signalOne brings
    // this to 2 at once.
    for (bool released : mWaiters) count += released ? 0 : 1;
    return count;
}

void Semaphore::notify() {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCount;
    mCondition.notify_one();
}

void Semaphore::wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mCondition.wait(lock, [this] { return mCount != 0; });
    --mCount;
}

bool Semaphore::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mCondition.wait_until(lock, deadline, [this] { return mCount != 0; })) return false;
    --mCount;
    return true;
}

}  // namespace Common
