// Remote view (the receiver's screen played here) and remote control (the receiver's input posted
// on the shared screen).
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <limits>

#include "session/session_controller.h"
#include "session/session_controller_internal.h"

namespace Sender {

using namespace wcpsourceprovider;
using namespace detail;

void SessionController::setInputControllers(std::unique_ptr<SenderPlatform::MouseController> mouse,
                                            std::unique_ptr<SenderPlatform::KeyboardController> keyboard) {
    mMouseController = std::move(mouse);
    mKeyboardController = std::move(keyboard);
}

void SessionController::setSharedScreen(QRect geometry, double pixelRatio) {
    std::lock_guard lock(mScreenMutex);
    mDestinationGeometry = geometry;
    mRemoteControlDestinationScreenWidth = static_cast<int32_t>(geometry.width() * pixelRatio);
    mRemoteControlDestinationScreenHight = static_cast<int32_t>(geometry.height() * pixelRatio);
}

// ---- Remote view ----

int32_t SessionController::openRemoteView() {
    Trace trace("openRemoteView");
    int32_t client = mClientId;
    qDebug("SessionController::openRemoteView clientId = %d", client);
    if (mSource.load() == nullptr) return kNoSource;
    // One view at a time: a second open would leave the receiver with a view nobody closes.
    if (mRemoteId >= 1 || mRemoteViewOpening.exchange(true)) {
        qDebug("SessionController::openRemoteView a remote view is open already");
        return kGeneralFailure;
    }
    int32_t result = withSource([&](WCPSource& source) { return source.openRemoteStreaming(client); });
    if (result != 0) {
        mRemoteViewOpening = false;
        qDebug("SessionController::openRemoteView Error! open remote streaming fail!");
    }
    return result;
}

int32_t SessionController::startRemoteView() {
    Trace trace("startRemoteView");
    int32_t client = mClientId;
    int32_t remote = mRemoteId;
    qDebug("SessionController::startRemoteView clientId = %d", client);
    qDebug("SessionController::startRemoteView remoteId = %d", remote);
    int32_t result = withSource([&](WCPSource& source) { return source.startRemoteStreaming(client, remote); });
    if (result != 0) qDebug("SessionController::startRemoteView Error! start remoteview stream fail");
    return result;
}

int32_t SessionController::stopRemoteView() {
    Trace trace("stopRemoteView");
    int32_t client = mClientId;
    int32_t remote = mRemoteId;
    int32_t result = withSource([&](WCPSource& source) { return source.stopRemoteStreaming(client, remote); });
    // The laser pointer and annotation address the session by this id: it ends with the view,
    // unless the screen shared meanwhile holds it.
    if (liveShare() == nullptr) mSessionId = -1;
    if (result != 0) qDebug("SessionController::stopRemoteView Error! stop remoteview stream fail");
    return result;
}

int32_t SessionController::closeRemoteView() {
    Trace trace("closeRemoteView");
    int32_t client = mClientId;
    int32_t remote = mRemoteId;
    int32_t result = withSource([&](WCPSource& source) { return source.closeRemoteStreaming(client, remote); });
    if (result != 0) qDebug("SessionController::closeRemoteView Error! close remoteview stream fail");
    return result;
}

bool SessionController::remoteViewNamed(const char* name, int32_t remoteId) const {
    const int32_t current = mRemoteId;
    if (current >= 1 && remoteId == current) return true;
    // From a view's close until the next open is answered no view is open: what comes then is of
    // a view that has ended (the next one's id is not known yet).
    if (current < 1) qDebug("SessionController::%s remoteId = %d: no view is open: nothing changes", name, remoteId);
    else qDebug("SessionController::%s remoteId = %d is not the current view's (%d): nothing changes", name, remoteId, current);
    return false;
}

void SessionController::remoteStreamingModuleSetupOk() { Trace trace("remoteStreamingModuleSetupOk"); }

void SessionController::remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) {
    Trace trace("remoteStreamingOpenSuccess");
    qDebug("SessionController::remoteStreamingOpenSuccess clientId = %d remoteId = %d", clientId, remoteId);
    mRemoteViewOpening = false;
    // A receiver that answers twice: the view it opened first stays the only one.
    int32_t none = -1;
    if (remoteId < 1 || !mRemoteId.compare_exchange_strong(none, remoteId)) {
        qDebug("SessionController::remoteStreamingOpenSuccess a remote view is open already: answer dropped");
        return;
    }
    if (startRemoteView() != 0) qDebug("SessionController::remoteStreamingOpenSuccess Error! start remoteview stream fail");
}

void SessionController::remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) {
    Trace trace("remoteStreamingOpenFailure");
    qDebug("SessionController::remoteStreamingOpenFailure clientId = %d rejectCode = %s", clientId,
           logtext::printable(rejectCode).c_str());
    mRemoteViewOpening = false;
    // The pages wait for an answer to the user's request: the refusal is one.
    up([](auto& handler) { handler.remoteSessionStartReslt(-1, QString(), false); });
}

