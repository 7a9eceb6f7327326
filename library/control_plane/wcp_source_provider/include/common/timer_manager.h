// A timer queue served by one worker thread: one-shot and periodic timers, run in deadline order
// with the queue lock released. Every timer of the control protocol runs here.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/condition.h"

namespace Common {

class TimerManager {
public:
    using Callback = std::function<void(unsigned long long)>;

    struct WorkItem {
        std::chrono::steady_clock::time_point deadline;
        bool oneShot = true;
        int64_t period = 0;  // ms
        uint64_t id = 0;
        Callback callable;  // empty = cancelled

        WorkItem() = default;
        WorkItem(const WorkItem&) = default;
        WorkItem& operator=(const WorkItem&) = default;
        WorkItem(WorkItem&&) noexcept = default;
        WorkItem& operator=(WorkItem&& other) noexcept;
        bool operator>(const WorkItem& other) const { return deadline > other.deadline; }
    };

    // Earliest deadline on top; the container is reachable so that cancel can walk it in place.
    class Queue : public std::priority_queue<WorkItem, std::vector<WorkItem>, std::greater<WorkItem>> {
    public:
        std::vector<WorkItem>& getContainer() { return this->c; }
    };

    TimerManager();
    ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // Ids start at 1 and are never reused. Any thread.
    uint64_t add(long long milliseconds, bool oneShot, Callback callable);
    // 1 when a pending, armed timer was disarmed, else 0. Does not wait for a running callback.
    int cancel(unsigned long long id);
    void cancelAll();
    // Returns once no callback of this timer is running, unless called from the worker itself
    // (a callback that cancels its own timer must not wait for itself).
    void waitWhileRunning(unsigned long long id);
    bool onWorkerThread() const { return std::this_thread::get_id() == m_worker.get_id(); }

private:
    void run();
    std::pair<bool, std::chrono::steady_clock::time_point> calcWaitTime();
    void checkWork();

    Semaphore m_semaphore;
    std::thread m_worker;
    bool m_stop = false;  // written and read on the worker only
    uint64_t m_lastId = 0;
    std::mutex m_mutex;
    Queue m_items;
    // The id whose callback the worker is running (0 = none), guarded by m_mutex.
    uint64_t m_runningId = 0;
    std::condition_variable m_idle;
};

// Current UTC time as "2026-01-31 12:00:00 GMT".
std::string getCurrentUTCDateTime();
// 36 characters in the layout of a random (version 4) UUID, upper-case hex digits.
std::string generateUUID();
// A random number in 1 to 2147483647.
int idGenerator();

}  // namespace Common
