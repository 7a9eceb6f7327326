// Helpers the capturer tests share: a sink that keeps what it receives, a log sink that keeps lines.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "api/video/video_frame.h"
#include "api/video/video_sink_interface.h"
#include "rtc_base/logging.h"

namespace capturetest {

class FrameCollector : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mFrames.push_back(frame);
        ++mTotal;
        // Keeping every frame would keep every buffer from going back to the capturer's pools.
        if (mKeep && mFrames.size() > mKeep) mFrames.erase(mFrames.begin());
        mChanged.notify_all();
    }
    std::vector<webrtc::VideoFrame> frames() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames;
    }
    // Frames received since the last clear (also those no longer kept).
    size_t count() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTotal;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mFrames.clear();
        mTotal = 0;
    }
    bool waitFor(size_t n, int timeoutMs) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return mTotal >= n; });
    }
    // Keep only the newest n frames (0: all).
    void keepNewest(size_t n) { mKeep = n; }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<webrtc::VideoFrame> mFrames;
    size_t mTotal = 0;
    size_t mKeep = 0;
};

class LogCollector : public rtc::LogSink {
public:
    LogCollector() { rtc::LogMessage::AddLogToStream(this, rtc::LS_VERBOSE); }
    ~LogCollector() override { rtc::LogMessage::RemoveLogToStream(this); }
    void OnLogMessage(const std::string& message, rtc::LoggingSeverity severity) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back({message, severity});
    }
    void OnLogMessage(const std::string& message) override { OnLogMessage(message, rtc::LS_INFO); }
    // Lines containing text, at exactly that severity (or any when severity is LS_NONE).
    int count(const std::string& text, rtc::LoggingSeverity severity = rtc::LS_NONE) {
        std::lock_guard<std::mutex> lock(mMutex);
        int n = 0;
        for (const auto& [line, s] : mLines)
            if (line.find(text) != std::string::npos && (severity == rtc::LS_NONE || s == severity)) ++n;
        return n;
    }
    // The messages (without the file prefix) in order, for lines that end in one of the markers.
    std::vector<std::string> markers() {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> out;
        for (const auto& [line, s] : mLines) {
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
            auto colon = text.find("): ");
            if (colon != std::string::npos) text = text.substr(colon + 3);
            if (text.size() > 2 && (text.ends_with("++") || text.ends_with("--")) && !text.starts_with("++"))
                out.push_back(text);
        }
        return out;
    }

private:
    std::mutex mMutex;
    std::vector<std::pair<std::string, rtc::LoggingSeverity>> mLines;
};

}  // namespace capturetest
