/*
 * Puts the media engine's AudioDeviceModule interface in front of one audio_device_, adding log
 * lines, an initialized check and success histograms. Construction is followed by CheckPlatform(),
 * CreatePlatformSpecificObjects() and AttachAudioBuffer(), in that order, and then by Init(). From
 * PlayoutDevices() on, the module's methods refuse with -1 or false until Init() has succeeded,
 * and otherwise forward to the device. The module owns sample_buffer_ and lends it to the device,
 * so starting, stopping and channel changes have to keep the two in step.
 */
#include "audio_device/pulse_audio_device_module.h"

#include "api/make_ref_counted.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "audio_device/pulse_audio_device.h"
#include "audio_device/wps_audio_device_module_factory.h"
#include "rtc_base/logging.h"
#include "system_wrappers/include/metrics.h"

namespace DataPlaneWebrtc {

namespace {
// The platform codes of the media engine's audio device modules; this one runs on Linux.
constexpr int32_t kPlatformLinux = 3;
}  // namespace

// The log forms: the name on entry, "output: " and the result where the operation reports one.
#define LOG_NAME() RTC_LOG(LS_INFO) << __FUNCTION__
// The value is evaluated only if the log level is enabled, so pass a finished result and not a
// call with side effects.
#define LOG_OUTPUT(value) RTC_LOG(LS_INFO) << "output: " << (value)
// Returns from the calling method, with the failure value that suits its type: -1 for results,
// false for yes-or-no questions. The do-while form makes it behave as a single statement.
#define CHECK_INITIALIZED(fail) \
    do {                        \
        if (!module_initialized_) return fail; \
    } while (0)

// Q: a query into an out-parameter, copied only on success.
#define QUERY(method, type, out, logged)                   \
    do {                                                   \
        if (logged) LOG_NAME();                            \
        CHECK_INITIALIZED(-1);                             \
        type value{};                                      \
        if (audio_device_->method(value) == -1) return -1; \
        *(out) = value;                                    \
        if (logged) LOG_OUTPUT(value);                     \
        return 0;                                          \
    } while (0)

// Creates no device yet; it only keeps the requested layer and the hardware. sample_buffer_
// receives a raw pointer from task_queue_factory_, so the factory must be declared before it in
// the class: members are initialized in declaration order, whatever the order of this list.
PulseAudioDeviceModule::PulseAudioDeviceModule(AudioLayer audioLayer,
                                               std::shared_ptr<audiohal::AudioHardware> hardware)
    : requested_layer_(audioLayer),
      hardware_(std::move(hardware)),
      task_queue_factory_(webrtc::CreateDefaultTaskQueueFactory()),
      sample_buffer_(task_queue_factory_.get()) {
    RTC_LOG(LS_INFO) << "PulseAudioDeviceModule";
}

PulseAudioDeviceModule::~PulseAudioDeviceModule() {
    RTC_LOG(LS_INFO) << "~PulseAudioDeviceModule";
    // The device holds a pointer to sample_buffer_, so it is destroyed first, while the buffer
    // still exists.
    audio_device_.reset();
}

// The result is fixed and cannot fail. Its effect is to set platform_kind_, which Platform()
// reports.
int32_t PulseAudioDeviceModule::CheckPlatform() {
    RTC_LOG(LS_INFO) << "CheckPlatform";
    RTC_LOG(LS_INFO) << "current platform is Linux";
    platform_kind_ = kPlatformLinux;
    return 0;
}

// Only the default layer leads to a device. With another layer requested, audio_device_ stays
// empty and the call fails, after which the methods that use the device must not be called.
int32_t PulseAudioDeviceModule::CreatePlatformSpecificObjects() {
    RTC_LOG(LS_INFO) << "CreatePlatformSpecificObjects";
    if (PlatformAudioLayer() == kPlatformDefaultAudio) {
        audio_device_ = std::make_unique<PulseAudioDevice>(hardware_);
        RTC_LOG(LS_INFO) << "PulseAudio APIs will be utilized.";
    }
    if (!audio_device_) {
        RTC_LOG(LS_ERROR) << "Failed to create the platform specific ADM implementation.";
        return -1;
    }
    return 0;
}

// Must come after CreatePlatformSpecificObjects(), because it uses audio_device_ without a test.
// The device gets the address of the module's own buffer, and ownership stays here.
int32_t PulseAudioDeviceModule::AttachAudioBuffer() {
    RTC_LOG(LS_INFO) << "AttachAudioBuffer";
    audio_device_->AttachAudioBuffer(&sample_buffer_);
    return 0;
}

// Reports the layer asked for at construction; ActiveAudioLayer() asks the device which one it
// really uses.
webrtc::AudioDeviceModule::AudioLayer PulseAudioDeviceModule::PlatformAudioLayer() const {
    RTC_LOG(LS_INFO) << "PlatformAudioLayer";
    return requested_layer_;
}

int32_t PulseAudioDeviceModule::Platform() const {
    RTC_LOG(LS_INFO) << "Platform";
    return platform_kind_;
}

// Works before Init(), as it needs only the device object. The caller's variable is written only
// on success.
int32_t PulseAudioDeviceModule::ActiveAudioLayer(AudioLayer* audioLayer) const {
    LOG_NAME();
    AudioLayer activeAudio;
    if (audio_device_->ActiveAudioLayer(activeAudio) == -1) return -1;
    *audioLayer = activeAudio;
    return 0;
}

// The callback is registered with the sample buffer and not with the device, so this too can be
// done before Init().
int32_t PulseAudioDeviceModule::RegisterAudioCallback(webrtc::AudioTransport* audioCallback) {
    LOG_NAME();
    return sample_buffer_.RegisterAudioCallback(audioCallback);
}

// A repeated call succeeds at once and leaves the device alone. Each real attempt is counted in
// the histogram, failed ones included, and after a failure the flag stays false, so Init() can be
// tried again.
int32_t PulseAudioDeviceModule::Init() {
    LOG_NAME();
    if (module_initialized_) return 0;
    webrtc::AudioDeviceGeneric::InitStatus status = audio_device_->Init();
    RTC_HISTOGRAM_ENUMERATION("WebRTC.Audio.InitializationResult", static_cast<int>(status),
                              static_cast<int>(webrtc::AudioDeviceGeneric::InitStatus::NUM_STATUSES));
    if (status != webrtc::AudioDeviceGeneric::InitStatus::OK) {
        RTC_LOG(LS_ERROR) << "Audio device initialization failed.";
        return -1;
    }
    module_initialized_ = true;
    return 0;
}

// If the device fails to terminate, the module stays initialized: the other methods keep working
// and Terminate() can be called again. Terminating a module that is not initialized counts as
// success.
int32_t PulseAudioDeviceModule::Terminate() {
    LOG_NAME();
    if (!module_initialized_) return 0;
    if (audio_device_->Terminate() == -1) return -1;
    module_initialized_ = false;
    return 0;
}

bool PulseAudioDeviceModule::Initialized() const {
    RTC_LOG(LS_INFO) << "Initialized" << ": " << module_initialized_;
    return module_initialized_;
}

int16_t PulseAudioDeviceModule::PlayoutDevices() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    // The count goes through an unsigned type for the log and back for the result: an error of -1
    // from the device is logged as 65535 and still returned as -1.
    const auto n = static_cast<uint16_t>(audio_device_->PlayoutDevices());
    LOG_OUTPUT(n);
    return static_cast<int16_t>(n);
}

