#pragma once
// Finds the receivers around: mDNS answers to our own queries (unicast path), mDNS answers seen on
// the multicast group (multicast path) and receiver records from Wi-Fi beacons (beacon path) go into
// the ageing store; a search pass hands them to the known-device table every five seconds and the
// merged list, filtered to our own solution, to the UI bridge.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QSocketNotifier>

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/counting_condition.h"
#include "discovery/device_list_manager.h"
#include "known_devices/quillory.h"
#include "mdns/mdns.h"

struct DeviceInfo {
    int32_t idx = 0;
    int32_t rssi = 0;
    int32_t pwd = 0;
    QString wifiIp;
    QString mdnsIp;
    QString hostName;
    QString ssid;
    QString color1;
    QString color2;
    QString solution;
};

// Raw information elements of one scanned network, and its RSSI.
using WifiBeaconRaw = std::tuple<std::vector<std::uint8_t>, std::int32_t>;

namespace Sender {

// The organisationally unique identifier that opens the vendor element carrying a pairing record.
constexpr std::array<uint8_t, 3> kBeaconVendorIdentifier = {0x02, 0x4C, 0x57};
// The solution whose receivers this sender lists.
constexpr const char* kOwnSolution = "Lumenweave";
// The most receivers the list handed to the UI bridge holds (the strongest signals); a link full of
// forged records must not make the list page unusable.
constexpr size_t kMaxListedDevices = 64;
// The most multicast datagrams read in one turn of the event loop: the rest wait for the next turn,
// so a flood on the mDNS port cannot hold the thread that owns the socket (the UI thread).
constexpr int kMaxDatagramsPerWakeUp = 32;
// Per-record debug lines of one source path, at most this many a second; the rest are counted.
constexpr int kRecordLogLinesPerSecond = 32;

// The adjustments every mDNS record gets: "ssid" blanked, "ipaddr" (when present) set to the sender
// of the datagram, "rssi" "-100" whatever the record says (nothing was measured). Throws nlohmann::json errors (for example on an array).
void applyMdnsAdjustments(nlohmann::json& record, const std::string& sourceAddress);

class DeviceDiscovery : public libquillory::Quillory::QuilloryCallBacks {
public:
    // Implemented by the UI bridge.
    class DeviceDiscoveryCallbackFunctionHandler {
    public:
        // On the search thread, with the list mutex held: copy what is needed, keep no pointer.
        virtual void searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) = 0;
        // On the beacon thread; the scan result comes back through importWifiBeaconData.
        virtual void searchWifiBeaconRequest() = 0;
    };

    // What tests change; the product uses the defaults.
    struct Seams {
        uint16_t recordLifeTimeSeconds = 15;
        std::function<int()> openMdnsSocket = [] { return defaultOpenMdnsSocket(); };
        // Told of every record read from any path and handed to the store, with whether the store
        // kept it; on the thread of that path (the multicast path's is the one that opened discovery).
        // A flood test tells with it a record the store refused from one that never came in.
        std::function<void(const DevcieInfoRaw& record, bool stored)> recordRead;
    };

    DeviceDiscovery();
    explicit DeviceDiscovery(Seams seams);
    virtual ~DeviceDiscovery();  // closes first when still open
    DeviceDiscovery(const DeviceDiscovery&) = delete;
    DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;

    // The addresses of the receivers the user has connected to before (those with a pinned
    // certificate). Set before open; called on the search thread as it starts and before every pass.
    using KnownAddressReader = std::function<std::set<std::string>()>;
    void setKnownAddressReader(KnownAddressReader reader);

    // Call open, close and the multicast socket's events on the thread that constructed the object.
    bool open();
    bool close();  // wakes and joins every thread open started
    void setCallbackFunctionHandler(DeviceDiscoveryCallbackFunctionHandler* handler);
    bool startSearchDevice(bool mdns, bool wifiBeacon);
    bool stopSearchDevice();
    void setMDNSState(bool on);
    void setWifiBeaconState(bool on);
    void setDeviceDiscoveryUpdateReport(bool report);
    void enableQuickReportModeOnce();
    void forceCleanDeviceList();
    std::list<std::unique_ptr<DeviceInfo>>* getLastDeviceList();
    bool importWifiBeaconData(std::unique_ptr<std::vector<WifiBeaconRaw>> beacons);

    void quilloryInitializationComplete() override;
    void onPairingInfoChanged() override;
    void onKnownDeviceListRefreshed() override;
    void onJsonStringsImported() override;
    void onColorsChanged();

