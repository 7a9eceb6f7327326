/*
 * Scans for, joins and watches Wi-Fi networks through NetworkManager over D-Bus. Method calls to
 * it pass through mCalls, whose common end lets closing or halting cut them short. Scans run on
 * the caller's thread, joins on async tasks and signals on a Qt event thread; they meet in atomic
 * flags and callback pointers, and in mPending under its mutex. A join without a stored profile
 * makes one and records it in mPending until the join or disconnect() has taken it out of
 * automatic joining. The destructor ends the waits, then the tasks, the event thread and the bus
 * connection, in that order.
 */
#include "network_manager_wifi_controller.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QThread>

#include <algorithm>

#include "bus_connection.h"
#include "log_text/log_text.h"
#include "network_manager_events.h"
#include "platform/message_bus.h"
#include "platform/platform_log.h"

namespace SenderPlatform {

namespace {

const char* const kService = "org.freedesktop.NetworkManager";
const char* const kManagerPath = "/org/freedesktop/NetworkManager";
const char* const kManagerInterface = "org.freedesktop.NetworkManager";
const char* const kSettingsPath = "/org/freedesktop/NetworkManager/Settings";
const char* const kSettingsInterface = "org.freedesktop.NetworkManager.Settings";
const char* const kConnectionInterface = "org.freedesktop.NetworkManager.Settings.Connection";
const char* const kDeviceInterface = "org.freedesktop.NetworkManager.Device";
const char* const kWirelessInterface = "org.freedesktop.NetworkManager.Device.Wireless";
const char* const kAccessPointInterface = "org.freedesktop.NetworkManager.AccessPoint";
const char* const kActiveInterface = "org.freedesktop.NetworkManager.Connection.Active";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr uint32_t kDeviceTypeWifi = 2;
constexpr uint32_t kActiveActivated = 2;
constexpr uint32_t kActiveDeactivating = 3;
constexpr uint32_t kActiveDeactivated = 4;
// Last in NetworkManager's order of automatic joining.
constexpr int kLowestPriority = -999;
// The limit for one call; the end kept in NetworkManagerCalls can cut it shorter for all of them
// together.
constexpr int kCallTimeoutMs = 10000;
// A bus daemon answers in well under a millisecond; one silent for a second is held up.
constexpr std::chrono::milliseconds kBusAnswerLimit(1000);
// How long after a halt (its owner shutting down) the calls to NetworkManager may still take, in all:
// enough for a NetworkManager that answers to see the owner's last requests through (leaving a
// receiver's network), and a bound on the wait for one that does not.
constexpr std::chrono::milliseconds kHaltedCallsGrace{500};
// How often a call looks whether its answer has come: the first looks soon, so that an answer in a
// millisecond is not kept waiting; later ones less often.
constexpr std::chrono::microseconds kFirstAnswerLook{200};
constexpr std::chrono::milliseconds kLongestAnswerLook{10};
// The user-data mark of the profiles this controller makes for receivers' networks.
const char* const kMadeHereKey = "lumenweave.receiver-network";

using UserData = QMap<QString, QString>;

// The mark is kept in the profile itself, so a later controller can still tell such a profile from
// the user's own.
void markMadeHere(NmSettings* settings) {
    (*settings)["user"]["data"] = QVariant::fromValue(UserData{{kMadeHereKey, "1"}});
}

// Called only with a password that is not empty: a security section would turn the profile of an
// open network into one that needs a key.
void putKey(NmSettings* settings, const std::string& password) {
    (*settings)["802-11-wireless-security"]["key-mgmt"] = QString("wpa-psk");
    (*settings)["802-11-wireless-security"]["psk"] = QString::fromStdString(password);
}

// SSIDs come from the air and from receivers' records: a log line shows them escaped.
std::string shown(const std::string& ssid) { return logtext::printable(ssid); }

using SenderPlatform::platformLog;

// Wall-clock time, for the timestamps of networks. Deadlines use the steady clock, which a change
// of the system time does not move.
uint64_t nowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Qt keeps bus connections by name for the whole process; the counter gives each controller its
// own, so that closing one does not disconnect another.
QString uniqueBusName() {
    static std::atomic<int> count{0};
    return QString("sender-wifi-%1").arg(count++);
}

}  // namespace

void NetworkManagerEvents::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList&, const QDBusMessage& message) {
    mController->onPropertiesChanged(message.path(), interface, changed);
}

