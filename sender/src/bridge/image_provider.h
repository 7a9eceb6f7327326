// Pictures for QML's image elements: pixmaps stored by index and fitted into the asked size on a
// background colour (window icons, window pictures, moderation thumbnails), and grabs of the screens.
#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QQuickImageProvider>

#include <mutex>
#include <string>

// The store is filled on the fetching thread while QML asks on the main thread: one lock guards it.
class ImageProvider : public QQuickImageProvider, public QObject {
public:
    explicit ImageProvider(std::string color);

    void updateView(int index, const QPixmap& pixmap);
    void setBackgroundcolor(std::string color);
    // The id is the index, optionally followed by "#" and anything that makes the request unique.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    std::mutex mMutex;
    QHash<int, QPixmap> mPixmaps;
    std::string mColor;
};

// "01" is the first screen, every other id the second; a "#" and what follows it are not part of it.
// xwaylandScreens: the screens are XWayland's, on a Wayland desktop, where a grab shows only what
// XWayland itself draws (on some desktops nothing at all): a preview (a request with a size, as the
// picker's tiles make) of nothing but black is no picture of the screen, and a null pixmap is given
// instead, so that the page shows what it has of its own.
class ScreenImageProvider : public QQuickImageProvider {
public:
    explicit ScreenImageProvider(bool xwaylandScreens = false);
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    const bool mXwaylandScreens;
};

// A picture of the resources drawn in one colour through its own shape (its alpha), for any scene
// graph (an effect would need OpenGL): the id is the colour's hexadecimal RGB, a "/" and the
// resource's path, "ffffff/icon_mute.svg"; drawn at the asked size. Only the application's resources
// are read.
class TintedIconProvider : public QQuickImageProvider {
public:
    TintedIconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
