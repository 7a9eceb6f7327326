// Discovery against the test receiver's own mDNS advertisement, the receiver in its own process, both
// inside the test's private network namespace; the receiver answers from 127.0.0.2, so the "ipaddr"
// rewrite shows. The UI bridge is a stand-in that records what it is handed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "discovery/device_discovery.h"
#include "discovery_test_support.h"
#include "mdns/dns_reader.h"
#include "mdns/mdns.h"

namespace {

using namespace std::chrono_literals;
using Sender::DeviceDiscovery;
using namespace discoverytest;

const std::string kService = "_wps_pairing._tcp.local.";
const std::string kPass = "device_list size = ";       // the search thread hands the store over
const std::string kListBuilt = "mDeviceList size = ";  // the list for the bridge is rebuilt

// Receiver "Room 1" (id "room-1") answering from 127.0.0.2 with a record that says 192.0.2.5.
std::vector<std::string> receiverArguments(const std::string& id, const std::string& hostname,
                                           const std::string& address) {
    return {RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", address, "--mdns-id", id, "--mdns-hostname",
            hostname, "--mdns-ipaddr", "192.0.2.5", "--mdns-age", "7", "--mdns-pwd", "1", "--mdns-colors", "2,4"};
}

bool startReceiver(AnsweringProcess& receiver, const std::string& id = "room-1", const std::string& hostname = "Room 1",
                   const std::string& address = "127.0.0.2") {
    return receiver.start(receiverArguments(id, hostname, address), "listening on");
}

// The record of "Room 1" as discovery stores it from an mDNS answer.
const std::string kStoredRoom1 =
    R"({"age":7,"color_info_t":[[2],[4]],"hostname":"Room 1","id":"room-1","ipaddr":"127.0.0.2","pwd":"1",)"
    R"("rssi":"-100","solution":"Lumenweave","ssid":""})";

struct Answer {
    std::string from;
    uint16_t id = 0;
    std::vector<int> sections;
    std::vector<uint16_t> types;
    std::vector<uint16_t> classes;
    std::string pairing;  // the PAIRING_INFO value
    std::string address;  // of the A record
    std::string instance;  // the PTR record's target
};

int readAnswer(const sockaddr* from, int section, uint16_t type, uint16_t rclass, uint32_t, const void* data,
               size_t size, size_t offset, size_t length, void* user) {
    auto* answer = static_cast<Answer*>(user);
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(from);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    answer->from = std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    answer->sections.push_back(section);
    answer->types.push_back(type);
    answer->classes.push_back(rclass);
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (type == mdns::kTypeA && length == 4)
        answer->address = std::to_string(bytes[offset]) + "." + std::to_string(bytes[offset + 1]) + "." +
                          std::to_string(bytes[offset + 2]) + "." + std::to_string(bytes[offset + 3]);
    if (type == mdns::kTypePtr) {
        mdns::DnsReader reader(bytes, size, offset);
        reader.readName(&answer->instance);
    }
    if (type == mdns::kTypeTxt) {
        mdns::TxtPair pairs[mdns::kMaxTxtPairs];
        const size_t n = mdns_record_parse_txt(data, size, offset, length, pairs, mdns::kMaxTxtPairs);
        for (size_t i = 0; i < n; ++i)
            if (pairs[i].key == "PAIRING_INFO") answer->pairing = std::string(pairs[i].value);
    }
    return 0;
}

// The next datagram on `sock` within five seconds, read by our mDNS module.
Answer receiveAnswer(int sock) {
    Answer answer;
    pollfd p{sock, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return answer;
    uint8_t buffer[2048];
    answer.id = 0xFFFF;
    const ssize_t n = recv(sock, buffer, sizeof buffer, MSG_PEEK);
    if (n >= 2) answer.id = static_cast<uint16_t>(buffer[0] << 8 | buffer[1]);
    mdns_query_recv(sock, buffer, sizeof buffer, readAnswer, &answer);
    return answer;
}

TEST(ReceiverAdvertisement, AnswersAQuerierOnItsPortAndTheGroup) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    EXPECT_NE(receiver.output().find("advertising Room 1._wps_pairing._tcp.local."), std::string::npos);

    // A listener on the group, as every other host's responder and the sender's multicast socket.
    const int group = openGroupSocket();
    ASSERT_GE(group, 0);

    const int sock = mdns_socket_open_ipv4();
    ASSERT_GE(sock, 0);
    uint8_t buffer[512];
    ASSERT_EQ(mdns_query_send(sock, mdns::kTypePtr, kService.data(), kService.size(), buffer, sizeof buffer, false), 0);
    const Answer unicast = receiveAnswer(sock);
    EXPECT_EQ(unicast.from, "127.0.0.2:5353");
    EXPECT_EQ(unicast.id, 1);  // a querier on another port gets its identifier back
    EXPECT_EQ(unicast.sections, (std::vector<int>{1, 3, 3, 3}));
    EXPECT_EQ(unicast.types, (std::vector<uint16_t>{12, 33, 16, 1}));
    EXPECT_EQ(unicast.classes, (std::vector<uint16_t>{1, 1, 1, 1}));
    EXPECT_EQ(unicast.pairing,
              R"({"age":7,"color_info_t":[[2],[4]],"hostname":"Room 1","id":"room-1","ipaddr":"192.0.2.5",)"
              R"("pwd":"1","solution":"Lumenweave","ssid":"Test Receiver Network"})");
    EXPECT_EQ(unicast.address, "127.0.0.2");

    // The plain question is answered on the group too; first the group hears the query itself.
    Answer seen = receiveAnswer(group);
    EXPECT_TRUE(seen.types.empty());
    const Answer multicast = receiveAnswer(group);
    EXPECT_EQ(multicast.from, "127.0.0.2:5353");
    EXPECT_EQ(multicast.id, 0);
    EXPECT_EQ(multicast.types, (std::vector<uint16_t>{12, 33, 16, 1}));
    EXPECT_EQ(multicast.classes, (std::vector<uint16_t>{1, 0x8001, 0x8001, 0x8001}));  // unique records flush
    EXPECT_EQ(multicast.pairing, unicast.pairing);

    // A question asking for a unicast answer gets only that one.
    ASSERT_EQ(mdns_query_send(sock, mdns::kTypePtr, kService.data(), kService.size(), buffer, sizeof buffer, true), 0);
    const Answer asked = receiveAnswer(sock);
    EXPECT_EQ(asked.id, 2);
    EXPECT_EQ(asked.pairing, unicast.pairing);
    seen = receiveAnswer(group);  // the query
    EXPECT_TRUE(seen.types.empty());
    // Another service is not answered: the next thing the querier hears is the answer to a third query.
    ASSERT_EQ(mdns_query_send(sock, mdns::kTypePtr, "_other._tcp.local.", 18, buffer, sizeof buffer, true), 0);
    ASSERT_EQ(mdns_query_send(sock, mdns::kTypePtr, kService.data(), kService.size(), buffer, sizeof buffer, true), 0);
    EXPECT_EQ(receiveAnswer(sock).id, 4);
    EXPECT_EQ(receiveAnswer(group).id, 3);  // the group saw both queries and no answer between
    EXPECT_EQ(receiveAnswer(group).id, 4);
    mdns_socket_close(sock);
    close(group);
}

// The length of a host name that makes the receiver's record (id "r", address 192.0.2.5, the other
// members at their defaults) fit one TXT string at age 0 with a few bytes to spare, and outgrow it
// at the ten-digit age a long-running receiver reaches.
size_t youngOnlyHostname() {
    const nlohmann::json record = {{"id", "r"},           {"hostname", ""},
                                   {"ssid", "Test Receiver Network"}, {"ipaddr", "192.0.2.5"},
                                   {"age", 0},            {"pwd", "0"},
                                   {"solution", "Lumenweave"}, {"color_info_t", {{1}, {5}}}};
    return 255 - 4 - (std::string("PAIRING_INFO=") + record.dump()).size();
}

// An empty name still makes an instance name of its own: an empty first label would end the name
// there, and the PTR record would point at the root.
TEST(ReceiverAdvertisement, AnEmptyHostnameStillNamesTheInstance) {
    AnsweringProcess receiver;
    ASSERT_TRUE(receiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2",
                                "--mdns-hostname", ""},
                               "listening on"))
        << receiver.output();
    const int sock = mdns_socket_open_ipv4();
    ASSERT_GE(sock, 0);
    uint8_t buffer[512];
    ASSERT_EQ(mdns_query_send(sock, mdns::kTypePtr, kService.data(), kService.size(), buffer, sizeof buffer, true), 0);
    const Answer answer = receiveAnswer(sock);
    EXPECT_EQ(answer.types, (std::vector<uint16_t>{12, 33, 16, 1}));
    EXPECT_EQ(answer.instance, "receiver._wps_pairing._tcp.local.");
    ASSERT_FALSE(answer.pairing.empty());
    EXPECT_EQ(nlohmann::json::parse(answer.pairing)["hostname"], "");
    mdns_socket_close(sock);
}

