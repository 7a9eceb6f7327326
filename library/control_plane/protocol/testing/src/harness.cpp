/*
 * Lets a test run protocol engines without real time or a real transport. Engine output is copied
 * into a shared queue, and pumping hands it to the other end, whose reactions may queue more.
 * Timers sit in a map and fire only while the clock is being advanced. The recording host notes
 * each up-call first and then, when driving, answers through the protocol or its modules, which
 * moves the handshake one step on. Locks guard the containers but are released before calling into
 * an engine, because the engine may call straight back.
 */
#include "protocol_testing/harness.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace wcptest {

using wcp::StateMachine;

// ---- FakePlatform

void FakePlatform::wcp_log(WCP_LOG_LEVEL level, std::string format, ...) {
    // Longer lines are cut to 8191 characters plus the terminator. Formatting is done before the
    // level test, so a dropped line is kept as full text too.
    char text[8192];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format.c_str(), args);
    va_end(args);
    std::lock_guard<std::mutex> lock(mMutex);
    if (level > keptLevel) {
        mDropped.emplace_back(text);
        return;
    }
    mLogs.push_back({level, text});
}

std::vector<std::string> FakePlatform::droppedLines() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDropped;
}

long long FakePlatform::createTimer(wcp::PlatformTimer* timer, unsigned long interval, bool oneShot) {
    std::lock_guard<std::mutex> lock(mMutex);
    // A refused timer uses up no id and leaves the map untouched.
    if (mFailTimers) return -1;
    long long id = mNextTimerId++;
    mTimers[id] = {timer, interval, mNow + interval, oneShot};
    return id;
}

bool FakePlatform::destroyTimer(long long timerId) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.erase(timerId) > 0;
}

// Each round picks the earliest deadline not later than target; on a tie the strict comparison
// keeps the lower id, since the map is walked in ascending order. With the clock at 0 and a
// repeating 3000 ms timer, advance(7000) fires at 3000 and 6000, leaves the deadline at 9000 and
// ends with the clock at 7000. Repeating timers need an interval above 0, because the loop ends
// only once no deadline is left within target.
void FakePlatform::advance(uint64_t ms) {
    const uint64_t target = mNow + ms;
    while (true) {
        long long dueId = -1;
        // A copy, because a one-shot entry is erased before its callback runs.
        Timer due{};
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (const auto& [id, timer] : mTimers) {
                if (timer.deadline <= target && (dueId < 0 || timer.deadline < due.deadline)) {
                    dueId = id;
                    due = timer;
                }
            }
            if (dueId < 0) break;
            // The clock stands at the deadline during the callback, so a timer created there
            // counts from that moment and can still fire within this same advance.
            mNow = due.deadline;
            if (due.oneShot) {
                mTimers.erase(dueId);
            } else {
                mTimers[dueId].deadline += due.interval;  // re-armed from its own deadline
            }
        }
        // Called without the lock: the callback may create or destroy timers, and the mutex is not
        // recursive. The owner must still be alive, so it has to destroy its timers before it goes
        // away.
        due.owner->timerCallback(dueId);
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mNow = target;
}

size_t FakePlatform::timerCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimers.size();
}

std::vector<LogLine> FakePlatform::logs() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLogs;
}

bool FakePlatform::logged(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& line : mLogs) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string FakePlatform::allLogs() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::string all;
    for (const auto& line : mLogs) all += line.text;
    return all;
}

void FakePlatform::clearLogs() {
    std::lock_guard<std::mutex> lock(mMutex);
    // Only kept lines are forgotten; the dropped ones stay in mDropped.
    mLogs.clear();
}

// ---- channels

void QueuedChannel::sendData(const char* data, unsigned long size) {
    {
        // The engine sends from the channel and timer threads alike.
        std::lock_guard<std::mutex> lock(mSentMutex);
        // Built from pointer and size, so NUL bytes inside the message survive.
        sent.emplace_back(data, size);
    }
    // Runs after mSentMutex is released, so the two mutexes are never held together. Without a
    // pair the message is recorded but goes nowhere.
    if (mPair) mPair->enqueue(mSide, data, size);
}

void QueuedChannel::sendKeepAlive() {
    if (answerKeepAlive) onSendKeepAliveMessageStr();
}

ChannelPair::ChannelPair() {
    for (int side = 0; side < 2; ++side) {
        // The ends keep a raw pointer to this object. The mutex member makes the pair neither
        // copyable nor movable, so the pointer holds for as long as the pair lives.
        mEnds[side].mPair = this;
        mEnds[side].mSide = side;
    }
}

