// The beacon record of one access point and its parser from nl80211's attributes: pure byte work,
// apart from the netlink socket, so that it can be fuzzed and tested on fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SenderPlatform {

struct BeaconInfo {
    std::string bssid;  // as wifiBssidText gives it
    std::optional<int32_t> rssi;  // dBm, when the driver reports a signal in mBm
    std::vector<uint8_t> informationElements;
};

// Parses the body of one NL80211_ATTR_BSS attribute (a run of nested netlink attributes). The probe
// response elements are preferred; the beacon's stand in when there are none. Empty when the BSS
// has no valid BSSID or the attributes do not hold together.
std::optional<BeaconInfo> parseBssAttributes(const uint8_t* data, size_t size);

}  // namespace SenderPlatform
