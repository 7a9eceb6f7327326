/*
 * Follows single frames from drawing to the far sink and turns their times into a median and a
 * 95th percentile per stage. Thin wrappers around the capturer, encoder and decoder pass calls on
 * and note times in one shared, mutex-guarded log; a sink on the video source adds the counter it
 * reads. The sending side is keyed by capture time in milliseconds, the decoding side by RTP
 * timestamp. After the run, spread() joins the two through the counter in the picture and leaves
 * out frames that lack a time.
 */
#include "video_testing/frame_stages.h"

#include <algorithm>
#include <iterator>

#include "api/video_codecs/video_decoder.h"
#include "api/video_codecs/video_encoder.h"
#include "video_testing/counter_screen.h"
#include "video_testing/video_path_harness.h"

namespace videopath {

// Holds just the latest step. delivered() copies this time and the grab time, so a frame gets its
// own times if it is delivered before the next step begins.
void FrameStageLog::stepBegan() {
    std::lock_guard<std::mutex> lock(mMutex);
    mStepBegan = Clock::now();
}

void FrameStageLog::pictureGrabbed() {
    std::lock_guard<std::mutex> lock(mMutex);
    mGrabbed = Clock::now();
}

void FrameStageLog::delivered(int64_t captureTimeUs, int counter) {
    // The clock is read before the lock, so waiting for another thread doesn't shift the time.
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mMutex);
    // The key is in whole milliseconds to match the encoder side: 5000123 us becomes 5000. A
    // second frame within the same millisecond replaces the first.
    mCaptured[captureTimeUs / 1000] = Captured{counter, mStepBegan, mGrabbed, now};
}

void FrameStageLog::encodeCalled(int64_t captureTimeMs) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mMutex);
    // Makes the entry if there is none yet. A frame the encoder drops keeps this time without a
    // done time, and spread() skips it.
    mEncoded[captureTimeMs].called = now;
}

void FrameStageLog::encoded(int64_t captureTimeMs, uint32_t rtpTimestamp) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mMutex);
    Encoded& e = mEncoded[captureTimeMs];
    e.done = now;
    e.rtpTimestamp = rtpTimestamp;
}

void FrameStageLog::decodeCalled(uint32_t rtpTimestamp) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mMutex);
    // The key is the timestamp as received, stream offset included, so spread() looks it up
    // without subtracting anything.
    mDecoded[rtpTimestamp].called = now;
}

void FrameStageLog::decoded(uint32_t rtpTimestamp) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mMutex);
    mDecoded[rtpTimestamp].done = now;
}

