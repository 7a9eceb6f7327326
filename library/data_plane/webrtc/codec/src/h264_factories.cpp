/*
 * Bridges the WebRTC engine's native codec interfaces and this library's own H.264 encoder and
 * decoder objects. The engine asks a native factory for formats and then for a codec. The native
 * wrapper it receives converts the arguments of each call, forwards them to the wrapped object and
 * converts the results for the engine's registered callback. Frame buffers are wrapped rather than
 * copied on the way out of the decoder, and unwrapped again if such a frame later reaches the
 * encoder. The screen share flag set by InitEncode is shared with the encoder's output callback.
 */
#include "codec/h264_factories.h"

#include "modules/video_coding/include/video_error_codes.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

namespace {

// Builds the one list that both the encoder and decoder factories return, so the two directions
// cannot drift apart. Constrained High comes first, and order matters because SDP lists formats by
// preference.
std::vector<RTCVideoCodecInfo> h264Codecs() {
    std::vector<RTCVideoCodecInfo> codecs;
    for (const char* profile :
         {kRTCMaxSupportedH264ProfileLevelConstrainedHigh, kRTCMaxSupportedH264ProfileLevelConstrainedBaseline}) {
        // Packetization mode 1 lets a NAL unit be split over several RTP packets, and level
        // asymmetry lets each direction use its own level.
        codecs.emplace_back(kRTCVideoCodecH264Name, RTCVideoCodecInfo::Parameters{{"profile-level-id", profile},
                                                                                 {"level-asymmetry-allowed", "1"},
                                                                                 {"packetization-mode", "1"}});
    }
    return codecs;
}

}  // namespace

std::vector<RTCVideoCodecInfo> RTCVideoEncoderFactoryH264::supportedCodecs() const {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderFactoryH264::supportedCodecs'codec name: '" << kRTCVideoCodecH264Name << "'";
    return h264Codecs();
}

std::shared_ptr<RTCVideoEncoder> RTCVideoEncoderFactoryH264::createEncoder(const RTCVideoCodecInfo& info) {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderFactoryH264::createEncoder'";
    return std::make_shared<RTCVideoEncoderH264>(info);
}

// The engine pairs send and receive formats by profile and packetization mode: a bare "H264" (mode
// 0) would match neither of the encoder's formats and leave the offer without a video codec.
std::vector<RTCVideoCodecInfo> RTCVideoDecoderFactoryH264::supportedCodecs() const { return h264Codecs(); }

// The format is ignored: the same decoder type serves both advertised profiles.
std::shared_ptr<RTCVideoDecoder> RTCVideoDecoderFactoryH264::createDecoder(const RTCVideoCodecInfo&) {
    return std::make_shared<RTCVideoDecoderH264>();
}

std::vector<webrtc::SdpVideoFormat> NativeVideoEncoderFactoryH264::GetSupportedFormats() const {
    std::vector<webrtc::SdpVideoFormat> formats;
    for (const auto& codec : mFactory->supportedCodecs()) formats.push_back(codec.nativeSdpVideoFormat());
    return formats;
}

std::unique_ptr<webrtc::VideoEncoder> NativeVideoEncoderFactoryH264::CreateVideoEncoder(
    const webrtc::SdpVideoFormat& format) {
    // Only H.264 is made here; anything else the engine asks for gets nothing rather than a check failure.
    if (format.name != kRTCVideoCodecH264Name) return nullptr;
    // The wrapper's constructor calls the encoder at once, so createEncoder must return a non-null
    // pointer.
    return std::make_unique<NativeVideoEncoderH264>(mFactory->createEncoder(RTCVideoCodecInfo(format)));
}

std::vector<webrtc::SdpVideoFormat> NativeVideoDecoderFactoryH264::GetSupportedFormats() const {
    std::vector<webrtc::SdpVideoFormat> formats;
    for (const auto& codec : mFactory->supportedCodecs()) formats.push_back(codec.nativeSdpVideoFormat());
    return formats;
}

