// The suite's LeakSanitizer suppressions (support/test_main.cpp) pass over what Qt Network and
// OpenSSL keep for good, and nothing of ours: a leak of our code made through a Qt Network call (a
// reply that is never deleted) is still reported. The leak is made in a run of this same binary, so
// that its report is read here and this run stays clean. Under AddressSanitizer only.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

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
