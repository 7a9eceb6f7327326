// Discovery, connecting (by address, or through the receiver's Wi-Fi network), log-in and the
// Wi-Fi manager's reports.
#include <QDebug>
#include <QDir>
#include <QMetaObject>
#include <QThread>

#include "bridge/native_ui_manager.h"
#include "log_text/log_text.h"

namespace Sender {

namespace {

constexpr int kUiStartDeviceDiscovery = 1;
constexpr int kUiWaitConnect = 2;
constexpr int kUiConnecting = 3;

}  // namespace

void NativeUiManager::startDeviceDiscovery() {
    if (mDeviceDiscovery) mDeviceDiscovery->startSearchDevice(true, true);
}

void NativeUiManager::stopDeviceDiscovery() {
    if (mDeviceDiscovery) mDeviceDiscovery->stopSearchDevice();
}

void NativeUiManager::queryDeviceList() {
    if (mDeviceDiscovery) mDeviceDiscovery->setDeviceDiscoveryUpdateReport(true);
}

void NativeUiManager::enableDeviceDiscoveryQuickReportModeOnce() {
    if (mDeviceDiscovery) mDeviceDiscovery->enableQuickReportModeOnce();
}

void NativeUiManager::forceCleanAllDeviceList() {
    {
        std::lock_guard<std::mutex> lock(mDeviceListMutex);
        mDeviceList.clear();
    }
    // Discovery's own lock is taken only after ours is released.
    if (mDeviceDiscovery) mDeviceDiscovery->forceCleanDeviceList();
}

int NativeUiManager::countDeviceList() {
    std::lock_guard<std::mutex> lock(mDeviceListMutex);
    mDeviceListCache = mDeviceList;
    return mDeviceListCache.size();
}

QStringList NativeUiManager::getDevice(int num) {
    if (num < 0 || num >= mDeviceListCache.size()) return {};
    return mDeviceListCache.at(num);
}

void NativeUiManager::searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) {
    const int state = mUiState;
    if ((list == nullptr || list->empty()) && state == kUiStartDeviceDiscovery) return;
    int size = 0;
    {
        std::lock_guard<std::mutex> lock(mDeviceListMutex);
        mDeviceList.clear();
        if (list != nullptr) {
            for (const auto& device : *list) {
                if (device == nullptr) continue;
                qDebug().nospace() << "idx = " << device->idx << ",wifi ip = " << device->wifiIp
                                   << ",mdns ip = " << device->mdnsIp << ",host name = " << device->hostName
                                   << ",ssid = " << device->ssid << ",color 1 = " << device->color1
                                   << ",color 2 = " << device->color2 << ",rssi = " << device->rssi
                                   << ",pwd = " << device->pwd;
                mDeviceList.append(QStringList{QString::number(device->idx), device->wifiIp, device->mdnsIp,
                                               device->hostName, device->ssid, device->color1, device->color2,
                                               QString::number(device->pwd)});
            }
        }
        size = mDeviceList.size();
    }
    qDebug("mDeviceList size = %d", size);
    if (state == kUiStartDeviceDiscovery || state == kUiWaitConnect) emit queryDeviceListFinish();
}

void NativeUiManager::searchWifiBeaconRequest() {
    if (mWifiManager) mWifiManager->startWifiBeaconScanner();
}

void NativeUiManager::getWifiBeaconDataSuccess() {
    if (mWifiManager == nullptr || mDeviceDiscovery == nullptr) return;
    mDeviceDiscovery->importWifiBeaconData(mWifiManager->getLastWifiBeaconData());
}

void NativeUiManager::connectByIP(QString address) {
    mConnectedByIp = true;
    startConnectWorker(ConnectVariant::ByAddress, address.toStdString());
}

