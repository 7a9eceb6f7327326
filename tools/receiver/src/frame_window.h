// The receiver's own window (--window): what it receives, the last decoded frame of any sender
// scaled to the window, with the sender's client id and frame number; a plain backdrop while no
// stream runs. Frames arrive on the engine's decoding threads; one is converted while the window
// has shown the one before, the others are dropped, so a slow display never holds the decoder up.
#pragma once

#include <QImage>
#include <QRasterWindow>

#include <atomic>

namespace webrtc {
class VideoFrame;
}

namespace testreceiver {

class FrameWindow : public QRasterWindow {
    Q_OBJECT
public:
    explicit FrameWindow(const QString& title);

    // Any thread.
    void offer(const webrtc::VideoFrame& frame, int clientId, long index);
    // Any thread: the stream of this client ended (its picture goes if it is the one shown).
    void ended(int clientId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::atomic<bool> mConverting{false};
    QImage mImage;  // GUI thread only, as are the two below
    int mClientId = -1;
    long mIndex = 0;
};

}  // namespace testreceiver
