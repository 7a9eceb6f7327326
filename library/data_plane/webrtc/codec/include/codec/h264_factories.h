// The H.264 codec factories the data plane hands to the media engine, and the adapters that present
// the codec layer's encoder, decoder and picture buffers through WebRTC's native interfaces. Only
// H.264 is offered.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "api/video/video_frame.h"
#include "api/video/video_frame_buffer.h"
#include "api/video_codecs/video_decoder.h"
#include "api/video_codecs/video_decoder_factory.h"
#include "api/video_codecs/video_encoder.h"
#include "api/video_codecs/video_encoder_factory.h"
#include "codec/h264_codecs.h"

namespace DataPlaneWebrtc {

class RTCVideoEncoderFactory {
public:
    virtual ~RTCVideoEncoderFactory() = default;
    virtual std::vector<RTCVideoCodecInfo> supportedCodecs() const = 0;
    virtual std::shared_ptr<RTCVideoEncoder> createEncoder(const RTCVideoCodecInfo& info) = 0;
};

class RTCVideoDecoderFactory {
public:
    virtual ~RTCVideoDecoderFactory() = default;
    virtual std::vector<RTCVideoCodecInfo> supportedCodecs() const = 0;
    virtual std::shared_ptr<RTCVideoDecoder> createDecoder(const RTCVideoCodecInfo& info) = 0;
};

// Constrained High 3.1 first, then Constrained Baseline 3.1, both packetization mode 1.
class RTCVideoEncoderFactoryH264 : public RTCVideoEncoderFactory {
public:
    std::vector<RTCVideoCodecInfo> supportedCodecs() const override;
    std::shared_ptr<RTCVideoEncoder> createEncoder(const RTCVideoCodecInfo& info) override;
};

// The same two formats as the encoder factory; any "H264" is decoded.
class RTCVideoDecoderFactoryH264 : public RTCVideoDecoderFactory {
public:
    std::vector<RTCVideoCodecInfo> supportedCodecs() const override;
    std::shared_ptr<RTCVideoDecoder> createDecoder(const RTCVideoCodecInfo& info) override;
};

class NativeVideoEncoderFactoryH264 : public webrtc::VideoEncoderFactory {
public:
    explicit NativeVideoEncoderFactoryH264(std::shared_ptr<RTCVideoEncoderFactory> factory) : mFactory(std::move(factory)) {}
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override;
    std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat& format) override;

private:
    std::shared_ptr<RTCVideoEncoderFactory> mFactory;
};

class NativeVideoDecoderFactoryH264 : public webrtc::VideoDecoderFactory {
public:
    explicit NativeVideoDecoderFactoryH264(std::shared_ptr<RTCVideoDecoderFactory> factory) : mFactory(std::move(factory)) {}
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override;
    // Null for a name no supported codec bears (exact, case-sensitive).
    std::unique_ptr<webrtc::VideoDecoder> CreateVideoDecoder(const webrtc::SdpVideoFormat& format) override;

private:
    std::shared_ptr<RTCVideoDecoderFactory> mFactory;
};

class NativeVideoEncoderH264 : public webrtc::VideoEncoder {
public:
    // The playout delay shared screens are sent with (the RTP playout-delay extension): none asked
    // for, and at most this much. A far end then shows each picture as soon as it is decoded (paced
    // a little when several come at once) instead of holding it for its jitter estimate and render
    // time; a maximum of 0 as well would make it drop every picture but the newest of a burst.
    static constexpr int kScreenShareMaxPlayoutDelayMs = 100;

    explicit NativeVideoEncoderH264(std::shared_ptr<RTCVideoEncoder> encoder);
    // Releases the encoder: no frame may reach the engine's callback after the adapter is gone.
    ~NativeVideoEncoderH264() override;
    int InitEncode(const webrtc::VideoCodec* codecSettings, const Settings& settings) override;
    int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback* callback) override;
    int32_t Release() override;
    int32_t Encode(const webrtc::VideoFrame& frame, const std::vector<webrtc::VideoFrameType>* frameTypes) override;
    void SetRates(const RateControlParameters& parameters) override;
    EncoderInfo GetEncoderInfo() const override;

private:
    std::shared_ptr<RTCVideoEncoder> mEncoder;
    std::string mImplementationName;
    // Set by InitEncode for the engine's screen-sharing mode; read on the encoder's output thread.
    std::shared_ptr<std::atomic<bool>> mScreenShare = std::make_shared<std::atomic<bool>>(false);
};

class NativeVideoDecoderH264 : public webrtc::VideoDecoder {
public:
    explicit NativeVideoDecoderH264(std::shared_ptr<RTCVideoDecoder> decoder);
    ~NativeVideoDecoderH264() override;
    bool Configure(const Settings& settings) override;
    int32_t Decode(const webrtc::EncodedImage& image, bool missingFrames, int64_t renderTimeMs) override;
    int32_t RegisterDecodeCompleteCallback(webrtc::DecodedImageCallback* callback) override;
    int32_t Release() override;
    const char* ImplementationName() const override { return mImplementationName.c_str(); }

private:
    std::shared_ptr<RTCVideoDecoder> mDecoder;
    std::string mImplementationName;
};

// A codec-layer picture as the engine's native buffer.
class NativeFrameBuffer : public webrtc::VideoFrameBuffer {
public:
    explicit NativeFrameBuffer(std::shared_ptr<RTCVideoFrameBuffer> buffer);
    Type type() const override { return Type::kNative; }
    int width() const override { return mWidth; }
    int height() const override { return mHeight; }
    rtc::scoped_refptr<webrtc::I420BufferInterface> ToI420() override;
    const std::shared_ptr<RTCVideoFrameBuffer>& buffer() const { return mBuffer; }

private:
    std::shared_ptr<RTCVideoFrameBuffer> mBuffer;
    int mWidth, mHeight;
};

class NativeI420FrameBuffer : public webrtc::I420BufferInterface {
public:
    explicit NativeI420FrameBuffer(std::shared_ptr<RTCI420Buffer> buffer);
    int width() const override { return mWidth; }
    int height() const override { return mHeight; }
    const uint8_t* DataY() const override { return mBuffer->dataY(); }
    const uint8_t* DataU() const override { return mBuffer->dataU(); }
    const uint8_t* DataV() const override { return mBuffer->dataV(); }
    int StrideY() const override { return mBuffer->strideY(); }
    int StrideU() const override { return mBuffer->strideU(); }
    int StrideV() const override { return mBuffer->strideV(); }

private:
    std::shared_ptr<RTCI420Buffer> mBuffer;
    int mWidth, mHeight;
};

// Null when the engine's buffer cannot be read as I420.
std::shared_ptr<RTCVideoFrameBuffer> NativeBufferToRtcBuffer(const rtc::scoped_refptr<webrtc::VideoFrameBuffer>& buffer);
std::shared_ptr<RTCVideoFrame> NativeFrameToRtcFrame(const webrtc::VideoFrame& frame);

}  // namespace DataPlaneWebrtc

// The data plane's entry points: a new factory each call, owned by the caller.
std::unique_ptr<webrtc::VideoEncoderFactory> CreateH264VideoEncoderFactory();
std::unique_ptr<webrtc::VideoDecoderFactory> CreateH264VideoDecoderFactory();