// Works in two passes: the first finds the RTP offset through counters captured once, the second
// uses it to look up all received frames, including those with a repeated counter. drawnAt is
// called while mMutex is held, so it must not call back into this log. joinedFrames must not be
// null; it gets the number of frames that had all their times.
std::vector<StageSpread> FrameStageLog::spread(const std::vector<FarFrame>& frames,
                                               const std::function<std::optional<Clock::time_point>(int)>& drawnAt,
                                               int* joinedFrames) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The sender's RTP time stamps reach the far end with the stream's offset added. Frames whose
    // counter was captured once tie the two ends together; the offset most of them agree on holds.
    std::multimap<int, int64_t> capturesOfCounter;
    for (const auto& [ms, captured] : mCaptured) capturesOfCounter.emplace(captured.counter, ms);
    std::map<uint32_t, int> offsets;
    for (const FarFrame& far : frames) {
        // With no capture there is nothing to look up, and with several it is open which one the
        // far frame came from.
        if (capturesOfCounter.count(far.counter) != 1) continue;
        auto encoded = mEncoded.find(capturesOfCounter.find(far.counter)->second);
        // Unsigned subtraction holds across a timestamp wrap: sent 4294967000 and received 704
        // give the offset 1000, and 704 - 1000 gives 4294967000 again in the second pass.
        if (encoded != mEncoded.end() && encoded->second.rtpTimestamp)
            ++offsets[far.rtpTimestamp - *encoded->second.rtpTimestamp];
    }
    *joinedFrames = 0;
    // Without an offset nothing can be joined, and the result is empty rather than a list of
    // zeros.
    if (offsets.empty()) return {};
    const uint32_t offset =
        std::max_element(offsets.begin(), offsets.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // Leads from a sent timestamp back to the capture time, the key that mCaptured and mEncoded
    // share. Entries without a finished image have no timestamp and stay out.
    std::map<uint32_t, int64_t> captureOfSentTimestamp;
    for (const auto& [ms, encoded] : mEncoded)
        if (encoded.rtpTimestamp) captureOfSentTimestamp[*encoded.rtpTimestamp] = ms;

    // The order is tied to the indexes below: 0 to 8 are the gaps between neighbouring points, 9
    // to 11 are filled one by one. A new stage has to change the names, the points and those
    // numbers together.
    const std::vector<std::string> names = {"sampling",   "grab",         "convert", "to_encoder", "encode",
                                            "to_far_end", "frame_buffer", "decode",  "to_sink",    "total",
                                            "packet_spread", "capture_interval"};
    std::vector<std::vector<double>> ms(names.size());
    auto between = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (const FarFrame& far : frames) {
        auto sent = captureOfSentTimestamp.find(far.rtpTimestamp - offset);
        if (sent == captureOfSentTimestamp.end()) continue;
        auto captured = mCaptured.find(sent->second);
        const Encoded& encoded = mEncoded.at(sent->second);  // where the time stamp came from
        auto decoded = mDecoded.find(far.rtpTimestamp);
        const auto drawn = drawnAt(far.counter);
        // One missing time drops the frame from all stages, so the stages are compared over the
        // same frames.
        if (captured == mCaptured.end() || decoded == mDecoded.end() || !drawn || !encoded.called || !encoded.done ||
            !decoded->second.called || !decoded->second.done || !far.firstPacket || !far.lastPacket)
            continue;
        const Captured& c = captured->second;
        // Listed in the order a frame passes them. Ten points give nine gaps, which add up to the
        // total for one frame; the percentiles of the stages need not add up.
        const Clock::time_point points[] = {*drawn,
                                            c.stepBegan,
                                            c.grabbed,
                                            c.delivered,
                                            *encoded.called,
                                            *encoded.done,
                                            *far.lastPacket,
                                            *decoded->second.called,
                                            *decoded->second.done,
                                            far.arrived};
        for (size_t i = 0; i + 1 < std::size(points); ++i) ms[i].push_back(between(points[i], points[i + 1]));
        ms[9].push_back(between(*drawn, far.arrived));
        ms[10].push_back(between(*far.firstPacket, *far.lastPacket));
        // How evenly the capture steps follow one another, from the step of the frame before.
        if (captured != mCaptured.begin()) ms[11].push_back(between(std::prev(captured)->second.stepBegan, c.stepBegan));
        ++*joinedFrames;
    }
    std::vector<StageSpread> result;
    for (size_t i = 0; i < names.size(); ++i) {
        // percentile() needs ascending values and gives 0 for an empty list, so if no frame was
        // joined here each stage is reported as 0.
        std::sort(ms[i].begin(), ms[i].end());
        result.push_back({names[i], percentile(ms[i], 50), percentile(ms[i], 95)});
    }
    return result;
}

