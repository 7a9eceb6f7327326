/*
 * Makes the platform's controllers behind their factory interfaces. Mouse, keyboard and window
 * controllers come in a portal and an X11 form, chosen by the cached desktop session; the system,
 * camera and Wi-Fi controllers have one form each. The session is logged the first time a choice
 * depends on it, whether that is a factory or the question about remote input.
 */
#include "platform/factories.h"

#include "platform/desktop_session.h"

#include "desktop_portal/screen_cast_portal.h"

#include "../linux/linux_system_controller.h"
#include "../linux/network_manager_wifi_controller.h"
#include "../linux/portal_input_controller.h"
#include "../linux/portal_window_controller.h"
#include "../linux/seqpacket_camera_controller.h"
#include "../linux/x11_window_controller.h"
#include "../linux/xtest_input_controller.h"

namespace SenderSystem {

std::unique_ptr<SystemController> SystemControllerFactory::CreateSystemController() {
    return std::make_unique<LinuxSystemController>(mHandler);
}

std::unique_ptr<CameraController> CameraControllerFactory::CreateCameraController() {
    return std::make_unique<SeqPacketCameraController>(mHandler);
}

}  // namespace SenderSystem

namespace SenderPlatform {

namespace {

// The roads are chosen by the desktop the process runs on; the first controller made says which.
const DesktopSession& desktop() {
    // The static's initialiser serves as a thread-safe "once". The log handler has to be set
    // before the first choice: platformLog drops the line without one, and the line is not tried
    // again.
    [[maybe_unused]] static const bool logged = [] {
        platformLog("%s", currentDesktopSession().describe().c_str());
        return true;
    }();
    return currentDesktopSession();
}

}  // namespace

// X11 answers true without asking the server. On Wayland the answer follows the current cast at
// each call, so it may change while the process runs.
bool remoteInputAvailable() {
    if (!desktop().wayland()) return true;
    // The desktop's remote-desktop portal granted the pointer or keyboard with the running share.
    auto cast = remoteInputCast();
    return cast && cast->remoteDevices() != 0;
}

std::unique_ptr<WifiDeviceController> WifiDeviceControllerFactory::CreateWifiDeviceController() {
    return std::make_unique<NetworkManagerWifiController>();
}

std::unique_ptr<MouseController> MouseControllerFactory::CreateMouseController() {
    if (desktop().wayland()) return std::make_unique<PortalMouseController>();
    return std::make_unique<XTestMouseController>();
}

std::unique_ptr<KeyboardController> KeyboardControllerFactory::CreateKeyboardController() {
    if (desktop().wayland()) return std::make_unique<PortalKeyboardController>();
    return std::make_unique<XTestKeyboardController>();
}

std::unique_ptr<WindowController> WindowControllerFactory::CreateWindowController() {
    // An Unknown desktop takes the X11 road here, as in the other factories, since only Wayland is
    // singled out.
    if (desktop().wayland()) {
        // Window sources need both the screen-cast flag and the window bit. If either is missing,
        // the controller is still made and is told false.
        const PortalAvailability portal = probeScreenCastPortal();
        return std::make_unique<PortalWindowController>(portal.screenCast && (portal.sourceTypes & PORTAL_SOURCE_WINDOW));
    }
    return std::make_unique<X11WindowController>();
}

}  // namespace SenderPlatform
