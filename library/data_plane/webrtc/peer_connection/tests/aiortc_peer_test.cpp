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
    PeerConnectionClient* client = factory.createPeerConnectionClient();
    pctest::RecordingCallback callback;
    client->init();
    client->setupTargetIp("127.0.0.2");
    client->registerCallback(&callback);
    client->setStreamType(1, 0, false);
    client->startStreaming();
    ASSERT_TRUE(callback.waitForOffer());

    pctest::FarPeerProcess far;
    ASSERT_TRUE(far.start({"/usr/bin/python3", FAR_PEER_SCRIPT, "--duration", "5", "--timeout", "60",
                           "--min-video-frames", "30", "--min-audio-seconds", "3"}));
    {
        std::lock_guard<std::mutex> lock(callback.mutex);
        far.send(nlohmann::json{{"type", "offer"}, {"sdp", callback.offers.back().second}}.dump());
    }
    size_t read = 0, sent = 0;
    nlohmann::json lastReport;
    bool answered = false;
    std::string answer;
    auto pump = [&] {
        std::vector<std::string> ours;
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            for (; sent < callback.candidates.size(); ++sent) ours.push_back(callback.candidates[sent].second);
        }
        for (const auto& c : ours) far.send(c);
        auto lines = far.lines();
        for (; read < lines.size(); ++read) {
            auto message = nlohmann::json::parse(lines[read], nullptr, false);
            if (!message.is_object()) continue;
            const std::string type = message.value("type", "");
            if (type == "answer") {
                answer = message.value("sdp", "");
                client->setupSdp(answer);
                answered = true;
            } else if (type == "report") {
                lastReport = message;
            } else if (message.contains("candidate")) {
                client->setupIce(lines[read]);
            }
        }
    };
    const bool received = pctest::waitUntil(
        [&] {
            pump();
            return lastReport.is_object() && lastReport.value("video_frames", 0) >= 30 &&
                   lastReport.value("audio_samples", 0) >= 2 * lastReport.value("audio_rate", 48000);
        },
        std::chrono::seconds(45));
    EXPECT_TRUE(answered);
    ASSERT_TRUE(received) << lastReport.dump();
    // Our offer leads with Opus and names level 4.0, what the 1920x1080 capture needs; aiortc
    // answers with Opus and its own H.264 level, 3.1, so the picture comes scaled to fit it.
    {
        std::lock_guard<std::mutex> lock(callback.mutex);
        const auto offered = pctest::readSections(callback.offers.back().second);
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[0].codecs.at(0), "opus");
        EXPECT_EQ(offered[1].h264Profiles, (std::vector<std::string>{"640c28", "42e028"}));
    }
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
            pump();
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
    client->stopStreaming();
    factory.deletePeerConnectionClient(client);
}
