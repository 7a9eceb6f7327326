// The remote-view player as a QML item under Xvfb, grabbed, against the test receiver's RTSP source
// (its GStreamer helper, started here on loopback) and against servers that refuse or talk nonsense.
#include "shell/native_rtsp_video.h"
#include "shell/rtsp_controller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "testing/processes.h"

namespace {

QStringList gLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { gLog << message; }

// Runs the event loop until `done` holds or `ms` pass.
template <typename Done>
bool await(Done done, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The receiver's RTSP source on loopback, on a free port.
class RtspSource {
public:
    explicit RtspSource(const std::vector<std::string>& arguments) {
        mLog = mDir.path() + "/source.log";
        std::vector<std::string> argv = {"/usr/bin/python3", RTSP_SOURCE, "--address", "127.0.0.1", "--port", "0"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (!mProcess.start(argv, {}, mLog)) return;
        // Python and GStreamer take their time to start on a busy machine: wait for the line or the
        // end of the process; the bound only keeps a wedged start from holding the run.
        await([&] { return output().contains("rtsp port ") || !mProcess.running(); }, 90000);
        const QString text = output();
        const int at = text.indexOf("rtsp port ");
        if (at >= 0) mPort = text.mid(at + 10).section('\n', 0, 0).trimmed().toInt();
    }
    QString url() const { return QString("rtsp://127.0.0.1:%1/screen").arg(mPort); }
    int port() const { return mPort; }
    QString output() const {
        QFile f(QString::fromStdString(mLog));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void kill() { mProcess.stop(); }

private:
    sendertest::TempDir mDir{"rtsp-source"};
    std::string mLog;
    sendertest::ChildProcess mProcess;
    int mPort = 0;
};

struct Rgb { int r, g, b; };
// The top two thirds of the source's SMPTE bars (100 %), left to right.
const Rgb kBars[7] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 0, 255}};

bool near(QRgb pixel, Rgb want, int tolerance = 40) {
    return std::abs(qRed(pixel) - want.r) <= tolerance && std::abs(qGreen(pixel) - want.g) <= tolerance &&
           std::abs(qBlue(pixel) - want.b) <= tolerance;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    void TearDown() override {
        if (mVideo) mVideo->close();
        mView.reset();
    }
    NativeRtspVideo* show(int width, int height) {
        mView = std::make_unique<QQuickView>();
        mView->setResizeMode(QQuickView::SizeRootObjectToView);
        mView->setSource(QUrl("qrc:/player_test.qml"));
        mView->resize(width, height);
        mView->show();
        await([&] { return mView->isExposed(); });
        mVideo = mView->rootObject()->findChild<NativeRtspVideo*>("video");
        if (mVideo) watch(mVideo);
        return mVideo;
    }
    // The outcome of the last open (openFinished), and whether a close has finished (closed).
    void watch(NativeRtspVideo* video) {
        QObject::connect(video, &NativeRtspVideo::openFinished, video, [this](bool playing) { mOutcomes.push_back(playing); });
        QObject::connect(video, &NativeRtspVideo::closed, video, [this] { ++mClosed; });
    }
    // Starts the open and waits for its outcome (bounded far above the player's own limit);
    // -1 when none came, else 1 playing, 0 failed.
    int openOutcome(NativeRtspVideo* video, const QString& url) {
        mOutcomes.clear();
        if (!video->open(url)) return 0;
        if (!await([&] { return !mOutcomes.empty(); }, 60000)) return -1;
        return mOutcomes.back() ? 1 : 0;
    }
    // Opens a source that plays. The test source builds its pipeline for each client, which on a
    // busy machine can take longer than the player waits for an answer: a failed open of a source
    // that is running is tried again, a few times.
    bool openPlaying(NativeRtspVideo* video, const QString& url) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int outcome = openOutcome(video, url);
            if (outcome != 0) return outcome == 1;
        }
        return false;
    }
    QImage grab() { return mView->grabWindow(); }
    // The picture's rectangle in the item: where it is not the black background.
    QRect pictureRect() { return pictureRect(grab()); }
    static QRect pictureRect(const QImage& image) {
        QRect rect;
        const int midY = image.height() / 2, midX = image.width() / 2;
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, image.height() / 3 + 1)) > 20 || qGray(image.pixel(x, midY)) > 20) {
                if (left < 0) left = x;
                right = x;
            }
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(midX, y)) > 20) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (left < 0 || top < 0) return rect;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    bool barsAt(const QRect& picture, double heightFraction, bool quiet = false) {
        return barsAt(grab(), picture, heightFraction, quiet);
    }
    static bool barsAt(const QImage& image, const QRect& picture, double heightFraction, bool quiet = false) {
        for (int i = 0; i < 7; ++i) {
            const int x = picture.x() + static_cast<int>(picture.width() * (i + 0.5) / 7);
            const int y = picture.y() + static_cast<int>(picture.height() * heightFraction);
            if (!near(image.pixel(x, y), kBars[i])) {
                if (!quiet) {
                    ADD_FAILURE() << "bar " << i << " at " << x << "," << y << " is " << std::hex << image.pixel(x, y);
                    image.save(QString("/tmp/player_test_failure_%1.png").arg(::getpid()));
                }
                return false;
            }
        }
        return true;
    }
    // Joining a stream between key frames decodes broken pictures until the next one.
    bool awaitBars(const QRect& picture) {
        return await([&] { return barsAt(picture, 0.05, true) && barsAt(picture, 0.6, true); });
    }
    bool awaitPicture() {
        return await([&] { return pictureRect().width() > 0; });
    }
    // The item in a window of 800 x 600 playing the source; null when no picture came.
    NativeRtspVideo* playing(const RtspSource& source) {
        if (source.port() <= 0) return nullptr;
        NativeRtspVideo* video = show(800, 600);
        if (video == nullptr || !openPlaying(video, source.url()) || !awaitPicture()) return nullptr;
        return video;
    }

    std::unique_ptr<QQuickView> mView;
    NativeRtspVideo* mVideo = nullptr;
    std::vector<bool> mOutcomes;
    int mClosed = 0;
};

