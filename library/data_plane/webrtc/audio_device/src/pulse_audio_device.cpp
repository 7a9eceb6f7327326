/*
 * Implements an audio device module on top of an AudioHardware interface: it lists devices, picks
 * one for each direction and passes volume and mute questions to a mixer. Init prepares the rings,
 * semaphores and device listener, and Terminate undoes only the listener, the mixer and the
 * hardware layer, so a later Init can reuse the rest. A caller sets a device index first, then
 * InitSpeaker or InitMicrophone turns that index into a device ID through InitDevice and opens the
 * mixer on it. Indices refer to a list that is read afresh on each use, with index 0 standing for
 * the system's default device. Both directions must be stopped before Terminate will run.
 */
#include "audio_device/pulse_audio_device.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "audio_device/audio_status_log.h"
#include "audio_device/pulse_audio_hardware.h"
#include "audio_device/scoped_device_list.h"
#include "rtc_base/checks.h"
#include "x11_keymap.h"

namespace DataPlaneWebrtc {

using namespace audiohal;

namespace {

// Room of the on-stack ID arrays handed to GetNumberDevices, which is told this length along with
// the array.
constexpr uint32_t kMaxDevices = 64;
// Also the room GetDeviceName assumes in the caller's buffer, so a shorter buffer passed there
// would be overrun.
constexpr size_t kNameLength = 128;
// Three 10 ms blocks of 480 stereo frames, and two 10 ms blocks of 480 frames of 64 channels.
constexpr int32_t kRenderRingNeed = 3 * 480 * 2;
// The two needs come to 2880 and 61440 samples. Init rounds them up to 4096 and 65536.
constexpr int32_t kCaptureRingNeed = 2 * 480 * 64;

// Doubles from 1 until the need is covered, so 2880 gives 4096 and an exact power such as 4096
// stays as it is. A need of zero or less gives 1. The need must not exceed 2^30, because the next
// doubling would overflow int32_t. PortAudio's ring buffers, whose interface the rings follow,
// accept only power-of-two element counts.
int32_t powerOfTwoAtLeast(int32_t need) {
    int32_t value = 1;
    while (value < need) value *= 2;
    return value;
}

// A name read into a 128-byte buffer ends at its first zero or at the buffer's end.
std::string_view nameView(const char* name) { return std::string_view(name, strnlen(name, kNameLength)); }

// Matches a fragment anywhere in the name, with case respected. The view keeps the search inside
// the 128 bytes even when the name was cut without a terminating zero.
bool isVirtualDeviceName(const char* name) {
    std::string_view view = nameView(name);
    for (const char* fragment : PulseAudioDevice::kVirtualDeviceNames) {
        if (view.find(fragment) != std::string_view::npos) return true;
    }
    return false;
}

// Init and Terminate both build the address here, because a listener is removed only by the same
// object, address, callback and client pointer it was added with.
AudioObjectPropertyAddress devicesAddress() {
    return {kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMaster};
}

}  // namespace

// A null hardware argument selects PulseAudioHardware. mHardware and the mixer use a plain pointer
// into mHardwareOwner, so the owner has to be constructed before them and must outlive them.
PulseAudioDevice::PulseAudioDevice(std::shared_ptr<AudioHardware> hardware)
    : mHardwareOwner(hardware ? std::move(hardware) : std::make_shared<PulseAudioHardware>()),
      mHardware(mHardwareOwner.get()),
      _stopEventRec(std::make_unique<rtc::Event>()),
      _stopEvent(std::make_unique<rtc::Event>()),
      _mixer(mHardware),
      _keySampler(std::make_unique<KeymapSampler>()) {
    RTC_LOG(LS_INFO) << "PulseAudioDevice" << " created";
    // With HOME missing or empty the path keeps its initial value, so no path relative to the root
    // directory is ever built.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        _savedDefaultsPath = std::string(home) + "/.lumenweave/audio-defaults";
    RTC_CHECK(_stopEvent != nullptr);
    RTC_CHECK(_stopEventRec != nullptr);
}

PulseAudioDevice::~PulseAudioDevice() {
    RTC_LOG(LS_INFO) << "~PulseAudioDevice" << " destroyed";
    // An owner that forgot to stop must not leave the user's sound in the virtual device or a
    // worker running: stop both directions (which also restores the default devices) first.
    StopRecording();
    StopPlayout();
    // Terminate refuses to run while a direction is marked as running, which is why the two stops
    // come before it. The flag skips the call when an earlier Terminate has already finished.
    if (!_shuttingDown) Terminate();
    // A worker still held here could go on using the rings and semaphores released below, so the
    // process is aborted instead.
    RTC_CHECK(!capture_worker_thread_.get());
    RTC_CHECK(!render_worker_thread_.get());
    // The ring objects go before their storage, since each was initialised with a raw pointer into
    // it.
    _renderRing.reset();
    _captureRing.reset();
    _renderRingData.reset();
    _captureRingData.reset();
    // The flag is set only when both semaphores exist, so neither is destroyed uninitialised if
    // Init never ran or failed early.
    if (_semaphoresCreated) {
        if (sem_destroy(&_renderSem) != 0) RTC_LOG(LS_ERROR) << "semaphore_destroy() error: " << errno;
        if (sem_destroy(&_captureSem) != 0) RTC_LOG(LS_ERROR) << "semaphore_destroy() error: " << errno;
        _semaphoresCreated = false;
    }
    _stopEvent.reset();
    _stopEventRec.reset();
    _keySampler.reset();
}

// The pointer must not be null, as it is used at once. It is stored as a plain pointer and nothing
// here deletes it, so the buffer has to stay alive for as long as the device may use it.
void PulseAudioDevice::AttachAudioBuffer(webrtc::AudioDeviceBuffer* audioBuffer) {
    rtc::CritScope lock(&_lock);
    _audioBuffer = audioBuffer;
    // The buffer is told 48 kHz on both sides, mono for recording and stereo for playout, whatever
    // the hardware itself runs at.
    _audioBuffer->SetRecordingSampleRate(48000);
    _audioBuffer->SetPlayoutSampleRate(48000);
    _audioBuffer->SetRecordingChannels(1);
    _audioBuffer->SetPlayoutChannels(2);
}

void PulseAudioDevice::LogCoreAudioStatus(rtc::LoggingSeverity severity, const char* msg, const OSStatus* err) {
    RTC_CHECK(msg != nullptr);
    RTC_CHECK(err != nullptr);
    // The namespace qualifier is needed: an unqualified call would find this member function first
    // and recurse without end.
    DataPlaneWebrtc::LogCoreAudioStatus(severity, msg, err);
}

int32_t PulseAudioDevice::ActiveAudioLayer(webrtc::AudioDeviceModule::AudioLayer& audioLayer) const {
    audioLayer = webrtc::AudioDeviceModule::kPlatformDefaultAudio;
    return 0;
}

// ---- Initialisation and termination ----

webrtc::AudioDeviceGeneric::InitStatus PulseAudioDevice::Init() {
    rtc::CritScope lock(&_lock);
    // A repeated Init succeeds without doing anything, so the listener is not registered twice.
    if (_isInitialized) return InitStatus::OK;
    // Cleared so that the destructor calls Terminate again after a Terminate and Init cycle.
    _shuttingDown = false;

    // Storage and ring are each created only when missing. After a failed Initialize the ring is
    // dropped but its storage stays, so the next Init picks up at that point instead of starting
    // over.
    if (!_renderRingData) {
        _renderRingSamples = powerOfTwoAtLeast(kRenderRingNeed);
        _renderRingData = std::make_unique<int16_t[]>(_renderRingSamples);
    }
    if (!_renderRing) {
        _renderRing = std::make_unique<audiodevice::RingBuffer>();
        if (_renderRing->Initialize(sizeof(int16_t), _renderRingSamples, _renderRingData.get()) == -1) {
            RTC_LOG(LS_ERROR) << "PaUtil_InitializeRingBuffer() error";
            _renderRing.reset();
            return InitStatus::PLAYOUT_ERROR;
        }
    }
    // The capture side keeps float samples where the render side keeps 16-bit integers, so its
    // element size differs as well as its length.
    if (!_captureRingData) {
        _captureRingSamples = powerOfTwoAtLeast(kCaptureRingNeed);
        _captureRingData = std::make_unique<float[]>(_captureRingSamples);
    }
    if (!_captureRing) {
        _captureRing = std::make_unique<audiodevice::RingBuffer>();
        if (_captureRing->Initialize(sizeof(float), _captureRingSamples, _captureRingData.get()) == -1) {
            RTC_LOG(LS_ERROR) << "PaUtil_InitializeRingBuffer() error";
            _captureRing.reset();
            return InitStatus::RECORDING_ERROR;
        }
    }

    // The semaphores live as long as the object: an Init after Terminate reuses them.
    if (!_semaphoresCreated) {
        if (sem_init(&_renderSem, 0, 0) != 0) {
            RTC_LOG(LS_ERROR) << "semaphore_create() error: " << errno;
            return InitStatus::OTHER_ERROR;
        }
        if (sem_init(&_captureSem, 0, 0) != 0) {
            RTC_LOG(LS_ERROR) << "semaphore_create() error: " << errno;
            // Undoes the first semaphore so that either both exist or neither does. A retry would
            // otherwise initialise a live semaphore a second time.
            sem_destroy(&_renderSem);
            return InitStatus::OTHER_ERROR;
        }
        _semaphoresCreated = true;
    }

    // Notifications come on the hardware layer's own thread, never on one of ours.
    AudioObjectPropertyAddress propertyAddress = {kAudioHardwarePropertyRunLoop, kAudioObjectPropertyScopeGlobal,
                                                  kAudioObjectPropertyElementMaster};
    // The property's value is itself a pointer, so the call gets the address of this null pointer
    // and the size of a pointer. A null run loop asks the platform to use a thread of its own.
    void* runLoop = nullptr;
    OSStatus err = mHardware->SetPropertyData(kAudioObjectSystemObject, propertyAddress, sizeof(runLoop), &runLoop);
    if (err != 0) {
        // Five zeroed bytes for a four-byte status: the last one is never overwritten and ends the
        // string.
        char text[5] = {};
        std::memcpy(text, &err, 4);  // the status's bytes in memory order, up to a zero byte
        RTC_LOG(LS_ERROR) << "Error in AudioObjectSetPropertyData: " << text;
        return InitStatus::OTHER_ERROR;
    }

    propertyAddress = devicesAddress();
    // The object registers itself as the callback's client pointer, so it must not be freed while
    // registered. Unlike the run loop step, a failure is only logged and Init goes on without
    // device notifications.
    err = mHardware->AddPropertyListener(kAudioObjectSystemObject, propertyAddress, &objectListenerProc, this);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectAddPropertyListener( kAudioObjectSystemObject, &propertyAddress, "
                           "&objectListenerProc, this)",
                           &err);
    }

