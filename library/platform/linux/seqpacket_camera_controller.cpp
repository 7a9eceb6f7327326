#include "seqpacket_camera_controller.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "camera_feed_protocol.h"
#include "loopback_camera_feeder.h"

using SenderPlatform::platformLog;

namespace SenderSystem {

namespace {

// A small send buffer bounds what a client that stops reading can pile up: each queued frame holds
// a whole picture alive through its memfd.
constexpr int kClientSendBuffer = 16 * 1024;

bool sendPacket(int socket, const void* data, size_t size, int fd) {
    iovec io{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    return sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
}

// Where each plane of a packed I420 frame starts, and the bytes the whole frame takes.
uint64_t packedLayout(const CameraFrame& frame, CameraFrameMessage* header) {
    const int chromaWidth = (frame.width + 1) / 2;
    const int chromaHeight = (frame.height + 1) / 2;
    const int widths[3] = {frame.width, chromaWidth, chromaWidth};
    const int heights[3] = {frame.height, chromaHeight, chromaHeight};
    uint64_t size = 0;
    for (int p = 0; p < 3; ++p) {
        header->strides[p] = static_cast<uint32_t>(widths[p]);
        header->offsets[p] = static_cast<uint32_t>(size);
        size += static_cast<uint64_t>(widths[p]) * static_cast<uint64_t>(heights[p]);
    }
    header->size = size;
    return size;
}

void copyPacked(const CameraFrame& frame, const CameraFrameMessage& header, uint8_t* out) {
    const int heights[3] = {frame.height, (frame.height + 1) / 2, (frame.height + 1) / 2};
    for (int p = 0; p < 3; ++p) {
        const size_t width = header.strides[p];
        for (int row = 0; row < heights[p]; ++row) {
            std::memcpy(out + header.offsets[p] + static_cast<size_t>(row) * width,
                        frame.planes[p] + static_cast<ptrdiff_t>(row) * frame.strides[p], width);
        }
    }
}

bool validFrame(const CameraFrame* frame) {
    if (frame == nullptr || frame->width <= 0 || frame->height <= 0 || frame->width > 16384 || frame->height > 16384) {
        return false;
    }
    const int chromaWidth = (frame->width + 1) / 2;
    const int widths[3] = {frame->width, chromaWidth, chromaWidth};
    for (int p = 0; p < 3; ++p) {
        if (frame->planes[p] == nullptr || frame->strides[p] < widths[p]) return false;
    }
    return true;
}

}  // namespace

std::string cameraServicePath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return std::string();
    struct stat info {};
    if (lstat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0077) != 0) {
        return std::string();
    }
    std::string path = std::string(runtime) + "/" + kCameraServiceName;
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return std::string();
    return path;
}

struct CameraFeedServer::Connection {
    explicit Connection(int socket) : fd(socket) {}
    ~Connection() { close(fd); }
    int fd;
    bool client = false;  // has sent the connect message
    bool dropped = false;
    std::vector<uint32_t> held;  // buffers sent and not yet handed back, one entry per frame
    size_t lost = 0;             // frames lost in a row
};

// One shared buffer: a memfd mapped writable here only. Its seals keep every later mapping, and so
// every client's, read-only, and its size fixed.
struct CameraFeedServer::Buffer {
    ~Buffer() {
        if (mapped != nullptr) munmap(mapped, size);
        if (fd >= 0) close(fd);
    }
    uint32_t id = 0;
    int fd = -1;
    uint8_t* mapped = nullptr;
    size_t size = 0;
    size_t holders = 0;    // clients that have it and have not handed it back
    bool writing = false;  // the frame thread is filling or sending it
};

CameraFeedServer::CameraFeedServer(std::chrono::milliseconds sendBudget)
    : mSendBudget(sendBudget), mLostBudget(std::max<size_t>(1, static_cast<size_t>(sendBudget.count()) * 30 / 1000)) {}

CameraFeedServer::~CameraFeedServer() {
    if (mThread.joinable()) {
        char wake = 1;
        ssize_t ignored = write(mWakeFds[1], &wake, 1);
        (void)ignored;
        mThread.join();
    }
    closeAll();
}

