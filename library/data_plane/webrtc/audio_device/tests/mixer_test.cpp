/*
 * Checks how PulseAudioMixerManager maps levels of 0 to 255 and mute flags onto a device's master
 * and per-channel controls, on fake hardware and then on a real PulseAudio server. A side has to
 * be opened with a device ID before its calls work, and the open also takes the channel count that
 * later calls rely on. The fake tests shape the controls through out(), open the device, call the
 * mixer and compare the fake's values, the out-parameters and the log. Index 0 of a control list
 * is the master, which takes precedence over the channels when it can be used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_hardware.h"
#include "audio_device/pulse_audio_mixer_manager.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioMixerManager;

// The mixer holds a pointer to hw, so hw is declared first and destroyed after it.
class MixerTest : public ::testing::Test {
protected:
    // An output device (speaker side) whose controls each test shapes; channels 1..N.
    AudioDeviceID addSpeaker(uint32_t channels) {
        return hw.AddDevice(FakeDevice::Make("Speakers", 0, channels));
    }
    FakeSide& out(AudioDeviceID id) { return hw.Device(id)->output; }

    audiotest::LogCapture log;
    FakeAudioHardware hw;
    PulseAudioMixerManager mixer{&hw};
};

TEST_F(MixerTest, ClosedSidesRefuseEverythingAndLeaveOutValuesAlone) {
    EXPECT_FALSE(mixer.SpeakerIsInitialized());
    EXPECT_FALSE(mixer.MicrophoneIsInitialized());
    // 77 and true are markers: a refused call must return -1 without writing to its out-parameter,
    // which the checks after the calls confirm.
    uint32_t level = 77;
    bool flag = true;
    EXPECT_EQ(mixer.SpeakerVolume(level), -1);
    EXPECT_EQ(mixer.MicrophoneVolume(level), -1);
    EXPECT_EQ(mixer.MaxSpeakerVolume(level), -1);
    EXPECT_EQ(mixer.MinMicrophoneVolume(level), -1);
    EXPECT_EQ(mixer.SetSpeakerVolume(10), -1);
    EXPECT_EQ(mixer.SetMicrophoneMute(true), -1);
    EXPECT_EQ(mixer.SpeakerMute(flag), -1);
    EXPECT_EQ(mixer.SpeakerVolumeIsAvailable(flag), -1);
    EXPECT_EQ(mixer.MicrophoneMuteIsAvailable(flag), -1);
    EXPECT_EQ(mixer.StereoPlayoutIsAvailable(flag), -1);
    EXPECT_EQ(mixer.StereoRecordingIsAvailable(flag), -1);
    EXPECT_EQ(level, 77u);
    EXPECT_TRUE(flag);
    // One message for each of the eleven refused calls above. The two IsInitialized() queries log
    // none, and Close() succeeds on sides that were not open, even twice.
    EXPECT_EQ(log.Count("device ID has not been set"), 11);
    EXPECT_EQ(mixer.Close(), 0);
    EXPECT_EQ(mixer.Close(), 0);
}

TEST_F(MixerTest, SetVolumeWritesLevelOver255OnTheMaster) {
    AudioDeviceID id = addSpeaker(2);
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    const std::pair<uint32_t, float> cases[] = {{0, 0.0f}, {255, 1.0f}, {128, static_cast<float>(128.0 / 255.0)}};
    for (const auto& [level, scalar] : cases) {
        // Set to a value that none of the levels maps to, so a write that also reached the channel
        // would be seen.
        out(id).volume[1].value = 0.25f;
        ASSERT_EQ(mixer.SetSpeakerVolume(level), 0);
        EXPECT_FLOAT_EQ(out(id).volume[0].value, scalar) << level;
        EXPECT_FLOAT_EQ(out(id).volume[1].value, 0.25f) << "channels untouched when the master takes it";
    }
}

TEST_F(MixerTest, ReadsMasterElseTheMeanOfChannelsWithAVolume) {
    struct Case {
        std::vector<FakeControl> controls;  // [0] master
        uint32_t level;
    };
    const FakeControl none{};
    auto has = [](float v) { return FakeControl{true, true, v}; };
    // Halves go up: 0.5 * 255 = 127.5 reads as 128, and 0.498 gives 127 where cutting would give
    // 126. Without a master the channels are averaged first: (0.2 + 0.4) / 2 * 255 = 76.5, read as
    // 77. In the last row the sum 0.8 is divided by the two channels that have a volume, giving
    // 102; dividing by three would give 68.
    const Case cases[] = {
        {{has(0.5f), has(0.1f), has(0.1f)}, 128},
        {{has(0.498f), has(1.0f), has(1.0f)}, 127},
        {{has(1.0f), has(0.0f), has(0.0f)}, 255},
        {{none, has(0.2f), has(0.4f)}, 77},
        {{none, has(0.3f), has(0.3f), has(0.3f)}, 77},
        {{none, has(1.0f), has(0.0f)}, 128},
        {{none, has(0.6f), none, has(0.2f)}, 102},  // a channel without a volume does not count
    };
    for (const auto& c : cases) {
        AudioDeviceID id = addSpeaker(static_cast<uint32_t>(c.controls.size() - 1));
        out(id).volume = c.controls;
        ASSERT_EQ(mixer.OpenSpeaker(id), 0);
        uint32_t level = 999;
        ASSERT_EQ(mixer.SpeakerVolume(level), 0);
        EXPECT_EQ(level, c.level) << c.controls[1].value;
    }
}

TEST_F(MixerTest, WithoutASettableMasterEverySettableChannelIsWritten) {
    AudioDeviceID id = addSpeaker(2);
    out(id).volume[0].settable = false;
    out(id).volume[2].settable = false;
    out(id).volume[1].value = out(id).volume[2].value = 0.9f;
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    // 51 / 255 = 0.2. One settable channel is enough for success; channel 2 and the master keep
    // their values.
    ASSERT_EQ(mixer.SetSpeakerVolume(51), 0);
    EXPECT_FLOAT_EQ(out(id).volume[1].value, 0.2f);
    EXPECT_FLOAT_EQ(out(id).volume[2].value, 0.9f);
    EXPECT_FLOAT_EQ(out(id).volume[0].value, 1.0f);

    bool available = true;
    // Availability is stricter than setting: a single channel that cannot be set makes the answer
    // false and the call fail, although the write above succeeded. The err=0 in the log means that
    // the query itself worked and its answer was no.
    EXPECT_EQ(mixer.SpeakerVolumeIsAvailable(available), -1);
    EXPECT_FALSE(available);
    EXPECT_TRUE(log.Contains("Volume cannot be set for output channel 2, err=0"));

    out(id).volume[1].settable = false;
    EXPECT_EQ(mixer.SetSpeakerVolume(10), -1);
    EXPECT_TRUE(log.Contains("Unable to set a volume on any output channel"));
    EXPECT_FLOAT_EQ(out(id).volume[1].value, 0.2f);
}

TEST_F(MixerTest, NoChannelsAndNoSettableMaster) {
    AudioDeviceID id = addSpeaker(2);
    // Changed before the open, since that is where the channel count is taken.
    out(id).format.mChannelsPerFrame = 0;
    out(id).volume.resize(1);
    out(id).volume[0].settable = false;
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    EXPECT_EQ(mixer.SetSpeakerVolume(100), -1);
    EXPECT_TRUE(log.Contains("Unable to set a volume on any output channel"));
    bool available = false;
    // With zero channels there is none that could refuse, so the volume counts as available, while
    // setting it fails because nothing was written.
    EXPECT_EQ(mixer.SpeakerVolumeIsAvailable(available), 0);
    EXPECT_TRUE(available);
}

TEST_F(MixerTest, PerChannelMuteNeedsEveryChannelThatHasOne) {
    struct Case {
        std::vector<FakeControl> controls;
        bool muted;
    };
    auto mute = [](bool on) { return FakeControl{true, true, on ? 1.0f : 0.0f}; };
    // Without a master, one unmuted channel makes the device unmuted, and a channel that has no
    // mute control is skipped. In the last row the master's true wins over two unmuted channels.
    const Case cases[] = {
        {{FakeControl{}, mute(true), mute(true)}, true},
        {{FakeControl{}, mute(true), mute(false)}, false},
        {{FakeControl{}, mute(true), FakeControl{}, mute(true)}, true},
        {{mute(true), mute(false), mute(false)}, true},  // the master decides when present
    };
    for (const auto& c : cases) {
        AudioDeviceID id = addSpeaker(static_cast<uint32_t>(c.controls.size() - 1));
        out(id).mute = c.controls;
        ASSERT_EQ(mixer.OpenSpeaker(id), 0);
        // Starts as the opposite of the expected answer, so a call that wrote nothing would fail
        // the check.
        bool muted = !c.muted;
        ASSERT_EQ(mixer.SpeakerMute(muted), 0);
        EXPECT_EQ(muted, c.muted);
    }
    AudioDeviceID id = addSpeaker(2);
    // Leaves one empty master entry and no channel controls, so there is no mute to read anywhere
    // and the call must fail instead of reporting unmuted.
    out(id).mute.resize(1);
    out(id).mute[0] = FakeControl{};
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    bool muted = false;
    EXPECT_EQ(mixer.SpeakerMute(muted), -1);
    EXPECT_TRUE(log.Contains("Unable to get mute for any channel"));
}

TEST_F(MixerTest, SetMuteWritesOneOrZero) {
    AudioDeviceID id = addSpeaker(2);
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    ASSERT_EQ(mixer.SetSpeakerMute(true), 0);
    EXPECT_EQ(out(id).mute[0].value, 1.0f);
    ASSERT_EQ(mixer.SetSpeakerMute(false), 0);
    EXPECT_EQ(out(id).mute[0].value, 0.0f);
}

TEST_F(MixerTest, HogModeOfAnotherProcessRefusesTheOpenButKeepsTheId) {
    AudioDeviceID ours = addSpeaker(2);
    out(ours).hogPid = getpid();
    EXPECT_EQ(mixer.OpenSpeaker(ours), 0);
    EXPECT_TRUE(log.Contains("Our process has hogged the output device"));
    bool stereo = false;
    ASSERT_EQ(mixer.StereoPlayoutIsAvailable(stereo), 0);
    EXPECT_TRUE(stereo);

    AudioDeviceID theirs = addSpeaker(6);
    out(theirs).hogPid = 1;
    EXPECT_EQ(mixer.OpenSpeaker(theirs), -1);
    EXPECT_TRUE(log.Contains("Another process (pid = 1) has hogged the output device"));
    // The ID is stored before the hog check refuses the open, so the side counts as initialized.
    // The channel count is still the 2 of the first device; with the 6 of this one the stereo
    // answer would be false.
    EXPECT_TRUE(mixer.SpeakerIsInitialized());
    ASSERT_EQ(mixer.StereoPlayoutIsAvailable(stereo), 0);
    EXPECT_TRUE(stereo) << "the channel count is the one of the last open that got that far";
}

TEST_F(MixerTest, MicrophoneWithoutHogModeCannotBeOpened) {
    AudioDeviceID mic = hw.AddDevice(FakeDevice::Make("Mic", 1, 0));
    hw.Device(mic)->input.hasHogMode = false;
    EXPECT_EQ(mixer.OpenMicrophone(mic), -1);
    // The read of the hog owner fails, and that alone refuses the open. The digits at the end are
    // the bytes of the status, written in decimal one after another.
    EXPECT_TRUE(log.Contains("Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, "
                             "&size, &hogPid): 11910411163"));
    EXPECT_TRUE(mixer.MicrophoneIsInitialized());
}

TEST_F(MixerTest, StereoMeansExactlyTwoChannels) {
    for (uint32_t channels : {1u, 2u, 6u}) {
        AudioDeviceID mic = hw.AddDevice(FakeDevice::Make("Mic", channels, 0));
        // Opened again in each round without a close between; the new open replaces both the ID
        // and the channel count.
        ASSERT_EQ(mixer.OpenMicrophone(mic), 0);
        bool stereo = channels != 2;
        ASSERT_EQ(mixer.StereoRecordingIsAvailable(stereo), 0);
        EXPECT_EQ(stereo, channels == 2) << channels;
    }
}

TEST_F(MixerTest, FailedReadLogsTheStatusBytes) {
    AudioDeviceID id = addSpeaker(2);
    ASSERT_EQ(mixer.OpenSpeaker(id), 0);
    // Made to fail after the open, so the error comes from the volume read itself. The status is
    // -50, whose four bytes as signed numbers are -1, -1, -1 and -50, logged without separators.
    hw.Fail(id, kAudioDevicePropertyVolumeScalar, kAudio_ParamError);
    uint32_t level = 5;
    EXPECT_EQ(mixer.SpeakerVolume(level), -1);
    EXPECT_EQ(level, 5u);
    EXPECT_TRUE(log.Contains("Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, "
                             "&size, &vol): -1-1-1-50"));
    mixer.CloseSpeaker();
    EXPECT_FALSE(mixer.SpeakerIsInitialized());
}

// On a real sound server: the level written comes back, and the server itself shows it.
TEST(MixerOnPulse, VolumeAndMuteRoundTrip) {
    // Declared ahead of hw and mixer, so the server is still running when they are destroyed.
    sendertest::PulseAudioServer server;
    ASSERT_TRUE(audiotest::StartPulse(server, {{"speakers", "Speakers"}}));
    PulseAudioHardware hw;
    PulseAudioMixerManager mixer{&hw};
    const AudioDeviceID sink = PulseAudioHardware::kSinkIdBase + 0;
    const AudioDeviceID monitor = PulseAudioHardware::kSourceIdBase + 0;
    ASSERT_EQ(mixer.OpenSpeaker(sink), 0);
    ASSERT_EQ(mixer.OpenMicrophone(monitor), 0);

    ASSERT_EQ(mixer.SetSpeakerVolume(128), 0);
    uint32_t level = 0;
    ASSERT_EQ(mixer.SpeakerVolume(level), 0);
    // The server keeps volumes in its own units, so the way there and back may be off by one step.
    // 128 / 255 is 50.2 %, which pactl shows as 50%.
    EXPECT_NEAR(static_cast<int>(level), 128, 1);
    std::string shown = server.pactl("get-sink-volume speakers");
    EXPECT_NE(shown.find("50%"), std::string::npos) << shown;

    ASSERT_EQ(mixer.SetMicrophoneVolume(255), 0);
    ASSERT_EQ(mixer.MicrophoneVolume(level), 0);
    EXPECT_EQ(level, 255u);

    // Starts as true, so the false below has to come from the call.
    bool muted = true;
    ASSERT_EQ(mixer.SpeakerMute(muted), 0);
    EXPECT_FALSE(muted);
    ASSERT_EQ(mixer.SetSpeakerMute(true), 0);
    ASSERT_EQ(mixer.SpeakerMute(muted), 0);
    EXPECT_TRUE(muted);
    EXPECT_NE(server.pactl("get-sink-mute speakers").find("yes"), std::string::npos);
    ASSERT_EQ(mixer.SetSpeakerMute(false), 0);
    EXPECT_NE(server.pactl("get-sink-mute speakers").find("no"), std::string::npos);

    bool available = false;
    EXPECT_EQ(mixer.SpeakerVolumeIsAvailable(available), 0);
    EXPECT_TRUE(available);
    EXPECT_EQ(mixer.SpeakerMuteIsAvailable(available), 0);
    EXPECT_TRUE(available);
    ASSERT_EQ(mixer.StereoPlayoutIsAvailable(available), 0);
    EXPECT_TRUE(available);
}

}  // namespace
