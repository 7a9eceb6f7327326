// Device discovery's record sources and life cycle. The cases run in a private network namespace
// (testing/netns-run), where the mDNS port and group are ours alone.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "discovery/device_discovery.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sender::DeviceDiscovery;

int argc = 1;
char name[] = "device_discovery_test";
char* argv[] = {name, nullptr};
QCoreApplication* app() {
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

TEST(MdnsAdjustments, Table) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;  // nullptr: the adjustment throws
    };
    const std::vector<Case> cases = {
        {"ssid blanked, ipaddr from the source, rssi added", R"({"id":"r1","ssid":"net","ipaddr":"10.9.9.9"})",
         R"({"id":"r1","ipaddr":"127.0.0.2","rssi":"-100","ssid":""})"},
        {"rssi kept", R"({"id":"r1","rssi":"-42"})", R"({"id":"r1","rssi":"-42"})"},
        {"no ipaddr stays absent", R"({"id":"r1"})", R"({"id":"r1","rssi":"-100"})"},
        {"null becomes an object", "null", R"({"rssi":"-100"})"},
        {"an array cannot take rssi", "[1,2]", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json record = nlohmann::json::parse(c.in);
        if (!c.out) {
            EXPECT_THROW(Sender::applyMdnsAdjustments(record, "127.0.0.2"), nlohmann::json::exception);
            continue;
        }
        Sender::applyMdnsAdjustments(record, "127.0.0.2");
        EXPECT_EQ(record.dump(), c.out);
    }
}

// A discovery that is open (so its store runs) with no search flag set: nothing is sent.
class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        discovery.open();
        ASSERT_TRUE(discovery.isActive());
    }
    std::vector<std::string> stored() {
        std::list<std::string> texts;
        discovery.deviceListManager()->getDeviceList(&texts);
        discovery.forceCleanDeviceList();
        return {texts.begin(), texts.end()};
    }
    DeviceDiscovery discovery;
};

Bytes vendorElement(const std::string& json, const std::array<uint8_t, 3>& oui = Sender::kBeaconVendorIdentifier) {
    Bytes e = {221, static_cast<uint8_t>(3 + json.size()), oui[0], oui[1], oui[2]};
    e.insert(e.end(), json.begin(), json.end());
    return e;
}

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
    const std::vector<Case> cases = {
        {"RSSI added as text", vendorElement(record), {R"({"id":"r1","rssi":"-61"})"}},
        {"rssi kept", vendorElement(R"({"id":"r1","rssi":"-5"})"), {R"({"id":"r1","rssi":"-5"})"}},
        {"vendor element of length 2", {221, 2, Sender::kBeaconVendorIdentifier[0], Sender::kBeaconVendorIdentifier[1]}, {}},
        {"another identifier", vendorElement(record, {0x00, 0x50, 0xF2}), {}},
        {"two vendor elements", concat({{0, 3, 'n', 'e', 't'}, vendorElement(record), vendorElement(R"({"id":"r2"})")}),
         {R"({"id":"r1","rssi":"-61"})", R"({"id":"r2","rssi":"-61"})"}},
        {"bad JSON, then a good element", concat({vendorElement("{\"id\":"), vendorElement(record)}),
         {R"({"id":"r1","rssi":"-61"})"}},
        {"last element claims 40 bytes with 10 left",
         [&] {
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
        EXPECT_TRUE(discovery.importWifiBeaconData(std::move(beacons)));
        EXPECT_EQ(stored(), c.records);
    }
    EXPECT_TRUE(discovery.importWifiBeaconData(nullptr));
    EXPECT_TRUE(stored().empty());
}

// A multicast message builder.
struct Message {
    Bytes bytes;
    Message& u16(uint16_t v) {
        bytes.push_back(v >> 8);
        bytes.push_back(v & 0xFF);
        return *this;
    }
    Message& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Message& record(uint16_t type, const Bytes& data, const Bytes& owner = {1, 'r', 0}) {
        return raw(owner).u16(type).u16(1).u16(0).u16(120).u16(static_cast<uint16_t>(data.size())).raw(data);
    }
};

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
    const std::string stored1 = R"({"id":"r1","ipaddr":"127.0.0.2","rssi":"-100","ssid":""})";
    struct Case {
        const char* what;
        Bytes record;  // placed behind a 4-byte prefix "xx" name so pointers have a target
        bool ok;
        std::vector<std::string> records;
    };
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
             m.bytes[13] = 200;  // the string length byte
             return m.bytes;
         }(),
         false, {}},
        {"truncated", [&] {
             auto m = Message().record(1, {1, 2, 3, 4});
             m.bytes[11] = 1;  // data length 260: past the message
             return m.bytes;
         }(),
         false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes all = {2, 'x', 'x', 0};
        all.insert(all.end(), c.record.begin(), c.record.end());
        all.insert(all.end(), {0xAA, 0xBB});  // what follows the record
        const QByteArray message(reinterpret_cast<const char*>(all.data()), static_cast<qsizetype>(all.size()));
        qsizetype position = 4;
        EXPECT_EQ(discovery.parseRecord(message, position, "127.0.0.2"), c.ok);
        if (c.ok) EXPECT_EQ(position, static_cast<qsizetype>(4 + c.record.size()));
        EXPECT_EQ(stored(), c.records);
    }
}

TEST(Lifecycle, OpenThenCloseAtOnceAndNoSocket) {
    app();
    {
        DeviceDiscovery discovery;
        discovery.open();
        EXPECT_TRUE(discovery.isActive());
        EXPECT_FALSE(discovery.close());
        EXPECT_FALSE(discovery.isActive());
    }
    DeviceDiscovery::Seams seams;
    seams.openMdnsSocket = [] { return -1; };
    DeviceDiscovery inactive(seams);
    EXPECT_FALSE(inactive.open());
    EXPECT_FALSE(inactive.isActive());
    EXPECT_FALSE(inactive.close());
}

}  // namespace
