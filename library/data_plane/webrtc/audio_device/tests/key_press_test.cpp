#include <gtest/gtest.h>

#include "audio_device/fake_audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using Inspect = DataPlaneWebrtc::PulseAudioDeviceInspector;

// Typing is read from the X server's key map: a key that went down since the last look counts
// once, however long it is held.
TEST(KeyPress, NewlyPressedKeysCountOnce) {
    sendertest::XvfbServer x;
    ASSERT_TRUE(x.start(640, 480));
    DataPlaneWebrtc::PulseAudioDevice device(std::make_shared<audiohal::FakeAudioHardware>());
    Inspect::StartKeySampler(device);
    EXPECT_FALSE(Inspect::DetectKeyPress(device));

    auto xdotool = [&](const std::string& args) {
        int rc = 1;
        sendertest::runCommand("DISPLAY=" + x.display() + " xdotool " + args + " 2>/dev/null", &rc);
        return rc == 0;
    };
    ASSERT_TRUE(xdotool("keydown a"));
    EXPECT_TRUE(audiotest::WaitFor([&] { return Inspect::DetectKeyPress(device); }, std::chrono::seconds(5)));
    EXPECT_FALSE(Inspect::DetectKeyPress(device)) << "held down: not new";
    ASSERT_TRUE(xdotool("keyup a"));
    EXPECT_TRUE(audiotest::WaitFor([&] { return !Inspect::DetectKeyPress(device); }));

    // A key outside the watched block (keypad Enter, X key code 104) is not typing.
    ASSERT_TRUE(xdotool("keydown KP_Enter"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(Inspect::DetectKeyPress(device));
    xdotool("keyup KP_Enter");
}

TEST(KeyPress, WithoutADisplayNothingIsTyped) {
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    DataPlaneWebrtc::PulseAudioDevice device(std::make_shared<audiohal::FakeAudioHardware>());
    Inspect::StartKeySampler(device);
    EXPECT_FALSE(Inspect::DetectKeyPress(device));
    EXPECT_FALSE(Inspect::DetectKeyPress(device));
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
