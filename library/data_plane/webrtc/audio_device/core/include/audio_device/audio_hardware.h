// The audio hardware layer under the audio device: devices with stable ids, names, one stream per
// direction, system default input and output, stream formats, volume and mute controls, latency,
// I/O procedures and property listeners. Its shape is that of a property-based hardware layer
// (objects, property addresses, four-character selectors, 32-bit statuses) so that the device
// object above it reads like the algorithms it implements. PulseAudioHardware is the real backend;
// FakeAudioHardware stands in for what a sound server cannot be made to produce.
#pragma once

#include <cstddef>
#include <cstdint>

namespace audiohal {

using OSStatus = int32_t;
using AudioObjectID = uint32_t;
using AudioDeviceID = AudioObjectID;
using AudioStreamID = AudioObjectID;

constexpr uint32_t FourCC(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr AudioObjectID kAudioObjectUnknown = 0;
constexpr AudioObjectID kAudioObjectSystemObject = 1;

// Statuses. 0 is success; the others are four-character codes, except the parameter error.
constexpr OSStatus kAudioHardwareNoError = 0;
constexpr OSStatus kAudioHardwareNotRunningError = static_cast<OSStatus>(FourCC("stop"));
constexpr OSStatus kAudioHardwareUnspecifiedError = static_cast<OSStatus>(FourCC("what"));
constexpr OSStatus kAudioHardwareUnknownPropertyError = static_cast<OSStatus>(FourCC("who?"));
constexpr OSStatus kAudioHardwareBadPropertySizeError = static_cast<OSStatus>(FourCC("!siz"));
constexpr OSStatus kAudioHardwareIllegalOperationError = static_cast<OSStatus>(FourCC("nope"));
constexpr OSStatus kAudioHardwareBadObjectError = static_cast<OSStatus>(FourCC("!obj"));
constexpr OSStatus kAudioHardwareBadDeviceError = static_cast<OSStatus>(FourCC("!dev"));
constexpr OSStatus kAudioHardwareUnsupportedOperationError = static_cast<OSStatus>(FourCC("unop"));
constexpr OSStatus kAudioDeviceUnsupportedFormatError = static_cast<OSStatus>(FourCC("!dat"));
constexpr OSStatus kAudio_ParamError = -50;

// Scopes and elements.
constexpr uint32_t kAudioObjectPropertyScopeGlobal = FourCC("glob");
constexpr uint32_t kAudioDevicePropertyScopeInput = FourCC("inpt");
constexpr uint32_t kAudioDevicePropertyScopeOutput = FourCC("outp");
constexpr uint32_t kAudioObjectPropertyElementMaster = 0;

// Selectors of the system object.
constexpr uint32_t kAudioHardwarePropertyDevices = FourCC("dev#");                // AudioDeviceID[]
constexpr uint32_t kAudioHardwarePropertyDefaultInputDevice = FourCC("dIn ");     // AudioDeviceID
constexpr uint32_t kAudioHardwarePropertyDefaultOutputDevice = FourCC("dOut");    // AudioDeviceID
constexpr uint32_t kAudioHardwarePropertyRunLoop = FourCC("rnlp");                // pointer, must be null
// Selectors of a device (scope input or output).
constexpr uint32_t kAudioDevicePropertyStreamConfiguration = FourCC("slay");      // AudioBufferList
constexpr uint32_t kAudioDevicePropertyDeviceName = FourCC("name");               // char[], up to the size
constexpr uint32_t kAudioDevicePropertyDeviceManufacturer = FourCC("makr");       // char[]
constexpr uint32_t kAudioDevicePropertyDeviceUID = FourCC("uid ");                // char[], stable across restarts
constexpr uint32_t kAudioDevicePropertyStreamFormat = FourCC("sfmt");             // AudioStreamBasicDescription
constexpr uint32_t kAudioDevicePropertyHogMode = FourCC("oink");                  // pid_t, -1 = nobody
constexpr uint32_t kAudioDevicePropertyVolumeScalar = FourCC("volm");             // float 0..1, element 0 or channel
constexpr uint32_t kAudioDevicePropertyMute = FourCC("mute");                     // uint32 0/1
constexpr uint32_t kAudioDevicePropertyDataSource = FourCC("ssrc");               // uint32 code
constexpr uint32_t kAudioDevicePropertyBufferSizeRange = FourCC("bsz#");          // AudioValueRange, bytes
constexpr uint32_t kAudioDevicePropertyBufferSize = FourCC("bsiz");               // uint32 bytes
constexpr uint32_t kAudioDevicePropertyLatency = FourCC("ltnc");                  // uint32 frames
constexpr uint32_t kAudioDevicePropertyStreams = FourCC("stm#");                  // AudioStreamID[]
constexpr uint32_t kAudioDevicePropertyDeviceIsAlive = FourCC("livn");            // uint32 0/1
constexpr uint32_t kAudioDeviceProcessorOverload = FourCC("over");                // notification only

// Data-source code of built-in speakers.
constexpr uint32_t kDataSourceInternalSpeakers = FourCC("ispk");

// Stream formats.
constexpr uint32_t kAudioFormatLinearPCM = FourCC("lpcm");
constexpr uint32_t kAudioFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kLinearPCMFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kLinearPCMFormatFlagIsPacked = 1u << 3;
constexpr uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

struct AudioObjectPropertyAddress {
    uint32_t mSelector;
    uint32_t mScope;
    uint32_t mElement;
};

struct AudioStreamBasicDescription {
    double mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40, "stream format record is 40 bytes");

struct AudioValueRange {
    double mMinimum;
    double mMaximum;
};

struct AudioBuffer {
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

// A variable-length list: mNumberBuffers entries follow, the first declared here.
struct AudioBufferList {
    uint32_t mNumberBuffers;
    AudioBuffer mBuffers[1];
};
constexpr uint32_t AudioBufferListSize(uint32_t buffers) {
    return static_cast<uint32_t>(offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * (buffers ? buffers : 1));
}

// Times are nanoseconds on the monotonic clock.
struct AudioTimeStamp {
    uint64_t mHostTimeNs;
};

// Called on the hardware layer's own notification thread, never on a thread of the caller, with
// every address of one change; the return value is ignored.
using AudioObjectPropertyListenerProc = OSStatus (*)(AudioObjectID objectId, uint32_t numberAddresses,
                                                     const AudioObjectPropertyAddress* addresses, void* clientData);

// Called on the device's real-time I/O thread once per cycle. For an output device outputData holds
// the buffer to fill; for an input device inputData holds the cycle's samples (one interleaved
// buffer). Either list may be null when the device has no stream in that direction.
using AudioDeviceIOProc = OSStatus (*)(AudioObjectID device, const AudioTimeStamp* now,
                                       const AudioBufferList* inputData, const AudioTimeStamp* inputTime,
                                       AudioBufferList* outputData, const AudioTimeStamp* outputTime,
                                       void* clientData);
using AudioDeviceIOProcID = uintptr_t;

// The hardware layer. Every operation is synchronous and may be called from any thread except the
// layer's own notification and I/O threads, where only the I/O-procedure control operations
// (AudioDeviceStop, AudioDeviceDestroyIOProcID) are allowed.
class AudioHardware {
public:
    virtual ~AudioHardware() = default;

    virtual bool HasProperty(AudioObjectID object, const AudioObjectPropertyAddress& address) = 0;
    virtual OSStatus IsPropertySettable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                        bool* settable) = 0;
    virtual OSStatus GetPropertyDataSize(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                         uint32_t* size) = 0;
    // *size holds the room in data on entry and the bytes written on return.
    virtual OSStatus GetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                     uint32_t* size, void* data) = 0;
    virtual OSStatus SetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                     uint32_t size, const void* data) = 0;

    // A registration is the triple (address, proc, clientData); removal names the same triple.
    virtual OSStatus AddPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                         AudioObjectPropertyListenerProc proc, void* clientData) = 0;
    virtual OSStatus RemovePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            AudioObjectPropertyListenerProc proc, void* clientData) = 0;

    virtual OSStatus CreateIOProcID(AudioDeviceID device, AudioDeviceIOProc proc, void* clientData,
                                    AudioDeviceIOProcID* procId) = 0;
    virtual OSStatus DestroyIOProcID(AudioDeviceID device, AudioDeviceIOProcID procId) = 0;
    virtual OSStatus DeviceStart(AudioDeviceID device, AudioDeviceIOProcID procId) = 0;
    virtual OSStatus DeviceStop(AudioDeviceID device, AudioDeviceIOProcID procId) = 0;

    // Gives up the connection to the sound system; the next call connects again.
    virtual OSStatus Unload() = 0;

    // The machine's hardware model ("hw.model"), empty when unknown. Returns 0 or -1.
    virtual int HardwareModel(char* model, size_t length) = 0;
};

}  // namespace audiohal
