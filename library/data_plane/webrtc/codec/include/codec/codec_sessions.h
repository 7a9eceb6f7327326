// Encoder and decoder sessions of our own with the shape of the platform's compression and
// decompression sessions, on libavcodec: libx264 encodes, FFmpeg's h264 decoder decodes. Each
// session works on a thread of its own and delivers every submitted frame exactly once through its
// output callback, on that thread. Invalidate() waits for the frames in flight and stops the thread.
//
// What one frame costs on its way through the encoder, pass by pass (each pass reads or writes the
// whole picture once):
//   on the engine's encoder thread (RTCVideoEncoderH264::encode)
//     1. the engine's I420 picture into a pool buffer as NV12 (a frame that already is one of our
//        NV12 buffers skips this pass, one that needs cropping is cropped and scaled instead);
//   on the session's thread (VTCompressionSession::encodeJob)
//     2. the NV12 buffer into x264's own frame, the edge replicated up to even sizes;
//     3. x264 itself;
//     4. its Annex B output into a length-prefixed sample (AnnexBBufferToSampleBuffer);
//   in the output callback, still on the session's thread (RTCVideoEncoderH264::frameWasEncoded)
//     5. the sample back into Annex B with the fragmentation (AvccSampleBufferToAnnexB);
//     6. the slice QP read from it (H264BitstreamParser) and the bytes copied into the engine's
//        encoded image.
// Passes 4 and 5 only touch the compressed bytes, a few kilobytes against the picture's 3 MB.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "codec/pixel_buffer.h"
#include "codec/session_properties.h"
#include "h264_rewrite/media_types.h"

namespace DataPlaneWebrtc {

// Frames a session holds at once: the one being coded and one waiting. With one waiting the coder
// never idles between frames (the next is ready when the last is done), and a frame that arrives
// while both places are taken would only wait another whole frame time and add that much delay:
// the encoder drops it instead, the decoder's caller waits for the place (a compressed picture
// cannot be left out without breaking the ones that refer to it).
inline constexpr size_t kMaxFramesInFlight = 2;

namespace detail {
// The jobs of one session, run one at a time on the session's own thread; at most `capacity` jobs
// queued or running.
template <typename Job>
class SessionQueue {
public:
    enum class Post { Taken, Full, Invalid };

    explicit SessionQueue(size_t capacity) : mCapacity(capacity) {}

    // threadName: what the thread is called in the process's task list (15 characters at most).
    template <typename Run>
    void start(const char* threadName, Run run) {
        mThread = std::thread([this, threadName, run] {
            pthread_setname_np(pthread_self(), threadName);
            for (;;) {
                Job job;
                {
                    std::unique_lock<std::mutex> lock(mMutex);
                    mChanged.wait(lock, [&] { return !mJobs.empty() || mInvalid; });
                    if (mJobs.empty()) return;
                    job = std::move(mJobs.front());
                    mJobs.pop_front();
                    mBusy = true;
                }
                run(job);
                job = Job();  // its buffers go back before the place is given up
                std::lock_guard<std::mutex> lock(mMutex);
                mBusy = false;
                mChanged.notify_all();
            }
        });
    }
    // Queues the job unless the session is full or invalidated.
    Post tryPost(Job job) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mInvalid) return Post::Invalid;
        if (inFlight() >= mCapacity) return Post::Full;
        mJobs.push_back(std::move(job));
        mChanged.notify_all();
        return Post::Taken;
    }
    // Waits for a place, then queues the job. False once invalidated.
    bool post(Job job) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] { return mInvalid || inFlight() < mCapacity; });
        if (mInvalid) return false;
        mJobs.push_back(std::move(job));
        mChanged.notify_all();
        return true;
    }
    bool hasRoom() {
        std::lock_guard<std::mutex> lock(mMutex);
        return !mInvalid && inFlight() < mCapacity;
    }
    size_t inFlightCount() {
        std::lock_guard<std::mutex> lock(mMutex);
        return inFlight();
    }
    bool invalid() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mInvalid;
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] { return (mJobs.empty() && !mBusy) || mInvalid; });
    }
    // Lets every queued job finish, then ends the thread. Never from the thread itself.
    void invalidate() {
        {
            std::unique_lock<std::mutex> lock(mMutex);
            if (!mThread.joinable()) return;
            mChanged.wait(lock, [&] { return mJobs.empty() && !mBusy; });
            mInvalid = true;
            mChanged.notify_all();
        }
        mThread.join();
    }
    bool isSessionThread() const { return std::this_thread::get_id() == mThread.get_id(); }

