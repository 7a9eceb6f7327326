// The state machine on the real bridge: a Qt Quick Test runner that publishes a NativeUiManager as
// "nativeUiManager", with tools/receiver advertising beside it. It runs inside a network namespace
// of its own (testing/netns-run), so discovery sees only that receiver. The stand-in pages note
// their calls in a FakeBridgeControl published as "fakeBridge"; its own bridge answers nothing here.
// "roads" puts what a test asks for on a receiver's port (3140) of an address of the namespace.
#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "discovery_test_support.h"
#include "fake_bridge.h"
#include "session_test_support.h"
#include "support/test_receiver.h"
#include "testing/processes.h"

using Sender::NativeUiManager;

namespace {

// What sits on port 3140 of an address: the test receiver, or something that is not a receiver.
class Roads : public QObject {
    Q_OBJECT

public:
    explicit Roads(std::string settingsFolder, QObject* parent) : QObject(parent), mSettings(std::move(settingsFolder)) {}

    // The test receiver on address:3140 with its options; false when it did not come up.
    Q_INVOKABLE bool receiver(const QString& address, const QStringList& options) {
        auto made = std::make_unique<sessiontest::ReceiverProcess>();
        std::vector<std::string> all = {"--address", address.toStdString(), "--port", "3140"};
        for (const QString& option : options) all.push_back(option.toStdString());
        if (made->start(all) != 3140) return false;
        mReceivers.push_back(std::move(made));
        return true;
    }
    // The last receiver started goes.
    Q_INVOKABLE void stopReceiver() {
        if (!mReceivers.empty()) mReceivers.back()->stop();
    }
    // Messages the last receiver started was sent.
    Q_INVOKABLE int receivedByLastReceiver() { return mReceivers.empty() ? -1 : mReceivers.back()->messages("RECV", ""); }
    // testing/refusing_listener.py on address:3140 ("close", "reset", "http404").
    Q_INVOKABLE bool listener(const QString& mode, const QString& address) {
        auto made = std::make_unique<sessiontest::RefusingListener>();
        if (made->start(mode.toStdString(), address.toStdString(), 3140) != 3140) return false;
        mListeners.push_back(std::move(made));
        return true;
    }
    Q_INVOKABLE QString pinFile() const { return QString::fromStdString(mSettings + "/receiver-pins"); }
    Q_INVOKABLE QString pins() const { return QString::fromStdString(clienttest::readTextFile(mSettings + "/receiver-pins")); }

private:
    std::string mSettings;
    std::vector<std::unique_ptr<sessiontest::ReceiverProcess>> mReceivers;
    std::vector<std::unique_ptr<sessiontest::RefusingListener>> mListeners;
};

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
        engine->rootContext()->setContextProperty(QStringLiteral("roads"), new Roads(mSettings.path(), engine));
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
