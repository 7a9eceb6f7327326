/*
 * Presents the devices of a PulseAudio server through property calls and I/O procedures in the
 * CoreAudio manner. A property call takes the main-loop lock, connects on demand, asks the server
 * for the device afresh and translates the answer, so device data is not cached between calls.
 * Server events arrive on the main-loop thread, go into a queue and reach the listeners on a
 * separate notifier thread. A started procedure runs on a thread of its own with a blocking
 * stream; create, start, stop and destroy follow in that order, and a destroyed procedure's thread
 * is joined later. The main-loop lock guards the context, the known formats and the buffer sizes,
 * while procedures, listeners and queue have their own mutexes.
 */
#include "audio_device/pulse_audio_hardware.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "property_data.h"
#include <atomic>
#include <fstream>

namespace audiohal {

// A snapshot of one sink or source, copied out of the server's reply because the strings in that
// reply are valid only during the callback.
struct PulseAudioHardware::DeviceInfo {
    AudioDeviceID id = 0;
    bool sink = true;
    uint32_t index = 0;
    std::string name;         // the server's name, used to set defaults
    std::string description;  // what the desktop shows: our device name
    std::string vendor;
    pa_sample_spec spec{};
    pa_cvolume volume{};
    bool mute = false;
    bool hasPorts = false;
    std::string activePort;
    std::string monitorOf;  // for a monitor source: the sink it listens to
    uint32_t monitorOfIndex = PA_INVALID_INDEX;
    bool running = false;   // a sink that is rendering for a stream right now
};

// One registered procedure with its stream and threads. The I/O thread holds a bare pointer to it,
// so a shared_ptr in mIOProcs or mFinished, or one held by the code that joins, has to keep it
// alive until the thread has been joined.
struct PulseAudioHardware::IOProc {
    AudioDeviceID device = 0;
    AudioDeviceIOProc proc = nullptr;
    void* clientData = nullptr;
    bool sink = true;
    uint32_t channels = 0;
    uint32_t rate = 0;
    pa_simple* stream = nullptr;
    // Both a request and a state: a stop clears it to end the loop, and the loop clears it itself
    // when its stream fails, which is how DeviceStart knows that a new start is needed.
    std::atomic<bool> run{false};
    // Set as the last act of the I/O thread, after its streams are freed. reapFinished looks at it
    // so that it need not wait for a thread that is still blocked in a read or write.
    std::atomic<bool> exited{false};
    // Held around every call of the procedure: once a stop has taken it with run cleared, the
    // procedure is not called again, even while the thread still waits in a read or write.
    std::mutex callMutex;
    std::thread thread;
    // Recording a monitor: a silent low-latency stream into the monitored sink keeps that sink's
    // clock running in small steps. A null sink with nothing playing renders in blocks of two
    // seconds, which would reach the capture ring as bursts far larger than it holds.
    pa_simple* keeper = nullptr;
    std::thread keeperThread;
};

namespace {

// Reported as the buffer size as long as the caller has set none; DeviceStart arrives at the same
// 20 ms by taking two 10 ms cycles.
constexpr uint32_t kDefaultBufferMs = 20;

// What sinks and sources have in common; the ports and the monitor are their own.
template <typename Info>
PulseAudioHardware::DeviceInfo fromInfo(const Info* i, bool sink) {
    PulseAudioHardware::DeviceInfo d;
    // The server numbers sinks and sources separately, so sink 3 and source 3 can both exist. The
    // two bases keep their ids apart, and findDevice subtracts the base again to get the index
    // back.
    d.id = (sink ? PulseAudioHardware::kSinkIdBase : PulseAudioHardware::kSourceIdBase) + i->index;
    d.sink = sink;
    d.index = i->index;
    d.name = i->name ? i->name : "";
    d.description = i->description ? i->description : d.name;
    const char* vendor = i->proplist ? pa_proplist_gets(i->proplist, PA_PROP_DEVICE_VENDOR_NAME) : nullptr;
    d.vendor = vendor ? vendor : "PulseAudio";
    d.spec = i->sample_spec;
    d.volume = i->volume;
    d.mute = i->mute != 0;
    return d;
}

PulseAudioHardware::DeviceInfo fromSink(const pa_sink_info* i) {
    PulseAudioHardware::DeviceInfo d = fromInfo(i, true);
    d.hasPorts = i->n_ports > 0;
    d.running = i->state == PA_SINK_RUNNING;
    if (i->active_port && i->active_port->name) d.activePort = i->active_port->name;
    return d;
}

PulseAudioHardware::DeviceInfo fromSource(const pa_source_info* i) {
    PulseAudioHardware::DeviceInfo d = fromInfo(i, false);
    // An ordinary source has no monitored sink and keeps the empty name and the invalid index.
    // DeviceStart relies on both to decide whether it needs a keeper stream and which sink's clock
    // matters.
    if (i->monitor_of_sink != PA_INVALID_INDEX && i->monitor_of_sink_name) {
        d.monitorOf = i->monitor_of_sink_name;
        d.monitorOfIndex = i->monitor_of_sink;
    }
    return d;
}

// Sink ids fill the range from kSinkIdBase up to, but not including, kSourceIdBase, and everything
// from there on is a source. An id below both bases, such as the system object's, must belong to
// neither for findDevice to refuse it.
bool isSinkId(AudioObjectID id) { return id >= PulseAudioHardware::kSinkIdBase && id < PulseAudioHardware::kSourceIdBase; }
bool isSourceId(AudioObjectID id) { return id >= PulseAudioHardware::kSourceIdBase; }

// The scope a device serves: output for a sink, input for a source.
bool servesScope(const PulseAudioHardware::DeviceInfo& d, uint32_t scope) {
    return d.sink ? scope == kAudioDevicePropertyScopeOutput : scope == kAudioDevicePropertyScopeInput;
}

// PA_VOLUME_NORM is 65536 and means 100 percent, so 32768 gives 0.5. The server allows
// amplification above the norm, and such a volume is reported as 1.0.
float toScalar(pa_volume_t v) {
    return std::min(1.0f, static_cast<float>(static_cast<double>(v) / PA_VOLUME_NORM));
}

// The inverse of toScalar: 0.5 gives 32768, and 0.3 gives 19660.8, rounded to 19661. Clamping
// first keeps a scalar above 1 from amplifying and a negative one from becoming a huge unsigned
// volume.
pa_volume_t fromScalar(float scalar) {
    double clamped = std::clamp(static_cast<double>(scalar), 0.0, 1.0);
    return static_cast<pa_volume_t>(std::lround(clamped * PA_VOLUME_NORM));
}

}  // namespace

// Callbacks run on the main-loop thread; they fill what the waiting caller handed them and wake it.
struct PulseCallbacks {
    // Lives on the stack of the caller, who waits in finish() until the operation is over. The
    // pointers must therefore not be used after the operation has ended or been cancelled.
    struct List {
        pa_threaded_mainloop* loop;
        std::vector<PulseAudioHardware::DeviceInfo>* out;
    };
    struct Server {
        pa_threaded_mainloop* loop;
        std::string sink;
        std::string source;
    };
    struct Success {
        pa_threaded_mainloop* loop;
        bool ok = false;
    };

