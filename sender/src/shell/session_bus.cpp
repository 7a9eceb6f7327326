#include "shell/session_bus.h"

#include <QDBusConnection>
#include <QDebug>

#include <pthread.h>

#include <chrono>

#include "platform/message_bus.h"

namespace senderui {

namespace {
// A bus daemon answers in well under a millisecond; a second is a very busy machine's worst.
constexpr std::chrono::milliseconds kSessionBusAnswerLimit(1000);
constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
}  // namespace

void leaveOutASilentSessionBus() {
    if (SenderPlatform::messageBusAnswers(SenderPlatform::MessageBus::Session, kSessionBusAnswerLimit)) return;
    const bool wasSet = qEnvironmentVariableIsSet(kSessionBusVariable);
    const QByteArray address = qgetenv(kSessionBusVariable);
    qWarning().nospace() << "the session bus (" << (wasSet ? address : QByteArray("its default address"))
                         << ") does not answer: this run goes without it";
    // An address of no known kind: the connection fails at once, without a look at any socket.
    qputenv(kSessionBusVariable, "none:");
    QDBusConnection::sessionBus();
    if (wasSet) {
        qputenv(kSessionBusVariable, address);
    } else {
        qunsetenv(kSessionBusVariable);
    }
}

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
