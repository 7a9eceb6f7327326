// Properties of our encoder session (the libavcodec-backed stand-in for the platform's compression
// session): a key and a plain value, set one at a time. A session answers each write with a status;
// a failed write is logged here and otherwise ignored, as the encoder goes on configuring.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace DataPlaneWebrtc {

// Keys, named after the platform's compression properties the encoder was written against.
inline constexpr const char* kVTCompressionPropertyKey_RealTime = "RealTime";
inline constexpr const char* kVTCompressionPropertyKey_AllowFrameReordering = "AllowFrameReordering";
inline constexpr const char* kVTCompressionPropertyKey_MaxKeyFrameInterval = "MaxKeyFrameInterval";
inline constexpr const char* kVTCompressionPropertyKey_MaxKeyFrameIntervalDuration = "MaxKeyFrameIntervalDuration";
inline constexpr const char* kVTCompressionPropertyKey_AverageBitRate = "AverageBitRate";
inline constexpr const char* kVTCompressionPropertyKey_ProfileLevel = "ProfileLevel";

// What a session receives: a 32-bit number, a 64-bit number (unsigned values are widened into it),
// a flag or a text.
using SessionPropertyValue = std::variant<int32_t, int64_t, bool, std::string>;

class VTSession {
public:
    virtual ~VTSession() = default;
    // 0 on success, a negative status otherwise.
    virtual int SetProperty(const std::string& key, const SessionPropertyValue& value) = 0;
};

// UTF-8 text of a platform string; ours are UTF-8 already. A null string is a programming error.
std::string CfStringToStdString(const char* cf_string);

void SetSessionProperty(VTSession* session, const char* key, int32_t value);
void SetSessionProperty(VTSession* session, const char* key, uint32_t value);
void SetSessionProperty(VTSession* session, const char* key, bool value);
void SetSessionProperty(VTSession* session, const char* key, const char* value);

}  // namespace DataPlaneWebrtc
