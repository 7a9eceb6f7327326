// Copying property values in and out of the hardware layer's untyped buffers, with the size rules
// of the property calls: *size holds the room on entry and the bytes written on return.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "audio_device/audio_hardware.h"

namespace audiohal {

template <typename T>
OSStatus PutProperty(const T& value, uint32_t* size, void* data) {
    if (*size < sizeof(T)) return kAudioHardwareBadPropertySizeError;
    std::memcpy(data, &value, sizeof(T));
    *size = sizeof(T);
    return 0;
}

// Like the platform: a name longer than the room is cut without a terminating zero.
inline OSStatus PutPropertyString(const std::string& text, uint32_t* size, void* data) {
    uint32_t n = std::min<uint32_t>(*size, static_cast<uint32_t>(text.size() + 1));
    std::memcpy(data, text.c_str(), n);
    *size = n;
    return 0;
}

template <typename T>
bool TakeProperty(uint32_t size, const void* data, T* value) {
    if (size != sizeof(T)) return false;
    std::memcpy(value, data, sizeof(T));
    return true;
}

}  // namespace audiohal
