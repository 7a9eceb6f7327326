/*
 * Runs one negotiation at a time: it adds tracks or opens a data channel, has the engine make an
 * offer, passes the text up, then applies the answer and candidates that come back. Engine results
 * travel through small observers to a Forwarder, which drops them once the connection they belong
 * to is let go. State shared with the engine's threads is read or swapped under mEventMutex, and
 * calls to the callback are made after that lock is released. The stream type, target address and
 * callback have to be set before startStreaming; stopStreaming clears the type and the callback,
 * so a restart sets them again.
 */
#include "peer_connection/peer_connection_client.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "api/jsep.h"
#include "api/video_codecs/h264_profile_level_id.h"
#include "media/base/media_constants.h"
#include "pc/session_description.h"
#include "desktop_capturer/mac_desktop_capturer.h"
#include "desktop_capturer/portal_capture.h"
#include "desktop_capturer/x_capture_setup.h"
#include "desktop_capturer/x_shm_screen_capturer.h"
#include "media/base/video_common.h"
#include "peer_connection/data_plane_log.h"
#include "receiver/video_sink_implement.h"
#include "rtc_base/ip_address.h"
#include "rtc_base/logging.h"
#include "rtc_base/network_constants.h"
#include "thumbnail/thumbnail_receiver.h"

namespace DataPlaneWebrtc {
namespace {

// The picture the capturer delivers: its fit to 1920x1080, paced at 30 frames per second.
const cricket::VideoFormat kCaptureFormat(1920, 1080, cricket::VideoFormat::FpsToInterval(30), cricket::FOURCC_I420);

// The most macroblocks a picture may have at 30 frames per second within an H.264 level: its frame
// size limit, or its macroblock rate limit spread over 30 frames, whichever is less.
int macroblockLimit(webrtc::H264Level level) {
    // Each row holds a level's frame size limit in macroblocks and its rate limit in macroblocks
    // per second, so the second number has to be divided by the frame rate before the two can be
    // compared.
    const struct {
        webrtc::H264Level level;
        int maxFrameSize, maxRate;
    } table[] = {
        {webrtc::H264Level::kLevel1_b, 99, 1485},     {webrtc::H264Level::kLevel1, 99, 1485},
        {webrtc::H264Level::kLevel1_1, 396, 3000},    {webrtc::H264Level::kLevel1_2, 396, 6000},
        {webrtc::H264Level::kLevel1_3, 396, 11880},   {webrtc::H264Level::kLevel2, 396, 11880},
        {webrtc::H264Level::kLevel2_1, 792, 19800},   {webrtc::H264Level::kLevel2_2, 1620, 20250},
        {webrtc::H264Level::kLevel3, 1620, 40500},    {webrtc::H264Level::kLevel3_1, 3600, 108000},
        {webrtc::H264Level::kLevel3_2, 5120, 216000}, {webrtc::H264Level::kLevel4, 8192, 245760},
        {webrtc::H264Level::kLevel4_1, 8192, 245760}, {webrtc::H264Level::kLevel4_2, 8704, 522240},
        {webrtc::H264Level::kLevel5, 22080, 589824},  {webrtc::H264Level::kLevel5_1, 36864, 983040},
        {webrtc::H264Level::kLevel5_2, 36864, 2073600},
    };
    // At level 3.1 both limits agree: 108000 / 30 = 3600, the same as the frame size. At level 2.2
    // the rate decides: 20250 / 30 = 675, well below the frame size of 1620. The division drops
    // fractions, which keeps the result on the low side of the limit.
    for (const auto& entry : table)
        if (entry.level == level) return std::min(entry.maxFrameSize, entry.maxRate / 30);
    // A level that the table does not list gets the largest frame size in it, so an unknown level
    // does not cause a 1920x1080 picture to be scaled down.
    return 36864;
}

// A partly filled macroblock counts as a whole one, because the encoder works in blocks of 16x16.
// 1920x1080 gives 120 columns and 67.5 rows, rounded up to 68, so 8160 in all: just within level
// 4's 8192. The size is cut to whole pixels first, since a scaled width or height is seldom an
// integer.
int macroblocks(double width, double height) {
    return int(std::ceil(std::floor(width) / 16.0)) * int(std::ceil(std::floor(height) / 16.0));
}

// How far the captured picture must be scaled down to stay within the level the receiver answered
// with for the H.264 format it chose (1 when it fits, or when the answer names no H.264 level).
double scaleForAnsweredLevel(const webrtc::SessionDescriptionInterface* answer) {
    // The first H.264 entry of a video section decides and the search ends there, in the order in
    // which the answer lists its formats. Sections without video and other codecs are passed over.
    if (!answer) return 1.0;
    for (const cricket::ContentInfo& content : answer->description()->contents()) {
        const cricket::MediaContentDescription* media = content.media_description();
        if (!media || !media->as_video()) continue;
        for (const cricket::VideoCodec& codec : media->as_video()->codecs()) {
            if (codec.name != cricket::kH264CodecName) continue;
            const auto profileLevel = webrtc::ParseSdpForH264ProfileLevelId(codec.params);
            if (!profileLevel) return 1.0;
            const int limit = macroblockLimit(profileLevel->level);
            // The scale grows in steps of 0.01 until the picture fits. For level 3.1 (limit 3600),
            // 1.49 still gives 81 x 46 = 3726 macroblocks, and about 1.5 gives 80 x 45 = 3600,
            // which is 1280x720. The cap of 64 only bounds the loop: even the table's smallest
            // limit, 49 macroblocks, is met long before it.
            const double width = kCaptureFormat.width, height = kCaptureFormat.height;
            double scale = 1.0;
            while (macroblocks(width / scale, height / scale) > limit && scale < 64.0) scale += 0.01;
            return scale;
        }
    }
    return 1.0;
}

bool isLoopbackAddress(const std::string& address) {
    // Text that is not a numeric address, a host name or an empty string for instance, fails to
    // parse and counts as not loopback.
    rtc::IPAddress ip;
    return rtc::IPFromString(address, &ip) && rtc::IPIsLoopback(ip);
}

// The connection address of a candidate line ("candidate:<foundation> <component> <transport>
// <priority> <address> <port> typ ..."), empty when the line has no such field.
std::string candidateAddress(const std::string& line) {
    // The same string is overwritten by each of the five reads, so what remains is the fifth
    // field, the address. A line with fewer fields gives an empty string, which setupIce then
    // finds unequal to a target address that has been set.
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5; ++i)
        if (!(fields >> field)) return "";
    return field;
}

// Two numeric addresses are compared by value, so different spellings of one IPv6 address count as
// equal. If either side is not numeric, for example a host name in a candidate, only identical
// text matches.
bool sameAddress(const std::string& a, const std::string& b) {
    rtc::IPAddress ipA, ipB;
    if (rtc::IPFromString(a, &ipA) && rtc::IPFromString(b, &ipB)) return ipA == ipB;
    return a == b;
}

}  // namespace

// The link between an engine observer, which the engine may keep for as long as it likes, and a
// client that may be gone by then. Observers share ownership of the link and not of the client;
// cutting the link is enough to make a late result harmless.
class PeerConnectionClient::Forwarder {
public:
    explicit Forwarder(PeerConnectionClient* owner) : mOwner(owner) {}
    // An answer being handed over finishes before this returns.
    void detach() {
        // This waits for a call that another thread is forwarding, and forwarded calls take
        // mEventMutex. The caller must therefore not hold mEventMutex here, or the two threads
        // could wait for each other.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mOwner = nullptr;
    }
    template <typename Call>
    bool forward(Call call) {
        // The lock is held during the call itself, which is what keeps the owner alive until the
        // call ends. It is recursive so that a forwarded call that leads to detach() on the same
        // thread goes through instead of blocking on itself; that call then finishes and later
        // ones are dropped.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mOwner) return false;
        call(mOwner);
        return true;
    }

private:
    std::recursive_mutex mMutex;
    PeerConnectionClient* mOwner;
};

