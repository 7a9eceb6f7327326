#include "receiver/video_sink_implement.h"

#include <algorithm>
#include <cstring>

#include "libyuv/convert_from.h"
#include "rtc_base/logging.h"
#include "rtc_base/time_utils.h"

namespace DataPlaneWebrtc {

namespace {

// Full-range black: the rest of the buffer around a smaller picture.
void paintBlack(PixelBuffer& buffer) {
    for (int y = 0; y < buffer.heightOfPlane(0); ++y)
        std::memset(buffer.baseAddressOfPlane(0) + y * buffer.bytesPerRowOfPlane(0), 0, buffer.widthOfPlane(0));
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
    if (!i420) {
        RTC_LOG(LS_ERROR) << "VideoSinkImplement::" << "frame could not be converted to I420";
        mPixelBuffer->UnlockBaseAddress(0);
        return;
    }

    // A picture larger than the buffer is scaled down to fit (keeping its shape); a smaller one
    // goes to the top-left corner with black around it, never the leftovers of an earlier frame.
    int width = i420->width(), height = i420->height();
    if (width > kWidth || height > kHeight) {
        const double scale = std::min(double(kWidth) / width, double(kHeight) / height);
        width = std::max(2, std::min(kWidth, int(width * scale)));
        height = std::max(2, std::min(kHeight, int(height * scale)));
        rtc::scoped_refptr<webrtc::I420Buffer> scaled = webrtc::I420Buffer::Create(width, height);
        scaled->ScaleFrom(*i420);
        i420 = scaled;
    }
    if (width != mWrittenWidth || height != mWrittenHeight) {
        if (width < kWidth || height < kHeight) paintBlack(*mPixelBuffer);
        mWrittenWidth = width;
        mWrittenHeight = height;
    }
    libyuv::I420ToNV12(i420->DataY(), i420->StrideY(), i420->DataU(), i420->StrideU(), i420->DataV(), i420->StrideV(),
                       mPixelBuffer->baseAddressOfPlane(0), int(mPixelBuffer->bytesPerRowOfPlane(0)),
                       mPixelBuffer->baseAddressOfPlane(1), int(mPixelBuffer->bytesPerRowOfPlane(1)), width, height);
    {
        std::lock_guard<std::mutex> lock(mCallbackMutex);
        if (mFrameCallback) mFrameCallback(&mPixelBuffer, static_cast<unsigned long>(rtc::TimeNanos()));
    }
    mPixelBuffer->UnlockBaseAddress(0);
}

}  // namespace DataPlaneWebrtc
