#include "shell/native_rtsp_video.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "shell/rtsp_controller.h"

namespace {

// Players whose thread has not yet finished closing.
std::mutex gPlayersMutex;
std::condition_variable gPlayersChanged;
int gPlayers = 0;

void playerStarted() {
    std::lock_guard<std::mutex> lock(gPlayersMutex);
    ++gPlayers;
}

void playerClosed() {
    std::lock_guard<std::mutex> lock(gPlayersMutex);
    --gPlayers;
    gPlayersChanged.notify_all();
}

}  // namespace

NativeRtspVideo::NativeRtspVideo(QQuickItem* parent) : QQuickPaintedItem(parent) {}

NativeRtspVideo::~NativeRtspVideo() {
    // A running controller thread may not outlive the item that owns it unattended.
    close();
}

bool NativeRtspVideo::open(const QString& url) {
    if (mRtspController || mRtspThread) close();
    mRenderEnabled = true;
    // The address comes from the receiver: refused before any thread or FFmpeg sees it.
    if (!RtspController::acceptableUrl(url)) {
        qWarning() << "RtspController: refused address" << url;
        return false;
    }
    mRtspController = new RtspController;
    mRtspThread = new QThread;
    mRtspThread->setObjectName("remote view");
    mRtspController->moveToThread(mRtspThread);
    // Each playback has its own number: an answer of one closed meanwhile (already on its way)
    // finds another number and is dropped.
    const uint64_t playback = ++mPlayback;
    connect(
        mRtspController, &RtspController::openFinished, this,
        [this, playback](int result) {
            if (playback == mPlayback) controllerOpened(result);
        },
        Qt::QueuedConnection);
    playerStarted();
    mRtspThread->start(QThread::InheritPriority);
    RtspController* controller = mRtspController;
    QMetaObject::invokeMethod(controller, [controller, url] { controller->openAndReport(url); }, Qt::QueuedConnection);
    return true;
}

void NativeRtspVideo::controllerOpened(int result) {
    if (mRtspController == nullptr) return;
    if (result == 0) {
        // Frames of a playback closed meanwhile (already on their way) are dropped too.
        const uint64_t playback = mPlayback;
        connect(
            mRtspController, &RtspController::newFrameReady, this,
            [this, playback](QImage frame) {
                if (playback == mPlayback) getNewDecodedFrame(std::move(frame));
            },
            Qt::QueuedConnection);
        connect(
            mRtspController, &RtspController::playbackFailed, this,
            [this, playback] {
                if (playback != mPlayback) return;
                qDebug("remote view: the stream can no longer be shown");
                emit playbackFailed();
            },
            Qt::QueuedConnection);
        mRtspController->start();
        qDebug("remote view: the stream plays");
    } else {
        qDebug("remote view: the stream could not be opened");
    }
    emit openFinished(result == 0);
}

void NativeRtspVideo::close() {
    mRenderEnabled = false;
    ++mPlayback;
    if (mRtspController) {
        RtspController* controller = mRtspController;
        QThread* thread = mRtspThread;
        disconnect(controller, nullptr, this, nullptr);
        // Ends the decoding loop and cuts an opening short; the teardown is queued behind either.
        controller->stop();
        QPointer<NativeRtspVideo> item(this);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QMetaObject::invokeMethod(
            controller,
            [controller, thread, item] {
                controller->close();
                delete controller;
                thread->quit();
                // The item may be gone by now: it is only looked at on the GUI thread.
                if (QCoreApplication* app = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(app, [item] {
                        if (item) emit item->closed();
                    });
                }
                // Last: the end of the application waits for this before the application object goes.
                playerClosed();
            },
            Qt::QueuedConnection);
    }
    mRtspController = nullptr;
    mRtspThread = nullptr;
    // The next playback starts from an empty picture, not from this one's last frame.
    mFrameImage = QImage();
    update();
}

bool NativeRtspVideo::waitForClosedPlayers(int limitMs) {
    std::unique_lock<std::mutex> lock(gPlayersMutex);
    return gPlayersChanged.wait_for(lock, std::chrono::milliseconds(limitMs), [] { return gPlayers == 0; });
}

void NativeRtspVideo::controlRender(bool mode) {
    if (mRtspController) mRtspController->controlRender(mode);
}

int NativeRtspVideo::getLayoutX() {
    qDebug() << " layoutX = " << mLayoutOffset.x();
    return mLayoutOffset.x();
}

int NativeRtspVideo::getLayoutY() {
    qDebug() << " layoutY = " << mLayoutOffset.y();
    return mLayoutOffset.y();
}

void NativeRtspVideo::getNewDecodedFrame(QImage frame) {
    mFrameImage = std::move(frame);
    update();
}

void NativeRtspVideo::paint(QPainter* painter) {
    if (mFrameImage.isNull() || !mRenderEnabled) return;
    const double itemWidth = width(), itemHeight = height();
    if (itemWidth <= 0 || itemHeight <= 0) return;
    const double itemAspect = itemWidth / itemHeight;
    const double imageAspect = double(mFrameImage.width()) / double(mFrameImage.height());
    int drawWidth, drawHeight;
    if (imageAspect > itemAspect) {
        drawWidth = static_cast<int>(itemWidth);
        drawHeight = static_cast<int>(itemWidth / imageAspect);
    } else {
        drawWidth = static_cast<int>(itemHeight * imageAspect);
        drawHeight = static_cast<int>(itemHeight);
    }
    const int x = static_cast<int>((itemWidth - drawWidth) / 2);
    const int y = static_cast<int>((itemHeight - drawHeight) / 2);
    mLayoutOffset = QPoint(x, y);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(QRect(x, y, drawWidth, drawHeight), QPixmap::fromImage(mFrameImage));
}
