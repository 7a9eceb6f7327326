// The protocol engine's platform on the sender: identity texts, the log, the clock and the engine's
// timers, which all run on one Common::TimerManager thread. One instance serves every source.
#pragma once

#include <mutex>
#include <string>

#include "common/timer_manager.h"
#include "protocol/platform.h"

namespace wcpsourceprovider {

class WCPPlatform : public wirelesscollaborationprotocol::Platform {
public:
    WCPPlatform();
    ~WCPPlatform() override;
    WCPPlatform(const WCPPlatform&) = delete;
    WCPPlatform& operator=(const WCPPlatform&) = delete;

    // Any thread; one line per call, "[WCP][x] " and the text.
    void wcp_log(WCP_LOG_LEVEL level, std::string format, ...) override;
    // An identifier of this application on this machine: stable across runs, derived from the
    // machine id by a one-way hash so the machine id itself never leaves the computer.
    std::string getUUID() override;
    std::string getOS() override;
    std::string getName() override;
    std::string getVersion() override;
    std::string getUserName() override;
    std::string getModelName() override;
    std::string getVendorName() override;
    std::string getOrientation() override;
    std::string getCurrentSystemTime() override;
    // Timer callbacks run on the timer manager's thread. Ids count from 1.
    long long createTimer(wirelesscollaborationprotocol::PlatformTimer* timer, unsigned long interval,
                          bool oneShot) override;
    // Disarms the timer and waits for a callback of it that is running on the timer thread (unless
    // called from that thread), so the engine may free the timer's owner afterwards.
    bool destroyTimer(long long timerId) override;

    // Main thread (the application) while sources read it on the session thread: guarded.
    void setUserName(std::string userName);
    void timerHandler(int timerId, wirelesscollaborationprotocol::PlatformTimer* timer);

    // The identifier getUUID reports for a given machine id (empty id: derived from the host name).
    static std::string deriveSenderUUID(const std::string& machineId);

private:
    Common::TimerManager mTimerManager;
    std::string mVendorName;
    std::string mUUID;
    std::string mName;
    std::string mVersion;
    std::mutex mUserNameMutex;
    std::string mUserName;
};

}  // namespace wcpsourceprovider
