// The connection object of the protocol library: one per control connection, on either side.
//
// Threads: the host's API thread (start, stop, builders), the channel's delivery thread (every
// inbound message, channel upcalls, state-machine actions, module handlers) and the platform's timer
// thread (keepalive and time-out checks). On the sender the API and delivery threads are one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "jsonrpc/jsonrpc.h"
#include "protocol/message_channel.h"
#include "protocol/platform.h"
#include "protocol/state_machine.h"
#include "protocol/types.h"

namespace wirelesscollaborationprotocol {

class Module;
class BasicModule;
class AuthenticationModule;
struct BasicConnectRequestParm;
struct BasicConnectResponseParm;
struct BasicDisconnectRequestParm;
struct BasicDisconnectResponseParm;

class Protocol : public MessageChannelCallbackFunction, public PlatformTimer {
public:
    // At most this much of a message goes into its log line (its size follows what is cut).
    static constexpr size_t kLoggedMessageBytes = 4096;
    // Implemented by the host. Called on the channel thread (state-machine actions run with the
    // machine's lock held: do not raise an event on the same connection from inside a slot).
    // The engine never deletes its handler.
    class ProtocolCallbackFunctionHandler {
    public:
        virtual void updateBasicOpenInfo(int version, std::string& receiverType) = 0;
        virtual void createBasicOpenInfo(int version, std::string& senderType) = 0;
        virtual void createChannel() = 0;
        virtual void closeChannel() = 0;
        virtual void connectRequest(BasicConnectRequestParm& parm) = 0;
        virtual void disconnectRequest(BasicDisconnectRequestParm& parm) = 0;
        virtual void verifyResult(bool result) = 0;
        virtual bool isBlockedSender() = 0;
        virtual void createChannelReply() = 0;
        virtual void closeChannelReply() = 0;
        virtual void connectReply(BasicConnectResponseParm& parm) = 0;
        virtual void disconnectReply(BasicDisconnectResponseParm& parm) = 0;
        virtual void creatBasicModule() = 0;
        virtual void destroyBasicModule() = 0;
        // Receiver side only: every inbound message before dispatch. Empty = dispatch as usual.
        virtual std::shared_ptr<InterceptResult> interceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity) {
            return nullptr;
        }

    protected:
        ~ProtocolCallbackFunctionHandler() = default;
    };

    Protocol(Platform* platform, Role role);
    ~Protocol() override;
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    static std::string getProtocolVersion();

    int setCallbackFunctionHandler(ProtocolCallbackFunctionHandler* handler);
    ProtocolCallbackFunctionHandler* getCallbackFunctionHandler() const { return mCallbackFunctionHandler.load(); }

    // Creates the timers, raises EVENT_INIT, binds the channel and creates the two fixed modules.
    // 1 started, 0 failed (the host then calls stop and deletes the object).
    int start(MessageChannel* channel, uint64_t keepaliveInterval, uint64_t keepaliveTimeout, bool keepaliveReply);
    // Deletes the fixed modules and the timers; waits for a running timer callback and for a pending
    // cancel of the login. The host deletes the object afterwards.
    int stop();

    int setEventToStateMachine(StateMachine::Event event, std::shared_ptr<jsonrpcpp::Entity> entity);
    // Raises the event on the connection's own worker thread, so the caller never waits for the
    // state machine's lock. The worker is joined by stop() and the destructor; when they run on the
    // worker itself (an up-call of its event stops or deletes the connection), events still queued
    // are dropped and the worker is joined once it has returned.
    void postEventToStateMachine(StateMachine::Event event);
    StateMachine::State getCurrentState() const;
    // The connection's machine, for diagnostics and tests that start from a given state.
    StateMachine* getStateMachine() const { return mStateMachine; }
    Role getRole() const { return mRole; }
    Platform* getPlatform() const { return mPlatform; }
    BasicModule* getBasicModule() const { return mBasicModule; }
    AuthenticationModule* getAuthenticationModule() const { return mAuthenticationModule; }

    // Optional modules, by exact name. A name that already has a module of that side keeps it.
    void createOptionalModule(std::string name, ModuleSupportType type);
    Module* getOptionModule(std::string name, Role role);
    void destroyAllOptionalModules();

    // Framing and dispatch.
    int getLastNoneUseMessageId();
    int onMessageSend(Message* message) override;
    int onMessageReceive(Message* message) override;
    // Frames and sends a message this side built (a JSON-RPC object): the timestamp member goes in
    // and the object is serialised once, straight into the frame. Same wire bytes, wait list and log
    // line as onMessageSend with the object's text. Always 1.
    int sendMessage(nlohmann::json message, MessageType type);
    static std::string messageMethodNameParser(const std::string& method);

    // Channel and timer upcalls.
    int onChannelConnect() override;
    int onChannelDisconnect() override;
    int onChannelReadError() override;
    void onSendKeepAlive() override;
    void onSendKeepAliveMessageStr() override;
    void onReadKeepAlive() override;
    void timerCallback(long long timerId) override;

