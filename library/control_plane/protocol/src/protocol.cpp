/*
 * Runs one end of a JSON-RPC connection: it frames and sends messages, pairs replies with the
 * requests they answer, and passes incoming messages to the module named before the first dot of
 * the method. Received text is parsed, on a server offered to an interceptor, then dispatched by
 * message kind. Sent requests wait in a list shared by the senders, the reply handlers and the
 * timer that gives them up. State machine events can also go through a worker thread, which is
 * stopped before the modules are deleted. start() supplies the channel, the timers and the two
 * built-in modules; stop() or the destructor ends them.
 */
#include "protocol/protocol.h"

#include <cassert>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/authentication_module.h"
#include "protocol/basic_module.h"
#include "protocol/error_exceptions.h"
#include "protocol/log_mask.h"
#include "protocol/module.h"
#include "protocol/module_registry.h"
#include "log_line.h"

namespace wirelesscollaborationprotocol {

namespace {

constexpr const char* kProtocolVersion = "0.2.20210830.37";
constexpr const char* kKeepAliveMethod = "keepalive";

// Shared by every connection of the process: keepalive indexes form one sequence.
std::atomic<uint64_t> sKeepAliveIndex{0};

// Whole seconds since the epoch as decimal text, because the wire carries the timestamp as a JSON
// string, such as "1700000000".
std::string secondsNow() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// Indent -1 gives the compact one-line form. The replace handler swaps invalid UTF-8 for U+FFFD;
// the library's default handler would throw, and a peer's bad bytes could then raise an exception
// from a mere log line.
std::string dump(const nlohmann::json& json) { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

constexpr const char* kTimestampKey = "timestamp";

// The wire form of a message of this side, written in one pass: the compact serialisation with the
// members in key order, except that the timestamp member is set off by a comma and a space (what
// the peers of this protocol have always been sent).
// True when the key is written as it stands between quotes: printable ASCII without a quote or a
// backslash (every key of this protocol).
bool plainKey(const std::string& key) {
    // The bytes of a non-ASCII UTF-8 character are 0x80 or above, so such a key fails the test and
    // is left to the serializer.
    for (unsigned char c : key) {
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

// The message must be an object, because member.key() throws for other JSON kinds; sendMessage
// checks this first. With id 7, method "Voice.x" and timestamp "1700000000" the result is
// {"id":7,"method":"Voice.x", "timestamp":"1700000000"}: a bare comma between the first two
// members, comma and space before the last.
void writeFrame(const nlohmann::json& message, std::string& out) {
    using Serializer = nlohmann::detail::serializer<nlohmann::json>;
    // This serializer lives in the library's detail namespace, which is not public interface, so a
    // change of the JSON library needs a check here. It appends to the same string that the code
    // below writes to directly, which keeps the pieces in order.
    Serializer writer(nlohmann::detail::output_adapter<char>(out), ' ', nlohmann::json::error_handler_t::replace);
    out.push_back('{');
    bool first = true;
    for (auto member = message.begin(); member != message.end(); ++member) {
        const std::string& key = member.key();
        if (!first) out += key == kTimestampKey ? ", " : ",";
        first = false;
        if (plainKey(key)) {
            out.push_back('"');
            out += key;
            out.push_back('"');
        } else {
            // Writes the key as a JSON string, with its quotes and the needed escapes.
            writer.dump(nlohmann::json(key), false, false, 0);
        }
        out.push_back(':');
        writer.dump(member.value(), false, false, 0);
    }
    out.push_back('}');
}

}  // namespace

// Held through a shared_ptr by the connection and by the worker, since the worker still needs the
// mutex and the flags after an event has deleted its connection. The fields are read and written
// under the mutex.
struct Protocol::EventQueue {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<StateMachine::Event> events;
    bool stop = false;
    bool abandoned = false;  // stopped from the worker itself: it must not touch the connection again
    bool finished = false;   // the worker left its loop and only returns
};

namespace {

// Workers whose connection was deleted by their own event: each is joined as soon as it has
// finished, by the next connection that starts or stops a worker, or at the latest at exit.
class WorkerReaper {
public:
    // Joins without asking whether the worker has finished, so it waits for one that is still
    // running. Leaving a joinable std::thread to its destructor would end the process through
    // std::terminate.
    ~WorkerReaper() {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto& entry : mWorkers) entry.first.join();
    }
    // The finished function is later called with this class's mutex held, so it must not call back
    // into the reaper.
    void add(std::thread worker, std::function<bool()> finished) {
        std::lock_guard<std::mutex> lock(mMutex);
        mWorkers.emplace_back(std::move(worker), std::move(finished));
    }
    // Works in two steps: finished threads are moved out of the list under the lock and joined
    // after it is released, so that a join does not hold up other connections that want to add or
    // collect workers.
    void joinFinished() {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (auto it = mWorkers.begin(); it != mWorkers.end();) {
                // A thread cannot join itself, so a worker that gets here from its own event
                // leaves its entry for a later caller.
                if (it->first.get_id() != std::this_thread::get_id() && it->second()) {
                    done.push_back(std::move(it->first));
                    it = mWorkers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& worker : done) worker.join();
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<std::thread, std::function<bool()>>> mWorkers;
};

// Built on first use, which the language makes thread-safe for a local static, and destroyed at
// exit, when the remaining workers are joined.
WorkerReaper& reaper() {
    static WorkerReaper instance;
    return instance;
}

}  // namespace

// After construction just the state machine exists; the channel, timers and built-in modules come
// with start(). The state machine receives a raw pointer to this object and is deleted by the
// destructor, so it does not outlive it.
Protocol::Protocol(Platform* platform, Role role)
    : mRole(role), mPlatform(platform), mStateMachine(nullptr), mEvents(std::make_shared<EventQueue>()) {
    assert(mPlatform != nullptr && "mPlatform != nullptr");
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "Protocol");
    mStateMachine = new StateMachine(platform, this, role);
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "Protocol");
}

// Takes down first what can call in, the worker and the timers, and then what gets called. After
// an earlier stop() the module pointers are null and the timer ids are -1, so the repeated steps
// do nothing.
Protocol::~Protocol() {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "~Protocol");
    stopEventWorker();
    if (mEventWorker.joinable()) {
        // Deleted from an up-call on the worker itself: the worker is joined once it has returned.
        std::shared_ptr<EventQueue> queue = mEvents;
        // The function captures the queue and not this object, because it will be called after the
        // connection is gone.
        reaper().add(std::move(mEventWorker), [queue] {
            std::lock_guard<std::mutex> lock(queue->mutex);
            return queue->finished;
        });
    }
    // A host that skipped stop() still must not leave timers that call into a deleted object.
    stopWatchDog();
    delete mBasicModule;
    mBasicModule = nullptr;
    delete mAuthenticationModule;
    mAuthenticationModule = nullptr;
    delete mStateMachine;
    mStateMachine = nullptr;
    destroyAllOptionalModules();
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "~Protocol");
}

std::string Protocol::getProtocolVersion() { return kProtocolVersion; }

// A null handler is ignored and the earlier one stays in place, so a handler cannot be removed
// this way. The result is 1 in both cases.
int Protocol::setCallbackFunctionHandler(ProtocolCallbackFunctionHandler* handler) {
    if (handler != nullptr) mCallbackFunctionHandler = handler;
    return 1;
}

// Returns 1 when the connection is set up, and 0 when a timer cannot be created or there is no
// channel. A keepaliveTimeout of 0 keeps the present limit. A keepaliveInterval of 0 creates no
// sending timer, but the check timer is created regardless. After a 0 a timer may already be
// running, and stop() or the destructor ends it.
int Protocol::start(MessageChannel* channel, uint64_t keepaliveInterval, uint64_t keepaliveTimeout, bool keepaliveReply) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "start");
    if (keepaliveTimeout != 0) {
        std::lock_guard<std::mutex> lock(mKeepAliveMutex);
        mKeepAliveTimeout = keepaliveTimeout;
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s keepaliveInterval = %d\n", "start",
                       static_cast<int>(keepaliveInterval));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s KeepaliveTimeout = %d\n", "start",
                       static_cast<int>(keepaliveTimeout));
    if (keepaliveInterval != 0) {
        mConnectionWDTimerId = mPlatform->createTimer(this, keepaliveInterval, false);
        if (mConnectionWDTimerId < 0) return 0;
    }
    // The period must equal the 1000 that timerCallback passes on as elapsed milliseconds.
    // Changing one without the other would make the silence limit and the request expiry run too
    // fast or too slow.
    mKeepaliveCheckTimerId = mPlatform->createTimer(this, 1000, false);
    if (mKeepaliveCheckTimerId < 0) return 0;
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s mConnectionWDTimerId = %d\n", "start",
                       static_cast<int>(mConnectionWDTimerId.load()));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s mKeepaliveCheckTimerId = %d\n", "start",
                       static_cast<int>(mKeepaliveCheckTimerId.load()));
    mKeepAliveReply = keepaliveReply;

    setEventToStateMachine(StateMachine::EVENT_INIT, nullptr);
    if (channel == nullptr) return 0;

    mChannel = channel;
    channel->setCallbackFunction(this);
    mBasicModule = new BasicModule(mPlatform, this);
    mAuthenticationModule = new AuthenticationModule(mPlatform, this);
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "start");
    return 1;
}

