#include "session/message_handler.h"

#include <QDebug>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Sender {

void gMessageHandler(const std::string format, ...) {
    // Room for 63 characters and the terminating zero first; a longer text is formatted again.
    std::vector<char> buffer(64);
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<size_t>(length) >= buffer.size()) {
        buffer.resize(static_cast<size_t>(length) + 1);
        length = std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), again);
    }
    va_end(again);
    // A logging call on a WebRTC or platform thread must not take its thread down.
    if (length < 0) {
        qDebug("string formatting error");
        return;
    }
    qDebug("%s", buffer.data());
}

}  // namespace Sender
