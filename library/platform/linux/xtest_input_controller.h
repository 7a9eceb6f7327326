// Input injection through the XTest extension: each operation becomes fake pointer or key events on
// the controller's own X connection, processed by the server before the operation returns.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "platform/input_controller.h"

// Xlib's macros clash with Qt's and GoogleTest's headers: only its display type is named here.
typedef struct _XDisplay Display;

namespace SenderPlatform {

class XTestMouseController : public MouseController {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The clock decides the double-click rule; tests give one they step by hand.
    explicit XTestMouseController(Clock clock = {});
    ~XTestMouseController() override;
    XTestMouseController(const XTestMouseController&) = delete;
    XTestMouseController& operator=(const XTestMouseController&) = delete;

    void MouseDown(MouseKeyType key, int x, int y) override;
    void MouseUp(MouseKeyType key, int x, int y) override;
    void MouseMove(MouseKeyType key, int x, int y) override;
    void releaseHeldButtons() override;

private:
    void MouseDrag(MouseKeyType key, int x, int y);
    void MouseSelect();
    void MouseLeftDoubleClick();

    void postMove(int x, int y);
    void postMoveToCursor();
    void postButton(unsigned int button, bool press);
    void finish();

    Display* mDisplay = nullptr;
    Clock mClock;
    bool mLeftButtonDown = false;
    bool mRightButtonDown = false;
    bool mDragStarted = false;
    bool mDoubleClickPending = false;
    std::chrono::steady_clock::time_point mLastLeftPress;
    std::set<unsigned int> mPressedButtons;  // X buttons this controller holds down
};

class XTestKeyboardController : public KeyboardController {
public:
    XTestKeyboardController();
    ~XTestKeyboardController() override;
    XTestKeyboardController(const XTestKeyboardController&) = delete;
    XTestKeyboardController& operator=(const XTestKeyboardController&) = delete;

    void KeyDown(int code) override;
    void KeyUp(int code) override;
    void releaseHeldKeys() override;

    // The X keysym a remote code stands for, or 0 (NoSymbol) when it has no row.
    unsigned long keysymFor(int code) const;

private:
    void postKey(int code, bool press);

    Display* mDisplay = nullptr;
    std::map<int, unsigned long> mKeyMap;
    std::set<unsigned int> mPressedKeycodes;
};

}  // namespace SenderPlatform
