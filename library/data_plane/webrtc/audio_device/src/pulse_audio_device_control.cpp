// The device object's playout and recording on the media engine's thread: set-up, start and stop
// with their handshakes, and the switching of the system's default devices while recording.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "audio_device/audio_status_log.h"
#include "audio_device/pulse_audio_device.h"
#include "pulse_audio_device_internal.h"
#include "rtc_base/checks.h"
#include "x11_keymap.h"

namespace DataPlaneWebrtc {

using namespace audiohal;
using namespace deviceio;

namespace {

// Upper bound on the wait for an I/O procedure to acknowledge a stop request. StopRecording and
// StopPlayout share it; once it runs out they stop and destroy the procedure themselves.
constexpr int kStopTimeoutMs = 2000;

// Device buffer in bytes for the wanted milliseconds, rounded up to whole packets and clamped to the
// device's range. -1 after a logged failure.
int32_t setBufferSize(AudioHardware* hw, AudioDeviceID device, uint32_t scope, const AudioStreamBasicDescription& f,
                      double milliseconds, const char* rangeError, const char* setError) {
    // Counts four bytes per sample whatever the format's own sample size is. Example: 48000 Hz, 2
    // channels and 20 ms give 48 * 20 * 2 * 4 = 7680 bytes.
    auto bufByteCount = static_cast<uint32_t>(f.mSampleRate / 1000.0 * milliseconds * f.mChannelsPerFrame * 4.0);
    // The zero test guards the modulo and the division. Linear PCM has one frame per packet, so
    // for it the count passes through unchanged.
    if (f.mFramesPerPacket != 0 && bufByteCount % f.mFramesPerPacket != 0)
        bufByteCount = (bufByteCount / f.mFramesPerPacket + 1) * f.mFramesPerPacket;
    AudioValueRange range{};
    uint32_t size = sizeof(range);
    OSStatus err = hw->GetPropertyData(device, {kAudioDevicePropertyBufferSizeRange, scope, 0}, &size, &range);
    if (err != 0) {
        PulseAudioDevice::LogCoreAudioStatus(rtc::LS_ERROR, rangeError, &err);
        return -1;
    }
    // The clamp comes after the rounding and its result is not rounded again, so the device's own
    // limit wins over whole packets. With a range of 512 to 4096, a wanted 7680 becomes 4096.
    if (range.mMinimum > bufByteCount) {
        bufByteCount = static_cast<uint32_t>(range.mMinimum);
    } else if (range.mMaximum < bufByteCount) {
        bufByteCount = static_cast<uint32_t>(range.mMaximum);
    }
    err = hw->SetPropertyData(device, {kAudioDevicePropertyBufferSize, scope, 0}, sizeof(bufByteCount), &bufByteCount);
    if (err != 0) {
        PulseAudioDevice::LogCoreAudioStatus(rtc::LS_ERROR, setError, &err);
        return -1;
    }
    return 0;
}

// The device's latency, frames x 1e6 / rate truncated, once: the delays the I/O cycles stamp
// cover the buffering, and the delay handed to the engine is the sum of the two. The device must
// have a stream in the scope. -1 after a logged failure.
int32_t readLatency(AudioHardware* hw, AudioDeviceID device, uint32_t scope, double rate, const char* latencyError,
                    const char* streamError, uint32_t* latencyUs) {
    // The device reports its latency in frames, which are turned into microseconds with the
    // stream's rate: 480 frames at 48000 Hz give 10000 us.
    uint32_t latency = 0;
    uint32_t size = sizeof(latency);
    OSStatus err = hw->GetPropertyData(device, {kAudioDevicePropertyLatency, scope, 0}, &size, &latency);
    if (err != 0) {
        PulseAudioDevice::LogCoreAudioStatus(rtc::LS_ERROR, latencyError, &err);
        return -1;
    }
    // The stream ID itself goes unused; the query is there for its status, which fails the set-up
    // when no stream can be read. size is set again because the previous call took it as an in-out
    // argument.
    AudioStreamID stream = 0;
    size = sizeof(stream);
    err = hw->GetPropertyData(device, {kAudioDevicePropertyStreams, scope, 0}, &size, &stream);
    if (err != 0) {
        PulseAudioDevice::LogCoreAudioStatus(rtc::LS_ERROR, streamError, &err);
        return -1;
    }
    *latencyUs = static_cast<uint32_t>(latency * 1000000.0 / rate);
    return 0;
}

}  // namespace

// An empty path switches the keeping of defaults off: PersistDefaults and RestorePersistedDefaults
// both return at once. Set the path before recording starts, because StartRecording writes the
// file when it switches a default.
void PulseAudioDevice::SetSavedDefaultsPath(const std::string& path) {
    rtc::CritScope lock(&_lock);
    _savedDefaultsPath = path;
}

// Gatekeeper for InitPlayout, InitRecording and RecordingIsAvailable. It logs its own reason for a
// refusal, so callers just give up. tooMany must end in an open parenthesis, since the channel
// count and the closing one are appended here.
bool PulseAudioDevice::AcceptableFormat(const AudioStreamBasicDescription& format, bool input, const char* tooMany) {
    if (format.mFormatID != kAudioFormatLinearPCM) {
        // The format ID is a 32-bit code like an OSStatus, so it is passed through the status
        // logger in place of an error.
        const auto formatId = static_cast<OSStatus>(format.mFormatID);
        LogCoreAudioStatus(rtc::LS_ERROR,
                           input ? "Unacceptable input stream format -> mFormatID"
                                 : "Unacceptable output stream format -> mFormatID",
                           &formatId);
        return false;
    }
    if (format.mChannelsPerFrame > kMaxChannels) {
        RTC_LOG(LS_ERROR) << tooMany << format.mChannelsPerFrame << ")";
        return false;
    }
    // The I/O path handles one interleaved buffer per cycle, in both directions.
    if (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) {
        RTC_LOG(LS_ERROR) << "Non-interleaved audio data is not supported."
                          << "AudioHardware streams should not have this format.";
        return false;
    }
    return true;
}

// Selector, scope, procedure and client pointer have to match those given when the listener was
// added, or the system does not find the registration. A failure is just a warning, so tear-down
// carries on even where the earlier registration had failed.
void PulseAudioDevice::RemoveListener(AudioDeviceID device, uint32_t selector, uint32_t scope, const char* message) {
    OSStatus err = mHardware->RemovePropertyListener(device, {selector, scope, 0}, &objectListenerProc, this);
    if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, message, &err);
}

