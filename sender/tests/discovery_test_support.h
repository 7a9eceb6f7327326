// What the discovery tests share: a stand-in UI bridge, the process's debug lines, the queries on
// the group as a listener there sees them, and the processes that answer them (the test receiver,
// the scripted responder of testing/mdns_responder.py). Everything runs inside the test's private
// network namespace.
#pragma once

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "discovery/device_discovery.h"
#include "testing/processes.h"

namespace discoverytest {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

QCoreApplication* app();

// Runs this thread's Qt events (the multicast socket's reads) until `condition` holds or `timeout`
// has passed; returns the condition's last value.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The UI bridge's side of discovery: keeps each list it is handed, counts scan requests.
class FakeBridge : public Sender::DeviceDiscovery::DeviceDiscoveryCallbackFunctionHandler {
public:
    void searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) override;
    void searchWifiBeaconRequest() override;  // on the beacon thread; runs onScan when set

    int results() const;
    std::vector<DeviceInfo> last() const;
    // The count-th list (counting from 1); empty while it has not come.
    std::vector<DeviceInfo> result(int count) const;
    std::vector<Clock::time_point> resultTimes() const;
    std::vector<Clock::time_point> scanTimes() const;
    // The list of the count-th result (counting from 1), once it has come.
    std::vector<DeviceInfo> awaitResult(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::function<void()> onScan;  // set before discovery opens
    std::atomic<int> mScans{0};

private:
    mutable std::mutex mMutex;
    std::vector<std::vector<DeviceInfo>> mLists;
    std::vector<Clock::time_point> mResultTimes;
    std::vector<Clock::time_point> mScanTimes;
};

// The process's Qt debug lines while it lives (one at a time).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    int count(const std::string& text) const;  // lines holding `text`
    std::vector<std::string> lines(const std::string& text) const;
    std::vector<Clock::time_point> times(const std::string& text) const;  // when they were written

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message);
};

// A UDP socket on the mDNS port, shared, joined to the group: what every responder listens on.
int openGroupSocket();

// A listener on the mDNS port, joined to the group: the queries (not the answers) it sees.
class QueryListener {
public:
    struct Query {
        Clock::time_point at;
        uint16_t id;
        uint16_t rclass;  // of the first question
    };
    QueryListener();
    ~QueryListener();
    std::vector<Query> queries() const;

private:
    void run();
    int mSock = -1;
    std::atomic<bool> mStop{false};
    mutable std::mutex mMutex;
    std::vector<Query> mQueries;
    std::thread mThread;
};

// A process whose standard output goes to a file; start() waits for a line announcing it is ready.
class AnsweringProcess {
public:
    bool start(const std::vector<std::string>& argv, const std::string& readyText,
               const std::vector<std::string>& extraEnv = {});
    void stop() { mProcess.stop(); }
    std::string output() const;
    const std::string& folder() const { return mDir.path(); }

private:
    sendertest::TempDir mDir{"discovery-test"};
    sendertest::ChildProcess mProcess;
};

// testing/mdns_responder.py playing `tableJson` (see the script), with its extra arguments.
bool startResponder(AnsweringProcess& process, const std::string& tableJson, const std::vector<std::string>& arguments);

Bytes vendorElement(const std::string& json,
                    const std::array<uint8_t, 3>& oui = Sender::kBeaconVendorIdentifier);

// Opens `discovery` reporting to `bridge`, its first list early (the quick report), and starts an
// mDNS search (and a beacon search when asked); false when it did not open.
bool openReporting(Sender::DeviceDiscovery& discovery, FakeBridge& bridge, bool beacons = false);

// Whether "Room 1" is in `listed` at 127.0.0.2, where the floods' room answers from.
bool roomOneListed(const std::vector<DeviceInfo>& listed);

// The JSON texts in the store, in arrival order.
std::vector<std::string> storedRecords(Sender::DeviceDiscovery& discovery);

// A host on the link sending mDNS answers from `source`:5353 to the group as fast as it can, each
// holding one pairing record of its own "id" ("flood-0" to "flood-<ids - 1>", in turn), from a
// thread of its own for `lasting` or until stopped.
class DatagramFlood {
public:
    explicit DatagramFlood(std::string source = "127.0.0.2", int ids = 1000);
    ~DatagramFlood();
    bool start(std::chrono::milliseconds lasting);  // false when the socket could not be made
    void stop();
    bool running() const { return !mDone; }
    uint64_t sent() const { return mSent; }

private:
    std::string mSource;
    std::vector<Bytes> mDatagrams;
    int mSock = -1;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mDone{false};
    std::atomic<uint64_t> mSent{0};
    std::thread mThread;
};

// Hosts on the link answering on their own schedule: each shot is one mDNS answer holding `record`
// (a pairing record) sent from `source`:5353 to the group. Every `period` the whole list is sent
// once, spread evenly over the period, or all at once when `burst`; from a thread of its own until
// stopped (or for at most 10 minutes).
class PacedFlood {
public:
    struct Shot {
        std::string source;
        nlohmann::json record;
    };
    PacedFlood(std::vector<Shot> shots, std::chrono::milliseconds period, bool burst = false);
    ~PacedFlood();
    void start();
    void stop();
    uint64_t sent() const { return mSent; }
    uint64_t periods() const { return mPeriods; }

    // The three floods the room list is measured and tested under, against a receiver "Room 1"
    // whose "id" is `roomId`.
    // 85 addresses (127.0.1.1 up) each claiming `roomId` once a period with the name `hostname`
    // and a high age.
    static std::vector<Shot> takeOver(const std::string& roomId, const std::string& hostname = "Forged");
    // 64 rooms of distinct ids, claiming strength 0, from 127.0.0.3 (sent every 5 s in a burst).
    static std::vector<Shot> hiding();
    // 1300 addresses (127.2.x.y) with a record of their own each; at 80 a second, a period of 16 s.
    static std::vector<Shot> rotating();
    // 85 addresses (127.0.1.1 up) with 32 records each, every address in turn: at 4 a second each
    // (a period of 8 s), under an address's share of the store, and together more than it holds.
    // The first `claimers` of them claim `roomId` as "Room 1" in one record of their 32; the other
    // records are rooms of their own, of another solution.
    static std::vector<Shot> fillingTheStore(const std::string& roomId, int claimers);

private:
    std::vector<std::pair<std::string, Bytes>> mShots;
    std::chrono::milliseconds mPeriod;
    bool mBurst;
    std::atomic<bool> mStop{false};
    std::atomic<uint64_t> mSent{0};
    std::atomic<uint64_t> mPeriods{0};
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    std::thread mThread;
};

// Runs this thread's event loop for `duration`, as a window's would run: the longest time between
// two turns of it (a 5 ms timer marks each turn, and calls `sample`).
struct LoopWatch {
    std::chrono::milliseconds longestGap{0};
    int turns = 0;
};
LoopWatch watchEventLoop(std::chrono::milliseconds duration, const std::function<void()>& sample = {});

}  // namespace discoverytest
