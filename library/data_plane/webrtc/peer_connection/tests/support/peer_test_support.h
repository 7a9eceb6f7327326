// What the peer connection tests share: a recording log function, a far peer built on the media
// engine alone (the answerer the receiver would be), an offer read back into its sections, and a
// screen that shows a frame counter the far side reads back.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/media_stream_interface.h"
#include "api/peer_connection_interface.h"
#include "api/video/video_frame.h"
#include "api/video/video_sink_interface.h"
#include "peer_connection/peer_connection_client_callback.h"
#include "rtc_base/thread.h"

namespace pctest {

// ---- the application log ----

// A DataPlaneLogFunction that keeps each call's format and the line it formats to.
void recordLine(std::string format, ...);
struct RecordedLine {
    std::string format;
    std::string text;
};
std::vector<RecordedLine> recorded();
int recordedContaining(const std::string& text);
bool waitForRecorded(const std::string& text, int count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10));
void clearRecorded();

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// ---- what the client reports ----

class RecordingCallback : public DataPlaneWebrtc::PeerConnectionClientCallback {
public:
    void onSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) override;
    void onConnectionStateChange(CommonDataPlane::DataPlanePCType purpose, CommonDataPlane::DataPlanConnectionState state) override;
    void onIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose, std::string candidate) override;
    void onDataChannelStateChange(CommonDataPlane::DataPlanePCType, CommonDataPlane::DataPlaneDataChannelState) override {}
    void onModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData>) override {}
    void onWindowsClosed() override;
    void onDataFrame(void*, unsigned long) override {}
    void onReceiveRTCStats(std::string stats) override;

    bool waitForOffer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForCandidates(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForStats(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, std::string>> offers;
    std::vector<std::pair<int, std::string>> candidates;
    std::vector<std::string> stats;
    std::vector<std::pair<int, int>> states;  // purpose, ICE state
    std::atomic<int> windowsClosed{0};
};

// ---- an offer read back ----

struct MediaSection {
    std::string kind;       // "audio", "video", "application"
    std::string direction;  // "sendonly", "sendrecv", ...
    std::vector<std::string> codecs;          // rtpmap names
    std::vector<std::string> h264Profiles;    // profile-level-ids of the H264 payloads
    std::vector<std::string> msidStreams;     // stream ids of a=msid lines
    std::string setup;                        // a=setup value
    bool hasFingerprint = false;
};
std::vector<MediaSection> readSections(const std::string& sdp);

// ---- the far side ----

// Reads the counter the screen shows (16 bits as 48x48 blocks along the top edge).
int readCounter(const webrtc::VideoFrame& frame);

class FarVideo : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame& frame) override;
    int frames();
    int fullSizeFrames();
    std::vector<int> counters();
    bool waitForFrames(int n, std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mFrames = 0, mFullSize = 0;
    std::vector<int> mCounters;
};

class FarAudio : public webrtc::AudioTrackSinkInterface {
public:
    void OnData(const void* data, int bitsPerSample, int sampleRate, size_t channels, size_t frames) override;
    // The strongest frequency of the first channel over the last `seconds` received (0 if silent).
    double dominantHz(double seconds = 1.0);
    double rms(double seconds = 1.0);
    int sampleRate();
    size_t samples();

private:
    std::mutex mMutex;
    std::vector<int16_t> mSamples;
    int mRate = 48000;
};

// The receiver's half on the engine alone: answers an offer, trickles its candidates, decodes with
// the engine's built-in decoders and keeps what it receives.
class FarPeer : public webrtc::PeerConnectionObserver {
public:
    // loopback: use the loopback adapters (for a sender that connects to 127.0.0.1).
    FarPeer();
    ~FarPeer() override;

    // Applies the offer, answers it; the answer's SDP text ("" on failure).
    std::string answer(const std::string& offerSdp);
    // Every candidate gathered so far as the client's JSON form.
    std::vector<std::string> candidatesJson();
    bool waitForCandidates(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // A candidate of ours in its JSON form, applied to the far side.
    bool addCandidateJson(const std::string& json);
    webrtc::PeerConnectionInterface::IceConnectionState iceState() const { return mIceState.load(); }
    bool waitForConnected(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void close();

    FarVideo video;
    FarAudio audio;

    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
    void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override { mIceState = state; }
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override;
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override;

private:
    std::unique_ptr<rtc::Thread> mNetwork, mWorker, mSignaling;
    rtc::scoped_refptr<webrtc::AudioDeviceModule> mAdm;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> mFactory;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> mPc;
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> mVideoTrack, mAudioTrack;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCandidates;
    std::atomic<webrtc::PeerConnectionInterface::IceConnectionState> mIceState{
        webrtc::PeerConnectionInterface::kIceConnectionNew};
};

// ---- the screen ----

// Draws, on the X display of $DISPLAY, a frame counter along the top edge and a moving pattern,
// from its own thread, until destroyed.
class CounterScreen {
public:
    CounterScreen();
    ~CounterScreen();
    bool ok() const { return mOk; }
    int counter() const { return mCounter.load(); }
    // When the counter was on the screen (CLOCK_MONOTONIC ns, after the X server drew it), -1 if
    // never; counters wrap at 16 bits, the latest drawing counts.
    int64_t drawnNs(int counter);

private:
    struct State;
    std::unique_ptr<State> mState;
    std::atomic<int> mCounter{0};
    bool mOk = false;
};

}  // namespace pctest

namespace pctest {
// Points libpulse at a server that does not exist, so a test never reaches a sound server of the
// machine: the audio device module then fails its Init and the call carries no sound.
void noSoundServer();
}  // namespace pctest
