// Keepalive and watchdog on the virtual clock.
#include <gtest/gtest.h>

#include "protocol_testing/connection.h"

using namespace wcptest;
using S = wcp::StateMachine;

namespace {

// Runs one client-role protocol against a fake platform and one end of a channel pair. Time moves
// only through platform.advance, so tests can stop one millisecond before a timer is due.
class Keepalive : public ::testing::Test {
protected:
    // The ASSERT leaves this helper but not the test that called it, so a failed start is reported
    // while the test body carries on.
    void start(uint64_t interval, uint64_t timeout, bool reply = false) {
        protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
        protocol->setCallbackFunctionHandler(&host);
        ASSERT_EQ(protocol->start(&channels.client(), interval, timeout, reply), 1);
    }
    void TearDown() override {
        // Some tests build no protocol of their own, hence the null check. Stopping here happens
        // while the platform, channel and host are still alive.
        if (protocol) protocol->stop();
    }
    size_t keepalivesSent() const {
        size_t n = 0;
        // Counts frames by the quoted method name, without parsing them. The cast is needed
        // because client() is not callable on a const pair.
        for (const auto& bytes : const_cast<ChannelPair&>(channels).client().sent) {
            if (bytes.find("\"keepalive\"") != std::string::npos) ++n;
        }
        return n;
    }

    FakePlatform platform;
    ChannelPair channels;
    RecordingHost host;
    // Declared last so that it is destroyed first, before the platform, channel and host whose
    // addresses it was given.
    std::unique_ptr<wcp::Protocol> protocol;
};

TEST_F(Keepalive, EveryIntervalAKeepaliveEndingInZero) {
    start(3000, 30000);
    // The clock stands at 2999, then 3000, then 9000 ms, which gives zero, one and three
    // keepalives for a 3000 ms interval.
    platform.advance(2999);
    EXPECT_EQ(keepalivesSent(), 0u);
    platform.advance(1);
    EXPECT_EQ(keepalivesSent(), 1u);
    platform.advance(6000);
    EXPECT_EQ(keepalivesSent(), 3u);
    const std::string& bytes = channels.client().sent.back();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0');
    Json frame = parseFrame(bytes);
    EXPECT_FALSE(frame.contains("timestamp"));
    EXPECT_FALSE(frame.contains("id"));
    ASSERT_TRUE(frame["params"].is_array());
    ASSERT_EQ(frame["params"].size(), 1u);
    std::string line = frame["params"][0];
    EXPECT_EQ(line.rfind("index = ", 0), 0u) << line;
    EXPECT_NE(line.find(", clientId = , timestamp = "), std::string::npos) << line;  // no client id yet
    // The extra byte is the closing zero, which is part of the frame sent but not of the JSON
    // text.
    EXPECT_EQ(bytes.size(), frame.dump().size() + 1);
    // A keepalive carries no id and expects no answer, so it must not add an entry to the pending
    // requests.
    EXPECT_EQ(protocol->pendingRequestCount(), 0u);
}

TEST_F(Keepalive, IndexesFormOneSequenceAcrossConnections) {
    start(1000, 0);
    FakePlatform otherPlatform;
    ChannelPair otherChannels;
    wcp::Protocol other(&otherPlatform, wcp::CLIENT);
    ASSERT_EQ(other.start(&otherChannels.client(), 1000, 0, false), 1);
    auto indexOf = [](const std::string& bytes) {
        std::string line = parseFrame(bytes)["params"][0];
        // Skips the eight characters of "index = "; stoull then stops at the comma after the
        // number.
        return std::stoull(line.substr(8));
    };
    // The order of these steps fixes the expected sequence: this connection, the other one, then
    // this one again. Only differences are compared, since earlier tests in the same process may
    // have moved the shared counter.
    platform.advance(1000);
    otherPlatform.advance(1000);
    platform.advance(1000);
    uint64_t first = indexOf(channels.client().sent[0]);
    EXPECT_EQ(indexOf(otherChannels.client().sent[0]), first + 1);
    EXPECT_EQ(indexOf(channels.client().sent[1]), first + 2);
    other.stop();
}

TEST_F(Keepalive, TimeoutOnThe30thTickAndEveryTickAfter) {
    start(3000, 30000);
    // The watchdog counts 1000 ms ticks, so 30000 ms is 30 ticks. After 29 nothing is reported,
    // the 30th reports once, and two more ticks bring the total to three.
    platform.advance(29000);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 0);
    platform.advance(1000);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 1);
    platform.advance(2000);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 3);
}

