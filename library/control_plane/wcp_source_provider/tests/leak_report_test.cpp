// The suite's LeakSanitizer suppressions (support/test_main.cpp) pass over what Qt Network and
// OpenSSL keep for good, and nothing of ours: a leak of our code made through a Qt Network call (a
// reply that is never deleted) is still reported. And the threads of the tests that talk TLS leave
// nothing of OpenSSL's for the process's end to lose. Each case runs in a run of this same binary,
// so that its report is read here and this run stays clean. Under AddressSanitizer only.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "client_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WCP_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WCP_LEAK_CHECKED 1
#endif

namespace {

const char* const kLeakingRun = "WCP_LEAK_REPORT_LEAKING_RUN";

// Asks Qt Network for a reply and loses it: the reply is made inside the library, for us.
void loseAReply() {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("http://127.0.0.1:1/never-asked")));
    reply->setParent(nullptr);
}

std::string runLeaking(const std::string& filter) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = '\0';
    // As scripts/test runs the sanitizer tests; the suppressions are the binary's own.
    const std::string command = std::string("env ") + kLeakingRun + "=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 '" +
                                self + "' --gtest_filter=" + filter + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), got);
        pclose(pipe);
    }
    return output;
}

}  // namespace

TEST(LeakReports, AReplyOfQtNetworkNeverDeletedIsReportedAsALeak) {
    if (std::getenv(kLeakingRun) != nullptr) {
        // On a thread of its own, ended before the check: a register or the stack of a thread still
        // there at the check may hold the lost reply's address, which LeakSanitizer then takes for a
        // reference (on one machine this run reported nothing, and reported the reply once the
        // threads' registers were left out of the check).
        std::thread(loseAReply).join();
        return;
    }
#ifndef WCP_LEAK_CHECKED
    GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
#else
    const std::string report = runLeaking("LeakReports.AReplyOfQtNetworkNeverDeletedIsReportedAsALeak");
    EXPECT_NE(report.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << report;
    // The reply, made in Qt Network's request maker.
    EXPECT_NE(report.find("QNetworkAccessManager::createRequest"), std::string::npos) << report;
#endif
}

namespace {

// Holds the exits of threads until OpenSSL's clean-up at the process's exit is over: the order a
// loaded machine gives now and then, where a thread's wait() has returned (Qt's threads are
// detached) but its exit has not yet come to OpenSSL's per-thread clean-up when the process ends.
class ExitHold {
public:
    // Called on the thread: its exit waits at the end of its own code, before its thread keys'
    // clean-up runs (C++ thread-local objects go first).
    static void holdThisThread() {
        thread_local ExitHold hold;
        std::lock_guard<std::mutex> lock(sMutex);
        sHeld.push_back(static_cast<pid_t>(syscall(SYS_gettid)));
    }
    // Registered before OpenSSL's first use in the process, so that it runs after OpenSSL's own
    // clean-up at exit (the last registered runs first), and before LeakSanitizer's check.
    static void releaseAtExit() {
        // 0: OpenSSL has been cleaned up (and its thread keys deleted); it then initialises nothing.
        using Init = int (*)(uint64_t options, const void* settings);
        const auto init = reinterpret_cast<Init>(loadedOpenSslFunction("OPENSSL_init_crypto"));
        std::fprintf(stderr, "OpenSSL cleaned up before the held threads ended: %s\n",
                     init != nullptr && init(0, nullptr) == 0 ? "yes" : "no");
        std::vector<pid_t> held;
        {
            std::lock_guard<std::mutex> lock(sMutex);
            sReleased = true;
            held = sHeld;
        }
        sChanged.notify_all();
        for (pid_t thread : held) {
            const std::string task = "/proc/self/task/" + std::to_string(thread);
            for (int i = 0; i < 1000 && access(task.c_str(), F_OK) == 0; ++i) usleep(10000);
        }
        std::fprintf(stderr, "held threads ended: %zu\n", held.size());
    }

    ~ExitHold() {
        std::unique_lock<std::mutex> lock(sMutex);
        sChanged.wait_for(lock, std::chrono::seconds(10), [] { return sReleased; });
    }

private:
    inline static std::mutex sMutex;
    inline static std::condition_variable sChanged;
    inline static std::vector<pid_t> sHeld;
    inline static bool sReleased = false;
};

class ThreadExits : public ClientFixture {
protected:
    static void SetUpTestSuite() {
        if (std::getenv(kLeakingRun) != nullptr) std::atexit(ExitHold::releaseAtExit);
        ClientFixture::SetUpTestSuite();
    }
};

}  // namespace

// A log-in over TLS leaves OpenSSL state on the client's session thread and on the receiver's thread
// (their error queues and random generators); the exits of both go on past OpenSSL's clean-up at the
// process's exit.
TEST_F(ThreadExits, EndingAfterTheProcessLeaveNothingOfOpenSslBehind) {
    if (std::getenv(kLeakingRun) != nullptr) {
        ASSERT_EQ(connectClient(startReceiver()), 0);
        ASSERT_TRUE(app.waitFor("connectResult"));
        session.run(&ExitHold::holdThisThread);
        receiver().inspectHost([](wcptest::RecordingHost&) { ExitHold::holdThisThread(); });
        return;
    }
#ifndef WCP_LEAK_CHECKED
    GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
#else
    const std::string report = runLeaking("ThreadExits.EndingAfterTheProcessLeaveNothingOfOpenSslBehind");
    EXPECT_NE(report.find("OpenSSL cleaned up before the held threads ended: yes"), std::string::npos) << report;
    EXPECT_NE(report.find("held threads ended: 2"), std::string::npos) << report;
    EXPECT_EQ(report.find("LeakSanitizer"), std::string::npos) << report;
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
#endif
}
