// A new Qt D-Bus connection is called only once Qt has taken in the name the bus gave it.
//
// Qt 5 takes that name in (the bus's NameAcquired signal, sent right after the connection's Hello)
// on its own D-Bus thread, adding it to a list of the connection's names while holding only a read
// lock; every call made on another thread reads the same list under a read lock too. A call made as
// soon as connectToBus returns can therefore read the list half-written, and crash there, when Qt's
// thread is held up in the middle of the addition (a busy machine). A call to the bus itself reads no
// such list, and the bus answers it only after its NameAcquired, which Qt's thread handles before
// that answer: once the answer is back, the connection may be called from any thread. (That holds for
// connections of connectToBus; Qt's default buses, made on the main thread, hold their signals back
// until its event loop runs, and answers do not wait for them.)
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

namespace SenderPlatform {

// Asks the bus of `connection` for its id, waiting up to `timeoutMs` (on the calling thread, with no
// event loop); the answer, a ReplyMessage when the connection may now be called. Made right after
// connecting, before the connection is called or handed to another thread.
QDBusMessage awaitOwnBusName(const QDBusConnection& connection, int timeoutMs);

// The first call on a connection just made, blocking, after awaitOwnBusName; that round trip's
// answer instead when it failed.
QDBusMessage callOnceNamed(const QDBusConnection& connection, const QDBusMessage& call, int timeoutMs);

}  // namespace SenderPlatform
