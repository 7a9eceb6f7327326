// One moderation thumbnail as it travels up from the data plane to the component that decodes it.
#pragma once

#include <cstdint>

namespace DataPlaneWebrtc {

// A plain record: copying it copies the pointer, not the bytes. `data` was allocated with new[] for
// `size` + 1 bytes; the last consumer of the list it arrives in frees it with delete[] (nothing
// between the channel and that consumer frees a buffer).
struct ThumbnailData {
    int32_t size;
    char* data;
};

}  // namespace DataPlaneWebrtc
