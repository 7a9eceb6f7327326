// The device object's I/O procedures, run once per cycle on the hardware layer's real-time I/O
// threads: they move samples between the device and the rings, stamp the delays, answer the stop
// handshake, and feed the render converter from the render ring.
#include <cstring>

#include "audio_device/pulse_audio_device.h"
#include "pulse_audio_device_internal.h"
#include "rtc_base/checks.h"

namespace DataPlaneWebrtc {

using namespace audiohal;
using namespace deviceio;

// Each static entry point recovers the device object from clientData and hands the cycle to its
// impl method. On a shared device deviceIOProc serves both directions: the capture half runs
// first, then the stop check, then the render half. Captured samples go into _captureRing
// unconverted and _captureSem is posted. The render half pulls through _renderConverter, which
// calls back into outConverterProc within the same cycle to drain _renderRing. Ordinary cycles
// read the state flags without _lock and take it only after seeing a stop flag.
OSStatus PulseAudioDevice::deviceIOProc(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* inputData,
                                        const AudioTimeStamp* inputTime, AudioBufferList* outputData,
                                        const AudioTimeStamp* outputTime, void* clientData) {
    auto* ptrThis = static_cast<PulseAudioDevice*>(clientData);
    RTC_DCHECK(ptrThis != nullptr);
    ptrThis->implDeviceIOProc(inputData, inputTime, outputData, outputTime);
    // The result of implDeviceIOProc() is dropped, so a failed conversion, which returns 1 there,
    // does not reach the hardware layer.
    return 0;
}

OSStatus PulseAudioDevice::inDeviceIOProc(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* inputData,
                                          const AudioTimeStamp* inputTime, AudioBufferList*, const AudioTimeStamp*,
                                          void* clientData) {
    auto* ptrThis = static_cast<PulseAudioDevice*>(clientData);
    RTC_DCHECK(ptrThis != nullptr);
    ptrThis->implInDeviceIOProc(inputData, inputTime);
    return 0;
}

OSStatus PulseAudioDevice::implDeviceIOProc(const AudioBufferList* inputData, const AudioTimeStamp* inputTime,
                                            AudioBufferList* outputData, const AudioTimeStamp* outputTime) {
    // Without a time stamp the current time stands in, which brings the clock part of the delay
    // below to about zero.
    const int64_t outputTimeNs = outputTime ? static_cast<int64_t>(outputTime->mHostTimeNs) : nowNs();
    const int64_t now = nowNs();

    // With one device for both directions only this procedure runs, so it has to call the capture
    // half itself.
    if (!_separateDevices && _isRecording) implInDeviceIOProc(inputData, inputTime);

    if (_stopRequested) {
        rtc::CritScope lock(&_lock);
        // The flag is tested again under the lock, because it may have been cleared while this
        // thread waited.
        if (_stopRequested) {
            // A shared device keeps its procedure while either direction still runs. The request
            // is then only acknowledged, and the cycles go on for the other direction.
            if (_separateDevices || (!_isRecording && !_isPlaying)) {
                OSStatus err = mHardware->DeviceStop(_outputDeviceID, _deviceIOProcID);
                if (err != 0)
                    LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioDeviceStop(_outputDeviceID, _deviceIOProcID)", &err);
                err = mHardware->DestroyIOProcID(_outputDeviceID, _deviceIOProcID);
                if (err != 0) {
                    LogCoreAudioStatus(rtc::LS_WARNING,
                                       "Error in AudioDeviceDestroyIOProcID(_outputDeviceID, _deviceIOProcID)", &err);
                } else {
                    RTC_LOG(LS_VERBOSE) << "Playout or shared device stopped";
                }
            }
            // The acknowledgement is given even when stopping or destroying failed, so a thread
            // waiting on _stopEvent is not left hanging.
            _stopRequested = false;
            _stopEvent->Set();
            return 0;
        }
    }
    if (!_isPlaying || outputData == nullptr || outputData->mNumberBuffers == 0) return 0;

    // The real-time thread must not block on the lock. If ApplyStreamFormatChange() holds it, this
    // cycle is given up and outputData stays as it was passed in.
    std::unique_lock<std::timed_mutex> converter(_renderConverterLock, std::try_to_lock);
    if (!converter.owns_lock() || _renderConverter == nullptr) return 0;  // a format change is being applied
    RTC_DCHECK(_outStreamFormat.mBytesPerFrame != 0);
    // The converter counts in packets, which are single frames for PCM: a buffer of 3840 bytes at
    // 8 bytes per frame asks for 480.
    uint32_t size = outputData->mBuffers[0].mDataByteSize / _outStreamFormat.mBytesPerFrame;
    OSStatus err = AudioConverterFillComplexBuffer(_renderConverter, outConverterProc, this, &size, outputData, nullptr);
    if (err != 0) {
        // 1 is what implOutConverterProc() returns when its wake-up fails. It is not a hardware
        // status code, so it is logged as plain text.
        if (err == 1) {
            RTC_LOG(LS_ERROR) << "Error in AudioConverterFillComplexBuffer()";
        } else {
            LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioConverterFillComplexBuffer()", &err);
        }
        return 1;
    }
    const double readable = static_cast<double>(_renderRing->ReadAvailable());
    // The delay is the time until the buffer is played plus what is still queued after this pull.
    // With output 5,000,000 ns ahead and 960 stereo samples left at 48 kHz it is 5000 + 10000 =
    // 15000 microseconds.
    const int32_t renderDelayUs = nearest(0.001 * static_cast<double>(outputTimeNs - now)) +
                                  nearest(1e6 * readable / _outDesiredFormat.mChannelsPerFrame / _outDesiredFormat.mSampleRate);
    _renderDelayUs = renderDelayUs;
    return 0;
}

OSStatus PulseAudioDevice::implInDeviceIOProc(const AudioBufferList* inputData, const AudioTimeStamp* inputTime) {
    const int64_t inputTimeNs = inputTime ? static_cast<int64_t>(inputTime->mHostTimeNs) : nowNs();
    const int64_t now = nowNs();

    // This is the same handshake as on the output side, but without a shared-device test: a set
    // flag always stops and destroys the input procedure.
    if (_stopRecRequested) {
        rtc::CritScope lock(&_lock);
        if (_stopRecRequested) {
            OSStatus err = mHardware->DeviceStop(_inputDeviceID, _inDeviceIOProcID);
            if (err != 0)
                LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioDeviceStop(_inputDeviceID, _inDeviceIOProcID)", &err);
            err = mHardware->DestroyIOProcID(_inputDeviceID, _inDeviceIOProcID);
            if (err != 0) {
                LogCoreAudioStatus(rtc::LS_WARNING,
                                   "Error in AudioDeviceDestroyIOProcID(_inputDeviceID, _inDeviceIOProcID)", &err);
            } else {
                RTC_LOG(LS_VERBOSE) << "Recording device stopped";
            }
            _stopRecRequested = false;
            _stopEventRec->Set();
            return 0;
        }
    }
    if (!_isRecording) return 0;
    // One interleaved buffer per cycle; anything else was refused at set-up and is dropped here.
    if (inputData == nullptr || inputData->mNumberBuffers != 1 || inputData->mBuffers[0].mData == nullptr) return 0;

    // ApplyStreamFormatChange() can store new values while capture runs, so each is loaded once
    // and the local copy is used for the whole cycle.
    const uint32_t channels = _inChannels.load();
    const uint32_t bytesPerPacket = _inBytesPerPacket.load();
    const double rate = _inSampleRate.load();
    if (channels == 0 || bytesPerPacket == 0 || rate <= 0.0) return 0;
    // The fill level is taken before this cycle's Write(), so only samples queued ahead of the new
    // ones count. A buffer 2 ms old behind 960 stereo samples at 48 kHz gives 2000 + 10000 = 12000
    // microseconds.
    const double waiting = static_cast<double>(_captureRing->ReadAvailable());
    _captureDelayUs = nearest(0.001 * static_cast<double>(now - inputTimeNs)) + nearest(1e6 * waiting / channels / rate);

    // Bytes become samples over all channels, with one frame per packet: 4096 bytes, 2 channels
    // and 8 bytes per packet give 1024.
    const uint32_t numSamples = inputData->mBuffers[0].mDataByteSize * channels / bytesPerPacket;
    _captureRing->Write(inputData->mBuffers[0].mData, numSamples);
    if (int err = wakeAll(&_captureSem); err != 0) RTC_LOG(LS_ERROR) << "semaphore_signal_all() error: " << err;
    return 0;
}

OSStatus PulseAudioDevice::outConverterProc(AudioConverterRef, uint32_t* numberDataPackets, AudioBufferList* data,
                                            void**, void* userData) {
    auto* ptrThis = static_cast<PulseAudioDevice*>(userData);
    RTC_DCHECK(ptrThis != nullptr);
    return ptrThis->implOutConverterProc(numberDataPackets, data);
}

// Supplies the converter with engine-format samples. The block handed over is the member
// _renderScratch, so it stays valid after the return, until the next call overwrites it. With
// stereo at most 1440 packets fit, so a request for 2000 is cut to 1440.
OSStatus PulseAudioDevice::implOutConverterProc(uint32_t* numberDataPackets, AudioBufferList* data) {
    RTC_DCHECK(data->mNumberBuffers == 1);
    const uint32_t channels = _outDesiredFormat.mChannelsPerFrame;
    // The scratch block holds 2880 samples: a larger request gets that much now and is asked again.
    const uint32_t maxPackets = static_cast<uint32_t>(sizeof(_renderScratch) / sizeof(_renderScratch[0])) / channels;
    if (*numberDataPackets > maxPackets) *numberDataPackets = maxPackets;
    const uint32_t numSamples = *numberDataPackets * channels;
    data->mBuffers[0].mNumberChannels = channels;
    data->mBuffers[0].mDataByteSize = *numberDataPackets * _outDesiredFormat.mBytesPerPacket;
    data->mBuffers[0].mData = _renderScratch;
    // Read() may deliver less than was asked and its result is not looked at. The cleared block
    // turns a shortfall into silence instead of a repeat of old samples.
    std::memset(_renderScratch, 0, sizeof(_renderScratch));
    _renderRing->Read(_renderScratch, numSamples);
    // Samples have just been taken out of the ring, so the thread waiting on _renderSem is told. A
    // failure here ends the whole conversion with 1.
    if (int err = wakeAll(&_renderSem); err != 0) {
        RTC_LOG(LS_ERROR) << "semaphore_signal_all() error: " << err;
        return 1;
    }
    return 0;
}

}  // namespace DataPlaneWebrtc
