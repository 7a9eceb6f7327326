// The data plane end to end, sender and receiver as two processes on loopback: our peer connection
// client sharing an Xvfb screen (1920x1080) that shows a frame counter, the test receiver decoding
// with the engine's own H.264 decoder and dumping the counter strip of every other frame.
//
// Measured over 60 s after a 5 s warm-up: glass-to-glass latency (the counter drawn -> the frame
// holding it decoded, one monotonic clock for both processes), decoded frames per second at
// 1920x1080, the sender's CPU (the whole process, and its capture and encode threads alone) and the
// time from the start of streaming (and from the offer) to the first decoded frame. Beside them, to
// tell where frames go missing: the longest stretch without a decoded frame, and the sender's own
// frame rates (captured, encoded, sent) and time limited by CPU or bandwidth over the same window.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "audio_device_testing/audio_test_support.h"
#include "nlohmann/json.hpp"
#include "receiver_session.h"
#include "testing/processes.h"

// Qt after WebRTC: its emit macro breaks WebRTC's signal headers.
#include <QCoreApplication>

namespace {

// The engine's lines go nowhere (the bench's own output stays readable); only their number is kept.
std::atomic<long> gEngineLines{0};
void countLine(std::string, ...) { ++gEngineLines; }

// The outbound video and its media source of one stats report (a JSON array of objects), flattened:
// "outbound-rtp.framesEncoded", "outbound-rtp.qualityLimitationDurations.cpu", ...
std::map<std::string, nlohmann::json> videoSendStats(const std::string& report) {
    std::map<std::string, nlohmann::json> out;
    const auto json = nlohmann::json::parse(report, nullptr, false);
    if (!json.is_array()) return out;
    for (const auto& entry : json) {
        if (!entry.is_object()) continue;
        const std::string type = entry.value("type", "");
        if (entry.value("kind", "") != "video") continue;
        if (type != "outbound-rtp" && type != "media-source") continue;
        for (const auto& [key, value] : entry.items()) {
            if (value.is_object()) {
                for (const auto& [inner, number] : value.items()) out[type + "." + key + "." + inner] = number;
            } else {
                out[type + "." + key] = value;
            }
        }
    }
    return out;
}

int64_t monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double percentile(std::vector<double> values, int p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * size_t(p) / 100)];
}

// CPU seconds of this process, and of its threads with the given names.
double processCpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
double threadsCpuSeconds(const std::set<std::string>& names) {
    double seconds = 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (!names.count(text.substr(open + 1, close - open - 1))) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        seconds += double(utime + stime) / double(ticks);
    }
    closedir(tasks);
    return seconds;
}