namespace {

// Stands between the caller and the real capturer in both directions: CaptureFrame() marks the
// start of a step, and the result comes back through this object to mark the grab. Start() has to
// come first, since it sets the callback that results are handed to.
class TimedCapturer : public webrtc::DesktopCapturer, public webrtc::DesktopCapturer::Callback {
public:
    TimedCapturer(std::unique_ptr<webrtc::DesktopCapturer> capturer, std::shared_ptr<FrameStageLog> log)
        : mCapturer(std::move(capturer)), mLog(std::move(log)) {}
    void Start(webrtc::DesktopCapturer::Callback* callback) override {
        mCallback = callback;
        mCapturer->Start(this);
    }
    void CaptureFrame() override {
        mLog->stepBegan();
        mCapturer->CaptureFrame();
    }
    void OnCaptureResult(Result result, std::unique_ptr<webrtc::DesktopFrame> frame) override {
        // Noted before the picture is handed on, so the work done in the callback falls into the
        // convert stage. Results without a picture are noted too.
        mLog->pictureGrabbed();
        mCallback->OnCaptureResult(result, std::move(frame));
    }
    void SetSharedMemoryFactory(std::unique_ptr<webrtc::SharedMemoryFactory> factory) override {
        mCapturer->SetSharedMemoryFactory(std::move(factory));
    }
    void SetExcludedWindow(webrtc::WindowId window) override { mCapturer->SetExcludedWindow(window); }
    bool GetSourceList(SourceList* sources) override { return mCapturer->GetSourceList(sources); }
    bool SelectSource(SourceId id) override { return mCapturer->SelectSource(id); }
    bool FocusOnSelectedSource() override { return mCapturer->FocusOnSelectedSource(); }
    bool IsOccluded(const webrtc::DesktopVector& position) override { return mCapturer->IsOccluded(position); }

private:
    std::unique_ptr<webrtc::DesktopCapturer> mCapturer;
    std::shared_ptr<FrameStageLog> mLog;
    webrtc::DesktopCapturer::Callback* mCallback = nullptr;
};

// Registers itself as the encoder's callback and keeps the engine's, so finished images pass
// through here. The other calls are forwarded, so the engine still steers the real encoder's rates
// and reads its info.
class TimedEncoder : public webrtc::VideoEncoder, public webrtc::EncodedImageCallback {
public:
    TimedEncoder(std::unique_ptr<webrtc::VideoEncoder> encoder, std::shared_ptr<FrameStageLog> log)
        : mEncoder(std::move(encoder)), mLog(std::move(log)) {}
    void SetFecControllerOverride(webrtc::FecControllerOverride* fec) override {
        mEncoder->SetFecControllerOverride(fec);
    }
    int InitEncode(const webrtc::VideoCodec* codec, const Settings& settings) override {
        return mEncoder->InitEncode(codec, settings);
    }
    int32_t RegisterEncodeCompleteCallback(webrtc::EncodedImageCallback* callback) override {
        mCallback = callback;
        // Null goes on as null, so unregistering reaches the encoder and it doesn't keep a pointer
        // to this object.
        return mEncoder->RegisterEncodeCompleteCallback(callback ? this : nullptr);
    }
    int32_t Release() override { return mEncoder->Release(); }
    int32_t Encode(const webrtc::VideoFrame& frame, const std::vector<webrtc::VideoFrameType>* types) override {
        // Noted before the call, as an encoder may deliver the image from inside Encode(). The
        // render time is the frame's timestamp_us() in milliseconds, the same key that delivered()
        // uses.
        mLog->encodeCalled(frame.render_time_ms());
        return mEncoder->Encode(frame, types);
    }
    void SetRates(const RateControlParameters& parameters) override { mEncoder->SetRates(parameters); }
    void OnPacketLossRateUpdate(float rate) override { mEncoder->OnPacketLossRateUpdate(rate); }
    void OnRttUpdate(int64_t rtt) override { mEncoder->OnRttUpdate(rtt); }
    void OnLossNotification(const LossNotification& notification) override {
        mEncoder->OnLossNotification(notification);
    }
    EncoderInfo GetEncoderInfo() const override { return mEncoder->GetEncoderInfo(); }

    Result OnEncodedImage(const webrtc::EncodedImage& image, const webrtc::CodecSpecificInfo* info) override {
        // capture_time_ms_ has to equal the frame's render_time_ms() for both halves of the entry
        // to meet. The RTP timestamp stored here is the link to the far end.
        mLog->encoded(image.capture_time_ms_, image.Timestamp());
        return mCallback->OnEncodedImage(image, info);
    }
    void OnDroppedFrame(DropReason reason) override { mCallback->OnDroppedFrame(reason); }

private:
    std::unique_ptr<webrtc::VideoEncoder> mEncoder;
    std::shared_ptr<FrameStageLog> mLog;
    webrtc::EncodedImageCallback* mCallback = nullptr;
};

// The same arrangement for decoding, keyed by the RTP timestamp that encoded image and decoded
// frame both carry.
class TimedDecoder : public webrtc::VideoDecoder, public webrtc::DecodedImageCallback {
public:
    TimedDecoder(std::unique_ptr<webrtc::VideoDecoder> decoder, std::shared_ptr<FrameStageLog> log)
        : mDecoder(std::move(decoder)), mLog(std::move(log)) {}
    bool Configure(const Settings& settings) override { return mDecoder->Configure(settings); }
    int32_t Decode(const webrtc::EncodedImage& image, bool missingFrames, int64_t renderTimeMs) override {
        mLog->decodeCalled(image.Timestamp());
        return mDecoder->Decode(image, missingFrames, renderTimeMs);
    }
    int32_t RegisterDecodeCompleteCallback(webrtc::DecodedImageCallback* callback) override {
        mCallback = callback;
        return mDecoder->RegisterDecodeCompleteCallback(callback ? this : nullptr);
    }
    int32_t Release() override { return mDecoder->Release(); }
    DecoderInfo GetDecoderInfo() const override { return mDecoder->GetDecoderInfo(); }
    const char* ImplementationName() const override { return mDecoder->ImplementationName(); }

