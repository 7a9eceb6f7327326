/*
 * Keeps receiver records in the order they were imported and bounds them per source, per "id" and
 * in total. An import checks the limits in that order and either fits the record in, dropping at
 * most one stored record for it, or refuses it. The count maps and the two holder tables mirror
 * the store, so a change to one without the others, or outside the store mutex, would make later
 * limit checks wrong. The ageing thread removes expired records under the same mutex, and readers
 * get copies. Reading needs a started manager, while importing does not.
 */
#include "discovery/device_list_manager.h"

#include <QDebug>

#include <algorithm>

namespace Sender {

namespace {

// Also how long an expired record may outlast its life, roughly, since expiry is only looked at
// once per wait.
constexpr uint32_t kAgeingPeriodMs = 1000;
constexpr int kImportLinesPerSecond = 16;

}  // namespace

#define DLM_ENTRY(name) qDebug().noquote().nospace() << "DeviceListManager::" << name << "++"
#define DLM_EXIT(name) qDebug().noquote().nospace() << "DeviceListManager::" << name << "--"

DeviceListManager::DeviceListManager(uint16_t lifeTimeSeconds, Clock clock)
    : mLifeTimeSeconds(lifeTimeSeconds), mClock(std::move(clock)) {
    DLM_ENTRY("DeviceListManager");
    DLM_EXIT("DeviceListManager");
}

DeviceListManager::~DeviceListManager() {
    DLM_ENTRY("~DeviceListManager");
    // A joinable thread left behind would end the process in std::thread's destructor.
    stop();
    forceCleanAllDeviceInfoList();
    DLM_EXIT("~DeviceListManager");
}

bool DeviceListManager::start() {
    DLM_ENTRY("start");
    // A second start while the thread exists changes nothing; assigning over a joinable
    // std::thread would end the process.
    if (!mAgeingThread.joinable()) {
        // Set before the thread is made: its loop tests the flag first and would leave at once on
        // false.
        mRunning = true;
        mAgeingThread = std::thread(&DeviceListManager::checkDeviceInfoLifeTimeTask, this);
    }
    DLM_EXIT("start");
    return true;
}

bool DeviceListManager::stop() {
    DLM_ENTRY("stop");
    // Cleared before the signal, so the woken thread sees it and leaves without another pass.
    // Stored records stay, but the list getters return false from here on.
    mRunning = false;
    if (mAgeingThread.joinable()) {
        mAgeingWakeUp.signalOne();
        mAgeingThread.join();
    }
    DLM_EXIT("stop");
    return true;
}

// Books one record in (+1) or out (-1) of everything derived from the store. Each stored record
// must be booked in once and out once, with the same fields. A step of -1 added to a size_t wraps
// round to the right result as long as the count is at least 1.
void DeviceListManager::count(const DevcieInfoRaw& record, int step) {
    auto apply = [step](std::map<std::string, size_t>& counts, const std::string& key) {
        size_t& n = counts[key];
        n += step;
        if (n == 0) counts.erase(key);
    };
    SourceState& source = mPerSource[record.source];
    // Set only when a source goes from no records to one. Later records leave it alone, so a
    // source that keeps at least one record stored keeps its early time and its standing in
    // makeRoomInStore.
    if (source.records == 0) source.heardSince = record.arrival;
    source.records += step;
    if (source.records == 0) mPerSource.erase(record.source);
    if (record.id.empty()) return;
    apply(mPerId, record.id);
    auto& sources = mPerIdAndSource[record.id];
    apply(sources, record.source);
    // No empty inner map is left behind, so the outer map grows only with the ids really stored.
    if (sources.empty()) mPerIdAndSource.erase(record.id);
    libquillory::id_holders& holders = record.beacon ? mBeaconHolders : mHolders;
    const std::string& claimant = record.beacon ? record.beaconAddress : record.source;
    if (claimant.empty()) return;  // nothing to claim the "id" from
    if (step > 0)
        holders.add(record.id, claimant);
    else
        holders.remove(record.id, claimant);
}

std::vector<DevcieInfoRaw>::iterator DeviceListManager::erase(std::vector<DevcieInfoRaw>::iterator record) {
    // Booked out first, while the record's strings can still be read.
    count(*record, -1);
    return mStore.erase(record);
}

// For example, with the "id" full at A (holder) 40 and B 24: a record from A or from a new source
// C, which has none, drops B's oldest, while one from B is refused because 24 is not below 24. If
// the holder has all 64, a newcomer that would not take over is refused.
bool DeviceListManager::makeRoomInId(const DevcieInfoRaw& info) {
    const auto sources = mPerIdAndSource.find(info.id);
    if (sources == mPerIdAndSource.end()) return true;
    // The mDNS source holding the "id", or the newcomer when it would hold it once stored: its
    // records are not the ones to go. Beacons (our own scans) take no room from a holder.
    const std::string* holding = mHolders.holder(info.id);
    if (!info.beacon && !info.source.empty() && mHolders.would_hold(info.id, info.source)) holding = &info.source;
    auto largest = sources->second.end();
    for (auto it = sources->second.begin(); it != sources->second.end(); ++it) {
        if (holding && it->first == *holding) continue;  // the holder's records are never taken
        if (largest == sources->second.end() || it->second > largest->second) largest = it;
    }
    if (largest == sources->second.end()) return false;
    if (!holding || info.source != *holding) {
        // Among claimants, ties go against the newcomer: what is stored already stays.
        const auto own = sources->second.find(info.source);
        if (own != sources->second.end() && own->second >= largest->second) return false;
    }
    // A copy, because erase() may remove the map entry the name lives in.
    const std::string victim = largest->first;
    // Records are only ever appended, so the first match is the oldest.
    for (auto it = mStore.begin(); it != mStore.end(); ++it) {
        if (it->source == victim && it->id == info.id) {
            erase(it);
            return true;
        }
    }
    return false;
}

bool DeviceListManager::makeRoomInStore(const DevcieInfoRaw& info) {
    // Who gives way: a source holding its whole share first (it is refused more already), then the
    // source heard since the latest moment, the one with fewer records among equals. A source not
    // stored yet was heard just now and loses a tie. An address the user has connected to before
    // never gives way: a flood heard before it cannot keep it out.
    auto before = [](const SourceState& a, bool aFull, const SourceState& b, bool bFull) {  // a goes before b
        if (aFull != bFull) return aFull;
        if (a.heardSince != b.heardSince) return a.heardSince > b.heardSince;
        return a.records < b.records;
    };
    auto full = [](const std::string& source, const SourceState& state) {
        return !source.empty() && state.records >= kMaxRecordsPerSource;
    };
    const std::string* victim = nullptr;
    SourceState chosen;
    bool chosenFull = false;
    // The newcomer enters as a candidate with no records, so a stored source replaces it only by
    // being full or heard since a later moment. With no full source and an arrival at 50 s,
    // sources heard since 10 s and 20 s both stay and the newcomer is refused; a pinned newcomer
    // would instead push out the one from 20 s.
    if (mPerSource.find(info.source) == mPerSource.end() && !mHolders.pinned(info.source)) {
        chosen.heardSince = info.arrival;
        victim = &info.source;
    }
    for (const auto& [source, state] : mPerSource) {
        if (mHolders.pinned(source)) continue;
        const bool isFull = full(source, state);
        if (victim && !before(state, isFull, chosen, chosenFull)) continue;
        victim = &source;
        chosen = state;
        chosenFull = isFull;
    }
    if (!victim || *victim == info.source) return false;
    // Copied for the same reason as in makeRoomInId: the key can vanish with its last record.
    const std::string source = *victim;
    for (auto it = mStore.begin(); it != mStore.end(); ++it) {
        if (it->source == source) {
            erase(it);
            return true;
        }
    }
    return false;
}

// Decides once per call whether both the entry and exit lines are written. With 50 calls in a
// second, 16 are logged and 34 counted; that sum is written by the first call after the window
// ends, so it waits if no call comes.
bool DeviceListManager::takeImportLines() {
    std::lock_guard<std::mutex> lock(mLogMutex);
    const auto now = std::chrono::steady_clock::now();
    if (now - mLogWindow >= std::chrono::seconds(1)) {
        if (mImportsLeftOut > 0)
            qDebug().noquote().nospace() << "DeviceListManager::importDeviceRawInfo: the lines of " << mImportsLeftOut
                                         << " more calls left out in the last second";
        mLogWindow = now;
        mImportsLogged = 0;
        mImportsLeftOut = 0;
    }
    if (mImportsLogged < kImportLinesPerSecond) {
        ++mImportsLogged;
        return true;
    }
    ++mImportsLeftOut;
    return false;
}

bool DeviceListManager::importDeviceRawInfo(DevcieInfoRaw info) {
    const bool logged = takeImportLines();
    if (logged) DLM_ENTRY("importDeviceRawInfo");
    bool stored = false;
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        const auto fromSource = mPerSource.find(info.source);
        const bool sourceFull = !info.source.empty() && fromSource != mPerSource.end() &&
                                fromSource->second.records >= kMaxRecordsPerSource;
        bool room = !sourceFull;
        if (room && !info.id.empty()) {
            const auto ofId = mPerId.find(info.id);
            if (ofId != mPerId.end() && ofId->second >= kMaxRecordsPerId) room = makeRoomInId(info);
        }
        // If makeRoomInId has just dropped a record, the size is already below the limit and no
        // second one is lost.
        if (room && mStore.size() >= kMaxRecords) room = makeRoomInStore(info);
        if (room) {
            // Must come before the move, which may leave the strings count() needs empty.
            count(info, +1);
            mStore.push_back(std::move(info));
            stored = true;
        }
    }
    if (logged) DLM_EXIT("importDeviceRawInfo");
    return stored;
}