// Receives the result of the CreateOffer made in makePeerConnection. It holds the forwarder of
// that one connection, so the offer of a connection already deleted does not end up in its
// successor.
class PeerConnectionClient::OfferObserver : public webrtc::CreateSessionDescriptionObserver {
public:
    explicit OfferObserver(std::shared_ptr<Forwarder> forwarder) : mForwarder(std::move(forwarder)) {}
    // The client's OnSuccess takes over the description: it either gives it to SetLocalDescription
    // or deletes it. The delete here covers just the case where the forwarder was detached and the
    // client saw nothing.
    void OnSuccess(webrtc::SessionDescriptionInterface* description) override {
        // The description is ours to free when nobody takes it.
        if (!mForwarder->forward([&](PeerConnectionClient* client) { client->OnSuccess(description); }))
            delete description;
    }
    void OnFailure(webrtc::RTCError error) override {
        mForwarder->forward([&](PeerConnectionClient* client) { client->OnFailure(std::move(error)); });
    }

private:
    std::shared_ptr<Forwarder> mForwarder;
};

// The observer of one description being set: the engine holds it until it has called back. What it
// hears goes to the connection it was made for, if that is still the client's.
class PeerConnectionClient::SetSdpObserver : public webrtc::SetSessionDescriptionObserver {
public:
    // The flag tells the two uses apart. With true the success leads on to the candidates that
    // were kept for the answer; with false, for the local offer, success is only logged. A refusal
    // is reported as a failed negotiation in both cases.
    SetSdpObserver(std::shared_ptr<Forwarder> forwarder, bool remoteAnswer)
        : mForwarder(std::move(forwarder)), mRemoteAnswer(remoteAnswer) {}
    static rtc::scoped_refptr<SetSdpObserver> Create(std::shared_ptr<Forwarder> forwarder, bool remoteAnswer) {
        return rtc::make_ref_counted<SetSdpObserver>(std::move(forwarder), remoteAnswer);
    }
    void OnSuccess() override {
        RTC_LOG(LS_INFO) << "OnSuccess++";
        // Before the success line: whoever waits for it finds the answer's candidates in place.
        if (mRemoteAnswer) mForwarder->forward([](PeerConnectionClient* client) { client->onRemoteAnswerSet(); });
        RTC_LOG(LS_INFO) << "OnSuccess Set SDP success";
        RTC_LOG(LS_INFO) << "OnSuccess--";
    }
    void OnFailure(webrtc::RTCError error) override {
        RTC_LOG(LS_INFO) << "OnFailure++";
        // A description refused is an error of the negotiation, whatever the engine calls it.
        RTC_LOG(LS_ERROR) << "OnFailure Set SDP Fail, ERROR:(" << webrtc::ToString(error.type()) << ") "
                          << error.message();
        const std::string what = std::string(mRemoteAnswer ? "the answer" : "the offer") + " was refused: " + error.message();
        mForwarder->forward([&](PeerConnectionClient* client) { client->reportNegotiationFailure(what); });
        RTC_LOG(LS_INFO) << "OnFailure--";
    }

private:
    std::shared_ptr<Forwarder> mForwarder;
    const bool mRemoteAnswer;
};

// Unlike the offer, statistics go through the forwarder that belongs to the client as a whole. It
// is detached by releaseEngine or the destructor and not by a change of connection, so a report
// asked for on an earlier connection can still be delivered.
class PeerConnectionClient::StatsCallback : public webrtc::RTCStatsCollectorCallback {
public:
    explicit StatsCallback(std::shared_ptr<Forwarder> forwarder) : mForwarder(std::move(forwarder)) {}
    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
        mForwarder->forward([&](PeerConnectionClient* client) { client->OnStatsDelivered(report); });
    }

private:
    std::shared_ptr<Forwarder> mForwarder;
};

CommonDataPlane::DataPlanePCType PurposeOfStreamType(int streamType) {
    if (streamType == 10) return CommonDataPlane::kMeeting;
    if (streamType == 11) return CommonDataPlane::kModeration;
    return CommonDataPlane::kStreaming;
}

PeerConnectionClient::PeerConnectionClient(
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> peerConnectionFactory, rtc::Thread* workerThread)
    : mPeerConnectionFactory(std::move(peerConnectionFactory)),
      mWorkerThread(workerThread),
      mOfferForwarder(std::make_shared<Forwarder>(this)),
      mStatsForwarder(std::make_shared<Forwarder>(this)) {
    // Both forwarders exist from the initialiser list on, before there is a connection, so
    // connectionForwarder() has something to return even for a client that was never started.
    // makePeerConnection later swaps in a new one for each connection.
    RTC_LOG(LS_INFO) << "PeerConnectionClient++";
    mThumbnailReceiver = std::make_unique<ThumbnailReceiver>(
        [](ThumbnailLogSeverity severity, const std::string& line) {
            // The severity is converted by number, so ThumbnailLogSeverity has to keep the same
            // values as the engine's LoggingSeverity; otherwise the receiver's lines would be
            // logged at the wrong level.
            RTC_LOG_V(static_cast<rtc::LoggingSeverity>(severity)) << line;
        },
        [this](std::vector<ThumbnailData> thumbnails) {
            // Nobody to hand the batch to: the receiver keeps (and later frees) the buffers.
            PeerConnectionClientCallback* target = callback();
            if (!target) return false;
            target->onModerationThumbnail(std::move(thumbnails));
            return true;
        });
    RTC_LOG(LS_INFO) << "PeerConnectionClient--";
}

PeerConnectionClient::~PeerConnectionClient() {
    RTC_LOG(LS_INFO) << "~PeerConnectionClient++";
    // The forwarders are cut first, so that no offer, description result or statistics report can
    // enter the object while its members are taken apart. Detaching also waits for a result that
    // is being handed over on the signaling thread.
    connectionForwarder()->detach();
    mStatsForwarder->detach();
    {
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        mPeerConnectionClientCallback = nullptr;
    }
    // A connection left open would go on calling this object as its observer.
    if (mPeerConnection || mDataChannel) deletePeerConnection();
    // mMacDesktopCapturer is a plain pointer, kept valid by the video track that holds the
    // capturer. Its callbacks capture this client, so they are removed while the pointer and the
    // client are both still there.
    if (mMacDesktopCapturer) mMacDesktopCapturer->UnRegisterDataCapturerCallback();
    releaseRemoteMedia();
    mPeerConnectionFactory = nullptr;
    RTC_LOG(LS_INFO) << "~PeerConnectionClient--";
}

void PeerConnectionClient::init() {
    RTC_LOG(LS_INFO) << "init++";
    RTC_LOG(LS_INFO) << "init--";
}

void PeerConnectionClient::setupTargetIp(const std::string& address) {
    RTC_LOG(LS_INFO) << "setupTargetIp++";
    // An empty address turns the filter in setupIce off. The address is also read by
    // makePeerConnection to decide on the loopback adapters, so a change made after the start
    // affects the filter alone.
    mTargetIp = address;
    RTC_LOG(LS_INFO) << "setupTargetIp--";
}

