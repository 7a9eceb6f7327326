/*
 * Keeps a table of the devices heard nearby and chooses a pair of colours for this device that no
 * other listed device shows. A pass starts in provideJsonStrings: the texts are parsed and merged
 * into the table, entries unseen for longer than the grace period are dropped, and pickColorSet
 * then works on what is left. This device has its own entry in the same table, under its uuid. The
 * table's mutex guards the map, the order of first hearing and the log budget; it is not
 * recursive, so it is released before a callback or another locking method is called.
 */
#include "known_devices/quillory.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <set>
#include <vector>

#include "known_devices/ip_address.h"
#include "known_devices/ruuid.h"
#include "known_devices/sha1.h"
#include "log_text/log_text.h"
#include "trace.h"

namespace libquillory {

namespace {

using json = nlohmann::json;

// Texts from the network may hold anything; a log line or a record must never throw for it.
std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string dotted(uint32_t address) { return ip::to_string(ip::from_uint32(address)); }

// Names and identifiers come from the network: a log line shows them escaped.
std::string shown(const std::string& text) { return logtext::printable(text); }

// A pass over a store full of distinct ids would write thousands of lines: the table is written
// once a pass, at most this many of its entries, and the lines about single records at most this
// many a pass; what is left out is counted in one line.
constexpr size_t kDumpedEntries = 32;
constexpr unsigned kRecordLinesPerPass = 32;

std::ostream& operator<<(std::ostream& out, const color_info& color) {
    return out << uint32_t(color.color) << " with hex =  \"" << color.hex << "\" and UINT32 = " << color.value;
}

}  // namespace

// Hashes 40 hex digits, made from 20 random bytes, into a 40-digit identifier. It is drawn anew
// for each Quillory object and is not stored, so a restarted device appears under a new id.
std::string uuid_init() {
    Trace trace("uuid_init");
    SHA1 sha1;
    return sha1(ruuid::generate_hex(20));
}

// The steady clock is used because ages are differences: setting the system time must not make a
// device older or younger.
std::unique_ptr<std::chrono::steady_clock::time_point> do_Big_Bang() {
    Trace trace("do_Big_Bang");
    return std::make_unique<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
}

// Whole seconds, cut off and not rounded: 1.9 s gives 1. The pointer is dereferenced unchecked, so
// it must not be null.
int carbonDateMe(const std::chrono::steady_clock::time_point* birth) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - *birth).count());
}

// Spends one line of the pass's budget, or counts the line as left out. With 40 requests in a
// pass, 32 return true and 8 are counted. The counters have no lock of their own; callers hold the
// table's mutex.
bool pdb::take_record_line() {
    if (record_lines < kRecordLinesPerPass) {
        ++record_lines;
        return true;
    }
    ++record_lines_left_out;
    return false;
}

// Reports what the previous pass left out before clearing the counters. Lines that getDeviceList
// writes between two passes draw on the same budget, so they are part of that number.
void pdb::begin_pass() {
    if (record_lines_left_out > 0)
        std::clog << record_lines_left_out << " record lines left out in the last pass" << std::endl;
    record_lines = 0;
    record_lines_left_out = 0;
}

void pdb::dump_json() const {
    std::clog << "pdb instance at: " << static_cast<const void*>(self) << ", with size = " << map.size() << std::endl;
    size_t written = 0;
    for (const auto& [id, record] : map) {
        // The test comes before the write, so a table of 40 gives 32 records and then "... and 8
        // more".
        if (written++ == kDumpedEntries) break;
        std::clog << compact(pairing_record_t_to_json(record)) << std::endl;
    }
    if (map.size() > kDumpedEntries) std::clog << "... and " << map.size() - kDumpedEntries << " more" << std::endl;
}

