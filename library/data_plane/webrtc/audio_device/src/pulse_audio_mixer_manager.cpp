/*
 * Controls volume and mute on one output and one input audio device by reading and writing Core
 * Audio style properties through an AudioHardware pointer. Opening a side stores its device id,
 * checks that no other process has exclusive use, and records the channel count from the stream
 * format. Later calls copy that state into a Side and hand it to shared helpers, which try the
 * master element first and then the channels. Ids and counts are read with load(); opening,
 * closing and setting also hold _lock, while the getters and availability queries don't. A side
 * has to be opened before its levels can be used, since an unknown id makes those calls return -1.
 */
#include "audio_device/pulse_audio_mixer_manager.h"

#include <unistd.h>

#include "audio_device/audio_status_log.h"
#include "rtc_base/checks.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

using namespace audiohal;

// One direction's state in a single value, so open, setScalar and isSettable can serve both
// speaker and microphone. It is a copy: a later open or close doesn't change a Side already taken.
struct PulseAudioMixerManager::Side {
    AudioDeviceID device;
    uint32_t scope;
    uint16_t channels;
    bool output;
};

// Loads the id and the channel count one after the other. Callers that need the two to belong
// together hold _lock around this call, as the setters do.
PulseAudioMixerManager::Side PulseAudioMixerManager::speaker() const {
    return {_outputDeviceID.load(), kAudioDevicePropertyScopeOutput, _outputChannelCount.load(), true};
}

PulseAudioMixerManager::Side PulseAudioMixerManager::microphone() const {
    return {_inputDeviceID.load(), kAudioDevicePropertyScopeInput, _inputChannelCount.load(), false};
}

// The pointer is kept and later used without a null test, and RTC_DCHECK checks it only in builds
// with debug checks. It must be non-null and stay valid for as long as the methods are called.
PulseAudioMixerManager::PulseAudioMixerManager(AudioHardware* hardware) : mHardware(hardware) {
    RTC_DCHECK(hardware != nullptr);
    RTC_LOG(LS_INFO) << "PulseAudioMixerManager" << " created";
}

// Closing only resets the stored ids and counts; no call goes to the hardware, so volume and mute
// stay on the device as last set.
PulseAudioMixerManager::~PulseAudioMixerManager() {
    RTC_LOG(LS_INFO) << "~PulseAudioMixerManager" << " destroyed";
    Close();
}

// Holds _lock across both halves so no other locked call sees one side closed and the other open.
// Each half takes _lock again on the same thread, so the lock must be recursive.
int32_t PulseAudioMixerManager::Close() {
    RTC_LOG(LS_VERBOSE) << "Close";
    rtc::CritScope lock(&_lock);
    CloseSpeaker();
    CloseMicrophone();
    return 0;
}

int32_t PulseAudioMixerManager::CloseSpeaker() {
    RTC_LOG(LS_VERBOSE) << "CloseSpeaker";
    rtc::CritScope lock(&_lock);
    // The unknown id is what marks this side as closed: noDevice and SpeakerIsInitialized test for
    // it. The count goes to 0 with it, so no channel loop runs on a stale number.
    _outputDeviceID = kAudioObjectUnknown;
    _outputChannelCount = 0;
    return 0;
}

int32_t PulseAudioMixerManager::CloseMicrophone() {
    RTC_LOG(LS_VERBOSE) << "CloseMicrophone";
    rtc::CritScope lock(&_lock);
    _inputDeviceID = kAudioObjectUnknown;
    _inputChannelCount = 0;
    return 0;
}

// The Side built here carries the new id but still the earlier channel count. That does no harm
// because open reads just its scope and direction, then stores the fresh count itself.
int32_t PulseAudioMixerManager::OpenSpeaker(AudioDeviceID deviceID) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::OpenSpeaker(id=" << deviceID << ")";
    rtc::CritScope lock(&_lock);
    _outputDeviceID = deviceID;
    Side side = speaker();
    return open(side, deviceID);
}

int32_t PulseAudioMixerManager::OpenMicrophone(AudioDeviceID deviceID) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::OpenMicrophone(id=" << deviceID << ")";
    rtc::CritScope lock(&_lock);
    _inputDeviceID = deviceID;
    Side side = microphone();
    return open(side, deviceID);
}

