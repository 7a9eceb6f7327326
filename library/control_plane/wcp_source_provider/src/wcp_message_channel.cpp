#include "wcp_message_channel.h"

#include <QMetaObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>
#include <cstring>
#include <utility>

#include "protocol/log_mask.h"
#include "wcp_log.h"
#include "wcp_receiver_trust.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

namespace wcpsourceprovider {

// Marks a slot of the channel on the stack for as long as it runs.
struct DispatchScope {
    explicit DispatchScope(WCPMessageChannel* channel) : depth(channel->mDispatchDepth) { ++depth; }
    ~DispatchScope() { --depth; }
    int& depth;
};

#define CHANNEL_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s++\n", name)
#define CHANNEL_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s--\n", name)

WCPMessageChannel::WCPMessageChannel(QObject* parent) : QObject(parent), mSendQueue(new WCPTaskQueue(this)) {
    CHANNEL_ENTER("WCPMessageChannel");
    CHANNEL_EXIT("WCPMessageChannel");
}

WCPMessageChannel::~WCPMessageChannel() {
    CHANNEL_ENTER("~WCPMessageChannel");
    CHANNEL_EXIT("~WCPMessageChannel");
}

int32_t WCPMessageChannel::open(QWebSocket* webSocket) {
    CHANNEL_ENTER("open");
    if (mWebSocket != nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_FATAL, "WCPMessageChannel::%s mWebSocket is not nullptr\n", "open");
        return WCP_ERROR_SOCKET_ALREADY_SET;
    }
    if (webSocket == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_FATAL, "WCPMessageChannel::%s input websocket is nullptr\n", "open");
        return WCP_ERROR_INVALID_ARGUMENT;
    }
    mWebSocket = webSocket;
    CHANNEL_EXIT("open");
    return WCP_OK;
}

void WCPMessageChannel::close() {
    CHANNEL_ENTER("close");
    QWebSocket* socket;
    {
        std::lock_guard<std::mutex> lock(mSendMutex);
        // Once scheduled for deletion the socket is not ours to touch any more: a second close
        // (the connection's end, then the source's stop) must not reach it.
        socket = std::exchange(mWebSocket, nullptr);
    }
    if (socket != nullptr) QMetaObject::invokeMethod(socket, "deleteLater", Qt::AutoConnection);
    CHANNEL_EXIT("close");
}

std::string WCPMessageChannel::buildUrl(const std::string& address, int port) {
    // An IPv6 literal holds colons: without brackets the port would read as part of the address.
    bool ipv6 = address.find(':') != std::string::npos && (address.empty() || address.front() != '[');
    std::string host = ipv6 ? "[" + address + "]" : address;
    return "wss://" + host + ":" + std::to_string(port);
}