namespace {

QDBusConnection bus(const QString& name) { return QDBusConnection(name); }

// Failures come back as a message too, an error reply, so callers put the result through
// succeeded() before they read arguments.
QDBusMessage call(const NetworkManagerCalls& calls, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return calls.call(message);
}

bool succeeded(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// A failed read gives an invalid QVariant, which converts to 0, false or an empty string. Callers
// that treat a failure like "none" convert straight away; those that must tell it apart ask
// isValid().
QVariant property(const NetworkManagerCalls& calls, const QString& path, const QString& interface, const QString& name) {
    QDBusMessage reply = call(calls, path, kPropertiesInterface, "Get", {interface, name});
    if (!succeeded(reply) || reply.arguments().isEmpty()) return QVariant();
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

bool setProperty(const NetworkManagerCalls& calls, const QString& path, const QString& interface, const QString& name,
                 const QVariant& value) {
    // The value travels as a D-Bus variant, as Set requires, hence the wrapping in QDBusVariant.
    return succeeded(call(calls, path, kPropertiesInterface, "Set", {interface, name, QVariant::fromValue(QDBusVariant(value))}));
}

// A failed reply gives an empty list, so a loop over it just does nothing. Where a failure must
// differ from "none", as in listNetworks(), the reply is checked first.
QList<QDBusObjectPath> objectPaths(const QDBusMessage& reply) {
    if (!succeeded(reply) || reply.arguments().isEmpty()) return {};
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
}

std::optional<NmSettings> connectionSettings(const NetworkManagerCalls& calls, const QString& connection) {
    QDBusMessage reply = call(calls, connection, kConnectionInterface, "GetSettings");
    if (!succeeded(reply) || reply.arguments().isEmpty()) return std::nullopt;
    // Nested maps arrive as undecoded D-Bus data; the cast works because the constructor has
    // registered NmSettings.
    return qdbus_cast<NmSettings>(reply.arguments().at(0));
}

// An SSID is bytes, not text, and may hold zeros, so the length is passed along. A profile that is
// not for Wi-Fi gives an empty string.
std::string ssidOfSettings(const NmSettings& settings) {
    QByteArray ssid = settings.value("802-11-wireless").value("ssid").toByteArray();
    return std::string(ssid.constData(), static_cast<size_t>(ssid.size()));
}

}  // namespace

// Sends the message and looks for its answer at growing intervals rather than blocking inside Qt,
// so that endBy() on another thread can end the wait. The looks come after 200, 400, 800, 1600,
// 3200 and 6400 microseconds, then every 10 ms.
QDBusMessage NetworkManagerCalls::call(const QDBusMessage& message) const {
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Tested before sending: once the end has passed, no further request goes out.
        if (Clock::now() >= mEnd) return message.createErrorReply(QDBusError::Timeout, "NetworkManager is no longer waited for");
    }
    QDBusPendingCall pending = QDBusConnection(mBusName).asyncCall(message, kCallTimeoutMs);
    std::chrono::microseconds look = kFirstAnswerLook;
    while (!pending.isFinished()) {
        std::unique_lock<std::mutex> lock(mMutex);
        // True means that the end has passed, false that it is time to look for the answer again.
        // Giving up drops only the answer: NetworkManager may still carry out the request.
        if (mEndChanged.wait_for(lock, look, [this] { return Clock::now() >= mEnd; }))
            return message.createErrorReply(QDBusError::Timeout, "NetworkManager gave no answer before the controller stopped waiting");
        look = std::min<std::chrono::microseconds>(look * 2, kLongestAnswerLook);
    }
    return pending.reply();
}

void NetworkManagerCalls::endBy(std::chrono::steady_clock::time_point end) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The end only ever moves closer here: a halt after closing began, or a second halt,
        // grants no new time.
        mEnd = std::min(mEnd, end);
    }
    mEndChanged.notify_all();
}

void NetworkManagerCalls::clearEnd() {
    std::lock_guard<std::mutex> lock(mMutex);
    // The farthest time point stands for no common end; each call then has only its own timeout.
    mEnd = std::chrono::steady_clock::time_point::max();
}

NetworkManagerWifiController::NetworkManagerWifiController() : NetworkManagerWifiController(Options()) {}