bool CameraFeedServer::run(const std::string& path) {
    if (mListenFd >= 0) {
        platformLog("%s", "camera server already running!");
        return true;
    }
    if (path.empty()) {
        platformLog("%s", "Unable to open camera server socket: no private runtime folder.");
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    bool bound = bind(fd, raw, sizeof address) == 0;
    if (!bound && errno == EADDRINUSE) {
        // A socket file is there: another running copy keeps it, or a crashed one left it behind.
        int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        bool answered = probe >= 0 && connect(probe, raw, sizeof address) == 0;
        if (probe >= 0) close(probe);
        struct stat info {};
        if (!answered && lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            unlink(path.c_str());
            bound = bind(fd, raw, sizeof address) == 0;
        }
    }
    if (!bound || listen(fd, 8) != 0) {
        platformLog("%s", "Unable to open camera server socket.");
        close(fd);
        return false;
    }
    chmod(path.c_str(), 0600);
    if (pipe2(mWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    mListenFd = fd;
    mPath = path;
    mThread = std::thread([this] { serve(); });
    platformLog("%s", "camera server running!");
    return true;
}

void CameraFeedServer::serve() {
    for (;;) {
        std::vector<pollfd> fds = {{mWakeFds[0], POLLIN, 0}, {mListenFd, POLLIN, 0}};
        std::vector<std::shared_ptr<Connection>> watched;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            watched = mConnections;
        }
        for (const auto& connection : watched) fds.push_back({connection->fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) {
            int accepted = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted >= 0) {
                ucred peer{};
                socklen_t length = sizeof peer;
                // The folder already keeps other users out; the peer check says so once more.
                if (getsockopt(accepted, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
                    close(accepted);
                } else {
                    setsockopt(accepted, SOL_SOCKET, SO_SNDBUF, &kClientSendBuffer, sizeof kClientSendBuffer);
                    std::lock_guard<std::mutex> lock(mMutex);
                    mConnections.push_back(std::make_shared<Connection>(accepted));
                }
            }
        }
        for (size_t i = 0; i < watched.size(); ++i) {
            short events = fds[i + 2].revents;
            if (events == 0) continue;
            std::lock_guard<std::mutex> lock(mMutex);
            readLocked(watched[i]);
        }
    }
}

// Under mMutex, on the service thread and on the frame thread before each frame. False when the
// connection is gone.
bool CameraFeedServer::readLocked(const std::shared_ptr<Connection>& connection) {
    if (connection->dropped) return false;
    for (;;) {
        uint32_t message[4] = {};
        ssize_t got = recv(connection->fd, message, sizeof message, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (got <= 0) {
            removeLocked(connection);
            return false;
        }
        if (got >= 4 && message[0] == CAMERA_MSG_CONNECT) {
            if (connection->client) continue;
            const size_t clients = static_cast<size_t>(std::count_if(
                mConnections.begin(), mConnections.end(), [](const auto& c) { return c->client && !c->dropped; }));
            if (clients >= kMaxClients) {
                platformLog("camera server refuses client %d: %lu clients are served already", connection->fd,
                            static_cast<unsigned long>(clients));
                removeLocked(connection);
                return false;
            }
            platformLog("camera server received connect message from client %d!", connection->fd);
            connection->client = true;
        } else if (got == static_cast<ssize_t>(sizeof(CameraReleaseMessage)) && message[0] == CAMERA_MSG_RELEASE) {
            release(*connection, message[1]);
        } else {
            platformLog("Unexpected camera message ID %u", got >= 4 ? message[0] : 0u);
        }
    }
}

size_t CameraFeedServer::clientCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mConnections.begin(), mConnections.end(),
                                             [](const auto& c) { return c->client && !c->dropped; }));
}

size_t CameraFeedServer::buffersCreated() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBuffersCreated;
}

size_t CameraFeedServer::buffersHeld() {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mBuffers.begin(), mBuffers.end(), [](const auto& b) { return b->holders > 0; }));
}

// Under mMutex. A buffer handed back that this client does not hold changes nothing: another client
// may still be reading it.
void CameraFeedServer::release(Connection& connection, uint32_t buffer) {
    auto held = std::find(connection.held.begin(), connection.held.end(), buffer);
    if (held == connection.held.end()) {
        platformLog("camera client %d released buffer %u it does not hold", connection.fd, buffer);
        return;
    }
    connection.held.erase(held);
    for (const auto& b : mBuffers) {
        if (b->id == buffer && b->holders > 0) --b->holders;
    }
}

