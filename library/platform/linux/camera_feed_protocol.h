// The messages between the camera feed service and its clients (the virtual camera's side). One
// message per SOCK_SEQPACKET packet, numbers in host byte order. Shared by the service and the client.
#pragma once

#include <cstdint>
#include <string>

namespace SenderSystem {

// The service's socket is named after the service and lives in the user's runtime folder.
constexpr const char* kCameraServiceName = "com.vorune.pindrel.server";

enum CameraMessageId : uint32_t {
    CAMERA_MSG_CONNECT = 1,  // client -> service: send me frames
    CAMERA_MSG_FRAME = 2,    // service -> client: CameraFrameMessage, plus the frame's memfd
    CAMERA_MSG_STOP = 3,     // service -> client: the feed ends
    CAMERA_MSG_RELEASE = 4,  // client -> service: CameraReleaseMessage, done with a frame's buffer
};

constexpr uint32_t kCameraFormatI420 = 0x30323449;  // 'I420'

// The pixels are in one of the service's shared buffers, a memfd (SCM_RIGHTS) sealed so that clients
// can only map it read-only. The service writes a buffer again only once every client it went to has
// handed it back, so a client reads it, then releases it by its number.
struct CameraFrameMessage {
    uint32_t msgid = CAMERA_MSG_FRAME;
    uint32_t format = kCameraFormatI420;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t timestamp = 0;
    uint32_t fpsNumerator = 30;
    uint32_t fpsDenominator = 1;
    uint32_t strides[3] = {0, 0, 0};
    uint32_t offsets[3] = {0, 0, 0};
    uint64_t size = 0;  // bytes of the frame, from the start of the memfd
    uint32_t buffer = 0;  // the buffer's number, for CAMERA_MSG_RELEASE
    uint32_t reserved = 0;
};

struct CameraReleaseMessage {
    uint32_t msgid = CAMERA_MSG_RELEASE;
    uint32_t buffer = 0;
};

// "$XDG_RUNTIME_DIR/<service name>", or "" when there is no usable runtime folder (unset, not a
// folder, not ours, or open to other users).
std::string cameraServicePath();

}  // namespace SenderSystem
