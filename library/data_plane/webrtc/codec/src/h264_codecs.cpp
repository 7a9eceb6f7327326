/*
 * Connects the engine's H.264 encoder and decoder interfaces to the compression and decompression
 * sessions. A frame or picture goes into a session together with a heap record, and the session's
 * callback takes the record back on the session's thread, builds the output and hands it to the
 * registered callback. The encoder recreates its session when size or pixel format changes, and
 * the decoder when the parameter sets change. A session must not be joined from its own callback,
 * so the encoder passes such a session to a separate thread that ends it.
 */
#include "codec/h264_codecs.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include "api/video_codecs/h264_profile_level_id.h"
#include "codec/rewrite_logging.h"
#include "h264_rewrite/nalu_rewriter.h"
#include "libyuv/convert_from.h"
#include "modules/video_coding/include/video_error_codes.h"
#include "rtc_base/checks.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {
namespace {

using webrtc::H264Level;
using webrtc::H264Profile;

// The level's number is ten times the level, so 31 gives "3_1" and 40 gives "4_0", the form that
// the session's property takes.
std::string levelText(H264Level level) {
    const int value = static_cast<int>(level);
    return std::to_string(value / 10) + "_" + std::to_string(value % 10);
}

// Baseline at 3.1, 3.2 and 4 gets the automatic level, as the encoder was tuned with.
std::string profileLevel(H264Profile profile, H264Level level) {
    // Level 1b is tested by name because its enum value does not follow the ten-times rule.
    // Everything below level 3 gets the automatic level: High at 2.1 becomes High automatic, High
    // at 3.1 becomes "H264_High_3_1".
    const bool low = level == H264Level::kLevel1_b || static_cast<int>(level) < 30;
    switch (profile) {
        case H264Profile::kProfileConstrainedBaseline:
        case H264Profile::kProfileBaseline:
            if (low || level == H264Level::kLevel3_1 || level == H264Level::kLevel3_2 || level == H264Level::kLevel4)
                return kVTProfileLevel_H264_Baseline_AutoLevel;
            return "H264_Baseline_" + levelText(level);
        case H264Profile::kProfileMain:
            if (low) return kVTProfileLevel_H264_Main_AutoLevel;
            return "H264_Main_" + levelText(level);
        // The three High variants share one setting, since the session knows Baseline, Main and
        // High.
        case H264Profile::kProfileConstrainedHigh:
        case H264Profile::kProfileHigh:
        case H264Profile::kProfilePredictiveHigh444:
            if (low) return kVTProfileLevel_H264_High_AutoLevel;
            return "H264_High_" + levelText(level);
    }
    return kVTProfileLevel_H264_Baseline_AutoLevel;
}

// Ends compression sessions that cannot be ended where they are let go: on their own output thread,
// inside the callback that dropped the last reference to their encoder. Its one thread joins each
// session's thread once that callback is over, and is itself joined when the process ends.
class SessionReaper {
public:
    static SessionReaper& instance() {
        static SessionReaper reaper;
        return reaper;
    }
    // run() returns when the list is empty, so the join also waits for sessions that were handed
    // over before the stop.
    ~SessionReaper() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
            mChanged.notify_all();
        }
        if (mThread.joinable()) mThread.join();
    }
    void reap(std::unique_ptr<VTCompressionSession> session) {
        std::lock_guard<std::mutex> lock(mMutex);
        mSessions.push_back(std::move(session));
        // The thread starts with the first session handed over; a process that needs no reaping
        // gets no extra thread. The lock keeps two callers from both starting it.
        if (!mThread.joinable()) mThread = std::thread([this] { run(); });
        mChanged.notify_all();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mMutex);
        // A session being ended has already left the list, so mBusy has to be checked as well.
        mChanged.wait(lock, [&] { return mSessions.empty() && !mBusy; });
    }

