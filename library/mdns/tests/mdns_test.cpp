// The mDNS module on real sockets. These cases run in a private network namespace (see
// testing/netns-run): the group 224.0.0.251 reaches only this namespace's loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mdns/mdns.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kService = "_wps_pairing._tcp.local.";

// A socket on the mDNS port, joined to the group: what a responder on this host sees.
class GroupListener {
public:
    GroupListener() {
        mSock = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(mSock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(mdns::kPort);
        mBound = bind(mSock, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
        ip_mreq group{};
        group.imr_multiaddr.s_addr = htonl(mdns::kGroupAddress);
        mBound = mBound && setsockopt(mSock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) == 0;
    }
    ~GroupListener() { close(mSock); }
    bool bound() const { return mBound; }
    // The next datagram within five seconds, with its source port.
    Bytes receive(uint16_t* port = nullptr) {
        pollfd p{mSock, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return {};
        Bytes buffer(2048);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(mSock, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        buffer.resize(n > 0 ? n : 0);
        if (port) *port = ntohs(from.sin_port);
        return buffer;
    }

private:
    int mSock = -1;
    bool mBound = false;
};

Bytes expectedQuery(uint16_t id, uint16_t rclass) {
    Bytes q = {uint8_t(id >> 8), uint8_t(id), 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    for (const char* label : {"_wps_pairing", "_tcp", "local"}) {
        q.push_back(static_cast<uint8_t>(strlen(label)));
        q.insert(q.end(), label, label + strlen(label));
    }
    q.insert(q.end(), {0, 0, 12, uint8_t(rclass >> 8), uint8_t(rclass)});
    return q;
}

TEST(MdnsSocket, QueriesAsTheGroupSeesThem) {
    GroupListener responder;
    ASSERT_TRUE(responder.bound());
    const int sock = mdns_socket_open_ipv4();
    ASSERT_GE(sock, 0);
    sockaddr_in own{};
    socklen_t ownLength = sizeof own;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&own), &ownLength), 0);
    EXPECT_NE(ntohs(own.sin_port), mdns::kPort);  // an ephemeral port, so answers come back unicast

    uint8_t buffer[2048];
    // Each case runs in its own process, so the counter starts here.
    ASSERT_EQ(mdns_query_send(sock, 12, kService.data(), kService.size(), buffer, sizeof buffer, false), 0);
    ASSERT_EQ(mdns_query_send(sock, 12, kService.data(), kService.size(), buffer, sizeof buffer, true), 0);
    uint16_t port = 0;
    EXPECT_EQ(responder.receive(&port), expectedQuery(1, 0x0001));
    EXPECT_EQ(port, ntohs(own.sin_port));
    EXPECT_EQ(responder.receive(), expectedQuery(2, 0x8001));

    // The query is the name plus 17 bytes: one byte less fails and sends nothing.
    EXPECT_EQ(mdns_query_send(sock, 12, kService.data(), kService.size(), buffer, kService.size() + 16, true), -1);
    EXPECT_EQ(mdns_query_send(sock, 12, kService.data(), kService.size(), buffer, kService.size() + 17, true), 0);
    EXPECT_EQ(responder.receive(), expectedQuery(3, 0x8001));  // a refused query takes no identifier
    // A name with an empty label is refused.
    EXPECT_EQ(mdns_query_send(sock, 12, "a..local.", 9, buffer, sizeof buffer, false), -1);
    mdns_socket_close(sock);
    // A closed socket cannot read its own address: the send fails.
    EXPECT_EQ(mdns_query_send(sock, 12, kService.data(), kService.size(), buffer, sizeof buffer, false), -1);
}

struct Received {
    std::string from;
    std::vector<int> sections;
    std::vector<uint16_t> types;
};

int collect(const sockaddr* from, int section, uint16_t type, uint16_t, uint32_t, const void*, size_t, size_t, size_t,
            void* user) {
    auto* received = static_cast<Received*>(user);
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(from);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    received->from = text;
    received->sections.push_back(section);
    received->types.push_back(type);
    return 0;
}

TEST(MdnsSocket, ReceivesOneDatagramRecordByRecord) {
    const int sock = mdns_socket_open_ipv4();
    ASSERT_GE(sock, 0);
    uint8_t buffer[2048];
    Received nothing;
    EXPECT_EQ(mdns_query_recv(sock, buffer, sizeof buffer, collect, &nothing), 0u);  // does not block

    sockaddr_in own{};
    socklen_t ownLength = sizeof own;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&own), &ownLength), 0);
    const int peer = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(peer, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in second{};
    second.sin_family = AF_INET;
    second.sin_addr.s_addr = inet_addr("127.0.0.2");
    second.sin_port = htons(mdns::kPort);  // responders answer from the mDNS port
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&second), sizeof second), 0);
    // One answer (A) and one additional (TXT "k=v").
    const Bytes answer = {0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 'h', 0, 0, 1, 0, 1, 0, 0, 0, 9, 0, 4, 127, 0, 0, 2,
                          0xC0, 12, 0, 16, 0, 1, 0, 0, 0, 9, 0, 4, 3, 'k', '=', 'v'};
    own.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(sendto(peer, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&own), sizeof own),
              static_cast<ssize_t>(answer.size()));
    close(peer);

    Received received;
    pollfd p{sock, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(mdns_query_recv(sock, buffer, sizeof buffer, collect, &received), 2u);
    EXPECT_EQ(received.from, "127.0.0.2");
    EXPECT_EQ(received.sections, (std::vector<int>{1, 3}));
    EXPECT_EQ(received.types, (std::vector<uint16_t>{1, 16}));
    mdns_socket_close(sock);
}

