/*
 * Keeps one peer connection client per purpose, made by a shared factory, and forwards control
 * calls down to them and their events up to a registered callback. One mutex guards the maps and
 * pointers but is released before a client, factory or callback is called; a Use entry marks the
 * object busy meanwhile. Whoever removes an object first takes it out of the shared state, then
 * waits until other threads have let go, then deletes it. init must precede open, and a purpose
 * needs an open before its other calls have any effect.
 */
#include "data_plane/data_plane.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "peer_connection/peer_connection_client.h"
#include "peer_connection/peer_connection_client_factory.h"

// A macro, because __LINE__ has to expand where the message is written. It calls the member log,
// so it works only inside DataPlane's methods.
#define DP_LOG(text) log(__LINE__, text)

namespace CommonDataPlane {

using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;

namespace {

// The source as compiled, from "library/" on, so that the line does not depend on where the tree
// was checked out.
const char* sourcePath() {
    // For "/src/library/data_plane/data_plane.cpp" this yields
    // "library/data_plane/data_plane.cpp"; a path without that folder comes back whole.
    const char* path = __FILE__;
    const char* at = std::strstr(path, "library/data_plane/");
    return at ? at : path;
}

// Relays on this thread right now: a callback's calls into the facade from a relay are not held
// behind the client's operation lock, which a caller may hold while it waits for the very engine
// thread the relay runs on.
thread_local int tRelayDepth = 0;

// A depth and not a flag, since a callback may cause another relay on the same thread; the inner
// one ending must not make the outer one look finished.
struct RelayScope {
    RelayScope() { ++tRelayDepth; }
    ~RelayScope() { --tRelayDepth; }
};

const char* sourceName() {
    const char* path = __FILE__;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

// One thread's use of a client, the factory or the callback outside the lock. Made with mMutex
// held; let go (which takes the lock) after it was released.
class DataPlane::Use {
public:
    Use(DataPlane& owner, const void* object) : mOwner(owner), mObject(object) {
        mOwner.mInUse.emplace(object, std::this_thread::get_id());
    }
    ~Use() {
        std::lock_guard<std::mutex> lock(mOwner.mMutex);
        // Erasing through the iterator removes a single entry, so a thread that uses the same
        // object twice, one call inside the other, stays registered until the outer use ends.
        mOwner.mInUse.erase(mOwner.mInUse.find({mObject, std::this_thread::get_id()}));
        // Wakes every waiter, because they may be waiting for different objects; each checks its
        // own again.
        mOwner.mUnused.notify_all();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    DataPlane& mOwner;
    const void* mObject;
};

DataPlane::DataPlane(DataPlaneLogFunction logFunction) : mLogFunction(logFunction) {
    DP_LOG("dataplane_interface()");
}

DataPlane::~DataPlane() {
    DP_LOG("~dataplane_interface()");
    deinit();
}

void DataPlane::log(int line, const char* text) const {
    // Loaded once into a local, so a setLogFunction(nullptr) on another thread cannot empty the
    // pointer between the test and the call. Some lines are logged with mMutex held, so the log
    // function must not call back into the facade.
    if (DataPlaneLogFunction logFunction = mLogFunction.load()) {
        // The finished line is the format: no line of the facade holds a percent sign.
        logFunction(std::string("(") + sourceName() + ":" + std::to_string(line) + "): " + text);
    } else {
        std::printf("(%s:%d) %s\n", sourcePath(), line, text);
        std::fflush(stdout);
    }
}

// Waits until no other thread uses the object. The caller's own uses are skipped, or a callback
// that closes its client from inside a relay would wait for itself. The wait releases mMutex, so
// callers first take the object out of the shared state, which stops new uses from starting.
void DataPlane::waitUnused(std::unique_lock<std::mutex>& lock, const void* object) {
    const std::thread::id self = std::this_thread::get_id();
    mUnused.wait(lock, [&] {
        for (const auto& [used, thread] : mInUse)
            if (used == object && thread != self) return false;
        return true;
    });
}

// Needs mMutex held. A purpose that was closed keeps its map entry with a null pointer, so a
// missing entry and a null one both mean there is no client.
PeerConnectionClient* DataPlane::clientLocked(DataPlanePCType purpose) const {
    const auto entry = mPeerConnectionClients.find(purpose);
    return entry == mPeerConnectionClients.end() ? nullptr : entry->second;
}

// Runs the call on the purpose's client and returns false, without running it, when there is none.
// Calls on one client take turns through its operation lock, while different purposes do not hold
// each other up.
template <typename Call>
bool DataPlane::withClient(DataPlanePCType purpose, Call call) {
    // Declared outside the locked block because its destructor takes mMutex itself. Being declared
    // first it is also destroyed last, so the client counts as busy until the operation lock has
    // been released.
    std::optional<Use> use;
    PeerConnectionClient* client;
    // Shared ownership keeps the mutex alive when the call itself closes the client on this
    // thread: that close does not wait for its own thread and erases the map's copy while the
    // mutex is still locked.
    std::shared_ptr<std::mutex> operationLock;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        client = clientLocked(purpose);
        if (!client) return false;
        use.emplace(*this, client);
        const auto found = mOperationLocks.find(client);
        if (found != mOperationLocks.end()) operationLock = found->second;
    }
    std::unique_lock<std::mutex> operation;
    if (operationLock && tRelayDepth == 0) operation = std::unique_lock<std::mutex>(*operationLock);
    call(client);
    return true;
}

// Hands an event to the callback registered at this moment, or drops it if there is none. The call
// runs before relay returns, which lets callers pass lambdas that capture their locals by
// reference.
template <typename Call>
void DataPlane::relay(Call call) {
    std::optional<Use> use;
    DataPlaneCallback* callback;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        callback = mDataPlaneCallback;
        if (!callback) return;
        // Keeps registercallback and deinit on other threads from returning while the callback is
        // still running, so its owner may destroy it once they have returned.
        use.emplace(*this, callback);
    }
    RelayScope relaying;
    call(callback);
}

// Called without mMutex: stopping a client may wait for an engine thread, and that thread may be
// in a relay that needs the mutex.
void DataPlane::deleteClients(PeerConnectionClientFactory* factory, const std::vector<PeerConnectionClient*>& clients) {
    for (PeerConnectionClient* client : clients) {
        client->stopStreaming();
        factory->deletePeerConnectionClient(client);
    }
}

void DataPlane::init() {
    DP_LOG("init++");
    {
        // Held across the whole creation, so two threads calling init together end up with one
        // factory.
        std::lock_guard<std::mutex> lock(mMutex);
        if (mPeerConnectionClientFactory) {
            DP_LOG("init the peer connection factory exists already, kept");
        } else {
            // A failed init leaves a factory that hands out no clients: open then refuses.
            auto* factory = new PeerConnectionClientFactory(mLogFunction.load());
            factory->init();
            mPeerConnectionClientFactory = factory;
        }
    }
    DP_LOG("init--");
}

void DataPlane::deinit() {
    DP_LOG("deinit++");
    PeerConnectionClientFactory* factory;
    std::vector<PeerConnectionClient*> clients;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        DataPlaneCallback* callback = mDataPlaneCallback;
        // Cleared first, so events raised while the clients are being stopped find no callback. It
        // is not restored: after a later init the callback has to be registered again.
        mDataPlaneCallback = nullptr;
        if (callback) waitUnused(lock, callback);
        factory = mPeerConnectionClientFactory;
        // With the pointer null, a new open is refused, and one already past its factory lookup
        // notices the change when it tries to store its client.
        mPeerConnectionClientFactory = nullptr;
        // An open under way finishes (or gives up) before its factory goes.
        if (factory) waitUnused(lock, factory);
        // Purposes left open would keep connections on threads that are about to stop.
        for (auto& [purpose, client] : mPeerConnectionClients) {
            if (!client) continue;
            clients.push_back(client);
            client = nullptr;
        }
        for (PeerConnectionClient* client : clients) {
            waitUnused(lock, client);
            mOperationLocks.erase(client);
        }
    }
    if (!clients.empty()) DP_LOG("deinit closing the purposes still open");
    if (factory) {
        // Clients go before the factory that has to delete them. A second deinit, such as the
        // destructor's after an explicit one, finds neither and does nothing.
        deleteClients(factory, clients);
        delete factory;
    }
    DP_LOG("deinit--");
}

void DataPlane::registercallback(DataPlaneCallback* callback) {
    DP_LOG("registercallback++");
    {
        std::unique_lock<std::mutex> lock(mMutex);
        DataPlaneCallback* earlier = mDataPlaneCallback;
        mDataPlaneCallback = callback;
        // When this returns, no relay still calls the callback that was replaced.
        if (earlier && earlier != callback) waitUnused(lock, earlier);
    }
    DP_LOG("registercallback--");
}

// Null brings back printing to stdout. A factory that already exists was given the earlier
// function at init and is not told of the change.
void DataPlane::setLogFunction(DataPlaneLogFunction logFunction) { mLogFunction = logFunction; }

// The purpose is ignored: one address serves them all. It is read only by open, so it has to be
// set before that and does not change clients already open.
void DataPlane::setupTargetIp(DataPlanePCType, std::string address) {
    DP_LOG("setupTargetIp++");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTargetIp = std::move(address);
    }
    DP_LOG("setupTargetIp--");
}

