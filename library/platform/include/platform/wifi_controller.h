// The Wi-Fi view of the platform layer: scans with the raw beacon data discovery reads, joining a
// receiver's network and leaving it, and the machine's Wi-Fi state. Interface index 0 is the
// machine's first Wi-Fi interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SenderPlatform {

enum WDC_RET_CODE : int32_t {
    WDC_SUCCESS = 0,
    WDC_SCAN_FAILED = -32768,
    WDC_CONNECT_FAILED = -32767,
    WDC_BAD_INTERFACE_INDEX = -32766,
    WDC_NO_IMPLEMENTATION = -32765,
    WDC_POWERED_OFF = -32763,
};

enum SystemWifiStateType : int32_t {
    WIFI_STATE_POWER_OFF = 1,
    WIFI_STATE_DISCONNECTED = 2,
    WIFI_STATE_CONNECTING = 3,
    WIFI_STATE_CONNECTED = 4,
    WIFI_STATE_SCANNING = 5,
};

struct Interface {
    int index = 0;
    std::string name;
};

struct Network {
    std::string bssid;  // upper case, no ':' (twelve hex digits); empty when unknown
    std::string ssid;   // UTF-8 bytes; empty for a hidden network
    int32_t rssi = 0;   // dBm
    int32_t quality = 0;  // 0..100 from rssi
    uint64_t timestamp = 0;  // ms since 1970-01-01 UTC when the record was built
    std::vector<uint8_t> informationElements;  // raw 802.11 elements of the last beacon or probe response
};

// Every callback may come on the caller's thread, on a join task's thread or on the controller's
// event thread; implementations must accept all three.
class WifiDeviceControllerControlCallback {
public:
    virtual ~WifiDeviceControllerControlCallback() = default;
    virtual void connectResult(int aInterfaceId, WDC_RET_CODE code) = 0;
    virtual void disconnectResult(WDC_RET_CODE code) = 0;
    virtual void connectChangeResult(WDC_RET_CODE code) = 0;
    virtual void scancomplete(int aInterfaceId) = 0;
    virtual void scanfailed(int aInterfaceId, WDC_RET_CODE code) = 0;
};

class WifiDeviceControllerWifiBeaconDataCallback {
public:
    virtual ~WifiDeviceControllerWifiBeaconDataCallback() = default;
    // A std::vector<Network>* lent for the call, or null when the scan produced no network set.
    virtual void wifiBeaconData(void* data) = 0;
};

class WifiDeviceControllerSystemWifiStateNotifyCallback {
public:
    virtual ~WifiDeviceControllerSystemWifiStateNotifyCallback() = default;
    virtual void updateSystemWifiState(SystemWifiStateType state) = 0;
};

class WifiDeviceController {
public:
    virtual ~WifiDeviceController() = default;
    // One blocking scan; results through scancomplete/scanfailed and, when asked for, wifiBeaconData.
    virtual void scan(int aInterfaceId) = 0;
    // Starts a join on a task of its own; false when refused (a join already runs, no Wi-Fi service).
    virtual bool connect(int aInterfaceId, const std::string& ssid, const std::string& password,
                         const std::string& reserved1, const std::string& reserved2,
                         const std::string& reserved3) = 0;
    // Switches Wi-Fi off and on so that the system rejoins its own preferred network.
    virtual void connectToDefaultNetwork(int aInterfaceId) = 0;
    // Joins a network with the credentials the system already keeps for it.
    virtual bool autoConnect(int aInterfaceId, const std::string& ssid) = 0;
    // Ends event delivery, leaves the network and reports disconnectResult.
    virtual void disconnect(int aInterfaceId) = 0;
    virtual SystemWifiStateType getSystemWifiState() = 0;
    virtual std::string getCurrentSSID(int aInterfaceId) = 0;
    // Asks for beacon data: 0, or WDC_BAD_INTERFACE_INDEX, or WDC_POWERED_OFF.
    virtual WDC_RET_CODE getWifiBeacon(int aInterfaceId) = 0;
    // While halted, a scan that runs ends at once and one asked for fails straight away (scanfailed,
    // and null beacon data when it was asked for), so its caller is free again: the owner halts
    // scans before it shuts down the thread a scan runs on. Halting also bounds every other call
    // to the system's Wi-Fi service, those under way included: they may take a short grace from
    // the halt, in all (the owner's last requests, such as leaving a network, still go through),
    // and fail after it, so no thread of the owner waits on a service that does not answer while
    // it shuts down. A controller whose calls never wait may ignore it.
    virtual void setScansHalted(bool halted) { (void)halted; }
    virtual void setcontrolcallback(WifiDeviceControllerControlCallback* callback) = 0;
    virtual void setwifibeaconcallback(WifiDeviceControllerWifiBeaconDataCallback* callback) = 0;
    virtual void setsystemcallback(WifiDeviceControllerSystemWifiStateNotifyCallback* callback) = 0;
};

// Signal quality from RSSI: 0 at -100 dBm or lower, 100 at -50 dBm or higher, linear between.
int32_t wifiQualityFromRssi(int32_t rssi);
// "a1:b2:c3:d4:e5:f6" -> "A1B2C3D4E5F6".
std::string wifiBssidText(const std::string& address);

}  // namespace SenderPlatform