TEST_F(Keepalive, AnyInboundMessageRestartsTheCount) {
    start(3000, 30000);
    platform.advance(29000);
    // Even text that fails to parse proves that the peer is alive. Without the restart at 29000
    // ms, the time-out would come at 30000 ms, well within the next advance.
    channels.inject(0, "this is not json");
    platform.advance(29000);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 0);
    platform.advance(1000);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 1);
}

TEST_F(Keepalive, ZeroIntervalStillWatchesZeroTimeoutKeepsDefault) {
    // An interval of zero switches off periodic sending but leaves the watchdog running; a
    // time-out of zero selects the default instead of switching it off.
    start(0, 0);
    platform.advance(9000);
    EXPECT_EQ(keepalivesSent(), 0u);
    EXPECT_EQ(channels.client().keepAliveTimeouts, 0);
    platform.advance(1000);  // default 10000 ms
    EXPECT_EQ(channels.client().keepAliveTimeouts, 1);
}

TEST_F(Keepalive, FirstPeerKeepaliveStartsTheVersionCheckOnce) {
    start(3000, 30000);
    host.drive = true;
    channels.inject(0, R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 1"]})");
    channels.inject(0, R"({"jsonrpc":"2.0","method":"keepalive","params":["index = 2"]})");
    size_t checks = 0;
    // Each comparison adds 0 or 1, so the sum is the number of times the host was asked for the
    // opening information.
    for (const auto& name : host.names()) checks += name == "createBasicOpenInfo";
    EXPECT_EQ(checks, 1u);
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_CHECKVERSION);
    EXPECT_EQ(keepalivesSent(), 0u);  // no reply keepalives unless asked for
}

TEST_F(Keepalive, ReplyModeAnswersLaterKeepalives) {
    // With a zero interval nothing is sent by timer, so each keepalive counted below is a reply.
    // The first one from the peer gets none, the second does.
    start(0, 0, true);
    channels.inject(0, R"({"jsonrpc":"2.0","method":"keepalive","params":["1"]})");
    EXPECT_EQ(keepalivesSent(), 0u);
    channels.inject(0, R"({"jsonrpc":"2.0","method":"keepalive","params":["2"]})");
    EXPECT_EQ(keepalivesSent(), 1u);
}

TEST_F(Keepalive, ChannelUpcalls) {
    start(3000, 30000);
    // The clock has not moved since start, so the keepalive counted next comes from this upcall
    // and not from the timer.
    channels.client().onChannelReadyForRead();
    EXPECT_EQ(keepalivesSent(), 1u);  // one at once
    EXPECT_EQ(platform.timerCount(), 2u);
    channels.client().onChannelStopRead();
    EXPECT_EQ(platform.timerCount(), 0u);
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_CONNECTION_INIT);  // a close raises nothing
    // An error, unlike a stopped read, moves the state machine to disconnected, even though the
    // timers are already gone.
    channels.client().onChannelError();
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_DISCONNECT);
}

// A connection the state machine ended (its channel closed) sends nothing more and reports no
// time-out, however long the host takes to stop it.
struct EndCase {
    const char* name;
    S::State from;
    S::Event event;
    const char* result;  // the carried reply's result; nullptr carries none
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& row, std::ostream* os) { *os << row.name; }

