// The session controller's fixture: the controller on a session thread of its own, the recording
// data plane and handler, and the test receiver as a process.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session_test_support.h"
#include "support/client_harness.h"
#include "testing/processes.h"

namespace sessiontest {

using namespace std::chrono_literals;
using Sender::SessionController;

inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Lets queued work settle before asserting that nothing more happened.
inline void settle() { std::this_thread::sleep_for(600ms); }

class Session : public ::testing::Test {
protected:
    // What a suite adds to the controller before it moves to the session thread.
    virtual void beforeOpen() {}
    // The controller's data plane: the recording stand-in, unless a suite brings the real one.
    virtual std::unique_ptr<Sender::SessionDataPlane> makeDataPlane(Sender::LogFunction) {
        auto made = std::make_unique<RecordingDataPlane>();
        plane = made.get();
        return made;
    }

    void SetUp() override {
        controller = new SessionController();
        controller->setSettingsFolder(QString::fromStdString(dir.path() + "/settings"));
        controller->setDataPlaneFactory([this](Sender::LogFunction log) {
            auto made = makeDataPlane(log);
            dataPlaneMade = made != nullptr;
            return made;
        });
        controller->setCallbackFunctionHandler(&handler);
        beforeOpen();
        // As the UI bridge does: the controller lives on the session thread, open runs on this one.
        controller->moveToThread(session.thread());
        handOver();
        ASSERT_EQ(controller->open(), 0);
        ASSERT_TRUE(dataPlaneMade);
    }

    void TearDown() override {
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
        session.run([this] { delete controller; });
    }

    int32_t connect(int port) {
        int32_t result = 1;
        session.run([&] { result = controller->connect("127.0.0.1", port); });
        return result;
    }

    // Starts the receiver and logs in without a code.
    void connected(std::vector<std::string> options = {}) {
        port = receiver.start(options);
        ASSERT_GT(port, 0);
        ASSERT_EQ(connect(port), 0);
        ASSERT_TRUE(handler.waitFor("sessionConnectionAcceptResult true"));
        // The module set-up follows the acceptance; its answer gives the first session id.
        ASSERT_TRUE(eventually([&] { return controller->sessionId() > 0; }));
        // What the module set-up asks of the receiver is answered before a test goes on.
        auto has = [&](const char* option) { return std::find(options.begin(), options.end(), option) != options.end(); };
        if (!has("--modules") && !has("--silent-after")) {
            ASSERT_TRUE(handler.waitFor("laserPointerState"));
            ASSERT_TRUE(handler.waitFor("remoteAnnotationAvailable"));
            ASSERT_TRUE(handler.waitFor("moderationSettingsNotify"));
            ASSERT_TRUE(eventually([&] { return controller->moderationOpen(); }));
        }
    }

    // Logs in to a receiver that asks for a code, gives a wrong one and stays there; the port.
    int afterAWrongCode(std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--code", "902211"});
        int port = receiver.start(options);
        EXPECT_GT(port, 0);
        EXPECT_EQ(connect(port), 0);
        EXPECT_TRUE(handler.waitFor("sessionConnectResult true true 6"));
        controller->setPassword("000000");
        EXPECT_TRUE(handler.waitFor("sessionAuthReslt 1"));
        return port;
    }

    void onSessionThread(const std::function<void()>& work) { session.run(work); }

    // The controller, made here, is handed to the session thread through a lock of ours: Qt's own
    // hand-over (its event queue) is invisible to ThreadSanitizer, which would take the first event
    // the controller gets there for a race with its construction.
    void handOver() { session.run([] {}); }

    // The opened streaming session, its peer connection built on the seam.
    void streaming(int type = 1) {
        ASSERT_EQ(controller->openSession(type, 0), 0);
        ASSERT_TRUE(plane->waitFor("start "));
        // The accept's callback has returned (it marks the peer connection open after the start).
        onSessionThread([] {});
    }

    int port = 0;  // the receiver's, once connected
    sendertest::TempDir dir{"session-test"};
    ReceiverProcess receiver;
    clienttest::SessionThread session;
    RecordingHandler handler;
    RecordingDataPlane* plane = nullptr;  // the recording stand-in, when the suite uses it
    bool dataPlaneMade = false;
    SessionController* controller = nullptr;
};

// A second sender at the same receiver: its own controller, session thread, handler and data plane.
struct OtherSender {
    // `makePlane` makes its data plane: the recording stand-in, unless a test brings one of its own.
    explicit OtherSender(const std::string& settings,
                         std::function<std::unique_ptr<RecordingDataPlane>()> makePlane =
                             [] { return std::make_unique<RecordingDataPlane>(); }) {
        controller = new SessionController();
        controller->setSettingsFolder(QString::fromStdString(settings));
        controller->setDataPlaneFactory([this, makePlane](Sender::LogFunction) {
            auto made = makePlane();
            plane = made.get();
            return made;
        });
        controller->setCallbackFunctionHandler(&handler);
        controller->moveToThread(session.thread());
        session.run([] {});  // the hand-over, as Session::handOver
        EXPECT_EQ(controller->open(), 0);
    }
    ~OtherSender() {
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
        session.run([this] { delete controller; });
    }
    // Connected, with moderation open once the module set-up is answered.
    void connect(int port) {
        int32_t result = 1;
        session.run([&] { result = controller->connect("127.0.0.1", port); });
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(handler.waitFor("moderationSettingsNotify"));
        // Open once the settings are told.
        ASSERT_TRUE(eventually([&] { return controller->moderationOpen(); }));
    }

    clienttest::SessionThread session;
    RecordingHandler handler;
    RecordingDataPlane* plane = nullptr;
    SessionController* controller = nullptr;
};

// The tests' main: a private X server of the given size for this process (the controller measures
// screens), the application object, the log capture, then every test.
inline int runUnderXvfb(int argc, char** argv, int width = 1920, int height = 1080) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(width, height)) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace sessiontest
