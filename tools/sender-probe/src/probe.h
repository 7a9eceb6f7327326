// The probe's session: drives one source through connect, log-in, an optional streaming session
// and disconnect, printing each callback as one line on standard output.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_source_provider.h"

struct ProbeOptions {
    std::string address = "127.0.0.1";
    int port = 3140;
    std::string code;       // sent when the receiver asks for one; never printed
    bool streaming = false;  // open, set up and close a streaming session
    std::string sdp;
    int sessionId = 1;
    QString settingsFolder;  // receiver pins and trusted issuers; empty: the user's settings folder
    int timeoutSeconds = 30;
};

class Probe : public QObject,
              public wcpsourceprovider::WCPSource::WCPSourceCallbackFunctionHandler,
              public wcpsourceprovider::WCPSourceProvider::WCPSourceProviderCallbackFunction {
    Q_OBJECT

public:
    explicit Probe(ProbeOptions options);
    ~Probe() override;
    // Starts the connection; the application's event loop then runs it. False when it cannot start.
    bool start();
    int exitCode() const { return mExitCode; }

    void createBasicOpenInfo(int version, std::string& senderType) override;
    void updateBasicOpenInfo(int version, std::string& receiverType) override;
    void channelEstablished() override;
    void channelDisestablished() override;
    void connectResult(bool accepted, int32_t clientId, std::string receiverName) override;
    void connectResultInfo(std::string orientation) override;
    void disconnectResult(bool result) override;
    void configSyncResult(std::map<std::string, std::string> config) override;
    void requestModuleAction(int32_t clientId, std::string modelName, wcpsourceprovider::ModuleAction action) override;
    void serverStateNotification(std::string state) override;
    void configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) override;
    void passwordRequire(int32_t passwordLength) override;
    void authResult(int result) override;
    void streamingModuleSetupOk() override;
    void streamingOpenSuccess(int32_t clientId, bool fileSharing, std::vector<std::string> fileTypes) override;
    void streamingOpenFailure(int32_t clientId, std::string rejectCode) override;
    void streamingClosed(int32_t clientId) override;
    void streamingSetupNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::StreamingType type,
                                    std::string sdp, std::string ice) override;
    void remoteStreamingModuleSetupOk() override;
    void moderationModuleSetupOk() override;
    void laserPointerModuleSetupOk() override;
    void remoteAnnotationModuleSetupOk() override;
    void providerAddSource() override;
    void providerRemoveSource() override;

private:
    void finish(int code);
    void disconnectNow();
    void closeStreamingNow();

    ProbeOptions mOptions;
    wcpsourceprovider::WCPSourceProvider mProvider;
    wcpsourceprovider::WCPSource* mSource = nullptr;
    bool mConfigured = false;
    bool mStreamingDone = false;
    bool mDisconnecting = false;
    int mExitCode = 1;
};
