/*
 * Answers a WebRTC offer as the receiving end, with generated reply media and, on request,
 * deliberately altered answers or candidates. answerOffer() starts a chain on the signalling
 * thread: the offer is set, reply tracks are added, the answer is created, set locally, and sent
 * or held. Candidates found meanwhile go out through sendCandidate(), whose order against the
 * answer depends on the options. The connection, channel, queues and flags belong to that thread,
 * so public calls post tasks to it. Tasks and engine callbacks check the shared guard before they
 * touch the answerer.
 */
#include "answerer_engine.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "api/create_peerconnection_factory.h"
#include "api/stats/rtcstats_objects.h"
#include "audio_codecs/audio_codec_factories.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "api/video_codecs/builtin_video_decoder_factory.h"
#include "api/video_codecs/builtin_video_encoder_factory.h"
#include "media/base/media_constants.h"
#include "modules/video_coding/codecs/h264/include/h264.h"
#include "hostile_signalling.h"
#include "media_recorders.h"
#include "media_sources.h"
#include "rtc_base/ip_address.h"
#include "rtc_base/logging.h"
#include "video_testing/h264_levels.h"

namespace testreceiver {

namespace {

// Media kinds of the offer's sections that want to receive ("audio", "video"): on a meeting the
// sender asks for the receiver's picture and sound.
std::vector<std::string> kindsTheOfferReceives(const std::string& sdp) {
    // An m= line sets the current kind, and a later direction line adds it. For "m=video 9 ..."
    // the space is at 7, so substr(2, 5) gives "video". Direction lines ahead of the first m= line
    // find no kind and are skipped, as is a section without a direction line. Two receiving video
    // sections give "video" twice, and so two reply tracks.
    std::vector<std::string> kinds;
    std::istringstream lines(sdp);
    std::string kind;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("m=", 0) == 0) kind = line.substr(2, line.find(' ') - 2);
        else if ((line == "a=sendrecv" || line == "a=recvonly") && (kind == "audio" || kind == "video")) kinds.push_back(kind);
    }
    return kinds;
}

// The engine's decoders, with Constrained High (what the sender offers first) among the H.264
// formats, and every H.264 format at level 4.0: the engine's H.264 decoder decodes every profile
// and level, but its factory names only the baseline and main ones at 3.1, and an answer with those
// would take the sender down to baseline, or its picture down to 720 lines.
class DecodersWithHighProfile : public webrtc::VideoDecoderFactory {
public:
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override {
        std::vector<webrtc::SdpVideoFormat> formats = mBuiltin->GetSupportedFormats();
        // High is added only if the engine was built with its H.264 decoder, and before the level
        // change below, so that it passes through that step too. It goes in front because the list
        // is in order of preference.
        if (webrtc::H264Decoder::IsSupported()) {
            formats.insert(formats.begin(), webrtc::CreateH264Format(webrtc::H264Profile::kProfileConstrainedHigh,
                                                                     webrtc::H264Level::kLevel4, "1"));
        }
        return videotesting::WithFullHdH264Levels(std::move(formats));
    }
    std::unique_ptr<webrtc::VideoDecoder> CreateVideoDecoder(const webrtc::SdpVideoFormat& format) override {
        // Only the codec name is compared: the profile and level in the format play no part in the
        // choice of decoder.
        if (format.name == cricket::kH264CodecName && webrtc::H264Decoder::IsSupported()) return webrtc::H264Decoder::Create();
        return mBuiltin->CreateVideoDecoder(format);
    }

private:
    std::unique_ptr<webrtc::VideoDecoderFactory> mBuiltin = webrtc::CreateBuiltinVideoDecoderFactory();
};

constexpr const char* kPlaceholderAnswer = "v=0 answer-without-media";
constexpr int kReplyWidth = 640, kReplyHeight = 360, kReplyFps = 30;
constexpr double kReplyToneHz = 1000;

}  // namespace

// The owner as the engine's callbacks see it: cleared, on the signalling thread, when the answerer
// goes, so a callback still queued there finds nobody instead of a deleted object.
struct AnswererEngine::Guard {
    // A plain pointer without a lock: the constructor sets it before the threads start, and after
    // that it is read and cleared on the signalling thread alone.
    AnswererEngine* owner = nullptr;
};

