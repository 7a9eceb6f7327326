// What the parts of the device object that run on different threads share: the engine's block
// shape, the worker's wake-up semaphore calls and the format helpers.
#pragma once

#include <errno.h>
#include <semaphore.h>
#include <time.h>

#include <cstdint>

#include "audio_device/audio_hardware.h"
#include "audio_device/pulse_audio_device.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc::deviceio {

constexpr int kEngineRate = 48000;
constexpr int kBlockFrames = 480;
constexpr uint32_t kMaxChannels = 64;

inline int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline int32_t nearest(double x) { return static_cast<int32_t>(x + 0.5); }

// Waits up to 40 ms for a wake-up; 0, ETIMEDOUT or another errno. sem_timedwait takes an absolute
// time on the real-time clock.
inline int waitWake(sem_t* semaphore) {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += 40 * 1000 * 1000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    while (sem_timedwait(semaphore, &deadline) != 0) {
        if (errno == EINTR) continue;
        return errno;
    }
    return 0;
}

// Wakes the worker: one post is enough, more would only make it spin through stale wake-ups.
inline int wakeAll(sem_t* semaphore) {
    int value = 0;
    if (sem_getvalue(semaphore, &value) == 0 && value > 0) return 0;
    return sem_post(semaphore) == 0 ? 0 : errno;
}

inline void logFormat(const char* title, const audiohal::AudioStreamBasicDescription& f) {
    RTC_LOG(LS_VERBOSE) << title;
    RTC_LOG(LS_VERBOSE) << "mSampleRate = " << f.mSampleRate << ", mChannelsPerFrame = " << f.mChannelsPerFrame;
    RTC_LOG(LS_VERBOSE) << "mBytesPerPacket = " << f.mBytesPerPacket << ", mFramesPerPacket = " << f.mFramesPerPacket;
    RTC_LOG(LS_VERBOSE) << "mBytesPerFrame = " << f.mBytesPerFrame << ", mBitsPerChannel = " << f.mBitsPerChannel;
    RTC_LOG(LS_VERBOSE) << "mFormatFlags = " << f.mFormatFlags;
    const auto formatId = static_cast<audiohal::OSStatus>(f.mFormatID);
    PulseAudioDevice::LogCoreAudioStatus(rtc::LS_VERBOSE, "mFormatID", &formatId);
}

// The engine's side of a converter: 48 kHz, 16-bit signed integer, interleaved.
inline void engineFormat(audiohal::AudioStreamBasicDescription& f, uint32_t channels) {
    f.mSampleRate = kEngineRate;
    f.mFormatID = audiohal::kAudioFormatLinearPCM;
    f.mFormatFlags = audiohal::kLinearPCMFormatFlagIsSignedInteger | audiohal::kLinearPCMFormatFlagIsPacked;
    f.mBytesPerPacket = 2 * channels;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 2 * channels;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 16;
}

}  // namespace DataPlaneWebrtc::deviceio