void NativeUiManager::connectByDeviceDiscovery(QString wifi_ip, QString mdns_ip, QString host_name, QString ssid) {
    Q_UNUSED(host_name);
    mConnectedByIp = false;
    QString current = getWiFiSSID();
    qDebug() << "Target SSID = " << ssid << "Current SSID = " << current << "wifi_ip = " << wifi_ip
             << "mdns_ip = " << mdns_ip;
    QString target;
    if (!ssid.isEmpty() && ssid != current) {
        if (wifi_ip != mdns_ip) {
            target = mdns_ip;
        } else {
            if (mWifiManager == nullptr) {
                qDebug("Connect fail: no Wi-Fi manager to join the receiver's network");
                emit connectResult(false, false, 0);
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mTargetMutex);
                mTargetAddressCache = wifi_ip;
            }
            mTargetWifiJoined = true;
            mWifiManager->connectToTarget(ssid.toStdString());
            return;
        }
    } else {
        // On the receiver's own network (or with no network of its own) the room is reached where
        // discovery heard it: the mDNS address, which for a room known only from its beacon is the
        // beacon's address too. A beacon's address is only what the beacon says.
        target = mdns_ip;
    }
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        mTargetAddressCache = target;
    }
    qDebug() << "mTargetAddressCache = " << target;
    startConnectWorker(ConnectVariant::ToTarget, target.toStdString());
}

void NativeUiManager::startConnectWorker(ConnectVariant variant, std::string address) {
    const int32_t port = mSeams.port;
    bool started = false;
    bool closing = false;
    {
        // The session controller is read under the workers' lock: close takes it before it
        // releases the controller, and no worker starts after that.
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        closing = mClosing;
        SessionController* controller = closing ? nullptr : mSessionController.get();
        if (controller != nullptr) {
            ++mConnectsInFlight;
            started = startWorkerLocked([this, controller, variant, address = std::move(address), port] {
                int32_t result = -1;
                bool called = QMetaObject::invokeMethod(controller, "connect", Qt::BlockingQueuedConnection,
                                                        Q_RETURN_ARG(int32_t, result), Q_ARG(std::string, address),
                                                        Q_ARG(int32_t, port));
                --mConnectsInFlight;
                if (called && result == 0) {
                    if (variant != ConnectVariant::ByAddress) {
                        std::lock_guard<std::mutex> lock(mTargetMutex);
                        mTargetAddressCache.clear();
                    }
                    return;
                }
                qDebug("Connect fail");
                if (mUiState == kUiConnecting) emit connectResult(false, false, 0);
                if (variant == ConnectVariant::AfterWifiJoin) leaveTargetWifi(false);
            });
            if (!started) --mConnectsInFlight;
        }
    }
    if (started) return;
    qDebug(closing ? "Connect fail: the bridge is closing" : "Connect fail: the bridge is not open");
    if (mUiState == kUiConnecting) emit connectResult(false, false, 0);
}

void NativeUiManager::leaveTargetWifi(bool force) {
    // Whatever asks the Wi-Fi manager to leave the receiver's network ends the joined state.
    mTargetWifiJoined = false;
    if (mWifiManager == nullptr) return;
    if (force) {
        mWifiManager->forceDisconnect();
    } else {
        mWifiManager->disconnect();
    }
}

void NativeUiManager::disconnect() {
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        SessionController* controller = mClosing ? nullptr : mSessionController.get();
        if (controller != nullptr) {
            started = startWorkerLocked([this, controller] {
                int32_t result = -1;
                bool called = QMetaObject::invokeMethod(controller, "disconnect", Qt::DirectConnection,
                                                        Q_RETURN_ARG(int32_t, result));
                if (called && result == 0) return;
                qDebug("Disconnect fail");
                if (mTargetWifiJoined) leaveTargetWifi(false);
                emit disconnectResult(false);
            });
        }
    }
    if (started) return;
    qDebug("Disconnect fail: the bridge is not open");
    emit disconnectResult(false);
}

void NativeUiManager::sendLoginCode(QString code) {
    if (mSessionController) mSessionController->setPassword(code.toStdString());
}

// NetworkManager's last answer: asking it here could hold the window for as long as it takes to
// answer (three calls of up to ten seconds each).
QString NativeUiManager::getWiFiSSID() {
    if (mWifiManager == nullptr || mCurrentSsid == nullptr) return QString();
    return QString::fromStdString(mCurrentSsid->get());
}