    // Wakes connected(), which waits for the context to become ready or fail. It gets the main
    // loop itself as user data, unlike the reply callbacks, which get a structure.
    static void state(pa_context*, void* user) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
    }
    // Called once per entry with eol 0 and once more at the end without an entry, where eol is
    // positive, or negative after an error. The waiter is woken at the end alone, since an earlier
    // wake would find the operation still running.
    static void sink(pa_context*, const pa_sink_info* i, int eol, void* user) {
        auto* list = static_cast<List*>(user);
        if (eol == 0 && i) list->out->push_back(fromSink(i));
        if (eol != 0) pa_threaded_mainloop_signal(list->loop, 0);
    }
    static void source(pa_context*, const pa_source_info* i, int eol, void* user) {
        auto* list = static_cast<List*>(user);
        if (eol == 0 && i) list->out->push_back(fromSource(i));
        if (eol != 0) pa_threaded_mainloop_signal(list->loop, 0);
    }
    static void server(pa_context*, const pa_server_info* i, void* user) {
        auto* s = static_cast<Server*>(user);
        // After an error there is no info and the names stay empty. The waiter has to be woken all
        // the same, or it would sleep on.
        if (i) {
            s->sink = i->default_sink_name ? i->default_sink_name : "";
            s->source = i->default_source_name ? i->default_source_name : "";
        }
        pa_threaded_mainloop_signal(s->loop, 0);
    }
    static void success(pa_context*, int ok, void* user) {
        auto* s = static_cast<Success*>(user);
        // An operation can complete although the server refused the request, so the answer is kept
        // apart from the operation's state and callers check both.
        s->ok = ok != 0;
        pa_threaded_mainloop_signal(s->loop, 0);
    }

    // Server events become notifications: a sink or source that comes or goes changes the device
    // list; a changed sample spec of a known device is a stream-format change.
    static void event(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* user) {
        // This runs on the main-loop thread, which must not wait for a reply: the reply would have
        // to be handled by this same thread. For that reason details are requested asynchronously
        // and listeners are called from the notifier.
        auto* self = static_cast<PulseAudioHardware*>(user);
        unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE) return;
        bool isSink = facility == PA_SUBSCRIPTION_EVENT_SINK;
        AudioObjectID id = (isSink ? PulseAudioHardware::kSinkIdBase : PulseAudioHardware::kSourceIdBase) + index;
        if (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            // Forgetting the format makes a later device with the same id count as new, instead of
            // being compared with the one that went away.
            if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) self->mKnownSpecs.erase(id);
            self->post({kAudioObjectSystemObject,
                        {kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMaster}});
            return;
        }
        // A change event does not say what changed; volume and mute raise it too. The device's
        // data is fetched, and changed() decides whether the format differs.
        if (kind != PA_SUBSCRIPTION_EVENT_CHANGE) return;
        pa_operation* op = isSink ? pa_context_get_sink_info_by_index(c, index, changedSink, self)
                                  : pa_context_get_source_info_by_index(c, index, changedSource, self);
        // Gives up our reference alone; the request goes on and its reply still reaches the
        // callback.
        if (op) pa_operation_unref(op);
    }
    // Compares rate and channel count with the last ones seen. Going from 44100 Hz stereo to 48000
    // Hz stereo posts a notification, while a volume change leaves the pair equal and posts
    // nothing. A device without an entry is just recorded, as there is nothing to compare it with.
    static void changed(PulseAudioHardware* self, const PulseAudioHardware::DeviceInfo& d) {
        auto current = std::make_pair(d.spec.rate, static_cast<uint32_t>(d.spec.channels));
        auto it = self->mKnownSpecs.find(d.id);
        if (it == self->mKnownSpecs.end()) {
            self->mKnownSpecs[d.id] = current;
            return;
        }
        if (it->second == current) return;
        it->second = current;
        uint32_t scope = d.sink ? kAudioDevicePropertyScopeOutput : kAudioDevicePropertyScopeInput;
        self->post({d.id, {kAudioDevicePropertyStreamFormat, scope, kAudioObjectPropertyElementMaster}});
    }
    static void changedSink(pa_context*, const pa_sink_info* i, int eol, void* user) {
        if (eol == 0 && i) changed(static_cast<PulseAudioHardware*>(user), fromSink(i));
    }
    static void changedSource(pa_context*, const pa_source_info* i, int eol, void* user) {
        if (eol == 0 && i) changed(static_cast<PulseAudioHardware*>(user), fromSource(i));
    }
};

namespace {

// Waits for an operation with the main-loop lock held; false when it failed or the server went away.
bool finish(pa_threaded_mainloop* loop, pa_context* context, pa_operation* op) {
    // A request that could not even be sent yields a null operation, so callers can pass the
    // result of the request straight in.
    if (op == nullptr) return false;
    // The main loop has one condition for all its waiters, so a wake may belong to another
    // operation or to a state change. The state is therefore tested again after each wake. The
    // wait releases the lock, which lets the main-loop thread deliver the reply.
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            // Cancelling guarantees that the callback will not run later and write into the
            // caller's locals, which are gone once the caller returns.
            pa_operation_cancel(op);
            break;
        }
        pa_threaded_mainloop_wait(loop);
    }
    bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

// Holds the main-loop lock for a scope, so that early returns release it. It must not be used on
// the main-loop thread, where taking this lock is forbidden; listeners may call property methods
// because they run on the notifier thread.
class MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* loop) : mLoop(loop) { pa_threaded_mainloop_lock(mLoop); }
    ~MainloopLock() { pa_threaded_mainloop_unlock(mLoop); }

private:
    pa_threaded_mainloop* mLoop;
};

}  // namespace

// If the main loop cannot be created or started, mMainloop stays null and calls that need the
// server report an error. The notifier is started in either case, so the destructor can join it
// without a test.
PulseAudioHardware::PulseAudioHardware() {
    mMainloop = pa_threaded_mainloop_new();
    if (mMainloop) {
        pa_threaded_mainloop_set_name(mMainloop, "pulse-mainloop");
        if (pa_threaded_mainloop_start(mMainloop) < 0) {
            pa_threaded_mainloop_free(mMainloop);
            mMainloop = nullptr;
        }
    }
    mNotifier = std::thread([this] { notifierLoop(); });
}

