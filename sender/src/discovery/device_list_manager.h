#pragma once
// The ageing store between the receiver record sources (mDNS answers, Wi-Fi beacons) and the search
// pass: every answer is kept as one raw record for a fixed life time, and a thread of its own removes
// expired records about once a second, so a receiver that stops answering drops out of the list.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/counting_condition.h"

namespace Sender {

// One receiver answer: its adjusted pairing record as compact JSON, and when it was made. The
// source (the datagram's sender address; empty for a beacon of our own scan) and the record's "id"
// (empty when it has none) are what the store's limits count by.
struct DevcieInfoRaw {
    std::string json;
    std::chrono::steady_clock::time_point arrival;
    std::string source;
    std::string id;
};

class DeviceListManager {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Anyone on the link can send records, as fast as the link goes; the store keeps at most this
    // many. A real receiver answers a few times a second, far below the first two.
    static constexpr size_t kMaxRecordsPerSource = 64;
    static constexpr size_t kMaxRecordsPerId = 64;
    static constexpr size_t kMaxRecords = 1024;

    // `clock` is read once per ageing pass; tests give their own.
    explicit DeviceListManager(uint16_t lifeTimeSeconds, Clock clock = &std::chrono::steady_clock::now);
    ~DeviceListManager();  // stops ageing if the owner did not
    DeviceListManager(const DeviceListManager&) = delete;
    DeviceListManager& operator=(const DeviceListManager&) = delete;

    bool start();  // starts ageing; getDeviceList answers from now on
    bool stop();   // wakes and joins the ageing thread at once

    // Called on the record sources' threads; records are never merged here. A source that holds
    // its share of the store has its new record refused (false); a full share of an "id", or a full
    // store, makes room by dropping the oldest record of whichever source holds the most of it, so
    // one flooding sender cannot push out the others.
    bool importDeviceRawInfo(DevcieInfoRaw info);
    // Appends the JSON text of every stored record, oldest first, to `list` (not emptied first).
    // False, with `list` untouched, when it is null or the manager is not started.
    bool getDeviceList(std::list<std::string>* list);
    // False while `source` holds its whole share: what it sends now would be refused, so a record
    // source can skip the work of reading it.
    bool acceptsFrom(const std::string& source);
    size_t getDeviceInfoListSize();
    void forceCleanAllDeviceInfoList();

    void setDeviceInfoKeepLifeTime(uint16_t seconds);  // used from the next pass on
    uint16_t getDeviceInfoKeepLifeTime();

private:
    void checkDeviceInfoLifeTimeTask();
    // The store mutex is held for these.
    void count(const DevcieInfoRaw& record, int step);
    // Drops the oldest record of the source with the most records among those `inGroup` picks
    // (counted in `perSource`); false, dropping nothing, when that source is `incoming`'s own.
    bool makeRoom(const std::map<std::string, size_t>& perSource, const std::string& incoming,
                  const std::function<bool(const DevcieInfoRaw&)>& inGroup);

    std::atomic<uint16_t> mLifeTimeSeconds;
    std::vector<DevcieInfoRaw> mStore;
    std::map<std::string, size_t> mPerSource;
    std::map<std::string, size_t> mPerId;
    std::map<std::string, std::map<std::string, size_t>> mPerIdAndSource;  // id -> source -> count
    std::mutex mStoreMutex;  // guards mStore only, never held across a call out
    std::thread mAgeingThread;
    std::atomic<bool> mRunning{false};
    CountingCondition mAgeingWakeUp;
    Clock mClock;
};

}  // namespace Sender
