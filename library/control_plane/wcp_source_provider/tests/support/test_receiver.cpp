/*
 * Runs a receiver inside the test process: a TLS web socket server on a loopback address, with a
 * server-side protocol object behind each connection. An incoming frame is stored for the test to
 * look for and then handed to the connection's channel; answers go back through that channel to
 * the socket. A policy, copied when a connection arrives, decides how its host answers. Sockets
 * are used on the receiver's own thread, so test calls reach them through runOnThread(), while the
 * policy and the received frames have mutexes of their own. Helpers make certificates with openssl
 * and launch a receiver as a separate process.
 */
#include "test_receiver.h"
#include "client_harness.h"

#include <condition_variable>
#include <mutex>

#include <QFile>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <QHostAddress>
#include <QMetaObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QWebSocket>
#include <QWebSocketServer>

#include "testing/processes.h"
#include "wcpsourceprovider/wcp_platform.h"

namespace wcp = wirelesscollaborationprotocol;

namespace clienttest {

namespace {

bool run(const std::string& command) {
    // Starts at -1 so that a command for which no exit code is reported counts as failed.
    int code = -1;
    sendertest::runCommand(command + " >/dev/null 2>&1", &code);
    return code == 0;
}

// An elliptic curve key without a passphrase, which is what TestReceiver::start() can load: it
// reads the key as QSsl::Ec and gives no passphrase.
const char* kKeyOptions = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

// The server end of one connection: frames go to the socket on the receiver thread.
class ServerChannel : public QObject, public wcp::MessageChannel {
public:
    explicit ServerChannel(QWebSocket* socket) : mSocket(socket) {}
    void sendData(const char* data, unsigned long size) override {
        // Checked when the frame is offered, so one already queued for the socket still goes out.
        // Incoming frames are still read, which leaves the client with an open connection that
        // does not answer.
        if (silent.load()) return;
        // Copies the bytes, since the caller's buffer may be gone by the time a queued call runs
        // on the receiver thread.
        QByteArray frame(data, static_cast<int>(size));
        QWebSocket* socket = mSocket;
        // Qt's event queue hands the call over with locks ThreadSanitizer cannot see (Qt is not
        // built with it): the lock, held while the call is made and taken first when it runs, shows
        // it that the frame was complete before the receiver thread read it. Recursive, because on
        // the socket's own thread the call runs at once.
        std::lock_guard<std::recursive_mutex> lock(handOver());
        QMetaObject::invokeMethod(
            socket,
            [socket, frame] {
                std::lock_guard<std::recursive_mutex> ran(handOver());
                socket->sendBinaryMessage(frame);
            },
            Qt::AutoConnection);
    }
    void sendKeepAlive() override { onSendKeepAliveMessageStr(); }
    void onChannelKeepAliveTimeout() override {
        QWebSocket* socket = mSocket;
        // Queued even on the socket's own thread, so that the close, and the disconnected handler
        // that calls onChannelStopRead(), do not run inside this callback.
        QMetaObject::invokeMethod(socket, [socket] { socket->close(); }, Qt::QueuedConnection);
    }
    std::atomic<bool> silent{false};

private:
    static std::recursive_mutex& handOver() {
        static std::recursive_mutex mutex;
        return mutex;
    }
    QWebSocket* mSocket;
};

// Answers as the recording host does unless the policy asks for something else: a limit on code
// attempts, a client id sent as text, or a module list of its own. The policy, the channel and the
// bound protocol have to be in place before the protocol starts, as the overrides use them
// unchecked.
class ReceiverHost : public wcptest::RecordingHost {
public:
    ReceiverPolicy policy;
    ServerChannel* channel = nullptr;