void SessionController::remoteStreamingClosed(int32_t clientId, int32_t remoteId) {
    Trace trace("remoteStreamingClosed");
    qDebug("SessionController::remoteStreamingClosed clientId = %d remoteId = %d", clientId, remoteId);
    // The close of an earlier view (one whose start failed is closed here at once, and the next may
    // be opened before the receiver answers that close) leaves the view opened since as it is; with
    // none open, an open under way stays unanswered, so that no second open goes out beside it.
    if (!remoteViewNamed("remoteStreamingClosed", remoteId)) return;
    int32_t closed = remoteId;
    mRemoteId.compare_exchange_strong(closed, -1);
    mRemoteViewOpening = false;
}

void SessionController::remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool result) {
    Trace trace("remoteStreamingStartResult");
    qDebug("SessionController::remoteStreamingStartResult clientId = %d remoteId = %d result = %d", clientId, remoteId,
           result);
    // Of another view than the one open, or of one ended: the pages would play, or give up, the
    // view they have, or open the ended one again.
    if (!remoteViewNamed("remoteStreamingStartResult", remoteId)) return;
    QString link = QString::fromUtf8(url.data(), static_cast<int>(url.size()));
    if (!result) {
        // Nothing plays (the receiver failed to start, or named an address that is not its own): the
        // view it opened is closed there, and the next open is not refused for it.
        if (closeRemoteView() != 0) qDebug("SessionController::remoteStreamingStartResult Error! close remoteview stream fail");
        int32_t failed = remoteId;
        mRemoteId.compare_exchange_strong(failed, -1);
    }
    up([&](auto& handler) { handler.remoteSessionStartReslt(remoteId, link, result); });
    // The laser pointer and annotation of the view address the receiver with this id.
    if (mSessionId == -1) mSessionId = sessionIdGenerator();
}

void SessionController::remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) {
    Trace trace("remoteStreamingStopResult");
    qDebug("SessionController::remoteStreamingStopResult clientId = %d remoteId = %d result = %d", clientId, remoteId,
           result);
    // Of another view than the one open, or of one ended: that one is neither ended nor closed for
    // it, and nothing is closed without an id.
    if (!remoteViewNamed("remoteStreamingStopResult", remoteId)) return;
    up([&](auto& handler) { handler.remoteSessionStopReslt(result); });
    if (closeRemoteView() != 0) qDebug("SessionController::remoteStreamingStopResult Error! close remoteview stream fail");
}

void SessionController::remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) {
    qDebug("SessionController::remoteStreamingControlResult clientId = %d remoteId = %d result = %d", clientId, remoteId,
           result);
}

void SessionController::remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId, RemoteStreamingControl) {
    qDebug("SessionController::remoteStreamingRequestControlNotification clientId = %d remoteId = %d", clientId, remoteId);
}

void SessionController::remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId, RemoteStreamingState state) {
    Trace trace("remoteStreamingStateNotifyNotification");
    qDebug("SessionController::remoteStreamingStateNotifyNotification clientId = %d remoteId = %d state = %d", clientId,
           remoteId, static_cast<int>(state));
    if (!remoteViewNamed("remoteStreamingStateNotifyNotification", remoteId)) return;
    if (state == REMOTE_STREAMING_STATE_PLAYING) up([](auto& handler) { handler.remoteSessionPlayingStateNotify(); });
    else if (state == REMOTE_STREAMING_STATE_STOPPED) up([](auto& handler) { handler.remoteSessionStopStateNotify(); });
}

// ---- Remote control ----

void SessionController::remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool result) {
    Trace trace("remoteControlOpenResult");
    qDebug("SessionController::remoteControlOpenResult clientId = %d sessionId = %d result = %d", clientId, sessionId,
           result);
    std::shared_ptr<Share> share = shareFor(sessionId);
    // Granted after the user stopped sharing, or for an older share: nothing of it is used (the
    // share's ending closed it already).
    if (share == nullptr || !share->mSharing) {
        if (result) qDebug("SessionController::remoteControlOpenResult the share has ended: not used");
        return;
    }
    if (result && mRemoteInputAvailable && !mRemoteInputAvailable()) {
        // Input could not reach this desktop: the grant is refused rather than accepted and every
        // event then dropped. The receiver's session is closed so that it offers no control.
        qDebug("SessionController::remoteControlOpenResult this desktop takes no remote input: the grant is refused");
        share->mRemoteControlAsked = true;
        endRemoteControl(share, true);
        up([](auto& handler) { handler.remoteControlRefused(); });
        return;
    }
    // A stop since the look above has closed the session: nothing of the grant is used.
    std::lock_guard lock(share->mRemoteControlMutex);
    if (!share->mSharing) return;
    share->mRemoteControlOpened = result;
    if (!result) return;
    share->mRemoteControlAsked = true;
    int32_t sent = withSource([&](WCPSource& source) {
        return source.setupRemoteControl(sessionId, {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD, REMOTE_CONTROL_TOUCH});
    });
    if (sent != 0) qDebug("SessionController::remoteControlOpenResult setupRemoteControl fail");
}

