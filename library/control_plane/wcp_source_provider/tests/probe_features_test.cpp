// The probe's feature scenarios end to end: the probe process against the test receiver process,
// judged by the callback lines it prints and its exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_receiver.h"
#include "testing/processes.h"

namespace {

using clienttest::readTextFile;

// Runs the probe program as a child process against a receiver process and judges it from outside,
// by its exit code, its standard output and its log. A test first calls startReceiver, which sets
// the port and the settings path, and then probe, which puts both on the command line and returns
// a ProbeRun. expectLinesInOrder then walks through the output, while checks on the log ignore
// order. A test that needs client id 1 on each run replaces the receiver between runs.
struct ProbeRun {
    std::string out;  // standard output: one line per operation and callback
    std::string log;  // standard error: the client's log (--verbose)
    // Starts at a value that matches neither exit code the tests expect, 0 or 1.
    int exitCode = -1;
    // Matches a fragment anywhere, not a whole line: "x=7" would also be found in "x=70".
    bool has(const std::string& line) const { return out.find(line) != std::string::npos; }
    // Where a line starts in the output, npos when absent; for checks of order.
    size_t at(const std::string& line) const { return out.find(line); }
};

class ProbeFeatures : public ::testing::Test {
protected:
    // Runs also when a failed ASSERT ended the test early, so the receiver process does not
    // outlive its test.
    void TearDown() override { receiver.stop(); }

    // Callers check that the result is above 0 before they call probe, since the port is stored
    // even when the launch failed. A test that already has a receiver running stops it first.
    int startReceiver(const std::vector<std::string>& options = {}) {
        port = clienttest::launchReceiverProcess(receiver, RECEIVER_BINARY, dir.path(), options, "0");
        // Each receiver makes a certificate of its own: a fresh pin store for it.
        settings = dir.path() + "/settings-" + std::to_string(++receivers);
        return port;
    }
    // The arguments are pasted into the command line as they are and split at spaces, so a value
    // that contains a space or a shell character needs its own quotes.
    ProbeRun probe(const std::string& arguments) {
        ProbeRun run;
        // Numbered by run, so a second probe in the same test does not overwrite the log of the
        // first.
        const std::string err = dir.path() + "/probe-" + std::to_string(++runs) + ".err";
        // Standard error is sent to a file, which keeps the verbose log out of the text that the
        // order checks search.
        run.out = sendertest::runCommand(std::string(PROBE_BINARY) + " --port " + std::to_string(port) +
                                             " --timeout 20 --verbose --settings " + settings + " " +
                                             arguments + " 2>" + err,
                                         &run.exitCode);
        // Read only after the command has ended, when the log is complete.
        run.log = readTextFile(err);
        return run;
    }
    std::string writeFile(const std::string& name, const std::string& content) {
        std::string path = dir.path() + "/" + name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is handed to a process.
        std::ofstream(path) << content;
        return path;
    }

    // Declared before the receiver and therefore destroyed after it: the directory outlasts the
    // object of the process that was given its path.
    sendertest::TempDir dir{"probe-features"};
    sendertest::ChildProcess receiver;
    int port = 0;
    std::string settings;
    int receivers = 0;
    int runs = 0;
};

// Other output may stand between the expected lines. A missing line ends only this helper, because
// ASSERT returns from the function it is in; the calling test carries on with its next check.
void expectLinesInOrder(const ProbeRun& run, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const auto& line : lines) {
        size_t found = run.out.find(line, from);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
        // Continues behind the match, so a line listed several times must be printed that often:
        // the laser scenario's three "controlLaserPointer = 0" entries need three separate lines.
        from = found + line.size();
    }
}

// One scenario each, judged by the callback lines that prove it worked, in their order, and by what
// went out on the wire (the client's log).
struct Scenario {
    const char* name;
    const char* arguments;
    // Fragments of standard output, which must appear in this order.
    std::vector<std::string> lines;
    // Fragments of the client's log, in no set order. An empty list means that nothing is checked
    // there.
    std::vector<std::string> sent;
};

