#include "discovery/device_list_manager.h"

#include <QDebug>

#include <algorithm>

namespace Sender {

namespace {

constexpr uint32_t kAgeingPeriodMs = 1000;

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
    if (!mAgeingThread.joinable()) {
        mRunning = true;
        mAgeingThread = std::thread(&DeviceListManager::checkDeviceInfoLifeTimeTask, this);
    }
    DLM_EXIT("start");
    return true;
}

bool DeviceListManager::stop() {
    DLM_ENTRY("stop");
    mRunning = false;
    if (mAgeingThread.joinable()) {
        mAgeingWakeUp.signalOne();
        mAgeingThread.join();
    }
    DLM_EXIT("stop");
    return true;
}

void DeviceListManager::count(const DevcieInfoRaw& record, int step) {
    auto apply = [step](std::map<std::string, size_t>& counts, const std::string& key) {
        size_t& n = counts[key];
        n += step;
        if (n == 0) counts.erase(key);
    };
    apply(mPerSource, record.source);
    if (record.id.empty()) return;
    apply(mPerId, record.id);
    auto& sources = mPerIdAndSource[record.id];
    apply(sources, record.source);
    if (sources.empty()) mPerIdAndSource.erase(record.id);
}

bool DeviceListManager::makeRoom(const std::map<std::string, size_t>& perSource, const std::string& incoming,
                                 const std::function<bool(const DevcieInfoRaw&)>& inGroup) {
    auto largest = perSource.end();
    for (auto it = perSource.begin(); it != perSource.end(); ++it)
        if (largest == perSource.end() || it->second > largest->second) largest = it;
    if (largest == perSource.end()) return false;
    const auto own = perSource.find(incoming);
    // Ties go against the newcomer: what is stored already stays.
    if (own != perSource.end() && own->second >= largest->second) return false;
    const std::string source = largest->first;
    for (auto it = mStore.begin(); it != mStore.end(); ++it) {
        if (it->source != source || !inGroup(*it)) continue;
        count(*it, -1);
        mStore.erase(it);
        return true;
    }
    return false;
}

bool DeviceListManager::importDeviceRawInfo(DevcieInfoRaw info) {
    DLM_ENTRY("importDeviceRawInfo");
    bool stored = false;
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        const auto fromSource = mPerSource.find(info.source);
        const bool sourceFull = !info.source.empty() && fromSource != mPerSource.end() &&
                                fromSource->second >= kMaxRecordsPerSource;
        bool room = !sourceFull;
        if (room && !info.id.empty()) {
            const auto ofId = mPerId.find(info.id);
            if (ofId != mPerId.end() && ofId->second >= kMaxRecordsPerId) {
                room = makeRoom(mPerIdAndSource[info.id], info.source,
                                [&](const DevcieInfoRaw& record) { return record.id == info.id; });
            }
        }
        if (room && mStore.size() >= kMaxRecords)
            room = makeRoom(mPerSource, info.source, [](const DevcieInfoRaw&) { return true; });
        if (room) {
            count(info, +1);
            mStore.push_back(std::move(info));
            stored = true;
        }
    }
    DLM_EXIT("importDeviceRawInfo");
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

bool DeviceListManager::acceptsFrom(const std::string& source) {
    if (source.empty()) return true;
    std::lock_guard<std::mutex> lock(mStoreMutex);
    const auto held = mPerSource.find(source);
    return held == mPerSource.end() || held->second < kMaxRecordsPerSource;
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
        mStore.clear();
        mPerSource.clear();
        mPerId.clear();
        mPerIdAndSource.clear();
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
        const auto lifeTime = std::chrono::milliseconds(uint32_t(mLifeTimeSeconds) * 1000);
        std::lock_guard<std::mutex> lock(mStoreMutex);
        mStore.erase(std::remove_if(mStore.begin(), mStore.end(),
                                    [&](const DevcieInfoRaw& record) {
                                        const bool expired = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 now - record.arrival) >= lifeTime;
                                        if (expired) count(record, -1);
                                        return expired;
                                    }),
                     mStore.end());
    }
    qDebug().noquote() << "DeviceListManager::checkDeviceInfoLifeTimeTask" << "leave";
}

}  // namespace Sender
