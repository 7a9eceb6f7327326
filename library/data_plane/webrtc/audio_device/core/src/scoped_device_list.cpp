/*
 * Builds the list of devices that have streams in one scope and puts the system's default device
 * for that direction first. It reads the whole device list, then the default, then asks each
 * listed device for its stream configuration and keeps those with at least one buffer. Errors go
 * to the report callback and return -1; otherwise the result is the number of ids written.
 */
#include "audio_device/scoped_device_list.h"

#include <algorithm>
#include <vector>

namespace audiohal {

int32_t ListScopedDevices(AudioHardware& hardware, uint32_t scope, AudioDeviceID ids[], uint32_t capacity,
                          const DeviceListReport& report) {
    const AudioObjectPropertyAddress devices = {kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal,
                                                kAudioObjectPropertyElementMaster};
    uint32_t size = 0;
    OSStatus err = hardware.GetPropertyDataSize(kAudioObjectSystemObject, devices, &size);
    if (err != 0) {
        report(DeviceListEvent::DevicesSizeFailed, err);
        return -1;
    }
    if (size == 0) {
        report(DeviceListEvent::NoDevices, 0);
        return 0;
    }
    const uint32_t numberDevices = size / sizeof(AudioDeviceID);
    report(DeviceListEvent::DeviceCount, numberDevices);
    std::vector<AudioDeviceID> deviceIds(numberDevices);

    uint32_t count = 0;
    // Any scope other than output selects the default input device.
    const AudioObjectPropertyAddress defaultAddress = {
        scope == kAudioDevicePropertyScopeOutput ? kAudioHardwarePropertyDefaultOutputDevice
                                                 : kAudioHardwarePropertyDefaultInputDevice,
        kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMaster};
    AudioDeviceID defaultId = kAudioObjectUnknown;
    uint32_t defaultSize = sizeof(defaultId);
    err = hardware.GetPropertyData(kAudioObjectSystemObject, defaultAddress, &defaultSize, &defaultId);
    if (err != 0) {
        report(DeviceListEvent::DefaultReadFailed, err);
        return -1;
    }
    if (defaultId != kAudioObjectUnknown) {
        // Never past the caller's list, not even for the default.
        if (capacity == 0) {
            report(DeviceListEvent::ListTooShort, 0);
            return -1;
        }
        // The loop below does not skip the default, so it appears again at its own place: with
        // devices 100 and 101 both usable and 101 the default, ids becomes 101, 100, 101 and the
        // result is 3.
        ids[count++] = defaultId;
    } else {
        report(DeviceListEvent::DefaultUnknown, 0);
    }

    // Goes in as the bytes deviceIds can hold and comes back as the bytes filled, which then
    // bounds the loop.
    uint32_t listSize = size;
    err = hardware.GetPropertyData(kAudioObjectSystemObject, devices, &listSize, deviceIds.data());
    if (err != 0) {
        report(DeviceListEvent::DevicesReadFailed, err);
        return -1;
    }
    // The list may have shrunk between the two reads.
    const uint32_t listed = std::min<uint32_t>(numberDevices, listSize / sizeof(AudioDeviceID));

    const AudioObjectPropertyAddress streams = {kAudioDevicePropertyStreamConfiguration, scope, 0};
    for (uint32_t i = 0; i < listed; ++i) {
        size = 0;
        err = hardware.GetPropertyDataSize(deviceIds[i], streams, &size);
        if (err != 0) {
            report(DeviceListEvent::StreamSizeFailed, err);
            if (err == kAudioHardwareBadDeviceError) continue;  // the device went away meanwhile
            return -1;
        }
        // Room for one buffer even when the reported size is smaller, and zero-filled, so
        // mNumberBuffers can be read and counts as 0 if the call fills nothing.
        std::vector<uint8_t> storage(std::max<uint32_t>(size, AudioBufferListSize(1)));
        auto* bufferList = reinterpret_cast<AudioBufferList*>(storage.data());
        uint32_t readSize = static_cast<uint32_t>(storage.size());
        err = hardware.GetPropertyData(deviceIds[i], streams, &readSize, bufferList);
        if (err != 0) {
            report(DeviceListEvent::StreamReadFailed, err);
            return -1;
        }
        if (bufferList->mNumberBuffers > 0) {
            if (count >= capacity) {
                report(DeviceListEvent::ListTooShort, 0);
                return -1;
            }
            ids[count++] = deviceIds[i];
        }
    }
    return static_cast<int32_t>(count);
}

}  // namespace audiohal
