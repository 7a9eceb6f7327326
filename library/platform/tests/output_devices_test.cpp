// The system services' list of output devices, on the audio hardware layer's fake and on a private
// PulseAudio daemon with null sinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../linux/linux_system_controller.h"
#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_hardware.h"
#include "platform/platform_log.h"
#include "platform/system_controller.h"
#include "recorded_log.h"
#include "testing/processes.h"

using namespace audiohal;

namespace {

std::string deviceName(AudioHardware& hardware, AudioDeviceID id) {
    char name[128] = {};
    uint32_t size = sizeof(name);
    if (hardware.GetPropertyData(id, {kAudioDevicePropertyDeviceName, kAudioDevicePropertyScopeOutput, 0}, &size,
                                 name) != 0)
        return "?";
    return std::string(name, strnlen(name, sizeof(name)));
}

TEST(OutputDevices, ListOnTheFakeHardware) {
    struct Case {
        const char* what;
        std::vector<FakeDevice> devices;
        int defaultDevice;  // index into devices, -1: none set
        uint32_t capacity;
        int result;
        std::vector<std::string> listed;  // names, in list order
        const char* line;                 // a line the call logs, or null
    };
    const FakeDevice speakers = FakeDevice::Make("Speakers", 0, 2);
    const FakeDevice headset = FakeDevice::Make("Headset", 1, 2);
    const FakeDevice mic = FakeDevice::Make("Mic", 1, 0);
    const Case cases[] = {
        {"only the default, room for two", {speakers}, 0, 2, 2, {"Speakers", "Speakers"}, "numberDevices:1"},
        {"only the default, room for one", {speakers}, 0, 1, -1, {"Speakers"}, "Device list is not long enough"},
        {"default unknown", {speakers}, -1, 64, 1, {"Speakers"}, "GetNumberDevices(): Default device unknown"},
        {"several devices, inputs left out",
         {speakers, mic, headset},
         2,
         64,
         3,
         {"Headset", "Speakers", "Headset"},
         "numberDevices:3"},
        {"no room at all", {speakers}, 0, 0, -1, {}, "Device list is not long enough"},
        {"no devices", {}, -1, 64, 0, {}, "No devices"},
    };
    SenderPlatform::setPlatformLogHandler(platformtest::recordLine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            platformtest::clearRecordedLines();
        }
        FakeAudioHardware hardware;
        std::vector<AudioDeviceID> ids;
        for (const auto& d : c.devices) ids.push_back(hardware.AddDevice(d));
        if (c.defaultDevice >= 0) hardware.SetDefaultDevice(false, ids[c.defaultDevice]);

        // One entry more than the capacity, to see that nothing is written past it.
        std::vector<uint32_t> list(c.capacity + 1, 0xdeadbeef);
        EXPECT_EQ(SenderSystem::GetNumberDevices(hardware, list.data(), c.capacity), c.result);
        EXPECT_EQ(list[c.capacity], 0xdeadbeefu) << "written past the capacity";
        for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(deviceName(hardware, list[i]), c.listed[i]) << i;
        if (c.line) EXPECT_GT(platformtest::recordedCount(c.line), 0u) << c.line;
    }
    SenderPlatform::setPlatformLogHandler(nullptr);
}

// A device that went away between the list and its streams is left out; any other failure ends
// the list with -1.
TEST(OutputDevices, DeviceThatWentAwayIsSkipped) {
    FakeAudioHardware hardware;
    const AudioDeviceID gone = hardware.AddDevice(FakeDevice::Make("Gone", 0, 2));
    const AudioDeviceID speakers = hardware.AddDevice(FakeDevice::Make("Speakers", 0, 2));
    hardware.SetDefaultDevice(false, speakers);
    hardware.Fail(gone, kAudioDevicePropertyStreamConfiguration, kAudioHardwareBadDeviceError, FakeAudioHardware::Call::Size);
    uint32_t list[64] = {};
    ASSERT_EQ(SenderSystem::GetNumberDevices(hardware, list, 64), 2);
    EXPECT_EQ(list[0], speakers);
    EXPECT_EQ(list[1], speakers);

    hardware.Fail(gone, kAudioDevicePropertyStreamConfiguration, kAudioHardwareUnspecifiedError,
                  FakeAudioHardware::Call::Size);
    EXPECT_EQ(SenderSystem::GetNumberDevices(hardware, list, 64), -1);
}

// Without a sound server the list fails. On one: the default sink first, both sinks listed, and every id one that the audio
// hardware layer of the audio device resolves to the same sink.
TEST(OutputDevices, PrivateSoundServerWithTwoSinks) {
    sendertest::TempDir home("output-devices");
    setenv("HOME", home.path().c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + home.path() + "/no-pulse").c_str(), 1);
    uint32_t none[64] = {};
    EXPECT_EQ(SenderSystem::GetNumberDevices(none, 64), -1) << "no sound server";

    sendertest::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start({"first_sink", "second_sink"}, {"set-default-sink second_sink"}));

    uint32_t list[64] = {};
    const int count = SenderSystem::GetNumberDevices(list, 64);
    ASSERT_EQ(count, 3);

    PulseAudioHardware hardware;
    auto uid = [&](AudioDeviceID id) {
        char text[256] = {};
        uint32_t size = sizeof(text) - 1;
        if (hardware.GetPropertyData(id, {kAudioDevicePropertyDeviceUID, kAudioDevicePropertyScopeOutput, 0}, &size,
                                     text) != 0)
            return std::string("?");
        return std::string(text);
    };
    AudioDeviceID defaultSink = 0;
    uint32_t size = sizeof(defaultSink);
    ASSERT_EQ(hardware.GetPropertyData(kAudioObjectSystemObject,
                                       {kAudioHardwarePropertyDefaultOutputDevice, kAudioObjectPropertyScopeGlobal, 0},
                                       &size, &defaultSink),
              0);
    EXPECT_EQ(list[0], defaultSink);
    EXPECT_EQ(uid(list[0]), "second_sink");
    std::vector<std::string> rest = {uid(list[1]), uid(list[2])};
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"first_sink", "second_sink"}));
}

}  // namespace
