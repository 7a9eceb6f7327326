// A session-controller stand-in for the data plane's tests: it records every call it gets, in order,
// as text, keeps what it is handed (thumbnail bytes copied, buffers freed as the last consumer does)
// and lets a test await a call.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data_plane/data_plane.h"

namespace dptest {

struct Frame {
    void* data;
    unsigned long timestampNs;
};

class RecordingDataPlaneCallback : public CommonDataPlane::DataPlane::DataPlaneCallback {
public:
    void onDataPlaneIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose, std::string candidate) override;
    void onDataPlaneSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) override;
    void onDataPlaneConnectionStateChange(CommonDataPlane::DataPlanePCType purpose,
                                          CommonDataPlane::DataPlanConnectionState state) override;
    void onDataPlaneDataChannelStateChange(CommonDataPlane::DataPlanePCType purpose,
                                           CommonDataPlane::DataPlaneDataChannelState state) override;
    void onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void onDataPlaneWindowsClosed() override;
    void onDataFrame(void* pixelBuffer, unsigned long timestampNs) override;
    void onReceiveRTCStats(std::string stats) override;

    // Each call as "name(arguments)"; texts as they came, frames only counted in frames().
    std::vector<std::string> calls();
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Whether a call equal to `call` was recorded.
    bool has(const std::string& call);
    std::vector<std::pair<int, std::string>> offers();
    std::vector<std::pair<int, std::string>> candidates();
    std::vector<std::pair<int, int>> iceStates();
    std::vector<std::pair<int, int>> channelStates();
    std::vector<std::vector<std::string>> thumbnails();
    // The data pointers of each list, as they arrived (freed since).
    std::vector<std::vector<const char*>> thumbnailPointers();
    std::vector<Frame> frames();
    std::vector<std::string> stats();
    // Run on the calling thread inside every call, before it is recorded.
    std::function<void(const std::string& name)> onCall;

private:
    void record(const std::string& call);
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCalls;
    std::vector<std::pair<int, std::string>> mOffers, mCandidates;
    std::vector<std::pair<int, int>> mIceStates, mChannelStates;
    std::vector<std::vector<std::string>> mThumbnails;
    std::vector<std::vector<const char*>> mThumbnailPointers;
    std::vector<Frame> mFrames;
    std::vector<std::string> mStats;
};

// The texts of the facade's own lines recorded by pctest::recordLine (those whose format is the line
// itself and names data_plane.cpp), without the "(data_plane.cpp:N): " in front.
std::vector<std::string> facadeLines();

}  // namespace dptest
