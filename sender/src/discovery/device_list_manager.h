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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/counting_condition.h"
#include "known_devices/id_holders.h"

namespace Sender {

// One receiver answer: its adjusted pairing record as compact JSON, and when it was made. The
// source (the datagram's sender address; empty for a beacon of our own scan) and the record's "id"
// (empty when it has none) are what the store's limits count by. `beacon` says which path the
// record came in on: what the record itself holds cannot say it. A beacon claims its "id" from the
// address it gives (`beaconAddress`, its "ipaddr"), an mDNS record from its source.
struct DevcieInfoRaw {
    std::string json;
    std::chrono::steady_clock::time_point arrival;
    std::string source;
    std::string id;
    bool beacon = false;
    std::string beaconAddress{};
    // Set by getDeviceRecords: whether the address it claims its "id" from holds that "id" now
    // (always, for a record without an "id" or an address).
    bool holds = false;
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

    // Called on the record sources' threads; records are never merged here. Anyone on the link can
    // send any record, so three rules decide what is kept when a limit is reached:
    // - A source that holds its share of the store has its new record refused (false).
    // - Who holds an "id" is libquillory::id_holders' to say: an address the user has connected to
    //   before (setKnownSources) before one that is not, else the one heard with it longest. Making
    //   room never takes the holder's records: a full share of the "id" drops the oldest record of
    //   the other claimant with the most records, or refuses a newcomer that has no more than any
    //   of them and would not hold it. A receiver that really moves is followed once its old
    //   address has been silent for a record's life.
    // - A full store never drops a record of an address the user has connected to before, and
    //   makes room for one: it drops the oldest record of a source that holds its whole share, else
    //   of the source heard since the most recent moment (fewest records first among equals), of
    //   the others. A new source's record is refused then, and a steady receiver is the last to
    //   lose anything, whatever a rotating flood of addresses sends.
    // Records of our own beacon scans (empty source) hold no share; their "id" is held among the
    // addresses the beacons give, apart from the mDNS sources, and no pin counts there: a beacon's
    // address is only what it says.
    bool importDeviceRawInfo(DevcieInfoRaw info);
    // Appends the JSON text of every stored record, oldest first, to `list` (not emptied first).
    // False, with `list` untouched, when it is null or the manager is not started.
    bool getDeviceList(std::list<std::string>* list);
    // The same, whole records: where each came from as well as what it says, and whether it
    // holds its "id" (`holds`).
    bool getDeviceRecords(std::list<DevcieInfoRaw>* list);
    // The sources (addresses) the user has connected to before; replaces the last set, and who
    // holds an "id" follows at once.
    void setKnownSources(std::set<std::string> sources);
    // False while `source` holds its whole share: what it sends now would be refused, so a record
    // source can skip the work of reading it.
    bool acceptsFrom(const std::string& source);
    size_t getDeviceInfoListSize();
    void forceCleanAllDeviceInfoList();

    void setDeviceInfoKeepLifeTime(uint16_t seconds);  // used from the next pass on
    uint16_t getDeviceInfoKeepLifeTime();

private:
    void checkDeviceInfoLifeTimeTask();
    struct SourceState {
        size_t records = 0;
        std::chrono::steady_clock::time_point heardSince;  // arrival of its oldest stored record's run
    };
    // The store mutex is held for these.
    void count(const DevcieInfoRaw& record, int step);
    std::vector<DevcieInfoRaw>::iterator erase(std::vector<DevcieInfoRaw>::iterator record);
    // Room for one more record of `info.id`, which is full: false when the newcomer is refused.
    bool makeRoomInId(const DevcieInfoRaw& info);
    // Room for one more record in the full store: false when `info` itself is what goes.
    bool makeRoomInStore(const DevcieInfoRaw& info);

    std::atomic<uint16_t> mLifeTimeSeconds;
    std::vector<DevcieInfoRaw> mStore;
    std::map<std::string, SourceState> mPerSource;
    std::map<std::string, size_t> mPerId;
    std::map<std::string, std::map<std::string, size_t>> mPerIdAndSource;  // id -> source -> count
    libquillory::id_holders mHolders;        // among mDNS sources; the pins are the known sources
    libquillory::id_holders mBeaconHolders;  // among the addresses beacons give; no pins
    // Records arrive as fast as the link goes: importDeviceRawInfo writes its entry and exit lines
    // for a few calls a second and counts the rest (once a second, in one line).
    bool takeImportLines();
    std::mutex mLogMutex;
    std::chrono::steady_clock::time_point mLogWindow{};
    int mImportsLogged = 0;
    int mImportsLeftOut = 0;
    std::mutex mStoreMutex;  // guards mStore only, never held across a call out
    std::thread mAgeingThread;
    std::atomic<bool> mRunning{false};
    CountingCondition mAgeingWakeUp;
    Clock mClock;
};

}  // namespace Sender
