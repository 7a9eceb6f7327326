// An independent far peer (aiortc, on Debian's python3) answers our offer and decodes our picture
// and sound. Runs in a private network namespace holding 127.0.0.1 and 127.0.0.2: aiortc gathers
// on 127.0.0.2 only, and its candidates reach our client through setupIce.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "audio_device_testing/audio_test_support.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "far_peer_process.h"
#include "peer_test_support.h"
#include "testing/processes.h"

using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;


namespace {

// Our client sharing the screen (stream type 1) with aiortc: the offer goes to the far peer, its
// answer and candidates come back through setupSdp and setupIce, its reports are kept.
class AiortcCall {
public:
    explicit AiortcCall(PeerConnectionClientFactory& factory) : mFactory(factory) {
        client = factory.createPeerConnectionClient();
        client->init();
        client->setupTargetIp("127.0.0.2");
        client->registerCallback(&callback);
        client->setStreamType(1, 0, false);
    }
    ~AiortcCall() {
        client->stopStreaming();
        mFactory.deletePeerConnectionClient(client);
    }
    // Starts the client and hands its offer to a far peer started with these options.
    bool start(const std::vector<std::string>& options) {
        client->startStreaming();
        if (!callback.waitForOffer()) return false;
        std::vector<std::string> argv = {"/usr/bin/python3", FAR_PEER_SCRIPT};
        argv.insert(argv.end(), options.begin(), options.end());
        if (!far.start(argv)) return false;
        std::lock_guard<std::mutex> lock(callback.mutex);
        far.send(nlohmann::json{{"type", "offer"}, {"sdp", callback.offers.back().second}}.dump());
        return true;
    }
    // Our new candidates to the far peer; its answer, candidates and reports to us.
    void pump() {
        std::vector<std::string> ours;
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            for (; mSent < callback.candidates.size(); ++mSent) ours.push_back(callback.candidates[mSent].second);
        }
        for (const auto& c : ours) far.send(c);
        auto lines = far.lines();
        for (; mRead < lines.size(); ++mRead) {
            auto message = nlohmann::json::parse(lines[mRead], nullptr, false);
            if (!message.is_object()) continue;
            const std::string type = message.value("type", "");
            if (type == "answer") {
                answer = message.value("sdp", "");
                client->setupSdp(answer);
                answered = true;
            } else if (type == "report") {
                lastReport = message;
            } else if (message.contains("candidate")) {
                client->setupIce(lines[mRead]);
            }
        }
    }
    // The far peer's latest report, read from its output without applying anything (any thread).
    nlohmann::json latestReport() {
        const auto lines = far.lines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            auto message = nlohmann::json::parse(*line, nullptr, false);
            if (message.is_object() && message.value("type", "") == "report") return message;
        }
        return nlohmann::json::object();
    }

    PeerConnectionClient* client;
    pctest::RecordingCallback callback;
    pctest::FarPeerProcess far;
    bool answered = false;
    std::string answer;
    nlohmann::json lastReport;

private:
    PeerConnectionClientFactory& mFactory;
    size_t mRead = 0, mSent = 0;
};

}  // namespace

