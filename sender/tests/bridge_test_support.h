// What the bridge's tests share: a wait that keeps the main thread's queued work running.
#pragma once

#include <QCoreApplication>
#include <QSettings>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// Every Qt log line of the process, from any thread (install with qInstallMessageHandler).
class LogCapture {
public:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(text.toStdString());
    }
    static int count(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex());
        return static_cast<int>(std::count(lines().begin(), lines().end(), line));
    }
    static int countContaining(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex());
        return static_cast<int>(std::count_if(lines().begin(), lines().end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
};

// Settings, runtime files and the system bus of a bridge under test: all in the private `home`,
// and no NetworkManager (a system bus address where nothing listens).
inline void usePrivateHome(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + home + "/no-system-bus").c_str(), 1);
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
