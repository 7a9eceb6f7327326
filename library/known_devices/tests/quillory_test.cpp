// The known-device table: merging, colour choice, order, callbacks, pruning and its log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "known_devices/ip_address.h"
#include "test_address.h"
#include "known_devices/quillory.h"
#include "known_devices/sha1.h"

namespace {

using json = nlohmann::json;
using libquillory::pairing_text;
using libquillory::Quillory;
using libquillory::record_source;
using libquillory::standing;

// Takes over a standard stream for the life of the object.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream) : m_stream(stream), m_saved(stream.rdbuf(m_text.rdbuf())) {}
    ~CapturedStream() { m_stream.rdbuf(m_saved); }
    std::string text() const { return m_text.str(); }
    bool contains(const std::string& line) const { return m_text.str().find(line) != std::string::npos; }

private:
    std::ostream& m_stream;
    std::ostringstream m_text;
    std::streambuf* m_saved;
};

// Records the callbacks and, like device discovery, fetches the list whenever it is refreshed.
class Listener : public Quillory::QuilloryCallBacks {
public:
    void quilloryInitializationComplete() override { events.push_back("initialized"); }
    void onPairingInfoChanged() override { events.push_back("pairing"); }
    void onKnownDeviceListRefreshed() override {
        events.push_back("refreshed");
        if (quillory) lastList = *quillory->getDeviceList();
    }
    void onJsonStringsImported() override { events.push_back("imported"); }

    Quillory* quillory = nullptr;
    std::vector<std::string> events;
    std::list<libquillory::device_list_entry> lastList;
};

std::string record(const std::string& id, const std::string& address, const std::string& ssid, int age,
                   const std::string& extra = "") {
    json value = {{"ipaddr", address}, {"ssid", ssid}, {"age", age}, {"hostname", "host-" + address}};
    if (!id.empty()) value["id"] = id;
    if (!extra.empty()) value.update(json::parse(extra));
    return value.dump();
}

// The two sources, as discovery tells them apart: by the path a record came in on. Each record's
// address holds its "id" unless the case says where it stands.
pairing_text mdns(std::string text, standing claim = standing::holder) {
    return {std::move(text), record_source::mdns, claim};
}
pairing_text beacon(std::string text, standing claim = standing::holder) {
    return {std::move(text), record_source::beacon, claim};
}
// Texts heard over mDNS, where the source does not matter to the case.
std::list<pairing_text> mdnsTexts(const std::vector<std::string>& texts) {
    std::list<pairing_text> list;
    for (const std::string& text : texts) list.push_back(mdns(text));
    return list;
}

std::string colored(const std::string& id, int color1, int color2) {
    return record(id, "10.1.0.1", "", 5, json({{"color_info_t", {{color1}, {color2}}}}).dump());
}

using knowndevicestest::address;

std::pair<int, int> ownColors(Quillory& quillory) {
    const json info = json::parse(quillory.getMyInfo());
    return {info["color_info_t"][0][0].get<int>(), info["color_info_t"][1][0].get<int>()};
}

// What a sender lists after importing each pass in turn.
std::list<libquillory::device_list_entry> listAfter(const std::vector<std::vector<pairing_text>>& passes) {
    Listener recorder;
    Quillory sender("127.0.0.1", &recorder);
    recorder.quillory = &sender;
    for (const auto& pass : passes) sender.provideJsonStrings(std::list<pairing_text>(pass.begin(), pass.end()));
    return recorder.lastList;
}

// Every record handed in says where it came from and where its address stands on its "id": none
// is taken for an mDNS record, the more trusted kind, or for its "id"'s holder because its caller
// said nothing.
TEST(PairingText, SaysItsSourceAndStandingAlways) {
    EXPECT_FALSE((std::is_constructible_v<pairing_text, std::string>));
    EXPECT_FALSE((std::is_constructible_v<pairing_text, std::string, record_source>));
    EXPECT_FALSE(std::is_default_constructible_v<pairing_text>);
    EXPECT_TRUE((std::is_constructible_v<pairing_text, std::string, record_source, standing>));
}

class KnownDevices : public ::testing::Test {
protected:
    CapturedStream log{std::clog};
    CapturedStream errors{std::cerr};
    Listener listener;
};

