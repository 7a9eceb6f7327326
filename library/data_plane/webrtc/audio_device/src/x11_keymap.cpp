#include "x11_keymap.h"

#include <X11/Xlib.h>

namespace DataPlaneWebrtc {

void* OpenKeymapDisplay() { return XOpenDisplay(nullptr); }

bool QueryKeymap(void* display, char keys[32]) {
    if (display == nullptr) return false;
    XQueryKeymap(static_cast<Display*>(display), keys);
    return true;
}

void CloseKeymapDisplay(void* display) {
    if (display != nullptr) XCloseDisplay(static_cast<Display*>(display));
}

}  // namespace DataPlaneWebrtc