void PeerConnectionClient::registerCallback(PeerConnectionClientCallback* callback) {
    RTC_LOG(LS_INFO) << "registerCallback++";
    // stopStreaming resets the callback to null, so a client that is started again needs it
    // registered again. A null callback is accepted: events are then dropped before they go up.
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    mPeerConnectionClientCallback = callback;
    RTC_LOG(LS_INFO) << "registerCallback--";
}

void PeerConnectionClient::setStreamType(int type, int windowId, bool loopMode) {
    RTC_LOG(LS_INFO) << "type = " << type;
    RTC_LOG(LS_INFO) << "windowId = " << windowId;
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    // windowId has two meanings. For type 2 it is the id of the window; for the other types with a
    // picture it is an index into the list of screens, which selectVideoSource replaces by the
    // chosen screen's id. Call this before each start, as stopStreaming sets the fields back to
    // zero and false.
    mStreamType = type;
    mWindowId = windowId;
    mLoopMode = loopMode;
}

bool PeerConnectionClient::startStreaming() {
    RTC_LOG(LS_INFO) << "startStreaming++";
    if (!mPeerConnectionFactory) {
        // Only after the factory's deinit let go of the engine.
        RTC_LOG(LS_ERROR) << "startStreaming without a peer connection factory";
        return false;
    }
    // A connection left from an earlier start is closed first, because createPeerConnection aborts
    // the process if one is still there. Type 11 is the one type that starts without tracks: it
    // gets the data channel instead.
    if (connection()) deletePeerConnection();
    const bool made = mLoopMode ? createPeerConnectionForLoop() : createPeerConnection(mStreamType != 11);
    if (!made) {
        {
            // makePeerConnection clears these flags only once the engine has made a connection. On
            // this path they may still be set from the previous connection, and
            // reportNegotiationFailure would then return without telling anybody.
            std::lock_guard<std::recursive_mutex> lock(mEventMutex);
            mFailureReported = false;
            mIceFailed = false;
        }
        reportNegotiationFailure("no peer connection");
        return false;
    }
    RTC_LOG(LS_INFO) << "startStreaming--";
    return true;
}

bool PeerConnectionClient::createPeerConnection(bool withTracks) {
    RTC_LOG(LS_INFO) << "createPeerConnection++";
    // Both checks end the process when they fail, in release builds too. Callers have to rule
    // these cases out beforehand, as startStreaming does.
    RTC_CHECK(mPeerConnectionFactory) << "mPeerConnectionFactory";
    RTC_CHECK(!connection()) << "!mPeerConnection";
    webrtc::PeerConnectionInterface::RTCOfferAnswerOptions options;
    // Only type 10 receives media, one video and one audio stream besides what it sends. With 0
    // the offer asks for nothing to be received, which is why OnAddTrack also leaves every other
    // type alone.
    const int receive = mStreamType == 10 ? 1 : 0;
    options.offer_to_receive_video = receive;
    options.offer_to_receive_audio = receive;
    options.voice_activity_detection = true;
    options.ice_restart = false;
    options.use_rtp_mux = true;
    if (!makePeerConnection(withTracks, options)) return false;
    RTC_LOG(LS_INFO) << "createPeerConnection--";
    return true;
}

bool PeerConnectionClient::createPeerConnectionForLoop() {
    RTC_LOG(LS_INFO) << "createPeerConnectionForLoop++";
    // Set here as well, so that a direct call behaves like one through startStreaming: OnSuccess
    // and OnIceCandidate look at this flag to keep the offer and the candidates from going up, and
    // makePeerConnection to admit the loopback adapters.
    mLoopMode = true;
    // DTLS stays on: the engine cannot turn it off, and media must not go in the clear.
    if (!makePeerConnection(true, webrtc::PeerConnectionInterface::RTCOfferAnswerOptions())) return false;
    RTC_LOG(LS_INFO) << "createPeerConnectionForLoop--";
    return true;
}

bool PeerConnectionClient::makePeerConnection(bool withTracks,
                                              const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& offerOptions) {
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;  // DTLS-SRTP: always on in this engine

    // Loopback adapters are ignored unless the receiver itself sits on a loopback address (or the
    // connection talks to itself): the options are read when a connection is made.
    webrtc::PeerConnectionFactoryInterface::Options factoryOptions;
    // The engine's factory is shared between clients and keeps its options, so they are set anew
    // before each connection; otherwise the mask chosen for another client's target would apply. A
    // mask of 0 ignores no adapter, while the default mask leaves out the loopback ones.
    factoryOptions.network_ignore_mask =
        (mLoopMode || isLoopbackAddress(mTargetIp)) ? 0 : rtc::kDefaultNetworkIgnoreMask;
    mPeerConnectionFactory->SetOptions(factoryOptions);

    auto created = mPeerConnectionFactory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(this));
    if (!created.ok()) {
        RTC_LOG(LS_ERROR) << "CreatePeerConnection failed: " << created.error().message();
        return false;
    }
    // A new forwarder for each connection ties its offer and description results to it. The one
    // before was detached in deletePeerConnection and stays cut, even if the engine still holds
    // observers that point to it.
    std::shared_ptr<Forwarder> forwarder = std::make_shared<Forwarder>(this);
    {
        // The connection and the state of its negotiation change in one step, so an event or a
        // candidate on another thread does not see the new connection with the old connection's
        // flags or waiting candidates.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        mPeerConnection = created.MoveValue();
        mOfferForwarder = forwarder;
        mAnswerSet = false;
        mFailureReported = false;
        mIceFailed = false;
        mReceiverChannelAdopted = false;
        mEarlyCandidates.clear();
    }

    // Sending starts at an estimate of 10 Mbit/s and may grow to 20 Mbit/s. No minimum is set, so
    // the engine is free to go lower on a poor link.
    webrtc::BitrateSettings bitrate;
    bitrate.start_bitrate_bps = 10000000;
    bitrate.max_bitrate_bps = 20000000;
    mPeerConnection->SetBitrate(bitrate);

    // Tracks or channel must be in place before the offer is requested below, because the offer
    // describes what the connection holds at that moment and no second offer is made later.
    if (withTracks) {
        addTrack(mStreamType);
    } else {
        // With negotiated set to false the channel is announced over the connection itself and the
        // peer learns of it there. No observer is registered on it: messages and state changes are
        // taken from the channel that the receiver opens, which replaces this one in mDataChannel
        // when OnDataChannel adopts it.
        webrtc::DataChannelInit init;
        init.reliable = true;
        init.ordered = true;
        init.negotiated = false;
        auto channel = mPeerConnection->CreateDataChannelOrError("FileSharing", &init);
        if (channel.ok()) {
            std::lock_guard<std::recursive_mutex> lock(mEventMutex);
            mDataChannel = channel.MoveValue();
        } else {
            RTC_LOG(LS_ERROR) << "CreateDataChannel failed: " << channel.error().message();
        }
    }
    // The call returns at once. The result comes on the signaling thread, through OfferObserver to
    // OnSuccess or OnFailure, so true from this method means that an offer was asked for and not
    // that there is one. The engine keeps its own reference to the observer.
    mPeerConnection->CreateOffer(rtc::make_ref_counted<OfferObserver>(forwarder).get(), offerOptions);
    return true;
}

