#include "bridge/moderation_thumbnails.h"

#include <QDebug>

namespace Sender {

namespace {
constexpr int kBlankSide = 200;
// The moderation window shows four places.
constexpr int kShownPlaces = 4;
}  // namespace

QImage blankPreviewPicture() {
    QImage blank(kBlankSide, kBlankSide, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

bool placeModerationThumbnails(std::vector<DataPlaneWebrtc::ThumbnailData>& thumbnails, int playingCount,
                               const PreviewPictureSink& updateView) {
    qDebug("thumbnail size = %zu", thumbnails.size());
    const bool matches = thumbnails.size() == static_cast<size_t>(playingCount < 0 ? 0 : playingCount);
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        auto& thumbnail = thumbnails[i];
        if (matches) {
            qDebug("data size = %d", thumbnail.size);
            QImage image;
            const bool success = thumbnail.data != nullptr && thumbnail.size > 0 &&
                                 image.loadFromData(reinterpret_cast<const uchar*>(thumbnail.data), thumbnail.size);
            qDebug("success = %d", success);
            if (success && updateView) updateView(static_cast<int>(i), image);
        }
        delete[] thumbnail.data;
        thumbnail.data = nullptr;
    }
    if (!matches) return false;
    if (updateView) {
        const QImage blank = blankPreviewPicture();
        for (int place = static_cast<int>(thumbnails.size()); place < kShownPlaces; ++place) updateView(place, blank);
    }
    return true;
}

}  // namespace Sender
