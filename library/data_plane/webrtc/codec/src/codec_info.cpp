/*
 * Carries codec descriptions and encoder settings between the codec layer's own types and
 * WebRTC's. A codec is a name plus a sorted map of text parameters; it can be built from an SDP
 * format, turned back into one, compared, hashed and stored as JSON. Encoder settings take the
 * picture size from the engine's codec but choose their own bitrates from it.
 */
#include "codec/codec_info.h"

#include <functional>

#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

RTCVideoCodecInfo::RTCVideoCodecInfo(std::string name, std::optional<Parameters> parameters)
    : mName(std::move(name)), mParameters(parameters ? std::move(*parameters) : Parameters()) {
    RTC_LOG(LS_INFO) << "'RTCVideoCodecInfo' name:'" << mName << "'";
    // Moving the map out leaves the optional engaged, so this test still tells whether parameters
    // were given; the loop must read the member, as the argument's map has been moved from.
    if (parameters) {
        for (const auto& [key, value] : mParameters) RTC_LOG(LS_INFO) << "value:'" << value << "', key:'" << key << "'";
    }
}

RTCVideoCodecInfo::RTCVideoCodecInfo(const webrtc::SdpVideoFormat& format)
    : RTCVideoCodecInfo(format.name, Parameters(format.parameters.begin(), format.parameters.end())) {}

webrtc::SdpVideoFormat RTCVideoCodecInfo::nativeSdpVideoFormat() const {
    webrtc::SdpVideoFormat::Parameters parameters;
    for (const auto& [key, value] : mParameters) {
        RTC_LOG(LS_INFO) << "'RTCVideoCodecInfo::nativeSdpVideoFormat' parameter key:'" << key << "' value:'" << value
                         << "' ";
        parameters[key] = value;
    }
    return webrtc::SdpVideoFormat(mName, parameters);
}

bool RTCVideoCodecInfo::isEqualToCodecInfo(const RTCVideoCodecInfo* other) const {
    return other && mName == other->mName && mParameters == other->mParameters;
}

// Built from the same name and parameters that isEqualToCodecInfo compares, so equal codecs hash
// alike; with no parameters the result is the name's hash alone.
size_t RTCVideoCodecInfo::hash() const {
    size_t parametersHash = 0;
    for (const auto& [key, value] : mParameters) {
        // Order-independent by construction (the map is sorted), and combined per pair.
        parametersHash = parametersHash * 31 + (std::hash<std::string>()(key) ^ (std::hash<std::string>()(value) << 1));
    }
    return std::hash<std::string>()(mName) ^ parametersHash;
}

nlohmann::json RTCVideoCodecInfo::encodeWithCoder() const {
    return nlohmann::json{{"name", mName}, {"parameters", mParameters}};
}

std::optional<RTCVideoCodecInfo> RTCVideoCodecInfo::initWithCoder(const nlohmann::json& archive) {
    if (!archive.is_object()) return std::nullopt;
    auto name = archive.find("name");
    if (name == archive.end() || !name->is_string()) return std::nullopt;
    Parameters parameters;
    auto stored = archive.find("parameters");
    // Absent or null parameters mean an empty map, so {"name":"H264"} is accepted; one non-string
    // value, such as a number, rejects the whole archive.
    if (stored != archive.end() && !stored->is_null()) {
        if (!stored->is_object()) return std::nullopt;
        for (const auto& [key, value] : stored->items()) {
            if (!value.is_string()) return std::nullopt;
            parameters[key] = value.get<std::string>();
        }
    }
    return RTCVideoCodecInfo(name->get<std::string>(), std::move(parameters));
}

webrtc::CodecSpecificInfo RTCCodecSpecificInfoH264::nativeCodecSpecificInfo() const {
    webrtc::CodecSpecificInfo info;
    info.codecType = webrtc::kVideoCodecH264;
    // Converted by number, so both enums must number their modes alike; a mismatch would still
    // compile.
    info.codecSpecific.H264.packetization_mode =
        static_cast<webrtc::H264PacketizationMode>(static_cast<uint32_t>(mPacketizationMode));
    return info;
}

RTCVideoEncoderSettings::RTCVideoEncoderSettings(const webrtc::VideoCodec* codec) {
    if (!codec) return;
    // These are mostly the engine's figures, not the ones stored below: its bitrates, frame rate,
    // QP limit and mode go no further than this line.
    RTC_LOG(LS_INFO) << "video codec settings:'startBitrate:" << codec->startBitrate << "' 'maxBitrate:"
                     << codec->maxBitrate << "' 'mimBitrate:" << codec->minBitrate << "' 'targetBitrate:"
                     << 0 << "' 'maxFramerate:" << codec->maxFramerate << "' 'qpMax:" << codec->qpMax
                     << "' 'mode:" << static_cast<int>(codec->mode) << "'";
    mName = webrtc::CodecTypeToPayloadString(codec->codecType);
    mWidth = codec->width;
    mHeight = codec->height;
    mMaxFramerate = 33;
    mMode = 0;
    // Widened to unsigned first because the product of two 16-bit sizes can overflow int. 1280x720
    // is exactly 921600 and takes the lower rates; 1920x1080 gives 2073600 and takes the higher.
    if (static_cast<uint32_t>(codec->width) * static_cast<uint32_t>(codec->height) > 921600) {
        mStartBitrate = 30000;
        mMaxBitrate = 60000;
    } else {
        mStartBitrate = 20000;
        mMaxBitrate = 40000;
    }
}

// The codec type and name are not passed back, so a caller that needs the type must set it.
webrtc::VideoCodec RTCVideoEncoderSettings::nativeVideoCodec() const {
    webrtc::VideoCodec codec;
    codec.width = mWidth;
    codec.height = mHeight;
    codec.startBitrate = mStartBitrate;
    codec.maxBitrate = mMaxBitrate;
    codec.minBitrate = mMinBitrate;
    codec.maxFramerate = mMaxFramerate;
    codec.qpMax = mQpMax;
    codec.mode = static_cast<webrtc::VideoCodecMode>(mMode);
    return codec;
}

}  // namespace DataPlaneWebrtc