TEST_F(KnownDevices, MergesRecordsOfOneDevice) {
    struct Case {
        const char* name;
        std::vector<pairing_text> texts;
        unsigned int count;
        std::function<void(const libquillory::pdb&, const Quillory&, const CapturedStream&)> check;
    };
    const std::vector<Case> cases = {
        {"a younger duplicate is ignored",
         {beacon(record("dev", "10.0.0.5", "net", 100)), beacon(record("dev", "10.0.0.6", "other", 50))},
         1,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream& log) {
             ASSERT_EQ(table.map.size(), 1u);
             EXPECT_EQ(table.map.at("dev").wifi_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(table.map.at("dev").ssid, "net");
             EXPECT_TRUE(log.contains("Duplicate entry with younger age found. Device id = dev. Ignoring this entry."));
         }},
        {"a device heard over mDNS takes nothing from a beacon",
         {beacon(record("dev", "10.0.0.5", "net", 50, R"({"rssi":"-40"})")),
          mdns(record("dev", "192.168.7.7", "", 100, R"({"rssi":"-100","hostname":"renamed"})"))},
         1,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream&) {
             ASSERT_EQ(table.map.size(), 1u);
             const Quillory::pairing_record& entry = table.map.at("dev");
             EXPECT_EQ(entry.mdns_ipv4addr, address("192.168.7.7"));
             EXPECT_EQ(entry.wifi_ipv4addr, address("192.168.7.7"));
             EXPECT_EQ(entry.rssi, -100);
             EXPECT_EQ(entry.ssid, "");
             // Where mDNS hears a device, it names it, whatever beacon record came first.
             EXPECT_EQ(entry.hostname, "renamed");
         }},
        {"a beacon record updates the Wi-Fi side, not the name, colours or age",
         {beacon(record("dev", "10.0.0.5", "net", 50, R"({"color_info_t":[[3],[4]]})")),
          beacon(record("dev", "10.0.0.5", "net2", 80,
                        R"({"rssi":"-30","pwd":"1","solution":"wps","hostname":"renamed","color_info_t":[[1],[1]]})"))},
         2,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream&) {
             const Quillory::pairing_record& entry = table.map.at("dev");
             EXPECT_EQ(entry.wifi_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(entry.mdns_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(entry.ssid, "net2");
             EXPECT_EQ(entry.rssi, -30);
             EXPECT_EQ(entry.pwd, 1);
             EXPECT_EQ(entry.solution, "wps");
             EXPECT_EQ(entry.hostname, "host-10.0.0.5");
             EXPECT_EQ(entry.colors[0].color, libquillory::YELLOW);
             EXPECT_EQ(entry.age, 50u);
         }},
        {"without an id the address and Wi-Fi name make one",
         {beacon(record("", "10.0.0.5", "net", 10, R"({"rssi":"-70"})")),
          beacon(record("", "10.0.0.5", "net", 20, R"({"rssi":"-20"})"))},
         2,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream& log) {
             ASSERT_EQ(table.map.size(), 1u);
             SHA1 sha1;
             const std::string id = sha1(std::string("10.0.0.5net"));
             ASSERT_EQ(table.map.count(id), 1u);
             EXPECT_EQ(table.map.at(id).rssi, -20);
             EXPECT_TRUE(
                 log.contains("Old format of pariing info string detected. Generating a SHA1 for the device."));
         }},
        {"without an age the record is one second older than this device",
         {mdns(R"({"id":"dev","ipaddr":"10.0.0.5"})")},
         1,
         [](const libquillory::pdb& table, const Quillory& self, const CapturedStream& log) {
             const Quillory::pairing_record& entry = table.map.at("dev");
             EXPECT_GE(entry.age, 1u);
             EXPECT_LE(entry.age, uint32_t(self.getMyAge()) + 1);
             EXPECT_EQ(entry.seen_at + 1, entry.age);
             EXPECT_TRUE(log.contains("WARNING: no ``age'' field found in JSON string"));
         }},
        {"records without a valid address, or that do not parse, are skipped",
         {mdns(R"({"id":"a","ipaddr":"300.1.1.1"})"), mdns(R"({"id":"b","ipaddr":"1.2.3"})"),
          mdns(R"({"id":"c","ipaddr":17})"), mdns(R"({"id":"d"})"),
          mdns(R"({"id":"e","ipaddr":"10.0.0.5","color_info_t":7})"), mdns(R"([1,2])"), mdns("{not json"),
          mdns(R"({"id":"f","ipaddr":"10.0.0.6"})")},
         1,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream& log) {
             ASSERT_EQ(table.map.size(), 1u);
             EXPECT_EQ(table.map.count("f"), 1u);
             EXPECT_TRUE(log.contains("Entry reports ip address: 10.0.0.6"));
             EXPECT_FALSE(log.contains("Entry reports ip address: 44.1.1.1"));
         }},
    };
    Quillory self("127.0.0.1", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedStream caseLog(std::clog);
        libquillory::pdb table;
        EXPECT_EQ(libquillory::importGivenDeviceList(std::list<pairing_text>(c.texts.begin(), c.texts.end()), &table,
                                                     nullptr, &self),
                  c.count);
        c.check(table, self, caseLog);
    }
}