// The connection keeps only a raw pointer to this observer, so the answerer owns it and must let
// go of the connection first. The engine makes these calls on the signalling thread, where reading
// the guard needs no lock.
class AnswererEngine::Observer : public webrtc::PeerConnectionObserver {
public:
    explicit Observer(std::shared_ptr<Guard> guard) : mGuard(std::move(guard)) {}
    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override {
        if (mGuard->owner && state == webrtc::PeerConnectionInterface::kIceGatheringComplete) mGuard->owner->onGatheringComplete();
    }
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
        if (mGuard->owner) mGuard->owner->onCandidate(candidate);
    }
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override {
        if (mGuard->owner) mGuard->owner->onTrack(transceiver);
    }
    void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override {
        if (mGuard->owner) mGuard->owner->onIceState(state);
    }
    void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override {
        if (mGuard->owner)
            mGuard->owner->say(std::string("connection ") + webrtc::PeerConnectionInterface::AsString(state).data());
    }

private:
    std::shared_ptr<Guard> mGuard;
};

// The channel too holds a raw pointer to its observer, so it has to be unregistered before this
// object goes. Incoming messages are discarded; only state changes reach the owner.
class AnswererEngine::ChannelObserver : public webrtc::DataChannelObserver {
public:
    explicit ChannelObserver(std::shared_ptr<Guard> guard) : mGuard(std::move(guard)) {}
    void OnStateChange() override {
        if (mGuard->owner) mGuard->owner->onChannelState();
    }
    void OnMessage(const webrtc::DataBuffer&) override {}

private:
    std::shared_ptr<Guard> mGuard;
};

namespace {

// The engine's completion observers, each holding the guard (a template only because the guard's
// type is private to the engine).
// The inbound RTP packets of each kind in one statistics report, to the owner's signalling thread.
template <typename Owner>
class ArrivalReport : public webrtc::RTCStatsCollectorCallback {
public:
    explicit ArrivalReport(std::shared_ptr<Owner> guard) : mGuard(std::move(guard)) {}
    // Adds up the streams of each kind: two video streams with 100 and 40 packets report
    // video=140. Streams without a packet count are skipped, and the older media_type stands in
    // where kind is not set. Whatever is not "audio" counts as video.
    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
        uint64_t audio = 0, video = 0;
        for (const auto* stats : report->GetStatsOfType<webrtc::RTCInboundRTPStreamStats>()) {
            if (!stats->packets_received.is_defined()) continue;
            const std::string kind = stats->kind.is_defined() ? *stats->kind
                                     : stats->media_type.is_defined() ? *stats->media_type : std::string();
            (kind == "audio" ? audio : video) += *stats->packets_received;
        }
        if (mGuard->owner) mGuard->owner->onArrivals(audio, video);
    }

private:
    std::shared_ptr<Owner> mGuard;
};

template <typename Owner>
class RemoteSet : public webrtc::SetRemoteDescriptionObserverInterface {
public:
    explicit RemoteSet(std::shared_ptr<Owner> guard) : mGuard(std::move(guard)) {}
    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override {
        if (mGuard->owner) mGuard->owner->onOfferSet(error.ok(), error.message());
    }

private:
    std::shared_ptr<Owner> mGuard;
};

template <typename Owner>
class LocalSet : public webrtc::SetLocalDescriptionObserverInterface {
public:
    explicit LocalSet(std::shared_ptr<Owner> guard) : mGuard(std::move(guard)) {}
    void OnSetLocalDescriptionComplete(webrtc::RTCError error) override {
        // Only a failure is reported, because nothing waits for success: onAnswerCreated() sends
        // or holds the answer without this result.
        if (mGuard->owner && !error.ok()) mGuard->owner->say(std::string("the answer was not set: ") + error.message());
    }

private:
    std::shared_ptr<Owner> mGuard;
};

