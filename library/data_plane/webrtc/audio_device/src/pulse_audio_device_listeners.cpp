// The device object's property listeners, run on the hardware layer's notification thread: a device
// that went away, a stream format that changed under a running stream, a new data source.
#include "audio_device/audio_status_log.h"
#include "audio_device/pulse_audio_device.h"
#include "pulse_audio_device_internal.h"
#include "rtc_base/checks.h"

namespace DataPlaneWebrtc {

using namespace audiohal;
using namespace deviceio;

// Walks a batch of changed properties in order and hands each known selector to its handler. A
// lost device clears its alive flag and closes its side of the mixer. A changed input format gets
// a new converter, built aside and swapped in under _captureConverterLock. A changed output format
// is stored under _renderConverterLock before SetDesiredPlayoutFormat() runs. Those locks and the
// atomic _in values are shared with the audio threads, so they are held only briefly here.
OSStatus PulseAudioDevice::objectListenerProc(AudioObjectID objectId, uint32_t numberAddresses,
                                              const AudioObjectPropertyAddress* addresses, void* clientData) {
    auto* ptrThis = static_cast<PulseAudioDevice*>(clientData);
    RTC_DCHECK(ptrThis != nullptr);
    ptrThis->implObjectListenerProc(objectId, numberAddresses, addresses);
    return 0;
}

// The handlers' results are not collected: a failing one has logged its error, the remaining
// addresses are still handled, and the return value is 0 in every case. Unknown selectors are
// skipped.
int32_t PulseAudioDevice::implObjectListenerProc(AudioObjectID objectId, uint32_t numberAddresses,
                                                 const AudioObjectPropertyAddress addresses[]) {
    RTC_LOG(LS_VERBOSE) << "PulseAudioDevice::implObjectListenerProc()";
    for (uint32_t i = 0; i < numberAddresses; ++i) {
        switch (addresses[i].mSelector) {
            case kAudioHardwarePropertyDevices: CheckDevicesAlive(); break;
            case kAudioDevicePropertyStreamFormat: ApplyStreamFormatChange(objectId, addresses[i]); break;
            case kAudioDevicePropertyDataSource: ApplyDataSourceChange(objectId, addresses[i]); break;
            case kAudioDeviceProcessorOverload: OnProcessorOverload(addresses[i]); break;
            default: break;
        }
    }
    return 0;
}

// The handler is not told which device changed, so it asks both directions in turn whether their
// device is still there.
int32_t PulseAudioDevice::CheckDevicesAlive() {
    RTC_LOG(LS_VERBOSE) << "kAudioHardwarePropertyDevices";
    struct Direction {
        bool initialized;
        AudioDeviceID device;
        uint32_t scope;
        const char* gone;
        std::atomic<int32_t>* alive;
        bool input;
    };
    // The initialized flags and device ids are read once, when the table is built. A direction
    // that is not initialized is skipped, since its device is not in use.
    const Direction directions[] = {
        {MicrophoneIsInitialized(), _inputDeviceID, kAudioDevicePropertyScopeInput,
         "Capture device is not alive (probably removed)", &_captureDeviceAlive, true},
        {SpeakerIsInitialized(), _outputDeviceID, kAudioDevicePropertyScopeOutput,
         "Render device is not alive (probably removed)", &_renderDeviceAlive, false},
    };
    for (const auto& d : directions) {
        if (!d.initialized) continue;
        AudioObjectPropertyAddress propertyAddress = {kAudioDevicePropertyDeviceIsAlive, d.scope, 0};
        // Starts as alive, so a query that fails without writing a value is not mistaken for a
        // removed device.
        uint32_t deviceIsAlive = 1;
        uint32_t size = sizeof(deviceIsAlive);
        OSStatus err = mHardware->GetPropertyData(d.device, propertyAddress, &size, &deviceIsAlive);
        // A removed device can show up either as a bad-device error or as a successful query that
        // yields 0. Both count as gone; another error says nothing about the device and ends the
        // check with -1.
        if (err == kAudioHardwareBadDeviceError || deviceIsAlive == 0) {
            RTC_LOG(LS_WARNING) << d.gone;
            d.alive->store(0);
            if (d.input) {
                _mixer.CloseMicrophone();
            } else {
                _mixer.CloseSpeaker();
            }
        } else if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioDeviceGetProperty()", &err);
            return -1;
        }
    }
    return 0;
}

