/*
 * Pulls PCM through the caller's procedure, turns each frame at once into float samples with the
 * output's channel count, and keeps them in a pending queue. The fill loop then walks a fractional
 * position over that queue, interpolates between neighbouring frames and writes each result in the
 * output sample type. Queue and position outlive a fill, so consecutive fills continue one signal
 * without a seam. Both formats are checked at creation, and the sample code relies on that check.
 */
#include "audio_device/audio_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiohal {

namespace {

enum class SampleKind { Float32, Int16, Int32 };

// Accepts packed, interleaved, little-endian PCM with one frame per packet, so packet and frame
// counts are interchangeable below. The size check at the end rules out padding: 16-bit stereo
// must state 2 * 16 / 8 = 4 bytes per frame and per packet.
bool sampleKind(const AudioStreamBasicDescription& f, SampleKind* kind) {
    if (f.mFormatID != kAudioFormatLinearPCM || f.mChannelsPerFrame == 0 || f.mSampleRate <= 0.0) return false;
    if (f.mFormatFlags & (kAudioFormatFlagIsNonInterleaved | kAudioFormatFlagIsBigEndian)) return false;
    if (f.mFramesPerPacket != 1) return false;
    if ((f.mFormatFlags & kAudioFormatFlagIsFloat) && f.mBitsPerChannel == 32) {
        *kind = SampleKind::Float32;
    } else if ((f.mFormatFlags & kLinearPCMFormatFlagIsSignedInteger) && f.mBitsPerChannel == 16) {
        *kind = SampleKind::Int16;
    } else if ((f.mFormatFlags & kLinearPCMFormatFlagIsSignedInteger) && f.mBitsPerChannel == 32) {
        *kind = SampleKind::Int32;
    } else {
        return false;
    }
    return f.mBytesPerFrame == f.mChannelsPerFrame * f.mBitsPerChannel / 8 && f.mBytesPerPacket == f.mBytesPerFrame;
}

// Integers scale by their negative full scale, so -32768 becomes -1.0 and 32767 stays just under
// 1.0. The bytes are copied out because the buffer may not be aligned for the sample type.
float readSample(const uint8_t* p, SampleKind kind) {
    switch (kind) {
        case SampleKind::Float32: { float v; std::memcpy(&v, p, 4); return v; }
        case SampleKind::Int16: { int16_t v; std::memcpy(&v, p, 2); return static_cast<float>(v) / 32768.0f; }
        case SampleKind::Int32: { int32_t v; std::memcpy(&v, p, 4); return static_cast<float>(v / 2147483648.0); }
    }
    return 0.0f;
}

void writeSample(uint8_t* p, SampleKind kind, float v) {
    switch (kind) {
        case SampleKind::Float32: std::memcpy(p, &v, 4); break;
        case SampleKind::Int16: {
            // Clamping comes before the cast because 1.0 scales to 32768, one above the largest
            // 16-bit value, and is stored as 32767.
            float scaled = std::nearbyint(v * 32768.0f);
            auto s = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
            std::memcpy(p, &s, 2);
            break;
        }
        case SampleKind::Int32: {
            // Done in double: a float cannot hold 2147483647 and would round the upper bound to
            // 2147483648, which overflows the cast.
            double scaled = std::nearbyint(static_cast<double>(v) * 2147483648.0);
            auto s = static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
            std::memcpy(p, &s, 4);
            break;
        }
    }
}

// Most input frames held between two fills; bounds the memory reserved up front.
constexpr size_t kMaxPendingFrames = 16384;

}  // namespace

class AudioConverter {
public:
    AudioConverter(const AudioStreamBasicDescription& in, const AudioStreamBasicDescription& out, SampleKind inKind,
                   SampleKind outKind)
        : mIn(in), mOut(out), mInKind(inKind), mOutKind(outKind), mStep(in.mSampleRate / out.mSampleRate) {
        // Reserved once, so that appending on a real-time thread does not reallocate; pull keeps
        // the queue within this size.
        mPending.reserve(kMaxPendingFrames * out.mChannelsPerFrame);
        mFrame.resize(in.mChannelsPerFrame);
    }

    OSStatus fill(AudioConverterComplexInputDataProc proc, void* user, uint32_t* ioPackets, AudioBufferList* output) {
        const uint32_t wanted = *ioPackets;
        *ioPackets = 0;
        if (output == nullptr || output->mNumberBuffers != 1 || output->mBuffers[0].mData == nullptr) return kAudio_ParamError;
        const uint32_t outChannels = mOut.mChannelsPerFrame;
        const uint32_t capacity = output->mBuffers[0].mDataByteSize / mOut.mBytesPerFrame;
        // The byte size on entry is the room in the buffer and is replaced by the bytes written,
        // so a caller reusing the list must set it again before each fill.
        const uint32_t target = std::min(wanted, capacity);
        auto* out = static_cast<uint8_t*>(output->mBuffers[0].mData);
        const uint32_t outSampleBytes = mOut.mBitsPerChannel / 8;
        OSStatus status = 0;
        uint32_t produced = 0;
        while (produced < target) {
            const size_t index = static_cast<size_t>(mPosition);
            // Interpolation reads the frame under the position and the one after it, hence two
            // frames from index on.
            if (pendingFrames() < index + 2) {
                // Estimates the input for the rest of this fill: from 48000 to 16000 Hz the step
                // is 3, so 160 output frames on an empty queue ask for 480 + 2 = 482. If the queue
                // already covers the estimate, one more frame is requested.
                size_t need = static_cast<size_t>(std::ceil((target - produced) * mStep)) + 2;
                need = need > pendingFrames() ? need - pendingFrames() : 1;
                status = pull(proc, user, need);
                if (status != 0 || pendingFrames() < index + 2) break;
                continue;
            }
            const float fraction = static_cast<float>(mPosition - static_cast<double>(index));
            const float* a = &mPending[index * outChannels];
            const float* b = a + outChannels;
            uint8_t* frame = out + static_cast<size_t>(produced) * mOut.mBytesPerFrame;
            for (uint32_t c = 0; c < outChannels; ++c) {
                // From 24000 to 48000 Hz the step is 0.5, so every second output frame lies
                // halfway: 0.2 and 0.4 give 0.3.
                writeSample(frame + c * outSampleBytes, mOutKind, a[c] + (b[c] - a[c]) * fraction);
            }
            ++produced;
            mPosition += mStep;
        }
        // Keep the frame under the position (and the one after it) for the next fill.
        const size_t consumed = std::min(static_cast<size_t>(mPosition), pendingFrames());
        mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(consumed * outChannels));
        mPosition -= static_cast<double>(consumed);
        *ioPackets = produced;
        output->mBuffers[0].mDataByteSize = produced * mOut.mBytesPerFrame;
        return status;
    }

