/*
 * Adapts the session controller's data plane interface to CommonDataPlane::DataPlane. Calls going
 * down have their channel number cast to the facade's enum, and most outcomes become 1 or 0.
 * Events coming up arrive here on engine threads and go on to mCallback if one is set. That
 * pointer has no lock: registercallback changes it while the facade has no callback, and the
 * relays depend on that order.
 */
#include "session/session_data_plane_webrtc.h"

namespace Sender {

namespace {
// The number is cast unchecked, so Channel and DataPlanePCType must number the purposes alike:
// kModeration goes down as value 1.
CommonDataPlane::DataPlanePCType purpose(int channel) { return static_cast<CommonDataPlane::DataPlanePCType>(channel); }
}  // namespace

WebrtcSessionDataPlane::WebrtcSessionDataPlane(LogFunction log) : mDataPlane(log) {}

// The body runs before the members are destroyed, so mDataPlane is still whole when it drops its
// pointer to this object.
WebrtcSessionDataPlane::~WebrtcSessionDataPlane() { mDataPlane.registercallback(nullptr); }

void WebrtcSessionDataPlane::registercallback(Callback* callback) {
    // The facade waits for relays still in flight to the adapter before it returns, so the
    // controller's callback is swapped while none can read it.
    mDataPlane.registercallback(nullptr);
    mCallback = callback;
    // Registered after mCallback is written, so the first relay finds the new receiver. With null
    // the facade stays without a callback and relays end there.
    if (callback) mDataPlane.registercallback(this);
}

int WebrtcSessionDataPlane::init() {
    mDataPlane.init();
    // 1 is also the success value of open, start, stop and close.
    return 1;
}
void WebrtcSessionDataPlane::deinit() { mDataPlane.deinit(); }
void WebrtcSessionDataPlane::setupTargetIp(int channel, std::string ip) { mDataPlane.setupTargetIp(purpose(channel), std::move(ip)); }
// Nonzero is success here, the reverse of the WCPSource requests, where 0 is success.
int WebrtcSessionDataPlane::open(int channel) { return mDataPlane.open(purpose(channel)) ? 1 : 0; }
void WebrtcSessionDataPlane::setupStreaming(int streamType, int windowId, bool loopMode) {
    mDataPlane.setupStreaming(streamType, windowId, loopMode);
}
int WebrtcSessionDataPlane::start(int channel) { return mDataPlane.start(purpose(channel)) ? 1 : 0; }
// The facade gets the address of this call's own copy of the text, which lives until the call
// returns.
bool WebrtcSessionDataPlane::setup(int channel, int kind, std::string data) { return mDataPlane.setup(purpose(channel), kind, &data); }
void WebrtcSessionDataPlane::pause(int channel) { mDataPlane.pause(purpose(channel)); }
void WebrtcSessionDataPlane::resume(int channel) { mDataPlane.resume(purpose(channel)); }
void WebrtcSessionDataPlane::suspend(int channel) { mDataPlane.suspend(purpose(channel)); }
void WebrtcSessionDataPlane::continueStreaming(int channel) { mDataPlane.continueStreaming(purpose(channel)); }
void WebrtcSessionDataPlane::getStats(int channel) { mDataPlane.getStats(purpose(channel)); }
int WebrtcSessionDataPlane::stop(int channel) { return mDataPlane.stop(purpose(channel)) ? 1 : 0; }
int WebrtcSessionDataPlane::close(int channel) { return mDataPlane.close(purpose(channel)) ? 1 : 0; }

void WebrtcSessionDataPlane::onDataPlaneIceCandidateUpdate(CommonDataPlane::DataPlanePCType p, std::string candidate) {
    // The pointer is read twice, for the test and for the call; this holds because
    // registercallback waits for relays in flight before it changes it.
    if (mCallback) mCallback->onDataPlaneIceCandidateUpdate(p, std::move(candidate));
}
void WebrtcSessionDataPlane::onDataPlaneSdpOfferReady(CommonDataPlane::DataPlanePCType p, std::string sdp) {
    if (mCallback) mCallback->onDataPlaneSdpOfferReady(p, std::move(sdp));
}
void WebrtcSessionDataPlane::onDataPlaneConnectionStateChange(CommonDataPlane::DataPlanePCType p,
                                                              CommonDataPlane::DataPlanConnectionState state) {
    if (mCallback) mCallback->onDataPlaneConnectionStateChange(p, state);
}
void WebrtcSessionDataPlane::onDataPlaneDataChannelStateChange(CommonDataPlane::DataPlanePCType p,
                                                               CommonDataPlane::DataPlaneDataChannelState state) {
    if (mCallback) mCallback->onDataPlaneDataChannelStateChange(p, state);
}
void WebrtcSessionDataPlane::onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    // The buffers go with the list to the controller; with nobody to take them they are freed here.
    if (mCallback) {
        mCallback->onDataPlaneModerationThumbnail(std::move(thumbnails));
        // The buffers now belong to the receiver; going on to the loop would free them a second
        // time.
        return;
    }
    for (const DataPlaneWebrtc::ThumbnailData& thumbnail : thumbnails) delete[] thumbnail.data;
}
void WebrtcSessionDataPlane::onDataPlaneWindowsClosed() {
    if (mCallback) mCallback->onDataPlaneWindowsClosed();
}
void WebrtcSessionDataPlane::onDataFrame(void* pixelBuffer, unsigned long timestamp) {
    if (mCallback) mCallback->onDataFrame(pixelBuffer, timestamp);
}
void WebrtcSessionDataPlane::onReceiveRTCStats(std::string stats) {
    if (mCallback) mCallback->onReceiveRTCStats(std::move(stats));
}

SessionDataPlaneFactory webrtcSessionDataPlaneFactory() {
    // The lambda captures nothing: each call makes a fresh adapter, owned by the caller.
    return [](LogFunction log) -> std::unique_ptr<SessionDataPlane> { return std::make_unique<WebrtcSessionDataPlane>(log); };
}

}  // namespace Sender
