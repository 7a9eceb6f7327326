// The sink of a received video track: every decoded frame is written as NV12 into the sink's one
// 1920x1080 picture buffer, in the full range the buffer is announced in (the engine's pictures are
// video range: they are expanded on the way), which the frame callback then gets, synchronously, while the
// buffer is locked. The buffer stays the sink's and is overwritten by the next frame.
#pragma once

#include <functional>
#include <mutex>

#include "api/video/i420_buffer.h"
#include "api/video/video_frame.h"
#include "api/video/video_sink_interface.h"
#include "codec/pixel_buffer.h"

namespace DataPlaneWebrtc {

class VideoSinkImplement : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    // Called on the engine's delivery thread with the address of the sink's PixelBufferRef and the
    // engine's clock in nanoseconds.
    using FrameCallback = std::function<void(void*, unsigned long)>;

    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    explicit VideoSinkImplement(FrameCallback frameCallback);
    ~VideoSinkImplement() override;

    // On the engine's thread that delivers the track's frames.
    void OnFrame(const webrtc::VideoFrame& frame) override;
    // Any thread; after it returns the callback is not called again.
    void UnRegisterFrameCallback();

    // For tests: whether the buffer exists, and a pool that refuses to give it.
    const PixelBufferRef& pixelBuffer() const { return mPixelBuffer; }

private:
    std::shared_ptr<PixelBufferPool> mPixelBufferPool;
    FrameCallback mFrameCallback;
    PixelBufferRef mPixelBuffer;
    std::mutex mCallbackMutex;
    // Size of the picture last written; the rest of the buffer is black.
    int mWrittenWidth = 0;
    int mWrittenHeight = 0;
};

}  // namespace DataPlaneWebrtc
