// System services on a Linux desktop: settings in QSettings, permissions as what the desktop really
// needs (the X display for screen capture, a reachable PulseAudio server for the microphone), the
// virtual devices as a PulseAudio sink and a video4linux loopback device, panel offsets from the
// EWMH work area, the pointer hidden through XFixes, and sleep held off by logind and screen-saver
// inhibitors over D-Bus.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform_log.h"
#include "platform/system_controller.h"
#include "video_device.h"

// Xlib's macros clash with Qt's headers: only its display type is named here.
typedef struct _XDisplay Display;

namespace audiohal {
class AudioHardware;
}

namespace SenderSystem {

// GetNumberDevices on a given audio hardware layer (the sound server's, or a test's).
int GetNumberDevices(audiohal::AudioHardware& hardware, uint32_t* list, uint32_t capacity);

// Where the controller looks for things outside its own process; tests point them elsewhere.
struct SystemLocations {
    // The video devices; the virtual camera is the one whose card is named after the camera plug-in.
    // Null: the kernel's.
    std::shared_ptr<VideoDeviceIo> videoDevices;
};

class LinuxSystemController : public SystemController {
public:
    explicit LinuxSystemController(PlatformLogFunction handler, SystemLocations locations = SystemLocations());
    ~LinuxSystemController() override;
    LinuxSystemController(const LinuxSystemController&) = delete;
    LinuxSystemController& operator=(const LinuxSystemController&) = delete;

    bool checkPermission() override;
    void init() override;
    void deinit() override;
    std::string readConfig(std::string key) override;
    bool writeConfigString(std::string key, std::string value) override;
    std::string getHomeDirectory() override;
    bool checkForDebugMode() override;
    bool getMicrophonePermission() override;
    bool getScreenRecordingPermission() override;
    void askMicrophonePermission() override;
    void askScreenRecordingPermission() override;
    bool getAudioDevice() override;
    int getDockHPosition() override;
    int getDockVPosition() override;
    bool getCameraDevice() override;
    void MouseHide() override;
    void MouseUnhide() override;
    void askLocationPermission() override;

    // How many hides of this controller are in force (0 or 1 with MouseHide alone).
    int hiddenCount() const { return mHiddenCount; }
    // Whether an inhibitor that init() asked for is held (the buses answer after init has returned),
    // for tests and logs.
    bool keepingAwake() const;

private:
    void checkCameraDevice();
    void checkAudioDevice();
    void checkMicrophonePermission();
    void checkScreenRecordingPermission();
    Display* display();

    struct PanelOffsets {
        int horizontal = 0;
        int vertical = 0;
    };
    PanelOffsets readPanelOffsets(bool forVertical);

    struct KeepAwake;
    void beginKeepAwake(const std::string& reason);
    static void takeInhibitors(const std::shared_ptr<KeepAwake>& held, const std::string& reason,
                               const QString& systemName, const QString& sessionName);
    void endKeepAwake();

    PlatformLogFunction mHandler;
    SystemLocations mLocations;
    bool screenRecording = false;
    bool microphone = false;
    std::atomic<bool> audioDriver{false};  // also written by the bridge's sound-server probe thread
    bool cameraDriver = false;

    Display* mDisplay = nullptr;
    int mHiddenCount = 0;
    // The inhibitors of one keep-awake are asked for on a thread of their own (a bus may be slow to
    // start or to answer, or not answer at all) that nothing waits for: what it takes, and whether
    // they were let go meanwhile, is shared with it. Null while nothing is held or asked for.
    mutable std::mutex mKeepAwakeMutex;
    std::shared_ptr<KeepAwake> mKeepAwake;
    int mKeepAwakeRounds = 0;
    QString mSessionBusName;
};

}  // namespace SenderSystem
