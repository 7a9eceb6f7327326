// The analytics sender against testing/https_server.py on loopback, its certificate issued by a CA
// the test makes and names in the CA-file setting: the body byte for byte, retries and drops, the
// queue's cap, stopping, and what reaches the log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/analytics_sender.h"
#include "bridge_test_support.h"
#include "testing/https_server.h"
#include "thread_exit_testing.h"

using namespace std::chrono_literals;
using Sender::firebase;
using sendertest::HttpsTestServer;

namespace {

const std::string kMeasurementId = "G-TEST4ANALY";
const std::string kSecret = "Secret_for_the_tests_0";
const std::string kInstance = "0123456789abcdef0123456789abcdef";

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "bridge_analytics_tests";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        qInstallMessageHandler(bridgetest::LogCapture::handler);
    }
    QCoreApplication* app = nullptr;
};

::testing::Environment* const gQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::string fragment(const std::string& name) { return "\"events\":[{\"name\":\"" + name + "\"}]}"; }

firebase::Settings settingsFor(const HttpsTestServer& server) {
    return {server.hostAndPort(), kMeasurementId, kSecret, server.caFile()};
}

using bridgetest::eventually;

// A line that starts with `start` and has `part` in it.
bool loggedStartingWith(const std::string& start, const std::string& part = "") {
    for (const auto& line : bridgetest::LogCapture::lines()) {
        if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

class Analytics : public ::testing::Test {
protected:
    void TearDown() override {
        // Neither the secret nor the query that carries it ever reaches a log line.
        for (const auto& line : bridgetest::LogCapture::lines()) {
            EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
            EXPECT_EQ(line.find("api_secret"), std::string::npos) << line;
        }
        bridgetest::LogCapture::clear();
    }
    HttpsTestServer server;
};

TEST_F(Analytics, OneEventIsOnePostOfTheExactBody) {
    ASSERT_TRUE(server.start());
    firebase sender(settingsFor(server), kInstance, 10000, 200ms);
    ASSERT_TRUE(sender.configured());
    sender.start_sending();
    sender.add_event(fragment("MIRROR"));
    ASSERT_TRUE(server.waitForRequests(1));
    auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/mp/collect?measurement_id=" + kMeasurementId + "&api_secret=" + kSecret);
    EXPECT_EQ(request.contentType, "application/json");
    EXPECT_EQ(request.body, "{\"app_instance_id\":\"" + kInstance + "\",\"events\":[{\"name\":\"MIRROR\"}]}");
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    QJsonObject body = document.object();
    EXPECT_EQ(body.size(), 2);
    EXPECT_EQ(body.value("app_instance_id").toString().toStdString(), kInstance);
    EXPECT_EQ(body.value("events").toArray().at(0).toObject().value("name").toString(), "MIRROR");
    EXPECT_TRUE(eventually([&] { return sender.queuedEvents().empty(); }));
}

TEST_F(Analytics, AServerErrorIsRetriedAfterTheIntervalThenTheRestFollowAtOnce) {
    ASSERT_TRUE(server.start({500}));
    const auto interval = 1500ms;
    firebase sender(settingsFor(server), kInstance, 10000, interval);
    sender.add_event(fragment("A"));
    sender.add_event(fragment("B"));
    sender.add_event(fragment("C"));
    sender.start_sending();
    ASSERT_TRUE(server.waitForRequests(1));
    auto failedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.waitForRequests(2));
    auto retriedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.waitForRequests(4));
    auto doneAt = std::chrono::steady_clock::now();
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> order;
    for (const auto& r : requests) order.push_back(r.body.substr(r.body.find("\"events\"")) + " " + std::to_string(r.status));
    EXPECT_EQ(order, (std::vector<std::string>{fragment("A") + " 500", fragment("A") + " 204", fragment("B") + " 204",
                                               fragment("C") + " 204"}));
    EXPECT_GE(retriedAt - failedAt, interval - 100ms);
    // Once delivered, the queue drains without waiting out another interval.
    EXPECT_LT(doneAt - retriedAt, interval);
}

