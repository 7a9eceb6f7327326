/*
 * Brings two connected protocol ends to the working state, then lets a test read what each end
 * sent and check the outcome of a received message. Each take returns the frames past that end's
 * counter and advances it, so frames are handed out once. A request id taken this way can fill the
 * marker in an expected frame.
 */
#include "remote_module_fixture.h"

namespace remotetest {

ConnectedPair::ConnectedPair() {
    connectAndPump();
    EXPECT_EQ(clientState(), wcp::StateMachine::STATE_WORK);
    EXPECT_EQ(serverState(), wcp::StateMachine::STATE_WORK);
}

std::vector<std::string> ConnectedPair::takeClientSent() {
    auto frames = clientFrames();
    // With 3 taken and 5 present, this copies the last two; the clamp keeps the start inside a
    // shorter list.
    std::vector<std::string> fresh(frames.begin() + static_cast<long>(std::min(mClientTaken, frames.size())), frames.end());
    mClientTaken = frames.size();
    return fresh;
}

std::vector<std::string> ConnectedPair::takeServerSent() {
    auto frames = serverFrames();
    std::vector<std::string> fresh(frames.begin() + static_cast<long>(std::min(mServerTaken, frames.size())), frames.end());
    mServerTaken = frames.size();
    return fresh;
}

int ConnectedPair::takeClientRequestId() {
    auto sent = takeClientSent();
    drop();
    EXPECT_EQ(sent.size(), 1u);
    // EXPECT_EQ does not leave the function, and back() needs a non-empty vector.
    if (sent.empty()) return -1;
    Json frame = Json::parse(sent.back());
    return frame.contains("id") && frame["id"].is_number_integer() ? frame["id"].get<int>() : -1;
}

void expectOutcome(const Recordings& calls, const wcptest::FakePlatform& platform, const std::string& upcall,
                   const std::string& record, const std::string& log) {
    if (!log.empty()) {
        EXPECT_TRUE(platform.logged(log)) << log << "\n" << platform.allLogs();
    }
    if (upcall.empty()) {
        // The streamed name is evaluated only on failure, when front() exists.
        EXPECT_TRUE(calls.calls().empty()) << calls.calls().front().name;
        return;
    }
    ASSERT_EQ(calls.calls().size(), 1u);
    EXPECT_EQ(calls.calls()[0].name, upcall);
    EXPECT_EQ(calls.calls()[0].record, Json::parse(record));
}

std::string withId(const std::string& pattern, int id) {
    std::string text = pattern;
    const std::string marker = "{id}";
    // A number never contains the marker, so searching on from the replaced spot terminates.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), std::to_string(id));
    }
    return text;
}

}  // namespace remotetest
