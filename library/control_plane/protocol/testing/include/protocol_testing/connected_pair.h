// A sender and a receiver connection in the working state, with the optional modules a test asks
// for: the client side on the sender, the server side on the receiver. Messages move only when the
// test pumps. Shared by the module tests, the robustness sweep and the engine fuzzer.
#pragma once

#include <string>
#include <vector>

#include "protocol/module.h"
#include "protocol/protocol.h"
#include "protocol_testing/connection.h"

namespace wcptest {

class ConnectedPair : public ConnectionPair {
public:
    ConnectedPair() = default;

    // Runs both connections to STATE_WORK (no login code) and forgets what the handshake sent.
    // Returns false when either did not get there.
    bool bringUp();
    // Creates the named module on both connections: CLIENT on the sender, SERVER on the receiver.
    void addModule(const std::string& name);
    wcp::Module* clientModule(const std::string& name) { return client->getOptionModule(name, wcp::CLIENT); }
    wcp::Module* serverModule(const std::string& name) { return server->getOptionModule(name, wcp::SERVER); }

    size_t pump() { return channels.pump(); }
    // Frames each end sent since the last clearSent(), without timestamps and keepalives.
    std::vector<std::string> clientSent() const;
    std::vector<std::string> serverSent() const;
    void clearSent();
    // The last frame an end sent, parsed (null when it sent nothing).
    Json lastClientFrame() const;
    Json lastServerFrame() const;

    // Delivers text to an end as if the peer had sent it.
    void toClient(const std::string& text) { channels.inject(0, text); }
    void toServer(const std::string& text) { channels.inject(1, text); }

private:
    size_t mClientMark = 0;
    size_t mServerMark = 0;
};

}  // namespace wcptest