bool DataPlane::open(DataPlanePCType purpose) {
    DP_LOG("open++");
    std::optional<Use> factoryUse;
    PeerConnectionClientFactory* factory;
    std::string targetIp;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        factory = mPeerConnectionClientFactory;
        if (!factory) {
            DP_LOG("open without a peer connection factory, return");
            return false;
        }
        // Holds the factory until open returns, so a deinit on another thread waits instead of
        // deleting it during the slow client creation below.
        factoryUse.emplace(*this, factory);
        targetIp = mTargetIp;
    }
    PeerConnectionClient* client = factory->createPeerConnectionClient();
    if (!client) {
        DP_LOG("open the factory made no peer connection client, return");
        return false;
    }
    // The client is fully prepared before it enters the map, because from then on other threads
    // can find and use it.
    client->init();
    client->setupTargetIp(targetIp);
    client->registerCallback(this);

    PeerConnectionClient* earlier = nullptr;
    bool kept = false;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Comparing pointers also catches a deinit followed by a new init: the old factory cannot
        // be deleted while this open holds it, so a new one has a different address.
        if (mPeerConnectionClientFactory == factory) {
            PeerConnectionClient*& entry = mPeerConnectionClients[purpose];
            earlier = entry;
            entry = client;
            mOperationLocks[client] = std::make_shared<std::mutex>();
            kept = true;
            if (earlier) {
                // The map already points to the new client, so calls starting during this wait go
                // there and the earlier client only finishes what it had begun.
                waitUnused(lock, earlier);
                mOperationLocks.erase(earlier);
            }
        }
    }
    if (!kept) {
        // deinit ran meanwhile: the client would outlive its factory.
        DP_LOG("open the data plane was de-initialised meanwhile, return");
        factory->deletePeerConnectionClient(client);
        return false;
    }
    if (earlier) {
        DP_LOG("open the purpose's earlier client is stopped and deleted");
        earlier->stopStreaming();
        factory->deletePeerConnectionClient(earlier);
    }
    DP_LOG("open--");
    return true;
}

