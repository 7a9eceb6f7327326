// The device object's two worker threads ("CaptureWorkerThread", "RenderWorkerThread"): the capture
// worker pulls 10 ms blocks out of the capture ring through the converter and hands them to the
// engine; the render worker asks the engine for blocks and keeps the render ring filled.
#include <algorithm>

#include "audio_device/audio_status_log.h"
#include "audio_device/pulse_audio_device.h"
#include "pulse_audio_device_internal.h"
#include "rtc_base/checks.h"
#include "x11_keymap.h"

namespace DataPlaneWebrtc {

using namespace audiohal;
using namespace deviceio;

OSStatus PulseAudioDevice::inConverterProc(AudioConverterRef, uint32_t* numberDataPackets, AudioBufferList* data,
                                           void**, void* userData) {
    auto* ptrThis = static_cast<PulseAudioDevice*>(userData);
    RTC_DCHECK(ptrThis != nullptr);
    return ptrThis->implInConverterProc(numberDataPackets, data);
}

OSStatus PulseAudioDevice::implInConverterProc(uint32_t* numberDataPackets, AudioBufferList* data) {
    RTC_DCHECK(data->mNumberBuffers == 1);
    const uint32_t channels = _inStreamFormat.mChannelsPerFrame;
    const size_t numSamples = static_cast<size_t>(*numberDataPackets) * channels;
    // The converter is done with the region it was given last time: the I/O cycles may fill it now.
    ReleaseCaptureRegion();
    while (_captureRing->ReadAvailable() < numSamples) {
        int err = waitWake(&_captureSem);
        if (err == ETIMEDOUT) {
            if (_captureDeviceAlive.load() == 0) {
                *numberDataPackets = 0;  // the device is gone: no data will come
                return 1;
            }
        } else if (err != 0) {
            RTC_LOG(LS_ERROR) << "semaphore_wait() error: " << err;
        }
    }
    void* first = nullptr;
    void* second = nullptr;
    size_t firstCount = 0, secondCount = 0;
    _captureRing->GetReadRegions(numSamples, &first, &firstCount, &second, &secondCount);
    // The converter reads the region in place after this returns: it stays the reader's until then.
    _captureRegionHeld = firstCount;
    const auto packets = static_cast<uint32_t>(firstCount / channels);
    *numberDataPackets = packets;
    data->mBuffers[0].mNumberChannels = channels;
    data->mBuffers[0].mDataByteSize = packets * _inStreamFormat.mBytesPerPacket;
    data->mBuffers[0].mData = first;
    return 0;
}

void PulseAudioDevice::ReleaseCaptureRegion() {
    if (_captureRegionHeld == 0) return;
    _captureRing->AdvanceReadIndex(_captureRegionHeld);
    _captureRegionHeld = 0;
}

void PanToRightChannel(int16_t* block, size_t samples) {
    for (size_t i = 0; i + 1 < samples; i += 2) {
        const int32_t mixed = std::clamp((block[i] + block[i + 1]) / 2, -32768, 32767);
        block[i] = 0;
        block[i + 1] = static_cast<int16_t>(mixed);
    }
}

bool PulseAudioDevice::RenderWorkerThread() {
    const uint32_t channels = _outDesiredFormat.mChannelsPerFrame;
    const auto samplesPerBlock = static_cast<int32_t>(kBlockFrames * channels);
    while (static_cast<int32_t>(_renderRing->WriteAvailable()) - _renderDelayOffsetSamples < samplesPerBlock) {
        int err = waitWake(&_renderSem);
        if (err == ETIMEDOUT) {
            if (_renderDeviceAlive.load() == 0) return false;
        } else if (err != 0) {
            RTC_LOG(LS_ERROR) << "semaphore_timedwait() error: " << err;
        }
    }
    if (!_audioBuffer) {
        RTC_LOG(LS_ERROR) << "capture AudioBuffer is invalid";
        return false;
    }
    int16_t block[kBlockFrames * 2];
    _audioBuffer->RequestPlayoutData(kBlockFrames);
    const int32_t frames = _audioBuffer->GetPlayoutData(block);
    if (frames != kBlockFrames) RTC_LOG(LS_ERROR) << "invalid number of output samples(" << static_cast<uint32_t>(frames) << ")";
    const uint32_t n = static_cast<uint32_t>(std::clamp(frames, 0, kBlockFrames));
    const uint32_t samples = n * channels;
    if (_panRight && _playoutChannels == 2) PanToRightChannel(block, samples);
    _renderRing->Write(block, samples);
    return true;
}

bool PulseAudioDevice::CaptureWorkerThread() {
    int16_t block[kBlockFrames * 2];
    uint32_t size = kBlockFrames;
    OSStatus err = 0;
    uint32_t channels = 1;
    {
        std::lock_guard<std::timed_mutex> converter(_captureConverterLock);
        if (_captureConverter == nullptr) return false;
        channels = _inDesiredFormat.mChannelsPerFrame;
        AudioBufferList engineBuffer{};
        engineBuffer.mNumberBuffers = 1;
        engineBuffer.mBuffers[0].mNumberChannels = channels;
        engineBuffer.mBuffers[0].mDataByteSize = kBlockFrames * _inDesiredFormat.mBytesPerPacket;
        engineBuffer.mBuffers[0].mData = block;
        err = AudioConverterFillComplexBuffer(_captureConverter, inConverterProc, this, &size, &engineBuffer, nullptr);
        ReleaseCaptureRegion();
    }
    if (err != 0) {
        if (err == 1) return false;  // the capture device is gone
        LogCoreAudioStatus(rtc::LS_ERROR, "Error in AudioConverterFillComplexBuffer()", &err);
        return false;
    }
    if (size == kBlockFrames) {
        const int32_t captureDelayUs = _captureDelayUs.load();
        const int32_t renderDelayUs = _renderDelayUs.load();
        const auto playDelayMs = static_cast<int32_t>(
            0.001 * static_cast<uint32_t>(renderDelayUs + static_cast<int32_t>(_renderLatencyUs)) + 0.5);
        const auto recDelayMs = static_cast<int32_t>(
            0.001 * static_cast<uint32_t>(captureDelayUs + static_cast<int32_t>(_captureLatencyUs)) + 0.5);
        if (!_audioBuffer) {
            RTC_LOG(LS_ERROR) << "capture AudioBuffer is invalid";
            return false;
        }
        _audioBuffer->SetRecordedBuffer(block, kBlockFrames);
        _audioBuffer->SetVQEData(playDelayMs, recDelayMs);
        _audioBuffer->SetTypingStatus(DetectKeyPress());
        _audioBuffer->DeliverRecordedData();
    }
    (void)channels;
    return true;
}

// What the keyboard sampler saw since the previous block: an atomic read, no X round trip here.
bool PulseAudioDevice::DetectKeyPress() { return _keySampler->TakeKeyPress(); }

}  // namespace DataPlaneWebrtc