void PeerConnectionClient::deletePeerConnection() {
    RTC_LOG(LS_INFO) << "deletePeerConnection++";
    // An offer or a description result of this connection still on its way belongs to nothing
    // any more.
    connectionForwarder()->detach();
    rtc::scoped_refptr<webrtc::DataChannelInterface> channel;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> peerConnection;
    {
        // Once the members are empty, events that are already waiting find no connection or
        // channel in eventState() and stop there. A second call finds both empty and does nothing,
        // so the start, the stop and the destructor can each call this.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        channel = std::move(mDataChannel);
        peerConnection = std::move(mPeerConnection);
        mDataChannel = nullptr;
        mPeerConnection = nullptr;
        mEarlyCandidates.clear();
    }
    // Outside the lock: both wait for the signaling thread, whose events take it.
    if (channel) {
        // The observer goes before the close, so that the closing and closed states caused by this
        // very call are not passed up as channel events. Removing an observer is also fine for the
        // client's own channel, which had none.
        channel->UnregisterObserver();
        channel->Close();
    }
    if (peerConnection) {
        // Nothing more goes out from here on, before the close and the picture first: the sound's
        // end waits for the sound device, up to its 2 s bound on a loaded machine, and the picture
        // went on meanwhile (the encoder's frames still in hand were sent that late).
        std::vector<rtc::scoped_refptr<webrtc::RtpSenderInterface>> senders = peerConnection->GetSenders();
        // addTrack adds sound before picture, so the senders come in that order. Moving the video
        // senders to the front makes the loop below stop the picture first.
        std::stable_partition(senders.begin(), senders.end(),
                              [](const auto& sender) { return sender->media_type() == cricket::MEDIA_TYPE_VIDEO; });
        for (const auto& sender : senders) {
            // The engine accepts only parameters that were just read from the same sender, so they
            // are fetched, changed and written back for each one. With active set to false an
            // encoding sends nothing more. The result is not needed, as the connection is closed
            // next either way.
            webrtc::RtpParameters parameters = sender->GetParameters();
            for (webrtc::RtpEncodingParameters& encoding : parameters.encodings) encoding.active = false;
            sender->SetParameters(parameters);
        }
        peerConnection->Close();
    }
    RTC_LOG(LS_INFO) << "deletePeerConnection--";
}

void PeerConnectionClient::stopStreaming() {
    RTC_LOG(LS_INFO) << "stopStreaming++";
    {
        // The callback goes first, so the closed states that the teardown below causes are not
        // reported. The local tracks are kept: cleanAVDevices lets go of them, on the worker
        // thread.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        mPeerConnectionClientCallback = nullptr;
        mLoopMode = false;
        mStreamType = 0;
        mWindowId = 0;
    }
    if (mMacDesktopCapturer) mMacDesktopCapturer->UnRegisterDataCapturerCallback();
    releaseRemoteMedia();
    deletePeerConnection();
    RTC_LOG(LS_INFO) << "stopStreaming--";
}

void PeerConnectionClient::releaseEngine() {
    RTC_LOG(LS_INFO) << "releaseEngine++";
    // This is final for the client. Statistics have no forwarder to come through any more, and
    // with the factory gone startStreaming returns false and addTrack does nothing. The factory
    // reference is dropped last, after the connection made from it has been closed.
    mStatsForwarder->detach();
    stopStreaming();
    mPeerConnectionFactory = nullptr;
    RTC_LOG(LS_INFO) << "releaseEngine--";
}

// ---- media ----

bool PeerConnectionClient::selectVideoSource(int type, const webrtc::DesktopCaptureOptions& options) {
    // Picks the capturer in a fixed order: the test's factory if one is set, then the desktop
    // portal, then X11. False means there is no picture to share, and addTrack then goes on with
    // sound alone.
    mPortalCapture = false;
    bool useX11 = true;
    if (mDesktopCapturerFactory) {
        mScreenCapturer = mDesktopCapturerFactory(type, options);
    } else if (auto portal = CreateDesktopSessionCapturer(&useX11)) {
        // A Wayland desktop: its portal chose the screen or the window before the share started.
        mScreenCapturer = std::move(portal);
        // The flag makes addTrack build the capturer without a cursor monitor. The return skips
        // the source selection below, so mWindowId stays as it was given.
        mPortalCapture = true;
        RTC_LOG(LS_INFO) << "mWindowId = " << mWindowId;
        return true;
    } else if (!useX11) {
        // No portal capturer, and X11 was ruled out as well: the X11 capturers are not tried as a
        // fallback.
        return false;
    } else if (type == 2) {
        mScreenCapturer = webrtc::DesktopCapturer::CreateWindowCapturer(options);
    } else {
        mScreenCapturer = CreateScreenCapturer(options);
    }
    if (!mScreenCapturer) return false;
    if (type == 2) {
        // Here mWindowId is already the id of a window and is used as it stands. Focusing brings
        // that window to the front.
        mScreenCapturer->SelectSource(mWindowId);
        mScreenCapturer->FocusOnSelectedSource();
        RTC_LOG(LS_INFO) << "mWindowId = " << mWindowId;
        return true;
    }
    webrtc::DesktopCapturer::SourceList screens;
    mScreenCapturer->GetSourceList(&screens);
    if (screens.empty()) {
        // No display to share: the connection carries sound only.
        RTC_LOG(LS_ERROR) << "addTrack no screen to capture";
        mScreenCapturer.reset();
        return false;
    }
    // A negative index counts as past the end: the first screen then.
    const unsigned index = static_cast<unsigned>(mWindowId);
    // From here on mWindowId holds a screen id and no longer an index. With screens whose ids are
    // 5 and 9, index 1 selects 9; index 2 is past the end and selects 5, and so does -1, which
    // becomes 4294967295 as an unsigned number.
    mWindowId = static_cast<int>(index < screens.size() ? screens[index].id : screens[0].id);
    mScreenCapturer->SelectSource(mWindowId);
    mScreenCapturer->FocusOnSelectedSource();
    return true;
}

void PeerConnectionClient::addTrack(int type) {
    RTC_LOG(LS_INFO) << "addTrack++";
    RTC_LOG(LS_INFO) << "addTrack screen_type= " << type;
    // Does nothing without a connection or factory, and nothing on a connection that already has
    // senders, so a repeated call cannot add a second pair of tracks or start a second capturer.
    if (!mPeerConnection || !mPeerConnectionFactory) return;
    if (!mPeerConnection->GetSenders().empty()) return;

    auto audioSource = mPeerConnectionFactory->CreateAudioSource(cricket::AudioOptions());
    mAudioTrack = mPeerConnectionFactory->CreateAudioTrack("audio_label", audioSource.get());
    // Sound and picture carry the same stream id, which tells the peer that they belong together
    // and should be played in step. A track that cannot be added is logged and the connection goes
    // on without it.
    auto audioAdded = mPeerConnection->AddTrack(mAudioTrack, {"stream_id"});
    if (!audioAdded.ok())
        RTC_LOG(LS_ERROR) << "Failed to add audio track to PeerConnection: " << audioAdded.error().message();

    // Only the stream types with a picture open the X display.
    const bool withVideo = type == 1 || type == 2 || type == 10;
    const webrtc::DesktopCaptureOptions options = withVideo ? CreateCaptureOptions() : webrtc::DesktopCaptureOptions();
    if (withVideo && selectVideoSource(type, options)) {
        // Both callbacks hold a bare pointer to this client and run on the capturer's side. For
        // this reason the stop, the cleanup and the destructor unregister them before they go
        // further.
        auto windowClosed = [this] { onWindowsClosed(); };
        auto frame = [this](void* data, unsigned long value) { onDataFrame(data, value); };
        // The compositor draws the pointer into a portal's picture; XWayland's cursor would be wrong.
        mVideoCapturer = mPortalCapture ? rtc::make_ref_counted<MacDesktopCapturer>(
                                              std::move(mScreenCapturer), std::unique_ptr<webrtc::MouseCursorMonitor>(),
                                              windowClosed, frame, mWindowId)
                                        : rtc::make_ref_counted<MacDesktopCapturer>(std::move(mScreenCapturer), options,
                                                                                    windowClosed, frame, mWindowId);
        mMacDesktopCapturer = mVideoCapturer.get();
    }
    if (mVideoCapturer) {
        // The track takes a reference to the capturer as its source, and that reference keeps
        // mMacDesktopCapturer valid after mVideoCapturer is cleared below. The lambda holds one of
        // its own while Start runs. The blocking call waits for the worker thread, so this must
        // not be called with a lock that the worker needs.
        mVideoTrack = mPeerConnectionFactory->CreateVideoTrack("video_label", mVideoCapturer.get());
        auto videoAdded = mPeerConnection->AddTrack(mVideoTrack, {"stream_id"});
        if (!videoAdded.ok())
            RTC_LOG(LS_ERROR) << "Failed to add video track to PeerConnection: " << videoAdded.error().message();
        // The capture loop runs on the thread that starts it: the engine's worker, where the
        // source's frames are expected.
        mWorkerThread->BlockingCall([capturer = mVideoCapturer] { capturer->Start(kCaptureFormat); });
        mVideoCapturer = nullptr;  // the track holds it from here on
    } else {
        RTC_LOG(LS_ERROR) << "create video device failed";
    }
    RTC_LOG(LS_INFO) << "addTrack--";
}