// ---- Set-up ----

int32_t PulseAudioDevice::InitPlayout() {
    RTC_LOG(LS_INFO) << "InitPlayout";
    rtc::CritScope lock(&_lock);
    // Playing already or having no device is an error, while a second call after a successful
    // set-up is a harmless 0. The set-up then runs in a fixed order: device format, converter,
    // buffer size and latency, listeners, and the I/O procedure last, so that the procedure is not
    // created before what it works with exists.
    if (_isPlaying) return -1;
    if (!_outputDeviceChosen) return -1;
    if (_playoutInitialized) return 0;

    if (InitSpeaker() == -1) RTC_LOG(LS_WARNING) << "InitSpeaker() failed";
    if (!MicrophoneIsInitialized()) {
        bool available = false;
        if (MicrophoneIsAvailable(available) == -1) RTC_LOG(LS_WARNING) << "MicrophoneIsAvailable() failed";
    }

    // Start from an empty ring and zeroed delays, so nothing of an earlier run is played or
    // counted. _renderDeviceAlive has to go back to 1 because StopPlayout leaves it at 0; without
    // that the next StopPlayout would treat the device as gone and skip the handshake.
    _renderRing->Flush();
    _renderDelayOffsetSamples = 0;
    _renderDelayUs = 0;
    _renderLatencyUs = 0;
    _renderDeviceAlive = 1;
    _stopRequested = false;

    const char* listenerError =
        "Error in AudioObjectAddPropertyListener( _outputDeviceID, &propertyAddress, &objectListenerProc, this)";
    const char* removeError =
        "Error in AudioObjectRemovePropertyListener( _outputDeviceID, &propertyAddress, &objectListenerProc, this)";
    // Records whether the data source listener was really added, so that the failure path below
    // removes it just in that case.
    bool dataSourceListener = false;
    OSStatus err = 0;
    if (_isMacBookPro) {
        // Cleared first, since an earlier set-up may have turned panning on for a device that is
        // no longer in use. It goes on again only when the data source read below names the
        // internal speakers.
        _panRight = false;
        AudioObjectPropertyAddress propertyAddress = {kAudioDevicePropertyDataSource, kAudioDevicePropertyScopeOutput, 0};
        if (mHardware->HasProperty(_outputDeviceID, propertyAddress)) {
            uint32_t dataSource = 0;
            uint32_t size = sizeof(dataSource);
            err = mHardware->GetPropertyData(_outputDeviceID, propertyAddress, &size, &dataSource);
            if (err != 0) {
                LogCoreAudioStatus(rtc::LS_WARNING,
                                   "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, "
                                   "&size, &dataSource)",
                                   &err);
                dataSource = 0;
            }
            if (dataSource == kDataSourceInternalSpeakers) {
                _panRight = true;
                RTC_LOG(LS_VERBOSE) << "MacBook Pro using internal speakers; stereo panning right";
            } else {
                RTC_LOG(LS_VERBOSE) << "MacBook Pro not using internal speakers";
            }
            err = mHardware->AddPropertyListener(_outputDeviceID, propertyAddress, &objectListenerProc, this);
            if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, listenerError, &err);
            dataSourceListener = err == 0;
        }
    }
    // A set-up that fails leaves no listener behind that could outlive the object.
    auto fail = [&](bool formatListeners) {
        if (dataSourceListener)
            RemoveListener(_outputDeviceID, kAudioDevicePropertyDataSource, kAudioDevicePropertyScopeOutput, removeError);
        // Pass true only once the loop that adds the format and overload listeners has run. The
        // failures before it pass false, as there is nothing of that kind to take back yet.
        if (formatListeners) {
            RemoveListener(_outputDeviceID, kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeOutput, removeError);
            RemoveListener(_outputDeviceID, kAudioDeviceProcessorOverload, kAudioDevicePropertyScopeOutput, removeError);
        }
        return -1;
    };

    AudioStreamBasicDescription format{};
    uint32_t size = sizeof(format);
    err = mHardware->GetPropertyData(_outputDeviceID, {kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeOutput, 0},
                                     &size, &format);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, "
                           "&_outStreamFormat)",
                           &err);
        return fail(false);
    }
    if (!AcceptableFormat(format, false, "Too many channels on output device (mChannelsPerFrame = ")) return fail(false);
    logFormat("Ouput stream format:", format);
    // A mono device lowers _playoutChannels to 1 before SetDesiredPlayoutFormat reads it, so the
    // engine format and the converter are built for one channel. A device with two or more
    // channels leaves the setting as it was.
    if (format.mChannelsPerFrame < 2) {
        _playoutChannels = 1;
        RTC_LOG(LS_VERBOSE) << "Stereo playout unavailable on this device";
    }
    {
        // The I/O procedure reads the format together with the converter, so it is written under
        // the converter's lock. It must be in place before SetDesiredPlayoutFormat, which takes
        // its device format from here.
        std::lock_guard<std::timed_mutex> converter(_renderConverterLock);
        _outStreamFormat = format;
    }
    err = SetDesiredPlayoutFormat();
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR, "Error in SetDesiredPlayoutFormat()", &err);
        return fail(false);
    }

    for (uint32_t selector : {kAudioDevicePropertyStreamFormat, kAudioDeviceProcessorOverload}) {
        err = mHardware->AddPropertyListener(_outputDeviceID, {selector, kAudioDevicePropertyScopeOutput, 0},
                                             &objectListenerProc, this);
        if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, listenerError, &err);
    }

    // One device for both directions has a single I/O procedure, created by whichever side is set
    // up first. If recording is already initialized on a shared device, playout reuses its
    // _deviceIOProcID. InitRecording holds the mirror image of this test.
    if (_separateDevices || !_recordingInitialized) {
        err = mHardware->CreateIOProcID(_outputDeviceID, deviceIOProc, this, &_deviceIOProcID);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioDeviceCreateIOProcID( _outputDeviceID, deviceIOProc, this, "
                               "&_deviceIOProcID)",
                               &err);
            return fail(true);
        }
    }
    // Set last: after a failed set-up the flag is still false, so StartPlayout refuses and
    // StopPlayout has nothing to undo.
    _playoutInitialized = true;
    return 0;
}