// Runs under the caller's _lock. Two steps must pass: the exclusive-use check, then the stream
// format read that yields the channel count. The count is written only at the end, so a failed
// step leaves the previous one.
int32_t PulseAudioMixerManager::open(const Side& side, AudioDeviceID deviceID) {
    const char* direction = side.output ? "output" : "input";
    // The last member is the element: 0 addresses the device as a whole, and channels are numbered
    // from 1.
    AudioObjectPropertyAddress address = {kAudioDevicePropertyHogMode, side.scope, 0};
    // The speaker side asks first whether the device has the property; the microphone side reads
    // it straight away, so a device without it cannot be opened as a microphone.
    if (!side.output || mHardware->HasProperty(deviceID, address)) {
        // Hog mode holds the pid of the process with exclusive use of the device, or -1 when there
        // is none. Our own pid is accepted as well, so only a foreign owner blocks opening.
        int32_t hogPid = -1;
        uint32_t size = sizeof(hogPid);
        OSStatus err = mHardware->GetPropertyData(deviceID, address, &size, &hogPid);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               side.output ? "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, "
                                             "0, NULL, &size, &hogPid)"
                                           : "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, "
                                             "0, NULL, &size, &hogPid)",
                               &err);
            return -1;
        }
        if (hogPid == -1) {
            RTC_LOG(LS_VERBOSE) << "No process has hogged the " << direction << " device";
        } else if (hogPid == getpid()) {
            RTC_LOG(LS_VERBOSE) << "Our process has hogged the " << direction << " device";
        } else {
            RTC_LOG(LS_WARNING) << "Another process (pid = " << hogPid << ") has hogged the " << direction
                                << " device";
            return -1;
        }
    }
    // Only the selector changes; scope and element 0 carry over from the hog mode query.
    address.mSelector = kAudioDevicePropertyStreamFormat;
    AudioStreamBasicDescription streamFormat{};
    // GetPropertyData takes the size by pointer, so it starts out as the full size of the buffer
    // that receives the value.
    uint32_t size = sizeof(streamFormat);
    OSStatus err = mHardware->GetPropertyData(deviceID, address, &size, &streamFormat);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           side.output ? "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, "
                                         "NULL, &size, &streamFormat)"
                                       : "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, "
                                         "NULL, &size, &streamFormat)",
                           &err);
        return -1;
    }
    // This count is the upper bound of every per-channel loop and the basis of the stereo answers.
    // The mask makes the narrowing to 16 bits explicit: 2 stays 2, while 65537 would become 1.
    auto channels = static_cast<uint16_t>(streamFormat.mChannelsPerFrame & 0xFFFF);
    (side.output ? _outputChannelCount : _inputChannelCount) = channels;
    return 0;
}

// Goes by the stored id alone and doesn't ask the hardware whether the device is still present.
bool PulseAudioMixerManager::SpeakerIsInitialized() const {
    RTC_LOG(LS_INFO) << "SpeakerIsInitialized";
    return _outputDeviceID.load() != kAudioObjectUnknown;
}

bool PulseAudioMixerManager::MicrophoneIsInitialized() const {
    RTC_LOG(LS_INFO) << "MicrophoneIsInitialized";
    return _inputDeviceID.load() != kAudioObjectUnknown;
}

namespace {

// Guard for calls that need an opened device. It logs as well as answers, so callers just return
// -1 when it is true.
bool noDevice(AudioDeviceID device) {
    if (device != kAudioObjectUnknown) return false;
    RTC_LOG(LS_WARNING) << "device ID has not been set";
    return true;
}

}  // namespace