int32_t WCPMessageChannel::start(std::string address, int port) {
    CHANNEL_ENTER("start");
    if (mWebSocket == nullptr) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_FATAL, "WCPMessageChannel::%s no websocket\n", "start");
        return WCP_ERROR_NOT_READY;
    }
    connect(mWebSocket, &QWebSocket::connected, this, &WCPMessageChannel::onWebSocketConnected, Qt::AutoConnection);
    connect(mWebSocket, &QWebSocket::disconnected, this, &WCPMessageChannel::onWebSocketDisconnected, Qt::AutoConnection);
    connect(mWebSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WCPMessageChannel::onWebSocketError, Qt::AutoConnection);
    connect(mWebSocket, &QWebSocket::sslErrors, this, &WCPMessageChannel::onWebSocketSSLErrors, Qt::AutoConnection);

    mAddress = QString::fromStdString(address);
    std::string url = buildUrl(address, port);
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s full ws path = %s\n", "start", url.c_str());

    // Only the issuers the settings name are trusted as issuers; every other receiver certificate
    // goes through the pin check in onWebSocketSSLErrors.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(mTrust ? mTrust->trustedIssuers() : QList<QSslCertificate>());
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    mWebSocket->setSslConfiguration(tls);

    // A receiver's messages are small JSON texts; without a bound one endless message would be
    // buffered whole. Beyond it the socket closes itself (close code 1009).
    mWebSocket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    mWebSocket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);

    mWebSocket->open(QUrl(QString::fromUtf8(url.c_str()), QUrl::TolerantMode));
    // The engine's messages are small and mostly answered one by one: Nagle's delay would hold
    // each back until the previous segment is acknowledged. The option applies to a connected
    // socket, so it is set as soon as TCP is up, before the TLS handshake.
    if (auto* tcp = mWebSocket->findChild<QAbstractSocket*>()) {
        connect(tcp, &QAbstractSocket::connected, tcp, [tcp] { tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    }
    mChannelEnabled = true;
    CHANNEL_EXIT("start");
    return WCP_OK;
}

void WCPMessageChannel::stop() {
    CHANNEL_ENTER("stop");
    {
        // Taken with sendData's check: once stop returns no send is queued to the socket any more.
        std::lock_guard<std::mutex> lock(mSendMutex);
        if (!mChannelEnabled.exchange(false)) return;
    }
    if (mWebSocket != nullptr) {
        disconnect(mWebSocket, &QWebSocket::binaryMessageReceived, this, &WCPMessageChannel::onWebSocketReceivedMessage);
        disconnect(mWebSocket, &QWebSocket::textMessageReceived, this, &WCPMessageChannel::onWebSocketTextMessageIgnored);
        disconnect(mWebSocket, &QWebSocket::connected, this, &WCPMessageChannel::onWebSocketConnected);
        disconnect(mWebSocket, &QWebSocket::disconnected, this, &WCPMessageChannel::onWebSocketDisconnected);
        disconnect(mWebSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                   &WCPMessageChannel::onWebSocketError);
        disconnect(mWebSocket, &QWebSocket::sslErrors, this, &WCPMessageChannel::onWebSocketSSLErrors);
        // Queued like the frames, so the frames sent before the stop still go out first.
        QMetaObject::invokeMethod(mWebSocket, "close", Qt::QueuedConnection);
    }
    CHANNEL_EXIT("stop");
}

int32_t WCPMessageChannel::setSource(WCPSource* source) {
    CHANNEL_ENTER("setSource");
    if (source == nullptr) return WCP_ERROR_INVALID_ARGUMENT;
    mSource = source;
    CHANNEL_EXIT("setSource");
    return WCP_OK;
}

bool WCPMessageChannel::isChannelEnabled() {
    bool enabled = mChannelEnabled.load();
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s mChannelEnabled = %d \n", "isChannelEnabled",
                            enabled ? 1 : 0);
    return enabled;
}

void WCPMessageChannel::onReadError() {
    CHANNEL_ENTER("onReadError");
    onChannelError();
    if (mSource != nullptr && mSource->getSourceProvider() != nullptr) mSource->getSourceProvider()->destroySource();
    CHANNEL_EXIT("onReadError");
}

void WCPMessageChannel::sendData(const char* data, unsigned long length) {
    if (!mChannelEnabled.load()) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s The channel was disabled!\n", "sendData");
        return;
    }
    if (data == nullptr || length == 0 || length > 0x7FFFFFFFul) return;
    std::string shown = wirelesscollaborationprotocol::maskCredentials(std::string_view(data, strnlen(data, length)));
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s data = %s(%d)\n", "sendData", shown.c_str(),
                            static_cast<int>(length));
    QByteArray frame(data, static_cast<int>(length));
    std::lock_guard<std::mutex> lock(mSendMutex);
    QWebSocket* socket = mWebSocket;
    if (!mChannelEnabled.load() || socket == nullptr) return;
    // Always queued, also on the socket's own thread: the write runs from the socket's event loop
    // with no lock held and no caller on the stack, so a socket error it raises may stop and close
    // this channel. The lock only orders the posting against close(), which schedules the socket's
    // deletion; the socket itself is never touched here.
    mSendQueue->post([socket = QPointer<QWebSocket>(socket), frame] {
        if (socket) socket->sendBinaryMessage(frame);
    });
}

