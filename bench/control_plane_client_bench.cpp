// Time from WCPSource::start to the working state (the accepted connect) over wss on loopback,
// against tools/receiver in its own process, and the client's resident memory while connected.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/client_harness.h"
#include "support/test_receiver.h"
#include "testing/processes.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

namespace {

// Measures connecting to a receiver process in two ways: through the full client and through a
// bare WebSocket, so the difference shows what the client's protocol adds. Each benchmark launches
// its own receiver and connects afresh in every iteration. Both hand the measured span to the
// library themselves, which leaves setup and teardown out of the figure. The client runs on a
// session thread while the benchmark thread waits for its answer; the bare socket runs on an event
// loop of the benchmark thread itself.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number follows the six characters of the prefix; stol skips the blanks before it and
        // stops at the unit. A result of -1 means no such line was found.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The receiver in its own process; 0 (and the benchmark marked failed) when it did not start.
int launchReceiver(benchmark::State& state, sendertest::ChildProcess& receiver, const sendertest::TempDir& dir) {
    int port = clienttest::launchReceiverProcess(receiver, RECEIVER_BINARY, dir.path(), {});
    if (port == 0) state.SkipWithError("the receiver did not start");
    return port;
}

void BM_StartToWorkingState(benchmark::State& state) {
    sendertest::TempDir dir("client-bench");
    sendertest::ChildProcess receiver;
    int port = launchReceiver(state, receiver, dir);
    if (port == 0) return;
    clienttest::SessionThread session;
    wcpsourceprovider::WCPSourceProvider provider;
    provider.setSettingsFolder(QString::fromStdString(dir.path() + "/settings"));
    // Opened once outside the loop, so its cost is not part of any connect time.
    provider.open();
    long connectedRss = 0;
    for (auto _ : state) {
        clienttest::RecordingApplication app(session.thread());
        wcpsourceprovider::WCPSource* source = nullptr;
        // Read before the work is handed to the session thread, so creating and configuring the
        // source counts towards the result along with the connect.
        auto begin = std::chrono::steady_clock::now();
        session.run([&] {
            source = provider.createSource("127.0.0.1", port);
            app.source = source;
            source->setSourceCallbackFunctionHandler(&app);
            source->setAuthenticationTypePasswordSupport(true);
            source->start();
        });
        bool connected = app.waitFor("connectResult", 1, std::chrono::seconds(20));
        auto elapsed = std::chrono::steady_clock::now() - begin;
        if (!connected) {
            state.SkipWithError("no connect answer");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        // Read while the session is still up, since stop() follows. Each iteration overwrites the
        // value, so the counter reports the last one.
        connectedRss = residentKilobytes();
        source->stop();
        delete source;
    }
    state.counters["rss_kB"] = static_cast<double>(connectedRss);
    provider.close();
}

// Each repetition calls the function again with a new receiver, giving 5 * 20 = 100 connects in
// all. Only the aggregates over the repetitions are printed.
BENCHMARK(BM_StartToWorkingState)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The floor under the figure above: a bare wss connect (TCP, TLS and the WebSocket handshake) to
// the same receiver, with no protocol on top.
void BM_BareWebSocketConnect(benchmark::State& state) {
    sendertest::TempDir dir("client-bench");
    sendertest::ChildProcess receiver;
    int port = launchReceiver(state, receiver, dir);
    if (port == 0) return;
    const QUrl url(QString("wss://127.0.0.1:%1").arg(port));
    for (auto _ : state) {
        QWebSocket socket;
        QEventLoop loop;
        bool connected = false;
        // The receiver's certificate is self-signed: this measures the connect, not the trust.
        QObject::connect(&socket, &QWebSocket::sslErrors, &socket, [&socket](const QList<QSslError>&) {
            socket.ignoreSslErrors();
        });
        QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
            connected = true;
            loop.quit();
        });
        // A connection that ends early leaves the loop with connected still false, so it is
        // reported as a failure without waiting out the 20 seconds.
        QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        // The loop is the timer's context object: when it is destroyed at the end of the
        // iteration, a pending timeout goes with it and cannot reach a later one.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        auto begin = std::chrono::steady_clock::now();
        socket.open(url);
        // The underlying socket is looked up after open(), which creates it as a child. Turning
        // off Nagle's delay once TCP is up keeps small handshake messages from being held back for
        // an acknowledgement, which would inflate the floor.
        if (auto* tcp = socket.findChild<QAbstractSocket*>()) {
            QObject::connect(tcp, &QAbstractSocket::connected, tcp,
                             [tcp] { tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        }
        loop.exec();
        auto elapsed = std::chrono::steady_clock::now() - begin;
        if (!connected) {
            state.SkipWithError("the WebSocket did not connect");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        socket.close();
    }
}

BENCHMARK(BM_BareWebSocketConnect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Qt's event loops and sockets need an application object, so it is created before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