void NativeUiManager::setUserName(QString user_name) {
    if (mSystemController) mSystemController->writeConfigString("user_name", user_name.toStdString());
    if (mSessionController) mSessionController->setUsername(user_name.toStdString());
    switchAnalytics(user_name);
    addEvent("SETTINGS_CHANGE_USERSNAME");
}

// ---- Session controller: connection and log-in ----

void NativeUiManager::sessionConnectResult(bool result, bool needAuth, int passwordLength) {
    if (result) {
        addEvent(mConnectedByIp ? "CONNECTING_IP" : "CONNECTING_ROOM_LIST");
        if (needAuth) addEvent("LOGIN_CODE");
    }
    emit connectResult(result, needAuth, passwordLength);
}

void NativeUiManager::sessionDisconnectResult(bool result) {
    if (mTargetWifiJoined) leaveTargetWifi(false);
    // The connection's timers end with it: its statistics, and the moderator's thumbnail requests.
    onMainThread([this] {
        invokeTimer(mNetworkStatsTimer, "stop");
        invokeTimer(mModerationThumbnailTimer, "stop");
    });
    emit disconnectResult(result);
}

void NativeUiManager::sessionReceiverIdentityChanged(std::string address, std::string pinFile) {
    QString shown = QString::fromStdString(pinFile);
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != "/" && shown.startsWith(home + "/")) shown = "~" + shown.mid(home.size());
    emit receiverIdentityChanged(QString::fromStdString(address), shown);
}

void NativeUiManager::sessionAuthReslt(int32_t result) { emit authResult(result); }

void NativeUiManager::sessionConnectionAcceptResult(bool result, std::string receiverName) {
    if (receiverName == "Vudir Evorevid") receiverName.clear();
    // The name is the receiver's text: an argument of the log line, never its format, and escaped
    // (a "\n" in it would start a line of its own).
    qDebug(" receiverName = %s", logtext::printable(receiverName).c_str());
    emit connectionAcceptResult(result, QString::fromStdString(receiverName));
}

void NativeUiManager::sessionConfigSyncResult(std::map<std::string, std::string> config) {
    // A new connection's configuration starts from the defaults alone: ids the previous receiver
    // sent without a default are forgotten.
    if (mFeatureManager == nullptr) return;
    mFeatureManager->resetForNewConnection();
    mFeatureManager->updateFeatureConfig(std::move(config));
}

void NativeUiManager::sessionConfigUpdate(std::map<std::string, std::string> config) {
    if (mFeatureManager != nullptr) {
        mFeatureManager->resetConfig();
        mFeatureManager->updateFeatureConfig(std::move(config));
    }
    emit configUpdated();
}

void NativeUiManager::sessionServerLockNotify(bool lock) { emit serverLock(lock); }

// ---- Wi-Fi manager ----

void NativeUiManager::connectSuccess() {
    QString target;
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        target = mTargetAddressCache;
    }
    startConnectWorker(ConnectVariant::AfterWifiJoin, target.toStdString());
}

void NativeUiManager::connectFail() {
    {
        std::lock_guard<std::mutex> lock(mTargetMutex);
        mTargetAddressCache.clear();
    }
    // The join failed: the Mac is on no network of the receiver's.
    mTargetWifiJoined = false;
    emit connectResult(false, false, 0);
}

// Leaving the network or moving to another takes the receivers and the presenters with it: both
// lists are emptied.
void NativeUiManager::disconnectSuccess() {
    emit wifiDisconnect();
    forceCleanAllDeviceList();
    forceCleanAllModerationList();
}

void NativeUiManager::disconnectFail() { emit wifiDisconnect(); }

void NativeUiManager::connectChangeSuccess() {
    emit wifiConnectChange();
    forceCleanAllDeviceList();
    forceCleanAllModerationList();
}

void NativeUiManager::connectChangeFail() { emit wifiDisconnect(); }

}  // namespace Sender
