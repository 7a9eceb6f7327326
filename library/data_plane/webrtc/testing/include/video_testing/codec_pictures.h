// Pictures and an encode-decode harness shared by the codec tests and the codec benchmark.
#pragma once

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/h264_codecs.h"
#include "h264_rewrite/nalu_rewriter.h"

namespace codectest {

// A desktop-like picture: a smooth wallpaper, one window of small dark text on white and a few
// coloured picture blocks, the window's content moved up by `scroll` rows.
inline rtc::scoped_refptr<webrtc::I420Buffer> desktopPicture(int w, int h, int scroll) {
    auto b = webrtc::I420Buffer::Create(w, h);
    for (int y = 0; y < h; ++y) {
        const int row = y + scroll;
        for (int x = 0; x < w; ++x) {
            const bool window = x >= 240 && x < 1240 && y >= 120 && y < 920;
            uint8_t v = window ? 235 : uint8_t(60 + (x + y) * 100 / (w + h));
            if (window && row % 16 < 11 && x % 400 < 360) {
                // "Glyphs": each 7x11 cell gets a vertical and a horizontal one-pixel stroke at
                // places of its own, about as dense as small text on a desktop.
                const uint32_t cell = uint32_t(x / 7) * 2654435761u ^ uint32_t(row / 16) * 40503u;
                const uint32_t hash = (cell ^ (cell >> 15)) * 2246822519u;
                const int cx = x % 7, cy = row % 16;
                if ((hash >> 28) != 0 && (cx == int((hash >> 4) % 5) || cy == int((hash >> 8) % 11))) v = 30;
            }
            if (window && x > 1000 && (row / 100) % 4 == 0) v = uint8_t(90 + (x * 3 + row) % 60);  // pictures
            b->MutableDataY()[y * b->StrideY() + x] = v;
        }
    }
    for (int y = 0; y < (h + 1) / 2; ++y)
        for (int x = 0; x < (w + 1) / 2; ++x) {
            b->MutableDataU()[y * b->StrideU() + x] = uint8_t(128 + ((((y * 2 + scroll) / 100) % 4 == 0 && x > w / 4) ? 40 : 0));
            b->MutableDataV()[y * b->StrideV() + x] = 128;
        }
    return b;
}

inline double lumaPsnr(const uint8_t* a, int strideA, const uint8_t* b, int strideB, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = double(a[y * strideA + x]) - double(b[y * strideB + x]);
            sum += d * d;
        }
    double mse = sum / (double(w) * h);
    return mse <= 1e-10 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Collects what an encoder delivers.
struct EncodedOutput {
    struct Frame {
        std::vector<uint8_t> bytes;
        uint64_t frameType;
        uint32_t timestamp;
        int64_t captureTimeMs;
        int32_t width, height;
        uint64_t contentType;
        uint8_t flags;
        bool complete;
        std::optional<int32_t> qp;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Frame> frames;

    DataPlaneWebrtc::RTCVideoEncoderCallback callback() {
        return [this](const DataPlaneWebrtc::RTCEncodedImage& image, const std::shared_ptr<DataPlaneWebrtc::RTCCodecSpecificInfo>&,
                      const DataPlaneWebrtc::RTCRtpFragmentationHeader&) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.push_back({std::vector<uint8_t>(image.buffer()->data(), image.buffer()->data() + image.buffer()->size()),
                              image.frameType(), image.timeStamp(), image.captureTimeMs(), image.encodedWidth(),
                              image.encodedHeight(), image.contentType(), image.flags(), image.completeFrame(), image.qp()});
            changed.notify_all();
            return true;
        };
    }
    bool waitFor(size_t n, int timeoutMs = 30000) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames.size() >= n; });
    }
};

// Holds a codec session's thread at the start of each frame (its testing hook) until opened.
class Gate {
public:
    void wait() {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mArrived;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mOpen; });
    }
    bool waitArrived(int count) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mArrived >= count; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mArrived = 0;
    bool mOpen = false;
};

// Waits until the encoder's session can take another frame, as a source at the frame rate finds it:
// the encoder drops what comes while it is full, so a test that wants every frame of a burst
// encoded feeds them no faster than this.
inline void waitForRoom(DataPlaneWebrtc::RTCVideoEncoderH264& encoder) {
    while (encoder.session() && !encoder.session()->HasRoomForFrame()) std::this_thread::yield();
}

inline std::shared_ptr<DataPlaneWebrtc::RTCVideoFrame> i420Frame(rtc::scoped_refptr<webrtc::I420Buffer> buffer, int64_t timeMs,
                                                     uint32_t rtp) {
    auto frame = std::make_shared<DataPlaneWebrtc::RTCVideoFrame>(std::make_shared<DataPlaneWebrtc::RTCI420Buffer>(buffer), 0, timeMs * 1000000);
    frame->setTimeStamp(int32_t(rtp));
    return frame;
}

// The SPS of an Annex B key frame: profile_idc and level_idc, or (0, 0).
inline std::pair<int, int> spsProfileLevel(const std::vector<uint8_t>& annexB) {
    for (const auto& unit : DataPlaneWebrtc::H264::FindNaluIndices(annexB.data(), annexB.size())) {
        const uint8_t* p = annexB.data() + unit.payload_start_offset;
        if (unit.payload_size >= 4 && DataPlaneWebrtc::H264::ParseNaluType(p[0]) == DataPlaneWebrtc::H264::kSps) return {p[1], p[3]};
    }
    return {0, 0};
}

}  // namespace codectest
