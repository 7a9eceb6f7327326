// Remote view, moderation, laser pointer and annotation callbacks of the session controller. Their
// signals to QML join with the moderation, annotation and window slices; until then each callback
// logs what arrived, and a thumbnail list is freed here since the handler owns its buffers.
#include "bridge/native_ui_manager.h"

#include <QDebug>

namespace Sender {

void NativeUiManager::remoteSessionStartReslt(int32_t id, QString url, bool result) {
    qDebug("remoteSessionStartReslt id = %d, result = %d, url = %s", id, result, qPrintable(url));
}
void NativeUiManager::remoteSessionStopReslt(bool result) { qDebug("remoteSessionStopReslt %d", result); }
void NativeUiManager::remoteSessionPlayingStateNotify() { qDebug("remoteSessionPlayingStateNotify"); }
void NativeUiManager::remoteSessionStopStateNotify() { qDebug("remoteSessionStopStateNotify"); }

void NativeUiManager::moderationSettingsNotify(bool openSecurity, int passwordLength) {
    qDebug("moderationSettingsNotify openSecurity = %d, passwordLength = %d", openSecurity, passwordLength);
}
void NativeUiManager::moderationRequestModeratorResult(bool result) {
    qDebug("moderationRequestModeratorResult %d", result);
}
void NativeUiManager::moderationRequestModeratorOccupied() { qDebug("moderationRequestModeratorOccupied"); }
void NativeUiManager::moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    qDebug("moderationThumbnail %zu", thumbnails.size());
    for (auto& thumbnail : thumbnails) delete[] thumbnail.data;
}
void NativeUiManager::moderationLockNotify(bool locked) { qDebug("moderationLockNotify %d", locked); }
void NativeUiManager::moderationLockAudioNotify(bool locked) { qDebug("moderationLockAudioNotify %d", locked); }
void NativeUiManager::moderationLockRemoteViewNotify(bool locked) {
    qDebug("moderationLockRemoteViewNotify %d", locked);
}
void NativeUiManager::moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) {
    qDebug("moderationListNotify %zu", clients ? clients->size() : size_t(0));
}
void NativeUiManager::moderationDisconnectNotify() { qDebug("moderationDisconnectNotify"); }
void NativeUiManager::moderationEnableNotify(bool enabled) { qDebug("moderationEnableNotify %d", enabled); }
void NativeUiManager::moderationPasswordChangeNotify(int passwordLength) {
    qDebug("moderationPasswordChangeNotify %d", passwordLength);
}
void NativeUiManager::moderationModeratorNameNotify(std::string name) {
    qDebug("moderationModeratorNameNotify %s", name.c_str());
}

void NativeUiManager::laserPointerStartResult(bool result, int color) {
    qDebug("laserPointerStartResult result = %d, color = %d", result, color);
}
void NativeUiManager::laserPointerState(bool state) { qDebug("laserPointerState %d", state); }
void NativeUiManager::remoteAnnotationState(bool state) { qDebug("remoteAnnotationState %d", state); }
void NativeUiManager::remoteAnnotationAvailable(bool available) { qDebug("remoteAnnotationAvailable %d", available); }
void NativeUiManager::remoteAnnotationStart(int penColor) { qDebug("remoteAnnotationStart %d", penColor); }
void NativeUiManager::remoteSLAnnotationStartResult(bool result) { qDebug("remoteSLAnnotationStartResult %d", result); }

}  // namespace Sender