// An overload notice changes no state: streams and converters stay as they are, and success is
// reported.
int32_t PulseAudioDevice::OnProcessorOverload(AudioObjectPropertyAddress) { return 0; }

// Takes over a new device format while the stream may be running. The format is checked completely
// before anything is stored, so a refused one leaves the current converter and formats in place.
int32_t PulseAudioDevice::ApplyStreamFormatChange(AudioObjectID objectId, AudioObjectPropertyAddress propertyAddress) {
    RTC_LOG(LS_VERBOSE) << "Stream format changed";
    if (objectId != _inputDeviceID && objectId != _outputDeviceID) return 0;
    AudioStreamBasicDescription streamFormat{};
    uint32_t size = sizeof(streamFormat);
    OSStatus err = mHardware->GetPropertyData(objectId, propertyAddress, &size, &streamFormat);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData( objectId, &propertyAddress, 0, NULL, &size, "
                           "&streamFormat)",
                           &err);
        return -1;
    }
    // The direction comes from the scope and not from the object id, because one device can serve
    // as both input and output.
    const bool input = propertyAddress.mScope == kAudioDevicePropertyScopeInput;
    if (streamFormat.mFormatID != kAudioFormatLinearPCM) {
        const auto formatId = static_cast<OSStatus>(streamFormat.mFormatID);
        LogCoreAudioStatus(rtc::LS_ERROR, "Unacceptable input stream format -> mFormatID", &formatId);
        return -1;
    }
    // The limit itself is allowed: 64 channels pass and 65 are refused.
    if (streamFormat.mChannelsPerFrame > kMaxChannels) {
        RTC_LOG(LS_ERROR) << "Too many channels on device (mChannelsPerFrame = " << streamFormat.mChannelsPerFrame << ")";
        return -1;
    }
    if (streamFormat.mFormatFlags & kAudioFormatFlagIsNonInterleaved) {
        RTC_LOG(LS_ERROR) << "Non-interleaved audio data is not supported."
                          << "AudioHardware streams should not have this format.";
        return -1;
    }
    const uint32_t engineChannels = input ? _recordChannels : _playoutChannels.load();
    // With an audio buffer attached the engine's channel count is fixed, so a device that switches
    // from 2 channels to 1 is refused. Without one, the code below may adapt the count.
    if (_audioBuffer && streamFormat.mChannelsPerFrame != engineChannels) {
        RTC_LOG(LS_ERROR) << "Changing channels not supported (mChannelsPerFrame = " << streamFormat.mChannelsPerFrame
                          << ")";
        return -1;
    }
    logFormat("Stream format:", streamFormat);

    if (input) {
        // Two blocks of 10 ms, counted in samples over all channels, must fit in the capture ring:
        // 2 channels at 48000 Hz give 960 per block, so 1920.
        const auto io = static_cast<int32_t>(streamFormat.mChannelsPerFrame * streamFormat.mSampleRate / 100.0 * 2);
        if (io > _captureRingSamples) {
            RTC_LOG(LS_ERROR) << "Input IO block size (" << io << ") is larger than ring buffer ("
                              << _captureRingSamples << ")";
            return -1;
        }
        // The engine side is prepared in a copy, so a failure further down leaves _inDesiredFormat
        // matching the converter still in use.
        AudioStreamBasicDescription desired{};
        {
            std::lock_guard<std::timed_mutex> converter(_captureConverterLock);
            desired = _inDesiredFormat;
        }
        if (streamFormat.mChannelsPerFrame >= 2 && _recordChannels == 2) {
            engineFormat(desired, 2);
        } else {
            engineFormat(desired, 1);
            // Going from stereo to mono is possible here only while no audio buffer is attached,
            // as the check above refuses unequal counts otherwise.
            _recordChannels = 1;
            RTC_LOG(LS_VERBOSE) << "Stereo recording unavailable on this device";
        }
        AudioConverterRef created = nullptr;
        // The converter is created before the lock is taken, so the capture worker is held up only
        // for the swap.
        err = AudioConverterNew(&streamFormat, &desired, &created);
        if (err != 0) {
            LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioConverterNew(&streamFormat, &_inDesiredFormat, &_captureConverter)",
                               &err);
            return -1;
        }
        // The capture worker holds the lock while it converts; give up rather than block forever
        // behind a worker that waits for a device that no longer delivers.
        std::unique_lock<std::timed_mutex> converter(_captureConverterLock, std::defer_lock);
        if (!converter.try_lock_for(std::chrono::milliseconds(500))) {
            RTC_LOG(LS_ERROR) << "Stream format change not applied: the capture path is busy";
            // The new converter was never published, so it has to be disposed of here.
            AudioConverterDispose(created);
            return -1;
        }
        // The formats change together with the converter under one lock, so the worker does not
        // see a mixture. The atomic copies are for implInDeviceIOProc(), which reads them without
        // the lock.
        _inStreamFormat = streamFormat;
        _inDesiredFormat = desired;
        _inChannels = streamFormat.mChannelsPerFrame;
        _inBytesPerPacket = streamFormat.mBytesPerPacket;
        _inSampleRate = streamFormat.mSampleRate;
        // After the swap, created holds the previous converter, or null if there was none. It is
        // disposed of after the unlock, when no other thread can reach it through the member.
        std::swap(_captureConverter, created);
        converter.unlock();
        if (created != nullptr) AudioConverterDispose(created);
        return 0;
    }

    {
        // implDeviceIOProc() divides by mBytesPerFrame of this format under the same lock; a cycle
        // that finds it taken is skipped. The lock is released before SetDesiredPlayoutFormat() is
        // called.
        std::lock_guard<std::timed_mutex> converter(_renderConverterLock);
        _outStreamFormat = streamFormat;
    }
    if (streamFormat.mChannelsPerFrame < 2) {
        // Must be lowered before SetDesiredPlayoutFormat() is called, so that the new count is in
        // place when the playout format is set up.
        _playoutChannels = 1;
        RTC_LOG(LS_VERBOSE) << "Stereo playout unavailable on this device";
    }
    err = SetDesiredPlayoutFormat();
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR, "Error in SetDesiredPlayoutFormat()", &err);
        return -1;
    }
    return 0;
}