// Builds the path from the engine's format to the device's: engine format, converter, buffer size,
// latency. _outStreamFormat must hold the device's current format beforehand. Each failure is
// logged here and comes back as -1.
int32_t PulseAudioDevice::SetDesiredPlayoutFormat() {
    AudioStreamBasicDescription desired{};
    const uint8_t channels = _playoutChannels;
    engineFormat(desired, channels);
    if (_audioBuffer) {
        _audioBuffer->SetPlayoutSampleRate(kEngineRate);
        _audioBuffer->SetPlayoutChannels(channels);
    }
    // Ring capacity less three engine blocks, counted in samples over all channels, hence the
    // factor. With blocks of 480 frames in stereo that would be 3 * 480 * 2 = 2880 samples below
    // the capacity.
    _renderDelayOffsetSamples = _renderRingSamples - 3 * kBlockFrames * channels;

    AudioStreamBasicDescription device{};
    {
        // Copy the format under the lock and work on the copy, so that creating the converter and
        // talking to the device do not hold up an I/O cycle waiting for the same lock.
        std::lock_guard<std::timed_mutex> converter(_renderConverterLock);
        device = _outStreamFormat;
    }
    AudioConverterRef created = nullptr;
    OSStatus err = AudioConverterNew(&desired, &device, &created);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioConverterNew( &_outDesiredFormat, &_outStreamFormat, &_renderConverter)",
                           &err);
        return -1;
    }
    {
        // The I/O procedure may be converting right now: swap under its lock, dispose the old one.
        std::lock_guard<std::timed_mutex> converter(_renderConverterLock);
        _outDesiredFormat = desired;
        // After the swap, created holds the previous converter, or null the first time. The I/O
        // procedure can no longer reach it once the lock is released, so it can be disposed
        // without holding the lock.
        std::swap(_renderConverter, created);
    }
    if (created != nullptr) AudioConverterDispose(created);

    if (setBufferSize(mHardware, _outputDeviceID, kAudioDevicePropertyScopeOutput, device, 20.0,
                      "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, &range)",
                      "Error in AudioObjectSetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, size, "
                      "&bufByteCount)") != 0)
        return -1;
    uint32_t latencyUs = 0;
    if (readLatency(mHardware, _outputDeviceID, kAudioDevicePropertyScopeOutput, device.mSampleRate,
                    "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, &latency)",
                    "Error in AudioObjectGetPropertyData( _outputDeviceID, &propertyAddress, 0, NULL, &size, &stream)",
                    &latencyUs) != 0)
        return -1;
    _renderLatencyUs = latencyUs;
    RTC_LOG(LS_VERBOSE) << "initial playout status: _renderDelayOffsetSamples=" << _renderDelayOffsetSamples
                        << ", _renderDelayUs=" << _renderDelayUs.load() << ", _renderLatencyUs=" << _renderLatencyUs;
    return 0;
}

// Counterpart of InitPlayout with the conversion turned round, from device format to engine
// format. The listeners are added only after format, converter, buffer size and latency have
// succeeded, so the early failures can return plainly and just the last step needs
// failAfterListeners.
int32_t PulseAudioDevice::InitRecording() {
    RTC_LOG(LS_INFO) << "InitRecording";
    rtc::CritScope lock(&_lock);
    if (_isRecording) return -1;
    if (!_inputDeviceChosen) return -1;
    if (_recordingInitialized) return 0;

    if (InitMicrophone() == -1) RTC_LOG(LS_WARNING) << "InitMicrophone() failed";
    if (!SpeakerIsInitialized()) {
        bool available = false;
        if (SpeakerIsAvailable(available) == -1) RTC_LOG(LS_WARNING) << "SpeakerIsAvailable() failed";
    }

    // Drop whatever an earlier run left in the ring and its bookkeeping. _captureDeviceAlive
    // returns to 1 here because StopRecording ends with it at 0, and StopRecording later uses it
    // to choose between handshake and direct stop.
    _captureRing->Flush();
    _captureRegionHeld = 0;
    _captureDelayUs = 0;
    _captureLatencyUs = 0;
    _captureDeviceAlive = 1;
    _stopRecRequested = false;

    AudioStreamBasicDescription format{};
    uint32_t size = sizeof(format);
    OSStatus err = mHardware->GetPropertyData(
        _inputDeviceID, {kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeInput, 0}, &size, &format);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, "
                           "&_inStreamFormat)",
                           &err);
        return -1;
    }
    if (!AcceptableFormat(format, true, "Too many channels on input device (mChannelsPerFrame = ")) return -1;
    // Samples in 20 ms over all channels: 48000 Hz stereo gives 2 * 480 * 2 = 1920. The ring must
    // hold at least that many, or the set-up is refused before anything is created.
    // RecordingIsAvailable applies the same limit; keep the two in step.
    const auto io = static_cast<int32_t>(format.mChannelsPerFrame * format.mSampleRate / 100.0 * 2);
    if (io > _captureRingSamples) {
        RTC_LOG(LS_ERROR) << "Input IO block size (" << io << ") is larger than ring buffer (" << _captureRingSamples
                          << ")";
        return -1;
    }
    logFormat("Input stream format:", format);

    AudioStreamBasicDescription desired{};
    // Stereo needs both a device with two or more channels and a wish for two. Otherwise the
    // engine format is mono and _recordChannels drops to 1, so a stereo device with mono wanted is
    // mixed or reduced by the converter rather than refused.
    if (format.mChannelsPerFrame >= 2 && _recordChannels == 2) {
        engineFormat(desired, 2);
    } else {
        engineFormat(desired, 1);
        _recordChannels = 1;
        RTC_LOG(LS_VERBOSE) << "Stereo recording unavailable on this device";
    }
    if (_audioBuffer) {
        _audioBuffer->SetRecordingSampleRate(kEngineRate);
        _audioBuffer->SetRecordingChannels(_recordChannels);
    }
    AudioConverterRef created = nullptr;
    err = AudioConverterNew(&format, &desired, &created);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioConverterNew(&_inStreamFormat, &_inDesiredFormat, &_captureConverter)", &err);
        return -1;
    }
    {
        // Converter, formats and the values derived from them change together under one lock, so
        // an I/O cycle cannot pair the new converter with the old channel count or packet size.
        std::lock_guard<std::timed_mutex> converter(_captureConverterLock);
        _inStreamFormat = format;
        _inDesiredFormat = desired;
        std::swap(_captureConverter, created);
        _inChannels = format.mChannelsPerFrame;
        _inBytesPerPacket = format.mBytesPerPacket;
        _inSampleRate = format.mSampleRate;
    }
    if (created != nullptr) AudioConverterDispose(created);

    if (setBufferSize(mHardware, _inputDeviceID, kAudioDevicePropertyScopeInput, format, 10.0 * 2,
                      "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, &range)",
                      "Error in AudioObjectSetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, size, "
                      "&bufByteCount)") != 0)
        return -1;
    uint32_t latencyUs = 0;
    if (readLatency(mHardware, _inputDeviceID, kAudioDevicePropertyScopeInput, format.mSampleRate,
                    "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, &latency)",
                    "Error in AudioObjectGetPropertyData( _inputDeviceID, &propertyAddress, 0, NULL, &size, &stream)",
                    &latencyUs) != 0)
        return -1;
    _captureLatencyUs = latencyUs;

    const char* listenerError =
        "Error in AudioObjectAddPropertyListener( _inputDeviceID, &propertyAddress, &objectListenerProc, this)";
    // A listener that cannot be added is only worth a warning: recording can still work, but
    // changes of the stream format and overloads may go unreported.
    for (uint32_t selector : {kAudioDevicePropertyStreamFormat, kAudioDeviceProcessorOverload}) {
        err = mHardware->AddPropertyListener(_inputDeviceID, {selector, kAudioDevicePropertyScopeInput, 0},
                                             &objectListenerProc, this);
        if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, listenerError, &err);
    }
    auto failAfterListeners = [&] {
        const char* removeError =
            "Error in AudioObjectRemovePropertyListener( _inputDeviceID, &propertyAddress, &objectListenerProc, this)";
        RemoveListener(_inputDeviceID, kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeInput, removeError);
        RemoveListener(_inputDeviceID, kAudioDeviceProcessorOverload, kAudioDevicePropertyScopeInput, removeError);
        return -1;
    };

    // Three cases. Separate devices get their own inDeviceIOProc. On a shared device the common
    // deviceIOProc is created here if playout has not done so. If playout is already initialized
    // there, its procedure is reused and nothing is created.
    if (_separateDevices) {
        err = mHardware->CreateIOProcID(_inputDeviceID, inDeviceIOProc, this, &_inDeviceIOProcID);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioDeviceCreateIOProcID( _inputDeviceID, inDeviceIOProc, this, "
                               "&_inDeviceIOProcID)",
                               &err);
            return failAfterListeners();
        }
    } else if (!_playoutInitialized) {
        err = mHardware->CreateIOProcID(_inputDeviceID, deviceIOProc, this, &_deviceIOProcID);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioDeviceCreateIOProcID( _inputDeviceID, deviceIOProc, this, "
                               "&_deviceIOProcID)",
                               &err);
            return failAfterListeners();
        }
    }
    _recordingInitialized = true;
    return 0;
}

