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

#include <cstdlib>
#include <string>
#include <thread>

#include "client_fixture.h"
#include "thread_exit_testing.h"

namespace {

const char* const kLeakingRun = "WCP_LEAK_REPORT_LEAKING_RUN";

// Asks Qt Network for a reply and loses it: the reply is made inside the library, for us.
void loseAReply() {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("http://127.0.0.1:1/never-asked")));
    reply->setParent(nullptr);
}

std::string runLeaking(const std::string& filter) { return threadexittest::runSelfLeakChecked(kLeakingRun, filter); }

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
    if (!threadexittest::leaksChecked()) GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
    const std::string report = runLeaking("LeakReports.AReplyOfQtNetworkNeverDeletedIsReportedAsALeak");
    EXPECT_NE(report.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << report;
    // The reply, made in Qt Network's request maker.
    EXPECT_NE(report.find("QNetworkAccessManager::createRequest"), std::string::npos) << report;
}

namespace {

using threadexittest::ExitHold;

class ThreadExits : public ClientFixture {
protected:
    static void SetUpTestSuite() {
        if (std::getenv(kLeakingRun) != nullptr) ExitHold::releaseAtExit();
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
    if (!threadexittest::leaksChecked()) GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
    threadexittest::expectHeldExitsLoseNothing(kLeakingRun, "ThreadExits.EndingAfterTheProcessLeaveNothingOfOpenSslBehind", 2);
}