// Each failed step returns early with mAvailable still unset and no devices listed. The object
// stays usable: its methods answer with an error code, an empty result or a powered-off state.
NetworkManagerWifiController::NetworkManagerWifiController(Options options)
    : mOptions(std::move(options)), mBusName(uniqueBusName()), mCalls(mBusName) {
    platformLog("%s", "NetworkManagerWifiController");
    // Needed before the first message that carries these map types, in either direction.
    qDBusRegisterMetaType<NmSettings>();
    qDBusRegisterMetaType<UserData>();
    if (!mOptions.beacons) mOptions.beacons = std::make_unique<Nl80211BeaconSource>();
    // A system bus that takes connections and never answers would hold this thread, Qt's D-Bus
    // thread and the end of the process for good (message_bus.h).
    if (!messageBusAnswers(MessageBus::System, kBusAnswerLimit)) {
        platformLog("%s", "the system bus does not answer: Wi-Fi is not available");
        return;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SystemBus, mBusName);
    if (!connection.isConnected()) {
        platformLog("%s", "no system bus: Wi-Fi is not available");
        return;
    }
    // Calls from this and the other threads only once Qt has the connection's name (bus_connection.h).
    QDBusMessage named = awaitOwnBusName(connection, kCallTimeoutMs);
    if (!succeeded(named)) {
        platformLog("the system bus failed a call: %s: Wi-Fi is not available", named.errorMessage().toUtf8().constData());
        return;
    }
    QDBusMessage devices = call(mCalls, kManagerPath, kManagerInterface, "GetDevices");
    if (!succeeded(devices)) {
        platformLog("NetworkManager not reachable: %s", devices.errorMessage().toUtf8().constData());
        return;
    }
    mAvailable = true;
    // An interface id is the position in both lists, so they are filled in step. They do not
    // change after construction, which lets the tasks and the event thread read them without a
    // lock.
    for (const QDBusObjectPath& device : objectPaths(devices)) {
        if (property(mCalls, device.path(), kDeviceInterface, "DeviceType").toUInt() != kDeviceTypeWifi) continue;
        Interface entry;
        entry.index = static_cast<int>(mInterfaces.size());
        entry.name = property(mCalls, device.path(), kDeviceInterface, "Interface").toString().toStdString();
        mInterfaces.push_back(entry);
        mDevicePaths.push_back(device.path());
    }
    // The network already joined at the start is the baseline, so that the first device signal
    // does not report it as a change.
    if (!mDevicePaths.empty()) mLastSsid = ssidOfDevice(mDevicePaths.front());

    // The receiver lives on a thread of its own, which stands in for the system's event thread.
    mEventThread = new QThread();
    mEventThread->setObjectName("wifi-events");
    mEvents = new NetworkManagerEvents(this);
    // Moved before the signal is connected, so that the slot runs on the event thread and its
    // D-Bus calls do not hold up the thread that constructs the controller.
    mEvents->moveToThread(mEventThread);
    mEventThread->start();
    // The empty path subscribes to the property changes of all NetworkManager objects;
    // onPropertiesChanged() picks out those it needs by path and interface.
    mMonitoring = connection.connect(kService, QString(), kPropertiesInterface, "PropertiesChanged", mEvents,
                                     SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
}

// A running join is not waited for through its scan and activation waits: closing ends them, and
// the task then only finishes the D-Bus call it is in.
NetworkManagerWifiController::~NetworkManagerWifiController() {
    {
        // Set under the mutex pause() waits with: otherwise the change could fall between its test
        // and its sleep, and the notification would be lost.
        std::lock_guard<std::mutex> lock(mClosingMutex);
        mClosing = true;
    }
    mClosingChanged.notify_all();
    // Before the tasks are waited for: a task inside a D-Bus call then leaves it at once instead
    // of after up to ten seconds.
    mCalls.endBy(std::chrono::steady_clock::now());
    for (auto* task : {&mJoinTask, &mAutoConnectTask, &mDefaultNetworkTask}) {
        if (task->valid()) task->wait();
    }
    stopMonitoring();
    if (mEventThread != nullptr) {
        // An object of another thread may be deleted from here only once that thread has ended,
        // hence quit and wait before the deletes.
        mEventThread->quit();
        mEventThread->wait();
        delete mEvents;
        delete mEventThread;
    }
    QDBusConnection::disconnectFromBus(mBusName);
}

// True when the whole time has passed, false when closing cut it short, or a halt for a haltable
// wait. A join's scan is not haltable, so halting scans leaves a join going.
bool NetworkManagerWifiController::pause(std::chrono::milliseconds duration, bool haltable) {
    std::unique_lock<std::mutex> lock(mClosingMutex);
    return !mClosingChanged.wait_for(lock, duration,
                                     [&] { return mClosing.load() || (haltable && mScansHalted.load()); });
}

void NetworkManagerWifiController::setScansHalted(bool halted) {
    platformLog("scans %s", halted ? "halted" : "allowed");
    {
        std::lock_guard<std::mutex> lock(mClosingMutex);
        mScansHalted = halted;
    }
    mClosingChanged.notify_all();
    if (halted) {
        mCalls.endBy(std::chrono::steady_clock::now() + kHaltedCallsGrace);
    } else {
        // Without this, calls made after scans are allowed again would still fail at the end the
        // halt had set.
        mCalls.clearEnd();
    }
}

void NetworkManagerWifiController::stopMonitoring() {
    // The exchange makes the disconnection happen once, though both disconnect() and the
    // destructor ask for it. With the flag down, onPropertiesChanged() ignores signals that are
    // still queued.
    if (!mMonitoring.exchange(false)) return;
    platformLog("%s", "stopmonitoring");
    bus(mBusName).disconnect(kService, QString(), kPropertiesInterface, "PropertiesChanged", mEvents,
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
}

void NetworkManagerWifiController::setcontrolcallback(WifiDeviceControllerControlCallback* callback) {
    platformLog("%s", "setcontrolcallback");
    mControlCallback = callback;
}

void NetworkManagerWifiController::setwifibeaconcallback(WifiDeviceControllerWifiBeaconDataCallback* callback) {
    platformLog("%s", "setwifibeaconcallback");
    mBeaconCallback = callback;
}

void NetworkManagerWifiController::setsystemcallback(WifiDeviceControllerSystemWifiStateNotifyCallback* callback) {
    platformLog("%s", "setsystemcallback");
    mSystemCallback = callback;
}

void NetworkManagerWifiController::raiseState(SystemWifiStateType state) {
    // The pointer is loaded once and kept, so a callback cleared by another thread cannot turn
    // null between the test and the call.
    if (auto* callback = mSystemCallback.load()) callback->updateSystemWifiState(state);
}

// An empty path is the answer for an id out of range. Callers rely on it as their range check
// before they index mInterfaces with the same id.
QString NetworkManagerWifiController::devicePath(int aInterfaceId) const {
    if (aInterfaceId < 0 || static_cast<size_t>(aInterfaceId) >= mDevicePaths.size()) return QString();
    return mDevicePaths[static_cast<size_t>(aInterfaceId)];
}

bool NetworkManagerWifiController::wirelessEnabled() {
    return mAvailable && property(mCalls, kManagerPath, kManagerInterface, "WirelessEnabled").toBool();
}

// Follows device, active connection and stored profile to the SSID; "/" is how D-Bus says "no
// object". An empty result means no network or a failed call. Whether the activation has finished
// is not looked at, so a network being joined can already show here.
std::string NetworkManagerWifiController::ssidOfDevice(const QString& device) {
    if (device.isEmpty()) return std::string();
    QString active = property(mCalls, device, kDeviceInterface, "ActiveConnection").value<QDBusObjectPath>().path();
    if (active.isEmpty() || active == "/") return std::string();
    QString connection = property(mCalls, active, kActiveInterface, "Connection").value<QDBusObjectPath>().path();
    if (connection.isEmpty() || connection == "/") return std::string();
    auto settings = connectionSettings(mCalls, connection);
    return settings ? ssidOfSettings(*settings) : std::string();
}

// No value means that the list could not be read, an empty vector that no network is in range:
// scan() reports the first as failed and the second as complete.
std::optional<std::vector<Network>> NetworkManagerWifiController::listNetworks(int aInterfaceId) {
    QString device = devicePath(aInterfaceId);
    if (device.isEmpty()) return std::nullopt;
    QDBusMessage reply = call(mCalls, device, kWirelessInterface, "GetAllAccessPoints");
    if (!succeeded(reply)) {
        platformLog("access points not readable: %s", reply.errorMessage().toUtf8().constData());
        return std::nullopt;
    }
    QList<QDBusObjectPath> points = objectPaths(reply);
    // Keyed by BSSID in the same text form that wifiBssidText() gives below. A network without an
    // entry keeps NetworkManager's figures and has no information elements.
    auto beacons = mOptions.beacons->scanResults(mInterfaces[static_cast<size_t>(aInterfaceId)].name);
    std::vector<Network> networks;
    networks.reserve(static_cast<size_t>(points.size()));
    for (const QDBusObjectPath& point : points) {
        QDBusMessage all = call(mCalls, point.path(), kPropertiesInterface, "GetAll", {QString(kAccessPointInterface)});
        if (!succeeded(all) || all.arguments().isEmpty()) continue;  // gone since the list was made
        QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().at(0));
        Network network;
        QByteArray ssid = properties.value("Ssid").toByteArray();
        network.ssid.assign(ssid.constData(), static_cast<size_t>(ssid.size()));
        network.bssid = wifiBssidText(properties.value("HwAddress").toString().toStdString());
        // NetworkManager gives a strength in percent; nl80211 the signal itself when it has it.
        int strength = static_cast<int>(properties.value("Strength").toUInt());
        // Maps percent onto dBm: 100 becomes -50, 75 becomes -63 (75 / 2 is 37) and 0 becomes
        // -100.
        network.rssi = strength / 2 - 100;
        auto beacon = beacons.find(network.bssid);
        if (beacon != beacons.end()) {
            if (beacon->second.rssi) network.rssi = *beacon->second.rssi;
            network.informationElements = beacon->second.informationElements;
        }
        // Computed last, so that it matches whichever of the two signal values was kept.
        network.quality = wifiQualityFromRssi(network.rssi);
        network.timestamp = nowMs();
        networks.push_back(std::move(network));
    }
    return networks;
}

// NetworkManager scans asynchronously and stamps LastScan when a scan ends. Refused scan requests
// (it rate-limits them) still leave the last results, which are then what we read.
bool NetworkManagerWifiController::requestScanAndWait(const QString& device, bool haltable) {
    // Read before the request: the stamp of a scan that ends quickly would otherwise be taken for
    // the old one, and the wait would run to its timeout.
    QVariant before = property(mCalls, device, kWirelessInterface, "LastScan");
    QDBusMessage reply = call(mCalls, device, kWirelessInterface, "RequestScan", {QVariant::fromValue(QVariantMap())});
    if (!succeeded(reply)) {
        platformLog("scan request refused: %s", reply.errorMessage().toUtf8().constData());
        // False says only that no fresh results are known to be there; both callers go on with the
        // access points NetworkManager has.
        return false;
    }
    if (!before.isValid()) return true;  // an older NetworkManager: nothing to wait for
    auto deadline = std::chrono::steady_clock::now() + mOptions.scanTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        QVariant now = property(mCalls, device, kWirelessInterface, "LastScan");
        // A failed read is not a new stamp, hence the test for validity first.
        if (now.isValid() && now != before) return true;
        if (!pause(std::chrono::milliseconds(100), haltable)) return false;
    }
    return false;
}

