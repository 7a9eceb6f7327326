// Laser pointer and annotation: the receiver's pointer and the remote annotations through the session
// controller, the local pointer (the cursor hidden while the overlay draws it), and how long each
// annotation lasted for the analytics.
#include "bridge/native_ui_manager.h"

#include <QDebug>
#include <QGuiApplication>
#include <QWindow>

#include "bridge/invokable_trace.h"
#include "platform/desktop_session.h"
#include "platform/system_controller.h"
#include "platform/window_controller.h"

namespace Sender {

namespace {

wcpsourceprovider::AnnotationPenEvent penEvent(int action) {
    return static_cast<wcpsourceprovider::AnnotationPenEvent>(action);
}

bool stamped(std::chrono::system_clock::time_point time) { return time != std::chrono::system_clock::time_point{}; }

}  // namespace

void NativeUiManager::startLaserPointer() {
    InvokableTrace trace("startLaserPointer");
    if (mSessionController) mSessionController->openLaserPointer();
}

void NativeUiManager::stopLaserPointer() {
    InvokableTrace trace("stopLaserPointer");
    if (mSessionController) mSessionController->closeLaserPointer();
}

void NativeUiManager::controlLaserPointer(float x, float y) {
    InvokableTrace trace("controlLaserPointer");
    if (mSessionController) mSessionController->controlLaserPointer(x, y);
}

void NativeUiManager::pauseResumeLaserPointer(bool paused) {
    InvokableTrace trace("pauseResumeLaserPointer");
    if (mSessionController) mSessionController->pauseResumeLaserPointer(paused);
}

void NativeUiManager::hideShowLaserPointer(bool hidden) {
    InvokableTrace trace("hideShowLaserPointer");
    if (mSessionController) mSessionController->hideShowLaserPointer(hidden);
}

void NativeUiManager::startLocalLaserPointer() {
    InvokableTrace trace("startLocalLaserPointer");
    hideCursor();
}

void NativeUiManager::stopLocalLaserPointer() {
    InvokableTrace trace("stopLocalLaserPointer");
    unhideCursor();
}

void NativeUiManager::hideCursor() {
    InvokableTrace trace("hideCursor");
    if (mSystemController) mSystemController->MouseHide();
}

void NativeUiManager::unhideCursor() {
    InvokableTrace trace("unhideCursor");
    if (mSystemController) mSystemController->MouseUnhide();
}

void NativeUiManager::startRemoteAnnotation() {
    InvokableTrace trace("startRemoteAnnotation");
    if (!mSessionController || mSessionController->openRemoteAnnotation() != 0) return;
    addEvent("REMOTE_VIEW_REMOTE_ANNOTATION");
    mRemoteAnnotationStartTime = std::chrono::system_clock::now();
}

void NativeUiManager::stopRemoteAnnotation() {
    InvokableTrace trace("stopRemoteAnnotation");
    if (mSessionController) mSessionController->closeRemoteAnnotation();
    if (!stamped(mRemoteAnnotationStartTime)) return;
    addTimedEvent("REMOTE_VIEW_REMOTE_ANNOTATION_TIME", mRemoteAnnotationStartTime);
    mRemoteAnnotationStartTime = {};
}

void NativeUiManager::setupRemoteAnnotation(int paintSize, int color) {
    InvokableTrace trace("setupRemoteAnnotation");
    if (!mSessionController || mSessionController->setupRemoteAnnotation(paintSize, color) != 0) return;
    // The eraser is set up with colour 0, so a red pen counts as an eraser too.
    addEvent(color != 0 ? "REMOTE_ANNOTATION_PEN" : "REMOTE_ANNOTATION_ERASER");
}

void NativeUiManager::drawRemoteAnnotation(float x, float y, int action) {
    InvokableTrace trace("drawRemoteAnnotation");
    if (mSessionController) mSessionController->drawRemoteAnnotation(x, y, penEvent(action));
}

void NativeUiManager::eraseRemoteAnnotation(float x, float y, int action) {
    InvokableTrace trace("eraseRemoteAnnotation");
    if (mSessionController) mSessionController->eraseRemoteAnnotation(x, y, penEvent(action));
}

void NativeUiManager::startSLRemoteAnnotation() {
    InvokableTrace trace("startSLRemoteAnnotation");
    if (mSessionController) mSessionController->openSLRemoteAnnotation();
}

void NativeUiManager::stopSLRemoteAnnotation() {
    InvokableTrace trace("stopSLRemoteAnnotation");
    if (mSessionController) mSessionController->closeSLRemoteAnnotation();
}

void NativeUiManager::setupSLRemoteAnnotationCanvas(int paintSize, int color) {
    InvokableTrace trace("setupSLRemoteAnnotationCanvas");
    if (mSessionController) mSessionController->setupSLRemoteAnnotationCanvas(paintSize, color);
}

void NativeUiManager::drawSLRemoteAnnotation(float x, float y, int action) {
    InvokableTrace trace("drawSLRemoteAnnotation");
    if (mSessionController) mSessionController->drawSLRemoteAnnotation(x, y, penEvent(action));
}

void NativeUiManager::eraseSLRemoteAnnotation(float x, float y, int action) {
    InvokableTrace trace("eraseSLRemoteAnnotation");
    if (mSessionController) mSessionController->eraseSLRemoteAnnotation(x, y, penEvent(action));
}

void NativeUiManager::clearSLRemoteAnnotation() {
    InvokableTrace trace("clearSLRemoteAnnotation");
    if (mSessionController) mSessionController->clearSLRemoteAnnotation();
}

void NativeUiManager::triggerAnnotation() {
    InvokableTrace trace("triggerAnnotation");
    mMirrorAnnotationStartTime = std::chrono::system_clock::now();
}

void NativeUiManager::exitAnnotation() {
    InvokableTrace trace("exitAnnotation");
    // Without a start there is no duration (the time since the epoch is none).
    if (!stamped(mMirrorAnnotationStartTime)) return;
    addTimedEvent("MIRROR_ANNOTATION_TIME", mMirrorAnnotationStartTime);
}

bool NativeUiManager::transparentWindowsShowBlack() {
    InvokableTrace trace("transparentWindowsShowBlack");
    // Only the X windows of Qt's xcb platform are drawn by the X server (XWayland's desktop is a
    // Wayland one, which composites).
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        SenderPlatform::currentDesktopSession().kind != SenderPlatform::DesktopSession::Kind::X11)
        return false;
    const bool composited = SenderPlatform::xCompositingManagerRuns();
    qDebug("transparentWindowsShowBlack compositing manager = %s", composited ? "running" : "none");
    return !composited;
}

