/*
 * Translates encoded images and their fragment tables between the engine's native structures and
 * the wrapper classes, in both directions. The constructors read a native object and the two other
 * methods build one. The payload is shared by reference count, while the remaining fields are
 * copied one by one with checks where the integer types differ.
 */
#include "codec/encoded_image.h"

#include <limits>

#include "rtc_base/checks.h"
#include "rtc_base/logging.h"
#include "rtc_base/numerics/safe_conversions.h"

namespace DataPlaneWebrtc {

RTCRtpFragmentationHeader::RTCRtpFragmentationHeader(const RTPFragmentationHeader* header) {
    // A null header leaves all four lists unset, which converts back to a header with no
    // fragments.
    if (!header) return;
    std::vector<uint64_t> offsets, lengths, timeDiffs, plTypes;
    for (size_t i = 0; i < header->fragmentationVectorSize; ++i) {
        offsets.push_back(header->fragmentationOffset[i]);
        lengths.push_back(header->fragmentationLength[i]);
        timeDiffs.push_back(header->fragmentationTimeDiff[i]);
        plTypes.push_back(header->fragmentationPlType[i]);
    }
    mFragmentationOffset = std::move(offsets);
    mFragmentationLength = std::move(lengths);
    mFragmentationTimeDiff = std::move(timeDiffs);
    mFragmentationPlType = std::move(plTypes);
}

std::unique_ptr<RTPFragmentationHeader> RTCRtpFragmentationHeader::createNativeFragmentationHeader() const {
    auto header = std::make_unique<RTPFragmentationHeader>();
    // The offset list alone sets the count. With three offsets and two lengths the third length
    // becomes 0; surplus entries of the other lists are ignored.
    const size_t count = mFragmentationOffset ? mFragmentationOffset->size() : 0;
    if (!header->VerifyAndAllocateFragmentationHeader(count)) {
        RTC_LOG(LS_ERROR) << "Too many fragments: " << count;
        // The caller gets an empty header on failure, not a null pointer.
        header->VerifyAndAllocateFragmentationHeader(0);
        return header;
    }
    auto entry = [](const std::optional<std::vector<uint64_t>>& list, size_t i) -> uint32_t {
        return list && i < list->size() ? static_cast<uint32_t>((*list)[i]) : 0;
    };
    for (size_t i = 0; i < count; ++i) {
        header->fragmentationOffset[i] = entry(mFragmentationOffset, i);
        header->fragmentationLength[i] = entry(mFragmentationLength, i);
        header->fragmentationTimeDiff[i] = static_cast<uint16_t>(entry(mFragmentationTimeDiff, i));
        header->fragmentationPlType[i] = static_cast<uint8_t>(entry(mFragmentationPlType, i));
    }
    return header;
}

RTCEncodedImage::RTCEncodedImage(const webrtc::EncodedImage& image) {
    mBuffer = image.GetEncodedData();
    // The native size is unsigned and the wrapper's is signed: 2147483648 does not fit, so the
    // size is left unset and the image is marked invalid.
    if (rtc::IsValueInRangeForNumericType<int32_t>(image._encodedWidth) &&
        rtc::IsValueInRangeForNumericType<int32_t>(image._encodedHeight)) {
        mEncodedWidth = static_cast<int32_t>(image._encodedWidth);
        mEncodedHeight = static_cast<int32_t>(image._encodedHeight);
    } else {
        RTC_LOG(LS_WARNING) << "Encoded size " << image._encodedWidth << "x" << image._encodedHeight
                            << " out of range";
        mValid = false;
    }
    mTimeStamp = image.Timestamp();
    mCaptureTimeMs = image.capture_time_ms_;
    mNtpTimeMs = image.ntp_time_ms_;
    mFlags = image.timing_.flags;
    mEncodeStartMs = image.timing_.encode_start_ms;
    mEncodeFinishMs = image.timing_.encode_finish_ms;
    // Going through uint32_t keeps a negative enum value from filling the upper 32 bits of the
    // 64-bit field.
    mFrameType = static_cast<uint64_t>(static_cast<uint32_t>(image._frameType));
    mRotation = static_cast<int64_t>(static_cast<uint32_t>(image.rotation_));
    mCompleteFrame = true;  // the engine hands the decoder whole frames only
    mQp = image.qp_;
    mContentType = image.content_type_ == webrtc::VideoContentType::SCREENSHARE ? 1 : 0;
}

webrtc::EncodedImage RTCEncodedImage::nativeEncodedImage() const {
    webrtc::EncodedImage image;
    if (mBuffer) image.SetEncodedData(mBuffer);
    image._encodedWidth = rtc::dchecked_cast<uint32_t>(mEncodedWidth);
    image._encodedHeight = rtc::dchecked_cast<uint32_t>(mEncodedHeight);
    // This check also holds in release builds, where dchecked_cast does not test: a negative size
    // ends the process instead of becoming a huge unsigned one.
    RTC_CHECK(rtc::IsValueInRangeForNumericType<uint32_t>(mEncodedWidth) &&
              rtc::IsValueInRangeForNumericType<uint32_t>(mEncodedHeight))
        << "IsValueInRangeForNumericType<Dst>(value)";
    image.SetTimestamp(mTimeStamp);
    image.capture_time_ms_ = mCaptureTimeMs;
    image.ntp_time_ms_ = mNtpTimeMs;
    image.timing_.flags = mFlags;
    image.timing_.encode_start_ms = mEncodeStartMs;
    image.timing_.encode_finish_ms = mEncodeFinishMs;
    image._frameType = static_cast<webrtc::VideoFrameType>(static_cast<uint32_t>(mFrameType));
    image.rotation_ = static_cast<webrtc::VideoRotation>(static_cast<uint32_t>(mRotation));
    // The native image has no optional field; -1 stands for an unknown quantiser.
    image.qp_ = mQp ? *mQp : -1;
    image.content_type_ = mContentType == 1 ? webrtc::VideoContentType::SCREENSHARE
                                            : webrtc::VideoContentType::UNSPECIFIED;
    return image;
}

}  // namespace DataPlaneWebrtc
