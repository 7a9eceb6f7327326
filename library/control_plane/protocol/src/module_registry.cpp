#include "protocol/module_registry.h"

#include "protocol/error_exceptions.h"
#include "protocol/laser_pointer_module.h"
#include "protocol/protocol.h"
#include "protocol/streaming_module.h"
#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"

namespace wirelesscollaborationprotocol {

namespace {

// Stands in for a module whose class is not part of the library yet: it exists under its name, so
// negotiation and routing behave, and it refuses every request with "Method not found".
class PlaceholderModule : public Module {
public:
    PlaceholderModule(std::string name, Platform* platform, Protocol* protocol) : Module(std::move(name), platform, protocol) {}

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override {
        if (request) sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
        return 0;
    }
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response>, std::shared_ptr<jsonrpcpp::Request>) override {
        return 0;
    }
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification>) override { return 0; }
};

template <const char* Name>
std::unique_ptr<Module> placeholder(Platform* platform, Protocol* protocol, Role) {
    return std::make_unique<PlaceholderModule>(Name, platform, protocol);
}

template <typename ModuleClass>
[[maybe_unused]] std::unique_ptr<Module> make(Platform* platform, Protocol* protocol, Role role) {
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
    {kModeration, &placeholder<kModeration>},
    {kLaserPointer, &make<LaserPointerModule>},
    {kRemoteAnnotation, &make<RemoteAnnotationModule>},
    {kMeeting, &placeholder<kMeeting>},
    {kVoice, &placeholder<kVoice>},
};

}  // namespace

const OptionalModuleEntry* findOptionalModule(const std::string& name) {
    for (const auto& entry : kOptionalModules) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

}  // namespace wirelesscollaborationprotocol
