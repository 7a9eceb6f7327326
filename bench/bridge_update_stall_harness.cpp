// A measuring harness, run by hand: the main thread's worst stall while the bridge downloads a
// 50 MB package from the local HTTPS server (testing/https_server.py on 127.0.0.1), seen by a
// 10 ms probe timer, and the time the signature check of that package holds the main thread.
//   bridge_update_stall_harness [megabytes]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/native_ui_manager.h"
#include "testing/https_server.h"
#include "testing/processes.h"

namespace {

// Drives the bridge through a version check, a download and a signature check against a local
// server, and prints how long the main thread was kept from its event loop. The surroundings come
// first: a temporary home, a display, server routes, settings and a key pair. Only then is the
// bridge created, so it starts with all of them in place. One QEventLoop runs three times, for the
// version check, an idle baseline and the download. Online answers yes to the bridge's
// connectivity question, so the run needs no outside network.
class Online : public Sender::OnlineCheck {
public:
    bool online() override { return true; }
};

void set(const char* key, const std::string& value) {
    // XDG_CONFIG_HOME must already point into the temporary home here, or this would write to the
    // user's real settings. The sync puts each value on disk before the bridge is created.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "vorune", "sender");
    store.setValue(key, QString::fromStdString(value));
    store.sync();
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    sendertest::TempDir home{"update-bench"};
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-system-bus").c_str(), 1);
    sendertest::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    // Comes after Xvfb because it needs a display to connect to. Being declared later, it is also
    // destroyed first, while the display still exists.
    QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    sendertest::HttpsTestServer server;
    if (!server.start({}, 404)) {
        std::fprintf(stderr, "the HTTPS server did not start\n");
        return 1;
    }
    std::string package(static_cast<size_t>(megabytes) << 20, '\0');
    // Varies the bytes so that the package is not one long run of zeros. The product is shifted
    // before the cast keeps its low byte: i = 1 gives 2654435761 >> 13 = 324027, stored as 0xBB.
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 2654435761u >> 13);
    const std::string uri = "https://" + server.hostAndPort() + "/p.deb";
    server.setRoute("/p.deb", {200, package});
    server.setRoute("/p.deb.sig", {200, std::string(72, 'x')});
    // The description field is a string that itself holds JSON, hence the doubled escaping around
    // latest_ver.
    server.setRoute("/api/OTA/LatestOTAByProduct/id",
                    {200, "{\"product\":{\"description\":\"{\\\"latest_ver\\\":\\\"1.2.8\\\"}\"},\"softwares\":[{\"version\":"
                          "\"1.2.8\",\"packageFileName\":\"p.deb\",\"uri\":\"" + uri + "\"}]}"});
    set("update_server_address", "https://" + server.hostAndPort());
    set("update_product_official", "id");
    set("update_ca_file", server.caFile());
    // Any key: the check runs over the whole package before it refuses the signature.
    int rc = 0;
    sendertest::runCommand("cd '" + home.path() + "' && openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 "
                           "-out k.key 2>/dev/null && openssl pkey -in k.key -pubout -out k.pub 2>/dev/null", &rc);
    set("update_public_key_file", home.path() + "/k.pub");

    Sender::NativeUiManager bridge;
    bridge.setOnlineCheck(std::make_unique<Online>());
    QEventLoop loop;
    QObject::connect(&bridge, &Sender::NativeUiManager::upgradeResultFoundNewVersion, &loop, &QEventLoop::quit);
    // A server failure ends the wait just as a success does, so loop.exec() returns in either
    // case.
    QObject::connect(&bridge, &Sender::NativeUiManager::upgradeResultServerFail, &loop, &QEventLoop::quit);
    QObject::connect(&bridge, &Sender::NativeUiManager::upgradeResultDownloadFinished, &loop, &QEventLoop::quit);
    bridge.startCheckNewSWVersion();
    loop.exec();

    std::vector<qint64> lateness;
    QElapsedTimer clock;
    QTimer probe;
    // Any slack Qt allowed itself in firing the timer would be counted as lateness.
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        qint64 now = clock.nsecsElapsed();
        // Only the time beyond the 10 ms interval counts: a firing 63 ms after the previous one
        // records 53 ms, and one after 9 ms records 0 rather than a negative value.
        lateness.push_back(std::max<qint64>(0, now - last - 10'000'000));
        last = now;
    });
    clock.start();
    probe.start();
    // The same probe over three idle seconds first: what the machine's load alone costs.
    {
        QTimer idle;
        idle.setSingleShot(true);
        QObject::connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
        idle.start(3000);
        loop.exec();
    }
    std::vector<qint64> idleLateness;
    // The swap leaves lateness empty for the download's samples, while the probe and last simply
    // run on.
    idleLateness.swap(lateness);
    std::sort(idleLateness.begin(), idleLateness.end());
    QElapsedTimer transfer;
    transfer.start();
    bridge.startUpgradeSW(false);
    loop.exec();
    const qint64 transferMs = transfer.elapsed();
    probe.stop();

    QElapsedTimer verify;
    verify.start();
    bridge.overwriteAndRelaunch();
    const qint64 verifyMs = verify.elapsed();

    std::sort(lateness.begin(), lateness.end());
    // Picks from the sorted samples by rank and turns nanoseconds into milliseconds. With 1000
    // samples, q = 0.99 gives index 989 (0.99 * 999, cut off) and q = 1.0 the last one.
    auto at = [&](double q) { return lateness.empty() ? 0.0 : lateness[static_cast<size_t>(q * (lateness.size() - 1))] / 1e6; };
    std::printf("package %ld MB, percentage %.3f, transfer %lld ms, %zu probe firings\n", megabytes,
                bridge.getDownloadPercentage(), static_cast<long long>(transferMs), lateness.size());
    std::printf("main-thread stall: worst %.1f ms, p99 %.1f ms, median %.1f ms (target < 50 ms)\n", at(1.0), at(0.99),
                at(0.5));
    std::printf("idle, the same probe: worst %.1f ms over %zu firings\n",
                idleLateness.empty() ? 0.0 : idleLateness.back() / 1e6, idleLateness.size());
    std::printf("signature check of the package on the main thread: %lld ms\n", static_cast<long long>(verifyMs));
    return 0;
}
