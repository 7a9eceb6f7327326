// Ids of the feature modules' records travel as text. The handlers hand them to the application as
// numbers: the leading decimal number of the text, the way receivers write them (blanks and a sign
// before it accepted, anything after it ignored). No number, or one outside 32 bits: nothing, and
// the message is dropped rather than reported with an invented id.
#pragma once

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "wcpsourceprovider/wcp_log.h"

namespace wcpsourceprovider {

inline std::optional<int32_t> leadingIdNumber(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// The id, or an error line "<handler>::<operation> <what> is not a number, dropped".
inline std::optional<int32_t> idOrDrop(const char* handler, const std::string& text, const char* what, const char* operation) {
    auto id = leadingIdNumber(text);
    if (!id) wcp_source_provider_log(WCP_PROVIDER_LOG_ERROR, "%s::%s %s is not a number, dropped\n", handler, operation, what);
    return id;
}

}  // namespace wcpsourceprovider

namespace wcpsourceprovider {

// The client id and a second id (session or remote id, named otherName in the drop line) of one
// record, both or nothing.
inline bool idPairOrDrop(const char* handler, const char* operation, const std::string& clientText, int32_t& clientId,
                         const std::string& otherText, const char* otherName, int32_t& otherId) {
    auto client = idOrDrop(handler, clientText, "ClientID", operation);
    if (!client) return false;
    auto other = idOrDrop(handler, otherText, otherName, operation);
    if (!other) return false;
    clientId = *client;
    otherId = *other;
    return true;
}

}  // namespace wcpsourceprovider