PulseAudioHardware::~PulseAudioHardware() {
    // The entries are moved out and joined without mIOMutex: a procedure that is just calling
    // DeviceStop needs that mutex, and joining its thread while holding it would never end.
    std::vector<std::shared_ptr<IOProc>> all;
    {
        std::lock_guard<std::mutex> lock(mIOMutex);
        for (auto& entry : mIOProcs) all.push_back(entry.second);
        for (auto& entry : mFinished) all.push_back(entry);
        mIOProcs.clear();
        mFinished.clear();
    }
    for (auto& io : all) {
        // A thread blocked in a read or write notices this when that call returns, so the join may
        // take as long as the stream does.
        io->run = false;
        if (io->thread.joinable()) io->thread.join();
    }
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        // Set under the queue's mutex so that the notifier cannot test the condition, miss the
        // change and then go to sleep.
        mQuit = true;
    }
    mQueueCondition.notify_all();
    mNotifier.join();
    if (mMainloop) {
        {
            // The context has to go before its main loop, and with the lock held. The inner scope
            // then ends the lock, because stopping the loop joins its thread and must be done
            // unlocked.
            MainloopLock lock(mMainloop);
            disconnect();
        }
        pa_threaded_mainloop_stop(mMainloop);
        pa_threaded_mainloop_free(mMainloop);
    }
}

// Returns true with a ready context, opening a new connection if needed. The caller must hold the
// main-loop lock, which is released while waiting for the server. After a failure no context is
// left behind, so the next call tries again from the start.
bool PulseAudioHardware::connected() {
    if (mMainloop == nullptr) return false;
    if (mContext && pa_context_get_state(mContext) == PA_CONTEXT_READY) return true;
    // A context that has failed or been terminated cannot be used again, so it is dropped and
    // replaced by a new one.
    disconnect();
    mContext = pa_context_new(pa_threaded_mainloop_get_api(mMainloop), "sender-audio");
    if (mContext == nullptr) return false;
    pa_context_set_state_callback(mContext, PulseCallbacks::state, mMainloop);
    // Without autospawn, a missing server makes the connection fail instead of starting a server
    // as a side effect of a property call.
    if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    for (;;) {
        pa_context_state_t state = pa_context_get_state(mContext);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            disconnect();
            return false;
        }
        pa_threaded_mainloop_wait(mMainloop);
    }
    // Indexes belong to one run of the server. After a reconnect the same index may mean another
    // device, so old formats must not be compared with new ones.
    mKnownSpecs.clear();
    // Subscribing comes before listing the devices. In the other order, a format change between
    // the two steps would raise no event, and the remembered format would be out of date.
    pa_context_set_subscribe_callback(mContext, PulseCallbacks::event, this);
    pa_operation* op = pa_context_subscribe(
        mContext, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
        nullptr, nullptr);
    if (op) pa_operation_unref(op);
    // Remember the formats now so that a later change can be told from the first sight of a device.
    std::vector<DeviceInfo> devices;
    if (listDevices(devices)) {
        for (const auto& d : devices) mKnownSpecs[d.id] = {d.spec.rate, static_cast<uint32_t>(d.spec.channels)};
    }
    return true;
}

// Needs the main-loop lock. Without a context it does nothing, so it can be called from any
// failure path and repeatedly.
void PulseAudioHardware::disconnect() {
    if (mContext == nullptr) return;
    // The callbacks are taken off first, because disconnecting changes the context's state and
    // would otherwise call back in the middle of the teardown.
    pa_context_set_state_callback(mContext, nullptr, nullptr);
    pa_context_set_subscribe_callback(mContext, nullptr, nullptr);
    pa_context_disconnect(mContext);
    pa_context_unref(mContext);
    mContext = nullptr;
}

// Fills in the sinks first and then the sources, monitors included. Needs the lock and a ready
// context. When it returns false the list may hold part of the devices and should not be used.
bool PulseAudioHardware::listDevices(std::vector<DeviceInfo>& devices) {
    devices.clear();
    PulseCallbacks::List list{mMainloop, &devices};
    if (!finish(mMainloop, mContext, pa_context_get_sink_info_list(mContext, PulseCallbacks::sink, &list))) return false;
    return finish(mMainloop, mContext, pa_context_get_source_info_list(mContext, PulseCallbacks::source, &list));
}

// Asks the server for one device, with the lock held and the context ready. The id's range chooses
// the kind of request; info is left untouched when nothing is found.
bool PulseAudioHardware::findDevice(AudioObjectID id, DeviceInfo& info) {
    std::vector<DeviceInfo> found;
    PulseCallbacks::List list{mMainloop, &found};
    pa_operation* op = nullptr;
    if (isSinkId(id)) {
        op = pa_context_get_sink_info_by_index(mContext, id - kSinkIdBase, PulseCallbacks::sink, &list);
    } else if (isSourceId(id)) {
        op = pa_context_get_source_info_by_index(mContext, id - kSourceIdBase, PulseCallbacks::source, &list);
    } else {
        return false;
    }
    // An unknown index ends the operation with an error and no entry.
    finish(mMainloop, mContext, op);
    if (found.empty()) return false;
    info = found.front();
    return true;
}

// Writes its two results only on success. A name can still be empty if the server has no default
// of that kind.
bool PulseAudioHardware::defaultNames(std::string& sink, std::string& source) {
    PulseCallbacks::Server server{mMainloop, {}, {}};
    if (!finish(mMainloop, mContext, pa_context_get_server_info(mContext, PulseCallbacks::server, &server))) return false;
    sink = server.sink;
    source = server.source;
    return true;
}

// Tells whether a property applies to an object, in three steps: the system object's fixed list,
// then the device properties that hold for either scope, then those that require the scope the
// device serves. Without a server the answer is false.
bool PulseAudioHardware::HasProperty(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    if (mMainloop == nullptr) return false;
    MainloopLock lock(mMainloop);
    if (!connected()) return false;
    if (object == kAudioObjectSystemObject) {
        switch (address.mSelector) {
            case kAudioHardwarePropertyDevices:
            case kAudioHardwarePropertyDefaultInputDevice:
            case kAudioHardwarePropertyDefaultOutputDevice:
            case kAudioHardwarePropertyRunLoop: return true;
            default: return false;
        }
    }
    DeviceInfo d;
    if (!findDevice(object, d)) return false;
    switch (address.mSelector) {
        case kAudioDevicePropertyDeviceName:
        case kAudioDevicePropertyDeviceManufacturer:
        case kAudioDevicePropertyDeviceUID:
        case kAudioDevicePropertyStreamConfiguration:
        case kAudioDevicePropertyDeviceIsAlive: return true;
        // Element 0 is the whole device and elements 1 to the channel count are single channels,
        // so a stereo device has 0, 1 and 2 but not 3.
        case kAudioDevicePropertyVolumeScalar: return servesScope(d, address.mScope) && address.mElement <= d.spec.channels;
        case kAudioDevicePropertyMute: return servesScope(d, address.mScope) && address.mElement == 0;
        case kAudioDevicePropertyDataSource: return d.sink && d.hasPorts && servesScope(d, address.mScope);
        default: return servesScope(d, address.mScope);
    }
}