// Answers by trying: it sets playout up, starts it and stops it again. The steps run on after a
// failure so that StopPlayout can undo whatever did succeed. The return value is 0 in every case
// and the answer is in available. Call it while playout is idle, as the last step stops a running
// one.
int32_t PulseAudioDevice::PlayoutIsAvailable(bool& available) {
    available = true;
    if (InitPlayout() == -1) available = false;
    if (StartPlayout() == -1) available = false;
    if (StopPlayout() == -1) available = false;
    return 0;
}

// A question only: it opens and closes the microphone side and reads the input format, but starts
// nothing and leaves the system's default devices alone.
int32_t PulseAudioDevice::RecordingIsAvailable(bool& available) {
    rtc::CritScope lock(&_lock);
    if (_recordingInitialized) {
        available = true;
        return 0;
    }
    // Remember whether the microphone was open, so that only a mixer side opened by this question
    // is closed again at the end and one in use elsewhere is left alone.
    const bool wasOpen = _mixer.MicrophoneIsInitialized();
    if (!wasOpen && InitMicrophone() == -1) {
        available = false;
        return 0;
    }
    AudioStreamBasicDescription format{};
    uint32_t size = sizeof(format);
    OSStatus err = mHardware->GetPropertyData(
        _inputDeviceID, {kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeInput, 0}, &size, &format);
    // The same conditions that InitRecording sets. The read status is tested first, so a format
    // that could not be read is not examined.
    available = err == 0 &&
                AcceptableFormat(format, true, "Too many channels on input device (mChannelsPerFrame = ") &&
                static_cast<int32_t>(format.mChannelsPerFrame * format.mSampleRate / 100.0 * 2) <= _captureRingSamples;
    if (!wasOpen) _mixer.CloseMicrophone();
    return 0;
}

// ---- System default devices ----

std::string PulseAudioDevice::DeviceUID(AudioDeviceID id, uint32_t scope) {
    // The size offered is one less than the zeroed buffer, so the text stays terminated even when
    // the device fills all of it. A failed read gives an empty string, which
    // RestorePersistedDefaults skips.
    char uid[256] = {};
    uint32_t size = sizeof(uid) - 1;
    if (mHardware->GetPropertyData(id, {kAudioDevicePropertyDeviceUID, scope, 0}, &size, uid) != 0) return "";
    return std::string(uid, strnlen(uid, sizeof(uid) - 1));
}

// Device IDs may differ from one run to the next while a UID stays with its device, so saved
// choices are looked up by UID. It looks at 64 devices at the most; no match, or no device list,
// gives kAudioObjectUnknown.
AudioDeviceID PulseAudioDevice::DeviceByUID(const std::string& uid, uint32_t scope) {
    AudioDeviceID ids[64];
    const int32_t count = GetNumberDevices(scope, ids, 64);
    for (int32_t i = 0; i < count; ++i) {
        if (DeviceUID(ids[i], scope) == uid) return ids[i];
    }
    return kAudioObjectUnknown;
}

