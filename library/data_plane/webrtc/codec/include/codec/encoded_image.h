// An encoded H.264 picture as the codec layer hands it around (RTCEncodedImage), and where its NAL
// units lie (RTCRtpFragmentationHeader), with conversions to and from the media engine's types.
// Encoded bytes are shared, never copied, in both directions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "api/video/encoded_image.h"
#include "h264_rewrite/media_types.h"

namespace DataPlaneWebrtc {

class RTCRtpFragmentationHeader {
public:
    RTCRtpFragmentationHeader() = default;
    // Copies the four lists; a null header gives four absent lists.
    explicit RTCRtpFragmentationHeader(const RTPFragmentationHeader* fragmentationHeader);
    // Entry i of every list, i below the length of the offsets; entries are read as 32-bit values,
    // the time difference cut to 16 and the payload type to 8 bits. A list shorter than the
    // offsets reads as zeros there.
    std::unique_ptr<RTPFragmentationHeader> createNativeFragmentationHeader() const;

    const std::optional<std::vector<uint64_t>>& fragmentationOffset() const { return mFragmentationOffset; }
    const std::optional<std::vector<uint64_t>>& fragmentationLength() const { return mFragmentationLength; }
    const std::optional<std::vector<uint64_t>>& fragmentationTimeDiff() const { return mFragmentationTimeDiff; }
    const std::optional<std::vector<uint64_t>>& fragmentationPlType() const { return mFragmentationPlType; }
    void setFragmentationOffset(std::optional<std::vector<uint64_t>> v) { mFragmentationOffset = std::move(v); }
    void setFragmentationLength(std::optional<std::vector<uint64_t>> v) { mFragmentationLength = std::move(v); }
    void setFragmentationTimeDiff(std::optional<std::vector<uint64_t>> v) { mFragmentationTimeDiff = std::move(v); }
    void setFragmentationPlType(std::optional<std::vector<uint64_t>> v) { mFragmentationPlType = std::move(v); }

private:
    std::optional<std::vector<uint64_t>> mFragmentationOffset;
    std::optional<std::vector<uint64_t>> mFragmentationLength;
    std::optional<std::vector<uint64_t>> mFragmentationTimeDiff;
    std::optional<std::vector<uint64_t>> mFragmentationPlType;
};

class RTCEncodedImage {
public:
    RTCEncodedImage() = default;
    // A received size that does not fit an int32 leaves this object marked invalid (valid() false)
    // with width and height 0, rather than passing the size on as a negative number.
    explicit RTCEncodedImage(const webrtc::EncodedImage& encodedImage);
    // The native image shares this object's bytes. A negative width or height is a programming error.
    webrtc::EncodedImage nativeEncodedImage() const;
    bool valid() const { return mValid; }

    rtc::scoped_refptr<webrtc::EncodedImageBufferInterface> buffer() const { return mBuffer; }
    void setBuffer(rtc::scoped_refptr<webrtc::EncodedImageBufferInterface> buffer) { mBuffer = std::move(buffer); }
    int32_t encodedWidth() const { return mEncodedWidth; }
    void setEncodedWidth(int32_t v) { mEncodedWidth = v; }
    int32_t encodedHeight() const { return mEncodedHeight; }
    void setEncodedHeight(int32_t v) { mEncodedHeight = v; }
    uint32_t timeStamp() const { return mTimeStamp; }
    void setTimeStamp(uint32_t v) { mTimeStamp = v; }
    int64_t captureTimeMs() const { return mCaptureTimeMs; }
    void setCaptureTimeMs(int64_t v) { mCaptureTimeMs = v; }
    int64_t ntpTimeMs() const { return mNtpTimeMs; }
    void setNtpTimeMs(int64_t v) { mNtpTimeMs = v; }
    uint8_t flags() const { return mFlags; }
    void setFlags(uint8_t v) { mFlags = v; }
    int64_t encodeStartMs() const { return mEncodeStartMs; }
    void setEncodeStartMs(int64_t v) { mEncodeStartMs = v; }
    int64_t encodeFinishMs() const { return mEncodeFinishMs; }
    void setEncodeFinishMs(int64_t v) { mEncodeFinishMs = v; }
    // The media engine's numbers: 3 key frame, 4 delta frame.
    uint64_t frameType() const { return mFrameType; }
    void setFrameType(uint64_t v) { mFrameType = v; }
    int64_t rotation() const { return mRotation; }
    void setRotation(int64_t v) { mRotation = v; }
    bool completeFrame() const { return mCompleteFrame; }
    void setCompleteFrame(bool v) { mCompleteFrame = v; }
    // Absent when no quantiser was set.
    std::optional<int32_t> qp() const { return mQp; }
    void setQp(std::optional<int32_t> v) { mQp = v; }
    // 0 unspecified, 1 screen share.
    uint64_t contentType() const { return mContentType; }
    void setContentType(uint64_t v) { mContentType = v; }

private:
    uint8_t mFlags = 0;
    bool mCompleteFrame = false;
    int32_t mEncodedWidth = 0;
    int32_t mEncodedHeight = 0;
    uint32_t mTimeStamp = 0;
    rtc::scoped_refptr<webrtc::EncodedImageBufferInterface> mBuffer;
    int64_t mCaptureTimeMs = 0;
    int64_t mNtpTimeMs = 0;
    int64_t mEncodeStartMs = 0;
    int64_t mEncodeFinishMs = 0;
    uint64_t mFrameType = 0;
    int64_t mRotation = 0;
    std::optional<int32_t> mQp;
    uint64_t mContentType = 0;
    bool mValid = true;
};

}  // namespace DataPlaneWebrtc
