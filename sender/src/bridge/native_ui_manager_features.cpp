// The receiver's feature flags for the pages (from the feature manager) and the machine's own state
// the pages read with them at acceptance: permissions, virtual devices, panels and folders.
#include "bridge/native_ui_manager.h"

#include "bridge/invokable_trace.h"

namespace Sender {

namespace {
template <typename T, typename Getter>
T featureOr(FeatureManager* features, const char* name, T otherwise, Getter getter) {
    InvokableTrace trace(name);
    return features ? (features->*getter)() : otherwise;
}
}  // namespace

bool NativeUiManager::getWindowProjectionEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getWindowProjectionEnabled);
}
bool NativeUiManager::getModerationEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getModerationEnabled);
}
int NativeUiManager::getMinAdminPasswdLength() {
    return featureOr(mFeatureManager.get(), __func__, 0, &FeatureManager::getMinAdminPasswdLength);
}
int NativeUiManager::getMaxAdminPasswdLength() {
    return featureOr(mFeatureManager.get(), __func__, 0, &FeatureManager::getMaxAdminPasswdLength);
}
bool NativeUiManager::getRemoteViewEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getRemoteViewEnabled);
}
bool NativeUiManager::getAdvRemoteViewEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getAdvRemoteViewEnabled);
}
bool NativeUiManager::getRemoteViewAnnotationEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getRemoteViewAnnotationEnabled);
}
bool NativeUiManager::getStreamingAnnotationEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getStreamingAnnotationEnabled);
}
bool NativeUiManager::getSmartLaserPointerEnabled() {
    return featureOr(mFeatureManager.get(), __func__, false, &FeatureManager::getSmartLaserPointerEnabled);
}

bool NativeUiManager::isScreenRecordingPermitted() {
    InvokableTrace trace(__func__);
    return mSystemController && mSystemController->getScreenRecordingPermission();
}
// Both are the sound server's last answer, kept fresh off the GUI thread (a probe can take seconds):
// the microphone is usable exactly where there is a source to record the share's sound from.
bool NativeUiManager::isMicrophonePermitted() {
    InvokableTrace trace(__func__);
    return mSystemController && mAudioDevice && mAudioDevice->get();
}
bool NativeUiManager::isAudioDriverInstalled() {
    InvokableTrace trace(__func__);
    return mSystemController && mAudioDevice && mAudioDevice->get();
}
bool NativeUiManager::isCameraDriverInstalled() {
    InvokableTrace trace(__func__);
    return mSystemController && mSystemController->getCameraDevice();
}
int NativeUiManager::getDockHOffset() { return mSystemController ? mSystemController->getDockHPosition() : 0; }
int NativeUiManager::getDockVOffset() { return mSystemController ? mSystemController->getDockVPosition() : 0; }
}  // namespace Sender
