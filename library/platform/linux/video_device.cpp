/*
 * Finds the V4L2 node whose card name contains a given text, and supplies the kernel-backed device
 * access used for it. The search goes through the VideoDeviceIo interface alone, so another
 * implementation can stand in for the kernel. It takes nodes in the order the interface lists
 * them, and the first match wins; an empty result means none matched.
 */
#include "video_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SenderSystem {

namespace {

class SystemVideoDevices : public VideoDeviceIo {
public:
    std::vector<std::string> nodes() override {
        std::vector<std::pair<long, std::string>> found;
        if (DIR* dev = opendir("/dev")) {
            while (dirent* entry = readdir(dev)) {
                const char* name = entry->d_name;
                // The check for an end after "video" is needed because all_of accepts an empty
                // range.
                if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0') continue;
                if (!std::all_of(name + 5, name + std::strlen(name), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                    continue;
                }
                found.emplace_back(std::strtol(name + 5, nullptr, 10), std::string("/dev/") + name);
            }
            closedir(dev);
        }
        // Pairs compare by number first, so video2 comes before video10; sorting the paths as text
        // would reverse them.
        std::sort(found.begin(), found.end());
        std::vector<std::string> result;
        for (auto& entry : found) result.push_back(std::move(entry.second));
        return result;
    }
    int open(const std::string& node, int flags) override { return ::open(node.c_str(), flags | O_CLOEXEC); }
    int ioctl(int fd, unsigned long request, void* argument) override {
        int result;
        // A signal can interrupt the call before it finishes; any other error goes back to the
        // caller with errno set.
        do {
            result = ::ioctl(fd, request, argument);
        } while (result < 0 && errno == EINTR);
        return result;
    }
    ssize_t write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
    void close(int fd) override { ::close(fd); }
};

}  // namespace

std::shared_ptr<VideoDeviceIo> systemVideoDevices() { return std::make_shared<SystemVideoDevices>(); }

std::string findCameraDevice(VideoDeviceIo& io, const std::string& cardName) {
    for (const std::string& node : io.nodes()) {
        // Read-only and non-blocking: asking a real camera its name must not start or hold it.
        int fd = io.open(node, O_RDONLY | O_NONBLOCK);
        if (fd < 0) continue;
        v4l2_capability capability{};
        bool answered = io.ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
        // Closed before the answer is looked at, so no later continue or return can leak the
        // descriptor.
        io.close(fd);
        if (!answered) continue;
        // capabilities covers the whole physical device, device_caps just the opened node, and the
        // latter is filled in only when the flag says so.
        uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
        // With exclusive_caps the loopback device shows output before a writer opens it and capture
        // afterwards: either is the camera.
        if ((caps & (V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_VIDEO_CAPTURE)) == 0) continue;
        auto card = reinterpret_cast<const char*>(capability.card);
        // card is a fixed-size array, so the length is bounded by it rather than by a terminator.
        std::string name(card, strnlen(card, sizeof capability.card));
        if (name.find(cardName) != std::string::npos) return node;
    }
    return std::string();
}

}  // namespace SenderSystem
