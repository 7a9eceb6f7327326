#include "peer_connection/peer_connection_client_factory.h"

#include "api/create_peerconnection_factory.h"
#include "audio_codecs/audio_codec_factories.h"
#include "audio_device/wps_audio_device_module_factory.h"
#include "codec/h264_factories.h"
#include "rtc_base/checks.h"
#include "rtc_base/logging.h"
#include "rtc_base/ssl_adapter.h"

namespace DataPlaneWebrtc {

PeerConnectionClientFactory::PeerConnectionClientFactory(DataPlaneLogFunction logFunction) : mLogFunction(logFunction) {
    rtc::LogMessage::SetLogToStderr(false);
    // The sink gets the lines from the threshold up, and the debug output (which goes nowhere with
    // standard error off) the same: lines below it are not even formatted.
    const rtc::LoggingSeverity threshold = engineLogThreshold();
    rtc::LogMessage::LogToDebug(threshold);
    mLogSink = new DataPlaneLogSink(mLogFunction);
    rtc::LogMessage::AddLogToStream(mLogSink, threshold);
    RTC_LOG(LS_INFO) << "PeerConnectionClientFactory++";
    RTC_LOG(LS_INFO) << "PeerConnectionClientFactory--";
}

PeerConnectionClientFactory::~PeerConnectionClientFactory() {
    RTC_LOG(LS_INFO) << "~PeerConnectionClientFactory++";
    deinit();
    RTC_LOG(LS_INFO) << "~PeerConnectionClientFactory--";
    if (mLogSink) {
        rtc::LogMessage::RemoveLogToStream(mLogSink);
        delete mLogSink;
        mLogSink = nullptr;
    }
}

bool PeerConnectionClientFactory::init() {
    RTC_LOG(LS_INFO) << "init++";
    if (initialized()) {
        RTC_LOG(LS_INFO) << "init already initialized";
        return true;
    }
    RTC_CHECK(rtc::InitializeSSL()) << "Failed to InitializeSSL()";

    mNetworkThread = rtc::Thread::CreateWithSocketServer();
    mNetworkThread->SetName("network_thread", nullptr);
    RTC_CHECK(mNetworkThread->Start()) << "Failed to start thread";
    mWorkerThread = rtc::Thread::Create();
    mWorkerThread->SetName("worker_thread", nullptr);
    RTC_CHECK(mWorkerThread->Start()) << "Failed to start thread";
    mSignalingThread = rtc::Thread::Create();
    mSignalingThread->SetName("signaling_thread", nullptr);
    RTC_CHECK(mSignalingThread->Start()) << "Failed to start thread";

    createAudioDeviceModule();

    mPeerConnectionFactory = webrtc::CreatePeerConnectionFactory(
        mNetworkThread.get(), mWorkerThread.get(), mSignalingThread.get(), mAudioDeviceModule,
        CreateAudioEncoderFactoryWithOpus(), CreateAudioDecoderFactoryWithOpus(),
        CreateH264VideoEncoderFactory(), CreateH264VideoDecoderFactory(), nullptr, nullptr);
    if (!mPeerConnectionFactory) {
        RTC_LOG(LS_INFO) << "initFailed to initialize PeerConnectionFactory";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mInitialized = true;
    }
    RTC_LOG(LS_INFO) << "init--";
    return true;
}

void PeerConnectionClientFactory::createAudioDeviceModule() {
    RTC_LOG(LS_INFO) << "createAudioDeviceModule++";
    if (!mAudioDeviceModuleFactory) mAudioDeviceModuleFactory = rtc::make_ref_counted<wps_audio_device_module_factory>();
    // The module's audio buffer takes the thread it is made on as its control thread.
    mAudioDeviceModule = mWorkerThread->BlockingCall(
        [factory = mAudioDeviceModuleFactory] { return factory->Create(); });
    RTC_LOG(LS_INFO) << "createAudioDeviceModule--";
}

void PeerConnectionClientFactory::deinit() {
    RTC_LOG(LS_INFO) << "deinit++";
    std::set<PeerConnectionClient*> clients;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mInitialized) {
            RTC_LOG(LS_INFO) << "deinit already deinitialized";
            return;
        }
        // From here on no client is made, and a deletion either finishes its calls into the
        // engine's threads first or waits until its client has been released here.
        mInitialized = false;
        mReleasing = true;
        mChanged.wait(lock, [this] { return mEngineCalls == 0; });
        clients = mClients;
    }
    // A client's connection, tracks and capturer are engine objects whose last release calls into
    // the engine's threads: they go now, while those threads still run, not when the client is
    // deleted after the threads were told to quit (a call into a quit thread is fatal).
    for (PeerConnectionClient* client : clients) {
        client->releaseEngine();
        mWorkerThread->BlockingCall([client] { client->cleanAVDevices(); });
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleasing = false;
        mChanged.notify_all();
    }
    if (mPeerConnectionFactory) {
        mAudioDeviceModuleFactory = nullptr;
        mAudioDeviceModule = nullptr;
        mPeerConnectionFactory = nullptr;
    }
    mNetworkThread->Quit();
    mWorkerThread->Quit();
    mSignalingThread->Quit();
    rtc::CleanupSSL();
    RTC_LOG(LS_INFO) << "deinit--";
}

bool PeerConnectionClientFactory::initialized() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mInitialized;
}

size_t PeerConnectionClientFactory::clientCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mClients.size();
}

PeerConnectionClient* PeerConnectionClientFactory::createPeerConnectionClient() {
    RTC_LOG(LS_INFO) << "createPeerConnectionClient++";
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mInitialized) {
        RTC_LOG(LS_ERROR) << "createPeerConnectionClient Not initialized";
        return nullptr;
    }
    RTC_LOG(LS_INFO) << "createPeerConnectionClient--";
    auto* client = new PeerConnectionClient(mPeerConnectionFactory, mWorkerThread.get());
    mClients.insert(client);
    return client;
}

bool PeerConnectionClientFactory::deletePeerConnectionClient(PeerConnectionClient* client) {
    RTC_LOG(LS_INFO) << "deletePeerConnectionClient++";
    if (client) {
        bool viaEngine;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // A client that deinit is releasing is deleted once it has been released.
            mChanged.wait(lock, [&] { return !mReleasing || !mClients.count(client); });
            // After deinit the client holds no engine object any more (deinit released them), and
            // the worker thread must not be called.
            viaEngine = mInitialized && mClients.count(client);
            mClients.erase(client);
            if (viaEngine) ++mEngineCalls;
        }
        if (viaEngine) mWorkerThread->BlockingCall([client] { client->cleanAVDevices(); });
        // Its destructor closes a connection still open, on the signaling thread: still before
        // deinit may let the threads quit.
        delete client;
        if (viaEngine) {
            std::lock_guard<std::mutex> lock(mMutex);
            --mEngineCalls;
            mChanged.notify_all();
        }
    }
    RTC_LOG(LS_INFO) << "deletePeerConnectionClient--";
    return true;
}

bool PeerConnectionClientFactory::isARMPlatfrom() {
    RTC_LOG(LS_INFO) << "isARMPlatfrom++";
    RTC_LOG(LS_INFO) << "isARMPlatfrom--";
    return false;
}

}  // namespace DataPlaneWebrtc
