/*
 * Raises H.264 formats that declare less than level 4 to level 4 and keeps their profile; other
 * codecs, unreadable ids and higher levels pass unchanged.
 */
#include "video_testing/h264_levels.h"

#include "api/video_codecs/h264_profile_level_id.h"
#include "media/base/media_constants.h"

namespace videotesting {

std::vector<webrtc::SdpVideoFormat> WithFullHdH264Levels(std::vector<webrtc::SdpVideoFormat> formats) {
    for (webrtc::SdpVideoFormat& format : formats) {
        if (format.name != cricket::kH264CodecName) continue;
        auto profileLevel = webrtc::ParseSdpForH264ProfileLevelId(format.parameters);
        if (!profileLevel || profileLevel->level >= webrtc::H264Level::kLevel4) continue;
        // For example, 42e01f (level 3.1) becomes 42e028.
        profileLevel->level = webrtc::H264Level::kLevel4;
        if (auto text = webrtc::H264ProfileLevelIdToString(*profileLevel)) format.parameters["profile-level-id"] = *text;
    }
    return formats;
}

}  // namespace videotesting
