/*
 * Runs the receiver's side of one sender's connection by joining a WebSocket to a protocol engine.
 * Incoming frames go from onBinaryMessage() to the engine, which calls back for login, module and
 * configuration decisions, and its output returns through sendData() and transmit(). The hostile
 * options act at fixed points on that path: interceptRequest() before a request is served,
 * sendData() and transmit() on the way out. Steps that would disturb the engine in the middle of a
 * call are put off with zero-delay timers. The session ends when the socket disconnects, which
 * emits finished() once.
 */
#include "receiver_session.h"

#include <QDateTime>
#include <QUuid>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "message_log.h"

namespace testreceiver {

namespace {

// Built on first use, so registration does not depend on the order in which static objects are
// initialised.
std::map<std::string, ModuleServerFactory>& moduleServerFactories() {
    static std::map<std::string, ModuleServerFactory> factories;
    return factories;
}

// The environment is read once, at the first call. The variable merely has to exist: an empty
// value turns the log on too.
bool engineLogWanted() {
    static const bool wanted = std::getenv("RECEIVER_ENGINE_LOG") != nullptr;
    return wanted;
}

}  // namespace

// A second registration under the same name replaces the first.
void registerModuleServer(const std::string& name, ModuleServerFactory factory) { moduleServerFactories()[name] = factory; }

ReceiverSession::ReceiverSession(QWebSocket* socket, const ReceiverOptions& options, int clientId, MessageLog* log,
                                 QObject* parent)
    : QObject(parent), mSocket(socket), mOptions(options), mClientId(clientId), mLog(log),
      mUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) {
    // The socket now goes when the session goes. mSocket is a QPointer and turns null if the
    // socket is destroyed earlier.
    socket->setParent(this);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &ReceiverSession::onBinaryMessage);
    connect(socket, &QWebSocket::disconnected, this, &ReceiverSession::onDisconnected);
    // Text frames are not part of the protocol: ignored, but logged.
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        mLog->write(mClientId, "IGNORED-TEXT", text.toUtf8());
    });

    mProtocol = std::make_unique<wcp::Protocol>(this, wcp::SERVER);
    mProtocol->setCallbackFunctionHandler(this);
    // The interval alone is not relied on: sendData() also drops keepalive messages in this mode,
    // including the first one sent below.
    const uint64_t keepaliveInterval = options.hostile.noKeepalive ? 0 : 3000;
    mProtocol->start(this, keepaliveInterval, 30000, false);
    mProtocol->getAuthenticationModule()->setMaxVerifyAttempts(options.attemptLimit);
    // The WebSocket is connected already: the engine sends its first keepalive now.
    onChannelReadyForRead();
    if (options.hostile.oversizedBytes > 0) {
        // Sent from the event loop, after the constructor has returned. It goes straight to the
        // socket, so it does not count towards silentAfter and gets no garbage frame before it.
        QTimer::singleShot(0, this, [this] {
            if (!mSocket) return;
            mLog->note(QString("client %1 sending %2 bytes in one message").arg(mClientId).arg(mOptions.hostile.oversizedBytes));
            mSocket->sendBinaryMessage(QByteArray(mOptions.hostile.oversizedBytes, '{'));
        });
    }
}

ReceiverSession::~ReceiverSession() {
    // The order matters. The module servers were given pointers to the engine and its modules, so
    // they go first. The engine goes next, while this object's overrides and mTimers are still
    // there for any call it makes as it stops.
    mModuleServers.clear();
    if (mProtocol) {
        mProtocol->stop();
        mProtocol.reset();
    }
    // What the engine did not destroy itself. These timers have no parent, so nothing else would
    // free them.
    for (auto& [id, timer] : mTimers) delete timer;
}

// ---- transport

void ReceiverSession::onBinaryMessage(const QByteArray& message) {
    ++mReceivedCount;
    mLog->write(mClientId, "RECV", message);
    // The count already includes this message. With closeMidMessageAfter = 2, messages 1 and 2 are
    // served and the third (3 > 2) cuts the connection without reaching the engine; with 0 the
    // first one does.
    if (mOptions.hostile.closeMidMessageAfter >= 0 && mReceivedCount > mOptions.hostile.closeMidMessageAfter) {
        closeMidMessage();
        return;
    }
    // data() on the non-const copy detaches it, so the engine gets a writable buffer and the
    // signal's own bytes stay untouched.
    QByteArray copy = message;
    onReadData(copy.data(), static_cast<unsigned long>(copy.size()));
}

