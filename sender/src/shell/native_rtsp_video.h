#pragma once
// The QML item of remote view: plays the receiver's RTSP address and paints the latest frame
// letterboxed into its area. Registered for QML as "NativeRtspVideo" 1.0.
#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>

#include <atomic>

class QThread;
class RtspController;

class NativeRtspVideo : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit NativeRtspVideo(QQuickItem* parent = nullptr);
    // Ends a playback its owner left running.
    ~NativeRtspVideo() override;

    // Starts playback of `url`; true when the stream plays. A playback already running is closed
    // first. Blocks while the stream is opened (RtspController::kOpenLimit at most).
    Q_INVOKABLE bool open(const QString& url);
    Q_INVOKABLE void close();
    Q_INVOKABLE void controlRender(bool mode);
    // The picture's offset inside the item from the last paint.
    Q_INVOKABLE int getLayoutX();
    Q_INVOKABLE int getLayoutY();

    void paint(QPainter* painter) override;

public slots:
    void getNewDecodedFrame(QImage frame);

private:
    RtspController* mRtspController = nullptr;
    QImage mFrameImage;
    QThread* mRtspThread = nullptr;
    QPoint mLayoutOffset{0, 0};
    std::atomic<bool> mRenderEnabled{false};
};
