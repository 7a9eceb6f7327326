/*
 * Answers a moderator's connection offer and sends pictures over the data channel. An offer builds
 * a MediaAnswerer, whose callback hands session descriptions and candidates back to the protocol's
 * thread through mContext. Later candidates and thumbnail batches go to that answerer; while there
 * is none they are reported on stdout and dropped.
 */
#include "moderation_preview.h"

#include <QHostAddress>

#include <cstdio>

#include "hostile_thumbnails.h"
#include "media_answerer.h"
#include "protocol/json_access.h"
#include "queued_call.h"

namespace testreceiver {

namespace wcp = wirelesscollaborationprotocol;

ModerationPreview::ModerationPreview(wcp::ModerationModule* module, const ReceiverOptions& options, int clientId)
    : mModule(module), mOptions(options), mClientId(clientId), mLoopback(QHostAddress(options.address).isLoopback()) {}

// Reset by hand while mContext, the target of its callbacks, still exists.
ModerationPreview::~ModerationPreview() { mAnswerer.reset(); }

void ModerationPreview::setup(const wcp::ModerationSetupNotificationParm& parm) {
    const int session = wcp::json::parseDecimal(parm.sessionId).value_or(0);
    // The offer is handled first, so a candidate in the same message reaches the connection just
    // made.
    if (!parm.sdp.empty()) {
        mAnswerer.reset();
        mSession = session;
        const wcp::ModerationSessionType type = parm.type;
        // The callback holds copies of session and type, since parm may be gone when it runs.
        mAnswerer = std::make_unique<MediaAnswerer>(
            mOptions.media, mClientId, session, mLoopback,
            [this, context = &mContext, session, type](const std::string& sdp, const std::string& ice) {
                // From the engine's signalling thread to the protocol's (this one).
                queueCall(context, [this, session, type, sdp, ice] { mModule->setupNotify(mClientId, session, type, sdp, ice); });
            });
        mAnswerer->answerOffer(parm.sdp);
    }
    if (!parm.ice.empty()) {
        if (mAnswerer) {
            mAnswerer->addCandidate(parm.ice);
        } else {
            std::printf("moderation client=%d: a candidate without an offer is dropped\n", mClientId);
            std::fflush(stdout);
        }
    }
}

void ModerationPreview::sendThumbnails(const std::vector<int>& presenters) {
    if (!mAnswerer) {
        std::printf("moderation client=%d: a thumbnail request without a preview connection\n", mClientId);
        std::fflush(stdout);
        return;
    }
    std::vector<ThumbnailPicture> pictures;
    for (int presenter : presenters) pictures.push_back(presenterPicture(presenter));
    std::vector<std::pair<std::string, bool>> messages;
    // Configured texts go ahead of the pictures, marked false for not binary.
    for (const QString& text : mOptions.media.channelTexts) messages.emplace_back(text.toStdString(), false);
    for (ThumbnailMessage& message : thumbnailAnswer(mOptions.media.thumbnails, pictures,
                                                     static_cast<size_t>(mOptions.media.thumbnailChunk)))
        messages.emplace_back(std::move(message.bytes), message.binary);
    std::printf("moderation client=%d: a thumbnail batch of %zu pictures, %zu messages%s%s\n", mClientId, pictures.size(),
                messages.size(), mOptions.media.thumbnails.isEmpty() ? "" : ", hostile: ",
                mOptions.media.thumbnails.toStdString().c_str());
    std::fflush(stdout);
    // One call hands over the whole list, so texts and pictures stay in order.
    mAnswerer->sendOnChannel(std::move(messages));
}

}  // namespace testreceiver
