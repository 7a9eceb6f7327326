/*
 * Reads big-endian integers, names and record headers from a DNS message in memory, checking each
 * read against the bytes left. One position moves through the message and stays where it was when
 * a read fails. The free functions chain several member reads, so they restore the starting
 * position themselves: an earlier read in the chain may already have moved it.
 */
#include "mdns/dns_reader.h"

namespace mdns {

bool DnsReader::seek(size_t position) {
    // Standing just past the last byte is allowed; nothing remains to be read there.
    if (position > mSize) return false;
    mPosition = position;
    return true;
}

bool DnsReader::readU8(uint8_t* value) {
    if (remaining() < 1) return false;
    *value = mMessage[mPosition++];
    return true;
}

bool DnsReader::readU16(uint16_t* value) {
    if (remaining() < 2) return false;
    *value = static_cast<uint16_t>(mMessage[mPosition] << 8 | mMessage[mPosition + 1]);
    mPosition += 2;
    return true;
}

bool DnsReader::readU32(uint32_t* value) {
    if (remaining() < 4) return false;
    *value = static_cast<uint32_t>(mMessage[mPosition]) << 24 | static_cast<uint32_t>(mMessage[mPosition + 1]) << 16 |
             static_cast<uint32_t>(mMessage[mPosition + 2]) << 8 | mMessage[mPosition + 3];
    mPosition += 4;
    return true;
}

bool DnsReader::skip(size_t count) {
    if (remaining() < count) return false;
    mPosition += count;
    return true;
}

bool DnsReader::readName(std::string* name) {
    std::string text;
    size_t position = mPosition;
    // The first pointer must aim before the start of the name, and each later one before the
    // previous target. The bound shrinks with every jump, so a chain of pointers has to end.
    size_t bound = mPosition;  // a pointer must aim before this
    size_t resume = 0;
    bool jumped = false;
    for (;;) {
        if (position >= mSize) return false;
        const uint8_t length = mMessage[position++];
        if (length == 0) break;
        if ((length & 0xC0) == 0xC0) {
            if (position >= mSize) return false;
            // The low six bits and the next byte form an offset from the message start: 0xC0 0x0C
            // gives 12.
            const size_t target = static_cast<size_t>(length & 0x3F) << 8 | mMessage[position++];
            if (target >= bound) return false;
            // Reading goes on after the first pointer, however many more are followed.
            if (!jumped) {
                resume = position;
                jumped = true;
            }
            bound = target;
            position = target;
            continue;
        }
        if (length & 0xC0) return false;  // 64..191: reserved label types
        if (mSize - position < length) return false;
        text.append(reinterpret_cast<const char*>(mMessage + position), length);
        text.push_back('.');
        position += length;
    }
    // Position and output change only now, so a bad name leaves both as they were.
    mPosition = jumped ? resume : position;
    if (name) *name = std::move(text);
    return true;
}

bool readHeader(DnsReader& reader, DnsHeader* header) {
    const size_t start = reader.position();
    if (reader.readU16(&header->id) && reader.readU16(&header->flags) && reader.readU16(&header->questions) &&
        reader.readU16(&header->answers) && reader.readU16(&header->authorities) &&
        reader.readU16(&header->additionals))
        return true;
    reader.seek(start);
    return false;
}

bool readRecordHeader(DnsReader& reader, DnsRecordHeader* record) {
    const size_t start = reader.position();
    if (reader.readName(&record->name) && reader.readU16(&record->type) && reader.readU16(&record->rclass) &&
        reader.readU32(&record->ttl) && reader.readU16(&record->dataLength) &&
        reader.remaining() >= record->dataLength) {
        record->dataOffset = reader.position();
        return true;
    }
    // The reader is back at the record's start, but `record` may hold the fields read before the
    // failure.
    reader.seek(start);
    return false;
}

}  // namespace mdns