// Master element first; when it cannot be set, every settable channel. The first write error ends
// the walk (channels already written keep the value).
int32_t PulseAudioMixerManager::setScalar(const Side& side, uint32_t selector, float scalar, const char* writeError,
                                          const char* noChannel) {
    AudioObjectPropertyAddress address = {selector, side.scope, 0};
    // Mute is written as a 32-bit integer and volume as a float. Both arrive as a float, and the
    // selector decides which form, and which size, is passed on.
    const bool isMute = selector == kAudioDevicePropertyMute;
    uint32_t mute = scalar != 0.0f ? 1 : 0;
    // Points at a local or at the parameter, so it is valid only until this function returns; both
    // writes below happen before that.
    const void* data = isMute ? static_cast<const void*>(&mute) : static_cast<const void*>(&scalar);
    const uint32_t size = isMute ? sizeof(mute) : sizeof(scalar);
    bool settable = false;
    // A failed query counts the same as "not settable" and leads on to the channels. A failed
    // write on a settable master is different: it returns -1 without trying them.
    OSStatus err = mHardware->IsPropertySettable(side.device, address, &settable);
    if (err == 0 && settable) {
        err = mHardware->SetPropertyData(side.device, address, size, data);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, writeError, &err);
            return -1;
        }
        return 0;
    }
    bool written = false;
    // Starts at 1 because element 0 was the master tried above. With i wider than the 16-bit
    // count, the loop ends even at 65535 channels.
    for (uint32_t i = 1; i <= side.channels; ++i) {
        address.mElement = i;
        // Reset for each channel so that an answer left from the previous one can't be taken for
        // this one.
        settable = false;
        err = mHardware->IsPropertySettable(side.device, address, &settable);
        // Channels that can't be set are skipped, not treated as errors. With channel 1 fixed and
        // channel 2 settable, channel 2 is written and the call succeeds.
        if (err != 0 || !settable) continue;
        err = mHardware->SetPropertyData(side.device, address, size, data);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, writeError, &err);
            return -1;
        }
        written = true;
    }
    // Also reached when the channel count is 0, as the loop then never runs.
    if (!written) {
        RTC_LOG(LS_WARNING) << noChannel;
        return -1;
    }
    return 0;
}

// Maps the 0 to 255 level onto the device's 0.0 to 1.0 scalar: 255 gives 1.0, 128 gives about
// 0.502. The range is checked only by RTC_DCHECK, so callers must keep to it. SpeakerVolume does
// the reverse mapping.
int32_t PulseAudioMixerManager::SetSpeakerVolume(uint32_t volume) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SetSpeakerVolume(volume=" << volume << ")";
    rtc::CritScope lock(&_lock);
    Side side = speaker();
    if (noDevice(side.device)) return -1;
    RTC_DCHECK_LE(volume, 255u);
    const float scalar = static_cast<float>(static_cast<double>(volume) / 255.0);
    return setScalar(side, kAudioDevicePropertyVolumeScalar, scalar,
                     "Error in AudioObjectSetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, size, &vol)",
                     "Unable to set a volume on any output channel");
}

int32_t PulseAudioMixerManager::SetMicrophoneVolume(uint32_t volume) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SetMicrophoneVolume(volume=" << volume << ")";
    rtc::CritScope lock(&_lock);
    Side side = microphone();
    if (noDevice(side.device)) return -1;
    RTC_DCHECK_LE(volume, 255u);
    const float scalar = static_cast<float>(static_cast<double>(volume) / 255.0);
    return setScalar(side, kAudioDevicePropertyVolumeScalar, scalar,
                     "Error in AudioObjectSetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, size, &vol)",
                     "Unable to set a level on any input channel");
}

int32_t PulseAudioMixerManager::SetSpeakerMute(bool enable) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SetSpeakerMute(enable=" << enable << ")";
    rtc::CritScope lock(&_lock);
    Side side = speaker();
    if (noDevice(side.device)) return -1;
    // setScalar turns any non-zero value into the integer 1, so these two floats serve purely as
    // an on/off flag.
    return setScalar(side, kAudioDevicePropertyMute, enable ? 1.0f : 0.0f,
                     "Error in AudioObjectSetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, size, &mute)",
                     "Unable to set mute on any output channel");
}

int32_t PulseAudioMixerManager::SetMicrophoneMute(bool enable) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SetMicrophoneMute(enable=" << enable << ")";
    rtc::CritScope lock(&_lock);
    Side side = microphone();
    if (noDevice(side.device)) return -1;
    return setScalar(side, kAudioDevicePropertyMute, enable ? 1.0f : 0.0f,
                     "Error in AudioObjectSetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, size, &mute)",
                     "Unable to set mute on any input channel");
}

