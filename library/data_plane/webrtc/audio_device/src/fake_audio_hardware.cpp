/*
 * Simulates the audio hardware layer in memory, so that tests can set up devices, make chosen
 * calls fail and drive audio by hand. Property calls first look for a programmed failure
 * (HasProperty doesn't), then find the device and its input or output side, then read or change
 * the stored values. One recursive mutex guards the state, but listeners and I/O procedures are
 * called with it released. Nothing happens by itself: changing a device notifies nobody until
 * Notify is called, and a started I/O procedure runs only when RunCycle is called.
 */
#include "audio_device/fake_audio_hardware.h"

#include <algorithm>
#include <cstring>

#include "property_data.h"

namespace audiohal {

// Describes packed, interleaved 32-bit float with one frame per packet, so packet and frame sizes
// are equal: 2 channels give 8 bytes for both.
AudioStreamBasicDescription FloatFormat(double sampleRate, uint32_t channels) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kLinearPCMFormatFlagIsPacked;
    format.mBytesPerPacket = 4 * channels;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4 * channels;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// A side given zero channels keeps its default state; the other gets one buffer holding all its
// channels.
FakeDevice FakeDevice::Make(const std::string& name, uint32_t inputChannels, uint32_t outputChannels,
                            double sampleRate) {
    FakeDevice device;
    device.name = name;
    auto makeSide = [&](FakeSide& side, uint32_t channels) {
        if (channels == 0) return;
        side.buffers = 1;
        side.format = FloatFormat(sampleRate, channels);
        // Element 0 is the master and elements 1 to n are the channels, so a stereo side has three
        // volume controls. Mute exists on the master element only.
        side.volume.assign(channels + 1, FakeControl{true, true, 1.0f});
        side.mute.assign(1, FakeControl{true, true, 0.0f});
        side.latency = 0;
    };
    makeSide(device.input, inputChannels);
    makeSide(device.output, outputChannels);
    return device;
}

// Stores a copy, so later edits to the caller's object have no effect; change the stored device
// through Device(). Ids come from a counter and a removed device's id isn't handed out again by
// it.
AudioDeviceID FakeAudioHardware::AddDevice(const FakeDevice& device) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AudioDeviceID id = mNextId++;
    mDevices.emplace_back(id, device);
    return id;
}

// Listeners and I/O procedures registered for the device stay, so they can still be removed or
// destroyed afterwards. To simulate a device that is known but gone, clear its alive flag instead.
// An unknown id changes nothing.
void FakeAudioHardware::RemoveDevice(AudioDeviceID id) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mDevices.erase(std::remove_if(mDevices.begin(), mDevices.end(), [&](const auto& d) { return d.first == id; }),
                   mDevices.end());
    // Zero stands for no default device.
    if (mDefaultInput == id) mDefaultInput = 0;
    if (mDefaultOutput == id) mDefaultOutput = 0;
}

// The pointer leads into the stored list and is used after the lock is released. Don't keep it
// across AddDevice or RemoveDevice, which may move the entries. A device that is not alive is
// still returned; side() is what rejects those.
FakeDevice* FakeAudioHardware::Device(AudioDeviceID id) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& entry : mDevices) {
        if (entry.first == id) return &entry.second;
    }
    return nullptr;
}

// Stores the id unchecked, so a test can make a missing device the default. The same change
// through SetPropertyData is validated.
void FakeAudioHardware::SetDefaultDevice(bool input, AudioDeviceID id) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    (input ? mDefaultInput : mDefaultOutput) = id;
}

AudioDeviceID FakeAudioHardware::DefaultDevice(bool input) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return input ? mDefaultInput : mDefaultOutput;
}

// The key leaves out scope and element, so a failure set for volume hits both sides and every
// channel. It stays until ClearFailures, and a second call with the same key replaces the status.
// A status of 0 makes the call report success without doing its work.
void FakeAudioHardware::Fail(AudioObjectID object, uint32_t selector, OSStatus status, Call call) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFailures[{object, selector, call}] = status;
}

// Kept apart from the failure map, so ClearFailures doesn't touch it; pass 0 to let devices start
// again.
void FakeAudioHardware::FailDeviceStart(OSStatus status) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mStartFailure = status;
}

void FakeAudioHardware::ClearFailures() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFailures.clear();
}

