// The screen capturer the data plane shares a screen with on X11: the whole screen, or one of its
// XRandR monitors, read with MIT-SHM into one shared segment and handed on as a frame that views
// that segment. The engine's X11 screen capturer reads into a segment of its own too, then copies
// each picture into one of two frames of its own (two more 1920x1080 pictures, 16 MB, and a copy of
// the whole picture per step); the capturer that receives our frames converts them at once and lets
// them go before the next step, so nothing needs those copies. Sources, their identifiers and their
// order are the engine's (the monitors' name atoms), so a screen index means the same screen.
//
// All calls on one thread at a time (the data plane selects the source, then the capture thread
// captures); the frames are released on the thread that captured them.
#pragma once

#include <memory>

#include "modules/desktop_capture/desktop_capture_options.h"
#include "modules/desktop_capture/desktop_capturer.h"

namespace DataPlaneWebrtc {

// Ours where the display offers MIT-SHM with a 32-bit BGRX visual (any local X server), the
// engine's screen capturer otherwise (a remote display, or options without an X display).
std::unique_ptr<webrtc::DesktopCapturer> CreateScreenCapturer(const webrtc::DesktopCaptureOptions& options);

// Ours alone: null where the display cannot serve it.
std::unique_ptr<webrtc::DesktopCapturer> CreateXShmScreenCapturer(const webrtc::DesktopCaptureOptions& options);

}  // namespace DataPlaneWebrtc
