// The media engine's platform audio device on the audio hardware layer (PulseAudio in the product).
// It records from the virtual audio device (a null sink named for the virtual driver; its monitor
// is the input), which it finds among the system's devices by name, and plays received sound.
//
// Threads: the media engine calls every operation on the thread that drives the audio device
// module. The hardware layer's notification thread calls objectListenerProc; the I/O threads and the
// two worker threads meet the rest of the object only through the rings, semaphores, atomics and
// the stop handshake under _lock.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio_device/audio_converter.h"
#include "audio_device/audio_hardware.h"
#include "audio_device/pulse_audio_mixer_manager.h"
#include "audio_device/ring_buffer.h"
#include "modules/audio_device/audio_device_generic.h"
#include "rtc_base/deprecated/recursive_critical_section.h"
#include "rtc_base/event.h"
#include "rtc_base/logging.h"
#include "rtc_base/platform_thread.h"

namespace DataPlaneWebrtc {

class KeymapSampler;

// Mixes each stereo frame of block into the right channel and silences the left (for built-in
// speakers whose left side is the one nearer the user's hand): left 0, right (left + right) / 2.
void PanToRightChannel(int16_t* block, size_t samples);

class PulseAudioDevice : public webrtc::AudioDeviceGeneric {
public:
    // The device uses hardware for every device call; it must outlive the device. Without one it
    // makes and owns a PulseAudioHardware.
    explicit PulseAudioDevice(std::shared_ptr<audiohal::AudioHardware> hardware = nullptr);
    ~PulseAudioDevice() override;
    PulseAudioDevice(const PulseAudioDevice&) = delete;
    PulseAudioDevice& operator=(const PulseAudioDevice&) = delete;

    int32_t ActiveAudioLayer(webrtc::AudioDeviceModule::AudioLayer& audioLayer) const override;

    InitStatus Init() override;
    int32_t Terminate() override;
    bool Initialized() const override;

    int16_t PlayoutDevices() override;
    int16_t RecordingDevices() override;
    int32_t PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                              char guid[webrtc::kAdmMaxGuidSize]) override;
    int32_t RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                char guid[webrtc::kAdmMaxGuidSize]) override;

    int32_t SetPlayoutDevice(uint16_t index) override;
    int32_t SetPlayoutDevice(webrtc::AudioDeviceModule::WindowsDeviceType device) override;
    int32_t SetRecordingDevice(uint16_t index) override;
    int32_t SetRecordingDevice(webrtc::AudioDeviceModule::WindowsDeviceType device) override;

    int32_t PlayoutIsAvailable(bool& available) override;
    int32_t InitPlayout() override;
    bool PlayoutIsInitialized() const override;
    int32_t RecordingIsAvailable(bool& available) override;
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

    int32_t SpeakerVolumeIsAvailable(bool& available) override;
    int32_t SetSpeakerVolume(uint32_t volume) override;
    int32_t SpeakerVolume(uint32_t& volume) const override;
    int32_t MaxSpeakerVolume(uint32_t& maxVolume) const override;
    int32_t MinSpeakerVolume(uint32_t& minVolume) const override;

    int32_t MicrophoneVolumeIsAvailable(bool& available) override;
    int32_t SetMicrophoneVolume(uint32_t volume) override;
    int32_t MicrophoneVolume(uint32_t& volume) const override;
    int32_t MaxMicrophoneVolume(uint32_t& maxVolume) const override;
    int32_t MinMicrophoneVolume(uint32_t& minVolume) const override;

    int32_t SpeakerMuteIsAvailable(bool& available) override;
    int32_t SetSpeakerMute(bool enable) override;
    int32_t SpeakerMute(bool& enabled) const override;

    int32_t MicrophoneMuteIsAvailable(bool& available) override;
    int32_t SetMicrophoneMute(bool enable) override;
    int32_t MicrophoneMute(bool& enabled) const override;

    int32_t StereoPlayoutIsAvailable(bool& available) override;
    int32_t SetStereoPlayout(bool enable) override;
    int32_t StereoPlayout(bool& enabled) const override;
    int32_t StereoRecordingIsAvailable(bool& available) override;
    int32_t SetStereoRecording(bool enable) override;
    int32_t StereoRecording(bool& enabled) const override;

    int32_t PlayoutDelay(uint16_t& delayMS) const override;

    void AttachAudioBuffer(webrtc::AudioDeviceBuffer* audioBuffer) override;

    // Probes of one side: true when the side is open or can be opened (and is closed again).
    int32_t MicrophoneIsAvailable(bool& available);
    int32_t SpeakerIsAvailable(bool& available);

    static void LogCoreAudioStatus(rtc::LoggingSeverity severity, const char* msg, const audiohal::OSStatus* err);

    // The hardware layer's one entry point for every property notification of this class.
    static audiohal::OSStatus objectListenerProc(audiohal::AudioObjectID objectId, uint32_t numberAddresses,
                                                 const audiohal::AudioObjectPropertyAddress* addresses,
                                                 void* clientData);

    // Where the user's default devices are kept while recording has switched them, so that a run
    // that ended without stopping can give them back at the next Init. Default: a file under
    // ~/.lumenweave. An empty path keeps them in memory only.
    void SetSavedDefaultsPath(const std::string& path);

    // Virtual-driver device names contain one of these, tested in this order, case-sensitively.
    static constexpr const char* kVirtualDeviceNames[3] = {"Hollisade Audio", "Hollisde Audio", "Brisquel"};

