#include "protocol/log_mask.h"

#include <algorithm>

#include <array>
#include <cctype>

namespace wirelesscollaborationprotocol {

namespace {

// Login codes and passwords, and the text typed on the receiver for this machine (remote control).
constexpr std::array<std::string_view, 5> kCredentialKeys = {"VerificationOfPinHash", "VerificationOfClient",
                                                              "Password", "NewPassword", "RemoteTextContent"};
constexpr std::string_view kMask = "\"******\"";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape that starts at text[i], a backslash with at least one character after it: returns its
// length and sets *code to the character it stands for.
size_t readEscape(std::string_view text, size_t i, int* code) {
    const char e = text[i + 1];
    if (e == 'u' && i + 6 <= text.size()) {
        int value = 0;
        for (size_t k = 2; k < 6 && value >= 0; ++k) {
            const int h = hexValue(text[i + k]);
            value = h < 0 ? -1 : value * 16 + h;
        }
        if (value >= 0) {
            *code = value;
            return 6;
        }
    }
    switch (e) {
        case 'n': *code = '\n'; break;
        case 't': *code = '\t'; break;
        case 'r': *code = '\r'; break;
        case 'b': *code = '\b'; break;
        case 'f': *code = '\f'; break;
        default: *code = static_cast<unsigned char>(e); break;
    }
    return 2;
}

// Scans the JSON string that opens at text[start] (a quote). Returns the index one past its closing
// quote, or text.size() when it is not closed; appends the decoded ASCII content to decoded
// (characters beyond ASCII become '?', which matches no key).
size_t scanString(std::string_view text, size_t start, std::string* decoded) {
    size_t i = start + 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') return i + 1;
        if (c != '\\') {
            if (decoded) decoded->push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return text.size();
        int code = 0;
        i += readEscape(text, i, &code);
        if (decoded) decoded->push_back(code < 0x80 ? static_cast<char>(code) : '?');
    }
    return text.size();
}

// One past the end of the ICE password that starts at text[start]: the rest of its SDP line. The
// text is a JSON message or a plain session description, so the line ends at a raw line break,
// at one JSON writes ("\r", "\n", "\u000d", "\u000a") or at the quote that closes the string; any
// other escape ("\/", "\u002b", "\"") is a character of the password.
size_t icePasswordEnd(std::string_view text, size_t start) {
    size_t i = start;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\r' || c == '\n') return i;
        if (c != '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return text.size();
        int code = 0;
        const size_t length = readEscape(text, i, &code);
        if (code == '\r' || code == '\n') return i;
        i += length;
    }
    return text.size();
}

// The ICE passwords of the session descriptions that the streaming setup carries in its string
// values ("a=ice-pwd:..."): credentials like the members above, so their values go.
std::string maskIcePasswords(std::string_view text) {
    static constexpr std::string_view kKey = "ice-pwd:";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, from)) {
        at += kKey.size();
        out.append(text.substr(from, at - from));
        out.append("******");
        from = icePasswordEnd(text, at);
    }
    out.append(text.substr(from));
    return out;
}

// One past the end of the scalar or string value that starts at text[start].
size_t scanScalar(std::string_view text, size_t start) {
    if (start < text.size() && text[start] == '"') return scanString(text, start, nullptr);
    size_t i = start;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !isSpace(text[i])) ++i;
    return i;
}

}  // namespace

bool isCredentialKey(std::string_view key) {
    for (auto credential : kCredentialKeys) {
        if (key == credential) return true;
    }
    return false;
}

std::string maskCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            // Up to the next string at once: a long message is copied, not walked a byte at a time.
            const size_t quote = std::min(text.find('"', i), text.size());
            out.append(text.substr(i, quote - i));
            i = quote;
            continue;
        }
        std::string key;
        size_t end = scanString(text, i, &key);
        out.append(text.substr(i, end - i));
        i = end;

        size_t colon = i;
        while (colon < text.size() && isSpace(text[colon])) ++colon;
        if (colon >= text.size() || text[colon] != ':' || !isCredentialKey(key)) continue;

        size_t value = colon + 1;
        while (value < text.size() && isSpace(text[value])) ++value;
        if (value >= text.size()) {
            out.append(text.substr(i));
            out.append(kMask);
            return maskIcePasswords(out);
        }
        if (text[value] == '{' || text[value] == '[') continue;  // not a credential value: keep scanning inside
        out.append(text.substr(i, value - i));
        out.append(kMask);
        i = scanScalar(text, value);
    }
    return maskIcePasswords(out);
}

}  // namespace wirelesscollaborationprotocol
