#pragma once
// The known-device table: merges the pairing records that devices announce (mDNS and Wi-Fi beacons),
// forgets devices not seen for a grace period, and gives this device a colour pair no other device in
// the table uses. Diagnostics go to the standard log stream (std::clog).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "known_devices/colors.h"

namespace libquillory {

struct pdb;

// Where a pairing record came from, as the path that received it knows it, never as the record
// says: an mDNS answer heard on the network (its address is the datagram's source) or a beacon of
// this device's own Wi-Fi scan (its address and Wi-Fi name are only what the beacon says).
enum class record_source { mdns, beacon };

// Where a record stands among the addresses claiming its "id", as id_holders decides it for the
// address the record claims it from (an mDNS record's source, the address a beacon gives).
enum class standing {
    holder,         // the address holds the "id"
    pinned_holder,  // the same, at an address this device has connected to before (mDNS only)
    claimant,       // another address holds the "id": the record is not taken
};

// One pairing-record text as it is handed in. Every part is its caller's to say: nothing here
// takes a record for the more trusted kind, or for the holder of its "id", by default.
struct pairing_text {
    pairing_text(std::string text, record_source from, standing stands)
        : json(std::move(text)), source(from), claim(stands) {}
    std::string json;
    record_source source;
    standing claim;
};

// One entry of the list handed out: Wi-Fi address, mDNS address (dotted text), host name, Wi-Fi name,
// colours, signal strength, password flag, solution.
using device_list_entry =
    std::tuple<std::string, std::string, std::string, std::string, std::array<color_info, 2>, int, int, std::string>;

class Quillory {
public:
    struct pairing_record {
        std::string hostname;
        std::string ssid;
        uint32_t mdns_ipv4addr = 0;  // first octet in the top byte
        uint32_t wifi_ipv4addr = 0;
        std::array<color_info, 2> colors{};
        uint32_t seen_at = 0;  // this library's age (seconds) when the record was imported
        uint32_t age = 0;      // the announcing device's own age (seconds)
        int32_t rssi = 0;
        int32_t pwd = 0;
        std::string solution;
    };

    // The listener; every call comes on the caller's thread with the table unlocked, so a listener
    // may call getDeviceList() from inside it.
    class QuilloryCallBacks {
    public:
        virtual void quilloryInitializationComplete() = 0;  // never called by the library
        virtual void onPairingInfoChanged() = 0;             // after every colour decision
        virtual void onKnownDeviceListRefreshed() = 0;       // after an import that changed entries, after pruning
        virtual void onJsonStringsImported() = 0;            // after every import

    protected:
        ~QuilloryCallBacks() = default;
    };

    // `ipv4addr` is this device's address as dotted text; a text that is not an address throws
    // ip::invalid_format_exception. The listener is not owned and may be null.
    Quillory(const char* ipv4addr, QuilloryCallBacks* listener);
    ~Quillory();
    Quillory(const Quillory&) = delete;
    Quillory& operator=(const Quillory&) = delete;

    int setMyIpv4Addr(const char* ipv4addr);
    int setMyHostname(const char* hostname);  // a device without a host name is a sender
    int setMySSID(const char* ssid);
    int setGracePeriod(unsigned int seconds);
    void registerCallBack(QuilloryCallBacks* listener);
    QuilloryCallBacks* getCb() const;
    void assignInitColor(color_name preferred);

    int getMyAge() const;

    // Imports pairing-record texts. A sender forgets its table first and rebuilds it from these
    // texts alone; texts that do not parse or carry no valid address are skipped.
    void provideJsonStrings(std::list<pairing_text> texts);

    void pickColorSet();
    void pickColorSet(color_name color1, color_name color2);
    void assignColorSet(color_name color1, color_name color2);

