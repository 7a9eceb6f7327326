// A window can vanish between two requests at any time, so every request on a foreign window runs
// inside an XErrorTrap: errors read on this thread while it lives are recorded, not fatal (the
// process's one X error handler is x_error_dispatch's).
#pragma once

#include <X11/Xlib.h>

#include "x_error_dispatch.h"

namespace SenderPlatform {

class XErrorTrap final : public SenderX11::ErrorRecorder {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer every request made so far, then tells whether any failed.
    bool failed();
    int lastErrorCode() const { return mLastError; }

    // Called by the dispatcher.
    void record(int errorCode) override { mLastError = errorCode; }

private:
    Display* mDisplay;
    SenderX11::ThreadErrorState mOuter;
    int mLastError = 0;
};

// Opens a connection to $DISPLAY for a platform controller, with the dispatcher installed.
Display* openPlatformDisplay();

}  // namespace SenderPlatform
