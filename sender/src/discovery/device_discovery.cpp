/*
 * Collects receiver records from three sources into an ageing store and turns that store into the
 * list the handler is given. Answers to the mDNS thread's queries, datagrams on the multicast
 * socket and imported beacon scans all end in storeRecord. The search thread copies the store out
 * every five seconds, or sooner when signalled, and passes the records with their standing to
 * mPairing; its refresh callback rebuilds mDeviceList under mListMutex and reports it. The threads
 * use the store and mPairing without owning them, so open() makes both before the search thread
 * starts, and close() joins that thread before it drops mPairing.
 */
#include "discovery/device_discovery.h"

#include <QDebug>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "log_text/log_text.h"
#include "mdns/dns_reader.h"

namespace Sender {

namespace {

// Logs "++" when made and "--" when destroyed, so every return path of a method is covered by the
// one object at its top. Only the pointer is kept: pass a string literal.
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

// The text of a string member of `record`; empty when it is missing or no string.
std::string textOf(const nlohmann::json& record, const char* member) {
    if (!record.is_object()) return std::string();
    const auto value = record.find(member);
    return value != record.end() && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

// The window is moved on by the calls themselves, not by a timer: the count of lines left out is
// written by the first call that comes a second or more after the window began. With 40 calls
// inside one second, 32 return true and 8 are counted; the next call after that second reports the
// 8 and is itself the first of the new window. There is no lock, so each budget must stay with one
// thread.
bool DeviceDiscovery::LogBudget::take() {
    const auto now = std::chrono::steady_clock::now();
    if (now - mWindow >= std::chrono::seconds(1)) {
        if (mLeftOut > 0)
            qDebug().noquote() << "DeviceDiscovery::" << mPath << mLeftOut << "record lines left out in the last second";
        mWindow = now;
        mUsed = 0;
        mLeftOut = 0;
    }
    if (mUsed < kRecordLogLinesPerSecond) {
        ++mUsed;
        return true;
    }
    ++mLeftOut;
    return false;
}

void applyMdnsAdjustments(nlohmann::json& record, const std::string& sourceAddress) {
    // contains() is false for anything but an object, so a JSON array or number passes these two
    // lines untouched and throws at the "rssi" assignment below, inside the callers' try blocks. A
    // JSON null does not throw: the assignment makes it an object.
    if (record.contains("ssid")) record["ssid"] = "";
    if (record.contains("ipaddr")) record["ipaddr"] = sourceAddress;
    // A record's own "rssi" is only its sender's claim: over mDNS nothing was measured.
    record["rssi"] = "-100";
}

namespace {

// mDNS messages are at most 9000 bytes (RFC 6762); a longer datagram is cut and fails to parse.
constexpr size_t kMaxGroupDatagram = 9000;

// A UDP socket on `port` of every address, shared with the other mDNS listeners of the machine,
// joined to `group`; non-blocking. -1 (errno set) when it cannot be made.
int openGroupSocket(quint32 group, quint16 port) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock < 0) return -1;
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(group);
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    // The order matters: SO_REUSEADDR has to be set before bind, or the bind fails while another
    // mDNS listener holds the port. The chain stops at the first call that fails, so errno belongs
    // to that call.
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(sock, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        ::setsockopt(sock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        // close() may overwrite errno, and open() prints the reason of the failure from it.
        const int error = errno;
        ::close(sock);
        errno = error;
        return -1;
    }
    return sock;
}

}  // namespace

DeviceDiscovery::DeviceDiscovery() : DeviceDiscovery(Seams{}) {}

DeviceDiscovery::DeviceDiscovery(Seams seams) : mSeams(std::move(seams)) {}

DeviceDiscovery::~DeviceDiscovery() { close(); }

int DeviceDiscovery::defaultOpenMdnsSocket() { return mdns_socket_open_ipv4(); }

bool DeviceDiscovery::open() {
    Trace trace("open");
    if (mActive) return false;
    // A new store for each opening, so no record of an earlier session is carried over. It comes
    // before everything else because refreshKnownAddresses and all the threads use it.
    mDeviceListManager = std::make_unique<DeviceListManager>(mSeams.recordLifeTimeSeconds);
    mDeviceListManager->start();
    // Known before the first record comes: the store decides as records arrive who holds an "id"
    // and whose records stay.
    refreshKnownAddresses();
    mMdnsSocket = mSeams.openMdnsSocket();
    if (mMdnsSocket < 0) {
        qDebug() << "DeviceDiscovery::" << "open" << " create mdns socket fail!";
        mMdnsSocket = -1;
        return false;
    }
    // The nothrow form returns null when memory is short, which the check below relies on; a plain
    // new would throw instead. The mDNS thread uses this one buffer both to build its queries and
    // to read the answers.
    mMdnsBuffer.reset(new (std::nothrow) uint8_t[kMdnsBufferSize]);
    if (!mMdnsBuffer) {
        qDebug() << "DeviceDiscovery::" << "open" << " create mdns buffer fail!";
        return false;
    }
    // Each run flag is set before its thread is started: a thread that finds its flag false leaves
    // its loop at once. mAccepting is set here too, since storeRecord drops records while it is
    // false.
    mActive = true;
    mAccepting = true;
    mMDNSMonitorActive = true;
    mMdnsThread = std::thread(&DeviceDiscovery::mdnsMonitorTask, this);
    mBeaconRun = true;
    mBeaconThread = std::thread(&DeviceDiscovery::wifiBeaconMonitorTask, this);
    // Has to exist before the search thread starts, because searchTask calls it without a null
    // check. Its callbacks arrive at this object.
    mPairing = std::make_unique<libquillory::Quillory>("127.0.0.1", this);
    mSearchRun = true;
    mSearchThread = std::thread(&DeviceDiscovery::searchTask, this);
    // A failure here is only logged: discovery stays active and goes on with its own queries and
    // the beacon scans. readPendingDatagrams does nothing while the descriptor is -1.
    mGroupSocket = openGroupSocket(mMulticastGroup.toIPv4Address(), mMdnsPort);
    if (mGroupSocket >= 0) {
        mGroupBuffer.resize(kMaxGroupDatagram);
        mGroupNotifier = std::make_unique<QSocketNotifier>(mGroupSocket, QSocketNotifier::Read);
        QObject::connect(mGroupNotifier.get(), &QSocketNotifier::activated, [this] { readPendingDatagrams(); });
    } else {
        qDebug() << "DeviceDiscovery::" << "open" << " the multicast socket could not be opened:" << std::strerror(errno);
    }
    return false;
}

// Also run by the destructor, and on an object that was never opened or is closed already: threads
// are joined only when joinable, sockets closed only when not negative, and the store stopped only
// when there is one.
bool DeviceDiscovery::close() {
    Trace trace("close");
    // The multicast socket stops first: left bound, it would go on reading the group into a store
    // that is no longer aged or read.
    mAccepting = false;
    // The notifier goes before the descriptor is closed, so it never watches a number the system
    // may already have given to another file. Destroying it also ends the connection whose lambda
    // holds `this`.
    mGroupNotifier.reset();
    if (mGroupSocket >= 0) ::close(mGroupSocket);
    mGroupSocket = -1;
    // The flag is cleared before the signal, so the woken thread sees it. A signal given while the
    // thread is busy is kept for its next wait, so the join does not have to sit out the
    // five-second interval. The other two workers are stopped in the same way.
    mSearchRun = false;
    mSearchWakeUp.signalOne();
    if (mSearchThread.joinable()) mSearchThread.join();
    // Only after the join: a search pass under way may still be inside provideJsonStrings.
    mPairing.reset();
    mMdnsSearch = false;
    mBeaconSearch = false;
    // Both workers are woken and joined here, so none of them can outlive the object.
    mMDNSMonitorActive = false;
    mMdnsWakeUp.signalOne();
    if (mMdnsThread.joinable()) mMdnsThread.join();
    // The mDNS thread replaces this socket when a send fails, so the descriptor is final only once
    // that thread is joined.
    const int sock = mMdnsSocket.exchange(-1);
    if (sock >= 0) mdns_socket_close(sock);
    mBeaconRun = false;
    mBeaconWakeUp.signalOne();
    if (mBeaconThread.joinable()) mBeaconThread.join();
    if (mDeviceListManager) mDeviceListManager->stop();
    mActive = false;
    return false;
}

void DeviceDiscovery::setKnownAddressReader(KnownAddressReader reader) { mKnownAddressReader = std::move(reader); }

// Without a reader the set is empty and no source counts as known. The store must exist: open()
// calls this after making it, and the search thread runs only after that.
std::set<std::string> DeviceDiscovery::refreshKnownAddresses() {
    std::set<std::string> known;
    if (mKnownAddressReader) known = mKnownAddressReader();
    mDeviceListManager->setKnownSources(known);
    return known;
}

void DeviceDiscovery::setCallbackFunctionHandler(DeviceDiscoveryCallbackFunctionHandler* handler) {
    mHandler = handler;
}

bool DeviceDiscovery::startSearchDevice(bool mdns, bool wifiBeacon) {
    Trace trace("startSearchDevice");
    setMDNSState(mdns);
    // The flag alone is set here, so a sleeping beacon thread notices it when its five-second wait
    // ends; setWifiBeaconState(true) wakes the thread as well.
    mBeaconSearch = wifiBeacon;
    return true;
}

// Stops new queries and scan requests only. The threads and sockets stay, an mDNS cycle under way
// runs to its end, and the multicast path goes on storing what it hears.
bool DeviceDiscovery::stopSearchDevice() {
    Trace trace("stopSearchDevice");
    mMdnsSearch = false;
    mBeaconSearch = false;
    return false;
}

// exchange() gives the former value, so only a change from off to on signals. Repeated calls with
// true would otherwise pile up kept signals, each ending one later wait of the thread early.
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

// Runs on the caller's thread. A null pointer imports nothing, but a quick report still
// outstanding is checked all the same.
bool DeviceDiscovery::importWifiBeaconData(std::unique_ptr<std::vector<WifiBeaconRaw>> beacons) {
    Trace trace("importWifiBeaconData");
    if (beacons)
        for (const auto& beacon : *beacons) wifiBeaconRecvCallbackFun(std::get<0>(beacon), std::get<1>(beacon));
    quickReportCheck();
    return true;
}

// Brings the next search pass forward once, as soon as the store holds a record, instead of
// leaving it to the five-second interval. While the store is empty the request stays set, and the
// next import or mDNS cycle tries again.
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
    // Only our own solution's receivers, and of them the ones heard longest when there are more
    // than the list holds: a burst of new records cannot push a listed room out.
    std::unique_ptr<std::list<libquillory::device_list_entry>> entries = mPairing->getDeviceList(
        [](const libquillory::device_list_entry& entry) { return std::get<7>(entry) == kOwnSolution; },
        kMaxListedDevices);
    // A null result leaves the former list in place, and the report below then hands out that list
    // again. Otherwise the list is rebuilt whole, so the DeviceInfo objects of the last report are
    // destroyed here.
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
            mDeviceList.push_back(std::move(info));
        }
    }
    qDebug() << "mDeviceList size = " << mDeviceList.size();
    // Read once into a local, so the pointer that is checked is the one that is called even if
    // another thread sets a different handler in between.
    DeviceDiscoveryCallbackFunctionHandler* handler = mHandler;
    if (mReport && handler) {
        // The lock of the rebuild has been released by now; std::mutex is not recursive. For the
        // same reason the handler must not cause another refresh on this thread from within the
        // call.
        std::lock_guard<std::mutex> lock(mListMutex);
        handler->searchDeviceResult(&mDeviceList);
    }
}

