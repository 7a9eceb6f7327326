/*
 * Runs a scripted NetworkManager on a private bus and gives Wi-Fi controllers canned beacon data
 * in place of the kernel's. SetUp starts the bus, points the system bus address at it and opens a
 * control connection; startNetworkManager then launches the mock there and fills it, so it has to
 * run before the helpers that use the device path. Those helpers go through mock(), one blocking
 * D-Bus call on the control connection. Scripted methods keep their state inside the mock process,
 * and tests read it back over the same bus.
 */
#include "network_manager_mock.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdlib>

#include "../linux/bus_connection.h"

using namespace std::chrono_literals;

namespace platformtest {

FixedBeacons::FixedBeacons() {
    SenderPlatform::BeaconInfo info;
    // The same address as ap1's a1:b2:c3:d4:e5:f6, in upper case without colons; this form is also
    // the map key.
    info.bssid = "A1B2C3D4E5F6";
    info.rssi = -42;
    // An element is an id, a length and that many bytes: 0xdd, then 4, then four bytes of body,
    // six in all.
    info.informationElements = {0xdd, 0x04, 0x00, 0x11, 0x22, 0x33};
    mBeacons[info.bssid] = info;
}

std::map<std::string, SenderPlatform::BeaconInfo> FixedBeacons::scanResults(const std::string& interfaceName) {
    if (interfaceName != "wlan0") return {};
    return mBeacons;
}

std::unique_ptr<SenderPlatform::NetworkManagerWifiController> makeNetworkManagerController(
    std::unique_ptr<SenderPlatform::BeaconSource> beacons, std::chrono::milliseconds deprioritiseDelay,
    std::chrono::milliseconds waits) {
    SenderPlatform::NetworkManagerWifiController::Options options;
    options.deprioritiseDelay = deprioritiseDelay;
    options.scanTimeout = waits;
    // Activation gets twice the scan's bound: the default 5 s wait gives it 10 s.
    options.activationTimeout = waits * 2;
    options.beacons = std::move(beacons);
    return std::make_unique<SenderPlatform::NetworkManagerWifiController>(std::move(options));
}

void NetworkManagerTest::SetUp() {
    // Qt can only marshal this nested map type once it is registered.
    qDBusRegisterMetaType<NmSettings>();
    mAddress = mBus.start(mDir.path());
    ASSERT_FALSE(mAddress.empty());
    // Set before a controller exists, so that its system bus connection finds the private bus.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", mAddress.c_str(), 1);
    mTest = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(mAddress), "wifi-test-control"));
    ASSERT_TRUE(mTest->isConnected());
    // This thread calls the mock at once: only once Qt has the connection's name (../linux/bus_connection.h).
    const QDBusMessage named = SenderPlatform::awaitOwnBusName(*mTest, 20000);
    ASSERT_EQ(named.type(), QDBusMessage::ReplyMessage) << named.errorMessage().toStdString();
}

void NetworkManagerTest::TearDown() {
    // Drop this handle before the name: Qt hands out an existing connection for a known name, so
    // the next test would otherwise get the one to this stopped bus. The mock stops before the bus
    // it is attached to.
    mTest.reset();
    QDBusConnection::disconnectFromBus("wifi-test-control");
    mNetworkManager.stop();
    mBus.stop();
}

void NetworkManagerTest::startNetworkManager() {
    ASSERT_TRUE(mNetworkManager.start({"/usr/bin/python3", "-m", "dbusmock", "--template", "networkmanager"},
                                      {"DBUS_SYSTEM_BUS_ADDRESS=" + mAddress}));
    // Python and dbusmock take seconds to start on a busy machine: the bound only keeps a wedged
    // start from holding the run.
    ASSERT_TRUE(waitFor([&] { return mock("GetDevices", {}, kNmPath, kNm).type() == QDBusMessage::ReplyMessage; },
                        90s));
    mDevice = mock("AddWiFiDevice", {QString("wifi0"), QString("wlan0"), 30u}).arguments().value(0).toString();
    ASSERT_FALSE(mDevice.isEmpty());
    addAccessPoint("ap1", "ReceiverNet", "a1:b2:c3:d4:e5:f6", 60);
    addAccessPoint("ap2", "HomeNet", "00:11:22:33:44:55", 80);
}

