// The system's devices of one direction as the device layer and the system services number them:
// the direction's default device first (when one is set), then, in the system's order, every
// device with at least one stream buffer in that direction. The default therefore normally stands
// twice: at position 0, which always means "the default", and at its own place.
#pragma once

#include <cstdint>
#include <functional>

#include "audio_device/audio_hardware.h"

namespace audiohal {

// What the walk met, for the caller to log in its own words.
enum class DeviceListEvent {
    DevicesSizeFailed,   // status: the size of the system's device list could not be read (-1)
    NoDevices,           // the system has no device at all (0)
    DeviceCount,         // value: the number of system devices
    DefaultReadFailed,   // status: the default device could not be read (-1)
    DefaultUnknown,      // no default device is set; the list goes on without it
    DevicesReadFailed,   // status: the device list could not be read (-1)
    StreamSizeFailed,    // status: a device's stream configuration size; "!dev" skips it, else -1
    StreamReadFailed,    // status: a device's stream configuration could not be read (-1)
    ListTooShort,        // the caller's list is full (-1)
};
using DeviceListReport = std::function<void(DeviceListEvent event, int64_t value)>;

// Fills ids (room for capacity entries) and returns how many it wrote, or -1 after the event that
// ended it. The list is read anew on every call.
int32_t ListScopedDevices(AudioHardware& hardware, uint32_t scope, AudioDeviceID ids[], uint32_t capacity,
                          const DeviceListReport& report);

}  // namespace audiohal