TEST(ReceiverAdvertisement, RefusesBadOptions) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"colour out of the table", {"--mdns-colors", "9,1"}, "--mdns-colors takes two colour numbers"},
        {"one colour", {"--mdns-colors", "3"}, "--mdns-colors takes two colour numbers"},
        {"password flag", {"--mdns-pwd", "yes"}, "--mdns-pwd takes 0 or 1"},
        {"age", {"--mdns-age", "-3"}, "--mdns-age needs a number of seconds"},
        {"address", {"--mdns-address", "::1"}, "--mdns-address needs an IPv4 address"},
        {"a record longer than one TXT string", {"--mdns-hostname", std::string(240, 'h')},
         "a TXT string holds 255"},
        // The age is the uptime unless given: a record that fits now but not with a ten-digit age
        // would outgrow its TXT string one day.
        {"a record that fits only while the receiver is young",
         {"--mdns-id", "r", "--mdns-ipaddr", "192.0.2.5", "--mdns-hostname", std::string(youngOnlyHostname(), 'h')},
         "a TXT string holds 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = {RECEIVER_BINARY, "--port", "0", "--mdns"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        AnsweringProcess receiver;
        EXPECT_FALSE(receiver.start(argv, "listening on"));
        EXPECT_NE(receiver.output().find(c.message), std::string::npos) << receiver.output();
    }
}

