/*
 * Wraps pictures for the codec in two forms, planar I420 memory and CoreVideo pixel buffers, and
 * pairs either with a rotation and a timestamp as a frame. A pixel buffer is wrapped together with
 * a crop rectangle and an output size, which are checked once in Create and applied only when
 * pixels are read. Reading happens either in cropAndScaleTo, which writes to another pixel buffer,
 * or in toI420, which makes a new planar picture. Both hold base address locks around the access
 * and report a failed lock to the caller instead of aborting, while an unsupported pixel format
 * aborts.
 */
#include "codec/video_frame_buffers.h"

#include "common_video/libyuv/include/webrtc_libyuv.h"
#include "libyuv/convert.h"
#include "libyuv/scale_argb.h"
#include "rtc_base/checks.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {
namespace {

// The destination for writing, the source for reading; on failure nothing stays locked and nothing
// may be written.
bool lockForCopy(PixelBuffer& output, PixelBuffer& source) {
    int status = output.LockBaseAddress(0);
    if (status != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "Failed to lock base address: " << status;
        return false;
    }
    status = source.LockBaseAddress(kCVPixelBufferLock_ReadOnly);
    if (status != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "Failed to lock base address: " << status;
        // The output was locked first, so a failed source lock has to undo it here; the callers
        // return at once on false and do not unlock.
        output.UnlockBaseAddress(0);
        return false;
    }
    return true;
}

// Call only after lockForCopy returned true. The flags have to match those given when locking, so
// the source is again released as read-only.
void unlockAfterCopy(PixelBuffer& output, PixelBuffer& source) {
    source.UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    output.UnlockBaseAddress(0);
}

}  // namespace

RTCI420Buffer::RTCI420Buffer(int width, int height) : mI420Buffer(webrtc::I420Buffer::Create(width, height)) {}

RTCI420Buffer::RTCI420Buffer(int width, int height, int strideY, int strideU, int strideV)
    : mI420Buffer(webrtc::I420Buffer::Create(width, height, strideY, strideU, strideV)) {}

// Copies tightly packed planes: a luma row is width bytes and a chroma row is half of that rounded
// up, so width 5 means chroma rows of 3 bytes. Source rows with padding do not fit this
// constructor.
RTCI420Buffer::RTCI420Buffer(int width, int height, const uint8_t* dataY, const uint8_t* dataU,
                             const uint8_t* dataV)
    : mI420Buffer(webrtc::I420Buffer::Copy(width, height, dataY, width, dataU, (width + 1) / 2, dataV,
                                           (width + 1) / 2)) {}

// Shares the given buffer by reference count instead of copying it; a null one aborts.
RTCI420Buffer::RTCI420Buffer(rtc::scoped_refptr<webrtc::I420BufferInterface> buffer)
    : mI420Buffer(std::move(buffer)) {
    RTC_CHECK(mI420Buffer);
}

RTCMutableI420Buffer::RTCMutableI420Buffer(int width, int height)
    : RTCMutableI420Buffer(webrtc::I420Buffer::Create(width, height)) {}

RTCMutableI420Buffer::RTCMutableI420Buffer(int width, int height, int strideY, int strideU, int strideV)
    : RTCMutableI420Buffer(webrtc::I420Buffer::Create(width, height, strideY, strideU, strideV)) {}

// The base class takes a counted reference and mMutable addresses the same object for writing. The
// buffer is passed on by copy, not moved, because get() is called after the base is built and
// would return null on a moved-from pointer.
RTCMutableI420Buffer::RTCMutableI420Buffer(rtc::scoped_refptr<webrtc::I420Buffer> buffer)
    : RTCI420Buffer(buffer), mMutable(buffer.get()) {}

std::shared_ptr<RTCCVPixelBuffer> RTCCVPixelBuffer::Create(PixelBufferRef pixelBuffer) {
    if (!pixelBuffer) return nullptr;
    // The size is read before the call below, since the order in which arguments are evaluated is
    // not fixed and the move could come first.
    const int w = pixelBuffer->width(), h = pixelBuffer->height();
    return Create(std::move(pixelBuffer), w, h, w, h, 0, 0);
}

