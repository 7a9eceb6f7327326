/*
 * Connects to a local socket, sends small requests and turns each incoming message into a Message
 * that owns its data. A frame arrives as a header plus a file descriptor; receive() checks the
 * seals, copies the pixels out, closes the descriptor and hands the buffer number back unless the
 * caller keeps buffers. All methods share the one socket, so connectTo() must succeed before
 * sending or receiving does.
 */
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
    // The path must leave room for the terminating zero: with Linux's 108-byte sun_path, 107
    // characters is the longest accepted.
    if (path.size() >= sizeof address.sun_path) return false;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // SOCK_SEQPACKET keeps message boundaries, so one send is one message and one recvmsg reads no
    // more than one.
    mFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (mFd < 0) return false;
    if (connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        disconnect();
        return false;
    }
    return true;
}

bool CameraFeedClient::send(uint32_t msgid) { return sendRaw(&msgid, sizeof msgid); }

bool CameraFeedClient::sendRaw(const void* data, size_t size) {
    return mFd >= 0 && ::send(mFd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

bool CameraFeedClient::handBack(uint32_t buffer) {
    CameraReleaseMessage message;
    message.buffer = buffer;
    return sendRaw(&message, sizeof message);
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
    // A bare four-byte msgid is enough here; 0 (the peer closed) and -1 (an error) both end as
    // false.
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
        out->sealed = seals >= 0 && (seals & (F_SEAL_WRITE | F_SEAL_FUTURE_WRITE)) && (seals & F_SEAL_SHRINK) &&
                      (seals & F_SEAL_GROW);
        struct stat info {};
        bool sized = fstat(fd, &info) == 0;
        out->inode = sized ? static_cast<uint64_t>(info.st_ino) : 0;
        if (out->sealed && sized && info.st_size > 0) {
            // What the seals promise, tried for real.
            void* writable = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_WRITE, MAP_SHARED, fd, 0);
            if (writable != MAP_FAILED) {
                out->sealed = false;
                munmap(writable, static_cast<size_t>(info.st_size));
            }
        }
        // Touching mapped pages beyond the file's end raises SIGBUS, so the claimed size is
        // checked against the real one first; otherwise pixels stays empty.
        if (sized && static_cast<uint64_t>(info.st_size) >= header.size && header.size > 0) {
            void* mapped = mmap(nullptr, header.size, PROT_READ, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED) {
                auto* bytes = static_cast<uint8_t*>(mapped);
                out->pixels.assign(bytes, bytes + header.size);
                munmap(mapped, header.size);
            }
        }
    }
    if (fd >= 0) close(fd);
    // Comes after the copy, since handing back lets go of the buffer.
    if (header.msgid == CAMERA_MSG_FRAME && fd >= 0 && !mKeep) handBack(header.buffer);
    return true;
}

void CameraFeedClient::disconnect() {
    if (mFd >= 0) close(mFd);
    mFd = -1;
}

}  // namespace SenderSystem
