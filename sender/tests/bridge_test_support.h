// What the bridge's tests share: a wait that keeps the main thread's queued work running, the
// process's log lines, a private home, and the main of the tests that run under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "testing/processes.h"

namespace bridgetest {

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the main thread's queued work for `span`: for checking that something does NOT happen.
inline void settle(std::chrono::milliseconds span = std::chrono::milliseconds(400)) {
    auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every Qt log line of the process, from any thread (install with qInstallMessageHandler).
class LogCapture {
public:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        std::lock_guard<std::mutex> lock(mutex());
        store().push_back(text.toStdString());
    }
    // Lines equal to `line`.
    static int count(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex());
        return static_cast<int>(std::count(store().begin(), store().end(), line));
    }
    static bool logged(const std::string& line) { return count(line) > 0; }
    // Lines with `part` anywhere in them.
    static int containing(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex());
        return static_cast<int>(std::count_if(store().begin(), store().end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    static std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }
    static void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }
    // For a failed test: what the bridge said.
    static void dump() {
        for (const auto& line : lines()) std::cerr << "log: " << line << "\n";
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& store() {
        static std::vector<std::string> l;
        return l;
    }
};

// Settings, runtime files and the system bus of a bridge under test: all in the private `home`,
// and no NetworkManager (a system bus address where nothing listens) unless the test brings one.
inline void usePrivateHome(const std::string& home, bool noSystemBus = true) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    if (noSystemBus) setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + home + "/no-system-bus").c_str(), 1);
}

struct XvfbMain {
    const char* home = "bridge-home";
    int width = 1920;
    int height = 1080;
    int screens = 1;
    bool noSystemBus = true;
    bool captureLog = true;
    // The server's screen pictures (cursor included) in framebufferFolder().
    bool framebuffer = false;
};

// Where runUnderXvfb had the server keep its screen pictures ("Xvfb_screen0", ...).
inline std::string framebufferFolder() { return std::string(std::getenv("HOME")) + "/screens"; }

// The main of a bridge test: a private home, a private X server (the session controller measures
// the screens), the GUI application and, unless told otherwise, the log capture.
inline int runUnderXvfb(int argc, char** argv, const XvfbMain& setup) {
    sendertest::TempDir home{setup.home};
    usePrivateHome(home.path(), setup.noSystemBus);
    sendertest::XvfbServer xvfb;
    if (setup.framebuffer) {
        mkdir(framebufferFolder().c_str(), 0700);
        xvfb.setFramebufferFolder(framebufferFolder());
    }
    if (!xvfb.start(setup.width, setup.height, 24, setup.screens)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    if (setup.captureLog) qInstallMessageHandler(LogCapture::handler);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The bridge's settings store, where its system controller reads them.
inline void writeSetting(const char* key, const std::string& value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "vorune", "sender");
    settings.setValue(key, QString::fromStdString(value));
    settings.sync();
}

inline std::string readSetting(const char* key) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "vorune", "sender");
    return settings.value(key).toString().toStdString();
}

// Qt binds to one X server per process: cases that need a server of another shape run this binary
// again, with `variable` set (main() reads it) and only the tests `filter` names. True when that run
// passed; its output goes to this one's.
inline bool runAgainWith(const char* variable, const std::string& filter) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = '\0';
    std::string filterArgument = "--gtest_filter=" + filter;
    char* argv[] = {self, filterArgument.data(), nullptr};
    setenv(variable, "1", 1);
    pid_t child = -1;
    int spawned = posix_spawn(&child, self, nullptr, nullptr, argv, environ);
    unsetenv(variable);
    if (spawned != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bridgetest
