#include "platform/platform_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace SenderPlatform {

namespace {
// Written by controller constructors, read from every platform thread: atomic so that a late
// second controller cannot tear the pointer under a reader.
std::atomic<PlatformLogFunction> gPlatformMessageHandler{nullptr};
}  // namespace

void setPlatformLogHandler(PlatformLogFunction handler) { gPlatformMessageHandler.store(handler); }

PlatformLogFunction platformLogHandler() { return gPlatformMessageHandler.load(); }

void platformLog(const char* format, ...) {
    PlatformLogFunction handler = gPlatformMessageHandler.load();
    if (handler == nullptr || format == nullptr) return;

    std::string lineFormat = std::string(format) + "\n";
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, lineFormat.c_str(), measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), lineFormat.c_str(), args);
    va_end(args);

    std::string line(buffer.data(), static_cast<size_t>(length));
    handler("%s", line.c_str());
}

}  // namespace SenderPlatform
