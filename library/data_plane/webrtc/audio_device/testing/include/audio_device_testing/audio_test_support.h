// Shared pieces of the audio device tests: a log sink that keeps every line, a look inside the
// device object, and a private PulseAudio daemon with named null sinks.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_device/pulse_audio_device.h"
#include "modules/audio_device/include/audio_device_defines.h"
#include "rtc_base/logging.h"
#include "testing/processes.h"

namespace audiotest {

class LogCapture : public rtc::LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    void OnLogMessage(const std::string& message) override;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear();
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// A null sink: the server's name and the description the desktop (and the device layer) shows.
struct NullSink {
    std::string name;
    std::string description;
    int rate = 48000;
    int channels = 2;
};

// Starts a private daemon with the sinks; the first sink is the default output.
bool StartPulse(sendertest::PulseAudioServer& server, const std::vector<NullSink>& sinks);

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The media engine's side of the audio buffer: keeps what is recorded, and plays a tone.
class TestTransport : public webrtc::AudioTransport {
public:
    explicit TestTransport(double toneHz = 1000.0) : mToneHz(toneHz) {}
    int32_t RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t nBytesPerSample,
                                    size_t nChannels, uint32_t samplesPerSec, uint32_t totalDelayMS,
                                    int32_t clockDrift, uint32_t currentMicLevel, bool keyPressed,
                                    uint32_t& newMicLevel) override;
    int32_t NeedMorePlayData(size_t nSamples, size_t nBytesPerSample, size_t nChannels, uint32_t samplesPerSec,
                             void* audioSamples, size_t& nSamplesOut, int64_t* elapsed_time_ms,
                             int64_t* ntp_time_ms) override;
    void PullRenderData(int bits_per_sample, int sample_rate, size_t number_of_channels, size_t number_of_frames,
                        void* audio_data, int64_t* elapsed_time_ms, int64_t* ntp_time_ms) override {}

    int RecordedBlocks() const;
    // The delay the engine was told with the latest block (playout plus recording side).
    uint32_t LastTotalDelayMs() const;
    int PlayRequests() const;
    // Play requests per second from a least-squares line through the times of the requests made
    // after `from`: a stall and its catch-up at the window's edges barely move it.
    double PlayRequestRate(std::chrono::steady_clock::time_point from) const;
    double RecordedBlockRate(std::chrono::steady_clock::time_point from) const;
    // When each recorded block reached the engine.
    std::vector<std::chrono::steady_clock::time_point> BlockTimes() const;
    bool AllBlocksWere(size_t frames, size_t channels, uint32_t rate) const;
    // The same for what the engine was asked to play.
    bool AllPlayRequestsWere(size_t frames, uint32_t rate) const;
    // How many play requests came between the two times.
    int PlayRequestsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) const;
    std::vector<int16_t> Recorded() const;  // the first channel of every block

private:
    mutable std::mutex mMutex;
    double mToneHz;
    double mPhase = 0.0;
    int mBlocks = 0;
    uint32_t mLastTotalDelayMs = 0;
    int mPlayRequests = 0;
    std::vector<std::chrono::steady_clock::time_point> mRequestTimes;
    std::vector<std::chrono::steady_clock::time_point> mBlockTimes;
    bool mShapesMatch = true;
    size_t mFrames = 0, mChannels = 0;
    uint32_t mRate = 0;
    bool mPlayShapesMatch = true;
    size_t mPlayFrames = 0;
    uint32_t mPlayRate = 0;
    std::vector<int16_t> mRecorded;
};

// Events per second: the slope of a least-squares line through their times after `from`.
double EventRate(const std::vector<std::chrono::steady_clock::time_point>& times,
                 std::chrono::steady_clock::time_point from);

// The frequency of a tone from the median distance of its rising zero crossings.
double ToneFrequency(const std::vector<int16_t>& samples, double sampleRate);
// Interleaved float samples of a tone, continuing from phase (radians, updated).
void FillTone(float* samples, size_t frames, size_t channels, double hz, double rate, double& phase);

}  // namespace audiotest