private:
    void run() {
        pthread_setname_np(pthread_self(), "h264-reaper");
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [&] { return !mSessions.empty() || mStopping; });
            // Stopping counts when nothing is left: with mStopping set and two sessions waiting,
            // both are still ended first.
            if (mSessions.empty()) return;
            std::unique_ptr<VTCompressionSession> session = std::move(mSessions.front());
            mSessions.pop_front();
            mBusy = true;
            // Ending a session can take as long as its callback. Without the lock held, another
            // session's output thread can hand itself over meanwhile instead of blocking.
            lock.unlock();
            session.reset();  // waits for the callback that let it go, then joins its thread
            lock.lock();
            mBusy = false;
            mChanged.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::unique_ptr<VTCompressionSession>> mSessions;
    // True while a session is out of the list but not yet ended.
    bool mBusy = false;
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace

void RTCVideoEncoderH264::waitForRetiredSessions() { SessionReaper::instance().waitIdle(); }

std::string ProfileLevelForFormat(const webrtc::SdpVideoFormat& format) {
    auto profileLevelId = webrtc::ParseSdpForH264ProfileLevelId(format.parameters);
    // A description that cannot be parsed does not stop the encoder from being created; it falls
    // back to Baseline with the automatic level.
    if (!profileLevelId) {
        RTC_LOG(LS_WARNING) << "Unusable profile-level-id in the codec description; using Baseline";
        return kVTProfileLevel_H264_Baseline_AutoLevel;
    }
    return profileLevel(profileLevelId->profile, profileLevelId->level);
}

// What a frame's output needs, carried through the session as its opaque reference. The shared
// pointer keeps the encoder alive while the frame is in flight, so freeing the last record can
// destroy the encoder on the session's own thread.
struct RTCVideoEncoderH264::FrameEncodeRecord {
    std::shared_ptr<RTCVideoEncoderH264> encoder;
    std::shared_ptr<RTCCodecSpecificInfo> codecSpecificInfo;
    int32_t width;
    int32_t height;
    int64_t renderTimeMs;
    uint32_t timestamp;
    int64_t rotation;
};

RTCVideoEncoderH264::RTCVideoEncoderH264(const RTCVideoCodecInfo& codecInfo) : mCodecInfo(codecInfo) {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::RTCVideoEncoderH264'";
    InstallRewriteLogging();
    mPacketizationMode = 0;
    mProfile = ProfileLevelForFormat(mCodecInfo.nativeSdpVideoFormat());
    RTC_LOG(LS_INFO) << "Using profile " << CfStringToStdString(mProfile.c_str());
    // Creating this encoder for another codec is a programming error and ends the process.
    RTC_CHECK(mCodecInfo.name() == kRTCVideoCodecH264Name);
}

RTCVideoEncoderH264::~RTCVideoEncoderH264() {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::~RTCVideoEncoderH264'";
    destroyCompressionSession();
}

void RTCVideoEncoderH264::setCallback(RTCVideoEncoderCallback callback) {
    if (!callback) RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::setCallback' callback is null";
    // The session's thread calls mCallback under the same mutex, so once this returns the former
    // callback is neither running nor will it be called again.
    std::lock_guard<std::mutex> lock(mCallbackMutex);
    mCallback = std::move(callback);
}

void RTCVideoEncoderH264::setDroppedFrameCallback(RTCVideoEncoderDropCallback callback) {
    std::lock_guard<std::mutex> lock(mCallbackMutex);
    mDropCallback = std::move(callback);
}

void RTCVideoEncoderH264::reportDroppedFrame() {
    // The callback runs with the mutex held. It must not call setCallback,
    // setDroppedFrameCallback, encode or releaseEncoder on this encoder, because they lock the
    // same non-recursive mutex.
    std::lock_guard<std::mutex> lock(mCallbackMutex);
    if (mDropCallback) mDropCallback();
}

// The session still holds its frames in flight: this one is left out rather than queued behind
// them, where it would only wait and add delay.
int RTCVideoEncoderH264::dropFrame(bool keyFrameRequired) {
    RTC_LOG(LS_VERBOSE) << "H264 encoder busy: frame dropped";
    // The request for a key frame outlives the dropped frame: it stays pending until the session
    // accepts one. Otherwise a receiver waiting for a key frame would have to ask again.
    mKeyFramePending = mKeyFramePending || keyFrameRequired;
    reportDroppedFrame();
    return WEBRTC_VIDEO_CODEC_OK;
}

