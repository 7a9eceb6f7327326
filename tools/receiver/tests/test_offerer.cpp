/*
 * Runs a WebRTC peer that makes its offer while it is constructed and then takes the other side's
 * answer and candidates. The engine answers asynchronously; each request here is paired with a
 * promise, and the calling thread waits on its future for a limited time, which turns the requests
 * into plain blocking calls. Callbacks reach the shared Engine on the engine's own threads, so
 * what a test polls is either atomic or under the mutex. The answer has to be set before
 * candidates are added, because the engine refuses candidates without a remote description.
 */
#include "test_offerer.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "api/audio_codecs/builtin_audio_decoder_factory.h"
#include "api/audio_codecs/builtin_audio_encoder_factory.h"
#include "api/create_peerconnection_factory.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "api/video_codecs/builtin_video_decoder_factory.h"
#include "api/video_codecs/builtin_video_encoder_factory.h"
#include "media/base/media_constants.h"
#include "hostile_signalling.h"
#include "media_sources.h"
#include "rtc_base/ip_address.h"
#include "rtc_base/logging.h"
#include "rtc_base/thread.h"

namespace receivertest {

namespace {

// False means that no value came within 10 s. Callers must then leave the future alone, since
// get() would block without a limit.
template <typename T>
bool waitOn(std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

class OfferMade : public webrtc::CreateSessionDescriptionObserver {
public:
    // The engine hands over ownership of the raw pointer, and whoever takes it from the future
    // must delete it. A null pointer stands for a failure.
    std::promise<webrtc::SessionDescriptionInterface*> made;
    void OnSuccess(webrtc::SessionDescriptionInterface* offer) override { made.set_value(offer); }
    void OnFailure(webrtc::RTCError) override { made.set_value(nullptr); }
};

class RemoteSet : public webrtc::SetRemoteDescriptionObserverInterface {
public:
    std::promise<std::string> done;  // empty: set
    // The prefix keeps a failure from looking like success: even with an empty engine message the
    // text is not empty.
    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override {
        done.set_value(error.ok() ? "" : std::string("refused: ") + error.message());
    }
};

class LocalSet : public webrtc::SetLocalDescriptionObserverInterface {
public:
    std::promise<bool> done;
    void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done.set_value(error.ok()); }
};

class CountingSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame&) override { ++frames; }
    // Atomic because frames are delivered on an engine thread while the test reads the count from
    // its own.
    std::atomic<long> frames{0};
};

}  // namespace

// Holds everything the connection uses and is also its observer, so it must outlive the
// connection. The threads are declared before the factory and the connection that run on them, and
// members are destroyed in reverse order.
struct TestOfferer::Engine : webrtc::PeerConnectionObserver {
    std::unique_ptr<webrtc::TaskQueueFactory> taskQueues = webrtc::CreateDefaultTaskQueueFactory();
    // Only this thread handles sockets, so it alone is created with a socket server.
    std::unique_ptr<rtc::Thread> network = rtc::Thread::CreateWithSocketServer();
    std::unique_ptr<rtc::Thread> worker = rtc::Thread::Create();
    std::unique_ptr<rtc::Thread> signaling = rtc::Thread::Create();
    rtc::scoped_refptr<webrtc::AudioDeviceModule> audio;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> remoteVideo;
    CountingSink sink;
    std::string offerText;

    // Guards the candidates only; they are added on an engine thread and taken by the test.
    std::mutex mutex;
    std::vector<std::string> candidates;
    std::atomic<bool> connected{false};

    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
    // Written with the same three keys that addCandidate() reads. The text is built before the
    // lock is taken, so the lock covers little more than the append.
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
        std::string line;
        candidate->ToString(&line);
        std::lock_guard<std::mutex> lock(mutex);
        candidates.push_back(nlohmann::json{{"candidate", line},
                                            {"sdpMid", candidate->sdp_mid()},
                                            {"sdpMLineIndex", candidate->sdp_mline_index()}}
                                 .dump());
    }
    void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override {
        // Follows the current state, so it turns false again when a connection is lost or closed.
        connected = state == webrtc::PeerConnectionInterface::PeerConnectionState::kConnected;
    }
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override {
        auto track = transceiver->receiver()->track();
        if (track->kind() != webrtc::MediaStreamTrackInterface::kVideoKind) return;
        // The kind was checked above, which makes the cast valid. The reference is kept so that
        // the destructor can detach the sink from this same track.
        remoteVideo = rtc::scoped_refptr<webrtc::VideoTrackInterface>(static_cast<webrtc::VideoTrackInterface*>(track.get()));
        remoteVideo->AddOrUpdateSink(&sink, rtc::VideoSinkWants());
    }
};

