// The application shell's costs: one log line; the player's open to first frame and the decode and
// conversion of a 1080p frame; process start to the main window on screen (a test main document).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "shell/logger.h"
#include "shell/rtsp_controller.h"
#include "testing/processes.h"

namespace {

// A file that cannot be opened reads as an empty string, so awaitText treats a log that does not
// exist yet like one without the text.
std::string readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Reads the whole file again on each pass, so a text written in two pieces is still found. The
// deadline is looked at only after a failed search. The 2 ms sleep is also the grain of a time
// measured through this function.
bool awaitText(const std::string& path, const std::string& text, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (readAll(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void BM_LogLine(benchmark::State& state) {
    sendertest::TempDir dir("logger-bench");
    // Text already buffered has to leave before descriptor 1 is redirected, or it would end up in
    // /dev/null.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    {
        // The inner scope destroys the logger while standard output still points at /dev/null, so
        // nothing it prints on the way out reaches the benchmark's report.
        Logger logger(QString::fromStdString(dir.path()), Logger::DEFAULT_MIN_KEEP_FILE_TIME_MIN,
                      Logger::DEFAULT_MIN_SINGLE_FILE_SIZE, Logger::DEFAULT_MAX_TOTAL_LOG_FILE_SIZE);
        logger.init();
        const QString message = QString(static_cast<int>(state.range(0)), 'm');
        const QMessageLogContext context;
        // Calls write directly, which keeps the cost of qDebug's own streaming out of the figure.
        for (auto _ : state) logger.write(QtDebugMsg, context, message);
    }
    // Flushes what the log lines left in stdio's buffer while descriptor 1 is still /dev/null;
    // after the restore it would mix with the results.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
    state.SetItemsProcessed(state.iterations());
}
// Two message lengths, 60 and 400 characters, let the fixed cost of a line be told from the cost
// per character.
BENCHMARK(BM_LogLine)->Arg(60)->Arg(400);

// One source process serves all iterations, while each iteration builds a new thread and
// controller, so no player state carries over.
void BM_PlayerOpenToFirstFrame(benchmark::State& state) {
    sendertest::TempDir dir("player-bench");
    const std::string log = dir.path() + "/source.log";
    sendertest::ChildProcess source;
    source.start({"/usr/bin/python3", RTSP_SOURCE, "--size", "1920x1080", "--port", "0"}, {}, log);
    if (!awaitText(log, "rtsp port ", 10)) {
        state.SkipWithError("no RTSP source");
        return;
    }
    const std::string said = readAll(log);
    // The marker "rtsp port " is ten characters long, so adding 10 to its position lands on the
    // first digit of the port.
    const std::string url = "rtsp://127.0.0.1:" + said.substr(said.find("rtsp port ") + 10, 5) + "/screen";
    for (auto _ : state) {
        QThread thread;
        RtspController controller;
        controller.moveToThread(&thread);
        thread.start();
        std::atomic<bool> got{false};
        // The direct connection runs the lambda in whichever thread emits the frame. A queued one
        // could first wait for the event loop of the controller's thread, and that wait would
        // count as player time. The flag is atomic because this thread polls it meanwhile.
        QObject::connect(&controller, &RtspController::newFrameReady, &controller, [&](QImage) { got = true; },
                         Qt::DirectConnection);
        // The clock starts after the thread is up and before open, so the figure covers opening
        // the stream but not the thread's creation.
        const auto start = std::chrono::steady_clock::now();
        if (controller.open(QString::fromStdString(url).trimmed()) != 0) {
            state.SkipWithError("open failed");
            thread.quit();
            thread.wait();
            return;
        }
        controller.start();
        while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        controller.stop();
        // The thread has to end before its QThread object is destroyed, and close runs only once
        // that thread's event loop is gone.
        thread.quit();
        thread.wait();
        controller.close();
    }
}
BENCHMARK(BM_PlayerOpenToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The player's per-frame work on a 1080p picture: H.264 decode, then YUV to RGB24 at the frame's size.
void BM_Decode1080pAndConvert(benchmark::State& state) {
    const int w = 1920, h = 1080;
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    // libx264 is preferred because the preset and tune set below are its private options. Their
    // results are not checked, so another encoder without them keeps its defaults.
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) {
        state.SkipWithError("no H.264 encoder in this FFmpeg");
        return;
    }
    AVCodecContext* enc = avcodec_alloc_context3(encoder);
    enc->width = w;
    enc->height = h;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a time base of 1/30 s the frame number serves as the timestamp: pts 15 is half a
    // second.
    enc->time_base = {1, 30};
    enc->gop_size = 30;
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(enc, encoder, nullptr) < 0) {
        state.SkipWithError("cannot open the encoder");
        return;
    }
    // Thirty frames of a moving gradient, one key frame first.
    std::vector<AVPacket*> packets;
    AVFrame* picture = av_frame_alloc();
    picture->width = w;
    picture->height = h;
    picture->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(picture, 32);
    for (int n = 0; n < 30; ++n) {
        // The encoder may still hold a reference to the previous picture; this gives the frame a
        // buffer of its own before it is overwritten.
        av_frame_make_writable(picture);
        // The sum wraps at 256: x 200, y 100, n 5 gives 320, stored as 64. Rows are addressed
        // through linesize, as they may be padded beyond the width.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture->data[0][y * picture->linesize[0] + x] = static_cast<uint8_t>(x + y + n * 4);
        // In 4:2:0 both chroma planes have half the width and height, here 960x540.
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                picture->data[1][y * picture->linesize[1] + x] = static_cast<uint8_t>(x);
                picture->data[2][y * picture->linesize[2] + x] = static_cast<uint8_t>(y);
            }
        picture->pts = n;
        avcodec_send_frame(enc, picture);
        AVPacket* packet = av_packet_alloc();
        while (avcodec_receive_packet(enc, packet) == 0) {
            packets.push_back(packet);
            packet = av_packet_alloc();
        }
        av_packet_free(&packet);
    }
    // A null frame puts the encoder into draining, so the loop below collects packets it was still
    // holding.
    avcodec_send_frame(enc, nullptr);
    for (AVPacket* packet = av_packet_alloc(); avcodec_receive_packet(enc, packet) == 0; packet = av_packet_alloc())
        packets.push_back(packet);

    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVFrame* frame = av_frame_alloc();
    uint8_t* rgb[4] = {};
    int rgbLinesize[4] = {};
    av_image_alloc(rgb, rgbLinesize, w, h, AV_PIX_FMT_RGB24, 32);
    SwsContext* scale = nullptr;
    size_t frames = 0;
    for (auto _ : state) {
        // The packets start again at the key frame, so each iteration gets a fresh decoder;
        // opening and freeing it stay outside the time.
        state.PauseTiming();
        AVCodecContext* dec = avcodec_alloc_context3(decoder);
        avcodec_open2(dec, decoder, nullptr);
        state.ResumeTiming();
        for (AVPacket* packet : packets) {
            avcodec_send_packet(dec, packet);
            while (avcodec_receive_frame(dec, frame) == 0) {
                // The cached context is reused while size and format stay the same, so only the
                // first picture pays for setting up the scaler.
                scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                             nullptr);
                sws_scale(scale, frame->data, frame->linesize, 0, frame->height, rgb, rgbLinesize);
                // The QImage only wraps the rgb buffer, which the next picture overwrites; copy()
                // makes the deep copy, and its cost belongs to the figure.
                benchmark::DoNotOptimize(QImage(rgb[0], w, h, rgbLinesize[0], QImage::Format_RGB888).copy());
                ++frames;
            }
        }
        state.PauseTiming();
        avcodec_free_context(&dec);
        state.ResumeTiming();
    }
    // Counts pictures that came out of the decoder rather than iterations, so the rate is in
    // pictures per second.
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    sws_freeContext(scale);
    av_freep(&rgb[0]);
    av_frame_free(&frame);
    av_frame_free(&picture);
    for (AVPacket* packet : packets) av_packet_free(&packet);
    avcodec_free_context(&enc);
}
BENCHMARK(BM_Decode1080pAndConvert)->Unit(benchmark::kMillisecond);

// From fork to the first frame of the main window on screen, with the start-up tests' main document.
void BM_ProcessStartToWindow(benchmark::State& state) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // Shared by all iterations: whatever the application leaves under HOME in one start is there
    // for the next.
    sendertest::TempDir home("startup-bench");
    for (auto _ : state) {
        const std::string log = home.path() + "/out.log";
        // The previous run's "window shown" must be gone, or awaitText would return at once.
        QFile::remove(QString::fromStdString(log));
        sendertest::ChildProcess app;
        const auto start = std::chrono::steady_clock::now();
        app.start({SHELL_APP, "--quit-when-shown"}, {"HOME=" + home.path(), "QT_QPA_PLATFORM=xcb"}, log);
        if (!awaitText(log, "window shown", 30)) {
            state.SkipWithError("the window never showed");
            return;
        }
        // Taken before the wait for the process to exit, so shutdown is not counted; that wait
        // keeps two instances from overlapping on the display.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        while (app.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
BENCHMARK(BM_ProcessStartToWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A core application is enough, since QImage needs no GUI application and the measured window
    // belongs to a child process.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
