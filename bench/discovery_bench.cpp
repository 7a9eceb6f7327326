// From the start of an mDNS search to the test receiver's record in discovery's store, and to the
// list handed to the UI bridge, against tools/receiver advertising itself in its own process.
// The list waits for the quick report at the end of the first 1000 ms query cycle, so about 1 s is
// the floor there; the store is reached as soon as the first answer is read.
//
// Multicast is sent, so the benchmark runs only inside a private network namespace: started
// anywhere else it runs itself again through testing/netns-run.
#include <benchmark/benchmark.h>

#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "discovery/device_discovery.h"
#include "discovery_test_support.h"

namespace {

using namespace discoverytest;
using Milliseconds = std::chrono::duration<double, std::milli>;

bool onlyLoopback() {
    struct if_nameindex* interfaces = if_nameindex();
    if (!interfaces) return false;
    bool onlyLo = true;
    for (struct if_nameindex* i = interfaces; i->if_index != 0; ++i) onlyLo = onlyLo && std::string(i->if_name) == "lo";
    if_freenameindex(interfaces);
    return onlyLo;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

void BM_SearchToReceiver(benchmark::State& state) {
    AnsweringProcess receiver;
    if (!receiver.start({RECEIVER_BINARY, "--port", "0", "--mdns", "--mdns-address", "127.0.0.2", "--mdns-id",
                         "room-1", "--mdns-hostname", "Room 1"},
                        "listening on")) {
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

}  // namespace

int main(int argc, char** argv) {
    if (!onlyLoopback()) {
        std::vector<char*> again = {const_cast<char*>(NETNS_RUN)};
        again.insert(again.end(), argv, argv + argc);
        again.push_back(nullptr);
        execv(NETNS_RUN, again.data());
        std::cerr << "cannot run " << NETNS_RUN << "\n";
        return 1;
    }
    app();
    std::clog.setstate(std::ios::failbit);  // the pairing library's trace of every pass
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