void SessionController::remoteControlClosed(int32_t clientId, int32_t sessionId) {
    Trace trace("remoteControlClosed");
    qDebug("SessionController::remoteControlClosed clientId = %d sessionId = %d", clientId, sessionId);
    // An older share's close leaves the current share's remote control as it is.
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr) return;
    mSourceScreenWidth = 0;
    mSourceScreenHight = 0;
    share->mRemoteControlOpened = false;
    share->mRemoteControlAsked = false;
    releaseHeldInput();
}

void SessionController::fitControlArea(uint32_t areaWidth, uint32_t areaHight) {
    QRect geometry;
    {
        std::lock_guard lock(mScreenMutex);
        geometry = mDestinationGeometry;
    }
    // In single precision, as the fit tables are given.
    float w = static_cast<float>(geometry.width());
    float h = static_cast<float>(geometry.height());
    float scale = 0.0f;
    if (w > 0.0f && h > 0.0f) {
        float rW = static_cast<float>(areaWidth) / w;
        float rH = static_cast<float>(areaHight) / h;
        scale = rH > rW ? rW : rH;
    }
    // Sides of up to 2^32 - 1 round up in single precision: the integer part is taken only of a
    // value that fits.
    auto side = [](float value) -> uint32_t {
        constexpr float kPastTheLargest = 4294967296.0f;
        if (!(value > 0.0f)) return 0;
        if (value >= kPastTheLargest) return std::numeric_limits<uint32_t>::max();
        return static_cast<uint32_t>(value);
    };
    float fittedWidth = w * scale;
    float fittedHight = h * scale;
    mRemoteControlSourceScreenWidth = side(fittedWidth);
    mRemoteControlSourceScreenHight = side(fittedHight);
    mSourceScreenWidth = areaWidth;
    mSourceScreenHight = areaHight;
    // An empty area closes the gate: what the receiver's user held down is let go with it.
    if (mRemoteControlSourceScreenWidth == 0 || mRemoteControlSourceScreenHight == 0) releaseHeldInput();
    qDebug("SessionController::fitControlArea src screen width = %u src screen hight = %u dst screen width = %d dst "
           "screen hight = %d mRemoteControlSourceScreenWidth = %u mRemoteControlSourceScreenHight = %u",
           areaWidth, areaHight, geometry.width(), geometry.height(), mRemoteControlSourceScreenWidth.load(),
           mRemoteControlSourceScreenHight.load());
}

void SessionController::remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard,
                                                 bool touch, uint32_t sourceScreenHight, uint32_t sourceScreenWidth) {
    Trace trace("remoteControlSetupResult");
    qDebug("SessionController::remoteControlSetupResult clientId = %d sessionId = %d mouse enable result = %d keyboard "
           "enable result = %d touch enable result = %d",
           clientId, sessionId, mouse, keyboard, touch);
    // The control area of an older share's grant is not the current share's.
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr || !share->mSharing) return;
    fitControlArea(sourceScreenWidth, sourceScreenHight);
}

void SessionController::remoteControlAreaNotification(int32_t clientId, uint32_t hight, uint32_t width) {
    Trace trace("remoteControlAreaNotification");
    qDebug("SessionController::remoteControlAreaNotification clientId = %d", clientId);
    fitControlArea(width, hight);
}

bool SessionController::inputGateOpen(int32_t sessionId) {
    // Only the input of the share the user has now, under its own id.
    std::shared_ptr<Share> share = shareFor(sessionId);
    if (share == nullptr || !share->mSharing) {
        qDebug("SessionController::inputGate remote control is not open: input dropped");
        return false;
    }
    if (share->mStreamingType != STREAMING_TYPE_SCREEN || share->mStreamingPaused) {
        qDebug("SessionController::inputGate Remote Control only support on Screen mode and playing state");
        return false;
    }
    if (!share->mRemoteControlOpened) {
        qDebug("SessionController::inputGate remote control is not open: input dropped");
        return false;
    }
    // Until the receiver has told its control area nothing of its input is placed, keys included.
    if (mRemoteControlSourceScreenWidth == 0 || mRemoteControlSourceScreenHight == 0) {
        qDebug("SessionController::inputGate no control area known yet: input dropped");
        return false;
    }
    return true;
}