TestOfferer::TestOfferer(const Options& options) : mEngine(std::make_unique<Engine>()) {
    Engine& e = *mEngine;
    rtc::LogMessage::LogToDebug(rtc::LS_WARNING);
    e.network->Start();
    e.worker->Start();
    e.signaling->Start();
    // Created on the worker thread, and released there by the destructor. The tone takes the place
    // of a microphone and the played sound is discarded, so no sound hardware is needed.
    e.audio = e.worker->BlockingCall([&] {
        return webrtc::TestAudioDeviceModule::Create(e.taskQueues.get(),
                                                     std::make_unique<testreceiver::ToneCapturer>(options.toneHz),
                                                     webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
    });
    e.factory = webrtc::CreatePeerConnectionFactory(e.network.get(), e.worker.get(), e.signaling.get(), e.audio,
                                                    webrtc::CreateBuiltinAudioEncoderFactory(),
                                                    webrtc::CreateBuiltinAudioDecoderFactory(),
                                                    webrtc::CreateBuiltinVideoEncoderFactory(),
                                                    webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
    webrtc::PeerConnectionFactoryInterface::Options factoryOptions;
    // Replaces the engine's default mask, which ignores loopback. With the real adapter types
    // ignored instead, gathering is left with loopback.
    factoryOptions.network_ignore_mask =
        rtc::ADAPTER_TYPE_ETHERNET | rtc::ADAPTER_TYPE_WIFI | rtc::ADAPTER_TYPE_CELLULAR | rtc::ADAPTER_TYPE_VPN;
    e.factory->SetOptions(factoryOptions);
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    // Unified plan gives each track a transceiver of its own, which the search by sender below
    // relies on.
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    e.pc = e.factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&e)).MoveValue();

    auto audioTrack = e.factory->CreateAudioTrack("audio_label", e.factory->CreateAudioSource(cricket::AudioOptions()).get());
    auto picture = rtc::make_ref_counted<testreceiver::GeneratedPicture>(options.width, options.height, options.fps);
    auto videoTrack = e.factory->CreateVideoTrack("video_label", picture.get());
    // Tracks are added in the order sound, picture, and the media sections of the offer follow
    // that order.
    for (rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track :
         {rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>(audioTrack), rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>(videoTrack)}) {
        auto sender = e.pc->AddTrack(track, {"stream_id"});
        if (!sender.ok()) continue;
        // AddTrack() returns just the sender, so its transceiver is found by comparing senders.
        // Without a change of direction it both sends and receives, which is what a meeting needs.
        for (auto& transceiver : e.pc->GetTransceivers()) {
            if (transceiver->sender() != sender.value()) continue;
            if (!options.meeting) transceiver->SetDirectionWithError(webrtc::RtpTransceiverDirection::kSendOnly);
            // The sender's picture is H.264 only.
            if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind) {
                // The capabilities can list H.264 several times with different parameters; all of
                // these entries are kept and every other codec is left out. This must happen
                // before the offer is created to have an effect on it.
                std::vector<webrtc::RtpCodecCapability> h264;
                for (const auto& codec : e.factory->GetRtpSenderCapabilities(cricket::MEDIA_TYPE_VIDEO).codecs)
                    if (codec.name == cricket::kH264CodecName) h264.push_back(codec);
                transceiver->SetCodecPreferences(h264);
            }
        }
    }
    auto made = rtc::make_ref_counted<OfferMade>();
    auto future = made->made.get_future();
    e.pc->CreateOffer(made.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    // Each early return from here on leaves the offer text empty, which is how offer() reports the
    // failure.
    if (!waitOn(future)) return;
    std::unique_ptr<webrtc::SessionDescriptionInterface> offer(future.get());
    if (!offer) return;
    std::string text;
    // The text is taken now because the description is moved away below. Candidates found later
    // are not part of it; they come through takeCandidates().
    offer->ToString(&text);
    auto set = rtc::make_ref_counted<LocalSet>();
    auto setFuture = set->done.get_future();
    e.pc->SetLocalDescription(std::move(offer), set);
    // The text is published only after the engine has accepted the offer, so an answer to it meets
    // a connection that expects one.
    if (waitOn(setFuture) && setFuture.get()) e.offerText = text;
}

