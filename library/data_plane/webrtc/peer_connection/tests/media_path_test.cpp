// Our client against a far peer on the engine alone, in one process, with a real screen (Xvfb) and
// a real sound server (a private PulseAudio whose virtual sink carries a 1 kHz tone).
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "audio_device_testing/audio_test_support.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "testing/processes.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;

namespace {

class MediaPathTest : public testing::Test {
protected:
    void start(bool withSound) {
        ASSERT_TRUE(xvfb.start(1920, 1080, 24));
        if (withSound) {
            // The tone plays into the virtual sink, whose monitor is what the sender records.
            ASSERT_TRUE(audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
            ASSERT_FALSE(pulse.pactl("load-module module-sine sink=virtual_out frequency=1000").empty());
        } else {
            pctest::noSoundServer();
        }
        factory = std::make_unique<PeerConnectionClientFactory>(&pctest::recordLine);
        ASSERT_TRUE(factory->init());
        client = factory->createPeerConnectionClient();
        client->init();
        client->setupTargetIp("127.0.0.1");
        client->registerCallback(&callback);
    }
    void TearDown() override {
        if (client) {
            client->stopStreaming();
            factory->deletePeerConnectionClient(client);
        }
        far.close();
        factory.reset();
    }
    // Offer, answer, and every candidate of each side handed to the other until ICE connects.
    bool connect(int type, int windowId = 0) {
        client->setStreamType(type, windowId, false);
        client->startStreaming();
        if (!callback.waitForOffer()) return false;
        std::string offer;
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            offer = callback.offers.back().second;
        }
        const std::string answer = far.answer(offer);
        if (answer.empty()) return false;
        client->setupSdp(answer);
        size_t ours = 0, theirs = 0;
        return pctest::waitUntil(
            [&] {
                std::vector<std::string> pending;
                {
                    std::lock_guard<std::mutex> lock(callback.mutex);
                    for (; ours < callback.candidates.size(); ++ours) pending.push_back(callback.candidates[ours].second);
                }
                for (const auto& c : pending) far.addCandidateJson(c);
                auto farCandidates = far.candidatesJson();
                for (; theirs < farCandidates.size(); ++theirs) client->setupIce(farCandidates[theirs]);
                auto s = far.iceState();
                return s == webrtc::PeerConnectionInterface::kIceConnectionConnected ||
                       s == webrtc::PeerConnectionInterface::kIceConnectionCompleted;
            },
            std::chrono::seconds(20));
    }
    // Waits for `frames` more full-size frames; true when the counters read from them advanced.
    bool counterAdvances(int frames = 20) {
        const int before = far.video.fullSizeFrames();
        if (!pctest::waitUntil([&] { return far.video.fullSizeFrames() >= before + frames; }, std::chrono::seconds(20)))
            return false;
        auto counters = far.video.counters();
        std::set<int> seen(counters.end() - frames, counters.end());
        seen.erase(0);
        return seen.size() >= size_t(frames / 3) && counters.back() > counters[counters.size() - frames];
    }
    bool toneArrives() {
        return pctest::waitUntil(
            [&] {
                const double hz = far.audio.dominantHz(1.0);
                return far.audio.rms(1.0) > 500 && hz > 995 && hz < 1005;
            },
            std::chrono::seconds(15));
    }

    sendertest::XvfbServer xvfb;
    sendertest::PulseAudioServer pulse;
    std::unique_ptr<PeerConnectionClientFactory> factory;
    PeerConnectionClient* client = nullptr;
    pctest::RecordingCallback callback;
    pctest::FarPeer far;
};

}  // namespace

TEST_F(MediaPathTest, ScreenAndToneArriveAndPauseAndSuspendStopThem) {
    start(true);
    pctest::CounterScreen screen;
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(connect(1));
    EXPECT_TRUE(counterAdvances()) << "the screen decodes at 1920x1080 with the counter advancing";
    EXPECT_TRUE(toneArrives()) << "tone at " << far.audio.dominantHz() << " Hz, rms " << far.audio.rms();

    // Paused: the tracks are disabled; the far side gets black pictures and silence.
    client->pauseProjection();
    EXPECT_TRUE(pctest::waitUntil([&] {
        auto counters = far.video.counters();
        return far.audio.rms(0.5) < 50 && !counters.empty() && counters.back() == 0;
    })) << "rms " << far.audio.rms(0.5);
    client->resumeProjection();
    EXPECT_TRUE(counterAdvances());
    EXPECT_TRUE(toneArrives());

    // Suspended: the capturer delivers nothing, the sound goes on.
    client->suspendStreaming();
    // Frames already on their way still arrive; then the picture stands still: no frame for a
    // whole second (a busy machine spaces the last ones out far beyond the 20 ms of a poll).
    int settled = -1;
    auto settledSince = std::chrono::steady_clock::now();
    EXPECT_TRUE(pctest::waitUntil([&] {
        const int now = far.video.frames();
        const auto when = std::chrono::steady_clock::now();
        if (now != settled) {
            settled = now;
            settledSince = when;
        }
        return when - settledSince >= std::chrono::seconds(1);
    }, std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // an interval with no frame is what is measured
    EXPECT_LE(far.video.frames(), settled + 2);
    EXPECT_TRUE(toneArrives());
    client->continueStreaming();
    EXPECT_TRUE(counterAdvances());
}

TEST_F(MediaPathTest, ASharedWindowDestroyedIsReportedOnce) {
    start(false);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 640, 480, 0, 0, 0xFF0000);
    XMapWindow(display, window);
    XSync(display, False);
    ASSERT_TRUE(connect(2, static_cast<int>(window)));
    ASSERT_TRUE(far.video.waitForFrames(10));
    EXPECT_EQ(callback.windowsClosed.load(), 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(pctest::waitUntil([&] { return callback.windowsClosed.load() > 0; }));
    // The capturer keeps trying; the report is not repeated.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(callback.windowsClosed.load(), 1);
    XCloseDisplay(display);
}

TEST_F(MediaPathTest, WithoutASoundServerTheScreenStillArrives) {
    start(false);
    pctest::CounterScreen screen;
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(connect(1));
    EXPECT_TRUE(counterAdvances());
    EXPECT_EQ(far.audio.rms(1.0), 0.0);
}
