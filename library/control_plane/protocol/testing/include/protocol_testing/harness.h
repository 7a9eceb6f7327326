// Test harness for the protocol engine: a platform with a virtual clock, a queued in-memory channel
// pair that the test pumps, and a recording host that keeps every up-call in order together with the
// connection state it was raised in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/message_channel.h"
#include "protocol/platform.h"
#include "protocol/protocol.h"

namespace wcptest {

namespace wcp = wirelesscollaborationprotocol;
using Json = nlohmann::json;

struct LogLine {
    wcp::Platform::WCP_LOG_LEVEL level;
    std::string text;
};

// Timers fire only when the test advances the clock; callbacks run on the test's thread.
class FakePlatform : public wcp::Platform {
public:
    void wcp_log(WCP_LOG_LEVEL level, std::string format, ...) override;
    bool isLogLevelOn(WCP_LOG_LEVEL level) const override { return level <= keptLevel; }
    std::string getUUID() override { return uuid; }
    std::string getOS() override { return os; }
    std::string getName() override { return name; }
    std::string getVersion() override { return version; }
    std::string getUserName() override { return userName; }
    std::string getModelName() override { return modelName; }
    std::string getVendorName() override { return vendorName; }
    std::string getOrientation() override { return orientation; }
    std::string getCurrentSystemTime() override { return "2026-01-01 00:00:00"; }
    long long createTimer(wcp::PlatformTimer* timer, unsigned long interval, bool oneShot) override;
    bool destroyTimer(long long timerId) override;

    // Moves the virtual clock forward, firing every timer that falls due, in deadline order.
    void advance(uint64_t ms);
    uint64_t now() const { return mNow; }
    size_t timerCount() const;
    // Makes the next createTimer calls fail (return -1).
    void failTimers(bool fail) { mFailTimers = fail; }

    // Lines above this level are not kept (isLogLevelOn says so); those offered all the same are
    // counted in droppedLines, so a test can see which callers formatted a line nobody reads.
    WCP_LOG_LEVEL keptLevel = WCP_LOG_VERBOSE;
    std::vector<std::string> droppedLines() const;

    std::vector<LogLine> logs() const;
    bool logged(const std::string& fragment) const;
    // Every log line joined: for "never appears in any log line" checks.
    std::string allLogs() const;
    void clearLogs();

    std::string uuid = "sender-uuid";
    std::string os = "Linux";
    std::string name = "Test Sender";
    std::string version = "0.0.1";
    std::string userName = "tester";
    std::string modelName = "";
    std::string vendorName = "Lumenweave";
    std::string orientation = "";

private:
    struct Timer {
        wcp::PlatformTimer* owner;
        uint64_t interval;
        uint64_t deadline;
        bool oneShot;
    };
    mutable std::mutex mMutex;
    std::vector<LogLine> mLogs;
    std::vector<std::string> mDropped;
    std::map<long long, Timer> mTimers;
    long long mNextTimerId = 1;
    uint64_t mNow = 0;
    bool mFailTimers = false;
};

class ChannelPair;

// One end of the in-memory pair. sendData queues the bytes for the other end; nothing is delivered
// until the test pumps the pair.
class QueuedChannel : public wcp::MessageChannel {
public:
    void sendData(const char* data, unsigned long size) override;
    void sendKeepAlive() override;
    void onChannelKeepAliveTimeout() override { ++keepAliveTimeouts; }

    // Every message this end sent, as bytes (keepalives include their trailing NUL). Read it while
    // no other thread sends.
    std::vector<std::string> sent;
    int keepAliveTimeouts = 0;
    // When false, sendKeepAlive is ignored (as if the transport kept the line alive itself).
    bool answerKeepAlive = true;

private:
    friend class ChannelPair;
    std::mutex mSentMutex;
    ChannelPair* mPair = nullptr;
    int mSide = 0;
};

class ChannelPair {
public:
    ChannelPair();
    QueuedChannel& client() { return mEnds[0]; }
    QueuedChannel& server() { return mEnds[1]; }
    // Both ends report the transport as connected.
    void connect();
    // Delivers queued messages in order, both directions, until none is left (or max deliveries).
    size_t pump(size_t max = 10000);
    // Drops everything queued (a lossy line).
    void dropQueued();
    size_t queued() const;
    // Delivers bytes to one end as if the peer had sent them (side 0 = client end, 1 = server end).
    void inject(int side, const std::string& bytes);

private:
    friend class QueuedChannel;
    void enqueue(int fromSide, const char* data, unsigned long size);
    struct Pending {
        int toSide;
        std::string bytes;
    };
    QueuedChannel mEnds[2];
    std::vector<Pending> mQueue;
    mutable std::mutex mMutex;
};

struct UpCall {
    std::string name;
    wcp::StateMachine::State state;
    std::string detail;
};

// Records every up-call of the protocol, authentication and basic callback interfaces. Optional
// reactions (login code to send, whether to auto-drive the handshake) make it a small host.
class RecordingHost : public wcp::Protocol::ProtocolCallbackFunctionHandler,
                      public wcp::AuthenticationModule::AuthenticationModuleCallbackFunctionHandler,
                      public wcp::BasicModule::BasicModuleCallbackFunctionHandler {
public:
    explicit RecordingHost(wcp::Protocol* protocol = nullptr) : mProtocol(protocol) {}
    void bind(wcp::Protocol* protocol) { mProtocol = protocol; }

    void updateBasicOpenInfo(int version, std::string& receiverType) override;
    void createBasicOpenInfo(int version, std::string& senderType) override;
    void createChannel() override;
    void closeChannel() override;
    void connectRequest(wcp::BasicConnectRequestParm& parm) override;
    void disconnectRequest(wcp::BasicDisconnectRequestParm& parm) override;
    void verifyResult(bool result) override;
    bool isBlockedSender() override { return false; }
    void createChannelReply() override { record("createChannelReply"); }
    void closeChannelReply() override { record("closeChannelReply"); }
    void connectReply(wcp::BasicConnectResponseParm& parm) override;
    void disconnectReply(wcp::BasicDisconnectResponseParm& parm) override;
    void creatBasicModule() override;
    void destroyBasicModule() override;
    std::shared_ptr<wcp::InterceptResult> interceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity) override;

