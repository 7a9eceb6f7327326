// The audio hardware layer on PulseAudio (libpulse with its threaded main loop).
//
// Each sink is an output device and each source (monitors included) an input device; ids are
// stable for the life of the sink or source. The device name is the description the desktop shows
// ("Monitor of ..." for a monitor). Stream formats are presented as 32-bit float interleaved at the
// device's own rate and channel count, which is what the I/O streams are opened with. Volumes map
// linearly: a scalar of 1.0 is PulseAudio's 100 %. There is no exclusive ("hog") mode on PulseAudio:
// every device answers that no process holds it.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_device/audio_hardware.h"

struct pa_threaded_mainloop;
struct pa_context;

namespace audiohal {

class PulseAudioHardware : public AudioHardware {
public:
    // Connects on first use to the server libpulse picks (PULSE_SERVER, or the user's session).
    PulseAudioHardware();
    ~PulseAudioHardware() override;
    PulseAudioHardware(const PulseAudioHardware&) = delete;
    PulseAudioHardware& operator=(const PulseAudioHardware&) = delete;

    static constexpr AudioDeviceID kSinkIdBase = 0x10000000;
    static constexpr AudioDeviceID kSourceIdBase = 0x20000000;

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

    // What the hardware layer knows of one sink or source; public for the callbacks.
    struct DeviceInfo;

private:
    struct Listener {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        AudioObjectPropertyListenerProc proc;
        void* clientData;
    };
    struct Notification {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
    };

    // All of these run with the main-loop lock held.
    bool connected();
    bool listDevices(std::vector<DeviceInfo>& devices);
    bool findDevice(AudioObjectID id, DeviceInfo& info);
    bool defaultNames(std::string& sink, std::string& source);
    OSStatus getDevice(AudioObjectID id, const AudioObjectPropertyAddress& address, uint32_t* size, void* data);
    OSStatus setDevice(AudioObjectID id, const AudioObjectPropertyAddress& address, uint32_t size,
                       const void* data);
    OSStatus setDefault(bool input, AudioDeviceID id);
    void disconnect();

    void post(const Notification& notification);
    void notifierLoop();

    // One I/O procedure: while started, a thread of its own moves 10 ms cycles between the
    // procedure and a stream of the device (connected through libpulse's blocking API).
    struct IOProc;
    static void ioLoop(IOProc* io);
    static void stopLoop(IOProc& io);
    void reapFinished();

    friend struct PulseCallbacks;

    pa_threaded_mainloop* mMainloop = nullptr;
    pa_context* mContext = nullptr;
    std::map<AudioObjectID, std::pair<uint32_t, uint32_t>> mKnownSpecs;  // rate, channels
    std::map<std::pair<AudioObjectID, uint32_t>, uint32_t> mBufferBytes;

    std::mutex mListenerMutex;
    std::vector<Listener> mListeners;
    std::mutex mDeliveryMutex;  // held while a notification is being delivered

    std::mutex mQueueMutex;
    std::condition_variable mQueueCondition;
    std::deque<Notification> mQueue;
    bool mQuit = false;
    std::thread mNotifier;

    std::mutex mIOMutex;
    std::map<AudioDeviceIOProcID, std::shared_ptr<IOProc>> mIOProcs;
    std::vector<std::shared_ptr<IOProc>> mFinished;  // stopped from their own thread, joined later
    AudioDeviceIOProcID mNextProcId = 1;
};

}  // namespace audiohal
