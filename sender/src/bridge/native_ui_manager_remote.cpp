// Remote view: the receiver's picture shown here, started and ended through the session controller,
// and its reports as signals.
#include "bridge/native_ui_manager.h"

#include <QDebug>

#include "bridge/invokable_trace.h"

namespace Sender {

void NativeUiManager::startRemoteStreaming() {
    InvokableTrace trace("startRemoteStreaming");
    mStreamingStartTime = std::chrono::system_clock::now();
    // Refused here (one view at a time, no connection) or not sent: the pages hear it as a failed
    // start, as they hear the receiver's refusal.
    if (mSessionController == nullptr || mSessionController->openRemoteView() != 0) {
        emit startRemoteStreamingWithUrl(-1, QString(), false);
    }
}

void NativeUiManager::stopRemoteStreaming() {
    InvokableTrace trace("stopRemoteStreaming");
    if (mSessionController) mSessionController->stopRemoteView();
    addTimedEvent("REMOTE_VIEW_TIME", mStreamingStartTime);
}

void NativeUiManager::closeRemoteStreaming() {
    InvokableTrace trace("closeRemoteStreaming");
    if (mSessionController) mSessionController->closeRemoteView();
}

void NativeUiManager::remoteSessionStartReslt(int32_t id, QString url, bool result) {
    qDebug("remoteSessionStartReslt id = %d, result = %d, url = %s", id, result, qPrintable(url));
    emit startRemoteStreamingWithUrl(id, url, result);
}

void NativeUiManager::remoteSessionStopReslt(bool result) { emit stopRemoteStreamingWithUrl(result); }

void NativeUiManager::remoteSessionPlayingStateNotify() {
    addEvent("REMOTE_VIEW");
    emit playRemoteStreamingResult();
}

void NativeUiManager::remoteSessionStopStateNotify() { emit stopRemoteStreamingResult(); }

}  // namespace Sender
