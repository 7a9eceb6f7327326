#include <gtest/gtest.h>
#include <dirent.h>

#include <cmath>
#include <csignal>
#include <fstream>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device_module.h"
#include "audio_device/wps_audio_device_module_factory.h"
#include "audio_device_testing/audio_test_support.h"
#include "api/make_ref_counted.h"
#include "rtc_base/thread.h"
#include "system_wrappers/include/metrics.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioDeviceModule;

rtc::scoped_refptr<PulseAudioDeviceModule> moduleOn(std::shared_ptr<AudioHardware> hw) {
    auto module = rtc::make_ref_counted<PulseAudioDeviceModule>(webrtc::AudioDeviceModule::kPlatformDefaultAudio, hw);
    EXPECT_EQ(module->CheckPlatform(), 0);
    EXPECT_EQ(module->CreatePlatformSpecificObjects(), 0);
    EXPECT_EQ(module->AttachAudioBuffer(), 0);
    return module;
}

TEST(AudioDeviceModule, BeforeInitNothingReachesTheDevice) {
    auto hw = std::make_shared<FakeAudioHardware>();
    hw->SetDefaultDevice(false, hw->AddDevice(FakeDevice::Make("Speakers", 0, 2)));
    hw->SetDefaultDevice(true, hw->AddDevice(FakeDevice::Make("Mic", 1, 0)));
    auto module = moduleOn(hw);
    EXPECT_EQ(module->Platform(), 3);
    EXPECT_EQ(module->PlatformAudioLayer(), webrtc::AudioDeviceModule::kPlatformDefaultAudio);
    const int calls = hw->CallCount();

    bool flag = true;
    uint32_t level = 7;
    uint16_t delay = 9;
    char name[128] = "x";
    EXPECT_EQ(module->PlayoutDevices(), -1);
    EXPECT_EQ(module->RecordingDevices(), -1);
    EXPECT_EQ(module->PlayoutDeviceName(0, name, nullptr), -1);
    EXPECT_EQ(module->SetPlayoutDevice(0), -1);
    EXPECT_EQ(module->SetRecordingDevice(webrtc::AudioDeviceModule::kDefaultDevice), -1);
    EXPECT_EQ(module->PlayoutIsAvailable(&flag), -1);
    EXPECT_EQ(module->RecordingIsAvailable(&flag), -1);
    EXPECT_EQ(module->InitPlayout(), -1);
    EXPECT_EQ(module->InitRecording(), -1);
    EXPECT_EQ(module->StartPlayout(), -1);
    EXPECT_EQ(module->StopRecording(), -1);
    EXPECT_EQ(module->InitSpeaker(), -1);
    EXPECT_EQ(module->SpeakerVolume(&level), -1);
    EXPECT_EQ(module->MaxMicrophoneVolume(&level), -1);
    EXPECT_EQ(module->SetSpeakerMute(true), -1);
    EXPECT_EQ(module->StereoPlayoutIsAvailable(&flag), -1);
    EXPECT_EQ(module->SetStereoRecording(true), -1);
    EXPECT_EQ(module->PlayoutDelay(&delay), -1);
    EXPECT_EQ(module->EnableBuiltInAEC(true), -1);
    EXPECT_FALSE(module->Playing());
    EXPECT_FALSE(module->Recording());
    EXPECT_FALSE(module->SpeakerIsInitialized());
    EXPECT_FALSE(module->BuiltInNSIsAvailable());
    EXPECT_FALSE(module->Initialized());
    EXPECT_TRUE(flag);
    EXPECT_EQ(level, 7u);
    EXPECT_EQ(delay, 9);
    EXPECT_EQ(hw->CallCount(), calls);

    webrtc::AudioDeviceModule::AudioLayer layer = webrtc::AudioDeviceModule::kDummyAudio;
    EXPECT_EQ(module->ActiveAudioLayer(&layer), 0);
    EXPECT_EQ(layer, webrtc::AudioDeviceModule::kPlatformDefaultAudio);
    audiotest::TestTransport transport;
    EXPECT_EQ(module->RegisterAudioCallback(&transport), 0);
    EXPECT_EQ(module->Terminate(), 0);
}