void PeerConnectionClient::pauseProjection() {
    RTC_LOG(LS_INFO) << "pauseProjection++";
    // Disabling a track does not end it: the engine sends black pictures and silence in its place,
    // and the connection and the capture stay up. No new negotiation is needed to resume.
    if (mVideoTrack) mVideoTrack->set_enabled(false);
    if (mAudioTrack) mAudioTrack->set_enabled(false);
    RTC_LOG(LS_INFO) << "pauseProjection--";
}

void PeerConnectionClient::resumeProjection() {
    RTC_LOG(LS_INFO) << "resumeProjection++";
    if (mVideoTrack) mVideoTrack->set_enabled(true);
    if (mAudioTrack) mAudioTrack->set_enabled(true);
    RTC_LOG(LS_INFO) << "resumeProjection--";
}

void PeerConnectionClient::suspendStreaming() {
    RTC_LOG(LS_INFO) << "suspendStreaming++";
    // This acts on the capturer and leaves the tracks enabled, so the sound is not affected, in
    // contrast to pauseProjection. Without a picture there is no capturer and nothing happens.
    if (mMacDesktopCapturer) mMacDesktopCapturer->Suspend();
    RTC_LOG(LS_INFO) << "suspendStreaming--";
}

void PeerConnectionClient::continueStreaming() {
    RTC_LOG(LS_INFO) << "continueStreaming++";
    if (mMacDesktopCapturer) mMacDesktopCapturer->Continue();
    RTC_LOG(LS_INFO) << "continueStreaming--";
}

void PeerConnectionClient::cleanAVDevices() {
    RTC_LOG(LS_INFO) << "cleanAVDevices++";
    if (mMacDesktopCapturer) {
        // The capturer may outlive the track (the engine's pipeline holds it a while longer): it
        // must not call back into a client that is about to go.
        mMacDesktopCapturer->UnRegisterDataCapturerCallback();
        // Cleared before the track below is released, because the track may hold the last
        // reference to the capturer and the pointer would then refer to a freed object.
        mMacDesktopCapturer = nullptr;
    }
    if (mVideoTrack) mVideoTrack = nullptr;
    if (mAudioTrack) mAudioTrack = nullptr;
    releaseRemoteMedia();
    RTC_LOG(LS_INFO) << "cleanAVDevices--";
}

void PeerConnectionClient::getStats() {
    RTC_LOG(LS_INFO) << "getStats++";
    // The report comes later, through StatsCallback to OnStatsDelivered. Without a connection
    // nothing is asked for and the callback hears nothing. The local reference keeps the
    // connection alive during the call, even if another thread stops the client.
    if (auto peerConnection = connection())
        peerConnection->GetStats(rtc::make_ref_counted<StatsCallback>(mStatsForwarder).get());
    RTC_LOG(LS_INFO) << "getStats--";
}

PeerConnectionClient::EventState PeerConnectionClient::eventState() const {
    // All five values are copied under one lock, so a stop on another thread cannot pair the old
    // callback with the stream type already set to zero. The connection and channel come as
    // references that outlast the lock; the callback is a bare pointer without such a hold.
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return {mPeerConnection, mDataChannel, mPeerConnectionClientCallback, mStreamType, mLoopMode};
}

PeerConnectionClientCallback* PeerConnectionClient::callback() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mPeerConnectionClientCallback;
}

rtc::scoped_refptr<webrtc::PeerConnectionInterface> PeerConnectionClient::connection() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mPeerConnection;
}

rtc::scoped_refptr<webrtc::DataChannelInterface> PeerConnectionClient::dataChannel() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mDataChannel;
}

VideoSinkImplement* PeerConnectionClient::videoSink() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mVideoSink.get();
}

rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> PeerConnectionClient::remoteVideoTrack() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mRemoteVideoTrack;
}

rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> PeerConnectionClient::remoteAudioTrack() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mRemoteAudioTrack;
}

namespace {
// After the sink's callback is gone and the track no longer delivers to it (RemoveSink waits for a
// frame being delivered), nothing can reach the sink, and it is freed.
void detachSink(std::unique_ptr<VideoSinkImplement> sink, const rtc::scoped_refptr<webrtc::VideoTrackInterface>& track) {
    if (!sink) return;
    sink->UnRegisterFrameCallback();
    if (track) track->RemoveSink(sink.get());
}
}  // namespace

void PeerConnectionClient::releaseRemoteMedia() {
    std::unique_ptr<VideoSinkImplement> sink;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> sinkTrack;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> video, audio;
    {
        // The members are moved into locals, so a second call finds them empty and does nothing.
        // The locals drop their references when the function returns, after the sink is detached
        // and outside the lock, which means that freeing a track does not happen with mEventMutex
        // held.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        sink = std::move(mVideoSink);
        sinkTrack = std::move(mSinkTrack);
        video = std::move(mRemoteVideoTrack);
        audio = std::move(mRemoteAudioTrack);
        mSinkTrack = nullptr;
        mRemoteVideoTrack = nullptr;
        mRemoteAudioTrack = nullptr;
    }
    detachSink(std::move(sink), sinkTrack);
}

void PeerConnectionClient::onWindowsClosed() {
    if (PeerConnectionClientCallback* target = callback()) target->onWindowsClosed();
}

void PeerConnectionClient::onDataFrame(void* data, unsigned long value) {
    RTC_LOG(LS_INFO) << "onDataFrame++";
    // Serves two sources: frames from the local capturer and frames from the sink on the received
    // video track. The pointer is read under the lock and used after it, so a slow receiver of the
    // frame does not block the other threads.
    if (PeerConnectionClientCallback* target = callback()) target->onDataFrame(data, value);
    RTC_LOG(LS_INFO) << "onDataFrame--";
}

// ---- signalling ----

