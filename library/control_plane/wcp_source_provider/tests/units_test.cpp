// The platform binding, the channel and the source on their own: log lines, identity, timers,
// argument checks and the operations refused outside their window.
#include <QSysInfo>
#include <QWebSocket>
#include <atomic>

#include "client_fixture.h"
#include "wcp_log.h"
#include "wcp_message_channel.h"
#include "wcpsourceprovider/wcp_platform.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;

namespace {

// The callback runs on another thread while the test polls, so both fields are atomic. The id is
// stored before the count is raised, so a test that has seen a call also sees an id that was
// delivered.
class CountingTimer : public wcp::PlatformTimer {
public:
    void timerCallback(long long id) override {
        lastId = id;
        ++calls;
    }
    std::atomic<long long> lastId{0};
    std::atomic<int> calls{0};
};

}  // namespace

// One row of the level table. The engine flag matters because the two entry points number their
// levels one apart: 5 prints as verbose through wcp_log but as debug through
// wcp_source_provider_log.
struct LogCase {
    const char* name;
    bool engine;  // wcp_log, else wcp_source_provider_log
    int level;
    const char* expected;  // whole line, or "" for none
};

class LogLevels : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLevels, PrefixByLevel) {
    const LogCase& c = GetParam();
    WCPPlatform platform;
    // Cleared once the platform exists, so that anything logged while it was built is not counted
    // as output of the one call under test.
    LogCapture::clear();
    if (c.engine) {
        // The cast lets the table hand in numbers such as -1 and 6, which have to be dropped
        // without a line.
        platform.wcp_log(static_cast<wcp::Platform::WCP_LOG_LEVEL>(c.level), "Unit::%s %d\n", "op", 42);
    } else {
        wcp_source_provider_log(c.level, "Unit::%s %d\n", "op", 42);
    }
    std::vector<std::string> lines = LogCapture::lines();
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(lines.empty());
    } else {
        // A fatal assertion, because with no captured line the read of lines[0] below would go
        // past the end of the vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
    }
}

