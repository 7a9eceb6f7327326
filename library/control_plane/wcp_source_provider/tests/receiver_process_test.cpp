// The client against the test receiver run as its own process (tools/receiver), and the probe's
// output of a full log-in. One case uses the receivers' fixed port 3140.

#include <fstream>

#include "client_fixture.h"
#include "testing/hostile_text.h"

using namespace clienttest;

namespace {

// The process's peak resident size since the last reset, in kB.
long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

class ReceiverProcess : public ClientFixture {
protected:
    int start(std::vector<std::string> options, const std::string& port = "0") {
        return launchReceiverProcess(process, RECEIVER_BINARY, dir.path(), options, port);
    }
    sendertest::ChildProcess process;
};

TEST_F(ReceiverProcess, LogInOnTheReceiversPort3140) {
    int port = 0;
    // Another suite may hold the port for a moment: try for a while before giving up.
    for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
        port = start({}, "3140");
        if (port == 0) {
            process.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    if (port == 0) GTEST_SKIP() << "port 3140 is in use";
    ASSERT_EQ(port, 3140);
    ASSERT_EQ(connectClient(3140), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "0");
    EXPECT_EQ(app.lastDetail("connectResult").rfind("true ", 0), 0u);
}

TEST_F(ReceiverProcess, LogInWithoutCode) {
    int port = start({"--name", "Room 7"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    EXPECT_EQ(app.count("passwordRequire"), 0);
    EXPECT_EQ(app.lastDetail("authResult"), "0");
    EXPECT_EQ(app.lastDetail("connectResult"), "true 1 Room 7");
    EXPECT_EQ(app.count("connectResultInfo"), 1);
}

TEST_F(ReceiverProcess, WrongCodeThenTheRightOne) {
    const std::string code = "902211";
    int port = start({"--code", code});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("passwordRequire"));
    EXPECT_EQ(app.lastDetail("passwordRequire"), "6");
    source->setPassword("111111");
    ASSERT_TRUE(app.waitFor("authResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "1");
    source->setPassword(code);
    ASSERT_TRUE(app.waitFor("connectResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "0");
    EXPECT_FALSE(LogCapture::contains(code));
}

TEST_F(ReceiverProcess, Forbidden) {
    int port = start({"--code", "555000", "--attempts", "1"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("passwordRequire"));
    source->setPassword("000555");
    ASSERT_TRUE(app.waitFor("authResult"));
    EXPECT_EQ(app.lastDetail("authResult"), "2");
}

TEST_F(ReceiverProcess, RefusedConnect) {
    int port = start({"--reject-connect", "unsupported_sender_type"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("connectResult"));
    EXPECT_EQ(app.lastDetail("connectResult").rfind("false -1", 0), 0u);
    ASSERT_TRUE(app.waitFor("channelDisestablished"));
}

TEST_F(ReceiverProcess, SubsetOfModules) {
    int port = start({"--modules", "RemoteControl,Moderation"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("moderationModuleSetupOk"));
    settle();
    EXPECT_EQ(source->boundOptionalModules(), (std::vector<std::string>{"RemoteControl", "Moderation"}));
    EXPECT_EQ(app.count("streamingModuleSetupOk"), 0);
    EXPECT_EQ(source->openStreaming(3), wcpsourceprovider::WCP_ERROR_NOT_READY);
}

TEST_F(ReceiverProcess, ReceiverEndsReportsOneLoss) {
    int port = start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    ASSERT_TRUE(app.waitFor("configSyncResult"));
    process.stop();
    ASSERT_TRUE(app.waitFor("disconnectResult"));
    settle();
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_EQ(app.count("channelDisestablished"), 1);
}

// What the receiver chooses reaches the client's log escaped, once: in the client's own lines (the
// module versions of its module sync answer) and in the engine's that the client writes (a method
// name, a frame that does not parse). A line break in it cannot start a line of its own that reads
// like one of ours, nor its escape sequence reach the terminal of whoever follows the log.
TEST_F(ReceiverProcess, ItsTextIsEscapedOnceInEveryLineOfTheClient) {
    LogCapture::clear();
    int port = start(sendertest::hostileTextReceiverOptions());
    ASSERT_GT(port, 0);
    ASSERT_EQ(connectClient(port), 0);
    const std::vector<std::string> shown = {
        "[PROVIDER][D] WCPBasicHandler::moduleSyncResponse version = " + sendertest::hostileTextShown("1.0"),
        "[WCP][E] BasicModule::jsonNotificationMessageHandler Notification method not find : Basic." +
            sendertest::hostileTextShown("Forged"),
        R"([WCP][V] Protocol::onMessageReceive <=== \x1b[2J{not JSON\n)" + sendertest::kForgedLine,
    };
    for (const std::string& fragment : shown)
        EXPECT_TRUE(LogCapture::waitFor(fragment, std::chrono::seconds(10))) << fragment;
    for (const std::string& line : sendertest::linesWithControls(LogCapture::lines()))
        ADD_FAILURE() << "a control character in: " << line;
}

TEST_F(ReceiverProcess, ProbeShowsAFullLogIn) {
    const std::string code = "246810";
    int port = start({"--code", code});
    ASSERT_GT(port, 0);
    int exitCode = -1;
    std::string out = sendertest::runCommand(std::string(PROBE_BINARY) + " --port " + std::to_string(port) + " --code " +
                                                 code + " --sdp 'v=0' --timeout 30 --verbose --settings " + dir.path() +
                                                 "/probe-settings 2>" + dir.path() + "/probe.err",
                                             &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    for (const char* line : {"callback createBasicOpenInfo version=2", "callback channelEstablished",
                             "callback passwordRequire length=6", "callback authResult 0",
                             "callback connectResult accepted=true", "callback configSyncResult",
                             "callback streamingModuleSetupOk", "openStreaming = 0", "callback streamingOpenSuccess",
                             "setupStreaming = 0", "callback streamingSetupNotification", "callback streamingClosed", "callback disconnectResult true"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    EXPECT_EQ(out.find(code), std::string::npos);
    std::string log = readTextFile(dir.path() + "/probe.err");
    EXPECT_NE(log.find("VerificationOfPinHash"), std::string::npos);
    EXPECT_EQ(log.find(code), std::string::npos);
}

// A receiver that sends one message far over the limit: the client closes the connection once the
// limit is passed (it does not buffer the rest), reports the loss once and logs why.
TEST_F(ReceiverProcess, OversizedMessageClosesTheConnectionWithBoundedMemory) {
    constexpr long kSentBytes = 128L * 1024 * 1024;
    int port = start({"--oversized", std::to_string(kSentBytes)});
    ASSERT_GT(port, 0);
    resetPeakResident();
    long before = peakResidentKilobytes();
    ASSERT_GT(before, 0);
    // On a busy machine the receiver may take longer to push the first megabytes than the
    // connection's 30 s time-out, which would then end it for the wrong reason: here only the limit
    // may end it.
    ASSERT_EQ(connectClient(port, "127.0.0.1", 3000, 600000), 0);
    ASSERT_TRUE(app.waitFor("disconnectResult", 1, std::chrono::seconds(100)));
    ASSERT_TRUE(app.waitFor("channelDisestablished"));
    settle();
    EXPECT_EQ(app.count("disconnectResult"), 1);
    EXPECT_TRUE(LogCapture::contains("the receiver sent a message over 4194304 bytes: connection closed"));
    EXPECT_TRUE(source->isChannelClosed());
    // The connection itself (TLS, threads, a few copies of the limit) takes some tens of MiB at
    // most; buffering the message would take all of its 128 MiB and more.
    long grownKilobytes = peakResidentKilobytes() - before;
    EXPECT_LT(grownKilobytes, kSentBytes / 1024 / 2) << grownKilobytes << " kB";
}