bool DeviceListManager::getDeviceList(std::list<std::string>* list) {
    DLM_ENTRY("getDeviceList");
    if (list == nullptr || !mRunning) return false;
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        for (const DevcieInfoRaw& record : mStore) list->push_back(record.json);
    }
    DLM_EXIT("getDeviceList");
    return true;
}

bool DeviceListManager::getDeviceRecords(std::list<DevcieInfoRaw>* list) {
    DLM_ENTRY("getDeviceRecords");
    if (list == nullptr || !mRunning) return false;
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        for (const DevcieInfoRaw& record : mStore) {
            list->push_back(record);
            const std::string& claimant = record.beacon ? record.beaconAddress : record.source;
            const std::string* holder = (record.beacon ? mBeaconHolders : mHolders).holder(record.id);
            // Set on the copy in the list only; the stored record's flag is not updated, as the
            // holder can change with any import or expiry.
            list->back().holds = record.id.empty() || claimant.empty() || (holder && *holder == claimant);
        }
    }
    DLM_EXIT("getDeviceRecords");
    return true;
}

void DeviceListManager::setKnownSources(std::set<std::string> sources) {
    std::lock_guard<std::mutex> lock(mStoreMutex);
    mHolders.set_pinned(std::move(sources));
}

// Only a hint: the lock is released on return, so importDeviceRawInfo checks the share again.
bool DeviceListManager::acceptsFrom(const std::string& source) {
    if (source.empty()) return true;
    std::lock_guard<std::mutex> lock(mStoreMutex);
    const auto held = mPerSource.find(source);
    return held == mPerSource.end() || held->second.records < kMaxRecordsPerSource;
}

