#include "platform/message_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace SenderPlatform {

namespace {

// The system bus's address when none is set (libdbus's own default).
constexpr const char* kDefaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

// A value of a D-Bus address, with its %XX escapes undone.
std::string unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            out.push_back(static_cast<char>(std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

struct UnixAddress {
    std::string path;
    bool abstract = false;
};

// The Unix socket of one entry ("unix:path=..." or "unix:abstract=..."), or nothing for an entry of
// another kind.
bool unixAddressOf(std::string_view entry, UnixAddress* address) {
    constexpr std::string_view kUnix = "unix:";
    if (entry.substr(0, kUnix.size()) != kUnix) return false;
    entry.remove_prefix(kUnix.size());
    while (!entry.empty()) {
        const size_t comma = entry.find(',');
        const std::string_view pair = entry.substr(0, comma);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = pair.substr(0, equals);
            if (key == "path" || key == "abstract") {
                address->path = unescape(pair.substr(equals + 1));
                address->abstract = key == "abstract";
                return !address->path.empty();
            }
        }
        if (comma == std::string_view::npos) break;
        entry.remove_prefix(comma + 1);
    }
    return false;
}

enum class Answer { Answered, Silent, NotConnected };

// Connects and starts the handshake as libdbus does (a zero byte, then AUTH EXTERNAL with the user
// id); any reply at all (OK, REJECTED, ERROR) is an answer.
Answer ask(const UnixAddress& address, std::chrono::milliseconds limit) {
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    const size_t offset = address.abstract ? 1 : 0;
    if (address.path.size() + offset >= sizeof target.sun_path) return Answer::NotConnected;
    std::memcpy(target.sun_path + offset, address.path.data(), address.path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + address.path.size() +
                                                    (address.abstract ? 0 : 1));
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (sock < 0) return Answer::NotConnected;
    // A listening socket whose backlog is full is a daemon that takes nothing in: as silent.
    if (connect(sock, reinterpret_cast<const sockaddr*>(&target), length) != 0) {
        const Answer answer = errno == EAGAIN ? Answer::Silent : Answer::NotConnected;
        close(sock);
        return answer;
    }
    std::string uid = std::to_string(getuid());
    std::string greeting("\0AUTH EXTERNAL ", 15);
    static const char kHex[] = "0123456789abcdef";
    for (const char c : uid) {
        greeting.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
        greeting.push_back(kHex[static_cast<unsigned char>(c) & 0xf]);
    }
    greeting += "\r\n";
    Answer answer = Answer::Silent;
    if (send(sock, greeting.data(), greeting.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(greeting.size())) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd readable{sock, POLLIN, 0};
            const int ready = poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready > 0) {
                char byte = 0;
                // A closed connection is an answer too: the daemon is alive and turned us away.
                if (recv(sock, &byte, 1, 0) >= 0) answer = Answer::Answered;
            }
            break;
        }
    }
    close(sock);
    return answer;
}

}  // namespace

bool messageBusAnswers(MessageBus bus, std::chrono::milliseconds limit) {
    const char* set = std::getenv(bus == MessageBus::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS");
    std::string addresses = set != nullptr ? set : "";
    if (addresses.empty() && bus == MessageBus::Session) {
        // libdbus's first choice then: the user's bus in the runtime folder, when it has one.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat status {};
        if (runtime == nullptr || *runtime == '\0') return true;
        UnixAddress address{std::string(runtime) + "/bus", false};
        if (stat(address.path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return true;
        return ask(address, limit) != Answer::Silent;
    }
    if (addresses.empty()) addresses = kDefaultSystemBus;
    // libdbus tries the entries in their order and takes the first that connects.
    std::string_view rest = addresses;
    while (!rest.empty()) {
        const size_t semicolon = rest.find(';');
        UnixAddress address;
        if (!unixAddressOf(rest.substr(0, semicolon), &address)) return true;
        const Answer answer = ask(address, limit);
        if (answer != Answer::NotConnected) return answer == Answer::Answered;
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    return true;
}

}  // namespace SenderPlatform
