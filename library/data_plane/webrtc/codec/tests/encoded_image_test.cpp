/*
 * Checks that encoded images and their fragmentation headers survive the trip between the wrapper
 * types and WebRTC's native ones. Most cases fill one side, convert it and compare field by field,
 * in both directions. The rest fix what happens at the edges: values too wide for the native
 * field, lists of unequal length, absent values, and sizes that do not fit a signed 32-bit number.
 */
#include <gtest/gtest.h>

#include "codec/encoded_image.h"

using namespace DataPlaneWebrtc;

TEST(RTCRtpFragmentationHeader, ToAndFromTheNativeHeader) {
    RTPFragmentationHeader native;
    native.VerifyAndAllocateFragmentationHeader(2);
    // Two fragments of 10 and 4 bytes at offsets 4 and 18: the first ends at 14, which leaves 4
    // bytes before the second, the length of a long Annex B start code.
    native.fragmentationOffset = {4, 18};
    native.fragmentationLength = {10, 4};
    RTCRtpFragmentationHeader header(&native);
    EXPECT_EQ(header.fragmentationOffset(), (std::vector<uint64_t>{4, 18}));
    EXPECT_EQ(header.fragmentationLength(), (std::vector<uint64_t>{10, 4}));
    // The time differences and payload types were not assigned above, so they come back as one
    // zero for each fragment, not as missing lists.
    EXPECT_EQ(header.fragmentationTimeDiff(), (std::vector<uint64_t>{0, 0}));
    EXPECT_EQ(header.fragmentationPlType(), (std::vector<uint64_t>{0, 0}));
    auto back = header.createNativeFragmentationHeader();
    EXPECT_EQ(back->fragmentationVectorSize, 2);
    EXPECT_EQ(back->fragmentationOffset, native.fragmentationOffset);
    EXPECT_EQ(back->fragmentationLength, native.fragmentationLength);

    // The first four columns are set on the wrapper and the last four expected in the native
    // header. Narrowing keeps the low bits: 70000 - 65536 = 4464 and 300 - 256 = 44, and an offset
    // of 2^32 + 5 becomes 5.
    struct Case {
        uint64_t offset, length, timeDiff, plType;
        size_t nOffset, nLength;
        uint16_t nTimeDiff;
        uint8_t nPlType;
    } cases[] = {
        {4, 1000, 7, 96, 4, 1000, 7, 96},
        {4, 1000, 70000, 300, 4, 1000, 4464, 44},  // cut to 16 and 8 bits
        {(1ull << 32) + 5, 9, 0, 0, 5, 9, 0, 0},   // read as 32-bit values
    };
    for (const auto& c : cases) {
        RTCRtpFragmentationHeader lists;
        lists.setFragmentationOffset(std::vector<uint64_t>{c.offset});
        lists.setFragmentationLength(std::vector<uint64_t>{c.length});
        lists.setFragmentationTimeDiff(std::vector<uint64_t>{c.timeDiff});
        lists.setFragmentationPlType(std::vector<uint64_t>{c.plType});
        auto h = lists.createNativeFragmentationHeader();
        ASSERT_EQ(h->fragmentationVectorSize, 1);
        EXPECT_EQ(h->fragmentationOffset[0], c.nOffset);
        EXPECT_EQ(h->fragmentationLength[0], c.nLength);
        EXPECT_EQ(h->fragmentationTimeDiff[0], c.nTimeDiff);
        EXPECT_EQ(h->fragmentationPlType[0], c.nPlType);
    }

    // Built from null, the lists are absent rather than empty, yet the conversion still returns a
    // header, with no fragments.
    RTCRtpFragmentationHeader none(nullptr);
    EXPECT_FALSE(none.fragmentationOffset().has_value());
    EXPECT_FALSE(none.fragmentationPlType().has_value());
    EXPECT_EQ(none.createNativeFragmentationHeader()->fragmentationVectorSize, 0);

    // Lists shorter than the offsets read as zeros instead of past their end.
    RTCRtpFragmentationHeader ragged;
    // The number of offsets decides the number of fragments, so two offsets and one length give
    // two fragments.
    ragged.setFragmentationOffset(std::vector<uint64_t>{4, 9});
    ragged.setFragmentationLength(std::vector<uint64_t>{3});
    auto r = ragged.createNativeFragmentationHeader();
    ASSERT_EQ(r->fragmentationVectorSize, 2);
    EXPECT_EQ(r->fragmentationLength[1], 0u);
}