namespace {

// Reads the volume scalar (master, else the channels that have one): the level and the scalar (or
// the sum of the channel scalars) for the result line. -1 after a logged failure.
int32_t readVolume(AudioHardware* hardware, AudioDeviceID device, uint32_t scope, uint16_t channels,
                   const char* masterError, const char* channelError, const char* noChannel, uint32_t* level,
                   float* shown) {
    // Readers test whether the property exists, while setScalar tests whether it can be set, so a
    // fixed volume can still be read.
    AudioObjectPropertyAddress address = {kAudioDevicePropertyVolumeScalar, scope, 0};
    if (hardware->HasProperty(device, address)) {
        // The scalar is scaled by 255 and rounded to nearest by adding 0.5 before truncation: 0.5
        // gives 127.5, then 128.
        float vol = 0.0f;
        uint32_t size = sizeof(vol);
        OSStatus err = hardware->GetPropertyData(device, address, &size, &vol);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, masterError, &err);
            return -1;
        }
        *level = static_cast<uint32_t>(static_cast<double>(vol * 255.0f) + 0.5);
        *shown = vol;
        return 0;
    }
    float sum = 0.0f;
    int count = 0;
    for (uint32_t i = 1; i <= channels; ++i) {
        address.mElement = i;
        if (!hardware->HasProperty(device, address)) continue;
        float channelVol = 0.0f;
        uint32_t size = sizeof(channelVol);
        OSStatus err = hardware->GetPropertyData(device, address, &size, &channelVol);
        // One unreadable channel fails the whole read, with no average over the rest. The output
        // parameters are left unwritten on every failure.
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, channelError, &err);
            return -1;
        }
        sum += channelVol;
        // Counts just the channels that were read, and this is the divisor of the average. Scalars
        // 0.25 and 0.75 sum to 1.0, and 255 / 2 = 127.5 rounds to 128.
        ++count;
    }
    // Keeps the division below from running with a zero divisor.
    if (count == 0) {
        RTC_LOG(LS_WARNING) << noChannel;
        return -1;
    }
    *level = static_cast<uint32_t>(static_cast<double>((sum * 255.0f) / static_cast<float>(count)) + 0.5);
    *shown = sum;
    return 0;
}

// Muted on the master element when it reads non-zero, else when every channel with a mute does.
int32_t readMute(AudioHardware* hardware, AudioDeviceID device, uint32_t scope, uint16_t channels,
                 const char* masterError, const char* channelError, bool* muted) {
    AudioObjectPropertyAddress address = {kAudioDevicePropertyMute, scope, 0};
    if (hardware->HasProperty(device, address)) {
        uint32_t value = 0;
        uint32_t size = sizeof(value);
        OSStatus err = hardware->GetPropertyData(device, address, &size, &value);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, masterError, &err);
            return -1;
        }
        *muted = value != 0;
        return 0;
    }
    // Starts true so that a single unmuted channel turns it false: values 1 and 0 give not muted,
    // 1 and 1 give muted.
    bool all = true;
    int count = 0;
    for (uint32_t i = 1; i <= channels; ++i) {
        address.mElement = i;
        if (!hardware->HasProperty(device, address)) continue;
        uint32_t value = 0;
        uint32_t size = sizeof(value);
        OSStatus err = hardware->GetPropertyData(device, address, &size, &value);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, channelError, &err);
            return -1;
        }
        all = all && value != 0;
        ++count;
    }
    // Without this test, a device with no mute on any channel would be reported as muted, since
    // the flag above starts true.
    if (count == 0) {
        RTC_LOG(LS_WARNING) << "Unable to get mute for any channel";
        return -1;
    }
    *muted = all;
    return 0;
}

}  // namespace

// Works from a snapshot without taking _lock. The caller's variable is assigned only after a
// successful read, so it keeps its old value when -1 is returned.
int32_t PulseAudioMixerManager::SpeakerVolume(uint32_t& volume) const {
    Side side = speaker();
    if (noDevice(side.device)) return -1;
    uint32_t level = 0;
    float shown = 0.0f;
    if (readVolume(mHardware, side.device, side.scope, side.channels,
                   "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, &vol)",
                   "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, "
                   "&channelVol)",
                   "Unable to get a volume on any channel", &level, &shown) != 0)
        return -1;
    volume = level;
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SpeakerVolume() => vol=" << shown;
    return 0;
}

int32_t PulseAudioMixerManager::MicrophoneVolume(uint32_t& volume) const {
    Side side = microphone();
    if (noDevice(side.device)) return -1;
    uint32_t level = 0;
    float shown = 0.0f;
    if (readVolume(mHardware, side.device, side.scope, side.channels,
                   "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, "
                   "&volFloat32)",
                   "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, "
                   "&channelVol)",
                   "Unable to get a level on any channel", &level, &shown) != 0)
        return -1;
    volume = level;
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::MicrophoneVolume() => vol=" << level;
    return 0;
}

