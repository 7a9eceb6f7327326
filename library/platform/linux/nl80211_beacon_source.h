// The raw beacon data of each access point the kernel's last scan saw, read over nl80211: the
// information elements and the signal in dBm, which NetworkManager does not pass on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace SenderPlatform {

struct BeaconInfo {
    std::string bssid;  // as wifiBssidText gives it
    std::optional<int32_t> rssi;  // dBm, when the driver reports a signal in mBm
    std::vector<uint8_t> informationElements;
};

// Behind an interface so that tests feed their own beacons.
class BeaconSource {
public:
    virtual ~BeaconSource() = default;
    // The kernel's scan results for one interface, by BSSID; empty when there are none or the
    // interface is not a nl80211 device.
    virtual std::map<std::string, BeaconInfo> scanResults(const std::string& interfaceName) = 0;
};

// Parses the body of one NL80211_ATTR_BSS attribute (a run of nested netlink attributes). The probe
// response elements are preferred; the beacon's stand in when there are none. Empty when the BSS
// has no valid BSSID or the attributes do not hold together.
std::optional<BeaconInfo> parseBssAttributes(const uint8_t* data, size_t size);

class Nl80211BeaconSource : public BeaconSource {
public:
    std::map<std::string, BeaconInfo> scanResults(const std::string& interfaceName) override;
};

}  // namespace SenderPlatform