void WCPMessageChannel::sendKeepAlive() {
    CHANNEL_ENTER("sendKeepAlive");
    onSendKeepAliveMessageStr();
    CHANNEL_EXIT("sendKeepAlive");
}

void WCPMessageChannel::onChannelKeepAliveTimeout() {
    CHANNEL_ENTER("onChannelKeepAliveTimeout");
    if (mDisconnectReported.exchange(true)) return;
    // The engine calls this on its timer thread while the session thread may be dispatching a
    // message into the handlers that the loss handling deletes: the teardown runs on the session
    // thread, between two dispatches. A channel deleted before then drops the call with itself.
    mSendQueue->post([this] {
        DispatchScope scope(this);
        handleConnectionLoss(false);
    });
    CHANNEL_EXIT("onChannelKeepAliveTimeout");
}

void WCPMessageChannel::runOnChannelThread(std::function<void()> work) {
    mSendQueue->post([this, work = std::move(work)] {
        DispatchScope scope(this);
        work();
    });
}

void WCPMessageChannel::onWebSocketConnected() {
    DispatchScope scope(this);
    CHANNEL_ENTER("onWebSocketConnected");
    if (!mPendingPin.isEmpty() && mTrust) {
        if (mTrust->storePin(mAddress, mPendingPin)) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_INFO, "WCPMessageChannel::%s receiver certificate pinned for %s\n",
                                    "onWebSocketConnected", mAddress.toUtf8().constData());
        } else {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPMessageChannel::%s cannot store the certificate pin\n",
                                    "onWebSocketConnected");
        }
        mPendingPin.clear();
    }
    mConnected = true;
    connect(mWebSocket, &QWebSocket::binaryMessageReceived, this, &WCPMessageChannel::onWebSocketReceivedMessage,
            Qt::AutoConnection);
    connect(mWebSocket, &QWebSocket::textMessageReceived, this, &WCPMessageChannel::onWebSocketTextMessageIgnored,
            Qt::AutoConnection);
    onChannelReadyForRead();
    CHANNEL_EXIT("onWebSocketConnected");
}

void WCPMessageChannel::onWebSocketDisconnected() {
    DispatchScope scope(this);
    CHANNEL_ENTER("onWebSocketDisconnected");
    if (mWebSocket != nullptr && mWebSocket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                "WCPMessageChannel::%s the receiver sent a message over %d bytes: connection closed\n",
                                "onWebSocketDisconnected", static_cast<int>(kMaxIncomingMessageBytes));
    }
    if (!mConnected) {
        // Closed before the connection was open (the receiver accepted and closed, or refused the
        // WebSocket upgrade): not a loss of a connection, a failed one.
        failOpening();
        CHANNEL_EXIT("onWebSocketDisconnected");
        return;
    }
    if (mDisconnectReported.exchange(true)) return;
    handleConnectionLoss(true);
    CHANNEL_EXIT("onWebSocketDisconnected");
}

void WCPMessageChannel::handleConnectionLoss(bool socketDisconnected) {
    if (mSource == nullptr) return;
    // A connection whose Basic.Disconnect is out and not yet answered (the answer closes the
    // channel) ends here as well: lost before the answer, it is reported like any other loss.
    const bool awaitingDisconnect = mSource->isDisconnectRequested() && !mSource->isChannelClosed();
    if (!mSource->isSourceActive() && !awaitingDisconnect) return;
    // Also after a time-out: the engine's keepalive timers would otherwise go on sending into a
    // closed channel and reporting the time-out every second.
    onChannelStopRead();
    // Claimed before the close, so that the close does not report the end as well.
    const bool report = mSource->claimEndReport();
    mSource->closeChannel();
    // Read again: the application may have destroyed the source from inside channelDisestablished.
    if (mSource == nullptr || !report) return;
    mSource->reportEnd(socketDisconnected);
}

void WCPMessageChannel::failOpening() {
    if (mDisconnectReported.exchange(true)) return;
    // The engine's failure row closes the channel, and the source tells the application that the
    // connection ended. Should the engine's state have no such row, the end comes from here.
    onChannelError();
    handleConnectionLoss(false);
}