std::unique_ptr<webrtc::VideoDecoder> NativeVideoDecoderFactoryH264::CreateVideoDecoder(
    const webrtc::SdpVideoFormat& format) {
    // Matches by name alone. Both H.264 entries share one name, so the first is picked whatever
    // profile was requested; this makes no difference to RTCVideoDecoderFactoryH264, which ignores
    // the entry.
    for (const auto& codec : mFactory->supportedCodecs()) {
        if (codec.name() == format.name) return std::make_unique<NativeVideoDecoderH264>(mFactory->createDecoder(codec));
    }
    return nullptr;
}

// The name is read through mEncoder because the parameter has already been moved from. Members
// initialise in declaration order, so mEncoder has to be declared before mImplementationName.
NativeVideoEncoderH264::NativeVideoEncoderH264(std::shared_ptr<RTCVideoEncoder> encoder)
    : mEncoder(std::move(encoder)), mImplementationName(mEncoder->implementationName()) {}

// releaseEncoder can run twice for one encoder, once through Release and once here, so it has to
// tolerate the repeat.
NativeVideoEncoderH264::~NativeVideoEncoderH264() { mEncoder->releaseEncoder(); }

int NativeVideoEncoderH264::InitEncode(const webrtc::VideoCodec* codecSettings, const Settings& settings) {
    // Stored before the encoder starts, so that its first output already sees the right mode. Null
    // settings count as no screen share.
    mScreenShare->store(codecSettings && codecSettings->mode == webrtc::VideoCodecMode::kScreensharing);
    // The settings object lives only for this call; an encoder that needs the values later must
    // copy them.
    RTCVideoEncoderSettings objectSettings(codecSettings);
    return mEncoder->startEncodeWithSettings(&objectSettings, settings.number_of_cores);
}

// Both lambdas hold the raw callback pointer, so the engine must keep it alive until it registers
// another or passes null, which clears both.
int32_t NativeVideoEncoderH264::RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback* callback) {
    if (!callback) {
        mEncoder->setCallback(nullptr);
        mEncoder->setDroppedFrameCallback(nullptr);
        return WEBRTC_VIDEO_CODEC_OK;
    }
    // A frame left out is the encoder's drop in the engine's terms, so its rate statistics and
    // frame bookkeeping see it.
    mEncoder->setDroppedFrameCallback(
        [callback] { callback->OnDroppedFrame(webrtc::EncodedImageCallback::DropReason::kDroppedByEncoder); });
    // Captures the shared flag instead of this, so the lambda does not depend on the wrapper's
    // lifetime, and a later InitEncode changes the mode without a new registration.
    mEncoder->setCallback([callback, screenShare = mScreenShare](const RTCEncodedImage& image,
                                                                 const std::shared_ptr<RTCCodecSpecificInfo>& info,
                                                                 const RTCRtpFragmentationHeader&) {
        webrtc::EncodedImage native = image.nativeEncodedImage();
        // A minimum of 0 with a capped maximum asks the receiver to show screen content with
        // little buffering. Other content keeps the delay already in the image.
        if (screenShare->load()) native.playout_delay_ = {0, kScreenShareMaxPlayoutDelayMs};
        webrtc::CodecSpecificInfo codecSpecific;
        // Info of another type, or null, leaves codecSpecific at its defaults.
        if (auto h264 = std::dynamic_pointer_cast<RTCCodecSpecificInfoH264>(info))
            codecSpecific = h264->nativeCodecSpecificInfo();
        // The engine's packetiser finds the NAL units itself: the fragmentation header has no
        // place in its callback any more.
        auto result = callback->OnEncodedImage(native, &codecSpecific);
        return result.error == webrtc::EncodedImageCallback::Result::OK;
    });
    return WEBRTC_VIDEO_CODEC_OK;
}

int32_t NativeVideoEncoderH264::Release() { return mEncoder->releaseEncoder(); }

