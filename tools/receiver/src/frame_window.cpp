#include "frame_window.h"

#include <QPainter>

#include "api/video/video_frame.h"
#include "libyuv/convert_argb.h"
#include "queued_call.h"

namespace testreceiver {

FrameWindow::FrameWindow(const QString& title) {
    setTitle(title);
    resize(960, 540);
}

void FrameWindow::offer(const webrtc::VideoFrame& frame, int clientId, long index) {
    if (mConverting.exchange(true)) return;
    rtc::scoped_refptr<webrtc::I420BufferInterface> i420 = frame.video_frame_buffer()->ToI420();
    if (!i420 || i420->width() <= 0 || i420->height() <= 0) {
        mConverting = false;
        return;
    }
    // libyuv's ARGB is B, G, R, A in memory: Qt's RGB32 on a little-endian machine.
    QImage image(i420->width(), i420->height(), QImage::Format_RGB32);
    libyuv::I420ToARGB(i420->DataY(), i420->StrideY(), i420->DataU(), i420->StrideU(), i420->DataV(), i420->StrideV(),
                       image.bits(), static_cast<int>(image.bytesPerLine()), image.width(), image.height());
    queueCall(this, [this, image = std::move(image), clientId, index]() mutable {
        mImage = std::move(image);
        mClientId = clientId;
        mIndex = index;
        mConverting = false;
        update();
    });
}

void FrameWindow::ended(int clientId) {
    queueCall(this, [this, clientId] {
        if (clientId != mClientId) return;
        mImage = QImage();
        mClientId = -1;
        update();
    });
}

void FrameWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), QColor(32, 32, 40));
    painter.setPen(Qt::white);
    if (mImage.isNull()) {
        painter.drawText(QRect(QPoint(), size()), Qt::AlignCenter, "Waiting for a sender");
        return;
    }
    QSize fitted = mImage.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, mImage);
    const QString caption =
        QString("client %1  %2x%3  frame %4").arg(mClientId).arg(mImage.width()).arg(mImage.height()).arg(mIndex);
    QRect band(0, height() - 22, width(), 22);
    painter.fillRect(band, QColor(0, 0, 0, 160));
    painter.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
}

}  // namespace testreceiver