// Keeps the state machine and the optional modules, which go with the destructor. The queue's stop
// flag stays set and start() does not clear it, so events posted afterwards are dropped.
int Protocol::stop() {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "stop");
    // A login cancel still queued must not run against modules that are about to go.
    stopEventWorker();
    delete mBasicModule;
    mBasicModule = nullptr;
    delete mAuthenticationModule;
    mAuthenticationModule = nullptr;
    stopWatchDog();
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "stop");
    return 1;
}

// Gives back the state machine's own result, or 0 when there is none. The accept, reject and
// disconnect events bring a ready-made reply as the entity; the other events raised here pass
// null.
int Protocol::setEventToStateMachine(StateMachine::Event event, std::shared_ptr<jsonrpcpp::Entity> entity) {
    if (mStateMachine == nullptr) return 0;
    return mStateMachine->setEvent(event, std::move(entity));
}

// Holds its own reference to the queue, because self may be deleted by the event it has just run.
// After such an event it looks at the queue alone, and the abandoned flag ends the loop before
// self is used again.
void Protocol::runEventWorker(Protocol* self, std::shared_ptr<EventQueue> queue) {
    std::unique_lock<std::mutex> lock(queue->mutex);
    while (true) {
        queue->condition.wait(lock, [&] { return queue->stop || !queue->events.empty(); });
        // Stopping: what was posted before the stop still runs, unless the stop came from here.
        if (queue->abandoned || queue->events.empty()) break;
        StateMachine::Event next = queue->events.front();
        queue->events.pop_front();
        // The event must run without the lock: it may post another event or stop the worker, and
        // both take this same non-recursive mutex.
        lock.unlock();
        self->setEventToStateMachine(next, nullptr);  // may stop or delete self
        lock.lock();
    }
    // Set under the lock as the last act on the queue's fields. Whoever reads true then has a very
    // short join ahead.
    queue->finished = true;
}

// Queues the event for the worker, which starts with the first post, so a connection that posts
// nothing has no extra thread. The push, the start and the check of the stop flag share one lock,
// so two posters cannot both start a worker and none starts after a stop.
void Protocol::postEventToStateMachine(StateMachine::Event event) {
    // Comes before the queue's lock on purpose. joinFinished takes the reaper's lock and then the
    // lock of a queue it asks about; calling it with a queue locked would reverse that order and
    // could deadlock.
    reaper().joinFinished();
    std::lock_guard<std::mutex> lock(mEvents->mutex);
    if (mEvents->stop) return;
    mEvents->events.push_back(event);
    if (!mEventWorker.joinable()) mEventWorker = std::thread(&Protocol::runEventWorker, this, mEvents);
    mEvents->condition.notify_one();
}

// Called from another thread, it returns once the queued events have run and the worker has ended.
// Called from the worker's own event, it returns while that event is still in progress. A second
// call finds no thread to join and does no harm.
void Protocol::stopEventWorker() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mEvents->mutex);
        mEvents->stop = true;
        if (mEventWorker.joinable() && mEventWorker.get_id() == std::this_thread::get_id()) {
            // Called from an up-call of the worker's own event: it cannot join itself. It drops what
            // is left and ends when that up-call returns; the destructor joins it or hands it on.
            mEvents->abandoned = true;
            mEvents->events.clear();
        } else {
            // Moved out under the lock but joined further down without it, because the worker
            // needs the same mutex to take its remaining events and leave its loop.
            worker = std::move(mEventWorker);
        }
    }
    mEvents->condition.notify_all();
    if (worker.joinable()) worker.join();
    reaper().joinFinished();
}

