// The application's printf-style log function: each call becomes one debug line of the application
// log. The platform layer and the data plane log through it, on their own threads.
#pragma once

#include <string>

namespace Sender {

// Never throws: a format the formatter rejects is logged as "string formatting error" instead.
// Text from outside (a receiver, a peer) must only ever be an argument of "%s", never the format.
void gMessageHandler(const std::string format, ...);

using LogFunction = void (*)(const std::string, ...);

}  // namespace Sender