// Matches by name: any fragment from kVirtualDeviceNames found anywhere in the device name counts,
// with case respected. An unknown ID or an unreadable name counts as not virtual. The view is
// bounded by the buffer, so a name without a terminator is fine.
bool PulseAudioDevice::IsVirtualDevice(AudioDeviceID id, uint32_t scope) {
    if (id == kAudioObjectUnknown) return false;
    char name[128] = {};
    uint32_t size = sizeof(name);
    if (mHardware->GetPropertyData(id, {kAudioDevicePropertyDeviceName, scope, 0}, &size, name) != 0) return false;
    std::string_view view(name, strnlen(name, sizeof(name)));
    for (const char* fragment : kVirtualDeviceNames) {
        if (view.find(fragment) != std::string_view::npos) return true;
    }
    return false;
}

// Makes the file mirror the two switched flags, so callers change the flags first and call this
// afterwards. With neither direction switched the file is deleted, and its absence tells the next
// run that there is nothing to give back.
void PulseAudioDevice::PersistDefaults() {
    if (_savedDefaultsPath.empty()) return;
    if (!_inputDefaultSwitched && !_outputDefaultSwitched) {
        std::remove(_savedDefaultsPath.c_str());
        return;
    }
    const auto slash = _savedDefaultsPath.rfind('/');
    // Creates the last directory level only, and its result is ignored because the directory
    // usually exists. The slash > 0 test leaves out a file directly under the root, where the
    // directory part would be empty.
    if (slash != std::string::npos && slash > 0) mkdir(_savedDefaultsPath.substr(0, slash).c_str(), 0700);
    const std::string temporary = _savedDefaultsPath + ".new";
    {
        // The inner block closes the stream, and so writes it out, before the file is renamed.
        // Each switched direction with a known saved device gets one line: the word input or
        // output, a blank, and the device's UID.
        std::ofstream file(temporary, std::ios::trunc);
        if (!file) {
            RTC_LOG(LS_WARNING) << "Cannot keep the default devices in " << _savedDefaultsPath;
            return;
        }
        if (_inputDefaultSwitched && _defaultinputDeviceID != kAudioObjectUnknown)
            file << "input " << DeviceUID(_defaultinputDeviceID, kAudioDevicePropertyScopeInput) << "\n";
        if (_outputDefaultSwitched && _defaultoutputDeviceID != kAudioObjectUnknown)
            file << "output " << DeviceUID(_defaultoutputDeviceID, kAudioDevicePropertyScopeOutput) << "\n";
    }
    // Permissions are narrowed under the temporary name, so the file appears under its final name
    // already readable by its owner only. The rename then replaces an older file in one step, and
    // a crash leaves either the old contents or the new.
    chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), _savedDefaultsPath.c_str());
}

// A run that ended while recording left the virtual devices as the defaults: give the user's back.
void PulseAudioDevice::RestorePersistedDefaults() {
    if (_savedDefaultsPath.empty()) return;
    std::ifstream file(_savedDefaultsPath);
    if (!file) return;
    std::string line;
    while (std::getline(file, line)) {
        // The first word is the direction and the whole rest of the line is the UID, so UIDs with
        // blanks survive: "input USB Mic 1" yields "input" and "USB Mic 1". Lines with another
        // first word or without a UID are skipped.
        std::istringstream fields(line);
        std::string direction, uid;
        fields >> direction;
        std::getline(fields >> std::ws, uid);
        const bool input = direction == "input";
        if ((!input && direction != "output") || uid.empty()) continue;
        const uint32_t scope = input ? kAudioDevicePropertyScopeInput : kAudioDevicePropertyScopeOutput;
        const uint32_t selector = input ? kAudioHardwarePropertyDefaultInputDevice : kAudioHardwarePropertyDefaultOutputDevice;
        AudioDeviceID current = 0;
        uint32_t size = sizeof(current);
        if (mHardware->GetPropertyData(kAudioObjectSystemObject, {selector, scope, 0}, &size, &current) != 0) continue;
        const AudioDeviceID saved = DeviceByUID(uid, scope);
        // Both must hold: the saved device is present, and the current default is still a virtual
        // one. If the user has picked a real device since, that choice stands.
        if (saved == kAudioObjectUnknown || !IsVirtualDevice(current, scope)) continue;
        RTC_LOG(LS_INFO) << "Restoring the default " << direction << " device left switched by an earlier run";
        mHardware->SetPropertyData(kAudioObjectSystemObject, {selector, kAudioObjectPropertyScopeGlobal, 0},
                                   sizeof(saved), &saved);
    }
    file.close();
    // One attempt is made and then the file goes, including entries that were skipped above, so
    // that an old choice cannot come back at some later start.
    std::remove(_savedDefaultsPath.c_str());
}

