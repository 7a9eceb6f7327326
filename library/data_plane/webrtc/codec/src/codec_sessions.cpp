/*
 * Encodes NV12 pictures to H.264 with libx264 and decodes H.264 to NV12 with libavcodec, each
 * session working through a queue on its own thread. A caller posts a frame with an opaque
 * reference, the worker runs encodeJob or decodeJob, and the callback returns that reference with
 * a result or an error. Encoder settings may arrive from other threads: they are stored under
 * mMutex and applied by the worker before its next frame. The libavcodec contexts are used by the
 * worker, so the queue has to end before the session's members go, which is why both destructors
 * call Invalidate.
 */
#include "codec/codec_sessions.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "h264_rewrite/nalu_rewriter.h"
#include "libyuv/convert_from.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {
namespace {

constexpr int kMaxSlicesPerFrame = 6;

// "H264_High_3_1" -> ("high", 31); "H264_Baseline_AutoLevel" -> ("baseline", 0).
bool parseProfileLevel(const std::string& text, std::string* profile, int* level) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    if (text.rfind("H264_", 0) != 0) return false;
    std::string rest = text.substr(5);
    auto underscore = rest.find('_');
    if (underscore == std::string::npos) return false;
    std::string name = rest.substr(0, underscore);
    std::string levelText = rest.substr(underscore + 1);
    // The profile is written before the level is checked, so a false return can leave *profile
    // changed; callers that care must look at the result.
    if (name == "Baseline") *profile = "baseline";
    else if (name == "Main") *profile = "main";
    else if (name == "High") *profile = "high";
    else return false;
    if (levelText == "AutoLevel") {
        *level = 0;
        return true;
    }
    // One digit, an underscore, one digit: "3_1" gives 3 * 10 + 1 = 31, while "31" or "3_10" is
    // refused. The automatic level is 0, which openEncoder takes as no level to set.
    if (levelText.size() == 3 && levelText[1] == '_' && isdigit(levelText[0]) && isdigit(levelText[2])) {
        *level = (levelText[0] - '0') * 10 + (levelText[2] - '0');
        return true;
    }
    return false;
}

// A value stored under another type counts as absent: an int32_t under a key that is read as
// int64_t gives nullopt, and the caller's default applies without an error. A setter must
// therefore store exactly the type asked for here.
template <typename T>
std::optional<T> propertyAs(const std::map<std::string, SessionPropertyValue>& properties, const char* key) {
    auto it = properties.find(key);
    if (it == properties.end()) return std::nullopt;
    if (auto v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

// libavcodec reports per session at information level; only its errors matter in our log.
void quietLibav() {
    // The log level is global to libavutil, not per session. The static's initialiser runs it
    // once, even when two threads create sessions together.
    static const bool once = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)once;
}

}  // namespace

