/*
 * Negotiates a connection's optional modules and passes the receiver's basic messages to the
 * application. A sync response triggers a setup request for six named modules; the setup response
 * then has the source add the handler for each recognised name and, where a callback is assigned,
 * tells the application. Outbound calls fill a parameter struct for the module, while inbound
 * messages that carry a client id have it parsed before any callback. The base classes at the end
 * supply the tracing and the null-checked route to the callbacks, which is looked up afresh
 * because a callback may destroy the source.
 */
#include <cassert>

#include "protocol/json_access.h"
#include "protocol/module.h"
#include "wcp_handlers.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


// These names are compared literally in moduleSetupResponse, so a new or renamed entry needs its
// branch there too. The size is fixed at six: a shorter list would leave null pointers, which the
// assignment to info.name cannot take.
const char* const WCPBasicHandler::kOptionalModules[6] = {"Streaming",  "RemoteStreaming", "RemoteControl",
                                                          "Moderation", "LaserPointer",    "RemoteAnnotation"};

WCPBasicHandler::WCPBasicHandler(WCPSource* source, wcp::BasicModule* module) : WCPHandlerBase(source, "WCPBasicHandler"), mModule(module) {
    enter("WCPBasicHandler");
    // The module must not be null and must outlive this handler, since the destructor calls it
    // again. The assertion disappears when NDEBUG is defined.
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    leave("WCPBasicHandler");
}

WCPBasicHandler::~WCPBasicHandler() {
    enter("~WCPBasicHandler");
    // Detached before the feature handlers go, so that a setup response cannot reach this object
    // and add handlers while they are being removed.
    mModule->setModuleFunctionHandler(nullptr);
    // Without a source (destroyed from inside one of its callbacks) the feature handlers were
    // handed over to be deleted with the rest of the connection.
    if (WCPSource* owner = source()) {
        // Nothing here records which modules were set up, so the removal of all six is requested
        // regardless.
        owner->removeOptionalModuleRemoteControlModuleHandler();
        owner->removeOptionalModuleRemoteStreamingModuleHandler();
        owner->removeOptionalModuleStreamingModuleHandler();
        owner->removeOptionalModuleModerationModuleHandler();
        owner->removeOptionalModuleLaserPointerModuleHandler();
        owner->removeOptionalModuleRemoteAnnotationModuleHandler();
    }
    leave("~WCPBasicHandler");
}

void WCPBasicHandler::configSyncToServer(ConfigType type) {
    enter("configSyncToServer");
    // Only the feature type has a request; for another type nothing is sent and the caller gets no
    // sign of it.
    if (type == CONFIG_TYPE_FEATURE) {
        wcp::BasicConfigSyncRequestParm parm;
        parm.configType = 0;
        mModule->configSync(parm);
    }
    leave("configSyncToServer");
}

void WCPBasicHandler::updateInfoToServer(int clientId, InfoType type, std::string value) {
    enter("updateInfoToServer");
    if (type == INFO_TYPE_USER_NAME) {
        wcp::BasicUpdateInfoNotificationParm parm;
        // Ids travel as decimal text, so 7 goes out as "7", the form that the inbound methods
        // parse back.
        parm.clientId = std::to_string(clientId);
        parm.infoType = 0;
        parm.userName = std::move(value);
        mModule->updateInfoNotify(parm);
    }
    leave("updateInfoToServer");
}

// This and the next two requests get no reply from this side; the overrides exist for the callback
// interface and only trace.
void WCPBasicHandler::moduleSyncRequest(wcp::BasicSyncRequestParm&) {
    enter("moduleSyncRequest");
    leave("moduleSyncRequest");
}

void WCPBasicHandler::moduleSetupRequest(wcp::BasicSetupRequestParm&) {
    enter("moduleSetupRequest");
    leave("moduleSetupRequest");
}

void WCPBasicHandler::configSyncRequest(wcp::BasicConfigSyncRequestParm&) {
    enter("configSyncRequest");
    leave("configSyncRequest");
}

