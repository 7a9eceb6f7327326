/*
 * Draws test pictures and computes a sine tone. A thread started by the constructor paints each
 * frame's counter and bar into a fresh buffer and hands it to OnFrame until the destructor clears
 * the flag and joins. The reader undoes the drawing of the counter, so both depend on the same
 * block constants. The tone is computed on request, with its position kept between calls.
 */
#include "media_sources.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "api/make_ref_counted.h"
#include "api/video/i420_buffer.h"
#include "api/video/video_frame.h"
#include "rtc_base/time_utils.h"

namespace testreceiver {
namespace {

// The picture's buffer, counted by code compiled here rather than inside the engine's library: the
// engine's encoder thread and ours each drop a reference, and under ThreadSanitizer only a count in
// instrumented code shows which of them freed the pixels after the other had read them.
class PictureBuffer : public webrtc::I420Buffer {
public:
    PictureBuffer(int width, int height) : webrtc::I420Buffer(width, height) {}
};

}  // namespace

int readCounter(const uint8_t* luma, int stride, int width, int height) {
    if (width < kCounterBits * kCounterBlock || height < kCounterBlock) return -1;
    int counter = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        // Each block is sampled near its centre, away from edges that video coding blurs: bit 3 is
        // read at column 56 of row 8.
        if (luma[(kCounterBlock / 2) * stride + bit * kCounterBlock + kCounterBlock / 2] > 128) counter |= 1 << bit;
    }
    return counter;
}

// mThread is the last member, so the size, the rate and the flag are set before run reads them.
GeneratedPicture::GeneratedPicture(int width, int height, int fps)
    : mWidth(width), mHeight(height), mFps(fps), mThread([this] { run(); }) {}

GeneratedPicture::~GeneratedPicture() {
    mRunning = false;
    mThread.join();
}

void GeneratedPicture::run() {
    const auto period = std::chrono::microseconds(1000000 / mFps);
    auto next = std::chrono::steady_clock::now();
    for (uint32_t counter = 0; mRunning; ++counter) {
        rtc::scoped_refptr<webrtc::I420Buffer> buffer = rtc::make_ref_counted<PictureBuffer>(mWidth, mHeight);
        webrtc::I420Buffer::SetBlack(buffer.get());
        uint8_t* y = buffer->MutableDataY();
        const int stride = buffer->StrideY();
        const int bar = static_cast<int>((counter * 8) % static_cast<uint32_t>(mWidth));
        for (int row = kCounterBlock; row < mHeight; ++row) {
            for (int column = bar; column < std::min(bar + 32, mWidth); ++column) y[row * stride + column] = 200;
        }
        // A block that would not fit whole is left out: a width of 200 gets 12 of the 16 bits.
        for (int bit = 0; bit < kCounterBits && (bit + 1) * kCounterBlock <= mWidth; ++bit) {
            const uint8_t value = (counter >> bit) & 1 ? 235 : 16;
            for (int row = 0; row < std::min(kCounterBlock, mHeight); ++row) {
                std::fill_n(y + row * stride + bit * kCounterBlock, kCounterBlock, value);
            }
        }
        OnFrame(webrtc::VideoFrame::Builder()
                    .set_video_frame_buffer(buffer)
                    .set_timestamp_us(rtc::TimeMicros())
                    .build());
        // The deadline advances by the period rather than from the present time, so drawing time
        // does not add up to a slower rate.
        next += period;
        std::this_thread::sleep_until(next);
    }
}

bool ToneCapturer::Capture(rtc::BufferT<int16_t>* buffer) {
    const size_t samples = webrtc::TestAudioDeviceModule::SamplesPerFrame(mSampling);
    buffer->SetData(samples, [&](rtc::ArrayView<int16_t> data) {
        // mSample carries on from the last call, so the wave has no jump between buffers.
        for (size_t i = 0; i < samples; ++i, ++mSample) {
            data[i] = static_cast<int16_t>(mAmplitude * std::sin(2 * std::numbers::pi * mFrequency * double(mSample) / mSampling));
        }
        return samples;
    });
    return true;
}

}  // namespace testreceiver