TEST(AudioDeviceModule, InitRecordsItsOutcomeOnce) {
    webrtc::metrics::Enable();
    webrtc::metrics::Reset();
    audiotest::LogCapture log;
    auto hw = std::make_shared<FakeAudioHardware>();
    hw->SetDefaultDevice(false, hw->AddDevice(FakeDevice::Make("Speakers", 0, 2)));
    hw->SetDefaultDevice(true, hw->AddDevice(FakeDevice::Make("Mic", 1, 0)));
    auto module = moduleOn(hw);

    hw->Fail(kAudioObjectSystemObject, kAudioHardwarePropertyRunLoop, kAudioHardwareIllegalOperationError,
             FakeAudioHardware::Call::Set);
    EXPECT_EQ(module->Init(), -1);
    EXPECT_TRUE(log.Contains("Audio device initialization failed."));
    EXPECT_EQ(webrtc::metrics::NumEvents("WebRTC.Audio.InitializationResult", 3), 1);
    EXPECT_FALSE(module->Initialized());
    hw->ClearFailures();

    EXPECT_EQ(module->Init(), 0);
    EXPECT_EQ(module->Init(), 0);
    EXPECT_EQ(webrtc::metrics::NumEvents("WebRTC.Audio.InitializationResult", 0), 1);
    EXPECT_TRUE(module->Initialized());

    EXPECT_FALSE(module->BuiltInAECIsAvailable());
    EXPECT_TRUE(log.Contains("output: 0"));
    EXPECT_EQ(module->EnableBuiltInNS(true), -1);
    EXPECT_TRUE(log.Contains("output: -1"));

    EXPECT_EQ(module->SetStereoPlayout(false), 0);
    bool stereo = true;
    EXPECT_EQ(module->StereoPlayout(&stereo), 0);
    EXPECT_FALSE(stereo);
    EXPECT_EQ(module->StopRecording(), 0) << "a stop without a start still reaches the device";
    EXPECT_EQ(webrtc::metrics::NumSamples("WebRTC.Audio.StopRecordingSuccess"), 1);
    EXPECT_EQ(module->Terminate(), 0);
}

// Everything below runs the module as the media engine does: made and driven on a worker thread.
class ModuleOnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audiotest::StartPulse(server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
        setenv("HOME", home.path().c_str(), 1);
        worker = rtc::Thread::Create();
        worker->SetName("worker_thread", nullptr);
        ASSERT_TRUE(worker->Start());
        worker->BlockingCall([&] {
            factory = rtc::make_ref_counted<wps_audio_device_module_factory>();
            module = factory->Create();
        });
        ASSERT_TRUE(module != nullptr);
        ASSERT_EQ(call([&] { return module->Init(); }), 0);
        ASSERT_EQ(call([&] { return module->RegisterAudioCallback(&transport); }), 0);
    }
    void TearDown() override {
        if (module) {
            call([&] {
                module->StopRecording();
                module->StopPlayout();
                module->Terminate();
                module = nullptr;
                return 0;
            });
        }
        worker->Stop();
    }
    template <typename F>
    int call(F&& f) {
        return worker->BlockingCall(std::forward<F>(f));
    }
    // Plays a 1 kHz tone into the virtual sink with the server's own client.
    void playTone(double seconds) {
        const std::string file = home.path() + "/tone.raw";
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < static_cast<int>(48000 * seconds); ++i) {
            const auto v = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1000.0 * i / 48000.0));
            out.write(reinterpret_cast<const char*>(&v), 2);
        }
        out.close();
        ASSERT_TRUE(player.start({"pacat", "--device=virtual_out", "--format=s16le", "--rate=48000", "--channels=1",
                                  "--raw", "--latency-msec=20", file}));
    }

    audiotest::LogCapture log;
    sendertest::PulseAudioServer server;
    sendertest::TempDir home;
    sendertest::ChildProcess player;
    std::unique_ptr<rtc::Thread> worker;
    rtc::scoped_refptr<wps_audio_device_module_factory> factory;
    rtc::scoped_refptr<webrtc::AudioDeviceModule> module;
    audiotest::TestTransport transport;
};

