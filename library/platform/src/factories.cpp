#include "platform/factories.h"

#include "../linux/linux_system_controller.h"
#include "../linux/network_manager_wifi_controller.h"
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

std::unique_ptr<WifiDeviceController> WifiDeviceControllerFactory::CreateWifiDeviceController() {
    return std::make_unique<NetworkManagerWifiController>();
}

std::unique_ptr<MouseController> MouseControllerFactory::CreateMouseController() {
    return std::make_unique<XTestMouseController>();
}

std::unique_ptr<KeyboardController> KeyboardControllerFactory::CreateKeyboardController() {
    return std::make_unique<XTestKeyboardController>();
}

std::unique_ptr<WindowController> WindowControllerFactory::CreateWindowController() {
    return std::make_unique<X11WindowController>();
}

}  // namespace SenderPlatform
