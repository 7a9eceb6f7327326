// Glass-to-glass latency of the video path: from drawing a frame counter on the Xvfb screen to its
// arrival, decoded, at the far peer connection's sink (capture, encode, RTP over loopback, decode).
//
// glassToGlass: the path as it is, 10 s; glassToGlassWayland: the same from a Wayland desktop. overloaded: 60 s at 1080p30 with the capture loop, the
// engine's encoder queue and our encoder session (x264 included) on one core, alone there or
// sharing it with a busy thread, when it cannot keep up with 30 frames a second: frames must be
// dropped rather than queued, so latency stays flat through the run (p95 per 10 s window) and so
// does resident memory (first and last window).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "rtc_base/logging.h"
#include "video_testing/video_path_harness.h"

namespace {

void report(benchmark::State& state, const videopath::Result& result) {
    state.counters["latency_median_ms"] = videopath::percentile(result.latencyMs, 50);
    state.counters["latency_p95_ms"] = videopath::percentile(result.latencyMs, 95);
    state.counters["fps"] = result.fps;
    state.counters["psnr_median_db"] = videopath::percentile(result.psnr, 50);
    // The spread of frame intervals at the far sink: how evenly the frames arrive.
    state.counters["interval_p5_ms"] = videopath::percentile(result.intervalMs, 5);
    state.counters["interval_median_ms"] = videopath::percentile(result.intervalMs, 50);
    state.counters["interval_p95_ms"] = videopath::percentile(result.intervalMs, 95);
    double sum = 0, squares = 0;
    for (double interval : result.intervalMs) {
        sum += interval;
        squares += interval * interval;
    }
    const double n = double(result.intervalMs.size());
    state.counters["interval_stddev_ms"] = n > 1 ? std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))) : 0;
    state.counters["source_frames"] = double(result.sourceFrames);
    state.counters["encoded_frames"] = double(result.encodedFrames);
    state.counters["dropped_frames"] = double(result.sourceFrames - result.encodedFrames);
    // Where the time goes (the engine's own figures, means over the measured time).
    state.counters["encode_ms"] = result.stages.encodeMs;
    state.counters["pacer_ms"] = result.stages.pacerMs;
    state.counters["packets_per_frame"] = result.stages.packetsPerFrame;
    state.counters["jitter_buffer_ms"] = result.stages.jitterBufferMs;
    state.counters["decode_ms"] = result.stages.decodeMs;
    state.counters["receive_to_decoded_ms"] = result.stages.receiveToDecodedMs;
    // Frame by frame, from the probes on the way (median and p95 of each stage).
    state.counters["staged_frames"] = result.stagedFrames;
    for (const auto& stage : result.frameStages) {
        state.counters["stage_" + stage.name + "_median_ms"] = stage.medianMs;
        state.counters["stage_" + stage.name + "_p95_ms"] = stage.p95Ms;
        std::fprintf(stderr, "stage %-13s median %6.2f ms  p95 %6.2f ms\n", stage.name.c_str(), stage.medianMs,
                     stage.p95Ms);
    }
    if (result.windows.empty()) return;
    double worstP95 = 0;
    for (size_t i = 0; i < result.windows.size(); ++i) {
        const auto& w = result.windows[i];
        worstP95 = std::max(worstP95, w.latencyP95Ms);
        std::fprintf(stderr, "window %zu: %.1f fps, latency median %.1f ms, p95 %.1f ms, resident %ld kB\n", i + 1,
                     w.fps, w.latencyMedianMs, w.latencyP95Ms, w.rssKb);
    }
    state.counters["worst_window_p95_ms"] = worstP95;
    state.counters["rss_first_window_kb"] = double(result.windows.front().rssKb);
    state.counters["rss_last_window_kb"] = double(result.windows.back().rssKb);
    std::string pinned;
    for (const auto& name : result.pinnedThreads) pinned += (pinned.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "on one core: %s\n", pinned.empty() ? "(nothing)" : pinned.c_str());
}

void run(benchmark::State& state, const videopath::Options& options) {
    for (auto _ : state) {
        videopath::Result result = videopath::runVideoPath(options);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        report(state, result);
    }
}

void glassToGlass(benchmark::State& state) {
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    videopath::Options options;
    options.measureSeconds = 10;
    run(state, options);
}

// The same on a Wayland desktop started for the run: the counter in a window of the compositor's
// XWayland, the picture through the screen-cast portal and PipeWire (compositor, portal copy and
// PipeWire hand-over added to the X11 road).
void glassToGlassWayland(benchmark::State& state) {
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    videopath::Options options;
    options.measureSeconds = 10;
    options.waylandDesktop = true;
    run(state, options);
}

void overloaded(benchmark::State& state) {
    rtc::LogMessage::LogToDebug(rtc::LS_ERROR);
    videopath::Options options;
    options.measureSeconds = 60;
    options.windowSeconds = 10;
    options.captureEncodeCore = 0;
    options.busyThreadsOnCore = int(state.range(0));
    run(state, options);
}

}  // namespace

BENCHMARK(glassToGlass)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(glassToGlassWayland)->Iterations(1)->Unit(benchmark::kSecond);
// 0: the core to themselves; 3 and 9: a half and a quarter of it, the rest going to busy threads.
BENCHMARK(overloaded)->Arg(0)->Arg(3)->Arg(9)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