// The rows take both ends of each range and the values just beyond: the engine prints at 0 and 5
// but not at -1 or 6, the provider at 1 and 6 but not at 0 or 7. The lambda makes each name a test
// suffix, so a new row needs a unique name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Platform, LogLevels,
                         ::testing::Values(LogCase{"engineFatal", true, 0, "[WCP][F] Unit::op 42\n"},
                                           LogCase{"engineInfo", true, 3, "[WCP][I] Unit::op 42\n"},
                                           LogCase{"engineVerbose", true, 5, "[WCP][V] Unit::op 42\n"},
                                           LogCase{"engineSix", true, 6, ""},
                                           LogCase{"engineNegative", true, -1, ""},
                                           LogCase{"clientZero", false, 0, ""},
                                           LogCase{"clientFatal", false, 1, "[PROVIDER][F] Unit::op 42\n"},
                                           LogCase{"clientDebug", false, 5, "[PROVIDER][D] Unit::op 42\n"},
                                           LogCase{"clientVerbose", false, 6, "[PROVIDER][V] Unit::op 42\n"},
                                           LogCase{"clientSeven", false, 7, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 200 characters and the prefix have to arrive as one line, so output cut at a smaller fixed
// size or split in two fails here.
TEST(Platform, LongLinesAreWrittenWhole) {
    std::string text(200, 'x');
    LogCapture::clear();
    wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "%s", text.c_str());
    ASSERT_EQ(LogCapture::lines().size(), 1u);
    EXPECT_EQ(LogCapture::lines()[0], "[PROVIDER][E] " + text);
}

TEST(Platform, IdentityTexts) {
    WCPPlatform first;
    WCPPlatform second;
    EXPECT_EQ(first.getUUID(), second.getUUID());
    // The plain text form of a UUID has 32 hex digits and 4 hyphens; with braces around it the
    // length would be 38.
    EXPECT_EQ(first.getUUID().size(), 36u);
    std::string machineId = QSysInfo::machineUniqueId().toStdString();
    // Qt may report no machine id. Searching for an empty string finds a match at position 0, so
    // without this guard the check below would fail on such a machine.
    if (!machineId.empty()) {
        EXPECT_EQ(first.getUUID().find(machineId), std::string::npos);
    }
    // Derived one way and stable: the same input gives the same id, another input another one.
    EXPECT_EQ(WCPPlatform::deriveSenderUUID("abc"), WCPPlatform::deriveSenderUUID("abc"));
    EXPECT_NE(WCPPlatform::deriveSenderUUID("abc"), WCPPlatform::deriveSenderUUID("abd"));
    EXPECT_EQ(first.getVendorName(), "Lumenweave");
    EXPECT_EQ(first.getName(), "Vazud Idudod");
    EXPECT_EQ(first.getVersion(), "0.0.1");
    EXPECT_EQ(first.getModelName(), "");
    EXPECT_EQ(first.getUserName(), "User");
    first.setUserName("Ada");
    EXPECT_EQ(first.getUserName(), "Ada");
}

TEST(Platform, TimersRunOnTheTimerThreadUntilDestroyed) {
    WCPPlatform platform;
    CountingTimer timer;
    long long id = platform.createTimer(&timer, 50, false);
    EXPECT_EQ(id, 1);
    // Polls for at most 400 steps of 5 ms, about two seconds, and leaves early at the third call,
    // which a 50 ms period reaches after roughly 150 ms. Three calls also show that the timer
    // repeats.
    for (int i = 0; i < 400 && timer.calls.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(timer.calls.load(), 3);
    EXPECT_EQ(timer.lastId.load(), id);
    EXPECT_TRUE(platform.destroyTimer(id));
    // Read only after destroyTimer has returned, so a callback that was finishing meanwhile is
    // included. The 200 ms wait spans four periods, in which a timer still running would raise the
    // count.
    int calls = timer.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(timer.calls.load(), calls);
    // An id is good for one destroy: a second attempt is refused, as is an id that was never
    // handed out.
    EXPECT_FALSE(platform.destroyTimer(id));
    EXPECT_FALSE(platform.destroyTimer(-1));
}

TEST(MessageChannel, OpenChecksItsSocket) {
    WCPMessageChannel channel;
    EXPECT_EQ(channel.open(nullptr), WCP_ERROR_INVALID_ARGUMENT);
    QWebSocket first;
    QWebSocket second;
    EXPECT_EQ(channel.open(&first), WCP_OK);
    EXPECT_EQ(channel.open(&second), WCP_ERROR_SOCKET_ALREADY_SET);
    // The socket already held is checked before the argument, so even a null pointer gets the
    // already-set error here and not the invalid-argument one of the first call.
    EXPECT_EQ(channel.open(nullptr), WCP_ERROR_SOCKET_ALREADY_SET);
    EXPECT_EQ(channel.setSource(nullptr), WCP_ERROR_INVALID_ARGUMENT);
    // Holding a socket is not enough to enable the channel: this one was never connected, so
    // sendData below has to report the channel as disabled.
    EXPECT_FALSE(channel.isChannelEnabled());
    LogCapture::clear();
    channel.sendData("{}", 2);
    EXPECT_TRUE(LogCapture::contains("WCPMessageChannel::sendData The channel was disabled!"));
}

TEST(MessageChannel, Urls) {
    struct {
        const char* address;
        int port;
        const char* url;
    } cases[] = {
        {"192.168.1.20", 3140, "wss://192.168.1.20:3140"},
        {"receiver.local", 3140, "wss://receiver.local:3140"},
        {"fe80::1%wlan0", 3140, "wss://[fe80::1%wlan0]:3140"},
        {"::1", 40001, "wss://[::1]:40001"},
        {"[::1]", 3140, "wss://[::1]:3140"},
    };
    for (const auto& c : cases) EXPECT_EQ(WCPMessageChannel::buildUrl(c.address, c.port), c.url) << c.address;
}

TEST(SourceProvider, NothingBeforeOpenAndNullCallbacksRefused) {
    WCPSourceProvider provider;
    EXPECT_EQ(provider.createSource("127.0.0.1", 3140), nullptr);
    EXPECT_EQ(provider.setSourceProviderCallbackFunctionHandler(nullptr), WCP_ERROR_INVALID_ARGUMENT);
    // Destroying with no source made counts as success, so a caller may clean up without tracking
    // whether createSource worked.
    EXPECT_EQ(provider.destroySource(), WCP_OK);
    EXPECT_EQ(provider.open(), WCP_OK);
    EXPECT_NE(provider.getPlatform(), nullptr);
    EXPECT_EQ(provider.close(), WCP_OK);
    // The platform exists only between open and close; a pointer fetched earlier must not be used
    // after close.
    EXPECT_EQ(provider.getPlatform(), nullptr);
}

TEST(Source, StartWithoutChannelAndOperationsOutsideTheirWindow) {
    WCPPlatform platform;
    WCPSource source(&platform, "127.0.0.1", 3140);
    EXPECT_EQ(source.start(), WCP_ERROR_NOT_READY);
    // Times a stop with nothing started: it has to return at once instead of sitting out a wait
    // for a peer that was never there.
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(source.stop(), WCP_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    EXPECT_EQ(source.setMessageChannel(nullptr), WCP_ERROR_INVALID_ARGUMENT);

    // Has to come before the table, since the calls under test run while the array below is being
    // initialised and the log checks after the loop read what they wrote.
    LogCapture::clear();
    // Rows run from top to bottom as the array is built. Arguments are judged before readiness:
    // openStreaming(0) is an invalid argument, while openStreaming(5) passes that check and fails
    // only as not ready.
    struct {
        const char* name;
        int32_t result;
        int32_t expected;
    } cases[] = {
        {"setPassword", source.setPassword("1234"), WCP_ERROR_NOT_READY},
        {"rejectAuth", source.rejectAuth(), WCP_ERROR_NOT_READY},
        {"configSync", source.configSync(CONFIG_TYPE_FEATURE), WCP_ERROR_NOT_READY},
        {"updateInfo", source.updateInfo(INFO_TYPE_USER_NAME, "Ada"), WCP_ERROR_INVALID_ARGUMENT},
        {"openStreaming0", source.openStreaming(0), WCP_ERROR_INVALID_ARGUMENT},
        {"openStreaming5", source.openStreaming(5), WCP_ERROR_NOT_READY},
        {"closeStreaming", source.closeStreaming(-1), WCP_ERROR_INVALID_ARGUMENT},
        {"setupStreaming", source.setupStreaming(1, STREAMING_TYPE_SCREEN, "v=0", ""), WCP_ERROR_NOT_READY},
        {"controlStreaming", source.controlStreaming(1, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1),
         WCP_ERROR_NOT_READY},
        {"stopStreaming", source.stopStreaming(2), WCP_ERROR_NOT_READY},
        {"splitStreaming", source.splitStreaming(0), WCP_ERROR_INVALID_ARGUMENT},
        {"addStreaming", source.addOptionalModuleStreamingModuleHandler(), WCP_ERROR_CREATE_FAILED},
        {"removeStreaming", source.removeOptionalModuleStreamingModuleHandler(), WCP_OK},
        {"checkversion", [&] { std::string type = "x"; return source.checkversion(type); }(), WCP_OK},
        {"startAuth", source.startAuth(), WCP_OK},
        {"connectToSink", source.connectToSink(), WCP_OK},
        {"disconnectSource", source.disconnectSource(), WCP_OK},
        {"setUsername", source.setUsername("Ada"), WCP_OK},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_TRUE(LogCapture::contains("WCPSource::openStreaming streaming module not init"));
    EXPECT_TRUE(LogCapture::contains("WCPSource::addOptionalModule WCPStreamingHandler init fail"));
    // The value given to setPassword must not reach the log, even when the call is refused.
    EXPECT_FALSE(LogCapture::contains("1234"));
    // Set by the setUsername row, which shows that the source hands the name on to its platform
    // even with no connection.
    EXPECT_EQ(platform.getUserName(), "Ada");
    EXPECT_FALSE(source.isSourceActive());
    EXPECT_EQ(source.getClientId(), -1);
}