class EndedConnection : public Keepalive, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndedConnection, TimersFallSilent) {
    const EndCase& row = GetParam();
    start(3000, 30000);
    channels.client().onChannelReadyForRead();
    // Places the machine directly in the row's starting state, which spares each row the handshake
    // that would lead there.
    protocol->getStateMachine()->setState(row.from);
    std::shared_ptr<jsonrpcpp::Entity> reply;
    if (row.result != nullptr) reply = std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(1), Json::parse(row.result));
    protocol->setEventToStateMachine(row.event, reply);
    ASSERT_EQ(protocol->getCurrentState(), S::STATE_DISCONNECT);
    // The closing event may itself send or call the host, so silence is measured against the
    // counts taken just after it.
    const size_t sentAtClose = channels.client().sent.size();
    const size_t upCallsAtClose = host.names().size();

    // Long enough for thirteen 3000 ms intervals and for the 30000 ms time-out, so a timer still
    // at work would be noticed.
    platform.advance(40000);
    EXPECT_EQ(channels.client().sent.size(), sentAtClose);
    EXPECT_EQ(keepalivesSent(), 1u);  // only the one sent when the channel came up
    EXPECT_EQ(channels.client().keepAliveTimeouts, 0);
    EXPECT_EQ(host.names().size(), upCallsAtClose);
}

// Each row must end in the disconnected state. In the second one the reply does accept, but "x" is
// no decimal client id, so the connection ends all the same.
const EndCase kEndCases[] = {
    {"refused_connect", S::STATE_CONNECT, S::EVENT_REJECT, R"({"IsAccept":false,"RejectCode":"RejectNone"})"},
    {"accept_without_decimal_client_id", S::STATE_CONNECT, S::EVENT_ACCEPT, R"({"IsAccept":true,"ClientID":"x"})"},
    {"failed_login", S::STATE_AUTHENTICATION_SYNC, S::EVENT_FAILURE, nullptr},
    {"cancelled_login", S::STATE_AUTHENTICATION_VERIFY, S::EVENT_FAILURE, nullptr},
    {"refused_login_open", S::STATE_AUTHENTICATION_OPEN, S::EVENT_FAILURE, R"({"LoginType":"token"})"},
    {"failure_while_working", S::STATE_WORK, S::EVENT_FAILURE, nullptr},
};

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sender, EndedConnection, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keepalive, ClientIdAppearsOnceAssigned) {
    // Uses a full pair with its own platforms and leaves the fixture's protocol null. The id 7
    // becomes known during the handshake, so the line now has a number where it was blank before.
    ConnectionPair pair;
    pair.connectAndPump();
    ASSERT_EQ(pair.clientState(), S::STATE_WORK);
    pair.clientPlatform.advance(3000);
    std::string line = parseFrame(pair.channels.client().sent.back())["params"][0];
    EXPECT_NE(line.find(", clientId = 7, timestamp = "), std::string::npos) << line;
}

TEST_F(Keepalive, TimerCreationFailureFailsStart) {
    // Must come before start, which creates the timers and has to return 0 when it cannot.
    platform.failTimers(true);
    protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
    EXPECT_EQ(protocol->start(&channels.client(), 3000, 30000, false), 0);
}

TEST_F(Keepalive, StartWithoutChannelRaisesInitAndFails) {
    protocol = std::make_unique<wcp::Protocol>(&platform, wcp::CLIENT);
    EXPECT_EQ(protocol->start(nullptr, 3000, 30000, false), 0);
    EXPECT_EQ(protocol->getCurrentState(), S::STATE_CONNECTION_INIT);
    // Stopping succeeds after a failed start and again when repeated, so callers may stop without
    // tracking whether start worked.
    EXPECT_EQ(protocol->stop(), 1);
    EXPECT_EQ(platform.timerCount(), 0u);
    EXPECT_EQ(protocol->stop(), 1);
}

}  // namespace