    RestorePersistedDefaults();

    // Both flags are cleared first so that a second Init does not keep an earlier answer. If the
    // model cannot be read they simply stay false, which does not make Init fail.
    _isMacBookPro = false;
    _panRight = false;
    char buf[128] = {};
    int intErr = mHardware->HardwareModel(buf, sizeof(buf));
    if (intErr != 0) {
        RTC_LOG(LS_ERROR) << "Error in sysctlbyname(): " << intErr;
    } else {
        RTC_LOG(LS_VERBOSE) << "Hardware model: " << buf;
        // Only the first ten characters count, so any model number after the prefix still matches.
        if (std::strncmp(buf, "MacBookPro", 10) == 0) _isMacBookPro = true;
    }

    // Set last, so each failing return above leaves the object uninitialised and Init can be
    // called again. Once the listener has been added no failing return remains, so a failed Init
    // leaves no listener behind.
    _isInitialized = true;
    return InitStatus::OK;
}

// Returns 0 when there is nothing to terminate and -1 while a direction is still marked as
// running, in which case nothing is changed.
int32_t PulseAudioDevice::Terminate() {
    if (!_isInitialized) return 0;
    if (_isRecording) {
        RTC_LOG(LS_ERROR) << "Recording must be stopped";
        return -1;
    }
    if (_isPlaying) {
        RTC_LOG(LS_ERROR) << "Playback must be stopped";
        return -1;
    }
    rtc::CritScope lock(&_lock);
    // The mixer works through the hardware layer, so it is closed before that layer is unloaded.
    // The listener is removed before the unload for the same reason.
    _mixer.Close();

    OSStatus err = 0;
    int retVal = 0;
    AudioObjectPropertyAddress propertyAddress = devicesAddress();
    err = mHardware->RemovePropertyListener(kAudioObjectSystemObject, propertyAddress, &objectListenerProc, this);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_WARNING,
                           "Error in AudioObjectRemovePropertyListener( kAudioObjectSystemObject, &propertyAddress, "
                           "&objectListenerProc, this)",
                           &err);
    }
    err = mHardware->Unload();
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioHardwareUnload()", &err);
        // An unload failure changes only the return value. The object still counts as terminated
        // below, so a second call returns 0 rather than trying again.
        retVal = -1;
    }
    _shuttingDown = true;
    _isInitialized = false;
    // Only the marks of an explicit choice are dropped. The device indices themselves survive into
    // the next Init.
    _outputDeviceChosen = false;
    _inputDeviceChosen = false;
    return retVal;
}

