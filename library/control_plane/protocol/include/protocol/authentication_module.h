// The login exchange ("Authentication.Open", ".Sync", ".Verify"), both sides.
//
// The trip of a verify reply on the sender:
//   1. jsonResponseMessageHandler (this module) reads the reply's verification member and raises
//      EVENT_SUCCESS or EVENT_FAILURE on the connection's state machine, carrying the reply;
//   2. the state table's row for STATE_AUTHENTICATION_VERIFY and that event (state_machine.cpp,
//      clientAction_AuthenticationVerify_Success / _Failure) fills AuthenticationVerifyResponseParm,
//      sets its isSuccess (true only in the success row), moves the state on and calls verifyResponse;
//   3. the host's verifyResponse (the client's authentication handler) turns the record into the
//      application's log-in result, deciding success from isSuccess alone: the verification texts
//      only say which kind of failure it was.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "protocol/module.h"
#include "protocol/state_machine.h"

namespace wirelesscollaborationprotocol {

enum AuthenticationType : int32_t {
    AUTHENTICATION_TYPE_NONE = 0,      // "none"
    AUTHENTICATION_TYPE_PASSWORD = 1,  // "password"
    AUTHENTICATION_TYPE_TOKEN = 2,     // "token"
};

struct AuthenticationOpenRequestParm {
    int32_t messageId = 0;
    std::vector<AuthenticationType> loginTypes;
};
struct AuthenticationOpenResponseParm {
    int32_t messageId = 0;
    bool needAuthentication = false;
    std::vector<AuthenticationType> loginTypes;
    std::string challengeOfServer;
    uint64_t passwordLength = 0;
};
struct AuthenticationSyncRequestParm {
    int32_t messageId = 0;
    std::string responseOfServer;
    std::string challengeOfClient;
    std::string senderUUID;
};
struct AuthenticationSyncResponseParm {
    int32_t messageId = 0;
    bool isSuccess = false;
    std::string responseOfClient;
};
struct AuthenticationVerifyRequestParm {
    int32_t messageId = 0;
    std::string verificationOfNone;
    std::string verificationOfClient;
    std::string verificationOfPinHash;  // the login code: never logged
};
struct AuthenticationVerifyResponseParm {
    int32_t messageId = 0;
    // Set by the state table's row (success or failure), never read from the peer's texts.
    bool isSuccess = false;
    std::string verificationOfNone;
    std::string verificationOfServer;
    std::string verificationOfPingResult;
};

class AuthenticationModule : public Module {
public:
    // Implemented by the host. Request slots: receiver side, channel thread. Response slots: sender
    // side, called by the state machine's actions on the channel thread with the machine's lock held.
    class AuthenticationModuleCallbackFunctionHandler {
    public:
        virtual ~AuthenticationModuleCallbackFunctionHandler() = default;
        virtual void openRequest(AuthenticationOpenRequestParm& parm) = 0;
        virtual void syncRequest(AuthenticationSyncRequestParm& parm) = 0;
        virtual void verifyRequest(AuthenticationVerifyRequestParm& parm) = 0;
        virtual void openResponse(AuthenticationOpenResponseParm& parm) = 0;
        virtual void syncResponse(AuthenticationSyncResponseParm& parm) = 0;
        virtual void verifyResponse(AuthenticationVerifyResponseParm& parm) = 0;
    };

    static const std::string METHOD_AUTHENTICATION_OPEN;
    static const std::string METHOD_AUTHENTICATION_SYNC;
    static const std::string METHOD_AUTHENTICATION_VERIFY;
    static const std::string PARAM_LOGIN_TYPE;
    static const std::string PARAM_PASSWORD_LENGTH;
    static const std::string PARAM_CHALLENGE_OF_SERVER;
    static const std::string PARAM_RESPONSE_OF_SERVER;
    static const std::string PARAM_CHALLENGE_OF_CLIENT;
    static const std::string PARAM_RESPONSE_OF_CLIENT;
    static const std::string PARAM_VERIFICATION_OF_NONE;
    static const std::string PARAM_VERIFICATION_OF_CLIENT;
    static const std::string PARAM_VERIFICATION_OF_PIN_HASH;
    static const std::string PARAM_VERIFICATION_OF_SERVER;
    static const std::string PARAM_VERIFICATION_OF_PIN_RESULT;
    static const std::string PARAM_TIME;
    static const std::string VALUE_NONE;
    static const std::string VALUE_PASSWORD;
    static const std::string VALUE_TOKEN;
    static const std::string VALUE_VERIFY_RESULT_SUCCESS;
    static const std::string VALUE_VERIFY_RESULT_FAILURE;
    static const std::string VALUE_VERIFY_RESULT_FORBIDDEN;

    AuthenticationModule(Platform* platform, Protocol* protocol);
    ~AuthenticationModule() override;

    // Sender side.
    int open(AuthenticationType type);
    int sync(AuthenticationType type, std::string responseOfServer, std::string challengeOfClient);
    int verify(AuthenticationType type, std::string reserved, std::string proof);
    // Gives up the login: the connection fails (or, while verifying, reports a failed verify).
    int rejectAuthentication();

    void setModuleFunctionHandler(AuthenticationModuleCallbackFunctionHandler* handler);
    AuthenticationModuleCallbackFunctionHandler* getModuleFunctionHandler() const { return mModuleFunctionHandler; }

    // Receiver side: which login types are offered and accepted.
    int setAuthenticationTypeState(AuthenticationType type, bool enabled);
    bool getAuthenticationTypeState(AuthenticationType type);

    // Receiver side: the host answers the requests it was given.
    int responseOpenToClient(AuthenticationOpenResponseParm& parm);
    int responseSyncToClient(AuthenticationSyncResponseParm& parm);
    int responseVerifyToClient(AuthenticationVerifyResponseParm& parm);

    // Receiver side: wrong login codes allowed before every further verify is answered "forbidden"
    // and the connection is closed; 0 = no limit. The default suits a code typed by a person.
    void setMaxVerifyAttempts(int attempts);

    int jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                   std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                std::shared_ptr<jsonrpcpp::Request> request) override;
    int jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) override;

private:
    bool clientOnly(const char* operation) const;
    bool serverOnly(const char* operation) const;
    void setEvent(StateMachine::Event event, std::shared_ptr<jsonrpcpp::Entity> entity);
    int refuseWithoutHandler(const std::shared_ptr<jsonrpcpp::Request>& request);
    void sendVerifyReply(const AuthenticationVerifyResponseParm& failure);

    // Receiver-side login policy.
    std::atomic<int> mMaxVerifyAttempts{5};
    int mFailedVerifies = 0;
    bool mLockedOut = false;
    bool mPasswordDemanded = false;

    AuthenticationModuleCallbackFunctionHandler* mModuleFunctionHandler = nullptr;
    std::atomic<bool> mTypeStateNone{true};
    std::atomic<bool> mTypeStatePassword{false};
    std::atomic<bool> mTypeStateToken{false};
};

}  // namespace wirelesscollaborationprotocol
