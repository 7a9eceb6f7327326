// A real x264 stream (through libavcodec) taken from Annex B to length-prefixed samples and back:
// every NAL unit must come out byte for byte, with the parameter sets moved to the description.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <vector>

#include "h264_rewrite/nalu_rewriter.h"

using namespace DataPlaneWebrtc;
using Bytes = std::vector<uint8_t>;

namespace {

struct Packet {
    Bytes data;
    bool key;
};

// Encodes a moving gradient and returns the packets in output order. If libx264 is absent or
// cannot be opened the result is empty, which the test's packet count turns into a failure.
std::vector<Packet> encodeSynthetic(int frames, int width, int height) {
    std::vector<Packet> packets;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return packets;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, 30};
    // A key frame at least every 10 frames: 25 frames give key frames at 0, 10 and 20, enough for
    // the check at the end of the test.
    context->gop_size = 10;
    context->max_b_frames = 0;
    context->bit_rate = 500000;
    // These private options must be set before avcodec_open2 to take effect. No global header is
    // asked for, so the parameter sets stay in the stream with the key frames.
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    // Several slices per picture: more than one unit per sample.
    av_opt_set(context->priv_data, "x264-params", "slices=3", 0);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return packets;
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    // Allocates the planes from the format, width and height set just above, so those must come
    // first.
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    // Takes packets until the encoder has none ready. The bytes are copied because av_packet_unref
    // releases them.
    auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            packets.push_back({Bytes(packet->data, packet->data + packet->size), (packet->flags & AV_PKT_FLAG_KEY) != 0});
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the last picture; this gives the frame its own
        // memory before it is overwritten.
        av_frame_make_writable(frame);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = uint8_t(x + y + i * 3);
        // Chroma is flat but drifts with time: at frame 24 the planes hold 152 and 176.
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) frame->data[p][y * frame->linesize[p] + x] = uint8_t(128 + p * i);
        frame->pts = i;
        if (avcodec_send_frame(context, frame) == 0) drain();
    }
    // A null frame starts the flush, so the second drain collects packets the encoder still holds.
    avcodec_send_frame(context, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return packets;
}

// Cuts out the units without their start codes, so streams with three-byte and four-byte start
// codes compare equal.
std::vector<Bytes> payloads(const Bytes& annexB) {
    std::vector<Bytes> units;
    for (const auto& index : H264::FindNaluIndices(annexB.data(), annexB.size())) {
        units.emplace_back(annexB.begin() + index.payload_start_offset,
                           annexB.begin() + index.payload_start_offset + index.payload_size);
    }
    return units;
}

}  // namespace

TEST(X264Stream, AnnexBToLengthPrefixedAndBackKeepsEveryUnit) {
    std::vector<Packet> packets = encodeSynthetic(25, 320, 240);
    ASSERT_GE(packets.size(), 20u) << "libx264 through libavcodec is needed for this test";
    // Kept across packets: a packet that is not a key frame is converted with the description from
    // the latest key frame.
    std::shared_ptr<const H264FormatDescription> format;
    int keyFrames = 0;
    for (size_t n = 0; n < packets.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "packet " << n);
        const Packet& packet = packets[n];
        std::vector<Bytes> original = payloads(packet.data);
        ASSERT_FALSE(original.empty());
        if (packet.key) {
            ++keyFrames;
            format = CreateH264VideoFormat(packet.data.data(), packet.data.size());
            ASSERT_NE(format, nullptr);
            // The description holds the SPS first and the PPS second; the type is read from each
            // unit's first byte.
            EXPECT_EQ(H264::ParseNaluType(format->parameterSets()[0][0]), H264::kSps);
            EXPECT_EQ(H264::ParseNaluType(format->parameterSets()[1][0]), H264::kPps);
        }
        ASSERT_NE(format, nullptr);
        std::shared_ptr<SampleBuffer> sample;
        ASSERT_TRUE(AnnexBBufferToSampleBuffer(packet.data.data(), packet.data.size(), format, &sample));

        // Hand the sample over in three chunks, as an encoder may.
        const Bytes& whole = sample->dataBuffer->chunks()[0];
        // The cuts ignore unit boundaries and may split a length prefix or a payload: 100 bytes
        // are cut at 33 and 67.
        const size_t a = whole.size() / 3, b = 2 * whole.size() / 3 + 1;
        // whole refers into the old data buffer. The chunks are copied from it before the
        // assignment lets that buffer go, so it must not be used afterwards.
        sample->dataBuffer = std::make_shared<BlockBuffer>(std::vector<Bytes>{
            Bytes(whole.begin(), whole.begin() + a), Bytes(whole.begin() + a, whole.begin() + b),
            Bytes(whole.begin() + b, whole.end())});

        Bytes annexB;
        std::unique_ptr<RTPFragmentationHeader> header;
        // The key flag decides whether the parameter sets are written in front.
        ASSERT_TRUE(AvccSampleBufferToAnnexB(sample.get(), packet.key, &annexB, &header));
        std::vector<Bytes> back = payloads(annexB);
        // The parameter sets went into the description and come back in front; every other unit
        // keeps its place and its bytes.
        std::vector<Bytes> expected;
        if (packet.key) expected = format->parameterSets();
        // SPS and PPS are skipped because they were already taken from the description; other
        // units, SEI included, are expected in their original order.
        for (const auto& unit : original) {
            uint8_t type = H264::ParseNaluType(unit[0]);
            if (type != H264::kSps && type != H264::kPps) expected.push_back(unit);
        }
        EXPECT_EQ(back, expected);
        // The header has one entry per unit, parameter sets included, and its offsets point past
        // the start codes to the payload.
        ASSERT_EQ(header->fragmentationVectorSize, expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Bytes(annexB.begin() + header->fragmentationOffset[i],
                            annexB.begin() + header->fragmentationOffset[i] + header->fragmentationLength[i]),
                      expected[i]);
        }
    }
    EXPECT_GE(keyFrames, 2);
}