    void createChannel() override {
        RecordingHost::createChannel();
        if (auto* auth = protocol()->getAuthenticationModule()) auth->setMaxVerifyAttempts(policy.maxVerifyAttempts);
    }
    void connectRequest(wcp::BasicConnectRequestParm& parm) override {
        if (!policy.connectClientIdText) {
            RecordingHost::connectRequest(parm);
            return;
        }
        // The base method is skipped on this path, so the call is recorded here to keep it in
        // names().
        record("connectRequest", parm.userName);
        // An accepting answer whose client id is not a number; the engine's own builders only
        // write numbers.
        wcptest::Json result = {{"IsAccept", true}, {"ClientID", *policy.connectClientIdText}, {"ReceiverName", "Room 1"}};
        // Carries the request's own message id, by which a JSON-RPC client matches the answer, and
        // goes straight to the channel, past the protocol object.
        std::string text = wcptest::Json{{"jsonrpc", "2.0"}, {"id", parm.messageId}, {"result", result}}.dump();
        channel->sendData(text.data(), text.size());
    }
    void moduleSetupRequest(wcp::BasicSetupRequestParm& parm) override {
        if (!policy.setupModules) {
            RecordingHost::moduleSetupRequest(parm);
            return;
        }
        lastSetupRequest = parm;
        record("moduleSetupRequest", std::to_string(parm.modules.size()));
        wcp::BasicSetupResponseParm reply;
        reply.messageId = parm.messageId;
        // A list that is set but empty still sends a reply, one with no modules; only an unset
        // list falls back to the base answer.
        for (const auto& name : *policy.setupModules) {
            wcp::BasicSetupModuleInfo info;
            info.name = name;
            info.version = "1.0";
            info.types = {wcp::MODULE_SUPPORT_CLIENT};
            reply.modules.push_back(info);
        }
        protocol()->getBasicModule()->responseSetupToClient(reply);
    }
    wcp::Protocol* protocol() const { return mBound; }
    void bindProtocol(wcp::Protocol* p) {
        mBound = p;
        bind(p);
    }

private:
    wcp::Protocol* mBound = nullptr;
};

// One accepted client with all that serves it. The protocol is given plain pointers to the channel
// and the host, so the destructor's body stops and destroys it first; the host and the channel go
// afterwards, as members.
struct Connection {
    QWebSocket* socket = nullptr;
    std::unique_ptr<ServerChannel> channel;
    std::unique_ptr<wcp::Protocol> protocol;
    std::unique_ptr<ReceiverHost> host;
    ~Connection() {
        // Deleting a connected socket emits its signals: nothing may reach the engine that goes.
        if (socket != nullptr) QObject::disconnect(socket, nullptr, nullptr, nullptr);
        if (protocol) protocol->stop();
        protocol.reset();
        delete socket;  // sockets the server hands out belong to the caller
    }
};

}  // namespace

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readTextFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int launchReceiverProcess(sendertest::ChildProcess& process, const std::string& binary, const std::string& folder,
                          const std::vector<std::string>& options, const std::string& port) {
    // Gives each launch a log of its own, so that awaitListeningPort() cannot pick up the port
    // line of an earlier receiver in the same folder.
    static std::atomic<int> sLaunches{0};
    std::string log = folder + "/receiver-" + std::to_string(++sLaunches) + ".out";
    std::vector<std::string> argv = {binary, "--port", port};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!process.start(argv, {}, log)) return 0;
    return awaitListeningPort(process, log);
}

