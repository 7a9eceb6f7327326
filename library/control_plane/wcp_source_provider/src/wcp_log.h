// The control plane client's own log function. Levels count 1 fatal to 6 verbose; every line goes
// to Qt's message logger at debug severity with a "[PROVIDER][x]" prefix.
#pragma once

#include <cstdarg>
#include <string>

namespace wcpsourceprovider {

enum WCPSourceProviderLogLevel : int {
    WCP_PROVIDER_LOG_FATAL = 1,
    WCP_PROVIDER_LOG_ERROR = 2,
    WCP_PROVIDER_LOG_WARNING = 3,
    WCP_PROVIDER_LOG_INFO = 4,
    WCP_PROVIDER_LOG_DEBUG = 5,  // entry and exit lines
    WCP_PROVIDER_LOG_VERBOSE = 6,
};

// A level outside 1..6 writes nothing. Throws std::runtime_error("string formatting error") when
// the format cannot be expanded. Never pass a login code or a password. Text from the receiver may
// be passed as it came: the whole line is escaped (logtext::printable; the line break that ends
// the format stays), so a line break or a terminal escape in it cannot forge or hide a line.
void wcp_source_provider_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shared by the client's log function and the engine's (WCPPlatform::wcp_log): formats and writes
// one line with the given prefix. The engine escapes its lines itself (they reach its every
// platform so), and the client's are escaped here: `escape` says which of the two it is.
void writeLogLine(const char* prefix, bool escape, const char* format, va_list args);

}  // namespace wcpsourceprovider
