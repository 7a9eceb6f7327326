// Encode and decode time of one 1080p desktop frame through the H.264 codec layer (libx264 and
// FFmpeg's decoder behind our sessions): mean and 95th percentile of each, per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>

#include "video_testing/codec_pictures.h"
#include "codec/h264_codecs.h"

using namespace DataPlaneWebrtc;

namespace {

// Sends prepared desktop pictures one at a time through an encoder, feeds each result to a decoder
// and times the two stages apart. Both codecs answer through callbacks that stamp the clock, raise
// a counter under a shared mutex and wake the loop. The loop submits the next picture only once
// the current one has come out decoded. The benchmark's own time per iteration spans both stages
// and the copying between them, so the split is found in the counters.
void reportTimes(benchmark::State& state, std::vector<double> ms, const char* prefix) {
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(prefix) + "_mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
    // With 150 samples the index is 150 * 95 / 100 = 142, the 143rd smallest time.
    state.counters[std::string(prefix) + "_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void encodeDecode1080p(benchmark::State& state) {
    std::vector<rtc::scoped_refptr<webrtc::I420Buffer>> pictures;
    // Drawn before the loop so that their cost stays out of the timings. The loop cycles through
    // them: step 30 uses picture 0 again.
    for (int i = 0; i < 30; ++i) pictures.push_back(codectest::desktopPicture(1920, 1080, i * 6));

    auto encoder = std::make_shared<RTCVideoEncoderH264>(
        RTCVideoCodecInfo(kRTCVideoCodecH264Name, RTCVideoCodecInfo::Parameters{{"profile-level-id", "640c1f"}}));
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> lastEncoded;
    int encodedCount = 0;
    std::chrono::steady_clock::time_point encodedAt;
    encoder->setCallback([&](const RTCEncodedImage& image, const std::shared_ptr<RTCCodecSpecificInfo>&,
                             const RTCRtpFragmentationHeader&) {
        std::lock_guard<std::mutex> lock(mutex);
        // The bytes are copied before the clock is read, so the encode time includes this copy.
        lastEncoded.assign(image.buffer()->data(), image.buffer()->data() + image.buffer()->size());
        encodedAt = std::chrono::steady_clock::now();
        ++encodedCount;
        changed.notify_all();
        return true;
    });
    RTCVideoEncoderSettings settings;
    settings.setName(std::string(kRTCVideoCodecH264Name));
    settings.setWidth(1920);
    settings.setHeight(1080);
    settings.setStartBitrate(20000);  // 4 Mbit/s
    encoder->startEncodeWithSettings(&settings, 4);

    RTCVideoDecoderH264 decoder;
    int decodedCount = 0;
    std::chrono::steady_clock::time_point decodedAt;
    decoder.setCallback([&](const std::shared_ptr<RTCVideoFrame>&) {
        std::lock_guard<std::mutex> lock(mutex);
        decodedAt = std::chrono::steady_clock::now();
        ++decodedCount;
        changed.notify_all();
    });

    std::vector<double> encodeMs, decodeMs;
    int n = 0;
    for (auto _ : state) {
        auto frame = codectest::i420Frame(pictures[n % pictures.size()], n * 33, uint32_t(n * 3000));
        auto start = std::chrono::steady_clock::now();
        encoder->encode(frame, nullptr, nullptr);
        std::vector<uint8_t> bytes;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waiting on the count, not on the bare notification, also works when the callback ran
            // before this wait began. Step n = 0 needs a count of 1, so the count must rise by one
            // per picture to stay matched with n.
            changed.wait(lock, [&] { return encodedCount > n; });
            encodeMs.push_back(std::chrono::duration<double, std::milli>(encodedAt - start).count());
            bytes = lastEncoded;
        }
        RTCEncodedImage image;
        image.setBuffer(webrtc::EncodedImageBuffer::Create(bytes.data(), bytes.size()));
        image.setTimeStamp(uint32_t(n));
        // Restarted only after the image is filled, which keeps that copy out of the decode time.
        start = std::chrono::steady_clock::now();
        decoder.decode(image, false, nullptr, 0);
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return decodedCount > n; });
            decodeMs.push_back(std::chrono::duration<double, std::milli>(decodedAt - start).count());
        }
        ++n;
    }
    // The callbacks refer to locals declared after the codecs, which are destroyed before them, so
    // both are released while those locals still exist.
    encoder->releaseEncoder();
    decoder.releaseDecoder();
    reportTimes(state, encodeMs, "encode");
    reportTimes(state, decodeMs, "decode");
}

}  // namespace

BENCHMARK(encodeDecode1080p)->Iterations(150)->Unit(benchmark::kMillisecond);
