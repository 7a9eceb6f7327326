/*
 * Works out which desktop the process runs on from three environment variables and a short-lived X
 * connection, and words the result for the log. Detection asks the X server through RandR whether
 * it is XWayland, and falls back on the environment only when no X display answers. The cached
 * accessor runs the detection once, so a later change of the environment goes unseen by its
 * callers. The compositing check shares none of this state and opens its own connection for each
 * call.
 */
#include "platform/desktop_session.h"

#include <cstdlib>
#include <cstring>

// Xlib last: its macros (Status, None, Bool) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace SenderPlatform {

namespace {

// Folds unset and set-but-empty into one value, so the code below cannot tell them apart.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XWayland names each of its RandR outputs after itself ("XWAYLAND0", ...); no other server does.
bool servedByXWayland(Display* display) {
    int eventBase = 0, errorBase = 0;
    // A server without RandR counts as not XWayland, which makes a reachable display an X11
    // desktop.
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
    // Takes the configuration the server already holds instead of making it probe its outputs
    // again.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    bool xwayland = false;
    for (int i = 0; i < resources->noutput && !xwayland; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!output) continue;
        // Compared before the output is freed, since the name belongs to it. Only the 8-character
        // prefix counts, so "XWAYLAND0" and "XWAYLAND1" both match.
        xwayland = output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return xwayland;
}

}  // namespace

DesktopSession detectDesktopSession() {
    DesktopSession session;
    session.sessionType = environment("XDG_SESSION_TYPE");
    session.waylandDisplay = environment("WAYLAND_DISPLAY");
    session.xDisplay = environment("DISPLAY");
    if (Display* display = XOpenDisplay(nullptr)) {
        session.xDisplayReachable = true;
        session.xDisplayIsXWayland = servedByXWayland(display);
        XCloseDisplay(display);
    }
    // An XWayland display is reachable too, so it has to be tested before the plain X11 case. When
    // neither the display nor the environment tells anything, the kind stays Unknown.
    if (session.xDisplayIsXWayland) {
        session.kind = DesktopSession::Kind::Wayland;
    } else if (session.xDisplayReachable) {
        session.kind = DesktopSession::Kind::X11;
    } else if (session.sessionType == "wayland" || !session.waylandDisplay.empty()) {
        session.kind = DesktopSession::Kind::Wayland;
    }
    return session;
}

std::string DesktopSession::describe() const {
    std::string line = "desktop session: ";
    switch (kind) {
        case Kind::X11: line += "X11"; break;
        case Kind::Wayland: line += "Wayland"; break;
        case Kind::Unknown: line += "none"; break;
    }
    line += " (XDG_SESSION_TYPE=" + (sessionType.empty() ? std::string("unset") : sessionType);
    line += ", WAYLAND_DISPLAY=" + (waylandDisplay.empty() ? std::string("unset") : waylandDisplay);
    line += ", X display " + (xDisplay.empty() ? std::string("unset") : xDisplay);
    if (!xDisplayReachable) line += " not reachable";
    else if (xDisplayIsXWayland) line += " served by XWayland";
    line += "): ";
    if (kind == Kind::Wayland) {
        line += "screen and windows through the screen-cast portal and PipeWire, the window list from the portal, "
                "input through the remote-desktop portal where the desktop offers it";
    } else if (kind == Kind::X11) {
        line += "screen capture through MIT-SHM and X11, the EWMH window list, XTest input";
    } else {
        line += "no screen to capture";
    }
    return line;
}

bool xCompositingManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    // On screen 0 the selection is _NET_WM_CM_S0. Passing False above creates a missing atom, and
    // a selection nobody has claimed then simply has no owner.
    const bool owned = atom != None && XGetSelectionOwner(display, atom) != None;
    XCloseDisplay(display);
    return owned;
}

const DesktopSession& currentDesktopSession() {
    // Initialisation of a function-local static is thread-safe: callers arriving during the first
    // detection wait for it to finish.
    static const DesktopSession session = detectDesktopSession();
    return session;
}

}  // namespace SenderPlatform
