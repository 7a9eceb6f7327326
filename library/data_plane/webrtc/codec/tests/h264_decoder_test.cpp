/*
 * Runs the H.264 decoder on streams made by the project's own encoder. The helpers encode
 * synthetic desktop pictures, wrap the resulting bytes as images and collect what the decoder
 * hands to its callback. On top of that the tests measure picture quality after a round trip,
 * check when a decoding session is kept or replaced, and provoke late failures and stalls through
 * the session's testing hooks. Decoded pictures arrive asynchronously, so a return value of 0 from
 * decode means accepted, and the tests wait for the callback before they look at pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "video_testing/codec_pictures.h"
#include "libyuv/convert.h"
#include "log_lines.h"
#include "modules/video_coding/include/video_error_codes.h"

using namespace DataPlaneWebrtc;
using codectest::EncodedOutput;

namespace {

// Encodes pictures with our encoder; the frames come back as Annex B bytes.
std::vector<EncodedOutput::Frame> encodeAll(const std::vector<rtc::scoped_refptr<webrtc::I420Buffer>>& pictures,
                                            uint32_t startKbit, const char* profile = "640c1f") {
    auto encoder = std::make_shared<RTCVideoEncoderH264>(
        RTCVideoCodecInfo(kRTCVideoCodecH264Name, RTCVideoCodecInfo::Parameters{{"profile-level-id", profile}}));
    EncodedOutput output;
    encoder->setCallback(output.callback());
    RTCVideoEncoderSettings settings;
    settings.setName(std::string(kRTCVideoCodecH264Name));
    settings.setWidth(uint16_t(pictures[0]->width()));
    settings.setHeight(uint16_t(pictures[0]->height()));
    settings.setStartBitrate(startKbit);
    EXPECT_EQ(encoder->startEncodeWithSettings(&settings, 1), 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        codectest::waitForRoom(*encoder);
        // The two clocks describe the same pace of about 30 pictures a second: 3000 ticks of the
        // 90 kHz RTP clock are 33.3 ms, next to steps of 33.
        EXPECT_EQ(encoder->encode(codectest::i420Frame(pictures[i], int64_t(i) * 33, uint32_t(i * 3000)), nullptr, nullptr), 0);
    }
    // encode returning 0 does not mean the frame is ready, so all frames are awaited before the
    // encoder is released.
    EXPECT_TRUE(output.waitFor(pictures.size(), 120000));
    // output is declared after encoder and so is destroyed first; the encoder is released while
    // the object its callback writes to still exists.
    encoder->releaseEncoder();
    return output.frames;
}

RTCEncodedImage imageOf(const std::vector<uint8_t>& bytes, uint32_t timestamp) {
    RTCEncodedImage image;
    // Create copies the bytes, so the image does not depend on the vector staying alive.
    image.setBuffer(webrtc::EncodedImageBuffer::Create(bytes.data(), bytes.size()));
    image.setTimeStamp(timestamp);
    return image;
}

// Collects decoded frames under a mutex, since the callback runs on another thread than the test.
// It keeps the frames themselves, so their pixel buffers stay taken from the decoder's pool for as
// long as they are held.
struct Decoded {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<RTCVideoFrame>> frames;
    RTCVideoDecoderCallback callback() {
        return [this](const std::shared_ptr<RTCVideoFrame>& frame) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.push_back(frame);
            changed.notify_all();
        };
    }
    // n counts the frames since the object was created, not new ones. Returns false after 60
    // seconds, so a lost frame fails the test instead of hanging it.
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return frames.size() >= n; });
    }
};

// PSNR of the luma of each decoded frame against its source picture.
std::vector<double> roundTripPsnr(const std::vector<rtc::scoped_refptr<webrtc::I420Buffer>>& pictures, uint32_t startKbit) {
    auto encoded = encodeAll(pictures, startKbit);
    RTCVideoDecoderH264 decoder;
    // Copies of the pictures: the decoder's own buffers go back to its (bounded) pool at once.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<RTCI420Buffer>> copies;
    decoder.setCallback([&](const std::shared_ptr<RTCVideoFrame>& frame) {
        // The conversion is done before taking the lock, so that the mutex is held only to store
        // the result.
        auto copy = frame->buffer()->toI420();
        std::lock_guard<std::mutex> lock(mutex);
        copies.push_back(std::move(copy));
        changed.notify_all();
    });
    for (const auto& f : encoded) EXPECT_EQ(decoder.decode(imageOf(f.bytes, f.timestamp), false, nullptr, 0), 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return copies.size() >= encoded.size(); }));
    }
    // All copies have been awaited by now, and with the decoder released the loop below reads them
    // without the lock.
    decoder.releaseDecoder();
    std::vector<double> psnr;
    // Bounded by both lists, so missing frames give a shorter result, which the callers catch by
    // comparing sizes.
    for (size_t i = 0; i < copies.size() && i < pictures.size(); ++i) {
        auto i420 = copies[i];
        psnr.push_back(codectest::lumaPsnr(i420->dataY(), i420->strideY(), pictures[i]->DataY(), pictures[i]->StrideY(),
                                           pictures[i]->width(), pictures[i]->height()));
    }
    return psnr;
}

}  // namespace

TEST(H264RoundTrip, ScrollingDesktopAt4MbitPerSecond) {
    std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> pictures;
    for (int i = 0; i < 45; ++i) pictures.push_back(codectest::desktopPicture(1920, 1080, i * 6));
    // Start rate 20,000 kbit/s: a target of 4 Mbit/s.
    auto psnr = roundTripPsnr(pictures, 20000);
    ASSERT_EQ(psnr.size(), pictures.size());
    double sum = 0, minimum = 99;
    // The mean alone could hide a single broken picture, so the worst one has its own, lower
    // limit.
    for (double p : psnr) sum += p, minimum = std::min(minimum, p);
    std::printf("scrolling 1080p at 4 Mbit/s: mean PSNR %.2f dB, minimum %.2f dB\n", sum / psnr.size(), minimum);
    EXPECT_GE(sum / psnr.size(), 32.0);
    EXPECT_GE(minimum, 28.0);
}

TEST(H264RoundTrip, StaticDesktopAndOddSizes) {
    // Thirty references to one picture, not thirty copies. Only the last frame is held to the
    // limit, after the encoder has had the whole run to refine an unchanging picture.
    std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> still(30, codectest::desktopPicture(1920, 1080, 0));
    auto psnr = roundTripPsnr(still, 20000);
    ASSERT_EQ(psnr.size(), still.size());
    EXPECT_GE(psnr.back(), 40.0);

    // An odd size is padded to even for the encoder; the picture keeps its content.
    std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> odd(10, codectest::desktopPicture(1439, 1079, 0));
    auto oddPsnr = roundTripPsnr(odd, 20000);
    ASSERT_EQ(oddPsnr.size(), odd.size());
    EXPECT_GE(oddPsnr.back(), 32.0);
}

TEST(H264Decoder, SessionsFollowTheParameterSets) {
    std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> small, large;
    for (int i = 0; i < 3; ++i) small.push_back(codectest::desktopPicture(320, 240, i));
    large.push_back(codectest::desktopPicture(640, 480, 0));
    auto a = encodeAll(small, 300);
    auto a2 = encodeAll(small, 300);  // another stream with the same parameter sets
    auto b = encodeAll(large, 300);
    // The tests below rely on this: the first frame is a key picture and the second depends on it.
    ASSERT_EQ(a[0].frameType, 3u);
    ASSERT_EQ(a[1].frameType, 4u);

    // The lines are compared as a complete list further down, so an additional warning would fail
    // the test as well.
    codectest::LogLines log(rtc::LS_WARNING);
    RTCVideoDecoderH264 decoder;
    Decoded decoded;
    decoder.setCallback(decoded.callback());
    EXPECT_EQ(decoder.startDecodeWithNumberOfCores(4), 0);
    EXPECT_EQ(decoder.startDecodeWithSettings(nullptr, 2), 0);
    // No parameter sets yet: nothing to decode with, and no session.
    EXPECT_EQ(decoder.decode(imageOf(a[1].bytes, 1), false, nullptr, 0), WEBRTC_VIDEO_CODEC_ERROR);
    EXPECT_EQ(decoder.session(), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Missing video format. Frame with sps/pps required."});

    // The key picture brings the parameter sets, which creates the first session; the delta
    // picture after it reuses that session.
    EXPECT_EQ(decoder.decode(imageOf(a[0].bytes, 100), false, nullptr, 0), 0);
    EXPECT_EQ(decoder.decode(imageOf(a[1].bytes, 200), false, nullptr, 0), 0);
    // A key picture from another stream does not count as a change by itself, only different
    // parameter sets do.
    EXPECT_EQ(decoder.decode(imageOf(a2[0].bytes, 300), false, nullptr, 0), 0);
    EXPECT_EQ(decoder.sessionsCreated(), 1) << "same parameter sets, same session";
    EXPECT_EQ(decoder.decode(imageOf(b[0].bytes, 400), false, nullptr, 0), 0);
    EXPECT_EQ(decoder.sessionsCreated(), 2) << "a new size resets the session";
    ASSERT_TRUE(decoded.waitFor(4));
    // The values passed in with the images must come back with the pictures, in decoding order and
    // across the change of session.
    std::vector<int32_t> timestamps;
    for (const auto& f : decoded.frames) timestamps.push_back(f->timeStamp());
    EXPECT_EQ(timestamps, (std::vector<int32_t>{100, 200, 300, 400}));
    EXPECT_EQ(decoded.frames[3]->width(), 640);
    EXPECT_EQ(decoded.frames[0]->rotation(), 0);
    // The decoder delivers pixel buffers and not planar copies; the cast gives null for any other
    // kind of buffer.
    auto* pixels = dynamic_cast<RTCCVPixelBuffer*>(decoded.frames[0]->buffer().get());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->pixelBuffer()->pixelFormat(), kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);

    // Release, then a key picture starts again.
    EXPECT_EQ(decoder.releaseDecoder(), 0);
    EXPECT_EQ(decoder.session(), nullptr);
    // The callback is set again after the release, and decoding resumes with a[0], which carries
    // the parameter sets a new session is made from.
    decoder.setCallback(decoded.callback());
    EXPECT_EQ(decoder.decode(imageOf(a[0].bytes, 500), false, nullptr, 0), 0);
    ASSERT_TRUE(decoded.waitFor(5));
    EXPECT_EQ(decoder.implementationName(), "VideoToolbox");
}

// Encoded frames of a few pictures, and a decoder that has decoded the first of them.
struct DecodingStarted {
    DecodingStarted(int count, int w, int h, int scrollStep) {
        std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> pictures;
        for (int i = 0; i < count; ++i) pictures.push_back(codectest::desktopPicture(w, h, i * scrollStep));
        frames = encodeAll(pictures, 300);
        decoder.setCallback(decoded.callback());
        EXPECT_EQ(decoder.decode(imageOf(frames[0].bytes, 0), false, nullptr, 0), 0);
        // Once the first picture has arrived a session exists, so the tests can use session() and
        // its hooks without checking for null.
        EXPECT_TRUE(decoded.waitFor(1));
    }
    std::vector<EncodedOutput::Frame> frames;
    RTCVideoDecoderH264 decoder;
    Decoded decoded;
};

TEST(H264Decoder, AnAsynchronousFailureFailsExactlyTheNextDecode) {
    DecodingStarted started(5, 320, 240, 2);
    auto& [frames, decoder, decoded] = started;
    ASSERT_EQ(decoded.frames.size(), 1u);
    decoder.session()->FailNextFrameForTesting();
    ASSERT_EQ(decoder.decode(imageOf(frames[1].bytes, 1), false, nullptr, 0), 0);  // fails later, on the session thread
    // Let the failure arrive: the next call reports it.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (decoded.frames.size() == 1) break;
    }
    // A failure offers nothing to wait on here, so a pause gives the session thread time to record
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    codectest::LogLines log(rtc::LS_WARNING);
    // The error belongs to frame 1, but it is reported on the call for frame 2, because the
    // earlier call had already returned 0.
    EXPECT_EQ(decoder.decode(imageOf(frames[2].bytes, 2), false, nullptr, 0), WEBRTC_VIDEO_CODEC_ERROR);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Last frame decode failed."});
    // One report clears the failure, so the call after it is accepted again.
    EXPECT_EQ(decoder.decode(imageOf(frames[3].bytes, 3), false, nullptr, 0), 0);
    // A key picture right after a failure still answers -1, but is decoded, so the picture recovers.
    decoder.session()->FailNextFrameForTesting();
    ASSERT_EQ(decoder.decode(imageOf(frames[4].bytes, 4), false, nullptr, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Counted before the call, so that the wait below asks for exactly one more picture than has
    // arrived so far.
    const size_t before = decoded.frames.size();
    // Frame 0 is the key picture of the stream. It is sent again with the unused timestamp 9, so
    // the last check can tell its picture from the earlier ones.
    EXPECT_EQ(decoder.decode(imageOf(frames[0].bytes, 9), false, nullptr, 0), WEBRTC_VIDEO_CODEC_ERROR);
    ASSERT_TRUE(decoded.waitFor(before + 1));
    EXPECT_EQ(decoded.frames.back()->timeStamp(), 9);
}

TEST(H264Decoder, AStalledDecoderHoldsAFewFramesAndItsPoolStaysBounded) {
    DecodingStarted started(10, 160, 120, 1);
    auto& [frames, decoder, decoded] = started;
    ASSERT_EQ(decoded.frames.size(), 1u);

    // A stalled session: the caller is held once two samples are in it, instead of queueing more.
    codectest::Gate gate;
    // The session blocks in this hook until the gate opens, which keeps submitted samples in
    // flight.
    decoder.session()->SetDecodeHookForTesting([&] { gate.wait(); });
    std::atomic<int> returned{0};
    // The third decode call blocks until the gate opens, and the gate is opened from the test's
    // thread, so the calls need a thread of their own.
    std::thread feeder([&] {
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(decoder.decode(imageOf(frames[i].bytes, uint32_t(i)), false, nullptr, 0), 0);
            ++returned;
        }
    });
    while (returned.load() < 2) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the third call has had its chance
    // Frames 1 and 2 were accepted and the call for frame 3 is still being held, so the count
    // stays at two.
    EXPECT_EQ(returned.load(), 2);
    EXPECT_EQ(decoder.session()->FramesInFlight(), kMaxFramesInFlight);
    gate.open();
    feeder.join();
    // Four pictures: the one from the setup and the three from the feeder.
    ASSERT_TRUE(decoded.waitFor(4));

    // Every picture of the pool still held by the engine: the next one is lost and reported, so
    // the call after it asks for a key picture; the pool does not grow.
    for (int i = 4; i < 4 + int(VTDecompressionSession::kPoolBuffers) - 4; ++i)
        ASSERT_EQ(decoder.decode(imageOf(frames[i].bytes, uint32_t(i)), false, nullptr, 0), 0);
    // decoded still holds every picture, so each one occupies a buffer. Frames 0 to 3 take four,
    // and the loop takes the rest of the pool. The fixed index 8 below continues the sequence when
    // kPoolBuffers is 8: the loop then sends frames 4 to 7. Changing the pool size means changing
    // these indices and the number of encoded frames.
    ASSERT_TRUE(decoded.waitFor(VTDecompressionSession::kPoolBuffers));
    codectest::LogLines log(rtc::LS_WARNING);
    // Accepted with 0, because the lack of a free buffer shows only later, during decoding.
    ASSERT_EQ(decoder.decode(imageOf(frames[8].bytes, 8), false, nullptr, 0), 0);
    while (decoder.session()->FramesInFlight() > 0) std::this_thread::yield();
    // Nothing is in flight any more and the count has not moved, so the picture was dropped and is
    // not merely late.
    EXPECT_EQ(decoded.frames.size(), VTDecompressionSession::kPoolBuffers);
    EXPECT_EQ(decoder.decode(imageOf(frames[9].bytes, 9), false, nullptr, 0), WEBRTC_VIDEO_CODEC_ERROR);
    const auto lines = log.lines();
    // Searched for instead of comparing the whole list, since the failed call before it may log a
    // line too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "every decoded picture buffer is still in use: picture dropped"),
              lines.end());
    // The hook refers to gate, which is destroyed before started. Releasing the decoder here ends
    // the session while gate still exists.
    decoder.releaseDecoder();
}