// With true it makes the virtual devices the system defaults and notes the user's own; with false
// it gives those back. Example: the default is 52 and the virtual device 40. Switching saves 52
// and sets 40. Giving back sets 52 if the default is still 40, but leaves 60 alone if the user
// chose that meanwhile. Input goes first, and an error there returns before output is touched.
int32_t PulseAudioDevice::ChangeDefaultDevices(bool makeVirtualDefault) {
    RTC_LOG(LS_INFO) << "ChangeDefaultDevices";
    struct Direction {
        bool found;
        uint32_t selector;
        uint32_t scope;
        AudioDeviceID device;
        AudioDeviceID* saved;
        bool* switched;
        const char* savedName;
        const char* currentName;
        const char* setError;
        const char* restoreError;
    };
    // The saved and switched fields point at members, so the loop updates the object itself; the
    // device IDs are copies taken now.
    Direction directions[] = {
        {_virtualInputFound, kAudioHardwarePropertyDefaultInputDevice, kAudioDevicePropertyScopeInput, _inputDeviceID,
         &_defaultinputDeviceID, &_inputDefaultSwitched, "_defaultinputDeviceID:", "default input deviceId:",
         "Error in AudioObjectSetPropertyData(kAudioObjectSystemObject, &propertyAddress, 0, NULL, "
         "sizeof(AudioDeviceID), &_inputDeviceID)",
         "Error in AudioObjectSetPropertyData(kAudioObjectSystemObject, &propertyAddress, 0, NULL, "
         "sizeof(AudioDeviceID), &_defaultinputDeviceID)"},
        {_virtualOutputFound, kAudioHardwarePropertyDefaultOutputDevice, kAudioDevicePropertyScopeOutput,
         _outputDeviceID, &_defaultoutputDeviceID, &_outputDefaultSwitched, "_defaultoutputDeviceID:",
         "default output deviceId:",
         "Error in AudioObjectSetPropertyData(kAudioObjectSystemObject, &propertyAddress, 0, NULL, "
         "sizeof(AudioDeviceID), &_outputDeviceID)",
         "Error in AudioObjectSetPropertyData(kAudioObjectSystemObject, &propertyAddress, 0, NULL, "
         "sizeof(AudioDeviceID), &_defaultoutputDeviceID)"},
    };
    for (auto& d : directions) {
        // When switching, a direction without a virtual device is passed over. When giving back,
        // one that was not switched is passed over, so StopRecording can call this safely after a
        // set-up that was not started.
        if (makeVirtualDefault ? !d.found : !*d.switched) continue;
        AudioObjectPropertyAddress propertyAddress = {d.selector, d.scope, kAudioObjectPropertyElementMaster};
        AudioDeviceID deviceId = kAudioObjectUnknown;
        uint32_t size = sizeof(deviceId);
        OSStatus err = mHardware->GetPropertyData(kAudioObjectSystemObject, propertyAddress, &size, &deviceId);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR,
                               "Error in AudioObjectGetPropertyData( kAudioObjectSystemObject, &propertyAddress, 0, "
                               "NULL, &size, &deviceId)",
                               &err);
            if (!makeVirtualDefault) *d.switched = false;
            PersistDefaults();
            return -1;
        }
        // The default was read with the direction's scope; it is written with the global one, as
        // RestorePersistedDefaults does too.
        propertyAddress.mScope = kAudioObjectPropertyScopeGlobal;
        if (makeVirtualDefault) {
            RTC_LOG(LS_INFO) << "deviceId:" << deviceId;
            // Nothing is changed here, so the switched flag stays as it is: if this object did not
            // do the switching, giving back later leaves the default alone.
            if (deviceId == d.device) {
                RTC_LOG(LS_INFO) << d.savedName << *d.saved << " (the virtual device is the default already)";
                continue;
            }
            // A virtual device is never taken for the user's own choice.
            if (!IsVirtualDevice(deviceId, d.scope)) *d.saved = deviceId;
            // If another virtual device was the default, the saved ID keeps its earlier value.
            // While that is still kAudioObjectUnknown, giving back sets nothing.
            RTC_LOG(LS_INFO) << d.savedName << *d.saved;
            *d.switched = true;
            PersistDefaults();  // before switching, so that a crash cannot lose the user's choice
            err = mHardware->SetPropertyData(kAudioObjectSystemObject, propertyAddress, sizeof(d.device), &d.device);
            if (err != 0) {
                LogCoreAudioStatus(rtc::LS_ERROR, d.setError, &err);
                *d.switched = false;
                // The switch did not happen, so the entry just written for this direction is taken
                // out again. An input already switched in the previous round keeps its entry and
                // its flag.
                PersistDefaults();
                return -1;
            }
        } else {
            RTC_LOG(LS_INFO) << d.currentName << deviceId;
            RTC_LOG(LS_INFO) << d.savedName << *d.saved;
            *d.switched = false;
            // Only while the virtual device is still the default: a choice the user made while
            // recording ran stays.
            if (deviceId != d.device || *d.saved == kAudioObjectUnknown) continue;
            err = mHardware->SetPropertyData(kAudioObjectSystemObject, propertyAddress, sizeof(*d.saved), d.saved);
            if (err != 0) {
                LogCoreAudioStatus(rtc::LS_ERROR, d.restoreError, &err);
                PersistDefaults();
                return -1;
            }
        }
    }
    PersistDefaults();
    return 0;
}

// ---- Start and stop ----

int32_t PulseAudioDevice::StartRecording() {
    RTC_LOG(LS_INFO) << "StartRecording";
    rtc::CritScope lock(&_lock);
    if (!_recordingInitialized) return -1;
    if (_isRecording) return 0;
    if (!_isInitialized) {
        RTC_LOG(LS_ERROR) << "Recording worker thread has not been started";
        return -1;
    }
    // The result is ignored on purpose of the flow: recording starts even if the defaults could
    // not be switched, and the failure has been logged there.
    ChangeDefaultDevices(true);

    _keySampler->Start();
    // An earlier worker must have been joined and released by now, which StopRecording and the
    // failure path below both do. The new one runs until CaptureWorkerThread returns false and is
    // started before the device, so it is ready for the first captured data.
    RTC_DCHECK(!capture_worker_thread_.get());
    capture_worker_thread_ = std::make_unique<rtc::PlatformThread>(rtc::PlatformThread::SpawnJoinable(
        [this] {
            while (CaptureWorkerThread()) {
            }
        },
        "CaptureWorkerThread", rtc::ThreadAttributes().SetPriority(rtc::ThreadPriority::kRealtime)));

    OSStatus err = 0;
    const char* message = nullptr;
    // If the device is shared and playout is running, neither branch applies: the common procedure
    // is already active, err stays 0, and setting _isRecording is enough.
    if (_separateDevices) {
        err = mHardware->DeviceStart(_inputDeviceID, _inDeviceIOProcID);
        message = "Error in AudioDeviceStart(_inputDeviceID, _inDeviceIOProcID)";
    } else if (!_isPlaying) {
        err = mHardware->DeviceStart(_inputDeviceID, _deviceIOProcID);
        message = "Error in AudioDeviceStart(_inputDeviceID, _deviceIOProcID)";
    }
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR, message, &err);
        // Nothing was started: end the worker and give the user's devices back.
        _captureDeviceAlive = 0;
        // Finalize joins the worker. If the worker were waiting for _lock while this thread held
        // it, neither could go on, so the lock is given up for the join.
        _lock.Leave();
        capture_worker_thread_->Finalize();
        _lock.Enter();
        capture_worker_thread_.reset();
        _keySampler->Stop();
        // The set-up is still valid after a failed start, so the flag returns to 1: StartRecording
        // may be tried again, and StopRecording will not mistake the device for a removed one.
        _captureDeviceAlive = 1;
        ChangeDefaultDevices(false);
        return -1;
    }
    _isRecording = true;
    return 0;
}

