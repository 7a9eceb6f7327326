/*
 * Makes random bytes and writes them as lower-case hex text, two digits a byte.
 */
#include "known_devices/ruuid.h"

#include <iomanip>
#include <random>
#include <sstream>

namespace ruuid {

uint32_t random_char() {
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_int_distribution<uint32_t> distribution(0, 255);
    return distribution(generator);
}

std::string generate_hex(unsigned int count) {
    std::ostringstream text;
    text << std::hex << std::setfill('0');
    // setw holds for one output only, so it is repeated; without it 10 would give "a", not "0a".
    for (unsigned int i = 0; i < count; ++i) text << std::setw(2) << random_char();
    return text.str();
}

}  // namespace ruuid