// Blocks the caller until the scan has ended or timed out, then reports scancomplete or
// scanfailed. A call that finds another scan running returns without a report of its own.
void NetworkManagerWifiController::scan(int aInterfaceId) {
    if (!mAvailable) {
        platformLog("%s", "_imp is nil");
        // A waiting beacon request is answered with null, so that whoever asked is not left
        // without an answer.
        if (mBeaconRequested.exchange(false)) {
            platformLog("%s", "wifibeacon updating");
            if (auto* callback = mBeaconCallback.load()) callback->wifiBeaconData(nullptr);
        }
        if (auto* callback = mControlCallback.load()) callback->scanfailed(aInterfaceId, WDC_NO_IMPLEMENTATION);
        return;
    }
    // One test-and-set: two callers cannot both start a scan.
    if (mScanning.exchange(true)) return;
    std::optional<std::vector<Network>> networks;
    if (mScansHalted) {
        platformLog("%s", "scans are halted: no scan");
    } else {
        platformLog("wifibeacon not updating, no scanning proceed: '%d'", aInterfaceId);
        raiseState(WIFI_STATE_SCANNING);
        QString device = devicePath(aInterfaceId);
        if (!device.isEmpty()) requestScanAndWait(device, true);
        // A scan cut short by halting reports no networks: its caller is shutting down.
        if (!mScansHalted) networks = listNetworks(aInterfaceId);
    }
    // Lowered before the state is raised, or getSystemWifiState() would still answer "scanning".
    mScanning = false;
    raiseState(getSystemWifiState());
    if (networks) {
        if (auto* callback = mControlCallback.load()) callback->scancomplete(aInterfaceId);
        // The event thread may have served the request already through onCachedScanUpdate(); the
        // exchange lets just one of the two deliver. The callback gets a pointer to a local, good
        // only during the call.
        if (mBeaconRequested.exchange(false)) {
            platformLog("%s", "Update wifibeacon data");
            if (auto* callback = mBeaconCallback.load()) callback->wifiBeaconData(&*networks);
        }
    } else {
        platformLog("%s", "theCWNetworkSet empty");
        if (auto* callback = mControlCallback.load()) callback->scanfailed(aInterfaceId, WDC_SCAN_FAILED);
        if (auto* callback = mBeaconCallback.load()) callback->wifiBeaconData(nullptr);
    }
}