int16_t PulseAudioDeviceModule::RecordingDevices() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    const auto n = static_cast<uint16_t>(audio_device_->RecordingDevices());
    LOG_OUTPUT(n);
    return static_cast<int16_t>(n);
}

// The name buffer is required but guid may be null, and is then passed on as null. Both are logged
// only after the device has succeeded, since they need not hold a string before that.
int32_t PulseAudioDeviceModule::PlayoutDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                                  char guid[webrtc::kAdmMaxGuidSize]) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << index << ", ...)";
    CHECK_INITIALIZED(-1);
    if (name == nullptr) return -1;
    if (audio_device_->PlayoutDeviceName(index, name, guid) == -1) return -1;
    RTC_LOG(LS_INFO) << "output: name = " << name;
    if (guid != nullptr) RTC_LOG(LS_INFO) << "output: guid = " << guid;
    return 0;
}

int32_t PulseAudioDeviceModule::RecordingDeviceName(uint16_t index, char name[webrtc::kAdmMaxDeviceNameSize],
                                                    char guid[webrtc::kAdmMaxGuidSize]) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << index << ", ...)";
    CHECK_INITIALIZED(-1);
    if (name == nullptr) return -1;
    if (audio_device_->RecordingDeviceName(index, name, guid) == -1) return -1;
    RTC_LOG(LS_INFO) << "output: name = " << name;
    if (guid != nullptr) RTC_LOG(LS_INFO) << "output: guid = " << guid;
    return 0;
}

