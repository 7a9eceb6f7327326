/*
 * Carries the log-in exchange between the receiver and the application. The open response lists
 * the log-in types, and the handler either verifies at once when none is needed or syncs for a
 * password or token. A successful sync asks the application for the code, which goes back through
 * setPasswordToServer, and the verify response reports the outcome. The password length is kept
 * from the open response until the sync response needs it.
 */
#include <cassert>

#include "wcp_handlers.h"
#include "wcp_log.h"
#include "wcpsourceprovider/wcp_source.h"

namespace wcp = wirelesscollaborationprotocol;

namespace wcpsourceprovider {


WCPAuthenticationHandler::WCPAuthenticationHandler(WCPSource* source, wcp::AuthenticationModule* module)
    : WCPHandlerBase(source, "WCPAuthenticationHandler"), mModule(module) {
    enter("WCPAuthenticationHandler");
    // The assert vanishes in a release build and the module is used right after it, so the caller
    // must pass a real module, which also has to outlive this handler.
    assert(mModule != nullptr && "mModule != nullptr");
    mModule->setModuleFunctionHandler(this);
    leave("WCPAuthenticationHandler");
}

WCPAuthenticationHandler::~WCPAuthenticationHandler() {
    enter("~WCPAuthenticationHandler");
    // Detaches only if this handler is still the installed one, so that a successor that has
    // already registered keeps receiving calls.
    if (mModule->getModuleFunctionHandler() == this) mModule->setModuleFunctionHandler(nullptr);
    leave("~WCPAuthenticationHandler");
}

void WCPAuthenticationHandler::setPasswordToServer(std::string code) {
    enter("setPasswordToServer");
    // The code is passed on as it is, even when empty; the outcome comes later through
    // verifyResponse.
    mModule->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", code);
    leave("setPasswordToServer");
}

void WCPAuthenticationHandler::rejectAuthToServer() {
    enter("rejectAuthToServer");
    mModule->rejectAuthentication();
    leave("rejectAuthToServer");
}

// The three request callbacks only trace the call: this side acts on responses.
void WCPAuthenticationHandler::openRequest(wcp::AuthenticationOpenRequestParm&) {
    enter("openRequest");
    leave("openRequest");
}

void WCPAuthenticationHandler::syncRequest(wcp::AuthenticationSyncRequestParm&) {
    enter("syncRequest");
    leave("syncRequest");
}

void WCPAuthenticationHandler::verifyRequest(wcp::AuthenticationVerifyRequestParm&) {
    enter("verifyRequest");
    leave("verifyRequest");
}

void WCPAuthenticationHandler::openResponse(wcp::AuthenticationOpenResponseParm& parm) {
    enter("openResponse");
    // The receiver's order decides, as the first type that can be served ends the loop. With
    // PASSWORD before NONE and mSupportPassword set, only the password sync is sent; if no type
    // fits, nothing is sent.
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
    leave("openResponse");
}

void WCPAuthenticationHandler::syncResponse(wcp::AuthenticationSyncResponseParm& parm) {
    enter("syncResponse");
    if (!parm.isSuccess) {
        // The engine ends the connection after a refused log-in: the refusal is its end as the
        // application hears of it.
        if (WCPSource* owner = source()) owner->claimEndReport();
    }
    if (auto* callback = sourceCallbacks()) {
        if (parm.isSuccess) {
            callback->passwordRequire(mPasswordLength);
        } else {
            callback->authResult(2);
        }
    }
    leave("syncResponse");
}

void WCPAuthenticationHandler::verifyResponse(wcp::AuthenticationVerifyResponseParm& parm) {
    enter("verifyResponse");
    // The state table's row has already moved the connection on (success) or kept it waiting for
    // another code (failure): the result follows the row, and the texts only tell which failure.
    int result = 1;
    // The application gets 0 for success, 1 for a failure after which another code may be tried,
    // and 2 for a forbidden log-in. The 1 also stands when the text is empty or passwords are not
    // supported.
    if (parm.isSuccess) {
        result = 0;
    } else if (mSupportPassword && !parm.verificationOfPingResult.empty()) {
        const std::string& text = parm.verificationOfPingResult;
        if (text == wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FORBIDDEN) {
            result = 2;
        } else if (text != wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE &&
                   text != wcp::AuthenticationModule::VALUE_VERIFY_RESULT_SUCCESS) {
            wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "WCPAuthenticationHandler::%s unknown verification result\n",
                                    "verifyResponse");
            // A negative result is only logged; the check below keeps it from the application.
            result = -1;
        }
    }
    if (result >= 0) {
        if (auto* callback = sourceCallbacks()) callback->authResult(result);
    }
    leave("verifyResponse");
}

}  // namespace wcpsourceprovider