// An open discovery with the stand-in bridge installed, as the UI bridge leaves it.
class WithReceiver : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    void open(DeviceDiscovery& discovery) {
        discovery.setCallbackFunctionHandler(&bridge);
        discovery.open();
        ASSERT_TRUE(discovery.isActive());
    }
    // Opens with the report flag and quick report set and waits for the first list, of one receiver.
    void listFirst(DeviceDiscovery& discovery) {
        open(discovery);
        discovery.setDeviceDiscoveryUpdateReport(true);
        discovery.enableQuickReportModeOnce();
        discovery.startSearchDevice(true, false);
        ASSERT_EQ(bridge.awaitResult(1, 20s).size(), 1u);
    }
    static void closeDown(DeviceDiscovery& discovery) {
        discovery.setCallbackFunctionHandler(nullptr);
        EXPECT_FALSE(discovery.close());
    }
    LogCapture log;
    FakeBridge bridge;
};

TEST_F(WithReceiver, QueriesEveryCycleAndScansOnlyWhenSwitchedOn) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    QueryListener listener;
    DeviceDiscovery discovery;
    open(discovery);
    const auto started = Clock::now();
    discovery.startSearchDevice(true, false);
    ASSERT_TRUE(waitUntil([&] { return listener.queries().size() >= 10; }, 30s));
    const auto queries = listener.queries();
    // The idle thread starts a cycle as soon as it is asked, not when its idle wait of 1000 ms, begun
    // as discovery opened, is over.
    EXPECT_LT(queries[0].at - started, 700ms);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queries[i].id, i + 1);
        EXPECT_EQ(queries[i].rclass, i % 2 ? 0x8001 : 0x0001);  // each cycle: plain, then unicast asked
    }
    // A cycle a second: the four cycles' mean, so that a late reading of one query here (a busy
    // machine) is spread over them.
    const auto cycle = std::chrono::duration_cast<std::chrono::milliseconds>(queries[8].at - queries[0].at) / 4;
    EXPECT_GE(cycle.count(), 950);
    EXPECT_LE(cycle.count(), 1400);
    EXPECT_EQ(bridge.mScans, 0);
    // Both paths stored the receiver's record, with its "ssid" blanked and the source as "ipaddr".
    const std::vector<std::string> stored = storedRecords(discovery);
    ASSERT_FALSE(stored.empty());
    for (const auto& record : stored) EXPECT_EQ(record, kStoredRoom1);
    EXPECT_GT(log.count("mDNS device info (unicast) = "), 0);
    EXPECT_GT(log.count("mDNS device info (multicast) = "), 0);

    // Switching beacon search on asks for a scan at once; switching it on again asks for nothing extra.
    const auto switched = Clock::now();
    discovery.setWifiBeaconState(true);
    ASSERT_TRUE(waitUntil([&] { return bridge.mScans >= 1; }, 2s));
    EXPECT_LT(bridge.scanTimes()[0] - switched, 500ms);
    discovery.setWifiBeaconState(true);
    ASSERT_TRUE(waitUntil([&] { return bridge.mScans >= 2; }, 20s));
    EXPECT_GE(bridge.scanTimes()[1] - bridge.scanTimes()[0], 4800ms);  // the regular 5000 ms sleep
    closeDown(discovery);
}

