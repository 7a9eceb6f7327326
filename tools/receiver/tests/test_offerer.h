// A plain peer of the media engine in the sender's place: it offers what the sender offers (sound,
// then a picture, one stream "stream_id", send only; a meeting sends and receives) with the
// engine's own codecs, sending a generated picture and a tone. Loopback only: the receiver's
// candidates on other addresses are dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace receivertest {

class TestOfferer {
public:
    struct Options {
        bool meeting = false;
        int width = 640, height = 360, fps = 30;
        double toneHz = 1000;
    };
    explicit TestOfferer(const Options& options);
    TestOfferer() : TestOfferer(Options{}) {}
    ~TestOfferer();

    // The offer, once it is the local description ("" when none came within 10 s).
    std::string offer();
    // Applies the answer; false with the engine's reason when it does not parse or is refused.
    bool setAnswer(const std::string& sdp, std::string* error);
    // Applies one of the receiver's candidates; false with a reason when dropped or refused.
    bool addCandidate(const std::string& json, std::string* error);
    // The local candidates gathered since the last call, as {"candidate","sdpMLineIndex","sdpMid"}.
    std::vector<std::string> takeCandidates();
    bool connected() const;
    long remoteFrames() const;  // frames of the receiver's picture decoded here (a meeting)

    struct Engine;

private:
    std::unique_ptr<Engine> mEngine;
};

}  // namespace receivertest
