// Run by hand, not in CI: plays the receiver's RTSP source at 60 fps (1280x720) for 60 s through the
// player's controller and reports, per ten-second window, the frames handed on and the mean lag of
// each frame's arrival behind a steady clock started at the first frame.
//   player_lag_harness [seconds] [WIDTHxHEIGHT]
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/rtsp_controller.h"
#include "testing/processes.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::string size = argc > 2 ? argv[2] : "1280x720";
    sendertest::TempDir dir("player-lag");
    const std::string log = dir.path() + "/source.log";
    sendertest::ChildProcess source;
    source.start({"/usr/bin/python3", RTSP_SOURCE, "--variant", "60fps", "--size", size, "--port", "0"}, {}, log);
    std::string said;
    for (int i = 0; i < 1000 && said.find("rtsp port ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QFile f(QString::fromStdString(log));
        if (f.open(QIODevice::ReadOnly)) said = f.readAll().toStdString();
    }
    if (said.find("rtsp port ") == std::string::npos) {
        std::fprintf(stderr, "no RTSP source\n");
        return 1;
    }
    const int port = std::atoi(said.c_str() + said.find("rtsp port ") + 10);
    QThread thread;
    RtspController controller;
    controller.moveToThread(&thread);
    thread.start();
    std::mutex mutex;
    std::vector<double> arrivals;  // seconds since the open
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(&controller, &RtspController::newFrameReady, &controller, [&](QImage) {
        std::lock_guard<std::mutex> lock(mutex);
        arrivals.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }, Qt::DirectConnection);
    if (controller.open(QString("rtsp://127.0.0.1:%1/screen").arg(port)) != 0) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    controller.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    controller.stop();
    thread.quit();
    thread.wait();
    controller.close();

    std::lock_guard<std::mutex> lock(mutex);
    if (arrivals.size() < 2) {
        std::fprintf(stderr, "too few frames: %zu\n", arrivals.size());
        return 1;
    }
    const double first = arrivals.front();
    std::printf("frames %zu in %d s (%.1f fps), first after %.0f ms\n", arrivals.size(), seconds,
                arrivals.size() / (arrivals.back() - first), first * 1000);
    // The lag against a steady clock at the rate seen over the whole run: a backlog that builds up
    // (a player reading more slowly than the stream arrives) makes it climb from window to window,
    // and the windows' frame counts fall below the source's rate.
    const double rate = (arrivals.size() - 1) / (arrivals.back() - first);
    std::vector<double> lag(arrivals.size());
    for (size_t n = 0; n < arrivals.size(); ++n) lag[n] = arrivals[n] - first - n / rate;
    for (int window = 0; window * 10 < seconds; ++window) {
        double sum = 0;
        int count = 0;
        for (size_t n = 0; n < arrivals.size(); ++n)
            if (arrivals[n] >= window * 10 && arrivals[n] < (window + 1) * 10) {
                sum += lag[n];
                ++count;
            }
        std::printf("%3d-%3d s: %4d frames, mean lag %.1f ms\n", window * 10, (window + 1) * 10, count,
                    count ? sum / count * 1000 : 0.0);
    }
    return 0;
}
