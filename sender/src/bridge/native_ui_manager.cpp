// Construction, open, close and the UI state of the bridge.
#include "bridge/native_ui_manager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QThread>

#include <cstdlib>

#include "bridge/clog_redirect_buffer.h"
#include "log_text/log_text.h"
#include "receiver/camera_frame_converter.h"
#include "platform/system_controller.h"
#include "platform/thread_exit.h"
#include "session/message_handler.h"
#include "wcpsourceprovider/wcp_source_provider.h"

namespace Sender {

namespace {

const char* const kStateNames[] = {
    "STATE_INIT", "STATE_START_DEVICE_DISCOVERY", "STATE_WAIT_CONNECT", "STATE_CONNECTING",
    "STATE_CONNECT_FAIL", "STATE_WAIT_INPUT_LOGIN_CODE", "STATE_WAIT_START_STREAMING", "STATE_STREAMING_STARTING",
    "STATE_STREAMING_STARTED", "STATE_STREAMING_PAUSED", "STATE_WAIT_MODERATOR_PASSWORD", "STATE_MODERATION",
    nullptr, nullptr, nullptr, "STATE_END"};

// Settings of the analytics service: none has a built-in value.
constexpr const char* kAnalyticsHostKey = "analytics_host";
constexpr const char* kAnalyticsMeasurementIdKey = "analytics_measurement_id";
constexpr const char* kAnalyticsApiSecretKey = "analytics_api_secret";
constexpr const char* kAnalyticsCaFileKey = "analytics_ca_file";

}  // namespace

NativeUiManager::NativeUiManager(QObject* parent, std::chrono::milliseconds analyticsRetryInterval) : QObject(parent) {
    qDebug("NativeUiManager::NativeUiManager ++");
    ClogRedirectBuffer::installOnce(gMessageHandler);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    mSystemControllerFactory = std::make_unique<SenderSystem::SystemControllerFactory>(gMessageHandler);
    Q_ASSERT_X(mSystemControllerFactory != nullptr, "NativeUiManager", "mSystemControllerFactory != nullptr");
    mSystemController = mSystemControllerFactory->CreateSystemController();
    if (mSystemController == nullptr) qFatal("mSystemController != nullptr");
    if (!mSystemController->checkPermission()) resetPermission();
    mSystemController->init();
    startAudioDeviceWatch();

    checkSenderUserNameOrSetToDefault();
    std::string deviceId = mSystemController->readConfig("device_id");
    if (deviceId.empty()) {
        deviceId = SenderSystem::generateDeviceId();
        mSystemController->writeConfigString("device_id", deviceId);
    }

    firebase::Settings analytics;
    analytics.host = mSystemController->readConfig(kAnalyticsHostKey);
    analytics.measurementId = mSystemController->readConfig(kAnalyticsMeasurementIdKey);
    analytics.apiSecret = mSystemController->readConfig(kAnalyticsApiSecretKey);
    analytics.caFile = mSystemController->readConfig(kAnalyticsCaFileKey);
    mAnalyticsSender = new firebase(std::move(analytics), deviceId, 10000, analyticsRetryInterval);
    switchAnalytics(getUserName());

    mWifiDeviceControllerFactory = std::make_unique<SenderPlatform::WifiDeviceControllerFactory>();

    mCameraControllerFactory = std::make_unique<SenderSystem::CameraControllerFactory>(gMessageHandler);
    mCameraController = mCameraControllerFactory->CreateCameraController();
    if (mCameraController != nullptr) mCameraController->init();
    mCameraFrameConverter = std::make_unique<DataPlaneWebrtc::CameraFrameConverter>();

    mFeatureManager = std::make_unique<FeatureManager>();
    startWindowPieces();
    qDebug() << "thread:" << QThread::currentThreadId();
    qDebug("NativeUiManager::NativeUiManager --");
}

void NativeUiManager::setSeams(Seams seams) {
    mSeams = std::move(seams);
    if (!mSeams.cameraController) return;
    if (mCameraController != nullptr) mCameraController->deinit();
    mCameraController = mSeams.cameraController();
    if (mCameraController != nullptr) mCameraController->init();
}

NativeUiManager::~NativeUiManager() {
    // The window worker emits this object's signals: it ends first, woken at once.
    stopWindowPieces();
    // What close leaves running (it may not have been called) goes first.
    close();
    mSystemControllerFactory.reset();
    mWifiDeviceControllerFactory.reset();
    {
        std::lock_guard<std::mutex> lock(mDeviceListMutex);
        mDeviceList.clear();
    }
    mDeviceListCache.clear();
    mFeatureManager.reset();
    mCameraControllerFactory.reset();
    delete mAnalyticsSender;
    mAnalyticsSender = nullptr;
    mDeviceDiscovery.reset();
}

void NativeUiManager::startAudioDeviceWatch() {
    if (mSystemController == nullptr) return;
    mAudioDevice =
        std::make_unique<FreshValue<bool>>([this] { return mSystemController->getAudioDevice(); }, false);
}

void NativeUiManager::checkSenderUserNameOrSetToDefault() {
    if (!mSystemController->readConfig("user_name").empty()) return;
    qDebug("Can't find the user name from app config, set default user name.");
    const char* user = std::getenv("USER");
    if (user == nullptr || *user == '\0') user = std::getenv("USERNAME");
    std::string name = (user == nullptr || *user == '\0') ? std::string("sender") : std::string(user);
    qDebug("The default user name will set to %s", logtext::printable(name).c_str());
    mSystemController->writeConfigString("user_name", name);
}

void NativeUiManager::switchAnalytics(const QString& userName) {
    if (mAnalyticsSender == nullptr) return;
    if (userName.startsWith(QStringLiteral("drux"), Qt::CaseSensitive) || !getVersion().contains('.')) {
        mAnalyticsSender->stop_sending();
    } else {
        mAnalyticsSender->start_sending();
    }
}

bool NativeUiManager::open() {
    qDebug("NativeUiManager::open ++");
    if (mOpened) {
        // Everything open makes exists already: making it again would orphan the running objects.
        qDebug("NativeUiManager::open already open");
        return true;
    }
    if (mWifiDeviceControllerFactory == nullptr) {
        qDebug("The Wifi Device Controller factory doesn't exit!");
        return false;
    }
    // A close released the settings store and the camera: an open after it makes them again, so
    // that the user name, the update settings and the camera are there as after the first start.
    if (mSystemController == nullptr && mSystemControllerFactory != nullptr) {
        mSystemController = mSystemControllerFactory->CreateSystemController();
        if (mSystemController == nullptr) {
            qDebug("Create System Controller fail!");
            return false;
        }
        mSystemController->init();
    }
    if (mCameraController == nullptr && mCameraControllerFactory != nullptr) {
        mCameraController = mCameraControllerFactory->CreateCameraController();
        if (mCameraController != nullptr) mCameraController->init();
    }
    if (mWifiManager == nullptr) {
        std::unique_ptr<SenderPlatform::WifiDeviceController> wifiController =
            mSeams.wifiController ? mSeams.wifiController() : mWifiDeviceControllerFactory->CreateWifiDeviceController();
        if (wifiController == nullptr) {
            qDebug("Create Wifi Device Controller fail!");
            return false;
        }
        mWifiManager = std::make_unique<WifiManager>(std::move(wifiController));
        mWifiManager->setControlCallback(this);
        if (mSeams.wifiManagerStep) mSeams.wifiManagerStep(*mWifiManager, false);
        if (!mWifiManager->open()) {
            qDebug("Open Wifi Manager fail!");
            mWifiManager.reset();
            return false;
        }
        if (mSeams.wifiManagerStep) mSeams.wifiManagerStep(*mWifiManager, true);
        if (!mWifiManager->start()) {
            qDebug("Start Wifi Manager fail!");
            mWifiManager->close();
            mWifiManager.reset();
            return false;
        }
    }
    // Asked of NetworkManager and the sound server on threads of their own from now on.
    if (mCurrentSsid == nullptr) {
        mCurrentSsid = std::make_unique<FreshValue<std::string>>(
            [this] {
                SenderPlatform::WifiDeviceController* controller =
                    mWifiManager ? mWifiManager->getWifiDeviceController() : nullptr;
                return controller ? controller->getCurrentSSID(0) : std::string();
            },
            std::string());
    }
    if (mAudioDevice == nullptr) startAudioDeviceWatch();
    if (mOnlineCheck == nullptr) mOnlineCheck = makeNetworkConfigurationOnlineCheck();

    // Discovery is kept from one open to the next (close only closes it).
    if (mDeviceDiscovery == nullptr) mDeviceDiscovery = std::make_unique<DeviceDiscovery>();
    if (!mDiscoveryOpen) {
        mDeviceDiscovery->setCallbackFunctionHandler(this);
        // The rooms the user has connected to keep their place against others claiming them: the
        // pin file the session controller's connections write says which those are.
        mDeviceDiscovery->setKnownAddressReader([pins = mSeams.sessionSettingsFolder] {
            return wcpsourceprovider::WCPSourceProvider::pinnedAddresses(pins);
        });
        mDeviceDiscovery->open();
        mDiscoveryOpen = true;
    }

    if (mSessionController == nullptr) {
        qRegisterMetaType<std::string>("std::string");
        qRegisterMetaType<int32_t>("int32_t");
        // The control plane client's secure WebSocket runs there.
        mSessionThread = new SenderPlatform::TlsThread();
        mSessionThread->setObjectName("session");
        mSessionController = std::make_unique<SessionController>();
        mSessionController->setDataPlaneFactory(mSeams.dataPlane);
        mSessionController->setSourceMaker(mSeams.sourceMaker);
        if (!mSeams.sessionSettingsFolder.isEmpty()) mSessionController->setSettingsFolder(mSeams.sessionSettingsFolder);
        // The receiver's remote-control input reaches the desktop through the platform's controllers.
        mSessionController->setInputControllers(SenderPlatform::MouseControllerFactory().CreateMouseController(),
                                                SenderPlatform::KeyboardControllerFactory().CreateKeyboardController());
        mSessionController->setRemoteInputAvailable(&SenderPlatform::remoteInputAvailable);
        mSessionController->setCallbackFunctionHandler(this);
        mSessionController->moveToThread(mSessionThread);
        mSessionThread->start(QThread::InheritPriority);
        if (mSessionController->open() != 0) {
            qDebug("Open SessionController fail!");
            // A later open starts again from a clean session controller.
            mSessionController->setCallbackFunctionHandler(nullptr);
            mSessionController->close();
            mSessionThread->quit();
            mSessionThread->wait();
            mSessionController.reset();
            delete mSessionThread;
            mSessionThread = nullptr;
            return false;
        }
        mSessionController->setUsername(mSystemController ? mSystemController->readConfig("user_name") : std::string());
    }

    mAudioTimer = new QTimer(this);
    mModerationThumbnailTimer = new QTimer(this);
    mNetworkStatsTimer = new QTimer(this);
    QObject::connect(mAudioTimer, &QTimer::timeout, this, &NativeUiManager::audioTimeoutTask, Qt::DirectConnection);
    QObject::connect(mNetworkStatsTimer, &QTimer::timeout, this, &NativeUiManager::requestNetworkStatsTask,
                     Qt::DirectConnection);
    QObject::connect(mModerationThumbnailTimer, &QTimer::timeout, this,
                     &NativeUiManager::requestModerationThumbnailTask, Qt::DirectConnection);
    mOpened = true;
    qDebug("NativeUiManager::open --");
    return true;
}

bool NativeUiManager::close() {
    qDebug("NativeUiManager::close ++");
    delete mAudioTimer;
    mAudioTimer = nullptr;
    delete mModerationThumbnailTimer;
    mModerationThumbnailTimer = nullptr;
    delete mNetworkStatsTimer;
    mNetworkStatsTimer = nullptr;

    {
        // From here on no worker starts: a Wi-Fi join that ends while the objects below go would
        // otherwise start one on a session controller about to be deleted.
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        mClosing = true;
    }
    if (mSessionController != nullptr) mSessionController->setCallbackFunctionHandler(nullptr);
    // A connect worker waits on the session thread: it must still run while they end. A connect
    // under way is cut short, and so is a set-up of the audio device waiting for the sound server.
    if (mSessionController != nullptr && mConnectsInFlight > 0) mSessionController->disconnect();
    mAudioSetUpCut = true;
    endPortalShare();  // a portal dialog under way is given up
    joinWorkers();
    mAudioSetUpCut = false;
    if (mSessionController != nullptr) {
        mSessionController->close();
        if (mSessionThread != nullptr) {
            mSessionThread->quit();
            mSessionThread->wait();
        }
        mSessionController.reset();
    }
    delete mSessionThread;
    mSessionThread = nullptr;

    // Discovery's beacon thread may be inside a scan, which would hold its close for the scan's
    // whole wait: the scan is cut short first. The halt also bounds every call to NetworkManager
    // from here on, those under way included (the beacon thread's, the network-name probe's): one
    // that takes calls and never answers holds quitting for half a second at most.
    if (mWifiManager != nullptr) mWifiManager->stopWifiBeaconScanner();
    if (mDeviceDiscovery != nullptr && mDiscoveryOpen) {
        mDeviceDiscovery->setCallbackFunctionHandler(nullptr);
        mDeviceDiscovery->close();
        mDiscoveryOpen = false;
    }
    // Their probes use the Wi-Fi manager and the system controller (a probe under way is waited for).
    mCurrentSsid.reset();
    mAudioDevice.reset();
    if (mWifiManager != nullptr) {
        if (mTargetWifiJoined.exchange(false)) mWifiManager->forceDisconnect();
        mWifiManager->stop();
        mWifiManager->close();
        mWifiManager.reset();
    }
    if (mCameraController != nullptr) {
        mCameraController->deinit();
        mCameraController.reset();
    }
    if (mSystemController != nullptr) {
        mSystemController->deinit();
        mSystemController.reset();
    }
    mOpened = false;
    {
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        mClosing = false;
    }
    qDebug("NativeUiManager::close --");
    return true;
}

void NativeUiManager::shutDown() {
    qDebug("NativeUiManager::shutDown ++");
    close();
    // The window worker writes into the image providers, which the QML engine deletes after this.
    stopWindowPieces();
    // The analytics thread logs; the process's log goes after this. What is still queued is lost
    // with the process anyway.
    delete mAnalyticsSender;
    mAnalyticsSender = nullptr;
    // Its threads ask Qt's network configuration manager: they end before the application does.
    mOnlineCheck.reset();
    qDebug("NativeUiManager::shutDown --");
}

void NativeUiManager::stateChangeNotify(int state) {
    mUiState = state;
    const char* name = (state >= 0 && state <= 15) ? kStateNames[state] : nullptr;
    if (name == nullptr) {
        qDebug("WARNING!!! unknown state = %d", state);
        return;
    }
    qDebug("stateChangeNotify state : %s(%d)", name, state);
    if (mDeviceDiscovery == nullptr) return;
    if (state == 1 || state == 2) {
        mDeviceDiscovery->setWifiBeaconState(true);
    } else if (state >= 3 && state <= 11) {
        mDeviceDiscovery->setWifiBeaconState(false);
    }
}

QString NativeUiManager::getVersion() {
    QString version = QStringLiteral("1.2.7");
    qDebug() << "version =" << version;
    return version;
}

QString NativeUiManager::getUserName() {
    if (mSystemController == nullptr) return QString();
    return QString::fromStdString(mSystemController->readConfig("user_name"));
}

void NativeUiManager::resetPermission() {
    // The desktop grants screen capture to whoever reaches the display: there is no grant to
    // reset, and nothing is run.
    qDebug("resetPermission: nothing to reset on this desktop (screen capture needs access to the display)");
}

int NativeUiManager::getModeratorClientID() {
    return mSessionController ? mSessionController->clientId() : -1;
}

QString NativeUiManager::getModeratorName() {
    std::lock_guard<std::mutex> lock(mModeratorNameMutex);
    return QString::fromStdString(mModeratorName);
}

void NativeUiManager::onMainThread(std::function<void()> work) {
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
}

bool NativeUiManager::startWorker(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mWorkerMutex);
    return startWorkerLocked(std::move(work));
}

