#pragma once
// A bounds-checked reader of DNS messages (RFC 1035 with the mDNS habits of RFC 6762). Every read
// either fits inside the message or fails without moving, so a hostile datagram can end a parse but
// never make it read past its end. Positions are byte offsets from the start of the message.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mdns {

class DnsReader {
public:
    DnsReader(const uint8_t* message, size_t size, size_t position = 0)
        : mMessage(message), mSize(size), mPosition(position <= size ? position : size) {}

    size_t position() const { return mPosition; }
    size_t size() const { return mSize; }
    size_t remaining() const { return mSize - mPosition; }
    const uint8_t* message() const { return mMessage; }
    // False, without moving, for a position past the end.
    bool seek(size_t position);

    bool readU8(uint8_t* value);
    bool readU16(uint16_t* value);  // big-endian
    bool readU32(uint32_t* value);  // big-endian
    bool skip(size_t count);
    // Reads a possibly compressed name as dotted text with a trailing dot ("a.b." ; "" for the root).
    // A compression pointer must point before the place the name (or the previous pointer's target)
    // started, so a name cannot loop; reserved label types (64..191) fail. `name` may be null.
    // On success the position is behind the name as it stands in the message.
    bool readName(std::string* name);

private:
    const uint8_t* mMessage;
    size_t mSize;
    size_t mPosition;
};

struct DnsHeader {
    uint16_t id = 0;
    uint16_t flags = 0;
    uint16_t questions = 0;
    uint16_t answers = 0;
    uint16_t authorities = 0;
    uint16_t additionals = 0;
};

bool readHeader(DnsReader& reader, DnsHeader* header);

// The QR bit: set in responses, clear in queries.
inline bool isResponse(const DnsHeader& header) { return (header.flags & 0x8000) != 0; }

// The fixed part of a resource record. On success the reader stands at the record's data, which is
// known to lie inside the message: dataOffset + dataLength <= message size.
struct DnsRecordHeader {
    std::string name;
    uint16_t type = 0;
    uint16_t rclass = 0;
    uint32_t ttl = 0;
    uint16_t dataLength = 0;
    size_t dataOffset = 0;
    size_t end() const { return dataOffset + dataLength; }
};

bool readRecordHeader(DnsReader& reader, DnsRecordHeader* record);

enum : uint16_t {
    kTypeA = 1,
    kTypePtr = 12,
    kTypeTxt = 16,
    kTypeAaaa = 28,
    kTypeSrv = 33,
    kTypeNsec = 47,
};

}  // namespace mdns