void NetworkManagerTest::addAccessPoint(const char* name, const char* ssid, const char* address, uint8_t strength) {
    // D-Bus arguments are typed: fromValue keeps the strength a single byte, and the u suffixes
    // make the other numbers unsigned 32-bit.
    QDBusMessage reply = mock("AddAccessPoint", {mDevice, QString(name), QString(ssid), QString(address), 2u, 2412u,
                                                 54000u, QVariant::fromValue(strength), 0u});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

QDBusMessage NetworkManagerTest::mock(const QString& method, const QVariantList& arguments, const QString& path,
                                      const QString& interface) {
    QDBusMessage message = QDBusMessage::createMethodCall(kNm, path, interface, method);
    message.setArguments(arguments);
    // Blocks without running an event loop, for at most 20 s. A failure comes back as an error
    // message, so callers check the reply's type or its arguments.
    return mTest->call(message, QDBus::Block, 20000);
}

void NetworkManagerTest::setWireless(bool enabled) {
    // QDBusVariant sends the value as a D-Bus variant rather than a bare boolean.
    QDBusMessage reply = mock("SetProperty", {QString(kNmPath), QString(kNm), QString("WirelessEnabled"),
                                              QVariant::fromValue(QDBusVariant(enabled))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

void NetworkManagerTest::replaceMethod(const QString& path, const QString& interface, const QString& name,
                                       const QString& in, const QString& out, const QString& code) {
    // The call goes to the object at path, so only that object gets the method. The in and out
    // strings are D-Bus signatures; the code reads args and answers through ret.
    QDBusMessage reply = mock("AddMethod", {interface, name, in, out, code}, path);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

QString NetworkManagerTest::addProfile(const char* name, const char* ssid) {
    return mock("AddWiFiConnection", {mDevice, QString(name), QString(ssid), QString("")}).arguments().value(0).toString();
}

NmSettings NetworkManagerTest::settingsOf(const QString& connection) {
    QDBusMessage reply = mock("GetSettings", {}, connection, "org.freedesktop.NetworkManager.Settings.Connection");
    return reply.arguments().isEmpty() ? NmSettings() : qdbus_cast<NmSettings>(reply.arguments().at(0));
}

QStringList NetworkManagerTest::connections() {
    QDBusMessage reply = mock("ListConnections", {}, "/org/freedesktop/NetworkManager/Settings",
                              "org.freedesktop.NetworkManager.Settings");
    QStringList paths;
    // Plain strings, so that each can be passed to settingsOf.
    for (const auto& p : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0))) paths << p.path();
    return paths;
}

std::string NetworkManagerTest::trail() {
    // Needs recordTrail first, which adds the method called here. Two scans read "scan,scan".
    return mock("Trail", {}, kNmPath, "test.Trail").arguments().value(0).toStringList().join(",").toStdString();
}

void NetworkManagerTest::recordTrail() {
    // The default covers a trail that nothing has written to yet.
    replaceMethod(kNmPath, "test.Trail", "Trail", "", "as", "ret = getattr(self, 'trail', [])");
    // The scan runs on the device object, but kTrail appends to the manager object's list, which
    // is the one Trail returns. The replacement only records the request.
    replaceMethod(mDevice, "org.freedesktop.NetworkManager.Device.Wireless", "RequestScan", "a{sv}", "",
                  QString(kTrail) + ".append('scan')");
}

size_t NetworkManagerTest::callsOf(const QString& path, const QString& method) {
    // Counting happens inside the mock, where objects maps paths to mocked objects, so only a
    // number crosses the bus. Adding the method on every call spares tests a setup step.
    replaceMethod(kNmPath, "test.Trail", "CallCount", "ss", "u", "ret = len(objects[args[0]].GetMethodCalls(args[1]))");
    return mock("CallCount", {path, method}, kNmPath, "test.Trail").arguments().value(0).toUInt();
}

}  // namespace platformtest