WDC_RET_CODE NetworkManagerWifiController::getWifiBeacon(int aInterfaceId) {
    platformLog("%s", "getWifiBeacon");
    // A controller that is not available has no devices, so it ends here as well.
    if (devicePath(aInterfaceId).isEmpty()) {
        platformLog("%s", "aInterfaceId incorrect");
        return WDC_BAD_INTERFACE_INDEX;
    }
    if (!wirelessEnabled()) {
        platformLog("'%s' power off, no wifi beacon", mInterfaces[static_cast<size_t>(aInterfaceId)].name.c_str());
        return WDC_POWERED_OFF;
    }
    // Raised before mScanning is read. scan() lowers mScanning before it takes the request, so a
    // caller that still sees a scan running knows that its request will be found at the end of it.
    mBeaconRequested = true;
    if (mScanning) {
        platformLog("%s", "wifi is Scannig");
        return WDC_SUCCESS;
    }
    scan(aInterfaceId);
    platformLog("%s Scan complete for wifibeacon", "getWifiBeacon");
    return WDC_SUCCESS;
}

// A list that cannot be read comes back empty here, unlike in listNetworks().
std::vector<Network> NetworkManagerWifiController::getCachedScanResults(int aInterfaceId) {
    platformLog("%s", "getCachedScanResults");
    if (!mAvailable) return {};
    auto networks = listNetworks(aInterfaceId);
    return networks ? std::move(*networks) : std::vector<Network>();
}

// Runs on the event thread whenever a scan ends, including scans other programs asked for; without
// a waiting request nothing is read or reported.
void NetworkManagerWifiController::onCachedScanUpdate(int aInterfaceId) {
    platformLog("%s", "Scan updated, update wifi beacon data");
    if (!mBeaconRequested.exchange(false)) return;
    std::vector<Network> networks = getCachedScanResults(aInterfaceId);
    platformLog("%s", "Update wifibeacon data");
    if (auto* callback = mBeaconCallback.load()) callback->wifiBeaconData(&networks);
}

// Gives the first access point with exactly these SSID bytes in the order NetworkManager lists
// them, without comparing signal strengths; empty when there is none.
QString NetworkManagerWifiController::findAccessPoint(const QString& device, const std::string& ssid) {
    for (const QDBusObjectPath& point : objectPaths(call(mCalls, device, kWirelessInterface, "GetAllAccessPoints"))) {
        QByteArray name = property(mCalls, point.path(), kAccessPointInterface, "Ssid").toByteArray();
        if (std::string(name.constData(), static_cast<size_t>(name.size())) == ssid) return point.path();
    }
    return QString();
}

// Fetches the settings of one profile after another until the SSID matches. With several profiles
// for one network, the first listed is the one used.
QString NetworkManagerWifiController::findConnection(const std::string& ssid) {
    for (const QDBusObjectPath& connection : objectPaths(call(mCalls, kSettingsPath, kSettingsInterface, "ListConnections"))) {
        auto settings = connectionSettings(mCalls, connection.path());
        if (settings && ssidOfSettings(*settings) == ssid) return connection.path();
    }
    return QString();
}

// Looks every 100 ms until the connection is up. States other than the three tested count as still
// under way; running out of time or closing counts as failure.
bool NetworkManagerWifiController::waitActivated(const QString& activeConnection) {
    auto deadline = std::chrono::steady_clock::now() + mOptions.activationTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        QVariant state = property(mCalls, activeConnection, kActiveInterface, "State");
        if (!state.isValid()) return false;  // the activation was torn down
        uint32_t value = state.toUInt();
        if (value == kActiveActivated) return true;
        if (value == kActiveDeactivating || value == kActiveDeactivated) return false;
        if (!pause(std::chrono::milliseconds(100))) return false;
    }
    return false;
}