// Without a state machine this reports the start state, so the checks for the work state fail and
// optional modules get no requests.
StateMachine::State Protocol::getCurrentState() const {
    return mStateMachine ? mStateMachine->getState() : StateMachine::STATE_START;
}

// A name missing from the registry creates nothing and leaves no error in the log. Client and
// server modules of one name are separate objects in separate maps, so a host that needs both
// calls this twice.
void Protocol::createOptionalModule(std::string name, ModuleSupportType type) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "createOptionalModule");
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "ModuleName:%s\n", name.c_str());
    const OptionalModuleEntry* entry = findOptionalModule(name);
    if (entry != nullptr) {
        if (type != MODULE_SUPPORT_CLIENT && type != MODULE_SUPPORT_SERVER) {
            writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s Unexpected role : (%d)\n", "createOptionalModule",
                               static_cast<int>(type));
        } else {
            Role role = type == MODULE_SUPPORT_CLIENT ? CLIENT : SERVER;
            std::lock_guard<std::mutex> lock(mRegistryMutex);
            auto& modules = role == CLIENT ? mClientModules : mServerModules;
            // A module that exists stays: a handler may hold it already.
            if (modules.find(entry->name) == modules.end()) {
                // The constructor runs with mRegistryMutex held, so a module must not look up
                // other modules of this connection while it is being built; the mutex is not
                // recursive.
                std::unique_ptr<Module> module = entry->create(mPlatform, this, role);
                // The name is read before release() empties the pointer. The search above uses the
                // registry's name and the map uses the module's own, so the two must agree, or a
                // second call would not find the first module.
                std::string key = module->getModuleName();
                modules[key] = module.release();
            }
        }
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "createOptionalModule");
}

// The pointer still belongs to the connection and must not be deleted by the caller; it is valid
// until destroyAllOptionalModules runs. An unknown role gives null without the warning that a
// missing module gets.
Module* Protocol::getOptionModule(std::string name, Role role) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "getOptionModule");
    if (role != CLIENT && role != SERVER) return nullptr;
    Module* module = findModule(name, role);
    if (module == nullptr) {
        writeLog(mPlatform, Platform::WCP_LOG_WARNING,
                           role == CLIENT ? "Protocol::%s can't find the client module : %s\n"
                                          : "Protocol::%s can't find the server module : %s\n",
                           "getOptionModule", name.c_str());
        return nullptr;
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "getOptionModule");
    return module;
}

// The lock covers the search and not the later use of the pointer. This works because modules stay
// in the map until the connection is taken down. A role other than CLIENT reads the server map.
Module* Protocol::findModule(const std::string& name, Role role) {
    std::lock_guard<std::mutex> lock(mRegistryMutex);
    auto& modules = role == CLIENT ? mClientModules : mServerModules;
    auto it = modules.find(name);
    return it == modules.end() ? nullptr : it->second;
}

// Module destructors run with mRegistryMutex held, so they must not call findModule or
// getOptionModule on this connection.
void Protocol::destroyAllOptionalModules() {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "destroyAllOptionalModules");
    std::lock_guard<std::mutex> lock(mRegistryMutex);
    for (auto* modules : {&mClientModules, &mServerModules}) {
        for (auto& [name, module] : *modules) {
            delete module;
            module = nullptr;
        }
        modules->clear();
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "destroyAllOptionalModules");
}

// ---- framing and dispatch

int Protocol::getLastNoneUseMessageId() { return static_cast<int>(mMessageId.fetch_add(1)); }

// "Voice.start" gives "Voice". Without a dot, find returns npos and substr keeps the whole text,
// so "keepalive" stays "keepalive".
std::string Protocol::messageMethodNameParser(const std::string& method) { return method.substr(0, method.find('.')); }

void Protocol::logMessage(const char* operation, const char* format, const char* text, size_t size) {
    // Masking walks the whole message: skipped when the line would be dropped anyway.
    if (!verboseOn()) return;
    // The buffer may end in a zero byte or in none at all; strnlen stops at the first zero or at
    // size, whichever comes first.
    const size_t length = strnlen(text, size);
    std::string masked = maskCredentials(std::string_view(text, length));
    // A message of megabytes (a peer's own, or a hostile one) is not a log line: its beginning is
    // kept with its size. Cut after the masking, so a credential across the cut is masked whole.
    if (masked.size() > kLoggedMessageBytes) {
        masked.resize(kLoggedMessageBytes);
        // The count is the length of the text before masking, so it can differ from the length of
        // the masked line.
        masked += "... (" + std::to_string(length) + " bytes)";
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, format, operation, masked.c_str());
}

// Entry for text that is already serialised: the timestamp is spliced in before the closing brace
// instead of building the message anew. A request is parsed here just to learn its id and method.
// The result is 1 even when nothing was sent.
int Protocol::onMessageSend(Message* message) {
    if (message == nullptr) return 1;
    const char* buffer = message->getMessageBuffer();
    size_t length = strnlen(buffer, message->getMessageBufferSize());
    std::string_view text(buffer, length);

    if (message->getMessageType() == MESSAGE_TYPE_REQUEST) {
        // A request that does not parse, or whose id is not an integer, keeps -1. It is still put
        // on the list and normally leaves it by expiring.
        int id = -1;
        std::string method;
        try {
            auto request = std::dynamic_pointer_cast<jsonrpcpp::Request>(jsonrpcpp::Parser::parse(buffer, length));
            if (request && request->id().type() == jsonrpcpp::Id::value_t::integer) {
                id = request->id().int_id();
                method = request->method();
            }
        } catch (const std::exception&) {
        }
        keepForReply(std::make_unique<Message>(message), id, std::move(method));
    }

    // The splice below cuts off the last byte, so that byte must be the closing brace; text with a
    // trailing newline is refused. The empty case is tested first because back() on an empty view
    // is undefined.
    if (text.empty() || text.back() != '}') {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s not a JSON object, not sent\n", "onMessageSend");
        return 1;
    }
    std::string frame;
    // Enough for one allocation: one brace goes, 15 characters up to the opening quote, 10 digits
    // and 2 closing characters come, so the frame has length + 26 bytes.
    frame.reserve(length + 32);
    frame.append(text.substr(0, length - 1));
    frame += ", \"timestamp\":\"";
    frame += secondsNow();
    frame += "\"}";
    sendFrame(frame);
    return 1;
}

