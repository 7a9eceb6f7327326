// Creation of the control bar and of the moderation window to their first frame on screen: the
// component is compiled once, then every iteration creates the window, shows it and waits for the
// first frame swap (manual time), and destroys it. Runs on an X server of its own.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "testing/processes.h"
#include "window_engine.h"

namespace {

sendertest::WindowEngine* gWindows = nullptr;

void createToFirstFrame(benchmark::State& state, const char* file) {
    gWindows->setAnswers(QVariantMap{{"getStreamingAudioState", 0}, {"getDockHOffset", 0}, {"getDockVOffset", 0}});
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        QQuickWindow* window = gWindows->createWindow(file, &error);
        if (!window) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        delete window;
        QCoreApplication::processEvents();
    }
}

void BM_ControlBarToFirstFrame(benchmark::State& state) { createToFirstFrame(state, "ControlBarWindow2.qml"); }
void BM_ModerationWindowToFirstFrame(benchmark::State& state) { createToFirstFrame(state, "ModerationWindow.qml"); }

BENCHMARK(BM_ControlBarToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModerationWindowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    sendertest::WindowEngine windows(QStringLiteral(WINDOWS_TEST_DIR "/RecordingMachine.qml"));
    gWindows = &windows;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gWindows = nullptr;
    return 0;
}