size_t DeviceListManager::getDeviceInfoListSize() {
    DLM_ENTRY("getDeviceInfoListSize");
    size_t size;
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        size = mStore.size();
    }
    DLM_EXIT("getDeviceInfoListSize");
    return size;
}

void DeviceListManager::forceCleanAllDeviceInfoList() {
    DLM_ENTRY("forceCleanAllDeviceInfoList");
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        // All cleared under one lock; counts left over would refuse new records against an empty
        // store.
        mStore.clear();
        mPerSource.clear();
        mPerId.clear();
        mPerIdAndSource.clear();
        mHolders.clear();
        mBeaconHolders.clear();
    }
    DLM_EXIT("forceCleanAllDeviceInfoList");
}

void DeviceListManager::setDeviceInfoKeepLifeTime(uint16_t seconds) {
    DLM_ENTRY("setDeviceInfoKeepLifeTime");
    mLifeTimeSeconds = seconds;
    DLM_EXIT("setDeviceInfoKeepLifeTime");
}

uint16_t DeviceListManager::getDeviceInfoKeepLifeTime() {
    DLM_ENTRY("getDeviceInfoKeepLifeTime");
    DLM_EXIT("getDeviceInfoKeepLifeTime");
    return mLifeTimeSeconds;
}

void DeviceListManager::checkDeviceInfoLifeTimeTask() {
    qDebug().noquote() << "DeviceListManager::checkDeviceInfoLifeTimeTask" << "entry";
    while (mRunning) {
        mAgeingWakeUp.wait_for(kAgeingPeriodMs);
        if (!mRunning) break;
        const auto now = mClock();
        // The largest life, 65535 s, gives 65,535,000 ms, which fits in 32 bits.
        const auto lifeTime = std::chrono::milliseconds(uint32_t(mLifeTimeSeconds) * 1000);
        std::lock_guard<std::mutex> lock(mStoreMutex);
        mStore.erase(std::remove_if(mStore.begin(), mStore.end(),
                                    [&](const DevcieInfoRaw& record) {
                                        const bool expired = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 now - record.arrival) >= lifeTime;
                                        // remove_if calls this exactly once per record, before
                                        // moving anything over it, so each expired record is
                                        // booked out once with its fields intact. With a life of 5
                                        // s, a record from 10.0 s goes in the first pass at or
                                        // after 15.0 s.
                                        if (expired) count(record, -1);
                                        return expired;
                                    }),
                     mStore.end());
    }
    qDebug().noquote() << "DeviceListManager::checkDeviceInfoLifeTimeTask" << "leave";
}

}  // namespace Sender