// Undoes InitRecording as well as StartRecording, whichever of them ran. The I/O procedure is
// dealt with first, then the worker, then the converter and the listeners, so each part goes after
// those that use it. The lock is released several times on the way, so do not rely on state read
// before a wait. Call it without holding _lock: Leave undoes a single entry, and an outer one
// would keep the lock closed to the other threads.
int32_t PulseAudioDevice::StopRecording() {
    RTC_LOG(LS_INFO) << "StopRecording";
    rtc::CritScope lock(&_lock);
    if (!_recordingInitialized) return 0;
    ChangeDefaultDevices(false);

    // Read once before any waiting, so the choice of path below rests on one value even if a
    // device removal is noticed during a handshake.
    const int32_t captureDeviceIsAlive = _captureDeviceAlive.load();
    auto stopAndDestroy = [&](AudioDeviceID device, AudioDeviceIOProcID proc, const char* stopError,
                              const char* destroyError) {
        OSStatus err = mHardware->DeviceStop(device, proc);
        if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, stopError, &err);
        err = mHardware->DestroyIOProcID(device, proc);
        if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, destroyError, &err);
    };
    // Waits for the I/O procedure's acknowledgement without _lock; on time-out stops it here. The
    // request is withdrawn first, so the procedure no longer reaches for _lock while it is stopped.
    auto handshake = [&](std::atomic<bool>& request, rtc::Event& event, const char* timedOut, AudioDeviceID device,
                         AudioDeviceIOProcID proc, const char* stopError, const char* destroyError) {
        // Order matters: clearing the event first drops a late signal from an earlier stop.
        // Cleared after the request, it could wipe out the very acknowledgement waited for and
        // force a time-out.
        event.Reset();
        request = true;
        _lock.Leave();
        const bool acknowledged = event.Wait(webrtc::TimeDelta::Millis(kStopTimeoutMs));
        _lock.Enter();
        if (!acknowledged) {
            RTC_LOG(LS_WARNING) << timedOut << "We may have failed to detect a device removal.";
            request = false;
            _lock.Leave();
            stopAndDestroy(device, proc, stopError, destroyError);
            _lock.Enter();
        }
        request = false;
    };

    if (_separateDevices && captureDeviceIsAlive == 1) {
        if (_isRecording) {
            _isRecording = false;
            handshake(_stopRecRequested, *_stopEventRec, "Timed out stopping the capture IOProc.", _inputDeviceID,
                      _inDeviceIOProcID, "Error in AudioDeviceStop(_inputDeviceID, _inDeviceIOProcID)",
                      "Error in AudioDeviceDestroyIOProcID(_inputDeviceID, _inDeviceIOProcID)");
            RTC_LOG(LS_INFO) << "Recording stopped (input device)";
        } else {
            // Set up but not started: the procedure is not running, so nobody would answer a
            // handshake, and destroying it is enough.
            OSStatus err = mHardware->DestroyIOProcID(_inputDeviceID, _inDeviceIOProcID);
            if (err != 0)
                LogCoreAudioStatus(rtc::LS_WARNING,
                                   "Error in AudioDeviceDestroyIOProcID(_inputDeviceID, _inDeviceIOProcID)", &err);
            RTC_LOG(LS_INFO) << "Recording uninitialized (input device)";
        }
    } else if (_separateDevices) {
        // The input device went away: nobody will acknowledge, but its procedure must not be left.
        _isRecording = false;
        // Stopping may wait for a cycle in progress, and that cycle may want _lock, so the lock is
        // free during these calls.
        _lock.Leave();
        stopAndDestroy(_inputDeviceID, _inDeviceIOProcID, "Error in AudioDeviceStop(_inputDeviceID, _inDeviceIOProcID)",
                       "Error in AudioDeviceDestroyIOProcID(_inputDeviceID, _inDeviceIOProcID)");
        _lock.Enter();
        RTC_LOG(LS_INFO) << "Recording stopped (input device gone)";
    } else {
        // In shared mode input and output are the same device, so _outputDeviceID names it even if
        // InitRecording created the procedure through _inputDeviceID. The request flag and event
        // are the ones StopPlayout uses, because both sides address the same procedure.
        if (_isRecording && captureDeviceIsAlive == 1) {
            _isRecording = false;
            handshake(_stopRequested, *_stopEvent, "Timed out stopping the shared IOProc.", _outputDeviceID,
                      _deviceIOProcID, "Error in AudioDeviceStop(_outputDeviceID, _deviceIOProcID)",
                      "Error in AudioDeviceDestroyIOProcID(_outputDeviceID, _deviceIOProcID)");
            RTC_LOG(LS_INFO) << "Recording stopped (shared device)";
        } else if (_recordingInitialized && !_isPlaying && !_playoutInitialized) {
            // Recording was the sole user of the common procedure, so it is destroyed here. If
            // playout is initialized or running, the procedure is left for StopPlayout to remove.
            OSStatus err = mHardware->DestroyIOProcID(_outputDeviceID, _deviceIOProcID);
            if (err != 0)
                LogCoreAudioStatus(rtc::LS_WARNING,
                                   "Error in AudioDeviceDestroyIOProcID(_outputDeviceID, _deviceIOProcID)", &err);
            RTC_LOG(LS_INFO) << "Recording uninitialized (shared device)";
        }
    }

    // Tells the worker to end and must precede the join, which would otherwise wait for a loop
    // that goes on. InitRecording sets it back to 1.
    _captureDeviceAlive = 0;
    if (capture_worker_thread_) {
        _lock.Leave();
        capture_worker_thread_->Finalize();
        _lock.Enter();
        capture_worker_thread_.reset();
    }
    _keySampler->Stop();
    {
        // On a shared device the common procedure may go on running for playout, so the converter
        // is disposed and its pointer cleared under the lock.
        std::lock_guard<std::timed_mutex> converter(_captureConverterLock);
        if (_captureConverter != nullptr) {
            OSStatus err = AudioConverterDispose(_captureConverter);
            if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, "Error in AudioConverterDispose(_captureConverter)", &err);
            _captureConverter = nullptr;
        }
    }
    const char* removeError =
        "Error in AudioObjectRemovePropertyListener( _inputDeviceID, &propertyAddress, &objectListenerProc, this)";
    RemoveListener(_inputDeviceID, kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeInput, removeError);
    RemoveListener(_inputDeviceID, kAudioDeviceProcessorOverload, kAudioDevicePropertyScopeInput, removeError);
    _recordingInitialized = false;
    _isRecording = false;
    return 0;
}

