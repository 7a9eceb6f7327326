/*
 * Encoded thumbnails become images here and go to the caller's sink under their list index. Each
 * picture's bytes pass a size check, then decoding, then the sink; a failure skips that picture
 * alone. The list's buffers are consumed on the way, so its entries hold null data afterwards.
 * Nothing is kept between calls.
 */
#include "bridge/moderation_thumbnails.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <algorithm>

namespace Sender {

namespace {
constexpr int kBlankSide = 200;
// The moderation window shows four places.
constexpr int kShownPlaces = 4;

// Decodes a picture the receiver sent, its size read first: one larger than the bound is refused
// before anything is allocated for it. False, with the reason, when it is refused or does not decode.
bool decodeWithinBounds(const char* data, int size, QImage* image, QString* why) {
    // No copy is made: the bytes must outlive the buffer and the reader, so the caller frees them
    // only after this returns.
    QByteArray bytes = QByteArray::fromRawData(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize announced = reader.size();
    if (!announced.isValid()) {
        *why = QStringLiteral("its size cannot be read before decoding");
        return false;
    }
    // Sorting the sides lets portrait pictures through: 1080 x 1920 passes, while 1200 x 1200
    // fails on its short side.
    const int longSide = std::max(announced.width(), announced.height());
    const int shortSide = std::min(announced.width(), announced.height());
    if (longSide > kMaxThumbnailLongSide || shortSide > kMaxThumbnailShortSide) {
        *why = QStringLiteral("%1 x %2 is larger than %3 x %4").arg(announced.width()).arg(announced.height())
                   .arg(kMaxThumbnailLongSide).arg(kMaxThumbnailShortSide);
        return false;
    }
    if (!reader.read(image)) {
        *why = reader.errorString();
        return false;
    }
    // The bound was checked on the announced size only, so a differing result is discarded.
    if (image->size() != announced) {
        *why = QStringLiteral("it decoded to another size than it announced");
        *image = QImage();
        return false;
    }
    return true;
}

}  // namespace

QImage blankPreviewPicture() {
    QImage blank(kBlankSide, kBlankSide, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

bool placeModerationThumbnails(std::vector<DataPlaneWebrtc::ThumbnailData>& thumbnails, int playingCount,
                               const PreviewPictureSink& updateView) {
    qDebug("thumbnail size = %zu", thumbnails.size());
    // A negative count reads as 0 instead of wrapping to a huge size_t; an empty list then matches
    // and all four places turn blank.
    const bool matches = thumbnails.size() == static_cast<size_t>(playingCount < 0 ? 0 : playingCount);
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        auto& thumbnail = thumbnails[i];
        if (matches) {
            qDebug("data size = %d", thumbnail.size);
            QImage image;
            QString why = QStringLiteral("it is empty");
            const bool success = thumbnail.data != nullptr && thumbnail.size > 0 &&
                                 decodeWithinBounds(thumbnail.data, thumbnail.size, &image, &why);
            qDebug("success = %d", success);
            if (!success) qDebug("thumbnail %zu not shown: %s", i, qUtf8Printable(why));
            if (success && updateView) updateView(static_cast<int>(i), image);
        }
        // Runs for a mismatched list too; the buffer must come from new[].
        delete[] thumbnail.data;
        thumbnail.data = nullptr;
    }
    if (!matches) return false;
    if (updateView) {
        const QImage blank = blankPreviewPicture();
        // Two thumbnails leave places 2 and 3 to blank; four or more leave none.
        for (int place = static_cast<int>(thumbnails.size()); place < kShownPlaces; ++place) updateView(place, blank);
    }
    return true;
}

}  // namespace Sender