// The lines expect clientId=1, which holds because each scenario gets a new receiver. The session
// id in them is the one given in the arguments, such as 4 for the laser.
const Scenario kScenarios[] = {
    {"laser",
     "--laser --session-id 4",
     {"scenario laser", "openLaserPointer = 0", "callback laserPointerOpenSuccess clientId=1 sessionId=4",
      "setupLaserPointer = 0", "callback laserPointerSetupResult clientId=1 sessionId=4 pointerId=1 color=0",
      "controlLaserPointer = 0", "controlLaserPointer = 0", "controlLaserPointer = 0",
      "pauseResumeLaserPointer paused=true = 0", "pauseResumeLaserPointer paused=false = 0",
      "hideShowLaserPointer hidden=true = 0", "hideShowLaserPointer hidden=false = 0", "closeLaserPointer = 0",
      "callback laserPointerClosed clientId=1 sessionId=4", "scenario laser done", "disconnectSource = 0",
      "callback disconnectResult true"},
     {"\"LaserPointer.ControlNotify\"", "\"LaserPointer.PauseResumeNotify\"", "\"LaserPointer.HideShowNotify\""}},
    {"remote_view",
     "--remote-view",
     {"openRemoteStreaming = 0", "callback remoteStreamingOpenSuccess clientId=1 remoteId=1", "startRemoteStreaming = 0",
      "callback remoteStreamingStartResult clientId=1 remoteId=1 hasUrl=true StreamingURL=rtsp://127.0.0.1:8554/screen",
      "stopRemoteStreaming = 0", "callback remoteStreamingStopResult clientId=1 remoteId=1 result=true",
      "closeRemoteStreaming = 0", "callback remoteStreamingClosed clientId=1 remoteId=1", "scenario remote-view done",
      "callback disconnectResult true"},
     {}},
    {"annotation",
     "--annotation --session-id 3",
     {"requestStateRemoteAnnotation = 0", "callback remoteAnnotationStateUpdate clientId=1 state=true",
      "checkVacancyRemoteAnnotation = 0", "callback remoteAnnotationVacancyUpdate clientId=1 vacancy=true",
      "openRemoteAnnotation = 0", "callback remoteAnnotationOpenSuccess clientId=1 sessionId=3", "setupRemoteAnnotation = 0",
      "callback remoteAnnotationSetupResult clientId=1 sessionId=3 annotationId=1 canvas=1920x1080 color=#FF0000",
      "setupRemoteAnnotationCanvas = 0", "drawRemoteAnnotationCanvas down = 0", "drawRemoteAnnotationCanvas move = 0",
      "drawRemoteAnnotationCanvas up = 0", "closeRemoteAnnotation = 0",
      "callback remoteAnnotationClosed clientId=1 sessionId=3", "openSLRemoteAnnotation = 0",
      "callback remoteAnnotationOpenSLSuccess clientId=1 sessionId=3", "setupSLRemoteAnnotation = 0",
      "callback remoteAnnotationSetupSLResult clientId=1 sessionId=3 slAnnotationId=1 maxUndo=10",
      "setupSLRemoteAnnotationSource = 0", "setupSLRemoteAnnotationCanvas = 0", "drawSLRemoteAnnotationCanvas down = 0",
      "drawSLRemoteAnnotationCanvas move = 0", "drawSLRemoteAnnotationCanvas up = 0", "clearSLRemoteAnnotationCanvas = 0",
      "closeSLRemoteAnnotation = 0", "callback remoteAnnotationClosedSL clientId=1 sessionId=3", "scenario annotation done",
      "callback disconnectResult true"},
     // The strokes went out in both layouts.
     // The pen colour is one of the application's codes (red for the receiver's unknown default).
     {"\"RemoteAnnotation.DrawNotify\"", "\"RemoteAnnotation.SLDrawNotify\"", "\"RemoteAnnotation.SLClearNotify\"",
      "\"ColorCode\":\"#FFFF0000\""}},
};

