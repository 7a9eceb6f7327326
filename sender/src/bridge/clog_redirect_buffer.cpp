#include "bridge/clog_redirect_buffer.h"

#include <iostream>
#include <mutex>

namespace Sender {

std::streamsize ClogRedirectBuffer::xsputn(const char* text, std::streamsize count) {
    std::lock_guard<std::mutex> lock(mMutex);
    // A block may end a line or hold several: each newline hands the line over.
    for (std::streamsize i = 0; i < count; ++i) put(text[i]);
    return count;
}

ClogRedirectBuffer::int_type ClogRedirectBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    std::lock_guard<std::mutex> lock(mMutex);
    put(traits_type::to_char_type(character));
    return character;
}

void ClogRedirectBuffer::put(char c) {
    if (c == '\n') {
        // The line is an argument, never the format: a "%" in it stays as it is.
        mLog("%s", mLine.c_str());
        mLine.clear();
    } else {
        mLine.push_back(c);
    }
}

bool ClogRedirectBuffer::installOnce(LogFunction log) {
    static std::once_flag once;
    bool installed = false;
    std::call_once(once, [&] {
        // Kept for the life of the process: std::clog may be written to until exit.
        static ClogRedirectBuffer buffer(log);
        std::clog.rdbuf(&buffer);
        installed = true;
    });
    return installed;
}

}  // namespace Sender