void DeviceDiscovery::searchTask() {
    qDebug() << "DeviceDiscovery::searchTask" << "entry";
    while (mSearchRun) {
        // The wait comes first, so the first pass runs up to five seconds after the start unless a
        // signal shortens it. close() ends the wait too, hence the second look at the flag.
        mSearchWakeUp.wait_for(5000);
        if (!mSearchRun) return;
        // The pin file changes when the user connects somewhere new.
        const std::set<std::string> known = refreshKnownAddresses();
        std::list<DevcieInfoRaw> records;
        mDeviceListManager->getDeviceRecords(&records);
        std::list<libquillory::pairing_text> texts;
        for (DevcieInfoRaw& record : records) {
            using libquillory::standing;
            const bool beacon = record.beacon;
            const standing claim = !record.holds                                   ? standing::claimant
                                   : !beacon && known.count(record.source) > 0 ? standing::pinned_holder
                                                                               : standing::holder;
            texts.emplace_back(std::move(record.json),
                               beacon ? libquillory::record_source::beacon : libquillory::record_source::mdns, claim);
        }
        // close() may have begun while the records were gathered; the pass is then dropped. An
        // empty list is handed over like any other.
        if (mSearchRun) {
            qDebug() << "DeviceDiscovery::searchTask" << "device_list size = " << texts.size();
            mPairing->provideJsonStrings(std::move(texts));
        }
    }
    qDebug() << "DeviceDiscovery::searchTask" << "leave";
}

