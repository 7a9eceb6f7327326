// Everything of the media engine that the data plane's peer connections share: the routing of the
// engine's log into the application log, SSL, the three engine threads, the audio device module,
// the codec factories and the engine's peer connection factory. Makes and deletes the clients.
//
// One caller at a time (the facade); no lock of its own.
#pragma once

#include <memory>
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
    // Releases every live client's connection and media (on the threads the engine uses them on),
    // then the engine objects, then asks the threads to quit. The clients stay until deleted.
    void deinit();
    // Null when not initialised. The caller owns the client until deletePeerConnectionClient.
    PeerConnectionClient* createPeerConnectionClient();
    bool deletePeerConnectionClient(PeerConnectionClient* client);
    void createAudioDeviceModule();
    // No translated (emulated) processes on this platform.
    bool isARMPlatfrom();

    // For tests.
    webrtc::PeerConnectionFactoryInterface* peerConnectionFactory() const { return mPeerConnectionFactory.get(); }
    webrtc::AudioDeviceModule* audioDeviceModule() const { return mAudioDeviceModule.get(); }
    rtc::Thread* workerThread() const { return mWorkerThread.get(); }
    rtc::Thread* signalingThread() const { return mSignalingThread.get(); }

private:
    bool mInitialized = false;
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