// The engine's way out to the socket. The bytes are copied at once, since a late answer is sent
// long after the caller's buffer may be gone.
void ReceiverSession::sendData(const char* data, unsigned long size) {
    QByteArray bytes(data, static_cast<int>(size));
    if (!mSocket) return;
    // A plain text match: it finds the method only when the JSON is written without spaces around
    // the colon.
    if (mOptions.hostile.noKeepalive && bytes.contains("\"method\":\"keepalive\"")) return;
    if (std::optional<int> delay = lateDelay(bytes)) {
        // Precise timers of one delay fire in the order they were started: the late answers keep
        // their order, and whatever is sent meanwhile overtakes them.
        QTimer::singleShot(*delay, Qt::PreciseTimer, this, [this, bytes] { transmit(bytes); });
        return;
    }
    transmit(bytes);
}

std::optional<int> ReceiverSession::lateDelay(const QByteArray& bytes) {
    // Saves parsing each outgoing message while no late answer is due.
    if (mLateRequests.empty()) return std::nullopt;
    // Keepalives end in a zero byte; an answer is a JSON object with an id and no method.
    const int end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    // Exceptions are off: text that is not JSON gives a discarded value, which fails the
    // is_object() test below and is sent at once.
    const nlohmann::json message = nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!message.is_object() || message.contains("method") || !message.contains("id")) return std::nullopt;
    // The id is compared as JSON text, the form interceptRequest() stored it in. The number 7 and
    // the string "7" therefore remain different keys.
    auto found = mLateRequests.find(message["id"].dump());
    if (found == mLateRequests.end()) return std::nullopt;
    // Copies both values out, because the erase below destroys the entry. With the entry gone, a
    // later message with the same id is not delayed.
    const auto [method, delay] = found->second;
    mLateRequests.erase(found);
    mLog->note(QString("client %1 holds its answer to %2 (id %3) for %4 ms")
                   .arg(mClientId)
                   .arg(method)
                   .arg(QString::fromStdString(message["id"].dump()))
                   .arg(delay));
    return delay;
}

// Also called from the timers of late answers, by which time the socket may be gone. A late answer
// is therefore counted when it leaves, not when it was made.
void ReceiverSession::transmit(const QByteArray& bytes) {
    if (!mSocket) return;
    // With silentAfter = 3, messages go out at counts 0, 1 and 2, and the fourth is withheld. With
    // 0 nothing goes out this way. Withheld messages are logged but do not raise the count.
    if (mOptions.hostile.silentAfter >= 0 && mSentCount >= mOptions.hostile.silentAfter) {
        mLog->write(mClientId, "WITHHELD", bytes);
        return;
    }
    ++mSentCount;
    // The garbage frame is extra and not counted, so silentAfter still means real messages.
    if (mOptions.hostile.garbage) {
        QByteArray garbage("\x01\x02 this is {not JSON");
        mLog->write(mClientId, "SEND", garbage);
        mSocket->sendBinaryMessage(garbage);
    }
    mLog->write(mClientId, "SEND", bytes);
    mSocket->sendBinaryMessage(bytes);
}

void ReceiverSession::closeMidMessage() {
    if (!mSocket) return;
    mLog->note(QString("client %1 closing in mid-message").arg(mClientId));
    // A frame far larger than one TCP write: part of it goes out, then the connection is cut.
    mSocket->sendBinaryMessage(QByteArray(4 * 1024 * 1024, '{'));
    // flush() passes on what TCP will take now; abort() then drops the rest with no closing
    // handshake, leaving the sender with an incomplete frame.
    mSocket->flush();
    mSocket->abort();
}

void ReceiverSession::onChannelKeepAliveTimeout() {
    mLog->note(QString("client %1 timed out").arg(mClientId));
    closeChannel();
}

// The engine is told to stop reading before finished() is emitted, as the server deletes the
// session in response.
void ReceiverSession::onDisconnected() {
    mLog->note(QString("client %1 disconnected").arg(mClientId));
    onChannelStopRead();
    finish();
}

// The flag keeps finished() to one emission, however often this is called.
void ReceiverSession::finish() {
    if (mFinished) return;
    mFinished = true;
    emit finished(this);
}

// ---- platform

