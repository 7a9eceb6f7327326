// Small desktop services the UI bridge needs: permission probes, presence of the virtual audio and
// camera devices, the settings store, the home folder, the debug marker, the panel offsets of the
// desktop's work area, cursor hiding and keeping the machine awake. Called on the main thread.
#pragma once

#include <cstdint>
#include <string>

namespace SenderSystem {

class SystemController {
public:
    virtual ~SystemController() = default;
    // Whether the screen can be captured at all (the X display is reachable).
    virtual bool checkPermission() = 0;
    // Looks up the virtual devices, probes the permissions and starts keeping the machine awake.
    virtual void init() = 0;
    // Ends what init() began.
    virtual void deinit() = 0;
    // The stored text for key, or "" when there is none.
    virtual std::string readConfig(std::string key) = 0;
    // Stores value under key and writes the store to disk at once; false when it could not be written.
    virtual bool writeConfigString(std::string key, std::string value) = 0;
    // The user's home folder followed by "/".
    virtual std::string getHomeDirectory() = 0;
    // True while the debug marker file exists; looked up on every call.
    virtual bool checkForDebugMode() = 0;
    // True when the sound server is reachable and the share's sound can be recorded (getAudioDevice).
    virtual bool getMicrophonePermission() = 0;
    // True once a probe has read a pixel of the screen; never turns false again.
    virtual bool getScreenRecordingPermission() = 0;
    virtual void askMicrophonePermission() = 0;
    virtual void askScreenRecordingPermission() = 0;
    // True where the share's sound can be recorded: from the virtual audio device, or without one
    // from the sound server's default source. Looked up again on every call.
    virtual bool getAudioDevice() = 0;
    // Width of a panel on the right edge of the desktop's work area, else 0.
    virtual int getDockHPosition() = 0;
    // Height of a panel on the bottom edge of the desktop's work area, else 0.
    virtual int getDockVPosition() = 0;
    virtual bool getCameraDevice() = 0;
    // Hides the pointer when this controller has not hidden it already.
    virtual void MouseHide() = 0;
    // Undoes this controller's hides (a bounded number of them).
    virtual void MouseUnhide() = 0;
    virtual void askLocationPermission() = 0;
};

// A new device identifier: 32 lower-case hexadecimal digits from the kernel's random source.
std::string generateDeviceId();

// The system's output devices, as the audio device numbers them: the default output device first,
// then every output device in the sound server's order (so the default normally stands twice).
// Fills list (room for capacity entries) with the device ids and returns how many it wrote; 0 when
// the system has no device; -1 when the list is too short or the devices could not be read. Reads
// the sound server anew on every call; any thread.
int GetNumberDevices(uint32_t* list, uint32_t capacity);

}  // namespace SenderSystem
