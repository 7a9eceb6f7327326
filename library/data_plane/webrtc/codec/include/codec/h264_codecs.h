// The H.264 encoder and decoder of the codec layer, on our libavcodec sessions, and the object-layer
// interfaces the native adapters drive them through. Status codes are WebRTC's video codec codes
// (0 OK, 1 no output, -1 error, -7 uninitialised).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "api/video_codecs/sdp_video_format.h"
#include "codec/codec_info.h"
#include "codec/codec_sessions.h"
#include "codec/encoded_image.h"
#include "codec/video_frame_buffers.h"
#include "common_video/h264/h264_bitstream_parser.h"

namespace DataPlaneWebrtc {

// Called on the encoder session's output thread; the image's bytes are valid only during the call.
using RTCVideoEncoderCallback = std::function<bool(const RTCEncodedImage&, const std::shared_ptr<RTCCodecSpecificInfo>&,
                                                   const RTCRtpFragmentationHeader&)>;
// Called for each frame the encoder leaves out (it was busy with earlier ones), on the thread that
// found it could not take the frame: the engine's encoder thread or the session's output thread.
using RTCVideoEncoderDropCallback = std::function<void()>;
// Called on the decoder session's output thread.
using RTCVideoDecoderCallback = std::function<void(const std::shared_ptr<RTCVideoFrame>&)>;

class RTCVideoEncoder {
public:
    virtual ~RTCVideoEncoder() = default;
    virtual void setCallback(RTCVideoEncoderCallback callback) = 0;
    // Optional: an encoder that never leaves frames out may ignore it.
    virtual void setDroppedFrameCallback(RTCVideoEncoderDropCallback callback) {}
    virtual int startEncodeWithSettings(const RTCVideoEncoderSettings* settings, int numberOfCores) = 0;
    virtual int releaseEncoder() = 0;
    // frameTypes: the media engine's numbers (3 asks for a key frame), or none. A frame the encoder
    // cannot take now is left out: 0 all the same, and the dropped-frame callback is called.
    virtual int encode(const std::shared_ptr<RTCVideoFrame>& frame, std::shared_ptr<RTCCodecSpecificInfo> info,
                       const std::vector<uint64_t>* frameTypes) = 0;
    virtual int setBitrate(uint32_t bitrateKbit, uint32_t framerate) = 0;
    virtual std::string implementationName() const = 0;
    virtual std::optional<RTCVideoEncoderQpThresholds> scalingSettings() const = 0;
};

class RTCVideoDecoder {
public:
    virtual ~RTCVideoDecoder() = default;
    virtual void setCallback(RTCVideoDecoderCallback callback) = 0;
    virtual int startDecodeWithSettings(const RTCVideoEncoderSettings* settings, int numberOfCores) = 0;
    // Optional in the interface; this one has it.
    virtual std::optional<int> startDecodeWithNumberOfCores(int numberOfCores) { return std::nullopt; }
    virtual int releaseDecoder() = 0;
    virtual int decode(const RTCEncodedImage& image, bool missingFrames, std::shared_ptr<RTCCodecSpecificInfo> info,
                       int64_t renderTimeMs) = 0;
    virtual std::string implementationName() const = 0;
};

// The profile-level value for an SDP format; a malformed "profile-level-id" falls back to Baseline
// at an automatic level (a remote description must not stop the process).
std::string ProfileLevelForFormat(const webrtc::SdpVideoFormat& format);

class RTCVideoEncoderH264 : public RTCVideoEncoder, public std::enable_shared_from_this<RTCVideoEncoderH264> {
public:
    static constexpr uint32_t kNV12PixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange;
    static constexpr int kLowQp = 20;
    static constexpr int kHighQp = 32;
    // Lowest rate the engine's estimate may set.
    static constexpr uint32_t kMinBitrateBps = 100000;

    // codecInfo must be named "H264". Make it with std::make_shared.
    explicit RTCVideoEncoderH264(const RTCVideoCodecInfo& codecInfo);
    ~RTCVideoEncoderH264() override;

