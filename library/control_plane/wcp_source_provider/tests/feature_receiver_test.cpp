// The feature handlers against the test receiver run as its own process: whole sessions, from the
// module set-up to the close answer.
#include "client_fixture.h"
#include "feature_recorder.h"

using namespace clienttest;
using namespace wcpsourceprovider;

class FeatureReceiver : public ClientFixture {
protected:
    void TearDown() override {
        ClientFixture::TearDown();
        process.stop();
    }
    int start(std::vector<std::string> options) {
        return launchReceiverProcess(process, RECEIVER_BINARY, dir.path(), options, "0");
    }
    // As connectClient, with the recorder as the application.
    int32_t connect(int port) {
        int32_t result = -1;
        session.run([&] {
            source = provider.createSource("127.0.0.1", port);
            if (source == nullptr) return;
            feature.source = source;
            source->setSourceCallbackFunctionHandler(&feature);
            source->setAuthenticationTypeNoneSupport(true);
            result = source->start();
        });
        return result;
    }

    sendertest::ChildProcess process;
    FeatureRecorder feature{session.thread()};
};

TEST_F(FeatureReceiver, StreamingSessionFromOpenToClose) {
    int port = start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(feature.waitFor("streamingModuleSetupOk"));
    ASSERT_TRUE(feature.waitFor("configSyncResult"));

    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingOpenSuccess"));
    EXPECT_EQ(feature.featureDetail("streamingOpenSuccess"), "1 false ");

    ASSERT_EQ(source->setupStreaming(3, STREAMING_TYPE_SCREEN, "v=0 offer", ""), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingSetupNotification"));
    EXPECT_EQ(feature.featureDetail("streamingSetupNotification"), "1 3 1 v=0 answer-without-media ");

    ASSERT_EQ(source->startStreaming(3, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingStartResult"));
    EXPECT_EQ(feature.featureDetail("streamingStartResult"), "3 true 1");

    ASSERT_EQ(source->controlStreaming(3, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingControlResult"));
    EXPECT_EQ(feature.featureDetail("streamingControlResult"), "3 true");

    ASSERT_EQ(source->splitStreaming(3), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingSplitResult"));
    EXPECT_EQ(feature.featureDetail("streamingSplitResult"), "3 true");

    ASSERT_EQ(source->stopStreaming(3), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingStopResult"));
    EXPECT_EQ(feature.featureDetail("streamingStopResult"), "3 true");

    ASSERT_EQ(source->closeStreaming(3), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingClosed"));
    EXPECT_EQ(feature.featureDetail("streamingClosed"), "1");
    EXPECT_TRUE(LogCapture::contains("WCPSource::controlStreaming--"));
}

TEST_F(FeatureReceiver, RefusedOpenAndControlAfterDisconnect) {
    int port = start({"--refuse", "streaming"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(feature.waitFor("streamingModuleSetupOk"));
    ASSERT_TRUE(feature.waitFor("configSyncResult"));
    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(feature.waitForFeature("streamingOpenFailure"));
    EXPECT_EQ(feature.featureDetail("streamingOpenFailure"), "1 RejectNone");

    LogCapture::clear();
    source->disconnectSource();
    EXPECT_EQ(source->controlStreaming(3, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1),
              WCP_ERROR_NOT_READY);
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPSource::controlStreaming streaming not start"));
}

TEST_F(FeatureReceiver, LaserPointerOpenSetupMoveClose) {
    int port = start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(feature.waitFor("laserPointerModuleSetupOk"));
    ASSERT_TRUE(feature.waitFor("configSyncResult"));

    ASSERT_EQ(source->requestStateLaserPointer(source->getClientId()), 0);
    ASSERT_TRUE(feature.waitForFeature("laserPointerStateUpdate"));
    EXPECT_EQ(feature.featureDetail("laserPointerStateUpdate"), "1 true");

    ASSERT_EQ(source->openLaserPointer(4), 0);
    ASSERT_TRUE(feature.waitForFeature("laserPointerOpenSuccess"));
    EXPECT_EQ(feature.featureDetail("laserPointerOpenSuccess"), "1 4");
    ASSERT_EQ(source->setupLaserPointer(4), 0);
    ASSERT_TRUE(feature.waitForFeature("laserPointerSetupResult"));
    EXPECT_EQ(feature.featureDetail("laserPointerSetupResult"), "1 4 1 0");
    EXPECT_EQ(source->controlLaserPointer(4, 1, 1920, 1080), 0);
    EXPECT_EQ(source->pauseResumeLaserPointer(4, 1, true), 0);
    EXPECT_EQ(source->hideShowLaserPointer(4, 1, false), 0);
    ASSERT_EQ(source->closeLaserPointer(4), 0);
    ASSERT_TRUE(feature.waitForFeature("laserPointerClosed"));
    EXPECT_EQ(feature.featureDetail("laserPointerClosed"), "1 4");
    // The receiver ended the session: a new one may be opened.
    ASSERT_EQ(source->openLaserPointer(5), 0);
    ASSERT_TRUE(feature.waitForFeature("laserPointerOpenSuccess", 2));
    EXPECT_EQ(feature.featureDetail("laserPointerOpenSuccess"), "1 5");
}

TEST_F(FeatureReceiver, AnnotationWholeScreenAndSplitLayout) {
    int port = start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    ASSERT_TRUE(feature.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_TRUE(feature.waitFor("configSyncResult"));
    const int client = source->getClientId();

    ASSERT_EQ(source->requestStateRemoteAnnotation(client), 0);
    ASSERT_EQ(source->checkVacancyRemoteAnnotation(client), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationStateUpdate"));
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationVacancyUpdate"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationVacancyUpdate"), "1 true");

    ASSERT_EQ(source->openRemoteAnnotation(6), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationOpenSuccess"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationOpenSuccess"), "1 6");
    ASSERT_EQ(source->setupRemoteAnnotation(6), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationSetupResult"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationSetupResult"), "1 6 1 1920 1080 #FF0000");
    EXPECT_EQ(source->setupRemoteAnnotationCanvas(6, 1, 4, "#00FF00"), 0);
    for (auto pen : {ANNOTATION_PEN_DOWN, ANNOTATION_PEN_MOVE, ANNOTATION_PEN_UP}) {
        EXPECT_EQ(source->drawRemoteAnnotationCanvas(6, 1, 960, 540, pen), 0);
    }
    EXPECT_EQ(source->drawRemoteAnnotationCanvas(6, 1, 960, 540, static_cast<AnnotationPenEvent>(7)), WCP_ERROR_INVALID_ARGUMENT);
    ASSERT_EQ(source->closeRemoteAnnotation(6), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationClosed"));

    // The split layout, in a new session once the first is closed.
    ASSERT_EQ(source->openSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationOpenSLSuccess"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationOpenSLSuccess"), "1 8");
    ASSERT_EQ(source->setupSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationSetupSLResult"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationSetupSLResult"), "1 8 1 10");
    EXPECT_EQ(source->setupSLRemoteAnnotationSource(8, 1, 1280, 720), 0);
    EXPECT_EQ(source->setupSLRemoteAnnotationCanvas(8, 1, 3, "#0000FF"), 0);
    EXPECT_EQ(source->drawSLRemoteAnnotationCanvas(8, 1, 0.25f, 0.5f, ANNOTATION_PEN_DOWN), 0);
    EXPECT_EQ(source->eraseSLRemoteAnnotationCanvas(8, 1, 0.25f, 0.5f, ANNOTATION_PEN_UP), 0);
    EXPECT_EQ(source->clearSLRemoteAnnotationCanvas(8, 1), 0);
    ASSERT_EQ(source->closeSLRemoteAnnotation(8), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteAnnotationClosedSL"));
    EXPECT_EQ(feature.featureDetail("remoteAnnotationClosedSL"), "1 8");
}

TEST_F(FeatureReceiver, RemoteControlOpenSetupClose) {
    int port = start({});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    // Remote control reports no set-up of its own; its handler is made before the annotation one's.
    ASSERT_TRUE(feature.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_EQ(source->openRemoteControl(3), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteControlOpenResult"));
    EXPECT_EQ(feature.featureDetail("remoteControlOpenResult"), "1 3 true");
    ASSERT_EQ(source->setupRemoteControl(3, {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD}), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteControlSetupResult"));
    EXPECT_EQ(feature.featureDetail("remoteControlSetupResult"), "1 3 true true false 1080 1920");
    ASSERT_EQ(source->closeRemoteControl(3), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteControlClosed"));
    EXPECT_EQ(feature.featureDetail("remoteControlClosed"), "1 3");
}

TEST_F(FeatureReceiver, RemoteControlRefused) {
    int port = start({"--refuse", "remote-control"});
    ASSERT_GT(port, 0);
    ASSERT_EQ(connect(port), 0);
    // Remote control reports no set-up of its own; its handler is made before the annotation one's.
    ASSERT_TRUE(feature.waitFor("remoteAnnotationModuleSetupOk"));
    ASSERT_EQ(source->openRemoteControl(3), 0);
    ASSERT_TRUE(feature.waitForFeature("remoteControlOpenResult"));
    EXPECT_EQ(feature.featureDetail("remoteControlOpenResult"), "1 3 false");
}
