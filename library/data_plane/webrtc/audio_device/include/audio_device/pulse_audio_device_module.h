// The audio device module on the device object: every operation logs its name, most refuse until
// the module is initialised, and each then calls the device object's operation of the same name.
// Called by the media engine on its worker thread only; no lock of its own.
#pragma once

#include <memory>

#include "api/task_queue/task_queue_factory.h"
#include "audio_device/audio_hardware.h"
#include "modules/audio_device/audio_device_buffer.h"
#include "modules/audio_device/audio_device_generic.h"
#include "modules/audio_device/include/audio_device.h"

namespace DataPlaneWebrtc {

// AddRef and Release stay pure virtual here, so an instance can't be made with plain new or on the
// stack; it needs a wrapper such as rtc::RefCountedObject. The destructor then runs on whichever
// thread drops the last reference.
class PulseAudioDeviceModule : public webrtc::AudioDeviceModule {
public:
    // hardware: the layer under the device object; null for PulseAudio.
    explicit PulseAudioDeviceModule(AudioLayer audioLayer, std::shared_ptr<audiohal::AudioHardware> hardware = nullptr);
    ~PulseAudioDeviceModule() override;

    // The platform steps that follow are not part of webrtc::AudioDeviceModule, so only code
    // holding this concrete type can call them. The device object has to exist before a buffer can
    // be attached to it.
    int32_t CheckPlatform();
    int32_t CreatePlatformSpecificObjects();
    int32_t AttachAudioBuffer();
    AudioLayer PlatformAudioLayer() const;
    int32_t Platform() const;

    int32_t ActiveAudioLayer(AudioLayer* audioLayer) const override;
    // A raw pointer passes no ownership: the transport must outlive its registration.
    int32_t RegisterAudioCallback(webrtc::AudioTransport* audioCallback) override;
    int32_t Init() override;
    int32_t Terminate() override;
    bool Initialized() const override;
    // The count is signed while indexes are unsigned, so check for a negative result before
    // looping or converting: -1 as a uint16_t is 65535.
    int16_t PlayoutDevices() override;
    int16_t RecordingDevices() override;
    // Array parameters are plain pointers in C++, so the compiler doesn't enforce these sizes. The
    // caller must supply buffers of the full stated lengths.
    int32_t PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                              char guid[webrtc::kAdmMaxGuidSize]) override;
    int32_t RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                char guid[webrtc::kAdmMaxGuidSize]) override;
    int32_t SetPlayoutDevice(uint16_t index) override;
    // A WindowsDeviceType enumerator picks this overload and an integer picks the index one. Don't
    // cast between them: kDefaultDevice is -2, which as a uint16_t index becomes 65534.
    int32_t SetPlayoutDevice(WindowsDeviceType device) override;
    int32_t SetRecordingDevice(uint16_t index) override;
    int32_t SetRecordingDevice(WindowsDeviceType device) override;
    int32_t PlayoutIsAvailable(bool* available) override;
    int32_t InitPlayout() override;
    bool PlayoutIsInitialized() const override;
    int32_t RecordingIsAvailable(bool* available) override;
    int32_t InitRecording() override;
    bool RecordingIsInitialized() const override;
    int32_t StartPlayout() override;
    int32_t StopPlayout() override;
    bool Playing() const override;
    int32_t StartRecording() override;
    int32_t StopRecording() override;
    bool Recording() const override;
    int32_t InitSpeaker() override;
    bool SpeakerIsInitialized() const override;
    int32_t InitMicrophone() override;
    bool MicrophoneIsInitialized() const override;
    int32_t SpeakerVolumeIsAvailable(bool* available) override;
    int32_t SetSpeakerVolume(uint32_t volume) override;
    int32_t SpeakerVolume(uint32_t* volume) const override;
    int32_t MaxSpeakerVolume(uint32_t* maxVolume) const override;
    int32_t MinSpeakerVolume(uint32_t* minVolume) const override;
    int32_t MicrophoneVolumeIsAvailable(bool* available) override;
    int32_t SetMicrophoneVolume(uint32_t volume) override;
    int32_t MicrophoneVolume(uint32_t* volume) const override;
    int32_t MaxMicrophoneVolume(uint32_t* maxVolume) const override;
    int32_t MinMicrophoneVolume(uint32_t* minVolume) const override;
    int32_t SpeakerMuteIsAvailable(bool* available) override;
    int32_t SetSpeakerMute(bool enable) override;
    int32_t SpeakerMute(bool* enabled) const override;
    int32_t MicrophoneMuteIsAvailable(bool* available) override;
    int32_t SetMicrophoneMute(bool enable) override;
    int32_t MicrophoneMute(bool* enabled) const override;
    int32_t StereoPlayoutIsAvailable(bool* available) const override;
    int32_t SetStereoPlayout(bool enable) override;
    int32_t StereoPlayout(bool* enabled) const override;
    int32_t StereoRecordingIsAvailable(bool* available) const override;
    int32_t SetStereoRecording(bool enable) override;
    int32_t StereoRecording(bool* enabled) const override;
    int32_t PlayoutDelay(uint16_t* delayMS) const override;
    bool BuiltInAECIsAvailable() const override;
    bool BuiltInAGCIsAvailable() const override;
    bool BuiltInNSIsAvailable() const override;
    int32_t EnableBuiltInAEC(bool enable) override;
    int32_t EnableBuiltInAGC(bool enable) override;
    int32_t EnableBuiltInNS(bool enable) override;

private:
    const AudioLayer requested_layer_;
    int32_t platform_kind_ = 0;
    // A plain bool with no synchronisation, which is sound only while the calls stay on one
    // thread.
    bool module_initialized_ = false;
    std::shared_ptr<audiohal::AudioHardware> hardware_;
    // Declared before the sample buffer because members are built in declaration order and the
    // buffer's constructor takes a pointer to this factory.
    std::unique_ptr<webrtc::TaskQueueFactory> task_queue_factory_;
    webrtc::AudioDeviceBuffer sample_buffer_;
    // Declared last so that it is destroyed first, while the sample buffer, the task queue factory
    // and this module's share of the hardware layer still exist. Keep it below them.
    std::unique_ptr<webrtc::AudioDeviceGeneric> audio_device_;
};

}  // namespace DataPlaneWebrtc
