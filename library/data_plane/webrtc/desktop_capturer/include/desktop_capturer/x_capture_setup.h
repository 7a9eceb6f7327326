// What a process needs before WebRTC's X11 capturers can be used safely in it.
#pragma once

#include "modules/desktop_capture/desktop_capture_options.h"

typedef struct _XDisplay Display;

namespace DataPlaneWebrtc {

// Once per process and before its first display is opened (a static initialiser of this library
// runs it before main): XInitThreads and the process's one X error handler, x_error_dispatch's.
// WebRTC's own traps install their handler through it, for their thread only: an error another
// thread's requests raise meanwhile never reaches them (their handler treats an error of another
// display as fatal). An error no trap waits for (a window that went away between two requests) is
// logged and ignored, where Xlib's default would end the process.
void PrepareX11ForCapture();

// Interns the atoms WebRTC's X11 capturers only look up, never create: _ICC_PROFILE (read when a
// window is selected) and WM_STATE (read on every window capture). On a server where no desktop
// made them, a read through the missing atom is a BadAtom error.
void CreateCaptureAtoms(Display* display);

// The capture options the data plane makes its screen and window capturers and the capturer's
// cursor monitor from: X11 prepared and the atoms made, so a source can be selected at once.
webrtc::DesktopCaptureOptions CreateCaptureOptions();

}  // namespace DataPlaneWebrtc