bool DataPlane::close(DataPlanePCType purpose) {
    DP_LOG("close++");
    std::optional<Use> factoryUse;
    PeerConnectionClient* client;
    PeerConnectionClientFactory* factory = nullptr;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        client = clientLocked(purpose);
        if (client) {
            // Emptied before the wait, so no new call can pick the client up. Of two threads
            // closing the same purpose, only the first gets the pointer and deletes it.
            mPeerConnectionClients[purpose] = nullptr;
            // Taken before the wait below lets go of the lock: a deinit meanwhile, which no longer
            // finds the client in the map, waits for this close instead of deleting the factory
            // under it (and leaving the client to nobody).
            factory = mPeerConnectionClientFactory;
            if (factory) factoryUse.emplace(*this, factory);
            // A getStats (or any other call) on another thread finishes with the client first.
            waitUnused(lock, client);
            mOperationLocks.erase(client);
        }
    }
    if (client && factory) factory->deletePeerConnectionClient(client);
    DP_LOG("close--");
    return true;
}

bool DataPlane::start(DataPlanePCType purpose) {
    DP_LOG("start++");
    // Stays false when the purpose has no client, so the caller cannot tell that case from a
    // client that failed to start.
    bool started = false;
    withClient(purpose, [&](PeerConnectionClient* client) { started = client->startStreaming(); });
    DP_LOG("start--");
    return started;
}

bool DataPlane::stop(DataPlanePCType purpose) {
    DP_LOG("stop++");
    withClient(purpose, [](PeerConnectionClient* client) { client->stopStreaming(); });
    DP_LOG("stop--");
    // True whether or not there was a client to stop.
    return true;
}

void DataPlane::pause(DataPlanePCType purpose) {
    DP_LOG("pause++");
    withClient(purpose, [](PeerConnectionClient* client) { client->pauseProjection(); });
    DP_LOG("pause--");
}

void DataPlane::resume(DataPlanePCType purpose) {
    DP_LOG("resume++");
    withClient(purpose, [](PeerConnectionClient* client) { client->resumeProjection(); });
    DP_LOG("resume--");
}

void DataPlane::suspend(DataPlanePCType purpose) {
    DP_LOG("suspend++");
    withClient(purpose, [](PeerConnectionClient* client) { client->suspendStreaming(); });
    DP_LOG("suspend--");
}

void DataPlane::continueStreaming(DataPlanePCType purpose) {
    DP_LOG("continue++");
    withClient(purpose, [](PeerConnectionClient* client) { client->continueStreaming(); });
    DP_LOG("continue--");
}

