// What the bridge's tests share: a wait that keeps the main thread's queued work running.
#pragma once

#include <QCoreApplication>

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

}  // namespace bridgetest
