// Whether the machine is online, asked on the main thread before an update check sends anything.
// The product asks Qt's network configuration manager; tests put an answer of their own (the
// manager says offline in a network namespace with only lo, although local HTTPS works there).
#pragma once

#include <memory>

namespace Sender {

class OnlineCheck {
public:
    virtual ~OnlineCheck() = default;
    // False when no network configuration is active or the system is not online.
    virtual bool online() = 0;
};

// The network configuration manager's answer, asked afresh on every call.
std::unique_ptr<OnlineCheck> makeNetworkConfigurationOnlineCheck();

}  // namespace Sender