    void openRequest(wcp::AuthenticationOpenRequestParm& parm) override;
    void syncRequest(wcp::AuthenticationSyncRequestParm& parm) override;
    void verifyRequest(wcp::AuthenticationVerifyRequestParm& parm) override;
    void openResponse(wcp::AuthenticationOpenResponseParm& parm) override;
    void syncResponse(wcp::AuthenticationSyncResponseParm& parm) override;
    void verifyResponse(wcp::AuthenticationVerifyResponseParm& parm) override;

    void moduleSyncRequest(wcp::BasicSyncRequestParm& parm) override;
    void moduleSetupRequest(wcp::BasicSetupRequestParm& parm) override;
    void configSyncRequest(wcp::BasicConfigSyncRequestParm& parm) override;
    void moduleSyncResponse(wcp::BasicSyncResponseParm& parm) override;
    void moduleSetupResponse(wcp::BasicSetupResponseParm& parm) override;
    void configSyncResponse(wcp::BasicConfigSyncResponseParm& parm) override;
    void requestModuleNotification(wcp::BasicRequestModuleNotificationParm& parm) override;
    void updateInfoNotification(wcp::BasicUpdateInfoNotificationParm& parm) override;
    void updateServerStateNotification(wcp::BasicUpdateServerStateNotificationParm& parm) override;
    void syncConfigNotification(wcp::BasicConfigSyncNotificationParm& parm) override;
    void optionalModulesConfiguration() override { record("optionalModulesConfiguration"); }
    void optionalModulesAdd() override { record("optionalModulesAdd"); }
    void optionalModulesRemove() override { record("optionalModulesRemove"); }

    // The names of the recorded up-calls, in order.
    std::vector<std::string> names() const;
    std::vector<UpCall> calls() const;
    void clear();
    // Adds an entry (for test-specific callbacks that want to share the order).
    void record(const std::string& name, const std::string& detail = "");

    // Reactions the test may install; each runs after the up-call was recorded.
    std::function<void(const std::string& name)> onUpCall;
    std::shared_ptr<wcp::InterceptResult> interceptResult;

    // When set, the host drives the connection the way a real one does. A sender: version check with
    // senderType, login (none, or loginCode when asked), connect. A receiver: answers the login with
    // the policy below, accepts or refuses the connect, answers module sync/set-up and configuration.
    bool drive = false;
    std::string senderType = "Sender";
    std::string loginCode;                 // sender: the code typed by the user
    std::string receiverCode;              // receiver: empty = no code asked
    std::string receiverType = "Receiver";
    int clientIdToAssign = 7;
    std::string rejectCode;                // receiver: non-empty = refuse the connect with it
    std::map<std::string, std::string> features;  // receiver: answer to Basic.ConfigSync

    // The last records received, for assertions.
    wcp::AuthenticationOpenRequestParm lastOpenRequest;
    wcp::AuthenticationSyncRequestParm lastSyncRequest;
    wcp::AuthenticationVerifyRequestParm lastVerifyRequest;
    wcp::AuthenticationOpenResponseParm lastOpenResponse;
    wcp::AuthenticationSyncResponseParm lastSyncResponse;
    wcp::AuthenticationVerifyResponseParm lastVerifyResponse;
    wcp::BasicConnectRequestParm lastConnectRequest;
    wcp::BasicDisconnectRequestParm lastDisconnectRequest;
    wcp::BasicConnectResponseParm lastConnectResponse;
    wcp::BasicDisconnectResponseParm lastDisconnectResponse;
    wcp::BasicSyncRequestParm lastSyncModulesRequest;
    wcp::BasicSetupRequestParm lastSetupRequest;
    wcp::BasicConfigSyncRequestParm lastConfigSyncRequest;
    wcp::BasicSyncResponseParm lastSyncModulesResponse;
    wcp::BasicSetupResponseParm lastSetupResponse;
    wcp::BasicConfigSyncResponseParm lastConfigSyncResponse;
    wcp::BasicRequestModuleNotificationParm lastRequestModule;
    wcp::BasicUpdateInfoNotificationParm lastUpdateInfo;
    wcp::BasicUpdateServerStateNotificationParm lastServerState;
    wcp::BasicConfigSyncNotificationParm lastConfigNotify;
    int lastVersion = -1;
    std::string lastType;

private:
    wcp::Protocol* mProtocol;
    mutable std::mutex mMutex;
    std::vector<UpCall> mCalls;
};

// Parses one framed message (a sent frame with its "timestamp" member, or a keepalive with its NUL).
Json parseFrame(const std::string& bytes);
// The frame without its timestamp member: what the builder handed to the engine.
std::string stripTimestamp(const std::string& bytes);

}  // namespace wcptest
