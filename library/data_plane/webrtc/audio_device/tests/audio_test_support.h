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
#include "rtc_base/logging.h"
#include "testing/processes.h"

namespace audiotest {

// Stays registered with the rtc logger from construction to destruction. Lines may come from
// whichever thread logs, hence the mutex. A test that declares it ahead of the device destroys it
// after the device, so it also catches what the device's destructor logs.
class LogCapture : public rtc::LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    void OnLogMessage(const std::string& message) override;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear();
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::vector<std::string> Lines() const;

private:
    // Mutable so that the const readers Count and Lines can lock it.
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

// Polls on the calling thread with 20 ms pauses and returns false if the condition still fails
// once the timeout is over. The condition runs many times, so it should be a plain question
// without side effects.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace audiotest

namespace DataPlaneWebrtc {

// Lets tests see state that the device's public calls do not report, and put it into states that
// would otherwise need a running stream. It holds no data and takes no lock, so a value that
// another thread changes is just a momentary reading.
struct PulseAudioDeviceInspector {
    static uint16_t InputIndex(const PulseAudioDevice& d) { return d._inputDeviceIndex; }
    static uint16_t OutputIndex(const PulseAudioDevice& d) { return d._outputDeviceIndex; }
    static audiohal::AudioDeviceID InputID(const PulseAudioDevice& d) { return d._inputDeviceID; }
    static audiohal::AudioDeviceID OutputID(const PulseAudioDevice& d) { return d._outputDeviceID; }
    static bool VirtualInputFound(const PulseAudioDevice& d) { return d._virtualInputFound; }
    static bool VirtualOutputFound(const PulseAudioDevice& d) { return d._virtualOutputFound; }
    static bool SeparateDevices(const PulseAudioDevice& d) { return d._separateDevices; }
    static bool IsMacBookPro(const PulseAudioDevice& d) { return d._isMacBookPro; }
    // The storage addresses are for comparison, to tell whether a later Init kept the same
    // buffers.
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
    // Sets the flags without starting a stream. A test that sets them must clear them again before
    // it expects Terminate to succeed.
    static void SetRunning(PulseAudioDevice& d, bool recording, bool playing) {
        d._isRecording = recording;
        d._isPlaying = playing;
    }
    // Both values are in microseconds; PlayoutDelay reports their sum in milliseconds.
    static void SetRenderDelay(PulseAudioDevice& d, int32_t delayUs, uint32_t latencyUs) {
        d._renderDelayUs = delayUs;
        d._renderLatencyUs = latencyUs;
    }
    // Calls the device's own lookup directly, with the direction given as a flag, so a test can
    // pass an index that did not come from the list.
    static int32_t GetDeviceName(PulseAudioDevice& d, bool input, uint16_t index, char* name) {
        return d.GetDeviceName(input ? audiohal::kAudioDevicePropertyScopeInput : audiohal::kAudioDevicePropertyScopeOutput,
                               index, name);
    }
};

}  // namespace DataPlaneWebrtc
