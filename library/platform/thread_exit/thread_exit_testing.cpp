/*
 * Parks chosen threads in a thread-local destructor until an exit handler sets a shared flag, then
 * has that handler wait until they are gone. The flag and the list of thread ids share one mutex.
 * The parent side starts its own binary through a shell and judges the run only by the text it
 * printed.
 */
#include "thread_exit_testing.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread_exit.h"

namespace threadexittest {

namespace {

std::mutex gMutex;
std::condition_variable gChanged;
std::vector<pid_t> gHeld;
bool gReleased = false;

struct Hold {
    ~Hold() {
        std::unique_lock<std::mutex> lock(gMutex);
        // The flag is tested under the lock, so a release that came first is not missed; without
        // one, the thread goes on after 10 seconds.
        gChanged.wait_for(lock, std::chrono::seconds(10), [] { return gReleased; });
    }
};

void release() {
    // 0: OpenSSL has been cleaned up (and its thread keys deleted); it then initialises nothing.
    using Init = int (*)(uint64_t options, const void* settings);
    const auto init = reinterpret_cast<Init>(SenderPlatform::loadedOpenSslFunction("OPENSSL_init_crypto"));
    std::fprintf(stderr, "OpenSSL cleaned up before the held threads ended: %s\n",
                 init != nullptr && init(0, nullptr) == 0 ? "yes" : "no");
    // Copied so that the polling below runs without the mutex, which each woken thread must take
    // again to leave its wait.
    std::vector<pid_t> held;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gReleased = true;
        held = gHeld;
    }
    gChanged.notify_all();
    for (pid_t thread : held) {
        const std::string task = "/proc/self/task/" + std::to_string(thread);
        // The task entry disappears when the kernel thread ends; 1000 tries of 10 ms give each
        // thread about 10 seconds.
        for (int i = 0; i < 1000 && access(task.c_str(), F_OK) == 0; ++i) usleep(10000);
    }
    std::fprintf(stderr, "held threads ended: %zu\n", held.size());
}

}  // namespace

void ExitHold::releaseAtExit() { std::atexit(release); }

void ExitHold::holdThisThread() {
    // Built on the thread's first pass here, which is what schedules its destructor for that
    // thread's exit.
    thread_local Hold hold;
    std::lock_guard<std::mutex> lock(gMutex);
    gHeld.push_back(static_cast<pid_t>(syscall(SYS_gettid)));
}

std::string runSelfLeakChecked(const char* variable, const std::string& filter) {
    char self[4096];
    // readlink writes no terminator, so one byte is kept back for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = '\0';
    // As scripts/test runs the sanitizer tests; the suppressions are the binary's own.
    const std::string command = std::string("env ") + variable + "=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 '" +
                                self + "' --gtest_filter=" + filter + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), got);
        pclose(pipe);
    }
    return output;
}

void expectHeldExitsLoseNothing(const char* variable, const std::string& filter, size_t held) {
    const std::string report = runSelfLeakChecked(variable, filter);
    // An empty report, from a run that could not start, fails here, so the missing LeakSanitizer
    // text alone cannot pass.
    EXPECT_NE(report.find("OpenSSL cleaned up before the held threads ended: yes"), std::string::npos) << report;
    EXPECT_NE(report.find("held threads ended: " + std::to_string(held)), std::string::npos) << report;
    EXPECT_EQ(report.find("LeakSanitizer"), std::string::npos) << report;
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
}

}  // namespace threadexittest