// Reads the output file again every 25 ms until it names the port. A return of 0 means that the
// process ended first or that the time ran out.
int awaitListeningPort(sendertest::ChildProcess& process, const std::string& output) {
    // Under the sanitizers, on a busy machine, a server may take seconds to listen; one that ends
    // first is seen at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        QFile file(QString::fromStdString(output));
        std::string out = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "";
        size_t at = out.find("listening on ");
        size_t colon = at == std::string::npos ? std::string::npos : out.find(':', at);
        size_t end = colon == std::string::npos ? std::string::npos : out.find('\n', colon);
        if (end != std::string::npos) return std::atoi(out.substr(colon + 1, end - colon - 1).c_str());
        if (!process.running()) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

// Both paths are filled in before openssl runs, so they are set even when it fails; only the
// return value tells whether the files were made.
bool TestCertificates::selfSigned(const std::string& folder, const std::string& name, std::string* cert, std::string* key) {
    *cert = folder + "/" + name + ".pem";
    *key = folder + "/" + name + ".key";
    return run(std::string("openssl req -x509 ") + kKeyOptions + " -keyout " + *key + " -out " + *cert +
               " -days 2 -subj /CN=" + name);
}

// Makes an issuer, then a key with a signing request, then the certificate signed by that issuer;
// each step needs the files of the one before, and a failure ends the chain. The issuer is marked
// as a CA that may sign certificates, as chain checks demand. File names are fixed, so a second
// call in the same folder replaces the first set.
bool TestCertificates::issued(const std::string& folder, std::string* caCert, std::string* cert, std::string* key) {
    *caCert = folder + "/issuer.pem";
    std::string caKey = folder + "/issuer.key";
    *cert = folder + "/issued.pem";
    *key = folder + "/issued.key";
    std::string csr = folder + "/issued.csr";
    return run(std::string("openssl req -x509 ") + kKeyOptions + " -keyout " + caKey + " -out " + *caCert +
               " -days 2 -subj /CN=TestIssuer -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign") &&
           run(std::string("openssl req ") + kKeyOptions + " -keyout " + *key + " -out " + csr + " -subj /CN=receiver.test") &&
           run("openssl x509 -req -in " + csr + " -CA " + *caCert + " -CAkey " + caKey + " -CAcreateserial -out " + *cert +
               " -days 2");
}

// The policy and the received frames are shared with test threads and have a mutex each. The
// platform, the server and the connections have none and are to be touched on the receiver thread
// only.
struct TestReceiver::State {
    std::unique_ptr<wcpsourceprovider::WCPPlatform> platform;
    std::unique_ptr<QWebSocketServer> server;
    std::vector<std::unique_ptr<Connection>> connections;
    std::mutex policyMutex;
    ReceiverPolicy policy;
    std::mutex receivedMutex;
    std::condition_variable receivedChanged;
    std::vector<std::string> received;
};

TestReceiver::TestReceiver() : mState(std::make_unique<State>()) {
    // Made and handed over before the thread starts, so its start orders them before the thread's use.
    mContext = new wcpsourceprovider::WCPTaskQueue();
    mContext->moveToThread(&mThread);
    mThread.start();
}

TestReceiver::~TestReceiver() {
    runOnThread([this] {
        // Connections go first because their protocols were built on the platform. The queue goes
        // last, on its own thread, while the event loop can still run this task.
        mState->connections.clear();
        mState->server.reset();
        mState->platform.reset();
        delete mContext;
    });
    mThread.quit();
    mThread.wait();
}

void TestReceiver::runOnThread(const std::function<void()>& work) {
    runAndWait(mContext, work);
}

// Takes effect for connections accepted from now on; an open one keeps the copy it was given.
void TestReceiver::setPolicy(const ReceiverPolicy& policy) {
    std::lock_guard<std::mutex> lock(mState->policyMutex);
    mState->policy = policy;
}

// Returns the port, or 0 when a file cannot be opened or the server cannot listen. Listening on
// port 0 lets the system pick a free one, so several receivers can run side by side.
int TestReceiver::start(const std::string& certPath, const std::string& keyPath, bool ipv6) {
    int port = 0;
    runOnThread([&] {
        QFile certFile(QString::fromStdString(certPath));
        QFile keyFile(QString::fromStdString(keyPath));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        mState->platform = std::make_unique<wcpsourceprovider::WCPPlatform>();
        mState->server = std::make_unique<QWebSocketServer>("test-receiver", QWebSocketServer::SecureMode);
        mState->server->setSslConfiguration(tls);
        QObject::connect(mState->server.get(), &QWebSocketServer::newConnection, mContext, [this] {
            // Takes all pending connections, as more than one may be waiting when the signal is
            // handled.
            while (QWebSocket* socket = mState->server->nextPendingConnection()) {
                auto connection = std::make_unique<Connection>();
                connection->socket = socket;
                connection->channel = std::make_unique<ServerChannel>(socket);
                connection->protocol = std::make_unique<wcp::Protocol>(mState->platform.get(), wcp::SERVER);
                connection->host = std::make_unique<ReceiverHost>();
                {
                    std::lock_guard<std::mutex> lock(mState->policyMutex);
                    connection->host->policy = mState->policy;
                }
                // This plain pointer, like the channel's below, stays good after the connection is
                // moved into the list: only the owning pointer moves, not the object.
                ReceiverHost* host = connection->host.get();
                host->drive = true;
                host->receiverCode = host->policy.receiverCode;
                host->rejectCode = host->policy.rejectCode;
                host->clientIdToAssign = host->policy.clientId;
                host->features = host->policy.features;
                // What the host's callbacks read is set before start(), since they may be raised
                // from then on.
                host->channel = connection->channel.get();
                host->bindProtocol(connection->protocol.get());
                connection->protocol->setCallbackFunctionHandler(host);
                connection->protocol->start(connection->channel.get(), 3000, 30000, false);
                ServerChannel* channel = connection->channel.get();
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, mContext, [this, channel](QByteArray frame) {
                    {
                        std::lock_guard<std::mutex> lock(mState->receivedMutex);
                        // Stored before the protocol sees the frame, so a test that notices the
                        // reaction to a frame finds it already counted. The lock is dropped before
                        // the protocol runs, which leaves waiting tests free to look.
                        mState->received.push_back(frame.toStdString());
                    }
                    mState->receivedChanged.notify_all();
                    channel->onReadData(frame.data(), static_cast<unsigned long>(frame.size()));
                });
                QObject::connect(socket, &QWebSocket::disconnected, mContext, [channel] { channel->onChannelStopRead(); });
                mState->connections.push_back(std::move(connection));
                ++mConnections;
                // Comes last, when the signal handlers are connected and the connection is in the
                // list, so that test calls already find it.
                channel->onChannelReadyForRead();
            }
        });
        if (mState->server->listen(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, 0)) {
            port = mState->server->serverPort();
        }
    });
    return port;
}