// Entry for messages held as JSON. It takes its own copy because it sets the timestamp member,
// replacing one that is already there.
int Protocol::sendMessage(nlohmann::json message, MessageType type) {
    if (!message.is_object()) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s not a JSON object, not sent\n", "onMessageSend");
        return 1;
    }
    message[kTimestampKey] = secondsNow();
    std::string frame;
    frame.reserve(256);
    writeFrame(message, frame);
    if (type == MESSAGE_TYPE_REQUEST) {
        auto id = message.find("id");
        auto method = message.find("method");
        // The types are checked before get<>() is called, since a mismatch would throw. A request
        // without an integer id and a string method is kept with -1 and an empty name.
        bool usable = id != message.end() && id->is_number_integer() && method != message.end() && method->is_string();
        keepForReply(std::make_unique<Message>(type, frame.data(), frame.size()),
                     usable ? id->get<int>() : -1, usable ? method->get<std::string>() : std::string());
    }
    sendFrame(frame);
    return 1;
}

// Both send paths call this before the frame goes out. The reply can arrive on another thread at
// once, and a reply whose request is not yet listed would be dropped.
void Protocol::keepForReply(std::unique_ptr<Message> copy, int id, std::string method) {
    auto pending = std::make_unique<PendingRequest>();
    pending->copy = std::move(copy);
    pending->id = id;
    pending->method = std::move(method);
    std::lock_guard<std::mutex> lock(mWaitResponseListMutex);
    mWaitResponseList.push_back(std::move(pending));
}

void Protocol::sendFrame(const std::string& frame) {
    sendRaw(frame);
    logMessage("onMessageSend", "Protocol::%s ===> %s\n", frame.data(), frame.size());
}

// The pointer is loaded once, so the null check and the call see the same channel even if mChannel
// changes in between. Without a channel the text is dropped without notice. No terminating zero is
// sent here, unlike with keepalives.
void Protocol::sendRaw(const std::string& text) {
    MessageChannel* channel = mChannel.load();
    if (channel != nullptr) channel->sendData(text.data(), text.size());
}

void Protocol::sendEntity(const jsonrpcpp::Entity& entity, MessageType type) { sendMessage(entity.to_json(), type); }

// The result is 1 on every path; what the handlers return is not passed on. A message that fails
// to parse leaves entity null and ends after the counter reset.
int Protocol::onMessageReceive(Message* message) {
    if (message == nullptr) return 1;
    const char* buffer = message->getMessageBuffer();
    size_t size = message->getMessageBufferSize();
    logMessage("onMessageReceive", "Protocol::%s <=== %s \n", buffer, size);

    std::shared_ptr<jsonrpcpp::Entity> entity;
    try {
        entity = jsonrpcpp::Parser::parse(buffer, size);
    } catch (const jsonrpcpp::BatchTooLongException& e) {
        // No peer of ours batches: one this long is broken or hostile, and the connection ends as on
        // a read error.
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s %s: the connection is closed\n", "onMessageReceive",
                           e.what());
        // This branch returns early, so it does the reset that other received text gets further
        // down.
        resetKeepAliveCounter();
        onChannelReadError();
        return 1;
    } catch (const jsonrpcpp::ParseErrorException& e) {
        // The reply names the error only; the parser's own text stays in this side's log.
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s json string parse exception. error = %s\n",
                           "onMessageReceive", e.what());
        // A client just logs unreadable text, so two ends cannot go on answering each other's
        // broken messages.
        if (mRole == SERVER) sendEntity(jsonrpcpp::ParseErrorException(jsonrpcpp::Error("Parse error", -32700)), MESSAGE_TYPE_ERROR);
    } catch (const std::exception& e) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s json string parse exception. error = %s\n",
                           "onMessageReceive", e.what());
    }

    // Received text counts as a sign of life even if it could not be parsed.
    resetKeepAliveCounter();
    if (!entity) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s jsonEty is null \n", "onMessageReceive");
        return 1;
    }
    // The interceptor comes before the test of the message kind, so on a server it is also shown
    // responses, errors and keepalive notifications.
    if (mRole == SERVER && onInterceptRequest(entity)) return 1;

    if (entity->is_request()) {
        handleRequestMessage(entity);
    } else if (entity->is_response()) {
        handleResponseMessage(entity);
    } else if (entity->is_notification()) {
        auto notification = std::dynamic_pointer_cast<jsonrpcpp::Notification>(entity);
        if (notification && notification->method() == kKeepAliveMethod) {
            if (verboseOn()) {
                writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s recv keepalive message\n", "onMessageReceive");
            }
            // exchange returns the old value, so just one keepalive can raise the success event,
            // even if two arrive at once. That one gets no answer. Later ones are answered if
            // mKeepAliveReply is set. It should be set at one end only: between two ends running
            // this code with it on, an answer would bring forth the next answer.
            if (!mConnectionInitialized.exchange(true)) {
                setEventToStateMachine(StateMachine::EVENT_SUCCESS, nullptr);
            } else if (mKeepAliveReply) {
                connectionWatchDog();
            }
        } else {
            handleNotificationMessage(entity);
        }
    } else if (entity->is_error()) {
        handleErrorMessage(entity);
    } else {
        std::string text = maskCredentials(dump(entity->to_json()));
        writeLog(mPlatform, Platform::WCP_LOG_ERROR,
                           "Protocol::%s un-handle json message type, drop this message. message = %s\n",
                           "onMessageReceive", text.c_str());
    }
    return 1;
}

