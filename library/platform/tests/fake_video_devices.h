// Video devices as the loopback module would show them, for tests on machines where the module
// cannot be loaded: what QUERYCAP answers, which formats S_FMT takes, and every frame written.
#pragma once

#include <linux/videodev2.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../linux/video_device.h"

namespace platformtest {

class FakeVideoDevices : public SenderSystem::VideoDeviceIo {
public:
    struct Device {
        std::string card;
        uint32_t caps = V4L2_CAP_VIDEO_OUTPUT;
        std::vector<uint32_t> formats = {V4L2_PIX_FMT_YUV420};  // what S_FMT takes; the first is its answer otherwise
        uint32_t rowPadding = 0;   // added to each row's bytes by S_FMT
        bool busy = false;         // S_FMT fails with EBUSY, as while a reader streams
        bool answers = true;       // QUERYCAP works
        bool writesHeld = false;   // write() waits until released, as a writer the system stalls
        // Filled in by the calls.
        std::vector<v4l2_pix_format> formatsSet = {};  // as answered
        v4l2_fract timePerFrame{0, 0};
        std::vector<std::vector<uint8_t>> frames = {};
        int openCount = 0;
    };

    // Adds or replaces the device of a node; remove() takes it away again.
    void add(const std::string& node, Device device);
    void remove(const std::string& node);
    void setBusy(const std::string& node, bool busy);
    void holdWrites(const std::string& node, bool held);
    // A copy of the device as it is now.
    Device device(const std::string& node);
    // Waits until the node's device has received count frames.
    bool waitForFrames(const std::string& node, size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Descriptors open now.
    size_t openDescriptors();

    std::vector<std::string> nodes() override;
    int open(const std::string& node, int flags) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    void close(int fd) override;

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, Device> mDevices;
    std::map<int, std::string> mOpen;
    int mNextFd = 1000;
};

}  // namespace platformtest