bool SessionController::mapPoint(int32_t x, int32_t y, int* outX, int* outY) {
    const int64_t fittedWidth = mRemoteControlSourceScreenWidth;
    const int64_t fittedHight = mRemoteControlSourceScreenHight;
    // Before the first setup reply or area notification there is nothing to map onto.
    if (fittedWidth == 0 || fittedHight == 0) return false;
    QRect geometry;
    {
        std::lock_guard lock(mScreenMutex);
        geometry = mDestinationGeometry;
    }
    // The mouse controller takes X pixels. Qt 5 gives a scaled screen's geometry with its native
    // top-left and only its size scaled: the size is multiplied back, the origin is taken as it is.
    const int64_t width = mRemoteControlDestinationScreenWidth;
    const int64_t hight = mRemoteControlDestinationScreenHight;
    const int64_t left = geometry.left();
    const int64_t top = geometry.top();
    // Signed and wide: a point outside the picture lands on the screen's edge, not elsewhere.
    int64_t mappedX = static_cast<int64_t>(x) * width / fittedWidth;
    int64_t mappedY = static_cast<int64_t>(y) * hight / fittedHight;
    mappedX = std::clamp<int64_t>(mappedX, 0, std::max<int64_t>(width - 1, 0));
    mappedY = std::clamp<int64_t>(mappedY, 0, std::max<int64_t>(hight - 1, 0));
    *outX = static_cast<int>(mappedX + left);
    *outY = static_cast<int>(mappedY + top);
    return true;
}

void SessionController::remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, MouseActionType action,
                                                            MouseKeyType key, int32_t x, int32_t y) {
    qDebug("SessionController::remoteControlMouseEventNotification clientId = %d sessionId = %d action = %d key = %d "
           "x = %d y = %d",
           clientId, sessionId, static_cast<int>(action), static_cast<int>(key), x, y);
    int px = 0, py = 0;
    if (!inputGateOpen(sessionId) || !mapPoint(x, y, &px, &py)) return;
    if (mMouseController == nullptr) return;
    SenderPlatform::MouseKeyType button;
    switch (key) {
        case MOUSE_KEY_RIGHT: button = SenderPlatform::MOUSE_KEY_RIGHT; break;
        case MOUSE_KEY_MIDDLE: button = SenderPlatform::MOUSE_KEY_MIDDLE; break;
        case MOUSE_KEY_LEFT: button = SenderPlatform::MOUSE_KEY_LEFT; break;
        default: return;
    }
    switch (action) {
        case MOUSE_ACTION_UP: mMouseController->MouseUp(button, px, py); break;
        case MOUSE_ACTION_DOWN: mMouseController->MouseDown(button, px, py); break;
        case MOUSE_ACTION_MOVE: mMouseController->MouseMove(button, px, py); break;
        default: break;
    }
}

void SessionController::remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId,
                                                               KeyboardActionType action, int32_t keyCode) {
    qDebug("SessionController::remoteControlKeyboardEventNotification clientId = %d sessionId = %d action = %d", clientId,
           sessionId, static_cast<int>(action));
    if (!inputGateOpen(sessionId) || mKeyboardController == nullptr) return;
    if (action == KEYBOARD_ACTION_DOWN) mKeyboardController->KeyDown(keyCode);
    else if (action == KEYBOARD_ACTION_UP) mKeyboardController->KeyUp(keyCode);
}

void SessionController::remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, TouchActionType action,
                                                            int32_t pointNumber, int32_t x, int32_t y) {
    qDebug("SessionController::remoteControlTouchEventNotification clientId = %d sessionId = %d action = %d point = %d "
           "x = %d y = %d",
           clientId, sessionId, static_cast<int>(action), pointNumber, x, y);
    int px = 0, py = 0;
    if (!inputGateOpen(sessionId) || !mapPoint(x, y, &px, &py)) return;
    // One finger drives the pointer; the others have nothing to act on.
    if (pointNumber != 0 || mMouseController == nullptr) return;
    switch (action) {
        case TOUCH_ACTION_UP: mMouseController->MouseUp(SenderPlatform::MOUSE_KEY_LEFT, px, py); break;
        case TOUCH_ACTION_DOWN: mMouseController->MouseDown(SenderPlatform::MOUSE_KEY_LEFT, px, py); break;
        case TOUCH_ACTION_MOVE: mMouseController->MouseMove(SenderPlatform::MOUSE_KEY_LEFT, px, py); break;
        default: break;
    }
}

void SessionController::releaseHeldInput() {
    if (mMouseController != nullptr) mMouseController->releaseHeldButtons();
    if (mKeyboardController != nullptr) mKeyboardController->releaseHeldKeys();
}

void SessionController::releaseHeldInputSoon() {
    if (QThread::currentThread() == thread() || !thread()->isRunning()) {
        releaseHeldInput();
        return;
    }
    // The controllers belong to the session thread; the work is dropped with the controller.
    post([this] { releaseHeldInput(); });
}

}  // namespace Sender