    // Forwards to the DeviceDiscovery given as `user`; 0 without one.
    static int mdnsCallbackTrampoline(const struct sockaddr* from, int section, uint16_t type, uint16_t rclass,
                                      uint32_t ttl, const void* data, size_t size, size_t offset, size_t length,
                                      void* user);
    int mdnsRecvCallbackFun(const struct sockaddr* from, int section, uint16_t type, uint16_t rclass, uint32_t ttl,
                            const void* data, size_t size, size_t offset, size_t length, void* user);
    void readPendingDatagrams();
    // Parses one resource record at `position` and moves it behind the record; false for a record
    // that does not fit or is malformed, after which the rest of the message is not to be read.
    bool parseRecord(const QByteArray& message, qsizetype& position, std::string senderAddress);
    std::int32_t wifiBeaconRecvCallbackFun(std::vector<std::uint8_t> elements, std::int32_t rssi);

    bool isActive() const { return mActive; }
    // The group socket's descriptor, for tests to see what waits in it (-1 when not bound).
    int multicastSocketDescriptor() const { return mGroupSocket; }
    // The store, for tests to read what the sources put there (null before open).
    DeviceListManager* deviceListManager() { return mDeviceListManager.get(); }

private:
    // Caps the per-record lines of one path: take() says whether a line may be written now, and
    // once a second the lines left out are reported in one line. One thread uses each.
    class LogBudget {
    public:
        explicit LogBudget(const char* path) : mPath(path) {}
        bool take();

    private:
        const char* mPath;
        std::chrono::steady_clock::time_point mWindow{};
        int mUsed = 0;
        int mLeftOut = 0;
    };

    static int defaultOpenMdnsSocket();
    void searchTask();
    void mdnsMonitorTask();
    void wifiBeaconMonitorTask();
    void quickReportCheck();
    void storeRecord(const nlohmann::json& record, const std::string& source, bool beacon, const char* logPrefix,
                     LogBudget& budget);
    // Reads the known addresses anew and hands them to the store; the set, for tagging a pass.
    std::set<std::string> refreshKnownAddresses();
    // The pacing of the mDNS thread: waits until `until` unless close wakes it first.
    void mdnsSleepUntil(std::chrono::steady_clock::time_point until);

    Seams mSeams;
    KnownAddressReader mKnownAddressReader;
    std::unique_ptr<libquillory::Quillory> mPairing;
    std::atomic<DeviceDiscoveryCallbackFunctionHandler*> mHandler{nullptr};
    std::thread mSearchThread;
    std::atomic<bool> mSearchRun{false};
    CountingCondition mSearchWakeUp;
    std::atomic<int> mMdnsSocket{-1};
    std::thread mMdnsThread;
    std::atomic<bool> mMDNSMonitorActive{false};
    CountingCondition mMdnsWakeUp;  // idles the mDNS thread while its flag is off; close wakes it
    std::unique_ptr<uint8_t[]> mMdnsBuffer;
    static constexpr size_t kMdnsBufferSize = 2048;
    // The mDNS thread's own: the source address of the answer being read, and its TXT pairs.
    char mAddressBuffer[64] = {};
    mdns::TxtPair mTxtTable[mdns::kMaxTxtPairs];
    LogBudget mUnicastLog{"unicast"};
    LogBudget mMulticastLog{"multicast"};
    LogBudget mBeaconLog{"beacon"};
    const std::string mServiceName = "_wps_pairing._tcp.local.";
    std::thread mBeaconThread;
    std::atomic<bool> mBeaconRun{false};
    CountingCondition mBeaconWakeUp;
    std::list<std::unique_ptr<DeviceInfo>> mDeviceList;
    std::mutex mListMutex;
    std::unique_ptr<DeviceListManager> mDeviceListManager;
    std::atomic<bool> mReport{false};
    std::atomic<bool> mQuickReport{false};
    std::atomic<bool> mMdnsSearch{false};
    std::atomic<bool> mBeaconSearch{false};
    bool mActive = false;
    // Records are taken in only between open and close: a source still delivering after close
    // (a beacon scan that ends late) must not fill a stopped store.
    std::atomic<bool> mAccepting{false};
    // The multicast socket: bound to the mDNS port (shared), joined to the group, non-blocking,
    // read on the thread that opened discovery whenever its notifier says it holds a datagram.
    // The notifier is level-triggered: what one turn leaves unread wakes the next turn, so a burst
    // that fills the socket is drained over the following turns and reading never stops. (Qt's
    // own UDP socket stopped announcing datagrams for good after such a burst.)
    int mGroupSocket = -1;
    std::unique_ptr<QSocketNotifier> mGroupNotifier;
    std::vector<uint8_t> mGroupBuffer;
    QHostAddress mMulticastGroup{QStringLiteral("224.0.0.251")};
    quint16 mMdnsPort = 5353;
};

}  // namespace Sender