template <typename Owner>
class AnswerCreated : public webrtc::CreateSessionDescriptionObserver {
public:
    explicit AnswerCreated(std::shared_ptr<Owner> guard) : mGuard(std::move(guard)) {}
    void OnSuccess(webrtc::SessionDescriptionInterface* answer) override {
        // The engine hands over ownership of the raw pointer. onAnswerCreated() wraps it in a
        // unique_ptr; with no owner left it has to be deleted here or it leaks.
        if (mGuard->owner) mGuard->owner->onAnswerCreated(answer);
        else delete answer;
    }
    void OnFailure(webrtc::RTCError error) override {
        if (mGuard->owner) mGuard->owner->say(std::string("no answer: ") + error.message());
    }

private:
    std::shared_ptr<Owner> mGuard;
};

}  // namespace

// Builds things in the order they depend on each other: threads, audio device, factory. A failure
// is printed and ends the construction early but throws nothing, so the object can exist without a
// factory. mThreadsStarted tells the destructor whether it may make blocking calls on the threads.
AnswererEngine::AnswererEngine(const MediaOptions& options, int clientId, int sessionId, bool loopbackOnly, Send send)
    : mOptions(options), mClientId(clientId), mSessionId(sessionId), mLoopbackOnly(loopbackOnly), mSend(std::move(send)),
      mFrames(std::make_unique<FrameRecorder>(options, clientId, sessionId)), mGuard(std::make_shared<Guard>()) {
    mGuard->owner = this;
    // The engine's own lines on standard error: warnings and worse, or they drown the receiver's.
    static std::once_flag quiet;
    // The log level is global to the process, so one call serves however many answerers are made.
    std::call_once(quiet, [] { rtc::LogMessage::LogToDebug(rtc::LS_WARNING); });
    mObserver = std::make_unique<Observer>(mGuard);
    mTaskQueueFactory = webrtc::CreateDefaultTaskQueueFactory();
    // Only the network thread needs a socket server, which lets it wait on sockets and tasks
    // together; the other two run tasks alone.
    mNetwork = rtc::Thread::CreateWithSocketServer();
    mWorker = rtc::Thread::Create();
    mSignaling = rtc::Thread::Create();
    mNetwork->SetName("answer_network", nullptr);
    mWorker->SetName("answer_worker", nullptr);
    mSignaling->SetName("answer_signaling", nullptr);
    if (!mNetwork->Start() || !mWorker->Start() || !mSignaling->Start()) {
        say("the engine threads did not start");
        return;
    }
    mThreadsStarted = true;
    std::string wavPath;
    if (!options.dumpSoundDir.isEmpty()) {
        // Client and session keep recordings apart: client 2, session 5 writes sound-c2-s5.wav in
        // the given directory.
        wavPath = options.dumpSoundDir.toStdString() + "/sound-c" + std::to_string(clientId) + "-s" +
                  std::to_string(sessionId) + ".wav";
    }
    // The device is made on the worker thread, where the engine calls it.
    mAudioDevice = mWorker->BlockingCall([&] {
        return webrtc::TestAudioDeviceModule::Create(mTaskQueueFactory.get(), std::make_unique<ToneCapturer>(kReplyToneHz),
                                                     std::make_unique<SoundRecorder>(wavPath));
    });
    mFactory = webrtc::CreatePeerConnectionFactory(
        mNetwork.get(), mWorker.get(), mSignaling.get(), mAudioDevice, DataPlaneWebrtc::CreateAudioEncoderFactoryWithOpus(),
        DataPlaneWebrtc::CreateAudioDecoderFactoryWithOpus(), webrtc::CreateBuiltinVideoEncoderFactory(),
        std::make_unique<DecodersWithHighProfile>(), nullptr, nullptr);
    if (!mFactory) {
        say("no peer connection factory");
        return;
    }
    if (loopbackOnly) {
        webrtc::PeerConnectionFactoryInterface::Options factoryOptions;
        // Loopback adapters are ignored by default; a receiver on loopback uses nothing else.
        factoryOptions.network_ignore_mask =
            rtc::ADAPTER_TYPE_ETHERNET | rtc::ADAPTER_TYPE_WIFI | rtc::ADAPTER_TYPE_CELLULAR | rtc::ADAPTER_TYPE_VPN;
        // This replaces the default mask as a whole, and loopback is not in the new one, so it
        // becomes usable. The factory reads the mask when it creates a connection, so it has to be
        // set before the first offer.
        mFactory->SetOptions(factoryOptions);
    }
}

