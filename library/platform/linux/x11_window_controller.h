// The window list of an X desktop, read from what an EWMH window manager publishes
// (_NET_CLIENT_LIST, _NET_WM_NAME, _NET_WM_PID, _NET_WM_WINDOW_TYPE, _NET_WM_STATE, _NET_WM_ICON),
// with window pictures read from the window (from Composite's storage under a compositing manager).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/window_controller.h"

// Xlib's macros clash with Qt's headers: only its display type is named here.
typedef struct _XDisplay Display;

namespace SenderPlatform {

class X11WindowController : public WindowController {
public:
    X11WindowController();
    ~X11WindowController() override;
    X11WindowController(const X11WindowController&) = delete;
    X11WindowController& operator=(const X11WindowController&) = delete;

    void getWindowListInfo() override;
    void getWindowBound(int windowId) override;
    bool IsWindow(int windowId) override;
    void setwindowcallback(WindowControlCallback* callback) override;

private:
    struct Shareable {
        unsigned long window;  // an X window id
        int32_t pid;
        std::string title;
    };
    // The windows that pass every filter, in the window manager's order. False when the desktop
    // publishes no client list at all. Called with mDisplayMutex held.
    bool listShareable(std::vector<Shareable>* out);
    QPixmap iconOf(unsigned long window);
    QPixmap pictureOf(unsigned long window);
    Display* display();

    std::vector<windowList> mWindowList;
    std::vector<QPixmap> mIcons;
    std::vector<QPixmap> mImages;
    WindowControlCallback* mCallback = nullptr;

    std::mutex mListingMutex;  // one listing at a time, callbacks included
    std::mutex mDisplayMutex;  // one user of the X connection at a time
    Display* mDisplay = nullptr;
};

}  // namespace SenderPlatform
