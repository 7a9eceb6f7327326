// The UI bridge's stand-in for the start-up tests: an object with a name the test documents show,
// whether the event loop had run when the main window was complete, and a thread that logs until
// the bridge is shut down, as the real bridge's threads do.
#include <QDebug>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/ui_bridge.h"

namespace {

std::atomic<bool> gThreadRuns{false};
std::thread gThread;
QPointer<QQmlApplicationEngine> gEngine;

class StandInBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool eventLoopRan READ eventLoopRan CONSTANT)
    Q_PROPERTY(bool madeInEventLoop READ madeInEventLoop CONSTANT)

public:
    StandInBridge() : mMadeInEventLoop(QThread::currentThread()->loopLevel() > 0) {
        setObjectName("stand-in bridge");
        // Made before the main window; fires at the event loop's next turn.
        QTimer::singleShot(0, this, [this] { mEventLoopRan = true; });
    }
    bool eventLoopRan() const { return mEventLoopRan; }
    // The OpenGL drivers (Mesa's "*_dri.so" and the compiler it brings) mapped into this process, by
    // file name, or "none".
    Q_INVOKABLE QString mappedOpenGLDrivers() const {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
        QSet<QString> names;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
            if (line.contains('/') && (file.contains(QLatin1String("_dri.so")) || file.startsWith(QLatin1String("libLLVM"))))
                names.insert(file);
        }
        QStringList sorted = names.values();
        sorted.sort();
        return sorted.isEmpty() ? QStringLiteral("none") : sorted.join(QLatin1Char(' '));
    }
    // Whether start-up made the bridge in a turn of the running event loop (not before it started).
    bool madeInEventLoop() const { return mMadeInEventLoop; }

private:
    bool mEventLoopRan = false;
    const bool mMadeInEventLoop;
};

}  // namespace

QObject* createUiBridge() {
    auto* bridge = new StandInBridge;
    gThreadRuns = true;
    gThread = std::thread([] {
        for (int line = 0; gThreadRuns; ++line) {
            qDebug("stand-in bridge thread: line %d", line);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    return bridge;
}

void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge) {
    gEngine = &engine;
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}

// The bridge's threads write into the engine's image providers: the engine must still stand.
void shutDownUiBridge(QObject*) {
    gThreadRuns = false;
    if (gThread.joinable()) gThread.join();
    qDebug("stand-in bridge shut down; the engine stands: %s", gEngine != nullptr ? "yes" : "no");
}

#include "shell_bridge_standin.moc"
