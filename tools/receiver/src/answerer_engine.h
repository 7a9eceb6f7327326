// MediaAnswerer on the media engine (see media_answerer.h). Kept apart from the Qt code: Qt's
// keyword macros break the engine's headers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/peer_connection_interface.h"
#include "api/task_queue/task_queue_factory.h"
#include "media_options.h"
#include "rtc_base/thread.h"

namespace testreceiver {

class FrameRecorder;

class AnswererEngine {
public:
    using Send = std::function<void(const std::string& sdp, const std::string& ice)>;

    AnswererEngine(const MediaOptions& options, int clientId, int sessionId, bool loopbackOnly, Send send);
    ~AnswererEngine();
    AnswererEngine(const AnswererEngine&) = delete;
    AnswererEngine& operator=(const AnswererEngine&) = delete;

    bool ready() const { return mFactory != nullptr; }
    void answerOffer(const std::string& sdp);
    void addCandidate(const std::string& json);
    // Messages for the "FileSharing" channel this end opens on a connection whose offer carries
    // only m=application; sent in order once the channel is open (queued until then).
    void sendOnChannel(std::vector<std::pair<std::string, bool>> messages);

    long framesDecoded() const;

    // The engine's reports, on the signalling thread (through the observers' guard).
    void onOfferSet(bool ok, const std::string& error);
    void onAnswerCreated(webrtc::SessionDescriptionInterface* answer);
    void onCandidate(const webrtc::IceCandidateInterface* candidate);
    void onGatheringComplete();
    void onIceState(webrtc::PeerConnectionInterface::IceConnectionState state);
    void onChannelState();
    void onTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver);
    // The inbound RTP packets of each kind so far (--print-arrivals).
    void onArrivals(uint64_t audioPackets, uint64_t videoPackets);
    // A line on standard output, "media client=C session=S: text".
    void say(const std::string& text) const;

private:
    class Observer;
    class ChannelObserver;
    struct Guard;

    void sendCandidate(const std::string& json);
    // --print-arrivals: asks the connection for its statistics now and again 100 ms on.
    void pollArrivals();
    void flushChannel();

    const MediaOptions& mOptions;
    const int mClientId, mSessionId;
    const bool mLoopbackOnly;
    Send mSend;
    std::unique_ptr<FrameRecorder> mFrames;
    std::unique_ptr<Observer> mObserver;
    std::shared_ptr<Guard> mGuard;
    std::unique_ptr<webrtc::TaskQueueFactory> mTaskQueueFactory;
    std::unique_ptr<rtc::Thread> mNetwork, mWorker, mSignaling;
    bool mThreadsStarted = false;
    rtc::scoped_refptr<webrtc::AudioDeviceModule> mAudioDevice;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> mFactory;

    // Signalling thread only.
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> mConnection;
    rtc::scoped_refptr<webrtc::VideoTrackInterface> mRemoteVideo;
    std::vector<std::string> mKindsToSend;  // media the offer asks the receiver for (a meeting)
    std::string mHeldAnswer;                // before-answer: the answer waits for the candidates
    std::vector<std::string> mHeldCandidates;
    bool mAnswerSent = false;
    bool mWrongShapesSent = false;
    bool mCandidateTextsSent = false;
    bool mWithChannel = false;  // the offer carries a data channel section
    std::unique_ptr<ChannelObserver> mChannelObserver;
    rtc::scoped_refptr<webrtc::DataChannelInterface> mChannel;
    std::vector<std::pair<std::string, bool>> mChannelQueue;
    bool mCallDropped = false;
    bool mArrivalsPolled = false;
    uint64_t mAudioPackets = 0, mVideoPackets = 0;
};

}  // namespace testreceiver