TEST_F(WithReceiver, ReportsOnlyWithTheFlagAndQuickOnlyOnce) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    DeviceDiscovery discovery;
    open(discovery);
    discovery.enableQuickReportModeOnce();
    discovery.startSearchDevice(true, false);
    // The early pass runs and rebuilds the list, but the handler hears nothing without the report flag.
    ASSERT_TRUE(waitUntil([&] { return log.count(kListBuilt) >= 1; }, 20s));
    EXPECT_EQ(log.lines(kListBuilt)[0].substr(log.lines(kListBuilt)[0].size() - 2), " 1");
    EXPECT_EQ(bridge.results(), 0);

    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();
    const size_t passesBefore = log.times(kPass).size();
    const auto asked = Clock::now();
    const std::vector<DeviceInfo> list = bridge.awaitResult(1, 20s);
    ASSERT_EQ(list.size(), 1u);
    // At the end of the cycle running then (within its 1000 ms), not at the regular pass 5000 ms
    // after the early one, which came just before.
    EXPECT_LT(bridge.resultTimes()[0] - asked, 3500ms);
    EXPECT_EQ(list[0].hostName, "Room 1");
    EXPECT_EQ(list[0].mdnsIp, "127.0.0.2");
    EXPECT_EQ(list[0].wifiIp, "127.0.0.2");  // known through mDNS only: the same address twice
    EXPECT_EQ(list[0].ssid, "");
    EXPECT_EQ(list[0].pwd, 1);
    EXPECT_EQ(list[0].rssi, -100);
    EXPECT_EQ(list[0].color1, "#F2A900");
    EXPECT_EQ(list[0].color2, "#78BE20");
    EXPECT_EQ(list[0].solution, "Lumenweave");
    // Quick report is used up: the next pass is the regular one, not one at the next cycle's end.
    ASSERT_TRUE(waitUntil([&] { return log.times(kPass).size() >= passesBefore + 2; }, 20s));
    const auto passes = log.times(kPass);
    EXPECT_GE(passes[passesBefore + 1] - passes[passesBefore], 4800ms);
    closeDown(discovery);
}

