/*
 * Plays video output devices in memory, so that a test can see which formats, frame times and
 * frames are handed to them. The test sets devices up by node name; open(), ioctl() and write()
 * act on them and record what arrives, and device() reads the record back. Descriptors map to node
 * names, not to devices, so each use looks the device up again and notices when it has gone. One
 * mutex guards both maps, and one condition variable serves both held writers and a test waiting
 * for frames.
 */
#include "fake_video_devices.h"

#include <errno.h>

#include <algorithm>
#include <cstring>

namespace platformtest {

void FakeVideoDevices::add(const std::string& node, Device device) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDevices[node] = std::move(device);
}

void FakeVideoDevices::remove(const std::string& node) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Descriptors of the node stay in mOpen, and ioctl() and write() on them fail with EBADF until
    // a device of that name is added again.
    mDevices.erase(node);
}

void FakeVideoDevices::setBusy(const std::string& node, bool busy) {
    std::lock_guard<std::mutex> lock(mMutex);
    // An unknown node comes into being here with default settings, since operator[] inserts it.
    mDevices[node].busy = busy;
}

void FakeVideoDevices::holdWrites(const std::string& node, bool held) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDevices[node].writesHeld = held;
    }
    // Notified after the lock is released, so a woken writer can take the mutex at once.
    mChanged.notify_all();
}

FakeVideoDevices::Device FakeVideoDevices::device(const std::string& node) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mDevices.find(node);
    return found == mDevices.end() ? Device() : found->second;
}

bool FakeVideoDevices::waitForFrames(const std::string& node, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The count() test comes first because operator[] would add a device for an unknown node.
    // Waiting gives up the mutex, so write() can append meanwhile.
    return mChanged.wait_for(lock, timeout, [&] { return mDevices.count(node) && mDevices[node].frames.size() >= count; });
}

size_t FakeVideoDevices::openDescriptors() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOpen.size();
}

std::vector<std::string> FakeVideoDevices::nodes() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> result;
    for (const auto& entry : mDevices) result.push_back(entry.first);
    return result;
}

int FakeVideoDevices::open(const std::string& node, int) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mDevices.find(node);
    if (found == mDevices.end()) {
        errno = ENOENT;
        return -1;
    }
    // Counts opens over the device's life; close() does not lower it.
    ++found->second.openCount;
    mOpen[mNextFd] = node;
    return mNextFd++;
}

int FakeVideoDevices::ioctl(int fd, unsigned long request, void* argument) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto open = mOpen.find(fd);
    if (open == mOpen.end() || !mDevices.count(open->second)) {
        errno = EBADF;
        return -1;
    }
    Device& device = mDevices[open->second];
    if (request == VIDIOC_QUERYCAP) {
        if (!device.answers) {
            errno = ENOTTY;
            return -1;
        }
        auto* capability = static_cast<v4l2_capability*>(argument);
        *capability = v4l2_capability{};
        // Copying one byte less than the field holds, into a struct just zeroed, keeps a long name
        // terminated.
        std::strncpy(reinterpret_cast<char*>(capability->driver), "v4l2 loopback", sizeof capability->driver - 1);
        std::strncpy(reinterpret_cast<char*>(capability->card), device.card.c_str(), sizeof capability->card - 1);
        capability->capabilities = device.caps | V4L2_CAP_DEVICE_CAPS;
        capability->device_caps = device.caps;
        return 0;
    }
    if (request == VIDIOC_S_FMT) {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_OUTPUT) {
            errno = EINVAL;
            return -1;
        }
        if (device.busy) {
            errno = EBUSY;
            return -1;
        }
        v4l2_pix_format& pix = format->fmt.pix;
        // Like a driver: a format it does not take is answered with one it does.
        if (std::find(device.formats.begin(), device.formats.end(), pix.pixelformat) == device.formats.end()) {
            pix.pixelformat = device.formats.empty() ? V4L2_PIX_FMT_MJPEG : device.formats.front();
        }
        const uint32_t chromaWidth = (pix.width + 1) / 2, chromaHeight = (pix.height + 1) / 2;
        if (pix.pixelformat == V4L2_PIX_FMT_YUV420) {
            pix.bytesperline = pix.width + device.rowPadding;
            // Each of the two chroma planes has half the padded row length. For 640x480 with
            // rowPadding 32 a row is 672 bytes, so the size is 672 * 480 + 2 * 336 * 240 = 483840.
            pix.sizeimage = pix.bytesperline * pix.height + 2 * (pix.bytesperline / 2) * chromaHeight;
        } else if (pix.pixelformat == V4L2_PIX_FMT_YUYV) {
            // Two pixels share four bytes, so an odd width rounds up: width 5 gives 3 pairs and 12
            // bytes before padding.
            pix.bytesperline = 4 * chromaWidth + device.rowPadding;
            pix.sizeimage = pix.bytesperline * pix.height;
        } else {
            pix.bytesperline = 0;
            pix.sizeimage = pix.width * pix.height;
        }
        device.formatsSet.push_back(pix);
        return 0;
    }
    if (request == VIDIOC_S_PARM) {
        auto* parameters = static_cast<v4l2_streamparm*>(argument);
        device.timePerFrame = parameters->parm.output.timeperframe;
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

ssize_t FakeVideoDevices::write(int fd, const void* data, size_t size) {
    {
        std::unique_lock<std::mutex> lock(mMutex);
        auto open = mOpen.find(fd);
        if (open == mOpen.end() || !mDevices.count(open->second)) {
            errno = EBADF;
            return -1;
        }
        // Copied because the wait below gives up the mutex, and a close() meanwhile would erase
        // the entry that open points to.
        const std::string node = open->second;
        mChanged.wait(lock, [&] { return !mDevices.count(node) || !mDevices[node].writesHeld; });
        if (!mDevices.count(node)) {
            errno = ENODEV;
            return -1;
        }
        auto* bytes = static_cast<const uint8_t*>(data);
        mDevices[node].frames.emplace_back(bytes, bytes + size);
    }
    mChanged.notify_all();
    return static_cast<ssize_t>(size);
}

void FakeVideoDevices::close(int fd) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen.erase(fd);
}

}  // namespace platformtest
