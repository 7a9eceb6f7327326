// The session controller on the real data plane, against the test receiver's answerer as a
// process, under Xvfb and without a sound server: a streaming session's peer connection comes up
// end to end, as the product's would.
#include <gtest/gtest.h>

#include <thread>

// The engine's headers before Qt's: Qt's keyword macros break them.
#include "peer_connection/peer_connection_client.h"
#include "peer_test_support.h"
#include "session/session_data_plane_webrtc.h"

#include <QGuiApplication>

#include "session_test_support.h"
#include "support/client_harness.h"
#include "testing/processes.h"

using namespace sessiontest;
using Sender::SessionController;
using namespace std::chrono_literals;

TEST(SessionOnWebrtc, AStreamingSessionReachesIceCompletedAndReportsItsOpening) {
    sendertest::TempDir dir("session-webrtc");
    ReceiverProcess receiver;
    clienttest::SessionThread session;
    RecordingHandler handler;
    Sender::WebrtcSessionDataPlane* plane = nullptr;
    auto* controller = new SessionController();
    controller->setSettingsFolder(QString::fromStdString(dir.path() + "/settings"));
    auto factory = Sender::webrtcSessionDataPlaneFactory();
    controller->setDataPlaneFactory([&](Sender::LogFunction log) {
        auto made = factory(log);
        plane = static_cast<Sender::WebrtcSessionDataPlane*>(made.get());
        return made;
    });
    controller->setCallbackFunctionHandler(&handler);
    controller->moveToThread(session.thread());
    ASSERT_EQ(controller->open(), 0);
    ASSERT_NE(plane, nullptr);

    const int port = receiver.start({});
    ASSERT_GT(port, 0);
    int32_t connected = 1;
    session.run([&] { connected = controller->connect("127.0.0.1", port); });
    ASSERT_EQ(connected, 0);
    ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (controller->sessionId() <= 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    ASSERT_GT(controller->sessionId(), 0);

    ASSERT_EQ(controller->openSession(1, 0), 0);
    ASSERT_TRUE(handler.waitFor("sessionOpenReslt true", 1, 40s)) << receiver.log();
    auto* client = plane->facade().clientForTesting(CommonDataPlane::kStreaming);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->peerConnection()->ice_connection_state(), webrtc::PeerConnectionInterface::kIceConnectionCompleted);
    EXPECT_GE(receiver.messages("RECV", "\"Streaming.Setup\""), 2) << "the offer and candidates went through the receiver";

    controller->setCallbackFunctionHandler(nullptr);
    controller->close();
    session.run([&] { delete controller; });
}

int main(int argc, char** argv) {
    // The controller measures screens and the stream captures one: a private X server.
    sendertest::XvfbServer xvfb;
    if (!xvfb.start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    pctest::noSoundServer();
    QGuiApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
