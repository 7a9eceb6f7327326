// Benchmarks that send multicast or bind the mDNS port run only inside a private network namespace:
// started anywhere else, they run themselves again through testing/netns-run.
#pragma once

#include <net/if.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace benchtools {

// Whether lo is the only interface: the namespace testing/netns-run makes.
inline bool onlyLoopback() {
    struct if_nameindex* interfaces = if_nameindex();
    if (!interfaces) return false;
    bool onlyLo = true;
    for (struct if_nameindex* i = interfaces; i->if_index != 0; ++i) onlyLo = onlyLo && std::string(i->if_name) == "lo";
    if_freenameindex(interfaces);
    return onlyLo;
}

// Returns inside such a namespace; elsewhere replaces the process by `netnsRun` running it again
// (and ends it when that cannot be).
inline void runInPrivateNetworkNamespace(int argc, char** argv, const char* netnsRun) {
    if (onlyLoopback()) return;
    std::vector<char*> again = {const_cast<char*>(netnsRun)};
    again.insert(again.end(), argv, argv + argc);
    again.push_back(nullptr);
    execv(netnsRun, again.data());
    std::cerr << "cannot run " << netnsRun << "\n";
    _exit(1);
}

}  // namespace benchtools
