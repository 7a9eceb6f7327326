#pragma once

#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QWebSocketServer>

#include <memory>
#include <vector>

#include "message_log.h"
#include "receiver_options.h"

namespace testreceiver {

class ReceiverSession;

// The TLS WebSocket server: one ReceiverSession per sender, several at once.
class ReceiverServer : public QObject {
    Q_OBJECT
public:
    explicit ReceiverServer(ReceiverOptions options, QObject* parent = nullptr);
    ~ReceiverServer() override;

    // Loads or makes the certificate and listens. False with a message on failure.
    bool start(QString* error);
    quint16 port() const;
    const QSslCertificate& certificate() const { return mCertificate; }

private slots:
    void onNewConnection();
    void onSessionFinished(ReceiverSession* session);

private:
    ReceiverOptions mOptions;
    MessageLog mLog;
    QSslCertificate mCertificate;
    QSslKey mKey;
    std::unique_ptr<QWebSocketServer> mServer;
    std::unique_ptr<QTcpServer> mStallServer;  // --stall-handshake: TCP only, TLS never starts
    std::vector<ReceiverSession*> mSessions;
    int mNextClientId = 1;
};

}  // namespace testreceiver
