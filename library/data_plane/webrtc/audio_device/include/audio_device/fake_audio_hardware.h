// An in-process audio hardware layer for tests: devices are plain records the test builds and
// changes, any property call can be made to fail with a chosen status, notifications are sent when
// the test says so, and I/O cycles run when the test drives them. It covers what a sound server
// cannot be made to produce (64 or 65 channels, 96 kHz, non-interleaved streams, failing calls,
// devices without master controls).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "audio_device/audio_hardware.h"

namespace audiohal {

struct FakeControl {
    bool present = false;
    bool settable = false;
    float value = 0.0f;  // volume scalar, or 0 / 1 for a mute
};

struct FakeSide {
    uint32_t buffers = 0;  // streams in this direction; 0 = none
    AudioStreamBasicDescription format{};
    bool hasHogMode = true;
    int32_t hogPid = -1;
    std::vector<FakeControl> volume;  // [0] master, [1..N] channels
    std::vector<FakeControl> mute;
    AudioValueRange bufferSizeRange{0.0, 1.0e9};
    uint32_t bufferSize = 0;
    uint32_t latency = 0;  // frames
    bool hasDataSource = false;
    uint32_t dataSource = 0;
};

struct FakeDevice {
    std::string name;
    std::string manufacturer = "Fake";
    std::string uid;  // "fake-" and the name when empty
    FakeSide input;
    FakeSide output;
    bool alive = true;

    // A device with float 32-bit interleaved streams, settable master volume and mute, and the
    // given channels per direction (0 = no stream in that direction).
    static FakeDevice Make(const std::string& name, uint32_t inputChannels, uint32_t outputChannels,
                           double sampleRate = 48000.0);
};

AudioStreamBasicDescription FloatFormat(double sampleRate, uint32_t channels);

class FakeAudioHardware : public AudioHardware {
public:
    enum class Call { Get, Set, Size, Settable, AddListener, RemoveListener };
    // Fail(kAudioObjectSystemObject, kUnloadSelector, status, Call::Set) makes Unload fail.
    static constexpr uint32_t kUnloadSelector = FourCC("unld");

    AudioDeviceID AddDevice(const FakeDevice& device);
    void RemoveDevice(AudioDeviceID id);
    // Direct access for the test; the pointer stays valid until the device is removed.
    FakeDevice* Device(AudioDeviceID id);
    void SetDefaultDevice(bool input, AudioDeviceID id);
    AudioDeviceID DefaultDevice(bool input) const;

    // Every later call of that kind on (object, selector) answers the status.
    void Fail(AudioObjectID object, uint32_t selector, OSStatus status, Call call = Call::Get);
    void ClearFailures();
    // Every later DeviceStart answers the status (0: succeed again).
    void FailDeviceStart(OSStatus status);

    // Delivers one notification to every listener registered for (object, selector) of the first
    // address, on the calling thread.
    void Notify(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses);
    int ListenerCount(AudioObjectID object, uint32_t selector) const;
    int CallCount() const;
    int UnloadCount() const;
    void SetHardwareModel(const std::string& model, int result = 0);

    // I/O procedures: runs one cycle of every started procedure of the device.
    int IOProcCount(AudioDeviceID device) const;
    bool IOProcRunning(AudioDeviceID device) const;
    void RunCycle(AudioDeviceID device, const AudioBufferList* input, AudioBufferList* output);

    bool HasProperty(AudioObjectID object, const AudioObjectPropertyAddress& address) override;
    OSStatus IsPropertySettable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                bool* settable) override;
    OSStatus GetPropertyDataSize(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                 uint32_t* size) override;
    OSStatus GetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address, uint32_t* size,
                             void* data) override;
    OSStatus SetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address, uint32_t size,
                             const void* data) override;
    OSStatus AddPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                 AudioObjectPropertyListenerProc proc, void* clientData) override;
    OSStatus RemovePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                    AudioObjectPropertyListenerProc proc, void* clientData) override;
    OSStatus CreateIOProcID(AudioDeviceID device, AudioDeviceIOProc proc, void* clientData,
                            AudioDeviceIOProcID* procId) override;
    OSStatus DestroyIOProcID(AudioDeviceID device, AudioDeviceIOProcID procId) override;
    OSStatus DeviceStart(AudioDeviceID device, AudioDeviceIOProcID procId) override;
    OSStatus DeviceStop(AudioDeviceID device, AudioDeviceIOProcID procId) override;
    OSStatus Unload() override;
    int HardwareModel(char* model, size_t length) override;

private:
    struct Listener {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        AudioObjectPropertyListenerProc proc;
        void* clientData;
    };
    struct IOProc {
        AudioDeviceID device;
        AudioDeviceIOProc proc;
        void* clientData;
        bool running;
    };

    bool failure(AudioObjectID object, uint32_t selector, Call call, OSStatus* status) const;
    FakeSide* side(AudioObjectID object, uint32_t scope, OSStatus* status);
    std::vector<FakeControl>* controls(FakeSide* side, uint32_t selector);

    mutable std::recursive_mutex mMutex;
    std::vector<std::pair<AudioDeviceID, FakeDevice>> mDevices;
    AudioDeviceID mNextId = 100;
    AudioDeviceID mDefaultInput = 0;
    AudioDeviceID mDefaultOutput = 0;
    std::map<std::tuple<AudioObjectID, uint32_t, Call>, OSStatus> mFailures;
    std::vector<Listener> mListeners;
    std::map<AudioDeviceIOProcID, IOProc> mIOProcs;
    AudioDeviceIOProcID mNextProcId = 1;
    mutable int mCalls = 0;
    int mUnloads = 0;
    std::string mModel;
    int mModelResult = -1;
    OSStatus mStartFailure = 0;
};

}  // namespace audiohal
