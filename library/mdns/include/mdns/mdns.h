#pragma once
// The few mDNS operations device discovery needs over a plain IPv4 socket: open a querying socket,
// send a one-question query, receive one answer datagram record by record, split TXT data into
// key/value pairs, close. All calls are non-blocking and keep no state but the query counter.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mdns {

// 224.0.0.251:5353
constexpr uint32_t kGroupAddress = 0xE00000FB;
constexpr uint16_t kPort = 5353;

enum class Section : int { Question = 0, Answer = 1, Authority = 2, Additional = 3 };

// Called once per resource record of a received message, on the receiving thread. `data`/`size` is
// the whole message (valid only during the call); the record's data lies at [offset, offset + length)
// and is inside the message. The return value is passed back, unread.
using RecordCallback = int (*)(const struct sockaddr* from, int section, uint16_t type, uint16_t rclass,
                               uint32_t ttl, const void* data, size_t size, size_t offset, size_t length,
                               void* user);

struct TxtPair {
    std::string_view key;
    std::string_view value;
};

constexpr size_t kMaxTxtPairs = 128;

}  // namespace mdns

// A UDP socket on any address and an ephemeral port, non-blocking, multicast TTL 1 and loop-back on,
// joined to 224.0.0.251. Returns the descriptor, or -1.
int mdns_socket_open_ipv4();
void mdns_socket_close(int sock);

// Builds a query for `name` (dotted text, trailing dot optional, `length` bytes) of record type
// `type` in `buffer` and sends it to the group. The identifier is a process-wide counter increased
// before each query (the first query carries 1); `unicast` sets the unicast-response bit of the class.
// Returns 0, or -1 when the buffer cannot take the name plus 17 bytes, the name is not a valid name,
// the socket's own address cannot be read, or sending fails.
int mdns_query_send(int sock, uint16_t type, const char* name, size_t length, void* buffer, size_t capacity,
                    bool unicast);

// Reads at most one waiting datagram into `buffer` (returns 0 at once when none waits). A message that
// is not a response (QR bit clear) or has more than one question is ignored; otherwise its questions are skipped and `callback` is called for
// each answer, authority and additional record in turn. A record that does not fit ends the message.
// Returns the number of records handed to the callback.
// Answers are taken only from where answers come: port 5353 (responders answer from it, also to a
// querier on another port) of an on-link address of the interface the queries leave on (one in a
// prefix of that interface's addresses, arrived on it). Anything else is read and dropped (0).
size_t mdns_query_recv(int sock, void* buffer, size_t capacity, mdns::RecordCallback callback, void* user);

// As mdns_query_recv for a message already in memory, from `from`: the shared parse of both.
size_t mdns_message_parse(const struct sockaddr* from, const void* data, size_t size, mdns::RecordCallback callback,
                          void* user);

// Splits each string of the TXT data at [offset, offset + length) of `data` at its first "=" into the
// table, at most `capacity` pairs. A string without "=", with an empty key, or with a byte that is not
// printable ASCII before the "=" gives no pair; a zero-length string is passed over. Strings that run
// past the data end the walk. Returns the number of pairs written.
size_t mdns_record_parse_txt(const void* data, size_t size, size_t offset, size_t length, mdns::TxtPair* pairs,
                             size_t capacity);