namespace DataPlaneWebrtc {

struct PulseAudioDeviceInspector {
    static uint16_t InputIndex(const PulseAudioDevice& d) { return d._inputDeviceIndex; }
    static uint16_t OutputIndex(const PulseAudioDevice& d) { return d._outputDeviceIndex; }
    static audiohal::AudioDeviceID InputID(const PulseAudioDevice& d) { return d._inputDeviceID; }
    static audiohal::AudioDeviceID OutputID(const PulseAudioDevice& d) { return d._outputDeviceID; }
    static bool VirtualInputFound(const PulseAudioDevice& d) { return d._virtualInputFound; }
    static bool VirtualOutputFound(const PulseAudioDevice& d) { return d._virtualOutputFound; }
    static bool SeparateDevices(const PulseAudioDevice& d) { return d._separateDevices; }
    static bool IsMacBookPro(const PulseAudioDevice& d) { return d._isMacBookPro; }
    static const void* RenderRingStorage(const PulseAudioDevice& d) { return d._renderRingData.get(); }
    static const void* CaptureRingStorage(const PulseAudioDevice& d) { return d._captureRingData.get(); }
    static const void* RenderSemaphore(const PulseAudioDevice& d) { return &d._renderSem; }
    static bool SemaphoresCreated(const PulseAudioDevice& d) { return d._semaphoresCreated; }
    static int32_t RenderRingSamples(const PulseAudioDevice& d) { return d._renderRingSamples; }
    static int32_t CaptureRingSamples(const PulseAudioDevice& d) { return d._captureRingSamples; }
    static bool InputChosen(const PulseAudioDevice& d) { return d._inputDeviceChosen; }
    static bool OutputChosen(const PulseAudioDevice& d) { return d._outputDeviceChosen; }
    static int32_t CaptureAlive(const PulseAudioDevice& d) { return d._captureDeviceAlive.load(); }
    static int32_t RenderAlive(const PulseAudioDevice& d) { return d._renderDeviceAlive.load(); }
    static void SetRunning(PulseAudioDevice& d, bool recording, bool playing) {
        d._isRecording = recording;
        d._isPlaying = playing;
    }
    static void SetRenderDelay(PulseAudioDevice& d, int32_t delayUs, uint32_t latencyUs) {
        d._renderDelayUs = delayUs;
        d._renderLatencyUs = latencyUs;
    }
    static uint32_t RenderLatency(const PulseAudioDevice& d) { return d._renderLatencyUs; }
    static uint32_t CaptureLatency(const PulseAudioDevice& d) { return d._captureLatencyUs; }
    static int32_t RenderDelayOffset(const PulseAudioDevice& d) { return d._renderDelayOffsetSamples; }
    static uint8_t PlayoutChannels(const PulseAudioDevice& d) { return d._playoutChannels; }
    static uint8_t RecordChannels(const PulseAudioDevice& d) { return d._recordChannels; }
    static bool PanRight(const PulseAudioDevice& d) { return d._panRight; }
    static bool CaptureWorkerRunning(const PulseAudioDevice& d) { return d.capture_worker_thread_ != nullptr; }
    static bool DetectKeyPress(PulseAudioDevice& d) { return d.DetectKeyPress(); }
    // One I/O cycle as the hardware layer runs it, stamped with the given time (monotonic ns).
    static void InputCycle(PulseAudioDevice& d, const audiohal::AudioBufferList* input, uint64_t inputTimeNs) {
        const audiohal::AudioTimeStamp stamp{inputTimeNs};
        d.implInDeviceIOProc(input, &stamp);
    }
    static void OutputCycle(PulseAudioDevice& d, audiohal::AudioBufferList* output, uint64_t outputTimeNs) {
        const audiohal::AudioTimeStamp stamp{outputTimeNs};
        d.implDeviceIOProc(nullptr, nullptr, output, &stamp);
    }
    // One step of the capture worker, on the calling thread.
    static bool CaptureStep(PulseAudioDevice& d) { return d.CaptureWorkerThread(); }
    // The capture converter's input procedure, as the converter calls it.
    static audiohal::OSStatus CaptureConverterInput(PulseAudioDevice& d, uint32_t* packets,
                                                    audiohal::AudioBufferList* data) {
        return d.implInConverterProc(packets, data);
    }
    static size_t CaptureRingReadable(const PulseAudioDevice& d) { return d._captureRing->ReadAvailable(); }
    static size_t CaptureRingWritable(const PulseAudioDevice& d) { return d._captureRing->WriteAvailable(); }
    static size_t WriteRenderRing(PulseAudioDevice& d, const int16_t* samples, size_t count) {
        return d._renderRing->Write(samples, count);
    }
    // Starts the keyboard sampling that recording starts, without recording.
    static void StartKeySampler(PulseAudioDevice& d);
    static int32_t GetDeviceName(PulseAudioDevice& d, bool input, uint16_t index, char* name) {
        return d.GetDeviceName(input ? audiohal::kAudioDevicePropertyScopeInput : audiohal::kAudioDevicePropertyScopeOutput,
                               index, name);
    }
};

}  // namespace DataPlaneWebrtc
