#pragma once
// The QML item of remote view: plays the receiver's RTSP address and paints the latest frame
// letterboxed into its area. Registered for QML as "NativeRtspVideo" 1.0.
//
// Opening and closing wait for the network (an address that does not answer holds the open up to
// RtspController::kOpenLimit, a gone server the close's teardown): both run on the player's own
// thread, and the item hears back through signals. Nothing here waits on the GUI thread.
#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>

#include <atomic>
#include <cstdint>

class QThread;
class RtspController;

class NativeRtspVideo : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit NativeRtspVideo(QQuickItem* parent = nullptr);
    // Ends a playback its owner left running (its teardown goes on on the player's thread).
    ~NativeRtspVideo() override;

    // Starts opening `url` on the player's thread and returns at once: true when the opening has
    // started, false for an address this player never opens (nothing else happens then). The
    // outcome comes as openFinished. A playback already running is closed first.
    Q_INVOKABLE bool open(const QString& url);
    // Stops the picture at once and hands the player's teardown to its thread; closed follows.
    // An opening still under way is cut short and reports nothing.
    Q_INVOKABLE void close();
    Q_INVOKABLE void controlRender(bool mode);
    // The picture's offset inside the item from the last paint.
    Q_INVOKABLE int getLayoutX();
    Q_INVOKABLE int getLayoutY();

    void paint(QPainter* painter) override;

    // Waits up to limitMs for every player of the process to have finished closing; true when none
    // is left. For the end of the application.
    static bool waitForClosedPlayers(int limitMs);

signals:
    // The stream of the last open plays (true) or could not be opened (false).
    void openFinished(bool playing);
    // The stream that played can no longer be shown (its picture grew past the player's bound): the
    // playback has ended, as one that could not be opened; the owner closes the view. Once.
    void playbackFailed();
    // The player of a close has released everything.
    void closed();

public slots:
    void getNewDecodedFrame(QImage frame);

private:
    void controllerOpened(int result);

    RtspController* mRtspController = nullptr;
    QImage mFrameImage;
    QThread* mRtspThread = nullptr;
    QPoint mLayoutOffset{0, 0};
    std::atomic<bool> mRenderEnabled{false};
    // The current playback's number; GUI thread only.
    uint64_t mPlayback = 0;
};
