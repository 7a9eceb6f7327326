// One capture step of the screen capturer on a private Xvfb display: X11 capture, cursor overlay,
// I420 conversion and, for a screen that is not 1920x1080, the fit. Reports the median and 95th
// percentile of the step, the heap allocations per step once the capturer has settled and the
// resident memory the capturer holds then (anonymous, and shared with the X server), with the screen
// capturer the data plane makes or with the engine's X11 one beside it; and the loop run by its own
// pacer on a thread of its own, with the frame rate it settles at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_capturer/mac_desktop_capturer.h"
#include "desktop_capturer/x_shm_screen_capturer.h"
#include "rtc_base/logging.h"
#include "rtc_base/thread.h"
#include "testing/processes.h"

// Heap counting: every malloc-family call of the process goes through these.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
static std::atomic<long> gAllocations{0};
static std::atomic<long> gAllocatedBytes{0};
extern "C" void* malloc(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(long(size), std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(long(n * size), std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(long(size), std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

namespace {

// A figure of /proc/self/status in kB ("RssAnon", "RssShmem").
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

class DroppingSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame&) override { ++frames; }
    int frames = 0;
};

void captureStep(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    rtc::AutoThread thread;
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(width, height, 24)) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    webrtc::DesktopCaptureOptions options = webrtc::DesktopCaptureOptions::CreateDefault();
    const bool engines = state.range(2) != 0;
    const long anonBefore = statusKb("RssAnon"), shmemBefore = statusKb("RssShmem");
    auto desktop = engines ? webrtc::DesktopCapturer::CreateScreenCapturer(options)
                           : DataPlaneWebrtc::CreateScreenCapturer(options);
    desktop->SelectSource(webrtc::kFullDesktopScreenId);
    auto capturer = rtc::make_ref_counted<DataPlaneWebrtc::MacDesktopCapturer>(std::move(desktop), options, nullptr, nullptr, 0);
    DroppingSink sink;
    rtc::VideoSinkWants wants;
    static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(capturer.get())->AddOrUpdateSink(&sink, wants);
    // Started on this thread, whose queue is never run: the loop's own next step stays queued and
    // the steps are driven here, one at a time. The first few allocate the buffers; the steady
    // state begins after them.
    capturer->Start(cricket::VideoFormat(width, height, 33333333, cricket::FOURCC_I420));
    for (int i = 0; i < 10; ++i) capturer->CaptureFrame();

    std::vector<double> stepsMs;
    const long allocationsBefore = gAllocations.load();
    const long bytesBefore = gAllocatedBytes.load();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        capturer->CaptureFrame();
        stepsMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Pace like the product (about 30 per second), so the engine's rate cap delivers each frame.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(34));
        state.ResumeTiming();
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    const long bytes = gAllocatedBytes.load() - bytesBefore;
    std::sort(stepsMs.begin(), stepsMs.end());
    state.counters["median_ms"] = stepsMs[stepsMs.size() / 2];
    state.counters["p95_ms"] = stepsMs[std::min(stepsMs.size() - 1, stepsMs.size() * 95 / 100)];
    state.counters["allocs_per_step"] = double(allocations) / double(stepsMs.size());
    state.counters["alloc_bytes_per_step"] = double(bytes) / double(stepsMs.size());
    state.counters["delivered"] = sink.frames;
    state.counters["resident_anon_MiB"] = double(statusKb("RssAnon") - anonBefore) / 1024.0;
    state.counters["resident_shmem_MiB"] = double(statusKb("RssShmem") - shmemBefore) / 1024.0;
    state.SetLabel(engines ? "engine's X11 screen capturer" : "the data plane's screen capturer");
    static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(capturer.get())->RemoveSink(&sink);
    capturer->Stop();
}

// The pacer aims at 30 frames a second and keeps within 27..33 on a machine with a core to spare;
// on a loaded one the rate is what the processor leaves.
void pacedLoop(benchmark::State& state) {
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    auto thread = rtc::Thread::Create();
    thread->Start();
    DroppingSink sink;
    auto capturer = thread->BlockingCall([&] {
        webrtc::DesktopCaptureOptions options = webrtc::DesktopCaptureOptions::CreateDefault();
        auto desktop = DataPlaneWebrtc::CreateScreenCapturer(options);
        desktop->SelectSource(webrtc::kFullDesktopScreenId);
        auto made = rtc::make_ref_counted<DataPlaneWebrtc::MacDesktopCapturer>(std::move(desktop), options, nullptr, nullptr, 0);
        static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(made.get())->AddOrUpdateSink(&sink, rtc::VideoSinkWants());
        made->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420));
        return made;
    });
    // The pacer judges every two seconds: a few rounds to settle.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    double fps = 0.0;
    for (auto _ : state) {
        const int before = thread->BlockingCall([&] { return sink.frames; });
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const int after = thread->BlockingCall([&] { return sink.frames; });
        fps = (after - before) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fps"] = fps;
    state.counters["post_delay_ms"] = thread->BlockingCall([&] { return capturer->PostDelay(); });
    thread->BlockingCall([&] {
        static_cast<rtc::VideoSourceInterface<webrtc::VideoFrame>*>(capturer.get())->RemoveSink(&sink);
        capturer->Stop();
        capturer = nullptr;
    });
    thread->Stop();
}

}  // namespace

// A 1080p screen (capture and convert) and a 1440p one (capture, convert and fit); the 1080p one
// also through the engine's X11 screen capturer, for comparison.
BENCHMARK(captureStep)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({2560, 1440, 0})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pacedLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