// Writes to std::clog. It takes no lock, so the caller must hold the table's mutex while the map
// is walked.
void pdb::dump_to_stdout() const {
    std::clog << "pdb instance at: " << static_cast<const void*>(self) << ", with size = " << map.size() << std::endl;
    size_t number = 0;
    for (const auto& [id, record] : map) {
        if (number == kDumpedEntries) {
            std::clog << "... and " << map.size() - kDumpedEntries << " more" << std::endl;
            break;
        }
        std::clog << ++number << "." << std::endl
                  << "device id: " << shown(id) << std::endl
                  << "ipv4 reported in wifi beacon: " << dotted(record.wifi_ipv4addr) << std::endl
                  << "ipv4 reported in mDNS response: " << dotted(record.mdns_ipv4addr) << std::endl
                  << "hostname: " << shown(record.hostname) << std::endl
                  << uint32_t(record.colors[0].color) << ": " << uint32_t(record.colors[1].color) << ": "
                  << record.colors[0].hex << ": " << record.colors[1].hex << " [ "
                  << color_to_name(record.colors[0].color) << " : " << color_to_name(record.colors[1].color) << " ] "
                  << std::endl;
    }
}

// The table is created last, so the setters called here must not touch it. A null address is
// passed on as an empty string, and a null listener means that no callbacks are made.
Quillory::Quillory(const char* ipv4addr, QuilloryCallBacks* listener)
    : m_self(this), m_uuid(uuid_init()), m_birth(do_Big_Bang()) {
    Trace trace(m_self, "Quillory");
    std::clog << "Quillory::Quillory with uuid = " << m_uuid << std::endl;
    std::clog << "Given IP address: " << (ipv4addr ? ipv4addr : "") << std::endl;
    setMyIpv4Addr(ipv4addr);
    registerCallBack(listener);
    m_table = std::make_unique<pdb>();
    std::clog << "Quillory: internal device map created at " << static_cast<const void*>(m_table.get()) << std::endl;
}

Quillory::~Quillory() {
    std::clog << "Quillory::~Quillory()" << std::endl;
    {
        // The mutex lives inside the table, so this lock has to end before the table is destroyed:
        // destroying a locked mutex is undefined behaviour.
        std::lock_guard<std::mutex> lock(m_table->mutex);
        m_table->map.clear();
    }
    m_table.reset();
    m_birth.reset();
    std::clog << "~Quillory: Farewell." << std::endl;
}

// The address is kept as a number, and 0 counts as not set: pickColorSet then logs a warning and
// assignColorSet assigns nothing.
int Quillory::setMyIpv4Addr(const char* ipv4addr) {
    Trace trace(m_self, "setMyIpv4Addr");
    m_ipv4addr = ip::to_uint32(ip::from_string(ipv4addr ? ipv4addr : ""));
    return 0;
}

// The hostname also selects the mode: while it is empty, provideJsonStrings clears the table at
// the start of a pass.
int Quillory::setMyHostname(const char* hostname) {
    Trace trace(m_self, "setMyHostname");
    m_hostname = hostname ? hostname : "";
    return 0;
}

int Quillory::setMySSID(const char* ssid) {
    Trace trace(m_self, "setMySSID");
    m_ssid = ssid ? ssid : "";
    return 0;
}

// Takes effect at the next pass, when pruneDeviceList compares it with the seconds since an entry
// was seen.
int Quillory::setGracePeriod(unsigned int seconds) {
    Trace trace(m_self, "setGracePeriod");
    m_gracePeriod = seconds;
    return 0;
}

// The listener is not owned: it must outlive its registration. A null pointer switches the
// callbacks off.
void Quillory::registerCallBack(QuilloryCallBacks* listener) {
    Trace trace(m_self, "registerCallBack");
    m_listener = listener;
}

Quillory::QuilloryCallBacks* Quillory::getCb() const { return m_listener; }

// Only remembered here. It is the pair tried first at the next pickColorSet(), and colours already
// assigned are not changed by it.
void Quillory::assignInitColor(color_name preferred) {
    Trace trace(m_self, "assignInitColor");
    m_initColor = preferred;
}

int Quillory::getMyAge() const { return carbonDateMe(m_birth.get()); }

// Creates an empty entry, with no colours chosen, when there is none. Clearing or pruning the
// table can remove the entry, so callers look it up anew under the mutex and do not keep the
// reference beyond it.
Quillory::pairing_record& Quillory::ownEntry() { return m_table->map[m_uuid]; }