TEST_F(WithReceiver, ForceCleanEmptiesTheNextList) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    DeviceDiscovery discovery;
    ASSERT_NO_FATAL_FAILURE(listFirst(discovery));
    discovery.stopSearchDevice();
    receiver.stop();
    // A cycle still running stores what it receives until its end, where a quick report shows as an
    // early pass; a thread already idle stores nothing more.
    const size_t passes = log.times(kPass).size();
    discovery.enableQuickReportModeOnce();
    waitUntil([&] { return log.times(kPass).size() > passes; }, 1500ms);
    discovery.forceCleanDeviceList();
    EXPECT_EQ(discovery.deviceListManager()->getDeviceInfoListSize(), 0u);
    const size_t cleaned = log.times(kPass).size();
    ASSERT_TRUE(waitUntil([&] { return log.times(kPass).size() > cleaned && bridge.last().empty(); }, 20s));
    EXPECT_EQ(log.lines(kPass).back().substr(log.lines(kPass).back().size() - 2), " 0");
    closeDown(discovery);
}

TEST_F(WithReceiver, ReceiverGoneAfterTheRecordLifeTime) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    DeviceDiscovery::Seams seams;
    seams.recordLifeTimeSeconds = 2;
    DeviceDiscovery discovery(seams);
    ASSERT_NO_FATAL_FAILURE(listFirst(discovery));
    receiver.stop();
    const auto stopped = Clock::now();
    // Queries go on unanswered; the last records age out and a later pass lists nobody.
    ASSERT_TRUE(waitUntil([&] { return bridge.results() > 1 && bridge.last().empty(); }, 15s));
    EXPECT_GT(Clock::now() - stopped, 1s);
    EXPECT_EQ(discovery.deviceListManager()->getDeviceInfoListSize(), 0u);
    closeDown(discovery);
}

// The beacon record a scan of Room 1's own network would carry.
Bytes room1Beacon(const std::string& id = "room-1", const std::string& hostname = "Room 1") {
    return vendorElement(R"({"age":7,"color_info_t":[[2],[4]],"hostname":")" + hostname + R"(","id":")" + id +
                         R"(","ipaddr":"192.0.2.10","pwd":"1","solution":"Lumenweave","ssid":")" + hostname +
                         R"( Net"})");
}

// The bridge's answer to each scan request, on the beacon thread, as the Wi-Fi manager's report
// gives it: one network, whose information elements are `element`.
std::function<void()> scanFinding(DeviceDiscovery& discovery, const Bytes& element, int32_t rssi) {
    return [&discovery, element, rssi] {
        auto scanned = std::make_unique<std::vector<WifiBeaconRaw>>();
        scanned->emplace_back(element, rssi);
        discovery.importWifiBeaconData(std::move(scanned));
    };
}

// A receiver heard over mDNS is listed as mDNS hears it, whatever beacon gives its "id": its own
// beacon from its network, or one naming a network of its choosing and the receiver's very mDNS
// address (a click would join that network and connect there). No network to join, no Wi-Fi side.
class BeaconAgainstAHeardReceiver : public WithReceiver, public ::testing::WithParamInterface<const char*> {};

TEST_P(BeaconAgainstAHeardReceiver, AddsNothingToIt) {
    const Bytes element =
        std::string(GetParam()) == "own"
            ? room1Beacon()
            : vendorElement(R"({"age":100000,"hostname":"Room 1","id":"room-1","ipaddr":"127.0.0.2","pwd":"0",)"
                            R"("solution":"Lumenweave","ssid":"EvilNet"})");
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    DeviceDiscovery discovery;
    std::atomic<int> imported{0};
    bridge.onScan = [&, scan = scanFinding(discovery, element, -40)] {
        scan();
        ++imported;
    };
    ASSERT_NO_FATAL_FAILURE(listFirst(discovery));
    discovery.setWifiBeaconState(true);  // a scan at once
    ASSERT_TRUE(waitUntil([&] { return imported > 0; }, 20s));
    // Two passes that had the beacon's record in the store.
    const int from = bridge.results();
    ASSERT_TRUE(waitUntil([&] { return bridge.results() >= from + 4; }, 20s));
    const std::vector<DeviceInfo> list = bridge.last();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].hostName.toStdString(), "Room 1");
    EXPECT_EQ(list[0].mdnsIp.toStdString(), "127.0.0.2");
    EXPECT_EQ(list[0].wifiIp.toStdString(), "127.0.0.2");
    EXPECT_EQ(list[0].ssid.toStdString(), "");
    EXPECT_EQ(list[0].rssi, -100);
    EXPECT_EQ(list[0].pwd, 1);  // the receiver's own, over mDNS
    closeDown(discovery);
}