int RTCVideoEncoderH264::startEncodeWithSettings(const RTCVideoEncoderSettings* settings, int) {
    RTC_CHECK(settings);
    RTC_CHECK(settings->name() && *settings->name() == kRTCVideoCodecH264Name);
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::startEncodeWithSettings' width='" << settings->width() << "',height='"
                     << settings->height() << "'";
    // Size and target rate are stored before the reset at the end, which creates the session from
    // the one and configures it with the other.
    mWidth = settings->width();
    mHeight = settings->height();
    mMode.store(settings->mode());
    mTargetBitrateBps = settings->startBitrate() * 200;
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::startEncodeWithSettings' _targetBitrateBps='" << mTargetBitrateBps
                     << "',startBitrate='" << settings->startBitrate() << "'";
    return resetCompressionSessionWithPixelFormat(kNV12PixelFormat);
}

int RTCVideoEncoderH264::releaseEncoder() {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::releaseEncoder'";
    // Waits for the frames in flight, so nothing is delivered after this returns.
    destroyCompressionSession();
    // The lock is taken after the session has ended. Frames in flight need this mutex to deliver,
    // so holding it while waiting for them would deadlock.
    std::lock_guard<std::mutex> lock(mCallbackMutex);
    mCallback = nullptr;
    mDropCallback = nullptr;
    return WEBRTC_VIDEO_CODEC_OK;
}

int RTCVideoEncoderH264::setBitrate(uint32_t bitrateKbit, uint32_t) {
    // The engine's estimate may lower the rate (congestion) but not raise it above the target.
    uint64_t bps = uint64_t(bitrateKbit) * 1000;
    // The floor comes before the ceiling, so the target wins if it lies below kMinBitrateBps. With
    // a target of 1000000, an estimate of 1500 kbit gives 1500000 and is cut to 1000000. A target
    // of 0 means no ceiling.
    bps = std::max<uint64_t>(bps, kMinBitrateBps);
    if (mTargetBitrateBps > 0) bps = std::min<uint64_t>(bps, mTargetBitrateBps);
    setBitrateBps(static_cast<uint32_t>(bps));
    return WEBRTC_VIDEO_CODEC_OK;
}

void RTCVideoEncoderH264::setBitrateBps(uint32_t bps) {
    // An unchanged rate is skipped, so repeated estimates do not mark the session's properties as
    // changed.
    if (bps != mEncoderBitrateBps) setEncoderBitrateBps(bps);
}

void RTCVideoEncoderH264::setEncoderBitrateBps(uint32_t bps) {
    // Without a session nothing is remembered, and a new session starts from the target rate
    // again.
    if (!mCompressionSession) return;
    // Average and limit are set together, so a change of rate moves both: 2000000 bits per second
    // come with a limit of 250000 bytes in each second.
    SetSessionProperty(mCompressionSession.get(), kVTCompressionPropertyKey_AverageBitRate, bps);
    // The limit is in bytes per second: an eighth of the bit rate, over a one-second window.
    const int64_t bytesPerSecond = int64_t(bps) / 8;
    const int status = mCompressionSession->SetDataRateLimits(bytesPerSecond, 1);
    if (status != 0) RTC_LOG(LS_ERROR) << "Failed to set data rate limit with code: " << status;
    mEncoderBitrateBps = bps;
}

uint32_t RTCVideoEncoderH264::pixelFormatOfFrame(const RTCVideoFrame& frame) const {
    // Other kinds of buffer are converted to NV12 in encode(), so that is the format their session
    // needs.
    if (auto pixelBuffer = dynamic_cast<RTCCVPixelBuffer*>(frame.buffer().get()))
        return pixelBuffer->pixelBuffer()->pixelFormat();
    return kNV12PixelFormat;
}

// The result says that a reset was tried, not that it worked. encode() uses it to ask for a key
// frame and then checks for itself that there is a session.
bool RTCVideoEncoderH264::resetCompressionSessionIfNeededWithFrame(const RTCVideoFrame& frame) {
    const uint32_t format = pixelFormatOfFrame(frame);
    bool reset = false;
    if (mCompressionSession) {
        // The pool carries the pixel format that the session was created with, so it serves for
        // the comparison.
        mPixelBufferPool = mCompressionSession->GetPixelBufferPool();
        if (!mPixelBufferPool) {
            RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::resetCompressionSessionIfNeededWithFrame' _pixelBufferPool null";
            reset = true;
        } else if (mPixelBufferPool->pixelFormat() != format) {
            RTC_LOG(LS_INFO) << "Resetting compression session due to non-matching pixel format.";
            reset = true;
        }
    } else {
        reset = true;
    }
    if (reset) resetCompressionSessionWithPixelFormat(format);
    return reset;
}