void ReceiverSession::wcp_log(WCP_LOG_LEVEL level, std::string format, ...) {
    if (!engineLogWanted()) return;
    // Longer texts are cut to 4095 characters by vsnprintf.
    char text[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format.c_str(), args);
    va_end(args);
    fprintf(stderr, "[receiver %d][%d] %s", mClientId, static_cast<int>(level), text);
}

std::string ReceiverSession::getCurrentSystemTime() {
    return QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
}

// Backs the engine's timers with QTimers. Ids count up from 1 and are not reused, so an old id
// cannot hit a newer timer. A one-shot timer keeps its entry after firing, until destroyTimer() or
// the destructor removes it.
long long ReceiverSession::createTimer(wcp::PlatformTimer* timer, unsigned long interval, bool oneShot) {
    long long id = mNextTimerId++;
    auto* qtimer = new QTimer();
    qtimer->setSingleShot(oneShot);
    qtimer->setInterval(static_cast<int>(interval));
    // The engine's object is held as a bare pointer, so it must exist until its timer is
    // destroyed.
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [timer, id] { timer->timerCallback(id); });
    qtimer->start();
    mTimers[id] = qtimer;
    return id;
}

// False for an unknown id, which includes one destroyed before.
bool ReceiverSession::destroyTimer(long long timerId) {
    auto it = mTimers.find(timerId);
    if (it == mTimers.end()) return false;
    // Everything runs on this thread, so no callback of it is running now.
    it->second->stop();
    // Deferred deletion holds even when the call comes from within this timer's own timeout
    // signal, where a direct delete would destroy the sender.
    it->second->deleteLater();
    mTimers.erase(it);
    return true;
}

// ---- connection

void ReceiverSession::createBasicOpenInfo(int, std::string& senderType) { senderType = mOptions.receiverType.toStdString(); }

// Makes this session the handler of the login requests, and enables the password type when a code
// is set. openRequest() offers the same type under the same condition, so the two must be changed
// together.
void ReceiverSession::createChannel() {
    auto* auth = mProtocol->getAuthenticationModule();
    auth->setModuleFunctionHandler(this);
    if (!mOptions.code.isEmpty()) auth->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, true);
}

void ReceiverSession::closeChannel() {
    mLog->note(QString("client %1 closing").arg(mClientId));
    // Not from inside the engine's call: the socket goes once the current message is done.
    QTimer::singleShot(0, this, [this] {
        // The socket may have gone by the time this runs. Closing it leads to onDisconnected(),
        // which ends the session.
        if (mSocket) mSocket->close();
    });
}

// A configured reject code refuses the connect whatever the request holds.
void ReceiverSession::connectRequest(wcp::BasicConnectRequestParm& parm) {
    if (!mOptions.rejectConnect.isEmpty()) {
        mProtocol->rejectConnectRequest(parm, mOptions.rejectConnect.toStdString());
        return;
    }
    mProtocol->acceptConnectRequest(parm, mClientId);
}

// The result passed in is not used: whether the sender got in is read from the engine's state in
// the deferred step.
void ReceiverSession::verifyResult(bool) {
    mProtocol->setClientId(std::to_string(mClientId));
    // The sender learns the lock state as soon as it is connected.
    QTimer::singleShot(0, this, [this] {
        // In any other state neither the lock state nor the hostile requests and frames are sent.
        if (mProtocol->getCurrentState() != wcp::StateMachine::STATE_WORK) return;
        mProtocol->notifyServerLockState(-1, mOptions.locked);
        if (mOptions.hostile.receiverRequests) sendHostileReceiverRequests();
        for (const QString& text : mOptions.hostile.sendFrames) {
            const QByteArray frame = text.toUtf8();
            mLog->write(mClientId, "SEND", frame);
            // Bypasses transmit(), so these frames are neither counted nor withheld by
            // silentAfter, and get no garbage before them.
            mSocket->sendBinaryMessage(frame);
        }
    });
}

void ReceiverSession::disconnectRequest(wcp::BasicDisconnectRequestParm& parm) { mProtocol->responseDisconnectRequest(parm); }

// From here on the module sync, set-up and configuration requests come to this session, until
// destroyBasicModule() removes the handler.
void ReceiverSession::creatBasicModule() { mProtocol->getBasicModule()->setModuleFunctionHandler(this); }

void ReceiverSession::destroyBasicModule() { mProtocol->getBasicModule()->setModuleFunctionHandler(nullptr); }

