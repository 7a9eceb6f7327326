/*
 * Prepares presenter pictures for sending: one function draws a numbered test picture as PNG, the
 * other turns a list of pictures into an ordered run of messages. A receiver can rebuild each
 * picture because its header, with the byte count, comes directly before its chunks.
 */
#include "thumbnail_batch.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace testreceiver {

std::vector<ThumbnailMessage> thumbnailBatchMessages(const std::vector<ThumbnailPicture>& pictures, size_t chunkSize) {
    // A chunk size of 0 would never advance the loop below.
    if (chunkSize == 0) throw std::invalid_argument("thumbnail chunk size must be at least 1");
    std::vector<ThumbnailMessage> messages;
    for (size_t index = 0; index < pictures.size(); ++index) {
        const ThumbnailPicture& picture = pictures[index];
        const nlohmann::json header = {{"messageType", 3},
                                       {"index", index},
                                       {"size", picture.bytes.size()},
                                       {"extension", picture.extension},
                                       {"isLast", index + 1 == pictures.size()}};
        messages.push_back({header.dump(), false});
        size_t at = 0;
        // Runs at least once, which gives an empty picture its one empty chunk. Ten bytes with a
        // chunk size of 4 go out as 4, 4 and 2.
        do {
            const size_t length = std::min(chunkSize, picture.bytes.size() - at);
            messages.push_back({picture.bytes.substr(at, length), true});
            at += length;
        } while (at < picture.bytes.size());
    }
    // Sent even when there are no pictures, and is then the only message.
    messages.push_back({nlohmann::json{{"messageType", 2}, {"notification", 1}}.dump(), false});
    return messages;
}

ThumbnailPicture presenterPicture(int presenter, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Hues a golden-angle step apart, so neighbouring slots never look alike.
    image.fill(QColor::fromHsv((presenter * 137) % 360, 200, 160));
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        const int bars = presenter + 1;
        // Bars and the gaps around them share one height: at 90 rows, presenter 2 has 3 bars and a
        // pitch of 90 / 7 = 12, with bars starting at rows 12, 36 and 60.
        const int pitch = std::max(1, size.height() / (2 * bars + 1));
        for (int bar = 0; bar < bars; ++bar)
            painter.fillRect(0, (2 * bar + 1) * pitch, size.width(), pitch, QColor(240, 240, 240));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("could not encode a presenter picture");
    return {std::string(png.constData(), static_cast<size_t>(png.size())), "png"};
}

}  // namespace testreceiver
