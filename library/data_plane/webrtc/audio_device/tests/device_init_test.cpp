/*
 * Follows the device object from construction through Init and Terminate to its destructor. Init
 * sets up ring buffers, semaphores and a listener for the device list; Terminate removes the
 * listener and unloads the hardware layer but keeps the buffers for the next Init. Most tests use
 * fake hardware that counts calls and listeners and can refuse single operations. The last one
 * unloads a real PulseAudio sink to see the removal arrive from another thread.
 */
#include <gtest/gtest.h>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device/pulse_audio_hardware.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioDevice;
using Inspect = DataPlaneWebrtc::PulseAudioDeviceInspector;
using InitStatus = webrtc::AudioDeviceGeneric::InitStatus;

// One output and one input device, both defaults and neither virtual. The device shares the fake
// with the fixture, so hw can still be questioned after the device is destroyed.
class DeviceInitTest : public ::testing::Test {
protected:
    DeviceInitTest() {
        speakers = hw->AddDevice(FakeDevice::Make("Speakers", 0, 2));
        mic = hw->AddDevice(FakeDevice::Make("Mic", 1, 0));
        hw->SetDefaultDevice(false, speakers);
        hw->SetDefaultDevice(true, mic);
    }

    audiotest::LogCapture log;
    std::shared_ptr<FakeAudioHardware> hw = std::make_shared<FakeAudioHardware>();
    AudioDeviceID speakers = 0;
    AudioDeviceID mic = 0;
    std::unique_ptr<PulseAudioDevice> device = std::make_unique<PulseAudioDevice>(hw);
};

TEST_F(DeviceInitTest, FreshObject) {
    EXPECT_FALSE(device->Initialized());
    EXPECT_FALSE(device->Playing());
    EXPECT_FALSE(device->Recording());
    EXPECT_FALSE(device->PlayoutIsInitialized());
    EXPECT_FALSE(device->RecordingIsInitialized());
    // Each variable starts with a value other than the expected one, so a getter that returns 0
    // without writing its result is caught.
    bool stereo = false;
    ASSERT_EQ(device->StereoPlayout(stereo), 0);
    EXPECT_TRUE(stereo);
    ASSERT_EQ(device->StereoRecording(stereo), 0);
    EXPECT_FALSE(stereo);
    webrtc::AudioDeviceModule::AudioLayer layer = webrtc::AudioDeviceModule::kDummyAudio;
    ASSERT_EQ(device->ActiveAudioLayer(layer), 0);
    EXPECT_EQ(layer, webrtc::AudioDeviceModule::kPlatformDefaultAudio);
    uint16_t delay = 99;
    ASSERT_EQ(device->PlayoutDelay(delay), 0);
    EXPECT_EQ(delay, 0);
    EXPECT_TRUE(log.Contains("PulseAudioDevice created"));
    EXPECT_TRUE(log.Contains("PulseAudioMixerManager created"));
}

TEST_F(DeviceInitTest, StereoSettersStoreTheChannelCount) {
    bool stereo = false;
    device->SetStereoRecording(true);
    device->StereoRecording(stereo);
    EXPECT_TRUE(stereo);
    device->SetStereoRecording(false);
    device->StereoRecording(stereo);
    EXPECT_FALSE(stereo);
    device->SetStereoPlayout(false);
    device->StereoPlayout(stereo);
    EXPECT_FALSE(stereo);
}

// The delay and the latency are added before rounding: 10000 + 21332 = 31332 us gives 31 ms. Half
// a millisecond rounds up, so 10500 gives 11 while 10499 gives 10.
TEST_F(DeviceInitTest, PlayoutDelayRoundsToTheNearestMillisecond) {
    struct Case {
        int32_t delayUs;
        uint32_t latencyUs;
        uint16_t ms;
    };
    const Case cases[] = {{10499, 0, 10}, {10500, 0, 11}, {0, 21332, 21}, {10000, 21332, 31}, {499, 0, 0}};
    for (const auto& c : cases) {
        // The fields are written directly, so no stream has to run to produce exact values.
        Inspect::SetRenderDelay(*device, c.delayUs, c.latencyUs);
        uint16_t delay = 0;
        ASSERT_EQ(device->PlayoutDelay(delay), 0);
        EXPECT_EQ(delay, c.ms) << c.delayUs << " + " << c.latencyUs;
    }
}

