/*
 * Checks that starting a recording moves the system's default input and output to the virtual
 * device, and that stopping moves back what the device itself switched. The first group runs on a
 * private PulseAudio daemon and reads the defaults through pactl; the second uses fake hardware to
 * inject failures. While defaults are switched, the previous ones are kept in a file, so that a
 * later Init can restore them if no stop ever ran. A choice made by the user in the meantime has
 * to survive the stop.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::PulseAudioDevice;
using InitStatus = webrtc::AudioDeviceGeneric::InitStatus;

// Reduces the output of pactl info to one string that a test can compare in a single step. The two
// lines are appended in the order they are printed, sink first, so "Default Sink: speakers" and
// "Default Source: speakers.monitor" give "speakers speakers.monitor".
std::string defaults(const sendertest::PulseAudioServer& server) {
    std::string info = server.pactl("info");
    std::string result;
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 can match at the start of the line and nowhere else, which makes
        // it a prefix test; 14 is the length of that prefix.
        if (line.rfind("Default Sink: ", 0) == 0) result += line.substr(14) + " ";
        if (line.rfind("Default Source: ", 0) == 0) result += line.substr(16);
    }
    return result;  // "sink source"
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Gives each test its own daemon with three sinks, the virtual one in the middle and "speakers" as
// default. The headphones sink stands for a choice that is neither the original default nor the
// virtual device.
class DefaultDevicesOnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audiotest::StartPulse(
            server, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}, {"headphones", "Headphones"}}));
        ASSERT_EQ(defaults(server), "speakers speakers.monitor");
    }
    std::unique_ptr<PulseAudioDevice> makeDevice() {
        auto device = std::make_unique<PulseAudioDevice>();
        // The path has to be set before Init, because Init is what restores defaults left in that
        // file.
        device->SetSavedDefaultsPath(saved);
        EXPECT_EQ(device->Init(), InitStatus::OK);
        EXPECT_EQ(device->SetRecordingDevice(0), 0);
        EXPECT_EQ(device->SetPlayoutDevice(0), 0);
        return device;
    }

    audiotest::LogCapture log;
    sendertest::PulseAudioServer server;
    sendertest::TempDir dir;
    // Declared after dir, whose path it needs. The state directory is not created here, so the
    // device has to make it when it saves.
    std::string saved = dir.path() + "/state/audio-defaults";
};

TEST_F(DefaultDevicesOnPulse, RecordingSwitchesToTheVirtualDeviceAndBack) {
    auto device = makeDevice();
    ASSERT_EQ(device->InitRecording(), 0);
    // InitRecording has already run at this point; the switch belongs to StartRecording.
    EXPECT_EQ(defaults(server), "speakers speakers.monitor") << "set-up switches nothing";
    ASSERT_EQ(device->StartRecording(), 0);
    EXPECT_EQ(defaults(server), "virtual_out virtual_out.monitor");
    ASSERT_TRUE(exists(saved));
    std::ifstream file(saved);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("input speakers.monitor"), std::string::npos) << content;
    EXPECT_NE(content.find("output speakers"), std::string::npos) << content;

    // The first start may have logged this text already, so the second start is compared with the
    // count so far, not with zero.
    const int switches = log.Count("ChangeDefaultDevices");
    EXPECT_EQ(device->StartRecording(), 0);
    EXPECT_EQ(log.Count("ChangeDefaultDevices"), switches) << "a second start switches nothing";

    ASSERT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(defaults(server), "speakers speakers.monitor");
    // The file exists just while defaults are switched. If it outlived a normal stop, the next
    // Init would take it for an unfinished run.
    EXPECT_FALSE(exists(saved));
    EXPECT_EQ(device->Terminate(), 0);
}

// The two directions are judged separately at the stop. The output no longer points at the virtual
// sink, so "headphones" stays; the input still points at virtual_out.monitor, so it returns to
// speakers.monitor.
TEST_F(DefaultDevicesOnPulse, ChoiceMadeWhileRecordingStays) {
    auto device = makeDevice();
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    server.pactl("set-default-sink headphones");
    ASSERT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(defaults(server), "headphones speakers.monitor");
}

// The output is virtual before the device starts, so there is no user's output to remember. Had
// virtual_out been saved as the user's choice, a later restore would bring it back as if it had
// been picked.
TEST_F(DefaultDevicesOnPulse, VirtualDeviceAlreadyDefaultIsNotTakenForTheUsers) {
    server.pactl("set-default-sink virtual_out");
    auto device = makeDevice();
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    EXPECT_EQ(defaults(server), "virtual_out virtual_out.monitor");
    ASSERT_EQ(device->StopRecording(), 0);
    // Only the input was switched, so only the input is put back.
    EXPECT_EQ(defaults(server), "virtual_out speakers.monitor");
}

TEST_F(DefaultDevicesOnPulse, DefaultsLeftByAnEarlierRunAreRestoredAtInit) {
    // An ofstream does not create directories, so the parent must exist before the file is
    // written.
    mkdir((dir.path() + "/state").c_str(), 0700);
    {
        // The inner block closes the file, and so flushes it, before Init reads it.
        std::ofstream file(saved);
        file << "output headphones\ninput speakers.monitor\n";
    }
    // Both defaults are put on the virtual device, the state a run leaves behind when it ends
    // without a stop.
    server.pactl("set-default-sink virtual_out");
    server.pactl("set-default-source virtual_out.monitor");
    auto device = makeDevice();
    EXPECT_EQ(defaults(server), "headphones speakers.monitor");
    EXPECT_FALSE(exists(saved));
}

// When the sink is unloaded its monitor goes too, and capture has to end by itself. The stop that
// follows must not sit out a timeout waiting for a stream that is already gone.
TEST_F(DefaultDevicesOnPulse, UnloadingTheVirtualSinkEndsCaptureAndStopDoesNotWait) {
    auto device = makeDevice();
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    ASSERT_TRUE(device->Recording());
    std::string modules = server.pactl("list short modules");
    std::string module;
    std::istringstream lines(modules);
    std::string line;
    while (std::getline(lines, line)) {
        // In the short listing the module number is the first tab-separated field, and the
        // arguments given at load time show which module made the sink.
        if (line.find("sink_name=virtual_out") != std::string::npos) module = line.substr(0, line.find('\t'));
    }
    ASSERT_FALSE(module.empty());
    server.pactl("unload-module " + module);
    EXPECT_TRUE(audiotest::WaitFor([&] { return !device->Recording(); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->StopRecording(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(log.Contains("Timed out stopping"));
}

// Cases the sound server cannot be made to produce, on the fake.
class DefaultDevicesTest : public ::testing::Test {
protected:
    // Four devices, with separate virtual ones for output and input; Make takes the name, then
    // input channels, then output channels. The real speakers and microphone start as defaults, so
    // a switch shows up as a changed id.
    DefaultDevicesTest() {
        speakers = hw->AddDevice(FakeDevice::Make("Speakers", 0, 2));
        mic = hw->AddDevice(FakeDevice::Make("Mic", 1, 0));
        virtualOut = hw->AddDevice(FakeDevice::Make("Hollisade Audio", 0, 2));
        virtualIn = hw->AddDevice(FakeDevice::Make("Monitor of Hollisade Audio", 2, 0));
        hw->SetDefaultDevice(false, speakers);
        hw->SetDefaultDevice(true, mic);
        device->SetSavedDefaultsPath("");
        EXPECT_EQ(device->Init(), InitStatus::OK);
        EXPECT_EQ(device->SetRecordingDevice(0), 0);
    }
    // Some tests end while still recording, so the stream is stopped here, before the members are
    // destroyed.
    ~DefaultDevicesTest() override { device->StopRecording(); }

    audiotest::LogCapture log;
    std::shared_ptr<FakeAudioHardware> hw = std::make_shared<FakeAudioHardware>();
    AudioDeviceID speakers, mic, virtualOut, virtualIn;
    std::unique_ptr<PulseAudioDevice> device = std::make_unique<PulseAudioDevice>(hw);
};

// A start that fails must leave neither default moved nor the recording flag set. The retry works
// without another InitRecording, so the failure must not undo the initialisation either.
TEST_F(DefaultDevicesTest, FailedStartGivesTheDefaultsBack) {
    ASSERT_EQ(device->InitRecording(), 0);
    hw->FailDeviceStart(kAudioHardwareUnspecifiedError);
    EXPECT_EQ(device->StartRecording(), -1);
    EXPECT_EQ(hw->DefaultDevice(false), speakers);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_FALSE(device->Recording());
    hw->FailDeviceStart(0);
    EXPECT_EQ(device->StartRecording(), 0) << "a later start works";
    EXPECT_EQ(hw->DefaultDevice(true), virtualIn);
}

// The output is virtual at the stop, but not through this device, as no start took place. Being
// virtual is therefore not reason enough to restore; the device must have made the switch itself.
TEST_F(DefaultDevicesTest, StopWithoutStartRestoresNothing) {
    ASSERT_EQ(device->InitRecording(), 0);
    hw->SetDefaultDevice(false, virtualOut);  // whatever the user has now stays
    EXPECT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(hw->DefaultDevice(false), virtualOut);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_FALSE(log.Contains("Error in AudioObjectSetPropertyData(kAudioObjectSystemObject"));
}

// Answering the question may involve trying out the microphone, but nothing of that may remain: no
// moved default, no IO proc on the virtual input and no initialised state.
TEST_F(DefaultDevicesTest, RecordingIsAvailableIsOnlyAQuestion) {
    bool available = false;
    ASSERT_EQ(device->RecordingIsAvailable(available), 0);
    EXPECT_TRUE(available);
    EXPECT_EQ(hw->DefaultDevice(false), speakers);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_EQ(hw->IOProcCount(virtualIn), 0);
    EXPECT_FALSE(device->RecordingIsInitialized());
    EXPECT_FALSE(device->MicrophoneIsInitialized());
}

// A refused input switch also holds back the output switch, although a virtual output exists, and
// the recording starts all the same. The failure is cleared before the stop so that an unwanted
// restore would go through and be noticed.
TEST_F(DefaultDevicesTest, FailedInputSwitchLeavesTheOutputAloneAndRecordingStarts) {
    ASSERT_EQ(device->InitRecording(), 0);
    hw->Fail(kAudioObjectSystemObject, kAudioHardwarePropertyDefaultInputDevice, kAudioHardwareUnspecifiedError,
             FakeAudioHardware::Call::Set);
    EXPECT_EQ(device->StartRecording(), 0);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_EQ(hw->DefaultDevice(false), speakers);
    hw->ClearFailures();
    EXPECT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_EQ(hw->DefaultDevice(false), speakers);
}

// A missing virtual input does not hold back the output, unlike a refused input switch in the test
// above.
TEST_F(DefaultDevicesTest, OnlyTheDirectionThatHasAVirtualDeviceIsSwitched) {
    hw->RemoveDevice(virtualIn);
    hw->SetDefaultDevice(true, mic);
    ASSERT_EQ(device->InitRecording(), 0);
    ASSERT_EQ(device->StartRecording(), 0);
    EXPECT_EQ(hw->DefaultDevice(true), mic);
    EXPECT_EQ(hw->DefaultDevice(false), virtualOut);
    ASSERT_EQ(device->StopRecording(), 0);
    EXPECT_EQ(hw->DefaultDevice(false), speakers);
}

}  // namespace