// Known but read-only properties return success with settable false. An error means that the
// device, the scope or the element does not fit. If the server cannot be reached, settable is not
// written.
OSStatus PulseAudioHardware::IsPropertySettable(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                bool* settable) {
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    MainloopLock lock(mMainloop);
    if (!connected()) return kAudioHardwareNotRunningError;
    *settable = false;
    if (object == kAudioObjectSystemObject) {
        *settable = address.mSelector == kAudioHardwarePropertyDefaultInputDevice ||
                    address.mSelector == kAudioHardwarePropertyDefaultOutputDevice ||
                    address.mSelector == kAudioHardwarePropertyRunLoop;
        return 0;
    }
    DeviceInfo d;
    if (!findDevice(object, d)) return kAudioHardwareBadDeviceError;
    if (!servesScope(d, address.mScope)) return kAudioHardwareUnknownPropertyError;
    switch (address.mSelector) {
        case kAudioDevicePropertyVolumeScalar:
            if (address.mElement > d.spec.channels) return kAudioHardwareUnknownPropertyError;
            *settable = true;
            return 0;
        case kAudioDevicePropertyMute:
            if (address.mElement != 0) return kAudioHardwareUnknownPropertyError;
            *settable = true;
            return 0;
        case kAudioDevicePropertyBufferSize: *settable = true; return 0;
        default: return 0;
    }
}

// Answers for the properties whose size varies. The device list can change before the data is
// fetched, so GetPropertyData checks the buffer again and does not rely on this size.
OSStatus PulseAudioHardware::GetPropertyDataSize(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                 uint32_t* size) {
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    MainloopLock lock(mMainloop);
    if (!connected()) return kAudioHardwareNotRunningError;
    if (object == kAudioObjectSystemObject) {
        if (address.mSelector != kAudioHardwarePropertyDevices) return kAudioHardwareUnknownPropertyError;
        std::vector<DeviceInfo> devices;
        if (!listDevices(devices)) return kAudioHardwareUnspecifiedError;
        *size = static_cast<uint32_t>(devices.size() * sizeof(AudioDeviceID));
        return 0;
    }
    DeviceInfo d;
    if (!findDevice(object, d)) return kAudioHardwareBadDeviceError;
    switch (address.mSelector) {
        case kAudioDevicePropertyStreamConfiguration:
            *size = AudioBufferListSize(servesScope(d, address.mScope) ? 1 : 0);
            return 0;
        // The size itself is an answer: 0 means that the device has no stream in this direction,
        // which is how a caller can tell inputs from outputs.
        case kAudioDevicePropertyStreams: *size = servesScope(d, address.mScope) ? sizeof(AudioStreamID) : 0; return 0;
        default: return kAudioHardwareUnknownPropertyError;
    }
}

// On entry size holds the buffer's capacity and on success the number of bytes written.
OSStatus PulseAudioHardware::GetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                             uint32_t* size, void* data) {
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    MainloopLock lock(mMainloop);
    if (!connected()) return kAudioHardwareNotRunningError;
    if (object != kAudioObjectSystemObject) return getDevice(object, address, size, data);
    switch (address.mSelector) {
        case kAudioHardwarePropertyDevices: {
            std::vector<DeviceInfo> devices;
            if (!listDevices(devices)) return kAudioHardwareUnspecifiedError;
            uint32_t bytes = static_cast<uint32_t>(devices.size() * sizeof(AudioDeviceID));
            // A short buffer is an error and receives nothing, so a caller cannot take a partial
            // list for a full one.
            if (*size < bytes) return kAudioHardwareBadPropertySizeError;
            auto* ids = static_cast<AudioDeviceID*>(data);
            for (size_t i = 0; i < devices.size(); ++i) ids[i] = devices[i].id;
            *size = bytes;
            return 0;
        }
        case kAudioHardwarePropertyDefaultInputDevice:
        case kAudioHardwarePropertyDefaultOutputDevice: {
            bool input = address.mSelector == kAudioHardwarePropertyDefaultInputDevice;
            std::string sink, source;
            if (!defaultNames(sink, source)) return kAudioHardwareUnspecifiedError;
            std::vector<DeviceInfo> devices;
            if (!listDevices(devices)) return kAudioHardwareUnspecifiedError;
            // Stays the unknown id, returned with success, when the server has no default or its
            // name is not in the list.
            AudioDeviceID id = kAudioObjectUnknown;
            for (const auto& d : devices) {
                // A sink and a source are told apart before names are compared. Asking for the
                // input makes input true, so sinks, for which d.sink equals input, are passed
                // over; for the output the sources are.
                if (d.sink != input && d.name == (input ? source : sink)) id = d.id;
            }
            return PutProperty(id, size, data);
        }
        default: return kAudioHardwareUnknownPropertyError;
    }
}

