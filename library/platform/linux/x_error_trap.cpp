/*
 * Ties asynchronous X errors to the code that caused them by syncing where a trap begins, is
 * queried and ends.
 */
#include "x_error_trap.h"

namespace SenderPlatform {

XErrorTrap::XErrorTrap(Display* display) : mDisplay(display) {
    SenderX11::installErrorDispatch();
    if (mDisplay != nullptr) XSync(mDisplay, False);  // earlier errors belong to earlier code
    mOuter = SenderX11::exchangeThreadErrorState({nullptr, this});
}

XErrorTrap::~XErrorTrap() {
    // Sync before the swap, or this trap's late errors would reach the outer state; nested traps
    // must end innermost first.
    if (mDisplay != nullptr) XSync(mDisplay, False);
    SenderX11::exchangeThreadErrorState(mOuter);
}

bool XErrorTrap::failed() {
    if (mDisplay != nullptr) XSync(mDisplay, False);
    return mLastError != 0;
}

Display* openPlatformDisplay() {
    SenderX11::installErrorDispatch();
    return XOpenDisplay(nullptr);
}

}  // namespace SenderPlatform
