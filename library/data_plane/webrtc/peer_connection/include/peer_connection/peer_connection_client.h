// One peer connection to the receiver at a time, for one purpose: its tracks (or the "FileSharing"
// data channel), the SDP offer it makes and the answer and candidates it applies. Made and deleted by
// PeerConnectionClientFactory; configured and driven by the data plane facade.
//
// Threads: the configuration, start/stop, signalling and control calls come from the facade's
// caller; the engine calls the observer operations on its signaling thread; cleanAVDevices runs on
// the engine's worker thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/peer_connection_interface.h"
#include "api/stats/rtc_stats_collector_callback.h"
#include "modules/desktop_capture/desktop_capture_options.h"
#include "modules/desktop_capture/desktop_capturer.h"
#include "peer_connection/peer_connection_client_callback.h"
#include "rtc_base/thread.h"

namespace DataPlaneWebrtc {

class MacDesktopCapturer;
class ThumbnailReceiver;
class VideoSinkImplement;

// The purpose a stream type reports with: 10 meeting, 11 moderation, everything else streaming.
CommonDataPlane::DataPlanePCType PurposeOfStreamType(int streamType);

class PeerConnectionClient : public webrtc::PeerConnectionObserver,
                             public webrtc::DataChannelObserver,
                             public webrtc::StatsObserver {
public:
    // Makes the engine's desktop capturer of a stream type (1 and 10 screens, 2 windows); null for
    // none. Tests put a scripted one in its place.
    using DesktopCapturerFactory =
        std::function<std::unique_ptr<webrtc::DesktopCapturer>(int streamType, const webrtc::DesktopCaptureOptions&)>;

    // workerThread: the engine's worker thread, where the capturer is started.
    PeerConnectionClient(rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> peerConnectionFactory,
                         rtc::Thread* workerThread);
    // Closes a connection still open, so that the engine calls nothing of this client afterwards.
    ~PeerConnectionClient() override;

    void init();
    // The receiver's address: only its candidates on that address are applied, and a loopback
    // address lets the connection use the loopback adapters.
    void setupTargetIp(const std::string& address);
    void registerCallback(PeerConnectionClientCallback* callback);
    void setStreamType(int type, int windowId, bool loopMode);
    // False when no connection could be made: reported as a failed connection as well.
    bool startStreaming();
    void stopStreaming();
    bool createPeerConnection(bool withTracks);
    // A test path that never connects: the connection's own offer is set as its answer and its own
    // candidates are added to it, but the engine refuses an offer as an answer (it offers both DTLS
    // roles, and DTLS cannot be turned off), so the connection reports itself failed. Nothing of the
    // negotiation goes up; what it exercises is the offer, the tracks and the gathering.
    bool createPeerConnectionForLoop();
    void deletePeerConnection();

    // Media (on the caller's thread unless said).
    void addTrack(int type);
    void pauseProjection();
    void resumeProjection();
    void suspendStreaming();
    void continueStreaming();
    void cleanAVDevices();  // on the engine's worker thread
    void getStats();
    void onWindowsClosed();                             // the capturer's thread
    void onDataFrame(void* data, unsigned long value);  // the received-video thread

    // Signalling: what the receiver sends back. False when the text could not be used, with a log
    // line; an answer that does not parse, or that the connection refuses, is reported as a failed
    // connection. A candidate that comes before the answer is kept and applied once the answer is
    // set.
    bool setupSdp(std::string sdp);
    bool setupIce(std::string candidateJson);

    // The engine's answers, forwarded by the small observers below (signaling thread).
    void OnSuccess(webrtc::SessionDescriptionInterface* description);
    void OnFailure(webrtc::RTCError error);
    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report);

    // webrtc::PeerConnectionObserver (signaling thread).
    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState state) override;
    void OnAddStream(rtc::scoped_refptr<webrtc::MediaStreamInterface> stream) override;
    void OnRemoveStream(rtc::scoped_refptr<webrtc::MediaStreamInterface> stream) override;
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override;
    void OnRenegotiationNeeded() override;
    void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override;
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override;
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override;
    void OnIceConnectionReceivingChange(bool receiving) override;
    void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                    const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>& streams) override;
    void OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) override;
    // webrtc::DataChannelObserver
    void OnStateChange() override;
    void OnMessage(const webrtc::DataBuffer& buffer) override;
    // webrtc::StatsObserver: a legacy report, only logged.
    void OnComplete(const webrtc::StatsReports& reports) override;
    // A reference the engine takes does not own the client: the factory does.
    void AddRef() const override {}
    rtc::RefCountReleaseStatus Release() const override { return rtc::RefCountReleaseStatus::kOtherRefsRemained; }

    // The factory's deinit: close the connection and let go of the engine's factory while the
    // engine's threads still run. The client stays, inert, until it is deleted.
    void releaseEngine();

    // For tests.
    void setDesktopCapturerFactoryForTesting(DesktopCapturerFactory factory) { mDesktopCapturerFactory = std::move(factory); }
    // Runs on the signaling thread once the receiver's answer is set, before the client goes on
    // with it: a test holds the signalling up there as a loaded machine does. Set before the answer.
    void setAnswerSetHookForTesting(std::function<void()> hook) { mAnswerSetHook = std::move(hook); }
    int windowId() const { return mWindowId; }
    int streamType() const { return mStreamType; }
    // The connection, the data channel and the received tracks are replaced and let go of on other
    // threads (a stop on the caller's; the receiver's channel and tracks on the signalling thread):
    // each is handed out as a reference taken under the lock, which keeps it alive for as long as the
    // caller holds it.
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> peerConnection() const { return connection(); }
    webrtc::VideoTrackInterface* videoTrack() const { return mVideoTrack.get(); }
    webrtc::AudioTrackInterface* audioTrack() const { return mAudioTrack.get(); }
    MacDesktopCapturer* desktopCapturer() const { return mMacDesktopCapturer; }
    rtc::scoped_refptr<webrtc::DataChannelInterface> dataChannel() const;
    bool loopMode() const { return mLoopMode; }
    VideoSinkImplement* videoSink() const;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> remoteVideoTrack() const;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> remoteAudioTrack() const;

