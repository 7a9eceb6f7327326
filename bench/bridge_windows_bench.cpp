// One request of the window picker's preview: a 1080p window picture fitted into 200x146 on black,
// as QML asks the bridge's preview provider for it (under Xvfb, as the application draws).
#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

#include "bridge/image_provider.h"
#include "testing/processes.h"

namespace {

void BM_PreviewRequest1080pAt200x146(benchmark::State& state) {
    ImageProvider provider("black");
    // Not one flat colour, so the scaling has real pixels to sample.
    QPixmap picture(1920, 1080);
    picture.fill(QColor(40, 60, 90));
    {
        QPainter painter(&picture);
        for (int x = 0; x < 1920; x += 64) painter.fillRect(x, 0, 32, 1080, QColor(200, 120, 30));
    }
    provider.updateView(0, picture);
    QSize size;
    for (auto _ : state) {
        QPixmap fitted = provider.requestPixmap(QStringLiteral("0#1700000000000"), &size, QSize(200, 146));
        benchmark::DoNotOptimize(fitted);
    }
}
BENCHMARK(BM_PreviewRequest1080pAt200x146)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    sendertest::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