TestOfferer::~TestOfferer() {
    Engine& e = *mEngine;
    // Runs on the signaling thread, where the observer callbacks arrive, so none of them can run
    // in the middle of it. The sink is detached first, while track and sink both exist; then the
    // connection is closed and released, before the factory and the audio device.
    e.signaling->BlockingCall([&] {
        if (e.remoteVideo) e.remoteVideo->RemoveSink(&e.sink);
        e.remoteVideo = nullptr;
        e.pc->Close();
        e.pc = nullptr;
    });
    e.factory = nullptr;
    // Goes last, on the thread that created it, once the factory no longer uses it.
    e.worker->BlockingCall([&] { e.audio = nullptr; });
}

std::string TestOfferer::offer() { return mEngine->offerText; }

bool TestOfferer::setAnswer(const std::string& sdp, std::string* error) {
    webrtc::SdpParseError parseError;
    auto answer = webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, sdp, &parseError);
    if (!answer) {
        *error = "does not parse: " + parseError.description;
        return false;
    }
    auto set = rtc::make_ref_counted<RemoteSet>();
    auto future = set->done.get_future();
    mEngine->pc->SetRemoteDescription(std::move(answer), set);
    // The observer is reference counted and owns its promise, so a result that comes after this
    // return still has a place to go.
    if (!waitOn(future)) {
        *error = "no result";
        return false;
    }
    *error = future.get();
    return error->empty();
}

bool TestOfferer::addCandidate(const std::string& text, std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and is turned away by the next check.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // The object test must come first, because value() throws on other types. A missing key yields
    // null, which fails its type test just as a wrong type does.
    if (!json.is_object() || !json.value("candidate", nlohmann::json()).is_string() ||
        !json.value("sdpMid", nlohmann::json()).is_string() || !json.value("sdpMLineIndex", nlohmann::json()).is_number_integer()) {
        *error = "not a candidate: " + text;
        return false;
    }
    const std::string line = json["candidate"];
    rtc::IPAddress address;
    // A host name in place of a numeric address fails the first test, so it is dropped without
    // being looked up.
    if (!rtc::IPFromString(testreceiver::candidateAddress(line), &address) || !rtc::IPIsLoopback(address)) {
        *error = "not on loopback: " + line;
        return false;
    }
    webrtc::SdpParseError parseError;
    std::unique_ptr<webrtc::IceCandidateInterface> candidate(
        webrtc::CreateIceCandidate(json["sdpMid"], json["sdpMLineIndex"].get<int>(), line, &parseError));
    if (!candidate) {
        *error = "does not parse: " + parseError.description;
        return false;
    }
    // Shared with the callback, so the promise still exists if the engine answers after the wait
    // below has given up.
    auto done = std::make_shared<std::promise<std::string>>();
    auto future = done->get_future();
    mEngine->pc->AddIceCandidate(std::move(candidate), [done](webrtc::RTCError result) {
        done->set_value(result.ok() ? "" : std::string("refused: ") + result.message());
    });
    if (!waitOn(future)) {
        *error = "no result";
        return false;
    }
    *error = future.get();
    return error->empty();
}

std::vector<std::string> TestOfferer::takeCandidates() {
    std::lock_guard<std::mutex> lock(mEngine->mutex);
    // Takes and empties the list under one lock, so a candidate is returned once and none is lost
    // between the two steps.
    return std::exchange(mEngine->candidates, {});
}

bool TestOfferer::connected() const { return mEngine->connected; }
long TestOfferer::remoteFrames() const { return mEngine->sink.frames; }

}  // namespace receivertest
