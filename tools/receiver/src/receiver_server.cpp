/*
 * Accepts senders over TLS WebSocket and runs one session for each connection until it ends.
 * start() checks the log and the address, then either opens a bare TCP listener and stops there,
 * or obtains a certificate and key, optionally writes the certificate out, and listens.
 * onNewConnection() wraps accepted sockets in sessions, which report back through a queued signal
 * to be dropped from mSessions. Sessions use this object's options and log, so they must not
 * outlive it.
 */
#include "receiver_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpSocket>

#include "module_servers.h"
#include "receiver_session.h"
#include "self_signed.h"

namespace testreceiver {

ReceiverServer::ReceiverServer(ReceiverOptions options, QObject* parent)
    : QObject(parent), mOptions(std::move(options)), mLog(mOptions.logFile) {
    // The factories must be in place before a sender's module set-up looks them up.
    registerModuleServers();
}

ReceiverServer::~ReceiverServer() {
    // Sessions have no QObject parent and refer to mOptions and mLog, so they are deleted here,
    // while those members still exist.
    for (ReceiverSession* session : mSessions) delete session;
}

bool ReceiverServer::start(QString* error) {
    if (!mLog.ok()) {
        *error = "cannot open the log file " + mOptions.logFile;
        return false;
    }
    QHostAddress address(mOptions.address);
    if (address.isNull()) {
        *error = "not an address: " + mOptions.address;
        return false;
    }
    if (mOptions.hostile.stallHandshake) {
        mStallServer = std::make_unique<QTcpServer>();
        // Accepted sockets are taken off the queue and kept open with nobody reading them, so a
        // sender's TLS hello gets no reply. Left queued, they would reach QTcpServer's pending
        // limit and stop further accepts.
        connect(mStallServer.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mStallServer->nextPendingConnection()) socket->setParent(this);
        });
        if (!mStallServer->listen(address, mOptions.port)) {
            *error = mStallServer->errorString();
            return false;
        }
        // No certificate is loaded in this mode: mCertificate stays null and mServer is never
        // made.
        return true;
    }

    if (!mOptions.certificateFile.isEmpty()) {
        QFile certFile(mOptions.certificateFile);
        QFile keyFile(mOptions.keyFile);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            *error = "cannot read the certificate or key";
            return false;
        }
        mCertificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        QByteArray keyBytes = keyFile.readAll();
        // QSslKey yields a null key when the PEM is of another algorithm, so EC is tried first and
        // RSA second.
        mKey = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
        if (mKey.isNull()) mKey = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    } else {
        PemPair pair = makeSelfSignedCertificate(mOptions.name, mOptions.address);
        mCertificate = QSslCertificate(pair.certificate, QSsl::Pem);
        mKey = QSslKey(pair.key, QSsl::Ec, QSsl::Pem);
    }
    // Covers both branches: PEM that cannot be decoded gives null objects, not an error.
    if (mCertificate.isNull() || mKey.isNull()) {
        *error = "no usable certificate and key";
        return false;
    }
    // Written before listening, so the file is there once start() has returned true.
    if (!mOptions.writeCertificate.isEmpty()) {
        QFile out(mOptions.writeCertificate);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(mCertificate.toPem()) < 0) {
            *error = "cannot write the certificate to " + mOptions.writeCertificate;
            return false;
        }
    }

    mServer = std::make_unique<QWebSocketServer>("receiver", QWebSocketServer::SecureMode);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(mCertificate);
    tls.setPrivateKey(mKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // senders have no client certificate
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    mServer->setSslConfiguration(tls);
    connect(mServer.get(), &QWebSocketServer::newConnection, this, &ReceiverServer::onNewConnection);
    if (!mServer->listen(address, mOptions.port)) {
        *error = mServer->errorString();
        return false;
    }
    // Set on the listening socket, every accepted one has it from its first segment on: set after
    // the WebSocket handshake it is too late, and the 101 answer waits for a delayed ACK.
    int noDelay = 1;
    // A failure costs latency, not correctness, so it is noted and the start goes on.
    if (::setsockopt(static_cast<int>(mServer->nativeDescriptor()), IPPROTO_TCP, TCP_NODELAY, &noDelay,
                     sizeof noDelay) != 0) {
        mLog.note("TCP_NODELAY could not be set on the listening socket");
    }
    return true;
}

quint16 ReceiverServer::port() const {
    // At most one of the two servers exists. When the options ask for port 0, this gives the one
    // the system chose.
    if (mStallServer) return mStallServer->serverPort();
    return mServer ? mServer->serverPort() : 0;
}

void ReceiverServer::onNewConnection() {
    while (QWebSocket* socket = mServer->nextPendingConnection()) {
        int clientId = mNextClientId++;
        // The protocol's messages are small and answered one by one: Nagle's delay would hold each
        // answer back until the sender's previous segment is acknowledged.
        if (auto* tcp = socket->findChild<QAbstractSocket*>()) tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        mLog.note(QString("client %1 connected from %2").arg(clientId).arg(socket->peerAddress().toString()));
        // Without a parent the session belongs to mSessions. It takes over the socket, which was
        // the WebSocket server's child.
        auto* session = new ReceiverSession(socket, mOptions, clientId, &mLog, nullptr);
        // Queued, because the session emits this from inside its socket's own signal and must not
        // be torn down until that has unwound.
        connect(session, &ReceiverSession::finished, this, &ReceiverServer::onSessionFinished, Qt::QueuedConnection);
        mSessions.push_back(session);
    }
}

void ReceiverServer::onSessionFinished(ReceiverSession* session) {
    auto it = std::find(mSessions.begin(), mSessions.end(), session);
    if (it == mSessions.end()) return;
    // Taken out of the list first, so the destructor cannot delete a session already due for
    // deletion.
    mSessions.erase(it);
    session->deleteLater();
}

}  // namespace testreceiver
