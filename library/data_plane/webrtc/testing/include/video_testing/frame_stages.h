// Where a frame's time goes on the video path, frame by frame: probes the harness puts around the
// pieces it hands the engine (the desktop capturer, a sink on the video source, the encoder and
// decoder factories), each noting when a frame passed it, and the join of those notes with what
// the far sink saw. The probes forward every call unchanged; they only read the clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "api/video/video_frame.h"
#include "api/video/video_sink_interface.h"
#include "api/video_codecs/video_decoder_factory.h"
#include "api/video_codecs/video_encoder_factory.h"
#include "modules/desktop_capture/desktop_capturer.h"

namespace videopath {

using Clock = std::chrono::steady_clock;

// The spread of one stage over the frames that passed every probe.
struct StageSpread {
    std::string name;
    double medianMs = 0;
    double p95Ms = 0;
};

// What the far sink knows of a frame it received.
struct FarFrame {
    int counter = 0;
    uint32_t rtpTimestamp = 0;  // as received (the sender adds its stream's offset)
    Clock::time_point arrived;  // at the sink
    std::optional<Clock::time_point> firstPacket, lastPacket;  // received, from the frame's packet infos
};

// The notes of every probe of one run. All members may be called from any thread.
class FrameStageLog {
public:
    // The capture step that is running on the capture thread began, and its picture came back.
    void stepBegan();
    void pictureGrabbed();
    // The capturer delivered the frame (captured at captureTimeUs, the engine's clock) that shows
    // counter; called inside the capture step.
    void delivered(int64_t captureTimeUs, int counter);
    // The engine handed the frame captured at captureTimeMs to the encoder, and it came out.
    void encodeCalled(int64_t captureTimeMs);
    void encoded(int64_t captureTimeMs, uint32_t rtpTimestamp);
    // The engine handed the frame with that (received) RTP time stamp to the decoder, and it came out.
    void decodeCalled(uint32_t rtpTimestamp);
    void decoded(uint32_t rtpTimestamp);

    // Per stage, over the far sink's frames that every probe noted: from drawing the counter
    // (drawnAt) to the far sink.
    std::vector<StageSpread> spread(const std::vector<FarFrame>& frames,
                                    const std::function<std::optional<Clock::time_point>(int)>& drawnAt,
                                    int* joinedFrames);

    // The engine's clock (rtc::TimeMicros, webrtc::Clock) and the steady clock are both the
    // monotonic clock of the system.
    static Clock::time_point fromEngineMicros(int64_t us) {
        return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(us)));
    }

private:
    struct Captured {
        int counter;
        Clock::time_point stepBegan, grabbed, delivered;
    };
    struct Encoded {
        std::optional<Clock::time_point> called, done;
        std::optional<uint32_t> rtpTimestamp;
    };
    struct Decoded {
        std::optional<Clock::time_point> called, done;
    };

    std::mutex mMutex;
    Clock::time_point mStepBegan, mGrabbed;
    std::map<int64_t, Captured> mCaptured;  // by capture time, ms
    std::map<int64_t, Encoded> mEncoded;    // by capture time, ms
    std::map<uint32_t, Decoded> mDecoded;   // by received RTP time stamp
};

// The desktop capturer the capturer is given, timing each step around the real one.
std::unique_ptr<webrtc::DesktopCapturer> TimedDesktopCapturer(std::unique_ptr<webrtc::DesktopCapturer> capturer,
                                                              std::shared_ptr<FrameStageLog> log);

// A sink on the video source: the counter of each frame it delivers, as it delivers it.
class DeliveredFrameProbe : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    explicit DeliveredFrameProbe(std::shared_ptr<FrameStageLog> log) : mLog(std::move(log)) {}
    void OnFrame(const webrtc::VideoFrame& frame) override;

private:
    std::shared_ptr<FrameStageLog> mLog;
};

// The factories' encoders and decoders, timed around each frame.
std::unique_ptr<webrtc::VideoEncoderFactory> TimedEncoderFactory(std::unique_ptr<webrtc::VideoEncoderFactory> factory,
                                                                 std::shared_ptr<FrameStageLog> log);
std::unique_ptr<webrtc::VideoDecoderFactory> TimedDecoderFactory(std::unique_ptr<webrtc::VideoDecoderFactory> factory,
                                                                 std::shared_ptr<FrameStageLog> log);

}  // namespace videopath
