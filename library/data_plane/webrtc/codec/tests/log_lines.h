// Keeps WebRTC log lines while alive, for tests that check what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "rtc_base/logging.h"

namespace codectest {

class LogLines : public rtc::LogSink {
public:
    // The sink is registered here and removed in the destructor, so an object must exist before
    // the call whose lines a test checks.
    explicit LogLines(rtc::LoggingSeverity minimum = rtc::LS_ERROR) { rtc::LogMessage::AddLogToStream(this, minimum); }
    ~LogLines() override { rtc::LogMessage::RemoveLogToStream(this); }
    void OnLogMessage(const std::string& message) override {
        std::string text = message;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // Cuts the "(file:line): " prefix so tests can compare whole messages; a line without it
        // is kept as it came.
        auto prefix = text.find("): ");
        if (prefix != std::string::npos) text = text.substr(prefix + 3);
        // Logging may happen on another thread, hence the lock here and the copy returned by
        // lines().
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(text);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

}  // namespace codectest
