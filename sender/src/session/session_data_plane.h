// What the session controller does with the data plane, by the data plane facade's operations. The
// facade implements it; the tests put a recording stand-in in its place. The data plane takes no
// lock: its callers keep to the call order (setupTargetIp, open, setupStreaming, start, setup for
// each answer and candidate; stop, close at the end).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/message_handler.h"
#include "thumbnail/thumbnail_data.h"

namespace Sender {

class SessionDataPlane {
public:
    // Peer connections by purpose.
    enum Channel : int { kStreaming = 0, kModeration = 1, kMeeting = 2 };
    // The WebRTC ICE connection state as it stands.
    enum IceState : int { kNew = 0, kChecking = 1, kConnected = 2, kCompleted = 3, kFailed = 4, kDisconnected = 5, kClosed = 6 };
    // setup's kinds of text from the receiver.
    enum SetupKind : int { kRemoteCandidate = 0, kRemoteAnswer = 1 };

    // Called synchronously on WebRTC threads.
    class Callback {
    public:
        virtual void onDataPlaneIceCandidateUpdate(int channel, std::string candidateJson) = 0;
        virtual void onDataPlaneSdpOfferReady(int channel, std::string sdp) = 0;
        virtual void onDataPlaneConnectionStateChange(int channel, int iceState) = 0;
        // 0 connecting, 1 open, 2 closing, 3 closed.
        virtual void onDataPlaneDataChannelStateChange(int channel, int state) = 0;
        // The moderator's thumbnails of one answer, in arrival order; the callee owns the buffers.
        virtual void onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) = 0;
        // Once, when the captured window is gone for good.
        virtual void onDataPlaneWindowsClosed() = 0;
        // One received meeting frame, on the receiving sink's thread; the buffer is not kept.
        virtual void onDataFrame(void* pixelBuffer, unsigned long timestamp) = 0;
        virtual void onReceiveRTCStats(std::string statsJson) = 0;

    protected:
        ~Callback() = default;
    };

    virtual ~SessionDataPlane() = default;
    // Installs (or with null removes) the callback, not owned.
    virtual void registercallback(Callback* callback) = 0;
    virtual int init() = 0;
    virtual void deinit() = 0;
    // One receiver address for every peer connection opened later.
    virtual void setupTargetIp(int channel, std::string ip) = 0;
    virtual int open(int channel) = 0;
    // The channel follows the stream type: 10 meeting, 11 moderation, any other streaming.
    virtual void setupStreaming(int streamType, int windowId, bool loopMode) = 0;
    // Builds the peer connection and makes the offer (reported through the callback).
    virtual int start(int channel) = 0;
    // False when the kind is unknown; true once the text is handed on.
    virtual bool setup(int channel, int kind, std::string data) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void suspend(int channel) = 0;
    virtual void continueStreaming(int channel) = 0;
    virtual void getStats(int channel) = 0;
    virtual int stop(int channel) = 0;
    virtual int close(int channel) = 0;
};

// Makes the data plane with the log function it writes through; null when it cannot be made.
using SessionDataPlaneFactory = std::function<std::unique_ptr<SessionDataPlane>(LogFunction log)>;

}  // namespace Sender