// The index is not compared with PlayoutDevices() here; accepting or refusing it is left to the
// device.
int32_t PulseAudioDeviceModule::SetPlayoutDevice(uint16_t index) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << index << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetPlayoutDevice(index);
}

int32_t PulseAudioDeviceModule::SetPlayoutDevice(WindowsDeviceType device) {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    return audio_device_->SetPlayoutDevice(device);
}

int32_t PulseAudioDeviceModule::SetRecordingDevice(uint16_t index) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << index << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetRecordingDevice(index);
}

int32_t PulseAudioDeviceModule::SetRecordingDevice(WindowsDeviceType device) {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    return audio_device_->SetRecordingDevice(device);
}

// QUERY returns on every path, so nothing placed after it would run. If the module is not
// initialized or the device fails, *available keeps its old value; the pointer itself must not be
// null.
int32_t PulseAudioDeviceModule::PlayoutIsAvailable(bool* available) { QUERY(PlayoutIsAvailable, bool, available, true); }

int32_t PulseAudioDeviceModule::InitPlayout() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    // An initialized playout side is left alone and reported as success. This return comes before
    // the histogram, which therefore counts only real attempts.
    if (PlayoutIsInitialized()) return 0;
    const int32_t result = audio_device_->InitPlayout();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.InitPlayoutSuccess", static_cast<int>(result == 0));
    return result;
}

// False has two meanings: the playout side has not been prepared, or the module itself is not
// initialized.
bool PulseAudioDeviceModule::PlayoutIsInitialized() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    return audio_device_->PlayoutIsInitialized();
}

int32_t PulseAudioDeviceModule::RecordingIsAvailable(bool* available) {
    QUERY(RecordingIsAvailable, bool, available, true);
}

// Follows InitPlayout(): a side that is already prepared gives 0 and is not counted, and the
// device's own result is passed back unchanged.
int32_t PulseAudioDeviceModule::InitRecording() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    if (RecordingIsInitialized()) return 0;
    const int32_t result = audio_device_->InitRecording();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.InitRecordingSuccess", static_cast<int>(result == 0));
    return result;
}

bool PulseAudioDeviceModule::RecordingIsInitialized() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    return audio_device_->RecordingIsInitialized();
}

int32_t PulseAudioDeviceModule::StartPlayout() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    if (Playing()) return 0;
    // The buffer is started before the device, so that it is ready when the device's threads first
    // ask it for samples.
    sample_buffer_.StartPlayout();
    const int32_t result = audio_device_->StartPlayout();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.StartPlayoutSuccess", static_cast<int>(result == 0));
    return result;
}

// There is no Playing() test, so stopping an idle device is also forwarded and counted in the
// histogram.
int32_t PulseAudioDeviceModule::StopPlayout() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    const int32_t result = audio_device_->StopPlayout();
    // The reverse of the starting order: the device stops using the buffer before the buffer
    // itself is stopped. This happens even if the device reports a failure, and that failure is
    // still what the caller gets.
    sample_buffer_.StopPlayout();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.StopPlayoutSuccess", static_cast<int>(result == 0));
    return result;
}

bool PulseAudioDeviceModule::Playing() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    return audio_device_->Playing();
}

int32_t PulseAudioDeviceModule::StartRecording() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    if (Recording()) return 0;
    // As with playout, the buffer has to be running before the device can deliver its first
    // samples.
    sample_buffer_.StartRecording();
    const int32_t result = audio_device_->StartRecording();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.StartRecordingSuccess", static_cast<int>(result == 0));
    return result;
}

int32_t PulseAudioDeviceModule::StopRecording() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    const int32_t result = audio_device_->StopRecording();
    // Stopped after the device, whatever the device returned, so no new recording is fed into a
    // buffer that has already stopped.
    sample_buffer_.StopRecording();
    LOG_OUTPUT(result);
    RTC_HISTOGRAM_BOOLEAN("WebRTC.Audio.StopRecordingSuccess", static_cast<int>(result == 0));
    return result;
}

bool PulseAudioDeviceModule::Recording() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    return audio_device_->Recording();
}

// Unlike InitPlayout(), this forwards every call, so a repeated one is left for the device to
// handle.
int32_t PulseAudioDeviceModule::InitSpeaker() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    return audio_device_->InitSpeaker();
}

bool PulseAudioDeviceModule::SpeakerIsInitialized() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    const bool isInitialized = audio_device_->SpeakerIsInitialized();
    LOG_OUTPUT(isInitialized);
    return isInitialized;
}