bool PulseAudioDevice::Initialized() const { return _isInitialized; }

// ---- Device enumeration and selection ----

int32_t PulseAudioDevice::GetNumberDevices(uint32_t scope, AudioDeviceID scopedDeviceIds[],
                                           uint32_t deviceListLength) {
    // Turns the events of the listing routine into log lines. The number that comes with an event
    // depends on its kind: a status for the failed reads, a count for DeviceCount, and nothing
    // that is logged for the rest.
    auto report = [](DeviceListEvent event, int64_t value) {
        const auto status = static_cast<OSStatus>(value);
        switch (event) {
            case DeviceListEvent::DevicesSizeFailed:
                LogCoreAudioStatus(rtc::LS_ERROR,
                                   "Error in AudioObjectGetPropertyDataSize( kAudioObjectSystemObject, "
                                   "&propertyAddress, 0, NULL, &size)",
                                   &status);
                break;
            case DeviceListEvent::NoDevices: RTC_LOG(LS_WARNING) << "No devices"; break;
            case DeviceListEvent::DeviceCount: RTC_LOG(LS_INFO) << "numberDevices:" << value; break;
            case DeviceListEvent::DefaultReadFailed:
                LogCoreAudioStatus(rtc::LS_ERROR,
                                   "Error in AudioObjectGetPropertyData(kAudioObjectSystemObject, "
                                   "&propertyAddressDefault, 0, NULL, &uintSize, &usedID)",
                                   &status);
                break;
            case DeviceListEvent::DefaultUnknown:
                RTC_LOG(LS_WARNING) << "GetNumberDevices(): Default device unknown";
                break;
            case DeviceListEvent::DevicesReadFailed:
                LogCoreAudioStatus(rtc::LS_ERROR,
                                   "Error in AudioObjectGetPropertyData(kAudioObjectSystemObject, &propertyAddress, 0, "
                                   "NULL, &size, deviceIds.get())",
                                   &status);
                break;
            case DeviceListEvent::StreamSizeFailed:
                LogCoreAudioStatus(rtc::LS_ERROR,
                                   "Error in AudioObjectGetPropertyDataSize( deviceIds[i], &propertyAddress, 0, NULL, "
                                   "&size)",
                                   &status);
                break;
            case DeviceListEvent::StreamReadFailed:
                LogCoreAudioStatus(rtc::LS_ERROR,
                                   "Error in AudioObjectGetPropertyData( deviceIds[i], &propertyAddress, 0, NULL, "
                                   "&size, bufferList)",
                                   &status);
                break;
            case DeviceListEvent::ListTooShort: RTC_LOG(LS_ERROR) << "Device list is not long enough"; break;
        }
    };
    // The result is the number of IDs filled in. Callers here treat a negative value as failure
    // and zero as an empty list.
    return ListScopedDevices(*mHardware, scope, scopedDeviceIds, deviceListLength, report);
}

