#include "discovery_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace discoverytest {

namespace {

int argc = 1;
char name[] = "discovery_test";
char* argv[] = {name, nullptr};

std::mutex logMutex;
struct LogLine {
    Clock::time_point at;
    std::string text;
};
std::vector<LogLine>* logLines = nullptr;

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

QCoreApplication* app() {
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return instance;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void FakeBridge::searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLast.clear();
    for (const auto& info : *list) mLast.push_back(*info);
    mResultTimes.push_back(Clock::now());
}

void FakeBridge::searchWifiBeaconRequest() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mScanTimes.push_back(Clock::now());
    }
    ++mScans;
    if (onScan) onScan();
}

int FakeBridge::results() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mResultTimes.size());
}

std::vector<DeviceInfo> FakeBridge::last() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLast;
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
    waitUntil([&] { return results() >= count; }, timeout);
    return last();
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines = new std::vector<LogLine>;
    qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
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

QueryListener::QueryListener() : mSock(openGroupSocket()) { mThread = std::thread([this] { run(); }); }

QueryListener::~QueryListener() {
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
        if (poll(&p, 1, 20) != 1) continue;
        uint8_t buffer[2048];
        const ssize_t n = recv(mSock, buffer, sizeof buffer, 0);
        if (n < 17 || buffer[2] & 0x80) continue;  // an answer, or too short to hold a question
        const auto at = Clock::now();
        std::lock_guard<std::mutex> lock(mMutex);
        mQueries.push_back({at, static_cast<uint16_t>(buffer[0] << 8 | buffer[1]),
                            static_cast<uint16_t>(buffer[n - 2] << 8 | buffer[n - 1])});
    }
}

bool AnsweringProcess::start(const std::vector<std::string>& argv, const std::string& readyText) {
    const std::string out = mDir.path() + "/output.log";
    if (!mProcess.start(argv, {}, out)) return false;
    // A responder that plays its table at start may have ended by the time it is seen ready.
    return waitUntil([&] { return readFile(out).find(readyText) != std::string::npos || !mProcess.running(); },
                     std::chrono::seconds(10)) &&
           readFile(out).find(readyText) != std::string::npos;
}

std::string AnsweringProcess::output() const { return readFile(mDir.path() + "/output.log"); }

bool startResponder(AnsweringProcess& process, const std::string& tableJson, const std::vector<std::string>& arguments) {
    const std::string table = process.folder() + "/table.json";
    std::ofstream(table) << tableJson;
    std::vector<std::string> argv = {"/usr/bin/python3", MDNS_RESPONDER, "--table", table};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return process.start(argv, "ready");
}

Bytes vendorElement(const std::string& json, const std::array<uint8_t, 3>& oui) {
    Bytes e = {221, static_cast<uint8_t>(3 + json.size()), oui[0], oui[1], oui[2]};
    e.insert(e.end(), json.begin(), json.end());
    return e;
}

std::vector<std::string> storedRecords(Sender::DeviceDiscovery& discovery) {
    std::list<std::string> texts;
    discovery.deviceListManager()->getDeviceList(&texts);
    return {texts.begin(), texts.end()};
}

}  // namespace discoverytest