void PeerConnectionClient::OnSuccess(webrtc::SessionDescriptionInterface* description) {
    RTC_LOG(LS_INFO) << "OnSuccess++";
    std::string sdp;
    // The text is taken first, because SetLocalDescription takes ownership of the description and
    // it must not be touched afterwards.
    description->ToString(&sdp);
    const auto [peerConnection, channel, target, streamType, loopMode] = eventState();
    if (!peerConnection) {
        delete description;
        return;
    }
    const std::shared_ptr<Forwarder> forwarder = connectionForwarder();
    // The offer is set locally before its text goes up, so that the receiver's answer meets a
    // connection that has an offer to answer. Setting it is also what starts the gathering of
    // local candidates, which arrive in OnIceCandidate.
    peerConnection->SetLocalDescription(SetSdpObserver::Create(forwarder, false).get(), description);
    const CommonDataPlane::DataPlanePCType purpose = PurposeOfStreamType(streamType);
    if (loopMode) {
        RTC_LOG(LS_INFO) << "OnSuccess loop mode";
        auto answer = webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, sdp);
        if (answer) peerConnection->SetRemoteDescription(SetSdpObserver::Create(forwarder, true).get(), answer.release());
    } else if (target) {
        target->onSdpOfferReady(purpose, sdp);
    }
    RTC_LOG(LS_INFO) << "OnSuccess--";
}

void PeerConnectionClient::OnFailure(webrtc::RTCError error) {
    RTC_LOG(LS_INFO) << "OnFailure++";
    RTC_LOG(LS_ERROR) << webrtc::ToString(error.type()) << ": " << error.message();
    reportNegotiationFailure(std::string("no offer: ") + error.message());
    RTC_LOG(LS_INFO) << "OnFailure--";
}

std::shared_ptr<PeerConnectionClient::Forwarder> PeerConnectionClient::connectionForwarder() const {
    std::lock_guard<std::recursive_mutex> lock(mEventMutex);
    return mOfferForwarder;
}

void PeerConnectionClient::reportNegotiationFailure(const std::string& what) {
    PeerConnectionClientCallback* target;
    int streamType;
    {
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        // Whichever comes first counts. If an answer does not parse, the failure goes up here and
        // OnIceConnectionChange later suppresses the engine's own failed state; if the engine
        // failed first, this returns. makePeerConnection clears both flags for the next
        // connection.
        if (mFailureReported || mIceFailed) return;
        mFailureReported = true;
        target = mPeerConnectionClientCallback;
        streamType = mStreamType;
    }
    RTC_LOG(LS_ERROR) << "negotiation failed: " << what;
    if (target) target->onConnectionStateChange(PurposeOfStreamType(streamType), CommonDataPlane::kIceFailed);
}

void PeerConnectionClient::fitVideoToTheAnsweredLevel(webrtc::PeerConnectionInterface& peerConnection,
                                                      const webrtc::SessionDescriptionInterface& answer) {
    const double scale = scaleForAnsweredLevel(&answer);
    // A picture that fits leaves the senders untouched. For an answer at level 3.1 the scale is
    // about 1.5, and the engine then encodes 1920x1080 as 1280x720.
    if (scale <= 1.0) return;
    for (const auto& sender : peerConnection.GetSenders()) {
        if (sender->media_type() != cricket::MEDIA_TYPE_VIDEO) continue;
        webrtc::RtpParameters parameters = sender->GetParameters();
        for (webrtc::RtpEncodingParameters& encoding : parameters.encodings) encoding.scale_resolution_down_by = scale;
        // A refused scale is only logged, and setupSdp goes on to set the answer all the same.
        const webrtc::RTCError result = sender->SetParameters(parameters);
        if (result.ok()) {
            RTC_LOG(LS_WARNING) << "The receiver's H.264 level is below what the captured size needs: the picture is "
                                   "sent scaled down by "
                                << scale;
        } else {
            RTC_LOG(LS_ERROR) << "The picture could not be fitted to the receiver's H.264 level: " << result.message();
        }
    }
}

void PeerConnectionClient::onRemoteAnswerSet() {
    // The hook runs before mAnswerSet changes, so candidates that arrive while a test holds the
    // thread here are still put into the waiting list.
    if (mAnswerSetHook) mAnswerSetHook();
    std::vector<std::unique_ptr<webrtc::IceCandidateInterface>> early;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> peerConnection;
    {
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        // Flag and list change under one lock, the same one under which setupIce decides. A
        // candidate is therefore either in the list taken here or sees the flag set and is applied
        // directly; none is left behind in the list.
        mAnswerSet = true;
        early.swap(mEarlyCandidates);
        peerConnection = mPeerConnection;
    }
    if (!early.empty()) RTC_LOG(LS_INFO) << "onRemoteAnswerSet applying " << early.size() << " candidates kept";
    // Applied in the order of arrival and outside the lock. One that the engine refuses is logged
    // and does not keep the others from being tried.
    for (const auto& candidate : early) {
        if (!peerConnection || !peerConnection->AddIceCandidate(candidate.get()))
            RTC_LOG(LS_ERROR) << "Failed to apply the received candidate";
    }
}

void PeerConnectionClient::OnIceCandidate(const webrtc::IceCandidateInterface* candidate) {
    RTC_LOG(LS_INFO) << "OnIceCandidate++";
    RTC_LOG(LS_INFO) << "OnIceCandidate " << candidate->sdp_mline_index();
    const auto [peerConnection, channel, target, streamType, loopMode] = eventState();
    if (loopMode) {
        // The connection is its own peer in loop mode, so the candidate goes straight back into
        // it. The engine owns the candidate, here as in the normal case, so it is not deleted.
        if (!peerConnection || !peerConnection->AddIceCandidate(candidate))
            RTC_LOG(LS_WARNING) << "Failed to apply the received candidate";
        return;
    }
    const CommonDataPlane::DataPlanePCType purpose = PurposeOfStreamType(streamType);
    const std::string mid = candidate->sdp_mid();
    std::string line;
    if (!candidate->ToString(&line)) {
        RTC_LOG(LS_WARNING) << "Failed to serialize candidate";
        return;
    }
    nlohmann::json json;
    json["candidate"] = line;
    json["sdpMid"] = mid;
    json["sdpMLineIndex"] = candidate->sdp_mline_index();
    // The text is a single line such as
    // {"candidate":"candidate:...","sdpMLineIndex":0,"sdpMid":"0"}, with the keys in alphabetical
    // order. Bytes that are not valid UTF-8 are replaced; by default the library would throw, here
    // on the engine's signaling thread.
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (target) target->onIceCandidateUpdate(purpose, text);
    RTC_LOG(LS_INFO) << "OnIceCandidate--";
}

bool PeerConnectionClient::setupSdp(std::string sdp) {
    RTC_LOG(LS_INFO) << "setupSdp++";
    RTC_LOG(LS_INFO) << "setupSdp setupSdp sdp = " << maskIcePasswords(sdp);
    webrtc::SdpParseError error;
    std::unique_ptr<webrtc::SessionDescriptionInterface> answer =
        webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, sdp, &error);
    if (!answer) {
        RTC_LOG(LS_ERROR) << "Can't parse received session description message. "
                          << "SdpParseError was: " << error.description;
        // Without a connection there is no negotiation that could fail, so the caller only gets
        // false.
        if (connection()) reportNegotiationFailure("the answer does not parse");
        return false;
    }
    auto peerConnection = connection();
    if (!peerConnection) {
        RTC_LOG(LS_ERROR) << "setupSdp without a peer connection";
        return false;
    }
    // The engine makes the encoder as it sets the answer, and may encode the first picture before
    // the answer's observer runs: the scale goes on the sender first.
    fitVideoToTheAnsweredLevel(*peerConnection, *answer);
    // Ownership of the answer passes to the engine. Success is signalled later through
    // SetSdpObserver, which calls onRemoteAnswerSet; a refusal arrives there too and is reported
    // as a failed connection. True from this method thus means that the answer was handed over,
    // not that it was accepted.
    peerConnection->SetRemoteDescription(SetSdpObserver::Create(connectionForwarder(), true).get(), answer.release());
    RTC_LOG(LS_INFO) << "setupSdp--";
    return true;
}