std::shared_ptr<RTCCVPixelBuffer> RTCCVPixelBuffer::Create(PixelBufferRef pixelBuffer, int adaptedWidth,
                                                           int adaptedHeight, int cropWidth, int cropHeight,
                                                           int cropX, int cropY) {
    if (!pixelBuffer) return nullptr;
    // A chroma sample of a 4:2:0 picture covers 2x2 luma samples, so the origin is rounded down to
    // even numbers: (5, 3) becomes (4, 2). This comes before the bounds check so that the check
    // sees the rectangle really used. A negative origin stays negative and is refused.
    cropX &= ~1;
    cropY &= ~1;
    const int bufferWidth = pixelBuffer->width(), bufferHeight = pixelBuffer->height();
    // The limits are subtracted rather than added so that a huge crop size cannot overflow: with a
    // 1920 wide buffer and cropX 4, widths up to 1916 pass. The tests for a negative origin must
    // stay in front of these comparisons.
    if (adaptedWidth <= 0 || adaptedHeight <= 0 || cropWidth <= 0 || cropHeight <= 0 || cropX < 0 || cropY < 0 ||
        cropWidth > bufferWidth - cropX || cropHeight > bufferHeight - cropY) {
        RTC_LOG(LS_ERROR) << "Crop rectangle " << cropWidth << "x" << cropHeight << " at (" << cropX << ", " << cropY
                          << ") does not lie inside the " << bufferWidth << "x" << bufferHeight << " pixel buffer";
        return nullptr;
    }
    std::shared_ptr<RTCCVPixelBuffer> wrapper(new RTCCVPixelBuffer);
    wrapper->mWidth = adaptedWidth;
    wrapper->mHeight = adaptedHeight;
    wrapper->mBufferWidth = bufferWidth;
    wrapper->mBufferHeight = bufferHeight;
    wrapper->mCropWidth = cropWidth;
    wrapper->mCropHeight = cropHeight;
    wrapper->mCropX = cropX;
    wrapper->mCropY = cropY;
    wrapper->mPixelBuffer = std::move(pixelBuffer);
    return wrapper;
}

const std::vector<uint32_t>& RTCCVPixelBuffer::supportedPixelFormats() {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<uint32_t> formats = {kCVPixelFormatType_420YpCbCr8BiPlanarFullRange,
                                                  kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange,
                                                  kCVPixelFormatType_32BGRA, kCVPixelFormatType_32ARGB};
    return formats;
}

bool RTCCVPixelBuffer::requiresCropping() const {
    // Comparing sizes is enough: Create refuses a rectangle that leaves the buffer, so a crop of
    // full size can only start at (0, 0).
    return mCropWidth != mBufferWidth || mCropHeight != mBufferHeight;
}

bool RTCCVPixelBuffer::requiresScalingToWidth(int width, int height) const {
    // Measured against the crop and not the whole buffer: a 1920x1080 buffer cropped to 1280x720
    // needs no scaling for a 1280x720 output.
    return width != mCropWidth || height != mCropHeight;
}

// Gives the bytes of scratch memory that cropAndScaleTo needs for this output size. For NV12 that
// is room for the separated U and V planes before and after scaling: from a 1280x720 crop to
// 640x360 it is 640 * 360 * 2 + 320 * 180 * 2 = 576000. Packed formats need none.
int RTCCVPixelBuffer::bufferSizeForCroppingAndScalingToWidth(int width, int height) const {
    const uint32_t format = mPixelBuffer->pixelFormat();
    if (IsNV12Format(format)) {
        const int srcChromaWidth = (mCropWidth + 1) / 2, srcChromaHeight = (mCropHeight + 1) / 2;
        const int dstChromaWidth = (width + 1) / 2, dstChromaHeight = (height + 1) / 2;
        return srcChromaWidth * srcChromaHeight * 2 + dstChromaWidth * dstChromaHeight * 2;
    }
    if (IsPacked32Format(format)) return 0;
    RTC_CHECK(false) << "Unsupported pixel format.";
    return 0;
}

