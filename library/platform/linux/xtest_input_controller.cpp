#include "xtest_input_controller.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "key_table.h"
#include "x_error_trap.h"

namespace SenderPlatform {

namespace {

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;
// Presses closer together than this (and not in the same millisecond) make a double click.
constexpr long long kDoubleClickMs = 300;

bool validKey(MouseKeyType key) {
    return key == MOUSE_KEY_LEFT || key == MOUSE_KEY_MIDDLE || key == MOUSE_KEY_RIGHT;
}

Display* openInjectionDisplay() {
    Display* display = openPlatformDisplay();
    if (display == nullptr) return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

}  // namespace

XTestMouseController::XTestMouseController(Clock clock)
    : mDisplay(openInjectionDisplay()),
      mClock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      mLastLeftPress(mClock()) {}

XTestMouseController::~XTestMouseController() {
    releaseHeldButtons();
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

void XTestMouseController::postMove(int x, int y) {
    if (mDisplay == nullptr) return;
    XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
}

void XTestMouseController::postMoveToCursor() {
    if (mDisplay == nullptr) return;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
        postMove(rootX, rootY);
    }
}

void XTestMouseController::postButton(unsigned int button, bool press) {
    if (mDisplay == nullptr) return;
    XTestFakeButtonEvent(mDisplay, button, press ? True : False, CurrentTime);
    if (press) {
        mPressedButtons.insert(button);
    } else {
        mPressedButtons.erase(button);
    }
}

// A round trip, so that the server has turned the fake events into real ones before we return:
// events of one operation are never overtaken by those of the next.
void XTestMouseController::finish() {
    if (mDisplay != nullptr) XSync(mDisplay, False);
}

void XTestMouseController::MouseDown(MouseKeyType key, int x, int y) {
    if (!validKey(key)) return;
    if (key == MOUSE_KEY_LEFT) {
        mLeftButtonDown = true;
        auto now = mClock();
        long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - mLastLeftPress).count();
        if (elapsed > 0 && elapsed < kDoubleClickMs) {
            mDoubleClickPending = true;
            return;
        }
        postMove(x, y);
        postButton(kLeftButton, true);
        mLastLeftPress = now;
    } else if (key == MOUSE_KEY_MIDDLE) {
        postMove(x, y);
    } else {
        mRightButtonDown = true;
        postMove(x, y);
        postButton(kRightButton, true);
    }
    finish();
}

void XTestMouseController::MouseUp(MouseKeyType key, int x, int y) {
    if (!validKey(key)) return;
    // Releases happen where the pointer is: X button events always carry the pointer's position.
    if (key == MOUSE_KEY_LEFT) {
        mLeftButtonDown = false;
        mDragStarted = false;
        if (mDoubleClickPending) {
            MouseLeftDoubleClick();
            mDoubleClickPending = false;
        } else {
            postButton(kLeftButton, false);
        }
    } else if (key == MOUSE_KEY_MIDDLE) {
        postMoveToCursor();
    } else {
        mRightButtonDown = false;
        postButton(kRightButton, false);
    }
    finish();
}

void XTestMouseController::MouseMove(MouseKeyType key, int x, int y) {
    if (!validKey(key)) return;
    if (mLeftButtonDown) {
        MouseDrag(key, x, y);
    } else if (mRightButtonDown) {
        return;  // moves with the right button held are dropped
    } else {
        postMove(x, y);
    }
    finish();
}

void XTestMouseController::MouseDrag(MouseKeyType key, int x, int y) {
    if (!mDragStarted) MouseSelect();
    // With a button held, X reports the motion as a drag of that button.
    postMove(x, y);
}

// Turns the held press into the start of a selection: release and press again where the pointer is.
void XTestMouseController::MouseSelect() {
    postButton(kLeftButton, false);
    postButton(kLeftButton, true);
    mDragStarted = true;
}

// X has no click count: a second press and release soon after the first is what makes a double
// click for the toolkits.
void XTestMouseController::MouseLeftDoubleClick() {
    postButton(kLeftButton, true);
    postButton(kLeftButton, false);
}

void XTestMouseController::releaseHeldButtons() {
    std::set<unsigned int> held = mPressedButtons;
    for (unsigned int button : held) postButton(button, false);
    mLeftButtonDown = false;
    mRightButtonDown = false;
    mDragStarted = false;
    mDoubleClickPending = false;
    finish();
}

XTestKeyboardController::XTestKeyboardController() : mDisplay(openInjectionDisplay()) {
    for (size_t i = 0; i < kRemoteKeyTableSize; ++i) {
        mKeyMap[kRemoteKeyTable[i].remoteCode] = kRemoteKeyTable[i].keysym;
    }
}

XTestKeyboardController::~XTestKeyboardController() {
    releaseHeldKeys();
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

unsigned long XTestKeyboardController::keysymFor(int code) const {
    auto it = mKeyMap.find(code);
    return it == mKeyMap.end() ? NoSymbol : it->second;
}

void XTestKeyboardController::postKey(int code, bool press) {
    if (mDisplay == nullptr) return;
    KeySym keysym = static_cast<KeySym>(keysymFor(code));
    if (keysym == NoSymbol) return;
    // Looked up on each key: the user may switch keyboard layouts while remote control runs.
    KeyCode keycode = XKeysymToKeycode(mDisplay, keysym);
    if (keycode == 0) return;
    XTestFakeKeyEvent(mDisplay, keycode, press ? True : False, CurrentTime);
    if (press) {
        mPressedKeycodes.insert(keycode);
    } else {
        mPressedKeycodes.erase(keycode);
    }
    XSync(mDisplay, False);
}

void XTestKeyboardController::KeyDown(int code) { postKey(code, true); }

void XTestKeyboardController::KeyUp(int code) { postKey(code, false); }

void XTestKeyboardController::releaseHeldKeys() {
    if (mDisplay == nullptr) return;
    std::set<unsigned int> held = mPressedKeycodes;
    for (unsigned int keycode : held) XTestFakeKeyEvent(mDisplay, keycode, False, CurrentTime);
    mPressedKeycodes.clear();
    XSync(mDisplay, False);
}

}  // namespace SenderPlatform