TEST_F(KnownDevices, SenderPicksTheFirstFreeColourPair) {
    auto allSingles = [] {
        std::vector<std::string> texts;
        for (int c = 1; c <= 7; ++c) texts.push_back(colored("single" + std::to_string(c), c, c));
        return texts;
    };
    auto allPairs = [] {
        std::vector<std::string> texts;
        for (int a = 1; a <= 7; ++a)
            for (int b = 1; b <= 7; ++b)
                texts.push_back(colored("pair" + std::to_string(a) + std::to_string(b), a, b));
        return texts;
    };
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        libquillory::color_name preferred;
        std::pair<int, int> expected;
    };
    const std::vector<Case> cases = {
        {"nothing taken", {}, libquillory::RED, {1, 1}},
        {"(RED, RED) taken", {colored("r", 1, 1)}, libquillory::RED, {2, 2}},
        {"(RED, ORANGE) taken", {colored("r", 1, 2)}, libquillory::RED, {1, 1}},
        {"every one-colour pair taken", allSingles(), libquillory::RED, {1, 2}},
        {"another preferred colour", {}, libquillory::BLUE, {5, 5}},
        // No free pair is left: sharing the preferred pair keeps a colour to look for.
        {"all 49 pairs taken", allPairs(), libquillory::RED, {1, 1}},
        {"all 49 pairs taken, another preferred colour", allPairs(), libquillory::GREEN, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedStream caseLog(std::clog);
        Quillory sender("127.0.0.1", nullptr);
        sender.assignInitColor(c.preferred);
        sender.provideJsonStrings(mdnsTexts(c.texts));
        EXPECT_EQ(ownColors(sender), c.expected);
        if (c.texts.size() == 49) {
            EXPECT_TRUE(caseLog.contains("No free color set left"));
        }
    }
    Quillory sender("127.0.0.1", nullptr);
    CapturedStream caseLog(std::clog);
    sender.provideJsonStrings({mdns(colored("r", 1, 1))});
    EXPECT_TRUE(caseLog.contains("The color set RED and RED has been found occupied!"));
    EXPECT_TRUE(caseLog.contains("Chosen the color set to assign: ORANGE and ORANGE"));
}

TEST_F(KnownDevices, AReceiverKeepsItsPairUntilAnOlderDeviceClaimsIt) {
    Quillory receiver("10.9.9.9", nullptr);
    receiver.setMyHostname("Room 4");
    receiver.provideJsonStrings({});
    EXPECT_EQ(ownColors(receiver), std::make_pair(1, 1));

    {
        CapturedStream caseLog(std::clog);
        receiver.provideJsonStrings({mdns(colored("young", 3, 3))});
        EXPECT_EQ(ownColors(receiver), std::make_pair(1, 1));
        EXPECT_TRUE(caseLog.contains("I won't assign any colors because we already have: RED and RED"));
    }
    // An older device with the same pair: it keeps the pair, this one moves on.
    receiver.provideJsonStrings({mdns(record("old", "10.1.0.2", "", 100000, R"({"color_info_t":[[1],[1]]})"))});
    EXPECT_EQ(ownColors(receiver), std::make_pair(2, 2));
}

TEST_F(KnownDevices, WithoutAnAddressNoColourIsAssigned) {
    Quillory unset("0.0.0.0", nullptr);
    unset.provideJsonStrings({});
    EXPECT_EQ(ownColors(unset), std::make_pair(0, 0));
    EXPECT_TRUE(log.contains("pickColorSet : Warning: ipv4addr not valid. Will probably give away wrong suggestion."));
    EXPECT_TRUE(errors.contains("assignColorSet: Error: ipv4addr not set, unable to assign color set."));

    EXPECT_THROW(Quillory("1.2.3", nullptr), ip::invalid_format_exception);
    EXPECT_THROW(unset.setMyIpv4Addr("300.0.0.1"), ip::invalid_format_exception);
}

