// The X server's key map for the typing check, kept apart so that Xlib's macros stay out of the
// rest of the audio device.
#pragma once

namespace DataPlaneWebrtc {

// A connection to the display named by DISPLAY, or null.
void* OpenKeymapDisplay();
// The 256-bit map of keys held down; false when it cannot be read.
bool QueryKeymap(void* display, char keys[32]);
void CloseKeymapDisplay(void* display);

}  // namespace DataPlaneWebrtc
