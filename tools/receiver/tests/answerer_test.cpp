// The receiver's media end against a plain engine peer in the sender's place: the offer goes over
// the control connection, the answer and candidates come back, the picture and the tone arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "receiver_fixture.h"
#include "test_offerer.h"

using namespace receivertest;

namespace {

// The frame log's lines of one connection: sizes in order.
std::vector<std::string> frameSizes(const std::string& log) {
    std::vector<std::string> sizes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find(" size=");
        if (line.rfind("frame ", 0) == 0 && at != std::string::npos) sizes.push_back(line.substr(at + 6));
    }
    return sizes;
}

// Mono 16-bit samples of a WAV file the receiver wrote (header of 44 bytes).
std::vector<int16_t> wavSamples(const std::string& bytes) {
    std::vector<int16_t> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return samples;
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + 40, 4);
    size = std::min<uint32_t>(size, uint32_t(bytes.size() - 44));
    samples.resize(size / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Frequency by upward zero crossings over the loud part of the recording.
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

// One streaming session of the test's sender, carried through the negotiation by pump().
struct Session {
    Session(TestSender& sender, TestOfferer& offerer, int sessionId) : sender(sender), offerer(offerer), id(sessionId) {
        streaming = dynamic_cast<wcp::StreamingModule*>(sender.protocol.getOptionModule("Streaming", wcp::CLIENT));
        streaming->setModuleFunctionHandler(&recorder);
    }
    ~Session() { streaming->setModuleFunctionHandler(nullptr); }

    bool open() {
        streaming->open(id);
        return waitFor([&] { return !recorder.calls.empty(); }) && recorder.open.isAccept;
    }
    void offer(wcp::StreamingType type = wcp::STREAMING_TYPE_SCREEN) {
        this->type = type;
        streaming->setupNotify(std::stoi(sender.protocol.getClientId()), id, type, offerer.offer(), "");
    }
    // Candidates of the offerer out, the receiver's answer and candidates in, in arrival order.
    void pump() {
        for (const std::string& candidate : offerer.takeCandidates())
            streaming->setupNotify(std::stoi(sender.protocol.getClientId()), id, type, "", candidate);
        for (; applied < recorder.setups.size(); ++applied) {
            const wcp::StreamingSetupNotificationParm& setup = recorder.setups[applied];
            std::string error;
            if (!setup.sdp.empty()) {
                answers.push_back(setup.sdp);
                if (!offerer.setAnswer(setup.sdp, &error)) answerErrors.push_back(error);
            }
            if (!setup.ice.empty() && !offerer.addCandidate(setup.ice, &error)) candidateErrors.push_back(error);
        }
    }
    bool until(const std::function<bool()>& condition, int ms = 20000) {
        return waitFor([&] {
            pump();
            return condition();
        }, ms);
    }

    TestSender& sender;
    TestOfferer& offerer;
    int id;
    wcp::StreamingModule* streaming;
    StreamingRecorder recorder;
    wcp::StreamingType type = wcp::STREAMING_TYPE_SCREEN;
    size_t applied = 0;
    std::vector<std::string> answers, answerErrors, candidateErrors;
};

TEST(TestReceiverMedia, AnswersAnOfferAndDecodesThePictureAndTheTone) {
    ReceiverProcess receiver;
    const std::string frameLog = receiver.dir.path() + "/frames.log";
    ASSERT_TRUE(receiver.start({"--frame-log", frameLog, "--dump-sound", receiver.dir.path()}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    setUpModules(sender);

    TestOfferer offerer;
    ASSERT_FALSE(offerer.offer().empty());
    Session session(sender, offerer, 1);
    ASSERT_TRUE(session.open());
    session.offer();
    ASSERT_TRUE(session.until([&] { return offerer.connected() && frameSizes(readFile(frameLog)).size() >= 60; }))
        << receiver.output();
    EXPECT_EQ(session.answers.size(), 1u);
    EXPECT_TRUE(session.answerErrors.empty()) << session.answerErrors[0];
    EXPECT_FALSE(session.recorder.candidates.empty());
    EXPECT_TRUE(session.candidateErrors.empty()) << session.candidateErrors[0];
    EXPECT_EQ(session.recorder.setup.type, wcp::STREAMING_TYPE_SCREEN);
    for (const std::string& size : frameSizes(readFile(frameLog))) ASSERT_EQ(size, "640x360");
    // The sound of two seconds at least, then the session ends and the file is complete.
    const std::string wav = receiver.dir.path() + "/sound-c1-s1.wav";
    ASSERT_TRUE(session.until([&] { return wavSamples(readFile(wav)).size() > 2 * 48000; }));
    session.streaming->stop(1);
    session.streaming->close(1);
    ASSERT_TRUE(waitFor([&] { return session.recorder.calls.size() == 4; }));
    const std::vector<int16_t> samples = wavSamples(readFile(wav));
    ASSERT_GT(samples.size(), 2u * 48000);
    EXPECT_NEAR(toneFrequency(samples, 48000), 1000.0, 5.0);
    EXPECT_NE(receiver.output().find("media client=1 session=1: receiving video"), std::string::npos);
}

}  // namespace
