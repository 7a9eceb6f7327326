#include "discovery_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace discoverytest {

namespace {

// QCoreApplication keeps references to these for its whole life, so they have static storage.
int argc = 1;
char name[] = "discovery_test";
char* argv[] = {name, nullptr};

// Guards both the pointer logLines and the vector behind it, since Qt calls the message handler on
// whichever thread logs.
std::mutex logMutex;
struct LogLine {
    Clock::time_point at;
    std::string text;
};
std::vector<LogLine>* logLines = nullptr;

// A file that does not exist yet reads as an empty string, so callers can poll for a child's
// output before the child has written anything.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// Built on the first call and never deleted, so no Qt teardown runs among the static destructors
// at exit.
QCoreApplication* app() {
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

// Looks at the condition before the deadline, so it is tested at least once even with a zero
// timeout, and once more after the last sleep. Events are processed between looks because timers
// and queued calls of the waiting thread would otherwise stand still; the short sleep keeps the
// loop from spinning.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Copies the values and neither keeps nor frees the list. The copy and its time are added under
// one lock, so entry n of mLists belongs to entry n of mResultTimes.
void FakeBridge::searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) {
    std::vector<DeviceInfo> copy;
    for (const auto& info : *list) copy.push_back(*info);
    std::lock_guard<std::mutex> lock(mMutex);
    mLists.push_back(std::move(copy));
    mResultTimes.push_back(Clock::now());
}

void FakeBridge::searchWifiBeaconRequest() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mScanTimes.push_back(Clock::now());
    }
    // Raised after the time is stored: a test that sees mScans >= 1 can read scanTimes()[0]. The
    // lock is already released, so onScan may call back into this bridge without a deadlock.
    ++mScans;
    if (onScan) onScan();
}

int FakeBridge::results() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mResultTimes.size());
}

std::vector<DeviceInfo> FakeBridge::last() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLists.empty() ? std::vector<DeviceInfo>() : mLists.back();
}

// Counts from 1: result(1) is the first list handed over. Zero, or a count not reached yet, gives
// an empty vector, which looks the same as a reported list without devices.
std::vector<DeviceInfo> FakeBridge::result(int count) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return count >= 1 && size_t(count) <= mLists.size() ? mLists[size_t(count) - 1] : std::vector<DeviceInfo>();
}

std::vector<Clock::time_point> FakeBridge::resultTimes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mResultTimes;
}

std::vector<Clock::time_point> FakeBridge::scanTimes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mScanTimes;
}

std::vector<DeviceInfo> FakeBridge::awaitResult(int count, std::chrono::milliseconds timeout) {
    // The outcome of the wait is dropped on purpose of the return value below: after a timeout,
    // result(count) is simply empty.
    waitUntil([&] { return results() >= count; }, timeout);
    return result(count);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines = new std::vector<LogLine>;
    qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    // The handler goes first, then the vector under the lock. A thread already on its way into the
    // handler either adds its line before the delete or finds the null pointer afterwards.
    qInstallMessageHandler(nullptr);
    std::lock_guard<std::mutex> lock(logMutex);
    delete logLines;
    logLines = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logLines) logLines->push_back({Clock::now(), message.toStdString()});
}

int LogCapture::count(const std::string& text) const { return static_cast<int>(lines(text).size()); }

// Matches by substring and keeps the order of arrival. Lines are only ever appended, so
// lines(t)[i] and times(t)[i] speak of the same message even if more arrive between the two calls.
std::vector<std::string> LogCapture::lines(const std::string& text) const {
    std::lock_guard<std::mutex> lock(logMutex);
    std::vector<std::string> found;
    for (const auto& line : *logLines)
        if (line.text.find(text) != std::string::npos) found.push_back(line.text);
    return found;
}

std::vector<Clock::time_point> LogCapture::times(const std::string& text) const {
    std::lock_guard<std::mutex> lock(logMutex);
    std::vector<Clock::time_point> found;
    for (const auto& line : *logLines)
        if (line.text.find(text) != std::string::npos) found.push_back(line.at);
    return found;
}

// SO_REUSEADDR has to be set before bind, as responders and other listeners in the same network
// namespace hold port 5353 too. With imr_interface left at zero the kernel picks the interface. On
// failure nothing stays open and -1 is returned.
int openGroupSocket() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(5353);
    ip_mreq group{};
    group.imr_multiaddr.s_addr = inet_addr("224.0.0.251");
    if (sock < 0 || setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(sock, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        setsockopt(sock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
        if (sock >= 0) close(sock);
        return -1;
    }
    return sock;
}

// The group is joined before the thread starts, so a query sent once the constructor has returned
// waits in the socket. The thread is started in the body, when all members it uses are built.
QueryListener::QueryListener() : mSock(openGroupSocket()) { mThread = std::thread([this] { run(); }); }

QueryListener::~QueryListener() {
    // Join before close: run() may still be polling the descriptor, and a closed number could be
    // handed to another socket meanwhile.
    mStop = true;
    mThread.join();
    close(mSock);
}

std::vector<QueryListener::Query> QueryListener::queries() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mQueries;
}

