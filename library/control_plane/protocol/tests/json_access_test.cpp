/*
 * Pins down how the typed readers treat a JSON value whose kind may not match what the caller asks
 * for. One shared object holds a member of each interesting kind, and the cases read it through
 * the getters, the optional reader and the raw member lookup. A mismatch gives an empty result, a
 * null pointer or a status instead of a converted value. The last table covers integers that
 * arrive as text.
 */
#include "protocol/json_access.h"

#include <gtest/gtest.h>

namespace json = wirelesscollaborationprotocol::json;
using json::Json;

namespace {

// The integers sit around the type limits: big is 2^32, too large for 32 bits but fine for 64, and
// huge is 2^64 - 1, beyond the signed 64-bit maximum.
const Json kObject = Json::parse(R"({"s":"text","b":true,"i":42,"neg":-7,"big":4294967296,"huge":18446744073709551615,
                                     "f":1.5,"n":null,"o":{"k":1},"a":[1,2]})");

TEST(JsonAccess, ReadsOnlyTheRightType) {
    EXPECT_EQ(json::getString(kObject, "s"), "text");
    EXPECT_EQ(json::getString(kObject, "i"), std::nullopt);
    EXPECT_EQ(json::getString(kObject, "missing"), std::nullopt);
    EXPECT_EQ(json::getBool(kObject, "b"), true);
    EXPECT_EQ(json::getBool(kObject, "i"), std::nullopt);
    EXPECT_EQ(json::getBool(kObject, "s"), std::nullopt);
    EXPECT_EQ(json::getInt32(kObject, "i"), 42);
    EXPECT_EQ(json::getInt32(kObject, "neg"), -7);
    EXPECT_EQ(json::getInt32(kObject, "big"), std::nullopt);
    EXPECT_EQ(json::getInt64(kObject, "big"), 4294967296LL);
    EXPECT_EQ(json::getInt64(kObject, "huge"), std::nullopt);
    // A fraction is refused rather than truncated to 1, whereas getNumber below accepts integers
    // as well and returns 42 as 42.0.
    EXPECT_EQ(json::getInt32(kObject, "f"), std::nullopt);
    EXPECT_EQ(json::getInt32(kObject, "s"), std::nullopt);
    EXPECT_EQ(json::getNumber(kObject, "f"), 1.5);
    EXPECT_EQ(json::getNumber(kObject, "i"), 42.0);
    EXPECT_EQ(json::getNumber(kObject, "n"), std::nullopt);
    EXPECT_NE(json::getObject(kObject, "o"), nullptr);
    EXPECT_EQ(json::getObject(kObject, "a"), nullptr);
    EXPECT_NE(json::getArray(kObject, "a"), nullptr);
    EXPECT_EQ(json::getArray(kObject, "o"), nullptr);
}

// Absent keeps the value, the right type replaces it, another type (null too) is reported and
// keeps it.
TEST(JsonAccess, OptionalMembersTable) {
    const struct {
        const char* key;
        json::Read text, flag;
    } cases[] = {
        {"s", json::Read::Ok, json::Read::WrongType},      {"b", json::Read::WrongType, json::Read::Ok},
        {"n", json::Read::WrongType, json::Read::WrongType}, {"i", json::Read::WrongType, json::Read::WrongType},
        {"missing", json::Read::Absent, json::Read::Absent},
    };
    for (const auto& c : cases) {
        // Both variables start with values the object does not hold under these keys, so an
        // overwrite shows up in the checks below.
        std::string text = "kept";
        bool flag = false;
        EXPECT_EQ(json::readOptional(kObject, c.key, text), c.text) << c.key;
        EXPECT_EQ(json::readOptional(kObject, c.key, flag), c.flag) << c.key;
        EXPECT_EQ(text, c.text == json::Read::Ok ? "text" : "kept") << c.key;
        EXPECT_EQ(flag, c.flag == json::Read::Ok) << c.key;
    }
}

TEST(JsonAccess, NonObjectsHaveNoMembers) {
    // The array and the string both contain the text "s", which must not be mistaken for a member
    // of that name.
    for (const Json& value : {Json::array({"s"}), Json("s"), Json(nullptr), Json(3)}) {
        EXPECT_EQ(json::member(value, "s"), nullptr) << value.dump();
        EXPECT_EQ(json::getString(value, "s"), std::nullopt);
    }
}

TEST(JsonAccess, ParametersGivenAsAnArrayAreRefused) {
    jsonrpcpp::Parameter asArray(Json::array({"ClientID", "3"}));
    EXPECT_EQ(json::getString(asArray, "ClientID"), std::nullopt);
    jsonrpcpp::Parameter none;
    EXPECT_EQ(json::getString(none, "ClientID"), std::nullopt);
    // The inner braces form a pair led by a string, so Json builds an object here, unlike the
    // explicit array above.
    jsonrpcpp::Parameter asObject(Json{{"ClientID", "3"}});
    EXPECT_EQ(json::getString(asObject, "ClientID"), "3");
}

TEST(JsonAccess, DecimalTextTable) {
    struct Case {
        const char* text;
        // An empty optional means refused. The lowest value is written as -2147483647 - 1 because
        // 2147483648 does not fit an int before the minus sign is applied.
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},           {"5", 5},           {"-1", -1},          {"+7", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
        {"", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"5a", std::nullopt},
        {"0x10", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"+-5", std::nullopt},
        {"1.0", std::nullopt},
    };
    // The whole text must be one decimal number: "5a" does not yield 5, and 2147483648 is refused
    // instead of wrapping.
    for (const auto& c : cases) EXPECT_EQ(json::parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
