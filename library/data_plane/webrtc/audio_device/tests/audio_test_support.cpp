/*
 * Collects the log for the audio device tests, starts a private PulseAudio daemon with null sinks,
 * and polls for conditions that come true on other threads. Log lines arrive through OnLogMessage
 * and are read back by text search, with one mutex guarding the list on both sides.
 */
#include "audio_test_support.h"

#include <thread>

namespace audiotest {

LogCapture::LogCapture() { rtc::LogMessage::AddLogToStream(this, rtc::LS_VERBOSE); }

LogCapture::~LogCapture() { rtc::LogMessage::RemoveLogToStream(this); }

void LogCapture::OnLogMessage(const std::string& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.push_back(message);
}

// Takes no lock itself: Count locks mMutex, and one thread must not lock a std::mutex twice.
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mMutex);
    int n = 0;
    // Counts matching lines, not occurrences, so a line holding the text twice adds 1.
    for (const auto& line : mLines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

bool StartPulse(sendertest::PulseAudioServer& server, const std::vector<NullSink>& sinks) {
    std::vector<std::string> config;
    for (const auto& sink : sinks) {
        config.push_back("load-module module-null-sink sink_name=" + sink.name + " rate=" + std::to_string(sink.rate) +
                         " channels=" + std::to_string(sink.channels) + " sink_properties='device.description=\"" +
                         sink.description + "\"'");
    }
    // With no sinks there is nothing to make default, and front() on an empty vector would be
    // undefined.
    if (!sinks.empty()) {
        config.push_back("set-default-sink " + sinks.front().name);
        config.push_back("set-default-source " + sinks.front().name + ".monitor");
    }
    return server.start({}, config);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, so a condition met during the final sleep still counts and a zero timeout
    // checks once.
    return condition();
}

}  // namespace audiotest