void QueryListener::run() {
    while (!mStop) {
        pollfd p{mSock, POLLIN, 0};
        // The 20 ms limit is what lets the loop notice mStop on a silent network.
        if (poll(&p, 1, 20) != 1) continue;
        uint8_t buffer[2048];
        const ssize_t n = recv(mSock, buffer, sizeof buffer, 0);
        // The smallest question takes 17 bytes: 12 of header, 1 for an empty name, 2 of type and 2
        // of class. The top bit of byte 2 marks a response.
        if (n < 17 || buffer[2] & 0x80) continue;  // an answer, or too short to hold a question
        const auto at = Clock::now();
        std::lock_guard<std::mutex> lock(mMutex);
        // The class is read from the datagram's last two bytes, which holds for a query that ends
        // with its only question. Ending in 0x80 0x01 it gives 0x8001, class 1 with the bit that
        // asks for a unicast answer.
        mQueries.push_back({at, static_cast<uint16_t>(buffer[0] << 8 | buffer[1]),
                            static_cast<uint16_t>(buffer[n - 2] << 8 | buffer[n - 1])});
    }
}

// Sends the child's output to a file and polls it for readyText, for at most ten seconds. A child
// that ends early, say over a refused option, ends the wait at once; the second read then decides,
// as the text may have been written just before the exit. After a failure output() still tells
// what the child said.
bool AnsweringProcess::start(const std::vector<std::string>& argv, const std::string& readyText,
                             const std::vector<std::string>& extraEnv) {
    const std::string out = mDir.path() + "/output.log";
    if (!mProcess.start(argv, extraEnv, out)) return false;
    // A responder that plays its table at start may have ended by the time it is seen ready.
    return waitUntil([&] { return readFile(out).find(readyText) != std::string::npos || !mProcess.running(); },
                     std::chrono::seconds(10)) &&
           readFile(out).find(readyText) != std::string::npos;
}

std::string AnsweringProcess::output() const { return readFile(mDir.path() + "/output.log"); }

bool startResponder(AnsweringProcess& process, const std::string& tableJson, const std::vector<std::string>& arguments) {
    const std::string table = process.folder() + "/table.json";
    // The temporary stream is closed at the end of this statement, so the table is complete on
    // disk before the responder starts.
    std::ofstream(table) << tableJson;
    std::vector<std::string> argv = {"/usr/bin/python3", MDNS_RESPONDER, "--table", table};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return process.start(argv, "ready");
}

Bytes vendorElement(const std::string& json, const std::array<uint8_t, 3>& oui) {
    // The length byte counts the three OUI bytes and the JSON but not the two leading bytes: 100
    // bytes of JSON give 103 in an element of 105. One byte holds it, so the JSON may be at most
    // 252 bytes long.
    Bytes e = {221, static_cast<uint8_t>(3 + json.size()), oui[0], oui[1], oui[2]};
    e.insert(e.end(), json.begin(), json.end());
    return e;
}

// Handler, report flag and quick report are all set before the search starts, so that its first
// pass can already reach the bridge.
bool openReporting(Sender::DeviceDiscovery& discovery, FakeBridge& bridge, bool beacons) {
    discovery.setCallbackFunctionHandler(&bridge);
    discovery.open();
    discovery.setDeviceDiscoveryUpdateReport(true);
    discovery.enableQuickReportModeOnce();
    discovery.startSearchDevice(true, beacons);
    return discovery.isActive();
}

// Name and address must match in the same entry: a "Room 1" listed at another address does not
// count.
bool roomOneListed(const std::vector<DeviceInfo>& listed) {
    return std::any_of(listed.begin(), listed.end(),
                       [](const DeviceInfo& d) { return d.hostName == "Room 1" && d.mdnsIp == "127.0.0.2"; });
}

std::vector<std::string> storedRecords(Sender::DeviceDiscovery& discovery) {
    std::list<std::string> texts;
    discovery.deviceListManager()->getDeviceList(&texts);
    return {texts.begin(), texts.end()};
}