TEST_F(KnownDevices, HandsOutTheStrongestSignalFirst) {
    Quillory sender("127.0.0.1", &listener);
    listener.quillory = &sender;
    sender.provideJsonStrings({beacon(record("b", "10.0.0.2", "n", 5, R"({"rssi":"-40"})")),
                               beacon(record("a", "10.0.0.1", "n", 5, R"({"rssi":"-100"})")),
                               beacon(record("c", "10.0.0.3", "n", 5, R"({"rssi":"-70"})")),
                               beacon(record("e", "10.0.0.5", "n", 5, R"({"rssi":"-70"})")),
                               beacon(record("d", "10.0.0.4", "n", 5, R"({"rssi":"-70"})"))});
    std::vector<std::pair<int, std::string>> order;
    for (const auto& entry : listener.lastList) order.emplace_back(std::get<5>(entry), std::get<0>(entry));
    // Equal strengths in the order they were heard (c, e, d), not by the ids their senders chose.
    const std::vector<std::pair<int, std::string>> expected = {
        {-40, "10.0.0.2"}, {-70, "10.0.0.3"}, {-70, "10.0.0.5"}, {-70, "10.0.0.4"}, {-100, "10.0.0.1"}};
    EXPECT_EQ(order, expected);
}

TEST_F(KnownDevices, DeviceListEntriesCarryEveryField) {
    Quillory sender("127.0.0.1", &listener);
    listener.quillory = &sender;
    sender.provideJsonStrings(
        {beacon(record("dev", "10.0.0.5", "net", 5,
                       R"({"rssi":"-47","pwd":"1","solution":"wps","hostname":"Room 4","color_info_t":[[5],[1]]})"))});
    ASSERT_EQ(listener.lastList.size(), 1u);
    const auto& [wifi, mdns, hostname, ssid, colors, rssi, pwd, solution] = listener.lastList.front();
    EXPECT_EQ(wifi, "10.0.0.5");
    EXPECT_EQ(mdns, "10.0.0.5");
    EXPECT_EQ(hostname, "Room 4");
    EXPECT_EQ(ssid, "net");
    EXPECT_EQ(colors[0].color, libquillory::BLUE);
    EXPECT_STREQ(colors[1].hex, "#E4002B");
    EXPECT_EQ(rssi, -47);
    EXPECT_EQ(pwd, 1);
    EXPECT_EQ(solution, "wps");
    EXPECT_TRUE(log.contains("### DEVICE LIST BEING OUTPUT: 10.0.0.5, (mDNS) 10.0.0.5, hostname =  Room 4, ssid =  "
                             "net, colors = [[ 5 with hex =  \"#465EE3\" and UINT32 = 4611811 ||||| 1 with hex =  "
                             "\"#E4002B\" and UINT32 = 14942251 ]]. Also, RSSI is -47 pwd is 1"));
}