// The caller must hold the lock. Every lookup also counts as one hardware call, whether or not it
// fails, so call this exactly once per operation. The status is written only when a failure
// matches.
bool FakeAudioHardware::failure(AudioObjectID object, uint32_t selector, Call call, OSStatus* status) const {
    ++mCalls;
    auto it = mFailures.find({object, selector, call});
    if (it == mFailures.end()) return false;
    *status = it->second;
    return true;
}

// Only the first address selects the listeners, by selector alone, yet each one receives the whole
// list. With addresses for A then B, a listener registered for B is not called. Delivery is on the
// calling thread.
void FakeAudioHardware::Notify(AudioObjectID object, const std::vector<AudioObjectPropertyAddress>& addresses) {
    if (addresses.empty()) return;
    // Copying the matches first lets a listener add or remove listeners without upsetting the
    // loop, and lets it wait for another thread that needs the lock. A listener removed after the
    // copy is still called this once.
    std::vector<Listener> targets;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (const auto& listener : mListeners) {
            if (listener.object == object && listener.address.mSelector == addresses[0].mSelector)
                targets.push_back(listener);
        }
    }
    for (const auto& listener : targets) {
        listener.proc(object, static_cast<uint32_t>(addresses.size()), addresses.data(), listener.clientData);
    }
}

// Ignores scope and element and counts duplicates, so the same registration made twice gives 2.
int FakeAudioHardware::ListenerCount(AudioObjectID object, uint32_t selector) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(std::count_if(mListeners.begin(), mListeners.end(), [&](const Listener& l) {
        return l.object == object && l.address.mSelector == selector;
    }));
}

// Covers the property, listener, I/O procedure and unload operations, including those that failed.
// The test controls and HardwareModel are not counted.
int FakeAudioHardware::CallCount() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mCalls;
}

int FakeAudioHardware::UnloadCount() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mUnloads;
}

void FakeAudioHardware::SetHardwareModel(const std::string& model, int result) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mModel = model;
    mModelResult = result;
}

// The caller must hold the lock. A device that is not alive gives the same error as a missing one,
// and a scope other than input or output gives the unknown-property error. The status is written
// only when null is returned.
FakeSide* FakeAudioHardware::side(AudioObjectID object, uint32_t scope, OSStatus* status) {
    // Device() takes the mutex again, which works only because it is recursive.
    FakeDevice* device = Device(object);
    if (device == nullptr || !device->alive) {
        *status = kAudioHardwareBadDeviceError;
        return nullptr;
    }
    if (scope == kAudioDevicePropertyScopeInput) return &device->input;
    if (scope == kAudioDevicePropertyScopeOutput) return &device->output;
    *status = kAudioHardwareUnknownPropertyError;
    return nullptr;
}

// Null means the selector has no per-element controls, and callers then go on to their other
// cases.
std::vector<FakeControl>* FakeAudioHardware::controls(FakeSide* s, uint32_t selector) {
    if (selector == kAudioDevicePropertyVolumeScalar) return &s->volume;
    if (selector == kAudioDevicePropertyMute) return &s->mute;
    return nullptr;
}

// Programmed failures don't apply here. The system object answers yes to any selector, and a
// device answers no outside the input and output scopes.
bool FakeAudioHardware::HasProperty(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mCalls;
    if (object == kAudioObjectSystemObject) return true;
    OSStatus status = 0;
    FakeSide* s = side(object, address.mScope, &status);
    if (s == nullptr) return false;
    if (auto* list = controls(s, address.mSelector)) {
        // A stereo side built by Make has volume elements 0 to 2, so element 3 is absent, as is
        // mute on element 1.
        return address.mElement < list->size() && (*list)[address.mElement].present;
    }
    switch (address.mSelector) {
        case kAudioDevicePropertyHogMode: return s->hasHogMode;
        case kAudioDevicePropertyDataSource: return s->hasDataSource;
        case kAudioDevicePropertyStreamFormat: return s->buffers > 0;
        // Yes for any other selector, so it doesn't promise that GetPropertyData will answer.
        default: return true;
    }
}

OSStatus FakeAudioHardware::IsPropertySettable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                               bool* settable) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::Settable, &status)) return status;
    FakeSide* s = side(object, address.mScope, &status);
    if (s == nullptr) return status;
    auto* list = controls(s, address.mSelector);
    // Selectors other than volume and mute are reported as not settable, with a success status.
    if (list == nullptr) {
        *settable = false;
        return 0;
    }
    if (address.mElement >= list->size() || !(*list)[address.mElement].present)
        return kAudioHardwareUnknownPropertyError;
    *settable = (*list)[address.mElement].settable;
    return 0;
}

