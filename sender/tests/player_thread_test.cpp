// The remote-view player's opening and closing as the GUI thread meets them: both run on the
// player's own thread, open() returns at once and the outcome comes back as a signal, against
// servers on loopback that make FFmpeg wait (one that takes the connection and never answers, a
// port whose full backlog drops the handshake as a filter would) or say no at once.
#include "shell/native_rtsp_video.h"
#include "shell/rtsp_controller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "testing/processes.h"

namespace {

// Runs the event loop until `done` holds or `ms` pass.
bool await(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for ms: for checking that something does NOT come.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A listening port whose accept queue is full and never emptied: the kernel drops every further
// handshake, so a connect to it waits as it would for a port behind a filter.
class FilteredPort {
public:
    FilteredPort() {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mListener, 0);
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        // Fills the queue of one (the backlog 0 allows one waiting connection).
        mFiller = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(mFiller, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~FilteredPort() {
        ::close(mFiller);
        ::close(mListener);
    }
    QString url() const { return QString("rtsp://127.0.0.1:%1/screen").arg(mPort); }

private:
    int mListener = -1;
    int mFiller = -1;
    int mPort = 0;
};

// Takes every connection and says nothing: the RTSP request waits for an answer.
class SilentServer {
public:
    SilentServer() {
        mServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = mServer.nextPendingConnection()) mKept.push_back(socket);
        });
    }
    QString url() const { return QString("rtsp://127.0.0.1:%1/screen").arg(mServer.serverPort()); }

private:
    QTcpServer mServer;
    std::vector<QTcpSocket*> mKept;
};

// A port nothing listens on: bound, then closed again.
QString closedPortUrl() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return QString("rtsp://127.0.0.1:%1/screen").arg(ntohs(address.sin_port));
}

// What the item says, in order.
struct Heard {
    explicit Heard(NativeRtspVideo& video) {
        QObject::connect(&video, &NativeRtspVideo::openFinished,
                         [this](bool playing) { lines.push_back(playing ? "open playing" : "open failed"); });
        QObject::connect(&video, &NativeRtspVideo::closed, [this] { lines.push_back("closed"); });
    }
    std::vector<std::string> lines;
};

TEST(PlayerThread, AnOpeningThatWaitsForTheNetworkLeavesTheGuiThreadFree) {
    SilentServer silent;
    FilteredPort filtered;
    const QString urls[] = {silent.url(), filtered.url()};
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        NativeRtspVideo video;
        Heard heard(video);
        EXPECT_TRUE(video.open(url));
        // While FFmpeg waits for the server, the GUI thread goes on with its events.
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        ASSERT_TRUE(await([&] { return handled || !heard.lines.empty(); }));
        EXPECT_TRUE(handled);
        EXPECT_TRUE(heard.lines.empty()) << "the opening did not wait for the network";
        // Then the opening gives up, and says so.
        ASSERT_TRUE(await([&] { return !heard.lines.empty(); }));
        EXPECT_EQ(heard.lines, std::vector<std::string>{"open failed"});
        video.close();
        ASSERT_TRUE(await([&] { return heard.lines.size() == 2; }));
        EXPECT_EQ(heard.lines.back(), "closed");
    }
}

TEST(PlayerThread, AnAddressThatSaysNoAtOnceIsReportedFailed) {
    NativeRtspVideo video;
    Heard heard(video);
    EXPECT_TRUE(video.open(closedPortUrl()));
    ASSERT_TRUE(await([&] { return !heard.lines.empty(); }));
    EXPECT_EQ(heard.lines, std::vector<std::string>{"open failed"});
    // An address the player never opens: refused at once, nothing comes later.
    EXPECT_FALSE(video.open("http://127.0.0.1:1/screen"));
    settle(300);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"open failed", "closed"}));
}

TEST(PlayerThread, ACloseDuringTheOpeningCutsItShortAndOnlyTheCloseIsHeard) {
    FilteredPort filtered;
    NativeRtspVideo video;
    Heard heard(video);
    ASSERT_TRUE(video.open(filtered.url()));
    // The opening is under way on the player's thread (it waits for the handshake).
    settle(200);
    ASSERT_TRUE(heard.lines.empty());
    video.close();
    ASSERT_TRUE(await([&] { return !heard.lines.empty(); }));
    // Long enough for a result of the opening to show, were it still reported.
    settle(500);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"closed"});
    EXPECT_TRUE(NativeRtspVideo::waitForClosedPlayers(30000));
}

TEST(PlayerThread, ASecondOpenWhileTheFirstWaitsIsTheOnlyOneReported) {
    SilentServer silent;
    NativeRtspVideo video;
    Heard heard(video);
    ASSERT_TRUE(video.open(silent.url()));
    ASSERT_TRUE(video.open(closedPortUrl()));
    ASSERT_TRUE(await([&] { return heard.lines.size() == 2; }));
    settle(500);
    // The first player's close and the second's result (in either order); the first's own result
    // never comes.
    std::sort(heard.lines.begin(), heard.lines.end());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"closed", "open failed"}));
}

TEST(PlayerThread, AnItemDestroyedWhilePlayersCloseLeavesThemToFinish) {
    SilentServer silent;
    {
        NativeRtspVideo video;
        ASSERT_TRUE(video.open(silent.url()));
        settle(100);
    }
    // The player's thread is told to end; it does so on its own, with no item left to hear it.
    EXPECT_TRUE(NativeRtspVideo::waitForClosedPlayers(30000));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // As the player's own tests run (the offscreen platform keeps its screen until exit, which the
    // sanitizer build reports).
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(640, 480, 24)) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
