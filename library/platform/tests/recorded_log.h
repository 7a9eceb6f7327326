// A platform log handler that keeps every line, for tests that check what was logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platformtest {

// A PlatformLogFunction; thread-safe.
void recordLine(std::string format, ...);
std::vector<std::string> recordedLines();  // each with its line feed
// How many lines are exactly `line` (without the line feed), and how many hold `text`.
size_t recordedCount(const std::string& line);
size_t recordedContaining(const std::string& text);
void clearRecordedLines();

}  // namespace platformtest
