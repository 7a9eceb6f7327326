/*
 * Converts device records between JSON and Quillory::pairing_record, and colours between number,
 * name and hex text. On the way in, scrub_json checks the outer shape and fills in absent members,
 * then json_to_pairing_record_t picks the members through helpers that turn a missing or mistyped
 * value into an empty string, 0 or NONE instead of throwing. On the way out,
 * pairing_record_t_to_json writes a smaller set of members. The colour table is indexed by
 * color_name, so its order has to match those numbers.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "known_devices/ip_address.h"
#include "known_devices/quillory.h"
#include "trace.h"

namespace libquillory {

namespace {

struct color_entry {
    const char* name;
    const char* hex;
};

constexpr color_entry color_table[color_count] = {
    {"NONE", "#000000"},   {"RED", "#E4002B"},  {"ORANGE", "#F2A900"}, {"YELLOW", "#F2DA00"},
    {"GREEN", "#78BE20"},  {"BLUE", "#465EE3"}, {"GRAY", "#999999"},   {"VIOLET", "#BF5AF2"},
};

// A number at or above color_count falls back to the NONE entry instead of reading past the table.
const color_entry& entry_of(color_name color) { return color_table[color < color_count ? color : NONE]; }

// "-47" -> -47, "12abc" -> 12; no leading number, or one outside 32 bits, gives 0.
int32_t decimal_prefix(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    // The wider type lets "3000000000" parse in full and then fail the range check, giving 0
    // rather than a wrapped value.
    if (end == begin || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return 0;
    return static_cast<int32_t>(number);
}

std::string string_member(const nlohmann::json& record, const char* key) {
    auto member = record.find(key);
    return member != record.end() && member->is_string() ? member->get<std::string>() : std::string();
}

int32_t decimal_string_member(const nlohmann::json& record, const char* key) {
    auto member = record.find(key);
    return member != record.end() && member->is_string() ? decimal_prefix(member->get_ref<const std::string&>()) : 0;
}

uint32_t age_member(const nlohmann::json& record) {
    auto member = record.find("age");
    if (member == record.end() || !member->is_number_integer()) return 0;
    // The parser keeps a non-negative number as unsigned. Read as int64_t, one above INT64_MAX
    // would turn negative, so the two kinds are checked apart.
    if (member->is_number_unsigned()) {
        const uint64_t age = member->get<uint64_t>();
        return age <= UINT32_MAX ? static_cast<uint32_t>(age) : 0;
    }
    const int64_t age = member->get<int64_t>();
    return age >= 0 && age <= int64_t(UINT32_MAX) ? static_cast<uint32_t>(age) : 0;
}

// [[3],[5]] with index 1 gives 5, BLUE; another shape or an unknown number gives NONE. Elements
// behind the first are not read.
color_info color_member(const nlohmann::json& record, size_t index) {
    auto colors = record.find("color_info_t");
    if (colors == record.end() || !colors->is_array() || colors->size() <= index) return make_color_info(NONE);
    const nlohmann::json& pair = (*colors)[index];
    if (!pair.is_array() || pair.empty() || !pair[0].is_number_integer()) return make_color_info(NONE);
    const nlohmann::json& number = pair[0];
    if (number.is_number_unsigned()) {
        const uint64_t value = number.get<uint64_t>();
        return make_color_info(value < color_count ? color_name(value) : NONE);
    }
    return make_color_info(color_from_number(number.get<int64_t>()));
}

// Indexing a json null turns it into an array and indexing an array extends it, but indexing
// another type throws, so scrub_json asks this first.
bool completable_color_pair(const nlohmann::json& colors, size_t index) {
    return colors.size() <= index || colors[index].is_null() || colors[index].is_array();
}

}  // namespace

const char* color_to_name(color_name color) { return entry_of(color).name; }

const char* color_to_hex(color_name color) { return entry_of(color).hex; }

color_name color_from_number(int64_t number) {
    return number >= 0 && number < int64_t(color_count) ? color_name(number) : NONE;
}

color_info make_color_info(color_name color) {
    color_info info;
    info.color = color < color_count ? color : NONE;
    info.hex = color_to_hex(info.color);
    info.value = named_color_to_uint32(info.hex);
    return info;
}

// Skips the first character unread: "#E4002B" gives 0xE4002B, which is 14942251.
uint32_t named_color_to_uint32(const std::string& hex) {
    if (hex.size() < 2) return 0;
    return static_cast<uint32_t>(std::strtoul(hex.c_str() + 1, nullptr, 16));
}

// The checks come before the first change, so a refused record is left as it was. A null record is
// accepted and becomes an object.
bool scrub_json(nlohmann::json* record) {
    if (record == nullptr || !(record->is_object() || record->is_null())) return false;
    if (record->is_object()) {
        auto colors = record->find("color_info_t");
        if (colors != record->end() && !colors->is_null()) {
            if (!colors->is_array() || !completable_color_pair(*colors, 0) || !completable_color_pair(*colors, 1))
                return false;
        }
    }
    nlohmann::json& value = *record;
    // operator[] adds a null for an absent key and leaves a present one alone.
    for (const char* key : {"id", "hostname", "ssid", "rssi", "ipaddr", "age", "pwd", "solution"}) value[key];
    // Extends the colours to two arrays of at least three elements: [[4]] becomes
    // [[4,null,null],[null,null,null]].
    for (size_t pair = 0; pair < 2; ++pair)
        for (size_t element = 0; element < 3; ++element) value["color_info_t"][pair][element];
    return true;
}

Quillory::pairing_record json_to_pairing_record_t(nlohmann::json record) {
    Quillory::pairing_record result;
    if (!record.is_object()) return result;
    result.hostname = string_member(record, "hostname");
    result.ssid = string_member(record, "ssid");
    result.solution = string_member(record, "solution");
    result.age = age_member(record);
    result.rssi = decimal_string_member(record, "rssi");
    result.pwd = decimal_string_member(record, "pwd");
    try {
        const std::string address = string_member(record, "ipaddr");
        // The text carries one address, so both fields start out equal.
        if (!address.empty()) result.mdns_ipv4addr = result.wifi_ipv4addr = ip::to_uint32(ip::from_string(address));
    } catch (const ip::invalid_format_exception&) {
        // The import refuses such records before converting them; here the addresses stay 0.
    }
    result.colors = {color_member(record, 0), color_member(record, 1)};
    return result;
}

nlohmann::json pairing_record_t_to_json(Quillory::pairing_record record) {
    nlohmann::json json;
    json["hostname"] = record.hostname;
    json["ssid"] = record.ssid;
    json["pwd"] = record.pwd;
    json["ipaddr"] = ip::to_string(ip::address(record.wifi_ipv4addr));
    // Colours 1 and 4 are written as [[1],[4]], the nesting color_member reads.
    json["color_info_t"] = nlohmann::json::array({nlohmann::json::array({uint32_t(record.colors[0].color)}),
                                                  nlohmann::json::array({uint32_t(record.colors[1].color)})});
    return json;
}

}  // namespace libquillory
