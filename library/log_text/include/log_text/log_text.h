// Text that came from outside (host names, network names, records) written into a log line as
// it is would let a "\n" in a receiver's name start a line of its own that looks like ours. What a
// log line shows of such text goes through here: printable ASCII and UTF-8 stay as they are, a
// backslash is doubled, and every control byte (and DEL) becomes an escape ("\n", "\t", "\x1b").
#pragma once

#include <string>
#include <string_view>

namespace logtext {

inline std::string printable(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// A whole formatted line that carries such text: escaped the same way, except the one line break
// that ends it (a printf format's own "\n"), which stays.
inline std::string printableLine(std::string_view line) {
    const bool ended = !line.empty() && line.back() == '\n';
    std::string out = printable(ended ? line.substr(0, line.size() - 1) : line);
    if (ended) out += '\n';
    return out;
}

}  // namespace logtext
