/*
 * Drives PulseAudioDevice against a scripted FakeAudioHardware and checks what set-up, streaming,
 * delay reporting and stopping leave behind in the fake, the log and the engine's buffer. The
 * usual path is build(), InitPlayout() or InitRecording(), a start, some I/O cycles and a stop.
 * The cycles come from the tests themselves, through hw->RunCycle() or the Inspect hooks. A stop
 * waits for a cycle to acknowledge it, so a thread that feeds cycles has to outlive the stop call.
 * Table tests that need another device shape call TearDown() and swap in new hardware before they
 * build again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "api/task_queue/default_task_queue_factory.h"
#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device_testing/audio_test_support.h"
#include "modules/audio_device/audio_device_buffer.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioDevice;
using Inspect = DataPlaneWebrtc::PulseAudioDeviceInspector;
using InitStatus = webrtc::AudioDeviceGeneric::InitStatus;

// A device object on the fake hardware with an output and an input device of the test's shape.
class DeviceIOTest : public ::testing::Test {
protected:
    // Registers both devices, makes them the defaults and takes the object as far as chosen
    // devices, so a test can go straight to InitPlayout() or InitRecording(). A failed ASSERT in
    // here ends this helper, not the test that called it.
    void build(const FakeDevice& output, const FakeDevice& input) {
        speakers = hw->AddDevice(output);
        mic = hw->AddDevice(input);
        hw->SetDefaultDevice(false, speakers);
        hw->SetDefaultDevice(true, mic);
        device = std::make_unique<PulseAudioDevice>(hw);
        device->SetSavedDefaultsPath("");
        device->AttachAudioBuffer(&buffer);
        ASSERT_EQ(device->Init(), InitStatus::OK);
        // Index 0 follows the default set above, not the order of registration: the mono test adds
        // a stereo output first and still gets the mono one here.
        ASSERT_EQ(device->SetPlayoutDevice(0), 0);
        ASSERT_EQ(device->SetRecordingDevice(0), 0);
    }
    // Also called by hand at the top of the table loops, to shut down the previous round's device
    // while its hardware is still in place. In the first round no device exists yet, hence the
    // null check.
    void TearDown() override {
        if (device) {
            device->StopRecording();
            device->StopPlayout();
            device->Terminate();
        }
    }
    // Looks the device up on each call, so after a loop has replaced hw and rebuilt, the same call
    // reaches the new round's device.
    FakeSide& out() { return hw->Device(speakers)->output; }
    FakeSide& in() { return hw->Device(mic)->input; }

    audiotest::LogCapture log;
    // Declaration order matters here: the buffer is built from queues, and the device is given a
    // pointer to the buffer. Members are destroyed in reverse, so the device goes first and the
    // queue factory outlives the buffer.
    std::unique_ptr<webrtc::TaskQueueFactory> queues = webrtc::CreateDefaultTaskQueueFactory();
    webrtc::AudioDeviceBuffer buffer{queues.get()};
    std::shared_ptr<FakeAudioHardware> hw = std::make_shared<FakeAudioHardware>();
    AudioDeviceID speakers = 0;
    AudioDeviceID mic = 0;
    std::unique_ptr<PulseAudioDevice> device;
};

// The size is in bytes: 20 ms of frames times channels times 4 bytes per float. 48000 Hz stereo
// gives 960 * 2 * 4 = 7680, and 44100 Hz stereo gives 882 * 2 * 4 = 7056. Limits with a fraction
// are cut to whole bytes, so a minimum of 9000.7 lifts 7680 to 9000 and a maximum of 4096.9 lowers
// it to 4096.
TEST_F(DeviceIOTest, OutputBufferSizeIsTwentyMillisecondsClampedToTheRange) {
    struct Case {
        double rate;
        uint32_t channels;
        AudioValueRange range;
        uint32_t written;
    };
    const Case cases[] = {
        {48000, 2, {0, 1e9}, 7680},     {44100, 2, {0, 1e9}, 7056},   {48000, 1, {0, 1e9}, 3840},
        {48000, 2, {9000.7, 1e9}, 9000}, {48000, 2, {0, 4096.9}, 4096},
    };
    for (const auto& c : cases) {
        TearDown();
        hw = std::make_shared<FakeAudioHardware>();
        FakeDevice output = FakeDevice::Make("Speakers", 0, c.channels, c.rate);
        output.output.bufferSizeRange = c.range;
        build(output, FakeDevice::Make("Mic", 1, 0));
        ASSERT_EQ(device->InitPlayout(), 0) << c.rate << " " << c.channels;
        EXPECT_EQ(out().bufferSize, c.written) << c.rate << " " << c.channels;
    }
}

TEST_F(DeviceIOTest, InputBufferSizeAndLatency) {
    FakeDevice input = FakeDevice::Make("Mic", 2, 0);
    input.input.latency = 512;
    FakeDevice output = FakeDevice::Make("Speakers", 0, 2);
    output.output.latency = 512;
    build(output, input);
    ASSERT_EQ(device->InitRecording(), 0);
    // The hardware buffer is sized for the device's own two channels, 960 * 2 * 4 bytes, even
    // though recording falls back to one channel further down.
    EXPECT_EQ(in().bufferSize, 7680u);
    // Latency is kept in whole microseconds: 512 / 48000 s is 10666.67 µs, cut to 10666.
    EXPECT_EQ(Inspect::CaptureLatency(*device), 10666u) << "512 frames at 48 kHz, counted once";
    ASSERT_EQ(device->InitPlayout(), 0);
    EXPECT_EQ(Inspect::RenderLatency(*device), 10666u);
    EXPECT_EQ(Inspect::RenderDelayOffset(*device), 1216);
    EXPECT_TRUE(log.Contains("Stereo recording unavailable on this device"));
    EXPECT_EQ(Inspect::RecordChannels(*device), 1);
}

// Both directions are set up in each case, so a row also shows that refusing one side leaves the
// other usable. The ring limit counts samples, not bytes: 20 ms at 96 kHz is 1920 frames, times 64
// channels is 122880, over 65536. The same 64 channels at 48 kHz need 61440 and still fit, which
// is why the first row passes.
TEST_F(DeviceIOTest, FormatChecksOfTheSetUp) {
    struct Case {
        const char* what;
        uint32_t outChannels;
        uint32_t inChannels;
        double inRate;
        bool nonInterleavedOut;
        bool nonInterleavedIn;
        int playout;
        int recording;
        const char* message;
    };
    const Case cases[] = {
        {"64 channels", 64, 64, 48000, false, false, 0, 0, nullptr},
        {"65 channels out", 65, 1, 48000, false, false, -1, 0, "Too many channels on output device (mChannelsPerFrame = 65)"},
        {"65 channels in", 2, 65, 48000, false, false, 0, -1, "Too many channels on input device (mChannelsPerFrame = 65)"},
        {"96 kHz x 64 in", 2, 64, 96000, false, false, 0, -1,
         "Input IO block size (122880) is larger than ring buffer (65536)"},
        {"non-interleaved out", 2, 1, 48000, true, false, -1, 0, "Non-interleaved audio data is not supported."},
        {"non-interleaved in", 2, 1, 48000, false, true, 0, -1, "Non-interleaved audio data is not supported."},
    };
    for (const auto& c : cases) {
        TearDown();
        // The capture lives as long as the fixture, so without this a message from an earlier row
        // could satisfy a later one.
        log.Clear();
        hw = std::make_shared<FakeAudioHardware>();
        FakeDevice output = FakeDevice::Make("Speakers", 0, c.outChannels);
        FakeDevice input = FakeDevice::Make("Mic", c.inChannels, 0, c.inRate);
        if (c.nonInterleavedOut) output.output.format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        if (c.nonInterleavedIn) input.input.format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        build(output, input);
        EXPECT_EQ(device->InitPlayout(), c.playout) << c.what;
        EXPECT_EQ(device->InitRecording(), c.recording) << c.what;
        if (c.message) EXPECT_TRUE(log.Contains(c.message)) << c.what;
        // A refused set-up leaves no listener and no I/O procedure behind.
        if (c.playout != 0) {
            EXPECT_EQ(hw->ListenerCount(speakers, kAudioDevicePropertyStreamFormat), 0) << c.what;
            EXPECT_EQ(hw->IOProcCount(speakers), 0) << c.what;
        }
        if (c.recording != 0) EXPECT_EQ(hw->IOProcCount(mic), 0) << c.what;
    }
}

TEST_F(DeviceIOTest, MonoDeviceForcesOnePlayoutChannelForGood) {
    // Added before build(), which then makes the mono device the default. The stereo one is there
    // to be switched to later.
    hw->AddDevice(FakeDevice::Make("Stereo", 0, 2));
    build(FakeDevice::Make("Mono", 0, 1), FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitPlayout(), 0);
    EXPECT_EQ(Inspect::PlayoutChannels(*device), 1);
    EXPECT_EQ(Inspect::RenderDelayOffset(*device), 2656);
    EXPECT_EQ(buffer.PlayoutChannels(), 1u);
    // The device is changed between a stop and a new set-up; the second InitPlayout() then meets a
    // stereo output with the count already lowered to one.
    ASSERT_EQ(device->StopPlayout(), 0);
    ASSERT_EQ(device->SetPlayoutDevice(2), 0);  // the stereo device
    ASSERT_EQ(device->InitPlayout(), 0);
    EXPECT_EQ(Inspect::PlayoutChannels(*device), 1) << "set-up never raises the channel count";
}

// A repeated set-up has to succeed without registering again. A second I/O procedure or listener
// would show up as a count of 2 here, or as a leftover after the single stop.
TEST_F(DeviceIOTest, SecondSetUpCreatesNothing) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitPlayout(), 0);
    ASSERT_EQ(device->InitPlayout(), 0);
    EXPECT_EQ(hw->IOProcCount(speakers), 1);
    EXPECT_EQ(hw->ListenerCount(speakers, kAudioDevicePropertyStreamFormat), 1);
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->InitRecording(), 0);
    EXPECT_EQ(hw->IOProcCount(mic), 1);
    ASSERT_EQ(device->StopPlayout(), 0);
    ASSERT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(hw->IOProcCount(speakers), 0);
    EXPECT_EQ(hw->IOProcCount(mic), 0);
    EXPECT_EQ(hw->ListenerCount(speakers, kAudioDevicePropertyStreamFormat), 0);
    EXPECT_EQ(hw->ListenerCount(mic, kAudioDevicePropertyStreamFormat), 0);
}

TEST_F(DeviceIOTest, SetUpNeedsAChosenDevice) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    // Init() after Terminate() brings the object back without the device choices that build()
    // made, so set-up and start must fail in both directions.
    ASSERT_EQ(device->Terminate(), 0);
    ASSERT_EQ(device->Init(), InitStatus::OK);
    log.Clear();
    EXPECT_EQ(device->InitPlayout(), -1);
    EXPECT_EQ(device->InitRecording(), -1);
    EXPECT_EQ(device->StartPlayout(), -1);
    EXPECT_EQ(device->StartRecording(), -1);
}

// Does not use build(), which would register two devices. With one ID as the default for both
// directions, the second set-up has to share the procedure of the first, so the count stays at 1.
TEST_F(DeviceIOTest, OneDeviceForBothDirectionsHasOneProcedure) {
    AudioDeviceID both = hw->AddDevice(FakeDevice::Make("Headset", 1, 2));
    hw->SetDefaultDevice(false, both);
    hw->SetDefaultDevice(true, both);
    device = std::make_unique<PulseAudioDevice>(hw);
    device->SetSavedDefaultsPath("");
    ASSERT_EQ(device->Init(), InitStatus::OK);
    ASSERT_EQ(device->SetPlayoutDevice(0), 0);
    ASSERT_EQ(device->SetRecordingDevice(0), 0);
    ASSERT_EQ(device->InitPlayout(), 0);
    ASSERT_EQ(device->InitRecording(), 0);
    EXPECT_FALSE(Inspect::SeparateDevices(*device));
    EXPECT_EQ(hw->IOProcCount(both), 1);
}

TEST_F(DeviceIOTest, PanTable) {
    struct Case {
        int16_t left, right, mixed;
    };
    // The right sample becomes the mean of both, rounded towards zero: 1000 and 3001 give 2000,
    // and -1 and -2 give -1, where an arithmetic shift would give -2. The pairs at the int16
    // limits show that the sum needs a wider type, as 32767 + 32767 does not fit in 16 bits.
    const Case cases[] = {{1000, 3001, 2000}, {-1, -2, -1}, {32767, 32767, 32767}, {-32768, -32768, -32768}, {5, -5, 0}};
    for (const auto& c : cases) {
        int16_t frame[2] = {c.left, c.right};
        DataPlaneWebrtc::PanToRightChannel(frame, 2);
        EXPECT_EQ(frame[0], 0);
        EXPECT_EQ(frame[1], c.mixed) << c.left << "," << c.right;
    }
}

// A 44.1 kHz stereo float input carrying 1 kHz: the capture worker hands the engine 10 ms blocks of
// 48 kHz mono int16, and the tone keeps its frequency.
TEST_F(DeviceIOTest, CapturePathConvertsToEngineBlocks) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Monitor of Hollisade Audio", 2, 0, 44100));
    audiotest::TestTransport transport;
    ASSERT_EQ(buffer.RegisterAudioCallback(&transport), 0);
    ASSERT_EQ(device->InitRecording(), 0);
    buffer.StartRecording();
    ASSERT_EQ(device->StartRecording(), 0);

    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        double phase = 0.0;
        // 441 frames are 10 ms at 44.1 kHz. With a pause of 2 ms between cycles, the audio arrives
        // faster than real time, which shortens the wait for 120 blocks.
        std::vector<float> samples(441 * 2);
        while (feeding) {
            audiotest::FillTone(samples.data(), 441, 2, 1000.0, 44100.0, phase);
            AudioBufferList list{};
            list.mNumberBuffers = 1;
            list.mBuffers[0] = AudioBuffer{2, static_cast<uint32_t>(samples.size() * 4), samples.data()};
            hw->RunCycle(mic, &list, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // EXPECT and not ASSERT while the feeder runs: an early return would destroy a joinable
    // std::thread, which terminates the process.
    EXPECT_TRUE(audiotest::WaitFor([&] { return transport.RecordedBlocks() >= 120; }, std::chrono::seconds(30)));
    // The feeder must still be running here, because the stop is acknowledged from within an I/O
    // cycle. Clearing the flag first would run into the time-out that the last check of this test
    // rules out.
    EXPECT_EQ(device->StopRecording(), 0);
    feeding = false;
    feeder.join();
    buffer.StopRecording();

    EXPECT_TRUE(transport.AllBlocksWere(480, 1, 48000));
    std::vector<int16_t> recorded = transport.Recorded();
    // 120 blocks of 480 samples make 57600, so more than a second of audio is there to measure the
    // tone on. The first 10 ms are dropped before the measurement.
    ASSERT_GT(recorded.size(), 48000u);
    recorded.erase(recorded.begin(), recorded.begin() + 480);
    EXPECT_NEAR(audiotest::ToneFrequency(recorded, 48000.0), 1000.0, 5.0);
    EXPECT_FALSE(log.Contains("Timed out stopping"));
}

// The tests shift this reading to build the stamps for the cycles. Callers add or subtract
// microseconds times 1000, and the monotonic clock does not jump when the wall clock is set.
uint64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// The list only points at the vector's storage, so the vector has to outlive it and must not be
// resized meanwhile. The size field is in bytes, not samples.
AudioBufferList oneBuffer(std::vector<float>& samples, uint32_t channels) {
    AudioBufferList list{};
    list.mNumberBuffers = 1;
    list.mBuffers[0] = AudioBuffer{channels, static_cast<uint32_t>(samples.size() * sizeof(float)), samples.data()};
    return list;
}

// The delay the engine hears of is the device's latency once, plus what is buffered: the time the
// I/O cycle stamps (ahead of or behind now) and the samples waiting in the ring.
TEST_F(DeviceIOTest, ReportedDelayIsTheDeviceLatencyOncePlusTheBuffer) {
    struct Case {
        uint32_t inLatencyFrames, outLatencyFrames;
        uint32_t inputAgeUs, outputAheadUs;
        uint16_t playoutDelayMs;  // 30 ms left in the render ring, the stamp, the output latency
        uint32_t totalDelayMs;    // that, plus the input stamp and the input latency
    };
    // Second row traced: 30 ms in the ring + 3 ms ahead + 960 frames (20 ms) = 53 for playout,
    // then 4 ms of input age + 480 frames (10 ms) = 67 in total. In the third row 4800 input
    // frames add 100 ms to the total and leave the playout figure at 33. Counting a latency twice
    // would break the rows where it is not zero.
    const Case cases[] = {
        {0, 0, 4000, 3000, 33, 37},
        {480, 960, 4000, 3000, 53, 67},
        {4800, 0, 4000, 3000, 33, 137},
        {0, 2400, 0, 0, 80, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "latency in " << c.inLatencyFrames << ", out " << c.outLatencyFrames);
        TearDown();
        hw = std::make_shared<FakeAudioHardware>();
        FakeDevice output = FakeDevice::Make("Speakers", 0, 2);
        output.output.latency = c.outLatencyFrames;
        FakeDevice input = FakeDevice::Make("Mic", 1, 0);
        input.input.latency = c.inLatencyFrames;
        build(output, input);
        audiotest::TestTransport transport;
        ASSERT_EQ(buffer.RegisterAudioCallback(&transport), 0);
        ASSERT_EQ(device->InitPlayout(), 0);
        ASSERT_EQ(device->InitRecording(), 0);
        // The running flags are set by hand instead of starting the device. The test then plays
        // the I/O cycle and the capture worker itself, one step at a time, and the ring levels
        // stay exact.
        Inspect::SetRunning(*device, true, true);

        // The render converter takes 482 frames for a 480-frame cycle (two are kept for the
        // interpolation), leaving 1440 frames, 30 ms, in the ring.
        std::vector<int16_t> queued(1922 * 2, 100);
        // Must come before the output cycle, which takes its 482 frames from here: 1922 - 482 =
        // 1440. The length is in samples, two to a frame.
        ASSERT_EQ(Inspect::WriteRenderRing(*device, queued.data(), queued.size()), queued.size());
        std::vector<float> played(480 * 2);
        AudioBufferList out = oneBuffer(played, 2);
        Inspect::OutputCycle(*device, &out, monotonicNs() + c.outputAheadUs * 1000ull);
        uint16_t playoutDelay = 0;
        EXPECT_EQ(device->PlayoutDelay(playoutDelay), 0);
        EXPECT_EQ(playoutDelay, c.playoutDelayMs);

        std::vector<float> recorded(960, 0.25f);
        AudioBufferList in = oneBuffer(recorded, 1);
        Inspect::InputCycle(*device, &in, monotonicNs() - c.inputAgeUs * 1000ull);
        buffer.StartRecording();
        // One step hands over one 10 ms block, out of the 20 ms that the input cycle brought. The
        // delay is checked on that block, and the transport is new in each round, so the count of
        // 1 belongs to this step.
        ASSERT_TRUE(Inspect::CaptureStep(*device));
        buffer.StopRecording();
        EXPECT_EQ(transport.RecordedBlocks(), 1);
        EXPECT_EQ(transport.LastTotalDelayMs(), c.totalDelayMs);
        Inspect::SetRunning(*device, false, false);
    }
}

// The converter reads the capture region it is given in place, after its input procedure has
// returned: until it is done, the I/O cycles must not get that room to write into.
TEST_F(DeviceIOTest, CaptureRegionStaysTheConvertersUntilItHasBeenRead) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitRecording(), 0);
    Inspect::SetRunning(*device, true, false);
    // 0.25 and -0.5 are exact in binary floating point, so the later count can compare with
    // equality and tell old samples from new ones.
    std::vector<float> first(960, 0.25f);
    AudioBufferList firstList = oneBuffer(first, 1);
    Inspect::InputCycle(*device, &firstList, monotonicNs());
    ASSERT_EQ(Inspect::CaptureRingReadable(*device), 960u);

    uint32_t packets = 480;
    AudioBufferList region{};
    region.mNumberBuffers = 1;
    ASSERT_EQ(Inspect::CaptureConverterInput(*device, &packets, &region), 0);
    ASSERT_EQ(packets, 480u);
    EXPECT_EQ(Inspect::CaptureRingReadable(*device), 960u) << "the region is still being read";

    // An I/O cycle that brings more than the ring has room for writes only into the free room.
    std::vector<float> flood(Inspect::CaptureRingWritable(*device) + 480, -0.5f);
    AudioBufferList floodList = oneBuffer(flood, 1);
    Inspect::InputCycle(*device, &floodList, monotonicNs());
    const auto* samples = static_cast<const float*>(region.mBuffers[0].mData);
    EXPECT_EQ(std::count(samples, samples + 480, 0.25f), 480) << "the region was overwritten";

    // The next request gives the region back before it takes the next one.
    const size_t readable = Inspect::CaptureRingReadable(*device);
    packets = 480;
    ASSERT_EQ(Inspect::CaptureConverterInput(*device, &packets, &region), 0);
    EXPECT_EQ(Inspect::CaptureRingReadable(*device), readable - 480);
    Inspect::SetRunning(*device, false, false);
}

// Removing the input device while recording: the worker leaves by itself, and the stop does not
// wait for an acknowledgement that cannot come.
TEST_F(DeviceIOTest, RemovedInputEndsTheWorkerAndTheStopDoesNotWait) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    ASSERT_TRUE(device->Recording());
    // Set before the notification, which says only that the device list has changed; the liveness
    // has to be there for the device to find when it reacts.
    hw->Device(mic)->alive = false;
    hw->Notify(kAudioObjectSystemObject, {{kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal, 0}});
    EXPECT_FALSE(device->Recording()) << "a removed device is reported as not recording";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->StopRecording(), 0);
    // The bound lies below the 2000 ms time-out of a stop without acknowledgement. No cycle is run
    // in this test, so a stop that waited for one would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(log.Contains("Timed out stopping"));
    // The stop is still needed after a removal: it is what takes the I/O procedure off the
    // hardware.
    EXPECT_EQ(hw->IOProcCount(mic), 0);
}

TEST_F(DeviceIOTest, StopOfAProcedureThatNeverRunsTimesOut) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    // A time-out is logged but not returned as an error, and the procedure is removed all the
    // same.
    EXPECT_EQ(device->StopRecording(), 0);  // no cycle ever runs: the 2000 ms time-out stops it here
    EXPECT_TRUE(log.Contains("Timed out stopping the capture IOProc.We may have failed to detect a device removal."));
    EXPECT_EQ(hw->IOProcCount(mic), 0);
}

// A render request larger than the 2880-sample scratch block is served in pieces.
TEST_F(DeviceIOTest, LargeRenderRequestStaysInsideTheScratchBlock) {
    build(FakeDevice::Make("Speakers", 0, 2), FakeDevice::Make("Mic", 1, 0));
    audiotest::TestTransport transport;
    ASSERT_EQ(buffer.RegisterAudioCallback(&transport), 0);
    ASSERT_EQ(device->InitPlayout(), 0);
    buffer.StartPlayout();
    ASSERT_EQ(device->StartPlayout(), 0);
    // Waits for three engine blocks, 3 * 480 frames = 2880 stereo samples, so the cycle below has
    // real audio to play before it runs dry.
    ASSERT_TRUE(audiotest::WaitFor([&] { return transport.PlayRequests() >= 3; }));
    // 7.0 lies outside the range of valid output, so a sample that the cycle leaves unwritten
    // fails the check against 1.0. The request is for 8000 samples, which a single 2880-sample
    // piece cannot cover.
    std::vector<float> samples(4000 * 2, 7.0f);
    AudioBufferList list{};
    list.mNumberBuffers = 1;
    list.mBuffers[0] = AudioBuffer{2, static_cast<uint32_t>(samples.size() * 4), samples.data()};
    hw->RunCycle(speakers, nullptr, &list);
    // Three engine blocks of the tone, then silence: every frame was written.
    int nonZero = 0;
    for (float v : samples) {
        EXPECT_LE(std::abs(v), 1.0f);
        nonZero += v != 0.0f;
    }
    // Three blocks bring up to 2880 non-zero samples; the lower bound leaves room for zeros within
    // the tone itself.
    EXPECT_GT(nonZero, 2000);
    std::atomic<bool> stopped{false};
    // Nothing else runs output cycles, so this thread supplies the one that acknowledges the stop.
    // It writes into samples through list, so it is joined before they go out of scope.
    std::thread cycler([&] {
        while (!stopped) {
            hw->RunCycle(speakers, nullptr, &list);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_EQ(device->StopPlayout(), 0);
    stopped = true;
    cycler.join();
    EXPECT_FALSE(log.Contains("Timed out stopping"));
    buffer.StopPlayout();
}

TEST_F(DeviceIOTest, StreamFormatNotifications) {
    FakeDevice output = FakeDevice::Make("Speakers", 0, 2);
    build(output, FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitPlayout(), 0);
    ASSERT_EQ(device->InitRecording(), 0);
    struct Case {
        const char* what;
        bool input;
        uint32_t channels;
        double rate;
        uint32_t formatId;
        const char* message;
    };
    // The rows run in order on one device that is not rebuilt, so a format accepted in one row
    // stays in force for the next. A null message marks a format that must be accepted.
    const Case cases[] = {
        {"65 channels", false, 65, 48000, kAudioFormatLinearPCM, "Too many channels on device (mChannelsPerFrame = 65)"},
        {"not PCM", true, 1, 48000, FourCC("aac "), "Unacceptable input stream format -> mFormatID"},
        {"input changes channels", true, 2, 48000, kAudioFormatLinearPCM,
         "Changing channels not supported (mChannelsPerFrame = 2)"},
        {"output keeps its channels", false, 2, 44100, kAudioFormatLinearPCM, nullptr},
        {"output goes mono", false, 1, 48000, kAudioFormatLinearPCM,
         "Changing channels not supported (mChannelsPerFrame = 1)"},
        {"input at another rate", true, 1, 32000, kAudioFormatLinearPCM, nullptr},
    };
    for (const auto& c : cases) {
        log.Clear();
        FakeSide& side = c.input ? in() : out();
        // The notification carries property addresses and no format, so the fake has to hold the
        // new one before Notify() is called.
        side.format = FloatFormat(c.rate, c.channels);
        side.format.mFormatID = c.formatId;
        const AudioDeviceID id = c.input ? mic : speakers;
        const uint32_t scope = c.input ? kAudioDevicePropertyScopeInput : kAudioDevicePropertyScopeOutput;
        // The overload entry travels in the same list, to show that an unrelated property does not
        // keep the format change from being handled.
        hw->Notify(id, {{kAudioDevicePropertyStreamFormat, scope, 0}, {kAudioDeviceProcessorOverload, scope, 0}});
        EXPECT_TRUE(log.Contains("Stream format changed")) << c.what;
        if (c.message) EXPECT_TRUE(log.Contains(c.message)) << c.what;
        else EXPECT_TRUE(log.Contains("Stream format:")) << c.what;
    }
    // 882 frames * 2 channels * 4 bytes. The mono format that came after it was refused, so it
    // must not have resized the buffer.
    EXPECT_EQ(out().bufferSize, 7056u) << "the 44.1 kHz output format was taken";
}

TEST_F(DeviceIOTest, DataSourceDecidesPanningOnMacBookProOnly) {
    // Set ahead of build(), so the model is in place for whichever step of the set-up asks for it.
    hw->SetHardwareModel("MacBookPro16,1");
    FakeDevice output = FakeDevice::Make("Speakers", 0, 2);
    output.output.hasDataSource = true;
    output.output.dataSource = kDataSourceInternalSpeakers;
    build(output, FakeDevice::Make("Mic", 1, 0));
    ASSERT_EQ(device->InitPlayout(), 0);
    EXPECT_TRUE(Inspect::PanRight(*device));
    EXPECT_EQ(hw->ListenerCount(speakers, kAudioDevicePropertyDataSource), 1);
    // The source is changed first and announced second, as the notification names the property
    // without its value. Panning must follow without a new set-up.
    out().dataSource = FourCC("hdpn");
    hw->Notify(speakers, {{kAudioDevicePropertyDataSource, kAudioDevicePropertyScopeOutput, 0}});
    EXPECT_FALSE(Inspect::PanRight(*device));
    EXPECT_TRUE(log.Contains("MacBook Pro not using internal speakers"));
    ASSERT_EQ(device->StopPlayout(), 0);
    EXPECT_EQ(hw->ListenerCount(speakers, kAudioDevicePropertyDataSource), 0);
}

}  // namespace