// True means the message has been dealt with and must not be dispatched. No handler, no result, or
// an action not known here gives false, and the message takes its normal way.
bool Protocol::onInterceptRequest(std::shared_ptr<jsonrpcpp::Entity> entity) {
    ProtocolCallbackFunctionHandler* handler = getCallbackFunctionHandler();
    if (handler == nullptr) return false;
    std::shared_ptr<InterceptResult> result = handler->interceptRequest(entity);
    if (!result) return false;
    switch (result->action) {
        case InterceptResult::INTERCEPT_REJECT_IN_LOCK_MODE: {
            // A null json value becomes an object at the first assignment with a string key. The
            // builders of parameters and results further down rely on the same rule.
            nlohmann::json refusal = nullptr;
            refusal[BasicModule::PARAM_CLIENT_ID] = std::to_string(result->clientId);
            refusal[BasicModule::PARAM_IS_ACCEPT] = false;
            refusal[BasicModule::PARAM_REJECT_CODE] = BasicModule::VALUE_REJECT_METHOD_IN_LOCK_MODE;
            nlohmann::json response = jsonrpcpp::Response(jsonrpcpp::Id(result->id), refusal).to_json();
            if (verboseOn()) {
                writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s onInterceptRequest: %s\n",
                                   "onInterceptRequest", dump(response).c_str());
            }
            // sendMessage acts on the type just for requests, so the reply is not put on the list
            // of those awaiting an answer. On the wire it is an ordinary response whose result
            // says that the request was not accepted.
            sendMessage(std::move(response), MESSAGE_TYPE_ERROR);
            return true;
        }
        case InterceptResult::INTERCEPT_CONSUMED:
            writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s the request was consumed\n", "onInterceptRequest");
            return true;
        case InterceptResult::INTERCEPT_NONE:
            return false;
        default:
            writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s the interceptor reported an error\n",
                               "onInterceptRequest");
            return false;
    }
}

// Connection and login requests are served in whatever state the connection is in; requests for
// optional modules need the work state. A missing module is answered with method not found, a
// wrong state with an invalid module request.
int Protocol::handleRequestMessage(std::shared_ptr<jsonrpcpp::Entity> entity) {
    auto request = std::dynamic_pointer_cast<jsonrpcpp::Request>(entity);
    if (!request) return 1;
    std::string name = messageMethodNameParser(request->method());

    if (name == "Authentication" || name == "Basic") {
        // Login and connection requests are served by receivers only: a sender refuses them.
        if (mRole != SERVER) {
            writeLog(mPlatform, Platform::WCP_LOG_WARNING, "Protocol::%s a client does not serve %s\n",
                               "handleRequestMessage", request->method().c_str());
            sendEntity(jsonrpcpp::MethodNotFoundException(*request), MESSAGE_TYPE_ERROR);
            return 1;
        }
        // The cast gives both branches one common pointer type. Before start() and after stop()
        // the pointers are null, and the request then gets no answer.
        Module* module = name == "Basic" ? static_cast<Module*>(mBasicModule) : mAuthenticationModule;
        if (module != nullptr) module->jsonRequestMessageHandler(request);
        return 1;
    }

    if (getCurrentState() == StateMachine::STATE_WORK) {
        // Requests go to the server modules whatever the role of this end. Replies, in
        // handleResponseMessage, go to the client modules.
        Module* module = findModule(name, SERVER);
        if (module != nullptr) {
            module->jsonRequestMessageHandler(request);
        } else {
            if (mPlatform->isLogLevelOn(Platform::WCP_LOG_WARNING)) {
                std::string text = maskCredentials(dump(request->to_json()));
                writeLog(mPlatform, Platform::WCP_LOG_WARNING,
                                   "Protocol::%s can't find the %s module to handle request %s\n",
                                   "handleRequestMessage", name.c_str(), text.c_str());
            }
            sendEntity(jsonrpcpp::MethodNotFoundException(*request), MESSAGE_TYPE_ERROR);
        }
        return 1;
    }
    writeLog(mPlatform, Platform::WCP_LOG_WARNING, "Protocol::%s this session state is not work %s\n",
                       "handleRequestMessage", name.c_str());
    sendEntity(InvalidModuleRequestException(*request), MESSAGE_TYPE_ERROR);
    return 1;
}

// Removes what it finds, so a request is answered once: the first reply with id 7 takes the entry,
// and a second one gets null and is dropped. Ownership passes to the caller.
std::unique_ptr<Protocol::PendingRequest> Protocol::takePendingRequest(const jsonrpcpp::Id& id) {
    // int_id() has meaning only for an integer id. Replies with a string id or a null id match
    // nothing.
    if (id.type() != jsonrpcpp::Id::value_t::integer) return nullptr;
    std::lock_guard<std::mutex> lock(mWaitResponseListMutex);
    for (auto it = mWaitResponseList.begin(); it != mWaitResponseList.end(); ++it) {
        if ((*it)->id == id.int_id()) {
            std::unique_ptr<PendingRequest> found = std::move(*it);
            mWaitResponseList.erase(it);
            return found;
        }
    }
    return nullptr;
}

// The number can be out of date as soon as the lock is released, so it suits a quick check or a
// log line but not a decision that needs the entry itself.
size_t Protocol::pendingRequestCount() {
    std::lock_guard<std::mutex> lock(mWaitResponseListMutex);
    return mWaitResponseList.size();
}