TEST_F(ModuleOnPulse, RecordsTheVirtualSinkInTenMillisecondBlocks) {
    playTone(20.0);
    ASSERT_EQ(call([&] { return module->SetRecordingDevice(0); }), 0);
    ASSERT_EQ(call([&] { return module->InitRecording(); }), 0);
    ASSERT_EQ(call([&] { return module->StartRecording(); }), 0);
    EXPECT_NE(server.pactl("info").find("Default Sink: virtual_out"), std::string::npos);

    // The server takes a moment to deliver the first samples of a new stream; count from then on.
    ASSERT_TRUE(audiotest::WaitFor([&] { return transport.RecordedBlocks() > 0; }));
    std::this_thread::sleep_for(std::chrono::seconds(11));
    // 10 ms blocks at the engine's rate. (How many a second come is a figure of the audio path
    // benchmark: a busy machine lowers it for a while.)
    EXPECT_TRUE(transport.AllBlocksWere(480, 1, 48000));
    // The delay of a block on its way from the sink: well under a second even on a loaded machine,
    // not the two seconds an idle null sink reports as its configured latency.
    EXPECT_GT(transport.LastTotalDelayMs(), 0u);
    EXPECT_LT(transport.LastTotalDelayMs(), 1000u);

    ASSERT_EQ(call([&] { return module->StopRecording(); }), 0);
    EXPECT_NE(server.pactl("info").find("Default Sink: speakers"), std::string::npos);
    std::vector<int16_t> recorded = transport.Recorded();
    ASSERT_GT(recorded.size(), 96000u);
    std::vector<int16_t> tail(recorded.end() - 96000, recorded.end() - 48000);
    EXPECT_NEAR(audiotest::ToneFrequency(tail, 48000.0), 1000.0, 5.0);
}

// The typing check reads the X server's key map while recording runs. A server that stalls must
// not hold up the real-time capture worker, and one that dies must not end the process: through
// both, one after the other, the blocks keep coming at 100 a second.
TEST_F(ModuleOnPulse, RecordingKeepsItsRateWhileTheXServerStallsOrDies) {
    sendertest::XvfbServer x;
    ASSERT_TRUE(x.start(640, 480));
    playTone(12.0);  // something to record, as in a session
    ASSERT_EQ(call([&] { return module->SetRecordingDevice(0); }), 0);
    ASSERT_EQ(call([&] { return module->InitRecording(); }), 0);
    ASSERT_EQ(call([&] { return module->StartRecording(); }), 0);
    ASSERT_TRUE(audiotest::WaitFor([&] { return transport.RecordedBlocks() > 50; }));

    struct Phase {
        const char* name;
        int signal;
        int resume;  // sent after the 2 s, 0 for none
    };
    for (const Phase& p : {Phase{"stalled for 2 s", SIGSTOP, SIGCONT}, Phase{"killed", SIGKILL, 0}}) {
        SCOPED_TRACE(p.name);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(x.pid(), p.signal), 0);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto end = std::chrono::steady_clock::now();
        if (p.resume != 0) kill(x.pid(), p.resume);

        std::vector<std::chrono::steady_clock::time_point> during;
        auto last = start;
        std::chrono::steady_clock::duration longestGap{};
        for (const auto& t : transport.BlockTimes()) {
            if (t < start || t > end) continue;
            during.push_back(t);
            longestGap = std::max(longestGap, t - last);
            last = t;
        }
        longestGap = std::max(longestGap, end - last);
        // A worker held up by the X server shows as a gap of the whole stall and no blocks; a busy
        // machine only slows the blocks for a while, and the worker then catches up. (The rate
        // itself is a figure of the audio path benchmark.)
        EXPECT_GE(during.size(), 100u);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count(), 1000);
    }
    ASSERT_EQ(call([&] { return module->StopRecording(); }), 0);
}

