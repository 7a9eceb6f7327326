// Whether the machine is online, asked on the main thread before an update check sends anything.
// The product asks Qt's network configuration manager; tests put an answer of their own (the
// manager says offline in a network namespace with only lo, although local HTTPS works there).
#pragma once

#include <QNetworkConfiguration>

#include <memory>

namespace Sender {

class OnlineCheck {
public:
    virtual ~OnlineCheck() = default;
    // False when no network configuration is active or the system is not online.
    virtual bool online() = 0;
    // The configuration the update transfers go through; an invalid one leaves Qt's own choice.
    virtual QNetworkConfiguration configuration() { return QNetworkConfiguration(); }
};

// The network configuration manager's answers. The manager asks NetworkManager, which may take
// seconds to answer: they are asked on a thread of their own and kept, so a call returns the last
// answer at once (online until the first answer says otherwise) and asks again.
std::unique_ptr<OnlineCheck> makeNetworkConfigurationOnlineCheck();

}  // namespace Sender