// Under mMutex: whatever the client still holds is free again for the others.
void CameraFeedServer::removeLocked(const std::shared_ptr<Connection>& connection) {
    while (!connection->held.empty()) release(*connection, connection->held.back());
    connection->dropped = true;
    mConnections.erase(std::remove(mConnections.begin(), mConnections.end(), connection), mConnections.end());
}

// A free buffer of at least size bytes, marked as being written; null when every buffer is held.
std::shared_ptr<CameraFeedServer::Buffer> CameraFeedServer::takeBuffer(size_t size) {
    std::shared_ptr<Buffer> reuse;
    size_t slot = mBuffers.size();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (size_t i = 0; i < mBuffers.size(); ++i) {
            const auto& b = mBuffers[i];
            if (b->holders != 0 || b->writing) continue;
            if (b->size >= size) {
                b->writing = true;
                return b;
            }
            if (slot == mBuffers.size()) slot = i;  // free but too small: replaced below
        }
        if (slot == mBuffers.size() && mBuffers.size() >= kMaxBuffers) return nullptr;
        if (slot < mBuffers.size()) mBuffers[slot]->writing = true;
    }
    auto buffer = std::make_shared<Buffer>();
    buffer->fd = memfd_create("camera-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    bool made = buffer->fd >= 0 && ftruncate(buffer->fd, static_cast<off_t>(size)) == 0;
    if (made) {
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, buffer->fd, 0);
        made = mapped != MAP_FAILED;
        if (made) {
            buffer->mapped = static_cast<uint8_t*>(mapped);
            buffer->size = size;
        }
    }
    // The mapping above stays writable; no later one can be.
    made = made && fcntl(buffer->fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL) == 0;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!made) {
        if (slot < mBuffers.size()) mBuffers[slot]->writing = false;
        return nullptr;
    }
    buffer->id = mNextBuffer++;
    buffer->writing = true;
    ++mBuffersCreated;
    if (slot < mBuffers.size()) {
        mBuffers[slot] = buffer;
    } else {
        mBuffers.push_back(buffer);
    }
    return buffer;
}

// The stop message, from the main thread: sent outside the lock, so that connects are not held up
// by a slow client; a client that cannot take it within the budget, or whose socket is gone, is
// dropped.
void CameraFeedServer::sendToClients(const void* message, size_t size, int fd) {
    std::vector<std::shared_ptr<Connection>> clients;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& c : mConnections) {
            if (c->client && !c->dropped) clients.push_back(c);
        }
    }
    if (clients.empty()) {
        platformLog("%s", "no client connects");
        return;
    }
    std::vector<std::shared_ptr<Connection>> failed;
    for (const auto& client : clients) {
        auto deadline = std::chrono::steady_clock::now() + mSendBudget;
        bool sent = false;
        for (;;) {
            if (sendPacket(client->fd, message, size, fd)) {
                sent = true;
                break;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS && errno != EINTR) break;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd writable{client->fd, POLLOUT, 0};
            poll(&writable, 1, static_cast<int>(left.count()));
        }
        if (!sent) {
            platformLog("failed to send message to %d, removing it from the clients!", client->fd);
            failed.push_back(client);
        }
    }
    if (failed.empty()) return;
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& client : failed) removeLocked(client);
}

