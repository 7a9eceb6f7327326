/*
 * Brings each incoming frame to I420, fits it to the fixed picture buffer, writes it there as
 * full-range NV12 and calls the frame callback before unlocking. The constructor makes the buffer
 * once; if the pool cannot be made, the object still exists but drops its frames with an error.
 * The mutex guards the callback alone, so the buffer and the remembered picture size rely on
 * frames arriving one at a time.
 */
#include "receiver/video_sink_implement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libyuv/convert_from.h"
#include "rtc_base/logging.h"
#include "rtc_base/time_utils.h"

namespace DataPlaneWebrtc {

namespace {

// Video range (luma 16..235, chroma 16..240 around 128) to the full range the buffer is announced
// in ('420f'), rounded to the nearest level.
struct RangeTables {
    // Luma 16 becomes 0, 126 becomes 128 and 235 becomes 255; values outside the video range are
    // clamped. For chroma 128 stays 128, while 240 computes to 255.5, rounds to 256 and needs the
    // clamp to fit a byte.
    uint8_t luma[256];
    uint8_t chroma[256];
    RangeTables() {
        for (int v = 0; v < 256; ++v) {
            luma[v] = uint8_t(std::clamp(int(std::lround((v - 16) * 255.0 / 219.0)), 0, 255));
            chroma[v] = uint8_t(std::clamp(int(std::lround((v - 128) * 255.0 / 224.0 + 128.0)), 0, 255));
        }
    }
};
// Filled once at static initialization and read-only afterwards, so sinks on different threads
// share it without a lock.
const RangeTables kVideoToFull;

// Writes the I420 picture as NV12 into the buffer's top-left corner, expanding video range to
// full range unless the frame says it is full range already.
void writeNV12(const webrtc::I420BufferInterface& picture, bool fullRangeInput, PixelBuffer& buffer) {
    // The caller holds the buffer's lock and has already made the picture fit; no bounds are
    // checked here.
    const int width = picture.width(), height = picture.height();
    uint8_t* yPlane = buffer.baseAddressOfPlane(0);
    uint8_t* uvPlane = buffer.baseAddressOfPlane(1);
    const int yStride = int(buffer.bytesPerRowOfPlane(0)), uvStride = int(buffer.bytesPerRowOfPlane(1));
    if (fullRangeInput) {
        libyuv::I420ToNV12(picture.DataY(), picture.StrideY(), picture.DataU(), picture.StrideU(), picture.DataV(),
                           picture.StrideV(), yPlane, yStride, uvPlane, uvStride, width, height);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = picture.DataY() + y * picture.StrideY();
        uint8_t* out = yPlane + y * yStride;
        for (int x = 0; x < width; ++x) out[x] = kVideoToFull.luma[in[x]];
    }
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    for (int y = 0; y < chromaHeight; ++y) {
        const uint8_t* u = picture.DataU() + y * picture.StrideU();
        const uint8_t* v = picture.DataV() + y * picture.StrideV();
        uint8_t* out = uvPlane + y * uvStride;
        for (int x = 0; x < chromaWidth; ++x) {
            out[2 * x] = kVideoToFull.chroma[u[x]];
            out[2 * x + 1] = kVideoToFull.chroma[v[x]];
        }
    }
}

// Full-range black, the same black as a converted picture's: the rest of the buffer around a
// smaller picture.
void paintBlack(PixelBuffer& buffer) {
    for (int y = 0; y < buffer.heightOfPlane(0); ++y)
        std::memset(buffer.baseAddressOfPlane(0) + y * buffer.bytesPerRowOfPlane(0), 0, buffer.widthOfPlane(0));
    // Zero would be a strong colour in chroma; 128 is neutral. Each sample is a U and V byte pair,
    // hence twice the plane's width.
    for (int y = 0; y < buffer.heightOfPlane(1); ++y)
        std::memset(buffer.baseAddressOfPlane(1) + y * buffer.bytesPerRowOfPlane(1), 128,
                    size_t(buffer.widthOfPlane(1)) * 2);
}

}  // namespace

VideoSinkImplement::VideoSinkImplement(FrameCallback frameCallback) {
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "VideoSinkImplement" << "++";
    mFrameCallback = std::move(frameCallback);
    mPixelBufferPool = PixelBufferPool::Create(kWidth, kHeight, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange, 1);
    if (!mPixelBufferPool) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "unable to allocate pixel buffer pool error"
                          << kCVReturnAllocationFailed;
        return;
    }
    const int status = mPixelBufferPool->CreatePixelBuffer(&mPixelBuffer);
    if (status != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "unable to allocate pixel buffer error" << status;
        return;
    }
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "VideoSinkImplement" << "--";
}

