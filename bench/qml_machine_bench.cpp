// One event through the UI state machine: a bridge signal in, the handler that raises the machine's
// event, the transition with its page and window calls, the entry's stateChangeNotify out. The
// machine runs on the fake bridge with the stand-in pages and windows of the QML tests, on Qt's
// offscreen platform (no window is shown); log lines are formatted and dropped, as a file log
// would take them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <cstdio>
#include <memory>

#include "fake_bridge.h"

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

const char* const kDocument = R"(
import QtQuick 2.13
import "standins"
import "../../qml"
Item {
    property alias machine: machine
    MainWindowStandin { id: mainWindow; smManager: machine }
    UiManager { id: machine; windowComponentRoot: Qt.resolvedUrl("standins/") }
}
)";

struct Fixture {
    std::unique_ptr<QQmlEngine> engine;
    sendertest::FakeBridge* bridge = nullptr;
    std::unique_ptr<QObject> root;
    QObject* machine = nullptr;

    bool start() {
        engine = std::make_unique<QQmlEngine>();
        bridge = new sendertest::FakeBridge(engine.get());
        bridge->setEngine(engine.get());
        auto* control = new sendertest::FakeBridgeControl(bridge, engine.get());
        engine->rootContext()->setContextProperty(QStringLiteral("nativeUiManager"), bridge);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeBridge"), control);
        QQmlComponent component(engine.get());
        component.setData(kDocument, QUrl::fromLocalFile(QStringLiteral(SENDER_QML_TESTS_DIR "/bench.qml")));
        root.reset(component.create());
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        machine = root->property("machine").value<QObject*>();
        machine->setProperty("running", true);
        QCoreApplication::processEvents();
        // The plain road to sharing.
        raise("eventFinish");
        QMetaObject::invokeMethod(machine, "eventConnectByIp", Q_ARG(QString, QStringLiteral("192.0.2.10")));
        raise("eventNotNeedAuth");
        QMetaObject::invokeMethod(machine, "eventStart", Q_ARG(int, 1), Q_ARG(int, 0));
        raise("eventSuccess");
        return state() == 8;
    }
    void raise(const char* event) { QMetaObject::invokeMethod(machine, event, Q_ARG(QString, QString())); }
    int state() const { return machine->property("current_state").toInt(); }
};

void BM_BridgeSignalThroughTheMachine(benchmark::State& state) {
    Fixture fixture;
    if (!fixture.start()) {
        state.SkipWithError("the machine did not reach sharing");
        return;
    }
    int64_t events = 0;
    for (auto _ : state) {
        // Paused and resumed: two signals, two transitions, each with a control bar call and an entry.
        emit fixture.bridge->pauseStreamingResult(true);
        emit fixture.bridge->resumeStreamingResult(true);
        fixture.bridge->clearCalls();
        events += 2;
    }
    if (fixture.state() != 8)
        state.SkipWithError("the machine left the sharing state");
    state.SetItemsProcessed(events);
    state.counters["us_per_event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_BridgeSignalThroughTheMachine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessage);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
