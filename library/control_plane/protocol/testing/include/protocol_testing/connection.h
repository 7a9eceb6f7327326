// A sender engine and a receiver engine joined by a queued channel pair, each with its own fake
// platform and recording host. The test drives time and delivery.
#pragma once

#include <memory>

#include "protocol_testing/harness.h"

namespace wcptest {

struct ConnectionPair {
    FakePlatform clientPlatform;
    FakePlatform serverPlatform;
    ChannelPair channels;
    std::unique_ptr<wcp::Protocol> client;
    std::unique_ptr<wcp::Protocol> server;
    RecordingHost clientHost;
    RecordingHost serverHost;

    // Builds both engines (client host and server host drive the road when drive is true) and
    // starts them with the sender's values: keepalive every 3000 ms, time-out 30000 ms.
    explicit ConnectionPair(bool drive = true);
    ~ConnectionPair();

    // Connects the transport and pumps until nothing is left: with driving hosts this runs the
    // whole road to the working state.
    void connectAndPump();
    wcp::StateMachine::State clientState() const { return client->getCurrentState(); }
    wcp::StateMachine::State serverState() const { return server->getCurrentState(); }
    // Frames the client sent (timestamps stripped), in order, skipping keepalives.
    std::vector<std::string> clientFrames() const;
    std::vector<std::string> serverFrames() const;
};

}  // namespace wcptest
