/*
 * Passes each call on to the AnswererEngine it owns, which is built here and takes over the send
 * callback.
 */
#include "media_answerer.h"

#include "answerer_engine.h"

namespace testreceiver {

MediaAnswerer::MediaAnswerer(const MediaOptions& options, int clientId, int sessionId, bool loopbackOnly, Send send)
    : mEngine(std::make_unique<AnswererEngine>(options, clientId, sessionId, loopbackOnly, std::move(send))) {}
// Defined here because unique_ptr needs the whole engine type to delete it, and the header only
// declares that class.
MediaAnswerer::~MediaAnswerer() = default;
bool MediaAnswerer::ready() const { return mEngine->ready(); }
void MediaAnswerer::answerOffer(const std::string& sdp) { mEngine->answerOffer(sdp); }
void MediaAnswerer::addCandidate(const std::string& json) { mEngine->addCandidate(json); }
void MediaAnswerer::sendOnChannel(std::vector<std::pair<std::string, bool>> messages) {
    mEngine->sendOnChannel(std::move(messages));
}
long MediaAnswerer::framesDecoded() const { return mEngine->framesDecoded(); }

}  // namespace testreceiver
