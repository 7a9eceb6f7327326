/*
 * Sets typed properties on a VideoToolbox session: the overloads wrap their value and pass it to
 * one helper, which sets it and logs a refusal. The status is not returned, so a caller learns of
 * a failure from the log alone.
 */
#include "codec/session_properties.h"

#include "rtc_base/checks.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {
namespace {

template <typename Shown>
void setAndLog(VTSession* session, const char* key, const SessionPropertyValue& value, const Shown& shown) {
    // A null session aborts; a non-zero status is logged and the call returns normally.
    RTC_CHECK(session);
    const int status = session->SetProperty(CfStringToStdString(key), value);
    if (status != 0) {
        RTC_LOG(LS_ERROR) << "VTSessionSetProperty failed to set: " << CfStringToStdString(key) << " to " << shown
                          << ": " << status;
    }
}

}  // namespace

std::string CfStringToStdString(const char* cf_string) {
    RTC_CHECK(cf_string);
    return std::string(cf_string);
}

void SetSessionProperty(VTSession* session, const char* key, int32_t value) {
    setAndLog(session, key, SessionPropertyValue(value), value);
}

void SetSessionProperty(VTSession* session, const char* key, uint32_t value) {
    // Widened without sign extension: 4000000000 stays 4000000000.
    setAndLog(session, key, SessionPropertyValue(static_cast<int64_t>(static_cast<uint64_t>(value))), value);
}

void SetSessionProperty(VTSession* session, const char* key, bool value) {
    setAndLog(session, key, SessionPropertyValue(value), value ? 1 : 0);
}

// Without this overload a string literal would convert to bool and set a flag instead. A null
// value aborts.
void SetSessionProperty(VTSession* session, const char* key, const char* value) {
    setAndLog(session, key, SessionPropertyValue(CfStringToStdString(value)), CfStringToStdString(value));
}

}  // namespace DataPlaneWebrtc
