// Identifiers, SHA-1, splitting and IPv4 addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "known_devices/ip_address.h"
#include "known_devices/ruuid.h"
#include "known_devices/sha1.h"
#include "known_devices/split.h"

namespace {

// The argument counts bytes, so 20 gives 40 digits, and a count of zero gives an empty string
// rather than an error.
TEST(RandomHex, GivesTwoLowercaseDigitsPerByte) {
    const std::string hex = ruuid::generate_hex(20);
    EXPECT_EQ(hex.size(), 40u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
    EXPECT_EQ(ruuid::generate_hex(0), "");
    // Two identifiers made one after the other must differ (each call seeds afresh).
    EXPECT_NE(ruuid::generate_hex(20), ruuid::generate_hex(20));
}

// Byte i is (i * 7 + 3) % 256. As 7 is odd, no value recurs within 256 bytes, so the two blocks of
// a 128-byte message differ (they start with 3 and 195), and a skipped or swapped block changes
// the digest. From i = 18 the values exceed 127, which also exercises bytes that are negative as a
// signed char.
std::string patterned(size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes += char((i * 7 + 3) % 256);
    return bytes;
}

TEST(Sha1, ReproducesKnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // Around the end of a block: from 56 buffered bytes on, the length needs a second block.
        {patterned(55), "ddf57317ef34bfee3b6df83d359098930eb278bc"},
        {patterned(56), "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
        {patterned(63), "c55856749bef509bdfe6bfebfc7bf4e793e82132"},
        {patterned(64), "bede92be29c3874e1b54ddc77988d606fc857a8e"},
        {patterned(65), "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},
        {patterned(128), "a09133e6730ffe899efb70204cb5646cd5dc24ee"},
    };
    for (const Case& c : cases) {
        // Each digest is checked by two routes: the call operator on the whole string here, and
        // add() followed by getHash() below.
        SHA1 whole;
        EXPECT_EQ(whole(c.message), c.digest) << "length " << c.message.size();
        // The same message fed in uneven pieces across block boundaries.
        for (size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            // A fresh object for each piece size, since add() continues the message already held.
            SHA1 pieces;
            // std::min shortens the last piece: 65 bytes in pieces of 63 are added as 63 and 2.
            // For the empty message the loop doesn't run, so getHash() is asked of an object that
            // was given nothing.
            for (size_t at = 0; at < c.message.size(); at += piece)
                pieces.add(c.message.data() + at, std::min(piece, c.message.size() - at));
            EXPECT_EQ(pieces.getHash(), c.digest) << "length " << c.message.size() << " in pieces of " << piece;
        }
    }
}

// getHash() must not disturb the running state: "a", a digest, then "bc" has to end in the digest
// of "abc".
TEST(Sha1, ADigestInTheMiddleLeavesTheMessageOpen) {
    SHA1 sha1;
    sha1.add("a", 1);
    EXPECT_EQ(sha1.getHash(), "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8");
    sha1.add("bc", 2);
    EXPECT_EQ(sha1.getHash(), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // The raw form fills 20 bytes in the order of the hex text, so the first and last bytes match
    // its leading "a9" and closing "9d".
    unsigned char raw[20];
    sha1.getHash(raw);
    EXPECT_EQ(raw[0], 0xa9);
    EXPECT_EQ(raw[19], 0x9d);

    sha1.reset();
    EXPECT_EQ(sha1.getHash(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// A separator ends a field instead of opening one: "a," is one field and "," a single empty one,
// while the empty text has none.
TEST(Split, ReadsFieldsLikeAStream) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"", {}},
        {"abc", {"abc"}},
        {",", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, ','), c.fields) << "'" << c.text << "'";
}

TEST(IpAddress, FromStringAcceptsDottedOctetsAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool valid;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"192.168.0.1", true, "192.168.0.1"},
        {"0.0.0.0", true, "0.0.0.0"},
        {"255.255.255.255", true, "255.255.255.255"},
        {"1.2.3.4.", true, "1.2.3.4"},   // the trailing empty field is not counted
        {" 1.2.3.4a", true, "1.2.3.4"},  // blanks before and text after the digits are tolerated
        {"1. 2.3x.4", true, "1.2.3.4"},
        {"1.2.3", false, ""},
        {"1.2.3.4.5", false, ""},
        {"1.2.x.4", false, ""},
        {"1..2.3", false, ""},
        {"", false, ""},
        // Numbers that are no octet are refused, not folded into another address.
        {"256.1.1.1", false, ""},
        {"300.1.1.1", false, ""},
        {"1.2.3.-1", false, ""},
        {"1.2.3.99999999999999999999", false, ""},
        {"4294967297.1.1.1", false, ""},
    };
    for (const Case& c : cases) {
        if (c.valid) {
            EXPECT_EQ(ip::to_string(ip::from_string(c.text)), c.expected) << "'" << c.text << "'";
        } else {
            EXPECT_THROW(ip::from_string(c.text), ip::invalid_format_exception) << "'" << c.text << "'";
        }
    }
}

TEST(IpAddress, ExceptionNamesTheOffendingText) {
    try {
        ip::from_string("1.2.3");
        // Without this line the test would pass when nothing is thrown, as the check in the
        // handler would never run.
        FAIL() << "no exception";
    } catch (const ip::invalid_format_exception& error) {
        EXPECT_STREQ(error.what(), "Invalid IP address format: 1.2.3");
    }
    // The message buffer holds 511 characters and its terminator, whatever the input.
    const ip::invalid_format_exception longer(std::string(2000, '9'));
    // The prefix takes 27 characters, which leaves room for 484 of the 2000 nines.
    const std::string message = longer.what();
    EXPECT_EQ(message.size(), 511u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(message.rfind("Invalid IP address format: 999", 0), 0u);
}

TEST(IpAddress, ConvertsBetweenTextOctetsAndValues) {
    // The first octet is the most significant, giving 0xc0a80001. The u suffixes matter: 192 << 24
    // doesn't fit a signed 32-bit int.
    const unsigned int value = 192u << 24 | 168u << 16 | 0u << 8 | 1u;
    EXPECT_EQ(ip::to_string(ip::from_uint32(value)), "192.168.0.1");
    EXPECT_EQ(ip::from_uint32(value), ip::address(value));
    EXPECT_EQ(ip::to_uint32(ip::address(192, 168, 0, 1)), value);
    EXPECT_EQ(ip::address(std::array<unsigned char, 4>{192, 168, 0, 1}), ip::address(192, 168, 0, 1));
    EXPECT_EQ(ip::to_string(ip::from_uint32(0)), "0.0.0.0");
    EXPECT_EQ(ip::to_string(ip::from_uint32(0xffffffffu)), "255.255.255.255");

    ip::address address(10, 0, 0, 7);
    EXPECT_EQ(address[0], 10);
    address[3] = 9;
    EXPECT_EQ(ip::to_string(address), "10.0.0.9");
    // The const reference selects the const operator[] on the same object, so it must see the 9
    // just written.
    const ip::address& constant = address;
    EXPECT_EQ(constant[3], 9);
    EXPECT_THROW(address[4], std::out_of_range);
    EXPECT_THROW(constant[-1], std::out_of_range);
}

TEST(IpAddress, StepsWrapAroundTheWholeRange) {
    ip::address top(255, 255, 255, 255);
    EXPECT_EQ(++top, ip::address(0, 0, 0, 0));
    EXPECT_EQ(--top, ip::address(255, 255, 255, 255));

    ip::address address(10, 0, 0, 255);
    EXPECT_EQ(address++, ip::address(10, 0, 0, 255));
    EXPECT_EQ(address, ip::address(10, 0, 1, 0));
    EXPECT_EQ(address--, ip::address(10, 0, 1, 0));
    EXPECT_EQ(address, ip::address(10, 0, 0, 255));

    ip::address zero(0, 0, 0, 0);
    EXPECT_EQ(--zero, ip::address(255, 255, 255, 255));
}

TEST(IpAddress, OrdersAsUnsignedValues) {
    EXPECT_TRUE(ip::address(0, 255, 255, 255) < ip::address(1, 0, 0, 0));
    EXPECT_FALSE(ip::address(1, 0, 0, 0) < ip::address(0, 255, 255, 255));
    EXPECT_TRUE(ip::address(127, 255, 255, 255) < ip::address(128, 0, 0, 0));
    EXPECT_FALSE(ip::address(128, 0, 0, 0) < ip::address(127, 255, 255, 255));
    // The order is strict, as sorted containers require: an address is not less than itself.
    EXPECT_FALSE(ip::address(1, 2, 3, 4) < ip::address(1, 2, 3, 4));
    EXPECT_FALSE(ip::address(1, 2, 3, 4) == ip::address(4, 3, 2, 1));
}

}  // namespace
