// The raw beacon data of each access point the kernel's last scan saw, read over nl80211: the
// information elements and the signal in dBm, which NetworkManager does not pass on.
#pragma once

#include <map>
#include <string>

#include "wifi_records.h"

namespace SenderPlatform {

// Behind an interface so that tests feed their own beacons.
class BeaconSource {
public:
    virtual ~BeaconSource() = default;
    // The kernel's scan results for one interface, by BSSID; empty when there are none or the
    // interface is not a nl80211 device.
    virtual std::map<std::string, BeaconInfo> scanResults(const std::string& interfaceName) = 0;
};

class Nl80211BeaconSource : public BeaconSource {
public:
    std::map<std::string, BeaconInfo> scanResults(const std::string& interfaceName) override;
};

}  // namespace SenderPlatform
