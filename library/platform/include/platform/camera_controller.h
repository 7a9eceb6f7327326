// The feed to the virtual camera: every received meeting frame goes to each connected camera client.
#pragma once

#include <cstdint>

namespace SenderSystem {

// One received frame, lent for the duration of onFrame. Planar I420: Y at full size, U and V at half
// width and half height (rounded up).
struct CameraFrame {
    int width = 0;
    int height = 0;
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

class CameraController {
public:
    virtual ~CameraController() = default;
    // Starts serving camera clients; called on the main thread.
    virtual void init() = 0;
    // Tells every client that the feed ends and stops serving; called on the main thread.
    virtual void deinit() = 0;
    // Sends the frame (a CameraFrame*) with its timestamp to every connected client. Called on the
    // media engine's frame thread; waits for no client: one that cannot take the frame at once loses
    // it, and one that loses frames for too long is dropped.
    virtual void onFrame(void* frame, unsigned long timestamp) = 0;
};

}  // namespace SenderSystem
