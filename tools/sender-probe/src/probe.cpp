#include "probe.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace wcpsourceprovider;

namespace {
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}
}  // namespace

Probe::Probe(ProbeOptions options) : mOptions(std::move(options)) {}

Probe::~Probe() {
    if (mSource != nullptr) {
        mSource->stop();
        delete mSource;
    }
    mProvider.close();
}

bool Probe::start() {
    if (!mOptions.settingsFolder.isEmpty()) mProvider.setSettingsFolder(mOptions.settingsFolder);
    if (mProvider.open() != 0) return false;
    mProvider.setSourceProviderCallbackFunctionHandler(this);
    mSource = mProvider.createSource(mOptions.address, mOptions.port);
    if (mSource == nullptr) return false;
    mSource->setSourceCallbackFunctionHandler(this);
    mSource->setAuthenticationTypeNoneSupport(true);
    mSource->setAuthenticationTypePasswordSupport(true);
    mSource->setAuthenticationTypeTokenSupport(false);
    int32_t result = mSource->start();
    say("start = %d", result);
    if (result != 0) return false;
    QTimer::singleShot(mOptions.timeoutSeconds * 1000, this, [this] {
        say("timeout after %d s", mOptions.timeoutSeconds);
        finish(1);
    });
    return true;
}

void Probe::finish(int code) {
    mExitCode = code;
    QCoreApplication::exit(code);
}

void Probe::disconnectNow() {
    if (mDisconnecting) return;
    mDisconnecting = true;
    say("disconnectSource = %d", mSource->disconnectSource());
}

void Probe::closeStreamingNow() {
    mStreamingDone = true;
    say("closeStreaming = %d", mSource->closeStreaming(mOptions.sessionId));
}

void Probe::createBasicOpenInfo(int version, std::string& senderType) {
    say("callback createBasicOpenInfo version=%d", version);
    senderType = "Lumenweave";
    say("checkversion = %d", mSource->checkversion(senderType));
}

void Probe::updateBasicOpenInfo(int version, std::string& receiverType) {
    say("callback updateBasicOpenInfo version=%d type=%s", version, receiverType.c_str());
}

void Probe::channelEstablished() {
    say("callback channelEstablished");
    say("startAuth = %d", mSource->startAuth());
}

void Probe::channelDisestablished() {
    say("callback channelDisestablished");
    if (!mDisconnecting) finish(1);
}

void Probe::passwordRequire(int32_t passwordLength) {
    say("callback passwordRequire length=%d", passwordLength);
    if (mOptions.code.empty()) {
        say("the receiver wants a login code: give it with --code");
        finish(1);
        return;
    }
    say("setPassword = %d", mSource->setPassword(mOptions.code));
}

void Probe::authResult(int result) {
    say("callback authResult %d", result);
    if (result == 0) {
        say("connectToSink = %d", mSource->connectToSink());
    } else {
        finish(1);
    }
}

void Probe::connectResult(bool accepted, int32_t clientId, std::string receiverName) {
    say("callback connectResult accepted=%s clientId=%d receiver=%s", accepted ? "true" : "false", clientId,
        receiverName.c_str());
    if (!accepted) {
        finish(1);
        return;
    }
    say("configSync = %d", mSource->configSync(CONFIG_TYPE_FEATURE));
}

void Probe::connectResultInfo(std::string orientation) { say("callback connectResultInfo orientation=%s", orientation.c_str()); }

void Probe::configSyncResult(std::map<std::string, std::string> config) {
    say("callback configSyncResult features=%zu", config.size());
    for (const auto& [name, value] : config) say("  feature %s = %s", name.c_str(), value.c_str());
    mConfigured = true;
    // Without a streaming session the log-in is all there is to show.
    if (!mOptions.streaming) disconnectNow();
}

void Probe::streamingModuleSetupOk() {
    say("callback streamingModuleSetupOk");
    if (!mOptions.streaming) return;
    int32_t result = mSource->openStreaming(mOptions.sessionId);
    say("openStreaming = %d", result);
    if (result != 0) disconnectNow();
}

void Probe::streamingOpenSuccess(int32_t clientId, bool fileSharing, std::vector<std::string> fileTypes) {
    say("callback streamingOpenSuccess clientId=%d fileSharing=%s fileTypes=%zu", clientId, fileSharing ? "true" : "false",
        fileTypes.size());
    int32_t result = mSource->setupStreaming(mOptions.sessionId, STREAMING_TYPE_SCREEN, mOptions.sdp, "");
    say("setupStreaming = %d", result);
    if (result != 0) closeStreamingNow();
}

void Probe::streamingOpenFailure(int32_t clientId, std::string rejectCode) {
    say("callback streamingOpenFailure clientId=%d reject=%s", clientId, rejectCode.c_str());
    disconnectNow();
}

void Probe::streamingSetupNotification(int32_t clientId, int32_t sessionId, StreamingType type, std::string sdp,
                                       std::string ice) {
    say("callback streamingSetupNotification clientId=%d sessionId=%d type=%d sdp=%zu bytes ice=%zu bytes", clientId,
        sessionId, static_cast<int>(type), sdp.size(), ice.size());
    if (!mStreamingDone) closeStreamingNow();
}

void Probe::streamingClosed(int32_t clientId) {
    say("callback streamingClosed clientId=%d", clientId);
    disconnectNow();
}

void Probe::disconnectResult(bool result) {
    say("callback disconnectResult %s", result ? "true" : "false");
    mProvider.destroySource();
    finish(mDisconnecting && result ? 0 : 1);
}

void Probe::requestModuleAction(int32_t clientId, std::string modelName, ModuleAction action) {
    say("callback requestModuleAction clientId=%d module=%s action=%d", clientId, modelName.c_str(), static_cast<int>(action));
}

void Probe::serverStateNotification(std::string state) { say("callback serverStateNotification %s", state.c_str()); }

void Probe::configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) {
    say("callback configSyncNotification clientId=%d features=%zu", clientId, config.size());
}

void Probe::remoteStreamingModuleSetupOk() { say("callback remoteStreamingModuleSetupOk"); }
void Probe::moderationModuleSetupOk() { say("callback moderationModuleSetupOk"); }
void Probe::laserPointerModuleSetupOk() { say("callback laserPointerModuleSetupOk"); }
void Probe::remoteAnnotationModuleSetupOk() { say("callback remoteAnnotationModuleSetupOk"); }
void Probe::providerAddSource() { say("callback providerAddSource"); }
void Probe::providerRemoveSource() { say("callback providerRemoveSource"); }
