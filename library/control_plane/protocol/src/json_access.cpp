/*
 * Reads JSON values strictly and reports trouble as a null pointer or an empty optional instead of
 * throwing. The lookups return null for a missing key, and the converters accept that null, so a
 * caller can chain the two and test once at the end. Nothing is coerced: the text "5" is not an
 * integer here, and numbers carried as text go through parseDecimal.
 */
#include "protocol/json_access.h"

#include <charconv>
#include <limits>

namespace wirelesscollaborationprotocol::json {

const Json* member(const Json& value, const std::string& key) {
    if (!value.is_object()) return nullptr;
    auto it = value.find(key);
    // The result points into value itself, so it is valid while that object lives and is not
    // modified.
    return it == value.end() ? nullptr : &*it;
}

const Json* member(const jsonrpcpp::Parameter& params, const std::string& key) { return params.find(key); }

std::optional<std::string> asString(const Json* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> asBool(const Json* value) {
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<int64_t> asInt64(const Json* value) {
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    if (value->is_number_unsigned()) {
        auto unsignedValue = value->get<uint64_t>();
        // Without this check 9223372036854775808 would turn into a negative number in the cast.
        if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(unsignedValue);
    }
    return value->get<int64_t>();
}

std::optional<int32_t> asInt32(const Json* value) {
    auto wide = asInt64(value);
    if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*wide);
}

std::optional<double> asNumber(const Json* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<int32_t> parseDecimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // from_chars takes '-' but not '+'
    // Refuses a lone "+" and also "+-5", which from_chars would otherwise read as -5.
    if (first == last || (first != text.data() && *first == '-')) return std::nullopt;
    int32_t result = 0;
    auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last) return std::nullopt;
    return result;
}

}  // namespace wirelesscollaborationprotocol::json