void Quillory::provideJsonStrings(std::list<pairing_text> texts) {
    Trace trace(m_self, "provideJsonStrings");
    auto copy = std::make_unique<const std::list<pairing_text>>(std::move(texts));
    {
        // The lock is confined to short scopes because importGivenDeviceList takes the same mutex
        // again further down.
        std::lock_guard<std::mutex> lock(m_table->mutex);
        m_table->begin_pass();
    }
    if (m_hostname.empty()) {
        std::lock_guard<std::mutex> lock(m_table->mutex);
        std::clog << "Sender detected. Wiping out the contents of the list..." << std::endl;
        // This removes the device's own entry and its colours too, so a pair is chosen again later
        // in the pass. heard_since is left alone: a device that turns up again in this pass keeps
        // its old place in the order.
        m_table->map.clear();
    }
    importAndPickColor(std::move(copy), m_table.get(), m_listener, this, m_gracePeriod);
}

// The order matters: pruning after the import frees the colours of devices that are gone before
// pickColorSet looks for a free pair. The table and self must not be null; the listener may be.
void importAndPickColor(std::unique_ptr<const std::list<pairing_text>> texts, pdb* table,
                        Quillory::QuilloryCallBacks* listener, Quillory* self, unsigned int grace) {
    Trace trace("importAndPickColor");
    const unsigned int count = importGivenDeviceList(*texts, table, listener, self);
    std::clog << "Imported " << count << " device entries." << std::endl;
    texts.reset();
    pruneDeviceList(table, listener, self, grace);
    self->pickColorSet();
}