// State of one open encoder. openEncoder replaces it as a whole, so the key frame and timestamp
// history start afresh with each new encoder and its first frame is forced to be a key frame.
struct VTCompressionSession::Codec {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;  // a picture of x264's size, for sizes it pads (odd ones)
    AVFrame* input = nullptr;  // the pool's buffer as it is, for the others
    AVPacket* packet = nullptr;
    std::shared_ptr<const H264FormatDescription> format;
    Configuration configuration;
    // In the callers' own timestamps, not the raised ones given to x264, so the key frame interval
    // is measured in real frame time.
    int64_t lastKeyPtsMs = 0;
    bool haveKey = false;
    // Minus one lets the first frame keep a timestamp of 0.
    int64_t lastEncoderPts = -1;
    ~Codec() {
        av_packet_free(&packet);
        av_frame_free(&input);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

namespace {

// The pool's buffer as libavcodec's picture, locked for reading until libavcodec lets go of it (x264
// copies the picture into frames of its own as it takes it, before the packet comes out).
bool wrapPixelBuffer(const PixelBufferRef& buffer, AVFrame* picture) {
    // The same AVFrame serves every job, so whatever it still refers to is released first.
    av_frame_unref(picture);
    if (buffer->LockBaseAddress(kCVPixelBufferLock_ReadOnly) != 0) return false;
    // A reference on the heap keeps the pool buffer alive, and out of reuse, while libavcodec can
    // still read it. The free callback below unlocks the buffer and drops this reference when the
    // last AVBufferRef goes, on whichever thread that happens.
    auto* held = new PixelBufferRef(buffer);
    const size_t bytes = buffer->bytesPerRowOfPlane(0) * size_t(buffer->heightOfPlane(0));
    picture->buf[0] = av_buffer_create(
        buffer->baseAddressOfPlane(0), bytes,
        [](void* opaque, uint8_t*) {
            auto* ref = static_cast<PixelBufferRef*>(opaque);
            (*ref)->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
            delete ref;
        },
        held, AV_BUFFER_FLAG_READONLY);
    // Without an AVBufferRef the free callback will not run, so the lock and the reference are
    // given back by hand.
    if (!picture->buf[0]) {
        buffer->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
        delete held;
        return false;
    }
    picture->format = AV_PIX_FMT_NV12;
    picture->width = buffer->width();
    picture->height = buffer->height();
    // NV12 has two planes, luma and interleaved chroma. The strides are the buffer's own, because
    // rows may be padded beyond the picture's width.
    for (int plane = 0; plane < 2; ++plane) {
        picture->data[plane] = buffer->baseAddressOfPlane(size_t(plane));
        picture->linesize[plane] = int(buffer->bytesPerRowOfPlane(size_t(plane)));
    }
    return true;
}

}  // namespace

int VTCompressionSession::Create(int width, int height, uint32_t pixelFormat, OutputCallback callback,
                                 std::unique_ptr<VTCompressionSession>* out) {
    if (!out || !callback) return kVTParameterErr;
    // From here on a failure leaves *out empty, so a caller cannot mistake a former session for
    // the new one.
    out->reset();
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !IsNV12Format(pixelFormat)) return kVTParameterErr;
    quietLibav();
    if (!avcodec_find_encoder_by_name("libx264")) return kVTVideoEncoderMalfunctionErr;
    std::unique_ptr<VTCompressionSession> session(new VTCompressionSession);
    session->mWidth = width;
    session->mHeight = height;
    session->mFormat = pixelFormat;
    session->mCallback = std::move(callback);
    session->mPool = PixelBufferPool::Create(width, height, pixelFormat, kPoolBuffers);
    if (!session->mPool) return kVTParameterErr;
    // The queue starts last, when size, callback and pool are in place for the worker. The lambda
    // holds a plain pointer: moving the unique_ptr does not move the session, and the destructor
    // ends the queue before the object goes.
    session->mQueue.start("h264-encode", [s = session.get()](Job& job) { s->encodeJob(job); });
    *out = std::move(session);
    return 0;
}

VTCompressionSession::~VTCompressionSession() { Invalidate(); }

int VTCompressionSession::SetProperty(const std::string& key, const SessionPropertyValue& value) {
    static const char* known[] = {kVTCompressionPropertyKey_RealTime, kVTCompressionPropertyKey_AllowFrameReordering,
                                  kVTCompressionPropertyKey_MaxKeyFrameInterval,
                                  kVTCompressionPropertyKey_MaxKeyFrameIntervalDuration,
                                  kVTCompressionPropertyKey_AverageBitRate, kVTCompressionPropertyKey_ProfileLevel};
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || key == k;
    if (!isKnown) return kVTPropertyNotSupportedErr;
    // The text is checked before it is stored, so openEncoder can parse it again without looking
    // at the result. The other keys are stored whatever type they carry.
    if (key == kVTCompressionPropertyKey_ProfileLevel) {
        std::string profile;
        int level;
        const std::string* text = std::get_if<std::string>(&value);
        if (!text || !parseProfileLevel(*text, &profile, &level)) return kVTParameterErr;
    }
    if (mQueue.invalid()) return kVTInvalidSessionErr;
    std::lock_guard<std::mutex> lock(mMutex);
    // Value and flag change under one lock, so the worker cannot see the flag without the value.
    // Several changes before a frame are applied together.
    mProperties[key] = value;
    mPropertiesChanged = true;
    return 0;
}

int VTCompressionSession::SetDataRateLimits(int64_t bytes, int64_t windowSeconds) {
    // Zero bytes are accepted, but the window is a divisor in openEncoder and must be positive.
    if (bytes < 0 || windowSeconds <= 0) return kVTParameterErr;
    if (mQueue.invalid()) return kVTInvalidSessionErr;
    std::lock_guard<std::mutex> lock(mMutex);
    mDataRateBytes = bytes;
    mDataRateSeconds = windowSeconds;
    mPropertiesChanged = true;
    return 0;
}

bool VTCompressionSession::CopyUsingHardwareAcceleratedVideoEncoder(bool* value) const {
    if (!value) return false;
    *value = false;  // libx264 is a software encoder
    return true;
}

VTCompressionSession::Configuration VTCompressionSession::configuration() {
    // mCodec is written by the worker without a lock, so it is read here once the queue is idle.
    // Before the first frame there is no encoder and the defaults are returned.
    mQueue.waitIdle();
    return mCodec ? mCodec->configuration : Configuration{};
}

int VTCompressionSession::EncodeFrame(PixelBufferRef pixelBuffer, int64_t presentationTimeMs, bool forceKeyFrame,
                                      void* sourceFrameRef, uint32_t* infoFlagsOut) {
    // The result tells who owns sourceFrameRef afterwards. If the frame is taken, the callback
    // returns it once. If it is refused with an error, or dropped with infoFlagsOut given, no
    // callback comes and the caller keeps it.
    if (infoFlagsOut) *infoFlagsOut = 0;
    // The row copies in encodeJob rely on this size check: they read mWidth by mHeight from the
    // buffer.
    if (!pixelBuffer || pixelBuffer->width() != mWidth || pixelBuffer->height() != mHeight ||
        !IsNV12Format(pixelBuffer->pixelFormat()))
        return kVTParameterErr;
    using Post = detail::SessionQueue<Job>::Post;
    switch (mQueue.tryPost({std::move(pixelBuffer), presentationTimeMs, forceKeyFrame, sourceFrameRef})) {
        case Post::Taken:
            return 0;
        case Post::Full:
            // A caller that gave no flags can learn of the drop through the callback alone, which
            // then runs on the caller's thread instead of the worker's.
            if (infoFlagsOut) {
                *infoFlagsOut = kVTEncodeInfo_FrameDropped;
            } else {
                mCallback(sourceFrameRef, 0, kVTEncodeInfo_FrameDropped, nullptr);
            }
            return 0;
        case Post::Invalid:
            break;
    }
    return kVTInvalidSessionErr;
}

void VTCompressionSession::Invalidate() { mQueue.invalidate(); }

// Runs on the worker. It takes mMutex itself, so the caller must not hold it.
bool VTCompressionSession::openEncoder() {
    std::map<std::string, SessionPropertyValue> properties;
    int64_t rateBytes, rateSeconds;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        properties = mProperties;
        rateBytes = mDataRateBytes;
        rateSeconds = mDataRateSeconds;
        // Cleared under the same lock as the copy: a property set after this point raises the flag
        // again and is picked up with the next frame.
        mPropertiesChanged = false;
    }
    Configuration config;
    config.profile = "baseline";
    if (auto text = propertyAs<std::string>(properties, kVTCompressionPropertyKey_ProfileLevel)) {
        parseProfileLevel(*text, &config.profile, &config.level);
    }
    config.bitRate = propertyAs<int64_t>(properties, kVTCompressionPropertyKey_AverageBitRate).value_or(2000000);
    // Bytes per window become bits: 250000 bytes over 1 second give a maximum rate and a buffer of
    // 2000000 each. Over 2 seconds the buffer stays 2000000 and the rate falls to 1000000. Without
    // a window both keep the values of a fresh Configuration.
    if (rateSeconds > 0) {
        config.maxRate = rateBytes * 8 / rateSeconds;
        config.bufferSize = rateBytes * 8;
    }
    config.keyFrameInterval = propertyAs<int32_t>(properties, kVTCompressionPropertyKey_MaxKeyFrameInterval).value_or(250);
    config.frameReordering = propertyAs<bool>(properties, kVTCompressionPropertyKey_AllowFrameReordering).value_or(true);
    const bool realTime = propertyAs<bool>(properties, kVTCompressionPropertyKey_RealTime).value_or(false);

