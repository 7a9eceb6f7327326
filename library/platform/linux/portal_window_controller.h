// The window list on a Wayland desktop. The application cannot see the desktop's windows there (the
// X window list holds only XWayland's clients), and the desktop's screen-cast portal lets the user
// pick the window in its own dialog. So the list holds one entry that stands for "a window the
// desktop asks for" when the portal can share windows, and none when it cannot (sway's portal shares
// monitors only). The entry has no title, icon or picture of its own: the picker names it.
#pragma once

#include <mutex>
#include <vector>

#include "platform/window_controller.h"

namespace SenderPlatform {

class PortalWindowController : public WindowController {
public:
    // portalSharesWindows: what the portal said it offers when the controller was made.
    explicit PortalWindowController(bool portalSharesWindows) : mPortalSharesWindows(portalSharesWindows) {}

    void getWindowListInfo() override;
    void getWindowBound(int windowId) override;
    bool IsWindow(int windowId) override { return mPortalSharesWindows && windowId == kPortalWindowId; }
    void setwindowcallback(WindowControlCallback* callback) override;

private:
    const bool mPortalSharesWindows;
    std::mutex mMutex;
    WindowControlCallback* mCallback = nullptr;
};

}  // namespace SenderPlatform