void ChannelPair::connect() {
    mEnds[0].onChannelReadyForRead();
    mEnds[1].onChannelReadyForRead();
}

void ChannelPair::enqueue(int fromSide, const char* data, unsigned long size) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Sides are 0 and 1, so 1 - fromSide is the other end: 0 sends to 1, and 1 sends to 0.
    mQueue.push_back({1 - fromSide, std::string(data, size)});
}

// Replies queued during a delivery are handled by the same call, so one pump can run a whole
// exchange. The limit stops two ends that keep answering each other; a result equal to max can
// mean that messages are still waiting.
size_t ChannelPair::pump(size_t max) {
    size_t delivered = 0;
    while (delivered < max) {
        Pending next;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mQueue.empty()) break;
            // Taken out under the lock but delivered after it is released, because the receiving
            // engine may reply at once and enqueue takes the same mutex.
            next = std::move(mQueue.front());
            mQueue.erase(mQueue.begin());
        }
        mEnds[next.toSide].onReadData(next.bytes.data(), next.bytes.size());
        ++delivered;
    }
    return delivered;
}

void ChannelPair::dropQueued() {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.clear();
}

size_t ChannelPair::queued() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mQueue.size();
}

void ChannelPair::inject(int side, const std::string& bytes) {
    // The copy keeps the bytes valid even when the caller passes an element of a sent list, which
    // may reallocate as the engine replies. Delivery is immediate and overtakes anything still
    // queued.
    std::string copy = bytes;
    mEnds[side].onReadData(copy.data(), copy.size());
}

// ---- RecordingHost

void RecordingHost::record(const std::string& name, const std::string& detail) {
    // The state is read before the reaction runs, so the entry shows where the connection stood
    // when the up-call arrived. Without a protocol it is STATE_START.
    wcp::StateMachine::State state = mProtocol ? mProtocol->getCurrentState() : StateMachine::STATE_START;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back({name, state, detail});
    }
    // Outside the lock, so the hook may read the calls or clear them. A hook that itself calls
    // record is entered again and needs its own stop condition.
    if (onUpCall) onUpCall(name);
}

std::vector<std::string> RecordingHost::names() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> names;
    for (const auto& call : mCalls) names.push_back(call.name);
    return names;
}

std::vector<UpCall> RecordingHost::calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

void RecordingHost::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

void RecordingHost::updateBasicOpenInfo(int version, std::string& receiverType) {
    lastVersion = version;
    lastType = receiverType;
    record("updateBasicOpenInfo", std::to_string(version) + " " + receiverType);
}

// The type is both input and output: a driving receiver overwrites it with receiverType for its
// caller, while lastType and the recorded detail keep the incoming value. A driving sender leaves
// it alone and starts the version check instead.
void RecordingHost::createBasicOpenInfo(int version, std::string& type) {
    lastVersion = version;
    lastType = type;
    record("createBasicOpenInfo", std::to_string(version) + " " + type);
    if (!drive || !mProtocol) return;
    if (mProtocol->getRole() == wcp::CLIENT) {
        if (auto* basic = mProtocol->getBasicModule()) basic->checkversion(senderType);
    } else {
        type = receiverType;
    }
}

void RecordingHost::createChannel() {
    record("createChannel");
    if (!drive || !mProtocol) return;
    auto* auth = mProtocol->getAuthenticationModule();
    if (!auth) return;
    // Registered before open, so that the answer to the login request reaches this host.
    auth->setModuleFunctionHandler(this);
    if (mProtocol->getRole() == wcp::CLIENT) {
        auth->open(wcp::AUTHENTICATION_TYPE_NONE);
    } else if (!receiverCode.empty()) {
        auth->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, true);
    }
}

void RecordingHost::closeChannel() { record("closeChannel"); }

void RecordingHost::connectRequest(wcp::BasicConnectRequestParm& parm) {
    lastConnectRequest = parm;
    record("connectRequest", parm.userName);
    if (!drive || !mProtocol) return;
    // An empty rejectCode means accept, with clientIdToAssign as the id; any other text refuses
    // the connect and is passed on as the reason.
    if (rejectCode.empty()) mProtocol->acceptConnectRequest(parm, clientIdToAssign);
    else mProtocol->rejectConnectRequest(parm, rejectCode);
}

void RecordingHost::disconnectRequest(wcp::BasicDisconnectRequestParm& parm) {
    lastDisconnectRequest = parm;
    record("disconnectRequest", parm.clientId);
    if (drive && mProtocol) mProtocol->responseDisconnectRequest(parm);
}

void RecordingHost::verifyResult(bool result) { record("verifyResult", result ? "true" : "false"); }