void DeviceDiscovery::wifiBeaconMonitorTask() {
    qDebug() << "DeviceDiscovery::wifiBeaconMonitorTask" << "entry";
    while (mBeaconRun) {
        DeviceDiscoveryCallbackFunctionHandler* handler = mHandler;
        // The request goes out before the wait, so a thread started with a handler and the search
        // on asks at once. The handler is read anew on every pass and may be set while the thread
        // runs.
        if (handler && mBeaconSearch) handler->searchWifiBeaconRequest();
        mBeaconWakeUp.wait_for(5000);
    }
    qDebug() << "DeviceDiscovery::wifiBeaconMonitorTask" << "leave";
}

void DeviceDiscovery::mdnsSleepUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    // A loop, because a wait can end early: setMDNSState signals the same object. Only the
    // deadline or a cleared mMDNSMonitorActive ends the sleep.
    for (;;) {
        const auto now = steady_clock::now();
        if (until <= now || !mMDNSMonitorActive) return;
        // The cast drops the fraction, so one millisecond is added: with 0.4 ms left the wait
        // would be 0 and the loop would spin until the deadline; with 99.6 ms left it waits 100.
        mMdnsWakeUp.wait_for(static_cast<uint32_t>(duration_cast<milliseconds>(until - now).count()) + 1);
    }
}