private:
    size_t inFlight() const { return mJobs.size() + (mBusy ? 1 : 0); }

    const size_t mCapacity;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Job> mJobs;
    bool mBusy = false;
    bool mInvalid = false;
    std::thread mThread;
};
}  // namespace detail

inline constexpr int kVTInvalidSessionErr = -12903;
inline constexpr int kVTVideoEncoderMalfunctionErr = -12912;
inline constexpr int kVTVideoDecoderBadDataErr = -12909;
inline constexpr int kVTVideoDecoderMalfunctionErr = -12911;
inline constexpr int kVTVideoDecoderUnsupportedDataFormatErr = -12910;
inline constexpr int kVTParameterErr = -12902;
inline constexpr int kVTPropertyNotSupportedErr = -12900;
inline constexpr uint32_t kVTEncodeInfo_FrameDropped = 2;

// Further property keys of the compression session.
inline constexpr const char* kVTCompressionPropertyKey_DataRateLimits = "DataRateLimits";  // via SetDataRateLimits
inline constexpr const char* kVTCompressionPropertyKey_UsingHardwareAcceleratedVideoEncoder =
    "UsingHardwareAcceleratedVideoEncoder";

// Profile-level values of kVTCompressionPropertyKey_ProfileLevel.
inline constexpr const char* kVTProfileLevel_H264_Baseline_AutoLevel = "H264_Baseline_AutoLevel";
inline constexpr const char* kVTProfileLevel_H264_Main_AutoLevel = "H264_Main_AutoLevel";
inline constexpr const char* kVTProfileLevel_H264_High_AutoLevel = "H264_High_AutoLevel";

class VTCompressionSession : public VTSession {
public:
    // sourceFrameRef is what EncodeFrame was given; sample is null unless status is 0 and the
    // frame was not dropped.
    using OutputCallback =
        std::function<void(void* sourceFrameRef, int status, uint32_t infoFlags, std::shared_ptr<SampleBuffer> sample)>;

    // Sizes may be odd: the encoder works on the size rounded up to even, padding the edge.
    static int Create(int width, int height, uint32_t pixelFormat, OutputCallback callback,
                      std::unique_ptr<VTCompressionSession>* out);
    ~VTCompressionSession() override;

    int SetProperty(const std::string& key, const SessionPropertyValue& value) override;
    // Limit in bytes per window of windowSeconds.
    int SetDataRateLimits(int64_t bytes, int64_t windowSeconds);
    bool CopyUsingHardwareAcceleratedVideoEncoder(bool* value) const;
    // Buffers of the session's size and format, to be filled and handed to EncodeFrame: one more
    // than the session holds, the one its caller is filling.
    std::shared_ptr<PixelBufferPool> GetPixelBufferPool() const { return mPool; }
    static constexpr size_t kPoolBuffers = kMaxFramesInFlight + 1;