    void setCallback(RTCVideoEncoderCallback callback) override;
    void setDroppedFrameCallback(RTCVideoEncoderDropCallback callback) override;
    int startEncodeWithSettings(const RTCVideoEncoderSettings* settings, int numberOfCores) override;
    int releaseEncoder() override;
    int encode(const std::shared_ptr<RTCVideoFrame>& frame, std::shared_ptr<RTCCodecSpecificInfo> info,
               const std::vector<uint64_t>* frameTypes) override;
    // Honoured within the configured bounds: never above the target the session was started with.
    int setBitrate(uint32_t bitrateKbit, uint32_t framerate) override;
    std::string implementationName() const override { return "VideoToolbox"; }
    std::optional<RTCVideoEncoderQpThresholds> scalingSettings() const override {
        return RTCVideoEncoderQpThresholds(kLowQp, kHighQp);
    }

    // For tests: returns once every session let go from its own output thread has been ended and
    // its thread joined.
    static void waitForRetiredSessions();
    const std::string& profile() const { return mProfile; }
    uint32_t targetBitrateBps() const { return mTargetBitrateBps; }
    uint32_t encoderBitrateBps() const { return mEncoderBitrateBps; }
    VTCompressionSession* session() const { return mCompressionSession.get(); }
    uint32_t sessionPixelFormat() const { return mSessionPixelFormat; }
    int sessionsCreated() const { return mSessionsCreated; }

private:
    struct FrameEncodeRecord;
    uint32_t pixelFormatOfFrame(const RTCVideoFrame& frame) const;
    bool resetCompressionSessionIfNeededWithFrame(const RTCVideoFrame& frame);
    int resetCompressionSessionWithPixelFormat(uint32_t format);
    void configureCompressionSession();
    void destroyCompressionSession();
    void setBitrateBps(uint32_t bps);
    void setEncoderBitrateBps(uint32_t bps);
    void frameWasEncoded(int status, uint32_t flags, const std::shared_ptr<SampleBuffer>& sample,
                         const FrameEncodeRecord& record);
    int dropFrame(bool keyFrameRequired);
    void reportDroppedFrame();

    RTCVideoCodecInfo mCodecInfo;
    uint32_t mTargetBitrateBps = 0;
    uint32_t mEncoderBitrateBps = 0;
    uint64_t mPacketizationMode = 0;
    std::string mProfile;
    std::mutex mCallbackMutex;  // the callbacks are read on the output thread
    RTCVideoEncoderCallback mCallback;
    RTCVideoEncoderDropCallback mDropCallback;
    // A key frame was asked for with a frame that was then left out: the next frame taken is one.
    bool mKeyFramePending = false;
    int32_t mWidth = 0, mHeight = 0;
    std::unique_ptr<VTCompressionSession> mCompressionSession;
    std::shared_ptr<PixelBufferPool> mPixelBufferPool;
    uint32_t mSessionPixelFormat = 0;
    std::atomic<uint64_t> mMode{0};
    webrtc::H264BitstreamParser mH264BitstreamParser;  // output thread only
    std::vector<uint8_t> mFrameScaleBuffer;
    int mSessionsCreated = 0;
};

class RTCVideoDecoderH264 : public RTCVideoDecoder {
public:
    RTCVideoDecoderH264();
    ~RTCVideoDecoderH264() override;

    void setCallback(RTCVideoDecoderCallback callback) override;
    int startDecodeWithSettings(const RTCVideoEncoderSettings*, int) override { return 0; }
    std::optional<int> startDecodeWithNumberOfCores(int) override { return 0; }
    int releaseDecoder() override;
    int decode(const RTCEncodedImage& image, bool missingFrames, std::shared_ptr<RTCCodecSpecificInfo> info,
               int64_t renderTimeMs) override;
    std::string implementationName() const override { return "VideoToolbox"; }
    void setError(int error) { mError.store(error); }

    // For tests.
    VTDecompressionSession* session() const { return mDecompressionSession.get(); }
    int sessionsCreated() const { return mSessionsCreated; }

private:
    struct FrameDecodeRecord;
    int resetDecompressionSession();
    void destroyDecompressionSession();
    void setVideoFormat(std::shared_ptr<const H264FormatDescription> format);

    std::shared_ptr<const H264FormatDescription> mVideoFormat;
    std::unique_ptr<VTDecompressionSession> mDecompressionSession;
    RTCVideoDecoderCallback mCallback;
    std::atomic<int32_t> mError{0};
    int mSessionsCreated = 0;
};

}  // namespace DataPlaneWebrtc