// Works in two stages: properties that do not depend on direction are answered first, and the rest
// are refused unless the scope is the one the device serves. The caller holds the main-loop lock
// and has a ready context.
OSStatus PulseAudioHardware::getDevice(AudioObjectID id, const AudioObjectPropertyAddress& address, uint32_t* size,
                                       void* data) {
    DeviceInfo d;
    if (!findDevice(id, d)) return kAudioHardwareBadDeviceError;
    const bool serves = servesScope(d, address.mScope);
    switch (address.mSelector) {
        // Finding the device on the server a moment ago is itself the proof that it is alive; a
        // device that is gone has already returned the bad-device error.
        case kAudioDevicePropertyDeviceIsAlive: return PutProperty(static_cast<uint32_t>(1), size, data);
        case kAudioDevicePropertyDeviceName: return PutPropertyString(d.description, size, data);
        case kAudioDevicePropertyDeviceManufacturer: return PutPropertyString(d.vendor, size, data);
        case kAudioDevicePropertyDeviceUID: return PutPropertyString(d.name, size, data);
        case kAudioDevicePropertyStreamConfiguration: {
            // For the direction the device does not serve, this is an empty list and not an error,
            // so a caller can probe both directions.
            uint32_t buffers = serves ? 1 : 0;
            if (*size < AudioBufferListSize(buffers)) return kAudioHardwareBadPropertySizeError;
            auto* list = static_cast<AudioBufferList*>(data);
            list->mNumberBuffers = buffers;
            // Describes the layout alone: the channels share one interleaved buffer, and there is
            // no audio data behind it.
            if (buffers) list->mBuffers[0] = AudioBuffer{d.spec.channels, 0, nullptr};
            *size = AudioBufferListSize(buffers);
            return 0;
        }
        default: break;
    }
    if (!serves) return kAudioHardwareUnknownPropertyError;
    const uint32_t channels = d.spec.channels;
    switch (address.mSelector) {
        // The format is always reported as interleaved 32-bit float, whatever the server uses
        // inside, because DeviceStart opens its streams that way. Rate and channels are the
        // device's own. A stereo frame takes 4 x 2 = 8 bytes, and a packet is one frame.
        case kAudioDevicePropertyStreamFormat: {
            AudioStreamBasicDescription format{};
            format.mSampleRate = d.spec.rate;
            format.mFormatID = kAudioFormatLinearPCM;
            format.mFormatFlags = kAudioFormatFlagIsFloat | kLinearPCMFormatFlagIsPacked;
            format.mBytesPerPacket = 4 * channels;
            format.mFramesPerPacket = 1;
            format.mBytesPerFrame = 4 * channels;
            format.mChannelsPerFrame = channels;
            format.mBitsPerChannel = 32;
            return PutProperty(format, size, data);
        }
        // In CoreAudio -1 means that no process has exclusive use of the device.
        case kAudioDevicePropertyHogMode: return PutProperty(static_cast<int32_t>(-1), size, data);
        case kAudioDevicePropertyVolumeScalar:
            // The device volume is that of its loudest channel: with 32768 on the left and 65536
            // on the right it reads 1.0.
            if (address.mElement == 0) return PutProperty(toScalar(pa_cvolume_max(&d.volume)), size, data);
            if (address.mElement > d.volume.channels) return kAudioHardwareUnknownPropertyError;
            // Elements count from 1 and the array from 0, so element 1 is values[0]. Element 0 has
            // already been dealt with above, which keeps the index from wrapping.
            return PutProperty(toScalar(d.volume.values[address.mElement - 1]), size, data);
        case kAudioDevicePropertyMute:
            if (address.mElement != 0) return kAudioHardwareUnknownPropertyError;
            return PutProperty(static_cast<uint32_t>(d.mute ? 1 : 0), size, data);
        case kAudioDevicePropertyDataSource: {
            if (!d.sink || !d.hasPorts) return kAudioHardwareUnknownPropertyError;
            // Built-in speakers are the port named for them; anything else is another source.
            bool speaker = d.activePort.find("speaker") != std::string::npos;
            return PutProperty(speaker ? kDataSourceInternalSpeakers : FourCC("hdpn"), size, data);
        }
        case kAudioDevicePropertyBufferSizeRange: {
            // The range runs from 32 frames to one second. At 48000 Hz stereo a frame has 8 bytes,
            // which gives 256 to 384000 bytes.
            double frameBytes = 4.0 * channels;
            AudioValueRange range{frameBytes * 32, frameBytes * d.spec.rate};
            return PutProperty(range, size, data);
        }
        case kAudioDevicePropertyBufferSize: {
            auto it = mBufferBytes.find({id, address.mScope});
            // The default at 48000 Hz stereo is 4 x 2 x 48000 x 20 / 1000 = 7680 bytes.
            // Multiplying before dividing keeps rates that are not a multiple of 1000 exact to the
            // byte.
            uint32_t bytes = it != mBufferBytes.end() ? it->second : 4 * channels * d.spec.rate * kDefaultBufferMs / 1000;
            return PutProperty(bytes, size, data);
        }
        case kAudioDevicePropertyLatency: {
            // A stream's latency, which the I/O cycles stamp their times with, already holds the
            // sink's or source's own: reporting it here too would count it twice. (Read before a
            // stream runs, it would also be wrong: an idle null sink reports two seconds.)
            const uint32_t frames = 0;
            return PutProperty(frames, size, data);
        }
        // A device has a single stream here, so the device's id serves as the stream's id too.
        case kAudioDevicePropertyStreams: return PutProperty(static_cast<AudioStreamID>(id), size, data);
        default: return kAudioHardwareUnknownPropertyError;
    }
}

OSStatus PulseAudioHardware::SetPropertyData(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                             uint32_t size, const void* data) {
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    MainloopLock lock(mMainloop);
    // Handled before connecting, so that this setting can be made while no server is running.
    if (object == kAudioObjectSystemObject && address.mSelector == kAudioHardwarePropertyRunLoop) {
        // Notifications always come on our own thread; only "no run loop" is accepted.
        void* loop = nullptr;
        if (size != sizeof(loop)) return kAudioHardwareBadPropertySizeError;
        std::memcpy(&loop, data, sizeof(loop));
        return loop == nullptr ? 0 : kAudioHardwareIllegalOperationError;
    }
    if (!connected()) return kAudioHardwareNotRunningError;
    if (object != kAudioObjectSystemObject) return setDevice(object, address, size, data);
    if (address.mSelector != kAudioHardwarePropertyDefaultInputDevice &&
        address.mSelector != kAudioHardwarePropertyDefaultOutputDevice)
        return kAudioHardwareUnknownPropertyError;
    AudioDeviceID id = 0;
    if (size != sizeof(id)) return kAudioHardwareBadPropertySizeError;
    // The data comes untyped and perhaps unaligned, so it is copied and not read through a cast
    // pointer. The size was compared first, which keeps the copy inside the caller's buffer.
    std::memcpy(&id, data, sizeof(id));
    return setDefault(address.mSelector == kAudioHardwarePropertyDefaultInputDevice, id);
}

OSStatus PulseAudioHardware::setDefault(bool input, AudioDeviceID id) {
    DeviceInfo d;
    if (!findDevice(id, d)) return kAudioHardwareBadDeviceError;
    // Refuses a device of the wrong direction: a sink offered as the input has both values true, a
    // source offered as the output has both false.
    if (d.sink == input) return kAudioHardwareIllegalOperationError;
    PulseCallbacks::Success result{mMainloop};
    pa_operation* op = input ? pa_context_set_default_source(mContext, d.name.c_str(), PulseCallbacks::success, &result)
                             : pa_context_set_default_sink(mContext, d.name.c_str(), PulseCallbacks::success, &result);
    if (!finish(mMainloop, mContext, op) || !result.ok) return kAudioHardwareUnspecifiedError;
    return 0;
}

