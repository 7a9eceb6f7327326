// Xlib reports protocol errors through one process-wide handler whose default ends the process. A
// window can vanish between two requests at any time, so every request on a foreign window runs
// inside an XErrorTrap: errors raised on this thread while it lives are recorded, not fatal.
#pragma once

#include <X11/Xlib.h>

namespace SenderPlatform {

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer every request made so far, then tells whether any failed.
    bool failed();
    int lastErrorCode() const { return mLastError; }

    // Called by the process-wide handler.
    void record(int errorCode) { mLastError = errorCode; }

private:
    Display* mDisplay;
    XErrorTrap* mOuter;
    int mLastError = 0;
};

// Opens a connection to $DISPLAY for a platform controller, with the trap's handler installed once.
Display* openPlatformDisplay();

}  // namespace SenderPlatform