void WCPMessageChannel::onWebSocketReceivedMessage(QByteArray message) {
    DispatchScope scope(this);
    if (!mChannelEnabled.load()) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s The channel was disabled!\n",
                                "onWebSocketReceivedMessage");
        return;
    }
    if (message.isEmpty()) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_WARNING, "WCPMessageChannel::%s empty frame dropped\n",
                                "onWebSocketReceivedMessage");
        return;
    }
    onReadData(message.data(), static_cast<unsigned long>(message.size()));
}

void WCPMessageChannel::onWebSocketTextMessageIgnored(QString message) {
    wcp_source_provider_log(WCP_PROVIDER_LOG_WARNING, "WCPMessageChannel::%s text frame of %d characters dropped\n",
                            "onWebSocketTextMessageIgnored", static_cast<int>(message.size()));
}

void WCPMessageChannel::onWebSocketError(QAbstractSocket::SocketError error) {
    DispatchScope scope(this);
    CHANNEL_ENTER("onWebSocketError");
    wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPMessageChannel::%s error = %d\n", "onWebSocketError",
                            static_cast<int>(error));
    if (mConnected) {
        // A connected socket that fails (the receiver went away, the network dropped) has lost the
        // connection: reported once, like a disconnect. The socket's disconnected signal that
        // follows finds the loss handled.
        if (!mDisconnectReported.exchange(true)) handleConnectionLoss(true);
        CHANNEL_EXIT("onWebSocketError");
        return;
    }
    failOpening();
    CHANNEL_EXIT("onWebSocketError");
}

QString WCPMessageChannel::pinFilePath() const { return mTrust ? mTrust->pinFilePath() : QString(); }

QSslCertificate WCPMessageChannel::peerCertificate(const QList<QSslError>& errors) const {
    if (auto* tls = mWebSocket->findChild<QSslSocket*>()) {
        QSslCertificate peer = tls->peerCertificate();
        if (!peer.isNull()) return peer;
    }
    for (const QSslError& error : errors) {
        if (!error.certificate().isNull()) return error.certificate();
    }
    return QSslCertificate();
}

void WCPMessageChannel::onWebSocketSSLErrors(QList<QSslError> errors) {
    DispatchScope scope(this);
    CHANNEL_ENTER("onWebSocketSSLErrors");
    QSslCertificate peer = peerCertificate(errors);
    bool onlyHostName = !errors.isEmpty();
    for (const QSslError& error : errors) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_INFO, "WCPMessageChannel::%s %s\n", "onWebSocketSSLErrors",
                                error.errorString().toUtf8().constData());
        onlyHostName = onlyHostName && error.error() == QSslError::HostNameMismatch;
    }
    bool accept = false;
    if (onlyHostName) {
        // The chain verified against an issuer the settings trust; receivers are reached by
        // address, so their certificates need not name it.
        accept = true;
    } else if (!peer.isNull() && mTrust) {
        QByteArray presented = WCPReceiverTrust::fingerprint(peer);
        WCPReceiverTrust::PinLookup pinned = mTrust->lookupPin(mAddress);
        if (pinned.kind == WCPReceiverTrust::PinLookup::Unusable) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                    "WCPMessageChannel::%s the pin file %s cannot be read or parsed: the certificate of %s "
                                    "is refused\n",
                                    "onWebSocketSSLErrors", mTrust->pinFilePath().toUtf8().constData(),
                                    mAddress.toUtf8().constData());
        } else if (pinned.kind == WCPReceiverTrust::PinLookup::None) {
            accept = true;
            mPendingPin = presented;
        } else if (pinned.digest == presented) {
            accept = true;
        } else {
            mIdentityRefused = true;
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR,
                                    "WCPMessageChannel::%s the certificate of %s differs from the pinned one: refused\n",
                                    "onWebSocketSSLErrors", mAddress.toUtf8().constData());
        }
    }
    if (accept) mWebSocket->ignoreSslErrors(errors);
    CHANNEL_EXIT("onWebSocketSSLErrors");
}

}  // namespace wcpsourceprovider
