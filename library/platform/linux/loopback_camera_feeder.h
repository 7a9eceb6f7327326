// Writes the camera feed into the loopback device: a client of the feed service, on a thread of its
// own, so that the device's pace never reaches the frame thread (a feeder that falls behind loses
// frames at the service like any other client, and connects again when the service drops it for
// that). The device is told the picture's size and format
// (YUV420, or YUYV when it takes no planar format) before the first frame and whenever the size
// changes; each frame is then one write() of the whole picture.
#pragma once

#include <linux/videodev2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "camera_feed_client.h"
#include "video_device.h"

namespace SenderSystem {

class LoopbackCameraFeeder {
public:
    LoopbackCameraFeeder(std::shared_ptr<VideoDeviceIo> io, std::string device);
    ~LoopbackCameraFeeder();
    LoopbackCameraFeeder(const LoopbackCameraFeeder&) = delete;
    LoopbackCameraFeeder& operator=(const LoopbackCameraFeeder&) = delete;

    // Opens the device and connects to the service; false (nothing started) when either fails.
    bool start(const std::string& servicePath);
    // Ends the thread and closes the device; returns once both are done.
    void stop();

private:
    void run();
    // After the service dropped this client (it fell behind): connects again, a few times a second
    // for a while; false when stopped meanwhile or the service is not there.
    bool reconnect();
    void feed(const CameraFeedClient::Message& message);
    bool negotiate(uint32_t width, uint32_t height, uint32_t fpsNumerator, uint32_t fpsDenominator);
    void pack(const CameraFeedClient::Message& message);

    std::shared_ptr<VideoDeviceIo> mIo;
    std::string mDevice;
    std::string mServicePath;
    int mFd = -1;
    int mWakeFds[2] = {-1, -1};
    CameraFeedClient mClient;
    std::thread mThread;

    // Feeder thread only.
    v4l2_pix_format mFormat{};
    bool mNegotiated = false;
    uint32_t mRefusedWidth = 0, mRefusedHeight = 0;  // the size last refused, so that it is logged once
    bool mWriteFailed = false;                        // logged once per run of failures
    std::vector<uint8_t> mOut;
};

}  // namespace SenderSystem