bool near(const QRect& got, const QRect& want) {
    return std::abs(got.x() - want.x()) <= 1 && std::abs(got.y() - want.y()) <= 1 &&
           std::abs(got.width() - want.width()) <= 2 && std::abs(got.height() - want.height()) <= 2;
}

struct LayoutCase {
    const char* source;
    const char* variant;
    int itemWidth, itemHeight;
    QRect picture;
};

TEST_F(PlayerTest, LetterboxesTheBarsWhereTheyBelong) {
    const LayoutCase cases[] = {
        {"640x360", "plain", 800, 600, QRect(0, 75, 800, 450)},
        {"1280x720", "plain", 1000, 400, QRect(144, 0, 711, 400)},
        {"1366x768", "plain", 1366, 768, QRect(0, 0, 1366, 768)},  // a line of 4098 bytes: no skew
        {"640x360", "sound", 800, 600, QRect(0, 75, 800, 450)},    // the audio packets are dropped
        {"640x360", "444", 800, 600, QRect(0, 75, 800, 450)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.variant);
        RtspSource source({"--size", c.source, "--variant", c.variant});
        ASSERT_GT(source.port(), 0) << source.output().toStdString();
        NativeRtspVideo* video = show(c.itemWidth, c.itemHeight);
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(openPlaying(video, source.url())) << gLog.join("\n").toStdString();
        ASSERT_TRUE(awaitPicture());
        // A frame decoded from the middle of a picture group, or drawn while its lower part is still
        // on the way, is dark below: wait for a whole picture where it belongs (the checks below say
        // what is wrong if none comes). Each look is one grab, whose three checks read the same
        // picture, a few looks a second: grabbing without a pause competes with the player's receiving
        // thread, and a busy two-core machine once showed no whole picture in the 15 s it waited.
        const bool whole = await([&] {
            QThread::msleep(100);
            const QImage image = grab();
            return barsAt(image, c.picture, 0.05, true) && barsAt(image, c.picture, 0.6, true) &&
                   near(pictureRect(image), c.picture);
        }, 60000);
        if (!whole) ADD_FAILURE() << "no whole picture in 60 s; the player said:\n" << gLog.join("\n").toStdString();
        const QRect got = pictureRect();
        EXPECT_LE(std::abs(got.x() - c.picture.x()), 1);
        EXPECT_LE(std::abs(got.y() - c.picture.y()), 1);
        EXPECT_LE(std::abs(got.width() - c.picture.width()), 2);
        EXPECT_LE(std::abs(got.height() - c.picture.height()), 2);
        EXPECT_EQ(video->getLayoutX(), c.picture.x());
        EXPECT_EQ(video->getLayoutY(), c.picture.y());
        // The same bars at the top and near the bottom of their band: a skewed picture slants them.
        EXPECT_TRUE(barsAt(c.picture, 0.05));
        EXPECT_TRUE(barsAt(c.picture, 0.6));
        video->close();
        mVideo = nullptr;
    }
}

