// Volume, mute and channel questions on the one output device (speaker side) and the one input
// device (microphone side) that the audio device uses. Levels are 0 (silent) to 255 (full); the
// hardware layer's volume is a scalar from 0.0 to 1.0, read and written on the master element when
// the device has one, else on every channel. Called on the media engine's threads through the
// audio device, and on the hardware layer's notification thread when a device goes away.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio_device/audio_hardware.h"
#include "rtc_base/deprecated/recursive_critical_section.h"

namespace DataPlaneWebrtc {

class PulseAudioMixerManager {
public:
    explicit PulseAudioMixerManager(audiohal::AudioHardware* hardware);
    ~PulseAudioMixerManager();
    PulseAudioMixerManager(const PulseAudioMixerManager&) = delete;
    PulseAudioMixerManager& operator=(const PulseAudioMixerManager&) = delete;

    int32_t Close();
    int32_t CloseSpeaker();
    int32_t CloseMicrophone();
    int32_t OpenSpeaker(audiohal::AudioDeviceID deviceID);
    int32_t OpenMicrophone(audiohal::AudioDeviceID deviceID);
    bool SpeakerIsInitialized() const;
    bool MicrophoneIsInitialized() const;

    int32_t SetSpeakerVolume(uint32_t volume);
    int32_t SpeakerVolume(uint32_t& volume) const;
    int32_t MaxSpeakerVolume(uint32_t& maxVolume) const;
    int32_t MinSpeakerVolume(uint32_t& minVolume) const;
    int32_t SpeakerVolumeIsAvailable(bool& available);
    int32_t SpeakerMuteIsAvailable(bool& available);
    int32_t SetSpeakerMute(bool enable);
    int32_t SpeakerMute(bool& enabled) const;
    int32_t StereoPlayoutIsAvailable(bool& available);
    int32_t StereoRecordingIsAvailable(bool& available);
    int32_t MicrophoneMuteIsAvailable(bool& available);
    int32_t SetMicrophoneMute(bool enable);
    int32_t MicrophoneMute(bool& enabled) const;
    int32_t MicrophoneVolumeIsAvailable(bool& available);
    int32_t SetMicrophoneVolume(uint32_t volume);
    int32_t MicrophoneVolume(uint32_t& volume) const;
    int32_t MaxMicrophoneVolume(uint32_t& maxVolume) const;
    int32_t MinMicrophoneVolume(uint32_t& minVolume) const;

private:
    // The per-side tables of the algorithms: which device, scope and channel count, and the texts.
    struct Side;
    Side speaker() const;
    Side microphone() const;
    int32_t open(const Side& side, audiohal::AudioDeviceID deviceID);
    int32_t setScalar(const Side& side, uint32_t selector, float scalar, const char* writeError,
                      const char* noChannel);
    int32_t isSettable(const Side& side, uint32_t selector, bool& available, const char* warning);

    audiohal::AudioHardware* mHardware;
    rtc::RecursiveCriticalSection _lock;
    // Single words read without the lock by the getters and the notification thread.
    std::atomic<audiohal::AudioDeviceID> _inputDeviceID{audiohal::kAudioObjectUnknown};
    std::atomic<audiohal::AudioDeviceID> _outputDeviceID{audiohal::kAudioObjectUnknown};
    std::atomic<uint16_t> _inputChannelCount{0};
    std::atomic<uint16_t> _outputChannelCount{0};
};

}  // namespace DataPlaneWebrtc
