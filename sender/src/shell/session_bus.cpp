#include "shell/session_bus.h"

#include <QDBusConnection>
#include <QDebug>

#include <pthread.h>

#include <chrono>
#include <vector>

#include "platform/message_bus.h"

namespace senderui {

namespace {

// A bus daemon answers in well under a millisecond; a second is a very busy machine's worst.
constexpr std::chrono::milliseconds kBusAnswerLimit(1000);

}  // namespace

void leaveOutSilentBuses() {
    struct LeftOut {
        SenderPlatform::MessageBus bus;
        const char* variable;
        bool wasSet;
        QByteArray address;
    };
    std::vector<LeftOut> leftOut;
    for (const auto bus : {SenderPlatform::MessageBus::Session, SenderPlatform::MessageBus::System}) {
        if (SenderPlatform::messageBusAnswers(bus, kBusAnswerLimit)) continue;
        const bool session = bus == SenderPlatform::MessageBus::Session;
        const char* variable = session ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SYSTEM_BUS_ADDRESS";
        leftOut.push_back({bus, variable, qEnvironmentVariableIsSet(variable), qgetenv(variable)});
        qWarning().nospace() << "the " << (session ? "session" : "system") << " bus ("
                             << (leftOut.back().wasSet ? leftOut.back().address : QByteArray("its default address"))
                             << ") does not answer: this run goes without it";
    }
    if (leftOut.empty()) return;
    // An address of no known kind fails at once, without a look at any socket. libdbus reads both
    // buses' addresses at its first connection, whichever bus it is for: all are set before it.
    for (const LeftOut& each : leftOut) qputenv(each.variable, "none:");
    for (const LeftOut& each : leftOut) {
        if (each.bus == SenderPlatform::MessageBus::Session) {
            QDBusConnection::sessionBus();
        } else {
            QDBusConnection::systemBus();
        }
    }
    for (const LeftOut& each : leftOut) {
        if (each.wasSet) {
            qputenv(each.variable, each.address);
        } else {
            qunsetenv(each.variable);
        }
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