// The ring storage belongs to the object, not to one Init/Terminate cycle, which is why the
// addresses must be equal after the second round. The listener does belong to the cycle: its count
// goes 1, 0, 1 and must never reach 2.
TEST_F(DeviceInitTest, InitTwiceAndAfterTerminateCreatesNothingNew) {
    ASSERT_EQ(device->Init(), InitStatus::OK);
    EXPECT_TRUE(device->Initialized());
    EXPECT_EQ(Inspect::RenderRingSamples(*device), 4096);
    EXPECT_EQ(Inspect::CaptureRingSamples(*device), 65536);
    EXPECT_TRUE(Inspect::SemaphoresCreated(*device));
    const void* render = Inspect::RenderRingStorage(*device);
    const void* capture = Inspect::CaptureRingStorage(*device);
    EXPECT_EQ(hw->ListenerCount(kAudioObjectSystemObject, kAudioHardwarePropertyDevices), 1);

    // Taken after the first Init, so an unchanged count shows that the repeated Init returns
    // before it reaches the hardware.
    const int calls = hw->CallCount();
    ASSERT_EQ(device->Init(), InitStatus::OK);
    EXPECT_EQ(hw->CallCount(), calls) << "a second Init touches nothing";
    EXPECT_EQ(hw->ListenerCount(kAudioObjectSystemObject, kAudioHardwarePropertyDevices), 1);

    ASSERT_EQ(device->Terminate(), 0);
    EXPECT_FALSE(device->Initialized());
    EXPECT_EQ(hw->ListenerCount(kAudioObjectSystemObject, kAudioHardwarePropertyDevices), 0);
    EXPECT_EQ(hw->UnloadCount(), 1);
    ASSERT_EQ(device->Init(), InitStatus::OK);
    EXPECT_EQ(Inspect::RenderRingStorage(*device), render);
    EXPECT_EQ(Inspect::CaptureRingStorage(*device), capture);
    EXPECT_EQ(hw->ListenerCount(kAudioObjectSystemObject, kAudioHardwarePropertyDevices), 1);
    ASSERT_EQ(device->Terminate(), 0);
}

// Without a preceding Init there is no listener to remove and nothing to unload, so the call must
// succeed without touching the hardware.
TEST_F(DeviceInitTest, TerminateBeforeInitTouchesNothing) {
    const int calls = hw->CallCount();
    EXPECT_EQ(device->Terminate(), 0);
    EXPECT_EQ(hw->CallCount(), calls);
    EXPECT_EQ(hw->UnloadCount(), 0);
}

// Recording is checked before playout, so with both running just the recording message appears. A
// refused Terminate leaves the device initialised, and it can be called again once the streams
// have stopped.
TEST_F(DeviceInitTest, TerminateRefusesWhileRunning) {
    ASSERT_EQ(device->Init(), InitStatus::OK);
    Inspect::SetRunning(*device, true, true);
    EXPECT_EQ(device->Terminate(), -1);
    EXPECT_TRUE(log.Contains("Recording must be stopped"));
    EXPECT_FALSE(log.Contains("Playback must be stopped"));
    EXPECT_TRUE(device->Initialized());
    Inspect::SetRunning(*device, false, true);
    EXPECT_EQ(device->Terminate(), -1);
    EXPECT_TRUE(log.Contains("Playback must be stopped"));
    // Without this reset Terminate would go on refusing, although no stream was ever started.
    Inspect::SetRunning(*device, false, false);
    EXPECT_EQ(device->Terminate(), 0);
}

