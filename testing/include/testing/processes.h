// Servers that tests start for themselves and stop by process id: an X server (Xvfb) and a private
// PulseAudio daemon. Each lives in a private folder under $TMPDIR and never touches the user's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sendertest {

// A child process started with execvp; stop() sends SIGTERM, then SIGKILL after a grace period.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Extra environment entries ("NAME=value") are added to the child's environment.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
               const std::string& logFile = "");
    void stop();
    bool running() const;
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
};

// A private folder (mode 0700) removed with its contents on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "sender-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// Xvfb on a free display number. start() sets DISPLAY for this process.
class XvfbServer {
public:
    ~XvfbServer() { stop(); }
    // `screens` X screens of the same size (Qt sees each as a screen of its own).
    bool start(int width = 1920, int height = 1080, int depth = 24, int screens = 1);
    void stop();
    const std::string& display() const { return mDisplay; }
    pid_t pid() const { return mProcess.pid(); }
    // Before start: the server keeps each screen's picture, the cursor drawn in, in an XWD file
    // "Xvfb_screen<N>" in `folder` (what a viewer of the display would see, unlike XGetImage).
    void setFramebufferFolder(std::string folder) { mFramebufferFolder = std::move(folder); }

private:
    bool startOnce(int width, int height, int depth, int screens, const std::string& output);

    ChildProcess mProcess;
    std::string mFramebufferFolder;
    std::string mDisplay;
    std::string mPreviousDisplay;
    bool mHadDisplay = false;
    bool mSetBusAddress = false;  // the session bus address this server set (see start)
};

// A PulseAudio daemon with its own socket and runtime folder, loaded with the given null sinks.
// start() sets PULSE_SERVER (and PULSE_RUNTIME_PATH) for this process so libpulse clients reach it.
class PulseAudioServer {
public:
    ~PulseAudioServer() { stop(); }
    // Each sink name becomes a module-null-sink; extraConfig lines are appended to the script.
    bool start(const std::vector<std::string>& nullSinks = {"test_sink"},
               const std::vector<std::string>& extraConfig = {});
    void stop();
    const std::string& serverString() const { return mServer; }
    // Runs pactl against this daemon and returns its standard output ("" on failure).
    std::string pactl(const std::string& arguments) const;

private:
    ChildProcess mProcess;
    TempDir* mDir = nullptr;
    std::string mServer;
};

// Runs a shell command, returning its standard output; exitCode receives the status when given.
std::string runCommand(const std::string& command, int* exitCode = nullptr);

}  // namespace sendertest
