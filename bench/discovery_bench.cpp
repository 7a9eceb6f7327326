// From the start of an mDNS search to the test receiver's record in discovery's store, and to the
// list handed to the UI bridge, against tools/receiver advertising itself in its own process.
// The list waits for the quick report at the end of the first 1000 ms query cycle, so about 1 s is
// the floor there; the store is reached as soon as the first answer is read.
//
// Under a flood: a host on the link sends mDNS answers from port 5353 as fast as it can while the
// thread that owns discovery's multicast socket (the UI thread in the application) runs its event
// loop; the longest time between two turns of that loop, the process's resident memory at its
// peak, and the 1-minute load average when measured.
//
// BM_RoomUnderFlood: the room list under the floods of the hostile-link tests (see below).
//
// Multicast is sent, so the benchmark runs only inside a private network namespace: started
// anywhere else it runs itself again through testing/netns-run.
#include <benchmark/benchmark.h>

#include <net/if.h>
#include <stdlib.h>
#include <unistd.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "discovery/device_discovery.h"
#include "private_network_namespace.h"
#include "discovery_test_support.h"

namespace {

using namespace discoverytest;
using Milliseconds = std::chrono::duration<double, std::milli>;

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

// The test receiver advertising "Room 1" (id "room-1") from 127.0.0.2.
bool startRoomOne(AnsweringProcess& receiver) {
    return receiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2", "--mdns-id",
                           "room-1", "--mdns-hostname", "Room 1"},
                          "listening on");
}

void BM_SearchToReceiver(benchmark::State& state) {
    AnsweringProcess receiver;
    if (!startRoomOne(receiver)) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    std::vector<double> toStored;
    std::vector<double> toList;
    for (auto _ : state) {
        LogCapture log;
        FakeBridge bridge;
        Sender::DeviceDiscovery discovery;
        discovery.setCallbackFunctionHandler(&bridge);
        discovery.open();
        discovery.setDeviceDiscoveryUpdateReport(true);
        discovery.enableQuickReportModeOnce();
        const auto start = Clock::now();
        discovery.startSearchDevice(true, false);
        const bool listed = waitUntil([&] { return bridge.results() >= 1; }, std::chrono::seconds(5));
        const auto storedAt = log.times("mDNS device info (");
        discovery.setCallbackFunctionHandler(nullptr);
        discovery.close();
        if (!listed || storedAt.empty() || bridge.last().size() != 1) {
            state.SkipWithError("the receiver was not listed");
            return;
        }
        toStored.push_back(Milliseconds(storedAt.front() - start).count());
        toList.push_back(Milliseconds(bridge.resultTimes().front() - start).count());
        state.SetIterationTime(toList.back() / 1000);
    }
    state.counters["stored_median_ms"] = percentile(toStored, 0.5);
    state.counters["stored_p95_ms"] = percentile(toStored, 0.95);
    state.counters["list_median_ms"] = percentile(toList, 0.5);
    state.counters["list_p95_ms"] = percentile(toList, 0.95);
}

BENCHMARK(BM_SearchToReceiver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Where the application's logger would write every line: formatted and written, to nowhere.
FILE* logSink = nullptr;
void sinkLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    const QByteArray line = message.toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), logSink);
    std::fputc('\n', logSink);
}

void BM_UnderFlood(benchmark::State& state) {
    logSink = std::fopen("/dev/null", "w");
    const QtMessageHandler previous = qInstallMessageHandler(sinkLine);
    std::vector<double> stalls;
    double peakResident = 0;
    double residentBefore = residentMegabytes();
    size_t largestStore = 0;
    uint64_t sent = 0;
    double load = 0;
    for (auto _ : state) {
        FakeBridge bridge;
        Sender::DeviceDiscovery discovery;
        discovery.setCallbackFunctionHandler(&bridge);
        discovery.open();
        discovery.setDeviceDiscoveryUpdateReport(true);
        discovery.startSearchDevice(true, false);
        DatagramFlood flood("127.0.0.2", 2000);
        if (!flood.start(std::chrono::seconds(8))) {
            state.SkipWithError("no flood socket");
            break;
        }
        const LoopWatch watch = watchEventLoop(std::chrono::seconds(10), [&] {
            peakResident = std::max(peakResident, residentMegabytes());
            largestStore = std::max(largestStore, discovery.deviceListManager()->getDeviceInfoListSize());
        });
        flood.stop();
        sent += flood.sent();
        double loads[1] = {0};
        if (getloadavg(loads, 1) == 1) load = loads[0];
        discovery.setCallbackFunctionHandler(nullptr);
        discovery.close();
        stalls.push_back(static_cast<double>(watch.longestGap.count()));
        state.SetIterationTime(static_cast<double>(watch.longestGap.count()) / 1000);
    }
    qInstallMessageHandler(previous);
    std::fclose(logSink);
    state.counters["longest_stall_ms"] = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = percentile(stalls, 0.5);
    state.counters["rss_before_mb"] = residentBefore;
    state.counters["rss_peak_mb"] = peakResident;
    state.counters["store_peak_records"] = static_cast<double>(largestStore);
    state.counters["datagrams_sent_per_s"] = stalls.empty() ? 0 : static_cast<double>(sent) / (8.0 * stalls.size());
    state.counters["load_1min"] = load;
}