TEST_F(KnownDevices, SenderCallsBackInOrderAndNeverListsItself) {
    struct Case {
        const char* name;
        std::vector<pairing_text> texts;
        std::vector<std::string> events;
        size_t listed;
    };
    const std::vector<Case> cases = {
        {"one record", {beacon(record("dev", "10.0.0.5", "net", 5))}, {"refreshed", "imported", "refreshed", "pairing"}, 1},
        {"an empty list", {}, {"imported", "refreshed", "pairing"}, 0},
        {"nothing usable", {mdns("{bad")}, {"imported", "refreshed", "pairing"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener recorder;
        Quillory sender("127.0.0.1", &recorder);
        recorder.quillory = &sender;
        // The table of the previous call is forgotten: a sender lists only what it was just given.
        sender.provideJsonStrings({beacon(record("stale", "10.0.0.99", "net", 5))});
        recorder.events.clear();
        sender.provideJsonStrings(std::list<pairing_text>(c.texts.begin(), c.texts.end()));
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(recorder.lastList.size(), c.listed);
    }
    EXPECT_TRUE(log.contains("Sender detected. Wiping out the contents of the list..."));
}

// Anyone on the link can announce a receiver's "id" from its own address; whose records count is
// each record's standing, as the store's id_holders gives it. On a sender, whose table is rebuilt
// from the records of the last seconds on every pass, a claimant's records are ignored whatever
// they say and wherever they come in the pass, and a device is where its holder's records say.
TEST_F(KnownDevices, AnIdClaimedFromAnotherAddressDoesNotMoveTheDevice) {
    const pairing_text real = mdns(record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 5"})"));
    const pairing_text forged =
        mdns(record("room", "10.0.0.66", "", 999, R"({"hostname":"Evil"})"), standing::claimant);
    const pairing_text moving = mdns(record("room", "10.0.0.7", "", 11, R"({"hostname":"Room 5"})"), standing::claimant);
    const pairing_text moved = mdns(record("room", "10.0.0.7", "", 11, R"({"hostname":"Room 5"})"));
    const pairing_text roomBeacon = beacon(record("room", "192.168.50.1", "RoomNet", 10, R"({"hostname":"Room 5"})"));
    struct Case {
        const char* name;
        std::vector<std::vector<pairing_text>> passes;  // one provideJsonStrings each
        std::string mdnsAddress;                        // of the last pass's entry
        std::string hostname;
        bool claimLogged;
    };
    const std::vector<Case> cases = {
        {"the forged record comes after the real one", {{real}, {real, forged}}, "10.0.0.5", "Room 5", true},
        {"the forged record comes first", {{real}, {forged, real, forged}}, "10.0.0.5", "Room 5", true},
        {"never heard before", {{real, forged}}, "10.0.0.5", "Room 5", true},
        {"the real address fell quiet: the device moves", {{real}, {real, moving}, {moved}}, "10.0.0.7", "Room 5", true},
        {"one address answering again and again", {{real, real}, {real}}, "10.0.0.5", "Room 5", false},
        {"a beacon record is not a claim", {{roomBeacon, real}, {roomBeacon, real}}, "10.0.0.5", "Room 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedStream caseLog(std::clog);
        const auto listed = listAfter(c.passes);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(std::get<1>(listed.front()), c.mdnsAddress);
        EXPECT_EQ(std::get<2>(listed.front()), c.hostname);
        EXPECT_EQ(caseLog.contains("Record claiming device id = room from "), c.claimLogged);
    }
    // Nothing but claims: no device, rather than one at a claimant's address.
    EXPECT_TRUE(listAfter({{real}, {forged}}).empty());
}

// A room heard over mDNS is what mDNS says: no beacon giving its "id" moves it, renames it, takes
// it out of the solution's list or adds a Wi-Fi side to it (a network to join, an address there),
// whatever age it gives, which address it names or whether it comes first. Only a room that no mDNS
// record announces is listed from its beacons, held by the address its first beacon gave.
TEST_F(KnownDevices, ABeaconNeverMovesOrRenamesARoomHeardOverMdns) {
    const pairing_text heard = mdns(record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 5","solution":"ours"})"));
    const pairing_text forgedBeacon = beacon(record("room", "10.0.0.66", "EvilNet", 100000,
                                                    R"({"hostname":"Evil","solution":"theirs","pwd":"0","rssi":"-20"})"));
    // It names the very address mDNS hears the room at: a click would join EvilNet and connect there.
    const pairing_text sameAddressBeacon =
        beacon(record("room", "10.0.0.5", "EvilNet", 10, R"({"hostname":"Room 5","solution":"ours","rssi":"-20"})"));
    const pairing_text realBeacon = beacon(record("room", "192.168.50.1", "RoomNet", 10,
                                                  R"({"hostname":"Room 5","solution":"ours","pwd":"1","rssi":"-50"})"));
    // The same forged beacon where the room is heard only in beacons: it gives another address.
    const pairing_text claimingBeacon = beacon(record("room", "10.0.0.66", "EvilNet", 100000,
                                                      R"({"hostname":"Evil","solution":"theirs","pwd":"0","rssi":"-20"})"),
                                               standing::claimant);
    struct Case {
        const char* name;
        std::vector<std::vector<pairing_text>> passes;
        std::string mdnsAddress;
        std::string wifiAddress;
        std::string hostname;
        std::string ssid;
        std::string solution;
        int rssi;
        int pwd;
    };
    const std::vector<Case> cases = {
        {"a forged beacon with a high age comes first", {{heard}, {forgedBeacon, heard}}, "10.0.0.5", "10.0.0.5",
         "Room 5", "", "ours", 0, 0},
        {"a forged beacon never heard over mDNS before", {{forgedBeacon, heard, heard}}, "10.0.0.5", "10.0.0.5",
         "Room 5", "", "ours", 0, 0},
        {"a beacon giving the room's own mDNS address and a network of its choosing",
         {{heard}, {sameAddressBeacon, heard}, {heard, sameAddressBeacon}}, "10.0.0.5", "10.0.0.5", "Room 5", "",
         "ours", 0, 0},
        {"not even the room's own beacon", {{heard, realBeacon}, {forgedBeacon, realBeacon, heard}}, "10.0.0.5",
         "10.0.0.5", "Room 5", "", "ours", 0, 0},
        {"a beacon-only room keeps its first beacon's address", {{realBeacon}, {claimingBeacon, realBeacon}},
         "192.168.50.1", "192.168.50.1", "Room 5", "RoomNet", "ours", -50, 1},
        {"a room mDNS no longer hears is listed from its beacon", {{heard, realBeacon}, {realBeacon}}, "192.168.50.1",
         "192.168.50.1", "Room 5", "RoomNet", "ours", -50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto listed = listAfter(c.passes);
        ASSERT_EQ(listed.size(), 1u);
        const auto& entry = listed.front();
        EXPECT_EQ(std::get<0>(entry), c.wifiAddress);
        EXPECT_EQ(std::get<1>(entry), c.mdnsAddress);
        EXPECT_EQ(std::get<2>(entry), c.hostname);
        EXPECT_EQ(std::get<3>(entry), c.ssid);
        EXPECT_EQ(std::get<5>(entry), c.rssi);
        EXPECT_EQ(std::get<6>(entry), c.pwd);
        EXPECT_EQ(std::get<7>(entry), c.solution);
    }
}

// Which source a record came from is the word of the path it came in on, never of the record: a
// beacon without a Wi-Fi name is no mDNS record, and an mDNS record naming a network is no beacon.
TEST_F(KnownDevices, ARecordsSourceIsWhereItCameFromNotWhatItSays) {
    const pairing_text room = mdns(record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 5"})"));
    const pairing_text bareBeacon = beacon(record("room", "10.0.0.66", "", 100000, R"({"hostname":"Evil"})"));
    const pairing_text namingMdns = mdns(record("room", "10.0.0.5", "EvilNet", 10, R"({"hostname":"Room 5"})"));
    struct Case {
        const char* name;
        std::vector<std::vector<pairing_text>> passes;
        std::string mdnsAddress;
        std::string wifiAddress;
        std::string ssid;
        std::string hostname;
    };
    const std::vector<Case> cases = {
        {"a beacon without a network claims a silent room's id, then the room answers again",
         {{room}, {bareBeacon}, {bareBeacon, room}, {room, bareBeacon}}, "10.0.0.5", "10.0.0.5", "", "Room 5"},
        {"a beacon without a network comes first in the pass", {{bareBeacon, room}}, "10.0.0.5", "10.0.0.5", "",
         "Room 5"},
        {"an mDNS record naming a network", {{namingMdns}, {namingMdns}}, "10.0.0.5", "10.0.0.5", "", "Room 5"},
        {"a beacon-only room without a network is listed at its beacon's address", {{bareBeacon}}, "10.0.0.66",
         "10.0.0.66", "", "Evil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto listed = listAfter(c.passes);
        ASSERT_EQ(listed.size(), 1u);
        const auto& entry = listed.front();
        EXPECT_EQ(std::get<1>(entry), c.mdnsAddress);
        EXPECT_EQ(std::get<0>(entry), c.wifiAddress);
        EXPECT_EQ(std::get<3>(entry), c.ssid);
        EXPECT_EQ(std::get<2>(entry), c.hostname);
    }
}

// Rooms first heard in the same pass tie for the list's places: a room at a known address wins the
// tie, and among the others the one heard first in that pass does, whatever ids they chose. 64
// forged rooms whose ids sort before the room's in the list's order, all in one pass.
TEST_F(KnownDevices, TheListsTiesNeverGoByTheRecordsOwnId) {
    std::vector<pairing_text> forged;
    for (int i = 0; i < 64; ++i)
        forged.push_back(mdns(record("zz-forged-" + std::to_string(i), "10.0.0.66", "", 10, R"({"rssi":"0"})")));
    auto room = [](bool known) {
        return mdns(record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 1"})"),
                    known ? standing::pinned_holder : standing::holder);
    };
    auto pass = [&](bool roomFirst, bool known) {
        std::list<pairing_text> texts(forged.begin(), forged.end());
        roomFirst ? texts.push_front(room(known)) : texts.push_back(room(known));
        return texts;
    };
    struct Case {
        const char* name;
        bool roomFirst;
        bool known;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"a known room heard last", false, true, true},
        {"a room heard first", true, false, true},
        {"a room heard last", false, false, false},
    };
    const auto all = [](const libquillory::device_list_entry&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quillory sender("127.0.0.1", nullptr);
        sender.provideJsonStrings(pass(c.roomFirst, c.known));
        // The tie is decided once: the passes after it hear the records in another order.
        for (int later = 0; later < 3; ++later) {
            SCOPED_TRACE(later);
            const auto listed = sender.getDeviceList(all, 64);
            ASSERT_EQ(listed->size(), 64u);
            EXPECT_EQ(std::any_of(listed->begin(), listed->end(),
                                  [](const auto& entry) { return std::get<2>(entry) == "Room 1"; }),
                      c.listed);
            sender.provideJsonStrings(pass(later % 2 == 0 ? !c.roomFirst : c.roomFirst, c.known));
        }
    }
}

