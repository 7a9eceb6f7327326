/*
 * Narrows the pair's sent history to what came after a mark, so a test can look at one exchange
 * without the handshake before it. bringUp runs the connection and sets both marks; clearSent
 * moves them again. The frames themselves stay in the channels, and only the starting index
 * changes.
 */
#include "protocol_testing/connected_pair.h"

namespace wcptest {

namespace {

// A mark equal to the sent count gives an empty list, which lastOf turns into a null value.
std::vector<std::string> framesFrom(const QueuedChannel& channel, size_t mark) {
    std::vector<std::string> frames;
    for (size_t i = mark; i < channel.sent.size(); ++i) {
        const std::string& bytes = channel.sent[i];
        if (bytes.find("\"method\":\"keepalive\"") != std::string::npos) continue;
        frames.push_back(stripTimestamp(bytes));
    }
    return frames;
}

Json lastOf(const std::vector<std::string>& frames) {
    // Exceptions are off here, so malformed text gives a discarded value instead of a throw.
    return frames.empty() ? Json() : Json::parse(frames.back(), nullptr, false);
}

}  // namespace

bool ConnectedPair::bringUp() {
    connectAndPump();
    clearSent();
    return clientState() == wcp::StateMachine::STATE_WORK && serverState() == wcp::StateMachine::STATE_WORK;
}

void ConnectedPair::addModule(const std::string& name) {
    client->createOptionalModule(name, wcp::MODULE_SUPPORT_CLIENT);
    server->createOptionalModule(name, wcp::MODULE_SUPPORT_SERVER);
}

std::vector<std::string> ConnectedPair::clientSent() const {
    return framesFrom(const_cast<ChannelPair&>(channels).client(), mClientMark);
}

std::vector<std::string> ConnectedPair::serverSent() const {
    return framesFrom(const_cast<ChannelPair&>(channels).server(), mServerMark);
}

void ConnectedPair::clearSent() {
    mClientMark = channels.client().sent.size();
    mServerMark = channels.server().sent.size();
}

Json ConnectedPair::lastClientFrame() const { return lastOf(clientSent()); }
Json ConnectedPair::lastServerFrame() const { return lastOf(serverSent()); }

}  // namespace wcptest
