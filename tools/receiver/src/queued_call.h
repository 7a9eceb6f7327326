#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace testreceiver {

// Runs call on the thread of context, posted from any thread (the engine's, usually). Qt's event
// queue orders the call after the post under a lock of its own, which ThreadSanitizer cannot see
// since Qt is not instrumented: the post and the start of the call also pass through a lock of ours,
// so what the call carries is seen handed over instead of raced on.
template <typename Call>
void queueCall(QObject* context, Call call) {
    static std::mutex handover;
    std::lock_guard<std::mutex> posting(handover);
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)]() mutable {
            { std::lock_guard<std::mutex> taken(handover); }
            call();
        },
        Qt::QueuedConnection);
}

}  // namespace testreceiver
