// The receiver's remote-view source: started with the receiver on a free port, named by the URL the
// receiver answers, speaking RTSP there, and gone with the receiver.
#include <QTcpSocket>

#include <csignal>

#include "protocol/remote_streaming_module.h"
#include "receiver_fixture.h"

namespace {

using namespace receivertest;

// Counts only the open and start responses, so a test can wait for a total of 1 and then 2 to know
// which answer has come. It keeps a copy of the last start response, because the URL is checked
// after the callback has returned.
struct StartRecorder : wcp::RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
    int responses = 0;
    wcp::RemoteStreamingStartResponseParm start;
    void openRequest(wcp::RemoteStreamingOpenRequestParm&) override {}
    void closeRequest(wcp::RemoteStreamingCloseRequestParm&) override {}
    void startRequest(wcp::RemoteStreamingStartRequestParm&) override {}
    void stopRequest(wcp::RemoteStreamingStopRequestParm&) override {}
    void controlRequest(wcp::RemoteStreamingControlRequestParm&) override {}
    void openResponse(wcp::RemoteStreamingOpenResponseParm&) override { ++responses; }
    void closeResponse(wcp::RemoteStreamingCloseResponseParm&) override {}
    void startResponse(wcp::RemoteStreamingStartResponseParm& p) override { start = p; ++responses; }
    void stopResponse(wcp::RemoteStreamingStopResponseParm&) override {}
    void controlResponse(wcp::RemoteStreamingControlResponseParm&) override {}
    void requestControlNotification(wcp::RemoteStreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::RemoteStreamingStateNotifyNotificationParm&) override {}
};

// One RTSP request on a fresh connection; the whole answer.
std::string rtspAsk(int port, const std::string& request) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    // A failed connection gives an empty answer. That fails the callers' checks for "200 OK" and
    // for "404" alike, so a dead port can't pass as a refusal.
    if (!socket.waitForConnected(3000)) return "";
    socket.write(QByteArray::fromStdString(request));
    std::string answer;
    // Reads in steps of 50 ms, since an answer may come in several pieces. It ends early only with
    // both the end of the headers and a video line; an answer without a session description, such
    // as a 404, is returned when the wait runs out.
    waitFor([&] {
        socket.waitForReadyRead(50);
        answer += socket.readAll().toStdString();
        return answer.find("\r\n\r\n") != std::string::npos && answer.find("m=video") != std::string::npos;
    }, 5000);
    return answer;
}

TEST(RtspSource, ServesTheScreenOnTheAnsweredPortAndGoesWithTheReceiver) {
    const std::vector<std::string> variants = {"plain", "sound"};
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        ReceiverProcess receiver;
        // Port 0 asks for a free port, so the number actually taken has to be read from the
        // receiver's output below.
        ASSERT_TRUE(receiver.start({"--rtsp-port", "0", "--rtsp-variant", variant})) << receiver.output();
        std::smatch match;
        // The match keeps iterators into the searched string, so the output needs a name and must
        // live as long as the match is used.
        const std::string out = receiver.output();
        ASSERT_TRUE(std::regex_search(out, match, std::regex("rtsp source on 127\\.0\\.0\\.1:([0-9]+)"))) << out;
        const int port = std::stoi(match[1]);

        TestSender sender;
        sender.open(receiver);
        ASSERT_TRUE(sender.reach(S::STATE_WORK));
        setUpModules(sender);
        auto* remote = dynamic_cast<wcp::RemoteStreamingModule*>(sender.protocol.getOptionModule("RemoteStreaming", wcp::CLIENT));
        ASSERT_NE(remote, nullptr);
        StartRecorder view;
        remote->setModuleFunctionHandler(&view);
        remote->open(1);
        // The open response has to be in before start is sent; the count of 2 below then belongs
        // to the start response.
        ASSERT_TRUE(waitFor([&] { return view.responses == 1; }));
        remote->start(1, 1);
        ASSERT_TRUE(waitFor([&] { return view.responses == 2; }));
        // The recorder is destroyed before the sender, so the module must let go of it first.
        remote->setModuleFunctionHandler(nullptr);
        EXPECT_EQ(view.start.streamingUrl, "rtsp://127.0.0.1:" + std::to_string(port) + "/screen");

        const std::string sdp = rtspAsk(port, "DESCRIBE rtsp://127.0.0.1:" + std::to_string(port) +
                                                  "/screen RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n\r\n");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test of the status line.
        EXPECT_EQ(sdp.rfind("RTSP/1.0 200 OK", 0), 0u) << sdp;
        EXPECT_NE(sdp.find("H264"), std::string::npos);
        // Checks both directions: "sound" must offer audio and "plain" must not.
        EXPECT_EQ(sdp.find("m=audio") != std::string::npos, variant == "sound") << sdp;
        // Other paths are not served.
        EXPECT_NE(rtspAsk(port, "DESCRIBE rtsp://127.0.0.1:" + std::to_string(port) +
                                    "/other RTSP/1.0\r\nCSeq: 1\r\n\r\n").find("404"), std::string::npos);

        // The sender is still connected here, so the source has to go although a view was started
        // and never stopped.
        receiver.process.stop();
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", static_cast<quint16>(port));
        // Passes once an attempt ends unconnected, as a refused one does. A successful connection
        // means that something still listens, so it is dropped and tried again until the wait runs
        // out.
        EXPECT_TRUE(waitFor([&] {
            if (probe.state() == QAbstractSocket::UnconnectedState) return true;
            probe.waitForConnected(50);
            if (probe.state() == QAbstractSocket::ConnectedState) {
                probe.abort();
                probe.connectToHost("127.0.0.1", static_cast<quint16>(port));
            }
            return false;
        }));
    }
}

TEST(RtspSource, BadValuesAreRefused) {
    // The values cover a port above 65535, a port that is no number, an unknown variant, a size
    // with one number only and a size with a zero in it.
    const std::vector<std::vector<std::string>> bad = {
        {"--rtsp-port", "70000"}, {"--rtsp-port", "x"}, {"--rtsp-variant", "8k"}, {"--rtsp-size", "640"},
        {"--rtsp-size", "0x360"}};
    for (const auto& arguments : bad) {
        SCOPED_TRACE(arguments[1]);
        std::string command = RECEIVER_BINARY;
        for (const auto& a : arguments) command += " '" + a + "'";
        // Starts at 0, the value that fails the check, so the test passes only if the command
        // reports a failure.
        int rc = 0;
        sendertest::runCommand(command + " 2>&1", &rc);
        EXPECT_NE(rc, 0);
    }
}

}  // namespace