TEST_F(Analytics, AnEventTheServiceRefusesIsDroppedAndTheNextGoesOn) {
    struct Case {
        int status;
        bool retried;
    };
    // 408 and 429 say "later", every other 4xx "never".
    for (Case c : {Case{400, false}, Case{403, false}, Case{413, false}, Case{429, true}, Case{408, true}}) {
        SCOPED_TRACE(c.status);
        HttpsTestServer local;
        ASSERT_TRUE(local.start({c.status}));
        firebase sender(settingsFor(local), kInstance, 10000, 300ms);
        sender.add_event(fragment("REFUSED"));
        sender.add_event(fragment("NEXT"));
        sender.start_sending();
        size_t expected = c.retried ? 3 : 2;
        ASSERT_TRUE(local.waitForRequests(expected));
        auto requests = local.requests();
        EXPECT_NE(requests.at(1).body.find(c.retried ? "REFUSED" : "NEXT"), std::string::npos);
        EXPECT_TRUE(eventually([&] { return sender.queuedEvents().empty(); }));
    }
}

TEST_F(Analytics, TheQueueKeepsTheNewestTenThousandWhileTheServiceIsDown) {
    // Nothing listens on the port of a server just stopped.
    ASSERT_TRUE(server.start());
    firebase::Settings settings = settingsFor(server);
    server.stop();
    firebase sender(settings, kInstance, 10000, 60s);
    sender.start_sending();
    for (int i = 0; i < 10001; ++i) sender.add_event(fragment("E" + std::to_string(i)));
    auto queued = sender.queuedEvents();
    ASSERT_EQ(queued.size(), 10000u);
    EXPECT_EQ(queued.front(), fragment("E1"));
    EXPECT_EQ(queued.back(), fragment("E10000"));
}

// The event being posted is the oldest: a full queue pushes it out while its post runs. When that
// post is delivered, the queue's new front (an event just like it, not yet posted) must stay.
TEST_F(Analytics, AnEventPostedWhileTheCapPushesItOutLeavesItsEqualsQueued) {
    ASSERT_TRUE(server.start({}, 204));
    server.holdAnswers(true);
    firebase sender(settingsFor(server), kInstance, 3, 200ms);
    sender.start_sending();
    for (int i = 0; i < 3; ++i) sender.add_event(fragment("MIRROR"));
    ASSERT_TRUE(server.waitForRequests(1));
    // Queued while the first post waits for its answer: the cap drops the one being posted.
    sender.add_event(fragment("MIRROR"));
    EXPECT_EQ(sender.queuedEvents().size(), 3u);
    server.holdAnswers(false);
    // The one posted and the three still queued: four posts in all.
    EXPECT_TRUE(server.waitForRequests(4)) << server.requests().size() << " posts";
    ASSERT_TRUE(eventually([&] { return sender.queuedEvents().empty(); }));
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(Analytics, StopSendingEmptiesTheQueueAndLaterEventsWaitForTheNextStart) {
    // Down first, so the events stay queued.
    ASSERT_TRUE(server.start({503}, 503));
    firebase sender(settingsFor(server), kInstance, 10000, 60s);
    sender.add_event(fragment("QUEUED1"));
    sender.add_event(fragment("QUEUED2"));
    sender.start_sending();
    ASSERT_TRUE(server.waitForRequests(1));
    sender.stop_sending();
    EXPECT_TRUE(sender.queuedEvents().empty());
    ASSERT_TRUE(eventually([&] { return !sender.isRunning(); }, 5s));

    sender.add_event(fragment("AFTER"));
    EXPECT_EQ(sender.queuedEvents(), std::vector<std::string>{fragment("AFTER")});
    EXPECT_EQ(server.requests().size(), 1u);

    HttpsTestServer up;
    ASSERT_TRUE(up.start());
    firebase again(settingsFor(up), kInstance, 10000, 60s);
    again.add_event(fragment("WAITS"));
    again.stop_sending();
    again.add_event(fragment("AFTER"));
    again.start_sending();
    ASSERT_TRUE(up.waitForRequests(1));
    EXPECT_NE(up.requests().at(0).body.find("AFTER"), std::string::npos);
    EXPECT_TRUE(eventually([&] { return again.queuedEvents().empty(); }));
    EXPECT_EQ(up.requests().size(), 1u);
}

TEST_F(Analytics, NothingIsPostedWithoutHostIdOrSecret) {
    ASSERT_TRUE(server.start());
    firebase::Settings full = settingsFor(server);
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        firebase::Settings settings = full;
        (missing == 0 ? settings.host : missing == 1 ? settings.measurementId : settings.apiSecret).clear();
        firebase sender(settings, kInstance, 10000, 100ms);
        EXPECT_FALSE(sender.configured());
        sender.start_sending();
        sender.add_event(fragment("MIRROR"));
        EXPECT_FALSE(sender.isRunning());
        EXPECT_EQ(sender.queuedEvents().size(), 1u);
    }
    // A configured sender on the same server does post: the server was reachable all along.
    firebase sender(full, kInstance, 10000, 100ms);
    sender.start_sending();
    sender.add_event(fragment("MIRROR"));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Analytics, AnIssuerNotTrustedFailsTheCheckAndTheEventStays) {
    ASSERT_TRUE(server.start());
    firebase::Settings settings = settingsFor(server);
    settings.caFile.clear();
    firebase sender(settings, kInstance, 10000, 60s);
    sender.add_event(fragment("MIRROR"));
    sender.start_sending();
    // The handshake fails before any request reaches the server; the event is kept.
    ASSERT_TRUE(eventually([&] { return loggedStartingWith("firebase::run ", "HTTP status"); }));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(sender.queuedEvents(), std::vector<std::string>{fragment("MIRROR")});
}