    // Queues the frame; the output callback follows on the session's thread. While the session
    // holds kMaxFramesInFlight frames it drops this one: 0 with kVTEncodeInfo_FrameDropped in
    // *infoFlagsOut, and no callback for it (without infoFlagsOut the callback reports the drop
    // at once, on the calling thread).
    int EncodeFrame(PixelBufferRef pixelBuffer, int64_t presentationTimeMs, bool forceKeyFrame, void* sourceFrameRef,
                    uint32_t* infoFlagsOut);
    // Whether EncodeFrame would take a frame now (so the caller need not prepare one to be dropped).
    bool HasRoomForFrame() { return mQueue.hasRoom(); }
    size_t FramesInFlight() { return mQueue.inFlightCount(); }
    // Waits for every queued frame to be delivered; after it EncodeFrame answers kVTInvalidSessionErr.
    // Not from the output callback (see IsOutputThread).
    void Invalidate();
    bool IsOutputThread() const { return mQueue.isSessionThread(); }

    // What the encoder was last opened with (for tests): profile name, level (0 = automatic), bit
    // rate, maximum rate in bit/s and its buffer in bits, key-frame interval in frames.
    struct Configuration {
        std::string profile;
        int level = 0;
        int64_t bitRate = 0;
        int64_t maxRate = 0;
        int64_t bufferSize = 0;
        int keyFrameInterval = 0;
        bool frameReordering = true;
    };
    Configuration configuration();

    // Runs on the session's thread before each frame is coded (a slow or stalled encoder). Set
    // before the first frame.
    void SetEncodeHookForTesting(std::function<void()> hook) { mEncodeHook = std::move(hook); }

private:
    VTCompressionSession() = default;
    struct Job {
        PixelBufferRef buffer;
        int64_t ptsMs;
        bool forceKey;
        void* ref;
    };
    void encodeJob(Job& job);
    bool openEncoder();

    struct Codec;
    std::unique_ptr<Codec> mCodec;
    int mWidth = 0, mHeight = 0;
    uint32_t mFormat = 0;
    OutputCallback mCallback;
    std::shared_ptr<PixelBufferPool> mPool;

    std::mutex mMutex;  // guards the properties
    std::map<std::string, SessionPropertyValue> mProperties;
    int64_t mDataRateBytes = 0, mDataRateSeconds = 0;
    bool mPropertiesChanged = true;
    std::function<void()> mEncodeHook;
    detail::SessionQueue<Job> mQueue{kMaxFramesInFlight};  // last: its thread ends before the members above go
};

class VTDecompressionSession {
public:
    // The frame is a full-range NV12 pixel buffer; null unless status is 0.
    using OutputCallback =
        std::function<void(void* sourceFrameRef, int status, PixelBufferRef imageBuffer, std::optional<int64_t> ptsMs)>;

    static int Create(std::shared_ptr<const H264FormatDescription> format, OutputCallback callback,
                      std::unique_ptr<VTDecompressionSession>* out);
    ~VTDecompressionSession();

    // Queues the sample; the output callback follows on the session's thread, once. While the
    // session holds kMaxFramesInFlight samples this waits for one of them to be done.
    int DecodeFrame(std::shared_ptr<SampleBuffer> sample, void* sourceFrameRef);
    size_t FramesInFlight() { return mQueue.inFlightCount(); }
    // Decoded pictures the session's pool may hold at once (the engine keeps some for a while).
    static constexpr size_t kPoolBuffers = 8;
    void Invalidate();

    // The next submitted frame fails in the output path, as a broken picture would.
    void FailNextFrameForTesting() { mFailNext = true; }
    // Runs on the session's thread before each sample is decoded. Set before the first sample.
    void SetDecodeHookForTesting(std::function<void()> hook) { mDecodeHook = std::move(hook); }

private:
    VTDecompressionSession() = default;
    struct Job {
        std::shared_ptr<SampleBuffer> sample;
        void* ref;
    };
    void decodeJob(Job& job);

    struct Codec;
    std::unique_ptr<Codec> mCodec;
    std::shared_ptr<const H264FormatDescription> mFormat;
    OutputCallback mCallback;
    std::shared_ptr<PixelBufferPool> mPool;
    std::atomic<bool> mFailNext{false};
    std::function<void()> mDecodeHook;
    detail::SessionQueue<Job> mQueue{kMaxFramesInFlight};
};

}  // namespace DataPlaneWebrtc