int32_t NativeVideoEncoderH264::Encode(const webrtc::VideoFrame& frame,
                                       const std::vector<webrtc::VideoFrameType>* frameTypes) {
    // A null list from the engine reaches the encoder as an empty vector, not as a null pointer.
    // The enum values pass through unchanged, so a key frame request arrives as 3.
    std::vector<uint64_t> types;
    if (frameTypes) {
        for (auto type : *frameTypes) types.push_back(static_cast<uint64_t>(type));
    }
    auto rtcFrame = NativeFrameToRtcFrame(frame);
    // Null means the pixels could not be converted to I420; the encoder is not called for this
    // frame.
    if (!rtcFrame) return WEBRTC_VIDEO_CODEC_ERROR;
    return mEncoder->encode(rtcFrame, nullptr, &types);
}

void NativeVideoEncoderH264::SetRates(const RateControlParameters& parameters) {
    // The allocation is summed over all its layers, so the encoder sees one total in kbps. The
    // cast drops the fraction of the frame rate: 29.97 becomes 29.
    mEncoder->setBitrate(parameters.bitrate.get_sum_kbps(), static_cast<uint32_t>(parameters.framerate_fps));
}

webrtc::VideoEncoder::EncoderInfo NativeVideoEncoderH264::GetEncoderInfo() const {
    EncoderInfo info;
    info.implementation_name = mImplementationName;
    // Lets the engine pass native buffers straight to Encode, where NativeBufferToRtcBuffer
    // unwraps them.
    info.supports_native_handle = true;
    // Announced as a hardware encoder, as the media engine was tuned with.
    info.is_hardware_accelerated = true;
    // The thresholds are the quantiser limits that drive the engine's quality scaling. An encoder
    // that gives none has that scaling turned off.
    if (auto thresholds = mEncoder->scalingSettings()) {
        info.scaling_settings = ScalingSettings(int(thresholds->low()), int(thresholds->high()));
    } else {
        info.scaling_settings = ScalingSettings(ScalingSettings::kOff);
    }
    return info;
}

NativeVideoDecoderH264::NativeVideoDecoderH264(std::shared_ptr<RTCVideoDecoder> decoder)
    : mDecoder(std::move(decoder)), mImplementationName(mDecoder->implementationName()) {}

NativeVideoDecoderH264::~NativeVideoDecoderH264() { mDecoder->releaseDecoder(); }

bool NativeVideoDecoderH264::Configure(const Settings& settings) {
    // A status returned here is final, even a failing one. Only an empty result leads to the
    // second way of starting, with default settings.
    if (auto status = mDecoder->startDecodeWithNumberOfCores(settings.number_of_cores())) return *status == 0;
    RTCVideoEncoderSettings empty;
    return mDecoder->startDecodeWithSettings(&empty, settings.number_of_cores()) == 0;
}

int32_t NativeVideoDecoderH264::Decode(const webrtc::EncodedImage& image, bool missingFrames, int64_t renderTimeMs) {
    RTCEncodedImage rtcImage(image);
    if (!rtcImage.valid()) return WEBRTC_VIDEO_CODEC_ERROR;
    return mDecoder->decode(rtcImage, missingFrames, nullptr, renderTimeMs);
}

int32_t NativeVideoDecoderH264::RegisterDecodeCompleteCallback(webrtc::DecodedImageCallback* callback) {
    if (!callback) {
        mDecoder->setCallback(nullptr);
        return WEBRTC_VIDEO_CODEC_OK;
    }
    // The decoded buffer is wrapped, not copied, so the pixels stay in the decoder's buffer while
    // the engine holds the frame. The RTP timestamp has to survive the trip, since the engine uses
    // it to match output to the image it sent in; the millisecond time is left at 0.
    mDecoder->setCallback([callback](const std::shared_ptr<RTCVideoFrame>& frame) {
        webrtc::VideoFrame native = webrtc::VideoFrame::Builder()
                                        .set_video_frame_buffer(rtc::make_ref_counted<NativeFrameBuffer>(frame->buffer()))
                                        .set_rotation(static_cast<webrtc::VideoRotation>(frame->rotation()))
                                        .set_timestamp_ms(0)
                                        .set_timestamp_rtp(static_cast<uint32_t>(frame->timeStamp()))
                                        .build();
        callback->Decoded(native);
    });
    return WEBRTC_VIDEO_CODEC_OK;
}

