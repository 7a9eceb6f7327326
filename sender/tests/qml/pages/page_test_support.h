// What the page tests need beyond the fake bridge: switching the translation catalogue of the
// running engine, a folder for the screenshots, a check that a text in a family draws without
// missing-glyph boxes (after the font substitutes and the platform's fallback fonts), pixels of saved
// pictures, and an HTTP server on loopback that notes every request made to it.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTranslator>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>
#include <QGuiApplication>
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QSize>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHostAddress>
#include <QWindow>

#include <memory>

namespace sendertest {

class PageTestSupport : public QObject {
    Q_OBJECT

public:
    explicit PageTestSupport(QQmlEngine* engine) : mEngine(engine) {}

    // Loads ":/<name>.qm" (empty name: none) and retranslates every binding; false if it fails.
    Q_INVOKABLE bool useCatalogue(const QString& name) {
        if (mTranslator) {
            QCoreApplication::removeTranslator(mTranslator.get());
            mTranslator.reset();
        }
        bool loaded = true;
        if (!name.isEmpty()) {
            auto translator = std::make_unique<QTranslator>();
            loaded = translator->load(QStringLiteral(":/%1.qm").arg(name));
            if (loaded) {
                QCoreApplication::installTranslator(translator.get());
                mTranslator = std::move(translator);
            }
        }
        mEngine->retranslate();
        return loaded;
    }

    // The names of the catalogues in the resources ("de" for ":/de.qm"), sorted.
    Q_INVOKABLE QStringList catalogueNames() const {
        QStringList names = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
        for (QString& name : names)
            name.chop(3);
        return names;
    }

    Q_INVOKABLE QString translate(const QString& context, const QString& source) const {
        return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    }

    // The folder the screenshots go to, under the test's working folder.
    Q_INVOKABLE QString screenshotDir() const {
        QDir dir(QDir::currentPath());
        dir.mkpath(QStringLiteral("screenshots"));
        return dir.absoluteFilePath(QStringLiteral("screenshots"));
    }

    // The family the font database really draws a requested family in.
    Q_INVOKABLE QString resolvedFamily(const QString& family) const {
        return QFontInfo(QFont(family)).family();
    }

    // How many characters of text end up as a missing glyph when laid out in family.
    Q_INVOKABLE int missingGlyphs(const QString& text, const QString& family) const {
        QTextLayout layout(text, QFont(family));
        layout.beginLayout();
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        int missing = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 glyph : run.glyphIndexes())
                missing += glyph == 0 ? 1 : 0;
        }
        return missing;
    }

    // Makes a shown window a panel that reserves the given edges of the screen, as a desktop's dock
    // does (the window manager shrinks the work area); false if xprop could not set it.
    Q_INVOKABLE bool reserveStrut(QObject* object, int left, int right, int top, int bottom) const {
        auto* window = qobject_cast<QWindow*>(object);
        if (window == nullptr)
            return false;
        const QString id = QString::number(window->winId());
        const int w = window->screen()->geometry().width(), h = window->screen()->geometry().height();
        const QString strut = QStringLiteral("%1, %2, %3, %4, 0, %5, 0, %5, 0, %6, 0, %6")
                                  .arg(left).arg(right).arg(top).arg(bottom).arg(h - 1).arg(w - 1);
        return runXprop({QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                         QStringLiteral("32a"), QStringLiteral("-set"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                         QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")}) &&
               runXprop({QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                         QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut});
    }

    // The work area the window manager publishes for the primary screen.
    Q_INVOKABLE QRect availableGeometry() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The whole primary screen as the X server shows it, every window on it, saved as a PNG and
    // kept for screenPixel().
    Q_INVOKABLE bool grabScreen(const QString& path) {
        mScreen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return !mScreen.isNull() && mScreen.save(path, "PNG");
    }
    // "#rrggbb" of a pixel of the last grabScreen(), empty outside it.
    Q_INVOKABLE QString screenPixel(int x, int y) const {
        return mScreen.valid(x, y) ? QColor(mScreen.pixel(x, y)).name() : QString();
    }

    // "#aarrggbb" of a pixel of a picture file, empty when the file cannot be read or the point is
    // outside it; imageSize gives its size (empty when unreadable).
    Q_INVOKABLE QString imagePixel(const QString& path, int x, int y) const {
        const QImage image(path);
        return image.valid(x, y) ? QColor::fromRgba(image.pixel(x, y)).name(QColor::HexArgb) : QString();
    }
    Q_INVOKABLE QSize imageSize(const QString& path) const { return QImage(path).size(); }
    // The distinct colours ("#rrggbb", alpha left out) of a picture file, at most 256 of them; inside
    // the rectangle when one of positive size is given; of the pixels at least `minimumAlpha` opaque
    // when one is given (the colour of a pixel all but transparent is a rounding's, not a picture's).
    Q_INVOKABLE QStringList imageColours(const QString& path, const QRect& area = QRect(), int minimumAlpha = 0) const {
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QRect inside = area.isValid() ? area.intersected(image.rect()) : image.rect();
        QStringList colours;
        for (int y = inside.top(); y <= inside.bottom() && colours.size() < 256; ++y) {
            for (int x = inside.left(); x <= inside.right() && colours.size() < 256; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < minimumAlpha) continue;
                const QString name = QColor(pixel).name();
                if (!colours.contains(name))
                    colours.append(name);
            }
        }
        return colours;
    }

    // Starts (again) an HTTP server on 127.0.0.1 that answers every request with a small picture and
    // notes its path; returns the port, 0 when it cannot listen.
    Q_INVOKABLE int startHttpCounter() {
        mHttpRequests.clear();
        if (!mHttp) {
            mHttp = std::make_unique<QTcpServer>();
            QObject::connect(mHttp.get(), &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket* socket = mHttp->nextPendingConnection()) {
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answerHttp(socket); });
                }
            });
        }
        if (!mHttp->isListening() && !mHttp->listen(QHostAddress::LocalHost, 0))
            return 0;
        return mHttp->serverPort();
    }
    // The paths asked for since the last start, in the order they came.
    Q_INVOKABLE QStringList httpRequests() const { return mHttpRequests; }

private:
    void answerHttp(QTcpSocket* socket) {
        QByteArray& buffer = mHttpBuffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        mHttpRequests.append(requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString());
        mHttpBuffers.remove(socket);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        picture.save(&out, "PNG");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(png.size()) + "\r\n\r\n" + png);
        socket->disconnectFromHost();
    }

    static bool runXprop(const QStringList& arguments) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), arguments);
        return xprop.waitForFinished(20000) && xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0;
    }

    QQmlEngine* mEngine;
    std::unique_ptr<QTranslator> mTranslator;
    QImage mScreen;
    std::unique_ptr<QTcpServer> mHttp;
    QHash<QTcpSocket*, QByteArray> mHttpBuffers;
    QStringList mHttpRequests;
};

}  // namespace sendertest
