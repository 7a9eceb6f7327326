// Wi-Fi on NetworkManager over D-Bus (the system bus): scans through the wireless device, joins
// through NetworkManager's connection profiles, power through WirelessEnabled; the raw beacon data
// comes from nl80211 (BeaconSource), which NetworkManager does not pass on. Change events arrive as
// D-Bus signals on an event thread of the controller's own.
#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nl80211_beacon_source.h"
#include "platform/wifi_controller.h"

class QThread;

// NetworkManager's connection settings: a{sa{sv}}.
using NmSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NmSettings)

namespace SenderPlatform {

class NetworkManagerEvents;

// The controller's line to NetworkManager: blocking calls on one private system-bus connection, each
// waiting for its answer up to its own time limit, but never past the end its owner set: once an end
// is set, a call under way gives up at that end, and a call made after it fails at once. A
// NetworkManager that takes calls and never answers then holds no thread past that end.
class NetworkManagerCalls {
public:
    explicit NetworkManagerCalls(QString busName) : mBusName(std::move(busName)) {}
    QDBusMessage call(const QDBusMessage& message) const;
    // The end is only ever brought forward; clearEnd lifts it.
    void endBy(std::chrono::steady_clock::time_point end);
    void clearEnd();

private:
    const QString mBusName;
    mutable std::mutex mMutex;
    mutable std::condition_variable mEndChanged;
    std::chrono::steady_clock::time_point mEnd = std::chrono::steady_clock::time_point::max();
};

class NetworkManagerWifiController : public WifiDeviceController {
public:
    struct Options {
        // How long after joining a network that had no profile before its new profile is taken out
        // of automatic joining.
        std::chrono::milliseconds deprioritiseDelay{2500};
        // How long a scan or an activation may take before it counts as failed.
        std::chrono::milliseconds scanTimeout{15000};
        std::chrono::milliseconds activationTimeout{30000};
        std::unique_ptr<BeaconSource> beacons;  // null: nl80211
    };

    NetworkManagerWifiController();
    explicit NetworkManagerWifiController(Options options);
    ~NetworkManagerWifiController() override;
    NetworkManagerWifiController(const NetworkManagerWifiController&) = delete;
    NetworkManagerWifiController& operator=(const NetworkManagerWifiController&) = delete;

    void scan(int aInterfaceId) override;
    bool connect(int aInterfaceId, const std::string& ssid, const std::string& password, const std::string& reserved1,
                 const std::string& reserved2, const std::string& reserved3) override;
    void connectToDefaultNetwork(int aInterfaceId) override;
    bool autoConnect(int aInterfaceId, const std::string& ssid) override;
    void disconnect(int aInterfaceId) override;
    SystemWifiStateType getSystemWifiState() override;
    std::string getCurrentSSID(int aInterfaceId) override;
    WDC_RET_CODE getWifiBeacon(int aInterfaceId) override;
    void setScansHalted(bool halted) override;
    void setcontrolcallback(WifiDeviceControllerControlCallback* callback) override;
    void setwifibeaconcallback(WifiDeviceControllerWifiBeaconDataCallback* callback) override;
    void setsystemcallback(WifiDeviceControllerSystemWifiStateNotifyCallback* callback) override;

    // The networks NetworkManager last saw, without scanning.
    std::vector<Network> getCachedScanResults(int aInterfaceId);
    // Deletes the profile of ssid; true also when there is none.
    bool removeprofile(int aInterfaceId, const std::string& ssid);
    const std::vector<Interface>& interfaces() const { return mInterfaces; }
    bool available() const { return mAvailable; }

    // Called on the event thread by the D-Bus signal receiver.
    void onPropertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed);

private:
    struct PendingProfile {
        QString connection;
        std::string password;
    };

    void onPowerChanged();
    void onConnectionChanged(const std::string& ssid);
    void onDisconnected();
    void onCachedScanUpdate(int aInterfaceId);

    QString devicePath(int aInterfaceId) const;
    bool wirelessEnabled();
    std::string ssidOfDevice(const QString& device);
    std::optional<std::vector<Network>> listNetworks(int aInterfaceId);
    // `haltable`: a beacon scan, which setScansHalted ends; a join's scan waits on.
    bool requestScanAndWait(const QString& device, bool haltable);
    QString findAccessPoint(const QString& device, const std::string& ssid);
    QString findConnection(const std::string& ssid);
    bool waitActivated(const QString& activeConnection);
    bool joinNetwork(int aInterfaceId, const std::string& ssid, const std::string& password);
    bool associate(const QString& device, const QString& point, const std::string& ssid, const std::string& password,
                   const QString& profile, std::optional<PendingProfile>* created);
    // Waits for the given time; false when the controller is closing, which ends every wait at once,
    // or, for a haltable wait, when scans are halted.
    bool pause(std::chrono::milliseconds duration, bool haltable = false);
    // Profiles this controller made carry a mark in their user data; only those does a join change.
    bool madeHere(const QString& connection);
    // Puts `password` into the profile made here before it is joined through.
    bool replaceKey(const QString& connection, const std::string& password);
    bool deprioritise(const PendingProfile& profile);
    void stopMonitoring();
    void raiseState(SystemWifiStateType state);

    Options mOptions;
    QString mBusName;
    NetworkManagerCalls mCalls;
    bool mAvailable = false;
    std::vector<Interface> mInterfaces;
    std::vector<QString> mDevicePaths;

    std::future<void> mJoinTask;
    std::future<void> mAutoConnectTask;
    std::future<void> mDefaultNetworkTask;

    std::atomic<bool> mScanning{false};
    std::atomic<bool> mBeaconRequested{false};
    std::atomic<bool> mConnecting{false};
    std::atomic<bool> mMonitoring{false};
    std::atomic<bool> mClosing{false};
    std::atomic<bool> mScansHalted{false};
    std::mutex mClosingMutex;
    std::condition_variable mClosingChanged;

    std::atomic<WifiDeviceControllerControlCallback*> mControlCallback{nullptr};
    std::atomic<WifiDeviceControllerWifiBeaconDataCallback*> mBeaconCallback{nullptr};
    std::atomic<WifiDeviceControllerSystemWifiStateNotifyCallback*> mSystemCallback{nullptr};

    // The profile this controller created for a network without one, until it is deprioritised.
    std::mutex mPendingMutex;
    std::optional<PendingProfile> mPending;

    std::string mLastSsid;  // event thread only
    QThread* mEventThread = nullptr;
    NetworkManagerEvents* mEvents = nullptr;
};

}  // namespace SenderPlatform
