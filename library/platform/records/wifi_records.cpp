// Pure conversions of the Wi-Fi layer: no D-Bus, no netlink socket, so that they can be fuzzed and
// tested on byte fixtures.
#include <linux/nl80211.h>

#include <cctype>
#include <cstring>

#include "wifi_records.h"
#include "platform/wifi_controller.h"

namespace SenderPlatform {

// The clamps come first, so the sum in the formula stays within 1 to 49 and cannot overflow
// however extreme the input; -75 gives 2 * 25 = 50.
int32_t wifiQualityFromRssi(int32_t rssi) {
    if (rssi <= -100) return 0;
    if (rssi >= -50) return 100;
    return 2 * (rssi + 100);
}

std::string wifiBssidText(const std::string& address) {
    std::string text;
    for (char c : address) {
        if (c == ':') continue;
        // toupper is undefined for negative values other than EOF and a plain char may be signed,
        // hence the detour through unsigned char.
        text.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return text;
}

namespace {

constexpr uint16_t kAttributeTypeMask = 0x3fff;  // without the nested and byte-order flags

struct Attribute {
    uint16_t type;
    const uint8_t* data;
    size_t size;
};

// Walks one level of netlink attributes; false when a length points outside the buffer.
template <typename Visit>
bool forEachAttribute(const uint8_t* data, size_t size, Visit visit) {
    size_t at = 0;
    // The offset moves on only by less than what is left, so this subtraction cannot wrap. One to
    // three stray bytes at the end are ignored, and an empty buffer is a complete walk without
    // visits.
    while (size - at >= 4) {
        uint16_t length = 0, type = 0;
        std::memcpy(&length, data + at, 2);
        std::memcpy(&type, data + at + 2, 2);
        // Must precede the visit: a length under 4 would wrap the payload size to a huge value.
        // Earlier attributes have already been visited by then, so a caller has to discard its
        // results on false.
        if (length < 4 || length > size - at) return false;
        visit(Attribute{static_cast<uint16_t>(type & kAttributeTypeMask), data + at + 4, static_cast<size_t>(length - 4)});
        size_t padded = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);
        // A last attribute of length 7 with 7 bytes left rounds up to 8; stopping here accepts it
        // without its padding.
        if (padded >= size - at) break;
        at += padded;
    }
    return true;
}

}  // namespace

std::optional<BeaconInfo> parseBssAttributes(const uint8_t* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    BeaconInfo info;
    bool haveBssid = false;
    std::vector<uint8_t> probeElements, beaconElements;
    bool complete = forEachAttribute(data, size, [&](const Attribute& a) {
        switch (a.type) {
            case NL80211_BSS_BSSID:
                // An attribute of another size is passed over, so a record whose only BSSID is
                // short fails at the end for want of one.
                if (a.size == 6) {
                    static const char* const kHex = "0123456789ABCDEF";
                    info.bssid.clear();
                    for (size_t i = 0; i < 6; ++i) {
                        info.bssid.push_back(kHex[a.data[i] >> 4]);
                        info.bssid.push_back(kHex[a.data[i] & 0x0f]);
                    }
                    haveBssid = true;
                }
                break;
            case NL80211_BSS_SIGNAL_MBM:
                if (a.size == 4) {
                    int32_t mbm = 0;
                    std::memcpy(&mbm, a.data, 4);
                    info.rssi = mbm / 100;
                }
                break;
            case NL80211_BSS_INFORMATION_ELEMENTS:
                probeElements.assign(a.data, a.data + a.size);
                break;
            case NL80211_BSS_BEACON_IES:
                beaconElements.assign(a.data, a.data + a.size);
                break;
            default:
                break;
        }
    });
    if (!complete || !haveBssid) return std::nullopt;
    // Emptiness decides, not presence: a probe response attribute with no payload also falls back
    // to the beacon's elements. Both may be empty, and the record still counts.
    info.informationElements = !probeElements.empty() ? std::move(probeElements) : std::move(beaconElements);
    return info;
}

}  // namespace SenderPlatform