bool PeerConnectionClient::setupIce(std::string text) {
    RTC_LOG(LS_INFO) << "setupIce++";
    RTC_LOG(LS_INFO) << "setupIce ice= " << maskIcePasswords(text);
    nlohmann::json json;
    try {
        // The library throws on malformed text. It is caught here because the text comes from the
        // receiver, and a bad candidate should cost no more than that candidate.
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        RTC_LOG(LS_INFO) << "invalid ice =  " << maskIcePasswords(text) << " error = " << e.what();
        return false;
    }
    auto member = [&](const char* key) -> const nlohmann::json* {
        // Valid JSON need not be an object: a text such as [] or 5 parses too. Each lookup then
        // gives null, which is logged as such and rejected by the check below.
        if (!json.is_object()) return nullptr;
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    };
    auto shown = [&](const char* key) {
        const nlohmann::json* value = member(key);
        return value ? maskIcePasswords(value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                     : std::string("null");
    };
    RTC_LOG(LS_INFO) << "AddIceCandidate mTargetIp = " << mTargetIp;
    RTC_LOG(LS_INFO) << "AddIceCandidate candidate = " << shown("candidate");
    RTC_LOG(LS_INFO) << "AddIceCandidate sdpMLineIndex = " << shown("sdpMLineIndex");
    RTC_LOG(LS_INFO) << "AddIceCandidate sdpMid = " << shown("sdpMid");

    const nlohmann::json* candidateMember = member("candidate");
    const nlohmann::json* midMember = member("sdpMid");
    const nlohmann::json* indexMember = member("sdpMLineIndex");
    // Accepts whole numbers from 0 to 2147483647, because the value is read as an int below and a
    // larger one would be changed by the conversion. The library keeps signed and unsigned numbers
    // apart, hence two branches: 0 passes, while -1, 3000000000 and 1.0 do not.
    const bool indexFits = indexMember && indexMember->is_number_integer() &&
                           ((indexMember->is_number_unsigned() &&
                             indexMember->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())) ||
                            (!indexMember->is_number_unsigned() && indexMember->get<int64_t>() >= 0 &&
                             indexMember->get<int64_t>() <= std::numeric_limits<int>::max()));
    if (!candidateMember || !candidateMember->is_string() || !midMember || !midMember->is_string() || !indexFits) {
        RTC_LOG(LS_ERROR) << "setupIce candidate dropped: not an object of a string \"candidate\", a string "
                             "\"sdpMid\" and an index \"sdpMLineIndex\"";
        return false;
    }
    const std::string line = candidateMember->get<std::string>();
    // This compares the address in the candidate line with the receiver's own, so candidates on
    // its other adapters are dropped. A line too short to have an address gives an empty string
    // and is dropped as well.
    if (!mTargetIp.empty() && !sameAddress(candidateAddress(line), mTargetIp)) {
        RTC_LOG(LS_ERROR) << "retrun by not target ip";
        return false;
    }
    webrtc::SdpParseError error;
    // Gives null when the line does not parse as a candidate. That case passes by the waiting list
    // and ends in the failure below.
    std::unique_ptr<webrtc::IceCandidateInterface> candidate(
        webrtc::CreateIceCandidate(midMember->get<std::string>(), indexMember->get<int>(), line, &error));
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> peerConnection;
    {
        // Whether to wait or to apply is decided under the lock that onRemoteAnswerSet takes to
        // empty the list. Read outside it, the flag could change in between, and the candidate
        // would join a list that nobody empties any more.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        peerConnection = mPeerConnection;
        if (candidate && peerConnection && !mAnswerSet) {
            // Before its answer a candidate has nothing to pair with; it goes in with the answer.
            if (mEarlyCandidates.size() >= kMaxEarlyCandidates) {
                // The list holds 64 at most, so the 65th is refused and the caller gets false;
                // those already waiting are kept.
                RTC_LOG(LS_ERROR) << "setupIce candidate dropped: " << kMaxEarlyCandidates
                                  << " candidates wait for the answer already";
                return false;
            }
            mEarlyCandidates.push_back(std::move(candidate));
            RTC_LOG(LS_INFO) << "setupIce kept until the answer is set";
            // True here means kept. Whether the engine accepts the candidate shows only when the
            // answer is set, and then only in the log.
            return true;
        }
    }
    if (!candidate || !peerConnection || !peerConnection->AddIceCandidate(candidate.get())) {
        RTC_LOG(LS_ERROR) << "Failed to apply the received candidate";
        return false;
    }
    RTC_LOG(LS_INFO) << "setupIce--";
    return true;
}

void PeerConnectionClient::OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) {
    RTC_LOG(LS_INFO) << "OnStatsDelivered++";
    // This runs inside the statistics forwarder's lock, so the destructor and releaseEngine wait
    // until the report has been handed up. The report is turned into JSON only if there is
    // somebody to receive it.
    if (PeerConnectionClientCallback* target = callback())
        target->onReceiveRTCStats(report->size() == 0 ? std::string() : report->ToJson());
    RTC_LOG(LS_INFO) << "OnStatsDelivered--";
}

void PeerConnectionClient::OnComplete(const webrtc::StatsReports& reports) {
    RTC_LOG(LS_INFO) << "OnComplete++";
    for (const webrtc::StatsReport* report : reports) {
        if (!report) continue;
        RTC_LOG(LS_INFO) << "OnCompleteStatsReports Type:" << report->TypeToString();
        for (const auto& [name, value] : report->values())
            RTC_LOG(LS_INFO) << "OnCompleteStatsReports " << value->display_name() << "=" << value->ToString();
    }
    RTC_LOG(LS_INFO) << "OnComplete--";
}

// ---- connection events ----

void PeerConnectionClient::OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) {
    RTC_LOG(LS_INFO) << "OnSignalingChange++";
    RTC_LOG(LS_INFO) << "OnSignalingChange--";
}
void PeerConnectionClient::OnAddStream(rtc::scoped_refptr<webrtc::MediaStreamInterface>) {
    RTC_LOG(LS_INFO) << "OnAddStream++";
    RTC_LOG(LS_INFO) << "OnAddStream--";
}
void PeerConnectionClient::OnRemoveStream(rtc::scoped_refptr<webrtc::MediaStreamInterface>) {
    RTC_LOG(LS_INFO) << "OnRemoveStream++";
    RTC_LOG(LS_INFO) << "OnRemoveStream--";
}
void PeerConnectionClient::OnRenegotiationNeeded() {
    // No new offer follows from this event. Adding the tracks raises it too, and
    // makePeerConnection asks for the connection's one offer itself once they are in place.
    RTC_LOG(LS_INFO) << "OnRenegotiationNeeded++";
    RTC_LOG(LS_INFO) << "OnRenegotiationNeeded--";
}
void PeerConnectionClient::OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) {
    RTC_LOG(LS_INFO) << "OnIceGatheringChange++";
    RTC_LOG(LS_INFO) << "OnIceGatheringChange--";
}
void PeerConnectionClient::OnIceConnectionReceivingChange(bool) {
    RTC_LOG(LS_INFO) << "OnIceConnectionReceivingChange++";
    RTC_LOG(LS_INFO) << "OnIceConnectionReceivingChange--";
}
void PeerConnectionClient::OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface>) {
    // The received track and its sink stay in the client; releaseRemoteMedia lets go of them at a
    // stop or a cleanup.
    RTC_LOG(LS_INFO) << "OnRemoveTrack++";
    RTC_LOG(LS_INFO) << "OnRemoveTrack--";
}

