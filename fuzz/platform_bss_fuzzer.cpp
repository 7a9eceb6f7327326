// The kernel's scan records reach the BSS parser byte for byte; so do BSSID texts from D-Bus.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../library/platform/linux/nl80211_beacon_source.h"
#include "platform/wifi_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto info = SenderPlatform::parseBssAttributes(data, size);
    if (info) {
        volatile size_t elements = info->informationElements.size();
        (void)elements;
    }
    SenderPlatform::wifiBssidText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
