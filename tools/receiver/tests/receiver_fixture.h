// The receiver as a process on an ephemeral port, and a sender of the test's own driving it: a
// client protocol engine on a real TLS WebSocket.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QThread>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "protocol/streaming_module.h"
#include "protocol_testing/harness.h"
#include "testing/processes.h"

namespace receivertest {

using namespace wcptest;
using S = wcp::StateMachine;

// The condition is tested before the clock, so one that already holds returns at once, and it may
// run many times: it has to bear repetition, as Session::until does by pumping signalling inside
// it.
inline bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        // The test's own sockets deliver their signals on this thread, so without this call data
        // from the receiver would never reach the handlers. It returns as soon as no event is
        // pending; the short sleep after it keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A file that can't be opened reads as empty, which lets a wait poll a log the receiver has not
// created yet.
inline std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "";
    return file.readAll().toStdString();
}

// The receiver process. Listens on a free port and writes its certificate for the test to trust.
class ReceiverProcess {
public:
    // Returns true only once the port is known, so open() of a sender can follow directly. The
    // extra options come after the fixed ones.
    bool start(const std::vector<std::string>& extra = {}) {
        certPath = dir.path() + "/receiver.pem";
        logPath = dir.path() + "/messages.log";
        outPath = dir.path() + "/stdout.log";
        std::vector<std::string> argv = {RECEIVER_BINARY, "--port", "0", "--write-cert", certPath, "--log", logPath};
        argv.insert(argv.end(), extra.begin(), extra.end());
        if (!process.start(argv, {}, outPath)) return false;
        std::smatch match;
        const std::regex listening("listening on [^:]+:([0-9]+)");
        bool up = waitFor([&] {
            std::string out = readFile(outPath);
            if (std::regex_search(out, match, listening)) {
                // The match holds iterators into out, which dies with this call of the lambda, so
                // the number has to be converted here and not after the wait.
                port = static_cast<quint16>(std::stoi(match[1]));
                return true;
            }
            // An exited process also ends the wait, sparing the full timeout; port is then still
            // 0, which turns the result into false below.
            return !process.running();
        });
        return up && port != 0;
    }
    std::string log() const { return readFile(logPath); }
    std::string output() const { return readFile(outPath); }

    // Declared before process and so destroyed after it: the directory with the certificate and
    // logs outlives the process object.
    sendertest::TempDir dir{"receiver-test"};
    sendertest::ChildProcess process;
    std::string certPath, logPath, outPath;
    quint16 port = 0;
};

