// The one way the application obtains its platform controllers. Each Create call hands back sole
// ownership of a new, independent controller; the factory keeps nothing of it.
#pragma once

#include <QObject>

#include <memory>

#include "platform/camera_controller.h"
#include "platform/input_controller.h"
#include "platform/platform_log.h"
#include "platform/system_controller.h"
#include "platform/wifi_controller.h"
#include "platform/window_controller.h"

namespace SenderSystem {

class SystemControllerFactory {
public:
    explicit SystemControllerFactory(PlatformLogFunction handler) : mHandler(handler) {}
    std::unique_ptr<SystemController> CreateSystemController();

private:
    PlatformLogFunction mHandler;
};

class CameraControllerFactory {
public:
    explicit CameraControllerFactory(PlatformLogFunction handler) : mHandler(handler) {}
    std::unique_ptr<CameraController> CreateCameraController();

private:
    PlatformLogFunction mHandler;
};

}  // namespace SenderSystem

namespace SenderPlatform {

class WifiDeviceControllerFactory {
public:
    std::unique_ptr<WifiDeviceController> CreateWifiDeviceController();
};

// Whether the receiver's input can be posted to this desktop now: on X11 through XTest, always; on
// a Wayland desktop (where XTest would reach XWayland's clients only) through the remote-desktop
// portal, while a share runs whose session the desktop granted the pointer or keyboard. Where it
// is false the receiver's grant of remote control is refused. Any thread.
bool remoteInputAvailable();

class MouseControllerFactory {
public:
    std::unique_ptr<MouseController> CreateMouseController();
};

class KeyboardControllerFactory {
public:
    std::unique_ptr<KeyboardController> CreateKeyboardController();
};

// A QObject so that the UI bridge can move it to its window thread; it has no signals or slots.
class WindowControllerFactory : public QObject {
public:
    WindowControllerFactory() : QObject(nullptr) {}
    std::unique_ptr<WindowController> CreateWindowController();
};

}  // namespace SenderPlatform