struct LogLine {
    int64_t timeNs = 0;
    std::string size, file;
};
// The frame log's "frame" and "dump" lines.
void readFrameLog(const std::string& path, std::vector<LogLine>* frames, std::vector<LogLine>* dumps) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        LogLine entry;
        auto time = line.find("time_ns=");
        auto size = line.find(" size=");
        if (time == std::string::npos || size == std::string::npos) continue;
        entry.timeNs = std::stoll(line.substr(time + 8));
        entry.size = line.substr(size + 6, line.find(' ', size + 6) - size - 6);
        auto file = line.find(" file=");
        if (file != std::string::npos) entry.file = line.substr(file + 6, line.find(' ', file + 6) - file - 6);
        if (line.rfind("frame ", 0) == 0) frames->push_back(entry);
        if (line.rfind("dump ", 0) == 0) dumps->push_back(entry);
    }
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void endToEnd(benchmark::State& state) {
    constexpr int kWarmupSeconds = 5, kMeasureSeconds = 60;
    for (auto _ : state) {
        sendertest::XvfbServer xvfb;
        sendertest::PulseAudioServer pulse;
        if (!xvfb.start(1920, 1080, 24) ||
            !audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}})) {
            state.SkipWithError("Xvfb or PulseAudio did not start");
            return;
        }
        pulse.pactl("load-module module-sine sink=virtual_out frequency=1000");
        pctest::CounterScreen screen;
        sendertest::TempDir dumps("sender-bench-dumps");
        DataPlaneWebrtc::PeerConnectionClientFactory factory(&countLine);
        if (!factory.init()) {
            state.SkipWithError("no engine");
            return;
        }
        pctest::ReceiverSession session;
        // The run outlasts the receiver's 30 s of silence after which it drops the client.
        session.keepAliveMs = 3000;
        const std::string frameLog = session.receiver.dir.path() + "/frames.log";
        if (!screen.ok() || !session.open({"--frame-log", frameLog, "--dump-frames", dumps.path(), "--dump-every", "2",
                                           "--dump-region", "0,0,768,48", "--dump-format", "raw"})) {
            state.SkipWithError("receiver did not start");
            return;
        }
        const int64_t started = monotonicNs();
        if (!session.offer(factory, 1)) {
            state.SkipWithError("no offer");
            return;
        }
        const int64_t offered = monotonicNs();
        std::vector<LogLine> frames, dumped;
        session.until([&] {
            frames.clear();
            dumped.clear();
            readFrameLog(frameLog, &frames, &dumped);
            return !frames.empty();
        });
        if (frames.empty()) {
            state.SkipWithError("nothing decoded");
            return;
        }
        const int64_t firstFrame = frames.front().timeNs;
        session.until([] { return false; }, kWarmupSeconds * 1000);

        const std::set<std::string> captureEncode = {"worker_thread", "EncoderQueue", "h264-encode"};
        auto sendStats = [&]() -> std::map<std::string, nlohmann::json> {
            {
                std::lock_guard<std::mutex> lock(session.callback.mutex);
                session.callback.stats.clear();
            }
            session.client->getStats();
            if (!session.callback.waitForStats()) return {};
            std::lock_guard<std::mutex> lock(session.callback.mutex);
            return videoSendStats(session.callback.stats.back());
        };
        const auto statsBefore = sendStats();
        const long linesBefore = gEngineLines.load();
        const double cpuBefore = processCpuSeconds(), threadsBefore = threadsCpuSeconds(captureEncode);
        const int64_t from = monotonicNs();
        session.until([] { return false; }, kMeasureSeconds * 1000);
        const int64_t to = monotonicNs();
        const double cpu = processCpuSeconds() - cpuBefore, threads = threadsCpuSeconds(captureEncode) - threadsBefore;
        const double wall = (to - from) / 1e9;
        const long lines = gEngineLines.load() - linesBefore;
        const auto statsAfter = sendStats();
        auto delta = [&](const std::string& key) {
            auto a = statsAfter.find(key), b = statsBefore.find(key);
            if (a == statsAfter.end() || !a->second.is_number()) return 0.0;
            return a->second.get<double>() - (b != statsBefore.end() && b->second.is_number() ? b->second.get<double>() : 0.0);
        };
        frames.clear();
        dumped.clear();
        readFrameLog(frameLog, &frames, &dumped);
        int full = 0, other = 0;
        int64_t last = from, longestGap = 0;
        for (const auto& f : frames) {
            if (f.timeNs < from || f.timeNs >= to) continue;
            (f.size == "1920x1080" ? full : other)++;
            longestGap = std::max(longestGap, f.timeNs - last);
            last = f.timeNs;
        }
        longestGap = std::max(longestGap, to - last);
        std::vector<double> latencyMs;
        for (const auto& d : dumped) {
            if (d.timeNs < from || d.timeNs >= to) continue;
            const int counter = pctest::counterOfStrip(readAll(d.file));
            const int64_t drawn = screen.drawnNs(counter);
            if (counter > 0 && drawn > 0 && drawn <= d.timeNs) latencyMs.push_back((d.timeNs - drawn) / 1e6);
        }
        state.counters["latency_median_ms"] = percentile(latencyMs, 50);
        state.counters["latency_p95_ms"] = percentile(latencyMs, 95);
        state.counters["latency_samples"] = double(latencyMs.size());
        state.counters["fps_1080p"] = full / wall;
        state.counters["other_size_frames"] = other;
        state.counters["sender_cpu_cores"] = cpu / wall;
        state.counters["capture_encode_cpu_cores"] = threads / wall;
        state.counters["longest_gap_ms"] = longestGap / 1e6;
        // The sender's side of the same window, from its own statistics.
        state.counters["source_fps"] = delta("media-source.frames") / wall;
        state.counters["encoded_fps"] = delta("outbound-rtp.framesEncoded") / wall;
        state.counters["sent_fps"] = delta("outbound-rtp.framesSent") / wall;
        state.counters["quality_limited_cpu_s"] = delta("outbound-rtp.qualityLimitationDurations.cpu");
        state.counters["quality_limited_bandwidth_s"] = delta("outbound-rtp.qualityLimitationDurations.bandwidth");
        state.counters["engine_lines_per_s"] = lines / wall;
        state.counters["start_to_first_frame_ms"] = (firstFrame - started) / 1e6;
        state.counters["offer_to_first_frame_ms"] = (firstFrame - offered) / 1e6;
    }
}

}  // namespace

BENCHMARK(endToEnd)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