// Decides what happens to a request before the engine serves it; null lets it through. The first
// match wins, in the order unanswered, fixed answer, close, error reply, lock. A method listed as
// both unanswered and with a fixed answer thus gets no answer.
std::shared_ptr<wcp::InterceptResult> ReceiverSession::interceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity) {
    auto request = std::dynamic_pointer_cast<jsonrpcpp::Request>(entity);
    // Notifications and responses pass untouched.
    if (!request) return nullptr;
    const QString method = QString::fromStdString(request->method());
    auto result = std::make_shared<wcp::InterceptResult>();
    // The result takes an integer id, so other kinds become 0. The replies built below use the
    // request's own id instead.
    result->id = request->id().type() == jsonrpcpp::Id::value_t::integer ? request->id().int_id() : 0;
    result->clientId = mClientId;
    // Served as ever (whatever else below says of it): only its answer is held back when it is sent.
    auto late = mOptions.hostile.lateAnswers.find(method);
    // Recorded before the checks below, so a fixed answer or an error reply can be held back too.
    // The entry stays until lateDelay() sees an answer with its id.
    if (late != mOptions.hostile.lateAnswers.end()) mLateRequests[request->id().to_json().dump()] = {method, late->second};
    if (mOptions.hostile.unanswered.contains(method)) {
        result->action = wcp::InterceptResult::INTERCEPT_CONSUMED;
        return result;
    }
    auto answer = mOptions.hostile.answers.find(method);
    if (answer != mOptions.hostile.answers.end()) {
        // The id is copied in its own JSON type, so the sender can match the reply whether it used
        // a number or a string.
        nlohmann::json reply = {{"jsonrpc", "2.0"}, {"id", request->id().to_json()}, {"result", answer->second}};
        std::string text = reply.dump();
        wcp::Message message(wcp::MESSAGE_TYPE_RESPONSE, text.data(), text.size());
        mProtocol->onMessageSend(&message);
        result->action = wcp::InterceptResult::INTERCEPT_CONSUMED;
        return result;
    }
    if (mOptions.hostile.closeOn.contains(method)) {
        mLog->note(QString("client %1 closing on %2").arg(mClientId).arg(method));
        // Once the engine's dispatch has returned.
        QTimer::singleShot(0, this, [this] {
            // abort() cuts the connection with no WebSocket closing handshake.
            if (mSocket) mSocket->abort();
        });
        result->action = wcp::InterceptResult::INTERCEPT_CONSUMED;
        return result;
    }
    // errorReplies spares no method, so Basic and Authentication requests that get this far fail
    // as well.
    if (mOptions.hostile.errorReplies || mOptions.hostile.errorReplyMethods.contains(method)) {
        std::string text = jsonrpcpp::InternalErrorException(*request).to_json().dump();
        wcp::Message message(wcp::MESSAGE_TYPE_ERROR, text.data(), text.size());
        mProtocol->onMessageSend(&message);
        result->action = wcp::InterceptResult::INTERCEPT_CONSUMED;
        return result;
    }
    // Locked: the fixed modules still serve, optional ones are refused.
    if (mOptions.locked && !method.startsWith("Basic.") && !method.startsWith("Authentication.")) {
        result->action = wcp::InterceptResult::INTERCEPT_REJECT_IN_LOCK_MODE;
        return result;
    }
    return nullptr;
}

// Called once the login has reached the working state. The texts carry ids 900 to 902, which makes
// them requests on the wire although they are handed over as notifications.
void ReceiverSession::sendHostileReceiverRequests() {
    for (const char* text : {R"({"id":900,"jsonrpc":"2.0","method":"Basic.Open","params":{"SenderType":"x","WCPVersion":2}})",
                             R"({"id":901,"jsonrpc":"2.0","method":"Authentication.Open","params":{"LoginType":["none"]}})",
                             R"({"id":902,"jsonrpc":"2.0","method":"Basic.ModuleSetup","params":{"Modules":[]}})"}) {
        std::string copy = text;
        wcp::Message message(wcp::MESSAGE_TYPE_NOTIFICATION, copy.data(), copy.size());
        mProtocol->onMessageSend(&message);
    }
}

// ---- login

