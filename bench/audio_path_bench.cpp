// Costs of the audio path: the conversion of one 10 ms capture block, the CPU share of recording
// and playing through the module on a private PulseAudio daemon, and the time from the start of
// recording to the first block the engine receives.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <thread>
#include <vector>

#include "api/make_ref_counted.h"
#include "audio_device/audio_converter.h"
#include "audio_device/fake_audio_hardware.h"
#include "audio_device/wps_audio_device_module_factory.h"
#include "audio_device_testing/audio_test_support.h"
#include "rtc_base/thread.h"

namespace {

using namespace audiohal;

struct Source {
    std::vector<float> samples;
    size_t position = 0;
};

OSStatus feed(AudioConverterRef, uint32_t* packets, AudioBufferList* data, void**, void* user) {
    auto* source = static_cast<Source*>(user);
    const size_t frames = source->samples.size() / 2;
    if (source->position >= frames) source->position = 0;
    const auto n = static_cast<uint32_t>(std::min<size_t>(*packets, frames - source->position));
    data->mBuffers[0] = AudioBuffer{2, n * 8, source->samples.data() + source->position * 2};
    source->position += n;
    *packets = n;
    return 0;
}

// One engine block from a 44.1 kHz stereo float device, as the capture worker converts it.
void BM_CaptureConversionPerBlock(benchmark::State& state) {
    AudioStreamBasicDescription in = FloatFormat(44100, 2);
    AudioStreamBasicDescription out{48000, kAudioFormatLinearPCM, kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked, 2, 1, 2, 1, 16, 0};
    AudioConverterRef converter = nullptr;
    AudioConverterNew(&in, &out, &converter);
    Source source;
    source.samples.resize(44100 * 2);
    double phase = 0.0;
    audiotest::FillTone(source.samples.data(), 44100, 2, 1000.0, 44100.0, phase);
    int16_t block[480];
    for (auto _ : state) {
        uint32_t packets = 480;
        AudioBufferList list{};
        list.mNumberBuffers = 1;
        list.mBuffers[0] = AudioBuffer{1, sizeof(block), block};
        AudioConverterFillComplexBuffer(converter, feed, &source, &packets, &list, nullptr);
        benchmark::DoNotOptimize(block);
    }
    // One block is 10 ms of audio: the time per iteration over 10 ms is the converter's CPU share.
    AudioConverterDispose(converter);
}
BENCHMARK(BM_CaptureConversionPerBlock);

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Records (and plays) for ten seconds through the module; reports the process's CPU time per
// second of audio, the blocks a second each way and the wait for the first recorded block.
void BM_ModuleOnPulse(benchmark::State& state) {
    const bool playout = state.range(0) != 0;
    sendertest::PulseAudioServer server;
    if (!audiotest::StartPulse(server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}})) {
        state.SkipWithError("no PulseAudio daemon");
        return;
    }
    sendertest::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    auto worker = rtc::Thread::Create();
    worker->Start();
    rtc::scoped_refptr<webrtc::AudioDeviceModule> module;
    audiotest::TestTransport transport;
    worker->BlockingCall([&] {
        module = rtc::make_ref_counted<wps_audio_device_module_factory>()->Create();
        module->Init();
        module->RegisterAudioCallback(&transport);
    });
    double firstBlockMs = 0.0;
    double cpuShare = 0.0;
    double recordedRate = 0.0, playRate = 0.0;
    for (auto _ : state) {
        const int before = transport.RecordedBlocks();
        const auto start = std::chrono::steady_clock::now();
        worker->BlockingCall([&] {
            module->SetRecordingDevice(0);
            module->InitRecording();
            module->StartRecording();
            if (playout) {
                module->SetPlayoutDevice(0);
                module->InitPlayout();
                module->StartPlayout();
            }
        });
        audiotest::WaitFor([&] { return transport.RecordedBlocks() > before; });
        firstBlockMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // A null sink that just became busy takes a moment to settle to its steady clock.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double cpu0 = processCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cpuShare = (processCpuSeconds() - cpu0) /
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        // The engine's block rate on both sides: 100 a second, as the sink's clock asks.
        recordedRate = transport.RecordedBlockRate(wall0);
        if (playout) playRate = transport.PlayRequestRate(wall0);
        worker->BlockingCall([&] {
            module->StopRecording();
            module->StopPlayout();
        });
    }
    worker->BlockingCall([&] {
        module->Terminate();
        module = nullptr;
    });
    worker->Stop();
    state.counters["first_block_ms"] = firstBlockMs;
    state.counters["cpu_share_%"] = cpuShare * 100.0;
    state.counters["recorded_blocks_per_s"] = recordedRate;
    if (playout) state.counters["play_requests_per_s"] = playRate;
}
BENCHMARK(BM_ModuleOnPulse)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