TEST_F(PlayerTest, RenderingOffFreezesTheLastFrameAndTheSizeChangeShowsOnceOn) {
    RtspSource source({"--variant", "resize", "--size", "640x360", "--resize-to", "480x480", "--resize-after", "3"});
    NativeRtspVideo* video = playing(source);
    ASSERT_NE(video, nullptr) << gLog.join("\n").toStdString();
    ASSERT_TRUE(awaitBars(QRect(0, 75, 800, 450)));
    video->controlRender(false);
    ASSERT_TRUE(await([&] { return source.output().contains("resized"); }));
    // Frames of the new size go on arriving and being decoded; none may be shown.
    QElapsedTimer timer;
    timer.start();
    await([&] { return timer.elapsed() > 1000; });
    // Still the wide picture (the square one would start at (100, 0)); its lower part may be
    // whatever a lost packet left of the last frame.
    const QRect frozen = pictureRect();
    EXPECT_LE(std::abs(frozen.x()), 1);
    EXPECT_LE(std::abs(frozen.y() - 75), 1);
    EXPECT_GE(frozen.width(), 798);
    EXPECT_EQ(video->getLayoutY(), 75);
    video->controlRender(true);
    ASSERT_TRUE(await([&] { return pictureRect().x() > 50; }));
    const QRect square = pictureRect();
    EXPECT_LE(std::abs(square.x() - 100), 1);
    EXPECT_LE(std::abs(square.width() - 600), 2);
    EXPECT_EQ(video->getLayoutX(), 100);
    EXPECT_EQ(video->getLayoutY(), 0);
    awaitBars(QRect(100, 0, 600, 600));
    EXPECT_TRUE(barsAt(QRect(100, 0, 600, 600), 0.3));
}

TEST_F(PlayerTest, ASecondOpenClosesTheFirst) {
    RtspSource wide({"--size", "640x360"});
    RtspSource square({"--size", "480x480"});
    NativeRtspVideo* video = show(800, 600);
    ASSERT_TRUE(openPlaying(video, wide.url()));
    ASSERT_TRUE(awaitPicture());
    ASSERT_TRUE(openPlaying(video, square.url()));
    ASSERT_TRUE(await([&] { return pictureRect().x() > 50; }));
    EXPECT_EQ(video->getLayoutX(), 100);
    // The first playback is gone: killing its server changes nothing here.
    wide.kill();
    awaitBars(QRect(100, 0, 600, 600));
    EXPECT_TRUE(barsAt(QRect(100, 0, 600, 600), 0.3));
}

TEST_F(PlayerTest, RefusesAddressesOtherThanRtspBeforeFfmpeg) {
    const char* refused[] = {"file:///etc/passwd", "http://127.0.0.1:1/screen", "concat:rtsp://127.0.0.1/a|b",
                             "subfile:,start,0,end,10,:rtsp://127.0.0.1/screen", "127.0.0.1:8554/screen",
                             "rtsp:///screen", "", "RTSP is not an address"};
    NativeRtspVideo* video = show(320, 240);
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        gLog.clear();
        EXPECT_FALSE(video->open(url));
        EXPECT_TRUE(gLog.filter("refused address").size() == 1) << gLog.join("|").toStdString();
        EXPECT_TRUE(gLog.filter("Can not open").isEmpty());
        video->close();
    }
    EXPECT_TRUE(RtspController::acceptableUrl("rtsps://127.0.0.1:8554/screen"));
}

// A port nothing listens on: bound, then closed again.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A TCP server on loopback that answers every request with `reply` and closes (or, with an empty
// reply, accepts and says nothing).
class NonsenseServer {
public:
    explicit NonsenseServer(QByteArray reply) : mReply(std::move(reply)) {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mFd, 4);
        socklen_t length = sizeof address;
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] {
            for (;;) {
                const int client = ::accept(mFd, nullptr, nullptr);
                if (client < 0) return;
                char buffer[4096];
                if (::recv(client, buffer, sizeof buffer, 0) > 0 && !mReply.isEmpty())
                    (void)!::send(client, mReply.constData(), mReply.size(), MSG_NOSIGNAL);
                if (mReply.isEmpty()) {
                    while (::recv(client, buffer, sizeof buffer, 0) > 0) {}
                }
                ::close(client);
            }
        });
    }
    ~NonsenseServer() {
        ::shutdown(mFd, SHUT_RDWR);
        ::close(mFd);
        mThread.join();
    }
    QString url() const { return QString("rtsp://127.0.0.1:%1/screen").arg(mPort); }

private:
    QByteArray mReply;
    int mFd = -1;
    int mPort = 0;
    std::thread mThread;
};

TEST_F(PlayerTest, UnreachableOrNonsenseServersFailWithinTheLimit) {
    QByteArray garbage(3000, '\0');
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
    NonsenseServer binary(garbage);
    NonsenseServer badSdp("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Type: application/sdp\r\nContent-Length: 60\r\n\r\n"
                          "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 sprop-param");
    NonsenseServer silent("");
    const QString urls[] = {QString("rtsp://127.0.0.1:%1/screen").arg(closedPort()), binary.url(), badSdp.url(),
                            silent.url()};
    NativeRtspVideo* video = show(320, 240);
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        // The opening starts and fails on its own (the player's limit ends a silent server): an
        // outcome comes, and it is a failure.
        EXPECT_EQ(openOutcome(video, url), 0);
        video->close();
    }
}