// Works in two rounds under one lock. The first parses all texts, so that the address of each id's
// holder is known before the second decides which records to take; otherwise the order of the
// texts would matter. Returns the number of records taken, merged ones included, so one device can
// count more than once.
unsigned int importGivenDeviceList(const std::list<pairing_text>& texts, pdb* table,
                                   Quillory::QuilloryCallBacks* listener, Quillory* self) {
    Trace trace("importGivenDeviceList");
    struct Parsed {
        std::string id;
        Quillory::pairing_record record;
        bool mdns;    // heard over mDNS: its address is where the datagram came from
        bool holds;   // its address holds its "id"
        bool pinned;  // and that address is one this device has connected to before
    };
    unsigned int count = 0;
    {
        std::lock_guard<std::mutex> lock(table->mutex);
        auto line = [table] { return table->take_record_line(); };
        std::vector<Parsed> parsed;
        for (const pairing_text& text : texts) {
            // With exceptions switched off, bad JSON comes back as a discarded value, and one bad
            // text costs only itself.
            json value = json::parse(text.json, nullptr, false);
            if (value.is_discarded() || !scrub_json(&value)) continue;

            const json& address = value["ipaddr"];
            if (!address.is_string()) continue;
            // The address is tried here first because json_to_pairing_record_t swallows a
            // malformed one and would yield a record with address 0.
            try {
                const ip::address parsedAddress = ip::from_string(address.get_ref<const std::string&>());
                if (line()) std::clog << "Entry reports ip address: " << parsedAddress << std::endl;
            } catch (const ip::invalid_format_exception&) {
                continue;
            }

            Quillory::pairing_record record = json_to_pairing_record_t(value);
            const int myAge = self->getMyAge();
            record.seen_at = static_cast<uint32_t>(myAge);
            if (record.age == 0) {
                // An unknown age is taken as one second more than this device's. At 120 s it
                // becomes 121, so in pickColorSet the other device counts as the older one and
                // keeps a disputed colour pair.
                record.age = static_cast<uint32_t>(myAge) + 1;
                if (line()) std::clog << "WARNING: no ``age'' field found in JSON string" << std::endl;
            }
            const bool mdns = text.source == record_source::mdns;
            // A network to join is a beacon's to name: one an mDNS record names would have a click
            // join it.
            if (mdns) record.ssid.clear();

            std::string id;
            if (value["id"].is_string()) {
                id = value["id"].get<std::string>();
            } else {
                if (line())
                    std::clog << "Old format of pariing info string detected. " << "Generating a SHA1 for the device."
                              << std::endl;
                SHA1 sha1;
                // The hash depends only on address and network name, so the same device gets the
                // same id in the next pass. For an mDNS record the name has been cleared above,
                // which leaves the address alone. The wifi field serves both kinds, as the
                // conversion fills both address fields.
                id = sha1(dotted(record.wifi_ipv4addr) + record.ssid);
            }
            const bool holds = text.claim != standing::claimant;
            // The pinned mark needs both an mDNS source and a pinned holder; a beacon does not get
            // it, whatever its claim says.
            parsed.push_back({std::move(id), std::move(record), mdns, holds,
                              mdns && text.claim == standing::pinned_holder});
        }

        // Where each device is held: the address of its holder's records, over mDNS and in beacons.
        std::map<std::string, uint32_t> heard;
        std::map<std::string, uint32_t> beaconHeard;
        // emplace does not overwrite, so with two holders of one id the first one's address is
        // kept.
        for (const Parsed& item : parsed) {
            if (!item.holds) continue;
            if (item.mdns)
                heard.emplace(item.id, item.record.mdns_ipv4addr);
            else
                beaconHeard.emplace(item.id, item.record.wifi_ipv4addr);
        }
        auto heldAt = [](const std::map<std::string, uint32_t>& held, const std::string& id) {
            const auto at = held.find(id);
            return at != held.end() ? dotted(at->second) : std::string("another address");
        };

        // The highest age taken so far from each kind of record of a device: a younger one of the
        // same kind is a duplicate. A beacon and an mDNS record are not compared: neither may shut
        // the other out by the age it claims.
        std::map<std::string, uint32_t> mdnsAge;
        std::map<std::string, uint32_t> beaconAge;
        std::vector<std::string> firstStored;  // the devices in the order their first record was taken
        // A record has to pass all the tests below before it sets the age to beat, so a rejected
        // one cannot shut out those that follow it.
        for (Parsed& item : parsed) {
            const std::string& id = item.id;
            Quillory::pairing_record& record = item.record;
            if (item.mdns && !item.holds) {
                if (line())
                    std::clog << "Record claiming device id = " << shown(id) << " from " << dotted(record.mdns_ipv4addr)
                              << " ignored: the device is heard at " << heldAt(heard, id) << std::endl;
                continue;
            }
            // A device heard over mDNS is reached where it is heard: a beacon naming its "id" adds
            // no network to join and no address there.
            if (!item.mdns && heard.count(id) > 0) {
                if (line())
                    std::clog << "Beacon record of device id = " << shown(id) << " ignored: the device is heard at "
                              << dotted(heard.at(id)) << std::endl;
                continue;
            }
            std::map<std::string, uint32_t>& ages = item.mdns ? mdnsAge : beaconAge;
            const auto taken = ages.find(id);
            // An equal age passes. After a record aged 50, one aged 40 is skipped, while one aged
            // 50 or 60 is merged.
            if (taken != ages.end() && record.age < taken->second) {
                if (line())
                    std::clog << "Duplicate entry with younger age found. " << "Device id = " << shown(id) << ". "
                              << "Ignoring this entry." << std::endl;
                continue;
            }
            if (!item.mdns && !item.holds) {
                if (line())
                    std::clog << "Beacon record claiming device id = " << shown(id) << " from "
                              << dotted(record.wifi_ipv4addr) << " ignored: its beacon gives "
                              << heldAt(beaconHeard, id) << std::endl;
                continue;
            }
            ages[id] = record.age;
            auto stored = table->map.find(id);
            // The first record of an id is stored whole, so both address fields hold its one
            // address until a record of the other kind is merged.
            if (stored == table->map.end()) {
                table->map.emplace(id, record);
                firstStored.push_back(id);
                ++count;
                continue;
            }
            Quillory::pairing_record& entry = stored->second;
            // A merge takes over just the fields that this kind of record can vouch for: an mDNS
            // record its address, a beacon the network data. Copying the whole record would let an
            // mDNS record blank the network name a beacon gave.
            if (item.mdns) {
                entry.mdns_ipv4addr = record.mdns_ipv4addr;
            } else {
                entry.ssid = record.ssid;
                entry.rssi = record.rssi;
                entry.wifi_ipv4addr = record.wifi_ipv4addr;
                entry.pwd = record.pwd;
                entry.solution = record.solution;
            }
            ++count;
        }
        // Rebuilt from this pass alone: a device without a pinned record in these texts loses the
        // mark.
        table->known.clear();
        for (const Parsed& item : parsed)
            if (item.pinned) table->known.insert(item.id);
        // When each device was first heard: the pass, and its place among all devices first heard,
        // for as long as every pass has it. The order a pass took its records in is kept, so devices
        // first heard together keep the order they came in.
        const uint64_t now = ++table->imports;
        // erase returns the next iterator; stepping on from an erased one would be undefined.
        // Pruning happens after this point, so a device pruned now and heard in the next pass is
        // back in the map by then and keeps its place.
        for (auto since = table->heard_since.begin(); since != table->heard_since.end();)
            since = table->map.count(since->first) ? std::next(since) : table->heard_since.erase(since);
        // emplace leaves known ids untouched, yet the counter rises for them as well. Places
        // therefore have gaps, which is harmless since they are only compared with each other.
        for (const std::string& id : firstStored) table->heard_since.emplace(id, pdb::first_heard{now, ++table->hearings});
        // Catches entries that no text brought in, such as the device's own, created by ownEntry.
        // They line up behind the devices stored in this pass.
        for (const auto& [id, entry] : table->map) table->heard_since.emplace(id, pdb::first_heard{now, ++table->hearings});
    }
    // Called after the lock has ended, so a listener can call getDeviceList from here without a
    // deadlock. The import callback comes even when nothing was taken.
    if (listener) {
        if (count > 0) listener->onKnownDeviceListRefreshed();
        listener->onJsonStringsImported();
    }
    return count;
}