// Logs what the receiver offers, then moves the negotiation on by asking for the optional modules.
void WCPBasicHandler::moduleSyncResponse(wcp::BasicSyncResponseParm& parm) {
    static const char* kName = "moduleSyncResponse";
    enter(kName);
    for (const auto& module : parm.modules) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s sender support module begin\n", kName);
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s module name = %s\n", kName, module.name.c_str());
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s support version ... \n", kName);
        for (const auto& version : module.versions) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s version = %s \n", kName, version.c_str());
        }
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s support type ... \n", kName);
        for (auto type : module.types) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s typs = %s \n", kName,
                                    type != wcp::MODULE_SUPPORT_CLIENT ? "server" : "client");
        }
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPBasicHandler::%s sender support module end\n", kName);
    }
    // The request is built from kOptionalModules alone. The offer logged above does not filter it,
    // so even an empty module list leads to a request for all six.
    wcp::BasicSetupRequestParm setup;
    for (const char* name : kOptionalModules) {
        wcp::BasicSetupModuleInfo info;
        info.name = name;
        info.version = "1.0";
        info.types = {wcp::MODULE_SUPPORT_CLIENT};
        setup.modules.push_back(info);
    }
    mModule->setup(setup);
    leave(kName);
}

// Second half of the negotiation: each named module is matched to the source call that adds its
// handler, and the application hears of it only after that call has returned 0.
void WCPBasicHandler::moduleSetupResponse(wcp::BasicSetupResponseParm& parm) {
    enter("moduleSetupResponse");
    for (const auto& module : parm.modules) {
        const std::string& name = module.name;
        // Read again for every module: a set-up callback may have destroyed the source.
        WCPSource* owner = source();
        if (owner == nullptr) break;
        int32_t result = -1;
        // A pointer to member lets each branch pick its callback while one check below decides
        // whether to make the call. For "Streaming", an add that returns 0 leads to
        // streamingModuleSetupOk; another result leads to no callback.
        void (WCPSource::WCPSourceCallbackFunctionHandler::*setupOk)() = nullptr;
        if (name == "Streaming") {
            result = owner->addOptionalModuleStreamingModuleHandler();
            setupOk = &WCPSource::WCPSourceCallbackFunctionHandler::streamingModuleSetupOk;
        } else if (name == "RemoteStreaming") {
            result = owner->addOptionalModuleRemoteStreamingModuleHandler();
            setupOk = &WCPSource::WCPSourceCallbackFunctionHandler::remoteStreamingModuleSetupOk;
        } else if (name == "RemoteControl") {
            // setupOk stays null here, so adding the RemoteControl handler brings no set-up
            // callback from this loop.
            result = owner->addOptionalModuleRemoteControlModuleHandler();
        } else if (name == "Moderation") {
            result = owner->addOptionalModuleModerationModuleHandler();
            setupOk = &WCPSource::WCPSourceCallbackFunctionHandler::moderationModuleSetupOk;
        } else if (name == "LaserPointer") {
            result = owner->addOptionalModuleLaserPointerModuleHandler();
            setupOk = &WCPSource::WCPSourceCallbackFunctionHandler::laserPointerModuleSetupOk;
        } else if (name == "RemoteAnnotation") {
            result = owner->addOptionalModuleRemoteAnnotationModuleHandler();
            setupOk = &WCPSource::WCPSourceCallbackFunctionHandler::remoteAnnotationModuleSetupOk;
        } else {
            // An unknown name is skipped without ending the loop, so the modules after it are
            // still set up.
            continue;
        }
        auto* callback = sourceCallbacks();
        if (result == 0 && setupOk != nullptr && callback != nullptr) (callback->*setupOk)();
    }
    // Still valid after a callback that destroyed the source, because this handler's own deletion
    // waits until the callback has returned.
    leave("moduleSetupResponse");
}

void WCPBasicHandler::configSyncResponse(wcp::BasicConfigSyncResponseParm& parm) {
    enter("configSyncResponse");
    // This callback takes no client id, so unlike in syncConfigNotification there is nothing to
    // parse or reject.
    if (auto* callback = sourceCallbacks()) callback->configSyncResult(parm.configs);
    leave("configSyncResponse");
}

