// The receiver's media end against a plain engine peer in the sender's place: the offer goes over
// the control connection, the answer and candidates come back, the picture and the tone arrive.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <sstream>

#include <dirent.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "hostile_signalling.h"
#include "media_sources.h"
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
// The frequency of a tone from the median distance of its rising zero crossings after the first
// loud sample: the gaps and concealed stretches a busy machine leaves spoil a few periods, a wrong
// rate shifts them all.
double toneFrequency(const std::vector<int16_t>& samples, int rate) {
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 1000) ++first;
    std::vector<size_t> periods;
    size_t last = 0;
    for (size_t i = first + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (last != 0) periods.push_back(i - last);
            last = i;
        }
    }
    if (periods.empty()) return 0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return double(rate) / double(periods[periods.size() / 2]);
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

// A receiver with the given options, a sender logged in, and one session open for an offer.
struct Streamed {
    explicit Streamed(const std::vector<std::string>& options, const TestOfferer::Options& offererOptions = {},
                      int sessionId = 1)
        : offerer(offererOptions) {
        started = receiver.start(options);
        if (!started) return;
        sender.open(receiver);
        started = sender.reach(S::STATE_WORK);
        if (!started) return;
        setUpModules(sender);
        session = std::make_unique<Session>(sender, offerer, sessionId);
        started = !offerer.offer().empty() && session->open();
    }
    ReceiverProcess receiver;
    TestSender sender;
    TestOfferer offerer;
    std::unique_ptr<Session> session;
    bool started = false;
};

TEST(TestReceiverMedia, AnswersAnOfferAndDecodesThePictureAndTheTone) {
    sendertest::TempDir files("receiver-media");
    const std::string frameLog = files.path() + "/frames.log";
    Streamed run({"--frame-log", frameLog, "--dump-sound", files.path()});
    ASSERT_TRUE(run.started) << run.receiver.output();
    ReceiverProcess& receiver = run.receiver;
    TestOfferer& offerer = run.offerer;
    Session& session = *run.session;
    session.offer();
    ASSERT_TRUE(session.until([&] { return offerer.connected() && frameSizes(readFile(frameLog)).size() >= 60; }))
        << receiver.output();
    EXPECT_EQ(session.answers.size(), 1u);
    EXPECT_TRUE(session.answerErrors.empty()) << session.answerErrors[0];
    // The offer holds H.264 only, so the engine's own H.264 decoder made these frames.
    EXPECT_EQ(offerer.offer().find("VP8"), std::string::npos);
    EXPECT_NE(session.answers[0].find(" H264/90000"), std::string::npos) << session.answers[0];
    EXPECT_FALSE(session.recorder.candidates.empty());
    EXPECT_TRUE(session.candidateErrors.empty()) << session.candidateErrors[0];
    EXPECT_EQ(session.recorder.setup.type, wcp::STREAMING_TYPE_SCREEN);
    for (const std::string& size : frameSizes(readFile(frameLog))) ASSERT_EQ(size, "640x360");
    // Monotonic times, one clock with the sender's: each frame's is later than the one before.
    std::istringstream lines(readFile(frameLog));
    long long previous = 0;
    for (std::string line; std::getline(lines, line);) {
        const long long time = std::stoll(line.substr(line.find("time_ns=") + 8));
        EXPECT_GT(time, previous) << line;
        previous = time;
    }
    // The sound of two seconds at least, then the session ends and the file is complete.
    const std::string wav = files.path() + "/sound-c1-s1.wav";
    ASSERT_TRUE(session.until([&] { return wavSamples(readFile(wav)).size() > 2 * 48000; }));
    session.streaming->stop(1);
    session.streaming->close(1);
    ASSERT_TRUE(waitFor([&] { return session.recorder.calls.size() == 4; }));
    const std::vector<int16_t> samples = wavSamples(readFile(wav));
    ASSERT_GT(samples.size(), 2u * 48000);
    EXPECT_NEAR(toneFrequency(samples, 48000), 1000.0, 5.0);
    EXPECT_NE(receiver.output().find("media client=1 session=1: receiving video"), std::string::npos);
    // The message log keeps the descriptions but not their ICE passwords, the sender's or its own.
    const std::string log = receiver.log();
    const std::string offer = offerer.offer();
    const size_t pwd = offer.find("a=ice-pwd:") + 10;
    EXPECT_EQ(log.find(offer.substr(pwd, offer.find('\r', pwd) - pwd)), std::string::npos);
    const size_t answerPwd = session.answers[0].find("a=ice-pwd:") + 10;
    EXPECT_EQ(log.find(session.answers[0].substr(answerPwd, session.answers[0].find('\r', answerPwd) - answerPwd)), std::string::npos);
    EXPECT_NE(log.find("a=ice-pwd:******"), std::string::npos);
}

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

