// The virtual camera on Linux is a video4linux loopback device whose card name is the camera
// plug-in's: what is written to it, desktop video applications read as a camera. The device calls go
// through VideoDeviceIo so that tests stand in for the kernel module, which they cannot load.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace SenderSystem {

// The card name the loopback device carries (its card_label).
constexpr const char* kCameraCardName = "Pindrel";

class VideoDeviceIo {
public:
    virtual ~VideoDeviceIo() = default;
    // The video device nodes there are now ("/dev/video0", ...), in number order.
    virtual std::vector<std::string> nodes() = 0;
    // As open(2), ioctl(2), write(2) and close(2): -1 with errno set on failure.
    virtual int open(const std::string& node, int flags) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual ssize_t write(int fd, const void* data, size_t size) = 0;
    virtual void close(int fd) = 0;
};

// The kernel's devices under /dev.
std::shared_ptr<VideoDeviceIo> systemVideoDevices();

// The node of the first video device whose card name holds cardName, or "" when there is none.
std::string findCameraDevice(VideoDeviceIo& io, const std::string& cardName = kCameraCardName);

}  // namespace SenderSystem
