/*
 * Keeps, for each id, a record count and a start number per address, and works out the holder on
 * demand instead of storing it. Adding and removing records keep the two maps in step, and the
 * queries scan the start numbers, so a change of pins shows in the very next answer.
 */
#include "known_devices/id_holders.h"

namespace libquillory {

void id_holders::set_pinned(std::set<std::string> addresses) { m_pinned = std::move(addresses); }

bool id_holders::pinned(const std::string& address) const { return m_pinned.count(address) > 0; }

void id_holders::add(const std::string& id, const std::string& address) {
    claimants& of_id = m_ids[id];
    // Only a count leaving zero draws a new number, so no two runs tie: adding A, B, A gives A 1
    // and B 2.
    if (of_id.records[address]++ == 0) of_id.since[address] = ++m_moments;
}

void id_holders::remove(const std::string& id, const std::string& address) {
    const auto of_id = m_ids.find(id);
    if (of_id == m_ids.end()) return;
    const auto records = of_id->second.records.find(address);
    if (records == of_id->second.records.end()) return;
    if (--records->second > 0) return;
    of_id->second.records.erase(records);
    // An address that comes back later draws a higher number and queues behind those that stayed.
    of_id->second.since.erase(address);
    if (of_id->second.records.empty()) m_ids.erase(of_id);
}

void id_holders::clear() { m_ids.clear(); }

bool id_holders::before(const std::string& a, uint64_t a_since, const std::string& b, uint64_t b_since) const {
    const bool a_pinned = pinned(a);
    if (a_pinned != pinned(b)) return a_pinned;
    return a_since < b_since;
}

const std::string* id_holders::holder(const std::string& id) const {
    const auto of_id = m_ids.find(id);
    if (of_id == m_ids.end()) return nullptr;
    const std::string* held = nullptr;
    uint64_t held_since = 0;
    for (const auto& [address, since] : of_id->second.since) {
        if (held && !before(address, since, *held, held_since)) continue;
        // Points at a map key, so the result is valid only until that address's last record goes.
        held = &address;
        held_since = since;
    }
    return held;
}

bool id_holders::would_hold(const std::string& id, const std::string& address) const {
    const std::string* held = holder(id);
    if (!held || *held == address) return true;
    // A run that began now comes after every run present: only a pin puts it first.
    return pinned(address) && !pinned(*held);
}

}  // namespace libquillory
