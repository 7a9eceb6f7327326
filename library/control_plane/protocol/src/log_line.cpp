/*
 * Expands a printf-style line, escapes it and passes it to the platform; a null platform or a
 * level that is off ends the call before anything is expanded.
 */
#include "log_line.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "log_text/log_text.h"

namespace wirelesscollaborationprotocol {

namespace {

// The printf expansion, whole ("" when the format cannot be expanded).
std::string formatText(const char* format, va_list args) {
    std::vector<char> buffer(256);
    va_list copy;
    // vsnprintf uses up the list it reads, so each pass works on its own copy of args.
    va_copy(copy, args);
    int needed = vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (needed < 0) return "";
    // needed leaves out the terminating zero: 255 characters fit the first 256 bytes, 256 do not,
    // so the buffer grows to 257 and the text is written again.
    if (static_cast<size_t>(needed) >= buffer.size()) {
        buffer.resize(static_cast<size_t>(needed) + 1);
        va_copy(copy, args);
        needed = vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (needed < 0) return "";
    }
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

}  // namespace

void writeLog(Platform* platform, Platform::WCP_LOG_LEVEL level, const char* format, ...) {
    if (platform == nullptr || !platform->isLogLevelOn(level)) return;
    va_list args;
    va_start(args, format);
    const std::string line = logtext::printableLine(formatText(format, args));
    va_end(args);
    platform->wcp_log(level, "%s", line.c_str());
}

}  // namespace wirelesscollaborationprotocol
