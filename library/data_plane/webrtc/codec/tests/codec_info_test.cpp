/*
 * Checks the value types that describe a codec to the engine: equality, hashing, the conversions
 * to and from SDP formats and archived JSON, encoder settings built from a native codec, and the
 * H.264 packetization mode. Each test fills one side, converts it and compares the other side. The
 * settings test matters most for a maintainer, as it fixes which native values are replaced during
 * the conversion.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "codec/codec_info.h"

using namespace DataPlaneWebrtc;

TEST(RTCVideoCodecInfo, EqualityHashAndSdpRoundTrip) {
    RTCVideoCodecInfo plain("H264");
    EXPECT_TRUE(plain.parameters().empty());
    RTCVideoCodecInfo another("H264");
    EXPECT_TRUE(plain.isEqualToCodecInfo(&another));
    EXPECT_FALSE(plain.isEqualToCodecInfo(nullptr));
    RTCVideoCodecInfo mode1("H264", RTCVideoCodecInfo::Parameters{{"packetization-mode", "1"}});
    EXPECT_FALSE(plain == mode1);
    // Names are compared with case, so h264 is a different codec here.
    EXPECT_FALSE(plain == RTCVideoCodecInfo("h264"));

    // The same parameters given in another order.
    webrtc::SdpVideoFormat::Parameters forward, backward;
    // Both maps get the same three entries in opposite orders; equality and hash must not depend
    // on the order of insertion.
    forward["level-asymmetry-allowed"] = "1";
    forward["profile-level-id"] = "640c1f";
    forward["packetization-mode"] = "1";
    backward["packetization-mode"] = "1";
    backward["profile-level-id"] = "640c1f";
    backward["level-asymmetry-allowed"] = "1";
    RTCVideoCodecInfo a(webrtc::SdpVideoFormat("H264", forward));
    RTCVideoCodecInfo b(webrtc::SdpVideoFormat("H264", backward));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
    // Four entries go in and three remain, because a and b are equal. That works only while equal
    // values also have equal hashes.
    std::unordered_set<RTCVideoCodecInfo> set = {a, b, plain, mode1};
    EXPECT_EQ(set.size(), 3u);

    webrtc::SdpVideoFormat back = a.nativeSdpVideoFormat();
    EXPECT_EQ(back.name, "H264");
    EXPECT_EQ(back.parameters, forward);
    std::vector<std::string> keys;
    for (const auto& [key, value] : back.parameters) keys.push_back(key);
    // The SDP parameters come out sorted by key, whatever order they were set in.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    auto archived = RTCVideoCodecInfo::initWithCoder(a.encodeWithCoder());
    ASSERT_TRUE(archived.has_value());
    EXPECT_TRUE(*archived == a);
    // One input for each kind of refusal: no name, a name that is not a string, a parameter value
    // that is not a string, and an array in place of an object. All must give an empty result and
    // not throw.
    for (const char* bad : {R"({"parameters":{}})", R"({"name":5})", R"({"name":"H264","parameters":{"a":1}})", "[]"}) {
        EXPECT_FALSE(RTCVideoCodecInfo::initWithCoder(nlohmann::json::parse(bad)).has_value()) << bad;
    }
    // Level 4.0, what a 1920x1080 picture at 30 frames a second needs.
    EXPECT_STREQ(kRTCMaxSupportedH264ProfileLevelConstrainedHigh, "640c28");
    // The last two hex digits hold the level times ten: 0x28 is 40, so level 4.0.
    EXPECT_STREQ(kRTCMaxSupportedH264ProfileLevelConstrainedBaseline, "42e028");
}

TEST(RTCVideoEncoderSettings, FromTheEnginesCodec) {
    // The expected rates follow from the picture size alone. The rows 1280 and 1281 wide differ in
    // just that one column and fall on either side of the step from 20000 to 30000, with the
    // maximum at twice the start rate.
    struct Case {
        webrtc::VideoCodecType type;
        int width, height, maxFramerate;
        webrtc::VideoCodecMode mode;
        const char* name;
        uint32_t start, max;
    } cases[] = {
        {webrtc::kVideoCodecH264, 1920, 1080, 30, webrtc::VideoCodecMode::kRealtimeVideo, "H264", 30000, 60000},
        {webrtc::kVideoCodecH264, 1280, 720, 5, webrtc::VideoCodecMode::kScreensharing, "H264", 20000, 40000},
        {webrtc::kVideoCodecH264, 1281, 720, 5, webrtc::VideoCodecMode::kScreensharing, "H264", 30000, 60000},
        {webrtc::kVideoCodecVP8, 640, 480, 30, webrtc::VideoCodecMode::kRealtimeVideo, "VP8", 20000, 40000},
        {webrtc::kVideoCodecGeneric, 640, 480, 30, webrtc::VideoCodecMode::kRealtimeVideo, "Generic", 20000, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.width << "x" << c.height);
        webrtc::VideoCodec codec;
        codec.codecType = c.type;
        codec.width = c.width;
        codec.height = c.height;
        codec.maxFramerate = c.maxFramerate;
        codec.mode = c.mode;
        // None of these rates may show up in the settings: start and maximum are replaced by the
        // table's values, and the minimum and qpMax read as 0.
        codec.startBitrate = 300;
        codec.maxBitrate = 2000;
        codec.minBitrate = 50;
        codec.qpMax = 56;
        RTCVideoEncoderSettings settings(&codec);
        EXPECT_EQ(settings.name(), std::optional<std::string>(c.name));
        EXPECT_EQ(settings.width(), c.width);
        EXPECT_EQ(settings.height(), c.height);
        EXPECT_EQ(settings.startBitrate(), c.start);
        EXPECT_EQ(settings.maxBitrate(), c.max);
        EXPECT_EQ(settings.minBitrate(), 0u);
        EXPECT_EQ(settings.targetBitrate(), 0u);
        EXPECT_EQ(settings.qpMax(), 0u);
        // Both 30 and 5 frames a second turn into 33, and screen sharing turns into mode 0.
        EXPECT_EQ(settings.maxFramerate(), 33u);
        EXPECT_EQ(settings.mode(), 0u);

        webrtc::VideoCodec back = settings.nativeVideoCodec();
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.startBitrate, c.start);
        // The way back starts from the settings, so the replaced values return and the codec's
        // original 300 and its frame rate do not.
        EXPECT_EQ(back.maxFramerate, 33u);
        EXPECT_EQ(back.mode, webrtc::VideoCodecMode::kRealtimeVideo);
        EXPECT_EQ(back.codecType, webrtc::kVideoCodecGeneric);  // the name is not carried over
    }
    // A null codec is allowed and leaves the name unset and the numbers at zero.
    RTCVideoEncoderSettings none(nullptr);
    EXPECT_FALSE(none.name().has_value());
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.maxFramerate(), 0u);

    RTCVideoEncoderQpThresholds thresholds(24, 37);
    EXPECT_EQ(thresholds.low(), 24);
    EXPECT_EQ(thresholds.high(), 37);
}

TEST(RTCCodecSpecificInfoH264, NativeInfo) {
    RTCCodecSpecificInfoH264 info;
    info.setPacketizationMode(1);
    webrtc::CodecSpecificInfo native = info.nativeCodecSpecificInfo();
    EXPECT_EQ(native.codecType, webrtc::kVideoCodecH264);
    EXPECT_EQ(static_cast<int>(native.codecSpecific.H264.packetization_mode), 1);
}
