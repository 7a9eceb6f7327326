// Glass-to-glass latency of the video path: from drawing a frame counter on the Xvfb screen to its
// arrival, decoded, at the far peer connection's sink (capture, encode, RTP over loopback, decode).
#include <benchmark/benchmark.h>

#include "rtc_base/logging.h"

#include "video_testing/video_path_harness.h"

namespace {

void glassToGlass(benchmark::State& state) {
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    for (auto _ : state) {
        videopath::Result result = videopath::runVideoPath(10);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        state.counters["latency_median_ms"] = videopath::percentile(result.latencyMs, 50);
        state.counters["latency_p95_ms"] = videopath::percentile(result.latencyMs, 95);
        state.counters["fps"] = result.fps;
        state.counters["psnr_median_db"] = videopath::percentile(result.psnr, 50);
    }
}

}  // namespace

BENCHMARK(glassToGlass)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
