// What the Wi-Fi manager tests share: a log that keeps every Qt message line, a scripted Wi-Fi
// controller that answers on the threads the real one uses, and a recording manager callback.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wifi/wifi_manager.h"

namespace wifitest {

using namespace std::chrono_literals;

// A QCoreApplication for the process, made at the first call: QtDBus and Qt's sockets need one.
void ensureCoreApplication();

// Installs itself as Qt's message handler for its lifetime; thread-safe.
class RecordedLog {
public:
    RecordedLog();
    ~RecordedLog();
    std::vector<std::string> lines();
    size_t count(const std::string& line);  // lines that are exactly `line`
    size_t containing(const std::string& text);
    void clear();
    // Awaits `condition`, checked again after every logged line. True when it came to hold.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);
    // Awaits the n-th line that is exactly `line`.
    bool waitForLine(const std::string& line, size_t n = 1, std::chrono::milliseconds timeout = 10s);
    // The values of the "event = " lines, in order.
    std::vector<int> postedEvents();
    // The state the machine last set, from its "Current state = " lines; -1 before any.
    int lastState();
    bool awaitState(int state, std::chrono::milliseconds timeout = 10s);

    void add(const std::string& line);

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
};

// Scripted controller. connect answers from a worker thread of its own, scan and disconnect on the
// caller's thread, and reportState from another thread, as the real controllers do.
class FakeWifiController : public SenderPlatform::WifiDeviceController {
public:
    ~FakeWifiController() override;

    void scan(int aInterfaceId) override;
    bool connect(int aInterfaceId, const std::string& ssid, const std::string& password, const std::string& reserved1,
                 const std::string& reserved2, const std::string& reserved3) override;
    void connectToDefaultNetwork(int aInterfaceId) override { record("connectToDefaultNetwork " + std::to_string(aInterfaceId)); }
    bool autoConnect(int aInterfaceId, const std::string& ssid) override {
        record("autoConnect " + std::to_string(aInterfaceId) + " " + ssid);
        return false;
    }
    void disconnect(int aInterfaceId) override;
    SenderPlatform::SystemWifiStateType getSystemWifiState() override { return mSystemState; }
    std::string getCurrentSSID(int) override { return {}; }
    SenderPlatform::WDC_RET_CODE getWifiBeacon(int aInterfaceId) override;
    void setcontrolcallback(SenderPlatform::WifiDeviceControllerControlCallback* callback) override;
    void setwifibeaconcallback(SenderPlatform::WifiDeviceControllerWifiBeaconDataCallback* callback) override;
    void setsystemcallback(SenderPlatform::WifiDeviceControllerSystemWifiStateNotifyCallback* callback) override;

    // The script.
    std::atomic<SenderPlatform::SystemWifiStateType> mSystemState{SenderPlatform::WIFI_STATE_DISCONNECTED};
    void queueJoinResults(std::vector<SenderPlatform::WDC_RET_CODE> codes);  // then 0
    void holdJoins(bool hold);  // held joins end only at releaseJoin()
    // Every connect answers from inside the call, with connectResult(WDC_NO_IMPLEMENTATION), and
    // returns false, as a controller without a Wi-Fi service does.
    std::atomic<bool> mRefuseInline{false};
    void releaseJoin();
    // What the next scans find; nullopt: the scan finds no network set.
    void setNetworks(std::optional<std::vector<SenderPlatform::Network>> networks);
    std::atomic<SenderPlatform::WDC_RET_CODE> mDisconnectCode{SenderPlatform::WDC_SUCCESS};

    // A system state report from a thread of its own; returns once it was delivered.
    void reportState(SenderPlatform::SystemWifiStateType state);
    void waitForJoinsToEnd();

    std::vector<std::string> calls();
    size_t count(const std::string& prefix);
    void clearCalls();

private:
    void record(const std::string& call);

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCalls;
    std::deque<SenderPlatform::WDC_RET_CODE> mJoinResults;
    bool mHold = false;
    int mReleases = 0;
    bool mJoining = false;
    std::vector<std::thread> mWorkers;
    std::optional<std::vector<SenderPlatform::Network>> mNetworks = std::vector<SenderPlatform::Network>{};
    std::atomic<bool> mBeaconWanted{false};
    std::atomic<bool> mScanning{false};

    std::atomic<SenderPlatform::WifiDeviceControllerControlCallback*> mControl{nullptr};
    std::atomic<SenderPlatform::WifiDeviceControllerWifiBeaconDataCallback*> mBeacon{nullptr};
    std::atomic<SenderPlatform::WifiDeviceControllerSystemWifiStateNotifyCallback*> mSystem{nullptr};
};

class RecordingCallback : public Sender::WifiManager::WifiManagerCallback {
public:
    void connectSuccess() override { add("connectSuccess"); }
    void connectFail() override { add("connectFail"); }
    void disconnectSuccess() override { add("disconnectSuccess"); }
    void disconnectFail() override { add("disconnectFail"); }
    void connectChangeSuccess() override { add("connectChangeSuccess"); }
    void connectChangeFail() override { add("connectChangeFail"); }
    void getWifiBeaconDataSuccess() override;

    std::vector<std::string> calls();
    size_t count(const std::string& call);
    bool waitFor(const std::string& call, size_t n = 1, std::chrono::milliseconds timeout = 10s);
    void clear();

    // Runs inside getWifiBeaconDataSuccess, as the UI bridge fetches the data there.
    std::function<void()> mOnBeaconData;

private:
    void add(const std::string& call);
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCalls;
};

}  // namespace wifitest