// Out of automatic joining and last in line: what "moved to the end and disabled" means to
// NetworkManager. Update replaces every setting, and NetworkManager never hands secrets back, so the
// password goes in again.
bool NetworkManagerWifiController::deprioritise(const PendingProfile& profile) {
    auto settings = connectionSettings(mCalls, profile.connection);
    if (!settings) return false;
    (*settings)["connection"]["autoconnect"] = false;
    (*settings)["connection"]["autoconnect-priority"] = kLowestPriority;
    markMadeHere(&*settings);
    // An open network's profile has no key, and none may be added.
    if (!profile.password.empty()) putKey(&*settings, profile.password);
    bool updated = succeeded(call(mCalls, profile.connection, kConnectionInterface, "Update",
                                  {QVariant::fromValue(*settings)}));
    platformLog("profile taken out of automatic joining: %d", updated ? 1 : 0);
    return updated;
}

bool NetworkManagerWifiController::madeHere(const QString& connection) {
    auto settings = connectionSettings(mCalls, connection);
    if (!settings) return false;
    // The map inside the settings can arrive still undecoded or already as UserData, so both forms
    // are read. A profile without user data gives an empty map and therefore false.
    const QVariant data = settings->value("user").value("data");
    const UserData marks = data.canConvert<QDBusArgument>() ? qdbus_cast<UserData>(data.value<QDBusArgument>())
                                                            : data.value<UserData>();
    return marks.value(kMadeHereKey) == "1";
}

bool NetworkManagerWifiController::replaceKey(const QString& connection, const std::string& password) {
    auto settings = connectionSettings(mCalls, connection);
    if (!settings) return false;
    putKey(&*settings, password);
    markMadeHere(&*settings);
    const bool updated = succeeded(call(mCalls, connection, kConnectionInterface, "Update",
                                        {QVariant::fromValue(*settings)}));
    platformLog("the key of the receiver network's profile replaced: %d", updated ? 1 : 0);
    // A profile still to be taken out of automatic joining gets the new key then, not the old one.
    std::lock_guard<std::mutex> lock(mPendingMutex);
    if (updated && mPending && mPending->connection == connection) mPending->password = password;
    return updated;
}

// One association with the access point: through the profile when there is one, otherwise through
// a new profile, which *created then names.
bool NetworkManagerWifiController::associate(const QString& device, const QString& point, const std::string& ssid,
                                             const std::string& password, const QString& profile,
                                             std::optional<PendingProfile>* created) {
    QString active;
    if (!profile.isEmpty()) {
        // Goes through the stored profile with its own credentials; the password argument plays no
        // part in this branch.
        QDBusMessage reply = call(mCalls, kManagerPath, kManagerInterface, "ActivateConnection",
                                  {QVariant::fromValue(QDBusObjectPath(profile)), QVariant::fromValue(QDBusObjectPath(device)),
                                   QVariant::fromValue(QDBusObjectPath(point))});
        if (!succeeded(reply) || reply.arguments().isEmpty()) return false;
        active = reply.arguments().at(0).value<QDBusObjectPath>().path();
    } else {
        NmSettings settings;
        settings["connection"]["type"] = QString("802-11-wireless");
        settings["connection"]["id"] = QString::fromStdString(ssid);
        settings["802-11-wireless"]["ssid"] = QByteArray(ssid.data(), static_cast<int>(ssid.size()));
        markMadeHere(&settings);
        if (!password.empty()) putKey(&settings, password);
        QDBusMessage reply = call(mCalls, kManagerPath, kManagerInterface, "AddAndActivateConnection",
                                  {QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(device)),
                                   QVariant::fromValue(QDBusObjectPath(point))});
        // The reply names the new profile first and the active connection second; both are needed
        // below.
        if (!succeeded(reply) || reply.arguments().size() < 2) return false;
        *created = PendingProfile{reply.arguments().at(0).value<QDBusObjectPath>().path(), password};
        active = reply.arguments().at(1).value<QDBusObjectPath>().path();
        std::lock_guard<std::mutex> lock(mPendingMutex);
        // Recorded before the wait, so that a disconnect() on another thread during the activation
        // already finds the profile to deprioritise.
        mPending = *created;
    }
    return waitActivated(active);
}

// The access point NetworkManager last saw is tried first; when that association fails, or it saw
// none of that name, a fresh scan gives the one tried once more.
bool NetworkManagerWifiController::joinNetwork(int aInterfaceId, const std::string& ssid, const std::string& password) {
    QString device = devicePath(aInterfaceId);
    if (device.isEmpty()) return false;
    QString profile = findConnection(ssid);
    // A key given is the key tried: a profile this controller made for an earlier join (perhaps
    // with a mistyped key) gets it first. The user's own profiles are left as they are.
    if (!profile.isEmpty() && !password.empty() && madeHere(profile)) replaceKey(profile, password);
    // Stays empty as long as a stored profile is used, so the clean-up at the end leaves such a
    // profile alone.
    std::optional<PendingProfile> created;
    bool joined = false;
    QString point = findAccessPoint(device, ssid);
    if (!point.isEmpty()) {
        joined = associate(device, point, ssid, password, profile, &created);
        if (!joined && !mClosing) platformLog("%s", "association with the cached network failed: scanning again");
    }
    if (!joined && !mClosing) {
        requestScanAndWait(device, false);
        // Once closing has begun, an empty path skips the second attempt.
        point = mClosing ? QString() : findAccessPoint(device, ssid);
        // A profile made by the first attempt is the one to use again, not a second of the same name.
        if (!point.isEmpty()) joined = associate(device, point, ssid, password, created ? created->connection : profile, &created);
    }
    if (created) {
        // A receiver's network must not become one the machine joins on its own later. After a
        // failed join there is no reason to wait, nor when the controller is closing.
        if (joined) {
            platformLog("%s", "connect succeed: will reorder to last");
            pause(mOptions.deprioritiseDelay);
        }
        // When this fails, mPending keeps the profile and disconnect() tries again.
        if (deprioritise(*created)) {
            std::lock_guard<std::mutex> lock(mPendingMutex);
            // The lock was free during the D-Bus calls, so mPending may have been cleared or may
            // name another profile by now; only the one just handled is forgotten.
            if (mPending && mPending->connection == created->connection) mPending.reset();
        }
    }
    return joined;
}