// Only the variable-length answers, the device list and the stream configuration, have a size
// here.
OSStatus FakeAudioHardware::GetPropertyDataSize(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                uint32_t* size) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::Size, &status)) return status;
    if (object == kAudioObjectSystemObject && address.mSelector == kAudioHardwarePropertyDevices) {
        uint32_t alive = 0;
        // Counts the same devices that GetPropertyData lists, so a buffer of this size fits unless
        // a device appears in between. Three devices with one not alive give room for two ids.
        for (const auto& d : mDevices) alive += d.second.alive ? 1 : 0;
        *size = alive * sizeof(AudioDeviceID);
        return 0;
    }
    if (address.mSelector == kAudioDevicePropertyStreamConfiguration) {
        FakeSide* s = side(object, address.mScope, &status);
        if (s == nullptr) return status;
        *size = AudioBufferListSize(s->buffers);
        return 0;
    }
    return kAudioHardwareUnknownPropertyError;
}

namespace {

}  // namespace

// For the lists built here, size is the buffer's capacity on entry and the bytes written on
// return. A buffer that is too small is refused before anything is written.
OSStatus FakeAudioHardware::GetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            uint32_t* size, void* data) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::Get, &status)) return status;
    if (object == kAudioObjectSystemObject) {
        switch (address.mSelector) {
            case kAudioHardwarePropertyDevices: {
                std::vector<AudioDeviceID> ids;
                for (const auto& d : mDevices) {
                    if (d.second.alive) ids.push_back(d.first);
                }
                uint32_t bytes = static_cast<uint32_t>(ids.size() * sizeof(AudioDeviceID));
                if (*size < bytes) return kAudioHardwareBadPropertySizeError;
                if (!ids.empty()) std::memcpy(data, ids.data(), bytes);
                *size = bytes;
                return 0;
            }
            case kAudioHardwarePropertyDefaultInputDevice: return PutProperty(mDefaultInput, size, data);
            case kAudioHardwarePropertyDefaultOutputDevice: return PutProperty(mDefaultOutput, size, data);
            default: return kAudioHardwareUnknownPropertyError;
        }
    }
    FakeDevice* device = Device(object);
    // Must come before side(), which turns a device that is not alive into an error; the answer 0
    // could then never be given. It also makes the question work in any scope.
    if (address.mSelector == kAudioDevicePropertyDeviceIsAlive) {
        if (device == nullptr) return kAudioHardwareBadDeviceError;
        return PutProperty(static_cast<uint32_t>(device->alive ? 1 : 0), size, data);
    }
    FakeSide* s = side(object, address.mScope, &status);
    if (s == nullptr) return status;
    if (auto* list = controls(s, address.mSelector)) {
        if (address.mElement >= list->size() || !(*list)[address.mElement].present)
            return kAudioHardwareUnknownPropertyError;
        float value = (*list)[address.mElement].value;
        // Mute is kept as a float like the other controls but handed out as a 32-bit 0 or 1.
        if (address.mSelector == kAudioDevicePropertyMute) return PutProperty(static_cast<uint32_t>(value != 0.0f), size, data);
        return PutProperty(value, size, data);
    }
    switch (address.mSelector) {
        // Channels are split evenly over the buffers: 4 channels in 2 buffers give 2 each. A side
        // without buffers succeeds with an empty list, whereas its stream format is an error.
        case kAudioDevicePropertyStreamConfiguration: {
            uint32_t bytes = AudioBufferListSize(s->buffers);
            if (*size < bytes) return kAudioHardwareBadPropertySizeError;
            auto* list = static_cast<AudioBufferList*>(data);
            list->mNumberBuffers = s->buffers;
            for (uint32_t i = 0; i < s->buffers; ++i) {
                list->mBuffers[i] = AudioBuffer{s->format.mChannelsPerFrame / std::max<uint32_t>(1, s->buffers), 0,
                                                nullptr};
            }
            *size = bytes;
            return 0;
        }
        case kAudioDevicePropertyDeviceName: return PutPropertyString(device->name, size, data);
        case kAudioDevicePropertyDeviceManufacturer: return PutPropertyString(device->manufacturer, size, data);
        // Without a UID of its own, a device named "Mic" answers "fake-Mic". Devices sharing a
        // name then share a UID, so set one where they must differ.
        case kAudioDevicePropertyDeviceUID: return PutPropertyString(device->uid.empty() ? "fake-" + device->name : device->uid, size, data);
        case kAudioDevicePropertyStreamFormat:
            if (s->buffers == 0) return kAudioHardwareUnknownPropertyError;
            return PutProperty(s->format, size, data);
        case kAudioDevicePropertyHogMode:
            if (!s->hasHogMode) return kAudioHardwareUnknownPropertyError;
            return PutProperty(s->hogPid, size, data);
        case kAudioDevicePropertyDataSource:
            if (!s->hasDataSource) return kAudioHardwareUnknownPropertyError;
            return PutProperty(s->dataSource, size, data);
        case kAudioDevicePropertyBufferSizeRange: return PutProperty(s->bufferSizeRange, size, data);
        case kAudioDevicePropertyBufferSize: return PutProperty(s->bufferSize, size, data);
        case kAudioDevicePropertyLatency: return PutProperty(s->latency, size, data);
        // The device's own id serves as its stream id, so a later question about the stream, such
        // as its latency, reaches the same device and side.
        case kAudioDevicePropertyStreams: return PutProperty(static_cast<AudioStreamID>(object), size, data);
        default: return kAudioHardwareUnknownPropertyError;
    }
}