// Settles on one device in three steps: a virtual device by name, else the wanted index, else the
// system default for index 0 or an index out of range. Returns 0 with deviceId set, or -1. Both
// Init methods call it with the lock held and pass their own member as deviceId.
int32_t PulseAudioDevice::InitDevice(uint16_t userDeviceIndex, AudioDeviceID& deviceId, bool isInput) {
    const uint32_t scope = isInput ? kAudioDevicePropertyScopeInput : kAudioDevicePropertyScopeOutput;
    const uint32_t defaultSelector =
        isInput ? kAudioHardwarePropertyDefaultInputDevice : kAudioHardwarePropertyDefaultOutputDevice;
    AudioDeviceID deviceIds[kMaxDevices] = {};
    const int32_t numberDevices = GetNumberDevices(scope, deviceIds, kMaxDevices);
    RTC_LOG(LS_ERROR) << "InitDevice" << " Num of device:" << numberDevices;

    // The virtual driver's device wins over the caller's choice. The found flag says whether this
    // search found one, so a driver that has gone away no longer counts.
    bool found = false;
    // Walks the list in order and stops at the first virtual name. A name that cannot be read
    // before that ends the whole selection with -1 and leaves the found flag as it was.
    for (int32_t index = 0; index < numberDevices; ++index) {
        char name[kNameLength] = {};
        RTC_LOG(LS_ERROR) << "index:" << index << " deviceid:" << deviceIds[index];
        AudioObjectPropertyAddress propertyAddress = {kAudioDevicePropertyDeviceName, scope, 0};
        uint32_t len = sizeof(name);
        OSStatus err = mHardware->GetPropertyData(deviceIds[index], propertyAddress, &len, name);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioObjectGetPropertyData(deviceIds[index], &propertyAddress, 0, NULL, "
                               "&len, name)",
                               &err);
            return -1;
        }
        RTC_LOG(LS_ERROR) << "devicename:" << nameView(name);
        if (isVirtualDeviceName(name)) {
            RTC_LOG(LS_INFO) << "found hollisde device:" << nameView(name);
            // The match replaces both the local index used below and the stored one, so the
            // caller's earlier choice is lost and later calls start from this index.
            userDeviceIndex = static_cast<uint16_t>(index);
            (isInput ? _inputDeviceIndex : _outputDeviceIndex) = userDeviceIndex;
            found = true;
            break;
        }
    }
    // Updated only when the list could be read. An empty list clears the flag, while a failed
    // listing says nothing about the driver and keeps the last answer.
    if (numberDevices >= 0) (isInput ? _virtualInputFound : _virtualOutputFound) = found;

    if (numberDevices < 0) return -1;
    if (numberDevices == 0) {
        RTC_LOG(LS_ERROR) << "InitDevice(): No devices";
        return -1;
    }
    // A stored index from an earlier, longer list would name an entry that is not filled.
    if (userDeviceIndex >= numberDevices) {
        RTC_LOG(LS_WARNING) << "Device index " << userDeviceIndex << " is beyond the " << numberDevices
                            << " listed devices; using the default device";
        // With three devices listed and a stored index of 5, the search goes on as index 0. The
        // stored index is left alone, so it counts again if the list grows back.
        userDeviceIndex = 0;
    }

    bool isDefaultDevice = false;
    // deviceId refers to the caller's member, so from here on a failing return leaves that member
    // changed.
    deviceId = kAudioObjectUnknown;
    // Index 0 asks the system which device is the default at this moment.
    if (userDeviceIndex == 0) {
        AudioObjectPropertyAddress propertyAddress = {defaultSelector, kAudioObjectPropertyScopeGlobal,
                                                      kAudioObjectPropertyElementMaster};
        uint32_t size = sizeof(deviceId);
        OSStatus err = mHardware->GetPropertyData(kAudioObjectSystemObject, propertyAddress, &size, &deviceId);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioObjectGetPropertyData( kAudioObjectSystemObject, &propertyAddress, 0, "
                               "NULL, &size, &deviceId)",
                               &err);
            return -1;
        }
        if (deviceId == kAudioObjectUnknown) {
            // Not an error: isDefaultDevice stays false and the first listed device is taken
            // instead.
            RTC_LOG(LS_WARNING) << "No default device exists";
        } else {
            isDefaultDevice = true;
        }
    }
    if (!isDefaultDevice) deviceId = deviceIds[userDeviceIndex];

    // The names are only logged, but reading them also proves that the chosen device answers. If
    // either read fails, the selection fails.
    char devName[kNameLength] = {};
    char devManf[kNameLength] = {};
    AudioObjectPropertyAddress propertyAddress = {kAudioDevicePropertyDeviceName, scope, 0};
    uint32_t size = sizeof(devName);
    OSStatus err = mHardware->GetPropertyData(deviceId, propertyAddress, &size, devName);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData(deviceId, &propertyAddress, 0, NULL, &size, devName)",
                           &err);
        return -1;
    }
    propertyAddress.mSelector = kAudioDevicePropertyDeviceManufacturer;
    size = sizeof(devManf);
    err = mHardware->GetPropertyData(deviceId, propertyAddress, &size, devManf);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData(deviceId, &propertyAddress, 0, NULL, &size, devManf)",
                           &err);
        return -1;
    }
    RTC_LOG(LS_INFO) << (isInput ? "Input device: " : "Output device: ") << nameView(devManf) << " "
                     << nameView(devName);
    return 0;
}

