#pragma once
// Who holds a device "id". Anyone on the link can announce any "id" from an address of its own; the
// records of one address count for the device (they are kept, merged and listed) and those of every
// other address claiming it do not. This is the one place that decides which address that is:
// - of the addresses that have a record of the "id" present, one this device has connected to
//   before (pinned: its receiver's certificate is pinned) holds it before any that is not;
// - among addresses alike in that, the one heard with it longest: present without a break since
//   the earliest moment.
// So the holder changes only when it falls silent (its last record of the "id" goes) or a pinned
// address claims the "id" from one that is not. Whoever sees the records come and go feeds it, in
// the order they come; it takes no lock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace libquillory {

class id_holders {
public:
    // Replaces the pinned addresses; who holds what follows at once.
    void set_pinned(std::set<std::string> addresses);
    bool pinned(const std::string& address) const;

    // One record more, or one fewer, of `id` from `address` is present.
    void add(const std::string& id, const std::string& address);
    void remove(const std::string& id, const std::string& address);
    void clear();  // no record is present; the pins stay

    // The address holding `id`; null while no record of it is present.
    const std::string* holder(const std::string& id) const;
    // Whether `address` holds `id`, or would hold it with one record of it present.
    bool would_hold(const std::string& id, const std::string& address) const;

private:
    struct claimants {
        std::map<std::string, size_t> records;
        std::map<std::string, uint64_t> since;  // the moment each address's unbroken run began
    };
    // Whether `a`, heard since `a_since`, goes before `b`, heard since `b_since`.
    bool before(const std::string& a, uint64_t a_since, const std::string& b, uint64_t b_since) const;

    std::map<std::string, claimants> m_ids;
    std::set<std::string> m_pinned;
    uint64_t m_moments = 0;  // counts the runs begun, in the order they began
};

}  // namespace libquillory