// Must run on a thread other than the three it stops. The blocking call clears the guard and
// closes the connection on the signalling thread, so tasks that run later find no owner. The
// factory goes next, while the threads it uses still run, and the threads go last.
AnswererEngine::~AnswererEngine() {
    if (mThreadsStarted) {
        mSignaling->BlockingCall([&] {
            mGuard->owner = nullptr;
            if (mChannel) {
                mChannel->UnregisterObserver();
                mChannel->Close();
                mChannel = nullptr;
            }
            // The track holds a raw pointer to the recorder, so the sink is removed while mFrames
            // still exists.
            if (mRemoteVideo) mRemoteVideo->RemoveSink(mFrames.get());
            mRemoteVideo = nullptr;
            if (mConnection) mConnection->Close();
            mConnection = nullptr;
        });
    }
    mFactory = nullptr;
    // The factory's hold on the device went with the line above; the answerer's own reference is
    // dropped on the worker thread, where the device was made.
    if (mThreadsStarted && mAudioDevice) mWorker->BlockingCall([&] { mAudioDevice = nullptr; });
    mSignaling.reset();
    mWorker.reset();
    mNetwork.reset();
}

long AnswererEngine::framesDecoded() const { return mFrames->frames(); }

void AnswererEngine::say(const std::string& text) const {
    std::printf("media client=%d session=%d: %s\n", mClientId, mSessionId, text.c_str());
    // Standard output is buffered when it is a pipe or a file; the flush lets a reading program
    // see each line as it happens.
    std::fflush(stdout);
}

void AnswererEngine::answerOffer(const std::string& sdp) {
    if (!ready()) return;
    // The task takes its own copies of the text and the guard. It tests the guard before any
    // member, since the answerer may be gone by the time it runs.
    mSignaling->PostTask([this, sdp, guard = mGuard] {
        if (!guard->owner) return;
        if (mConnection) {
            say("a second offer on one connection is ignored");
            return;
        }
        webrtc::SdpParseError error;
        std::unique_ptr<webrtc::SessionDescriptionInterface> offer =
            webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, sdp, &error);
        if (!offer) {
            // Tests of the control road alone offer a placeholder text: they get one back, so the
            // road goes on without media.
            say("the offer does not parse (" + error.line + "): " + error.description + "; sent the placeholder answer");
            mSend(kPlaceholderAnswer, "");
            return;
        }
        webrtc::PeerConnectionInterface::RTCConfiguration config;
        // OnTrack, which attaches the frame recorder, is reported only under Unified Plan.
        config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
        auto created = mFactory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(mObserver.get()));
        if (!created.ok()) {
            say(std::string("no peer connection: ") + created.error().message());
            return;
        }
        mConnection = created.MoveValue();
        // Both values must be stored before SetRemoteDescription: its completion leads to
        // onOfferSet(), which reads the kinds, and then to onAnswerCreated(), which reads
        // mWithChannel.
        mKindsToSend = kindsTheOfferReceives(sdp);
        mWithChannel = sdp.find("m=application") != std::string::npos;
        mConnection->SetRemoteDescription(std::move(offer), rtc::make_ref_counted<RemoteSet<Guard>>(mGuard));
    });
}

