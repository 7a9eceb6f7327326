// A sender and a receiver connection in the working state over the in-memory channel pair, with one
// optional module of each side. Tests call the modules, pump the pair, read what each end sent and
// inject what a misbehaving peer might send.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/protocol.h"
#include "protocol_testing/connected_pair.h"
#include "protocol_testing/connection.h"
#include "protocol_testing/harness.h"

namespace remotetest {

namespace wcp = wirelesscollaborationprotocol;
using Json = nlohmann::json;

struct Recorded {
    std::string name;
    Json record;  // the record's fields by name
};

// Collects up-calls of one module callback interface, in order.
class Recordings {
public:
    void add(std::string name, Json record) { mCalls.push_back({std::move(name), std::move(record)}); }
    const std::vector<Recorded>& calls() const { return mCalls; }
    void clear() { mCalls.clear(); }

private:
    std::vector<Recorded> mCalls;
};

// The shared working pair, with what the remote-module tests add: frames taken since the last take
// of that end, and the id of a request the receiver never sees.
class ConnectedPair : public wcptest::ConnectedPair {
public:
    // Both engines run the whole road to the working state.
    ConnectedPair();

    void createModules(const std::string& name) { addModule(name); }
    // Forgets what is queued (the peer never sees it).
    void drop() { channels.dropQueued(); }
    // Frames each end sent since the last take of that end.
    std::vector<std::string> takeClientSent();
    std::vector<std::string> takeServerSent();
    void deliverToClient(const std::string& text) { toClient(text); }
    void deliverToServer(const std::string& text) { toServer(text); }
    // Id of the one request the client sent since the last take; it never reaches the receiver.
    int takeClientRequestId();

private:
    size_t mClientTaken = 0;
    size_t mServerTaken = 0;
};

// The outcome of one received message: exactly one up-call with that record, or (upcall empty) none.
// A non-empty log fragment must have been logged either way.
void expectOutcome(const Recordings& calls, const wcptest::FakePlatform& platform, const std::string& upcall,
                   const std::string& record, const std::string& log);

// The expected frame with "{id}" replaced by the id.
std::string withId(const std::string& pattern, int id);

}  // namespace remotetest
