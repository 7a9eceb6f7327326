// Answers a receiver never sends, played by testing/mdns_responder.py from 127.0.0.2 inside the
// test's private network namespace, through both mDNS paths of a real discovery: the multicast
// socket on the group and the querying socket's unicast answers. Each case ends with a datagram
// holding the record {"id":"end"}; once that is stored everything before it has been read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "discovery/device_discovery.h"
#include "discovery_test_support.h"

namespace {

using nlohmann::json;
using Sender::DeviceDiscovery;
using namespace discoverytest;

const std::string kPairing = R"(PAIRING_INFO={"id":"r1","ipaddr":"192.0.2.9","ssid":"net"})";
const std::string kPairing2 = R"(PAIRING_INFO={"id":"r2","ipaddr":"192.0.2.9"})";
const std::string kStored = R"({"id":"r1","ipaddr":"127.0.0.2","rssi":"-100","ssid":""})";
const std::string kStored2 = R"({"id":"r2","ipaddr":"127.0.0.2","rssi":"-100"})";
const std::string kEnd = R"({"id":"end","rssi":"-100"})";

// Type 16 is TXT in DNS. Each string becomes a separate string of that one record, which lets a
// case put a bad string before a good one.
json txt(std::vector<std::string> strings, const std::string& owner = "receiver._wps_pairing._tcp.local.") {
    return {{"name", owner}, {"type", 16}, {"txt", strings}};
}

json answers(std::vector<json> records) { return {{"answers", records}}; }

struct Case {
    const char* what;
    std::vector<json> datagrams;  // table entries without "to"
    // Compared as a whole and in order, so an extra, missing or swapped record fails the case.
    std::vector<std::string> stored;
    int parseErrors = 0;
};

// The end datagram, then the table with every entry sent to `to`.
std::string table(const Case& c, const std::string& to) {
    // It starts as an explicit array, because a default json value is null and would be written as
    // such if nothing were added.
    json entries = json::array();
    // The entry is copied so that the same case can be addressed to another target without
    // changing the table.
    for (json entry : c.datagrams) {
        entry["to"] = to;
        entries.push_back(entry);
    }
    // The end record goes last because it is the marker: once it is stored, a case that expects
    // nothing can be told from one whose datagrams have not arrived yet.
    entries.push_back({{"to", to}, {"message", answers({txt({R"(PAIRING_INFO={"id":"end"})"})})}});
    return entries.dump();
}

json message(json m) { return {{"message", m}}; }

// Each path writes at most kRecordLogLinesPerSecond record lines a second and leaves the rest out
// (reported a second later): on a quick machine the cases before one that counts its lines use the
// whole second's lines up. That case starts once the second is over.
void startsInANewLogSecond(const Case& c) {
    // Cases that expect no error line skip the wait, so the table costs the extra 1.1 s just where
    // a left-out line would give a wrong count.
    if (c.parseErrors > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

// Flags of 0 leave the DNS response bit clear, which makes this a query even though it has an
// answer section. Type 12 is PTR and class 1 is IN.
const json kQueryWithKnownAnswer = {
    {"flags", 0}, {"questions", {{"_wps_pairing._tcp.local.", 12, 1}}}, {"answers", {txt({kPairing})}}};

// Discovery open with no search, and the debug lines.
class Datagrams : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        discovery.open();
        // A fatal failure in SetUp() keeps the test body from running, so a discovery that did not
        // open is reported once here and not as a timeout in each case.
        ASSERT_TRUE(discovery.isActive());
    }
    void TearDown() override { discovery.close(); }
    // Waits for the end record and returns what came before it; empties the store.
    std::vector<std::string> storedBeforeEnd() {
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. After a timeout the records that did arrive are still returned and
        // show up in the comparison.
        EXPECT_TRUE(waitUntil([&] {
            const auto records = storedRecords(discovery);
            return !records.empty() && records.back() == kEnd;
        })) << "the end record never arrived";
        std::vector<std::string> records = storedRecords(discovery);
        // The end record is cleared too; left in the store, it would end the next case's wait
        // before its datagrams were read.
        discovery.forceCleanDeviceList();
        if (!records.empty() && records.back() == kEnd) records.pop_back();
        return records;
    }
    // Declared before the discovery, so it is destroyed after it and the lines written while the
    // discovery goes away still have a capture to go to.
    LogCapture log;
    DeviceDiscovery discovery;
};

TEST_F(Datagrams, MulticastPath) {
    // In the owner names "@" gives the offset of a compression pointer. The DNS header is 12 bytes
    // long, so "@12" points at the first name after it: a valid target for a second record, but a
    // pointer to itself when it stands in the first. "@400" points ahead of where it is read.
    const std::vector<Case> cases = {
        {"an answer from port 5353", {message(answers({txt({kPairing})}))}, {kStored}},
        {"another source port", {{{"from_port", 0}, {"message", answers({txt({kPairing})})}}}, {}},
        {"two answers in one datagram", {message(answers({txt({kPairing}), txt({kPairing2})}))}, {kStored, kStored2}},
        {"one question, then the answer",
         {message({{"questions", {{"_wps_pairing._tcp.local.", 12, 1}}}, {"answers", {txt({kPairing})}}})},
         {kStored}},
        {"two questions", {message({{"questions", {{"a.local.", 12, 1}, {"b.local.", 12, 1}}},
                                    {"answers", {txt({kPairing})}}})},
         {}},
        {"each record type before the TXT",
         {message(answers({{{"type", 1}, {"a", "127.0.0.2"}},
                           {{"type", 12}, {"name_data", "r._wps_pairing._tcp.local."}},
                           {{"type", 33}, {"data_hex", "0000000014e6" "04726f6f6d056c6f63616c00"}},
                           {{"type", 28}, {"data_hex", std::string(32, '0')}},
                           {{"type", 47}, {"data_hex", "0172056c6f63616c00" "000140"}},
                           {{"type", 99}, {"data_hex", "0102030405"}},
                           txt({kPairing})}))},
         {kStored}},
        {"NSEC with another window", {message(answers({{{"type", 47}, {"data_hex", "0172056c6f63616c00" "010140"}},
                                                        txt({kPairing})}))},
         {}},
        {"an unknown type claiming more than the message", {message(answers({{{"type", 99}, {"length", 0xFFF0}},
                                                                             txt({kPairing})}))},
         {}},
        {"a compressed owner name", {message(answers({{{"name", "room.local."}, {"type", 1}, {"a", "127.0.0.2"}},
                                                       txt({kPairing}, "x.@12")}))},
         {kStored}},
        {"a forward pointer", {message(answers({txt({kPairing}, "x.@400"), txt({kPairing2})}))}, {}},
        {"a pointer to itself", {message(answers({txt({kPairing}, "@12"), txt({kPairing2})}))}, {}},
        {"reserved label bits", {message(answers({{{"name_hex", "4172" "00"}, {"type", 16}, {"txt", {kPairing}}}}))}, {}},
        {"a truncated second record", {message({{"answers", {txt({kPairing}), txt({kPairing2})}}, {"cut", 3}})},
         {kStored}},
        {"more records claimed than sent", {message({{"answers", {txt({kPairing})}}, {"counts", {0, 5, 0, 0}}})},
         {kStored}},
        {"a zero-length first TXT string ends that record only",
         {message(answers({txt({"", kPairing}), txt({kPairing2})}))},
         {kStored2}},
        {"the key in lower case", {message(answers({txt({R"(pairing_info={"id":"r1"})"})}))}, {}},
        {"bad JSON, then a good string", {message(answers({txt({R"(PAIRING_INFO={"id":)", kPairing})}))}, {kStored}, 1},
        {"a JSON array", {message(answers({txt({"PAIRING_INFO=[1,2]"})}))}, {}, 1},
        {"null", {message(answers({txt({"PAIRING_INFO=null"})}))}, {R"({"rssi":"-100"})"}},
        {"shorter than a header", {{{"hex", "00008400"}}}, {}},
        {"a query", {message({{"flags", 0}, {"questions", {{"_wps_pairing._tcp.local.", 12, 1}}}})}, {}},
        // Known-answer suppression: the querier lists what it knows; its address is no receiver's.
        {"a query carrying a known answer", {message(kQueryWithKnownAnswer)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startsInANewLogSecond(c);
        // The capture runs on across the cases, so a case is judged by how much the count has
        // grown.
        const int errorsBefore = log.count("mDNS Json string parse exception. error = ");
        AnsweringProcess responder;
        // The discovery has been listening since SetUp(), so the responder may send as soon as it
        // starts; no search is switched on in this test.
        ASSERT_TRUE(startResponder(responder, table(c, "group"), {"--when", "start"})) << responder.output();
        // This also serves as the wait for the error count below: before the end record is stored,
        // a bad string might not have been parsed yet.
        EXPECT_EQ(storedBeforeEnd(), c.stored);
        EXPECT_EQ(log.count("mDNS Json string parse exception. error = ") - errorsBefore, c.parseErrors);
    }
    // No record came by the other path, so the results above belong to the multicast socket alone.
    EXPECT_EQ(log.count("mDNS device info (unicast) = "), 0);
}

TEST_F(Datagrams, UnicastPath) {
    // Most cases repeat multicast ones, since both paths should store the same record for the same
    // answer. Here "x=1" before the pairing string does no harm, and a missing "ipaddr" is not
    // filled in from the sender.
    const std::vector<Case> cases = {
        {"the record", {message(answers({txt({kPairing})}))}, {kStored}},
        {"an empty value", {message(answers({txt({"PAIRING_INFO="})}))}, {}},
        {"the key in lower case", {message(answers({txt({R"(pairing_info={"id":"r1"})"})}))}, {}},
        {"another pair first", {message(answers({txt({"x=1", kPairing})}))}, {kStored}},
        {"two TXT records in one answer", {message(answers({txt({kPairing}), txt({kPairing2})}))}, {kStored, kStored2}},
        {"records of other types around it",
         {message({{"answers", {{{"type", 12}, {"name_data", "r._wps_pairing._tcp.local."}}}},
                   {"additionals", {{{"type", 1}, {"a", "127.0.0.2"}}, txt({kPairing})}}})},
         {kStored}},
        {"two questions", {message({{"questions", {{"a.local.", 12, 1}, {"b.local.", 12, 1}}},
                                    {"answers", {txt({kPairing})}}})},
         {}},
        {"a truncated second record", {message({{"answers", {txt({kPairing}), txt({kPairing2})}}, {"cut", 3}})},
         {kStored}},
        {"a JSON array", {message(answers({txt({"PAIRING_INFO=[1,2]"})}))}, {}, 1},
        {"no ipaddr", {message(answers({txt({R"(PAIRING_INFO={"id":"r3"})"})}))}, {R"({"id":"r3","rssi":"-100"})"}},
        {"a query carrying a known answer", {message(kQueryWithKnownAnswer)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startsInANewLogSecond(c);
        const int errorsBefore = log.count("mDNS Json string parse exception. error = ");
        AnsweringProcess responder;
        // The responder waits for a query before it answers, so it must be running before the
        // search is switched on below.
        ASSERT_TRUE(startResponder(responder, table(c, "querier"), {"--when", "query", "--once"}))
            << responder.output();
        discovery.setMDNSState(true);
        EXPECT_EQ(storedBeforeEnd(), c.stored);
        // The search is switched off between cases so that the next query goes out only once the
        // next case's responder is ready for it.
        discovery.setMDNSState(false);
        EXPECT_EQ(log.count("mDNS Json string parse exception. error = ") - errorsBefore, c.parseErrors);
    }
    // The counterpart of the check that ends the multicast test: these answers were read from the
    // querying socket.
    EXPECT_EQ(log.count("mDNS device info (multicast) = "), 0);
}

}  // namespace
