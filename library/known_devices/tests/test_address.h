// An IPv4 address given as dotted text, as the records and the pairing code hold it.
#pragma once

#include <cstdint>

#include "known_devices/ip_address.h"

namespace knowndevicestest {

inline uint32_t address(const char* text) { return ip::to_uint32(ip::from_string(text)); }

}  // namespace knowndevicestest
