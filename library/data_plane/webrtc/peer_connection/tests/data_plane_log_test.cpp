/*
 * Feeds engine log messages to the masking function, the log sink and the client factory, and
 * checks the text that comes out. maskIcePasswords is tried alone first; the sink tests then show
 * the same masking on the way to the log function, together with the escaping that keeps a message
 * on one line. A sink given a null function is checked through captured standard output instead.
 * The last test goes through RTC_LOG itself, with a factory built under each setting of an
 * environment variable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "peer_connection/data_plane_log.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "testing/hostile_text.h"

using DataPlaneWebrtc::maskIcePasswords;

TEST(IcePasswordMask, EveryFormThePasswordIsLoggedInIsMasked) {
    // Six asterisks stand for a password of three characters as for one of twenty-four, so its
    // length does not show either. The value may follow an equals sign, a colon, or a colon and a
    // space. In the quoted sdp row the line break is already escaped, and its literal backslash
    // has to end the value.
    const struct {
        const char* text;
        // In the Cand[...] rows the password is the fourth field from the end, E/tdjm+5 in
        // ut0j:E/tdjm+5:4:0:0. Counting colons from the front would miss it, as the bracketed
        // address holds seven of its own. An empty password field stays empty instead of gaining
        // asterisks.
        const char* masked;
    } cases[] = {
        {"a=ice-pwd:7B1DSFkQfdWZxQWB/JoCXp+9\r\na=ice-options:trickle", "a=ice-pwd:******\r\na=ice-options:trickle"},
        {"Set ICE ufrag: kV4B pwd: 7B1DSFkQfdWZxQWB/JoCXp+9 on transport 0",
         "Set ICE ufrag: kV4B pwd: ****** on transport 0"},
        {"\"sdp\":\"a=ice-ufrag:kV4B\\r\\na=ice-pwd:abcdefghijklmnopqrstuv\\r\\n\"",
         "\"sdp\":\"a=ice-ufrag:kV4B\\r\\na=ice-pwd:******\\r\\n\""},
        {"pwd=abc pwd:def", "pwd=****** pwd:******"},
        {"Gathered candidate: Cand[:1962320380:1:udp:2122194687:192.0.2.4:56784:local::0:ut0j:E/tdjmnqV0SK9D7XNm:1:0:0]",
         "Gathered candidate: Cand[:1962320380:1:udp:2122194687:192.0.2.4:56784:local::0:ut0j:******:1:0:0]"},
        {"Cand[:18:1:udp:21:[0:0:0:x:x:x:x:x]:49514:local::0:ut0j:E/tdjm+5:4:0:0] and Cand[:1:1:udp:2:h:3:relay::0:u:p:1:0:0]",
         "Cand[:18:1:udp:21:[0:0:0:x:x:x:x:x]:49514:local::0:ut0j:******:4:0:0] and Cand[:1:1:udp:2:h:3:relay::0:u:******:1:0:0]"},
        {"Cand[:1:1:udp:2:h:3:local::0:u::1:0:0]", "Cand[:1:1:udp:2:h:3:local::0:u::1:0:0]"},
        {"Cand[ cut short", "Cand[ cut short"},
        {"nothing secret here: a=ice-ufrag:kV4B", "nothing secret here: a=ice-ufrag:kV4B"},
        {"a password word, pwd without a value: pwd", "a password word, pwd without a value: pwd"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maskIcePasswords(c.text), c.masked) << c.text;
}

TEST(DataPlaneLogSink, LinesReachTheFunctionWholeAsTheOneArgumentOfAPercentS) {
    DataPlaneWebrtc::DataPlaneLogSink sink(&pctest::recordLine);
    // The %s and %d are part of the message. Used as the format itself, this text would make the
    // log function read arguments nobody passed.
    sink.OnLogMessage("(peer_connection_client.cc:10): 100%s done %d\n");
    sink.OnLogMessage("(p2p_transport_channel.cc:1): Set ICE ufrag: a pwd: secretsecret\n");
    // Only one closing newline is dropped. This message ends in two, so the first of them stays
    // and is shown escaped, like the break in the middle.
    sink.OnLogMessage("(a.cc:2): two lines\nof one message\n\n");
    auto lines = pctest::recorded();
    // Fatal on a mismatch, because the checks below index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].format, "%s");
    // The function writes whole lines itself: the engine's closing newline would leave an empty one.
    EXPECT_EQ(lines[0].text, "(peer_connection_client.cc:10): 100%s done %d");
    EXPECT_EQ(lines[1].text, "(p2p_transport_channel.cc:1): Set ICE ufrag: a pwd: ******");
    EXPECT_EQ(lines[2].text, "(a.cc:2): two lines\\nof one message\\n");
}

// The lines quote what the receiver sent: its SDP (line breaks and all), its candidates, its data
// channel's messages, the statistics that hold them. Each message reaches the log as one line, the
// receiver's text escaped by the tree's one rule and the ICE passwords in it masked, whichever road
// it takes.
TEST(DataPlaneLogSink, EachMessageIsOneLineEscapedWithItsPasswordsMasked) {
    // The same text stands in both columns, so it has to pass the escaping unchanged. What keeps
    // it from becoming a log line of its own is the newline before it, which must come out
    // escaped.
    const std::string forged = sendertest::kForgedLine;
    // std::string and not const char*, because the last message has a zero byte in its middle and
    // a C string would end there. The statistics row shows that backslashes are doubled as well,
    // two becoming four, so that a backslash the receiver sent cannot be taken for the start of an
    // escape.
    const struct {
        std::string message;
        std::string shown;  // what the log function gets; standard output gets it with the engine's newline
    } cases[] = {
        {"(thumbnail_receiver.cpp:71): OnMessage data header json parse error exception: bad,msg:\x1b[2J{not JSON\n" +
             forged + "\n",
         "(thumbnail_receiver.cpp:71): OnMessage data header json parse error exception: bad,msg:\\x1b[2J{not JSON\\n" +
             forged},
        {"(peer_connection_client.cpp:727): setupSdp setupSdp sdp = v=0\r\no=\x1b[2J FORGED\r\n"
         "a=ice-pwd:7B1DSFkQfdWZxQWB/JoCXp+9\r\n\n",
         "(peer_connection_client.cpp:727): setupSdp setupSdp sdp = v=0\\r\\no=\\x1b[2J FORGED\\r\\n"
         "a=ice-pwd:******\\r\\n"},
        {"(webrtc_sdp.cc:414): Failed to parse: \"o=\x1b[2J FORGED\". Reason: Expect line: o=\n",
         "(webrtc_sdp.cc:414): Failed to parse: \"o=\\x1b[2J FORGED\". Reason: Expect line: o="},
        {"(p2p_transport_channel.cc:1): Cand[:1\x1b[2J\rFORGED:1:udp:2122194687:127.0.0.1:56784:local::0:ut0j:"
         "E/tdjmnqV0SK9D7XNm:1:0:0]\n",
         "(p2p_transport_channel.cc:1): Cand[:1\\x1b[2J\\rFORGED:1:udp:2122194687:127.0.0.1:56784:local::0:ut0j:"
         "******:1:0:0]"},
        {"(x.cc:1): RTC Stats = [{\"foundation\":\"1\x1b[2J\rFORGED\",\"url\":\"a\\\\b\"}]\n",
         "(x.cc:1): RTC Stats = [{\"foundation\":\"1\\x1b[2J\\rFORGED\",\"url\":\"a\\\\\\\\b\"}]"},
        {std::string("(x.cc:2): before") + '\0' + "after, 100% kept\t\x7f\n", "(x.cc:2): before\\x00after, 100% kept\\t\\x7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each row expects exactly one line, so the row before must leave nothing behind.
        pctest::clearRecorded();
        // The sink lives only for this statement, so the line must be recorded before OnLogMessage
        // returns.
        DataPlaneWebrtc::DataPlaneLogSink(&pctest::recordLine).OnLogMessage(c.message);
        const auto lines = pctest::recorded();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].format, "%s");
        EXPECT_EQ(lines[0].text, c.shown);
        EXPECT_TRUE(sendertest::linesWithControls({lines[0].text}).empty());

        // The same message again without a log function: the text must be identical, masked and
        // escaped, on this road too.
        DataPlaneWebrtc::DataPlaneLogSink toOutput(nullptr);
        // googletest allows one capture of standard output at a time; GetCapturedStdout below ends
        // this one before the next row begins another.
        testing::internal::CaptureStdout();
        toOutput.OnLogMessage(c.message);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown + "\n");
    }
}

TEST(DataPlaneLogSink, WithoutAFunctionLinesGoToStandardOutput) {
    DataPlaneWebrtc::DataPlaneLogSink sink(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // With no log function to take a format, the percent sign must still come out as it went in.
    sink.OnLogMessage("(x.cc:1): 100%s pwd:hidden\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(x.cc:1): 100%s pwd:******\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// While sharing, the engine writes hundreds of information and verbose lines a second: by default
// only its warnings and errors reach the application log; the environment asks for more or less.
TEST(EngineLogThreshold, WarningsAndErrorsByDefaultAndWhatTheEnvironmentAsksFor) {
    const char* kept = std::getenv("LUMENWEAVE_ENGINE_LOG");
    // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer
    // getenv returned.
    const std::string before = kept ? kept : "";
    // Each word lets through its own level and the graver ones. A word that is not known, such as
    // loud, acts like an unset variable.
    const struct {
        const char* asked;  // null: not set
        bool verbose, info, warning, error;
    } cases[] = {
        {nullptr, false, false, true, true},   {"verbose", true, true, true, true},
        {"info", false, true, true, true},     {"warning", false, false, true, true},
        {"error", false, false, false, true},  {"none", false, false, false, false},
        {"loud", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(not set)");
        if (c.asked)
            setenv("LUMENWEAVE_ENGINE_LOG", c.asked, 1);
        else
            unsetenv("LUMENWEAVE_ENGINE_LOG");
        {
            // Built after the variable is set, and never initialised: the constructor alone has to
            // apply the threshold and connect the log function. The inner block destroys it before
            // the next row, so that one factory at a time carries the probes.
            DataPlaneWebrtc::PeerConnectionClientFactory factory(&pctest::recordLine);
            // Drops what construction itself may have logged; only the probes matter from here.
            pctest::clearRecorded();
            RTC_LOG(LS_VERBOSE) << "threshold probe verbose";
            RTC_LOG(LS_INFO) << "threshold probe info";
            RTC_LOG(LS_WARNING) << "threshold probe warning";
            RTC_LOG(LS_ERROR) << "threshold probe error";
            // Comparing with 1, not just with more than 0, also catches a line delivered twice.
            EXPECT_EQ(pctest::recordedContaining("threshold probe verbose"), c.verbose ? 1 : 0);
            EXPECT_EQ(pctest::recordedContaining("threshold probe info"), c.info ? 1 : 0);
            EXPECT_EQ(pctest::recordedContaining("threshold probe warning"), c.warning ? 1 : 0);
            EXPECT_EQ(pctest::recordedContaining("threshold probe error"), c.error ? 1 : 0);
        }
    }
    setenv("LUMENWEAVE_ENGINE_LOG", before.c_str(), 1);
}