void DataPlane::getStats(DataPlanePCType purpose) {
    DP_LOG("getStats++");
    withClient(purpose, [](PeerConnectionClient* client) { client->getStats(); });
    DP_LOG("getStats--");
}

void DataPlane::setupStreaming(int streamType, int windowId, bool) {
    DP_LOG("setupStreaming++");
    // Any other type is passed on as 1, and only 10 and 11 leave the streaming purpose. Type 7
    // thus reaches the kStreaming client as 1, type 2 reaches it unchanged, and type 10 goes to
    // the kMeeting client as 10.
    const bool known = streamType == 0 || streamType == 2 || streamType == 10 || streamType == 11;
    const int clientType = known ? streamType : 1;
    const DataPlanePCType purpose = streamType == 10 ? kMeeting : streamType == 11 ? kModeration : kStreaming;
    // The loop-back mode is a test path of the client: through the facade it stays off.
    if (!withClient(purpose, [&](PeerConnectionClient* client) { client->setStreamType(clientType, windowId, false); }))
        DP_LOG("++++mPeerConnectionClient is null++++");
    DP_LOG("setupStreaming--");
}

bool DataPlane::setup(DataPlanePCType purpose, int parameterType, const std::string* data) {
    DP_LOG("setup++");
    if (!data) {
        DP_LOG("Data is null, return");
        return false;
    }
    // Checked before the client is looked up, so that in the lambda below anything other than 0,
    // which is ICE, can only be 1, which is SDP.
    if (parameterType != 0 && parameterType != 1) {
        DP_LOG("Unknown Parameter Type");
        return false;
    }
    bool applied = false;
    const bool handed = withClient(purpose, [&](PeerConnectionClient* client) {
        applied = parameterType == 0 ? client->setupIce(*data) : client->setupSdp(*data);
    });
    if (!handed) {
        DP_LOG("setup no peer connection client for the purpose, return");
        return false;
    }
    DP_LOG("setup--");
    // The client's own verdict: false here means it was reached but refused the data.
    return applied;
}

// ---- relays ----

void DataPlane::onSdpOfferReady(DataPlanePCType purpose, std::string sdp) {
    relay([&](DataPlaneCallback* callback) { callback->onDataPlaneSdpOfferReady(purpose, sdp); });
}

void DataPlane::onConnectionStateChange(DataPlanePCType purpose, DataPlanConnectionState state) {
    relay([&](DataPlaneCallback* callback) { callback->onDataPlaneConnectionStateChange(purpose, state); });
}

void DataPlane::onIceCandidateUpdate(DataPlanePCType purpose, std::string candidate) {
    relay([&](DataPlaneCallback* callback) { callback->onDataPlaneIceCandidateUpdate(purpose, candidate); });
}

void DataPlane::onDataChannelStateChange(DataPlanePCType purpose, DataPlaneDataChannelState state) {
    relay([&](DataPlaneCallback* callback) { callback->onDataPlaneDataChannelStateChange(purpose, state); });
}

void DataPlane::onModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    bool delivered = false;
    relay([&](DataPlaneCallback* callback) {
        // Set before the callback runs, because from that point the callback owns the buffers and
        // freeing them below would be a second delete.
        delivered = true;
        callback->onDataPlaneModerationThumbnail(thumbnails);
    });
    // The client gave up the buffers with the list; with nobody to take them they go here.
    if (!delivered)
        for (const DataPlaneWebrtc::ThumbnailData& thumbnail : thumbnails) delete[] thumbnail.data;
}

void DataPlane::onWindowsClosed() {
    relay([](DataPlaneCallback* callback) { callback->onDataPlaneWindowsClosed(); });
}

void DataPlane::onDataFrame(void* data, unsigned long value) {
    DP_LOG("onDataFrame++");
    relay([&](DataPlaneCallback* callback) { callback->onDataFrame(data, value); });
    DP_LOG("onDataFrame--");
}

void DataPlane::onReceiveRTCStats(std::string stats) {
    DP_LOG("onReceiveRTCStats++");
    relay([&](DataPlaneCallback* callback) { callback->onReceiveRTCStats(stats); });
    DP_LOG("onReceiveRTCStats--");
}

// The pointer comes back without a Use, so nothing keeps the client alive; a test must not let
// close, deinit or a second open of the purpose run while it holds it.
PeerConnectionClient* DataPlane::clientForTesting(DataPlanePCType purpose) {
    std::lock_guard<std::mutex> lock(mMutex);
    return clientLocked(purpose);
}

PeerConnectionClientFactory* DataPlane::factoryForTesting() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPeerConnectionClientFactory;
}

}  // namespace CommonDataPlane