// The model is matched by its beginning: "MacBookPro" with or without a number counts,
// "MacBook10,1" does not. In the last row the read itself fails, so the flag must stay false even
// though the string would match.
TEST_F(DeviceInitTest, HardwareModelDecidesMacBookPro) {
    struct Case {
        const char* model;
        int result;
        bool macBookPro;
    };
    const Case cases[] = {{"MacBookPro11,1", 0, true},  {"MacBookPro", 0, true}, {"MacBookAir7,2", 0, false},
                          {"MacBook10,1", 0, false},     {"ThinkPad X1", 0, false}, {"MacBookPro11,1", -1, false}};
    for (const auto& c : cases) {
        // Cleared for each row, so that a line logged by an earlier one cannot satisfy the check.
        log.Clear();
        hw->SetHardwareModel(c.model, c.result);
        PulseAudioDevice d(hw);
        ASSERT_EQ(d.Init(), InitStatus::OK) << c.model;
        EXPECT_EQ(Inspect::IsMacBookPro(d), c.macBookPro) << c.model;
        if (c.result != 0) EXPECT_TRUE(log.Contains("Error in sysctlbyname(): -1"));
        else EXPECT_TRUE(log.Contains(std::string("Hardware model: ") + c.model));
    }
}

// Three failures with different weight: the first stops Init, the second is just logged, and the
// third makes Terminate return -1 although it does its work. The order matters, since the last
// step needs the Init that succeeded in the second.
TEST_F(DeviceInitTest, FailuresOfTheHardwareLayer) {
    // The notification thread cannot be set up: status 3, not initialised.
    hw->Fail(kAudioObjectSystemObject, kAudioHardwarePropertyRunLoop, kAudioHardwareIllegalOperationError,
             FakeAudioHardware::Call::Set);
    EXPECT_EQ(device->Init(), InitStatus::OTHER_ERROR);
    EXPECT_FALSE(device->Initialized());
    EXPECT_TRUE(log.Contains("Error in AudioObjectSetPropertyData: epon"));
    // Failures stay in force until cleared, so this is needed before Init can be tried again.
    hw->ClearFailures();

    // A refused device-list registration is logged; Init still succeeds.
    hw->Fail(kAudioObjectSystemObject, kAudioHardwarePropertyDevices, kAudioHardwareUnspecifiedError,
             FakeAudioHardware::Call::AddListener);
    EXPECT_EQ(device->Init(), InitStatus::OK);
    EXPECT_TRUE(log.Contains("Error in AudioObjectAddPropertyListener( kAudioObjectSystemObject, &propertyAddress, "
                             "&objectListenerProc, this)"));
    hw->ClearFailures();

    // A refused unload: -1, yet terminated, and a device must be chosen again.
    ASSERT_EQ(device->SetPlayoutDevice(0), 0);
    ASSERT_EQ(device->SetRecordingDevice(0), 0);
    hw->Fail(kAudioObjectSystemObject, FakeAudioHardware::kUnloadSelector, kAudioHardwareUnspecifiedError,
             FakeAudioHardware::Call::Set);
    EXPECT_EQ(device->Terminate(), -1);
    EXPECT_TRUE(log.Contains("Error in AudioHardwareUnload(): 11910497116"));
    EXPECT_FALSE(device->Initialized());
    EXPECT_FALSE(Inspect::OutputChosen(*device));
    EXPECT_FALSE(Inspect::InputChosen(*device));
}

// Speaker and microphone are opened through the device and must be closed by Terminate, without
// separate calls for either.
TEST_F(DeviceInitTest, TerminateClosesTheMixer) {
    ASSERT_EQ(device->Init(), InitStatus::OK);
    ASSERT_EQ(device->InitSpeaker(), 0);
    ASSERT_EQ(device->InitMicrophone(), 0);
    EXPECT_TRUE(device->SpeakerIsInitialized());
    ASSERT_EQ(device->Terminate(), 0);
    EXPECT_FALSE(device->SpeakerIsInitialized());
    EXPECT_FALSE(device->MicrophoneIsInitialized());
}