size_t CameraFeedServer::sendFrame(const CameraFrame& frame, uint64_t timestamp, uint32_t fpsNumerator,
                                   uint32_t fpsDenominator) {
    {
        // What clients handed back since the last frame counts now, however late the service thread
        // runs: a client that keeps up needs a single buffer.
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::shared_ptr<Connection>> connections = mConnections;
        for (const auto& connection : connections) readLocked(connection);
    }
    if (clientCount() == 0) return 0;
    CameraFrameMessage header;
    header.width = static_cast<uint32_t>(frame.width);
    header.height = static_cast<uint32_t>(frame.height);
    header.timestamp = timestamp;
    header.fpsNumerator = fpsNumerator;
    header.fpsDenominator = fpsDenominator;
    std::shared_ptr<Buffer> buffer = takeBuffer(packedLayout(frame, &header));
    if (!buffer) {
        if (!mPoolExhausted) platformLog("%s", "no free shared buffer: frame lost for every client");
        mPoolExhausted = true;
        return clientCount();
    }
    mPoolExhausted = false;
    copyPacked(frame, header, buffer->mapped);
    header.buffer = buffer->id;

    // Each send is one non-blocking call under the lock: the frame thread waits for no client, and a
    // buffer handed back at once is found held.
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::shared_ptr<Connection>> clients;
    for (const auto& c : mConnections) {
        if (c->client && !c->dropped) clients.push_back(c);
    }
    for (const auto& client : clients) {
        bool sent = false;
        if (client->held.size() < kClientShare) {
            client->held.push_back(buffer->id);
            ++buffer->holders;
            sent = sendPacket(client->fd, &header, sizeof header, buffer->fd);
            if (!sent) {
                client->held.pop_back();
                --buffer->holders;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS && errno != EINTR) {
                    platformLog("failed to send message to %d, removing it from the clients!", client->fd);
                    removeLocked(client);
                    continue;
                }
            }
        }
        if (sent) {
            client->lost = 0;
        } else if (++client->lost >= mLostBudget) {
            platformLog("failed to send message to %d, removing it from the clients!", client->fd);
            removeLocked(client);
        }
    }
    buffer->writing = false;
    return static_cast<size_t>(std::count_if(mConnections.begin(), mConnections.end(),
                                             [](const auto& c) { return c->client && !c->dropped; }));
}

void CameraFeedServer::stop() {
    platformLog("sending stop message to %lu clients", static_cast<unsigned long>(clientCount()));
    uint32_t message = CAMERA_MSG_STOP;
    sendToClients(&message, sizeof message, -1);
}

void CameraFeedServer::closeAll() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mConnections.clear();
        mBuffers.clear();
    }
    if (mListenFd >= 0) {
        close(mListenFd);
        mListenFd = -1;
        unlink(mPath.c_str());
    }
    for (int& fd : mWakeFds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

SeqPacketCameraController::SeqPacketCameraController(PlatformLogFunction handler, std::chrono::milliseconds sendBudget,
                                                     std::shared_ptr<VideoDeviceIo> devices)
    : mHandler(handler), mSendBudget(sendBudget), mDevices(devices ? std::move(devices) : systemVideoDevices()) {
    SenderPlatform::setPlatformLogHandler(handler);
}

SeqPacketCameraController::~SeqPacketCameraController() {
    mFeeder.reset();
}

void SeqPacketCameraController::init() {
    platformLog("%s", "virtual void SenderSystem::SeqPacketCameraController::init()");
    std::lock_guard<std::mutex> lock(mServerMutex);
    if (mServer) {
        mServer->run(cameraServicePath());  // logs that it already runs
        return;
    }
    mServer = std::make_unique<CameraFeedServer>(mSendBudget);
    if (!mServer->run(cameraServicePath())) return;
    // The camera that desktop applications see; without the device the service still serves.
    std::string device = findCameraDevice(*mDevices);
    if (device.empty()) return;
    mFeeder = std::make_unique<LoopbackCameraFeeder>(mDevices, device);
    if (!mFeeder->start(mServer->path())) mFeeder.reset();
}

void SeqPacketCameraController::deinit() {
    platformLog("%s", "virtual void SenderSystem::SeqPacketCameraController::deinit()");
    std::unique_ptr<CameraFeedServer> server;
    {
        // Taken out first: frames from here on find no server and return at once, rather than wait
        // for the stop message, which may wait for each silent client in turn.
        std::lock_guard<std::mutex> lock(mServerMutex);
        server = std::move(mServer);
    }
    if (!server) return;
    server->stop();
    mFeeder.reset();
    server.reset();
}

void SeqPacketCameraController::onFrame(void* frame, unsigned long timestamp) {
    // Frames arrive 30 times a second: nothing is logged per frame unless something goes wrong.
    std::lock_guard<std::mutex> lock(mServerMutex);
    if (!mServer || !mServer->running()) return;
    auto* cameraFrame = static_cast<CameraFrame*>(frame);
    if (!validFrame(cameraFrame)) {
        platformLog("%s", "camera frame without usable pixels dropped");
        return;
    }
    // The rate is always announced as 30/1, whatever the real rate.
    mServer->sendFrame(*cameraFrame, timestamp, 30, 1);
}

}  // namespace SenderSystem