void DeviceDiscovery::mdnsMonitorTask() {
    qDebug() << "DeviceDiscovery::mdnsMonitorTask" << "entry";
    // The cycle runs on the steady clock: a wall clock set back would hold a deadline for as long
    // as it went back, and no query would go out meanwhile.
    using namespace std::chrono;
    // Failures are logged when they begin and when they end; every failed cycle still waits out its
    // 1000 ms, so a firewall that refuses every send (EPERM) costs one attempt a second, not a core.
    uint32_t failedCycles = 0;
    while (mMDNSMonitorActive) {
        if (!mMdnsSearch) {
            mMdnsWakeUp.wait_for(1000);
            continue;
        }
        // One cycle takes about a second: the query is sent, 100 ms are left for answers to
        // gather, then the socket is read with pauses of 10 ms until the deadline, at most about
        // 90 times.
        const auto deadline = steady_clock::now() + milliseconds(1000);
        if (failedCycles == 0) qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send!";
        // Read afresh in every cycle, because a failed cycle puts another socket in its place.
        int sock = mMdnsSocket;
        mdns_query_send(sock, mdns::kTypePtr, mServiceName.data(), mServiceName.size(), mMdnsBuffer.get(),
                        kMdnsBufferSize, false);
        // The result of this second send alone decides whether the cycle counts as failed.
        if (mdns_query_send(sock, mdns::kTypePtr, mServiceName.data(), mServiceName.size(), mMdnsBuffer.get(),
                            kMdnsBufferSize, true) != 0) {
            if (failedCycles++ == 0) qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send fail!";
            // The member is set to -1 before the old socket is closed, so it never names a closed
            // descriptor while the replacement is being opened.
            mdns_socket_close(mMdnsSocket.exchange(-1));
            const int replacement = mSeams.openMdnsSocket();
            mMdnsSocket = replacement >= 0 ? replacement : -1;
            if (replacement < 0 && failedCycles == 1)
                qDebug() << "DeviceDiscovery::mdnsMonitorTask create mdns socket fail!";
            mdnsSleepUntil(deadline);
            continue;
        }
        if (failedCycles > 0) {
            qDebug() << "DeviceDiscovery::mdnsMonitorTask queries go out again after" << failedCycles
                     << "failed cycles";
            failedCycles = 0;
        }
        if (!mMDNSMonitorActive) break;
        mdnsSleepUntil(steady_clock::now() + milliseconds(100));
        for (;;) {
            if (steady_clock::now() >= deadline) break;
            if (!mMDNSMonitorActive) {
                qDebug() << "DeviceDiscovery::mdnsMonitorTask mdns_query_send mMDNSMonitorActive false!";
                break;
            }
            mdns_query_recv(sock, mMdnsBuffer.get(), kMdnsBufferSize, &DeviceDiscovery::mdnsCallbackTrampoline, this);
            std::this_thread::sleep_for(milliseconds(10));
        }
        quickReportCheck();
        mdnsSleepUntil(deadline);
    }
    qDebug() << "DeviceDiscovery::mdnsMonitorTask   9999" << "entry";
}