namespace {

// Rebuilds the request from the text that was kept when it was sent. Null means that the text does
// not parse or is not a request, and callers have to check for it.
std::shared_ptr<jsonrpcpp::Request> reparse(const Message& copy) {
    try {
        return std::dynamic_pointer_cast<jsonrpcpp::Request>(
            jsonrpcpp::Parser::parse(copy.getMessageBuffer(), copy.getMessageBufferSize()));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

// Ages the waiting requests by one tick and gives up those that reach the keepalive timeout, which
// serves as the reply limit too. Counted from zero with a limit of 5000 and ticks of 1000, a
// request goes at its fifth tick, 4 to 5 seconds after it was sent.
void Protocol::expirePendingRequests(uint64_t elapsedMs) {
    uint64_t timeout;
    {
        // The limit is copied in a scope of its own, so this lock is released before the list's
        // lock is taken.
        std::lock_guard<std::mutex> lock(mKeepAliveMutex);
        timeout = mKeepAliveTimeout;
    }
    std::vector<std::unique_ptr<PendingRequest>> expired;
    {
        std::lock_guard<std::mutex> lock(mWaitResponseListMutex);
        for (auto it = mWaitResponseList.begin(); it != mWaitResponseList.end();) {
            (*it)->ageMs += elapsedMs;
            if ((*it)->ageMs >= timeout) {
                // The entry is moved out before erase destroys its slot in the list; erase then
                // gives the position from which the loop continues.
                expired.push_back(std::move(*it));
                it = mWaitResponseList.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (expired.empty()) return;
    // Outside the list's lock: a module may send its next request from the failed answer. On the
    // channel's thread: the answers reach the handlers that the channel's dispatch uses and deletes.
    MessageChannel* channel = mChannel.load();
    // The shared_ptr keeps the lambda copyable; capturing a vector of unique_ptr directly would
    // not. The lambda also holds this object as a raw pointer, so it must run while the connection
    // still exists.
    auto answers = std::make_shared<std::vector<std::unique_ptr<PendingRequest>>>(std::move(expired));
    if (channel != nullptr) {
        channel->runOnChannelThread([this, answers] { answerExpired(std::move(*answers)); });
    } else {
        answerExpired(std::move(*answers));
    }
}

// Makes up an error reply for each request given up and routes it like one from the peer, so
// modules handle silence and refusal in one place. An unanswered METHOD_BASIC_OPEN therefore
// raises the same event as a refused one. An entry whose text cannot be parsed is logged and
// passed over.
void Protocol::answerExpired(std::vector<std::unique_ptr<PendingRequest>> expired) {
    for (auto& pending : expired) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s no reply to %s (id %d), given up\n", "timerCallback",
                           pending->method.c_str(), pending->id);
        std::shared_ptr<jsonrpcpp::Request> request = reparse(*pending->copy);
        if (!request) continue;
        routeErrorReply(std::make_shared<jsonrpcpp::ErrorResponse>(request->id(), jsonrpcpp::Error("No reply", NO_REPLY_CODE)),
                        request);
    }
}

// A response carries an id but no method, so the stored request supplies the module name, and the
// module receives both. The result is 0 when no request was waiting, otherwise 1.
int Protocol::handleResponseMessage(std::shared_ptr<jsonrpcpp::Entity> entity) {
    auto response = std::dynamic_pointer_cast<jsonrpcpp::Response>(entity);
    if (!response) return 1;
    if (pendingRequestCount() == 0) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s wait response list size is 0\n", "handleResponseMessage");
        return 0;
    }
    // From here on the request is off the list, even if the state or a missing module then causes
    // the reply to be dropped.
    std::unique_ptr<PendingRequest> pending = takePendingRequest(response->id());
    if (!pending) return 1;
    std::shared_ptr<jsonrpcpp::Request> request = reparse(*pending->copy);
    if (!request) return 1;

    std::string name = messageMethodNameParser(request->method());
    if (verboseOn()) {
        writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s module name = %s\n", "handleResponseMessage",
                           name.c_str());
    }
    if (name == "Authentication" || name == "Basic") {
        Module* module = name == "Basic" ? static_cast<Module*>(mBasicModule) : mAuthenticationModule;
        if (module != nullptr) module->jsonResponseMessageHandler(response, request);
        return 1;
    }
    if (getCurrentState() != StateMachine::STATE_WORK) return 1;
    Module* module = findModule(name, CLIENT);
    if (module != nullptr) {
        module->jsonResponseMessageHandler(response, request);
    } else {
        std::string text = maskCredentials(dump(request->to_json()));
        writeLog(mPlatform, Platform::WCP_LOG_WARNING, "Protocol::%s can't find the %s module to handle request %s\n",
                           "handleResponseMessage", name.c_str(), text.c_str());
    }
    return 1;
}

// An error without an integer id, such as the answer to text that could not be parsed, matches no
// request. It is logged and goes no further.
int Protocol::handleErrorMessage(std::shared_ptr<jsonrpcpp::Entity> entity) {
    auto error = std::dynamic_pointer_cast<jsonrpcpp::ErrorResponse>(entity);
    if (!error) return 1;
    std::string text = maskCredentials(dump(error->to_json()));
    std::unique_ptr<PendingRequest> pending = takePendingRequest(error->id());
    std::shared_ptr<jsonrpcpp::Request> request = pending ? reparse(*pending->copy) : nullptr;
    if (!request) {
        writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s error, drop this message. message = %s\n",
                           "handleErrorMessage", text.c_str());
        return 1;
    }
    writeLog(mPlatform, Platform::WCP_LOG_ERROR, "Protocol::%s error reply to %s. message = %s\n", "handleErrorMessage",
                       request->method().c_str(), text.c_str());
    routeErrorReply(error, request);
    return 1;
}

// Shared by error replies from the peer and by requests that timed out here. For an optional
// module outside the work state, or one that does not exist, the error ends here without reaching
// anyone.
void Protocol::routeErrorReply(std::shared_ptr<jsonrpcpp::ErrorResponse> error, std::shared_ptr<jsonrpcpp::Request> request) {
    // A refused version check still lets the connection go on (older receivers do not know it).
    if (request->method() == BasicModule::METHOD_BASIC_OPEN) {
        setEventToStateMachine(StateMachine::EVENT_CHECKVERSION_FAILURE, nullptr);
        return;
    }
    std::string name = messageMethodNameParser(request->method());
    Module* module = nullptr;
    if (name == "Basic") {
        module = mBasicModule;
    } else if (name == "Authentication") {
        module = mAuthenticationModule;
    } else if (getCurrentState() == StateMachine::STATE_WORK) {
        module = findModule(name, CLIENT);
    }
    if (module != nullptr) module->jsonErrorMessageHandler(error, request);
}

// Nothing is sent back in any case, since a JSON-RPC notification has no reply; a missing module
// leads to a warning in the log.
int Protocol::handleNotificationMessage(std::shared_ptr<jsonrpcpp::Entity> entity) {
    auto notification = std::dynamic_pointer_cast<jsonrpcpp::Notification>(entity);
    if (!notification) return 1;
    std::string name = messageMethodNameParser(notification->method());
    if (verboseOn()) {
        writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s module name = %s\n", "handleNotificationMessage",
                           name.c_str());
    }
    if (name == "Authentication" || name == "Basic") {
        Module* module = name == "Basic" ? static_cast<Module*>(mBasicModule) : mAuthenticationModule;
        if (module != nullptr) module->jsonNotificationMessageHandler(notification);
        return 1;
    }
    // A client takes notifications for its optional modules in whatever state it is. A server,
    // below, takes them in the work state and otherwise drops them.
    if (mRole == CLIENT) {
        Module* module = findModule(name, CLIENT);
        if (module != nullptr) {
            module->jsonNotificationMessageHandler(notification);
        } else {
            std::string text = maskCredentials(dump(notification->to_json()));
            writeLog(mPlatform, Platform::WCP_LOG_WARNING,
                               "Protocol::%s can't find the client %s module to handle notification %s\n",
                               "handleNotificationMessage", name.c_str(), text.c_str());
        }
        return 1;
    }
    if (getCurrentState() != StateMachine::STATE_WORK) return 1;
    Module* module = findModule(name, SERVER);
    if (module != nullptr) {
        module->jsonNotificationMessageHandler(notification);
    } else {
        std::string text = maskCredentials(dump(notification->to_json()));
        writeLog(mPlatform, Platform::WCP_LOG_WARNING,
                           "Protocol::%s can't find the server %s module to handle notification %s\n",
                           "handleNotificationMessage", name.c_str(), text.c_str());
    }
    return 1;
}

