// Work handed to the thread of a QObject, the way a queued call does it, but with the hand-over
// made through a lock of ours: ThreadSanitizer cannot see the lock inside Qt's event queue (Qt is
// not instrumented), and would take every queued call for a race.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace wcpsourceprovider {

class WCPTaskQueue : public QObject {
    Q_OBJECT

public:
    explicit WCPTaskQueue(QObject* parent = nullptr) : QObject(parent) {}

    // Any thread. The task runs later on this object's thread, after those posted before it; it is
    // dropped when the queue is deleted first. A task may delete the queue.
    void post(std::function<void()> task);

private:
    Q_INVOKABLE void runNext();

    std::mutex mMutex;
    std::deque<std::function<void()>> mTasks;
};

}  // namespace wcpsourceprovider