// Asked over and over while a window leaves the screen: no trace lines (the caller logs the outcome).
bool NativeUiManager::windowOnScreen(QObject* object) {
    auto* window = qobject_cast<QWindow*>(object);
    if (window == nullptr) return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return window->isVisible();
    // A window never shown has no X window to ask about (winId() would make one).
    if (window->handle() == nullptr) return false;
    return SenderPlatform::xWindowOnScreen(window->winId());
}

// ---- Session controller callbacks (session thread) ----

void NativeUiManager::laserPointerStartResult(bool result, int color) {
    if (result) addEvent("REMOTE_VIEW_LESER_POINTER");
    emit laserPointerResult(result, color);
}

void NativeUiManager::laserPointerState(bool state) { emit laserPointerEnable(state); }

void NativeUiManager::remoteAnnotationState(bool state) { emit remoteAnnotationEnable(state); }

void NativeUiManager::remoteAnnotationAvailable(bool available) { emit remoteAnnotationCountEnable(available); }

void NativeUiManager::remoteAnnotationStart(int penColor) { emit remoteAnnotationStarted(penColor); }

void NativeUiManager::remoteSLAnnotationStartResult(bool result) {
    emit remoteSLAnnotationResult(result);
    // Bounds never reported (the window list not asked): no size to send.
    const QRect bounds = windowRect();
    if (bounds.width() <= 0 || bounds.height() <= 0) {
        qDebug("remoteSLAnnotationStartResult: the shared window's bounds are unknown, no source size sent");
        return;
    }
    if (mSessionController) mSessionController->setupSLRemoteAnnotationSource(bounds.width(), bounds.height());
}

}  // namespace Sender
