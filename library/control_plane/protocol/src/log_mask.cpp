#include "protocol/log_mask.h"

#include <algorithm>

#include <array>
#include <cctype>
#include <utility>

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
        char e = text[i + 1];
        if (e == 'u') {
            int code = 0;
            bool ok = i + 6 <= text.size();
            for (size_t k = 2; ok && k < 6; ++k) {
                int h = hexValue(text[i + k]);
                if (h < 0) ok = false; else code = code * 16 + h;
            }
            if (ok) {
                if (decoded) decoded->push_back(code < 0x80 ? static_cast<char>(code) : '?');
                i += 6;
                continue;
            }
        }
        if (decoded) {
            switch (e) {
                case 'n': decoded->push_back('\n'); break;
                case 't': decoded->push_back('\t'); break;
                case 'r': decoded->push_back('\r'); break;
                case 'b': decoded->push_back('\b'); break;
                case 'f': decoded->push_back('\f'); break;
                default: decoded->push_back(e); break;
            }
        }
        i += 2;
    }
    return text.size();
}

// The characters an ICE password is made of (base64's).
bool isIceChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// The ICE passwords of the session descriptions that the streaming setup carries in its string
// values ("a=ice-pwd:..."): credentials like the members above, so their values go.
std::string maskIcePasswords(std::string text) {
    static constexpr std::string_view kKey = "ice-pwd:";
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at)) {
        at += kKey.size();
        size_t end = at;
        while (end < text.size() && isIceChar(text[end])) ++end;
        text.replace(at, end - at, "******");
    }
    return text;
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
            return maskIcePasswords(std::move(out));
        }
        if (text[value] == '{' || text[value] == '[') continue;  // not a credential value: keep scanning inside
        out.append(text.substr(i, value - i));
        out.append(kMask);
        i = scanScalar(text, value);
    }
    return maskIcePasswords(std::move(out));
}

}  // namespace wirelesscollaborationprotocol
