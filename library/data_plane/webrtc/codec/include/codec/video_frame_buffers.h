// The picture objects the H.264 codec layer passes around: a frame (buffer, rotation, times) whose
// buffer is either one of our pixel buffers with an optional crop and scale (what the decoder makes
// and the encoder's input can be cropped and scaled from) or an I420 picture of the media engine.
// Immutable after construction, except the frame's RTP timestamp, which its creator sets.
#pragma once

#include <cstdint>
#include <memory>

#include "api/scoped_refptr.h"
#include "api/video/i420_buffer.h"
#include "codec/pixel_buffer.h"

namespace DataPlaneWebrtc {

class RTCI420Buffer;

class RTCVideoFrameBuffer {
public:
    virtual ~RTCVideoFrameBuffer() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Null when the picture cannot be read (its memory could not be locked).
    virtual std::shared_ptr<RTCI420Buffer> toI420() = 0;
};

class RTCYUVPlanarBuffer : public RTCVideoFrameBuffer {
public:
    virtual int chromaWidth() const = 0;
    virtual int chromaHeight() const = 0;
    virtual const uint8_t* dataY() const = 0;
    virtual const uint8_t* dataU() const = 0;
    virtual const uint8_t* dataV() const = 0;
    virtual int strideY() const = 0;
    virtual int strideU() const = 0;
    virtual int strideV() const = 0;
};

// Wraps the media engine's I420 picture, shared, not copied.
class RTCI420Buffer : public RTCYUVPlanarBuffer, public std::enable_shared_from_this<RTCI420Buffer> {
public:
    RTCI420Buffer(int width, int height);
    RTCI420Buffer(int width, int height, int strideY, int strideU, int strideV);
    // Copies tightly packed planes: Y rows of width bytes, U and V rows of (width + 1) / 2.
    RTCI420Buffer(int width, int height, const uint8_t* dataY, const uint8_t* dataU, const uint8_t* dataV);
    explicit RTCI420Buffer(rtc::scoped_refptr<webrtc::I420BufferInterface> buffer);

    int width() const override { return mI420Buffer->width(); }
    int height() const override { return mI420Buffer->height(); }
    int chromaWidth() const override { return mI420Buffer->ChromaWidth(); }
    int chromaHeight() const override { return mI420Buffer->ChromaHeight(); }
    const uint8_t* dataY() const override { return mI420Buffer->DataY(); }
    const uint8_t* dataU() const override { return mI420Buffer->DataU(); }
    const uint8_t* dataV() const override { return mI420Buffer->DataV(); }
    int strideY() const override { return mI420Buffer->StrideY(); }
    int strideU() const override { return mI420Buffer->StrideU(); }
    int strideV() const override { return mI420Buffer->StrideV(); }
    std::shared_ptr<RTCI420Buffer> toI420() override { return shared_from_this(); }
    rtc::scoped_refptr<webrtc::I420BufferInterface> nativeI420Buffer() const { return mI420Buffer; }

protected:
    rtc::scoped_refptr<webrtc::I420BufferInterface> mI420Buffer;
};

// An I420 picture this code may write: always one of its own webrtc::I420Buffer.
class RTCMutableI420Buffer : public RTCI420Buffer {
public:
    RTCMutableI420Buffer(int width, int height);
    RTCMutableI420Buffer(int width, int height, int strideY, int strideU, int strideV);
    uint8_t* mutableDataY() { return mMutable->MutableDataY(); }
    uint8_t* mutableDataU() { return mMutable->MutableDataU(); }
    uint8_t* mutableDataV() { return mMutable->MutableDataV(); }

private:
    RTCMutableI420Buffer(rtc::scoped_refptr<webrtc::I420Buffer> buffer);
    webrtc::I420Buffer* mMutable;
};

// One of our pixel buffers, seen through a crop rectangle and scaled to the adapted size.
class RTCCVPixelBuffer : public RTCVideoFrameBuffer {
public:
    // Whole buffer, no scaling.
    static std::shared_ptr<RTCCVPixelBuffer> Create(PixelBufferRef pixelBuffer);
    // The crop corner is evened (lowest bit cleared). Null when the pixel buffer is missing, a size
    // is not positive or the crop rectangle does not lie inside the buffer.
    static std::shared_ptr<RTCCVPixelBuffer> Create(PixelBufferRef pixelBuffer, int adaptedWidth,
                                                    int adaptedHeight, int cropWidth, int cropHeight, int cropX,
                                                    int cropY);
    // The formats this wrapper can read.
    static const std::vector<uint32_t>& supportedPixelFormats();

    int width() const override { return mWidth; }
    int height() const override { return mHeight; }
    const PixelBufferRef& pixelBuffer() const { return mPixelBuffer; }
    int cropX() const { return mCropX; }
    int cropY() const { return mCropY; }
    int cropWidth() const { return mCropWidth; }
    int cropHeight() const { return mCropHeight; }

    bool requiresCropping() const;
    bool requiresScalingToWidth(int width, int height) const;
    // Bytes of temporary memory cropAndScaleTo needs for that destination size (0 for packed formats).
    int bufferSizeForCroppingAndScalingToWidth(int width, int height) const;
    // Crops and scales into outputPixelBuffer. NV12 needs NV12 out and, when scaling, tmpBuffer;
    // packed formats need the same format out. False when a buffer could not be locked (nothing
    // is written then).
    bool cropAndScaleTo(const PixelBufferRef& outputPixelBuffer, uint8_t* tmpBuffer);
    std::shared_ptr<RTCI420Buffer> toI420() override;

private:
    RTCCVPixelBuffer() = default;
    bool cropAndScaleNV12To(PixelBuffer& output, uint8_t* tmpBuffer);
    bool cropAndScaleARGBTo(PixelBuffer& output);

    int mWidth = 0, mHeight = 0;
    int mBufferWidth = 0, mBufferHeight = 0;
    int mCropWidth = 0, mCropHeight = 0;
    int mCropX = 0, mCropY = 0;
    PixelBufferRef mPixelBuffer;
};

class RTCVideoFrame {
public:
    RTCVideoFrame(std::shared_ptr<RTCVideoFrameBuffer> buffer, int64_t rotation, int64_t timeStampNs);
    // Wrap a pixel buffer (whole, or cropped and scaled); null when the crop is invalid.
    static std::shared_ptr<RTCVideoFrame> Create(PixelBufferRef pixelBuffer, int64_t rotation, int64_t timeStampNs);
    static std::shared_ptr<RTCVideoFrame> Create(PixelBufferRef pixelBuffer, int scaledWidth, int scaledHeight,
                                                 int cropWidth, int cropHeight, int cropX, int cropY,
                                                 int64_t rotation, int64_t timeStampNs);

    int width() const { return mBuffer->width(); }
    int height() const { return mBuffer->height(); }
    const std::shared_ptr<RTCVideoFrameBuffer>& buffer() const { return mBuffer; }
    int64_t rotation() const { return mRotation; }
    int64_t timeStampNs() const { return mTimeStampNs; }
    int32_t timeStamp() const { return mTimeStamp; }
    void setTimeStamp(int32_t timeStamp) { mTimeStamp = timeStamp; }
    // Same rotation and capture time, the buffer as I420; the RTP timestamp is not carried over.
    // Null when the buffer cannot be read.
    std::shared_ptr<RTCVideoFrame> newI420VideoFrame() const;

private:
    int64_t mRotation;
    int64_t mTimeStampNs;
    int32_t mTimeStamp = 0;
    std::shared_ptr<RTCVideoFrameBuffer> mBuffer;
};

}  // namespace DataPlaneWebrtc