int32_t NativeVideoDecoderH264::Release() { return mDecoder->releaseDecoder(); }

// The size is cached at construction, which means the buffer must not be null.
NativeFrameBuffer::NativeFrameBuffer(std::shared_ptr<RTCVideoFrameBuffer> buffer)
    : mBuffer(std::move(buffer)), mWidth(mBuffer->width()), mHeight(mBuffer->height()) {}

// Converts only when the engine needs plain pixels. A failed conversion gives null, which callers
// have to check.
rtc::scoped_refptr<webrtc::I420BufferInterface> NativeFrameBuffer::ToI420() {
    std::shared_ptr<RTCI420Buffer> i420 = mBuffer->toI420();
    if (!i420) return nullptr;
    return rtc::make_ref_counted<NativeI420FrameBuffer>(std::move(i420));
}

NativeI420FrameBuffer::NativeI420FrameBuffer(std::shared_ptr<RTCI420Buffer> buffer)
    : mBuffer(std::move(buffer)), mWidth(mBuffer->width()), mHeight(mBuffer->height()) {}

std::shared_ptr<RTCVideoFrameBuffer> NativeBufferToRtcBuffer(const rtc::scoped_refptr<webrtc::VideoFrameBuffer>& buffer) {
    // A buffer of our own wrapper type gives back the object inside it, with no pixel conversion.
    // A native buffer of a foreign type falls through to the I420 path.
    if (buffer->type() == webrtc::VideoFrameBuffer::Type::kNative) {
        if (auto* ours = dynamic_cast<NativeFrameBuffer*>(buffer.get())) return ours->buffer();
    }
    rtc::scoped_refptr<webrtc::I420BufferInterface> i420 = buffer->ToI420();
    if (!i420) return nullptr;
    return std::make_shared<RTCI420Buffer>(i420);
}

std::shared_ptr<RTCVideoFrame> NativeFrameToRtcFrame(const webrtc::VideoFrame& frame) {
    auto buffer = NativeBufferToRtcBuffer(frame.video_frame_buffer());
    if (!buffer) return nullptr;
    // Microseconds become nanoseconds: 33,333 becomes 33,333,000. The rotation enum's values are
    // the degrees themselves.
    auto rtcFrame = std::make_shared<RTCVideoFrame>(buffer, static_cast<int64_t>(frame.rotation()),
                                                    frame.timestamp_us() * 1000);
    // RTP timestamps from 2^31 up turn negative here, 4294967295 becoming -1; the decoder
    // callback's cast to uint32_t restores them.
    rtcFrame->setTimeStamp(static_cast<int32_t>(frame.timestamp()));
    return rtcFrame;
}

}  // namespace DataPlaneWebrtc

// The returned adapter shares ownership of the inner factory, so the caller has only one object to
// keep.
std::unique_ptr<webrtc::VideoEncoderFactory> CreateH264VideoEncoderFactory() {
    return std::make_unique<DataPlaneWebrtc::NativeVideoEncoderFactoryH264>(std::make_shared<DataPlaneWebrtc::RTCVideoEncoderFactoryH264>());
}

std::unique_ptr<webrtc::VideoDecoderFactory> CreateH264VideoDecoderFactory() {
    return std::make_unique<DataPlaneWebrtc::NativeVideoDecoderFactoryH264>(std::make_shared<DataPlaneWebrtc::RTCVideoDecoderFactoryH264>());
}
