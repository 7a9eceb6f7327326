// Everything of the media engine that the data plane's peer connections share: the routing of the
// engine's log into the application log, SSL, the three engine threads, the audio device module,
// the codec factories and the engine's peer connection factory. Makes and deletes the clients.
//
// Threads: init, deinit and the destructor from one thread at a time; createPeerConnectionClient and
// deletePeerConnectionClient from any threads, also while another thread de-initialises (they then
// hand out nothing, or delete without calling the engine that deinit has already released).
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "modules/audio_device/include/audio_device.h"
#include "api/peer_connection_interface.h"
#include "peer_connection/data_plane_log.h"
#include "peer_connection/peer_connection_client.h"
#include "rtc_base/thread.h"

class wps_audio_device_module_factory;

namespace DataPlaneWebrtc {

class PeerConnectionClientFactory {
public:
    explicit PeerConnectionClientFactory(DataPlaneLogFunction logFunction);
    // De-initialises first; the threads are joined as the members go.
    ~PeerConnectionClientFactory();
    PeerConnectionClientFactory(const PeerConnectionClientFactory&) = delete;
    PeerConnectionClientFactory& operator=(const PeerConnectionClientFactory&) = delete;

    // True when initialised (also when it already was); false when the engine made no factory.
    bool init();
    // Waits for deletions under way, releases every live client's connection and media (on the
    // threads the engine uses them on), then the engine objects, then asks the threads to quit. The
    // clients stay until deleted.
    void deinit();
    // Null when not initialised. The caller owns the client until deletePeerConnectionClient.
    PeerConnectionClient* createPeerConnectionClient();
    // Releases the client's capture objects on the worker thread and deletes it; after deinit (or
    // while deinit releases it) only deletes it, once deinit is done with it.
    bool deletePeerConnectionClient(PeerConnectionClient* client);
    void createAudioDeviceModule();
    // No translated (emulated) processes on this platform.
    bool isARMPlatfrom();

    // For tests.
    webrtc::PeerConnectionFactoryInterface* peerConnectionFactory() const { return mPeerConnectionFactory.get(); }
    webrtc::AudioDeviceModule* audioDeviceModule() const { return mAudioDeviceModule.get(); }
    rtc::Thread* workerThread() const { return mWorkerThread.get(); }
    rtc::Thread* signalingThread() const { return mSignalingThread.get(); }
    // Clients made and not yet deleted.
    size_t clientCount();

private:
    bool initialized();
    // Guards mInitialized, mClients, mEngineCalls and mReleasing; never held across a call into the
    // engine's threads.
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mInitialized = false;
    // Deletions calling into the engine's threads right now: deinit lets them finish before it
    // releases anything.
    int mEngineCalls = 0;
    // deinit is releasing the clients it found: a deletion of one of them waits until it is done.
    bool mReleasing = false;
    rtc::scoped_refptr<webrtc::AudioDeviceModule> mAudioDeviceModule;
    rtc::scoped_refptr<wps_audio_device_module_factory> mAudioDeviceModuleFactory;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> mPeerConnectionFactory;
    std::unique_ptr<rtc::Thread> mNetworkThread;
    std::unique_ptr<rtc::Thread> mWorkerThread;
    std::unique_ptr<rtc::Thread> mSignalingThread;
    DataPlaneLogSink* mLogSink = nullptr;
    DataPlaneLogFunction mLogFunction;
    // Clients made and not yet deleted: deinit must release their engine objects while it can.
    std::set<PeerConnectionClient*> mClients;
};

}  // namespace DataPlaneWebrtc
