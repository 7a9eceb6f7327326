/*
 * Turns the name of an optional module into a way to build it, so that a caller can create one
 * from a string without knowing its class. A lookup walks a fixed table that pairs names with
 * factory functions and gives back the matching entry. The caller then runs that entry's create
 * function with its own platform, connection and role.
 */
#include "protocol/module_registry.h"

#include "protocol/error_exceptions.h"
#include "protocol/laser_pointer_module.h"
#include "protocol/meeting_module.h"
#include "protocol/moderation_module.h"
#include "protocol/voice_module.h"
#include "protocol/protocol.h"
#include "protocol/streaming_module.h"
#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"

namespace wirelesscollaborationprotocol {

namespace {

// Gives the module classes one common function signature, so that the addresses fit in a single
// table. A class listed there needs a constructor that takes these three arguments.
template <typename ModuleClass>
std::unique_ptr<Module> make(Platform* platform, Protocol* protocol, Role role) {
    return std::make_unique<ModuleClass>(platform, protocol, role);
}

constexpr char kStreaming[] = "Streaming";
constexpr char kRemoteControl[] = "RemoteControl";
constexpr char kRemoteStreaming[] = "RemoteStreaming";
constexpr char kModeration[] = "Moderation";
constexpr char kLaserPointer[] = "LaserPointer";
constexpr char kRemoteAnnotation[] = "RemoteAnnotation";
constexpr char kMeeting[] = "Meeting";
constexpr char kVoice[] = "Voice";

const OptionalModuleEntry kOptionalModules[] = {
    {kStreaming, &make<StreamingModule>},
    {kRemoteControl, &make<RemoteControlModule>},
    {kRemoteStreaming, &make<RemoteStreamingModule>},
    {kModeration, &make<ModerationModule>},
    {kLaserPointer, &make<LaserPointerModule>},
    {kRemoteAnnotation, &make<RemoteAnnotationModule>},
    {kMeeting, &make<MeetingModule>},
    {kVoice, &make<VoiceModule>},
};

}  // namespace

// The match is exact and case-sensitive: "Voice" is found, "voice" gives null. The pointer refers
// to the static table, so it must not be deleted.
const OptionalModuleEntry* findOptionalModule(const std::string& name) {
    for (const auto& entry : kOptionalModules) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

}  // namespace wirelesscollaborationprotocol