// Needs a finished InitPlayout; a second call while playing returns 0. Unlike StartRecording it
// leaves the system's default devices alone.
int32_t PulseAudioDevice::StartPlayout() {
    RTC_LOG(LS_INFO) << "StartPlayout";
    rtc::CritScope lock(&_lock);
    if (!_playoutInitialized) return -1;
    if (_isPlaying) return 0;

    RTC_DCHECK(!render_worker_thread_.get());
    render_worker_thread_ = std::make_unique<rtc::PlatformThread>(rtc::PlatformThread::SpawnJoinable(
        [this] {
            while (RenderWorkerThread()) {
            }
        },
        "RenderWorkerThread", rtc::ThreadAttributes().SetPriority(rtc::ThreadPriority::kRealtime)));

    // On a shared device that is already recording, the common procedure is running and there is
    // nothing to start; _isPlaying alone brings playout in.
    if (_separateDevices || !_isRecording) {
        OSStatus err = mHardware->DeviceStart(_outputDeviceID, _deviceIOProcID);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioDeviceStart(_outputDeviceID, _deviceIOProcID)", &err);
            // Clearing the flag ends the worker so that it can be joined. It returns to 1
            // afterwards because the set-up still stands, and a later StartPlayout or StopPlayout
            // must see a live device.
            _renderDeviceAlive = 0;
            _lock.Leave();
            render_worker_thread_->Finalize();
            _lock.Enter();
            render_worker_thread_.reset();
            _renderDeviceAlive = 1;
            return -1;
        }
    }
    _isPlaying = true;
    return 0;
}

// Counterpart of StopRecording for the output side, with the same order and the same need to be
// called without _lock held. Without a set-up it returns 0 at once, which PlayoutIsAvailable
// counts on after a failed InitPlayout.
int32_t PulseAudioDevice::StopPlayout() {
    RTC_LOG(LS_INFO) << "StopPlayout";
    rtc::CritScope lock(&_lock);
    if (!_playoutInitialized) return 0;

    const int32_t renderDeviceIsAlive = _renderDeviceAlive.load();
    if (_isPlaying && renderDeviceIsAlive == 1) {
        _isPlaying = false;
        // Reset before the request, as in StopRecording, so that an old signal is not taken for
        // the answer and the new one is not lost.
        _stopEvent->Reset();
        _stopRequested = true;
        _lock.Leave();
        const bool acknowledged = _stopEvent->Wait(webrtc::TimeDelta::Millis(kStopTimeoutMs));
        _lock.Enter();
        if (!acknowledged) {
            RTC_LOG(LS_WARNING) << "Timed out stopping the render IOProc."
                                << "We may have failed to detect a device removal.";
            // Withdrawn before the device is stopped, so the procedure does not start its own
            // stop, and reach for _lock, at the same time.
            _stopRequested = false;
            _lock.Leave();
            OSStatus err = mHardware->DeviceStop(_outputDeviceID, _deviceIOProcID);
            if (err != 0)
                LogCoreAudioStatus(rtc::LS_WARNING, "Error in AudioDeviceStop(_outputDeviceID, _deviceIOProcID)", &err);
            err = mHardware->DestroyIOProcID(_outputDeviceID, _deviceIOProcID);
            if (err != 0)
                LogCoreAudioStatus(rtc::LS_WARNING,
                                   "Error in AudioDeviceDestroyIOProcID(_outputDeviceID, _deviceIOProcID)", &err);
            _lock.Enter();
        }
        _stopRequested = false;
        RTC_LOG(LS_INFO) << "Playout stopped";
    } else if (_separateDevices || !_recordingInitialized) {
        // Reached when playout was set up but not started, or when the device is gone. A shared
        // device with recording initialized does not get here, as the procedure still belongs to
        // recording and StopRecording will remove it.
        _isPlaying = false;
        _lock.Leave();
        // Only a vanished device may still have a started procedure at this point; with a live
        // device it was not started, so destroying it is enough.
        if (renderDeviceIsAlive != 1) mHardware->DeviceStop(_outputDeviceID, _deviceIOProcID);
        OSStatus err = mHardware->DestroyIOProcID(_outputDeviceID, _deviceIOProcID);
        _lock.Enter();
        if (err != 0)
            LogCoreAudioStatus(rtc::LS_WARNING, "Error in AudioDeviceDestroyIOProcID(_outputDeviceID, _deviceIOProcID)",
                               &err);
        RTC_LOG(LS_INFO) << (_separateDevices ? "Playout uninitialized (output device)"
                                              : "Playout uninitialized (shared device)");
    }

    // Ends RenderWorkerThread's loop so that the join below can finish; InitPlayout sets the flag
    // to 1 for the next run.
    _renderDeviceAlive = 0;
    if (render_worker_thread_) {
        _lock.Leave();
        render_worker_thread_->Finalize();
        _lock.Enter();
        render_worker_thread_.reset();
    }
    {
        // The worker has ended, but a shared procedure may still be running for recording, so the
        // pointer is cleared under the converter's lock. The next set-up finds null and has
        // nothing old to dispose.
        std::lock_guard<std::timed_mutex> converter(_renderConverterLock);
        if (_renderConverter != nullptr) {
            OSStatus err = AudioConverterDispose(_renderConverter);
            if (err != 0) LogCoreAudioStatus(rtc::LS_WARNING, "Error in AudioConverterDispose(_renderConverter)", &err);
            _renderConverter = nullptr;
        }
    }
    const char* removeError =
        "Error in AudioObjectRemovePropertyListener( _outputDeviceID, &propertyAddress, &objectListenerProc, this)";
    RemoveListener(_outputDeviceID, kAudioDevicePropertyStreamFormat, kAudioDevicePropertyScopeOutput, removeError);
    RemoveListener(_outputDeviceID, kAudioDeviceProcessorOverload, kAudioDevicePropertyScopeOutput, removeError);
    // The same two conditions under which InitPlayout adds the data source listener, so it is not
    // removed from a device that lacks the property.
    if (_isMacBookPro &&
        mHardware->HasProperty(_outputDeviceID, {kAudioDevicePropertyDataSource, kAudioDevicePropertyScopeOutput, 0}))
        RemoveListener(_outputDeviceID, kAudioDevicePropertyDataSource, kAudioDevicePropertyScopeOutput, removeError);
    // Cleared at the very end, once nothing of the set-up is left, so that InitPlayout builds
    // everything anew.
    _playoutInitialized = false;
    _isPlaying = false;
    return 0;
}

}  // namespace DataPlaneWebrtc
