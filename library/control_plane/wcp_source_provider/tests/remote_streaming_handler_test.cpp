// The remote view handler: its value tables, the check of the stream address, its refusals, and
// remote view against the test receiver run as a process.
#include "client_fixture.h"
#include "feature_recorder.h"
#include "wcp_remote_streaming_handler.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;

TEST(RemoteStreamingTables, ControlBothWaysAndState) {
    int toModule[][2] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
    for (const auto& c : toModule) {
        EXPECT_EQ(WCPRemoteStreamingHandler::toModuleControl(static_cast<RemoteStreamingControl>(c[0])), c[1]) << c[0];
    }
    int fromModule[][2] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}};
    for (const auto& c : fromModule) {
        EXPECT_EQ(WCPRemoteStreamingHandler::fromModuleControl(static_cast<wcp::RemoteStreamingControl>(c[0])), c[1]) << c[0];
    }
    int states[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {8, 3}};
    for (const auto& c : states) {
        EXPECT_EQ(WCPRemoteStreamingHandler::fromModuleState(static_cast<wcp::RemoteStreamingState>(c[0])), c[1]) << c[0];
    }
}

TEST(RemoteStreamingTables, OnlyTheReceiversRtspStream) {
    struct Case {
        const char* url;
        const char* receiver;
        bool accepted;
    } cases[] = {
        {"rtsp://192.168.1.20:8554/screen", "192.168.1.20", true},
        {"RTSPS://192.168.1.20/screen", "192.168.1.20", true},
        {"rtsp://[fe80::1]:8554/screen", "fe80::1", true},
        {"rtsp://room.example:8554/screen", "ROOM.example", true},
        {"rtsp://192.168.1.21:8554/screen", "192.168.1.20", false},
        {"rtsp://192.168.1.20.attacker.example/screen", "192.168.1.20", false},
        {"http://192.168.1.20/screen", "192.168.1.20", false},
        {"file:///etc/passwd", "192.168.1.20", false},
        {"rtsp:///screen", "192.168.1.20", false},
        {"192.168.1.20:8554/screen", "192.168.1.20", false},
        {"", "192.168.1.20", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WCPRemoteStreamingHandler::isReceiverStream(c.url, c.receiver), c.accepted) << c.url;
    }
}

class RemoteStreamingReceiver : public FeatureFixture {
protected:
    void connectTo(std::vector<std::string> options, bool waitForSetup = true) {
        FeatureFixture::connectTo(std::move(options), waitForSetup ? "remoteStreamingModuleSetupOk" : "");
    }
};

TEST_F(RemoteStreamingReceiver, OpenStartStopClose) {
    connectTo({});
    int id = source->getClientId();
    std::string ids = std::to_string(id) + " 1";
    ASSERT_EQ(source->openRemoteStreaming(id), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingOpenSuccess"));
    EXPECT_EQ(features.featureDetail("remoteStreamingOpenSuccess"), ids);
    ASSERT_EQ(source->startRemoteStreaming(id, 1), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingStartResult"));
    EXPECT_EQ(features.featureDetail("remoteStreamingStartResult"), ids + " rtsp://127.0.0.1:8554/screen true");
    ASSERT_EQ(source->controlRemoteStreaming(id, 1, REMOTE_STREAMING_PAUSE), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingControlResult"));
    EXPECT_EQ(features.featureDetail("remoteStreamingControlResult"), ids + " true");
    ASSERT_EQ(source->stopRemoteStreaming(id, 1), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingStopResult"));
    EXPECT_EQ(features.featureDetail("remoteStreamingStopResult"), ids + " true");
    ASSERT_EQ(source->closeRemoteStreaming(id, 1), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingClosed"));
    EXPECT_EQ(features.featureDetail("remoteStreamingClosed"), ids);
}

TEST_F(RemoteStreamingReceiver, StreamOfAnotherHostIsNotPassedOn) {
    // Listening on every address, the receiver names 0.0.0.0 in its stream address, not the
    // address this source connected to.
    connectTo({"--address", "0.0.0.0"});
    int id = source->getClientId();
    ASSERT_EQ(source->startRemoteStreaming(id, 1), 0);
    ASSERT_TRUE(features.waitForFeature("remoteStreamingStartResult"));
    EXPECT_EQ(features.featureDetail("remoteStreamingStartResult"), std::to_string(id) + " 1 - false");
    EXPECT_TRUE(LogCapture::contains(
        "WCPRemoteStreamingHandler::startResponse StreamingURL is not an rtsp stream of the receiver, refused"));
}

TEST_F(RemoteStreamingReceiver, Refusals) {
    connectTo({"--modules", "Moderation"}, false);
    settle();
    struct Case {
        int32_t code;
        const char* line;
        std::function<int32_t()> call;
    } cases[] = {
        {WCP_ERROR_NOT_READY, "WCPSource::openRemoteStreaming remote streaming module not init",
         [&] { return source->openRemoteStreaming(3); }},
        {WCP_ERROR_NOT_READY, "WCPSource::closeRemoteStreaming remote streaming module not init",
         [&] { return source->closeRemoteStreaming(3, 1); }},
        {WCP_ERROR_NOT_READY, "WCPSource::startRemoteStreaming remote streaming module not setup",
         [&] { return source->startRemoteStreaming(3, 1); }},
        {WCP_ERROR_NOT_READY, "WCPSource::stopRemoteStreaming remote streaming module not setup",
         [&] { return source->stopRemoteStreaming(3, 1); }},
        {WCP_ERROR_NOT_READY, "WCPSource::controlRemoteStreaming remote streaming module not setup",
         [&] { return source->controlRemoteStreaming(3, 1, REMOTE_STREAMING_RESUME); }},
        {WCP_ERROR_INVALID_ARGUMENT, "WCPSource::controlRemoteStreaming invalid client ID (3) or remote ID (0)",
         [&] { return source->controlRemoteStreaming(3, 0, REMOTE_STREAMING_RESUME); }},
    };
    for (const auto& c : cases) {
        LogCapture::clear();
        EXPECT_EQ(c.call(), c.code) << c.line;
        EXPECT_TRUE(LogCapture::contains(c.line)) << c.line;
    }
    EXPECT_EQ(source->closeRemoteStreaming(3, 0), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(source->openRemoteStreaming(0), WCP_ERROR_INVALID_ARGUMENT);
}
