// The H.264 level a far end in the tests announces for what it receives. The engine's H.264 decoder
// decodes every level, but its factory names level 3.1, and a sender keeps its picture within the
// level the answer names: 3.1 would take a 1920x1080 picture down to 1280x720. A far end that stands
// in for a receiver of full HD says so.
#pragma once

#include <vector>

#include "api/video_codecs/sdp_video_format.h"

namespace videotesting {

// Each H.264 format below level 4.0 named at level 4.0, the other formats unchanged.
std::vector<webrtc::SdpVideoFormat> WithFullHdH264Levels(std::vector<webrtc::SdpVideoFormat> formats);

}  // namespace videotesting
