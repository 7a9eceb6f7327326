// The pairing record: what each JSON member becomes in the library's record, and back.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "known_devices/ip_address.h"
#include "test_address.h"
#include "known_devices/quillory.h"

namespace {

using json = nlohmann::json;
using libquillory::Quillory;

// Takes the route a text has to take: parse, scrub, convert. Scrubbing comes first because it adds
// missing members and fills up the colour pairs in place. A refusal is only an EXPECT, as gtest's
// ASSERT macros cannot be used in a function returning a value, so the conversion still runs after
// one.
Quillory::pairing_record convert(const std::string& text) {
    json value = json::parse(text);
    EXPECT_TRUE(libquillory::scrub_json(&value)) << text;
    return libquillory::json_to_pairing_record_t(value);
}

using knowndevicestest::address;

// The conversions write their entry and exit lines; the test output stays readable without them.
class PairingRecord : public ::testing::Test {
protected:
    // Swaps the buffer of std::clog and keeps the old one. The initializer uses m_discarded, so
    // that member must stay declared before m_saved.
    PairingRecord() : m_saved(std::clog.rdbuf(m_discarded.rdbuf())) {}
    // The destructor body runs before the members are destroyed, so std::clog has its own buffer
    // back before the one in m_discarded is gone.
    ~PairingRecord() override { std::clog.rdbuf(m_saved); }

private:
    std::ostringstream m_discarded;
    // The buffer std::clog had before the test; it is borrowed, never deleted here.
    std::streambuf* m_saved;
};

// A member of the wrong type or out of range does not fail the conversion: it leaves the default,
// and the other members are still read.
TEST_F(PairingRecord, ReadsEachMemberByItsType) {
    struct Case {
        const char* text;
        std::function<void(const Quillory::pairing_record&)> check;
    };
    // Numbers follow different rules by member. "age" has to be a JSON number from 0 to
    // 4294967295, and -5 or 4294967296 gives 0. "rssi" and "pwd" are read from text only, so "-47"
    // gives -47 but a bare -47 gives 0. The text may have a leading blank and a trailing unit, as
    // in " -60dBm", while a value past the 32-bit range, such as "2147483648", becomes 0 and is
    // not clamped.
    const std::vector<Case> cases = {
        {R"({"ipaddr":"10.0.0.5"})",
         [](const Quillory::pairing_record& r) {
             EXPECT_EQ(r.hostname, "");
             EXPECT_EQ(r.ssid, "");
             EXPECT_EQ(r.solution, "");
             EXPECT_EQ(r.rssi, 0);
             EXPECT_EQ(r.age, 0u);
             EXPECT_EQ(r.pwd, 0);
             // The one "ipaddr" of the text fills both addresses of the record.
             EXPECT_EQ(r.mdns_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(r.wifi_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(r.colors[0].color, libquillory::NONE);
             EXPECT_STREQ(r.colors[0].hex, "#000000");
             EXPECT_EQ(r.colors[1].value, 0u);
         }},
        {R"({"ipaddr":"10.0.0.5","hostname":"Room 4","ssid":"net","solution":"wps","age":77})",
         [](const Quillory::pairing_record& r) {
             EXPECT_EQ(r.hostname, "Room 4");
             EXPECT_EQ(r.ssid, "net");
             EXPECT_EQ(r.solution, "wps");
             EXPECT_EQ(r.age, 77u);
         }},
        {R"({"ipaddr":"10.0.0.5","hostname":5,"ssid":null,"solution":["x"],"age":"77"})",
         [](const Quillory::pairing_record& r) {
             // Here each member has the wrong type: a number, null and an array where text
             // belongs, and text where "age" needs a number.
             EXPECT_EQ(r.hostname, "");
             EXPECT_EQ(r.ssid, "");
             EXPECT_EQ(r.solution, "");
             EXPECT_EQ(r.age, 0u);
         }},
        {R"({"ipaddr":"10.0.0.5","age":-5})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.age, 0u); }},
        {R"({"ipaddr":"10.0.0.5","age":4294967296})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.age, 0u); }},
        {R"({"ipaddr":"10.0.0.5","age":4294967295})",
         [](const Quillory::pairing_record& r) { EXPECT_EQ(r.age, 4294967295u); }},
        {R"({"ipaddr":"10.0.0.5","rssi":"-47"})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, -47); }},
        {R"({"ipaddr":"10.0.0.5","rssi":-47})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, 0); }},
        {R"({"ipaddr":"10.0.0.5","rssi":" -60dBm"})",
         [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, -60); }},
        {R"({"ipaddr":"10.0.0.5","rssi":"strong"})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, 0); }},
        {R"({"ipaddr":"10.0.0.5","rssi":"2147483648"})",
         [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, 0); }},
        {R"({"ipaddr":"10.0.0.5","rssi":"-2147483648"})",
         [](const Quillory::pairing_record& r) { EXPECT_EQ(r.rssi, INT32_MIN); }},
        {R"({"ipaddr":"10.0.0.5","pwd":"1"})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.pwd, 1); }},
        {R"({"ipaddr":"10.0.0.5","pwd":1})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.pwd, 0); }},
        {R"({"ipaddr":"10.0.0.5","pwd":true})", [](const Quillory::pairing_record& r) { EXPECT_EQ(r.pwd, 0); }},
        {R"({"ipaddr":"10.0.0.5","color_info_t":[[5],[1]]})",
         [](const Quillory::pairing_record& r) {
             // Only the colour's number is in the text; hex and value are looked up from it, so 5
             // brings "#465EE3" and 0x465EE3.
             EXPECT_EQ(r.colors[0].color, libquillory::BLUE);
             EXPECT_STREQ(r.colors[0].hex, "#465EE3");
             EXPECT_EQ(r.colors[0].value, 0x465EE3u);
             EXPECT_EQ(r.colors[1].color, libquillory::RED);
             EXPECT_STREQ(r.colors[1].hex, "#E4002B");
             EXPECT_EQ(r.colors[1].value, 0xE4002Bu);
         }},
        {R"({"ipaddr":"10.0.0.5","color_info_t":[[7,1,1],[6,2]]})",
         [](const Quillory::pairing_record& r) {
             // The first element of each inner array decides the colour and the rest is ignored:
             // [7,1,1] is VIOLET.
             EXPECT_EQ(r.colors[0].color, libquillory::VIOLET);
             EXPECT_EQ(r.colors[1].color, libquillory::GRAY);
         }},
        {R"({"ipaddr":"10.0.0.5","color_info_t":[["BLUE"],["RED"]]})",
         [](const Quillory::pairing_record& r) {
             // Colour names are not accepted in place of numbers.
             EXPECT_EQ(r.colors[0].color, libquillory::NONE);
             EXPECT_EQ(r.colors[1].color, libquillory::NONE);
         }},
        {R"({"ipaddr":"10.0.0.5","color_info_t":[[8],[-1]]})",
         [](const Quillory::pairing_record& r) {
             // 8 and -1 lie just outside the colour numbers 0 to 7, and both fall back to NONE.
             EXPECT_EQ(r.colors[0].color, libquillory::NONE);
             EXPECT_EQ(r.colors[1].color, libquillory::NONE);
         }},
        {R"({"ipaddr":"10.0.0.5","color_info_t":[[3]]})",
         [](const Quillory::pairing_record& r) {
             // The second pair is missing, so scrubbing adds one of nulls, which reads as NONE.
             EXPECT_EQ(r.colors[0].color, libquillory::YELLOW);
             EXPECT_EQ(r.colors[1].color, libquillory::NONE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(convert(c.text));
    }
}

// Null or missing parts can be completed; a value of another kind where an object or array belongs
// is refused. Only the first two colour pairs are looked at, so a third element "extra" does no
// harm, while "x" as the second one does.
TEST_F(PairingRecord, ScrubCompletesWhatItCanAndRefusesTheRest) {
    const json threeNulls = json::array({nullptr, nullptr, nullptr});
    struct Case {
        const char* text;
        bool completes;
    };
    const std::vector<Case> cases = {
        {R"({})", true},
        {R"(null)", true},  // becomes an object, as the JSON library's member access makes it
        {R"({"color_info_t":null})", true},
        {R"({"color_info_t":[]})", true},
        {R"({"color_info_t":[null,[4]]})", true},
        {R"({"color_info_t":[[1],[2],"extra"]})", true},
        {R"([])", false},
        {R"("text")", false},
        {R"(17)", false},
        {R"({"color_info_t":5})", false},
        {R"({"color_info_t":{"a":1}})", false},
        {R"({"color_info_t":[1,2]})", false},
        {R"({"color_info_t":[[1],"x"]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json value = json::parse(c.text);
        // scrub_json changes the value in place, so the comparison after a refusal needs a copy
        // taken beforehand.
        const json before = value;
        ASSERT_EQ(libquillory::scrub_json(&value), c.completes);
        if (!c.completes) {
            // Matters most for [[1],"x"]: the first pair could be filled up, yet it must stay [1]
            // because the second is refused.
            EXPECT_EQ(value, before) << "a refused value is left as it was";
            continue;
        }
        // Uses contains because operator[] on a non-const object would insert the missing key.
        for (const char* key : {"id", "hostname", "ssid", "rssi", "ipaddr", "age", "pwd", "solution"})
            EXPECT_TRUE(value.contains(key)) << key;
        ASSERT_TRUE(value["color_info_t"].is_array());
        for (size_t pair = 0; pair < 2; ++pair) {
            ASSERT_TRUE(value["color_info_t"][pair].is_array());
            EXPECT_GE(value["color_info_t"][pair].size(), 3u);
        }
    }
    // Values already there are kept and nulls go behind them: [2] becomes [2,null,null], and the
    // absent second pair becomes three nulls.
    json untouched = json::parse(R"({"ipaddr":"1.2.3.4","color_info_t":[[2]]})");
    ASSERT_TRUE(libquillory::scrub_json(&untouched));
    EXPECT_EQ(untouched["ipaddr"], "1.2.3.4");
    EXPECT_EQ(untouched["color_info_t"][0], json::array({2, nullptr, nullptr}));
    EXPECT_EQ(untouched["color_info_t"][1], threeNulls);

    EXPECT_FALSE(libquillory::scrub_json(nullptr));
}

// Writing is not the mirror of reading: "pwd" goes out as a number although it is read only from
// text, and "rssi", "age" and "solution" are set here to show that they are left out.
TEST_F(PairingRecord, WritesPasswordAsANumberAndColoursAsArrays) {
    Quillory::pairing_record record;
    record.hostname = "Room 4";
    record.ssid = "net";
    record.pwd = 1;
    // The two addresses differ so that the expected text shows which one becomes "ipaddr": the
    // Wi-Fi one.
    record.wifi_ipv4addr = address("192.168.0.9");
    record.mdns_ipv4addr = address("10.0.0.1");
    record.colors = {libquillory::make_color_info(libquillory::ORANGE), libquillory::make_color_info(libquillory::GREEN)};
    record.rssi = -50;
    record.age = 9;
    record.solution = "wps";

    const json written = libquillory::pairing_record_t_to_json(record);
    // Comparing the whole text works because the JSON library sorts object keys by default and
    // dump() without arguments adds no spaces.
    EXPECT_EQ(written.dump(),
              R"({"color_info_t":[[2],[4]],"hostname":"Room 4","ipaddr":"192.168.0.9","pwd":1,"ssid":"net"})");
}

// Ties the four forms of a colour together: enumerator, name, hex text and number. A new colour
// needs a row here, as the loop checks only those listed.
TEST_F(PairingRecord, ColourTable) {
    struct Case {
        libquillory::color_name color;
        const char* name;
        const char* hex;
        uint32_t value;
    };
    const std::vector<Case> cases = {
        {libquillory::NONE, "NONE", "#000000", 0x000000},   {libquillory::RED, "RED", "#E4002B", 0xE4002B},
        {libquillory::ORANGE, "ORANGE", "#F2A900", 0xF2A900}, {libquillory::YELLOW, "YELLOW", "#F2DA00", 0xF2DA00},
        {libquillory::GREEN, "GREEN", "#78BE20", 0x78BE20}, {libquillory::BLUE, "BLUE", "#465EE3", 0x465EE3},
        {libquillory::GRAY, "GRAY", "#999999", 0x999999},   {libquillory::VIOLET, "VIOLET", "#BF5AF2", 0xBF5AF2},
    };
    for (const Case& c : cases) {
        const libquillory::color_info info = libquillory::make_color_info(c.color);
        EXPECT_STREQ(libquillory::color_to_name(c.color), c.name);
        EXPECT_STREQ(info.hex, c.hex);
        EXPECT_EQ(info.value, c.value) << c.name;
        // Despite its name, the function is given the hex text, not the colour's name: "#F2A900"
        // gives 0xF2A900.
        EXPECT_EQ(libquillory::named_color_to_uint32(c.hex), c.value) << c.name;
    }
    EXPECT_EQ(libquillory::named_color_to_uint32("#999999"), 0x999999u);
    EXPECT_EQ(libquillory::named_color_to_uint32(""), 0u);
    // A number that stands for no colour still yields a printable name.
    EXPECT_STREQ(libquillory::color_to_name(libquillory::color_name(9)), "NONE");
}

}  // namespace
