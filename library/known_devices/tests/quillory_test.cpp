// The known-device table: merging, colour choice, order, callbacks, pruning and its log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "known_devices/ip_address.h"
#include "test_address.h"
#include "known_devices/quillory.h"
#include "known_devices/sha1.h"

namespace {

using json = nlohmann::json;
using libquillory::Quillory;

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

std::string colored(const std::string& id, int color1, int color2) {
    return record(id, "10.1.0.1", "", 5, json({{"color_info_t", {{color1}, {color2}}}}).dump());
}

using knowndevicestest::address;

std::pair<int, int> ownColors(Quillory& quillory) {
    const json info = json::parse(quillory.getMyInfo());
    return {info["color_info_t"][0][0].get<int>(), info["color_info_t"][1][0].get<int>()};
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
        std::vector<std::string> texts;
        unsigned int count;
        std::function<void(const libquillory::pdb&, const Quillory&, const CapturedStream&)> check;
    };
    const std::vector<Case> cases = {
        {"a younger duplicate is ignored",
         {record("dev", "10.0.0.5", "net", 100), record("dev", "10.0.0.6", "other", 50)},
         1,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream& log) {
             ASSERT_EQ(table.map.size(), 1u);
             EXPECT_EQ(table.map.at("dev").wifi_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(table.map.at("dev").ssid, "net");
             EXPECT_TRUE(log.contains("Duplicate entry with younger age found. Device id = dev. Ignoring this entry."));
         }},
        {"an mDNS record changes only the mDNS address",
         {record("dev", "10.0.0.5", "net", 50, R"({"rssi":"-40"})"),
          record("dev", "192.168.7.7", "", 100, R"({"rssi":"-100","hostname":"renamed"})")},
         2,
         [](const libquillory::pdb& table, const Quillory&, const CapturedStream&) {
             ASSERT_EQ(table.map.size(), 1u);
             const Quillory::pairing_record& entry = table.map.at("dev");
             EXPECT_EQ(entry.mdns_ipv4addr, address("192.168.7.7"));
             EXPECT_EQ(entry.wifi_ipv4addr, address("10.0.0.5"));
             EXPECT_EQ(entry.rssi, -40);
             EXPECT_EQ(entry.ssid, "net");
             // Where mDNS hears a device, it names it, whatever beacon record came first.
             EXPECT_EQ(entry.hostname, "renamed");
         }},
        {"a beacon record updates the Wi-Fi side, not the name, colours or age",
         {record("dev", "10.0.0.5", "net", 50, R"({"color_info_t":[[3],[4]]})"),
          record("dev", "10.0.0.5", "net2", 80,
                 R"({"rssi":"-30","pwd":"1","solution":"wps","hostname":"renamed","color_info_t":[[1],[1]]})")},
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
         {record("", "10.0.0.5", "net", 10, R"({"rssi":"-70"})"), record("", "10.0.0.5", "net", 20, R"({"rssi":"-20"})")},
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
         {R"({"id":"dev","ipaddr":"10.0.0.5"})"},
         1,
         [](const libquillory::pdb& table, const Quillory& self, const CapturedStream& log) {
             const Quillory::pairing_record& entry = table.map.at("dev");
             EXPECT_GE(entry.age, 1u);
             EXPECT_LE(entry.age, uint32_t(self.getMyAge()) + 1);
             EXPECT_EQ(entry.seen_at + 1, entry.age);
             EXPECT_TRUE(log.contains("WARNING: no ``age'' field found in JSON string"));
         }},
        {"records without a valid address, or that do not parse, are skipped",
         {R"({"id":"a","ipaddr":"300.1.1.1"})", R"({"id":"b","ipaddr":"1.2.3"})", R"({"id":"c","ipaddr":17})",
          R"({"id":"d"})", R"({"id":"e","ipaddr":"10.0.0.5","color_info_t":7})", R"([1,2])", "{not json",
          R"({"id":"f","ipaddr":"10.0.0.6"})"},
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
        EXPECT_EQ(libquillory::importGivenDeviceList(std::list<std::string>(c.texts.begin(), c.texts.end()), &table,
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
        sender.provideJsonStrings(std::list<std::string>(c.texts.begin(), c.texts.end()));
        EXPECT_EQ(ownColors(sender), c.expected);
        if (c.texts.size() == 49) {
            EXPECT_TRUE(caseLog.contains("No free color set left"));
        }
    }
    Quillory sender("127.0.0.1", nullptr);
    CapturedStream caseLog(std::clog);
    sender.provideJsonStrings({colored("r", 1, 1)});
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
        receiver.provideJsonStrings({colored("young", 3, 3)});
        EXPECT_EQ(ownColors(receiver), std::make_pair(1, 1));
        EXPECT_TRUE(caseLog.contains("I won't assign any colors because we already have: RED and RED"));
    }
    // An older device with the same pair: it keeps the pair, this one moves on.
    receiver.provideJsonStrings({record("old", "10.1.0.2", "", 100000, R"({"color_info_t":[[1],[1]]})")});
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
    sender.provideJsonStrings({record("b", "10.0.0.2", "n", 5, R"({"rssi":"-40"})"),
                               record("a", "10.0.0.1", "n", 5, R"({"rssi":"-100"})"),
                               record("c", "10.0.0.3", "n", 5, R"({"rssi":"-70"})"),
                               record("e", "10.0.0.5", "n", 5, R"({"rssi":"-70"})"),
                               record("d", "10.0.0.4", "n", 5, R"({"rssi":"-70"})")});
    std::vector<std::pair<int, std::string>> order;
    for (const auto& entry : listener.lastList) order.emplace_back(std::get<5>(entry), std::get<0>(entry));
    const std::vector<std::pair<int, std::string>> expected = {
        {-40, "10.0.0.2"}, {-70, "10.0.0.5"}, {-70, "10.0.0.4"}, {-70, "10.0.0.3"}, {-100, "10.0.0.1"}};
    EXPECT_EQ(order, expected);
}

TEST_F(KnownDevices, DeviceListEntriesCarryEveryField) {
    Quillory sender("127.0.0.1", &listener);
    listener.quillory = &sender;
    sender.provideJsonStrings(
        {record("dev", "10.0.0.5", "net", 5,
                R"({"rssi":"-47","pwd":"1","solution":"wps","hostname":"Room 4","color_info_t":[[5],[1]]})")});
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
        std::vector<std::string> texts;
        std::vector<std::string> events;
        size_t listed;
    };
    const std::vector<Case> cases = {
        {"one record", {record("dev", "10.0.0.5", "net", 5)}, {"refreshed", "imported", "refreshed", "pairing"}, 1},
        {"an empty list", {}, {"imported", "refreshed", "pairing"}, 0},
        {"nothing usable", {"{bad"}, {"imported", "refreshed", "pairing"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener recorder;
        Quillory sender("127.0.0.1", &recorder);
        recorder.quillory = &sender;
        // The table of the previous call is forgotten: a sender lists only what it was just given.
        sender.provideJsonStrings({record("stale", "10.0.0.99", "net", 5)});
        recorder.events.clear();
        sender.provideJsonStrings(std::list<std::string>(c.texts.begin(), c.texts.end()));
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(recorder.lastList.size(), c.listed);
    }
    EXPECT_TRUE(log.contains("Sender detected. Wiping out the contents of the list..."));
}

// Anyone on the link can announce a receiver's "id" from its own address. On a sender, whose table
// is rebuilt from the records of the last seconds on every pass, the address a receiver is heard at
// stays while records still come from it; it moves only once the old address has gone quiet.
TEST_F(KnownDevices, AnIdClaimedFromAnotherAddressDoesNotMoveTheDevice) {
    const std::string real = record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 5"})");
    const std::string forged = record("room", "10.0.0.66", "", 999, R"({"hostname":"Evil"})");
    const std::string moved = record("room", "10.0.0.7", "", 11, R"({"hostname":"Room 5"})");
    const std::string beacon = record("room", "192.168.50.1", "RoomNet", 10, R"({"hostname":"Room 5"})");
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> passes;  // one provideJsonStrings each
        std::string mdnsAddress;                        // of the last pass's entry
        std::string hostname;
        bool claimLogged;
    };
    const std::vector<Case> cases = {
        {"the forged record comes after the real one", {{real}, {real, forged}}, "10.0.0.5", "Room 5", true},
        {"the forged record comes first", {{real}, {forged, real, forged}}, "10.0.0.5", "Room 5", true},
        {"never heard before: the first address holds", {{real, forged}}, "10.0.0.5", "Room 5", true},
        {"the real address fell quiet: the device moves", {{real}, {real, moved}, {moved}}, "10.0.0.7", "Room 5", true},
        {"one address answering again and again", {{real, real}, {real}}, "10.0.0.5", "Room 5", false},
        {"a beacon record is not a claim", {{beacon, real}, {beacon, real}}, "10.0.0.5", "Room 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedStream caseLog(std::clog);
        Listener recorder;
        Quillory sender("127.0.0.1", &recorder);
        recorder.quillory = &sender;
        for (const auto& pass : c.passes) sender.provideJsonStrings(std::list<std::string>(pass.begin(), pass.end()));
        ASSERT_EQ(recorder.lastList.size(), 1u);
        EXPECT_EQ(std::get<1>(recorder.lastList.front()), c.mdnsAddress);
        EXPECT_EQ(std::get<2>(recorder.lastList.front()), c.hostname);
        EXPECT_EQ(caseLog.contains("Record claiming device id = room from "), c.claimLogged);
    }
}

// Wi-Fi beacon records are held like mDNS ones: a beacon giving a room's "id" cannot move the
// address mDNS hears it at, rename it or take it out of the solution's list, whatever age it gives
// or whether it comes first; nor can it replace the Wi-Fi side another beacon's address holds.
TEST_F(KnownDevices, ABeaconClaimingAnIdNeitherMovesNorRenamesTheDevice) {
    const std::string heard = record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 5","solution":"ours"})");
    const std::string forgedBeacon = record("room", "10.0.0.66", "EvilNet", 100000,
                                            R"({"hostname":"Evil","solution":"theirs","pwd":"0","rssi":"-20"})");
    const std::string realBeacon = record("room", "192.168.50.1", "RoomNet", 10,
                                          R"({"hostname":"Room 5","solution":"ours","pwd":"1","rssi":"-50"})");
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> passes;
        std::string mdnsAddress;
        std::string wifiAddress;
        std::string hostname;
        std::string ssid;
        std::string solution;
    };
    const std::vector<Case> cases = {
        {"a forged beacon with a high age comes first", {{heard}, {forgedBeacon, heard}}, "10.0.0.5", "10.0.0.66",
         "Room 5", "EvilNet", "ours"},
        {"a forged beacon never heard over mDNS before", {{forgedBeacon, heard, heard}}, "10.0.0.5", "10.0.0.66",
         "Room 5", "EvilNet", "ours"},
        {"the room's own beacon holds its Wi-Fi side", {{heard, realBeacon}, {forgedBeacon, realBeacon, heard}},
         "10.0.0.5", "192.168.50.1", "Room 5", "RoomNet", "ours"},
        {"a beacon-only room keeps its first beacon's address", {{realBeacon}, {forgedBeacon, realBeacon}},
         "192.168.50.1", "192.168.50.1", "Room 5", "RoomNet", "ours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener recorder;
        Quillory sender("127.0.0.1", &recorder);
        recorder.quillory = &sender;
        for (const auto& pass : c.passes) sender.provideJsonStrings(std::list<std::string>(pass.begin(), pass.end()));
        ASSERT_EQ(recorder.lastList.size(), 1u);
        const auto& entry = recorder.lastList.front();
        EXPECT_EQ(std::get<0>(entry), c.wifiAddress);
        EXPECT_EQ(std::get<1>(entry), c.mdnsAddress);
        EXPECT_EQ(std::get<2>(entry), c.hostname);
        EXPECT_EQ(std::get<3>(entry), c.ssid);
        EXPECT_EQ(std::get<7>(entry), c.solution);
    }
}

// A list that holds only so many entries keeps the devices heard longest: a burst of new ones,
// whatever strength they claim, does not push out a room heard in every pass before.
TEST_F(KnownDevices, AFullListKeepsTheDevicesHeardLongest) {
    Listener recorder;
    Quillory sender("127.0.0.1", &recorder);
    const std::string room = record("room", "10.0.0.5", "", 10, R"({"hostname":"Room 1","rssi":"-100"})");
    sender.provideJsonStrings({room});
    std::list<std::string> flood{room};
    for (int i = 0; i < 64; ++i)
        flood.push_back(record("zz-forged-" + std::to_string(i), "10.0.0.66", "", 10, R"({"rssi":"0"})"));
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
    std::list<std::string> texts;
    for (int i = 0; i < 1024; ++i) texts.push_back(record("id-" + std::to_string(i), "10.0.0.66", "", 0));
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
    sender.provideJsonStrings({record("id\nhostname: forged", "10.0.0.5", "net\r\nssid:  forged", 5,
                                      R"({"hostname":"Room\nhostname: forged"})")});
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
    receiver.provideJsonStrings({record("dev", "10.0.0.5", "net", 5)});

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
