#pragma once
// IPv4 addresses as the pairing records carry them: dotted text on the wire, a 32-bit value with the
// first octet in the top byte inside the library.
#include <array>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>

namespace ip {

class address {
public:
    address(unsigned char o0, unsigned char o1, unsigned char o2, unsigned char o3);
    explicit address(const std::array<unsigned char, 4>& octets);
    explicit address(unsigned int value);  // most significant byte first

    // Octet 0 is the first of the dotted text; any index outside 0-3 throws std::out_of_range.
    unsigned char& operator[](const int& index);
    const unsigned char& operator[](const int& index) const;

    // Step the 32-bit value, wrapping between 255.255.255.255 and 0.0.0.0.
    address& operator++();
    address operator++(int);
    address& operator--();
    address operator--(int);

private:
    std::array<unsigned char, 4> m_octets;
};

class invalid_format_exception : public std::exception {
public:
    explicit invalid_format_exception(const std::string& input);
    const char* what() const noexcept override;

private:
    mutable char m_message[512];
    std::string m_input;
};

bool operator<(const address& left, const address& right);
bool operator==(const address& left, const address& right);
std::ostream& operator<<(std::ostream& out, const address& value);

std::string to_string(const address& value);
uint32_t to_uint32(const address& value);
address from_uint32(unsigned int value);

// Four decimal fields separated by "."; blanks before a field's digits and text after them are
// tolerated, a field without digits or outside 0-255 is refused (invalid_format_exception).
address from_string(const std::string& text);

}  // namespace ip
