// Checked reading of JSON that came from the peer.
//
// Everything the peer sends is untrusted: a member is read only after its presence and JSON type
// are checked, numbers are range-checked, and nothing here throws. Handlers use these instead of
// operator[] or get<T>() on peer data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jsonrpc/jsonrpc.h"

namespace wirelesscollaborationprotocol::json {

using Json = nlohmann::json;

// The member key of an object, or nullptr when value is not an object or has no such member.
const Json* member(const Json& value, const std::string& key);
const Json* member(const jsonrpcpp::Parameter& params, const std::string& key);

std::optional<std::string> asString(const Json* value);
std::optional<bool> asBool(const Json* value);
// An integer JSON number within the range of the result type (floats are refused).
std::optional<int64_t> asInt64(const Json* value);
std::optional<int32_t> asInt32(const Json* value);
// Any JSON number, integer or float.
std::optional<double> asNumber(const Json* value);
// Decimal text of a 32-bit integer, the way client and session numbers travel ("5"): optional sign,
// digits only, no blanks, within range.
std::optional<int32_t> parseDecimal(const std::string& text);

template <typename Container>
std::optional<std::string> getString(const Container& c, const std::string& key) { return asString(member(c, key)); }
template <typename Container>
std::optional<bool> getBool(const Container& c, const std::string& key) { return asBool(member(c, key)); }
template <typename Container>
std::optional<int32_t> getInt32(const Container& c, const std::string& key) { return asInt32(member(c, key)); }
template <typename Container>
std::optional<int64_t> getInt64(const Container& c, const std::string& key) { return asInt64(member(c, key)); }
template <typename Container>
std::optional<double> getNumber(const Container& c, const std::string& key) { return asNumber(member(c, key)); }
template <typename Container>
const Json* getObject(const Container& c, const std::string& key) {
    const Json* value = member(c, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}
template <typename Container>
const Json* getArray(const Container& c, const std::string& key) {
    const Json* value = member(c, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}

// The outcome of reading an optional member: absent (`into` left as it was), present with the
// expected type (stored in `into`), or present with another type.
enum class Read { Absent, Ok, WrongType };

template <typename Container>
Read readOptional(const Container& c, const std::string& key, bool& into) {
    const Json* value = member(c, key);
    if (value == nullptr) return Read::Absent;
    auto typed = asBool(value);
    if (!typed) return Read::WrongType;
    into = *typed;
    return Read::Ok;
}
template <typename Container>
Read readOptional(const Container& c, const std::string& key, std::string& into) {
    const Json* value = member(c, key);
    if (value == nullptr) return Read::Absent;
    auto typed = asString(value);
    if (!typed) return Read::WrongType;
    into = std::move(*typed);
    return Read::Ok;
}

}  // namespace wirelesscollaborationprotocol::json