// Erases entries whose last sighting lies more than the grace period back. Times are seconds of
// this device's own age, so no clocks of other devices are compared.
void pruneDeviceList(pdb* table, Quillory::QuilloryCallBacks* listener, Quillory* self, unsigned int grace) {
    Trace trace("pruneDeviceList");
    {
        std::lock_guard<std::mutex> lock(table->mutex);
        std::clog << "======= " << "pruneDeviceList" << " Before pruning the known device list" << std::endl;
        const uint32_t now = static_cast<uint32_t>(self->getMyAge());
        for (auto entry = table->map.begin(); entry != table->map.end();) {
            const uint32_t unseen = now - entry->second.seen_at;
            // The limit itself still counts as present: with a grace of 30, an entry seen at 100
            // stays at 130 and goes at 131.
            if (unseen > grace) {
                if (table->take_record_line())
                    std::clog << "======= " << "pruneDeviceList" << " This entry is already " << unseen
                          << " seconds old... Time to let go! " << std::endl;
                entry = table->map.erase(entry);
            } else {
                ++entry;
            }
        }
        std::clog << "======= " << "pruneDeviceList" << " After pruning the known device list" << std::endl;
    }
    // Called whether or not something was erased, so a pass that took records reports a refreshed
    // list twice.
    if (listener) listener->onKnownDeviceListRefreshed();
}

void Quillory::pickColorSet() { pickColorSet(m_initColor, m_initColor); }