int32_t PulseAudioDeviceModule::InitMicrophone() {
    LOG_NAME();
    CHECK_INITIALIZED(-1);
    return audio_device_->InitMicrophone();
}

bool PulseAudioDeviceModule::MicrophoneIsInitialized() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    const bool isInitialized = audio_device_->MicrophoneIsInitialized();
    LOG_OUTPUT(isInitialized);
    return isInitialized;
}

int32_t PulseAudioDeviceModule::SpeakerVolumeIsAvailable(bool* available) {
    QUERY(SpeakerVolumeIsAvailable, bool, available, true);
}

// The volume is not clamped; callers get the bounds from MinSpeakerVolume() and
// MaxSpeakerVolume().
int32_t PulseAudioDeviceModule::SetSpeakerVolume(uint32_t volume) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << volume << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetSpeakerVolume(volume);
}

int32_t PulseAudioDeviceModule::SpeakerVolume(uint32_t* volume) const { QUERY(SpeakerVolume, uint32_t, volume, true); }
// The volume limits are queried with logging off, so reading them leaves no lines in the log,
// while SpeakerVolume() logs both the call and its result.
int32_t PulseAudioDeviceModule::MaxSpeakerVolume(uint32_t* maxVolume) const {
    QUERY(MaxSpeakerVolume, uint32_t, maxVolume, false);
}
int32_t PulseAudioDeviceModule::MinSpeakerVolume(uint32_t* minVolume) const {
    QUERY(MinSpeakerVolume, uint32_t, minVolume, false);
}

int32_t PulseAudioDeviceModule::MicrophoneVolumeIsAvailable(bool* available) {
    QUERY(MicrophoneVolumeIsAvailable, bool, available, true);
}

// The level is passed on as it is; the range is given by MinMicrophoneVolume() and
// MaxMicrophoneVolume().
int32_t PulseAudioDeviceModule::SetMicrophoneVolume(uint32_t volume) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << volume << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetMicrophoneVolume(volume);
}

int32_t PulseAudioDeviceModule::MicrophoneVolume(uint32_t* volume) const {
    QUERY(MicrophoneVolume, uint32_t, volume, true);
}
int32_t PulseAudioDeviceModule::MaxMicrophoneVolume(uint32_t* maxVolume) const {
    QUERY(MaxMicrophoneVolume, uint32_t, maxVolume, false);
}
int32_t PulseAudioDeviceModule::MinMicrophoneVolume(uint32_t* minVolume) const {
    QUERY(MinMicrophoneVolume, uint32_t, minVolume, false);
}

int32_t PulseAudioDeviceModule::SpeakerMuteIsAvailable(bool* available) {
    QUERY(SpeakerMuteIsAvailable, bool, available, true);
}

// The device's result is returned directly, so -1 can come from the missing initialization as well
// as from the device.
int32_t PulseAudioDeviceModule::SetSpeakerMute(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetSpeakerMute(enable);
}

int32_t PulseAudioDeviceModule::SpeakerMute(bool* enabled) const { QUERY(SpeakerMute, bool, enabled, true); }

int32_t PulseAudioDeviceModule::MicrophoneMuteIsAvailable(bool* available) {
    QUERY(MicrophoneMuteIsAvailable, bool, available, true);
}

int32_t PulseAudioDeviceModule::SetMicrophoneMute(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    return audio_device_->SetMicrophoneMute(enable);
}

int32_t PulseAudioDeviceModule::MicrophoneMute(bool* enabled) const { QUERY(MicrophoneMute, bool, enabled, true); }

int32_t PulseAudioDeviceModule::StereoPlayoutIsAvailable(bool* available) const {
    QUERY(StereoPlayoutIsAvailable, bool, available, true);
}

// Has to be called after Init() but before InitPlayout(), because the channel count cannot be
// changed once the playout side is set up.
int32_t PulseAudioDeviceModule::SetStereoPlayout(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    if (audio_device_->PlayoutIsInitialized()) {
        RTC_LOG(LS_ERROR) << "unable to set stereo mode while playing side is initialized";
        return -1;
    }
    if (audio_device_->SetStereoPlayout(enable) != 0) {
        RTC_LOG(LS_WARNING) << "stereo playout is not supported";
        return -1;
    }
    // Set only after the device has accepted the mode, so the buffer and the device agree on the
    // layout: 2 channels for true, 1 for false.
    sample_buffer_.SetPlayoutChannels(enable ? 2 : 1);
    return 0;
}