// Refused during playback, since the device ID would change under a running stream. The mixer is
// opened last because it needs the ID that InitDevice has just chosen.
int32_t PulseAudioDevice::InitSpeaker() {
    rtc::CritScope lock(&_lock);
    RTC_LOG(LS_INFO) << "InitSpeaker" << " _inputDeviceID:" << _inputDeviceID;
    RTC_LOG(LS_INFO) << "InitSpeaker" << " _inputDeviceIndex:" << _inputDeviceIndex;
    RTC_LOG(LS_INFO) << "InitSpeaker" << " _outputDeviceID:" << _outputDeviceID;
    RTC_LOG(LS_INFO) << "InitSpeaker" << " _outputDeviceIndex:" << _outputDeviceIndex;
    if (_isPlaying) return -1;
    if (InitDevice(_outputDeviceIndex, _outputDeviceID, false) == -1) return -1;
    // Compares with whatever the recording side chose last. InitMicrophone computes the flag
    // again, so the two may be called in either order.
    _separateDevices = _inputDeviceID != _outputDeviceID;
    if (_mixer.OpenSpeaker(_outputDeviceID) == -1) return -1;
    return 0;
}

// The recording counterpart of InitSpeaker, refused while recording is running.
int32_t PulseAudioDevice::InitMicrophone() {
    rtc::CritScope lock(&_lock);
    RTC_LOG(LS_INFO) << "InitMicrophone" << " _inputDeviceID:" << _inputDeviceID;
    RTC_LOG(LS_INFO) << "InitMicrophone" << " _inputDeviceIndex:" << _inputDeviceIndex;
    RTC_LOG(LS_INFO) << "InitMicrophone" << " _outputDeviceID:" << _outputDeviceID;
    RTC_LOG(LS_INFO) << "InitMicrophone" << " _outputDeviceIndex:" << _outputDeviceIndex;
    if (_isRecording) return -1;
    if (InitDevice(_inputDeviceIndex, _inputDeviceID, true) == -1) return -1;
    _separateDevices = _inputDeviceID != _outputDeviceID;
    if (_mixer.OpenMicrophone(_inputDeviceID) == -1) return -1;
    return 0;
}

// A negative result from a failed listing is passed on as it is, so callers must check for it
// before using the count.
int16_t PulseAudioDevice::PlayoutDevices() {
    AudioDeviceID playDevices[kMaxDevices];
    return static_cast<int16_t>(GetNumberDevices(kAudioDevicePropertyScopeOutput, playDevices, kMaxDevices));
}

int16_t PulseAudioDevice::RecordingDevices() {
    AudioDeviceID recDevices[kMaxDevices];
    return static_cast<int16_t>(GetNumberDevices(kAudioDevicePropertyScopeInput, recDevices, kMaxDevices));
}