// Walks a list of candidate pairs and stops at the first that no other entry shows, but assigns it
// only if this device has no colours at the end. An existing pair is thus kept from pass to pass,
// unless the scan finds an older device showing the same one.
void Quillory::pickColorSet(color_name color1, color_name color2) {
    Trace trace(m_self, "pickColorSet");
    std::pair<color_name, color_name> chosen{color1, color2};
    std::pair<color_name, color_name> current;
    {
        std::lock_guard<std::mutex> lock(m_table->mutex);
        if (m_ipv4addr == 0) {
            std::clog << static_cast<const void*>(m_self) << " " << "pickColorSet" << " : Warning: ipv4addr not valid. "
                      << "Will probably give away wrong suggestion." << std::endl;
        }
        // Looked up before the scan because it may insert an entry, and the map should not change
        // while the loop below walks it.
        pairing_record& own = ownEntry();
        const int myAge = getMyAge();

        // The preferred pair comes first, then the seven single-colour pairs, then the 42 mixed
        // ones. Order counts in a mixed pair: RED with BLUE and BLUE with RED are two candidates.
        std::vector<std::pair<color_name, color_name>> candidates{{color1, color2}};
        for (uint32_t c = RED; c < color_count; ++c) candidates.emplace_back(color_name(c), color_name(c));
        for (uint32_t a = RED; a < color_count; ++a)
            for (uint32_t b = RED; b < color_count; ++b)
                if (a != b) candidates.emplace_back(color_name(a), color_name(b));

        bool found = false;
        for (const auto& candidate : candidates) {
            bool occupied = false;
            for (const auto& [id, entry] : m_table->map) {
                if (id == m_uuid || entry.colors[0].color != candidate.first ||
                    entry.colors[1].color != candidate.second)
                    continue;
                occupied = true;
                // Two devices claim the same pair: the older one keeps it.
                if (entry.age > uint32_t(myAge) && entry.colors[0].color == own.colors[0].color &&
                    entry.colors[1].color == own.colors[1].color)
                    own.colors = {make_color_info(NONE), make_color_info(NONE)};
            }
            if (!occupied) {
                chosen = candidate;
                found = true;
                break;
            }
            std::clog << "The color set " << color_to_name(candidate.first) << " and "
                      << color_to_name(candidate.second) << " has been found occupied!" << std::endl;
        }
        if (!found) {
            // Every pair is taken (49 or more other devices): a shared pair still shows a colour the
            // user can look for, where none would show black; the preferred pair it is.
            chosen = {color1, color2};
            std::clog << "No free color set left, sharing the preferred one." << std::endl;
        }
        // Read after the scan, which may just have reset the colours to NONE; read earlier, the
        // lost pair would be reported as still held.
        current = {own.colors[0].color, own.colors[1].color};
        std::clog << "Chosen the color set to assign: " << color_to_name(chosen.first) << " and "
                  << color_to_name(chosen.second) << std::endl;
        std::clog << "While we have: " << color_to_name(current.first) << " and " << color_to_name(current.second)
                  << std::endl;
    }
    // One colour other than NONE is enough to count as having a pair.
    if (current.first != NONE || current.second != NONE) {
        std::clog << " ======= " << "pickColorSet" << "I won't assign any colors because we already have: "
                  << color_to_name(current.first) << " and " << color_to_name(current.second) << std::endl;
        if (m_listener) m_listener->onPairingInfoChanged();
    } else {
        std::clog << "Assigning color pair: " << uint32_t(chosen.first) << " and " << uint32_t(chosen.second)
                  << std::endl;
        std::clog << "Assigning color pair: " << color_to_name(chosen.first) << " and "
                  << color_to_name(chosen.second) << std::endl;
        // assignColorSet locks the mutex itself, which is why the scope above had to end first.
        assignColorSet(chosen.first, chosen.second);
    }
}

// Stores the pair together with this device's address. Without an address the entry stays
// unchanged, but the listener is still called and the table still dumped.
void Quillory::assignColorSet(color_name color1, color_name color2) {
    Trace trace(m_self, "assignColorSet");
    if (m_ipv4addr != 0) {
        std::lock_guard<std::mutex> lock(m_table->mutex);
        pairing_record& own = ownEntry();
        own.mdns_ipv4addr = own.wifi_ipv4addr = m_ipv4addr;
        own.colors = {make_color_info(color1), make_color_info(color2)};
    } else {
        std::cerr << "assignColorSet" << ": Error: ipv4addr not set, unable to assign color set." << std::endl;
    }
    // The lock above ended with its block, so the listener may call back into this object; the
    // mutex is then taken again for the dump.
    if (m_listener) m_listener->onPairingInfoChanged();
    std::lock_guard<std::mutex> lock(m_table->mutex);
    m_table->dump_to_stdout();
}

std::unique_ptr<std::list<device_list_entry>> Quillory::getDeviceList() {
    return getDeviceList([](const device_list_entry&) { return true; }, std::numeric_limits<size_t>::max());
}

