/*
 * Checks the layer that presents the H.264 codec through WebRTC's own factory, encoder and decoder
 * interfaces. The factory test covers the offered formats and which requests are refused. The
 * adapter tests start an encoder with InitEncode, register a Collect sink, feed frames and wait on
 * the sink, since results can arrive on another thread. Together they follow timestamps, rates,
 * playout delay and drops through the adapters, and check that nothing arrives once an adapter has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "codec/h264_factories.h"
#include "video_testing/codec_pictures.h"
#include "modules/video_coding/include/video_error_codes.h"

using namespace DataPlaneWebrtc;

// Both factories must list the same two formats in the same order. The parameter count is checked
// too, so an extra parameter would fail the test as surely as an absent one.
TEST(H264Factories, OfferOnlyH264WithTheProfiles) {
    auto encoders = CreateH264VideoEncoderFactory();
    auto formats = encoders->GetSupportedFormats();
    ASSERT_EQ(formats.size(), 2u);
    const char* profiles[] = {"640c28", "42e028"};  // level 4.0: the 1920x1080 capture
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(formats[i].name, "H264");
        EXPECT_EQ(formats[i].parameters.at("profile-level-id"), profiles[i]);
        EXPECT_EQ(formats[i].parameters.at("level-asymmetry-allowed"), "1");
        EXPECT_EQ(formats[i].parameters.at("packetization-mode"), "1");
        EXPECT_EQ(formats[i].parameters.size(), 3u);
    }
    auto decoders = CreateH264VideoDecoderFactory();
    auto decoderFormats = decoders->GetSupportedFormats();
    EXPECT_EQ(decoderFormats, formats);

    EXPECT_EQ(decoders->CreateVideoDecoder(webrtc::SdpVideoFormat("VP8")), nullptr);
    // Codec names are matched with their case here: "h264" is refused although "H264" is accepted.
    EXPECT_EQ(decoders->CreateVideoDecoder(webrtc::SdpVideoFormat("h264")), nullptr);
    // This profile is not among the offered formats, yet the decoder is created: for decoding, the
    // name decides and the profile does not narrow the choice.
    webrtc::SdpVideoFormat::Parameters any{{"profile-level-id", "4d001f"}};
    auto decoder = decoders->CreateVideoDecoder(webrtc::SdpVideoFormat("H264", any));
    ASSERT_NE(decoder, nullptr);
    EXPECT_STREQ(decoder->ImplementationName(), "VideoToolbox");
    EXPECT_EQ(encoders->CreateVideoEncoder(webrtc::SdpVideoFormat("VP8")), nullptr);

    // Uses the first offered format as it stands, so what the factory advertises is shown to be
    // something it can also create.
    auto encoder = encoders->CreateVideoEncoder(formats[0]);
    ASSERT_NE(encoder, nullptr);
    auto info = encoder->GetEncoderInfo();
    EXPECT_EQ(info.implementation_name, "VideoToolbox");
    // Lets the engine hand over native buffers as they are, without first converting them to I420.
    EXPECT_TRUE(info.supports_native_handle);
    EXPECT_TRUE(info.is_hardware_accelerated);
    ASSERT_TRUE(info.scaling_settings.thresholds.has_value());
    EXPECT_EQ(info.scaling_settings.thresholds->low, 20);
    EXPECT_EQ(info.scaling_settings.thresholds->high, 32);
}

namespace {

// Receives both encoded and decoded output, so one sink serves a whole round trip. Every callback
// locks the mutex before it touches a vector, because callbacks may run on other threads than the
// test.
class Collect : public webrtc::EncodedImageCallback, public webrtc::DecodedImageCallback {
public:
    Result OnEncodedImage(const webrtc::EncodedImage& image, const webrtc::CodecSpecificInfo* info) override {
        std::lock_guard<std::mutex> lock(mutex);
        encoded.push_back(webrtc::EncodedImage(image));
        // Copying an EncodedImage shares its data buffer. Replacing that with a fresh copy of the
        // bytes keeps the stored image independent of whatever the encoder later does with its
        // own.
        encoded.back().SetEncodedData(webrtc::EncodedImageBuffer::Create(image.data(), image.size()));
        // Absent codec information is stored as the generic type, so codecTypes keeps one entry
        // per image and a test expecting H.264 fails visibly.
        codecTypes.push_back(info ? info->codecType : webrtc::kVideoCodecGeneric);
        changed.notify_all();
        return Result(Result::OK);
    }
    // Does not wake waiters: the drop reasons are read directly under the lock, and no test waits
    // for them.
    void OnDroppedFrame(DropReason reason) override {
        std::lock_guard<std::mutex> lock(mutex);
        dropReasons.push_back(reason);
    }
    int32_t Decoded(webrtc::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mutex);
        decoded.push_back(frame);
        changed.notify_all();
        return 0;
    }
    // The condition is evaluated with the mutex held, so it may read the vectors but must not lock
    // the mutex itself. Returns false if it still does not hold after 30 seconds, so a lost frame
    // fails the test instead of hanging it.
    template <typename F>
    bool waitUntil(F condition) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<webrtc::EncodedImage> encoded;
    std::vector<webrtc::VideoCodecType> codecTypes;
    std::vector<webrtc::VideoFrame> decoded;
    std::vector<DropReason> dropReasons;
};

}  // namespace

TEST(H264Adapters, EncodeAndDecodeThroughTheEnginesInterfaces) {
    // The factory is a temporary that is gone after this statement, so the encoder has to work
    // without it.
    auto encoder = CreateH264VideoEncoderFactory()->CreateVideoEncoder(
        webrtc::SdpVideoFormat("H264", {{"profile-level-id", "42e01f"}, {"packetization-mode", "1"}}));
    auto decoder = CreateH264VideoDecoderFactory()->CreateVideoDecoder(webrtc::SdpVideoFormat("H264"));
    Collect sink;
    webrtc::VideoCodec codec;
    codec.codecType = webrtc::kVideoCodecH264;
    codec.width = 320;
    codec.height = 240;
    // The last two settings are one core and a maximum payload of 1200 bytes.
    ASSERT_EQ(encoder->InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)), 0);
    ASSERT_EQ(encoder->RegisterEncodeCompleteCallback(&sink), 0);
    webrtc::VideoBitrateAllocation allocation;
    allocation.SetBitrate(0, 0, 2500999);
    encoder->SetRates(webrtc::VideoEncoder::RateControlParameters(allocation, 30.0));

    std::vector<webrtc::VideoFrameType> key = {webrtc::VideoFrameType::kVideoFrameKey};
    std::vector<webrtc::VideoFrameType> delta = {webrtc::VideoFrameType::kVideoFrameDelta};
    for (int i = 0; i < 3; ++i) {
        webrtc::VideoFrame frame = webrtc::VideoFrame::Builder()
                                       .set_video_frame_buffer(codectest::desktopPicture(320, 240, i))
                                       .set_timestamp_us(1234567 + i * 33000)
                                       .set_timestamp_rtp(9000 + i * 3000)
                                       .build();
        // One at a time, as the engine's rate would give them: the session holds two frames at
        // most, and one given while two are in it is left out (a busy machine is slow to finish
        // the last), so the next goes in once the last one is out.
        ASSERT_TRUE(sink.waitUntil([&] { return sink.encoded.size() >= size_t(i); }));
        ASSERT_EQ(encoder->Encode(frame, i == 0 ? &key : &delta), 0);
    }
    ASSERT_TRUE(sink.waitUntil([&] { return sink.encoded.size() == 3; }));
    EXPECT_EQ(sink.encoded[0]._frameType, webrtc::VideoFrameType::kVideoFrameKey);
    EXPECT_EQ(sink.encoded[1]._frameType, webrtc::VideoFrameType::kVideoFrameDelta);
    // The third frame's RTP time: 9000 + 2 x 3000.
    EXPECT_EQ(sink.encoded[2].Timestamp(), 15000u);
    // 1,234,567 microseconds, cut to whole milliseconds.
    EXPECT_EQ(sink.encoded[0].capture_time_ms_, 1234);
    EXPECT_EQ(sink.codecTypes[0], webrtc::kVideoCodecH264);

    ASSERT_TRUE(decoder->Configure(webrtc::VideoDecoder::Settings()));
    ASSERT_EQ(decoder->RegisterDecodeCompleteCallback(&sink), 0);
    // Walks the encoded images without the lock: all three are in and no encode is running, and
    // the decoder's callback writes to a different vector.
    for (const auto& image : sink.encoded) ASSERT_EQ(decoder->Decode(image, false, 0), 0);
    ASSERT_TRUE(sink.waitUntil([&] { return sink.decoded.size() == 3; }));
    // The second frame's RTP time, 9000 + 3000, has survived both the encoder and the decoder.
    EXPECT_EQ(sink.decoded[1].timestamp(), 12000u);
    // The capture time does not survive the round trip: the decoded frame identifies itself by its
    // RTP timestamp alone.
    EXPECT_EQ(sink.decoded[0].timestamp_us(), 0);
    EXPECT_EQ(sink.decoded[0].video_frame_buffer()->type(), webrtc::VideoFrameBuffer::Type::kNative);
    auto i420 = sink.decoded[0].video_frame_buffer()->ToI420();
    ASSERT_NE(i420, nullptr);
    EXPECT_EQ(i420->width(), 320);

    // A decoded (native) frame goes back to the encoder with the very same codec-layer buffer.
    auto rtcFrame = NativeFrameToRtcFrame(sink.decoded[0]);
    // The static_cast relies on the kNative check above and on this decoder being the source of
    // the buffer; for an I420 buffer it would be undefined behaviour.
    auto* native = static_cast<NativeFrameBuffer*>(sink.decoded[0].video_frame_buffer().get());
    // Compares the buffers' identity, not their contents, so a conversion or copy on the way back
    // would fail here.
    EXPECT_EQ(rtcFrame->buffer(), native->buffer());
    EXPECT_EQ(encoder->Release(), 0);
    EXPECT_EQ(decoder->Release(), 0);
}

// A shared screen asks the far end for no playout delay, with a small maximum (0 and 0 would make
// it drop all but the newest of pictures that come together); camera-like video asks for nothing.
TEST(H264Adapters, ScreenShareFramesAskForNoPlayoutDelayWithASmallMaximum) {
    // Pairs each codec mode with the delay expected on its encoded image. Only the mode differs
    // between the two runs, so it alone accounts for the difference in delay.
    struct Case {
        webrtc::VideoCodecMode mode;
        webrtc::VideoPlayoutDelay playoutDelay;  // unset: (-1, -1)
    };
    for (const Case& c : {Case{webrtc::VideoCodecMode::kScreensharing, {0, NativeVideoEncoderH264::kScreenShareMaxPlayoutDelayMs}},
                          Case{webrtc::VideoCodecMode::kRealtimeVideo, {}}}) {
        SCOPED_TRACE(int(c.mode));
        auto encoder = CreateH264VideoEncoderFactory()->CreateVideoEncoder(
            webrtc::SdpVideoFormat("H264", {{"profile-level-id", "42e01f"}, {"packetization-mode", "1"}}));
        Collect sink;
        webrtc::VideoCodec codec;
        codec.codecType = webrtc::kVideoCodecH264;
        codec.mode = c.mode;
        codec.width = 320;
        codec.height = 240;
        ASSERT_EQ(encoder->InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)), 0);
        ASSERT_EQ(encoder->RegisterEncodeCompleteCallback(&sink), 0);
        std::vector<webrtc::VideoFrameType> key = {webrtc::VideoFrameType::kVideoFrameKey};
        ASSERT_EQ(encoder->Encode(webrtc::VideoFrame::Builder()
                                      .set_video_frame_buffer(codectest::desktopPicture(320, 240, 0))
                                      .set_timestamp_us(1234567)
                                      .set_timestamp_rtp(9000)
                                      .build(),
                                  &key),
                  0);
        ASSERT_TRUE(sink.waitUntil([&] { return !sink.encoded.empty(); }));
        // Released before the image is read without the lock, so no callback can still be changing
        // the vector.
        EXPECT_EQ(encoder->Release(), 0);
        EXPECT_EQ(sink.encoded[0].playout_delay_.min_ms, c.playoutDelay.min_ms);
        EXPECT_EQ(sink.encoded[0].playout_delay_.max_ms, c.playoutDelay.max_ms);
    }
    EXPECT_GT(NativeVideoEncoderH264::kScreenShareMaxPlayoutDelayMs, 0);
    EXPECT_LE(NativeVideoEncoderH264::kScreenShareMaxPlayoutDelayMs, 500);  // the far end's low-delay path
}

TEST(H264Adapters, FramesTheEncoderLeavesOutAreReportedAsItsDrops) {
    // Made directly and not through the factory, because the test needs the inner encoder to reach
    // its session. The adapter shares ownership of the same object.
    auto h264 = std::make_shared<RTCVideoEncoderH264>(
        RTCVideoCodecInfo(kRTCVideoCodecH264Name,
                          RTCVideoCodecInfo::Parameters{{"profile-level-id", "42e01f"}, {"packetization-mode", "1"}}));
    NativeVideoEncoderH264 encoder(h264);
    Collect sink;
    webrtc::VideoCodec codec;
    codec.codecType = webrtc::kVideoCodecH264;
    codec.width = 320;
    codec.height = 240;
    codec.startBitrate = 300;
    ASSERT_EQ(encoder.InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)), 0);
    ASSERT_EQ(encoder.RegisterEncodeCompleteCallback(&sink), 0);
    codectest::Gate gate;
    // Set after InitEncode, which creates the session the hook belongs to, and before the first
    // frame, so that no frame can slip through.
    h264->session()->SetEncodeHookForTesting([&] { gate.wait(); });
    for (int i = 0; i < 6; ++i) {
        webrtc::VideoFrame frame = webrtc::VideoFrame::Builder()
                                       .set_video_frame_buffer(codectest::desktopPicture(320, 240, i))
                                       .set_timestamp_us(i * 33000)
                                       .set_timestamp_rtp(i * 3000)
                                       .build();
        // Encode answers 0 for dropped frames as well, so the engine learns of them only through
        // OnDroppedFrame.
        ASSERT_EQ(encoder.Encode(frame, nullptr), 0);
    }
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        // With the gate closed no place becomes free: of 6 frames 2 are held and the other 4 are
        // reported. The reports are expected as soon as the loop ends, without waiting.
        EXPECT_EQ(sink.dropReasons, std::vector<Collect::DropReason>(
                                        6 - kMaxFramesInFlight, Collect::DropReason::kDroppedByEncoder));
    }
    // Has to come before Release, which waits for frames in flight and would otherwise wait on the
    // closed gate.
    gate.open();
    ASSERT_TRUE(sink.waitUntil([&] { return sink.encoded.size() == kMaxFramesInFlight; }));
    EXPECT_EQ(encoder.Release(), 0);
}

// Converts an I420 frame into the codec layer's type. Microseconds become nanoseconds, 1,234,567 x
// 1000 = 1,234,567,000, while the RTP timestamp and the rotation in degrees keep their values.
TEST(H264Adapters, FrameConversions) {
    webrtc::VideoFrame frame = webrtc::VideoFrame::Builder()
                                   .set_video_frame_buffer(webrtc::I420Buffer::Create(64, 32))
                                   .set_timestamp_us(1234567)
                                   .set_timestamp_rtp(4242)
                                   .set_rotation(webrtc::kVideoRotation_180)
                                   .build();
    auto rtcFrame = NativeFrameToRtcFrame(frame);
    ASSERT_NE(rtcFrame, nullptr);
    EXPECT_EQ(rtcFrame->timeStampNs(), 1234567000);
    EXPECT_EQ(rtcFrame->timeStamp(), 4242);
    EXPECT_EQ(rtcFrame->rotation(), 180);
    // The dynamic_cast also checks the kind of buffer: an I420 frame must stay I420 and not be
    // turned into a native pixel buffer.
    auto* i420 = dynamic_cast<RTCI420Buffer*>(rtcFrame->buffer().get());
    ASSERT_NE(i420, nullptr);
    EXPECT_EQ(i420->dataY(), frame.video_frame_buffer()->GetI420()->DataY()) << "shared, not copied";
}

// Keeps a reference to the inner encoder beside the adapter, so that the effect of the engine's
// calls can be read from it. The codec sets no start rate, so the first value checked is the one
// used for this picture size.
TEST(H264Adapters, RatesFromTheEngineReachTheEncoder) {
    auto object = std::make_shared<RTCVideoEncoderH264>(RTCVideoCodecInfo(kRTCVideoCodecH264Name));
    NativeVideoEncoderH264 adapter(object);
    webrtc::VideoCodec codec;
    codec.codecType = webrtc::kVideoCodecH264;
    codec.width = 1920;
    codec.height = 1080;
    ASSERT_EQ(adapter.InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)), 0);
    EXPECT_EQ(object->targetBitrateBps(), 6000000u);  // 30,000 kbit/s above 720p, x 200
    webrtc::VideoBitrateAllocation allocation;
    // The engine speaks in bits per second and the encoder in whole kilobits: 2,500,999 is cut to
    // 2500 kbit/s and reported back as 2,500,000.
    allocation.SetBitrate(0, 0, 2500999);
    adapter.SetRates(webrtc::VideoEncoder::RateControlParameters(allocation, 30.0));
    // No frame has been encoded at this point; the encoder reports the new rate straight away.
    EXPECT_EQ(object->encoderBitrateBps(), 2500000u);
}

TEST(H264Adapters, NothingIsDeliveredAfterTheAdapterIsGone) {
    // Declared outside the block so that it outlives the encoder, whose last frames are still
    // delivered into it during destruction.
    Collect sink;
    {
        auto encoder = CreateH264VideoEncoderFactory()->CreateVideoEncoder(
            webrtc::SdpVideoFormat("H264", {{"profile-level-id", "42e01f"}, {"packetization-mode", "1"}}));
        webrtc::VideoCodec codec;
        codec.codecType = webrtc::kVideoCodecH264;
        codec.width = 640;
        codec.height = 480;
        ASSERT_EQ(encoder->InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)), 0);
        ASSERT_EQ(encoder->RegisterEncodeCompleteCallback(&sink), 0);
        auto picture = codectest::desktopPicture(640, 480, 0);
        // Given without waiting, so that work is likely still pending when the block ends. How
        // many of the 10 are taken depends on the machine's speed, so the test never expects a
        // fixed number.
        for (int i = 0; i < 10; ++i) {
            webrtc::VideoFrame frame =
                webrtc::VideoFrame::Builder().set_video_frame_buffer(picture).set_timestamp_us(i * 33000).build();
            ASSERT_EQ(encoder->Encode(frame, nullptr), 0);
        }
        // Destroyed with frames still queued in its session: they finish before it is gone.
    }
    size_t delivered;
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        // Counted right after the encoder is gone; this is the final number if destruction waited
        // for the pending frames.
        delivered = sink.encoded.size();
    }
    // Gives a late callback time to show itself. The lock is not held during the sleep, since that
    // would block the very delivery the test looks for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(sink.encoded.size(), delivered);
}