// Returning true means only that a join has begun; its outcome arrives later through
// connectResult.
bool NetworkManagerWifiController::connect(int aInterfaceId, const std::string& ssid, const std::string& password,
                                           const std::string&, const std::string&, const std::string&) {
    if (!mAvailable) {
        if (auto* callback = mControlCallback.load()) callback->connectResult(aInterfaceId, WDC_NO_IMPLEMENTATION);
        return false;
    }
    // One test-and-set: of two callers racing here, exactly one starts a join.
    if (mConnecting.exchange(true)) {
        platformLog("%s", "Connecting in progress");
        return false;
    }
    platformLog("Interface:'%d' Connecting to SSID '%s'", aInterfaceId, shown(ssid).c_str());
    raiseState(WIFI_STATE_CONNECTING);
    // Replacing the future waits for the earlier task to end, with the new one already running.
    // That can take a while: onConnectionChanged() lowers mConnecting even when the earlier join
    // is still in its deprioritising delay. The strings are captured by value because the task
    // outlives the caller's references.
    mJoinTask = std::async(std::launch::async, [this, aInterfaceId, ssid, password] {
        bool joined = joinNetwork(aInterfaceId, ssid, password);
        // Lowered before the result is told, so that a state asked for inside the callback no
        // longer says "connecting" on account of this join.
        mConnecting = false;
        if (mClosing) {
            // The owner is destroying the controller: nobody is left to tell.
            platformLog("%s", "join ended: the Wi-Fi controller is closing");
            return;
        }
        if (joined) platformLog("%s", "Connect succeed");
        if (auto* callback = mControlCallback.load()) {
            callback->connectResult(aInterfaceId, joined ? WDC_SUCCESS : WDC_CONNECT_FAILED);
        }
    });
    return true;
}

// The task reports connectResult only when the activation could not be started. A join that
// succeeds is noticed by the event thread and told as connectChangeResult.
bool NetworkManagerWifiController::autoConnect(int aInterfaceId, const std::string& ssid) {
    if (!mAvailable) {
        if (auto* callback = mControlCallback.load()) callback->connectResult(aInterfaceId, WDC_NO_IMPLEMENTATION);
        return false;
    }
    mAutoConnectTask = std::async(std::launch::async, [this, aInterfaceId, ssid] {
        QString device = devicePath(aInterfaceId);
        QString known = device.isEmpty() ? QString() : findConnection(ssid);
        // Only a stored profile holds credentials to join with.
        if (!device.isEmpty() && known.isEmpty())
            platformLog("autoConnect: no stored profile for SSID '%s'", shown(ssid).c_str());
        bool started = false;
        if (!known.isEmpty()) {
            // The "/" in place of an access point leaves the choice among those of the network to
            // NetworkManager.
            QDBusMessage reply = call(mCalls, kManagerPath, kManagerInterface, "ActivateConnection",
                                      {QVariant::fromValue(QDBusObjectPath(known)), QVariant::fromValue(QDBusObjectPath(device)),
                                       QVariant::fromValue(QDBusObjectPath("/"))});
            started = succeeded(reply);
        }
        if (mClosing) return;
        if (started) {
            raiseState(WIFI_STATE_CONNECTING);
        } else if (auto* callback = mControlCallback.load()) {
            callback->connectResult(aInterfaceId, WDC_CONNECT_FAILED);
        }
    });
    return true;
}

void NetworkManagerWifiController::connectToDefaultNetwork(int aInterfaceId) {
    // Switching the radio off and on makes NetworkManager choose again among the profiles it joins
    // automatically. The switch covers all Wi-Fi devices, so the interface id is not used.
    mDefaultNetworkTask = std::async(std::launch::async, [this] {
        if (!mAvailable) return;
        setProperty(mCalls, kManagerPath, kManagerInterface, "WirelessEnabled", false);
        setProperty(mCalls, kManagerPath, kManagerInterface, "WirelessEnabled", true);
    });
}

