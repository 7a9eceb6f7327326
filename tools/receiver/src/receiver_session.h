// One sender's connection to the test receiver: the WebSocket, a protocol engine in the server role
// and the receiver's answers, all on the receiver's main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/protocol.h"
#include "receiver_options.h"

namespace testreceiver {

class MessageLog;

namespace wcp = wirelesscollaborationprotocol;

// The receiver half of one optional module (streaming, laser pointer, moderation ...), bound once the
// sender's module set-up names it. Each lives as long as its session.
class ModuleServer {
public:
    virtual ~ModuleServer() = default;
};

using ModuleServerFactory = std::unique_ptr<ModuleServer> (*)(wcp::Module* module, wcp::Protocol* protocol,
                                                              const ReceiverOptions& options, int clientId);
// Registers the receiver half for a module name (called once at start by each module's policy).
void registerModuleServer(const std::string& name, ModuleServerFactory factory);

class ReceiverSession : public QObject,
                        public wcp::MessageChannel,
                        public wcp::Platform,
                        public wcp::Protocol::ProtocolCallbackFunctionHandler,
                        public wcp::AuthenticationModule::AuthenticationModuleCallbackFunctionHandler,
                        public wcp::BasicModule::BasicModuleCallbackFunctionHandler {
    Q_OBJECT
public:
    ReceiverSession(QWebSocket* socket, const ReceiverOptions& options, int clientId, MessageLog* log, QObject* parent);
    ~ReceiverSession() override;

    int clientId() const { return mClientId; }
    wcp::StateMachine::State state() const { return mProtocol->getCurrentState(); }

signals:
    void finished(ReceiverSession* session);

private slots:
    void onBinaryMessage(const QByteArray& message);
    void onDisconnected();

private:
    // MessageChannel
    void sendData(const char* data, unsigned long size) override;
    void sendKeepAlive() override { onSendKeepAliveMessageStr(); }
    void onChannelKeepAliveTimeout() override;

    // Platform
    void wcp_log(WCP_LOG_LEVEL level, std::string format, ...) override;
    std::string getUUID() override { return mUuid; }
    std::string getOS() override { return "Linux"; }
    std::string getName() override { return mOptions.name.toStdString(); }
    std::string getVersion() override { return "1.0"; }
    std::string getUserName() override { return ""; }
    std::string getModelName() override { return "TestReceiver"; }
    std::string getVendorName() override { return "Lumenweave"; }
    std::string getOrientation() override { return "landscape"; }
    std::string getCurrentSystemTime() override;
    long long createTimer(wcp::PlatformTimer* timer, unsigned long interval, bool oneShot) override;
    bool destroyTimer(long long timerId) override;

    // ProtocolCallbackFunctionHandler
    void updateBasicOpenInfo(int, std::string&) override {}
    void createBasicOpenInfo(int version, std::string& senderType) override;
    void createChannel() override;
    void closeChannel() override;
    void connectRequest(wcp::BasicConnectRequestParm& parm) override;
    void disconnectRequest(wcp::BasicDisconnectRequestParm& parm) override;
    void verifyResult(bool result) override;
    bool isBlockedSender() override { return false; }
    void createChannelReply() override {}
    void closeChannelReply() override {}
    void connectReply(wcp::BasicConnectResponseParm&) override {}
    void disconnectReply(wcp::BasicDisconnectResponseParm&) override {}
    void creatBasicModule() override;
    void destroyBasicModule() override;
    std::shared_ptr<wcp::InterceptResult> interceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity) override;

    // AuthenticationModuleCallbackFunctionHandler
    void openRequest(wcp::AuthenticationOpenRequestParm& parm) override;
    void syncRequest(wcp::AuthenticationSyncRequestParm& parm) override;
    void verifyRequest(wcp::AuthenticationVerifyRequestParm& parm) override;
    void openResponse(wcp::AuthenticationOpenResponseParm&) override {}
    void syncResponse(wcp::AuthenticationSyncResponseParm&) override {}
    void verifyResponse(wcp::AuthenticationVerifyResponseParm&) override {}

    // BasicModuleCallbackFunctionHandler
    void moduleSyncRequest(wcp::BasicSyncRequestParm& parm) override;
    void moduleSetupRequest(wcp::BasicSetupRequestParm& parm) override;
    void configSyncRequest(wcp::BasicConfigSyncRequestParm& parm) override;
    void moduleSyncResponse(wcp::BasicSyncResponseParm&) override {}
    void moduleSetupResponse(wcp::BasicSetupResponseParm&) override {}
    void configSyncResponse(wcp::BasicConfigSyncResponseParm&) override {}
    void requestModuleNotification(wcp::BasicRequestModuleNotificationParm&) override {}
    void updateInfoNotification(wcp::BasicUpdateInfoNotificationParm&) override {}
    void updateServerStateNotification(wcp::BasicUpdateServerStateNotificationParm&) override {}
    void syncConfigNotification(wcp::BasicConfigSyncNotificationParm&) override {}
    void optionalModulesConfiguration() override {}
    void optionalModulesAdd() override {}
    void optionalModulesRemove() override {}

    // Puts the bytes on the socket, as every hostile mode but the late answers has them go.
    void transmit(const QByteArray& bytes);
    // For the answer to a request of a method answered late: its delay, and the request is forgotten.
    std::optional<int> lateDelay(const QByteArray& bytes);
    void sendHostileReceiverRequests();
    void closeMidMessage();
    void finish();

    QPointer<QWebSocket> mSocket;
    const ReceiverOptions& mOptions;
    int mClientId;
    MessageLog* mLog;
    std::string mUuid;
    std::unique_ptr<wcp::Protocol> mProtocol;
    std::map<long long, QTimer*> mTimers;
    long long mNextTimerId = 1;
    int mSentCount = 0;
    int mReceivedCount = 0;
    bool mFinished = false;
    std::map<std::string, std::unique_ptr<ModuleServer>> mModuleServers;
    // The requests whose answers go late, by their id (as JSON text): method and delay.
    std::map<std::string, std::pair<QString, int>> mLateRequests;
};

}  // namespace testreceiver
