/*
 * Collects formatted log lines in one list for the whole process, guarded by a mutex; the counting
 * functions work on a copy, so the lock is held just while that copy is made.
 */
#include "recorded_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platformtest {

namespace {
std::mutex gMutex;
std::vector<std::string> gLines;
}  // namespace

void recordLine(std::string format, ...) {
    va_list args;
    va_start(args, format);
    // A line longer than 1023 characters is cut and loses its line feed, so recordedCount no
    // longer matches it.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    va_end(args);
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.push_back(buffer);
}

std::vector<std::string> recordedLines() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLines;
}

size_t recordedCount(const std::string& line) {
    auto lines = recordedLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line + "\n"));
}

size_t recordedContaining(const std::string& text) {
    auto lines = recordedLines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void clearRecordedLines() {
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.clear();
}

}  // namespace platformtest