int DeviceDiscovery::mdnsCallbackTrampoline(const struct sockaddr* from, int section, uint16_t type, uint16_t rclass,
                                            uint32_t ttl, const void* data, size_t size, size_t offset,
                                            size_t length, void* user) {
    auto* self = static_cast<DeviceDiscovery*>(user);
    if (!self) return 0;
    return self->mdnsRecvCallbackFun(from, section, type, rclass, ttl, data, size, offset, length, user);
}

// The last step of all three paths, run on the thread of each, with that path's own log budget. A
// missing "id" is stored as an empty text; the record's own "ipaddr" is passed separately only for
// beacons, whose source is not known from a datagram.
void DeviceDiscovery::storeRecord(const nlohmann::json& record, const std::string& source, bool beacon,
                                  const char* logPrefix, LogBudget& budget) {
    DevcieInfoRaw raw{record.dump(), std::chrono::steady_clock::now(), source, textOf(record, "id"), beacon,
                      beacon ? textOf(record, "ipaddr") : std::string()};
    // The compact dump escapes every control character a record may hold.
    if (budget.take()) qDebug() << logPrefix << raw.json.c_str();
    if (!mAccepting || !mDeviceListManager) return;
    if (!mSeams.recordRead) {
        mDeviceListManager->importDeviceRawInfo(std::move(raw));
        return;
    }
    // The store takes `raw` over, so the observer gets a copy made beforehand. Without an observer
    // the copy is spared.
    const DevcieInfoRaw read = raw;
    mSeams.recordRead(read, mDeviceListManager->importDeviceRawInfo(std::move(raw)));
}

int DeviceDiscovery::mdnsRecvCallbackFun(const struct sockaddr* from, int, uint16_t type, uint16_t, uint32_t,
                                         const void* data, size_t size, size_t offset, size_t length, void*) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    char* addressBuffer = mAddressBuffer;
    addressBuffer[0] = 0;
    if (from) {
        // getnameinfo wants the length that fits the address family. The numeric flags keep it
        // from looking up names, which could hold up the mDNS thread.
        const socklen_t fromLength = from->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (getnameinfo(from, fromLength, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            if (std::strcmp(port, "0") == 0)
                std::snprintf(addressBuffer, sizeof mAddressBuffer, "%s", host);
            else
                std::snprintf(addressBuffer, sizeof mAddressBuffer, from->sa_family == AF_INET6 ? "[%s]:%s" : "%s:%s",
                              host, port);
        }
    }
    if (type != mdns::kTypeTxt) return 0;
    const std::string source = splitKeepingEmpty(addressBuffer, ':').front();
    if (mDeviceListManager && !mDeviceListManager->acceptsFrom(source)) return 0;
    // The table is reused for every answer, so only the first `pairs` entries belong to this
    // record.
    const size_t pairs = mdns_record_parse_txt(data, size, offset, length, mTxtTable, mdns::kMaxTxtPairs);
    for (size_t i = 0; i < pairs; ++i) {
        if (mTxtTable[i].value.empty() || mTxtTable[i].key != "PAIRING_INFO") continue;
        // The try block covers one pair, so a malformed record does not keep the following pairs
        // from being read.
        try {
            nlohmann::json record = nlohmann::json::parse(mTxtTable[i].value);
            if (mUnicastLog.take())
                qDebug() << "DeviceDiscovery::" << "mdnsRecvCallbackFun" << " unicast from:" << source.c_str();
            applyMdnsAdjustments(record, source);
            storeRecord(record, source, false, "mDNS device info (unicast) = ", mUnicastLog);
        } catch (const nlohmann::json::exception& error) {
            if (mUnicastLog.take()) qDebug() << "mDNS Json string parse exception. error = " << error.what();
        }
    }
    return 0;
}