BENCHMARK(BM_UnderFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The room list under the three floods others on the link can send, with the test receiver
// advertising "Room 1" from 127.0.0.2 and listed before the flood begins: take-over by id (85
// addresses claiming the room's id once a second), 64 forged rooms claiming strength 0 from one
// address every 5 s, and 1300 rotating addresses at 80 records a second filling the store. For
// 40 s of flood: the longest stall of the thread that reads the group socket (the GUI thread),
// the resident memory at its peak, and in how many of the passes the UI bridge was handed the
// room was listed, at its address, under its name.
void BM_RoomUnderFlood(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    AnsweringProcess receiver;
    if (!startRoomOne(receiver)) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    logSink = std::fopen("/dev/null", "w");
    const QtMessageHandler previous = qInstallMessageHandler(sinkLine);
    double stall = 0, peakResident = 0, load = 0;
    int passes = 0, listedPasses = 0;
    size_t largestStore = 0;
    uint64_t sent = 0;
    for (auto _ : state) {
        FakeBridge bridge;
        Sender::DeviceDiscovery discovery;
        openReporting(discovery, bridge);
        if (!waitUntil([&] { return roomOneListed(bridge.last()); }, std::chrono::seconds(20))) {
            state.SkipWithError("the room was not listed before the flood");
            break;
        }
        std::unique_ptr<PacedFlood> flood;
        switch (kind) {
        case 0: flood = std::make_unique<PacedFlood>(PacedFlood::takeOver("room-1"), std::chrono::seconds(1)); break;
        case 1: flood = std::make_unique<PacedFlood>(PacedFlood::hiding(), std::chrono::seconds(5), true); break;
        default:
            flood = std::make_unique<PacedFlood>(PacedFlood::rotating(), std::chrono::milliseconds(1300 * 1000 / 80));
            break;
        }
        flood->start();
        int seen = bridge.results();
        const LoopWatch watch = watchEventLoop(std::chrono::seconds(40), [&] {
            peakResident = std::max(peakResident, residentMegabytes());
            largestStore = std::max(largestStore, discovery.deviceListManager()->getDeviceInfoListSize());
            if (bridge.results() == seen) return;
            seen = bridge.results();
            ++passes;
            if (roomOneListed(bridge.last())) ++listedPasses;
        });
        flood->stop();
        sent += flood->sent();
        double loads[1] = {0};
        if (getloadavg(loads, 1) == 1) load = loads[0];
        discovery.setCallbackFunctionHandler(nullptr);
        discovery.close();
        stall = std::max(stall, static_cast<double>(watch.longestGap.count()));
        state.SetIterationTime(static_cast<double>(watch.longestGap.count()) / 1000);
    }
    qInstallMessageHandler(previous);
    std::fclose(logSink);
    state.SetLabel(kind == 0 ? "take-over by id, 85 addresses" : kind == 1 ? "64 forged rooms, strength 0"
                                                                          : "1300 rotating addresses");
    state.counters["longest_stall_ms"] = stall;
    state.counters["rss_peak_mb"] = peakResident;
    state.counters["passes"] = passes;
    state.counters["passes_with_room"] = listedPasses;
    state.counters["store_peak_records"] = static_cast<double>(largestStore);
    state.counters["flood_datagrams"] = static_cast<double>(sent);
    state.counters["load_1min"] = load;
}

BENCHMARK(BM_RoomUnderFlood)->Arg(0)->Arg(1)->Arg(2)->ArgName("flood")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchtools::runInPrivateNetworkNamespace(argc, argv, NETNS_RUN);
    app();
    std::clog.setstate(std::ios::failbit);  // the pairing library's trace of every pass
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
