#pragma once
// Plays the receiver's RTSP address with FFmpeg on a thread of its own: reads and decodes every
// packet as it arrives, converts each picture to RGB at the picture's own format and size, and hands
// each frame on as a QImage that owns its pixels. Every blocking FFmpeg call is bounded by an
// interrupt callback, so neither open() nor close() waits without limit, and stop() cuts either
// short. The item runs open() and close() on the controller's thread, never on the GUI thread.
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class RtspController : public QObject {
    Q_OBJECT
public:
    // How long open() may take at most, and how long one read may wait for a packet.
    static constexpr std::chrono::milliseconds kOpenLimit{5000};
    static constexpr std::chrono::milliseconds kReadLimit{2000};
    // The largest picture played (8K UHD), as the moderation thumbnails are bounded: a stream whose
    // size says more is refused before anything of that size is allocated (its long side against the
    // width, its short side against the height).
    static constexpr int kMaxPictureLongSide = 7680;
    static constexpr int kMaxPictureShortSide = 4320;
    static bool acceptablePictureSize(int width, int height);

    explicit RtspController(QObject* parent = nullptr);
    ~RtspController() override;

    // Only rtsp:// and rtsps:// addresses with a host; anything else is refused before FFmpeg sees
    // it. 0 on success, -1 on failure (also when stop() came first). Blocks at most kOpenLimit.
    int open(const QString& url);
    // open(), then openFinished with its result; on the controller's thread.
    void openAndReport(const QString& url);
    // Starts the decoding loop on the controller's thread (the thread this object lives on).
    void start();
    // Ends the decoding loop, or the opening under way: a call that waits for the network is
    // interrupted. Any thread. A stopped controller does not start again.
    void stop();
    // Frees everything open() made, also after a failed open(); the teardown may wait for the
    // server up to half a second. Not while the loop runs.
    void close();
    // While false, frames are still read, decoded and converted but not handed on. Any thread.
    void controlRender(bool mode) { mRender = mode; }

    // True when `url` is an address this player opens at all.
    static bool acceptableUrl(const QString& url);

signals:
    // One converted frame; emitted on the controller's thread.
    void newFrameReady(QImage frame);
    // open()'s result, from openAndReport.
    void openFinished(int result);
    // The stream grew past the bound while it played: the decoding loop has ended, and nothing of
    // the larger size was shown. Once, on the controller's thread.
    void playbackFailed();

private slots:
    void decodeLoop();

private:
    static int interruptCallback(void* self);
    void decodePacket();
    void convertFrame();
    // A picture past the bound in a stream that played: one warning, the loop's end and
    // playbackFailed, however many such pictures follow.
    void refuseOversize(int width, int height);

    bool mOversizeReported = false;
    AVCodecContext* mCodecContext = nullptr;
    SwsContext* mScaleContext = nullptr;
    AVFormatContext* mFormatContext = nullptr;
    AVFrame* mDecodedFrame = nullptr;
    uint8_t* mRgbData[4] = {};
    int mRgbLinesize[4] = {};
    int mRgbWidth = 0;
    int mRgbHeight = 0;
    AVPacket* mPacket = nullptr;
    QImage mImage;
    int mVideoStreamIndex = -1;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mRender{true};
    // Set by stop(): every blocking FFmpeg call returns at once (the teardown's excepted).
    std::atomic<bool> mAbort{false};
    // The end of the current blocking call's time, in steady-clock nanoseconds.
    std::atomic<int64_t> mDeadline{0};
};
