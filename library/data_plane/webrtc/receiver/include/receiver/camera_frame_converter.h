// The seam between the received picture and the virtual camera: the sink hands up its NV12 pixel
// buffer (full range), the camera controller reads an I420 CameraFrame. The one conversion between
// the two is here, on the receiving side, so that the platform layer never sees a WebRTC or codec
// type.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/pixel_buffer.h"
#include "platform/camera_controller.h"

namespace DataPlaneWebrtc {

class CameraFrameConverter {
public:
    // Reads the buffer (NV12, any size) into I420 planes of its own and describes them in *out;
    // they stay valid until the next call. False, with *out untouched, when there is no buffer,
    // it is not NV12 or it cannot be locked.
    bool convert(const PixelBufferRef& buffer, SenderSystem::CameraFrame* out);

    // What the data plane's frame callback does with the sink's picture (the address of its
    // PixelBufferRef): converted and handed to the camera, on the calling thread.
    void forward(void* pixelBufferRef, unsigned long timestamp, SenderSystem::CameraController& camera);

private:
    std::vector<uint8_t> mPlanes;
    SenderSystem::CameraFrame mFrame;
};

}  // namespace DataPlaneWebrtc