    // Only the rates can change under a running x264 (libavcodec reconfigures it per frame); any
    // other change opens the encoder again.
    if (mCodec && mCodec->configuration.profile == config.profile && mCodec->configuration.level == config.level &&
        mCodec->configuration.keyFrameInterval == config.keyFrameInterval &&
        mCodec->configuration.frameReordering == config.frameReordering) {
        mCodec->context->bit_rate = config.bitRate;
        mCodec->context->rc_max_rate = config.maxRate;
        // The context's field is an int, so a larger buffer size is cut to INT32_MAX instead of
        // wrapping.
        mCodec->context->rc_buffer_size = int(std::min<int64_t>(config.bufferSize, INT32_MAX));
        mCodec->configuration = config;
        return true;
    }

    auto codec = std::make_unique<Codec>();
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    codec->context = avcodec_alloc_context3(encoder);
    AVCodecContext* c = codec->context;
    // x264 refuses odd sizes: encode the size rounded up to even, the extra edge replicated.
    c->width = (mWidth + 1) & ~1;
    // Adding one and clearing the lowest bit rounds up to even: 481 becomes 482 and 480 stays 480.
    c->height = (mHeight + 1) & ~1;
    c->pix_fmt = AV_PIX_FMT_NV12;
    // The range signalled in the stream follows the session's pixel format, not that of each
    // buffer, so a change of NV12 range needs a new session.
    c->color_range = mFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Timestamps are in milliseconds, as encodeJob passes them.
    c->time_base = AVRational{1, 1000};
    c->framerate = AVRational{30, 1};
    c->gop_size = config.keyFrameInterval;
    // B frames are coded after a later picture, so x264 would have to hold frames back. Zero lets
    // each frame come out by itself.
    c->max_b_frames = config.frameReordering ? 2 : 0;
    c->bit_rate = config.bitRate;
    c->rc_max_rate = config.maxRate;
    c->rc_buffer_size = int(std::min<int64_t>(config.bufferSize, INT32_MAX));
    // The fastest preset that still uses the negotiated profile's tools: "ultrafast" would fall back
    // to Baseline in the SPS whatever the description asked for.
    av_opt_set(c->priv_data, "preset", "superfast", 0);
    // The tuning switches off x264's lookahead. With it on, the first frames would stay inside the
    // encoder and encodeJob would report them as dropped.
    if (realTime) {
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        // Tuned so, x264 codes a slice per thread and takes a thread per core. The engine's
        // packetiser puts a frame's small NAL units together into one aggregation packet, and the
        // far side's packet buffer (the engine's receive path) assembles no frame from a packet of
        // ten NAL units or more: on a machine of ten cores and more the predicted frames of a still
        // screen never arrived. At most six slices keep a key frame (SPS, PPS, x264's SEI, the
        // slices) at nine units, whatever the machine.
        c->thread_count = std::min(av_cpu_count(), kMaxSlicesPerFrame);
    }
    av_opt_set(c->priv_data, "profile", config.profile.c_str(), 0);
    // Level 31 becomes the text "3.1". Level 0 sets nothing and leaves the choice to x264.
    if (config.level > 0) {
        char level[16];
        std::snprintf(level, sizeof level, "%d.%d", config.level / 10, config.level % 10);
        av_opt_set(c->priv_data, "level", level, 0);
    }
    // Makes a frame sent as AV_PICTURE_TYPE_I an IDR picture, at which a decoder can start without
    // any earlier picture.
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    // Repeat the parameter sets before every key frame: the description is rebuilt from them. No
    // weighted prediction: the engine's parser reads no quantiser from a slice with weights (and logs
    // a warning for each such frame), so the predicted frames of Main and High went out without one.
    av_opt_set(c->priv_data, "x264-params", "repeat-headers=1:scenecut=0:weightp=0", 0);
    const int status = avcodec_open2(c, encoder, nullptr);
    if (status < 0) {
        RTC_LOG(LS_ERROR) << "libx264 could not be opened: " << status;
        return false;
    }
    codec->input = av_frame_alloc();
    if (!codec->input) return false;
    // The padded picture is allocated for odd sizes alone. encodeJob takes a null frame as the
    // sign that the pool's buffer can go in directly.
    if (c->width != mWidth || c->height != mHeight) {
        codec->frame = av_frame_alloc();
        codec->frame->format = c->pix_fmt;
        codec->frame->width = c->width;
        codec->frame->height = c->height;
        if (av_frame_get_buffer(codec->frame, 0) < 0) return false;
    }
    codec->packet = av_packet_alloc();
    codec->configuration = config;
    // The new encoder takes over once everything has succeeded; the returns above free it through
    // Codec's destructor and leave mCodec as it was.
    mCodec = std::move(codec);
    return true;
}

