/*
 * Sends one-question mDNS queries and takes in the answers over a UDP socket that the caller
 * opens, polls and closes. A received datagram first has its source checked against the interface
 * that the kernel would route queries through, and is then parsed by the same function that serves
 * messages already in memory. That parse hands each record to the callback as an offset and length
 * into the message, which is the form the TXT splitter takes. The query counter is the only state
 * kept between calls; route and interface addresses are looked up afresh for each datagram that
 * comes from the mDNS port.
 */
#include "mdns/mdns.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mdns/dns_reader.h"

namespace {

// Atomic, so threads sending at the same time take different identifiers. After 65535 it wraps to
// 0.
std::atomic<uint16_t> queryCounter{0};

// Network byte order, high byte first: 0x8001 is stored as 0x80, 0x01.
void putU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// Writes `name` as labels and the zero byte; returns the bytes written, or 0 when it does not fit or
// a label is empty or longer than 63 bytes.
size_t encodeName(const char* name, size_t length, uint8_t* out, size_t capacity) {
    // Only one trailing dot is dropped. "a.." still ends in a dot afterwards, and the loop below
    // refuses it for its empty last label.
    if (length > 0 && name[length - 1] == '.') --length;
    size_t written = 0;
    size_t labelStart = 0;
    // For "a.b" the labels start at 0 and 2, and the next start, 4, is past the length 3 and ends
    // the loop. A start equal to the length occurs only after a closing dot and gives an empty
    // label. An empty name skips the loop and becomes the single zero byte of the root.
    while (labelStart <= length && length > 0) {
        size_t labelEnd = labelStart;
        while (labelEnd < length && name[labelEnd] != '.') ++labelEnd;
        const size_t labelLength = labelEnd - labelStart;
        // The extra byte is the label's length byte. `written` never exceeds `capacity`, so the
        // subtraction cannot wrap.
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

// The interface a query to the group leaves on (the one the kernel's route picks) and the IPv4
// prefixes of its addresses, host order. Index 0 when it cannot be told.
struct AskingInterface {
    // Linux numbers interfaces from 1, which leaves 0 free to mean unknown.
    unsigned index = 0;
    std::vector<std::pair<uint32_t, uint32_t>> prefixes;  // address, mask
};

// The interface of the kernel's route to the group, asked of the routing table (netlink): the
// interface our queries leave on. 0 when it cannot be told.
unsigned routeToGroup() {
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (sock < 0) return 0;
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[64];
    } request{};
    // The length first covers only the header and the route message, since it is used below to
    // find where the attribute starts. It is then raised to take in the attribute: 28 bytes plus 8
    // makes 36.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.route.rtm_family = AF_INET;
    // All 32 bits count, so the question is about the group address itself and not about a
    // network.
    request.route.rtm_dst_len = 32;
    auto* destination = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
    destination->rta_type = RTA_DST;
    destination->rta_len = RTA_LENGTH(4);
    const uint32_t group = htonl(mdns::kGroupAddress);
    std::memcpy(RTA_DATA(destination), &group, 4);
    request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_LENGTH(4);
    // The port id stays 0, which addresses the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    unsigned index = 0;
    alignas(nlmsghdr) char reply[4096];
    // Limits the wait for the reply to one second. On a timeout `recv` fails and the index stays
    // 0.
    timeval wait{1, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (sendto(sock, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) > 0) {
        const ssize_t length = recv(sock, reply, sizeof reply, 0);
        if (length > 0) {
            int left = static_cast<int>(length);
            for (auto* message = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left)) {
                // Other message types, an error reply among them, leave the index at 0.
                if (message->nlmsg_type != RTM_NEWROUTE) continue;
                auto* route = static_cast<rtmsg*>(NLMSG_DATA(message));
                // The attribute macros count this down as they advance, as the message macros do
                // with `left`, so both must be modifiable variables.
                int attributesLeft = static_cast<int>(RTM_PAYLOAD(message));
                for (rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, attributesLeft);
                     attribute = RTA_NEXT(attribute, attributesLeft))
                    if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= 4)
                        std::memcpy(&index, RTA_DATA(attribute), 4);
            }
        }
    }
    ::close(sock);
    return index;
}

// Nothing is cached, so a changed route or address counts from the next call on. The index is
// turned into a name because the entries of `getifaddrs` are matched by name.
AskingInterface askingInterface() {
    AskingInterface asking;
    asking.index = routeToGroup();
    char name[IF_NAMESIZE] = {};
    ifaddrs* interfaces = nullptr;
    // `getifaddrs` comes last, so on this early return there is no list to free.
    if (asking.index == 0 || !if_indextoname(asking.index, name) || getifaddrs(&interfaces) != 0) {
        asking.index = 0;
        return asking;
    }
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An entry may have no address at all, so the pointers are tested before the family is
        // read.
        if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET || std::strcmp(name, i->ifa_name) != 0)
            continue;
        asking.prefixes.emplace_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr),
                                     ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr));
    }
    freeifaddrs(interfaces);
    return asking;
}

// Whether a datagram from `from` that arrived on interface `arrival` (0: not known) can be an
// answer to our queries.
bool fromAnswerer(const sockaddr_in& from, unsigned arrival) {
    // The cheap test comes first: a datagram from another port costs no route lookup.
    if (ntohs(from.sin_port) != mdns::kPort) return false;
    const AskingInterface asking = askingInterface();
    // With an unknown own interface nothing is accepted. An unknown arrival interface does not
    // refuse the datagram by itself; the prefixes then decide.
    if (asking.index == 0 || (arrival != 0 && arrival != asking.index)) return false;
    const uint32_t source = ntohl(from.sin_addr.s_addr);
    // One matching prefix is enough. Source 0x7F000002 and own address 0x7F000001 under mask
    // 0xFF000000 both give 0x7F000000, so they match. Without any prefix the answer is no.
    for (const auto& [address, mask] : asking.prefixes)
        if ((source & mask) == (address & mask)) return true;
    return false;
}

}  // namespace

