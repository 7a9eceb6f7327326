#include "portal_window_controller.h"

#include "platform/platform_log.h"

namespace SenderPlatform {

void PortalWindowController::setwindowcallback(WindowControlCallback* callback) {
    std::lock_guard lock(mMutex);
    mCallback = callback;
}

void PortalWindowController::getWindowListInfo() {
    std::lock_guard lock(mMutex);
    std::vector<QPixmap> icons, pictures;
    std::vector<windowList> windows;
    if (mPortalSharesWindows) {
        windowList entry;
        entry.index = 0;
        entry.windowID = kPortalWindowId;
        windows.push_back(entry);
        icons.emplace_back();
        pictures.emplace_back();
    }
    platformLog("getWindowListInfo: %s", mPortalSharesWindows ? "the desktop's portal chooses the window"
                                                              : "the desktop's portal shares no windows");
    if (!mCallback) return;
    mCallback->windowIconData(&icons);
    mCallback->windowImageData(&pictures);
    mCallback->windowListData(&windows);
}

// The portal's window has no place the application could know; nothing is reported (as for a window
// that is gone), so the split layout keeps its last bounds.
void PortalWindowController::getWindowBound(int) {}

}  // namespace SenderPlatform