TEST_F(Analytics, AHostThatNeverAnswersBlocksNeitherAddEventNorTheEnd) {
    // Takes the connection (the kernel's backlog does) and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    firebase::Settings settings{"127.0.0.1:" + std::to_string(silent.serverPort()), kMeasurementId, kSecret, ""};
    auto sender = std::make_unique<firebase>(settings, kInstance, 10000, 60s);
    sender->start_sending();
    sender->add_event(fragment("FIRST"));
    // The first post is under way: it hangs on the silent host.
    ASSERT_TRUE(eventually([&] { return loggedStartingWith("firebase::run {"); }));
    for (int i = 0; i < 100; ++i) sender->add_event(fragment("MORE"));
    EXPECT_EQ(sender->queuedEvents().size(), 101u);
    auto before = std::chrono::steady_clock::now();
    sender.reset();
    // The hanging post is cut short, not waited out (its transfer limit is 30 s).
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
}

namespace {
const char* const kHeldExitRun = "ANALYTICS_HELD_EXIT_RUN";
}  // namespace

// The sender's thread is the first of the process to use TLS (no CA file is read before it starts):
// Qt Network loads OpenSSL there, and OpenSSL keeps state for that thread (its error queue, its
// random generators). That thread's exit goes on past OpenSSL's clean-up at the process's exit (the
// order a loaded machine gives now and then, where the sender's end has returned from its wait):
// nothing of OpenSSL's is lost. Run in a process of its own, so that its leak report is read here.
TEST_F(Analytics, ItsThreadEndingAfterTheProcessLeavesNothingOfOpenSslBehind) {
    using threadexittest::ExitHold;
    if (std::getenv(kHeldExitRun) != nullptr) {
        ExitHold::releaseAtExit();
        ASSERT_TRUE(server.start());
        firebase::Settings settings = settingsFor(server);
        settings.caFile.clear();
        auto sender = std::make_unique<firebase>(settings, kInstance, 10000, 60s);
        // finished() is emitted on the finishing thread itself, at the end of its run.
        QObject::connect(
            sender.get(), &QThread::finished, sender.get(), [] { ExitHold::holdThisThread(); }, Qt::DirectConnection);
        sender->add_event(fragment("HELD"));
        sender->start_sending();
        // The handshake fails the check of the server's issuer.
        ASSERT_TRUE(eventually([&] { return loggedStartingWith("firebase::run ", "HTTP status"); }));
        sender.reset();
        return;
    }
    if (!threadexittest::leaksChecked()) GTEST_SKIP() << "not an AddressSanitizer build: no leak is checked";
    threadexittest::expectHeldExitsLoseNothing(kHeldExitRun, "Analytics.ItsThreadEndingAfterTheProcessLeavesNothingOfOpenSslBehind", 1);
}
