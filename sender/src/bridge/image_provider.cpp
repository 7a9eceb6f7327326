#include "bridge/image_provider.h"

#include <QColor>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>

ImageProvider::ImageProvider(std::string color)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), mColor(std::move(color)) {}

void ImageProvider::updateView(int index, const QPixmap& pixmap) {
    qDebug("index = %d", index);
    std::lock_guard<std::mutex> lock(mMutex);
    mPixmaps[index] = pixmap;
}

void ImageProvider::setBackgroundcolor(std::string color) {
    qDebug("color = %s", color.c_str());
    std::lock_guard<std::mutex> lock(mMutex);
    mColor = std::move(color);
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    Q_UNUSED(size);
    // Text that is no number reads as 0 (toInt's failure value).
    int index = id.section('#', 0, 0).toInt();
    QPixmap pixmap;
    QString color;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        pixmap = mPixmaps[index];
        color = QString::fromStdString(mColor);
    }
    if (pixmap.isNull() || pixmap.width() == 0 || pixmap.height() == 0) return pixmap;
    // Without a usable size there is nothing to fit into: the picture as it is.
    if (!requestedSize.isValid() || requestedSize.isEmpty()) return pixmap;

    QPixmap scaled = pixmap.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    QImage canvas(requestedSize, QImage::Format_ARGB32);
    canvas.fill(QColor(color));
    QPainter painter(&canvas);
    if (scaled.width() < requestedSize.width()) {
        painter.drawPixmap((requestedSize.width() - scaled.width()) / 2, 0, scaled);
    } else {
        painter.drawPixmap(0, (requestedSize.height() - scaled.height()) / 2, scaled);
    }
    painter.end();
    return QPixmap::fromImage(canvas);
}

namespace {

// Whether a grab holds nothing but black, looked at in every fourth pixel of every fourth row.
bool nothingButBlack(const QPixmap& grab) {
    const QImage image = grab.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); y += 4) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 4)
            if ((row[x] & 0xffffff) != 0) return false;
    }
    return true;
}

}  // namespace

ScreenImageProvider::ScreenImageProvider(bool xwaylandScreens)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), mXwaylandScreens(xwaylandScreens) {}

QPixmap ScreenImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    // As with the stored pictures, anything after a "#" only makes the request unique.
    int number = id.section('#', 0, 0) == QLatin1String("01") ? 0 : 1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (number >= screens.size()) {
        qDebug("ScreenImageProvider:: screen_number = %d is invalid", number);
        return QPixmap();
    }
    QScreen* screen = screens.at(number);
    const QRect geometry = screen->geometry();
    QPixmap grab = screen->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    // XWayland draws nothing of the native windows, and on some desktops (sway) nothing at all: a
    // black preview would say the screen is black, and the page shows what it has of its own
    // instead. A picture asked for at its own size (the annotation's save) is the grab as it is.
    if (mXwaylandScreens && requestedSize.isValid() && nothingButBlack(grab)) {
        qDebug("ScreenImageProvider:: XWayland holds no picture of screen %d: none given", number);
        return QPixmap();
    }
    if (size != nullptr) {
        *size = QSize(std::min(requestedSize.width(), geometry.width()), std::min(requestedSize.height(), geometry.height()));
    }
    return grab;
}

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QString colourName = id.section('/', 0, 0);
    const QString path = id.section('/', 1);
    const QColor colour(QLatin1Char('#') + colourName);
    // A resource path of ours: no way up or out of them.
    if (colourName.size() != 6 || !colour.isValid() || path.isEmpty() || path.contains(QLatin1String(".."))) {
        qWarning("TintedIconProvider: not a tinted picture: %s", qPrintable(id));
        return QImage();
    }
    QImageReader reader(QStringLiteral(":/") + path);
    const QSize natural = reader.size();
    QSize wanted = requestedSize;
    if (wanted.width() <= 0 && wanted.height() <= 0) wanted = natural;
    else if (natural.isValid() && (wanted.width() <= 0 || wanted.height() <= 0))
        wanted = natural.scaled(wanted.width() > 0 ? wanted.width() : INT_MAX, wanted.height() > 0 ? wanted.height() : INT_MAX,
                                Qt::KeepAspectRatio);
    if (!wanted.isValid() || wanted.width() > 1024 || wanted.height() > 1024) return QImage();
    reader.setScaledSize(wanted);
    QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        qWarning("TintedIconProvider: %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        return QImage();
    }
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), colour);
    painter.end();
    if (size != nullptr) *size = picture.size();
    return picture;
}
