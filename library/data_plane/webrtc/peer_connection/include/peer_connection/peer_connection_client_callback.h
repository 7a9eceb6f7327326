// What a peer connection client reports upward (to the data plane facade) and the numbers it
// reports with. Each operation is called synchronously on the engine thread that raised it.
#pragma once

#include <string>
#include <vector>

namespace DataPlaneWebrtc {
struct ThumbnailData;  // one moderation thumbnail: the thumbnail channel's record
}

namespace CommonDataPlane {

// The purpose of a connection; derived from the client's stream type.
enum DataPlanePCType : int { kStreaming = 0, kModeration = 1, kMeeting = 2 };

// The engine's ICE connection states and data channel states, passed up unchanged.
enum DataPlanConnectionState : int {
    kIceNew = 0, kIceChecking, kIceConnected, kIceCompleted, kIceFailed, kIceDisconnected, kIceClosed
};
enum DataPlaneDataChannelState : int { kChannelConnecting = 0, kChannelOpen, kChannelClosing, kChannelClosed };

}  // namespace CommonDataPlane

namespace DataPlaneWebrtc {

class PeerConnectionClientCallback {
public:
    // Signaling thread: the offer is the local description now; send its SDP text to the receiver.
    virtual void onSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) = 0;
    // Signaling thread.
    virtual void onConnectionStateChange(CommonDataPlane::DataPlanePCType purpose,
                                         CommonDataPlane::DataPlanConnectionState state) = 0;
    // Signaling thread: one local candidate as {"candidate","sdpMLineIndex","sdpMid"} JSON.
    virtual void onIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose, std::string candidate) = 0;
    // Signaling thread.
    virtual void onDataChannelStateChange(CommonDataPlane::DataPlanePCType purpose,
                                          CommonDataPlane::DataPlaneDataChannelState state) = 0;
    // Signaling thread.
    virtual void onModerationThumbnail(std::vector<ThumbnailData> thumbnails) = 0;
    // The capturer's thread: the shared window is gone and capture has stopped.
    virtual void onWindowsClosed() = 0;
    // The received-video thread: the sink's PixelBufferRef address and the engine clock in ns.
    virtual void onDataFrame(void* data, unsigned long value) = 0;
    // Signaling thread: a statistics report as JSON text (empty for an empty report).
    virtual void onReceiveRTCStats(std::string stats) = 0;
    virtual ~PeerConnectionClientCallback() {}
};

}  // namespace DataPlaneWebrtc
