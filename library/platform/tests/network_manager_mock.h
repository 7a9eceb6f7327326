// python-dbusmock's NetworkManager template on a private bus, for tests of the Wi-Fi controller and
// of what runs on it: a fixture that starts the bus (and points the system bus at it), starts the
// mock with one Wi-Fi device and two networks in range, and scripts it; and a beacon source that
// hands out fixed information elements instead of reading the kernel's.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "../linux/network_manager_wifi_controller.h"
#include "testing/processes.h"
#include "x_test_support.h"

namespace platformtest {

// Beacon data by BSSID for wlan0 only; by default the receiver network's ("ReceiverNet",
// a1:b2:c3:d4:e5:f6): RSSI -42 dBm and one vendor element {dd 04 00 11 22 33}.
class FixedBeacons : public SenderPlatform::BeaconSource {
public:
    FixedBeacons();
    explicit FixedBeacons(std::map<std::string, SenderPlatform::BeaconInfo> beacons) : mBeacons(std::move(beacons)) {}
    std::map<std::string, SenderPlatform::BeaconInfo> scanResults(const std::string& interfaceName) override;

private:
    std::map<std::string, SenderPlatform::BeaconInfo> mBeacons;
};

// A controller on the mock that reads its beacons from `beacons`, with short waits.
std::unique_ptr<SenderPlatform::NetworkManagerWifiController> makeNetworkManagerController(
    std::unique_ptr<SenderPlatform::BeaconSource> beacons,
    std::chrono::milliseconds deprioritiseDelay = std::chrono::milliseconds(300),
    std::chrono::milliseconds waits = std::chrono::seconds(5));

class NetworkManagerTest : public testing::Test {
protected:
    static constexpr const char* kNm = "org.freedesktop.NetworkManager";
    static constexpr const char* kNmPath = "/org/freedesktop/NetworkManager";
    static constexpr const char* kMock = "org.freedesktop.DBus.Mock";
    // Where the methods scripted with recordTrail note what they were asked.
    static constexpr const char* kTrail = "objects['/org/freedesktop/NetworkManager'].__dict__.setdefault('trail', [])";

    void SetUp() override;
    void TearDown() override;

    // NetworkManager with one Wi-Fi device wlan0 and two networks in range: "ReceiverNet"
    // (a1:b2:c3:d4:e5:f6, 60 %) and "HomeNet" (00:11:22:33:44:55, 80 %).
    void startNetworkManager();
    void addAccessPoint(const char* name, const char* ssid, const char* address, uint8_t strength);
    QDBusMessage mock(const QString& method, const QVariantList& arguments, const QString& path = kNmPath,
                      const QString& interface = kMock);
    void setWireless(bool enabled);
    // Replaces (or adds) a method of the mock with Python code.
    void replaceMethod(const QString& path, const QString& interface, const QString& name, const QString& in,
                       const QString& out, const QString& code);
    QString addProfile(const char* name, const char* ssid);
    NmSettings settingsOf(const QString& connection);
    QStringList connections();
    // What the mock was asked, in order, by the methods whose code records it.
    std::string trail();
    void recordTrail();
    size_t callsOf(const QString& path, const QString& method);

    sendertest::TempDir mDir{"platform-nm"};
    std::string mAddress;
    PrivateBus mBus;
    sendertest::ChildProcess mNetworkManager;
    std::unique_ptr<QDBusConnection> mTest;
    QString mDevice;
};

}  // namespace platformtest