private:
    friend struct PulseAudioDeviceInspector;

    int32_t GetNumberDevices(uint32_t scope, audiohal::AudioDeviceID scopedDeviceIds[], uint32_t deviceListLength);
    int32_t InitDevice(uint16_t userDeviceIndex, audiohal::AudioDeviceID& deviceId, bool isInput);
    int32_t GetDeviceName(uint32_t scope, uint16_t index, char* name);

    int32_t implObjectListenerProc(audiohal::AudioObjectID objectId, uint32_t numberAddresses,
                                   const audiohal::AudioObjectPropertyAddress addresses[]);
    int32_t CheckDevicesAlive();
    int32_t OnProcessorOverload(audiohal::AudioObjectPropertyAddress propertyAddress);
    int32_t ApplyStreamFormatChange(audiohal::AudioObjectID objectId,
                                    audiohal::AudioObjectPropertyAddress propertyAddress);
    int32_t ApplyDataSourceChange(audiohal::AudioObjectID objectId, audiohal::AudioObjectPropertyAddress propertyAddress);

    int32_t SetDesiredPlayoutFormat();
    int32_t ChangeDefaultDevices(bool makeVirtualDefault);
    void RestorePersistedDefaults();
    void PersistDefaults();
    bool IsVirtualDevice(audiohal::AudioDeviceID id, uint32_t scope);
    std::string DeviceUID(audiohal::AudioDeviceID id, uint32_t scope);
    audiohal::AudioDeviceID DeviceByUID(const std::string& uid, uint32_t scope);
    void RemoveListener(audiohal::AudioDeviceID device, uint32_t selector, uint32_t scope, const char* message);
    // Checks of a device stream format shared by the set-up and the format listener; logs why not.
    bool AcceptableFormat(const audiohal::AudioStreamBasicDescription& format, bool input, const char* tooMany);

    static audiohal::OSStatus deviceIOProc(audiohal::AudioObjectID device, const audiohal::AudioTimeStamp* now,
                                           const audiohal::AudioBufferList* inputData,
                                           const audiohal::AudioTimeStamp* inputTime,
                                           audiohal::AudioBufferList* outputData,
                                           const audiohal::AudioTimeStamp* outputTime, void* clientData);
    static audiohal::OSStatus inDeviceIOProc(audiohal::AudioObjectID device, const audiohal::AudioTimeStamp* now,
                                             const audiohal::AudioBufferList* inputData,
                                             const audiohal::AudioTimeStamp* inputTime,
                                             audiohal::AudioBufferList* outputData,
                                             const audiohal::AudioTimeStamp* outputTime, void* clientData);
    static audiohal::OSStatus outConverterProc(audiohal::AudioConverterRef, uint32_t* numberDataPackets,
                                               audiohal::AudioBufferList* data, void** packetDescriptions,
                                               void* userData);
    static audiohal::OSStatus inConverterProc(audiohal::AudioConverterRef, uint32_t* numberDataPackets,
                                              audiohal::AudioBufferList* data, void** packetDescriptions,
                                              void* userData);
    audiohal::OSStatus implDeviceIOProc(const audiohal::AudioBufferList* inputData,
                                        const audiohal::AudioTimeStamp* inputTime,
                                        audiohal::AudioBufferList* outputData,
                                        const audiohal::AudioTimeStamp* outputTime);
    audiohal::OSStatus implInDeviceIOProc(const audiohal::AudioBufferList* inputData,
                                          const audiohal::AudioTimeStamp* inputTime);
    audiohal::OSStatus implOutConverterProc(uint32_t* numberDataPackets, audiohal::AudioBufferList* data);
    audiohal::OSStatus implInConverterProc(uint32_t* numberDataPackets, audiohal::AudioBufferList* data);
    // Gives the capture ring's region last handed to the converter back to the I/O cycles.
    void ReleaseCaptureRegion();
    bool RenderWorkerThread();
    bool CaptureWorkerThread();
    bool DetectKeyPress();

    std::shared_ptr<audiohal::AudioHardware> mHardwareOwner;
    audiohal::AudioHardware* mHardware;

    webrtc::AudioDeviceBuffer* _audioBuffer = nullptr;
    rtc::RecursiveCriticalSection _lock;
    std::unique_ptr<rtc::Event> _stopEventRec;
    std::unique_ptr<rtc::Event> _stopEvent;
    std::unique_ptr<rtc::PlatformThread> capture_worker_thread_;
    std::unique_ptr<rtc::PlatformThread> render_worker_thread_;
    PulseAudioMixerManager _mixer;

    uint16_t _inputDeviceIndex = 0;
    uint16_t _outputDeviceIndex = 0;
    audiohal::AudioDeviceID _inputDeviceID = audiohal::kAudioObjectUnknown;
    audiohal::AudioDeviceID _outputDeviceID = audiohal::kAudioObjectUnknown;
    audiohal::AudioDeviceIOProcID _inDeviceIOProcID = 0;
    audiohal::AudioDeviceIOProcID _deviceIOProcID = 0;
    bool _inputDeviceChosen = false;
    bool _outputDeviceChosen = false;
    uint8_t _recordChannels = 1;
    std::atomic<uint8_t> _playoutChannels{2};
    std::unique_ptr<float[]> _captureRingData;
    std::unique_ptr<int16_t[]> _renderRingData;
    int16_t _renderScratch[2880] = {};
    bool _isInitialized = false;
    bool _shuttingDown = false;
    std::atomic<bool> _isRecording{false};
    std::atomic<bool> _isPlaying{false};
    bool _recordingInitialized = false;
    bool _playoutInitialized = false;
    std::atomic<int32_t> _renderDeviceAlive{1};
    std::atomic<int32_t> _captureDeviceAlive{1};
    std::atomic<bool> _separateDevices{true};
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _stopRecRequested{false};
    bool _isMacBookPro = false;
    std::atomic<bool> _panRight{false};
    audiohal::AudioStreamBasicDescription _outStreamFormat{};
    audiohal::AudioStreamBasicDescription _outDesiredFormat{};
    audiohal::AudioStreamBasicDescription _inStreamFormat{};
    audiohal::AudioStreamBasicDescription _inDesiredFormat{};
    uint32_t _captureLatencyUs = 0;
    uint32_t _renderLatencyUs = 0;
    std::atomic<int32_t> _captureDelayUs{0};
    std::atomic<int32_t> _renderDelayUs{0};
    int32_t _renderDelayOffsetSamples = 0;
    std::unique_ptr<audiodevice::RingBuffer> _captureRing;
    // Samples of the capture ring the converter is reading in place (capture worker only).
    size_t _captureRegionHeld = 0;
    std::unique_ptr<audiodevice::RingBuffer> _renderRing;
    // Created once, by the first Init, and destroyed by the destructor only when created.
    sem_t _renderSem;
    sem_t _captureSem;
    bool _semaphoresCreated = false;
    int32_t _captureRingSamples = 0;
    int32_t _renderRingSamples = 0;
    audiohal::AudioDeviceID _defaultinputDeviceID = audiohal::kAudioObjectUnknown;
    audiohal::AudioDeviceID _defaultoutputDeviceID = audiohal::kAudioObjectUnknown;
    bool _virtualInputFound = false;
    bool _virtualOutputFound = false;

    // Converters, and the stream formats they were made for, are replaced by the format listener
    // while the workers and I/O procedures use them: every use and every swap holds the direction's
    // lock (the render I/O procedure only tries it, and plays silence for that cycle).
    std::timed_mutex _captureConverterLock;
    std::timed_mutex _renderConverterLock;
    audiohal::AudioConverterRef _captureConverter = nullptr;
    audiohal::AudioConverterRef _renderConverter = nullptr;
    // Which defaults recording switched (only those are put back), and where they are kept.
    bool _inputDefaultSwitched = false;
    bool _outputDefaultSwitched = false;
    std::string _savedDefaultsPath;
    // Samples the keyboard for the typing check while recording, off the real-time capture worker.
    std::unique_ptr<KeymapSampler> _keySampler;
    // What the input I/O procedure needs of the input format, readable without the converter lock.
    std::atomic<uint32_t> _inChannels{0};
    std::atomic<uint32_t> _inBytesPerPacket{0};
    std::atomic<double> _inSampleRate{0.0};
};

}  // namespace DataPlaneWebrtc
