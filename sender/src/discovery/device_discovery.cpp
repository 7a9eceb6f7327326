#include "discovery/device_discovery.h"

#include <QDebug>
#include <QNetworkDatagram>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "mdns/dns_reader.h"
#include "mdns/mdns.h"

namespace Sender {

namespace {

std::atomic<DeviceDiscovery*> liveInstance{nullptr};

// Used only by the mDNS thread.
char addressBuffer[64];
mdns::TxtPair txtTable[mdns::kMaxTxtPairs];

struct Trace {
    const char* name;
    explicit Trace(const char* n) : name(n) { qDebug() << "DeviceDiscovery::" << name << "++"; }
    ~Trace() { qDebug() << "DeviceDiscovery::" << name << "--"; }
};

std::vector<std::string> splitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

void applyMdnsAdjustments(nlohmann::json& record, const std::string& sourceAddress) {
    if (record.contains("ssid")) record["ssid"] = "";
    if (record.contains("ipaddr")) record["ipaddr"] = sourceAddress;
    if (!record.contains("rssi")) record["rssi"] = "-100";
}

DeviceDiscovery::DeviceDiscovery() : DeviceDiscovery(Seams{}) {}

DeviceDiscovery::DeviceDiscovery(Seams seams) : mSeams(std::move(seams)) { liveInstance = this; }

DeviceDiscovery::~DeviceDiscovery() {
    close();
    DeviceDiscovery* self = this;
    liveInstance.compare_exchange_strong(self, nullptr);
}

int DeviceDiscovery::defaultOpenMdnsSocket() { return mdns_socket_open_ipv4(); }

bool DeviceDiscovery::open() {
    Trace trace("open");
    if (mActive) return false;
    mDeviceListManager = std::make_unique<DeviceListManager>(mSeams.recordLifeTimeSeconds);
    mDeviceListManager->start();
    mMdnsSocket = mSeams.openMdnsSocket();
    if (mMdnsSocket < 0) {
        qDebug() << "DeviceDiscovery::" << "open" << " create mdns socket fail!";
        mMdnsSocket = -1;
        return false;
    }
    mMdnsBuffer.reset(new (std::nothrow) uint8_t[kMdnsBufferSize]);
    if (!mMdnsBuffer) {
        qDebug() << "DeviceDiscovery::" << "open" << " create mdns buffer fail!";
        return false;
    }
    mActive = true;
    mMDNSMonitorActive = true;
    mMdnsThread = std::thread(&DeviceDiscovery::mdnsMonitorTask, this);
    mBeaconRun = true;
    mBeaconThread = std::thread(&DeviceDiscovery::wifiBeaconMonitorTask, this);
    mPairing = std::make_unique<libquillory::Quillory>("127.0.0.1", this);
    mSearchRun = true;
    mSearchThread = std::thread(&DeviceDiscovery::searchTask, this);
    mMulticastSocket.bind(QHostAddress(QHostAddress::AnyIPv4), mMdnsPort,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    mMulticastSocket.joinMulticastGroup(mMulticastGroup);
    QObject::connect(&mMulticastSocket, &QUdpSocket::readyRead, [this] { readPendingDatagrams(); });
    return false;
}

bool DeviceDiscovery::close() {
    Trace trace("close");
    mSearchRun = false;
    mSearchWakeUp.signalOne();
    if (mSearchThread.joinable()) mSearchThread.join();
    mPairing.reset();
    mMdnsSearch = false;
    mBeaconSearch = false;
    // Both workers are woken and joined here, so none of them can outlive the object.
    mMDNSMonitorActive = false;
    mMdnsWakeUp.signalOne();
    if (mMdnsThread.joinable()) mMdnsThread.join();
    const int sock = mMdnsSocket.exchange(-1);
    if (sock >= 0) mdns_socket_close(sock);
    mBeaconRun = false;
    mBeaconWakeUp.signalOne();
    if (mBeaconThread.joinable()) mBeaconThread.join();
    if (mDeviceListManager) mDeviceListManager->stop();
    mActive = false;
    return false;
}

void DeviceDiscovery::setCallbackFunctionHandler(DeviceDiscoveryCallbackFunctionHandler* handler) {
    mHandler = handler;
}

bool DeviceDiscovery::startSearchDevice(bool mdns, bool wifiBeacon) {
    Trace trace("startSearchDevice");
    setMDNSState(mdns);
    mBeaconSearch = wifiBeacon;
    return true;
}

bool DeviceDiscovery::stopSearchDevice() {
    Trace trace("stopSearchDevice");
    mMdnsSearch = false;
    mBeaconSearch = false;
    return false;
}

void DeviceDiscovery::setMDNSState(bool on) {
    // An idle mDNS thread starts its cycle as soon as the flag is set.
    if (!mMdnsSearch.exchange(on) && on) mMdnsWakeUp.signalOne();
}

void DeviceDiscovery::setWifiBeaconState(bool on) {
    if (!mBeaconSearch.exchange(on) && on) mBeaconWakeUp.signalOne();
}

void DeviceDiscovery::setDeviceDiscoveryUpdateReport(bool report) { mReport = report; }
void DeviceDiscovery::enableQuickReportModeOnce() { mQuickReport = true; }

void DeviceDiscovery::forceCleanDeviceList() {
    if (mDeviceListManager) mDeviceListManager->forceCleanAllDeviceInfoList();
}

std::list<std::unique_ptr<DeviceInfo>>* DeviceDiscovery::getLastDeviceList() { return &mDeviceList; }

bool DeviceDiscovery::importWifiBeaconData(std::unique_ptr<std::vector<WifiBeaconRaw>> beacons) {
    Trace trace("importWifiBeaconData");
    if (beacons)
        for (const auto& beacon : *beacons) wifiBeaconRecvCallbackFun(std::get<0>(beacon), std::get<1>(beacon));
    quickReportCheck();
    return true;
}

void DeviceDiscovery::quickReportCheck() {
    if (mQuickReport && mDeviceListManager && mDeviceListManager->getDeviceInfoListSize() > 0) {
        mQuickReport = false;
        mSearchWakeUp.signalOne();
    }
}

void DeviceDiscovery::quilloryInitializationComplete() { Trace trace("quilloryInitializationComplete"); }
void DeviceDiscovery::onPairingInfoChanged() { Trace trace("onPairingInfoChanged"); }
void DeviceDiscovery::onJsonStringsImported() { Trace trace("onJsonStringsImported"); }
void DeviceDiscovery::onColorsChanged() { Trace trace("onColorsChanged"); }

void DeviceDiscovery::onKnownDeviceListRefreshed() {
    Trace trace("onKnownDeviceListRefreshed");
    if (!mPairing) return;
    std::unique_ptr<std::list<libquillory::device_list_entry>> entries = mPairing->getDeviceList();
    if (entries) {
        qDebug() << "DeviceDiscovery::" << "onKnownDeviceListRefreshed" << "list size = " << entries->size();
        std::lock_guard<std::mutex> lock(mListMutex);
        mDeviceList.clear();
        for (const auto& entry : *entries) {
            auto info = std::make_unique<DeviceInfo>();
            info->rssi = std::get<5>(entry);
            info->pwd = std::get<6>(entry);
            info->wifiIp = QString::fromStdString(std::get<0>(entry));
            info->mdnsIp = QString::fromStdString(std::get<1>(entry));
            info->hostName = QString::fromStdString(std::get<2>(entry));
            info->ssid = QString::fromStdString(std::get<3>(entry));
            info->color1 = QString::fromUtf8(std::get<4>(entry)[0].hex);
            info->color2 = QString::fromUtf8(std::get<4>(entry)[1].hex);
            info->solution = QString::fromStdString(std::get<7>(entry));
            qDebug() << "solution = " << info->solution;
            if (std::get<7>(entry) == kOwnSolution) mDeviceList.push_back(std::move(info));
        }
    }
    qDebug() << "mDeviceList size = " << mDeviceList.size();
    DeviceDiscoveryCallbackFunctionHandler* handler = mHandler;
    if (mReport && handler) {
        std::lock_guard<std::mutex> lock(mListMutex);
        handler->searchDeviceResult(&mDeviceList);
    }
}

void DeviceDiscovery::searchTask() {
    qDebug() << "DeviceDiscovery::searchTask" << "entry";
    while (mSearchRun) {
        mSearchWakeUp.wait_for(5000);
        if (!mSearchRun) return;
        std::list<std::string> texts;
        mDeviceListManager->getDeviceList(&texts);
        if (mSearchRun) {
            qDebug() << "DeviceDiscovery::searchTask" << "device_list size = " << texts.size();
            mPairing->provideJsonStrings(texts);
        }
    }
    qDebug() << "DeviceDiscovery::searchTask" << "leave";
}

void DeviceDiscovery::wifiBeaconMonitorTask() {
    qDebug() << "DeviceDiscovery::wifiBeaconMonitorTask" << "entry";
    while (mBeaconRun) {
        DeviceDiscoveryCallbackFunctionHandler* handler = mHandler;
        if (handler && mBeaconSearch) handler->searchWifiBeaconRequest();
        mBeaconWakeUp.wait_for(5000);
    }
    qDebug() << "DeviceDiscovery::wifiBeaconMonitorTask" << "leave";
}

void DeviceDiscovery::mdnsMonitorTask() {
    qDebug() << "DeviceDiscovery::mdnsMonitorTask" << "entry";
    using namespace std::chrono;
    bool replacementFailed = false;  // logged once until a socket opens again
    auto sleepUntil = [this](system_clock::time_point until) {
        const auto now = system_clock::now();
        if (until > now && mMDNSMonitorActive)
            mMdnsWakeUp.wait_for(static_cast<uint32_t>(duration_cast<milliseconds>(until - now).count()) + 1);
    };
    while (mMDNSMonitorActive) {
        if (!mMdnsSearch) {
            mMdnsWakeUp.wait_for(1000);
            continue;
        }
        qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send!";
        const auto deadline = system_clock::now() + milliseconds(1000);
        int sock = mMdnsSocket;
        mdns_query_send(sock, mdns::kTypePtr, mServiceName.data(), mServiceName.size(), mMdnsBuffer.get(),
                        kMdnsBufferSize, false);
        if (mdns_query_send(sock, mdns::kTypePtr, mServiceName.data(), mServiceName.size(), mMdnsBuffer.get(),
                            kMdnsBufferSize, true) != 0) {
            if (!replacementFailed) qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send fail!";
            mdns_socket_close(mMdnsSocket.exchange(-1));
            const int replacement = mSeams.openMdnsSocket();
            mMdnsSocket = replacement >= 0 ? replacement : -1;
            if (replacement >= 0) {
                replacementFailed = false;
                continue;
            }
            // Without a socket every cycle would fail at once: try again once per cycle.
            if (!replacementFailed) qDebug() << "DeviceDiscovery::mdnsMonitorTask create mdns socket fail!";
            replacementFailed = true;
            sleepUntil(deadline);
            continue;
        }
        replacementFailed = false;
        if (!mMDNSMonitorActive) break;
        sleepUntil(system_clock::now() + milliseconds(100));
        for (;;) {
            if (system_clock::now() >= deadline) break;
            if (!mMDNSMonitorActive) {
                qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send mMDNSMonitorActive false!";
                break;
            }
            mdns_query_recv(sock, mMdnsBuffer.get(), kMdnsBufferSize, &DeviceDiscovery::mdnsCallbackTrampoline,
                            nullptr);
            std::this_thread::sleep_for(milliseconds(10));
        }
        quickReportCheck();
        sleepUntil(deadline);
    }
    qDebug() << "DeviceDiscovery::mdnsMonitorTask   9999" << "entry";
}

int DeviceDiscovery::mdnsCallbackTrampoline(const struct sockaddr* from, int section, uint16_t type, uint16_t rclass,
                                            uint32_t ttl, const void* data, size_t size, size_t offset,
                                            size_t length, void* user) {
    DeviceDiscovery* self = liveInstance;
    if (!self) return 0;
    return self->mdnsRecvCallbackFun(from, section, type, rclass, ttl, data, size, offset, length, user);
}

void DeviceDiscovery::storeRecord(const nlohmann::json& record, const char* logPrefix) {
    DevcieInfoRaw raw{record.dump(), std::chrono::steady_clock::now()};
    qDebug() << logPrefix << raw.json.c_str();
    if (mDeviceListManager) mDeviceListManager->importDeviceRawInfo(raw);
}

int DeviceDiscovery::mdnsRecvCallbackFun(const struct sockaddr* from, int, uint16_t type, uint16_t, uint32_t,
                                         const void* data, size_t size, size_t offset, size_t length, void*) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    addressBuffer[0] = 0;
    if (from) {
        const socklen_t fromLength = from->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (getnameinfo(from, fromLength, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            if (std::strcmp(port, "0") == 0)
                std::snprintf(addressBuffer, sizeof addressBuffer, "%s", host);
            else
                std::snprintf(addressBuffer, sizeof addressBuffer, from->sa_family == AF_INET6 ? "[%s]:%s" : "%s:%s",
                              host, port);
        }
    }
    if (type != mdns::kTypeTxt) return 0;
    const size_t pairs = mdns_record_parse_txt(data, size, offset, length, txtTable, mdns::kMaxTxtPairs);
    for (size_t i = 0; i < pairs; ++i) {
        if (txtTable[i].value.empty() || txtTable[i].key != "PAIRING_INFO") continue;
        try {
            nlohmann::json record = nlohmann::json::parse(txtTable[i].value);
            const std::string source = splitKeepingEmpty(addressBuffer, ':').front();
            qDebug() << "DeviceDiscovery::" << "mdnsRecvCallbackFun" << " unicast from:" << source.c_str();
            applyMdnsAdjustments(record, source);
            storeRecord(record, "mDNS device info (unicast) = ");
        } catch (const nlohmann::json::exception& error) {
            qDebug() << "mDNS Json string parse exception. error = " << error.what();
        }
    }
    return 0;
}

void DeviceDiscovery::readPendingDatagrams() {
    while (mMulticastSocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mMulticastSocket.receiveDatagram();
        if (datagram.senderPort() != mMdnsPort) continue;
        const QByteArray message = datagram.data();
        mdns::DnsReader reader(reinterpret_cast<const uint8_t*>(message.constData()), message.size());
        mdns::DnsHeader header;
        if (!mdns::readHeader(reader, &header) || header.questions > 1) continue;
        if (header.questions == 1 && (!reader.readName(nullptr) || !reader.skip(4))) continue;
        const uint32_t records = uint32_t(header.answers) + header.authorities + header.additionals;
        qsizetype position = static_cast<qsizetype>(reader.position());
        const std::string sender = datagram.senderAddress().toString().toStdString();
        for (uint32_t i = 0; i < records; ++i)
            if (!parseRecord(message, position, sender)) break;  // the rest cannot be located
    }
}

bool DeviceDiscovery::parseRecord(const QByteArray& message, qsizetype& position, std::string senderAddress) {
    if (position < 0) return false;
    mdns::DnsReader reader(reinterpret_cast<const uint8_t*>(message.constData()), message.size(),
                           static_cast<size_t>(position));
    if (static_cast<qsizetype>(reader.position()) != position) return false;
    mdns::DnsRecordHeader record;
    if (!mdns::readRecordHeader(reader, &record)) return false;
    bool ok = true;
    switch (record.type) {
    case mdns::kTypeA: ok = record.dataLength >= 4; break;
    case mdns::kTypePtr: ok = reader.readName(nullptr) && reader.position() <= record.end(); break;
    case mdns::kTypeAaaa: ok = record.dataLength >= 16; break;
    case mdns::kTypeSrv:
        ok = reader.skip(6) && reader.readName(nullptr) && reader.position() <= record.end();
        break;
    case mdns::kTypeNsec: {
        uint8_t window = 0;
        uint8_t bitmapLength = 0;
        ok = reader.readName(nullptr) && reader.readU8(&window) && reader.readU8(&bitmapLength) && window == 0 &&
             reader.skip(bitmapLength) && reader.position() <= record.end();
        break;
    }
    case mdns::kTypeTxt: {
        size_t at = record.dataOffset;
        while (at < record.end()) {
            const size_t stringLength = static_cast<uint8_t>(message.constData()[at]);
            ++at;
            if (stringLength > record.end() - at) {
                ok = false;
                break;
            }
            if (stringLength == 0) break;  // an empty string ends the strings of this record
            const std::string text(message.constData() + at, stringLength);
            at += stringLength;
            if (text.find('=') == std::string::npos || text.find("PAIRING_INFO") == std::string::npos) continue;
            qDebug() << "DeviceDiscovery::" << "parseRecord" << " multicast from:" << senderAddress.c_str();
            try {
                nlohmann::json object = nlohmann::json::parse(text.size() > 13 ? text.substr(13) : std::string());
                applyMdnsAdjustments(object, senderAddress);
                storeRecord(object, "mDNS device info (multicast) = ");
            } catch (const nlohmann::json::exception& error) {
                qDebug() << "mDNS Json string parse exception. error = " << error.what();
            }
        }
        break;
    }
    default: break;
    }
    if (!ok) return false;
    position = static_cast<qsizetype>(record.end());  // a record ends where its data length says
    return true;
}

std::int32_t DeviceDiscovery::wifiBeaconRecvCallbackFun(std::vector<std::uint8_t> elements, std::int32_t rssi) {
    size_t at = 0;
    while (elements.size() - at >= 2) {
        const uint8_t id = elements[at];
        size_t length = elements[at + 1];
        at += 2;
        const bool cut = length > elements.size() - at;
        if (cut) length = elements.size() - at;
        const uint8_t* data = elements.data() + at;
        at += length;
        if (id == 221 && length >= 3 && std::equal(kBeaconVendorIdentifier.begin(), kBeaconVendorIdentifier.end(), data)) {
            try {
                nlohmann::json record =
                    nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data) + 3, length - 3));
                if (!record.contains("rssi")) record["rssi"] = std::to_string(rssi);
                storeRecord(record, "Wifi Beacon device info = ");
            } catch (const nlohmann::json::exception& error) {
                qDebug() << "Wifi Beacon Json string parse exception. error = " << error.what();
            }
        }
        if (cut) break;
    }
    return 0;
}

}  // namespace Sender
