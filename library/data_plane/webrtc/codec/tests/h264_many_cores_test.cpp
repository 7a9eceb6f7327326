// The encoder on a desktop of many cores: its frames go through the engine's own H.264 packetiser
// and into the packet buffer of a far peer on the engine, which must assemble every one of them.
// The process is made to see 16 processors, whatever the machine has: x264 (and libavutil) count
// the processors they may run on.
#include <gtest/gtest.h>
#include <sched.h>

#include <sstream>

#include "modules/rtp_rtcp/source/rtp_format_h264.h"
#include "modules/rtp_rtcp/source/rtp_packet_to_send.h"
#include "modules/rtp_rtcp/source/video_rtp_depacketizer_h264.h"
#include "modules/video_coding/include/video_error_codes.h"
#include "modules/video_coding/packet_buffer.h"
#include "video_testing/codec_pictures.h"

using namespace DataPlaneWebrtc;

namespace {
constexpr int kProcessors = 16;
}  // namespace

// Takes the C library's place for every library in this process (the executable exports it).
extern "C" int sched_getaffinity(pid_t, size_t size, cpu_set_t* set) {
    CPU_ZERO_S(size, set);
    for (int i = 0; i < kProcessors; ++i) CPU_SET_S(size_t(i), size, set);
    return 0;
}

namespace {

// The frames as the engine sends them (its packetiser, non-interleaved) and as the far peer's receive
// path takes them (its depacketiser and packet buffer): the count of frames the buffer assembles.
size_t framesAssembled(const std::vector<codectest::EncodedOutput::Frame>& frames) {
    webrtc::video_coding::PacketBuffer buffer(512, 2048);
    webrtc::VideoRtpDepacketizerH264 depacketizer;
    uint16_t sequenceNumber = 0;
    size_t assembled = 0;
    for (const auto& frame : frames) {
        webrtc::RtpPacketizerH264 packetizer(frame.bytes, webrtc::RtpPacketizer::PayloadSizeLimits{},
                                             webrtc::H264PacketizationMode::NonInterleaved);
        for (;;) {
            webrtc::RtpPacketToSend rtp(nullptr);
            if (!packetizer.NextPacket(&rtp)) break;
            auto parsed = depacketizer.Parse(rtp.PayloadBuffer());
            if (!parsed) return assembled;
            // As the engine's receiver fills in a packet from the RTP header.
            auto packet = std::make_unique<webrtc::video_coding::PacketBuffer::Packet>();
            packet->video_header = parsed->video_header;
            packet->video_header.is_last_packet_in_frame = rtp.Marker();
            packet->marker_bit = rtp.Marker();
            packet->seq_num = sequenceNumber++;
            packet->timestamp = frame.timestamp;
            packet->video_payload = parsed->video_payload;
            for (const auto& out : buffer.InsertPacket(std::move(packet)).packets)
                assembled += out->is_last_packet_in_frame();
        }
    }
    return assembled;
}

}  // namespace

// A still screen: after a key frame each slice is a few bytes, and the packetiser puts a frame's
// slices together into one aggregation packet. x264 gives a sliced thread no fewer than four rows
// of macroblocks: both pictures leave room for a slice on each of the 16 processors. The black one
// is coded so small that its key frames, parameter sets and all, fit into one packet as well.
TEST(H264EncoderOnManyCores, TheFarPeerAssemblesEveryFrame) {
    struct Case {
        const char* name;
        rtc::scoped_refptr<webrtc::I420Buffer> picture;
    } cases[] = {
        {"desktop", codectest::desktopPicture(1920, 1080, 0)},
        {"black", webrtc::I420Buffer::Create(64, 1088)},
    };
    webrtc::I420Buffer::SetBlack(cases[1].picture.get());
    const RTCVideoCodecInfo::Parameters parameters{{"packetization-mode", "1"}, {"profile-level-id", "42e01f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto encoder = std::make_shared<RTCVideoEncoderH264>(RTCVideoCodecInfo(kRTCVideoCodecH264Name, parameters));
        codectest::EncodedOutput output;
        encoder->setCallback(output.callback());
        RTCVideoEncoderSettings settings;
        settings.setName(std::string(kRTCVideoCodecH264Name));
        settings.setWidth(uint16_t(c.picture->width()));
        settings.setHeight(uint16_t(c.picture->height()));
        settings.setStartBitrate(2500);
        settings.setMode(1);
        ASSERT_EQ(encoder->startEncodeWithSettings(&settings, kProcessors), WEBRTC_VIDEO_CODEC_OK);
        // The first key frame carries x264's SEI besides the parameter sets; the one asked for
        // half-way does not.
        constexpr size_t kFrames = 8;
        const std::vector<uint64_t> key = {3};
        for (size_t i = 0; i < kFrames; ++i) {
            codectest::waitForRoom(*encoder);
            ASSERT_EQ(encoder->encode(codectest::i420Frame(c.picture, int64_t(i) * 33, uint32_t(i) * 3000), nullptr,
                                      i == kFrames / 2 ? &key : nullptr),
                      WEBRTC_VIDEO_CODEC_OK);
            ASSERT_TRUE(output.waitFor(i + 1));
        }
        encoder->releaseEncoder();
        std::ostringstream units;
        for (const auto& frame : output.frames)
            units << " " << H264::FindNaluIndices(frame.bytes.data(), frame.bytes.size()).size();
        EXPECT_EQ(framesAssembled(output.frames), kFrames) << "NAL units of each frame:" << units.str();
    }
}
