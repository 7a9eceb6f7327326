// The Qt Quick Test runner of the QML tests: every tst_*.qml under this folder (subfolders too) runs
// in a fresh engine with a fresh FakeBridge as "nativeUiManager" and its FakeBridgeControl as
// "fakeBridge", on an X server of its own (with SENDER_QML_WAYLAND: the XWayland of a Wayland
// desktop of its own, testing/wayland, with the context property "waylandDesktop" saying whether the
// application would take it for one).
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtQuickTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bridge/image_provider.h"
#include "fake_bridge.h"
#include "testing/processes.h"

#ifdef SENDER_QML_RECEIVER_THUMBNAILS
#include <QImage>
#include <QPixmap>

#include "thumbnail_batch.h"
#endif

#ifdef SENDER_QML_WAYLAND
#include "platform/desktop_session.h"
#include "testing/wayland_session.h"
#endif

#ifdef SENDER_QML_REAL_PLAYER
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <string>

#include "shell/native_rtsp_video.h"
#endif

namespace {

// The frames a window has swapped, counted where the counter lives.
class FrameCounter : public QObject {
    Q_OBJECT

public:
    int frames = 0;

public slots:
    void count() { ++frames; }
};

// The tests wait for a window's next frame with rendering.waitForFrame(item) rather than the test
// library's waitForRendering(item). That one connects a QSignalSpy on the test's stack directly to
// the window's frameSwapped, which Qt Quick's threaded render loop emits on the window's render
// thread after every frame: a frame that ends as the wait returns calls the spy while it is being
// destroyed, or after, and the run dies in the render thread (a crash, or std::bad_alloc from a list
// size read out of memory that is no longer the spy's). Here the frames are counted on the test's
// thread, through queued calls to an object whose end drops the calls still on their way.
class Rendering : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Rendering() override { stopSwapsFromThread(); }

    // Waits until the item's window has shown a frame that ends after this call, at most `timeout`
    // ms; false when none came. Meanwhile events are handled and the deletions asked for done, as in
    // the test library's own waits.
    Q_INVOKABLE bool waitForFrame(QQuickItem* item, int timeout = 20000) {
        QQuickWindow* window = item != nullptr ? item->window() : nullptr;
        if (window == nullptr)
            return false;
        FrameCounter counter;
        // By name, not to a functor: Qt 5 loses a functor's reference (a leak) when a queued call
        // from another thread meets the end of its receiver.
        QObject::connect(window, SIGNAL(frameSwapped()), &counter, SLOT(count()), Qt::QueuedConnection);
        QElapsedTimer timer;
        timer.start();
        while (counter.frames == 0 && !timer.hasExpired(timeout)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (counter.frames == 0)
                QThread::msleep(10);
        }
        return counter.frames > 0;
    }

    // For the test of the waits: a thread of its own says the item's window has swapped a frame, over
    // and over as a render thread does at the end of each, until stopSwapsFromThread() (or the
    // window's end). Returns false when it cannot start.
    Q_INVOKABLE bool startSwapsFromThread(QQuickItem* item) {
        QQuickWindow* window = item != nullptr ? item->window() : nullptr;
        if (window == nullptr || mSwapper.joinable())
            return false;
        mStopSwaps = false;
        mSwaps = 0;
        mSwapsWindow = QObject::connect(window, &QObject::destroyed, this, [this] { stopSwapsFromThread(); });
        // Without a pause: on a busy machine of two cores, swaps still come while a wait ends.
        mSwapper = std::thread([this, window] {
            while (!mStopSwaps.load()) {
                emit window->frameSwapped();
                ++mSwaps;
            }
        });
        return true;
    }
    // Ends those swaps; how many there were.
    Q_INVOKABLE int stopSwapsFromThread() {
        mStopSwaps = true;
        if (mSwapper.joinable())
            mSwapper.join();
        QObject::disconnect(mSwapsWindow);
        return mSwaps.load();
    }

private:
    std::thread mSwapper;
    std::atomic<bool> mStopSwaps{false};
    std::atomic<int> mSwaps{0};
    QMetaObject::Connection mSwapsWindow;
};

