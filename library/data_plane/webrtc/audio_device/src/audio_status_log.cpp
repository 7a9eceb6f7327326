/*
 * Turns a hardware status into text and logs it after a message, at error, warning or verbose
 * severity; other severities are dropped.
 */
#include "audio_device/audio_status_log.h"

#include "rtc_base/checks.h"

namespace DataPlaneWebrtc {

// Prints each byte as a signed decimal, highest byte first and unseparated: 0 gives "0000", and
// -50 (0xFFFFFFCE) gives "-1-1-1-50".
std::string FormatAudioStatus(audiohal::OSStatus status) {
    const auto bits = static_cast<uint32_t>(status);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string(static_cast<int>(static_cast<int8_t>((bits >> shift) & 0xFF)));
    }
    return text;
}

void LogCoreAudioStatus(rtc::LoggingSeverity severity, const char* message, const audiohal::OSStatus* status) {
    RTC_DCHECK(message != nullptr);
    RTC_DCHECK(status != nullptr);
    if (message == nullptr || status == nullptr) return;
    // RTC_LOG needs the severity's literal name, hence one case each.
    switch (severity) {
        case rtc::LS_ERROR: RTC_LOG(LS_ERROR) << message << ": " << FormatAudioStatus(*status); break;
        case rtc::LS_WARNING: RTC_LOG(LS_WARNING) << message << ": " << FormatAudioStatus(*status); break;
        case rtc::LS_VERBOSE: RTC_LOG(LS_VERBOSE) << message << ": " << FormatAudioStatus(*status); break;
        default: break;
    }
}

}  // namespace DataPlaneWebrtc
