// Whether a D-Bus message bus will answer. A bus daemon that is held up (stopped, or hung) still
// takes connections, and the authentication that opens one then waits without any limit: Qt's D-Bus
// makes its connections on its one thread of its own, so a connection made to such a bus holds that
// thread for good, and with it every other connection of the process, every call that needs one,
// and the end of the process, which waits for that thread. Asking first, with a bound, keeps a caller
// from handing such a bus to Qt.
#pragma once

#include <chrono>

namespace SenderPlatform {

enum class MessageBus { System, Session };

// True unless the bus's daemon took a connection and did not answer the first step of its
// handshake within `limit` (the calling thread waits that long at most). The address is the one
// libdbus takes: the bus's variable, else the system bus's default socket, or the session bus in
// the runtime folder. A bus that is not there at all, or whose address is of a kind not checked
// here (a session bus found or launched through the display), counts as answering: connecting to
// it fails, or is left to libdbus, as before.
bool messageBusAnswers(MessageBus bus, std::chrono::milliseconds limit);

}  // namespace SenderPlatform