// Writes to the newest connection's socket directly, past the protocol and the silent flag, so a
// test can send frames the protocol would not. Without a connection it does nothing.
void TestReceiver::sendBinary(const QByteArray& frame) {
    runOnThread([&] {
        if (!mState->connections.empty()) mState->connections.back()->socket->sendBinaryMessage(frame);
    });
}

void TestReceiver::sendText(const QString& text) {
    runOnThread([&] {
        if (!mState->connections.empty()) mState->connections.back()->socket->sendTextMessage(text);
    });
}

// The closed connection stays in the list, so hostCalls() and inspectHost() still reach its host
// afterwards.
void TestReceiver::closeConnection() {
    runOnThread([&] {
        if (!mState->connections.empty()) mState->connections.back()->socket->close();
    });
}

// Affects the newest connection only; one accepted later starts out answering.
void TestReceiver::setSilent(bool silent) {
    runOnThread([&] {
        if (!mState->connections.empty()) mState->connections.back()->channel->silent = silent;
    });
}

// Counts frames, not occurrences, over all connections so far: a frame holding the fragment twice
// counts once.
int TestReceiver::receivedCount(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(mState->receivedMutex);
    int count = 0;
    for (const std::string& frame : mState->received) count += frame.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

bool TestReceiver::waitForReceived(const std::string& fragment, int count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mState->receivedMutex);
    // Frames from before the call count too. The loop is written out because receivedCount() would
    // lock the same mutex again.
    return mState->receivedChanged.wait_for(lock, limit, [&] {
        int seen = 0;
        for (const std::string& frame : mState->received) seen += frame.find(fragment) != std::string::npos ? 1 : 0;
        return seen >= count;
    });
}

std::vector<std::string> TestReceiver::hostCalls() {
    std::vector<std::string> calls;
    runOnThread([&] {
        if (!mState->connections.empty()) calls = mState->connections.back()->host->names();
    });
    return calls;
}

// Null without a connection. The host belongs to its connection, so the pointer must not be used
// once this receiver is destroyed.
wcptest::RecordingHost* TestReceiver::host() {
    wcptest::RecordingHost* host = nullptr;
    runOnThread([&] {
        if (!mState->connections.empty()) host = mState->connections.back()->host.get();
    });
    return host;
}

// Runs look on the receiver thread, so it does not overlap with frames being handled there. It is
// not called at all without a connection, which a test can only notice from what look itself sets.
void TestReceiver::inspectHost(const std::function<void(wcptest::RecordingHost&)>& look) {
    runOnThread([&] {
        if (!mState->connections.empty()) look(*mState->connections.back()->host);
    });
}

}  // namespace clienttest
