#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace senderui {

// A bus whose daemon is held up (stopped, hung) still takes connections, and the first connection
// to it then waits for good, holding Qt's one D-Bus thread: Qt's accessibility bridge makes one to
// the session bus from the main thread when the first window shows, which then never came back, its
// network bearer one to the system bus, and the process could not end either. Called before Qt
// starts (no thread of its own asks for the environment yet): a bus that has not answered within a
// second is left out of this run. Qt's default connection to it is made at once, to no bus, and
// libdbus keeps that address for every later connection of the process; the programs the
// application starts still get the real address.
void leaveOutSilentBuses();

// Connects Qt's default session-bus connection on a thread of its own, as early as start-up can. Qt's
// accessibility bridge asks for that connection on the main thread when the event loop starts, and so
// does the tray icon; where no bus address is set, libdbus first launches or finds a bus through the
// X display (a child process and a round of its own, a third of a second on a busy machine), and the
// main thread waited for it. Made here, it is ready (or on its way) by then; nothing else changes: the
// same connection, made once per process.
class SessionBusWarmUp {
public:
    SessionBusWarmUp();
    // Joins the thread when it has finished; one still waiting for the bus is left to end with the
    // process, as the main thread would have waited for it.
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

    bool finished() const { return *mFinished; }

private:
    std::shared_ptr<std::atomic<bool>> mFinished;
    std::thread mThread;
};

}  // namespace senderui