TEST(AiortcFarPeer, AnswersATypeOneOfferAndDecodesOurPictureAndSound) {
    sendertest::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(1920, 1080, 24));
    sendertest::PulseAudioServer pulse;
    ASSERT_TRUE(audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
    ASSERT_FALSE(pulse.pactl("load-module module-sine sink=virtual_out frequency=1000").empty());
    pctest::CounterScreen screen;
    ASSERT_TRUE(screen.ok());

    PeerConnectionClientFactory factory(&pctest::recordLine);
    ASSERT_TRUE(factory.init());
    AiortcCall call(factory);
    ASSERT_TRUE(call.start({"--duration", "5", "--timeout", "60", "--min-video-frames", "30", "--min-audio-seconds", "3"}));
    const nlohmann::json& lastReport = call.lastReport;
    const bool received = pctest::waitUntil(
        [&] {
            call.pump();
            return lastReport.is_object() && lastReport.value("video_frames", 0) >= 30 &&
                   lastReport.value("audio_samples", 0) >= 2 * lastReport.value("audio_rate", 48000);
        },
        std::chrono::seconds(45));
    EXPECT_TRUE(call.answered);
    ASSERT_TRUE(received) << lastReport.dump();
    // Our offer leads with Opus and names level 4.0, what the 1920x1080 capture needs; aiortc
    // answers with Opus and its own H.264 level, 3.1, so the picture comes scaled to fit it.
    {
        std::lock_guard<std::mutex> lock(call.callback.mutex);
        const auto offered = pctest::readSections(call.callback.offers.back().second);
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[0].codecs.at(0), "opus");
        EXPECT_EQ(offered[1].h264Profiles, (std::vector<std::string>{"640c28", "42e028"}));
    }
    const std::string& answer = call.answer;
    const auto answered_ = pctest::readSections(answer);
    ASSERT_EQ(answered_.size(), 2u);
    EXPECT_EQ(answered_[0].codecs.at(0), "opus") << answer;
    ASSERT_FALSE(answered_[1].h264Profiles.empty()) << answer;
    EXPECT_EQ(answered_[1].h264Profiles[0], "42e01f") << answer;
    EXPECT_EQ(lastReport.value("width", 0), 1280);
    EXPECT_EQ(lastReport.value("height", 0), 720);
    // The sound arrives decoded at 48 kHz (G.711 would give 8 kHz), with the tone over its last
    // full second.
    EXPECT_EQ(lastReport.value("audio_rate", 0), 48000);
    EXPECT_TRUE(pctest::waitUntil(
        [&] {
            call.pump();
            const double hz = lastReport.value("tone_hz", 0.0);
            return hz > 995 && hz < 1005;
        },
        std::chrono::seconds(10)))
        << lastReport.dump();
    // Applied at once, or kept until the answer was set (they may come before it).
    EXPECT_GE(pctest::recordedContaining("setupIce--") + pctest::recordedContaining("setupIce kept until the answer is set"), 1)
        << "aiortc's candidates went through setupIce";
    EXPECT_EQ(pctest::recordedContaining("Failed to apply the received candidate"), 0);
    EXPECT_EQ(pctest::recordedContaining("retrun by not target ip"), 0);
}

// On a loaded machine the engine may connect and encode before the signaling thread comes back to
// the answer it has just set. aiortc answers level 3.1 (1280x720 at 30 frames a second): no picture
// above it may reach it, not even the first. The signaling thread is held where the answer is set
// until aiortc has decoded pictures (or for 30 s at most), and what arrives there is read from the
// stream itself: the largest picture and every sequence parameter set's level.
TEST(AiortcFarPeer, TheAnsweredLevelHoldsFromTheFirstPictureWhileTheSignallingLags) {
    sendertest::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(1920, 1080, 24));
    sendertest::PulseAudioServer pulse;
    ASSERT_TRUE(audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
    pctest::CounterScreen screen;
    ASSERT_TRUE(screen.ok());

    PeerConnectionClientFactory factory(&pctest::recordLine);
    ASSERT_TRUE(factory.init());
    AiortcCall call(factory);
    std::atomic<bool> held{false};
    std::atomic<int> framesWhileHeld{0};
    call.client->setAnswerSetHookForTesting([&] {
        held = true;
        pctest::waitUntil([&] { return call.latestReport().value("video_frames", 0) >= 10; }, std::chrono::seconds(30));
        framesWhileHeld = call.latestReport().value("video_frames", 0);
    });
    ASSERT_TRUE(call.start({"--duration", "3", "--timeout", "90", "--min-video-frames", "60"}));
    const nlohmann::json& lastReport = call.lastReport;
    const bool received = pctest::waitUntil(
        [&] {
            call.pump();
            return lastReport.is_object() && lastReport.value("video_frames", 0) >= 60;
        },
        std::chrono::seconds(75));
    ASSERT_TRUE(received) << lastReport.dump();
    ASSERT_TRUE(held);
    // The hold is what this test is about: the picture flowed while the signalling waited.
    EXPECT_GE(framesWhileHeld, 10) << lastReport.dump();
    EXPECT_EQ(lastReport.value("width", 0), 1280) << lastReport.dump();
    EXPECT_EQ(lastReport.value("height", 0), 720) << lastReport.dump();
    EXPECT_LE(lastReport.value("max_width", 0), 1280) << lastReport.dump();
    EXPECT_LE(lastReport.value("max_height", 0), 720) << lastReport.dump();
    const auto levels = lastReport.value("sps_levels", std::vector<int>{});
    ASSERT_FALSE(levels.empty()) << lastReport.dump();
    for (int level : levels) EXPECT_LE(level, 31) << lastReport.dump();
}
