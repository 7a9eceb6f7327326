// The probe's feature scenarios end to end: the probe process against the test receiver process,
// judged by the callback lines it prints and its exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_receiver.h"
#include "testing/processes.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProbeRun {
    std::string out;  // standard output: one line per operation and callback
    std::string log;  // standard error: the client's log (--verbose)
    int exitCode = -1;
    bool has(const std::string& line) const { return out.find(line) != std::string::npos; }
    // Where a line starts in the output, npos when absent; for checks of order.
    size_t at(const std::string& line) const { return out.find(line); }
};

class ProbeFeatures : public ::testing::Test {
protected:
    void TearDown() override { receiver.stop(); }

    int startReceiver(const std::vector<std::string>& options = {}) {
        port = clienttest::launchReceiverProcess(receiver, RECEIVER_BINARY, dir.path(), options, "0");
        return port;
    }
    ProbeRun probe(const std::string& arguments) {
        ProbeRun run;
        const std::string err = dir.path() + "/probe-" + std::to_string(++runs) + ".err";
        run.out = sendertest::runCommand(std::string(PROBE_BINARY) + " --port " + std::to_string(port) +
                                             " --timeout 20 --verbose --settings " + dir.path() + "/settings " +
                                             arguments + " 2>" + err,
                                         &run.exitCode);
        run.log = readAll(err);
        return run;
    }
    std::string writeFile(const std::string& name, const std::string& content) {
        std::string path = dir.path() + "/" + name;
        std::ofstream(path) << content;
        return path;
    }

    sendertest::TempDir dir{"probe-features"};
    sendertest::ChildProcess receiver;
    int port = 0;
    int runs = 0;
};

void expectLinesInOrder(const ProbeRun& run, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const auto& line : lines) {
        size_t found = run.out.find(line, from);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
        from = found + line.size();
    }
}

TEST_F(ProbeFeatures, LaserPointer) {
    ASSERT_GT(startReceiver(), 0);
    ProbeRun run = probe("--laser --session-id 4");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    expectLinesInOrder(run, {"scenario laser", "openLaserPointer = 0", "callback laserPointerOpenSuccess clientId=1 sessionId=4",
                             "setupLaserPointer = 0",
                             "callback laserPointerSetupResult clientId=1 sessionId=4 pointerId=1 color=0",
                             "controlLaserPointer = 0", "controlLaserPointer = 0", "controlLaserPointer = 0",
                             "pauseResumeLaserPointer paused=true = 0", "pauseResumeLaserPointer paused=false = 0",
                             "hideShowLaserPointer hidden=true = 0", "hideShowLaserPointer hidden=false = 0",
                             "closeLaserPointer = 0", "callback laserPointerClosed clientId=1 sessionId=4",
                             "scenario laser done", "disconnectSource = 0", "callback disconnectResult true"});
    // The pointer really moved on the receiver: its notifications were sent.
    EXPECT_NE(run.log.find("\"LaserPointer.ControlNotify\""), std::string::npos);
}

TEST_F(ProbeFeatures, RemoteViewShowsTheStreamAddress) {
    ASSERT_GT(startReceiver(), 0);
    ProbeRun run = probe("--remote-view");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    expectLinesInOrder(run, {"openRemoteStreaming = 0", "callback remoteStreamingOpenSuccess clientId=1 remoteId=1",
                             "startRemoteStreaming = 0",
                             "callback remoteStreamingStartResult clientId=1 remoteId=1 hasUrl=true "
                             "StreamingURL=rtsp://127.0.0.1:8554/screen",
                             "stopRemoteStreaming = 0", "callback remoteStreamingStopResult clientId=1 remoteId=1 result=true",
                             "closeRemoteStreaming = 0", "callback remoteStreamingClosed clientId=1 remoteId=1",
                             "scenario remote-view done", "callback disconnectResult true"});
}

TEST_F(ProbeFeatures, ModerationRoleWithThePasswordNeverShown) {
    const std::string password = "k4t3r";
    const std::string presenters =
        writeFile("presenters.json", R"([{"name": "Alice", "id": "12", "streaming": true}, {"name": "Bob", "id": "13"}])");
    ASSERT_GT(startReceiver({"--moderator-password", password, "--presenters", presenters}), 0);
    struct Case {
        std::string given;
        int status;
        int exitCode;
    } cases[] = {{password, 0, 0}, {"wrong", 2, 1}};
    for (const auto& c : cases) {
        ProbeRun run = probe("--moderation --moderator-password " + c.given);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        expectLinesInOrder(run, {"openModeration = 0", "callback moderationOpenSuccess clientId=",
                                 "callback moderationStartResult withoutPassword=false passwordLength=5",
                                 "roleChangeModeration login=password = 0",
                                 "callback moderationRoleChangeResult role=1 status=" + std::to_string(c.status),
                                 "listSyncModeration = 0",
                                 "callback moderationListSyncResult presenters=2 [Alice|12|streaming] [Bob|13|idle]",
                                 "stopModeration = 0", "callback moderationStopResult result=true", "closeModeration = 0",
                                 "callback moderationClosed", "callback disconnectResult true"});
        EXPECT_EQ(run.out.find(c.given), std::string::npos) << c.given;
        EXPECT_EQ(run.log.find(c.given), std::string::npos) << c.given;
    }
}

TEST_F(ProbeFeatures, ScenariosRunInSequenceAndARefusalFailsOnlyItsOwn) {
    ASSERT_GT(startReceiver({"--refuse", "remote-view"}), 0);
    ProbeRun run = probe("--moderation --remote-view --laser");
    // Refused remote view: the exit code says so, the scenarios after it still run.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    expectLinesInOrder(run, {"scenario laser", "scenario laser done", "scenario remote-view",
                             "callback remoteStreamingOpenFailure clientId=1 reject=RejectNone", "scenario remote-view failed",
                             "scenario moderation", "callback moderationListSyncResult", "scenario moderation done",
                             "callback disconnectResult true"});
}

}  // namespace