    // Every entry, strongest signal first; equal strengths in the order the devices were first
    // heard, which stays from pass to pass.
    std::unique_ptr<std::list<device_list_entry>> getDeviceList();
    // The same order, holding at most `most` of the entries `keep` accepts: those heard longest.
    // Heard means present in every pass since; a device that misses a pass starts again. Among
    // devices first heard in the same pass, those held at a known address come first, then the
    // order they were heard in.
    std::unique_ptr<std::list<device_list_entry>> getDeviceList(
        const std::function<bool(const device_list_entry&)>& keep, size_t most);
    // This device's own record as compact JSON.
    std::string getMyInfo();
    // The compact text of each element of a JSON array (of each member value of an object).
    std::unique_ptr<std::list<std::string>> getListFromString(const char* text);

    std::string getQuilloryVersion() const;

    const std::string& identifier() const { return m_uuid; }

private:
    pairing_record& ownEntry();  // the table mutex is held

    Quillory* m_self;
    std::string m_uuid;
    QuilloryCallBacks* m_listener = nullptr;
    std::unique_ptr<pdb> m_table;
    std::unique_ptr<std::chrono::steady_clock::time_point> m_birth;
    uint32_t m_ipv4addr = 0;  // 0: not set
    std::string m_hostname;
    std::string m_ssid;
    color_name m_initColor = RED;
    unsigned int m_gracePeriod = 600;
};

struct pdb {
    std::mutex mutex;
    std::map<std::string, Quillory::pairing_record> map;
    pdb* self = this;
    // When each device in `map` was first heard, for as long as every import since had it: the
    // import (counting imports) and its place among every first hearing (counting them).
    struct first_heard {
        uint64_t import;
        uint64_t place;
    };
    std::map<std::string, first_heard> heard_since;
    uint64_t imports = 0;
    uint64_t hearings = 0;
    // The devices the last import held at an address this device has connected to before.
    std::set<std::string> known;
    // The lines about single records written in this pass, and those left out.
    unsigned record_lines = 0;
    unsigned record_lines_left_out = 0;

    // Both write the table to the standard log stream (at most a few dozen of its entries); the
    // caller holds `mutex`.
    void dump_json() const;
    void dump_to_stdout() const;
    // Whether one more line about a single record may be written in this pass.
    bool take_record_line();
    // Starts a pass: reports the lines the last one left out.
    void begin_pass();
};

std::string uuid_init();
std::unique_ptr<std::chrono::steady_clock::time_point> do_Big_Bang();
int carbonDateMe(const std::chrono::steady_clock::time_point* birth);

void importAndPickColor(std::unique_ptr<const std::list<pairing_text>> texts, pdb* table,
                        Quillory::QuilloryCallBacks* listener, Quillory* self, unsigned int grace);
// Merges the texts into the table. Which kind a record is, is what its pairing_text says (the path
// it came in on), never what the record holds; so is whose records of an "id" count (its standing,
// decided by id_holders where the records are seen to come and go):
// - A record of a claimant, whose "id" another address holds, is ignored.
// - A device heard over mDNS is what its mDNS records say (name, colours, age, solution, address,
//   no Wi-Fi name): a beacon record of its "id" is ignored, whatever it gives.
// - Ages are compared between records of one kind only.
unsigned int importGivenDeviceList(const std::list<pairing_text>& texts, pdb* table,
                                   Quillory::QuilloryCallBacks* listener, Quillory* self);
void pruneDeviceList(pdb* table, Quillory::QuilloryCallBacks* listener, Quillory* self, unsigned int grace);

// The record conversions. json_to_pairing_record_t expects an object completed by scrub_json and
// never throws; the seen-at field is left to the import.
Quillory::pairing_record json_to_pairing_record_t(nlohmann::json record);
nlohmann::json pairing_record_t_to_json(Quillory::pairing_record record);
// Makes every member the conversion reads exist (null when missing, "color_info_t" padded to two
// arrays of three). Returns false, changing nothing, for a null pointer, a value that is not an
// object (or null) and a "color_info_t" that is not made of arrays.
bool scrub_json(nlohmann::json* record);

}  // namespace libquillory