void DeviceDiscovery::readPendingDatagrams() {
    // At most a turn's share: the rest wakes the notifier again in a later turn, after whatever
    // else the event loop has to do.
    for (int read = 0; read < kMaxDatagramsPerWakeUp && mGroupSocket >= 0; ++read) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t size = ::recvfrom(mGroupSocket, mGroupBuffer.data(), mGroupBuffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0) {
            // An interrupted call counts towards the limit of this turn, as do the datagrams
            // dropped below; the loop is bounded whatever arrives.
            if (errno == EINTR) continue;
            return;  // EAGAIN: all read; anything else: the next wake-up tries again
        }
        if (from.sin_family != AF_INET || ntohs(from.sin_port) != mMdnsPort) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) continue;
        const std::string sender = text;
        // A sender that holds its share of the store is not read at all: that is a flood's cost.
        if (mDeviceListManager && !mDeviceListManager->acceptsFrom(sender)) continue;
        // No copy is made: `message` points into mGroupBuffer and is good only until the next
        // recvfrom. Whatever is to outlive this pass must be copied, as parseRecord does with each
        // text.
        const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(mGroupBuffer.data()),
                                                           static_cast<qsizetype>(size));
        mdns::DnsReader reader(reinterpret_cast<const uint8_t*>(message.constData()), message.size());
        mdns::DnsHeader header;
        // Only responses: a query's known answers would be taken for the querier's own records.
        if (!mdns::readHeader(reader, &header) || !mdns::isResponse(header) || header.questions > 1) continue;
        // A question is passed over as its name followed by four bytes, its type and class; the
        // records start behind it.
        if (header.questions == 1 && (!reader.readName(nullptr) || !reader.skip(4))) continue;
        // All three sections are walked, so a TXT record counts wherever the responder put it. The
        // sum is only what the message claims: the loop ends at the first record that does not
        // fit.
        const uint32_t records = uint32_t(header.answers) + header.authorities + header.additionals;
        qsizetype position = static_cast<qsizetype>(reader.position());
        for (uint32_t i = 0; i < records; ++i)
            if (!parseRecord(message, position, sender)) break;  // the rest cannot be located
    }
}

// `position` moves only on success. Records of types that are not used are checked as well, since
// a malformed one means the rest of the message cannot be relied on.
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
        // The six bytes are priority, weight and port; the target name follows and must end within
        // the record.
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
            // Compared with what is left of the record: with 10 bytes left, a string claiming 20
            // fails the record and ends the message. Strings read before it have been stored
            // already and stay.
            if (stringLength > record.end() - at) {
                ok = false;
                break;
            }
            if (stringLength == 0) break;  // an empty string ends the strings of this record
            const std::string text(message.constData() + at, stringLength);
            at += stringLength;
            if (text.find('=') == std::string::npos || text.find("PAIRING_INFO") == std::string::npos) continue;
            if (mMulticastLog.take())
                qDebug() << "DeviceDiscovery::" << "parseRecord" << " multicast from:" << senderAddress.c_str();
            try {
                // 13 is the length of "PAIRING_INFO=": from PAIRING_INFO={"id":"a"} the JSON text
                // {"id":"a"} remains. With nothing behind the equals sign, the empty text makes
                // parse throw, and the catch below logs it.
                nlohmann::json object = nlohmann::json::parse(text.size() > 13 ? text.substr(13) : std::string());
                applyMdnsAdjustments(object, senderAddress);
                storeRecord(object, senderAddress, false, "mDNS device info (multicast) = ", mMulticastLog);
            } catch (const nlohmann::json::exception& error) {
                if (mMulticastLog.take()) qDebug() << "mDNS Json string parse exception. error = " << error.what();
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
    // Each element is an id byte, a length byte and that many data bytes. `at` never passes the
    // size, so the unsigned subtraction cannot wrap; a single byte left over is ignored.
    while (elements.size() - at >= 2) {
        const uint8_t id = elements[at];
        size_t length = elements[at + 1];
        at += 2;
        // An element that claims more than is left is shortened to what is there, still looked at,
        // and ends the walk. With 10 bytes left and a length of 40, 10 are used.
        const bool cut = length > elements.size() - at;
        if (cut) length = elements.size() - at;
        const uint8_t* data = elements.data() + at;
        at += length;
        // 221 is the vendor-specific element. The length is checked first because the comparison
        // reads three bytes; the JSON text is what follows them, 37 bytes in an element of 40.
        if (id == 221 && length >= 3 && std::equal(kBeaconVendorIdentifier.begin(), kBeaconVendorIdentifier.end(), data)) {
            try {
                nlohmann::json record =
                    nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data) + 3, length - 3));
                // The strength is what our scan measured, not what the record says.
                record["rssi"] = std::to_string(rssi);
                storeRecord(record, std::string(), true, "Wifi Beacon device info = ", mBeaconLog);
            } catch (const nlohmann::json::exception& error) {
                if (mBeaconLog.take()) qDebug() << "Wifi Beacon Json string parse exception. error = " << error.what();
            }
        }
        if (cut) break;
    }
    return 0;
}

}  // namespace Sender
