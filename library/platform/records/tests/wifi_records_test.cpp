// The pure conversions of the Wi-Fi layer on byte fixtures.
#include <gtest/gtest.h>
#include <linux/nl80211.h>

#include <cstring>

#include "wifi_records.h"
#include "platform/wifi_controller.h"

using namespace SenderPlatform;

namespace {

// Between the clamps each dBm is worth two points, so -99 gives 2 and -51 gives 98. The formula
// itself meets both clamps, 2 * 0 at -100 and 2 * 50 at -50, so there is no jump at either edge;
// -101 and -20 show the clamps at work.
TEST(WifiRecords, QualityFromRssi) {
    const std::pair<int, int> cases[] = {{-120, 0}, {-101, 0}, {-100, 0}, {-99, 2}, {-75, 50},
                                         {-51, 98}, {-50, 100}, {-20, 100}, {0, 100}};
    for (auto [rssi, quality] : cases) EXPECT_EQ(wifiQualityFromRssi(rssi), quality) << rssi;
}

TEST(WifiRecords, BssidText) {
    // "0a0b" shows that the conversion drops colons and raises letters without checking that six
    // octets are present.
    const std::pair<const char*, const char*> cases[] = {
        {"a1:b2:c3:d4:e5:f6", "A1B2C3D4E5F6"}, {"A1:B2:C3:D4:E5:F6", "A1B2C3D4E5F6"}, {"", ""}, {"0a0b", "0A0B"}};
    for (auto [in, out] : cases) EXPECT_EQ(wifiBssidText(in), out) << in;
}

// Builds one netlink attribute in host byte order, as the parser reads it. The length field counts
// the 4-byte header and the payload but not the padding: a 6-byte BSSID gives length 10 in a
// 12-byte vector, so in a joined buffer the next attribute starts at offset 12.
std::vector<uint8_t> attribute(uint16_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(4);
    uint16_t length = static_cast<uint16_t>(4 + payload.size());
    std::memcpy(out.data(), &length, 2);
    std::memcpy(out.data() + 2, &type, 2);
    out.insert(out.end(), payload.begin(), payload.end());
    while (out.size() % 4 != 0) out.push_back(0);
    return out;
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> signalMbm(int32_t mbm) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &mbm, 4);
    return bytes;
}

TEST(WifiRecords, BssAttributesFromTheKernel) {
    const std::vector<uint8_t> bssid = {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6};
    // The parser copies these bytes without reading the elements inside. Their sizes matter more:
    // 12 bytes need no padding, while the 3 beacon bytes below need one.
    const std::vector<uint8_t> probeIes = {0x00, 0x03, 'a', 'b', 'c', 0xdd, 0x04, 0x00, 0x11, 0x22, 0x33, 0x07};
    const std::vector<uint8_t> beaconIes = {0x00, 0x01, 'z'};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool parsed;
        int32_t rssi;  // 1: none
        std::vector<uint8_t> ies;
    };
    // In the full record -4250 mBm comes back as -42, not -43, because integer division drops the
    // fraction toward zero.
    const Case cases[] = {
        {"full record", join({attribute(NL80211_BSS_BSSID, bssid), attribute(NL80211_BSS_INFORMATION_ELEMENTS, probeIes),
                              attribute(NL80211_BSS_SIGNAL_MBM, signalMbm(-4250))}),
         true, -42, probeIes},
        {"beacon elements stand in", join({attribute(NL80211_BSS_BSSID, bssid), attribute(NL80211_BSS_BEACON_IES, beaconIes)}),
         true, 1, beaconIes},
        {"probe response preferred",
         join({attribute(NL80211_BSS_BEACON_IES, beaconIes), attribute(NL80211_BSS_BSSID, bssid),
               attribute(NL80211_BSS_INFORMATION_ELEMENTS, probeIes)}),
         true, 1, probeIes},
        {"nested flag on the type", join({attribute(NL80211_BSS_BSSID | 0x8000, bssid)}), true, 1, {}},
        {"unknown attributes skipped", join({attribute(200, {1, 2, 3}), attribute(NL80211_BSS_BSSID, bssid)}), true, 1, {}},
        {"no bssid", join({attribute(NL80211_BSS_INFORMATION_ELEMENTS, probeIes)}), false, 1, {}},
        {"short bssid", join({attribute(NL80211_BSS_BSSID, {1, 2, 3, 4, 5})}), false, 1, {}},
        {"length past the end", [&] {
             auto bytes = join({attribute(NL80211_BSS_BSSID, bssid), attribute(NL80211_BSS_INFORMATION_ELEMENTS, probeIes)});
             // On a little-endian host this turns the length 16 into 255 with only 16 bytes left.
             // The BSSID before it was read correctly, yet the whole record must be refused.
             bytes[12] = 0xff;  // the second attribute's length
             return bytes;
         }(), false, 1, {}},
        {"length below the header", [&] {
             auto bytes = join({attribute(NL80211_BSS_BSSID, bssid)});
             // A length of 2 cannot even cover its own 4-byte header.
             bytes[0] = 2;
             return bytes;
         }(), false, 1, {}},
        {"empty", {}, false, 1, {}},
        {"last attribute unpadded", [&] {
             auto bytes = join({attribute(NL80211_BSS_BSSID, bssid), attribute(NL80211_BSS_BEACON_IES, beaconIes)});
             // Leaves 12 + 7 = 19 bytes, so the second attribute's length of 7 still fits exactly.
             bytes.resize(bytes.size() - 1);  // 3-byte body, its padding cut off
             return bytes;
         }(), true, 1, beaconIes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = parseBssAttributes(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(info.has_value(), c.parsed);
        if (!info) continue;
        EXPECT_EQ(info->bssid, "A1B2C3D4E5F6");
        if (c.rssi == 1) {
            EXPECT_FALSE(info->rssi.has_value());
        } else {
            EXPECT_EQ(info->rssi, c.rssi);
        }
        EXPECT_EQ(info->informationElements, c.ies);
    }
}

}  // namespace