    // Each form goes on to the same form of the engine's callback.
    int32_t Decoded(webrtc::VideoFrame& frame) override {
        // Noted before forwarding, so time spent in the engine's callback counts as to_sink and
        // not as decode.
        mLog->decoded(frame.timestamp());
        return mCallback->Decoded(frame);
    }
    int32_t Decoded(webrtc::VideoFrame& frame, int64_t decodeTimeMs) override {
        mLog->decoded(frame.timestamp());
        return mCallback->Decoded(frame, decodeTimeMs);
    }
    void Decoded(webrtc::VideoFrame& frame, absl::optional<int32_t> decodeTimeMs, absl::optional<uint8_t> qp) override {
        mLog->decoded(frame.timestamp());
        mCallback->Decoded(frame, decodeTimeMs, qp);
    }

private:
    std::unique_ptr<webrtc::VideoDecoder> mDecoder;
    std::shared_ptr<FrameStageLog> mLog;
    webrtc::DecodedImageCallback* mCallback = nullptr;
};

// Wraps each encoder it makes around the same log, so the times stay in one place when the engine
// makes a new encoder.
class TimedEncoders : public webrtc::VideoEncoderFactory {
public:
    TimedEncoders(std::unique_ptr<webrtc::VideoEncoderFactory> factory, std::shared_ptr<FrameStageLog> log)
        : mFactory(std::move(factory)), mLog(std::move(log)) {}
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override { return mFactory->GetSupportedFormats(); }
    std::unique_ptr<webrtc::VideoEncoder> CreateVideoEncoder(const webrtc::SdpVideoFormat& format) override {
        auto encoder = mFactory->CreateVideoEncoder(format);
        // A refused format stays null for the engine instead of becoming a wrapper around nothing.
        if (!encoder) return nullptr;
        return std::make_unique<TimedEncoder>(std::move(encoder), mLog);
    }

private:
    std::unique_ptr<webrtc::VideoEncoderFactory> mFactory;
    std::shared_ptr<FrameStageLog> mLog;
};

class TimedDecoders : public webrtc::VideoDecoderFactory {
public:
    TimedDecoders(std::unique_ptr<webrtc::VideoDecoderFactory> factory, std::shared_ptr<FrameStageLog> log)
        : mFactory(std::move(factory)), mLog(std::move(log)) {}
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override { return mFactory->GetSupportedFormats(); }
    std::unique_ptr<webrtc::VideoDecoder> CreateVideoDecoder(const webrtc::SdpVideoFormat& format) override {
        auto decoder = mFactory->CreateVideoDecoder(format);
        if (!decoder) return nullptr;
        return std::make_unique<TimedDecoder>(std::move(decoder), mLog);
    }

private:
    std::unique_ptr<webrtc::VideoDecoderFactory> mFactory;
    std::shared_ptr<FrameStageLog> mLog;
};

}  // namespace

std::unique_ptr<webrtc::DesktopCapturer> TimedDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> capturer,
                                                              std::shared_ptr<FrameStageLog> log) {
    return std::make_unique<TimedCapturer>(std::move(capturer), std::move(log));
}

void DeliveredFrameProbe::OnFrame(const webrtc::VideoFrame& frame) {
    auto buffer = frame.video_frame_buffer();
    // The counter blocks sit at fixed pixels of a 1920x1080 picture and are read from a plain luma
    // plane. Other frames aren't logged and so can't be joined later.
    if (frame.width() != 1920 || frame.height() != 1080 || buffer->type() != webrtc::VideoFrameBuffer::Type::kI420)
        return;
    const webrtc::I420BufferInterface* i420 = buffer->GetI420();
    mLog->delivered(frame.timestamp_us(), readCounter(i420->DataY(), i420->StrideY()));
}

std::unique_ptr<webrtc::VideoEncoderFactory> TimedEncoderFactory(std::unique_ptr<webrtc::VideoEncoderFactory> factory,
                                                                 std::shared_ptr<FrameStageLog> log) {
    return std::make_unique<TimedEncoders>(std::move(factory), std::move(log));
}

std::unique_ptr<webrtc::VideoDecoderFactory> TimedDecoderFactory(std::unique_ptr<webrtc::VideoDecoderFactory> factory,
                                                                 std::shared_ptr<FrameStageLog> log) {
    return std::make_unique<TimedDecoders>(std::move(factory), std::move(log));
}

}  // namespace videopath