// Uses two orders: time since first hearing decides which devices are listed, signal strength the
// sequence they are listed in. The mutex is held throughout, so `keep` must not call a method that
// locks it. With `most` 0 the list is empty.
std::unique_ptr<std::list<device_list_entry>> Quillory::getDeviceList(
    const std::function<bool(const device_list_entry&)>& keep, size_t most) {
    Trace trace(m_self, "getDeviceList");
    struct Listed {
        // Points at the key inside the map, which stays put as long as the mutex is held.
        const std::string* id;
        pdb::first_heard heard;
        bool known;
        device_list_entry entry;
        bool chosen = false;
    };
    std::vector<Listed> listed;
    std::lock_guard<std::mutex> lock(m_table->mutex);
    // For entries no import has numbered yet: a pass later than the newest and the highest place,
    // so they sort behind the devices already heard.
    const pdb::first_heard unheard{m_table->imports + 1, std::numeric_limits<uint64_t>::max()};
    for (const auto& [id, record] : m_table->map) {
        const auto since = m_table->heard_since.find(id);
        listed.push_back({&id, since != m_table->heard_since.end() ? since->second : unheard,
                          m_table->known.count(id) > 0,
                          device_list_entry(dotted(record.wifi_ipv4addr), dotted(record.mdns_ipv4addr), record.hostname,
                                            record.ssid, record.colors, record.rssi, record.pwd, record.solution)});
    }
    // Strongest first; among equals in the order they were first heard, which no pass changes
    // (the identifier only between entries no import has had). Only beacon records carry a
    // measured strength: every mDNS record has the same.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Element 5 is the signal strength, where a higher number is stronger: -47 comes before
        // -80.
        if (std::get<5>(a.entry) != std::get<5>(b.entry)) return std::get<5>(a.entry) > std::get<5>(b.entry);
        if (a.heard.place != b.heard.place) return a.heard.place < b.heard.place;
        return *a.id < *b.id;
    });
    // The first `most` that `keep` takes, by how long they have been heard: a burst of new entries,
    // whatever strength they come with, cannot push out a device that is heard all along. Of those
    // first heard in the same pass, one at an address this device has connected to before goes
    // first, then the order they came in: never what the records themselves say.
    std::vector<Listed*> byTenure;
    for (Listed& item : listed)
        if (keep(item.entry)) byTenure.push_back(&item);
    // Suppose A was first heard in pass 1, and B and C in pass 2 with only C known. With `most` 2,
    // A and C are chosen and B is left out, even if B has the strongest signal.
    std::stable_sort(byTenure.begin(), byTenure.end(), [](const Listed* a, const Listed* b) {
        if (a->heard.import != b->heard.import) return a->heard.import < b->heard.import;
        if (a->known != b->known) return a->known;
        return a->heard.place < b->heard.place;
    });
    for (size_t i = 0; i < byTenure.size() && i < most; ++i) byTenure[i]->chosen = true;

    auto list = std::make_unique<std::list<device_list_entry>>();
    // Walking `listed` and not byTenure brings the chosen devices back into order of strength.
    for (Listed& item : listed) {
        if (!item.chosen) continue;
        const device_list_entry& entry = item.entry;
        if (m_table->take_record_line()) {
            const auto& colors = std::get<4>(entry);
            std::clog << "### DEVICE LIST BEING OUTPUT: " << std::get<0>(entry) << ", (mDNS) " << std::get<1>(entry)
                      << ", hostname =  " << shown(std::get<2>(entry)) << ", ssid =  " << shown(std::get<3>(entry))
                      << ", colors = [[ " << colors[0] << " ||||| " << colors[1] << " ]]. Also, RSSI is "
                      << std::get<5>(entry) << " pwd is " << std::get<6>(entry) << std::endl;
        }
        // Moved last, because `entry` above refers to the same object and the log line still reads
        // it.
        list->push_back(std::move(item.entry));
    }
    return list;
}

// Starts from the device's own table entry, which supplies the colours, and then sets identity,
// names, address and age from the members, so these are right even if the entry was just created
// empty. The lock covers only the table access.
std::string Quillory::getMyInfo() {
    Trace trace(m_self, "getMyInfo");
    json info;
    {
        std::lock_guard<std::mutex> lock(m_table->mutex);
        info = pairing_record_t_to_json(ownEntry());
    }
    info["id"] = m_uuid;
    info["hostname"] = m_hostname;
    info["ssid"] = m_ssid;
    info["ipaddr"] = dotted(m_ipv4addr);
    info["age"] = getMyAge();
    return compact(info);
}

// Splits a JSON array into one text per element: [{"a":1},2] gives {"a":1} and 2. A null pointer
// is parsed as empty text, which is a parse error; errors are logged and the list holds what was
// added before, here nothing.
std::unique_ptr<std::list<std::string>> Quillory::getListFromString(const char* text) {
    Trace trace(m_self, "getListFromString");
    auto list = std::make_unique<std::list<std::string>>();
    try {
        const json value = json::parse(text ? text : "");
        for (const json& element : value) list->push_back(compact(element));
    } catch (const json::exception& error) {
        std::clog << "getListFromString catch error: e.id = " << error.id << ", e.what() = " << error.what()
                  << std::endl;
    }
    return list;
}

std::string Quillory::getQuilloryVersion() const { return "0.1-bdf289b"; }

}  // namespace libquillory
