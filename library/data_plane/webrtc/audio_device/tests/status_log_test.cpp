/*
 * Checks how an audio status code becomes log text and at which severities that text is written.
 * The first test feeds codes straight to the formatter. The second passes them by pointer through
 * the device's logging function and searches the captured log for the message, a colon and the
 * formatted status.
 */
#include <gtest/gtest.h>

#include "audio_device/audio_status_log.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device_testing/audio_test_support.h"

namespace {

using namespace audiohal;
using DataPlaneWebrtc::FormatAudioStatus;
using DataPlaneWebrtc::PulseAudioDevice;

TEST(StatusLog, StatusBytesAreSignedDecimalsFromTheTop) {
    struct Case {
        OSStatus status;
        const char* text;
    };
    // The bytes are joined without a separator: 0x80FF7F01 splits into -128, -1, 127 and 1, which
    // reads as -128-11271.
    const Case cases[] = {
        {static_cast<OSStatus>(FourCC("who?")), "11910411163"},
        {-50, "-1-1-1-50"},
        {0, "0000"},
        {static_cast<OSStatus>(0x80FF7F01), "-128-11271"},
        {kAudioHardwareBadDeviceError, "33100101118"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAudioStatus(c.status), c.text) << c.status;
}

TEST(StatusLog, WritesAtErrorWarningVerboseOnly) {
    audiotest::LogCapture log;
    OSStatus ok = 0;
    PulseAudioDevice::LogCoreAudioStatus(rtc::LS_INFO, "Quiet call", &ok);
    EXPECT_FALSE(log.Contains("Quiet call"));
    PulseAudioDevice::LogCoreAudioStatus(rtc::LS_ERROR, "Error in SomeCall()", &ok);
    EXPECT_TRUE(log.Contains("Error in SomeCall(): 0000"));
    OSStatus param = kAudio_ParamError;
    PulseAudioDevice::LogCoreAudioStatus(rtc::LS_WARNING, "Warned call", &param);
    EXPECT_TRUE(log.Contains("Warned call: -1-1-1-50"));
    PulseAudioDevice::LogCoreAudioStatus(rtc::LS_VERBOSE, "Verbose call", &param);
    EXPECT_TRUE(log.Contains("Verbose call: -1-1-1-50"));
}

}  // namespace
