// Which desktop the application runs on, and so which of the platform's roads reach its screen.
//
// On an X11 desktop (an X server of its own, such as Xorg or Xvfb) the X11 roads see everything: the
// MIT-SHM and X11 capturers, the EWMH window list and XTest input. On a Wayland desktop the
// application is an X client of the compositor's XWayland, and those roads see only the other X
// clients: a capture of the screen would be black where the native windows are, and injected input
// would reach X clients only. There the screen and windows come through the desktop's screen-cast
// portal (xdg-desktop-portal and PipeWire), which lets the desktop ask the user what to share.
//
// The X display decides: a display served by XWayland means a Wayland desktop, whatever the
// environment says (a test's Xvfb inside a Wayland login is an X11 desktop for what it shows).
#pragma once

#include <string>

namespace SenderPlatform {

struct DesktopSession {
    enum class Kind { X11, Wayland, Unknown };
    Kind kind = Kind::Unknown;
    std::string sessionType;     // XDG_SESSION_TYPE, as set ("" when unset)
    std::string waylandDisplay;  // WAYLAND_DISPLAY, as set
    std::string xDisplay;        // DISPLAY, as set
    bool xDisplayReachable = false;
    bool xDisplayIsXWayland = false;

    bool wayland() const { return kind == Kind::Wayland; }
    // One line for the log: the facts and the roads they choose.
    std::string describe() const;
};

// Looked at once per process, on the first call (from any thread); later calls return the same
// answer. The platform layer's factories log it (describe()) when they first choose by it.
const DesktopSession& currentDesktopSession();

// The detection itself, without the log line or the cache (tests).
DesktopSession detectDesktopSession();

// Whether a compositing manager runs on the X display's default screen n, by the X11 rule: somebody
// owns the selection _NET_WM_CM_S<n>. Without one the X server draws a transparent window's clear
// pixels black. Asked afresh on each call (a compositing manager can come and go); false when no X
// display is reachable.
bool xCompositingManagerRuns();

}  // namespace SenderPlatform