// Every path calls mCallback exactly once, because the receiver frees what job.ref points to
// there. A new early return must keep to that.
void VTCompressionSession::encodeJob(Job& job) {
    if (mEncodeHook) mEncodeHook();
    bool changed;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        changed = mPropertiesChanged;
    }
    // The lock is released before this call, since openEncoder locks the same non-recursive mutex.
    if ((changed || !mCodec) && !openEncoder()) {
        mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
        return;
    }
    AVCodecContext* c = mCodec->context;
    AVFrame* frame = mCodec->frame;
    if (!frame) {
        // The size x264 takes: the buffer goes in as it is, without a copy of the picture.
        frame = mCodec->input;
        if (!wrapPixelBuffer(job.buffer, frame)) {
            mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
            return;
        }
    } else {
        // libavcodec may still refer to the picture of the previous frame; in that case this gives
        // the frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(frame) < 0 || job.buffer->LockBaseAddress(kCVPixelBufferLock_ReadOnly) != 0) {
            mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
            return;
        }
        // x264 refuses odd sizes: the picture goes into one a pixel larger, its last row and column
        // repeated.
        PixelBuffer& source = *job.buffer;
        // With a height of 481 the loop runs to row 481 and reads source row 480 again for it.
        // With a width of 641, column 641 gets the value of column 640.
        for (int y = 0; y < c->height; ++y) {
            const uint8_t* row = source.baseAddressOfPlane(0) + std::min(y, mHeight - 1) * source.bytesPerRowOfPlane(0);
            uint8_t* out = frame->data[0] + y * frame->linesize[0];
            std::memcpy(out, row, mWidth);
            if (c->width > mWidth) out[mWidth] = row[mWidth - 1];
        }
        // Chroma needs no repeated edge: a 641 by 481 picture already has 321 pairs in 241 rows,
        // and 642 / 2 * 2 = 642 bytes are copied from each. This relies on a source chroma plane
        // that is rounded up.
        for (int y = 0; y < c->height / 2; ++y) {
            std::memcpy(frame->data[1] + y * frame->linesize[1], source.baseAddressOfPlane(1) + y * source.bytesPerRowOfPlane(1),
                        size_t(c->width / 2) * 2);
        }
        source.UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    }

    // x264 wants rising timestamps; the frame keeps its own in the output.
    const int64_t pts = std::max(job.ptsMs, mCodec->lastEncoderPts + 1);
    mCodec->lastEncoderPts = pts;
    const int32_t maxDuration =
        [&] {
            std::lock_guard<std::mutex> lock(mMutex);
            return propertyAs<int32_t>(mProperties, kVTCompressionPropertyKey_MaxKeyFrameIntervalDuration).value_or(0);
        }();
    // A key frame is due on request, as the first of an encoder, or when the duration has passed:
    // a limit of 10 means 10000 ms since the last key frame. A limit of 0 switches the last rule
    // off.
    bool key = job.forceKey || !mCodec->haveKey ||
               (maxDuration > 0 && job.ptsMs - mCodec->lastKeyPtsMs >= int64_t(maxDuration) * 1000);
    frame->pts = pts;
    // The frame object is reused, so the type is written for every frame; otherwise a forced key
    // frame would be followed by more of them.
    frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;

    int status = avcodec_send_frame(c, frame);
    if (frame == mCodec->input) av_frame_unref(frame);  // libavcodec holds its own reference
    if (status < 0) {
        RTC_LOG(LS_ERROR) << "libx264 refused a frame: " << status;
        mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
        return;
    }
    // One packet is fetched for one frame, and the sample below gets this job's timestamp. That is
    // right as long as the encoder holds no frame back, as with real time on and reordering off.
    status = avcodec_receive_packet(c, mCodec->packet);
    if (status == AVERROR(EAGAIN)) {
        mCallback(job.ref, 0, kVTEncodeInfo_FrameDropped, nullptr);
        return;
    }
    if (status < 0) {
        mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
        return;
    }
    AVPacket* packet = mCodec->packet;
    const bool isKey = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    // The packet's flag decides, not the request above, since x264 also starts a key frame by
    // itself when gop_size is reached.
    if (isKey) {
        mCodec->haveKey = true;
        mCodec->lastKeyPtsMs = job.ptsMs;
        if (auto format = CreateH264VideoFormat(packet->data, size_t(packet->size))) mCodec->format = format;
    }
    std::shared_ptr<SampleBuffer> sample;
    // Without a description no receiver could decode the sample, so packets that precede the first
    // usable parameter sets are reported as failures.
    if (!mCodec->format || !AnnexBBufferToSampleBuffer(packet->data, size_t(packet->size), mCodec->format, &sample)) {
        av_packet_unref(packet);
        mCallback(job.ref, kVTVideoEncoderMalfunctionErr, 0, nullptr);
        return;
    }
    // The packet is released after the conversion has read its data; from here on the sample must
    // not depend on it.
    av_packet_unref(packet);
    // The attachment says "not a sync sample", hence the negation. The receiver derives the frame
    // type from it.
    sample->sampleAttachments = {SampleAttachments{!isKey}};
    sample->presentationTimeMs = job.ptsMs;
    mCallback(job.ref, 0, 0, std::move(sample));
}

