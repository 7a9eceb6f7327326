// The aiortc far peer (testing/aiortc/far_peer.py) against a plain engine offerer, inside the
// private network namespace this test runs in (127.0.0.2 beside 127.0.0.1 on lo): aiortc answers,
// its candidates come back in the sender's candidate shape, and it decodes the picture and tone.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_offerer.h"

using receivertest::TestOfferer;

namespace {

// A child with its stdin and stdout on pipes, read line by line.
class PipedChild {
public:
    bool start(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
        // Made before the fork: the child of a process with other threads may not allocate (a lock
        // another thread held at the fork stays held in the child for ever).
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mIn = in[1];
        mOut = out[0];
        return mPid > 0;
    }
    ~PipedChild() {
        closeInput();
        if (mOut >= 0) close(mOut);
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t written = write(mIn, text.data(), text.size());
    }
    void closeInput() {
        if (mIn >= 0) close(mIn);
        mIn = -1;
    }
    // The next line within ms milliseconds; false on timeout or end of output.
    bool readLine(std::string* line, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const size_t newline = mBuffer.find('\n');
            if (newline != std::string::npos) {
                *line = mBuffer.substr(0, newline);
                mBuffer.erase(0, newline + 1);
                return true;
            }
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd fd{mOut, POLLIN, 0};
            if (left <= 0 || poll(&fd, 1, left) <= 0) return false;
            char chunk[65536];
            const ssize_t got = read(mOut, chunk, sizeof chunk);
            if (got <= 0) return false;
            mBuffer.append(chunk, size_t(got));
        }
    }

private:
    pid_t mPid = -1;
    int mIn = -1, mOut = -1;
    std::string mBuffer;
};

TEST(AiortcFarPeer, AnswersAScreenOfferAndDecodesPictureAndTone) {
    TestOfferer offerer(TestOfferer::Options{.width = 1280, .height = 720});
    ASSERT_FALSE(offerer.offer().empty());
    PipedChild peer;
    ASSERT_TRUE(peer.start({"/usr/bin/python3", AIORTC_FAR_PEER, "--duration", "3", "--timeout", "40",
                            "--min-video-frames", "30", "--min-audio-seconds", "1.5"}));
    peer.send(nlohmann::json{{"type", "offer"}, {"sdp", offerer.offer()}}.dump());

    std::string line, error;
    ASSERT_TRUE(peer.readLine(&line, 20000));
    nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    ASSERT_EQ(answer.value("type", ""), "answer") << line;
    ASSERT_TRUE(offerer.setAnswer(answer["sdp"], &error)) << error;

    int candidates = 0;
    nlohmann::json last;
    bool connected = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& candidate : offerer.takeCandidates()) peer.send(candidate);
        if (!peer.readLine(&line, 200)) continue;
        nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
        if (message.contains("candidate")) {
            // The sender's candidate shape, byte for byte: sorted keys, compact.
            EXPECT_EQ(message.dump(), line);
            EXPECT_TRUE(offerer.addCandidate(line, &error)) << error;
            EXPECT_NE(line.find(" 127.0.0.2 "), std::string::npos) << line;
            ++candidates;
        } else if (message.value("type", "") == "state") {
            connected |= message["state"] == "connected";
        } else if (message.value("type", "") == "report") {
            last = message;
            if (message["final"] == true) break;
        }
    }
    EXPECT_GT(candidates, 0);
    EXPECT_TRUE(connected);
    ASSERT_EQ(last.value("final", false), true) << last.dump();
    EXPECT_GE(last["video_frames"].get<int>(), 30) << last.dump();
    EXPECT_EQ(last["width"], 1280);
    EXPECT_EQ(last["height"], 720);
    // More than a second of sound (the engine's audio codecs here hold no Opus: aiortc takes
    // PCMU, at 8 kHz).
    EXPECT_GT(last["audio_samples"].get<int>(), last["audio_rate"].get<int>()) << last.dump();
    EXPECT_NEAR(last["tone_hz"].get<double>(), 1000.0, 5.0) << last.dump();
}

}  // namespace
