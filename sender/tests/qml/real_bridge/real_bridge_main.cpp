// The state machine on the real bridge: a Qt Quick Test runner that publishes a NativeUiManager as
// "nativeUiManager", with tools/receiver advertising beside it. It runs inside a network namespace
// of its own (testing/netns-run), so discovery sees only that receiver. The stand-in pages note
// their calls in a FakeBridgeControl published as "fakeBridge"; its own bridge answers nothing here.
#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bridge/native_ui_manager.h"
#include "discovery_test_support.h"
#include "fake_bridge.h"
#include "session_test_support.h"
#include "testing/processes.h"

using Sender::NativeUiManager;

namespace {

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() {
        mXvfb = std::make_unique<sendertest::XvfbServer>();
        if (!mXvfb->start(1920, 1080, 24)) {
            std::fprintf(stderr, "could not start Xvfb\n");
            std::exit(2);
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        mApp = std::make_unique<QApplication>(sArgc, sArgv);
        // Advertised on the namespace's second loopback address, as a receiver on the network is.
        if (!mReceiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2", "--mdns-id",
                              "room-7", "--mdns-hostname", "Room Seven", "--mdns-ipaddr", "127.0.0.2", "--mdns-pwd", "0"},
                             "listening on")) {
            std::fprintf(stderr, "the test receiver did not start:\n%s\n", mReceiver.output().c_str());
            std::exit(2);
        }
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        sendertest::installLogCapture();
        auto* bridge = new NativeUiManager(engine);
        NativeUiManager::Seams seams;
        seams.dataPlane = [](Sender::LogFunction) { return std::make_unique<sessiontest::RecordingDataPlane>(); };
        seams.sessionSettingsFolder = QString::fromStdString(mSettings.path());
        bridge->setSeams(std::move(seams));
        auto* notes = new sendertest::FakeBridge(engine);
        notes->setEngine(engine);
        auto* control = new sendertest::FakeBridgeControl(notes, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("nativeUiManager"), bridge);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeBridge"), control);
    }

private:
    static inline int sArgc = 1;
    static inline char sName[] = "sender_qml_real_bridge_tests";
    static inline char* sArgv[] = {sName, nullptr};
    std::unique_ptr<sendertest::XvfbServer> mXvfb;
    std::unique_ptr<QApplication> mApp;
    discoverytest::AnsweringProcess mReceiver;
    sendertest::TempDir mSettings{"qml-real-bridge"};
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(sender_qml_real_bridge, Setup)

#include "real_bridge_main.moc"
