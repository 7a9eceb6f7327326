#include "desktop_capturer/x_capture_setup.h"

#include "modules/desktop_capture/linux/x11/shared_x_display.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

#include "x_error_dispatch.h"

namespace DataPlaneWebrtc {
namespace {

// Before main, so before any display and any thread of the process.
[[maybe_unused]] const bool gPrepared = [] {
    PrepareX11ForCapture();
    return true;
}();

}  // namespace

void PrepareX11ForCapture() { SenderX11::installErrorDispatch(); }

void CreateCaptureAtoms(Display* display) {
    if (!display) return;
    XInternAtom(display, "_ICC_PROFILE", False);
    XInternAtom(display, "WM_STATE", False);
    XSync(display, False);
}

webrtc::DesktopCaptureOptions CreateCaptureOptions() {
    PrepareX11ForCapture();
    webrtc::DesktopCaptureOptions options = webrtc::DesktopCaptureOptions::CreateDefault();
    if (options.x_display()) CreateCaptureAtoms(options.x_display()->display());
    return options;
}

}  // namespace DataPlaneWebrtc