// Changes a device and waits for the server's answer, except for the buffer size, which is kept
// locally. Needs the lock and a ready context, and accepts only the scope that the device serves.
OSStatus PulseAudioHardware::setDevice(AudioObjectID id, const AudioObjectPropertyAddress& address, uint32_t size,
                                       const void* data) {
    DeviceInfo d;
    if (!findDevice(id, d)) return kAudioHardwareBadDeviceError;
    if (!servesScope(d, address.mScope)) return kAudioHardwareUnknownPropertyError;
    PulseCallbacks::Success result{mMainloop};
    pa_operation* op = nullptr;
    switch (address.mSelector) {
        case kAudioDevicePropertyVolumeScalar: {
            float scalar = 0;
            if (size != sizeof(scalar)) return kAudioHardwareBadPropertySizeError;
            std::memcpy(&scalar, data, sizeof(scalar));
            // The server takes the volumes of all channels at once. Starting from the volume just
            // read lets a change to one channel leave the others as they were.
            pa_cvolume volume = d.volume;
            if (address.mElement == 0) {
                // Gives all channels the same volume, so an earlier balance between left and right
                // is lost.
                pa_cvolume_set(&volume, d.volume.channels, fromScalar(scalar));
            } else if (address.mElement <= volume.channels) {
                volume.values[address.mElement - 1] = fromScalar(scalar);
            } else {
                return kAudioHardwareUnknownPropertyError;
            }
            op = d.sink ? pa_context_set_sink_volume_by_index(mContext, d.index, &volume, PulseCallbacks::success, &result)
                        : pa_context_set_source_volume_by_index(mContext, d.index, &volume, PulseCallbacks::success,
                                                                &result);
            break;
        }
        case kAudioDevicePropertyMute: {
            uint32_t mute = 0;
            if (size != sizeof(mute)) return kAudioHardwareBadPropertySizeError;
            if (address.mElement != 0) return kAudioHardwareUnknownPropertyError;
            std::memcpy(&mute, data, sizeof(mute));
            op = d.sink ? pa_context_set_sink_mute_by_index(mContext, d.index, mute != 0, PulseCallbacks::success, &result)
                        : pa_context_set_source_mute_by_index(mContext, d.index, mute != 0, PulseCallbacks::success,
                                                              &result);
            break;
        }
        case kAudioDevicePropertyBufferSize: {
            uint32_t bytes = 0;
            if (size != sizeof(bytes)) return kAudioHardwareBadPropertySizeError;
            std::memcpy(&bytes, data, sizeof(bytes));
            // Stored without asking the server or checking the range. DeviceStart reads it when it
            // opens a stream, so a stream that is already running keeps its buffer.
            mBufferBytes[{id, address.mScope}] = bytes;
            return 0;
        }
        default: return kAudioHardwareUnknownPropertyError;
    }
    // Both tests are needed: the operation may break off with the connection, or complete with a
    // refusal.
    if (!finish(mMainloop, mContext, op) || !result.ok) return kAudioHardwareUnspecifiedError;
    return 0;
}

// A listener depends on the event subscription that connected() sets up, so it is refused when
// there is no server. Equal entries are not merged: registering twice means two calls per event
// and needs two removals.
OSStatus PulseAudioHardware::AddPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                 AudioObjectPropertyListenerProc proc, void* clientData) {
    if (proc == nullptr) return kAudio_ParamError;
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    {
        MainloopLock lock(mMainloop);
        // The main-loop lock is given up before mListenerMutex is taken, so the two are never held
        // together here.
        if (!connected()) return kAudioHardwareNotRunningError;
    }
    std::lock_guard<std::mutex> lock(mListenerMutex);
    mListeners.push_back({object, address, proc, clientData});
    return 0;
}

// The entry must match in object, full address, procedure and client data. Afterwards a delivery
// that is under way is waited for, so the caller must not hold a lock that the listener needs.
OSStatus PulseAudioHardware::RemovePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                    AudioObjectPropertyListenerProc proc, void* clientData) {
    {
        std::lock_guard<std::mutex> lock(mListenerMutex);
        auto it = std::find_if(mListeners.begin(), mListeners.end(), [&](const Listener& l) {
            return l.object == object && l.address.mSelector == address.mSelector &&
                   l.address.mScope == address.mScope && l.address.mElement == address.mElement && l.proc == proc &&
                   l.clientData == clientData;
        });
        if (it == mListeners.end()) return kAudioHardwareIllegalOperationError;
        mListeners.erase(it);
    }
    // Once removed, the listener is not running either: its owner may be destroyed next.
    if (std::this_thread::get_id() != mNotifier.get_id()) {
        // Taking and releasing the mutex is the whole wait. The notifier copies its targets after
        // locking it, so a later delivery no longer sees the removed entry.
        std::lock_guard<std::mutex> delivery(mDeliveryMutex);
    }
    return 0;
}

// Called from the main-loop thread, so it queues and returns without calling a listener.
void PulseAudioHardware::post(const Notification& notification) {
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mQueue.push_back(notification);
    }
    mQueueCondition.notify_one();
}

void PulseAudioHardware::notifierLoop() {
    for (;;) {
        Notification next{};
        {
            std::unique_lock<std::mutex> lock(mQueueMutex);
            mQueueCondition.wait(lock, [&] { return mQuit || !mQueue.empty(); });
            // Quitting comes before the queue: notifications still waiting at shutdown are
            // dropped, since their receivers may be going away too.
            if (mQuit) return;
            next = mQueue.front();
            mQueue.pop_front();
        }
        // Must be taken before the listeners are copied. Otherwise a removal could finish between
        // the copy and the calls, and its listener would still be called afterwards.
        std::lock_guard<std::mutex> delivery(mDeliveryMutex);
        std::vector<Listener> targets;
        {
            std::lock_guard<std::mutex> lock(mListenerMutex);
            for (const auto& l : mListeners) {
                // A listener with global scope hears events of either direction: a sink's format
                // change, posted with output scope, reaches output and global listeners but not
                // input ones. The element is not compared.
                if (l.object == next.object && l.address.mSelector == next.address.mSelector &&
                    (l.address.mScope == next.address.mScope || l.address.mScope == kAudioObjectPropertyScopeGlobal))
                    targets.push_back(l);
            }
        }
        // The calls use the copy with mListenerMutex free, so a listener may add or remove
        // listeners without blocking itself.
        for (const auto& l : targets) l.proc(next.object, 1, &next.address, l.clientData);
    }
}

