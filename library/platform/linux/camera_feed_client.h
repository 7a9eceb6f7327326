// The client side of the camera feed: what a virtual camera reads from the service. The loopback
// camera feeder and the tests use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "camera_feed_protocol.h"

namespace SenderSystem {

class CameraFeedClient {
public:
    struct Message {
        uint32_t msgid = 0;
        CameraFrameMessage frame;     // for CAMERA_MSG_FRAME
        std::vector<uint8_t> pixels;  // the memfd's content, for CAMERA_MSG_FRAME
        bool sealed = false;          // the memfd could not be written by anyone
        uint64_t inode = 0;           // tells the service's shared buffers apart
    };

    CameraFeedClient() = default;
    ~CameraFeedClient() { disconnect(); }
    CameraFeedClient(const CameraFeedClient&) = delete;
    CameraFeedClient& operator=(const CameraFeedClient&) = delete;

    bool connectTo(const std::string& path);
    // Sends a message with this id (CAMERA_MSG_CONNECT to start receiving frames).
    bool send(uint32_t msgid);
    // Waits for the next message; false on time-out or when the service has gone. A frame's buffer
    // is handed back once its pixels are copied, unless keepBuffers(true).
    bool receive(Message* out, std::chrono::milliseconds timeout);
    void keepBuffers(bool keep) { mKeep = keep; }
    // Hands a frame's buffer back (by message.frame.buffer).
    bool handBack(uint32_t buffer);
    // Sends bytes as they are, as one message.
    bool sendRaw(const void* data, size_t size);
    void disconnect();
    int socket() const { return mFd; }

private:
    int mFd = -1;
    bool mKeep = false;
};

}  // namespace SenderSystem
