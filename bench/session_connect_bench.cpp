// From `connect` to the first 1920x1080 picture the test receiver decodes: the session controller on
// the real data plane (no login code, the streaming session opened as soon as the receiver accepts),
// tools/receiver as a process writing a line per decoded frame (the first picture of any size is
// reported too), a private Xvfb showing the counter
// screen. Also the resident memory of this process (controller, engine, capture, encoder) after
// 10 s of sharing. A fresh receiver and controller for every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <thread>

// The engine's headers before Qt's: Qt's keyword macros break them.
#include "peer_test_support.h"
#include "session/session_data_plane_webrtc.h"

#include <QGuiApplication>

#include "session_test_support.h"
#include "support/client_harness.h"
#include "testing/processes.h"
#include "video_testing/counter_screen.h"

namespace {

using namespace sessiontest;
using namespace std::chrono_literals;

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The monotonic time (ns) of the first line in the receiver's frame log holding the fragment, 0
// before it.
long long firstFrame(const std::string& frameLog, const std::string& fragment) {
    std::ifstream log(frameLog);
    for (std::string line; std::getline(log, line);) {
        if (line.find(fragment) == std::string::npos) continue;
        auto at = line.find("time_ns=");
        if (at != std::string::npos) return std::atoll(line.c_str() + at + 8);
    }
    return 0;
}

long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void connectToFirstFrame(benchmark::State& state) {
    videopath::CounterScreen screen;
    if (!screen.open()) {
        state.SkipWithError("no X display");
        return;
    }
    videopath::CounterPainter painter(screen);
    std::vector<double> seconds, accepted, opened, anySize;
    long rssKb = 0;
    for (auto _ : state) {
        sendertest::TempDir dir("session-connect-bench");
        const std::string frameLog = dir.path() + "/frames.log";
        ReceiverProcess receiver;
        const int port = receiver.start({"--frame-log", frameLog});
        if (port <= 0) {
            state.SkipWithError("the receiver did not start");
            return;
        }
        clienttest::SessionThread session;
        RecordingHandler handler;
        auto* controller = new Sender::SessionController();
        controller->setSettingsFolder(QString::fromStdString(dir.path() + "/settings"));
        controller->setDataPlaneFactory(Sender::webrtcSessionDataPlaneFactory());
        controller->setCallbackFunctionHandler(&handler);
        controller->moveToThread(session.thread());
        std::string error;
        if (controller->open() != 0) error = "the controller did not open";

        const long long start = monotonicNs();
        int32_t connected = 1;
        if (error.empty()) session.run([&] { connected = controller->connect("127.0.0.1", port); });
        if (error.empty() && connected != 0) error = "connect failed";
        if (error.empty() && !handler.waitFor("sessionConnectionAcceptResult true")) error = "not accepted";
        const long long acceptedAt = monotonicNs();
        while (error.empty() && controller->sessionId() <= 0) {
            if (monotonicNs() - start > 10'000'000'000LL) error = "no session id";
            std::this_thread::sleep_for(1ms);
        }
        if (error.empty() && controller->openSession(1, 0) != 0) error = "openSession failed";
        long long frameAt = 0, openedAt = 0;
        while (error.empty() && (frameAt = firstFrame(frameLog, "size=1920x1080")) == 0) {
            if (!openedAt && handler.count("sessionOpenReslt true") > 0) openedAt = monotonicNs();
            if (monotonicNs() - start > 20'000'000'000LL) error = "no 1920x1080 frame decoded";
            std::this_thread::sleep_for(2ms);
        }
        if (error.empty()) {
            seconds.push_back((frameAt - start) / 1e9);
            accepted.push_back((acceptedAt - start) / 1e9);
            opened.push_back(((openedAt ? openedAt : frameAt) - start) / 1e9);
            // The engine may start below 1920x1080 on a loaded machine and step up.
            anySize.push_back((firstFrame(frameLog, "size=") - start) / 1e9);
            state.SetIterationTime(seconds.back());
            std::this_thread::sleep_for(10s);
            rssKb = std::max(rssKb, residentKb());
        }
        controller->setCallbackFunctionHandler(nullptr);
        controller->close();
        session.run([&] { delete controller; });
        if (!error.empty()) {
            state.SkipWithError((error + "\n" + receiver.log()).c_str());
            return;
        }
    }
    auto at = [](std::vector<double> values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[size_t(fraction * double(values.size() - 1) + 0.5)] * 1000;
    };
    // Where the time goes: the receiver's acceptance, the streaming session reported open (its
    // peer connection up), the first decoded picture.
    state.counters["accepted_median_ms"] = at(accepted, 0.5);
    state.counters["session_open_median_ms"] = at(opened, 0.5);
    state.counters["first_any_size_median_ms"] = at(anySize, 0.5);
    state.counters["first_frame_median_ms"] = at(seconds, 0.5);
    state.counters["first_frame_p95_ms"] = at(seconds, 0.95);
    state.counters["first_frame_max_ms"] = at(seconds, 1.0);
    state.counters["rss_sharing_max_kb"] = double(rssKb);
}

BENCHMARK(connectToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    pctest::noSoundServer();
    QGuiApplication app(argc, argv);
    clienttest::LogCapture::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