TEST_F(ProbeFeatures, EachScenarioAlone) {
    for (const auto& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        // Ends the receiver of the scenario before; on the first pass none has been started yet.
        receiver.stop();
        // Without a receiver the remaining scenarios cannot run either, so this ends the whole
        // test, while the EXPECT checks below let the next scenario go ahead.
        ASSERT_GT(startReceiver(), 0);
        ProbeRun run = probe(scenario.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        expectLinesInOrder(run, scenario.lines);
        // The fragments in the table carry their JSON quotes, so they match a method name in a
        // logged message and not the same words in ordinary log text.
        for (const auto& method : scenario.sent) EXPECT_NE(run.log.find(method), std::string::npos) << method;
    }
}

// Logs in twice to one receiver, first with the right password and then with a wrong one. Both
// times the moderation must be stopped and closed in order, and the password given must appear
// neither in the output nor in the log.
TEST_F(ProbeFeatures, ModerationRoleWithThePasswordNeverShown) {
    // Five characters long, which agrees with the passwordLength=5 expected below.
    const std::string password = "k4t3r";
    const std::string presenters =
        writeFile("presenters.json", R"([{"name": "Alice", "id": "12", "streaming": true}, {"name": "Bob", "id": "13"}])");
    ASSERT_GT(startReceiver({"--moderator-password", password, "--presenters", presenters}), 0);
    // A status of 0 grants the role and the probe exits with 0; a status of 2 refuses it and the
    // probe exits with 1.
    struct Case {
        std::string given;
        int status;
        int exitCode;
    } cases[] = {{password, 0, 0}, {"wrong", 2, 1}};
    for (const auto& c : cases) {
        ProbeRun run = probe("--moderation --moderator-password " + c.given);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        // The client id is left open, because both runs use the same receiver and the number need
        // not be 1 in the second.
        std::vector<std::string> lines = {"openModeration = 0", "callback moderationOpenSuccess clientId=",
                                          "callback moderationStartResult withoutPassword=false passwordLength=5",
                                          "roleChangeModeration login=password = 0",
                                          "callback moderationRoleChangeResult role=1 status=" + std::to_string(c.status)};
        if (c.status == 0) {
            lines.insert(lines.end(), {"listSyncModeration = 0",
                                       "callback moderationListSyncResult presenters=2 [Alice|12|streaming] [Bob|13|idle]"});
        } else {
            // Refused the moderator role: the presenter list is not asked for.
            EXPECT_FALSE(run.has("listSyncModeration")) << run.out;
        }
        // Expected in both cases: a refused role must not keep the probe from stopping, closing
        // and disconnecting properly.
        lines.insert(lines.end(), {"stopModeration = 0", "callback moderationStopResult result=true", "closeModeration = 0",
                                   "callback moderationClosed", "callback disconnectResult true"});
        expectLinesInOrder(run, lines);
        // The output names only the kind of login, "login=password", so the value itself has no
        // reason to turn up.
        EXPECT_EQ(run.out.find(c.given), std::string::npos) << c.given;
        EXPECT_EQ(run.log.find(c.given), std::string::npos) << c.given;
    }
}

// Feeds seven input events to the receiver, of which three must come through. An event without ids
// counts as this session's own; SessionID 77 differs from the probe's session 2, and ClientID 9
// differs from its client 1.
TEST_F(ProbeFeatures, RemoteControlInputReachesTheProbeOnlyWhenItIsOurs) {
    // Three events of this session; the others name another session or client, are not input
    // the handler acts on, or have an action outside its table: the probe must not see them.
    const std::string input = writeFile("input.json", R"([
        {"MouseEvent": {"MouseAction": "down", "MouseKey": "left", "x": 100, "y": 200}},
        {"SessionID": "77", "MouseEvent": {"MouseAction": "move", "MouseKey": "left", "x": 7, "y": 7}},
        {"ClientID": "9", "KeyboardEvent": {"KeyboardAction": "down", "KeyCode": 11}},
        {"CommandEvent": {"CommandAction": "display_keyboard"}},
        {"MouseEvent": {"MouseAction": "scroll", "MouseKey": "middle", "x": 8, "y": 8}},
        {"KeyboardEvent": {"KeyboardAction": "down", "KeyCode": 29}},
        {"TouchEvent": {"TouchAction": "up", "NumberOfPoint": 1, "x": 300, "y": 400}}
    ])");
    // Closed on the third event, or after a wait that the events beat by far.
    for (const char* ending : {"--remote-events 3", "--remote-wait 1500"}) {
        SCOPED_TRACE(ending);
        // A receiver of its own for each run, so the probe is its client 1 each time.
        receiver.stop();
        // The same input file serves both runs, so the two ways of ending must give the same
        // callbacks.
        ASSERT_GT(startReceiver({"--remote-input", input}), 0);
        ProbeRun run = probe(std::string("--remote-control --session-id 2 ") + ending);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // The offer goes out and is answered between the open and the start.
        expectLinesInOrder(run, {"openStreaming = 0", "callback streamingOpenSuccess", "setupStreaming = 0",
                                 "callback streamingSetupNotification", "startStreaming = 0",
                                 "callback streamingStartResult sessionId=2 result=true", "openRemoteControl = 0",
                                 "callback remoteControlOpenResult clientId=1 sessionId=2 accepted=true",
                                 "setupRemoteControl mouse,keyboard,touch = 0",
                                 "callback remoteControlSetupResult clientId=1 sessionId=2 mouse=true keyboard=true "
                                 "touch=true source=1920x1080",
                                 "callback remoteControlAreaNotification clientId=1 source=1920x1080",
                                 "callback remoteControlMouseEventNotification clientId=1 sessionId=2 action=1 key=2 x=100 y=200",
                                 "callback remoteControlKeyboardEventNotification clientId=1 sessionId=2 action=1 keyCode=29",
                                 "callback remoteControlTouchEventNotification clientId=1 sessionId=2 action=0 points=1 x=300 "
                                 "y=400",
                                 "closeRemoteControl = 0", "callback remoteControlClosed clientId=1 sessionId=2",
                                 "stopStreaming = 0", "callback streamingStopResult sessionId=2 result=true",
                                 "closeStreaming = 0", "callback streamingClosed", "scenario remote-control done",
                                 "callback disconnectResult true"});
        // Mouse, keyboard and touch callbacks all have "EventNotification" in their names, while
        // the area callback does not and so is not counted. The order check above allows extra
        // lines; this count is what rules out a fourth event.
        size_t events = 0;
        for (size_t at = run.out.find("EventNotification"); at != std::string::npos;
             at = run.out.find("EventNotification", at + 1)) {
            ++events;
        }
        EXPECT_EQ(events, 3u) << run.out;
        // Each dropped event has a value of its own, so a failure tells which one got through: 7
        // for the other session, key code 11 for the other client and 8 for the scroll action.
        EXPECT_FALSE(run.has("x=7")) << run.out;
        EXPECT_FALSE(run.has("keyCode=11")) << run.out;
        EXPECT_FALSE(run.has("x=8")) << run.out;
    }
}

TEST_F(ProbeFeatures, ScenariosRunInSequenceAndARefusalFailsOnlyItsOwn) {
    ASSERT_GT(startReceiver({"--refuse", "remote-view", "--refuse", "annotation"}), 0);
    // The options are given in the reverse of the order expected below: the probe runs laser,
    // annotation, remote view and moderation in an order of its own, whatever the command line
    // says. With no --session-id given, the refused annotation reports session 1.
    ProbeRun run = probe("--moderation --remote-view --annotation --laser");
    // Refused: the exit code says so, the scenarios after each still run.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    // The two refused scenarios stand in the middle, so the moderation lines after them show that
    // a refusal does not end the run, and the last line that the disconnect still takes place.
    expectLinesInOrder(run, {"scenario laser", "scenario laser done", "scenario annotation",
                             "callback remoteAnnotationOpenFailure clientId=1 sessionId=1 reject=RejectNone",
                             "scenario annotation failed", "scenario remote-view",
                             "callback remoteStreamingOpenFailure clientId=1 reject=RejectNone", "scenario remote-view failed",
                             "scenario moderation", "callback moderationListSyncResult", "scenario moderation done",
                             "callback disconnectResult true"});
}

}  // namespace
