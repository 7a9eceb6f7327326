// The plain pipeline the video path is compared with, on the same Xvfb counter screen: Debian's
// GStreamer capturing the screen (ximagesrc), x264enc (zerolatency, superfast), RTP over UDP on
// loopback, avdec_h264, and the decoded pictures read back here from the receiving pipeline's
// standard output (raw I420), where the counter gives drawing-to-arrival.
//   gst_counter_path [measure seconds, default 10]
// Prints one line of figures as video_path_benchmark's glassToGlass names them.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testing/processes.h"
#include "video_testing/counter_screen.h"
#include "video_testing/video_path_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3 / 2;

int freeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// gst-launch-1.0 with the pipeline as its arguments; its standard output on a pipe when asked.
struct Pipeline {
    pid_t pid = -1;
    int output = -1;
    bool start(const std::vector<std::string>& elements, bool readOutput) {
        int fds[2] = {-1, -1};
        if (readOutput && pipe(fds) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            if (readOutput) {
                dup2(fds[1], 1);
                close(fds[0]);
                close(fds[1]);
            }
            std::vector<char*> argv = {const_cast<char*>("gst-launch-1.0"), const_cast<char*>("-q")};
            for (const auto& element : elements) argv.push_back(const_cast<char*>(element.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (readOutput) {
            close(fds[1]);
            output = fds[0];
        }
        return true;
    }
    void stop() {
        if (output >= 0) close(output);
        output = -1;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~Pipeline() { stop(); }
};

// False at the end of the stream or after `waitMs` without a byte (a pipeline that stalled).
bool readFrame(int fd, std::vector<uint8_t>& frame, int waitMs) {
    size_t have = 0;
    while (have < frame.size()) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, waitMs) <= 0) return false;
        ssize_t n = read(fd, frame.data() + have, frame.size() - have);
        if (n <= 0) return false;
        have += size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int measureSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int warmupSeconds = 4;
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(kWidth, kHeight, 24)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    videopath::CounterScreen screen;
    if (!screen.open()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    screen.draw(0);
    const int port = freeUdpPort();
    const std::string caps = "application/x-rtp,media=video,encoding-name=H264,clock-rate=90000,payload=96";
    // Nothing asks this pipeline for a key frame (no feedback, unlike the video path): one a second
    // (key-int-max=30), so a receiving pipeline that came up late still decodes within a second.
    Pipeline receiver, sender;
    if (!receiver.start({"udpsrc", "address=127.0.0.1", "port=" + std::to_string(port), "caps=" + caps, "!",
                         "rtph264depay", "!", "avdec_h264", "!", "videoconvert", "!",
                         "video/x-raw,format=I420,width=1920,height=1080", "!", "fdsink", "fd=1", "sync=false"},
                        true) ||
        !sender.start({"ximagesrc", "use-damage=false", "show-pointer=false", "!", "video/x-raw,framerate=30/1", "!",
                       "videoconvert", "!", "video/x-raw,format=I420", "!", "x264enc", "tune=zerolatency",
                       "speed-preset=superfast", "key-int-max=30", "!", "rtph264pay", "config-interval=1", "pt=96", "!", "udpsink",
                       "host=127.0.0.1", "port=" + std::to_string(port), "sync=false"},
                      false)) {
        std::fprintf(stderr, "gst-launch-1.0 did not start\n");
        return 1;
    }

    videopath::CounterPainter painter(screen);
    std::vector<uint8_t> frame(kFrameBytes);
    std::vector<double> latency, psnr, interval;
    // The pipelines' start (the plug-in registry, x264's set-up) is not measured: the warm-up
    // counts from the first picture, as the video path's counts from the capture's start.
    if (!readFrame(receiver.output, frame, 30000)) {
        std::fprintf(stderr, "no frame came through the pipeline\n");
        return 1;
    }
    const auto measureFrom = Clock::now() + std::chrono::seconds(warmupSeconds);
    const auto measureUntil = measureFrom + std::chrono::seconds(measureSeconds);
    Clock::time_point previous{};
    int frames = 0;
    while (readFrame(receiver.output, frame, 5000)) {
        const auto now = Clock::now();
        if (now >= measureUntil) break;
        if (now < measureFrom) continue;
        ++frames;
        const int counter = videopath::readCounter(frame.data(), kWidth);
        psnr.push_back(videopath::patternPsnr(frame.data(), kWidth, counter));
        if (auto drawnAt = painter.drawnAt(counter))
            latency.push_back(std::chrono::duration<double, std::milli>(now - *drawnAt).count());
        if (previous != Clock::time_point{})
            interval.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    painter.stop();
    sender.stop();
    receiver.stop();
    if (frames == 0) {
        std::fprintf(stderr, "no frame came through the pipeline\n");
        return 1;
    }
    std::sort(latency.begin(), latency.end());
    std::sort(psnr.begin(), psnr.end());
    std::sort(interval.begin(), interval.end());
    std::printf("gstreamer latency_median_ms=%.1f latency_p95_ms=%.1f fps=%.1f psnr_median_db=%.1f "
                "interval_median_ms=%.1f interval_p95_ms=%.1f\n",
                videopath::percentile(latency, 50), videopath::percentile(latency, 95), frames / double(measureSeconds),
                videopath::percentile(psnr, 50), videopath::percentile(interval, 50),
                videopath::percentile(interval, 95));
    return 0;
}
