/*
 * Checks how the device list is built and how a device is picked from it. When a system default
 * exists it takes entry 0 and the real devices follow, so one device can appear twice. InitSpeaker
 * and InitMicrophone search the list from the front for a virtual device's name, and fall back to
 * the selected index or the default when none matches. The tests on the fake never call Init, so
 * listing and choosing must work without it; the last tests repeat the main choices on a real
 * PulseAudio daemon.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device/pulse_audio_hardware.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioDevice;
using Inspect = DataPlaneWebrtc::PulseAudioDeviceInspector;

// Starts with no devices at all; each test adds what it needs, and the order of adding is the
// order of the list.
class EnumerationTest : public ::testing::Test {
protected:
    // Output devices named in list order; the first is the system default output.
    std::vector<AudioDeviceID> addSpeakers(const std::vector<std::string>& names) {
        std::vector<AudioDeviceID> ids;
        for (const auto& name : names) ids.push_back(hw->AddDevice(FakeDevice::Make(name, 0, 2)));
        // The default is left alone if one is already set, so a second call adds devices without
        // moving it.
        if (!ids.empty() && hw->DefaultDevice(false) == 0) hw->SetDefaultDevice(false, ids.front());
        return ids;
    }

    audiotest::LogCapture log;
    std::shared_ptr<FakeAudioHardware> hw = std::make_shared<FakeAudioHardware>();
    std::unique_ptr<PulseAudioDevice> device = std::make_unique<PulseAudioDevice>(hw);
};

// One microphone that is also the default gives two entries. Taking the default away leaves one,
// and the missing default is logged, not treated as an error.
TEST_F(EnumerationTest, DefaultDeviceIsCountedAsEntryZero) {
    AudioDeviceID mic = hw->AddDevice(FakeDevice::Make("Mic", 1, 0));
    hw->SetDefaultDevice(true, mic);
    EXPECT_EQ(device->RecordingDevices(), 2);
    EXPECT_EQ(device->PlayoutDevices(), 0);

    hw->SetDefaultDevice(true, 0);
    EXPECT_EQ(device->RecordingDevices(), 1);
    EXPECT_TRUE(log.Contains("GetNumberDevices(): Default device unknown"));
}

// Index 1 selects "Built-in", yet the search ends at position 3, the virtual device. The stored
// index is overwritten with that position, so the selection made before is gone after InitSpeaker.
TEST_F(EnumerationTest, VirtualDeviceIsChosenWhateverIndexWasSelected) {
    auto ids = addSpeakers({"Built-in", "HDMI", "Hollisade Audio"});  // list: default, Built-in, HDMI, virtual
    ASSERT_EQ(device->SetPlayoutDevice(1), 0);
    ASSERT_EQ(device->InitSpeaker(), 0);
    EXPECT_EQ(Inspect::OutputID(*device), ids[2]);
    EXPECT_EQ(Inspect::OutputIndex(*device), 3);
    EXPECT_TRUE(Inspect::VirtualOutputFound(*device));
    EXPECT_TRUE(log.Contains("found hollisde device:Hollisade Audio"));
    EXPECT_TRUE(log.Contains("Output device: Fake Hollisade Audio"));
    EXPECT_TRUE(device->SpeakerIsInitialized());
}

// The list is default, Mic, Monitor, so the virtual device stands at positions 0 and 2. The search
// goes from the front and stops at 0.
TEST_F(EnumerationTest, VirtualDeviceAsTheDefaultIsFoundAtPositionZero) {
    AudioDeviceID mic = hw->AddDevice(FakeDevice::Make("Mic", 1, 0));
    AudioDeviceID virt = hw->AddDevice(FakeDevice::Make("Monitor of Hollisade Audio", 2, 0));
    hw->SetDefaultDevice(true, virt);
    ASSERT_EQ(device->InitMicrophone(), 0);
    EXPECT_EQ(Inspect::InputID(*device), virt);
    EXPECT_EQ(Inspect::InputIndex(*device), 0);
    EXPECT_TRUE(Inspect::VirtualInputFound(*device));
    (void)mic;
}

// The list is default, Built-in, Brisquel Out, HDMI, Hollisade Audio. The match at position 2 ends
// the search, so position 4 does not matter, whichever fragment it contains.
TEST_F(EnumerationTest, FirstListPositionWithAnyFragmentWins) {
    auto ids = addSpeakers({"Built-in", "Brisquel Out", "HDMI", "Hollisade Audio"});
    ASSERT_EQ(device->InitSpeaker(), 0);
    EXPECT_EQ(Inspect::OutputID(*device), ids[1]);
    EXPECT_EQ(Inspect::OutputIndex(*device), 2);
}

// The table fixes the limits of the match: text around a fragment is allowed, while another case,
// a doubled space or "Hollisade" without "Audio" is not.
TEST_F(EnumerationTest, FragmentsMatchCaseSensitivelyAnywhereInTheName) {
    struct Case {
        const char* name;
        bool virtualDevice;
    };
    const Case cases[] = {
        {"Hollisade Audio", true},       {"Monitor of Hollisade Audio", true}, {"xHollisde Audio 2ch", true},
        {"The Brisquel", true},          {"hollisade audio", false},           {"HOLLISADE AUDIO", false},
        {"brisquel", false},             {"Hollisade  Audio", false},          {"Hollisade", false},
    };
    for (const auto& c : cases) {
        // Each case gets its own hardware, so a virtual device from an earlier row cannot be found
        // in a later one.
        auto fresh = std::make_shared<FakeAudioHardware>();
        AudioDeviceID normal = fresh->AddDevice(FakeDevice::Make("Speakers", 0, 2));
        AudioDeviceID candidate = fresh->AddDevice(FakeDevice::Make(c.name, 0, 2));
        fresh->SetDefaultDevice(false, normal);
        PulseAudioDevice d(fresh);
        ASSERT_EQ(d.InitSpeaker(), 0);
        // Without a match the index is still 0, which is the default entry, so the normal speakers
        // are expected.
        EXPECT_EQ(Inspect::OutputID(d), c.virtualDevice ? candidate : normal) << c.name;
        EXPECT_EQ(Inspect::VirtualOutputFound(d), c.virtualDevice) << c.name;
    }
}

TEST_F(EnumerationTest, WithoutVirtualDeviceTheDefaultIsUsedAndTheFlagRecomputed) {
    auto ids = addSpeakers({"Built-in", "Hollisade Audio"});
    ASSERT_EQ(device->InitSpeaker(), 0);
    ASSERT_TRUE(Inspect::VirtualOutputFound(*device));
    ASSERT_EQ(Inspect::OutputIndex(*device), 2);

    // The virtual device goes away: the stored index 2 is now past the list's end (two entries)
    // and falls back to the default; the found flag no longer holds.
    hw->RemoveDevice(ids[1]);
    ASSERT_EQ(device->InitSpeaker(), 0);
    EXPECT_EQ(Inspect::OutputID(*device), ids[0]);
    EXPECT_FALSE(Inspect::VirtualOutputFound(*device));
    EXPECT_TRUE(log.Contains("using the default device"));
}

// Index 3 means "C" in the list default, A, B, C. After the removals "B" is the sole entry: the
// index is past the end, there is no default to fall back on, and so the first listed device is
// taken.
TEST_F(EnumerationTest, StaleIndexWithoutDefaultTakesTheFirstListedDevice) {
    auto ids = addSpeakers({"A", "B", "C"});
    ASSERT_EQ(device->SetPlayoutDevice(3), 0);
    hw->RemoveDevice(ids[2]);
    hw->RemoveDevice(ids[0]);
    // Clearing the default also drops entry 0 from the list, which shifts the remaining devices
    // down by one.
    hw->SetDefaultDevice(false, 0);  // list is now just [B]
    ASSERT_EQ(device->InitSpeaker(), 0);
    EXPECT_EQ(Inspect::OutputID(*device), ids[1]);
    EXPECT_TRUE(log.Contains("No default device exists"));
}

// The failing device is the default, so position 0 already cannot be read. The search gives up
// there with an error and does not skip ahead to the virtual device, and no device id is stored.
TEST_F(EnumerationTest, UnreadableNameEndsTheSearch) {
    auto ids = addSpeakers({"Built-in", "Hollisade Audio"});
    hw->Fail(ids[0], kAudioDevicePropertyDeviceName, kAudioHardwareUnspecifiedError);
    EXPECT_EQ(device->InitSpeaker(), -1);
    EXPECT_TRUE(log.Contains("Error in AudioObjectGetPropertyData(deviceIds[index], &propertyAddress, 0, NULL, "
                             "&len, name): 11910497116"));
    EXPECT_FALSE(Inspect::VirtualOutputFound(*device));
    EXPECT_EQ(Inspect::OutputID(*device), 0u);
}

TEST_F(EnumerationTest, NoInputDevices) {
    addSpeakers({"Speakers"});
    EXPECT_EQ(device->RecordingDevices(), 0);
    EXPECT_EQ(device->SetRecordingDevice(0), -1);
    // The upper limit is the count minus one in unsigned 32-bit arithmetic, so 0 - 1 shows as
    // 4294967295.
    EXPECT_TRUE(log.Contains("device index is out of range [0,4294967295]"));
    EXPECT_EQ(device->InitMicrophone(), -1);
    EXPECT_TRUE(log.Contains("InitDevice(): No devices"));
    char name[128];
    EXPECT_EQ(device->RecordingDeviceName(0, name, nullptr), -1);
    // Starts as true to prove that the call writes it. Having no microphone is a valid answer
    // here, so the return value is still 0.
    bool available = true;
    EXPECT_EQ(device->MicrophoneIsAvailable(available), 0);
    EXPECT_FALSE(available);
}

TEST_F(EnumerationTest, SelectionRangeAndWindowsTypes) {
    hw->AddDevice(FakeDevice::Make("Speakers", 0, 2));  // no default: the list holds one entry
    hw->AddDevice(FakeDevice::Make("HDMI", 0, 2));
    ASSERT_EQ(device->PlayoutDevices(), 2);
    // With two entries the valid indices are 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(device->SetPlayoutDevice(2), -1);
    EXPECT_TRUE(log.Contains("device index is out of range [0,1]"));
    EXPECT_EQ(device->SetPlayoutDevice(1), 0);
    EXPECT_EQ(device->SetPlayoutDevice(webrtc::AudioDeviceModule::kDefaultDevice), -1);
    EXPECT_EQ(device->SetRecordingDevice(webrtc::AudioDeviceModule::kDefaultCommunicationDevice), -1);
    // One refusal comes from the playout call and one from the recording call.
    EXPECT_EQ(log.Count("WindowsDeviceType not supported"), 2);
}

TEST_F(EnumerationTest, NamesOfTheList) {
    auto ids = addSpeakers({"Built-in", "HDMI"});
    char name[128];
    char guid[128];
    // Filled with a non-zero byte so that the checks on bytes 0 and 127 can tell a cleared buffer
    // from an untouched one.
    std::memset(guid, 'x', sizeof(guid));
    ASSERT_EQ(device->PlayoutDeviceName(0, name, guid), 0);
    EXPECT_STREQ(name, "default (Built-in)");
    EXPECT_EQ(guid[0], '\0');
    EXPECT_EQ(guid[127], '\0');
    // The guid buffer may be null, but the name buffer may not, as the refused call below shows.
    ASSERT_EQ(device->PlayoutDeviceName(2, name, nullptr), 0);
    EXPECT_STREQ(name, "HDMI");
    EXPECT_EQ(device->PlayoutDeviceName(3, name, nullptr), -1);
    EXPECT_EQ(device->PlayoutDeviceName(0, nullptr, guid), -1);

    // A long name is cut to the buffer and still terminated.
    hw->Device(ids[0])->name = std::string(200, 'n');
    ASSERT_EQ(device->PlayoutDeviceName(0, name, nullptr), 0);
    EXPECT_EQ(std::strlen(name), 127u);
    ASSERT_EQ(device->PlayoutDeviceName(1, name, nullptr), 0);
    EXPECT_EQ(std::strlen(name), 127u);

    // An index past the list is refused rather than taken for a device id.
    EXPECT_EQ(Inspect::GetDeviceName(*device, false, static_cast<uint16_t>(ids[1]), name), -1);
}

// The list holds 64 entries, the default included. A device that reports a bad-device error while
// it is being listed counts as gone and is skipped; another error makes the whole listing fail.
TEST_F(EnumerationTest, ListLimitsAndVanishingDevices) {
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) names.push_back("Out " + std::to_string(i));
    auto ids = addSpeakers(names);  // 64 devices plus the default: one too many
    EXPECT_EQ(device->PlayoutDevices(), -1);
    EXPECT_TRUE(log.Contains("Device list is not long enough"));

    hw->Fail(ids[5], kAudioDevicePropertyStreamConfiguration, kAudioHardwareBadDeviceError,
             FakeAudioHardware::Call::Size);
    // 63 devices and the default entry now fit exactly.
    EXPECT_EQ(device->PlayoutDevices(), 64) << "a device that went away is left out";

    hw->Fail(ids[6], kAudioDevicePropertyStreamConfiguration, kAudioHardwareUnspecifiedError,
             FakeAudioHardware::Call::Size);
    EXPECT_EQ(device->PlayoutDevices(), -1);
    // Selecting needs the list as well, so even index 0 is refused when the listing fails.
    EXPECT_EQ(device->SetPlayoutDevice(0), -1);
}

// The same choices against a real sound server: the virtual device is a null sink named for the
// driver, and its monitor is the input.
TEST(EnumerationOnPulse, VirtualSinkAndItsMonitorAreChosen) {
    audiotest::LogCapture log;
    sendertest::PulseAudioServer server;
    ASSERT_TRUE(audiotest::StartPulse(server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
    PulseAudioDevice device;
    ASSERT_EQ(device.Init(), webrtc::AudioDeviceGeneric::InitStatus::OK);

    // Two sinks and the default entry make 3. The inputs come to the same number, because each
    // null sink brings one monitor source.
    EXPECT_EQ(device.PlayoutDevices(), 3);
    EXPECT_EQ(device.RecordingDevices(), 3);
    char name[128];
    ASSERT_EQ(device.PlayoutDeviceName(0, name, nullptr), 0);
    EXPECT_STREQ(name, "default (Speakers)");
    ASSERT_EQ(device.RecordingDeviceName(0, name, nullptr), 0);
    EXPECT_STREQ(name, "default (Monitor of Speakers)");
    ASSERT_EQ(device.PlayoutDeviceName(2, name, nullptr), 0);
    EXPECT_STREQ(name, "Hollisade Audio");
    EXPECT_EQ(device.SetPlayoutDevice(3), -1);
    EXPECT_TRUE(log.Contains("device index is out of range [0,2]"));

    ASSERT_EQ(device.SetPlayoutDevice(0), 0);
    ASSERT_EQ(device.SetRecordingDevice(0), 0);
    ASSERT_EQ(device.InitSpeaker(), 0);
    ASSERT_EQ(device.InitMicrophone(), 0);
    // Entry 0 was selected in both directions, but the list is default, Speakers, Hollisade Audio,
    // so the search moves both to position 2.
    EXPECT_EQ(Inspect::OutputIndex(device), 2);
    EXPECT_EQ(Inspect::InputIndex(device), 2);
    // The virtual sink is the second one loaded, which puts it at 1 after the base; its monitor
    // has the same place among the sources.
    EXPECT_EQ(Inspect::OutputID(device), PulseAudioHardware::kSinkIdBase + 1);
    EXPECT_EQ(Inspect::InputID(device), PulseAudioHardware::kSourceIdBase + 1);
    EXPECT_TRUE(Inspect::VirtualOutputFound(device));
    EXPECT_TRUE(Inspect::VirtualInputFound(device));
    EXPECT_TRUE(Inspect::SeparateDevices(device));
    EXPECT_TRUE(log.Contains("found hollisde device:Monitor of Hollisade Audio"));
    EXPECT_EQ(device.Terminate(), 0);
}

// Neither Init nor a default device is needed to ask for the counts, and an empty list is reported
// as 0, not as a failure.
TEST(EnumerationOnPulse, ServerWithoutDevices) {
    audiotest::LogCapture log;
    sendertest::PulseAudioServer server;
    ASSERT_TRUE(audiotest::StartPulse(server, {}));
    PulseAudioDevice device;
    EXPECT_EQ(device.PlayoutDevices(), 0);
    EXPECT_EQ(device.RecordingDevices(), 0);
    EXPECT_TRUE(log.Contains("No devices"));
    EXPECT_EQ(device.SetRecordingDevice(0), -1);
    EXPECT_TRUE(log.Contains("device index is out of range [0,4294967295]"));
    EXPECT_EQ(device.InitMicrophone(), -1);
    EXPECT_TRUE(log.Contains("InitDevice(): No devices"));
}

}  // namespace
