/*
 * Makes a blocking round trip to the bus daemon itself, then lets the caller's own first call
 * follow on the same connection.
 */
#include "bus_connection.h"

namespace SenderPlatform {

QDBusMessage awaitOwnBusName(const QDBusConnection& connection, int timeoutMs) {
    return connection.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "GetId"),
                           QDBus::Block, timeoutMs);
}

QDBusMessage callOnceNamed(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs) {
    // Each round trip gets the full timeoutMs, so 2000 can block for nearly 4000 ms.
    QDBusMessage named = awaitOwnBusName(connection, timeoutMs);
    if (named.type() != QDBusMessage::ReplyMessage) return named;
    return connection.call(call, QDBus::Block, timeoutMs);
}

}  // namespace SenderPlatform