void WCPBasicHandler::requestModuleNotification(wcp::BasicRequestModuleNotificationParm& parm) {
    enter("requestModuleNotification");
    // The whole text has to be a number: "7x" gives no value and drops the message, rather than
    // addressing client 7.
    auto clientId = wcp::json::parseDecimal(parm.clientId);
    if (!clientId) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPBasicHandler::%s ClientID is not a number, dropped\n",
                                "requestModuleNotification");
        return;
    }
    // Both bounds are inclusive, and the cast below relies on them. An action added to the enum
    // outside OPEN to STOP would be turned away here until the bounds are moved.
    if (parm.action < MODULE_ACTION_OPEN || parm.action > MODULE_ACTION_STOP) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_WARNING, "WCPBasicHandler::%s not support this module action %d\n",
                                "requestModuleNotification", static_cast<int>(parm.action));
        return;
    }
    if (auto* callback = sourceCallbacks()) {
        callback->requestModuleAction(*clientId, parm.modelName, static_cast<ModuleAction>(parm.action));
    }
    leave("requestModuleNotification");
}

void WCPBasicHandler::updateInfoNotification(wcp::BasicUpdateInfoNotificationParm&) {
    enter("updateInfoNotification");
    leave("updateInfoNotification");
}

void WCPBasicHandler::updateServerStateNotification(wcp::BasicUpdateServerStateNotificationParm& parm) {
    enter("updateServerStateNotification");
    if (auto* callback = sourceCallbacks()) callback->serverStateNotification(parm.state);
    leave("updateServerStateNotification");
}

void WCPBasicHandler::syncConfigNotification(wcp::BasicConfigSyncNotificationParm& parm) {
    enter("syncConfigNotification");
    // Parsed before the callback is looked up, so a malformed id is logged even when no
    // application is listening.
    auto clientId = wcp::json::parseDecimal(parm.clientId);
    if (!clientId) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPBasicHandler::%s ClientID is not a number, dropped\n",
                                "syncConfigNotification");
        return;
    }
    if (auto* callback = sourceCallbacks()) callback->configSyncNotification(*clientId, parm.configs);
    leave("syncConfigNotification");
}

// This hook and the next two only trace. Handlers are added in moduleSetupResponse and removed in
// the destructor instead.
void WCPBasicHandler::optionalModulesConfiguration() {
    enter("optionalModulesConfiguration");
    leave("optionalModulesConfiguration");
}

void WCPBasicHandler::optionalModulesAdd() {
    enter("optionalModulesAdd");
    leave("optionalModulesAdd");
}

void WCPBasicHandler::optionalModulesRemove() {
    enter("optionalModulesRemove");
    leave("optionalModulesRemove");
}

// The source must not be null, as it is dereferenced for its link. Sharing the link keeps it
// readable after the source is gone. The class name is kept as a bare pointer, so it has to
// outlive the handler, as a string literal does.
WCPHandlerBase::WCPHandlerBase(WCPSource* source, const char* className)
    : mSourceLink(source->sourceLink()), mClassName(className) {}

// Methods that return early skip the matching "--" line, so a lone "++" in the trace marks a
// dropped or rejected call.
void WCPHandlerBase::enter(const char* operation, WCPSourceProviderLogLevel level) const {
    wcp_source_provider_log(level, "%s::%s++\n", mClassName, operation);
}

void WCPHandlerBase::leave(const char* operation, WCPSourceProviderLogLevel level) const {
    wcp_source_provider_log(level, "%s::%s--\n", mClassName, operation);
}

WCPSource::WCPSourceCallbackFunctionHandler* WCPHandlerBase::sourceCallbacks() const {
    // Loaded once into a local, so that the null test and the call use the same pointer even if
    // the link is cleared in between.
    WCPSource* owner = source();
    return owner != nullptr ? owner->activeCallbacks() : nullptr;
}

WCPOptionalModuleHandler::WCPOptionalModuleHandler(WCPSource* source, wcp::Module* module, std::string name,
                                                   const char* className)
    : WCPHandlerBase(source, className), mModule(module), mName(std::move(name)) {
    assert(mModule != nullptr && "mModule != nullptr");
}

// Virtual in the class, so deleting a handler through this base type also runs the derived
// destructor, where for instance the laser pointer handler uninstalls itself.
WCPOptionalModuleHandler::~WCPOptionalModuleHandler() = default;

}  // namespace wcpsourceprovider
