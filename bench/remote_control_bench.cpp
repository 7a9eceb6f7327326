// From the receiver's input event to the X event at the window under the pointer: the test receiver
// as a process sends one "RemoteControl.Event" (a pointer move) per iteration, the session
// controller maps it and posts it through XTest, and a probe window under Xvfb receives it. Each
// iteration's time runs from the command written to the receiver's standard input to the motion
// event read from the X server; reported as the median and the 95th percentile.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/factories.h"
#include "session_test_support.h"
#include "support/client_harness.h"
#include "x_test_support.h"

#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void BM_ReceiverInputToXEvent(benchmark::State& state) {
    platformtest::ProbeWindow probe(1440, 900);
    sendertest::TempDir dir("remote-control-bench");
    sessiontest::ReceiverProcess receiver;
    sessiontest::RecordingHandler handler;
    clienttest::SessionThread session;
    auto* controller = new Sender::SessionController();
    controller->setSettingsFolder(QString::fromStdString(dir.path() + "/settings"));
    controller->setDataPlaneFactory([](Sender::LogFunction) { return std::make_unique<sessiontest::RecordingDataPlane>(); });
    controller->setCallbackFunctionHandler(&handler);
    controller->setInputControllers(SenderPlatform::MouseControllerFactory().CreateMouseController(),
                                    SenderPlatform::KeyboardControllerFactory().CreateKeyboardController());
    controller->moveToThread(session.thread());
    auto finish = [&] {
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
        session.run([&] { delete controller; });
    };
    int port = receiver.start({});
    int32_t connected = -1;
    if (controller->open() == 0 && port > 0) session.run([&] { connected = controller->connect("127.0.0.1", port); });
    bool ready = connected == 0 && handler.waitFor("sessionConnectionAcceptResult true") &&
                 eventually([&] { return controller->sessionId() > 0; }) && controller->openSession(1, 0) == 0 &&
                 eventually([&] { return controller->streamingType() == 1; });
    if (ready) {
        controller->onDataPlaneConnectionStateChange(0, 3);
        ready = controller->startSession() == 0 && eventually([&] { return controller->fittedScreenWidth() > 0; });
    }
    if (!ready) {
        state.SkipWithError("no remote-control session with the test receiver");
        finish();
        return;
    }
    probe.take();
    std::vector<double> micros;
    int step = 0;
    for (auto _ : state) {
        // A different point each time, so every event moves the pointer.
        int x = 100 + (step % 2) * 400;
        ++step;
        auto start = Clock::now();
        receiver.send("remote-event {\"MouseEvent\":{\"MouseAction\":\"move\",\"MouseKey\":\"middle\",\"x\":" +
                         std::to_string(x) + ",\"y\":300}}");
        bool seen = false;
        while (!seen && Clock::now() - start < 5s) {
            for (const auto& event : probe.take()) seen = seen || event.type == MotionNotify;
        }
        auto elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (!seen) {
            state.SkipWithError("an event did not arrive");
            break;
        }
        micros.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e6);
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[std::min(micros.size() - 1, micros.size() * 95 / 100)];
    }
    finish();
}

BENCHMARK(BM_ReceiverInputToXEvent)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1440, 900)) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