// ---- channel, timers, keepalive

int Protocol::onChannelConnect() {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "onChannelConnect");
    // Sends a keepalive straight away instead of waiting for the first timer tick. A peer running
    // this code takes the first one it receives as the sign that the connection is up.
    connectionWatchDog();
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "onChannelConnect");
    return 1;
}

// Ends the timers but leaves the modules and the waiting requests. With the check timer gone,
// those requests no longer age.
int Protocol::onChannelDisconnect() {
    stopWatchDog();
    return 1;
}

// Also used by onMessageReceive for a batch that is too long, so both cases end in the same
// failure event.
int Protocol::onChannelReadError() {
    setEventToStateMachine(StateMachine::EVENT_FAILURE, nullptr);
    return 1;
}

// Leaves the form of the keepalive to the channel; onSendKeepAliveMessageStr below sends the JSON
// form.
void Protocol::onSendKeepAlive() {
    MessageChannel* channel = mChannel.load();
    if (channel != nullptr) channel->sendKeepAlive();
}

void Protocol::onSendKeepAliveMessageStr() { connectionWatchDog(); }

// For keepalives that the channel recognises by itself: they reset the silence counter as a
// received message does.
void Protocol::onReadKeepAlive() { resetKeepAliveCounter(); }

// Mutes the callbacks and both keepalive senders but destroys no timer; that is the task of
// stopWatchDog.
void Protocol::silenceTimers() { mTimersSilenced = true; }

// Compares with the ids stored at this moment. A late callback after stopWatchDog finds -1 in both
// places, matches neither and does nothing.
void Protocol::timerCallback(long long timerId) {
    if (mTimersSilenced) return;
    if (timerId == mConnectionWDTimerId.load()) {
        onSendKeepAlive();
    } else if (timerId == mKeepaliveCheckTimerId.load()) {
        // A timeout does not reset the counter. The channel is therefore told again on each later
        // tick until something is received or the timers stop, and its handler must cope with
        // repeated calls.
        if (checkKeepAliveTimeout(1000)) {
            writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s connection timeout! timer count = %lld\n",
                               "timerCallback", static_cast<long long>(getKeepAliveCounter()));
            MessageChannel* channel = mChannel.load();
            if (channel != nullptr) channel->onChannelKeepAliveTimeout();
        }
        expirePendingRequests(1000);
    }
}

// Sends a notification whose one parameter is a line such as "index = 5, clientId = 2, timestamp =
// 1700000000". It goes round sendMessage, so it has no timestamp member of its own and is not
// logged here. With two connections taking turns, one may send indexes 1 and 3, the other 2.
void Protocol::connectionWatchDog() {
    if (mTimersSilenced) return;
    uint64_t index = ++sKeepAliveIndex;
    std::string line = "index = " + std::to_string(index) + ", clientId = " + getClientId() + ", timestamp = " + secondsNow();
    jsonrpcpp::Notification keepalive(kKeepAliveMethod, jsonrpcpp::Parameter(nlohmann::json::array({line})));
    std::string text = dump(keepalive.to_json());
    MessageChannel* channel = mChannel.load();
    // The terminating zero byte goes out with the keepalive.
    if (channel != nullptr) channel->sendData(text.c_str(), text.size() + 1);
}

// Sends the given message with one more member: {"a":1} becomes {"a":1,
// "timestamp_return":"1700000000"}, followed by the terminating zero as in the other form.
void Protocol::connectionWatchDog(std::shared_ptr<jsonrpcpp::Entity> entity) {
    if (!entity || mTimersSilenced) return;
    std::string text = dump(entity->to_json());
    if (text.empty() || text.back() != '}') return;
    text.pop_back();
    text += ", \"timestamp_return\":\"" + secondsNow() + "\"}";
    MessageChannel* channel = mChannel.load();
    if (channel != nullptr) channel->sendData(text.c_str(), text.size() + 1);
}

void Protocol::resetKeepAliveCounter() {
    std::lock_guard<std::mutex> lock(mKeepAliveMutex);
    mKeepAliveCounter = 0;
}

// Adds and compares under one lock, so a reset from a receiving thread falls wholly before or
// after it. It moves the counter on, so it belongs once in each tick. With a limit of 5000, four
// silent ticks give 4000 and false, the fifth gives true.
bool Protocol::checkKeepAliveTimeout(long long ms) {
    std::lock_guard<std::mutex> lock(mKeepAliveMutex);
    mKeepAliveCounter += static_cast<uint64_t>(ms);
    return mKeepAliveCounter >= mKeepAliveTimeout;
}

uint64_t Protocol::getKeepAliveCounter() {
    std::lock_guard<std::mutex> lock(mKeepAliveMutex);
    return mKeepAliveCounter;
}

// exchange hands each id to one caller, so stop(), a disconnect and the destructor cannot destroy
// the same timer twice. A negative id means no timer, which matches the failure test in start().
// The counter is reset so that a later start does not inherit old silence.
void Protocol::stopWatchDog() {
    long long check = mKeepaliveCheckTimerId.exchange(-1);
    if (check >= 0) {
        mPlatform->destroyTimer(check);
        resetKeepAliveCounter();
    }
    long long keepalive = mConnectionWDTimerId.exchange(-1);
    if (keepalive >= 0) mPlatform->destroyTimer(keepalive);
}

// ---- connect, disconnect, lock state

