#include "shell/native_rtsp_video.h"

#include <QDebug>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include "shell/rtsp_controller.h"

NativeRtspVideo::NativeRtspVideo(QQuickItem* parent) : QQuickPaintedItem(parent) {}

NativeRtspVideo::~NativeRtspVideo() {
    // A running controller thread may not outlive the item that owns it.
    close();
}

bool NativeRtspVideo::open(const QString& url) {
    if (mRtspController || mRtspThread) close();
    mRtspController = new RtspController;
    mRtspThread = new QThread;
    mRtspController->moveToThread(mRtspThread);
    mRtspThread->start(QThread::InheritPriority);
    bool result = false;
    if (mRtspController->open(url) == 0) {
        connect(mRtspController, &RtspController::newFrameReady, this, &NativeRtspVideo::getNewDecodedFrame,
                Qt::QueuedConnection);
        mRtspController->start();
        result = true;
    }
    mRenderEnabled = true;
    return result;
}

void NativeRtspVideo::close() {
    mRenderEnabled = false;
    if (mRtspController) {
        disconnect(mRtspController, &RtspController::newFrameReady, this, &NativeRtspVideo::getNewDecodedFrame);
        mRtspController->stop();
    }
    if (mRtspThread) {
        mRtspThread->exit(0);
        mRtspThread->wait();
    }
    if (mRtspController) {
        mRtspController->close();
        delete mRtspController;
    }
    delete mRtspThread;
    mRtspController = nullptr;
    mRtspThread = nullptr;
    // The next playback starts from an empty picture, not from this one's last frame.
    mFrameImage = QImage();
    update();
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