    // Keepalive.
    void connectionWatchDog();
    void connectionWatchDog(std::shared_ptr<jsonrpcpp::Entity> entity);
    void resetKeepAliveCounter();
    bool checkKeepAliveTimeout(long long ms);
    uint64_t getKeepAliveCounter();
    void stopWatchDog();
    // The connection is over and its channel is being closed (the state machine's close): from now
    // on the keepalive and check timers do nothing, so no frame goes into the closed channel and no
    // time-out is reported for it. The timers themselves go in stop(), off the channel thread, since
    // destroying them here could wait for a timer callback that waits for this thread.
    void silenceTimers();

    // Connect, disconnect and the receiver's lock state.
    int connect();
    int disconnect(int clientId);
    int acceptConnectRequest(BasicConnectRequestParm& request, int clientId);
    int rejectConnectRequest(BasicConnectRequestParm& request, std::string rejectCode);
    int responseDisconnectRequest(BasicDisconnectRequestParm& request);
    int notifyServerLockState(int requestId, bool locked);
    void setClientId(std::string clientId);
    std::string getClientId();

    // A sent request without a reply after the keepalive time-out is given up: its module hears of it
    // as of an error reply with this code and the message "No reply" (made here, never sent).
    static constexpr int NO_REPLY_CODE = -32603;

    // Number of sent requests still waiting for their reply (for tests and diagnostics).
    size_t pendingRequestCount();

private:
    struct PendingRequest {
        std::unique_ptr<Message> copy;
        int id;
        std::string method;
        uint64_t ageMs = 0;
    };

    bool onInterceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity);
    int handleRequestMessage(std::shared_ptr<jsonrpcpp::Entity> entity);
    int handleResponseMessage(std::shared_ptr<jsonrpcpp::Entity> entity);
    int handleErrorMessage(std::shared_ptr<jsonrpcpp::Entity> entity);
    // Gives an error reply (the peer's, or one made for an expired request) to the request's module.
    void routeErrorReply(std::shared_ptr<jsonrpcpp::ErrorResponse> error, std::shared_ptr<jsonrpcpp::Request> request);
    int handleNotificationMessage(std::shared_ptr<jsonrpcpp::Entity> entity);
    // Removes and returns the sent request with this id, if any.
    std::unique_ptr<PendingRequest> takePendingRequest(const jsonrpcpp::Id& id);
    // Ages the waiting requests (timer thread); those past the time-out are answered as given up on
    // the channel's thread (MessageChannel::runOnChannelThread).
    void expirePendingRequests(uint64_t elapsedMs);
    void answerExpired(std::vector<std::unique_ptr<PendingRequest>> expired);
    Module* findModule(const std::string& name, Role role);
    void sendEntity(const jsonrpcpp::Entity& entity, MessageType type);
    void sendRaw(const std::string& text);
    // Appends a sent request to the wait list (id -1 when it has no integer id).
    void keepForReply(std::unique_ptr<Message> copy, int id, std::string method);
    // Hands a framed message to the channel and logs it.
    void sendFrame(const std::string& frame);
    void logMessage(const char* operation, const char* format, const char* text, size_t size);
    bool verboseOn() const { return mPlatform->isLogLevelOn(Platform::WCP_LOG_VERBOSE); }
    void stopEventWorker();

    Role mRole;
    std::atomic<MessageChannel*> mChannel{nullptr};
    Platform* mPlatform;
    BasicModule* mBasicModule = nullptr;
    AuthenticationModule* mAuthenticationModule = nullptr;
    std::map<std::string, Module*> mClientModules;
    std::map<std::string, Module*> mServerModules;
    std::mutex mRegistryMutex;
    std::atomic<ProtocolCallbackFunctionHandler*> mCallbackFunctionHandler{nullptr};
    StateMachine* mStateMachine;

    std::atomic<long long> mConnectionWDTimerId{-1};
    std::atomic<long long> mKeepaliveCheckTimerId{-1};
    uint64_t mKeepAliveCounter = 0;
    uint64_t mKeepAliveTimeout = 10000;
    std::atomic<bool> mConnectionInitialized{false};
    std::atomic<bool> mTimersSilenced{false};
    std::atomic<uint32_t> mMessageId{0};
    std::list<std::unique_ptr<PendingRequest>> mWaitResponseList;
    std::mutex mWaitResponseListMutex;
    std::atomic<bool> mKeepAliveReply{false};
    std::mutex mKeepAliveMutex;
    std::string mClientId;
    std::mutex mClientIdMutex;

    // Events raised without waiting (the login cancel), run by one worker thread. The queue lives
    // apart from the connection so that a worker whose event ended (or deleted) the connection can
    // finish without touching it; such a worker is joined later, never detached.
    struct EventQueue;
    static void runEventWorker(Protocol* self, std::shared_ptr<EventQueue> events);
    std::shared_ptr<EventQueue> mEvents;
    std::thread mEventWorker;  // guarded by mEvents->mutex
};

}  // namespace wirelesscollaborationprotocol