void RecordingHost::connectReply(wcp::BasicConnectResponseParm& parm) {
    lastConnectResponse = parm;
    record("connectReply", parm.isAccept ? "accept " + parm.clientId : "reject " + parm.rejectCode);
}

void RecordingHost::disconnectReply(wcp::BasicDisconnectResponseParm& parm) {
    lastDisconnectResponse = parm;
    record("disconnectReply", parm.isSuccess ? "OK" : "failed");
}

void RecordingHost::creatBasicModule() {
    record("creatBasicModule");
    if (drive && mProtocol && mProtocol->getBasicModule()) mProtocol->getBasicModule()->setModuleFunctionHandler(this);
}

void RecordingHost::destroyBasicModule() {
    record("destroyBasicModule");
    // Detaches this host from the module, if it still exists, so that the module no longer holds a
    // pointer to it.
    if (drive && mProtocol && mProtocol->getBasicModule()) mProtocol->getBasicModule()->setModuleFunctionHandler(nullptr);
}

std::shared_ptr<wcp::InterceptResult> RecordingHost::interceptRequest(std::shared_ptr<jsonrpcpp::Entity>) {
    // Not recorded, unlike the other protocol up-calls with a reaction; the result is null unless
    // the test installed one.
    return interceptResult;
}

void RecordingHost::openRequest(wcp::AuthenticationOpenRequestParm& parm) {
    lastOpenRequest = parm;
    record("openRequest");
    if (!drive || !mProtocol) return;
    wcp::AuthenticationOpenResponseParm reply;
    // The reply carries the id of the request it answers, as do the other replies built below.
    reply.messageId = parm.messageId;
    // receiverCode alone decides the login: "1234" asks for a password of length 4, while an empty
    // code leaves loginTypes and passwordLength at their defaults.
    reply.needAuthentication = !receiverCode.empty();
    if (reply.needAuthentication) {
        reply.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
        reply.passwordLength = receiverCode.size();
    }
    mProtocol->getAuthenticationModule()->responseOpenToClient(reply);
}

void RecordingHost::syncRequest(wcp::AuthenticationSyncRequestParm& parm) {
    lastSyncRequest = parm;
    record("syncRequest");
    if (!drive || !mProtocol) return;
    wcp::AuthenticationSyncResponseParm reply;
    reply.messageId = parm.messageId;
    reply.isSuccess = true;
    reply.responseOfClient = "ready";
    mProtocol->getAuthenticationModule()->responseSyncToClient(reply);
}

void RecordingHost::verifyRequest(wcp::AuthenticationVerifyRequestParm& parm) {
    lastVerifyRequest = parm;
    record("verifyRequest");  // the code itself is never recorded
    if (!drive || !mProtocol) return;
    wcp::AuthenticationVerifyResponseParm reply;
    reply.messageId = parm.messageId;
    // Without a code, any non-empty verificationOfNone succeeds and is echoed back. With a code,
    // the received field must equal receiverCode exactly, since it is compared as it arrives.
    if (receiverCode.empty()) {
        reply.isSuccess = !parm.verificationOfNone.empty();
        reply.verificationOfNone = parm.verificationOfNone;
    } else {
        reply.isSuccess = parm.verificationOfPinHash == receiverCode;
        reply.verificationOfPingResult = reply.isSuccess ? wcp::AuthenticationModule::VALUE_VERIFY_RESULT_SUCCESS
                                                         : wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE;
    }
    mProtocol->getAuthenticationModule()->responseVerifyToClient(reply);
}

void RecordingHost::openResponse(wcp::AuthenticationOpenResponseParm& parm) {
    lastOpenResponse = parm;
    record("openResponse", parm.needAuthentication ? "need" : "none");
    if (!drive || !mProtocol) return;
    auto* auth = mProtocol->getAuthenticationModule();
    // The first type handled here wins, in the order the receiver listed them. No login goes
    // straight to verify; a password goes through sync first, and syncResponse then sends the
    // code. When neither type is listed nothing is sent and the login stops. needAuthentication is
    // recorded but does not steer the choice.
    for (auto type : parm.loginTypes) {
        if (type == wcp::AUTHENTICATION_TYPE_NONE) {
            auth->verify(wcp::AUTHENTICATION_TYPE_NONE, "", "");
            return;
        }
        if (type == wcp::AUTHENTICATION_TYPE_PASSWORD) {
            auth->sync(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "");
            return;
        }
    }
}

