// Sharing from a Wayland desktop: the screen or window the desktop's screen-cast portal handed out,
// read from its PipeWire stream by the engine's stream reader, as a webrtc::DesktopCapturer that the
// video source wraps like any other. The rest of the path (cursor-free pacing, the fit into
// 1920x1080, the encoder) does not change: the compositor draws the pointer into the picture.
//
// The portal is asked before the share starts (the desktop's dialog may take the user a while, and
// a cancelled one must leave nothing behind), so the stream is handed over: the UI bridge offers
// the started cast, and the data plane's capturer factory takes it for the next video track.
#pragma once

#include <memory>

#include "modules/desktop_capture/desktop_capture_options.h"
#include "modules/desktop_capture/desktop_capturer.h"

namespace SenderPlatform {
class PortalScreenCast;
}

namespace DataPlaneWebrtc {

// Any thread. Replaces (and so ends) a cast offered before and not taken.
void OfferPortalScreenCast(std::shared_ptr<SenderPlatform::PortalScreenCast> cast);
// Any thread: the offered cast, once; null when none is waiting.
std::shared_ptr<SenderPlatform::PortalScreenCast> TakePortalScreenCast();

// The capturer of one cast: it owns the cast (the portal session ends with it). Its one source is
// the cast's stream. A stream that cannot be opened fails every capture for good; a stream without
// a picture yet gives temporary failures.
std::unique_ptr<webrtc::DesktopCapturer> CreatePortalCapturer(std::shared_ptr<SenderPlatform::PortalScreenCast> cast);

// The data plane's choice for a share's video (stream types 1, 2 and 10): the offered cast when
// there is one; on a Wayland desktop without one, nothing (X11 capture there shows only XWayland's
// clients, black elsewhere); otherwise null with *useX11 set, for the X11 capturers.
std::unique_ptr<webrtc::DesktopCapturer> CreateDesktopSessionCapturer(bool* useX11);

}  // namespace DataPlaneWebrtc
