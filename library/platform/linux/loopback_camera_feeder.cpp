/*
 * Carries I420 camera frames from the feed service to a video output device. start() opens the
 * device, connects the client and makes a wake pipe before the thread exists. run() then waits on
 * pipe and socket together and hands each frame to feed(), which settles a format with the device
 * when the size is new, lays the picture out in mOut and writes it. The format state belongs to
 * that thread alone and so needs no lock. stop() wakes and joins the thread before it closes the
 * descriptors the thread polls.
 */
#include "loopback_camera_feeder.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform_log.h"

using SenderPlatform::platformLog;

namespace SenderSystem {

namespace {

// Borrowed pointers into the message's pixels: they hold only as long as the message does.
struct Planes {
    const uint8_t* data[3];
    uint32_t strides[3];
};

// The frame's planes inside its message, or false when the header points outside the pixels.
bool planesOf(const CameraFeedClient::Message& message, Planes* planes) {
    const CameraFrameMessage& frame = message.frame;
    if (frame.format != kCameraFormatI420 || frame.width == 0 || frame.height == 0) return false;
    // Chroma is halved rounding up, so that an odd edge keeps its colour: a 5x3 picture has 3x2
    // chroma planes.
    const uint64_t chromaWidth = (frame.width + 1) / 2, chromaHeight = (frame.height + 1) / 2;
    const uint64_t widths[3] = {frame.width, chromaWidth, chromaWidth};
    const uint64_t heights[3] = {frame.height, chromaHeight, chromaHeight};
    for (int p = 0; p < 3; ++p) {
        if (frame.strides[p] < widths[p]) return false;
        // The last row counts only its width, not its stride: 3 rows of 5 bytes with stride 8 end
        // at 8 * 2 + 5 = 21. The cast keeps the product from wrapping in 32 bits before the
        // comparison.
        uint64_t end = frame.offsets[p] + static_cast<uint64_t>(frame.strides[p]) * (heights[p] - 1) + widths[p];
        if (end > message.pixels.size()) return false;
        planes->data[p] = message.pixels.data() + frame.offsets[p];
        planes->strides[p] = frame.strides[p];
    }
    return true;
}

const char* formatName(uint32_t format) { return format == V4L2_PIX_FMT_YUV420 ? "YUV420" : "YUYV"; }

}  // namespace

LoopbackCameraFeeder::LoopbackCameraFeeder(std::shared_ptr<VideoDeviceIo> io, std::string device)
    : mIo(std::move(io)), mDevice(std::move(device)) {}

LoopbackCameraFeeder::~LoopbackCameraFeeder() { stop(); }

bool LoopbackCameraFeeder::start(const std::string& servicePath) {
    // The thread stays joinable until stop() joins it, even after run() has returned by itself, so
    // a new start needs a stop() first.
    if (mThread.joinable()) return true;
    mServicePath = servicePath;
    mFd = mIo->open(mDevice, O_RDWR);
    if (mFd < 0) {
        platformLog("camera device %s cannot be opened: %s", mDevice.c_str(), std::strerror(errno));
        return false;
    }
    // Any of these may fail with the earlier ones done; stop() undoes whatever was reached, since
    // descriptors not yet opened are still -1.
    if (!mClient.connectTo(servicePath) || !mClient.send(CAMERA_MSG_CONNECT) ||
        pipe2(mWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        platformLog("%s", "camera feeder cannot reach the camera service");
        stop();
        return false;
    }
    platformLog("camera feeder writing to %s", mDevice.c_str());
    // Started last: run() reads the descriptors and the client without a lock.
    mThread = std::thread([this] { run(); });
    return true;
}

void LoopbackCameraFeeder::stop() {
    if (mThread.joinable()) {
        char wake = 1;
        // The byte is never read, so the pipe stays readable and ends whichever wait comes next,
        // in run() or in reconnect().
        ssize_t ignored = ::write(mWakeFds[1], &wake, 1);
        (void)ignored;
        mThread.join();
    }
    mClient.disconnect();
    // Setting each descriptor to -1 lets stop() run again, as it does when the destructor follows
    // an explicit stop.
    for (int& fd : mWakeFds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (mFd >= 0) mIo->close(mFd);
    mFd = -1;
}

void LoopbackCameraFeeder::run() {
    bool stopped = false;  // the service said the feed ends
    for (;;) {
        // The socket is asked for on each pass, because reconnect() may have replaced the
        // connection.
        pollfd fds[2] = {{mWakeFds[0], POLLIN, 0}, {mClient.socket(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the socket, so that a stop wins over waiting frames.
        if (fds[0].revents != 0) return;
        if (fds[1].revents == 0) continue;
        CameraFeedClient::Message message;
        // Receiving comes before the hangup flags are judged, so a stop message queued ahead of
        // the hangup can still be seen. A failed receive without those flags only leads back to
        // the poll.
        if (!mClient.receive(&message, std::chrono::milliseconds(0))) {
            if (fds[1].revents & (POLLHUP | POLLERR)) {
                // Without its stop the service dropped this client for falling behind (a second the
                // system gave this thread no time): the camera goes on once the thread is back.
                if (!stopped && reconnect()) continue;
                platformLog("%s", "camera service gone: camera feeder ends");
                return;
            }
            continue;
        }
        if (message.msgid == CAMERA_MSG_FRAME) feed(message);
        if (message.msgid == CAMERA_MSG_STOP) stopped = true;
    }
}

bool LoopbackCameraFeeder::reconnect() {
    mClient.disconnect();
    platformLog("%s", "camera feeder dropped by the camera service: connecting again");
    for (int attempt = 0; attempt < 20; ++attempt) {
        pollfd wake{mWakeFds[0], POLLIN, 0};
        // The wait on the wake pipe doubles as the pause between attempts: 20 times 100 ms, about
        // two seconds besides the connecting itself.
        if (poll(&wake, 1, 100) != 0) return false;  // stopped (or the pipe broke)
        if (mClient.connectTo(mServicePath) && mClient.send(CAMERA_MSG_CONNECT)) return true;
        mClient.disconnect();
    }
    return false;
}

// S_FMT may answer with another format or size than asked: only what was asked is accepted.
bool LoopbackCameraFeeder::negotiate(uint32_t width, uint32_t height, uint32_t fpsNumerator, uint32_t fpsDenominator) {
    // In order of preference: YUV420 has the frame's own plane layout and is copied row by row,
    // while YUYV must be interleaved.
    for (uint32_t pixelFormat : {V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_YUYV}) {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        v4l2_pix_format& pix = format.fmt.pix;
        pix.width = width;
        pix.height = height;
        pix.pixelformat = pixelFormat;
        pix.field = V4L2_FIELD_NONE;
        const uint32_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
        // For 5x3, YUV420 asks for 5 bytes a line and 15 + 2 * 3 * 2 = 27 in all; YUYV, with 4
        // bytes per pixel pair, for 12 a line and 36 in all.
        pix.bytesperline = pixelFormat == V4L2_PIX_FMT_YUV420 ? width : 4 * chromaWidth;
        pix.sizeimage = pixelFormat == V4L2_PIX_FMT_YUV420 ? width * height + 2 * chromaWidth * chromaHeight
                                                          : pix.bytesperline * height;
        pix.colorspace = V4L2_COLORSPACE_SRGB;
        if (mIo->ioctl(mFd, VIDIOC_S_FMT, &format) != 0) continue;
        if (pix.pixelformat != pixelFormat || pix.width != width || pix.height != height) continue;
        // The rows the device asks for must hold a row of the picture, and its image all of them.
        uint64_t needed;
        if (pixelFormat == V4L2_PIX_FMT_YUV420) {
            // A chroma row gets half the luma stride: width 5 with stride 5 leaves 2 bytes for 3
            // samples and is passed over, stride 6 is enough.
            if (pix.bytesperline < width || pix.bytesperline / 2 < chromaWidth) continue;
            needed = static_cast<uint64_t>(pix.bytesperline) * height + 2ull * (pix.bytesperline / 2) * chromaHeight;
        } else {
            if (pix.bytesperline < 4 * chromaWidth) continue;
            needed = static_cast<uint64_t>(pix.bytesperline) * height;
        }
        // The upper limit of 1 GiB bounds what pack() allocates for mOut.
        if (pix.sizeimage < needed || pix.sizeimage > (1u << 30)) continue;
        // The device's answer is kept, not the request: pack() follows its stride and image size.
        mFormat = pix;
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        // A time per frame is the inverse of a rate, hence the swap: 30/1 frames a second becomes
        // 1/30 second.
        parameters.parm.output.timeperframe.numerator = fpsDenominator;
        parameters.parm.output.timeperframe.denominator = fpsNumerator;
        mIo->ioctl(mFd, VIDIOC_S_PARM, &parameters);  // a device without a rate setting still plays
        platformLog("camera device %s set to %ux%u %s", mDevice.c_str(), width, height, formatName(pixelFormat));
        return true;
    }
    return false;
}

// Relies on feed() having checked the layout and matched mFormat to the frame's size; nothing is
// checked again here.
void LoopbackCameraFeeder::pack(const CameraFeedClient::Message& message) {
    Planes in;
    planesOf(message, &in);
    const uint32_t width = mFormat.width, height = mFormat.height;
    const uint32_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const uint32_t stride = mFormat.bytesperline;
    // Zeroes fill the padding after rows and planes, and the buffer has exactly the image size the
    // device gave.
    mOut.assign(mFormat.sizeimage, 0);
    if (mFormat.pixelformat == V4L2_PIX_FMT_YUV420) {
        uint8_t* planes[3] = {mOut.data(), mOut.data() + static_cast<size_t>(stride) * height,
                              mOut.data() + static_cast<size_t>(stride) * height + static_cast<size_t>(stride / 2) * chromaHeight};
        const uint32_t strides[3] = {stride, stride / 2, stride / 2};
        const uint32_t widths[3] = {width, chromaWidth, chromaWidth};
        const uint32_t heights[3] = {height, chromaHeight, chromaHeight};
        for (int p = 0; p < 3; ++p) {
            for (uint32_t row = 0; row < heights[p]; ++row) {
                std::memcpy(planes[p] + static_cast<size_t>(row) * strides[p], in.data[p] + static_cast<size_t>(row) * in.strides[p],
                            widths[p]);
            }
        }
        return;
    }
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = in.data[0] + static_cast<size_t>(row) * in.strides[0];
        // One chroma row serves two picture rows: rows 2 and 3 both take chroma row 1.
        const uint8_t* u = in.data[1] + static_cast<size_t>(row / 2) * in.strides[1];
        const uint8_t* v = in.data[2] + static_cast<size_t>(row / 2) * in.strides[2];
        uint8_t* out = mOut.data() + static_cast<size_t>(row) * stride;
        for (uint32_t pair = 0; pair < chromaWidth; ++pair) {
            const uint32_t x = 2 * pair;
            out[4 * pair] = y[x];
            out[4 * pair + 1] = u[pair];
            out[4 * pair + 2] = x + 1 < width ? y[x + 1] : y[x];  // an odd width repeats its last pixel
            out[4 * pair + 3] = v[pair];
        }
    }
}

void LoopbackCameraFeeder::feed(const CameraFeedClient::Message& message) {
    Planes planes;
    if (!planesOf(message, &planes)) {
        platformLog("%s", "camera frame with a broken layout dropped");
        return;
    }
    const uint32_t width = message.frame.width, height = message.frame.height;
    if (!mNegotiated || mFormat.width != width || mFormat.height != height) {
        if (!negotiate(width, height, message.frame.fpsNumerator, message.frame.fpsDenominator)) {
            // A device that is being read may refuse a new size until its reader lets go: asked again
            // with every frame, told in the log once.
            if (width != mRefusedWidth || height != mRefusedHeight) {
                platformLog("camera device %s takes %ux%u neither as YUV420 nor as YUYV: frames dropped", mDevice.c_str(),
                            width, height);
            }
            mRefusedWidth = width;
            mRefusedHeight = height;
            // The refused attempts may have changed the device's format, so even a return to the
            // earlier size negotiates again.
            mNegotiated = false;
            return;
        }
        mNegotiated = true;
        // Zero matches no frame, as planesOf() refuses empty sizes; the next refusal is therefore
        // logged again.
        mRefusedWidth = mRefusedHeight = 0;
    }
    pack(message);
    ssize_t written = mIo->write(mFd, mOut.data(), mOut.size());
    if (written != static_cast<ssize_t>(mOut.size())) {
        if (!mWriteFailed) {
            platformLog("camera device %s write failed: %s", mDevice.c_str(), written < 0 ? std::strerror(errno) : "short write");
        }
        mWriteFailed = true;
        return;
    }
    mWriteFailed = false;
}

}  // namespace SenderSystem
