// The UI bridge's stand-in for the start-up tests: an object with a name the test documents show,
// and whether the event loop had run when the main window was complete.
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>

#include "shell/ui_bridge.h"

namespace {

class StandInBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool eventLoopRan READ eventLoopRan CONSTANT)

public:
    StandInBridge() {
        setObjectName("stand-in bridge");
        // Made before the main window; fires at the event loop's first turn.
        QTimer::singleShot(0, this, [this] { mEventLoopRan = true; });
    }
    bool eventLoopRan() const { return mEventLoopRan; }

private:
    bool mEventLoopRan = false;
};

}  // namespace

QObject* createUiBridge() { return new StandInBridge; }

void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge) {
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}

#include "shell_bridge_standin.moc"