class Setup : public QObject {
    Q_OBJECT

public:
    // Runs before the application object exists, so the X server is there when Qt connects to it.
    Setup() {
#ifdef SENDER_QML_WAYLAND
        mWayland = std::make_unique<sendertest::WaylandSession>();
        if (!mWayland->start()) {
            std::fprintf(stderr, "could not start the Wayland desktop:\n%s\n", mWayland->logs().c_str());
            std::exit(2);
        }
#else
        if (qEnvironmentVariableIsEmpty("SENDER_QML_TEST_DISPLAY")) {
            mXvfb = std::make_unique<sendertest::XvfbServer>();
            if (!mXvfb->start(1920, 1080, 24)) {
                std::fprintf(stderr, "could not start Xvfb\n");
                std::exit(2);
            }
        } else {
            // A display chosen by the caller (for looking at a run); never the default.
            qputenv("DISPLAY", qgetenv("SENDER_QML_TEST_DISPLAY"));
        }
#endif
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The application runs on QApplication (the tray icon and its menu need Qt Widgets on a
        // desktop without a native tray); made here, the test runner uses it instead of its own.
        mApp = std::make_unique<QApplication>(sArgc, sArgv);
#ifdef SENDER_QML_REAL_PLAYER
        qmlRegisterType<NativeRtspVideo>("NativeRtspVideo", 1, 0, "NativeRtspVideo");
        startRtspSource();
#endif
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        // After the test library's own message handler, which it installs once the run begins.
        sendertest::installLogCapture();
        auto* bridge = new sendertest::FakeBridge(engine);
        bridge->setEngine(engine);
        auto* control = new sendertest::FakeBridgeControl(bridge, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("nativeUiManager"), bridge);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeBridge"), control);
        engine->rootContext()->setContextProperty(QStringLiteral("qmlSourceDir"),
                                                  QStringLiteral(SENDER_QML_SOURCE_DIR));
        engine->rootContext()->setContextProperty(QStringLiteral("rendering"), new Rendering(engine));
        control->clearLog();
        // The screens as the application's own provider grabs them (the picker's tiles, the overlay's save).
#ifdef SENDER_QML_WAYLAND
        // As the application makes it: its screens are XWayland's where the desktop is Wayland's.
        const bool wayland = SenderPlatform::currentDesktopSession().wayland();
        engine->rootContext()->setContextProperty(QStringLiteral("waylandDesktop"), wayland);
        engine->addImageProvider(QStringLiteral("screenImageProvider"), new ScreenImageProvider(wayland));
#else
        engine->addImageProvider(QStringLiteral("screenImageProvider"), new ScreenImageProvider);
#endif
        engine->addImageProvider(QStringLiteral("tintedIcon"), new TintedIconProvider);
#ifdef SENDER_QML_RECEIVER_THUMBNAILS
        // The bridge's own thumbnail store, holding the pictures the test receiver sends a moderator
        // for its first four presenters, as the bridge decodes them from the preview channel.
        auto* previews = new ImageProvider("black");
        for (int presenter = 0; presenter < 4; ++presenter) {
            const testreceiver::ThumbnailPicture picture = testreceiver::presenterPicture(presenter, QSize(320, 180));
            previews->updateView(presenter, QPixmap::fromImage(QImage::fromData(
                reinterpret_cast<const uchar*>(picture.bytes.data()), static_cast<int>(picture.bytes.size()))));
        }
        engine->addImageProvider(QStringLiteral("previewImageProvider"), previews);
#endif
#ifdef SENDER_QML_REAL_PLAYER
        engine->rootContext()->setContextProperty(
            QStringLiteral("rtspSourceUrl"),
            mRtspPort > 0 ? QStringLiteral("rtsp://127.0.0.1:%1/screen").arg(mRtspPort) : QString());
#endif
    }

private:
#ifdef SENDER_QML_REAL_PLAYER
    // The test receiver's remote-view source on loopback, on a free port it prints once it serves.
    void startRtspSource() {
        const std::string log = mRtspDir.path() + "/source.log";
        if (!mRtspSource.start({"/usr/bin/python3", RTSP_SOURCE, "--address", "127.0.0.1", "--port", "0"}, {}, log))
            return;
        QElapsedTimer timer;
        timer.start();
        while (mRtspPort == 0 && timer.elapsed() < 20000 && mRtspSource.running()) {
            QFile file(QString::fromStdString(log));
            const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            const int at = text.indexOf(QStringLiteral("rtsp port "));
            if (at >= 0 && text.indexOf('\n', at) > at)
                mRtspPort = text.mid(at + 10).section('\n', 0, 0).trimmed().toInt();
            else
                QThread::msleep(20);
        }
        if (mRtspPort == 0)
            std::fprintf(stderr, "the RTSP source did not start\n");
    }
    sendertest::TempDir mRtspDir{"rtsp-source"};
    sendertest::ChildProcess mRtspSource;
    int mRtspPort = 0;
#endif
    static inline int sArgc = 1;
    static inline char sName[] = "sender_qml_tests";
    static inline char* sArgv[] = {sName, nullptr};
#ifdef SENDER_QML_WAYLAND
    std::unique_ptr<sendertest::WaylandSession> mWayland;
#endif
    std::unique_ptr<sendertest::XvfbServer> mXvfb;
    std::unique_ptr<QApplication> mApp;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(sender_qml, Setup)

#include "qml_test_main.moc"
