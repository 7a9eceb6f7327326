/*
 * Feeds synthetic I420 frames of known sample values to a video sink and reads single samples back
 * from its two-plane pixel buffer. The helpers build frames of one colour, and a pair of readers
 * lock the buffer around each access, since its base address is null while unlocked. The expected
 * numbers follow the video-to-full-range conversion: luma is (Y - 16) * 255 / 219 and chroma is (C
 * - 128) * 255 / 224 + 128, rounded and clamped to 0..255. The tests rely on frame order, because
 * one sink keeps the same buffer from frame to frame and an earlier picture could show through a
 * later one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "api/video/i420_buffer.h"
#include "receiver/video_sink_implement.h"
#include "rtc_base/logging.h"
#include "rtc_base/time_utils.h"

using DataPlaneWebrtc::PixelBufferRef;
using DataPlaneWebrtc::VideoSinkImplement;

namespace {

// The frame carries time 0 and no colour space. The zero keeps the frame's own time from passing
// for the clock reading the callback test expects, and a frame without a colour space is converted
// as video range.
webrtc::VideoFrame solidFrame(rtc::scoped_refptr<webrtc::VideoFrameBuffer> buffer) {
    return webrtc::VideoFrame::Builder().set_video_frame_buffer(buffer).set_timestamp_us(0).build();
}

// Fills whole strides, padding included. Chroma rows round up, so an odd height such as 5 gets 3
// rows and the last luma row still has chroma.
rtc::scoped_refptr<webrtc::I420Buffer> solidI420(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
    auto b = webrtc::I420Buffer::Create(w, h);
    std::memset(b->MutableDataY(), y, size_t(b->StrideY()) * h);
    std::memset(b->MutableDataU(), u, size_t(b->StrideU()) * ((h + 1) / 2));
    std::memset(b->MutableDataV(), v, size_t(b->StrideV()) * ((h + 1) / 2));
    return b;
}

// A buffer the engine cannot read directly: only its I420 form, on request.
class OpaqueBuffer : public webrtc::VideoFrameBuffer {
public:
    explicit OpaqueBuffer(rtc::scoped_refptr<webrtc::I420Buffer> inner) : mInner(inner) {}
    Type type() const override { return Type::kNative; }
    int width() const override { return mInner->width(); }
    int height() const override { return mInner->height(); }
    rtc::scoped_refptr<webrtc::I420BufferInterface> ToI420() override {
        // Counted so that a test can require exactly one conversion per frame; the inner buffer is
        // handed out as it is, without a copy.
        ++conversions;
        return mInner;
    }
    std::atomic<int> conversions{0};

private:
    rtc::scoped_refptr<webrtc::I420Buffer> mInner;
};

struct Seen {
    int calls = 0;
    void* address = nullptr;
    unsigned long time = 0;
    bool lockedDuringCall = false;
};

uint8_t lumaAt(const PixelBufferRef& b, int x, int y) {
    b->LockBaseAddress(DataPlaneWebrtc::kCVPixelBufferLock_ReadOnly);
    uint8_t v = b->baseAddressOfPlane(0)[y * b->bytesPerRowOfPlane(0) + x];
    b->UnlockBaseAddress(DataPlaneWebrtc::kCVPixelBufferLock_ReadOnly);
    return v;
}

// Takes luma coordinates, like lumaAt. Chroma is halved both ways and stored as interleaved U, V
// pairs, so (10, 10) with component 1 reads byte 11 of row 5; component 0 is U and 1 is V.
uint8_t chromaAt(const PixelBufferRef& b, int x, int y, int component) {
    b->LockBaseAddress(DataPlaneWebrtc::kCVPixelBufferLock_ReadOnly);
    uint8_t v = b->baseAddressOfPlane(1)[(y / 2) * b->bytesPerRowOfPlane(1) + (x / 2) * 2 + component];
    b->UnlockBaseAddress(DataPlaneWebrtc::kCVPixelBufferLock_ReadOnly);
    return v;
}

}  // namespace

TEST(VideoSinkImplement, WritesNV12AndCallsBackWhileLocked) {
    Seen seen;
    VideoSinkImplement* sinkPointer = nullptr;
    VideoSinkImplement sink([&](void* address, unsigned long time) {
        ++seen.calls;
        seen.address = address;
        seen.time = time;
        // The callback's address points to the sink's own buffer reference, not to pixels, hence
        // the cast and the later comparison with the address of pixelBuffer().
        auto& buffer = *static_cast<PixelBufferRef*>(address);
        seen.lockedDuringCall = buffer->baseAddress() != nullptr;
    });
    sinkPointer = &sink;
    ASSERT_NE(sink.pixelBuffer(), nullptr);
    EXPECT_EQ(sink.pixelBuffer()->pixelFormat(), DataPlaneWebrtc::kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    // Read before the frame goes in, in nanoseconds, so the time given to the callback must be on
    // the same clock and no earlier.
    const unsigned long before = static_cast<unsigned long>(rtc::TimeNanos());
    sink.OnFrame(solidFrame(solidI420(1920, 1080, 200, 60, 90)));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.address, static_cast<const void*>(&sinkPointer->pixelBuffer()));
    EXPECT_GE(seen.time, before);
    EXPECT_TRUE(seen.lockedDuringCall);
    EXPECT_EQ(sink.pixelBuffer()->baseAddress(), nullptr) << "unlocked after the call";
    // Video range in, the full range the buffer announces out.
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1919, 1079), 214);
    // U is (60 - 128) * 255 / 224 + 128 = 50.6, giving 51, and V from 90 is 84.7, giving 85.
    // Unequal values also reveal swapped components.
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 10, 10, 0), 51);
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 10, 10, 1), 85);

    // A native frame is converted to I420 first.
    auto opaque = rtc::make_ref_counted<OpaqueBuffer>(solidI420(1920, 1080, 50, 128, 128));
    sink.OnFrame(solidFrame(opaque));
    EXPECT_EQ(opaque->conversions.load(), 1);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 5, 5), 40);

    // After unregistering, frames are still written, but nothing is called.
    sink.UnRegisterFrameCallback();
    sink.OnFrame(solidFrame(solidI420(1920, 1080, 77, 128, 128)));
    // Still 2, from the two frames before unregistering, while the luma of 71 (from 77) shows that
    // the third was written.
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 5, 5), 71);
    EXPECT_EQ(sink.pixelBuffer()->baseAddress(), nullptr);
}

TEST(VideoSinkImplement, SmallerFramesGetBlackAroundThemLargerOnesAreScaled) {
    int calls = 0;
    VideoSinkImplement sink([&](void*, unsigned long) { ++calls; });
    // A bright full-size frame first, so that anything the next one fails to clear reads 214
    // instead of black.
    sink.OnFrame(solidFrame(solidI420(1920, 1080, 200, 60, 90)));
    sink.OnFrame(solidFrame(solidI420(1280, 720, 100, 128, 128)));
    // The last pixel of the unscaled 1280x720 picture, which sits at the top left; the next two
    // checks lie just right of it and just below it.
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1279, 719), 98);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1280, 100), 0) << "stale pixels beside a smaller frame";
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 100, 720), 0);
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 1500, 900, 0), 128);

    // Larger than the buffer: scaled into it, nothing written past its planes.
    sink.OnFrame(solidFrame(solidI420(3840, 2400, 150, 128, 128)));
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1727, 1079), 156);  // 3840x2400 fits as 1728x1080
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1800, 500), 0);
    // The width limits this one: 1920 / 4000 = 0.48 makes it 1920x48, so row 40 is picture and row
    // 60 is border. Row 60 held 156 from the frame before, so the 0 also proves it was cleared.
    sink.OnFrame(solidFrame(solidI420(4000, 100, 90, 128, 128)));
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1919, 40), 86);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 100, 60), 0);
    EXPECT_EQ(calls, 4);
}

TEST(VideoSinkImplement, LockFailureDropsTheFrame) {
    int calls = 0;
    VideoSinkImplement sink([&](void*, unsigned long) { ++calls; });
    class Lines : public rtc::LogSink {
    public:
        void OnLogMessage(const std::string& m) override { lines.push_back(m); }
        std::vector<std::string> lines;
    } log;
    rtc::LogMessage::AddLogToStream(&log, rtc::LS_ERROR);
    sink.pixelBuffer()->failLocksForTesting(true);
    sink.OnFrame(solidFrame(solidI420(64, 64, 1, 2, 3)));
    // The stream list keeps a plain pointer to the local log, so it must be removed before the log
    // goes out of scope.
    rtc::LogMessage::RemoveLogToStream(&log);
    EXPECT_EQ(calls, 0);
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("VideoSinkImplement::Failed to lock base address: -6660"), std::string::npos);
}

TEST(VideoSinkImplement, VideoRangeComesOutFullRangeAndTheBorderIsThePicturesBlack) {
    VideoSinkImplement sink([](void*, unsigned long) {});
    // A grey ramp over the whole video range (and a little beyond it, as decoders do give), in a
    // picture smaller than the buffer.
    auto ramp = webrtc::I420Buffer::Create(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) ramp->MutableDataY()[y * ramp->StrideY() + x] = uint8_t(x);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            // U rises while V falls, so a mix-up of the two planes cannot pass.
            ramp->MutableDataU()[y * ramp->StrideU() + x] = uint8_t(x * 2);
            ramp->MutableDataV()[y * ramp->StrideV() + x] = uint8_t(255 - x * 2);
        }
    sink.OnFrame(solidFrame(ramp));
    for (int x = 0; x < 256; ++x) {
        const double full = std::clamp((x - 16) * 255.0 / 219.0, 0.0, 255.0);
        // One step of tolerance leaves the rounding open. Inputs below 16 must clamp to 0 and
        // those above 235 to 255 instead of wrapping around.
        EXPECT_NEAR(lumaAt(sink.pixelBuffer(), x, 10), full, 1.0) << "luma " << x;
    }
    for (int x = 0; x < 128; ++x) {
        const double u = std::clamp((x * 2 - 128) * 255.0 / 224.0 + 128.0, 0.0, 255.0);
        const double v = std::clamp((255 - x * 2 - 128) * 255.0 / 224.0 + 128.0, 0.0, 255.0);
        EXPECT_NEAR(chromaAt(sink.pixelBuffer(), x * 2, 10, 0), u, 1.0) << "chroma " << x;
        EXPECT_NEAR(chromaAt(sink.pixelBuffer(), x * 2, 10, 1), v, 1.0) << "chroma " << x;
    }
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 16, 10), 0);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 235, 10), 255);

    // Black in the picture (video-range 16, neutral chroma) and the border around it: one black.
    sink.OnFrame(solidFrame(solidI420(640, 360, 16, 128, 128)));
    // (320, 180) is inside the 640x360 picture and (1000, 800) is in the border. Comparing them
    // catches a visible edge, and the later check against 0 fixes which black it is.
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 320, 180), lumaAt(sink.pixelBuffer(), 1000, 800));
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 320, 180, 0), chromaAt(sink.pixelBuffer(), 1000, 800, 0));
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 320, 180, 1), chromaAt(sink.pixelBuffer(), 1000, 800, 1));
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 1000, 800), 0);

    // A frame that says it is full range already is copied as it is.
    webrtc::VideoFrame full = solidFrame(solidI420(1920, 1080, 200, 60, 90));
    // Only the declared range differs from the first test's frame: there 200 became 214 and 60
    // became 51, here both stay as they are.
    full.set_color_space(webrtc::ColorSpace(webrtc::ColorSpace::PrimaryID::kBT709, webrtc::ColorSpace::TransferID::kBT709,
                                            webrtc::ColorSpace::MatrixID::kBT709, webrtc::ColorSpace::RangeID::kFull));
    sink.OnFrame(full);
    EXPECT_EQ(lumaAt(sink.pixelBuffer(), 5, 5), 200);
    EXPECT_EQ(chromaAt(sink.pixelBuffer(), 10, 10, 0), 60);
}