// The listener is registered with the object's own address, so one left behind would later call
// into a destroyed device. The destructor therefore has to do the work of Terminate when the
// caller has not.
TEST_F(DeviceInitTest, DestroyingTerminatesWhatInitSetUp) {
    ASSERT_EQ(device->Init(), InitStatus::OK);
    device.reset();
    EXPECT_EQ(hw->ListenerCount(kAudioObjectSystemObject, kAudioHardwarePropertyDevices), 0);
    EXPECT_EQ(hw->UnloadCount(), 1);
    EXPECT_TRUE(log.Contains("~PulseAudioDevice destroyed"));
    EXPECT_TRUE(log.Contains("~PulseAudioMixerManager destroyed"));
}

// Removing the microphone must affect capture alone; the speaker stays alive and initialised. The
// removal is announced with an explicit Notify, and its effects are expected as soon as that call
// returns, so there is no waiting here.
TEST_F(DeviceInitTest, DeviceListNotificationMarksARemovedDeviceGone) {
    ASSERT_EQ(device->Init(), InitStatus::OK);
    ASSERT_EQ(device->InitSpeaker(), 0);
    ASSERT_EQ(device->InitMicrophone(), 0);
    hw->RemoveDevice(mic);
    hw->Notify(kAudioObjectSystemObject,
               {{kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMaster}});
    EXPECT_TRUE(log.Contains("Capture device is not alive (probably removed)"));
    EXPECT_EQ(Inspect::CaptureAlive(*device), 0);
    EXPECT_EQ(Inspect::RenderAlive(*device), 1);
    EXPECT_FALSE(device->MicrophoneIsInitialized());
    EXPECT_TRUE(device->SpeakerIsInitialized());
    ASSERT_EQ(device->Terminate(), 0);
}

// Over a real server: unloading the sink is seen on the hardware layer's own thread.
TEST(DeviceInitOnPulse, UnloadedSinkIsNoticed) {
    audiotest::LogCapture log;
    sendertest::PulseAudioServer server;
    ASSERT_TRUE(audiotest::StartPulse(server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
    PulseAudioDevice device;
    ASSERT_EQ(device.Init(), InitStatus::OK);
    ASSERT_EQ(device.InitSpeaker(), 0);
    ASSERT_EQ(device.InitMicrophone(), 0);
    // Makes sure the microphone really is the monitor of the sink about to be unloaded; otherwise
    // its removal would prove nothing.
    ASSERT_EQ(Inspect::InputID(device), PulseAudioHardware::kSourceIdBase + 1);

    std::string modules = server.pactl("list short modules");
    std::string module;
    // Goes through the listing line by line. If the last line has no newline, end is npos: substr
    // then stops at the end of the text, and pos is set to the size to finish the loop.
    for (size_t pos = 0; pos < modules.size();) {
        size_t end = modules.find('\n', pos);
        std::string line = modules.substr(pos, end - pos);
        if (line.find("sink_name=virtual_out") != std::string::npos) module = line.substr(0, line.find('\t'));
        pos = end == std::string::npos ? modules.size() : end + 1;
    }
    ASSERT_FALSE(module.empty()) << modules;
    server.pactl("unload-module " + module);

    // The news comes on another thread, so the state is polled for up to the default ten seconds.
    // Unloading one module takes away both the sink and its monitor, hence both directions must
    // close.
    EXPECT_TRUE(audiotest::WaitFor([&] { return !device.MicrophoneIsInitialized() && !device.SpeakerIsInitialized(); }));
    EXPECT_TRUE(log.Contains("Capture device is not alive (probably removed)"));
    EXPECT_TRUE(log.Contains("Render device is not alive (probably removed)"));
    EXPECT_EQ(device.Terminate(), 0);
}

}  // namespace
