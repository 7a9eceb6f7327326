#include "wcp_task_queue.h"

#include <QMetaObject>

namespace wcpsourceprovider {

void WCPTaskQueue::post(std::function<void()> task) {
    // One queued call per task: Qt drops the calls of a deleted object, and the tasks go with it.
    // Posted under the lock, so that all the poster did here is ordered before the task's run.
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(std::move(task));
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
}

void WCPTaskQueue::runNext() {
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mTasks.empty()) return;
        task = std::move(mTasks.front());
        mTasks.pop_front();
    }
    // Nothing of the queue is touched after this: the task may have deleted it.
    task();
}

}  // namespace wcpsourceprovider
