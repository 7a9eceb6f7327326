// The window's event loop while local services do not answer: NetworkManager's stand-in
// (python-dbusmock on a private system bus) held stopped, and a sound server that takes connections
// and never says a word. Each iteration asks the bridge, on this (the GUI) thread, what the pages
// ask of it that reaches those services (the machine's network, a room picked from the list, the
// sound device and the microphone at an accepted connection, an update check), then turns the
// event loop for 3 s: the longest stall of the loop, and the 1-minute load average when measured.
//
// The bridge opens discovery, which binds the mDNS port: the benchmark runs only inside a private
// network namespace, and started anywhere else runs itself again through testing/netns-run.
#include <benchmark/benchmark.h>

#include <net/if.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "network_manager_mock.h"
#include "private_network_namespace.h"
#include "session_test_support.h"
#include "silent_services.h"

namespace {

using namespace std::chrono_literals;

// The NetworkManager stand-in of the bridge tests, started outside a test.
class Rig : public platformtest::NetworkManagerTest {
public:
    bool start() {
        SetUp();
        startNetworkManager();
        return !mDevice.isEmpty() && !testing::Test::HasFailure();
    }
    void stop() { TearDown(); }
    pid_t networkManager() const { return mNetworkManager.pid(); }
    std::string folder() const { return mDir.path(); }
    void TestBody() override {}
};

void BM_WindowWhileLocalServicesDoNotAnswer(benchmark::State& state) {
    Rig rig;
    if (!rig.start()) {
        state.SkipWithError("the NetworkManager stand-in did not start");
        return;
    }
    std::vector<double> stalls;
    double load = 0;
    {
        Sender::NativeUiManager bridge;
        Sender::NativeUiManager::Seams seams;
        seams.dataPlane = [](Sender::LogFunction) { return std::make_unique<sessiontest::RecordingDataPlane>(); };
        seams.sessionSettingsFolder = QString::fromStdString(rig.folder() + "/pins");
        seams.wifiController = [] {
            return platformtest::makeNetworkManagerController(std::make_unique<platformtest::FixedBeacons>(), 50ms, 5s);
        };
        seams.port = 9;  // nothing listens there
        bridge.setSeams(seams);
        if (!bridge.open()) {
            state.SkipWithError("the bridge did not open");
            rig.stop();
            return;
        }
        silenttest::SilentSoundServer sound(rig.folder() + "/silent-pulse");
        setenv("PULSE_SERVER", sound.address().c_str(), 1);
        {
            silenttest::Stopped networkManager(rig.networkManager());
            for (auto _ : state) {
                const auto stall = silenttest::longestStall([&] { silenttest::askLocalServices(bridge); }, 3s);
                stalls.push_back(static_cast<double>(stall.count()));
                state.SetIterationTime(static_cast<double>(stall.count()) / 1000);
            }
            double loads[1] = {0};
            if (getloadavg(loads, 1) == 1) load = loads[0];
        }
        unsetenv("PULSE_SERVER");
        bridge.close();
    }
    rig.stop();
    state.counters["longest_stall_ms"] = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls.empty() ? 0 : stalls[stalls.size() / 2];
    state.counters["load_1min"] = load;
}

BENCHMARK(BM_WindowWhileLocalServicesDoNotAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchtools::runInPrivateNetworkNamespace(argc, argv, NETNS_RUN);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The bridge's log lines are not the benchmark's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::clog.setstate(std::ios::failbit);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
