// A received picture on its way to the virtual camera: decoded by our H.264 decoder, written by the
// sink, converted once and served by the camera feed to a real client on its Unix socket.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "camera_feed_client.h"
#include "codec/h264_factories.h"
#include "receiver/camera_frame_converter.h"
#include "receiver/video_sink_implement.h"
#include "seqpacket_camera_controller.h"
#include "testing/processes.h"
#include "video_testing/codec_pictures.h"

using namespace DataPlaneWebrtc;
using namespace std::chrono_literals;

namespace {

// Accepts a string with further arguments and drops them; the camera controller is built with it.
void quiet(std::string, ...) {}

// Encodes and decodes one picture through the engine's interfaces of our codecs.
class RoundTrip : public webrtc::EncodedImageCallback, public webrtc::DecodedImageCallback {
public:
    // Copying an EncodedImage shares its reference-counted bytes, so they are copied into a new
    // buffer that stays valid whatever the encoder does with its own afterwards.
    Result OnEncodedImage(const webrtc::EncodedImage& image, const webrtc::CodecSpecificInfo*) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mEncoded = webrtc::EncodedImage(image);
        mEncoded->SetEncodedData(webrtc::EncodedImageBuffer::Create(image.data(), image.size()));
        mChanged.notify_all();
        return Result(Result::OK);
    }
    int32_t Decoded(webrtc::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mDecoded = frame;
        mChanged.notify_all();
        return 0;
    }
    // Good for one picture per object: the stored results are not cleared, so a second call would
    // find the first one's image already there. A codec error or 30 s without a result gives
    // nullopt.
    std::optional<webrtc::VideoFrame> roundTrip(const rtc::scoped_refptr<webrtc::I420Buffer>& picture) {
        auto encoder = CreateH264VideoEncoderFactory()->CreateVideoEncoder(
            webrtc::SdpVideoFormat("H264", {{"profile-level-id", "42e01f"}, {"packetization-mode", "1"}}));
        auto decoder = CreateH264VideoDecoderFactory()->CreateVideoDecoder(webrtc::SdpVideoFormat("H264"));
        webrtc::VideoCodec codec;
        codec.codecType = webrtc::kVideoCodecH264;
        codec.width = uint16_t(picture->width());
        codec.height = uint16_t(picture->height());
        codec.startBitrate = 20000;
        if (encoder->InitEncode(&codec, webrtc::VideoEncoder::Settings(webrtc::VideoEncoder::Capabilities(false), 1, 1200)) != 0)
            return std::nullopt;
        encoder->RegisterEncodeCompleteCallback(this);
        // No frame types are requested; the first picture of a fresh encoder is a key frame
        // anyway, which the decoder needs to start.
        encoder->Encode(webrtc::VideoFrame::Builder().set_video_frame_buffer(picture).set_timestamp_rtp(3000).build(), nullptr);
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate also covers a callback that ran before the wait began, inside Encode.
        if (!mChanged.wait_for(lock, 30s, [&] { return mEncoded.has_value(); })) return std::nullopt;
        webrtc::EncodedImage image = *mEncoded;
        // Decoded takes the same mutex, so holding it across Decode would deadlock if the decoder
        // delivers on this thread.
        lock.unlock();
        if (!decoder->Configure(webrtc::VideoDecoder::Settings())) return std::nullopt;
        decoder->RegisterDecodeCompleteCallback(this);
        if (decoder->Decode(image, false, 0) != 0) return std::nullopt;
        lock.lock();
        if (!mChanged.wait_for(lock, 30s, [&] { return mDecoded.has_value(); })) return std::nullopt;
        webrtc::VideoFrame frame = *mDecoded;
        lock.unlock();
        encoder->Release();
        decoder->Release();
        return frame;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<webrtc::EncodedImage> mEncoded;
    std::optional<webrtc::VideoFrame> mDecoded;
};

}  // namespace

// Compares what the client receives with the decoded picture, not with the source, so losses in
// the codec do not count against the two levels.
TEST(CameraPath, ADecodedPictureReachesTheCameraClientWithinTwoLumaLevels) {
    sendertest::TempDir runtime("camera-path-runtime");
    // Set before init, because the client below looks for the camera's socket in this directory.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    SenderSystem::SeqPacketCameraController camera(quiet, 1000ms);
    camera.init();
    ASSERT_NE(camera.server(), nullptr);
    SenderSystem::CameraFeedClient client;
    ASSERT_TRUE(client.connectTo(runtime.path() + "/" + SenderSystem::kCameraServiceName));
    ASSERT_TRUE(client.send(SenderSystem::CAMERA_MSG_CONNECT));
    // The server registers the client asynchronously. Waiting up to 5 s (1000 times 5 ms) makes
    // sure someone is connected before the single frame is sent.
    for (int i = 0; i < 1000 && camera.server()->clientCount() == 0; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(camera.server()->clientCount(), 1u);

    RoundTrip codec;
    auto decoded = codec.roundTrip(codectest::desktopPicture(640, 360, 0));
    ASSERT_TRUE(decoded.has_value());
    // A native buffer takes the sink through its ToI420 branch rather than the direct I420 one.
    ASSERT_EQ(decoded->video_frame_buffer()->type(), webrtc::VideoFrameBuffer::Type::kNative);
    auto reference = decoded->video_frame_buffer()->ToI420();

    // Declared before the sink, whose callback refers to it, so it is also destroyed after the
    // sink.
    CameraFrameConverter converter;
    VideoSinkImplement sink([&](void* pixelBuffer, unsigned long timestamp) { converter.forward(pixelBuffer, timestamp, camera); });
    // The callback runs inside this call, so the frame has been handed to the camera when it
    // returns.
    sink.OnFrame(*decoded);

    SenderSystem::CameraFeedClient::Message message;
    ASSERT_TRUE(client.receive(&message, 5000ms));
    ASSERT_EQ(message.msgid, uint32_t(SenderSystem::CAMERA_MSG_FRAME));
    EXPECT_EQ(message.frame.format, SenderSystem::kCameraFormatI420);
    ASSERT_EQ(message.frame.width, uint32_t(VideoSinkImplement::kWidth));
    ASSERT_EQ(message.frame.height, uint32_t(VideoSinkImplement::kHeight));
    const uint8_t* y = message.pixels.data() + message.frame.offsets[0];
    const uint32_t stride = message.frame.strides[0];
    // Guards the raw luma reads below against a message shorter than its header says.
    ASSERT_GE(message.pixels.size(), size_t(message.frame.offsets[0]) + size_t(stride) * message.frame.height);

    // The decoded picture is video range; the camera gets the sink's full range.
    int worst = 0;
    for (int row = 0; row < 360; ++row)
        for (int x = 0; x < 640; ++x) {
            // Left unrounded: a decoded 126 expects 128.08, and the sink's 128 then counts as a
            // difference of 0.
            const double full = std::clamp((reference->DataY()[row * reference->StrideY() + x] - 16) * 255.0 / 219.0, 0.0, 255.0);
            worst = std::max(worst, int(std::lround(std::abs(y[row * stride + x] - full))));
        }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(y[800 * stride + 1500], 0) << "the border is black";
    const uint8_t* u = message.pixels.data() + message.frame.offsets[1];
    // Chroma is half size, so row 400, column 750 belongs to the luma pixel checked just above, at
    // row 800, column 1500. 128 means no colour.
    EXPECT_EQ(u[400 * message.frame.strides[1] + 750], 128);
    camera.deinit();
}
