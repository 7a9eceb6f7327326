// The Qt Quick Test runner of the QML tests: every tst_*.qml under this folder (subfolders too) runs
// in a fresh engine with a fresh FakeBridge as "nativeUiManager" and its FakeBridgeControl as
// "fakeBridge", on an X server of its own.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fake_bridge.h"
#include "testing/processes.h"

namespace {

class Setup : public QObject {
    Q_OBJECT

public:
    // Runs before the application object exists, so the X server is there when Qt connects to it.
    Setup() {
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
        qputenv("QT_QPA_PLATFORM", "xcb");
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
        control->clearLog();
    }

private:
    std::unique_ptr<sendertest::XvfbServer> mXvfb;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(sender_qml, Setup)

#include "qml_test_main.moc"