void RecordingHost::syncResponse(wcp::AuthenticationSyncResponseParm& parm) {
    lastSyncResponse = parm;
    record("syncResponse", parm.isSuccess ? "success" : "failed");
    // A failed sync sends no verify, so the driven login ends here.
    if (drive && mProtocol && parm.isSuccess) {
        mProtocol->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", loginCode);
    }
}

void RecordingHost::verifyResponse(wcp::AuthenticationVerifyResponseParm& parm) {
    lastVerifyResponse = parm;
    record("verifyResponse", parm.verificationOfNone + "|" + parm.verificationOfServer + "|" + parm.verificationOfPingResult);
    // The engine's state decides, not the fields of the response: connect follows only if the
    // engine has reached STATE_CONNECT.
    if (drive && mProtocol && mProtocol->getCurrentState() == StateMachine::STATE_CONNECT) mProtocol->connect();
}

void RecordingHost::moduleSyncRequest(wcp::BasicSyncRequestParm& parm) {
    lastSyncModulesRequest = parm;
    record("moduleSyncRequest", std::to_string(parm.modules.size()));
    if (!drive || !mProtocol) return;
    wcp::BasicSyncResponseParm reply;
    reply.messageId = parm.messageId;
    // Agrees to exactly the modules the sender listed; the set-up request below is answered the
    // same way.
    reply.modules = parm.modules;
    mProtocol->getBasicModule()->responseSyncToClient(reply);
}

void RecordingHost::moduleSetupRequest(wcp::BasicSetupRequestParm& parm) {
    lastSetupRequest = parm;
    record("moduleSetupRequest", std::to_string(parm.modules.size()));
    if (!drive || !mProtocol) return;
    wcp::BasicSetupResponseParm reply;
    reply.messageId = parm.messageId;
    reply.modules = parm.modules;
    mProtocol->getBasicModule()->responseSetupToClient(reply);
}

void RecordingHost::configSyncRequest(wcp::BasicConfigSyncRequestParm& parm) {
    lastConfigSyncRequest = parm;
    record("configSyncRequest");
    if (!drive || !mProtocol) return;
    wcp::BasicConfigSyncResponseParm reply;
    reply.messageId = parm.messageId;
    // Sends the whole features map, whatever the request asked for; an empty map gives an empty
    // answer.
    reply.configs = features;
    mProtocol->getBasicModule()->responseConfigSyncToClient(reply);
}

void RecordingHost::moduleSyncResponse(wcp::BasicSyncResponseParm& parm) {
    lastSyncModulesResponse = parm;
    record("moduleSyncResponse", std::to_string(parm.modules.size()));
}

void RecordingHost::moduleSetupResponse(wcp::BasicSetupResponseParm& parm) {
    lastSetupResponse = parm;
    record("moduleSetupResponse", std::to_string(parm.modules.size()));
}

void RecordingHost::configSyncResponse(wcp::BasicConfigSyncResponseParm& parm) {
    lastConfigSyncResponse = parm;
    record("configSyncResponse", std::to_string(parm.configs.size()));
}

void RecordingHost::requestModuleNotification(wcp::BasicRequestModuleNotificationParm& parm) {
    lastRequestModule = parm;
    record("requestModuleNotification", std::to_string(parm.action));
}

void RecordingHost::updateInfoNotification(wcp::BasicUpdateInfoNotificationParm& parm) {
    lastUpdateInfo = parm;
    record("updateInfoNotification", parm.userName);
}

void RecordingHost::updateServerStateNotification(wcp::BasicUpdateServerStateNotificationParm& parm) {
    lastServerState = parm;
    record("updateServerStateNotification", parm.state);
}

void RecordingHost::syncConfigNotification(wcp::BasicConfigSyncNotificationParm& parm) {
    lastConfigNotify = parm;
    record("syncConfigNotification", std::to_string(parm.configs.size()));
}

// ---- frames

Json parseFrame(const std::string& bytes) {
    // A keepalive ends at its NUL. When there is none, find gives npos and substr takes the whole
    // string. Malformed text throws, unlike in the last-frame helpers of the connected pair.
    size_t end = bytes.find('\0');
    return Json::parse(bytes.substr(0, end));
}

std::string stripTimestamp(const std::string& bytes) {
    const std::string marker = ", \"timestamp\":\"";
    // The last match is used, so the same text earlier in the payload is kept. Everything from the
    // marker on is replaced by a closing brace, which relies on the timestamp being the final
    // member: {"id":1, "timestamp":"x"} becomes {"id":1}. A frame without the marker comes back
    // unchanged.
    size_t at = bytes.rfind(marker);
    if (at == std::string::npos) return bytes;
    return bytes.substr(0, at) + "}";
}

}  // namespace wcptest
