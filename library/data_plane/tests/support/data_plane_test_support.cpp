/*
 * Calls from the facade arrive on whichever thread raises them, and tests read them back from
 * another. Apart from frames, each callback runs the test's hook, stores its arguments in a typed
 * list if it has any, and then passes a text form to record(), which wakes waiters. One
 * non-recursive mutex guards the lists, and the accessors hand out copies taken under it.
 * facadeLines() is separate: it filters the log lines that pctest has recorded.
 */
#include "data_plane_test_support.h"

#include "peer_test_support.h"

namespace dptest {

// Takes mMutex itself, so a callback must close its own locked scope before calling this.
void RecordingDataPlaneCallback::record(const std::string& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(call);
    mChanged.notify_all();
}

void RecordingDataPlaneCallback::onDataPlaneIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose,
                                                               std::string candidate) {
    // The hook runs with mMutex free, so it may block, yield or use the accessors. The hook itself
    // is read without a lock, so set it before calls can arrive. An empty std::function would
    // throw if called, hence the test.
    if (onCall) onCall("onDataPlaneIceCandidateUpdate");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCandidates.emplace_back(purpose, candidate);
    }
    // Recorded after the typed entry is stored, so a waiter that sees this text in calls() also
    // finds the pair in candidates().
    record("onDataPlaneIceCandidateUpdate(" + std::to_string(purpose) + "," + candidate + ")");
}

void RecordingDataPlaneCallback::onDataPlaneSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) {
    if (onCall) onCall("onDataPlaneSdpOfferReady");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOffers.emplace_back(purpose, sdp);
    }
    record("onDataPlaneSdpOfferReady(" + std::to_string(purpose) + "," + sdp + ")");
}

void RecordingDataPlaneCallback::onDataPlaneConnectionStateChange(CommonDataPlane::DataPlanePCType purpose,
                                                                  CommonDataPlane::DataPlanConnectionState state) {
    if (onCall) onCall("onDataPlaneConnectionStateChange");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mIceStates.emplace_back(purpose, state);
    }
    // The enums are written as numbers: kModeration with kIceClosed gives
    // "onDataPlaneConnectionStateChange(1,6)".
    record("onDataPlaneConnectionStateChange(" + std::to_string(purpose) + "," + std::to_string(state) + ")");
}

void RecordingDataPlaneCallback::onDataPlaneDataChannelStateChange(CommonDataPlane::DataPlanePCType purpose,
                                                                   CommonDataPlane::DataPlaneDataChannelState state) {
    if (onCall) onCall("onDataPlaneDataChannelStateChange");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mChannelStates.emplace_back(purpose, state);
    }
    record("onDataPlaneDataChannelStateChange(" + std::to_string(purpose) + "," + std::to_string(state) + ")");
}

void RecordingDataPlaneCallback::onDataPlaneModerationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> list) {
    if (onCall) onCall("onDataPlaneModerationThumbnail");
    std::vector<std::string> bytes;
    std::vector<const char*> pointers;
    for (const DataPlaneWebrtc::ThumbnailData& thumbnail : list) {
        // Copied by size before the buffer is freed, so no terminator is needed: size 3 over "abc"
        // gives "abc", and size 0 gives an empty string.
        bytes.emplace_back(thumbnail.data, static_cast<size_t>(thumbnail.size));
        pointers.push_back(thumbnail.data);
        // The recorder owns the buffers it receives, which must come from new[]. The pointers kept
        // above serve only for comparing addresses and must not be dereferenced.
        delete[] thumbnail.data;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mThumbnails.push_back(bytes);
        mThumbnailPointers.push_back(pointers);
    }
    record("onDataPlaneModerationThumbnail(" + std::to_string(list.size()) + ")");
}

void RecordingDataPlaneCallback::onDataPlaneWindowsClosed() {
    if (onCall) onCall("onDataPlaneWindowsClosed");
    record("onDataPlaneWindowsClosed()");
}

void RecordingDataPlaneCallback::onDataFrame(void* pixelBuffer, unsigned long timestampNs) {
    if (onCall) onCall("onDataFrame");
    // Frames bypass record() and so never appear in calls(); this method must notify waiters
    // itself.
    std::lock_guard<std::mutex> lock(mMutex);
    mFrames.push_back({pixelBuffer, timestampNs});
    mChanged.notify_all();
}

void RecordingDataPlaneCallback::onReceiveRTCStats(std::string stats) {
    if (onCall) onCall("onReceiveRTCStats");
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStats.push_back(stats);
    }
    record("onReceiveRTCStats(" + stats + ")");
}

std::vector<std::string> RecordingDataPlaneCallback::calls() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

// Returns true as soon as the condition holds, checking it once before any wait and again after
// each wake-up.
bool RecordingDataPlaneCallback::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The condition reads through the accessors, which take the lock themselves.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The mutex is released around the condition because an accessor locking it again on this
        // thread would deadlock.
        lock.unlock();
        if (condition()) return true;
        lock.lock();
        if (mChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
            lock.unlock();
            // One last check at the deadline, so a condition that has become true by then still
            // counts.
            return condition();
        }
    }
}

bool RecordingDataPlaneCallback::has(const std::string& call) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The whole text must match, arguments included; a bare method name finds nothing.
    for (const std::string& recorded : mCalls)
        if (recorded == call) return true;
    return false;
}

std::vector<std::pair<int, std::string>> RecordingDataPlaneCallback::offers() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOffers;
}
std::vector<std::pair<int, std::string>> RecordingDataPlaneCallback::candidates() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCandidates;
}
std::vector<std::pair<int, int>> RecordingDataPlaneCallback::iceStates() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mIceStates;
}
std::vector<std::pair<int, int>> RecordingDataPlaneCallback::channelStates() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mChannelStates;
}
std::vector<std::vector<std::string>> RecordingDataPlaneCallback::thumbnails() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mThumbnails;
}
std::vector<std::vector<const char*>> RecordingDataPlaneCallback::thumbnailPointers() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mThumbnailPointers;
}
// The copy is complete before the lock is released, but two accessor calls are not one snapshot,
// as events may land between them.
std::vector<Frame> RecordingDataPlaneCallback::frames() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrames;
}
std::vector<std::string> RecordingDataPlaneCallback::stats() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStats;
}

std::vector<std::string> facadeLines() {
    std::vector<std::string> lines;
    const std::string tag = "(data_plane.cpp:";
    for (const pctest::RecordedLine& line : pctest::recorded()) {
        // Lines built from a format with arguments differ from their format and are skipped; rfind
        // at position 0 tests for the prefix only.
        if (line.format != line.text || line.text.rfind(tag, 0) != 0) continue;
        const size_t text = line.text.find("): ");
        // Skips the three characters of "): ", so "(data_plane.cpp:42): onDataFrame++" yields
        // "onDataFrame++".
        if (text != std::string::npos) lines.push_back(line.text.substr(text + 3));
    }
    return lines;
}

}  // namespace dptest
