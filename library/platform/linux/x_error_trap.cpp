#include "x_error_trap.h"

#include <mutex>

namespace SenderPlatform {

namespace {

thread_local XErrorTrap* tCurrentTrap = nullptr;
XErrorHandler gPreviousHandler = nullptr;

int trapHandler(Display* display, XErrorEvent* event) {
    if (tCurrentTrap != nullptr) {
        tCurrentTrap->record(event->error_code);
        return 0;
    }
    // Not ours: the application (or the default) decides.
    return gPreviousHandler != nullptr ? gPreviousHandler(display, event) : 0;
}

void installHandlerOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        gPreviousHandler = XSetErrorHandler(trapHandler);
    });
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : mDisplay(display), mOuter(tCurrentTrap) {
    installHandlerOnce();
    if (mDisplay != nullptr) XSync(mDisplay, False);  // earlier errors belong to earlier code
    tCurrentTrap = this;
}

XErrorTrap::~XErrorTrap() {
    if (mDisplay != nullptr) XSync(mDisplay, False);
    tCurrentTrap = mOuter;
}

bool XErrorTrap::failed() {
    if (mDisplay != nullptr) XSync(mDisplay, False);
    return mLastError != 0;
}

Display* openPlatformDisplay() {
    installHandlerOnce();
    return XOpenDisplay(nullptr);
}

}  // namespace SenderPlatform
