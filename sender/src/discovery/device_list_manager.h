#pragma once
// The ageing store between the receiver record sources (mDNS answers, Wi-Fi beacons) and the search
// pass: every answer is kept as one raw record for a fixed life time, and a thread of its own removes
// expired records about once a second, so a receiver that stops answering drops out of the list.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/counting_condition.h"

namespace Sender {

// One receiver answer: its adjusted pairing record as compact JSON, and when it was made.
struct DevcieInfoRaw {
    std::string json;
    std::chrono::steady_clock::time_point arrival;
};

class DeviceListManager {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `clock` is read once per ageing pass; tests give their own.
    explicit DeviceListManager(uint16_t lifeTimeSeconds, Clock clock = &std::chrono::steady_clock::now);
    ~DeviceListManager();  // stops ageing if the owner did not
    DeviceListManager(const DeviceListManager&) = delete;
    DeviceListManager& operator=(const DeviceListManager&) = delete;

    bool start();  // starts ageing; getDeviceList answers from now on
    bool stop();   // wakes and joins the ageing thread at once

    // Called on the record sources' threads; records are never merged here.
    bool importDeviceRawInfo(DevcieInfoRaw info);
    // Appends the JSON text of every stored record, oldest first, to `list` (not emptied first).
    // False, with `list` untouched, when it is null or the manager is not started.
    bool getDeviceList(std::list<std::string>* list);
    size_t getDeviceInfoListSize();
    void forceCleanAllDeviceInfoList();

    void setDeviceInfoKeepLifeTime(uint16_t seconds);  // used from the next pass on
    uint16_t getDeviceInfoKeepLifeTime();

private:
    void checkDeviceInfoLifeTimeTask();

    std::atomic<uint16_t> mLifeTimeSeconds;
    std::vector<DevcieInfoRaw> mStore;
    std::mutex mStoreMutex;  // guards mStore only, never held across a call out
    std::thread mAgeingThread;
    std::atomic<bool> mRunning{false};
    CountingCondition mAgeingWakeUp;
    Clock mClock;
};

}  // namespace Sender