// Stores an index after checking it against a fresh list. No device is opened: the choice takes
// effect at the next InitSpeaker, where a virtual device still overrides it. Once playout is
// initialised the choice is fixed and the call returns -1.
int32_t PulseAudioDevice::SetPlayoutDevice(uint16_t index) {
    rtc::CritScope lock(&_lock);
    if (_playoutInitialized) return -1;
    AudioDeviceID playDevices[kMaxDevices];
    const int32_t nDevices = GetNumberDevices(kAudioDevicePropertyScopeOutput, playDevices, kMaxDevices);
    RTC_LOG(LS_VERBOSE) << "number of available waveform-audio output devices is "
                        << static_cast<uint32_t>(nDevices);
    // The first test covers both a failed listing and an empty one, so the index is compared only
    // with a positive count.
    if (nDevices <= 0 || index >= nDevices) {
        RTC_LOG(LS_ERROR) << "device index is out of range [0," << static_cast<uint32_t>(nDevices - 1) << "]";
        return -1;
    }
    _outputDeviceIndex = index;
    _outputDeviceChosen = true;
    return 0;
}

int32_t PulseAudioDevice::SetPlayoutDevice(webrtc::AudioDeviceModule::WindowsDeviceType) {
    RTC_LOG(LS_ERROR) << "WindowsDeviceType not supported";
    return -1;
}

// Follows the playout version: refused once recording is initialised, and used at the next
// InitMicrophone.
int32_t PulseAudioDevice::SetRecordingDevice(uint16_t index) {
    if (_recordingInitialized) return -1;
    AudioDeviceID recDevices[kMaxDevices];
    const int32_t nDevices = GetNumberDevices(kAudioDevicePropertyScopeInput, recDevices, kMaxDevices);
    RTC_LOG(LS_VERBOSE) << "number of available waveform-audio input devices is " << static_cast<uint32_t>(nDevices);
    if (nDevices <= 0 || index >= nDevices) {
        RTC_LOG(LS_ERROR) << "device index is out of range [0," << static_cast<uint32_t>(nDevices - 1) << "]";
        return -1;
    }
    _inputDeviceIndex = index;
    _inputDeviceChosen = true;
    return 0;
}

int32_t PulseAudioDevice::SetRecordingDevice(webrtc::AudioDeviceModule::WindowsDeviceType) {
    RTC_LOG(LS_ERROR) << "WindowsDeviceType not supported";
    return -1;
}

int32_t PulseAudioDevice::PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                            char guid[webrtc::kAdmMaxGuidSize]) {
    // A failed listing of -1 becomes 65535 here, so the range test lets nearly every index through
    // and GetDeviceName reports the failure when its own listing fails. With zero devices the int
    // arithmetic gives -1 and every index is refused.
    const auto nDevices = static_cast<uint16_t>(PlayoutDevices());
    if (static_cast<int>(index) > static_cast<int>(nDevices) - 1 || name == nullptr) return -1;
    // Both buffers are cleared before the lookup. The guid is optional and stays all zero, because
    // nothing fills it.
    std::memset(name, 0, webrtc::kAdmMaxDeviceNameSize);
    if (guid != nullptr) std::memset(guid, 0, webrtc::kAdmMaxGuidSize);
    return GetDeviceName(kAudioDevicePropertyScopeOutput, index, name);
}

int32_t PulseAudioDevice::RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                              char guid[webrtc::kAdmMaxGuidSize]) {
    const auto nDevices = static_cast<uint16_t>(RecordingDevices());
    if (static_cast<int>(index) > static_cast<int>(nDevices) - 1 || name == nullptr) return -1;
    std::memset(name, 0, webrtc::kAdmMaxDeviceNameSize);
    if (guid != nullptr) std::memset(guid, 0, webrtc::kAdmMaxGuidSize);
    return GetDeviceName(kAudioDevicePropertyScopeInput, index, name);
}

// Writes up to 128 bytes into name. Index 0 yields the default device's name wrapped as "default
// (...)", and other indices yield the listed device's plain name.
int32_t PulseAudioDevice::GetDeviceName(uint32_t scope, uint16_t index, char* name) {
    AudioDeviceID deviceIds[kMaxDevices];
    const int32_t numberDevices = GetNumberDevices(scope, deviceIds, kMaxDevices);
    if (numberDevices < 0) return -1;
    if (numberDevices == 0) {
        RTC_LOG(LS_ERROR) << "No devices";
        return -1;
    }

    // Stays unknown unless index 0 finds a default device, and so decides below between the
    // wrapped name and the list lookup.
    AudioDeviceID usedID = kAudioObjectUnknown;
    if (index == 0) {
        AudioObjectPropertyAddress propertyAddress = {
            scope == kAudioDevicePropertyScopeOutput ? kAudioHardwarePropertyDefaultOutputDevice
                                                     : kAudioHardwarePropertyDefaultInputDevice,
            kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMaster};
        uint32_t size = sizeof(usedID);
        OSStatus err = mHardware->GetPropertyData(kAudioObjectSystemObject, propertyAddress, &size, &usedID);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioObjectGetPropertyData( kAudioObjectSystemObject, &propertyAddress, 0, "
                               "NULL, &size, &usedID)",
                               &err);
            return -1;
        }
        // The call goes on with entry 0 of the list, whose name is then returned without the
        // "default" wrapping.
        if (usedID == kAudioObjectUnknown) RTC_LOG(LS_WARNING) << "GetDeviceName(): Default device unknown";
    }

    AudioObjectPropertyAddress propertyAddress = {kAudioDevicePropertyDeviceName, scope, 0};
    if (usedID != kAudioObjectUnknown) {
        char devName[kNameLength] = {};
        uint32_t len = sizeof(devName);
        OSStatus err = mHardware->GetPropertyData(usedID, propertyAddress, &len, devName);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioObjectGetPropertyData(usedID, &propertyAddress, 0, NULL, &len, devName)",
                               &err);
            return -1;
        }
        // The explicit length is needed because devName may lack a terminating zero. snprintf ends
        // its output within 128 bytes: the wrapping takes ten characters, so a name longer than
        // 117 loses at least the closing bracket.
        std::snprintf(name, kNameLength, "default (%.*s)", static_cast<int>(nameView(devName).size()), devName);
        return 0;
    }
    // The list may have shrunk since the caller counted it: an index past its end names nothing.
    if (index >= numberDevices) {
        RTC_LOG(LS_ERROR) << "device index is out of range [0," << static_cast<uint32_t>(numberDevices - 1) << "]";
        return -1;
    }
    usedID = deviceIds[index];
    uint32_t len = kNameLength;
    OSStatus err = mHardware->GetPropertyData(usedID, propertyAddress, &len, name);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData(usedID, &propertyAddress, 0, NULL, &len, name)", &err);
        return -1;
    }
    // The name was read straight into the caller's buffer and may have been cut without a zero.
    // Forcing one costs the last character of a name that fills all 128 bytes.
    name[kNameLength - 1] = '\0';
    return 0;
}

