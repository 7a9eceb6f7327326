// Device discovery's record sources and life cycle. The cases run in a private network namespace
// (testing/netns-run), where the mDNS port and group are ours alone.
#include <gtest/gtest.h>


#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <string>
#include <vector>

#include "discovery/device_discovery.h"
#include "discovery_test_support.h"

namespace {

using Sender::DeviceDiscovery;
using namespace discoverytest;

// Rows share the source address 127.0.0.2. One with an expected text compares the whole dumped
// record, so a field added or lost by mistake fails it as well as a wrong value.
TEST(MdnsAdjustments, Table) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;  // nullptr: the adjustment throws
    };
    const std::vector<Case> cases = {
        {"ssid blanked, ipaddr from the source, rssi added", R"({"id":"r1","ssid":"net","ipaddr":"10.9.9.9"})",
         R"({"id":"r1","ipaddr":"127.0.0.2","rssi":"-100","ssid":""})"},
        // A record's strength is its sender's claim; nothing was measured over mDNS.
        {"a claimed rssi is not kept", R"({"id":"r1","rssi":"0"})", R"({"id":"r1","rssi":"-100"})"},
        {"no ipaddr stays absent", R"({"id":"r1"})", R"({"id":"r1","rssi":"-100"})"},
        {"null becomes an object", "null", R"({"rssi":"-100"})"},
        {"an array cannot take rssi", "[1,2]", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing happens outside the throw check, so a malformed input cannot pass for a rejected
        // adjustment.
        nlohmann::json record = nlohmann::json::parse(c.in);
        if (!c.out) {
            EXPECT_THROW(Sender::applyMdnsAdjustments(record, "127.0.0.2"), nlohmann::json::exception);
            continue;
        }
        Sender::applyMdnsAdjustments(record, "127.0.0.2");
        // nlohmann::json keeps object keys sorted, so the expected texts list them alphabetically
        // (id, ipaddr, rssi, ssid), not in input order.
        EXPECT_EQ(record.dump(), c.out);
    }
}

