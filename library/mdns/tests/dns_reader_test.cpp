// The DNS reader under hostile messages: every read stays inside the message, names cannot loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mdns/dns_reader.h"
#include "mdns/mdns.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One message with the place to start reading and the expected outcome. For a bad name, `name` and
// `endPosition` are not looked at.
struct NameCase {
    const char* what;
    Bytes message;
    size_t start;
    bool ok;
    std::string name;
    size_t endPosition;  // where the reader stands after a good name
};

// In the pointer case, reading starts at 7, takes "x" and jumps from the pointer at 9 to "local"
// at 0. The reader must end at 11, just after the pointer, and not at the end of "local". In the
// loop case, the jump from 6 to 0 is allowed, but the one back to 4 is not below the last target
// and fails.
TEST(DnsReader, Names) {
    const std::vector<NameCase> cases = {
        {"plain labels", {3, 'a', 'b', 'c', 5, 'l', 'o', 'c', 'a', 'l', 0}, 0, true, "abc.local.", 11},
        {"root", {0}, 0, true, "", 1},
        {"pointer back to an earlier name", {5, 'l', 'o', 'c', 'a', 'l', 0, 1, 'x', 0xC0, 0}, 7, true, "x.local.", 11},
        {"pointer forward", {0xC0, 2, 1, 'x', 0}, 0, false, "", 0},
        {"pointer to itself", {0xC0, 0}, 0, false, "", 0},
        {"two pointers forming a loop", {1, 'a', 0xC0, 4, 1, 'b', 0xC0, 0}, 4, false, "", 0},
        {"reserved label bits 01", {0x40, 'a', 0}, 0, false, "", 0},
        {"reserved label bits 10", {0x80, 'a', 0}, 0, false, "", 0},
        {"label past the end", {5, 'a', 'b'}, 0, false, "", 0},
        {"no terminating zero", {1, 'a'}, 0, false, "", 0},
        {"pointer cut after one byte", {1, 'a', 0, 0xC0}, 3, false, "", 0},
        {"empty message", {}, 0, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mdns::DnsReader reader(c.message.data(), c.message.size(), c.start);
        // A value that no case expects, so a write to the output on failure would show.
        std::string name = "untouched";
        EXPECT_EQ(reader.readName(&name), c.ok);
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(reader.position(), c.endPosition);
        } else {
            EXPECT_EQ(name, "untouched");
            EXPECT_EQ(reader.position(), c.start);
        }
    }
}