private:
    // Hands one kind of the engine's answers (offers, statistics) to the client while it is
    // attached; detached when the client goes or changes connection, so that a late answer, which
    // the engine may deliver at any time, reaches nothing.
    class Forwarder;
    class OfferObserver;
    class SetSdpObserver;
    class StatsCallback;
    // The current connection's negotiation failed (no connection, no offer, a description refused,
    // an answer that does not parse): passed up once per connection as the failed ICE state.
    void reportNegotiationFailure(const std::string& what);
    // The receiver's answer is the remote description now: the candidates it sent before go in
    // (signaling thread).
    void onRemoteAnswerSet();
    // The receiver's answer names the H.264 level it takes: a captured picture too large for that
    // level is scaled down by the engine before it is encoded. Called before the answer is set, so
    // that no picture is ever encoded at the captured size for a receiver that cannot take it.
    void fitVideoToTheAnsweredLevel(webrtc::PeerConnectionInterface& peerConnection,
                                    const webrtc::SessionDescriptionInterface& answer);
    std::shared_ptr<Forwarder> connectionForwarder() const;
    bool makePeerConnection(bool withTracks, const webrtc::PeerConnectionInterface::RTCOfferAnswerOptions& offerOptions);
    bool selectVideoSource(int type, const webrtc::DesktopCaptureOptions& options);
    // What an event needs of the client, read together under mEventMutex.
    struct EventState {
        rtc::scoped_refptr<webrtc::PeerConnectionInterface> peerConnection;
        rtc::scoped_refptr<webrtc::DataChannelInterface> dataChannel;
        PeerConnectionClientCallback* callback;
        int streamType;
        bool loopMode;
    };
    EventState eventState() const;
    PeerConnectionClientCallback* callback() const;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> connection() const;
    // Takes the sink and the received tracks out of the client; then detaches and frees the sink
    // outside the lock (detaching waits for the engine's video thread, which may be calling in).
    void releaseRemoteMedia();

    bool mLoopMode = false;
    int mWindowId = 0;
    int mStreamType = 0;
    PeerConnectionClientCallback* mPeerConnectionClientCallback = nullptr;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> mPeerConnection;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> mPeerConnectionFactory;
    rtc::Thread* mWorkerThread;
    MacDesktopCapturer* mMacDesktopCapturer = nullptr;
    std::unique_ptr<webrtc::DesktopCapturer> mScreenCapturer;
    bool mPortalCapture = false;  // mScreenCapturer reads the screen-cast portal's stream
    // The capturer made for the video track, held until the track takes it.
    rtc::scoped_refptr<MacDesktopCapturer> mVideoCapturer;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> mVideoTrack;
    rtc::scoped_refptr<webrtc::AudioTrackInterface> mAudioTrack;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> mRemoteVideoTrack;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> mRemoteAudioTrack;
    // Owned; attached to mSinkTrack, the received video track it was added to.
    std::unique_ptr<VideoSinkImplement> mVideoSink;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> mSinkTrack;
    rtc::scoped_refptr<webrtc::DataChannelInterface> mDataChannel;
    std::string mTargetIp;
    DesktopCapturerFactory mDesktopCapturerFactory;
    std::function<void()> mAnswerSetHook;
    // Where the current connection's offer and its descriptions being set (under mEventMutex), and
    // this client's statistics requests, answer.
    std::shared_ptr<Forwarder> mOfferForwarder;
    std::shared_ptr<Forwarder> mStatsForwarder;
    std::unique_ptr<ThumbnailReceiver> mThumbnailReceiver;
    // The engine's signaling and video threads read the callback, the stream type, the connection,
    // the data channel, the received tracks and the sink while the caller's thread stops or cleans
    // the client: each side reads or swaps them under this lock, and calls out only after letting
    // it go (a call into the engine may wait for the very thread that is raising an event).
    mutable std::recursive_mutex mEventMutex;
    // The current connection's negotiation, under mEventMutex: whether the answer is set, whether a
    // failure went up (ours or the engine's: only one of them does), and the receiver's candidates
    // that came before its answer.
    bool mAnswerSet = false;
    bool mFailureReported = false;
    bool mIceFailed = false;  // the engine reported the failed state itself
    // Whether the receiver's "FileSharing" channel of this connection has been adopted.
    bool mReceiverChannelAdopted = false;
    std::vector<std::unique_ptr<webrtc::IceCandidateInterface>> mEarlyCandidates;
    // A receiver has a handful of candidates; more before its answer are dropped.
    static constexpr size_t kMaxEarlyCandidates = 64;
};

}  // namespace DataPlaneWebrtc
