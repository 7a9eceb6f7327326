// Who holds a device "id" among the addresses claiming it: the one rule the record store and the
// known-device table go by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "known_devices/id_holders.h"

namespace {

using libquillory::id_holders;

// One step of what the holders are told: a record of the "id" from an address comes ('+') or goes
// ('-'), or the pinned addresses become the one given ('p'; an empty one: none).
struct Step {
    // A character other than '+', '-' or 'p' matches no branch of apply and does nothing, so a
    // mistyped step is skipped silently.
    char what;
    std::string address;
};

// Plays the steps in order on a single "id", so that a case differs from the others only in
// addresses and their order.
void apply(id_holders& holders, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.what == '+') holders.add("room", step.address);
        if (step.what == '-') holders.remove("room", step.address);
        if (step.what == 'p')
            holders.set_pinned(step.address.empty() ? std::set<std::string>{} : std::set<std::string>{step.address});
    }
}

// The pin ranks first and the time of hearing second, and a pin does not erase that time. In "the
// pin goes", "real" holds while pinned although "forged" was heard before it; once the pin is
// lifted, "forged" holds again.
TEST(IdHolders, APinnedAddressHoldsBeforeOthersAndTheLongestHeardAmongEquals) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* holder;  // null: nobody
    };
    // Records are counted per address: in "answering again and again" two records of "real" come
    // and one goes, so it keeps both a record and its first place. In "back after falling quiet"
    // its only record goes, and the place with it.
    const std::vector<Case> cases = {
        {"nothing heard", {}, nullptr},
        {"the first heard holds", {{'+', "real"}, {'+', "forged"}}, "real"},
        {"answering again and again changes nothing", {{'+', "real"}, {'+', "forged"}, {'+', "forged"},
                                                       {'+', "real"}, {'-', "real"}}, "real"},
        {"the holder fell quiet: the next heard holds", {{'+', "real"}, {'+', "moved"}, {'+', "forged"},
                                                         {'-', "real"}}, "moved"},
        {"back after falling quiet, it is heard anew", {{'+', "real"}, {'+', "moved"}, {'-', "real"},
                                                        {'+', "real"}}, "moved"},
        {"all quiet", {{'+', "real"}, {'+', "forged"}, {'-', "forged"}, {'-', "real"}}, nullptr},
        {"a pinned address heard after others", {{'p', "real"}, {'+', "forged-1"}, {'+', "forged-2"},
                                                 {'+', "real"}}, "real"},
        {"the pin comes while others hold", {{'+', "forged"}, {'+', "real"}, {'p', "real"}}, "real"},
        {"without a pin the first heard holds", {{'+', "forged"}, {'+', "real"}}, "forged"},
        {"the pinned address fell quiet: the device moves", {{'p', "real"}, {'+', "real"}, {'+', "moved"},
                                                             {'-', "real"}}, "moved"},
        {"the pin goes", {{'p', "real"}, {'+', "forged"}, {'+', "real"}, {'p', ""}}, "forged"},
        {"a pinned address not heard holds nothing", {{'p', "real"}, {'+', "forged"}}, "forged"},
        {"a record going that never came", {{'+', "real"}, {'-', "forged"}, {'-', "forged"}}, "real"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        id_holders holders;
        apply(holders, c.steps);
        const std::string* holder = holders.holder("room");
        // The streamed *holder is evaluated only when the expectation fails, which is when the
        // pointer is not null.
        if (c.holder == nullptr) {
            EXPECT_EQ(holder, nullptr) << *holder;
        } else {
            // Has to be an ASSERT, since the next line dereferences the pointer. A failure leaves
            // the whole test, so later cases do not run.
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(*holder, c.holder);
        }
    }
}

TEST(IdHolders, SaysWhoWouldHoldCountsRecordsAndKeepsIdsApart) {
    id_holders holders;
    holders.set_pinned({"real"});
    EXPECT_TRUE(holders.would_hold("room", "forged")) << "nobody holds it yet";
    holders.add("room", "forged");
    // The same address twice makes two records, which is why the single remove further down leaves
    // "forged" as the holder.
    holders.add("room", "forged");
    // A pinned address with a record of another "id" takes nothing from the holder of "room".
    holders.add("other", "real");
    EXPECT_TRUE(holders.would_hold("room", "forged"));
    EXPECT_FALSE(holders.would_hold("room", "another")) << "heard after the holder";
    // "real" has no record of "room" at this point: would_hold answers for a record still to come,
    // and the pin alone would put it before "forged".
    EXPECT_TRUE(holders.would_hold("room", "real")) << "pinned";
    holders.remove("room", "forged");
    EXPECT_EQ(*holders.holder("room"), "forged") << "one of its two records is left";
    EXPECT_EQ(*holders.holder("other"), "real");
    EXPECT_TRUE(holders.pinned("real"));
    EXPECT_FALSE(holders.pinned("forged"));
    holders.clear();
    EXPECT_EQ(holders.holder("room"), nullptr);
    EXPECT_TRUE(holders.pinned("real")) << "the pins stay";
}

}  // namespace