void PeerConnectionClient::OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) {
    RTC_LOG(LS_INFO) << "OnIceConnectionChange++";
    const EventState current = eventState();
    PeerConnectionClientCallback* target = current.callback;
    const int streamType = current.streamType;
    if (!target) {
        RTC_LOG(LS_INFO) << "OnIceConnectionChangemPeerConnectionClientCallback is null, return";
        return;
    }
    if (state == webrtc::PeerConnectionInterface::kIceConnectionFailed) {
        // A failed negotiation went up as this state already: the connection fails once.
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        if (mFailureReported) {
            RTC_LOG(LS_INFO) << "OnIceConnectionChange failed, reported already";
            return;
        }
        // From now on reportNegotiationFailure stays silent for this connection, as the failed
        // state goes up just below. It is set only when there is a callback to receive that state.
        mIceFailed = true;
    }
    // The state is passed on by number, so DataPlanConnectionState has to keep the engine's order,
    // from new as 0 to closed as 6. The call is made after the lock is released.
    target->onConnectionStateChange(PurposeOfStreamType(streamType),
                                    static_cast<CommonDataPlane::DataPlanConnectionState>(state));
    RTC_LOG(LS_INFO) << "OnIceConnectionChange--";
}

void PeerConnectionClient::OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) {
    RTC_LOG(LS_INFO) << "OnDataChannel++";
    if (!channel) return;
    // The thumbnails come on the receiver's "FileSharing" channel, one per connection: a channel of
    // another name, or a second one, would interleave its messages with that channel's files in the
    // one reassembly. They are left unobserved.
    const std::string label = channel->label();
    {
        std::lock_guard<std::recursive_mutex> lock(mEventMutex);
        if (label != "FileSharing" || mReceiverChannelAdopted) {
            RTC_LOG(LS_WARNING) << "OnDataChannel channel \"" << label << "\" not adopted: "
                                << (label != "FileSharing" ? "not the thumbnail channel" : "the receiver's channel is adopted already");
            return;
        }
        // Checked and set under one lock, and cleared only for a new connection, so the first
        // channel with the right name stays the adopted one even after it closes. It takes the
        // place of the client's own channel in mDataChannel; that one ends when the connection is
        // closed.
        mReceiverChannelAdopted = true;
        mDataChannel = channel;
    }
    // Registered after the lock is released, since the call may wait for an engine thread.
    // Messages then arrive in OnMessage and state changes in OnStateChange.
    channel->RegisterObserver(this);
    RTC_LOG(LS_INFO) << "OnDataChannel--";
}

void PeerConnectionClient::OnStateChange() {
    RTC_LOG(LS_INFO) << "OnStateChange+++";
    const EventState current = eventState();
    PeerConnectionClientCallback* target = current.callback;
    const int streamType = current.streamType;
    const rtc::scoped_refptr<webrtc::DataChannelInterface>& channel = current.dataChannel;
    if (!target) {
        RTC_LOG(LS_INFO) << "OnStateChangemPeerConnectionClientCallback is null, return";
        return;
    }
    // The channel may have gone with the connection (deletePeerConnection) while this event waited.
    if (!channel) {
        RTC_LOG(LS_INFO) << "OnStateChange no data channel any more";
        return;
    }
    // This is the channel's state at the time of reading, which may already be later than the
    // change that raised the event. It is converted by number, from connecting as 0 to closed as
    // 3.
    const int state = static_cast<int>(channel->state());
    RTC_LOG(LS_INFO) << "OnStateChange data channel state= " << state;
    target->onDataChannelStateChange(PurposeOfStreamType(streamType),
                                     static_cast<CommonDataPlane::DataPlaneDataChannelState>(state));
    RTC_LOG(LS_INFO) << "OnStateChange---";
}

void PeerConnectionClient::OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                                      const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>&) {
    RTC_LOG(LS_INFO) << "OnAddTrack++";
    const int streamType = eventState().streamType;
    // The receiver's own track: the streams that came with it may be none, or hold other tracks.
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = receiver ? receiver->track() : nullptr;
    // Only type 10 offered to receive media, so tracks on other connections are neither kept nor
    // enabled.
    if (streamType != 10 || !track) {
        RTC_LOG(LS_INFO) << "OnAddTrack--";
        return;
    }
    const std::string kind = track->kind();
    if (kind == webrtc::MediaStreamTrackInterface::kVideoKind) {
        RTC_LOG(LS_INFO) << "OnAddTrack add video track";
        VideoSinkImplement::FrameCallback frameCallback = [this](void* data, unsigned long value) {
            onDataFrame(data, value);
        };
        track->set_enabled(true);
        auto sink = std::make_unique<VideoSinkImplement>(std::move(frameCallback));
        // The cast relies on the kind checked above: a track that calls itself video implements
        // the video interface.
        rtc::scoped_refptr<webrtc::VideoTrackInterface> video(static_cast<webrtc::VideoTrackInterface*>(track.get()));
        // The track gets a plain pointer to the sink, which therefore has to stay alive until
        // RemoveSink. Moving it into mVideoSink does not change its address. Frames can arrive
        // from here on, before the sink is stored.
        video->AddOrUpdateSink(sink.get(), rtc::VideoSinkWants());
        std::unique_ptr<VideoSinkImplement> earlierSink;
        rtc::scoped_refptr<webrtc::VideoTrackInterface> earlierTrack;
        {
            // Sink and track are swapped together, so that the pair taken out belongs together and
            // RemoveSink is called on the track the old sink was added to. The detaching waits for
            // the video thread and so comes after the lock.
            std::lock_guard<std::recursive_mutex> lock(mEventMutex);
            earlierSink = std::move(mVideoSink);
            earlierTrack = std::move(mSinkTrack);
            mVideoSink = std::move(sink);
            mSinkTrack = video;
            mRemoteVideoTrack = track;
        }
        // A second received video track replaces the first: its sink is detached and freed.
        detachSink(std::move(earlierSink), earlierTrack);
        RTC_LOG(LS_INFO) << "OnAddTrack add VIDEO track";
    } else if (kind == webrtc::MediaStreamTrackInterface::kAudioKind) {
        {
            std::lock_guard<std::recursive_mutex> lock(mEventMutex);
            mRemoteAudioTrack = track;
        }
        track->set_enabled(true);
        RTC_LOG(LS_INFO) << "OnAddTrack add audio track";
    }
    RTC_LOG(LS_INFO) << "OnAddTrack--";
}

void PeerConnectionClient::OnMessage(const webrtc::DataBuffer& buffer) {
    // The bytes belong to the engine's buffer, and the binary flag goes along to tell binary
    // messages from text. When the receiver has a batch of thumbnails ready, it calls the function
    // given to it in the constructor, which leads to onModerationThumbnail.
    mThumbnailReceiver->OnMessage(buffer.data.data<char>(), buffer.size(), buffer.binary);
}

}  // namespace DataPlaneWebrtc
