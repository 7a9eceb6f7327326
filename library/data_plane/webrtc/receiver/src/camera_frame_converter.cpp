/*
 * Turns the NV12 picture of a received frame into tightly packed I420 planes and passes them to
 * the camera. The planes live in a member vector that the next conversion reuses, so the receiver
 * of a frame has to copy it or be done with it by then. No lock is taken here: one thread at a
 * time may use a converter.
 */
#include "receiver/camera_frame_converter.h"

#include "libyuv/convert.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

bool CameraFrameConverter::convert(const PixelBufferRef& buffer, SenderSystem::CameraFrame* out) {
    if (!buffer || !out || !IsNV12Format(buffer->pixelFormat())) return false;
    const int width = buffer->width(), height = buffer->height();
    // Halved rounding up, so an odd size keeps its last column and row: 641x361 gives 321x181
    // chroma samples.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    // Packed planes: what the camera feed copies out as it is.
    mPlanes.resize(size_t(width) * height + 2 * size_t(chromaWidth) * chromaHeight);
    uint8_t* y = mPlanes.data();
    uint8_t* u = y + size_t(width) * height;
    uint8_t* v = u + size_t(chromaWidth) * chromaHeight;
    if (buffer->LockBaseAddress(kCVPixelBufferLock_ReadOnly) != kCVReturnSuccess) {
        RTC_LOG(LS_ERROR) << "camera frame: the picture buffer could not be locked";
        return false;
    }
    const int result = libyuv::NV12ToI420(buffer->baseAddressOfPlane(0), int(buffer->bytesPerRowOfPlane(0)),
                                          buffer->baseAddressOfPlane(1), int(buffer->bytesPerRowOfPlane(1)), y, width,
                                          u, chromaWidth, v, chromaWidth, width, height);
    buffer->UnlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    // Checked after the unlock, so a failed conversion does not leave the buffer locked.
    if (result != 0) return false;
    out->width = width;
    out->height = height;
    out->planes[0] = y;
    out->planes[1] = u;
    out->planes[2] = v;
    out->strides[0] = width;
    out->strides[1] = chromaWidth;
    out->strides[2] = chromaWidth;
    return true;
}

void CameraFrameConverter::forward(void* pixelBufferRef, unsigned long timestamp, SenderSystem::CameraController& camera) {
    if (!pixelBufferRef) return;
    if (convert(*static_cast<const PixelBufferRef*>(pixelBufferRef), &mFrame)) camera.onFrame(&mFrame, timestamp);
}

}  // namespace DataPlaneWebrtc