// Decides whether playout is panned to the right, which applies only when _isMacBookPro is set and
// the change is on the output side.
int32_t PulseAudioDevice::ApplyDataSourceChange(AudioObjectID objectId, AudioObjectPropertyAddress propertyAddress) {
    if (!_isMacBookPro || propertyAddress.mScope != kAudioDevicePropertyScopeOutput) return 0;
    RTC_LOG(LS_VERBOSE) << "Data source changed";
    // Reset before the query, so a failed query leaves the panning off rather than at the setting
    // for the previous source.
    _panRight = false;
    uint32_t dataSource = 0;
    uint32_t size = sizeof(dataSource);
    OSStatus err = mHardware->GetPropertyData(objectId, propertyAddress, &size, &dataSource);
    if (err != 0) {
        LogCoreAudioStatus(rtc::LS_ERROR,
                           "Error in AudioObjectGetPropertyData( objectId, &propertyAddress, 0, NULL, &size, "
                           "&dataSource)",
                           &err);
        return -1;
    }
    if (dataSource == kDataSourceInternalSpeakers) {
        _panRight = true;
        RTC_LOG(LS_VERBOSE) << "MacBook Pro using internal speakers; stereo panning right";
    } else {
        RTC_LOG(LS_VERBOSE) << "MacBook Pro not using internal speakers";
    }
    return 0;
}

}  // namespace DataPlaneWebrtc