// Anyone may send to the querying socket's port. Only what comes from the mDNS port of an on-link
// address of the interface the queries leave on (the namespace's loopback, 127.0.0.0/8) is an
// answer; an address of another interface (here one end of a veth pair) is off that link.
TEST(MdnsSocket, AnswersAreTakenOnlyFromTheMdnsPortOfAnOnLinkAddress) {
    ASSERT_EQ(std::system("ip link add mdns57a type veth peer name mdns57b && "
                          "ip addr add 10.77.0.1/24 dev mdns57a && ip link set mdns57a up"),
              0)
        << "a second interface could not be made in the test's namespace";
    struct Case {
        const char* what;
        const char* source;
        uint16_t port;
        size_t records;
    };
    const Case cases[] = {
        {"an on-link address, the mDNS port", "127.0.0.2", mdns::kPort, 1},
        {"an on-link address, another port", "127.0.0.2", 40123, 0},
        {"an address of another interface", "10.77.0.1", mdns::kPort, 0},
    };
    const int sock = mdns_socket_open_ipv4();
    ASSERT_GE(sock, 0);
    sockaddr_in own{};
    socklen_t ownLength = sizeof own;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&own), &ownLength), 0);
    own.sin_addr.s_addr = inet_addr("127.0.0.1");
    const Bytes answer = {0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 'h', 0, 0, 1, 0, 1, 0, 0, 0, 9, 0, 4, 127, 0, 0, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int peer = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(peer, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = inet_addr(c.source);
        from.sin_port = htons(c.port);
        ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(sendto(peer, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&own), sizeof own),
                  static_cast<ssize_t>(answer.size()));
        close(peer);
        pollfd p{sock, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 5000), 1);
        uint8_t buffer[2048];
        Received received;
        EXPECT_EQ(mdns_query_recv(sock, buffer, sizeof buffer, collect, &received), c.records);
        EXPECT_EQ(poll(&p, 1, 0), 0) << "the datagram was left waiting";
    }
    mdns_socket_close(sock);
}

// A query may carry answers too: the records its sender already knows (known-answer suppression).
// They are not answers to anyone, least of all records of where the querier is.
TEST(MdnsMessage, OnlyResponsesHoldRecords) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = inet_addr("127.0.0.2");
    // One question (PTR h), one answer (TXT "k=v" of h); the flags decide.
    auto message = [](uint8_t flagsHigh) {
        return Bytes{0, 0, flagsHigh, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 'h', 0, 0, 12, 0, 1,
                     0xC0, 12, 0, 16, 0, 1, 0, 0, 0, 9, 0, 4, 3, 'k', '=', 'v'};
    };
    for (const auto& [flags, handed] : std::vector<std::pair<uint8_t, size_t>>{{0x00, 0}, {0x84, 1}, {0x80, 1}}) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        const Bytes m = message(flags);
        Received received;
        EXPECT_EQ(mdns_message_parse(reinterpret_cast<const sockaddr*>(&from), m.data(), m.size(), collect, &received),
                  handed);
        EXPECT_EQ(received.types.size(), handed);
    }
}

Bytes txt(const std::vector<std::string>& strings) {
    Bytes data;
    for (const auto& s : strings) {
        data.push_back(static_cast<uint8_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
    }
    return data;
}

TEST(TxtPairs, SplitAtTheFirstEquals) {
    struct Case {
        const char* what;
        Bytes data;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const std::vector<Case> cases = {
        {"key and value", txt({"PAIRING_INFO={\"id\":\"a\"}"}), {{"PAIRING_INFO", "{\"id\":\"a\"}"}}},
        {"first equals splits", txt({"a=b=c"}), {{"a", "b=c"}}},
        {"empty value kept", txt({"a="}), {{"a", ""}}},
        {"no equals", txt({"flag", "b=1"}), {{"b", "1"}}},
        {"empty key", txt({"=v", "b=1"}), {{"b", "1"}}},
        {"unprintable byte in the key", txt({std::string("k\x01y=v"), "b=1"}), {{"b", "1"}}},
        {"unprintable byte in the value is fine", txt({std::string("k=\x01")}), {{"k", "\x01"}}},
        {"zero-length string passed over", txt({"", "a=1"}), {{"a", "1"}}},
        {"string past the end ends the walk", [] {
             Bytes d = txt({"a=1"});
             d.push_back(9);
             d.push_back('x');
             return d;
         }(),
         {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mdns::TxtPair table[mdns::kMaxTxtPairs];
        const size_t n = mdns_record_parse_txt(c.data.data(), c.data.size(), 0, c.data.size(), table, mdns::kMaxTxtPairs);
        ASSERT_EQ(n, c.pairs.size());
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(table[i].key, c.pairs[i].first);
            EXPECT_EQ(table[i].value, c.pairs[i].second);
        }
    }
}

TEST(TxtPairs, TableHoldsAtMost128Pairs) {
    std::vector<std::string> strings;
    for (int i = 0; i < 130; ++i) strings.push_back("k" + std::to_string(i) + "=v");
    const Bytes data = txt(strings);
    mdns::TxtPair table[mdns::kMaxTxtPairs + 1];
    table[mdns::kMaxTxtPairs].key = "sentinel";
    EXPECT_EQ(mdns_record_parse_txt(data.data(), data.size(), 0, data.size(), table, mdns::kMaxTxtPairs), 128u);
    EXPECT_EQ(table[127].key, "k127");
    EXPECT_EQ(table[mdns::kMaxTxtPairs].key, "sentinel");
    // A record whose claimed data runs past the message gives nothing.
    EXPECT_EQ(mdns_record_parse_txt(data.data(), data.size(), 4, data.size(), table, mdns::kMaxTxtPairs), 0u);
}

}  // namespace