int Protocol::connect() {
    // The result 1 says that the request was handed on for sending, not that the peer agreed. The
    // answer comes later through handleResponseMessage to the basic module. An end that is not a
    // client sends nothing and returns 0.
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "connect");
    if (mRole != CLIENT) return 0;
    nlohmann::json params = nullptr;
    params[BasicModule::PARAM_SENDER_UUID] = mPlatform->getUUID();
    params[BasicModule::PARAM_OS] = mPlatform->getOS();
    params[BasicModule::PARAM_SENDER_NAME] = mPlatform->getName();
    params[BasicModule::PARAM_SENDER_VERSION] = mPlatform->getVersion();
    // This list is fixed here and in acceptConnectRequest; it does not follow the value that
    // getProtocolVersion() returns.
    params[BasicModule::PARAM_SUPPORT_PROTOCOL_VERSION] = nlohmann::json::array({"1.0"});
    params[BasicModule::PARAM_USER_NAME] = mPlatform->getUserName();
    params[BasicModule::PARAM_VENDER_NAME] = mPlatform->getVendorName();
    // The counter hands out its old value and moves on in one atomic step: at 4 this request gets
    // id 4 and the next gets 5. Two threads thus cannot use the same id for their requests.
    jsonrpcpp::Request request(jsonrpcpp::Id(getLastNoneUseMessageId()), BasicModule::METHOD_BASIC_CONNECT,
                               jsonrpcpp::Parameter(params));
    sendEntity(request, MESSAGE_TYPE_REQUEST);
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "connect");
    return 1;
}

// Asks the peer to disconnect and closes nothing on this side. The id travels as decimal text, 3
// as "3", the same form in which acceptConnectRequest hands it out.
int Protocol::disconnect(int clientId) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "disconnect");
    if (mRole != CLIENT) return 0;
    nlohmann::json params = nullptr;
    params[BasicModule::PARAM_CLIENT_ID] = std::to_string(clientId);
    jsonrpcpp::Request request(jsonrpcpp::Id(getLastNoneUseMessageId()), BasicModule::METHOD_BASIC_DISCONNECT,
                               jsonrpcpp::Parameter(params));
    sendEntity(request, MESSAGE_TYPE_REQUEST);
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "disconnect");
    return 1;
}

// Builds the positive answer but does not send it: the reply goes to the state machine along with
// the accept event. It carries the messageId of the request, by which the peer finds what it was
// waiting for.
int Protocol::acceptConnectRequest(BasicConnectRequestParm& request, int clientId) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "acceptConnectRequest");
    if (mRole != SERVER) return 0;
    nlohmann::json result = nullptr;
    result[BasicModule::PARAM_IS_ACCEPT] = true;
    result[BasicModule::PARAM_RECEIVER_UUID] = mPlatform->getUUID();
    result[BasicModule::PARAM_OS] = mPlatform->getOS();
    result[BasicModule::PARAM_RECEIVER_NAME] = mPlatform->getName();
    result[BasicModule::PARAM_RECEIVER_VERSION] = mPlatform->getVersion();
    result[BasicModule::PARAM_SUPPORT_PROTOCOL_VERSION] = nlohmann::json::array({"1.0"});
    result[BasicModule::PARAM_MODEL_NAME] = mPlatform->getModelName();
    result[BasicModule::PARAM_VENDER_NAME] = mPlatform->getVendorName();
    result[BasicModule::PARAM_CLIENT_ID] = std::to_string(clientId);
    result[BasicModule::PARAM_ORIENTATION] = mPlatform->getOrientation();
    setEventToStateMachine(StateMachine::EVENT_ACCEPT,
                           std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(request.messageId), result));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "acceptConnectRequest");
    return 1;
}

// Takes the same way through the state machine as an acceptance, with the reject event. The reject
// code goes into the reply unchanged.
int Protocol::rejectConnectRequest(BasicConnectRequestParm& request, std::string rejectCode) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "rejectConnectRequest");
    if (mRole != SERVER) return 0;
    nlohmann::json result = nullptr;
    result[BasicModule::PARAM_IS_ACCEPT] = false;
    result[BasicModule::PARAM_REJECT_CODE] = rejectCode;
    setEventToStateMachine(StateMachine::EVENT_REJECT,
                           std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(request.messageId), result));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "rejectConnectRequest");
    return 1;
}

// The result is the plain string "OK" rather than an object, and it travels with the disconnect
// event.
int Protocol::responseDisconnectRequest(BasicDisconnectRequestParm& request) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++\n", "responseDisconnectRequest");
    if (mRole != SERVER) return 0;
    setEventToStateMachine(StateMachine::EVENT_DISCONNECT,
                           std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(request.messageId), "OK"));
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "responseDisconnectRequest");
    return 1;
}

// A negative requestId means that nobody asked, so the state goes out as a notification. From 0
// upward it is taken as the id of a request and answered with a response. Unlike the connection
// replies above, this does not check the role.
int Protocol::notifyServerLockState(int requestId, bool locked) {
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s++, requestId:%d\n", "notifyServerLockState", requestId);
    nlohmann::json state = nullptr;
    state[BasicModule::PARAM_STATE] = locked ? BasicModule::VALUE_LOCK_STATE_LOCK : BasicModule::VALUE_LOCK_STATE_UNLOCK;
    if (requestId < 0) {
        sendEntity(jsonrpcpp::Notification(BasicModule::METHOD_BASIC_SERVER_STATE, jsonrpcpp::Parameter(state)),
                   MESSAGE_TYPE_NOTIFICATION);
    } else {
        sendEntity(jsonrpcpp::Response(jsonrpcpp::Id(requestId), state), MESSAGE_TYPE_RESPONSE);
    }
    writeLog(mPlatform, Platform::WCP_LOG_VERBOSE, "Protocol::%s--\n", "notifyServerLockState");
    return 1;
}

// Locked because the keepalive sender reads the id, and that can happen on a timer's thread while
// another thread sets it.
void Protocol::setClientId(std::string clientId) {
    std::lock_guard<std::mutex> lock(mClientIdMutex);
    mClientId = std::move(clientId);
}

// Returns a copy made under the lock; a reference would let the caller read the string while
// setClientId replaces it.
std::string Protocol::getClientId() {
    std::lock_guard<std::mutex> lock(mClientIdMutex);
    return mClientId;
}

}  // namespace wirelesscollaborationprotocol