private:
    size_t pendingFrames() const { return mPending.size() / mOut.mChannelsPerFrame; }

    OSStatus pull(AudioConverterComplexInputDataProc proc, void* user, size_t need) {
        // Frames used by the current fill leave the queue only at its end, so the room shrinks
        // with each pull; once 16384 frames are pending, the pull fails.
        const size_t room = kMaxPendingFrames - std::min(kMaxPendingFrames, pendingFrames());
        auto packets = static_cast<uint32_t>(std::min(need, room));
        if (packets == 0) return kAudio_ParamError;
        AudioBufferList list{};
        list.mNumberBuffers = 1;
        OSStatus status = proc(this, &packets, &list, nullptr, user);
        // Data that arrives together with a non-zero status is still queued, and so is there for
        // the next fill.
        if (packets > 0 && list.mBuffers[0].mData != nullptr) {
            // Takes the smallest of the claimed packets, the frames the byte size covers and the
            // room, so neither the source buffer nor the queue is overrun.
            const uint32_t available = list.mBuffers[0].mDataByteSize / mIn.mBytesPerFrame;
            append(static_cast<const uint8_t*>(list.mBuffers[0].mData), std::min<size_t>({packets, available, room}));
        } else if (status == 0) {
            return kAudio_ParamError;  // no data and no reason: do not spin
        }
        return status;
    }

    void append(const uint8_t* data, size_t frames) {
        const uint32_t inChannels = mIn.mChannelsPerFrame;
        const uint32_t outChannels = mOut.mChannelsPerFrame;
        const uint32_t sampleBytes = mIn.mBitsPerChannel / 8;
        for (size_t f = 0; f < frames; ++f) {
            const uint8_t* frame = data + f * mIn.mBytesPerFrame;
            for (uint32_t c = 0; c < inChannels; ++c) mFrame[c] = readSample(frame + c * sampleBytes, mInKind);
            // Mixing happens before queueing, so the queue is laid out by output channels and fill
            // never deals with input channels.
            for (uint32_t c = 0; c < outChannels; ++c) mPending.push_back(mapped(c, inChannels, outChannels));
        }
    }

    // Output channel c from one input frame: fewer outputs average the inputs that fold onto them.
    float mapped(uint32_t c, uint32_t inChannels, uint32_t outChannels) const {
        if (inChannels == outChannels) return mFrame[c];
        if (inChannels == 1) return mFrame[0];
        if (outChannels < inChannels) {
            float sum = 0.0f;
            uint32_t n = 0;
            // Three inputs to two outputs: output 0 averages inputs 0 and 2, output 1 takes input
            // 1 alone. As c is below inChannels here, n is at least 1.
            for (uint32_t i = c; i < inChannels; i += outChannels, ++n) sum += mFrame[i];
            return sum / static_cast<float>(n);
        }
        return c < inChannels ? mFrame[c] : 0.0f;
    }

    AudioStreamBasicDescription mIn;
    AudioStreamBasicDescription mOut;
    SampleKind mInKind;
    SampleKind mOutKind;
    double mStep;             // input frames per output frame
    double mPosition = 0.0;   // of the next output frame, in pending input frames
    // Interleaved float frames, already in the output's channel count but still at the input rate.
    std::vector<float> mPending;
    std::vector<float> mFrame;
};

OSStatus AudioConverterNew(const AudioStreamBasicDescription* in, const AudioStreamBasicDescription* out,
                           AudioConverterRef* converter) {
    if (in == nullptr || out == nullptr || converter == nullptr) return kAudio_ParamError;
    SampleKind inKind, outKind;
    // Both formats are checked before anything is allocated, so a refusal leaves *converter
    // untouched. On success the caller owns the object and releases it with AudioConverterDispose.
    if (!sampleKind(*in, &inKind) || !sampleKind(*out, &outKind)) return kAudioConverterErr_FormatNotSupported;
    *converter = new AudioConverter(*in, *out, inKind, outKind);
    return 0;
}

OSStatus AudioConverterDispose(AudioConverterRef converter) {
    if (converter == nullptr) return kAudio_ParamError;
    delete converter;
    return 0;
}

OSStatus AudioConverterFillComplexBuffer(AudioConverterRef converter, AudioConverterComplexInputDataProc proc,
                                         void* user, uint32_t* ioPackets, AudioBufferList* output, void*) {
    if (converter == nullptr || proc == nullptr || ioPackets == nullptr) return kAudio_ParamError;
    return converter->fill(proc, user, ioPackets, output);
}

}  // namespace audiohal
