// How a line of the engine and its modules reaches the platform's log. A line often carries what
// the peer sent (method names, reject codes, ids, JSON texts, parse errors quoting the input): a
// line break or a terminal escape in it would forge or hide lines of ours. So every line is
// formatted here first and escaped as a whole (logtext::printable, the tree's one rule; the line
// break that ends the format stays), then handed to the platform as the single argument of "%s".
#pragma once

#include "protocol/platform.h"

namespace wirelesscollaborationprotocol {

// Nothing is formatted when the platform drops the level.
void writeLog(Platform* platform, Platform::WCP_LOG_LEVEL level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace wirelesscollaborationprotocol