// Reached through RemoteSet once the offer is applied. The reply tracks have to be added between
// the offer and CreateAnswer: AddTrack can then use the transceivers the offer made, and the
// answer declares that they send. A track that fails is reported and the others still go on.
void AnswererEngine::onOfferSet(bool ok, const std::string& error) {
    if (!ok) {
        say("the offer was not set: " + error);
        return;
    }
    for (const std::string& kind : mKindsToSend) {
        rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track;
        if (kind == "audio") {
            track = mFactory->CreateAudioTrack("receiver_audio", mFactory->CreateAudioSource(cricket::AudioOptions()).get());
        } else {
            auto picture = rtc::make_ref_counted<GeneratedPicture>(kReplyWidth, kReplyHeight, kReplyFps);
            track = mFactory->CreateVideoTrack("receiver_video", picture.get());
        }
        auto added = mConnection->AddTrack(track, {"receiver_stream"});
        if (!added.ok()) say("the " + kind + " reply track was not added: " + added.error().message());
    }
    mConnection->CreateAnswer(rtc::make_ref_counted<AnswerCreated<Guard>>(mGuard).get(),
                              webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
}

// Takes ownership of the created answer. The options change only the text that is sent: the local
// description is the engine's own answer in each case. Its text is taken first, because the object
// is moved into SetLocalDescription. One change at most applies, tested in the order bad, refused,
// other origin.
void AnswererEngine::onAnswerCreated(webrtc::SessionDescriptionInterface* created) {
    std::unique_ptr<webrtc::SessionDescriptionInterface> answer(created);
    std::string text;
    answer->ToString(&text);
    std::string sent = text;
    const char* kind = "answer";
    if (mOptions.answer == MediaOptions::Answer::Bad) {
        sent = kBadAnswer;
        kind = "bad answer";
    } else if (mOptions.answer == MediaOptions::Answer::Refused) {
        sent = refusedAnswer(text);
        kind = "answer without fingerprints";
    } else if (!mOptions.answerOrigin.isEmpty()) {
        sent = withOrigin(text, mOptions.answerOrigin.toStdString());
        kind = "answer with another origin line";
    }
    const bool hold = mOptions.candidates == MediaOptions::Candidates::BeforeAnswer ||
                      mOptions.candidates == MediaOptions::Candidates::WithAnswer;
    // Stored before SetLocalDescription, which starts the gathering: the candidate callbacks look
    // at mHeldAnswer to decide what to send.
    if (hold) mHeldAnswer = sent;
    mConnection->SetLocalDescription(std::move(answer), rtc::make_ref_counted<LocalSet<Guard>>(mGuard));
    // The offer already brought an application section, so the channel can open over it without
    // another round of offer and answer.
    if (mWithChannel && !mChannel) {
        // The receiver's own channel to the moderator: the sender adopts it and reads from it.
        webrtc::DataChannelInit init;
        init.ordered = true;
        auto channel = mConnection->CreateDataChannelOrError("FileSharing", &init);
        if (channel.ok()) {
            mChannel = channel.MoveValue();
            mChannelObserver = std::make_unique<ChannelObserver>(mGuard);
            mChannel->RegisterObserver(mChannelObserver.get());
            say("opened the FileSharing channel");
        } else {
            say(std::string("no FileSharing channel: ") + channel.error().message());
        }
    }
    if (hold) {
        say(std::string("holding the ") + kind + " until the candidates are out");
        return;
    }
    mSend(sent, "");
    mAnswerSent = true;
    say(std::string("sent the ") + kind);
}

void AnswererEngine::onCandidate(const webrtc::IceCandidateInterface* candidate) {
    std::string line;
    if (!candidate->ToString(&line)) return;
    // The configured texts go out once, ahead of the first real candidate, and through
    // sendCandidate(), so the holding rules cover them as well. With WithAnswer it is the first of
    // these texts that travels with the answer.
    if (!mCandidateTextsSent && !mOptions.candidateTexts.isEmpty()) {
        mCandidateTextsSent = true;
        for (const QString& text : mOptions.candidateTexts) sendCandidate(text.toStdString());
        say("sent " + std::to_string(mOptions.candidateTexts.size()) + " candidate texts as they stand");
    }
    // The same three fields that addCandidate() requires of the sender's candidates.
    std::string json =
        nlohmann::json{{"candidate", line}, {"sdpMid", candidate->sdp_mid()}, {"sdpMLineIndex", candidate->sdp_mline_index()}}.dump();
    if (!mOptions.candidateFoundation.isEmpty()) {
        const std::string marked = withFoundationText(json, mOptions.candidateFoundation.toStdString());
        // An empty result means the foundation was not replaced; the candidate then goes on
        // unchanged.
        if (!marked.empty()) json = marked;
    }
    switch (mOptions.candidates) {
    case MediaOptions::Candidates::WrongShape:
        // The wrong shapes are sent once, before the first real candidate; the real ones still
        // follow, each in its turn.
        if (!mWrongShapesSent) {
            mWrongShapesSent = true;
            for (const std::string& wrong : wrongShapeCandidates()) sendCandidate(wrong);
            say("sent candidates of the wrong shape");
        }
        sendCandidate(json);
        break;
    case MediaOptions::Candidates::OtherAddress: {
        const std::string other = otherAddressCandidate(json);
        // In this mode the real candidate is never sent: either its altered form goes out or, when
        // there is none, nothing.
        if (other.empty()) break;
        sendCandidate(other);
        say("sent a candidate of another address: " + other);
        break;
    }
    default:
        sendCandidate(json);
    }
}

// Decides the order of candidates and answer. For candidates A and B, BeforeAnswer queues both
// until onGatheringComplete() sends A, B and then the answer. WithAnswer sends the answer and A in
// one call, then B alone. In the other modes each goes out at once.
void AnswererEngine::sendCandidate(const std::string& json) {
    if (mOptions.candidates == MediaOptions::Candidates::BeforeAnswer && !mAnswerSent) {
        mHeldCandidates.push_back(json);
        return;
    }
    if (mOptions.candidates == MediaOptions::Candidates::WithAnswer && !mAnswerSent && !mHeldAnswer.empty()) {
        mSend(mHeldAnswer, json);
        mAnswerSent = true;
        say("sent the answer with the first candidate");
        return;
    }
    mSend("", json);
}

// Releases whatever is still held and does nothing if the answer is out or none was held. It also
// covers WithAnswer when gathering found no candidate: the answer then goes out alone, since no
// candidate came to carry it.
void AnswererEngine::onGatheringComplete() {
    if (mAnswerSent || mHeldAnswer.empty()) return;
    for (const std::string& json : mHeldCandidates) mSend("", json);
    say("sent " + std::to_string(mHeldCandidates.size()) + " candidates before the answer");
    mHeldCandidates.clear();
    mSend(mHeldAnswer, "");
    mAnswerSent = true;
}

void AnswererEngine::onTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) {
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = transceiver->receiver()->track();
    if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind) {
        // The cast is valid because the kind was checked just above. The reference kept here lets
        // the destructor detach the recorder again.
        mRemoteVideo = rtc::scoped_refptr<webrtc::VideoTrackInterface>(static_cast<webrtc::VideoTrackInterface*>(track.get()));
        mRemoteVideo->AddOrUpdateSink(mFrames.get(), rtc::VideoSinkWants());
        say("receiving video");
    } else {
        say("receiving sound");
    }
}