// A successful set calls no listeners; a test that expects a notification must call Notify itself.
OSStatus FakeAudioHardware::SetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            uint32_t size, const void* data) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::Set, &status)) return status;
    if (object == kAudioObjectSystemObject) {
        AudioDeviceID id = 0;
        switch (address.mSelector) {
            case kAudioHardwarePropertyRunLoop:
                // Only the size is checked; the run loop value is ignored.
                return size == sizeof(void*) ? 0 : kAudioHardwareBadPropertySizeError;
            case kAudioHardwarePropertyDefaultInputDevice:
            case kAudioHardwarePropertyDefaultOutputDevice: {
                if (!TakeProperty(size, data, &id)) return kAudioHardwareBadPropertySizeError;
                FakeDevice* device = Device(id);
                if (device == nullptr || !device->alive) return kAudioHardwareBadDeviceError;
                bool input = address.mSelector == kAudioHardwarePropertyDefaultInputDevice;
                // A device without buffers on the wanted side can't become that side's default.
                // All checks come before the assignment, so a refused request leaves the old
                // default.
                if ((input ? device->input : device->output).buffers == 0) return kAudioHardwareIllegalOperationError;
                (input ? mDefaultInput : mDefaultOutput) = id;
                return 0;
            }
            default: return kAudioHardwareUnknownPropertyError;
        }
    }
    FakeSide* s = side(object, address.mScope, &status);
    if (s == nullptr) return status;
    if (auto* list = controls(s, address.mSelector)) {
        if (address.mElement >= list->size() || !(*list)[address.mElement].present)
            return kAudioHardwareUnknownPropertyError;
        // Keeps two errors apart: an absent element is an unknown property, a read-only one an
        // illegal operation.
        if (!(*list)[address.mElement].settable) return kAudioHardwareIllegalOperationError;
        if (address.mSelector == kAudioDevicePropertyMute) {
            uint32_t mute = 0;
            if (!TakeProperty(size, data, &mute)) return kAudioHardwareBadPropertySizeError;
            (*list)[address.mElement].value = mute ? 1.0f : 0.0f;
        } else {
            // The scalar is stored as given, without clamping, so a test can read back exactly
            // what was written.
            float volume = 0;
            if (!TakeProperty(size, data, &volume)) return kAudioHardwareBadPropertySizeError;
            (*list)[address.mElement].value = volume;
        }
        return 0;
    }
    if (address.mSelector == kAudioDevicePropertyBufferSize) {
        return TakeProperty(size, data, &s->bufferSize) ? 0 : kAudioHardwareBadPropertySizeError;
    }
    return kAudioHardwareUnknownPropertyError;
}

// The object need not exist, and duplicates are kept: registering twice means two calls per
// notification and needs two removals.
OSStatus FakeAudioHardware::AddPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                AudioObjectPropertyListenerProc proc, void* clientData) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::AddListener, &status)) return status;
    mListeners.push_back({object, address, proc, clientData});
    return 0;
}

