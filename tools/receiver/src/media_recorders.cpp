/*
 * Records what a connection receives: video frames are stamped with monotonic time, logged,
 * offered to the window and, at chosen indexes, dumped as pictures, while sound goes into a WAV
 * file. OnFrame leads the video path and calls dump, and both send their text out through line.
 * SoundRecorder writes its header first, appends samples in Render, and rewrites the header as the
 * data grows and at destruction. A file that cannot be opened is reported, and receiving goes on.
 */
#include "media_recorders.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QRect>
#include <vector>

#include "frame_window.h"
#include "libyuv/convert_argb.h"

namespace testreceiver {

// This clock does not jump when the wall time is set, so differences are real durations. 12 s and
// 5 ns give 12000000005.
int64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

FrameRecorder::FrameRecorder(const MediaOptions& options, int clientId, int sessionId)
    : mOptions(options), mClientId(clientId), mSessionId(sessionId) {
    if (!options.frameLog.isEmpty()) {
        // The mode counts only when the file is created. After a failure mLogFd is negative, which
        // line takes as no log and dump as the sign to print to standard output.
        mLogFd = ::open(options.frameLog.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (mLogFd < 0) std::printf("media: cannot open the frame log %s\n", options.frameLog.toLocal8Bit().constData());
    }
}

FrameRecorder::~FrameRecorder() {
    if (mOptions.frameWindow) mOptions.frameWindow->ended(mClientId);
    if (mLogFd >= 0) ::close(mLogFd);
}

// One write per line (O_APPEND): lines of several connections never interleave.
void FrameRecorder::line(const std::string& text, bool toStdout) {
    if (mLogFd >= 0) {
        [[maybe_unused]] ssize_t written = ::write(mLogFd, text.data(), text.size());
    }
    if (toStdout) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

void FrameRecorder::OnFrame(const webrtc::VideoFrame& frame) {
    const int64_t now = monotonicNanos();
    const long index = ++mFrames;
    char text[160];
    std::snprintf(text, sizeof text, "frame client=%d session=%d index=%ld time_ns=%lld size=%dx%d\n", mClientId,
                  mSessionId, index, static_cast<long long>(now), frame.width(), frame.height());
    if (mLogFd >= 0) line(text, false);
    if (mOptions.frameWindow) mOptions.frameWindow->offer(frame, mClientId, index);
    // With dumpEvery at 30, the frames with index 30, 60 and 90 are dumped. The value must be at
    // least 1, which readMediaOptions ensures.
    if (!mOptions.dumpFramesDir.isEmpty() && index % mOptions.dumpEvery == 0) dump(frame, index, now);
    if (mOptions.printFps) {
        if (mWindowStart == 0) mWindowStart = now;
        ++mWindowFrames;
        // The rate is taken over the real elapsed time: 30 frames in 1.2 s print 25.0. The check
        // runs only when a frame arrives, so a stalled stream prints no line.
        if (now - mWindowStart >= 1000000000) {
            std::snprintf(text, sizeof text, "fps client=%d session=%d %.1f %dx%d\n", mClientId, mSessionId,
                          mWindowFrames * 1e9 / double(now - mWindowStart), frame.width(), frame.height());
            line(text, true);
            mWindowStart = now;
            mWindowFrames = 0;
        }
    }
}

void FrameRecorder::dump(const webrtc::VideoFrame& frame, long index, int64_t time) {
    rtc::scoped_refptr<webrtc::I420BufferInterface> i420 = frame.video_frame_buffer()->ToI420();
    if (!i420) return;
    QRect area(0, 0, frame.width(), frame.height());
    const MediaOptions::Region& region = mOptions.dumpRegion;
    // Cuts off what hangs over the edge: 600,0,100,50 on a 640x480 frame becomes 600,0,40,50. A
    // region wholly outside becomes empty.
    if (region.width > 0) area &= QRect(region.x, region.y, region.width, region.height);
    if (mOptions.dumpRaw) {
        // Whole chroma samples only: the corners go to even numbers.
        const int left = area.left() & ~1, top = area.top() & ~1;
        // right() is the last column inside. With x 3 and width 4 it is 6, so left becomes 2 and
        // the width (6 + 2 - 2) & ~1 = 6, columns 2 to 7. An empty area has right() at -1 and
        // keeps width 0.
        area = QRect(left, top, std::min(frame.width() - left, (area.right() + 2 - left) & ~1),
                     std::min(frame.height() - top, (area.bottom() + 2 - top) & ~1));
    }
    char text[512];
    if (area.isEmpty()) {
        std::snprintf(text, sizeof text, "dump client=%d session=%d index=%ld region outside the %dx%d frame\n",
                      mClientId, mSessionId, index, frame.width(), frame.height());
        line(text, mLogFd < 0);
        return;
    }
    char path[256];
    std::snprintf(path, sizeof path, "%s/frame-c%d-s%d-%06ld.%s", mOptions.dumpFramesDir.toLocal8Bit().constData(),
                  mClientId, mSessionId, index, mOptions.dumpRaw ? "yuv" : "ppm");
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::snprintf(text, sizeof text, "dump client=%d session=%d index=%ld cannot write %s\n", mClientId, mSessionId,
                      index, path);
        line(text, true);
        return;
    }
    bool written = true;
    if (mOptions.dumpRaw) {
        auto plane = [&](const uint8_t* data, int stride, int x, int y, int w, int h) {
            for (int row = 0; row < h; ++row) written &= std::fwrite(data + (y + row) * stride + x, 1, w, file) == size_t(w);
        };
        plane(i420->DataY(), i420->StrideY(), area.x(), area.y(), area.width(), area.height());
        // Chroma planes have half the width and height, so luma x 2 and width 6 read chroma x 1
        // and width 3.
        plane(i420->DataU(), i420->StrideU(), area.x() / 2, area.y() / 2, area.width() / 2, area.height() / 2);
        plane(i420->DataV(), i420->StrideV(), area.x() / 2, area.y() / 2, area.width() / 2, area.height() / 2);
    } else {
        // The whole frame is converted before cropping, so odd corners need no rounding here.
        // I420ToRAW stores red, green, blue, the byte order P6 takes.
        std::vector<uint8_t> rgb(size_t(frame.width()) * frame.height() * 3);
        libyuv::I420ToRAW(i420->DataY(), i420->StrideY(), i420->DataU(), i420->StrideU(), i420->DataV(),
                          i420->StrideV(), rgb.data(), frame.width() * 3, frame.width(), frame.height());
        std::fprintf(file, "P6\n%d %d\n255\n", area.width(), area.height());
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const size_t bytes = size_t(area.width()) * 3;
            written &= std::fwrite(rgb.data() + (size_t(row) * frame.width() + area.left()) * 3, 1, bytes, file) == bytes;
        }
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    written &= std::fclose(file) == 0;
    std::snprintf(text, sizeof text, "dump client=%d session=%d index=%ld time_ns=%lld size=%dx%d region=%d,%d,%d,%d file=%s%s\n",
                  mClientId, mSessionId, index, static_cast<long long>(time), frame.width(), frame.height(), area.x(),
                  area.y(), area.width(), area.height(), path, written ? "" : " (write failed)");
    line(text, mLogFd < 0);
}

SoundRecorder::SoundRecorder(const std::string& wavPath) {
    if (wavPath.empty()) return;
    mFile = std::fopen(wavPath.c_str(), "wb");
    if (!mFile) {
        std::printf("media: cannot write %s\n", wavPath.c_str());
        std::fflush(stdout);
        return;
    }
    writeHeader();
}

SoundRecorder::~SoundRecorder() {
    if (!mFile) return;
    writeHeader();
    std::fclose(mFile);
}

// True tells the audio device to keep rendering, so a missing file or a failed write does not stop
// the sound.
bool SoundRecorder::Render(rtc::ArrayView<const int16_t> data) {
    if (!mFile) return true;
    const size_t bytes = data.size() * sizeof(int16_t);
    if (std::fwrite(data.data(), 1, bytes, mFile) != bytes) return true;
    mDataBytes += static_cast<uint32_t>(bytes);
    mSinceHeader += static_cast<uint32_t>(bytes);
    // The sizes in the header are brought up to date once a second, so a file cut short by a
    // killed receiver still plays up to the last second.
    if (mSinceHeader >= kSampling * sizeof(int16_t)) {
        writeHeader();
        mSinceHeader = 0;
    }
    return true;
}

void SoundRecorder::writeHeader() {
    auto u32 = [](uint8_t* at, uint32_t value) {
        for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
    };
    uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1,   0,   1,   0,   0, 0, 0, 0, 0,   0,   0,   0,   2,   0,   16,  0,   'd', 'a', 't', 'a'};
    // The RIFF size leaves out its own first 8 of the 44 header bytes: 960 data bytes give 996.
    u32(header + 4, 36 + mDataBytes);
    u32(header + 24, kSampling);
    u32(header + 28, kSampling * 2);
    u32(header + 40, mDataBytes);
    // The position is restored after the rewrite so the next samples are appended. On the first
    // call it is 0, and writing the header itself moves it to 44.
    const long end = std::ftell(mFile);
    std::fseek(mFile, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, mFile);
    std::fflush(mFile);
    if (end > 0) std::fseek(mFile, end, SEEK_SET);
}

}  // namespace testreceiver