namespace {

// The monotonic clock does not jump when the system time is set, so differences between cycle
// times stay meaningful.
uint64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

void keepSinkRunning(pa_simple* keeper, std::atomic<bool>* run, uint32_t rate, uint32_t channels);

// The body of an I/O thread, in 10 ms cycles without a timer: the blocking write or read sets the
// pace. For a sink the procedure fills the buffer before it is written; for a source the buffer is
// read before the procedure sees it. The loop ends on a stop or a stream error and frees the
// streams itself.
void PulseAudioHardware::ioLoop(IOProc* io) {
    // At 48000 Hz this is 480 frames, and stereo makes 960 floats or 3840 bytes. The division
    // drops a remainder, so 22050 Hz gives 220 frames.
    const uint32_t frames = io->rate / 100;
    std::vector<float> samples(static_cast<size_t>(frames) * io->channels);
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    int error = 0;
    // Asking the server for the latency is a round trip that would slow every cycle below real
    // time; it is read once, when the stream is up, and the cycle times are stamped with it (the
    // sink's or source's own latency included: the device layer adds nothing to it).
    uint64_t latencyNs = 0;
    int cycles = 0;
    while (io->run.load()) {
        // The first ten cycles, 0 to 9, are stamped with a latency of zero while the stream
        // settles. The eleventh reads it once; if that fails, zero stays in use for the rest of
        // the run.
        if (cycles++ == 10) {
            const pa_usec_t latency = pa_simple_get_latency(io->stream, &error);
            // All bits set is the library's error value. A valid latency is in microseconds and
            // becomes nanoseconds: 20000 turns into 20000000.
            if (latency != static_cast<pa_usec_t>(-1)) latencyNs = latency * 1000;
        }
        AudioBufferList list{};
        list.mNumberBuffers = 1;
        list.mBuffers[0] = AudioBuffer{io->channels, bytes, samples.data()};
        if (io->sink) {
            // The buffer is reused, so a procedure that writes nothing or only part of it would
            // otherwise repeat the previous cycle's sound.
            std::fill(samples.begin(), samples.end(), 0.0f);
            const uint64_t now = nowNs();
            AudioTimeStamp nowStamp{now};
            // The block written now is heard after everything already queued, so its time lies
            // ahead of now by the latency.
            AudioTimeStamp outputTime{now + latencyNs};
            {
                std::lock_guard<std::mutex> call(io->callMutex);
                // Tested again with the mutex held: a stop may have come between the loop's test
                // and the lock, and its caller counts on no further call.
                if (!io->run.load()) break;
                io->proc(io->device, &nowStamp, nullptr, nullptr, &list, &outputTime, io->clientData);
            }
            // The procedure may have stopped itself, or a stop may have come right after it; its
            // block is then discarded, not played.
            if (!io->run.load()) break;
            if (pa_simple_write(io->stream, samples.data(), bytes, &error) < 0) break;
        } else {
            if (pa_simple_read(io->stream, samples.data(), bytes, &error) < 0) break;  // the source went away
            const uint64_t now = nowNs();
            AudioTimeStamp nowStamp{now};
            // The samples were recorded one latency ago. The times are unsigned, so a latency
            // larger than now gives 0 and does not wrap to a huge value.
            AudioTimeStamp inputTime{now > latencyNs ? now - latencyNs : 0};
            std::lock_guard<std::mutex> call(io->callMutex);
            if (!io->run.load()) break;
            io->proc(io->device, &nowStamp, &list, &inputTime, nullptr, nullptr, io->clientData);
        }
    }
    // Needed when the loop ended through a stream error: the keeper thread watches the same flag
    // and would never end, and DeviceStart would take the procedure for running.
    io->run = false;
    // The keeper thread must be finished before its stream is freed, as it may be inside a write
    // on it.
    if (io->keeperThread.joinable()) io->keeperThread.join();
    if (io->keeper) pa_simple_free(io->keeper);
    io->keeper = nullptr;
    pa_simple_free(io->stream);
    io->stream = nullptr;
    io->exited = true;
}

// Writes silence in 10 ms pieces until the flag is cleared or the stream fails. The write blocks
// when the stream's buffer is full, and that keeps the loop from spinning.
void keepSinkRunning(pa_simple* keeper, std::atomic<bool>* run, uint32_t rate, uint32_t channels) {
    std::vector<float> silence(static_cast<size_t>(rate / 100) * channels, 0.0f);
    int error = 0;
    while (run->load()) {
        if (pa_simple_write(keeper, silence.data(), silence.size() * sizeof(float), &error) < 0) break;
    }
}

// Joins the threads of destroyed procedures once they have ended. It is called when a procedure is
// created or started, so ended threads do not pile up; what is left over is joined by the
// destructor.
void PulseAudioHardware::reapFinished() {
    std::vector<std::shared_ptr<IOProc>> done;
    {
        std::lock_guard<std::mutex> lock(mIOMutex);
        auto self = std::this_thread::get_id();
        for (auto it = mFinished.begin(); it != mFinished.end();) {
            // The calling thread is skipped, since a procedure may create or start another one and
            // a thread cannot join itself.
            if ((*it)->thread.get_id() != self && (*it)->exited.load()) {
                done.push_back(*it);
                it = mFinished.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& io : done) {
        if (io->thread.joinable()) io->thread.join();
    }
}

// Registers a procedure and returns its id without opening a stream; that happens in DeviceStart.
// The device must exist now, because its direction is recorded here and decides how ioLoop runs.
OSStatus PulseAudioHardware::CreateIOProcID(AudioDeviceID device, AudioDeviceIOProc proc, void* clientData,
                                            AudioDeviceIOProcID* procId) {
    if (proc == nullptr || procId == nullptr) return kAudio_ParamError;
    if (mMainloop == nullptr) return kAudioHardwareNotRunningError;
    reapFinished();
    DeviceInfo d;
    {
        MainloopLock lock(mMainloop);
        if (!connected()) return kAudioHardwareNotRunningError;
        if (!findDevice(device, d)) return kAudioHardwareBadDeviceError;
    }
    auto io = std::make_shared<IOProc>();
    io->device = device;
    io->proc = proc;
    io->clientData = clientData;
    io->sink = d.sink;
    std::lock_guard<std::mutex> lock(mIOMutex);
    *procId = mNextProcId++;
    mIOProcs[*procId] = io;
    return 0;
}

// Opens the stream, wakes an idle sink if needed and starts the threads. Format and name are
// looked up anew, so a restart picks up changes made since the last run. A null main loop needs no
// test, as CreateIOProcID hands out no id without one.
OSStatus PulseAudioHardware::DeviceStart(AudioDeviceID device, AudioDeviceIOProcID procId) {
    reapFinished();
    std::shared_ptr<IOProc> io;
    {
        std::lock_guard<std::mutex> lock(mIOMutex);
        auto it = mIOProcs.find(procId);
        if (it == mIOProcs.end() || it->second->device != device) return kAudioHardwareIllegalOperationError;
        io = it->second;
    }
    // Starting a running procedure succeeds and changes nothing, so there is no second stream.
    if (io->run.load()) return 0;
    if (io->thread.joinable()) io->thread.join();  // a loop that ended by itself (device gone)
    DeviceInfo d;
    uint32_t bufferBytes = 0;
    {
        MainloopLock lock(mMainloop);
        if (!connected()) return kAudioHardwareNotRunningError;
        if (!findDevice(device, d)) return kAudioHardwareBadDeviceError;
        auto it = mBufferBytes.find({device, d.sink ? kAudioDevicePropertyScopeOutput : kAudioDevicePropertyScopeInput});
        if (it != mBufferBytes.end()) bufferBytes = it->second;
    }
    // The device's own rate and channels with float samples, the same format that the
    // stream-format property reports and that ioLoop sizes its buffer for.
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, d.spec.rate, d.spec.channels};
    // One 10 ms cycle: 48000 / 100 x 2 x 4 = 3840 bytes for stereo. It must equal the block that
    // ioLoop reads or writes.
    const uint32_t cycleBytes = d.spec.rate / 100 * d.spec.channels * 4;
    // Covers both a size that was never set and one below a single cycle. At 48000 Hz stereo this
    // gives 7680 bytes.
    if (bufferBytes < cycleBytes) bufferBytes = 2 * cycleBytes;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    if (d.sink) {
        // With latency adjustment the server gives the sink tlength - 2 x minreq of latency: ask
        // for the device buffer on top of two cycles, or the sink would run at its smallest step.
        attr.tlength = bufferBytes + 2 * cycleBytes;
        // At 48000 Hz stereo with the default buffer, tlength is 7680 + 2 x 3840 = 15360; taking
        // off two requests of 3840 leaves the 7680 bytes, or 20 ms, that were asked for.
        attr.minreq = cycleBytes;
        attr.fragsize = static_cast<uint32_t>(-1);
    } else {
        attr.tlength = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        // For recording the fragment size sets how much the server gathers before sending. One
        // cycle per fragment lets the reads return in steady 10 ms steps and not in bursts.
        attr.fragsize = cycleBytes;
    }
    int error = 0;
    // A simple stream has a connection and a main loop of its own, so blocking on it in ioLoop
    // does not hold up property calls on the shared context.
    pa_simple* stream = pa_simple_new(nullptr, "sender-audio", d.sink ? PA_STREAM_PLAYBACK : PA_STREAM_RECORD,
                                      d.name.c_str(), d.sink ? "playout" : "recording", &spec, nullptr, &attr, &error);
    if (stream == nullptr) return kAudioHardwareUnspecifiedError;
    // The sink whose clock this stream runs on: the device itself, or the sink a monitor listens to.
    const uint32_t clockSink = d.sink ? d.index : d.monitorOfIndex;
    // Read before the keeper is opened, because the keeper's own playback could make the sink look
    // busy. It stays false for an ordinary source, which has no such sink.
    bool sinkIdle = false;
    if (clockSink != PA_INVALID_INDEX) {
        MainloopLock lock(mMainloop);
        DeviceInfo sink;
        sinkIdle = connected() && findDevice(kSinkIdBase + clockSink, sink) && !sink.running;
    }
    if (!d.monitorOf.empty()) {
        pa_buffer_attr keep{};
        keep.maxlength = static_cast<uint32_t>(-1);
        // Four cycles, 40 ms: enough to ride out a late thread while the latency stays small.
        keep.tlength = 4 * cycleBytes;
        keep.prebuf = static_cast<uint32_t>(-1);
        keep.minreq = cycleBytes;
        keep.fragsize = static_cast<uint32_t>(-1);
        // If this fails the keeper stays null, and the recording starts without it.
        io->keeper = pa_simple_new(nullptr, "sender-audio", PA_STREAM_PLAYBACK, d.monitorOf.c_str(), "clock",
                                   &spec, nullptr, &keep, &error);
    }
    if (sinkIdle) {
        // An idle null sink sleeps through a render period of seconds before it notices new
        // streams; suspending and resuming it restarts its clock with their small latency. Only
        // while nothing else plays into it.
        MainloopLock lock(mMainloop);
        if (connected()) {
            // Suspends with 1 and then resumes with 0, waiting for each so that the order holds.
            // The outcome is not examined, as the streams are started in either case.
            for (int suspend : {1, 0}) {
                PulseCallbacks::Success result{mMainloop};
                finish(mMainloop, mContext,
                       pa_context_suspend_sink_by_index(mContext, clockSink, suspend, PulseCallbacks::success,
                                                        &result));
            }
        }
    }
    io->stream = stream;
    io->channels = d.spec.channels;
    io->rate = d.spec.rate;
    // Must be set, along with the stream and its format, before the threads start: both test the
    // flag first and would end at once.
    io->run = true;
    // Started before the I/O thread, because ioLoop joins the keeper thread when it ends and has
    // to find it in place.
    if (io->keeper) io->keeperThread = std::thread(keepSinkRunning, io->keeper, &io->run, io->rate, io->channels);
    io->thread = std::thread(ioLoop, io.get());
    return 0;
}

// Ends the procedure's calls. The thread may still wait in a read or write for a while (a stream
// that the server moved after its device went away delivers late); it is joined once it has ended.
void PulseAudioHardware::stopLoop(IOProc& io) {
    // ioLoop holds callMutex around the procedure, so a procedure that stops itself must not lock
    // it again: a std::mutex is not recursive.
    if (io.thread.joinable() && io.thread.get_id() == std::this_thread::get_id()) {
        io.run = false;  // called from inside the procedure: the loop ends when it returns
        return;
    }
    // Waits for a call in progress. On return the procedure is not running, so the caller may free
    // what it uses, but must not hold a lock that the procedure is waiting for.
    std::lock_guard<std::mutex> call(io.callMutex);
    io.run = false;
}

// Stops the calls but keeps the registration, so the same id can be started again. The shared_ptr
// copy keeps the entry alive after mIOMutex is released.
OSStatus PulseAudioHardware::DeviceStop(AudioDeviceID device, AudioDeviceIOProcID procId) {
    std::shared_ptr<IOProc> io;
    {
        std::lock_guard<std::mutex> lock(mIOMutex);
        auto it = mIOProcs.find(procId);
        if (it == mIOProcs.end() || it->second->device != device) return kAudioHardwareIllegalOperationError;
        io = it->second;
    }
    stopLoop(*io);
    return 0;
}

// Removes the id first, so that no new start can find it, and then ends the calls. It does not
// wait for the thread, which may be blocked in its stream or be the one calling.
OSStatus PulseAudioHardware::DestroyIOProcID(AudioDeviceID device, AudioDeviceIOProcID procId) {
    std::shared_ptr<IOProc> io;
    {
        std::lock_guard<std::mutex> lock(mIOMutex);
        auto it = mIOProcs.find(procId);
        if (it == mIOProcs.end() || it->second->device != device) return kAudioHardwareIllegalOperationError;
        io = it->second;
        mIOProcs.erase(it);
    }
    stopLoop(*io);
    // A thread that was started keeps using the entry, so ownership passes to mFinished until it
    // is joined. An entry that was never started has no thread and is released on return.
    if (io->thread.joinable()) {
        std::lock_guard<std::mutex> lock(mIOMutex);
        mFinished.push_back(io);
    }
    return 0;
}

// Drops just the server connection. The main loop, the listeners and running procedures stay, and
// the next call that needs the server connects again; until then no device events arrive.
OSStatus PulseAudioHardware::Unload() {
    if (mMainloop == nullptr) return 0;
    MainloopLock lock(mMainloop);
    disconnect();
    return 0;
}

// Copies the first line of the machine's product name. It returns -1 without touching model if
// there is no room or the file cannot be read.
int PulseAudioHardware::HardwareModel(char* model, size_t length) {
    if (length == 0) return -1;
    std::ifstream file("/sys/class/dmi/id/product_name");
    std::string text;
    if (!file || !std::getline(file, text)) return -1;
    // One byte is kept for the terminator, which strncpy does not write when it cuts the text:
    // with length 4, "Laptop" becomes "Lap".
    std::strncpy(model, text.c_str(), length - 1);
    model[length - 1] = '\0';
    return 0;
}

}  // namespace audiohal
