#include "shell/session_bus.h"

#include <QDBusConnection>

#include <pthread.h>

namespace senderui {

SessionBusWarmUp::SessionBusWarmUp() : mFinished(std::make_shared<std::atomic<bool>>(false)) {
    mThread = std::thread([finished = mFinished] {
        pthread_setname_np(pthread_self(), "session bus");
        QDBusConnection::sessionBus();
        *finished = true;
    });
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (*mFinished) {
        mThread.join();
    } else {
        mThread.detach();
    }
}

}  // namespace senderui
