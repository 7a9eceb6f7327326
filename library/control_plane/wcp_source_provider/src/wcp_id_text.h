// Ids of the feature modules' records travel as decimal text. The handlers hand them to the
// application as numbers only when the whole text is one ("12abc", " 12" and "" are not): a record
// with anything else is dropped rather than reported with an id read from part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/json_access.h"
#include "wcp_log.h"

namespace wcpsourceprovider {

inline std::optional<int32_t> idNumber(const std::string& text) { return wirelesscollaborationprotocol::json::parseDecimal(text); }

// The id, or an error line "<handler>::<operation> <what> is not a number, dropped".
inline std::optional<int32_t> idOrDrop(const char* handler, const std::string& text, const char* what, const char* operation) {
    auto id = idNumber(text);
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