// A discovery that is open (so its store runs) with no search flag set: nothing is sent.
class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        discovery.open();
        // A fatal failure here makes gtest skip the test body, so the tables never run against a
        // discovery that did not open.
        ASSERT_TRUE(discovery.isActive());
    }
    // Reading also empties the store. The table rows share one discovery and mostly the same id,
    // so without the clean-up a row would see what an earlier one left. A second call in a row is
    // therefore expected to give nothing.
    std::vector<std::string> stored() {
        std::list<std::string> texts;
        discovery.deviceListManager()->getDeviceList(&texts);
        discovery.forceCleanDeviceList();
        return {texts.begin(), texts.end()};
    }
    DeviceDiscovery discovery;
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Sources, BeaconElements) {
    struct Case {
        const char* what;
        Bytes elements;
        std::vector<std::string> records;
    };
    const std::string record = R"({"id":"r1"})";
    // An element is an id byte, a length byte and that many data bytes; 221 is the vendor-specific
    // id. Several rows put another or a broken element in front, to show that the walk steps over
    // it and still reaches the good one.
    const std::vector<Case> cases = {
        {"RSSI added as text", vendorElement(record), {R"({"id":"r1","rssi":"-61"})"}},
        {"the measured RSSI replaces a claimed one", vendorElement(R"({"id":"r1","rssi":"-5"})"),
         {R"({"id":"r1","rssi":"-61"})"}},
        {"vendor element of length 2", {221, 2, Sender::kBeaconVendorIdentifier[0], Sender::kBeaconVendorIdentifier[1]}, {}},
        {"another identifier", vendorElement(record, {0x00, 0x50, 0xF2}), {}},
        {"two vendor elements", concat({{0, 3, 'n', 'e', 't'}, vendorElement(record), vendorElement(R"({"id":"r2"})")}),
         {R"({"id":"r1","rssi":"-61"})", R"({"id":"r2","rssi":"-61"})"}},
        {"bad JSON, then a good element", concat({vendorElement("{\"id\":"), vendorElement(record)}),
         {R"({"id":"r1","rssi":"-61"})"}},
        {"last element claims 40 bytes with 10 left",
         [&] {
             // Byte 1 is the element's length. Raising it to 40 makes it claim more than follows,
             // and the row expects the record all the same: a last element that overruns is read
             // up to the end of the data, not dropped.
             Bytes e = vendorElement(record);
             e[1] = 40;
             return concat({{0, 1, 'x'}, e});
         }(),
         {R"({"id":"r1","rssi":"-61"})"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto beacons = std::make_unique<std::vector<WifiBeaconRaw>>();
        beacons->emplace_back(c.elements, -61);
        // True is expected even for rows that store nothing, such as the empty one, so the result
        // does not tell whether a record was found.
        EXPECT_TRUE(discovery.importWifiBeaconData(std::move(beacons)));
        EXPECT_EQ(stored(), c.records);
    }
    // A null list is accepted like an empty one: the call still returns true and the store stays
    // empty.
    EXPECT_TRUE(discovery.importWifiBeaconData(nullptr));
    EXPECT_TRUE(stored().empty());
}

// A multicast message builder.
struct Message {
    Bytes bytes;
    // High byte first, as DNS messages need: 0x8400 becomes 0x84, 0x00. Returning the message lets
    // fields be chained in wire order.
    Message& u16(uint16_t v) {
        bytes.push_back(v >> 8);
        bytes.push_back(v & 0xFF);
        return *this;
    }
    Message& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Writes owner name, type, class 1 (IN), a 32-bit lifetime as two halves (0 and 120, so 120
    // seconds), data length and data. With the default 3-byte owner the length sits at bytes 11
    // and 12 and the data starts at byte 13; the table below patches those offsets, so a longer
    // default owner would break its rows.
    Message& record(uint16_t type, const Bytes& data, const Bytes& owner = {1, 'r', 0}) {
        return raw(owner).u16(type).u16(1).u16(0).u16(120).u16(static_cast<uint16_t>(data.size())).raw(data);
    }
};

// Each string gets a single length byte, so it must not exceed 255 bytes or the length wraps. An
// empty string becomes one zero byte.
Bytes txtData(const std::vector<std::string>& strings) {
    Bytes d;
    for (const auto& s : strings) {
        d.push_back(static_cast<uint8_t>(s.size()));
        d.insert(d.end(), s.begin(), s.end());
    }
    return d;
}

TEST_F(Sources, ParseRecordTable) {
    const std::string pairing = R"(PAIRING_INFO={"id":"r1","ipaddr":"1.2.3.4","ssid":"n"})";
    // The pairing text after the mDNS adjustments: the address is the source passed to
    // parseRecord, the network name is blanked and the strength is fixed at -100.
    const std::string stored1 = R"({"id":"r1","ipaddr":"127.0.0.2","rssi":"-100","ssid":""})";
    struct Case {
        const char* what;
        Bytes record;  // placed behind a 4-byte prefix "xx" name so pointers have a target
        bool ok;
        std::vector<std::string> records;
    };
    // A name byte with both top bits set starts a pointer: 0xC0, 0 refers to the "xx" name at
    // offset 0, while 0xC0, 0x30 points ahead to offset 48 and must fail. A TXT record can be well
    // formed and still store nothing: the key is case-sensitive, and a zero-length string ends the
    // search even when the pairing text follows it.
    const std::vector<Case> cases = {
        {"A", Message().record(1, {127, 0, 0, 2}).bytes, true, {}},
        {"PTR with a compressed name", Message().record(12, {1, 'p', 0xC0, 0}).bytes, true, {}},
        {"AAAA", Message().record(28, Bytes(16)).bytes, true, {}},
        {"AAAA too short", Message().record(28, Bytes(4)).bytes, false, {}},
        {"SRV", Message().record(33, {0, 0, 0, 0, 0x0C, 0x44, 1, 'h', 0}).bytes, true, {}},
        {"NSEC window 0", Message().record(47, {0, 0, 1, 0x40}).bytes, true, {}},
        {"NSEC another window", Message().record(47, {0, 1, 1, 0x40}).bytes, false, {}},
        {"unknown type, large length", Message().raw({1, 'r', 0}).u16(99).u16(1).u16(0).u16(0).u16(0xFFF0).bytes,
         false, {}},
        {"forward pointer in the owner", Message().record(1, {1, 2, 3, 4}, {0xC0, 0x30}).bytes, false, {}},
        {"reserved label bits", Message().record(1, {1, 2, 3, 4}, {0x80, 'r', 0}).bytes, false, {}},
        {"TXT with the record", Message().record(16, txtData({"x=1", pairing})).bytes, true, {stored1}},
        {"TXT key in lower case", Message().record(16, txtData({"pairing_info={\"id\":\"a\"}"})).bytes, true, {}},
        {"TXT zero-length first string", Message().record(16, txtData({"", pairing})).bytes, true, {}},
        {"TXT string past its data", [&] {
             auto m = Message().record(16, txtData({pairing}));
             // The pairing string is 54 bytes long, so a claimed 200 runs beyond the record's 55
             // data bytes.
             m.bytes[13] = 200;  // the string length byte
             return m.bytes;
         }(),
         false, {}},
        {"truncated", [&] {
             auto m = Message().record(1, {1, 2, 3, 4});
             // Byte 11 is the high half of the length, so 0x0004 turns into 0x0104.
             m.bytes[11] = 1;  // data length 260: past the message
             return m.bytes;
         }(),
         false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes all = {2, 'x', 'x', 0};
        all.insert(all.end(), c.record.begin(), c.record.end());
        // With bytes behind the record, a parser that reads too far ends at a wrong position
        // instead of stopping at the end of the message by luck.
        all.insert(all.end(), {0xAA, 0xBB});  // what follows the record
        const QByteArray message(reinterpret_cast<const char*>(all.data()), static_cast<qsizetype>(all.size()));
        qsizetype position = 4;
        EXPECT_EQ(discovery.parseRecord(message, position, "127.0.0.2"), c.ok);
        // The position must land just behind the record. For the A row that is 4 + 3 (owner) + 10
        // (fixed fields) + 4 (address) = 21. After a failure the position is not checked, so
        // callers should not rely on it.
        if (c.ok) EXPECT_EQ(position, static_cast<qsizetype>(4 + c.record.size()));
        // Checked after failures too: a rejected record must leave nothing in the store.
        EXPECT_EQ(stored(), c.records);
    }
}

// A receiver stand-in on the group: answers every query with one TXT record holding `record`,
// unicast to the querier, from 127.0.0.2 port 5353 (where responders answer from), and counts the
// queries it saw.
class Responder {
public:
    explicit Responder(std::string record) : mRecord(std::move(record)) {
        mSock = openGroupSocket();
        mAnswer = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        // Has to be set before bind(), as port 5353 may already be in use by the group sockets.
        setsockopt(mAnswer, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in second{};
        second.sin_family = AF_INET;
        second.sin_addr.s_addr = inet_addr("127.0.0.2");
        second.sin_port = htons(5353);
        bind(mAnswer, reinterpret_cast<sockaddr*>(&second), sizeof second);
        // Started last, because run() uses both sockets at once.
        mThread = std::thread([this] { run(); });
    }
    ~Responder() {
        // Stop and join come before the closes, since the thread still polls and sends on these
        // sockets. The 50 ms poll time-out bounds how long the join waits for the flag to be seen.
        mStop = true;
        mThread.join();
        close(mSock);
        close(mAnswer);
    }
    int queries() const { return mQueries; }

private:
    void run() {
        while (!mStop) {
            pollfd p{mSock, POLLIN, 0};
            if (poll(&p, 1, 50) != 1) continue;
            uint8_t buffer[2048];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            // A DNS header takes 12 bytes; anything shorter, or an error (-1), is ignored.
            if (recvfrom(mSock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) < 12) continue;
            if (buffer[2] & 0x80) continue;  // an answer, not a query
            ++mQueries;
            const std::string text = "PAIRING_INFO=" + mRecord;
            // The text goes out as one TXT string with one length byte, so key and record together
            // must stay within 255 bytes.
            Bytes txt = {static_cast<uint8_t>(text.size())};
            txt.insert(txt.end(), text.begin(), text.end());
            // Header first: id 0, flags 0x8400 (an authoritative response), no question, one
            // answer, and none in the other two sections.
            auto m = Message().u16(0).u16(0x8400).u16(0).u16(1).u16(0).u16(0).record(16, txt);
            sendto(mAnswer, m.bytes.data(), m.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }
    std::string mRecord;
    int mSock = -1;
    int mAnswer = -1;
    std::atomic<bool> mStop{false};
    std::atomic<int> mQueries{0};
    std::thread mThread;
};

TEST(Discovery, QuickReportOfAnAnsweringReceiver) {
    app();
    // Its address differs from the responder's, so the check below can tell which of the two was
    // used.
    Responder responder(R"({"id":"r1","hostname":"Room 1","ipaddr":"10.1.1.1","ssid":"net","solution":"Lumenweave"})");
    FakeBridge bridge;
    DeviceDiscovery discovery;
    discovery.setCallbackFunctionHandler(&bridge);
    discovery.open();
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();
    const auto start = std::chrono::steady_clock::now();
    discovery.startSearchDevice(true, false);
    const std::vector<DeviceInfo> list = bridge.awaitResult(1);
    // The quick report comes at the end of the first cycle, well before the 5000 ms pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].hostName, "Room 1");
    EXPECT_EQ(list[0].mdnsIp, "127.0.0.2");  // the source of the answer, not what the record said
    EXPECT_EQ(list[0].rssi, -100);
    EXPECT_EQ(bridge.mScans, 0);  // no beacon search asked for
    EXPECT_GE(responder.queries(), 2);  // both queries of the first cycle
    // The bridge is detached before closing, so shutting down has no handler left to report to.
    discovery.setCallbackFunctionHandler(nullptr);
    EXPECT_FALSE(discovery.close());
}

TEST(Discovery, BeaconRecordsSortedBySignalAndFilteredBySolution) {
    app();
    FakeBridge bridge;
    DeviceDiscovery discovery;
    discovery.setCallbackFunctionHandler(&bridge);
    discovery.open();
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();
    auto beacons = std::make_unique<std::vector<WifiBeaconRaw>>();
    // The weaker record goes in first, so the expected order can only come from sorting. The two
    // records with a lower-case or absent solution are the strongest, so a filter that let them
    // through would put them at the head of the list.
    beacons->emplace_back(vendorElement(R"({"id":"far","ipaddr":"10.0.0.9","solution":"Lumenweave"})"), -100);
    beacons->emplace_back(vendorElement(R"({"id":"near","ipaddr":"10.0.0.8","solution":"Lumenweave"})"), -60);
    beacons->emplace_back(vendorElement(R"({"id":"case","ipaddr":"10.0.0.7","solution":"lumenweave"})"), -50);
    beacons->emplace_back(vendorElement(R"({"id":"none","ipaddr":"10.0.0.6"})"), -40);
    discovery.importWifiBeaconData(std::move(beacons));  // the quick report wakes the pass at once
    const std::vector<DeviceInfo> list = bridge.awaitResult(1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].rssi, -60);
    EXPECT_EQ(list[0].wifiIp, "10.0.0.8");
    EXPECT_EQ(list[1].rssi, -100);
    discovery.setCallbackFunctionHandler(nullptr);
    discovery.close();
}

TEST(Lifecycle, OpenThenCloseAtOnceAndNoSocket) {
    app();
    {
        // Declared before the discovery, so it is already listening when open() runs and outlives
        // it.
        Responder responder(R"({"id":"r1"})");
        DeviceDiscovery discovery;
        discovery.open();
        EXPECT_TRUE(discovery.isActive());
        EXPECT_FALSE(discovery.close());  // returns only once every thread has been joined
        EXPECT_FALSE(discovery.isActive());
        // The responder still polls while it is destroyed; a query sent at open would be counted.
        std::this_thread::yield();
        EXPECT_EQ(responder.queries(), 0);
    }
    DeviceDiscovery::Seams seams;
    // A negative descriptor stands for a socket that could not be opened. open() must then report
    // false and stay inactive, and close() must still be callable.
    seams.openMdnsSocket = [] { return -1; };
    DeviceDiscovery inactive(seams);
    EXPECT_FALSE(inactive.open());
    EXPECT_FALSE(inactive.isActive());
    EXPECT_FALSE(inactive.close());
}

}  // namespace
