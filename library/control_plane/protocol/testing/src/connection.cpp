/*
 * Wires two protocol engines to opposite ends of one channel pair and starts them on construction.
 * connectAndPump then reports the transport as connected and delivers the queued messages, replies
 * included. What each end sent is read back from its channel's history.
 */
#include "protocol_testing/connection.h"

namespace wcptest {

namespace {

std::vector<std::string> framesOf(const QueuedChannel& channel) {
    std::vector<std::string> frames;
    for (const auto& bytes : channel.sent) {
        if (bytes.find("\"method\":\"keepalive\"") != std::string::npos) continue;
        frames.push_back(stripTimestamp(bytes));
    }
    return frames;
}

}  // namespace

ConnectionPair::ConnectionPair(bool drive) {
    serverPlatform.uuid = "receiver-uuid";
    serverPlatform.name = "Room 1";
    serverPlatform.modelName = "Model X";
    client = std::make_unique<wcp::Protocol>(&clientPlatform, wcp::CLIENT);
    server = std::make_unique<wcp::Protocol>(&serverPlatform, wcp::SERVER);
    // Hosts are bound and registered before start, so an up-call raised while starting already
    // finds its protocol.
    clientHost.bind(client.get());
    serverHost.bind(server.get());
    clientHost.drive = drive;
    serverHost.drive = drive;
    client->setCallbackFunctionHandler(&clientHost);
    server->setCallbackFunctionHandler(&serverHost);
    client->start(&channels.client(), 3000, 30000, false);
    server->start(&channels.server(), 3000, 30000, false);
}

ConnectionPair::~ConnectionPair() {
    // Members are destroyed in reverse order, hosts before engines, so both engines are stopped
    // here while their hosts still exist.
    client->stop();
    server->stop();
}

void ConnectionPair::connectAndPump() {
    channels.connect();
    channels.pump();
}

std::vector<std::string> ConnectionPair::clientFrames() const { return framesOf(const_cast<ChannelPair&>(channels).client()); }
std::vector<std::string> ConnectionPair::serverFrames() const { return framesOf(const_cast<ChannelPair&>(channels).server()); }

}  // namespace wcptest
