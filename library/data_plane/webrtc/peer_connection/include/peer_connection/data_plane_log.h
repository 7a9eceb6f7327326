// The data plane's log road: every line the media engine writes (ours included) goes through one
// sink into the application's log function, with ICE passwords masked and the whole line escaped
// on the way (logtext::printableLine: a control byte becomes "\n", "\x1b" and the like).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform_log.h"
#include "rtc_base/logging.h"

// The application's printf-style log handler, the same one the platform layer is given.
using DataPlaneLogFunction = PlatformLogFunction;

namespace DataPlaneWebrtc {

// Returns text with every ICE password replaced by "******": the SDP attribute "ice-pwd:", the
// engine's "pwd:" of its "Set ICE ufrag" lines and the password field of its "Cand[...]" form of a
// candidate, in plain or JSON-escaped text. An ICE password
// lets whoever reads the log answer the connectivity checks of the session.
std::string maskIcePasswords(std::string_view text);

// The least severity of the engine's lines that reach the application log. Warnings and errors by
// default: the engine's information and verbose lines run to hundreds a second while sharing and
// would turn the rotating log over in minutes. The environment variable LUMENWEAVE_ENGINE_LOG asks
// for more or less ("verbose", "info", "warning", "error" or "none"); any other value keeps the
// default. Read each time it is called.
rtc::LoggingSeverity engineLogThreshold();

class DataPlaneLogSink : public virtual rtc::LogSink {
public:
    // logFunction may be null: lines then go to standard output.
    explicit DataPlaneLogSink(DataPlaneLogFunction logFunction) : mLogFunction(logFunction) {}
    // On whichever thread logs, under the engine's logging lock (calls never overlap). The line is
    // handed over whole, as the one argument of "%s", so a '%' in it is never read as a conversion;
    // to the function without the engine's closing newline (it writes lines of its own). A line break
    // or any other control byte inside a line arrives escaped: one message is one line.
    void OnLogMessage(const std::string& message) override;

private:
    DataPlaneLogFunction mLogFunction;
};

}  // namespace DataPlaneWebrtc
