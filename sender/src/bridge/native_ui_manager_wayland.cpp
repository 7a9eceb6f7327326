// Sharing from a Wayland desktop: before a share starts, the desktop's screen-cast portal is asked
// for the source (its own dialog, or the last share's choice through the restore token kept in the
// settings). The picker's entries map onto the portal's source types: the Desktop tiles (sharing
// type 1, and the meeting's whole screen, 10) ask for a monitor, a window entry (type 2) for a
// window; the portal decides which one. Only with the stream in hand is the share opened with the
// receiver, so a cancelled dialog is a refused start that leaves nothing open, and a desktop whose
// screen cannot be seen gives the user a notice instead of a black share.
#include <QDebug>

#include "bridge/native_ui_manager.h"
#include "desktop_capturer/portal_capture.h"
#include "desktop_portal/screen_cast_portal.h"
#include "platform/desktop_session.h"

namespace Sender {

namespace {

// The settings keys of the restore tokens, one per source kind. A token names the source the user
// chose last time; the desktop reuses that choice without asking while it holds the token.
const char* restoreTokenKey(uint32_t sourceType) {
    return sourceType == SenderPlatform::PORTAL_SOURCE_WINDOW ? "screencast_restore_token_window"
                                                              : "screencast_restore_token_monitor";
}

}  // namespace

bool NativeUiManager::screenChosenOnTheDesktop() {
    return SenderPlatform::currentDesktopSession().wayland();
}

bool NativeUiManager::startThroughPortal(int type, int windowId) {
    if (!SenderPlatform::currentDesktopSession().wayland()) return false;
    if (type != 1 && type != 2 && type != 10) return false;
    const uint32_t sourceType = type == 2 ? SenderPlatform::PORTAL_SOURCE_WINDOW : SenderPlatform::PORTAL_SOURCE_MONITOR;
    SenderPlatform::PortalScreenCast::Request request;
    request.sourceType = sourceType;
    // Remote control drives the whole screen only: a screen share also asks for the pointer and
    // keyboard where the desktop's remote-desktop portal offers them (one dialog for both).
    request.remoteInput = type == 1;
    if (mSystemController) request.restoreToken = mSystemController->readConfig(restoreTokenKey(sourceType));
    // A stop, a second start or the bridge's close gives up the request under way.
    if (mPortalCancel) *mPortalCancel = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    mPortalCancel = cancel;
    const int generation = ++mPortalGeneration;
    qDebug("startThroughPortal asking the desktop's screen-cast portal for a %s%s",
           sourceType == SenderPlatform::PORTAL_SOURCE_WINDOW ? "window" : "monitor",
           request.restoreToken.empty() ? "" : " (with the last share's restore token)");
    const bool started = startWorker([this, request, cancel, generation, type, windowId] {
        SenderPlatform::PortalScreenCast::Result result =
            SenderPlatform::PortalScreenCast::start(request, kPortalTimeoutSeconds, cancel.get());
        qDebug("startThroughPortal the portal answered: %s: %s", SenderPlatform::portalOutcomeName(result.outcome),
               result.detail.c_str());
        onMainThread([this, outcome = static_cast<int>(result.outcome), cast = result.cast, generation, type, windowId,
                      sourceType = request.sourceType, hadToken = !request.restoreToken.empty()] {
            portalAnswered(outcome, cast, generation, type, windowId, sourceType, hadToken);
        });
    });
    if (!started) emit startStreamingResult(false, false);
    return true;
}

void NativeUiManager::portalAnswered(int outcome, std::shared_ptr<SenderPlatform::PortalScreenCast> cast,
                                     int generation, int type, int windowId, uint32_t sourceType, bool hadToken) {
    using Outcome = SenderPlatform::PortalScreenCast::Outcome;
    if (generation != mPortalGeneration) {
        // Given up meanwhile (stopped, or started again): whatever the desktop gave ends here.
        qDebug("portalAnswered the share was given up meanwhile");
        if (cast) cast->close();
        return;
    }
    mPortalCancel.reset();
    switch (static_cast<Outcome>(outcome)) {
        case Outcome::Started:
            if (mSystemController) mSystemController->writeConfigString(restoreTokenKey(sourceType), cast->restoreToken());
            DataPlaneWebrtc::OfferPortalScreenCast(cast);
            // The receiver's input goes to this share's session while it lasts (none granted: none).
            SenderPlatform::setRemoteInputCast(cast->remoteDevices() ? cast : nullptr);
            if (mSessionController) mSessionController->openSession(type, windowId);
            mStreamingStartTime = std::chrono::system_clock::now();
            return;
        case Outcome::Cancelled:
            break;
        case Outcome::NoPortal:
            emit desktopNotice(kNoticeNoPortal);
            break;
        case Outcome::Failed:
            // A token the desktop no longer honours must not fail the next share as well.
            if (hadToken && mSystemController) mSystemController->writeConfigString(restoreTokenKey(sourceType), "");
            emit desktopNotice(kNoticePortalFailed);
            break;
    }
    // Not the receiver's refusal: the pages go back without its "limit reached".
    emit startStreamingDeclined();
}

void NativeUiManager::endPortalShare() {
    if (mPortalCancel) *mPortalCancel = true;
    mPortalCancel.reset();
    ++mPortalGeneration;
    dropOfferedPortalCast();
}

void NativeUiManager::dropOfferedPortalCast() {
    // A cast the data plane never took (a refused start) ends here; one in use ends with its capturer.
    if (auto cast = DataPlaneWebrtc::TakePortalScreenCast()) cast->close();
}

// Every share's grant is refused on a desktop without remote input; the user is told once.
void NativeUiManager::remoteControlRefused() {
    if (mRemoteControlNoticeShown.exchange(true)) return;
    emit desktopNotice(kNoticeNoRemoteControl);
}

}  // namespace Sender
