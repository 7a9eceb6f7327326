/*
 * Converts IPv4 addresses between four octets, a 32-bit value and dotted text. Comparison and
 * stepping go through the 32-bit value, so addresses sort numerically with the first octet
 * weighing most. Building from a number with from_uint32 goes by way of text and the parser, which
 * reports bad input by throwing.
 */
#include "known_devices/ip_address.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "known_devices/split.h"

namespace ip {

address::address(unsigned char o0, unsigned char o1, unsigned char o2, unsigned char o3)
    : m_octets{o0, o1, o2, o3} {}

address::address(const std::array<unsigned char, 4>& octets) : m_octets(octets) {}

// Each cast keeps the low eight bits of its shift: 0xC0A80102 becomes 192, 168, 1, 2.
address::address(unsigned int value)
    : m_octets{static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
               static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)} {}

unsigned char& address::operator[](const int& index) { return m_octets.at(index); }

const unsigned char& address::operator[](const int& index) const { return m_octets.at(index); }

address& address::operator++() {
    *this = address(to_uint32(*this) + 1u);
    return *this;
}

address address::operator++(int) {
    address before = *this;
    ++*this;
    return before;
}

address& address::operator--() {
    *this = address(to_uint32(*this) - 1u);
    return *this;
}

address address::operator--(int) {
    address before = *this;
    --*this;
    return before;
}

invalid_format_exception::invalid_format_exception(const std::string& input) : m_message{}, m_input(input) {}

const char* invalid_format_exception::what() const noexcept {
    const std::string message = "Invalid IP address format: " + m_input;
    std::memset(m_message, 0, sizeof(m_message));
    // Copying adds no terminator; the zeroed buffer supplies it, and longer messages are cut to
    // 511 characters.
    message.copy(m_message, sizeof(m_message) - 1);
    return m_message;
}

bool operator<(const address& left, const address& right) { return to_uint32(left) < to_uint32(right); }

bool operator==(const address& left, const address& right) { return to_uint32(left) == to_uint32(right); }

std::ostream& operator<<(std::ostream& out, const address& value) {
    // Without the int conversions the stream would print the octets as characters.
    return out << int(value[0]) << '.' << int(value[1]) << '.' << int(value[2]) << '.' << int(value[3]);
}

std::string to_string(const address& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

uint32_t to_uint32(const address& value) {
    // Widening comes before shifting, since an octet promoted to int could overflow at 24 bits.
    return uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | uint32_t(value[3]);
}

address from_uint32(unsigned int value) {
    std::ostringstream text;
    text << (value >> 24 & 255) << '.' << (value >> 16 & 255) << '.' << (value >> 8 & 255) << '.' << (value & 255);
    return from_string(text.str());
}

address from_string(const std::string& text) {
    // A trailing delimiter adds no field, so "1.2.3." has three and is refused, while "1.2.3.4."
    // has four and passes.
    const std::vector<std::string> fields = split(text, '.');
    if (fields.size() != 4) throw invalid_format_exception(text);

    std::array<unsigned char, 4> octets{};
    for (size_t i = 0; i < 4; ++i) {
        const char* begin = fields[i].c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so a stale ERANGE would refuse a good
        // field.
        errno = 0;
        const long number = std::strtol(begin, &end, 10);
        // Announcements come from the network: a number that is not an octet must not turn into
        // some other address the sender would then connect to.
        if (end == begin || errno == ERANGE || number < 0 || number > 255) throw invalid_format_exception(text);
        octets[i] = static_cast<unsigned char>(number);
    }
    return address(octets);
}

}  // namespace ip