VideoSinkImplement::~VideoSinkImplement() {
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "~VideoSinkImplement" << "++";
    {
        // Waits for a callback in progress. The buffer has no such guard, so no OnFrame may still
        // be running when it is reset below.
        std::lock_guard<std::mutex> lock(mCallbackMutex);
        mFrameCallback = nullptr;
    }
    mPixelBuffer.reset();
    mPixelBufferPool.reset();
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "~VideoSinkImplement" << "--";
}

void VideoSinkImplement::UnRegisterFrameCallback() {
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "UnRegisterFrameCallback" << "++";
    {
        // OnFrame holds this mutex during the callback, so this blocks until a running one
        // returns. For the same reason the callback itself must not call this method.
        std::lock_guard<std::mutex> lock(mCallbackMutex);
        mFrameCallback = nullptr;
    }
    RTC_LOG(LS_INFO) << "VideoSinkImplement::" << "UnRegisterFrameCallback" << "--";
}

void VideoSinkImplement::OnFrame(const webrtc::VideoFrame& frame) {
    rtc::scoped_refptr<webrtc::VideoFrameBuffer> buffer = frame.video_frame_buffer();
    rtc::scoped_refptr<const webrtc::I420BufferInterface> i420;
    if (buffer->type() == webrtc::VideoFrameBuffer::Type::kI420) {
        i420 = rtc::scoped_refptr<const webrtc::I420BufferInterface>(buffer->GetI420());
    } else {
        i420 = buffer->ToI420();
    }

    if (!mPixelBuffer) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "Failed to lock base address: " << kCVReturnInvalidArgument;
        return;
    }
    const int status = mPixelBuffer->LockBaseAddress(0);
    if (status != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "Failed to lock base address: " << status;
        return;
    }
    // The buffer is locked by now, so this exit has to unlock it as the normal end does.
    if (!i420) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "frame could not be converted to I420";
        mPixelBuffer->UnlockBaseAddress(0);
        return;
    }

    // A picture larger than the buffer is scaled down to fit (keeping its shape); a smaller one
    // goes to the top-left corner with black around it, never the leftovers of an earlier frame.
    int width = i420->width(), height = i420->height();
    if (width > kWidth || height > kHeight) {
        // The tighter side decides: 1080x1920 gives min(1.78, 0.5625), so the picture becomes
        // 607x1080. The lower bound of 2 keeps an extremely narrow picture from shrinking to
        // nothing.
        const double scale = std::min(double(kWidth) / width, double(kHeight) / height);
        width = std::max(2, std::min(kWidth, int(width * scale)));
        height = std::max(2, std::min(kHeight, int(height * scale)));
        rtc::scoped_refptr<webrtc::I420Buffer> scaled = webrtc::I420Buffer::Create(width, height);
        scaled->ScaleFrom(*i420);
        i420 = scaled;
    }
    // Frames of one size cover the same pixels, so the border needs painting just when the size
    // changes. A picture that fills the buffer overwrites everything and skips it.
    if (width != mWrittenWidth || height != mWrittenHeight) {
        if (width < kWidth || height < kHeight) paintBlack(*mPixelBuffer);
        mWrittenWidth = width;
        mWrittenHeight = height;
    }
    // The engine's pictures are video range unless their colour space says otherwise.
    const bool fullRange =
        frame.color_space() && frame.color_space()->range() == webrtc::ColorSpace::RangeID::kFull;
    writeNV12(*i420, fullRange, *mPixelBuffer);
    {
        // Held across the call, which is what lets UnRegisterFrameCallback promise that no call
        // follows it. The time passed on is the moment of delivery, not the frame's own timestamp.
        std::lock_guard<std::mutex> lock(mCallbackMutex);
        if (mFrameCallback) mFrameCallback(&mPixelBuffer, static_cast<unsigned long>(rtc::TimeNanos()));
    }
    mPixelBuffer->UnlockBaseAddress(0);
}

}  // namespace DataPlaneWebrtc