void ReceiverSession::openRequest(wcp::AuthenticationOpenRequestParm& parm) {
    // Tells the sender whether a code is needed. The message id is echoed, here and in the other
    // answers, so that the reply belongs to its request.
    wcp::AuthenticationOpenResponseParm reply;
    reply.messageId = parm.messageId;
    reply.needAuthentication = !mOptions.code.isEmpty();
    if (reply.needAuthentication) {
        reply.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
        // Counted in UTF-16 units: "1234" gives 4.
        reply.passwordLength = static_cast<uint64_t>(mOptions.code.size());
    }
    mProtocol->getAuthenticationModule()->responseOpenToClient(reply);
}

// Succeeds for any request, with nothing to hand back.
void ReceiverSession::syncRequest(wcp::AuthenticationSyncRequestParm& parm) {
    wcp::AuthenticationSyncResponseParm reply;
    reply.messageId = parm.messageId;
    reply.isSuccess = true;
    reply.responseOfClient = "";
    mProtocol->getAuthenticationModule()->responseSyncToClient(reply);
}

// Without a code, any non-empty verificationOfNone is accepted and echoed, and the ping result is
// set just on failure. With a code, the sender's verificationOfPinHash must equal the code's own
// text, and the ping result is set either way.
void ReceiverSession::verifyRequest(wcp::AuthenticationVerifyRequestParm& parm) {
    wcp::AuthenticationVerifyResponseParm reply;
    reply.messageId = parm.messageId;
    if (mOptions.code.isEmpty()) {
        reply.isSuccess = !parm.verificationOfNone.empty();
        reply.verificationOfNone = parm.verificationOfNone;
        if (!reply.isSuccess) reply.verificationOfPingResult = wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE;
    } else {
        reply.isSuccess = parm.verificationOfPinHash == mOptions.code.toStdString();
        reply.verificationOfPingResult = reply.isSuccess ? wcp::AuthenticationModule::VALUE_VERIFY_RESULT_SUCCESS
                                                         : wcp::AuthenticationModule::VALUE_VERIFY_RESULT_FAILURE;
    }
    mProtocol->getAuthenticationModule()->responseVerifyToClient(reply);
}

// ---- modules and configuration

void ReceiverSession::moduleSyncRequest(wcp::BasicSyncRequestParm& parm) {
    wcp::BasicSyncResponseParm reply;
    reply.messageId = parm.messageId;
    for (const auto& module : parm.modules) {
        // Unconfirmed modules are left out of the reply, not reported as errors. If the sender
        // names "Streaming" and an unlisted module, the reply holds "Streaming" alone.
        if (!mOptions.confirmedModules.contains(QString::fromStdString(module.name))) continue;
        reply.modules.push_back(module);
        // Changes the copy just added to the reply: its list of versions becomes this single one.
        if (!mOptions.hostile.syncVersion.isEmpty()) reply.modules.back().versions = {mOptions.hostile.syncVersion.toStdString()};
    }
    mProtocol->getBasicModule()->responseSyncToClient(reply);
}

// Confirms modules and binds their receiver halves. The halves are made before the reply goes out,
// so they are in place when the sender starts using the modules.
void ReceiverSession::moduleSetupRequest(wcp::BasicSetupRequestParm& parm) {
    wcp::BasicSetupResponseParm reply;
    reply.messageId = parm.messageId;
    for (const auto& module : parm.modules) {
        if (!mOptions.confirmedModules.contains(QString::fromStdString(module.name))) continue;
        reply.modules.push_back(module);
        auto factory = moduleServerFactories().find(module.name);
        wcp::Module* created = mProtocol->getOptionModule(module.name, wcp::SERVER);
        // A module with no factory, or none from the engine, is still confirmed but gets no
        // ModuleServer. A repeated set-up keeps the existing one and its state.
        if (factory != moduleServerFactories().end() && created != nullptr && !mModuleServers.count(module.name)) {
            mModuleServers[module.name] = factory->second(created, mProtocol.get(), mOptions, mClientId);
        }
    }
    mProtocol->getBasicModule()->responseSetupToClient(reply);
}

void ReceiverSession::configSyncRequest(wcp::BasicConfigSyncRequestParm& parm) {
    wcp::BasicConfigSyncResponseParm reply;
    reply.messageId = parm.messageId;
    // The whole table goes out, whatever the request asked for; with no features set the answer is
    // empty.
    reply.configs = mOptions.features;
    mProtocol->getBasicModule()->responseConfigSyncToClient(reply);
}

}  // namespace testreceiver
