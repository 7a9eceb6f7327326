// Where the received media of one connection goes: decoded frames to a log line, an occasional
// picture file and a rate; sound to a WAV file. Both run on engine threads and touch nothing else.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "api/video/video_frame.h"
#include "api/video/video_sink_interface.h"
#include "media_options.h"
#include "modules/audio_device/include/test_audio_device.h"

namespace testreceiver {

// CLOCK_MONOTONIC in nanoseconds: the clock a sender process on the same machine reads too.
int64_t monotonicNanos();

// Called on the engine's decoding thread, once per decoded frame.
class FrameRecorder : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    FrameRecorder(const MediaOptions& options, int clientId, int sessionId);
    ~FrameRecorder() override;
    void OnFrame(const webrtc::VideoFrame& frame) override;
    long frames() const { return mFrames; }

private:
    void dump(const webrtc::VideoFrame& frame, long index, int64_t time);
    void line(const std::string& text, bool toStdout);

    const MediaOptions& mOptions;
    const int mClientId, mSessionId;
    int mLogFd = -1;
    std::atomic<long> mFrames{0};
    int64_t mWindowStart = 0;
    long mWindowFrames = 0;
};

// The playout side of the receiver's test audio device: what the engine would play, at 48 kHz
// mono, called on the device's render task queue every 10 ms.
class SoundRecorder : public webrtc::TestAudioDeviceModule::Renderer {
public:
    static constexpr int kSampling = 48000;
    // An empty path records nothing but still counts.
    explicit SoundRecorder(const std::string& wavPath);
    ~SoundRecorder() override;
    int SamplingFrequency() const override { return kSampling; }
    int NumChannels() const override { return 1; }
    bool Render(rtc::ArrayView<const int16_t> data) override;

private:
    void writeHeader();

    FILE* mFile = nullptr;
    uint32_t mDataBytes = 0;
    uint32_t mSinceHeader = 0;
};

}  // namespace testreceiver