void NetworkManagerWifiController::disconnect(int aInterfaceId) {
    platformLog("'%s'", "disconnect");
    if (!mAvailable) {
        if (auto* callback = mControlCallback.load()) callback->disconnectResult(WDC_NO_IMPLEMENTATION);
        return;
    }
    // First of all, so that the signals caused by the disconnection below are not handled as
    // events of their own.
    stopMonitoring();
    // Only a profile this controller made for a network without one is touched; the user's own
    // profiles stay as they are.
    std::optional<PendingProfile> pending;
    {
        std::lock_guard<std::mutex> lock(mPendingMutex);
        // Copied so that the lock is not held through the D-Bus calls of deprioritise(), which may
        // take seconds.
        pending = mPending;
    }
    if (pending) {
        // Done before the device is released, so that the profile no longer takes part in
        // automatic joining when the device becomes free.
        if (deprioritise(*pending)) {
            std::lock_guard<std::mutex> lock(mPendingMutex);
            if (mPending && mPending->connection == pending->connection) mPending.reset();
        }
    } else {
        platformLog("%s", "Profile already ordered to the last");
    }
    QString device = devicePath(aInterfaceId);
    if (!device.isEmpty() && !succeeded(call(mCalls, device, kDeviceInterface, "Disconnect"))) {
        // Without Device.Disconnect, end the device's active connection instead.
        QDBusObjectPath active = property(mCalls, device, kDeviceInterface, "ActiveConnection").value<QDBusObjectPath>();
        if (!active.path().isEmpty() && active.path() != "/") {
            call(mCalls, kManagerPath, kManagerInterface, "DeactivateConnection", {QVariant::fromValue(active)});
        }
    }
    if (auto* callback = mControlCallback.load()) callback->disconnectResult(WDC_SUCCESS);
}

// The first match wins: a scan made while connected gives "scanning", and a controller that is not
// available counts as powered off. The connection is looked up for the first device only.
SystemWifiStateType NetworkManagerWifiController::getSystemWifiState() {
    if (!wirelessEnabled()) return WIFI_STATE_POWER_OFF;
    if (mScanning) return WIFI_STATE_SCANNING;
    if (mConnecting) return WIFI_STATE_CONNECTING;
    if (!ssidOfDevice(devicePath(0)).empty()) return WIFI_STATE_CONNECTED;
    return WIFI_STATE_DISCONNECTED;
}

std::string NetworkManagerWifiController::getCurrentSSID(int aInterfaceId) {
    if (!mAvailable) {
        platformLog("%s", "_imp nil");
        return std::string();
    }
    QString device = devicePath(aInterfaceId);
    if (device.isEmpty()) {
        platformLog("%s", "aInterfaceId incorrect");
        return std::string();
    }
    return ssidOfDevice(device);
}

bool NetworkManagerWifiController::removeprofile(int aInterfaceId, const std::string& ssid) {
    if (!mAvailable) {
        if (auto* callback = mControlCallback.load()) callback->connectResult(aInterfaceId, WDC_NO_IMPLEMENTATION);
        return false;
    }
    QString connection = findConnection(ssid);
    // No profile to remove counts as success, so removing twice does no harm.
    if (connection.isEmpty()) return true;
    return succeeded(call(mCalls, connection, kConnectionInterface, "Delete"));
}

// Runs on the event thread and makes D-Bus calls there, so later signals wait until it returns.
// Only the first Wi-Fi device is followed.
void NetworkManagerWifiController::onPropertiesChanged(const QString& path, const QString& interface,
                                                       const QVariantMap& changed) {
    if (!mMonitoring) return;
    if (path == kManagerPath && interface == kManagerInterface && changed.contains("WirelessEnabled")) {
        onPowerChanged();
        return;
    }
    if (mDevicePaths.empty()) return;
    if (path == mDevicePaths.front() && interface == kDeviceInterface &&
        (changed.contains("ActiveConnection") || changed.contains("State"))) {
        std::string ssid = ssidOfDevice(path);
        if (ssid == mLastSsid) return;  // the device passes through many states per join
        // After construction this is read and written on the event thread alone, so it needs no
        // lock.
        mLastSsid = ssid;
        if (!ssid.empty()) {
            onConnectionChanged(ssid);
        } else if (wirelessEnabled()) {
            onDisconnected();
        }
        return;
    }
    if (path == mDevicePaths.front() && interface == kWirelessInterface && changed.contains("LastScan")) {
        onCachedScanUpdate(0);
    }
}

void NetworkManagerWifiController::onPowerChanged() {
    platformLog("%s", "onPowerChanged");
    raiseState(getSystemWifiState());
}

void NetworkManagerWifiController::onConnectionChanged(const std::string& ssid) {
    platformLog("%s, ssid '%s'", "onConnectionChanged", shown(ssid).c_str());
    // Lowered before the state is asked for, which would otherwise still be "connecting".
    mConnecting = false;
    raiseState(getSystemWifiState());
    auto* callback = mControlCallback.load();
    if (callback == nullptr) return;
    // Asked afresh, because the network may have been lost since its SSID was read; then a
    // disconnection is reported in place of a change.
    if (getSystemWifiState() == WIFI_STATE_DISCONNECTED) {
        callback->disconnectResult(WDC_SUCCESS);
    } else {
        callback->connectChangeResult(WDC_SUCCESS);
    }
}

void NetworkManagerWifiController::onDisconnected() {
    platformLog("%s", "onDisconnected");
    // A join can take the device off its old network first; that step is not shown as a
    // disconnection while mConnecting is up.
    if (!mConnecting) raiseState(WIFI_STATE_DISCONNECTED);
}

}  // namespace SenderPlatform
