// For the tests of threads that talk TLS: the order of a process's end that loses a thread's
// OpenSSL state, made on purpose, and a run of the test binary in a process of its own whose leak
// report is read.
#pragma once

#include <cstddef>
#include <string>

namespace threadexittest {

// Holds the exits of threads until OpenSSL's clean-up at the process's exit is over: the order a
// loaded machine gives now and then, where a thread's wait() has returned (Qt's threads are
// detached) but its exit has not yet come to OpenSSL's per-thread clean-up when the process ends.
class ExitHold {
public:
    // Registers the release at the process's exit. Call it before OpenSSL's first use in the
    // process, so that it runs after OpenSSL's own clean-up at exit (the last registered runs
    // first), and before LeakSanitizer's check. At its end it writes two lines to stderr: whether
    // OpenSSL had been cleaned up before the held threads ended ("... ended: yes"), and how many
    // threads it held ("held threads ended: N").
    static void releaseAtExit();
    // Called on a thread: its exit waits at the end of its own code, before its thread keys'
    // clean-up runs (C++ thread-local objects go first).
    static void holdThisThread();
};

// Runs this binary again with only the test `filter` names, `variable` set to 1 in its environment,
// and the leak check on as scripts/test runs the sanitizer tests; what it wrote (stdout and stderr).
std::string runSelfLeakChecked(const char* variable, const std::string& filter);

// Runs the test `filter` names as above, where it holds `held` threads with ExitHold, and checks
// its report: OpenSSL had been cleaned up before those threads ended, they all were held, nothing
// was reported lost, and the test passed.
void expectHeldExitsLoseNothing(const char* variable, const std::string& filter, size_t held);

// Whether this build checks leaks (AddressSanitizer).
constexpr bool leaksChecked() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    return true;
#endif
    return false;
}

}  // namespace threadexittest