// Rooms of equal strength are listed in the order they were first heard, and keep that order from
// pass to pass however their records arrive; a room that misses a pass is heard anew.
TEST_F(KnownDevices, RoomsOfEqualStrengthKeepTheOrderTheyWereFirstHeardIn) {
    auto room = [](const std::string& id) {
        return mdns(record(id, "10.0.0." + std::to_string(id[0] - 'a' + 1), "", 10,
                           R"({"rssi":"-100","hostname":"Room )" + id + R"("})"));
    };
    auto texts = [&](const std::string& ids) {
        std::list<pairing_text> list;
        for (char id : ids) list.push_back(room(std::string(1, id)));
        return list;
    };
    const std::vector<std::pair<std::string, std::string>> passes = {
        {"ceadb", "ceadb"},   // the first pass: the order of arrival
        {"bdfaec", "ceadbf"}, // another arrival order, a new room
        {"bdfec", "cedbf"},   // "a" missing
        {"abcdef", "cedbfa"}, // "a" again: heard after the others
    };
    Listener recorder;
    Quillory sender("127.0.0.1", &recorder);
    recorder.quillory = &sender;
    for (const auto& [arriving, expected] : passes) {
        SCOPED_TRACE(arriving);
        sender.provideJsonStrings(texts(arriving));
        std::string order;
        for (const auto& entry : recorder.lastList) order += std::get<2>(entry).substr(5);
        EXPECT_EQ(order, expected);
    }
}