int RTCVideoEncoderH264::resetCompressionSessionWithPixelFormat(uint32_t format) {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::resetCompressionSessionWithPixelFormat'";
    // The old session ends first, and its frames in flight are still delivered before the new one
    // can produce output.
    destroyCompressionSession();
    const int status = VTCompressionSession::Create(
        mWidth, mHeight, format,
        [](void* reference, int status, uint32_t flags, std::shared_ptr<SampleBuffer> sample) {
            if (!reference) return;
            // Ownership of the record comes back here, so it is freed whatever the status is. It
            // is released after frameWasEncoded returns, since that call runs on the encoder the
            // record may be the last to hold.
            std::unique_ptr<FrameEncodeRecord> record(static_cast<FrameEncodeRecord*>(reference));
            record->encoder->frameWasEncoded(status, flags, sample, *record);
        },
        &mCompressionSession);
    if (status != 0) {
        RTC_LOG(LS_ERROR) << "Failed to create compression session: " << status;
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    ++mSessionsCreated;
    mSessionPixelFormat = format;
    bool hardware = false;
    if (mCompressionSession->CopyUsingHardwareAcceleratedVideoEncoder(&hardware) && hardware) {
        RTC_LOG(LS_INFO) << "Compression session created with hw accl enabled";
    } else {
        RTC_LOG(LS_INFO) << "Compression session created with hw accl disabled";
    }
    // The properties are set before the first frame is posted, so the encoder is opened once with
    // all of them.
    configureCompressionSession();
    mPixelBufferPool = mCompressionSession->GetPixelBufferPool();
    return WEBRTC_VIDEO_CODEC_OK;
}

void RTCVideoEncoderH264::configureCompressionSession() {
    RTC_CHECK(mCompressionSession);
    VTSession* session = mCompressionSession.get();
    SetSessionProperty(session, kVTCompressionPropertyKey_RealTime, true);
    SetSessionProperty(session, kVTCompressionPropertyKey_ProfileLevel, mProfile.c_str());
    // Without reordering each frame leaves the session as its own packet, in the order it went in.
    SetSessionProperty(session, kVTCompressionPropertyKey_AllowFrameReordering, false);
    setEncoderBitrateBps(mTargetBitrateBps);
    // A key frame comes after 300 frames or 10 seconds, whichever is first. At 30 frames a second
    // the two coincide; at 5 a second the 10 seconds win, after 50 frames.
    SetSessionProperty(session, kVTCompressionPropertyKey_MaxKeyFrameInterval, int32_t(300));
    SetSessionProperty(session, kVTCompressionPropertyKey_MaxKeyFrameIntervalDuration, int32_t(10));
}

void RTCVideoEncoderH264::destroyCompressionSession() {
    RTC_LOG(LS_INFO) << "'RTCVideoEncoderH264::destroyCompressionSession'";
    if (!mCompressionSession) return;
    // The member is emptied before the session ends, so the encoder already counts as having none
    // while the wait goes on.
    std::unique_ptr<VTCompressionSession> session = std::move(mCompressionSession);
    mPixelBufferPool = nullptr;
    // No rate is in force any more, so the next setBitrateBps is not skipped as unchanged.
    mEncoderBitrateBps = 0;
    if (session->IsOutputThread()) {
        // Reached from the session's own output callback (the last frame held the last reference):
        // the session cannot wait for itself; the reaper ends it once the callback is over.
        SessionReaper::instance().reap(std::move(session));
        return;
    }
    session->Invalidate();  // waits for the frames in flight
}

int RTCVideoEncoderH264::encode(const std::shared_ptr<RTCVideoFrame>& frame, std::shared_ptr<RTCCodecSpecificInfo> info,
                                const std::vector<uint64_t>* frameTypes) {
    if (!frame) return WEBRTC_VIDEO_CODEC_ERROR;
    {
        // The lock covers just this check. The drop path below locks the mutex again, and the
        // session's thread needs it to deliver.
        std::lock_guard<std::mutex> lock(mCallbackMutex);
        if (!mCallback || !mCompressionSession) return WEBRTC_VIDEO_CODEC_UNINITIALIZED;
    }
    bool keyFrameRequired = false;
    if (frame->width() != mWidth || frame->height() != mHeight) {
        // The engine normally starts the encoder again before a new size; if a frame comes first,
        // follow it instead of stopping the process.
        RTC_LOG(LS_WARNING) << "Frame of " << frame->width() << "x" << frame->height() << " for an encoder of "
                            << mWidth << "x" << mHeight << ": re-initialising";
        if (frame->width() <= 0 || frame->height() <= 0) return WEBRTC_VIDEO_CODEC_ERROR;
        mWidth = frame->width();
        mHeight = frame->height();
        if (resetCompressionSessionWithPixelFormat(pixelFormatOfFrame(*frame)) != 0) return WEBRTC_VIDEO_CODEC_ERROR;
        // The old session's pictures are no reference for the new size, so the frame is marked as
        // a key frame.
        keyFrameRequired = true;
    }
    // The call stands on the left of the || so that it runs even when a key frame is already
    // required.
    keyFrameRequired = resetCompressionSessionIfNeededWithFrame(*frame) || keyFrameRequired;
    if (!mCompressionSession) return WEBRTC_VIDEO_CODEC_ERROR;
    if (!keyFrameRequired && frameTypes) {
        for (uint64_t type : *frameTypes) {
            // Type 3 is the engine's key frame, the same value that frameWasEncoded reports. One
            // such entry is enough.
            if (type == 3) {
                keyFrameRequired = true;
                break;
            }
        }
    }
    // Asked before the picture is cropped or converted, so a busy session costs no copying. The
    // queue may still refuse the frame later, which is handled after EncodeFrame.
    if (!mCompressionSession->HasRoomForFrame()) return dropFrame(keyFrameRequired);

    // A pool buffer, or the reason there is none: every one still in the session is a drop.
    PixelBufferRef pixelBuffer;
    auto takePoolBuffer = [&] {
        const int status = mPixelBufferPool ? mPixelBufferPool->CreatePixelBuffer(&pixelBuffer) : kCVReturnError;
        if (status != kCVReturnSuccess && status != kCVReturnWouldExceedAllocationThreshold)
            RTC_LOG(LS_ERROR) << "Failed to get pixel buffer pool.";
        return status;
    };
    auto* cvBuffer = dynamic_cast<RTCCVPixelBuffer*>(frame->buffer().get());
    // A cropped frame shares a larger picture, while the session takes buffers of exactly its own
    // size, so the visible part goes into a pool buffer.
    if (cvBuffer && cvBuffer->requiresCropping()) {
        if (const int status = takePoolBuffer(); status != kCVReturnSuccess) {
            return status == kCVReturnWouldExceedAllocationThreshold ? dropFrame(keyFrameRequired)
                                                                     : WEBRTC_VIDEO_CODEC_ERROR;
        }
        if (cvBuffer->requiresScalingToWidth(pixelBuffer->width(), pixelBuffer->height())) {
            mFrameScaleBuffer.resize(
                size_t(cvBuffer->bufferSizeForCroppingAndScalingToWidth(pixelBuffer->width(), pixelBuffer->height())));
        } else {
            mFrameScaleBuffer.clear();
        }
        // Clearing keeps the capacity. This gives the memory back when scaling is no longer needed
        // or needs less.
        mFrameScaleBuffer.shrink_to_fit();
        if (!cvBuffer->cropAndScaleTo(pixelBuffer, mFrameScaleBuffer.empty() ? nullptr : mFrameScaleBuffer.data()))
            return WEBRTC_VIDEO_CODEC_ERROR;
    } else if (cvBuffer) {
        // No copy is made: the session reads the frame's own buffer later on its thread, so its
        // pixels must stay unchanged until then.
        pixelBuffer = cvBuffer->pixelBuffer();
    } else {
        if (const int status = takePoolBuffer(); status != kCVReturnSuccess) {
            return status == kCVReturnWouldExceedAllocationThreshold ? dropFrame(keyFrameRequired)
                                                                     : WEBRTC_VIDEO_CODEC_ERROR;
        }
        std::shared_ptr<RTCI420Buffer> i420 = frame->buffer()->toI420();
        // Stays false when the conversion to I420, the lock or the copy fails, so all three end in
        // the same error.
        bool copied = false;
        if (i420 && pixelBuffer->LockBaseAddress(0) == 0) {
            const int result = libyuv::I420ToNV12(
                i420->dataY(), i420->strideY(), i420->dataU(), i420->strideU(), i420->dataV(), i420->strideV(),
                pixelBuffer->baseAddressOfPlane(0), int(pixelBuffer->bytesPerRowOfPlane(0)),
                pixelBuffer->baseAddressOfPlane(1), int(pixelBuffer->bytesPerRowOfPlane(1)), i420->width(),
                i420->height());
            pixelBuffer->UnlockBaseAddress(0);
            if (result != 0) RTC_LOG(LS_ERROR) << "Error converting I420 VideoFrame to NV12 :" << result;
            copied = result == 0;
        }
        if (!copied) {
            RTC_LOG(LS_ERROR) << "Failed to copy frame data.";
            return WEBRTC_VIDEO_CODEC_ERROR;
        }
    }

    // A key frame still owed from a dropped frame is added here. The drops above need not look at
    // it, since dropFrame merges the flags itself.
    keyFrameRequired = keyFrameRequired || mKeyFramePending;
    auto codecInfo = info ? info : std::make_shared<RTCCodecSpecificInfoH264>();
    if (auto h264 = std::dynamic_pointer_cast<RTCCodecSpecificInfoH264>(codecInfo))
        h264->setPacketizationMode(mPacketizationMode);
    // shared_from_this requires that the encoder is owned by a shared_ptr. Nanoseconds become
    // milliseconds: 1500000000 gives 1500.
    auto* record = new FrameEncodeRecord{shared_from_this(), codecInfo,        mWidth, mHeight,
                                         frame->timeStampNs() / 1000000, uint32_t(frame->timeStamp()), frame->rotation()};
    uint32_t infoFlags = 0;
    const int status = mCompressionSession->EncodeFrame(pixelBuffer, frame->timeStampNs() / 1000000, keyFrameRequired,
                                                        record, &infoFlags);
    // Refused or dropped at once: the session will not call back for it.
    if (status != 0 || (infoFlags & kVTEncodeInfo_FrameDropped)) delete record;
    if (status == 0 && (infoFlags & kVTEncodeInfo_FrameDropped)) return dropFrame(keyFrameRequired);
    // The pending request is settled once the session has taken the frame, not before; a refused
    // frame leaves it standing.
    if (status == 0) mKeyFramePending = false;
    if (status == kVTInvalidSessionErr) {
        RTC_LOG(LS_ERROR) << "Invalid compression session, resetting.";
        // The new session serves later frames, and this one is not sent again. Nothing has to be
        // marked as pending, because a new encoder starts with a key frame.
        resetCompressionSessionWithPixelFormat(pixelFormatOfFrame(*frame));
        return WEBRTC_VIDEO_CODEC_NO_OUTPUT;
    }
    if (status != 0) {
        RTC_LOG(LS_ERROR) << "Failed to encode frame with code: " << status;
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    return WEBRTC_VIDEO_CODEC_OK;
}

// Runs on the session's thread while encode() may be running on another. What it needs from the
// frame therefore comes from the record, not from members that a new size could have changed.
void RTCVideoEncoderH264::frameWasEncoded(int status, uint32_t flags, const std::shared_ptr<SampleBuffer>& sample,
                                          const FrameEncodeRecord& record) {
    if (status != 0) {
        RTC_LOG(LS_ERROR) << "H264 encode failed with code: " << status;
        return;
    }
    if (flags & kVTEncodeInfo_FrameDropped) {
        RTC_LOG(LS_INFO) << "H264 encode dropped frame.";
        reportDroppedFrame();
        return;
    }
    // A sample counts as a key frame when its attachment exists and does not say "not sync". Past
    // the two checks above the session always supplies a sample.
    const bool isKeyframe = !sample->sampleAttachments.empty() && !sample->sampleAttachments[0].notSync;
    if (isKeyframe) RTC_LOG(LS_INFO) << "Generated keyframe";

    std::vector<uint8_t> annexB;
    std::unique_ptr<RTPFragmentationHeader> nativeHeader;
    // The parameter sets are asked for with key frames alone. That lets a receiver start at any of
    // them.
    if (!AvccSampleBufferToAnnexB(sample.get(), isKeyframe, &annexB, &nativeHeader)) {
        RTC_LOG(LS_INFO) << "return";
        return;
    }
    RTCRtpFragmentationHeader header(nativeHeader.get());

    RTCEncodedImage image;
    // Create copies the bytes, so the image does not depend on the local vector after this
    // function returns.
    image.setBuffer(webrtc::EncodedImageBuffer::Create(annexB.data(), annexB.size()));
    // The frame's size, which for odd sizes is one less than what x264 encodes.
    image.setEncodedWidth(record.width);
    image.setEncodedHeight(record.height);
    image.setCompleteFrame(true);
    image.setFrameType(isKeyframe ? 3 : 4);
    image.setCaptureTimeMs(record.renderTimeMs);
    image.setTimeStamp(record.timestamp);
    image.setRotation(record.rotation);
    // mMode is atomic because startEncodeWithSettings writes it on another thread.
    image.setContentType(mMode.load() == 1 ? 1 : 0);
    image.setFlags(255);
    // The parser remembers the parameter sets it has seen and needs them to read later slices, so
    // every frame goes through it, in order. The quantiser is left unset when it finds none.
    mH264BitstreamParser.ParseBitstream(rtc::ArrayView<const uint8_t>(annexB.data(), annexB.size()));
    if (auto qp = mH264BitstreamParser.GetLastSliceQp()) image.setQp(*qp);

    // Held during delivery, so a change of callback waits for this frame. The callback must not
    // set callbacks, encode or release on this encoder, or it would lock the mutex twice.
    std::lock_guard<std::mutex> lock(mCallbackMutex);
    if (!mCallback) return;  // released meanwhile: the frame goes nowhere
    if (!mCallback(image, record.codecSpecificInfo, header)) RTC_LOG(LS_ERROR) << "Encode callback failed";
}

// Travels through the session with one picture. The callback is a copy, so a later setCallback
// affects the pictures decoded after it. The decoder is a plain pointer, valid because the decoder
// ends its session before it goes.
struct RTCVideoDecoderH264::FrameDecodeRecord {
    RTCVideoDecoderCallback callback;
    int64_t timestamp;
    RTCVideoDecoderH264* decoder;
};

RTCVideoDecoderH264::RTCVideoDecoderH264() { InstallRewriteLogging(); }

RTCVideoDecoderH264::~RTCVideoDecoderH264() {
    // First of all, since pictures in flight still report errors to this object.
    destroyDecompressionSession();
    setVideoFormat(nullptr);
}

void RTCVideoDecoderH264::setCallback(RTCVideoDecoderCallback callback) { mCallback = std::move(callback); }

int RTCVideoDecoderH264::releaseDecoder() {
    destroyDecompressionSession();  // waits for the pictures in flight
    setVideoFormat(nullptr);
    // Cleared after the wait, though pictures in flight use the copy in their record.
    mCallback = nullptr;
    return WEBRTC_VIDEO_CODEC_OK;
}

void RTCVideoDecoderH264::setVideoFormat(std::shared_ptr<const H264FormatDescription> format) {
    // Compares pointers, not contents; decode() compares the parameter sets themselves.
    if (format == mVideoFormat) return;
    mVideoFormat = std::move(format);
}

void RTCVideoDecoderH264::destroyDecompressionSession() {
    if (!mDecompressionSession) return;
    mDecompressionSession->Invalidate();
    mDecompressionSession.reset();
}

int RTCVideoDecoderH264::resetDecompressionSession() {
    destroyDecompressionSession();
    // No description is not an error: the session stays absent until a key picture brings one.
    if (!mVideoFormat) return WEBRTC_VIDEO_CODEC_OK;
    const int status = VTDecompressionSession::Create(
        mVideoFormat,
        [](void* reference, int status, PixelBufferRef image, std::optional<int64_t>) {
            // Takes the record back, so it is freed on every path, including the early returns.
            std::unique_ptr<FrameDecodeRecord> record(static_cast<FrameDecodeRecord*>(reference));
            if (status != 0) {
                // The failure is found on the session's thread after decode() has returned, so it
                // is stored for the next call to report.
                record->decoder->setError(status);
                RTC_LOG(LS_ERROR) << "Failed to decode frame. Status: " << status;
                return;
            }
            auto buffer = RTCCVPixelBuffer::Create(std::move(image));
            if (!buffer || !record->callback) return;
            auto frame = std::make_shared<RTCVideoFrame>(buffer, 0, 0);
            // The 32 bits are kept while the type becomes signed: 3000000000 turns into
            // -1294967296, and converting back to unsigned restores it.
            frame->setTimeStamp(static_cast<int32_t>(static_cast<uint32_t>(record->timestamp)));
            record->callback(frame);
        },
        &mDecompressionSession);
    if (status != 0) {
        RTC_LOG(LS_ERROR) << "Failed to create decompression session: " << status;
        destroyDecompressionSession();
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    ++mSessionsCreated;
    return WEBRTC_VIDEO_CODEC_OK;
}

int RTCVideoDecoderH264::decode(const RTCEncodedImage& image, bool, std::shared_ptr<RTCCodecSpecificInfo>, int64_t) {
    if (!image.buffer() || image.buffer()->size() == 0) return WEBRTC_VIDEO_CODEC_ERROR;
    const uint8_t* data = image.buffer()->data();
    const size_t size = image.buffer()->size();
    // Null for a picture that carries no parameter sets, which is how the code below tells a key
    // picture from the others.
    auto format = CreateH264VideoFormat(data, size);

    // A failure reported since the last call: this call answers -1. A key picture is decoded all
    // the same, so the stream recovers with it instead of waiting for the next one.
    int result = WEBRTC_VIDEO_CODEC_OK;
    if (mError.load() != 0) {
        RTC_LOG(LS_WARNING) << "Last frame decode failed.";
        mError.store(0);
        if (!format) return WEBRTC_VIDEO_CODEC_ERROR;
        result = WEBRTC_VIDEO_CODEC_ERROR;
    }
    // Compared by content, because the parameter sets are repeated with every key picture and a
    // new session for each would be wasted work.
    if (format && (!mVideoFormat || !(*format == *mVideoFormat))) {
        // Stored before the reset, which creates the session from mVideoFormat. It stays stored if
        // that fails, and the next branch then tries again.
        setVideoFormat(format);
        const int reset = resetDecompressionSession();
        if (reset != 0) return reset;
    } else if (format && !mDecompressionSession) {
        // The last attempt failed with these same parameter sets: try again with this key picture.
        const int reset = resetDecompressionSession();
        if (reset != 0) return reset;
    }
    if (!mVideoFormat) {
        RTC_LOG(LS_WARNING) << "Missing video format. Frame with sps/pps required.";
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    // Reached by a predicted picture after a failed creation; it brings no parameter sets and
    // cannot start a session.
    if (!mDecompressionSession) {
        RTC_LOG(LS_ERROR) << "Failed to decode frame with code: " << kVTInvalidSessionErr;
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    std::shared_ptr<SampleBuffer> sample;
    if (!AnnexBBufferToSampleBuffer(data, size, mVideoFormat, &sample)) return WEBRTC_VIDEO_CODEC_ERROR;
    auto* record = new FrameDecodeRecord{mCallback, int64_t(image.timeStamp()), this};
    const int status = mDecompressionSession->DecodeFrame(sample, record);
    if (status != 0) {
        delete record;  // refused: no callback will come for it
        RTC_LOG(LS_ERROR) << "Failed to decode frame with code: " << status;
        return WEBRTC_VIDEO_CODEC_ERROR;
    }
    // Can be an error even though this picture was accepted: it then reports the earlier failure,
    // so that the caller asks for a key picture.
    return result;
}

}  // namespace DataPlaneWebrtc
