// The shareable windows of the desktop, with their icons and pictures, for picking one window to share.
#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <vector>

namespace SenderPlatform {

// One shareable window.
struct windowList {
    int32_t index = 0;      // position among the windows of this listing, also of its icon and picture
    uint64_t windowID = 0;  // the X window id
    int32_t pid = 0;        // the owner's process id (_NET_WM_PID), 0 when unknown
    QString name;           // the window title
    bool flag = false;      // not set by the listing
};

// On a Wayland desktop the list holds at most one entry, with this id: the window the desktop's
// screen-cast portal asks the user for when the share starts (the application cannot see the
// desktop's windows there). Above any X window id (29 bits) and above 10, so its pictures are
// treated as a window's.
constexpr int kPortalWindowId = 0x7ffffff0;

// Implemented by the UI bridge. Called on the thread that asked for the listing or the bounds.
class WindowControlCallback {
public:
    virtual ~WindowControlCallback() = default;
    // A std::vector<windowList>*, lent for the call.
    virtual void windowListData(void* data) = 0;
    // A std::vector<QPixmap>* of icons, lent for the call; the receiver may empty it.
    virtual void windowIconData(void* data) = 0;
    // A std::vector<QPixmap>* of window pictures, lent for the call; the receiver may empty it.
    virtual void windowImageData(void* data) = 0;
    virtual void windowBoundData(int windowId, int x, int y, int width, int height) = 0;
};

// Whether the X server still shows the application's own X window `window`: the top-level window
// that holds it (the window manager's frame, or the window itself where there is none) is mapped.
// Hiding a window unmaps it at once, but its pixels stay on the screen until the window manager has
// unmapped its frame too. Opens a connection of its own on each call; false when no X display is
// reachable or the server does not know the window.
bool xWindowOnScreen(uint64_t window);

class WindowController {
public:
    virtual ~WindowController() = default;
    // Lists the shareable windows and delivers icons, then pictures, then the list. Listings asked for
    // from several threads run one after the other.
    virtual void getWindowListInfo() = 0;
    // Delivers the window's bounds through windowBoundData; nothing for a window that is gone.
    virtual void getWindowBound(int windowId) = 0;
    // True while the window would be listed.
    virtual bool IsWindow(int windowId) = 0;
    // Installs the callback (not owned); a later call replaces it.
    virtual void setwindowcallback(WindowControlCallback* callback) = 0;
};

}  // namespace SenderPlatform
