// Local services that stop answering, and what the window's event loop does meanwhile: a sound
// server that takes connections and never says a word, a process (NetworkManager's stand-in) held
// stopped, and the longest stall of the calling thread's event loop while the pages ask the bridge
// what reaches those services. Shared by the bridge test and the benchmark.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace Sender {
class NativeUiManager;
}

namespace silenttest {

// A listening Unix socket at `path` that nobody accepts on: a client connects, sends its greeting
// and waits for an answer that never comes.
class SilentSoundServer {
public:
    explicit SilentSoundServer(std::string path);
    ~SilentSoundServer();
    bool listening() const { return mSock >= 0; }
    std::string address() const { return "unix:" + mPath; }  // for PULSE_SERVER

private:
    std::string mPath;
    int mSock = -1;
};

// The process held stopped (SIGSTOP) for the life of the object, then let go on (SIGCONT).
class Stopped {
public:
    explicit Stopped(pid_t pid);
    ~Stopped();

private:
    pid_t mPid;
};

// Runs `calls` once on this thread's event loop, at its start, and the loop for `duration` (or
// until `calls` returns, when that is later): the longest time between two turns of the loop.
std::chrono::milliseconds longestStall(const std::function<void()>& calls, std::chrono::milliseconds duration);

// What the pages ask of the bridge that reaches local services: the machine's network (at every
// list report), a room picked from the list (on the machine's own network), the sound device and
// the microphone (at every accepted connection), and an update check.
void askLocalServices(Sender::NativeUiManager& bridge);

}  // namespace silenttest
