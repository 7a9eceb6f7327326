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

bool DeviceListManager::importDeviceRawInfo(DevcieInfoRaw info) {
    DLM_ENTRY("importDeviceRawInfo");
    {
        std::lock_guard<std::mutex> lock(mStoreMutex);
        mStore.push_back(std::move(info));
    }
    DLM_EXIT("importDeviceRawInfo");
    return true;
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
                                        return std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   now - record.arrival) >= lifeTime;
                                    }),
                     mStore.end());
    }
    qDebug().noquote() << "DeviceListManager::checkDeviceInfoLifeTimeTask" << "leave";
}

}  // namespace Sender
