// The one log road of the platform layer: the application hands down a printf-style function once,
// and every platform controller, on every thread, writes its lines through platformLog().
#pragma once

#include <string>

// Writes one line of the application log. The first argument is a printf format, the rest its values.
// Must accept calls from several threads at once. A null pointer means "log nothing".
using PlatformLogFunction = void (*)(std::string format, ...);

namespace SenderPlatform {

// Makes `handler` the target of every later platformLog() line, process-wide; the last call wins.
// The system and camera controllers call it from their constructors.
void setPlatformLogHandler(PlatformLogFunction handler);
PlatformLogFunction platformLogHandler();

// Formats one line (a line feed appended) and hands it to the installed handler as the single
// argument of a fixed "%s", so that a '%' inside a value (an SSID, a window title) is never read as a
// conversion by the handler. Without a handler the line is dropped.
void platformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace SenderPlatform
