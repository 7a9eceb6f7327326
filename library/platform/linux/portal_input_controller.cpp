/*
 * Turns remote pointer and key events into calls on the share's portal session, fetched anew for
 * each event because it may be absent. Each controller records in mHeld what it pressed
 * successfully, so a release is sent only for a recorded press.
 */
#include "portal_input_controller.h"

#include "desktop_portal/screen_cast_portal.h"
#include "key_table.h"

namespace SenderPlatform {

namespace {

// The kernel's button codes, which the portal takes (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE).
int evdevButton(MouseKeyType key) {
    switch (key) {
        case MOUSE_KEY_LEFT: return 0x110;
        case MOUSE_KEY_RIGHT: return 0x111;
        case MOUSE_KEY_MIDDLE: return 0x112;
    }
    return 0x110;
}

// Returns the first match; 0 means no entry, and the callers then send nothing.
unsigned long keysymOf(int code) {
    for (size_t i = 0; i < kRemoteKeyTableSize; ++i)
        if (kRemoteKeyTable[i].remoteCode == code) return kRemoteKeyTable[i].keysym;
    return 0;
}

}  // namespace

void PortalMouseController::MouseDown(MouseKeyType key, int x, int y) {
    auto cast = remoteInputCast();
    if (!cast) return;
    cast->movePointer(x, y);
    if (cast->pressButton(evdevButton(key), true)) mHeld.insert(evdevButton(key));
}

void PortalMouseController::MouseUp(MouseKeyType key, int, int) {
    auto cast = remoteInputCast();
    // Without a session the test stops before erase, so the button stays in mHeld. With one, left
    // down then up adds and removes 0x110; a second up erases nothing and sends nothing.
    if (!cast || !mHeld.erase(evdevButton(key))) return;
    cast->pressButton(evdevButton(key), false);
}

void PortalMouseController::MouseMove(MouseKeyType, int x, int y) {
    if (auto cast = remoteInputCast()) cast->movePointer(x, y);
}

void PortalMouseController::releaseHeldButtons() {
    auto cast = remoteInputCast();
    for (int button : mHeld)
        if (cast) cast->pressButton(button, false);
    mHeld.clear();
}

void PortalKeyboardController::KeyDown(int code) {
    const unsigned long keysym = keysymOf(code);
    auto cast = remoteInputCast();
    if (!keysym || !cast) return;
    if (cast->pressKeysym(static_cast<int>(keysym), true)) mHeld.insert(keysym);
}

void PortalKeyboardController::KeyUp(int code) {
    const unsigned long keysym = keysymOf(code);
    auto cast = remoteInputCast();
    if (!keysym || !cast || !mHeld.erase(keysym)) return;
    cast->pressKeysym(static_cast<int>(keysym), false);
}

void PortalKeyboardController::releaseHeldKeys() {
    auto cast = remoteInputCast();
    for (unsigned long keysym : mHeld)
        if (cast) cast->pressKeysym(static_cast<int>(keysym), false);
    // Cleared even without a session, so a later call does not release these keys again.
    mHeld.clear();
}

}  // namespace SenderPlatform
