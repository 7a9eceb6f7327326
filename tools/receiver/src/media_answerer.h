// The receiver's end of one streaming connection: answers the sender's offer on the media engine,
// trickles its own candidates back, applies the sender's, and decodes what arrives with the
// engine's built-in decoders (never the sender's codec library: a fault of its encoder must not
// hide behind its own decoder). Sound is played into the engine's test audio device with a
// renderer that records it, so the receiver needs no sound server. A meeting offer, which asks
// for the receiver's media, gets a generated picture and a 1 kHz tone back. Each connection has
// its engine threads and factory to itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media_options.h"

namespace testreceiver {

class AnswererEngine;

class MediaAnswerer {
public:
    // Hands one text to the sender: the answer (ice empty) or one candidate (sdp empty). Called on
    // an engine thread; it must not call back into the answerer.
    using Send = std::function<void(const std::string& sdp, const std::string& ice)>;

    // loopbackOnly: the receiver serves on a loopback address, so its connections gather and
    // accept loopback candidates only (the engine ignores loopback adapters otherwise).
    MediaAnswerer(const MediaOptions& options, int clientId, int sessionId, bool loopbackOnly, Send send);
    ~MediaAnswerer();  // closes the connection and joins its threads: nothing is sent after it
    MediaAnswerer(const MediaAnswerer&) = delete;
    MediaAnswerer& operator=(const MediaAnswerer&) = delete;

    // False when the engine could not be set up (nothing else works then).
    bool ready() const;
    // Any thread; the work is done in order on the engine's signalling thread. Failures are
    // lines on standard output ("media client=C session=S: ..."), nothing is thrown.
    void answerOffer(const std::string& sdp);
    void addCandidate(const std::string& json);
    // For a moderation connection: messages (bytes, binary flag) for the channel the receiver
    // opens, sent in order once it is open.
    void sendOnChannel(std::vector<std::pair<std::string, bool>> messages);

    long framesDecoded() const;

private:
    std::unique_ptr<AnswererEngine> mEngine;
};

}  // namespace testreceiver