// Picks the path by the source format. A null output or a pair of formats that do not go together
// aborts, while a failed lock returns false.
bool RTCCVPixelBuffer::cropAndScaleTo(const PixelBufferRef& outputPixelBuffer, uint8_t* tmpBuffer) {
    RTC_CHECK(outputPixelBuffer);
    const uint32_t srcPixelFormat = mPixelBuffer->pixelFormat();
    const uint32_t dstPixelFormat = outputPixelBuffer->pixelFormat();
    if (IsNV12Format(srcPixelFormat)) {
        const int dstWidth = outputPixelBuffer->width(), dstHeight = outputPixelBuffer->height();
        if (dstWidth > 0 && dstHeight > 0) {
            RTC_CHECK(dstPixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange ||
                      dstPixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
            // Only scaling needs the scratch memory, so a plain crop may pass null. Its size is
            // not checked here: the caller has to provide what
            // bufferSizeForCroppingAndScalingToWidth returns for this output.
            if (requiresScalingToWidth(dstWidth, dstHeight)) RTC_CHECK(tmpBuffer);
            return cropAndScaleNV12To(*outputPixelBuffer, tmpBuffer);
        }
        // An NV12 source with an empty output counts as success, with nothing locked or written.
        return true;
    }
    if (IsPacked32Format(srcPixelFormat)) {
        // The packed path scales but never reorders bytes, so both buffers must have the same
        // layout.
        RTC_CHECK(srcPixelFormat == dstPixelFormat);
        return cropAndScaleARGBTo(*outputPixelBuffer);
    }
    RTC_CHECK(false) << "Unsupported pixel format.";
    return false;
}

bool RTCCVPixelBuffer::cropAndScaleNV12To(PixelBuffer& output, uint8_t* tmpBuffer) {
    if (!lockForCopy(output, *mPixelBuffer)) return false;
    uint8_t* dstY = output.baseAddressOfPlane(0);
    const int dstStrideY = static_cast<int>(output.bytesPerRowOfPlane(0));
    uint8_t* dstUV = output.baseAddressOfPlane(1);
    const int dstStrideUV = static_cast<int>(output.bytesPerRowOfPlane(1));

    const int srcStrideY = static_cast<int>(mPixelBuffer->bytesPerRowOfPlane(0));
    const int srcStrideUV = static_cast<int>(mPixelBuffer->bytesPerRowOfPlane(1));
    // Cropping only moves the plane starts.
    const uint8_t* srcY = mPixelBuffer->baseAddressOfPlane(0) + srcStrideY * mCropY + mCropX;
    // Chroma has half the rows, but a U and V byte pair spans two luma columns, so the byte offset
    // within a row equals mCropX. A crop at (100, 50) starts 50 rows and 100 bytes into luma, and
    // 25 rows and 100 bytes into chroma. This relies on the even origin set in Create.
    const uint8_t* srcUV = mPixelBuffer->baseAddressOfPlane(1) + srcStrideUV * (mCropY / 2) + mCropX;

    webrtc::NV12Scale(tmpBuffer, srcY, srcStrideY, srcUV, srcStrideUV, mCropWidth, mCropHeight, dstY, dstStrideY,
                      dstUV, dstStrideUV, output.width(), output.height());

    unlockAfterCopy(output, *mPixelBuffer);
    return true;
}

bool RTCCVPixelBuffer::cropAndScaleARGBTo(PixelBuffer& output) {
    if (!lockForCopy(output, *mPixelBuffer)) return false;
    uint8_t* dst = output.baseAddress();
    const int dstStride = static_cast<int>(output.bytesPerRow());
    const int srcStride = static_cast<int>(mPixelBuffer->bytesPerRow());
    // Four bytes a pixel: mCropX 10 starts 40 bytes into the row.
    const uint8_t* src = mPixelBuffer->baseAddress() + srcStride * mCropY + mCropX * 4;
    // One call serves both packed layouts: scaling treats the four bytes of a pixel alike.
    libyuv::ARGBScale(src, srcStride, mCropWidth, mCropHeight, dst, dstStride, output.width(), output.height(),
                      libyuv::kFilterBox);
    unlockAfterCopy(output, *mPixelBuffer);
    return true;
}

// Returns a new picture of the adapted size, or null when a lock or the scaling fails. NV12 is
// cropped, scaled and split into planes in one step; a packed picture is first brought to its
// final size in a temporary pixel buffer, because the conversion from it does not scale.
std::shared_ptr<RTCI420Buffer> RTCCVPixelBuffer::toI420() {
    const uint32_t format = mPixelBuffer->pixelFormat();
    RTC_CHECK(IsNV12Format(format) || IsPacked32Format(format)) << "Unsupported pixel format.";
    const int status = mPixelBuffer->LockBaseAddress(kCVPixelBufferLock_ReadOnly);
    if (status != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "Failed to lock base address: " << status;
        return nullptr;
    }
    auto i420 = std::make_shared<RTCMutableI420Buffer>(width(), height());
    bool ok = true;
    if (IsNV12Format(format)) {
        const int srcStrideY = static_cast<int>(mPixelBuffer->bytesPerRowOfPlane(0));
        const int srcStrideUV = static_cast<int>(mPixelBuffer->bytesPerRowOfPlane(1));
        const uint8_t* srcY = mPixelBuffer->baseAddressOfPlane(0) + srcStrideY * mCropY + mCropX;
        const uint8_t* srcUV = mPixelBuffer->baseAddressOfPlane(1) + srcStrideUV * (mCropY / 2) + mCropX;
        webrtc::NV12ToI420Scaler scaler;
        scaler.NV12ToI420Scale(srcY, srcStrideY, srcUV, srcStrideUV, mCropWidth, mCropHeight, i420->mutableDataY(),
                               i420->strideY(), i420->mutableDataU(), i420->strideU(), i420->mutableDataV(),
                               i420->strideV(), i420->width(), i420->height());
    } else {
        PixelBufferRef source = mPixelBuffer;
        PixelBufferRef scaled;
        if (requiresCropping() || requiresScalingToWidth(i420->width(), i420->height())) {
            const int created = PixelBuffer::Create(i420->width(), i420->height(), format, &scaled);
            // The order matters: scaled may be used only once its creation succeeded, and its lock
            // comes last, so ok stays true only when that lock is held. cropAndScaleTo locks
            // mPixelBuffer a second time inside the lock taken above and releases just its own.
            // The null scratch buffer is fine because only NV12 uses one.
            if (created != kCVReturnSuccess || !cropAndScaleTo(scaled, nullptr) ||
                scaled->LockBaseAddress(kCVPixelBufferLock_ReadOnly) != kCVReturnSuccess) {
                RTC_LOG(LS_ERROR) << "Failed to crop and scale the " << mWidth << "x" << mHeight << " picture";
                ok = false;
            }
            source = scaled;
        }
        if (ok) {
            const uint8_t* src = source->baseAddress();
            const int srcStride = static_cast<int>(source->bytesPerRow());
            // libyuv names packed layouts by their byte order read backwards.
            if (format == kCVPixelFormatType_32BGRA) {
                libyuv::ARGBToI420(src, srcStride, i420->mutableDataY(), i420->strideY(), i420->mutableDataU(),
                                   i420->strideU(), i420->mutableDataV(), i420->strideV(), i420->width(),
                                   i420->height());
            } else {
                // kCVPixelFormatType_32ARGB stores A, R, G, B in memory, which libyuv calls BGRA.
                libyuv::BGRAToI420(src, srcStride, i420->mutableDataY(), i420->strideY(), i420->mutableDataU(),
                                   i420->strideU(), i420->mutableDataV(), i420->strideV(), i420->width(),
                                   i420->height());
            }
            // Without a temporary buffer, source is mPixelBuffer itself, whose lock is released
            // below for both cases.
            if (scaled) scaled->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
        }
    }
    mPixelBuffer->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    // Tested only after the unlock, so that the failure path releases the buffer too.
    if (!ok) return nullptr;
    return i420;
}

RTCVideoFrame::RTCVideoFrame(std::shared_ptr<RTCVideoFrameBuffer> buffer, int64_t rotation, int64_t timeStampNs)
    : mRotation(rotation), mTimeStampNs(timeStampNs), mBuffer(std::move(buffer)) {
    // A frame without a buffer aborts, which is why both Create functions test for null and return
    // null themselves.
    RTC_CHECK(mBuffer);
}

std::shared_ptr<RTCVideoFrame> RTCVideoFrame::Create(PixelBufferRef pixelBuffer, int64_t rotation,
                                                     int64_t timeStampNs) {
    auto buffer = RTCCVPixelBuffer::Create(std::move(pixelBuffer));
    if (!buffer) return nullptr;
    return std::make_shared<RTCVideoFrame>(std::move(buffer), rotation, timeStampNs);
}

std::shared_ptr<RTCVideoFrame> RTCVideoFrame::Create(PixelBufferRef pixelBuffer, int scaledWidth, int scaledHeight,
                                                     int cropWidth, int cropHeight, int cropX, int cropY,
                                                     int64_t rotation, int64_t timeStampNs) {
    auto buffer = RTCCVPixelBuffer::Create(std::move(pixelBuffer), scaledWidth, scaledHeight, cropWidth, cropHeight,
                                           cropX, cropY);
    if (!buffer) return nullptr;
    return std::make_shared<RTCVideoFrame>(std::move(buffer), rotation, timeStampNs);
}

// The rotation is passed on as a value and the timestamp is kept; no pixels are turned here.
// Returns null when the conversion fails.
std::shared_ptr<RTCVideoFrame> RTCVideoFrame::newI420VideoFrame() const {
    auto i420 = mBuffer->toI420();
    if (!i420) return nullptr;
    return std::make_shared<RTCVideoFrame>(std::move(i420), mRotation, mTimeStampNs);
}

}  // namespace DataPlaneWebrtc