// "own": the receiver's own network's beacon; "forged": another network at its mDNS address.
INSTANTIATE_TEST_SUITE_P(Beacons, BeaconAgainstAHeardReceiver, ::testing::Values("own", "forged"));

// A beacon is a beacon, with or without a network name in it: one without a name claims a silent
// receiver's "id" at an address of its own, and when the receiver answers again, it is listed where
// it answers.
TEST_F(WithReceiver, ABeaconWithoutANetworkCannotKeepAReceiverFromItsAddress) {
    AnsweringProcess receiver;
    ASSERT_TRUE(startReceiver(receiver)) << receiver.output();
    DeviceDiscovery::Seams seams;
    // Longer than a scan's period, so that the beacon's record is in every pass.
    seams.recordLifeTimeSeconds = 8;
    DeviceDiscovery discovery(seams);
    bridge.onScan = scanFinding(discovery,
                                vendorElement(R"({"age":100000,"hostname":"Room 1","id":"room-1","ipaddr":"127.0.0.9",)"
                                              R"("solution":"Lumenweave","ssid":""})"),
                                -40);
    ASSERT_NO_FATAL_FAILURE(listFirst(discovery));
    receiver.stop();
    discovery.setWifiBeaconState(true);
    auto listedAt = [&](const char* address) {
        const auto list = bridge.last();
        return list.size() == 1 && list[0].hostName == "Room 1" && list[0].mdnsIp == address;
    };
    ASSERT_TRUE(waitUntil([&] { return listedAt("127.0.0.9"); }, 30s)) << "the beacon's room was never listed";

    AnsweringProcess back;
    ASSERT_TRUE(startReceiver(back)) << back.output();
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = storedRecords(discovery);
        return std::any_of(stored.begin(), stored.end(),
                           [](const std::string& r) { return r.find(R"("ipaddr":"127.0.0.2")") != std::string::npos; });
    }, 10s)) << "the receiver's answer was never stored";
    // From the first pass that has the receiver's answer on, it is listed where it answers.
    ASSERT_TRUE(waitUntil([&] { return listedAt("127.0.0.2"); }, 15s)) << "listed at " << bridge.last()[0].mdnsIp.toStdString();
    const int from = bridge.results();
    for (int result = from + 1; result <= from + 6; ++result) {
        ASSERT_TRUE(waitUntil([&] { return bridge.results() >= result; }, 15s));
        EXPECT_TRUE(listedAt("127.0.0.2")) << "result " << result - from;
    }
    closeDown(discovery);
}

TEST_F(WithReceiver, TwoReceiversStrongestFirst) {
    // Room A answers over mDNS (strength -100); room B is heard only in a beacon, at -60.
    AnsweringProcess roomA;
    ASSERT_TRUE(startReceiver(roomA, "room-a", "Room A", "127.0.0.1")) << roomA.output();
    DeviceDiscovery discovery;
    bridge.onScan = scanFinding(discovery, room1Beacon("room-b", "Room B"), -60);
    open(discovery);
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.startSearchDevice(true, true);
    ASSERT_TRUE(waitUntil([&] { return bridge.last().size() == 2; }, 30s));
    const std::vector<DeviceInfo> list = bridge.last();
    EXPECT_EQ(list[0].hostName, "Room B");
    EXPECT_EQ(list[0].rssi, -60);
    EXPECT_EQ(list[0].wifiIp, "192.0.2.10");
    EXPECT_EQ(list[0].ssid, "Room B Net");
    EXPECT_EQ(list[1].hostName, "Room A");
    EXPECT_EQ(list[1].rssi, -100);
    EXPECT_EQ(list[1].mdnsIp, "127.0.0.1");
    closeDown(discovery);
}

}  // namespace
