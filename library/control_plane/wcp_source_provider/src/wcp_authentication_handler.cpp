#include <cassert>

#include "wcp_handlers.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {

#define AUTH_ENTER(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPAuthenticationHandler::%s++\n", name)
#define AUTH_EXIT(name) wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPAuthenticationHandler::%s--\n", name)

WCPAuthenticationHandler::WCPAuthenticationHandler(WCPSource* source, wcp::AuthenticationModule* module)
    : WCPHandlerBase(source), mModule(module) {
    AUTH_ENTER("WCPAuthenticationHandler");
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    AUTH_EXIT("WCPAuthenticationHandler");
}

WCPAuthenticationHandler::~WCPAuthenticationHandler() {
    AUTH_ENTER("~WCPAuthenticationHandler");
    if (mModule->getModuleFunctionHandler() == this) mModule->setModuleFunctionHandler(nullptr);
    AUTH_EXIT("~WCPAuthenticationHandler");
}

void WCPAuthenticationHandler::setPasswordToServer(std::string code) {
    AUTH_ENTER("setPasswordToServer");
    mModule->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", code);
    AUTH_EXIT("setPasswordToServer");
}

void WCPAuthenticationHandler::rejectAuthToServer() {
    AUTH_ENTER("rejectAuthToServer");
    mModule->rejectAuthentication();
    AUTH_EXIT("rejectAuthToServer");
}

void WCPAuthenticationHandler::openRequest(wcp::AuthenticationOpenRequestParm&) {
    AUTH_ENTER("openRequest");
    AUTH_EXIT("openRequest");
}

void WCPAuthenticationHandler::syncRequest(wcp::AuthenticationSyncRequestParm&) {
    AUTH_ENTER("syncRequest");
    AUTH_EXIT("syncRequest");
}

void WCPAuthenticationHandler::verifyRequest(wcp::AuthenticationVerifyRequestParm&) {
    AUTH_ENTER("verifyRequest");
    AUTH_EXIT("verifyRequest");
}

void WCPAuthenticationHandler::openResponse(wcp::AuthenticationOpenResponseParm& parm) {
    AUTH_ENTER("openResponse");
    for (wcp::AuthenticationType type : parm.loginTypes) {
        wcp_source_provider_log(WCP_PROVIDER_LOG_DEBUG, "WCPAuthenticationHandler::%s type = %d\n", "openResponse",
                                static_cast<int>(type));
        bool served = true;
        if (type == wcp::AUTHENTICATION_TYPE_NONE) {
            mModule->verify(wcp::AUTHENTICATION_TYPE_NONE, "", "");
        } else if (type == wcp::AUTHENTICATION_TYPE_PASSWORD && mSupportPassword) {
            mModule->sync(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "");
        } else if (type == wcp::AUTHENTICATION_TYPE_TOKEN && mSupportToken) {
            mModule->sync(wcp::AUTHENTICATION_TYPE_TOKEN, "", "");
        } else {
            served = false;
        }
        if (served) break;
    }
    // The receiver's value is 32-bit; anything else is not a length a person could type.
    mPasswordLength = parm.passwordLength <= 0x7FFFFFFFull ? static_cast<int32_t>(parm.passwordLength) : 0;
    AUTH_EXIT("openResponse");
}

void WCPAuthenticationHandler::syncResponse(wcp::AuthenticationSyncResponseParm& parm) {
    AUTH_ENTER("syncResponse");
    if (auto* callback = sourceCallbacks()) {
        if (parm.isSuccess) {
            callback->passwordRequire(mPasswordLength);
        } else {
            callback->authResult(2);
        }
    }
    AUTH_EXIT("syncResponse");
}

void WCPAuthenticationHandler::verifyResponse(wcp::AuthenticationVerifyResponseParm& parm) {
    AUTH_ENTER("verifyResponse");
    auto* callback = sourceCallbacks();
    int result = -1;
    if (mSupportNone && parm.verificationOfNone == wcp::AuthenticationModule::VALUE_NONE) {
        result = 0;
    } else if (mSupportPassword && !parm.verificationOfPingResult.empty()) {
        const std::string& text = parm.verificationOfPingResult;
        if (text == wcp::AuthenticationModule::VALUE_VERIFY_RESULT_SUCCESS) {
            result = 0;
        } else if (text == wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE) {
            result = 1;
        } else if (text == wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FORBIDDEN) {
            result = 2;
        } else {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPAuthenticationHandler::%s unknown verification result\n",
                                    "verifyResponse");
        }
    } else if (mSupportToken && !parm.verificationOfServer.empty()) {
        result = 0;
    } else {
        result = 1;
    }
    if (result >= 0 && callback != nullptr) callback->authResult(result);
    AUTH_EXIT("verifyResponse");
}

}  // namespace wcpsourceprovider