// ---- Mixer questions ----

bool PulseAudioDevice::SpeakerIsInitialized() const { return _mixer.SpeakerIsInitialized(); }
bool PulseAudioDevice::MicrophoneIsInitialized() const { return _mixer.MicrophoneIsInitialized(); }

// Answers by trying to open the speaker, so a failure is reported as available = false with a
// return of 0. The attempt runs the full device selection and can change the stored output device.
int32_t PulseAudioDevice::SpeakerIsAvailable(bool& available) {
    const bool wasInitialized = _mixer.SpeakerIsInitialized();
    if (!wasInitialized && InitSpeaker() == -1) {
        available = false;
        return 0;
    }
    available = true;
    // Closed again only if this call opened it, so a caller's open speaker is not taken away.
    if (!wasInitialized) _mixer.CloseSpeaker();
    return 0;
}

// Works like the speaker question, by opening the microphone when needed. While recording runs
// with the mixer side closed, InitMicrophone refuses and the answer is false.
int32_t PulseAudioDevice::MicrophoneIsAvailable(bool& available) {
    const bool wasInitialized = _mixer.MicrophoneIsInitialized();
    if (!wasInitialized && InitMicrophone() == -1) {
        available = false;
        return 0;
    }
    available = true;
    if (!wasInitialized) _mixer.CloseMicrophone();
    return 0;
}

// Volume counts as available whenever the device can be opened. The mixer is not asked about
// volume controls.
int32_t PulseAudioDevice::SpeakerVolumeIsAvailable(bool& available) { return SpeakerIsAvailable(available); }
int32_t PulseAudioDevice::MicrophoneVolumeIsAvailable(bool& available) { return MicrophoneIsAvailable(available); }

int32_t PulseAudioDevice::SetSpeakerVolume(uint32_t volume) { return _mixer.SetSpeakerVolume(volume); }

// Reads into a local first, so the caller's variable keeps its value when the mixer fails. The
// other volume and mute getters follow the same pattern.
int32_t PulseAudioDevice::SpeakerVolume(uint32_t& volume) const {
    uint32_t level = 0;
    if (_mixer.SpeakerVolume(level) == -1) return -1;
    volume = level;
    return 0;
}

int32_t PulseAudioDevice::MaxSpeakerVolume(uint32_t& maxVolume) const {
    uint32_t value = 0;
    if (_mixer.MaxSpeakerVolume(value) == -1) return -1;
    maxVolume = value;
    return 0;
}

int32_t PulseAudioDevice::MinSpeakerVolume(uint32_t& minVolume) const {
    uint32_t value = 0;
    if (_mixer.MinSpeakerVolume(value) == -1) return -1;
    minVolume = value;
    return 0;
}

int32_t PulseAudioDevice::SetMicrophoneVolume(uint32_t volume) { return _mixer.SetMicrophoneVolume(volume); }

int32_t PulseAudioDevice::MicrophoneVolume(uint32_t& volume) const {
    uint32_t level = 0;
    if (_mixer.MicrophoneVolume(level) == -1) {
        RTC_LOG(LS_WARNING) << "failed to retrieve current microphone level";
        return -1;
    }
    volume = level;
    return 0;
}

int32_t PulseAudioDevice::MaxMicrophoneVolume(uint32_t& maxVolume) const {
    uint32_t value = 0;
    if (_mixer.MaxMicrophoneVolume(value) == -1) return -1;
    maxVolume = value;
    return 0;
}

