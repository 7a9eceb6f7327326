// Remote-control input on a Wayland desktop: the receiver's pointer and keys go to the share's
// remote-desktop portal session (the desktop granted the pointer and keyboard with the share), in the
// shared stream's coordinates. Without such a share the calls post nothing; the session controller
// refuses the receiver's grant then (remoteInputAvailable).
#pragma once

#include <set>

#include "platform/input_controller.h"

namespace SenderPlatform {

class PortalMouseController : public MouseController {
public:
    // Presses at (x, y): a move there, then the button. No double click is made up: the desktop
    // counts clicks itself.
    void MouseDown(MouseKeyType key, int x, int y) override;
    void MouseUp(MouseKeyType key, int x, int y) override;
    void MouseMove(MouseKeyType key, int x, int y) override;
    void releaseHeldButtons() override;

private:
    std::set<int> mHeld;  // evdev buttons pressed and not released
};

class PortalKeyboardController : public KeyboardController {
public:
    void KeyDown(int code) override;
    void KeyUp(int code) override;
    void releaseHeldKeys() override;

private:
    std::set<unsigned long> mHeld;  // keysyms pressed and not released
};

}  // namespace SenderPlatform