int32_t PulseAudioMixerManager::SpeakerMute(bool& enabled) const {
    Side side = speaker();
    if (noDevice(side.device)) return -1;
    bool muted = false;
    if (readMute(mHardware, side.device, side.scope, side.channels,
                 "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, &muted)",
                 "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, "
                 "&channelMuted)",
                 &muted) != 0)
        return -1;
    enabled = muted;
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::SpeakerMute() => enabled=" << muted;
    return 0;
}

int32_t PulseAudioMixerManager::MicrophoneMute(bool& enabled) const {
    Side side = microphone();
    if (noDevice(side.device)) return -1;
    bool muted = false;
    if (readMute(mHardware, side.device, side.scope, side.channels,
                 "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, &muted)",
                 "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, "
                 "&channelMuted)",
                 &muted) != 0)
        return -1;
    enabled = muted;
    RTC_LOG(LS_VERBOSE) << "PulseAudioMixerManager::MicrophoneMute() => enabled=" << muted;
    return 0;
}

// A settable master is enough on its own. Otherwise the first channel that can't be set ends the
// check with available false and -1, which is stricter than setScalar, where one settable channel
// will do. With no device, available is left untouched.
int32_t PulseAudioMixerManager::isSettable(const Side& side, uint32_t selector, bool& available, const char* warning) {
    if (noDevice(side.device)) return -1;
    AudioObjectPropertyAddress address = {selector, side.scope, 0};
    bool settable = false;
    OSStatus err = mHardware->IsPropertySettable(side.device, address, &settable);
    if (err == 0 && settable) {
        available = true;
        return 0;
    }
    for (uint32_t i = 1; i <= side.channels; ++i) {
        address.mElement = i;
        settable = false;
        err = mHardware->IsPropertySettable(side.device, address, &settable);
        // A query error and a plain "no" are handled alike; the logged err tells them apart, being
        // 0 for the latter.
        if (err != 0 || !settable) {
            available = false;
            RTC_LOG(LS_WARNING) << warning << i << ", err=" << err;
            return -1;
        }
    }
    available = true;
    return 0;
}

int32_t PulseAudioMixerManager::SpeakerVolumeIsAvailable(bool& available) {
    return isSettable(speaker(), kAudioDevicePropertyVolumeScalar, available, "Volume cannot be set for output channel ");
}

int32_t PulseAudioMixerManager::SpeakerMuteIsAvailable(bool& available) {
    return isSettable(speaker(), kAudioDevicePropertyMute, available, "Mute cannot be set for output channel ");
}

int32_t PulseAudioMixerManager::MicrophoneMuteIsAvailable(bool& available) {
    return isSettable(microphone(), kAudioDevicePropertyMute, available, "Mute cannot be set for input channel ");
}

int32_t PulseAudioMixerManager::MicrophoneVolumeIsAvailable(bool& available) {
    return isSettable(microphone(), kAudioDevicePropertyVolumeScalar, available,
                      "Volume cannot be set for input channel ");
}

// True for exactly two channels, as counted when the speaker was opened. One or six channels give
// false, still with return value 0.
int32_t PulseAudioMixerManager::StereoPlayoutIsAvailable(bool& available) {
    Side side = speaker();
    if (noDevice(side.device)) return -1;
    available = side.channels == 2;
    return 0;
}

int32_t PulseAudioMixerManager::StereoRecordingIsAvailable(bool& available) {
    Side side = microphone();
    if (noDevice(side.device)) return -1;
    available = side.channels == 2;
    return 0;
}

// The limits are fixed numbers, not read from the device: 0 to 255 is the scale that the volume
// setters and getters convert to and from. An opened device is still required.
int32_t PulseAudioMixerManager::MaxSpeakerVolume(uint32_t& maxVolume) const {
    if (noDevice(_outputDeviceID.load())) return -1;
    maxVolume = 255;
    return 0;
}

int32_t PulseAudioMixerManager::MinSpeakerVolume(uint32_t& minVolume) const {
    if (noDevice(_outputDeviceID.load())) return -1;
    minVolume = 0;
    return 0;
}

int32_t PulseAudioMixerManager::MaxMicrophoneVolume(uint32_t& maxVolume) const {
    if (noDevice(_inputDeviceID.load())) return -1;
    maxVolume = 255;
    return 0;
}

int32_t PulseAudioMixerManager::MinMicrophoneVolume(uint32_t& minVolume) const {
    if (noDevice(_inputDeviceID.load())) return -1;
    minVolume = 0;
    return 0;
}

}  // namespace DataPlaneWebrtc