TEST(RTCEncodedImage, ConversionsMemberByMember) {
    auto bytes = webrtc::EncodedImageBuffer::Create(100);
    webrtc::EncodedImage native;
    native.SetEncodedData(bytes);
    native._encodedWidth = 1920;
    native._encodedHeight = 1080;
    native.SetTimestamp(90000);
    native.capture_time_ms_ = 1111;
    native.ntp_time_ms_ = 2222;
    native.timing_.flags = 3;
    native.timing_.encode_start_ms = 10;
    native.timing_.encode_finish_ms = 20;
    native._frameType = webrtc::VideoFrameType::kVideoFrameKey;
    native.rotation_ = webrtc::kVideoRotation_90;
    // -1 is the native mark for an unknown QP. It must arrive as a present value of -1, not as an
    // empty optional.
    native.qp_ = -1;
    native.content_type_ = webrtc::VideoContentType::SCREENSHARE;

    RTCEncodedImage image(native);
    EXPECT_TRUE(image.valid());
    EXPECT_EQ(image.buffer().get(), bytes.get()) << "shared, not copied";
    EXPECT_EQ(image.encodedWidth(), 1920);
    EXPECT_EQ(image.encodedHeight(), 1080);
    EXPECT_EQ(image.timeStamp(), 90000u);
    EXPECT_EQ(image.captureTimeMs(), 1111);
    EXPECT_EQ(image.ntpTimeMs(), 2222);
    EXPECT_EQ(image.flags(), 3);
    EXPECT_EQ(image.encodeStartMs(), 10);
    EXPECT_EQ(image.encodeFinishMs(), 20);
    // The wrapper keeps the native number of the frame type, where 3 is a key frame and 4 a delta
    // frame.
    EXPECT_EQ(image.frameType(), 3u);
    EXPECT_EQ(image.rotation(), 90);
    ASSERT_TRUE(image.qp().has_value());
    EXPECT_EQ(*image.qp(), -1);
    EXPECT_EQ(image.contentType(), 1u);

    webrtc::EncodedImage out = image.nativeEncodedImage();
    // The way back shares the bytes too: the pointer is the one allocated at the top.
    EXPECT_EQ(out.data(), bytes->data());
    EXPECT_EQ(out.size(), 100u);
    EXPECT_EQ(out._encodedWidth, 1920u);
    EXPECT_EQ(out.Timestamp(), 90000u);
    EXPECT_EQ(out._frameType, webrtc::VideoFrameType::kVideoFrameKey);
    EXPECT_EQ(out.rotation_, webrtc::kVideoRotation_90);
    EXPECT_EQ(out.content_type_, webrtc::VideoContentType::SCREENSHARE);
    EXPECT_EQ(out.timing_.encode_finish_ms, 20);

    struct Case {
        uint64_t frameType;
        webrtc::VideoFrameType expected;
    } types[] = {{3, webrtc::VideoFrameType::kVideoFrameKey}, {4, webrtc::VideoFrameType::kVideoFrameDelta}};
    for (const auto& c : types) {
        RTCEncodedImage e;
        e.setFrameType(c.frameType);
        EXPECT_EQ(e.nativeEncodedImage()._frameType, c.expected);
    }
    // An absent QP turns into -1 on the native side, so absent and -1 cannot be told apart after a
    // round trip.
    RTCEncodedImage noQp;
    EXPECT_EQ(noQp.nativeEncodedImage().qp_, -1);
    noQp.setQp(31);
    EXPECT_EQ(noQp.nativeEncodedImage().qp_, 31);
    // A content type with no native counterpart falls back to UNSPECIFIED instead of being cast.
    noQp.setContentType(7);
    EXPECT_EQ(noQp.nativeEncodedImage().content_type_, webrtc::VideoContentType::UNSPECIFIED);

    // A received size beyond int32 is not passed on as a negative number.
    webrtc::EncodedImage huge;
    // 0x80000000 is 2147483648, one more than an int32 can hold. The image is marked invalid and
    // its width stays 0, although the height of 10 would have fitted.
    huge._encodedWidth = 0x80000000u;
    huge._encodedHeight = 10;
    RTCEncodedImage refused(huge);
    EXPECT_FALSE(refused.valid());
    EXPECT_EQ(refused.encodedWidth(), 0);
}

// A negative size set by our own code aborts in the conversion, unlike the oversized received one
// above, which is only marked invalid. The death check runs the call in a child process, so the
// abort does not end the test run.
TEST(RTCEncodedImageDeathTest, NegativeSizeIsAProgrammingError) {
    RTCEncodedImage image;
    image.setEncodedWidth(-1);
    EXPECT_DEATH(image.nativeEncodedImage(), "");
}