// The dumped pictures hold the region asked for; the counter in it advances from dump to dump.
struct DumpCase {
    const char* format;
    const char* suffix;
};
class FrameDumps : public ::testing::TestWithParam<DumpCase> {};

TEST_P(FrameDumps, HoldTheRegionEveryNthFrame) {
    sendertest::TempDir dumps("receiver-dumps");
    // The counter strip of the generated picture: 16 blocks of 16x16 along the top.
    const int width = testreceiver::kCounterBits * testreceiver::kCounterBlock, height = testreceiver::kCounterBlock;
    Streamed run({"--dump-frames", dumps.path(), "--dump-every", "10", "--dump-region",
                  "0,0," + std::to_string(width) + "," + std::to_string(height), "--dump-format", GetParam().format,
                  "--print-fps"});
    ASSERT_TRUE(run.started) << run.receiver.output();
    run.session->offer();
    ASSERT_TRUE(run.session->until([&] {
        return filesIn(dumps.path(), GetParam().suffix).size() >= 4 && run.receiver.output().find("fps client=1 session=1 ") != std::string::npos;
    })) << run.receiver.output();
    std::vector<int> counters;
    for (const std::string& path : filesIn(dumps.path(), GetParam().suffix)) {
        std::string bytes = readFile(path);
        std::vector<uint8_t> luma;
        if (std::string(GetParam().format) == "ppm") {
            const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
            ASSERT_EQ(bytes.compare(0, header.size(), header), 0) << path;
            ASSERT_EQ(bytes.size(), header.size() + size_t(width) * height * 3) << path;
            for (size_t i = header.size(); i < bytes.size(); i += 3) luma.push_back(uint8_t(bytes[i + 1]));
        } else {
            ASSERT_EQ(bytes.size(), size_t(width) * height * 3 / 2) << path;
            luma.assign(bytes.begin(), bytes.begin() + width * height);
        }
        counters.push_back(testreceiver::readCounter(luma.data(), width, width, height));
    }
    for (size_t i = 1; i < counters.size(); ++i) EXPECT_GT(counters[i], counters[i - 1]);
    // Each dump is announced with its frame's index, time and region.
    const std::string out = run.receiver.output();
    EXPECT_NE(out.find("dump client=1 session=1 index=10 time_ns="), std::string::npos) << out;
    EXPECT_NE(out.find("region=0,0," + std::to_string(width) + "," + std::to_string(height) + " file="), std::string::npos);
    EXPECT_EQ(out.find("index=5 "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameDumps, ::testing::Values(DumpCase{"ppm", ".ppm"}, DumpCase{"raw", ".yuv"}),
                         [](const auto& info) { return std::string(info.param.format); });

// Each hostile mode: the option, and what the receiver then sends in place of the real thing.
struct HostileMedia {
    const char* name;
    std::vector<std::string> options;
    std::function<bool(const Session&)> done;
    std::function<void(const Session&)> check;
};
void PrintTo(const HostileMedia& h, std::ostream* os) { *os << h.name; }
class HostileMediaReceiver : public ::testing::TestWithParam<HostileMedia> {};

TEST_P(HostileMediaReceiver, SendsWhatItSays) {
    Streamed run(GetParam().options);
    ASSERT_TRUE(run.started) << run.receiver.output();
    run.session->offer();
    ASSERT_TRUE(run.session->until([&] { return GetParam().done(*run.session); })) << run.receiver.output();
    GetParam().check(*run.session);
    EXPECT_NE(run.receiver.output().find("media client=1 session=1: sent "), std::string::npos) << run.receiver.output();
}

bool answered(const Session& s) { return !s.answers.empty(); }
bool connectedWithCandidates(const Session& s) { return !s.answers.empty() && s.offerer.connected() && !s.recorder.candidates.empty(); }

INSTANTIATE_TEST_SUITE_P(Modes, HostileMediaReceiver, ::testing::Values(
    HostileMedia{"bad_answer", {"--hostile-answer", "bad"}, answered, [](const Session& s) {
        EXPECT_EQ(s.answers[0], testreceiver::kBadAnswer);
        ASSERT_EQ(s.answerErrors.size(), 1u);
        EXPECT_EQ(s.answerErrors[0].rfind("does not parse", 0), 0u) << s.answerErrors[0];
    }},
    HostileMedia{"refused_answer", {"--hostile-answer", "refused"}, answered, [](const Session& s) {
        EXPECT_EQ(s.answers[0].rfind("v=0", 0), 0u);
        EXPECT_EQ(s.answers[0].find("a=fingerprint:"), std::string::npos);
        ASSERT_EQ(s.answerErrors.size(), 1u);
        EXPECT_EQ(s.answerErrors[0].rfind("refused", 0), 0u) << s.answerErrors[0];
    }},
    HostileMedia{"wrong_shape", {"--hostile-candidates", "wrong-shape"}, connectedWithCandidates, [](const Session& s) {
        const std::vector<std::string> wrong = testreceiver::wrongShapeCandidates();
        ASSERT_GT(s.recorder.candidates.size(), wrong.size());
        EXPECT_EQ(std::vector<std::string>(s.recorder.candidates.begin(), s.recorder.candidates.begin() + wrong.size()), wrong);
        // The real candidates follow, and the connection is made with them.
        EXPECT_EQ(s.candidateErrors.size(), wrong.size());
    }},
    HostileMedia{"other_address", {"--hostile-candidates", "other-address"},
                 [](const Session& s) { return !s.answers.empty() && !s.recorder.candidates.empty(); },
                 [](const Session& s) {
        for (const std::string& candidate : s.recorder.candidates) {
            const std::string line = nlohmann::json::parse(candidate)["candidate"];
            EXPECT_EQ(testreceiver::candidateAddress(line), "127.0.0.11") << line;
        }
    }},
    HostileMedia{"before_answer", {"--hostile-candidates", "before-answer"}, answered, [](const Session& s) {
        ASSERT_GE(s.recorder.setups.size(), 2u);
        const auto& setups = s.recorder.setups;
        EXPECT_TRUE(setups.back().ice.empty());
        EXPECT_FALSE(setups.back().sdp.empty());
        for (size_t i = 0; i + 1 < setups.size(); ++i) EXPECT_TRUE(setups[i].sdp.empty() && !setups[i].ice.empty());
        // Applied before the answer, each was refused.
        EXPECT_EQ(s.candidateErrors.size(), setups.size() - 1);
    }},
    HostileMedia{"with_answer", {"--hostile-candidates", "with-answer"}, connectedWithCandidates, [](const Session& s) {
        // One notification carries the answer and the first candidate; the others come alone.
        const auto& setups = s.recorder.setups;
        ASSERT_GE(setups.size(), 1u);
        EXPECT_EQ(setups[0].sdp.rfind("v=0", 0), 0u);
        EXPECT_FALSE(setups[0].ice.empty());
        for (size_t i = 1; i < setups.size(); ++i) EXPECT_TRUE(setups[i].sdp.empty() && !setups[i].ice.empty());
        EXPECT_TRUE(s.candidateErrors.empty());
    }},
    HostileMedia{"answer_origin", {"--answer-origin", "o=\x1b[2J FORGED"}, answered, [](const Session& s) {
        EXPECT_EQ(s.answers[0].rfind("v=0\r\no=\x1b[2J FORGED\r\ns=", 0), 0u) << s.answers[0];
        ASSERT_EQ(s.answerErrors.size(), 1u);
        EXPECT_EQ(s.answerErrors[0].rfind("does not parse", 0), 0u) << s.answerErrors[0];
    }},
    // The texts go first, as they stand; the real candidates carry the text after their foundation
    // and still make the connection.
    HostileMedia{"candidate_texts",
                 {"--candidate-send", "\x1b[2J{not JSON\nFORGED", "--candidate-send", "{}", "--candidate-foundation",
                  "\x1b[2K\x1b[1GFORGED"},
                 connectedWithCandidates, [](const Session& s) {
        ASSERT_GT(s.recorder.candidates.size(), 2u);
        EXPECT_EQ(s.recorder.candidates[0], "\x1b[2J{not JSON\nFORGED");
        EXPECT_EQ(s.recorder.candidates[1], "{}");
        for (size_t i = 2; i < s.recorder.candidates.size(); ++i) {
            const std::string line = nlohmann::json::parse(s.recorder.candidates[i])["candidate"];
            EXPECT_NE(line.substr(0, line.find(' ')).find("\x1b[2K\x1b[1GFORGED"), std::string::npos) << line;
        }
    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A meeting asks for the receiver's media: its picture comes back and decodes at the sender.
TEST(TestReceiverMedia, AMeetingGetsThePictureBack) {
    Streamed run({}, TestOfferer::Options{.meeting = true}, 2);
    ASSERT_TRUE(run.started) << run.receiver.output();
    Session& session = *run.session;
    session.offer(wcp::STREAMING_TYPE_MEETING);
    ASSERT_TRUE(session.until([&] { return run.offerer.remoteFrames() >= 30; })) << run.receiver.output();
    EXPECT_EQ(session.recorder.setup.type, wcp::STREAMING_TYPE_MEETING);
    EXPECT_NE(session.answers[0].find("a=sendrecv"), std::string::npos);
    // Ended in the middle of it, the receiver closes the connection and stops cleanly.
    kill(run.receiver.process.pid(), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !run.receiver.process.running(); }));
    EXPECT_NE(run.receiver.output().find("stopped"), std::string::npos) << run.receiver.output();
}

// The sender's candidates of the wrong shape, off loopback, or for a session without an offer:
// each is dropped with a line, and the connection goes on.
TEST(TestReceiverMedia, DropsOddCandidatesOfTheSender) {
    sendertest::TempDir files("receiver-media");
    const std::string frameLog = files.path() + "/frames.log";
    Streamed run({"--frame-log", frameLog});
    ASSERT_TRUE(run.started) << run.receiver.output();
    Session& session = *run.session;
    session.streaming->setupNotify(1, 7, wcp::STREAMING_TYPE_SCREEN, "", "{}");
    session.offer();
    for (const std::string& odd : testreceiver::wrongShapeCandidates())
        session.streaming->setupNotify(1, 1, wcp::STREAMING_TYPE_SCREEN, "", odd);
    session.streaming->setupNotify(1, 1, wcp::STREAMING_TYPE_SCREEN, "",
                                   "{\"candidate\":\"candidate:1 1 udp 2122260223 10.0.0.1 40000 typ host\",\"sdpMLineIndex\":0,\"sdpMid\":\"0\"}");
    ASSERT_TRUE(session.until([&] { return frameSizes(readFile(frameLog)).size() >= 10; })) << run.receiver.output();
    const std::string out = run.receiver.output();
    EXPECT_NE(out.find("media client=1 session=7: a candidate without an offer is dropped"), std::string::npos) << out;
    EXPECT_NE(out.find("a candidate of another shape is dropped: not json at all"), std::string::npos) << out;
    EXPECT_NE(out.find("a candidate that does not parse is dropped"), std::string::npos) << out;
    EXPECT_NE(out.find("a candidate off loopback is dropped: 10.0.0.1"), std::string::npos) << out;
}

// Two senders at once, each with a session: a connection each, their frames apart in one log.
TEST(TestReceiverMedia, KeepsTheConnectionsOfTwoSendersApart) {
    sendertest::TempDir files("receiver-media");
    const std::string frameLog = files.path() + "/frames.log";
    Streamed first({"--frame-log", frameLog});
    ASSERT_TRUE(first.started) << first.receiver.output();
    TestSender second;
    second.open(first.receiver);
    ASSERT_TRUE(second.reach(S::STATE_WORK));
    setUpModules(second);
    TestOfferer secondOfferer(TestOfferer::Options{.width = 320, .height = 240});
    Session secondSession(second, secondOfferer, 4);
    ASSERT_TRUE(secondSession.open());
    first.session->offer();
    secondSession.offer();
    auto framesOf = [&](const std::string& who) {
        std::istringstream lines(readFile(frameLog));
        std::vector<std::string> sizes;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("frame " + who + " ", 0) == 0) sizes.push_back(line.substr(line.find(" size=") + 6));
        return sizes;
    };
    ASSERT_TRUE(waitFor([&] {
        first.session->pump();
        secondSession.pump();
        return framesOf("client=1 session=1").size() >= 20 && framesOf("client=2 session=4").size() >= 20;
    }, 20000)) << first.receiver.output();
    for (const std::string& size : framesOf("client=1 session=1")) EXPECT_EQ(size, "640x360");
    for (const std::string& size : framesOf("client=2 session=4")) EXPECT_EQ(size, "320x240");
    // The second one stops; the first goes on.
    secondSession.streaming->stop(4);
    ASSERT_TRUE(waitFor([&] { return secondSession.recorder.calls.size() == 3; }));
    const size_t before = framesOf("client=1 session=1").size();
    EXPECT_TRUE(first.session->until([&] { return framesOf("client=1 session=1").size() >= before + 20; }));
}

// The sender offers Constrained High (640c28) first and Constrained Baseline (42e028) second, both at
// level 4.0: the answer takes both, High first, at the level the receiver decodes (4.0, so that the
// sender's 1920x1080 picture goes as it is). The test's offer is rewritten to name them.
TEST(TestReceiverMedia, AnswersTheSendersTwoH264ProfilesHighFirst) {
    Streamed run({});
    ASSERT_TRUE(run.started) << run.receiver.output();
    std::string offer = run.offerer.offer();
    const std::pair<std::string, std::string> renames[] = {{"profile-level-id=42001f", "profile-level-id=640c28"},
                                                           {"profile-level-id=4d001f", "profile-level-id=42e028"}};
    for (const auto& [from, to] : renames) {
        for (size_t at = offer.find(from); at != std::string::npos; at = offer.find(from, at + to.size()))
            offer.replace(at, from.size(), to);
    }
    run.session->streaming->setupNotify(1, 1, wcp::STREAMING_TYPE_SCREEN, offer, "");
    ASSERT_TRUE(waitFor([&] { return !run.session->recorder.setups.empty(); })) << run.receiver.output();
    const std::string& answer = run.session->recorder.setups[0].sdp;
    const size_t high = answer.find("profile-level-id=640c28"), baseline = answer.find("profile-level-id=42e028");
    ASSERT_NE(high, std::string::npos) << answer;
    ASSERT_NE(baseline, std::string::npos) << answer;
    EXPECT_LT(high, baseline) << answer;
}

// Control-road tests without media offer a placeholder text; they get a placeholder back.
TEST(TestReceiverMedia, AnswersAnOfferThatIsNotSdpWithAPlaceholder) {
    Streamed run({});
    ASSERT_TRUE(run.started) << run.receiver.output();
    run.session->streaming->setupNotify(1, 1, wcp::STREAMING_TYPE_SCREEN, "v=0 offer", "");
    ASSERT_TRUE(waitFor([&] { return !run.session->recorder.setups.empty(); })) << run.receiver.output();
    EXPECT_EQ(run.session->recorder.setups[0].sdp, "v=0 answer-without-media");
    EXPECT_TRUE(run.session->recorder.setups[0].ice.empty());
    EXPECT_NE(run.receiver.output().find("media client=1 session=1: the offer does not parse"), std::string::npos);
}

TEST(HostileSignalling, OtherAddressAddsADigit) {
    const struct {
        std::string address, other;
    } cases[] = {{"127.0.0.2", "127.0.0.21"}, {"127.0.0.1", "127.0.0.11"}, {"192.168.1.25", "192.168.1.251"},
                 {"10.0.0.250", "10.0.0.25"}, {"::1", ""}};
    for (const auto& c : cases) {
        const std::string json = nlohmann::json{{"candidate", "candidate:1 1 udp 2122260223 " + c.address + " 4000 typ host"},
                                                {"sdpMLineIndex", 0}, {"sdpMid", "0"}}.dump();
        const std::string other = testreceiver::otherAddressCandidate(json);
        if (c.other.empty()) {
            EXPECT_EQ(other, "") << c.address;
            continue;
        }
        const nlohmann::json parsed = nlohmann::json::parse(other);
        EXPECT_EQ(parsed["candidate"], "candidate:1 1 udp 2122260223 " + c.other + " 4000 typ host");
        EXPECT_EQ(parsed["sdpMid"], "0");
        EXPECT_EQ(parsed["sdpMLineIndex"], 0);
    }
    EXPECT_EQ(testreceiver::otherAddressCandidate("[1,2]"), "");
    EXPECT_EQ(testreceiver::otherAddressCandidate("{\"candidate\":\"typ host\"}"), "");
}

TEST(HostileSignalling, TheOriginLineAndTheFoundationTakeTheTextAsItStands) {
    EXPECT_EQ(testreceiver::withOrigin("v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\n", "o=\x1b[2J FORGED"),
              "v=0\r\no=\x1b[2J FORGED\r\ns=-\r\n");
    EXPECT_EQ(testreceiver::withOrigin("v=0\no=- 1 2 IN IP4 127.0.0.1\n", "o=x"), "v=0\no=x\n");
    EXPECT_EQ(testreceiver::withOrigin("v=0\r\ns=-\r\n", "o=x"), "v=0\r\ns=-\r\n");

    const std::string json = nlohmann::json{{"candidate", "candidate:7 1 udp 2122260223 127.0.0.1 4000 typ host"},
                                            {"sdpMLineIndex", 0}, {"sdpMid", "0"}}.dump();
    const nlohmann::json marked = nlohmann::json::parse(testreceiver::withFoundationText(json, "\x1b[2J\rX"));
    EXPECT_EQ(marked["candidate"], "candidate:7\x1b[2J\rX 1 udp 2122260223 127.0.0.1 4000 typ host");
    EXPECT_EQ(marked["sdpMid"], "0");
    EXPECT_EQ(marked["sdpMLineIndex"], 0);
    EXPECT_EQ(testreceiver::withFoundationText("[1,2]", "x"), "");
    EXPECT_EQ(testreceiver::withFoundationText("{\"candidate\":\"typ host\"}", "x"), "");
}

TEST(TestReceiverMedia, RefusesBadMediaOptions) {
    const std::vector<std::string> bad = {"--dump-every 0",          "--dump-region 1,2,3",       "--dump-region 0,0,0,5",
                                          "--dump-region a,b,c,d",   "--dump-format png",         "--hostile-answer maybe",
                                          "--hostile-candidates all", "--candidate-foundation 'a b'"};
    for (const std::string& options : bad) {
        int rc = 0;
        std::string err = sendertest::runCommand(std::string(RECEIVER_BINARY) + " " + options + " 2>&1", &rc);
        EXPECT_EQ(rc, 2) << options;
        EXPECT_NE(err.find(options.substr(0, options.find(' '))), std::string::npos) << options << ": " << err;
    }
}

}  // namespace
