#include "testing/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace sendertest {

namespace {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         const std::string& logFile) {
    stop();
    if (argv.empty()) return false;
    // What the child needs is made before the fork: the child of a process with other threads may
    // not allocate (a lock another thread held at the fork, the sanitizers' allocator's among them,
    // stays held in the child for ever).
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // This process's environment, an extra entry in place of one of the same name.
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name(*entry, std::strcspn(*entry, "="));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& extra) {
            return extra.compare(0, extra.find('='), name) == 0;
        });
        if (!replaced) environment.push_back(*entry);
    }
    for (const auto& entry : extraEnv) environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    const char* output = logFile.empty() ? "/dev/null" : logFile.c_str();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setpgid(0, 0);
        int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execvpe(args[0], args.data(), environment.data());
        _exit(127);
    }
    mPid = pid;
    return true;
}

bool ChildProcess::running() const {
    if (mPid <= 0) return false;
    int status = 0;
    return waitpid(mPid, &status, WNOHANG) == 0;
}

void ChildProcess::stop() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    int status = 0;
    bool exited = waitUntil([&] { return waitpid(mPid, &status, WNOHANG) != 0; }, std::chrono::seconds(3));
    if (!exited) {
        kill(mPid, SIGKILL);
        waitpid(mPid, &status, 0);
    }
    mPid = -1;
}

TempDir::TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) mPath = buffer.data();
    if (!mPath.empty()) chmod(mPath.c_str(), 0700);
}

TempDir::~TempDir() {
    if (mPath.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

bool XvfbServer::start(int width, int height, int depth, int screens) {
    // A server that ends before it names its display (seen on a crowded machine, where many start at
    // once) is started again; what it said is shown, so that a last failure says why.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        TempDir folder;
        const std::string output = folder.path() + "/xvfb.log";
        if (startOnce(width, height, depth, screens, output)) return true;
        std::ifstream in(output);
        std::stringstream said;
        said << in.rdbuf();
        fprintf(stderr, "Xvfb (attempt %d of 3) did not name a display: %s\n", attempt, said.str().c_str());
    }
    return false;
}

bool XvfbServer::startOnce(int width, int height, int depth, int screens, const std::string& output) {
    stop();
    // Xvfb picks a free display number itself and writes it to the pipe (-displayfd): choosing a
    // number here would race with tests starting their own servers at the same moment.
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
    for (int i = 0; i < screens; ++i) argv.insert(argv.end(), {"-screen", std::to_string(i), screen});
    if (!mFramebufferFolder.empty()) argv.insert(argv.end(), {"-fbdir", mFramebufferFolder});
    bool started = mProcess.start(argv, {}, output);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline && mProcess.running()) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n == 1) {
            if (c == '\n') break;
            number.push_back(c);
            continue;
        }
        if (n == 0) break;  // every writer closed
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        mProcess.stop();
        return false;
    }
    std::string display = ":" + number;
    const char* previous = std::getenv("DISPLAY");
    mHadDisplay = previous != nullptr;
    if (previous) mPreviousDisplay = previous;
    mDisplay = display;
    setenv("DISPLAY", display.c_str(), 1);
    // A private server has no session bus: without an address libdbus would launch one through the
    // display, forking this (threaded) process, and a child forked under AddressSanitizer can wait for
    // ever on an allocator lock another thread held. An address where no bus listens fails at once.
    // A test that starts a bus of its own sets its address.
    mSetBusAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (mSetBusAddress) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    return true;
}

void XvfbServer::stop() {
    if (mDisplay.empty()) return;
    mProcess.stop();
    if (mHadDisplay) setenv("DISPLAY", mPreviousDisplay.c_str(), 1); else unsetenv("DISPLAY");
    if (mSetBusAddress) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    mSetBusAddress = false;
    mDisplay.clear();
}

bool PulseAudioServer::start(const std::vector<std::string>& nullSinks, const std::vector<std::string>& extraConfig) {
    stop();
    mDir = new TempDir("sender-pulse");
    const std::string dir = mDir->path();
    const std::string socket = dir + "/native";
    {
        std::ofstream script(dir + "/default.pa");
        script << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n";
        for (const auto& sink : nullSinks) {
            script << "load-module module-null-sink sink_name=" << sink << " rate=48000 sink_properties=device.description="
                   << sink << "\n";
        }
        for (const auto& line : extraConfig) script << line << "\n";
    }
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir, "HOME=" + dir, "PULSE_RUNTIME_PATH=" + dir,
                                    "PULSE_STATE_PATH=" + dir, "DISPLAY="};
    if (!mProcess.start({"pulseaudio", "-n", "-F", dir + "/default.pa", "--daemonize=no", "--exit-idle-time=-1",
                         "--use-pid-file=no", "--log-target=stderr"},
                        env, dir + "/pulseaudio.log")) {
        return false;
    }
    mServer = "unix:" + socket;
    bool up = waitUntil([&] {
        int rc = 1;
        runCommand("PULSE_SERVER=" + mServer + " pactl info >/dev/null 2>&1", &rc);
        return rc == 0 || !mProcess.running();
    }, std::chrono::seconds(15));
    if (!up || !mProcess.running()) {
        stop();
        return false;
    }
    setenv("PULSE_SERVER", mServer.c_str(), 1);
    return true;
}

void PulseAudioServer::stop() {
    mProcess.stop();
    if (!mServer.empty()) unsetenv("PULSE_SERVER");
    mServer.clear();
    delete mDir;
    mDir = nullptr;
}

std::string PulseAudioServer::pactl(const std::string& arguments) const {
    if (mServer.empty()) return "";
    return runCommand("PULSE_SERVER=" + mServer + " pactl " + arguments + " 2>/dev/null");
}

std::string runCommand(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (exitCode) *exitCode = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

}  // namespace sendertest
