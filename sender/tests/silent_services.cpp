/*
 * Plays local services that hang and measures how they hold up an event loop. A caller keeps one
 * of the two objects alive while longestStall runs a function such as askLocalServices; timestamps
 * taken on the loop give the one figure returned.
 */
#include "silent_services.h"

#include <QEventLoop>
#include <QTimer>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "bridge/native_ui_manager.h"

namespace silenttest {

SilentSoundServer::SilentSoundServer(std::string path) : mPath(std::move(path)) {
    mSock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, mPath.c_str(), sizeof address.sun_path - 1);
    ::unlink(mPath.c_str());
    // Listening is enough to keep a client waiting, as the kernel completes connections into the
    // backlog without an accept.
    if (mSock >= 0 && (bind(mSock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(mSock, 64) != 0)) {
        ::close(mSock);
        mSock = -1;
    }
}

SilentSoundServer::~SilentSoundServer() {
    if (mSock >= 0) ::close(mSock);
    ::unlink(mPath.c_str());
}

// A pid of 0 or below is skipped, since kill would signal a whole group of processes.
Stopped::Stopped(pid_t pid) : mPid(pid) {
    if (mPid > 0) kill(mPid, SIGSTOP);
}

Stopped::~Stopped() {
    if (mPid > 0) kill(mPid, SIGCONT);
}

std::chrono::milliseconds longestStall(const std::function<void()>& calls, std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds longest{0};
    auto last = Clock::now();
    // The marks on both sides of calls turn its own run into one gap: 300 ms blocked there yields
    // at least 300.
    auto mark = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
        last = now;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, mark);
    tick.start(5);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        mark();
        calls();
        mark();
    });
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    mark();
    return longest;
}

void askLocalServices(Sender::NativeUiManager& bridge) {
    bridge.getWiFiSSID();
    bridge.connectByDeviceDiscovery("127.0.0.3", "127.0.0.3", "Room", "HomeNet");
    bridge.isMicrophonePermitted();
    bridge.isAudioDriverInstalled();
    bridge.startCheckNewSWVersion();
}

}  // namespace silenttest