bool NativeUiManager::startWorkerLocked(std::function<void()> work) {
    if (mClosing) {
        qDebug("NativeUiManager: the bridge is closing; no worker is started");
        return false;
    }
    // Workers that have ended are joined here, so that a long session does not keep one thread
    // per connect, disconnect and set-up until quit.
    for (auto it = mWorkers.begin(); it != mWorkers.end();) {
        if (*it->done) {
            it->thread.join();
            it = mWorkers.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    mWorkers.push_back({std::thread([work = std::move(work), done] {
                            work();
                            *done = true;
                        }),
                        done});
    return true;
}

size_t NativeUiManager::workerCount() {
    std::lock_guard<std::mutex> lock(mWorkerMutex);
    size_t running = 0;
    for (const auto& worker : mWorkers) running += *worker.done ? 0 : 1;
    return running;
}

size_t NativeUiManager::workerThreadsKept() {
    std::lock_guard<std::mutex> lock(mWorkerMutex);
    return mWorkers.size();
}

void NativeUiManager::joinWorkers() {
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mWorkerMutex);
        workers.swap(mWorkers);
    }
    for (auto& worker : workers) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

void NativeUiManager::addEvent(const std::string& name) {
    if (mAnalyticsSender) mAnalyticsSender->add_event(eventFragment(name));
}

void NativeUiManager::addTimedEvent(const std::string& name, std::chrono::system_clock::time_point since) {
    addEventWithValue(name, elapsedSeconds(since, std::chrono::system_clock::now()));
}

void NativeUiManager::invokeTimer(QTimer* timer, const char* slot, int interval) {
    if (timer == nullptr) return;
    if (interval >= 0) {
        QMetaObject::invokeMethod(timer, slot, Qt::QueuedConnection, Q_ARG(int, interval));
    } else {
        QMetaObject::invokeMethod(timer, slot, Qt::QueuedConnection);
    }
}

}  // namespace Sender
