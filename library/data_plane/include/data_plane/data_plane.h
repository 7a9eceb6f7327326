// The data plane's one entry point: up to three peer connections to the receiver at once, one per
// purpose (streaming, moderation, meeting), each with its own client; every report of a client is
// relayed to the one registered callback.
//
// Threads: the caller uses it from several threads (its main and session threads, short-lived
// threads for the statistics); the relays run on the media engine's threads. The operations on one
// purpose's client run one at a time (a start and a stop from two threads do not interleave), outside
// the facade's own lock, and `close`, a second `open` and `deinit` wait until no other thread still
// uses the client they delete; `deinit` also waits for a `close` under way. Likewise
// `registercallback` and `deinit` return only once no relay on another thread still calls the
// callback they replace, so a callback may call back into the facade from a relay without a
// deadlock (such calls are not held back behind the caller's own), but must not wait, from a relay,
// for a thread that is unregistering it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "peer_connection/data_plane_log.h"
#include "peer_connection/peer_connection_client_callback.h"
#include "thumbnail/thumbnail_data.h"

namespace DataPlaneWebrtc {
class PeerConnectionClient;
class PeerConnectionClientFactory;
}  // namespace DataPlaneWebrtc

namespace CommonDataPlane {

class DataPlane : public DataPlaneWebrtc::PeerConnectionClientCallback {
public:
    // Implemented by the session controller; each operation is called synchronously on the engine
    // thread that raised the event.
    class DataPlaneCallback {
    public:
        virtual void onDataPlaneIceCandidateUpdate(DataPlanePCType purpose, std::string candidate) = 0;
        virtual void onDataPlaneSdpOfferReady(DataPlanePCType purpose, std::string sdp) = 0;
        virtual void onDataPlaneConnectionStateChange(DataPlanePCType purpose, DataPlanConnectionState state) = 0;
        virtual void onDataPlaneDataChannelStateChange(DataPlanePCType purpose, DataPlaneDataChannelState state) = 0;
        // The buffers are the receiver's now: free each `data` with delete[].
        virtual void onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) = 0;
        virtual void onDataPlaneWindowsClosed() = 0;
        virtual void onDataFrame(void* pixelBuffer, unsigned long timestampNs) = 0;
        virtual void onReceiveRTCStats(std::string stats) = 0;
        virtual ~DataPlaneCallback() {}
    };

    // logFunction may be null: the lines then go to standard output.
    explicit DataPlane(DataPlaneLogFunction logFunction);
    // Closes the purposes still open, then de-initialises.
    ~DataPlane() override;
    DataPlane(const DataPlane&) = delete;
    DataPlane& operator=(const DataPlane&) = delete;

    // A second init keeps the factory it made first.
    void init();
    // Drops the callback, closes every purpose still open, deletes the factory. Safe twice.
    void deinit();
    void registercallback(DataPlaneCallback* callback);
    void setLogFunction(DataPlaneLogFunction logFunction);
    // One address for every purpose; a client gets it when it is opened.
    void setupTargetIp(DataPlanePCType purpose, std::string address);
    // False (nothing touched) without a factory or when it hands out no client. A purpose still
    // open is stopped and its client deleted first.
    bool open(DataPlanePCType purpose);
    bool close(DataPlanePCType purpose);
    // False without a client or when it could make no connection (which it reports as failed).
    bool start(DataPlanePCType purpose);
    bool stop(DataPlanePCType purpose);
    void pause(DataPlanePCType purpose);
    void resume(DataPlanePCType purpose);
    void suspend(DataPlanePCType purpose);
    void continueStreaming(DataPlanePCType purpose);
    void getStats(DataPlanePCType purpose);
    // The stream type selects the purpose: 10 meeting, 11 moderation, anything else streaming.
    void setupStreaming(int streamType, int windowId, bool loopMode);
    // parameterType 0: one ICE candidate as JSON; 1: the SDP answer. False for a null text, another
    // parameter type, a purpose without a client, or a text the client could not use (a candidate
    // kept for the answer counts as used; an answer refused later is reported as the failed state).
    bool setup(DataPlanePCType purpose, int parameterType, const std::string* data);

    // The relays (DataPlaneWebrtc::PeerConnectionClientCallback), on the engine's threads.
    void onSdpOfferReady(DataPlanePCType purpose, std::string sdp) override;
    void onConnectionStateChange(DataPlanePCType purpose, DataPlanConnectionState state) override;
    void onIceCandidateUpdate(DataPlanePCType purpose, std::string candidate) override;
    void onDataChannelStateChange(DataPlanePCType purpose, DataPlaneDataChannelState state) override;
    void onModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void onWindowsClosed() override;
    void onDataFrame(void* data, unsigned long value) override;
    void onReceiveRTCStats(std::string stats) override;

    // For tests: the client of a purpose (null without one) and the factory.
    DataPlaneWebrtc::PeerConnectionClient* clientForTesting(DataPlanePCType purpose);
    DataPlaneWebrtc::PeerConnectionClientFactory* factoryForTesting();

private:
    class Use;
    void log(int line, const char* text) const;
    // With mMutex held: waits until no thread but this one uses `object`.
    void waitUnused(std::unique_lock<std::mutex>& lock, const void* object);
    DataPlaneWebrtc::PeerConnectionClient* clientLocked(DataPlanePCType purpose) const;
    // Runs `call` on the purpose's client, if it has one, outside the lock and after the other
    // operations on that client; false without a client.
    template <typename Call>
    bool withClient(DataPlanePCType purpose, Call call);
    template <typename Call>
    void relay(Call call);
    // Stops and deletes clients taken out of the map, with the factory they came from.
    void deleteClients(DataPlaneWebrtc::PeerConnectionClientFactory* factory,
                       const std::vector<DataPlaneWebrtc::PeerConnectionClient*>& clients);

    std::string mTargetIp;
    DataPlaneWebrtc::PeerConnectionClientFactory* mPeerConnectionClientFactory = nullptr;
    std::map<int, DataPlaneWebrtc::PeerConnectionClient*> mPeerConnectionClients;
    DataPlaneCallback* mDataPlaneCallback = nullptr;
    std::atomic<DataPlaneLogFunction> mLogFunction;

    // Guards the members above (the log function aside) and mInUse.
    mutable std::mutex mMutex;
    std::condition_variable mUnused;
    // The clients, the factory and the callback being used outside the lock, by which thread.
    std::multiset<std::pair<const void*, std::thread::id>> mInUse;
    // One lock per open client, taken around each operation on it.
    std::map<const DataPlaneWebrtc::PeerConnectionClient*, std::shared_ptr<std::mutex>> mOperationLocks;
};

}  // namespace CommonDataPlane
