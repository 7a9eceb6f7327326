// The per-module handlers of a source: each installs itself as its module's callback handler and
// turns the module's up-calls into calls of the application's callback interface. They run on the
// session thread, where the protocol dispatches; the operations the source forwards may run on the
// application's threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcpsourceprovider/wcp_types.h"
#include "wcp_log.h"

namespace wirelesscollaborationprotocol {
class Module;
}

namespace wcpsourceprovider {

// What every handler shares: the source it reports to, and a lock for the few fields that the
// operations (any thread) and the module's up-calls (the session thread) both use. The lock is
// never held across a module call or an application callback. The source reads as null once it
// has been destroyed from inside one of its own callbacks: the handler is then still on the stack,
// and is deleted with the rest of the connection once that callback has returned.
class WCPHandlerBase {
public:
    // className names the handler in its trace lines ("<class>::<operation>++" and "--").
    WCPHandlerBase(WCPSource* source, const char* className);
    WCPSource* source() const { return mSourceLink->load(); }
    // The application's callback interface, or null (also when the source is gone).
    WCPSource::WCPSourceCallbackFunctionHandler* sourceCallbacks() const;

protected:
    std::mutex& guard() const { return mGuard; }
    void enter(const char* operation, WCPSourceProviderLogLevel level = WCP_PROVIDER_LOG_DEBUG) const;
    void leave(const char* operation, WCPSourceProviderLogLevel level = WCP_PROVIDER_LOG_DEBUG) const;

private:
    std::shared_ptr<const std::atomic<WCPSource*>> mSourceLink;
    const char* mClassName;
    mutable std::mutex mGuard;
};

// The login exchange: answers the receiver's offered login types, asks the application for the
// code, sends it, and reports passwordRequire and authResult.
class WCPAuthenticationHandler : public wirelesscollaborationprotocol::AuthenticationModule::AuthenticationModuleCallbackFunctionHandler,
                                 public WCPHandlerBase {
public:
    WCPAuthenticationHandler(WCPSource* source, wirelesscollaborationprotocol::AuthenticationModule* module);
    // Uninstalls itself from the module first: the module calls its handler for as long as it is set.
    ~WCPAuthenticationHandler() override;

    void setSupportAuthTypeNone(bool allowed) { mSupportNone = allowed; }
    void setSupportAuthTypePassword(bool allowed) { mSupportPassword = allowed; }
    void setSupportAuthTypeToken(bool allowed) { mSupportToken = allowed; }
    void setChallengeKey(std::string key) { mChallengeKey = std::move(key); }
    // Sends the code as typed; it is never logged.
    void setPasswordToServer(std::string code);
    void rejectAuthToServer();

    void openRequest(wirelesscollaborationprotocol::AuthenticationOpenRequestParm& parm) override;
    void syncRequest(wirelesscollaborationprotocol::AuthenticationSyncRequestParm& parm) override;
    void verifyRequest(wirelesscollaborationprotocol::AuthenticationVerifyRequestParm& parm) override;
    void openResponse(wirelesscollaborationprotocol::AuthenticationOpenResponseParm& parm) override;
    void syncResponse(wirelesscollaborationprotocol::AuthenticationSyncResponseParm& parm) override;
    void verifyResponse(wirelesscollaborationprotocol::AuthenticationVerifyResponseParm& parm) override;

private:
    wirelesscollaborationprotocol::AuthenticationModule* mModule;
    bool mSupportNone = true;
    bool mSupportPassword = false;
    bool mSupportToken = false;
    int32_t mPasswordLength = 0;
    std::string mChallengeKey;
};

// Module negotiation, configuration and the receiver's basic notifications.
class WCPBasicHandler : public wirelesscollaborationprotocol::BasicModule::BasicModuleCallbackFunctionHandler, public WCPHandlerBase {
public:
    WCPBasicHandler(WCPSource* source, wirelesscollaborationprotocol::BasicModule* module);
    // Uninstalls itself, then makes the source drop its six optional-module handlers.
    ~WCPBasicHandler() override;

    void configSyncToServer(ConfigType type);
    void updateInfoToServer(int clientId, InfoType type, std::string value);

    void moduleSyncRequest(wirelesscollaborationprotocol::BasicSyncRequestParm& parm) override;
    void moduleSetupRequest(wirelesscollaborationprotocol::BasicSetupRequestParm& parm) override;
    void configSyncRequest(wirelesscollaborationprotocol::BasicConfigSyncRequestParm& parm) override;
    void moduleSyncResponse(wirelesscollaborationprotocol::BasicSyncResponseParm& parm) override;
    void moduleSetupResponse(wirelesscollaborationprotocol::BasicSetupResponseParm& parm) override;
    void configSyncResponse(wirelesscollaborationprotocol::BasicConfigSyncResponseParm& parm) override;
    void requestModuleNotification(wirelesscollaborationprotocol::BasicRequestModuleNotificationParm& parm) override;
    void updateInfoNotification(wirelesscollaborationprotocol::BasicUpdateInfoNotificationParm& parm) override;
    void updateServerStateNotification(wirelesscollaborationprotocol::BasicUpdateServerStateNotificationParm& parm) override;
    void syncConfigNotification(wirelesscollaborationprotocol::BasicConfigSyncNotificationParm& parm) override;
    void optionalModulesConfiguration() override;
    void optionalModulesAdd() override;
    void optionalModulesRemove() override;

    // The six modules asked for in the module setup, in order.
    static const char* const kOptionalModules[6];

private:
    wirelesscollaborationprotocol::BasicModule* mModule;
};

// The common base of the six feature handlers: the source keeps each by this type, with the name of
// the module it serves on this connection.
class WCPOptionalModuleHandler : public WCPHandlerBase {
public:
    WCPOptionalModuleHandler(WCPSource* source, wirelesscollaborationprotocol::Module* module, std::string name,
                             const char* className);
    virtual ~WCPOptionalModuleHandler();
    const std::string& moduleName() const { return mName; }
    wirelesscollaborationprotocol::Module* module() const { return mModule; }

private:
    wirelesscollaborationprotocol::Module* mModule;
    std::string mName;
};

// A feature handler on its module of this connection, the module held with its own type.
template <typename ModuleT>
class WCPFeatureHandler : public WCPOptionalModuleHandler {
protected:
    WCPFeatureHandler(WCPSource* source, ModuleT* module, std::string name, const char* className)
        : WCPOptionalModuleHandler(source, module, std::move(name), className), mModule(module) {}

    ModuleT* const mModule;
};

}  // namespace wcpsourceprovider