TEST_F(ModuleOnPulse, PlaysToTheVirtualSinkAtTheEngineRate) {
    ASSERT_EQ(call([&] { return module->SetPlayoutDevice(0); }), 0);
    ASSERT_EQ(call([&] { return module->InitPlayout(); }), 0);
    ASSERT_EQ(call([&] { return module->StartPlayout(); }), 0);
    ASSERT_TRUE(audiotest::WaitFor([&] { return transport.PlayRequests() > 0; }));

    const std::string file = home.path() + "/played.raw";
    sendertest::ChildProcess recorder;
    const auto recordingFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(recorder.start({"parec", "--device=virtual_out.monitor", "--format=s16le", "--rate=48000",
                                "--channels=1", "--raw", "--latency-msec=20", file}));
    std::this_thread::sleep_for(std::chrono::seconds(10));
    // The engine is asked for 10 ms blocks at its rate. (How many a second the sink asks for is a
    // figure of the audio path benchmark: a busy machine lowers it.)
    EXPECT_TRUE(transport.AllPlayRequestsWere(480, 48000));
    // What the engine is told is what is buffered between it and the sink, counted once: well under
    // a second, not the idle sink's configured latency of two seconds.
    uint16_t playoutDelay = 0;
    ASSERT_EQ(call([&] { return module->PlayoutDelay(&playoutDelay); }), 0);
    EXPECT_GT(playoutDelay, 5);
    EXPECT_LT(playoutDelay, 1000);
    recorder.stop();
    const auto recordingTo = std::chrono::steady_clock::now();
    ASSERT_EQ(call([&] { return module->StopPlayout(); }), 0);
    EXPECT_FALSE(log.Contains("Timed out stopping"));

    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), 2)) samples.push_back(v);
    ASSERT_GT(samples.size(), 96000u) << "the monitor delivered too little";
    // The monitor runs on the sink's clock: where the engine fell behind (a busy machine), the sink
    // played silence of its own. What it played of ours is the rest: runs of zeros a millisecond or
    // longer are the sink's (the tone is at zero for a sample at most).
    size_t silent = 0, run = 0;
    for (const int16_t s : samples) {
        if (s == 0) {
            ++run;
            continue;
        }
        if (run >= 48) silent += run;
        run = 0;
    }
    if (run >= 48) silent += run;
    const double played = static_cast<double>(samples.size() - silent);
    // What the engine was asked for while the monitor recorded is what the sink played of it, give
    // or take what lay in the buffers at either end (under a second each): a doubled request or a
    // block of the wrong size would play twice or half as much, whatever the machine's load.
    const double requested = 480.0 * transport.PlayRequestsBetween(recordingFrom, recordingTo);
    EXPECT_NEAR(requested, played, 2 * 48000.0)
        << "requested " << requested << " frames, the sink played " << played << " of them and "
        << silent << " of its own silence";
    std::vector<int16_t> tail(samples.end() - 48000, samples.end());
    EXPECT_NEAR(audiotest::ToneFrequency(tail, 48000.0), 1000.0, 5.0);
}

int countEntries(const char* path) {
    int n = 0;
    if (DIR* dir = opendir(path)) {
        while (readdir(dir) != nullptr) ++n;
        closedir(dir);
    }
    return n;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

TEST_F(ModuleOnPulse, StartStopCyclesLeakNothing) {
    auto cycle = [&] {
        return call([&] {
            int failures = 0;
            failures += module->SetPlayoutDevice(0) != 0;
            failures += module->InitPlayout() != 0;
            failures += module->StartPlayout() != 0;
            failures += module->StopPlayout() != 0;
            return failures;
        });
    };
    for (int i = 0; i < 10; ++i) ASSERT_EQ(cycle(), 0);
    const int threads = countEntries("/proc/self/task");
    const int descriptors = countEntries("/proc/self/fd");
    const long resident = residentKb();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(cycle(), 0) << "cycle " << i;
    // A stopped stream's threads and its sound-server connection go away asynchronously (on a busy
    // machine, well after the last Stop returns): waited for, bounded far above their normal time;
    // a leak stays.
    EXPECT_TRUE(audiotest::WaitFor([&] { return countEntries("/proc/self/task") <= threads; }));
    EXPECT_TRUE(audiotest::WaitFor([&] { return countEntries("/proc/self/fd") <= descriptors; }))
        << countEntries("/proc/self/fd") << " descriptors open, " << descriptors << " before the cycles";
    EXPECT_LT(residentKb() - resident, 8 * 1024);
    EXPECT_FALSE(log.Contains("Timed out stopping"));
}

}  // namespace
