// Codec descriptions and encoder settings of the H.264 codec layer: a codec named with its SDP
// parameters, the encoder's start-up settings (this system's own rate, mode and bit rates rather
// than the media engine's), quantiser thresholds and the H.264 packetization mode of a picture.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "api/video_codecs/sdp_video_format.h"
#include "api/video_codecs/video_codec.h"
#include "modules/video_coding/include/video_codec_interface.h"

namespace DataPlaneWebrtc {

inline constexpr const char* kRTCVideoCodecVp8Name = "VP8";
inline constexpr const char* kRTCVideoCodecVp9Name = "VP9";
inline constexpr const char* kRTCVideoCodecH264Name = "H264";
// RFC 6184 profile-level-ids: Constrained High and Constrained Baseline, level 3.1.
inline constexpr const char* kRTCLevel31ConstrainedHigh = "640c1f";
inline constexpr const char* kRTCLevel31ConstrainedBaseline = "42e01f";
// Level 4.0: the level of the stream the encoder makes of the 1920x1080 capture at 30 frames a
// second (8160 macroblocks a frame; 3.1 ends at 3600). A receiver that answers with a lower level
// gets the picture scaled down to fit it.
inline constexpr const char* kRTCLevel40ConstrainedHigh = "640c28";
inline constexpr const char* kRTCLevel40ConstrainedBaseline = "42e028";
inline constexpr const char* kRTCMaxSupportedH264ProfileLevelConstrainedHigh = kRTCLevel40ConstrainedHigh;
inline constexpr const char* kRTCMaxSupportedH264ProfileLevelConstrainedBaseline = kRTCLevel40ConstrainedBaseline;

class RTCVideoCodecInfo {
public:
    using Parameters = std::map<std::string, std::string>;

    explicit RTCVideoCodecInfo(std::string name) : RTCVideoCodecInfo(std::move(name), std::nullopt) {}
    // No parameters means an empty set, never an absent one.
    RTCVideoCodecInfo(std::string name, std::optional<Parameters> parameters);
    explicit RTCVideoCodecInfo(const webrtc::SdpVideoFormat& format);
    webrtc::SdpVideoFormat nativeSdpVideoFormat() const;

    // Names equal as strings and the same parameters (keys and values); null is never equal.
    bool isEqualToCodecInfo(const RTCVideoCodecInfo* other) const;
    bool operator==(const RTCVideoCodecInfo& other) const { return isEqualToCodecInfo(&other); }
    size_t hash() const;

    // Keyed archive: "name" and "parameters".
    nlohmann::json encodeWithCoder() const;
    // Null when the archive lacks a string "name" or holds parameters that are not strings.
    static std::optional<RTCVideoCodecInfo> initWithCoder(const nlohmann::json& archive);

    const std::string& name() const { return mName; }
    const Parameters& parameters() const { return mParameters; }

private:
    std::string mName;
    Parameters mParameters;
};

class RTCVideoEncoderQpThresholds {
public:
    RTCVideoEncoderQpThresholds(int64_t low, int64_t high) : mLow(low), mHigh(high) {}
    int64_t low() const { return mLow; }
    int64_t high() const { return mHigh; }

private:
    int64_t mLow, mHigh;
};

// Marker for codec-specific information of one encoded picture.
class RTCCodecSpecificInfo {
public:
    virtual ~RTCCodecSpecificInfo() = default;
};

class RTCCodecSpecificInfoH264 : public RTCCodecSpecificInfo {
public:
    uint64_t packetizationMode() const { return mPacketizationMode; }
    void setPacketizationMode(uint64_t mode) { mPacketizationMode = mode; }
    webrtc::CodecSpecificInfo nativeCodecSpecificInfo() const;

private:
    uint64_t mPacketizationMode = 0;
};

class RTCVideoEncoderSettings {
public:
    RTCVideoEncoderSettings() = default;
    // From the media engine's codec, with this system's own frame rate (33), mode (realtime) and bit
    // rates by picture size; a null codec gives all zeros and no name.
    explicit RTCVideoEncoderSettings(const webrtc::VideoCodec* codec);
    webrtc::VideoCodec nativeVideoCodec() const;

    const std::optional<std::string>& name() const { return mName; }
    void setName(std::optional<std::string> name) { mName = std::move(name); }
    uint16_t width() const { return mWidth; }
    void setWidth(uint16_t v) { mWidth = v; }
    uint16_t height() const { return mHeight; }
    void setHeight(uint16_t v) { mHeight = v; }
    uint32_t startBitrate() const { return mStartBitrate; }
    void setStartBitrate(uint32_t v) { mStartBitrate = v; }
    uint32_t maxBitrate() const { return mMaxBitrate; }
    void setMaxBitrate(uint32_t v) { mMaxBitrate = v; }
    uint32_t minBitrate() const { return mMinBitrate; }
    void setMinBitrate(uint32_t v) { mMinBitrate = v; }
    uint32_t targetBitrate() const { return mTargetBitrate; }
    void setTargetBitrate(uint32_t v) { mTargetBitrate = v; }
    uint32_t maxFramerate() const { return mMaxFramerate; }
    void setMaxFramerate(uint32_t v) { mMaxFramerate = v; }
    uint32_t qpMax() const { return mQpMax; }
    void setQpMax(uint32_t v) { mQpMax = v; }
    uint64_t mode() const { return mMode; }
    void setMode(uint64_t v) { mMode = v; }

private:
    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
    uint32_t mStartBitrate = 0;  // kbit/s, as the three below
    uint32_t mMaxBitrate = 0;
    uint32_t mMinBitrate = 0;
    uint32_t mTargetBitrate = 0;
    uint32_t mMaxFramerate = 0;
    uint32_t mQpMax = 0;
    std::optional<std::string> mName;
    uint64_t mMode = 0;
};

}  // namespace DataPlaneWebrtc

template <>
struct std::hash<DataPlaneWebrtc::RTCVideoCodecInfo> {
    size_t operator()(const DataPlaneWebrtc::RTCVideoCodecInfo& info) const { return info.hash(); }
};
