// Media made up on the spot: a picture that changes every frame and a steady tone. The receiver
// sends them back on a meeting connection; tests use them as the far end's camera and microphone.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "media/base/adapted_video_track_source.h"
#include "modules/audio_device/include/test_audio_device.h"

namespace testreceiver {

// The 16-bit frame counter drawn as white/black blocks of kCounterBlock pixels along the top edge,
// from bit 0 on the left, so that whoever decodes the picture can tell which frame it holds.
constexpr int kCounterBits = 16;
constexpr int kCounterBlock = 16;
int readCounter(const uint8_t* luma, int stride, int width, int height);

// I420 frames of a fixed size at a fixed rate, produced on a thread of its own from construction
// to destruction. Each frame carries its counter and a bar that moves across it.
class GeneratedPicture : public rtc::AdaptedVideoTrackSource {
public:
    GeneratedPicture(int width, int height, int fps);
    ~GeneratedPicture() override;

    SourceState state() const override { return kLive; }
    bool remote() const override { return false; }
    bool is_screencast() const override { return false; }
    absl::optional<bool> needs_denoising() const override { return false; }

private:
    void run();

    const int mWidth, mHeight, mFps;
    std::atomic<bool> mRunning{true};
    std::thread mThread;
};

// A sine tone at a given frequency for the test audio device's capture side (called on its
// capture task queue every 10 ms).
class ToneCapturer : public webrtc::TestAudioDeviceModule::Capturer {
public:
    ToneCapturer(double frequencyHz, int samplingHz = 48000, int16_t amplitude = 8000)
        : mFrequency(frequencyHz), mSampling(samplingHz), mAmplitude(amplitude) {}
    int SamplingFrequency() const override { return mSampling; }
    int NumChannels() const override { return 1; }
    bool Capture(rtc::BufferT<int16_t>* buffer) override;

private:
    const double mFrequency;
    const int mSampling;
    const int16_t mAmplitude;
    uint64_t mSample = 0;
};

}  // namespace testreceiver
