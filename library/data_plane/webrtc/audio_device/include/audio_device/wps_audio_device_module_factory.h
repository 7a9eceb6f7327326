// Makes the media engine's audio device module. Create must run on the media engine's worker
// thread: the module's audio buffer takes the calling thread as its control thread, and the media
// engine calls every control operation there.
#pragma once

#include "api/scoped_refptr.h"
#include "modules/audio_device/include/audio_device.h"
#include "rtc_base/ref_count.h"

class wps_audio_device_module_factory : public rtc::RefCountInterface {
public:
    wps_audio_device_module_factory();
    // A module that is not initialised yet, or null when it could not be built.
    rtc::scoped_refptr<webrtc::AudioDeviceModule> Create();
};
