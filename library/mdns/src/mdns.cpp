#include "mdns/mdns.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "mdns/dns_reader.h"

namespace {

std::atomic<uint16_t> queryCounter{0};

void putU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// Writes `name` as labels and the zero byte; returns the bytes written, or 0 when it does not fit or
// a label is empty or longer than 63 bytes.
size_t encodeName(const char* name, size_t length, uint8_t* out, size_t capacity) {
    if (length > 0 && name[length - 1] == '.') --length;
    size_t written = 0;
    size_t labelStart = 0;
    while (labelStart <= length && length > 0) {
        size_t labelEnd = labelStart;
        while (labelEnd < length && name[labelEnd] != '.') ++labelEnd;
        const size_t labelLength = labelEnd - labelStart;
        if (labelLength == 0 || labelLength > 63 || capacity - written < labelLength + 1) return 0;
        out[written++] = static_cast<uint8_t>(labelLength);
        std::memcpy(out + written, name + labelStart, labelLength);
        written += labelLength;
        labelStart = labelEnd + 1;
    }
    if (capacity - written < 1) return 0;
    out[written++] = 0;
    return written;
}

}  // namespace

int mdns_socket_open_ipv4() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return -1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    const unsigned char ttl = 1;
    const unsigned char loop = 1;
    ip_mreq group{};
    group.imr_multiaddr.s_addr = htonl(mdns::kGroupAddress);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    const int flags = fcntl(sock, F_GETFL, 0);
    if (bind(sock, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0 || flags < 0 ||
        fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

void mdns_socket_close(int sock) {
    if (sock >= 0) ::close(sock);
}

int mdns_query_send(int sock, uint16_t type, const char* name, size_t length, void* buffer, size_t capacity,
                    bool unicast) {
    if (!name || !buffer || capacity < length + 17) return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, 12);
    const size_t nameBytes = encodeName(name, length, out + 12, capacity - 12);
    if (nameBytes == 0 || capacity - 12 - nameBytes < 4) return -1;
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0) return -1;

    putU16(out, static_cast<uint16_t>(++queryCounter));
    putU16(out + 4, 1);  // one question, no records
    uint8_t* question = out + 12 + nameBytes;
    putU16(question, type);
    putU16(question + 2, unicast ? 0x8001 : 0x0001);
    const size_t total = 12 + nameBytes + 4;

    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_addr.s_addr = htonl(mdns::kGroupAddress);
    group.sin_port = htons(mdns::kPort);
    const ssize_t sent = sendto(sock, out, total, 0, reinterpret_cast<sockaddr*>(&group), sizeof group);
    return sent == static_cast<ssize_t>(total) ? 0 : -1;
}

size_t mdns_message_parse(const struct sockaddr* from, const void* data, size_t size, mdns::RecordCallback callback,
                          void* user) {
    mdns::DnsReader reader(static_cast<const uint8_t*>(data), size);
    mdns::DnsHeader header;
    // Only a response holds records to take in: a query's answer section is what the querier
    // already knows (known-answer suppression), and it says nothing of where the answers live.
    if (!mdns::readHeader(reader, &header) || !mdns::isResponse(header) || header.questions > 1) return 0;
    for (uint16_t i = 0; i < header.questions; ++i)
        if (!reader.readName(nullptr) || !reader.skip(4)) return 0;

    size_t handed = 0;
    const uint16_t counts[3] = {header.answers, header.authorities, header.additionals};
    for (int section = 0; section < 3; ++section) {
        for (uint16_t i = 0; i < counts[section]; ++i) {
            mdns::DnsRecordHeader record;
            if (!mdns::readRecordHeader(reader, &record)) return handed;
            if (callback)
                callback(from, section + 1, record.type, record.rclass, record.ttl, data, size, record.dataOffset,
                         record.dataLength, user);
            ++handed;
            reader.seek(record.end());
        }
    }
    return handed;
}

size_t mdns_query_recv(int sock, void* buffer, size_t capacity, mdns::RecordCallback callback, void* user) {
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received =
        recvfrom(sock, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received <= 0) return 0;
    return mdns_message_parse(reinterpret_cast<const sockaddr*>(&from), buffer, static_cast<size_t>(received), callback,
                              user);
}

size_t mdns_record_parse_txt(const void* data, size_t size, size_t offset, size_t length, mdns::TxtPair* pairs,
                             size_t capacity) {
    if (!data || offset > size || length > size - offset) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t end = offset + length;
    size_t count = 0;
    size_t position = offset;
    while (position < end && count < capacity) {
        const size_t stringLength = bytes[position++];
        if (stringLength > end - position) break;
        const char* text = reinterpret_cast<const char*>(bytes + position);
        position += stringLength;
        size_t separator = 0;
        bool printable = true;
        while (separator < stringLength && text[separator] != '=') {
            const unsigned char c = static_cast<unsigned char>(text[separator]);
            if (c < 0x20 || c > 0x7E) printable = false;
            ++separator;
        }
        if (separator == 0 || separator == stringLength || !printable) continue;
        pairs[count].key = std::string_view(text, separator);
        pairs[count].value = std::string_view(text + separator + 1, stringLength - separator - 1);
        ++count;
    }
    return count;
}
