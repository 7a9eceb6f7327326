// Sends what is written to std::clog to the application log, one log line per text line.
#pragma once

#include <mutex>
#include <streambuf>
#include <string>

#include "session/message_handler.h"

namespace Sender {

class ClogRedirectBuffer : public std::streambuf {
public:
    explicit ClogRedirectBuffer(LogFunction log) : mLog(log) {}

    // Makes one buffer the buffer of std::clog for the rest of the process (once; later calls do
    // nothing). True when this call installed it.
    static bool installOnce(LogFunction log);

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type character) override;

private:
    void put(char c);

    // Threads of the libraries below write to std::clog too.
    std::mutex mMutex;
    LogFunction mLog;
    std::string mLine;
};

}  // namespace Sender