TEST_F(PlayerTest, CloseReturnsPromptlyAfterTheServerDied) {
    RtspSource source({"--size", "640x360"});
    NativeRtspVideo* video = show(800, 600);
    ASSERT_TRUE(openPlaying(video, source.url()));
    ASSERT_TRUE(awaitPicture());
    source.kill();
    QElapsedTimer pause;
    pause.start();
    await([&] { return pause.elapsed() > 500; });  // the loop now waits for packets that never come
    // The close returns at once and the player's teardown, cut short by it, finishes: it does not
    // wait for the packets (bounded far above the read limit the loop would otherwise wait out).
    mClosed = 0;
    video->close();
    mVideo = nullptr;
    EXPECT_TRUE(await([&] { return mClosed == 1; }, 30000));
}

}  // namespace

// The picture is bounded as the moderation thumbnails are, at 8K UHD (a long side of 7680, a short
// side of 4320): a stream that says more is refused with a message before anything of its size is
// allocated, and a stream that grows past the bound shows none of the larger pictures.
TEST(PlayerBound, PictureSizesAgainstTheBound) {
    struct Case { int width, height; bool accepted; };
    for (const Case& c : {Case{7680, 4320, true}, Case{4320, 7680, true}, Case{640, 360, true}, Case{7681, 64, false},
                          Case{64, 7681, false}, Case{7680, 4321, false}, Case{5000, 5000, false}}) {
        EXPECT_EQ(RtspController::acceptablePictureSize(c.width, c.height), c.accepted) << c.width << "x" << c.height;
    }
}

TEST_F(PlayerTest, AStreamLargerThanTheBoundIsRefusedWithAMessage) {
    RtspSource source({"--size", "7712x64"});
    ASSERT_GT(source.port(), 0);
    // UDP on a busy machine may lose the first answer: a few tries, each refused for its size.
    bool refused = false;
    for (int attempt = 0; attempt < 4 && !refused; ++attempt) {
        RtspController controller;
        EXPECT_EQ(controller.open(source.url()), -1);
        controller.close();
        refused = !gLog.filter("picture of 7712x64 is larger than 7680x4320: refused").isEmpty();
    }
    EXPECT_TRUE(refused) << gLog.join("\n").toStdString();
}

// Past the bound mid-stream: its long side, which the decoder would still decode, or its area,
// which the decoder refuses to allocate. Either way the playback ends as a refused opening does:
// the owner hears it once (and closes the view), and none of the larger pictures is shown.
TEST_F(PlayerTest, AStreamThatGrowsPastTheBoundEndsThePlaybackAndSaysSo) {
    struct Case {
        const char* size;
        const char* message;
    };
    for (const Case& c : {Case{"7712x64", "picture of 7712x64 is larger than 7680x4320: refused"},
                          Case{"7680x4400", "picture of 7680x4400 is larger than 7680x4320: refused"}}) {
        SCOPED_TRACE(c.size);
        gLog.clear();
        RtspSource source({"--variant", "resize", "--size", "640x360", "--resize-to", c.size, "--resize-after", "2"});
        NativeRtspVideo* video = playing(source);
        ASSERT_NE(video, nullptr) << gLog.join("\n").toStdString();
        int failed = 0;
        QObject::connect(video, &NativeRtspVideo::playbackFailed, video, [&] { ++failed; });
        ASSERT_TRUE(await([&] { return source.output().contains("resized"); }));
        EXPECT_TRUE(await([&] { return failed > 0; }, 30000)) << gLog.join("\n").toStdString();
        EXPECT_EQ(gLog.filter(c.message).size(), 1) << gLog.join("\n").toStdString();
        // Once, not per frame; the last picture shown is the one before.
        QElapsedTimer timer;
        timer.start();
        await([&] { return timer.elapsed() > 1000; });
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(gLog.filter("is larger than 7680x4320").size(), 1);
        EXPECT_EQ(video->getLayoutY(), 75);
        // The owner's close after it finishes as any other.
        mClosed = 0;
        video->close();
        mVideo = nullptr;
        EXPECT_TRUE(await([&] { return mClosed == 1; }, 30000));
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The software scene graph: no GL driver is loaded (and unloaded with allocations of its own).
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    qmlRegisterType<NativeRtspVideo>("NativeRtspVideo", 1, 0, "NativeRtspVideo");
    qInstallMessageHandler(captureLog);
    return RUN_ALL_TESTS();
}
