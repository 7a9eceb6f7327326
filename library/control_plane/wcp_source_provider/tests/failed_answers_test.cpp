// Requests the receiver (tools/receiver, run as a process) refuses with an error reply or leaves
// unanswered: the application hears a failed answer of the request's kind, on the session thread.
#include "feature_recorder.h"

using namespace clienttest;
using namespace wcpsourceprovider;

namespace {

// How long a request waits for its answer: the source's keepalive time-out, which must stay above
// the receiver's keepalive interval (3 s). The wait list ages its requests once a second.
constexpr uint64_t kKeepAliveMs = 1000;
constexpr uint64_t kAnswerTimeoutMs = 5000;
constexpr auto kEarliestExpiry = std::chrono::milliseconds(kAnswerTimeoutMs - 1000);

}  // namespace

class FailedAnswers : public FeatureFixture {};

// The wait list gives up on the timer thread; the application still hears of it on the session thread.
TEST_F(FailedAnswers, AnExpiryIsReportedOnTheSessionThread) {
    connectTo({"--unanswered", "Streaming.Open"}, "streamingModuleSetupOk", kKeepAliveMs, kAnswerTimeoutMs);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(source->openStreaming(3), 0);
    ASSERT_TRUE(features.waitForFeature("streamingOpenFailure", 1, std::chrono::seconds(15)));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, kEarliestExpiry);
    EXPECT_EQ(features.featureDetail("streamingOpenFailure"), "1 No reply");
    EXPECT_TRUE(features.featuresOffSessionThread().empty());
    EXPECT_EQ(features.count("disconnectResult"), 0);
}
