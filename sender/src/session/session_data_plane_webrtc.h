// The session controller's data plane on the real one: CommonDataPlane::DataPlane behind the
// SessionDataPlane seam. Kept out of sender_session, which stays free of WebRTC for the sanitizer
// builds; the application links this one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data_plane/data_plane.h"
#include "session/session_data_plane.h"

namespace Sender {

class WebrtcSessionDataPlane : public SessionDataPlane, private CommonDataPlane::DataPlane::DataPlaneCallback {
public:
    // log: where the data plane's lines go (null: standard output).
    explicit WebrtcSessionDataPlane(LogFunction log);
    // Unregisters from the facade first: no relay reaches this object while it goes.
    ~WebrtcSessionDataPlane() override;

    void registercallback(Callback* callback) override;
    int init() override;
    void deinit() override;
    void setupTargetIp(int channel, std::string ip) override;
    int open(int channel) override;
    void setupStreaming(int streamType, int windowId, bool loopMode) override;
    int start(int channel) override;
    bool setup(int channel, int kind, std::string data) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void suspend(int channel) override;
    void continueStreaming(int channel) override;
    void getStats(int channel) override;
    int stop(int channel) override;
    int close(int channel) override;

    CommonDataPlane::DataPlane& facade() { return mDataPlane; }

private:
    // The facade's relays (engine threads), passed on to the session controller.
    void onDataPlaneIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose, std::string candidate) override;
    void onDataPlaneSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) override;
    void onDataPlaneConnectionStateChange(CommonDataPlane::DataPlanePCType purpose,
                                          CommonDataPlane::DataPlanConnectionState state) override;
    void onDataPlaneDataChannelStateChange(CommonDataPlane::DataPlanePCType purpose,
                                           CommonDataPlane::DataPlaneDataChannelState state) override;
    void onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void onDataPlaneWindowsClosed() override;
    void onDataFrame(void* pixelBuffer, unsigned long timestamp) override;
    void onReceiveRTCStats(std::string stats) override;

    CommonDataPlane::DataPlane mDataPlane;
    // Written only while the facade has no callback registered, so a relay never sees it change.
    Callback* mCallback = nullptr;
};

// Makes the real data plane for SessionController::setDataPlaneFactory.
SessionDataPlaneFactory webrtcSessionDataPlaneFactory();

}  // namespace Sender