struct VTDecompressionSession::Codec {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<uint8_t> annexB;
    ~Codec() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

int VTDecompressionSession::Create(std::shared_ptr<const H264FormatDescription> format, OutputCallback callback,
                                   std::unique_ptr<VTDecompressionSession>* out) {
    // On success the session keeps the description, because decodeJob puts its parameter sets
    // before every picture.
    if (!out || !callback || !format) return kVTParameterErr;
    out->reset();
    size_t count = 0;
    int headerLength = 0;
    format->GetH264ParameterSetAtIndex(0, nullptr, nullptr, &count, &headerLength);
    // One SPS, one PPS and four-byte NAL unit lengths are accepted; other layouts are refused
    // before a decoder is opened.
    if (count != 2 || headerLength != 4) return kVTVideoDecoderUnsupportedDataFormatErr;
    quietLibav();
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!decoder) return kVTVideoDecoderUnsupportedDataFormatErr;
    auto codec = std::make_unique<Codec>();
    codec->context = avcodec_alloc_context3(decoder);
    // Asks the decoder to give out each picture at once instead of waiting to reorder; decodeJob
    // expects a picture for every packet.
    codec->context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    codec->context->thread_count = 1;  // frame threads would hold pictures back
    if (avcodec_open2(codec->context, decoder, nullptr) < 0) return kVTVideoDecoderUnsupportedDataFormatErr;
    codec->frame = av_frame_alloc();
    codec->packet = av_packet_alloc();
    std::unique_ptr<VTDecompressionSession> session(new VTDecompressionSession);
    session->mCodec = std::move(codec);
    session->mFormat = std::move(format);
    session->mCallback = std::move(callback);
    // As with the encoder, the worker starts when all it uses is set.
    session->mQueue.start("h264-decode", [s = session.get()](Job& job) { s->decodeJob(job); });
    *out = std::move(session);
    return 0;
}