void AnswererEngine::addCandidate(const std::string& text) {
    if (!ready()) return;
    // Posted to the same thread as answerOffer(), so calls keep their order: a candidate given
    // after its offer finds mConnection already made.
    mSignaling->PostTask([this, text, guard = mGuard] {
        if (!guard->owner) return;
        // With exceptions turned off, bad JSON gives a discarded value that is not an object, so
        // it fails the shape test. The type checks have to come before the get calls below, which
        // throw on a wrong type.
        nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        const bool shaped = json.is_object() && json.contains("candidate") && json["candidate"].is_string() &&
                            json.contains("sdpMid") && json["sdpMid"].is_string() && json.contains("sdpMLineIndex") &&
                            json["sdpMLineIndex"].is_number_integer();
        if (!shaped) {
            say("a candidate of another shape is dropped: " + text);
            return;
        }
        const std::string line = json["candidate"].get<std::string>();
        if (line.empty()) return;  // the end of the sender's candidates
        if (!mConnection) {
            say("a candidate before the offer is dropped");
            return;
        }
        webrtc::SdpParseError error;
        std::unique_ptr<webrtc::IceCandidateInterface> candidate(webrtc::CreateIceCandidate(
            json["sdpMid"].get<std::string>(), json["sdpMLineIndex"].get<int>(), line, &error));
        if (!candidate) {
            say("a candidate that does not parse is dropped: " + error.description);
            return;
        }
        const rtc::SocketAddress& address = candidate->candidate().address();
        // A candidate that carries a host name instead of a numeric address is dropped here too:
        // it has no resolved IP, which does not count as loopback.
        if (mLoopbackOnly && !rtc::IPIsLoopback(address.ipaddr())) {
            say("a candidate off loopback is dropped: " + address.HostAsURIString());
            return;
        }
        // This form of the call waits its turn behind a SetRemoteDescription still in progress, so
        // a candidate may come right after the offer. The result can arrive late, hence the guard
        // in the callback.
        mConnection->AddIceCandidate(std::move(candidate), [this, guard](webrtc::RTCError result) {
            if (guard->owner && !result.ok()) say(std::string("a candidate was refused: ") + result.message());
        });
    });
}

