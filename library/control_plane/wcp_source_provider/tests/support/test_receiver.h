// An in-process receiver for the client's tests: a TLS QWebSocketServer on loopback (ephemeral port)
// whose connections each run a protocol engine in the server role, driven by the engine harness's
// RecordingHost. It lives on its own thread; every method may be called from the test's thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client_harness.h"
#include "protocol_testing/harness.h"

class QObject;
namespace wcpsourceprovider {
class WCPTaskQueue;
}

namespace sendertest {
class ChildProcess;
}

namespace clienttest {

// Starts the receiver tool (tools/receiver) with the given options, its output in folder; returns
// the port it listens on (it prints "listening on <address>:<port>"), 0 when it did not come up.
int launchReceiverProcess(sendertest::ChildProcess& process, const std::string& binary, const std::string& folder,
                          const std::vector<std::string>& options, const std::string& port = "0");
// Waits for a started server process to print "listening on <address>:<port>" to its output file;
// returns the port, 0 when it ended or did not come up within a minute.
int awaitListeningPort(sendertest::ChildProcess& process, const std::string& output);

// The whole text of a file a process wrote ("" when there is none).
std::string readTextFile(const std::string& path);

// Certificates written by openssl into a folder of the test.
struct TestCertificates {
    // A self-signed receiver certificate.
    static bool selfSigned(const std::string& folder, const std::string& name, std::string* cert, std::string* key);
    // An issuing certificate and a receiver certificate issued by it.
    static bool issued(const std::string& folder, std::string* caCert, std::string* cert, std::string* key);
};

struct ReceiverPolicy {
    std::string receiverCode;  // empty: no code asked
    int maxVerifyAttempts = 5;
    std::string rejectCode;    // non-empty: refuse the connect
    std::string receiverName = "Room 1";
    int clientId = 7;
    std::optional<std::vector<std::string>> setupModules;  // the module-setup answer; default echoes
    std::optional<std::string> connectClientIdText;        // a raw "ClientID" for the connect answer
    std::map<std::string, std::string> features{{"1", "on"}};
};

class TestReceiver {
public:
    TestReceiver();
    ~TestReceiver();

    // Listens on 127.0.0.1 (or ::1) with the given certificate; returns the port, 0 on failure.
    int start(const std::string& certPath, const std::string& keyPath, bool ipv6 = false);
    void setPolicy(const ReceiverPolicy& policy);

    // On the current connection.
    void sendBinary(const QByteArray& frame);
    void sendText(const QString& text);
    void closeConnection();
    // Stops every outgoing frame, keepalives included: the receiver goes silent.
    void setSilent(bool silent);
    // Sends a keepalive notification now (the engine's own, as the timer would).
    int connectionCount() const { return mConnections.load(); }

    // The frames received (from every connection) that hold the text, and a wait for them.
    int receivedCount(const std::string& fragment);
    bool waitForReceived(const std::string& fragment, int count = 1,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

    // The receiver host's up-calls on the latest connection (RecordingHost names), and its records.
    std::vector<std::string> hostCalls();
    wcptest::RecordingHost* host();
    // Runs look on the receiver's thread with the latest connection's host (not at all without one):
    // the host's records change on that thread while a connection is up.
    void inspectHost(const std::function<void(wcptest::RecordingHost&)>& look);

private:
    void runOnThread(const std::function<void()>& work);

    TlsThread mThread;
    wcpsourceprovider::WCPTaskQueue* mContext = nullptr;
    struct State;
    std::unique_ptr<State> mState;
    std::atomic<int> mConnections{0};
};

}  // namespace clienttest