VTDecompressionSession::~VTDecompressionSession() { Invalidate(); }

int VTDecompressionSession::DecodeFrame(std::shared_ptr<SampleBuffer> sample, void* sourceFrameRef) {
    if (!sample || !sample->dataBuffer) return kVTParameterErr;
    // There is no drop result here, since later pictures are predicted from this one. A refused
    // sample brings no callback, so the reference stays with the caller.
    return mQueue.post({std::move(sample), sourceFrameRef}) ? 0 : kVTInvalidSessionErr;
}

void VTDecompressionSession::Invalidate() { mQueue.invalidate(); }

void VTDecompressionSession::decodeJob(Job& job) {
    if (mDecodeHook) mDecodeHook();
    // The exchange clears the flag as it reads it, so one request fails one picture, which does
    // not reach the decoder.
    if (mFailNext.exchange(false)) {
        mCallback(job.ref, kVTVideoDecoderBadDataErr, nullptr, std::nullopt);
        return;
    }
    // The decoder reads Annex B: the description's parameter sets go in front of every picture.
    SampleBuffer withFormat = *job.sample;
    // The description is replaced in a copy, because the caller's sample is shared and may be in
    // use elsewhere.
    withFormat.formatDescription = mFormat;
    std::unique_ptr<RTPFragmentationHeader> header;
    if (!AvccSampleBufferToAnnexB(&withFormat, true, &mCodec->annexB, &header)) {
        mCallback(job.ref, kVTVideoDecoderBadDataErr, nullptr, std::nullopt);
        return;
    }
    AVPacket* packet = mCodec->packet;
    // The packet borrows annexB and carries no AVBufferRef. libavcodec copies such data when the
    // packet is sent, so the vector can be refilled for the next picture.
    packet->data = mCodec->annexB.data();
    packet->size = int(mCodec->annexB.size());
    int status = avcodec_send_packet(mCodec->context, packet);
    // A decoder that wants more input answers with EAGAIN, which is negative too: a packet that
    // yields no picture is reported as bad data.
    if (status >= 0) status = avcodec_receive_frame(mCodec->context, mCodec->frame);
    if (status < 0) {
        mCallback(job.ref, kVTVideoDecoderBadDataErr, nullptr, std::nullopt);
        return;
    }
    AVFrame* frame = mCodec->frame;
    // The size is known from the decoded picture, so the pool is made with the first one and again
    // whenever the stream changes size.
    if (!mPool || mPool->width() != frame->width || mPool->height() != frame->height) {
        mPool = PixelBufferPool::Create(frame->width, frame->height, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange,
                                        kPoolBuffers);
    }
    PixelBufferRef image;
    const int poolStatus = mPool ? mPool->CreatePixelBuffer(&image) : kCVReturnError;
    if (poolStatus == kCVReturnWouldExceedAllocationThreshold) {
        // The engine still holds every picture of the pool: this one is lost, and the failure
        // makes the decoder's next call ask for a key picture.
        RTC_LOG(LS_WARNING) << "every decoded picture buffer is still in use: picture dropped";
        av_frame_unref(frame);
        mCallback(job.ref, kVTVideoDecoderMalfunctionErr, nullptr, std::nullopt);
        return;
    }
    if (poolStatus != 0 || image->LockBaseAddress(0) != 0 ||
        (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P)) {
        if (image && image->baseAddress()) image->UnlockBaseAddress(0);
        av_frame_unref(frame);
        mCallback(job.ref, kVTVideoDecoderUnsupportedDataFormatErr, nullptr, std::nullopt);
        return;
    }
    // The decoder's three planes become luma plus interleaved chroma, written straight into the
    // pool's buffer, so the image does not depend on the decoder's frame afterwards.
    libyuv::I420ToNV12(frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2],
                       frame->linesize[2], image->baseAddressOfPlane(0), int(image->bytesPerRowOfPlane(0)),
                       image->baseAddressOfPlane(1), int(image->bytesPerRowOfPlane(1)), frame->width, frame->height);
    image->UnlockBaseAddress(0);
    av_frame_unref(frame);
    mCallback(job.ref, 0, std::move(image), job.sample->presentationTimeMs);
}

}  // namespace DataPlaneWebrtc