int mdns_socket_open_ipv4() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return -1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the kernel choose a free port.
    any.sin_port = 0;
    const unsigned char ttl = 1;
    const unsigned char loop = 1;
    const int on = 1;  // the arrival interface of each datagram
    ip_mreq group{};
    group.imr_multiaddr.s_addr = htonl(mdns::kGroupAddress);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    // Read first so that O_NONBLOCK is added to the flags already set; a failure is caught in the
    // chain below, before the flags are used.
    const int flags = fcntl(sock, F_GETFL, 0);
    if (bind(sock, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 || flags < 0 ||
        fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

void mdns_socket_close(int sock) {
    // The -1 of a failed open may be passed here and is ignored.
    if (sock >= 0) ::close(sock);
}

int mdns_query_send(int sock, uint16_t type, const char* name, size_t length, void* buffer, size_t capacity,
                    bool unicast) {
    // 17 is the 12-byte header, 4 bytes of type and class, and the one byte by which a name with a
    // trailing dot grows when encoded. Without that dot it grows by two: "local" takes 7 bytes, so
    // a capacity of 22 passes here and is refused below, where only 3 bytes are left for the 4
    // needed.
    if (!name || !buffer || capacity < length + 17) return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    // Zero flags make this a standard query, and the three record counts stay 0.
    std::memset(out, 0, 12);
    const size_t nameBytes = encodeName(name, length, out + 12, capacity - 12);
    if (nameBytes == 0 || capacity - 12 - nameBytes < 4) return -1;
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0) return -1;

    // Taken only after the checks above, so a refused query uses up no identifier. One that fails
    // in `sendto` does.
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
    // The 4 bytes after the name are type and class. If a question cannot be skipped, the start of
    // the records is unknown and none is handed over.
    for (uint16_t i = 0; i < header.questions; ++i)
        if (!reader.readName(nullptr) || !reader.skip(4)) return 0;

    size_t handed = 0;
    const uint16_t counts[3] = {header.answers, header.authorities, header.additionals};
    for (int section = 0; section < 3; ++section) {
        for (uint16_t i = 0; i < counts[section]; ++i) {
            mdns::DnsRecordHeader record;
            // The next record can be found only through this one's length, so the walk stops.
            // Records already handed over still count.
            if (!mdns::readRecordHeader(reader, &record)) return handed;
            // Without a callback the records are only counted.
            if (callback)
                callback(from, section + 1, record.type, record.rclass, record.ttl, data, size, record.dataOffset,
                         record.dataLength, user);
            ++handed;
            // Moves past the data whatever its type. `readRecordHeader` has already made sure that
            // it ends inside the message.
            reader.seek(record.end());
        }
    }
    return handed;
}

size_t mdns_query_recv(int sock, void* buffer, size_t capacity, mdns::RecordCallback callback, void* user) {
    sockaddr_storage from{};
    iovec data{buffer, capacity};
    // Room for one IP_PKTINFO item, which the socket was set up to deliver and which names the
    // arrival interface.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = recvmsg(sock, &message, MSG_DONTWAIT);
    // An empty socket, an error and an empty datagram all give 0.
    if (received <= 0) return 0;
    unsigned arrival = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO)
            arrival = static_cast<unsigned>(reinterpret_cast<const in_pktinfo*>(CMSG_DATA(header))->ipi_ifindex);
    // The datagram has already left the socket's queue here. A result of 0 therefore does not tell
    // the caller that no more are waiting.
    if (from.ss_family != AF_INET || !fromAnswerer(reinterpret_cast<const sockaddr_in&>(from), arrival)) return 0;
    return mdns_message_parse(reinterpret_cast<const sockaddr*>(&from), buffer, static_cast<size_t>(received), callback,
                              user);
}

// The pairs are views into `data` and hold no copy, so they are valid only as long as that memory
// is kept unchanged.
size_t mdns_record_parse_txt(const void* data, size_t size, size_t offset, size_t length, mdns::TxtPair* pairs,
                             size_t capacity) {
    // Comparing with `size - offset` avoids the sum `offset + length`, which could wrap for huge
    // values.
    if (!data || offset > size || length > size - offset) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t end = offset + length;
    size_t count = 0;
    size_t position = offset;
    while (position < end && count < capacity) {
        const size_t stringLength = bytes[position++];
        if (stringLength > end - position) break;
        const char* text = reinterpret_cast<const char*>(bytes + position);
        // Moved on before the string is examined, so `continue` below goes straight to the next
        // one.
        position += stringLength;
        size_t separator = 0;
        bool printable = true;
        // The scan stops at the first "=", so bytes of the value are never tested for being
        // printable.
        while (separator < stringLength && text[separator] != '=') {
            const unsigned char c = static_cast<unsigned char>(text[separator]);
            if (c < 0x20 || c > 0x7E) printable = false;
            ++separator;
        }
        // A separator equal to the length means that no "=" was found. A zero-length string is
        // caught here too, with both at 0.
        if (separator == 0 || separator == stringLength || !printable) continue;
        pairs[count].key = std::string_view(text, separator);
        // For "a=b=c" the separator is 1, and the value is the 5 - 1 - 1 = 3 bytes "b=c".
        pairs[count].value = std::string_view(text + separator + 1, stringLength - separator - 1);
        ++count;
    }
    return count;
}
