// The application's one owner of the platform Wi-Fi controller. It joins a receiver's network by
// SSID (with up to three retries) and leaves it through its state machine, runs beacon scans for
// device discovery and keeps their results, and turns every controller result and notification
// into state-machine events and calls of its own callback. It always works on interface index 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/wifi_controller.h"
#include "wifi/wifi_manager_state_machine.h"

// One scanned network: the raw 802.11 information elements of its beacon and its RSSI in dBm.
using WifiBeaconRaw = std::tuple<std::vector<std::uint8_t>, std::int32_t>;

namespace Sender {

class WifiManager : public SenderPlatform::WifiDeviceControllerControlCallback,
                    public SenderPlatform::WifiDeviceControllerWifiBeaconDataCallback,
                    public SenderPlatform::WifiDeviceControllerSystemWifiStateNotifyCallback {
public:
    // Called on whichever thread delivered the controller's result.
    class WifiManagerCallback {
    public:
        virtual void connectSuccess() = 0;
        virtual void connectFail() = 0;
        virtual void disconnectSuccess() = 0;
        virtual void disconnectFail() = 0;
        virtual void connectChangeSuccess() = 0;
        virtual void connectChangeFail() = 0;
        virtual void getWifiBeaconDataSuccess() = 0;

    protected:
        ~WifiManagerCallback() = default;
    };

    explicit WifiManager(std::unique_ptr<SenderPlatform::WifiDeviceController> wifi_controller);
    ~WifiManager() override;
    WifiManager(const WifiManager&) = delete;
    WifiManager& operator=(const WifiManager&) = delete;

    // Makes the state machine; false when one exists already.
    bool open();
    // Stops the state machine if it still runs, then destroys it.
    bool close();
    bool start();
    bool stop();
    void setControlCallback(WifiManagerCallback* callback);

    bool connectToTarget(std::string ssid);
    bool disconnect();
    bool forceDisconnect();
    bool startWifiBeaconScanner();
    // Cuts a running beacon scan short and lets no new one start until the next start: the UI
    // bridge calls it before it closes device discovery, whose beacon thread runs the scans.
    bool stopWifiBeaconScanner();
    std::unique_ptr<std::vector<std::tuple<std::vector<std::uint8_t>, std::int32_t>>> getLastWifiBeaconData();
    std::string getTargetWifiSSID();
    SenderPlatform::WifiDeviceController* getWifiDeviceController();
    // The machine's state; ST_NONE without a machine.
    WIFI_MANAGER_SM_STATE machineState();

    void connectResult(int aInterfaceId, SenderPlatform::WDC_RET_CODE ret) override;
    void disconnectResult(SenderPlatform::WDC_RET_CODE ret) override;
    void connectChangeResult(SenderPlatform::WDC_RET_CODE ret) override;
    void scancomplete(int aInterfaceId) override;
    void scanfailed(int aInterfaceId, SenderPlatform::WDC_RET_CODE ret) override;
    void wifiBeaconData(void* data) override;
    void updateSystemWifiState(SenderPlatform::SystemWifiStateType state) override;

    // For the join actions of the state machine, around the controller's connect: a join's result
    // belongs to the SSID it was started for, and a join that never started is a failed one.
    struct JoinTicket {
        uint64_t id = 0;
        bool sameRuns = false;  // a join for the same SSID was in flight already
    };
    JoinTicket joinStarting(const std::string& ssid);
    // `ticket` is null when the controller was not even asked. True when the join was given up
    // (connectFail reported), and the machine should read the system state afresh; false when a
    // join for the same SSID runs and its result will answer, or when the controller has answered
    // this very join already (from inside its connect): that answer stands, and is the only one.
    bool joinNotStarted(const std::string& ssid, const JoinTicket* ticket);

    // For the rows of the states that cannot join. In Init and CheckWifiState a join waits until the
    // machine knows the system's state (joinHeld), then joinSettled starts it, or, when Wi-Fi turned
    // out to be off, answers it; in PowerOff it is answered at once (joinRefused). Every request
    // for a join thus ends in connectSuccess or connectFail.
    void joinHeld();
    void joinSettled(WIFI_MANAGER_SM_STATE state);
    void joinRefused(const char* why);

private:
    void post(WIFI_MANAGER_SM_EVENT event);
    void giveUpJoin();

    std::atomic<WifiManagerCallback*> mCallback{nullptr};
    std::unique_ptr<SenderPlatform::WifiDeviceController> mController;
    std::unique_ptr<WifiManagerStateMachine> mStateMachine;  // guarded by mMachineMutex
    std::string mTarget;
    std::vector<WifiBeaconRaw> mWifiBeaconRawData;
    std::mutex mBeaconMutex;
    int32_t mRetryCount = 0;
    // The joins handed to the controller whose results have not come back, oldest first, with
    // the ticket each was given; guarded by the target mutex.
    std::deque<std::pair<uint64_t, std::string>> mJoinsInFlight;
    uint64_t mLastTicket = 0;
    bool mJoinHeld = false;  // a join asked for before the state was known; target mutex
    std::mutex mTargetMutex;
    // Controller callbacks may arrive on other threads while open or close swaps the machine.
    std::mutex mMachineMutex;
};

}  // namespace Sender
