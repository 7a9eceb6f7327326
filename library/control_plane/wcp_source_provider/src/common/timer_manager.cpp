/*
 * Runs timed callbacks one after another on a single worker thread, and adds helpers for time text
 * and random identifiers. Adding a timer queues it and wakes the worker, which sleeps until the
 * earliest deadline and runs what is due with the mutex released. To free what a callback uses,
 * call cancel first and then waitWhileRunning, since cancel does not wait for a run in progress.
 */
#include "common/timer_manager.h"

#include <cassert>
#include <ctime>
#include <random>

namespace Common {

TimerManager::WorkItem& TimerManager::WorkItem::operator=(WorkItem&& other) noexcept {
    deadline = other.deadline;
    oneShot = other.oneShot;
    period = other.period;
    id = other.id;
    callable = std::move(other.callable);
    return *this;
}

TimerManager::TimerManager() {
    // Started here, not in the member list: the worker uses members declared after it, which must
    // be built before it runs.
    m_worker = std::thread([this] { run(); });
}

TimerManager::~TimerManager() {
    cancelAll();
    // The last timer sets the stop flag on the worker itself, which both wakes it and ends its
    // loop. Nothing else may be added by then, since run asserts an empty queue, and the
    // destructor must not run on the worker, which cannot join itself.
    add(0, true, [this](unsigned long long) { m_stop = true; });
    m_worker.join();
}

uint64_t TimerManager::add(long long milliseconds, bool oneShot, Callback callable) {
    WorkItem item;
    item.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    item.oneShot = oneShot;
    item.period = milliseconds;
    item.callable = std::move(callable);
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = ++m_lastId;
        item.id = id;
        m_items.push(std::move(item));
    }
    m_semaphore.notify();
    return id;
}

int TimerManager::cancel(unsigned long long id) {
    Callback doomed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (WorkItem& item : m_items.getContainer()) {
            if (item.id == id && item.callable) {
                doomed = std::move(item.callable);
                // Emptied but left in place, as removing it from the middle would disturb the
                // queue's order; calcWaitTime drops it once it reaches the top. A one-shot that is
                // already running has left the queue, so cancelling it returns 0.
                item.callable = nullptr;
                break;
            }
        }
    }
    // The callable (and whatever it holds) is destroyed outside the lock.
    return doomed ? 1 : 0;
}

void TimerManager::cancelAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unlike in cancel, the callables are destroyed under the mutex, so nothing they hold may call
    // this class from its destructor.
    for (WorkItem& item : m_items.getContainer()) item.callable = nullptr;
    while (!m_items.empty()) m_items.pop();
}

void TimerManager::waitWhileRunning(unsigned long long id) {
    // A callback that waited for its own end would never return.
    if (onWorkerThread()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [&] { return m_runningId != id; });
}

void TimerManager::run() {
    while (!m_stop) {
        auto [found, deadline] = calcWaitTime();
        if (found) {
            // A timeout and a notify are handled alike: checkWork looks at the clock, and the next
            // pass works out the wait again, so a newly added earlier timer shortens it.
            m_semaphore.waitUntil(deadline);
        } else {
            m_semaphore.wait();
        }
        checkWork();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    assert(m_items.size() == 0 && "m_items.size() == 0");
}

std::pair<bool, std::chrono::steady_clock::time_point> TimerManager::calcWaitTime() {
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_items.empty()) {
        if (m_items.top().callable) return {true, m_items.top().deadline};
        m_items.pop();
    }
    return {false, std::chrono::steady_clock::time_point{}};
}

void TimerManager::checkWork() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_items.empty() && m_items.top().deadline <= std::chrono::steady_clock::now()) {
        // top() is const; the item is popped right after, so moving out of it is safe.
        WorkItem item = std::move(const_cast<WorkItem&>(m_items.top()));
        m_items.pop();
        if (!item.oneShot) {
            WorkItem next = item;
            // Counted from the old deadline and not from now, so delays do not add up: a 100 ms
            // timer due at 1000 and run at 1030 is next due at 1100. The period must be above 0,
            // or the item stays due and this loop does not end.
            next.deadline += std::chrono::milliseconds(item.period);
            m_items.push(std::move(next));
        }
        if (item.callable) {
            // Marked under the same lock as the pop, so waitWhileRunning cannot slip in between an
            // item leaving the queue and its run being visible.
            m_runningId = item.id;
            lock.unlock();
            item.callable(item.id);
            // Destroy the callable's copy before reporting idle: a waiter may free what it holds.
            item.callable = nullptr;
            lock.lock();
            m_runningId = 0;
            m_idle.notify_all();
        }
    }
}

std::string getCurrentUTCDateTime() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[64];
    size_t length = std::strftime(buffer, sizeof(buffer), "%F %T %Z", &parts);
    return std::string(buffer, length);
}

std::string generateUUID() {
    static const char kDigits[] = "0123456789ABCDEF";
    std::random_device device;
    std::mt19937 engine(device());
    std::uniform_int_distribution<int> digit(0, 15);
    std::string uuid(36, '0');
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            uuid[i] = '-';
        } else if (i == 14) {
            uuid[i] = '4';
        } else if (i == 19) {
            // The result is 8, 9, A or B, the variant digit of a version 4 UUID: a draw of 14
            // keeps its low bits, 2, and gives A.
            uuid[i] = kDigits[8 + (digit(engine) & 3)];
        } else {
            uuid[i] = kDigits[digit(engine)];
        }
    }
    return uuid;
}

int idGenerator() {
    std::random_device device("/dev/urandom");
    std::minstd_rand engine(device());
    // The range starts at 1, so an id is neither 0 nor negative. Draws are independent, so a
    // repeat is possible.
    std::uniform_int_distribution<int> distribution(1, 2147483647);
    return distribution(engine);
}

}  // namespace Common