// A sender engine on a real socket; the receiver's certificate is its only trusted issuer.
class TestSender : public QObject, public wcp::MessageChannel {
public:
    TestSender() : protocol(&platform, wcp::CLIENT), host(&protocol) {
        host.drive = true;
        protocol.setCallbackFunctionHandler(&host);
        protocol.start(this, 0, 0, false);
        // The engine is already started on this channel; it is told to begin only when the socket
        // is up.
        QObject::connect(&socket, &QWebSocket::connected, [this] {
            connected = true;
            onChannelReadyForRead();
        });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& bytes) {
            received.push_back(bytes.toStdString());
            // The engine takes a writable pointer. Calling data() on the copy detaches it, so the
            // socket's own bytes stay untouched.
            QByteArray copy = bytes;
            onReadData(copy.data(), static_cast<unsigned long>(copy.size()));
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            disconnected = true;
            onChannelStopRead();
        });
    }
    ~TestSender() override {
        // The socket is dropped while the engine and the members its handlers write still exist;
        // the flags and received are declared after socket, so they are destroyed before it.
        socket.abort();
        protocol.stop();
    }
    // Needs a receiver whose start() succeeded, for its certificate and port. It only begins
    // connecting: the handshake proceeds while waitFor runs events, so reach() normally follows.
    void open(const ReceiverProcess& receiver) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(receiver.certPath)));
        socket.setSslConfiguration(tls);
        socket.open(QUrl(QString("wss://127.0.0.1:%1").arg(receiver.port)));
    }
    // Sees the state only at each poll, so wait for one the engine stays in, not one it merely
    // passes through.
    bool reach(S::State state, int ms = 10000) {
        return waitFor([&] { return protocol.getCurrentState() == state; }, ms);
    }

    void sendData(const char* data, unsigned long size) override {
        // Both the record and the socket message copy the bytes, so neither depends on the
        // engine's buffer afterwards.
        sent.emplace_back(data, size);
        socket.sendBinaryMessage(QByteArray(data, static_cast<int>(size)));
    }
    void sendKeepAlive() override { onSendKeepAliveMessageStr(); }
    void onChannelKeepAliveTimeout() override {}

    // The order matters: protocol is built with a pointer to platform, and host with one to
    // protocol.
    FakePlatform platform;
    wcp::Protocol protocol;
    RecordingHost host;
    QWebSocket socket;
    bool connected = false;
    bool disconnected = false;
    std::vector<std::string> received;
    std::vector<std::string> sent;
};
// Tests wait on the length of calls: open, setup and stop make 3, and a close after them 4.
// Requests leave no trace here.
struct StreamingRecorder : wcp::StreamingModule::StreamingModuleCallbackFunctionHandler {
    std::vector<std::string> calls;
    wcp::StreamingOpenResponseParm open;
    wcp::StreamingStartResponseParm start;
    wcp::StreamingSetupNotificationParm setup;       // the last answer
    std::vector<std::string> candidates;             // the receiver's candidates, in order
    std::vector<wcp::StreamingSetupNotificationParm> setups;  // every setup notification, in order
    void openRequest(wcp::StreamingOpenRequestParm&) override {}
    void closeRequest(wcp::StreamingCloseRequestParm&) override {}
    void startRequest(wcp::StreamingStartRequestParm&) override {}
    void stopRequest(wcp::StreamingStopRequestParm&) override {}
    void controlRequest(wcp::StreamingControlRequestParm&) override {}
    void splitRequest(wcp::StreamingSplitRequestParm&) override {}
    void openResponse(wcp::StreamingOpenResponseParm& p) override { open = p; calls.push_back("open"); }
    void closeResponse(wcp::StreamingCloseResponseParm&) override { calls.push_back("close"); }
    void startResponse(wcp::StreamingStartResponseParm& p) override { start = p; calls.push_back("start"); }
    std::vector<std::string> stopped;                // the sessions of the stop answers, in order
    void stopResponse(wcp::StreamingStopResponseParm& p) override {
        // Failed stops are listed too; calls tells the two apart.
        stopped.push_back(p.sessionId);
        calls.push_back(p.isSuccess ? "stop" : "stop-failed");
    }
    void controlResponse(wcp::StreamingControlResponseParm& p) override { calls.push_back(p.isSuccess ? "control" : "control-failed"); }
    void splitResponse(wcp::StreamingSplitResponseParm&) override { calls.push_back("split"); }
    // Answers count as calls; candidates trickle in at their own pace and are kept apart.
    void setupNotification(wcp::StreamingSetupNotificationParm& p) override {
        // Append only, since Session::pump walks this list by index. A notification with both an
        // answer and a candidate lands in setups, candidates and calls; one with a candidate alone
        // leaves calls and setup unchanged.
        setups.push_back(p);
        if (!p.ice.empty()) candidates.push_back(p.ice);
        if (p.sdp.empty()) return;
        setup = p;
        calls.push_back("setup");
    }
    void requestSetupNotification() override {}
    void requestControlNotification(wcp::StreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::StreamingStateNotifyNotificationParm&) override {}
    void floatingStateNotifyNotification(int, bool) override {}
    void fullscreenClientIDNotifyNotification(int, int) override {}
};

// Sets up the six modules the sender uses and waits for the receiver to confirm them.
inline void setUpModules(TestSender& sender) {
    wcp::BasicSetupRequestParm setup;
    for (const char* name : {"Streaming", "RemoteStreaming", "RemoteControl", "Moderation", "LaserPointer", "RemoteAnnotation"}) {
        setup.modules.push_back({name, "1.0", {wcp::MODULE_SUPPORT_CLIENT}});
    }
    sender.protocol.getBasicModule()->setup(setup);
    // Any non-empty module list ends the wait. A failed ASSERT returns from this function only, so
    // a caller that must stop has to check HasFatalFailure itself.
    ASSERT_TRUE(waitFor([&] { return !sender.host.lastSetupResponse.modules.empty(); }));
}

// Connects the sender to the receiver, sets up its modules and records the streaming module's
// answers in stream; the module, or nullptr (the failure reported) when a step failed.
inline wcp::StreamingModule* openStreaming(const ReceiverProcess& receiver, TestSender& sender, StreamingRecorder& stream) {
    // The handler keeps pointing at stream after the return, so stream must stay alive while
    // answers can arrive. Failures use ADD_FAILURE because ASSERT macros need a function returning
    // void.
    sender.open(receiver);
    if (!sender.reach(S::STATE_WORK)) {
        ADD_FAILURE() << "the sender did not log in: " << receiver.log();
        return nullptr;
    }
    setUpModules(sender);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    // The cast of a null pointer is null, so the single check below covers both an absent module
    // and one of another type.
    auto* streaming = dynamic_cast<wcp::StreamingModule*>(sender.protocol.getOptionModule("Streaming", wcp::CLIENT));
    if (streaming == nullptr) ADD_FAILURE() << "no streaming module after the set-up";
    else streaming->setModuleFunctionHandler(&stream);
    return streaming;
}

}  // namespace receivertest
