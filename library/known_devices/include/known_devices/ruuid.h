#pragma once
// Random hexadecimal text for new device identifiers.
#include <cstdint>
#include <string>

namespace ruuid {

// One value from 0 to 255. Each call seeds a fresh generator from the system's random device, so
// no state is shared between calls or threads.
uint32_t random_char();

// `count` random bytes as lowercase hexadecimal, two digits per byte.
std::string generate_hex(unsigned int count);

}  // namespace ruuid
