// One log line for a failed hardware-layer call: the message, ": ", then the four bytes of the
// status from the most significant down, each as a signed decimal number with nothing between
// ('who?' gives "11910411163", -50 gives "-1-1-1-50"). Error, warning and verbose severities write;
// any other writes nothing.
#pragma once

#include <string>

#include "audio_device/audio_hardware.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

std::string FormatAudioStatus(audiohal::OSStatus status);
void LogCoreAudioStatus(rtc::LoggingSeverity severity, const char* message, const audiohal::OSStatus* status);

}  // namespace DataPlaneWebrtc
