// A discovery that sends its queries until it is terminated: the process under test when the wall
// clock is set back (libfaketime is preloaded into this process only, never into the test's).
#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>

#include "discovery/device_discovery.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Sender::DeviceDiscovery discovery;
    discovery.open();
    if (!discovery.isActive()) return 1;
    discovery.setMDNSState(true);
    std::puts("querying");
    std::fflush(stdout);
    for (;;) pause();
}