int32_t PulseAudioDevice::MinMicrophoneVolume(uint32_t& minVolume) const {
    uint32_t value = 0;
    if (_mixer.MinMicrophoneVolume(value) == -1) return -1;
    minVolume = value;
    return 0;
}

namespace {

// Opens the side for the question when it is closed, asks, and closes it again.
template <typename Open, typename Ask, typename Close>
int32_t askOpened(bool isOpen, Open open, Ask ask, Close close, bool& available) {
    if (!isOpen && open() == -1) {
        available = false;
        return 0;
    }
    // Starts as false, and the question's own status is dropped. A question that sets nothing
    // therefore reads as not available, and the call still returns 0.
    bool answer = false;
    ask(answer);
    available = answer;
    if (!isOpen) close();
    return 0;
}

}  // namespace

int32_t PulseAudioDevice::SpeakerMuteIsAvailable(bool& available) {
    // The open state is passed by value and so is fixed before InitSpeaker can run. That is how
    // askOpened knows afterwards whether the close is its own to do.
    return askOpened(
        _mixer.SpeakerIsInitialized(), [&] { return InitSpeaker(); },
        [&](bool& answer) { return _mixer.SpeakerMuteIsAvailable(answer); }, [&] { _mixer.CloseSpeaker(); },
        available);
}

int32_t PulseAudioDevice::MicrophoneMuteIsAvailable(bool& available) {
    return askOpened(
        _mixer.MicrophoneIsInitialized(), [&] { return InitMicrophone(); },
        [&](bool& answer) { return _mixer.MicrophoneMuteIsAvailable(answer); }, [&] { _mixer.CloseMicrophone(); },
        available);
}

int32_t PulseAudioDevice::StereoPlayoutIsAvailable(bool& available) {
    return askOpened(
        _mixer.SpeakerIsInitialized(), [&] { return InitSpeaker(); },
        [&](bool& answer) { return _mixer.StereoPlayoutIsAvailable(answer); }, [&] { _mixer.CloseSpeaker(); },
        available);
}

int32_t PulseAudioDevice::StereoRecordingIsAvailable(bool& available) {
    return askOpened(
        _mixer.MicrophoneIsInitialized(), [&] { return InitMicrophone(); },
        [&](bool& answer) { return _mixer.StereoRecordingIsAvailable(answer); }, [&] { _mixer.CloseMicrophone(); },
        available);
}

int32_t PulseAudioDevice::SetSpeakerMute(bool enable) { return _mixer.SetSpeakerMute(enable); }

int32_t PulseAudioDevice::SpeakerMute(bool& enabled) const {
    bool muted = false;
    if (_mixer.SpeakerMute(muted) == -1) return -1;
    enabled = muted;
    return 0;
}

int32_t PulseAudioDevice::SetMicrophoneMute(bool enable) { return _mixer.SetMicrophoneMute(enable); }

int32_t PulseAudioDevice::MicrophoneMute(bool& enabled) const {
    bool muted = false;
    if (_mixer.MicrophoneMute(muted) == -1) return -1;
    enabled = muted;
    return 0;
}

// Records the wish without asking the mixer whether stereo is possible, so it succeeds even for a
// device that StereoPlayoutIsAvailable would refuse.
int32_t PulseAudioDevice::SetStereoPlayout(bool enable) {
    _playoutChannels = enable ? 2 : 1;
    return 0;
}

int32_t PulseAudioDevice::StereoPlayout(bool& enabled) const {
    enabled = _playoutChannels == 2;
    return 0;
}

// Sets only the channel count kept here. The audio buffer keeps the single recording channel it
// was given when attached.
int32_t PulseAudioDevice::SetStereoRecording(bool enable) {
    _recordChannels = enable ? 2 : 1;
    return 0;
}

int32_t PulseAudioDevice::StereoRecording(bool& enabled) const {
    enabled = _recordChannels == 2;
    return 0;
}

int32_t PulseAudioDevice::PlayoutDelay(uint16_t& delayMS) const {
    // The delay is atomic, so it can be updated by another thread while this one reads it.
    const uint32_t sum = static_cast<uint32_t>(_renderDelayUs.load()) + _renderLatencyUs;
    // Converts microseconds to milliseconds, rounded to the nearest: 15300 gives 15 and 15700
    // gives 16. The result fits its 16 bits up to 65535 ms.
    delayMS = static_cast<uint16_t>(static_cast<uint32_t>(1e-3 * sum + 0.5));
    return 0;
}

bool PulseAudioDevice::PlayoutIsInitialized() const { return _playoutInitialized; }
bool PulseAudioDevice::RecordingIsInitialized() const { return _recordingInitialized; }
// A direction whose device went away moves nothing: it is not reported as running.
bool PulseAudioDevice::Playing() const { return _isPlaying && _renderDeviceAlive.load() != 0; }
// The running flag itself stays set when the device disappears. Terminate looks at that flag
// alone, so a recording that reports false here for a lost device must still be stopped first.
bool PulseAudioDevice::Recording() const { return _isRecording && _captureDeviceAlive.load() != 0; }

}  // namespace DataPlaneWebrtc
