// Input injection for remote control: the receiver's mouse, touch and keyboard input posted to the
// local desktop as if it came from local devices. Called from the session thread only; neither
// controller locks anything, and neither reports or logs anything.
#pragma once

namespace SenderPlatform {

enum MouseKeyType : int {
    MOUSE_KEY_LEFT = 0,
    MOUSE_KEY_MIDDLE = 1,
    MOUSE_KEY_RIGHT = 2,
};

// Coordinates are global desktop coordinates in pixels, origin at the top left of the screen.
class MouseController {
public:
    virtual ~MouseController() = default;
    // A press at (x, y). A left press less than 300 ms after the last posted one is held back and
    // turns its release into a double click. The middle button only moves the pointer.
    virtual void MouseDown(MouseKeyType key, int x, int y) = 0;
    // A release at the pointer's current position; x and y are not used.
    virtual void MouseUp(MouseKeyType key, int x, int y) = 0;
    // A move to (x, y); a drag while the left button is held; nothing while the right one is held.
    virtual void MouseMove(MouseKeyType key, int x, int y) = 0;
    // Releases every button this controller pressed and has not released, and forgets the held,
    // drag and double-click state. Call it when remote control ends or the connection drops, so
    // that no button stays down on the desktop.
    virtual void releaseHeldButtons() = 0;
};

// Key codes are the receiver's (Android KeyEvent numbering); codes without a table row post nothing.
// Modifier keys travel as key events of their own, in the order the receiver sends them.
class KeyboardController {
public:
    virtual ~KeyboardController() = default;
    virtual void KeyDown(int code) = 0;
    virtual void KeyUp(int code) = 0;
    // Releases every key this controller pressed and has not released (modifiers included). Call it
    // when remote control ends or the connection drops.
    virtual void releaseHeldKeys() = 0;
};

}  // namespace SenderPlatform