int32_t PulseAudioDeviceModule::StereoPlayout(bool* enabled) const { QUERY(StereoPlayout, bool, enabled, true); }

int32_t PulseAudioDeviceModule::StereoRecordingIsAvailable(bool* available) const {
    QUERY(StereoRecordingIsAvailable, bool, available, true);
}

int32_t PulseAudioDeviceModule::SetStereoRecording(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    // The refusal depends only on the recording side being initialized and not on the value asked
    // for, so switching back to mono is refused then as well.
    if (audio_device_->RecordingIsInitialized()) {
        RTC_LOG(LS_WARNING) << "recording in stereo is not supported";
        return -1;
    }
    if (audio_device_->SetStereoRecording(enable) != 0) {
        RTC_LOG(LS_WARNING) << "failed to change stereo recording";
        return -1;
    }
    // As for playout, the buffer follows only once the device has agreed; after a refusal it keeps
    // its previous channel count.
    sample_buffer_.SetRecordingChannels(enable ? 2 : 1);
    return 0;
}

int32_t PulseAudioDeviceModule::StereoRecording(bool* enabled) const { QUERY(StereoRecording, bool, enabled, true); }

// Logs failures but not the call itself. The delay is fetched into a local variable, so *delayMS
// is unchanged when -1 is returned.
int32_t PulseAudioDeviceModule::PlayoutDelay(uint16_t* delayMS) const {
    CHECK_INITIALIZED(-1);
    uint16_t delay = 0;
    if (audio_device_->PlayoutDelay(delay) == -1) {
        RTC_LOG(LS_ERROR) << "failed to retrieve the playout delay";
        return -1;
    }
    *delayMS = delay;
    return 0;
}

// False can also mean that the module is not initialized yet, so the answer is meaningful only
// after Init().
bool PulseAudioDeviceModule::BuiltInAECIsAvailable() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    const bool isAvailable = audio_device_->BuiltInAECIsAvailable();
    LOG_OUTPUT(isAvailable);
    return isAvailable;
}

bool PulseAudioDeviceModule::BuiltInAGCIsAvailable() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    const bool isAvailable = audio_device_->BuiltInAGCIsAvailable();
    LOG_OUTPUT(isAvailable);
    return isAvailable;
}

bool PulseAudioDeviceModule::BuiltInNSIsAvailable() const {
    LOG_NAME();
    CHECK_INITIALIZED(false);
    const bool isAvailable = audio_device_->BuiltInNSIsAvailable();
    LOG_OUTPUT(isAvailable);
    return isAvailable;
}

// The device's result is logged and returned as it is. It is not combined with
// BuiltInAECIsAvailable(), which a caller has to ask separately.
int32_t PulseAudioDeviceModule::EnableBuiltInAEC(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    const int32_t ok = audio_device_->EnableBuiltInAEC(enable);
    LOG_OUTPUT(ok);
    return ok;
}

int32_t PulseAudioDeviceModule::EnableBuiltInAGC(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    const int32_t ok = audio_device_->EnableBuiltInAGC(enable);
    LOG_OUTPUT(ok);
    return ok;
}

// Handled like the other two built-in effects: the availability is not tested first, and the
// device decides what the request results in.
int32_t PulseAudioDeviceModule::EnableBuiltInNS(bool enable) {
    RTC_LOG(LS_INFO) << __FUNCTION__ << "(" << enable << ")";
    CHECK_INITIALIZED(-1);
    const int32_t ok = audio_device_->EnableBuiltInNS(enable);
    LOG_OUTPUT(ok);
    return ok;
}

}  // namespace DataPlaneWebrtc

wps_audio_device_module_factory::wps_audio_device_module_factory() {
    RTC_LOG(LS_VERBOSE) << "wps_audio_device_module_factory";
}

// Builds a module that is ready for Init() but not initialized, so the caller still has to make
// that call. The steps depend on their order, since AttachAudioBuffer() needs the device made just
// before it. If a step fails, the caller gets null and the reference held by module releases the
// half-built object.
rtc::scoped_refptr<webrtc::AudioDeviceModule> wps_audio_device_module_factory::Create() {
    RTC_LOG(LS_INFO) << "Create";
    auto module = rtc::make_ref_counted<DataPlaneWebrtc::PulseAudioDeviceModule>(
        webrtc::AudioDeviceModule::kPlatformDefaultAudio);
    if (module->CheckPlatform() == -1) return nullptr;
    if (module->CreatePlatformSpecificObjects() == -1) return nullptr;
    if (module->AttachAudioBuffer() == -1) return nullptr;
    return module;
}