// Removal is stricter than Notify: scope, element, procedure and client data must match too. One
// registration is removed per call, and no match is an illegal operation.
OSStatus FakeAudioHardware::RemovePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                   AudioObjectPropertyListenerProc proc, void* clientData) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    if (failure(object, address.mSelector, Call::RemoveListener, &status)) return status;
    for (auto it = mListeners.begin(); it != mListeners.end(); ++it) {
        if (it->object == object && it->address.mSelector == address.mSelector &&
            it->address.mScope == address.mScope && it->address.mElement == address.mElement && it->proc == proc &&
            it->clientData == clientData) {
            mListeners.erase(it);
            return 0;
        }
    }
    return kAudioHardwareIllegalOperationError;
}

// The device must exist but need not be alive. The new procedure starts out stopped, and procId is
// written only on success.
OSStatus FakeAudioHardware::CreateIOProcID(AudioDeviceID device, AudioDeviceIOProc proc, void* clientData,
                                           AudioDeviceIOProcID* procId) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mCalls;
    if (Device(device) == nullptr) return kAudioHardwareBadDeviceError;
    AudioDeviceIOProcID id = mNextProcId++;
    mIOProcs[id] = IOProc{device, proc, clientData, false};
    *procId = id;
    return 0;
}

OSStatus FakeAudioHardware::DestroyIOProcID(AudioDeviceID device, AudioDeviceIOProcID procId) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mCalls;
    auto it = mIOProcs.find(procId);
    // The id must belong to this device. The device itself isn't looked up, so clean-up still
    // works after RemoveDevice, and a running procedure may be destroyed without stopping it
    // first.
    if (it == mIOProcs.end() || it->second.device != device) return kAudioHardwareIllegalOperationError;
    mIOProcs.erase(it);
    return 0;
}

OSStatus FakeAudioHardware::DeviceStart(AudioDeviceID device, AudioDeviceIOProcID procId) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mCalls;
    auto it = mIOProcs.find(procId);
    if (it == mIOProcs.end() || it->second.device != device) return kAudioHardwareIllegalOperationError;
    // Checked after the id, so a wrong id gives an illegal operation even while a start failure is
    // set. A failed start leaves the running flag as it was.
    if (mStartFailure != 0) return mStartFailure;
    it->second.running = true;
    return 0;
}

// Stopping a procedure that is already stopped succeeds.
OSStatus FakeAudioHardware::DeviceStop(AudioDeviceID device, AudioDeviceIOProcID procId) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mCalls;
    auto it = mIOProcs.find(procId);
    if (it == mIOProcs.end() || it->second.device != device) return kAudioHardwareIllegalOperationError;
    it->second.running = false;
    return 0;
}

int FakeAudioHardware::IOProcCount(AudioDeviceID device) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(
        std::count_if(mIOProcs.begin(), mIOProcs.end(), [&](const auto& p) { return p.second.device == device; }));
}

bool FakeAudioHardware::IOProcRunning(AudioDeviceID device) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return std::any_of(mIOProcs.begin(), mIOProcs.end(),
                       [&](const auto& p) { return p.second.device == device && p.second.running; });
}

// Runs one audio cycle on the calling thread, passing the buffers through unchanged and one time
// stamp for all three times.
void FakeAudioHardware::RunCycle(AudioDeviceID device, const AudioBufferList* input, AudioBufferList* output) {
    // Working on copies without the lock lets a procedure stop or destroy itself. One that is
    // stopped by another during the cycle still gets its call.
    std::vector<IOProc> running;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (const auto& p : mIOProcs) {
            if (p.second.device == device && p.second.running) running.push_back(p.second);
        }
    }
    AudioTimeStamp stamp{0};
    for (const auto& p : running) p.proc(device, &stamp, input, &stamp, output, &stamp, p.clientData);
}

// The attempt is counted even when it fails. To make it fail, program kUnloadSelector on the
// system object with Call::Set. Devices and listeners are left in place.
OSStatus FakeAudioHardware::Unload() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    OSStatus status = 0;
    ++mUnloads;
    if (failure(kAudioObjectSystemObject, kUnloadSelector, Call::Set, &status)) return status;
    return 0;
}

int FakeAudioHardware::HardwareModel(char* model, size_t length) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mModelResult != 0) return mModelResult;
    // With a length of 0, length - 1 would wrap round to a huge value and the copy would overrun
    // the buffer.
    if (length == 0) return -1;
    std::strncpy(model, mModel.c_str(), length - 1);
    // strncpy adds no terminator when the text fills the space. A 10-character model in an 8-byte
    // buffer becomes 7 characters and this zero.
    model[length - 1] = '\0';
    return 0;
}

}  // namespace audiohal
