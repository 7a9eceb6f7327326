#include "desktop_capturer/x_capture_setup.h"

#include <mutex>

#include "modules/desktop_capture/linux/x11/shared_x_display.h"
#include "rtc_base/logging.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

namespace DataPlaneWebrtc {
namespace {

int ignoreUntrappedError(Display* display, XErrorEvent* event) {
    char text[128] = {0};
    XGetErrorText(display, event->error_code, text, sizeof text - 1);
    RTC_LOG(LS_WARNING) << "X error outside a trap ignored: " << text << " (request " << int(event->request_code)
                        << ", resource " << event->resourceid << ")";
    return 0;
}

// Before main, so before any display and any thread of the process.
[[maybe_unused]] const bool gPrepared = [] {
    PrepareX11ForCapture();
    return true;
}();

}  // namespace

void PrepareX11ForCapture() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(ignoreUntrappedError);
    });
}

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
