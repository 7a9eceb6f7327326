// A sender and a receiver connection over the in-memory channel pair, both in the working state,
// with the optional modules a test asks for: the client side on the sender, the server side on the
// receiver. Messages move only when the test pumps.
#pragma once

#include <string>

#include "protocol/module.h"
#include "protocol/protocol.h"
#include "protocol_testing/harness.h"

namespace wcptest {

class ConnectedPair {
public:
    ConnectedPair();
    ~ConnectedPair();

    // Runs both connections to STATE_WORK (no login code) and drops what the handshake left behind.
    void bringUp();
    // Creates the named module on both connections: CLIENT on the sender, SERVER on the receiver.
    void addModule(const std::string& name);
    wcp::Module* clientModule(const std::string& name) { return client.getOptionModule(name, wcp::CLIENT); }
    wcp::Module* serverModule(const std::string& name) { return server.getOptionModule(name, wcp::SERVER); }

    size_t pump() { return channels.pump(); }
    // Frames each end sent since the last clearSent(), without their timestamps.
    std::vector<std::string> clientSent() const;
    std::vector<std::string> serverSent() const;
    void clearSent();
    // The last frame an end sent, parsed.
    Json lastClientFrame() const;
    Json lastServerFrame() const;

    // Delivers text to an end as if the peer had sent it.
    void toClient(const std::string& text) { channels.inject(0, text); }
    void toServer(const std::string& text) { channels.inject(1, text); }

    FakePlatform clientPlatform;
    FakePlatform serverPlatform;
    ChannelPair channels;
    wcp::Protocol client{&clientPlatform, wcp::CLIENT};
    wcp::Protocol server{&serverPlatform, wcp::SERVER};
    RecordingHost clientHost{&client};
    RecordingHost serverHost{&server};

private:
    bool mStarted = false;
};

}  // namespace wcptest
