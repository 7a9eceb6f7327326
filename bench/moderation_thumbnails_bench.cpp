// One moderator thumbnail decoded and stored in its place, as each thumbnail reply does for every
// presenter on screen.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

#include <cstring>

#include "bridge/moderation_thumbnails.h"

namespace {

// A picture with some detail, the size of a receiver's preview thumbnail.
QByteArray thumbnailBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // Forty ellipses fall in 8 columns and 5 rows. At 320x180 the last one starts at x = 10 + 7 *
    // 320 / 9 = 258 and y = 10 + 4 * 180 / 6 = 130 and measures 26 by 22, so it stays inside the
    // picture.
    for (int i = 0; i < 40; ++i) painter.drawEllipse(10 + (i % 8) * width / 9, 10 + (i / 8) * height / 6, width / 12, height / 8);
    // Painting must be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

void BM_DecodeAndStoreOneThumbnail(benchmark::State& state) {
    // Encoded once outside the loop, so the JPEG compression is not timed.
    const QByteArray bytes = thumbnailBytes(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage stored;
    Sender::PreviewPictureSink sink = [&](int place, const QImage& picture) {
        // QImage shares its pixels, so this assignment copies none and lets go of the previous
        // iteration's picture.
        if (place == 0) stored = picture;
    };
    for (auto _ : state) {
        // A new buffer for each iteration, so its allocation and the copy below count in the
        // measured time. The size passed leaves out the extra byte, which stays unset.
        std::vector<DataPlaneWebrtc::ThumbnailData> list = {{static_cast<int32_t>(bytes.size()), new char[bytes.size() + 1]}};
        std::memcpy(list[0].data, bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(Sender::placeModerationThumbnails(list, 1, sink));
    }
    state.counters["jpeg_bytes"] = bytes.size();
}
// Each pair is width and height, read back as range(0) and range(1).
BENCHMARK(BM_DecodeAndStoreOneThumbnail)->Args({320, 180})->Args({640, 360})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
