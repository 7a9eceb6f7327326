// The virtual camera feed as a local service: a Unix SOCK_SEQPACKET socket in the user's runtime
// folder, served by a thread of its own. Clients connect and send the connect message; each frame
// then reaches them as a sealed memfd with a small header.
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

namespace SenderSystem {

class CameraFeedServer {
public:
    // sendBudget: how long one message may wait for a client that does not read before that client
    // is dropped.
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

private:
    struct Connection;
    void serve();
    void sendToClients(const void* message, size_t size, int fd);
    void closeAll();

    std::chrono::milliseconds mSendBudget;
    std::string mPath;
    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1};
    std::thread mThread;
    std::mutex mMutex;  // guards mConnections
    std::vector<std::shared_ptr<Connection>> mConnections;
};

class SeqPacketCameraController : public CameraController {
public:
    explicit SeqPacketCameraController(PlatformLogFunction handler,
                                       std::chrono::milliseconds sendBudget = std::chrono::milliseconds(1000));
    ~SeqPacketCameraController() override;

    void init() override;
    void deinit() override;
    void onFrame(void* frame, unsigned long timestamp) override;

    // The server while init() is in force, for tests.
    CameraFeedServer* server() { return mServer.get(); }

private:
    PlatformLogFunction mHandler;
    std::chrono::milliseconds mSendBudget;
    // deinit on the main thread may meet a last onFrame on the frame thread.
    std::mutex mServerMutex;
    std::unique_ptr<CameraFeedServer> mServer;
};

}  // namespace SenderSystem
