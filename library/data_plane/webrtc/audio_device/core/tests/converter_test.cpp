/*
 * Tests the converter from float input to 16-bit output. Each conversion pulls its input through
 * the give callback, which walks an Input record in small pieces, and the tests then look at
 * samples, packet count and status. The cases cover refused formats, channel mapping with
 * clamping, and a 44100 to 48000 Hz run to the end of the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_device/audio_converter.h"

namespace {

using namespace audiohal;

// One packet is one interleaved frame, so stereo float takes 2 * 4 = 8 bytes for either.
AudioStreamBasicDescription floatFormat(double rate, uint32_t channels) {
    return {rate, kAudioFormatLinearPCM, kAudioFormatFlagIsFloat | kLinearPCMFormatFlagIsPacked, 4 * channels, 1,
            4 * channels, channels, 32, 0};
}

AudioStreamBasicDescription int16Format(double rate, uint32_t channels) {
    return {rate, kAudioFormatLinearPCM, kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked,
            2 * channels, 1, 2 * channels, channels, 16, 0};
}

// The frame field counts frames already handed out, not samples, and carries the position from one
// callback to the next.
struct Input {
    std::vector<float> samples;
    uint32_t channels;
    size_t frame = 0;
    OSStatus endStatus = 0;
};

OSStatus give(AudioConverterRef, uint32_t* packets, AudioBufferList* data, void**, void* user) {
    auto* in = static_cast<Input*>(user);
    const size_t frames = in->samples.size() / in->channels;
    if (in->frame >= frames) {
        *packets = 0;
        return in->endStatus;
    }
    // Hand over at most 7 frames at a time: the converter must ask again.
    const auto n = static_cast<uint32_t>(std::min<size_t>({*packets, frames - in->frame, 7}));
    // The buffer points into samples without copying, so the vector must not change while a
    // conversion runs. A stereo piece of 7 frames is 7 * 4 * 2 = 56 bytes.
    data->mBuffers[0] = AudioBuffer{in->channels, n * 4 * in->channels, in->samples.data() + in->frame * in->channels};
    in->frame += n;
    *packets = n;
    return 0;
}

TEST(AudioConverter, RefusesWhatItCannotConvert) {
    AudioConverterRef c = nullptr;
    AudioStreamBasicDescription bad = floatFormat(48000, 2);
    // Only this flag differs from a pair of formats converted below, so the refusal comes from the
    // layout alone.
    bad.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    AudioStreamBasicDescription good = int16Format(48000, 1);
    EXPECT_EQ(AudioConverterNew(&bad, &good, &c), kAudioConverterErr_FormatNotSupported);
    bad = floatFormat(48000, 2);
    bad.mFormatID = FourCC("aac ");
    EXPECT_EQ(AudioConverterNew(&bad, &good, &c), kAudioConverterErr_FormatNotSupported);
    EXPECT_EQ(AudioConverterDispose(nullptr), kAudio_ParamError);
}

TEST(AudioConverter, SamplesAndChannels) {
    struct Case {
        uint32_t inChannels, outChannels;
        std::vector<float> frame;
        std::vector<int16_t> expected;
    };
    // Full scale is 32768: the first case gives (0.5 - 0.25) / 2 * 32768 = 4096. In the last,
    // channels 0 and 2 average to 0 and channels 1 and 3 to 0.25, hence 8192.
    const Case cases[] = {
        {2, 1, {0.5f, -0.25f}, {4096}},             // stereo to mono: the average
        {1, 2, {0.25f}, {8192, 8192}},              // mono to every channel
        {2, 2, {1.5f, -1.5f}, {32767, -32768}},     // clamped
        {4, 2, {0.5f, 0.5f, -0.5f, 0.0f}, {0, 8192}},  // extra channels fold onto the kept ones
    };
    for (const auto& c : cases) {
        AudioConverterRef converter = nullptr;
        AudioStreamBasicDescription in = floatFormat(48000, c.inChannels);
        AudioStreamBasicDescription out = int16Format(48000, c.outChannels);
        ASSERT_EQ(AudioConverterNew(&in, &out, &converter), 0);
        Input input{{}, c.inChannels};
        // Twenty frames for ten wanted, so the source does not run dry, while the 7-frame limit
        // forces a second callback.
        for (int i = 0; i < 20; ++i) input.samples.insert(input.samples.end(), c.frame.begin(), c.frame.end());
        std::vector<int16_t> output(10 * c.outChannels);
        AudioBufferList list{};
        list.mNumberBuffers = 1;
        list.mBuffers[0] = AudioBuffer{c.outChannels, static_cast<uint32_t>(output.size() * 2), output.data()};
        uint32_t packets = 10;
        ASSERT_EQ(AudioConverterFillComplexBuffer(converter, give, &input, &packets, &list, nullptr), 0);
        EXPECT_EQ(packets, 10u);
        for (uint32_t ch = 0; ch < c.outChannels; ++ch) EXPECT_EQ(output[5 * c.outChannels + ch], c.expected[ch]);
        AudioConverterDispose(converter);
    }
}

TEST(AudioConverter, RateConversionKeepsTimeAndReportsTheEnd) {
    AudioConverterRef converter = nullptr;
    AudioStreamBasicDescription in = floatFormat(44100, 1);
    AudioStreamBasicDescription out = int16Format(48000, 1);
    ASSERT_EQ(AudioConverterNew(&in, &out, &converter), 0);
    Input input{std::vector<float>(44100, 0.1f), 1};
    input.endStatus = 1;
    std::vector<int16_t> block(480);
    int blocks = 0;
    OSStatus status = 0;
    uint32_t packets = 0;
    do {
        AudioBufferList list{};
        list.mNumberBuffers = 1;
        list.mBuffers[0] = AudioBuffer{1, 960, block.data()};
        // This is both request and result, so it is set again for every block. 480 output frames
        // span 441 input frames, and 44100 / 441 = 100.
        packets = 480;
        status = AudioConverterFillComplexBuffer(converter, give, &input, &packets, &list, nullptr);
        if (packets == 480) ++blocks;
    } while (status == 0);
    EXPECT_EQ(status, 1) << "the input procedure's status comes back as it stands";
    EXPECT_EQ(blocks, 99) << "one second of input is a hundred blocks, less the one still being filled";
    // 0.1 * 32768 = 3276.8, rounded to nearest.
    EXPECT_EQ(block[0], 3277);
    AudioConverterDispose(converter);
}

}  // namespace
