// The virtual camera feed as a local service: a Unix SOCK_SEQPACKET socket in the user's runtime
// folder, served by a thread of its own. Clients connect and send the connect message; each frame
// then reaches them in one of a few shared memfd buffers with a small header, and they hand the
// buffer back when they have read it. The frame thread never waits for a client: one that cannot
// take a frame at once loses it.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera_controller.h"
#include "platform/platform_log.h"
#include "video_device.h"

namespace SenderSystem {

class CameraFeedServer {
public:
    // Most buffers one client may hold at once; a client holding that many loses the next frames.
    static constexpr size_t kClientShare = 3;
    // Most clients at once (the loopback feeder and a few direct readers); a connect beyond them is
    // refused, so that slow clients together can never hold every buffer.
    static constexpr size_t kMaxClients = 4;
    // Most buffers the service keeps: one more than all clients may hold, so that a frame always
    // finds a buffer for the clients that keep up.
    static constexpr size_t kMaxBuffers = kMaxClients * kClientShare + 1;

    // sendBudget: how long the stop message may wait for a client that does not read, and how much
    // of the feed, counted in frames at the announced 30 a second, a client may lose in a row before
    // it is dropped.
    explicit CameraFeedServer(std::chrono::milliseconds sendBudget);
    ~CameraFeedServer();
    CameraFeedServer(const CameraFeedServer&) = delete;
    CameraFeedServer& operator=(const CameraFeedServer&) = delete;

    // Binds the service socket and starts serving; false when the name is taken by a running
    // service or there is no private runtime folder. A second call while running changes nothing.
    bool run(const std::string& path);
    bool running() const { return mListenFd >= 0; }
    // Sends the stop message to every client (they stay clients).
    void stop();
    // Sends one frame to every client; returns the number of clients left afterwards.
    size_t sendFrame(const CameraFrame& frame, uint64_t timestamp, uint32_t fpsNumerator, uint32_t fpsDenominator);
    size_t clientCount();
    // How many shared buffers were made so far, and how many are held by clients now.
    size_t buffersCreated();
    size_t buffersHeld();
    const std::string& path() const { return mPath; }

private:
    struct Connection;
    struct Buffer;
    void serve();
    void sendToClients(const void* message, size_t size, int fd);
    std::shared_ptr<Buffer> takeBuffer(size_t size);
    bool readLocked(const std::shared_ptr<Connection>& connection);
    void release(Connection& connection, uint32_t buffer);
    void removeLocked(const std::shared_ptr<Connection>& connection);
    void closeAll();

    std::chrono::milliseconds mSendBudget;
    std::string mPath;
    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1};
    std::thread mThread;
    size_t mLostBudget;  // frames
    std::mutex mMutex;  // guards mConnections, mBuffers and what they hold
    std::vector<std::shared_ptr<Connection>> mConnections;
    std::vector<std::shared_ptr<Buffer>> mBuffers;
    uint32_t mNextBuffer = 1;
    size_t mBuffersCreated = 0;
    bool mPoolExhausted = false;  // frame thread only: logs once per run of lost frames
};

class LoopbackCameraFeeder;

// init() also starts the feeder into the loopback camera device when there is one (devices: null
// for the kernel's).
class SeqPacketCameraController : public CameraController {
public:
    explicit SeqPacketCameraController(PlatformLogFunction handler,
                                       std::chrono::milliseconds sendBudget = std::chrono::milliseconds(1000),
                                       std::shared_ptr<VideoDeviceIo> devices = nullptr);
    ~SeqPacketCameraController() override;

    void init() override;
    void deinit() override;
    void onFrame(void* frame, unsigned long timestamp) override;

    // The server while init() is in force, for tests.
    CameraFeedServer* server() { return mServer.get(); }
    bool feeding() const { return mFeeder != nullptr; }

private:
    PlatformLogFunction mHandler;
    std::chrono::milliseconds mSendBudget;
    std::shared_ptr<VideoDeviceIo> mDevices;
    // deinit on the main thread may meet a last onFrame on the frame thread. Held only to take or
    // use the server, never while the stop message waits for a slow client.
    std::mutex mServerMutex;
    std::unique_ptr<CameraFeedServer> mServer;
    std::unique_ptr<LoopbackCameraFeeder> mFeeder;  // main thread only; ends before the server
};

}  // namespace SenderSystem
