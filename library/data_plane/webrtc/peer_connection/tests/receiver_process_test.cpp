// Our client against the test receiver as a process: the offer, the answer and the candidates
// travel as the control connection's streaming setup texts; the receiver decodes with the engine's
// own H.264 decoder, writes a frame log, counter-strip dumps and the sound as WAV.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "audio_device_testing/audio_test_support.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "receiver_session.h"

using namespace receivertest;
using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;

namespace {

std::vector<std::string> filesIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(dir + "/" + name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> frameSizes(const std::string& log) {
    std::vector<std::string> sizes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find(" size=");
        if (line.rfind("frame ", 0) == 0 && at != std::string::npos) sizes.push_back(line.substr(at + 6));
    }
    return sizes;
}

std::vector<int16_t> wavSamples(const std::string& bytes) {
    std::vector<int16_t> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return samples;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

double toneFrequency(const std::vector<int16_t>& samples, int rate) {
    size_t first = 0, crossings = 0, last = 0;
    while (first < samples.size() && std::abs(samples[first]) < 1000) ++first;
    for (size_t i = first + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            ++crossings;
            last = i;
        }
    }
    return crossings < 2 ? 0 : double(crossings - 1) * rate / double(last - first);
}

// Xvfb with the counter, a private sound server with the tone, the receiver, our client through it.
class ReceiverProcessTest : public testing::Test {
protected:
    void start(const std::vector<std::string>& receiverOptions) {
        ASSERT_TRUE(xvfb.start(1920, 1080, 24));
        ASSERT_TRUE(audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
        ASSERT_FALSE(pulse.pactl("load-module module-sine sink=virtual_out frequency=1000").empty());
        screen = std::make_unique<pctest::CounterScreen>();
        ASSERT_TRUE(screen->ok());
        ASSERT_TRUE(session.open(receiverOptions)) << session.receiver.output();
        factory = std::make_unique<PeerConnectionClientFactory>(&pctest::recordLine);
        ASSERT_TRUE(factory->init());
        ASSERT_TRUE(session.offer(*factory, 1));
    }

    sendertest::XvfbServer xvfb;
    sendertest::PulseAudioServer pulse;
    std::unique_ptr<pctest::CounterScreen> screen;
    std::unique_ptr<PeerConnectionClientFactory> factory;
    pctest::ReceiverSession session;  // goes before the factory
    ReceiverProcess& receiver = session.receiver;
    PeerConnectionClient*& client = session.client;
    wcp::StreamingModule*& streaming = session.streaming;
    StreamingRecorder& recorder = session.recorder;
    pctest::RecordingCallback& callback = session.callback;
    int clientId() { return session.clientId(); }
    bool until(const std::function<bool()>& condition, int ms = 20000) { return session.until(condition, ms); }
};

}  // namespace

TEST_F(ReceiverProcessTest, TheScreenAndTheToneArrive) {
    sendertest::TempDir dumps("sender-dumps");
    const std::string frameLog = receiver.dir.path() + "/frames.log";
    start({"--frame-log", frameLog, "--dump-sound", receiver.dir.path(), "--dump-frames", dumps.path(),
           "--dump-every", "5", "--dump-region", "0,0,768,48", "--dump-format", "raw"});
    // Bounds far above the time these take (two seconds): a busy machine slows the frames.
    ASSERT_TRUE(until([&] { return frameSizes(readFile(frameLog)).size() >= 60; }, 90000)) << receiver.output();
    for (const std::string& size : frameSizes(readFile(frameLog))) EXPECT_EQ(size, "1920x1080");
    std::vector<int> counters;
    for (const auto& file : filesIn(dumps.path(), ".yuv")) counters.push_back(pctest::counterOfStrip(readFile(file)));
    ASSERT_GE(counters.size(), 8u);
    EXPECT_GT(counters.back(), counters.front()) << "the drawn counter advances";
    EXPECT_GE(std::set<int>(counters.begin(), counters.end()).size(), counters.size() / 2);

    const std::string wav = receiver.dir.path() + "/sound-c" + std::to_string(clientId()) + "-s1.wav";
    // The sound starts once the recording side has started (a second or two of silence first):
    // wait for three seconds after the first loud sample.
    auto loudSeconds = [](const std::vector<int16_t>& samples) {
        size_t first = 0;
        while (first < samples.size() && std::abs(samples[first]) < 1000) ++first;
        return double(samples.size() - first) / 48000;
    };
    ASSERT_TRUE(until([&] { return loudSeconds(wavSamples(readFile(wav))) > 3.0; }, 90000)) << receiver.output();
    // Read while the sound still flows (the end of a session is concealment, not the tone): the
    // median of half-second windows over the last two seconds, after the jitter buffer settled.
    auto samples = wavSamples(readFile(wav));
    std::vector<double> windows;
    for (size_t end = samples.size() - 48000 / 4; windows.size() < 4; end -= 24000)
        windows.push_back(toneFrequency(std::vector<int16_t>(samples.begin() + (end - 24000), samples.begin() + end), 48000));
    std::sort(windows.begin(), windows.end());
    EXPECT_NEAR((windows[1] + windows[2]) / 2, 1000.0, 5.0)
        << windows[0] << " " << windows[1] << " " << windows[2] << " " << windows[3];
    client->stopStreaming();
    streaming->stop(1);
    streaming->close(1);
    EXPECT_TRUE(waitFor([&] { return recorder.calls.size() >= 3; }));
}

// Each hostile mode of the receiver: the line our client logs, and it goes on.
struct HostileCase {
    const char* name;
    std::vector<std::string> options;
    const char* line;
};
class HostileReceiver : public ReceiverProcessTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileReceiver, LeavesALogLineAndNoCrash) {
    start(GetParam().options);
    EXPECT_TRUE(until([&] { return pctest::recordedContaining(GetParam().line) > 0; })) << GetParam().line;
    // Whatever came, the client still answers and takes calls.
    client->getStats();
    EXPECT_TRUE(callback.waitForStats());
    client->pauseProjection();
    client->resumeProjection();
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileReceiver, testing::Values(
    HostileCase{"bad_answer", {"--hostile-answer", "bad"}, "Can't parse received session description message."},
    HostileCase{"refused_answer", {"--hostile-answer", "refused"}, "Set SDP Fail, ERROR:("},
    HostileCase{"wrong_shape", {"--hostile-candidates", "wrong-shape"}, "setupIce candidate dropped"},
    HostileCase{"other_address", {"--hostile-candidates", "other-address"}, "retrun by not target ip"},
    // Candidates before the answer are kept for it, not refused.
    HostileCase{"before_answer", {"--hostile-candidates", "before-answer"}, "setupIce kept until the answer is set"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });
