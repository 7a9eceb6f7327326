/*
 * Runs PulseAudioHardware against a PulseAudio server started for each fixture test and checks
 * that sinks and sources appear as devices of the AudioObject property interface. Requests go
 * through property addresses, sizes and raw buffers, and two helpers wrap the device list and
 * device name queries. Changes are made from both sides: a default set through the class is read
 * back with pactl, and modules unloaded with pactl must reach a registered listener. The last test
 * uses no fixture and points the client at a socket path where nothing listens.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio_device/pulse_audio_hardware.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;

const AudioObjectPropertyAddress kDevices = {kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal, 0};
const AudioObjectPropertyAddress kDefaultOut = {kAudioHardwarePropertyDefaultOutputDevice,
                                                kAudioObjectPropertyScopeGlobal, 0};
const AudioObjectPropertyAddress kDefaultIn = {kAudioHardwarePropertyDefaultInputDevice,
                                               kAudioObjectPropertyScopeGlobal, 0};

// Asks for the byte size first, then fetches that many bytes as ids: 16 bytes of 4-byte ids make
// four devices. A failed call and an empty list both come back as an empty vector, so callers
// cannot tell them apart here.
std::vector<AudioDeviceID> devices(AudioHardware& hw) {
    uint32_t size = 0;
    if (hw.GetPropertyDataSize(kAudioObjectSystemObject, kDevices, &size) != 0) return {};
    std::vector<AudioDeviceID> ids(size / sizeof(AudioDeviceID));
    if (hw.GetPropertyData(kAudioObjectSystemObject, kDevices, &size, ids.data()) != 0) return {};
    return ids;
}

std::string name(AudioHardware& hw, AudioDeviceID id, uint32_t scope) {
    char text[128] = {};
    uint32_t size = sizeof(text);
    if (hw.GetPropertyData(id, {kAudioDevicePropertyDeviceName, scope, 0}, &size, text) != 0) return "?";
    // The length is bounded by the buffer, so a name that fills all 128 bytes without a terminator
    // is not read past its end.
    return std::string(text, strnlen(text, sizeof(text)));
}

class PulseHardwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audiotest::StartPulse(server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio", 44100, 2}}));
    }
    // Ids are a base plus an index, in the order SetUp lists the sinks: speakers is 0, virtual_out
    // is 1. Each sink brings one monitor source, so the monitor of virtual_out has source index 1.
    // Reordering the list in SetUp breaks these constants.
    const AudioDeviceID speakers = PulseAudioHardware::kSinkIdBase + 0;
    const AudioDeviceID virtualSink = PulseAudioHardware::kSinkIdBase + 1;
    const AudioDeviceID virtualMonitor = PulseAudioHardware::kSourceIdBase + 1;
    sendertest::PulseAudioServer server;
};

TEST_F(PulseHardwareTest, SinksAreOutputsAndSourcesInputs) {
    PulseAudioHardware hw;
    auto ids = devices(hw);
    // Two sinks and their two monitors.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], speakers);
    EXPECT_EQ(name(hw, virtualSink, kAudioDevicePropertyScopeOutput), "Hollisade Audio");
    EXPECT_EQ(name(hw, virtualMonitor, kAudioDevicePropertyScopeInput), "Monitor of Hollisade Audio");

    struct Case {
        AudioDeviceID id;
        uint32_t scope;
        uint32_t buffers;
    };
    // Asking a device about the direction it lacks is no error: the call succeeds and reports zero
    // buffers.
    const Case cases[] = {{virtualSink, kAudioDevicePropertyScopeOutput, 1},
                          {virtualSink, kAudioDevicePropertyScopeInput, 0},
                          {virtualMonitor, kAudioDevicePropertyScopeInput, 1},
                          {virtualMonitor, kAudioDevicePropertyScopeOutput, 0}};
    for (const auto& c : cases) {
        AudioObjectPropertyAddress address = {kAudioDevicePropertyStreamConfiguration, c.scope, 0};
        uint32_t size = 0;
        ASSERT_EQ(hw.GetPropertyDataSize(c.id, address, &size), 0);
        // The buffer list has a variable length, so the storage takes the size the device
        // reported, not sizeof(AudioBufferList).
        std::vector<uint8_t> storage(size);
        ASSERT_EQ(hw.GetPropertyData(c.id, address, &size, storage.data()), 0);
        EXPECT_EQ(reinterpret_cast<AudioBufferList*>(storage.data())->mNumberBuffers, c.buffers);
    }

    AudioStreamBasicDescription format{};
    uint32_t size = sizeof(format);
    ASSERT_EQ(hw.GetPropertyData(virtualMonitor, {kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeInput, 0},
                                 &size, &format),
              0);
    // The monitor reports the 44100 Hz and two channels SetUp gave its sink.
    EXPECT_EQ(format.mSampleRate, 44100.0);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mFormatID, kAudioFormatLinearPCM);
    EXPECT_EQ(format.mFormatFlags & kAudioFormatFlagIsFloat, kAudioFormatFlagIsFloat);
    EXPECT_EQ(format.mFormatFlags & kAudioFormatFlagIsNonInterleaved, 0u);
    // Interleaved float: 2 channels of 4 bytes each make 8 bytes a frame.
    EXPECT_EQ(format.mBytesPerFrame, 8u);

    int32_t hog = 0;
    // size is both input and output, so it is set again for each new kind of value.
    size = sizeof(hog);
    ASSERT_EQ(hw.GetPropertyData(virtualMonitor, {kAudioDevicePropertyHogMode, kAudioDevicePropertyScopeInput, 0},
                                 &size, &hog),
              0);
    // -1 means that no process holds the device exclusively.
    EXPECT_EQ(hog, -1);
}

TEST_F(PulseHardwareTest, DefaultDevicesFollowTheServer) {
    PulseAudioHardware hw;
    AudioDeviceID id = 0;
    uint32_t size = sizeof(id);
    ASSERT_EQ(hw.GetPropertyData(kAudioObjectSystemObject, kDefaultOut, &size, &id), 0);
    EXPECT_EQ(id, speakers);

    ASSERT_EQ(hw.SetPropertyData(kAudioObjectSystemObject, kDefaultOut, sizeof(virtualSink), &virtualSink), 0);
    ASSERT_EQ(hw.SetPropertyData(kAudioObjectSystemObject, kDefaultIn, sizeof(virtualMonitor), &virtualMonitor), 0);
    // Read back through pactl, so the change is seen in the server itself and not just in the
    // state of hw.
    std::string info = server.pactl("info");
    EXPECT_NE(info.find("Default Sink: virtual_out"), std::string::npos) << info;
    EXPECT_NE(info.find("Default Source: virtual_out.monitor"), std::string::npos) << info;
    size = sizeof(id);
    ASSERT_EQ(hw.GetPropertyData(kAudioObjectSystemObject, kDefaultIn, &size, &id), 0);
    EXPECT_EQ(id, virtualMonitor);

    // A source cannot be the default output, and an unknown device is no device.
    EXPECT_EQ(hw.SetPropertyData(kAudioObjectSystemObject, kDefaultOut, sizeof(virtualMonitor), &virtualMonitor),
              kAudioHardwareIllegalOperationError);
    // Lies in the sink range but matches no sink, so the error differs from that for an existing
    // device of the wrong direction.
    const AudioDeviceID unknown = PulseAudioHardware::kSinkIdBase + 77;
    EXPECT_EQ(hw.SetPropertyData(kAudioObjectSystemObject, kDefaultOut, sizeof(unknown), &unknown),
              kAudioHardwareBadDeviceError);
}

TEST_F(PulseHardwareTest, RemovedDeviceIsBadAndTheListChangeIsNotified) {
    PulseAudioHardware hw;
    // Atomic because the listener writes these while the test thread polls them. caller is set on
    // construction and so holds the test's thread.
    struct Seen {
        std::atomic<int> count{0};
        std::atomic<bool> otherThread{false};
        std::thread::id caller = std::this_thread::get_id();
    } seen;
    // Captures nothing, so it converts to a plain function pointer; its state arrives through
    // data.
    auto proc = [](AudioObjectID object, uint32_t n, const AudioObjectPropertyAddress* addresses,
                   void* data) -> OSStatus {
        auto* s = static_cast<Seen*>(data);
        if (object == kAudioObjectSystemObject && n == 1 && addresses[0].mSelector == kAudioHardwarePropertyDevices)
            s->count++;
        s->otherThread = std::this_thread::get_id() != s->caller;
        return 0;
    };
    ASSERT_EQ(hw.AddPropertyListener(kAudioObjectSystemObject, kDevices, proc, &seen), 0);
    // Unloading by module name removes every null sink, not one, which is why the device list is
    // empty further down.
    server.pactl("unload-module module-null-sink");
    ASSERT_TRUE(audiotest::WaitFor([&] { return seen.count >= 2; }));  // sink and monitor went away
    EXPECT_TRUE(seen.otherThread);

    uint32_t alive = 1;
    uint32_t size = sizeof(alive);
    EXPECT_EQ(hw.GetPropertyData(virtualSink, {kAudioDevicePropertyDeviceIsAlive, kAudioDevicePropertyScopeOutput, 0},
                                 &size, &alive),
              kAudioHardwareBadDeviceError);
    EXPECT_TRUE(devices(hw).empty());
    // seen is destroyed before hw, so the listener has to be gone by the end of the test. Removal
    // names the same function and data as the registration; a second one finds no match and is
    // refused.
    EXPECT_EQ(hw.RemovePropertyListener(kAudioObjectSystemObject, kDevices, proc, &seen), 0);
    EXPECT_EQ(hw.RemovePropertyListener(kAudioObjectSystemObject, kDevices, proc, &seen),
              kAudioHardwareIllegalOperationError);
}

TEST_F(PulseHardwareTest, UnloadThenUseConnectsAgain) {
    PulseAudioHardware hw;
    ASSERT_EQ(devices(hw).size(), 4u);
    EXPECT_EQ(hw.Unload(), 0);
    // No explicit reconnect: the first query after Unload brings the connection back, with the
    // same four devices.
    EXPECT_EQ(devices(hw).size(), 4u);
}

TEST(PulseHardwareWithoutServer, CallsFailCleanly) {
    sendertest::TempDir dir;
    // Set before hw exists, so that any connection it makes goes to this path. The directory is
    // new and holds no such socket.
    setenv("PULSE_SERVER", ("unix:" + dir.path() + "/nothing").c_str(), 1);
    PulseAudioHardware hw;
    uint32_t size = 0;
    EXPECT_EQ(hw.GetPropertyDataSize(kAudioObjectSystemObject, kDevices, &size), kAudioHardwareNotRunningError);
    // A bool has no room for an error code, so an unreachable server reads as a property that does
    // not exist.
    EXPECT_FALSE(hw.HasProperty(kAudioObjectSystemObject, kDevices));
    // The environment belongs to the whole process; left set, it would send later tests to the
    // dead path.
    unsetenv("PULSE_SERVER");
}

}  // namespace