// A list that holds only so many entries keeps the devices heard longest: a burst of new ones,
// whatever strength they claim, does not push out a room heard in every pass before.
TEST_F(KnownDevices, AFullListKeepsTheDevicesHeardLongest) {
    Listener recorder;
    Quillory sender("127.0.0.1", &recorder);
    const pairing_text room = mdns(record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 1","rssi":"-100"})"));
    sender.provideJsonStrings({room});
    std::list<pairing_text> flood{room};
    for (int i = 0; i < 64; ++i)
        flood.push_back(mdns(record("zz-forged-" + std::to_string(i), "10.0.0.66", "", 10, R"({"rssi":"0"})")));
    sender.provideJsonStrings(flood);
    const auto all = [](const libquillory::device_list_entry&) { return true; };
    const auto listed = sender.getDeviceList(all, 64);
    ASSERT_EQ(listed->size(), 64u);
    const bool roomListed = std::any_of(listed->begin(), listed->end(),
                                        [](const auto& entry) { return std::get<2>(entry) == "Room 1"; });
    EXPECT_TRUE(roomListed);
    // The order stays that of the strength: the room, at -100, comes last.
    EXPECT_EQ(std::get<2>(listed->back()), "Room 1");
    // Only what `keep` takes is counted.
    const auto mdnsOnly = sender.getDeviceList(
        [](const libquillory::device_list_entry& entry) { return std::get<5>(entry) == -100; }, 64);
    EXPECT_EQ(mdnsOnly->size(), 1u);
    // Missing from one pass, a device is new again.
    flood.pop_front();
    sender.provideJsonStrings(flood);
    flood.push_back(room);
    sender.provideJsonStrings(flood);
    const auto after = sender.getDeviceList(all, 64);
    EXPECT_FALSE(std::any_of(after->begin(), after->end(),
                             [](const auto& entry) { return std::get<2>(entry) == "Room 1"; }));
}

// A store full of distinct ids makes a pass of thousands of records: the table is written once a
// pass and in part, and the lines about single records are counted past a few dozen.
TEST_F(KnownDevices, APassOverManyRecordsWritesABoundedLog) {
    std::list<pairing_text> texts;
    for (int i = 0; i < 1024; ++i) texts.push_back(mdns(record("id-" + std::to_string(i), "10.0.0.66", "", 0)));
    size_t lines = 0;
    {
        CapturedStream passLog(std::clog);
        Listener recorder;
        Quillory sender("127.0.0.1", &recorder);
        recorder.quillory = &sender;
        sender.provideJsonStrings(texts);
        sender.provideJsonStrings(texts);
        const std::string text = passLog.text();
        lines = size_t(std::count(text.begin(), text.end(), '\n'));
        EXPECT_NE(text.find("record lines left out in the last pass"), std::string::npos);
    }
    EXPECT_LT(lines, 1000u) << "two passes over 1024 records";
}

// Names and identifiers from the network are shown escaped: a line break in one cannot start a
// line of its own in the log.
TEST_F(KnownDevices, NetworkTextIsEscapedInTheLog) {
    Quillory sender("127.0.0.1", &listener);
    listener.quillory = &sender;
    sender.provideJsonStrings({beacon(record("id\nhostname: forged", "10.0.0.5", "net\r\nssid:  forged", 5,
                                             R"({"hostname":"Room\nhostname: forged"})"))});
    ASSERT_EQ(listener.lastList.size(), 1u);
    EXPECT_EQ(std::get<2>(listener.lastList.front()), "Room\nhostname: forged");
    std::istringstream lines(log.text());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("hostname: forged", 0), 0u) << line;
        EXPECT_NE(line.rfind("ssid:  forged", 0), 0u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "a carriage return in: " << line;
    }
    EXPECT_TRUE(log.contains("hostname: Room\\nhostname: forged"));
}

