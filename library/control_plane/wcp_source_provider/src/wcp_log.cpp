/*
 * Expands a printf format into text and hands it to Qt's logger in one call.
 * wcp_source_provider_log filters the level, picks the prefix and passes its arguments on;
 * writeLogLine measures, formats and, if asked, escapes.
 */
#include "wcp_log.h"

#include <QMessageLogger>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "log_text/log_text.h"

namespace wcpsourceprovider {

void writeLogLine(const char* prefix, bool escape, const char* format, va_list args) {
    std::vector<char> buffer(64);
    // vsnprintf uses up the list it reads, so each pass gets its own copy and args stays fresh for
    // a second one.
    va_list copy;
    va_copy(copy, args);
    int needed = vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (needed < 0) throw std::runtime_error("string formatting error");
    if (static_cast<size_t>(needed) >= buffer.size()) {
        // The count leaves out the closing zero: 63 characters fit the 64 bytes, 64 need a second
        // pass with 65.
        buffer.resize(static_cast<size_t>(needed) + 1);
        va_copy(copy, args);
        needed = vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (needed < 0) throw std::runtime_error("string formatting error");
    }
    if (!escape) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("%s %.*s", prefix, needed, buffer.data());
        return;
    }
    const std::string shown = logtext::printableLine(std::string_view(buffer.data(), static_cast<size_t>(needed)));
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("%s %s", prefix, shown.c_str());
}

void wcp_source_provider_log(int level, const char* format, ...) {
    static const char* const kPrefixes[] = {"[PROVIDER][F]", "[PROVIDER][E]", "[PROVIDER][W]",
                                            "[PROVIDER][I]", "[PROVIDER][D]", "[PROVIDER][V]"};
    if (level < WCP_PROVIDER_LOG_FATAL || level > WCP_PROVIDER_LOG_VERBOSE) return;
    va_list args;
    va_start(args, format);
    try {
        writeLogLine(kPrefixes[level - 1], true, format, args);
    } catch (...) {
        // writeLogLine may throw; va_end must still run before the exception leaves.
        va_end(args);
        throw;
    }
    va_end(args);
}

}  // namespace wcpsourceprovider