// The reads build on each other: after the first two bytes three are left, and each refused read
// must leave them for the next check.
TEST(DnsReader, NumbersAreBigEndianAndBounded) {
    const Bytes message = {0x12, 0x34, 0x56, 0x78, 0x9A};
    mdns::DnsReader reader(message.data(), message.size());
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    ASSERT_TRUE(reader.readU16(&u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_FALSE(reader.readU32(&u32));  // three bytes left
    EXPECT_EQ(reader.position(), 2u);
    EXPECT_FALSE(reader.skip(4));
    EXPECT_TRUE(reader.skip(3));
    uint8_t u8 = 0;
    // The skip has used up the last byte, so even a one-byte read fails.
    EXPECT_FALSE(reader.readU8(&u8));
    // The message has 5 bytes: 5 would still be a valid position, 6 is not.
    EXPECT_FALSE(reader.seek(6));
}

TEST(DnsReader, RecordHeaderKeepsItsDataInsideTheMessage) {
    // name "a.", type TXT, class 1, ttl 120, data length 3
    Bytes record = {1, 'a', 0, 0, 16, 0, 1, 0, 0, 0, 120, 0, 3, 2, 'h', 'i'};
    mdns::DnsReader reader(record.data(), record.size());
    mdns::DnsRecordHeader header;
    ASSERT_TRUE(mdns::readRecordHeader(reader, &header));
    EXPECT_EQ(header.name, "a.");
    EXPECT_EQ(header.type, mdns::kTypeTxt);
    EXPECT_EQ(header.rclass, 1);
    EXPECT_EQ(header.ttl, 120u);
    // 3 bytes of name, 2 of type, 2 of class, 4 of ttl and 2 of length put the data at 13. Its 3
    // bytes end at 16, the size of the message.
    EXPECT_EQ(header.dataOffset, 13u);
    EXPECT_EQ(header.end(), record.size());

    record.pop_back();  // the data now claims one byte more than there is
    mdns::DnsReader cut(record.data(), record.size());
    EXPECT_FALSE(mdns::readRecordHeader(cut, &header));
    // Name and fixed fields were read before the length proved too large, so this shows that the
    // reader goes back to the start.
    EXPECT_EQ(cut.position(), 0u);
}

// A message builder for the receive-side cases.
struct Message {
    Bytes bytes;
    // Big-endian like the wire format. The builder methods return the object itself so that calls
    // can be chained.
    Message& u16(uint16_t v) {
        bytes.push_back(v >> 8);
        bytes.push_back(v & 0xFF);
        return *this;
    }
    Message& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Message& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // The flags 0x8400 mark an authoritative response; without the response bit the parser would
    // ignore the message. The counts are written as given and not checked against the records
    // added later, which lets a case promise more than it holds.
    Message& header(uint16_t questions, uint16_t answers, uint16_t authorities = 0, uint16_t additionals = 0) {
        return u16(0).u16(0x8400).u16(questions).u16(answers).u16(authorities).u16(additionals);
    }
    // The length field is taken from `data`, so records built here are consistent. Cases that need
    // a wrong length write the fields themselves or cut the bytes afterwards.
    Message& record(uint16_t type, const Bytes& data) {
        return raw({1, 'r', 0}).u16(type).u16(1).u32(120).u16(static_cast<uint16_t>(data.size())).raw(data);
    }
};

// What the callback below was given, one entry in each vector per record.
struct Seen {
    std::vector<int> sections;
    std::vector<uint16_t> types;
    std::vector<size_t> lengths;
};

// `user` must point to a `Seen`. The sender is ignored, which is why the test can pass a null one.
int record(const sockaddr*, int section, uint16_t type, uint16_t, uint32_t, const void*, size_t size, size_t offset,
           size_t length, void* user) {
    auto* seen = static_cast<Seen*>(user);
    // Checked for every record in every case: the data handed over ends inside the message.
    EXPECT_LE(offset + length, size);
    seen->sections.push_back(section);
    seen->types.push_back(type);
    seen->lengths.push_back(length);
    return 0;
}

// Each case lists the sections expected in order, and their number is also the expected return
// value. An empty list means that no record may be handed over.
TEST(MessageParse, SectionsQuestionsAndTruncation) {
    struct Case {
        const char* what;
        Bytes message;
        std::vector<int> sections;
    };
    const Bytes question = {1, 'q', 0, 0, 12, 0, 1};
    const std::vector<Case> cases = {
        {"one of each section",
         Message().header(1, 1, 1, 1).raw(question).record(1, {1, 2, 3, 4}).record(33, {}).record(16, {0}).bytes,
         {1, 2, 3}},
        {"no question", Message().header(0, 2).record(12, {0}).record(28, Bytes(16)).bytes, {1, 1}},
        {"two questions: ignored", Message().header(2, 1).raw(question).raw(question).record(1, {1, 2, 3, 4}).bytes, {}},
        {"truncated second record ends the message",
         [&] {
             // The header promises three records and only two follow. Cutting two bytes leaves the
             // second with 4 of its 6 data bytes, so only the first reaches the callback.
             auto m = Message().header(0, 3).record(1, {1, 2, 3, 4}).record(16, {5, 'a', '=', 'b', 'c', 'd'});
             m.bytes.resize(m.bytes.size() - 2);
             return m.bytes;
         }(),
         {1}},
        {"unknown type with a length past the end",
         Message().header(0, 2).raw({1, 'r', 0}).u16(99).u16(1).u32(0).u16(0xFFFF).raw({1, 2}).bytes,
         {}},
        {"header cut short", {0, 0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        EXPECT_EQ(mdns_message_parse(nullptr, c.message.data(), c.message.size(), record, &seen), c.sections.size());
        EXPECT_EQ(seen.sections, c.sections);
    }
}

}  // namespace