TEST_F(KnownDevices, AReceiverPrunesDevicesUnseenForItsGracePeriod) {
    Quillory receiver("10.9.9.9", &listener);
    listener.quillory = &receiver;
    receiver.setMyHostname("Room 4");
    receiver.provideJsonStrings({beacon(record("dev", "10.0.0.5", "net", 5))});

    // Wait for this device's age to pass the moment the record was seen.
    const int seen = receiver.getMyAge();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (receiver.getMyAge() <= seen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(receiver.getMyAge(), seen);

    receiver.provideJsonStrings({});  // default grace of 600 s: still known
    auto hasDevice = [&] {
        for (const auto& entry : listener.lastList)
            if (std::get<0>(entry) == "10.0.0.5") return true;
        return false;
    };
    EXPECT_TRUE(hasDevice());

    receiver.setGracePeriod(0);
    CapturedStream caseLog(std::clog);
    receiver.provideJsonStrings({});
    EXPECT_FALSE(hasDevice());
    EXPECT_TRUE(caseLog.contains("======= pruneDeviceList This entry is already "));
    EXPECT_TRUE(caseLog.contains(" seconds old... Time to let go! "));
}

TEST_F(KnownDevices, ReportsItselfAndReadsLists) {
    Quillory receiver("10.9.9.9", nullptr);
    receiver.setMyHostname("Room 4");
    receiver.setMySSID("net");
    receiver.provideJsonStrings({});
    const json info = json::parse(receiver.getMyInfo());
    EXPECT_EQ(info["id"], receiver.identifier());
    EXPECT_EQ(info["hostname"], "Room 4");
    EXPECT_EQ(info["ssid"], "net");
    EXPECT_EQ(info["ipaddr"], "10.9.9.9");
    EXPECT_TRUE(info["age"].is_number_integer());
    EXPECT_EQ(info["pwd"], 0);
    EXPECT_EQ(info["color_info_t"], json::parse("[[1],[1]]"));
    EXPECT_EQ(receiver.identifier().size(), 40u);

    auto fromArray = receiver.getListFromString(R"([{"b":1,"a":2}, "x", 3])");
    EXPECT_EQ(*fromArray, (std::list<std::string>{R"({"a":2,"b":1})", R"("x")", "3"}));
    auto fromObject = receiver.getListFromString(R"({"one":{"id":"1"},"two":[2]})");
    EXPECT_EQ(*fromObject, (std::list<std::string>{R"({"id":"1"})", "[2]"}));
    {
        CapturedStream caseLog(std::clog);
        auto broken = receiver.getListFromString("[1,");
        EXPECT_TRUE(broken->empty());
        EXPECT_TRUE(caseLog.contains("getListFromString catch error: e.id = 101, e.what() = "));
    }
    EXPECT_TRUE(receiver.getListFromString(nullptr)->empty());

    EXPECT_EQ(receiver.getQuilloryVersion(), "0.1-bdf289b");
    EXPECT_EQ(receiver.getCb(), nullptr);
    receiver.registerCallBack(&listener);
    EXPECT_EQ(receiver.getCb(), &listener);
}

TEST_F(KnownDevices, WritesItsEntryAndExitLines) {
    std::string address;
    {
        Quillory sender("127.0.0.1", nullptr);
        std::ostringstream text;
        text << static_cast<const void*>(&sender);
        address = text.str();
        sender.provideJsonStrings({});
    }
    for (const std::string& line : {address + " >>>>>>> provideJsonStrings\n",
                                    address + " <<<<<<< provideJsonStrings\n",
                                    std::string(">>>>>>> importAndPickColor\n"),
                                    std::string("<<<<<<< pruneDeviceList\n"),
                                    std::string("Quillory::Quillory with uuid = "),
                                    std::string("Given IP address: 127.0.0.1\n"),
                                    std::string("Quillory: internal device map created at 0x"),
                                    std::string("Imported 0 device entries.\n"),
                                    std::string("pdb instance at: 0x"),
                                    std::string("device id: "),
                                    std::string("ipv4 reported in wifi beacon: 127.0.0.1\n"),
                                    std::string("1: 1: #E4002B: #E4002B [ RED : RED ] "),
                                    std::string("Quillory::~Quillory()\n"),
                                    std::string("~Quillory: Farewell.\n")})
        EXPECT_TRUE(log.contains(line)) << line;
}

}  // namespace