void AnswererEngine::sendOnChannel(std::vector<std::pair<std::string, bool>> messages) {
    if (!ready()) return;
    // The lambda is mutable so that the messages can be moved, not copied, into the queue. The
    // bool of each pair marks the message as binary.
    mSignaling->PostTask([this, messages = std::move(messages), guard = mGuard]() mutable {
        if (!guard->owner) return;
        for (auto& message : messages) mChannelQueue.push_back(std::move(message));
        flushChannel();
    });
}

// Called both when messages are queued and when the channel changes state, so the later of the two
// does the sending. Three messages queued before the channel opens stay here until
// onChannelState() sees it open, and then go in the order they were given.
void AnswererEngine::flushChannel() {
    if (!mChannel || mChannel->state() != webrtc::DataChannelInterface::kOpen) return;
    const size_t count = mChannelQueue.size();
    for (const auto& [bytes, binary] : mChannelQueue)
        mChannel->Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()), binary));
    mChannelQueue.clear();
    if (count) say("sent " + std::to_string(count) + " messages on the FileSharing channel");
}

void AnswererEngine::onChannelState() {
    if (!mChannel) return;
    say(std::string("FileSharing channel ") + webrtc::DataChannelInterface::DataStateString(mChannel->state()));
    flushChannel();
}

// Asks for one report, which ArrivalReport brings to onArrivals(), and books itself again in 100
// ms. The chain ends once the guard is cleared.
void AnswererEngine::pollArrivals() {
    if (!mConnection) return;
    mConnection->GetStats(rtc::make_ref_counted<ArrivalReport<Guard>>(mGuard).get());
    mSignaling->PostDelayedTask(
        [this, guard = mGuard] {
            if (guard->owner) pollArrivals();
        },
        webrtc::TimeDelta::Millis(100));
}

void AnswererEngine::onArrivals(uint64_t audioPackets, uint64_t videoPackets) {
    // The counts are running totals, polled about ten times a second; equal totals print nothing.
    // The printed time is when the report was handled, so a packet may have come up to a polling
    // interval or so earlier.
    if (audioPackets == mAudioPackets && videoPackets == mVideoPackets) return;
    mAudioPackets = audioPackets;
    mVideoPackets = videoPackets;
    say("arrived audio=" + std::to_string(audioPackets) + " video=" + std::to_string(videoPackets) +
        " time_ns=" + std::to_string(monotonicNanos()));
}

void AnswererEngine::onIceState(webrtc::PeerConnectionInterface::IceConnectionState state) {
    const bool up = state == webrtc::PeerConnectionInterface::kIceConnectionConnected ||
                    state == webrtc::PeerConnectionInterface::kIceConnectionCompleted;
    // Connected and Completed both count as up, and a connection can pass through both or come
    // back to one. Without the flag each would start another polling chain beside the first.
    if (up && mOptions.printArrivals && !mArrivalsPolled) {
        mArrivalsPolled = true;
        pollArrivals();
    }
    if (!up || !mOptions.dropCall || mCallDropped) return;
    // Set before the task is posted, so that a second up state arriving in between does not queue
    // a second close.
    mCallDropped = true;
    // Not from inside the engine's own report: the connection is closed by a task of its own.
    mSignaling->PostTask([this, guard = mGuard] {
        if (!guard->owner || !mConnection) return;
        say("dropping the call");
        if (mChannel) {
            // Unregistered before the close, so the channel's closing is not reported through
            // ChannelObserver. With mChannel null, flushChannel() then leaves later messages in
            // the queue.
            mChannel->UnregisterObserver();
            mChannel = nullptr;
        }
        // The connection is closed but kept, so a later offer still counts as a second one and is
        // ignored.
        mConnection->Close();
    });
}

}  // namespace testreceiver
