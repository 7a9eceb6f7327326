#include "camera_feed_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace SenderSystem {

bool CameraFeedClient::connectTo(const std::string& path) {
    disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    mFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (mFd < 0) return false;
    if (connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        disconnect();
        return false;
    }
    return true;
}

bool CameraFeedClient::send(uint32_t msgid) {
    return mFd >= 0 && ::send(mFd, &msgid, sizeof msgid, MSG_NOSIGNAL) == sizeof msgid;
}

bool CameraFeedClient::receive(Message* out, std::chrono::milliseconds timeout) {
    if (mFd < 0) return false;
    pollfd readable{mFd, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) return false;

    CameraFrameMessage header;
    iovec io{&header, sizeof header};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = recvmsg(mFd, &message, MSG_CMSG_CLOEXEC);
    if (got < static_cast<ssize_t>(sizeof(uint32_t))) return false;
    int fd = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    }
    *out = Message();
    out->msgid = header.msgid;
    if (header.msgid == CAMERA_MSG_FRAME && got == static_cast<ssize_t>(sizeof header) && fd >= 0) {
        out->frame = header;
        int seals = fcntl(fd, F_GET_SEALS);
        out->sealed = seals >= 0 && (seals & F_SEAL_WRITE) && (seals & F_SEAL_SHRINK);
        struct stat info {};
        if (fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) >= header.size && header.size > 0) {
            void* mapped = mmap(nullptr, header.size, PROT_READ, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED) {
                auto* bytes = static_cast<uint8_t*>(mapped);
                out->pixels.assign(bytes, bytes + header.size);
                munmap(mapped, header.size);
            }
        }
    }
    if (fd >= 0) close(fd);
    return true;
}

void CameraFeedClient::disconnect() {
    if (mFd >= 0) close(mFd);
    mFd = -1;
}

}  // namespace SenderSystem
