// The transport under one control connection: protocol messages as binary WebSocket frames over
// TLS to "wss://<address>:<port>".
//
// Threads: the channel and its socket belong to the thread that made them (the session thread);
// the slots and the upcalls into the engine run there. sendData, sendKeepAlive and
// onChannelKeepAliveTimeout may be called from any thread (the timer thread, the application's
// threads): writes are queued to the socket's thread, and a time-out is handled on it.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QWebSocket>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/message_channel.h"
#include "wcp_task_queue.h"

namespace wcpsourceprovider {

class WCPSource;
class WCPReceiverTrust;

class WCPMessageChannel : public QObject, public wirelesscollaborationprotocol::MessageChannel {
    Q_OBJECT

public:
    explicit WCPMessageChannel(QObject* parent = nullptr);
    ~WCPMessageChannel() override;

    // 0; -32764 when a socket is already set; -32757 for null.
    int32_t open(QWebSocket* webSocket);
    // Schedules the socket's deletion on its thread.
    void close();
    // Connects the socket's signals and opens the connection; 0.
    int32_t start(std::string address, int port);
    // Disables the channel, disconnects the socket's signals and closes the socket. Once only.
    void stop();
    int32_t setSource(WCPSource* source);
    // The source is going: the slots that are still on the stack find none.
    void detachSource() { mSource = nullptr; }
    // True while one of the channel's slots runs (session thread only): the engine's dispatch and
    // the application's callbacks may be under it.
    bool insideDispatch() const { return mDispatchDepth > 0; }
    bool isChannelEnabled();
    // The certificate policy for receivers; without one every certificate error refuses the handshake.
    void setReceiverTrust(std::shared_ptr<WCPReceiverTrust> trust) { mTrust = std::move(trust); }
    // The receiver presented a certificate other than the one pinned for its address, and the
    // handshake was refused for it (session thread).
    bool identityRefused() const { return mIdentityRefused; }
    // Where the pins are kept (empty without a trust policy).
    QString pinFilePath() const;
    void onReadError();

    // The largest message (and frame) accepted from a receiver: 4 MiB.
    static constexpr quint64 kMaxIncomingMessageBytes = 4ull * 1024 * 1024;

    // The URL text start() opens for an address and port (IPv6 addresses in brackets).
    static std::string buildUrl(const std::string& address, int port);

    void sendData(const char* data, unsigned long length) override;
    void sendKeepAlive() override;
    // Hands the loss to the socket's thread; only the first call of the channel's life does anything.
    void onChannelKeepAliveTimeout() override;
    // Queued to the socket's thread, after the messages before it; dropped with the channel.
    void runOnChannelThread(std::function<void()> work) override;

public slots:
    void onWebSocketConnected();
    void onWebSocketDisconnected();
    void onWebSocketReceivedMessage(QByteArray message);
    void onWebSocketError(QAbstractSocket::SocketError error);
    void onWebSocketSSLErrors(QList<QSslError> errors);
    // Protocol messages travel only in binary frames: a text frame is logged and dropped.
    void onWebSocketTextMessageIgnored(QString message);

private:
    void handleConnectionLoss(bool socketDisconnected);
    // The connection failed before it was open (refused, reset, a failed TLS or WebSocket
    // handshake): the engine hears of the failure, and the connection ends as a failed one.
    void failOpening();
    QSslCertificate peerCertificate(const QList<QSslError>& errors) const;

    QWebSocket* mWebSocket = nullptr;
    // Writes and the loss handling, handed to the socket's thread; a child, deleted with the channel.
    WCPTaskQueue* mSendQueue;
    // Orders sends against stop and close: a send never reaches a socket scheduled for deletion.
    std::mutex mSendMutex;
    WCPSource* mSource = nullptr;
    std::atomic<bool> mChannelEnabled{false};
    std::atomic<bool> mDisconnectReported{false};
    bool mConnected = false;  // session thread only
    int mDispatchDepth = 0;   // session thread only
    friend struct DispatchScope;
    std::shared_ptr<WCPReceiverTrust> mTrust;
    QString mAddress;
    // The fingerprint accepted on first use, written once the handshake has completed.
    QByteArray mPendingPin;
    bool mIdentityRefused = false;  // session thread only
};

}  // namespace wcpsourceprovider