namespace {

// Network byte order, high byte first: 0x8400 becomes 0x84, 0x00.
void putU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A response with one TXT answer holding `text`.
Bytes txtAnswer(const std::string& text) {
    Bytes out;
    // The header: identifier 0, flags for an authoritative response, then the counts of questions,
    // answers, authority and additional records, of which only the answers are not zero.
    for (uint16_t value : {0, 0x8400, 0, 1, 0, 0}) putU16(out, value);
    for (const char* label : {"f", "_wps_pairing", "_tcp", "local"}) {
        out.push_back(static_cast<uint8_t>(std::strlen(label)));
        out.insert(out.end(), label, label + std::strlen(label));
    }
    // The empty label that ends the name.
    out.push_back(0);
    for (uint16_t value : {16, 1, 0, 120}) putU16(out, value);  // type, class, TTL (two halves)
    // The data length includes the string's own length byte: a text of 100 bytes writes 101 here
    // and 100 below. The text must not exceed 255 bytes, the most that one TXT string holds.
    putU16(out, static_cast<uint16_t>(text.size() + 1));
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

}  // namespace

// One datagram per id, encoded ahead so that the thread only has to send. At least one id is
// needed, because the sending loop takes its index modulo their number.
DatagramFlood::DatagramFlood(std::string source, int ids) : mSource(std::move(source)) {
    for (int i = 0; i < ids; ++i) {
        const nlohmann::json record = {{"id", "flood-" + std::to_string(i)}, {"ipaddr", "192.0.2.1"},
                                       {"hostname", "Flood " + std::to_string(i)}, {"age", 5},
                                       {"solution", Sender::kOwnSolution}, {"ssid", "FloodNet"}};
        mDatagrams.push_back(txtAnswer("PAIRING_INFO=" + record.dump()));
    }
}

DatagramFlood::~DatagramFlood() { stop(); }

// Binds to port 5353 at the chosen source address, so the datagrams arrive as an mDNS responder's
// would. On false no thread runs, and stop() closes whatever socket was opened.
bool DatagramFlood::start(std::chrono::milliseconds lasting) {
    mSock = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(5353);
    from.sin_addr.s_addr = inet_addr(mSource.c_str());
    if (mSock < 0 || setsockopt(mSock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(mSock, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
        return false;
    mThread = std::thread([this, until = Clock::now() + lasting] {
        sockaddr_in group{};
        group.sin_family = AF_INET;
        group.sin_port = htons(5353);
        group.sin_addr.s_addr = inet_addr("224.0.0.251");
        for (size_t i = 0; !mStop; i = (i + 1) % mDatagrams.size()) {
            const Bytes& d = mDatagrams[i];
            if (sendto(mSock, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group) > 0) ++mSent;
            // The time is looked at only at index 0, so each round started before the deadline is
            // sent whole unless stop() cuts in. With three ids the check follows datagrams 1, 4, 7
            // and so on.
            if (i == 0 && Clock::now() >= until) break;
        }
        mDone = true;
    });
    return true;
}

// May be called twice, as the destructor does after an explicit stop. The thread is joined before
// its socket is closed. mStop stays set, so a stopped flood cannot be started again.
void DatagramFlood::stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    if (mSock >= 0) close(mSock);
    mSock = -1;
}

PacedFlood::PacedFlood(std::vector<Shot> shots, std::chrono::milliseconds period, bool burst)
    : mPeriod(period), mBurst(burst) {
    for (const Shot& shot : shots) mShots.emplace_back(shot.source, txtAnswer("PAIRING_INFO=" + shot.record.dump()));
}

PacedFlood::~PacedFlood() { stop(); }

// Sends every shot once per period for ten minutes at most: back to back followed by a pause with
// mBurst, otherwise spread evenly over the period.
void PacedFlood::start() {
    mThread = std::thread([this] {
        sockaddr_in group{};
        group.sin_family = AF_INET;
        group.sin_port = htons(5353);
        group.sin_addr.s_addr = inet_addr("224.0.0.251");
        // One socket per source address, made when it sends: a flood of a thousand addresses
        // would otherwise hold a thousand descriptors.
        auto send = [&](const std::string& source, const Bytes& datagram) {
            const int sock = socket(AF_INET, SOCK_DGRAM, 0);
            if (sock < 0) return;
            const int on = 1;
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_port = htons(5353);
            from.sin_addr.s_addr = inet_addr(source.c_str());
            if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                sendto(sock, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group) > 0)
                ++mSent;
            close(sock);
        };
        const auto end = Clock::now() + std::chrono::minutes(10);
        auto next = Clock::now();
        // In microseconds, because 1300 shots in a period of 1000 ms are 769 µs apart, which whole
        // milliseconds would round down to none. The empty case avoids a division by zero.
        const std::chrono::microseconds step =
            mShots.empty() ? std::chrono::microseconds(mPeriod) : std::chrono::microseconds(mPeriod) / int64_t(mShots.size());
        while (!mStop && Clock::now() < end) {
            for (const auto& [source, datagram] : mShots) {
                if (mStop) break;
                send(source, datagram);
                if (mBurst) continue;
                // Counted from the previous due time and not from now, so the time spent sending
                // does not add up; a late thread catches up by not waiting.
                next += step;
                std::unique_lock<std::mutex> lock(mWakeMutex);
                mWake.wait_until(lock, next, [this] { return mStop.load(); });
            }
            ++mPeriods;
            if (mBurst) {
                next += mPeriod;
                std::unique_lock<std::mutex> lock(mWakeMutex);
                mWake.wait_until(lock, next, [this] { return mStop.load(); });
            }
        }
    });
}

void PacedFlood::stop() {
    {
        // Set under the mutex of the wait: otherwise the thread could test mStop, miss the
        // notification and sleep on until its next due time.
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

std::vector<PacedFlood::Shot> PacedFlood::takeOver(const std::string& roomId, const std::string& hostname) {
    std::vector<Shot> shots;
    for (int host = 1; host <= 85; ++host)
        shots.push_back({"127.0.1." + std::to_string(host),
                         {{"id", roomId}, {"hostname", hostname}, {"ipaddr", "127.0.1." + std::to_string(host)},
                          {"age", 100000}, {"solution", Sender::kOwnSolution}, {"ssid", ""}}});
    return shots;
}

// 64 different ids from a single address, each carrying an "rssi" of "0", where the tests expect
// -100 for a receiver heard over mDNS.
std::vector<PacedFlood::Shot> PacedFlood::hiding() {
    std::vector<Shot> shots;
    for (int i = 0; i < 64; ++i)
        shots.push_back({"127.0.0.3",
                         {{"id", "decoy-" + std::to_string(i)}, {"hostname", "Decoy " + std::to_string(i)},
                          {"ipaddr", "127.0.0.3"}, {"age", 100000}, {"rssi", "0"},
                          {"solution", Sender::kOwnSolution}, {"ssid", ""}}});
    return shots;
}

std::vector<PacedFlood::Shot> PacedFlood::rotating() {
    std::vector<Shot> shots;
    for (int i = 0; i < 1300; ++i) {
        const std::string source = "127.2." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
        shots.push_back({source,
                         {{"id", "rotating-" + std::to_string(i)}, {"hostname", "Rotating " + std::to_string(i)},
                          {"ipaddr", source}, {"age", 5}, {"solution", Sender::kOwnSolution}, {"ssid", ""}}});
    }
    return shots;
}

// 32 rounds over 85 addresses, 2720 shots in all. Each of the first `claimers` addresses gives up
// one filler for a claim to roomId, in round host % 32: host 1 in round 1, host 32 in round 0,
// host 33 in round 1 again. With all 85 claiming, 2635 fillers remain.
std::vector<PacedFlood::Shot> PacedFlood::fillingTheStore(const std::string& roomId, int claimers) {
    std::vector<Shot> shots;
    for (int record = 0; record < 32; ++record) {
        for (int host = 1; host <= 85; ++host) {
            const std::string source = "127.0.1." + std::to_string(host);
            // The claims are spread over the period: each address makes its own at another moment.
            if (host <= claimers && record == host % 32) {
                shots.push_back({source,
                                 {{"id", roomId}, {"hostname", "Room 1"}, {"ipaddr", source}, {"age", 100000},
                                  {"solution", Sender::kOwnSolution}, {"ssid", ""}}});
                continue;
            }
            const std::string own = std::to_string(host) + "-" + std::to_string(record);
            shots.push_back({source,
                             {{"id", "filler-" + own}, {"hostname", "Filler " + own}, {"ipaddr", source},
                              {"age", 5}, {"solution", "Other"}, {"ssid", ""}}});
        }
    }
    return shots;
}

// Measures how long the event loop was held up: a 5 ms timer can only fire when the loop turns, so
// a slot that blocks for 80 ms shows as a gap of at least that. `last` is taken before sample()
// runs, so the time sample() needs counts towards the next gap.
LoopWatch watchEventLoop(std::chrono::milliseconds duration, const std::function<void()>& sample) {
    LoopWatch watch;
    QTimer tick;
    Clock::time_point last = Clock::now();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        watch.longestGap = std::max(watch.longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
        last = now;
        ++watch.turns;
        if (sample) sample();
    });
    tick.start(5);
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    // The stretch after the last tick counts as well; a hold-up that lasted until the loop quit
    // would otherwise go unseen.
    const auto now = Clock::now();
    watch.longestGap = std::max(watch.longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last));
    return watch;
}

}  // namespace discoverytest
